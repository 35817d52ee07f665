// Timed actions on the real engine, stepped a 1/60 s frame at a time: when things happen (to the
// frame), what survives a stop or a removal, and where movements, eases and flip-books end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/actions.h"
#include "engine/scene/sprite.h"
#include "headless.h"

using namespace engine;

namespace {

// Records what happened in which frame, counted from the moment the action was run.
struct Timeline {
  // Name and frame number of each callback, in the order they ran, so a comparison checks order,
  // timing and missing or extra calls at once.
  std::vector<std::pair<std::string, int>> events;
  int frame = 0;
  Ref<CallFunc> mark(const std::string& name) {
    // Captures the timeline's address, so the timeline must stay in place and outlive the action;
    // the name is copied.
    return CallFunc::create([this, name] { events.emplace_back(name, frame); });
  }
};

using Events = std::vector<std::pair<std::string, int>>;

// An interval action that reports its start and stop; it changes nothing else.
class Probe : public ActionInterval {
 public:
  explicit Probe(float duration) : ActionInterval(duration) {}
  static Ref<Probe> create(float duration) { return makeRef<Probe>(duration); }
  // A clone starts with its own counters at zero; it does not report to the original.
  Ref<Action> clone() const override { return create(duration_); }
  void start(Node* target) override {
    ActionInterval::start(target);
    ++starts;
  }
  // Counts every call, even a second one for the same start, so a composite that stops its part
  // twice is caught.
  void stop() override {
    ++stops;
    ActionInterval::stop();
  }
  int starts = 0, stops = 0;
};

// Like a sound action: once started it takes the length of its sound, here `grown` seconds.
class Stretchy : public ActionInterval {
 public:
  Stretchy(float duration, float grown) : ActionInterval(duration), grown_(grown) {}
  static Ref<Stretchy> create(float duration, float grown) { return makeRef<Stretchy>(duration, grown); }
  Ref<Action> clone() const override { return create(duration_, grown_); }
  // Runs on each step, but sets the same value again, so the length changes once, on the first
  // update after the start.
  void update(float) override { setDuration(grown_); }
  void stop() override {
    ++stops;
    ActionInterval::stop();
  }
  // Shows when a composite cut this part off, which may be well before the grown length has
  // passed.
  int stops = 0;

 private:
  float grown_;
};

// Runs an empty scene on a headless engine and gives the tests nodes to act on. Time moves only
// when a test asks for frames, so results do not depend on the speed of the machine.
class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    h.run(scene);
  }

  // The returned reference and the scene both hold the node. A test that keeps the result can take
  // the node out of the scene and still look at it.
  Ref<Node> addNode() {
    Ref<Node> n = Node::create();
    scene->addChild(n);
    return n;
  }

  // Steps `frames` frames, keeping the timeline's frame count.
  void step(Timeline& tl, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Counted before the frame runs, so a callback in the first frame records 1, not 0.
      ++tl.frame;
      h.frames(1);
    }
  }

  // Declared before the scene, so the scene is released first and the engine is still there at
  // that time.
  testing_support::Headless h;
  Ref<Scene> scene;
};

// --- timing of composite actions --------------------------------------------------------------

TEST_F(ActionTest, CompositesFireTheirCallbacksOnTheExactFrame) {
  // The action is made by a function because its marks must point at the timeline of the current
  // round of the loop.
  struct Case {
    const char* name;
    std::function<Ref<Action>(Timeline&)> build;
    Events expected;
    int frames;
  };
  // Expected frames are the seconds passed times 60: a 0.1 s delay and a 0.5 s move end at 0.6 s,
  // frame 36. Each case runs beyond its last event, so a late extra call would show; the repeat of
  // three rounds gets 90 frames, room for six.
  const std::vector<Case> cases = {
      {"delay, interval, call",
       [](Timeline& t) {
         return Sequence::create(DelayTime::create(0.1f), MoveBy::create(0.5f, {10, 0}), t.mark("done"));
       },
       {{"done", 36}},
       40},
      {"calls between parts",
       [](Timeline& t) {
         // An instant part at the front runs on the first step, hence frame 1. It takes no time,
         // so `b` still falls on 0.25 x 60 = 15.
         return Sequence::create(t.mark("a"), DelayTime::create(0.25f), t.mark("b"), DelayTime::create(0.25f),
                                 t.mark("c"));
       },
       {{"a", 1}, {"b", 15}, {"c", 30}},
       40},
      {"sequences nested in a spawn",
       [](Timeline& t) {
         // The spawn lasts as long as its longest branch, 0.1 + 0.3 = 0.4 s, so `after` follows
         // `long` within the same frame 24.
         return Sequence::create(
             Spawn::create(
                 Sequence::create(DelayTime::create(0.2f), t.mark("short")),
                 Sequence::create(DelayTime::create(0.1f), Sequence::create(DelayTime::create(0.3f), t.mark("long")))),
             t.mark("after"));
       },
       {{"short", 12}, {"long", 24}, {"after", 24}},
       40},
      {"spawn in a sequence in a spawn",
       [](Timeline& t) {
         // The inner spawn takes 0.5 s, the longer of its two parts, so `inner` comes at 0.6 s,
         // frame 36, and the outer branch at 0.7 s, frame 42.
         return Spawn::create(
             Sequence::create(DelayTime::create(0.1f),
                              Spawn::create(DelayTime::create(0.5f), RotateBy::create(0.2f, 90)), t.mark("inner")),
             Sequence::create(DelayTime::create(0.7f), t.mark("outer")));
       },
       {{"inner", 36}, {"outer", 42}},
       50},
      {"repeat",
       [](Timeline& t) { return Repeat::create(Sequence::create(DelayTime::create(0.25f), t.mark("r")), 3); },
       {{"r", 15}, {"r", 30}, {"r", 45}},
       90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Timeline tl;
    Ref<Node> n = addNode();
    n->runAction(c.build(tl));
    step(tl, c.frames);
    EXPECT_EQ(tl.events, c.expected);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0) << "a finished action is released";
    // Takes the node out, so the next case runs in an empty scene again.
    n->removeFromParent();
  }
}

