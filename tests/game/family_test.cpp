// What parents and teachers set and rely on: the parental gate before mail, web and settings;
// the question before quitting; kiosk mode; the loudness of music, voice and effects.
#include <gtest/gtest.h>

#include "app/family_settings.h"
#include "app/jt_home_screen.h"
#include "app/ks_platform_utils.h"
#include "app/quit_question.h"
#include "app/settings_menu.h"
#include "engine/core/host.h"
#include "engine/core/store.h"
#include "framework/jt_layer.h"
#include "game_harness.h"
#include "gate_helpers.h"
#include "sound/sound_action.h"

using namespace engine;
using testing_support::answerGate;
using testing_support::centreOf;
using testing_support::GameHarness;
using testing_support::openGate;

namespace {

// Its configured addresses stand in for the build's, so each call can be told by its address.
struct RecordingHost : Host {
  int emails = 0, moreGames = 0;
  bool kioskOn = false, forced = false;
  bool openAddress(const std::string& address) override {
    emails += address == "mailto:class@example.org";
    moreGames += address == "https://example.org/games";
    return true;
  }
  std::string contactAddress() const override { return "mailto:class@example.org"; }
  std::string moreGamesAddress() const override { return "https://example.org/games"; }
  void setKiosk(bool on) override { kioskOn = on; }
  bool kioskForced() const override { return forced; }
};

class FamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.addAssets();
    Host::setInstance(&host);
  }
  void TearDown() override { Host::setInstance(nullptr); }
  void showHome() {
    home = JTHomeScreen::createScene();
    if (g.h.eng->getRunningScene())
      g.h.eng->replaceScene(home);
    else
      g.h.run(home);
    g.h.frames(2);
  }
  void back() {
    g.h.eng->keyPressed(KeyCode::Back);
    g.h.eng->keyReleased(KeyCode::Back);
  }
  SettingsMenu* settings() {
    for (auto& c : home->getChildren()[0]->getChildren())
      if (auto* s = dynamic_cast<SettingsMenu*>(c.get())) return s;
    return nullptr;
  }
  int plays(const std::string& file, float* volume = nullptr) const {
    int n = 0;
    for (auto& c : g.audio.calls())
      if (c.op == "play" && c.file == file) {
        ++n;
        if (volume) *volume = c.volume;
      }
    return n;
  }

  GameHarness g;
  RecordingHost host;
  Ref<Scene> home;
};

}  // namespace

TEST_F(FamilyTest, TheGateLetsAnAdultThroughAndNotAChildsTapping) {
  showHome();
  KSPlatformUtils::showMoreGames();
  ParentalGate* gate = openGate();
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(host.moreGames, 0) << "nothing leaves the game before the answer";
  std::vector<int> q = gate->question();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_TRUE(q[0] != q[1] && q[1] != q[2] && q[0] != q[2]) << "mashing one key never answers";
  EXPECT_EQ(gate->prompt()->getString().find(std::to_string(q[0])), std::string::npos)
      << "the digits are written as words, not shown as the keys' symbols";

  // A child pressing quickly at random: every key in a row, then one key over and over. Three
  // wrong answers close the gate, and nothing was called.
  for (int round = 0; round < 4 && openGate(); ++round)
    for (int d = 0; d < 10 && openGate(); ++d) g.h.tap(centreOf(openGate()->keyFor((d * 7 + round) % 10)));
  for (int i = 0; i < 20 && openGate(); ++i) g.h.tap(centreOf(openGate()->keyFor(5)));
  EXPECT_EQ(openGate(), nullptr);
  EXPECT_EQ(host.moreGames, 0);

  // An adult: three taps.
  KSPlatformUtils::sendEmail();
  ASSERT_TRUE(answerGate(g.h));
  EXPECT_EQ(openGate(), nullptr) << "the gate goes once answered";
  EXPECT_EQ(host.emails, 1);
}

TEST_F(FamilyTest, AWrongDigitAsksAgainAndCancelLeavesTheScreenAsItWas) {
  showHome();
  KSPlatformUtils::sendEmail();
  ParentalGate* gate = openGate();
  ASSERT_NE(gate, nullptr);
  std::vector<int> first = gate->question();
  const int wrong = (first[0] + 1) % 10;
  g.h.tap(centreOf(gate->keyFor(first[0])));
  g.h.tap(centreOf(gate->keyFor(first[1] == wrong ? (wrong + 1) % 10 : wrong)));
  EXPECT_EQ(gate->wrongAnswers(), 1);
  ASSERT_TRUE(answerGate(g.h)) << "a fresh question, answered whole";
  EXPECT_EQ(host.emails, 1);

  // Cancel by the close button and by the back key: the home screen stays, nothing quits,
  // and the next tap reaches the home screen again.
  Scene* running = g.h.eng->getRunningScene();
  KSPlatformUtils::sendEmail();
  g.h.tap(centreOf(openGate()->closeButton()));
  EXPECT_EQ(openGate(), nullptr);
  KSPlatformUtils::sendEmail();
  back();
  EXPECT_EQ(openGate(), nullptr);
  EXPECT_EQ(QuitQuestion::top(), nullptr) << "the back key only closed the gate";
  EXPECT_FALSE(g.h.eng->hasEnded());
  EXPECT_EQ(g.h.eng->getRunningScene(), running);
  EXPECT_EQ(host.emails, 1);
  const int clicks = plays("sfx/common/button_click.mp3");
  g.h.tap({0.35f * 1363, 0.12f * 768});  // Learn
  EXPECT_EQ(plays("sfx/common/button_click.mp3"), clicks + 1);
}

