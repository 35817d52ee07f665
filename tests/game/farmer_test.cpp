#include <gtest/gtest.h>
#include <algorithm>

#include <string>
#include <vector>

#include "engine/core/store.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scene.h"
#include "game_harness.h"
#include "minigames/farmer/farmer_mini_game.h"

using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

const std::string kSfx = "sfx/farmer/";
constexpr double kFrame = 1.0 / 60;

// The farmer pushed over an empty scene (as the home screen would), on the real engine with the
// built assets and its sounds recorded. Each test starts on a fresh store.
class FarmerTest : public ::testing::Test {
 public:
  FarmerTest() {
    g_.addAssets();
    home_ = Scene::create();
    g_.h.run(home_);
  }

  // Starts a new game over the home scene and runs it until its pieces exist.
  FarmerMiniGame* start() {
    game_ = g_.startGame<FarmerMiniGame>();
    EXPECT_TRUE(game_);
    if (!game_) return nullptr;
    for (int i = 0; i < 120 && !game_->getItemsLayer(); ++i) g_.h.frames(1);
    EXPECT_TRUE(game_->getItemsLayer());
    return game_;
  }
  // Starts a game and lets every piece land.
  FarmerMiniGame* startLanded() {
    start();
    g_.h.advance(1.0);
    return game_;
  }
  bool gameGone() const { return g_.h.eng->getRunningScene() == home_.get(); }
  double now() const { return g_.now(); }

  std::vector<Sprite*> pieces() const {
    std::vector<Sprite*> out;
    for (auto& c : game_->getItemsLayer()->getChildren()) out.push_back(dynamic_cast<Sprite*>(c.get()));
    return out;
  }
  std::vector<Sprite*> loose() const {
    std::vector<Sprite*> out;
    for (Sprite* p : pieces())
      if (p->getScale() > 0.01f) out.push_back(p);
    return out;
  }
  Sprite* signFor(const Node* piece) const { return game_->getCrateSigns()[static_cast<size_t>(piece->getTag() - 1)]; }
  Sprite* otherSignFor(const Node* piece) const {
    return game_->getCrateSigns()[static_cast<size_t>(piece->getTag() % 3)];
  }

  void drag(Vec2 from, Vec2 to) { g_.drag(from, to); }
  void drag(Node* piece, Vec2 to) { drag(worldOf(piece), to); }

  int playsSince(const std::string& file, double since) const { return g_.playsSince(file, since); }
  double firstPlaySince(const std::string& file, double since) const { return g_.firstPlaySince(file, since); }
  int praiseSince(double since) const {
    return playsSince(kSfx + "encouragement_1.mp3", since) + playsSince(kSfx + "encouragement_2.mp3", since);
  }

  GameHarness g_;
  Ref<Scene> home_;
  FarmerMiniGame* game_ = nullptr;
};

