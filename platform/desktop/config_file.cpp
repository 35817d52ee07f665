/*
 * Fills an Options from the user's settings text. readConfigFile fetches the file within a size
 * bound and hands its text to readConfigText, which takes it line by line and stores each value by
 * its key, so a repeated key ends with its last readable value. A line it cannot use adds to the
 * caller's warnings and the loop goes on.
 */
#include "platform/desktop/config_file.h"

#include <cstdlib>
#include <sstream>

#include "engine/core/file_utils.h"
#include "platform/desktop/user_folders.h"

namespace desktop {
namespace {

std::string trim(const std::string& s) {
  const char* ws = " \t\r";
  size_t b = s.find_first_not_of(ws);
  // A blank string must stop here, since substr throws when its start is npos.
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// An unknown word leaves `out` untouched, so the option keeps its earlier value. Case matters:
// "True" is refused.
bool readBool(const std::string& v, bool& out) {
  if (v == "true" || v == "yes" || v == "on" || v == "1")
    out = true;
  else if (v == "false" || v == "no" || v == "off" || v == "0")
    out = false;
  else
    return false;
  return true;
}

}  // namespace

std::string quotedLine(const std::string& line, std::size_t most) {
  if (line.size() <= most) return "\"" + line + "\"";
  // With `most` at 120, a 130-byte line shows 120 bytes and "(and 10 more bytes)".
  return "\"" + line.substr(0, most) + "\" (and " + std::to_string(line.size() - most) + " more bytes)";
}

std::string defaultConfigPath() {
  const std::string base = xdgFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? "" : base + "/jobtown/jobtown.conf";
}

void readConfigFile(const std::string& path, Options& o, std::string& warnings) {
  // Read as a whole and bounded: a FIFO would block the start, /dev/zero never ends.
  engine::FileRead file = engine::readFileBounded(path, kMaxConfigBytes);
  if (file.status == engine::FileRead::Status::Missing) return;
  if (!file.ok()) {
    warnings.append(path).append(": not read (").append(file.reason()).append(")\n");
    return;
  }
  readConfigText(file.text, path, o, warnings);
}

void readConfigText(const std::string& text, const std::string& path, Options& o, std::string& warnings) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Trimming first lets an indented '#' still mark a comment, and drops the '\r' of CRLF line
    // ends.
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    // The first '=' splits, so an address may contain more of them. Without one the key stays
    // empty, matches no name and ends in the warning.
    size_t eq = line.find('=');
    std::string key = eq == std::string::npos ? "" : trim(line.substr(0, eq));
    std::string value = eq == std::string::npos ? "" : trim(line.substr(eq + 1));
    bool ok = true;
    if (key == "kiosk")
      ok = readBool(value, o.kiosk);
    else if (key == "click-to-carry")
      ok = readBool(value, o.clickToCarry);
    else if (key == "fullscreen")
      ok = readBool(value, o.fullscreen);
    else if (key == "window")
      ok = parseWindowSize(value, o.width, o.height);
    else if (key == "contact")
      o.contactUrl = value;
    else if (key == "more-games")
      o.moreGamesUrl = value;
    else
      ok = false;
    if (!ok)
      warnings.append(path)
          .append(":")
          .append(std::to_string(number))
          .append(": cannot read ")
          .append(quotedLine(line, kMostEchoed))
          .append("\n");
  }
}

}  // namespace desktop
