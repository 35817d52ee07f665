/*
 * Shows two picture buttons over the dimmed running scene, one ending the engine and one
 * cancelling the overlay. ask() creates the question and returns it only if both init() and show()
 * succeed.
 */
#include "app/quit_question.h"

#include "engine/action/actions.h"
#include "engine/core/engine.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {
const std::string kFolder = "images/common/";
const char* kClick = "sfx/common/button_click.mp3";
}  // namespace

QuitQuestion* QuitQuestion::ask() {
  Ref<QuitQuestion> q = makeRef<QuitQuestion>();
  if (!q->init() || !q->show()) return nullptr;
  return q.get();
}

bool QuitQuestion::init() {
  if (!initOverlay(150)) return false;

  Ref<Button> door = Button::create(kFolder + "quit_door.png");
  door->setNormalizedPosition({0.34f, 0.5f});
  door->setZoomScale(-0.1f);
  door->addClickEventListener([this](Button*) { leave(); });
  addChild(door);
  door_ = door.get();

  // The answer a child should find first: bigger, and gently beating.
  Ref<Button> stay = Button::create(kFolder + "quit_stay.png");
  stay->setNormalizedPosition({0.64f, 0.5f});
  stay->setZoomScale(-0.1f);
  stay->addClickEventListener([this](Button*) {
    SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
    // Needs this->, because the local button of the same name hides the method.
    this->stay();
  });
  addChild(stay);
  // Ends each round at scale 1.0, where the next begins, so the one-second beat repeats without a
  // jump.
  stay->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.06f), ScaleTo::create(0.5f, 1.0f))));
  stay_ = stay.get();
  return true;
}

void QuitQuestion::leave() {
  SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
  Engine::instance()->end();
}
