/*
 * Runs a drag-and-fit game on four pipe pieces that are matched to wall outlines by node name.
 * startGame() builds the wall from the tables of one layout, then hands the touches over; a drop
 * ends either in fit(), which turns the outline itself into the finished pipe and discards the
 * piece, or in the spring back to the place recorded when the piece was added. The outline and
 * piece lists hold plain pointers to nodes owned by the scene tree, so a piece has to leave its
 * list before it leaves the tree.
 */
#include "minigames/plumber/plumber_mini_game.h"

#include <algorithm>
#include <string>

#include "engine/action/action.h"
#include "engine/action/animation.h"
#include "engine/action/ease.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "framework/on_screen.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// How close, in screen points between the two centres, a piece must land on its outline.
constexpr float kDropDistance = 50;

// Percentages of the background's size: the first row stands at 0.196 of its width and 0.37 of its
// height.
const std::vector<PipePosition> kOldPipesA = {
    {'c', 19.6f, 37.0f, 0, false, false},
    {'l', 26.0f, 77.0f, 0, false, false},
    {'s', 54.1f, 75.5f, 0, false, false},
    {'t', 41.9f, 44.1f, 0, false, false},
};
const std::vector<PipePosition> kOldPipesB = {
    {'c', 61.8f, 41.1f, 0, true, false},
    {'l', 26.0f, 76.8f, 0, false, true},
    {'s', 45.6f, 23.3f, 0, false, false},
    {'t', 25.5f, 52.5f, -90, false, false},
};
// Each type letter occurs once per table, and its turn and flips equal those of the same letter in
// the old-pipe table of that layout. Keep them equal: the piece vanishes when it fits and the
// outline's own turn is what remains.
const std::vector<PipePosition> kNewPipesA = {
    {'c', 93, 81, 0, false, false},
    {'l', 84, 35, 0, false, false},
    {'s', 85, 56, 0, false, false},
    {'t', 78, 87, 0, false, false},
};
// The resting places are those of layout A; only the turns and flips differ.
const std::vector<PipePosition> kNewPipesB = {
    {'c', 93, 81, 0, true, false},
    {'l', 84, 35, 0, false, true},
    {'s', 85, 56, 0, false, false},
    {'t', 78, 87, -90, false, false},
};

// Shared by outlines and pieces, so a row's turn is applied to both in the same way.
void turnLike(Sprite* sprite, const PipePosition& row) {
  sprite->setRotation(row.rotation);
  sprite->setFlippedX(row.flippedX);
  sprite->setFlippedY(row.flippedY);
}

}  // namespace

const std::vector<PipePosition>& PlumberMiniGame::oldPipes(bool layoutB) { return layoutB ? kOldPipesB : kOldPipesA; }
const std::vector<PipePosition>& PlumberMiniGame::newPipes(bool layoutB) { return layoutB ? kNewPipesB : kNewPipesA; }

Ref<Scene> PlumberMiniGame::createScene() { return makeGameScene<PlumberMiniGame>(); }

Ref<PlumberMiniGame> PlumberMiniGame::create() { return makeGameLayer<PlumberMiniGame>(); }

PlumberMiniGame::PlumberMiniGame()
    : MiniGame(
          {.helperName = "plumber",
           .background = "plumber_minigame_bg.jpg",
           .sounds = {"game_intro.mp3", "error_1.mp3", "incorrect.mp3", "encouragement_1.mp3", "game_completed.mp3",
                      "start_sound.mp3", "pickup.mp3", "return.mp3", "fit_pipe.mp3", "water_flow.mp3", "task.mp3"},
           .invitation = "Would you like to help me fix these pipes?",
           .errorPrompts = {"error_1.mp3"},
           .encouragementPrompts = {"encouragement_1.mp3"},
           .variationKey = "PlumberPreviousVaration"}) {}

