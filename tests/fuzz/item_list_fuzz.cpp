// The item list (and every other JSON file of the asset folder) as the game parses it: the depth
// check, then the parse, then a walk over whatever came out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/json_text.h"

namespace {

std::size_t walk(const rapidjson::Value& v) {
  std::size_t n = 1;
  if (v.IsObject()) {
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) n += walk(it->value);
  } else if (v.IsArray()) {
    for (const auto& item : v.GetArray()) n += walk(item);
  } else if (v.IsString()) {
    n += v.GetStringLength() > 0;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  rapidjson::Document doc;
  std::string error;
  if (engine::parseJson(text, doc, error)) walk(doc);
  return 0;
}
