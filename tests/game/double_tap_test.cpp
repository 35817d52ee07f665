// Double and triple taps, as a child makes them, on every button that changes the screen: one
// tap changes it once, and the taps that follow it neither act again on the screen being left
// nor land on the screen that has just opened.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/helper_selection_screen.h"
#include "app/info_screen.h"
#include "app/jt_home_screen.h"
#include "app/mini_games.h"
#include "app/overlay.h"
#include "app/parental_gate.h"
#include "app/settings_menu.h"
#include "engine/core/store.h"
#include "engine/scene/scene.h"
#include "framework/jt_layer.h"
#include "game_harness.h"

using namespace engine;
using testing_support::centre;
using testing_support::GameHarness;
using testing_support::layerOf;

namespace {

constexpr const char* kSelect = "sfx/common/helper_select.mp3";

// A game with only what every game has: its back button and back key.
class BareGame : public JTLayer {
 public:
  void setGameUI() override {}
};

// A home screen on a fresh engine, with bare games in the registry.
class Session {
 public:
  Session() {
    std::map<std::string, MiniGames::SceneFactory> games;
    for (const std::string& name : MiniGames::helperNames()) {
      games[name] = [] {
        Ref<BareGame> layer = makeRef<BareGame>();
        if (!layer->init()) return Ref<Scene>();
        Ref<Scene> s = Scene::create();
        s->addChild(layer);
        return s;
      };
    }
    saved_ = MiniGames::swapRegistryForTests(std::move(games));
    g.addAssets();
    g.h.store->setInt("autoScroll", 100);
    home_ = JTHomeScreen::createScene();
    g.h.run(home_);
  }
  ~Session() { MiniGames::swapRegistryForTests(saved_); }

  JTHomeScreen* home() const { return layerOf<JTHomeScreen>(home_.get()); }
  Vec2 play() const { return {0.65f * g.h.eng->getVisibleSize().width, 0.12f * 768}; }
  Vec2 learn() const { return {0.35f * g.h.eng->getVisibleSize().width, 0.12f * 768}; }
  Scene* running() const { return g.h.eng->getRunningScene(); }
  bool onHome() const { return running() == home_.get(); }
  int depth() const { return g.h.eng->sceneStackDepth(); }
  bool playMode() const { return g.h.store->getBool(MiniGames::kPlayModeKey, false); }
  void tap(Vec2 p) { g.h.tap(p); }
  void wait(double s) { g.h.advance(s); }
  // Two taps `apart` seconds apart (0: in one frame) at one place.
  void doubleTap(Vec2 p, double apart) {
    tap(p);
    wait(apart);
    tap(p);
  }
  HelperSelectionScreen* openPicker() {
    tap(learn());
    wait(0.5);
    return layerOf<HelperSelectionScreen>(running());
  }
  Button* helper(HelperSelectionScreen* picker, int i) const {
    return dynamic_cast<Button*>(picker->getScrollView()->getInnerContainer()->getChildByTag(i));
  }

  GameHarness g;

