/*
 * Turns the command line into one Options value and holds the help text. configOption makes a
 * first pass for the settings file's path alone; parseOptions then lays the arguments over the
 * base values it is handed. It goes left to right and stops at the first bad argument, leaving a
 * message in the caller's string. Help and version requests are only recorded as flags, for the
 * caller to act on.
 */
#include "platform/desktop/options.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace desktop {

// Nothing ties this text to parseOptions: an option added or renamed there has to be changed here
// by hand.
const char* usage() {
  return "Usage: jobtown [OPTION]...\n"
         "Jobtown: a touch-screen game for children of three to six about the people whose jobs\n"
         "serve a town.\n"
         "\n"
         "Options:\n"
         "  --fullscreen         start in full screen (F11 switches, Escape leaves it)\n"
         "  --window WxH         window size in pixels (default: the game's design size)\n"
         "  --kiosk              kiosk mode: full screen; neither the back key on the home\n"
         "                       screen nor the window's close button quits; hold Ctrl+Alt+Q for\n"
         "                       one second to quit\n"
         "  --click-to-carry     a click picks up, the pointer carries, the next click drops\n"
         "  --contact URL        address the contact entry opens (e.g. mailto:hello@example.org)\n"
         "  --more-games URL     address the More games button opens\n"
         "  --config FILE        read the settings from FILE instead of the user's file\n"
         "  --store PATH         keep the game's progress and settings in PATH instead of the\n"
         "                       user's data folder\n"
         "  --assets DIR         read the asset folder from DIR\n"
         "  --game HELPER        open that helper's game at once (learn mode)\n"
         "  --script FILE        run the commands in FILE ('-' for standard input) headless\n"
         "  --draw-every-frame   in a script run, draw every frame (for timing)\n"
         "  --seed N             seed the random generators (a repeatable run)\n"
         "  --export-voices FILE write the voice pack in use (the family's own recordings of\n"
         "                       the lines) to FILE, then quit\n"
         "  --import-voices FILE check the voice pack FILE, install it and use it, then quit\n"
         "  --help               this text\n"
         "  --version            the program's version\n"
         "\n"
         "Configuration file:\n"
         "  $XDG_CONFIG_HOME/jobtown/jobtown.conf (or ~/.config/jobtown/jobtown.conf) holds\n"
         "  'key = value' lines; the command line wins over it. Keys: kiosk, click-to-carry,\n"
         "  fullscreen (true or false), window (WxH), contact and more-games (addresses).\n"
         "\n"
         "Keys:\n"
         "  Escape or Backspace  back (Escape first leaves full screen)\n"
         "  F11                  full screen on or off (not in kiosk mode)\n"
         "  Ctrl+Alt+Q (held)    quit, also in kiosk mode\n"
         "\n"
         "The settings button on the home screen opens, once a grown-up has tapped the three\n"
         "numbers asked, the loudness of the music, voice and effects, kiosk mode and\n"
         "click-to-carry, and the Voices page, where a grown-up records the game's lines in\n"
         "their own voice and language.\n";
}

// Works on locals and writes the outputs only after every check has passed, so a refused size
// never leaves one of them changed.
bool parseWindowSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  // The count must be exactly 3: "800x600" fills both numbers and the letter, "800x" stops at 2,
  // and "800x600p" also fills the extra character and gives 4.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
      w > 16384 || h > 16384)
    return false;
  width = w;
  height = h;
  return true;
}

std::string configOption(int argc, char** argv) {
  // Stops one short of the end, so a last "--config" without a value gives "" here; parseOptions
  // is the one that reports it.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--config") == 0) return argv[i + 1];
  return "";
}

// The base comes in as a copy, and what the arguments don't mention keeps its value. Switches can
// only be turned on here; a repeated option with a value keeps the last one.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error, Options o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves the loop's own index on, so the value is not read as an option next. It is taken
    // whatever it looks like: "--store --kiosk" stores "--kiosk" and leaves kiosk mode alone.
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
      // strtoul sets errno on overflow but does not clear it on success, so an old ERANGE would
      // refuse a good number.
      errno = 0;
      unsigned long n = std::strtoul(v.c_str(), &end, 10);
      // strtoul accepts a minus sign by wrapping the number round, and stops quietly at the first
      // character that is no digit. Where unsigned long has 64 bits, 4294967296 parses without
      // ERANGE and the cast would cut it to 0, hence the UINT_MAX test.
      if (v.empty() || *end || v[0] == '-' || v[0] == '+' || errno == ERANGE || n > UINT_MAX) {
        error = "--seed needs a whole number from 0 to " + std::to_string(UINT_MAX);
        return std::nullopt;
      }
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--store") {
      if (!value(o.store)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assets)) return std::nullopt;
    } else if (a == "--config") {
      if (!value(o.config)) return std::nullopt;
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      if (!parseWindowSize(v, o.width, o.height)) {
        error = "--window needs WxH, e.g. 1363x768";
        return std::nullopt;
      }
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--kiosk") {
      o.kiosk = true;
    } else if (a == "--click-to-carry") {
      o.clickToCarry = true;
    } else if (a == "--contact") {
      if (!value(o.contactUrl)) return std::nullopt;
    } else if (a == "--more-games") {
      if (!value(o.moreGamesUrl)) return std::nullopt;
    } else if (a == "--draw-every-frame") {
      o.drawEveryFrame = true;
    } else if (a == "--game") {
      if (!value(o.game)) return std::nullopt;
    } else if (a == "--export-voices") {
      if (!value(o.exportVoices)) return std::nullopt;
    } else if (a == "--import-voices") {
      if (!value(o.importVoices)) return std::nullopt;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so "--help --foo" still ends in the unknown option error.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace desktop
