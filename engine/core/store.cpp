#include "engine/core/store.h"

#include <fcntl.h>
#include <rapidjson/document.h>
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

namespace engine {
namespace {

// Reads the whole file. Returns false with `error` set; errno ENOENT means there is no file.
bool readFile(const std::string& path, std::string& out, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      return false;
    }
    out.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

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
  return parent.empty() ? "." : parent;
}

}  // namespace

Store::Store(std::string path) : path_(std::move(path)) { load(); }

void Store::load() {
  std::string text;
  int error = 0;
  if (!readFile(path_, text, error)) {
    if (error != ENOENT) setAside(std::strerror(error));
    return;
  }
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    setAside(doc.HasParseError() ? "not valid JSON" : "not a JSON object");
    return;
  }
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
  std::string aside =
      path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
            std::to_string(n);
  }
  if (std::rename(path_.c_str(), aside.c_str()) == 0) {
    logWarning("store " + path_ + " is unreadable (" + why + "): moved to " + aside +
               ", starting from defaults");
  } else {
    logWarning("store " + path_ + " is unreadable (" + why + ") and could not be moved aside (" +
               std::strerror(errno) + "), starting from defaults");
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
      writer.Int(std::get<int>(value));
    }
  }
  writer.EndObject();
  return std::string(buffer.GetString()) + "\n";
}

bool Store::flush() {
  if (!dirty_) return true;
  const std::string folder = folderOf(path_);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string temp = path_ + ".tmp";
  const std::string text = toJson();
  auto fail = [&](const char* step) {
    const std::string reason = std::strerror(errno);
    logWarning("store " + path_ + " not saved: " + step + " " + temp + " failed (" + reason + ")");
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
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  dirty_ = false;
  if (written_) written_();
  return true;
}

}  // namespace engine
