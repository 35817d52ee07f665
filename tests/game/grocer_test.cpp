// The grocer's counting game on the real engine, with the built pictures and sounds and a
// recording audio engine: what the child sees on the keypad and the belt, and what is heard when.
#include <gtest/gtest.h>
#include <functional>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/store.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "game_harness.h"
#include "minigames/grocer/grocer_mini_game.h"

using namespace engine;
using testing_support::GameHarness;
using testing_support::worldOf;

namespace {

using Counts = std::map<std::string, int>;

constexpr double kFrame = 1.0 / 60;

// The counts each load must give the child, written out by kind rather than taken from the
// tables, so a mistyped row shows.
const Counts kFruitCounts[4] = {
    {{"apple", 4}, {"banana", 3}, {"grapes", 1}},
    {{"apple", 3}, {"banana", 4}, {"grapes", 1}},
    {{"apple", 5}, {"banana", 1}, {"grapes", 2}},
    {{"apple", 3}, {"banana", 1}, {"grapes", 4}},
};
const Counts kDairyCounts[4] = {
    {{"cheese", 4}, {"milk", 3}, {"yoghurt", 2}},
    {{"cheese", 2}, {"milk", 4}, {"yoghurt", 3}},
    {{"cheese", 3}, {"milk", 1}, {"yoghurt", 5}},
    {{"cheese", 3}, {"milk", 2}, {"yoghurt", 4}},
};

// A grocer game pushed over an empty scene (as the info page or the home screen would), so that
// its end has somewhere to go back to.
class GrocerTest : public ::testing::Test {
 protected:
  GrocerTest() {
    g.addAssets();
    GrocerMiniGame::resetLetsCountIndexForTests();
    std::srand(7);
    home = Scene::create();
    g.h.run(home);
  }

  // Starts a game on the fruit (dairy = false) or dairy load `table` (0..3), or whatever the
  // engine's random engine draws when table is -1.
  GrocerMiniGame* start(bool dairy, int table = -1) {
    g.h.store->setBool("GrocerPreviousVaration", !dairy);
    if (table >= 0) seedForTable(table);
    auto* game = g.startGame<GrocerMiniGame>();
    EXPECT_NE(game, nullptr);
    return game;
  }

  // The load is one uniform draw of 0..3 from the engine's random engine: find a seed that
  // gives `table` and use it.
  void seedForTable(int table) {
    for (unsigned seed = 1;; ++seed) {
      std::mt19937 probe(seed);
      if (std::uniform_int_distribution<int>(0, 3)(probe) == table) {
        g.h.eng->seedRandom(seed);
        return;
      }
    }
  }

  static MenuItem* key(GrocerMiniGame* game, int k) {
    return dynamic_cast<MenuItem*>(game->getKeypadMenu()->getChildByTag(k));
  }
  void press(GrocerMiniGame* game, int k) {
    Rect box = key(game, k)->getWorldBoundingBox();
    g.h.tap({box.midX(), box.midY()});
  }
  static int keysOn(GrocerMiniGame* game) {
    int on = 0;
    for (int k = 1; k <= 9; ++k) on += key(game, k)->isEnabled() ? 1 : 0;
    return on;
  }
  static int answer(GrocerMiniGame* game) { return game->getRemainingCounts().begin()->second; }
  static std::string asked(GrocerMiniGame* game) { return game->getItemDisplay()->getName(); }
  // Steps frames until `done` holds, at most `limit` seconds: the narrator's lines take the time
  // they take (the count, the praise after it) before the game goes on.
  void until(const std::function<bool()>& done, double limit = 10) {
    for (int i = 0; i < limit * 60 && !done(); ++i) g.h.eng->tick(static_cast<float>(kFrame));
  }

