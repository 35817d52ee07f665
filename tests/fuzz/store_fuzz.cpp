// The store file as written by anyone: read, and what is kept must be bools and ints only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::variant<bool, int>> values;
  std::vector<std::string> dropped;
  std::string error;
  if (!engine::readStoreText(text, values, dropped, error)) {
    if (!values.empty() || error.empty()) __builtin_trap();  // a refusal keeps nothing and says why
  }
  return 0;
}
