/*
 * Runs the shared life of a screen: init() builds the back button, back key and UI node, and the
 * play field waits for setGameUI(), called once the entering transition has finished. Speech goes
 * through Narrator: prompts rotate by an index kept in the layer, and the current instruction is a
 * list of files that the thumbnail can ask for again. The end runs from playEndSequence(), which
 * sets the flag that silences repeats, to the closing line and then gameOver(), which pops or
 * replaces the scene. helperName forms the store keys and file paths, so a subclass must set it
 * before the hint, bubble or instruction methods run.
 */
#include "framework/jt_layer.h"

#include <algorithm>
#include <cstdio>

#include "engine/action/action.h"
#include "engine/action/ease.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "engine/core/renderer.h"
#include "engine/core/store.h"
#include "engine/core/transition.h"
#include "engine/event/event_dispatcher.h"
#include "framework/play_mode.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {
// Built on first use, so it can be set at any point of the launch. Until then it holds an empty
// function, which gameOver() tests for.
JTLayer::NextGameProvider& nextGameProvider() {
  static JTLayer::NextGameProvider provider;
  return provider;
}
}  // namespace

void JTLayer::setNextGameProvider(NextGameProvider provider) { nextGameProvider() = std::move(provider); }

// The order matters: listeners and scheduled callbacks hold a raw pointer to this layer, so they
// go first, and the children must let go of their textures before the purge can find those unused.
JTLayer::~JTLayer() {
  Engine* e = Engine::instance();
  if (!e) return;
  e->getEventDispatcher().removeEventListenersForTarget(this);
  unscheduleAllCallbacks();
  removeAllChildrenWithCleanup(true);
  e->purgeUnusedTextures();
  e->getRenderer().discardQueued();
}

bool JTLayer::init() {
  Engine* e = Engine::instance();
  if (!e) return false;
  visibleSize = e->getVisibleSize();
  setContentSize(visibleSize);
  errorPromptIndex = 0;
  encouragementPromptIndex = 0;

  Ref<Node> ui = Node::create();
  ui->setContentSize(visibleSize);
  addChild(ui, 5);
  // A plain pointer is enough here: the layer's child list keeps the node alive.
  uiNode = ui.get();

  Ref<KeyboardListener> keys = KeyboardListener::create();
  keys->onKeyReleased = [](KeyCode key) {
    if (key == KeyCode::Back) Engine::instance()->popScene();
  };
  e->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

  Ref<Button> back = Button::create("images/common/back_normal.png", "images/common/back_pressed.png");
  back->setPosition(60, visibleSize.height - 60);
  back->setZoomScale(0);
  back->addClickEventListener([this](Button*) {
    // Stopping must come before the click, which would otherwise be cut off with the rest. The id
    // is kept so that MiniGame::onExit() can spare this one sound.
    SoundManager::getInstance()->stopAllEffect();
    backClickId = SoundManager::getInstance()->playEffect("sfx/common/button_click.mp3", false, 1.0f, false);
    Engine::instance()->popScene();
  });
  uiNode->addChild(back, 10);
  backButton = back.get();

  setOnEnterTransitionDidFinishCallback([this] {
    SoundManager::getInstance()->pauseBackgroundMusic();
    Engine::instance()->getEventDispatcher().setEnabled(true);
    setGameUI();
  });
  return true;
}

// Clamps the node's position, not its edges, so the picture may stick out of the box by its part
// beyond the anchor. The box is taken into the parent's space, where the position is measured.
// MiniGame passes 10% to 90% of the screen: on a width of 1000, x stays within 100..900.
void JTLayer::limitInsideBox(Node* node, Vec2 min, Vec2 max) {
  if (!node) return;
  Node* parent = node->getParent();
  Vec2 lo = parent ? parent->convertToNodeSpace(min) : min;
  Vec2 hi = parent ? parent->convertToNodeSpace(max) : max;
  Vec2 p = node->getPosition();
  if (p.x < lo.x) p.x = lo.x;
  if (p.x > hi.x) p.x = hi.x;
  if (p.y < lo.y) p.y = lo.y;
  if (p.y > hi.y) p.y = hi.y;
  node->setPosition(p);
}

// A key never stored reads as false, so the first call returns true, the second false, the third
// true.
bool JTLayer::nextVariation(const std::string& key) {
  Store& store = Engine::instance()->getStore();
  const bool variation = !store.getBool(key, false);
  store.setBool(key, variation);
  store.flush();
  return variation;
}

