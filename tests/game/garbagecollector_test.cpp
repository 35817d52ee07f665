/*
 * Plays the garbage sorting game headlessly and checks it through its node tree, the saved flags
 * and the list of recorded sounds. The fixture owns the harness and keeps a plain pointer to the
 * current game. A test starts a game, sends touches, steps the clock, and then looks at positions,
 * sounds and counts. Time moves only when a test steps it, so a check made right after a touch
 * sees the state before any animation has run. Sounds from earlier games stay in the recording, so
 * tests that play more than once usually count from a noted start time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/store.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scene.h"
#include "game_harness.h"
#include "minigames/garbagecollector/garbage_collector_mini_game.h"

using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

// Put before the bare file names below, since the recorded calls are matched by the full relative
// path.
const std::string kSfx = "sfx/garbagecollector/";
// Indexed by a piece's tag, which is 1, 2 or 3; the empty first entry keeps the index equal to the
// tag.
const char* const kKindSound[] = {"", "food.mp3", "paper.mp3", "plastic.mp3"};
const char* const kDropSound[] = {"", "drop_food.mp3", "drop_paper.mp3", "drop_plastic.mp3"};

// The garbage collector on the real engine with the built assets, its sounds recorded with their
// real lengths. Each test starts on a fresh store, so the first game is a first play.
class GarbageCollectorTest : public ::testing::Test {
 public:
  GarbageCollectorTest() { g_.addAssets(); }

  // Starts a new game (replacing the one before) and lets its scene enter.
  GarbageCollectorMiniGame* start() {
    // With no scene running yet the replace flag has no effect and the game is run as the first
    // scene. The scene owns the game, so pointers to its pieces should be fetched again after each
    // start.
    game_ = g_.startGame<GarbageCollectorMiniGame>(/*replace=*/true);
    EXPECT_TRUE(game_);
    if (!game_) return nullptr;
    return game_;
  }
  // A later play: the hint has been heard, so touch is open at once.
  GarbageCollectorMiniGame* startPlaying() {
    // Must be stored before start(), because a game that begins without this flag keeps touch
    // closed until its hint is over.
    g_.h.store->setBool("garbagecollector_HintPlayed", true);
    start();
    g_.h.frames(1);
    EXPECT_TRUE(game_->isTouchEnabled());
    return game_;
  }

  double now() const { return g_.now(); }
  // The pieces still in the items layer, in child order. The pointers do not keep a piece alive
  // once it has been swallowed.
  std::vector<Node*> pieces() const {
    std::vector<Node*> out;
    for (auto& c : game_->getItemsLayer()->getChildren()) out.push_back(c.get());
    return out;
  }
  // Passes over the first `skip` pieces of the kind. The count drops only on a matching tag,
  // because the tag is tested first: in the first set, kind 2 with skip 1 passes over paper and
  // gives newspaper. Null if there are too few.
  Node* pieceOfKind(int kind, int skip = 0) const {
    for (Node* p : pieces())
      if (p->getTag() == kind && skip-- == 0) return p;
    return nullptr;
  }
  Vec2 binCentre(int kind) const { return worldOf(game_->getBin(kind)); }

  void drag(Node* item, Vec2 to, int id = 0) { g_.drag(item, to, id); }
  int playsSince(const std::string& file, double since) const { return g_.playsSince(file, since); }
  // Counts by the start of the name, so "error_" covers each numbered variant, whichever one the
  // game chose.
  int promptsSince(const std::string& stem, double since) const { return g_.playsStartingWith(kSfx + stem, since); }

  GameHarness g_;
  GarbageCollectorMiniGame* game_ = nullptr;
};

