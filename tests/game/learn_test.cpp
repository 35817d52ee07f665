// Learn mode on the real engine: the helper picker and the info page, with the built helper
// pictures, a recording audio engine, and an item list of the test's own (written to a folder
// that is searched before the asset folder, so the game's real list never decides a result).
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/helper_selection_screen.h"
#include "app/info_screen.h"
#include "app/jt_home_screen.h"
#include "app/mini_games.h"
#include "engine/base/log.h"
#include "engine/core/store.h"
#include "engine/core/transition.h"
#include "engine/scene/scene.h"
#include "game_harness.h"

using namespace engine;
using testing_support::centre;
using testing_support::GameHarness;
using testing_support::layerOf;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSelect = "sfx/common/helper_select.mp3";
constexpr const char* kClick = "sfx/common/button_click.mp3";
constexpr const char* kIntro = "sfx/baker/intro_with_hint.mp3";
constexpr const char* kOven = "sfx/baker/oven.mp3";
constexpr const char* kWhisk = "sfx/baker/whisk.mp3";

// The baker's page has two overlapping items and one with a broken position; the farmer's has
// none; every other helper has an empty page so that each can be opened.
std::string fixtureItemList() {
  std::string json = "{\n";
  json += R"("baker": {"Items": [{"name": "oven", "pos": "{0.3,0.5}"},)"
          R"( {"name": "whisk", "pos": "{0.33,0.5}"}, {"name": "odd", "pos": "0.7,0.7"}],)"
          R"( "HelpPos": "{0.5,0.6}", "Other": 1})";
  for (const std::string& name : MiniGames::helperNames())
    if (name != "baker") json += ",\n\"" + name + R"(": {"Items": [], "HelpPos": "{0.5,0.6}"})";
  return json + "\n}\n";
}

