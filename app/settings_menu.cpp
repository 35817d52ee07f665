#include "app/settings_menu.h"

#include <algorithm>

#include "app/ks_platform_utils.h"
#include "app/parental_gate.h"
#include "app/voices/big_button.h"
#include "app/voices/voices_page.h"
#include "engine/core/engine.h"
#include "engine/core/host.h"
#include "engine/core/store.h"
#include "engine/ui/menu.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {
const std::string kFolder = "images/common/";
const char* kClick = "sfx/common/button_click.mp3";
const char* kMusicOffKey = "MusicOff";

using Channel = FamilySettings::Channel;
// Building the rows and redrawing them both walk this list, so no row is redrawn whose buttons
// were not made.
constexpr Channel kChannels[] = {Channel::Music, Channel::Voice, Channel::Effects};
const char* channelIcon(Channel c) {
  switch (c) {
    case Channel::Music: return "vol_music.png";
    case Channel::Voice: return "vol_voice.png";
    case Channel::Effects: return "vol_effects.png";
  }
  return "";
}

Ref<Button> settingsButton(const std::string& picture, Vec2 at) {
  Ref<Button> b = Button::create(kFolder + picture);
  b->setPosition(at);
  b->setZoomScale(-0.08f);
  return b;
}
}  // namespace

Ref<SettingsMenu> SettingsMenu::create() {
  Ref<SettingsMenu> m = makeRef<SettingsMenu>();
  if (!m->init()) return nullptr;
  return m;
}

SettingsMenu::~SettingsMenu() {
  Engine* e = Engine::instance();
  if (!e) return;
  // Children go first: while they live they still hold their pictures, and the purge would pass
  // those over.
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
  // Cancelled is handled like Ended, else a touch that is broken off would leave the button grey.
  button->addTouchEventListener([](Button* b, TouchPhase phase) {
    if (phase == TouchPhase::Began)
      b->setColor(Color3B::gray());
    else if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
      b->setColor(Color3B::white());
  });
  settingsButton_ = button.get();

  // The layer is the black behind the panels: invisible while they are shut, at 128 while they are
  // open.
  setOpacity(0);

  touchListener_ = TouchListener::create();
  // While shut, the listener still claims touches but must let them through to the screen below.
  touchListener_->setSwallowTouches(false);
  // Every touch is claimed. Closing turns swallowing off before this returns, so the tap that
  // closes the panel also reaches the control under it (a tap on Play closes and plays).
  touchListener_->onTouchBegan = [this](Touch* t) {
    if (isOpen() && !insidePanels(t->getLocation())) hideSettingsMenu();
    return true;
  };
  e->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener_, this);
  return true;
}

void SettingsMenu::showOrHideSettingsMenu() {
  SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
  if (isOpen()) {
    hideSettingsMenu();
    return;
  }
  // The callback may run at once or only after the gate is answered, so the button's position is
  // read inside it, when the panel is really about to open.
  ParentalGate::ask([this] { showSettingsMenuAtPosition(settingsButton_->getPosition()); });
}

void SettingsMenu::showSettingsMenuAtPosition(Vec2 position) {
  // A second panel would overwrite panel_ and the other pointers, leaving the first on screen with
  // nothing to remove it.
  if (isOpen()) return;
  Ref<Sprite> panel = Sprite::create(kFolder + "settings_flyout.png");
  panel->setAnchorPoint({0, 0});
  panel->setPosition(position);
  addChild(panel);
  panel_ = panel.get();

  Ref<MenuItemImage> on = MenuItemImage::create(kFolder + "music_on.png", kFolder + "music_off.png");
  Ref<MenuItemImage> off = MenuItemImage::create(kFolder + "music_off.png", kFolder + "music_on.png");
  Ref<MenuItemToggle> toggle =
      MenuItemToggle::create([this](MenuItem*) { toggleMusic(); }, {Ref<MenuItem>(on), Ref<MenuItem>(off)});
  // Index 0 is the music-on entry and index 1 the music-off one; toggleMusic() relies on this
  // order when it turns the index back into the stored flag.
  toggle->setSelectedIndex(isMusicOff() ? 1 : 0);
  musicToggle_ = toggle.get();

  Ref<MenuItemImage> contact =
      MenuItemImage::create(kFolder + "contact_us.png", kFolder + "contact_us.png", [this](MenuItem*) { contactUs(); });

  Ref<Menu> menu = Menu::create({Ref<MenuItem>(toggle), Ref<MenuItem>(contact)});
  // The menu takes the panel's size, so the entries' normalized positions are fractions of the
  // panel: 0.72 is the upper entry, 0.28 the lower.
  menu->setContentSize(panel->getContentSize());
  toggle->setNormalizedPosition({0.5f, 0.72f});
  contact->setNormalizedPosition({0.5f, 0.28f});
  menu->setAnchorPoint({0, 0});
  menu->setAnchorHonoured(true);
  menu->setPosition(0, 0);
  panel->addChild(menu);
  addFamilyPanel(panel.get());

  setOpacity(128);
  // From here until hideSettingsMenu(), touches stop at this layer.
  touchListener_->setSwallowTouches(true);
}

