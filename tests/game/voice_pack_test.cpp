// Voice packs: the sound of a recorded line, and packs kept, chosen, exported and imported.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/voices/voice_pack.h"
#include "app/voices/voice_sound.h"
#include "engine/audio/sdl_audio_engine.h"
#include "engine/audio/sound_file_length.h"
#include "helper_list.h"

namespace fs = std::filesystem;
using namespace voices;

namespace {

// Six rows, of which four count as lines: the `sfx` row and the one under `_parts` have to be left
// out. Baker's encouragement stands before its intro on purpose, so that a catalogue which merely
// kept the report's order would fail the ordering test.
const char* const kReport =
    "path\tkind\tduration_s\tlead_ms\tpeak_dbfs\twords\n"
    "sfx/baker/encouragement_1.mp3\tvoice\t1.5\t0\t-3\tYummy!\n"
    "sfx/baker/game_intro.mp3\tvoice\t2.0\t0\t-3\tLet's decorate cupcakes!\n"
    "sfx/baker/info_cake.mp3\tvoice\t0.4\t0\t-3\tCake.\n"
    "sfx/baker/end_sound.mp3\tsfx\t1.0\t0\t-3\t\n"
    "sfx/common/_parts/jobtown_word.mp3\tvoice\t1.0\t0\t-3\tJobtown!\n"
    "sfx/doctor/game_intro.mp3\tvoice\t2.0\t0\t-3\tLet's help!\n";

// A voice-like take: silence with a little room noise, then 1.2 s of a vowel with a syllable
// envelope, then silence again, at a microphone's modest level.
std::vector<std::int16_t> take(double lead = 0.5, double voice = 1.2, double tail = 0.7, double level = 0.1) {
  std::vector<std::int16_t> s;
  std::uint32_t noise = 1;
  const double total = lead + voice + tail;
  for (int i = 0; i < static_cast<int>(total * kRate); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The noise is a linear congruential generator with a fixed seed, wrapping at 32 bits, so the
    // same arguments give the same samples on each run and the limits in the tests can be tight.
    noise = noise * 1664525u + 1013904223u;
    // The upper 16 bits become a value from -0.5 to just under 0.5, then are scaled by 0.002: at
    // most 0.001 of full scale, or about 33 steps of a 16-bit sample.
    double v = (static_cast<double>(noise >> 16) / 65536.0 - 0.5) * 0.002;
    if (t >= lead && t < lead + voice) {
      const double u = t - lead;
      // A half sine over the whole voice, multiplied by a 3 Hz ripple between 0.2 and 1.0. The
      // sound therefore starts and ends at zero, which is why trimming can take a little off the
      // nominal length.
      const double env = std::sin(M_PI * u / voice) * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * u));
      // The second tone is three times the first, so their peaks do not coincide and the sum stays
      // below about 1.08. Even at level 0.9 the signal reaches only about 0.97, which keeps the
      // 16-bit conversion below in range.
      v += level * env * (std::sin(2 * M_PI * 220 * t) + 0.5 * std::sin(2 * M_PI * 660 * t));
    }
    s.push_back(static_cast<std::int16_t>(std::lround(v * 32767)));
  }
  return s;
}

// Runs a synthetic take through the same two steps as a real one, preparing and encoding. The
// problem text is not looked at here, so `voice` has to be a length that prepareTake accepts.
// Different lengths give files that can be told apart by their bytes.
std::vector<std::uint8_t> lineFile(double voice = 1.2) { return encodeLine(prepareTake(take(0.5, voice)).samples); }

// A file that cannot be opened reads as an empty string, not as a failure of the test.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream o;
  o << in.rdbuf();
  return o.str();
}

// Replaces what the file held, byte for byte. The folder must exist already, and the stream is
// closed on return, so the file is complete before the next step opens it.
void writeAll(const fs::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary);
  out << data;
}

