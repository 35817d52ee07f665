// What a busy frame costs through the engine, next to the same quads drawn straight on
// SDL_Renderer by a minimal loop, in the same run, on the same offscreen OpenGL driver.
//
// The scene: one full-screen background, 200 turning half-transparent 128 x 128 sprites from
// five pictures (added picture by picture, as a screen adds its items), three labels and a
// 20-particle emitter. One frame is update, draw and present. The counters say how many draw
// calls a frame took; the last lines printed give engine ÷ raw.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/null_audio_engine.h"
#include "engine/core/engine.h"
#include "engine/core/store.h"
#include "engine/scene/label.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/sdl/sdl_device.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1363, kHeight = 768;
constexpr int kSprites = 200, kPictures = 5, kSpriteSide = 128, kParticles = 20;
constexpr float kStep = 1.0f / 60;
const char* const kTexts[3] = {"Would you like to help me?", "Jobtown 1363 x 768", "Stars: 20"};

std::string fontFile() {
  for (const char* f :
       {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf",
        "/usr/share/fonts/truetype/andika/Andika-Regular.ttf"}) {
    if (fs::exists(f)) return f;
  }
  return {};
}

// --- the pictures, written once as PNG files so both sides load the same bytes ---------------

struct Pictures {
  std::string background;
  std::array<std::string, kPictures> sprites;
  std::string star;
};

// A soft disc of colour `rgb` on transparency: alpha falls off towards the rim.
void writeDisc(const std::string& path, int side, Uint32 rgb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ABGR8888);
  auto* px = static_cast<Uint8*>(s->pixels);
  const float c = static_cast<float>(side) / 2;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c) / c;
      Uint8* p = px + static_cast<ptrdiff_t>(y) * s->pitch + static_cast<ptrdiff_t>(x) * 4;
      p[0] = static_cast<Uint8>(rgb >> 16);
      p[1] = static_cast<Uint8>(rgb >> 8);
      p[2] = static_cast<Uint8>(rgb);
      p[3] = static_cast<Uint8>(std::clamp(1.2f - d, 0.0f, 1.0f) * 255);
    }
  }
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

void writeBackground(const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Uint8* p = px + static_cast<ptrdiff_t>(y) * s->pitch + static_cast<ptrdiff_t>(x) * 4;
      p[0] = static_cast<Uint8>(90 + 100 * y / kHeight);
      p[1] = static_cast<Uint8>(160 + 60 * x / kWidth);
      p[2] = 230;
      p[3] = 255;
    }
  }
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

const Pictures& pictures() {
  static const Pictures p = [] {
    Pictures out;
    const fs::path dir = fs::temp_directory_path() / "jt_engine_bench";
    fs::create_directories(dir);
    SDL_InitSubSystem(SDL_INIT_VIDEO);  // surfaces only; balanced below
    IMG_Init(IMG_INIT_PNG);
    out.background = (dir / "background.png").string();
    writeBackground(out.background);
    const Uint32 colours[kPictures] = {0xe53935, 0x43a047, 0x1e88e5, 0xfdd835, 0x8e24aa};
    for (int i = 0; i < kPictures; ++i) {
      out.sprites[static_cast<size_t>(i)] = (dir / ("item" + std::to_string(i) + ".png")).string();
      writeDisc(out.sprites[static_cast<size_t>(i)], kSpriteSide, colours[i]);
    }
    out.star = (dir / "star.png").string();
    writeDisc(out.star, 64, 0xffffff);
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return out;
  }();
  return p;
}

// Where the sprites stand: the same for both sides, grouped by picture.
struct Placement {
  float x, y, rotation;
  int picture;
};

std::vector<Placement> placements() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), r(0, 360);
  std::vector<Placement> out;
  out.reserve(kSprites);
  for (int i = 0; i < kSprites; ++i) out.push_back({x(rng), y(rng), r(rng), i * kPictures / kSprites});
  return out;
}

// Fixed points for the raw side's particles (the engine's move; their cost is in the engine).
std::vector<std::array<float, 3>> particleSpots() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> dx(-200, 200), dy(-100, 100), size(13, 45);
  std::vector<std::array<float, 3>> out;
  out.reserve(kParticles);
  for (int i = 0; i < kParticles; ++i) out.push_back({680 + dx(rng), 380 + dy(rng), size(rng)});
  return out;
}

// The measured runs of each side, for the summary. Google Benchmark first sizes a run with a few
// short ones; only runs that lasted the minimum time are repetitions proper.
constexpr double kMinTime = 1.0;
struct Measured {
  std::vector<double> ms, cpuMs;  // per frame, one entry per repetition
  double drawCalls = 0;
  static double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
};
Measured gEngine, gRaw;

