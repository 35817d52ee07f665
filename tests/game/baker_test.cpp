/*
 * Plays the baker game through simulated touches and game time, then checks its pictures,
 * positions, stored flags and recorded sounds. A test calls start() or startFrosting(), notes the
 * time, drags options found through the frosting pattern, lets time pass and counts the sounds
 * since then. The game goes from frosting (state 0) to toppings (state 1), and a stage's list of
 * options is empty once that stage is done, so the helpers that index those lists must be called
 * during their own stage. Games started within one test share one harness and store, so what one
 * game saves reaches the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/store.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scene.h"
#include "game_harness.h"
#include "minigames/baker/baker_mini_game.h"
#include "sound/narrator.h"

using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

// The column of options at the right edge.
const Vec2 kUpperOption(0.92f * 1363, 0.65f * 768);
const Vec2 kLowerOption(0.92f * 1363, 0.35f * 768);

const std::string kSfx = "sfx/baker/";

// The baker on the real engine with the built assets, its sounds recorded with their real
// lengths. Each test starts on a fresh store, so the first game is a first play.
class BakerTest : public ::testing::Test {
  // Public: the table-driven cases below reach the helpers through the fixture.
 public:
  BakerTest() { g_.addAssets(); }

  // Starts a new game (replacing the one before) and lets its scene enter.
  BakerMiniGame* start() {
    // Replacing lets one test run several games in a row; game_ then points at the new one, so
    // sprites must be fetched again through the helpers.
    game_ = g_.startGame<BakerMiniGame>(/*replace=*/true);
    EXPECT_TRUE(game_);
    return game_;
  }
  // Starts a game and runs it until the frosting plates have pulsed and listen.
  BakerMiniGame* startFrosting() {
    start();
    // Steps one frame at a time, for at most 720 frames (12 s at 60 a second), to stop on the very
    // frame the game starts to listen.
    for (int i = 0; i < 60 * 12 && !game_->isTouchEnabled(); ++i) g_.h.frames(1);
    EXPECT_TRUE(game_->isTouchEnabled());
    g_.h.advance(0.4);
    return game_;
  }

  double now() const { return g_.now(); }
  // Cupcakes 0 to 3 are the finished models and 4 to 7 the plain ones below them, so column 2 is
  // cupcake 6.
  Sprite* plain(int column) const { return game_->getCupcakes()[static_cast<size_t>(column) + 4]; }
  // The pattern holds 0 or 1 for each column, which is the index of the matching frosting. The
  // list is empty after the fourth right drop, so this must not be called then.
  Sprite* frostingFor(int column) const {
    return game_->getFrostingOptions()[static_cast<size_t>(game_->getFrostingPattern()[static_cast<size_t>(column)])];
  }
  // With two frostings, 1 - k is the wrong one: pattern 0 gives option 1, pattern 1 gives option
  // 0.
  Sprite* otherFrostingFor(int column) const {
    return game_
        ->getFrostingOptions()[static_cast<size_t>(1 - game_->getFrostingPattern()[static_cast<size_t>(column)])];
  }
  Sprite* toppingFor(int column) const {
    // Frosting k always goes with topping k.
    return game_->getToppingOptions()[static_cast<size_t>(game_->getFrostingPattern()[static_cast<size_t>(column)])];
  }
  // Told from the picture's file name: a plain cupcake shows an "unfinished" picture until a
  // frosting is accepted.
  bool frosted(int column) const { return plain(column)->getPictureFile().find("unfinished") == std::string::npos; }

  void drag(Node* item, Vec2 to, int id = 0) { g_.drag(item, to, id); }
  // Plays from `file` since `since` (game time).
  int playsSince(const std::string& file, double since) const { return g_.playsSince(file, since); }
  double firstPlaySince(const std::string& file, double since) const { return g_.firstPlaySince(file, since); }
  // Matches the start of the name, so numbered variants count together: "encouragement_" covers
  // encouragement_1.mp3 to encouragement_3.mp3.
  int promptsSince(const std::string& stem, double since) const { return g_.playsStartingWith(kSfx + stem, since); }
  // Frosts from left to right with 0.25 s after each drop, enough for the option to be back on its
  // plate. It doesn't wait for voices, so a praise may still be speaking when it returns.
  void frostAll() {
    for (int c = 0; c < 4; ++c) {
      drag(frostingFor(c), worldOf(plain(c)));
      g_.h.advance(0.25);
    }
  }

  GameHarness g_;
  // Null until start() is called; the fixture doesn't own the game.
  BakerMiniGame* game_ = nullptr;
};