// Plays alternate from a fresh store, and each set puts its own heaps on the crates, with the
// pieces in their order and tags; the whole game is then played: praise as 9, 6 and 3 pieces
// are left (never after the last), the end cues, and the game gone 1 s after the closing line
// starts once the line is over.
TEST_F(FarmerTest, PlaysAlternateAndEachSetSortsToTheEnd) {
  struct Play {
    bool fruit;
    std::vector<std::string> signs;
    std::vector<std::string> pieces;
    std::vector<int> praisedWhenLeft;
  };
  const std::vector<Play> plays = {
      {true,
       {"apple_bunch", "banana_bunch", "grapes_bunch"},
       {"apple", "apple", "apple", "banana", "banana", "banana", "grapes", "grapes", "grapes"},
       {6, 3}},
      {false,
       {"peppers_bunch", "broccoli_bunch", "tomatoes_bunch"},
       {"pepper", "pepper", "pepper", "pepper", "broccoli", "broccoli", "broccoli", "broccoli", "tomato", "tomato",
        "tomato"},
       {9, 6, 3}},
      {true, {"apple_bunch", "banana_bunch", "grapes_bunch"}, {}, {6, 3}},
  };
  for (size_t n = 0; n < plays.size(); ++n) {
    const Play& play = plays[n];
    SCOPED_TRACE("play " + std::to_string(n + 1));
    startLanded();
    EXPECT_EQ(game_->getVariation(), play.fruit);
    EXPECT_EQ(g_.h.store->getBool("FarmerPreviousVaration", !play.fruit), play.fruit);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(game_->getCrateSigns()[i]->getPictureFile(), "images/farmer/" + play.signs[i] + ".png");
    const std::vector<Sprite*> all = pieces();
    ASSERT_EQ(all.size(), play.fruit ? 9u : 11u);
    EXPECT_EQ(game_->getItemsRemaining(), static_cast<int>(all.size()));
    for (size_t i = 0; i < play.pieces.size(); ++i) {
      EXPECT_EQ(all[i]->getPictureFile(), "images/farmer/" + play.pieces[i] + ".png") << i;
      EXPECT_EQ(game_->getCrateSigns()[static_cast<size_t>(all[i]->getTag() - 1)]->getPictureFile(),
                "images/farmer/" + play.signs[static_cast<size_t>(all[i]->getTag() - 1)] + ".png");
    }

    std::vector<int> praisedWhenLeft;
    double lastDrop = 0;
    while (!loose().empty()) {
      Sprite* piece = loose().front();
      const int before = game_->getItemsRemaining();
      const double t = now();
      drag(piece, worldOf(signFor(piece)));
      lastDrop = now();
      EXPECT_EQ(game_->getItemsRemaining(), before - 1);
      EXPECT_EQ(playsSince(kSfx + "deposit.mp3", t), 1);
      if (game_->getItemsRemaining() == 0) break;
      g_.h.advance(0.15);
      EXPECT_FLOAT_EQ(piece->getScale(), 0.0f);
      EXPECT_EQ(game_->getSelectedItem(), nullptr);
      // Praise is heard whole, so the child waits for it before the next move.
      g_.untilQuiet();
      if (praiseSince(t) > 0) praisedWhenLeft.push_back(game_->getItemsRemaining());
    }
    EXPECT_EQ(praisedWhenLeft, play.praisedWhenLeft);
    EXPECT_EQ(playsSince(kSfx + "end_sound.mp3", lastDrop), 1);
    EXPECT_EQ(game_->getInstructionsLabel()->getString(), "That's what I call a job well done!");
    for (Sprite* sign : game_->getCrateSigns()) {
      bool stars = false;
      for (auto& c : sign->getParent()->getChildren()) stars = stars || dynamic_cast<engine::ParticleEmitter*>(c.get());
      EXPECT_TRUE(stars);
    }
    for (int i = 0; i < 60 * 6 && !gameGone(); ++i) g_.h.eng->tick(static_cast<float>(kFrame));
    ASSERT_TRUE(gameGone());
    // A second after the last drop, or when the last praise is over: never over it.
    const double closing = firstPlaySince(kSfx + "game_completed.mp3", lastDrop);
    EXPECT_GE(closing, lastDrop + 1.0 - 0.05);
    EXPECT_LE(closing, lastDrop + 1.0 + 3.0);
    EXPECT_EQ(praiseSince(lastDrop), 0);
    EXPECT_GE(now() - lastDrop, 1.0 + 1.9) << "the closing line was cut";
  }
}

