#include "framework/mini_game.h"

#include <algorithm>
#include <cmath>

#include "engine/action/colour_actions.h"
#include "engine/action/ease.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "engine/scene/render_texture.h"
#include "framework/jt_utility.h"
#include "sound/narrator.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// Held items are drawn above their neighbours while they travel under the finger.
constexpr int kHeldZOrder = 100;
// A picture counts as there under the finger where its alpha is above this.
constexpr uint8_t kOpaqueAlpha = 16;
// Above everything of a game but its speech bubble; the touch watcher above even that.
constexpr int kHandZOrder = 900;
constexpr int kWatcherZOrder = 5000;
// A lost instruction is said again at most this many times while it stays current.
constexpr int kMostResays = 3;
const char* const kTeachKey = "teach";
// Every game says its first line within this many seconds of its start.
constexpr double kOpensWithin = 2.0;
// A line that began this long ago or less is still at its first words.
constexpr double kJustBegun = 0.5;

double gameTime() {
  Engine* e = Engine::instance();
  return e ? e->getTime() : 0.0;
}

std::vector<const Node*> pathFromRoot(const Node* n) {
  std::vector<const Node*> path;
  for (; n; n = n->getParent()) path.push_back(n);
  std::reverse(path.begin(), path.end());
  return path;
}

// True when `a` is drawn after (above) `b`: children of negative order before their parent,
// the others after it, siblings by order and then by arrival.
bool drawnAbove(const Node* a, const Node* b) {
  const std::vector<const Node*> pa = pathFromRoot(a), pb = pathFromRoot(b);
  size_t i = 0;
  while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
  if (i == pa.size()) return i < pb.size() && pb[i]->getLocalZOrder() < 0;
  if (i == pb.size()) return pa[i]->getLocalZOrder() >= 0;
  if (pa[i]->getLocalZOrder() != pb[i]->getLocalZOrder()) return pa[i]->getLocalZOrder() > pb[i]->getLocalZOrder();
  return pa[i]->getOrderOfArrival() > pb[i]->getOrderOfArrival();
}

bool boxContains(const Node* node, Vec2 world) {
  const Node* parent = node->getParent();
  return node->getBoundingBox().containsPoint(parent ? parent->convertToNodeSpace(world) : world);
}

// What is drawn of an item is its own picture and the pictures it carries (a number, a tag):
// a touch on any of them is a touch on the item.
template <class Test>
bool anyPart(Node* node, Vec2 world, const Test& test) {
  if (boxContains(node, world) && test(node)) return true;
  for (const Ref<Node>& child : node->getChildren())
    if (child->isVisible() && anyPart(child.get(), world, test)) return true;
  return false;
}

bool covers(Node* node, Vec2 world) {
  return anyPart(node, world, [](Node*) { return true; });
}

// Whether the node's own picture is opaque at the screen point. A picture from a file answers
// from the texel under the point, kept on the CPU when it was loaded; any other (a render
// texture's) is drawn alone into one pixel at that point and read back. Anything but a picture
// is its box.
bool opaqueAt(Node* node, Vec2 world) {
  auto* sprite = dynamic_cast<Sprite*>(node);
  if (!sprite || !sprite->getTexture() || !sprite->getSpriteFrame()) return true;
  const Vec2 q = sprite->convertToNodeSpace(world);
  const Rect frame = sprite->getSpriteFrame()->getRect();
  if (q.x < 0 || q.y < 0 || q.x >= frame.size.width || q.y >= frame.size.height) return false;
  // Texture rows run from the top; the node's y from the bottom of the frame.
  const int lx = static_cast<int>(q.x), ly = static_cast<int>(q.y);
  const int left = static_cast<int>(frame.minX()), top = static_cast<int>(frame.minY());
  const int w = static_cast<int>(frame.size.width), h = static_cast<int>(frame.size.height);
  const int tx = left + (sprite->isFlippedX() ? w - 1 - lx : lx);
  const int ty = top + (sprite->isFlippedY() ? ly : h - 1 - ly);
  switch (sprite->getTexture()->solidAt(tx, ty)) {
    case Texture::Solid::Yes: return true;
    case Texture::Solid::No: return false;
    case Texture::Solid::Unknown: break;
  }
  Ref<RenderTexture> pixel = RenderTexture::create(1, 1);
  if (!pixel) return true;
  Ref<Sprite> copy = Sprite::createWithSpriteFrame(sprite->getSpriteFrame());
  copy->setFlippedX(sprite->isFlippedX());
  copy->setFlippedY(sprite->isFlippedY());
  copy->setAnchorPoint(Vec2(0, 0));
  copy->setPosition(0.5f - q.x, 0.5f - q.y);
  pixel->beginWithClear(0, 0, 0, 0);
  pixel->visitNode(copy.get());
  pixel->end();
  std::vector<uint8_t> rgba;
  if (!pixel->readPixels(rgba) || rgba.size() < 4) return true;
  return rgba[3] > kOpaqueAlpha;
}

