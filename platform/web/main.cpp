// The browser program: the same engine and game as the desktop, on a page's canvas.
//
// The page (index.html) shows its start picture while this starts; main() makes the device, the
// audio engine and the store and returns. The first tap on the start picture unlocks audio and
// calls jt_start(), which launches the game and hands the frame loop to the browser's animation
// frames. The functions named jt_* are what the page, and a test driving the page, can call.

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_application.h"
#include "app/voices/voice_pack.h"
#include "app/voices/voices_page.h"
#include "app/voices/voices_setup.h"
#include "engine/audio/recording_audio_engine.h"
#include "engine/audio/sdl_audio_engine.h"
#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/frame_loop.h"
#include "engine/core/host.h"
#include "engine/core/store.h"
#include "engine/core/transition.h"
#include "engine/scene/node.h"
#include "engine/scene/texture_cache.h"
#include "engine/sdl/sdl_audio_capture.h"
#include "engine/sdl/sdl_device.h"
#include "platform/desktop/click_to_carry.h"
#include "platform/web/decode.h"

// The page's side of a few calls (page.js defines the Module functions).
EM_JS(void, pageOpenUrl, (const char* url), { Module.jtOpenHostUrl(UTF8ToString(url)); });
EM_JS(void, pageSaveStore, (), { Module.jtSaveStore(); });
EM_JS(void, pageReady, (), { Module.jtReady(); });
EM_JS(void, pageWantPack, (const char* name), { Module.jtWantPack(UTF8ToString(name)); });
EM_JS(void, pageWantNext, (const char* name), { Module.jtWantNext(UTF8ToString(name)); });
EM_JS(void, pageHomeShown, (), { Module.jtHomeShown(); });
EM_JS(void, pageKiosk, (int on), { Module.jtKiosk(on); });
EM_JS(int, pageAsks, (const char* name),
      { return new URLSearchParams(location.search).has(UTF8ToString(name)) ? 1 : 0; });
EM_JS(int, pageWaitingForPack, (), { return Module.jtWaiting ? 1 : 0; });
EM_JS(int, pageWidth, (), { return window.innerWidth; });
EM_JS(int, pageWantsRecord, (), { return new URLSearchParams(location.search).has("record") ? 1 : 0; });
EM_JS(int, pageHeight, (), { return window.innerHeight; });
EM_JS(unsigned, heapSize, (), { return HEAP8.length; });
// Voice packs: a download of an exported pack, and the file picker for one to take in.
EM_JS(void, pageOfferFile, (const char* path, const char* name),
      { Module.jtOfferFile(UTF8ToString(path), UTF8ToString(name)); });
EM_JS(void, pagePickFile, (), { Module.jtPickFile(); });

namespace {

// Where the page mounts the browser's lasting storage (IndexedDB) before main() runs.
constexpr const char* kStorePath = "/store/store.json";

// Host calls (contact, More games) open their address in a new tab, never this one. Kiosk mode
// is the page's (full screen asked again on the next tap, a warning before the page is left);
// click-to-carry is the mouse's, below. An address's ?kiosk or ?click-to-carry switches them on
// for the visit, as the desktop's command line does.
class PageHost : public engine::Host {
 public:
  bool openAddress(const std::string& address) override {
    if (address.empty()) return false;
    pageOpenUrl(address.c_str());
    return true;
  }
  void setKiosk(bool on) override { pageKiosk(on ? 1 : 0); }
  void setClickToCarry(bool on) override {
    if (onClickToCarry) onClickToCarry(on);
  }
  bool kioskForced() const override { return kioskForced_; }
  bool clickToCarryForced() const override { return carryForced_; }

  std::function<void(bool)> onClickToCarry;

