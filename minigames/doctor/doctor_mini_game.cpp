#include "minigames/doctor/doctor_mini_game.h"

#include <cctype>
#include <cmath>
#include <string>

#include "engine/action/action.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "engine/scene/label.h"
#include "framework/jt_utility.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// Preloaded at set-up and unloaded when the game is left, in this order.
const char* const kSounds[] = {
    "sfx/doctor/game_intro.mp3",      "sfx/doctor/game_completed.mp3",  "sfx/doctor/error_1.mp3",
    "sfx/doctor/error_2.mp3",         "sfx/doctor/encouragement_1.mp3", "sfx/doctor/encouragement_2.mp3",
    "sfx/doctor/pickup.mp3",          "sfx/doctor/return.mp3",          "sfx/doctor/correct_syringe.mp3",
    "sfx/doctor/pop.mp3",             "sfx/doctor/next_patient.mp3",    "sfx/doctor/end_sound.mp3",
};

constexpr const char* kLetterFont = "fonts/Arial Rounded Bold.ttf";
constexpr const char* kTagFont = "fonts/KGPrimaryPenmanship2.ttf";
constexpr Color4B kBlue{44, 115, 210, 255};
// A wrong syringe let go this close to the dot, in points, was meant for the patient.
constexpr float kNearPatient = 200;

struct SyringeColour {
  const char* name;
  Color3B rgb;
};
const SyringeColour kColours[] = {
    {"green", {131, 255, 92}},
    {"yellow", {255, 185, 91}},
    {"pink", {215, 91, 255}},
};

std::string picture(const std::string& name) { return "images/doctor/" + name + ".png"; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

Vec2 worldPosition(const Node* n) {
  const Node* parent = n->getParent();
  return parent ? parent->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

Ref<Label> letterLabel(const std::string& text, const char* font, float size) {
  Ref<Label> label = Label::createWithTTF(text, font, size);
  label->setTextColor(kBlue);
  return label;
}

}  // namespace

Ref<Scene> DoctorMiniGame::createScene() {
  Ref<DoctorMiniGame> layer = create();
  if (!layer) return nullptr;
  Ref<Scene> scene = Scene::create();
  scene->addChild(layer);
  return scene;
}

Ref<DoctorMiniGame> DoctorMiniGame::create() {
  Ref<DoctorMiniGame> layer = makeRef<DoctorMiniGame>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool DoctorMiniGame::init() {
  if (!JTLayer::init()) return false;
  helperName = "doctor";

  touchListener = TouchListener::create();
  touchListener->setSwallowTouches(true);
  touchListener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
  touchListener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
  touchListener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
  // A touch taken away (the app went to the background) is treated as a let-go, or a syringe
  // would hang in mid-air and block every later pick-up.
  touchListener->onTouchCancelled = [this](Touch* t) { onTouchEnded(t); };
  Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener, this);

  backgroundHold = Sprite::create("images/doctor/doctor_minigame_bg.jpg");
  backgroundHold->setNormalizedPosition(Vec2(0.5f, 0.5f));
  addChild(backgroundHold);
  background = backgroundHold;

  setOnExitCallback([] {
    for (const char* file : kSounds) SoundManager::getInstance()->unloadEffect(file);
  });
  return true;
}

void DoctorMiniGame::setGameUI() {
  touchListener->setEnabled(false);

  SoundManager* sound = SoundManager::getInstance();
  for (const char* file : kSounds) sound->preloadEffect(file);

  addInstructionsPromptOnTop(false);
  instructionsLabel->setString("Would you like to help me give injections to my patients?");

  patients = {"patient_1", "patient_2", "patient_3"};
  JTUtility::shuffleWithRand(patients);
  patients.pop_back();
  letters = {"A", "B", "D", "E", "F", "G", "H", "M", "N", "Q", "R", "T"};
  JTUtility::shuffleWithRand(letters);

  encouragementPrompts = {"sfx/doctor/encouragement_1.mp3", "sfx/doctor/encouragement_2.mp3"};
  JTUtility::shuffleWithRand(encouragementPrompts);

  setupGameEnd();
  // Back on top, so the play scene covers the waiting room until the end.
  backgroundHold->removeFromParentAndCleanup(false);
  addChild(backgroundHold);

  Ref<Sprite> window = Sprite::create(picture("window_bg"));
  window->setNormalizedPosition(Vec2(0.75f, 0.54f));
  addChild(window);
  patientWindow = window;

  showNextPatient();

  // The invitation is said whole: a half-second sound step at the end of this sequence would
  // cut it to its first words. Picking up a syringe still stops it (stopAllEffect).
  runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] {
                               playEffect("sfx/doctor/game_intro.mp3", false, 1.0f);
                             })));
  updateStateTo(0);
}