// The box of everything drawn of `node` (its own picture and every visible picture it carries,
// a tag that sticks out included), in the space `toSpace` takes the node's own space to.
engine::Rect drawnBox(const Node* node, const AffineTransform& toSpace) {
  const Size size = node->getContentSize();
  bool any = size.width > 0 && size.height > 0;
  engine::Rect box = toSpace.apply(engine::Rect(0, 0, size.width, size.height));
  for (const Ref<Node>& child : node->getChildren()) {
    if (!child->isVisible()) continue;
    const engine::Rect part = drawnBox(child.get(), toSpace * child->nodeToParentTransform());
    if (part.size.width <= 0 || part.size.height <= 0) continue;
    if (!any) {
      box = part;
      any = true;
      continue;
    }
    const float x0 = std::min(box.minX(), part.minX()), y0 = std::min(box.minY(), part.minY());
    const float x1 = std::max(box.maxX(), part.maxX()), y1 = std::max(box.maxY(), part.maxY());
    box = engine::Rect(x0, y0, x1 - x0, y1 - y0);
  }
  return any ? box : engine::Rect();
}

}  // namespace

MiniGame::MiniGame(GameSetup gameSetup) : setup(std::move(gameSetup)) {}

bool MiniGame::init() {
  if (!JTLayer::init()) return false;
  helperName = setup.helperName;
  firstEffect = SoundManager::getInstance()->effectIds().size();

  touchListener = listenToTouches(this);

  // Sees every touch on the game before anything else does, and claims none: any touch stops
  // the showing hand and puts the reminders back to the start. It also keeps the teaching
  // clock, which the game's own unscheduling leaves alone.
  Ref<Node> watcherNode = Node::create();
  addChild(watcherNode, kWatcherZOrder);
  watcher = watcherNode.get();
  // It holds each finger (without swallowing it) to know while one is down: a finger that the
  // game, or a part of it, holds too is the child at work (driving, pushing, pressing), never a
  // child who waits.
  Ref<TouchListener> watch = TouchListener::create();
  watch->onTouchBegan = [this](Touch* touch) {
    childTouched();
    fingersDown.push_back(touch->getId());
    // The thumbnail says the instruction again; while the game is about to say its first line,
    // or has just begun to say an instruction, the child hears it anyway, and a line cut at its
    // first words would be a stutter (the opening cuts the thumbnail's line a moment later, or
    // the thumbnail cuts the line just begun). The touch stops here.
    watchListener->setSwallowTouches(onThumbnail(touch->getLocation()) && instructionJustBegun());
    return true;
  };
  const auto lifted = [this](Touch* touch) { std::erase(fingersDown, touch->getId()); };
  watch->onTouchEnded = lifted;
  watch->onTouchCancelled = lifted;
  Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(watch, watcher);
  watchListener = watch.get();

  if (!setup.background.empty()) {
    Ref<Sprite> bg = Sprite::create(picture(setup.background));
    bg->setNormalizedPosition(Vec2(0.5f, 0.5f));
    addChild(bg.get());
    background = bg.get();
  }
  return true;
}

