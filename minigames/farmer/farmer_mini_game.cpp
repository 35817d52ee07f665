#include "minigames/farmer/farmer_mini_game.h"

#include <random>
#include <string>

#include "engine/action/action.h"
#include "engine/action/ease.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "framework/on_screen.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// How close, in points between world positions, a piece must be dropped to its crate's heap
// when it is not dropped on the crate itself.
constexpr float kDropDistance = 100;
// A piece in hand is drawn this much bigger.
constexpr float kHeldScale = 1.2f;

// Shares of the layer's size, left to right; entry i is the crate for tag i + 1.
const Vec2 kCratePlaces[3] = {Vec2(0.17f, 0.6f), Vec2(0.5f, 0.6f), Vec2(0.83f, 0.6f)};

// The order is that of the tags in the piece tables: apples 1, bananas 2, grapes 3, and likewise
// peppers, broccoli, tomatoes. Swapping two signs here alone would make the crates accept what
// they do not show.
const char* const kFruitSigns[3] = {"apple_bunch.png", "banana_bunch.png", "grapes_bunch.png"};
const char* const kVegetableSigns[3] = {"peppers_bunch.png", "broccoli_bunch.png", "tomatoes_bunch.png"};

}  // namespace

Ref<Scene> FarmerMiniGame::createScene() { return makeGameScene<FarmerMiniGame>(); }

Ref<FarmerMiniGame> FarmerMiniGame::create() { return makeGameLayer<FarmerMiniGame>(); }

FarmerMiniGame::FarmerMiniGame()
    : MiniGame({.helperName = "farmer",
                .background = "farmer_minigame_bg.jpg",
                .sounds = {"game_intro.mp3", "game_completed.mp3", "error_1.mp3", "error_2.mp3", "encouragement_1.mp3",
                           "encouragement_2.mp3", "pickup.mp3", "items_drop.mp3", "deposit.mp3", "item_return.mp3",
                           "end_sound.mp3", "task.mp3"},
                .invitation = "Would you like to help me sort these items?",
                .errorPrompts = {"error_1.mp3", "error_2.mp3"},
                .encouragementPrompts = {"encouragement_1.mp3", "encouragement_2.mp3"},
                .variationKey = "FarmerPreviousVaration"}) {}

void FarmerMiniGame::startGame() {
  crateSigns.clear();
  sorted.clear();
  for (int i = 0; i < 3; ++i) {
    Ref<Sprite> crate = Sprite::create(picture("crate_back.png"));
    crate->setNormalizedPosition(kCratePlaces[i]);
    addChild(crate);
    Ref<Sprite> sign = Sprite::create(picture(kFruitSigns[i]));
    sign->setNormalizedPosition(Vec2(0.5f, 0.87f));
    crate->addChild(sign);
    Ref<Sprite> front = Sprite::create(picture("crate_front.png"));
    front->setNormalizedPosition(Vec2(0.5f, 0.5f));
    crate->addChild(front);
    crateSigns.push_back(sign.get());
  }

  Ref<ColorLayer> items = ColorLayer::create(Color4B{128, 128, 128, 0}, visibleSize.width, visibleSize.height);
  addChild(items);
  itemsLayer = items.get();
  if (variation) {
    addFruits(itemsLayer);
  } else {
    addVegetables(itemsLayer);
  }

  // Each piece falls from above the top edge to its place, a little staggered.
  std::uniform_int_distribution<int> steps(0, 4);
  for (const Ref<Node>& piece : itemsLayer->getChildren()) {
    // Whole on the screen, as big as it is when held: the table's right-hand pieces would stick
    // out of a narrow screen.
    on_screen::keep(piece.get(), on_screen::kMargin, kHeldScale);
    const Vec2 place = piece->getPosition();
    restAt(piece.get(), place);
    const int k = steps(Engine::instance()->getRandom());
    piece->runAction(Sequence::create(DelayTime::create(0.1f * static_cast<float>(k)),
                                      Ease::create(MoveTo::create(0.5f, place), Curve::BounceInOut)));
    piece->setPosition(place.x, visibleSize.height + 100);
  }

  runAction(Sequence::create(DelayTime::create(0.2f), SoundAction::create(sound("items_drop.mp3"), 0.5f),
                             CallFunc::create([this] { playIntroSound(); })));

  // Pieces may be caught while they are still falling.
  touchListener->setEnabled(true);
}

// `count` has to equal the length of `pieces`, since the pointer carries no length. Places are
// shares of the node's size: on a layer 1000 points wide, an x of 0.07 becomes 70.
void FarmerMiniGame::addSet(Node* node, const char* const signs[3], const Piece* pieces, int count) {
  for (int i = 0; i < 3; ++i) crateSigns[static_cast<size_t>(i)]->setTexture(picture(signs[i]));
  const Size size = node->getContentSize();
  for (int i = 0; i < count; ++i) {
    const Piece& p = pieces[i];
    Ref<Sprite> piece = Sprite::create(picture(p.picture));
    piece->setPosition(p.x * size.width, p.y * size.height);
    piece->setRotation(p.rotation);
    piece->setFlippedX(p.mirrored);
    piece->setTag(p.tag);
    node->addChild(piece);
  }
}

