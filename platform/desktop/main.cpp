// The desktop program: a window (or, for scripts, an offscreen one), the real engine, the game.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "app/voices/voice_pack.h"
#include "app/voices/voices_setup.h"
#include "engine/audio/recording_audio_engine.h"
#include "engine/audio/sdl_audio_engine.h"
#include "engine/automation/automation.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/frame_loop.h"
#include "engine/core/host.h"
#include "engine/core/store.h"
#include "engine/scene/node.h"
#include "engine/sdl/sdl_audio_capture.h"
#include "engine/sdl/sdl_device.h"
#include "platform/desktop/app_factory.h"
#include "platform/desktop/config_file.h"
#include "platform/desktop/desktop_controls.h"
#include "platform/desktop/options.h"
#include "platform/desktop/user_folders.h"

#ifndef JT_VERSION
#define JT_VERSION "0"
#endif

namespace {

namespace fs = std::filesystem;

// Addresses open with the desktop's handler; the command line or the configuration file may
// name the contact and More games addresses. Kiosk and click-to-carry are handed on to the
// window's controls.
class DesktopHost : public engine::Host {
 public:
  explicit DesktopHost(const desktop::Options& o)
      : contact_(o.contactUrl), moreGames_(o.moreGamesUrl), kioskForced_(o.kiosk), carryForced_(o.clickToCarry) {}
  bool openAddress(const std::string& address) override { return engine::openUrl(address); }
  std::string contactAddress() const override { return contact_; }
  std::string moreGamesAddress() const override { return moreGames_; }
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

// Where the asset folder is: beside the program (a build folder), or in the share folder of the
// prefix it is installed in (bin/jobtown, share/jobtown/<asset folder>).
std::string assetRoot(const std::string& programDir, const std::string& assetFolder) {
  std::error_code ec;
  if (fs::is_directory(fs::path(programDir) / assetFolder, ec)) return programDir;
  fs::path installed = fs::path(programDir).parent_path() / "share" / "jobtown";
  if (fs::is_directory(installed / assetFolder, ec)) return installed.string();
  return programDir;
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
  double cpuMs;  // the main thread's CPU time in the frame: what it cost, however loaded the machine
};

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The script's view of the program: frames stepped by hand, through the engine's own loop.
class Program : public engine::AutomationTarget {
 public:
  // `recorder` (script runs only) is the audio engine's record for `sounds`.
  Program(engine::sdl::SdlDevice& device, engine::Engine& eng, engine::FrameLoop& loop, engine::AudioEngine& audio,
          engine::RecordingAudioEngine* recorder, engine::Store& store, bool drawEveryFrame)
      : device_(device),
        engine_(eng),
        loop_(loop),
        audio_(audio),
        recorder_(recorder),
        store_(store),
        drawEveryFrame_(drawEveryFrame) {}

