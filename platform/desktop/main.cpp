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
#include "platform/desktop/click_to_carry.h"
#include "platform/desktop/config_file.h"
#include "platform/desktop/kiosk_guard.h"
#include "platform/desktop/options.h"

#ifndef JT_CONTACT_URL
#define JT_CONTACT_URL ""
#endif
#ifndef JT_VERSION
#define JT_VERSION "0"
#endif
#ifndef JT_MORE_GAMES_URL
#define JT_MORE_GAMES_URL ""
#endif

namespace {

namespace fs = std::filesystem;
using engine::sdl::PlatformEvent;

// Contact and more games open the addresses of the command line or the configuration file, else
// those of the build configuration; unset, they do nothing. Kiosk and click-to-carry are handed
// on to whoever runs the window.
class DesktopHost : public engine::Host {
 public:
  explicit DesktopHost(const desktop::Options& o)
      : contact_(o.contactUrl.empty() ? JT_CONTACT_URL : o.contactUrl),
        moreGames_(o.moreGamesUrl.empty() ? JT_MORE_GAMES_URL : o.moreGamesUrl),
        kioskForced_(o.kiosk),
        carryForced_(o.clickToCarry) {}
  void sendEmail() override { engine::openUrl(contact_); }
  void showMoreGames() override { engine::openUrl(moreGames_); }
  void setKiosk(bool on) override {
    kiosk = on;
    if (onChange) onChange();
  }
  void setClickToCarry(bool on) override {
    clickToCarry = on;
    if (onChange) onChange();
  }
  bool kioskForced() const override { return kioskForced_; }
  bool clickToCarryForced() const override { return carryForced_; }

  bool kiosk = false, clickToCarry = false;
  std::function<void()> onChange;

 private:
  std::string contact_, moreGames_;
  bool kioskForced_, carryForced_;
};

std::string programFolder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path().string();
}

// Where "JobtownResources" is: beside the program (a build folder), or in the share folder of
// the prefix it is installed in (bin/jobtown, share/jobtown/JobtownResources).
std::string assetRoot(const std::string& programDir) {
  std::error_code ec;
  if (fs::is_directory(fs::path(programDir) / "JobtownResources", ec)) return programDir;
  fs::path installed = fs::path(programDir).parent_path() / "share" / "jobtown";
  if (fs::is_directory(installed / "JobtownResources", ec)) return installed.string();
  return programDir;
}

struct FrameRecord {
  double time;
  double updateMs, drawMs;
  int drawCalls;
};

class Program : public engine::AutomationTarget {
 public:
  Program(engine::sdl::SdlDevice& device, engine::Engine& eng, engine::Application& app,
          engine::RecordingAudioEngine& audio, engine::Store& store, bool drawEveryFrame)
      : device_(device), engine_(eng), app_(app), audio_(audio), store_(store), drawEveryFrame_(drawEveryFrame),
        carry_([this](desktop::ClickToCarry::Phase phase, engine::Vec2 p) { mouseTouch(phase, p); },
               [this] { return desktop::ClickToCarry::engineCarries(engine_); }) {}

  // The family settings, as the game or the command line set them.
  void applyHostSettings(const DesktopHost& host) {
    guard_.setKiosk(host.kiosk);
    carry_.setEnabled(host.clickToCarry);
    if (host.kiosk && !device_.isFullscreen()) {
      device_.setFullscreen(true);
      engine::Node::markFrameDirty();
    }
  }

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
  std::string treeJson() override { return engine::sceneTreeJson(engine_); }
  std::string soundsJson() override { return audio_.toJson(); }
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
  bool ended() const override { return engine_.hasEnded(); }

