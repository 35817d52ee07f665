#include "minigames/postman/postman_mini_game.h"

#include <algorithm>
#include <string>

#include "engine/action/action.h"
#include "engine/action/colour_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "engine/scene/render_texture.h"
#include "framework/jt_utility.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// How close, in screen points, a parcel must be released to its mailbox's anchor point.
constexpr float kDropDistance = 100;
// Inside a mailbox a parcel lies between the box's back (0) and its front (10).
constexpr int kInMailboxZOrder = 5;
constexpr int kMailboxFrontZOrder = 10;
// A game plays two streets of three: it ends once fewer than seven numbers are left.
constexpr size_t kNumbersForAnotherStreet = 7;

// prefix + n + suffix, e.g. "number_" 7 ".mp3".
std::string numbered(const char* prefix, int n, const char* suffix) {
  return std::string(prefix) + std::to_string(n) + suffix;
}

// The first three house numbers (the current street's), in an order of their own.
std::vector<int> shuffledStreetNumbers(const std::vector<int>& houseNumbers) {
  std::vector<int> street(houseNumbers.begin(), houseNumbers.begin() + std::min<size_t>(3, houseNumbers.size()));
  JTUtility::shuffleWithRand(street);
  return street;
}

}  // namespace

Ref<Scene> PostmanMiniGame::createScene() { return makeGameScene<PostmanMiniGame>(); }

Ref<PostmanMiniGame> PostmanMiniGame::create() { return makeGameLayer<PostmanMiniGame>(); }

PostmanMiniGame::PostmanMiniGame()
    : MiniGame({.helperName = "postman",
                // The first street; a new one slides in for the second round.
                .background = "postman_minigame_bg.png",
                // The entry and number sounds are played without preloading.
                .sounds = {"game_intro.mp3", "error_1.mp3", "incorrect.mp3", "encouragement_1.mp3",
                           "encouragement_2.mp3", "encouragement_3.mp3", "game_completed.mp3", "pickup.mp3",
                           "delivery.mp3", "return.mp3", "end_sound.mp3", "task.mp3"},
                .promptOnTop = true,
                .invitation = "Would you like to help me deliver some letters and packages?",
                // Loaded for the prompt rotation; this game itself plays from neither list.
                .errorPrompts = {"error_1.mp3"},
                .encouragementPrompts = {"encouragement_1.mp3", "encouragement_2.mp3", "encouragement_3.mp3"}}) {}

void PostmanMiniGame::startGame() {
  street = background;
  street->setLocalZOrder(-1);

  houseNumbers = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  JTUtility::shuffleWithRand(houseNumbers);

  addHousesAnimated(false);
  addPackagesToBeDelivered();

  // The narrator says the invitation whole, then the task; a pick cuts them, and the task is said
  // again at the next quiet moment.
  setCurrentInstruction({sound("task.mp3")});
  runAction(Sequence::create(DelayTime::create(0.5f), SayAction::create(sound("game_intro.mp3"), 0.5f),
                             CallFunc::create([this] { sayCurrentInstruction(true); })));

  // The child may start during the introduction.
  touchListener->setEnabled(true);
}

void PostmanMiniGame::addHousesAnimated(bool animated) {
  const std::vector<int> numbers = shuffledStreetNumbers(houseNumbers);

  if (animated) street = addPicture(this, "postman_minigame_bg.png", Vec2(0.5f, 0.5f), -1).get();

  const float columns[] = {0.26f, 0.53f, 0.76f};
  for (size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    Ref<Sprite> mailbox = addPicture(street, "mailbox_back.png", Vec2(columns[i], 0.6f));
    mailbox->setAnchorPoint(Vec2(0.5f, 0.7f));
    mailbox->setTag(n);
    mailboxes.push_back(mailbox);

    Ref<Sprite> front = Sprite::create(picture("mailbox_front.png"));
    front->setAnchorPoint(Vec2(0, 0));
    mailbox->addChild(front, kMailboxFrontZOrder);
    addPicture(front.get(), numbered("number_", n, ".png"), Vec2(0.6f, 0.73f));
  }

  if (animated) {
    const Vec2 target(visibleSize.width * 0.5f, visibleSize.height * 0.5f);
    const Size size = street->getContentSize();
    street->setPosition(street->getPosition().x + size.width, size.height * 0.5f);
    street->runAction(MoveTo::create(0.3f, target));
  }
}

