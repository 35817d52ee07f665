// The scene stack, its transitions and the order of the lifecycle call-backs the screens use.
#include <gtest/gtest.h>

#include "engine/core/transition.h"
#include "headless.h"

using namespace engine;

namespace {

struct Journal {
  std::vector<std::string> lines;
  std::string take() {
    std::string s;
    for (auto& l : lines) s += (s.empty() ? "" : " ") + l;
    lines.clear();
    return s;
  }
};

class Screen : public Layer {
 public:
  Screen(std::string name, Journal* j) : name_(std::move(name)), j_(j) {}
  void onEnter() override {
    Layer::onEnter();
    j_->lines.push_back(name_ + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Layer::onEnterTransitionDidFinish();
    j_->lines.push_back(name_ + ".entered");
  }
  void onExitTransitionDidStart() override {
    Layer::onExitTransitionDidStart();
    j_->lines.push_back(name_ + ".leaving");
  }
  void onExit() override {
    Layer::onExit();
    j_->lines.push_back(name_ + ".exit");
  }
  void cleanup() override {
    Layer::cleanup();
    j_->lines.push_back(name_ + ".cleanup");
  }
  ~Screen() override { j_->lines.push_back(name_ + ".gone"); }

 private:
  std::string name_;
  Journal* j_;
};

Ref<Scene> screen(const std::string& name, Journal& j) {
  Ref<Scene> s = Scene::create();
  s->addChild(makeRef<Screen>(name, &j));
  return s;
}

}  // namespace

TEST(SceneStack, PushPopReplaceAndTheirCallbacks) {
  Journal j;  // outlives the engine, which still writes to it when it goes
  testing_support::Headless h;
  h.run(screen("home", j));
  EXPECT_EQ(j.take(), "home.enter home.entered");

  // A push takes effect at the end of the frame step, not inside the call.
  h.eng->pushScene(screen("game", j));
  EXPECT_EQ(j.take(), "");
  h.frames(1);
  EXPECT_EQ(j.take(), "home.leaving home.exit game.enter game.entered");
  EXPECT_EQ(h.eng->sceneStackDepth(), 2);

  h.eng->replaceScene(screen("next", j));
  h.frames(1);
  // The old scene goes once the new one has entered.
  EXPECT_EQ(j.take(), "game.leaving game.exit game.cleanup next.enter next.entered game.gone");
  EXPECT_EQ(h.eng->sceneStackDepth(), 2);

  h.eng->popScene();
  h.frames(1);
  EXPECT_EQ(j.take(), "next.leaving next.exit next.cleanup home.enter home.entered next.gone");
  EXPECT_EQ(h.eng->sceneStackDepth(), 1);

  // Popping the last scene ends the engine.
  h.eng->popScene();
  EXPECT_TRUE(h.eng->hasEnded());
}

TEST(SceneStack, FadeThroughWhiteTakesItsTimeAndBlocksTouches) {
  Journal j;  // outlives the engine, which still writes to it when it goes
  testing_support::Headless h;
  h.run(screen("a", j));
  h.eng->pushScene(screen("b", j));
  h.frames(1);
  j.take();
  int touched = 0;
  Ref<TouchListener> l = TouchListener::create();
  l->onTouchBegan = [&](Touch*) { return ++touched, true; };
  h.eng->getEventDispatcher().addEventListenerWithFixedPriority(l, -1);

  h.eng->replaceScene(TransitionFade::create(1.0f, screen("c", j), Color3B::white()));
  h.frames(1);
  EXPECT_EQ(j.take(), "b.leaving c.enter");
  EXPECT_TRUE(h.eng->isInTransition());
  h.tap({10, 10});
  EXPECT_EQ(touched, 0);
  h.frames(59);
  EXPECT_EQ(j.take(), "");
  h.frames(1);  // 60 frames after the transition began
  EXPECT_EQ(j.take(), "b.exit b.cleanup c.entered b.gone");
  EXPECT_FALSE(h.eng->isInTransition());
  EXPECT_EQ(h.eng->sceneStackDepth(), 2);
  h.tap({10, 10});
  EXPECT_EQ(touched, 1);
}

TEST(SceneStack, CrossFadePushKeepsTheSceneBelow) {
  Journal j;  // outlives the engine, which still writes to it when it goes
  testing_support::Headless h;
  h.run(screen("info", j));
  j.take();
  h.eng->pushScene(TransitionCrossFade::create(0.25f, screen("game", j)));
  h.advance(0.25 + 1.0 / 60);
  EXPECT_EQ(j.take(), "info.leaving game.enter info.exit game.entered");
  h.eng->popScene();
  h.frames(1);
  EXPECT_EQ(j.take(), "game.leaving game.exit game.cleanup info.enter info.entered game.gone");
}

TEST(Scheduler, IntervalsOnceAndUnschedule) {
  testing_support::Headless h;
  Ref<Scene> s = Scene::create();
  h.run(s);
  std::vector<uint64_t> every, once;
  s->schedule([&](float) { every.push_back(h.eng->getFrameCount()); }, 0.5f, "check");
  s->scheduleOnce([&](float) { once.push_back(h.eng->getFrameCount()); }, 0.25f, "once");
  h.frames(120);
  // tick(0) in run() counted as frame 1: 0.5 s is frame 31, 1.0 s frame 61 ...
  EXPECT_EQ(every, (std::vector<uint64_t>{31, 61, 91, 121}));
  EXPECT_EQ(once, (std::vector<uint64_t>{16}));
  s->unschedule("check");
  h.frames(60);
  EXPECT_EQ(every.size(), 4u);
  // A node out of the running scene does not tick; its schedules wait.
  Ref<Node> n = Node::create();
  int calls = 0;
  n->schedule([&](float) { ++calls; }, 0, "frame");
  h.frames(5);
  EXPECT_EQ(calls, 0);
  s->addChild(n);
  h.frames(5);
  EXPECT_EQ(calls, 5);
  n->removeFromParentAndCleanup(false);
  h.frames(5);
  EXPECT_EQ(calls, 5);
  s->addChild(n);
  h.frames(1);
  EXPECT_EQ(calls, 6);
  n->unscheduleAllCallbacks();
  h.frames(3);
  EXPECT_EQ(calls, 6);
}