class LearnTest : public ::testing::Test {
 protected:
  LearnTest() : savedGames_(MiniGames::swapRegistryForTests({})) {
    static int counter = 0;
    dir_ = fs::temp_directory_path() / ("jt_learn_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    fs::create_directories(dir_ / "json");
    writeItemList(fixtureItemList());
    // Item pictures and sounds of the fixture, copied from built files so they have a size and
    // a length: the sounds last long enough to be cut.
    const fs::path assets(JT_RESOURCES_DIR);
    fs::create_directories(dir_ / "images/baker");
    fs::create_directories(dir_ / "sfx/baker");
    for (const std::string item : {"oven", "whisk", "odd"}) {
      fs::copy_file(assets / "images/common/help_default.png", dir_ / "images/baker" / (item + ".png"));
      fs::copy_file(assets / "sfx/common/bg_music.mp3", dir_ / "sfx/baker" / (item + ".mp3"));
    }
    fs::copy_file(assets / "sfx/common/bg_music.mp3", dir_ / kIntro);
    g.h.eng->getFileUtils().addSearchPath(dir_.string());
    g.addAssets();
    MiniGames::registerGame("baker", [] {
      Ref<Scene> s = Scene::create();
      s->setName("baker game");
      return s;
    });
  }
  ~LearnTest() override {
    MiniGames::swapRegistryForTests(savedGames_);
    g.h.eng->getEventDispatcher().setEnabled(true);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void writeItemList(const std::string& text) { std::ofstream(dir_ / "json/iteminfo.json") << text; }

  // A plain scene at the bottom, as the home screen would be, so pops have somewhere to go.
  void runBase() {
    base_ = Scene::create();
    g.h.run(base_);
  }
  HelperSelectionScreen* openPicker() {
    if (!base_) runBase();
    Ref<Scene> s = HelperSelectionScreen::createScene();
    g.h.eng->pushScene(s);
    g.h.frames(1);
    return layerOf<HelperSelectionScreen>(s.get());
  }
  InfoScreen* openPage(const std::string& helper) {
    if (!base_) runBase();
    Ref<Scene> s = InfoScreen::createSceneWithHelperName(helper);
    EXPECT_TRUE(s);
    if (!s) return nullptr;
    g.h.eng->pushScene(s);
    g.h.frames(1);
    return layerOf<InfoScreen>(s.get());
  }
  InfoScreen* runningPage() const { return layerOf<InfoScreen>(g.h.eng->getRunningScene()); }
  Button* helperButton(HelperSelectionScreen* picker, int i) const {
    return dynamic_cast<Button*>(picker->getScrollView()->getInnerContainer()->getChildByTag(i));
  }
  // Scrolls the strip at once so that helper i is in the middle of the screen.
  void bringIntoView(HelperSelectionScreen* picker, Button* b) {
    ScrollView* view = picker->getScrollView();
    float x = g.h.eng->getVisibleSize().width / 2 - b->getPositionX();
    x = std::clamp(x, view->minInnerPosition().x, view->maxInnerPosition().x);
    view->setInnerContainerPosition({x, 0});
  }
  Button* item(InfoScreen* page, const std::string& name) const {
    for (Button* b : page->getItemButtons())
      if (b->getName() == name) return b;
    return nullptr;
  }

  std::map<std::string, MiniGames::SceneFactory> savedGames_;
  GameHarness g;
  Ref<Scene> base_;
  fs::path dir_;
};

// --- the picker ----------------------------------------------------------------------------------

TEST_F(LearnTest, TheFirstPickerGlidesFromTheMiddleToTheLeftEndAndLaterOnesStartThere) {
  g.h.eng->getEventDispatcher().setEnabled(false);
  HelperSelectionScreen* picker = openPicker();
  ASSERT_NE(picker, nullptr);
  ScrollView* view = picker->getScrollView();
  const float total = view->getInnerContainerSize().width;
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -total * 0.5f);
  EXPECT_EQ(g.h.store->getInt("autoScroll", 0), 100);
  EXPECT_EQ(Store(g.h.storePath.string()).getInt("autoScroll", 0), 100) << "flushed at once";

  g.h.advance(0.45);
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -total * 0.5f) << "still before 0.5 s";
  g.h.advance(0.55);
  EXPECT_TRUE(g.h.eng->getEventDispatcher().isEnabled()) << "the glide lets taps through";
  const float midway = view->getInnerContainerPosition().x;
  EXPECT_GT(midway, -total * 0.5f);
  EXPECT_LT(midway, 0);
  EXPECT_NEAR(midway, -total * 0.25f, total * 0.05f) << "an even glide, no easing";
  g.h.advance(0.55);
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0) << "at the left end by 1.5 s";

  g.h.eng->popScene();
  g.h.frames(1);
  HelperSelectionScreen* second = openPicker();
  EXPECT_FLOAT_EQ(second->getScrollView()->getInnerContainerPosition().x, 0);
  g.h.advance(2);
  EXPECT_FLOAT_EQ(second->getScrollView()->getInnerContainerPosition().x, 0) << "no glide again";
}

TEST_F(LearnTest, TheStripHoldsEveryHelperLeftToRightInTheirOrder) {
  g.h.store->setInt("autoScroll", 100);
  HelperSelectionScreen* picker = openPicker();
  const std::vector<std::string>& names = MiniGames::helperNames();
  ASSERT_EQ(picker->getHelperNames(), names);
  float lastRight = 0;
  float total = 0;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    Button* b = helperButton(picker, i);
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->getName(), names[static_cast<size_t>(i)]);
    EXPECT_EQ(b->automationPicture(), "images/helpers/" + names[static_cast<size_t>(i)] + ".png");
    Rect box = b->getWorldBoundingBox();
    // 30 points each side: the first starts 30 in, each next one 60 after the one before.
    EXPECT_NEAR(box.minX() - lastRight, i == 0 ? 30 : 60, 0.5f) << names[static_cast<size_t>(i)];
    lastRight = box.maxX();
    total += box.size.width + 60;
  }
  EXPECT_FLOAT_EQ(picker->getScrollView()->getInnerContainerSize().width, total);
}