void PostmanMiniGame::addPackagesToBeDelivered() {
  std::vector<std::string> pictures = {"package1.png", "package2.png", "package3.png"};
  JTUtility::shuffleWithRand(pictures);
  const std::vector<int> numbers = shuffledStreetNumbers(houseNumbers);

  for (int n = 0; n < 3; ++n) {
    const float f = static_cast<float>(15 + 35 * n) * 0.01f;
    const int number = numbers[static_cast<size_t>(n)];
    Ref<Sprite> parcel = addPicture(this, pictures[static_cast<size_t>(n)], Vec2(f, 0.13f));
    addPicture(parcel.get(), numbered("number_", number, ".png"), Vec2(0.5f, 0.45f));
    parcel->setTag(number);

    // Below its place, then it pops up with its own sound.
    parcel->setPosition(parcel->getPosition() - Vec2(0, 0.3f * visibleSize.height));
    Sprite* p = parcel.get();
    const Vec2 place(visibleSize.width * f, visibleSize.height * 0.13f);
    restAt(parcel.get(), place);
    parcel->runAction(
        Sequence::create(DelayTime::create(0.3f + 0.2f * static_cast<float>(n)), CallFunc::create([this, p, n, place] {
                           playEffect(sound(numbered("item_entry_", n + 1, ".mp3")), false, 1.0f);
                           p->runAction(MoveTo::create(0.1f, place));
                         })));
    parcels.push_back(parcel);
  }
  parcelsLeft = 3;
}

std::vector<Node*> PostmanMiniGame::dragCandidates() {
  std::vector<Node*> out;
  out.reserve(parcels.size());
  // A delivered parcel (inside its mailbox) is done: out of play for good.
  for (const Ref<Sprite>& p : parcels)
    if (std::find(mailboxes.begin(), mailboxes.end(), p->getParent()) == mailboxes.end()) out.push_back(p.get());
  return out;
}

void PostmanMiniGame::onPickUp(Node*) {
  // Cuts off the introduction, or a number or a correction still being said.
  SoundManager::getInstance()->stopAllEffect();
  playEffect(sound("pickup.mp3"), false, 1.0f);
}

void PostmanMiniGame::onDrop(Node* parcel) {
  std::vector<Node*> boxes;
  for (const Ref<Sprite>& mailbox : mailboxes) boxes.push_back(mailbox.get());
  // Near the mailbox's box, or mostly over its picture, its post included.
  Node* landed = dropTarget(parcel, boxes, kDropDistance);
  if (landed && landed->getTag() == parcel->getTag()) {
    deliver(static_cast<Sprite*>(landed));
    return;
  }
  playEffect(sound("return.mp3"), false, 1.0f);
  // A parcel still to deliver let go at a mailbox of another number, full or not: the correction
  // says to look at the number.
  const bool delivered = std::find(mailboxes.begin(), mailboxes.end(), parcel->getParent()) != mailboxes.end();
  if (!delivered && landed) {
    wrongMove();
    playErrorPrompt();
  }
  sendSelectedItemHome();
}

void PostmanMiniGame::deliver(Sprite* mailbox) {
  Node* parcel = selectedItem;
  rightMove();
  releaseSelectedItem();
  const Size size = mailbox->getContentSize();
  const int number = mailbox->getTag();

  // Behind the mailbox's front, just left of it, then in through its open end.
  replaceParentOfChild(parcel, mailbox, kInMailboxZOrder, true);
  parcel->setPosition(-0.4f * size.width, 0.7f * size.height);

  // Where it rests in the box.
  const Vec2 inside(0.4f * size.width, 0.7f * size.height);
  restAt(parcel, inside, 0.5f);
  touchListener->setEnabled(false);
  parcel->runAction(Sequence::create(
      Spawn::create(MoveTo::create(0.2f, inside), ScaleTo::create(0.2f, 0.5f),
                    Sequence::create(
                        DelayTime::create(0.1f), SoundAction::create(sound("delivery.mp3"), 0.5f),
                        SayAction::create(sound(numbered("number_", number, ".mp3")), 0.5f, Narrator::Kind::Answer))),
      CallFunc::create([this] { touchListener->setEnabled(true); })));

  mailbox->setTag(-1);
  if (--parcelsLeft == 0) {
    runAction(Sequence::create(DelayTime::create(1), CallFunc::create([this] { nextStreet(); })));
  }
}