// A tar entry written by hand, so that the hostile packs can hold what ours never writes.
std::string tarHeader(const std::string& name, std::uintmax_t size, char type = '0', const std::string& link = "") {
  // All zeros to begin with, so every field that is shorter than its slot is already padded with
  // NULs, as tar wants.
  char h[512] = {};
  // A name of exactly 100 bytes fills its field with no terminator, and a longer one is cut at
  // 100.
  std::memcpy(h, name.data(), std::min<std::size_t>(name.size(), 100));
  std::snprintf(h + 100, 8, "%07o", 0644);
  std::snprintf(h + 108, 8, "%07o", 0);
  std::snprintf(h + 116, 8, "%07o", 0);
  // Eleven octal digits and a NUL. The size is only a claim, independent of any data that follows:
  // 1 GB is written as 10000000000, which just uses all eleven digits.
  std::snprintf(h + 124, 12, "%011jo", size);
  std::snprintf(h + 136, 12, "%011o", 0);
  h[156] = type;
  std::memcpy(h + 157, link.data(), std::min<std::size_t>(link.size(), 100));
  // Six bytes, so that the NUL after "ustar" is copied too. The version "00" follows without a
  // terminator.
  std::memcpy(h + 257, "ustar", 6);
  std::memcpy(h + 263, "00", 2);
  // The checksum is defined over the header with its own field read as eight spaces, so the field
  // has to be blanked after all the others are filled and before the sum is taken.
  std::memset(h + 148, ' ', 8);
  unsigned sum = 0;
  // The cast makes bytes above 127 count as positive. Plain char may be signed, and the sum would
  // then differ from what a tar reader computes.
  for (char c : h) sum += static_cast<unsigned char>(c);
  // Six digits and a NUL take seven of the eight bytes, and the last one keeps its space from the
  // blanking above.
  std::snprintf(h + 148, 8, "%06o", sum);
  return std::string(h, 512);
}

std::string tarFile(const std::string& name, const std::string& data) {
  // Data is padded to a whole 512-byte block: 17 bytes get 495 zeros. The outer remainder matters
  // when the size is already a multiple of 512, where the inner part gives 512 and no padding is
  // wanted.
  return tarHeader(name, data.size()) + data + std::string((512 - data.size() % 512) % 512, '\0');
}

// Two blocks of zeros mark the end of a tar archive. Tests that leave this off make a pack that
// looks cut short.
std::string tarEnd() { return std::string(1024, '\0'); }

// The text is 29 bytes, so this entry takes exactly 1024: one block of header and one of data. The
// truncation case in the hostile packs relies on that size.
std::string packText() { return tarFile("pack.txt", "name = Grandma\nlanguage = fr\n"); }

std::string asString(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Gives each test an opened store in a folder of its own. The store lives in `root / "voices"`, so
// a test can put exported and hand-made packs directly in `root` without touching the store's
// files.
class VoicePackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("jt_voices_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a crashed run with the same process id may have left, before the store reads the
    // folder.
    fs::remove_all(root);
    packs.open((root / "voices").string(), Catalogue::fromReport(kReport));
  }
  void TearDown() override {
    // The failure counter is static and so shared by all stores. It is reset here as well because
    // a failed ASSERT leaves a test early, and the next test's writes would then fail.
    VoicePacks::failWriteAfter(0);
    packs.close();
    fs::remove_all(root);
  }
  VoicePacks packs;
  fs::path root;
};

}  // namespace

