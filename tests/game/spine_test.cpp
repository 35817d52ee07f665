// Start-up, home screen and the game layer base, on the real engine with the built assets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "app/game_application.h"
#include "app/jt_home_screen.h"
#include "app/mini_games.h"
#include "engine/base/log.h"
#include "engine/core/store.h"
#include "engine/core/transition.h"
#include "engine/scene/texture_cache.h"
#include "framework/jt_layer.h"
#include "framework/jt_utility.h"
#include "game_harness.h"

using namespace engine;
using testing_support::GameHarness;

namespace {

// Drives the application, the home screen and bare game layers through a GameHarness, whose clock
// moves when a test steps frames or advances seconds. Results are read back from the running
// scene, the scene stack depth, the stored settings and the log of audio calls. Game layer tests
// wrap a TestGame in a scene with testGameScene, then run or push that scene and step a frame
// before looking at it. The next-game provider is static state shared between tests, so a test
// that sets it resets it at its end.
constexpr const char* kMusic = "sfx/common/bg_music.mp3";
constexpr const char* kTitle = "sfx/common/jobtown_title.mp3";

// A game with nothing to play, to test what every game gets from the base.
class TestGame : public JTLayer {
 public:
  // The base init must succeed first; the helper name set after it becomes the prefix of the
  // stored hint key, as in "baker_HintPlayed".
  bool init() override {
    if (!JTLayer::init()) return false;
    helperName = "baker";
    return true;
  }
  // Counts set-ups so that tests can tell a game that really started (1) from one whose scene was
  // built but did not get that far (0).
  void setGameUI() override { ++setUpCount; }
  int setUpCount = 0;
  using JTLayer::encouragementPrompts;
  using JTLayer::errorPrompts;
};

// Builds the layer by hand, so init is called and checked here. The scene keeps the layer alive as
// its child; the pointer handed out through `out` owns nothing and is good only while that scene
// lives.
Ref<Scene> testGameScene(TestGame** out = nullptr) {
  Ref<TestGame> layer = makeRef<TestGame>();
  EXPECT_TRUE(layer->init());
  if (out) *out = layer.get();
  Ref<Scene> s = Scene::create();
  s->addChild(layer);
  return s;
}

// Searches depth first, a node before its children, and returns the first match, or nullptr when
// the whole subtree has none.
Node* findByPicture(Node* n, const std::string& picture) {
  if (n->automationPicture() == picture) return n;
  for (auto& c : n->getChildren())
    if (Node* f = findByPicture(c.get(), picture)) return f;
  return nullptr;
}

}  // namespace

TEST(Startup, SplashThenHomeWithMusicTitleAndBackKey) {
  GameHarness g;
  GameApplication app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  g.h.eng->tick(0);
  g.h.advance(0.5);
  Scene* splash = g.h.eng->getRunningScene();
  ASSERT_NE(findByPicture(splash, "images/common/kestrelapps.png"), nullptr);
  EXPECT_EQ(g.playsOf("sfx/common/kestrelapps.mp3"), 1);
  EXPECT_LT(g.firstPlay("sfx/common/kestrelapps.mp3"), 0.05);

  // Two seconds after the splash finished entering (the first frame), the home screen.
  g.h.advance(1.5 - 1.0 / 60);
  // 0.5 s and 1.5 s less one frame make one frame short of two seconds, so the splash must still
  // be up; the two frames that follow cross the mark.
  EXPECT_EQ(g.h.eng->getRunningScene(), splash);
  g.h.advance(2.0 / 60);
  Scene* home = g.h.eng->getRunningScene();
  ASSERT_NE(home, splash);
  ASSERT_NE(findByPicture(home, "images/homescreen/home_screen_bg.jpg"), nullptr);
  EXPECT_EQ(g.playsOf(kMusic), 1);
  EXPECT_EQ(g.playsOf(kTitle), 1);
  bool looping = false;
  for (auto& c : g.audio.calls())
    if (c.op == "play" && c.file == kMusic) looping = c.loop;
  // The loop flag comes from the logged play call; the long advance below then checks that the
  // music really keeps sounding.
  EXPECT_TRUE(looping);
  g.h.advance(40);  // longer than the tune: it loops
  EXPECT_TRUE(g.soundingNow(kMusic));

  // A pushed game pauses the music; popping back resumes it, without a restart or the title.
  Ref<Scene> game = testGameScene();
  g.h.eng->pushScene(game);
  g.h.frames(1);
  g.h.eng->popScene();
  g.h.frames(1);
  EXPECT_EQ(g.playsOf(kMusic), 1);
  EXPECT_EQ(g.playsOf(kTitle), 1);
  int pauses = 0, resumes = 0;
  for (auto& c : g.audio.calls()) {
    if (c.file != kMusic) continue;
    // Each comparison adds 0 or 1, so one pass over the log counts both operations.
    pauses += c.op == "pause";
    resumes += c.op == "resume";
  }
  EXPECT_EQ(pauses, 1);
  EXPECT_GE(resumes, 2);  // first showing, and the return
  EXPECT_TRUE(g.soundingNow(kMusic));

  // The back key asks before quitting (the quit question's own tests are with the kiosk's).
  g.h.eng->keyPressed(KeyCode::Back);
  g.h.eng->keyReleased(KeyCode::Back);
  EXPECT_FALSE(g.h.eng->hasEnded());
}

