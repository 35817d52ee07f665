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

  // The host of this process (a do-nothing host until the platform sets one).
  static Host& instance();
  static void setInstance(Host* host);
};

// Opens a URL (mailto:, https:) with the desktop's handler, without a shell. False if it could not.
bool openUrl(const std::string& url);

}  // namespace engine