void record(Measured& m, benchmark::IterationCount n, double seconds, double cpuSeconds, double drawCalls) {
  if (seconds < 0.9 * kMinTime || n <= 0) return;
  m.ms.push_back(seconds * 1000 / static_cast<double>(n));
  m.cpuMs.push_back(cpuSeconds * 1000 / static_cast<double>(n));
  m.drawCalls = drawCalls;
}

// CPU time of this thread alone: the main thread's share of a frame, without the GPU's workers.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// --- through the engine ------------------------------------------------------------------------

void BM_EngineFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The raw loop below draws through OpenGL; so does this side, whatever the device would pick
  // on a machine without a GPU.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  const Pictures& pics = pictures();
  engine::sdl::WindowOptions wo;
  wo.width = kWidth;
  wo.height = kHeight;
  wo.hidden = true;
  std::unique_ptr<engine::sdl::SdlDevice> device = engine::sdl::SdlDevice::create(wo);
  if (!device) {
    state.SkipWithError("no window");
    return;
  }
  const fs::path storePath = fs::temp_directory_path() / "jt_engine_bench" / "store.json";
  engine::Store store(storePath.string());
  engine::NullAudioEngine audio([](const std::string&) { return std::string(); });
  {
    engine::Engine eng(device.get(), &audio, &store);
    eng.setFrameSize(device->outputPixels());
    eng.setDesignResolution({kWidth, kHeight}, engine::ResolutionPolicy::FixedHeight);
    device->setViewSize(eng.getVisibleSize());

    engine::Ref<engine::Scene> scene = engine::Scene::create();
    engine::Ref<engine::Sprite> bg = engine::Sprite::create(pics.background);
    bg->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(bg);
    std::vector<engine::Ref<engine::Sprite>> sprites;
    const std::vector<Placement> place = placements();
    for (const Placement& p : place) {
      engine::Ref<engine::Sprite> s = engine::Sprite::create(pics.sprites[static_cast<size_t>(p.picture)]);
      s->setPosition(p.x, p.y);
      s->setRotation(p.rotation);
      s->setOpacity(200);
      scene->addChild(s);
      sprites.push_back(s);
    }
    const std::string font = fontFile();
    for (int i = 0; i < 3; ++i) {
      engine::Ref<engine::Label> l = engine::Label::createWithTTF(kTexts[i], font, 36);
      l->setPosition(kWidth / 2.0f, 700.0f - 60.0f * static_cast<float>(i));
      scene->addChild(l);
    }
    engine::Ref<engine::ParticleEmitter> stars = engine::ParticleEmitter::create(kParticles);
    stars->setTexture(pics.star);
    stars->setEmissionRate(20);
    stars->setLife(1);
    stars->setLifeVar(0.5f);
    stars->setStartSize(13);
    stars->setStartSizeVar(13);
    stars->setEndSize(32);
    stars->setEndSizeVar(13);
    stars->setEndSpin(100);
    stars->setEndSpinVar(50);
    stars->setPosVar({200, 100});
    stars->setPosition(680, 380);
    scene->addChild(stars);
    eng.runWithScene(scene);
    eng.tick(0);
    for (int i = 0; i < 120; ++i) eng.tick(kStep);  // the emitter fills up

    int frame = 0;
    long long calls = 0;
    unsigned char sync[4];
    const double c0 = threadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
      ++frame;
      for (size_t i = 0; i < sprites.size(); ++i)
        sprites[i]->setRotation(place[i].rotation + static_cast<float>(frame));
      eng.tick(kStep);
      device->renderer().resetDrawCalls();
      eng.drawFrame();
      calls += device->renderer().drawCalls();
      // The GPU (llvmpipe here) works behind the CPU; reading a pixel waits for the frame, so
      // the time is the whole frame's and not just its submission.
      device->renderer().readPixels(0, 0, 1, 1, sync);
      device->present();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = threadCpuSeconds() - c0;
    const double perFrame = static_cast<double>(calls) / static_cast<double>(std::max(1, frame));
    state.counters["draw_calls"] = perFrame;
    state.counters["particles"] = stars->getParticleCount();
    record(gEngine, state.iterations(), seconds, cpu, perFrame);
  }
}

// --- straight on SDL_Renderer --------------------------------------------------------------------

