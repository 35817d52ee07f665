#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "framework/jt_utility.h"
#include "game_harness.h"
#include "minigames/mechanic/mechanic_mini_game.h"
#include "sound/sound_manager.h"

using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

const std::string kSfx = "sfx/mechanic/";

// The mechanic on the real engine with the built assets, its sounds recorded with their real
// lengths; the C generator is seeded so the cars' colours and wheels repeat.
class MechanicTest : public ::testing::Test {
 public:
  MechanicTest() {
    g_.addAssets();
    std::srand(3);
  }

  MechanicMiniGame* start() {
    game_ = g_.startGameOverHome<MechanicMiniGame>();
    EXPECT_TRUE(game_);
    g_.h.frames(1);
    return game_;
  }

  double now() const { return g_.now(); }
  int playsSince(const std::string& file, double since) const { return g_.playsSince(kSfx + file, since); }
  Node* wheelOption(bool right) const {
    for (Node* tile : game_->getWheelOptions()) {
      Node* wheel = tile->getChildren().front().get();
      if ((wheel->getTag() == game_->getFrontWheel()->getTag()) == right) return wheel;
    }
    return nullptr;
  }
  Node* gun(bool right) const {
    for (Node* tile : game_->getPaintOptions()) {
      Node* g = tile->getChildren().front().get();
      if ((g->getName() == game_->getCarColour()) == right) return g;
    }
    return nullptr;
  }
  // Picks `item` up at its centre, puts it exactly `offset` points from the front wheel place
  // and lifts the finger.
  void dropNearPlace(Node* item, Vec2 offset) {
    const Vec2 to = worldOf(game_->getFrontWheel()) + offset;
    g_.h.eng->touchBegan(0, worldOf(item));
    ASSERT_EQ(game_->getSelectedItem(), item);
    item->setPosition(item->getParent()->convertToNodeSpace(to));
    g_.h.eng->touchEnded(0, to);
  }
  void fitWheel() {
    dropNearPlace(wheelOption(true), Vec2(0, 0));
    g_.h.advance(1.0);
    ASSERT_EQ(game_->getState(), 1);
  }
  // Holds the right gun and sweeps it over the car, one move a frame, until the car is done or
  // `maxPasses` sweeps are over; the finger stays down. Returns the number of moves.
  int sprayCar(int maxPasses = 3) {
    Node* g = gun(true);
    const Vec2 from = worldOf(g);
    g_.h.eng->touchBegan(0, from);
    EXPECT_EQ(game_->getSelectedItem(), g);
    const engine::Rect box = game_->getCar()->getBoundingBox();
    const Vec2 origin = game_->getCar()->getParent()->convertToWorldSpace(box.origin);
    const int carsBefore = game_->getCarsRemaining();
    int moves = 0;
    for (int pass = 0; pass < maxPasses && game_->getCarsRemaining() == carsBefore; ++pass) {
      for (int row = 0; row < 5 && game_->getCarsRemaining() == carsBefore; ++row) {
        for (int k = 0; k <= 16 && game_->getCarsRemaining() == carsBefore; ++k) {
          const float x = origin.x + 20 + (row % 2 ? 16 - k : k) * (box.size.width - 40) / 16;
          const float y = origin.y + 30 + row * (box.size.height - 60) / 4;
          g_.h.eng->touchMoved(0, Vec2(x, y));
          g_.h.frames(1);
          ++moves;
        }
      }
    }
    return moves;
  }

  GameHarness g_;
  MechanicMiniGame* game_ = nullptr;
};

