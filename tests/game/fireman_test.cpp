#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/store.h"
#include "engine/scene/scene.h"
#include "game_harness.h"
#include "minigames/fireman/fireman_mini_game.h"

using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Vec2;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

const std::string kSfx = "sfx/fireman/";

// The fireman on the real engine with the built assets and recorded sound. Each test starts on
// a fresh store; `start(true)` marks the hint as heard, so play (and the fire check) begins at once.
class FiremanTest : public ::testing::Test {
 public:
  FiremanTest() {
    g_.addAssets();
    std::srand(3);
    home_ = Scene::create();
    g_.h.run(home_);
  }

  // Pushes a new game over the home scene and lets it enter.
  FiremanMiniGame* start(bool hintHeard) {
    if (hintHeard) g_.h.eng->getStore().setBool("fireman_HintPlayed", true);
    game_ = g_.startGame<FiremanMiniGame>();
    EXPECT_TRUE(game_);
    g_.h.frames(1);
    return game_;
  }
  double now() const { return g_.now(); }
  Window* burning() const {
    for (Window* w : game_->getWindows())
      if (w->getIsOnFire()) return w;
    return nullptr;
  }
  // Drives the truck (without touch) so that the jet lands `offset` points from the window's centre.
  void aimAt(Window* w, Vec2 offset) {
    Firetruck* truck = game_->getFiretruck();
    truck->setPosition(truck->getPosition() + (worldOf(w) + offset - truck->getWaterDropPosition()));
  }
  // Time of the first play of `file` at or after `since`; -1 if none.
  double playedAt(const std::string& file, double since = 0) const { return g_.firstPlaySince(kSfx + file, since); }

  GameHarness g_;
  Ref<Scene> home_;
  FiremanMiniGame* game_ = nullptr;
};

// The hand shows the truck driven to where its jet reaches the burning window's column (not the
// truck's own front under the fire, which sends the jet far past it): a child who copies the
// hand's move has the jet below or above the fire, with only the ladder left to turn.
TEST_F(FiremanTest, TheHandDrivesTheTruckToWhereTheJetMeetsTheFire) {
  start(true);
  Window* w = burning();
  ASSERT_TRUE(w);
  for (float shift : {0.0f, -250.0f, 150.0f}) {
    Firetruck* truck = game_->getFiretruck();
    truck->setPositionX(truck->getPositionX() + shift);
    const MiniGame::ShownMove move = game_->getMoveToShow();
    ASSERT_TRUE(move.valid);
    EXPECT_FLOAT_EQ(move.to.y, move.from.y) << "a drive, along the road";
    truck->setPosition(truck->getPosition() + (move.to - move.from));
    EXPECT_NEAR(truck->getWaterDropPosition().x, worldOf(w).x, 1.0f) << "shifted " << shift;
  }
}

TEST_F(FiremanTest, FirstPlayDemonstratesThenPlaysAndLaterPlaysStartAtOnce) {
  start(false);
  Firetruck* truck = game_->getFiretruck();
  const float homeX = truck->getPositionX();
  g_.h.advance(0.15);
  const double intro = playedAt("game_intro.mp3");
  ASSERT_GE(intro, 0);
  // The first fire is set at set-up; the hint follows the whole invitation.
  ASSERT_NE(burning(), nullptr);
  const double introLength = g_.lengthOf(kSfx + "game_intro.mp3");
  g_.h.advance(introLength + 0.05);
  EXPECT_NEAR(playedAt("game_hint.mp3") - intro, introLength, 0.05);
  EXPECT_FALSE(game_->isCheckRunning());
  // Mid-demonstration the truck has rolled away; at the end it is home and play begins.
  g_.h.advance(0.8);
  EXPECT_LT(truck->getPositionX(), homeX - 1);
  // The demonstration ends four seconds after the hint starts.
  g_.h.advance(3.2);
  EXPECT_NEAR(truck->getPositionX(), homeX, 0.5);
  EXPECT_TRUE(game_->isCheckRunning());
  EXPECT_TRUE(game_->isTouchEnabled());
  EXPECT_TRUE(g_.h.eng->getStore().getBool("fireman_HintPlayed", false));

  // Another play: the introduction is said at once, no hint, the check runs.
  g_.h.eng->popScene();
  g_.h.frames(2);
  const double since = now();
  start(false);
  EXPECT_TRUE(game_->isCheckRunning());
  EXPECT_NEAR(playedAt("game_intro.mp3", since), since, 0.05);
  EXPECT_EQ(g_.playsOf(kSfx + "game_hint.mp3"), 1);
}

