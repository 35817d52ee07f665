#include "app/helper_selection_screen.h"

#include "app/info_screen.h"
#include "app/mini_games.h"
#include "engine/action/action.h"
#include "engine/core/engine.h"
#include "engine/core/store.h"
#include "engine/event/event_dispatcher.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {
constexpr const char* kClick = "sfx/common/button_click.mp3";
constexpr const char* kSelect = "sfx/common/helper_select.mp3";
// Space each side of a helper in the strip, in points.
constexpr float kMargin = 30;
}  // namespace

Ref<Scene> HelperSelectionScreen::createScene() {
  Ref<Scene> scene = Scene::create();
  if (Ref<HelperSelectionScreen> layer = create()) scene->addChild(layer);
  return scene;
}

Ref<HelperSelectionScreen> HelperSelectionScreen::create() {
  Ref<HelperSelectionScreen> layer = makeRef<HelperSelectionScreen>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool HelperSelectionScreen::init() {
  Engine* e = Engine::instance();
  if (!e) return false;
  visibleSize_ = e->getVisibleSize();
  setContentSize(visibleSize_);

  Ref<Sprite> bg = Sprite::create(std::string("images/selectionscreen/") + "selection_screen_bg.png");
  bg->setNormalizedPosition({0.5f, 0.5f});
  addChild(bg);
  background_ = bg.get();

  Ref<Button> back = Button::create("images/common/back_normal.png", "images/common/back_pressed.png");
  back->setPosition(60, visibleSize_.height - 60);
  back->setZoomScale(0);
  // Unlike a game's back button this leaves other sounds alone: nothing here talks for long.
  back->addClickEventListener([](Button*) {
    SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
    Engine::instance()->popScene();
  });
  addChild(back, 50);
  backButton_ = back.get();

  // The strip is as tall as a helper picture; the baker's stands for all of them.
  const float stripHeight = Sprite::create("images/helpers/baker.png")->getContentSize().height;

  Ref<ScrollView> strip = ScrollView::create();
  strip->setContentSize({visibleSize_.width, stripHeight});
  strip->setDirection(ScrollDirection::Horizontal);
  strip->setLayoutType(LayoutType::Horizontal);
  strip->setNormalizedPosition({0, 0.13f});
  strip->setClippingEnabled(false);
  strip->setBounceEnabled(true);
  addChild(strip, 3);
  scrollView_ = strip.get();

  helperNames_ = MiniGames::helperNames();

  float totalWidth = 0;
  for (std::size_t i = 0; i < helperNames_.size(); ++i) {
    const std::string picture = "images/helpers/" + helperNames_[i] + ".png";
    Ref<Button> helper = Button::create(picture, picture);
    helper->setName(helperNames_[i]);
    helper->setTag(static_cast<int>(i));
    helper->setPressedTint(Color3B::gray());
    // A drag that starts on a helper must reach the strip, or the strip could not be swiped.
    helper->setSwallowTouches(false);
    helper->setZoomScale(0);
    helper->addClickEventListener([this](Button* sender) { openGame(sender); });
    helper->setLayoutParameter({Margin(kMargin, 0, kMargin, 0), LinearGravity::CenterVertical});
    strip->addChild(helper);
    totalWidth += helper->getContentSize().width + 2 * kMargin;
  }

  strip->setInnerContainerSize({totalWidth, stripHeight});
  strip->setScrollBarOpacity(0);
  strip->doLayout();
  strip->setSwallowTouches(true);

  Store& store = e->getStore();
  if (store.getInt(kAutoScrollKey, 0) == 0) {
    strip->setInnerContainerPosition({-totalWidth * 0.5f, 0});
    ScrollView* view = strip.get();
    strip->runAction(Sequence::create(DelayTime::create(kGlideDelay), CallFunc::create([view] {
                                        view->scrollToLeft(kGlideSeconds, false);
                                        Engine::instance()->getEventDispatcher().setEnabled(true);
                                      })));
    store.setInt(kAutoScrollKey, 100);
    store.flush();
  } else {
    strip->setInnerContainerPosition({0, 0});
  }

  Ref<KeyboardListener> keys = KeyboardListener::create();
  keys->onKeyReleased = [](KeyCode key) {
    if (key == KeyCode::Back) Engine::instance()->popScene();
  };
  e->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

void HelperSelectionScreen::openGame(Button* sender) {
  SoundManager::getInstance()->playEffect(kSelect, false, 1.0f, true);
  if (!sender) return;
  const int index = sender->getTag();
  if (index < 0 || index >= static_cast<int>(helperNames_.size())) return;
  EventDispatcher& dispatcher = Engine::instance()->getEventDispatcher();
  // Off until the info page has finished entering (it switches it back on), so that a second
  // tap during the change of scene opens nothing.
  dispatcher.setEnabled(false);
  Ref<Scene> page = InfoScreen::createSceneWithHelperName(helperNames_[static_cast<std::size_t>(index)]);
  if (!page) {
    // No page to show (its item list is missing or broken): stay here and keep taps working.
    dispatcher.setEnabled(true);
    return;
  }
  Engine::instance()->pushScene(page);
}

void HelperSelectionScreen::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  SoundManager::getInstance()->resumeBackgroundMusic();
}
