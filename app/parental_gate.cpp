/*
 * Puts a three-digit reading test over the running scene and holds a callback until it is
 * answered. ask() creates the gate, init() lays out its controls and newQuestion() draws the
 * digits. Each key tap then goes to pressDigit(), which compares it with question_ at the position
 * entered_ has reached. A wrong digit brings a new question; the last right one closes the gate
 * and runs the callback. While an AdultPresent object lives, ask() calls back directly instead.
 */
#include "app/parental_gate.h"

#include <algorithm>
#include <random>

#include "engine/action/actions.h"
#include "engine/core/engine.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

const std::string kFolder = "images/common/";
const char* kFont = "fonts/Trebuchet MS Bold.ttf";
const char* kClick = "sfx/common/button_click.mp3";
const char* kWords[10] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// A count rather than a flag, so nested AdultPresent objects work: the gate is waived until the
// last one is gone.
int gAdultsPresent = 0;

// Keys in two rows, 1 to 5 above 6 to 9 and 0, as on a phone's number row.
Vec2 keyPlace(int digit, Size panel) {
  // 0 goes last, at index 9. A 7 has index 6: column 6 % 5 - 2 = -1 gives x = 0.335 of the width,
  // in the lower row.
  const int index = digit == 0 ? 9 : digit - 1;
  const float x = panel.width * (0.5f + static_cast<float>(index % 5 - 2) * 0.165f);
  const float y = panel.height * (index < 5 ? 0.44f : 0.19f);
  return {x, y};
}

}  // namespace

ParentalGate::AdultPresent::AdultPresent() { ++gAdultsPresent; }
ParentalGate::AdultPresent::~AdultPresent() { --gAdultsPresent; }

ParentalGate* ParentalGate::ask(std::function<void()> onPass) {
  if (gAdultsPresent > 0) {
    if (onPass) onPass();
    return nullptr;
  }
  Ref<ParentalGate> gate = makeRef<ParentalGate>();
  // Once shown, the gate is held by the scene, so the bare pointer stays good after this Ref goes.
  if (!gate->init(std::move(onPass)) || !gate->show()) return nullptr;
  return gate.get();
}

bool ParentalGate::init(std::function<void()> onPass) {
  if (!initOverlay(170)) return false;
  onPass_ = std::move(onPass);
  Size visible = getContentSize();

  Ref<Sprite> panel = Sprite::create(kFolder + "gate_panel.png");
  panel->setPosition(visible.width * 0.5f, visible.height * 0.5f);
  addChild(panel);
  panel_ = panel.get();
  Size p = panel->getContentSize();

  Ref<Label> prompt =
      Label::createWithTTF("", kFont, 34, Size(p.width * 0.9f, 90), TextHAlign::Center, TextVAlign::Center);
  prompt->setTextColor({61, 43, 61, 255});
  prompt->setPosition(p.width * 0.5f, p.height * 0.82f);
  panel->addChild(prompt);
  prompt_ = prompt.get();

  for (int i = 0; i < kDigits; ++i) {
    Ref<Sprite> slot = Sprite::create(kFolder + "vol_pip_off.png");
    slot->setPosition(p.width * (0.5f + static_cast<float>(i - 1) * 0.08f), p.height * 0.65f);
    panel->addChild(slot);
    slots_.push_back(slot.get());
  }

  for (int d = 0; d < 10; ++d) {
    Ref<Button> key = Button::create(kFolder + "gate_key.png");
    key->setPosition(keyPlace(d, p));
    key->setZoomScale(-0.08f);
    Ref<Label> digit = Label::createWithTTF(std::to_string(d), kFont, 46);
    digit->setTextColor({61, 43, 61, 255});
    Size k = key->getContentSize();
    digit->setPosition(k.width * 0.5f, k.height * 0.53f);
    key->addChild(digit);
    key->addClickEventListener([this, d](Button*) { pressDigit(d); });
    panel->addChild(key);
    keys_[d] = key.get();
  }

  Ref<Button> close = Button::create(kFolder + "gate_close.png");
  close->setPosition(p.width - 14, p.height - 14);
  close->setZoomScale(-0.1f);
  close->addClickEventListener([this](Button*) {
    SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
    cancel();
  });
  panel->addChild(close);
  close_ = close.get();

  newQuestion();
  return true;
}

void ParentalGate::newQuestion() {
  std::vector<int> digits{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::mt19937& random = Engine::instance()->getRandom();
  // Three different digits, so that tapping one key over and over never answers.
  for (int i = 0; i < kDigits; ++i) {
    // Place i draws only from positions i to 9, so a digit already placed cannot come up again: 10
    // * 9 * 8 = 720 possible questions.
    std::uniform_int_distribution<int> pick(i, 9);
    std::swap(digits[i], digits[pick(random)]);
  }
  question_.assign(digits.begin(), digits.begin() + kDigits);
  entered_.clear();
  std::string text = "Grown-ups, please tap:\n";
  for (int i = 0; i < kDigits; ++i) text += std::string(i ? ",  " : "") + kWords[question_[i]];
  prompt_->setString(text);
  showEntered();
}

void ParentalGate::showEntered() {
  for (size_t i = 0; i < slots_.size(); ++i)
    slots_[i]->setTexture(kFolder + (i < entered_.size() ? "vol_pip_on.png" : "vol_pip_off.png"));
}

void ParentalGate::pressDigit(int digit) {
  // After the last right digit entered_ is full, and a late tap would read question_ past its end.
  if (!getParent()) return;
  SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
  if (digit != question_[entered_.size()]) {
    // Counted over the gate's whole life: a new question does not reset it.
    if (++wrong_ >= kAttempts) {
      cancel();
      return;
    }
    // MoveBy is relative: a second mistake in mid-shake would otherwise start from a shifted place
    // and leave the panel off centre. The moves themselves cancel out: -14 + 28 - 14 = 0.
    panel_->stopAllActions();
    panel_->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    panel_->runAction(Sequence::create(MoveBy::create(0.06f, {-14, 0}), MoveBy::create(0.12f, {28, 0}),
                                       MoveBy::create(0.06f, {-14, 0})));
    newQuestion();
    return;
  }
  entered_.push_back(digit);
  showEntered();
  if (static_cast<int>(entered_.size()) < kDigits) return;
  // Moved to a local first, because close() may release the gate and its members.
  std::function<void()> pass = std::move(onPass_);
  close();
  if (pass) pass();
}
