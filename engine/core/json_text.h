#pragma once

#include <rapidjson/document.h>

#include <string>

namespace engine {

// Deeper than any file of ours nests: the store is one level, the item list four.
constexpr int kMaxJsonDepth = 32;

// Parses `text` into `doc`, refusing nesting deeper than `maxDepth`. rapidjson's default parser
// recurses once per level, so a hostile file of a few hundred thousand '[' would overflow the
// stack; the depth is checked first and the parse itself runs iteratively. False with `error`
// set ("nested deeper than 32 levels", "invalid value at offset 17", ...) when it does not parse.
bool parseJson(const std::string& text, rapidjson::Document& doc, std::string& error, int maxDepth = kMaxJsonDepth);

}  // namespace engine
