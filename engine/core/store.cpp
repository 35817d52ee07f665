#include "engine/core/store.h"

#include <fcntl.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/file_utils.h"
#include "engine/core/json_text.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// write() may take fewer bytes than asked: if 300 of 500 go out, the next call starts at byte 300.
// On failure errno is left for the caller to report.
bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string folderOf(const std::string& path) {
  const std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// Where a chain of symbolic links at `path` ends (the path itself when it is no link). A link
// may point at a file not made yet: the first write makes it. A loop is left as it is, and
// reading it then fails.
std::string followLinks(const std::string& path) {
  fs::path p = path;
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p.lexically_normal().string();
}

int openNoSignal(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads the store's one flat object as it streams by. Numbers arrive as their text, so that one
// out of range (600000000000, 1e400) is dropped alone instead of failing the whole file; a value
// of another kind (text, a list, a nested object) is dropped the same way.
class StoreReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, StoreReader> {
 public:
  using Values = std::map<std::string, std::variant<bool, int>>;
  StoreReader(Values& values, std::vector<std::string>& dropped) : values_(values), dropped_(dropped) {}

  bool StartObject() {
    if (depth_ == 0) {
      root_ = true;
    } else if (depth_ == 1) {
      drop();
    }
    return ++depth_ <= kMaxJsonDepth;
  }
  bool StartArray() {
    if (depth_ == 0) return false;  // the store is an object
    if (depth_ == 1) drop();
    return ++depth_ <= kMaxJsonDepth;
  }
  bool EndObject(rapidjson::SizeType) { return --depth_ >= 0; }
  bool EndArray(rapidjson::SizeType) { return --depth_ >= 0; }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (depth_ == 1) key_.assign(text, length);
    return true;
  }
  bool Bool(bool b) {
    if (depth_ == 0) return false;
    if (depth_ == 1) values_[key_] = b;
    return true;
  }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    if (depth_ == 0) return false;
    if (depth_ != 1) return true;
    const std::string number(text, length);
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(number.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX) {
      drop();
    } else {
      values_[key_] = static_cast<int>(n);
    }
    return true;
  }
  // Text, null: not a store value.
  bool Default() {
    if (depth_ == 0) return false;
    if (depth_ == 1) drop();
    return true;
  }

  bool sawObject() const { return root_; }
  bool tooDeep() const { return depth_ > kMaxJsonDepth; }

 private:
  void drop() {
    values_.erase(key_);
    dropped_.push_back(key_);
  }

  Values& values_;
  std::vector<std::string>& dropped_;
  std::string key_;
  int depth_ = 0;
  bool root_ = false;
};

unsigned long long gTemporarySerial = 0;

}  // namespace

bool readStoreText(const std::string& original, std::map<std::string, std::variant<bool, int>>& values,
                   std::vector<std::string>& dropped, std::string& error) {
  // rapidjson refuses a number past a double's range (1e400) even when numbers are read as
  // text; such a number is replaced by null, which drops its key alone. A file of many of them
  // is not a store.
  std::string text = original;
  for (int retries = 0;; ++retries) {
    values.clear();
    dropped.clear();
    StoreReader handler(values, dropped);
    rapidjson::Reader reader;
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(memory);
    reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(in, handler);
    if (!reader.HasParseError()) return true;
    if (reader.GetParseErrorCode() == rapidjson::kParseErrorNumberTooBig && retries < 16) {
      const std::size_t from = reader.GetErrorOffset();
      std::size_t to = from;
      while (to < text.size() && std::strchr("0123456789+-.eE", text[to]) && text[to] != '\0') ++to;
      if (to > from) {
        text.replace(from, to - from, "null");
        continue;
      }
    }
    values.clear();
    dropped.clear();
    if (handler.tooDeep()) {
      error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } else if (reader.GetParseErrorCode() == rapidjson::kParseErrorTermination && !handler.sawObject()) {
      error = "not a JSON object";
    } else {
      error = std::string("not valid JSON: ") + rapidjson::GetParseError_En(reader.GetParseErrorCode());
      if (error.back() == '.') error.pop_back();
      error += " at offset " + std::to_string(reader.GetErrorOffset());
    }
    return false;
  }
}

Store::Store(std::string path) : path_(std::move(path)), target_(followLinks(path_)) {
  if (path_.empty()) {
    writable_ = false;  // kept in memory for this run only
    return;
  }
  // What is not a regular file is not ours to lock beside, move, read or replace.
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    writable_ = false;
    logWarning("store " + path_ + " is not a regular file: left alone, settings are not kept this run");
    return;
  }
  lock();
  load();
}

Store::~Store() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

void Store::lock() {
  std::error_code ec;
  fs::create_directories(folderOf(target_), ec);
  const std::string name = target_ + ".lock";
  const int fd = openNoSignal(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) {
    if (errno == ELOOP) {
      writable_ = false;
      logWarning("store lock " + name + " is a link: left alone, settings are not kept this run");
    }
    // Otherwise the folder cannot be written at all, and flush() says so when it tries.
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    writable_ = false;
    logWarning("store lock " + name + " is not a regular file: left alone, settings are not kept this run");
    return;
  }
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    writable_ = false;
    heldElsewhere_ = true;
    logWarning("store " + path_ +
               " is in use by another copy of the game: this copy plays on, but saves no settings or progress");
    return;
  }
  // A file system without locks (ENOLCK) leaves the store unguarded, as it always was there.
  lockFd_ = fd;
  removeStaleTemporaries();
}

