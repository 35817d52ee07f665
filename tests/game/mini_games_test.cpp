#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/jt_home_screen.h"
#include "app/mini_games.h"
#include "engine/core/store.h"
#include "engine/core/transition.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture_cache.h"
#include "game_harness.h"
#include "headless.h"
#include "helper_list.h"

void registerBuiltGames();

namespace {

const std::vector<std::string>& kTableOrder = testing_support::helperList();

// The list with the name at `from` moved to `to`.
std::vector<std::string> moved(std::size_t from, std::size_t to) {
  std::vector<std::string> out = kTableOrder;
  const std::string name = out[from];
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(from));
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(to), name);
  return out;
}

// The one rotation, on a registry of the test's own and a random source the test drives; the
// real registrations and the C generator are put back afterwards.
class MiniGamesTest : public ::testing::Test {
 protected:
  MiniGamesTest() : saved_(MiniGames::swapRegistryForTests({})) {}
  ~MiniGamesTest() override {
    MiniGames::swapRegistryForTests(saved_);
    games()->setRandomSource(nullptr);
    games()->reset();
  }

  static MiniGames* games() { return MiniGames::getInstance(); }

  // Registers games whose scenes remember their name, for telling them apart.
  void registerGames(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      MiniGames::registerGame(name, [this, name] {
        engine::Ref<engine::Scene> s = engine::Scene::create();
        s->setName(name);
        built_.push_back(name);
        return s;
      });
    }
  }
  // Shuffles with `draw(i)` as the value of rand() at step i.
  void resetWith(const std::function<int(int)>& draw) {
    int step = 0;
    games()->setRandomSource([&step, draw] { return draw(++step); });
    games()->reset();
    games()->setRandomSource(nullptr);
  }
  std::string next() {
    engine::Ref<engine::Scene> s = games()->getNextGame();
    return s ? s->getName() : std::string("<none>");
  }

  testing_support::Headless h_;
  std::map<std::string, MiniGames::SceneFactory> saved_;
  std::vector<std::string> built_;
};

