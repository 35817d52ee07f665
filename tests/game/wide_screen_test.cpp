// Screens wider than the design size (up to 21:9) show picture, not black, at their edges; the
// layout keeps the design size.
#include <gtest/gtest.h>

#include <filesystem>
#include "app/game_application.h"
#include "app/mini_games.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture_cache.h"

#include "game_harness.h"

using namespace engine;

namespace {

// Pure black is the cleared screen: no picture of the game uses it.
int blackEdgePixels(testing_support::Headless& h, int width, int height) {
  h.eng->drawFrame();
  int black = 0;
  for (int x : {0, 1, width - 2, width - 1})
    for (int y = 0; y < height; y += 20) {
      uint8_t p[4] = {};
      EXPECT_TRUE(h.device->renderer().readPixels(x, y, 1, 1, p));
      black += p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
  return black;
}

Sprite* findBackground(Node* n) {
  if (auto* s = dynamic_cast<Sprite*>(n); s && s->automationPicture().find("_bg.") != std::string::npos) return s;
  for (auto& c : n->getChildren())
    if (Sprite* s = findBackground(c.get())) return s;
  return nullptr;
}

}  // namespace

TEST(WideScreen, HomeAndEveryGameFill21By9AndKeepTheirLayoutSize) {
  // 2560 x 1080 shows 1820 points by 768.
  testing_support::Headless h(nullptr, 2560, 1080);
  h.eng->getFileUtils().setDefaultRoot(std::filesystem::path(JT_RESOURCES_DIR).parent_path().string());
  SoundManager::getInstance()->resetForTests();
  GameApplication app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  ASSERT_GT(h.eng->getVisibleSize().width, 1819);
  h.advance(3);
  EXPECT_EQ(blackEdgePixels(h, 2560, 1080), 0) << "home";
  Sprite* bg = findBackground(h.eng->getRunningScene());
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->getContentSize(), Size(1363, 768)) << "laid out at the design size";

  // Every screen's background (the picker and the info pages too) carries its sides, as bleed.
  namespace fs = std::filesystem;
  int backgrounds = 0;
  for (auto& f : fs::recursive_directory_iterator(fs::path(JT_RESOURCES_DIR) / "images")) {
    const std::string name = f.path().filename().string();
    if (name.size() < 7 || (name.substr(name.size() - 7) != "_bg.png" && name.substr(name.size() - 7) != "_bg.jpg"))
      continue;
    const std::string rel = fs::relative(f.path(), JT_RESOURCES_DIR).string();
    Texture* t = h.eng->getTextureCache().addImage(rel);
    ASSERT_NE(t, nullptr) << rel;
    if (t->height() != 768) continue;  // the backing of a button or a card, not of a screen
    EXPECT_EQ(t->width() - 2 * t->bleedX(), 1363) << rel;
    EXPECT_GE(t->width(), 1820) << rel;
    ++backgrounds;
  }
  EXPECT_GE(backgrounds, 26);

  for (const std::string& name : MiniGames::helperNames()) {
    SCOPED_TRACE(name);
    Ref<Scene> game = MiniGames::createScene(name);
    ASSERT_TRUE(game);
    h.eng->pushScene(game);
    h.advance(0.5);
    EXPECT_EQ(blackEdgePixels(h, 2560, 1080), 0);
    h.eng->popScene();
    h.frames(2);
  }
}