TEST(Startup, MusicOffStartsTheMusicSilently) {
  GameHarness g;
  g.addAssets();
  // Stored before the home screen is created, so the setting is already there when the music
  // starts.
  g.h.store->setBool("MusicOff", true);
  g.h.run(JTHomeScreen::createScene());
  ASSERT_EQ(g.playsOf(kMusic), 1);
  // Started at the kept volume: not loud for a moment and then turned down.
  for (auto& c : g.audio.calls()) {
    if (c.file == kMusic && (c.op == "play" || c.op == "setVolume")) {
      // Holds for the play call as well as any later volume change: a play at full volume followed
      // by a setVolume to 0 would fail here.
      EXPECT_EQ(c.volume, 0.0f) << c.op;
    }
  }
  EXPECT_FLOAT_EQ(SoundManager::getInstance()->backgroundVolume(), 0.0f);
}

TEST(Startup, SoundStopsAndGoesOnWithTheFrameLoop) {
  GameHarness g;
  GameApplication app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  g.h.advance(3.0);  // the home screen, its music and title
  // Something must be sounding now, or the silence expected in the background would prove nothing.
  ASSERT_FALSE(g.audio.soundingAt(g.audio.now()).empty());
  app.applicationDidEnterBackground();
  EXPECT_FALSE(g.h.eng->isAnimating());
  EXPECT_TRUE(g.audio.soundingAt(g.audio.now()).empty()) << "nothing is heard behind a minimised window";
  app.applicationWillEnterForeground();
  EXPECT_TRUE(g.h.eng->isAnimating());
  EXPECT_TRUE(g.soundingNow(kMusic)) << "the music goes on where it was";
  // Guards the index below: size() is unsigned, so size() - 2 on a shorter log would wrap round to
  // a huge number.
  ASSERT_GE(g.audio.calls().size(), 2u);
  // These are the last two entries of the log, so going to the background and back adds one pause
  // and one resume, with no play or stop after them.
  EXPECT_EQ(g.audio.calls()[g.audio.calls().size() - 2].op, "pauseAll");
  EXPECT_EQ(g.audio.calls().back().op, "resumeAll");
}