  int plays(const std::string& prefix) const {
    int n = 0;
    for (auto& c : g.audio.calls())
      if (c.op == "play" && c.file.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  // Files started at or after game time `since`, in order.
  std::vector<std::string> playedSince(double since) const {
    std::vector<std::string> files;
    for (auto& c : g.audio.calls())
      if (c.op == "play" && c.time >= since - 1e-6) files.push_back(c.file);
    return files;
  }
  double now() const { return g.now(); }

  GameHarness g;
  Ref<Scene> home;
};

}  // namespace

// Each load puts its rows on the belt as named pictures at their percentages of the screen, with
// the counts the child is asked for; and at those positions every item shows most of itself
// (the pictures are drawn for this: an item half hidden behind another cannot be counted).
TEST_F(GrocerTest, EveryLoadCountsAsListedAndShowsEachItem) {
  for (int dairy = 0; dairy < 2; ++dairy) {
    for (int table = 0; table < 4; ++table) {
      SCOPED_TRACE((dairy ? "dairy " : "fruit ") + std::to_string(table + 1));
      GrocerMiniGame* game = start(dairy != 0, table);
      const GroceryTable& rows = dairy ? kDairyTables[table] : kFruitTables[table];
      EXPECT_EQ(game->isDairy(), dairy != 0);
      EXPECT_EQ(game->getRemainingCounts(), dairy ? kDairyCounts[table] : kFruitCounts[table]);

      const auto& items = game->getBeltContainer()->getChildren();
      ASSERT_EQ(static_cast<int>(items.size()), rows.count);
      const Size screen = g.h.eng->getVisibleSize();
      for (int i = 0; i < rows.count; ++i) {
        auto* sprite = dynamic_cast<Sprite*>(items[static_cast<size_t>(i)].get());
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getName(), rows.rows[i].name);
        EXPECT_EQ(sprite->getPictureFile(), std::string("images/grocer/") + rows.rows[i].name + ".png");
        EXPECT_NEAR(sprite->getPositionX(), rows.rows[i].x * 0.01f * screen.width, 0.01);
        EXPECT_NEAR(sprite->getPositionY(), rows.rows[i].y * 0.01f * screen.height, 0.01);
      }

      // Opaque pixels of item i alone, then with every later (drawn-over) item erasing what it
      // covers. Well over half of each must show (the tightest, an apple of the back row behind
      // one of the front row, shows 60 %).
      Ref<RenderTexture> rt = RenderTexture::create(static_cast<int>(screen.width), static_cast<int>(screen.height));
      ASSERT_TRUE(rt);
      auto opaque = [&] {
        std::vector<uint8_t> px;
        EXPECT_TRUE(rt->readPixels(px));
        int n = 0;
        for (size_t p = 3; p < px.size(); p += 4) n += px[p] > 128 ? 1 : 0;
        return n;
      };
      for (size_t i = 0; i < items.size(); ++i) {
        auto* item = dynamic_cast<Sprite*>(items[i].get());
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(item);
        rt->end();
        const int alone = opaque();
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(item);
        for (size_t j = i + 1; j < items.size(); ++j) {
          auto* later = dynamic_cast<Sprite*>(items[j].get());
          BlendFunc keep = later->getBlendFunc();
          later->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
          rt->visitNode(later);
          later->setBlendFunc(keep);
        }
        rt->end();
        const int seen = opaque();
        ASSERT_GT(alone, 1000) << item->getName() << " draws nothing";
        EXPECT_GE(static_cast<double>(seen) / alone, 0.55)
            << "item " << i << " (" << item->getName() << ") is mostly hidden";
      }
      g.h.eng->popScene();
      g.h.eng->tick(0);
    }
  }
}

// A fresh store plays dairy, then fruit, then dairy: the flag is flipped and kept each time.
TEST_F(GrocerTest, LoadsAlternateDairyFirst) {
  ASSERT_FALSE(g.h.store->getBool("GrocerPreviousVaration", false));
  for (bool dairy : {true, false, true}) {
    Ref<Scene> scene = GrocerMiniGame::createScene();
    g.h.eng->pushScene(scene);
    g.h.eng->tick(0);
    auto* game = dynamic_cast<GrocerMiniGame*>(scene->getChildren().front().get());
    EXPECT_EQ(game->isDairy(), dairy);
    EXPECT_EQ(g.h.store->getBool("GrocerPreviousVaration", false), dairy);
    EXPECT_EQ(game->getRemainingCounts().begin()->first, dairy ? "cheese" : "apple");
    g.h.eng->popScene();
    g.h.eng->tick(0);
  }
}

// A whole game answered right: the kinds come in byte order whatever the rows' order, each
// right count pulses that kind's items from left to right 0.7 s apart (five of them: the last
// 2.8 s after the first), the let's-count lines take turns, and after the last answer the keys
// stay off until the game has gone.
TEST_F(GrocerTest, RightCountsPulseLeftToRightAndTheKeysStayOffAtTheEnd) {
  GrocerMiniGame* game = start(false, 2);  // apple 5, banana 1, grapes 2
  EXPECT_EQ(game->getItemDisplay()->getPictureFile(), "images/grocer/display_apple.png");
  EXPECT_TRUE(game->getItemDisplay()->isVisible());
  EXPECT_FALSE(game->getNumberDisplay()->isVisible());
  EXPECT_EQ(keysOn(game), 9);  // on during the introduction already

  // The introduction, then the first let's-count line 7.4 s later and the kind's name 0.6 s on.
  const double t0 = now();
  g.h.advance(7.4 + 0.1 + 0.5 + 2 * kFrame);
  EXPECT_NEAR(g.firstPlay("sfx/grocer/lets_count_1.mp3") - t0, 7.5, 2 * kFrame);
  EXPECT_NEAR(g.firstPlay("sfx/grocer/apple.mp3") - t0, 8.0, 2 * kFrame);

  std::vector<std::string> order;
  int askedCount = 0;
  while (!game->getRemainingCounts().empty()) {
    const std::string kind = asked(game);
    order.push_back(kind);
    const int count = answer(game);
    const bool last = game->getRemainingCounts().size() == 1;

    // Scale of each of the kind's items, watched frame by frame from the key press.
    std::vector<Ref<Sprite>> items;
    for (auto& child : game->getBeltContainer()->getChildren())
      if (child->getName() == kind) items.emplace_back(dynamic_cast<Sprite*>(child.get()));
    std::vector<double> pulseStart(items.size(), -1);
    const double pressed = now();
    press(game, count);
    EXPECT_EQ(keysOn(game), 0);
    EXPECT_EQ(game->getNumberDisplay()->getPictureFile(), "images/grocer/display_" + std::to_string(count) + ".png");
    // Until the last pulse is over and the next kind has been named, or to the game's end.
    const double watch = last ? 12.0 : 10.0;
    while (now() - pressed < watch) {
      // The count said aloud with the pulses, the praise, then the next kind with the keys on.
      if (!last && keysOn(game) == 9 && now() - pressed > 1.1 + 0.7 * (count - 1) + 0.2) {
        const std::vector<std::string> heard = playedSince(pressed);
        if (std::find(heard.begin(), heard.end(), "sfx/grocer/" + asked(game) + ".mp3") != heard.end()) break;
      }
      g.h.eng->tick(static_cast<float>(kFrame));
      for (size_t i = 0; i < items.size(); ++i)
        if (pulseStart[i] < 0 && items[i]->getScale() > 1.0001f) pulseStart[i] = now();
      if (g.h.eng->getRunningScene() == home) break;  // the game is gone
      if (last) {
        EXPECT_EQ(keysOn(game), 0) << "a key came back on " << now() - pressed << " s after the last answer";
      }
    }
    ASSERT_EQ(static_cast<int>(items.size()), count);
    double first = 1e9, lastStart = -1;
    std::vector<std::pair<float, double>> byX;
    for (size_t i = 0; i < items.size(); ++i) {
      ASSERT_GE(pulseStart[i], 0) << kind << " item " << i << " never pulsed";
      first = std::min(first, pulseStart[i]);
      lastStart = std::max(lastStart, pulseStart[i]);
      byX.emplace_back(items[i]->getPositionX(), pulseStart[i]);
    }
    // The first pulse starts when the number has been said, 1.1 s after the press.
    EXPECT_NEAR(first - pressed, 1.1, 2 * kFrame);
    EXPECT_NEAR(lastStart - first, 0.7 * (count - 1), 1.5 * kFrame);
    std::sort(byX.begin(), byX.end());
    for (size_t i = 1; i < byX.size(); ++i) EXPECT_NEAR(byX[i].second - byX[i - 1].second, 0.7, 1.5 * kFrame);
    ++askedCount;
    if (last) break;
    EXPECT_EQ(keysOn(game), 9);
    EXPECT_NE(asked(game), kind);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"apple", "banana", "grapes"}));
  // Every ask, the introduction's included, used the next of the three lines: 1, 2, 3.
  EXPECT_EQ(plays("sfx/grocer/lets_count_1"), 1);
  EXPECT_EQ(plays("sfx/grocer/lets_count_2"), 1);
  EXPECT_EQ(plays("sfx/grocer/lets_count_3"), 1);
  EXPECT_EQ(GrocerMiniGame::getLetsCountIndex(), 0);
  EXPECT_EQ(askedCount, 3);
  EXPECT_EQ(g.h.eng->getRunningScene(), home) << "the game did not end";
}

