/*
 * Plays the police officer game by touch on the real engine and checks its pages, sounds, timing
 * and closing scene. A test calls start(), waits with untilTouch() for a page to listen, then
 * lifts an item with choose() or raw touch calls and reads the game's state. Most checks take
 * now() just before an action and count recorded sounds from that moment, which keeps earlier
 * games and pages out of the count. The nodes handed out by page(), options(), right() and wrong()
 * belong to the game in game_, so fetch them again after each start() and page change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/store.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scene.h"
#include "game_harness.h"
#include "minigames/policeofficer/police_officer_mini_game.h"

using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

const std::string kSfx = "sfx/policeofficer/";
// Indexed by page number: entry p must match the p-th page the game builds, because the tests
// compare it with that page's own name.
const char* const kPageNames[] = {"Hair", "Eyes", "Nose", "Mouth", "Ear"};

// The police officer on the real engine with the built assets, its sounds recorded with their
// real lengths. Each test starts on a fresh store.
class PoliceOfficerTest : public ::testing::Test {
 public:
  PoliceOfficerTest() { g_.addAssets(); }

  // Starts a new game over a plain scene that stands for the info page (replacing the game
  // before, if one is running) and lets its scene enter.
  PoliceOfficerMiniGame* start() {
    game_ = g_.startGameOverHome<PoliceOfficerMiniGame>();
    EXPECT_TRUE(game_);
    g_.h.frames(1);
    return game_;
  }
  // Runs until the current page listens (bounded).
  void untilTouch() {
    // At most 900 frames, so a page that never opens ends in a failure instead of a hang. The
    // ASSERT below leaves only this helper; the calling test carries on after it.
    for (int i = 0; i < 60 * 15 && !game_->isTouchEnabled(); ++i) g_.h.frames(1);
    ASSERT_TRUE(game_->isTouchEnabled());
  }

  double now() const { return g_.now(); }
  // Needs a current page of 0 or more: the cast would turn a negative number into a huge index.
  Sprite* page() const { return game_->getPages()[static_cast<size_t>(game_->getCurrentPage())]; }
  // The three options of the current page in their laid-out order (the label is child 0).
  std::vector<Node*> options() const {
    std::vector<Node*> out;
    // Options are told from the label by the picture file in their name, and keep the order of the
    // page's children.
    for (auto& c : page()->getChildren())
      if (c->getName().find(".png") != std::string::npos) out.push_back(c.get());
    return out;
  }
  Node* right() const {
    // Tag 1 marks the criminal's option. With none on the page this gives null, which choose()
    // does not check for.
    for (Node* o : options())
      if (o->getTag() == 1) return o;
    return nullptr;
  }
  Node* wrong() const {
    // The first option in layout order that is not the criminal's: option 0, or option 1 when
    // option 0 is the right one.
    for (Node* o : options())
      if (o->getTag() != 1) return o;
    return nullptr;
  }
  Node* label() const { return page()->getChildren().front().get(); }
  // A finger down on the node's centre and up again, `moves` frames of dragging in between.
  void choose(Node* n, Vec2 liftAt = Vec2(-1, -1), int id = 0) {
    // Measured before the touch, since the node moves once it is held.
    const Vec2 from = worldOf(n);
    // A negative x means "lift where it was picked up", so a point beyond the screen's left edge
    // cannot be asked for.
    const Vec2 to = liftAt.x < 0 ? from : liftAt;
    g_.h.eng->touchBegan(id, from);
    g_.h.frames(1);
    g_.h.eng->touchMoved(id, to);
    // No frame runs between the move and the lift, so the caller sees what the release did at
    // once, before any delayed step.
    g_.h.eng->touchEnded(id, to);
  }
  // Unlike a bare file name, `file` has to carry the kSfx folder: a feature's getSound() already
  // includes it, and both kinds are passed here.
  int playsSince(const std::string& file, double since) const { return g_.playsSince(file, since); }
  double firstPlaySince(const std::string& file, double since) const { return g_.firstPlaySince(file, since); }

  GameHarness g_;
  PoliceOfficerMiniGame* game_ = nullptr;
};

TEST_F(PoliceOfficerTest, PagesHoldTheirOptionsWhereTheTableSaysAndOneIsTheCriminals) {
  // What one page must hold. `pictures` is a set because the order on the page varies, while `at`
  // gives the place of the i-th option as fractions of the page size, whichever picture lies
  // there. The sounds are written without folder and ending.
  struct PageRows {
    std::set<std::string> pictures;
    std::map<std::string, std::string> descriptionOf, soundOf;
    std::function<Vec2(int)> at;
    float scale;
    std::string label;
  };
  // Options 0, 1 and 2 lie at 0.22, 0.48 and 0.74 of the page's height, all at 0.68 of its width.
  const auto stacked = [](int i) { return Vec2(0.68f, (22 + 26 * i) / 100.0f); };
  const std::vector<PageRows> rows = {
      {{"black_hair.png", "blonde_hair.png", "brown_hair.png"},
       {{"black_hair.png", "black hair"}, {"blonde_hair.png", "golden hair"}, {"brown_hair.png", "brown hair"}},
       {{"black_hair.png", "black_hair"}, {"blonde_hair.png", "golden_hair"}, {"brown_hair.png", "brown_hair"}},
       stacked,
       0.9f,
       "hair_label.png"},
      {{"blue_eyes.png", "green_eyes.png", "brown_eyes.png"},
       {{"blue_eyes.png", "blue eyes"}, {"green_eyes.png", "green eyes"}, {"brown_eyes.png", "brown eyes"}},
       {{"blue_eyes.png", "blue_eyes"}, {"green_eyes.png", "green_eyes"}, {"brown_eyes.png", "brown_eyes"}},
       stacked,
       1.0f,
       "eyes_label.png"},
      {{"round_nose.png", "long_nose.png", "broad_nose.png"},
       {{"round_nose.png", "a round nose"}, {"long_nose.png", "a long nose"}, {"broad_nose.png", "a wide nose"}},
       {{"round_nose.png", "round_nose"}, {"long_nose.png", "long_nose"}, {"broad_nose.png", "wide_nose"}},
       [](int i) { return Vec2((80 - 30 * i) / 100.0f, 0.5f); },
       1.0f,
       "nose_label.png"},
      {{"smiling_mouth.png", "tongue_out_mouth.png", "tooth_out_mouth.png"},
       {{"smiling_mouth.png", "a smiling mouth"},
        {"tongue_out_mouth.png", "his tongue sticking out"},
        {"tooth_out_mouth.png", "a tooth sticking out"}},
       {{"smiling_mouth.png", "smiling"}, {"tongue_out_mouth.png", "tongue_out"}, {"tooth_out_mouth.png", "tooth_out"}},
       stacked,
       1.0f,
       "mouth_label.png"},
      {{"long_ears.png", "round_ears.png", "hairy_ears.png"},
       {{"long_ears.png", "long ears"}, {"round_ears.png", "round ears"}, {"hairy_ears.png", "hairy ears"}},
       {{"long_ears.png", "long_ears"}, {"round_ears.png", "round_ears"}, {"hairy_ears.png", "hairy_ears"}},
       [](int i) { return Vec2(0.6f, (68 - 24 * i) / 100.0f); },
       1.0f,
       "ears_label.png"},
  };
  // Over many games every option of every page is the criminal's now and then, and the layout
  // order changes too.
  std::vector<std::map<std::string, int>> chosen(5);
  std::set<std::string> layouts;
  // A fixed seed, so draws from std::rand repeat from run to run.
  std::srand(5);
  // With even draws, one given option would stay unchosen through 30 games with a chance of
  // (2/3)^30, about 5 in a million, so the check for all three choices below is not left to luck.
  for (int game = 0; game < 30; ++game) {
    SCOPED_TRACE("game " + std::to_string(game + 1));
    start();
    ASSERT_EQ(game_->getPages().size(), 5u);
    ASSERT_EQ(game_->getCriminalFeatures().size(), 5u);
    for (size_t p = 0; p < 5; ++p) {
      const Sprite* pg = game_->getPages()[p];
      const PageRows& r = rows[p];
      EXPECT_EQ(pg->getName(), kPageNames[p]);
      EXPECT_FALSE(pg->isVisible());
      ASSERT_EQ(pg->getChildren().size(), 4u);
      auto* lbl = dynamic_cast<Sprite*>(pg->getChildren()[0].get());
      EXPECT_EQ(lbl->getPictureFile(), "images/policeofficer/" + r.label);
      EXPECT_EQ(lbl->getNormalizedPosition(), Vec2(0.18f, 0.78f));
      std::set<std::string> seen;
      int tagged = 0;
      std::string layout;
      for (int i = 0; i < 3; ++i) {
        // Child 0 is the label, so option i is child i + 1.
        auto* o = dynamic_cast<Sprite*>(pg->getChildren()[static_cast<size_t>(i) + 1].get());
        seen.insert(o->getName());
        layout += o->getName();
        EXPECT_EQ(o->getPictureFile(), "images/policeofficer/" + o->getName());
        // Positions are in the page's own space, so the fractions are multiplied by its content
        // size and not by the screen's.
        const Vec2 want(r.at(i).x * pg->getContentSize().width, r.at(i).y * pg->getContentSize().height);
        EXPECT_NEAR(o->getPosition().distance(want), 0, 1e-3) << o->getName();
        EXPECT_FLOAT_EQ(o->getScale(), r.scale);
        if (o->getTag() == 1) {
          ++tagged;
          const Feature* f = game_->getCriminalFeatures()[p].get();
          EXPECT_EQ(f->getPicture(), o->getName());
          EXPECT_EQ(f->getDescription(), r.descriptionOf.at(o->getName()));
          EXPECT_EQ(f->getSound(), kSfx + r.soundOf.at(o->getName()) + ".mp3");
          ++chosen[p][o->getName()];
        }
      }
      // Also catches a picture used twice: the set would then hold two names instead of three.
      EXPECT_EQ(seen, r.pictures);
      EXPECT_EQ(tagged, 1);
      // The three names joined in order. Pages share no pictures, so 5 pages with 6 orders each
      // allow 30 different strings; an order that never changed would give just 5, well short of
      // the bound below.
      layouts.insert(layout);
    }
    for (const Sprite* part : game_->getFaceParts()) EXPECT_FALSE(part->isVisible());
  }
  for (size_t p = 0; p < 5; ++p) EXPECT_EQ(chosen[p].size(), 3u) << kPageNames[p];
  EXPECT_GT(layouts.size(), 10u);
}

TEST_F(PoliceOfficerTest, AWholeGameFromIntroductionToTheCellWithAndWithoutTheHint) {
  // The hint waits for the whole invitation, and the first page for the whole hint.
  const double introLength = g_.lengthOf(kSfx + "game_intro.mp3");
  // Both lengths are read from the sound files, so the expected times follow a new recording.
  const double hintLength = g_.lengthOf(kSfx + "game_hint.mp3");
  struct Case {
    bool hintHeard;
    double firstPageAfterIntro;
  };
  // If the introduction lasted 4 s and the hint 3 s, the first page would open 7.1 s after the
  // introduction starts on a first play, and 4.1 s after it once the hint has been heard.
  for (const Case& c : {Case{false, introLength + 0.1 + hintLength}, Case{true, introLength + 0.1}}) {
    SCOPED_TRACE(c.hintHeard ? "hint heard before" : "first play");
    // Set before start(), and in both cases, because the first game leaves the flag true.
    g_.h.store->setBool("policeofficer_HintPlayed", c.hintHeard);
    const double t0 = now();
    start();
    // Touches during the introduction do nothing.
    g_.h.advance(0.3);
    EXPECT_EQ(game_->getInstructionsLabel()->getString(),
              "Would you like to help me draw a poster of the wanted criminal?");
    EXPECT_FALSE(game_->isTouchEnabled());
    // Aims at a real option of the first page; the pickup count further down shows that nothing
    // was lifted.
    g_.h.tap(worldOf(game_->getPages()[0]->getChildren()[1].get()));
    untilTouch();
    const double opened = now();
    const double intro = firstPlaySince(kSfx + "game_intro.mp3", t0);
    EXPECT_NEAR(intro - t0, 0.5, 0.05);
    EXPECT_NEAR(opened - intro, c.firstPageAfterIntro, 0.05);
    EXPECT_EQ(playsSince(kSfx + "game_hint.mp3", t0), c.hintHeard ? 0 : 1);
    if (!c.hintHeard) {
      EXPECT_NEAR(firstPlaySince(kSfx + "game_hint.mp3", t0) - intro, introLength + 0.1, 0.05);
    }
    EXPECT_EQ(playsSince(kSfx + "pickup.mp3", t0), 0);
    EXPECT_TRUE(g_.h.store->getBool("policeofficer_HintPlayed", false));
    const auto& criminal = game_->getCriminalFeatures();
    EXPECT_EQ(game_->getCurrentPage(), 0);
    EXPECT_TRUE(game_->getPages()[0]->isVisible());
    EXPECT_EQ(game_->getInstructionsLabel()->getString(), "The criminal had " + criminal[0]->getDescription());
    // The first page says its sentence the moment it opens. Later pages play the page-turn cue at
    // 0.1 s and the sentence at 0.6 s.
    EXPECT_EQ(playsSince(criminal[0]->getSound(), opened), 1);

    for (int p = 0; p < 5; ++p) {
      SCOPED_TRACE(kPageNames[p]);
      ASSERT_EQ(game_->getCurrentPage(), p);
      const double t = now();
      Node* r = right();
      const Vec2 home = r->getPosition();
      // Let go far from where it was picked up: letting go anywhere chooses it.
      choose(r, Vec2(700, 150));
      // Checked in the same frame as the lift: the option is put back at once, with no spring
      // home.
      EXPECT_EQ(r->getPosition(), home);
      EXPECT_EQ(playsSince(kSfx + "pickup.mp3", t), 1);
      EXPECT_EQ(playsSince(kSfx + "feature_place.mp3", t), 1);
      EXPECT_EQ(game_->getPlacedCount(), p + 1);
      const Sprite* part = game_->getFaceParts()[static_cast<size_t>(p)];
      EXPECT_TRUE(part->isVisible());
      EXPECT_EQ(part->getPictureFile(), "images/policeofficer/" + criminal[static_cast<size_t>(p)]->getPicture());
      EXPECT_FALSE(game_->isTouchEnabled());
      // No page follows the fifth, so waiting for touch would use up all its frames and fail.
      if (p == 4) break;
      EXPECT_FALSE(game_->getPages()[static_cast<size_t>(p)]->isVisible());
      untilTouch();
      const double next = now();
      // Praise follows the second and fourth parts and holds the next page back by 0.8 s, from 0.5
      // s to 1.3 s.
      const bool praised = p == 1 || p == 3;
      EXPECT_NEAR(next - t, praised ? 1.3 : 0.5, 0.05);
      EXPECT_EQ(playsSince(kSfx + "encouragement_1.mp3", t), praised ? 1 : 0);
      EXPECT_EQ(game_->getInstructionsLabel()->getString(),
                "The criminal had " + criminal[static_cast<size_t>(p + 1)]->getDescription());
      // Runs past the sentence's start at 0.6 s, so both times below can be read.
      g_.h.advance(0.7);
      EXPECT_NEAR(firstPlaySince(kSfx + "next_feature.mp3", next) - next, 0.1, 0.03);
      EXPECT_NEAR(firstPlaySince(criminal[static_cast<size_t>(p + 1)]->getSound(), next) - next, 0.6, 0.03);
    }
    // After the fifth part the Ear page stays on show, without touches, until the end.
    const double fifth = now();
    g_.h.advance(0.4);
    EXPECT_TRUE(game_->getPages()[4]->isVisible());
    EXPECT_FALSE(game_->isTouchEnabled());
    EXPECT_EQ(playsSince(kSfx + "encouragement_1.mp3", fifth), 0);
    // Brings the time since the fifth part to 0.55 s, just past the change to the closing scene at
    // 0.5 s; the checks at 0.4 s saw the Ear page still up.
    g_.h.advance(0.15);
    EXPECT_NEAR(firstPlaySince(kSfx + "captured.mp3", fifth) - fifth, 0.5, 0.03);
    EXPECT_EQ(game_->getPaperPad(), nullptr);
    EXPECT_EQ(game_->getPoster(), nullptr);
    EXPECT_EQ(game_->getInstructionsLabel()->getString(), "You dit it chief! You helped us catch him.");
    Node* body = game_->getFace()->getParent();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(dynamic_cast<Sprite*>(body)->getPictureFile(), "images/policeofficer/criminal_body.png");
    EXPECT_EQ(game_->getFace()->getNormalizedPosition(), Vec2(0.5f, 0.67f));
    EXPECT_EQ(game_->getFace()->getLocalZOrder(), 1);
    for (const Sprite* part : game_->getFaceParts()) EXPECT_TRUE(part->isVisible());
    Node* endBackground = body->getParent();
    std::vector<std::string> drawn;
    bool stars = false;
    for (auto& child : endBackground->getChildren()) {
      // Collects the sprites in child order, so the comparison below demands the bars after the
      // body and no other sprite beside them.
      if (auto* s = dynamic_cast<Sprite*>(child.get())) drawn.push_back(s->getPictureFile());
      stars |= dynamic_cast<engine::ParticleEmitter*>(child.get()) != nullptr;
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"images/policeofficer/criminal_body.png",
                                               "images/policeofficer/middle_bars.png"}));
    EXPECT_TRUE(stars);
    // The closing line 2 s later, heard to its end, then learn mode pops the game.
    g_.h.advance(2.05);
    const double closing = firstPlaySince(kSfx + "game_completed.mp3", fifth);
    EXPECT_NEAR(closing - fifth, 2.5, 0.03);
    // Now about 2.6 s into the closing line, which must still sound with the game on the stack.
    // The next 0.5 s has to cover both its end and the pop.
    g_.h.advance(2.5);
    EXPECT_TRUE(g_.soundingNow(kSfx + "game_completed.mp3"));
    EXPECT_EQ(g_.h.eng->sceneStackDepth(), 2);
    g_.h.advance(0.5);
    EXPECT_EQ(g_.h.eng->sceneStackDepth(), 1) << "learn mode pops the game when the line is over";
  }
}

// Every way a page is answered wrongly: the page stays, the correction says its piece, and a
// new wrong release starts the correction again from its 0.1 s delay.
TEST_F(PoliceOfficerTest, WrongReleasesCorrectAndRestartTheCorrection) {
  // `act` does the touching and gets the fixture passed in, so the lambdas need no capture. The
  // counts cover everything from the page's opening to 1.5 s after `act` returns.
  struct Case {
    const char* what;
    std::function<void(PoliceOfficerTest&)> act;
    int pickups, buzzes, corrections;
    bool placed;
  };
  const std::vector<Case> cases = {
      {"another option", [](PoliceOfficerTest& t) { t.choose(t.wrong()); }, 1, 1, 1, false},
      {"the page label", [](PoliceOfficerTest& t) { t.choose(t.label()); }, 1, 1, 1, false},
      {"a tap on the right option places it", [](PoliceOfficerTest& t) { t.choose(t.right()); }, 1, 0, 0, true},
      {"two wrong releases 0.3 s apart: the first correction never comes",
       [](PoliceOfficerTest& t) {
         t.choose(t.wrong());
         // Longer than the buzz's 0.1 s delay but shorter than the 0.6 s to the spoken correction,
         // hence two buzzes and one correction.
         t.g_.h.advance(0.3);
         t.choose(t.label());
       },
       2, 2, 1, false},
      {"a second finger while one is held picks nothing",
       [](PoliceOfficerTest& t) {
         Node* held = t.wrong();
         t.g_.h.eng->touchBegan(0, worldOf(held));
         // Were this finger to pick the right option, there would be a second pickup and a placed
         // part.
         t.g_.h.eng->touchBegan(1, worldOf(t.right()));
         t.g_.h.eng->touchEnded(1, worldOf(t.right()));
         EXPECT_EQ(t.game_->getSelectedItem(), held);
         t.g_.h.eng->touchEnded(0, worldOf(held));
       },
       1, 1, 1, false},
      {"a touch on the empty page is not claimed",
       [](PoliceOfficerTest& t) {
         t.g_.h.tap(t.page()->convertToWorldSpace(Vec2(30, 30)));
         EXPECT_EQ(t.game_->getSelectedItem(), nullptr);
       },
       0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_.h.store->setBool("policeofficer_HintPlayed", true);
    start();
    untilTouch();
    const double t0 = now();
    c.act(*this);
    // The last release, from which the correction is timed. In the case with two releases, a
    // surviving first correction would come only about 0.3 s after this and miss the expected 0.6
    // s.
    const double last = now();
    g_.h.advance(1.5);
    EXPECT_EQ(playsSince(kSfx + "pickup.mp3", t0), c.pickups);
    EXPECT_EQ(playsSince(kSfx + "wrong_selection.mp3", t0), c.buzzes);
    EXPECT_EQ(playsSince(kSfx + "error_1.mp3", t0), c.corrections);
    if (c.buzzes) {
      EXPECT_NEAR(firstPlaySince(kSfx + "error_1.mp3", t0) - last, 0.6, 0.03);
    }
    EXPECT_EQ(game_->getPlacedCount(), c.placed ? 1 : 0);
    EXPECT_EQ(game_->getSelectedItem(), nullptr);
    // A placed part moves the game on to the next page within the 1.5 s, so these checks hold for
    // the other cases only.
    if (!c.placed) {
      EXPECT_EQ(game_->getCurrentPage(), 0);
      EXPECT_TRUE(page()->isVisible());
      EXPECT_TRUE(game_->isTouchEnabled());
    }
  }
}

// A pick in the first moments of a page does not lose its sentence: the correction ("listen
// again") is followed by the sentence, heard whole.
TEST_F(PoliceOfficerTest, AWrongReleaseDuringTheNextPageCueIsCorrectedThenTheSentenceIsSaid) {
  g_.h.store->setBool("policeofficer_HintPlayed", true);
  start();
  untilTouch();
  choose(right());
  untilTouch();
  ASSERT_EQ(game_->getCurrentPage(), 1);
  const double opened = now();
  // Between the cue's start at 0.1 s and the sentence's at 0.6 s, so the wrong release lands
  // before the sentence has begun.
  g_.h.advance(0.2);  // the page-turn cue is running
  EXPECT_EQ(playsSince(kSfx + "next_feature.mp3", opened), 1);
  choose(wrong());
  g_.h.advance(1.5);
  EXPECT_EQ(playsSince(game_->getCriminalFeatures()[1]->getSound(), opened), 0) << "not before the correction";
  EXPECT_EQ(playsSince(kSfx + "error_1.mp3", opened), 1);
  g_.untilQuiet();
  const std::string sentence = game_->getCriminalFeatures()[1]->getSound();
  EXPECT_EQ(playsSince(sentence, opened), 1);
  // The gap of 2 s shows that the sentence waits for the correction instead of talking over it.
  EXPECT_GE(firstPlaySince(sentence, opened), firstPlaySince(kSfx + "error_1.mp3", opened) + 2.0);
  EXPECT_TRUE(Narrator::getInstance()->wasHeard(sentence));
  EXPECT_EQ(game_->getInstructionsLabel()->getString(),
            "The criminal had " + game_->getCriminalFeatures()[1]->getDescription());
  // Play goes on: the right eyes are taken.
  choose(right());
  // Two parts: the hair placed on the first page and the eyes just now.
  EXPECT_EQ(game_->getPlacedCount(), 2);
}

TEST_F(PoliceOfficerTest, DragsFollowTheFingerInsideTheMiddleOfTheScreen) {
  g_.h.store->setBool("policeofficer_HintPlayed", true);
  start();
  untilTouch();
  Node* item = wrong();
  const Vec2 from = worldOf(item);
  // Sends the touches one by one instead of using choose(), to look at the item while it is still
  // held.
  g_.h.eng->touchBegan(0, from);
  EXPECT_GT(item->getLocalZOrder(), 0) << "raised above the page's other options";
  g_.h.eng->touchMoved(0, from + Vec2(120, -40));
  EXPECT_NEAR(worldOf(item).distance(from + Vec2(120, -40)), 0, 0.5);
  g_.h.eng->touchMoved(0, Vec2(1360, 765));
  // The finger is almost in the corner, but the item stops at 90 % of the screen each way: 1226.7
  // across and 691.2 up.
  EXPECT_NEAR(worldOf(item).x, 0.9f * 1363, 0.5);
  EXPECT_NEAR(worldOf(item).y, 0.9f * 768, 0.5);
  g_.h.eng->touchEnded(0, Vec2(1360, 765));
  EXPECT_EQ(worldOf(item), from);
  EXPECT_EQ(item->getLocalZOrder(), 0);
}

}  // namespace