TEST_F(LearnTest, ButtonIOpensHelperI) {
  g.h.store->setInt("autoScroll", 100);
  HelperSelectionScreen* picker = openPicker();
  const int count = static_cast<int>(MiniGames::helperNames().size());
  for (int i = 0; i < count; ++i) {
    Button* b = helperButton(picker, i);
    bringIntoView(picker, b);
    g.h.tap(centre(b));
    g.h.frames(1);
    InfoScreen* page = runningPage();
    ASSERT_NE(page, nullptr) << "helper " << i;
    EXPECT_EQ(page->getHelperName(), MiniGames::helperNames()[static_cast<size_t>(i)]);
    g.h.eng->popScene();
    g.h.advance(Engine::kTapSettle);  // past the double-tap guard of the tap that opened it
  }
  EXPECT_EQ(g.playsOf(kSelect), count);
}

TEST_F(LearnTest, ASwipeThatStartsOnAHelperScrollsAndOpensNothing) {
  g.h.store->setInt("autoScroll", 100);
  HelperSelectionScreen* picker = openPicker();
  const int depth = g.h.eng->sceneStackDepth();
  Vec2 p = centre(helperButton(picker, 1));
  g.h.eng->touchBegan(0, p);
  for (int step = 0; step < 10; ++step) {
    p.x -= 30;
    g.h.eng->touchMoved(0, p);
    g.h.frames(1);
  }
  g.h.eng->touchEnded(0, p);
  g.h.advance(1);
  EXPECT_LT(picker->getScrollView()->getInnerContainerPosition().x, -200);
  EXPECT_EQ(g.playsOf(kSelect), 0);
  EXPECT_EQ(g.h.eng->sceneStackDepth(), depth);
}

TEST_F(LearnTest, FromTheTapUntilThePageHasEnteredNoTapIsHandled) {
  g.h.store->setInt("autoScroll", 100);
  HelperSelectionScreen* picker = openPicker();
  EventDispatcher& dispatch = g.h.eng->getEventDispatcher();
  g.h.tap(centre(helperButton(picker, 0)));
  EXPECT_FALSE(dispatch.isEnabled());
  g.h.tap(centre(helperButton(picker, 1)));
  g.h.eng->keyReleased(KeyCode::Back);
  g.h.frames(1);
  ASSERT_NE(runningPage(), nullptr);
  EXPECT_EQ(runningPage()->getHelperName(), "policeofficer");
  EXPECT_TRUE(dispatch.isEnabled()) << "the page switched it on when it had entered";
  EXPECT_EQ(g.playsOf(kSelect), 1) << "the second tap was not heard";
}

