/*
 * Draws one of three sprites stacked at the button's centre and turns one touch at a time into
 * press, highlight and click reports. The listener hands each touch to onTouchBegan(), which
 * stores its id in pressTouch_; later events count only while that id matches. Release,
 * cancellation and disabling all finish in endPress(), which resets the state before it runs
 * call-backs. Changes of state or picture go through refreshLook(), which decides the visible
 * sprite and its scale.
 */
#include "engine/ui/button.h"

#include "engine/core/engine.h"

namespace engine {
namespace {

bool hasPicture(const Sprite* s) { return s && s->getTexture(); }

// Treats a channel as a fraction of 255, so white leaves the other colour unchanged. The product
// is an int and the division rounds down: 200 and 128 give 25600 / 255 = 100.
Color3B multiply(Color3B a, Color3B b) {
  auto mul = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x * y / 255); };
  return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b)};
}

}  // namespace

Ref<Button> Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
  Ref<Button> b = makeRef<Button>();
  b->loadTextures(normal, pressed, disabled);
  return b;
}

Button::Button() {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
  normal_ = Sprite::create();
  pressed_ = Sprite::create();
  disabled_ = Sprite::create();
  // The pictures are parts of the button, not separate children for layout or input.
  Node::addChild(normal_, -1);
  Node::addChild(pressed_, -1);
  Node::addChild(disabled_, -1);

  listener_ = listenToTouches(this);
  refreshLook();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
  loadTextureNormal(normal);
  loadTexturePressed(pressed);
  loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& file) {
  normal_->setTexture(file);
  // The normal picture alone decides the size, and with it the touch box; the other two pictures
  // may be larger or smaller without moving it.
  setContentSize(normal_->getContentSize());
  placeRenderers();
  refreshLook();
}

void Button::loadTexturePressed(const std::string& file) {
  pressed_->setTexture(file);
  placeRenderers();
  refreshLook();
}

void Button::loadTextureDisabled(const std::string& file) {
  disabled_->setTexture(file);
  placeRenderers();
  refreshLook();
}

void Button::onContentSizeChanged() { placeRenderers(); }

void Button::placeRenderers() {
  const Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
  for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()})
    if (s) s->setPosition(centre);
}

void Button::setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }

bool Button::isSwallowTouches() const { return listener_->isSwallowTouches(); }

void Button::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // enabled_ is already false here, so a call-back that hears Cancelled sees the button as
  // disabled.
  if (!enabled_ && isPressed()) endPress(false);
  refreshLook();
}

void Button::setZoomScale(float zoom) {
  zoom_ = zoom;
  refreshLook();
}

void Button::setPressedActionEnabled(bool enabled) {
  pressedAction_ = enabled;
  refreshLook();
}

void Button::setPressedTint(Color3B tint) {
  pressedTint_ = tint;
  // Starts from the button's own colour, not the sprite's present one, so repeated calls do not
  // darken the picture step by step.
  pressed_->setColor(multiply(getColor(), pressedTint_));
}

void Button::setColor(Color3B color) {
  Node::setColor(color);
  normal_->setColor(color);
  disabled_->setColor(color);
  pressed_->setColor(multiply(color, pressedTint_));
}

Sprite* Button::getShownRenderer() const {
  // Disabled ranks above highlighted. A state without a texture falls through to the next test,
  // and the normal sprite is the last resort even when it has no picture.
  if (!enabled_ && hasPicture(disabled_.get())) return disabled_.get();
  if (highlighted_ && hasPicture(pressed_.get())) return pressed_.get();
  return normal_.get();
}

void Button::refreshLook() {
  Sprite* shown = getShownRenderer();
  const float scale = highlighted_ && pressedAction_ ? 1 + zoom_ : 1;
  for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()}) {
    s->setVisible(s == shown);
    // Hidden sprites go back to scale 1, so none keeps an old zoom when it is next shown.
    s->setScale(s == shown ? scale : 1);
  }
}

std::string Button::automationPicture() const { return normal_->getPictureFile(); }

bool Button::hitTest(Vec2 world) const {
  const Size s = getContentSize();
  if (s.width <= 0 || s.height <= 0) return false;
  return getWorldBoundingBox().containsPoint(world);
}

// --- touches -----------------------------------------------------------------------------------

void Button::setHighlighted(bool on) {
  if (on == highlighted_) return;
  highlighted_ = on;
  refreshLook();
}

void Button::report(TouchPhase phase) {
  if (touch_) {
    auto fn = touch_;  // the call-back may replace itself
    fn(this, phase);
  }
}

bool Button::onTouchBegan(Touch* touch) {
  // A second finger is refused while the first is held, because pressTouch_ has room for one id.
  if (!enabled_ || isPressed() || !isShownInTree(this)) return false;
  if (!hitTest(touch->getLocation())) return false;
  pressTouch_ = touch->getId();
  // The id and the highlight are set before the report, so the call-back already sees a pressed
  // button and can end the press with cancelTouch().
  setHighlighted(true);
  report(TouchPhase::Began);
  return true;
}

void Button::onTouchMoved(Touch* touch) {
  // After cancelTouch() the stored id is -1, so the rest of that touch is dropped here.
  if (!isPressedBy(touch->getId())) return;
  setHighlighted(hitTest(touch->getLocation()));
  report(TouchPhase::Moved);
}

void Button::onTouchEnded(Touch* touch) {
  if (!isPressedBy(touch->getId())) return;
  endPress(enabled_ && hitTest(touch->getLocation()));
}

void Button::onTouchCancelled(Touch* touch) {
  if (!isPressedBy(touch->getId())) return;
  endPress(false);
}

void Button::cancelTouch() {
  if (!isPressed()) return;
  endPress(false);
}

void Button::endPress(bool clicked) {
  // Cleared before any call-back runs: one that disables the button or calls cancelTouch() then
  // finds no press to end, and Cancelled is not reported on top of Ended.
  pressTouch_ = -1;
  setHighlighted(false);
  if (!clicked) {
    report(TouchPhase::Cancelled);
    return;
  }
  report(TouchPhase::Ended);
  if (click_) {
    auto fn = click_;
    fn(this);
  }
}

}  // namespace engine
