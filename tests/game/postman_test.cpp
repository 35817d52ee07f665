#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "game_harness.h"
#include "minigames/postman/postman_mini_game.h"

using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;
using testing_support::centre;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

const std::string kSfx = "sfx/postman/";

// A postman game pushed over an empty scene (as the info page would push it), on the real engine
// with the built assets and recorded sounds. Shuffles are seeded, so each run is the same.
class PostmanTest : public ::testing::Test {
 protected:
  PostmanTest() {
    g.addAssets();
    std::srand(3);
    home = Scene::create();
    g.h.run(home);
  }

  // Starts a game and waits until its three parcels have popped up.
  PostmanMiniGame* start() {
    game = g.startGame<PostmanMiniGame>();
    EXPECT_NE(game, nullptr);
    g.h.advance(0.9);
    return game;
  }

  double now() const { return g.now(); }
  // The current street's parcels and mailboxes: the last three created.
  std::vector<Sprite*> street(const std::vector<Ref<Sprite>>& all) const {
    std::vector<Sprite*> out;
    for (size_t i = all.size() - 3; i < all.size(); ++i) out.push_back(all[i].get());
    return out;
  }
  Sprite* mailboxFor(int number) const {
    for (Sprite* m : street(game->getMailboxes()))
      if (m->getTag() == number) return m;
    return nullptr;
  }
  // A finger from the parcel's centre, moved in a few steps so that the parcel's centre ends on
  // `to`, then lifted.
  void drag(Node* parcel, Vec2 to) {
    const Vec2 from = worldOf(parcel);
    g.h.eng->touchBegan(0, from);
    for (int i = 1; i <= 5; ++i) {
      g.h.frames(1);
      g.h.eng->touchMoved(0, from + (to - from) * (static_cast<float>(i) / 5));
    }
    g.h.eng->touchEnded(0, to);
  }
  int playsSince(const std::string& file, double since) const { return g.playsSince(file, since); }
  int promptPlays() const {
    int n = 0;
    for (auto& c : g.audio.calls())
      if (c.op == "play" && (c.file.find(kSfx + "error_") == 0 || c.file.find(kSfx + "encouragement_") == 0 ||
                             c.file == kSfx + "incorrect.mp3"))
        ++n;
    return n;
  }
  // Delivers the current street's parcels, each to its own mailbox; the game time of the last
  // release. Waits for the last number to be said, not for the next street.
  double deliverStreet() {
    double released = -1;
    for (Sprite* parcel : street(game->getParcels())) {
      Sprite* mailbox = mailboxFor(parcel->getTag());
      EXPECT_NE(mailbox, nullptr) << "no mailbox " << parcel->getTag();
      if (!mailbox) return released;
      drag(parcel, worldOf(mailbox));
      released = now();
      g.h.advance(mailbox == nullptr ? 0 : (game->getParcelsLeft() == 0 ? 0.9 : 1.2));
    }
    return released;
  }

  GameHarness g;
  Ref<Scene> home;
  PostmanMiniGame* game = nullptr;
};

