// A voice pack file as a family imports it (the archive, its pack.txt, its entries' names, kinds
// and sizes, each line's sound) and a line's WAV file alone through the strict decoder.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "app/voices/voice_pack.h"
#include "app/voices/voice_sound.h"
#include "engine/audio/sound_file_length.h"
#include "tests/fuzz/voice_pack_lines.h"

namespace {

const voices::Catalogue& catalogue() {
  static const voices::Catalogue c = voices::Catalogue::fromReport(kVoicePackLines);
  return c;
}

// A decoded line is whole blocks, never longer than a take, and as long as the engine measures it
// from the header (the narrator waits exactly that long); a refusal gives no samples.
bool sound(const std::uint8_t* data, std::size_t size) {
  const voices::Decoded d = voices::decodeLine(data, size);
  if (!d.problem.empty()) {
    if (!d.samples.empty()) __builtin_trap();
    return false;
  }
  if (d.samples.empty() || d.samples.size() % voices::kBlockSamples != 0 ||
      d.seconds > voices::kMaxTakeSeconds + 2.0 * voices::kBlockSamples / voices::kRate)
    __builtin_trap();
  if (std::fabs(engine::soundLengthFromBytes(data, size) - d.seconds) > 1e-3) __builtin_trap();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sound(data, size);

  voices::PackFile pack;
  std::string error;
  if (!voices::readPackFile(std::string(reinterpret_cast<const char*>(data), size), catalogue(), pack, error)) {
    if (error.empty()) __builtin_trap();  // every refusal says why
    return 0;
  }
  // What is taken in: a named pack of known lines, each once, each a sound this game wrote.
  if (pack.name.empty() || pack.language.empty() || pack.lines.empty()) __builtin_trap();
  std::set<std::string> seen;
  for (const auto& [name, bytes] : pack.lines) {
    if (catalogue().lineForEntry(name).empty() || !seen.insert(name).second || bytes.size() > voices::kMaxLineBytes ||
        !sound(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
      __builtin_trap();
  }
  return 0;
}

// Mutations mostly keep each archive header's check sum right, so that they reach the names,
// sizes and sounds behind it; one in eight leaves it as mutated, so the refusal stays covered.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  if (seed % 8 == 0) return size;
  constexpr std::size_t kBlock = 512;
  for (std::size_t pos = 0; pos + kBlock <= size;) {
    std::uint8_t* h = data + pos;
    bool zero = true;
    unsigned sum = 0;
    for (std::size_t i = 0; i < kBlock; ++i) {
      zero = zero && h[i] == 0;
      sum += (i >= 148 && i < 156) ? ' ' : h[i];
    }
    if (zero) break;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06o", sum);
    for (std::size_t i = 0; i < 7; ++i) h[148 + i] = static_cast<std::uint8_t>(digits[i]);
    h[155] = ' ';
    std::size_t entry = 0;
    for (std::size_t i = 124; i < 136 && h[i] >= '0' && h[i] <= '7'; ++i) entry = entry * 8 + (h[i] - '0');
    pos += kBlock + (entry + kBlock - 1) / kBlock * kBlock;
  }
  return size;
}
