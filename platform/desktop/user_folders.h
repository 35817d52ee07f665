#pragma once

#include <string>

namespace desktop {

// The user's home folder: $HOME when it names an existing folder by an absolute path, else the
// one in the password database (a desktop started without HOME, or with a HOME that is gone).
// "" when neither names a folder.
std::string homeFolder();

// The base folder of a kind of user files under the XDG rules: the variable `xdgVariable` when it
// is an absolute path (empty or relative values are ignored, as the rules say), else
// `fallbackUnderHome` in the home folder. "" when there is no home folder either.
std::string xdgFolder(const char* xdgVariable, const char* fallbackUnderHome);

// $XDG_DATA_HOME/<organisation>/<name>/store.json (~/.local/share/...), or "" when no folder can
// be named: progress is then kept for this run only.
std::string defaultStorePath(const std::string& organisation, const std::string& name);

// The folder this program's file is in, found without /proc: the path the program was started
// by (from the kernel's auxiliary vector, else argv[0] looked up on PATH), with links resolved.
std::string programFolder(const char* argv0);
// The folder of the program started as `started` (a path, or a bare name looked up on PATH).
std::string programFolderFrom(const std::string& started);

// The mark of the game's asset folder is its manifest.json, an object with a list of "files".
// False, with the reason in `why`, for any other folder.
bool isAssetFolder(const std::string& folder, std::string& why);

}  // namespace desktop
