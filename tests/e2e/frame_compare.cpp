// Compares a screenshot with its golden frame, or writes the golden frame from it.
//
//   jt_frame_compare ACTUAL.png GOLDEN.png [--diff OUT.png]   exit 0 when they match, 1 when not
//   jt_frame_compare ACTUAL.png GOLDEN.png --update           writes GOLDEN from ACTUAL
//
// Golden frames are kept at half size: each of their pixels is the mean of a 2 x 2 block of the
// screenshot, which keeps them small in the repository and smooths over the renderers'
// different filtering of edges, while a blank label, a missing picture or a wrong blend still
// changes whole regions.
//
// The tolerance: a pixel matches when each of its channels is within kChannelTolerance of the
// golden; the frames match when at most kMaxMismatched of the pixels do not and the mean
// difference over all channels stays under kMaxMeanDifference. The frames are drawn by SDL's
// software renderer, the same on every machine; the margin is for other builds of its libraries
// (image scaling, font rasterising), not for another renderer: OpenGL's filtering of picture
// edges alone puts 1 to 5 % of the pixels past the channel tolerance.

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kChannelTolerance = 24;       // of 255
constexpr double kMaxMismatched = 0.001;    // of the pixels: a short line of text is more
constexpr double kMaxMeanDifference = 1.0;  // of 255, over every channel

SDL_Surface* loadRgba(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    std::fprintf(stderr, "frame_compare: cannot read %s: %s\n", path.c_str(), IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  return rgba;
}

Uint8* pixel(SDL_Surface* s, int x, int y) {
  return static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + static_cast<ptrdiff_t>(x) * 4;
}

// The 2 x 2 means of `full`, opaque.
SDL_Surface* halve(SDL_Surface* full) {
  const int w = full->w / 2, h = full->h / 2;
  SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Uint8* out = pixel(half, x, y);
      for (int c = 0; c < 3; ++c) {
        const int sum = pixel(full, 2 * x, 2 * y)[c] + pixel(full, 2 * x + 1, 2 * y)[c] +
                        pixel(full, 2 * x, 2 * y + 1)[c] + pixel(full, 2 * x + 1, 2 * y + 1)[c];
        out[c] = static_cast<Uint8>((sum + 2) / 4);
      }
      out[3] = 255;
    }
  }
  return half;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: jt_frame_compare ACTUAL.png GOLDEN.png [--update | --diff OUT.png]\n");
    return 2;
  }
  const std::string actualPath = argv[1], goldenPath = argv[2];
  bool update = false;
  std::string diffPath;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--update")
      update = true;
    else if (a == "--diff" && i + 1 < argc)
      diffPath = argv[++i];
  }
  IMG_Init(IMG_INIT_PNG);
  SDL_Surface* full = loadRgba(actualPath);
  if (!full) return 2;
  SDL_Surface* actual = halve(full);
  SDL_FreeSurface(full);
  if (update) {
    const bool ok = IMG_SavePNG(actual, goldenPath.c_str()) == 0;
    std::printf("frame_compare: wrote %s\n", goldenPath.c_str());
    return ok ? 0 : 2;
  }
  SDL_Surface* golden = loadRgba(goldenPath);
  if (!golden) return 2;
  if (golden->w != actual->w || golden->h != actual->h) {
    std::printf("frame_compare: %s is %dx%d at half size, the golden frame %dx%d\n", actualPath.c_str(), actual->w,
                actual->h, golden->w, golden->h);
    return 1;
  }
  long mismatched = 0;
  double total = 0;
  for (int y = 0; y < golden->h; ++y) {
    for (int x = 0; x < golden->w; ++x) {
      Uint8* a = pixel(actual, x, y);
      const Uint8* g = pixel(golden, x, y);
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(a[c] - g[c]);
        worst = d > worst ? d : worst;
        total += d;
      }
      if (worst > kChannelTolerance) {
        ++mismatched;
        // The diff picture: mismatched pixels in red over a faded copy of the screenshot.
        a[0] = 255;
        a[1] = a[2] = 0;
      } else {
        for (int c = 0; c < 3; ++c) a[c] = static_cast<Uint8>(a[c] / 3 + 170);
      }
    }
  }
  const double pixels = static_cast<double>(golden->w) * golden->h;
  const double fraction = static_cast<double>(mismatched) / pixels;
  const double mean = total / (pixels * 3);
  const bool match = fraction <= kMaxMismatched && mean < kMaxMeanDifference;
  std::printf(
      "frame_compare: %s: %.3f%% of pixels off by more than %d (limit %.1f%%), mean difference %.2f "
      "(limit %.1f): %s\n",
      actualPath.c_str(), fraction * 100, kChannelTolerance, kMaxMismatched * 100, mean, kMaxMeanDifference,
      match ? "match" : "DIFFERENT");
  if (!match && !diffPath.empty()) IMG_SavePNG(actual, diffPath.c_str());
  SDL_FreeSurface(actual);
  SDL_FreeSurface(golden);
  IMG_Quit();
  return match ? 0 : 1;
}
