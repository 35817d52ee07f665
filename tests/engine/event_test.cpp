// The touch dispatcher, driven through the real engine: who is asked first, who hears the rest
// of a touch, when a touch goes no further, and who is never asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "tests/engine/headless.h"

using namespace engine;
using testing_support::Headless;

namespace {

// A node with a touch listener that writes what it hears into a shared log.
struct Probe {
  Ref<Node> node;
  Ref<TouchListener> listener;
  bool claims = true;
};

class TouchDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    h.run(scene);
  }

  Probe& probe(const std::string& name, Node* parent, int z = 0, bool swallow = false) {
    auto p = std::make_unique<Probe>();
    p->node = Node::create();
    p->node->setName(name);
    parent->addChild(p->node, z);
    p->listener = TouchListener::create();
    p->listener->setSwallowTouches(swallow);
    Probe* raw = p.get();
    p->listener->onTouchBegan = [this, raw, name](Touch*) {
      log.push_back("began " + name);
      return raw->claims;
    };
    p->listener->onTouchMoved = [this, name](Touch*) { log.push_back("moved " + name); };
    p->listener->onTouchEnded = [this, name](Touch*) { log.push_back("ended " + name); };
    p->listener->onTouchCancelled = [this, name](Touch*) { log.push_back("cancelled " + name); };
    h.eng->getEventDispatcher().addEventListenerWithSceneGraphPriority(p->listener, p->node.get());
    probes.push_back(std::move(p));
    return *probes.back();
  }

  void tapWithMove() {
    h.eng->touchBegan(0, {10, 10});
    h.eng->touchMoved(0, {20, 20});
    h.eng->touchEnded(0, {30, 30});
  }

  Headless h;
  Ref<Scene> scene;
  std::vector<std::unique_ptr<Probe>> probes;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TouchDispatch, TopmostIsAskedFirstFollowingDrawOrder) {
  Probe& a = probe("a", scene.get(), 0);
  probe("b", scene.get(), 1);
  probe("a.child", a.node.get(), 0);
  probe("a.under", a.node.get(), -1);  // drawn before its parent, so below it
  for (auto& p : probes) p->claims = false;
  h.eng->touchBegan(0, {5, 5});
  EXPECT_EQ(log, (Log{"began b", "began a.child", "began a", "began a.under"}));
}

TEST_F(TouchDispatch, OrderFollowsAZOrderChangedAfterADraw) {
  // A drawn frame sorts the children by z; a later change of z must win, and equal z-orders
  // fall back to the order of adding (the later one on top), exactly as the next draw does.
  Probe& first = probe("first", scene.get(), 5);
  probe("second", scene.get(), 0);
  for (auto& p : probes) p->claims = false;
  h.eng->drawFrame();
  first.node->setLocalZOrder(0);
  h.eng->touchBegan(0, {5, 5});
  EXPECT_EQ(log, (Log{"began second", "began first"}));
}

TEST_F(TouchDispatch, MovesAndEndGoOnlyToTheListenersThatClaimed) {
  Probe& top = probe("top", scene.get(), 1);
  probe("bottom", scene.get(), 0);
  top.claims = false;
  tapWithMove();
  EXPECT_EQ(log, (Log{"began top", "began bottom", "moved bottom", "ended bottom"}));
}

