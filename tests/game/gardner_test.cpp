#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/store.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scene.h"
#include "game_harness.h"
#include "minigames/gardner/gardner_mini_game.h"

using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

const std::string kSfx = "sfx/gardner/";

// The gardener on the real engine with the built assets, its sounds recorded. Each test starts
// on a fresh store (the butterfly first) unless it asks for the stag.
class GardnerTest : public ::testing::Test {
 protected:
  GardnerTest() { g_.addAssets(); }

  GardnerMiniGame* start(bool stag = false) {
    if (stag) g_.h.store->setBool("GardnerPreviousVaration", true);
    game_ = g_.startGame<GardnerMiniGame>(/*replace=*/true);
    EXPECT_TRUE(game_);
    if (!game_) return nullptr;
    for (int i = 0; i < 60 * 5 && !game_->getCanvas(); ++i) g_.h.frames(1);
    EXPECT_TRUE(game_->getCanvas());
    // The pieces fan out and the introduction starts.
    g_.h.advance(0.7);
    return game_;
  }

  Sprite* loose(const std::string& name, int nth = 0) const {
    for (Sprite* s : game_->getLooseItems())
      if (s->getName() == name && nth-- == 0) return s;
    return nullptr;
  }
  // The places of `name` in drawing order.
  std::vector<Node*> places(const std::string& name) const {
    std::vector<Node*> out;
    for (Node* p : game_->getPlaces())
      if (p->getName() == name) out.push_back(p);
    return out;
  }

  // A point on `piece` that no other loose piece's box covers.
  Vec2 grip(const Sprite* piece) const {
    std::vector<engine::Rect> earlier;
    for (Sprite* s : game_->getLooseItems())
      if (s != piece) earlier.push_back(s->getBoundingBox());
    const engine::Rect box = piece->getBoundingBox();
    for (int fx = 4, k = 0; k < 49; ++k, fx = 1 + k % 7) {
      const Vec2 p(box.origin.x + box.size.width * static_cast<float>(fx) / 8,
                   box.origin.y + box.size.height * static_cast<float>(1 + (k / 7 + 3) % 7) / 8);
      bool covered = false;
      for (const engine::Rect& r : earlier) covered = covered || r.containsPoint(p);
      if (!covered) return p;
    }
    ADD_FAILURE() << "no free grip on " << piece->getName();
    return worldOf(piece);
  }

  // Picks `piece` up and moves it so that its centre ends at `to` (world), then lifts.
  void drop(Sprite* piece, Vec2 to) {
    const Vec2 from = grip(piece);
    const Vec2 lift = to + (from - worldOf(piece));
    g_.h.eng->touchBegan(0, from);
    ASSERT_EQ(game_->getSelectedItem(), piece);
    for (int i = 1; i <= 6; ++i) {
      g_.h.frames(1);
      g_.h.eng->touchMoved(0, from + (lift - from) * (static_cast<float>(i) / 6));
    }
    g_.h.eng->touchEnded(0, lift);
  }

  void playToEnd(bool stag, const std::vector<int>& praisedAfter);

  int plays(const std::string& file) const { return g_.playsOf(kSfx + file); }
  int praises() const { return plays("encouragement_1.mp3") + plays("encouragement_2.mp3"); }

  GameHarness g_;
  GardnerMiniGame* game_ = nullptr;
};

