#include "engine/audio/sound_file_length.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/file_utils.h"

namespace engine {
namespace {

// A view of the file's bytes.
struct Bytes {
  const unsigned char* bytes;
  std::size_t count;
  std::size_t size() const { return count; }
  const unsigned char* data() const { return bytes; }
  const unsigned char& operator[](std::size_t i) const { return bytes[i]; }
};

std::uint32_t readLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t readBe32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

float wavLength(const Bytes& data) {
  std::uint32_t byteRate = 0;
  std::size_t pos = 12;
  while (pos + 8 <= data.size()) {
    const unsigned char* chunk = &data[pos];
    const std::uint32_t size = readLe32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && pos + 8 + 16 <= data.size()) {
      byteRate = readLe32(chunk + 8 + 8);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (byteRate == 0) return 0.0f;
      // A writer that died mid-way leaves a size larger than the file: count what is there.
      const std::size_t available = data.size() - pos - 8;
      const std::size_t bytes = size < available ? size : available;
      return static_cast<float>(static_cast<double>(bytes) / byteRate);
    }
    pos += 8 + static_cast<std::size_t>(size) + (size & 1u);  // chunks are padded to even sizes
  }
  return 0.0f;
}

struct FrameHeader {
  int sampleRate = 0;
  int samplesPerFrame = 0;
  std::size_t length = 0;  // bytes, header included
  bool mpeg1 = false;
  bool mono = false;
};

bool parseFrameHeader(std::uint32_t h, FrameHeader& out) {
  if ((h & 0xFFE00000u) != 0xFFE00000u) return false;
  const unsigned version = (h >> 19) & 3u;  // 0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1
  const unsigned layer = (h >> 17) & 3u;    // 1: III, 2: II, 3: I
  const unsigned bitrateIndex = (h >> 12) & 15u;
  const unsigned rateIndex = (h >> 10) & 3u;
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
    return false;  // reserved values, or a free-format stream whose frame size is not written
  }
  static constexpr std::array<std::array<int, 15>, 5> kBitrates = {{
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2, I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2, II/III
  }};
  static constexpr std::array<int, 3> kRates = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  const int layerNumber = 4 - static_cast<int>(layer);
  const std::size_t table = mpeg1 ? static_cast<std::size_t>(layerNumber - 1) : (layerNumber == 1 ? 3 : 4);
  const long bitrate = 1000L * kBitrates[table][bitrateIndex];
  int rate = kRates[rateIndex];
  if (version == 2) rate /= 2;
  if (version == 0) rate /= 4;
  const long padding = (h >> 9) & 1u;
  out.sampleRate = rate;
  out.mpeg1 = mpeg1;
  out.mono = ((h >> 6) & 3u) == 3u;
  if (layerNumber == 1) {
    out.samplesPerFrame = 384;
    out.length = static_cast<std::size_t>((12 * bitrate / rate + padding) * 4);
  } else {
    out.samplesPerFrame = (layerNumber == 3 && !mpeg1) ? 576 : 1152;
    out.length = static_cast<std::size_t>(out.samplesPerFrame / 8 * bitrate / rate + padding);
  }
  return out.length > 4;
}

float mp3Length(const Bytes& data) {
  std::size_t pos = 0;
  // ID3v2 tags (there may be several) precede the first frame.
  while (pos + 10 <= data.size() && std::memcmp(&data[pos], "ID3", 3) == 0) {
    const unsigned char* p = &data[pos];
    const std::size_t size = (static_cast<std::size_t>(p[6] & 0x7F) << 21) |
                             (static_cast<std::size_t>(p[7] & 0x7F) << 14) |
                             (static_cast<std::size_t>(p[8] & 0x7F) << 7) | static_cast<std::size_t>(p[9] & 0x7F);
    pos += 10 + size + ((p[5] & 0x10) ? 10 : 0);
  }
  double seconds = 0;
  bool first = true;
  while (pos + 4 <= data.size()) {
    FrameHeader frame;
    if (!parseFrameHeader(readBe32(&data[pos]), frame)) {
      if (std::memcmp(&data[pos], "TAG", 3) == 0) break;  // ID3v1 at the end
      ++pos;                                              // junk between frames: look for the next sync word
      continue;
    }
    if (pos + frame.length > data.size()) break;  // a truncated last frame is not played
    // A sync word inside junk or another format's data is not a frame unless a frame (or the
    // end of the stream) follows it.
    const std::size_t next = pos + frame.length;
    FrameHeader following;
    if (next + 4 <= data.size() && !parseFrameHeader(readBe32(&data[next]), following) &&
        std::memcmp(&data[next], "TAG", 3) != 0) {
      ++pos;
      continue;
    }
    if (first) {
      first = false;
      // Encoders put a Xing/Info frame first: it holds no audio, and usually the frame count.
      const std::size_t sideInfo = frame.mpeg1 ? (frame.mono ? 17 : 32) : (frame.mono ? 9 : 17);
      const std::size_t tag = pos + 4 + sideInfo;
      if (tag + 12 <= data.size() &&
          (std::memcmp(&data[tag], "Xing", 4) == 0 || std::memcmp(&data[tag], "Info", 4) == 0)) {
        const std::uint32_t flags = readBe32(&data[tag + 4]);
        if (flags & 1u) {
          const std::uint32_t frames = readBe32(&data[tag + 8]);
          double samples = static_cast<double>(frames) * frame.samplesPerFrame;
          // LAME's tag after the Xing fields holds the encoder's delay and padding, which a
          // gapless decoder drops.
          const std::size_t lame =
              tag + 12 + ((flags & 2u) ? 4 : 0) + ((flags & 4u) ? 100 : 0) + ((flags & 8u) ? 4 : 0);
          if (lame + 24 <= data.size() && std::memcmp(&data[lame], "LAME", 4) == 0) {
            const unsigned char* p = &data[lame + 21];
            const int delay = (p[0] << 4) | (p[1] >> 4);
            const int padding = ((p[1] & 0x0F) << 8) | p[2];
            if (delay + padding < samples) samples -= delay + padding;
          }
          return static_cast<float>(samples / frame.sampleRate);
        }
        pos += frame.length;
        continue;
      }
    }
    seconds += static_cast<double>(frame.samplesPerFrame) / frame.sampleRate;
    pos += frame.length;
  }
  return static_cast<float>(seconds);
}

}  // namespace

float soundLengthFromBytes(const unsigned char* bytes, std::size_t size) {
  const Bytes data{bytes, size};
  if (data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 && std::memcmp(data.data() + 8, "WAVE", 4) == 0) {
    return wavLength(data);
  }
  return mp3Length(data);
}

float soundFileLength(const std::string& path) {
  const FileRead read = readFileBounded(path, kMaxSoundBytes);
  if (!read.ok() || read.text.empty()) return 0.0f;
  return soundLengthFromBytes(reinterpret_cast<const unsigned char*>(read.text.data()), read.text.size());
}

}  // namespace engine
