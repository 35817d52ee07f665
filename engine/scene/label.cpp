/*
 * Shows a string as one texture that the graphics device renders from a font file. A new text
 * marks the label dirty and is laid out at once; layout also runs before measuring and before
 * visiting, so a label made while there was no engine catches up later. layout fetches the texture
 * and sets the content size, and draw places that texture in the box by the two alignments.
 */
#include "engine/scene/label.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/renderer.h"

namespace engine {

Ref<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float size, Size dimensions,
                                TextHAlign h, TextVAlign v) {
  Ref<Label> l = makeRef<Label>();
  l->font_ = fontFile;
  l->size_ = size;
  l->dimensions_ = dimensions;
  l->hAlign_ = h;
  l->vAlign_ = v;
  // Comes after the font, size and dimensions, because it runs layout, which reads them.
  l->setString(text);
  if (Engine* e = Engine::instance(); e && e->getFileUtils().fullPathForFilename(fontFile).empty()) {
    logWarningOnce("font:" + fontFile, "missing font " + fontFile);
  }
  return l;
}

Label::Label() {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
}

void Label::setString(const std::string& text) {
  // Equal text is skipped only if the last layout went through; a label still dirty tries again.
  if (text == text_ && !dirty_) return;
  text_ = text;
  dirty_ = true;
  markFrameDirty();
  layout();
}

// The colour goes into the vertices in draw and is not part of the text request, so no new layout
// is needed.
void Label::setTextColor(Color4B c) {
  setColor({c.r, c.g, c.b});
  setOpacity(c.a);
}

void Label::layout() {
  if (!dirty_) return;
  Engine* e = Engine::instance();
  // Leaves dirty_ set, so a later call tries again.
  if (!e) return;
  // Cleared before rendering, so a font that fails is not tried again on each visit.
  dirty_ = false;
  texture_ = nullptr;
  std::string path = e->getFileUtils().fullPathForFilename(font_);
  if (!path.empty() && !text_.empty()) {
    TextRequest r;
    r.fontFile = path;
    r.size = static_cast<int>(std::lround(size_));
    r.text = text_;
    // The fraction is dropped; 0 stands for a label with no width given.
    r.wrapWidth = dimensions_.width > 0 ? static_cast<int>(dimensions_.width) : 0;
    texture_ = e->getDevice().renderText(r);
    // A font file that is there but cannot be read leaves the label blank: say so once.
    if (!texture_) {
      logWarningOnce("font-broken:" + font_, "cannot draw text with font " + font_ + " (unreadable or broken)");
    }
  }
  // One positive side is enough to fix the box.
  if (dimensions_.width > 0 || dimensions_.height > 0) {
    setContentSize(dimensions_);
  } else if (texture_) {
    setContentSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
  } else {
    setContentSize({});
  }
  markFrameDirty();
}

Size Label::getTextSize() {
  layout();
  if (!texture_) return {};
  return {static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
}

void Label::visit(Renderer& renderer, const VisitState& parent) {
  layout();
  Node::visit(renderer, parent);
}

void Label::draw(Renderer& renderer, const VisitState& state) {
  if (!texture_) return;
  const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
  const Size box = getContentSize();
  float x = 0, y = 0;  // bottom-left of the text inside the box
  switch (hAlign_) {
    case TextHAlign::Left: x = 0; break;
    // With a box 200 wide and text 80 wide, Center gives 60 and Right 120; text wider than the box
    // gives a negative x and sticks out.
    case TextHAlign::Center: x = (box.width - tw) / 2; break;
    case TextHAlign::Right: x = box.width - tw; break;
  }
  switch (vAlign_) {
    case TextVAlign::Top: y = box.height - th; break;
    case TextVAlign::Center: y = (box.height - th) / 2; break;
    case TextVAlign::Bottom: y = 0; break;
  }
  // Centring can give half points: (101 - 80) / 2 = 10.5 becomes 11.
  x = std::round(x);
  y = std::round(y);
  Color3B c = getColor();
  Color4B col{c.r, c.g, c.b, static_cast<uint8_t>(state.opacity * state.alphaScale)};
  const AffineTransform& t = state.transform;
  // The lower corners take v = 1, since texture rows run from the top while y points up.
  Vertex q[4] = {{t.apply(Vec2(x, y)), col, 0, 1},
                 {t.apply(Vec2(x + tw, y)), col, 1, 1},
                 {t.apply(Vec2(x, y + th)), col, 0, 0},
                 {t.apply(Vec2(x + tw, y + th)), col, 1, 0}};
  renderer.drawQuad(texture_.get(), q, BlendFunc::alphaNonPremultiplied());
}

}  // namespace engine
