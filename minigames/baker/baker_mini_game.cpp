/*
 * Runs a two-phase drag-and-match round on one tray of cupcakes. startGame picks the pictures and
 * the pattern, builds both rows and slides the tray in; its callback then shows the frosting
 * plates and starts the voice prompts. The base layer reports drags through onPickUp and onDrop,
 * and state decides whether a drop counts as frosting or topping. The fourth right frosting swaps
 * the plates for topping cards through updateStateTo(1), and the fourth right topping leads to
 * playEndSequence. The sprite lists hold plain pointers to nodes owned by the scene tree, so a
 * list must be emptied when its nodes are removed.
 */
#include "minigames/baker/baker_mini_game.h"

#include <string>

#include "engine/action/action.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "framework/on_screen.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// How close, in points between world positions, a drop must land to a cupcake's centre.
constexpr float kDropDistance = 50;
// Half the width of a frosting plate, the widest thing of the column of options.
constexpr float kOptionHalfWidth = 92;

// How much a plate grows when it pulses to be noticed.
constexpr float kPulseScale = 1.5f;

// The middle of the column of options at the right edge: whole on the screen however narrow.
float optionColumn(float width) { return std::min(0.92f * width, width - kOptionHalfWidth - on_screen::kMargin); }

// The return leg goes to the absolute scale 1, not to the scale the node had before, so this suits
// nodes that rest at scale 1, such as the cupcakes and toppings, and not the tray, which may have
// been shrunk.
Ref<Sequence> pulse(float to) { return Sequence::create(ScaleTo::create(0.1f, to), ScaleTo::create(0.1f, 1.0f)); }

}  // namespace

Ref<Scene> BakerMiniGame::createScene() { return makeGameScene<BakerMiniGame>(); }

Ref<BakerMiniGame> BakerMiniGame::create() { return makeGameLayer<BakerMiniGame>(); }

BakerMiniGame::BakerMiniGame()
    : MiniGame({.helperName = "baker",
                .background = "baker_minigame_bg.png",
                .sounds = {"game_completed.mp3", "game_intro.mp3", "game_hint.mp3", "encouragement_1.mp3",
                           "encouragement_2.mp3", "encouragement_3.mp3", "error_1.mp3", "error_2.mp3",
                           "frosting_start.mp3", "topping_start.mp3", "tray_entry.mp3", "ingredient_appear.mp3",
                           "end_sound.mp3", "item_return.mp3", "pickup.mp3", "frosting_place.mp3"},
                .invitation = "Would you like to help me complete the decorations on these goodies?",
                .errorPrompts = {"error_1.mp3", "error_2.mp3"},
                .encouragementPrompts = {"encouragement_1.mp3", "encouragement_2.mp3", "encouragement_3.mp3"},
                .variationKey = "BakerPreviousVaration"}) {}

