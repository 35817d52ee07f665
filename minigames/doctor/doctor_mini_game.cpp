/*
 * Plays two patients in turn, each in two steps held in state. In state 0 the base layer's
 * dragging is used to choose, among three syringes, the one bearing the patient's letter; in state
 * 1 this class handles touches itself while the child pushes a big syringe's plunger. onDrop leads
 * from the first step to the second, and the emptied plunger in onTouchMoved leads to the next
 * patient or, with state 2, to the end scene. patients[0] is the current patient until the plunger
 * is empty, and the letters list is turned by one per patient.
 */
#include "minigames/doctor/doctor_mini_game.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/action/action.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/texture_cache.h"
#include "framework/jt_utility.h"
#include "framework/on_screen.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

constexpr const char* kLetterFont = "fonts/Arial Rounded Bold.ttf";
constexpr const char* kTagFont = "fonts/KGPrimaryPenmanship2.ttf";
constexpr Color4B kBlue{44, 115, 210, 255};
// A wrong syringe let go this close to the dot, in points, was meant for the patient.
constexpr float kNearPatient = 200;

// The name completes the small syringe's file name, and the rgb value tints the medicine in the
// big syringe so that the two match.
struct SyringeColour {
  const char* name;
  Color3B rgb;
};
const SyringeColour kColours[] = {
    {"green", {131, 255, 92}},
    {"yellow", {255, 185, 91}},
    {"pink", {215, 91, 255}},
};

std::string lower(std::string s) {
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF, which a plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

Ref<Label> letterLabel(const std::string& text, const char* font, float size) {
  Ref<Label> label = Label::createWithTTF(text, font, size);
  label->setTextColor(kBlue);
  return label;
}

}  // namespace

Ref<Scene> DoctorMiniGame::createScene() { return makeGameScene<DoctorMiniGame>(); }

Ref<DoctorMiniGame> DoctorMiniGame::create() { return makeGameLayer<DoctorMiniGame>(); }

DoctorMiniGame::DoctorMiniGame()
    : MiniGame({.helperName = "doctor",
                .background = "doctor_minigame_bg.jpg",
                .sounds = {"game_intro.mp3", "game_completed.mp3", "error_1.mp3", "error_2.mp3", "encouragement_1.mp3",
                           "encouragement_2.mp3", "pickup.mp3", "return.mp3", "correct_syringe.mp3", "pop.mp3",
                           "next_patient.mp3", "end_sound.mp3", "find_letter.mp3", "push.mp3",
                           // the syringes' letters, said as one is picked up
                           "a.mp3", "b.mp3", "d.mp3", "e.mp3", "f.mp3", "g.mp3", "h.mp3", "m.mp3", "n.mp3", "q.mp3",
                           "r.mp3", "t.mp3"},
                .invitation = "Would you like to help me give injections to my patients?",
                .encouragementPrompts = {"encouragement_1.mp3", "encouragement_2.mp3"}}) {}

bool DoctorMiniGame::init() {
  if (!MiniGame::init()) return false;
  // A second hold on the same node: playEndSequence clears background and then removes the picture
  // through this one.
  backgroundHold = background;
  return true;
}

void DoctorMiniGame::startGame() {
  patients = {"patient_1", "patient_2", "patient_3"};
  JTUtility::shuffleWithRand(patients);
  // Three shuffled patients less the last leave two, so which one sits out changes from game to
  // game.
  patients.pop_back();
  letters = {"A", "B", "D", "E", "F", "G", "H", "M", "N", "Q", "R", "T"};
  JTUtility::shuffleWithRand(letters);
  // The prompts take their turn on the generator here, before the rest of the field.
  shufflePrompts();

  // The waiting room is built when the game ends: under the play scene it would be drawn
  // for nothing every frame. Its pictures load meanwhile, so the end does not wait for them.
  treated = patients;
  // Must be taken before showNextPatient turns the list. Each patient gets the front letter, which
  // then goes to the back, so the first two here are the ones the two patients will wear. The
  // names are copied as well, because patients is emptied during play.
  treatedLetters.assign(letters.begin(),
                        letters.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(2, letters.size())));
  TextureCache& pictures = Engine::instance()->getTextureCache();
  for (const std::string& file :
       {std::string("doctor_minigame_end_bg.jpg"), std::string("chair.png"), std::string("clinic_desk.png")}) {
    pictures.preload(picture(file));
  }
  // These are the plain pictures used in the waiting room; during play the patients use the
  // _sitting and _hand ones.
  for (const std::string& name : treated) pictures.preload(picture(name + ".png"));

  Ref<Sprite> window = Sprite::create(picture("window_bg.png"));
  window->setNormalizedPosition(Vec2(0.75f, 0.54f));
  addChild(window);
  // A 4:3 screen would cut its right edge.
  on_screen::keep(window.get());
  patientWindow = window.get();

  // Needs patientWindow, patients and the shuffled letters in place. It also sets the instruction
  // that the sequence below speaks after the invitation.
  showNextPatient();

  // The invitation, then the task (the patient's letter); picking up a syringe cuts them, and the
  // task is said again at the next quiet moment.
  runAction(Sequence::create(DelayTime::create(1), SayAction::create(sound("game_intro.mp3"), 0.5f),
                             CallFunc::create([this] { sayCurrentInstruction(true); })));
  // State 0 sends touches to the base layer's dragging.
  updateStateTo(0);
}

