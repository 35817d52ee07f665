#include "engine/core/engine.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/audio_engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/renderer.h"
#include "engine/core/transition.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture_cache.h"

namespace engine {
namespace {
Engine* gInstance = nullptr;

// Half a second after a scene was left: its memory is free by then, and the frames that build
// the new scene are not made longer by the purge and the allocator's walk.
constexpr uint64_t kTrimDelayFrames = 30;

// Gives the pages the allocator holds free back to the system. A game's scene frees tens of
// megabytes of pictures and nodes; without this the allocator keeps them and the process only
// grows from game to game.
void releaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
}  // namespace

Texture::~Texture() {
  if (destroyer_ && native_) destroyer_(native_);
}

Engine::Engine(GraphicsDevice* device, AudioEngine* audio, Store* store)
    : device_(device), audio_(audio), store_(store) {
  assert(!gInstance && "one engine at a time");
  gInstance = this;
#if defined(__GLIBC__)
  // Pictures, decoded sounds and their buffers are large blocks that come and go with every
  // game. Left to itself the allocator raises its threshold for mapping blocks of their own
  // past the sizes it has seen freed, so they end up inside the heap, interleaved with small
  // long-lived ones, and the heap only grows. A fixed threshold keeps each large block
  // mapped on its own and given back to the system the moment it is freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  files_ = std::make_unique<FileUtils>();
  textures_ = std::make_unique<TextureCache>(device_, files_.get());
  frames_cache_ = std::make_unique<SpriteFrameCache>();
}

Engine::~Engine() {
  // Scenes go first, while the services their nodes reach in their destructors still exist.
  next_ = nullptr;
  if (running_) {
    Ref<Scene> r = running_;
    if (r->isRunning()) {
      r->onExitTransitionDidStart();
      r->onExit();
    }
    r->cleanup();
  }
  for (auto& s : stack_) {
    if (s->isRunning()) s->onExit();
    s->cleanup();
  }
  running_ = nullptr;
  stack_.clear();
  releaseRemoved();
  dispatcher_.removeAll();
  frames_cache_->removeAll();
  textures_->removeAll();
  active_.clear();
  gInstance = nullptr;
}

Engine* Engine::instance() { return gInstance; }

Renderer& Engine::getRenderer() { return device_->renderer(); }

// --- scenes ------------------------------------------------------------------------------------

void Engine::runWithScene(const Ref<Scene>& scene) {
  assert(!running_ && stack_.empty() && "runWithScene starts the first scene only");
  pushScene(scene);
}

void Engine::pushScene(const Ref<Scene>& scene) {
  if (!scene) return;
  stack_.emplace_back(scene);
  next_ = scene;
  cleanupRunning_ = false;
  noteSceneChangeAsked();
}

void Engine::popScene() {
  if (stack_.empty()) return;
  stack_.pop_back();
  if (stack_.empty()) {
    end();
    return;
  }
  next_ = stack_.back();
  cleanupRunning_ = true;
  noteSceneChangeAsked();
}

void Engine::replaceScene(const Ref<Scene>& scene) {
  if (!scene) return;
  if (stack_.empty()) {
    pushScene(scene);
    return;
  }
  stack_.back() = scene;
  next_ = scene;
  cleanupRunning_ = true;
  noteSceneChangeAsked();
}

bool Engine::isInTransition() const { return running_ && running_->isTransition(); }

void Engine::applyNextScene() {
  while (next_) {
    Ref<Scene> old = running_;
    Ref<Scene> incoming = next_;
    const bool cleanup = cleanupRunning_;
    next_ = nullptr;
    if (old == incoming) return;
    if (old && old->isTransition()) {
      // A new change before the running transition ended: end it at once.
      finishTransition(static_cast<TransitionScene*>(old.get()));
      old = running_;
    }
    if (incoming->isTransition()) {
      auto* tr = static_cast<TransitionScene*>(incoming.get());
      tr->begin(old.get(), cleanup);
      running_ = incoming;
      if (old) old->onExitTransitionDidStart();
      tr->onEnter();
      if (Scene* in = tr->getInScene()) in->onEnter();
      Node::markFrameDirty();
      continue;
    }
    if (old) {
      old->onExitTransitionDidStart();
      old->onExit();
      if (cleanup) old->cleanup();
      trimAtFrame_ = frames_ + kTrimDelayFrames;
    }
    running_ = incoming;
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
    sceneChanged();
    Node::markFrameDirty();
  }
}

void Engine::noteSceneChangeAsked() {
  if (touchDepth_ > 0) tapChangeAt_ = time_;
}

void Engine::sceneChanged() {
  if (tapChangeAt_ < 0) return;
  newTouchesFrom_ = std::max(newTouchesFrom_, tapChangeAt_ + kTapSettle);
  tapChangeAt_ = -1;
}

bool Engine::takesNewTouches() const { return !next_ && time_ >= newTouchesFrom_; }

void Engine::finishTransition(TransitionScene* transition) {
  Ref<TransitionScene> tr(transition);
  if (running_ != transition) return;
  Ref<Scene> in = tr->getInScene();
  Ref<Scene> out = tr->getOutScene();
  // Popped or replaced before its end (the back key during a fade), the scene that was coming
  // is left before it ever started.
  bool inStays = false;
  for (auto& s : stack_)
    if (s == transition) {
      s = in;
      inStays = true;
    }
  if (out) {
    out->onExit();
    if (tr->cleansUpOut()) out->cleanup();
    trimAtFrame_ = frames_ + kTrimDelayFrames;
  }
  tr->onExit();
  running_ = in;
  if (in && inStays) in->onEnterTransitionDidFinish();
  sceneChanged();
  Node::markFrameDirty();
}

// --- frame ---------------------------------------------------------------------------------------

void Engine::releaseAtFrameEnd(Ref<Node> node) { removed_.push_back(std::move(node)); }

void Engine::releaseRemoved() {
  while (!removed_.empty()) {
    std::vector<Ref<Node>> gone;
    gone.swap(removed_);
  }
}

void Engine::tick(float dt) {
  if (!animating_ || ended_) {
    releaseRemoved();
    return;
  }
  time_ += dt;
  ++frames_;
  const bool purging = trimAtFrame_ && frames_ >= trimAtFrame_;
  if (purging) {
    trimAtFrame_ = 0;
    // The scene left is gone by now (nodes taken out of the tree are freed at the end of a
    // step, after the screen's own clean-up asked for a purge): the pictures nobody shows any
    // more go, then the memory they held goes back to the system.
    purgeUnusedTextures();
    releaseFreeMemory();
  }
  audio_->update(time_);
  // The next batch of pictures waits for the scene left to let its own go: loaded while both
  // are held, a game's pictures and the next one's would add up to the process's peak. Nor is
  // any loaded ahead in the very first step (the first frame shows as soon as it can) or in the
  // step of the purge (its walk of the heap is that frame's work).
  if (!trimAtFrame_ && !purging && frames_ > 1) textures_->pump();
  // Step every node that has actions or schedules. The list may change during the step: nodes
  // that join wait for the next frame, nodes that leave are skipped.
  // The snapshot is let go here, before this step's removed nodes are: a node it held last dies
  // now, and the children it leaves on the removed list go with them at the step's end, never
  // lingering into the next input with handlers that reach the node gone.
  {
    std::vector<Ref<Node>> snapshot;
    snapshot.reserve(active_.size());
    for (Node* n : active_)
      if (n) snapshot.emplace_back(n);
    for (auto& n : snapshot) {
      if (n->registeredActive_ && n->isRunning()) n->tickActions(dt);
    }
    for (auto& n : snapshot) {
      if (n->registeredActive_ && n->isRunning()) n->tickSchedules(dt);
    }
  }
  // Nodes with nothing left to step leave the list, so an idle screen costs nothing per frame.
  for (auto& n : active_) {
    if (n && !n->hasPendingWork()) {
      n->registeredActive_ = false;
      n = nullptr;
      activeDirty_ = true;
    }
  }
  if (activeDirty_) {
    active_.erase(std::remove(active_.begin(), active_.end(), nullptr), active_.end());
    activeDirty_ = false;
  }
  if (running_ && running_->isTransition()) {
    static_cast<TransitionScene*>(running_.get())->advance(dt);
  }
  applyNextScene();
  releaseRemoved();
}

bool Engine::isIdle() const {
  // The settling time after a scene change passes on the game clock, so it must be stepped.
  if (next_ || time_ < newTouchesFrom_ || (running_ && running_->isTransition()) || textures_->isPreloading()) {
    return false;
  }
  for (Node* n : active_)
    if (n) return false;
  return true;
}

void Engine::drawFrame() {
  Renderer& r = getRenderer();
  r.clear({0, 0, 0, 1});
  if (running_) {
    VisitState root;
    running_->visit(r, root);
  }
  r.flush();
}

void Engine::end() {
  if (ended_) return;
  ended_ = true;
  if (onEnd_) onEnd_();
}

void Engine::registerActive(Node* node) { active_.push_back(node); }

void Engine::unregisterActive(Node* node) {
  for (auto& n : active_) {
    if (n == node) {
      n = nullptr;
      activeDirty_ = true;
    }
  }
  node->registeredActive_ = false;
}

// --- view --------------------------------------------------------------------------------------

void Engine::setDesignResolution(Size design, ResolutionPolicy policy) {
  design_ = design;
  policy_ = policy;
  setFrameSize(frameSize_);
}

void Engine::setFrameSize(Size pixels) {
  frameSize_ = pixels;
  if (design_.width <= 0 || design_.height <= 0) {
    visibleSize_ = pixels;
  } else if (policy_ == ResolutionPolicy::FixedHeight && pixels.height > 0) {
    visibleSize_ = {design_.height * pixels.width / pixels.height, design_.height};
  } else {
    visibleSize_ = design_;
  }
  Node::markFrameDirty();
}

Vec2 Engine::pixelToPoint(Vec2 pixel) const {
  if (frameSize_.width <= 0 || frameSize_.height <= 0) return pixel;
  return {pixel.x * visibleSize_.width / frameSize_.width,
          (frameSize_.height - pixel.y) * visibleSize_.height / frameSize_.height};
}

void Engine::purgeUnusedTextures() {
  frames_cache_->removeUnusedSpriteFrames();
  textures_->removeUnusedTextures();
}

// --- input ---------------------------------------------------------------------------------------

Node* Engine::inputRoot() const {
  if (!running_ || running_->isTransition()) return nullptr;
  return running_.get();
}

template <class F>
void Engine::dispatchTouch(F&& f) {
  ++touchDepth_;
  f();
  --touchDepth_;
}

void Engine::touchBegan(int id, Vec2 p) {
  if (!takesNewTouches()) return;
  if (Node* root = inputRoot()) dispatchTouch([&] { dispatcher_.touchBegan(id, p, root); });
}
void Engine::touchMoved(int id, Vec2 p) {
  if (Node* root = inputRoot()) dispatchTouch([&] { dispatcher_.touchMoved(id, p, root); });
}
void Engine::touchEnded(int id, Vec2 p) {
  // Always delivered: a finger held through a transition must still end its touch. A finger
  // lifted while a scene change is pending lifts off a screen that is leaving: it is a cancel,
  // or a button held since before the change would still click (and pop a second time).
  if (next_) {
    touchCancelled(id);
    return;
  }
  dispatchTouch([&] { dispatcher_.touchEnded(id, p, inputRoot()); });
}
void Engine::touchCancelled(int id) {
  dispatchTouch([&] { dispatcher_.touchCancelled(id, inputRoot()); });
}
// Keys are heard through a scene change as well: they go to the scene that is coming, so the
// back key pressed while a game fades into the next one leaves the coming game before it starts.
static Node* keyRoot(Scene* running) {
  if (running && running->isTransition()) return static_cast<TransitionScene*>(running)->getInScene();
  return running;
}

void Engine::keyPressed(KeyCode key) {
  if (Node* root = keyRoot(running_.get())) dispatcher_.keyPressed(key, root);
}
void Engine::keyReleased(KeyCode key) {
  if (Node* root = keyRoot(running_.get())) dispatcher_.keyReleased(key, root);
}

}  // namespace engine
