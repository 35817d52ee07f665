/*
 * Checks when sounds start and stop through SoundManager and SoundAction by reading a log of audio
 * calls instead of listening. Each test starts sounds directly or as actions on a scene, moves the
 * game clock on by fixed steps, then compares the logged calls and the files still audible with
 * the expected ones. The sound files are silent WAVs written for each test, so their lengths are
 * known exactly. The manager is one instance shared by all tests, so the fixture resets it before
 * and after each of them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/audio/recording_audio_engine.h"
#include "engine/scene/scene.h"
#include "headless.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::CallFunc;
using engine::DelayTime;
using engine::RecordingAudioEngine;
using engine::Sequence;

namespace {

constexpr double kTol = 1e-3;  // well under a frame of 1/60 s

// Writes the low byte first, as WAV headers require, whatever the machine's own byte order. For
// example, 8000 is 0x1F40, so with 4 bytes it comes out as 40 1F 00 00.
void putLe(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A silent 8-bit mono WAV lasting `seconds`; the silent audio engine reads its length from the
// header, as it would from a real voice line.
void writeWav(const fs::path& path, double seconds) {
  // At one byte per sample, the sample count is also the data size in bytes: 0.05 s gives 400
  // samples and 400 bytes.
  constexpr std::uint32_t kRate = 8000;
  const auto samples = static_cast<std::uint32_t>(std::lround(seconds * kRate));
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size counts everything after this field: 4 bytes for WAVE, 24 for the format chunk
  // with its header, 8 for the data header, then the samples. For 400 samples that is 436.
  putLe(out, 36 + samples, 4);
  out.write("WAVEfmt ", 8);
  // Length of the format chunk's body, which is the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2
  // bytes. Adding a field means changing this and the 36 above.
  putLe(out, 16, 4);
  putLe(out, 1, 2);  // PCM
  putLe(out, 1, 2);  // mono
  putLe(out, kRate, 4);
  putLe(out, kRate, 4);  // bytes per second
  putLe(out, 1, 2);
  putLe(out, 8, 2);
  out.write("data", 4);
  putLe(out, samples, 4);
  // Unsigned 8-bit samples rest at the middle value 0x80; zeros would be the lowest level, not
  // silence.
  for (std::uint32_t i = 0; i < samples; ++i) out.put(static_cast<char>(0x80));
}

// A real engine over a recording audio engine that plays silently on the game clock, with
// sound files of known lengths: short.wav 0.05 s, half.wav 0.5 s, two.wav 2 s, long.wav 3 s,
// music.wav and other.wav 10 s. "missing.wav" does not exist.
class SoundTest : public ::testing::Test {
 protected:
  SoundTest() {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for tests within one process.
    dir_ =
        fs::temp_directory_path() / ("jt_sound_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(dir_);
    writeWav(dir_ / "short.wav", 0.05);
    writeWav(dir_ / "half.wav", 0.5);
    writeWav(dir_ / "two.wav", 2.0);
    writeWav(dir_ / "long.wav", 3.0);
    writeWav(dir_ / "music.wav", 10.0);
    writeWav(dir_ / "other.wav", 10.0);
    // Turns a bare file name into a path in the test's directory, or an empty string when there is
    // no such file. The directory is captured by copy, so the lambda does not depend on the
    // fixture's member.
    audio_ = std::make_unique<RecordingAudioEngine>(nullptr, [dir = dir_](const std::string& file) {
      const fs::path p = dir / file;
      return fs::exists(p) ? p.string() : std::string();
    });
    h_ = std::make_unique<testing_support::Headless>(audio_.get());
    scene_ = engine::Scene::create();
    h_->run(scene_);
    sound()->resetForTests();
  }
  ~SoundTest() override {
    // Reset while the engine and the audio engine still exist; both are destroyed just below.
    sound()->resetForTests();
    scene_ = nullptr;
    h_.reset();  // before the audio engine, which the engine's scenes still reach
    audio_.reset();
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, as an exception leaving a
    // destructor would end the whole test run.
    fs::remove_all(dir_, ec);
  }

  static SoundManager* sound() { return SoundManager::getInstance(); }
  double now() const { return h_->eng->getTime(); }

  // Returns copies, so a result stays valid and unchanged while later calls are added to the log.
  std::vector<RecordingAudioEngine::Call> calls(const std::string& op) const {
    std::vector<RecordingAudioEngine::Call> out;
    for (const auto& c : audio_->calls()) {
      if (c.op == op) out.push_back(c);
    }
    return out;
  }
  std::vector<RecordingAudioEngine::Call> plays(const std::string& file) const {
    std::vector<RecordingAudioEngine::Call> out;
    for (const auto& c : calls("play")) {
      if (c.file == file) out.push_back(c);
    }
    return out;
  }
  // The files audible now, in the order started.
  std::vector<std::string> sounding() const {
    std::vector<std::string> out;
    for (const auto& s : audio_->soundingAt(now())) out.push_back(s.file);
    return out;
  }
  // Lets the preloads asked for so far settle, as a game's set-up frame would.
  void settle() { h_->frames(1); }

  fs::path dir_;
  std::unique_ptr<RecordingAudioEngine> audio_;
  std::unique_ptr<testing_support::Headless> h_;
  engine::Ref<engine::Scene> scene_;
};

// --- SoundManager ------------------------------------------------------------------------------

TEST_F(SoundTest, BackgroundMusicStartsOnceAndIsReplacedByAnotherFile) {
  sound()->playBackgroundMusic("music.wav", true);
  h_->advance(0.5);
  sound()->pauseBackgroundMusic();
  sound()->playBackgroundMusic("music.wav", true);  // same file: neither restarted nor resumed
  ASSERT_EQ(plays("music.wav").size(), 1u);
  EXPECT_TRUE(plays("music.wav")[0].loop);
  // Silence here shows that the second request left the music paused.
  EXPECT_TRUE(sounding().empty());
  sound()->resumeBackgroundMusic();
  EXPECT_EQ(sounding(), std::vector<std::string>{"music.wav"});

  // Read before the switch, since the manager's current id then belongs to the new track.
  const int firstId = sound()->currentMusicId();
  sound()->playBackgroundMusic("other.wav", false);
  // The old track is stopped before the new one starts.
  const auto& all = audio_->calls();
  // Stops the test before the indexing below could run off the front of a short log.
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[all.size() - 2].op, "stop");
  EXPECT_EQ(all[all.size() - 2].id, firstId);
  EXPECT_EQ(all.back().op, "play");
  EXPECT_EQ(all.back().file, "other.wav");
  EXPECT_FALSE(all.back().loop);
  EXPECT_EQ(sounding(), std::vector<std::string>{"other.wav"});

  // Stopping forgets the file, so the same file starts again.
  sound()->stopBackgroundMusic();
  EXPECT_TRUE(sounding().empty());
  sound()->playBackgroundMusic("other.wav", false);
  EXPECT_EQ(plays("other.wav").size(), 2u);
  EXPECT_EQ(sounding(), std::vector<std::string>{"other.wav"});
}

TEST_F(SoundTest, VolumeSetBeforeAnyMusicIsUsedWhenMusicStarts) {
  sound()->pauseBackgroundMusic();
  sound()->resumeBackgroundMusic();
  sound()->setBackgroundVolume(0.0f);
  EXPECT_TRUE(audio_->calls().empty());  // no music: nothing to act on

  sound()->playBackgroundMusic("music.wav", true);
  ASSERT_EQ(plays("music.wav").size(), 1u);
  // The volume was set while nothing played, so it must have been remembered and passed along with
  // the play itself.
  EXPECT_EQ(plays("music.wav")[0].volume, 0.0f);

  sound()->setBackgroundVolume(0.7f);
  const auto set = calls("setVolume");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].id, sound()->currentMusicId());
  EXPECT_FLOAT_EQ(set[0].volume, 0.7f);
}

TEST_F(SoundTest, StopAllEffectStopsEveryEffectEverPlayedInOrder) {
  const int a = sound()->playEffect("short.wav", false, 0.5f, true);
  const int b = sound()->playEffect("short.wav");
  const int bad = sound()->playEffect("missing.wav", false, 1.0f, false);
  const int c = sound()->playEffect("long.wav", true, 1.0f, false);
  EXPECT_NE(a, b);
  EXPECT_EQ(bad, AudioEngine::kInvalidId);
  // The failed play's invalid id is kept in the list too, in its place in the order.
  EXPECT_EQ(sound()->effectIds(), (std::vector<int>{a, b, bad, c}));
  EXPECT_FLOAT_EQ(plays("short.wav")[0].volume, 0.5f);

  h_->advance(0.5);  // the short ones are long over
  EXPECT_EQ(sounding(), std::vector<std::string>{"long.wav"});
  sound()->stopAllEffect();
  // Every id is sent; the record keeps only the stops that cut something (the loop).
  std::vector<int> stopped;
  for (const auto& s : calls("stop")) stopped.push_back(s.id);
  EXPECT_EQ(stopped, (std::vector<int>{c}));
  EXPECT_TRUE(sounding().empty());
}

TEST_F(SoundTest, UnloadEffectStopsItsRunningPlays) {
  sound()->preloadEffect("long.wav");
  sound()->playEffect("long.wav");
  sound()->playEffect("two.wav");
  sound()->unloadEffect("long.wav");
  // Unloading goes by file: the other effect, 2 s long and just started, plays on.
  EXPECT_EQ(sounding(), std::vector<std::string>{"two.wav"});
}

// --- SoundAction -------------------------------------------------------------------------------

TEST_F(SoundTest, SequenceGoesOnAfterTheCreatedDurationWhateverTheSoundsLength) {
  // One file is shorter than the 0.5 s given to the action, one is longer and one does not exist;
  // the sequence must keep the same time for all three.
  for (const char* file : {"short.wav", "long.wav", "missing.wav"}) {
    SCOPED_TRACE(file);
    const double t0 = now();
    // A value before any game time marks the callback as not yet run. It is captured by reference,
    // so the sequence has to finish within this round of the loop.
    double calledAt = -1;
    scene_->runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(file, 0.5f),
                                       CallFunc::create([&] { calledAt = now(); })));
    // The callback is due at 0.1 + 0.5 = 0.6 s, so it is looked for at 0.55 s and again at 0.65 s.
    h_->advance(0.55);
    EXPECT_LT(calledAt, 0);
    h_->advance(0.1);
    EXPECT_NEAR(calledAt - t0, 0.6, kTol);
    const auto p = plays(file);
    if (std::string(file) == "missing.wav") {
      EXPECT_TRUE(p.empty());
    } else {
      ASSERT_EQ(p.size(), 1u);
      EXPECT_NEAR(p[0].time - t0, 0.1, kTol);
      EXPECT_FALSE(p[0].loop);
      EXPECT_EQ(p[0].volume, 1.0f);
    }
    h_->advance(0.1);
  }
}

TEST_F(SoundTest, TwoSoundActionsInARowStartHalfASecondApartAndOverlap) {
  const double t0 = now();
  // The second sound starts at 0.6 s, while the first lasts until 3.1 s, so both are audible at
  // 0.7 s. The closing delay keeps the sequence running past that check, as its end would silence
  // them.
  scene_->runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("long.wav", 0.5f),
                                     SoundAction::create("half.wav", 0.5f), DelayTime::create(1)));
  h_->advance(0.7);
  ASSERT_EQ(plays("long.wav").size(), 1u);
  ASSERT_EQ(plays("half.wav").size(), 1u);
  EXPECT_NEAR(plays("half.wav")[0].time - plays("long.wav")[0].time, 0.5, kTol);
  EXPECT_NEAR(plays("long.wav")[0].time - t0, 0.1, kTol);
  EXPECT_EQ(sounding(), (std::vector<std::string>{"long.wav", "half.wav"}));
}

TEST_F(SoundTest, SoundStopsWhenItsSequenceEndsAndIsReleased) {
  bool called = false;
  scene_->runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("long.wav", 0.5f),
                                     CallFunc::create([&] { called = true; })));
  // A play of the same file through the manager goes with it: the file leaves the cache.
  sound()->playEffect("long.wav");
  // At 0.55 s the sequence has 0.05 s left, and both 3 s plays are still sounding. The next step
  // brings it to its end at 0.6 s.
  h_->advance(0.55);
  EXPECT_EQ(sounding(), (std::vector<std::string>{"long.wav", "long.wav"}));
  h_->advance(0.05);
  EXPECT_TRUE(called);
  EXPECT_EQ(scene_->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(sounding().empty());
  const auto uncaches = calls("uncache");
  ASSERT_EQ(uncaches.size(), 1u);
  EXPECT_EQ(uncaches[0].file, "long.wav");
  EXPECT_NEAR(uncaches[0].time, now(), kTol);
}

TEST_F(SoundTest, StopAllEffectSparesSoundActionsButStoppingTheNodesActionsSilencesThem) {
  scene_->runAction(
      Sequence::create(DelayTime::create(0.1f), SoundAction::create("long.wav", 0.5f), DelayTime::create(2)));
  sound()->playEffect("two.wav");
  h_->advance(0.3);
  // Listed by start time: the effect began at once, the action's sound 0.1 s later.
  EXPECT_EQ(sounding(), (std::vector<std::string>{"two.wav", "long.wav"}));
  sound()->stopAllEffect();
  EXPECT_EQ(sounding(), std::vector<std::string>{"long.wav"});
  // The sequence would last 2.6 s, so at 0.3 s it is still running and it is this call that cuts
  // the sound.
  scene_->stopAllActions();
  EXPECT_TRUE(sounding().empty());
}

TEST_F(SoundTest, AStartedSoundActionPlaysOnlyOnceButItsCloneIsFresh) {
  // This reference keeps the action alive after the sequence is done, so that it can still be
  // queried and cloned below.
  engine::Ref<SoundAction> line = SoundAction::create("short.wav", 0.5f);
  settle();
  int rounds = 0;
  scene_->runAction(engine::Repeat::create(Sequence::create(line, CallFunc::create([&] { ++rounds; })), 3));
  // Three rounds of 0.5 s take 1.5 s. Repeat runs the same action object each time, so the later
  // rounds keep their length but play nothing.
  h_->advance(1.6);
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(plays("short.wav").size(), 1u);
  EXPECT_TRUE(line->hasStarted());

  engine::Ref<engine::Action> copy = line->clone();
  // Only a borrowed pointer; `copy` owns the clone.
  auto* fresh = static_cast<SoundAction*>(copy.get());
  EXPECT_FALSE(fresh->hasStarted());
  EXPECT_EQ(fresh->getFile(), "short.wav");
  EXPECT_FLOAT_EQ(fresh->getDuration(), line->getDuration());
  scene_->runAction(fresh);
  // No frame has run since the clone was started, so its play began at once.
  EXPECT_EQ(plays("short.wav").size(), 2u);
}

TEST_F(SoundTest, RunAloneItLastsAsLongAsItsSound) {
  // The line is loaded in a later frame here: the duration follows once the play has begun.
  scene_->runAction(SoundAction::create("two.wav", 0.5f));
  // The sound lasts 2 s, so the action must still run at 1.9 s, well past the 0.5 s it was created
  // with, and be gone at 2.05 s.
  h_->advance(1.9);
  EXPECT_EQ(scene_->getNumberOfRunningActions(), 1);
  EXPECT_EQ(sounding(), std::vector<std::string>{"two.wav"});
  h_->advance(0.15);
  EXPECT_EQ(scene_->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(sounding().empty());
}

TEST_F(SoundTest, ALineStoppedBeforeItsFileLoadedNeverPlays) {
  scene_->runAction(SoundAction::create("long.wav", 0.5f));
  scene_->stopAllActions();
  // Leaves several frames for the file to finish loading, so a play begun late would show up in
  // the log.
  h_->advance(0.2);
  EXPECT_TRUE(plays("long.wav").empty());
}

}  // namespace