// Whatever is wrong with the item list, a tap on a helper opens its page with the helper and the
// play button (where every page has it), so its game can still be played, and one warning names
// the file; the page's items are what could be read.
TEST_F(LearnTest, AnUnusableItemListStillOpensThePageAndWarnsNamingTheFile) {
  g.h.store->setInt("autoScroll", 100);
  HelperSelectionScreen* picker = openPicker();
  const int depth = g.h.eng->sceneStackDepth();
  const struct {
    const char* what;
    std::string list;  // "-": no file at all
    std::vector<std::string> items;
    Vec2 play = {-0.06f, 0.42f};  // where every page of the game has it
  } cases[] = {
      {"no file", "-", {}},
      {"empty", "", {}},
      {"random bytes", std::string("\x89PNG\r\n\x1a\n\0\xff", 10), {}},
      {"truncated", R"({"policeofficer": {"Items": [)", {}},
      {"nested 100000 deep", std::string(100000, '['), {}},
      {"not an object", "[1, 2]", {}},
      {"no page for the helper", R"({"doctor": {"Items": [], "HelpPos": "{0,0}"}})", {}},
      {"page of the wrong type", R"({"policeofficer": [1]})", {}},
      {"Items not an array",
       R"({"policeofficer": {"Items": {"name": "cap"}, "HelpPos": "{0.5,0.6}"}})",
       {},
       {0.5f, 0.6f}},
      {"no HelpPos, an item without name",
       R"({"policeofficer": {"Items": [{"pos": "{0.1,0.1}"}, {"name": "cap", "pos": "{0.2,0.2}"}]}})",
       {"cap"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.list == "-")
      fs::remove(dir_ / "json/iteminfo.json");
    else
      writeItemList(c.list);
    // The game's own list, searched after the fixture folder, must not stand in for it.
    g.h.eng->getFileUtils().setDefaultRoot(dir_.string());
    g.h.eng->getFileUtils().addSearchPath(dir_.string());
    const int warnings = engine::warningCount();
    g.h.tap(centre(helperButton(picker, 0)));
    g.h.frames(1);
    InfoScreen* page = runningPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(g.h.eng->sceneStackDepth(), depth + 1);
    EXPECT_EQ(page->getItemNames(), c.items);
    ASSERT_NE(page->getPlayButton(), nullptr);
    EXPECT_EQ(page->getPlayButton()->getNormalizedPosition(), c.play);
    EXPECT_GE(engine::warningCount(), warnings + 1);
    EXPECT_TRUE(g.h.eng->getEventDispatcher().isEnabled());
    g.h.eng->popScene();
    g.h.advance(Engine::kTapSettle);
    // Once per problem, not on every tap.
    const int after = engine::warningCount();
    Ref<Scene> again = InfoScreen::createSceneWithHelperName("policeofficer");
    EXPECT_TRUE(again);
    EXPECT_EQ(engine::warningCount(), after);
  }
}

TEST_F(LearnTest, LearnOnTheHomeScreenPushesThePickerAndTheBackKeyComesHome) {
  g.h.store->setInt("autoScroll", 100);
  g.h.store->setBool("ShouldContinueToNextGame", true);
  Ref<Scene> home = JTHomeScreen::createScene();
  g.h.run(home);
  const Size v = g.h.eng->getVisibleSize();
  g.h.tap({0.35f * v.width, 0.12f * v.height});
  EXPECT_FALSE(g.h.store->getBool("ShouldContinueToNextGame", true));
  g.h.advance(0.05);
  EXPECT_EQ(g.h.eng->sceneStackDepth(), 1) << "not before 0.1 s";
  g.h.advance(0.1);
  ASSERT_EQ(g.h.eng->sceneStackDepth(), 2);
  HelperSelectionScreen* picker = layerOf<HelperSelectionScreen>(g.h.eng->getRunningScene());
  ASSERT_NE(picker, nullptr);

  const int clicks = g.playsOf(kClick);
  g.h.tap(centre(picker->getBackButton()));
  g.h.frames(1);
  EXPECT_EQ(g.h.eng->getRunningScene(), home.get());
  EXPECT_EQ(g.playsOf(kClick), clicks + 1);

  g.h.advance(Engine::kTapSettle);  // a second Learn, once the back tap has settled
  g.h.tap({0.35f * v.width, 0.12f * v.height});
  g.h.advance(0.2);
  ASSERT_EQ(g.h.eng->sceneStackDepth(), 2);
  g.h.eng->keyReleased(KeyCode::Back);
  g.h.frames(1);
  EXPECT_EQ(g.h.eng->getRunningScene(), home.get());
}

// --- the info page ---------------------------------------------------------------------------------

TEST_F(LearnTest, ThePageIsBuiltFromTheItemListInFileOrder) {
  InfoScreen* page = openPage("baker");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getItemNames(), (std::vector<std::string>{"oven", "whisk", "odd"}));
  ASSERT_EQ(page->getItemButtons().size(), 3u);
  const Size v = g.h.eng->getVisibleSize();
  EXPECT_NEAR(page->getItemButtons()[0]->getPositionX(), 0.3f * v.width, 0.01f);
  EXPECT_NEAR(page->getItemButtons()[0]->getPositionY(), 0.5f * v.height, 0.01f);
  EXPECT_EQ(page->getItemButtons()[2]->getPosition(), Vec2(0, 0)) << "a broken position reads as (0, 0)";

  // Where the oven and the whisk overlap, the later one is on top and takes the tap.
  Rect oven = item(page, "oven")->getWorldBoundingBox();
  Rect whisk = item(page, "whisk")->getWorldBoundingBox();
  ASSERT_LT(whisk.minX(), oven.maxX());
  g.h.tap({(whisk.minX() + oven.maxX()) / 2, oven.midY()});
  EXPECT_EQ(g.playsOf(kWhisk), 1);
  EXPECT_EQ(g.playsOf(kOven), 0);

  // The helper stands in the bottom-right corner above the items, with the play button on it.
  Node* figure = page->getHelperFigure();
  EXPECT_EQ(figure->getLocalZOrder(), 100);
  EXPECT_EQ(page->getPlayButton()->getParent(), figure);
  Rect fig = figure->getWorldBoundingBox();
  EXPECT_NEAR(fig.maxX(), 0.95f * v.width, 0.5f);
  EXPECT_NEAR(fig.minY(), 0.03f * v.height, 0.5f);
}

