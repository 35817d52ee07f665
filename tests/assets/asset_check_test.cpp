// Checks the built asset folder the way the game will use it: every file in the manifest is
// decoded by the same SDL libraries the game links, and the sound rules the narrator depends on
// (lines start at once, nothing clips, loops have no click) are measured on the decoded samples.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef JT_RESOURCES_DIR
#error "JT_RESOURCES_DIR must name the built asset folder"
#endif

namespace {

namespace fs = std::filesystem;

// Decibels relative to full scale: -1 dB is an amplitude of about 0.891, and -40 dB below is 0.01.
constexpr double kPeakLimitDb = -1.0;
constexpr double kMaxLeadMs = 50.0;
constexpr double kSilenceDb = -40.0;  // the same threshold the build's report uses

struct Entry {
  std::string path;
  std::string kind;
  std::uintmax_t bytes = 0;
  bool loop = false;
};

// JT_ASSET_CHECK_DIR points the check at another folder (e.g. a release build's).
fs::path resources() {
  const char* other = SDL_getenv("JT_ASSET_CHECK_DIR");
  return fs::path(other && *other ? other : JT_RESOURCES_DIR);
}

// Reads tab-separated rows of path, kind, size and an optional loop mark. A manifest that cannot
// be opened gives an empty list, and stoull throws on a size that does not begin with a number.
std::vector<Entry> readManifest() {
  std::vector<Entry> entries;
  std::ifstream in(resources() / "manifest.tsv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    if (fields.size() < 3) continue;
    Entry e;
    e.path = fields[0];
    e.kind = fields[1];
    e.bytes = std::stoull(fields[2]);
    e.loop = fields.size() > 3 && fields[3] == "loop";
    entries.push_back(e);
  }
  return entries;
}

// Full scale, 1.0, gives 0 dB and 0.5 about -6. Silence gives minus infinity, which passes any
// upper limit.
double toDb(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -INFINITY; }

// Opens the SDL libraries and reads the manifest once for the whole suite, since the tests only
// read the entries.
class AssetFolder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    entries_ = new std::vector<Entry>(readManifest());
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_NE(IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), 0) << IMG_GetError();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    Mix_Init(MIX_INIT_MP3);
    // Mono float at the build's rate: samples come back exactly as decoded, no resampling.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_F32SYS, 1, 1024), 0) << Mix_GetError();
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    Mix_Quit();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    delete entries_;
    entries_ = nullptr;
  }
  // Copies the matching entries in manifest order. A kind with no entries gives an empty list, and
  // a loop over it checks nothing.
  static std::vector<Entry> ofKind(std::initializer_list<const char*> kinds) {
    std::vector<Entry> found;
    for (const Entry& e : *entries_) {
      for (const char* k : kinds) {
        if (e.kind == k) found.push_back(e);
      }
    }
    return found;
  }
  static std::vector<Entry>* entries_;
};

std::vector<Entry>* AssetFolder::entries_ = nullptr;

TEST_F(AssetFolder, ListsTheSharedFilesTheGameAsksFor) {
  // The other tests loop over the entries and would pass on an empty list, so this one is what
  // reports a missing manifest.
  ASSERT_FALSE(entries_->empty()) << "no manifest.tsv in " << resources();
  std::set<std::string> listed;
  for (const Entry& e : *entries_) listed.insert(e.path);
  for (const char* wanted :
       {"sfx/common/button_click.mp3", "sfx/common/bg_music.mp3", "sfx/common/jobtown_title.mp3",
        "sfx/common/kestrelapps.mp3", "sfx/common/helper_select.mp3", "fonts/Trebuchet MS Bold.ttf",
        "fonts/Arial Rounded Bold.ttf", "fonts/KGPrimaryPenmanship2.ttf", "fonts/Comic Sans MS.ttf"}) {
    EXPECT_TRUE(listed.count(wanted)) << wanted << " is not in the manifest";
  }
}

TEST_F(AssetFolder, EveryListedFileExistsWithItsSize) {
  for (const Entry& e : *entries_) {
    std::error_code ec;
    // The error_code overload does not throw, so a missing file is recorded and the loop goes on
    // to the next.
    auto size = fs::file_size(resources() / e.path, ec);
    EXPECT_FALSE(ec) << e.path << " is listed but missing";
    if (!ec) {
      EXPECT_EQ(size, e.bytes) << e.path << " differs from the manifest";
    }
  }
}

