/*
 * Copies SDL's per-user folder path into a string and frees SDL's buffer; null becomes empty.
 */
#include <SDL.h>

#include "engine/sdl/sdl_device.h"

namespace engine::sdl {

std::string SdlDevice::prefPath(const std::string& organisation, const std::string& name) {
  char* p = SDL_GetPrefPath(organisation.c_str(), name.c_str());
  if (!p) return {};
  std::string s = p;
  SDL_free(p);
  return s;
}

}  // namespace engine::sdl