// Follows one take along the whole path: prepared, encoded, decoded again, then measured and
// played by the engine. Each stage is compared with the one before, so the first check to fail
// points at the stage that broke.
TEST(VoiceSound, ATakeIsTrimmedBroughtToTheVoicesLoudnessAndMeasuredExactly) {
  const Prepared p = prepareTake(take(0.5, 1.2, 0.7, 0.05));
  ASSERT_EQ(p.problem, "");
  // Trimmed to the sound: the lead-in a few tens of ms at most, the tail a word's fading end.
  const double seconds = static_cast<double>(p.samples.size()) / kRate;
  // The take is 2.4 s long with 1.2 s of voice. The lower limit shows that the word was not cut
  // into, the upper one that the silence on both sides is gone.
  EXPECT_GT(seconds, 1.05);
  EXPECT_LT(seconds, 1.35);
  EXPECT_NEAR(rmsDb(p.samples), kVoiceRmsDb, 0.5);
  EXPECT_LE(peakDb(p.samples), kPeakAimDb + 0.01);

  const std::vector<std::uint8_t> wav = encodeLine(p.samples);
  const Decoded d = decodeLine(wav);
  ASSERT_EQ(d.problem, "");
  // Encoding fills up the last block, so the decoded line is a whole number of blocks: never
  // shorter than the samples put in, and longer by less than one block.
  EXPECT_EQ(d.samples.size() % kBlockSamples, 0u);
  EXPECT_GE(d.samples.size(), p.samples.size());
  EXPECT_LT(d.samples.size(), p.samples.size() + kBlockSamples);
  // About 8 KB a second.
  EXPECT_NEAR(static_cast<double>(wav.size()) / d.seconds, kBytesPerSecond, 200);
  // The decoded line follows the original closely (4-bit ADPCM: well over 20 dB signal to noise).
  double signal = 0, error = 0;
  // Runs over the prepared samples only, since the padding at the end of the decoded line has no
  // counterpart to compare with.
  for (std::size_t i = 0; i < p.samples.size(); ++i) {
    // The prepared samples are already fractions of full scale while the decoded ones are 16-bit
    // integers, so only the second needs dividing.
    const double a = p.samples[i], b = d.samples[i] / 32767.0;
    signal += a * a;
    error += (a - b) * (a - b);
  }
  // A ratio of energies, hence 10 times the logarithm and not 20: 20 dB means that the error holds
  // less than a hundredth of the signal's energy.
  EXPECT_GT(10 * std::log10(signal / error), 20.0);

  // The engine's own length of the file, from its header, is the decoded length.
  const fs::path file = fs::temp_directory_path() / ("jt_voice_line_" + std::to_string(::getpid()) + ".wav");
  writeAll(file, asString(wav));
  EXPECT_NEAR(engine::soundFileLength(file.string()), d.seconds, 1e-4);
  // And SDL_mixer plays it for that long.
  {
    // The engine normally gets a function that turns a resource name into a path. Here the name is
    // a full path already and goes through unchanged. The enclosing block destroys the engine
    // before the file is removed.
    std::unique_ptr<engine::AudioEngine> audio = engine::SdlAudioEngine::create([](const std::string& f) { return f; });
    const int id = audio->play(file.string(), false, 1.0f);
    ASSERT_NE(id, engine::AudioEngine::kInvalidId);
    EXPECT_NEAR(audio->duration(id), d.seconds, 2e-3);
  }
  fs::remove(file);
}

TEST(VoiceSound, SilenceLoudTakesAndLongTakes) {
  EXPECT_EQ(prepareTake({}).problem, "nothing was recorded");
  // One second of a constant 3, about -81 dB below full scale: samples are there, but no sound.
  // Only the presence of a problem is checked, not its wording.
  EXPECT_NE(prepareTake(std::vector<std::int16_t>(kRate, 3)).problem, "");
  // A take that clips the microphone comes out at the voice's loudness, its peaks held down.
  const Prepared loud = prepareTake(take(0.2, 1.0, 0.2, 0.9));
  ASSERT_EQ(loud.problem, "");
  EXPECT_LE(peakDb(loud.samples), kPeakAimDb + 0.01);
  // Holding the peaks down costs loudness, so a loud take may end up to 3 dB under the aim, where
  // the quieter take above had to come within 0.5 dB.
  EXPECT_GT(rmsDb(loud.samples), kVoiceRmsDb - 3);
  // Talking for 20 s: the line stops at the limit.
  const Prepared along = prepareTake(take(0.1, 20.0, 0.1));
  EXPECT_LE(static_cast<double>(along.samples.size()) / kRate, kMaxLineSeconds + 1e-6);
  // A line of the longest kind is played whole: long files stream, and the stream's reader does
  // not read this format, so such a line is decoded at once instead.
  const fs::path file = fs::temp_directory_path() / ("jt_voice_long_" + std::to_string(::getpid()) + ".wav");
  writeAll(file, asString(encodeLine(along.samples)));
  {
    std::unique_ptr<engine::AudioEngine> audio = engine::SdlAudioEngine::create([](const std::string& f) { return f; });
    const int id = audio->play(file.string(), false, 1.0f);
    ASSERT_NE(id, engine::AudioEngine::kInvalidId);
    // The file may be longer than the prepared samples by part of a block, so the tolerance is
    // wider than it would be against the decoded length.
    EXPECT_NEAR(audio->duration(id), static_cast<double>(along.samples.size()) / kRate, 0.01);
  }
  fs::remove(file);
}