TEST_F(BakerTest, PlaysAlternateBetweenTheTwoVariationsFromAFreshStore) {
  struct Play {
    bool variation;
    std::vector<std::string> frostings, toppings;
  };
  // Both lists are indexed by the pattern's value, which ties a frosting to its topping: in the
  // first play, 1 means yellow_cupcake.png with green_bird_topping.png.
  const std::vector<Play> plays = {
      {true, {"red", "yellow"}, {"blue_bird", "green_bird"}},
      {false, {"pink", "cream"}, {"kiwi", "strawberry"}},
      {true, {"red", "yellow"}, {"blue_bird", "green_bird"}},
  };
  for (size_t n = 0; n < plays.size(); ++n) {
    SCOPED_TRACE("play " + std::to_string(n + 1));
    start();
    EXPECT_EQ(game_->getVariation(), plays[n].variation);
    // The default is the opposite of the expected value, so a key that was never written fails the
    // check instead of passing by luck.
    EXPECT_EQ(g_.h.store->getBool("BakerPreviousVaration", !plays[n].variation), plays[n].variation);
    for (int c = 0; c < 4; ++c) {
      const int k = game_->getFrostingPattern()[static_cast<size_t>(c)];
      const Sprite* model = game_->getCupcakes()[static_cast<size_t>(c)];
      EXPECT_EQ(model->getPictureFile(), "images/baker/" + plays[n].frostings[static_cast<size_t>(k)] + "_cupcake.png");
      auto* topping = dynamic_cast<Sprite*>(model->getChildren().front().get());
      EXPECT_EQ(topping->getPictureFile(),
                "images/baker/" + plays[n].toppings[static_cast<size_t>(k)] + "_topping.png");
      // The columns alternate between the two combinations.
      if (c > 0) {
        // Since the values are 0 and 1, unequal neighbours mean 0,1,0,1 or 1,0,1,0; which of them
        // comes first is left open.
        EXPECT_NE(k, game_->getFrostingPattern()[static_cast<size_t>(c - 1)]);
      }
    }
  }
}

TEST_F(BakerTest, IntroductionHintAndFrostingCueOnTheFirstPlayAndWithoutTheHintLater) {
  struct Case {
    bool hintHeard;
    double frostingCueAfterIntro;
  };
  // On a first play the hint comes 4 s after the introduction and moves the frosting cue to 8 s;
  // once the hint has been heard the cue comes at 4.1 s.
  for (const Case& c : {Case{false, 8.0}, Case{true, 4.1}}) {
    SCOPED_TRACE(c.hintHeard ? "hint heard before" : "first play");
    g_.h.store->setBool("baker_HintPlayed", c.hintHeard);
    const double t0 = now();
    start();
    g_.h.advance(0.3);
    EXPECT_FALSE(game_->isTouchEnabled());
    g_.h.advance(0.7);
    EXPECT_EQ(playsSince(kSfx + "tray_entry.mp3", t0), 1);
    EXPECT_EQ(playsSince(kSfx + "game_intro.mp3", t0), 1);
    ASSERT_EQ(game_->getFrostingOptions().size(), 2u);
    const double intro = firstPlaySince(kSfx + "game_intro.mp3", t0);
    // The introduction started at most 1 s after t0 and that second has already passed, so this
    // ends at least 0.2 s after the cue is due.
    g_.h.advance(c.frostingCueAfterIntro + 0.2);
    EXPECT_EQ(playsSince(kSfx + "game_hint.mp3", t0), c.hintHeard ? 0 : 1);
    if (!c.hintHeard) {
      EXPECT_NEAR(firstPlaySince(kSfx + "game_hint.mp3", t0), intro + 4, 0.05);
    }
    EXPECT_NEAR(firstPlaySince(kSfx + "frosting_start.mp3", t0), intro + c.frostingCueAfterIntro, 0.05);
    EXPECT_TRUE(game_->isTouchEnabled()) << "the task opens the play";
    EXPECT_EQ(game_->getCurrentInstruction(), std::vector<std::string>{kSfx + "frosting_start.mp3"});
    EXPECT_EQ(game_->getState(), 0);
  }
}

