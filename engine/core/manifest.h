#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// The asset folder's manifest.json lists every file it holds: {"files": [{"path": "...",
// "kind": "voice", "bytes": 1234}, ...]}. It is also the folder's mark: a folder without one is
// not the game's.
constexpr std::size_t kMaxManifestBytes = 16u << 20;

struct ManifestEntry {
  std::string path;
  std::string kind;
};

// Reads a manifest's text. False (with `error`) when it is not JSON, nests too deep or has no
// list of files; entries without a string path and kind are skipped.
bool readManifest(const std::string& text, std::vector<ManifestEntry>& files, std::string& error);

}  // namespace engine
