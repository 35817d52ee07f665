#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sound of a recorded line: what a grown-up's microphone gave, made into a line that sits
// beside the built ones. Mono 16-bit samples at kRate in, a small WAV file out.
namespace voices {

// A whole number of compressed blocks a second (32 blocks of 505 samples), so that a length read
// from the WAV header's byte rate is exact to the sample, as it is for the built MP3s.
constexpr int kRate = 16160;
constexpr int kBlockBytes = 256;
constexpr int kBlockSamples = 505;
constexpr int kBytesPerSecond = kRate / kBlockSamples * kBlockBytes;  // 8192
// A line is at most this long after trimming; recording stops by itself a little after it.
constexpr double kMaxLineSeconds = 15.0;
constexpr double kMaxTakeSeconds = 16.0;
// The built voice's loudness (RMS over the whole line) and the highest its peaks go.
constexpr double kVoiceRmsDb = -18.0;
constexpr double kPeakAimDb = -1.6;
// Largest line file a pack may hold: the header and the blocks of kMaxTakeSeconds.
constexpr std::size_t kMaxLineBytes =
    60 + static_cast<std::size_t>(kMaxTakeSeconds * kRate / kBlockSamples + 1) * kBlockBytes;

struct Prepared {
  std::vector<float> samples;  // trimmed, at the voice's loudness, at kRate
  std::string problem;         // why there is no line ("nothing was heard"), or empty
};

// Trims silence at both ends, removes the microphone's DC offset, cuts at kMaxLineSeconds, and
// brings the line to kVoiceRmsDb with its peaks at most kPeakAimDb.
Prepared prepareTake(const std::vector<std::int16_t>& raw);

// IMA ADPCM in a WAV file (4 bits a sample, 8 KB a second), which SDL decodes on every platform
// the game runs on. The samples are padded with silence to whole blocks.
std::vector<std::uint8_t> encodeLine(const std::vector<float>& samples);

struct Decoded {
  std::vector<std::int16_t> samples;
  double seconds = 0;
  std::string problem;  // empty when the file is a line this game wrote
};
// Checks the file is exactly the kind encodeLine writes (format, rate, block layout, every
// block's header, at most kMaxTakeSeconds) and decodes it.
Decoded decodeLine(const std::uint8_t* data, std::size_t size);
inline Decoded decodeLine(const std::vector<std::uint8_t>& bytes) { return decodeLine(bytes.data(), bytes.size()); }

// RMS and peak of samples in dBFS (-inf for silence).
double rmsDb(const std::vector<float>& samples);
double peakDb(const std::vector<float>& samples);
// The level a meter shows for the latest samples: 0 (silence, -60 dBFS) to 1 (full scale).
float meterLevel(const std::int16_t* samples, std::size_t count);

}  // namespace voices
