/*
 * Builds picture headers byte by byte, writes each to one temporary file and checks what
 * readPictureSize and pictureRefusal make of it. The byte helpers feed png and jpeg, whose output
 * the case table uses whole or cut short. Both calls see the same bytes, so size and refusal are
 * judged together.
 */
#include "engine/core/picture_size.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string be32(unsigned v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

std::string png(unsigned w, unsigned h) {
  // The explicit lengths matter: the tail holds zero bytes, at which a plain literal would end.
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5);
}

// SOI, an APP1 segment of `appBytes` (EXIF can be tens of kilobytes), padding, then SOF2.
std::string jpeg(unsigned w, unsigned h, unsigned appBytes) {
  // A segment's length counts its own two bytes, so appBytes can be at most 65533. The frame
  // stores height before width, unlike PNG.
  return std::string("\xFF\xD8", 2) + "\xFF\xE1" + be16(appBytes + 2) + std::string(appBytes, 'x') + "\xFF\xFF" +
         "\xFF\xC2" + be16(17) + "\x08" + be16(h) + be16(w) + std::string(12, '\0');
}

}  // namespace

// The size a picture claims is read from its header alone, wherever the header is; anything that
// is not a PNG or JPEG is left to the decoder; a header cut short is unreadable.
TEST(PictureSize, ReadsTheClaimedSizeFromTheHeaderAlone) {
  const fs::path file = fs::temp_directory_path() / ("jt_picture_" + std::to_string(::getpid()));
  using S = engine::PictureSize::Status;
  // One side above 4096 is enough for refusal, as 640 x 4097 shows. The PNG cut to 20 bytes ends
  // right after its width.
  const struct {
    const char* what;
    std::string bytes;
    S status;
    int width, height;
    bool refused;
  } cases[] = {
      {"PNG", png(1363, 768), S::Known, 1363, 768, false},
      {"PNG at the limit", png(4096, 4096), S::Known, 4096, 4096, false},
      {"PNG of 30000 x 30000", png(30000, 30000), S::Known, 30000, 30000, true},
      {"PNG claiming 2^32 - 1", png(0xFFFFFFFFu, 1), S::Known, 0x7FFFFFFF, 1, true},
      {"JPEG after 60 kB of EXIF", jpeg(640, 4097, 60000), S::Known, 640, 4097, true},
      {"JPEG", jpeg(1363, 768, 10), S::Known, 1363, 768, false},
      {"PNG cut short", png(10, 10).substr(0, 20), S::Unreadable, 0, 0, false},
      {"JPEG cut before its frame", jpeg(10, 10, 100).substr(0, 60), S::Unreadable, 0, 0, false},
      {"JPEG whose segment lengths loop", std::string("\xFF\xD8\xFF\xE1\x00\x00", 6), S::Unreadable, 0, 0, false},
      {"text", "hello", S::Unknown, 0, 0, false},
      {"empty", "", S::Unknown, 0, 0, false},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the semicolon, so the bytes are written out before the read
    // below.
    std::ofstream(file, std::ios::binary) << c.bytes;
    const engine::PictureSize s = engine::readPictureSize(file.string());
    EXPECT_EQ(s.status, c.status) << c.what;
    EXPECT_EQ(s.width, c.width) << c.what;
    EXPECT_EQ(s.height, c.height) << c.what;
    // Empty text means not refused, which Unreadable and Unknown files get too.
    const std::string refusal = engine::pictureRefusal(file.string());
    EXPECT_EQ(!refusal.empty(), c.refused) << c.what << ": " << refusal;
  }
  EXPECT_EQ(engine::pictureRefusal(file.string() + ".missing"), "");
  fs::remove(file);
}
