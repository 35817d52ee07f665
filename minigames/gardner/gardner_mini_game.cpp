#include "minigames/gardner/gardner_mini_game.h"

#include <algorithm>
#include <string>

#include "engine/action/action.h"
#include "engine/action/ease.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "engine/scene/particle_emitter.h"
#include "framework/jt_utility.h"
#include "framework/on_screen.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// A drop fills a place whose centre lies closer than this, in points on the canvas.
constexpr float kDropDistance = 100;

}  // namespace

// The four legs share one name, so a leg fits whichever leg place is still free. Depth puts the
// ears, the horns and two legs (0) behind the body (1), and the face and the other two legs (2) in
// front of it. Mirrored parts reuse one picture with flipX set to 1.
const std::vector<GardenItem>& GardnerMiniGame::stagItems() {
  static const std::vector<GardenItem> items = {
      {"body", "stag_body.png", 15, 56, 0, 0, 0, 63.4f, 44.6f, 1},
      {"face", "stag_face.png", 33, 28, 10, 0, 0, 30.8f, 62.6f, 2},
      {"right_ear", "stag_ear.png", 6, 72, 0, 0, 0, 40.5f, 68.3f, 0},
      {"left_ear", "stag_ear.png", 28, 71, 0, 1, 0, 21.6f, 68.3f, 0},
      {"leg", "stag_leg.png", 15, 77, -50, 0, 0, 70.5f, 26.4f, 0},
      {"leg", "stag_leg.png", 30, 80, -90, 0, 0, 50.5f, 26.4f, 0},
      {"leg", "stag_leg.png", 27, 37, 20, 0, 0, 75, 24.4f, 2},
      {"leg", "stag_leg.png", 6, 32, -30, 0, 0, 55, 24.4f, 2},
      {"right_horn", "stag_horn.png", 17, 28, 0, 0, 0, 41.8f, 78.4f, 0},
      {"left_horn", "stag_horn.png", 34, 55, 20, 1, 0, 19.8f, 78.4f, 0},
  };
  return items;
}

// Each name occurs once here, so a piece has exactly one place. The torso, at depth 1, is drawn
// over the wings and antennae at depth 0.
const std::vector<GardenItem>& GardnerMiniGame::butterflyItems() {
  static const std::vector<GardenItem> items = {
      {"torso", "butterfly_torso.png", 8, 72, 30, 0, 0, 49.6f, 42.6f, 1},
      {"right_upper", "butterfly_upperwing.png", 11, 34, -20, 0, 0, 76, 56.3f, 0},
      {"right_lower", "butterfly_lowerwing.png", 35, 38, 0, 0, 0, 66.8f, 32.2f, 0},
      {"left_upper", "butterfly_upperwing.png", 27, 80, 20, 1, 0, 23.7f, 56.3f, 0},
      {"left_lower", "butterfly_lowerwing.png", 17, 59, 20, 1, 0, 33.5f, 32.2f, 0},
      {"right_antenna", "butterfly_antenna.png", 30, 55, 0, 1, 0, 61.2f, 69.4f, 0},
      {"left_antenna", "butterfly_antenna.png", 27, 26, 0, 0, 0, 38, 69.4f, 0},
  };
  return items;
}

Ref<Scene> GardnerMiniGame::createScene() { return makeGameScene<GardnerMiniGame>(); }

GardnerMiniGame::GardnerMiniGame()
    : MiniGame({.helperName = "gardner",
                .background = "gardner_minigame_bg.jpg",
                .sounds = {"game_intro.mp3", "error_1.mp3", "error_2.mp3", "encouragement_1.mp3", "encouragement_2.mp3",
                           "game_completed.mp3", "leaves_spreadout.mp3", "placement.mp3", "pickup.mp3", "return.mp3",
                           "stars.mp3", "task.mp3"},
                .invitation = "Would you like to make a design with these items?",
                .errorPrompts = {"error_1.mp3", "error_2.mp3"},
                .encouragementPrompts = {"encouragement_1.mp3", "encouragement_2.mp3"},
                .variationKey = "GardnerPreviousVaration"}) {}

