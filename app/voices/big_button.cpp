/*
 * Draws a flat colour layer as a button: a label shrunk to fit, an optional border, a highlight
 * outline and a touch listener. create goes through init, which sets the size before calling fit,
 * because the label's box is taken from that size. Changes of state set their fields and end in
 * refresh, which works out the shown colours from enabled_, pressed_, colour_ and ink_.
 */
#include "app/voices/big_button.h"

#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {
const char* const kFont = "fonts/Trebuchet MS Bold.ttf";
constexpr float kSmallestFont = 14;
constexpr float kPadX = 12, kPadY = 8;

// The words of a text, split at spaces and line breaks.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}
}  // namespace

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
  fontSize_ = fontSize;
  fit(text);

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
      // The tap may take this button off the page; the extra reference keeps it, and the onTap_
      // now running, alive until the call returns.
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

// A node's own flag stays on when a parent is hidden, so the whole chain up to the root is asked
// before the box.
bool BigButton::hit(Vec2 world) const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return getWorldBoundingBox().containsPoint(world);
}

void BigButton::setText(const std::string& text) {
  if (label_ && label_->getString() == text) return;
  fit(text);
}

// Steps down by 2 from fontSize_, building a label at each size: from 30 the tries are 30, 28 and
// so on to 14, which is taken unmeasured since nothing smaller is allowed. The wrapped text must
// fit the box's height (a button 60 high leaves 44), and then each word alone must fit its width.
void BigButton::fit(const std::string& text) {
  const Size size = getContentSize();
  const Size box(size.width - 2 * kPadX, size.height - 2 * kPadY);
  const std::vector<std::string> words = wordsOf(text);
  Ref<Label> label;
  for (float font = fontSize_;; font -= 2) {
    label = Label::createWithTTF(text, kFont, font, box, TextHAlign::Center, TextVAlign::Center);
    fitted_ = font;
    if (font - 2 < kSmallestFont) break;
    bool fits = label->getTextSize().height <= box.height;
    for (std::size_t i = 0; fits && i < words.size(); ++i)
      fits = Label::createWithTTF(words[i], kFont, font)->getTextSize().width <= box.width;
    if (fits) break;
  }
  if (label_) label_->removeFromParentAndCleanup(true);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(size.width / 2, size.height / 2);
  addChild(label);
  label_ = label.get();
  refresh();
}

void BigButton::setInk(Color3B text, Color3B border, float width) {
  ink_ = text;
  if (!border_) {
    Ref<ColorLayer> b = ColorLayer::create({border.r, border.g, border.b, 255}, 1, 1);
    addChild(b, -1);
    border_ = b.get();
  }
  const Size size = getContentSize();
  border_->setColor(border);
  border_->setContentSize({size.width + 2 * width, size.height + 2 * width});
  border_->setPosition(-width, -width);
  // The outline reaches 6 beyond the button; behind the border it shows only where the border is
  // narrower than that.
  outline_->setLocalZOrder(-2);
  refresh();
}

void BigButton::setEnabled(bool on) {
  enabled_ = on;
  // A button switched off in mid-press must not stay dark; the release then finds enabled_ false
  // and taps nothing.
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
  if (label_) label_->setTextColor({ink_.r, ink_.g, ink_.b, static_cast<uint8_t>(enabled_ ? 255 : 200)});
}