TEST_F(GarbageCollectorTest, SetsAlternateFromAFreshStoreWithTheirPiecesInPlace) {
  // Places are fractions of the 1363 x 768 screen: 0.08, 0.35 is the point 109.04, 268.8. The
  // order of the rows matters too, as they are compared with the layer's children index by index.
  struct Piece {
    const char* picture;
    int tag;
    float x, y;
  };
  const std::vector<Piece> set1 = {{"paper", 2, 0.08f, 0.35f},      {"toothbrush", 3, 0.19f, 0.23f},
                                   {"bananapeel", 1, 0.38f, 0.29f}, {"plasticbottle", 3, 0.57f, 0.34f},
                                   {"newspaper", 2, 0.69f, 0.24f},  {"drumstick", 1, 0.91f, 0.32f}};
  const std::vector<Piece> set2 = {{"plasticbag", 3, 0.08f, 0.36f}, {"magazines", 2, 0.24f, 0.25f},
                                   {"spray", 3, 0.43f, 0.31f},      {"pizza", 1, 0.60f, 0.34f},
                                   {"box", 2, 0.74f, 0.28f},        {"apple", 1, 0.91f, 0.32f}};
  // The third play shows that the sets alternate and do not merely change once.
  const std::vector<std::pair<bool, const std::vector<Piece>*>> plays = {{true, &set1}, {false, &set2}, {true, &set1}};
  for (size_t n = 0; n < plays.size(); ++n) {
    SCOPED_TRACE("play " + std::to_string(n + 1));
    start();
    EXPECT_EQ(game_->getVariation(), plays[n].first);
    // The default is the opposite of the wanted value, so a flag that was never saved fails here
    // too.
    EXPECT_EQ(g_.h.store->getBool("GarbageCollectorPreviousVaration", !plays[n].first), plays[n].first);
    EXPECT_EQ(game_->getItemsRemaining(), 6);
    const std::vector<Node*> got = pieces();
    // Stops the test on a wrong count, since the loop below uses the same index into the six-row
    // table.
    ASSERT_EQ(got.size(), 6u);
    for (size_t i = 0; i < got.size(); ++i) {
      const Piece& want = (*plays[n].second)[i];
      auto* sprite = dynamic_cast<Sprite*>(got[i]);
      ASSERT_NE(sprite, nullptr);
      EXPECT_EQ(sprite->getPictureFile(), std::string("images/garbagecollector/") + want.picture + ".png");
      EXPECT_EQ(sprite->getTag(), want.tag) << want.picture;
      EXPECT_NEAR(worldOf(sprite).x, want.x * 1363, 0.01f) << want.picture;
      EXPECT_NEAR(worldOf(sprite).y, want.y * 768, 0.01f) << want.picture;
    }
    const float binX[] = {0, 0.18f, 0.5f, 0.82f};
    for (int kind = 1; kind <= 3; ++kind) {
      EXPECT_EQ(game_->getBin(kind)->getTag(), kind);
      EXPECT_EQ(binCentre(kind), Vec2(binX[kind] * 1363, 0.61f * 768));
    }
    EXPECT_EQ(game_->getInstructionsLabel()->getString(),
              "Would you like to help me sort the trash into the right bins?");
  }
}

