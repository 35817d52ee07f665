#include <SDL.h>

#include "engine/base/log.h"
#include "engine/core/host.h"

namespace engine {

bool openUrl(const std::string& url) {
  if (url.empty()) return false;
  // SDL hands the URL to the desktop's opener as one argument; no shell sees it.
  if (SDL_OpenURL(url.c_str()) != 0) {
    logWarning("cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