TEST(Startup, ANoAssetFolderStopsTheStartWithOneWarning) {
  GameHarness g;  // the asset folder is not added: the program's folder has none here
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("jt_no_assets_" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  g.h.eng->getFileUtils().setDefaultRoot(empty.string());
  GameApplication app;
  // The count runs on across tests in one process, so the difference is compared, not the total.
  const int before = warningCount();
  EXPECT_FALSE(app.applicationDidFinishLaunching());
  EXPECT_EQ(warningCount(), before + 1);
  EXPECT_EQ(g.h.eng->getRunningScene(), nullptr);
  std::filesystem::remove_all(empty);
}

TEST(Startup, LearnStoresLearnModeAtOnce) {
  GameHarness g;
  g.addAssets();
  // Starts from the opposite value, so the false read below must have been written by the button.
  g.h.store->setBool("ShouldContinueToNextGame", true);
  Ref<Scene> s = JTHomeScreen::createScene();
  g.h.run(s);
  auto* home = dynamic_cast<JTHomeScreen*>(s->getChildren()[0].get());
  ASSERT_NE(home, nullptr);
  home->pressLearnbtn();
  // The default is true, so a missing key fails the test just as a stored true would.
  EXPECT_FALSE(g.h.store->getBool("ShouldContinueToNextGame", true));
  EXPECT_EQ(g.playsOf("sfx/common/button_click.mp3"), 1);
}

TEST(GameLayer, PromptRotation) {
  GameHarness g;
  TestGame* game = nullptr;
  g.h.run(testGameScene(&game));
  game->errorPrompts = {"sfx/e0.mp3", "sfx/e1.mp3"};
  // Three calls on a list of two: the third has to wrap round to the first prompt.
  game->playErrorPrompt();
  game->playErrorPrompt();
  game->playErrorPrompt();
  std::vector<std::string> heard;
  for (auto& c : g.audio.calls())
    if (c.op == "play") heard.push_back(c.file);
  EXPECT_EQ(heard, (std::vector<std::string>{"sfx/e0.mp3", "sfx/e1.mp3", "sfx/e0.mp3"}));

  game->encouragementPrompts = {"a", "b", "c"};
  EXPECT_EQ(game->getEncouragementPrompt(), "b");
  game->encouragementPrompts.clear();
  // An empty list gives an empty string instead of an index into nothing.
  EXPECT_EQ(game->getEncouragementPrompt(), "");
  game->playEncouragementPrompt();  // empty: nothing
  EXPECT_EQ(heard.size(), 3u);
}

TEST(GameLayer, GameOverPopsInLearnModeAndFadesToTheNextInPlayMode) {
  GameHarness g;
  g.h.run(Scene::create());
  TestGame* game = nullptr;
  g.h.eng->pushScene(testGameScene(&game));
  g.h.frames(1);
  EXPECT_EQ(game->setUpCount, 1);
  game->gameOver();
  g.h.frames(1);
  // The pushed game made the depth 2. With ShouldContinueToNextGame not set, gameOver pops it and
  // leaves the empty scene.
  EXPECT_EQ(g.h.eng->sceneStackDepth(), 1);

  g.h.store->setBool("ShouldContinueToNextGame", true);
  TestGame* next = nullptr;
  Ref<Scene> nextScene = testGameScene(&next);
  // The lambda captures the local nextScene by reference, so the provider must be reset before
  // this test returns.
  JTLayer::setNextGameProvider([&] { return nextScene; });
  g.h.eng->pushScene(testGameScene(&game));
  g.h.frames(1);
  game->playEndSequence();
  EXPECT_FALSE(game->getBackButton()->isVisible());
  game->gameOver();
  g.h.frames(1);
  ASSERT_TRUE(g.h.eng->isInTransition());
  // The empty scene lies below and the game's place is taken over by the next one; a pop and a
  // later push would show a depth of 1 in between.
  EXPECT_EQ(g.h.eng->sceneStackDepth(), 2);  // replaced, never popped
  g.h.advance(1.0);
  EXPECT_FALSE(g.h.eng->isInTransition());
  EXPECT_EQ(g.h.eng->getRunningScene(), nextScene.get());
  // Set up once, although the next game went through a transition before it became the running
  // scene.
  EXPECT_EQ(next->setUpCount, 1);
  JTLayer::setNextGameProvider(nullptr);
}

// The back key is heard during the fade to the next game: home, and the next game never starts.
TEST(GameLayer, TheBackKeyDuringTheFadeToTheNextGameGoesHome) {
  GameHarness g;
  Ref<Scene> home = Scene::create();
  g.h.run(home);
  g.h.store->setBool("ShouldContinueToNextGame", true);
  TestGame* game = nullptr;
  TestGame* next = nullptr;
  Ref<Scene> nextScene = testGameScene(&next);
  JTLayer::setNextGameProvider([&] { return nextScene; });
  g.h.eng->pushScene(testGameScene(&game));
  g.h.frames(1);
  game->playEndSequence();
  game->gameOver();
  // Half a second is inside the fade, which the test above shows to be over within one second.
  g.h.advance(0.5);
  ASSERT_TRUE(g.h.eng->isInTransition());
  g.h.eng->keyPressed(KeyCode::Back);
  g.h.eng->keyReleased(KeyCode::Back);
  // Longer than what was left of the fade, so a next game still waiting to start would have done
  // so by now.
  g.h.advance(1.5);
  EXPECT_FALSE(g.h.eng->isInTransition());
  EXPECT_EQ(g.h.eng->getRunningScene(), home.get());
  // Neither the finished game nor the next one is left on the stack above home.
  EXPECT_EQ(g.h.eng->sceneStackDepth(), 1);
  EXPECT_EQ(next->setUpCount, 0) << "the next game started";
  JTLayer::setNextGameProvider(nullptr);
}

TEST(GameLayer, BackButtonStopsEffectsAndTheBackKeyDoesNot) {
  GameHarness g;
  g.addAssets();
  g.h.run(Scene::create());
  TestGame* game = nullptr;
  g.h.eng->pushScene(testGameScene(&game));
  g.h.frames(1);
  // The id is kept for both halves of the test: the same sound must survive the back key and then
  // be stopped by the on-screen button.
  int id = SoundManager::getInstance()->playEffect("sfx/common/bg_music.mp3", true, 1.0f, false);
  // A release without a press is enough here: the game leaves on the key's release.
  g.h.eng->keyReleased(KeyCode::Back);
  g.h.frames(1);
  EXPECT_EQ(g.h.eng->sceneStackDepth(), 1);
  EXPECT_TRUE(g.audio.isPlaying(id));

  g.h.eng->pushScene(testGameScene(&game));
  g.h.frames(1);
  // getPosition is in the parent's coordinates, so the parent converts it to the screen point that
  // the tap needs.
  Vec2 at = game->getBackButton()->getParent()->convertToWorldSpace(game->getBackButton()->getPosition());
  EXPECT_NEAR(at.x, 60, 1e-3);
  // The y axis points up on a screen 768 high, so 708 is 60 points below the top edge, matching
  // the 60 from the left.
  EXPECT_NEAR(at.y, 708, 1e-3);
  g.h.tap(at);
  g.h.frames(1);
  EXPECT_EQ(g.h.eng->sceneStackDepth(), 1);
  EXPECT_FALSE(g.audio.isPlaying(id));
}

TEST(GameLayer, HintFlagPerHelperAcrossARestart) {
  std::string path;
  {
    GameHarness g;
    TestGame* game = nullptr;
    g.h.run(testGameScene(&game));
    EXPECT_FALSE(game->hasHintBeenPlayed());
    game->setHasHintBeenPlayed(true);
    path = g.h.storePath.string();
    // Copied while the harness is still alive, so the flag has to be in the file as soon as it is
    // set, not just at shutdown.
    std::filesystem::copy_file(path, path + ".kept", std::filesystem::copy_options::overwrite_existing);
  }
  Store reopened(path + ".kept");
  EXPECT_TRUE(reopened.getBool("baker_HintPlayed", false));
  // The flag belongs to one helper: setting the baker's leaves the grocer's at its default.
  EXPECT_FALSE(reopened.getBool("grocer_HintPlayed", false));
  std::filesystem::remove(path + ".kept");
  // Removes the lock file that may lie beside the copy; remove just returns false if there is
  // none.
  std::filesystem::remove(path + ".kept.lock");
}

TEST(GameLayer, LimitInsideBoxAndReparentingKeepNodesOnScreen) {
  GameHarness g;
  TestGame* game = nullptr;
  g.h.run(testGameScene(&game));
  Ref<Node> holder = Node::create();
  holder->setPosition(100, 100);
  holder->setScale(2);
  game->addChild(holder);
  Ref<Node> item = Node::create();
  item->setPosition(10, 10);  // (120, 120) on screen
  holder->addChild(item);
  game->limitInsideBox(item.get(), {0, 0}, {1363, 768});
  EXPECT_EQ(item->getPosition(), Vec2(10, 10));  // already inside: unchanged
  // The limits are screen points while the item's position is in its holder's space. The item's x
  // of 120 is raised to 136.3, which is (136.3 - 100) / 2 = 18.15 in the holder; its y of 120 is
  // already within 76.8 to 691.2 and stays 10.
  game->limitInsideBox(item.get(), {136.3f, 76.8f}, {1226.7f, 691.2f});
  EXPECT_NEAR(item->getPositionX(), 18.15f, 1e-3);
  EXPECT_NEAR(item->getPositionY(), 10, 1e-3);

  Vec2 before = item->convertToWorldSpace({});
  // The old parent is moved and scaled by 2 and the new one is not, so the item's own position has
  // to change for it to stay at the same screen point.
  game->replaceParentOfChild(item.get(), game, 7, false);
  EXPECT_EQ(item->getParent(), game);
  EXPECT_EQ(item->getLocalZOrder(), 7);
  Vec2 after = item->convertToWorldSpace({});
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);
}

