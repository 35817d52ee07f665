#pragma once

#include <cstddef>
#include <string>

#include "platform/desktop/options.h"

namespace desktop {

// The user's configuration file: $XDG_CONFIG_HOME/jobtown/jobtown.conf, or
// ~/.config/jobtown/jobtown.conf. "" when neither can be named.
std::string defaultConfigPath();

// A configuration file is a few lines; anything larger is not one.
constexpr std::size_t kMaxConfigBytes = 64u << 10;
// A line quoted back in a warning is cut after this many bytes.
constexpr std::size_t kMostEchoed = 120;

// `line` in quotes for a warning, cut after `most` bytes with a count of the rest.
std::string quotedLine(const std::string& line, std::size_t most);

// Reads `key = value` lines into `options` (the command line is applied over them later).
// Blank lines and lines starting with '#' are skipped. A missing file is no error; one that is
// not a regular file or larger than kMaxConfigBytes is not read (one warning); a line that
// cannot be read is skipped with a warning in `warnings`, one line each.
void readConfigFile(const std::string& path, Options& options, std::string& warnings);
// The same from the file's text; `path` names it in the warnings.
void readConfigText(const std::string& text, const std::string& path, Options& options, std::string& warnings);

}  // namespace desktop
