#include "platform/desktop/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <cstring>

namespace desktop {

const char* usage() {
  return "usage: jobtown [options]\n"
         "  --script FILE        run the commands in FILE ('-' for standard input) headless\n"
         "  --draw-every-frame   in a script run, draw every frame (for timing)\n"
         "  --seed N             seed the random generators (a repeatable run)\n"
         "  --store PATH         keep the settings in PATH instead of the user's data folder\n"
         "  --assets DIR         read the asset folder from DIR\n"
         "  --window WxH         window size in pixels (default: the game's design size)\n"
         "  --fullscreen         start in full screen (F11 switches)\n"
         "  --game HELPER        open that helper's game at once (learn mode)\n"
         "  --help               this text\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      errno = 0;
      unsigned long n = std::strtoul(v.c_str(), &end, 10);
      if (v.empty() || *end || v[0] == '-' || v[0] == '+' || errno == ERANGE || n > UINT_MAX) {
        error = "--seed needs a whole number from 0 to " + std::to_string(UINT_MAX);
        return std::nullopt;
      }
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--store") {
      if (!value(o.store)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assets)) return std::nullopt;
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      int w = 0, h = 0;
      char x = 0, extra = 0;
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 ||
          h < 64 || w > 16384 || h > 16384) {
        error = "--window needs WxH, e.g. 1363x768";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--draw-every-frame") {
      o.drawEveryFrame = true;
    } else if (a == "--game") {
      if (!value(o.game)) return std::nullopt;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace desktop
