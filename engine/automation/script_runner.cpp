/*
 * Drives a game from a text script: each line is read whole, split into a command and its
 * arguments, and turned into calls on the AutomationTarget. Game time advances only through
 * stepFrame, which `wait` and `drag` call; other commands act between frames. Each command that
 * succeeds is answered with its line number, and the first bad one ends the run with status 2.
 * Output files are built under a temporary name and then renamed into place.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/automation.h"

namespace engine {
namespace {

// The inner block closes the stream before the rename, so the finished name never points at a file
// still being written. The temporary name only adds a suffix, which keeps both names in one
// folder.
bool writeFile(const std::string& path, const std::string& content, std::string& error) {
  std::string tmp = path + ".part";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) {
      error = "cannot write " + path;
      return false;
    }
    f << content;
    // Buffered bytes reach the file here, so a full disk shows in the check below and not after
    // the rename.
    f.flush();
    if (!f) {
      error = "cannot write " + path;
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Reads at most `need + optional` numbers, then refuses a further word: `tap 1 2 3` stops after
// two numbers and finds "3" left over.
bool parseFloats(std::istringstream& in, std::vector<float>& v, size_t need, size_t optional = 0) {
  float f;
  while (v.size() < need + optional && in >> f) {
    if (!std::isfinite(f)) return false;
    v.push_back(f);
  }
  std::string rest;
  if (in >> rest) return false;
  return v.size() >= need;
}

// Reads one line of at most `most` bytes (the newline not kept). False at the end of the input
// with nothing read; `tooLong` when the line goes on past `most` (the rest is not read: a
// script of /dev/zero is one endless line).
bool readLine(std::istream& in, std::string& line, std::size_t most, bool& tooLong) {
  line.clear();
  tooLong = false;
  // Taking bytes straight from the buffer lets the length limit stop the read at once. A last line
  // without a newline is still returned; the call after it reports the end.
  std::streambuf* buf = in.rdbuf();
  if (!buf) return false;
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) return !line.empty();
    if (c == '\n') return true;
    // Tested after the newline, so a line of exactly `most` bytes passes and only one byte more
    // makes it too long.
    if (line.size() >= most) {
      tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

// A line quoted back in an error: cut short, so a megabyte of junk is not echoed whole.
std::string shortened(const std::string& line) {
  // A 500-byte line comes back as its first 120 bytes and "... (380 more bytes)".
  constexpr std::size_t kMost = 120;
  if (line.size() <= kMost) return line;
  return line.substr(0, kMost) + "... (" + std::to_string(line.size() - kMost) + " more bytes)";
}

}  // namespace

bool AutomationTarget::writeText(const std::string& path, const std::string& content, std::string& error) {
  return writeFile(path, content, error);
}

int runScript(std::istream& script, AutomationTarget& target, std::ostream& out, std::ostream& err) {
  std::string line;
  int lineNo = 0;
  // Rounds to whole frames: 0.1 s is 6 frames, 0.01 s is 1, and 0.008 s is none. Stops early once
  // the game has ended.
  auto frames = [&](double seconds) {
    int n = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < n && !target.ended(); ++i) target.stepFrame();
  };
  auto bad = [&](const std::string& why) {
    err << "jobtown: script line " << lineNo << ": " << why << ": " << shortened(line) << std::endl;
    return 2;
  };
  bool tooLong = false;
  while (readLine(script, line, kMaxScriptLine, tooLong)) {
    // Blank and comment lines count too, so the numbers in answers and errors match the script as
    // an editor shows it.
    ++lineNo;
    if (tooLong) return bad("longer than " + std::to_string(kMaxScriptLine) + " bytes");
    // A CRLF script leaves this byte behind; without it, quoted lines in errors stay clean.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd) || cmd[0] == '#') continue;
    std::vector<float> v;
    std::string arg, error;
    if (cmd == "wait") {
      if (!parseFloats(in, v, 1) || v[0] < 0 || v[0] > kMaxWaitSeconds) {
        return bad("wait needs a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)));
      }
      frames(v[0]);
    } else if (cmd == "tap") {
      if (!parseFloats(in, v, 2)) return bad(cmd + " needs X Y");
      Vec2 p(v[0], v[1]);
      // Both touches arrive with no frame between them; the game clock moves only at a later
      // `wait` or `drag`.
      target.touch(AutomationTarget::Phase::Began, p, 0);
      target.touch(AutomationTarget::Phase::Ended, p, 0);
    } else if (cmd == "down" || cmd == "move" || cmd == "up") {
      if (!parseFloats(in, v, 2, 1)) return bad(cmd + " needs X Y [ID]");
      const float id = v.size() > 2 ? v[2] : 0;
      // The id is parsed as a float, so 1.5 must be refused here, before the cast would cut it to
      // 1.
      if (id < 0 || id > kMaxTouchId || id != std::floor(id)) {
        return bad("a touch id is a whole number from 0 to " + std::to_string(kMaxTouchId));
      }
      target.touch(cmd == "down"   ? AutomationTarget::Phase::Began
                   : cmd == "move" ? AutomationTarget::Phase::Moved
                                   : AutomationTarget::Phase::Ended,
                   Vec2(v[0], v[1]), static_cast<int>(id));
    } else if (cmd == "drag") {
      if (!parseFloats(in, v, 4, 1)) return bad("drag needs X1 Y1 X2 Y2 [S]");
      double seconds = v.size() > 4 ? v[4] : 0.3;
      if (seconds < 0 || seconds > kMaxWaitSeconds) return bad("drag time must be from 0 to an hour");
      Vec2 a(v[0], v[1]), b(v[2], v[3]);
      // The default 0.3 s gives 18 steps. A time of 0 still gives one, which also keeps the
      // division by n below valid.
      int n = std::max(1, static_cast<int>(std::lround(seconds * 60)));
      target.touch(AutomationTarget::Phase::Began, a, 0);
      // Counting from 1 to n makes the last t exactly 1; with 18 steps, step 9 is the halfway
      // point.
      for (int i = 1; i <= n && !target.ended(); ++i) {
        target.stepFrame();
        float t = static_cast<float>(i) / static_cast<float>(n);
        target.touch(AutomationTarget::Phase::Moved, a + (b - a) * t, 0);
      }
      target.touch(AutomationTarget::Phase::Ended, b, 0);
    } else if (cmd == "key") {
      // `error` only serves as a place to catch a surplus word.
      if (!(in >> arg) || arg != "back" || (in >> error)) return bad("the only key is back");
      target.backKey();
    } else if (cmd == "background" || cmd == "foreground" || cmd == "quit") {
      if (in >> arg) return bad(cmd + " takes no argument");
      if (cmd == "quit") {
        // Answers for itself, since returning here passes by the shared answer at the end of the
        // loop.
        out << "ok " << lineNo << std::endl;
        return 0;
      }
      cmd == "background" ? target.background() : target.foreground();
    } else if (cmd == "forget") {
      if (!(in >> arg) || arg != "sounds" || (in >> error)) return bad("forget what? (forget sounds)");
      target.forgetSounds();
    } else if (cmd == "tree" || cmd == "sounds" || cmd == "store" || cmd == "frames" || cmd == "shot") {
      // FILE is a single word, so a path with a space in it counts as two and is refused.
      if (!(in >> arg) || (in >> error)) return bad(cmd + " needs one FILE");
      bool ok;
      if (cmd == "shot") {
        ok = target.writeShot(arg, error);
      } else {
        std::string json = cmd == "tree"     ? target.treeJson()
                           : cmd == "sounds" ? target.soundsJson()
                           : cmd == "store"  ? target.storeJson()
                                             : target.framesJson();
        ok = target.writeText(arg, json, error);
      }
      if (!ok) return bad(error);
    } else {
      return bad("unknown command");
    }
    // Sent only after the command has returned, so a file it asked for is already in place.
    out << "ok " << lineNo << std::endl;
    if (target.ended()) return 0;
  }
  return 0;
}

}  // namespace engine
