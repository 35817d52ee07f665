#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/store.h"
#include "engine/scene/label.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scene.h"
#include "game_harness.h"
#include "minigames/teacher/answer_sheet.h"
#include "minigames/teacher/teacher_mini_game.h"

using engine::Label;
using engine::MenuItemToggle;
using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Vec2;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

const std::string kSfx = "sfx/teacher/";

// The teacher game and its worksheets on the real engine with the built assets; marks are made
// by real taps on the toggles, so the menus' placement is part of what is tested.
class TeacherTest : public ::testing::Test {
 public:
  TeacherTest() { g_.addAssets(); }

  TeacherMiniGame* start() {
    game_ = g_.startGame<TeacherMiniGame>();
    EXPECT_TRUE(game_);
    return game_;
  }
  void tap(MenuItemToggle* toggle) { g_.h.tap(toggle->getParent()->convertToWorldSpace(toggle->getPosition())); }
  // Marks a row: tick (true) or cross (false); a row that already has that mark keeps it.
  void mark(QuestionAnswer* row, bool tick) {
    MenuItemToggle* t = tick ? row->getTickToggle() : row->getCrossToggle();
    if (t->getSelectedIndex() == 0) tap(t);
  }
  void markAll(AnswerSheet* sheet, bool right) {
    for (QuestionAnswer* r : sheet->getRows()) mark(r, r->isAnswerCorrect() == right);
  }
  int wrongRows(const AnswerSheet* sheet) const {
    int n = 0;
    for (const QuestionAnswer* r : sheet->getRows()) n += r->isAnswerCorrect() ? 0 : 1;
    return n;
  }
  double now() const { return g_.now(); }

  GameHarness g_;
  TeacherMiniGame* game_ = nullptr;
};

TEST_F(TeacherTest, SheetsHaveOneOrTwoWrongRowsWhoseLettersStartNoWordOnTheSheet) {
  Ref<Scene> scene = Scene::create();
  g_.h.run(scene);
  const std::vector<std::string> words = {"butterfly", "cake", "kite", "tree"};
  int counts[3] = {0, 0, 0};
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::srand(seed);
    Ref<AnswerSheet> sheet = AnswerSheet::initWithObjects(words);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->getRows().size(), 4u);
    int wrong = 0;
    for (size_t i = 0; i < 4; ++i) {
      QuestionAnswer* r = sheet->getRows()[i];
      EXPECT_EQ(r->getWord(), words[i]);
      if (r->isAnswerCorrect()) continue;
      ++wrong;
      EXPECT_EQ(std::string("BCKT").find(r->getLetter()), std::string::npos) << r->getLetter();
    }
    ASSERT_TRUE(wrong == 1 || wrong == 2) << wrong;
    ++counts[wrong];
  }
  EXPECT_GT(counts[1], 70);
  EXPECT_GT(counts[2], 70);
}

TEST_F(TeacherTest, MarksMoveBetweenTickAndCrossAndAreJudgedAgainstTheLetter) {
  start();
  g_.h.advance(1.0);
  AnswerSheet* sheet = game_->getCurrentSheet();
  ASSERT_TRUE(sheet);
  QuestionAnswer* right = nullptr;
  QuestionAnswer* wrong = nullptr;
  for (QuestionAnswer* r : sheet->getRows()) (r->isAnswerCorrect() ? right : wrong) = r;
  ASSERT_TRUE(right && wrong);
  EXPECT_FALSE(right->isValid());
  EXPECT_FALSE(wrong->isValid());

  struct Case {
    bool rightRow;
    bool tapTick;
    unsigned tick, cross;
    bool valid;
  };
  // Each tap follows the one before on the same row.
  const Case cases[] = {
      {true, false, 0, 1, false},  // crossing a right row
      {true, true, 1, 0, true},    // the other button moves the mark
      {true, true, 0, 1, false},   // a ticked tick moves the mark to the cross
      {false, true, 1, 0, false},  // ticking a wrong row
      {false, false, 0, 1, true},
  };
  for (const Case& c : cases) {
    QuestionAnswer* r = c.rightRow ? right : wrong;
    tap(c.tapTick ? r->getTickToggle() : r->getCrossToggle());
    EXPECT_TRUE(r->isMarked());
    EXPECT_EQ(r->getTickToggle()->getSelectedIndex(), c.tick);
    EXPECT_EQ(r->getCrossToggle()->getSelectedIndex(), c.cross);
    EXPECT_EQ(r->isValid(), c.valid);
  }
  EXPECT_EQ(g_.playsOf(kSfx + "tick.mp3"), 3);
  EXPECT_EQ(g_.playsOf(kSfx + "cross.mp3"), 2);
}