TEST_F(GarbageCollectorTest, FirstPlayIntroducesTheBinsBeforeTouchAndLaterPlaysOpenAtOnce) {
  // First play: the whole invitation, then the hint pulses each bin in turn.
  const double t0 = now();
  start();
  EXPECT_FALSE(game_->isTouchEnabled());
  // The invitation starts about 0.2 s in, so at 0.75 s it has been running for about half a
  // second.
  g_.h.advance(0.75);
  EXPECT_NEAR(g_.firstPlay(kSfx + "game_intro.mp3") - t0, 0.2, 0.05);
  EXPECT_TRUE(g_.soundingNow(kSfx + "game_intro.mp3")) << "not cut by the hint";
  // Goes frame by frame to stop close to the hint's start, which depends on the invitation's
  // length. It gives up after 300 frames, and the -1 for "not played" then fails the assertion
  // below.
  for (int i = 0; i < 60 * 5 && g_.firstPlay(kSfx + "game_hint.mp3") < 0; ++i) g_.h.frames(1);
  const double hint = g_.firstPlay(kSfx + "game_hint.mp3");
  ASSERT_GT(hint, 0);
  EXPECT_FALSE(g_.soundingNow(kSfx + "game_intro.mp3")) << "the hint follows the invitation";
  EXPECT_TRUE(g_.h.store->getBool("garbagecollector_HintPlayed", false));
  struct Pulse {
    double after;
    float food, paper, plastic;
  };
  // Half-way through each bin's pulse (0.1 s up), that bin alone is grown.
  for (const Pulse& p : {Pulse{1.7, 1.2f, 1, 1}, Pulse{5.1, 1, 1.2f, 1}, Pulse{8.6, 1, 1, 1.2f}}) {
    SCOPED_TRACE(p.after);
    // Steps to a time counted from the hint's start, not from the previous check, so rounding to
    // frames does not add up. From 1.7 to 5.1 this is about 3.4 s.
    g_.h.advance(hint + p.after - now());
    EXPECT_NEAR(game_->getBin(1)->getScale(), p.food, 0.02f);
    EXPECT_NEAR(game_->getBin(2)->getScale(), p.paper, 0.02f);
    EXPECT_NEAR(game_->getBin(3)->getScale(), p.plastic, 0.02f);
    EXPECT_FALSE(game_->isTouchEnabled());
  }
  // This is 0.12 s after the last bin was seen at its largest, enough for it to shrink back.
  g_.h.advance(hint + 8.72 - now());
  EXPECT_TRUE(game_->isTouchEnabled()) << "touch opens with the end of the last pulse";

  // The next game: no hint, touch open at once, the invitation in full until a piece is picked.
  const double t1 = now();
  start();
  EXPECT_TRUE(game_->isTouchEnabled());
  g_.h.advance(1.5);
  EXPECT_EQ(playsSince(kSfx + "game_hint.mp3", t1), 0);
  EXPECT_EQ(playsSince(kSfx + "game_intro.mp3", t1), 1);
  EXPECT_TRUE(g_.soundingNow(kSfx + "game_intro.mp3"));
  Node* piece = pieces().front();
  // The clock is not stepped before the checks, so the cut and the selection have to happen within
  // the touch itself.
  g_.h.eng->touchBegan(0, worldOf(piece));
  EXPECT_FALSE(g_.soundingNow(kSfx + "game_intro.mp3")) << "picking a piece up cuts the invitation";
  EXPECT_EQ(game_->getSelectedItem(), piece);
  g_.h.eng->touchEnded(0, worldOf(piece));
}

TEST_F(GarbageCollectorTest, LeavingDuringTheHintStillMarksItHeard) {
  start();
  for (int i = 0; i < 60 * 5 && g_.firstPlay(kSfx + "game_hint.mp3") < 0; ++i) g_.h.frames(1);
  // One second in, the first bin has not pulsed yet (that comes at about 1.7 s), so the hint is
  // left well before its end.
  g_.h.advance(1.0);
  g_.h.eng->popScene();
  g_.h.frames(2);
  EXPECT_TRUE(g_.h.store->getBool("garbagecollector_HintPlayed", false));
  start();
  g_.h.advance(1.0);
  // Counted over the whole recording: the one play is the hint that was broken off, and the second
  // game adds none.
  EXPECT_EQ(g_.playsOf(kSfx + "game_hint.mp3"), 1);
  EXPECT_TRUE(game_->isTouchEnabled());
}