MiniGame::ShownMove PostmanMiniGame::moveToShow() {
  for (const Ref<Sprite>& parcel : parcels) {
    if (std::find(mailboxes.begin(), mailboxes.end(), parcel->getParent()) != mailboxes.end()) continue;
    for (const Ref<Sprite>& mailbox : mailboxes) {
      if (mailbox->getTag() == parcel->getTag()) return carry(parcel.get(), worldPositionOf(mailbox.get()));
    }
  }
  return noMove();
}

void PostmanMiniGame::nextStreet() {
  if (houseNumbers.size() < kNumbersForAnotherStreet) {
    playEndSequence();
    return;
  }
  houseNumbers.erase(houseNumbers.begin(), houseNumbers.begin() + 3);
  // The old street slides out to the left and stays there, out of sight: hidden once it is
  // there, since the sides a wide screen shows of it (drawn mirrored) would still reach over the
  // new street's left part and show a seam.
  Node* old = street;
  street->runAction(Sequence::create(
      MoveTo::create(0.3f, Vec2(street->getPosition().x - street->getContentSize().width, street->getPosition().y)),
      CallFunc::create([old] { old->setVisible(false); })));
  addHousesAnimated(true);
  addPackagesToBeDelivered();
}

void PostmanMiniGame::playEndSequence() {
  // The street as it was, drawn once into a texture and shown in black, so it darkens what lies
  // under it by its own alpha: the end scene shows first as the street's dark silhouette, which
  // then fades away. Black under the normal blend is that darkening exactly (nothing of the
  // picture's colour is added), and every renderer draws it on its own: no blend of its own that
  // a renderer without custom blends would have to do pixel by pixel on the CPU.
  const Size size = getContentSize();
  Ref<RenderTexture> snapshot = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
  // The closing line as the van sets off (at once when there is no drawing target to fade),
  // and never sooner than two seconds: the line and the pause after it are heard whole.
  constexpr float kFade = 1.0f;
  finish({.text = "All done for the day! See you next time.",
          .delay = (snapshot ? kFade : 0.0f) + 0.1f,
          .sound = "end_sound.mp3",
          .atLeast = 2.0f});

  addPicture(this, "postman_minigame_end_bg.png", Vec2(0.5f, 0.5f));

  Ref<Sprite> truck = Sprite::create(picture("mail_truck1.png"));
  addPicture(truck.get(), "window_seat.png", Vec2(0.62f, 0.73f), -2);
  addPicture(truck.get(), "postman_in_truck.png", Vec2(0.625f, 0.73f), -1);
  std::vector<Sprite*> wheels = {addPicture(truck.get(), "wheel.png", Vec2(0.23f, 0.25f)).get(),
                                 addPicture(truck.get(), "wheel.png", Vec2(0.81f, 0.25f)).get()};
  truck->setNormalizedPosition(Vec2(0.03f, 0.36f));
  addChild(truck);

  Sprite* truckSprite = truck.get();
  if (!snapshot) {
    // No drawing target on this device: the end scene just shows at once.
    street->removeFromParentAndCleanup(true);
    street = nullptr;
    driveOff(truckSprite, wheels);
    return;
  }
  snapshot->setAnchorPoint(Vec2(0.5f, 0.5f));
  snapshot->setPosition(size.width / 2, size.height / 2);
  snapshot->beginWithClear(0, 0, 0, 0);
  snapshot->visitNode(street);
  snapshot->end();
  Sprite* shadow = snapshot->getSprite();
  shadow->setAnchorPoint(Vec2(0.5f, 0.5f));
  shadow->setColor(Color3B::black());
  // Default z-order, added last: over the end scene and the van, under the speech bubble.
  addChild(snapshot);
  shadow->setOpacity(255);

  street->removeFromParentAndCleanup(true);
  street = nullptr;

  shadow->runAction(Sequence::create(FadeTo::create(kFade, 0),
                                     CallFunc::create([this, truckSprite, wheels] { driveOff(truckSprite, wheels); })));
}

void PostmanMiniGame::driveOff(Sprite* truck, const std::vector<Sprite*>& wheels) {
  const float distance = getContentSize().width * 1.5f;
  truck->runAction(MoveBy::create(5, Vec2(distance, 0)));
  for (Sprite* wheel : wheels) {
    // Rolling without slipping: the angle is the distance over the radius, in degrees.
    wheel->runAction(RotateBy::create(5, distance / (wheel->getContentSize().width * 0.5f) * 57.29578f));
  }
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> postman() { return PostmanMiniGame::createScene(); }
}  // namespace game_scenes