void MiniGame::setGameUI() {
  touchListener->setEnabled(false);
  selectedItem = nullptr;

  SoundManager* sounds = SoundManager::getInstance();
  for (const std::string& file : setup.sounds) sounds->preloadEffect(sound(file));
  sounds->preloadEffect(kCueSound);

  addInstructionsPromptOnTop(setup.promptOnTop);
  instructionsLabel->setString(setup.invitation);

  if (!setup.variationKey.empty()) variation = nextVariation(setup.variationKey);

  errorPrompts.clear();
  for (const std::string& file : setup.errorPrompts) errorPrompts.push_back(sound(file));
  encouragementPrompts.clear();
  for (const std::string& file : setup.encouragementPrompts) encouragementPrompts.push_back(sound(file));

  promptsShuffled = false;
  reminders = 0;
  cued = false;
  resays = 0;
  lastActivity = gameTime();
  lastReminder = -1e9;
  opened = false;
  openedBy = gameTime() + kOpensWithin;
  watcher->schedule([this](float dt) { teach(dt); }, 0.0f, kTeachKey);
  startGame();
  if (!promptsShuffled) shufflePrompts();
}

void MiniGame::rightMove() {
  Narrator::getInstance()->rightMove();
  childTouched();
}

void MiniGame::wrongMove() { childTouched(); }

void MiniGame::sayTask(std::vector<std::string> files, bool next) {
  setCurrentInstruction(std::move(files));
  resays = 0;
  resayFor = currentInstruction;
  sayCurrentInstruction(next);
}

void MiniGame::childTouched() {
  lastActivity = gameTime();
  reminders = 0;
  lastReminder = -1e9;
  cued = false;
  hideHand();
  if (cueId >= 0) {
    SoundManager::getInstance()->stopEffect(cueId);
    cueId = -1;
  }
}

void MiniGame::hideHand() {
  if (ghost) {
    ghost->removeFromParent();
    ghost = nullptr;
  }
  if (!hand) return;
  hand->stopAllActions();
  hand->setVisible(false);
}

bool MiniGame::holdsSomething() const {
  const EventDispatcher& dispatcher = Engine::instance()->getEventDispatcher();
  for (int id : fingersDown) {
    for (const TouchListener* l : dispatcher.claimantsOf(id))
      if (l != watchListener) return true;
  }
  return false;
}

bool MiniGame::coveredByOverlay() const {
  const Node* scene = getParent();
  if (!scene) return false;
  for (const Ref<Node>& child : scene->getChildren()) {
    if (child.get() != this && child->isVisible() && dynamic_cast<const Layer*>(child.get())) return true;
  }
  return false;
}

void MiniGame::showSpokenWords() {
  Narrator* n = Narrator::getInstance();
  if (endSequence || !instructionsLabel || !n->isSpeaking() || n->speakingKind() != Narrator::Kind::Instruction) return;
  const std::string& file = n->speakingFile();
  if (file == bubbleFor) return;
  bubbleFor = file;
  // A game that writes its own words in the bubble (a page's sentence) keeps them there.
  const std::string& shown = instructionsLabel->getString();
  if (shown != setup.invitation && shown != bubbleShows) return;
  // A line of the current instruction shows the lines before it too, so the bubble builds up
  // the instruction as it is said ("Find this letter:", then "Find this letter: B.").
  const auto wordsOf = [n](auto from, auto to) {
    std::string text;
    for (auto f = from; f != to; ++f) {
      const std::string words = n->wordsOf(*f);
      if (words.empty()) continue;
      text += (text.empty() ? "" : " ") + words;
    }
    return text;
  };
  auto at = std::find(currentInstruction.begin(), currentInstruction.end(), file);
  const bool current = at != currentInstruction.end();
  // The instruction said again (a reminder) keeps its whole text up: the bubble does not shrink
  // back to its first line and grow again each time.
  if (current && shown == wordsOf(currentInstruction.begin(), currentInstruction.end())) return;
  const std::string text = current ? wordsOf(currentInstruction.begin(), at + 1) : wordsOf(&file, &file + 1);
  if (text.empty()) return;
  instructionsLabel->setString(text);
  bubbleShows = text;
}

bool MiniGame::instructionJustBegun() const {
  if (!opened) return true;
  const Narrator* n = Narrator::getInstance();
  if (!n->isSpeaking() || n->speakingKind() != Narrator::Kind::Instruction || n->speakingFile() != lineSpeaking)
    return false;
  return gameTime() - lineSince < kJustBegun;
}

