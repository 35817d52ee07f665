/*
 * Turns asset names into paths on disk and reads files whole under a byte limit. The list of
 * search directories is the shared state: setDefaultRoot starts it afresh, addSearchPath extends
 * it, and lookups and folder listings walk it from the front. readTextFile joins the two halves,
 * resolving a name first and then handing the path to the bounded reader, which reports failures
 * as a status instead of throwing.
 */
#include "engine/core/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace engine {
namespace fs = std::filesystem;

namespace {
// An empty path stays empty: adding a slash would turn "relative to the working directory" into
// the filesystem root.
std::string withSlash(std::string p) {
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}
}  // namespace

std::string FileRead::reason() const {
  switch (status) {
    case Status::Ok: return "read";
    case Status::Missing: return "not found";
    case Status::NotAFile: return "not a regular file";
    case Status::TooBig: return "too large";
    case Status::Failed: return std::strerror(error);
  }
  return {};
}

std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> out;
  // "a\n\nb\n" gives "a", "" and "b": after the last newline start equals the size, so the loop
  // ends without adding an empty line.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

FileRead readFileBounded(const std::string& path, std::size_t maxBytes) {
  FileRead r;
  int fd;
  // Non-blocking, so that opening a FIFO with no writer returns at once; it is refused below.
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // ENOTDIR counts as missing too: a parent in the path is a plain file, so nothing can exist
    // below it.
    r.status = errno == ENOENT || errno == ENOTDIR ? FileRead::Status::Missing : FileRead::Status::Failed;
    r.error = errno;
    return r;
  }
  struct stat st {};
  // The open descriptor is checked, not the path, so the file tested is the one read even if the
  // path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    r.status = FileRead::Status::Failed;
    r.error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    r.status = FileRead::Status::NotAFile;
  } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    r.status = FileRead::Status::TooBig;
  } else {
    r.status = FileRead::Status::Ok;
    r.text.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[16384];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        r.status = FileRead::Status::Failed;
        r.error = errno;
        break;
      }
      // The file may grow while it is read.
      if (r.text.size() + static_cast<std::size_t>(n) > maxBytes) {
        r.status = FileRead::Status::TooBig;
        break;
      }
      r.text.append(chunk, static_cast<std::size_t>(n));
    }
    // A failure midway leaves no partial text behind.
    if (!r.ok()) r.text.clear();
  }
  ::close(fd);
  return r;
}

FileUtils::FileUtils() { setDefaultRoot(""); }

void FileUtils::setDefaultRoot(const std::string& root) {
  root_ = withSlash(root);
  // Drops the search paths added earlier, so the root has to be set before them.
  paths_ = {root_};
}

void FileUtils::addSearchPath(const std::string& path) {
  // Redirects are matched on the exact string and only at this moment; the target is used as
  // given, without the root in front.
  if (auto it = redirects_.find(path); it != redirects_.end()) {
    paths_.push_back(withSlash(it->second));
    return;
  }
  if (!path.empty() && path[0] == '/') {
    paths_.push_back(withSlash(path));
  } else {
    paths_.push_back(withSlash(root_ + path));
  }
}

std::string FileUtils::fullPathForFilename(const std::string& file) const {
  if (file.empty()) return {};
  std::error_code ec;
  if (file[0] == '/') return fs::is_regular_file(file, ec) ? file : std::string();
  for (const std::string& dir : paths_) {
    std::string candidate = dir + file;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

std::vector<std::string> FileUtils::listFiles(const std::string& folder) const {
  if (listing_) listing_(folder);
  std::vector<std::string> out;
  std::string rel = withSlash(folder);
  std::error_code ec;
  for (const std::string& dir : paths_) {
    fs::path p = dir + rel;
    if (!fs::is_directory(p, ec)) continue;
    for (const auto& entry : fs::directory_iterator(p, ec))
      if (entry.is_regular_file(ec)) out.push_back(rel + entry.path().filename().string());
    // The first directory that has the folder ends the search, even if it holds no files; listings
    // are not merged.
    break;
  }
  // Directory iteration has no specified order.
  std::sort(out.begin(), out.end());
  return out;
}

FileRead FileUtils::readTextFile(const std::string& file, std::size_t maxBytes) const {
  const std::string path = fullPathForFilename(file);
  // A default FileRead already has the status Missing.
  if (path.empty()) return {};
  return readFileBounded(path, maxBytes);
}

}  // namespace engine