TEST_F(GardnerTest, DesignsAlternateFromAFreshStoreButterflyFirst) {
  struct Play {
    bool variation;
    const char* outline;
    size_t pieces;
  };
  const Play playsInOrder[] = {{true, "images/gardner/butterfly_outline.png", 7},
                               {false, "images/gardner/stag_outline.png", 10},
                               {true, "images/gardner/butterfly_outline.png", 7}};
  for (const Play& p : playsInOrder) {
    start();
    EXPECT_EQ(game_->getVariation(), p.variation);
    EXPECT_EQ(g_.h.store->getBool("GardnerPreviousVaration", !p.variation), p.variation);
    auto* outline = dynamic_cast<Sprite*>(game_->getCanvas()->getChildren().front().get());
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->getPictureFile(), p.outline);
    EXPECT_EQ(game_->getLooseItems().size(), p.pieces);
    EXPECT_EQ(game_->getPlaces().size(), p.pieces);
    EXPECT_EQ(game_->getItemsRemaining(), static_cast<int>(p.pieces));
    for (Node* place : game_->getPlaces()) EXPECT_FALSE(place->isVisible()) << place->getName();
  }
}

TEST_F(GardnerTest, PiecesFanOutToTheirTableSpotsWithTheirTilt) {
  start(true);
  const auto& items = GardnerMiniGame::stagItems();
  const auto& pieces = game_->getLooseItems();
  ASSERT_EQ(pieces.size(), items.size());
  const engine::Size size = game_->getContentSize();
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].name);
    // At its spot on the table, brought in a little where the edge would cut it.
    EXPECT_NEAR(pieces[i]->getPosition().x, size.width * items[i].startX / 100, 16);
    EXPECT_NEAR(pieces[i]->getPosition().y, size.height * items[i].startY / 100, 16);
    const engine::Rect box = pieces[i]->getWorldBoundingBox();
    EXPECT_GE(box.minX(), 0);
    EXPECT_LE(box.maxX(), size.width);
    EXPECT_GE(box.minY(), 0);
    EXPECT_LE(box.maxY(), size.height);
    EXPECT_FLOAT_EQ(pieces[i]->getRotation(), items[i].startRotation);
    EXPECT_EQ(pieces[i]->isFlippedX(), items[i].flipX != 0);
  }
}

TEST_F(GardnerTest, PickUpStandsThePieceUprightCutsTheIntroAndAMissSpringsItBackTilted) {
  start(true);
  ASSERT_TRUE(g_.soundingNow(kSfx + "game_intro.mp3"));
  Sprite* face = loose("face");
  const Vec2 home = face->getPosition();
  const Vec2 from = grip(face);
  g_.h.eng->touchBegan(0, from);
  EXPECT_EQ(game_->getSelectedItem(), face);
  EXPECT_FLOAT_EQ(face->getRotation(), 0);
  EXPECT_EQ(face->getLocalZOrder(), 100);
  EXPECT_FALSE(g_.soundingNow(kSfx + "game_intro.mp3"));
  EXPECT_EQ(plays("pickup.mp3"), 1);
  // A second finger finds the piece already held.
  g_.h.eng->touchBegan(1, grip(loose("body")));
  EXPECT_EQ(game_->getSelectedItem(), face);
  g_.h.eng->touchEnded(1, grip(loose("body")));

  // Onto the body's place: a place of another name.
  const Vec2 to = worldOf(places("body").front());
  g_.h.eng->touchMoved(0, to + (from - worldOf(face)));
  g_.h.eng->touchEnded(0, to + (from - worldOf(face)));
  EXPECT_FALSE(game_->isTouchEnabled());
  g_.h.advance(0.25);
  EXPECT_TRUE(game_->isTouchEnabled());
  EXPECT_EQ(game_->getSelectedItem(), nullptr);
  EXPECT_NEAR(face->getPosition().distance(home), 0, 0.01);
  EXPECT_FLOAT_EQ(face->getRotation(), 10);
  EXPECT_EQ(face->getLocalZOrder(), 0);
  EXPECT_EQ(plays("return.mp3"), 1);
  EXPECT_FALSE(places("body").front()->isVisible());
  EXPECT_EQ(game_->getItemsRemaining(), 10);
  // Let go on the picture at a place of another shape: the child is told what to look at.
  g_.h.advance(0.5);
  EXPECT_EQ(plays("error_1.mp3") + plays("error_2.mp3"), 1);

  // Let go on the table, off the picture: no correction.
  const Vec2 off = worldOf(face) + Vec2(0, -40);
  g_.h.eng->touchBegan(0, grip(face));
  g_.h.eng->touchMoved(0, off);
  g_.h.eng->touchEnded(0, off);
  g_.untilQuiet();
  EXPECT_EQ(plays("error_1.mp3") + plays("error_2.mp3"), 1);
}