 private:
  bool kioskForced_ = pageAsks("kiosk") != 0;
  bool carryForced_ = pageAsks("click-to-carry") != 0;
};

// What the page lets through to the game. The page has no way out, so nothing quits: the
// window's quit is dropped, and so is the back key where only the home screen is left (there it
// would end the game and leave a dead canvas). While a pack the game asked for is on its way, the
// child's taps wait, in order, instead of building a screen without its pictures.
// With click-to-carry on, the mouse's presses, moves and releases go through the same carrier
// as on the desktop (a click picks up, the pointer carries, the next click drops); fingers are
// never changed.
class PageInput {
 public:
  PageInput(engine::Engine& eng, engine::Window& window)
      : engine_(eng),
        window_(window),
        carry_([this](desktop::ClickToCarry::Phase phase, engine::Vec2 p) { mouseTouch(phase, p); },
               [this] { return desktop::ClickToCarry::engineCarries(engine_); }) {}

  void setClickToCarry(bool on) { carry_.setEnabled(on); }

  // True keeps the event from the engine (for now, or for good).
  bool filter(const engine::PlatformEvent& e) {
    using Type = engine::PlatformEvent::Type;
    const bool back = e.type == Type::BackPressed || e.type == Type::BackReleased;
    if (e.type == Type::Quit || (back && engine_.sceneStackDepth() <= 1)) return true;
    // A finger coming down on a helper's portrait (the Learn strip): that helper's page needs its
    // pack, so the pack is asked for first and the touch waits for it with the rest.
    if (e.type == Type::TouchBegan && held_.empty()) {
      if (const engine::Scene* scene = engine_.getRunningScene()) {
        const std::string helper = helperUnder(*scene, window_.pixelToPoint(e.pixel));
        if (!helper.empty()) pageWantPack(helper.c_str());
      }
    }
    const bool input = back || e.type == Type::TouchBegan || e.type == Type::TouchMoved || e.type == Type::TouchEnded ||
                       e.type == Type::TouchCancelled;
    if (input && (pageWaitingForPack() || !held_.empty())) {
      held_.push_back(e);
      return true;
    }
    return carried(e);
  }
  // Hands the held taps on once nothing is awaited; before the frame's own events, so they keep
  // their order.
  void release(engine::FrameLoop& loop) {
    if (held_.empty() || pageWaitingForPack()) return;
    std::vector<engine::PlatformEvent> due;
    due.swap(held_);
    for (const engine::PlatformEvent& e : due) {
      if (!carried(e)) loop.handle(e);
    }
  }

 private:
  // The helper whose portrait (images/helpers/KEY.png) is shown under `at`, topmost first.
  static std::string helperUnder(const engine::Node& n, engine::Vec2 at) {
    if (!n.isVisible()) return {};
    const auto& kids = n.getChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      std::string found = helperUnder(**it, at);
      if (!found.empty()) return found;
    }
    const std::string picture = n.automationPicture();
    const std::string prefix = "images/helpers/";
    if (picture.rfind(prefix, 0) != 0 || picture.size() <= prefix.size() + 4) return {};
    if (!n.getWorldBoundingBox().containsPoint(at)) return {};
    return picture.substr(prefix.size(), picture.size() - prefix.size() - 4);
  }

  // True when the carrier took the mouse's event.
  bool carried(const engine::PlatformEvent& e) {
    using Type = engine::PlatformEvent::Type;
    if (e.type == Type::Background) carry_.reset();
    if (!carry_.isEnabled() || !e.mouse) return false;
    const engine::Vec2 at = window_.pixelToPoint(e.pixel);
    switch (e.type) {
      case Type::TouchBegan: carry_.buttonDown(at); return true;
      case Type::TouchMoved: carry_.motion(at, true); return true;
      case Type::TouchEnded: carry_.buttonUp(at); return true;
      case Type::Hover: carry_.motion(at, false); return true;
      default: return false;
    }
  }
  void mouseTouch(desktop::ClickToCarry::Phase phase, engine::Vec2 p) {
    switch (phase) {
      case desktop::ClickToCarry::Phase::Began: engine_.touchBegan(0, p); break;
      case desktop::ClickToCarry::Phase::Moved: engine_.touchMoved(0, p); break;
      case desktop::ClickToCarry::Phase::Ended: engine_.touchEnded(0, p); break;
    }
  }

