#include "app/next_game_fade.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/renderer.h"
#include "engine/scene/texture_cache.h"

using namespace engine;

Ref<NextGameFade> NextGameFade::create(float duration, std::function<void()> preload, Build build, Color3B color) {
  Ref<Scene> stage = Scene::create();
  return makeRef<NextGameFade>(duration, stage.get(), std::move(preload), std::move(build), color);
}

NextGameFade::NextGameFade(float duration, Scene* stage, std::function<void()> preload, Build build, Color3B color)
    : TransitionScene(duration, stage), preload_(std::move(preload)), build_(std::move(build)), color_(color) {}

void NextGameFade::onEnter() {
  TransitionScene::onEnter();
  Engine* e = Engine::instance();
  if (Scene* out = getOutScene(); out && e) {
    const Size size = e->getVisibleSize();
    snapshot_ = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    // Without a drawing target the game going is drawn live, and held, until the midpoint.
    if (snapshot_) {
      // What every game shows (the back button, the speech bubble) stays for the next one.
      shared_ = e->getTextureCache().texturesUnder("images/common/");
      snapshot_->setAnchorPoint(Vec2(0.5f, 0.5f));
      snapshot_->setPosition(size.width / 2, size.height / 2);
      snapshot_->beginWithClear(0, 0, 0, 1);
      snapshot_->visitNode(out);
      snapshot_->end();
      // Its nodes are freed at the end of this step, and its pictures with them.
      out->removeAllChildrenWithCleanup(true);
    }
  }
  // Keys go to the scene coming, which has no game in it yet.
  if (e && !built_) {
    keys_ = KeyboardListener::create();
    keys_->onKeyReleased = [](KeyCode key) {
      if (key == KeyCode::Back) Engine::instance()->popScene();
    };
    e->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys_, getInScene());
  }
  scheduleUpdate();
}

void NextGameFade::onExit() {
  if (keys_) {
    if (Engine* e = Engine::instance()) e->getEventDispatcher().removeEventListener(keys_.get());
    keys_ = nullptr;
  }
  TransitionScene::onExit();
}

void NextGameFade::update(float dt) {
  Engine* e = Engine::instance();
  if (built_ || !e) return;
  clock_ += dt;
  // The game's nodes are all freed by the end of the step after the one it left in (those that
  // were stepping outlive that step's end, and their children the next's).
  if (++steps_ == 2) {
    e->purgeUnusedTextures();
    if (preload_) preload_();
    return;  // listing the batch is this step's work; its pictures load from the next
  }
  const double half = getDuration() / 2.0;
  if (clock_ + 1e-6 >= half) {
    buildNext();
    return;
  }
  // The batch spread over the steps left before the midpoint; the engine takes one a step too.
  TextureCache& cache = e->getTextureCache();
  const int stepsLeft = std::max(1, static_cast<int>(std::lround((half - clock_) / std::max(dt, 1e-6f))));
  const int share = (cache.pendingCount() + stepsLeft - 1) / stepsLeft;
  for (int i = 1; i < share; ++i) cache.pump();
}

void NextGameFade::buildNext() {
  built_ = true;
  unscheduleUpdate();
  Engine* e = Engine::instance();
  if (keys_) {
    e->getEventDispatcher().removeEventListener(keys_.get());
    keys_ = nullptr;
  }
  // The snapshot goes before the next game's pictures are all held.
  snapshot_ = nullptr;
  if (Scene* out = getOutScene()) {
    out->removeAllChildrenWithCleanup(true);
    e->purgeUnusedTextures();
  }
  Ref<Scene> next = build_ ? build_() : nullptr;
  shared_.clear();
  if (!next) {
    e->popScene();
    return;
  }
  // The game's nodes move onto the scene that is coming: that one is already entering.
  Scene* stage = getInScene();
  stage->setName(next->getName());
  const std::vector<Ref<Node>> nodes = next->getChildren();
  for (const Ref<Node>& n : nodes) {
    n->removeFromParentAndCleanup(false);
    stage->addChild(n, n->getLocalZOrder());
  }
}

void NextGameFade::drawScenes(Renderer& renderer, const VisitState& parent, float p) {
  // The engine's fade: first half the scene going under a colour growing opaque, second half
  // the scene coming under the colour fading away.
  if (p < 0.5f) {
    if (snapshot_) {
      snapshot_->visit(renderer, parent);
    } else if (Scene* out = getOutScene()) {
      out->visit(renderer, parent);
    }
  } else if (Scene* in = getInScene()) {
    in->visit(renderer, parent);
  }
  drawFadeCover(renderer, parent, color_, p);
}
