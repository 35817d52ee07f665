#pragma once

#include "engine/scene/scene.h"

namespace engine {

// A scene change that takes time. It draws the scene going and the scene coming; when its time
// is up the coming scene takes its place on the stack. Touches are not delivered meanwhile.
class TransitionScene : public Scene {
 public:
  bool isTransition() const override { return true; }
  Scene* getInScene() const { return in_.get(); }
  Scene* getOutScene() const { return out_.get(); }
  float getDuration() const { return duration_; }
  // Set by the engine when the transition starts.
  void begin(Scene* out, bool cleanupOut);
  // Advances the transition; the engine calls it every frame.
  void advance(float dt);
  bool cleansUpOut() const { return cleanupOut_; }
  void visit(Renderer& renderer, const VisitState& parent) override;

 protected:
  TransitionScene(float duration, Scene* in) : in_(in), duration_(duration) {}
  // Draws both scenes at progress p (0..1).
  virtual void drawScenes(Renderer& renderer, const VisitState& parent, float p) = 0;

 private:
  Ref<Scene> in_;
  Ref<Scene> out_;
  float duration_;
  double elapsed_ = 0;
  bool cleanupOut_ = false;
  bool finished_ = false;
};

// The colour of a fade at progress p (0..1) over the whole visible area: growing opaque in the
// first half, fading away in the second.
void drawFadeCover(Renderer& renderer, const VisitState& parent, Color3B color, float p);

// The old scene fades into a colour, then the new scene fades out of it.
class TransitionFade : public TransitionScene {
 public:
  static Ref<TransitionFade> create(float duration, const Ref<Scene>& in, Color3B color = Color3B::black());
  TransitionFade(float duration, Scene* in, Color3B color) : TransitionScene(duration, in), color_(color) {}

 protected:
  void drawScenes(Renderer& renderer, const VisitState& parent, float p) override;

 private:
  Color3B color_;
};

// The new scene fades in over the old one.
class TransitionCrossFade : public TransitionScene {
 public:
  static Ref<TransitionCrossFade> create(float duration, const Ref<Scene>& in);
  TransitionCrossFade(float duration, Scene* in) : TransitionScene(duration, in) {}

 protected:
  void drawScenes(Renderer& renderer, const VisitState& parent, float p) override;
};

}  // namespace engine