TEST_F(MechanicTest, SetUpPicksTwoCarsFromShuffledListsAndQueuesTheIntroduction) {
  MechanicMiniGame* game = start();
  ASSERT_TRUE(game);
  EXPECT_EQ(game->getInstructionsLabel()->getString(), "Would you like to help me finish up the work on some cars?");
  EXPECT_EQ(game->getState(), 0);
  EXPECT_EQ(game->getCarIndex(), 1);
  EXPECT_EQ(game->getCarsRemaining(), 2);
  EXPECT_EQ(game->getCarColour(), game->getColours()[0]);
  EXPECT_EQ(game->getFrontWheel()->getTag(), game->getWheelNumbers()[0]);
  EXPECT_FALSE(game->getFrontWheel()->isVisible());
  EXPECT_TRUE(game->getCarJack()->isVisible());
  EXPECT_FLOAT_EQ(game->getCar()->getRotation(), -1);
  ASSERT_EQ(game->getWheelOptions().size(), 3u);
  ASSERT_TRUE(game->getOverlay());
  // The grey coat covers the car, and the coloured picture lies beneath it.
  const float greyClear = JTUtility::getPercentageTransparent(game->getOverlay());
  EXPECT_GT(greyClear, 0);
  EXPECT_LT(greyClear, 50);
  EXPECT_TRUE(game->isTouchEnabled());

  const double t0 = now();
  // The wheel hint follows the whole invitation, without a gap.
  const double introLength = g_.lengthOf(kSfx + "game_intro.mp3");
  g_.h.advance(0.6 + introLength);
  const double intro = g_.firstPlay(kSfx + "game_intro.mp3");
  const double hint = g_.firstPlay(kSfx + "wheel_hint.mp3");
  ASSERT_GT(intro, 0);
  EXPECT_NEAR(intro - t0, 0.5, 0.05);
  EXPECT_NEAR(hint - intro, introLength, 1.5 / 60);
}

