#include "app/settings_menu.h"

#include "app/ks_platform_utils.h"
#include "engine/core/engine.h"
#include "engine/core/store.h"
#include "engine/ui/menu.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {
const std::string kFolder = "images/common/";
const char* kClick = "sfx/common/button_click.mp3";
const char* kMusicOffKey = "MusicOff";
}  // namespace

Ref<SettingsMenu> SettingsMenu::create() {
  Ref<SettingsMenu> m = makeRef<SettingsMenu>();
  if (!m->init()) return nullptr;
  return m;
}

SettingsMenu::~SettingsMenu() {
  Engine* e = Engine::instance();
  if (!e) return;
  removeAllChildrenWithCleanup(true);
  e->purgeUnusedTextures();
}

bool SettingsMenu::init() {
  Engine* e = Engine::instance();
  if (!e) return false;
  initWithColor({0, 0, 0, 255});
  setContentSize(e->getVisibleSize());

  Ref<Button> button = Button::create(kFolder + "settings_btn.png");
  Size s = button->getContentSize();
  button->setPosition(s.width * 0.8f, s.height * 0.8f);
  addChild(button);
  button->setLocalZOrder(100);
  button->addClickEventListener([this](Button*) { showOrHideSettingsMenu(); });
  button->addTouchEventListener([](Button* b, TouchPhase phase) {
    if (phase == TouchPhase::Began) b->setColor(Color3B::gray());
    else if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) b->setColor(Color3B::white());
  });
  settingsButton_ = button;

  setOpacity(0);

  touchListener_ = TouchListener::create();
  touchListener_->setSwallowTouches(false);
  // Every touch is claimed. Closing turns swallowing off before this returns, so the tap that
  // closes the panel also reaches the control under it (a tap on Play closes and plays).
  touchListener_->onTouchBegan = [this](Touch*) {
    if (isOpen()) hideSettingsMenu();
    return true;
  };
  e->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener_, this);
  return true;
}

void SettingsMenu::showOrHideSettingsMenu() {
  SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
  if (isOpen()) hideSettingsMenu();
  else showSettingsMenuAtPosition(settingsButton_->getPosition());
}

void SettingsMenu::showSettingsMenuAtPosition(Vec2 position) {
  if (isOpen()) return;
  Ref<Sprite> panel = Sprite::create(kFolder + "settings_flyout.png");
  panel->setAnchorPoint({0, 0});
  panel->setPosition(position);
  addChild(panel);
  panel_ = panel;

  Ref<MenuItemImage> on = MenuItemImage::create(kFolder + "music_on.png", kFolder + "music_off.png");
  Ref<MenuItemImage> off = MenuItemImage::create(kFolder + "music_off.png", kFolder + "music_on.png");
  Ref<MenuItemToggle> toggle =
      MenuItemToggle::create([this](MenuItem*) { toggleMusic(); }, {Ref<MenuItem>(on), Ref<MenuItem>(off)});
  toggle->setSelectedIndex(isMusicOff() ? 1 : 0);
  musicToggle_ = toggle;

  Ref<MenuItemImage> contact =
      MenuItemImage::create(kFolder + "contact_us.png", kFolder + "contact_us.png", [this](MenuItem*) { contactUs(); });

  Ref<Menu> menu = Menu::create({Ref<MenuItem>(toggle), Ref<MenuItem>(contact)});
  menu->setContentSize(panel->getContentSize());
  toggle->setNormalizedPosition({0.5f, 0.72f});
  contact->setNormalizedPosition({0.5f, 0.28f});
  menu->setAnchorPoint({0, 0});
  menu->setAnchorHonoured(true);
  menu->setPosition(0, 0);
  panel->addChild(menu);

  setOpacity(128);
  touchListener_->setSwallowTouches(true);
}

void SettingsMenu::hideSettingsMenu() {
  // The panel may be going because of a tap on its own entry; the engine keeps a removed node
  // alive to the end of the frame.
  if (panel_) panel_->removeFromParentAndCleanup(true);
  panel_ = nullptr;
  musicToggle_ = nullptr;
  setOpacity(0);
  touchListener_->setSwallowTouches(false);
}

bool SettingsMenu::isMusicOff() {
  Engine* e = Engine::instance();
  return e && e->getStore().getBool(kMusicOffKey, false);
}

void SettingsMenu::setMusicOff(bool off) {
  SoundManager::getInstance()->setBackgroundVolume(off ? 0.0f : 1.0f);
  Store& store = Engine::instance()->getStore();
  store.setBool(kMusicOffKey, off);
  store.flush();
}

void SettingsMenu::toggleMusic() { setMusicOff(musicToggle_ && musicToggle_->getSelectedIndex() != 0); }

void SettingsMenu::contactUs() {
  SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
  hideSettingsMenu();
  KSPlatformUtils::sendEmail();
}
