#pragma once

#include <memory>
#include <string>

#include "engine/core/application.h"

namespace desktop {

// The game's application object. `startGame` is a helper key to open at once, or "".
std::unique_ptr<engine::Application> makeApplication(const std::string& startGame);

}  // namespace desktop
