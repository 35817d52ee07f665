#include "engine/core/file_utils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string withSlash(std::string p) {
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}
}  // namespace

FileUtils::FileUtils() { setDefaultRoot(""); }

void FileUtils::setDefaultRoot(const std::string& root) {
  root_ = withSlash(root);
  paths_ = {root_};
}

void FileUtils::addSearchPath(const std::string& path) {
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
    break;
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& file) const {
  std::string path = fullPathForFilename(file);
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace engine
