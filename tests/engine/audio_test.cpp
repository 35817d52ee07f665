/*
 * Tests the audio engines against small WAV and MP3 files that the tests write into a temporary
 * folder. The SDL engine runs on the dummy driver, so its tests pump update() until the mixer has
 * got somewhere, while the recording engine is tested on a clock the test sets itself. Sounds are
 * named by file, found through a resolver, and each play is then handled by the id it returned.
 * Preloads report through callbacks, and much of the checking is about when those come and in what
 * order. The loader is tried with a background thread, on the main thread, and with a decoder that
 * the test controls.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/null_audio_engine.h"
#include "engine/audio/recording_audio_engine.h"
#include "engine/audio/sdl_audio_engine.h"
#include "engine/audio/sound_file_length.h"
#include "engine/base/log.h"

namespace fs = std::filesystem;
using engine::AudioEngine;

namespace {

// Writes the lowest `bytes` bytes of `value`, least significant first, as WAV headers need them.
// For example 22050 (0x5622) in 4 bytes becomes 22 56 00 00.
void putLe(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 16-bit mono WAV of a quiet tone lasting `seconds`.
void writeWav(const fs::path& path, double seconds, std::uint32_t rate = 22050) {
  // Rounded to whole samples, so the real length can be off by up to half a sample: 1.25 s at
  // 22050 Hz is 27562.5, written as 27563 samples. The tests' tolerances allow for that.
  const auto samples = static_cast<std::uint32_t>(std::lround(seconds * rate));
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36, and each sample adds 2.
  putLe(out, 36 + samples * 2, 4);
  out.write("WAVEfmt ", 8);
  putLe(out, 16, 4);
  putLe(out, 1, 2);  // PCM
  putLe(out, 1, 2);  // mono
  putLe(out, rate, 4);
  // Bytes per second, then bytes per sample frame, then bits per sample. The three must agree with
  // the mono 16-bit layout above.
  putLe(out, rate * 2, 4);
  putLe(out, 2, 2);
  putLe(out, 16, 2);
  out.write("data", 4);
  putLe(out, samples * 2, 4);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double v = 2000 * std::sin(2 * 3.14159265 * 440 * i / rate);
    // Going through int16_t keeps the sign and the mask then keeps the low 16 bits, so -1 is
    // written as FF FF.
    putLe(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)) & 0xFFFF, 2);
  }
}

// An MPEG-1 layer III stream of `frames` silent frames (128 kb/s, 44.1 kHz, 1152 samples each),
// optionally behind an ID3v2 tag and led by a Xing/Info frame carrying the frame count and
// LAME's encoder delay and padding (576 and 1000 samples, as gapless decoders drop them).
constexpr int kLameTrim = 576 + 1000;
void writeMp3(const fs::path& path, int frames, bool id3, bool infoFrame) {
  // The division gives 417.96; the fraction is dropped because the frame header below has its
  // padding bit clear.
  constexpr int kFrameBytes = 417;  // 144 * 128000 / 44100
  std::ofstream out(path, std::ios::binary);
  if (id3) {
    // An ID3v2 size is stored as four 7-bit digits, so the last bytes 1, 0 mean 1 * 128 + 0 = 128.
    // It has to match the number of zero bytes written next, or a reader would look for the first
    // frame in the wrong place.
    const char tag[10] = {'I', 'D', '3', 4, 0, 0, 0, 0, 1, 0};  // 128 bytes of tag body
    out.write(tag, 10);
    out.write(std::string(128, '\0').data(), 128);
  }
  auto frame = [&](const std::string& body) {
    // The length is given because the header ends in a zero byte, which the plain C string
    // constructor would drop. The same holds for the other literals with zeros in them.
    std::string bytes("\xFF\xFB\x90\x00", 4);
    bytes += body;
    bytes.resize(kFrameBytes, '\0');
    out.write(bytes.data(), kFrameBytes);
  };
  if (infoFrame) {
    std::string body(32, '\0');  // side information of a stereo MPEG-1 frame
    body += "Info";
    body += std::string("\x00\x00\x00\x01", 4);  // flags: frame count present
    // The count is big-endian, and only its low 16 bits are written, so it is right up to 65535
    // frames.
    body += std::string{static_cast<char>(0), static_cast<char>(0), static_cast<char>(frames >> 8),
                        static_cast<char>(frames & 0xFF)};
    body += "LAME3.100";
    // Fills the gap between the 9-character encoder name and the delay field, which starts at byte
    // 21 of this tag.
    body += std::string(12, '\0');
    // Two 12-bit numbers packed into three bytes: 576 is 0x240 and 1000 is 0x3E8, together
    // 0x2403E8.
    body += std::string("\x24\x03\xE8", 3);  // 576 << 12 | 1000
    frame(body);
  }
  // The info frame is extra and not in the count: with `frames` 100 the tagged file holds 101
  // frames, of which 100 are sound.
  for (int i = 0; i < frames; ++i) frame("");
}

// Owns a fresh folder for its own lifetime. The process id keeps test programs running side by
// side apart, and the counter keeps apart several folders of one process.
class TempFolder {
 public:
  TempFolder() {
    path_ =
        fs::temp_directory_path() / ("jt_audio_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    // With an error code remove_all() reports failure instead of throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  engine::SoundPathResolver resolver() const {
    // The path is copied into the function, so an engine can keep the resolver without a reference
    // to this object. An empty string stands for a file that does not exist.
    return [dir = path_](const std::string& file) {
      const fs::path p = dir / file;
      return fs::exists(p) ? p.string() : std::string();
    };
  }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

// Pumps the engine until `done` holds. The deadline only keeps a broken engine from hanging the
// run: every wait here is for something the mixer does, never for an amount of wall-clock time.
template <typename Predicate>
bool pumpUntil(AudioEngine& audio, Predicate done, double seconds = 60.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Tested before the first update, so a condition that already holds returns true without pumping
  // at all.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    audio.update(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(SoundFileLength, ReadsWavAndMp3Headers) {
  TempFolder dir;
  writeWav(dir.path() / "a.wav", 1.25);
  writeMp3(dir.path() / "plain.mp3", 100, false, false);
  writeMp3(dir.path() / "tagged.mp3", 100, true, true);
  std::ofstream(dir.path() / "junk.mp3") << "not a sound at all, just some text\n";
  EXPECT_NEAR(engine::soundFileLength((dir.path() / "a.wav").string()), 1.25f, 1e-4f);
  // 100 frames of 1152 samples are 115200 samples, about 2.612 s. The tagged file loses the 1576
  // trimmed samples and comes to about 2.577 s.
  EXPECT_NEAR(engine::soundFileLength((dir.path() / "plain.mp3").string()), 100 * 1152 / 44100.0f, 1e-4f);
  EXPECT_NEAR(engine::soundFileLength((dir.path() / "tagged.mp3").string()), (100 * 1152 - kLameTrim) / 44100.0f,
              1e-4f);
  // Zero is the answer both for content that is no sound and for a file that is not there.
  EXPECT_EQ(engine::soundFileLength((dir.path() / "junk.mp3").string()), 0.0f);
  EXPECT_EQ(engine::soundFileLength((dir.path() / "none.wav").string()), 0.0f);
}

// The real mixer on SDL's dummy driver: a real device that plays in real time to nowhere.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    writeWav(dir_.path() / "short.wav", 0.05);
    writeWav(dir_.path() / "half.wav", 0.5);
    writeWav(dir_.path() / "long.wav", 3.0);
    writeMp3(dir_.path() / "tune.mp3", 200, true, true);
    const int before = engine::warningCount();
    // loading() is virtual and is called here rather than in a constructor, where a derived
    // fixture's override would not yet be in effect.
    audio_ = engine::SdlAudioEngine::create(dir_.resolver(), loading());
    // create() falls back to a silent engine when no device opens, so the type is checked;
    // otherwise the tests could run against the wrong engine.
    ASSERT_NE(dynamic_cast<engine::SdlAudioEngine*>(audio_.get()), nullptr)
        << "the dummy audio driver should always open";
    ASSERT_EQ(engine::warningCount(), before);
  }
  void TearDown() override { audio_.reset(); }
  virtual engine::AudioLoading loading() const { return engine::AudioLoading::Background; }

  TempFolder dir_;
  // Declared after the folder and so destroyed before it, though TearDown() normally ends the
  // engine earlier.
  std::unique_ptr<AudioEngine> audio_;
};

TEST_F(SdlAudioTest, PlaysGetUniqueIdsAndTheLengthOfTheirFile) {
  const int a = audio_->play("half.wav", false, 1.0f);
  const int b = audio_->play("half.wav", true, 0.5f);
  const int c = audio_->play("tune.mp3", false, 1.0f);
  ASSERT_NE(a, AudioEngine::kInvalidId);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_TRUE(audio_->isPlaying(a) && audio_->isPlaying(b) && audio_->isPlaying(c));
  EXPECT_NEAR(audio_->duration(a), 0.5f, 1e-3f);
  EXPECT_NEAR(audio_->duration(b), 0.5f, 1e-3f);
  // The decoder's length agrees with the one read from the headers (the recording engine's).
  EXPECT_NEAR(audio_->duration(c), engine::soundFileLength((dir_.path() / "tune.mp3").string()), 1e-3f);
  // An id that names no play has no length; callers see zero or less, not an error.
  EXPECT_LE(audio_->duration(AudioEngine::kInvalidId), 0.0f);
  EXPECT_LE(audio_->duration(12345), 0.0f);
}

TEST_F(SdlAudioTest, StaleIdIsNeverTakenForTheNextPlayOnItsChannel) {
  // The shortest file, so that its channel is soon free for the next play.
  const int old = audio_->play("short.wav", false, 1.0f);
  ASSERT_TRUE(pumpUntil(*audio_, [&] { return !audio_->isPlaying(old); }));
  EXPECT_LE(audio_->duration(old), 0.0f);
  const int next = audio_->play("long.wav", false, 1.0f);  // takes the channel `old` had
  audio_->pause(old);
  audio_->setVolume(old, 0.0f);
  audio_->stop(old);
  EXPECT_TRUE(audio_->isPlaying(next));
  // Three seconds is the length of long.wav, so the id really belongs to the new play and not to
  // the 0.05 s one before it.
  EXPECT_NEAR(audio_->duration(next), 3.0f, 1e-3f);
  // Ids that name no play must be harmless in every one of these calls, and must not touch the
  // play that is running.
  for (int id : {AudioEngine::kInvalidId, 999}) {
    audio_->pause(id);
    audio_->resume(id);
    audio_->stop(id);
    audio_->setVolume(id, 1.0f);
  }
  EXPECT_TRUE(audio_->isPlaying(next));
}

TEST_F(SdlAudioTest, PauseResumeAndStop) {
  // Half a second: longer than one mixing buffer of the dummy driver, so the play cannot have
  // been mixed to its end before the pause lands.
  // The play and its pause come within the first millisecond of the mixer's life in most runs:
  // SDL_mixer loses a pause stamped with tick 0 unless the engine sees to it.
  auto& sdl = dynamic_cast<engine::SdlAudioEngine&>(*audio_);
  const int id = audio_->play("half.wav", false, 1.0f);
  audio_->pause(id);
  const double pausedAt = sdl.mixedSeconds();
  // Waits on the mixer's own clock: 0.7 s of mixing is more than the file's 0.5 s, so a play that
  // had not been paused would be over by now.
  ASSERT_TRUE(pumpUntil(*audio_, [&] { return sdl.mixedSeconds() - pausedAt > 0.7; }))
      << "the mixer must go on running";
  EXPECT_TRUE(audio_->isPlaying(id)) << "a paused play must not run out";
  audio_->resume(id);
  EXPECT_TRUE(pumpUntil(*audio_, [&] { return !audio_->isPlaying(id); }));

  const int looping = audio_->play("short.wav", true, 1.0f);
  const double loopedFrom = sdl.mixedSeconds();
  ASSERT_TRUE(pumpUntil(*audio_, [&] { return sdl.mixedSeconds() - loopedFrom > 0.15; }));
  EXPECT_TRUE(audio_->isPlaying(looping)) << "three times its length, and looping on";
  audio_->stop(looping);
  EXPECT_FALSE(audio_->isPlaying(looping));
}

TEST_F(SdlAudioTest, PauseAllHoldsEveryPlayAndResumeAllOnlyThoseItHeld) {
  auto& sdl = dynamic_cast<engine::SdlAudioEngine&>(*audio_);
  const int voice = audio_->play("half.wav", false, 1.0f);
  const int music = audio_->play("half.wav", false, 1.0f);
  // pauseAll() must tell this play from the one it pauses itself, or resumeAll() would start it
  // again.
  audio_->pause(music);  // paused on its own, as the music is while a game runs
  audio_->pauseAll();
  const double from = sdl.mixedSeconds();
  ASSERT_TRUE(pumpUntil(*audio_, [&] { return sdl.mixedSeconds() - from > 0.7; }));
  EXPECT_TRUE(audio_->isPlaying(voice)) << "held, not run out";
  audio_->resumeAll();
  // The voice runs to its end after resumeAll(). The music is equally long, so had it been resumed
  // too, it would be ending at about the same time.
  EXPECT_TRUE(pumpUntil(*audio_, [&] { return !audio_->isPlaying(voice); }));
  EXPECT_TRUE(audio_->isPlaying(music)) << "what was paused before stays paused";
}

TEST_F(SdlAudioTest, MoreChannelsWhenAllAreBusy) {
  std::vector<int> ids;
  ids.reserve(40);
  // Forty plays of three seconds overlap, far more than the 8 channels SDL_mixer starts with, so
  // the engine has to add channels rather than refuse a play or cut one off.
  for (int i = 0; i < 40; ++i) ids.push_back(audio_->play("long.wav", false, 0.1f));
  for (int id : ids) EXPECT_TRUE(audio_->isPlaying(id)) << id;
  EXPECT_GE(dynamic_cast<engine::SdlAudioEngine&>(*audio_).channelCount(), 40);
}

TEST_F(SdlAudioTest, UncacheStopsEveryPlayOfTheFileOnly) {
  const int a1 = audio_->play("long.wav", false, 1.0f);
  const int a2 = audio_->play("long.wav", true, 1.0f);
  // A looping play of another file, which does not run out by itself: if it stops, uncache()
  // reached too far.
  const int b = audio_->play("half.wav", true, 1.0f);
  audio_->uncache("long.wav");
  EXPECT_FALSE(audio_->isPlaying(a1));
  EXPECT_FALSE(audio_->isPlaying(a2));
  EXPECT_TRUE(audio_->isPlaying(b));
  const int again = audio_->play("long.wav", false, 1.0f);  // decoded anew
  EXPECT_TRUE(audio_->isPlaying(again));
  EXPECT_NEAR(audio_->duration(again), 3.0f, 1e-3f);
}

// A tune as long as the home screen's streams instead of being decoded whole; what the game
// does with its id works the same, and a second play at once is decoded whole after all.
TEST_F(SdlAudioTest, LongFileStreamsWithTheSameIdOperations) {
  auto& sdl = dynamic_cast<engine::SdlAudioEngine&>(*audio_);
  // Taken from the engine's own threshold, so the file stays long enough to stream if that value
  // changes. The low sample rate in the next line keeps the file small.
  const double seconds = engine::SdlAudioEngine::kStreamSeconds + 1;
  writeWav(dir_.path() / "tune.wav", seconds, 8000);
  bool loaded = false;
  audio_->preload("tune.wav", [&](bool ok) { loaded = ok; });
  ASSERT_TRUE(pumpUntil(*audio_, [&] { return loaded; }));
  const int tune = audio_->play("tune.wav", true, 0.5f);
  ASSERT_TRUE(audio_->isPlaying(tune));
  EXPECT_TRUE(sdl.isStreaming(tune));
  EXPECT_NEAR(audio_->duration(tune), seconds, 1e-3f);
  // The stream is taken by the first play, so this one gets decoded samples, and must still report
  // the full length.
  const int second = audio_->play("tune.wav", false, 1.0f);
  const int effect = audio_->play("half.wav", false, 1.0f);
  EXPECT_TRUE(audio_->isPlaying(second) && audio_->isPlaying(effect));
  EXPECT_FALSE(sdl.isStreaming(second));
  EXPECT_FALSE(sdl.isStreaming(effect));
  EXPECT_NEAR(audio_->duration(second), seconds, 1e-3f);

  audio_->pause(tune);
  audio_->setVolume(tune, 0.2f);
  const double pausedAt = sdl.mixedSeconds();
  // The 0.3 s of mixing shows that the stream outlasts its pause, and that changing the volume
  // meanwhile does not end it.
  ASSERT_TRUE(pumpUntil(*audio_, [&] { return sdl.mixedSeconds() - pausedAt > 0.3; }));
  EXPECT_TRUE(audio_->isPlaying(tune));
  audio_->resume(tune);
  // Stopping the streamed play must leave the second play of the same file alone, although both
  // come from one file name.
  audio_->stop(tune);
  EXPECT_FALSE(audio_->isPlaying(tune));
  EXPECT_TRUE(audio_->isPlaying(second));
  audio_->pause(tune);  // stale: ignored, and no harm to the whole-decoded play
  EXPECT_TRUE(audio_->isPlaying(second));

  // The stream is free again; dropping the file ends every play of it, streamed or not.
  const int again = audio_->play("tune.wav", false, 1.0f);
  EXPECT_TRUE(sdl.isStreaming(again));
  audio_->uncache("tune.wav");
  EXPECT_FALSE(audio_->isPlaying(again));
  EXPECT_FALSE(audio_->isPlaying(second));
  EXPECT_TRUE(audio_->isPlaying(effect));
  EXPECT_TRUE(sdl.isStreaming(audio_->play("tune.wav", false, 1.0f))) << "opened anew";
}

TEST_F(SdlAudioTest, PreloadNoticeComesFromUpdateThenAtOnceWhenCached) {
  int calls = 0;
  bool result = false;
  audio_->preload("tune.mp3", [&](bool ok) {
    ++calls;
    result = ok;
  });
  EXPECT_EQ(calls, 0) << "a load is never reported from inside preload()";
  ASSERT_TRUE(pumpUntil(*audio_, [&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result);

  bool atOnce = false;
  audio_->preload("tune.mp3", [&](bool ok) { atOnce = ok; });
  // The file is in the cache now, so the notice runs inside preload() itself, without an update().
  EXPECT_TRUE(atOnce);
  audio_->preload("tune.mp3", nullptr);  // an empty notice is allowed
  audio_->update(0);
  // Still one: neither the later preloads nor the update may run the first notice again.
  EXPECT_EQ(calls, 1);
}

TEST_F(SdlAudioTest, PlayDuringItsPreloadWaitsForTheLoad) {
  std::vector<bool> notices;
  // tune.mp3 is asked for last, so the play below is likely to come while its load is still
  // pending.
  for (const char* file : {"long.wav", "half.wav", "tune.mp3"}) {
    audio_->preload(file, [&](bool ok) { notices.push_back(ok); });
  }
  const int id = audio_->play("tune.mp3", false, 1.0f);
  EXPECT_TRUE(audio_->isPlaying(id));
  // 200 frames less the trimmed samples last about 5.19 s, so a length above 5 s shows that the
  // whole file is there, not a placeholder.
  EXPECT_GT(audio_->duration(id), 5.0f);
  EXPECT_TRUE(notices.empty()) << "notices only come from update()";
  ASSERT_TRUE(pumpUntil(*audio_, [&] { return notices.size() == 3; }));
  EXPECT_EQ(notices, std::vector<bool>(3, true));
}

TEST_F(SdlAudioTest, UncacheDuringPreloadReportsFailure) {
  std::vector<bool> notices;
  audio_->preload("long.wav", [&](bool ok) { notices.push_back(ok); });
  // The load may be queued, running or already finished at this point; in each case its notice has
  // to report failure.
  audio_->uncache("long.wav");
  ASSERT_TRUE(pumpUntil(*audio_, [&] { return !notices.empty(); }));
  audio_->settleLoads();  // a late decode comes back and must be dropped
  audio_->update(0);
  EXPECT_EQ(notices, std::vector<bool>{false});
  bool cached = true;
  // The notice stores the opposite of its result. A file still cached would report success at once
  // and turn the flag to false; if it stays true, no notice has come yet.
  audio_->preload("long.wav", [&](bool ok) { cached = !ok; });
  EXPECT_TRUE(cached) << "the dropped load must not have refilled the cache";
}

TEST_F(SdlAudioTest, MissingOrBrokenFilePlaysNothingAndWarnsOnce) {
  // Warnings are once per file name and process: fresh names keep the test repeatable.
  static int run = 0;
  const std::string broken = "broken" + std::to_string(++run) + ".wav";
  std::ofstream(dir_.path() / broken) << "RIFF this is no wave";
  for (const std::string& file : {"sfx/missing" + std::to_string(run) + ".mp3", broken}) {
    const int before = engine::warningCount();
    EXPECT_EQ(audio_->play(file, false, 1.0f), AudioEngine::kInvalidId) << file;
    // The second play and the preload below fail as well, but add no warning: the count may rise
    // by one in all.
    EXPECT_EQ(audio_->play(file, true, 1.0f), AudioEngine::kInvalidId) << file;
    bool ok = true;
    int calls = 0;
    audio_->preload(file, [&](bool result) {
      ok = result;
      ++calls;
    });
    // The notice may come from inside preload() or from this update; the test only asks that it
    // has come once by now.
    audio_->update(0);
    EXPECT_EQ(calls, 1) << file;
    EXPECT_FALSE(ok) << file;
    EXPECT_EQ(engine::warningCount(), before + 1) << file;
  }
}

// The browser build's loader: no thread, preloads decoded on the main thread from update().
class SdlAudioMainThreadTest : public SdlAudioTest {
 protected:
  engine::AudioLoading loading() const override { return engine::AudioLoading::OnMainThread; }
};

TEST_F(SdlAudioMainThreadTest, PreloadsAreDecodedAFewAFrameAndNoticedFromUpdate) {
  std::vector<std::string> noticed;
  const std::vector<std::string> files = {"short.wav", "half.wav", "long.wav", "tune.mp3", "short.wav"};
  for (const std::string& file : files) {
    // The name is captured by value, because the notice runs long after this turn of the loop.
    audio_->preload(file, [&, file](bool ok) { noticed.push_back(file + (ok ? "" : " failed")); });
  }
  EXPECT_TRUE(noticed.empty()) << "a load is never reported from inside preload()";
  audio_->update(0);
  // The first update decodes short.wav and half.wav. Both notices for short.wav come together,
  // ahead of half.wav, although the second was asked for last.
  EXPECT_EQ(noticed, (std::vector<std::string>{"short.wav", "short.wav", "half.wav"}))
      << "two decodes a frame; a second preload of a file waits for the same load";
  // A play of a file still queued decodes it at once and takes it out of the queue.
  const int id = audio_->play("tune.mp3", false, 1.0f);
  EXPECT_TRUE(audio_->isPlaying(id));
  EXPECT_GT(audio_->duration(id), 5.0f);
  // Only long.wav is still queued. The notice for tune.mp3, already decoded by the play, comes out
  // before it.
  audio_->update(0);
  EXPECT_EQ(noticed.size(), 5u);
  EXPECT_EQ(noticed[3], "tune.mp3") << "the play's own decode settles its waiting notices";
  EXPECT_EQ(noticed[4], "long.wav");
}

TEST_F(SdlAudioMainThreadTest, SettleDecodesEverythingAndUncacheCancels) {
  std::vector<std::string> noticed;
  for (const char* file : {"short.wav", "half.wav", "long.wav", "tune.mp3"}) {
    audio_->preload(file, [&, file](bool ok) { noticed.push_back(std::string(file) + (ok ? "" : " failed")); });
  }
  audio_->uncache("long.wav");
  audio_->settleLoads();
  audio_->update(0);
  // The cancelled file reports first, as its failure was settled before settleLoads() decoded the
  // other three in the order they were asked for.
  EXPECT_EQ(noticed, (std::vector<std::string>{"long.wav failed", "short.wav", "half.wav", "tune.mp3"}));
  int again = 0;
  // Three outcomes are told apart: 0 while no notice has come, 1 for success and -1 for failure.
  audio_->preload("long.wav", [&](bool ok) { again = ok ? 1 : -1; });
  EXPECT_EQ(again, 0) << "the dropped decode must not have refilled the cache";
  audio_->update(0);
  EXPECT_EQ(again, 1);
}

// A decoder elsewhere (the browser's, in the browser build), played by the test: it keeps what
// it was given and finishes each when told, with silence of a chosen length or a failure.
class HeldDecoder : public engine::SoundDecoder {
 public:
  bool begin(std::uint64_t ticket, const std::string& path, const Layout& layout) override {
    layout_ = layout;
    begun.push_back(fs::path(path).filename().string());
    // Tests speak of files by name and the engine by ticket; this links the two. A file begun
    // again replaces its older ticket.
    tickets[begun.back()] = ticket;
    return true;
  }
  // Hands back one finished decode per call, oldest first, and false when there is none. The
  // samples go into memory that the engine supplies through `room`; if the size is zero or no
  // memory is given, the count of zero bytes tells the engine that the decode failed.
  bool takeFinished(std::uint64_t& ticket, std::uint32_t& bytes, const Room& room) override {
    if (done_.empty()) return false;
    const auto [t, size] = done_.front();
    done_.erase(done_.begin());
    ticket = t;
    void* out = size > 0 ? room(t, size) : nullptr;
    if (out) std::memset(out, 0, size);
    bytes = out ? size : 0;
    return true;
  }
  // Only noted down: the ticket can still be finished afterwards, which is how a test produces a
  // result that comes too late.
  void cancel(std::uint64_t ticket) override { cancelled.push_back(ticket); }
  // Finishes `file` with `seconds` of silence, or (negative) as a failure.
  void finish(const std::string& file, double seconds) {
    std::uint32_t bytes = 0;
    if (seconds >= 0) {
      // The low byte of an SDL audio format is its sample size in bits: 16-bit stereo gives 2 *
      // (16 / 8) = 4 bytes a frame.
      const int frameBytes = layout_.channels * ((layout_.format & 0xFF) / 8);  // SDL's bit size
      // Rounded to whole frames before multiplying, so the buffer never ends in the middle of one.
      // At 44100 Hz and 4 bytes a frame, 1.5 s is 66150 frames, or 264600 bytes.
      bytes = static_cast<std::uint32_t>(std::lround(seconds * layout_.frequency)) * frameBytes;
    }
    // at() throws for a file that was never begun, so a mistake in a test shows up here instead of
    // finishing some other ticket.
    done_.emplace_back(tickets.at(file), bytes);
  }

  std::vector<std::string> begun;
  std::map<std::string, std::uint64_t> tickets;
  std::vector<std::uint64_t> cancelled;

 private:
  Layout layout_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> done_;  // ticket, bytes
};

class SdlAudioDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    writeWav(dir_.path() / "short.wav", 0.05);
    writeWav(dir_.path() / "half.wav", 0.5);
    writeWav(dir_.path() / "long.wav", 3.0);
    writeWav(dir_.path() / "tune.wav", engine::SdlAudioEngine::kStreamSeconds + 1);
    audio_ = engine::SdlAudioEngine::create(dir_.resolver(), engine::AudioLoading::OnMainThread, &decoder_);
    ASSERT_NE(dynamic_cast<engine::SdlAudioEngine*>(audio_.get()), nullptr);
  }
  void TearDown() override { audio_.reset(); }
  std::function<void(bool)> note(const std::string& file) {
    return [this, file](bool ok) { noticed.push_back(file + (ok ? "" : " failed")); };
  }

  // Declared before the engine, which is given its address, and so destroyed after it.
  HeldDecoder decoder_;
  TempFolder dir_;
  std::unique_ptr<AudioEngine> audio_;
  std::vector<std::string> noticed;
};

TEST_F(SdlAudioDecoderTest, PreloadsAreDecodedThereAndTheirSamplesPlay) {
  for (const char* file : {"short.wav", "tune.wav", "half.wav"}) audio_->preload(file, note(file));
  // Two updates, because only one file a frame is handed to the decoder.
  audio_->update(0);
  audio_->update(0);
  EXPECT_EQ(decoder_.begun, (std::vector<std::string>{"short.wav", "half.wav"}))
      << "a file long enough to stream is opened here, never decoded whole";
  EXPECT_EQ(noticed, (std::vector<std::string>{"tune.wav"}));
  const int tune = audio_->play("tune.wav", false, 1.0f);
  EXPECT_TRUE(dynamic_cast<engine::SdlAudioEngine*>(audio_.get())->isStreaming(tune));
  // The samples handed back are the sound: its length is theirs, not the file's.
  decoder_.finish("short.wav", 1.5);
  audio_->update(0);
  EXPECT_EQ(noticed.back(), "short.wav");
  const int id = audio_->play("short.wav", false, 1.0f);
  // The file itself lasts 0.05 s, so 1.5 s can only come from the samples the decoder handed back.
  EXPECT_NEAR(audio_->duration(id), 1.5f, 1e-3f);
  // A failure there leaves the file to the mixer's own decoder.
  decoder_.finish("half.wav", -1);
  audio_->update(0);
  // The name comes without " failed": to the caller the preload succeeded, and the 0.5 s below is
  // the file's real length.
  EXPECT_EQ(noticed.back(), "half.wav");
  EXPECT_NEAR(audio_->duration(audio_->play("half.wav", false, 1.0f)), 0.5f, 1e-3f);
  EXPECT_TRUE(decoder_.cancelled.empty());
}

TEST_F(SdlAudioDecoderTest, APlayOrASettleDoesNotWaitForTheDecoder) {
  for (const char* file : {"half.wav", "long.wav"}) audio_->preload(file, note(file));
  audio_->update(0);
  EXPECT_EQ(decoder_.begun.size(), 1u) << "one handed over a frame";
  audio_->update(0);
  ASSERT_EQ(decoder_.begun.size(), 2u);
  // Played before its samples came: decoded at once here, the decode there called off, and its
  // late result dropped (freed) rather than taken.
  const int id = audio_->play("half.wav", false, 1.0f);
  EXPECT_NEAR(audio_->duration(id), 0.5f, 1e-3f);
  EXPECT_EQ(decoder_.cancelled, (std::vector<std::uint64_t>{decoder_.tickets.at("half.wav")}));
  // A late result of a different length, 2 s instead of 0.5 s, so that taking it by mistake would
  // show in the duration checked at the end.
  decoder_.finish("half.wav", 2.0);
  audio_->settleLoads();
  EXPECT_EQ(decoder_.cancelled.size(), 2u) << "settling decodes here what was still away";
  audio_->update(0);
  // One notice for each file, both successful, even though neither was finished by the decoder in
  // time.
  EXPECT_EQ(noticed, (std::vector<std::string>{"half.wav", "long.wav"}));
  EXPECT_NEAR(audio_->duration(audio_->play("half.wav", false, 1.0f)), 0.5f, 1e-3f);
  EXPECT_NEAR(audio_->duration(audio_->play("long.wav", false, 1.0f)), 3.0f, 1e-3f);
}

TEST(SdlAudioFallback, NoDeviceGivesASilentEngineAndOneWarning) {
  TempFolder dir;
  writeWav(dir.path() / "half.wav", 0.5);
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  const int before = engine::warningCount();
  auto audio = engine::SdlAudioEngine::create(dir.resolver());
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(dynamic_cast<engine::SdlAudioEngine*>(audio.get()), nullptr);
  EXPECT_EQ(engine::warningCount(), before + 1);
  const int id = audio->play("half.wav", false, 1.0f);
  EXPECT_TRUE(audio->isPlaying(id));
  EXPECT_NEAR(audio->duration(id), 0.5f, 1e-3f);
}

// The recording engine with no inner engine, on a clock stepped by hand.
class RecordingAudioTest : public ::testing::Test {
 protected:
  RecordingAudioTest() {
    writeWav(dir_.path() / "two.wav", 2.0);
    writeWav(dir_.path() / "one.wav", 1.0);
    writeMp3(dir_.path() / "tune.mp3", 100, true, false);
  }
  using Sounding = engine::RecordingAudioEngine::Sounding;

  TempFolder dir_;
  // There is no inner engine to ask, so the resolver is what lets this one find the files and know
  // how long they last.
  engine::RecordingAudioEngine audio_{nullptr, dir_.resolver()};
};

// two.wav starts at 1, is paused from 2 to 4 with one second heard, and so ends at 5. The loop
// runs from 1 until it is stopped at 4.5.
TEST_F(RecordingAudioTest, PlaysFollowTheGameClock) {
  audio_.update(1.0);
  const int two = audio_.play("two.wav", false, 1.0f);
  const int loop = audio_.play("one.wav", true, 0.5f);
  EXPECT_NEAR(audio_.duration(two), 2.0f, 1e-3f);
  audio_.update(2.0);
  audio_.pause(two);  // heard 1 s of 2
  audio_.update(4.0);
  audio_.resume(two);
  audio_.update(4.5);
  audio_.stop(loop);
  audio_.update(4.9);
  EXPECT_TRUE(audio_.isPlaying(two));
  audio_.update(5.0);
  EXPECT_FALSE(audio_.isPlaying(two));
  EXPECT_FALSE(audio_.isPlaying(loop));

  // Asked after the run is over, so the answers come from the record. A play counts from the
  // moment it starts (1.0) but no longer at the moment it ends (5.0).
  const struct {
    double t;
    std::vector<Sounding> expected;
  } cases[] = {
      {0.5, {}},
      {1.0, {{two, "two.wav"}, {loop, "one.wav"}}},
      {1.9, {{two, "two.wav"}, {loop, "one.wav"}}},
      {3.0, {{loop, "one.wav"}}},  // paused from 2 to 4
      {4.2, {{two, "two.wav"}, {loop, "one.wav"}}},
      {4.7, {{two, "two.wav"}}},  // the loop was stopped at 4.5
      {4.99, {{two, "two.wav"}}},
      {5.0, {}},  // its second second ended at 5
  };
  for (const auto& c : cases) EXPECT_EQ(audio_.soundingAt(c.t), c.expected) << "t=" << c.t;
}

// A long scripted run drops the record between games; what still runs stays known.
TEST_F(RecordingAudioTest, ForgetKeepsWhatStillRunsOnly) {
  audio_.update(1.0);
  const int ended = audio_.play("one.wav", false, 1.0f);
  const int music = audio_.play("two.wav", true, 0.3f);
  const int paused = audio_.play("two.wav", false, 1.0f);
  audio_.pause(paused);
  audio_.update(2.5);
  ASSERT_FALSE(audio_.isPlaying(ended));
  audio_.forget();
  // What is left is the play of the music, the play of the paused sound and its pause; the play
  // that ended at 2.0 is gone.
  ASSERT_EQ(audio_.calls().size(), 3u);
  EXPECT_EQ(audio_.calls()[0].op, "play");
  // The paused play is kept in the record but is not heard, so it is missing here until it is
  // resumed.
  EXPECT_EQ(audio_.soundingAt(2.5), (std::vector<Sounding>{{music, "two.wav"}}));
  audio_.update(3.0);
  audio_.resume(paused);
  EXPECT_EQ(audio_.calls().back().file, "two.wav") << "the kept play is still known by its id";
  EXPECT_EQ(audio_.soundingAt(3.0), (std::vector<Sounding>{{music, "two.wav"}, {paused, "two.wav"}}));
}

TEST_F(RecordingAudioTest, UncacheEndsThePlaysOfItsFile) {
  const int a = audio_.play("two.wav", true, 1.0f);
  const int b = audio_.play("one.wav", true, 1.0f);
  const int c = audio_.play("tune.mp3", false, 1.0f);
  EXPECT_NEAR(audio_.duration(c), 100 * 1152 / 44100.0f, 1e-3f);
  audio_.update(0.5);
  audio_.uncache("two.wav");
  EXPECT_FALSE(audio_.isPlaying(a));
  // The record keeps the past as it was: before 0.5 the dropped file is still heard, after it no
  // longer.
  EXPECT_EQ(audio_.soundingAt(0.4), (std::vector<Sounding>{{a, "two.wav"}, {b, "one.wav"}, {c, "tune.mp3"}}));
  EXPECT_EQ(audio_.soundingAt(0.6), (std::vector<Sounding>{{b, "one.wav"}, {c, "tune.mp3"}}));
  // The tune's 2.61 s are over by now, which leaves the loop.
  EXPECT_EQ(audio_.soundingAt(3.0), (std::vector<Sounding>{{b, "one.wav"}}));
}

TEST_F(RecordingAudioTest, PreloadNoticesMimicTheCache) {
  std::vector<std::string> heard;
  auto note = [&](const std::string& what) {
    return [&heard, what](bool ok) { heard.push_back(what + (ok ? "+" : "-")); };
  };
  audio_.preload("one.wav", note("first"));
  audio_.preload("gone.wav", note("missing"));
  EXPECT_TRUE(heard.empty());
  audio_.update(0.1);
  // A file that cannot be found also waits for update() and then reports failure, in the order of
  // the requests.
  EXPECT_EQ(heard, (std::vector<std::string>{"first+", "missing-"}));
  audio_.preload("one.wav", note("cached"));
  EXPECT_EQ(heard.back(), "cached+");
  audio_.uncache("one.wav");
  audio_.preload("one.wav", note("dropped"));
  // Dropped before the update that would have reported it, so the pending notice turns into a
  // failure, as with the real engine.
  audio_.uncache("one.wav");
  audio_.update(0.2);
  EXPECT_EQ(heard.back(), "dropped-");
}

TEST_F(RecordingAudioTest, RecordsEveryCallAsJson) {
  audio_.update(0.25);
  audio_.preload("one.wav", nullptr);
  const int id = audio_.play("one.wav", true, 0.8f);
  audio_.update(0.5);
  // The entries that follow for this id carry the new volume, 0.25, not the 0.8 it was started
  // with.
  audio_.setVolume(id, 0.25f);
  audio_.pause(id);
  audio_.resume(id);
  audio_.stop(id);
  audio_.uncache("one.wav");
  // A play that fails is recorded all the same, with the id -1 and no "length" entry.
  const int missing = audio_.play("nothing.mp3", false, 1.0f);
  EXPECT_EQ(missing, AudioEngine::kInvalidId);
  const std::string i = std::to_string(id);
  EXPECT_EQ(audio_.toJson(),
            "[{\"time\":0.25,\"op\":\"preload\",\"file\":\"one.wav\",\"id\":-1,\"loop\":false,"
            "\"volume\":0.0},"
            "{\"time\":0.25,\"op\":\"play\",\"file\":\"one.wav\",\"id\":" +
                i +
                ",\"loop\":true,\"volume\":0.8,\"length\":1.0},"
                "{\"time\":0.5,\"op\":\"setVolume\",\"file\":\"one.wav\",\"id\":" +
                i +
                ",\"loop\":true,\"volume\":0.25},"
                "{\"time\":0.5,\"op\":\"pause\",\"file\":\"one.wav\",\"id\":" +
                i +
                ",\"loop\":true,\"volume\":0.25},"
                "{\"time\":0.5,\"op\":\"resume\",\"file\":\"one.wav\",\"id\":" +
                i +
                ",\"loop\":true,\"volume\":0.25},"
                "{\"time\":0.5,\"op\":\"stop\",\"file\":\"one.wav\",\"id\":" +
                i +
                ",\"loop\":true,\"volume\":0.25},"
                "{\"time\":0.5,\"op\":\"uncache\",\"file\":\"one.wav\",\"id\":-1,\"loop\":false,"
                "\"volume\":0.0},"
                "{\"time\":0.5,\"op\":\"play\",\"file\":\"nothing.mp3\",\"id\":-1,\"loop\":false,"
                "\"volume\":1.0}]");
}

TEST(RecordingAudioOverSdl, ForwardsToTheRealEngine) {
  TempFolder dir;
  writeWav(dir.path() / "half.wav", 0.5);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The wrapper takes ownership of the SDL engine. It gets no resolver of its own here, so the 0.5
  // s below comes from the engine inside.
  engine::RecordingAudioEngine audio(engine::SdlAudioEngine::create(dir.resolver()), nullptr);
  const int id = audio.play("half.wav", true, 1.0f);
  EXPECT_TRUE(audio.isPlaying(id));
  EXPECT_NEAR(audio.duration(id), 0.5f, 1e-3f);
  audio.stop(id);
  EXPECT_FALSE(audio.isPlaying(id));
  // Just the play and the stop: asking isPlaying() or duration() leaves no entry.
  ASSERT_EQ(audio.calls().size(), 2u);
  EXPECT_EQ(audio.calls()[1].op, "stop");
  EXPECT_EQ(audio.calls()[1].file, "half.wav");
}

}  // namespace
