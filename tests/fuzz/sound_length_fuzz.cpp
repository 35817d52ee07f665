// A sound file's headers (WAV chunks, MP3 tags and frames): measured without reading past its end.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/audio/sound_file_length.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const float seconds = engine::soundLengthFromBytes(data, size);
  if (!(seconds >= 0) || std::isinf(seconds)) __builtin_trap();
  return 0;
}
