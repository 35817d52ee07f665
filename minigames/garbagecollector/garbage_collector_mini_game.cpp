/*
 * Runs the sorting game from laying out bins and rubbish to the closing cheer. Bins and pieces
 * carry their kind as a tag, and that tag decides which bin takes a piece and what is said about
 * it. The base class hands over picked-up and dropped pieces; a drop then leads either to the bin
 * or back home. A swallowed piece leaves the items layer, so that layer's children are just the
 * pieces still to be sorted or on their way into a bin. Touch stays closed while the first-play
 * hint runs and while a piece is being swallowed.
 */
#include "minigames/garbagecollector/garbage_collector_mini_game.h"

#include <random>

#include "engine/action/action.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// How close, in points between world positions, a piece must land to its own bin's centre.
constexpr float kDropDistance = 150;

struct Piece {
  const char* picture;
  int kind;
  float x, y;
};

// Two of each kind per set, in the order they are added (and hit-tested).
const Piece kSet1[] = {
    {"paper.png", GarbageCollectorMiniGame::kPaper, 0.08f, 0.35f},
    {"toothbrush.png", GarbageCollectorMiniGame::kPlastic, 0.19f, 0.23f},
    {"bananapeel.png", GarbageCollectorMiniGame::kFood, 0.38f, 0.29f},
    {"plasticbottle.png", GarbageCollectorMiniGame::kPlastic, 0.57f, 0.34f},
    {"newspaper.png", GarbageCollectorMiniGame::kPaper, 0.69f, 0.24f},
    {"drumstick.png", GarbageCollectorMiniGame::kFood, 0.91f, 0.32f},
};
const Piece kSet2[] = {
    {"plasticbag.png", GarbageCollectorMiniGame::kPlastic, 0.08f, 0.36f},
    {"magazines.png", GarbageCollectorMiniGame::kPaper, 0.24f, 0.25f},
    {"spray.png", GarbageCollectorMiniGame::kPlastic, 0.43f, 0.31f},
    {"pizza.png", GarbageCollectorMiniGame::kFood, 0.60f, 0.34f},
    {"box.png", GarbageCollectorMiniGame::kPaper, 0.74f, 0.28f},
    {"apple.png", GarbageCollectorMiniGame::kFood, 0.91f, 0.32f},
};

// The bin's pulse during the first-play hint.
Ref<Sequence> binPulse(float delay) {
  // Grows the bin by a fifth and shrinks it back, 0.2 seconds in all after the delay.
  return Sequence::create(DelayTime::create(delay), ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f));
}

}  // namespace

Ref<Scene> GarbageCollectorMiniGame::createScene() {
  // This game has no separate create(): the scene factory makes the layer itself.
  return makeGameScene<GarbageCollectorMiniGame>();
}

GarbageCollectorMiniGame::GarbageCollectorMiniGame()
    : MiniGame({.helperName = "garbagecollector",
                .background = "garbage_minigame_bg.jpg",
                .sounds = {"game_intro.mp3", "game_hint.mp3", "error_1.mp3", "error_2.mp3", "encouragement_1.mp3",
                           "encouragement_2.mp3", "paper.mp3", "plastic.mp3", "food.mp3", "game_completed1.mp3",
                           "game_completed2.mp3", "drop_food.mp3", "drop_paper.mp3", "drop_plastic.mp3", "pickup.mp3",
                           "return.mp3", "stars.mp3", "task.mp3"},
                .invitation = "Would you like to help me sort the trash into the right bins?",
                .errorPrompts = {"error_1.mp3"},
                .encouragementPrompts = {"encouragement_1.mp3", "encouragement_2.mp3"},
                .variationKey = "GarbageCollectorPreviousVaration"}) {}

// Gives null for a tag outside the three kinds, and for any kind until startGame has made the
// bins; callers check for it.
Sprite* GarbageCollectorMiniGame::getBin(int kind) const {
  switch (kind) {
    case kFood: return foodBin;
    case kPaper: return paperBin;
    case kPlastic: return plasticBin;
    default: return nullptr;
  }
}

