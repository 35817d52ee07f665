#pragma once

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

// Makes the devices created while it lives use the renderer named ("software", "opengl"),
// whatever the device would pick on this machine.
class ForcedRenderer {
 public:
  explicit ForcedRenderer(const char* name) {
    if (const char* v = std::getenv("SDL_RENDER_DRIVER")) old_ = v;
    setenv("SDL_RENDER_DRIVER", name, 1);
  }
  ~ForcedRenderer() {
    if (old_)
      setenv("SDL_RENDER_DRIVER", old_->c_str(), 1);
    else
      unsetenv("SDL_RENDER_DRIVER");
  }
  ForcedRenderer(const ForcedRenderer&) = delete;
  ForcedRenderer& operator=(const ForcedRenderer&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace testing_support