bool PlumberMiniGame::init() {
  if (!MiniGame::init()) return false;
  Ref<Sprite> bathroom = Sprite::create(picture("bathroom.png"));
  bathroom->setAnchorPoint(Vec2(1.0f, 0.5f));
  bathroom->setNormalizedPosition(Vec2(1.0f, 0.5f));
  background->addChild(bathroom, 1);
  return true;
}

void PlumberMiniGame::startGame() {
  pipesLeft = 4;

  Ref<Sprite> tapRef = Sprite::create(picture("tap.png"));
  tapRef->setNormalizedPosition(Vec2(0.8f, 0.17f));
  background->addChild(tapRef, 1);
  tap = tapRef.get();

  // Entries left from an earlier start would still be searched by moveToShow() and onDrop(), so
  // the lists are emptied before the rows are added.
  outlines.clear();
  fitted.clear();
  for (const PipePosition& row : oldPipes(variation)) addOldPipeAtPosition(row);

  // Added after the outlines at the same depth, so the wall pipes' collars overlap the gaps.
  Ref<Sprite> pipeworkRef = Sprite::create(picture(variation ? "pipework2.png" : "pipework1.png"));
  pipeworkRef->setNormalizedPosition(Vec2(0.5f, 0.5f));
  background->addChild(pipeworkRef);
  pipework = pipeworkRef.get();

  newPieces.clear();
  // The same flag chooses the outlines, the pipework picture and the pieces; mixing layouts would
  // leave pieces turned differently from their gaps.
  for (const PipePosition& row : newPipes(variation)) addNewPipeAtPosition(row);

  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("start_sound.mp3"), 0.5f),
                             CallFunc::create([this] { playIntroSound(); })));

  // The child may start at once, during the start sound and the introduction.
  touchListener->setEnabled(true);
}

void PlumberMiniGame::addOldPipeAtPosition(PipePosition row) {
  Ref<Sprite> outline = Sprite::create(picture(std::string(1, row.type) + "_pipe_outline.png"));
  turnLike(outline.get(), row);
  background->addChild(outline);
  outline->setNormalizedPosition(Vec2(row.x * 0.01f, row.y * 0.01f));
  outline->setName(std::string(1, row.type));
  outlines.push_back(outline.get());
}

// The piece is a child of the layer, not of the background, so its percentages are taken of the
// visible screen and the background's place has to be converted before the two can be compared.
void PlumberMiniGame::addNewPipeAtPosition(PipePosition row) {
  Ref<Sprite> piece = Sprite::create(picture(std::string(1, row.type) + "_pipe_new.png"));
  addChild(piece);
  turnLike(piece.get(), row);
  // On the bathroom panel at the background's right edge, which a wide screen shows short of
  // its own edge; and inside the box a held piece is kept in, so it does not jump at the first
  // move; and whole on the screen.
  const Size bg = background->getContentSize();
  const Vec2 onPanel = background->convertToWorldSpace(Vec2(row.x * 0.01f * bg.width, row.y * 0.01f * bg.height));
  Vec2 home(std::min(row.x * 0.01f * visibleSize.width, onPanel.x), row.y * 0.01f * visibleSize.height);
  // With a visible width of 1000, a row at 93 percent gives 930 and is pulled in to 900, unless
  // the panel's x was already smaller; a row at 84 percent stays at 840.
  home.x = std::clamp(home.x, 0.1f * visibleSize.width, 0.9f * visibleSize.width);
  home.y = std::clamp(home.y, 0.1f * visibleSize.height, 0.9f * visibleSize.height);
  // inside() is given only the node, so the piece must already be turned and standing at the
  // proposed place. The corrected place is then set and recorded as its home.
  piece->setPosition(home);
  home = on_screen::inside(piece.get());
  piece->setPosition(home);
  restAt(piece.get(), home);
  piece->setName(std::string(1, row.type));
  newPieces.push_back(piece.get());
}

