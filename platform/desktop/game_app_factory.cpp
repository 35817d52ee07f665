/*
 * Supplies the game's own application to the desktop program, handing on the start key.
 */
#include "app/game_application.h"
#include "platform/desktop/app_factory.h"

namespace desktop {
std::unique_ptr<engine::Application> makeApplication(const std::string& startGame) {
  return std::make_unique<GameApplication>(startGame);
}
}  // namespace desktop
