#pragma once

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"

// The learn-mode picker: the helpers of the helper list as a strip of picture buttons the child can swipe.
// A tap opens that helper's info page; the back button and the back key go home.
//
// The very first picker on a device shows the middle of the strip and glides to its left end,
// so the child sees that the strip moves; "autoScroll" in the store remembers that it was shown.
class HelperSelectionScreen : public engine::Layer {
 public:
  static engine::Ref<engine::Scene> createScene();
  // Null when the layer cannot be set up.
  static engine::Ref<HelperSelectionScreen> create();

  bool init();
  // Click handler of every helper button: the sender's tag is its index in the helper list.
  void openGame(engine::Button* sender);
  void onEnterTransitionDidFinish() override;

  engine::ScrollView* getScrollView() const { return scrollView_; }
  engine::Button* getBackButton() const { return backButton_; }
  const std::vector<std::string>& getHelperNames() const { return helperNames_; }

  // The store key of the first-showing glide: 0 never shown, 100 shown.
  static constexpr const char* kAutoScrollKey = "autoScroll";
  // The glide waits this long, then takes kGlideSeconds to reach the left end.
  static constexpr float kGlideDelay = 0.5f;
  static constexpr float kGlideSeconds = 1.0f;

 private:
  engine::Size visibleSize_;
  engine::ScrollView* scrollView_ = nullptr;
  engine::Sprite* background_ = nullptr;
  engine::Button* backButton_ = nullptr;
  std::vector<std::string> helperNames_;
};
