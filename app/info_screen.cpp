#include "app/info_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/mini_games.h"
#include "engine/action/action.h"
#include "engine/action/transform_actions.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/json_text.h"
#include "engine/core/transition.h"
#include "engine/event/event_dispatcher.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

constexpr const char* kItemList = "json/iteminfo.json";
constexpr const char* kClick = "sfx/common/button_click.mp3";
// Where the play button goes on a page whose "HelpPos" cannot be read: beside the helper's
// shoulder, as on every page the game ships with.
const Vec2 kDefaultHelpPos{-0.06f, 0.42f};
// The item list is a few kilobytes; anything near this is not one.
constexpr std::size_t kMaxItemListBytes = 1u << 20;

// One warning per helper and problem, however often the page is opened.
void warnItemList(const std::string& helper, const std::string& problem) {
  logWarningOnce(std::string("itemlist:") + helper + ":" + problem,
                 std::string(kItemList) + ": " + problem + " (opening the " + helper + " page)");
}

const char* stringMember(const rapidjson::Value& object, const char* key) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsString()) return nullptr;
  return it->value.GetString();
}

// Reads a number at `p`, skipping blanks before it; null when there is none.
const char* readNumber(const char* p, float& out) {
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '\0') return nullptr;
  char* end = nullptr;
  out = std::strtof(p, &end);
  if (end == p || !std::isfinite(out)) return nullptr;
  while (*end == ' ' || *end == '\t') ++end;
  return end;
}

}  // namespace

Vec2 InfoScreen::pointFromString(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '{') return {};
  float x = 0, y = 0;
  p = readNumber(p + 1, x);
  if (!p || *p != ',') return {};
  p = readNumber(p + 1, y);
  if (!p || *p != '}') return {};
  ++p;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '\0') return {};
  return {x, y};
}

Ref<Scene> InfoScreen::createSceneWithHelperName(const std::string& name) {
  Ref<InfoScreen> screen = makeRef<InfoScreen>();
  if (!screen->initWithHelperName(name)) return nullptr;
  Ref<Scene> scene = Scene::create();
  scene->addChild(screen);
  return scene;
}

InfoScreen::~InfoScreen() {
  if (!soundsPreloaded_) return;
  SoundManager* sound = SoundManager::getInstance();
  sound->unloadEffect(introFile());
  for (const std::string& item : itemNames_) sound->unloadEffect(itemSound(item));
}

std::string InfoScreen::introFile() const { return "sfx/" + helperName + "/intro_with_hint.mp3"; }

std::string InfoScreen::itemSound(const std::string& item) const { return "sfx/" + helperName + "/" + item + ".mp3"; }

bool InfoScreen::initWithHelperName(const std::string& name) {
  if (!JTLayer::init()) return false;
  helperName = name;
  // The page is filled at creation, not on entry: entering only lets taps through again (the
  // picker stopped them while the page was pushed).
  setOnEnterTransitionDidFinishCallback([] { Engine::instance()->getEventDispatcher().setEnabled(true); });

  Ref<Sprite> helper = Sprite::create("images/helpers/" + name + ".png");
  Ref<Node> figure = Node::create();
  figure->setContentSize(helper->getContentSize());
  figure->setAnchorPoint({1, 0});
  helper->setAnchorPoint({1, 0});
  helper->setScale(1.2f);
  helper->setNormalizedPosition({1, 0});
  figure->addChild(helper);
  figure->setNormalizedPosition({0.95f, 0.03f});
  addChild(figure, 100);
  helperFigure_ = figure.get();

  addHelpButtonAt(readItemList(name));
  setGameUI();
  return true;
}

