// The games that exist join the play-order rotation here.
#include "app/mini_games.h"
#include "minigames/baker/baker_mini_game.h"
#include "minigames/grocer/grocer_mini_game.h"

void registerBuiltGames() {
  MiniGames::registerGame("baker", [] { return BakerMiniGame::createScene(); });
  MiniGames::registerGame("grocer", [] { return GrocerMiniGame::createScene(); });
}