void DoctorMiniGame::setupGameEnd() {
  Ref<Sprite> end = Sprite::create(picture("doctor_minigame_end_bg.jpg"));
  end->setNormalizedPosition(Vec2(0.5f, 0.5f));
  addChild(end);
  endBackground = end.get();

  // The pairs follow the order of treatment, so each patient wears the letter they had at the
  // window. The bounds keep the loop within both lists if either is shorter than two.
  for (size_t k = 0; k < 2 && k < treated.size() && k < treatedLetters.size(); ++k) {
    Ref<Sprite> chair = Sprite::create(picture("chair.png"));
    Ref<Sprite> seated = Sprite::create(picture(treated[k] + ".png"));
    // A height of 1.1 puts the patient's middle just above the chair's top edge.
    seated->setNormalizedPosition(Vec2(0.5f, 1.1f));
    chair->addChild(seated);
    Ref<Label> letter = letterLabel(treatedLetters[k], kLetterFont, 100);
    letter->setNormalizedPosition(Vec2(0.48f, 0.2f));
    seated->addChild(letter);
    chair->setNormalizedPosition(Vec2(k == 0 ? 0.30f : 0.70f, 0.33f));
    addChild(chair);
  }

  Ref<Sprite> desk = Sprite::create(picture("clinic_desk.png"));
  // Anchored at its bottom middle, the desk stands on the lower edge of the screen whatever its
  // height.
  desk->setAnchorPoint(Vec2(0.5f, 0));
  desk->setNormalizedPosition(Vec2(0.5f, 0));
  addChild(desk);
}

// Sets up the front entry of patients with the front entry of letters. It needs at least one
// patient and three letters, and it replaces the pointers to the previous patient and dot, whose
// nodes go with the window's children.
void DoctorMiniGame::showNextPatient() {
  patientWindow->removeAllChildren();

  Ref<Sprite> sitting = Sprite::create(picture(patients[0] + "_sitting.png"));
  const Size windowSize = patientWindow->getContentSize();
  sitting->setPosition(windowSize.width / 2, windowSize.height / 2);
  patientWindow->addChild(sitting);
  patient = sitting.get();

  currentLetter = letters[0];
  // Letters are kept in upper case for the patient's label, while the sound files are named in
  // lower case.
  setCurrentInstruction({sound("find_letter.mp3"), sound(lower(currentLetter) + ".mp3")});
  Ref<Label> letter = letterLabel(currentLetter, kLetterFont, 100);
  letter->setNormalizedPosition(Vec2(0.48f, 0.36f));
  patient->addChild(letter);

  Ref<Sprite> dot = Sprite::create(picture("small_dot.png"));
  dot->setNormalizedPosition(Vec2(0.75f, 0.26f));
  patient->addChild(dot);
  targetDot = dot.get();

  Ref<Sprite> front = Sprite::create(picture("window_fg.png"));
  front->setNormalizedPosition(Vec2(0.5f, 0.5f));
  patientWindow->addChild(front, 2);

  // Must run before the letters are turned below, because it takes the first three and the
  // patient's letter has to be among them.
  showSyringeOptions();

  // With A, B, D, E at the front, the first patient chooses among A, B and D and the second, whose
  // letter is B, among B, D and E.
  letters.push_back(letters.front());
  letters.erase(letters.begin());

  // Touch was closed when the previous plunger was emptied; this opens it for the new syringes.
  touchListener->setEnabled(true);
}

