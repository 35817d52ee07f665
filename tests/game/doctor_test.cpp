#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "game_harness.h"
#include "minigames/doctor/doctor_mini_game.h"

using engine::Label;
using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

const std::string kSfx = "sfx/doctor/";

// The middle of a node's picture on screen (a syringe hangs by its corner).
Vec2 centreOf(const Node* n) {
  const engine::Rect b = n->getBoundingBox();
  return n->getParent()->convertToWorldSpace(Vec2(b.minX() + b.size.width / 2, b.minY() + b.size.height / 2));
}
// The nodes below `n` showing `picture`, in drawing order.
void collect(const Node* n, const std::string& picture, std::vector<const Node*>& out) {
  if (n->automationPicture() == picture) out.push_back(n);
  for (auto& c : n->getChildren()) collect(c.get(), picture, out);
}
std::vector<const Node*> showing(const Node* n, const std::string& picture) {
  std::vector<const Node*> out;
  collect(n, picture, out);
  return out;
}

Sprite* syringeOf(const Sprite* tray) { return static_cast<Sprite*>(tray->getChildren().front().get()); }
const Label* labelIn(const Node* n) {
  for (auto& c : n->getChildren())
    if (auto* l = dynamic_cast<const Label*>(c.get())) return l;
  return nullptr;
}

// The doctor on the real engine with the built assets and the recording audio engine; the C
// generator is seeded, so the shuffles repeat.
class DoctorTest : public ::testing::Test {
 public:
  DoctorTest() {
    g_.addAssets();
    std::srand(7);
    game_ = g_.startGame<DoctorMiniGame>();
    EXPECT_TRUE(game_);
    // Past the introduction's wait and the trays' slide.
    g_.h.advance(1.5);
  }

  double now() const { return g_.now(); }
  Sprite* syringe(bool right) const {
    for (Sprite* tray : game_->getTrays())
      if ((syringeOf(tray)->getTag() == 1) == right) return syringeOf(tray);
    return nullptr;
  }
  // A finger from the node's middle along `path` offsets, lifted at the last one.
  void stroke(Node* item, const std::vector<Vec2>& path) {
    const Vec2 from = centreOf(item);
    g_.h.eng->touchBegan(0, from);
    Vec2 at = from;
    for (Vec2 step : path) {
      g_.h.frames(1);
      at = from + step;
      g_.h.eng->touchMoved(0, at);
    }
    g_.h.eng->touchEnded(0, at);
    g_.h.frames(1);
  }
  void dragTo(Node* item, Vec2 to) {
    const Vec2 d = to - centreOf(item);
    stroke(item, {d * 0.5f, d});
  }
  void push(float dx) {
    std::vector<Vec2> path;
    for (int i = 1; i <= 10; ++i) path.push_back(Vec2(dx * static_cast<float>(i) / 10, 0));
    stroke(game_->getPlunger(), path);
  }
  int playsSince(const std::string& file, double since) const { return g_.playsSince(file, since); }
  void treatPatient() {
    dragTo(syringe(true), worldOf(game_->getTargetDot()));
    ASSERT_EQ(game_->getState(), 1);
    push(400);
  }

  GameHarness g_;
  DoctorMiniGame* game_ = nullptr;
};

// A quick hand lets the right syringe go before its letter has been said: the letter is said,
// then the task that comes with the big syringe, whole (not cut by the letter at its first word).
TEST_F(DoctorTest, AQuickRightDropHearsTheLetterThenThePushWhole) {
  g_.untilQuiet(10);
  Sprite* right = syringe(true);
  ASSERT_TRUE(right);
  const std::string letter = kSfx + std::string(1, static_cast<char>(std::tolower(right->getName()[0]))) + ".mp3";
  const double picked = now();
  dragTo(right, worldOf(game_->getTargetDot()));
  ASSERT_EQ(game_->getState(), 1);
  g_.untilQuiet(10);
  const double said = g_.firstPlaySince(letter, picked);
  const double pushed = g_.firstPlaySince(kSfx + "push.mp3", picked);
  ASSERT_GE(said, 0) << "the letter in hand is said";
  ASSERT_GT(pushed, said) << "the task comes after the letter";
  bool whole = false;
  for (auto& s : g_.audio.soundingAt(pushed + 0.5)) whole |= s.file == kSfx + "push.mp3";
  EXPECT_TRUE(whole) << "the task is not cut at its first word";
}