TEST_F(LearnTest, AnEmptyPageShowsOnlyItsBackgroundTheHelperAndThePlayButton) {
  InfoScreen* page = openPage("farmer");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->getItemButtons().empty());
  std::vector<Node*> drawn;
  for (auto& c : page->getChildren()) drawn.push_back(c.get());
  // The base's UI node (back button), the helper figure and the background.
  EXPECT_EQ(drawn.size(), 3u);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), page->getInfoBackground()), drawn.end());
  EXPECT_EQ(page->getHelperFigure()->getChildrenCount(), 2) << "the helper and the play button";
}

TEST_F(LearnTest, ItemTapsCutTheIntroductionAndEachOther) {
  const double start = g.h.eng->getTime();
  InfoScreen* page = openPage("baker");
  g.h.advance(0.5);
  EXPECT_NEAR(g.firstPlay(kIntro) - start, 0.2, 1.5 / 60) << "the introduction waits 0.2 s";
  ASSERT_TRUE(g.soundingNow(kIntro));

  Rect oven = item(page, "oven")->getWorldBoundingBox();
  g.h.tap({oven.minX() + 10, oven.midY()});  // clear of the whisk, which overlaps its right side
  g.h.frames(1);
  EXPECT_FALSE(g.soundingNow(kIntro));
  EXPECT_TRUE(g.soundingNow(kOven));

  g.h.tap(centre(item(page, "odd")));
  g.h.frames(1);
  EXPECT_FALSE(g.soundingNow(kOven));
  EXPECT_TRUE(g.soundingNow("sfx/baker/odd.mp3"));
}

TEST_F(LearnTest, ThePlayButtonPulsesFromTheFirstItemTapAndDoesNotRestart) {
  InfoScreen* page = openPage("baker");
  Button* play = page->getPlayButton();
  g.h.advance(3);
  EXPECT_FALSE(page->hasPulseStarted());
  EXPECT_EQ(play->getNumberOfRunningActions(), 0);
  EXPECT_FLOAT_EQ(play->getScale(), 1.0f);

  g.h.tap(centre(item(page, "whisk")));
  EXPECT_TRUE(page->hasPulseStarted());
  g.h.advance(0.1);
  EXPECT_NEAR(play->getScale(), 1.1f, 0.02f);
  // A second tap as the button shrinks again: a restarted pulse would hold it at 1.1.
  g.h.tap(centre(item(page, "odd")));
  g.h.advance(0.05);
  EXPECT_NEAR(play->getScale(), 1.05f, 0.02f);
  EXPECT_EQ(play->getNumberOfRunningActions(), 1);
  // Two beats, then still for two seconds, then again.
  g.h.advance(0.25);
  EXPECT_NEAR(play->getScale(), 1.0f, 0.02f);
  g.h.advance(1.5);
  EXPECT_FLOAT_EQ(play->getScale(), 1.0f);
  g.h.advance(2.4 - 1.9 + 0.1);
  EXPECT_NEAR(play->getScale(), 1.1f, 0.02f);
}