void GardnerMiniGame::startGame() {
  Ref<Sprite> shadow = Sprite::create(picture("canvas_shadow.png"));
  shadow->setPosition(0.71f * visibleSize.width, 0.54f * visibleSize.height);
  addChild(shadow);
  canvasShadow = shadow.get();
  Ref<Sprite> canvasRef = Sprite::create(picture("canvas.jpg"));
  canvasRef->setNormalizedPosition(Vec2(0.47f, 0.53f));
  canvasShadow->addChild(canvasRef);
  canvas = canvasRef.get();
  // On a 4:3 screen the canvas would lose its right edge: canvas and shadow move in together.
  canvasShadow->setPosition(canvasShadow->getPosition() + (on_screen::inside(canvas) - canvas->getPosition()));

  if (variation) {
    setupButterflyGame();
  } else {
    setupStagGame();
  }

  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("leaves_spreadout.mp3"), 0.5f),
                             CallFunc::create([this] {
                               narrate(sound("game_intro.mp3"));
                               sayTask({sound("task.mp3")});
                             })));
  // The child may start while the pieces still fan out and the intro plays.
  touchListener->setEnabled(true);
}

// The outline goes on first because getPlaces recognises it by its earliest arrival. The counter
// starts at the number of rows: 10 for the stag, 7 for the butterfly.
void GardnerMiniGame::addDesign(const char* outline, const std::vector<GardenItem>& items) {
  Ref<Sprite> outlineSprite = Sprite::create(picture(outline));
  outlineSprite->setNormalizedPosition(Vec2(0.5f, 0.5f));
  canvas->addChild(outlineSprite);
  for (const GardenItem& item : items) addItem(item);
  itemsRemaining = static_cast<int>(items.size());
}

void GardnerMiniGame::setupStagGame() { addDesign("stag_outline.png", stagItems()); }

void GardnerMiniGame::setupButterflyGame() { addDesign("butterfly_outline.png", butterflyItems()); }

void GardnerMiniGame::addItem(GardenItem item) {
  const Size canvasSize = canvas->getContentSize();
  Ref<Sprite> place = Sprite::create(picture(item.picture));
  place->setFlippedX(item.flipX != 0);
  place->setFlippedY(item.flipY != 0);
  place->setPosition(canvasSize.width * item.placeX / 100, canvasSize.height * item.placeY / 100);
  place->setVisible(false);
  canvas->addChild(place, item.depth, std::string(item.name));

  const Size size = getContentSize();
  Ref<Sprite> loose = Sprite::create(picture(item.picture));
  loose->setName(item.name);
  loose->setRotation(item.startRotation);
  loose->setFlippedX(item.flipX != 0);
  loose->setFlippedY(item.flipY != 0);
  loose->setPosition(0.18f * size.width, 0.49f * size.height);
  addChild(loose);
  // Every piece starts from one spot, so the set fans out across the table.
  Vec2 onTable(size.width * item.startX / 100, size.height * item.startY / 100);
  {
    // Whole on the screen, however narrow: the pieces fan out to the edges.
    const Vec2 from = loose->getPosition();
    loose->setPosition(onTable);
    onTable = on_screen::inside(loose.get());
    loose->setPosition(from);
  }
  restAt(loose.get(), onTable);
  loose->runAction(MoveTo::create(0.2f, onTable));
  looseItems.push_back(loose.get());
}