void BakerMiniGame::startGame() {
  frostingCount = 0;
  toppingCount = 0;

  Ref<Sprite> trayRef = Sprite::create(picture("baker_minigame_tray.png"));
  // The tray is a child of the background, so its place is a share of the background's size, while
  // the option column is laid out in the visible size. The two meet in world coordinates below.
  const Size bgSize = background->getContentSize();
  trayRef->setPosition(0.435f * bgSize.width, 0.52f * bgSize.height);
  background->addChild(trayRef);
  tray = trayRef.get();
  {
    // Between the left edge and the column of options: smaller on a narrow screen.
    const float left = on_screen::kMargin;
    // At 1024 points wide the column's middle is min(942, 924) = 924, so the tray must end at 924
    // - 92 - 8 = 824. With the left edge at 8 it has 816 points of room.
    const float right = optionColumn(visibleSize.width) - kOptionHalfWidth - on_screen::kMargin;
    // A tray 900 points wide would get 816 / 900, about 0.91, in that room; one that already fits
    // keeps scale 1.
    tray->setScale(on_screen::fit(tray->getContentSize().width, right - left));
    const Rect box = tray->getWorldBoundingBox();
    if (box.minX() < left || box.maxX() > right) {
      const Vec2 world = background->convertToWorldSpace(tray->getPosition());
      // The shift is the distance between the middle of the room and the middle of the tray's box,
      // added to the world x. The result goes back to the background's space because setPosition
      // works in the parent's coordinates; the height is left as it was.
      tray->setPosition(background->convertToNodeSpace(Vec2(world.x + (left + right) / 2 - box.midX(), world.y)));
    }
  }

  if (variation) {
    frostingNames = {"red", "yellow"};
    toppingNames = {"blue_bird", "green_bird"};
  } else {
    frostingNames = {"pink", "cream"};
    toppingNames = {"kiwi", "strawberry"};
  }
  // One random bit chooses which option starts the row. Either way the two alternate, so each
  // frosting and each topping is needed exactly twice.
  const bool odd = (Engine::instance()->getRandom()() & 1u) != 0;
  frostingPattern = odd ? std::vector<int>{0, 1, 0, 1} : std::vector<int>{1, 0, 1, 0};
  // Sharing the pattern ties the pairs together: index 0 of the frostings goes with index 0 of the
  // toppings, for example red with blue_bird.
  toppingPattern = frostingPattern;

  // Emptied first because the order of filling gives the indices their meaning: the models go in
  // first, and the code that handles drops starts at index 4.
  cupcakes.clear();
  const Size traySize = tray->getContentSize();
  for (int i = 0; i < 4; ++i) {
    const std::string& frosting = frostingNames[static_cast<size_t>(frostingPattern[static_cast<size_t>(i)])];
    const std::string& topping = toppingNames[static_cast<size_t>(toppingPattern[static_cast<size_t>(i)])];
    Ref<Sprite> model = Sprite::create(picture(frosting + "_cupcake.png"));
    // The columns stand at 15, 39, 63 and 87 percent of the tray's width. The plain cupcakes use
    // the same shares, so cupcake i + 4 stands below model i.
    model->setPosition(static_cast<float>(15 + 24 * i) / 100 * traySize.width, 0.72f * traySize.height);
    tray->addChild(model);
    Ref<Sprite> modelTopping = Sprite::create(picture(topping + "_topping.png"));
    modelTopping->setNormalizedPosition(Vec2(0.49f, 0.52f));
    model->addChild(modelTopping);
    cupcakes.push_back(model.get());
  }
  for (int i = 0; i < 4; ++i) {
    const int needsFrosting = frostingPattern[static_cast<size_t>(i)];
    const int needsTopping = toppingPattern[static_cast<size_t>(i)];
    Ref<Sprite> plain = Sprite::create(picture("unfinished_cupcake.png"));
    plain->setNormalizedPosition(Vec2(static_cast<float>(15 + 24 * i) / 100, 0.28f));
    plain->setTag(needsFrosting);
    tray->addChild(plain);
    Ref<Sprite> hidden = Sprite::create(picture(toppingNames[static_cast<size_t>(needsTopping)] + "_topping.png"));
    hidden->setNormalizedPosition(Vec2(0.49f, 0.52f));
    hidden->setTag(needsTopping);
    hidden->setVisible(false);
    // This must stay the cupcake's first child, because dropTopping and moveToShow find the
    // topping as the front of the child list.
    plain->addChild(hidden);
    cupcakes.push_back(plain.get());
  }

  // The tray slides in from below-left, turning upright, then says its sound and opens play.
  const Vec2 home = tray->getPosition();
  // The resting place was read just before this line; read any later, it would be the starting
  // point and the tray would not slide in.
  tray->setNormalizedPosition(Vec2(0, -0.5f));
  tray->setRotation(20);
  tray->runAction(Sequence::create(Spawn::create(MoveTo::create(0.3f, home), RotateTo::create(0.3f, 0)),
                                   DelayTime::create(0.1f), SoundAction::create(sound("tray_entry.mp3"), 0.5f),
                                   CallFunc::create([this] {
                                     // The plates are built before the voice begins, so that
                                     // highlightFrostingOptions has something to pulse when the
                                     // narration reaches it.
                                     showFrostingOptions();
                                     // The hint step waits for the whole invitation (four seconds at least).
                                     narrateThen(sound("game_intro.mp3"), 4, [this] { playHintStep(); });
                                   })));
}

// Leads to highlightFrostingOptions with or without the spoken hint. Hearing the hint does not
// mark it as played; dropFrosting does that at a right frosting.
void BakerMiniGame::playHintStep() {
  if (hasHintBeenPlayed()) {
    // This wait is an action of the layer itself, so the stopAllActions in onPickUp cancels it if
    // the child takes a frosting first.
    runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] { highlightFrostingOptions(); })));
    return;
  }
  setCurrentInstruction({sound("game_hint.mp3")});
  narrateThen(sound("game_hint.mp3"), 4, [this] { highlightFrostingOptions(); });
}

