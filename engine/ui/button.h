#pragma once

#include <functional>
#include <string>

#include "engine/event/event_dispatcher.h"
#include "engine/scene/sprite.h"
#include "engine/ui/widget.h"

namespace engine {

// A picture button. Its content size is the normal picture's size and its anchor is the middle.
// It has its own one-touch listener bound to itself, so it is asked in draw order like any node:
// a touch that begins inside its world bounding box presses it; moving out releases the
// highlight (moving back in restores it); ending inside clicks. Opacity and colour cascade to the
// pictures.
class Button : public Widget {
 public:
  using ClickCallback = std::function<void(Button*)>;
  using TouchCallback = std::function<void(Button*, TouchPhase)>;

  // Pictures by file; "" means none. A picture that cannot be loaded leaves that state empty
  // (the texture cache warns once); with no normal picture the button has no size and no hits.
  static Ref<Button> create(const std::string& normal = "", const std::string& pressed = "",
                            const std::string& disabled = "");
  Button();

  void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
  void loadTextureNormal(const std::string& file);
  void loadTexturePressed(const std::string& file);
  void loadTextureDisabled(const std::string& file);

  // Called on a click: a touch that began inside, was not cancelled and ended inside.
  void addClickEventListener(ClickCallback fn) { click_ = std::move(fn); }
  // Called on every phase of a touch the button took: Began, Moved, then Ended (released
  // inside, just before the click) or Cancelled (released outside, cancelled, or cancelTouch()).
  void addTouchEventListener(TouchCallback fn) { touch_ = std::move(fn); }

  // On by default: a touch the button takes reaches no listener below it. A button inside a
  // scroll view turns it off so that the strip hears the drag too.
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const;

  // A disabled button shows its disabled picture (if any) and ignores touches. Disabling ends a
  // press in progress without a click.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

  // While held, the shown picture is drawn (1 + zoom) times its size (0: no change, negative:
  // smaller). The box that takes touches keeps its size. Default 0.1.
  void setZoomScale(float zoom);
  // Off: holding the button never changes its size, whatever the zoom scale.
  void setPressedActionEnabled(bool enabled);
  // Colour multiplied into the pressed picture (gray makes the pressed look a darker copy).
  void setPressedTint(Color3B tint);

  bool isHighlighted() const { return highlighted_; }
  // True while a touch that began on the button is held (highlighted or not).
  bool isPressed() const { return pressTouch_ >= 0; }
  bool isPressedBy(int touchId) const { return pressTouch_ >= 0 && pressTouch_ == touchId; }
  // Ends a press in progress without a click: the touch call-back hears Cancelled and the rest
  // of that touch is ignored. Does nothing when the button is not pressed.
  void cancelTouch();

  // World point inside the world bounding box, with a size to hit.
  bool hitTest(Vec2 world) const;

  Sprite* getNormalRenderer() const { return normal_.get(); }
  Sprite* getPressedRenderer() const { return pressed_.get(); }
  Sprite* getDisabledRenderer() const { return disabled_.get(); }
  // The picture being drawn for the current state.
  Sprite* getShownRenderer() const;

  void setColor(Color3B color) override;
  std::string automationPicture() const override;

 protected:
  void onContentSizeChanged() override;

 private:
  template <class T>
  friend Ref<TouchListener> listenToTouches(T* owner);
  bool onTouchBegan(Touch* touch);
  void onTouchMoved(Touch* touch);
  void onTouchEnded(Touch* touch);
  void onTouchCancelled(Touch* touch);
  void endPress(bool clicked);
  void report(TouchPhase phase);
  void setHighlighted(bool on);
  void refreshLook();
  void placeRenderers();

  Ref<Sprite> normal_, pressed_, disabled_;
  Ref<TouchListener> listener_;
  ClickCallback click_;
  TouchCallback touch_;
  bool enabled_ = true;
  bool highlighted_ = false;
  bool pressedAction_ = true;
  float zoom_ = 0.1f;
  Color3B pressedTint_ = Color3B::white();
  int pressTouch_ = -1;
};

}  // namespace engine