TEST_F(PostmanTest, AGameIsTwoStreetsOfThreeMatchingNumbersThenTheVanDrivesOff) {
  start();
  EXPECT_TRUE(game->isTouchEnabled()) << "the child may start during the introduction";
  EXPECT_EQ(game->getInstructionsLabel()->getString(), "Would you like to help me deliver some letters and packages?");
  EXPECT_EQ(playsSince(kSfx + "game_intro.mp3", 0), 1);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(playsSince(kSfx + "item_entry_" + std::to_string(k) + ".mp3", 0), 1);

  std::vector<int> numbers = game->getHouseNumbers();
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  const std::vector<int> shuffled = game->getHouseNumbers();

  std::vector<int> used;
  double last = 0;
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE("street " + std::to_string(s + 1));
    ASSERT_EQ(game->getMailboxes().size(), 3u * static_cast<size_t>(s + 1));
    ASSERT_EQ(game->getParcels().size(), 3u * static_cast<size_t>(s + 1));
    std::set<int> onMailboxes, onParcels;
    for (Sprite* m : street(game->getMailboxes())) onMailboxes.insert(m->getTag());
    for (Sprite* p : street(game->getParcels())) onParcels.insert(p->getTag());
    // The street's numbers are the next three of the shuffled list, on both sides.
    EXPECT_EQ(onMailboxes, std::set<int>(shuffled.begin() + 3L * s, shuffled.begin() + 3L * s + 3));
    EXPECT_EQ(onParcels, onMailboxes);
    for (int n : onMailboxes) used.push_back(n);
    // Every parcel is in its place on the road, above the bubble's corner and below the boxes.
    for (Sprite* p : street(game->getParcels())) EXPECT_NEAR(worldOf(p).y, 0.13f * 768, 0.5f);

    const double t0 = now();
    Sprite* first = game->getStreet();
    last = deliverStreet();
    EXPECT_EQ(game->getParcelsLeft(), 0);
    for (Sprite* m : street(game->getMailboxes())) EXPECT_EQ(m->getTag(), -1);
    for (Sprite* p : street(game->getParcels())) {
      EXPECT_EQ(p->getParent()->getParent(), game->getStreet()) << "the parcel is inside a mailbox";
      EXPECT_FLOAT_EQ(p->getScale(), 0.5f);
    }
    EXPECT_EQ(playsSince(kSfx + "delivery.mp3", t0), 3);
    for (int n : onMailboxes) EXPECT_EQ(playsSince(kSfx + "number_" + std::to_string(n) + ".mp3", t0), 1);
    if (s == 0) {
      g.h.advance(0.5);
      EXPECT_NE(game->getStreet(), first) << "a new street";
      EXPECT_LT(worldOf(first).x, 0) << "the old one slid out to the left";
      EXPECT_NEAR(worldOf(game->getStreet()).x, 1363 / 2.0f, 0.5f);
      g.h.advance(0.5);
    }
  }
  EXPECT_EQ(std::set<int>(used.begin(), used.end()).size(), 6u);

  // The end: 1 s after the last delivery the street's silhouette fades over the end scene.
  g.h.advance(last + 1.1 - now());
  EXPECT_EQ(playsSince(kSfx + "end_sound.mp3", last), 1);
  EXPECT_EQ(game->getInstructionsLabel()->getString(), "All done for the day! See you next time.");
  EXPECT_EQ(game->getStreet(), nullptr);
  EXPECT_FALSE(game->isTouchEnabled());
  Sprite* truck = nullptr;
  bool snapshot = false;
  for (auto& c : game->getChildren()) {
    if (auto* s = dynamic_cast<Sprite*>(c.get()); s && s->getPictureFile() == "images/postman/mail_truck1.png")
      truck = s;
    if (dynamic_cast<engine::RenderTexture*>(c.get())) snapshot = true;
  }
  ASSERT_NE(truck, nullptr);
  EXPECT_TRUE(snapshot);
  const float truckStart = truck->getPositionX();
  EXPECT_EQ(playsSince(kSfx + "game_completed.mp3", last), 0) << "not before the fade is over";
  g.h.advance(1.15);
  EXPECT_NEAR(g.firstPlay(kSfx + "game_completed.mp3"), last + 2.1, 0.05) << "0.1 s after the 1 s fade";
  EXPECT_GT(truck->getPositionX(), truckStart) << "the van drives off";
  for (int i = 0; i < 60 * 6 && g.h.eng->getRunningScene() != home; ++i) g.h.frames(1);
  EXPECT_EQ(g.h.eng->getRunningScene(), home) << "the game ended";
  EXPECT_EQ(promptPlays(), 0) << "right deliveries hear no prompt";
}

