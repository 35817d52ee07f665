#pragma once

#include <cstdint>

#include "engine/action/action.h"
#include "engine/base/geometry.h"

namespace engine {

// Changes the node's opacity to `opacity` (0 clear ... 255 opaque).
class FadeTo : public ActionInterval {
 public:
  static Ref<FadeTo> create(float duration, uint8_t opacity);
  Ref<Action> clone() const override;
  void start(Node* target) override;
  void update(float t) override;

  FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}

 protected:
  uint8_t to_;
  uint8_t from_ = 255;
};

// Fades to fully opaque; its reverse is a fade-out.
class FadeIn : public FadeTo {
 public:
  static Ref<FadeIn> create(float duration);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fades to fully clear; its reverse is a fade-in.
class FadeOut : public FadeTo {
 public:
  static Ref<FadeOut> create(float duration);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Changes the node's colour (a sprite's tint) to `color`.
class TintTo : public ActionInterval {
 public:
  static Ref<TintTo> create(float duration, Color3B color);
  static Ref<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
  }
  Ref<Action> clone() const override;
  void start(Node* target) override;
  void update(float t) override;

  TintTo(float duration, Color3B color) : ActionInterval(duration), to_(color) {}

 private:
  Color3B to_;
  Color3B from_;
};

// Adds (dr, dg, db) to the node's colour, adding to other tints that run at once; each channel
// stays within 0..255.
class TintBy : public ActionInterval {
 public:
  static Ref<TintBy> create(float duration, int16_t dr, int16_t dg, int16_t db);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void start(Node* target) override;
  void update(float t) override;

  TintBy(float duration, int16_t dr, int16_t dg, int16_t db)
      : ActionInterval(duration), delta_{dr, dg, db} {}

 private:
  int16_t delta_[3];
  float base_[3] = {255, 255, 255};  // the colour without this action
  Color3B lastSet_;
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