TEST_F(GardnerTest, AnyLegFillsTheFreeLegPlaceItIsAimedAtAndAFilledPlaceTakesNothing) {
  start(true);
  const std::vector<Node*> legs = places("leg");
  ASSERT_EQ(legs.size(), 4u);
  // Drawing order: the two depth-0 legs (in table order), then the two depth-2 ones.
  EXPECT_EQ(legs[0]->getLocalZOrder(), 0);
  EXPECT_EQ(legs[3]->getLocalZOrder(), 2);

  // Each depth-2 leg place lies within 100 points of a depth-0 one: aimed at either, a drop fills
  // the one aimed at (the nearest free place), whichever is drawn first.
  struct Step {
    int piece;     // which loose leg (in list order among those left)
    int aimAt;     // which leg place the drop is aimed near
    int expected;  // which leg place fills
  };
  const Step steps[] = {{3, 2, 2}, {0, 0, 0}, {1, 3, 3}, {0, 1, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE("aim at " + std::to_string(s.aimAt));
    const Vec2 aim = worldOf(legs[static_cast<size_t>(s.aimAt)]);
    drop(loose("leg", s.piece), aim);
    EXPECT_TRUE(legs[static_cast<size_t>(s.expected)]->isVisible());
    g_.h.advance(0.7);
  }
  EXPECT_EQ(game_->getItemsRemaining(), 6);

  // One more leg with its own place far away: dropped on a filled leg place it springs back.
  game_->addItem({"leg", "stag_leg.png", 40, 15, 0, 0, 0, 5, 5, 0});
  g_.h.advance(0.3);
  Sprite* extra = loose("leg");
  ASSERT_TRUE(extra);
  const Vec2 home = extra->getPosition();
  drop(extra, worldOf(legs[0]));
  g_.h.advance(0.3);
  EXPECT_NEAR(extra->getPosition().distance(home), 0, 0.01);
  EXPECT_TRUE(extra->isVisible());
  for (Node* p : places("leg")) EXPECT_EQ(p->isVisible(), p->getPosition().x > 100) << p->getPosition().x;

  // A filled place is no piece: touching it picks nothing up.
  g_.h.eng->touchBegan(0, worldOf(legs[0]));
  EXPECT_EQ(game_->getSelectedItem(), nullptr);
  g_.h.eng->touchEnded(0, worldOf(legs[0]));
}

// Plays a whole design, each piece straight onto a free place of its name, and checks the
// praise after each piece and the end.
void GardnerTest::playToEnd(bool stag, const std::vector<int>& praisedAfter) {
  start(stag);
  const size_t total = game_->getLooseItems().size();
  for (size_t n = 1; n <= total; ++n) {
    Sprite* piece = game_->getLooseItems().front();
    Node* place = nullptr;
    // The first free one: a drop fills the first free place of its name within reach.
    for (Node* p : places(piece->getName()))
      if (!place && !p->isVisible()) place = p;
    ASSERT_TRUE(place);
    const int before = praises();
    drop(piece, worldOf(place));
    EXPECT_TRUE(place->isVisible());
    EXPECT_FALSE(piece->isVisible());
    EXPECT_TRUE(game_->isTouchEnabled());
    g_.h.advance(0.7);
    // A praise follows one still speaking, heard whole.
    if (n < total) g_.untilQuiet();
    const bool praised = std::find(praisedAfter.begin(), praisedAfter.end(), static_cast<int>(n)) != praisedAfter.end();
    EXPECT_EQ(praises() - before, praised ? 1 : 0) << "piece " << n;
  }
  EXPECT_EQ(game_->getItemsRemaining(), 0);
  EXPECT_FALSE(game_->isTouchEnabled());
  EXPECT_EQ(game_->getInstructionsLabel()->getString(), "Now that's a work of art!");
  EXPECT_EQ(plays("stars.mp3"), 1);
  g_.h.advance(0.9);
  const engine::Size visible = game_->getContentSize();
  EXPECT_NEAR(game_->getCanvasShadow()->getPosition().x, 0.53f * visible.width, 0.5);
  EXPECT_NEAR(game_->getCanvasShadow()->getPosition().y, 0.53f * visible.height, 0.5);
  bool stars = false;
  for (const Ref<Node>& n : game_->getCanvas()->getChildren())
    stars = stars || dynamic_cast<engine::ParticleEmitter*>(n.get()) != nullptr;
  EXPECT_TRUE(stars);
  EXPECT_EQ(plays("game_completed.mp3"), 0);
  g_.h.advance(1.1);
  EXPECT_EQ(plays("game_completed.mp3"), 1);
  EXPECT_EQ(plays("error_1.mp3") + plays("error_2.mp3"), 0);
}

// Praise follows a piece that leaves an even number of places empty.
TEST_F(GardnerTest, TheButterflyPlaysToItsEnd) { playToEnd(false, {1, 3, 5}); }
TEST_F(GardnerTest, TheStagPlaysToItsEnd) { playToEnd(true, {2, 4, 6, 8}); }

// A piece grabbed while the set still fans out stops under the finger, and a miss puts it where
// it was fanning out to; the piece drawn on top of another is the one a touch on it lifts.
TEST_F(GardnerTest, APieceGrabbedDuringTheFanOutStaysUnderTheFingerAndThePieceOnTopIsTaken) {
  game_ = g_.startGame<GardnerMiniGame>();
  ASSERT_TRUE(game_);
  for (int i = 0; i < 60 * 5 && !game_->getCanvas(); ++i) g_.h.frames(1);
  g_.h.frames(4);
  for (Sprite* s : game_->getLooseItems()) ASSERT_GT(s->getNumberOfRunningActions(), 0) << "still fanning out";
  const Vec2 grabbed = worldOf(game_->getLooseItems().back());
  g_.h.eng->touchBegan(0, grabbed);
  Node* piece = game_->getSelectedItem();
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->getNumberOfRunningActions(), 0) << "its fan-out is over";
  const Vec2 restingPlace = game_->getSelectedItemHome();
  const Vec2 pieceAt = worldOf(piece);
  EXPECT_GT(restingPlace.distance(piece->getParent()->convertToNodeSpace(grabbed)), 1);
  for (int i = 1; i <= 5; ++i) {
    g_.h.frames(1);
    const Vec2 finger = grabbed + Vec2(20.0f * static_cast<float>(i), 10.0f * static_cast<float>(i));
    g_.h.eng->touchMoved(0, finger);
    EXPECT_NEAR(worldOf(piece).distance(pieceAt + (finger - grabbed)), 0, 0.5f) << "frame " << i;
  }
  g_.h.eng->touchEnded(0, grabbed + Vec2(100, 50));
  g_.h.advance(1.0);
  EXPECT_NEAR(piece->getPosition().distance(restingPlace), 0, 0.01f);

  // The butterfly's lower wing laid over its torso (an earlier piece): a touch on the wing's
  // middle lifts the wing.
  Sprite* torso = loose("torso");
  Sprite* wing = loose("right_lower");
  ASSERT_TRUE(torso && wing);
  wing->setPosition(torso->getPosition());
  g_.h.eng->touchBegan(1, worldOf(wing));
  EXPECT_EQ(game_->getSelectedItem(), wing)
      << (game_->getSelectedItem() ? game_->getSelectedItem()->getName() : "none");
  g_.h.eng->touchCancelled(1);
}

}  // namespace