// Near the piece's own bin (150 points) or mostly over its picture; another bin never counts.
TEST_F(GarbageCollectorTest, DropsAreJudgedByThePiecesOwnBinOnly) {
  struct Case {
    const char* what;
    int kind;
    int binKind;  // the bin the offset is measured from
    Vec2 offset;
    bool accepted;
  };
  // The offset -90, -119 is about 149.2 points long, just inside the 150. The piece laid on a
  // wrong bin is some 436 points from its own, as neighbouring bins stand 0.32 of the width apart.
  const std::vector<Case> cases = {
      {"right bin, centre", 1, 1, Vec2(0, 0), true},
      {"just under 150 points, off the bin", 2, 2, Vec2(149, 0), true},
      {"just under 150 points, below and aside", 3, 3, Vec2(-90, -119), true},
      {"150 points below, still mostly on the bin", 1, 1, Vec2(0, -150), true},
      {"on a wrong bin", 2, 3, Vec2(0, 0), false},
      {"on the pavement, off the bin's picture", 3, 3, Vec2(0, -320), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startPlaying();
    Node* piece = pieceOfKind(c.kind);
    // Keeps the piece alive after the game removes it from its layer; without this the parent
    // check below could read a destroyed node.
    Ref<Node> keep(piece);
    // Taken before the drag, since a rejected piece has to come back to exactly this place.
    const Vec2 home = piece->getPosition();
    const double t0 = now();
    drag(piece, binCentre(c.binKind) + c.offset);
    EXPECT_EQ(playsSince(kSfx + "pickup.mp3", t0), 1);
    EXPECT_EQ(playsSince(kSfx + kKindSound[c.kind], t0), 1) << "picking up names the kind";
    EXPECT_EQ(playsSince(kSfx + kDropSound[c.kind], t0), c.accepted ? 1 : 0);
    EXPECT_EQ(playsSince(kSfx + "return.mp3", t0), c.accepted ? 0 : 1);
    // The drag ends with the lift and no further frame, so the piece has not yet begun to travel
    // here.
    EXPECT_FALSE(game_->isTouchEnabled()) << "closed while the piece travels";
    g_.h.advance(0.2);
    EXPECT_TRUE(game_->isTouchEnabled());
    EXPECT_EQ(game_->getSelectedItem(), nullptr);
    // The correction follows the kind's name, heard whole.
    g_.untilQuiet();
    EXPECT_EQ(promptsSince("error_", t0), c.accepted ? 0 : 1);
    if (c.accepted) {
      EXPECT_EQ(piece->getParent(), nullptr) << "swallowed";
      EXPECT_EQ(game_->getItemsRemaining(), 5);
    } else {
      EXPECT_EQ(piece->getParent(), game_->getItemsLayer());
      EXPECT_EQ(piece->getPosition(), home);
      // A held piece is raised to 100, so this shows that the return also puts it back to its
      // normal drawing order.
      EXPECT_EQ(piece->getLocalZOrder(), 0);
      EXPECT_EQ(game_->getItemsRemaining(), 6);
    }
  }
}

TEST_F(GarbageCollectorTest, WholeGamePraisesTheSecondAndFourthAndEndsAfterTheSixth) {
  startPlaying();
  // Indexed from 0, so entries 1 and 3 are the second and fourth pieces. The sixth gets no praise,
  // as the closing line follows it.
  const std::vector<int> praiseAfter = {0, 1, 0, 1, 0, 0};
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE("piece " + std::to_string(n + 1));
    // Taken afresh on each round: the piece before has left the layer by then, so the front is the
    // next one. The pointer is not used after the longer wait below, when the piece may be gone.
    Node* piece = pieces().front();
    const int kind = piece->getTag();
    const double t = now();
    drag(piece, binCentre(kind));
    // Swallowed: moving to the bin's mouth and shrinking.
    g_.h.frames(5);
    EXPECT_LT(piece->getScale(), 1.0f);
    // Y grows upwards, so a larger value means the piece is above the bin's anchor point.
    EXPECT_GT(worldOf(piece).y, binCentre(kind).y);
    g_.h.advance(0.4);
    EXPECT_EQ(game_->getItemsRemaining(), 5 - n);
    // The praise follows the kind's name, heard whole.
    g_.untilQuiet();
    EXPECT_EQ(promptsSince("encouragement_", t), praiseAfter[static_cast<size_t>(n)]);
  }
  EXPECT_FALSE(game_->isTouchEnabled());
  EXPECT_EQ(g_.playsOf(kSfx + "stars.mp3"), 1);
  EXPECT_NE(g_.firstPlay(kSfx + "encouragement_1.mp3"), -1);
  EXPECT_NE(g_.firstPlay(kSfx + "encouragement_2.mp3"), -1) << "the two praises take turns";
  const std::string text = game_->getInstructionsLabel()->getString();
  // Either closing text may come up. Ruling out any third one here lets the next line pick the
  // matching sound with a single comparison.
  ASSERT_TRUE(text == "Spot On! Garbage Gone!" || text == "The pavement looks so clean!") << text;
  const std::string closing = kSfx + (text == "Spot On! Garbage Gone!" ? "game_completed1.mp3" : "game_completed2.mp3");
  bool stars = false;
  // The stars are found by their type among the game's children.
  for (auto& child : game_->getChildren()) {
    if (auto* e = dynamic_cast<engine::ParticleEmitter*>(child.get())) {
      stars = true;
      EXPECT_EQ(e->getPosition(), Vec2(0.5f * 1363, 0.3f * 768));
    }
  }
  EXPECT_TRUE(stars);

  // Two seconds after the last piece the closing line, heard to its end; then learn mode pops.
  const double last = g_.firstPlay(kSfx + "stars.mp3");
  g_.h.advance(last + 2.1 - now());
  EXPECT_NEAR(g_.firstPlay(closing) - last, 2.0, 0.05);
  // Now about 3.3 s after the last piece, or 1.3 s into the closing line. One second later the
  // scene must be gone.
  g_.h.advance(1.2);
  EXPECT_TRUE(g_.soundingNow(closing)) << "the closing line is not cut at half a second";
  EXPECT_EQ(g_.h.eng->sceneStackDepth(), 1);
  g_.h.advance(1.0);
  EXPECT_EQ(g_.h.eng->sceneStackDepth(), 0);
}

