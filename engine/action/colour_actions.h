#pragma once

#include <cstdint>

#include "engine/action/property_action.h"
#include "engine/base/geometry.h"

namespace engine {

// Changes the node's opacity to `opacity` (0 clear ... 255 opaque).
class FadeTo : public PropertyTo<FadeTo, float> {
 public:
  static Ref<FadeTo> create(float duration, uint8_t opacity) { return makeRef<FadeTo>(duration, opacity); }
  using PropertyTo::PropertyTo;
  static float read(const Node& n);
  static float write(Node& n, float opacity);
};

// Fades to fully opaque; its reverse is a fade-out.
class FadeIn : public FadeTo {
 public:
  static Ref<FadeIn> create(float duration) { return makeRef<FadeIn>(duration); }
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
};

// Fades to fully clear; its reverse is a fade-in.
class FadeOut : public FadeTo {
 public:
  static Ref<FadeOut> create(float duration) { return makeRef<FadeOut>(duration); }
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
};

// Changes the node's colour (a sprite's tint) to `color`.
class TintTo : public PropertyTo<TintTo, Channels> {
 public:
  static Ref<TintTo> create(float duration, Color3B color) { return makeRef<TintTo>(duration, color); }
  static Ref<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
  }
  using PropertyTo::PropertyTo;
  static Channels read(const Node& n);
  static Channels write(Node& n, Channels c);
};

// Adds (dr, dg, db) to the node's colour, adding to other tints that run at once; each channel
// stays within 0..255.
class TintBy : public PropertyBy<TintBy, Channels> {
 public:
  static Ref<TintBy> create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return makeRef<TintBy>(duration, Channels(dr, dg, db));
  }
  using PropertyBy::PropertyBy;
  static Channels read(const Node& n) { return TintTo::read(n); }
  static Channels write(Node& n, Channels c) { return TintTo::write(n, c); }
};

// Hides and shows the node `times` times over the duration (each blink: hidden for the first
// half of its share, shown for the second). When it ends or is stopped the node is as visible
// as it was when the blink started.
class Blink : public ActionInterval {
 public:
  static Ref<Blink> create(float duration, unsigned times);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void start(Node* target) override;
  void stop() override;
  void update(float t) override;

  Blink(float duration, unsigned times) : ActionInterval(duration), times_(times) {}

 private:
  unsigned times_;
  bool wasVisible_ = true;
};

}  // namespace engine
