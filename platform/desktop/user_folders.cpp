/*
 * Works out where things live on disk: the user's home and data folders, the store file, the
 * program's own folder, and whether a folder holds the game's assets. An empty string means no
 * home was found, and it passes from homeFolder through xdgFolder to defaultStorePath. Nothing
 * here creates a folder.
 */
#include "platform/desktop/user_folders.h"

#include <pwd.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/file_utils.h"
#include "engine/core/manifest.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// A relative path is refused because its meaning would change with the current folder. The error
// code form turns a failed lookup into false instead of an exception.
bool isFolder(const char* path) {
  std::error_code ec;
  return path && path[0] == '/' && fs::is_directory(path, ec);
}

}  // namespace

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (isFolder(home)) return home;
  // getpwuid_r with a buffer of its own: nothing else in the program uses the shared one.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with a null result, so both are tested. The entry's strings
  // point into the buffer, and returning a std::string copies the path before the buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && isFolder(found->pw_dir))
    return found->pw_dir;
  return "";
}

std::string xdgFolder(const char* xdgVariable, const char* fallbackUnderHome) {
  const char* xdg = std::getenv(xdgVariable);
  if (xdg && xdg[0] == '/') return xdg;
  const std::string home = homeFolder();
  if (home.empty()) return "";
  return home + "/" + fallbackUnderHome;
}

std::string defaultStorePath(const std::string& organisation, const std::string& name) {
  const std::string base = xdgFolder("XDG_DATA_HOME", ".local/share");
  if (base.empty()) return "";
  return base + "/" + organisation + "/" + name + "/store.json";
}

std::string programFolderFrom(const std::string& started) {
  std::error_code ec;
  fs::path exe = started;
  if (!started.empty() && started.find('/') == std::string::npos) {
    // A bare name was found on PATH by whoever started the program.
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
      // An empty entry before a colon leaves the bare name, looked up in the current folder. With
      // no colon left, substr takes the whole rest.
      const std::size_t colon = rest.find(':');
      const fs::path candidate = fs::path(std::string(rest.substr(0, colon))) / started;
      if (::access(candidate.c_str(), X_OK) == 0) {
        exe = candidate;
        break;
      }
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  // Resolving links gives the real file's folder when the program was started through a link; if
  // that fails, the unresolved absolute path serves.
  fs::path resolved = fs::weakly_canonical(fs::absolute(exe, ec), ec);
  if (ec || resolved.empty()) resolved = fs::absolute(exe, ec);
  return resolved.parent_path().string();
}

std::string programFolder(const char* argv0) {
  // What execve was given, as the kernel resolved it against the folder it was started in.
  const char* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  if (started && *started) return programFolderFrom(started);
  return programFolderFrom(argv0 ? argv0 : "");
}

bool isAssetFolder(const std::string& folder, std::string& why) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    why = "missing, or not a folder";
    return false;
  }
  engine::FileRead read = engine::readFileBounded(folder + "/manifest.json", engine::kMaxManifestBytes);
  if (!read.ok()) {
    why = read.status == engine::FileRead::Status::Missing ? "it has no manifest.json"
                                                           : "its manifest.json is " + read.reason();
    return false;
  }
  std::vector<engine::ManifestEntry> files;
  std::string error;
  // The list is parsed only as proof that the manifest can be read, then dropped.
  if (!engine::readManifest(read.text, files, error)) {
    why = "its manifest.json is unusable: " + error;
    return false;
  }
  return true;
}

}  // namespace desktop