bool MiniGame::onThumbnail(Vec2 world) const {
  const Node* parent = thumbnail ? thumbnail->getParent() : nullptr;
  return parent && thumbnail->isVisible() &&
         thumbnail->getBoundingBox().containsPoint(parent->convertToNodeSpace(world));
}

void MiniGame::teach(float) {
  showSpokenWords();
  const double t = gameTime();
  Narrator* n = Narrator::getInstance();
  const std::string speaking = n->isSpeaking() ? n->speakingFile() : std::string();
  if (speaking != lineSpeaking) {
    lineSpeaking = speaking;
    lineSince = t;
  }
  // A game with no voice to speak (a file missing) is open all the same a moment on.
  opened = opened || speaking.rfind(sound(""), 0) == 0 || t >= openedBy;
  // The hand of a cue keeps the quiet: the spoken reminder after it comes when it is due.
  const bool handMoving = hand && hand->isVisible() && !cueShowing;
  if (endSequence || selectedItem || handMoving || holdsSomething() || n->isBusy() || coveredByOverlay() ||
      !waitsForChild()) {
    lastActivity = t;
    return;
  }
  lastActivity = std::max(lastActivity, n->quietSince());
  const double quiet = t - lastActivity;
  if (currentInstruction != resayFor) {
    resayFor = currentInstruction;
    resays = 0;
  }
  // Said again at the first quiet moment: the child may not have heard what to do.
  if (quiet >= kResay && resays < kMostResays && !currentInstructionHeard()) {
    ++resays;
    sayCurrentInstruction();
    lastActivity = t;
    return;
  }
  const bool spaced = reminders < 2 || t - lastReminder >= kRemindEvery;
  if (reminders >= 2 && !cued) {
    // Halfway through the quiet before the next spoken reminder, the hand shows the move again
    // with a soft call and no words: the child is not left in silence, nor told the same line
    // over and over.
    const double nextReminder = std::max(lastReminder + kRemindEvery, lastActivity + kRemindAfter);
    if (t >= (lastActivity + nextReminder) / 2) {
      cued = true;
      if (showMove()) {
        cueShowing = true;
        cueId = SoundManager::getInstance()->playEffect(kCueSound, false, 1.0f, false);
      }
      return;
    }
  }
  if (quiet < kRemindAfter || !spaced) return;
  ++reminders;
  lastReminder = t;
  lastActivity = t;
  cued = false;
  if (reminders < 2) {
    sayCurrentInstruction();
    return;
  }
  for (const std::string& name : namesOfShownMove()) n->sayNext(name, Narrator::Kind::Answer);
  sayCurrentInstruction(true);
  showMove();
}

bool MiniGame::showMove() {
  const ShownMove move = moveToShow();
  cueShowing = false;
  if (!move.valid) return false;
  if (!hand) {
    Ref<Sprite> picture = Sprite::create("images/common/showing_hand.png");
    // The fingertip is the point that shows.
    picture->setAnchorPoint(Vec2(0.32f, 0.96f));
    addChild(picture, kHandZOrder);
    hand = picture.get();
  }
  hand->stopAllActions();
  hand->setVisible(true);
  hand->setOpacity(0);
  hand->setScale(1.0f);
  hand->setPosition(convertToNodeSpace(move.from));
  Sprite* h = hand;
  Ref<FiniteTimeAction> gone = CallFunc::create([h] { h->setVisible(false); });
  if (move.press) {
    hand->runAction(Sequence::create(FadeIn::create(0.25f), ScaleTo::create(0.15f, 0.85f), ScaleTo::create(0.15f, 1.0f),
                                     DelayTime::create(0.25f), ScaleTo::create(0.15f, 0.85f),
                                     ScaleTo::create(0.15f, 1.0f), DelayTime::create(0.3f), FadeOut::create(0.4f),
                                     gone));
    return true;
  }
  hand->runAction(Sequence::create(FadeIn::create(0.25f), ScaleTo::create(0.1f, 0.9f), DelayTime::create(0.15f),
                                   Ease::create(MoveTo::create(1.3f, convertToNodeSpace(move.to)), Curve::SineInOut),
                                   ScaleTo::create(0.1f, 1.0f), DelayTime::create(0.4f), FadeOut::create(0.4f), gone));
  carryCopyOf(move);
  return true;
}

