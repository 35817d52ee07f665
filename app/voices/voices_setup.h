#pragma once

#include <string>

namespace voices {

// The voices folder beside the store file (the player's data folder).
// The voices/ folder beside the store, or "" when there is no store file (nothing kept).
std::string folderBesideStore(const std::string& storePath);

// Opens the voice packs in `folder` with the lines of the asset folder, so the narrator speaks
// the recordings of the pack in use. A line whose recording changes is let go from the audio
// cache, so its next play loads the new take. Needs the engine, with its asset folder added.
void openPacks(const std::string& folder);

}  // namespace voices
