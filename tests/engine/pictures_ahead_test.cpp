#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdl/sdl_textures.h"
#include "forced_renderer.h"
#include "headless.h"

namespace fs = std::filesystem;

namespace {

// A decoder played by the test: a picture is decoded when the test says, as `parts` bands of
// `width` x `height`; what it writes into the texture is not looked at here, only how often.
class HeldPictures : public engine::sdl::PictureDecoder {
 public:
  struct Picture {
    bool decoded = false;
    int parts = 1;
    bool failing = false;  // its upload fails
  };
  void prepare(const std::string& path) override { pictures.emplace(name(path), Picture{}); }
  bool isDecoding(const std::string& path) override {
    auto it = pictures.find(name(path));
    return it != pictures.end() && !it->second.decoded;
  }
  bool decoded(const std::string& path, int& width, int& height, bool& opaque) override {
    auto it = pictures.find(name(path));
    if (it == pictures.end() || !it->second.decoded) return false;
    width = 64;
    height = 32;
    opaque = false;
    return true;
  }
  int uploadPart(const std::string& path) override {
    auto it = pictures.find(name(path));
    if (it == pictures.end() || it->second.failing) {
      if (it != pictures.end()) pictures.erase(it);
      return -1;
    }
    ++written[name(path)];
    const int left = --it->second.parts;
    if (left == 0) pictures.erase(it);
    return left;
  }
  // Every picture with alpha, solid in its top-left texel alone.
  bool alphaMaps(const std::string&, std::vector<std::uint8_t>& solid, std::vector<std::uint8_t>& cover) override {
    solid[0] = 1;
    cover.assign(cover.size(), 2);
    return true;
  }
  void forget(const std::string& path) override {
    forgotten.push_back(name(path));
    pictures.erase(name(path));
  }
  void decode(const std::string& file, int parts, bool failing = false) { pictures[file] = {true, parts, failing}; }

  static std::string name(const std::string& path) { return fs::path(path).stem().string(); }
  std::map<std::string, Picture> pictures;
  std::map<std::string, int> written;
  std::vector<std::string> forgotten;
};

// A 40 x 40 picture of 24-bit pixels on disk: what a picture decoded here comes out as.
void writeBmp(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  auto le = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const std::uint32_t size = 40 * 3 * 40;
  out.write("BM", 2);
  for (std::uint32_t v : {54 + size, 0u, 54u, 40u, 40u, 40u}) le(v, 4);
  le(1, 2);
  le(24, 2);
  for (std::uint32_t v : {0u, size, 2835u, 2835u, 0u, 0u}) le(v, 4);
  out << std::string(size, '\x80');
}

class PicturesAhead : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("jt_ahead_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    for (const char* f : {"a", "b", "c", "d", "e", "f", "g"}) writeBmp(dir_ / (std::string(f) + ".bmp"));
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char* file) const { return (dir_ / (std::string(file) + ".bmp")).string(); }
  fs::path dir_;
};

TEST_P(PicturesAhead, WrittenABandAFrameAndTakenWholeOrDecodedHere) {
  testing_support::ForcedRenderer gl("opengl");
  testing_support::Headless h;
  ASSERT_FALSE(h.device->isSoftware()) << h.device->rendererName();
  HeldPictures decoder;
  h.device->setPictureDecoder(&decoder);
  engine::sdl::SdlDevice& dev = *h.device;
  auto size = [](const engine::Ref<engine::Texture>& t) {
    return t ? std::to_string(t->width()) + "x" + std::to_string(t->height()) : "none";
  };

  // Decoding: pending, nothing written. Decoded in three bands: one a frame, and only for the
  // next picture; whole after the third, then taken as it is.
  dev.prepareTexture(path("a"), true);
  EXPECT_TRUE(dev.isTextureDecoding(path("a")));
  decoder.decode("a", 3);
  dev.prepareTexture(path("a"), true);
  dev.prepareTexture(path("a"), false);
  EXPECT_EQ(decoder.written["a"], 1);
  EXPECT_TRUE(dev.isTextureDecoding(path("a")));
  dev.prepareTexture(path("a"), true);
  dev.prepareTexture(path("a"), true);
  EXPECT_FALSE(dev.isTextureDecoding(path("a")));
  engine::Ref<engine::Texture> a = dev.loadTexture(path("a"), "a");
  EXPECT_EQ(size(a), "64x32") << "the decoder's picture, not the file's";
  EXPECT_EQ(decoder.written["a"], 3);
  // With the alpha the decoder read, as a picture decoded here has its own.
  EXPECT_EQ(a->solidAt(0, 0), engine::Texture::Solid::Yes);
  EXPECT_EQ(a->solidAt(1, 0), engine::Texture::Solid::No);
  EXPECT_TRUE(a->hasCover());

  // Wanted at once: what is decoded is written in full now; what is still decoding is let go and
  // decoded here; so is a picture whose writing fails.
  dev.prepareTexture(path("b"), true);
  decoder.decode("b", 3);
  dev.prepareTexture(path("b"), true);
  EXPECT_EQ(size(dev.loadTexture(path("b"), "b")), "64x32");
  EXPECT_EQ(decoder.written["b"], 3);
  dev.prepareTexture(path("c"), true);
  EXPECT_EQ(size(dev.loadTexture(path("c"), "c")), "40x40");
  dev.prepareTexture(path("d"), true);
  decoder.decode("d", 2, true);
  dev.prepareTexture(path("d"), true);
  EXPECT_FALSE(dev.isTextureDecoding(path("d"))) << "a failed picture is not waited for";
  EXPECT_EQ(size(dev.loadTexture(path("d"), "d")), "40x40");
  EXPECT_EQ(decoder.forgotten, (std::vector<std::string>{"c"}));

  // A few are held at most: the one longest not asked about goes.
  for (const char* f : {"e", "f", "g"}) dev.prepareTexture(path(f), false);
  dev.prepareTexture(path("e"), false);
  dev.prepareTexture(path("a"), false);
  EXPECT_EQ(decoder.forgotten, (std::vector<std::string>{"c", "f"}));
  // A picture never prepared is decoded here as ever.
  h.device->setPictureDecoder(nullptr);
  EXPECT_EQ(size(dev.loadTexture(path("b"), "b")), "40x40");
}

INSTANTIATE_TEST_SUITE_P(Renderers, PicturesAhead, testing::Values(false),
                         [](const testing::TestParamInfo<bool>&) { return "OpenGL"; });

}  // namespace
