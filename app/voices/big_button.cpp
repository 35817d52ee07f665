#include "app/voices/big_button.h"

#include "engine/core/engine.h"

using namespace engine;

namespace {
const char* const kFont = "fonts/Trebuchet MS Bold.ttf";
}

BigButton::BigButton() = default;

Ref<BigButton> BigButton::create(const std::string& text, Size size, Color3B colour, std::function<void()> onTap,
                                 float fontSize) {
  Ref<BigButton> b = makeRef<BigButton>();
  if (!b->init(text, size, colour, std::move(onTap), fontSize)) return nullptr;
  return b;
}

bool BigButton::init(const std::string& text, Size size, Color3B colour, std::function<void()> onTap, float fontSize) {
  Engine* e = Engine::instance();
  if (!e) return false;
  initWithColor({colour.r, colour.g, colour.b, 255});
  setContentSize(size);
  colour_ = colour;
  onTap_ = std::move(onTap);
  Ref<ColorLayer> outline = ColorLayer::create({255, 214, 0, 255}, size.width + 12, size.height + 12);
  outline->setPosition(-6, -6);
  outline->setVisible(false);
  addChild(outline, -1);
  outline_ = outline.get();
  Ref<Label> label = Label::createWithTTF(text, kFont, fontSize, Size(size.width - 12, size.height - 8),
                                          TextHAlign::Center, TextVAlign::Center);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(size.width / 2, size.height / 2);
  label->setTextColor({255, 255, 255, 255});
  addChild(label);
  label_ = label.get();

  listener_ = TouchListener::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t) {
    if (!enabled_ || !isVisible() || !hit(t->getLocation())) return false;
    pressed_ = true;
    refresh();
    return true;
  };
  listener_->onTouchEnded = [this](Touch* t) {
    const bool inside = hit(t->getLocation());
    pressed_ = false;
    refresh();
    if (inside && enabled_ && onTap_) {
      Ref<BigButton> keep(this);
      onTap_();
    }
  };
  listener_->onTouchCancelled = [this](Touch*) {
    pressed_ = false;
    refresh();
  };
  e->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
  return true;
}

bool BigButton::hit(Vec2 world) const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return getWorldBoundingBox().containsPoint(world);
}

void BigButton::setText(const std::string& text) { label_->setString(text); }

void BigButton::setEnabled(bool on) {
  enabled_ = on;
  if (!on) pressed_ = false;
  refresh();
}

void BigButton::setChosen(bool on) { outline_->setVisible(on); }

void BigButton::refresh() {
  Color3B c = colour_;
  if (!enabled_) c = {170, 170, 170};
  if (pressed_)
    c = {static_cast<uint8_t>(c.r * 3 / 4), static_cast<uint8_t>(c.g * 3 / 4), static_cast<uint8_t>(c.b * 3 / 4)};
  setColor(c);
  label_->setTextColor({255, 255, 255, static_cast<uint8_t>(enabled_ ? 255 : 200)});
}
