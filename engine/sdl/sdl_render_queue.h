#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <SDL_rect.h>

#include "engine/core/renderer.h"
#include "engine/sdl/cpu_blend.h"

struct SDL_Texture;
struct SDL_Vertex;

namespace engine::sdl {

class SdlWindow;

// The engine's Renderer on SDL_Renderer: commands queued in draw order, consecutive quads of
// one texture and blend function batched into one SDL_RenderGeometry, render targets as a stack.
class SdlRenderQueue final : public Renderer {
 public:
  explicit SdlRenderQueue(SdlWindow& window);
  SdlRenderQueue(const SdlRenderQueue&) = delete;
  SdlRenderQueue& operator=(const SdlRenderQueue&) = delete;
  ~SdlRenderQueue() override;

  void drawQuad(Texture* texture, const Vertex quad[4], BlendFunc blend) override;
  void addCustomCommand(std::function<void()> command) override;
  void pushTarget(Texture* target) override;
  void popTarget() override;
  void clear(Color4F color) override;
  void flush() override;
  void discardQueued() override;
  bool readPixels(int x, int y, int w, int h, void* rgba) override;
  // Confines what is drawn on the screen (not into render textures) to a box of world points,
  // clears included; null lifts it.
  void setScreenClip(const Rect* world);
  int drawCalls() const override { return drawCalls_; }
  void resetDrawCalls() override { drawCalls_ = 0; }

 private:
  struct Command;
  // Adds a quad (window pixels) to the last batch, or begins one.
  void appendQuad(SDL_Texture* tex, BlendFunc blend, const SDL_Vertex quad[4]);
  // Draws an upright picture laid a texel to a pixel by squares of its cover (see
  // Texture::coverAt); false when it is not worth it or not known.
  bool drawBySquares(const Texture* texture, SDL_Texture* tex, const SDL_Vertex quad[4]);
  // Runs one batch of quads; the CPU blends it where the renderer cannot.
  void drawBatch(const Command& c, const std::vector<SDL_Vertex>& vertices);
  // Draws `count` vertices, four to a quad, in order.
  void drawQuads(SDL_Texture* texture, const SDL_Vertex* v, size_t count);
  void turnedCopy(SDL_Texture* texture, const SDL_Vertex* quad);
  // Draws the next few of the pixel pipelines a frame may need (target, picture, blend,
  // filter), one pixel each, before a frame's first clear (see warmUp_).
  void warmUpSome();

  SdlWindow& window_;
  CpuBlend cpuBlend_;
  std::vector<Command> commands_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Texture*> queueTargets_;      // the target stack while queueing
  std::vector<SDL_Texture*> boundTargets_;  // the target stack while running
  std::map<SDL_Texture*, bool> blendFailed_;
  std::optional<SDL_Rect> screenClip_;  // window pixels
  int drawCalls_ = 0;
  // Mesa's llvmpipe compiles a pipeline for each combination of target, picture layout, blend
  // and filter at its first use, on the main thread (2 to 5 ms each): a game's first frame
  // paid for several at once. Desktop OpenGL draws each once in the first frames instead,
  // behind the splash; empty once done (and on other renderers).
  struct WarmUp {
    bool intoTarget;
    int picture;  // 0 none, 1 a picture of odd size, 2 of a power of two
    BlendFunc blend;
    bool nearest;
  };
  std::vector<WarmUp> warmUp_;
  int framesBegun_ = 0;
  SDL_Texture* warmTarget_ = nullptr;
  SDL_Texture* warmPictures_[2] = {nullptr, nullptr};
};

}  // namespace engine::sdl