TEST_F(AssetFolder, PicturesDecodeAndShowSomething) {
  for (const Entry& e : ofKind({"image"})) {
    SDL_Surface* loaded = IMG_Load((resources() / e.path).c_str());
    if (!loaded) {
      ADD_FAILURE() << e.path << " does not decode: " << IMG_GetError();
      continue;
    }
    // RGBA32 puts the bytes in the order R, G, B, A on either endianness, so alpha is at x * 4 +
    // 3, byte 11 for x = 2.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr) << SDL_GetError();
    bool visible = false;
    for (int y = 0; y < rgba->h && !visible; ++y) {
      // Rows are found by pitch, which can be larger than w * 4 because of padding.
      const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x) {
        if (row[x * 4 + 3] != 0) {
          visible = true;
          break;
        }
      }
    }
    EXPECT_TRUE(visible) << e.path << " is fully transparent";
    EXPECT_GT(rgba->w, 0) << e.path;
    SDL_FreeSurface(rgba);
  }
}

TEST_F(AssetFolder, SoundsDecodeStartAtOnceAndDoNotClip) {
  int rate = 0;
  int channels = 0;
  Uint16 format = 0;
  // The cast to float and the count of one sample per frame below hold only for this format. The
  // rate is read back because leadMs depends on it.
  ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
  ASSERT_EQ(format, AUDIO_F32SYS);
  ASSERT_EQ(channels, 1);
  const float silence = static_cast<float>(std::pow(10.0, kSilenceDb / 20.0));
  for (const Entry& e : ofKind({"voice", "sfx", "music"})) {
    Mix_Chunk* chunk = Mix_LoadWAV((resources() / e.path).c_str());
    if (!chunk) {
      ADD_FAILURE() << e.path << " does not decode: " << Mix_GetError();
      continue;
    }
    const auto* samples = reinterpret_cast<const float*>(chunk->abuf);
    const std::size_t count = chunk->alen / sizeof(float);
    EXPECT_GT(count, 0u) << e.path << " decodes to nothing";
    float peak = 0.0F;
    // The value count means that no sample above the threshold was found yet. A voice file silent
    // throughout keeps it, so its whole length counts as lead.
    std::size_t lead = count;
    for (std::size_t i = 0; i < count; ++i) {
      const float a = std::fabs(samples[i]);
      peak = std::max(peak, a);
      if (lead == count && a > silence) lead = i;
    }
    EXPECT_LE(toDb(peak), kPeakLimitDb + 1e-3) << e.path << " peaks at " << toDb(peak) << " dBFS";
    if (e.kind == "voice") {
      // At 44100 Hz, 2205 quiet samples are exactly 50 ms and pass, while 2206 fail.
      const double leadMs = 1000.0 * static_cast<double>(lead) / rate;
      EXPECT_LE(leadMs, kMaxLeadMs) << e.path << " starts after " << leadMs << " ms of silence";
    }
    if (e.loop && count > 2) {
      // A click is a jump from the last sample to the first far larger than the sound's own
      // steps from one sample to the next.
      std::vector<float> steps;
      steps.reserve(count - 1);
      for (std::size_t i = 1; i < count; ++i) steps.push_back(std::fabs(samples[i] - samples[i - 1]));
      // The index stays below the size: 1000 steps give 990. nth_element puts the value that
      // sorting would place there at p99 and shuffles the rest, which nothing reads afterwards.
      auto p99 = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
      std::nth_element(steps.begin(), p99, steps.end());
      const float seam = std::fabs(samples[0] - samples[count - 1]);
      // Taking the 99th percentile keeps a few sharp jumps from loosening the limit, and the floor
      // of 0.01 keeps a very smooth sound from failing on a tiny seam. A p99 of 0.03 allows 0.06,
      // one of 0.002 allows 0.01.
      EXPECT_LE(seam, std::max(0.01F, 2.0F * *p99)) << e.path << " clicks at its loop point";
    }
    Mix_FreeChunk(chunk);
  }
}

TEST_F(AssetFolder, FontsOpenAndMeasureText) {
  for (const Entry& e : ofKind({"font"})) {
    TTF_Font* font = TTF_OpenFont((resources() / e.path).c_str(), 32);
    if (!font) {
      ADD_FAILURE() << e.path << " does not open: " << TTF_GetError();
      continue;
    }
    int w = 0;
    int h = 0;
    // EXPECT rather than ASSERT, so that the font is closed even when measuring fails.
    EXPECT_EQ(TTF_SizeUTF8(font, "Jobtown 123", &w, &h), 0) << e.path;
    EXPECT_GT(w, 0) << e.path;
    TTF_CloseFont(font);
  }
}

}  // namespace
