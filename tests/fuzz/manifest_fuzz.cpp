// The asset folder's manifest, the folder's mark and the list of its spoken lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::ManifestEntry> files;
  std::string error;
  if (!engine::readManifest(text, files, error) && !files.empty()) __builtin_trap();
  return 0;
}
