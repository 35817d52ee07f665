#include "minigames/policeofficer/police_officer_mini_game.h"

#include <algorithm>
#include <random>

#include "engine/action/action.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "framework/on_screen.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

constexpr const char* kSentence = "The criminal had ";
constexpr int kPageCount = 5;
// The option that matches the criminal; every other child of a page keeps the default tag.
constexpr int kRightTag = 1;
// The turn of a page up to its sentence, one action on the layer.
constexpr int kPageTurnTag = 31;

// Three options stacked at 22 %, 48 % and 74 % of the page's height, right of the label.
Vec2 stacked(int i) { return Vec2(0.68f, static_cast<float>(22 + 26 * i) / 100); }
// Three noses side by side at 80 %, 50 % and 20 % of the page's width.
Vec2 sideBySide(int i) { return Vec2(static_cast<float>(80 - 30 * i) / 100, 0.5f); }
// Three pairs of ears from the top: 68 %, 44 % and 20 % of the page's height.
Vec2 earRows(int i) { return Vec2(0.6f, static_cast<float>(68 - 24 * i) / 100); }

}  // namespace

Ref<Scene> PoliceOfficerMiniGame::createScene() { return makeGameScene<PoliceOfficerMiniGame>(); }

Ref<PoliceOfficerMiniGame> PoliceOfficerMiniGame::create() { return makeGameLayer<PoliceOfficerMiniGame>(); }

PoliceOfficerMiniGame::PoliceOfficerMiniGame()
    : MiniGame(
          {.helperName = "policeofficer",
           .background = "police_minigame_bg.jpg",
           // The options' own lines are not among them: each is played once, when its page
           // opens.
           .sounds = {"game_intro.mp3", "game_hint.mp3", "error_1.mp3", "encouragement_1.mp3", "game_completed.mp3",
                      "pickup.mp3", "feature_place.mp3", "wrong_selection.mp3", "captured.mp3", "next_feature.mp3"},
           .invitation = "Would you like to help me draw a poster of the wanted criminal?",
           .errorPrompts = {"error_1.mp3"},
           .encouragementPrompts = {"encouragement_1.mp3"}}) {}

void PoliceOfficerMiniGame::startGame() {
  // The poster and its empty face. The parts are added ears first, so hair, eyes, mouth and
  // nose draw over the ears; they stay hidden until the child picks them.
  Ref<Sprite> posterRef = addPicture(this, "poster.png", Vec2(0.75f, 0.56f));
  poster = posterRef.get();
  Ref<Sprite> faceRef = addPicture(poster, "face.png", Vec2(0.5f, 0.54f));
  face = faceRef.get();
  Ref<Sprite> ears = addPicture(face, "long_ears.png", Vec2(0.5f, 0.46f));
  Ref<Sprite> hair = addPicture(face, "black_hair.png", Vec2(0.49f, 0.82f));
  Ref<Sprite> eyes = addPicture(face, "blue_eyes.png", Vec2(0.5f, 0.57f));
  eyes->setScale(0.6f);
  Ref<Sprite> mouth = addPicture(face, "tongue_out_mouth.png", Vec2(0.5f, 0.21f));
  Ref<Sprite> nose = addPicture(face, "round_nose.png", Vec2(0.5f, 0.46f));
  nose->setScale(0.65f);
  faceParts = {hair.get(), eyes.get(), nose.get(), mouth.get(), ears.get()};
  for (Sprite* part : faceParts) part->setVisible(false);

  // The pad: a base sheet always under the pages, the five pages, and the clip over them all.
  Ref<Sprite> pad = addPicture(this, "paperpad.png", Vec2(0.29f, 0.55f));
  paperPad = pad.get();
  addPicture(paperPad, "paper.png", Vec2(0.5f, 0.5f));
  pages.clear();
  criminalFeatures.clear();
  pages.push_back(addHairOptionsToPaperPad());
  pages.push_back(addEyesOptionsToPaperPad());
  pages.push_back(addNoseOptionsToPaperPad());
  pages.push_back(addMouthOptionsToPaperPad());
  pages.push_back(addEarOptionsToPaperPad());
  Ref<Sprite> clip = Sprite::create(picture("clip.png"));
  clip->setAnchorPoint(Vec2(0.5f, 1.0f));
  clip->setNormalizedPosition(Vec2(0.1f, 1.0f));
  paperPad->addChild(clip, 200);
  // The back button stands in the top-left corner: on a narrow screen the pad moves right until
  // its clip (and its pages) are clear of it.
  if (backButton) {
    const Rect button = backButton->getWorldBoundingBox();
    const Rect held = clip->getWorldBoundingBox();
    const float overlap = button.maxX() + on_screen::kMargin - held.minX();
    if (overlap > 0 && held.maxY() > button.minY()) paperPad->setPosition(paperPad->getPosition() + Vec2(overlap, 0));
  }
  // And the poster keeps clear of the pad, whole on the screen.
  const float gap = paperPad->getWorldBoundingBox().maxX() + on_screen::kMargin - poster->getWorldBoundingBox().minX();
  if (gap > 0) poster->setPosition(poster->getPosition() + Vec2(gap, 0));
  on_screen::keep(poster);

  placedCount = 0;
  for (Sprite* page : pages) deActivateFeaturePage(page);

  // The hint (or the first page) waits for the whole invitation.
  runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                               narrateThen(sound("game_intro.mp3"), 0.5f, [this] { playHintStep(); });
                             })));
}

