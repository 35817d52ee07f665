/*
 * Draws pictures as textured quads and keeps the textures behind them loaded once per file name. A
 * sprite holds a texture and a rectangle of it; the setters take their content size from that
 * rectangle, and draw() maps the rectangle onto whatever size the node has by then. Setting a
 * picture by file goes through the texture cache, which first looks among textures in use, then
 * among those loaded ahead, and decodes only when both miss. Loading ahead is a queue filled by
 * the preload calls and emptied by pump(), with batch numbers deciding what is dropped.
 */
#include "engine/scene/sprite.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/renderer.h"
#include "engine/scene/texture_cache.h"

namespace engine {

Ref<SpriteFrame> SpriteFrame::create(const Ref<Texture>& texture, Rect rectInPixels) {
  Ref<SpriteFrame> f = makeRef<SpriteFrame>();
  f->texture_ = texture;
  f->rect_ = rectInPixels;
  return f;
}

Ref<Sprite> Sprite::create() { return makeRef<Sprite>(); }

Ref<Sprite> Sprite::create(const std::string& file) {
  Ref<Sprite> s = makeRef<Sprite>();
  s->setTexture(file);
  return s;
}

Ref<Sprite> Sprite::createWithTexture(const Ref<Texture>& texture) {
  Ref<Sprite> s = makeRef<Sprite>();
  s->setTexture(texture);
  return s;
}

Ref<Sprite> Sprite::createWithSpriteFrame(const Ref<SpriteFrame>& frame) {
  Ref<Sprite> s = makeRef<Sprite>();
  s->setSpriteFrame(frame);
  return s;
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

void Sprite::setTexture(const std::string& file) {
  Texture* t = nullptr;
  if (!file.empty()) {
    if (Engine* e = Engine::instance()) t = e->getTextureCache().addImage(file);
  }
  // This overload sets file_ from the texture's path, so the name asked for is stored only
  // afterwards.
  setTexture(t);
  file_ = t ? file : std::string();
}

void Sprite::setTexture(const Ref<Texture>& texture) {
  texture_ = texture;
  frame_ = nullptr;
  file_ = texture ? texture->path() : std::string();
  const float bleed = texture ? static_cast<float>(texture->bleedX()) : 0.0f;
  // The side bleed is left out of the rectangle and so out of the layout: a 100 pixel wide texture
  // with a bleed of 4 gives x 4 to 96 and a sprite 92 wide.
  Rect r = texture
               ? Rect(bleed, 0, static_cast<float>(texture->width()) - 2 * bleed, static_cast<float>(texture->height()))
               : Rect();
  setTextureRect(r);
  // Must follow setTextureRect(), which resets the bleed to 0.
  bleed_ = bleed;
}

void Sprite::setSpriteFrame(const Ref<SpriteFrame>& frame) {
  if (!frame) {
    setTexture(static_cast<Texture*>(nullptr));
    return;
  }
  const Rect rect = frame->getRect();
  // This path leaves the content size alone, so a size set on the sprite survives the frame
  // change, while the path below resets it to the rectangle's size. A sprite with a bleed is kept
  // out because its bleed has to be cleared.
  if (isRunning() && bleed_ == 0 && rect.size == rect_.size) {
    // The next frame of an animation, of the same size in the same place: only the sprite's own
    // box on the screen changes, so only that is drawn again.
    texture_ = frame->getTexture();
    file_ = texture_ ? texture_->path() : std::string();
    rect_ = rect;
    frame_ = frame;
    const AffineTransform t = nodeToWorldTransform();
    const Size s = getContentSize();
    const Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(s.width, 0)), t.apply(Vec2(0, s.height)),
                             t.apply(Vec2(s.width, s.height))};
    // Rotation or skew can put any corner at an extreme, so the box is taken over all four
    // transformed corners.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
      x0 = std::min(x0, c.x);
      x1 = std::max(x1, c.x);
      y0 = std::min(y0, c.y);
      y1 = std::max(y1, c.y);
    }
    markFrameDirty(Rect(x0, y0, x1 - x0, y1 - y0));
    return;
  }
  texture_ = frame->getTexture();
  file_ = texture_ ? texture_->path() : std::string();
  setTextureRect(rect);
  // Stored last because setTextureRect() clears frame_.
  frame_ = frame;
}