  engine::Engine& engine_;
  engine::Window& window_;
  desktop::ClickToCarry carry_;
  std::vector<engine::PlatformEvent> held_;
};

// What a frame cost on the main thread, for the page's figures.
struct FrameCosts {
  int frames = 0;
  double totalMs = 0;
  double worstMs = 0;
};

struct Program {
  // What the game loads ahead is decoded by the browser, off the page's thread (not with
  // ?decode-here, which keeps every decode in the program, as it was).
  web::BrowserSoundDecoder soundDecoder;
  web::BrowserPictureDecoder pictureDecoder;
  std::unique_ptr<engine::sdl::SdlDevice> device;
  std::unique_ptr<engine::Store> store;
  std::unique_ptr<engine::AudioEngine> audio;
  engine::RecordingAudioEngine* recorder = nullptr;  // with ?record only
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<PageInput> input;
  std::unique_ptr<engine::Application> app;
  std::unique_ptr<engine::FrameLoop> loop;
  PageHost host;
  engine::sdl::SdlAudioCapture capture;  // the browser asks the grown-up's permission
  FrameCosts costs;
  engine::Scene* firstScene = nullptr;  // the splash
  bool homeShown = false;
  // The opening line of the game whose pictures are being loaded ahead, to be decoded ahead too
  // once its file is there (empty: none waits).
  std::string introAhead;
  std::string answer;  // the last JSON handed to the page (valid until the next call)
};

Program* program = nullptr;

void frame() {
  const double t0 = emscripten_get_now();
  Program& p = *program;
  p.input->release(*p.loop);
  const bool running = p.loop->runOneFrame();
  // The first scene after the splash that is not a transition is the home screen: the page
  // fetches the rest of the game from then on, never before.
  engine::Scene* now = p.engine->getRunningScene();
  if (!p.firstScene) p.firstScene = now;
  if (!p.homeShown && now && now != p.firstScene && !dynamic_cast<engine::TransitionScene*>(now)) {
    p.homeShown = true;
    pageHomeShown();
  }
  const double ms = emscripten_get_now() - t0;
  FrameCosts& c = program->costs;
  ++c.frames;
  c.totalMs += ms;
  if (ms > c.worstMs) c.worstMs = ms;
  if (!running) emscripten_cancel_main_loop();
}

// A game opens with its helper's introduction, played as soon as its play field is up: decoded
// here then, it would stall that frame. It is decoded ahead by the browser with the game's
// pictures instead (only once its file is there: a missing file would be cached as failed).
void decodeIntroAhead() {
  Program& p = *program;
  if (p.introAhead.empty() || !p.engine->getFileUtils().isFileExist(p.introAhead)) return;
  p.audio->preload(p.introAhead, nullptr);
  p.introAhead.clear();
}

const char* answer(std::string text) {
  program->answer = std::move(text);
  return program->answer.c_str();
}

}  // namespace