TEST_F(ActionTest, APartThatChangesItsDurationDoesNotMoveLaterParts) {
  Timeline tl;
  Ref<Node> n = addNode();
  // The stretchy parts grow to 2 s once started, as a sound action does with a long line; each
  // keeps the share it had when its sequence or spawn started.
  n->runAction(Sequence::create(DelayTime::create(0.1f), Stretchy::create(0.5f, 2.0f), tl.mark("a"),
                                DelayTime::create(0.2f), tl.mark("b")));
  // Kept in a variable so that its stop count can be read while the spawn runs.
  Ref<Stretchy> inSpawn = Stretchy::create(0.3f, 2.0f);
  // The spawn's length is fixed at the longer part, 0.5 s, so its mark is due on frame 30 even
  // though one part grows to 2 s.
  n->runAction(Sequence::create(Spawn::create(inSpawn, DelayTime::create(0.5f)), tl.mark("spawn")));
  // 17 frames are 0.283 s, just short of the 0.3 s share; the next frame reaches it.
  step(tl, 17);
  EXPECT_EQ(inSpawn->stops, 0);
  step(tl, 1);
  EXPECT_EQ(inSpawn->stops, 1) << "its share of the spawn ends at 0.3 s";
  step(tl, 60);
  // By the original lengths `a` is due at 0.6 s and `b` at 0.8 s, frames 36 and 48. With the grown
  // length `a` would wait until 2.1 s, beyond the 78 frames run here.
  EXPECT_EQ(tl.events, (Events{{"spawn", 30}, {"a", 36}, {"b", 48}}));

  // Run alone it lasts as long as it has grown to.
  Timeline alone;
  Ref<Stretchy> s = Stretchy::create(0.5f, 1.0f);
  n->runAction(s);
  // Created with 0.5 s, it would be over on frame 30. It has to be still running on frame 59 and
  // end on frame 60, the grown 1 s.
  step(alone, 59);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  step(alone, 1);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RepeatForeverKeepsTimeWithoutDrift) {
  // 0.5 s is 30 whole frames; 0.51 s is 30.6, so each round must start on the time left over
  // from the last one (round k fires on the first frame at or after k x 0.51 s).
  for (float round : {0.5f, 0.51f}) {
    SCOPED_TRACE(round);
    Timeline tl;
    Ref<Node> n = addNode();
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(round), tl.mark("r"))));
    step(tl, 600);
    Events expected;
    // 600 frames are 10 s. The small margin keeps a round that ends right at 10 s, such as the
    // twentieth of 0.5 s, from being lost to rounding.
    for (int k = 1; k * round <= 10.0f + 1e-4f; ++k) {
      // Round 3 of 0.51 s ends at 91.8 frames, so it fires on 92; restarting from zero each time
      // would give 3 x 31 = 93. The small subtraction stops a whole number such as 153 from being
      // rounded up to 154 by a float error.
      expected.emplace_back("r", static_cast<int>(std::ceil(k * round * 60 - 1e-3)));
    }
    EXPECT_EQ(tl.events, expected);
    n->removeFromParent();
  }
}

TEST_F(ActionTest, RepeatForeverAcrossALongFrameRunsEveryRoundItCovers) {
  Ref<Node> n = addNode();
  int rounds = 0;
  n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; }))));
  // Ticks the engine directly to get one long frame. It holds five rounds of 0.1 s, and the 0.05 s
  // left over must count towards the sixth, which the next tick completes.
  h.eng->tick(0.55f);
  EXPECT_EQ(rounds, 5);
  h.eng->tick(0.05f);
  EXPECT_EQ(rounds, 6);
}

// --- stopping and removal -----------------------------------------------------------------------