// How each drop of one frosting is judged; `prepare` may move things to make the case.
TEST_F(BakerTest, FrostingDropsAreJudgedByDistanceAndTagLeftToRight) {
  // The sprites and targets are functions because they exist only once a game has started, and the
  // pattern decides which frosting is right.
  struct Case {
    const char* what;
    std::function<void(BakerTest&)> prepare;
    std::function<Sprite*(BakerTest&)> item;
    std::function<Vec2(BakerTest&)> target;
    int errors, returns;
    std::vector<bool> frostedAfter;
  };
  // The offsets sit around the 50 point limit. (30, -39) is about 49.2 points away, just inside.
  // With cupcakes 60 apart, a drop at +40 is 40 from the first and 20 from the second, so the
  // second takes it. With them 140 apart, a drop at +60 is 60 from the first and 80 from the
  // second, so the wrong first one is judged.
  const std::vector<Case> cases = {
      {"right frosting on its cupcake",
       nullptr,
       [](BakerTest& t) { return t.frostingFor(0); },
       [](BakerTest& t) { return worldOf(t.plain(0)); },
       0,
       0,
       {true, false, false, false}},
      {"just inside 50 points",
       nullptr,
       [](BakerTest& t) { return t.frostingFor(1); },
       [](BakerTest& t) { return worldOf(t.plain(1)) + Vec2(30, -39); },
       0,
       0,
       {false, true, false, false}},
      {"55 points above, still mostly on its picture: frosted",
       nullptr,
       [](BakerTest& t) { return t.frostingFor(1); },
       [](BakerTest& t) { return worldOf(t.plain(1)) + Vec2(0, 55); },
       0,
       0,
       {false, true, false, false}},
      {"beside it, off its picture: home, no correction",
       nullptr,
       [](BakerTest& t) { return t.frostingFor(1); },
       [](BakerTest& t) { return worldOf(t.plain(1)) + Vec2(115, -60); },
       0,
       1,
       {false, false, false, false}},
      {"the other frosting: a correction, home",
       nullptr,
       [](BakerTest& t) { return t.otherFrostingFor(2); },
       [](BakerTest& t) { return worldOf(t.plain(2)); },
       1,
       1,
       {false, false, false, false}},
      {"far from every cupcake: only home",
       nullptr,
       [](BakerTest& t) { return t.frostingFor(0); },
       [](BakerTest&) { return Vec2(650, 660); },
       0,
       1,
       {false, false, false, false}},
      {"on the model above: models are never targets",
       nullptr,
       [](BakerTest& t) { return t.frostingFor(3); },
       [](BakerTest& t) { return worldOf(t.game_->getCupcakes()[3]); },
       0,
       1,
       {false, false, false, false}},
      {"near a frosted cupcake: its tag is -1, a correction",
       [](BakerTest& t) {
         // This first drop is a right one; the wait afterwards lets the frosting return to its
         // plate so that it can be picked up again for the drop under test.
         t.drag(t.frostingFor(0), worldOf(t.plain(0)));
         t.g_.h.advance(0.3);
       },
       [](BakerTest& t) { return t.frostingFor(0); },
       [](BakerTest& t) { return worldOf(t.plain(0)); },
       1,
       1,
       {true, false, false, false}},
      {"within 50 points of two: the nearer one takes it",
       [](BakerTest& t) { t.plain(1)->setPosition(t.plain(0)->getPosition() + Vec2(60, 0)); },
       [](BakerTest& t) { return t.frostingFor(1); },
       [](BakerTest& t) { return worldOf(t.plain(0)) + Vec2(40, 0); },
       0,
       0,
       {false, true, false, false}},
      {"over two pictures, the nearer a wrong one: a correction, home",
       [](BakerTest& t) { t.plain(1)->setPosition(t.plain(0)->getPosition() + Vec2(140, 0)); },
       [](BakerTest& t) { return t.frostingFor(1); },
       [](BakerTest& t) { return worldOf(t.plain(0)) + Vec2(60, 0); },
       1,
       1,
       {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Skips the hint, so each case reaches the frosting stage sooner.
    g_.h.store->setBool("baker_HintPlayed", true);
    startFrosting();
    // Most cases have nothing to prepare, and calling an empty std::function would throw.
    if (c.prepare) c.prepare(*this);
    // Taken after the preparation, so that the sounds of its drop aren't counted in the case.
    const double t0 = now();
    Sprite* item = c.item(*this);
    const Vec2 home = item->getPosition();
    drag(item, c.target(*this));
    EXPECT_EQ(playsSince(kSfx + "item_return.mp3", t0), c.returns);
    EXPECT_EQ(game_->getSelectedItem(), nullptr);
    // Also holds for an accepted drop: the frosting itself goes back to its plate, because the
    // same one serves two columns.
    g_.h.advance(0.15);
    EXPECT_EQ(item->getPosition(), home) << "the item is back on its plate";
    // A correction follows a praise still speaking.
    g_.untilQuiet();
    EXPECT_EQ(promptsSince("error_", t0), c.errors);
    for (int col = 0; col < 4; ++col) EXPECT_EQ(frosted(col), c.frostedAfter[static_cast<size_t>(col)]) << col;
    if (c.errors && !c.returns) {
      // The correction comes before the place sound of the same drop.
      int error = -1, place = -1, i = 0;
      for (auto& call : g_.audio.calls()) {
        if (call.op == "play" && call.time >= t0 && call.file.find("error_") != std::string::npos) error = i;
        if (call.op == "play" && call.time >= t0 && call.file == kSfx + "frosting_place.mp3") place = i;
        ++i;
      }
      EXPECT_LT(error, place);
    }
  }
}

TEST_F(BakerTest, WholeGamePraisesFirstAndThirdDropsAndTheFourthToppingEnds) {
  startFrosting();
  // Used for both stages. The fourth entry counts for frostings only, as the fourth topping ends
  // the game, so a whole game has 2 + 2 = 4 praises.
  const std::vector<int> praiseAfterDrop = {1, 0, 1, 0};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE("frosting " + std::to_string(c + 1));
    const double t = now();
    drag(frostingFor(c), worldOf(plain(c)));
    EXPECT_EQ(playsSince(kSfx + "frosting_place.mp3", t), 1);
    EXPECT_EQ(plain(c)->getTag(), -1);
    // Praise is heard whole: one still speaking is not cut by the next.
    g_.h.advance(0.25);
    // Waiting for silence makes the count complete and keeps a late praise from being counted for
    // the next drop.
    g_.untilQuiet();
    EXPECT_EQ(promptsSince("encouragement_", t), praiseAfterDrop[static_cast<size_t>(c)]);
  }
  EXPECT_TRUE(g_.h.store->getBool("baker_HintPlayed", false));
  EXPECT_EQ(game_->getState(), 1);
  EXPECT_TRUE(game_->getFrostingOptions().empty());
  // Gives the topping cards time to slide in before they are dragged.
  g_.h.advance(0.8);
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE("topping " + std::to_string(c + 1));
    const double t = now();
    drag(toppingFor(c), worldOf(plain(c)));
    // The topping is already a child of the plain cupcake; the drop makes it visible.
    EXPECT_TRUE(plain(c)->getChildren().front()->isVisible());
    if (c < 3) {
      EXPECT_EQ(playsSince(kSfx + "frosting_place.mp3", t), 1);
      g_.h.advance(0.25);
      g_.untilQuiet();
      EXPECT_EQ(promptsSince("encouragement_", t), praiseAfterDrop[static_cast<size_t>(c)]);
    } else {
      EXPECT_EQ(playsSince(kSfx + "frosting_place.mp3", t), 0) << "the end sound instead";
      EXPECT_EQ(playsSince(kSfx + "end_sound.mp3", t), 1);
    }
  }
  EXPECT_FALSE(game_->isTouchEnabled());
  EXPECT_TRUE(game_->getToppingOptions().empty());
  EXPECT_EQ(game_->getInstructionsLabel()->getString(), "Well done! Now these cupcakes are ready for delivery.");
  EXPECT_EQ(g_.playsOf(kSfx + "encouragement_1.mp3") + g_.playsOf(kSfx + "encouragement_2.mp3") +
                g_.playsOf(kSfx + "encouragement_3.mp3"),
            4);

  // The tray moves to the centre, grows and sparkles once there; the closing line is heard to
  // its end.
  Sprite* tray = game_->getTray();
  // The sparkles are found as a ParticleEmitter among the tray's children.
  const auto sparkles = [tray] {
    bool stars = false;
    for (auto& child : tray->getChildren()) stars |= dynamic_cast<engine::ParticleEmitter*>(child.get()) != nullptr;
    return stars;
  };
  // The tray is looked at twice: after 0.1 s, while it still moves, and after 0.35 s, when it has
  // arrived.
  g_.h.advance(0.1);
  EXPECT_FALSE(sparkles()) << "not on its way";
  g_.h.advance(0.25);
  EXPECT_FLOAT_EQ(tray->getScale(), 1.1f);
  EXPECT_EQ(tray->getPosition(), Vec2(1363 / 2.0f, 768 / 2.0f));
  EXPECT_TRUE(sparkles());
  // The closing line waits for a praise that is still speaking.
  for (int i = 0; i < 60 * 4 && g_.firstPlay(kSfx + "game_completed.mp3") < 0; ++i) g_.h.frames(1);
  // Negative as long as the line hasn't played, so the loop above ends on the frame it starts or
  // after 4 s, and the assertion stops the test in the latter case.
  const double closing = g_.firstPlay(kSfx + "game_completed.mp3");
  ASSERT_GT(closing, 0);
  g_.h.advance(3.0);
  EXPECT_TRUE(g_.soundingNow(kSfx + "game_completed.mp3")) << "still saying its line 3 s later";
  EXPECT_EQ(g_.h.eng->sceneStackDepth(), 1);
  // The line ends between 3 and 3.5 s after it started, and the game must leave the scene stack
  // within that time.
  g_.h.advance(0.5);
  EXPECT_EQ(g_.h.eng->sceneStackDepth(), 0) << "learn mode pops the game when the line is over";
}