extern "C" {

// Launches the game (once): the splash and its sound follow at once, audio being unlocked by the
// tap that called this.
EMSCRIPTEN_KEEPALIVE void jt_start() {
  Program& p = *program;
  if (p.loop) return;
  p.engine->setFrameSize(p.device->outputPixels());
  p.app->initGLContextAttrs();
  if (!p.app->applicationDidFinishLaunching()) {
    std::fprintf(stderr, "jobtown: the game did not start\n");
    return;
  }
  // The view's size is known once the game has set its design resolution.
  p.engine->setFrameSize(p.device->outputPixels());
  p.device->setViewSize(p.engine->getVisibleSize());
  // Voice packs beside the store, on the same lasting storage.
  voices::openPacks("/store/voices");
  voices::VoicePacks::instance().setWrittenHandler([] { pageSaveStore(); });
  VoicesPage::setSharing(
      {[](const std::string& path, const std::string& name) { pageOfferFile(path.c_str(), name.c_str()); },
       [] { pagePickFile(); }});
  engine::AudioCapture::setInstance(&p.capture);
  p.loop = std::make_unique<engine::FrameLoop>(*p.engine, *p.device, *p.app);
  p.loop->setEventFilter([&p](const engine::PlatformEvent& e) { return p.input->filter(e); });
  emscripten_set_main_loop(frame, 0, 0);
}

// The browser's back button (or an Android tablet's back key): the game's back key, except on
// the home screen, where nothing quits.
EMSCRIPTEN_KEEPALIVE void jt_back() {
  if (!program->loop || program->engine->sceneStackDepth() <= 1) return;
  program->engine->keyPressed(engine::KeyCode::Back);
  program->engine->keyReleased(engine::KeyCode::Back);
}

// The page has a new size (turned, full screen, a resized window): the canvas follows it, and the
// game's fixed view is fitted into it again. SDL's own resize handling would keep the first
// size (it reads the canvas's CSS size, which SDL itself set).
EMSCRIPTEN_KEEPALIVE void jt_resize(int width, int height) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window) window = SDL_GetWindowFromID(1);  // the software renderer's (no GL context)
  if (!window || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(window, width, height);
  engine::Node::markFrameDirty();
}

// A pack has come in: the pictures (and the opening line) the game asked to load ahead before
// their files were there are loaded now.
EMSCRIPTEN_KEEPALIVE void jt_files_arrived() {
  if (!program->loop) return;
  program->engine->getTextureCache().refreshPreloads();
  decodeIntroAhead();
}

// The page was hidden or shown again.
EMSCRIPTEN_KEEPALIVE void jt_visible(int visible) {
  if (!program->loop) return;
  if (visible && !program->engine->isAnimating()) program->loop->enterForeground();
  if (!visible && program->engine->isAnimating()) program->loop->enterBackground();
}

// The page wrote the file the grown-up picked into the program's file system.
// (/tmp/picked.jobtown-voices, its name beside it in /tmp/picked.name).
EMSCRIPTEN_KEEPALIVE void jt_voices_picked() {
  engine::FileRead name = engine::readFileBounded("/tmp/picked.name", 1024);
  if (VoicesPage* page = VoicesPage::openPage()) page->importFrom("/tmp/picked.jobtown-voices", name.text);
}

// The automation interface, in the same JSON as the desktop's --script commands.
EMSCRIPTEN_KEEPALIVE const char* jt_tree() {
  return answer(program->loop ? engine::sceneTreeJson(*program->engine) : "null");
}
EMSCRIPTEN_KEEPALIVE const char* jt_sounds() { return answer(program->recorder ? program->recorder->toJson() : "[]"); }
EMSCRIPTEN_KEEPALIVE const char* jt_store() { return answer(program->store->toJson()); }

// How world points map to canvas pixels, for a driver that taps what the tree shows: a pixel is
// (x - originX) * scale, (originY - y) * scale.
EMSCRIPTEN_KEEPALIVE const char* jt_view() {
  const engine::Vec2 a = program->device->pixelToPoint({0, 0});
  const engine::Vec2 b = program->device->pixelToPoint({1000, 1000});
  char buf[160];
  std::snprintf(buf, sizeof buf, "{\"originX\":%.4f,\"originY\":%.4f,\"scale\":%.6f}", a.x, a.y,
                1000.0 / static_cast<double>(b.x - a.x));
  return answer(buf);
}

