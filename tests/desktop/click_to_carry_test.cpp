// Click-to-carry: the mouse translated into one touch, alone and on the real engine's dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "headless.h"
#include "platform/desktop/click_to_carry.h"

using namespace engine;
using desktop::ClickToCarry;

namespace {

struct Recorder {
  std::vector<std::string> phases;
  ClickToCarry::Sink sink() {
    return [this](ClickToCarry::Phase p, Vec2) {
      phases.push_back(p == ClickToCarry::Phase::Began ? "down" : p == ClickToCarry::Phase::Moved ? "move" : "up");
    };
  }
};

using Phases = std::vector<std::string>;

}  // namespace

TEST(ClickToCarry, TranslatesClicksDragsAndPlainTaps) {
  struct Case {
    const char* name;
    bool enabled, carries;
    Phases expected;
  };
  // Each case: click at (100,100), hover to (300,100), click there; then a held drag.
  const Case cases[] = {
      {"on, over something dragged", true, true, {"down", "move", "move", "move", "up", "down", "move", "up"}},
      {"on, over a button or nothing", true, false, {"down", "up", "down", "up", "down", "move", "up"}},
      {"off", false, true, {"down", "up", "down", "up", "down", "move", "up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    ClickToCarry carry(r.sink(), [&] { return c.carries; });
    carry.setEnabled(c.enabled);
    carry.buttonDown({100, 100});
    carry.buttonUp({101, 100});  // a click: moved less than the slop
    carry.motion({200, 100}, false);
    carry.motion({300, 100}, false);
    carry.buttonDown({300, 100});
    carry.buttonUp({300, 100});
    EXPECT_FALSE(carry.isCarrying());
    // A drag with the button held is a drag, whatever is under it.
    carry.buttonDown({10, 10});
    carry.motion({80, 10}, true);
    carry.buttonUp({80, 10});
    EXPECT_EQ(r.phases, c.expected);
  }
}

TEST(ClickToCarry, OnTheEngineAGameItemIsCarriedAndAButtonStillClicks) {
  testing_support::Headless h;
  Ref<Scene> scene = Scene::create();
  Ref<Layer> game = Layer::create();
  scene->addChild(game);
  // A game's one-touch listener: it takes touches that begin on its item and drags the item.
  Ref<Node> item = Node::create();
  item->setContentSize({100, 100});
  item->setAnchorPoint({0.5f, 0.5f});
  item->setPosition(200, 200);
  game->addChild(item);
  std::vector<Vec2> moves;
  bool ended = false;
  Ref<TouchListener> drag = TouchListener::create();
  drag->setSwallowTouches(true);
  drag->onTouchBegan = [&](Touch* t) { return item->getWorldBoundingBox().containsPoint(t->getLocation()); };
  drag->onTouchMoved = [&](Touch* t) {
    moves.push_back(t->getLocation());
    item->setPosition(t->getLocation());
  };
  drag->onTouchEnded = [&](Touch*) { ended = true; };
  h.eng->getEventDispatcher().addEventListenerWithSceneGraphPriority(drag, game.get());
  Ref<Button> button = Button::create();
  button->setContentSize({100, 100});
  button->setPosition(600, 200);
  int clicks = 0;
  button->addClickEventListener([&](Button*) { ++clicks; });
  game->addChild(button);
  h.run(scene);

  ClickToCarry carry(
      [&](ClickToCarry::Phase p, Vec2 at) {
        if (p == ClickToCarry::Phase::Began)
          h.eng->touchBegan(0, at);
        else if (p == ClickToCarry::Phase::Moved)
          h.eng->touchMoved(0, at);
        else
          h.eng->touchEnded(0, at);
      },
      [&] { return ClickToCarry::engineCarries(*h.eng); });
  carry.setEnabled(true);

  // Click on the item: picked up. Hover: it follows. Click: dropped there.
  carry.buttonDown({200, 200});
  carry.buttonUp({200, 200});
  EXPECT_TRUE(carry.isCarrying());
  carry.motion({300, 300}, false);
  carry.motion({400, 350}, false);
  EXPECT_FALSE(ended);
  carry.buttonDown({400, 350});
  carry.buttonUp({400, 350});
  EXPECT_TRUE(ended);
  EXPECT_EQ(item->getPosition(), Vec2(400, 350));

  // A click on a button is a click, at once, and nothing is being carried afterwards.
  carry.buttonDown({600, 200});
  carry.buttonUp({600, 200});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(carry.isCarrying());
  // A click on nothing is a plain tap too.
  carry.buttonDown({900, 600});
  carry.buttonUp({900, 600});
  EXPECT_FALSE(carry.isCarrying());
}
