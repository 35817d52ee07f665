// The yardstick for start-up: the least an SDL program can do to show one picture. It opens a
// 1363 x 768 window with SDL's default renderer (or the one SDL_RENDER_DRIVER names), draws
// one PNG over the whole window, presents, and waits until the frame is drawn. With --hold it
// then stays up (for a run under X that looks for the first visible frame); otherwise it
// prints one line, "frame RENDERER", and exits: the caller times process start to that line.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const char* picture = argc > 1 ? argv[1] : nullptr;
  const bool hold = argc > 2 && std::strcmp(argv[2], "--hold") == 0;
  if (!picture) {
    std::fprintf(stderr, "usage: jt_bare_sdl PICTURE.png [--hold]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1363, 768, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) return 1;
  SDL_Texture* texture = IMG_LoadTexture(renderer, picture);
  SDL_RenderClear(renderer);
  if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  Uint32 pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
  SDL_RenderPresent(renderer);
  if (!hold) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::printf("frame %s\n", info.name);
    std::fflush(stdout);
  }
  while (hold) {
    SDL_Event e;
    if (SDL_WaitEvent(&e) && e.type == SDL_QUIT) break;
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