TEST_F(ActionTest, StoppingANodesActionsStopsTheRunningParts) {
  struct Case {
    const char* name;
    std::function<Ref<Action>(Probe*, Timeline&)> build;
  };
  // Each case puts the same one-second probe inside a different wrapper, so the stop has to travel
  // down through that wrapper to reach it.
  const std::vector<Case> cases = {
      {"sequence", [](Probe* p, Timeline& t) { return Sequence::create(DelayTime::create(0.1f), p, t.mark("late")); }},
      {"spawn in a sequence",
       [](Probe* p, Timeline& t) {
         return Sequence::create(Spawn::create(DelayTime::create(0.2f), p), t.mark("late"));
       }},
      {"repeat forever",
       [](Probe* p, Timeline& t) { return RepeatForever::create(Sequence::create(p, t.mark("late"))); }},
      {"repeat", [](Probe* p, Timeline& t) { return Sequence::create(Repeat::create(p, 3), t.mark("late")); }},
      {"ease",
       [](Probe* p, Timeline& t) { return Sequence::create(Ease::create(p, Curve::SineInOut), t.mark("late")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Timeline tl;
    Ref<Node> n = addNode();
    Ref<Probe> probe = Probe::create(1.0f);
    n->runAction(c.build(probe.get(), tl));
    // 18 frames are 0.3 s: the delays of 0.1 and 0.2 s are over and the probe is partway through
    // its first second in each case.
    step(tl, 18);
    ASSERT_EQ(probe->starts, 1);
    EXPECT_EQ(probe->stops, 0);
    n->stopAllActions();
    // Exactly one stop for one start: the wrappers must neither forget the running part nor stop
    // it twice.
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(probe->getTarget(), nullptr);
    // In the plain sequence `late` was due at 1.1 s, frame 66, so these frames would show it if
    // anything had gone on.
    step(tl, 120);
    EXPECT_TRUE(tl.events.empty()) << "nothing after the stop runs";
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    n->removeFromParent();
  }
}

TEST_F(ActionTest, StopActionByTagStopsOnlyThatAction) {
  Timeline tl;
  Ref<Node> n = addNode();
  Ref<Action> a = Sequence::create(DelayTime::create(0.2f), tl.mark("tagged"));
  a->setTag(10);
  n->runAction(a);
  n->runAction(Sequence::create(DelayTime::create(0.2f), tl.mark("other")));
  // Both sequences are due on frame 12, so at frame 6 both are halfway and the tag alone decides
  // which one ends.
  step(tl, 6);
  n->stopActionByTag(10);
  step(tl, 30);
  EXPECT_EQ(tl.events, (Events{{"other", 12}}));
}

TEST_F(ActionTest, ACallbackMayStopItsNodesActionsOrRemoveItsNode) {
  {
    Timeline tl;
    Ref<Node> n = addNode();
    Node* raw = n.get();
    // The lambda takes a raw pointer: a counted reference would let the node's own action keep the
    // node alive.
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([raw] { raw->stopAllActions(); }),
                                  tl.mark("after stop")));
    // This shorter round gets to its callback first, on frame 3, and stops both itself and the
    // sequence above while the engine is stepping them.
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.05f), CallFunc::create([raw] { raw->stopAllActions(); }))));
    step(tl, 30);
    EXPECT_TRUE(tl.events.empty());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    n->removeFromParent();
  }
  {
    // The scene holds the only reference: the call-back's removal frees the node mid-step.
    Timeline tl;
    Node* raw = addNode().get();
    // Both branches are due on frame 6. The sibling stands after the removing branch, so the spawn
    // must notice in the middle of its step that it has been ended.
    raw->runAction(
        Spawn::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([raw] { raw->removeFromParent(); }),
                                       tl.mark("after removal")),
                      Sequence::create(DelayTime::create(0.1f), tl.mark("sibling"))));
    step(tl, 30);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_TRUE(tl.events.empty()) << "removal with clean-up ends the rest of the spawn";
  }
  {
    Timeline tl;
    Node* raw = addNode().get();
    // The same check with the ready-made removing action in place of a callback: the mark after it
    // is dropped too.
    raw->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), tl.mark("after")));
    step(tl, 30);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_TRUE(tl.events.empty());
  }
}

TEST_F(ActionTest, ActionsOfANodeRemovedWithoutCleanupPauseUntilItIsAddedAgain) {
  Timeline tl;
  Ref<Node> n = addNode();
  n->runAction(MoveBy::create(1.0f, {120, 0}));
  n->runAction(Sequence::create(DelayTime::create(1.0f), tl.mark("done")));
  step(tl, 30);
  EXPECT_NEAR(n->getPositionX(), 60, 1e-3);

  // Without clean-up the actions stay with the node but get no time while it is outside the scene.
  // The local reference keeps the node alive meanwhile.
  n->removeFromParentAndCleanup(false);
  step(tl, 120);
  EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 2);

  scene->addChild(n);
  // Half a second was done before the removal, so 30 frames are left; 29 must not be enough.
  step(tl, 29);
  EXPECT_TRUE(tl.events.empty());
  step(tl, 1);
  EXPECT_FLOAT_EQ(n->getPositionX(), 120);
  // The timeline counts the paused frames as well: 30 + 120 + 30 = 180, though the action itself
  // has run for one second.
  EXPECT_EQ(tl.events, (Events{{"done", 180}}));

  // With clean-up they are gone for good.
  n->runAction(MoveBy::create(1.0f, {120, 0}));
  n->removeFromParent();
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
  scene->addChild(n);
  // A full second, enough for the second move to reach 240 if it had survived the removal.
  step(tl, 60);
  EXPECT_FLOAT_EQ(n->getPositionX(), 120);
}