TEST(VoiceSound, DecodingRefusesWhatThisGameDidNotWrite) {
  std::vector<std::uint8_t> wav = lineFile();
  // Each case damages a fresh copy of one good file in one respect. The fixed offsets are fields
  // of the WAV header, low byte first: the format tag at 20, the sample rate at 24 and the byte
  // rate at 28.
  const struct {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  } cases[] = {
      {"not a WAV",
       [](auto& w) {
         w.assign({'h', 'e', 'l', 'l', 'o'});
       }},
      {"other rate", [](auto& w) { w[24] = 0x44; }},
      {"PCM", [](auto& w) { w[20] = 1; }},
      // Decoded whole, but measured by its header's byte rate as 2.9 times as long as it is.
      {"another byte rate", [](auto& w) { w[28] = 0x00, w[29] = 0x5d; }},
      {"bad block", [](auto& w) { w[60 + 2] = 200; }},
      {"cut", [](auto& w) { w.resize(w.size() - 100); }},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bad = wav;
    c.spoil(bad);
    // Any problem text will do. The good file is not decoded here; that it is accepted is shown by
    // the test of a whole take.
    EXPECT_NE(decodeLine(bad).problem, "") << c.what;
  }
}

TEST(VoiceCatalogue, LinesByHelperInTheOrderAGameSaysThem) {
  const Catalogue c = Catalogue::fromReport(kReport);
  ASSERT_EQ(c.lines().size(), 4u);  // no effect, no part of a mix
  EXPECT_EQ(c.groups(), (std::vector<std::string>{"baker", "doctor"}));
  const auto baker = c.linesOf("baker");
  ASSERT_EQ(baker.size(), 3u);
  // The intro comes first although the report lists it second, and the information line comes
  // last.
  EXPECT_EQ(baker[0]->file, "sfx/baker/game_intro.mp3");
  EXPECT_EQ(baker[1]->file, "sfx/baker/encouragement_1.mp3");
  EXPECT_TRUE(baker[2]->info);
  EXPECT_EQ(baker[0]->words, "Let's decorate cupcakes!");
  // A pack holds a line as .wav under the name of the built .mp3. The lookup translates the
  // ending, and gives an empty string for a name that is no line, such as an effect.
  EXPECT_EQ(c.lineForEntry("sfx/baker/game_intro.wav"), "sfx/baker/game_intro.mp3");
  EXPECT_EQ(c.lineForEntry("sfx/baker/end_sound.wav"), "");
}

TEST(VoiceCatalogue, TheBuiltGameHasItsLines) {
  std::ifstream in(std::string(JT_RESOURCES_DIR) + "/voice_report.tsv");
  std::stringstream text;
  text << in.rdbuf();
  const Catalogue c = Catalogue::fromReport(text.str());
  // A lower limit and not an exact count, so lines can be added freely. It also catches a report
  // that could not be opened, which would give an empty catalogue.
  EXPECT_GT(c.lines().size(), 150u);
  // Every helper has its lines.
  std::vector<std::string> groups = c.groups();
  for (const std::string& helper : testing_support::helperList())
    EXPECT_NE(std::find(groups.begin(), groups.end(), helper), groups.end()) << helper;
  ASSERT_NE(c.find("sfx/baker/game_intro.mp3"), nullptr);
}