// Temporary files left by a copy that was killed mid-write. Only the lock's holder writes them,
// so once it holds the lock none of them is anyone's work in progress.
void Store::removeStaleTemporaries() {
  const fs::path target(target_);
  const std::string prefix = target.filename().string() + ".tmp-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folderOf(target_), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry.is_regular_file(ec) && !entry.is_symlink(ec)) fs::remove(entry.path(), ec);
  }
}

void Store::load() {
  FileRead read = readFileBounded(target_, kMaxBytes);
  switch (read.status) {
    case FileRead::Status::Ok: break;
    case FileRead::Status::Missing: return;
    case FileRead::Status::NotAFile:
      writable_ = false;
      logWarning("store " + path_ + " is not a regular file: left alone, settings are not kept this run");
      return;
    case FileRead::Status::TooBig: setAside("larger than " + std::to_string(kMaxBytes) + " bytes"); return;
    case FileRead::Status::Failed:
      if (read.error == EACCES || read.error == EPERM || read.error == EIO) {
        setAside(read.reason());
      } else {
        // Out of file handles or memory says nothing about the file: keep it for the next run.
        writable_ = false;
        logWarning("store " + path_ + " could not be read (" + read.reason() +
                   "): left alone, settings are not kept this run");
      }
      return;
  }
  std::vector<std::string> dropped;
  std::string error;
  if (!readStoreText(read.text, values_, dropped, error)) {
    setAside(error);
    return;
  }
  for (const std::string& key : dropped) {
    logWarning("store " + path_ + ": dropping \"" + key + "\", neither a bool nor a whole number in range");
  }
}

void Store::setAside(const std::string& why) {
  if (heldElsewhere_) {
    // The copy that holds the store decides what becomes of it.
    logWarning("store " + path_ + " is unreadable (" + why + "): starting from defaults");
    return;
  }
  std::string aside = target_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    aside =
        target_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" + std::to_string(n);
  }
  if (std::rename(target_.c_str(), aside.c_str()) == 0) {
    logWarning("store " + path_ + " is unreadable (" + why + "): moved to " + aside + ", starting from defaults");
  } else {
    logWarning("store " + path_ + " is unreadable (" + why + ") and could not be moved aside (" + std::strerror(errno) +
               "), starting from defaults");
  }
}

bool Store::getBool(const std::string& key, bool def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const bool* value = std::get_if<bool>(&it->second);
  return value ? *value : def;
}

void Store::setBool(const std::string& key, bool value) {
  auto it = values_.find(key);
  // Two variants are equal only if they hold the same type, so setting true over a stored 1 is a
  // change. An unchanged value does not cause a write.
  if (it != values_.end() && it->second == Value(value)) return;
  values_[key] = value;
  dirty_ = true;
}

int Store::getInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : def;
}

void Store::setInt(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(value)) return;
  values_[key] = value;
  dirty_ = true;
}

std::string Store::toJson() const {
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
  writer.SetIndent(' ', 2);
  writer.StartObject();
  for (const auto& [key, value] : values_) {
    writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
    if (const bool* b = std::get_if<bool>(&value)) {
      writer.Bool(*b);
    } else {
      // A Value holds a bool or an int, so what is not a bool here is an int and std::get does not
      // throw.
      writer.Int(std::get<int>(value));
    }
  }
  writer.EndObject();
  return std::string(buffer.GetString()) + "\n";
}

bool Store::flush() {
  if (!dirty_) return true;
  if (!writable_) return false;
  const std::string folder = folderOf(target_);
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string text = toJson();
  // A name no one else uses, made here and now: never a file or a link someone left at a
  // guessable name.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = target_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++gTemporarySerial);
    fd = openNoSignal(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  auto fail = [&](const char* step) {
    const std::string reason = std::strerror(errno);
    if (!warnedUnsaved_) {
      logWarning("store " + path_ + " not saved: " + step + " " + temp + " failed (" + reason +
                 "); trying again on every change, without warning again");
    }
    warnedUnsaved_ = true;
    return false;
  };
  if (fd < 0) return fail("opening");
  // The file keeps the permissions it had (a user who made theirs private keeps it so).
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  // The data must be on disk before the rename makes it the store, or a power cut could leave
  // an empty file under the store's name.
  if (!writeAll(fd, text) || ::fsync(fd) != 0) {
    const bool failed = fail("writing");
    ::close(fd);
    ::unlink(temp.c_str());
    return failed;
  }
  if (::close(fd) != 0) {
    const bool failed = fail("closing");
    ::unlink(temp.c_str());
    return failed;
  }
  if (std::rename(temp.c_str(), target_.c_str()) != 0) {
    const bool failed = fail("renaming");
    ::unlink(temp.c_str());
    return failed;
  }
  // Makes the rename itself durable.
  const int dir = openNoSignal(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  dirty_ = false;
  warnedUnsaved_ = false;
  if (written_) written_();
  return true;
}

}  // namespace engine
