// The asset build's voice report (voice_report.tsv), the list of lines a family may record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/voices/voice_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const voices::Catalogue c = voices::Catalogue::fromReport(std::string(reinterpret_cast<const char*>(data), size));
  for (const std::string& group : c.groups()) {
    for (const voices::Line* line : c.linesOf(group)) {
      if (!c.find(line->file)) __builtin_trap();  // every line listed can be looked up
      c.lineForEntry(voices::Catalogue::entryFor(line->file));
    }
  }
  return 0;
}