Sprite* PoliceOfficerMiniGame::addPage(const char* name, const char* labelPicture, const Option (&rows)[3],
                                       Placement place, float optionScale) {
  Ref<Sprite> page = addPicture(paperPad, "paper.png", Vec2(0.5f, 0.5f));
  addPicture(page.get(), labelPicture, Vec2(0.18f, 0.78f));

  std::vector<Ref<Feature>> options;
  for (const Option& row : rows) options.push_back(Feature::createFeatureWith(row.description, row.sound, row.picture));
  JTUtility::shuffleWithRand(options);
  const int right = std::uniform_int_distribution<int>(0, 2)(Engine::instance()->getRandom());

  const Size size = page->getContentSize();
  for (int i = 0; i < 3; ++i) {
    const Feature* option = options[static_cast<size_t>(i)].get();
    Ref<Sprite> s = Sprite::create(picture(option->getPicture()));
    s->setName(option->getPicture());
    if (optionScale != 1.0f) s->setScale(optionScale);
    page->addChild(s);
    const Vec2 at = place(i);
    s->setPosition(at.x * size.width, at.y * size.height);
    if (i == right) {
      s->setTag(kRightTag);
      criminalFeatures.push_back(options[static_cast<size_t>(i)]);
    }
  }
  page->setName(name);
  return page.get();
}

Sprite* PoliceOfficerMiniGame::addHairOptionsToPaperPad() {
  static const Option rows[3] = {{"black hair", "black_hair.mp3", "black_hair.png"},
                                 {"golden hair", "golden_hair.mp3", "blonde_hair.png"},
                                 {"brown hair", "brown_hair.mp3", "brown_hair.png"}};
  return addPage("Hair", "hair_label.png", rows, stacked, 0.9f);
}

Sprite* PoliceOfficerMiniGame::addEyesOptionsToPaperPad() {
  static const Option rows[3] = {{"blue eyes", "blue_eyes.mp3", "blue_eyes.png"},
                                 {"green eyes", "green_eyes.mp3", "green_eyes.png"},
                                 {"brown eyes", "brown_eyes.mp3", "brown_eyes.png"}};
  return addPage("Eyes", "eyes_label.png", rows, stacked, 1.0f);
}

Sprite* PoliceOfficerMiniGame::addNoseOptionsToPaperPad() {
  static const Option rows[3] = {{"a round nose", "round_nose.mp3", "round_nose.png"},
                                 {"a long nose", "long_nose.mp3", "long_nose.png"},
                                 {"a wide nose", "wide_nose.mp3", "broad_nose.png"}};
  return addPage("Nose", "nose_label.png", rows, sideBySide, 1.0f);
}

Sprite* PoliceOfficerMiniGame::addMouthOptionsToPaperPad() {
  static const Option rows[3] = {{"a smiling mouth", "smiling.mp3", "smiling_mouth.png"},
                                 {"his tongue sticking out", "tongue_out.mp3", "tongue_out_mouth.png"},
                                 {"a tooth sticking out", "tooth_out.mp3", "tooth_out_mouth.png"}};
  return addPage("Mouth", "mouth_label.png", rows, stacked, 1.0f);
}

Sprite* PoliceOfficerMiniGame::addEarOptionsToPaperPad() {
  static const Option rows[3] = {{"long ears", "long_ears.mp3", "long_ears.png"},
                                 {"round ears", "round_ears.mp3", "round_ears.png"},
                                 {"hairy ears", "hairy_ears.mp3", "hairy_ears.png"}};
  return addPage("Ear", "ears_label.png", rows, earRows, 1.0f);
}

void PoliceOfficerMiniGame::activateFeaturePage(Node* page) {
  page->setVisible(true);
  touchListener->setEnabled(true);
}

void PoliceOfficerMiniGame::deActivateFeaturePage(Node* page) {
  page->setVisible(false);
  touchListener->setEnabled(false);
}

void PoliceOfficerMiniGame::playHintStep() {
  if (hasHintBeenPlayed()) {
    runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] { openFirstPage(); })));
    return;
  }
  runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] {
                               setCurrentInstruction({sound("game_hint.mp3")});
                               narrateThen(sound("game_hint.mp3"), 0.5f, [this] { openFirstPage(); });
                             })));
}

void PoliceOfficerMiniGame::openFirstPage() {
  setHasHintBeenPlayed(true);
  currentPage = 0;
  activateFeaturePage(pages[0]);
  instructionsLabel->setString(kSentence + criminalFeatures[0]->getDescription());
  sayTask({criminalFeatures[0]->getSound()}, false);
}