TEST(GameLayer, SpeechBubbleInBothCornersWithWrappedText) {
  GameHarness g;
  g.addAssets();
  const char* text =
      "Would you like to help me decorate these cupcakes? Drag the frosting onto the plain "
      "cupcakes so they look like the ones on top.";
  std::filesystem::path shots = std::filesystem::path(JT_RESOURCES_DIR).parent_path() / "shots";
  std::filesystem::create_directories(shots);
  // One harness serves both corners: the first pass runs its scene and the second replaces it,
  // since a scene is running by then.
  for (bool top : {false, true}) {
    TestGame* game = nullptr;
    Ref<Scene> s = testGameScene(&game);
    if (g.h.eng->getRunningScene())
      g.h.eng->replaceScene(s);
    else
      g.h.eng->runWithScene(s);
    g.h.frames(1);
    Ref<Sprite> bg = Sprite::create("images/homescreen/home_screen_bg.jpg");
    bg->setNormalizedPosition({0.5f, 0.5f});
    game->addChild(bg, -1);
    game->addInstructionsPromptOnTop(top);
    Label* label = game->getInstructionsLabel();
    ASSERT_NE(label, nullptr);
    // The long text goes in after the bubble is built, so the sizes below are read afterwards and
    // describe this text.
    label->setString(text);
    Size box = label->getContentSize();
    Size textSize = label->getTextSize();
    EXPECT_GT(textSize.height, 18 * 2) << "the text wraps onto several lines";
    EXPECT_LE(textSize.width, box.width);
    EXPECT_LE(textSize.height, box.height) << "the text fits inside the bubble's text box";
    Rect bubble = label->getParent()->getWorldBoundingBox();
    EXPECT_GE(bubble.minX(), 0);
    EXPECT_LE(bubble.maxX(), 1363);
    // 384 is half the screen's height of 768: the bubble's middle is above it exactly when the top
    // corner was asked for.
    EXPECT_EQ(top, bubble.midY() > 384);
    // Draws the finished bubble, so that the screenshot shows it.
    g.h.eng->drawFrame();
    g.h.device->saveScreenshot((shots / (top ? "bubble_top.png" : "bubble_bottom.png")).string());
  }
}

