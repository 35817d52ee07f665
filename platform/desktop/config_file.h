#pragma once

#include <string>

#include "platform/desktop/options.h"

namespace desktop {

// The user's configuration file: $XDG_CONFIG_HOME/jobtown/jobtown.conf, or
// ~/.config/jobtown/jobtown.conf. "" when neither can be named.
std::string defaultConfigPath();

// Reads `key = value` lines into `options` (the command line is applied over them later).
// Blank lines and lines starting with '#' are skipped. A missing file is no error; a line that
// cannot be read is skipped with a warning in `warnings`, one line each.
void readConfigFile(const std::string& path, Options& options, std::string& warnings);

}  // namespace desktop