TEST_F(FamilyTest, TheBackKeyOnHomeAsksBeforeQuittingAndNeverQuitsInKioskMode) {
  showHome();
  back();
  auto* question = dynamic_cast<QuitQuestion*>(Overlay::top());
  ASSERT_NE(question, nullptr);
  EXPECT_FALSE(g.h.eng->hasEnded());
  // The tick stays (so does the back key again); the door leaves.
  g.h.tap(centreOf(question->stayButton()));
  EXPECT_EQ(Overlay::top(), nullptr);
  back();
  back();
  EXPECT_EQ(Overlay::top(), nullptr);
  EXPECT_FALSE(g.h.eng->hasEnded());
  back();
  g.h.tap(centreOf(dynamic_cast<QuitQuestion*>(Overlay::top())->doorButton()));
  EXPECT_TRUE(g.h.eng->hasEnded());
}

TEST_F(FamilyTest, KioskModeKeepsTheChildInTheGame) {
  // Stored by the setting, and forced by the host for one run: neither quits nor asks.
  for (bool forced : {false, true}) {
    SCOPED_TRACE(forced ? "forced by the host" : "stored");
    g.h.store->setBool("KioskMode", !forced);
    host.forced = forced;
    showHome();
    back();
    EXPECT_EQ(Overlay::top(), nullptr);
    EXPECT_FALSE(g.h.eng->hasEnded());
  }
  // With the settings panel open the back key closes it, and quits nothing.
  host.forced = false;
  g.h.store->setBool("KioskMode", false);
  showHome();
  SettingsMenu* menu = settings();
  g.h.tap(centreOf(menu->getSettingsButton()));
  ASSERT_TRUE(answerGate(g.h));
  ASSERT_TRUE(menu->isOpen());
  g.h.tap(centreOf(menu->getKioskSwitch()));
  EXPECT_TRUE(host.kioskOn) << "the host hears it at once";
  EXPECT_TRUE(g.h.store->getBool("KioskMode", false));
  back();
  EXPECT_FALSE(menu->isOpen());
  back();
  EXPECT_EQ(Overlay::top(), nullptr);
}

TEST_F(FamilyTest, VolumesAreKeptAcrossRestartsAndScaleWhatIsHeard) {
  using FamilySettings::Channel;
  {
    showHome();
    SettingsMenu* menu = settings();
    g.h.tap(centreOf(menu->getSettingsButton()));
    ASSERT_TRUE(answerGate(g.h));
    g.h.tap(centreOf(menu->getVolumePip(Channel::Music, 2)));
    g.h.tap(centreOf(menu->getVolumePip(Channel::Voice, 1)));
    g.h.tap(centreOf(menu->getVolumeIcon(Channel::Effects)));  // mute
    EXPECT_FLOAT_EQ(SoundManager::getInstance()->backgroundVolume(), 0.5f);
  }
  // A new run: the store file read again, the settings applied as at launch.
  Store reread(g.h.storePath.string());
  EXPECT_EQ(reread.getInt("MusicVolume", -1), 50);
  EXPECT_EQ(reread.getInt("VoiceVolume", -1), 25);
  EXPECT_EQ(reread.getInt("EffectsVolume", -1), 0);
  SoundManager::getInstance()->resetForTests();
  FamilySettings::apply();
  EXPECT_FLOAT_EQ(SoundManager::getInstance()->backgroundVolume(), 0.5f);
  // The new run's home screen starts the tune at that level too, not at full.
  showHome();
  EXPECT_FLOAT_EQ(SoundManager::getInstance()->backgroundVolume(), 0.5f);

  // Music off still silences; on again is the stored level, not full.
  g.h.store->setBool("MusicOff", true);
  EXPECT_FLOAT_EQ(FamilySettings::musicVolume(), 0.0f);
  g.h.store->setBool("MusicOff", false);
  EXPECT_FLOAT_EQ(FamilySettings::musicVolume(), 0.5f);

  // A spoken line (by the manifest) at the voice's level, an effect at the effects' level,
  // whether played by the sound manager or by a sound action.
  float v = -1;
  SoundManager::getInstance()->playEffect("sfx/baker/game_intro.mp3", false, 1.0f);
  plays("sfx/baker/game_intro.mp3", &v);
  EXPECT_FLOAT_EQ(v, 0.25f);
  SoundManager::getInstance()->playEffect("sfx/common/button_click.mp3", false, 1.0f);
  plays("sfx/common/button_click.mp3", &v);
  EXPECT_FLOAT_EQ(v, 0.0f);
  Ref<Node> n = Node::create();
  g.h.eng->getRunningScene()->addChild(n);
  n->runAction(SoundAction::create("sfx/baker/game_hint.mp3", 1.0f));
  g.h.frames(3);
  ASSERT_EQ(plays("sfx/baker/game_hint.mp3", &v), 1);
  EXPECT_FLOAT_EQ(v, 0.25f);
}

// The store is a file anyone can edit: a volume out of range is taken as the nearest end, before
// any arithmetic (600000000 * 4 would overflow).
TEST_F(FamilyTest, StoredVolumesOutOfRangeAreTakenAsTheNearestEnd) {
  using FamilySettings::Channel;
  const struct {
    int stored;
    int level;
  } cases[] = {{600000000, 4}, {2147483647, 4}, {-2147483647 - 1, 0}, {101, 4}, {-1, 0}, {50, 2}};
  for (const auto& c : cases) {
    g.h.store->setInt("MusicVolume", c.stored);
    EXPECT_EQ(FamilySettings::volumeLevel(Channel::Music), c.level) << c.stored;
  }
}
