#pragma once

#include <string>

namespace engine {

// What the game asks of the program that hosts it. What the host does with it is its own
// business; a host that cannot do it does nothing.
class Host {
 public:
  virtual ~Host() = default;
  // Opens an address (mailto:, https:) with the handler the host has for it. An empty address
  // does nothing. False if it could not be opened.
  virtual bool openAddress(const std::string& address) = 0;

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
  // Addresses the user's configuration gives for the game's contact entry and More games
  // button, in place of the ones the game was built with; "" keeps the game's.
  virtual std::string contactAddress() const { return ""; }
  virtual std::string moreGamesAddress() const { return ""; }

  // The host of this process (a do-nothing host until the platform sets one).
  static Host& instance();
  static void setInstance(Host* host);
};

// Opens a URL (mailto:, https:) with the desktop's handler, without a shell. False if it could not.
bool openUrl(const std::string& url);

}  // namespace engine