TEST_F(ActionTest, RemoveSelfWithoutCleanupKeepsTheNodeAndItsOtherActions) {
  Ref<Node> n = addNode();
  n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(false)));
  n->runAction(MoveBy::create(1.0f, {60, 0}));
  // The node leaves the scene at 0.1 s, so most of this time passes without moving it. The
  // removing sequence has finished, which leaves the move as the one action counted below.
  h.advance(0.5);
  EXPECT_EQ(n->getParent(), nullptr);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  scene->addChild(n);
  // One more second covers what was left of the move, which goes on from where it paused.
  h.advance(1.0);
  EXPECT_FLOAT_EQ(n->getPositionX(), 60);
}

// --- what the actions do ------------------------------------------------------------------------

TEST_F(ActionTest, ByActionsAddUpWhenSeveralRunAtOnce) {
  Ref<Node> n = addNode();
  n->setPosition(10, 20);
  n->setRotation(15);
  n->setScale(0.8f);
  n->runAction(MoveBy::create(0.5f, {100, 0}));
  n->runAction(MoveBy::create(0.3f, {0, 50}));
  // Overlaps the first move on the same axis, from 0.2 s to 0.6 s. Each action has to add its own
  // change to the current position; one that wrote start plus progress would wipe out the other's
  // share.
  n->runAction(Sequence::create(DelayTime::create(0.2f), MoveBy::create(0.4f, {-30, 0})));
  n->runAction(RotateBy::create(0.5f, 90));
  n->runAction(RotateBy::create(0.25f, -30));
  n->runAction(ScaleBy::create(0.5f, 1.5f));
  n->runAction(ScaleBy::create(0.2f, 1.5f));
  // At 0.25 s the long move has given 50, and the delayed one is 0.05 of 0.4 s in, an eighth of
  // -30, which is -3.75.
  h.advance(0.25);
  // Halfway through the long moves and past the short one's end.
  EXPECT_NEAR(n->getPositionX(), 10 + 50 - 3.75f, 1e-3);
  // Half of the 90 degree turn and the whole of the -30 one: 15 + 45 - 30 = 30.
  EXPECT_NEAR(n->getRotation(), 15 + 45 - 30, 1e-3);
  h.advance(0.5);
  EXPECT_NEAR(n->getPositionX(), 80, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 70, 1e-3);
  EXPECT_NEAR(n->getRotation(), 75, 1e-3);
  // Scales multiply where moves add: 0.8 x 1.5 x 1.5 = 1.8, in whichever order the two end.
  EXPECT_NEAR(n->getScale(), 0.8f * 1.5f * 1.5f, 1e-4);
}

TEST_F(ActionTest, ReversesUndoTheirAction) {
  Ref<Node> n = addNode();
  // The axes start out unequal, to show that a single scale factor multiplies each one and that
  // the reverse gives both back.
  n->setScale(0.8f, 0.5f);
  n->setPosition(100, 100);
  n->setOpacity(255);
  Ref<ScaleBy> pulse = ScaleBy::create(0.1f, 1.4f);
  // The parts last 0.6 s together, so the first advance below stops at the turning point and the
  // second at the end of the way back.
  Ref<Sequence> forth = Sequence::create(pulse, MoveBy::create(0.2f, {40, -10}), RotateBy::create(0.1f, 30),
                                         FadeOut::create(0.1f), TintBy::create(0.1f, -100, 0, -50));
  Ref<FiniteTimeAction> back = forth->reverse();
  ASSERT_TRUE(back);
  n->runAction(Sequence::create(forth, back));
  h.advance(0.6);
  EXPECT_NEAR(n->getScaleX(), 0.8f * 1.4f, 1e-4);
  EXPECT_NEAR(n->getScaleY(), 0.5f * 1.4f, 1e-4);
  EXPECT_EQ(n->getOpacity(), 0);
  // The tint is a difference from white: 255 - 100, 255 - 0 and 255 - 50.
  EXPECT_EQ(n->getColor(), (Color3B{155, 255, 205}));
  h.advance(0.6);
  EXPECT_NEAR(n->getScaleX(), 0.8f, 1e-5);
  EXPECT_NEAR(n->getScaleY(), 0.5f, 1e-5);
  EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 100, 1e-3);
  EXPECT_NEAR(n->getRotation(), 0, 1e-4);
  EXPECT_EQ(n->getOpacity(), 255);
  EXPECT_EQ(n->getColor(), Color3B::white());
  // A scale by 0 has no reverse, and nor has a sequence holding one.
  EXPECT_FALSE(ScaleBy::create(0.1f, 0)->reverse());
  EXPECT_FALSE(Sequence::create(DelayTime::create(0.1f), ScaleBy::create(0.1f, 0))->reverse());
}

