#pragma once

#include <string>

namespace engine {

// Every warning goes to stderr prefixed "jobtown: warning:". End-to-end tests fail on any such
// line, so warn only about something a developer must fix (a missing asset, a bad file).
void logWarning(const std::string& message);
// Warns only the first time `key` is seen in this process (a missing file named on every frame
// must not flood the log).
void logWarningOnce(const std::string& key, const std::string& message);
// A plain notice, not counted as a warning (a pack set aside, a pack imported).
void logInfo(const std::string& message);

// Number of warnings so far; tests use it to prove that a bad input was reported exactly once.
int warningCount();

}  // namespace engine
