#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/widget.h"
#include "framework/jt_layer.h"

// What a game states once about itself; the base does the rest of the set-up with it.
struct GameSetup {
  // The helper key ("baker", "postman", ...): it names the game's picture and sound folders.
  std::string helperName{};
  // The background picture, under "images/<helper>/", at the middle of the screen; none if empty.
  std::string background{};
  // Sound files under "sfx/<helper>/", preloaded when the play field is built and unloaded when
  // the game is left, whichever way.
  std::vector<std::string> sounds{};
  // The speech bubble's corner (true: top right) and its invitation.
  bool promptOnTop = false;
  std::string invitation{};
  // The spoken corrections and praise, under "sfx/<helper>/", shuffled on the C generator.
  std::vector<std::string> errorPrompts{};
  std::vector<std::string> encouragementPrompts{};
  // The stored flag that alternates the game's two variations; the game has one only if set.
  // Named "<Helper>PreviousVaration", spelt so because saved stores already hold it that way.
  std::string variationKey{};
};

// The base of the twelve games. It builds what every game has (background, speech bubble,
// prompt lists, variation, preloads), binds the touches, and runs the one drag every game uses:
//
// - Touch begin takes the topmost of the game's drag candidates under the finger (by draw
//   order, and by its opaque pixels where several overlap), only when nothing is held: one
//   finger plays. Whatever moves the item (a pop-up, a slide, a fall, a pulse, of the item or of
//   a node carrying it that has a resting place) stops, the carrier rests where it was going,
//   and the item stays under the finger. The item's home is its resting place.
// - Touch moves keep the item where the finger is (as it was grabbed), inside 10 % to 90 % of the
//   screen.
// - Touch end hands the item to the game's rules (onDrop), which place it, or send it home.
// - A cancelled touch (the app went to the background, or the touch was taken from the game)
//   sends it home quietly: no sound, nothing counted. Leaving the game with an item in hand puts
//   it home at once.
//
// Leaving the game by any path (the end, the back button, the back key) stops every sound that
// started while it ran, looping ones included, and unloads every file it preloaded.
//
// Teaching, the same in every game:
// - The current instruction (JTLayer) is the task line the game said last; sayTask() says one
//   and makes it current. One that a touch cut or that was dropped before it was heard whole is
//   said again at the next quiet moment (kResay with no voice and no touch) while it is current.
// - Reminders: while the game waits for the child (waitsForChild) and nothing has been said or
//   touched for kRemindAfter, the current instruction is said again; from the second reminder
//   on, the showing hand also makes the move the game names (moveToShow) and fades. After the
//   second, reminders come at most every kRemindEvery, and halfway through the quiet between
//   two of them the hand shows the move again with a soft call (kCueSound) and no words. Any
//   touch stops the hand and its call and starts the count again, and none comes while a finger
//   holds something of the game (the truck it drives, a plunger, a key); nothing of this runs
//   in the end sequence or under an overlay (the gate).
// - Answers: the game tells the base of each right and wrong move (rightMove, wrongMove); a
//   right move drops any correction still to come or still speaking.
class MiniGame : public JTLayer {
 public:
  static constexpr float kResay = 1.2f;
  static constexpr float kRemindAfter = 7.0f;
  static constexpr float kRemindEvery = 15.0f;
  // What the showing hand does: carries from `from` to `to`, or presses at `to`; screen points.
  // With `item`, a faint copy of it travels under the hand.
  struct ShownMove {
    bool valid = false;
    engine::Vec2 from, to;
    bool press = false;
    engine::Node* item = nullptr;
  };
  static ShownMove carry(engine::Vec2 from, engine::Vec2 to) { return {true, from, to, false}; }
  static ShownMove carry(engine::Node* item, engine::Vec2 to) { return {true, worldPositionOf(item), to, false, item}; }
  static ShownMove press(engine::Vec2 at) { return {true, at, at, true}; }
  static ShownMove noMove() { return {}; }
  bool init() override;
  // The base's part of the set-up, in order: touch closed, preloads, speech bubble and
  // invitation, variation, prompt lists; then the game's own startGame(), and the prompt
  // lists' shuffle if the game has not shuffled them itself.
  void setGameUI() final;
  void onExit() override;

  // Read-only views for tests and tools.
  engine::Node* getSelectedItem() const { return selectedItem; }
  engine::Vec2 getSelectedItemHome() const { return selectedItemHome; }
  bool getVariation() const { return variation; }
  bool isTouchEnabled() const { return touchListener && touchListener->isEnabled(); }
  const GameSetup& getSetup() const { return setup; }
  // What may be picked up now, as the game's rules say.
  std::vector<engine::Node*> getDragCandidates() { return dragCandidates(); }
  // Teaching, for tests and tools: the reminders given since the last touch, the hand (null
  // until first shown), and the move it would show now.
  int getReminderCount() const { return reminders; }
  engine::Sprite* getShowingHand() const { return hand; }
  ShownMove getMoveToShow() { return moveToShow(); }
  // Shows the move now (what a reminder does); false when the game has none to show.
  bool showMove();
  // The soft call the hand makes between spoken reminders (one effect for every game, quieter
  // than the voice).
  static constexpr const char* kCueSound = "sfx/common/show_cue.mp3";