void BakerMiniGame::showFrostingOptions() {
  frostingOptions.clear();
  const float heights[] = {0.65f, 0.35f};
  for (int k = 0; k < 2; ++k) {
    Ref<Sprite> panel = Sprite::create(picture("frosting_base.png"));
    const Vec2 place(optionColumn(visibleSize.width), heights[k] * visibleSize.height);
    panel->setPosition(place);
    addChild(panel);
    // Where a plate stops when it is grabbed while it pulses.
    restAt(panel.get(), place);
    Ref<Sprite> option = Sprite::create(picture(frostingNames[static_cast<size_t>(k)] + "_frosting.png"));
    option->setNormalizedPosition(Vec2(0.5f, 0.5f));
    // The tag is the index into frostingNames; dropFrosting compares it with the cupcake's tag and
    // also uses it to choose the finished picture.
    option->setTag(k);
    panel->addChild(option);
    // The list keeps the frosting, not its plate. Code that needs the plate asks for the parent.
    frostingOptions.push_back(option.get());
  }
}

void BakerMiniGame::showToppingOptions() {
  toppingOptions.clear();
  const float heights[] = {0.65f, 0.35f};
  const float firstDelays[] = {0.1f, 0.4f};
  const Size size = getContentSize();
  for (int k = 0; k < 2; ++k) {
    Ref<Sprite> panel = Sprite::create(picture(toppingNames[static_cast<size_t>(k)] + "_topping_white_bg.png"));
    const Vec2 target(optionColumn(size.width), heights[k] * size.height);
    panel->setPosition(target);
    // Where a card is put when its topping is grabbed while the card still slides in.
    restAt(panel.get(), target);
    addChild(panel);
    Ref<Sprite> option = Sprite::create(picture(toppingNames[static_cast<size_t>(k)] + "_topping.png"));
    option->setNormalizedPosition(Vec2(0.5f, 0.5f));
    option->setTag(k);
    panel->addChild(option);
    toppingOptions.push_back(option.get());

    // Replaces the place set above with a start beyond the right edge. The first card moves from
    // 0.1 to 0.3 seconds and the second from 0.4 to 0.6, with each sound 0.1 seconds after its
    // card arrives.
    panel->setNormalizedPosition(Vec2(1.2f, 0.35f));
    panel->runAction(Sequence::create(DelayTime::create(firstDelays[k]), MoveTo::create(0.2f, target),
                                      DelayTime::create(0.1f),
                                      SoundAction::create(sound("ingredient_appear.mp3"), 0.5f)));
  }
}

void BakerMiniGame::highlightFrostingOptions() {
  sayTask({sound("frosting_start.mp3")});
  updateStateTo(0);
  for (Sprite* option : frostingOptions) {
    // The plate is scaled rather than the frosting, so both grow together.
    option->getParent()->runAction(Sequence::create(ScaleTo::create(0.2f, kPulseScale), ScaleTo::create(0.1f, 1.0f)));
  }
}

// Passing 1 adds a new pair of cards to the layer each time, so it belongs to the single change
// from frosting to topping.
void BakerMiniGame::updateStateTo(int s) {
  state = s;
  touchListener->setEnabled(true);
  if (s == 1) {
    showToppingOptions();
    // It follows the praise if that still speaks.
    sayTask({sound("topping_start.mp3")}, false);
  }
}

// The list is empty until the options of the current phase are built and again after
// removePanelsOf, so nothing can be dragged in between.
std::vector<Node*> BakerMiniGame::dragCandidates() {
  const std::vector<Sprite*>& options = state == 0 ? frostingOptions : toppingOptions;
  return {options.begin(), options.end()};
}

// During frosting this drops the steps still waiting on the layer. The slides and pulses run on
// the tray and plates themselves and are not touched by it.
void BakerMiniGame::onPickUp(Node*) {
  // The base has cut the voice that was telling the child what to do.
  if (state == 0) stopAllActions();
  playEffect(sound("pickup.mp3"), false, 1.0f);
}

void BakerMiniGame::onDrop(Node*) {
  if (state == 0) {
    dropFrosting();
  } else {
    dropTopping();
  }
}

// Gives one cupcake or none. It needs the eight entries made by startGame, since it skips the
// first four. Finished cupcakes are still among the targets, so a drop on one is found and then
// treated as a mismatch.
std::vector<Sprite*> BakerMiniGame::cupcakesNearSelectedItem() const {
  // Where it lands among the plain cupcakes: near one's centre, or mostly over its picture.
  const std::vector<Node*> plain(cupcakes.begin() + 4, cupcakes.end());
  Node* landed = dropTarget(selectedItem, plain, kDropDistance);
  if (!landed) return {};
  return {static_cast<Sprite*>(landed)};
}

