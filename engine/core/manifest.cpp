#include "engine/core/manifest.h"

#include "engine/core/json_text.h"

namespace engine {

bool readManifest(const std::string& text, std::vector<ManifestEntry>& files, std::string& error) {
  files.clear();
  rapidjson::Document doc;
  if (!parseJson(text, doc, error)) return false;
  if (!doc.IsObject()) {
    error = "not a JSON object";
    return false;
  }
  auto list = doc.FindMember("files");
  if (list == doc.MemberEnd() || !list->value.IsArray()) {
    error = "no list of files";
    return false;
  }
  for (const auto& f : list->value.GetArray()) {
    if (!f.IsObject()) continue;
    auto path = f.FindMember("path");
    auto kind = f.FindMember("kind");
    if (path == f.MemberEnd() || kind == f.MemberEnd() || !path->value.IsString() || !kind->value.IsString()) continue;
    files.push_back({std::string(path->value.GetString(), path->value.GetStringLength()),
                     std::string(kind->value.GetString(), kind->value.GetStringLength())});
  }
  return true;
}

}  // namespace engine
