// The settings fly-out of the home screen, on the real engine with the built pictures.
#include <gtest/gtest.h>

#include "app/jt_home_screen.h"
#include "app/settings_menu.h"
#include "engine/core/host.h"
#include "engine/core/store.h"
#include "engine/ui/menu.h"
#include "game_harness.h"
#include "gate_helpers.h"

using namespace engine;
using testing_support::GameHarness;

namespace {

constexpr const char* kMusic = "sfx/common/bg_music.mp3";
constexpr const char* kClick = "sfx/common/button_click.mp3";

// The tap point is the middle of the world bounding box, so it falls on the node wherever its
// anchor point lies.
Vec2 centre(Node* n) {
  Rect b = n->getWorldBoundingBox();
  return {b.midX(), b.midY()};
}

// `menu` stays null until open() has run, so each test calls open() first. The harness records
// every sound call, and the tests compare those records and the panel's state before and after a
// tap.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { g.addAssets(); }
  SettingsMenu* open(bool musicOff) {
    // The setting is stored before the scene is created, so the home screen is built with it
    // already in place.
    g.h.store->setBool("MusicOff", musicOff);
    home = JTHomeScreen::createScene();
    g.h.run(home);
    // The menu is looked up by type among the children of the scene's first child, since the home
    // screen is reached here only as a plain scene.
    for (auto& c : home->getChildren()[0]->getChildren())
      if (auto* s = dynamic_cast<SettingsMenu*>(c.get())) menu = s;
    EXPECT_NE(menu, nullptr);
    g.h.tap(centre(menu->getSettingsButton()));
    EXPECT_FALSE(menu->isOpen()) << "an adult opens it";
    EXPECT_TRUE(testing_support::answerGate(g.h));
    EXPECT_TRUE(menu->isOpen());
    return menu;
  }
  int calls(const std::string& op, const std::string& file) const {
    int n = 0;
    // The whole condition is added as 0 or 1, because && and == bind tighter than +=.
    for (auto& c : g.audio.calls()) n += c.op == op && c.file == file;
    return n;
  }

  GameHarness g;
  Ref<Scene> home;
  SettingsMenu* menu = nullptr;
};

}  // namespace

TEST_F(SettingsTest, MusicSwitchReadsAndWritesTheStoredSettingAndKeepsTheTrack) {
  open(true);
  ASSERT_NE(menu->getMusicToggle(), nullptr);
  EXPECT_EQ(menu->getMusicToggle()->getSelectedIndex(), 1u) << "music off shows the second state";
  EXPECT_EQ(menu->getOpacity(), 128);

  g.h.tap(centre(menu->getMusicToggle()));
  EXPECT_EQ(menu->getMusicToggle()->getSelectedIndex(), 0u);
  // The default passed in is the opposite of the expected value, so a missing key would fail the
  // check instead of passing it.
  EXPECT_FALSE(g.h.store->getBool("MusicOff", true));
  EXPECT_FLOAT_EQ(SoundManager::getInstance()->backgroundVolume(), 1.0f);
  // A second store opened on the same path sees only what has reached the disk, not what the first
  // one holds in memory.
  Store reread(g.h.storePath.string());
  EXPECT_FALSE(reread.getBool("MusicOff", true)) << "stored at once";

  g.h.tap(centre(menu->getMusicToggle()));
  EXPECT_TRUE(g.h.store->getBool("MusicOff", false));
  // Off is volume 0 on the running track, and on again goes on with the same play.
  EXPECT_EQ(calls("play", kMusic), 1);
  EXPECT_EQ(calls("stop", kMusic), 0);
  EXPECT_TRUE(g.soundingNow(kMusic));
}

TEST_F(SettingsTest, ATapOutsideClosesThePanelAndStillPressesWhatIsBelow) {
  open(false);
  // Counted after open(), so clicks made while opening the panel are left out of the comparison.
  int clicksBefore = g.playsOf(kClick);
  // Fractions of a 1363 by 768 screen, which puts the tap at about (886, 92).
  g.h.tap({0.65f * 1363, 0.12f * 768});  // Play
  EXPECT_FALSE(menu->isOpen());
  EXPECT_EQ(menu->getOpacity(), 0);
  EXPECT_EQ(g.playsOf(kClick), clicksBefore + 1) << "the Play button heard the same tap";
}

TEST_F(SettingsTest, TheDimmingCoversMoreGamesAndATapThereClosesThePanelFirst) {
  struct RecordingHost : Host {
    SettingsMenu* menu = nullptr;
    // Starts as true, so the last check also fails if the host is never called.
    bool openAtCall = true;
    bool openAddress(const std::string&) override {
      openAtCall = menu->isOpen();
      return true;
    }
  } host;
  open(false);
  host.menu = menu;
  Node* layer = home->getChildren()[0].get();
  Node* more = nullptr;
  for (auto& c : layer->getChildren())
    if (c->automationPicture() == "images/homescreen/more_games.png") more = c.get();
  ASSERT_NE(more, nullptr);
  // Drawn (and so hit-tested) above every button of the home screen, More games among them.
  EXPECT_GT(menu->getLocalZOrder(), more->getLocalZOrder());
  // The host lives on this test's stack, so it must be unset before the test returns. The checks
  // in between are EXPECTs, which carry on after a failure and still reach the reset.
  Host::setInstance(&host);
  g.h.tap(centre(more));
  EXPECT_FALSE(menu->isOpen()) << "the tap closed the panel";
  EXPECT_TRUE(testing_support::answerGate(g.h)) << "and went on to More games, behind its gate";
  Host::setInstance(nullptr);
  EXPECT_FALSE(host.openAtCall) << "and only then went on to what lies below";
}

TEST_F(SettingsTest, ContactClosesThePanelBeforeCallingTheHost) {
  struct RecordingHost : Host {
    SettingsMenu* menu = nullptr;
    int emails = 0;
    bool openAtCall = true;
    bool openAddress(const std::string&) override {
      ++emails;
      openAtCall = menu->isOpen();
      return true;
    }
  } host;
  open(false);
  host.menu = menu;
  Host::setInstance(&host);
  // The contact item has no accessor, so it is found as the item in a nested Menu that is not the
  // music toggle. With more such items, the last one would be taken.
  Node* contact = nullptr;
  for (auto& c : menu->getChildren())
    for (auto& m : c->getChildren())
      if (dynamic_cast<Menu*>(m.get()))
        for (auto& item : m->getChildren())
          if (item.get() != menu->getMusicToggle()) contact = item.get();
  ASSERT_NE(contact, nullptr);
  g.h.tap(centre(contact));
  Host::setInstance(nullptr);
  EXPECT_EQ(host.emails, 1);
  EXPECT_FALSE(host.openAtCall);
  EXPECT_FALSE(menu->isOpen());
}

TEST_F(SettingsTest, HoldingTheButtonTintsItGray) {
  open(false);
  Button* b = menu->getSettingsButton();
  // The touch is left down here, because a full tap would be over before the pressed colour could
  // be read.
  g.h.eng->touchBegan(0, centre(b));
  EXPECT_EQ(b->getColor(), Color3B::gray());
  g.h.eng->touchEnded(0, centre(b));
  EXPECT_EQ(b->getColor(), Color3B::white());
  EXPECT_FALSE(menu->isOpen()) << "the second click closed it";
}
