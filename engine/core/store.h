#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// The persistent key-value store: a small JSON object in one file, e.g.
// {"MusicOff": false, "autoScroll": 100}. Keys are used exactly as given.
//
// Loading never fails: a missing file starts the store empty; an unreadable, oversized or
// corrupt one (bad JSON, nested too deep, not an object) is renamed aside to
// "<name>.corrupt-<unix time>" (one warning) and the store starts empty, so the next flush
// cannot overwrite the evidence. Something at the path that is not a regular file (a folder, a
// FIFO, a device) is left alone: the store starts empty and is not written this run. flush()
// replaces the file atomically: a crash at any point leaves either the old file or the new one,
// never a half-written one.
//
// One writer per store: the first Store on a file holds a lock on "<name>.lock" beside it for
// its whole life; another one on the same file (a second copy of the program) reads it, says so
// in one warning and never writes. A store whose name is a symbolic link is read and written
// through the link: the file it points to is replaced, the link stays. An empty path keeps the
// store in memory for the run, silently.
// Reads a store file's text: `values` gets each bool and each whole number in int range, the
// keys of other values go to `dropped`. False (values empty, `error` set) when the text is not
// a JSON object at all.
bool readStoreText(const std::string& text, std::map<std::string, std::variant<bool, int>>& values,
                   std::vector<std::string>& dropped, std::string& error);

class Store {
 public:
  explicit Store(std::string path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A key never set, or set with the other type, gives `def`.
  bool getBool(const std::string& key, bool def) const;
  void setBool(const std::string& key, bool value);
  int getInt(const std::string& key, int def) const;
  void setInt(const std::string& key, int value);

  // Writes the store to its file if anything changed since the last good write: a temporary
  // file beside it, flushed to disk, then renamed over it. False (one warning) when it could
  // not; the old file is then left untouched and the next flush tries again. A folder that
  // stays read-only warns once, not on every flush.
  bool flush();

  // Runs after each write that reached the file: a browser copies the file from memory to its
  // lasting storage there.
  void setWrittenHandler(std::function<void()> written) { written_ = std::move(written); }

  // A store file is a few hundred bytes; anything past this is not one.
  static constexpr std::size_t kMaxBytes = 1u << 20;

  // The store as a JSON object, keys in sorted order.
  std::string toJson() const;
  const std::string& path() const { return path_; }
  // True when another copy of the program holds the store's lock.
  bool heldElsewhere() const { return heldElsewhere_; }

 private:
  using Value = std::variant<bool, int>;
  void lock();
  void load();
  void setAside(const std::string& why);
  void removeStaleTemporaries();

  std::string path_;    // as given: for messages
  std::string target_;  // the file itself: path_, or where its link leads
  int lockFd_ = -1;
  bool heldElsewhere_ = false;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
  bool writable_ = true;        // false: the path is not ours to write this run
  bool warnedUnsaved_ = false;  // a failed flush has warned; quiet until one succeeds
  std::function<void()> written_;
};

}  // namespace engine