// How a release is judged: within 100 points of the mailbox with the parcel's number, or
// farther off with most of the parcel over that mailbox's picture (its post too).
TEST_F(PostmanTest, AReleaseIsADeliveryNearOrOnTheRightMailboxItsPostIncluded) {
  struct Case {
    const char* what;
    Vec2 offset;  // from the mailbox's anchor point
    bool otherMailbox;
    bool delivered;
  };
  // Three parcels to a street: three deliveries.
  const std::vector<Case> cases = {
      {"exactly on another mailbox", {0, 0}, true, false},
      {"beside it, off its picture", {-170, 0}, false, false},
      {"on its post, 101 points below the box", {0, -101}, false, true},
      {"just inside 100 points", {0, -99.9f}, false, true},
      {"diagonally just inside", {-59.9f, -79.9f}, false, true},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sprite* parcel = nullptr;
    for (Sprite* p : street(game->getParcels()))
      if (mailboxFor(p->getTag())) parcel = p;
    ASSERT_NE(parcel, nullptr);
    Sprite* target = mailboxFor(parcel->getTag());
    if (c.otherMailbox) {
      Sprite* right = target;
      for (Sprite* m : street(game->getMailboxes()))
        if (m != right && m->getTag() != -1) target = m;
    }
    const Vec2 picked = worldOf(parcel);
    const double t0 = now();
    drag(parcel, worldOf(target) + c.offset);
    EXPECT_FALSE(game->isTouchEnabled()) << "closed while it slides in or hops back";
    g.h.advance(1.2);
    EXPECT_TRUE(game->isTouchEnabled());
    EXPECT_EQ(game->getSelectedItem(), nullptr);
    EXPECT_EQ(playsSince(kSfx + "delivery.mp3", t0), c.delivered ? 1 : 0);
    EXPECT_EQ(playsSince(kSfx + "return.mp3", t0), c.delivered ? 0 : 1);
    if (c.delivered) {
      EXPECT_EQ(parcel->getParent()->getTag(), -1);
    } else {
      EXPECT_NEAR(worldOf(parcel).distance(picked), 0, 0.01f) << "back where it was picked";
      EXPECT_EQ(parcel->getLocalZOrder(), 0);
    }
  }
  // Only the release at another mailbox hears the correction (look at the number).
  EXPECT_EQ(playsSince(kSfx + "error_1.mp3", 0), 1);
  EXPECT_EQ(promptPlays(), 1);
}

// A full mailbox of another number is still the wrong number: the correction says to look at it.
TEST_F(PostmanTest, AParcelLetGoAtAFullMailboxOfAnotherNumberIsCorrected) {
  start();
  Sprite* first = street(game->getParcels())[0];
  Sprite* full = mailboxFor(first->getTag());
  drag(first, worldOf(full));
  g.h.advance(1.2);
  ASSERT_EQ(full->getTag(), -1);
  Sprite* other = street(game->getParcels())[1];
  const double t0 = now();
  drag(other, worldOf(full));
  g.h.advance(1.2);
  EXPECT_EQ(playsSince(kSfx + "return.mp3", t0), 1);
  EXPECT_EQ(playsSince(kSfx + "error_1.mp3", t0), 1);
  EXPECT_NE(other->getParent(), full);
}

// A delivered parcel is done: a finger on it in its mailbox takes nothing, and it stays in.
TEST_F(PostmanTest, ADeliveredParcelIsOutOfPlay) {
  start();
  Sprite* parcel = street(game->getParcels())[0];
  Sprite* mailbox = mailboxFor(parcel->getTag());
  drag(parcel, worldOf(mailbox));
  g.h.advance(1.2);
  ASSERT_EQ(parcel->getParent(), mailbox);
  const Vec2 inside = worldOf(parcel);
  const double t0 = now();
  g.h.eng->touchBegan(0, centre(parcel));
  g.h.frames(1);
  EXPECT_EQ(game->getSelectedItem(), nullptr);
  g.h.eng->touchMoved(0, centre(parcel) + Vec2(-200, -200));
  g.h.eng->touchEnded(0, centre(parcel) + Vec2(-200, -200));
  g.h.advance(0.3);
  EXPECT_EQ(playsSince(kSfx + "pickup.mp3", t0), 0);
  EXPECT_EQ(playsSince(kSfx + "return.mp3", t0), 0);
  EXPECT_EQ(parcel->getParent(), mailbox);
  EXPECT_NEAR(worldOf(parcel).distance(inside), 0, 0.01f);
  EXPECT_EQ(game->getParcelsLeft(), 2);
}