void SettingsMenu::hideSettingsMenu() {
  // The panel may be going because of a tap on its own entry; the engine keeps a removed node
  // alive to the end of the frame.
  if (panel_) panel_->removeFromParentAndCleanup(true);
  // The family panel and its buttons are descendants of panel_ and go with it, so each pointer to
  // them is cleared too. insidePanels() and showFamilySettings() test these pointers before using
  // them. With nothing open, the whole method does no harm.
  panel_ = nullptr;
  familyPanel_ = nullptr;
  musicToggle_ = nullptr;
  rows_ = {};
  kioskSwitch_ = carrySwitch_ = nullptr;
  setOpacity(0);
  touchListener_->setSwallowTouches(false);
}

bool SettingsMenu::isMusicOff() {
  Engine* e = Engine::instance();
  return e && e->getStore().getBool(kMusicOffKey, false);
}

void SettingsMenu::setMusicOff(bool off) {
  Store& store = Engine::instance()->getStore();
  store.setBool(kMusicOffKey, off);
  // Flushed at once, so the choice does not wait for a later save.
  store.flush();
  // On is the music's own loudness from the family settings (full unless an adult lowered it).
  SoundManager::getInstance()->setBackgroundVolume(FamilySettings::musicVolume());
}

void SettingsMenu::toggleMusic() { setMusicOff(musicToggle_ && musicToggle_->getSelectedIndex() != 0); }

void SettingsMenu::contactUs() {
  SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
  // Closed before the address is opened, so the panel is not left standing when the player comes
  // back to the game.
  hideSettingsMenu();
  // The panel was opened through the gate: the adult is still here.
  ParentalGate::AdultPresent adult;
  // sendEmail() asks the gate, which calls back before returning while the adult object lives, so
  // a guard lasting only to the end of this method is enough.
  KSPlatformUtils::sendEmail();
}

// --- the family panel ---