void DoctorMiniGame::setupGameEnd() {
  Ref<Sprite> end = Sprite::create("images/doctor/doctor_minigame_end_bg.jpg");
  end->setNormalizedPosition(Vec2(0.5f, 0.5f));
  addChild(end);
  endBackground = end;

  for (size_t k = 0; k < 2 && k < patients.size(); ++k) {
    Ref<Sprite> chair = Sprite::create(picture("chair"));
    Ref<Sprite> seated = Sprite::create(picture(patients[k]));
    seated->setNormalizedPosition(Vec2(0.5f, 1.1f));
    chair->addChild(seated);
    Ref<Label> letter = letterLabel(letters[k], kLetterFont, 100);
    letter->setNormalizedPosition(Vec2(0.48f, 0.2f));
    seated->addChild(letter);
    chair->setNormalizedPosition(Vec2(k == 0 ? 0.30f : 0.70f, 0.33f));
    addChild(chair);
  }

  Ref<Sprite> desk = Sprite::create(picture("clinic_desk"));
  desk->setAnchorPoint(Vec2(0.5f, 0));
  desk->setNormalizedPosition(Vec2(0.5f, 0));
  addChild(desk);
}

void DoctorMiniGame::showNextPatient() {
  patientWindow->removeAllChildren();

  Ref<Sprite> sitting = Sprite::create(picture(patients[0] + "_sitting"));
  const Size windowSize = patientWindow->getContentSize();
  sitting->setPosition(windowSize.width / 2, windowSize.height / 2);
  patientWindow->addChild(sitting);
  patient = sitting;

  currentLetter = letters[0];
  Ref<Label> letter = letterLabel(currentLetter, kLetterFont, 100);
  letter->setNormalizedPosition(Vec2(0.48f, 0.36f));
  patient->addChild(letter);

  Ref<Sprite> dot = Sprite::create(picture("small_dot"));
  dot->setNormalizedPosition(Vec2(0.75f, 0.26f));
  patient->addChild(dot);
  targetDot = dot;

  Ref<Sprite> front = Sprite::create(picture("window_fg"));
  front->setNormalizedPosition(Vec2(0.5f, 0.5f));
  patientWindow->addChild(front, 2);

  showSyringeOptions();

  letters.push_back(letters.front());
  letters.erase(letters.begin());

  touchListener->setEnabled(true);
}

