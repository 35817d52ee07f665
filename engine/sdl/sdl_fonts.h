#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/base/ref.h"
#include "engine/core/renderer.h"

struct SDL_Renderer;
// SDL_ttf's own declaration of its font type (the name is SDL_ttf's).
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier,modernize-use-using)

namespace engine::sdl {

// Text as pictures: SDL_ttf, with every font opened once per size.
class SdlFonts {
 public:
  SdlFonts() = default;
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;
  ~SdlFonts();

  // False (logged) when SDL_ttf cannot start; text is then never drawn.
  bool start();
  // White text on transparency (colour is a tint). Null for an empty text or a font that
  // cannot be opened.
  Ref<Texture> render(SDL_Renderer* renderer, const TextRequest& request);

 private:
  bool started_ = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

}  // namespace engine::sdl
