#include "app/splash_screen.h"

#include "app/jt_home_screen.h"
#include "engine/action/action.h"
#include "engine/core/engine.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture_cache.h"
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
  return true;
}

void SplashScreen::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  // The maker's sound with the logo's second frame: the first frame waits for no decoding.
  // The home screen comes in two seconds: decode its pictures and sounds meanwhile, off the
  // main thread, so that its first frame does not stall on a 38-second tune and a full-screen
  // picture.
  runAction(CallFunc::create([] {
    SoundManager::getInstance()->playEffect("sfx/common/kestrelapps.mp3", false, 1.0f, true);
    Engine::instance()->getTextureCache().preloadFolder("images/homescreen/");
    for (const char* file : {"sfx/common/bg_music.mp3", "sfx/common/jobtown_title.mp3", "sfx/common/button_click.mp3"})
      SoundManager::getInstance()->preloadEffect(file);
  }));
  // Two seconds from the end of the entry, not from launch.
  runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { goToHomeScreen(); })));
}

void SplashScreen::goToHomeScreen() { Engine::instance()->replaceScene(JTHomeScreen::createScene()); }
