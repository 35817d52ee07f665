#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "framework/jt_layer.h"
#include "game_harness.h"
#include "sound/narrator.h"
#include "sound/sound_manager.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Ref;
using engine::Scene;
using engine::Sequence;
using testing_support::GameHarness;

namespace {

// Real voice lines of the built folder, played silently on the game clock with their real
// lengths.
const std::string kIntro = "sfx/baker/game_intro.mp3";
const std::string kHint = "sfx/baker/game_hint.mp3";
const std::string kPraise = "sfx/baker/encouragement_2.mp3";
const std::string kError = "sfx/baker/error_1.mp3";
const std::string kClosing = "sfx/baker/game_completed.mp3";
const std::string kMusic = "sfx/common/bg_music.mp3";

class NarratorTest : public ::testing::Test {
 protected:
  NarratorTest() {
    g_.addAssets();
    scene_ = Scene::create();
    g_.h.run(scene_);
    g_.h.frames(1);
  }
  ~NarratorTest() override { SoundManager::getInstance()->resetForTests(); }

  static Narrator* narrator() { return Narrator::getInstance(); }
  double now() const { return g_.h.eng->getTime(); }
  // The voice lines audible now, in the order started.
  std::vector<std::string> sounding() const {
    std::vector<std::string> out;
    for (auto& s : g_.audio.soundingAt(now()))
      if (s.file != kMusic) out.push_back(s.file);
    return out;
  }
  double lengthOf(const std::string& file) const { return g_.lengthOf(file); }
  // Runs frames until `file` has been played `n` times, at most `limit` seconds.
  void until(const std::string& file, int n, double limit = 15) {
    for (int i = 0; i < limit * 60 && g_.playsOf(file) < n; ++i) g_.h.frames(1);
  }
  // The music's volume as last set (at its play or by a volume change).
  float musicVolume() const {
    float v = -1;
    int id = -1;
    for (auto& c : g_.audio.calls()) {
      if (c.op == "play" && c.file == kMusic) {
        id = c.id;
        v = c.volume;
      }
      if (c.op == "setVolume" && c.id == id) v = c.volume;
    }
    return v;
  }

