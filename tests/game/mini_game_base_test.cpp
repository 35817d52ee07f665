#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/mini_games.h"
#include "drag_rows.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/store.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "framework/mini_game.h"
#include "game_harness.h"
#include "helper_list.h"
#include "minigames/grocer/grocer_mini_game.h"
#include "picture_files.h"
#include "sound/narrator.h"

using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Vec2;
using testing_support::GameHarness;

void registerBuiltGames();

static std::map<std::string, testing_support::DragRow>& dragRows() {
  static auto* rows = new std::map<std::string, testing_support::DragRow>();
  return *rows;
}

bool testing_support::addDragRow(DragRow row) {
  std::string name = row.name;
  dragRows()[name] = std::move(row);
  return true;
}

namespace {

// One row a game of the helper list, made through the registry as the app makes it; a game played
// by dragging items has a drag row too.
struct Game {
  std::string name;
  bool drags = false;
  Vec2 nowhere;
  std::function<bool(const Node*)> avoid;
  Ref<Scene> createScene() const { return MiniGames::createScene(name); }
};

void PrintTo(const Game& game, std::ostream* os) { *os << game.name; }

// The rows of the games with no test file of their own to hold them. The doctor's right
// syringe and the police officer's suspect count wherever they are let go; the postman's parcels
// pop up, the farmer's pieces fall, the gardener's fan out, the doctor's trays slide in, the
// baker's plates pulse.
const bool kBuiltInRows = [] {
  const auto tagOne = [](const Node* n) { return n->getTag() == 1; };
  for (const testing_support::DragRow& row : std::vector<testing_support::DragRow>{
           {"baker", Vec2(650, 660), nullptr, true},
           {"doctor", Vec2(560, 140), tagOne, true},
           {"farmer", Vec2(681, 300), nullptr, true},
           {"garbagecollector", Vec2(1226, 690)},
           {"gardner", Vec2(300, 690), nullptr, true},
           {"mechanic", Vec2(1100, 690)},
           {"plumber", Vec2(150, 690)},
           {"policeofficer", Vec2(681, 300), tagOne},
           {"postman", Vec2(450, 160), nullptr, true},
       })
    testing_support::addDragRow(row);
  return true;
}();

std::vector<Game> games() {
  registerBuiltGames();
  std::vector<Game> out;
  for (const std::string& name : testing_support::helperList()) {
    Game game;
    game.name = name;
    auto row = dragRows().find(name);
    if (row != dragRows().end()) {
      game.drags = true;
      game.nowhere = row->second.nowhere;
      game.avoid = row->second.avoid;
    }
    out.push_back(game);
  }
  return out;
}

std::vector<Game> dragGames() {
  std::vector<Game> out;
  for (const Game& game : games())
    if (game.drags) out.push_back(game);
  return out;
}

std::vector<Game> movingGames() {
  std::vector<Game> out;
  for (const Game& game : dragGames())
    if (dragRows()[game.name].movesIntoPlace) out.push_back(game);
  return out;
}

// The written words of every voice line of the asset folder, by file (its voice report).
std::map<std::string, std::string> voiceWords() {
  std::map<std::string, std::string> out;
  std::istringstream rows(engine::Engine::instance()->getFileUtils().readTextFile("voice_report.tsv").text);
  std::string row;
  while (std::getline(rows, row)) {
    std::vector<std::string> f;
    std::istringstream cols(row);
    for (std::string c; std::getline(cols, c, '\t');) f.push_back(c);
    if (f.size() >= 6 && f[1] == "voice") out[f[0]] = f[5];
  }
  return out;
}

// Words alone, without case or punctuation.
std::string wordsOnly(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

Vec2 middleOf(const Node* n) {
  const engine::Rect box = n->getWorldBoundingBox();
  return Vec2(box.midX(), box.midY());
}

// Where a held item's anchor goes for a finger at `finger`, grabbed `offset` away from it: kept
// inside 10 % to 90 % of the screen.
Vec2 heldAt(Vec2 finger, Vec2 offset) {
  const Vec2 p = finger + offset;
  return Vec2(std::clamp(p.x, 0.1f * 1363, 0.9f * 1363), std::clamp(p.y, 0.1f * 768, 0.9f * 768));
}

// True while the node, or a node carrying it inside the game, is still being moved.
bool onTheMove(const Node* item, const Node* game) {
  for (const Node* n = item; n && n != game; n = n->getParent())
    if (n->getNumberOfRunningActions() > 0) return true;
  return false;
}

// Each game pushed over a home scene, as the info page or the home screen push it, with every
// hint heard so that play opens soon.
class MiniGameBaseTest : public ::testing::TestWithParam<Game> {
 protected:
  MiniGameBaseTest() {
    g_.addAssets();
    std::srand(5);
    GrocerMiniGame::resetLetsCountIndexForTests();
    for (const std::string& name : testing_support::helperList()) g_.h.store->setBool(name + "_HintPlayed", true);
    home_ = Scene::create();
    g_.h.run(home_);
  }

  MiniGame* start() {
    Ref<Scene> scene = GetParam().createScene();
    EXPECT_TRUE(scene);
    if (!scene) return nullptr;
    g_.h.eng->pushScene(scene);
    g_.h.eng->tick(0);
    game_ = dynamic_cast<MiniGame*>(scene->getChildren().front().get());
    scene_ = scene;  // the game is looked at after the back key has popped it
    started_ = g_.now();
    // Kept: the game may be gone by the time the test looks.
    errorPrompts_ = game_->getSetup().errorPrompts;
    return game_;
  }
  // The items the test may take now (touch open, nothing in hand).
  std::vector<Node*> takeable() const {
    std::vector<Node*> out;
    if (!game_->isTouchEnabled() || game_->getSelectedItem()) return out;
    for (Node* n : game_->getDragCandidates())
      if (n->isVisible() && (!GetParam().avoid || !GetParam().avoid(n)) && n->getWorldBoundingBox().size.width > 1)
        out.push_back(n);
    return out;
  }
  // Runs the game until an item may be taken; then takes it with finger `id` at its middle.
  Node* pickUp(int id = 0) {
    std::vector<Node*> items;
    for (int i = 0; i < 60 * 20 && (items = takeable()).empty(); ++i) g_.h.frames(1);
    if (items.empty()) return nullptr;
    touchedAt_ = middleOf(items.front());
    g_.h.eng->touchBegan(id, touchedAt_);
    return game_->getSelectedItem();
  }
  bool gameSounding() const {
    const std::string folder = "sfx/" + GetParam().name + "/";
    for (auto& s : g_.audio.soundingAt(g_.audio.now()))
      if (s.file.rfind(folder, 0) == 0) return true;
    return false;
  }
  // The game's files preloaded since it started that have not been dropped from the cache since.
  std::set<std::string> stillLoaded() const {
    const std::string folder = "sfx/" + GetParam().name + "/";
    std::set<std::string> loaded;
    for (auto& c : g_.audio.calls()) {
      if (c.time < started_ - 1e-6 || c.file.rfind(folder, 0) != 0) continue;
      if (c.op == "preload") loaded.insert(c.file);
      if (c.op == "uncache") loaded.erase(c.file);
    }
    return loaded;
  }
  int errorPromptsSince(double since) const {
    int n = 0;
    for (const std::string& file : errorPrompts_) n += g_.playsSince("sfx/" + GetParam().name + "/" + file, since);
    return n;
  }

  GameHarness g_;
  Ref<Scene> home_;
  MiniGame* game_ = nullptr;
  Ref<Scene> scene_;
  double started_ = 0;
  std::vector<std::string> errorPrompts_;
  // Where pickUp() put the finger down.
  Vec2 touchedAt_;
};

// The games played by dragging items.
using MiniGameDragTest = MiniGameBaseTest;
using MiniGameMovingItemTest = MiniGameBaseTest;

// Left in the middle of play, by the back key, the game leaves nothing behind: no sound of it
// plays on the screen below, and every file it loaded is dropped again.
// A child who does nothing: every game says its task again, then shows the move with the hand,
// spaces its reminders out, fills the quiet between two of them with the hand and its soft call
// (never a long silence), and stops at a touch; the task said again is the current one.
TEST_P(MiniGameBaseTest, AWaitingChildIsRemindedThenShownTheMoveUntilATouch) {
  MiniGame* game = start();
  ASSERT_TRUE(game);
  std::vector<double> reminders;
  bool handSeen = false;
  int last = 0;
  // The longest stretch with nothing sounding at all, once the game has first spoken.
  double quietSince = -1, longestQuiet = 0;
  for (int i = 0; i < 60 * 50; ++i) {
    g_.h.frames(1);
    if (game->getReminderCount() > last) reminders.push_back(g_.now());
    last = game->getReminderCount();
    handSeen |= game->getShowingHand() && game->getShowingHand()->isVisible();
    const bool sounding = !g_.audio.soundingAt(g_.now()).empty();
    if (sounding) {
      quietSince = g_.now();
    } else if (quietSince >= 0) {
      longestQuiet = std::max(longestQuiet, g_.now() - quietSince);
    }
  }
  ASSERT_GE(reminders.size(), 3u) << "reminded while waiting";
  EXPECT_TRUE(game->getMoveToShow().valid) << "the game names a move to show";
  EXPECT_TRUE(handSeen) << "the hand shows the move from the second reminder on";
  for (size_t i = 2; i < reminders.size(); ++i) {
    EXPECT_GE(reminders[i] - reminders[i - 1], MiniGame::kRemindEvery - 0.02);
    // Between two spaced reminders, one call of the hand, somewhere in the middle third.
    int cues = 0;
    for (auto& c : g_.audio.calls()) {
      if (c.op != "play" || c.file != MiniGame::kCueSound || c.time < reminders[i - 1] || c.time > reminders[i])
        continue;
      ++cues;
      const double share = (c.time - reminders[i - 1]) / (reminders[i] - reminders[i - 1]);
      EXPECT_GT(share, 0.33);
      EXPECT_LT(share, 0.8);
    }
    EXPECT_EQ(cues, 1) << "the hand's call between reminders " << i << " and " << i + 1;
  }
  EXPECT_EQ(g_.playsSince(MiniGame::kCueSound, started_), g_.playsSince(MiniGame::kCueSound, reminders[1]))
      << "no call before the hand has first shown the move with the voice";
  EXPECT_LE(longestQuiet, 8.0) << "the longest stretch of silence while the child waits";
  ASSERT_FALSE(game->getCurrentInstruction().empty());
  EXPECT_GE(g_.playsSince(game->getCurrentInstruction().front(), started_), 2);

  // Whatever the touch is on, the hand and its call go and the count starts again.
  for (int i = 0; i < 60 * 20 && !g_.soundingNow(MiniGame::kCueSound); ++i) g_.h.frames(1);
  ASSERT_TRUE(game->getShowingHand()->isVisible());
  g_.h.eng->touchBegan(3, Vec2(5, 384));
  g_.h.eng->touchEnded(3, Vec2(5, 384));
  EXPECT_FALSE(game->getShowingHand()->isVisible());
  EXPECT_FALSE(g_.soundingNow(MiniGame::kCueSound));
  EXPECT_EQ(game->getReminderCount(), 0);

  // Under an overlay (the parental gate is one) the game does not talk to the child.
  Ref<engine::ColorLayer> overlay = engine::ColorLayer::create(engine::Color4B{0, 0, 0, 128}, 1363, 768);
  scene_->addChild(overlay.get(), 100);
  const double covered = g_.now() + 0.001;  // the call the touch stopped began this frame
  g_.h.advance(20);
  EXPECT_EQ(game->getReminderCount(), 0);
  EXPECT_EQ(g_.playsSince(MiniGame::kCueSound, covered), 0);
  overlay->removeFromParent();
  g_.h.advance(8);
  EXPECT_EQ(game->getReminderCount(), 1) << "reminders go on once it is gone";
}

// A finger held on what the hand would take (a syringe, the fire truck, a key, a tick) is a
// child at work, however long it stays down without a new touch: no reminder, no hand and no
// call over it. Once it lifts, the count starts and the reminders come again; a finger resting on
// nothing of the game holds nothing off.
TEST_P(MiniGameBaseTest, AFingerHeldOnTheGameKeepsTheRemindersAway) {
  MiniGame* game = start();
  ASSERT_TRUE(game);
  // Once the task has been heard and the game waits.
  for (int i = 0; i < 60 * 30 && (Narrator::getInstance()->isBusy() || !game->currentInstructionHeard() ||
                                  !game->getMoveToShow().valid);
       ++i)
    g_.h.frames(1);
  g_.h.advance(0.5);
  const MiniGame::ShownMove move = game->getMoveToShow();
  ASSERT_TRUE(move.valid);
  const double down = g_.now();
  // On the item itself where the hand carries one (its anchor may lie off its picture).
  const Vec2 at =
      move.item ? Vec2(move.item->getWorldBoundingBox().midX(), move.item->getWorldBoundingBox().midY()) : move.from;
  g_.h.eng->touchBegan(4, at);
  g_.h.advance(25);
  EXPECT_EQ(game->getReminderCount(), 0);
  EXPECT_FALSE(game->getShowingHand() && game->getShowingHand()->isVisible());
  EXPECT_EQ(g_.playsSince(MiniGame::kCueSound, down), 0);
  g_.h.eng->touchCancelled(4);
  g_.h.advance(12);
  EXPECT_GE(game->getReminderCount(), 1) << "reminded again once the finger is off";
  // A hand resting on nothing of the game is still a child who waits.
  g_.h.eng->touchBegan(5, Vec2(5, 384));
  g_.h.advance(12);
  EXPECT_GE(game->getReminderCount(), 1) << "a finger on nothing holds the reminders off";
  g_.h.eng->touchCancelled(5);
}

// A child who taps the thumbnail at once, before the game has said anything, does not hear a
// stutter: nothing the game says in its opening is cut a moment after it began.
TEST_P(MiniGameBaseTest, ATapOnTheThumbnailBeforeTheFirstLineCutsNothing) {
  MiniGame* game = start();
  ASSERT_TRUE(game);
  g_.h.frames(1);
  ASSERT_TRUE(game->getThumbnail());
  const engine::Rect box = game->getThumbnail()->getWorldBoundingBox();
  g_.h.eng->touchBegan(6, Vec2(box.midX(), box.midY()));
  g_.h.eng->touchEnded(6, Vec2(box.midX(), box.midY()));
  g_.h.advance(6);
  const std::string folder = "sfx/" + GetParam().name + "/";
  std::map<int, double> started;
  int plays = 0;
  for (auto& c : g_.audio.calls()) {
    if (c.time < started_ - 1e-6 || c.file.rfind(folder, 0) != 0) continue;
    if (c.op == "play") {
      started[c.id] = c.time;
      ++plays;
    }
    if (c.op == "stop" && started.count(c.id)) {
      EXPECT_GT(c.time - started[c.id], 0.6) << c.file << " cut at once, at " << c.time;
    }
  }
  EXPECT_GT(plays, 0) << "the game speaks";
}

// The bubble shows what the voice says: once the task (after the invitation) has been said up
// to its last line, the bubble has all of the task's words, not the invitation's.
TEST_P(MiniGameBaseTest, WhileTheTaskIsSaidTheBubbleShowsItsWords) {
  MiniGame* game = start();
  ASSERT_TRUE(game);
  const std::map<std::string, std::string> words = voiceWords();
  Narrator* n = Narrator::getInstance();
  const std::string invitation = "sfx/" + GetParam().name + "/game_intro.mp3";
  auto taskSpeaks = [&] {
    const std::vector<std::string>& task = game->getCurrentInstruction();
    return n->isSpeaking() && n->speakingKind() == Narrator::Kind::Instruction && n->speakingFile() != invitation &&
           !task.empty() && n->speakingFile() == task.back();
  };
  for (int i = 0; i < 60 * 30 && !taskSpeaks(); ++i) g_.h.frames(1);
  ASSERT_TRUE(taskSpeaks()) << "the task is said";
  g_.h.frames(1);
  std::string said;
  for (const std::string& file : game->getCurrentInstruction()) {
    ASSERT_TRUE(words.count(file)) << file;
    said += words.at(file) + " ";
  }
  EXPECT_EQ(wordsOnly(game->getInstructionsLabel()->getString()), wordsOnly(said));

  // Said again by the reminders, the task stays up whole: the bubble does not drop back to its
  // first line and build it up again each time.
  const std::string whole = game->getInstructionsLabel()->getString();
  for (int i = 0; i < 60 * 30 && game->getReminderCount() < 2; ++i) {
    g_.h.frames(1);
    ASSERT_EQ(game->getInstructionsLabel()->getString(), whole) << "at " << g_.now();
  }
  EXPECT_EQ(game->getReminderCount(), 2);
}

TEST_P(MiniGameBaseTest, TheBackKeyLeavesNoSoundAndNoLoadedFileBehind) {
  ASSERT_TRUE(start());
  if (GetParam().drags) {
    ASSERT_TRUE(pickUp()) << "nothing to pick up";
    g_.h.eng->touchMoved(0, middleOf(game_->getSelectedItem()) + Vec2(-60, 40));
  } else {
    g_.h.advance(3.0);
  }
  g_.h.frames(1);
  g_.h.eng->keyReleased(engine::KeyCode::Back);
  g_.h.frames(2);
  ASSERT_EQ(g_.h.eng->getRunningScene(), home_.get());
  EXPECT_FALSE(gameSounding());
  g_.h.advance(1.0);
  EXPECT_FALSE(gameSounding());
  EXPECT_EQ(stillLoaded(), std::set<std::string>{});
  g_.h.eng->touchEnded(0, Vec2(681, 384));
}

// A drag cut off (the app goes to the background, the touch is cancelled, the back key takes
// the game away) sends the item home quietly and counts as no move.
TEST_P(MiniGameDragTest, ACutOffDragPutsTheItemHomeQuietly) {
  enum class Cut { Background, Cancel, BackKey };
  for (Cut cut : {Cut::Background, Cut::Cancel, Cut::BackKey}) {
    SCOPED_TRACE(cut == Cut::Background ? "background" : cut == Cut::Cancel ? "cancel" : "back key");
    ASSERT_TRUE(start());
    Node* item = pickUp();
    ASSERT_TRUE(item);
    const Vec2 home = game_->getSelectedItemHome();
    const Vec2 grabbed = middleOf(item);
    for (int i = 1; i <= 3; ++i) {
      g_.h.frames(1);
      g_.h.eng->touchMoved(0, grabbed + Vec2(-30.0f * static_cast<float>(i), 20.0f * static_cast<float>(i)));
    }
    const double cutAt = g_.now();
    switch (cut) {
      case Cut::Background: g_.h.eng->getEventDispatcher().cancelAllTouches(g_.h.eng->getRunningScene()); break;
      case Cut::Cancel: g_.h.eng->touchCancelled(0); break;
      case Cut::BackKey: g_.h.eng->keyReleased(engine::KeyCode::Back); break;
    }
    g_.h.advance(1.0);
    EXPECT_EQ(game_->getSelectedItem(), nullptr);
    EXPECT_NEAR(item->getPosition().distance(home), 0, 0.01f) << "home";
    EXPECT_EQ(errorPromptsSince(cutAt), 0) << "no correction";
    if (cut == Cut::BackKey) {
      EXPECT_EQ(g_.h.eng->getRunningScene(), home_.get());
      g_.h.eng->touchEnded(0, grabbed);
      continue;
    }
    EXPECT_TRUE(game_->isTouchEnabled()) << "play goes on";
    g_.h.eng->popScene();
    g_.h.frames(2);
  }
}

// One finger plays: a second one neither takes another item nor moves the one in hand.
TEST_P(MiniGameDragTest, ASecondFingerDuringADragDoesNothing) {
  ASSERT_TRUE(start());
  Node* item = pickUp();
  ASSERT_TRUE(item);
  const Vec2 finger = touchedAt_;
  const Vec2 offset = testing_support::worldOf(item) - finger;
  Node* other = nullptr;
  for (Node* n : game_->getDragCandidates())
    if (n != item && n->isVisible() && n->getWorldBoundingBox().size.width > 1 && !onTheMove(n, game_)) other = n;
  const Vec2 second = other ? middleOf(other) : finger + Vec2(100, 0);
  const Vec2 otherAt = other ? other->getPosition() : Vec2();
  g_.h.eng->touchBegan(1, second);
  g_.h.eng->touchMoved(1, second + Vec2(0, 150));
  g_.h.frames(1);
  EXPECT_EQ(game_->getSelectedItem(), item);
  if (other) {
    EXPECT_EQ(other->getPosition(), otherAt);
  }
  const Vec2 itemAt = middleOf(item);
  g_.h.eng->touchMoved(1, second + Vec2(0, 250));
  EXPECT_NEAR(middleOf(item).distance(itemAt), 0, 0.01f) << "the second finger does not carry it";
  g_.h.eng->touchEnded(1, second + Vec2(0, 250));
  // Towards the middle of the screen, well inside the box a held item is kept in.
  const Vec2 to = finger + (Vec2(681, 384) - finger) * 0.3f;
  g_.h.eng->touchMoved(0, to);
  EXPECT_NEAR(testing_support::worldOf(item).distance(heldAt(to, offset)), 0, 0.5f) << "the first finger still does";
  g_.h.eng->touchCancelled(0);
}

// An item taken while it still moves (popping up, sliding in, falling, fanning out, pulsing)
// stops under the finger, and after a miss rests at the place it was moving to.
TEST_P(MiniGameMovingItemTest, AnItemTakenWhileItMovesStaysUnderTheFingerAndRestsAtItsPlace) {
  ASSERT_TRUE(start());
  Node* moving = nullptr;
  for (int i = 0; i < 60 * 20 && !moving; ++i) {
    for (Node* n : takeable())
      if (onTheMove(n, game_) && !moving) moving = n;
    if (!moving) g_.h.frames(1);
  }
  ASSERT_TRUE(moving) << "nothing moves while it can be taken";
  const Vec2 grabbed = middleOf(moving);
  g_.h.eng->touchBegan(0, grabbed);
  Node* item = game_->getSelectedItem();
  ASSERT_TRUE(item);
  const Vec2 offset = testing_support::worldOf(item) - grabbed;
  const Vec2 home = game_->getSelectedItemHome();
  for (int i = 1; i <= 8; ++i) {
    g_.h.frames(1);
    const Vec2 finger = grabbed + (GetParam().nowhere - grabbed) * (static_cast<float>(i) / 8);
    g_.h.eng->touchMoved(0, finger);
    EXPECT_NEAR(testing_support::worldOf(item).distance(heldAt(finger, offset)), 0, 0.5f) << "frame " << i;
  }
  g_.h.eng->touchEnded(0, GetParam().nowhere);
  g_.h.advance(1.5);
  EXPECT_NEAR(item->getPosition().distance(home), 0, 0.01f);
  EXPECT_FALSE(onTheMove(item, game_)) << "it lies still at its place";
  g_.h.advance(0.5);
  EXPECT_NEAR(item->getPosition().distance(home), 0, 0.01f);
}

std::string nameOf(const ::testing::TestParamInfo<Game>& row) { return row.param.name; }
// The generators run when the tests are set up, after the static initialisers: the rows added
// from the games' own test files are there.
INSTANTIATE_TEST_SUITE_P(EveryGame, MiniGameBaseTest, ::testing::ValuesIn(games()), nameOf);
INSTANTIATE_TEST_SUITE_P(DragGames, MiniGameDragTest, ::testing::ValuesIn(dragGames()), nameOf);
INSTANTIATE_TEST_SUITE_P(MovingGames, MiniGameMovingItemTest, ::testing::ValuesIn(movingGames()), nameOf);

// Where pictures overlap, a touch takes the topmost one that is opaque under the finger; a lone
// box is taken whole, transparent corners and all.
TEST(MiniGameHitTest, TheTopmostOpaquePictureUnderTheFingerIsTaken) {
  GameHarness g;
  Ref<Scene> scene = Scene::create();
  g.h.run(scene);
  // Below: opaque all over. Above it: a picture whose left half only is opaque.
  Ref<engine::RenderTexture> full = engine::RenderTexture::create(100, 100);
  Ref<engine::RenderTexture> half = engine::RenderTexture::create(100, 100);
  ASSERT_TRUE(full && half);
  full->clear(1, 0, 0, 1);
  half->clear(0, 0, 0, 0);
  Ref<engine::RenderTexture> leftHalf = engine::RenderTexture::create(50, 100);
  leftHalf->clear(0, 0, 1, 1);
  half->begin();
  leftHalf->setPosition(25, 50);
  half->visitNode(leftHalf.get());
  half->end();
  Ref<engine::Sprite> below = engine::Sprite::createWithTexture(full->getTexture());
  Ref<engine::Sprite> above = engine::Sprite::createWithTexture(half->getTexture());
  below->setPosition(300, 300);
  above->setPosition(300, 300);
  scene->addChild(below);
  scene->addChild(above);
  const std::vector<Node*> candidates = {below.get(), above.get()};
  EXPECT_EQ(MiniGame::itemAt(candidates, Vec2(270, 300)), above.get()) << "the opaque half of the top one";
  EXPECT_EQ(MiniGame::itemAt(candidates, Vec2(330, 300)), below.get()) << "through the clear half";
  EXPECT_EQ(MiniGame::itemAt({above.get()}, Vec2(330, 300)), above.get()) << "alone, its whole box";
  EXPECT_EQ(MiniGame::itemAt(candidates, Vec2(400, 300)), nullptr);
  // Drawn order, not list order: raised above its neighbour, the lower one comes first.
  below->setLocalZOrder(1);
  EXPECT_EQ(MiniGame::itemAt(candidates, Vec2(270, 300)), below.get());
}

// A picture from a file answers from its own texels, flipped and framed as it is drawn.
TEST(MiniGameHitTest, APictureFromAFileIsTakenWhereItsTexelsAreOpaque) {
  GameHarness g;
  Ref<Scene> scene = Scene::create();
  g.h.run(scene);
  std::vector<uint8_t> rgba;  // 100 x 100: its top-left quarter opaque, the rest clear
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      rgba.insert(rgba.end(), {0, 0, 255, static_cast<uint8_t>(x < 50 && y < 50 ? 255 : 0)});
  const std::string file = testing_support::tempPicture("top_left");
  testing_support::writeRgbaPng(file, 100, 100, rgba);
  Ref<engine::RenderTexture> full = engine::RenderTexture::create(100, 100);
  full->clear(1, 0, 0, 1);
  Ref<engine::Sprite> below = engine::Sprite::createWithTexture(full->getTexture());
  Ref<engine::Sprite> above = engine::Sprite::create(file);
  std::remove(file.c_str());
  ASSERT_TRUE(above->getTexture());
  below->setPosition(300, 300);  // both cover 250..350 each way
  above->setPosition(300, 300);
  scene->addChild(below);
  scene->addChild(above);
  const std::vector<Node*> candidates = {below.get(), above.get()};
  const Vec2 topLeft(270, 330), topRight(330, 330), bottomLeft(270, 270);
  EXPECT_EQ(MiniGame::itemAt(candidates, topLeft), above.get());
  EXPECT_EQ(MiniGame::itemAt(candidates, topRight), below.get());
  EXPECT_EQ(MiniGame::itemAt(candidates, bottomLeft), below.get());
  EXPECT_EQ(MiniGame::itemAt(candidates, Vec2(250.5f, 349.5f)), above.get()) << "its top-left texel";
  above->setFlippedX(true);
  EXPECT_EQ(MiniGame::itemAt(candidates, topLeft), below.get());
  EXPECT_EQ(MiniGame::itemAt(candidates, topRight), above.get()) << "flipped: the opaque quarter on the right";
  above->setFlippedX(false);
  above->setFlippedY(true);
  EXPECT_EQ(MiniGame::itemAt(candidates, bottomLeft), above.get()) << "flipped upside down";
  above->setFlippedY(false);
  above->setTextureRect(engine::Rect(40, 0, 20, 100));  // columns 40..59, drawn over 290..310
  EXPECT_EQ(MiniGame::itemAt(candidates, Vec2(295, 330)), above.get());
  EXPECT_EQ(MiniGame::itemAt(candidates, Vec2(305, 330)), below.get());
}

}  // namespace