TEST_F(LearnTest, PlayCrossFadesToTheGameAndCancelsAWaitingIntroduction) {
  InfoScreen* page = openPage("baker");
  Scene* pageScene = g.h.eng->getRunningScene();
  g.h.advance(0.1);
  g.h.tap(centre(page->getPlayButton()));
  g.h.frames(1);
  auto* fade = dynamic_cast<TransitionCrossFade*>(g.h.eng->getRunningScene());
  ASSERT_NE(fade, nullptr) << "a cross-fade";
  EXPECT_FLOAT_EQ(fade->getDuration(), 0.25f);
  EXPECT_EQ(g.playsOf(kClick), 1);
  g.h.advance(0.5);
  EXPECT_EQ(g.h.eng->getRunningScene()->getName(), "baker game");
  EXPECT_EQ(g.playsOf(kIntro), 0) << "the introduction never started";

  // The game ends in learn mode: back on the page, which lets taps through again.
  g.h.eng->popScene();
  g.h.frames(1);
  EXPECT_EQ(g.h.eng->getRunningScene(), pageScene);
  EXPECT_TRUE(g.h.eng->getEventDispatcher().isEnabled());
}

TEST_F(LearnTest, PlayWithNoGameBuiltOnlyClicks) {
  InfoScreen* page = openPage("farmer");
  Scene* pageScene = g.h.eng->getRunningScene();
  g.h.advance(0.1);
  g.h.tap(centre(page->getPlayButton()));
  g.h.advance(0.5);
  EXPECT_EQ(g.h.eng->getRunningScene(), pageScene);
  EXPECT_EQ(g.playsOf(kClick), 1);
  EXPECT_EQ(g.playsOf("sfx/farmer/intro_with_hint.mp3"), 1) << "the page goes on";
}

TEST_F(LearnTest, ThePagePausesTheMusicAndLeavingItDropsItsSounds) {
  SoundManager::getInstance()->playBackgroundMusic("sfx/common/bg_music.mp3", true);
  HelperSelectionScreen* picker = nullptr;
  g.h.store->setInt("autoScroll", 100);
  picker = openPicker();
  g.h.tap(centre(helperButton(picker, 4)));  // the baker
  g.h.frames(1);
  ASSERT_NE(runningPage(), nullptr);
  EXPECT_FALSE(g.soundingNow("sfx/common/bg_music.mp3"));

  g.h.advance(Engine::kTapSettle);
  g.h.tap(centre(runningPage()->getBackButton()));
  g.h.frames(2);
  EXPECT_EQ(layerOf<HelperSelectionScreen>(g.h.eng->getRunningScene()), picker);
  EXPECT_TRUE(g.soundingNow("sfx/common/bg_music.mp3")) << "the picker resumed it";
  std::vector<std::string> dropped;
  for (auto& c : g.audio.calls())
    if (c.op == "uncache") dropped.push_back(c.file);
  for (const char* f : {kIntro, kOven, kWhisk, "sfx/baker/odd.mp3"})
    EXPECT_NE(std::find(dropped.begin(), dropped.end(), f), dropped.end()) << f;
}

TEST(PointStringTest, ReadsBracedPairsAndNothingElse) {
  const struct {
    const char* text;
    Vec2 point;
  } cases[] = {
      {"{0.5,0.25}", {0.5f, 0.25f}},
      {"{ 0.5 , 0.25 }", {0.5f, 0.25f}},
      {"{-1,2e-1}", {-1, 0.2f}},
      {"{1,2}", {1, 2}},
      {"0.5,0.25", {}},
      {"{0.5}", {}},
      {"{0.5,}", {}},
      {"{a,b}", {}},
      {"{0.5,0.25", {}},
      {"{0.5,0.25}x", {}},
      {"", {}},
      {"(0.5,0.25)", {}},
      {"{nan,inf}", {}},
      {"{0.5,-inf}", {}},
      {"{1e39,0.5}", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(InfoScreen::pointFromString(c.text), c.point) << c.text;
}

}  // namespace
