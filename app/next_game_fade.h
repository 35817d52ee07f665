#pragma once

#include <functional>
#include <vector>

#include "engine/core/transition.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/render_texture.h"

// The change from a finished game to the next one in play mode. It looks like the engine's fade
// through a colour (the game going under the colour, then the next one coming out of it, half
// the time each), but the two games are never held at once: the finished game is let go as the
// fade starts and shown from a snapshot of its last frame while it fades out; the next game's
// pictures load in the frames of the first half, a few a frame, and its scene is built at the
// midpoint, under the full colour. Its entry ends when the fade does, as through the engine's.
// The back key is heard all along: before the midpoint it goes home and nothing is built.
class NextGameFade : public engine::TransitionScene {
 public:
  using Build = std::function<engine::Ref<engine::Scene>()>;
  // `preload` asks the picture cache for the next game's pictures; `build` makes its scene (a
  // null scene goes back to the screen below, as a finished game with no next one does).
  static engine::Ref<NextGameFade> create(float duration, std::function<void()> preload, Build build,
                                          engine::Color3B color);
  NextGameFade(float duration, engine::Scene* stage, std::function<void()> preload, Build build, engine::Color3B color);

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

 protected:
  void drawScenes(engine::Renderer& renderer, const engine::VisitState& parent, float p) override;

 private:
  void buildNext();

  std::function<void()> preload_;
  Build build_;
  engine::Color3B color_;
  engine::Ref<engine::RenderTexture> snapshot_;
  engine::Ref<engine::KeyboardListener> keys_;
  std::vector<engine::Ref<engine::Texture>> shared_;
  double clock_ = 0;
  int steps_ = 0;
  bool built_ = false;
};
