#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// The helper keys of minigames/helpers.txt, read as the build reads them (a '#' starts a
// comment, blank lines do not count, the key is the first word), so that the tests follow the
// one list.
inline const std::vector<std::string>& helperList() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    std::ifstream in(JT_SOURCE_DIR "/minigames/helpers.txt");
    for (std::string line; std::getline(in, line);) {
      line = line.substr(0, line.find('#'));
      const auto first = line.find_first_not_of(" \t\r");
      if (first == std::string::npos) continue;
      out.push_back(line.substr(first, line.find_first_of(" \t\r", first) - first));
    }
    return out;
  }();
  return keys;
}

}  // namespace testing_support