TEST(VisualUtilities, TransparencyOfARenderTexture) {
  GameHarness g;
  g.h.run(Scene::create());
  Ref<RenderTexture> rt = RenderTexture::create(64, 32);
  ASSERT_TRUE(rt);
  rt->beginWithClear(0, 0, 0, 0);
  rt->end();
  // Cleared with alpha 0, the whole texture counts as transparent; the opaque red clear below must
  // give 0.
  EXPECT_FLOAT_EQ(JTUtility::getPercentageTransparent(rt.get()), 100.0f);
  rt->beginWithClear(1, 0, 0, 1);
  rt->end();
  EXPECT_FLOAT_EQ(JTUtility::getPercentageTransparent(rt.get()), 0.0f);
}

TEST(VisualUtilities, AnimationFramesInNumberOrder) {
  GameHarness g;
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("jt_anim_frames_" + std::to_string(::getpid()));
  fs::create_directories(dir / "images/plumber");
  // Twelve one-pixel pictures made from a real built one, named without leading zeros.
  fs::path src = fs::path(JT_RESOURCES_DIR) / "images/common/star1.png";
  ASSERT_TRUE(fs::exists(src));
  // Going past 9 matters: sorted as text, 10, 11 and 12 would come before 2, and the frames must
  // follow the numbers.
  for (int n = 1; n <= 12; ++n)
    fs::copy_file(src, dir / ("images/plumber/water_on_" + std::to_string(n) + ".png"),
                  fs::copy_options::overwrite_existing);
  // Lets the game's relative picture names be found in the temporary folder.
  g.h.eng->getFileUtils().addSearchPath(dir.string());
  Ref<Animation> a = JTUtility::AnimationWithFormat("images/plumber/water_on_", 1, 12, 0.05f);
  // Both ends of the range count: 1 to 12 gives twelve frames, with number n at index n - 1.
  ASSERT_EQ(a->getFrames().size(), 12u);
  for (int n = 1; n <= 12; ++n)
    EXPECT_EQ(a->getFrames()[static_cast<size_t>(n - 1)]->getTexture()->path(),
              "images/plumber/water_on_" + std::to_string(n) + ".png");
  // A range whose first number is past its last gives an animation with no frames, not a null one.
  EXPECT_TRUE(JTUtility::AnimationWithFormat("images/plumber/water_on_", 5, 4, 0.05f)->getFrames().empty());
  // Made twice, loaded once.
  Ref<SpriteFrame> f1 = JTUtility::createSpriteFrame("images/plumber/water_on_3.png");
  // Compares addresses: asking for picture 3 again returns the very frame object the animation
  // holds at index 2.
  EXPECT_EQ(f1.get(), a->getFrames()[2].get());
  fs::remove_all(dir);
}