// The end: the belt carries everything off to the right over 1.5 s and comes back empty, the
// customer cheers with stars, the bubble shows the closing line, and the closing line is heard
// to its end before the game goes. The last praise is not cut at half a second either.
TEST_F(GrocerTest, BeltLeavesCustomerCheersClosingLineIsHeardWhole) {
  GrocerMiniGame* game = start(true, 2);  // cheese 3, milk 1, yoghurt 5
  std::string praise;
  EXPECT_EQ(game->getRemainingCounts().begin()->first, "cheese");
  for (int guard = 0; game->getRemainingCounts().size() > 1; ++guard) {
    ASSERT_LT(guard, 10) << "a right key did not move the game on";
    press(game, answer(game));
    g.h.advance(1.1);
    until([&] { return keysOn(game) == 9; });
  }
  const double pressed = now();
  press(game, answer(game));
  // The praise follows the count; the belt starts half a second into it.
  auto praised = [&] {
    for (const std::string& f : playedSince(pressed))
      if (f.find("encouragement_") != std::string::npos) praise = f;
    return !praise.empty();
  };
  until(praised);
  ASSERT_FALSE(praise.empty());
  g.h.advance(0.7);
  EXPECT_TRUE(g.soundingNow(praise));
  EXPECT_EQ(g.playsOf("sfx/grocer/moving_belt.mp3"), 1);
  EXPECT_GT(game->getBeltContainer()->getPositionX(), 0);

  g.h.advance(1.5);
  EXPECT_EQ(game->getBeltContainer()->getChildrenCount(), 0);
  EXPECT_EQ(game->getBeltContainer()->getPosition(), Vec2(0, 0));
  EXPECT_EQ(game->getCustomer()->getPictureFile(), "images/grocer/customer_happy.png");
  EXPECT_EQ(game->getInstructionsLabel()->getString(), "You dit it! That's a super happy customer");
  EXPECT_EQ(g.playsOf("sfx/grocer/all_done.mp3"), 1);
  EXPECT_EQ(game->getCustomer()->getChildrenCount(), 1);  // the stars

  // The closing line starts 1 s into the end and the game stays until it is over (2.75 s).
  g.h.advance(1.0 + 2 * kFrame);
  ASSERT_EQ(g.playsOf("sfx/grocer/game_completed.mp3"), 1);
  const double said = g.firstPlay("sfx/grocer/game_completed.mp3");
  while (g.h.eng->getRunningScene() != home && now() - said < 10) g.h.eng->tick(static_cast<float>(kFrame));
  EXPECT_EQ(g.h.eng->getRunningScene(), home);
  EXPECT_GT(now() - said, 2.6);
  bool heardToTheEnd = false;
  for (auto& s : g.audio.soundingAt(said + 2.6)) heardToTheEnd |= s.file == "sfx/grocer/game_completed.mp3";
  EXPECT_TRUE(heardToTheEnd) << "the closing line was cut";
}