TEST_F(VoicePackTest, RecordedLinesAreUsedFromThePackInUseAndSurviveAReopen) {
  std::string error;
  std::vector<std::string> told;
  // Appends the files of every call to one list. The handler may be called more than once, so the
  // test looks for its line in the list and does not compare the whole.
  packs.setChangeHandler([&](const std::vector<std::string>& f) { told.insert(told.end(), f.begin(), f.end()); });
  const std::string id = packs.create("Grandma", "fr", error);
  ASSERT_NE(id, "") << error;
  // Creating a pack also puts it in use, with no call to use().
  EXPECT_EQ(packs.currentId(), id);
  ASSERT_TRUE(packs.keepLine(id, "sfx/baker/game_intro.mp3", lineFile(), error)) << error;
  EXPECT_NE(std::find(told.begin(), told.end(), "sfx/baker/game_intro.mp3"), told.end());
  // Two separate refusals: a name the catalogue does not know, with good sound, and a known name
  // with three bytes that are no recording.
  EXPECT_FALSE(packs.keepLine(id, "sfx/baker/nothing.mp3", lineFile(), error));
  EXPECT_FALSE(packs.keepLine(id, "sfx/doctor/game_intro.mp3", {1, 2, 3}, error));
  const std::string path = packs.recordedPath("sfx/baker/game_intro.mp3");
  EXPECT_TRUE(fs::is_regular_file(path));
  EXPECT_EQ(packs.recordedPath("sfx/doctor/game_intro.mp3"), "");

  // A second store on the same folder shares no memory with the first, so whatever it knows must
  // have come from disk.
  VoicePacks again;
  again.open((root / "voices").string(), Catalogue::fromReport(kReport));
  EXPECT_EQ(again.currentId(), id);
  EXPECT_EQ(again.recordedPath("sfx/baker/game_intro.mp3"), path);
  EXPECT_EQ(again.current().name, "Grandma");
  EXPECT_EQ(again.current().lines, 1u);

  // An empty id means no pack in use. recordedPath() answers only for the pack in use and so goes
  // empty, while hasLine() asks about a pack by id and still finds the recording.
  ASSERT_TRUE(packs.use("", error));
  EXPECT_EQ(packs.recordedPath("sfx/baker/game_intro.mp3"), "");
  EXPECT_TRUE(packs.hasLine(id, "sfx/baker/game_intro.mp3"));
  ASSERT_TRUE(packs.use(id, error));
  EXPECT_TRUE(packs.deleteLine(id, "sfx/baker/game_intro.mp3"));
  EXPECT_EQ(packs.recordedPath("sfx/baker/game_intro.mp3"), "");
}

// A second copy of the game on the same settings speaks with the family's lines but writes
// nothing, and leaves alone what the first copy is writing (an import half-built).
TEST_F(VoicePackTest, ASecondCopySpeaksWithThePacksButChangesNothing) {
  std::string error;
  const std::string id = packs.create("Grandma", "fr", error);
  ASSERT_TRUE(packs.keepLine(id, "sfx/baker/game_intro.mp3", lineFile(), error)) << error;
  // Exported beside the store's folder and not into it, so the file does not appear in the listing
  // compared below.
  const fs::path exported = root / "grandma.jobtown-voices";
  ASSERT_TRUE(packs.exportPack(id, exported.string(), error)) << error;
  const fs::path inHand = root / "voices" / "packs" / ".incoming-first";
  fs::create_directories(inHand);
  // Path and size of everything under the store, sorted because a directory iterator promises no
  // order. A file added, removed, renamed or resized changes the result.
  auto listing = [&] {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root / "voices"))
      out.push_back(e.path().string() + " " + std::to_string(e.is_regular_file() ? e.file_size() : 0));
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> before = listing();

  VoicePacks second;
  // Has to be set before open(): opening a store normally sweeps away half-built imports, and that
  // would already delete the folder the first copy is working in.
  second.setReadOnly(true);
  second.open((root / "voices").string(), Catalogue::fromReport(kReport));
  EXPECT_EQ(second.currentId(), id);
  EXPECT_EQ(second.recordedPath("sfx/baker/game_intro.mp3"), packs.recordedPath("sfx/baker/game_intro.mp3"));
  // From here each changing call is tried in turn. Those that return an id give an empty one and
  // the others give false.
  EXPECT_EQ(second.create("Grandpa", "de", error), "");
  EXPECT_NE(error.find("another copy"), std::string::npos) << error;
  EXPECT_FALSE(second.keepLine(id, "sfx/doctor/game_intro.mp3", lineFile(), error));
  EXPECT_FALSE(second.use("", error));
  EXPECT_FALSE(second.rename(id, "Grandpa", "de", error));
  EXPECT_FALSE(second.deleteLine(id, "sfx/baker/game_intro.mp3"));
  EXPECT_EQ(second.importPack(exported.string(), error), "");
  EXPECT_FALSE(second.remove(id, error));
  EXPECT_EQ(listing(), before);
  second.close();
}