void GarbageCollectorMiniGame::startGame() {
  // Must match the number of pieces in a set, since the ending comes when this count reaches zero.
  itemsRemaining = 6;

  struct BinPlace {
    const char* picture;
    int kind;
    float x;
    Sprite** field;
  };
  // Each row points at the member its bin is stored in, so one loop can fill all three.
  const BinPlace bins[] = {{"food_bin.png", kFood, 0.18f, &foodBin},
                           {"paper_bin.png", kPaper, 0.5f, &paperBin},
                           {"plastic_bin.png", kPlastic, 0.82f, &plasticBin}};
  for (const BinPlace& b : bins) {
    Ref<Sprite> bin = Sprite::create(picture(b.picture));
    bin->setAnchorPoint(Vec2(0.5f, 0.5f));
    bin->setPosition(b.x * visibleSize.width, 0.61f * visibleSize.height);
    bin->setTag(b.kind);
    addChild(bin);
    *b.field = bin.get();
  }

  // Practically invisible: it only holds the pieces, above the bins.
  Ref<ColorLayer> items = ColorLayer::create(Color4B{128, 128, 128, 1}, visibleSize.width, visibleSize.height);
  addChild(items);
  itemsLayer = items.get();
  // The layer has to exist by now: the pieces are placed by its size and become its children.
  if (variation) {
    addTrashSet1(itemsLayer);
  } else {
    addTrashSet2(itemsLayer);
  }

  // Once the hint has been heard, the child can start at once, even before the invitation is
  // spoken. On a first play touch opens only at the end of playBinHint.
  if (hasHintBeenPlayed()) {
    enableTouch();
    runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { playIntroSound(); })));
    return;
  }
  // The bin hint waits for the whole invitation.
  runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] {
                               narrateThen(sound("game_intro.mp3"), 0.5f, [this] { playBinHint(); });
                             })));
}

void GarbageCollectorMiniGame::playBinHint() {
  runAction(Sequence::create(CallFunc::create([this] {
    // Stored at once, so leaving during the hint still counts it heard.
    setHasHintBeenPlayed(true);
    setCurrentInstruction({sound("game_hint.mp3")});
    narrate(sound("game_hint.mp3"));
    // The three delays all count from the start of the spoken hint and are matched to that
    // recording; a new recording needs new delays.
    foodBin->runAction(binPulse(1.6f));
    paperBin->runAction(binPulse(5.0f));
    // Touch opens from the last bin's own sequence, 8.5 + 0.2 = 8.7 seconds into the hint, and the
    // task is spoken then.
    plasticBin->runAction(Sequence::create(binPulse(8.5f), CallFunc::create([this] {
                                             enableTouch();
                                             sayTask({sound("task.mp3")});
                                           })));
  })));
}

void GarbageCollectorMiniGame::addTrashSet1(Node* parent) { addTrashSet(parent, 1); }

void GarbageCollectorMiniGame::addTrashSet2(Node* parent) { addTrashSet(parent, 2); }

// Set 1 picks the first table, any other number the second. Both tables must have the same length:
// only then is the choice between them still an array the loop can walk, and otherwise it won't
// compile.
void GarbageCollectorMiniGame::addTrashSet(Node* parent, int set) {
  const Size size = parent->getContentSize();
  for (const Piece& p : (set == 1 ? kSet1 : kSet2)) {
    Ref<Sprite> piece = Sprite::create(picture(p.picture));
    piece->setPosition(p.x * size.width, p.y * size.height);
    piece->setTag(p.kind);
    parent->addChild(piece);
  }
}

void GarbageCollectorMiniGame::playHintForItem(Node* item) {
  switch (item->getTag()) {
    case kFood: narrate(sound("food.mp3"), Narrator::Kind::Answer); break;
    case kPaper: narrate(sound("paper.mp3"), Narrator::Kind::Answer); break;
    case kPlastic: narrate(sound("plastic.mp3"), Narrator::Kind::Answer); break;
    default: break;
  }
}

void GarbageCollectorMiniGame::playIntroSound() {
  narrate(sound("game_intro.mp3"));
  sayTask({sound("task.mp3")});
}

// Offers the first piece left, in the order they were added, together with its own bin. A fresh
// set 1 shows the paper going to the paper bin; with no pieces left there is no move to show.
MiniGame::ShownMove GarbageCollectorMiniGame::moveToShow() {
  for (Node* piece : childrenOf(itemsLayer)) {
    if (Sprite* bin = getBin(piece->getTag())) return carry(piece, worldPositionOf(bin));
  }
  return noMove();
}