// A key pressed during the introduction cuts it and the let's-count line it would have led to;
// the answer is judged as usual. Keys 6 to 9 are always wrong: each says its number, then the
// wrong-key sound and the next correction, and the same kind stays asked. The kind the child never
// heard named is said at the next quiet moment: its let's-count line, its name, what to do.
TEST_F(GrocerTest, KeyDuringIntroductionAndWrongKeysAskTheSameKindAgain) {
  GrocerMiniGame* game = start(true, 0);  // cheese 4, milk 3, yoghurt 2
  g.h.advance(1.0);
  ASSERT_TRUE(g.soundingNow("sfx/grocer/game_intro.mp3"));

  std::vector<std::string> corrections;
  for (int k : {6, 7, 8, 9}) {
    SCOPED_TRACE("key " + std::to_string(k));
    const double pressed = now();
    press(game, k);
    EXPECT_FALSE(g.soundingNow("sfx/grocer/game_intro.mp3"));
    EXPECT_EQ(keysOn(game), 0);
    EXPECT_EQ(game->getNumberDisplay()->getPictureFile(), "images/grocer/display_" + std::to_string(k) + ".png");
    g.h.advance(1.7 + 2 * kFrame);
    std::vector<std::string> heard = playedSince(pressed);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0], "sfx/grocer/key_press.mp3");
    EXPECT_EQ(heard[1], "sfx/grocer/key_" + std::to_string(k) + ".mp3");
    EXPECT_EQ(heard[2], "sfx/grocer/incorrect_key.mp3");
    EXPECT_EQ(heard[3].rfind("sfx/grocer/error_", 0), 0u) << heard[3];
    corrections.push_back(heard[3]);
    EXPECT_EQ(keysOn(game), 9);
    EXPECT_EQ(asked(game), "cheese");
    EXPECT_EQ(answer(game), 4);
    EXPECT_TRUE(game->getNumberDisplay()->isVisible());  // the wrong number stays shown
  }
  // The three corrections take turns.
  EXPECT_NE(corrections[0], corrections[1]);
  EXPECT_NE(corrections[1], corrections[2]);
  EXPECT_NE(corrections[0], corrections[2]);
  EXPECT_EQ(corrections[3], corrections[0]);

  // The child stops: the kind is named, once, with what to do.
  g.h.advance(4);
  g.untilQuiet();
  EXPECT_EQ(plays("sfx/grocer/lets_count_1"), 1);
  EXPECT_EQ(plays("sfx/grocer/cheese"), 1);
  EXPECT_EQ(plays("sfx/grocer/press"), 1);
  EXPECT_EQ(GrocerMiniGame::getLetsCountIndex(), 1);

  // The right key is still judged right; the next kind has the next let's-count line.
  press(game, 4);
  until([&] { return plays("sfx/grocer/lets_count_2") == 1; });
  EXPECT_EQ(asked(game), "milk");
  EXPECT_EQ(plays("sfx/grocer/count_4"), 1);
  EXPECT_EQ(plays("sfx/grocer/lets_count_1"), 1);
}

