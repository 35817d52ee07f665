#pragma once

#include "engine/action/action.h"
#include "engine/base/geometry.h"

namespace engine {

// The frame the colour and transform actions share. `Self` names one property of a node:
//   static Value read(const Node&);
//   static Value write(Node&, Value);  // returns what the node holds now (it may round)
// and `Value` has +, -, unary - and * float.

// Takes the property from its value at the start to `to`, and sets `to` exactly at the end (an
// elastic ease passes the end on the way, so only the end is special). `Self::change(from, to)`
// may choose the way there (a turn goes the short way round).
template <class Self, class Value>
class PropertyTo : public ActionInterval {
 public:
  static Ref<Self> create(float duration, Value to) { return makeRef<Self>(duration, to); }
  PropertyTo(float duration, Value to) : ActionInterval(duration), to_(to) {}

  Ref<Action> clone() const override { return makeRef<Self>(duration_, to_); }
  void start(Node* target) override {
    ActionInterval::start(target);
    from_ = Self::read(*target);
    change_ = Self::change(from_, to_);
  }
  void update(float t) override {
    if (target_) Self::write(*target_, t == 1 ? to_ : from_ + change_ * t);
  }
  static Value change(Value from, Value to) { return to - from; }

 protected:
  Value to_{}, from_{}, change_{};
};

// Adds `delta` to the property over the duration, on top of whatever else changes it in the
// same frames: two at once end at the sum of both. The reverse takes the delta back.
template <class Self, class Value>
class PropertyBy : public ActionInterval {
 public:
  static Ref<Self> create(float duration, Value delta) { return makeRef<Self>(duration, delta); }
  PropertyBy(float duration, Value delta) : ActionInterval(duration), delta_(delta) {}

  Ref<Action> clone() const override { return makeRef<Self>(duration_, delta_); }
  Ref<FiniteTimeAction> reverse() const override { return makeRef<Self>(duration_, -delta_); }
  void start(Node* target) override {
    ActionInterval::start(target);
    base_ = lastSet_ = Self::read(*target);
  }
  void update(float t) override {
    if (!target_) return;
    // A difference from what was set last is someone else's change: it moves the base.
    base_ += Self::read(*target_) - lastSet_;
    lastSet_ = Self::write(*target_, base_ + delta_ * t);
  }

 protected:
  Value delta_{};
  Value base_{};     // the value without this action
  Value lastSet_{};  // what the node held after this action's last step
};

// Three colour channels in 0..255 as floats, so a blend or a sum can pass the ends on the way.
struct Channels {
  float r = 255, g = 255, b = 255;
  constexpr Channels() = default;
  constexpr Channels(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
  constexpr Channels(Color3B c)  // NOLINT(google-explicit-constructor): a colour is its channels
      : r(c.r), g(c.g), b(c.b) {}
  constexpr Channels operator+(Channels o) const { return {r + o.r, g + o.g, b + o.b}; }
  constexpr Channels operator-(Channels o) const { return {r - o.r, g - o.g, b - o.b}; }
  constexpr Channels operator-() const { return {-r, -g, -b}; }
  constexpr Channels operator*(float s) const { return {r * s, g * s, b * s}; }
  Channels& operator+=(Channels o) { return *this = *this + o; }
  // Each channel rounded and held within 0..255.
  Color3B toColor() const;
};

}  // namespace engine