void MiniGame::carryCopyOf(const ShownMove& move) {
  if (ghost) {
    ghost->removeFromParent();
    ghost = nullptr;
  }
  Node* item = move.item;
  if (!item || !item->getParent()) return;
  // The item drawn once, as it looks now (its number, its tag, whatever of it sticks out of its
  // own box), into a picture of its own: the item is put at the picture's corner for the draw
  // and back at once.
  const engine::Rect box = drawnBox(item, item->nodeToParentTransform());
  if (box.size.width < 1 || box.size.height < 1) return;
  Ref<RenderTexture> copy =
      RenderTexture::create(static_cast<int>(std::ceil(box.size.width)), static_cast<int>(std::ceil(box.size.height)));
  if (!copy) return;
  const Vec2 at = item->getPosition();
  item->setPosition(at - box.origin);
  copy->beginWithClear(0, 0, 0, 0);
  copy->visitNode(item);
  copy->end();
  item->setPosition(at);
  // Where the copy's middle is against the point the hand shows.
  const Vec2 middle = item->getParent()->convertToWorldSpace(Vec2(box.midX(), box.midY()));
  const Vec2 offset = middle - move.from;
  copy->setAnchorPoint(Vec2(0.5f, 0.5f));
  copy->setPosition(convertToNodeSpace(middle));
  addChild(copy.get(), kHandZOrder - 1);
  ghost = copy;
  Sprite* picture = copy->getSprite();
  if (picture) {
    picture->setOpacity(0);
    picture->runAction(Sequence::create(FadeTo::create(0.25f, 170), DelayTime::create(1.95f), FadeOut::create(0.4f)));
  }
  copy->runAction(
      Sequence::create(DelayTime::create(0.5f),
                       Ease::create(MoveTo::create(1.3f, convertToNodeSpace(move.to + offset)), Curve::SineInOut),
                       DelayTime::create(0.9f),
                       // Hidden, not removed, from inside its own action; the next
                       // showing or a touch lets it go.
                       CallFunc::create([c = copy.get()] { c->setVisible(false); })));
}

void MiniGame::shufflePrompts() {
  JTUtility::shuffleWithRand(errorPrompts);
  JTUtility::shuffleWithRand(encouragementPrompts);
  promptsShuffled = true;
}

void MiniGame::onExit() {
  // Leaving with an item in hand is no move: it goes home, and nothing of the drag is kept.
  if (selectedItem) {
    onDragCancelled(selectedItem);
    putSelectedItemHome();
  }
  SoundManager* sounds = SoundManager::getInstance();
  const std::vector<int> ids = sounds->effectIds();
  for (size_t i = std::min(firstEffect, ids.size()); i < ids.size(); ++i) {
    // The back button's click is the one sound that belongs to leaving, not to the game.
    if (ids[i] != backClickId) sounds->stopEffect(ids[i]);
  }
  // Nothing the narrator still had to say belongs to the next screen.
  Narrator::getInstance()->forgetQueue();
  for (const std::string& file : setup.sounds) sounds->unloadEffect(sound(file));
  sounds->unloadEffect(kCueSound);
  JTLayer::onExit();
}