TEST_F(PostmanTest, TouchesDuringASlideOrAHopDoNothingAndAPickCutsTheIntroduction) {
  start();
  const double intro = g.firstPlay(kSfx + "game_intro.mp3");
  ASSERT_GE(intro, 0);
  ASSERT_TRUE(g.soundingNow(kSfx + "game_intro.mp3"));
  std::vector<Sprite*> ps = street(game->getParcels());

  // A pick during the introduction cuts it off.
  drag(ps[0], Vec2(680, 280));  // nowhere near a mailbox: it hops back
  EXPECT_FALSE(g.soundingNow(kSfx + "game_intro.mp3"));
  EXPECT_EQ(g.playsOf(kSfx + "pickup.mp3"), 1);
  // While it hops back, another parcel cannot be picked.
  const Vec2 other = worldOf(ps[1]);
  g.h.eng->touchBegan(0, other);
  g.h.eng->touchMoved(0, other + Vec2(0, 150));
  g.h.eng->touchEnded(0, other + Vec2(0, 150));
  EXPECT_NEAR(worldOf(ps[1]).distance(other), 0, 0.01f);
  EXPECT_EQ(g.playsOf(kSfx + "pickup.mp3"), 1);
  g.h.advance(0.2);

  // While one slides into its mailbox, the same.
  drag(ps[1], worldOf(mailboxFor(ps[1]->getTag())));
  g.h.advance(0.3);
  const Vec2 third = worldOf(ps[2]);
  g.h.eng->touchBegan(0, third);
  g.h.eng->touchMoved(0, third + Vec2(0, 150));
  g.h.eng->touchEnded(0, third + Vec2(0, 150));
  EXPECT_NEAR(worldOf(ps[2]).distance(third), 0, 0.01f);
  EXPECT_EQ(g.playsOf(kSfx + "pickup.mp3"), 2);
  g.h.advance(1.0);
  EXPECT_TRUE(game->isTouchEnabled());
}

// A parcel grabbed while it pops up stops under the finger; let go anywhere but its mailbox, it
// goes to its place on the road, not back to where it was caught below the road.
TEST_F(PostmanTest, AParcelGrabbedWhileItPopsUpGoesBackToTheRoad) {
  game = g.startGame<PostmanMiniGame>();
  ASSERT_TRUE(game);
  g.h.advance(0.35);
  Sprite* parcel = street(game->getParcels())[0];
  ASSERT_LT(worldOf(parcel).y, 0.13f * 768 - 1) << "still on its way up";
  ASSERT_GT(parcel->getWorldBoundingBox().maxY(), 0) << "a part of it is in sight";
  const Vec2 grabbed(worldOf(parcel).x, std::max(1.0f, parcel->getWorldBoundingBox().maxY() - 3));
  g.h.eng->touchBegan(0, grabbed);
  ASSERT_EQ(game->getSelectedItem(), parcel);
  g.h.eng->touchMoved(0, Vec2(831, 251));
  g.h.eng->touchEnded(0, Vec2(831, 251));
  g.h.advance(0.5);
  EXPECT_NEAR(worldOf(parcel).y, 0.13f * 768, 0.5f) << "on the road";
  EXPECT_TRUE(game->isTouchEnabled());
  // And it can be delivered from there.
  drag(parcel, worldOf(mailboxFor(parcel->getTag())));
  g.h.advance(1.2);
  EXPECT_EQ(game->getParcelsLeft(), 2);
}

}  // namespace
