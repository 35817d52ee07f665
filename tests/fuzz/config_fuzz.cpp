// The user's configuration file: whatever its lines, the options stay sane and no warning
// quotes more than a short piece of a line.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/desktop/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  desktop::Options o;
  std::string warnings;
  desktop::readConfigText(text, "jobtown.conf", o, warnings);
  if (o.width != 0 && (o.width < 64 || o.width > 16384 || o.height < 64 || o.height > 16384)) __builtin_trap();
  std::istringstream lines(warnings);
  std::string line;
  while (std::getline(lines, line))
    if (line.size() > desktop::kMostEchoed + 100) __builtin_trap();
  return 0;
}