// A drop goes in on the piece's own crate, anywhere on it, or within 100 points of its heap;
// anywhere else (a wrong crate, the meadow, just beside its crate) it flies home with the return
// sound and "Look!" after it, and comes back to its size and depth.
TEST_F(FarmerTest, DropsAreJudgedByTheirOwnCrateAndItsHeap) {
  enum class Where { Heap, BelowHeap, CrateFront, BesideCrate, OtherCrate };
  struct Case {
    const char* what;
    Where where;
    bool deposited;
  };
  const std::vector<Case> cases = {
      {"on its heap", Where::Heap, true},
      {"99 points off its heap", Where::BelowHeap, true},
      {"on the front of its crate, far below the heap", Where::CrateFront, true},
      {"just beside its crate, more than 100 points off the heap", Where::BesideCrate, false},
      {"on another crate", Where::OtherCrate, false},
  };
  startLanded();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sprite* piece = loose().front();
    const Vec2 home = piece->getPosition();
    const int before = game_->getItemsRemaining();
    const Vec2 heap = worldOf(signFor(piece));
    const engine::Rect crate = signFor(piece)->getParent()->getWorldBoundingBox();
    Vec2 target = heap;
    switch (c.where) {
      case Where::Heap: break;
      case Where::BelowHeap: target = heap + Vec2(0, -99); break;
      case Where::CrateFront: target = Vec2(crate.midX(), crate.minY() + 8); break;
      case Where::BesideCrate: target = Vec2(crate.maxX() + 3, crate.minY() - 3); break;
      case Where::OtherCrate: target = worldOf(otherSignFor(piece)); break;
    }
    if (c.where == Where::CrateFront || c.where == Where::BesideCrate) {
      ASSERT_GT(target.distance(heap), 100) << "the case is about the crate, not the heap";
    }

    const Vec2 from = worldOf(piece);
    g_.h.eng->touchBegan(0, from);
    g_.h.frames(1);
    EXPECT_EQ(game_->getSelectedItem(), piece);
    EXPECT_FLOAT_EQ(piece->getScale(), 1.2f);
    EXPECT_EQ(piece->getLocalZOrder(), 100);
    g_.h.eng->touchMoved(0, target);
    const double t = now();
    g_.h.eng->touchEnded(0, target);
    EXPECT_FALSE(game_->isTouchEnabled()) << "closed while the piece travels";
    EXPECT_EQ(game_->getItemsRemaining(), before - (c.deposited ? 1 : 0));
    g_.h.advance(0.15);
    EXPECT_TRUE(game_->isTouchEnabled());
    EXPECT_EQ(game_->getSelectedItem(), nullptr);
    if (c.deposited) {
      EXPECT_FLOAT_EQ(piece->getScale(), 0.0f);
      EXPECT_EQ(playsSince(kSfx + "item_return.mp3", t), 0);
      g_.h.advance(0.6);
      EXPECT_EQ(playsSince(kSfx + "error_1.mp3", t) + playsSince(kSfx + "error_2.mp3", t), 0);
    } else {
      EXPECT_EQ(piece->getPosition(), home);
      EXPECT_FLOAT_EQ(piece->getScale(), 1.0f);
      EXPECT_EQ(piece->getLocalZOrder(), 0);
      g_.h.advance(0.6);
      EXPECT_NEAR(firstPlaySince(kSfx + "item_return.mp3", t), t + 0.1, 0.02);
      // One of the two corrections, in turn, after the return sound (and after a praise that
      // still speaks).
      g_.untilQuiet();
      const double e1 = firstPlaySince(kSfx + "error_1.mp3", t), e2 = firstPlaySince(kSfx + "error_2.mp3", t);
      EXPECT_GE(std::max(e1, e2), t + 0.6 - 0.02);
      EXPECT_LE(std::max(e1, e2), t + 4.0);
    }
  }
}

