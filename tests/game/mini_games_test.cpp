#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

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

// The real games in play mode: what was loaded ahead for a game is still there when its play
// field is built after its entry, and the next game's pictures come after that, so no picture
// of a game is decoded twice; the info pages' pictures, in the same folders, are left alone.
TEST(RotationPreload, EveryPictureOfAGameIsDecodedOnce) {
  testing_support::GameHarness g;
  g.addAssets();
  registerBuiltGames();
  MiniGames* games = MiniGames::getInstance();
  games->reset();
  g.h.run(engine::Scene::create());
  g.h.advance(3);  // the home screen: the first game's pictures load meanwhile
  const engine::TextureCache& cache = g.h.eng->getTextureCache();
  EXPECT_GT(cache.preloadedCount(), 0);
  g.h.eng->pushScene(games->getNextGame());
  for (int i = 0; i < 3; ++i) {
    g.h.advance(6);  // its entry, its set-up, then the next game's pictures
    g.h.eng->replaceScene(engine::TransitionFade::create(1.0f, games->getNextGame(), engine::Color3B::white()));
  }
  g.h.advance(3);
  for (const auto& [file, times] : cache.decodes()) {
    EXPECT_EQ(times, 1) << file;
    EXPECT_EQ(file.find("info_"), std::string::npos) << "an info page's picture, loaded for a game: " << file;
  }
}

// The next game's pictures wait until the scene left has let its own go (half a second after
// the change), so a game's pictures, the one before's and the next one's are never all held.
TEST(RotationPreload, TheNextGamesPicturesWaitForThePurgeOfTheSceneLeft) {
  testing_support::GameHarness g;
  g.addAssets();
  registerBuiltGames();
  MiniGames* games = MiniGames::getInstance();
  games->reset();
  g.h.run(engine::Scene::create());
  g.h.advance(3);
  const engine::TextureCache& cache = g.h.eng->getTextureCache();
  g.h.eng->replaceScene(engine::TransitionFade::create(1.0f, games->getNextGame(), engine::Color3B::white()));
  g.h.advance(1.1);  // the fade, the game's set-up, and the next game's batch asked for
  ASSERT_TRUE(cache.isPreloading());
  const int loaded = cache.preloadedCount();
  g.h.advance(0.3);
  EXPECT_EQ(cache.preloadedCount(), loaded) << "loaded ahead while the scene left still held its pictures";
  g.h.advance(0.5);
  EXPECT_GT(cache.preloadedCount(), loaded);
}

}  // namespace