struct RawQuads {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  void clear() {
    vertices.clear();
    indices.clear();
  }
  // A w x h quad centred on (cx, cy) in points (y up), turned clockwise by `degrees`.
  void add(float cx, float cy, float w, float h, float degrees, SDL_Color c) {
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const int base = static_cast<int>(vertices.size());
    const float corners[4][4] = {
        {-w / 2, -h / 2, 0, 1}, {w / 2, -h / 2, 1, 1}, {-w / 2, h / 2, 0, 0}, {w / 2, h / 2, 1, 0}};
    for (const auto& k : corners) {
      const float x = cx + k[0] * cs + k[1] * sn, y = cy - k[0] * sn + k[1] * cs;
      vertices.push_back({{x, static_cast<float>(kHeight) - y}, c, {k[2], k[3]}});
    }
    for (int i : {0, 1, 2, 2, 1, 3}) indices.push_back(base + i);
  }
  void draw(SDL_Renderer* r, SDL_Texture* t) {
    SDL_RenderGeometry(r, t, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
  }
};

void BM_RawSdlFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const Pictures& pics = pictures();
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  IMG_Init(IMG_INIT_PNG);
  TTF_Init();
  SDL_Window* window = SDL_CreateWindow("raw", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  auto load = [&](const std::string& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
  };
  SDL_Texture* bg = load(pics.background);
  std::array<SDL_Texture*, kPictures> items{};
  for (int i = 0; i < kPictures; ++i) items[static_cast<size_t>(i)] = load(pics.sprites[static_cast<size_t>(i)]);
  SDL_Texture* star = load(pics.star);
  TTF_Font* font = TTF_OpenFont(fontFile().c_str(), 36);
  std::array<SDL_Texture*, 3> labels{};
  std::array<SDL_Point, 3> labelSizes{};
  for (size_t i = 0; i < 3; ++i) {
    SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, kTexts[i], SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!s) continue;
    labels[i] = SDL_CreateTextureFromSurface(renderer, s);
    labelSizes[i] = {s->w, s->h};
    SDL_FreeSurface(s);
  }
  const std::vector<Placement> place = placements();
  const std::vector<std::array<float, 3>> spots = particleSpots();
  RawQuads quads;
  const SDL_Color white{255, 255, 255, 255}, faded{255, 255, 255, 200};

  int frame = 0;
  long long calls = 0;
  unsigned char sync[4];
  const double c0 = threadCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ++frame;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    quads.clear();
    quads.add(kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight, 0, white);
    quads.draw(renderer, bg);
    ++calls;
    for (int p = 0; p < kPictures; ++p) {
      quads.clear();
      for (const Placement& s : place) {
        if (s.picture == p)
          quads.add(s.x, s.y, kSpriteSide, kSpriteSide, s.rotation + static_cast<float>(frame), faded);
      }
      quads.draw(renderer, items[static_cast<size_t>(p)]);
      ++calls;
    }
    for (size_t i = 0; i < 3; ++i) {
      if (!labels[i]) continue;
      quads.clear();
      quads.add(kWidth / 2.0f, 700.0f - 60.0f * static_cast<float>(i), static_cast<float>(labelSizes[i].x),
                static_cast<float>(labelSizes[i].y), 0, white);
      quads.draw(renderer, labels[i]);
      ++calls;
    }
    quads.clear();
    for (const auto& s : spots) quads.add(s[0], s[1], s[2], s[2], static_cast<float>(frame), white);
    quads.draw(renderer, star);
    ++calls;
    const SDL_Rect corner{0, kHeight - 1, 1, 1};
    SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_ABGR8888, sync, 4);
    SDL_RenderPresent(renderer);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = threadCpuSeconds() - c0;
  const double perFrame = static_cast<double>(calls) / static_cast<double>(std::max(1, frame));
  state.counters["draw_calls"] = perFrame;
  record(gRaw, state.iterations(), seconds, cpu, perFrame);

  for (SDL_Texture* t : labels)
    if (t) SDL_DestroyTexture(t);
  for (SDL_Texture* t : items) SDL_DestroyTexture(t);
  SDL_DestroyTexture(star);
  SDL_DestroyTexture(bg);
  if (font) TTF_CloseFont(font);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  IMG_Quit();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinTime);
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinTime);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!gEngine.ms.empty() && !gRaw.ms.empty()) {
    // Medians over the repetitions: other work on the machine moves single runs a lot (llvmpipe
    // shares the cores), so run with --benchmark_repetitions and random interleaving.
    const double engineMs = Measured::median(gEngine.ms), rawMs = Measured::median(gRaw.ms);
    const double engineCpu = Measured::median(gEngine.cpuMs), rawCpu = Measured::median(gRaw.cpuMs);
    const double ratio = engineMs / rawMs;
    std::printf("engine frame %.3f ms (main thread CPU %.3f ms, %.1f draw calls), median of %zu run(s)\n", engineMs,
                engineCpu, gEngine.drawCalls, gEngine.ms.size());
    std::printf("raw SDL frame %.3f ms (main thread CPU %.3f ms, %.1f draw calls), median of %zu run(s)\n", rawMs,
                rawCpu, gRaw.drawCalls, gRaw.ms.size());
    std::printf("engine / raw = %.3f (target <= 1.05): %s; main thread CPU engine / raw = %.3f\n", ratio,
                ratio <= 1.05 ? "met" : "MISSED", engineCpu / rawCpu);
    std::printf("draw calls per frame %.1f (target <= 10): %s\n", gEngine.drawCalls,
                gEngine.drawCalls <= 10 ? "met" : "MISSED");
  }
  return 0;
}
