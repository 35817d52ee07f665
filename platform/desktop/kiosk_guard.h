#pragma once

namespace desktop {

// What the desktop program lets quit or leave full screen. In kiosk mode the window stays in
// full screen, its close button does nothing and neither Escape nor F11 leave full screen; the
// one way out is the adult chord, Ctrl+Alt+Q held for a second (it works outside kiosk mode
// too). Outside kiosk mode Escape first leaves full screen, and is the back key when windowed.
class KioskGuard {
 public:
  static constexpr double kChordSeconds = 1.0;

  void setKiosk(bool on) { kiosk_ = on; }
  bool kiosk() const { return kiosk_; }

  bool closeQuits() const { return !kiosk_; }
  bool fullscreenKeyWorks() const { return !kiosk_; }
  // True when Escape should leave full screen rather than be the back key.
  bool escapeLeavesFullscreen(bool fullscreen) const { return fullscreen && !kiosk_; }

  // Times in seconds from any one clock.
  void chordDown(double now);
  void chordUp() { chordSince_ = -1; }
  // True once the chord has been held long enough.
  bool chordQuits(double now) const { return chordSince_ >= 0 && now - chordSince_ >= kChordSeconds; }

 private:
  bool kiosk_ = false;
  double chordSince_ = -1;
};

}  // namespace desktop
