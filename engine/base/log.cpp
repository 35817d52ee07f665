/*
 * Prints messages to stderr and counts warnings; logWarningOnce goes through logWarning, so a
 * suppressed repeat is not counted.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <set>

namespace engine {
namespace {
int gWarnings = 0;
std::set<std::string>& seenKeys() {
  // Built on first use, so it is ready even for a warning raised during static initialisation.
  static std::set<std::string> keys;
  return keys;
}
}  // namespace

void logWarning(const std::string& message) {
  ++gWarnings;
  std::fprintf(stderr, "jobtown: warning: %s\n", message.c_str());
  std::fflush(stderr);
}

void logWarningOnce(const std::string& key, const std::string& message) {
  if (seenKeys().insert(key).second) logWarning(message);
}

void logInfo(const std::string& message) { std::fprintf(stderr, "jobtown: %s\n", message.c_str()); }

int warningCount() { return gWarnings; }

}  // namespace engine
