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

  // The host of this process (a do-nothing host until the platform sets one).
  static Host& instance();
  static void setInstance(Host* host);
};

// Opens a URL (mailto:, https:) with the desktop's handler, without a shell. False if it could not.
bool openUrl(const std::string& url);

}  // namespace engine
