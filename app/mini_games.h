#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/scene.h"
#include "framework/play_mode.h"

// The play-order rotation: the helper names of minigames/helpers.txt in a shuffled order, handed out one by one,
// each moved to the back once handed out, so the games follow a fixed cycle until reset()
// shuffles again. Handing a game out builds its scene and switches play mode on.
//
// The scenes come from factories registered by name: registerBuiltGames() (made by the build
// from the helper list) registers every game's own game_scenes::<key>() at launch, so the app
// includes no game's header. A name with no factory is passed over in the cycle.
// Main thread only.
class MiniGames {
 public:
  using SceneFactory = std::function<engine::Ref<engine::Scene>()>;
  using RandomSource = std::function<int()>;

  // The persistent flag that means "a finished game goes on to the next one".
  static constexpr const char* kPlayModeKey = ::kPlayModeKey;

  // Created on first use, filled and shuffled, and never destroyed.
  static MiniGames* getInstance();

  MiniGames(const MiniGames&) = delete;
  MiniGames& operator=(const MiniGames&) = delete;

  // The names of minigames/helpers.txt in their order, the picker's order too (defined in the
  // source the build makes from that list).
  static const std::vector<std::string>& helperNames();
  // The name of the helper a grown-up reads ("Police officer"), from the same list; the key
  // itself for a name not in it.
  static std::string helperTitle(const std::string& name);

  // Makes `name`'s scene available to the rotation; an empty factory takes it away again.
  static void registerGame(const std::string& name, SceneFactory factory);
  static bool isRegistered(const std::string& name);
  // The scene of one named game, outside the rotation (no list change, no store write); null
  // when no game of that name is registered or its creation failed.
  static engine::Ref<engine::Scene> createScene(const std::string& name);
  // Puts `games` in place of every registration and returns what was there, so a test can
  // work on a registry of its own and put the real one back.
  static std::map<std::string, SceneFactory> swapRegistryForTests(std::map<std::string, SceneFactory> games);

  // Refills the list in the starting order and shuffles it: for i = 1..n-1, j = rand() % (i+1),
  // swap positions i and j when they differ (forward Fisher-Yates on the C generator).
  void reset();
  // Moves the name at the front to the back and builds its scene; a name with no registered
  // game is moved back too and the next is tried. When a game was built, stores true under
  // kPlayModeKey and flushes the store before returning its scene. With no game registered at
  // all the list is left as it was and a null scene is returned.
  engine::Ref<engine::Scene> getNextGame();
  // The change from a finished game to the next in play mode: moves the list on and stores play
  // mode at once, as getNextGame does, but builds the game's scene only at the midpoint of a 1 s
  // fade through white (NextGameFade), once the finished game has let its pictures go. Null when
  // no game is registered.
  engine::Ref<engine::Scene> fadeToNextGame();
  // Asks for the pictures of the game that comes next, loaded ahead a few a frame; whatever was
  // loaded ahead for another screen and not asked for is dropped. The home screen asks when it
  // shows: a game is never on show while the next one's pictures load.
  void preloadNext() const;

  const std::vector<std::string>& names() const { return names_; }
  // The draw used by reset(); an empty function goes back to std::rand.
  void setRandomSource(RandomSource source);

 private:
  MiniGames();
  // Moves the first registered name to the back (passing over the others) and stores play mode;
  // empty when no game is registered.
  std::string takeNext();
  static void preloadGame(const std::string& name);

  std::vector<std::string> names_;
  RandomSource random_;
};