// A child who pushes the plunger at once has done what "push" asks: the line still waiting is
// not said afterwards, over the praise and the next patient.
TEST_F(DoctorTest, APushBeforeItsTaskIsSaidDropsTheTask) {
  g_.untilQuiet(10);
  dragTo(syringe(true), worldOf(game_->getTargetDot()));
  ASSERT_EQ(game_->getState(), 1);
  // Over a third of a second, as a quick hand pushes.
  std::vector<Vec2> path;
  for (int i = 1; i <= 20; ++i) path.push_back(Vec2(20.0f * static_cast<float>(i), 0));
  stroke(game_->getPlunger(), path);
  ASSERT_EQ(game_->getState(), 0) << "injected";
  const double injected = now();
  g_.h.advance(4);
  EXPECT_EQ(playsSince(kSfx + "push.mp3", injected), 0);
}

TEST_F(DoctorTest, SetsUpTwoPatientsAndThreeMatchingTrays) {
  EXPECT_EQ(game_->getPatients().size(), 2u);
  EXPECT_EQ(game_->getInstructionsLabel()->getString(), "Would you like to help me give injections to my patients?");
  ASSERT_EQ(game_->getTrays().size(), 3u);
  int right = 0;
  for (Sprite* tray : game_->getTrays()) {
    Sprite* s = syringeOf(tray);
    if (s->getTag() == 1) {
      ++right;
      EXPECT_EQ(s->getName(), game_->getCurrentLetter());
    }
    // The tag behind the syringe says the small letter; the patient wears the capital.
    const Label* small = labelIn(s->getChildren().front().get());
    ASSERT_TRUE(small);
    EXPECT_EQ(small->getString(), std::string(1, static_cast<char>(std::tolower(s->getName()[0]))));
  }
  EXPECT_EQ(right, 1);
  ASSERT_TRUE(labelIn(game_->getPatient()));
  EXPECT_EQ(labelIn(game_->getPatient())->getString(), game_->getCurrentLetter());
  EXPECT_EQ(playsSince(kSfx + "game_intro.mp3", 0), 1);
}

// Where a syringe is let go decides what is said; only the right one counts, wherever it lands.
// The hand carries a faint copy of the right syringe: all of it, the letter tag that sticks out
// above the syringe's own box included.
TEST_F(DoctorTest, TheHandsCopyOfTheSyringeShowsItsTagWhole) {
  Sprite* right = syringe(true);
  ASSERT_TRUE(right);
  engine::Rect whole = right->getWorldBoundingBox();
  const float ownTop = whole.maxY();
  std::function<void(const Node*)> grow = [&](const Node* n) {
    for (auto& c : n->getChildren()) {
      if (!c->isVisible()) continue;
      const engine::Rect b = c->getWorldBoundingBox();
      const float x0 = std::min(whole.minX(), b.minX()), y0 = std::min(whole.minY(), b.minY());
      whole = engine::Rect(x0, y0, std::max(whole.maxX(), b.maxX()) - x0, std::max(whole.maxY(), b.maxY()) - y0);
      grow(c.get());
    }
  };
  grow(right);
  ASSERT_GT(whole.maxY(), ownTop + 10) << "the tag sticks out of the syringe's box";
  ASSERT_TRUE(game_->showMove());
  const engine::RenderTexture* copy = nullptr;
  for (auto& c : game_->getChildren())
    if (auto* r = dynamic_cast<const engine::RenderTexture*>(c.get())) copy = r;
  ASSERT_TRUE(copy && copy->getSprite());
  const engine::Size size = copy->getSprite()->getContentSize();
  EXPECT_GE(size.width, whole.size.width - 1);
  EXPECT_GE(size.height, whole.size.height - 1);
}

