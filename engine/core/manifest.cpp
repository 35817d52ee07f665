/*
 * Checks a manifest from the outside in (parse, root object, list, then entry by entry), so a
 * failure at one of the first three steps leaves `files` empty, while a malformed entry costs only
 * itself.
 */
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
  if (!doc.HasMember("files") || !doc["files"].IsArray()) {
    error = "no list of files";
    return false;
  }
  for (const auto& f : doc["files"].GetArray()) {
    if (!f.IsObject() || !f.HasMember("path") || !f.HasMember("kind")) continue;
    const rapidjson::Value& path = f["path"];
    const rapidjson::Value& kind = f["kind"];
    if (!path.IsString() || !kind.IsString()) continue;
    // The explicit length keeps a string that holds an escaped NUL whole.
    files.push_back(
        {std::string(path.GetString(), path.GetStringLength()), std::string(kind.GetString(), kind.GetStringLength())});
  }
  return true;
}

}  // namespace engine