TEST_F(BakerTest, SecondTouchDuringADragAndTouchesDuringAReturnAreIgnored) {
  g_.h.store->setBool("baker_HintPlayed", true);
  startFrosting();
  Sprite* held = frostingFor(0);
  Sprite* other = otherFrostingFor(0);
  const Vec2 otherHome = other->getPosition();
  // Touches go straight to the engine here, because drag() is a whole gesture and two fingers must
  // overlap.
  g_.h.eng->touchBegan(0, worldOf(held));
  g_.h.eng->touchMoved(0, worldOf(held) + Vec2(-100, 0));
  // A second finger on the other plate while the first one drags.
  g_.h.eng->touchBegan(1, worldOf(other));
  g_.h.eng->touchMoved(1, worldOf(other) + Vec2(-300, 0));
  g_.h.eng->touchEnded(1, worldOf(other) + Vec2(-300, 0));
  EXPECT_EQ(game_->getSelectedItem(), held);
  EXPECT_EQ(other->getPosition(), otherHome);
  EXPECT_EQ(g_.playsOf(kSfx + "pickup.mp3"), 1);
  // The first finger still carries its frosting, then drops it far from every cupcake.
  g_.h.eng->touchMoved(0, Vec2(650, 660));
  EXPECT_NEAR(worldOf(held).distance(Vec2(650, 660)), 0, 0.5);
  g_.h.eng->touchEnded(0, Vec2(650, 660));

  // While it floats home nothing can be picked up.
  g_.h.frames(1);
  g_.h.eng->touchBegan(2, worldOf(other));
  g_.h.eng->touchEnded(2, worldOf(other));
  EXPECT_EQ(game_->getSelectedItem(), nullptr);
  EXPECT_EQ(g_.playsOf(kSfx + "pickup.mp3"), 1);
  g_.h.advance(0.15);
  EXPECT_TRUE(game_->isTouchEnabled());
  // The same plate now answers, which shows that the earlier touches were refused for their moment
  // and not for their place.
  g_.h.eng->touchBegan(3, worldOf(other));
  EXPECT_EQ(game_->getSelectedItem(), other);
  g_.h.eng->touchEnded(3, worldOf(other));
}