TEST_F(ActionTest, ToActionsPassThroughTheMiddleAndLandExactly) {
  Ref<Node> n = addNode();
  n->setPosition(0, 100);
  // From 350 to 10 the short way is +20, which puts the middle at 360; the long way would be -340,
  // with its middle at 180.
  n->setRotation(350);
  n->setOpacity(200);
  n->setColor({0, 100, 200});
  n->runAction(MoveTo::create(0.5f, {300, 40}));
  n->runAction(RotateTo::create(0.5f, 10));
  n->runAction(ScaleTo::create(0.5f, 2.0f, 3.0f));
  n->runAction(FadeTo::create(0.5f, 100));
  n->runAction(TintTo::create(0.5f, 200, 100, 0));
  h.advance(0.25);
  EXPECT_NEAR(n->getPositionX(), 150, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 70, 1e-3);
  EXPECT_NEAR(n->getRotation(), 360, 1e-3) << "turns the short way, through 0";
  EXPECT_NEAR(n->getScaleX(), 1.5f, 1e-4);
  EXPECT_EQ(n->getOpacity(), 150);
  // Each channel goes its own way: 0 up to 200, 100 staying, 200 down to 0, all at 100 halfway.
  EXPECT_EQ(n->getColor(), (Color3B{100, 100, 100}));
  h.advance(0.25);
  // Exact comparisons from here: the last step has to put the target itself on the node, not a sum
  // that carries rounding errors. The rotation must read 10, not 370.
  EXPECT_EQ(n->getPosition(), Vec2(300, 40));
  EXPECT_EQ(n->getRotation(), 10);
  EXPECT_EQ(n->getScaleX(), 2.0f);
  EXPECT_EQ(n->getScaleY(), 3.0f);
  EXPECT_EQ(n->getOpacity(), 100);
  EXPECT_EQ(n->getColor(), (Color3B{200, 100, 0}));

  n->runAction(Sequence::create(FadeOut::create(0.1f), FadeIn::create(0.1f)));
  h.advance(0.1);
  EXPECT_EQ(n->getOpacity(), 0);
  h.advance(0.1);
  EXPECT_EQ(n->getOpacity(), 255);
}

TEST_F(ActionTest, BlinkTogglesOnItsSlicesAndRestoresVisibility) {
  Ref<Node> n = addNode();
  // Two blinks in 0.5 s: hidden for the first half of each quarter second, shown for the second.
  n->runAction(Blink::create(0.5f, 2));
  std::string seen;
  // Two frames more than the blink's 30, to see that the node stays visible afterwards.
  for (int f = 1; f <= 32; ++f) {
    h.frames(1);
    seen += n->isVisible() ? '#' : '.';
  }
  // Each blink takes 15 frames and its hidden half 7.5. The first hides frames 1 to 7, the second
  // 15 to 22, since frame 15 already belongs to it. The final ten are eight shown frames and the
  // two after the end.
  EXPECT_EQ(seen, std::string(7, '.') + std::string(7, '#') + std::string(8, '.') + std::string(10, '#'));

  // Stopped while hidden, the node shows again; a hidden node stays hidden after a blink.
  n->runAction(Blink::create(0.5f, 2));
  // Three frames are well inside the first hidden half.
  h.frames(3);
  ASSERT_FALSE(n->isVisible());
  n->stopAllActions();
  EXPECT_TRUE(n->isVisible());
  n->setVisible(false);
  n->runAction(Blink::create(0.5f, 2));
  // At 0.2 s the first blink is in its shown half, from 0.125 to 0.25 s, so even a node that began
  // hidden is visible for now.
  h.advance(0.2);
  EXPECT_TRUE(n->isVisible());
  h.advance(0.3);
  EXPECT_FALSE(n->isVisible());
}

TEST_F(ActionTest, InstantActionsAndClones) {
  Ref<Node> n = addNode();
  // The three instants after the delay run in one frame and in order: Show makes the node visible
  // and the toggle hides it again. Were either left out, the node would end up visible.
  n->runAction(Sequence::create(Hide::create(), DelayTime::create(0.1f), Place::create({5, 6}), Show::create(),
                                ToggleVisibility::create()));
  h.frames(1);
  EXPECT_FALSE(n->isVisible());
  h.advance(0.1);
  EXPECT_EQ(n->getPosition(), Vec2(5, 6));
  EXPECT_FALSE(n->isVisible());

  // A clone is a fresh copy: it runs on another node while the original runs on the first.
  Ref<Action> move = Sequence::create(MoveBy::create(0.2f, {10, 0}), ScaleTo::create(0.1f, 2));
  Ref<Node> other = addNode();
  n->runAction(move);
  h.advance(0.1);
  // Cloned when the original is halfway through its move. The copy must start from the beginning,
  // covering the full 10, and leave the original's progress alone.
  other->runAction(move->clone());
  h.advance(0.3);
  // The node was placed at 5, so its move ends at 15; the other began at 0.
  EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
  EXPECT_NEAR(other->getPositionX(), 10, 1e-3);
  EXPECT_EQ(other->getScale(), 2);
}

