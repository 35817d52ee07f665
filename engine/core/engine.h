#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/event/event_dispatcher.h"

namespace engine {

class AudioEngine;
class FileUtils;
class GraphicsDevice;
class Node;
class Renderer;
class Scene;
class SpriteFrameCache;
class Store;
class TextureCache;
class TransitionScene;

enum class ResolutionPolicy { FixedHeight, ExactFit };

// The engine object: the scene stack and its transitions, the frame step, the view's design
// resolution, and the services every screen reaches (input, audio, store, caches, randomness).
// One exists at a time; the platform makes it, screens find it with Engine::instance().
class Engine {
 public:
  // The device, audio engine and store are owned by the caller and must outlive the engine.
  Engine(GraphicsDevice* device, AudioEngine* audio, Store* store);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* instance();

  // --- scenes -------------------------------------------------------------------------------
  // Scene changes take effect at the end of the current frame step, as in every engine of this
  // kind: a call-back may push a scene and go on touching the old one safely.
  void runWithScene(const Ref<Scene>& scene);
  void pushScene(const Ref<Scene>& scene);
  // Popping the last scene ends the engine.
  void popScene();
  void replaceScene(const Ref<Scene>& scene);
  // What is drawn: a scene of the stack or a transition between two.
  Scene* getRunningScene() const { return running_.get(); }
  int sceneStackDepth() const { return static_cast<int>(stack_.size()); }
  bool isInTransition() const;

  // --- frame loop ---------------------------------------------------------------------------
  // Advances the game by dt seconds: actions, schedules, transitions, audio notices, then the
  // scene change asked for during the step. Does nothing while the loop is stopped.
  void tick(float dt);
  // Nothing would change if the game were not stepped: no actions, schedules, transition or
  // scene change pending. The window's loop sleeps longer then.
  bool isIdle() const;
  // Draws the running scene and runs the renderer's queue (the platform presents it).
  void drawFrame();
  // Stopping the loop freezes the game (no drawing, no actions, no per-frame updates).
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  // Game time in seconds since the engine was made, and frames stepped.
  double getTime() const { return time_; }
  uint64_t getFrameCount() const { return frames_; }
  // Asks the platform to end the run; `onEnd` (set by the platform) makes that happen.
  void end();
  bool hasEnded() const { return ended_; }

  // --- view ---------------------------------------------------------------------------------
  void setDesignResolution(Size design, ResolutionPolicy policy);
  Size getDesignResolution() const { return design_; }
  // The window's size in pixels.
  void setFrameSize(Size pixels);
  // With the fixed-height policy the visible height is the design height and the width
  // follows the window's aspect ratio.
  Size getVisibleSize() const { return visibleSize_; }
  // Window pixel (origin top-left) to world points (origin bottom-left), and back.
  Vec2 pixelToPoint(Vec2 pixel) const;

  // --- services -----------------------------------------------------------------------------
  EventDispatcher& getEventDispatcher() { return dispatcher_; }
  AudioEngine& getAudioEngine() { return *audio_; }
  Store& getStore() { return *store_; }
  FileUtils& getFileUtils() { return *files_; }
  TextureCache& getTextureCache() { return *textures_; }
  SpriteFrameCache& getSpriteFrameCache() { return *frames_cache_; }
  GraphicsDevice& getDevice() { return *device_; }
  Renderer& getRenderer();
  // The shared random engine (single draws); the C generator serves list shuffles.
  std::mt19937& getRandom() { return random_; }
  // Also marks the run as seeded: the application then leaves the C generator's seed alone.
  void seedRandom(unsigned seed) {
    random_.seed(seed);
    seeded_ = true;
  }
  bool isRandomSeeded() const { return seeded_; }
  // Drops every texture and sprite frame that nothing uses any more.
  void purgeUnusedTextures();

  // Input from the platform, in world points. Touches are not delivered during a transition.
  // New touches are not taken either while a scene change is pending, nor until kTapSettle
  // seconds after a touch that asked for a scene change: the second tap of a double tap must
  // not act on the screen the first one left, nor on the screen it opened. A touch that ends
  // while a change is pending is cancelled instead.
  static constexpr double kTapSettle = 0.3;
  bool takesNewTouches() const;
  void touchBegan(int id, Vec2 point);
  void touchMoved(int id, Vec2 point);
  void touchEnded(int id, Vec2 point);
  void touchCancelled(int id);
  void keyPressed(KeyCode key);
  void keyReleased(KeyCode key);

  // A node taken out of the tree is kept alive until the end of the frame step (or, between
  // steps, of the next one), so that a call-back that removes its own node, or the node of the
  // widget calling it, may go on using it. Called by Node.
  void releaseAtFrameEnd(Ref<Node> node);

  // Nodes with actions or schedules, stepped every frame (managed by Node).
  void registerActive(Node* node);
  void unregisterActive(Node* node);

  // Called by a transition when its time is up.
  void finishTransition(TransitionScene* transition);

 private:
  void applyNextScene();
  // Frees the nodes removed since the last call (their destructors may remove more).
  void releaseRemoved();
  void sceneChanged();
  void noteSceneChangeAsked();
  template <class F>
  void dispatchTouch(F&& f);
  Node* inputRoot() const;

  GraphicsDevice* device_;
  AudioEngine* audio_;
  Store* store_;
  std::unique_ptr<FileUtils> files_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<SpriteFrameCache> frames_cache_;
  EventDispatcher dispatcher_;
  std::mt19937 random_{5489u};
  bool seeded_ = false;

  std::vector<Ref<Scene>> stack_;
  Ref<Scene> running_;
  Ref<Scene> next_;
  bool cleanupRunning_ = false;

  std::vector<Ref<Node>> removed_;
  std::vector<Node*> active_;
  bool activeDirty_ = false;

  int touchDepth_ = 0;       // > 0 while a touch is being dispatched
  double tapChangeAt_ = -1;  // when a touch last asked for a scene change not yet applied
  double newTouchesFrom_ = 0;

  bool animating_ = true;
  bool ended_ = false;
  bool displayStats_ = false;
  std::function<void()> onEnd_;
  double interval_ = 1.0 / 60;
  double time_ = 0;
  uint64_t frames_ = 0;
  uint64_t trimAtFrame_ = 0;  // when to give freed memory back after a scene change; 0: none

  // Until the application sets a design resolution, a point is a pixel.
  Size design_;
  ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
  Size frameSize_;
  Size visibleSize_;
};

}  // namespace engine
