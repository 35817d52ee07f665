#pragma once

#include <functional>
#include <string>

#include "engine/event/event_dispatcher.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"

// A large flat button with a word on it, for the grown-ups' pages: easy to hit, easy to read,
// and no picture to draw for each of its words. A tap that starts and ends on it presses it.
// Placed, as every layer, by its bottom-left corner; placeCentre puts its middle at a point.
// Its text is made smaller, down to a floor, until every word fits across and all its lines fit
// in height: a long name on a narrow screen is never cut or broken inside a word.
class BigButton : public engine::ColorLayer {
 public:
  static engine::Ref<BigButton> create(const std::string& text, engine::Size size, engine::Color3B colour,
                                       std::function<void()> onTap, float fontSize = 30);
  BigButton();
  void setText(const std::string& text);
  const std::string& text() const { return label_->getString(); }
  void placeCentre(engine::Vec2 p) { setPosition(p.x - getContentSize().width / 2, p.y - getContentSize().height / 2); }
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  // Marks the button as the chosen one of a row (a thick light outline).
  void setChosen(bool on);
  // Dark text and an outline of `width` around it, for a button set on a pale panel.
  void setInk(engine::Color3B text, engine::Color3B border, float width);
  float fontSize() const { return fitted_; }

 private:
  bool init(const std::string& text, engine::Size size, engine::Color3B colour, std::function<void()> onTap,
            float fontSize);
  bool hit(engine::Vec2 world) const;
  void refresh();
  void fit(const std::string& text);

  engine::Label* label_ = nullptr;
  engine::ColorLayer* outline_ = nullptr;
  engine::Ref<engine::TouchListener> listener_;
  std::function<void()> onTap_;
  engine::Color3B colour_;
  engine::Color3B ink_ = {255, 255, 255};
  engine::ColorLayer* border_ = nullptr;
  float fontSize_ = 30;
  float fitted_ = 30;
  bool enabled_ = true;
  bool pressed_ = false;
};