TEST_F(TeacherTest, CorrectionsCircleTheRealLettersAndFreezeEveryToggle) {
  Ref<Scene> scene = Scene::create();
  g_.h.run(scene);
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::srand(seed);
    Ref<AnswerSheet> sheet = AnswerSheet::initWithObjects({"monkey", "pencil", "sun", "umbrella"});
    scene->addChild(sheet);
    const int wrong = wrongRows(sheet.get());
    EXPECT_FLOAT_EQ(sheet->showCorrectAnswers(), 0.6f * static_cast<float>(wrong));
    for (QuestionAnswer* r : sheet->getRows()) {
      EXPECT_FALSE(r->getTickToggle()->isEnabled());
      EXPECT_FALSE(r->getCrossToggle()->isEnabled());
    }
    g_.h.advance(0.7 * wrong);
    for (QuestionAnswer* r : sheet->getRows()) {
      std::vector<std::string> circled;
      for (const Ref<Node>& c : r->getChildren())
        for (const Ref<Node>& l : c->getChildren())
          if (auto* label = dynamic_cast<Label*>(l.get()); label && c->getLocalZOrder() == 100)
            circled.push_back(label->getString());
      if (r->isAnswerCorrect()) {
        EXPECT_TRUE(circled.empty());
      } else {
        EXPECT_EQ(circled, std::vector<std::string>{std::string(1, static_cast<char>(r->getWord()[0] - 'a' + 'A'))});
      }
    }
    EXPECT_GE(g_.playsOf(kSfx + "sheet_marked.mp3"), 1);
    sheet->removeFromParent();
  }
}

// The rule asks about the pictures' first letters, so the game names them: in turn, after the
// invitation and before the rule, each picture bouncing while its name is said; again for the
// next sheet; and a touch on a picture says its name, marking nothing.
TEST_F(TeacherTest, ThePicturesAreNamedAsASheetComesUpAndWhenTouched) {
  std::srand(3);
  start();
  AnswerSheet* first = game_->getCurrentSheet();
  ASSERT_TRUE(first);
  auto nameOf = [](const QuestionAnswer* r) { return kSfx + "name_" + r->getWord() + ".mp3"; };
  bool bounced = false;
  for (int i = 0; i < 60 * 20 && g_.firstPlay(kSfx + "rule_tick.mp3") < 0; ++i) {
    g_.h.frames(1);
    bounced |= first->getRows()[1]->getPicture()->getScale() > 1.05f;
  }
  EXPECT_TRUE(bounced) << "the picture named bounces";
  double after = g_.firstPlay(kSfx + "game_intro.mp3");
  ASSERT_GE(after, 0);
  for (QuestionAnswer* r : first->getRows()) {
    const double at = g_.firstPlaySince(nameOf(r), after);
    EXPECT_GT(at, after) << r->getWord();
    after = at;
  }
  EXPECT_GT(g_.firstPlay(kSfx + "rule_tick.mp3"), after) << "the rule follows the names";
  g_.untilQuiet(10);

  QuestionAnswer* touched = first->getRows()[2];
  const engine::Rect box = touched->getPicture()->getWorldBoundingBox();
  const double tapped = now();
  g_.h.tap(Vec2(box.midX(), box.midY()));
  g_.h.frames(2);
  EXPECT_TRUE(g_.soundingNow(nameOf(touched)));
  EXPECT_FALSE(touched->isMarked());
  EXPECT_EQ(g_.playsSince(kSfx + "tick.mp3", tapped) + g_.playsSince(kSfx + "cross.mp3", tapped), 0);

  markAll(first, true);
  g_.h.advance(0.5 + 0.6 * wrongRows(first) + 0.5 + 1.0 + 0.5 + 0.1);
  AnswerSheet* second = game_->getCurrentSheet();
  ASSERT_TRUE(second && second != first);
  g_.untilQuiet(10);
  after = tapped;
  for (QuestionAnswer* r : second->getRows()) {
    const double at = g_.firstPlaySince(nameOf(r), after);
    EXPECT_GT(at, after) << r->getWord();
    after = at;
  }
}

