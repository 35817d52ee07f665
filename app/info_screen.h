#pragma once

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "framework/jt_layer.h"

// The learn-mode page of one helper: its background, the helper in the bottom-right corner with
// a play button, and the tools of the job as picture buttons that say their names. A spoken
// introduction starts as the page opens; play starts the helper's game, which pops back here.
//
// What is on the page comes from "json/iteminfo.json", one member per helper:
//   {"baker": {"Items": [{"name": "oven", "pos": "{0.2,0.4}"}, ...], "HelpPos": "{0.5,0.6}"}}
// Item positions are fractions of the screen, the play button's a fraction of the helper
// figure. When the file is missing, does not parse or has no page for the helper, the page
// opens with its background, the helper and the play button (at the usual place) and no
// items, and one warning names the file. An item without a name is left out; a position that
// is missing or not of the form {x,y} with finite numbers reads as (0, 0).
class InfoScreen : public JTLayer {
 public:
  // Null only when the layer itself cannot be made.
  static engine::Ref<engine::Scene> createSceneWithHelperName(const std::string& name);
  // "{x,y}" (blanks allowed around finite numbers) as a point; anything else is (0, 0).
  static engine::Vec2 pointFromString(const std::string& text);

  InfoScreen() = default;
  ~InfoScreen() override;

  virtual bool initWithHelperName(const std::string& name);
  // Fills the page and schedules the introduction; called once, at the end of creation.
  void setGameUI() override;
  void addItemNamedAtPosition(const std::string& item, engine::Vec2 position);
  void addHelpButtonAt(engine::Vec2 position);
  void onEnterTransitionDidFinish() override;

  engine::Button* getPlayButton() const { return playButton_; }
  engine::Node* getHelperFigure() const { return helperFigure_; }
  engine::Sprite* getInfoBackground() const { return infoBackground_; }
  // The item buttons, in file order.
  const std::vector<engine::Button*>& getItemButtons() const { return itemButtons_; }
  const std::vector<std::string>& getItemNames() const { return itemNames_; }
  bool hasPulseStarted() const { return pulseStarted_; }

  // The introduction waits this long after the page starts running.
  static constexpr float kIntroDelay = 0.2f;
  static constexpr float kGameTransitionSeconds = 0.25f;

 private:
  // Fills the item lists from the item list file; gives the play button's position.
  engine::Vec2 readItemList(const std::string& name);
  std::string introFile() const;
  std::string itemSound(const std::string& item) const;
  void openGame();

  engine::Sprite* infoBackground_ = nullptr;
  std::vector<engine::Vec2> itemPositions_;
  std::vector<std::string> itemNames_;
  std::vector<engine::Button*> itemButtons_;
  bool pulseStarted_ = false;
  bool soundsPreloaded_ = false;
  int gameIndex_ = -1;
  engine::Node* helperFigure_ = nullptr;
  engine::Button* playButton_ = nullptr;
};
