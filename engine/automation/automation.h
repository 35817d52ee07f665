#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "engine/base/geometry.h"

namespace engine {

class Engine;

// What a script drives: the real program, stepped on a fixed clock.
class AutomationTarget {
 public:
  enum class Phase { Began, Moved, Ended };
  virtual ~AutomationTarget() = default;
  // One frame of 1/60 s.
  virtual void stepFrame() = 0;
  // `id` tells fingers apart: 0 unless the script names one.
  virtual void touch(Phase phase, Vec2 point, int id) = 0;
  virtual void backKey() = 0;
  virtual void background() = 0;
  virtual void foreground() = 0;
  // Each writes a complete file; false (with a reason in `error`) if it could not.
  virtual bool writeShot(const std::string& path, std::string& error) = 0;
  virtual std::string treeJson() = 0;
  virtual std::string soundsJson() = 0;
  virtual std::string storeJson() = 0;
  virtual std::string framesJson() = 0;
  // Writes a command's output file (tree, sounds, store, frames) whole: beside, then renamed, so a
  // driver that sees "ok" never reads half a file.
  virtual bool writeText(const std::string& path, const std::string& content, std::string& error);
  // Drops what `sounds` would report so far, but for the plays still sounding (a long run
  // would otherwise keep every call of every game).
  virtual void forgetSounds() {}
  // The program was told to end (by the game or by `quit`).
  virtual bool ended() const = 0;
};

// The longest `wait` one command may ask for: an hour of game time. A longer run is several
// waits, so that a slip of the pen (`wait 1e7`) is an error, not a run that never ends.
constexpr double kMaxWaitSeconds = 3600;
// Touch ids a script may name (`down X Y ID`): fingers, not arbitrary numbers.
constexpr int kMaxTouchId = 9;

// A script line is a command and a few numbers or a file name; a longer one is an error.
constexpr std::size_t kMaxScriptLine = 4096;

// Runs a script, one command a line (blank lines and lines starting with '#' are skipped).
// After each command prints "ok N" to `out` and flushes it. Returns the exit status: 0 after
// `quit` or the end of the script, or when the game ends itself; 2 for a bad command, whose line
// number goes to `err`.
int runScript(std::istream& script, AutomationTarget& target, std::ostream& out, std::ostream& err);

// The running scene as JSON: stack depth, time, and every node with its type, name, tag,
// visibility, picture, text, z, opacity, rotation, scale, world anchor and world box.
std::string sceneTreeJson(Engine& engine);

// Escapes a string for JSON.
std::string jsonString(const std::string& s);

}  // namespace engine