// Set-up: the pieces start above the top edge and touch is open at once, so a falling piece can
// be caught; the drop sound comes at 0.2 s and the introduction half a second later, cut by the
// first grab. Only one piece is held at a time, and where pieces overlap the one drawn on top is
// taken. A piece caught while it falls stops under the finger, and a miss puts it where it was
// falling to.
TEST_F(FarmerTest, PiecesCanBeCaughtWhileFallingAndTheFirstUnderTheFingerIsTaken) {
  const double t0 = now();
  start();
  EXPECT_TRUE(game_->isTouchEnabled());
  for (Sprite* p : pieces()) EXPECT_GE(p->getPositionY(), 768.0f);
  g_.h.advance(1.0);
  const double drop = firstPlaySince(kSfx + "items_drop.mp3", t0);
  EXPECT_NEAR(drop, t0 + 0.2, 0.05);
  EXPECT_NEAR(firstPlaySince(kSfx + "game_intro.mp3", t0), drop + 0.5, 0.02);
  ASSERT_TRUE(g_.soundingNow(kSfx + "game_intro.mp3"));

  // Two pieces on one spot: the one drawn on top is taken, and the grab cuts the
  // introduction; a second finger takes nothing while one is held.
  std::vector<Sprite*> ps = loose();
  ASSERT_GE(ps.size(), 3u);
  ps[2]->setPosition(ps[1]->getPosition());
  g_.h.eng->touchBegan(0, worldOf(ps[2]));
  g_.h.frames(1);
  EXPECT_EQ(game_->getSelectedItem(), ps[2]);
  EXPECT_FALSE(g_.soundingNow(kSfx + "game_intro.mp3")) << "the grab cuts the introduction";
  g_.h.eng->touchBegan(1, worldOf(ps[0]));
  g_.h.frames(1);
  EXPECT_EQ(game_->getSelectedItem(), ps[2]);
  EXPECT_FLOAT_EQ(ps[0]->getScale(), 1.0f);
  g_.h.eng->touchEnded(0, worldOf(ps[2]));
  g_.h.eng->touchEnded(1, worldOf(ps[0]));
  g_.h.advance(0.2);

  // A new game, caught in its first frames: a piece still on its way down can be taken.
  g_.h.eng->popScene();
  g_.h.frames(2);
  start();
  Sprite* falling = nullptr;
  for (int i = 0; i < 60 && !falling; ++i) {
    g_.h.frames(1);
    for (Sprite* p : pieces()) {
      if (p->getNumberOfRunningActions() > 0 && p->getPositionY() < 700 && p->getPositionY() > 400) {
        falling = p;
        break;
      }
    }
  }
  ASSERT_NE(falling, nullptr);
  const Vec2 caught = worldOf(falling);
  g_.h.eng->touchBegan(0, caught);
  g_.h.frames(1);
  EXPECT_EQ(game_->getSelectedItem(), falling);
  EXPECT_FLOAT_EQ(falling->getScale(), 1.2f);
  const Vec2 restingPlace = game_->getSelectedItemHome();
  EXPECT_GT(restingPlace.distance(caught), 1) << "its home is where it was falling to, not the catch point";
  for (int i = 1; i <= 10; ++i) {
    g_.h.eng->touchMoved(0, caught + Vec2(0, -10.0f * static_cast<float>(i)));
    g_.h.frames(1);
    EXPECT_NEAR(worldOf(falling).distance(caught + Vec2(0, -10.0f * static_cast<float>(i))), 0, 0.5f)
        << "it stays under the finger";
  }
  g_.h.eng->touchEnded(0, Vec2(681, 300));
  g_.h.advance(0.5);
  EXPECT_NEAR(falling->getPosition().distance(restingPlace), 0, 0.01f) << "after a miss it lies at its place";
  EXPECT_FLOAT_EQ(falling->getScale(), 1.0f);
}

// A sorted piece is gone for good: taps on the very point it went to (where a box of no size
// still has its corner) never pick it up again, and the game ends once, with touch shut from
// its last drop, whatever is tapped afterwards.
TEST_F(FarmerTest, ASortedPieceNeverComesBackAndTheGameEndsOnce) {
  startLanded();
  Sprite* first = loose().front();
  const Vec2 heap = worldOf(signFor(first));
  drag(first, heap);
  g_.h.advance(0.3);
  const int left = game_->getItemsRemaining();
  const double t = now();
  for (int i = 0; i < 8; ++i) {
    g_.h.eng->touchBegan(0, worldOf(first));
    g_.h.frames(1);
    EXPECT_EQ(game_->getSelectedItem(), nullptr) << "tap " << i;
    g_.h.eng->touchEnded(0, worldOf(first));
    g_.h.advance(0.3);
  }
  EXPECT_EQ(game_->getItemsRemaining(), left);
  EXPECT_EQ(playsSince(kSfx + "deposit.mp3", t), 0);
  EXPECT_FALSE(first->isVisible());

  while (!loose().empty()) {
    drag(loose().front(), worldOf(signFor(loose().front())));
    g_.h.advance(0.3);
  }
  const double end = firstPlaySince(kSfx + "end_sound.mp3", t);
  ASSERT_GT(end, 0);
  EXPECT_FALSE(game_->isTouchEnabled()) << "shut through the end sequence";
  for (Sprite* p : pieces()) {
    g_.h.eng->touchBegan(0, worldOf(p));
    g_.h.frames(1);
    EXPECT_EQ(game_->getSelectedItem(), nullptr);
    g_.h.eng->touchEnded(0, worldOf(p));
  }
  for (int i = 0; i < 60 * 8 && !gameGone(); ++i) g_.h.frames(1);
  EXPECT_TRUE(gameGone());
  EXPECT_EQ(playsSince(kSfx + "end_sound.mp3", t), 1);
  EXPECT_EQ(playsSince(kSfx + "game_completed.mp3", t), 1);
  EXPECT_EQ(g_.h.eng->getRunningScene(), home_.get()) << "back home, the program still running";
}

}  // namespace