void DoctorMiniGame::showSyringeOptions() {
  std::vector<std::string> options(letters.begin(), letters.begin() + 3);
  JTUtility::shuffleWithRand(options);
  std::vector<size_t> colours = {0, 1, 2};
  JTUtility::shuffleWithRand(colours);
  trays.clear();

  for (size_t k = 0; k < 3; ++k) {
    Ref<Sprite> tray = Sprite::create(picture("tray"));
    tray->setAnchorPoint(Vec2(0, 0.5f));
    addChild(tray);
    const Vec2 place(0.13f * visibleSize.width, static_cast<float>(28 + 28 * k) / 100 * visibleSize.height);

    const SyringeColour& colour = kColours[colours[k]];
    Ref<Sprite> syringe = Sprite::create(picture(std::string("small_syringe_") + colour.name));
    syringe->setAnchorPoint(Vec2(1, 1));
    syringe->setNormalizedPosition(Vec2(0.89f, 0.64f));
    tray->addChild(syringe);

    Ref<Sprite> tag = Sprite::create(picture("tag"));
    tag->setAnchorPoint(Vec2(0.5f, 0));
    tag->setNormalizedPosition(Vec2(0.28f, 0.38f));
    syringe->addChild(tag, -1);
    Ref<Label> letter = letterLabel(lower(options[k]), kTagFont, 50);
    letter->setNormalizedPosition(Vec2(0.62f, 0.62f));
    letter->setRotation(-13);
    tag->addChild(letter);

    syringe->setName(options[k]);
    if (options[k] == currentLetter) {
      syringe->setTag(1);
      medicineColour = colour.rgb;
    }

    tray->setPosition(-20 - tray->getContentSize().width, place.y);
    const std::string entry = "sfx/doctor/item_entry_" + std::to_string(k + 1) + ".mp3";
    tray->runAction(Sequence::create(
        DelayTime::create(0.5f + 0.2f * static_cast<float>(k)),
        Spawn::create(MoveTo::create(0.2f, place),
                      Sequence::create(DelayTime::create(0.2f), SoundAction::create(entry, 0.5f)))));
    trays.push_back(tray);
  }
}

void DoctorMiniGame::updateStateTo(int s) {
  state = s;
  selectedItem = nullptr;
}

bool DoctorMiniGame::onTouchBegan(Touch* touch) {
  if (state == 0) {
    for (Sprite* tray : trays) {
      if (tray->getChildren().empty()) continue;
      Node* syringe = tray->getChildren().front().get();
      if (!syringe->getBoundingBox().containsPoint(tray->convertToNodeSpace(touch->getLocation()))) continue;
      if (selectedItem) return false;
      selectedItem = syringe;
      selectedItemHome = syringe->getPosition();
      tray->setLocalZOrder(100);
      stopAllActions();
      SoundManager::getInstance()->stopAllEffect();
      runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("sfx/doctor/pickup.mp3", 0.5f),
                                 SoundAction::create("sfx/doctor/" + lower(syringe->getName()) + ".mp3", 0.5f)));
      return true;
    }
    return false;
  }
  if (state == 1 && plunger && !selectedItem) {
    const Node* parent = plunger->getParent();
    const Vec2 p = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    if (!plunger->getBoundingBox().containsPoint(p)) return false;
    if (syringeSoundId == 0) syringeSoundId = SoundManager::getInstance()->playEffect("sfx/doctor/syringe_sound.mp3");
    selectedItem = plunger;
    return true;
  }
  return false;
}

void DoctorMiniGame::onTouchMoved(Touch* touch) {
  if (!selectedItem) return;
  const Vec2 delta = touch->getDelta();
  if (state == 0) {
    followFinger(selectedItem, touch);
    return;
  }
  if (state != 1 || delta.x <= 0) return;

  plunger->setPositionX(plunger->getPositionX() + delta.x);
  const float width = medicineLevel->getContentSize().width;
  const float scale = (width - std::fabs(plungerStart.x - plunger->getPositionX())) / width;
  medicineLevel->setScaleX(scale);
  if (scale > 0.25f) return;

  playEffect("sfx/doctor/pop.mp3", false, 1.0f);
  touchListener->setEnabled(false);
  selectedItem = nullptr;
  SoundManager::getInstance()->stopEffect(syringeSoundId);
  syringeSoundId = 0;

  bigSyringe->removeFromParent();
  bigSyringe = nullptr;
  plunger = nullptr;
  medicineLevel = nullptr;
  patients.erase(patients.begin());

  if (patients.empty()) {
    state = 2;
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { playEndSequence(); })));
  } else {
    state = 0;
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { showNextPatient(); }),
                               DelayTime::create(1), SoundAction::create("sfx/doctor/next_patient.mp3", 2)));
  }
  playEncouragementPrompt();
}