  void stepFrame() override {
    // What waits for the first frame runs before the second, as the window's loop runs it
    // between the two.
    if (!frames_.empty()) loop_.framePresented();
    audio_.settleLoads();
    const double cpu0 = threadCpuSeconds();
    double t0 = device_.now();
    engine_.tick(1.0f / 60);
    double t1 = device_.now();
    FrameRecord r{engine_.getTime(), (t1 - t0) * 1000, 0, 0, 0};
    if (drawEveryFrame_) {
      r.drawCalls = loop_.draw();
      // Waits for the drawing to be done: without it a GL driver queues frames faster than it
      // draws them, the time measured is the submission alone and the backlog grows unbounded.
      device_.finishFrame();
      device_.present();
      r.drawMs = (device_.now() - t1) * 1000;
    }
    r.cpuMs = (threadCpuSeconds() - cpu0) * 1000;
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
  void background() override { loop_.enterBackground(); }
  void foreground() override { loop_.enterForeground(); }
  bool writeShot(const std::string& path, std::string& error) override {
    loop_.draw();
    std::string tmp = path + ".part.png";
    if (!device_.saveScreenshot(tmp) || std::rename(tmp.c_str(), path.c_str()) != 0) {
      error = "cannot write " + path;
      return false;
    }
    return true;
  }
  void forgetSounds() override {
    if (recorder_) recorder_->forget();
  }
  std::string treeJson() override { return engine::sceneTreeJson(engine_); }
  std::string soundsJson() override { return recorder_ ? recorder_->toJson() : "[]\n"; }
  std::string storeJson() override { return store_.toJson(); }
  // The frames stepped since the last call (so a long run does not keep every frame it made).
  std::string framesJson() override {
    std::ostringstream o;
    o << "[";
    for (size_t i = 0; i < frames_.size(); ++i) {
      const FrameRecord& f = frames_[i];
      char buf[200];
      std::snprintf(buf, sizeof buf,
                    "%s{\"time\":%.4f,\"updateMs\":%.3f,\"drawMs\":%.3f,\"drawCalls\":%d,\"cpuMs\":%.3f}", i ? "," : "",
                    f.time, f.updateMs, f.drawMs, f.drawCalls, f.cpuMs);
      o << buf;
    }
    o << "]\n";
    frames_.clear();
    return o.str();
  }
  bool ended() const override { return engine_.hasEnded() || gStopSignal != 0; }

 private:
  engine::sdl::SdlDevice& device_;
  engine::Engine& engine_;
  engine::FrameLoop& loop_;
  engine::AudioEngine& audio_;
  engine::RecordingAudioEngine* recorder_;
  engine::Store& store_;
  bool drawEveryFrame_;
  std::vector<FrameRecord> frames_;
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
  const bool voicesCommand = !opt.exportVoices.empty() || !opt.importVoices.empty();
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
  if (scripted || voicesCommand) {
    // A script run is headless unless told otherwise.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }

  std::unique_ptr<engine::Application> app = desktop::makeApplication(opt.game);
  const engine::AppConfig config = app->config();
  engine::sdl::WindowOptions wo;
  wo.title = config.title;
  if (config.designSize.width > 0) {
    wo.width = static_cast<int>(config.designSize.width);
    wo.height = static_cast<int>(config.designSize.height);
  }
  if (opt.width > 0) {
    wo.width = opt.width;
    wo.height = opt.height;
  }
  wo.fullscreen = opt.fullscreen || opt.kiosk;
  wo.hidden = scripted || voicesCommand;
  std::unique_ptr<engine::sdl::SdlDevice> device = engine::sdl::SdlDevice::create(wo);
  if (!device) {
    std::fprintf(stderr, "jobtown: cannot open a window\n");
    return 1;
  }

  // The asset folder is known by its manifest: a wrong folder would give a black, silent game.
  const std::string assetFolder =
      opt.assets.empty()
          ? (fs::path(assetRoot(desktop::programFolder(argv[0]), config.assetFolder)) / config.assetFolder).string()
          : opt.assets;
  std::string notAssets;
  if (!desktop::isAssetFolder(assetFolder, notAssets)) {
    std::fprintf(stderr, "jobtown: %s is not the game's asset folder (%s): the game cannot start\n",
                 assetFolder.c_str(), notAssets.c_str());
    return 1;
  }

  std::string storePath = opt.store;
  if (storePath.empty()) {
    storePath = desktop::defaultStorePath(config.organisation, config.name);
    if (storePath.empty()) {
      engine::logWarning(
          "no home folder (HOME is unset or gone, and the user has none): settings and progress are kept for this run "
          "only");
    }
  }
  engine::Store store(storePath);

  engine::SoundPathResolver resolver = [](const std::string& file) {
    // A line the family recorded, in the voice pack in use, speaks in place of the built one.
    std::string own = voices::recordedLine(file);
    if (!own.empty()) return own;
    engine::Engine* e = engine::Engine::instance();
    return e ? e->getFileUtils().fullPathForFilename(file) : std::string();
  };
  // Only a script run keeps the record of every call (for `sounds`): in play it would only grow.
  std::unique_ptr<engine::AudioEngine> audio = engine::SdlAudioEngine::create(resolver);
  std::unique_ptr<engine::RecordingAudioEngine> recorder;
  engine::AudioEngine* playing = audio.get();
  if (scripted) {
    recorder = std::make_unique<engine::RecordingAudioEngine>(std::move(audio), resolver);
    playing = recorder.get();
  }
  engine::AudioEngine& sound = *playing;

  engine::Engine eng(device.get(), &sound, &store);
  // The microphone, for the grown-ups' Voices page.
  engine::sdl::SdlAudioCapture capture;
  engine::AudioCapture::setInstance(&capture);
  eng.getFileUtils().setDefaultRoot(assetRoot(desktop::programFolder(argv[0]), config.assetFolder));
  if (!opt.assets.empty()) eng.getFileUtils().redirect(config.assetFolder, opt.assets);
  eng.setFrameSize(device->outputPixels());
  DesktopHost host(opt);
  engine::Host::setInstance(&host);
  // Before the game's first line runs: the first screens already shuffle and draw.
  if (opt.seed) {
    std::srand(*opt.seed);
    eng.seedRandom(*opt.seed);
  }

  app->initGLContextAttrs();
  if (!app->applicationDidFinishLaunching()) {
    std::fprintf(stderr, "jobtown: the game did not start\n");
    return 1;
  }
  // Launching shuffled the play rotation on the C generator, one draw a helper. Seeded again
  // here, the games draw the same numbers for a seed however many helpers there are: adding
  // one changes the rotation's order, not another game's layout.
  if (opt.seed) std::srand(*opt.seed);
  // The asset folder is known once the game has added it. With no place for the store the
  // recordings have none either: nothing is written where the program was started.
  // A second copy on the same settings speaks with the packs but leaves them to the first.
  voices::VoicePacks::instance().setReadOnly(store.heldElsewhere());
  if (!storePath.empty()) voices::openPacks(voices::folderBesideStore(storePath));
  if (voicesCommand) {
    voices::VoicePacks& packs = voices::VoicePacks::instance();
    std::string voiceError;
    if (!opt.importVoices.empty()) {
      if (packs.importPack(opt.importVoices, voiceError).empty()) {
        std::fprintf(stderr, "jobtown: the voice pack %s was not imported: %s\n", opt.importVoices.c_str(),
                     voiceError.c_str());
        return 1;
      }
      const voices::PackInfo p = packs.current();
      std::printf("jobtown: voice pack \"%s\" (%s, %zu lines) imported and in use\n", p.name.c_str(),
                  p.language.c_str(), p.lines);
    }
    if (!opt.exportVoices.empty()) {
      if (packs.currentId().empty()) {
        std::fprintf(stderr, "jobtown: no voice pack is in use, so there is none to export\n");
        return 1;
      }
      if (!packs.exportPack(packs.currentId(), opt.exportVoices, voiceError)) {
        std::fprintf(stderr, "jobtown: %s\n", voiceError.c_str());
        return 1;
      }
      const voices::PackInfo p = packs.current();
      std::printf("jobtown: voice pack \"%s\" (%s, %zu lines) written to %s\n", p.name.c_str(), p.language.c_str(),
                  p.lines, opt.exportVoices.c_str());
    }
    return 0;
  }
  // The view's size is known once the game has set its design resolution.
  eng.setFrameSize(device->outputPixels());
  device->setViewSize(eng.getVisibleSize());

  engine::FrameLoop loop(eng, *device, *app);
  loop.setDrawEveryFrame(opt.drawEveryFrame);
  // The icon's picture is decoded once the first frame is on the screen.
  loop.setAfterFirstFrame([&] {
    std::string icon = eng.getFileUtils().fullPathForFilename("images/common/app_icon.png");
    if (!icon.empty()) device->setWindowIcon(icon);
  });
  desktop::DesktopControls controls(eng, *device);
  controls.apply(host.kiosk, host.clickToCarry);
  host.onChange = [&] { controls.apply(host.kiosk, host.clickToCarry); };
  loop.setEventFilter([&](const engine::PlatformEvent& e) { return controls.filter(e); });
  int status = 0;
  if (scripted) {
    Program program(*device, eng, loop, sound, recorder.get(), store, opt.drawEveryFrame);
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
    status = loop.run();
  }
  engine::Host::setInstance(nullptr);
  engine::AudioCapture::setInstance(nullptr);
  return status;
}