std::vector<Node*> GardnerMiniGame::getPlaces() const {
  std::vector<Node*> places;
  // Before startGame has made the canvas there are no places to list.
  if (!canvas) return places;
  const auto& children = canvas->getChildren();
  // The outline is the canvas's first child, added before any place.
  Node* outline = nullptr;
  // Compares arrival numbers instead of taking the vector's first entry, so the answer does not
  // depend on how the children happen to be sorted.
  for (const Ref<Node>& c : children) {
    if (!outline || c->getOrderOfArrival() < outline->getOrderOfArrival()) outline = c.get();
  }
  for (const Ref<Node>& c : children) {
    if (c.get() != outline) places.push_back(c.get());
  }
  // For the stag this gives both ears, two legs, both horns, the body, the face, then the last two
  // legs. onDrop takes the first match in this order, so the sort also decides which of two
  // neighbouring leg places is filled first.
  std::stable_sort(places.begin(), places.end(), [](const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
  });
  return places;
}

// Saves the tilt before clearing it, so that homeward can restore it. There is one slot for all
// pieces, holding the tilt of the latest piece picked up.
void GardnerMiniGame::onPickUp(Node* piece) {
  // Upright while carried, as it will stand on the canvas.
  selectedItemRotation = piece->getRotation();
  piece->setRotation(0);
  playEffect(sound("pickup.mp3"), false, 1.0f);
}

void GardnerMiniGame::onDrop(Node* piece) {
  const Vec2 onCanvas = canvas->convertToNodeSpace(worldPositionOf(piece));

  // Where it lands among the free places (near one, or mostly over its picture); it fits when
  // that place is one of its own name.
  std::vector<Node*> free;
  for (Node* place : getPlaces())
    if (!place->isVisible()) free.push_back(place);
  Node* found = dropTarget(piece, free, kDropDistance);
  if (found && found->getName() != piece->getName()) found = nullptr;
  if (!found) {
    // Let go on the picture: the child meant to place it, and is told what to look at.
    const Size size = canvas->getContentSize();
    if (Rect(0, 0, size.width, size.height).containsPoint(onCanvas)) {
      wrongMove();
      playErrorPrompt(0.5f);
    }
    moveSelectedPieceBackToOriginalPosition();
    return;
  }
  rightMove();

  piece->setVisible(false);
  looseItems.erase(std::remove(looseItems.begin(), looseItems.end(), piece), looseItems.end());
  found->setVisible(true);
  releaseSelectedItem();
  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("placement.mp3"), 0.5f),
                             CallFunc::create([this] { countDone(itemsRemaining, 2); })));
}

void GardnerMiniGame::moveSelectedPieceBackToOriginalPosition() {
  // Without a held piece there is nothing to send back, and no return sound is played.
  if (!selectedItem) return;
  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("return.mp3"), 0.5f)));
  sendSelectedItemHome();
}

MiniGame::ShownMove GardnerMiniGame::moveToShow() {
  for (Node* loose : looseItems) {
    for (Node* place : getPlaces()) {
      if (place->getName() == loose->getName() && !place->isVisible()) return carry(loose, worldPositionOf(place));
    }
  }
  return noMove();
}

// Both moves run side by side for 0.2 seconds. A stag leg that lay at -50 degrees was carried at 0
// and turns back to -50 while it springs home.
Ref<FiniteTimeAction> GardnerMiniGame::homeward(Node*, Vec2 home) {
  return Spawn::create(Ease::create(MoveTo::create(0.2f, home), Curve::ElasticOut),
                       RotateTo::create(0.2f, selectedItemRotation));
}

void GardnerMiniGame::playEndSequence() {
  // The picture's shadow slides out under it; the picture sparkles once it is there, and the
  // closing line (with a short pause after it) follows a second later.
  constexpr float kShadowOut = 0.3f + 0.5f;
  finish({.text = "Now that's a work of art!",
          .delay = kShadowOut + 1.0f,
          .sound = "stars.mp3",
          .stars = {canvas},
          .starsAfter = kShadowOut,
          .atLeast = 0.8f});
  canvasShadow->runAction(Sequence::create(
      DelayTime::create(0.3f), MoveTo::create(0.5f, Vec2(0.53f * visibleSize.width, 0.53f * visibleSize.height))));
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> gardner() { return GardnerMiniGame::createScene(); }
}  // namespace game_scenes