void JTLayer::replaceParentOfChild(Node* child, Node* newParent, int zOrder, bool cleanup) {
  if (!child || !newParent) return;
  // Removal may drop the last reference to the child; this one keeps it alive until the new parent
  // holds it.
  Ref<Node> keep(child);
  Node* oldParent = child->getParent();
  // Taken before the removal, while the old parent can still convert it. Only the position is
  // carried over: scale and rotation are then seen through the new parent.
  Vec2 world = oldParent ? oldParent->convertToWorldSpace(child->getPosition()) : child->getPosition();
  child->removeFromParentAndCleanup(cleanup);
  newParent->addChild(child, zOrder);
  child->setPosition(newParent->convertToNodeSpace(world));
}

bool JTLayer::hasHintBeenPlayed() { return Engine::instance()->getStore().getBool(helperName + "_HintPlayed", false); }

void JTLayer::setHasHintBeenPlayed(bool played) {
  Store& s = Engine::instance()->getStore();
  s.setBool(helperName + "_HintPlayed", played);
  s.flush();
}

std::string JTLayer::getEncouragementPrompt() {
  if (encouragementPrompts.empty()) return {};
  // Steps first and reads after, unlike playInRotation(): with three prompts and the index at 0,
  // the calls return entries 1, 2, 0.
  encouragementPromptIndex = (encouragementPromptIndex + 1) % static_cast<int>(encouragementPrompts.size());
  return encouragementPrompts[static_cast<size_t>(encouragementPromptIndex)];
}

void JTLayer::playEncouragementPrompt() {
  Narrator* n = Narrator::getInstance();
  // Told before the early return below, so a pending correction is dropped even when no new praise
  // is said.
  n->rightMove();
  // A praise already waits its turn behind the answer that speaks: one is enough, and the
  // rotation goes on from it.
  if (n->hasQueued(Narrator::Kind::Praise)) return;
  playInRotation(encouragementPrompts, encouragementPromptIndex, Narrator::Kind::Praise);
}

void JTLayer::playErrorPrompt(float after) {
  playInRotation(errorPrompts, errorPromptIndex, Narrator::Kind::Correction, after);
}

// The index is the layer's own, passed by reference, so the rotation lasts between calls. With
// three prompts and index 2, the third is said and the index returns to 0. The turn is used up
// when the line is handed over, even if a delayed correction is later dropped.
void JTLayer::playInRotation(const std::vector<std::string>& prompts, int& index, Narrator::Kind kind, float after) {
  if (prompts.empty()) return;
  const int n = static_cast<int>(prompts.size());
  if (index >= n || index < 0) index = 0;  // the list may have been refilled shorter
  const std::string& file = prompts[static_cast<size_t>(index)];
  if (after > 0) {
    Narrator::getInstance()->sayLater(file, after, kind);
  } else {
    narrate(file, kind);
  }
  index = (index + 1) % n;
}

Narrator::LineId JTLayer::narrate(const std::string& file, Narrator::Kind kind) {
  return Narrator::getInstance()->say(file, kind);
}

void JTLayer::narrateThen(const std::string& file, float slot, std::function<void()> then) {
  runAction(AfterLine::create(narrate(file), slot, std::move(then)));
}

void JTLayer::setCurrentInstruction(std::vector<std::string> files) {
  currentInstruction = std::move(files);
  for (const std::string& file : currentInstruction) Narrator::getInstance()->forgetHeard(file);
}

// `next` decides only how the first file is placed; each later one is chained to the id before it.
// For A, B, C the result is the id of C, so a caller can wait for the whole instruction. An empty
// list says nothing and returns 0.
Narrator::LineId JTLayer::sayCurrentInstruction(bool next) {
  Narrator* n = Narrator::getInstance();
  Narrator::LineId last = 0;
  for (size_t i = 0; i < currentInstruction.size(); ++i) {
    // Its lines stay together: names or answers waiting behind the first come after the last.
    last = i > 0 ? n->sayAfter(last, currentInstruction[i])
                 : (next ? n->sayNext(currentInstruction[i]) : n->say(currentInstruction[i]));
  }
  return last;
}

// True for an empty list, so MiniGame::teach() does not try to say an instruction that is not
// there.
bool JTLayer::currentInstructionHeard() const {
  Narrator* n = Narrator::getInstance();
  return std::all_of(currentInstruction.begin(), currentInstruction.end(),
                     [n](const std::string& file) { return n->wasHeard(file); });
}

void JTLayer::repeatInstruction() {
  // After the closing line there is nothing left to do: a stale instruction would only hold
  // the game back.
  if (currentInstruction.empty() || endSequence) return;
  Narrator::getInstance()->holdStepsFor(sayCurrentInstruction());
  if (thumbnail) {
    // A second tap during the bounce starts afresh from full size, rather than running two
    // scalings at once.
    thumbnail->stopAllActions();
    thumbnail->setScale(1.0f);
    thumbnail->runAction(
        Sequence::create(ScaleTo::create(0.08f, 1.25f), Ease::create(ScaleTo::create(0.3f, 1.0f), Curve::BounceOut)));
  }
}