// Where the jet is at each check decides; between checks nothing counts.
TEST_F(FiremanTest, OnlyAJetStrictlyWithinFortyPointsAtACheckPutsAFireOut) {
  struct Case {
    const char* what;
    Vec2 offset;
    bool putOut;
  };
  const Case cases[] = {
      {"on the centre", {0, 0}, true},
      {"39 points off", {39, 0}, true},
      {"41 points off", {0, 41}, false},
      {"far away", {300, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(true);
    g_.h.advance(0.6);  // the flames are up
    Window* w = burning();
    ASSERT_NE(w, nullptr);
    aimAt(w, c.offset);
    g_.h.advance(1.05);  // one check, then the half-second put-out timer
    EXPECT_EQ(!w->getIsOnFire(), c.putOut);
    EXPECT_TRUE(w->getHasCaughtFire());
  }

  // Passing over the window between two checks does nothing.
  start(true);
  g_.h.advance(0.6);
  Window* w = burning();
  aimAt(w, {0, 0});
  g_.h.advance(0.3);
  aimAt(w, {300, 0});
  g_.h.advance(2.0);
  EXPECT_TRUE(w->getIsOnFire());
}

TEST_F(FiremanTest, FiveDifferentWindowsBurnInTurnThenFirefightersCheerAndTheGameEnds) {
  start(true);
  std::vector<int> order;
  for (int fire = 0; fire < 5; ++fire) {
    Window* w = nullptr;
    for (int i = 0; i < 60 * 3 && !(w = burning()); ++i) g_.h.frames(1);
    ASSERT_NE(w, nullptr) << fire;
    order.push_back(w->getTag());
    g_.h.advance(0.6);
    aimAt(w, {0, 0});
    for (int i = 0; i < 60 * 3 && w->getIsOnFire(); ++i) g_.h.frames(1);
    ASSERT_FALSE(w->getIsOnFire()) << fire;
    // Praise comes with the smoke, when the dying flames are over; the crackle has stopped.
    const double out = playedAt("fire_out.mp3", now() - 0.1);
    g_.h.advance(0.6);
    EXPECT_FALSE(g_.soundingNow(kSfx + "fire.mp3"));
    // After the praise of the fire before, if that still speaks.
    g_.untilQuiet();
    EXPECT_TRUE(playedAt("encouragement_1.mp3", out) >= 0 || playedAt("encouragement_2.mp3", out) >= 0);
    EXPECT_EQ(w->getPictureFile(), "images/fireman/window_fire_down_5.png");
    aimAt(w, {500, 0});
  }
  EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 5u);
  EXPECT_EQ(g_.playsOf(kSfx + "fire.mp3"), 5);
  EXPECT_EQ(game_->getFiresToLight(), 0);

  // The next check finds nothing burning: the jet stops, and a second later the end begins.
  for (int i = 0; i < 60 * 2 && game_->isCheckRunning(); ++i) g_.h.frames(1);
  EXPECT_FALSE(game_->isCheckRunning());
  EXPECT_FALSE(g_.soundingNow(kSfx + "water_hose.mp3"));
  g_.h.advance(1.1);
  EXPECT_EQ(game_->getInstructionsLabel()->getString(), "Great work lieutenant! You saved the day.");
  EXPECT_GE(playedAt("crowd_cheering.mp3"), 0);
  int fighters = 0;
  for (const auto& child : game_->getWindows().front()->getParent()->getChildren()) {
    auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
    if (sprite && sprite->getPictureFile().find("character_000") != std::string::npos) ++fighters;
  }
  EXPECT_EQ(fighters, 5);
  Scene* scene = g_.h.eng->getRunningScene();
  for (int i = 0; i < 60 * 8 && g_.h.eng->getRunningScene() == scene; ++i) g_.h.frames(1);
  EXPECT_NE(g_.h.eng->getRunningScene(), scene) << "the game ends";
}

TEST_F(FiremanTest, CraneTurnsLikeADialInsideItsLimits) {
  start(true);
  Firetruck* truck = game_->getFiretruck();
  const Vec2 pivot = worldOf(truck->getCrane());
  auto at = [&](float dx, float dy) { return pivot + Vec2(dx, dy); };
  // Raising the finger left of the pivot raises the ladder; the first drag leaves -10 at once.
  g_.h.eng->touchBegan(0, at(-200, 10));
  g_.h.eng->touchMoved(0, at(-200, 60));
  const float raised = truck->getCrane()->getRotation();
  EXPECT_GT(raised, 0);
  EXPECT_LT(raised, 50);
  EXPECT_FLOAT_EQ(truck->getCarrier()->getRotation(), -raised);
  EXPECT_FLOAT_EQ(truck->getWater()->getRotation(), raised / 7 - 7);
  // Below zero rests at 0.01 degrees.
  g_.h.eng->touchMoved(0, at(-200, 5));
  EXPECT_FLOAT_EQ(truck->getCrane()->getRotation(), 0.01f);
  // A step to 50 degrees or more (55 here) changes nothing, and the next step works from the
  // real angle: 3.2 degrees more, not 58.
  g_.h.eng->touchMoved(0, at(-200, 300));
  EXPECT_FLOAT_EQ(truck->getCrane()->getRotation(), 0.01f);
  g_.h.eng->touchMoved(0, at(-200, 340));
  EXPECT_NEAR(truck->getCrane()->getRotation(), 3.2, 0.3);
  g_.h.eng->touchMoved(0, at(-60, 340));
  g_.h.eng->touchEnded(0, at(-60, 340));
  EXPECT_EQ(truck->getSelectedPart(), nullptr);
  // The drag drove the truck by the finger's sideways movement.
  g_.h.advance(0.3);
  EXPECT_NEAR(worldOf(truck->getCrane()).x - pivot.x, 140, 0.5);
}

TEST_F(FiremanTest, ASprayShorterThanHalfASecondLeavesTheFireBurningWithItsGlow) {
  start(true);
  g_.h.advance(0.6);
  Window* w = burning();
  w->setIsBeingSprayed(true);
  g_.h.advance(0.3);
  w->setIsBeingSprayed(false);
  g_.h.advance(1.0);
  EXPECT_TRUE(w->getIsOnFire());
  EXPECT_TRUE(w->getHighlight()->isVisible());
  EXPECT_EQ(g_.playsOf(kSfx + "fire_out.mp3"), 0);
  // Watering twice keeps one hose.
  game_->getFiretruck()->startWatering();
  EXPECT_EQ(g_.playsOf(kSfx + "water_hose.mp3"), 1);
}

TEST_F(FiremanTest, LeavingMidGameSilencesTheFireAndTheHose) {
  start(true);
  g_.h.advance(0.7);
  ASSERT_TRUE(g_.soundingNow(kSfx + "fire.mp3"));
  ASSERT_TRUE(g_.soundingNow(kSfx + "water_hose.mp3"));
  g_.h.eng->popScene();
  g_.h.frames(3);
  EXPECT_FALSE(g_.soundingNow(kSfx + "fire.mp3"));
  EXPECT_FALSE(g_.soundingNow(kSfx + "water_hose.mp3"));
}

// However far a finger drags the basket, at least half of the truck's body stays on the screen,
// and a second finger on the truck does not drive it too.
TEST_F(FiremanTest, OneFingerDrivesTheTruckAndHalfOfItStaysOnTheScreen) {
  start(true);
  Firetruck* truck = game_->getFiretruck();
  auto halfInSight = [&] {
    const engine::Rect body = truck->getWorldBoundingBox();
    const float inSight = std::min(body.maxX(), 1363.0f) - std::max(body.minX(), 0.0f);
    return inSight >= body.size.width / 2 - 0.5f;
  };
  auto drag = [&](Vec2 from, float dx, int steps) {
    g_.h.eng->touchBegan(0, from);
    for (int i = 1; i <= steps; ++i) {
      g_.h.eng->touchMoved(0, from + Vec2(dx * static_cast<float>(i) / static_cast<float>(steps), 0));
      g_.h.frames(1);
    }
    g_.h.eng->touchEnded(0, from + Vec2(dx, 0));
    g_.h.advance(0.5);
  };
  drag(worldOf(truck->getCarrier()), 1363 - worldOf(truck->getCarrier()).x, 10);
  EXPECT_TRUE(halfInSight()) << "body at x " << truck->getPositionX();
  drag(worldOf(truck), -4000, 20);
  EXPECT_TRUE(halfInSight()) << "body at x " << truck->getPositionX();
  EXPECT_GE(truck->getPositionX(), 0.0f);
  drag(worldOf(truck), 4000, 20);
  EXPECT_TRUE(halfInSight()) << "body at x " << truck->getPositionX();
  EXPECT_LE(truck->getPositionX(), 1363.0f);

  // Back to the middle, then two fingers on the body move 50 points each.
  truck->setPositionX(600);
  const Vec2 a = worldOf(truck) + Vec2(-40, 0), b = worldOf(truck) + Vec2(40, 0);
  g_.h.eng->touchBegan(0, a);
  g_.h.eng->touchBegan(1, b);
  g_.h.eng->touchMoved(0, a + Vec2(50, 0));
  g_.h.eng->touchMoved(1, b + Vec2(50, 0));
  g_.h.advance(0.5);
  EXPECT_NEAR(truck->getPositionX(), 650, 0.5f) << "one finger drives it";
  g_.h.eng->touchEnded(0, a + Vec2(50, 0));
  g_.h.eng->touchEnded(1, b + Vec2(50, 0));
}

// On every screen from 4:3 to 21:9 each of the nine windows can be reached: some place of the
// truck with its middle on the screen and some angle of the crane land the jet well inside the
// put-out distance of the window's centre. And the jet lands on the screen from the start.
TEST(FiremanScreens, EveryWindowIsWithinTheJetsReachOnEveryScreen) {
  const struct { int width, height; } screens[] = {{1024, 768}, {1152, 768}, {1280, 800}, {1363, 768}, {2340, 1080}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    GameHarness g(screen.width, screen.height);
    g.addAssets();
    g.h.eng->getStore().setBool("fireman_HintPlayed", true);
    g.h.run(Scene::create());
    FiremanMiniGame* game = g.startGame<FiremanMiniGame>();
    ASSERT_TRUE(game);
    g.h.frames(1);
    const float width = g.h.eng->getVisibleSize().width;
    Firetruck* truck = game->getFiretruck();
    const Vec2 start = truck->getWaterDropPosition();
    EXPECT_GE(start.x, 0) << "the jet points off the left edge";
    EXPECT_LE(start.x, width);

    std::vector<float> closest(game->getWindows().size(), 1e9f);
    for (float x = 0; x <= width; x += 4) {
      truck->setPositionX(x);
      for (float angle = 0.01f; angle < 50; angle += 0.5f) {
        // As a drag turns it: the basket level, the jet tilted with the crane.
        truck->getCrane()->setRotation(angle);
        truck->getCarrier()->setRotation(-angle);
        truck->getWater()->setRotation(angle / 7 - 7);
        const Vec2 drop = truck->getWaterDropPosition();
        for (size_t i = 0; i < closest.size(); ++i)
          closest[i] = std::min(closest[i], drop.distance(worldOf(game->getWindows()[i])));
      }
    }
    for (size_t i = 0; i < closest.size(); ++i)
      EXPECT_LT(closest[i], FiremanMiniGame::kSprayDistance / 2) << "window " << game->getWindows()[i]->getTag();
  }
}

}  // namespace