void DoctorMiniGame::showSyringeOptions() {
  std::vector<std::string> options(letters.begin(), letters.begin() + 3);
  JTUtility::shuffleWithRand(options);
  // Colours are shuffled apart from the letters, so the colour gives no clue to the right syringe.
  std::vector<size_t> colours = {0, 1, 2};
  JTUtility::shuffleWithRand(colours);
  trays.clear();

  for (size_t k = 0; k < 3; ++k) {
    Ref<Sprite> tray = Sprite::create(picture("tray.png"));
    tray->setAnchorPoint(Vec2(0, 0.5f));
    addChild(tray);
    // The trays rest at 28, 56 and 84 percent of the height, about 215, 430 and 645 points on a
    // 768-point screen.
    const Vec2 place(0.13f * visibleSize.width, static_cast<float>(28 + 28 * k) / 100 * visibleSize.height);

    const SyringeColour& colour = kColours[colours[k]];
    Ref<Sprite> syringe = Sprite::create(picture(std::string("small_syringe_") + colour.name + ".png"));
    syringe->setAnchorPoint(Vec2(1, 1));
    syringe->setNormalizedPosition(Vec2(0.89f, 0.64f));
    tray->addChild(syringe);

    Ref<Sprite> tag = Sprite::create(picture("tag.png"));
    tag->setAnchorPoint(Vec2(0.5f, 0));
    tag->setNormalizedPosition(Vec2(0.28f, 0.38f));
    syringe->addChild(tag, -1);
    Ref<Label> letter = letterLabel(lower(options[k]), kTagFont, 50);
    letter->setNormalizedPosition(Vec2(0.62f, 0.62f));
    letter->setRotation(-13);
    tag->addChild(letter);

    // The name carries the letter to onPickUp, which turns it into the sound to say.
    syringe->setName(options[k]);
    if (options[k] == currentLetter) {
      // Tag 1 marks the right syringe for onDrop and moveToShow. Its colour is kept because the
      // trays are gone by the time the big syringe is filled.
      syringe->setTag(1);
      medicineColour = colour.rgb;
    }

    // A syringe grabbed while its tray slides in puts the tray where it was going.
    restAt(tray.get(), place);
    // The anchor is at the tray's left edge, so this leaves its right edge 20 points off the
    // screen.
    tray->setPosition(-20 - tray->getContentSize().width, place.y);
    const std::string entry = sound("item_entry_") + std::to_string(k + 1) + ".mp3";
    // The trays set off at 0.5, 0.7 and 0.9 seconds and take 0.2 each, so one starts as the one
    // before arrives. The inner delay is as long as the move, which places the sound at the
    // arrival.
    tray->runAction(
        Sequence::create(DelayTime::create(0.5f + 0.2f * static_cast<float>(k)),
                         Spawn::create(MoveTo::create(0.2f, place),
                                       Sequence::create(DelayTime::create(0.2f), SoundAction::create(entry, 0.5f)))));
    trays.push_back(tray.get());
  }
}

// 0 is choosing a syringe and 1 is pushing the plunger. onTouchMoved sets 2 directly after the
// last patient, and then neither a drag nor a push can begin.
void DoctorMiniGame::updateStateTo(int s) { state = s; }

// The syringe is the one child a tray is given, so the front child is enough. With the trays
// removed the list is empty.
std::vector<Node*> DoctorMiniGame::dragCandidates() {
  std::vector<Node*> syringes;
  for (Sprite* tray : trays)
    if (!tray->getChildren().empty()) syringes.push_back(tray->getChildren().front().get());
  return syringes;
}

void DoctorMiniGame::onPickUp(Node* syringe) {
  // What was still to be said of the task waits: the base has cut the voice that told it.
  stopAllActions();
  // The letter close on the pop, so that it is said while the syringe is still in the hand.
  letterToSay = sound(lower(syringe->getName()) + ".mp3");
  // Queued after the stop above, so picking up another syringe replaces a letter that was still
  // waiting.
  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("pickup.mp3"), 0.25f),
                             CallFunc::create([this] { sayLetter(); })));
}

// Called both by the timer of onPickUp and by onDrop. Clearing the text makes the first call speak
// and the second do nothing, so a quick drop does not say the letter twice.
void DoctorMiniGame::sayLetter() {
  if (letterToSay.empty()) return;
  narrate(letterToSay, Narrator::Kind::Answer);
  letterToSay.clear();
}