void FarmerMiniGame::addFruits(Node* node) {
  // Each row holds picture, tag, x, y, rotation and whether it is mirrored. There are three pieces
  // for each crate.
  static const Piece kFruits[] = {
      {"apple.png", 1, 0.07f, 0.37f, 0, false},   {"apple.png", 1, 0.39f, 0.29f, 10, true},
      {"apple.png", 1, 0.73f, 0.27f, -20, false}, {"banana.png", 2, 0.22f, 0.28f, 5, false},
      {"banana.png", 2, 0.59f, 0.39f, 0, true},   {"banana.png", 2, 0.9f, 0.28f, 10, true},
      {"grapes.png", 3, 0.31f, 0.42f, 0, false},  {"grapes.png", 3, 0.56f, 0.23f, 0, true},
      {"grapes.png", 3, 0.8f, 0.42f, 0, false},
  };
  addSet(node, kFruitSigns, kFruits, 9);
  // Must stay equal to the number of pieces added, as this is the count that deposits work on.
  itemsRemaining = 9;
}

void FarmerMiniGame::addVegetables(Node* node) {
  // Four peppers, four broccoli and three tomatoes make the eleven that both the call and the
  // count below rely on.
  static const Piece kVegetables[] = {
      {"pepper.png", 1, 0.07f, 0.37f, 0, true},     {"pepper.png", 1, 0.35f, 0.26f, 0, false},
      {"pepper.png", 1, 0.59f, 0.39f, -20, false},  {"pepper.png", 1, 0.84f, 0.25f, 0, true},
      {"broccoli.png", 2, 0.19f, 0.26f, 0, false},  {"broccoli.png", 2, 0.44f, 0.4f, -25, true},
      {"broccoli.png", 2, 0.7f, 0.26f, -15, false}, {"broccoli.png", 2, 0.79f, 0.4f, 5, false},
      {"tomato.png", 3, 0.25f, 0.4f, -10, false},   {"tomato.png", 3, 0.52f, 0.25f, 0, true},
      {"tomato.png", 3, 0.95f, 0.34f, -10, false},
  };
  addSet(node, kVegetableSigns, kVegetables, 11);
  itemsRemaining = 11;
}

void FarmerMiniGame::playIntroSound() {
  narrate(sound("game_intro.mp3"));
  sayTask({sound("task.mp3")});
}

MiniGame::ShownMove FarmerMiniGame::moveToShow() {
  for (Node* piece : childrenOf(itemsLayer)) {
    const int tag = piece->getTag();
    if (piece->getScale() < 0.5f || tag < 1 || tag > static_cast<int>(crateSigns.size())) continue;
    return carry(piece, worldPositionOf(crateSigns[static_cast<size_t>(tag - 1)]));
  }
  return noMove();
}

std::vector<Node*> FarmerMiniGame::dragCandidates() {
  std::vector<Node*> loose;
  for (Node* piece : childrenOf(itemsLayer))
    if (!sorted.count(piece)) loose.push_back(piece);
  return loose;
}

void FarmerMiniGame::onPickUp(Node* piece) {
  piece->setScale(kHeldScale);
  playEffect(sound("pickup.mp3"), false, 1.0f);
}

void FarmerMiniGame::onDrop(Node* piece) {
  const int tag = piece->getTag();
  if (tag >= 1 && tag <= static_cast<int>(crateSigns.size())) {
    Sprite* sign = crateSigns[static_cast<size_t>(tag - 1)];
    const Vec2 at = worldPositionOf(piece);
    if (sign->getParent()->getWorldBoundingBox().containsPoint(at) ||
        at.distance(worldPositionOf(sign)) < kDropDistance) {
      depositSelectedItem(sign);
      return;
    }
  }
  // The corrections say what to look at; they take turns. Held by the narrator after the return
  // sound, so a right move before then drops it.
  wrongMove();
  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("item_return.mp3"), 0.5f)));
  playErrorPrompt(0.6f);
  sendSelectedItemHome();
}

void FarmerMiniGame::depositSelectedItem(Sprite* sign) {
  playEffect(sound("deposit.mp3"), false, 1.0f);
  touchListener->setEnabled(false);
  Node* piece = selectedItem;
  releaseSelectedItem();
  // In its crate for good: never picked up again, whatever is tapped where it went.
  sorted.insert(piece);
  // Into the sign, in the pieces' own space (a layer of the visible size at the origin).
  const Vec2 target = itemsLayer->convertToNodeSpace(worldPositionOf(sign));
  piece->runAction(Sequence::create(Spawn::create(MoveTo::create(0.1f, target), ScaleTo::create(0.1f, 0)),
                                    CallFunc::create([this, piece] {
                                      piece->setVisible(false);
                                      // After the last piece the end sequence keeps touch shut.
                                      if (itemsRemaining > 0) touchListener->setEnabled(true);
                                    })));
  if (Node* crate = sign->getParent()) {
    crate->runAction(Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f)));
  }
  countDone(itemsRemaining, 3);
}

void FarmerMiniGame::playEndSequence() {
  std::vector<Stars> crates;
  for (Sprite* sign : crateSigns)
    if (Node* crate = sign->getParent()) crates.push_back(crate);
  finish({.text = "That's what I call a job well done!", .sound = "end_sound.mp3", .stars = crates});
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> farmer() { return FarmerMiniGame::createScene(); }
}  // namespace game_scenes