TEST_F(VoicePackTest, ExportImportRoundTripReplacesThePackOfTheSameName) {
  std::string error;
  const std::string id = packs.create("Grandma", "fr", error);
  // The two lines have different lengths, so an import that mixed them up would show when the
  // bytes are compared.
  ASSERT_TRUE(packs.keepLine(id, "sfx/baker/game_intro.mp3", lineFile(1.0), error));
  ASSERT_TRUE(packs.keepLine(id, "sfx/doctor/game_intro.mp3", lineFile(1.4), error));
  const fs::path file = root / "grandma.jobtown-voices";
  ASSERT_TRUE(packs.exportPack(id, file.string(), error)) << error;

  VoicePacks other;
  other.open((root / "elsewhere").string(), Catalogue::fromReport(kReport));
  const std::string got = other.importPack(file.string(), error);
  ASSERT_NE(got, "") << error;
  EXPECT_EQ(other.currentId(), got);
  EXPECT_EQ(other.current().name, "Grandma");
  EXPECT_EQ(other.current().language, "fr");
  EXPECT_EQ(other.current().lines, 2u);
  // Compared byte for byte: an import stores the lines as they are in the pack and does not encode
  // them a second time.
  EXPECT_EQ(readAll(other.recordedPath("sfx/doctor/game_intro.mp3")),
            readAll(packs.recordedPath("sfx/doctor/game_intro.mp3")));
  // Importing it again replaces it: one pack of that name and language.
  const std::string again = other.importPack(file.string(), error);
  ASSERT_NE(again, "") << error;
  EXPECT_EQ(other.packs().size(), 1u);
  // The replacement need not have the id of the first import, so the pack in use is compared with
  // the newly returned one.
  EXPECT_EQ(other.currentId(), again);
  other.close();
}

