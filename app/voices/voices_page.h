#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/voices/big_button.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"

namespace voices {
struct Line;
}

// The grown-ups' Voices page (behind the parental gate, from the settings): the game's lines by
// helper, each with its English words, and big controls to record a line in one's own voice and
// language: a count-in, a level meter, stop, listen, keep (which moves on to the next line) or
// redo, delete. What is kept goes into the voice pack in use (one is made on the first take),
// and the narrator speaks it from then on. The child never meets this page.
class VoicesPage : public engine::Layer {
 public:
  enum class Mode { Idle, CountIn, Recording, Review };
  static constexpr float kBeat = 0.6f;  // the count-in: three beats
  static constexpr int kBeats = 3;

  static engine::Ref<engine::Scene> createScene();
  static engine::Ref<VoicesPage> create();
  ~VoicesPage() override;
  bool init();
  void onExit() override;

  void chooseHelper(std::size_t index);
  void nextLine();
  void previousLine();
  void record();
  void stop();
  void listen();
  void keep();
  void deleteLine();
  void hearBuiltVoice();
  void newPack();
  void cyclePack();
  void cycleName();
  void cycleLanguage();
  void exportPack();
  void importPack();
  void leave();

  // Where the platform has its own way to hand a file over (a browser's download and file
  // picker): `offer` is given the exported file; `pick` asks for one and the platform calls
  // importFrom on the open page with it. Unset: the page uses ~/Downloads.
  struct Sharing {
    std::function<void(const std::string& path, const std::string& name)> offer;
    std::function<void()> pick;
  };
  static void setSharing(Sharing sharing);
  static VoicesPage* openPage();
  void importFrom(const std::string& path, const std::string& shownName);

  Mode mode() const { return mode_; }
  const voices::Line* line() const;
  const std::string& status() const { return statusText_; }

 private:
  void onFrame(float dt);
  void showLine();
  void showPack();
  void showButtons();
  void setStatus(const std::string& text);
  void finishTake();
  void dropTake();
  bool ensurePack();
  std::vector<const voices::Line*> lines() const;

  Mode mode_ = Mode::Idle;
  std::vector<std::string> helpers_;
  std::size_t helper_ = 0;
  std::size_t index_ = 0;
  double modeStart_ = 0;
  int beatShown_ = 0;
  std::vector<std::uint8_t> take_;
  double takeSeconds_ = 0;
  std::string takePath_;
  int takeCount_ = 0;
  int playing_ = -1;
  std::string statusText_;

  engine::Label* packLabel_ = nullptr;
  engine::Label* header_ = nullptr;
  engine::Label* words_ = nullptr;
  engine::Label* status_ = nullptr;
  engine::Label* fileLabel_ = nullptr;
  engine::ColorLayer* meter_ = nullptr;
  float meterWidth_ = 0;
  std::vector<BigButton*> helperButtons_;
  BigButton *record_ = nullptr, *stop_ = nullptr, *listen_ = nullptr, *keep_ = nullptr, *delete_ = nullptr;
  BigButton *previous_ = nullptr, *next_ = nullptr, *built_ = nullptr;
  BigButton *newPack_ = nullptr, *pack_ = nullptr, *name_ = nullptr, *language_ = nullptr;
  BigButton *export_ = nullptr, *import_ = nullptr, *done_ = nullptr;
};
