// The games that exist join the play-order rotation here.
#include "app/mini_games.h"

void registerBuiltGames() {}