// The let's-count line goes on from one game to the next in the same run.
TEST_F(GrocerTest, LetsCountLinesCarryOverToTheNextGame) {
  GrocerMiniGame* game = start(true, 1);
  g.h.advance(8.5);
  EXPECT_EQ(plays("sfx/grocer/lets_count_1"), 1);
  press(game, answer(game));
  until([&] { return plays("sfx/grocer/lets_count_2") == 1; });
  EXPECT_EQ(plays("sfx/grocer/lets_count_2"), 1);
  g.h.eng->popScene();
  g.h.eng->tick(0);

  start(false, 0);
  g.h.advance(8.5);
  EXPECT_EQ(plays("sfx/grocer/lets_count_3"), 1);
  EXPECT_EQ(GrocerMiniGame::getLetsCountIndex(), 0);
}

// On every screen the load lies on the part of the belt in sight: a 21:9 screen shows the belt's
// end short of its edge, and nothing lies past it ("count just those on the belt").
TEST(GrocerScreens, EveryItemLiesOnTheBeltInSight) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1024, 768}, {1363, 768}, {2340, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    for (int dairy = 0; dairy < 2; ++dairy) {
      GameHarness g(w, h);
      g.addAssets();
      g.h.store->setBool("GrocerPreviousVaration", dairy == 0);
      g.h.run(Scene::create());
      auto* game = g.startGame<GrocerMiniGame>();
      ASSERT_TRUE(game);
      g.h.frames(2);
      const Rect belt = game->getBelt()->getWorldBoundingBox();
      const float width = g.h.eng->getVisibleSize().width;
      ASSERT_FALSE(game->getBeltContainer()->getChildren().empty());
      for (auto& item : game->getBeltContainer()->getChildren()) {
        const Rect box = item->getWorldBoundingBox();
        EXPECT_GE(box.minX(), belt.minX()) << item->getName();
        EXPECT_LE(box.maxX(), std::min(belt.maxX(), width)) << item->getName() << " past the belt's end";
      }
    }
  }
}
