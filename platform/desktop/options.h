#pragma once

#include <optional>
#include <string>

namespace desktop {

struct Options {
  std::string script;  // "" interactive, "-" standard input
  std::optional<unsigned> seed;
  std::string store;   // "" the user's data folder
  std::string assets;  // "" beside the program
  int width = 0, height = 0;  // 0: the game's design size
  bool fullscreen = false;
  bool drawEveryFrame = false;
  std::string game;    // helper key to open at once
  bool help = false;
};

// Parses the command line. On a bad option returns nothing and puts the reason in `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usage();

}  // namespace desktop
