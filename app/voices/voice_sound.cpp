/*
 * Turns a raw microphone take into a small WAV line and reads such a line back. Samples go through
 * prepareTake, which trims, fades and levels them as floats, then through encodeLine, which packs
 * them into fixed IMA ADPCM blocks behind a 60-byte header. decodeLine checks the format fields
 * and block headers before it unpacks the sound. The encoder runs the decoder's own step after
 * each nibble, so both hold the same predictor and step index. Nothing is kept between calls.
 */
#include "app/voices/voice_sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace voices {
namespace {

// The standard IMA step sizes, indexed 0 to 88. A changed entry would make recordings already
// kept, and other IMA decoders, disagree with the encoder.
constexpr std::array<int, 89> kSteps = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the nibble without its sign bit: small differences (0 to 3) go one step size down,
// large ones (4 to 7) go 2 to 8 up, so the step follows how fast the sound changes.
constexpr std::array<int, 8> kIndexMove = {-1, -1, -1, -1, 2, 4, 6, 8};

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// One step of the IMA decoder: the encoder runs the same step so both sides stay in lockstep.
void decodeNibble(int nibble, int& predictor, int& index) {
  const int step = kSteps[static_cast<std::size_t>(index)];
  // Bits 4, 2 and 1 add a whole, a half and a quarter step to a fixed eighth. With step 16 and
  // nibble 5 that is 2 + 16 + 4 = 22.
  int diff = step >> 3;
  if (nibble & 4) diff += step;
  if (nibble & 2) diff += step >> 1;
  if (nibble & 1) diff += step >> 2;
  predictor += (nibble & 8) ? -diff : diff;
  predictor = std::clamp(predictor, -32768, 32767);
  index = std::clamp(index + kIndexMove[static_cast<std::size_t>(nibble & 7)], 0, 88);
}

// Takes the step, its half and its quarter off the difference in turn, then runs decodeNibble so
// that predictor and index become what a decoder will have. Sample 100 from predictor 0 and index
// 0 (step 7) gives nibble 7 and leaves predictor 7 + 3 + 1 = 11 and index 8.
int encodeNibble(int sample, int& predictor, int& index) {
  const int step = kSteps[static_cast<std::size_t>(index)];
  int diff = sample - predictor;
  int nibble = 0;
  if (diff < 0) {
    nibble = 8;
    diff = -diff;
  }
  int s = step;
  if (diff >= s) {
    nibble |= 4;
    diff -= s;
  }
  s >>= 1;
  if (diff >= s) {
    nibble |= 2;
    diff -= s;
  }
  s >>= 1;
  if (diff >= s) nibble |= 1;
  decodeNibble(nibble, predictor, index);
  return nibble;
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
unsigned get16(const std::uint8_t* p) { return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8); }

std::int16_t toPcm(float v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace

double rmsDb(const std::vector<float>& samples) {
  double sum = 0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  if (samples.empty() || sum <= 0) return -std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(sum / static_cast<double>(samples.size()));
}

double peakDb(const std::vector<float>& samples) {
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  return peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

float meterLevel(const std::int16_t* samples, std::size_t count) {
  if (count == 0) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  const double rms = std::sqrt(sum / static_cast<double>(count)) / 32768.0;
  if (rms <= 0) return 0;
  const double db = 20.0 * std::log10(rms);
  // A level of -30 dBFS shows as (-30 + 60) / 60 = 0.5.
  return static_cast<float>(std::clamp((db + 60.0) / 60.0, 0.0, 1.0));
}

Prepared prepareTake(const std::vector<std::int16_t>& raw) {
  Prepared out;
  if (raw.empty()) {
    out.problem = "nothing was recorded";
    return out;
  }
  std::vector<float> s(raw.size());
  double mean = 0;
  for (std::int16_t v : raw) mean += v;
  mean /= static_cast<double>(raw.size());
  // The offset goes first, because it would otherwise count as sound in the windows and in the
  // loudness below.
  for (std::size_t i = 0; i < raw.size(); ++i) s[i] = static_cast<float>((raw[i] - mean) / 32768.0);

  // Silence is judged on 10 ms windows, relative to the loudest: a quiet microphone and a loud
  // one trim alike, and the room's hum never counts as speech.
  const std::size_t window = kRate / 100;
  // A window is 161 samples, and a shorter remainder at the end is not judged. A take under one
  // window leaves loudest at 0, so the check below returns before windows - 1 could wrap.
  const std::size_t windows = s.size() / window;
  std::vector<double> level(windows);
  double loudest = 0;
  for (std::size_t w = 0; w < windows; ++w) {
    double sum = 0;
    for (std::size_t i = w * window; i < (w + 1) * window; ++i) sum += static_cast<double>(s[i]) * s[i];
    level[w] = std::sqrt(sum / static_cast<double>(window));
    loudest = std::max(loudest, level[w]);
  }
  if (loudest < dbToGain(-50.0)) {
    out.problem = "nothing was heard: is the microphone on?";
    return out;
  }
  // 30 dB under the loudest window, but no lower than -55 dBFS: a loudest of -20 gives -50, one of
  // -40 gives -55. The loudest window itself passes, so both searches below stop inside the array.
  const double threshold = std::max(loudest * dbToGain(-30.0), dbToGain(-55.0));
  std::size_t first = 0, last = windows - 1;
  while (level[first] < threshold) ++first;
  while (level[last] < threshold) --last;
  // A little before the first sound (its attack) and more after the last (a word's fading end).
  const std::size_t start = (first >= 2 ? first - 2 : 0) * window;
  // last + 9 is eight windows, about 80 ms, past the end of the last loud one. With first = 30 and
  // last = 129 the line runs from 28 * 161 = 4508 to 138 * 161 = 22218.
  std::size_t end = std::min(s.size(), (last + 9) * window);
  end = std::min(end, start + static_cast<std::size_t>(kMaxLineSeconds * kRate));
  std::vector<float> line(s.begin() + static_cast<std::ptrdiff_t>(start), s.begin() + static_cast<std::ptrdiff_t>(end));
  const std::size_t fadeIn = std::min(line.size(), static_cast<std::size_t>(kRate / 200));
  const std::size_t fadeOut = std::min(line.size(), static_cast<std::size_t>(kRate / 50));
  for (std::size_t i = 0; i < fadeIn; ++i) line[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
  for (std::size_t i = 0; i < fadeOut; ++i)
    line[line.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);

  // The built voice's loudness; peaks that would pass the aim are compressed above -8 dBFS,
  // and only what that cannot hold is taken off the whole line.
  const float gain = static_cast<float>(dbToGain(kVoiceRmsDb - rmsDb(line)));
  const float knee = static_cast<float>(dbToGain(-8.0));
  for (float& v : line) {
    v *= gain;
    const float a = std::fabs(v);
    // Three quarters of what is above the knee goes: 1.0 becomes 0.398 + 0.602 / 4 = 0.549, with
    // its sign kept.
    if (a > knee) v = std::copysign(knee + (a - knee) / 4.0f, v);
  }
  const double over = peakDb(line) - kPeakAimDb;
  if (over > 0) {
    const float down = static_cast<float>(dbToGain(-over));
    for (float& v : line) v *= down;
  }
  out.samples = std::move(line);
  return out;
}

std::vector<std::uint8_t> encodeLine(const std::vector<float>& samples) {
  // Rounds up, so 506 samples make 2 blocks. No samples make a bare header, which decodeLine
  // refuses.
  const std::size_t blocks = (samples.size() + kBlockSamples - 1) / kBlockSamples;
  const std::size_t dataBytes = blocks * kBlockBytes;
  std::vector<std::uint8_t> out;
  out.reserve(60 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, so 52 of the 60 header bytes count.
  put32(out, static_cast<std::uint32_t>(52 + dataBytes));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 20);
  put16(out, 0x11);  // IMA ADPCM
  put16(out, 1);
  put32(out, kRate);
  put32(out, kBytesPerSecond);
  put16(out, kBlockBytes);
  put16(out, 4);
  put16(out, 2);
  put16(out, kBlockSamples);
  putTag(out, "fact");
  put32(out, 4);
  put32(out, static_cast<std::uint32_t>(blocks * kBlockSamples));
  putTag(out, "data");
  put32(out, static_cast<std::uint32_t>(dataBytes));

  // Carried from block to block, so each starts with a step size that already suits the sound; the
  // block header records it.
  int index = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    auto at = [&](std::size_t i) -> int {
      const std::size_t k = b * kBlockSamples + i;
      return k < samples.size() ? toPcm(samples[k]) : 0;
    };
    // Each block starts from a sample of its own, so a decoder may begin at any block.
    int predictor = at(0);
    put16(out, static_cast<unsigned>(predictor) & 0xFFFF);
    out.push_back(static_cast<std::uint8_t>(index));
    out.push_back(0);
    // The first sample sits in the 4-byte block header. The other 504 go two to a byte, the
    // earlier in the low half: 4 + 252 = 256 bytes.
    for (std::size_t i = 1; i < kBlockSamples; i += 2) {
      const int lo = encodeNibble(at(i), predictor, index);
      const int hi = encodeNibble(at(i + 1), predictor, index);
      out.push_back(static_cast<std::uint8_t>(lo | (hi << 4)));
    }
  }
  return out;
}

Decoded decodeLine(const std::uint8_t* data, std::size_t size) {
  Decoded d;
  auto fail = [&d](const char* why) {
    d.problem = why;
    d.samples.clear();
    return d;
  };
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return fail("not a WAV file");
  bool haveFormat = false;
  std::size_t pos = 12;
  while (pos + 8 <= size) {
    const std::uint8_t* chunk = data + pos;
    const std::size_t length = get32(chunk + 4);
    if (length > size - pos - 8) return fail("a chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The byte rate too: the engine measures a line's length from it, and the narrator waits
      // that long, so another figure would cut the line or leave a silence after it.
      if (length < 20 || get16(chunk + 8) != 0x11 || get16(chunk + 10) != 1 || get32(chunk + 12) != kRate ||
          get32(chunk + 16) != kBytesPerSecond || get16(chunk + 20) != kBlockBytes || get16(chunk + 22) != 4 ||
          get16(chunk + 26) != kBlockSamples)
        return fail("not in the format this game records (IMA ADPCM, mono, 16160 Hz)");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("no format before the sound");
      if (length == 0 || length % kBlockBytes != 0) return fail("the sound is not whole blocks");
      const std::size_t blocks = length / kBlockBytes;
      // 16 s is 512 blocks, and the extra block lets 513 pass. This is settled before any memory
      // is reserved.
      if (static_cast<double>(blocks * kBlockSamples) > kMaxTakeSeconds * kRate + kBlockSamples)
        return fail("longer than a line may be");
      d.samples.reserve(blocks * kBlockSamples);
      for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint8_t* blk = chunk + 8 + b * kBlockBytes;
        int predictor = static_cast<std::int16_t>(get16(blk));
        int index = blk[2];
        // The index is read from the file and looks up kSteps, so it must be in range before the
        // first nibble.
        if (index > 88 || blk[3] != 0) return fail("a block of the sound is damaged");
        d.samples.push_back(static_cast<std::int16_t>(predictor));
        for (std::size_t i = 4; i < kBlockBytes; ++i) {
          decodeNibble(blk[i] & 0xF, predictor, index);
          d.samples.push_back(static_cast<std::int16_t>(predictor));
          decodeNibble(blk[i] >> 4, predictor, index);
          d.samples.push_back(static_cast<std::int16_t>(predictor));
        }
      }
      d.seconds = static_cast<double>(d.samples.size()) / kRate;
      return d;
    }
    // A RIFF chunk of odd length is followed by a pad byte that its length leaves out. Chunks of
    // other kinds are passed over here.
    pos += 8 + length + (length & 1u);
  }
  return fail(haveFormat ? "no sound in the file" : "no format in the file");
}

}  // namespace voices