 private:
  Ref<Scene> home_;
  std::map<std::string, MiniGames::SceneFactory> saved_;
};

TEST(DoubleTapTest, HomeButtonsOpenOneScreenHoweverOftenAndHoweverMixedTheTaps) {
  const struct {
    const char* what;
    std::vector<std::pair<double, bool>> taps;  // seconds after the previous tap; Play (or Learn)
    bool game;                                  // what opened: a game (or the picker)
  } cases[] = {
      {"Play twice in one frame", {{0, true}, {0, true}}, true},
      {"Play, Play 0.05 s later", {{0, true}, {0.05, true}}, true},
      {"Learn three times", {{0, false}, {0.03, false}, {0.03, false}}, false},
      {"Play, Learn 0.05 s later", {{0, true}, {0.05, false}}, true},
      {"Learn, Play 0.05 s later", {{0, false}, {0.05, true}}, false},
      {"Play, Play 0.15 s later, on the game just opened", {{0, true}, {0.15, true}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    for (const auto& [after, isPlay] : c.taps) {
      s.wait(after);
      s.tap(isPlay ? s.play() : s.learn());
    }
    s.wait(1.0);
    EXPECT_EQ(s.depth(), 2);
    EXPECT_EQ(layerOf<BareGame>(s.running()) != nullptr, c.game);
    EXPECT_EQ(layerOf<HelperSelectionScreen>(s.running()) != nullptr, !c.game);
    EXPECT_EQ(s.playMode(), c.game);
    // Back comes home, and home stays: nothing opens by itself later.
    s.g.h.eng->keyReleased(KeyCode::Back);
    s.wait(2.0);
    EXPECT_TRUE(s.onHome());
    EXPECT_FALSE(s.home()->isLeaving()) << "home listens again";
    s.tap(s.learn());
    s.wait(0.5);
    EXPECT_EQ(s.depth(), 2) << "and opens again";
  }
}

TEST(DoubleTapTest, BackButtonsGoBackOneScreen) {
  for (double apart : {0.0, 0.05, 0.2}) {
    SCOPED_TRACE(apart);
    Session s;
    HelperSelectionScreen* picker = s.openPicker();
    ASSERT_NE(picker, nullptr);
    s.tap(centre(s.helper(picker, 0)));
    s.wait(0.5);
    auto* page = layerOf<InfoScreen>(s.running());
    ASSERT_NE(page, nullptr);
    s.tap(centre(page->getPlayButton()));
    s.wait(1.0);  // through the cross-fade
    auto* game = layerOf<BareGame>(s.running());
    ASSERT_NE(game, nullptr);

    s.doubleTap(centre(game->getBackButton()), apart);
    s.wait(0.5);
    EXPECT_EQ(layerOf<InfoScreen>(s.running()), page) << "the game's back lands on the page";
    s.doubleTap(centre(page->getBackButton()), apart);
    s.wait(0.5);
    EXPECT_EQ(layerOf<HelperSelectionScreen>(s.running()), picker) << "the page's back on the picker";
    s.doubleTap(centre(picker->getBackButton()), apart);
    s.wait(0.5);
    EXPECT_TRUE(s.onHome());
    EXPECT_EQ(s.depth(), 1);
    EXPECT_FALSE(s.g.h.eng->hasEnded());
  }
}

// Found by the random-input run: a finger held on the picker's back button, the back key, then
// the finger lifted on the button in the same frame clicked it and popped the home screen too,
// which ended the program.
TEST(DoubleTapTest, AFingerLiftedWhileTheScreenIsLeavingPressesNothing) {
  Session s;
  HelperSelectionScreen* picker = s.openPicker();
  ASSERT_NE(picker, nullptr);
  const Vec2 back = centre(picker->getBackButton());
  s.g.h.eng->touchBegan(0, back);
  s.g.h.eng->keyReleased(KeyCode::Back);
  s.g.h.eng->touchEnded(0, back);
  s.wait(0.5);
  EXPECT_FALSE(s.g.h.eng->hasEnded());
  EXPECT_TRUE(s.onHome());
  EXPECT_EQ(s.depth(), 1);
}

TEST(DoubleTapTest, TheSecondTapOnAHelperDoesNotLandOnItsPage) {
  for (double apart : {0.0, 0.05, 0.2}) {
    SCOPED_TRACE(apart);
    Session s;
    HelperSelectionScreen* picker = s.openPicker();
    ASSERT_NE(picker, nullptr);
    const int clicks = s.g.playsOf("sfx/common/button_click.mp3");
    s.doubleTap(centre(s.helper(picker, 0)), apart);
    s.wait(0.5);
    auto* page = layerOf<InfoScreen>(s.running());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(s.g.playsOf(kSelect), 1);
    EXPECT_EQ(s.g.playsOf("sfx/common/button_click.mp3"), clicks) << "nothing on the page was pressed";
    EXPECT_FALSE(page->hasPulseStarted());
    // Once the moment has passed, the page takes taps as ever.
    s.tap(centre(page->getItemButtons().at(0)));
    EXPECT_TRUE(page->hasPulseStarted());
  }
}

}  // namespace

// A question that comes up between a tap on Learn or Play and the screen it opens (the back
// key's quit question, the gear's parental gate) keeps the home screen: the screen is not
// opened under it, the question stays until it is answered, and then the buttons work again.
TEST(DoubleTapTest, AQuestionOpenedBeforeTheScreenKeepsTheHomeScreen) {
  const struct {
    const char* what;
    bool play;  // Play (or Learn) tapped first
    bool gate;  // then the gear (or the back key)
  } cases[] = {
      {"Learn, then the back key", false, false},
      {"Play, then the back key", true, false},
      {"Play, then the gear", true, true},
      {"Learn, then the gear", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.tap(c.play ? s.play() : s.learn());
    if (c.gate) {
      SettingsMenu* settings = nullptr;
      for (const Ref<Node>& child : s.home()->getChildren())
        if (auto* m = dynamic_cast<SettingsMenu*>(child.get())) settings = m;
      ASSERT_NE(settings, nullptr);
      s.tap(centre(settings->getSettingsButton()));
    } else {
      s.g.h.eng->keyReleased(KeyCode::Back);
    }
    s.wait(1.5);
    EXPECT_TRUE(s.onHome());
    EXPECT_EQ(s.depth(), 1);
    Overlay* question = Overlay::top();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dynamic_cast<ParentalGate*>(question) != nullptr, c.gate);
    EXPECT_FALSE(s.home()->isLeaving());
    s.g.h.eng->keyReleased(KeyCode::Back);  // cancels the question
    s.wait(0.5);
    EXPECT_EQ(Overlay::top(), nullptr);
    EXPECT_FALSE(s.g.h.eng->hasEnded());
    s.tap(s.play());
    s.wait(1.0);
    EXPECT_EQ(s.depth(), 2) << "Play works again";
    EXPECT_NE(layerOf<BareGame>(s.running()), nullptr);
  }
}