// --- easing -------------------------------------------------------------------------------------

TEST(Easing, CurvesStartAtZeroEndAtOneAndHaveTheirShape) {
  // Hides the engine's enum of the same name inside this test.
  struct Curve {
    const char* name;
    std::function<float(float)> f;
    float atHalf;  // value at t = 0.5, or NAN to skip
  };
  // The values at half follow from the formulas: 0.5 squared is 0.25, its square root is the
  // rate-out value, and sine in is 1 - cos 45 degrees. The in-out curves are symmetric, so they
  // pass through 0.5.
  const std::vector<Curve> curves = {
      {"rate in", [](float t) { return easing::rateIn(t, 2); }, 0.25f},
      {"rate out", [](float t) { return easing::rateOut(t, 2); }, std::sqrt(0.5f)},
      {"rate in-out", [](float t) { return easing::rateInOut(t, 3); }, 0.5f},
      {"sine in", easing::sineIn, 1 - std::sqrt(0.5f)},
      {"sine out", easing::sineOut, std::sqrt(0.5f)},
      {"sine in-out", easing::sineInOut, 0.5f},
      {"elastic in", [](float t) { return easing::elasticIn(t, 0.3f); }, NAN},
      {"elastic out", [](float t) { return easing::elasticOut(t, 0.3f); }, NAN},
      {"elastic in-out", [](float t) { return easing::elasticInOut(t, 0.45f); }, 0.5f},
      {"bounce in", easing::bounceIn, NAN},
      {"bounce out", easing::bounceOut, NAN},
      {"bounce in-out", easing::bounceInOut, 0.5f},
  };
  for (const Curve& c : curves) {
    SCOPED_TRACE(c.name);
    // Both ends are compared exactly, because an action that finishes on such a curve has to land
    // on its target.
    EXPECT_EQ(c.f(0), 0);
    EXPECT_EQ(c.f(1), 1);
    if (!std::isnan(c.atHalf)) {
      EXPECT_NEAR(c.f(0.5f), c.atHalf, 1e-5);
    }
    // Continuous: no jump between neighbouring samples, even where the curve swings.
    for (int i = 0; i < 1000; ++i) {
      // The limit leaves room for steep starts: the square root curve climbs 0.032 in its first
      // thousandth.
      EXPECT_LT(std::abs(c.f((i + 1) / 1000.0f) - c.f(i / 1000.0f)), 0.05f) << "at " << i;
    }
  }
  // The elastic return overshoots its target and settles; a bounce never leaves 0..1.
  float highest = 0;
  for (int i = 0; i <= 100; ++i) highest = std::max(highest, easing::elasticOut(i / 100.0f, 0.3f));
  EXPECT_GT(highest, 1.2f);
  EXPECT_NEAR(easing::elasticOut(0.9f, 0.3f), 1, 0.01f);
  for (int i = 0; i <= 100; ++i) {
    EXPECT_GE(easing::bounceInOut(i / 100.0f), 0);
    EXPECT_LE(easing::bounceInOut(i / 100.0f), 1);
  }
  // The bounce lands: it touches 1 before the end and rises again.
  EXPECT_NEAR(easing::bounceOut(1 / 2.75f), 1, 1e-5);
  // The first landing is at 1 / 2.75, about 0.36, so 0.5 lies between two landings, where the
  // curve has moved away from its target.
  EXPECT_LT(easing::bounceOut(0.5f), 1);
}