void GarbageCollectorMiniGame::enableTouch() { touchListener->setEnabled(true); }

// Every child of the items layer can be picked up, so nothing but pieces belongs in it.
std::vector<Node*> GarbageCollectorMiniGame::dragCandidates() { return childrenOf(itemsLayer); }

void GarbageCollectorMiniGame::onPickUp(Node* piece) {
  playEffect(sound("pickup.mp3"), false, 1.0f);
  playHintForItem(piece);
}

void GarbageCollectorMiniGame::onDrop(Node* piece) {
  Sprite* bin = getBin(piece->getTag());
  // Where it lands among the bins (near one, or mostly over its picture); only the piece's own
  // bin counts: a drop on another bin is a miss like any other.
  std::vector<Node*> bins;
  for (int kind : {kFood, kPaper, kPlastic})
    if (Sprite* b = getBin(kind)) bins.push_back(b);
  // The test for a null bin matters: a drop that hits nothing also gives null, and a piece without
  // a bin would otherwise match it.
  if (bin && dropTarget(piece, bins, kDropDistance) == bin) {
    swallowSelectedItem(bin);
  } else {
    sendBack();
  }
}

// Plays the sound for the bin's kind, then shrinks the piece into the bin. The count drops only
// when the piece has arrived, so the ending can't start while the last one is still in the air.
void GarbageCollectorMiniGame::swallowSelectedItem(Sprite* bin) {
  switch (bin->getTag()) {
    case kFood: playEffect(sound("drop_food.mp3"), false, 1.0f); break;
    case kPaper: playEffect(sound("drop_paper.mp3"), false, 1.0f); break;
    default: playEffect(sound("drop_plastic.mp3"), false, 1.0f); break;
  }
  rightMove();
  // Closed until the piece is gone, so it can't be grabbed again in flight and no second piece can
  // be dropped meanwhile.
  touchListener->setEnabled(false);
  // Held in a local because the callback needs the piece after the selection has been released.
  Node* item = selectedItem;
  releaseSelectedItem();
  // The bin's opening lies above its centre: with the centre at 610 the piece flies to 793. The
  // point is in the game layer's space but used in the items layer's, so the two must stay
  // aligned.
  const Vec2 mouth(bin->getPositionX(), bin->getPositionY() * 1.3f);
  item->runAction(Sequence::create(
      Spawn::create(MoveTo::create(0.15f, mouth), ScaleTo::create(0.15f, 0)), CallFunc::create([this, item] {
        item->removeFromParent();  // the piece is not touched again once it is gone
        touchListener->setEnabled(true);
        --itemsRemaining;
        // Zero is tested first because it is even too. From six pieces, praise comes with 4 and 2
        // left, nothing extra with 5, 3 and 1, and the ending at 0.
        if (itemsRemaining == 0) {
          playEndSequence();
        } else if (itemsRemaining % 2 == 0) {
          // Runs on the game, since the piece that started this callback has already been removed.
          runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] { playEncouragementPrompt(); })));
        }
      })));
}

// Only plays the correction and starts the way home; itemsRemaining stays as it is, and the piece
// remains in the layer to be tried again.
void GarbageCollectorMiniGame::sendBack() {
  // The piece's name, if it still speaks, is heard whole; the correction follows it.
  wrongMove();
  playEffect(sound("return.mp3"), false, 1.0f);
  playErrorPrompt();
  sendSelectedItemHome();
}

void GarbageCollectorMiniGame::playEndSequence() {
  // One coin toss picks both the written text and the spoken line, so the two belong together.
  const bool first = std::uniform_int_distribution<int>(0, 1)(Engine::instance()->getRandom()) == 1;
  finish({.text = first ? "Spot On! Garbage Gone!" : "The pavement looks so clean!",
          .line = first ? "game_completed1.mp3" : "game_completed2.mp3",
          .delay = 2.0f,
          .sound = "stars.mp3",
          .stars = {{this, Vec2(0.5f, 0.3f), Vec2(getContentSize().width / 2, getContentSize().height / 4)}}});
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> garbagecollector() { return GarbageCollectorMiniGame::createScene(); }
}  // namespace game_scenes