TEST_F(VoicePackTest, HostilePacksAreRefusedAndThePackInUseStaysAsItWas) {
  std::string error;
  const std::string id = packs.create("Ours", "de", error);
  ASSERT_TRUE(packs.keepLine(id, "sfx/baker/game_intro.mp3", lineFile(), error));
  const std::string inUse = readAll(packs.recordedPath("sfx/baker/game_intro.mp3"));
  const std::string good = asString(lineFile());
  // The undamaged pack. The truncated cases are cut from it, and it is imported at the end to show
  // that packs built by hand are accepted when nothing is wrong with them.
  const std::string goodPack = packText() + tarFile("sfx/baker/game_intro.wav", good) + tarEnd();

  const fs::path sparse = root / "huge.jobtown-voices";
  {
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Extending a file this way writes no data, so the 1 GB exists only as a length: 2^30 bytes,
    // the 1024 MB that the expected message names.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(1) << 30), 0);  // 1 GB, sparse
    ::close(fd);
  }
  // Each case pairs a pack with words its refusal must contain, so a pack refused for a different
  // reason fails too. The cut at 1200 falls 176 bytes into the second entry's header, because
  // pack.txt takes the first 1024. Leaving off the last 1024 bytes keeps both entries whole and
  // removes only the end mark.
  const struct {
    const char* what;
    std::string bytes;  // empty with `path`: the file at that path
    const char* message;
    fs::path path = {};
  } cases[] = {
      {"a path with ..", packText() + tarFile("../sfx/baker/game_intro.wav", good) + tarEnd(),
       "has \"..\" in its path"},
      {"a path with .. inside", packText() + tarFile("sfx/baker/../../../x.wav", good) + tarEnd(), "has \"..\""},
      {"an absolute path", packText() + tarFile("/etc/cron.d/x.wav", good) + tarEnd(), "is an absolute path"},
      {"a symbolic link", packText() + tarHeader("sfx/baker/game_intro.wav", 0, '2', "/etc/passwd") + tarEnd(),
       "is a link"},
      {"a hard link", packText() + tarHeader("sfx/baker/game_intro.wav", 0, '1', "pack.txt") + tarEnd(), "is a link"},
      {"a device", packText() + tarHeader("sfx/baker/game_intro.wav", 0, '3') + tarEnd(), "is not a plain file"},
      {"an entry that says it is 1 GB", packText() + tarHeader("sfx/baker/game_intro.wav", 1u << 30) + tarEnd(),
       "says it is 1073741824 bytes, more than a line may be"},
      {"a 1 GB file", "", "1024 MB, more than a voice pack may be", sparse},
      {"truncated in an entry", goodPack.substr(0, 1200), "truncated"},
      {"truncated between entries", goodPack.substr(0, goodPack.size() - 1024), "truncated"},
      {"a line measured longer than it is",
       [&good] {
         std::string w = good;
         // The byte rate 8192 is 0x2000 with its low byte at 28 already zero, so changing this one
         // byte gives 0x5d00.
         w[29] = 0x5d;  // byte rate 23808, not the blocks' 8192
         return packText() + tarFile("sfx/baker/game_intro.wav", w) + tarEnd();
       }(),
       "is not a recording of a line: not in the format"},
      {"not audio", packText() + tarFile("sfx/baker/game_intro.wav", "this is no sound\n") + tarEnd(),
       "is not a recording of a line: not a WAV file"},
      {"an unknown line name", packText() + tarFile("sfx/baker/secret.wav", good) + tarEnd(),
       "is no line of this game"},
      {"an effect, not a line", packText() + tarFile("sfx/baker/end_sound.wav", good) + tarEnd(), "is no line"},
      {"empty", std::string(), "the file is empty"},
      {"no lines", packText() + tarEnd(), "holds no recorded lines"},
      {"no pack.txt", tarFile("sfx/baker/game_intro.wav", good) + tarEnd(), "has no pack.txt"},
      {"no language", tarFile("pack.txt", "name = x\n") + tarFile("sfx/baker/game_intro.wav", good) + tarEnd(),
       "no language tag"},
      {"a line twice",
       packText() + tarFile("sfx/baker/game_intro.wav", good) + tarFile("sfx/baker/game_intro.wav", good) + tarEnd(),
       "is in the pack twice"},
      {"not a pack at all", std::string(4096, 'x'), "not a voice pack"},
  };
  for (const auto& c : cases) {
    fs::path p = c.path;
    // Cases without a path of their own share one file, overwritten each time.
    if (p.empty()) {
      p = root / "hostile.jobtown-voices";
      writeAll(p, c.bytes);
    }
    // Cleared so that a message left from the previous case cannot satisfy the check below.
    error.clear();
    EXPECT_EQ(packs.importPack(p.string(), error), "") << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(packs.currentId(), id) << c.what;
    EXPECT_EQ(packs.packs().size(), 1u) << c.what;
    // Same id, same number of packs and the same bytes: a refused import may not touch the
    // recording that is in use, although most of these packs carry that very line.
    EXPECT_EQ(readAll(packs.recordedPath("sfx/baker/game_intro.mp3")), inUse) << c.what;
  }
  // Nothing of them was written anywhere.
  EXPECT_FALSE(fs::exists(root / "x.wav"));
  // An import is built in a folder with "incoming" in its name, and a refusal has to take that
  // folder away again.
  for (const auto& e : fs::recursive_directory_iterator(root / "voices"))
    EXPECT_EQ(e.path().filename().string().find("incoming"), std::string::npos) << e.path();
  writeAll(root / "ok.jobtown-voices", goodPack);
  EXPECT_NE(packs.importPack((root / "ok.jobtown-voices").string(), error), "") << error;
}