TEST_F(GarbageCollectorTest, TouchesWhileAPieceIsHeldSwallowedOrReturnedAreIgnored) {
  startPlaying();
  Node* held = pieceOfKind(1);
  Node* other = pieceOfKind(2);
  const Vec2 otherHome = other->getPosition();
  g_.h.eng->touchBegan(0, worldOf(held));
  // A small move that keeps the piece held, so the second finger arrives in the middle of a drag.
  g_.h.eng->touchMoved(0, worldOf(held) + Vec2(0, 40));
  EXPECT_EQ(held->getLocalZOrder(), 100);
  g_.h.eng->touchBegan(1, worldOf(other));
  g_.h.eng->touchMoved(1, worldOf(other) + Vec2(0, 100));
  g_.h.eng->touchEnded(1, worldOf(other) + Vec2(0, 100));
  EXPECT_EQ(game_->getSelectedItem(), held);
  EXPECT_EQ(other->getPosition(), otherHome);
  // Held inside 10 %..90 % of the screen.
  g_.h.eng->touchMoved(0, Vec2(1360, 765));
  EXPECT_NEAR(worldOf(held).x, 0.9f * 1363, 0.5);
  EXPECT_NEAR(worldOf(held).y, 0.9f * 768, 0.5);
  // Lifting here is a miss, far from the food bin, and starts the return that the first round of
  // the loop below looks at.
  g_.h.eng->touchEnded(0, Vec2(1360, 765));
  const int pickups = g_.playsOf(kSfx + "pickup.mp3");
  EXPECT_EQ(pickups, 1);

  // During the return and during a swallow nothing can be picked up.
  for (bool swallow : {false, true}) {
    SCOPED_TRACE(swallow ? "swallow" : "return");
    // By the second round the piece is home again and can be dragged to its own bin. In the first
    // round the return is already under way.
    if (swallow) drag(held, binCentre(1));
    g_.h.frames(1);
    g_.h.eng->touchBegan(2, worldOf(other));
    g_.h.eng->touchEnded(2, worldOf(other));
    EXPECT_FALSE(game_->isTouchEnabled()) << "still travelling";
    EXPECT_EQ(game_->getSelectedItem(), nullptr) << "let go of at the drop";
    EXPECT_EQ(other->getPosition(), otherHome);
    g_.h.advance(0.2);
    EXPECT_EQ(game_->getSelectedItem(), nullptr);
  }
  EXPECT_EQ(g_.playsOf(kSfx + "pickup.mp3"), 2) << "only the swallowed piece's own pick-up";
  EXPECT_EQ(game_->getItemsRemaining(), 5);
}

TEST_F(GarbageCollectorTest, ThePieceNamesOnlyTheThreeKinds) {
  startPlaying();
  // The values just outside the valid range of 1 to 3, and a negative one.
  for (int tag : {0, 4, -1}) {
    // Remembers where the recording stands, so that only calls made for this tag are looked at.
    const size_t before = g_.audio.calls().size();
    // The picture is a real paper piece, so silence shows that the tag decides and not the
    // picture. The sprite never joins the game's layer.
    Ref<Sprite> stray = Sprite::create("images/garbagecollector/paper.png");
    stray->setTag(tag);
    game_->playHintForItem(stray.get());
    int plays = 0;
    // Other recorded calls, such as stops, are allowed; each play adds one.
    for (size_t i = before; i < g_.audio.calls().size(); ++i) plays += g_.audio.calls()[i].op == "play";
    EXPECT_EQ(plays, 0) << tag;
  }
}

}  // namespace
