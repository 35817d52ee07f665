// The desktop program: a window (or, for scripts, an offscreen one), the real engine, the game.

#include <unistd.h>

#include <csignal>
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

// A script run stops between two frames on SIGTERM or SIGINT, as on `quit`, so that a driver
// or a time-out can always end it (the window's loop gets them from SDL as a quit event).
volatile std::sig_atomic_t gStopSignal = 0;

void onStopSignal(int sig) { gStopSignal = sig; }

// The `frames` record keeps at least this many of the latest frames (over an hour at 60 Hz).
constexpr std::size_t kKeptFrames = 1u << 18;

struct FrameRecord {
  double time;
  double updateMs, drawMs;
  int drawCalls;
};

class Program : public engine::AutomationTarget {
 public:
  // `recorder` (script runs only) is the audio engine's record for `sounds`.
  Program(engine::sdl::SdlDevice& device, engine::Engine& eng, engine::Application& app,
          engine::AudioEngine& audio, engine::RecordingAudioEngine* recorder, engine::Store& store,
          bool drawEveryFrame)
      : device_(device), engine_(eng), app_(app), audio_(audio), recorder_(recorder), store_(store),
        drawEveryFrame_(drawEveryFrame) {}

  // --- the script's view ---
  void stepFrame() override {
    audio_.settleLoads();
    double t0 = engine::sdl::SdlDevice::now();
    engine_.tick(1.0f / 60);
    double t1 = engine::sdl::SdlDevice::now();
    FrameRecord r{engine_.getTime(), (t1 - t0) * 1000, 0, 0};
    if (drawEveryFrame_) {
      draw();
      device_.present();  // the GPU's share of the frame counts too
      r.drawMs = (engine::sdl::SdlDevice::now() - t1) * 1000;
      r.drawCalls = lastDrawCalls_;
    }
    // Kept for the last stretch only: an idle frame takes well under a microsecond, so a long
    // wait would otherwise grow the record by hundreds of megabytes a second.
    if (frames_.size() >= 2 * kKeptFrames) frames_.erase(frames_.begin(), frames_.end() - kKeptFrames);
    frames_.push_back(r);
  }
  void touch(Phase phase, engine::Vec2 p, int id) override {
    switch (phase) {
      case Phase::Began: engine_.touchBegan(id, p); break;
      case Phase::Moved: engine_.touchMoved(id, p); break;
      case Phase::Ended: engine_.touchEnded(id, p); break;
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
  std::string treeJson() override { return engine::sceneTreeJson(engine_); }
  std::string soundsJson() override { return recorder_ ? recorder_->toJson() : "[]\n"; }
  std::string storeJson() override { return store_.toJson(); }
  std::string framesJson() override {
    std::ostringstream o;
    o << "[";
    for (size_t i = 0; i < frames_.size(); ++i) {
      const FrameRecord& f = frames_[i];
      char buf[160];
      std::snprintf(buf, sizeof buf, "%s{\"time\":%.4f,\"updateMs\":%.3f,\"drawMs\":%.3f,\"drawCalls\":%d}",
                    i ? "," : "", f.time, f.updateMs, f.drawMs, f.drawCalls);
      o << buf;
    }
    o << "]\n";
    return o.str();
  }
  bool ended() const override { return engine_.hasEnded() || gStopSignal != 0; }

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
  engine::AudioEngine& audio_;
  engine::RecordingAudioEngine* recorder_;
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
    std::error_code ec;
    if (fs::is_directory(opt.script, ec)) {
      std::fprintf(stderr, "jobtown: the script %s is a folder\n", opt.script.c_str());
      return 2;
    }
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
  // Only a script run keeps the record of every call (for `sounds`): in play it would only grow.
  std::unique_ptr<engine::AudioEngine> audio = engine::SdlAudioEngine::create(resolver);
  std::unique_ptr<engine::RecordingAudioEngine> recorder;
  if (scripted) recorder = std::make_unique<engine::RecordingAudioEngine>(std::move(audio), resolver);
  engine::AudioEngine& sound = recorder ? *recorder : *audio;

  engine::Engine eng(device.get(), &sound, &store);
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

  Program program(*device, eng, *app, sound, recorder.get(), store, opt.drawEveryFrame);
  int status = 0;
  if (scripted) {
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    status = engine::runScript(opt.script == "-" ? std::cin : scriptFile, program, std::cout, std::cerr);
    if (gStopSignal) {
      std::fprintf(stderr, "jobtown: stopped by signal %d\n", static_cast<int>(gStopSignal));
      status = 128 + gStopSignal;
    }
  } else {
    status = program.runInteractive();
  }
  engine::Host::setInstance(nullptr);
  return status;
}