TEST_F(MiniGamesTest, ShuffleIsTheForwardFisherYatesWalkOnRand) {
  struct Case {
    const char* what;
    std::function<int(int)> draw;
    std::vector<std::string> expected;
  };
  const std::size_t last = kTableOrder.size() - 1;
  ASSERT_GE(kTableOrder.size(), 3u);
  // Swapping each next name with the front walks the front name to the back's place in turn,
  // so the last name ends at the front and the rest keep their order.
  const std::vector<Case> cases = {
      {"rand() always 0: each step swaps with the front", [](int) { return 0; }, moved(last, 0)},
      {"rand() = i at step i: no swap", [](int i) { return i; }, kTableOrder},
      {"rand() = i + 1 at step i: (i + 1) mod (i + 1) is 0 again", [](int i) { return i + 1; }, moved(last, 0)},
      {"rand() = 1 at every step: swaps with position 1 but for step 1", [](int) { return 1; }, moved(last, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetWith(c.draw);
    EXPECT_EQ(games()->names(), c.expected);
  }
  EXPECT_EQ(MiniGames::helperNames(), kTableOrder);
}

TEST_F(MiniGamesTest, EveryGameOnceThenTheSameCycleAgain) {
  registerGames(kTableOrder);
  games()->reset();  // the C generator, as at launch
  std::vector<std::string> order = games()->names();
  std::vector<std::string> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> expectedSorted = kTableOrder;
  std::sort(expectedSorted.begin(), expectedSorted.end());
  ASSERT_EQ(sorted, expectedSorted);

  std::vector<std::string> handedOut;
  for (std::size_t i = 0; i < kTableOrder.size(); ++i) handedOut.push_back(next());
  EXPECT_EQ(handedOut, order);
  EXPECT_EQ(games()->names(), order);  // every name went to the back once
  EXPECT_EQ(next(), order[0]);
  EXPECT_EQ(next(), order[1]);
  EXPECT_EQ(built_.size(), kTableOrder.size() + 2);
}

TEST_F(MiniGamesTest, HandingOutAGameSwitchesPlayModeOnInTheStoredFile) {
  registerGames({"baker"});
  h_.store->setBool(MiniGames::kPlayModeKey, false);
  h_.store->flush();
  ASSERT_TRUE(games()->getNextGame());
  EXPECT_TRUE(h_.store->getBool("ShouldContinueToNextGame", false));
  // Flushed at once: a fresh read of the file sees it before the scene is ever shown.
  engine::Store reread(h_.storePath.string());
  EXPECT_TRUE(reread.getBool("ShouldContinueToNextGame", false));
}

TEST_F(MiniGamesTest, GamesNotBuiltYetArePassedOverInTheCycle) {
  registerGames({"baker", "doctor"});
  resetWith([](int i) { return i; });  // table order
  EXPECT_EQ(next(), "doctor");
  // Everything up to and including the doctor went to the back, in order.
  std::vector<std::string> expected(kTableOrder.begin() + 3, kTableOrder.end());
  expected.insert(expected.end(), kTableOrder.begin(), kTableOrder.begin() + 3);
  EXPECT_EQ(games()->names(), expected);
  EXPECT_EQ(next(), "baker");
  EXPECT_EQ(next(), "doctor");
  EXPECT_EQ(next(), "baker");
  EXPECT_EQ(built_, (std::vector<std::string>{"doctor", "baker", "doctor", "baker"}));
}

TEST_F(MiniGamesTest, WithNoGameBuiltNothingChanges) {
  resetWith([](int i) { return i; });
  h_.store->setBool(MiniGames::kPlayModeKey, false);
  EXPECT_FALSE(games()->getNextGame());
  EXPECT_EQ(games()->names(), kTableOrder);
  EXPECT_FALSE(h_.store->getBool(MiniGames::kPlayModeKey, true));

  // An empty factory takes a game away again.
  registerGames({"farmer"});
  EXPECT_TRUE(MiniGames::isRegistered("farmer"));
  MiniGames::registerGame("farmer", nullptr);
  EXPECT_FALSE(MiniGames::isRegistered("farmer"));
  EXPECT_FALSE(games()->getNextGame());
}

TEST_F(MiniGamesTest, CreateSceneBuildsOneGameOutsideTheRotation) {
  registerGames({"teacher"});
  resetWith([](int i) { return i; });
  h_.store->setBool(MiniGames::kPlayModeKey, false);
  engine::Ref<engine::Scene> s = MiniGames::createScene("teacher");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->getName(), "teacher");
  EXPECT_FALSE(MiniGames::createScene("grocer"));
  EXPECT_EQ(games()->names(), kTableOrder);
  EXPECT_FALSE(h_.store->getBool(MiniGames::kPlayModeKey, true));
}

// The real games in play mode, game after game through the change the end of a game makes.
struct RealRotation {
  explicit RealRotation(bool homeScreen = false) {
    g.addAssets();
    registerBuiltGames();
    games->reset();
    g.h.run(homeScreen ? JTHomeScreen::createScene() : engine::Scene::create());
    g.h.advance(3);  // the home screen: the first game's pictures load meanwhile
    g.h.eng->pushScene(games->getNextGame());
    g.h.advance(2);
  }
  const engine::TextureCache& cache() { return g.h.eng->getTextureCache(); }
  // The game folders of which the cache holds a picture now.
  std::vector<std::string> gamesHeld() {
    std::vector<std::string> held;
    for (const auto& [file, times] : cache().decodes()) {
      const std::string folder = file.substr(0, file.rfind('/'));
      const bool game = std::any_of(kTableOrder.begin(), kTableOrder.end(),
                                    [&](const std::string& name) { return folder == "images/" + name; });
      if (!game || !cache().holds(file)) continue;
      if (std::find(held.begin(), held.end(), folder) == held.end()) held.push_back(folder);
    }
    return held;
  }
  int decodesSoFar() {
    int n = 0;
    for (const auto& entry : cache().decodes()) n += entry.second;
    return n;
  }
  testing_support::GameHarness g;
  MiniGames* games = MiniGames::getInstance();
};

// From one game to the next, frame by frame: the cache never holds two games' pictures at once
// (the peak of the process is one game's), the next game's pictures are loaded a few a frame
// before its scene is built (no frame decodes a whole game), and no picture is decoded twice;
// the info pages' pictures, in the same folders, are left alone.
TEST(RotationPreload, TwoGamesPicturesAreNeverHeldAtOnceAndEachLoadsOnce) {
  RealRotation r;
  for (int game = 0; game < 4; ++game) {
    ASSERT_EQ(r.gamesHeld().size(), 1u);
    r.g.h.eng->replaceScene(r.games->fadeToNextGame());
    int most = 0;
    for (int frame = 0; frame < 70; ++frame) {
      const int before = r.decodesSoFar();
      r.g.h.frames(1);
      most = std::max(most, r.decodesSoFar() - before);
      ASSERT_LE(r.gamesHeld().size(), 1u) << "game " << game << ", frame " << frame;
    }
    EXPECT_LE(most, 3) << "pictures decoded in one frame, game " << game;
    EXPECT_FALSE(r.g.h.eng->isInTransition());
    r.g.h.advance(2);
  }
  for (const auto& [file, times] : r.cache().decodes()) {
    EXPECT_EQ(times, 1) << file;
    EXPECT_EQ(file.find("info_"), std::string::npos) << "an info page's picture, loaded for a game: " << file;
  }
}

// Left by its back button, a game lets the home screen load the game Play opens next, once the
// one left is gone; the back key during the fade goes home before the next game is built, and
// the game after it is the one loaded.
TEST(RotationPreload, HomeLoadsTheGamePlayOpensNext) {
  RealRotation r(true);
  r.g.h.eng->popScene();
  r.g.h.advance(3);
  const std::string next = r.games->names().front();
  EXPECT_EQ(r.gamesHeld(), std::vector<std::string>{"images/" + next});

  r.g.h.eng->pushScene(r.games->getNextGame());
  r.g.h.advance(2);
  r.g.h.eng->replaceScene(r.games->fadeToNextGame());
  r.g.h.advance(0.2);
  r.g.h.eng->keyReleased(engine::KeyCode::Back);
  r.g.h.advance(3);
  EXPECT_EQ(r.g.h.eng->sceneStackDepth(), 1);
  EXPECT_EQ(r.gamesHeld(), std::vector<std::string>{"images/" + r.games->names().front()});
}

}  // namespace