TEST_F(TouchDispatch, SwallowingStopsTheTouchAtTheClaimant) {
  struct Case {
    bool swallow;
    bool claims;
    Log expected;
  };
  const Case cases[] = {
      {true, true, {"began top", "moved top", "ended top"}},
      {false, true, {"began top", "began bottom", "moved top", "moved bottom", "ended top", "ended bottom"}},
      // Swallowing matters only for a touch the listener claimed.
      {true, false, {"began top", "began bottom", "moved bottom", "ended bottom"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "swallow " << c.swallow << " claims " << c.claims);
    probes.clear();
    scene->removeAllChildren();
    log.clear();
    Probe& top = probe("top", scene.get(), 1, c.swallow);
    probe("bottom", scene.get(), 0);
    top.claims = c.claims;
    tapWithMove();
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(TouchDispatch, SwallowingIsReadAfterTheBeginHandlerReturns) {
  // The settings fly-out closes on a tap outside it and switches swallowing off while handling
  // that very touch, so the control below is pressed by the same tap.
  Probe& top = probe("top", scene.get(), 1, /*swallow=*/true);
  probe("bottom", scene.get(), 0);
  top.listener->onTouchBegan = [&](Touch*) {
    log.push_back("began top");
    top.listener->setSwallowTouches(false);
    return true;
  };
  h.eng->touchBegan(0, {1, 1});
  EXPECT_EQ(log, (Log{"began top", "began bottom"}));

  // And the other way round: switching it on during the begin keeps that touch to itself.
  log.clear();
  h.eng->touchEnded(0, {1, 1});
  top.listener->onTouchBegan = [&](Touch*) {
    log.push_back("began top");
    top.listener->setSwallowTouches(true);
    return true;
  };
  top.listener->setSwallowTouches(false);
  h.eng->touchBegan(1, {1, 1});
  EXPECT_EQ(log, (Log{"ended top", "ended bottom", "began top"}));
}

TEST_F(TouchDispatch, GlobalSwitchOffDeliversNothingUntilItIsOnAgain) {
  probe("only", scene.get());
  h.eng->getEventDispatcher().setEnabled(false);
  tapWithMove();
  EXPECT_TRUE(log.empty());
  h.eng->getEventDispatcher().setEnabled(true);
  tapWithMove();
  EXPECT_EQ(log, (Log{"began only", "moved only", "ended only"}));
}

TEST_F(TouchDispatch, ATouchThatEndsWhileTheSwitchIsOffIsCancelledForItsClaimant) {
  probe("holder", scene.get());
  h.eng->touchBegan(0, {1, 1});
  h.eng->getEventDispatcher().setEnabled(false);
  h.eng->touchMoved(0, {2, 2});
  h.eng->touchEnded(0, {2, 2});
  EXPECT_EQ(log, (Log{"began holder", "cancelled holder"}));
}

TEST_F(TouchDispatch, ASecondBeginOfAFingerCancelsTheTouchWhoseEndWasLost) {
  probe("holder", scene.get());
  EventDispatcher& d = h.eng->getEventDispatcher();
  d.touchBegan(0, {1, 1}, scene.get());
  d.touchBegan(0, {5, 5}, scene.get());  // the end of the first was never delivered
  d.touchEnded(0, {5, 5}, scene.get());
  EXPECT_EQ(log, (Log{"began holder", "cancelled holder", "began holder", "ended holder"}));
}

TEST_F(TouchDispatch, DisabledListenersAndNodesOutsideTheRunningSceneAreSkipped) {
  Probe& disabled = probe("disabled", scene.get(), 2, true);
  disabled.listener->setEnabled(false);
  Probe& detached = probe("detached", scene.get(), 1, true);
  detached.node->removeFromParentAndCleanup(false);  // kept alive by the probe, out of the scene
  probe("plain", scene.get(), 0);
  tapWithMove();
  EXPECT_EQ(log, (Log{"began plain", "moved plain", "ended plain"}));

  // A scene pushed on top takes the input; the one below is no longer running.
  log.clear();
  Ref<Scene> above = Scene::create();
  h.eng->pushScene(above);
  h.frames(1);
  tapWithMove();
  EXPECT_TRUE(log.empty());
}

TEST_F(TouchDispatch, AClaimantThatLeavesTheSceneHearsACancelNotAnEnd) {
  Probe& p = probe("leaver", scene.get());
  h.eng->touchBegan(0, {1, 1});
  p.node->removeFromParentAndCleanup(false);
  h.eng->touchEnded(0, {1, 1});
  EXPECT_EQ(log, (Log{"began leaver", "cancelled leaver"}));
}

TEST_F(TouchDispatch, ABeginHandlerThatRemovesItsOwnNodeIsSafe) {
  Ref<Node> n = Node::create();
  scene->addChild(n);
  Ref<TouchListener> l = TouchListener::create();
  Node* raw = n.get();
  l->onTouchBegan = [raw](Touch*) {
    raw->removeFromParent();
    return true;
  };
  h.eng->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n.get());
  n = nullptr;  // the scene holds the only reference now
  probe("below", scene.get(), -1);
  tapWithMove();
  EXPECT_EQ(log, (Log{"began below", "moved below", "ended below"}));
}

TEST_F(TouchDispatch, AClaimantDisabledOrRemovedMidTouchHearsNoMoreOfIt) {
  // Moves go straight to the claimants, with no walk of the scene: each is still checked.
  Probe& disabled = probe("disabled", scene.get(), 2);
  Probe& removed = probe("removed", scene.get(), 1);
  probe("kept", scene.get(), 0);
  h.eng->touchBegan(0, {1, 1});
  EXPECT_EQ(
      h.eng->getEventDispatcher().claimantsOf(0),
      (std::vector<TouchListener*>{disabled.listener.get(), removed.listener.get(), probes.back()->listener.get()}));
  disabled.listener->setEnabled(false);
  h.eng->getEventDispatcher().removeEventListener(removed.listener.get());
  h.eng->touchMoved(0, {2, 2});
  h.eng->touchEnded(0, {3, 3});
  EXPECT_EQ(log,
            (Log{"began disabled", "began removed", "began kept", "moved kept", "cancelled disabled", "ended kept"}));
  EXPECT_EQ(removed.listener->refCount(), 1) << "the touch does not keep a removed listener";
}

// A layer that takes its children with it, and a child whose handler reaches into that layer.
struct Owner : Node {
  ~Owner() override {
    removeAllChildrenWithCleanup(true);
    *gone = true;
  }
  std::vector<int> fingers;
  bool* gone = nullptr;
};
struct Child : Node {
  ~Child() override { *gone = true; }
  bool* gone = nullptr;
};

TEST_F(TouchDispatch, ANodeLetGoByTheStepTakesItsChildrenBeforeTheNextInput) {
  // The owner leaves the scene from its own schedule, so the step's own list of nodes to tick is
  // the last to hold it; the children it lets go must be gone when the step ends, or a finger
  // lifted before the next step reaches a handler of the owner that is no more.
  // Static: a child that lingers past a failed check is let go at the engine's end, after this.
  static bool childGone, ownerGone;
  childGone = ownerGone = false;
  Ref<Owner> owner = makeRef<Owner>();
  owner->gone = &ownerGone;
  scene->addChild(owner);
  Ref<Child> child = makeRef<Child>();
  child->gone = &childGone;
  child->setContentSize({100, 100});
  owner->addChild(child);
  Ref<TouchListener> l = TouchListener::create();
  Owner* raw = owner.get();
  l->onTouchBegan = [raw](Touch* t) {
    raw->fingers.push_back(t->getId());
    return true;
  };
  l->onTouchEnded = [raw](Touch* t) { std::erase(raw->fingers, t->getId()); };
  h.eng->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, child.get());
  child = nullptr;
  h.eng->touchBegan(0, {1, 1});
  owner->scheduleOnce([raw](float) { raw->removeFromParentAndCleanup(true); }, 0, "leave");
  owner = nullptr;
  for (int i = 0; i < 3 && !ownerGone; ++i) h.frames(1);
  ASSERT_TRUE(ownerGone);
  ASSERT_TRUE(childGone) << "the child outlived the step in which its owner died";
  h.eng->touchEnded(0, {1, 1});  // under the sanitizers, a use after free if the child lingered
}

TEST(CustomEvents, AListenerHearsItsNameAndTheTypeOfPayloadItTakes) {
  Headless h;
  EventDispatcher& d = h.eng->getEventDispatcher();
  Log log;
  Ref<CustomListener> any = CustomListener::create("marked", [&] { log.push_back("any"); });
  Ref<CustomListener> typed =
      CustomListener::create<int>("marked", [&](const int& n) { log.push_back("int " + std::to_string(n)); });
  Ref<CustomListener> other = CustomListener::create("other", [&] { log.push_back("other"); });
  for (CustomListener* l : {any.get(), typed.get(), other.get()}) d.addCustomEventListener(l);
  d.dispatchCustomEvent("marked", 7);
  d.dispatchCustomEvent("unheard");
  d.removeCustomEventListeners("marked");
  d.dispatchCustomEvent("marked", 8);
  d.dispatchCustomEvent("other");
  EXPECT_EQ(log, (Log{"any", "int 7", "other"}));
}

}  // namespace