void BakerMiniGame::dropFrosting() {
  for (Sprite* cupcake : cupcakesNearSelectedItem()) {
    if (cupcake->getTag() != selectedItem->getTag()) {
      wrongMove();
      playErrorPrompt();
      // With at most one cupcake in the list, this ends the loop and falls through to sendBack, so
      // a wrong drop gets both the error prompt and the trip home.
      continue;
    }
    rightMove();
    cupcake->setTexture(picture(frostingNames[static_cast<size_t>(selectedItem->getTag())] + "_cupcake.png"));
    cupcake->runAction(pulse(1.5f));
    // Option tags are 0 or 1, so a negative tag fails the comparison above and is skipped by
    // moveToShow.
    cupcake->setTag(-1);
    ++frostingCount;
    playEffect(sound("frosting_place.mp3"), false, 1.0f);
    setHasHintBeenPlayed(true);
    // The frosting goes back to its plate because the pattern needs it twice. The picture above
    // was chosen from its tag while it was still the selected item.
    putSelectedItemHome();
    if (frostingCount == 4) {
      removePanelsOf(frostingOptions);
      updateStateTo(1);
    } else if (frostingCount % 2 == 1) {
      // Praise comes after the first and third frosting; the fourth brings the topping task
      // instead.
      playEncouragementPrompt();
    }
    return;
  }
  sendBack();
}

void BakerMiniGame::dropTopping() {
  for (Sprite* cupcake : cupcakesNearSelectedItem()) {
    Node* hidden = cupcake->getChildren().empty() ? nullptr : cupcake->getChildren().front().get();
    // A cupcake without a child counts as a wrong drop.
    if (!hidden || hidden->getTag() != selectedItem->getTag()) {
      wrongMove();
      playErrorPrompt();
      continue;
    }
    rightMove();
    hidden->setVisible(true);
    hidden->runAction(pulse(1.5f));
    hidden->setTag(-1);
    ++toppingCount;
    if (toppingCount == 4) {
      // The selected topping sits on one of the cards removed next, so it is released before its
      // card goes.
      releaseSelectedItem();
      removePanelsOf(toppingOptions);
      playEndSequence();
      return;
    }
    if (toppingCount % 2 == 1) playEncouragementPrompt();
    putSelectedItemHome();
    playEffect(sound("frosting_place.mp3"), false, 1.0f);
    return;
  }
  sendBack();
}

// Finds the leftmost unfinished cupcake and the option it needs. With the pattern 0, 1, 0, 1 and
// the first cupcake frosted, it shows option 1 carried to the second. When nothing is left to do,
// or no option is out, it shows no move.
MiniGame::ShownMove BakerMiniGame::moveToShow() {
  const std::vector<Sprite*>& options = state == 0 ? frostingOptions : toppingOptions;
  for (size_t i = 4; i < cupcakes.size(); ++i) {
    Sprite* cupcake = cupcakes[i];
    const Node* hidden = cupcake->getChildren().empty() ? nullptr : cupcake->getChildren().front().get();
    // The frosting phase reads the cupcake's own tag and the topping phase that of its hidden
    // child; -1 stands for nothing needed.
    const int needs = state == 0 ? cupcake->getTag() : (hidden ? hidden->getTag() : -1);
    if (needs < 0 || (state == 1 && hidden && hidden->isVisible())) continue;
    for (Sprite* option : options) {
      if (option->getTag() == needs) return carry(option, worldPositionOf(cupcake));
    }
  }
  return noMove();
}

void BakerMiniGame::sendBack() {
  playEffect(sound("item_return.mp3"), false, 1.0f);
  sendSelectedItemHome();
}

void BakerMiniGame::removePanelsOf(std::vector<Sprite*>& options) {
  for (Sprite* option : options) {
    if (Node* panel = option->getParent()) panel->removeFromParent();
  }
  // Removing a panel takes its option along, so the pointers must not stay in the list that
  // dragCandidates hands out.
  options.clear();
}

void BakerMiniGame::playEndSequence() {
  // The tray comes to the middle and grows; it sparkles once there.
  constexpr float kToTheMiddle = 0.2f;
  finish({.text = "Well done! Now these cupcakes are ready for delivery.",
          .delay = kToTheMiddle + 0.1f,
          .sound = "end_sound.mp3",
          .stars = {tray},
          .starsAfter = kToTheMiddle});
  const Size bgSize = background->getContentSize();
  // The growth is relative to the present scale because startGame may have shrunk the tray: 0.9
  // becomes 0.99, not 1.1.
  tray->runAction(Spawn::create(MoveTo::create(kToTheMiddle, Vec2(bgSize.width / 2, bgSize.height / 2)),
                                ScaleTo::create(kToTheMiddle, 1.1f * tray->getScale())));
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> baker() { return BakerMiniGame::createScene(); }
}  // namespace game_scenes
