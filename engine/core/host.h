#pragma once

#include <string>

namespace engine {

// The two calls the game makes into the program that hosts it. What the host does with them is
// its own business; a host that cannot do one does nothing.
class Host {
 public:
  virtual ~Host() = default;
  virtual void sendEmail() = 0;
  virtual void showMoreGames() = 0;

  // Settings for families and classrooms that the game keeps and the host carries out. Kiosk:
  // full screen, and neither the back key on the first screen nor the window's close button
  // quits (the host's adult chord does). Click-to-carry: a click picks up, the pointer carries,
  // the next click drops. A host that cannot do one ignores it.
  virtual void setKiosk(bool /*on*/) {}
  virtual void setClickToCarry(bool /*on*/) {}
  // True when the host's command line or configuration switched the mode on for this run,
  // whatever the game has stored.
  virtual bool kioskForced() const { return false; }
  virtual bool clickToCarryForced() const { return false; }

  // The host of this process (a do-nothing host until the platform sets one).
  static Host& instance();
  static void setInstance(Host* host);
};

// Opens a URL (mailto:, https:) with the desktop's handler, without a shell. False if it could not.
bool openUrl(const std::string& url);

}  // namespace engine