TEST_F(BakerTest, DragsStayInsideTheMiddleOfTheScreenAndFollowAPulsingPlate) {
  g_.h.store->setBool("baker_HintPlayed", true);
  // Not startFrosting(), whose extra 0.4 s would let the pulse finish before the grab.
  start();
  for (int i = 0; i < 60 * 8 && !game_->isTouchEnabled(); ++i) g_.h.frames(1);
  // Grabbed at once, while the plate is still growing for its pulse.
  g_.h.frames(3);
  Sprite* item = frostingFor(0);
  // Without a plate larger than its normal size the test would prove nothing about the pulse.
  ASSERT_GT(item->getParent()->getScale(), 1.0f);
  const Vec2 from = worldOf(item);
  g_.h.eng->touchBegan(0, from);
  // The plate's scale goes on changing while the item is held, so a position worked out from the
  // scale at the grab would be off.
  g_.h.frames(20);
  g_.h.eng->touchMoved(0, from + Vec2(-200, -50));
  EXPECT_NEAR(worldOf(item).distance(from + Vec2(-200, -50)), 0, 0.5) << "the item stays under the finger";
  g_.h.eng->touchMoved(0, Vec2(5, 5));
  // The corner touch at (5, 5) is held at a tenth of the screen, which is (136.3, 76.8).
  EXPECT_NEAR(worldOf(item).x, 0.1f * 1363, 0.5);
  EXPECT_NEAR(worldOf(item).y, 0.1f * 768, 0.5);
  g_.h.eng->touchEnded(0, Vec2(5, 5));
}