TEST_F(ActionTest, EasedMovesOvershootOnTheWayAndLandOnTheirTarget) {
  Ref<Node> elastic = addNode();
  Ref<Node> bounce = addNode();
  elastic->setPosition(0, 0);
  // Moves down from 800 to 300, so the two checks in the loop catch leaving the path at either
  // end.
  bounce->setPosition(0, 800);
  elastic->runAction(Ease::create(MoveTo::create(0.5f, {100, 0}), Curve::ElasticOut, 0.3f));
  bounce->runAction(Ease::create(MoveTo::create(0.5f, {0, 300}), Curve::BounceInOut));
  float furthest = 0;
  // Frame 29 is the last before the 0.5 s are over, so the loop sees only positions on the way.
  for (int f = 0; f < 29; ++f) {
    h.frames(1);
    furthest = std::max(furthest, elastic->getPositionX());
    EXPECT_GE(bounce->getPositionY(), 300 - 1e-3);
    EXPECT_LE(bounce->getPositionY(), 800 + 1e-3);
  }
  // More than a tenth of the distance beyond the target of 100.
  EXPECT_GT(furthest, 110);
  EXPECT_EQ(elastic->getNumberOfRunningActions(), 1);
  h.frames(1);
  EXPECT_EQ(elastic->getPosition(), Vec2(100, 0));
  EXPECT_EQ(bounce->getPosition(), Vec2(0, 300));
  EXPECT_EQ(elastic->getNumberOfRunningActions(), 0);

  // Reverse and clone keep the curve and the inner action.
  Ref<FiniteTimeAction> back = Ease::create(MoveBy::create(0.5f, {100, 0}), Curve::ElasticOut)->reverse();
  ASSERT_TRUE(back);
  // The reversed move takes the node from 100 back to 0, then the clone adds 5 upwards; together
  // they last 0.7 s.
  elastic->runAction(Sequence::create(back, Ease::create(MoveBy::create(0.2f, {0, 5}), Curve::InOut, 2)->clone()));
  h.advance(0.7);
  EXPECT_NEAR(elastic->getPositionX(), 0, 1e-3);
  EXPECT_NEAR(elastic->getPositionY(), 5, 1e-3);

  // Every curve of the table starts at 0, ends at 1, and reverses onto its mirror and back.
  for (int i = 0; i <= static_cast<int>(Curve::BounceInOut); ++i) {
    // The loop turns numbers into curves, so the enum must run without gaps up to `BounceInOut`. A
    // curve added after that one would not be covered.
    const Curve c = static_cast<Curve>(i);
    SCOPED_TRACE(i);
    Ref<Node> n = addNode();
    n->setPosition(0, 0);
    n->runAction(Ease::create(MoveTo::create(0.5f, {10, 0}), c));
    h.frames(1);
    // One frame is a thirtieth of the move; less than half the distance tells a curve from one
    // that begins at its end.
    EXPECT_LT(std::abs(n->getPositionX()), 5) << "a curve starts near 0";
    h.advance(0.5);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    Ref<FiniteTimeAction> there = Ease::create(MoveBy::create(0.5f, {1, 0}), c);
    Ref<FiniteTimeAction> mirrored = there->reverse();
    ASSERT_TRUE(mirrored);
    Ref<FiniteTimeAction> again = mirrored->reverse();
    // Reversing gives the base type, hence the cast. Just the round trip is checked, so a curve
    // that is its own mirror passes as well.
    EXPECT_EQ(static_cast<Ease*>(again.get())->getCurve(), c);
  }
}

// --- frame animation ----------------------------------------------------------------------------

class AnimateTest : public ActionTest {
 protected:
  // Frames of distinct made-up pictures; nothing is drawn, so no file is needed.
  std::vector<Ref<SpriteFrame>> makeFrames(int n) {
    std::vector<Ref<SpriteFrame>> frames;
    for (int i = 0; i < n; ++i) {
      // Each picture is one unit wider than the one before, so a sprite's size also tells which
      // frame it took.
      Ref<Texture> t = makeRef<Texture>(nullptr, 10 + i, 10, "frame_" + std::to_string(i) + ".png");
      frames.push_back(SpriteFrame::create(t, Rect(0, 0, 10.0f + i, 10)));
    }
    return frames;
  }
  // The index of the frame the sprite shows, or -1.
  int shown(Sprite* s, const std::vector<Ref<SpriteFrame>>& frames) {
    // Compares addresses, so the frames must come from the very list that the animation was made
    // of; an equal-looking frame from another call gives -1.
    for (size_t i = 0; i < frames.size(); ++i)
      if (s->getSpriteFrame() == frames[i].get()) return static_cast<int>(i);
    return -1;
  }
  Ref<Sprite> addSprite() {
    Ref<Sprite> s = Sprite::create();
    scene->addChild(s);
    return s;
  }
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayInOrderAndStaysOnTheLast) {
  // The water of the plumber's game, and a length whose frame starts fall between float steps.
  struct Case {
    int count;
    int framesPerPicture;  // the delay in whole 1/60 s frames
  };
  // 12 pictures of 6 frames change every 0.1 s, 7 of 9 frames every 0.15 s.
  for (Case c : {Case{12, 6}, Case{7, 9}}) {
    SCOPED_TRACE(c.count);
    auto frames = makeFrames(c.count);
    Ref<Sprite> s = addSprite();
    const float delay = static_cast<float>(c.framesPerPicture) / 60;
    Ref<Animate> play = Animate::create(Animation::create(frames, delay));
    EXPECT_FLOAT_EQ(play->getDuration(), static_cast<float>(c.count) * delay);
    s->runAction(play);
    EXPECT_EQ(shown(s.get(), frames), 0) << "the first frame shows at once";
    // Goes 20 frames beyond the end, where the expected index is held at the last picture.
    for (int f = 1; f <= c.count * c.framesPerPicture + 20; ++f) {
      h.frames(1);
      // Picture k from frame k x delay on; the last stays.
      ASSERT_EQ(shown(s.get(), frames), std::min(f / c.framesPerPicture, c.count - 1)) << "at frame " << f;
    }
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
    // Widths count up from 10: the last of 12 pictures is 21 wide, the last of 7 is 16.
    const float lastWidth = 10.0f + static_cast<float>(c.count - 1);
    EXPECT_EQ(s->getContentSize(), Size(lastWidth, 10)) << "the sprite takes the frame's size";
    EXPECT_EQ(s->getPictureFile(), "frame_" + std::to_string(c.count - 1) + ".png");
    s->removeFromParent();
  }
}