// Needs `thumbnail` to be set already, as the listener is bound to it. The touch must both begin
// and end on the picture: a finger that slides off repeats nothing. A hidden thumbnail claims no
// touch.
void JTLayer::listenToThumbnail() {
  Ref<TouchListener> tap = TouchListener::create();
  tap->setSwallowTouches(true);
  auto inside = [this](Touch* t) {
    return thumbnail && thumbnail->isVisible() && thumbnail->getParent() &&
           thumbnail->getBoundingBox().containsPoint(thumbnail->getParent()->convertToNodeSpace(t->getLocation()));
  };
  tap->onTouchBegan = inside;
  tap->onTouchEnded = [this, inside](Touch* t) {
    if (inside(t)) repeatInstruction();
  };
  Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(tap, thumbnail);
}

void JTLayer::playEffect(const std::string& file, bool loop, float volume) {
  SoundManager::getInstance()->playEffect(file, loop, volume, false);
}

// Two sprites make the bubble, at orders 1000 and 1001. The thumbnail is a child of the lower one,
// so the upper one is drawn over it.
void JTLayer::addInstructionsPromptOnTop(bool onTop) {
  Ref<Sprite> below = Sprite::create("images/common/dialog_bg_below.png");
  below->setFlippedX(!onTop);
  below->setFlippedY(onTop);
  below->setAnchorPoint(onTop ? Vec2(1, 1) : Vec2(0, 0));
  below->setNormalizedPosition(onTop ? Vec2(0.99f, 0.99f) : Vec2(0.01f, 0.01f));
  addChild(below, 1000);

  char thumbPath[128];
  std::snprintf(thumbPath, sizeof thumbPath, "images/common/thumbnail_%s.png", helperName.c_str());
  Ref<Sprite> thumb = Sprite::create(thumbPath);
  thumb->setNormalizedPosition(onTop ? Vec2(0.88f, 0.5f) : Vec2(0.12f, 0.5f));
  below->addChild(thumb);
  thumbnail = thumb.get();
  // An instruction the subclass has already set is kept.
  if (currentInstruction.empty()) currentInstruction = {"sfx/" + helperName + "/game_intro.mp3"};
  listenToThumbnail();

  Ref<Sprite> above = Sprite::create("images/common/dialog_bg_above.png");
  above->setFlippedX(!onTop);
  above->setFlippedY(onTop);
  above->setAnchorPoint(onTop ? Vec2(1, 1) : Vec2(0, 0));
  above->setNormalizedPosition(onTop ? Vec2(0.99f, 0.99f) : Vec2(0.01f, 0.01f));
  addChild(above, 1001);

  Size s = above->getContentSize();
  // The text wraps in a box of 75% by 56% of the picture: 300 by 112 for one of 400 by 200.
  Ref<Label> label = Label::createWithTTF("", "fonts/Trebuchet MS Bold.ttf", 18,
                                          Size(s.width * 0.75f, s.height * 0.56f), TextHAlign::Left, TextVAlign::Top);
  label->setTextColor({61, 43, 61, 255});
  label->setNormalizedPosition(onTop ? Vec2(0.4f, 0.65f) : Vec2(0.61f, 0.25f));
  above->addChild(label);
  instructionsLabel = label.get();
}

void JTLayer::sayClosingLineThenGameOver(const std::string& file, float atLeast) {
  // It waits for an answer still speaking, then speaks whole; the game ends after it. A line
  // the child asked to hear again does not hold the end back.
  Narrator::getInstance()->holdStepsFor(0);
  runAction(AfterLine::create(narrate(file, Narrator::Kind::Closing), atLeast, [this] { gameOver(); }));
}

bool JTLayer::playMode() { return Engine::instance()->getStore().getBool(kPlayModeKey, false); }

void JTLayer::playEndSequence() {
  endSequence = true;
  // In play mode the game moves on by itself, so the button goes; in learn mode it stays usable
  // during the ending.
  if (playMode() && backButton) {
    backButton->setVisible(false);
    backButton->setEnabled(false);
  }
}

// Cuts every effect at once, so a closing line must be over before this is called.
void JTLayer::gameOver() {
  SoundManager::getInstance()->stopAllEffect();
  Engine* e = Engine::instance();
  if (!playMode()) {
    e->popScene();
    return;
  }
  // The first call fetches the stored function, the second pair of brackets runs it. A provider
  // may return null too, as makeGameScene() does when init() fails; both cases end in a pop.
  Ref<Scene> next = nextGameProvider() ? nextGameProvider()() : nullptr;
  if (!next) {
    e->popScene();
    return;
  }
  // A provider may hand over through a fade of its own.
  if (next->isTransition()) {
    e->replaceScene(next);
    return;
  }
  e->replaceScene(TransitionFade::create(1.0f, next.get(), Color3B::white()));
}