// A child who taps the thumbnail while the invitation speaks hears the rule whole, its two lines
// one after the other, and the pictures' names after it, not between its lines.
TEST_F(TeacherTest, TheThumbnailDuringTheInvitationSaysTheRuleInOnePiece) {
  std::srand(3);
  start();
  for (int i = 0; i < 60 * 5 && g_.firstPlay(kSfx + "game_intro.mp3") < 0; ++i) g_.h.frames(1);
  ASSERT_GE(g_.firstPlay(kSfx + "game_intro.mp3"), 0);
  g_.h.advance(1.0);
  const engine::Rect box = game_->getThumbnail()->getWorldBoundingBox();
  const double tapped = now();
  g_.h.tap(Vec2(box.midX(), box.midY()));
  g_.untilQuiet(12);
  std::vector<std::string> said;
  for (auto& c : g_.audio.calls())
    if (c.op == "play" && c.time >= tapped && c.file.rfind(kSfx, 0) == 0) said.push_back(c.file.substr(kSfx.size()));
  auto tick = std::find(said.begin(), said.end(), "rule_tick.mp3");
  ASSERT_NE(tick, said.end()) << "the thumbnail says the rule";
  ASSERT_NE(tick + 1, said.end());
  EXPECT_EQ(*(tick + 1), "rule_cross.mp3") << "the rule's second line follows its first";
  EXPECT_EQ(std::count(said.begin(), said.end(), "rule_tick.mp3"), 1);
  EXPECT_GE(std::count_if(said.begin(), said.end(), [](const std::string& f) { return f.rfind("name_", 0) == 0; }), 4)
      << "the names are still said";
}

// A child who waits: the reminder that shows the move (the hand presses a row's mark) names that
// row's picture first, then says the rule.
TEST_F(TeacherTest, TheReminderThatShowsAMarkNamesItsPictureFirst) {
  std::srand(3);
  start();
  AnswerSheet* sheet = game_->getCurrentSheet();
  ASSERT_TRUE(sheet);
  for (int i = 0; i < 60 * 40 && game_->getReminderCount() < 2; ++i) g_.h.frames(1);
  ASSERT_EQ(game_->getReminderCount(), 2);
  const double reminded = now() - 0.02;
  g_.untilQuiet(10);
  const std::string name = kSfx + "name_" + sheet->getRows().front()->getWord() + ".mp3";
  const double named = g_.firstPlaySince(name, reminded);
  EXPECT_GE(named, 0) << "the hand's row is named";
  EXPECT_GT(g_.firstPlaySince(kSfx + "rule_tick.mp3", reminded), named) << "then the rule";
}

