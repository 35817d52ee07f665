#pragma once

// A real engine on the offscreen video driver and a silent audio engine, with the clock stepped
// by hand. Tests make one per test (the engine is one per process at a time).

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/store.h"
#include "engine/scene/scene.h"
#include "engine/sdl/sdl_device.h"

namespace testing_support {

// Plays nothing; every play gets a fresh id.
class SilentAudio : public engine::AudioEngine {
 public:
  int play(const std::string&, bool, float) override { return ++last_; }
  void pause(int) override {}
  void resume(int) override {}
  void stop(int) override {}
  void setVolume(int, float) override {}
  void preload(const std::string&, std::function<void(bool)> done) override {
    if (done) done(true);
  }
  void uncache(const std::string&) override {}
  float duration(int) override { return 0; }
  bool isPlaying(int) override { return false; }
  void update(double) override {}

 private:
  int last_ = 0;
};

class Headless {
 public:
  static constexpr float kFrame = 1.0f / 60;

  explicit Headless(engine::AudioEngine* audio = nullptr, int width = 1363, int height = 768) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::sdl::WindowOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    device = engine::sdl::SdlDevice::create(o);
    // The process id too: under AddressSanitizer two test processes run in parallel can place
    // their harness at the same address, and would share one store file.
    storePath = std::filesystem::temp_directory_path() / ("jt_store_" + std::to_string(::getpid()) + "_" +
                                                          std::to_string(reinterpret_cast<uintptr_t>(this)) + ".json");
    std::filesystem::remove(storePath);
    store = std::make_unique<engine::Store>(storePath.string());
    if (!audio) {
      silent = std::make_unique<SilentAudio>();
      audio = silent.get();
    }
    eng = std::make_unique<engine::Engine>(device.get(), audio, store.get());
    eng->setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    eng->setDesignResolution({1363, 768}, engine::ResolutionPolicy::FixedHeight);
    device->setViewSize(eng->getVisibleSize());
  }
  ~Headless() {
    eng.reset();
    store.reset();  // lets go of its lock first
    std::filesystem::remove(storePath);
    std::filesystem::remove(storePath.string() + ".lock");
  }

  // Steps whole frames of 1/60 s covering `seconds`.
  void advance(double seconds) {
    const int n = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < n; ++i) eng->tick(kFrame);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng->tick(kFrame);
  }
  // Runs `scene` as the first scene and applies it.
  void run(const engine::Ref<engine::Scene>& scene) {
    eng->runWithScene(scene);
    eng->tick(0);
  }
  void tap(engine::Vec2 p) {
    eng->touchBegan(0, p);
    eng->touchEnded(0, p);
  }

  std::unique_ptr<engine::sdl::SdlDevice> device;
  std::unique_ptr<SilentAudio> silent;
  std::filesystem::path storePath;
  std::unique_ptr<engine::Store> store;
  std::unique_ptr<engine::Engine> eng;
};

}  // namespace testing_support