TEST_F(AnimateTest, RepeatsWithoutDriftReversesAndRestoresOnRequest) {
  auto frames = makeFrames(3);
  Ref<Sprite> s = addSprite();
  s->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 0.1f))));
  for (int f = 1; f <= 600; ++f) {
    h.frames(1);
    // A round takes 18 frames. On frame 18 the index is already 0 again, so the next round's first
    // picture has to appear in the frame that ends the round before; over 600 frames a small loss
    // per round would show.
    ASSERT_EQ(shown(s.get(), frames), (f / 6) % 3) << "at frame " << f;
  }
  s->stopAllActions();

  // Loops inside one animation, and the reverse order.
  Ref<Animation> twice = Animation::create(frames, 0.1f, 2);
  Ref<Animate> loopTwice = Animate::create(twice);
  EXPECT_FLOAT_EQ(loopTwice->getDuration(), 0.6f);
  s->runAction(Sequence::create(loopTwice, loopTwice->reverse()));
  std::vector<int> order;
  // Both directions take 72 frames together; the rest checks that nothing changes afterwards.
  for (int f = 0; f < 80; ++f) {
    h.frames(1);
    int i = shown(s.get(), frames);
    // Records changes only. The forward part ends on picture 2 and the reverse begins with it, so
    // twelve pictures leave eleven entries.
    if (order.empty() || order.back() != i) order.push_back(i);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 1, 0, 2, 1, 0}));

  // With restore on, the picture from before comes back at the end.
  Ref<Animation> restoring = Animation::create(frames, 0.1f);
  restoring->setRestoreOriginalFrame(true);
  auto before = makeFrames(1);
  s->setSpriteFrame(before[0]);
  s->runAction(Animate::create(restoring));
  // At 0.2 s the third picture has just begun; the restore has to wait until the whole 0.3 s are
  // over.
  h.advance(0.2);
  EXPECT_EQ(shown(s.get(), frames), 2);
  h.advance(0.1);
  EXPECT_EQ(s->getSpriteFrame(), before[0].get());
}

TEST_F(AnimateTest, AnEmptyAnimationOrANonSpriteChangesNothing) {
  Ref<Sprite> s = addSprite();
  auto own = makeFrames(1);
  s->setSpriteFrame(own[0]);
  Timeline tl;
  Ref<Animation> empty = Animation::create({}, 0.1f);
  // A null frame must not count as a picture: the animation keeps its zero length and the mark
  // after it fires on frame 1.
  empty->addSpriteFrame(nullptr);
  s->runAction(Sequence::create(Animate::create(empty), tl.mark("after")));
  step(tl, 5);
  EXPECT_EQ(s->getSpriteFrame(), own[0].get());
  EXPECT_EQ(tl.events, (Events{{"after", 1}}));

  Ref<Node> plain = addNode();
  // On a plain node the animation has nothing to show, yet it must still run out and be released.
  plain->runAction(Animate::create(Animation::create(makeFrames(2), 0.1f)));
  h.advance(0.3);
  EXPECT_EQ(plain->getNumberOfRunningActions(), 0);
  EXPECT_FALSE(Animate::create(nullptr));
}

TEST_F(AnimateTest, ASpriteDestroyedMidAnimationIsNotTouched) {
  auto frames = makeFrames(4);
  Ref<Animation> restoring = Animation::create(frames, 0.1f);
  // With restore on, ending the animation writes to the sprite, which makes a forgotten target
  // matter.
  restoring->setRestoreOriginalFrame(true);
  bool freed = false;
  Ref<SpriteFrame> original = makeFrames(1)[0];
  // Both actions are held outside the block, so they outlive the sprite and their targets can be
  // inspected afterwards.
  Ref<Action> animate = Animate::create(restoring);
  Ref<Action> blink = Blink::create(1.0f, 3);
  struct WatchedSprite : Sprite {
    explicit WatchedSprite(bool& f) : freedFlag(f) {}
    // The flag is a reference to a local declared before the sprite, so it can still be written
    // when the sprite dies.
    ~WatchedSprite() override { freedFlag = true; }
    bool& freedFlag;
  };
  {
    Ref<Sprite> s = makeRef<WatchedSprite>(freed);
    scene->addChild(s);
    s->setSpriteFrame(original);
    s->runAction(animate);
    s->runAction(blink);
    // At 0.15 s the second picture is showing and the blink is in its first hidden half, which
    // lasts 1/6 s, so both actions have something they would put back.
    h.advance(0.15);
    // No clean-up, so neither action is stopped. The local reference ends with the block.
    s->removeFromParentAndCleanup(false);
  }
  h.frames(1);  // the end of the frame frees the removed sprite
  ASSERT_TRUE(freed);
  // The sprite is gone with its actions never stopped: they forgot it, so nothing reaches it
  // (a restore of the original frame, a blink's visibility). The sanitizer build checks that no
  // freed memory is touched; here, that the actions hold no dangling target.
  EXPECT_EQ(animate->getTarget(), nullptr);
  EXPECT_EQ(animate->getOriginalTarget(), nullptr);
  EXPECT_EQ(blink->getTarget(), nullptr);
  h.advance(0.5);
  EXPECT_EQ(animate->getTarget(), nullptr);
}

}  // namespace
