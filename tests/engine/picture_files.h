#pragma once

// Picture files written by tests: PNGs of exactly the pixels a test needs.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace testing_support {

// Writes an RGBA picture as a PNG of stored (uncompressed) deflate blocks, as SDL_image reads
// a PNG from the asset build: straight alpha, bytes in RGBA order.
inline void writeRgbaPng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  auto crc = [](const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc(type + data));
  };
  std::string raw;  // each row after its filter byte (none)
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    raw.append(reinterpret_cast<const char*>(rgba.data()) + static_cast<size_t>(y * w * 4), static_cast<size_t>(w * 4));
  }
  std::string z = "\x78\x01";
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  for (size_t at = 0; at < raw.size(); at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, at, n);
  }
  z += be32((b << 16) | a);
  const std::string ihdr =
      be32(static_cast<uint32_t>(w)) + be32(static_cast<uint32_t>(h)) + std::string("\x08\x06\0\0\0", 5);
  std::ofstream out(path, std::ios::binary);
  out << std::string("\x89PNG\r\n\x1a\n", 8) << chunk("IHDR", ihdr) << chunk("IDAT", z) << chunk("IEND", "");
}

// A file name under the temp folder, one per test process.
inline std::string tempPicture(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("jt_test_" + name + "_" + std::to_string(::getpid()) + ".png"))
      .string();
}

// A w x h picture of one straight-alpha colour, written as a PNG under the temp folder.
inline std::string plainPng(const std::string& name, int w, int h, engine::Color4B c) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  const std::string path = tempPicture(name);
  writeRgbaPng(path, w, h, rgba);
  return path;
}

}  // namespace testing_support
