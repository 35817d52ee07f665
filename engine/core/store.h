#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>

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
class Store {
 public:
  explicit Store(std::string path);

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

 private:
  using Value = std::variant<bool, int>;
  void load();
  void setAside(const std::string& why);

  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
  bool writable_ = true;        // false: the path is not ours to write this run
  bool warnedUnsaved_ = false;  // a failed flush has warned; quiet until one succeeds
  std::function<void()> written_;
};

}  // namespace engine
