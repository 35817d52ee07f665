// The games that exist join the play-order rotation here.
#include "app/mini_games.h"
#include "minigames/baker/baker_mini_game.h"
#include "minigames/doctor/doctor_mini_game.h"
#include "minigames/farmer/farmer_mini_game.h"
#include "minigames/fireman/fireman_mini_game.h"
#include "minigames/garbagecollector/garbage_collector_mini_game.h"
#include "minigames/gardner/gardner_mini_game.h"
#include "minigames/grocer/grocer_mini_game.h"
#include "minigames/mechanic/mechanic_mini_game.h"
#include "minigames/plumber/plumber_mini_game.h"
#include "minigames/policeofficer/police_officer_mini_game.h"
#include "minigames/postman/postman_mini_game.h"
#include "minigames/teacher/teacher_mini_game.h"

// Pairs a text key with a small factory function for twelve games, so a scene is built when its
// factory runs and not at registration. GameApplication calls this at launch, before it looks up a
// start game by key, because that lookup depends on the entries made here. The home screen and the
// info page later reach the games through MiniGames.
void registerBuiltGames() {
  MiniGames::registerGame("mechanic", [] { return MechanicMiniGame::createScene(); });
  MiniGames::registerGame("farmer", [] { return FarmerMiniGame::createScene(); });
  MiniGames::registerGame("fireman", [] { return FiremanMiniGame::createScene(); });
  // The key is compared as text, so it must match what callers pass to MiniGames::createScene,
  // such as a start game or helper name: "garbage_collector" would be a different key.
  MiniGames::registerGame("garbagecollector", [] { return GarbageCollectorMiniGame::createScene(); });
  MiniGames::registerGame("gardner", [] { return GardnerMiniGame::createScene(); });
  MiniGames::registerGame("baker", [] { return BakerMiniGame::createScene(); });
  MiniGames::registerGame("doctor", [] { return DoctorMiniGame::createScene(); });
  MiniGames::registerGame("grocer", [] { return GrocerMiniGame::createScene(); });
  MiniGames::registerGame("policeofficer", [] { return PoliceOfficerMiniGame::createScene(); });
  MiniGames::registerGame("plumber", [] { return PlumberMiniGame::createScene(); });
  MiniGames::registerGame("postman", [] { return PostmanMiniGame::createScene(); });
  MiniGames::registerGame("teacher", [] { return TeacherMiniGame::createScene(); });
}