void DoctorMiniGame::onTouchEnded(Touch*) {
  if (state == 0 && selectedItem) {
    const float distance = worldPosition(selectedItem).distance(worldPosition(targetDot));
    if (selectedItem->getTag() == 1) {
      playEffect("sfx/doctor/correct_syringe.mp3", false, 1.0f);
      showPatientHandAndLargeSyringe();
      return;
    }
    const char* correction = distance < kNearPatient ? "sfx/doctor/error_2.mp3" : "sfx/doctor/error_1.mp3";
    runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("sfx/doctor/return.mp3", 0.5f),
                               SoundAction::create(correction, 0.5f)));
    if (Node* tray = selectedItem->getParent()) tray->setLocalZOrder(0);
    selectedItem->setPosition(selectedItemHome);
    selectedItem = nullptr;
    return;
  }
  if (state == 1) {
    SoundManager::getInstance()->stopEffect(syringeSoundId);
    selectedItem = nullptr;
    syringeSoundId = 0;
  }
}

void DoctorMiniGame::showPatientHandAndLargeSyringe() {
  for (Sprite* tray : trays) tray->removeFromParent();
  trays.clear();
  selectedItem = nullptr;

  patient->removeAllChildren();
  patient->setTexture(picture(patients[0] + "_hand"));

  const Size patientSize = patient->getContentSize();
  Ref<Sprite> dot = Sprite::create(picture("large_dot"));
  dot->setPosition(0.64f * patientSize.width, 0.65f * patientSize.height);
  patient->addChild(dot);
  targetDot = dot;

  bigSyringe = Sprite::create(picture("big_syringe_front"));
  bigSyringe->setAnchorPoint(Vec2(1.0f, 0.6f));
  bigSyringe->setRotation(-20);
  bigSyringe->setPosition(convertToNodeSpace(worldPosition(targetDot)));
  addChild(bigSyringe);

  Ref<Sprite> front = Sprite::create(picture("med_front"));
  front->setColor(medicineColour);
  front->setAnchorPoint(Vec2(1, 0.5f));
  front->setNormalizedPosition(Vec2(0.805f, 0.57f));
  bigSyringe->addChild(front, -2);

  Ref<Sprite> level = Sprite::create(picture("med_middle"));
  level->setColor(medicineColour);
  level->setAnchorPoint(Vec2(1, 0.5f));
  level->setNormalizedPosition(Vec2(0.755f, 0.57f));
  bigSyringe->addChild(level, -2);
  medicineLevel = level;

  Ref<Sprite> handle = Sprite::create(picture("big_syringe_handle"));
  handle->setAnchorPoint(Vec2(0, 0.5f));
  handle->setNormalizedPosition(Vec2(0, 0.53f));
  bigSyringe->addChild(handle, -1);
  plunger = handle;
  plungerStart = plunger->getPosition();

  updateStateTo(1);
}

void DoctorMiniGame::playEndSequence() {
  playEffect("sfx/doctor/end_sound.mp3", false, 1.0f);
  JTLayer::playEndSequence();
  instructionsLabel->setString("Great work little doctor! Everyone's got their shots for the day.");

  background = nullptr;
  backgroundHold->removeFromParent();
  backgroundHold = nullptr;
  patientWindow->removeAllChildren();
  patientWindow->removeFromParent();
  patientWindow = nullptr;
  patient = nullptr;
  targetDot = nullptr;

  const float h = getContentSize().height;
  Ref<ParticleEmitter> stars = JTUtility::animatedStarsWithPositionVariance(Vec2(0.5f * h, 0.25f * h));
  stars->setNormalizedPosition(Vec2(0.5f, 0.4f));
  if (Node* scene = getParent()) scene->addChild(stars);

  // The closing line is waited for rather than given a half-second step: gameOver stops every
  // sound, so a half-second step would leave the child only its first word.
  runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] {
                               sayClosingLineThenGameOver("sfx/doctor/game_completed.mp3");
                             })));
}