void DoctorMiniGame::onDrop(Node* syringe) {
  // The right syringe is accepted wherever it is let go; distance matters just for the choice of
  // correction below.
  if (syringe->getTag() == 1) {
    // Let go before its letter was said: the letter is said now, so that the task the big
    // syringe brings follows it rather than being cut by it at its first word.
    sayLetter();
    rightMove();
    // The syringe is released before the call below removes its tray.
    releaseSelectedItem();
    playEffect(sound("correct_syringe.mp3"), false, 1.0f);
    showPatientHandAndLargeSyringe();
    return;
  }
  const float distance = worldPositionOf(syringe).distance(worldPositionOf(targetDot));
  // At 199 points from the dot the child hears error_2, at 200 or more error_1.
  const char* correction = distance < kNearPatient ? "error_2.mp3" : "error_1.mp3";
  wrongMove();
  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("return.mp3"), 0.5f)));
  // Held by the narrator after the return sound: a right move before then drops it.
  Narrator::getInstance()->sayLater(sound(correction), 0.6f, Narrator::Kind::Correction);
  putSelectedItemHome();
}

bool DoctorMiniGame::onTouchBegan(Touch* touch) {
  if (state == 0) return MiniGame::onTouchBegan(touch);
  // plungerTouch is -1 while no finger holds the plunger, so a second finger is refused until the
  // first lets go.
  if (state != 1 || !plunger || plungerTouch >= 0) return false;
  const Node* parent = plunger->getParent();
  // The bounding box is in the space of the big syringe, which is turned by 20 degrees, so the
  // touch is brought into that space before the test.
  const Vec2 p = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
  if (!plunger->getBoundingBox().containsPoint(p)) return false;
  // An id of 0 means that no push sound is playing; the id is kept so that letGoOfPlunger can stop
  // it.
  if (syringeSoundId == 0) syringeSoundId = SoundManager::getInstance()->playEffect(sound("syringe_sound.mp3"));
  plungerTouch = touch->getId();
  // The child is at the plunger: "push" still to be said is no longer needed (as a pick-up).
  Narrator::getInstance()->childActed();
  return true;
}

void DoctorMiniGame::onTouchMoved(Touch* touch) {
  if (state == 0) {
    MiniGame::onTouchMoved(touch);
    return;
  }
  const Vec2 delta = touch->getDelta();
  // Movement to the left is ignored, so the plunger does not come back out once pushed, and other
  // fingers have no effect.
  if (state != 1 || touch->getId() != plungerTouch || delta.x <= 0) return;

  plunger->setPositionX(plunger->getPositionX() + delta.x);
  const float width = medicineLevel->getContentSize().width;
  // The medicine shrinks by the share of its width that the plunger has travelled. For a level 200
  // points wide, 50 points of travel give 0.75 and 150 give 0.25, which counts as empty. One large
  // jump can give less than zero, but the syringe is removed in the same call.
  const float scale = (width - std::fabs(plungerStart.x - plunger->getPositionX())) / width;
  medicineLevel->setScaleX(scale);
  if (scale > 0.25f) return;

  playEffect(sound("pop.mp3"), false, 1.0f);
  // Touch stays closed through the pause that follows, until showNextPatient opens it.
  touchListener->setEnabled(false);
  // Done here rather than at the lift of the finger, because the plunger is about to go and its
  // sound must stop with it.
  letGoOfPlunger();
  rightMove();

  bigSyringe->removeFromParent();
  bigSyringe = nullptr;
  // The plunger and the level were children of the big syringe. Cleared pointers make onTouchBegan
  // and moveToShow treat the plunger as absent.
  plunger = nullptr;
  medicineLevel = nullptr;
  // Erased before the test, so that patients[0] is the next patient when showNextPatient runs.
  patients.erase(patients.begin());

  if (patients.empty()) {
    state = 2;
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { playEndSequence(); })));
  } else {
    state = 0;
    // The new patient appears after one second, and the instruction comes last because
    // showNextPatient has by then changed it to the new letter.
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { showNextPatient(); }),
                               DelayTime::create(1), SayAction::create(sound("next_patient.mp3"), 0.5f),
                               CallFunc::create([this] { sayCurrentInstruction(true); })));
  }
  playEncouragementPrompt();
}

void DoctorMiniGame::onTouchEnded(Touch* touch) {
  // Lifting the finger early keeps the plunger where it is, so the child can take hold again and
  // go on from there. Other touches belong to the base layer's dragging.
  if (touch->getId() == plungerTouch) {
    letGoOfPlunger();
    return;
  }
  MiniGame::onTouchEnded(touch);
}

void DoctorMiniGame::onTouchCancelled(Touch* touch) {
  if (touch->getId() == plungerTouch) {
    letGoOfPlunger();
    return;
  }
  MiniGame::onTouchCancelled(touch);
}

