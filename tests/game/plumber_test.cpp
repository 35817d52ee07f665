#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/store.h"
#include "engine/scene/scene.h"
#include "game_harness.h"
#include "minigames/plumber/plumber_mini_game.h"

using engine::Node;
using engine::Ref;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

const std::string kSfx = "sfx/plumber/";

// The plumber on the real engine with the built assets, its sounds recorded with their real
// lengths. Each test starts on a fresh store, so the first game is a first play (layout B).
class PlumberTest : public ::testing::Test {
 public:
  PlumberTest() { g_.addAssets(); }

  // Starts a new game over a plain scene (as learn mode pushes it over the info page),
  // replacing the game before, and lets its scene enter.
  PlumberMiniGame* start() {
    game_ = g_.startGameOverHome<PlumberMiniGame>();
    EXPECT_TRUE(game_);
    g_.h.frames(1);
    return game_;
  }

  double now() const { return g_.now(); }
  Sprite* piece(char type) const {
    for (Sprite* s : game_->getNewPieces())
      if (s->getName() == std::string(1, type)) return s;
    return nullptr;
  }
  Sprite* outline(char type) const {
    for (Sprite* s : game_->getOutlines())
      if (s->getName() == std::string(1, type)) return s;
    return nullptr;
  }
  // Picks `item` up at its centre, puts it exactly at `to` (screen points) and lifts the finger.
  // Placing it directly keeps the drop point exact: a drag from the right edge is held back by
  // the drag box on its first step.
  bool dropAt(Node* item, Vec2 to) {
    g_.h.eng->touchBegan(0, worldOf(item));
    const bool held = game_->getSelectedItem() == item;
    if (held) item->setPosition(item->getParent()->convertToNodeSpace(to));
    g_.h.eng->touchEnded(0, to);
    return held;
  }
  int playsSince(const std::string& file, double since) const { return g_.playsSince(kSfx + file, since); }
  double firstPlaySince(const std::string& file, double since) const { return g_.firstPlaySince(kSfx + file, since); }
  bool stoppedSince(const std::string& file, double since) const {
    for (auto& c : g_.audio.calls())
      if ((c.op == "stop" || c.op == "uncache") && c.file == kSfx + file && c.time >= since - 1e-6) return true;
    return false;
  }

  GameHarness g_;
  PlumberMiniGame* game_ = nullptr;
};

TEST_F(PlumberTest, LayoutsAlternateFromAFreshStoreAndEachPieceMatchesItsGap) {
  struct Play {
    bool layoutB;
    const char* pipework;
  };
  const std::vector<Play> plays = {{true, "images/plumber/pipework2.png"},
                                   {false, "images/plumber/pipework1.png"},
                                   {true, "images/plumber/pipework2.png"}};
  for (size_t n = 0; n < plays.size(); ++n) {
    SCOPED_TRACE("play " + std::to_string(n + 1));
    start();
    EXPECT_EQ(game_->getVariation(), plays[n].layoutB);
    EXPECT_EQ(g_.h.store->getBool("PlumberPreviousVaration", !plays[n].layoutB), plays[n].layoutB);
    EXPECT_EQ(game_->getPipework()->getPictureFile(), plays[n].pipework);
    EXPECT_EQ(game_->getPipesLeft(), 4);
    EXPECT_TRUE(game_->isTouchEnabled()) << "play opens at once";

    const auto& olds = PlumberMiniGame::oldPipes(plays[n].layoutB);
    const auto& news = PlumberMiniGame::newPipes(plays[n].layoutB);
    ASSERT_EQ(game_->getOutlines().size(), 4u);
    ASSERT_EQ(game_->getNewPieces().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      const Sprite* o = game_->getOutlines()[i];
      const Sprite* p = game_->getNewPieces()[i];
      EXPECT_EQ(o->getPictureFile(), std::string("images/plumber/") + olds[i].type + "_pipe_outline.png");
      EXPECT_EQ(p->getPictureFile(), std::string("images/plumber/") + news[i].type + "_pipe_new.png");
      EXPECT_NEAR(worldOf(o).x, olds[i].x / 100 * 1363, 0.5);
      EXPECT_NEAR(worldOf(o).y, olds[i].y / 100 * 768, 0.5);
      // Inside the box a held piece is kept in (10 % to 90 % of the screen): no jump at the
      // first move.
      EXPECT_NEAR(worldOf(p).x, std::min(news[i].x, 90.0f) / 100 * 1363, 0.5);
      // A piece is turned and mirrored like the gap of its kind.
      const Sprite* gap = outline(p->getName()[0]);
      EXPECT_EQ(p->getRotation(), gap->getRotation());
      EXPECT_EQ(p->isFlippedX(), gap->isFlippedX());
      EXPECT_EQ(p->isFlippedY(), gap->isFlippedY());
      // Pieces are drawn big enough for a small finger.
      EXPECT_GE(std::max(p->getContentSize().width, p->getContentSize().height), 90);
    }
    // The wall pipes draw over the gaps' edges: added after them at the same depth.
    const auto& kids = game_->getPipework()->getParent()->getChildren();
    size_t pipeworkAt = 0, lastOutlineAt = 0;
    for (size_t k = 0; k < kids.size(); ++k) {
      if (kids[k].get() == game_->getPipework()) pipeworkAt = k;
      for (Sprite* o : game_->getOutlines())
        if (kids[k].get() == o) lastOutlineAt = k;
    }
    EXPECT_GT(pipeworkAt, lastOutlineAt);
  }
}

