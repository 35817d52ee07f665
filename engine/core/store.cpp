/*
 * Keeps bool and int settings in a sorted map, read from a JSON file once at construction and
 * written back on flush(). Setters change only the map and mark it dirty; flush() does nothing
 * until then, and clears the mark only after the new file has taken the old one's place, so a
 * failed write is tried again. load() decides what a bad file means: it is either moved aside, or
 * left in place with writable_ off, which makes every flush of changes fail for the rest of the
 * run.
 */
#include "engine/core/store.h"

#include <fcntl.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/base/log.h"
#include "engine/core/file_utils.h"
#include "engine/core/json_text.h"

namespace engine {
namespace {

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
  const std::string parent = std::filesystem::path(path).parent_path().string();
  // A bare file name has no parent, and the callers need a folder that can be created and opened.
  return parent.empty() ? "." : parent;
}

}  // namespace

Store::Store(std::string path) : path_(std::move(path)) { load(); }

void Store::load() {
  FileRead read = readFileBounded(path_, kMaxBytes);
  switch (read.status) {
    case FileRead::Status::Ok: break;
    // A missing file is the normal first run, so it gives no warning and the store stays writable.
    case FileRead::Status::Missing: return;
    case FileRead::Status::NotAFile:
      writable_ = false;
      logWarning("store " + path_ + " is not a regular file: left alone, settings are not kept this run");
      return;
    case FileRead::Status::TooBig: setAside("larger than " + std::to_string(kMaxBytes) + " bytes"); return;
    case FileRead::Status::Failed:
      // These errors concern the file itself, and moving it aside needs rights on its folder
      // rather than on the file.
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
  rapidjson::Document doc;
  std::string error;
  if (!parseJson(read.text, doc, error)) {
    setAside("not valid JSON: " + error);
    return;
  }
  if (!doc.IsObject()) {
    setAside("not a JSON object");
    return;
  }
  // Values go straight into the map without marking it dirty, since the file already holds them.
  // When a key appears twice, the last usable value wins.
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    const std::string key(it->name.GetString(), it->name.GetStringLength());
    if (it->value.IsBool()) {
      values_[key] = it->value.GetBool();
    } else if (it->value.IsInt()) {
      values_[key] = it->value.GetInt();
    } else {
      logWarning("store " + path_ + ": dropping \"" + key + "\", neither a bool nor an int");
    }
  }
}

void Store::setAside(const std::string& why) {
  std::string aside = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::error_code ec;
  // rename() replaces an existing target, so a second file set aside in the same second gets the
  // suffix -2, the next one -3. An error while checking reads as not existing and ends the loop.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" + std::to_string(n);
  }
  if (std::rename(path_.c_str(), aside.c_str()) == 0) {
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
  const std::string folder = folderOf(path_);
  std::error_code ec;
  // The error is not checked here: if the folder could not be made, opening the temporary file
  // fails and reports it.
  std::filesystem::create_directories(folder, ec);
  // Beside the store, so both names are on one file system; rename() cannot move a file across
  // two.
  const std::string temp = path_ + ".tmp";
  const std::string text = toJson();
  auto fail = [&](const char* step) {
    // errno is copied before anything else can change it. For the same reason the callers below
    // run fail() before they close or unlink.
    const std::string reason = std::strerror(errno);
    if (!warnedUnsaved_) {
      logWarning("store " + path_ + " not saved: " + step + " " + temp + " failed (" + reason +
                 "); trying again on every change, without warning again");
    }
    warnedUnsaved_ = true;
    return false;
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("opening");
  // The data must be on disk before the rename makes it the store, or a power cut could leave
  // an empty file under the store's name.
  if (!writeAll(fd, text) || ::fsync(fd) != 0) {
    const bool failed = fail("writing");
    ::close(fd);
    ::unlink(temp.c_str());
    return failed;
  }
  // Some file systems report a write error only at close. The descriptor is not closed a second
  // time after a failure.
  if (::close(fd) != 0) {
    const bool failed = fail("closing");
    ::unlink(temp.c_str());
    return failed;
  }
  if (std::rename(temp.c_str(), path_.c_str()) != 0) {
    const bool failed = fail("renaming");
    ::unlink(temp.c_str());
    return failed;
  }
  // Makes the rename itself durable.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The store is already in place by now, so failing to open or sync the folder does not fail the
  // flush.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  dirty_ = false;
  warnedUnsaved_ = false;
  // Called after the flags are reset, so a handler that calls flush() again returns at once
  // instead of writing in a loop.
  if (written_) written_();
  return true;
}

}  // namespace engine