void DoctorMiniGame::letGoOfPlunger() {
  plungerTouch = -1;
  SoundManager::getInstance()->stopEffect(syringeSoundId);
  syringeSoundId = 0;
}

// Turns the patient's picture into the hand and builds the big syringe at the new dot. It relies
// on patients[0] still being the current patient and on medicineColour having been set by
// showSyringeOptions.
void DoctorMiniGame::showPatientHandAndLargeSyringe() {
  for (Sprite* tray : trays) tray->removeFromParent();
  trays.clear();

  patient->removeAllChildren();
  patient->setTexture(picture(patients[0] + "_hand.png"));

  // Measured after the hand picture is set, since the dot's place is a share of that picture's
  // size.
  const Size patientSize = patient->getContentSize();
  Ref<Sprite> dot = Sprite::create(picture("large_dot.png"));
  dot->setPosition(0.64f * patientSize.width, 0.65f * patientSize.height);
  patient->addChild(dot);
  targetDot = dot.get();

  bigSyringe = Sprite::create(picture("big_syringe_front.png"));
  // The anchor at the right edge is the point placed on the dot, and the syringe turns about it,
  // so the tilt does not move that point away.
  bigSyringe->setAnchorPoint(Vec2(1.0f, 0.6f));
  bigSyringe->setRotation(-20);
  // The dot belongs to the patient and the syringe to this layer, so the position passes through
  // world coordinates.
  bigSyringe->setPosition(convertToNodeSpace(worldPositionOf(targetDot)));
  addChild(bigSyringe);

  Ref<Sprite> front = Sprite::create(picture("med_front.png"));
  front->setColor(medicineColour);
  front->setAnchorPoint(Vec2(1, 0.5f));
  front->setNormalizedPosition(Vec2(0.805f, 0.57f));
  bigSyringe->addChild(front, -2);

  Ref<Sprite> level = Sprite::create(picture("med_middle.png"));
  level->setColor(medicineColour);
  // Anchored at its right end, the medicine shrinks towards that end as onTouchMoved lowers its
  // horizontal scale.
  level->setAnchorPoint(Vec2(1, 0.5f));
  level->setNormalizedPosition(Vec2(0.755f, 0.57f));
  bigSyringe->addChild(level, -2);
  medicineLevel = level.get();

  Ref<Sprite> handle = Sprite::create(picture("big_syringe_handle.png"));
  handle->setAnchorPoint(Vec2(0, 0.5f));
  handle->setNormalizedPosition(Vec2(0, 0.53f));
  bigSyringe->addChild(handle, -1);
  plunger = handle.get();
  // The zero point from which onTouchMoved measures the travel.
  plungerStart = plunger->getPosition();

  // Set once the plunger and the level exist, because state 1 makes the touch methods use them.
  updateStateTo(1);
  // After the right-syringe sound and any praise.
  sayTask({sound("push.mp3")});
}

MiniGame::ShownMove DoctorMiniGame::moveToShow() {
  if (state == 1 && plunger) {
    const Vec2 at = worldPositionOf(plunger);
    // Shows a push to the right over 0.7 of the level's width, 140 points for a level 200 wide.
    return carry(at, at + Vec2(0.7f * medicineLevel->getContentSize().width, 0));
  }
  // Covers the moments without a task, such as the end, where playEndSequence has cleared
  // targetDot.
  if (state != 0 || !targetDot) return noMove();
  for (Node* syringe : dragCandidates()) {
    if (syringe->getTag() == 1) return carry(syringe, worldPositionOf(targetDot));
  }
  return noMove();
}

// Expects the last patient to be done. The play scene's nodes are removed and their pointers
// cleared before the waiting room is built, which uses the names and letters saved in startGame.
void DoctorMiniGame::playEndSequence() {
  background = nullptr;
  backgroundHold->removeFromParent();
  backgroundHold = nullptr;
  patientWindow->removeAllChildren();
  patientWindow->removeFromParent();
  patientWindow = nullptr;
  patient = nullptr;
  targetDot = nullptr;
  setupGameEnd();

  // The stars over the whole scene, above the bubble.
  const float h = getContentSize().height;
  // The last pair comes from the height alone, 384 and 192 at 768 points, so a wider screen does
  // not change it.
  finish({.text = "Great work little doctor! Everyone's got their shots for the day.",
          .sound = "end_sound.mp3",
          .stars = {{getParent(), Vec2(0.5f, 0.4f), Vec2(0.5f * h, 0.25f * h)}}});
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> doctor() { return DoctorMiniGame::createScene(); }
}  // namespace game_scenes
