// The engine's own main loop, driven by a window whose clock and events the test sets: what is
// stepped, what is drawn, what reaches the game, and when the desktop's loop sleeps and stops.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/core/application.h"
#include "engine/core/frame_loop.h"
#include "engine/scene/scene.h"
#include "tests/engine/hand_window.h"
#include "tests/engine/headless.h"

using namespace engine;
using testing_support::HandWindow;
using testing_support::Headless;

namespace {

class RecordingApp : public Application {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {
    log.push_back("background");
    Engine::instance()->stopAnimation();
  }
  void applicationWillEnterForeground() override {
    log.push_back("foreground");
    Engine::instance()->startAnimation();
  }
  std::vector<std::string> log;
};

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A step a binary fraction can hold, so the hand-set clock adds up exactly.
    h.eng->setAnimationInterval(kStep);
    scene = Scene::create();
    node = Node::create();
    scene->addChild(node);
    h.eng->runWithScene(scene);
  }
  // One browser frame, `seconds` after the last.
  bool frameAfter(double seconds) {
    window.clock += seconds;
    return loop.runOneFrame();
  }

  Headless h;
  HandWindow window;
  RecordingApp app;
  FrameLoop loop{*h.eng, window, app};
  Ref<Scene> scene;
  Ref<Node> node;
  static constexpr double kStep = 1.0 / 64;
};

TEST_F(FrameLoopTest, StepsWhatTheClockOwesAndDrawsOnlyWhatChanged) {
  EXPECT_TRUE(frameAfter(kStep));
  EXPECT_EQ(h.eng->getFrameCount(), 1u);
  EXPECT_EQ(h.eng->getRunningScene(), scene.get());
  EXPECT_EQ(window.presents, 1) << "the new scene is drawn";

  EXPECT_TRUE(frameAfter(kStep));
  EXPECT_EQ(window.presents, 1) << "nothing changed, nothing drawn";

  node->setPosition({5, 5});
  EXPECT_TRUE(frameAfter(kStep / 2));
  EXPECT_EQ(h.eng->getFrameCount(), 2u) << "half a step owed: no step yet";
  EXPECT_EQ(window.presents, 2) << "a change is drawn in the next frame, stepped or not";

  EXPECT_TRUE(frameAfter(kStep * 3.5));
  EXPECT_EQ(h.eng->getFrameCount(), 6u) << "the half step left over and three and a half more";

  // A stall (a dragged window, a debugger) is one step, not a race to catch up.
  EXPECT_TRUE(frameAfter(5.0));
  EXPECT_EQ(h.eng->getFrameCount(), 7u);
}

TEST_F(FrameLoopTest, DrawsEveryFrameWhenAsked) {
  loop.setDrawEveryFrame(true);
  for (int i = 0; i < 3; ++i) frameAfter(kStep);
  EXPECT_EQ(window.presents, 3);
}

TEST_F(FrameLoopTest, WindowEventsReachTheGame) {
  frameAfter(kStep);
  std::vector<std::string> heard;
  auto listener = TouchListener::create();
  listener->onTouchBegan = [&](Touch* t) {
    heard.push_back("began " + std::to_string(static_cast<int>(t->getLocation().x)));
    return true;
  };
  listener->onTouchMoved = [&](Touch*) { heard.push_back("moved"); };
  listener->onTouchEnded = [&](Touch*) { heard.push_back("ended"); };
  listener->onTouchCancelled = [&](Touch*) { heard.push_back("cancelled"); };
  h.eng->getEventDispatcher().addEventListenerWithFixedPriority(listener, -1);

  window.push(PlatformEvent::Type::TouchBegan, {40, 50});
  window.push(PlatformEvent::Type::TouchMoved, {41, 50});
  window.push(PlatformEvent::Type::TouchEnded, {42, 50});
  window.push(PlatformEvent::Type::TouchBegan, {7, 7});
  frameAfter(kStep);
  EXPECT_EQ(heard, (std::vector<std::string>{"began 40", "moved", "ended", "began 7"}));

  // Going to the background cancels the touch in progress and freezes the game; nothing is
  // stepped or drawn until it comes back, and then the screen is drawn again.
  window.push(PlatformEvent::Type::Background);
  frameAfter(kStep);
  EXPECT_EQ(heard.back(), "cancelled");
  const uint64_t frozenAt = h.eng->getFrameCount();
  const int presents = window.presents;
  node->setPosition({9, 9});
  frameAfter(kStep);
  EXPECT_EQ(h.eng->getFrameCount(), frozenAt);
  EXPECT_EQ(window.presents, presents);
  window.push(PlatformEvent::Type::Foreground);
  window.push(PlatformEvent::Type::Foreground);
  frameAfter(kStep);
  EXPECT_EQ(app.log, (std::vector<std::string>{"background", "foreground"})) << "told once each";
  EXPECT_EQ(window.presents, presents + 1);

  window.push(PlatformEvent::Type::ToggleFullscreen);
  frameAfter(kStep);
  EXPECT_TRUE(window.fullscreen);

  // The host's filter sees events first and may keep them from the engine.
  loop.setEventFilter([](const PlatformEvent& e) { return e.type == PlatformEvent::Type::Quit; });
  window.push(PlatformEvent::Type::Quit);
  EXPECT_TRUE(frameAfter(kStep));
  loop.setEventFilter(nullptr);

  window.push(PlatformEvent::Type::Quit);
  EXPECT_FALSE(frameAfter(kStep)) << "the host stops calling once the engine has ended";
  EXPECT_TRUE(h.eng->hasEnded());
}

TEST_F(FrameLoopTest, TheDesktopLoopSleepsUntilTheNextStepOrAnEvent) {
  // While something moves, the loop sleeps to the next step, once a step, without waking for
  // events (they are taken at the step); with nothing to do, it waits on events.
  node->runAction(DelayTime::create(0.1f));
  int wakes = 0;
  window.onWait = [&](HandWindow& w) {
    if (++wakes == 20) w.push(PlatformEvent::Type::Quit);
    return kStep;
  };
  EXPECT_EQ(loop.run(), 0);
  EXPECT_TRUE(h.eng->hasEnded());
  ASSERT_EQ(window.sleeps.size() + window.waits.size(), 20u);
  ASSERT_FALSE(window.sleeps.empty());
  for (double s : window.sleeps) EXPECT_NEAR(s, kStep, 1e-9) << "a step is due in 1/64 s";
  EXPECT_LE(window.sleeps.size(), 8u) << "one a step: the first, then the 7 steps of 0.1 s";
  EXPECT_EQ(window.waits.back(), 250) << "an idle screen waits for events";
}

}  // namespace