TEST_F(BakerTest, ToppingCardsCanBeGrabbedWhileSlidingInAndTheGrabSilencesTheToppingVoice) {
  g_.h.store->setBool("baker_HintPlayed", true);
  startFrosting();
  frostAll();
  ASSERT_EQ(game_->getState(), 1);
  // The topping voice speaks, or waits for the praise of the third frosting to end.
  EXPECT_TRUE(g_.soundingNow(kSfx + "topping_start.mp3") || Narrator::getInstance()->isSpeaking());
  // Counted before the grab, as the voice may have started already or still be waiting; either way
  // the number must not grow.
  const int toppingVoices = g_.playsOf(kSfx + "topping_start.mp3");
  // Card 0 has left its start after its 0.1 s delay and is still on its way.
  Sprite* item = game_->getToppingOptions()[0];
  Node* card = item->getParent();
  EXPECT_NE(card->getPosition(), kUpperOption);
  const Vec2 grabbed = worldOf(item);
  g_.h.eng->touchBegan(0, grabbed);
  EXPECT_EQ(game_->getSelectedItem(), item);
  EXPECT_FALSE(g_.soundingNow(kSfx + "topping_start.mp3"));
  // If it was still waiting, the grab dropped it.
  EXPECT_EQ(g_.playsOf(kSfx + "topping_start.mp3"), toppingVoices);
  // The card stops where it was going; the topping stays under the finger as it moves.
  EXPECT_EQ(card->getPosition(), kUpperOption);
  // Frames pass between the moves, so a card that was still sliding would carry its topping away
  // from the finger.
  for (int i = 1; i <= 5; ++i) {
    g_.h.frames(1);
    const Vec2 finger = grabbed + Vec2(-100.0f * static_cast<float>(i), 0);
    g_.h.eng->touchMoved(0, finger);
    // Held inside 90 % of the width while the finger is still further right.
    if (finger.x <= 0.9f * 1363) {
      EXPECT_NEAR(worldOf(item).distance(finger), 0, 0.5f) << "frame " << i;
    }
  }
  g_.h.eng->touchEnded(0, Vec2(650, 660));
  g_.h.advance(1.0);
  EXPECT_EQ(card->getPosition(), kUpperOption);
  EXPECT_NEAR(worldOf(item).distance(worldOf(card)), 0, 0.5f) << "after the miss it rests on its card";
  // Grabbing one card must not stop the other, which finishes its own slide.
  EXPECT_EQ(game_->getToppingOptions()[1]->getParent()->getPosition(), kLowerOption);
}

TEST_F(BakerTest, ACancelledDragSendsTheItemHomeAndPlayGoesOn) {
  g_.h.store->setBool("baker_HintPlayed", true);
  startFrosting();
  Sprite* item = frostingFor(0);
  const Vec2 home = item->getPosition();
  g_.h.eng->touchBegan(0, worldOf(item));
  g_.h.eng->touchMoved(0, worldOf(item) + Vec2(-400, 0));
  g_.h.eng->touchCancelled(0);
  EXPECT_EQ(game_->getSelectedItem(), nullptr);
  g_.h.advance(0.15);
  EXPECT_EQ(item->getPosition(), home);
  // Counts from time 0, so no correction may have been spoken in the whole game.
  EXPECT_EQ(promptsSince("error_", 0), 0);
  // An ordinary drag afterwards proves that the cancelled one left no item held and touches still
  // enabled.
  drag(frostingFor(0), worldOf(plain(0)));
  EXPECT_TRUE(frosted(0));
}

}  // namespace