TEST_F(DoctorTest, ReleasingASyringe) {
  struct Case {
    const char* what;
    bool right;
    bool nearDot;
    const char* heard;
  };
  const Case cases[] = {
      {"wrong, near the patient", false, true, "error_2.mp3"},
      {"wrong, far away", false, false, "error_1.mp3"},
      {"right, far away", true, false, "correct_syringe.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sprite* s = syringe(c.right);
    const Vec2 home = s->getPosition();
    const std::string letterFile = kSfx + std::string(1, static_cast<char>(std::tolower(s->getName()[0]))) + ".mp3";
    const double t0 = now();
    const Vec2 dot = worldOf(game_->getTargetDot());
    dragTo(s, c.nearDot ? dot + Vec2(30, 0) : Vec2(560, 140));
    g_.h.advance(1.2);
    EXPECT_EQ(playsSince(kSfx + "pickup.mp3", t0), 1);
    EXPECT_EQ(playsSince(kSfx + c.heard, t0), 1);
    if (c.right) {
      EXPECT_EQ(game_->getState(), 1);
      EXPECT_TRUE(game_->getTrays().empty());
      EXPECT_TRUE(game_->getPlunger());
    } else {
      EXPECT_EQ(game_->getState(), 0);
      EXPECT_EQ(playsSince(kSfx + "return.mp3", t0), 1);
      EXPECT_EQ(playsSince(letterFile, t0), 1);
      EXPECT_EQ(s->getPosition(), home);
      EXPECT_EQ(s->getParent()->getLocalZOrder(), 0);
      EXPECT_EQ(game_->getSelectedItem(), nullptr);
    }
  }
}

TEST_F(DoctorTest, OnlyPushingRightEmptiesTheSyringe) {
  dragTo(syringe(true), worldOf(game_->getTargetDot()));
  ASSERT_EQ(game_->getState(), 1);
  Sprite* medicine = game_->getMedicineLevel();
  const float start = game_->getPlunger()->getPositionX();
  stroke(game_->getPlunger(), {Vec2(-60, 0), Vec2(-120, 0), Vec2(-120, 80)});
  EXPECT_FLOAT_EQ(game_->getPlunger()->getPositionX(), start);
  EXPECT_FLOAT_EQ(medicine->getScaleX(), 1.0f);
  // Lifted halfway: it stays there and the next push goes on from it.
  const double t0 = now();
  push(100);
  EXPECT_LT(medicine->getScaleX(), 1.0f);
  EXPECT_GT(medicine->getScaleX(), 0.25f);
  push(100);
  EXPECT_EQ(playsSince(kSfx + "syringe_sound.mp3", t0), 2);
  EXPECT_EQ(playsSince(kSfx + "pop.mp3", t0), 0);
  push(200);
  EXPECT_EQ(playsSince(kSfx + "pop.mp3", t0), 1);
  EXPECT_EQ(game_->getPatients().size(), 1u);
  EXPECT_EQ(game_->getState(), 0);
  EXPECT_FALSE(game_->isTouchEnabled());
}

TEST_F(DoctorTest, SecondPatientThenTheWaitingRoom) {
  const std::vector<std::string> letters = game_->getLetters();  // already rotated once
  const std::string firstLetter = game_->getCurrentLetter();
  // The waiting room is built when the game ends, not drawn under the play scene all along.
  EXPECT_TRUE(showing(game_, "images/doctor/doctor_minigame_end_bg.jpg").empty());
  EXPECT_TRUE(showing(game_, "images/doctor/chair.png").empty());
  treatPatient();
  // A second later the next patient wears the next letter, its options that letter and the two after it.
  g_.h.advance(1.05);
  EXPECT_TRUE(game_->isTouchEnabled());
  EXPECT_EQ(game_->getCurrentLetter(), letters[0]);
  std::vector<std::string> names;
  for (Sprite* tray : game_->getTrays()) names.push_back(syringeOf(tray)->getName());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected(letters.begin(), letters.begin() + 3);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);

  // The "next patient" voice waits a second; a pick-up before it silences it.
  g_.h.advance(0.5);
  dragTo(syringe(false), Vec2(560, 140));
  g_.h.advance(1.0);
  EXPECT_EQ(playsSince(kSfx + "next_patient.mp3", 0), 0);

  g_.h.advance(0.5);
  const double t0 = now();
  treatPatient();
  EXPECT_EQ(game_->getState(), 2);
  g_.h.advance(1.1);
  EXPECT_EQ(playsSince(kSfx + "end_sound.mp3", t0), 1);
  EXPECT_EQ(game_->getInstructionsLabel()->getString(),
            "Great work little doctor! Everyone's got their shots for the day.");
  EXPECT_EQ(showing(game_, "images/doctor/doctor_minigame_end_bg.jpg").size(), 1u);
  const std::vector<const Node*> chairs = showing(game_, "images/doctor/chair.png");
  ASSERT_EQ(chairs.size(), 2u);
  // Each treated patient sits there wearing the letter it had: the first on the left.
  std::vector<std::string> worn;
  for (const Node* chair : chairs) {
    ASSERT_EQ(chair->getChildren().size(), 1u);
    const Label* letter = labelIn(chair->getChildren().front().get());
    ASSERT_NE(letter, nullptr);
    worn.push_back(letter->getString());
  }
  EXPECT_EQ(worn, (std::vector<std::string>{firstLetter, letters[0]}));
  // A second later, or once the praise is over: never over it.
  for (int i = 0; i < 60 * 4 && playsSince(kSfx + "game_completed.mp3", t0) == 0; ++i) g_.h.frames(1);
  EXPECT_EQ(playsSince(kSfx + "game_completed.mp3", t0), 1);
}