SpriteFrame* Sprite::getSpriteFrame() const {
  // Built on first request from the current texture and rectangle, then kept until either changes.
  if (!frame_ && texture_) frame_ = SpriteFrame::create(texture_, rect_);
  return frame_.get();
}

void Sprite::setTextureRect(Rect rect) {
  rect_ = rect;
  bleed_ = 0;
  frame_ = nullptr;
  setContentSize(rect.size);
  markFrameDirty();
}

void Sprite::setFlippedX(bool flipped) {
  flipX_ = flipped;
  markFrameDirty();
}

void Sprite::setFlippedY(bool flipped) {
  flipY_ = flipped;
  markFrameDirty();
}

void Sprite::setBlendFunc(BlendFunc blend) {
  blend_ = blend;
  markFrameDirty();
}

void Sprite::draw(Renderer& renderer, const VisitState& state) {
  if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  const float w = getContentSize().width, h = getContentSize().height;
  const float tw = static_cast<float>(texture_->width());
  const float th = static_cast<float>(texture_->height());
  // The bleed is drawn outside the laid-out size, scaled as the rest (the size may be scaled).
  const float bx = rect_.size.width > 0 ? bleed_ * w / rect_.size.width : 0;
  // Widens the sampled range by the bleed to match the wider quad. For a 100 pixel texture with
  // bleed 4, u runs from 0 to 1; if the 92 wide sprite is stretched to 184, bx is 8 points on each
  // side.
  float u0 = (rect_.minX() - bleed_) / tw, u1 = (rect_.maxX() + bleed_) / tw;
  float v0 = rect_.minY() / th, v1 = rect_.maxY() / th;  // v0: top of the picture
  // Flipping swaps texture coordinates only, so the quad's corners and the node's transform stay
  // as they are.
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(v0, v1);
  Color3B c = getColor();
  uint8_t a = static_cast<uint8_t>(state.opacity * state.alphaScale);
  Color4B col{c.r, c.g, c.b, a};
  const AffineTransform& t = state.transform;
  Vertex q[4] = {
      {t.apply(Vec2(-bx, 0)), col, u0, v1},
      {t.apply(Vec2(w + bx, 0)), col, u1, v1},
      {t.apply(Vec2(-bx, h)), col, u0, v0},
      {t.apply(Vec2(w + bx, h)), col, u1, v0},
  };
  renderer.drawQuad(texture_.get(), q, blend_);
}

// --- caches ------------------------------------------------------------------------------------

TextureCache::~TextureCache() = default;

Texture* TextureCache::addImage(const std::string& file) {
  if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
  // A queued request for this file is withdrawn, otherwise pump() would decode it a second time.
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first == file; }),
                 pending_.end());
  if (auto it = preloaded_.find(file); it != preloaded_.end()) {
    Texture* t = it->second.texture.get();
    // The map takes its reference before the preloaded entry is erased, which keeps the raw
    // pointer returned below valid.
    textures_[file] = it->second.texture;
    preloaded_.erase(it);
    return t;
  }
  Ref<Texture> t = load(file);
  // A failure is not remembered, so the next request searches and tries again.
  if (!t) return nullptr;
  Texture* raw = t.get();
  textures_[file] = t;
  return raw;
}

Ref<Texture> TextureCache::load(const std::string& file) {
  std::string path = files_->fullPathForFilename(file);
  if (path.empty()) {
    logWarningOnce("missing:" + file, "missing picture " + file);
    return nullptr;
  }
  Ref<Texture> t = device_->loadTexture(path, file);
  // Counts attempts, including those that fail to decode.
  ++decodes_[file];
  if (!t) logWarningOnce("bad:" + file, "cannot decode picture " + file);
  if (t && bleedRule_) {
    const int bleed = bleedRule_(file, t->width(), t->height());
    // The bleed is taken from both sides, so it must leave some width: on a picture 8 wide, 3
    // leaves 2 pixels and is accepted, while 4 would leave none and is ignored.
    if (bleed > 0 && 2 * bleed < t->width()) t->setBleedX(bleed);
  }
  return t;
}

