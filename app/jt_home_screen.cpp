#include "app/jt_home_screen.h"

#include "app/family_settings.h"
#include "app/helper_selection_screen.h"
#include "app/ks_platform_utils.h"
#include "app/mini_games.h"
#include "app/overlay.h"
#include "app/quit_question.h"
#include "app/settings_menu.h"
#include "engine/action/action.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/store.h"
#include "engine/event/event_dispatcher.h"
#include "engine/ui/button.h"
#include "framework/play_mode.h"
#include "sound/narrator.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {
const std::string kFolder = "images/homescreen/";
const char* kClick = "sfx/common/button_click.mp3";
const char* kTune = "sfx/common/bg_music.mp3";

// A button whose picture is missing or broken still takes a child's tap over this much room.
constexpr Size kFallbackButtonSize{240, 120};

Ref<Button> bigButton(const std::string& picture) {
  Ref<Button> b = Button::create(kFolder + picture);
  const Size s = b->getContentSize();
  if (s.width <= 0 || s.height <= 0) b->setContentSize(kFallbackButtonSize);
  b->setZoomScale(-0.1f);
  return b;
}
}  // namespace

Ref<Scene> JTHomeScreen::createScene() {
  Ref<Scene> s = Scene::create();
  Ref<JTHomeScreen> layer = makeRef<JTHomeScreen>();
  if (layer->init()) s->addChild(layer);
  return s;
}

JTHomeScreen::~JTHomeScreen() {
  Engine* e = Engine::instance();
  if (!e) return;
  removeAllChildrenWithCleanup(true);
  e->purgeUnusedTextures();
  e->getEventDispatcher().removeEventListenersForTarget(this);
}

bool JTHomeScreen::init() {
  Engine* e = Engine::instance();
  Ref<Sprite> bg = Sprite::create(kFolder + "home_screen_bg.jpg");
  bg->setNormalizedPosition({0.5f, 0.5f});
  addChild(bg);
  background_ = bg.get();

  Ref<Button> learn = bigButton("learn_default.png");
  learn->setNormalizedPosition({0.35f, 0.12f});
  learn->addClickEventListener([this](Button*) { pressLearnbtn(); });
  addChild(learn);
  Ref<Button> play = bigButton("play_default.png");
  play->setNormalizedPosition({0.65f, 0.12f});
  play->addClickEventListener([this](Button*) { pressPlaybtn(); });
  addChild(play);

  SoundManager* sound = SoundManager::getInstance();
  // Music off keeps the track running silently, so switching it on later does not restart it.
  // The volume is set first so that a muted track never starts out loud, even for a frame.
  sound->setBackgroundVolume(FamilySettings::musicVolume());
  // The same file again leaves the running music alone, so a new home screen does not restart it.
  // Where the tune comes after the home screen (the browser fetches it once home shows), it
  // starts when it has arrived.
  if (!e->getFileUtils().fullPathForFilename(kTune).empty()) {
    sound->playBackgroundMusic(kTune, true);
  } else {
    schedule(
        [this](float) {
          if (Engine::instance()->getFileUtils().fullPathForFilename(kTune).empty()) return;
          unschedule("tune");
          SoundManager::getInstance()->playBackgroundMusic(kTune, true);
        },
        0.25f, "tune");
  }

  // Above every button: its dimming, while the panel is open, takes the tap meant to close it.
  if (Ref<SettingsMenu> settings = SettingsMenu::create()) {
    addChild(settings, 1);
    settings_ = settings.get();
  }
  // The narrator says the title, so the first game's invitation stops it.
  Narrator::getInstance()->say("sfx/common/jobtown_title.mp3");

  Ref<Button> more = bigButton("more_games.png");
  more->setAnchorPoint({1, 1});
  more->setNormalizedPosition({0.99f, 0.99f});
  more->setScale(0.7f);
  more->addClickEventListener([](Button*) {
    SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
    KSPlatformUtils::showMoreGames();
  });
  addChild(more);

  MiniGames::getInstance()->reset();

  Ref<KeyboardListener> keys = KeyboardListener::create();
  keys->onKeyReleased = [this](KeyCode key) {
    if (key == KeyCode::Back) backKey();
  };
  e->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

void JTHomeScreen::pressLearnbtn() {
  if (leaving_) return;
  leaving_ = true;
  SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
  Store& store = Engine::instance()->getStore();
  store.setBool(kPlayModeKey, false);
  store.flush();
  runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] {
                               if (questionOpened()) return;
                               Engine::instance()->pushScene(HelperSelectionScreen::createScene());
                             })));
}

void JTHomeScreen::pressPlaybtn() {
  if (leaving_) return;
  leaving_ = true;
  SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
  runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] {
                               if (questionOpened()) return;
                               Ref<Scene> game = MiniGames::getInstance()->getNextGame();
                               if (game)
                                 Engine::instance()->pushScene(game);
                               else
                                 leaving_ = false;  // nothing to open: the home screen stays and listens again
                             })));
}

bool JTHomeScreen::questionOpened() {
  // The quit question, the parental gate or the settings panel came up between the tap and its
  // screen: the push would leave it behind on the home screen, so the tap is dropped and the
  // buttons listen again once it is answered.
  if (!Overlay::top() && !(settings_ && settings_->isOpen())) return false;
  leaving_ = false;
  return true;
}

void JTHomeScreen::backKey() {
  // Back undoes what is open first; only the bare home screen asks about leaving, and in kiosk
  // mode nothing here quits (the host's adult chord does).
  if (Overlay::cancelTop()) return;
  if (settings_ && settings_->isOpen()) {
    settings_->hideSettingsMenu();
    return;
  }
  if (FamilySettings::kiosk()) return;
  QuitQuestion::ask();
}

void JTHomeScreen::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  leaving_ = false;
  SoundManager::getInstance()->resumeBackgroundMusic();
  // Back from a game: the one Play opens next loads now, the one left being gone.
  MiniGames::getInstance()->preloadNext();
}
