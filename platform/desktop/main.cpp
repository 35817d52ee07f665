// The desktop program: a window (or, for scripts, an offscreen one), the real engine, the game.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/audio/recording_audio_engine.h"
#include "engine/audio/sdl_audio_engine.h"
#include "engine/automation/automation.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/host.h"
#include "engine/core/store.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/sdl/sdl_device.h"
#include "platform/desktop/app_factory.h"
#include "platform/desktop/options.h"

#ifndef JT_CONTACT_URL
#define JT_CONTACT_URL ""
#endif
#ifndef JT_MORE_GAMES_URL
#define JT_MORE_GAMES_URL ""
#endif

namespace {

namespace fs = std::filesystem;
using engine::sdl::PlatformEvent;

// Contact and more games open addresses from the build configuration; unset, they do nothing.
class DesktopHost : public engine::Host {
 public:
  void sendEmail() override { engine::openUrl(JT_CONTACT_URL); }
  void showMoreGames() override { engine::openUrl(JT_MORE_GAMES_URL); }
};

std::string programFolder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path().string();
}

struct FrameRecord {
  double time;
  double updateMs, drawMs;
  int drawCalls;
  double cpuMs;  // the main thread's CPU time in the frame: what it cost, however loaded the machine
};

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class Program : public engine::AutomationTarget {
 public:
  Program(engine::sdl::SdlDevice& device, engine::Engine& eng, engine::Application& app,
          engine::RecordingAudioEngine& audio, engine::Store& store, bool drawEveryFrame)
      : device_(device), engine_(eng), app_(app), audio_(audio), store_(store), drawEveryFrame_(drawEveryFrame) {}

  // --- the script's view ---
  void stepFrame() override {
    audio_.settleLoads();
    const double cpu0 = threadCpuSeconds();
    double t0 = engine::sdl::SdlDevice::now();
    engine_.tick(1.0f / 60);
    double t1 = engine::sdl::SdlDevice::now();
    FrameRecord r{engine_.getTime(), (t1 - t0) * 1000, 0, 0, 0};
    if (drawEveryFrame_) {
      draw();
      // Waits for the drawing to be done: without it a GL driver queues frames faster than it
      // draws them, the time measured is the submission alone and the backlog grows unbounded.
      device_.finishFrame();
      device_.present();
      r.drawMs = (engine::sdl::SdlDevice::now() - t1) * 1000;
      r.drawCalls = lastDrawCalls_;
    }
    r.cpuMs = (threadCpuSeconds() - cpu0) * 1000;
    frames_.push_back(r);
  }
  void touch(Phase phase, engine::Vec2 p) override {
    switch (phase) {
      case Phase::Began: engine_.touchBegan(0, p); break;
      case Phase::Moved: engine_.touchMoved(0, p); break;
      case Phase::Ended: engine_.touchEnded(0, p); break;
    }
  }
  void backKey() override {
    engine_.keyPressed(engine::KeyCode::Back);
    engine_.keyReleased(engine::KeyCode::Back);
  }
  void background() override {
    engine_.getEventDispatcher().cancelAllTouches(engine_.getRunningScene());
    app_.applicationDidEnterBackground();
  }
  void foreground() override { app_.applicationWillEnterForeground(); }
  bool writeShot(const std::string& path, std::string& error) override {
    draw();
    std::string tmp = path + ".part.png";
    if (!device_.saveScreenshot(tmp) || std::rename(tmp.c_str(), path.c_str()) != 0) {
      error = "cannot write " + path;
      return false;
    }
    return true;
  }
  void forgetSounds() override { audio_.forget(); }
  std::string treeJson() override { return engine::sceneTreeJson(engine_); }
  std::string soundsJson() override { return audio_.toJson(); }
  std::string storeJson() override { return store_.toJson(); }
  // The frames stepped since the last call (so a long run does not keep every frame it made).
  std::string framesJson() override {
    std::ostringstream o;
    o << "[";
    for (size_t i = 0; i < frames_.size(); ++i) {
      const FrameRecord& f = frames_[i];
      char buf[200];
      std::snprintf(buf, sizeof buf,
                    "%s{\"time\":%.4f,\"updateMs\":%.3f,\"drawMs\":%.3f,\"drawCalls\":%d,\"cpuMs\":%.3f}",
                    i ? "," : "", f.time, f.updateMs, f.drawMs, f.drawCalls, f.cpuMs);
      o << buf;
    }
    o << "]\n";
    frames_.clear();
    return o.str();
  }
  bool ended() const override { return engine_.hasEnded(); }

  // --- the window's loop ---
  int runInteractive() {
    const double step = 1.0 / 60;
    double last = engine::sdl::SdlDevice::now();
    double owed = 0;
    while (!engine_.hasEnded()) {
      for (const PlatformEvent& e : device_.pollEvents()) handle(e);
      if (engine_.hasEnded()) break;
      double now = engine::sdl::SdlDevice::now();
      owed += now - last;
      last = now;
      // A stall (a drag of the window, a debugger) must not make the game race to catch up.
      if (owed > 0.25) owed = step;
      while (owed >= step) {
        engine_.tick(static_cast<float>(step));
        owed -= step;
      }
      if (engine_.isAnimating() && (engine::Node::takeFrameDirty() || drawEveryFrame_)) {
        draw();
        device_.present();
      }
      // Sleep until the next step is due, or an event arrives. With nothing moving, sleep until
      // an event comes (a static screen costs no CPU), then start the clock afresh.
      if (!engine_.isAnimating() || engine_.isIdle()) {
        device_.waitEvents(250);
        last = engine::sdl::SdlDevice::now();
        owed = step;
      } else {
        device_.waitEvents(std::max(1, static_cast<int>((step - owed) * 1000)));
      }
    }
    return 0;
  }

 private:
  void draw() {
    device_.resetDrawCalls();
    engine_.drawFrame();
    lastDrawCalls_ = device_.drawCalls();
  }

  void handle(const PlatformEvent& e) {
    auto point = [&] { return device_.pixelToPoint(e.pixel); };
    switch (e.type) {
      case PlatformEvent::Type::TouchBegan: engine_.touchBegan(e.touchId, point()); break;
      case PlatformEvent::Type::TouchMoved: engine_.touchMoved(e.touchId, point()); break;
      case PlatformEvent::Type::TouchEnded: engine_.touchEnded(e.touchId, point()); break;
      case PlatformEvent::Type::TouchCancelled: engine_.touchCancelled(e.touchId); break;
      case PlatformEvent::Type::BackPressed: engine_.keyPressed(engine::KeyCode::Back); break;
      case PlatformEvent::Type::BackReleased: engine_.keyReleased(engine::KeyCode::Back); break;
      case PlatformEvent::Type::Quit: engine_.end(); break;
      case PlatformEvent::Type::Background:
        if (engine_.isAnimating()) background();
        break;
      case PlatformEvent::Type::Foreground:
        if (!engine_.isAnimating()) foreground();
        engine::Node::markFrameDirty();
        break;
      case PlatformEvent::Type::Resized: engine::Node::markFrameDirty(); break;
      case PlatformEvent::Type::ToggleFullscreen:
        device_.setFullscreen(!device_.isFullscreen());
        engine::Node::markFrameDirty();
        break;
    }
  }

  engine::sdl::SdlDevice& device_;
  engine::Engine& engine_;
  engine::Application& app_;
  engine::RecordingAudioEngine& audio_;
  engine::Store& store_;
  bool drawEveryFrame_;
  int lastDrawCalls_ = 0;
  std::vector<FrameRecord> frames_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto parsed = desktop::parseOptions(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "jobtown: %s\n%s", error.c_str(), desktop::usage());
    return 2;
  }
  const desktop::Options& opt = *parsed;
  if (opt.help) {
    std::fputs(desktop::usage(), stdout);
    return 0;
  }
  const bool scripted = !opt.script.empty();
  std::ifstream scriptFile;
  if (scripted && opt.script != "-") {
    scriptFile.open(opt.script);
    if (!scriptFile) {
      std::fprintf(stderr, "jobtown: cannot read script %s\n", opt.script.c_str());
      return 2;
    }
  }
  if (scripted) {
    // A script run is headless unless told otherwise.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }

  engine::sdl::WindowOptions wo;
  wo.width = opt.width;
  wo.height = opt.height;
  wo.fullscreen = opt.fullscreen;
  wo.hidden = scripted;
  std::unique_ptr<engine::sdl::SdlDevice> device = engine::sdl::SdlDevice::create(wo);
  if (!device) {
    std::fprintf(stderr, "jobtown: cannot open a window\n");
    return 1;
  }

  std::string storePath = opt.store;
  if (storePath.empty()) {
    std::string pref = engine::sdl::SdlDevice::prefPath();
    storePath = (pref.empty() ? std::string("./") : pref) + "store.json";
  }
  engine::Store store(storePath);

  engine::SoundPathResolver resolver = [](const std::string& file) {
    engine::Engine* e = engine::Engine::instance();
    return e ? e->getFileUtils().fullPathForFilename(file) : std::string();
  };
  engine::RecordingAudioEngine audio(engine::SdlAudioEngine::create(resolver), resolver);
  // Only a script reads the record of what was heard.
  audio.setRecording(scripted);

  engine::Engine eng(device.get(), &audio, &store);
  eng.getFileUtils().setDefaultRoot(programFolder(argv[0]));
  if (!opt.assets.empty()) eng.getFileUtils().redirect("JobtownResources", opt.assets);
  eng.setFrameSize(device->outputPixels());
  DesktopHost host;
  engine::Host::setInstance(&host);

  std::unique_ptr<engine::Application> app = desktop::makeApplication(opt.game);
  app->initGLContextAttrs();
  if (!app->applicationDidFinishLaunching()) {
    std::fprintf(stderr, "jobtown: the game did not start\n");
    return 1;
  }
  // The view's size is known once the game has set its design resolution.
  eng.setFrameSize(device->outputPixels());
  device->setViewSize(eng.getVisibleSize());
  if (opt.seed) {
    std::srand(*opt.seed);
    eng.seedRandom(*opt.seed);
  }

  Program program(*device, eng, *app, audio, store, opt.drawEveryFrame);
  int status = 0;
  if (scripted) {
    status = engine::runScript(opt.script == "-" ? std::cin : scriptFile, program, std::cout, std::cerr);
  } else {
    status = program.runInteractive();
  }
  engine::Host::setInstance(nullptr);
  return status;
}