Vec2 InfoScreen::readItemList(const std::string& name) {
  // A list that cannot be used still opens the page, with its helper and play button, so the
  // helper's game can be played; what is wrong is said once, naming the file.
  const FileRead read = Engine::instance()->getFileUtils().readTextFile(kItemList, kMaxItemListBytes);
  if (!read.ok()) {
    warnItemList(name, read.reason());
    return kDefaultHelpPos;
  }
  rapidjson::Document doc;
  std::string error;
  if (!parseJson(read.text, doc, error)) {
    warnItemList(name, "not valid JSON (" + error + ")");
    return kDefaultHelpPos;
  }
  if (!doc.IsObject()) {
    warnItemList(name, "not a JSON object");
    return kDefaultHelpPos;
  }
  auto page = doc.FindMember(name.c_str());
  if (page == doc.MemberEnd()) {
    warnItemList(name, "no member \"" + name + "\"");
    return kDefaultHelpPos;
  }
  if (!page->value.IsObject()) {
    warnItemList(name, "\"" + name + "\" is not an object");
    return kDefaultHelpPos;
  }
  auto items = page->value.FindMember("Items");
  if (items == page->value.MemberEnd() || !items->value.IsArray()) {
    warnItemList(name, "\"" + name + "\" has no array \"Items\"");
  } else {
    for (const rapidjson::Value& item : items->value.GetArray()) {
      const char* itemName = stringMember(item, "name");
      if (!itemName || !*itemName) {
        warnItemList(name, "an item of \"" + name + "\" has no \"name\" string");
        continue;  // nothing to show or say
      }
      const char* pos = stringMember(item, "pos");
      if (!pos) warnItemList(name, "item \"" + std::string(itemName) + "\" has no \"pos\" string");
      itemPositions_.push_back(pos ? pointFromString(pos) : Vec2());
      itemNames_.emplace_back(itemName);
    }
  }
  const char* helpPos = stringMember(page->value, "HelpPos");
  if (!helpPos) {
    warnItemList(name, "\"" + name + "\" has no \"HelpPos\" string");
    return kDefaultHelpPos;
  }
  return pointFromString(helpPos);
}

void InfoScreen::addHelpButtonAt(Vec2 position) {
  Ref<Button> play = Button::create("images/common/help_default.png", "images/common/help_pressed.png");
  play->setNormalizedPosition(position);
  play->setAnchorPoint({1, 0});
  play->setZoomScale(0);
  play->addClickEventListener([this](Button*) { openGame(); });
  helperFigure_->addChild(play);
  playButton_ = play.get();

  const std::vector<std::string>& names = MiniGames::helperNames();
  auto it = std::find(names.begin(), names.end(), helperName);
  gameIndex_ = it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

void InfoScreen::openGame() {
  SoundManager* sound = SoundManager::getInstance();
  Ref<Scene> game;
  if (gameIndex_ >= 0) game = MiniGames::createScene(MiniGames::helperNames()[static_cast<std::size_t>(gameIndex_)]);
  if (!game) {
    // This helper's game is not there yet: the tap is heard, the page goes on as it was.
    sound->playEffect(kClick, false, 1.0f, false);
    return;
  }
  sound->stopAllEffect();
  sound->playEffect(kClick, false, 1.0f, false);
  // An introduction still waiting for its turn must not start over the game.
  stopAllActions();
  Engine::instance()->pushScene(TransitionCrossFade::create(kGameTransitionSeconds, game.get()));
}

void InfoScreen::setGameUI() {
  SoundManager* sound = SoundManager::getInstance();
  sound->preloadEffect(introFile());
  sound->preloadEffect(kClick);
  soundsPreloaded_ = true;
  // Built before it is shown, so the delay counts from the moment the page starts running.
  runAction(Sequence::create(DelayTime::create(kIntroDelay), CallFunc::create([this] { narrate(introFile()); })));
  pulseStarted_ = false;

  Ref<Sprite> bg = Sprite::create("images/" + helperName + "/" + helperName + "_info_bg.png");
  bg->setPosition(visibleSize.width * 0.5f, visibleSize.height * 0.5f);
  addChild(bg);
  infoBackground_ = bg.get();

  for (std::size_t n = 0; n < itemNames_.size(); ++n) addItemNamedAtPosition(itemNames_[n], itemPositions_[n]);
}

void InfoScreen::addItemNamedAtPosition(const std::string& item, Vec2 position) {
  // The default zoom: the picture grows by a tenth while held.
  Ref<Button> button = Button::create("images/" + helperName + "/" + item + ".png");
  button->setNormalizedPosition(position);
  button->setName(item);
  addChild(button);
  itemButtons_.push_back(button.get());

  const std::string sound = itemSound(item);
  SoundManager::getInstance()->preloadEffect(sound);
  button->addClickEventListener([this, sound](Button*) {
    // Cuts the introduction or the previous item's name.
    SoundManager::getInstance()->stopAllEffect();
    narrate(sound, Narrator::Kind::Answer);
    if (pulseStarted_ || !playButton_) return;
    pulseStarted_ = true;
    // Twice every 2.4 s from the first tap on, to show where the game starts.
    playButton_->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 1.1f),
                         ScaleTo::create(0.1f, 1.0f), DelayTime::create(2.0f))));
  });
}

void InfoScreen::onEnterTransitionDidFinish() {
  JTLayer::onEnterTransitionDidFinish();
  SoundManager::getInstance()->pauseBackgroundMusic();
}