  GameHarness g_;
  Ref<Scene> scene_;
};

TEST_F(NarratorTest, ANewInstructionStopsTheOneSpeakingAndChainedLinesFollowWithoutAGap) {
  narrator()->say(kIntro);
  g_.h.advance(0.5);
  narrator()->say(kHint);
  EXPECT_EQ(sounding(), std::vector<std::string>{kHint});

  // Chained: the intro after the hint, starting within a frame of the hint's end, uncut.
  const double hintEnd = now() + lengthOf(kHint);
  narrator()->sayNext(kIntro);
  narrator()->sayNext(kPraise);
  EXPECT_EQ(g_.playsOf(kIntro), 1);
  until(kIntro, 2);
  EXPECT_NEAR(now(), hintEnd, 1.5 / 60);
  g_.h.advance(lengthOf(kIntro) - 0.05);
  EXPECT_EQ(sounding(), std::vector<std::string>{kIntro});
  until(kPraise, 1);
  EXPECT_EQ(sounding(), std::vector<std::string>{kPraise});
}

TEST_F(NarratorTest, AnAnswerIsNeverCutByTheInstructionOfTheSameMove) {
  // Praise, then the next phase's cue asked for by the same move: the cue waits.
  narrator()->say(kPraise, Narrator::Kind::Answer);
  narrator()->say(kHint);
  EXPECT_EQ(sounding(), std::vector<std::string>{kPraise});
  until(kHint, 1);
  EXPECT_NEAR(now(), g_.firstPlay(kPraise) + lengthOf(kPraise), 1.5 / 60);

  // The other order within one frame: the cue is put back after the answer, not lost.
  g_.h.advance(5);
  narrator()->say(kHint);
  narrator()->say(kError, Narrator::Kind::Correction);
  EXPECT_EQ(sounding(), std::vector<std::string>{kError});
  until(kHint, 3);
  EXPECT_EQ(g_.playsOf(kHint), 3);

  // A move of the child cuts an instruction but not an answer.
  g_.h.advance(0.5);
  narrator()->childActed();
  EXPECT_TRUE(sounding().empty());
  narrator()->say(kPraise, Narrator::Kind::Answer);
  narrator()->childActed();
  EXPECT_EQ(sounding(), std::vector<std::string>{kPraise});
}

TEST_F(NarratorTest, ARightMoveCancelsAPendingCorrection) {
  narrator()->sayLater(kError, 0.5f, Narrator::Kind::Correction);
  g_.h.advance(0.2);
  narrator()->rightMove();
  narrator()->say(kPraise, Narrator::Kind::Answer);
  g_.h.advance(3);
  EXPECT_EQ(g_.playsOf(kError), 0);

  // Not cancelled, it is said when due; a closing line waits for it and then speaks whole.
  const Narrator::LineId late = narrator()->sayLater(kError, 0.5f);
  EXPECT_TRUE(narrator()->isPending(late));
  g_.h.advance(0.51);
  EXPECT_EQ(sounding(), std::vector<std::string>{kError});
  narrator()->say(kClosing, Narrator::Kind::Closing);
  EXPECT_EQ(sounding(), std::vector<std::string>{kError});
  until(kClosing, 1);
  narrator()->say(kPraise, Narrator::Kind::Answer);  // nothing more to answer once it is over
  EXPECT_EQ(sounding(), std::vector<std::string>{kClosing});
  // Stopping every effect (the back button) silences it and drops what was queued.
  narrator()->sayNext(kHint);
  SoundManager::getInstance()->stopAllEffect();
  g_.h.advance(lengthOf(kClosing) + 0.5);
  EXPECT_EQ(g_.playsOf(kHint), 0);
  EXPECT_FALSE(narrator()->isSpeaking());
}

TEST_F(NarratorTest, TheStepAfterAnInstructionWaitsForTheWholeLine) {
  // A sequence with a half-second slot, then the next step; the line is neither cut by the
  // slot nor by the sequence's release.
  bool next = false;
  scene_->runAction(Sequence::create(DelayTime::create(0.1f), SayAction::create(kIntro, 0.5f),
                                     CallFunc::create([&] { next = true; })));
  g_.h.advance(0.7);
  EXPECT_TRUE(next);
  EXPECT_EQ(sounding(), std::vector<std::string>{kIntro});

  // AfterLine: waits for the line, not for the slot.
  g_.h.advance(5);
  double calledAt = -1;
  const Narrator::LineId line = narrator()->say(kHint);
  scene_->runAction(AfterLine::create(line, 0.5f, [&] { calledAt = now(); }));
  g_.h.advance(lengthOf(kHint) + 0.1);
  EXPECT_NEAR(calledAt, g_.firstPlay(kHint) + lengthOf(kHint), 1.5 / 60);

  // A line cut by the child's move lets the next step come at once; stopping the node's
  // actions while the slot runs is such a move.
  calledAt = -1;
  scene_->runAction(Sequence::create(SayAction::create(kHint, 4.0f), CallFunc::create([] {})));
  g_.h.advance(1);
  scene_->stopAllActions();
  EXPECT_TRUE(sounding().empty());
  const double said = now();
  const Narrator::LineId cut = narrator()->say(kIntro);
  scene_->runAction(AfterLine::create(cut, 0.5f, [&] { calledAt = now(); }));
  g_.h.advance(0.2);
  narrator()->childActed();
  g_.h.advance(0.5);
  EXPECT_NEAR(calledAt, said + 0.5, 1.5 / 60);
}

TEST_F(NarratorTest, MusicDucksWhileALineSpeaksAndComesBackOverAThirdOfASecond) {
  SoundManager* sound = SoundManager::getInstance();
  sound->playBackgroundMusic(kMusic, true);
  EXPECT_FLOAT_EQ(musicVolume(), 1.0f);
  narrator()->say(kPraise, Narrator::Kind::Answer);
  g_.h.frames(1);
  EXPECT_NEAR(musicVolume(), Narrator::kDuck, 1e-4);
  g_.h.advance(lengthOf(kPraise) + 0.15);  // the line is over and 0.15 s have passed
  EXPECT_GT(musicVolume(), Narrator::kDuck + 0.1f);
  EXPECT_LT(musicVolume(), 0.95f);
  g_.h.advance(0.3);
  EXPECT_FLOAT_EQ(musicVolume(), 1.0f);

  // Music off: the track runs at volume 0, and no line raises it.
  sound->setBackgroundVolume(0.0f);
  narrator()->say(kIntro);
  const double span = lengthOf(kIntro) + 1;
  g_.h.advance(span);
  for (auto& c : g_.audio.calls()) {
    if (c.op == "setVolume" && c.file == kMusic && c.time >= now() - span) {
      EXPECT_EQ(c.volume, 0.0f) << c.time;
    }
  }
  EXPECT_EQ(musicVolume(), 0.0f);
  // Idle, the narrator leaves the frame loop alone.
  EXPECT_TRUE(g_.h.eng->isIdle());
}

// A screen of the game base with a bubble and a touch listener of its own, as a game has.
class BubbleLayer : public JTLayer {
 public:
  bool init() override {
    if (!JTLayer::init()) return false;
    helperName = "baker";
    auto touches = engine::TouchListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch*) {
      ++moves;
      return true;
    };
    engine::Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);
    return true;
  }
  void setGameUI() override { addInstructionsPromptOnTop(false); }
  int moves = 0;
};

