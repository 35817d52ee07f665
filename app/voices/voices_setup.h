#pragma once

#include <string>

namespace voices {

// The voices/ folder beside the store file (the player's data folder), or "" when there is no
// store file (nothing kept).
std::string folderBesideStore(const std::string& storePath);

// Opens the voice packs in `folder` with the lines of the asset folder, so the narrator speaks
// the recordings of the pack in use. A line whose recording changes is let go from the audio
// cache, so its next play loads the new take. Needs the engine, with its asset folder added.
// Where the asset folder arrives in parts (a browser) the line list may come later: the packs
// are opened again the first time it is there (see recordedLine, refreshPacks).
void openPacks(const std::string& folder);
// Opens the packs again if the line list was missing and has arrived since.
void refreshPacks();

// The recording the narrator plays for a line in the pack in use, or "" (the built line): what
// a platform's sound resolver asks first.
std::string recordedLine(const std::string& file);

}  // namespace voices
