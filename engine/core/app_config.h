#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace engine {

// What an application tells the engine and the platform about itself before anything starts, so
// that the engine names no game: the window's title, the view's design size, and where the
// user's data and the assets live.
struct AppConfig {
  std::string title;
  // Design resolution in points; also the window's size when the user names none.
  Size designSize;
  // The user's data folder is the platform's data place / organisation / name.
  std::string organisation;
  std::string name;
  // The folder of the application's pictures, sounds and fonts, beside the program (a search
  // path; a platform may point it elsewhere).
  std::string assetFolder;
};

}  // namespace engine