TEST_F(VoicePackTest, AWriteCutShortNeverLeavesABrokenPackInUse) {
  std::string error;
  const std::string id = packs.create("Ours", "de", error);
  ASSERT_TRUE(packs.keepLine(id, "sfx/baker/game_intro.mp3", lineFile(), error));
  const std::string inUse = readAll(packs.recordedPath("sfx/baker/game_intro.mp3"));
  // The baker line lasts 2.0 s here against 1.2 s in the pack in use, so the comparison of bytes
  // shows at once if the import replaced it.
  const std::string pack = packText() + tarFile("sfx/baker/game_intro.wav", asString(lineFile(2.0))) +
                           tarFile("sfx/doctor/game_intro.wav", asString(lineFile(1.0))) + tarEnd();
  const fs::path file = root / "p.jobtown-voices";
  writeAll(file, pack);
  // The disk fills at each write of an import in turn: the first, a line, and `current`.
  for (int n = 1; n <= 4; ++n) {
    // The count starts anew with each call: 1 makes the next write fail, 2 the one after it, and 0
    // turns the failures off.
    VoicePacks::failWriteAfter(n);
    error.clear();
    EXPECT_EQ(packs.importPack(file.string(), error), "") << n;
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_EQ(packs.currentId(), id);
    EXPECT_EQ(readAll(packs.recordedPath("sfx/baker/game_intro.mp3")), inUse);
    EXPECT_EQ(packs.packs().size(), 1u) << n;
  }
  // A re-record cut short keeps the take before it.
  VoicePacks::failWriteAfter(1);
  EXPECT_FALSE(packs.keepLine(id, "sfx/baker/game_intro.mp3", lineFile(2.0), error));
  EXPECT_EQ(readAll(packs.recordedPath("sfx/baker/game_intro.mp3")), inUse);
  VoicePacks::failWriteAfter(0);

  // What a power cut leaves (a half-built import, a line never renamed into place, a half
  // `current`) is swept away on the next start, and the pack in use is the one before.
  const fs::path packsDir = root / "voices" / "packs";
  fs::create_directories(packsDir / ".incoming-pack-x" / "sfx" / "baker");
  writeAll(packsDir / ".incoming-pack-x" / "pack.txt", "name = Half\nlanguage = en\n");
  writeAll(packsDir / id / "sfx" / "doctor" / "game_intro.wav.part", "half a li");
  writeAll(root / "voices" / "current.part", "pack-");
  writeAll(root / "voices" / ".take-3.wav", asString(lineFile()));  // a take never kept
  VoicePacks again;
  // The sweep happens in open(), so a new store on the same folder stands in for the next start of
  // the game.
  again.open((root / "voices").string(), Catalogue::fromReport(kReport));
  EXPECT_EQ(again.currentId(), id);
  EXPECT_EQ(again.packs().size(), 1u);
  EXPECT_FALSE(fs::exists(packsDir / ".incoming-pack-x"));
  EXPECT_FALSE(fs::exists(packsDir / id / "sfx" / "doctor" / "game_intro.wav.part"));
  EXPECT_FALSE(fs::exists(root / "voices" / ".take-3.wav"));
  EXPECT_FALSE(fs::exists(root / "voices" / "current.part"));
  EXPECT_EQ(again.recordedPath("sfx/doctor/game_intro.mp3"), "");
  // A line file damaged on disk is left out: the built line speaks instead.
  writeAll(packsDir / id / "sfx" / "baker" / "game_intro.wav", inUse.substr(0, 300));
  // Opening the same store a second time reads the folder afresh. Without it the store could still
  // answer from what it learned before the file was cut.
  again.open((root / "voices").string(), Catalogue::fromReport(kReport));
  EXPECT_EQ(again.recordedPath("sfx/baker/game_intro.mp3"), "");
}
