#include "engine/sdl/sdl_input.h"

#include <SDL.h>

#include <iterator>

#include "engine/sdl/sdl_window.h"

namespace engine::sdl {
namespace {

using Type = PlatformEvent::Type;
using Out = std::vector<PlatformEvent>;

// What a poll knows while it translates: the window's size in its own units and in pixels.
struct Context {
  SdlInput& input;
  Size pixels;
  float unitsW, unitsH;
  // Mouse coordinates come in window units; the renderer may have more pixels (high DPI).
  Vec2 scaled(int x, int y) const {
    return {static_cast<float>(x) * pixels.width / unitsW, static_cast<float>(y) * pixels.height / unitsH};
  }
};

void emit(Out& out, Type type, int touchId = 0, Vec2 pixel = {}) {
  PlatformEvent pe;
  pe.type = type;
  pe.touchId = touchId;
  pe.pixel = pixel;
  out.push_back(pe);
}

// The left mouse button is finger 0; a mouse event made up from a touch is ignored (the touch
// itself comes as a finger).
void mouseButton(const SDL_Event& e, Context& c, Out& out) {
  if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
  emit(out, e.type == SDL_MOUSEBUTTONDOWN ? Type::TouchBegan : Type::TouchEnded, 0, c.scaled(e.button.x, e.button.y));
  out.back().mouse = true;
}

// With the button held the mouse moves finger 0; without, it only hovers (a host may carry).
void mouseMotion(const SDL_Event& e, Context& c, Out& out) {
  if (e.motion.which == SDL_TOUCH_MOUSEID) return;
  emit(out, (e.motion.state & SDL_BUTTON_LMASK) ? Type::TouchMoved : Type::Hover, 0, c.scaled(e.motion.x, e.motion.y));
  out.back().mouse = true;
}

void finger(const SDL_Event& e, Context& c, Out& out) {
  const Type type = e.type == SDL_FINGERDOWN ? Type::TouchBegan
                    : e.type == SDL_FINGERUP ? Type::TouchEnded
                                             : Type::TouchMoved;
  const int id = c.input.fingerId(e.tfinger.fingerId, e.type == SDL_FINGERUP);
  emit(out, type, id, {e.tfinger.x * c.pixels.width, e.tfinger.y * c.pixels.height});
}

// The keys the game hears: the back key (Escape, Backspace, a tablet's back) and F11.
struct KeyRule {
  SDL_Keycode key;
  Type down;
  bool hasUp;  // whether letting go is heard too
  Type up;
};
constexpr KeyRule kKeys[] = {
    {SDLK_ESCAPE, Type::BackPressed, true, Type::BackReleased},
    {SDLK_BACKSPACE, Type::BackPressed, true, Type::BackReleased},
    {SDLK_AC_BACK, Type::BackPressed, true, Type::BackReleased},
    {SDLK_F11, Type::ToggleFullscreen, false, {}},
};

// The adult chord that quits: Ctrl+Alt+Q, heard while held (its repeats too) and when any of
// its keys is let go.
bool quitChord(const SDL_Event& e, Out& out) {
  const SDL_Keycode k = e.key.keysym.sym;
  if (e.type == SDL_KEYDOWN && k == SDLK_q && (e.key.keysym.mod & KMOD_CTRL) && (e.key.keysym.mod & KMOD_ALT)) {
    emit(out, Type::QuitChordPressed);
    return true;
  }
  if (e.type == SDL_KEYUP && (k == SDLK_q || k == SDLK_LCTRL || k == SDLK_RCTRL || k == SDLK_LALT || k == SDLK_RALT)) {
    emit(out, Type::QuitChordReleased);
    return true;
  }
  return false;
}

void key(const SDL_Event& e, Context&, Out& out) {
  if (quitChord(e, out)) return;
  for (const KeyRule& k : kKeys) {
    if (k.key != e.key.keysym.sym) continue;
    // A held key repeats its press; the game hears one.
    if (e.type == SDL_KEYDOWN && e.key.repeat) return;
    if (e.type == SDL_KEYDOWN)
      emit(out, k.down);
    else if (k.hasUp)
      emit(out, k.up);
    else
      return;
    out.back().escape = k.key == SDLK_ESCAPE;
    return;
  }
}

// The window's changes the game hears.
struct WindowRule {
  Uint8 event;
  Type type;
};
constexpr WindowRule kWindowEvents[] = {
    {SDL_WINDOWEVENT_MINIMIZED, Type::Background},
    {SDL_WINDOWEVENT_FOCUS_LOST, Type::Background},
    {SDL_WINDOWEVENT_RESTORED, Type::Foreground},
    {SDL_WINDOWEVENT_FOCUS_GAINED, Type::Foreground},
    {SDL_WINDOWEVENT_SIZE_CHANGED, Type::Resized},
    {SDL_WINDOWEVENT_CLOSE, Type::CloseRequested},
    // Shown again after being covered: the screen is drawn whole (as after a resize).
    {SDL_WINDOWEVENT_EXPOSED, Type::Resized},
};

void window(const SDL_Event& e, Context& c, Out& out) {
  for (const WindowRule& w : kWindowEvents) {
    if (w.event != e.window.event) continue;
    emit(out, w.type);
    if (w.type == Type::Resized) out.back().size = c.pixels;
    return;
  }
}

void quit(const SDL_Event&, Context&, Out& out) { emit(out, Type::Quit); }
void background(const SDL_Event&, Context&, Out& out) { emit(out, Type::Background); }
void foreground(const SDL_Event&, Context&, Out& out) { emit(out, Type::Foreground); }

// One row per SDL event type the game hears; every other event is dropped.
struct EventRule {
  Uint32 type;
  void (*translate)(const SDL_Event&, Context&, Out&);
};
constexpr EventRule kEvents[] = {
    {SDL_QUIT, quit},
    {SDL_MOUSEBUTTONDOWN, mouseButton},
    {SDL_MOUSEBUTTONUP, mouseButton},
    {SDL_MOUSEMOTION, mouseMotion},
    {SDL_FINGERDOWN, finger},
    {SDL_FINGERMOTION, finger},
    {SDL_FINGERUP, finger},
    {SDL_KEYDOWN, key},
    {SDL_KEYUP, key},
    {SDL_WINDOWEVENT, window},
    {SDL_APP_WILLENTERBACKGROUND, background},
    {SDL_APP_DIDENTERFOREGROUND, foreground},
};

}  // namespace

int SdlInput::fingerId(int64_t sdlFinger, bool lifted) {
  int id;
  if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) {
    id = it->second;
  } else {
    id = nextFinger_++;
    fingers_[sdlFinger] = id;
  }
  if (lifted) fingers_.erase(sdlFinger);
  return id;
}

std::vector<PlatformEvent> SdlInput::poll() {
  Out out;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_.window(), &ww, &wh);
  Context c{*this, window_.outputPixels(), static_cast<float>(ww), static_cast<float>(wh)};
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    for (const EventRule& rule : kEvents) {
      if (rule.type == e.type) {
        rule.translate(e, c, out);
        break;
      }
    }
  }
  return out;
}

}  // namespace engine::sdl