void SettingsMenu::addFamilyPanel(Sprite* panel) {
  Ref<Sprite> family = Sprite::create(kFolder + "settings_more.png");
  family->setAnchorPoint({0, 0});
  // Joined to the right edge of the first panel, sharing its outline.
  family->setPosition(panel->getContentSize().width - 6, 0);
  panel->addChild(family);
  familyPanel_ = family.get();
  Size f = family->getContentSize();

  for (Channel c : kChannels) {
    VolumeRow& row = rows_[index(c)];
    const float y = f.height * (0.84f - 0.2f * static_cast<float>(index(c)));
    Ref<Button> icon = settingsButton(channelIcon(c), {f.width * 0.13f, y});
    icon->addClickEventListener(
        [this, c](Button*) { setVolumeLevel(c, FamilySettings::volumeLevel(c) == 0 ? FamilySettings::kMaxLevel : 0); });
    family->addChild(icon);
    row.icon = icon.get();
    for (int level = 1; level <= FamilySettings::kMaxLevel; ++level) {
      Ref<Button> pip = settingsButton("vol_pip_off.png", {f.width * (0.13f + 0.16f * static_cast<float>(level)), y});
      pip->addClickEventListener([this, c, level](Button*) { setVolumeLevel(c, level); });
      family->addChild(pip);
      row.pips[static_cast<size_t>(level - 1)] = pip.get();
    }
  }
  // The bottom row: kiosk, the grown-ups' Voices page, click-to-carry.
  Ref<Button> kiosk = settingsButton("kiosk_off.png", {f.width * 0.2f, f.height * 0.19f});
  kiosk->addClickEventListener([this](Button*) { toggleKiosk(); });
  family->addChild(kiosk);
  kioskSwitch_ = kiosk.get();
  Ref<Button> carry = settingsButton("carry_off.png", {f.width * 0.8f, f.height * 0.19f});
  carry->addClickEventListener([this](Button*) { toggleClickToCarry(); });
  family->addChild(carry);
  carrySwitch_ = carry.get();
  // The panels were opened through the gate, so the page opens at once. Drawn as the panel's
  // own controls are: a pale fill, the panel's dark ink and outline.
  const float voicesHeight = std::min(64.0f, kiosk->getContentSize().height * 0.8f);
  Ref<BigButton> voicesEntry = BigButton::create(
      "Voices", {f.width * 0.3f, voicesHeight}, {221, 242, 242},
      [this] {
        SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
        hideSettingsMenu();
        if (Ref<Scene> page = VoicesPage::createScene()) Engine::instance()->pushScene(page);
      },
      28);
  voicesEntry->setInk({61, 43, 61}, {61, 43, 61}, 4);
  voicesEntry->placeCentre({f.width * 0.5f, f.height * 0.19f});
  voicesEntry->setName("settings.voices");
  family->addChild(voicesEntry);
  showFamilySettings();
}

void SettingsMenu::showFamilySettings() {
  if (!familyPanel_) return;
  for (Channel c : kChannels) {
    const int level = FamilySettings::volumeLevel(c);
    // Pips light up to the level: at level 2, pips 1 and 2 are on and the rest off. At level 0
    // none is lit and the icon fades.
    for (int i = 1; i <= FamilySettings::kMaxLevel; ++i)
      rows_[index(c)].pips[static_cast<size_t>(i - 1)]->loadTextureNormal(
          kFolder + (i <= level ? "vol_pip_on.png" : "vol_pip_off.png"));
    rows_[index(c)].icon->setOpacity(level == 0 ? 110 : 255);
  }
  kioskSwitch_->loadTextureNormal(kFolder + (FamilySettings::kiosk() ? "kiosk_on.png" : "kiosk_off.png"));
  carrySwitch_->loadTextureNormal(kFolder + (FamilySettings::clickToCarry() ? "carry_on.png" : "carry_off.png"));
  // Switched on for this run by the command line or the configuration file: it stays on, and
  // looks fainter so that an adult sees the setting is not what holds it.
  kioskSwitch_->setOpacity(Host::instance().kioskForced() ? 140 : 255);
  carrySwitch_->setOpacity(Host::instance().clickToCarryForced() ? 140 : 255);
}

void SettingsMenu::setVolumeLevel(Channel channel, int level) {
  // Stored before the click and the redraw, as both depend on the new level.
  FamilySettings::setVolumeLevel(channel, level);
  // Heard at the new loudness of the effects, so an adult hears what the child will.
  SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
  showFamilySettings();
}

void SettingsMenu::toggleKiosk() {
  SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
  FamilySettings::setKiosk(!FamilySettings::kiosk());
  // Redrawn from the settings, not from the value just passed in, so the switch shows what
  // FamilySettings reports after the change.
  showFamilySettings();
}

void SettingsMenu::toggleClickToCarry() {
  SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
  FamilySettings::setClickToCarry(!FamilySettings::clickToCarry());
  showFamilySettings();
}

bool SettingsMenu::insidePanels(Vec2 world) const {
  // The family panel is tested separately because it reaches beyond the first panel's right edge;
  // a tap there would otherwise count as outside and close both.
  return (panel_ && panel_->getWorldBoundingBox().containsPoint(world)) ||
         (familyPanel_ && familyPanel_->getWorldBoundingBox().containsPoint(world));
}