void PoliceOfficerMiniGame::openNextPage() {
  currentPage = (currentPage + 1) % kPageCount;
  const size_t page = static_cast<size_t>(currentPage);
  activateFeaturePage(pages[page]);
  instructionsLabel->setString(kSentence + criminalFeatures[page]->getDescription());
  const std::string line = criminalFeatures[page]->getSound();
  // Current at once: a pick before it is said does not lose it, it is said at the next quiet
  // moment. The sentence waits for a praise still speaking.
  setCurrentInstruction({line});
  Ref<Sequence> turn = Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("next_feature.mp3"), 0.5f),
                                        CallFunc::create([this] { sayCurrentInstruction(); }));
  turn->setTag(kPageTurnTag);
  runAction(turn);
}

std::vector<Node*> PoliceOfficerMiniGame::dragCandidates() {
  // The label can be picked up too (and letting it go is a wrong choice).
  return childrenOf(pages[static_cast<size_t>(currentPage)]);
}

void PoliceOfficerMiniGame::onPickUp(Node*) { playEffect(sound("pickup.mp3"), false, 1.0f); }

void PoliceOfficerMiniGame::onDrop(Node* held) {
  // Where the finger lets go is not looked at: letting go chooses what is held.
  putSelectedItemHome();
  if (held->getTag() == kRightTag) {
    showFeature(held->getName());
    return;
  }
  // A second wrong choice restarts the correction. The correction is held by the narrator, so a
  // right choice before it is said drops it; "listen again" is followed by the page's sentence.
  wrongMove();
  // The sentence the page was about to say comes after the correction instead.
  stopActionByTag(kPageTurnTag);
  Narrator* narrator = Narrator::getInstance();
  narrator->cancel(Narrator::Kind::Correction);
  narrator->cancel(Narrator::Kind::Instruction);
  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("wrong_selection.mp3"), 0.5f)));
  playErrorPrompt(0.6f);
  for (const std::string& file : getCurrentInstruction()) narrator->sayLater(file, 0.62f, Narrator::Kind::Instruction);
}

void PoliceOfficerMiniGame::showFeature(const std::string& pictureName) {
  // The page is done: a correction (held or speaking) or a sentence still to come no longer fits.
  stopAllActions();
  rightMove();
  Narrator::getInstance()->cancel(Narrator::Kind::Instruction);
  playEffect(sound("feature_place.mp3"), false, 1.0f);
  Sprite* part = faceParts[static_cast<size_t>(currentPage)];
  part->setVisible(true);
  part->setTexture(picture(pictureName));
  Ref<ScaleBy> grow = ScaleBy::create(0.1f, 1.2f);
  part->runAction(Sequence::create(grow, grow->reverse()));
  ++placedCount;

  if (placedCount == kPageCount) {
    // The Ear page stays on show, without touches, until the end takes the pad away.
    touchListener->setEnabled(false);
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { playEndSequence(); })));
    return;
  }
  deActivateFeaturePage(pages[static_cast<size_t>(currentPage)]);
  if (placedCount % 2 == 1) {
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { openNextPage(); })));
  } else {
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { playEncouragementPrompt(); }),
                               DelayTime::create(0.8f), CallFunc::create([this] { openNextPage(); })));
  }
}

MiniGame::ShownMove PoliceOfficerMiniGame::moveToShow() {
  if (currentPage < 0 || currentPage >= static_cast<int>(pages.size())) return noMove();
  for (Node* option : childrenOf(pages[static_cast<size_t>(currentPage)])) {
    if (option->getTag() == kRightTag)
      return carry(option, worldPositionOf(faceParts[static_cast<size_t>(currentPage)]));
  }
  return noMove();
}

void PoliceOfficerMiniGame::playEndSequence() {
  background->removeFromParent();
  paperPad->removeFromParent();
  paperPad = nullptr;
  pages.clear();

  Ref<Sprite> endBackground = addPicture(this, "police_minigame_end_bg.png", Vec2(0.5f, 0.5f));
  background = endBackground.get();
  Ref<Sprite> body = addPicture(background, "criminal_body.png", Vec2(0.5f, 0.5f));
  replaceParentOfChild(face, body.get(), 1, true);
  face->setNormalizedPosition(Vec2(0.5f, 0.67f));
  poster->removeFromParent();
  poster = nullptr;
  addPicture(background, "middle_bars.png", Vec2(0.5f, 0.5f));

  const Size size = getContentSize();
  finish({.text = "You dit it chief! You helped us catch him.",
          .delay = 2.0f,
          .sound = "captured.mp3",
          .stars = {{background, Vec2(0.5f, 0.5f), Vec2(size.width / 3, size.height * 0.5f)}}});
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> policeofficer() { return PoliceOfficerMiniGame::createScene(); }
}  // namespace game_scenes