void TextureCache::preload(const std::string& file) {
  if (textures_.count(file)) return;
  if (auto it = preloaded_.find(file); it != preloaded_.end()) {
    it->second.batch = batch_;  // wanted again: it belongs to the newest batch now
    return;
  }
  for (auto& p : pending_) {
    if (p.first == file) {
      p.second = batch_;
      return;
    }
  }
  if (files_->fullPathForFilename(file).empty()) return;  // warned about if it is ever asked for
  pending_.emplace_back(file, batch_);
}

void TextureCache::preloadFolder(const std::string& folder, const std::function<bool(const std::string&)>& wanted) {
  ++batch_;
  for (auto it = preloaded_.begin(); it != preloaded_.end();) {
    // Keeps the new batch and the one before it: when batch_ becomes 3, entries of batch 2 stay
    // and those of batch 1 go. The queue below follows the same rule.
    if (it->second.batch < batch_ - 1)
      it = preloaded_.erase(it);
    else
      ++it;
  }
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const auto& p) { return p.second < batch_ - 1; }),
                 pending_.end());
  // Kept so that refreshPreloads() can repeat the listing without starting a new batch.
  batchFolder_ = folder;
  batchWanted_ = wanted;
  preloadListed(folder, wanted);
}

void TextureCache::refreshPreloads() {
  if (!batchFolder_.empty()) preloadListed(batchFolder_, batchWanted_);
}

void TextureCache::preloadListed(const std::string& folder, const std::function<bool(const std::string&)>& wanted) {
  for (const std::string& file : files_->listFiles(folder)) {
    const auto dot = file.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    // The comparison is case-sensitive, so a name ending in .PNG is passed over.
    if ((ext == ".png" || ext == ".jpg") && (!wanted || wanted(file))) preload(file);
  }
}

void TextureCache::pump() {
  // One picture a frame, on the main thread: a full-screen decode and upload takes a few
  // milliseconds, well inside a frame, and decoding beside the audio engine's loader thread
  // has been seen to break SDL_mixer's MP3 decoding for the whole run.
  if (pending_.empty()) return;
  if (device_->decodesAhead()) {
    // The next few are decoding elsewhere meanwhile; the first is loaded once its pixels are in.
    constexpr std::size_t kAhead = 2;
    for (std::size_t i = 0; i < std::min(kAhead, pending_.size()); ++i) {
      device_->prepareTexture(files_->fullPathForFilename(pending_[i].first), i == 0);
    }
    // The picture stays at the front of the queue, and the next call checks it again.
    if (device_->isTextureDecoding(files_->fullPathForFilename(pending_.front().first))) return;
  }
  // Copies the entry, since pop_front() destroys the original.
  auto [file, batch] = pending_.front();
  pending_.pop_front();
  // A picture that fails to load has already left the queue, so it is not retried here.
  if (Ref<Texture> t = load(file)) preloaded_[file] = {t, batch};
}

std::vector<Ref<Texture>> TextureCache::texturesUnder(const std::string& prefix) const {
  std::vector<Ref<Texture>> out;
  // The map is sorted, so names sharing a prefix are adjacent and the walk can stop at the first
  // that differs.
  for (auto it = textures_.lower_bound(prefix); it != textures_.end() && it->first.rfind(prefix, 0) == 0; ++it) {
    out.push_back(it->second);
  }
  return out;
}

void TextureCache::forgetPreloaded() {
  preloaded_.clear();
  pending_.clear();
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the map's own reference. Raw pointers from addImage() do not count, so a
    // caller that keeps a texture across this call needs a Ref.
    if (it->second->refCount() == 1)
      it = textures_.erase(it);
    else
      ++it;
  }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

// Frames hold references to their textures, so this has to run before
// TextureCache::removeUnusedTextures() for textures used only by dropped frames to go too.
void SpriteFrameCache::removeUnusedSpriteFrames() {
  for (auto it = frames_.begin(); it != frames_.end();) {
    if (it->second->refCount() == 1)
      it = frames_.erase(it);
    else
      ++it;
  }
}

}  // namespace engine
