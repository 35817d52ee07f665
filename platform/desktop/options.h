#pragma once

#include <optional>
#include <string>

namespace desktop {

struct Options {
  std::string script;  // "" interactive, "-" standard input
  std::optional<unsigned> seed;
  std::string store;          // "" the user's data folder
  std::string assets;         // "" found beside the program or in its installed share folder
  std::string config;         // "" the user's configuration file
  int width = 0, height = 0;  // 0: the game's design size
  bool fullscreen = false;
  bool kiosk = false;
  bool clickToCarry = false;
  std::string contactUrl;    // "" the build's address (or nothing)
  std::string moreGamesUrl;  // "" the build's address (or nothing)
  bool drawEveryFrame = false;
  std::string game;          // helper key to open at once
  std::string exportVoices;  // write the voice pack in use to this file, then quit
  std::string importVoices;  // check and install this voice pack file, then quit
  bool help = false;
  bool version = false;
};

// Parses the command line over `base` (the configuration file's values). On a bad option
// returns nothing and puts the reason in `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error, Options base = {});
// The value of --config on the command line, or "" (read before the file itself is read).
std::string configOption(int argc, char** argv);
// "WxH" within 64..16384 each. False leaves the outputs alone.
bool parseWindowSize(const std::string& text, int& width, int& height);
const char* usage();

}  // namespace desktop
