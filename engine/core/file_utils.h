#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// What reading a whole file gave. Reads are bounded: a file is read only if it is a regular
// file (a FIFO would block, a device like /dev/zero never ends, a folder is not text) of at
// most the size asked for.
struct FileRead {
  enum class Status { Ok, Missing, NotAFile, TooBig, Failed };
  Status status = Status::Missing;
  std::string text;  // the content when Ok
  int error = 0;     // errno when Failed
  bool ok() const { return status == Status::Ok; }
  // Why it failed, for a warning: "not a regular file", "larger than 65536 bytes", ...
  std::string reason() const;
};

// Reads the file at `path` (no search paths). An open() or read() interrupted by a signal is
// retried, never taken for a broken file.
FileRead readFileBounded(const std::string& path, std::size_t maxBytes);

// The lines of a text, as reading it line by line gives them: split at each '\n' (a '\r' before
// it is kept), a last line needs no newline, and a newline at the end starts no empty line. (No
// stream: the browser's build carries none.)
std::vector<std::string> textLines(const std::string& text);

// Finds asset files. A file name is looked up in each search path in order; relative search
// paths are taken relative to the default root (the folder of the program unless set).
class FileUtils {
 public:
  FileUtils();
  void setDefaultRoot(const std::string& root);
  // Appended after the defaults, so earlier paths win.
  void addSearchPath(const std::string& path);
  const std::vector<std::string>& getSearchPaths() const { return paths_; }
  // A relative search path `name` added later is served from `folder` instead.
  void redirect(const std::string& name, const std::string& folder) { redirects_[name] = folder; }
  // Full path of the file, or empty if it is not found. Absolute paths are taken as they are.
  std::string fullPathForFilename(const std::string& file) const;
  bool isFileExist(const std::string& file) const { return !fullPathForFilename(file).empty(); }
  // The whole file found through the search paths, if it is a regular file of at most
  // kMaxTextFile bytes.
  static constexpr std::size_t kMaxTextFile = 4u << 20;
  FileRead readTextFile(const std::string& file, std::size_t maxBytes = kMaxTextFile) const;
  // The regular files directly in `folder` (as names relative to the search path, e.g.
  // "images/baker/tray.png"), from the first search path that has that folder; sorted.
  std::vector<std::string> listFiles(const std::string& folder) const;
  // Told of each folder listed, before it is looked at: a listing is how the game announces
  // that it will soon need a folder (the rotation lists the next game's pictures), and a
  // platform whose assets arrive in parts (a browser) starts fetching that part then.
  void setListingHandler(std::function<void(const std::string& folder)> handler) { listing_ = std::move(handler); }

 private:
  std::string root_;
  std::vector<std::string> paths_;
  std::map<std::string, std::string> redirects_;
  std::function<void(const std::string& folder)> listing_;
};

}  // namespace engine
