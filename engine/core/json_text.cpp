/*
 * Parses JSON in two passes: a flat scan that only measures nesting, then rapidjson's parse, which
 * runs only if the depth is within the limit.
 */
#include "engine/core/json_text.h"

#include <rapidjson/error/en.h>

namespace engine {
namespace {

// The deepest nesting of arrays and objects, brackets inside strings not counted. Stops
// counting once past `limit`.
int nestingDepth(const std::string& text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Updates the maximum inside the condition: with a limit of 2, the third open bracket makes
      // it 3 and returns at once.
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool parseJson(const std::string& text, rapidjson::Document& doc, std::string& error, int maxDepth) {
  if (nestingDepth(text, maxDepth) > maxDepth) {
    error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return false;
  }
  doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  if (doc.HasParseError()) {
    error = rapidjson::GetParseError_En(doc.GetParseError());
    // The closing full stop goes so that the offset can follow in the same sentence.
    if (!error.empty() && error.back() == '.') error.pop_back();
    error += " at offset " + std::to_string(doc.GetErrorOffset());
    return false;
  }
  return true;
}

}  // namespace engine