Vec2 MiniGame::worldPositionOf(const Node* node) {
  const Node* parent = node->getParent();
  return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

Node* MiniGame::itemAt(const std::vector<Node*>& candidates, Vec2 world) {
  std::vector<Node*> under;
  for (Node* n : candidates) {
    // Shrunk to nothing is gone: a box of no size still holds the one point at its corner.
    if (!n || !n->isVisible()) continue;
    const Rect box = n->getWorldBoundingBox();
    if (box.size.width * box.size.height <= 0) continue;
    if (covers(n, world)) under.push_back(n);
  }
  if (under.empty()) return nullptr;
  std::stable_sort(under.begin(), under.end(), [](const Node* a, const Node* b) { return drawnAbove(a, b); });
  // A lone box is taken whole, so a small hand need not hit the picture to the pixel.
  if (under.size() == 1) return under.front();
  for (Node* n : under)
    if (anyPart(n, world, [world](Node* part) { return opaqueAt(part, world); })) return n;
  return under.front();
}

float MiniGame::coveredShare(const Node* item, const Node* picture) {
  if (!item || !picture) return 0;
  const Rect a = item->getWorldBoundingBox(), b = picture->getWorldBoundingBox();
  const float area = a.size.width * a.size.height;
  if (area <= 0) return 0;
  const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
  const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
  return w > 0 && h > 0 ? w * h / area : 0;
}

Node* MiniGame::dropTarget(const Node* item, const std::vector<Node*>& targets, float radius,
                           const PictureOf& pictureOf) {
  if (!item) return nullptr;
  const Vec2 at = worldPositionOf(item);
  Node* nearest = nullptr;
  float nearestDistance = 0;
  for (Node* t : targets) {
    if (!t) continue;
    const float d = at.distance(worldPositionOf(t));
    if (!nearest || d < nearestDistance) {
      nearest = t;
      nearestDistance = d;
    }
  }
  if (!nearest) return nullptr;
  if (nearestDistance <= radius) return nearest;
  // A small hand lets go a little off the mark, still over the target's picture: it counts
  // where no other target is nearer, so an item between two targets is never given to the
  // farther one.
  const Node* picture = pictureOf ? pictureOf(nearest) : nearest;
  return coveredShare(item, picture) > kMostOfTheItem ? nearest : nullptr;
}

bool MiniGame::isSelectedTouch(const Touch* touch) const {
  return selectedItem && touch && touch->getId() == selectedTouchId;
}

bool MiniGame::onTouchBegan(Touch* touch) {
  if (selectedItem) return false;
  Node* item = itemAt(dragCandidates(), touch->getLocation());
  if (!item) return false;
  pickUp(item, touch);
  return true;
}

void MiniGame::onTouchMoved(Touch* touch) {
  if (!isSelectedTouch(touch)) return;
  // Where the finger is, not how far it went: an item held back at the edge of the box comes
  // under the finger again as soon as the finger is back inside.
  Node* parent = selectedItem->getParent();
  const Vec2 at = touch->getLocation() + grabOffset;
  selectedItem->setPosition(parent ? parent->convertToNodeSpace(at) : at);
  limitInsideBox(selectedItem, Vec2(0.1f * visibleSize.width, 0.1f * visibleSize.height),
                 Vec2(0.9f * visibleSize.width, 0.9f * visibleSize.height));
  onSelectedItemMoved(touch);
}

void MiniGame::onTouchEnded(Touch* touch) {
  if (!isSelectedTouch(touch)) return;
  onDrop(selectedItem);
}

void MiniGame::onTouchCancelled(Touch* touch) {
  if (!isSelectedTouch(touch)) return;
  onDragCancelled(selectedItem);
  if (selectedItem) sendSelectedItemHome();
}

void MiniGame::settle(Node* item) {
  for (Node* n = item; n && n != this; n = n->getParent()) {
    auto rest = rests.find(n);
    if (n == item) {
      n->stopAllActions();
    } else if (rest != rests.end()) {
      n->stopAllActions();
      n->setPosition(rest->second.place);
      n->setScale(rest->second.scale);
    }
  }
  auto rest = rests.find(item);
  if (rest != rests.end()) item->setScale(rest->second.scale);
}

void MiniGame::pickUp(Node* item, Touch* touch) {
  const Vec2 world = worldPositionOf(item);
  settle(item);
  auto rest = rests.find(item);
  selectedItemHome = rest != rests.end() ? rest->second.place : item->getPosition();
  // The carriers may have jumped to their resting places: the item stays under the finger.
  if (Node* parent = item->getParent()) item->setPosition(parent->convertToNodeSpace(world));

  selectedItem = item;
  selectedTouchId = touch->getId();
  grabOffset = world - touch->getLocation();
  heldScale = item->getScale();
  heldRotation = item->getRotation();
  Node* lifted = liftedNodeOf(item);
  liftedZOrder = lifted->getLocalZOrder();
  lifted->setLocalZOrder(kHeldZOrder);
  // The child acts: what the narrator was telling it to do has been heard enough.
  Narrator::getInstance()->childActed();
  onPickUp(item);
}

void MiniGame::putDown(Node* item) {
  liftedNodeOf(item)->setLocalZOrder(liftedZOrder);
  item->setScale(heldScale);
  item->setRotation(heldRotation);
}

Ref<FiniteTimeAction> MiniGame::homeward(Node*, Vec2 home) { return MoveTo::create(0.1f, home); }

void MiniGame::sendSelectedItemHome() {
  Node* item = selectedItem;
  if (!item) return;
  selectedItem = nullptr;
  touchListener->setEnabled(false);
  item->runAction(Sequence::create(homeward(item, selectedItemHome), CallFunc::create([this, item] {
                                     putDown(item);
                                     touchListener->setEnabled(true);
                                   })));
}

void MiniGame::putSelectedItemHome() {
  Node* item = selectedItem;
  if (!item) return;
  selectedItem = nullptr;
  item->stopAllActions();
  item->setPosition(selectedItemHome);
  putDown(item);
}

void MiniGame::releaseSelectedItem() { selectedItem = nullptr; }

void MiniGame::restAt(Node* node, Vec2 place, float scale) { rests[node] = Rest{Ref<Node>(node), place, scale}; }

void MiniGame::countDone(int& left, int praiseEvery) {
  // Past the end nothing more counts: one end sequence per game.
  if (left <= 0) return;
  rightMove();
  if (--left <= 0) {
    playEndSequence();
  } else if (left % praiseEvery == 0) {
    playEncouragementPrompt();
  }
}

std::vector<Node*> MiniGame::childrenOf(const Node* node) {
  std::vector<Node*> children;
  if (!node) return children;
  for (const Ref<Node>& child : node->getChildren()) children.push_back(child.get());
  return children;
}

std::string MiniGame::picture(const std::string& name) const { return "images/" + helperName + "/" + name; }

std::string MiniGame::sound(const std::string& name) const { return "sfx/" + helperName + "/" + name; }

Ref<Sprite> MiniGame::addPicture(Node* parent, const std::string& name, Vec2 at, int z) {
  Ref<Sprite> s = Sprite::create(picture(name));
  s->setNormalizedPosition(at);
  parent->addChild(s.get(), z);
  return s;
}

void MiniGame::finish(const Ending& ending) {
  JTLayer::playEndSequence();
  touchListener->setEnabled(false);
  if (instructionsLabel) instructionsLabel->setString(ending.text);
  afterSeconds(ending.soundAfter, [this, file = ending.sound] {
    if (!file.empty()) playEffect(sound(file), false, 1.0f);
  });
  // Each node is held until its burst: none can come to stand at its address meanwhile.
  std::vector<std::pair<Ref<Node>, Stars>> stars;
  for (const Stars& burst : ending.stars) stars.emplace_back(burst.over, burst);
  afterSeconds(ending.starsAfter, [this, stars] {
    for (const auto& held : stars) sparkle(held.second);
  });
  // The closing line is waited for rather than given a fixed step: leaving stops every sound, so
  // a step shorter than the line would leave the child only its first words.
  const std::string line = sound(ending.line);
  const float atLeast = ending.atLeast;
  afterSeconds(ending.delay, [this, line, atLeast] { sayClosingLineThenGameOver(line, atLeast); });
}

void MiniGame::afterSeconds(float seconds, const std::function<void()>& then) {
  // What is due at once happens now, as part of the ending's first frame.
  if (seconds <= 0) {
    then();
    return;
  }
  runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create(then)));
}

void MiniGame::sparkle(const Stars& burst) {
  if (!burst.over) return;
  const Size size = burst.over->getContentSize();
  const bool whole = burst.spread.x == 0 && burst.spread.y == 0;
  Ref<ParticleEmitter> stars =
      JTUtility::animatedStarsWithPositionVariance(whole ? Vec2(size.width / 2, size.height / 2) : burst.spread);
  stars->setNormalizedPosition(burst.at);
  burst.over->addChild(stars.get());
}
