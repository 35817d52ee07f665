// What one touch move costs once a listener holds the touch: on scenes of growing size (a move
// goes only to the listener that claimed the touch, so its cost should not grow with the scene),
// and on a real game's screen (the baker, a cupcake's frosting in the finger) when the game is
// built with its assets.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/null_audio_engine.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/store.h"
#include "engine/scene/scene.h"
#include "engine/sdl/sdl_device.h"

#ifdef JT_BENCH_GAME
#include "minigames/baker/baker_mini_game.h"
#include "sound/sound_manager.h"
#endif

namespace {

namespace fs = std::filesystem;
using namespace engine;

// An engine on the offscreen driver, silent, with a throw-away store.
struct Bench {
  Bench() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sdl::WindowOptions wo;
    wo.width = 1363;
    wo.height = 768;
    wo.hidden = true;
    device = sdl::SdlDevice::create(wo);
    fs::create_directories(fs::temp_directory_path() / "jt_touch_bench");
    fs::remove(storePath);
    store = std::make_unique<Store>(storePath.string());
    eng = std::make_unique<Engine>(device.get(), &audio, store.get());
    eng->setFrameSize({1363, 768});
    eng->setDesignResolution({1363, 768}, ResolutionPolicy::FixedHeight);
    device->setViewSize(eng->getVisibleSize());
  }
  ~Bench() { eng.reset(); }

  // Moves the claimed finger back and forth once per iteration.
  void moves(benchmark::State& state, Vec2 from) {
    int i = 0;
    for (auto _ : state) {
      const float dx = static_cast<float>(i++ % 32);
      eng->touchMoved(0, {from.x + dx, from.y});
    }
    eng->touchEnded(0, from);
  }

  fs::path storePath = fs::temp_directory_path() / "jt_touch_bench" / "store.json";
  std::unique_ptr<sdl::SdlDevice> device;
  NullAudioEngine audio{[](const std::string& file) {
    Engine* e = Engine::instance();
    return e ? e->getFileUtils().fullPathForFilename(file) : std::string();
  }};
  std::unique_ptr<Store> store;
  std::unique_ptr<Engine> eng;
};

// A scene of `state.range(0)` nodes, ten to a parent, a listener on every tenth (none claims),
// and one on top that claims the touch and moves a node with it.
void BM_TouchMoveSyntheticScene(benchmark::State& state) {
  Bench b;
  Ref<Scene> scene = Scene::create();
  const int count = static_cast<int>(state.range(0));
  Ref<Node> parent = scene;
  for (int i = 0; i < count; ++i) {
    Ref<Node> n = Node::create();
    n->setPosition(static_cast<float>(i % 1363), static_cast<float>(i % 768));
    parent->addChild(n, i % 3);
    if (i % 10 == 0) parent = n;
    if (i % 10 == 5) {
      Ref<TouchListener> l = TouchListener::create();
      l->onTouchBegan = [](Touch*) { return false; };
      b.eng->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n.get());
    }
  }
  Ref<Node> held = Node::create();
  scene->addChild(held, 10);
  Ref<TouchListener> drag = TouchListener::create();
  drag->onTouchBegan = [](Touch*) { return true; };
  drag->onTouchMoved = [held](Touch* t) { held->setPosition(t->getLocation()); };
  drag->setSwallowTouches(true);
  b.eng->getEventDispatcher().addEventListenerWithSceneGraphPriority(drag, held.get());
  b.eng->runWithScene(scene);
  b.eng->tick(0);
  b.eng->touchBegan(0, {100, 100});
  b.moves(state, {100, 100});
}
BENCHMARK(BM_TouchMoveSyntheticScene)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

#ifdef JT_BENCH_GAME
// The baker's screen with every cupcake, plate and decoration on it, a frosting held.
void BM_TouchMoveBakerScene(benchmark::State& state) {
  Bench b;
  b.eng->getFileUtils().setDefaultRoot(fs::path(JT_RESOURCES_DIR).parent_path().string());
  b.eng->getFileUtils().addSearchPath("JobtownResources");
  SoundManager::getInstance()->resetForTests();
  Ref<Scene> scene = BakerMiniGame::createScene();
  b.eng->runWithScene(scene);
  b.eng->tick(0);
  auto* game = dynamic_cast<BakerMiniGame*>(scene->getChildren().front().get());
  for (int i = 0; i < 60 * 12 && !game->isTouchEnabled(); ++i) b.eng->tick(1.0f / 60);
  for (int i = 0; i < 30; ++i) b.eng->tick(1.0f / 60);
  if (!game->isTouchEnabled()) {
    state.SkipWithError("the baker never listened");
    return;
  }
  Sprite* frosting = game->getFrostingOptions().front();
  const Vec2 at = frosting->getParent()->convertToWorldSpace(frosting->getPosition());
  b.eng->touchBegan(0, at);
  int nodes = 0;
  std::function<void(Node*)> count = [&](Node* n) {
    ++nodes;
    for (auto& c : n->getChildren()) count(c.get());
  };
  count(scene.get());
  state.counters["nodes"] = nodes;
  b.moves(state, at);
}
BENCHMARK(BM_TouchMoveBakerScene)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
