#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/file_utils.h"
#include "engine/core/renderer.h"
#include "engine/scene/texture_cache.h"

namespace fs = std::filesystem;

namespace {

// A device whose pictures decode elsewhere: each takes as many frames as the test says, counted
// in the calls that name it the next one.
class AheadDevice : public engine::GraphicsDevice {
 public:
  engine::Ref<engine::Texture> loadTexture(const std::string& path, const std::string& name) override {
    loads.push_back(fs::path(path).filename().string() + (isTextureDecoding(path) ? " (still decoding)" : ""));
    return engine::makeRef<engine::Texture>(nullptr, 4, 4, name);
  }
  engine::Ref<engine::Texture> createTarget(int, int) override { return nullptr; }
  engine::Ref<engine::Texture> renderText(const engine::TextRequest&) override { return nullptr; }
  engine::Renderer& renderer() override { std::abort(); }
  bool isSoftware() const override { return false; }
  bool decodesAhead() const override { return true; }
  void prepareTexture(const std::string& path, bool next) override {
    const std::string file = fs::path(path).filename().string();
    told.insert(file);
    if (next && framesLeft[file] > 0) --framesLeft[file];
  }
  bool isTextureDecoding(const std::string& path) override {
    return framesLeft[fs::path(path).filename().string()] > 0;
  }

  std::map<std::string, int> framesLeft;
  std::set<std::string> told;
  std::vector<std::string> loads;
};

class TextureCacheAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("jt_cache_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "images" / "game");
    for (const char* f : {"a.png", "b.png", "c.png"}) add(f);
    files_.setDefaultRoot(root_.string());
    files_.addSearchPath(root_.string());
  }
  void TearDown() override { fs::remove_all(root_); }
  void add(const std::string& file) { std::ofstream(root_ / "images" / "game" / file) << "x"; }

  fs::path root_;
  engine::FileUtils files_;
  AheadDevice device_;
};

TEST_F(TextureCacheAheadTest, PicturesDecodingElsewhereAreWaitedForInOrder) {
  device_.framesLeft = {{"a.png", 3}, {"b.png", 1}, {"c.png", 0}};
  engine::TextureCache cache(&device_, &files_);
  cache.preloadFolder("images/game/");
  cache.pump();
  EXPECT_EQ(device_.told, (std::set<std::string>{"a.png", "b.png"})) << "the next two are told of at once";
  EXPECT_TRUE(device_.loads.empty()) << "nothing is loaded while the first is still decoding";
  cache.pump();
  cache.pump();  // a's third frame: ready, and loaded in that same frame
  EXPECT_EQ(device_.loads, (std::vector<std::string>{"a.png"}));
  cache.pump();  // b waited one frame as the next one, and was told of all along
  cache.pump();
  EXPECT_EQ(device_.loads, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  for (const char* f : {"a", "b", "c"}) EXPECT_TRUE(cache.holds(std::string("images/game/") + f + ".png")) << f;
  EXPECT_FALSE(cache.isPreloading());
}

TEST_F(TextureCacheAheadTest, APictureWantedAtOnceIsLoadedAtOnceAndFilesThatArriveLaterJoinTheBatch) {
  device_.framesLeft = {{"a.png", 5}};
  engine::TextureCache cache(&device_, &files_);
  cache.preloadFolder("images/game/", [](const std::string& file) { return file.find("skip") == std::string::npos; });
  cache.pump();
  ASSERT_NE(cache.addImage("images/game/a.png"), nullptr);
  EXPECT_EQ(device_.loads, (std::vector<std::string>{"a.png (still decoding)"}))
      << "the device decodes it itself then (its own fallback)";
  // Files that come into the folder later (a browser's pack) are loaded ahead too, filtered as
  // the batch asked; what is already there is not loaded again.
  add("d.png");
  add("skip.png");
  cache.refreshPreloads();
  for (int i = 0; i < 5; ++i) cache.pump();
  EXPECT_EQ(device_.loads, (std::vector<std::string>{"a.png (still decoding)", "b.png", "c.png", "d.png"}));
}

}  // namespace