// The tag hanging from a syringe is part of it: a touch on the tag picks the syringe up. A drag
// cut off (the app went to the background) with the right syringe in hand is no answer: the
// syringe goes home and the patient still waits for it.
TEST_F(DoctorTest, TheTagIsAHandleAndACancelledDragIsNoAnswer) {
  Sprite* right = syringe(true);
  Node* tag = right->getChildren().front().get();
  const Vec2 onTag = centreOf(tag);
  ASSERT_FALSE(right->getBoundingBox().containsPoint(right->getParent()->convertToNodeSpace(onTag)))
      << "the point is on the tag alone";
  const Vec2 home = right->getPosition();
  g_.h.eng->touchBegan(0, onTag);
  EXPECT_EQ(game_->getSelectedItem(), right);
  g_.h.eng->touchMoved(0, worldOf(game_->getTargetDot()));
  // What the platform does when the app goes to the background.
  g_.h.eng->getEventDispatcher().cancelAllTouches(g_.h.eng->getRunningScene());
  g_.h.advance(0.3);
  EXPECT_EQ(game_->getState(), 0) << "no injection";
  EXPECT_EQ(playsSince(kSfx + "correct_syringe.mp3", 0), 0);
  EXPECT_EQ(game_->getSelectedItem(), nullptr);
  EXPECT_NEAR(right->getPosition().distance(home), 0, 0.01f);
  EXPECT_TRUE(game_->isTouchEnabled());
}

// The plunger's squeak loops while it is pushed; the back key in the middle of a push leaves no
// squeak behind on the screen below.
TEST_F(DoctorTest, TheBackKeyDuringAPushLeavesNoSqueak) {
  Ref<Scene> below = Scene::create();
  Ref<Scene> game(g_.h.eng->getRunningScene());
  g_.h.eng->replaceScene(below);
  g_.h.frames(1);
  g_.h.eng->pushScene(game);
  g_.h.frames(1);
  dragTo(syringe(true), worldOf(game_->getTargetDot()));
  ASSERT_EQ(game_->getState(), 1);
  const Vec2 from = centreOf(game_->getPlunger());
  g_.h.eng->touchBegan(0, from);
  g_.h.eng->touchMoved(0, from + Vec2(30, 0));
  ASSERT_TRUE(g_.soundingNow(kSfx + "syringe_sound.mp3"));
  g_.h.eng->keyReleased(engine::KeyCode::Back);
  g_.h.frames(2);
  ASSERT_EQ(g_.h.eng->getRunningScene(), below.get());
  EXPECT_FALSE(g_.soundingNow(kSfx + "syringe_sound.mp3"));
  g_.h.eng->touchEnded(0, from + Vec2(30, 0));
}

}  // namespace