void PlumberMiniGame::playIntroSound() {
  narrate(sound("game_intro.mp3"));
  sayTask({sound("task.mp3")});
}

// Offers the first open outline in table order that still has a loose piece of its name. Once 'c'
// is fitted its piece is gone from the list, so the search goes on to 'l'; with all four fitted
// there is no move to show.
MiniGame::ShownMove PlumberMiniGame::moveToShow() {
  for (Sprite* outline : outlines) {
    for (Sprite* piece : newPieces) {
      if (piece->getName() == outline->getName() && fitted.count(outline) == 0)
        return carry(piece, worldPositionOf(outline));
    }
  }
  return noMove();
}

void PlumberMiniGame::onPickUp(Node*) { playEffect(sound("pickup.mp3"), false, 1.0f); }

// Fitted outlines stay among the gaps, but no loose piece shares their name, so a drop there
// counts as wrong. A drop near no outline gives null and takes the same path.
void PlumberMiniGame::onDrop(Node* piece) {
  const std::vector<Node*> gaps(outlines.begin(), outlines.end());
  if (Node* gap = dropTarget(piece, gaps, kDropDistance); gap && gap->getName() == piece->getName()) {
    fit(static_cast<Sprite*>(gap));
    return;
  }
  // Held by the narrator after the return sound, so a right move before then drops it.
  wrongMove();
  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("return.mp3"), 0.5f)));
  playErrorPrompt(0.6f);
  sendSelectedItemHome();
}

Ref<FiniteTimeAction> PlumberMiniGame::homeward(Node*, Vec2 home) {
  // The elastic curve swings past the home position and settles on it within the half second.
  return Ease::create(MoveTo::create(0.5f, home), Curve::ElasticOut);
}

void PlumberMiniGame::fit(Sprite* outline) {
  // Taken before releaseSelectedItem(), because the piece is still needed afterwards to remove it
  // from the layer.
  Node* piece = selectedItem;
  rightMove();
  fitted.insert(outline);
  // Must come before removeFromParent(), which may destroy the piece and would leave a dangling
  // pointer for dragCandidates() and moveToShow().
  newPieces.erase(std::remove(newPieces.begin(), newPieces.end(), piece), newPieces.end());
  releaseSelectedItem();
  piece->removeFromParent();
  // The outline keeps its rotation and flips, so the fitted pipe lines up with the wall's.
  outline->setTexture(picture(outline->getName() + "_pipe.png"));

  // The count is handled only after the fitting sound's action, so pipesLeft lags behind the
  // fitted set for a moment. Each fit runs its own sequence, so one made meanwhile is counted
  // separately.
  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("fit_pipe.mp3"), 0.5f),
                             CallFunc::create([this] { countDone(pipesLeft, 2); })));
}

void PlumberMiniGame::playEndSequence() {
  finish({.text = "Great work! You fixed the pipes.", .sound = "water_flow.mp3"});

  Ref<Sprite> water = Sprite::create(picture("water_start_1.png"));
  // Anchored at its top centre, the water hangs down from the point on the tap where it is placed.
  water->setAnchorPoint(Vec2(0.5f, 1.0f));
  tap->addChild(water);
  water->setNormalizedPosition(Vec2(0.965f, 0.44f));
  Sprite* stream = water.get();
  water->runAction(Sequence::create(
      Animate::create(JTUtility::AnimationWithFormat(picture("water_start_"), 1, 3, 0.1f)),
      CallFunc::create([stream, running = picture("water_on_")] {
        // An endless action has no duration to give a sequence, so it is started from a callback
        // once the opening pictures, 1 to 3, have played. The callback runs as part of the water
        // sprite's own action, so the plain pointer is still valid.
        stream->runAction(RepeatForever::create(Animate::create(JTUtility::AnimationWithFormat(running, 1, 12, 0.1f))));
      })));
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> plumber() { return PlumberMiniGame::createScene(); }
}  // namespace game_scenes