  // Where a node's anchor point is on the screen.
  static engine::Vec2 worldPositionOf(const engine::Node* node);
  // The topmost of `candidates` under a screen point: by draw order, and where several of them
  // cover the point, the topmost one whose picture is opaque there. Null if none covers it.
  static engine::Node* itemAt(const std::vector<engine::Node*>& candidates, engine::Vec2 world);
  // Where an item let go lands among `targets`, the one rule of every drag game: the nearest
  // target whose anchor is within `radius` points of the item's anchor on the screen; failing
  // that, a target whose own picture (`pictureOf`, the target itself by default) covers most of
  // the item's box, as long as no other target's anchor is nearer to the item's. Null when it
  // lands on none. The game then judges whether that is the right place.
  using PictureOf = std::function<const engine::Node*(const engine::Node*)>;
  static engine::Node* dropTarget(const engine::Node* item, const std::vector<engine::Node*>& targets, float radius,
                                  const PictureOf& pictureOf = nullptr);
  // The share of `item`'s box on the screen that `picture`'s box covers, 0..1.
  static float coveredShare(const engine::Node* item, const engine::Node* picture);
  static constexpr float kMostOfTheItem = 0.5f;

 protected:
  explicit MiniGame(GameSetup setup);

  // The game's play field and its start, once the base's set-up has run.
  virtual void startGame() = 0;
  // Shuffles the prompt lists on the C generator. The base does it after startGame(); a game
  // whose field draws from the generator both before and after the prompts' turn calls it
  // at that point, so a seeded run deals the same field as it always has.
  void shufflePrompts();

  // The touch binding. The defaults are the held-item drag; a game with other touches (taps,
  // a dial) overrides them and may call the defaults for its drags.
  virtual bool onTouchBegan(engine::Touch* touch);
  virtual void onTouchMoved(engine::Touch* touch);
  virtual void onTouchEnded(engine::Touch* touch);
  virtual void onTouchCancelled(engine::Touch* touch);
  template <class T>
  friend engine::Ref<engine::TouchListener> engine::listenToTouches(T* owner);

  // The game's rules around the drag.
  // The items that may be picked up now.
  virtual std::vector<engine::Node*> dragCandidates() { return {}; }
  // Just picked up (motion stopped, home known, raised): the pick-up sound, cutting a voice.
  virtual void onPickUp(engine::Node*) {}
  // After the item followed the finger.
  virtual void onSelectedItemMoved(engine::Touch*) {}
  // Let go: the game places it (releaseSelectedItem) or sends it home.
  virtual void onDrop(engine::Node*) { sendSelectedItemHome(); }
  // A cancelled drag, before the item goes home quietly: stop what the drag started.
  virtual void onDragCancelled(engine::Node*) {}
  // The node raised above its neighbours while the item is held: the item itself by default.
  virtual engine::Node* liftedNodeOf(engine::Node* item) { return item; }
  // The way home after a miss; a plain 0.1 s move by default.
  virtual engine::Ref<engine::FiniteTimeAction> homeward(engine::Node* item, engine::Vec2 home);

  // The held item's fate.
  // Back home along homeward(), touch closed until it is there.
  void sendSelectedItemHome();
  // Back home at once.
  void putSelectedItemHome();
  // The game has put the item where its rules want it; the base lets go of it as it is.
  void releaseSelectedItem();

  // Where a node rests once whatever moves it is over (in its parent's space, at scale
  // `scale`): a picked item's home, and the place a carrier of a picked item is put at.
  void restAt(engine::Node* node, engine::Vec2 place, float scale = 1.0f);

  // One more of `left` done: the end when none is left, else praise every `praiseEvery`-th.
  // It is a right move.
  void countDone(int& left, int praiseEvery);

  // The child's move was right: a correction still to come or still speaking no longer fits.
  void rightMove();
  // The child's move was wrong (its correction is the game's).
  void wrongMove();
  // Says the task line(s) and makes them the current instruction: now, or (`next`) after what
  // is said or queued (an invitation).
  void sayTask(std::vector<std::string> files, bool next = true);
  // The move the showing hand makes at a reminder; none by default.
  virtual ShownMove moveToShow() { return noMove(); }
  // What a spoken reminder that shows the move names first, as names (the picture the move is
  // about); none by default.
  virtual std::vector<std::string> namesOfShownMove() { return {}; }
  // Whether the game waits for the child now: by default, while its touch is open.
  virtual bool waitsForChild() { return isTouchEnabled(); }
  // The children of `node` (none without it), for the games whose items are a layer's children.
  static std::vector<engine::Node*> childrenOf(const engine::Node* node);

