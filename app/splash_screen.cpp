#include "app/splash_screen.h"

#include "app/jt_home_screen.h"
#include "engine/action/action.h"
#include "engine/core/engine.h"
#include "engine/scene/sprite.h"
#include "sound/sound_manager.h"

using namespace engine;

Ref<Scene> SplashScreen::scene() {
  Ref<Scene> s = Scene::create();
  Ref<SplashScreen> layer = makeRef<SplashScreen>();
  if (layer->init()) s->addChild(layer);
  return s;
}

bool SplashScreen::init() {
  Ref<ColorLayer> white = ColorLayer::create({255, 255, 255, 255});
  addChild(white);
  Ref<Sprite> logo = Sprite::create("images/common/kestrelapps.png");
  logo->setNormalizedPosition({0.5f, 0.5f});
  white->addChild(logo);
  SoundManager::getInstance()->playEffect("sfx/common/kestrelapps.mp3", false, 1.0f, true);
  return true;
}

void SplashScreen::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  // Two seconds from the end of the entry, not from launch.
  runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { goToHomeScreen(); })));
}

void SplashScreen::goToHomeScreen() { Engine::instance()->replaceScene(JTHomeScreen::createScene()); }
