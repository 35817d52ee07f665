// Used only until the game's own application object is built: an empty white screen.
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/scene/scene.h"
#include "platform/desktop/app_factory.h"

namespace desktop {
namespace {
class PlaceholderApp : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override {
    auto* e = engine::Engine::instance();
    e->setDesignResolution({1363, 768}, engine::ResolutionPolicy::FixedHeight);
    e->getFileUtils().addSearchPath("JobtownResources");
    auto scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create({255, 255, 255, 255}));
    e->runWithScene(scene);
    // True reports a successful launch; a caller that gets false treats the start as failed.
    return true;
  }
  // Pairs with applicationWillEnterForeground, which starts the animation again; a change to one
  // needs its counterpart in the other.
  void applicationDidEnterBackground() override { engine::Engine::instance()->stopAnimation(); }
  void applicationWillEnterForeground() override { engine::Engine::instance()->startAnimation(); }
};
}  // namespace

// The string parameter has no name because it is ignored: every call gives a fresh PlaceholderApp,
// owned by the caller.
std::unique_ptr<engine::Application> makeApplication(const std::string&) {
  return std::make_unique<PlaceholderApp>();
}

}  // namespace desktop
