// Script commands, on a target that only counts: whatever the text, the runner ends, writes no
// file and quotes no more than a short piece of a bad line.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/automation/automation.h"

namespace {

class CountingTarget : public engine::AutomationTarget {
 public:
  void stepFrame() override { ++frames; }
  void touch(Phase, engine::Vec2, int id) override {
    if (id < 0 || id > engine::kMaxTouchId) __builtin_trap();
  }
  void backKey() override {}
  void background() override {}
  void foreground() override {}
  bool writeShot(const std::string&, std::string&) override { return true; }
  bool writeText(const std::string&, const std::string&, std::string&) override { return true; }
  std::string treeJson() override { return {}; }
  std::string soundsJson() override { return {}; }
  std::string storeJson() override { return {}; }
  std::string framesJson() override { return {}; }
  // A long wait is a loop of empty frames here; an input of many is cut short.
  bool ended() const override { return frames > 2000000; }
  long long frames = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out, err;
  CountingTarget target;
  const int status = engine::runScript(in, target, out, err);
  if (status != 0 && status != 2) __builtin_trap();
  if (err.str().size() > 400) __builtin_trap();
  return 0;
}