// A whole game: a first mark that cuts the invitation, a wrong marking judged once after the
// marks settle, a re-check after one more mark, the corrections and praise on time, a
// second sheet with no invitation, and the end. Hint flags in the store change nothing.
TEST_F(TeacherTest, TwoSheetsFromWrongMarkingToTheEnd) {
  g_.h.eng->getStore().setBool("teacher_HintPlayed", false);
  std::srand(4);
  start();
  AnswerSheet* first = game_->getCurrentSheet();
  ASSERT_TRUE(first);
  g_.h.advance(1.0);
  ASSERT_TRUE(g_.soundingNow(kSfx + "game_intro.mp3"));

  std::vector<QuestionAnswer*> rows = first->getRows();
  mark(rows[0], !rows[0]->isAnswerCorrect());  // during the invitation, and wrong
  EXPECT_FALSE(g_.soundingNow(kSfx + "game_intro.mp3"));
  for (size_t i = 1; i < 4; ++i) mark(rows[i], rows[i]->isAnswerCorrect());
  // Within the half second the sheet waits, the wrong mark is put right: the one check sees that.
  g_.h.advance(0.3);
  mark(rows[0], rows[0]->isAnswerCorrect());
  mark(rows[1], !rows[1]->isAnswerCorrect());  // and another one made wrong
  const double completed = now() - 0.3;
  g_.h.advance(0.25);
  EXPECT_EQ(g_.playsOf(kSfx + "sheet_incomplete.mp3"), 1);
  EXPECT_NEAR(g_.firstPlay(kSfx + "sheet_incomplete.mp3"), completed + 0.5, 0.02);
  EXPECT_EQ(g_.playsOf(kSfx + "error_1.mp3") + g_.playsOf(kSfx + "error_2.mp3"), 1);

  // A marked row stays marked: the next mark is judged 0.5 s later.
  mark(rows[1], rows[1]->isAnswerCorrect());
  const double fixed = now();
  const int wrong = wrongRows(first);
  g_.h.advance(0.5 + 0.6 * wrong + 0.1);
  EXPECT_EQ(g_.playsOf(kSfx + "sheet_incomplete.mp3"), 1);
  EXPECT_EQ(g_.playsOf(kSfx + "sheet_marked.mp3"), wrong);
  EXPECT_NEAR(g_.firstPlay(kSfx + "sheet_marked.mp3"), fixed + 0.5, 0.02);
  std::vector<std::string> words;
  words.reserve(rows.size());
  for (QuestionAnswer* r : rows) words.push_back(r->getWord());

  // Praise half a second after the last circle starts, a second's pause, half a second of flight.
  g_.h.advance(0.5 + 1.0 + 0.5 + 0.1);
  int praise = 0;
  for (const char* f : {"encouragement_1.mp3", "encouragement_2.mp3", "encouragement_3.mp3"})
    praise += g_.playsOf(kSfx + f);
  EXPECT_EQ(praise, 1);
  AnswerSheet* second = game_->getCurrentSheet();
  ASSERT_TRUE(second);
  EXPECT_FLOAT_EQ(second->getRotation(), 0);
  EXPECT_EQ(g_.playsOf(kSfx + "new_sheet.mp3"), 1);
  EXPECT_EQ(g_.playsOf(kSfx + "game_intro.mp3"), 1);
  for (QuestionAnswer* r : second->getRows()) words.push_back(r->getWord());
  EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), 8u);

  markAll(second, true);
  g_.h.advance(0.5 + 0.6 * wrongRows(second) + 0.5 + 1.0 + 0.5 + 0.1);
  EXPECT_EQ(game_->getCurrentSheet(), nullptr);
  EXPECT_EQ(g_.playsOf(kSfx + "all_done.mp3"), 1);
  EXPECT_EQ(game_->getInstructionsLabel()->getString(), "All done! Thanks for helping.");
  g_.h.advance(2.1);
  EXPECT_EQ(g_.playsOf(kSfx + "game_completed.mp3"), 1);
  for (auto& c : g_.audio.calls()) EXPECT_EQ(c.file.find("hint"), std::string::npos) << c.file;
}

}  // namespace