// Within 70 points of the wheel's place, or mostly over it, and of the right tag.
TEST_F(MechanicTest, WheelDropsAreJudgedByTheirPlaceAndTheTag) {
  struct Case {
    const char* what;
    bool rightWheel;
    float offset;
    bool fits;
    const char* correction;
  };
  const std::vector<Case> cases = {
      {"right wheel just inside", true, 69, true, nullptr},
      {"right wheel 70 points off, still mostly on its place", true, 70, true, nullptr},
      {"right wheel 110 points off, off its place", true, 110, false, "error_1.mp3"},
      {"wrong wheel on the place", false, 0, false, "incorrect.mp3"},
      {"wrong wheel far away", false, 200, false, "error_1.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MechanicMiniGame* game = start();
    ASSERT_TRUE(game);
    g_.h.advance(2.0);
    Node* wheel = wheelOption(c.rightWheel);
    const Vec2 home = wheel->getPosition();
    const double t0 = now();
    dropNearPlace(wheel, Vec2(c.offset, 0));
    if (c.fits) {
      EXPECT_EQ(game->getState(), 1);
      EXPECT_TRUE(game->getFrontWheel()->isVisible());
      EXPECT_FALSE(game->getCarJack()->isVisible());
      EXPECT_FLOAT_EQ(game->getCar()->getRotation(), 0);
      EXPECT_TRUE(game->getWheelOptions().empty());
      EXPECT_EQ(game->getPaintOptions().size(), 3u);
      g_.h.advance(1.0);
      EXPECT_EQ(playsSince("wheel_placement.mp3", t0), 1);
      EXPECT_EQ(playsSince("encouragement_1.mp3", t0) + playsSince("encouragement_2.mp3", t0), 1);
    } else {
      EXPECT_FALSE(game->isTouchEnabled());
      g_.h.advance(0.1);
      EXPECT_TRUE(game->isTouchEnabled());
      EXPECT_EQ(game->getSelectedItem(), nullptr);
      EXPECT_EQ(wheel->getPosition(), home);
      EXPECT_EQ(game->getState(), 0);
      g_.h.advance(1.0);
      EXPECT_EQ(playsSince("item_return.mp3", t0), 1);
      EXPECT_EQ(playsSince(c.correction, t0), 1);
      EXPECT_EQ(playsSince(std::string(c.correction) == "incorrect.mp3" ? "error_1.mp3" : "incorrect.mp3", t0), 0);
      // The buzz of a wrong wheel is followed by what to look at.
      EXPECT_EQ(playsSince("error_2.mp3", t0), std::string(c.correction) == "incorrect.mp3" ? 1 : 0);
    }
  }
}

// A quick child loses no task: a pick cuts the introduction, and the task it never heard is said
// at the next quiet moment while it is still the task.
TEST_F(MechanicTest, APickCutsTheIntroductionAndTheTaskItCutIsSaidAtTheNextQuietMoment) {
  MechanicMiniGame* game = start();
  ASSERT_TRUE(game);
  g_.h.advance(0.3);
  // A wheel taken before the invitation and let go in the middle of the screen.
  Node* wheel = wheelOption(false);
  g_.h.eng->touchBegan(0, worldOf(wheel));
  g_.h.frames(1);
  g_.h.eng->touchMoved(0, Vec2(700, 400));
  g_.h.eng->touchEnded(0, Vec2(700, 400));
  // Its correction, then a moment of quiet.
  g_.h.advance(5.5);
  EXPECT_EQ(g_.playsOf(kSfx + "game_intro.mp3"), 0) << "the child acted before it: it is not asked again";
  ASSERT_EQ(g_.playsOf(kSfx + "wheel_hint.mp3"), 1);
  g_.untilQuiet();
  EXPECT_TRUE(Narrator::getInstance()->wasHeard(kSfx + "wheel_hint.mp3"));

  fitWheel();
  EXPECT_TRUE(game->getPaintHintPlayed());
  // A gun picked before the paint hint cuts it; let go, the hint comes after a pause.
  g_.h.eng->touchBegan(0, worldOf(gun(false)));
  g_.h.advance(2.5);
  g_.h.eng->touchEnded(0, worldOf(gun(false)));
  EXPECT_EQ(g_.playsOf(kSfx + "paint_hint.mp3"), 0);
  g_.h.advance(3.0);
  EXPECT_EQ(g_.playsOf(kSfx + "paint_hint.mp3"), 1);
}

TEST_F(MechanicTest, AWrongGunMovesFreelyUpToThreeHundredPointsThenJumpsHome) {
  MechanicMiniGame* game = start();
  ASSERT_TRUE(game);
  fitWheel();
  g_.h.advance(3.0);
  Node* wrong = gun(false);
  const Vec2 home = wrong->getPosition();
  const Vec2 from = worldOf(wrong);
  const float before = JTUtility::getPercentageTransparent(game->getOverlay());
  g_.h.eng->touchBegan(0, from);
  const double t0 = now();
  g_.h.eng->touchMoved(0, from + Vec2(0, 290));
  EXPECT_EQ(game->getSelectedItem(), wrong);
  EXPECT_EQ(wrong->getPosition(), home + Vec2(0, 290));
  g_.h.eng->touchMoved(0, from + Vec2(0, 310));
  EXPECT_EQ(game->getSelectedItem(), nullptr);
  EXPECT_EQ(wrong->getPosition(), home);
  // The rest of the touch does nothing: no paint, no second return.
  g_.h.eng->touchMoved(0, from + Vec2(0, 200));
  g_.h.eng->touchEnded(0, from + Vec2(0, 200));
  EXPECT_EQ(wrong->getPosition(), home);
  EXPECT_EQ(game->getSpraySoundId(), 0);
  g_.h.advance(1.2);
  EXPECT_EQ(playsSince("item_return.mp3", t0), 1);
  EXPECT_EQ(playsSince("incorrect.mp3", t0), 1);
  EXPECT_EQ(playsSince("error_3.mp3", t0), 1) << "then what to look at";
  EXPECT_FLOAT_EQ(JTUtility::getPercentageTransparent(game->getOverlay()), before);
}

TEST_F(MechanicTest, TwoCarsPaintedToNinetyPercentDriveOffAndTheGameEnds) {
  MechanicMiniGame* game = start();
  ASSERT_TRUE(game);
  const std::vector<std::string> colours = game->getColours();
  const std::vector<int> wheels = game->getWheelNumbers();
  const float greyClear = JTUtility::getPercentageTransparent(game->getOverlay());
  fitWheel();
  // The first splat shows a patch of the true colour before any spraying.
  EXPECT_GT(JTUtility::getPercentageTransparent(game->getOverlay()), greyClear + 2);
  // Two seconds on, or when the praise is over: never over it.
  for (int i = 0; i < 60 * 4 && g_.playsOf(kSfx + "paint_hint.mp3") == 0; ++i) g_.h.frames(1);
  EXPECT_EQ(g_.playsOf(kSfx + "paint_hint.mp3"), 1);

  Sprite* firstCar = game->getCar();
  Ref<Node> right(gun(true));  // held: the finished car's guns leave the screen
  const Vec2 home = right->getPosition();
  const int moves = sprayCar();
  EXPECT_LT(moves, 3 * 85);
  EXPECT_EQ(game->getCarsRemaining(), 1);
  // Done while the finger is still down: the gun is home at once, the spray loop stopped.
  EXPECT_EQ(right->getPosition(), home);
  EXPECT_EQ(game->getSelectedItem(), nullptr);
  EXPECT_EQ(game->getSpraySoundId(), 0);
  EXPECT_EQ(g_.playsOf(kSfx + "spray.mp3"), 1);
  EXPECT_FALSE(g_.soundingNow(kSfx + "spray.mp3"));
  EXPECT_FLOAT_EQ(JTUtility::getPercentageTransparent(game->getOverlay()), 100);
  EXPECT_TRUE(game->getPaintOptions().empty());
  EXPECT_FALSE(game->isTouchEnabled());
  g_.h.eng->touchEnded(0, Vec2(600, 400));

  g_.h.advance(4.1);
  ASSERT_NE(game->getCar(), firstCar);
  EXPECT_LT(firstCar->getPositionX() + firstCar->getBoundingBox().size.width, 0);
  EXPECT_EQ(game->getCarColour(), colours[1]);
  EXPECT_EQ(game->getFrontWheel()->getTag(), wheels[1]);
  EXPECT_EQ(game->getState(), 0);
  EXPECT_TRUE(game->isTouchEnabled());
  EXPECT_EQ(g_.playsOf(kSfx + "next_car.mp3"), 1);

  fitWheel();
  g_.h.advance(2.5);
  EXPECT_EQ(g_.playsOf(kSfx + "paint_hint.mp3"), 2);  // each car's paint has its task
  sprayCar();
  EXPECT_EQ(game->getCarsRemaining(), 0);
  g_.h.eng->touchEnded(0, Vec2(600, 400));
  EXPECT_EQ(game->getInstructionsLabel()->getString(), "You're a pro! My customers are gonna be so delighted.");
  EXPECT_FALSE(game->isTouchEnabled());
  const double end = now();
  g_.h.advance(3.1);
  EXPECT_NEAR(g_.firstPlay(kSfx + "end_sound.mp3") - end, 2.0, 0.05);
  EXPECT_NEAR(g_.firstPlay(kSfx + "game_completed.mp3") - end, 3.0, 0.05);

  Scene* scene = g_.h.eng->getRunningScene();
  for (int i = 0; i < 60 * 8 && g_.h.eng->getRunningScene() == scene; ++i) g_.h.frames(1);
  EXPECT_NE(g_.h.eng->getRunningScene(), scene);
  EXPECT_EQ(g_.h.eng->sceneStackDepth(), 1);
}

TEST_F(MechanicTest, LeavingTheGameUnloadsItsFourteenSounds) {
  start();
  g_.h.advance(0.2);
  const double t0 = now();
  g_.h.eng->popScene();
  g_.h.frames(2);
  const std::vector<std::string> preloaded = {
      "game_intro.mp3",      "error_1.mp3",        "incorrect.mp3",  "encouragement_1.mp3",
      "encouragement_2.mp3", "game_completed.mp3", "pickup.mp3",     "item_return.mp3",
      "wheel_placement.mp3", "wheel_hint.mp3",     "paint_hint.mp3", "car_exit.mp3",
      "next_car.mp3",        "end_sound.mp3",      "error_2.mp3",    "error_3.mp3"};
  for (const std::string& f : preloaded) {
    bool dropped = false;
    for (auto& c : g_.audio.calls())
      if (c.op == "uncache" && c.file == kSfx + f && c.time >= t0 - 1e-6) dropped = true;
    EXPECT_TRUE(dropped) << f;
  }
}

// The back key in the middle of spraying takes the spray loop away with the game: nothing hisses
// on the screen below, nor in the next game.
TEST_F(MechanicTest, TheBackKeyWhileSprayingStopsTheSprayLoop) {
  ASSERT_TRUE(start());
  fitWheel();
  const Vec2 from = worldOf(gun(true));
  const Vec2 car = worldOf(game_->getCar());
  g_.h.eng->touchBegan(0, from);
  for (int i = 1; i <= 4; ++i) {
    g_.h.eng->touchMoved(0, from + (car - from) * (static_cast<float>(i) / 4));
    g_.h.frames(1);
  }
  ASSERT_TRUE(g_.soundingNow(kSfx + "spray.mp3"));
  g_.h.eng->keyReleased(engine::KeyCode::Back);
  g_.h.frames(2);
  ASSERT_EQ(g_.h.eng->sceneStackDepth(), 1) << "back on the screen below";
  EXPECT_FALSE(g_.soundingNow(kSfx + "spray.mp3"));
  g_.h.eng->touchEnded(0, Vec2(681, 384));
  ASSERT_TRUE(start());
  g_.h.advance(1.0);
  EXPECT_FALSE(g_.soundingNow(kSfx + "spray.mp3"));
}

}  // namespace