  // --- the window's loop ---
  int runInteractive() {
    const double step = 1.0 / 60;
    double last = engine::sdl::SdlDevice::now();
    double owed = 0;
    while (!engine_.hasEnded()) {
      for (const PlatformEvent& e : device_.pollEvents()) handle(e);
      if (guard_.chordQuits(engine::sdl::SdlDevice::now())) engine_.end();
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
        // A held chord must be noticed when its second is up, even with nothing else going on.
        device_.waitEvents(guard_.chordHeld() ? 50 : 250);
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

  void mouseTouch(desktop::ClickToCarry::Phase phase, engine::Vec2 p) {
    switch (phase) {
      case desktop::ClickToCarry::Phase::Began: engine_.touchBegan(0, p); break;
      case desktop::ClickToCarry::Phase::Moved: engine_.touchMoved(0, p); break;
      case desktop::ClickToCarry::Phase::Ended: engine_.touchEnded(0, p); break;
    }
  }

  void handle(const PlatformEvent& e) {
    auto point = [&] { return device_.pixelToPoint(e.pixel); };
    // The mouse goes through click-to-carry (a plain touch while it is off); fingers do not.
    switch (e.type) {
      case PlatformEvent::Type::TouchBegan:
        if (e.mouse) carry_.buttonDown(point());
        else engine_.touchBegan(e.touchId, point());
        break;
      case PlatformEvent::Type::TouchMoved:
        if (e.mouse) carry_.motion(point(), true);
        else engine_.touchMoved(e.touchId, point());
        break;
      case PlatformEvent::Type::TouchEnded:
        if (e.mouse) carry_.buttonUp(point());
        else engine_.touchEnded(e.touchId, point());
        break;
      case PlatformEvent::Type::Hover: carry_.motion(point(), false); break;
      case PlatformEvent::Type::TouchCancelled: engine_.touchCancelled(e.touchId); break;
      case PlatformEvent::Type::BackPressed:
        if (e.escape && guard_.escapeLeavesFullscreen(device_.isFullscreen())) {
          device_.setFullscreen(false);
          engine::Node::markFrameDirty();
          escapeLeftFullscreen_ = true;
          break;
        }
        engine_.keyPressed(engine::KeyCode::Back);
        break;
      case PlatformEvent::Type::BackReleased:
        if (e.escape && escapeLeftFullscreen_) {
          escapeLeftFullscreen_ = false;
          break;
        }
        engine_.keyReleased(engine::KeyCode::Back);
        break;
      case PlatformEvent::Type::Quit:
        if (guard_.closeQuits()) engine_.end();
        break;
      case PlatformEvent::Type::QuitChordPressed: guard_.chordDown(engine::sdl::SdlDevice::now()); break;
      case PlatformEvent::Type::QuitChordReleased: guard_.chordUp(); break;
      case PlatformEvent::Type::Background:
        carry_.reset();
        if (engine_.isAnimating()) background();
        break;
      case PlatformEvent::Type::Foreground:
        if (!engine_.isAnimating()) foreground();
        engine::Node::markFrameDirty();
        break;
      case PlatformEvent::Type::Resized: engine::Node::markFrameDirty(); break;
      case PlatformEvent::Type::ToggleFullscreen:
        if (!guard_.fullscreenKeyWorks()) break;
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
  desktop::ClickToCarry carry_;
  desktop::KioskGuard guard_;
  bool escapeLeftFullscreen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  // The configuration file first, the command line over it.
  desktop::Options fromFile;
  std::string configPath = desktop::configOption(argc, argv);
  if (configPath.empty()) configPath = desktop::defaultConfigPath();
  std::string configWarnings;
  if (!configPath.empty()) desktop::readConfigFile(configPath, fromFile, configWarnings);
  auto parsed = desktop::parseOptions(argc, argv, error, fromFile);
  if (!parsed) {
    std::fprintf(stderr, "jobtown: %s\n%s", error.c_str(), desktop::usage());
    return 2;
  }
  const desktop::Options& opt = *parsed;
  if (opt.help) {
    std::fputs(desktop::usage(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("jobtown %s\n", JT_VERSION);
    return 0;
  }
  if (!configWarnings.empty()) std::fprintf(stderr, "jobtown: %s", configWarnings.c_str());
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

  // A signal ends the program like any other, kiosk mode or not (SDL would turn it into a close
  // request, which kiosk mode ignores). Every setting is on disk already.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
  engine::sdl::WindowOptions wo;
  wo.width = opt.width;
  wo.height = opt.height;
  wo.fullscreen = opt.fullscreen || opt.kiosk;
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

  engine::Engine eng(device.get(), &audio, &store);
  eng.getFileUtils().setDefaultRoot(assetRoot(programFolder(argv[0])));
  if (!opt.assets.empty()) eng.getFileUtils().redirect("JobtownResources", opt.assets);
  eng.setFrameSize(device->outputPixels());
  DesktopHost host(opt);
  engine::Host::setInstance(&host);

  std::unique_ptr<engine::Application> app = desktop::makeApplication(opt.game);
  app->initGLContextAttrs();
  if (!app->applicationDidFinishLaunching()) {
    std::fprintf(stderr, "jobtown: the game did not start\n");
    return 1;
  }
  // The asset folder is known once the game has added it.
  std::string icon = eng.getFileUtils().fullPathForFilename("images/common/app_icon.png");
  if (!icon.empty()) device->setWindowIcon(icon);
  // The view's size is known once the game has set its design resolution.
  eng.setFrameSize(device->outputPixels());
  device->setViewSize(eng.getVisibleSize());
  if (opt.seed) {
    std::srand(*opt.seed);
    eng.seedRandom(*opt.seed);
  }

  Program program(*device, eng, *app, audio, store, opt.drawEveryFrame);
  program.applyHostSettings(host);
  host.onChange = [&] { program.applyHostSettings(host); };
  int status = 0;
  if (scripted) {
    status = engine::runScript(opt.script == "-" ? std::cin : scriptFile, program, std::cout, std::cerr);
  } else {
    status = program.runInteractive();
  }
  engine::Host::setInstance(nullptr);
  return status;
}
