#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/core/texture.h"

namespace engine {

struct Vertex {
  Vec2 pos;  // world points, origin bottom-left
  Color4B color;
  float u = 0, v = 0;  // texture coordinates, 0..1, v = 0 at the top of the picture
};

// Text to be turned into a picture. Colour is applied by tinting, so text is rendered white.
struct TextRequest {
  std::string fontFile;  // resolved path
  int size = 12;
  std::string text;
  int wrapWidth = 0;  // 0: one line per '\n'
};

// What the scene graph draws into. Commands are queued in draw order and run at flush(), so a
// frame costs a few draw calls: consecutive quads of one texture and blend function are batched.
class Renderer {
 public:
  virtual ~Renderer() = default;

  // Queues a textured (or, with a null texture, plain coloured) quad: vertices in the order
  // bottom-left, bottom-right, top-left, top-right.
  virtual void drawQuad(Texture* texture, const Vertex quad[4], BlendFunc blend) = 0;
  // Queues a closure to run in draw order, while the current target is bound.
  virtual void addCustomCommand(std::function<void()> command) = 0;
  // Following commands draw into `target` (a render texture), until popTarget().
  virtual void pushTarget(Texture* target) = 0;
  virtual void popTarget() = 0;
  // Queues a clear of the current target.
  virtual void clear(Color4F color) = 0;
  // Runs every queued command now.
  virtual void flush() = 0;
  // Drops queued commands without running them.
  virtual void discardQueued() = 0;
  // Reads `w` x `h` RGBA8 pixels from the bottom-left corner of the bound target, rows from the
  // bottom up. Only valid while a command runs (a custom command) or after flush on the screen.
  virtual bool readPixels(int x, int y, int w, int h, void* rgba) = 0;

  // Draw calls issued since the counter was last reset (a frame's cost, for `frames`).
  virtual int drawCalls() const = 0;
  virtual void resetDrawCalls() = 0;
};

// Makes device resources. Implemented in engine/sdl/.
class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  // Null when the file cannot be read or decoded.
  // `name` is the file as the game asked for it (kept as the texture's path).
  virtual Ref<Texture> loadTexture(const std::string& resolvedPath, const std::string& name) = 0;
  // Pictures loaded ahead: a device that decodes them elsewhere (a browser, off its page's
  // thread) is told of the next few once a frame, and may do a bounded part of the work on the
  // `next` one then (write a part of it into its texture); it says while one is not ready yet,
  // so that loading it then does not decode it a second time here. A device that decodes in
  // loadTexture itself has nothing to do.
  virtual bool decodesAhead() const { return false; }
  virtual void prepareTexture(const std::string& /*resolvedPath*/, bool /*next*/) {}
  virtual bool isTextureDecoding(const std::string& /*resolvedPath*/) { return false; }
  // RGBA8 target with linear filtering, fully transparent.
  virtual Ref<Texture> createTarget(int width, int height) = 0;
  // Null when the font cannot be opened; an empty text gives a null texture too.
  virtual Ref<Texture> renderText(const TextRequest& request) = 0;
  virtual Renderer& renderer() = 0;
  // True when the device has no custom blend modes (SDL's software renderer).
  virtual bool isSoftware() const = 0;
};

}  // namespace engine