// Each drop judged by where it lands and its kind: within 50 points of the gap's centre, or
// farther off with most of the piece still over its own outline (a small hand's aim).
TEST_F(PlumberTest, DropsFitNearOrMostlyOnAGapOfTheSameKindAndSpringBackOtherwise) {
  struct Case {
    const char* what;
    char item;
    char onto;
    Vec2 offset;
    bool fits;
  };
  const std::vector<Case> cases = {
      {"right on its gap", 't', 't', Vec2(0, 0), true},
      {"50 points away", 't', 't', Vec2(30, -40), true},
      {"51 points up, most of it still on its outline", 't', 't', Vec2(0, 51), true},
      {"an L 60 points along its own 170-point outline", 'l', 'l', Vec2(60, 0), true},
      {"90 points up, mostly off its outline", 't', 't', Vec2(0, 90), false},
      {"exactly on the gap of another kind", 's', 't', Vec2(0, 0), false},
      {"on the bare wall", 'l', 'l', Vec2(300, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    g_.h.advance(1.0);
    Sprite* item = piece(c.item);
    const Vec2 home = item->getPosition();
    const double t0 = now();
    ASSERT_TRUE(dropAt(item, worldOf(outline(c.onto)) + c.offset));
    EXPECT_EQ(game_->getSelectedItem(), nullptr) << "let go of at the drop";
    EXPECT_EQ(game_->isTouchEnabled(), c.fits) << "closed while it springs home";
    if (c.fits) {
      EXPECT_EQ(piece(c.item), nullptr) << "the piece is gone from the loose ones";
      EXPECT_EQ(outline(c.onto)->getPictureFile(), std::string("images/plumber/") + c.onto + "_pipe.png");
      g_.h.advance(0.7);
      EXPECT_EQ(game_->getPipesLeft(), 3);
      EXPECT_NEAR(firstPlaySince("fit_pipe.mp3", t0), t0 + 0.1, 0.03);
      EXPECT_EQ(playsSince("return.mp3", t0) + playsSince("error_1.mp3", t0), 0);
      EXPECT_TRUE(game_->isTouchEnabled());
      continue;
    }
    // Springing home: touch is closed, a tap on another piece picks nothing.
    EXPECT_FALSE(game_->isTouchEnabled());
    EXPECT_EQ(item->getLocalZOrder(), 100);
    g_.h.advance(0.3);
    g_.h.eng->touchBegan(1, worldOf(piece('c')));
    g_.h.eng->touchEnded(1, worldOf(piece('c')));
    EXPECT_EQ(game_->getSelectedItem(), nullptr);
    g_.h.advance(0.35);
    EXPECT_TRUE(game_->isTouchEnabled());
    EXPECT_EQ(game_->getSelectedItem(), nullptr);
    EXPECT_EQ(item->getLocalZOrder(), 0);
    EXPECT_NEAR(item->getPosition().x, home.x, 0.01);
    EXPECT_NEAR(item->getPosition().y, home.y, 0.01);
    EXPECT_EQ(outline(c.onto)->getPictureFile(), std::string("images/plumber/") + c.onto + "_pipe_outline.png");
    EXPECT_NEAR(firstPlaySince("return.mp3", t0), t0 + 0.1, 0.03);
    EXPECT_NEAR(firstPlaySince("error_1.mp3", t0), t0 + 0.6, 0.03);
    EXPECT_EQ(game_->getPipesLeft(), 4);
    // Back home, it can be picked again.
    EXPECT_TRUE(dropAt(item, worldOf(outline(c.item))));
    EXPECT_EQ(piece(c.item), nullptr);
  }
}

TEST_F(PlumberTest, TheFirstPickCutsTheIntroductionOnlyOnceItHasBegun) {
  struct Case {
    const char* what;
    double pickAfter;
    bool introCut;
  };
  for (const Case& c : {Case{"during the start sound", 0.3, false}, Case{"during the introduction", 1.0, true}}) {
    SCOPED_TRACE(c.what);
    const double t0 = now();
    start();
    g_.h.advance(c.pickAfter);
    const double pick = now();
    g_.h.eng->touchBegan(0, worldOf(piece('c')));
    EXPECT_EQ(game_->getSelectedItem(), piece('c'));
    EXPECT_EQ(playsSince("pickup.mp3", t0), 1);
    EXPECT_EQ(stoppedSince("game_intro.mp3", pick), c.introCut);
    EXPECT_EQ(g_.soundingNow(kSfx + "game_intro.mp3"), !c.introCut && c.pickAfter > 0.6);
    g_.h.advance(0.5);
    g_.h.eng->touchEnded(0, worldOf(piece('c')));
    EXPECT_NEAR(firstPlaySince("start_sound.mp3", t0), t0 + 0.1, 0.03);
    EXPECT_NEAR(firstPlaySince("game_intro.mp3", t0), t0 + 0.6, 0.03);
    g_.h.advance(1.0);
  }
}

TEST_F(PlumberTest, AWholeGamePraisesAfterTheSecondFitThenRunsTheWaterAndEnds) {
  for (bool layoutB : {true, false}) {
    SCOPED_TRACE(layoutB ? "layout B" : "layout A");
    const double t0 = now();
    start();
    ASSERT_EQ(game_->getVariation(), layoutB);
    g_.h.advance(1.0);
    std::vector<double> fits;
    for (char type : {'c', 'l', 's', 't'}) {
      fits.push_back(now());
      ASSERT_TRUE(dropAt(piece(type), worldOf(outline(type))));
      g_.h.advance(0.3);
    }
    EXPECT_EQ(playsSince("encouragement_1.mp3", t0), 1);
    EXPECT_NEAR(firstPlaySince("encouragement_1.mp3", t0), fits[1] + 0.6, 0.03);
    EXPECT_EQ(playsSince("water_flow.mp3", t0), 0) << "the count step waits for the fit sound";
    g_.h.advance(0.35);
    EXPECT_EQ(game_->getPipesLeft(), 0);
    EXPECT_EQ(playsSince("water_flow.mp3", t0), 1);
    EXPECT_EQ(playsSince("encouragement_1.mp3", t0), 1) << "no praise after the last fit";
    EXPECT_EQ(game_->getInstructionsLabel()->getString(), "Great work! You fixed the pipes.");
    // The fitted tee keeps the layout's turn.
    EXPECT_EQ(outline('t')->getRotation(), layoutB ? -90.0f : 0.0f);
    EXPECT_EQ(outline('c')->isFlippedX(), layoutB);

    ASSERT_EQ(game_->getTap()->getChildren().size(), 1u);
    auto* water = dynamic_cast<Sprite*>(game_->getTap()->getChildren().front().get());
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->getAnchorPoint(), Vec2(0.5f, 1.0f));
    g_.h.advance(0.5);
    EXPECT_NE(water->getPictureFile().find("water_on_"), std::string::npos) << water->getPictureFile();

    g_.h.advance(0.5);
    // 1.6 s after the last fit, or once the praise is over: never over it.
    for (int i = 0; i < 60 * 4 && firstPlaySince("game_completed.mp3", t0) < 0; ++i) g_.h.frames(1);
    const double closing = firstPlaySince("game_completed.mp3", t0);
    EXPECT_GE(closing, fits[3] + 1.6 - 0.05);
    // The game is left once the closing line has been said (learn mode: popped).
    Scene* scene = g_.h.eng->getRunningScene();
    for (int i = 0; i < 60 * 5 && g_.h.eng->getRunningScene() == scene; ++i) g_.h.frames(1);
    EXPECT_EQ(g_.h.eng->sceneStackDepth(), 1);
    EXPECT_GE(now() - closing, 1.9);
  }
}

TEST_F(PlumberTest, LeavingTheGameUnloadsItsTenSounds) {
  start();
  g_.h.advance(0.2);
  const double t0 = now();
  g_.h.eng->popScene();
  g_.h.frames(2);
  const std::vector<std::string> ten = {"game_intro.mp3",     "error_1.mp3",     "incorrect.mp3", "encouragement_1.mp3",
                                        "game_completed.mp3", "start_sound.mp3", "pickup.mp3",    "return.mp3",
                                        "fit_pipe.mp3",       "water_flow.mp3"};
  for (const std::string& f : ten) {
    bool dropped = false;
    for (auto& c : g_.audio.calls())
      if (c.op == "uncache" && c.file == kSfx + f && c.time >= t0 - 1e-6) dropped = true;
    EXPECT_TRUE(dropped) << f;
  }
}

// On a 21:9 screen the new pieces lie on the bathroom panel at the background's right edge
// (which the screen shows short of its own edge), and a piece follows the finger from its first
// move, with no jump into the box held pieces are kept in.
TEST(PlumberScreens, NewPiecesLieOnTheirPanelAndFollowTheFingerFromTheFirstMove) {
  for (const bool layoutB : {false, true}) {
    SCOPED_TRACE(layoutB ? "layout B" : "layout A");
    GameHarness g(2340, 1080);
    g.addAssets();
    g.h.eng->getStore().setBool("PlumberPreviousVaration", !layoutB);
    g.h.run(Scene::create());
    PlumberMiniGame* game = g.startGame<PlumberMiniGame>();
    ASSERT_TRUE(game);
    g.h.advance(1.0);
    const Node* panel = nullptr;
    for (auto& c : game->getChildren())
      for (auto& cc : c->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(cc.get()); s && s->getPictureFile() == "images/plumber/bathroom.png")
          panel = s;
    ASSERT_NE(panel, nullptr);
    const engine::Rect onWall = panel->getWorldBoundingBox();
    for (Sprite* p : std::vector<Sprite*>(game->getNewPieces())) {
      SCOPED_TRACE(p->getName());
      const Vec2 at = worldOf(p);
      EXPECT_TRUE(onWall.containsPoint(at)) << at.x << " beyond the panel's " << onWall.maxX();
      g.h.eng->touchBegan(0, at);
      g.h.frames(1);
      ASSERT_EQ(game->getSelectedItem(), p);
      g.h.eng->touchMoved(0, at + Vec2(-5, 0));
      g.h.frames(1);
      EXPECT_NEAR(worldOf(p).distance(at + Vec2(-5, 0)), 0, 0.5f) << "jumped at the first move";
      g.h.eng->touchEnded(0, at + Vec2(-5, 0));
      g.h.advance(0.7);
    }
  }
}

}  // namespace