// What the page measures: frames run, their cost on the main thread, the heap in use, the sounds
// and pictures the browser decoded, whether pictures are still being loaded ahead.
EMSCRIPTEN_KEEPALIVE const char* jt_stats() {
  const FrameCosts& c = program->costs;
  const struct mallinfo m = mallinfo();
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "{\"frames\":%d,\"meanFrameMs\":%.3f,\"worstFrameMs\":%.3f,\"heapInUse\":%d,"
                "\"heapSize\":%u,\"gameTime\":%.3f,\"browserSounds\":%d,\"browserPictures\":%d,\"preloading\":%s}",
                c.frames, c.frames ? c.totalMs / c.frames : 0.0, c.worstMs, m.uordblks, heapSize(),
                program->engine->getTime(), program->soundDecoder.count(), program->pictureDecoder.count(),
                program->engine->getTextureCache().isPreloading() ? "true" : "false");
  return answer(buf);
}

}  // extern "C"

int main() {
  program = new Program();  // lives as long as the page
  Program& p = *program;

  p.app = std::make_unique<GameApplication>();
  const engine::AppConfig config = p.app->config();
  engine::sdl::WindowOptions wo;
  wo.title = config.title;
  wo.width = pageWidth();
  wo.height = pageHeight();
  // The canvas follows the page's size; SDL's browser backend knows only OpenGL ES.
  wo.resizable = true;
  setenv("SDL_RENDER_DRIVER", "opengles2", 0);
  p.device = engine::sdl::SdlDevice::create(wo);
  if (!p.device) {
    std::fprintf(stderr, "jobtown: cannot make the canvas's renderer\n");
    return 1;
  }
  const bool decodeHere = pageAsks("decode-here") != 0;
  if (!decodeHere && !p.device->isSoftware()) p.device->setPictureDecoder(&p.pictureDecoder);

  // Each write of the store is copied from memory to IndexedDB at once, so it survives a
  // reload or a closed tab.
  p.store = std::make_unique<engine::Store>(kStorePath);
  p.store->setWrittenHandler([] { pageSaveStore(); });

  engine::SoundPathResolver resolver = [](const std::string& file) {
    // A line the family recorded, in the voice pack in use, speaks in place of the built one.
    std::string own = voices::recordedLine(file);
    if (!own.empty()) return own;
    engine::Engine* e = engine::Engine::instance();
    return e ? e->getFileUtils().fullPathForFilename(file) : std::string();
  };
  // Only a page opened with ?record keeps the record of every sound call (for jt_sounds): in
  // play it would only grow.
  std::unique_ptr<engine::AudioEngine> audio =
      engine::SdlAudioEngine::create(resolver, engine::kDefaultAudioLoading, decodeHere ? nullptr : &p.soundDecoder);
  if (pageWantsRecord()) {
    auto recorder = std::make_unique<engine::RecordingAudioEngine>(std::move(audio), resolver);
    p.recorder = recorder.get();
    audio = std::move(recorder);
  }
  p.audio = std::move(audio);

  p.engine = std::make_unique<engine::Engine>(p.device.get(), p.audio.get(), p.store.get());
  p.input = std::make_unique<PageInput>(*p.engine, *p.device);
  p.host.onClickToCarry = [](bool on) { program->input->setClickToCarry(on); };
  p.engine->getFileUtils().setDefaultRoot("/");  // the packs hold /<asset folder>/...
  // A listing of a helper's folder is the game saying it will need that helper next (the
  // rotation's next game: a new listing replaces the one before).
  p.engine->getFileUtils().setListingHandler([](const std::string& folder) {
    for (const char* top : {"images/", "sfx/"}) {
      const std::string prefix = top;
      if (folder.rfind(prefix, 0) != 0) continue;
      const std::string rest = folder.substr(prefix.size());
      const std::string helper = rest.substr(0, rest.find('/'));
      if (helper.empty()) continue;
      pageWantNext(helper.c_str());
      if (prefix == "images/") {
        program->introAhead = "sfx/" + helper + "/game_intro.mp3";
        decodeIntroAhead();
      }
    }
  });
  engine::Host::setInstance(&p.host);
  pageReady();
  return 0;
}