TEST_F(NarratorTest, TheThumbnailSaysTheCurrentInstructionAgainAndIsNotAMove) {
  Ref<Scene> scene = makeGameScene<BubbleLayer>();
  g_.h.eng->replaceScene(scene);
  g_.h.frames(2);
  auto* layer = dynamic_cast<BubbleLayer*>(scene->getChildren().front().get());
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->getThumbnail(), nullptr);
  const engine::Rect box = layer->getThumbnail()->getBoundingBox();
  const engine::Vec2 centre =
      layer->getThumbnail()->getParent()->convertToWorldSpace(engine::Vec2(box.midX(), box.midY()));

  // At first it repeats the invitation; it bounces, and the game's listener never hears it.
  g_.h.tap(centre);
  EXPECT_EQ(sounding(), std::vector<std::string>{kIntro});
  g_.h.frames(3);
  EXPECT_GT(layer->getThumbnail()->getScale(), 1.05f);
  g_.h.advance(0.5);
  EXPECT_FLOAT_EQ(layer->getThumbnail()->getScale(), 1.0f);
  EXPECT_EQ(layer->moves, 0);

  // Then the rule of the phase, said whole as one chain; a second tap starts it again.
  layer->setCurrentInstruction({kHint, kPraise});
  g_.h.tap(centre);
  EXPECT_EQ(sounding(), std::vector<std::string>{kHint});
  g_.h.advance(lengthOf(kHint) + 0.05);
  EXPECT_EQ(sounding(), std::vector<std::string>{kPraise});
  g_.h.tap(centre);
  EXPECT_EQ(sounding(), std::vector<std::string>{kHint});
  EXPECT_EQ(layer->moves, 0);

  // The step after an instruction waits for a repeat the child asked for.
  bool next = false;
  const Narrator::LineId said = narrator()->say(kIntro);
  layer->runAction(AfterLine::create(said, 0.5f, [&] { next = true; }));
  g_.h.advance(0.2);
  g_.h.tap(centre);
  g_.h.advance(lengthOf(kHint) - 0.1);
  EXPECT_FALSE(next) << "the repeat of the rule is still speaking";
  g_.h.advance(lengthOf(kPraise) + 0.2);
  EXPECT_TRUE(next);

  // Elsewhere, the game has the touch.
  g_.h.tap(engine::Vec2(700, 400));
  EXPECT_EQ(layer->moves, 1);
}

}  // namespace