  // "images/<helper>/<name>" and "sfx/<helper>/<name>".
  std::string picture(const std::string& name) const;
  std::string sound(const std::string& name) const;
  // A new sprite of picture(name) at a normalised position in `parent`.
  engine::Ref<engine::Sprite> addPicture(engine::Node* parent, const std::string& name, engine::Vec2 at, int z = 0);
  // A star burst in `over`: centred at `at` (normalised in it) and spread `spread` points either
  // side, or over the whole of it when `spread` is zero.
  struct Stars {
    Stars(engine::Node* node, engine::Vec2 centre = engine::Vec2(0.5f, 0.5f),  // NOLINT(google-explicit-constructor)
          engine::Vec2 extent = engine::Vec2())
        : over(node), at(centre), spread(extent) {}
    engine::Node* over;
    engine::Vec2 at;
    engine::Vec2 spread;
  };
  void sparkle(const Stars& stars);

  // How a game ends, as the base plays it: the end sequence begins (touch closed, the back button
  // hidden in play mode), the bubble shows `text`, `soundAfter` seconds on `sound` plays, and
  // `starsAfter` seconds on each burst of `stars` starts (a game whose end moves a node into view
  // waits for it to get there); `delay` seconds on the closing line `line` is said whole (never
  // sooner than `atLeast` seconds) before the game is left. Files are under "sfx/<helper>/".
  struct Ending {
    std::string text;
    std::string line = "game_completed.mp3";
    float delay = 1.0f;
    std::string sound{};
    float soundAfter = 0.0f;
    std::vector<Stars> stars{};
    float starsAfter = 0.0f;
    float atLeast = 0.5f;
  };
  void finish(const Ending& ending);

  GameSetup setup;
  engine::Ref<engine::TouchListener> touchListener;
  engine::Node* selectedItem = nullptr;
  engine::Vec2 selectedItemHome;
  bool variation = false;

 private:
  struct Rest {
    // Held, so that no later node can come to stand at the same address.
    engine::Ref<engine::Node> node;
    engine::Vec2 place;
    float scale = 1;
  };
  void pickUp(engine::Node* item, engine::Touch* touch);
  // Stops what moves the item and its carriers, and puts the carriers at rest.
  void settle(engine::Node* item);
  // The lifted node's order, the item's scale and turn back to what they were before the pick.
  void putDown(engine::Node* item);
  bool isSelectedTouch(const engine::Touch* touch) const;
  // Once a frame: says a lost instruction again, and gives the reminders.
  void teach(float dt);
  void childTouched();
  // The bubble shows the words of the instruction the narrator has started.
  void showSpokenWords();
  void hideHand();
  void carryCopyOf(const ShownMove& move);
  // `then` after `seconds` of game time, run on this layer (so leaving the game drops it).
  void afterSeconds(float seconds, const std::function<void()>& then);
  bool coveredByOverlay() const;
  // A finger is down on something of the game (not only on the watcher).
  bool holdsSomething() const;
  bool onThumbnail(engine::Vec2 world) const;
  // The game has not yet said its first line, or an instruction is at its first words.
  bool instructionJustBegun() const;

  bool promptsShuffled = false;
  int selectedTouchId = -1;
  // From the finger to the held item's anchor, on the screen.
  engine::Vec2 grabOffset;
  int liftedZOrder = 0;
  float heldScale = 1;
  float heldRotation = 0;
  std::map<const engine::Node*, Rest> rests;
  // Every effect id handed out from this index on started while this game ran.
  size_t firstEffect = 0;

  engine::Node* watcher = nullptr;
  engine::TouchListener* watchListener = nullptr;
  std::vector<int> fingersDown;
  // The game has begun to speak (its first line has started); by `openedBy` it counts as begun
  // in any case.
  bool opened = false;
  double openedBy = 0;
  // The line the narrator speaks (as last seen) and the game time it was first seen.
  std::string lineSpeaking;
  double lineSince = 0;
  engine::Sprite* hand = nullptr;
  // The faint copy of the item the hand carries, while it does.
  engine::Ref<engine::RenderTexture> ghost;
  std::vector<std::string> resayFor;
  // Game time of the last touch, voice or anything else that kept the game from waiting.
  double lastActivity = 0;
  double lastReminder = -1e9;
  int reminders = 0;
  int resays = 0;
  // The hand has made its silent showing since the last spoken reminder; it is making it now.
  bool cued = false;
  bool cueShowing = false;
  int cueId = -1;
  // The line whose words the bubble shows, and the words it put there.
  std::string bubbleFor;
  std::string bubbleShows;
};

// A new game layer of type T run through its creation step, or none if that failed.
template <class T>
engine::Ref<T> makeGameLayer() {
  engine::Ref<T> layer = engine::makeRef<T>();
  if (!layer->init()) return nullptr;
  return layer;
}
