/*
 * Runs the screen where a grown-up records the game's lines one at a time and manages the packs
 * that hold them. record starts a count-in, onFrame moves it on to recording and watches the
 * microphone, and finishTake turns the samples into a take to review, which keep stores before
 * moving to the next line. mode_ decides which of these steps may run, and helper_ with index_
 * names the line on show. showLine redraws the page from that state and writes its own status, so
 * a message set before it is lost.
 */
#include "app/voices/voices_page.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/mini_games.h"
#include "app/voices/voice_pack.h"
#include "app/voices/voice_sound.h"
#include "app/voices/voices_setup.h"
#include "engine/audio/audio_capture.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/event/event_dispatcher.h"
#include "sound/sound_manager.h"

using namespace engine;
using voices::VoicePacks;

namespace {

namespace fs = std::filesystem;

const char* const kFont = "fonts/Trebuchet MS Bold.ttf";
const char* const kClick = "sfx/common/button_click.mp3";
// init schedules onFrame under this key and leave takes it off again, so both must use the same
// one.
const char* const kUpdateKey = "voices.update";
// Seconds of recording without a single sample before onFrame gives up on the microphone.
constexpr double kNoSound = 1.5;
// Begins in lower case because it is shown after "Cannot record: " or "Not kept: ".
const char* const kNoSoundText =
    "the microphone gives no sound. Allow the game to use it (the browser asks), or plug one in.";
const char* const kNothingHeardText = "Nothing heard. Check the microphone is on, then record again closer to it.";
constexpr Color3B kDark = {40, 60, 110};
constexpr Color3B kRed = {200, 40, 40};
constexpr Color3B kBlue = {40, 110, 200};
constexpr Color3B kGreen = {30, 140, 70};
constexpr Color3B kGrey = {110, 100, 95};
constexpr Color3B kTeal = {20, 120, 130};
constexpr Color4B kInk = {30, 30, 40, 255};

// The order in which cycleName and newPack go through the names. The first is also what ensurePack
// calls a pack it makes.
const char* const kNames[] = {"Family voices", "Mum", "Dad", "Grandma", "Grandpa", "Our teacher", "Our class"};
// Tags of the languages most spoken in homes and classrooms; "und" is "not said yet".
const char* const kLanguages[] = {"und", "en", "fr", "de", "es", "it", "pt", "nl", "pl", "ro", "tr", "ar", "fa",
                                  "ur",  "hi", "bn", "zh", "ja", "ko", "ru", "uk", "sv", "da", "nb", "fi", "el",
                                  "he",  "sw", "so", "am", "yo", "ha", "vi", "th", "id", "tl", "cy", "ga", "eu"};

// What kind of line it is, in the words a grown-up recording it needs.
std::string lineKind(const voices::Line& l) {
  // Without a slash rfind gives npos, and npos + 1 is 0, so the whole string is the name.
  const std::string name = l.file.substr(l.file.rfind('/') + 1);
  // Tested first: the name also contains "hint", and a line marked info would otherwise get the
  // more general wording below.
  if (name.rfind("intro_with_hint", 0) == 0) return "the info page's welcome";
  if (l.info) return "a name on the info page";
  if (name.rfind("game_intro", 0) == 0) return "the invitation";
  if (name.find("hint") != std::string::npos) return "a hint";
  if (name.rfind("encouragement", 0) == 0) return "praise";
  if (name.rfind("error", 0) == 0) return "a gentle correction";
  if (name.rfind("game_completed", 0) == 0 || name.rfind("end", 0) == 0) return "the closing line";
  if (name.rfind("number", 0) == 0) return "a number word";
  return "a line of the game";
}

// The anchor is the left edge at mid height, so setPosition gives where the text starts and its
// vertical centre.
Ref<Label> text(const std::string& s, float size, Color4B colour, Size box = Size(), TextHAlign h = TextHAlign::Left) {
  Ref<Label> l = Label::createWithTTF(s, kFont, size, box, h, TextVAlign::Center);
  l->setTextColor(colour);
  l->setAnchorPoint({0, 0.5f});
  return l;
}

// Whether a take holds a line at all, judged on 10 ms windows as the trim judges them. A click
// (a tap on the microphone) or a muffled murmur from across the room is not a line: it would be
// kept as a blip and the game would go quiet where the line should be. How much sound a line
// needs follows the line's own length, so a one-word line ("egg") still passes.
constexpr double kQuietestSpeechDb = -45.0;  // a voice near the microphone is far louder
// Uses the same offset removal, windows and threshold as prepareTake but asks for more: a loudest
// window of -45 dBFS instead of -50, and enough windows above the threshold.
bool heardALine(const std::vector<std::int16_t>& raw, double builtSeconds) {
  const std::size_t window = voices::kRate / 100;
  double mean = 0;
  for (std::int16_t v : raw) mean += v;
  // At least 1, so that an empty take does not divide by zero. It has no windows and is refused
  // below.
  mean /= static_cast<double>(std::max<std::size_t>(1, raw.size()));
  std::vector<double> level(raw.size() / window);
  double loudest = 0;
  for (std::size_t w = 0; w < level.size(); ++w) {
    double sum = 0;
    for (std::size_t i = w * window; i < (w + 1) * window; ++i) sum += (raw[i] - mean) * (raw[i] - mean);
    level[w] = std::sqrt(sum / static_cast<double>(window)) / 32768.0;
    loudest = std::max(loudest, level[w]);
  }
  if (loudest <= 0 || 20.0 * std::log10(loudest) < kQuietestSpeechDb) return false;
  const double threshold = std::max(loudest * std::pow(10.0, -30.0 / 20), std::pow(10.0, -55.0 / 20));
  // A window lasts about 10 ms, so the count divided by 100 is seconds. The loud windows need not
  // follow one another.
  const double heard =
      static_cast<double>(std::count_if(level.begin(), level.end(), [&](double l) { return l >= threshold; })) / 100.0;
  // A built line of 0.4 s asks for 0.24 s of sound, one of 2 s is held to the upper limit of 0.3
  // s, and one of 0.1 s to the lower limit of 0.1 s.
  return heard >= std::clamp(builtSeconds * 0.6, 0.1, 0.3);
}

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", s);
  return buf;
}

// Where a pack is written from this page, and where one to take in is looked for.
std::string shareFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return VoicePacks::instance().folder();
  const fs::path downloads = fs::path(home) / "Downloads";
  std::error_code ec;
  // The error_code form does not throw when there is no Downloads folder; the home folder is used
  // then.
  return fs::is_directory(downloads, ec) ? downloads.string() : std::string(home);
}

// Held outside the page, so the platform's hooks can be set before a page exists and outlast it.
VoicesPage::Sharing gSharing;
// Not an owner. The destructor clears it, so that openPage does not hand out a page that is gone.
VoicesPage* gOpen = nullptr;

}  // namespace

void VoicesPage::setSharing(Sharing sharing) { gSharing = std::move(sharing); }
VoicesPage* VoicesPage::openPage() { return gOpen; }

// Null when the page could not be set up, so a caller must check before showing the scene.
Ref<Scene> VoicesPage::createScene() {
  Ref<Scene> scene = Scene::create();
  Ref<VoicesPage> page = create();
  if (!page) return nullptr;
  scene->addChild(page);
  return scene;
}

Ref<VoicesPage> VoicesPage::create() {
  Ref<VoicesPage> p = makeRef<VoicesPage>();
  if (!p->init()) return nullptr;
  return p;
}

VoicesPage::~VoicesPage() {
  // Another page may have taken the place by now, so only this page's own entry is cleared.
  if (gOpen == this) gOpen = nullptr;
  // Covers a page destroyed without leave: its take's file would otherwise stay on disk.
  dropTake();
}

// Builds the controls and keeps plain pointers to those that change later, while the page holds
// them as children. chooseHelper(0) must come after they are all made, because showLine writes to
// the labels and buttons. gOpen is set last, so a page that failed to set up is not announced.
bool VoicesPage::init() {
  Engine* e = Engine::instance();
  if (!e) return false;
  const Size v = e->getVisibleSize();
  setContentSize(v);
  voices::refreshPacks();
  addChild(ColorLayer::create({244, 240, 232, 255}, v.width, v.height));
  helpers_ = VoicePacks::instance().catalogue().groups();

  // The pack bar.
  Ref<ColorLayer> top = ColorLayer::create({kDark.r, kDark.g, kDark.b, 255}, v.width, 170);
  top->setPosition(0, v.height - 170);
  addChild(top);
  Ref<Label> title = text("Voices", 46, {255, 255, 255, 255});
  title->setPosition(28, v.height - 44);
  addChild(title);
  Ref<Label> pack = text("", 24, {230, 235, 255, 255}, Size(v.width - 430, 60));
  pack->setPosition(230, v.height - 44);
  addChild(pack);
  packLabel_ = pack.get();
  // Makes a button that calls a member function of this page and adds it as a child. The returned
  // pointer is good for as long as the page keeps that child.
  auto button = [this](const std::string& s, Size size, Color3B c, Vec2 centre, void (VoicesPage::*fn)(),
                       const std::string& name, float font = 28) {
    Ref<BigButton> b = BigButton::create(
        s, size, c, [this, fn] { (this->*fn)(); }, font);
    b->placeCentre(centre);
    b->setName(name);
    addChild(b, 2);
    return b.get();
  };
  done_ = button("Done", {170, 66}, kGreen, {v.width - 105, v.height - 44}, &VoicesPage::leave, "voices.done");
  const float barY = v.height - 123;
  // Margins of 20 at both sides and five gaps of 14: a page 1280 wide gives (1280 - 40 - 70) / 6 =
  // 195.
  const float w = (v.width - 40 - 5 * 14) / 6;
  const char* barNames[] = {"New pack", "Use another", "Name", "Language", "Export", "Import"};
  void (VoicesPage::*barFns[])() = {&VoicesPage::newPack,       &VoicesPage::cyclePack,  &VoicesPage::cycleName,
                                    &VoicesPage::cycleLanguage, &VoicesPage::exportPack, &VoicesPage::importPack};
  const char* barKeys[] = {"voices.new",      "voices.pack",   "voices.name",
                           "voices.language", "voices.export", "voices.import"};
  // Entry i of barNames, barFns, barKeys and this array belongs to one button. Another button
  // needs a place in all four, and the 6 and the five gaps in the width change with it.
  BigButton** bar[] = {&newPack_, &pack_, &name_, &language_, &export_, &import_};
  for (int i = 0; i < 6; ++i)
    *bar[i] = button(barNames[i], {w, 70}, kTeal, {20 + w / 2 + static_cast<float>(i) * (w + 14), barY}, barFns[i],
                     barKeys[i], 24);

  // The helpers, two columns.
  // On a narrower screen (a 4:3 tablet) the helpers' column gives the line more room.
  const bool narrow = v.width < 1200;
  const float hw = narrow ? 150 : 200, hh = 78;
  // Even indexes go left and odd ones right: index 5 is in the right column of the third row.
  for (std::size_t i = 0; i < helpers_.size(); ++i) {
    const float x = 20 + hw / 2 + static_cast<float>(i % 2) * (hw + 12);
    const float y = v.height - 222 - static_cast<float>(i / 2) * (hh + 10);
    Ref<BigButton> b = BigButton::create(
        "", {hw, hh}, kBlue, [this, i] { chooseHelper(i); }, 24);
    b->placeCentre({x, y});
    b->setName("voices.helper." + helpers_[i]);
    addChild(b, 2);
    helperButtons_.push_back(b.get());
  }

  // The line.
  const float left = 20 + 2 * hw + 12 + 28, width = v.width - left - 24;
  Ref<Label> header = text("", 30, kInk, Size(width, 44));
  header->setPosition(left, v.height - 212);
  addChild(header);
  header_ = header.get();
  Ref<ColorLayer> paper = ColorLayer::create({255, 255, 255, 255}, width, 160);
  paper->setPosition(left, v.height - 400);
  addChild(paper);
  Ref<Label> words = text("", narrow ? 34 : 40, kInk, Size(width - 40, 150), TextHAlign::Center);
  words->setPosition(left + 20, v.height - 320);
  addChild(words);
  words_ = words.get();
  Ref<Label> file = text("", 18, {110, 110, 120, 255}, Size(width, 24));
  file->setPosition(left, v.height - 424);
  addChild(file);
  fileLabel_ = file.get();
  Ref<Label> status = text("", 28, kInk, Size(width, 60));
  status->setPosition(left, v.height - 462);
  addChild(status);
  status_ = status.get();
  Ref<ColorLayer> meterBack = ColorLayer::create({210, 205, 200, 255}, width, 26);
  meterBack->setPosition(left, v.height - 520);
  addChild(meterBack);
  Ref<ColorLayer> meter = ColorLayer::create({kGreen.r, kGreen.g, kGreen.b, 255}, width, 26);
  meter->setPosition(left, v.height - 520);
  // Scaled from its left edge, so that onFrame can use a level from 0 to 1 directly as the bar's
  // length.
  meter->setScaleX(0);
  meter->setAnchorPoint({0, 0});
  addChild(meter);
  meter_ = meter.get();
  meterWidth_ = width;

  // Four big controls a row: what a take needs above, moving between lines below.
  const float bw = (width - 3 * 16) / 4, by = v.height - 590;
  // The centre of column i, used by both rows so that their buttons line up.
  auto at = [&](int i, float size) { return left + size / 2 + static_cast<float>(i) * (size + 16); };
  record_ = button("Record", {bw, 110}, kRed, {at(0, bw), by}, &VoicesPage::record, "voices.record", 34);
  stop_ = button("Stop", {bw, 110}, kDark, {at(1, bw), by}, &VoicesPage::stop, "voices.stop", 34);
  listen_ = button("Listen", {bw, 110}, kBlue, {at(2, bw), by}, &VoicesPage::listen, "voices.listen", 34);
  keep_ = button("Keep", {bw, 110}, kGreen, {at(3, bw), by}, &VoicesPage::keep, "voices.keep", 34);
  const float ny = 58;
  previous_ = button("< Previous", {bw, 84}, kDark, {at(0, bw), ny}, &VoicesPage::previousLine, "voices.previous", 26);
  built_ = button("Hear the game's voice", {bw, 84}, kGrey, {at(1, bw), ny}, &VoicesPage::hearBuiltVoice,
                  "voices.built", 24);
  delete_ = button("Delete", {bw, 84}, kGrey, {at(2, bw), ny}, &VoicesPage::deleteLine, "voices.delete", 26);
  next_ = button("Next line >", {bw, 84}, kDark, {at(3, bw), ny}, &VoicesPage::nextLine, "voices.next", 26);

  Ref<KeyboardListener> keys = KeyboardListener::create();
  // leave does nothing during a count-in or a recording, so Back ends that first and a second
  // press leaves the page.
  keys->onKeyReleased = [this](KeyCode key) {
    if (key != KeyCode::Back) return;
    if (mode_ == Mode::CountIn || mode_ == Mode::Recording)
      stop();
    else
      leave();
  };
  e->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
  // The count-in, the meter and the limit on a take's length all move on in onFrame, so recording
  // works only while this is scheduled.
  schedule([this](float dt) { onFrame(dt); }, 0.0f, kUpdateKey);
  // Music would get into the recording and play over the takes. leave starts it again.
  SoundManager::getInstance()->pauseBackgroundMusic();
  chooseHelper(0);
  gOpen = this;
  return true;
}

void VoicesPage::onExit() {
  // Closes the microphone when the page goes off the screen, even in the middle of a take.
  if (AudioCapture* c = AudioCapture::instance()) c->stop();
  Layer::onExit();
}

std::vector<const voices::Line*> VoicesPage::lines() const {
  if (helper_ >= helpers_.size()) return {};
  return VoicePacks::instance().catalogue().linesOf(helpers_[helper_]);
}

// Null when the helper has no line at index_, as with an empty catalogue, so callers test the
// result before using it.
const voices::Line* VoicesPage::line() const {
  const auto all = lines();
  return index_ < all.size() ? all[index_] : nullptr;
}

// Keeps the text beside the label. Writing to status_ directly would leave the two different.
void VoicesPage::setStatus(const std::string& s) {
  statusText_ = s;
  status_->setString(s);
}

void VoicesPage::chooseHelper(std::size_t index) {
  // A take belongs to the line it was begun on, so the line may not change until the recording is
  // stopped.
  if (mode_ == Mode::CountIn || mode_ == Mode::Recording) return;
  dropTake();
  // Held to the last helper. With no helpers it becomes 0, and lines() then returns an empty list.
  helper_ = std::min(index, helpers_.empty() ? 0 : helpers_.size() - 1);
  index_ = 0;
  showLine();
}

void VoicesPage::nextLine() {
  if (mode_ == Mode::CountIn || mode_ == Mode::Recording) return;
  dropTake();
  const auto all = lines();
  // At the last line of the last helper neither branch runs, and the same line is shown again.
  if (index_ + 1 < all.size()) {
    ++index_;
  } else if (helper_ + 1 < helpers_.size()) {
    ++helper_;  // the next helper's first line: a whole game, then the next, in one sitting
    index_ = 0;
  }
  showLine();
}

void VoicesPage::previousLine() {
  if (mode_ == Mode::CountIn || mode_ == Mode::Recording) return;
  dropTake();
  // Stays within the helper, unlike nextLine: from a first line it does not go back to the helper
  // before.
  if (index_ > 0) --index_;
  showLine();
}

void VoicesPage::showLine() {
  const voices::Line* l = line();
  const auto all = lines();
  // Even with no line the pack bar and the buttons are brought up to date, so packs can still be
  // managed.
  if (!l) {
    header_->setString("No lines to record: the asset folder lists none.");
    words_->setString("");
    fileLabel_->setString("");
    setStatus("");
    showPack();
    showButtons();
    return;
  }
  header_->setString(MiniGames::helperTitle(l->group) + "  -  line " + std::to_string(index_ + 1) + " of " +
                     std::to_string(all.size()) + "  -  " + lineKind(*l));
  words_->setString(l->words);
  fileLabel_->setString(l->file);
  VoicePacks& packs = VoicePacks::instance();
  // Empty both when no pack is in use and when the pack lacks this line; either way the built
  // voice speaks.
  const std::string own = packs.currentId().empty() ? "" : packs.linePath(packs.currentId(), l->file);
  if (own.empty()) {
    setStatus("Not recorded yet: the game's own voice says it (" + seconds(l->builtSeconds) + ").");
  } else {
    // The length shown is measured by decoding the recording. The read is bounded by the largest
    // line a pack may hold.
    engine::FileRead r = engine::readFileBounded(own, voices::kMaxLineBytes);
    const voices::Decoded d = voices::decodeLine(reinterpret_cast<const std::uint8_t*>(r.text.data()), r.text.size());
    setStatus("Recorded (" + seconds(d.seconds) + "). Listen, or record it again.");
  }
  showPack();
  showButtons();
}

void VoicesPage::showPack() {
  VoicePacks& packs = VoicePacks::instance();
  const voices::PackInfo p = packs.current();
  const std::size_t total = packs.catalogue().lines().size();
  if (packs.currentId().empty()) {
    packLabel_->setString("No voice pack in use: the game speaks with its own voice. Record a line to start one.");
  } else {
    char kb[32];
    std::snprintf(kb, sizeof kb, "%.0f KB", static_cast<double>(p.bytes) / 1024.0);
    packLabel_->setString("In use: \"" + p.name + "\", language " + (p.language == "und" ? "not set" : p.language) +
                          "  -  " + std::to_string(p.lines) + " of " + std::to_string(total) + " lines recorded (" +
                          kb + ")");
  }
  // Counted afresh at each call, so the figures follow a line kept, a line deleted or a change of
  // pack. With no pack in use each helper shows 0.
  for (std::size_t i = 0; i < helperButtons_.size(); ++i) {
    const auto ls = packs.catalogue().linesOf(helpers_[i]);
    std::size_t done = 0;
    if (!packs.currentId().empty())
      for (const voices::Line* l : ls) done += packs.hasLine(packs.currentId(), l->file) ? 1 : 0;
    helperButtons_[i]->setText(MiniGames::helperTitle(helpers_[i]) + "\n" + std::to_string(done) + " of " +
                               std::to_string(ls.size()));
    helperButtons_[i]->setChosen(i == helper_);
  }
}

// Works out what each control may do from mode_, the line and the pack in use, so it has to run
// after a change to any of them. During a count-in or a recording only Stop is on. Keep needs a
// take in review, and Delete is off then, because it acts on the recording in the pack and not on
// the new take.
void VoicesPage::showButtons() {
  VoicePacks& packs = VoicePacks::instance();
  const bool busy = mode_ == Mode::CountIn || mode_ == Mode::Recording;
  const bool review = mode_ == Mode::Review;
  const voices::Line* l = line();
  const bool recorded = l && !packs.currentId().empty() && packs.hasLine(packs.currentId(), l->file);
  record_->setText(review ? "Redo" : "Record");
  record_->setEnabled(!busy && l);
  stop_->setEnabled(busy);
  listen_->setEnabled(!busy && (review || recorded));
  keep_->setEnabled(review);
  delete_->setEnabled(!busy && !review && recorded);
  previous_->setEnabled(!busy && index_ > 0);
  next_->setEnabled(!busy && l);
  built_->setEnabled(!busy && l);
  // Name, Language and Export act on the pack in use and need one. New pack, Use another and
  // Import work without.
  const bool hasPack = !packs.currentId().empty();
  for (BigButton* b : {newPack_, pack_, import_, done_}) b->setEnabled(!busy);
  for (BigButton* b : {name_, language_, export_}) b->setEnabled(!busy && hasPack);
  for (BigButton* b : helperButtons_) b->setEnabled(!busy);
}

// Called from keep, so a pack is made for the first line kept and not for the first try. create
// also puts the new pack in use, which is why keep can read currentId straight afterwards.
bool VoicesPage::ensurePack() {
  VoicePacks& packs = VoicePacks::instance();
  if (!packs.currentId().empty()) return true;
  std::string error;
  if (packs.create(kNames[0], "und", error).empty()) {
    setStatus("Cannot make a voice pack: " + error);
    return false;
  }
  return true;
}

// Starts the count-in only; onFrame opens the microphone once the beats are over. A take in review
// is dropped first, which is what Redo does.
void VoicesPage::record() {
  if (mode_ == Mode::CountIn || mode_ == Mode::Recording || !line()) return;
  dropTake();
  // Asked before anything is spoken, since a read-only copy would refuse to keep the line
  // afterwards.
  if (VoicePacks::instance().readOnly()) {
    setStatus("Another copy of the game is open: record there, then close this one.");
    return;
  }
  if (!AudioCapture::instance()) {
    setStatus("No microphone here: this device cannot record.");
    return;
  }
  mode_ = Mode::CountIn;
  modeStart_ = Engine::instance()->getTime();
  // Stands for no beat shown yet, so the onFrame call below finds beat 1 new and shows the first
  // number at once.
  beatShown_ = 0;
  showButtons();
  onFrame(0);
}

// The time step is not used. Progress is the engine's clock less modeStart_, so uneven frames do
// not stretch a beat or a take.
void VoicesPage::onFrame(float) {
  const double now = Engine::instance()->getTime();
  AudioCapture* capture = AudioCapture::instance();
  if (mode_ == Mode::CountIn) {
    // Whole beats gone by. The status shows kBeats - beat, which counts down to 1 before the
    // recording starts.
    const int beat = static_cast<int>((now - modeStart_) / kBeat);
    if (beat >= kBeats) {
      std::string error;
      const std::size_t max = static_cast<std::size_t>(voices::kMaxTakeSeconds * voices::kRate);
      // The capture gets room for 16 * 16160 = 258560 samples. If it cannot start, mode_ goes back
      // to Idle so that the buttons work again.
      if (!capture || !capture->start(voices::kRate, max, error)) {
        mode_ = Mode::Idle;
        setStatus(error.empty() ? "No microphone here." : "Cannot record: " + error);
        showButtons();
        return;
      }
      mode_ = Mode::Recording;
      // From here modeStart_ marks the start of the recording; finishTake works out the take's
      // length from it.
      modeStart_ = now;
      setStatus("Speak now! Tap Stop when the line is said.");
    } else if (beat + 1 != beatShown_) {
      // Remembered so that this runs once a beat and not once a frame, or the click would sound
      // again and again.
      beatShown_ = beat + 1;
      setStatus("Get ready...   " + std::to_string(kBeats - beat));
      SoundManager::getInstance()->playEffect(kClick, false, 1.0f, true);
    }
  }
  if (mode_ == Mode::Recording && capture) {
    // A hand-stepped run's clock runs ahead of the microphone: it is held to within a tenth of
    // a second of it, so the meter shows what is being said. On the wall clock the device is
    // never that far behind and this does not wait.
    const double behind = (now - modeStart_ - 0.1) * voices::kRate;
    // At 2 s into a take the samples up to 1.9 s should be there: 1.9 * 16160 = 30704. The short
    // limit keeps a silent microphone from holding up the frame for long.
    if (behind > 0) capture->waitFor(static_cast<std::size_t>(behind), 0.05);
    // The newest 808 samples, a twentieth of a second.
    const std::vector<std::int16_t> last = capture->latest(voices::kRate / 20);
    meter_->setScaleX(voices::meterLevel(last.data(), last.size()));
    // A meter level above 0.95 is louder than -3 dBFS.
    meter_->setColor(voices::meterLevel(last.data(), last.size()) > 0.95f ? kRed : kGreen);
    std::string failure = capture->failure();
    // A browser opens the microphone only once the grown-up allows it; refused (or with none
    // plugged in) it gives no sound at all, not even silence.
    if (failure.empty() && capture->captured() == 0 && now - modeStart_ > kNoSound) failure = kNoSoundText;
    if (!failure.empty()) {
      // The capture is stopped without taking its samples, so nothing of a failed recording
      // reaches review.
      capture->stop();
      mode_ = Mode::Idle;
      meter_->setScaleX(0);
      setStatus("Cannot record: " + failure);
      showButtons();
    } else if (now - modeStart_ >= voices::kMaxTakeSeconds - 0.05) {
      // Reached at 15.95 s, just inside the room the capture was given, and handled like a tap on
      // Stop.
      finishTake();  // a line is at most about 15 s
    }
  } else {
    meter_->setScaleX(0);
  }
}

void VoicesPage::stop() {
  // The microphone has not been opened yet, so there is no take to finish.
  if (mode_ == Mode::CountIn) {
    mode_ = Mode::Idle;
    setStatus("Stopped before the recording began.");
    showButtons();
    return;
  }
  if (mode_ == Mode::Recording) finishTake();
}

// Ends the recording in one of two ways: in Review with an encoded take, or in Idle with the
// reason in the status. Each early return refreshes the buttons, which would otherwise stay as
// they were while recording.
void VoicesPage::finishTake() {
  AudioCapture* capture = AudioCapture::instance();
  const double now = Engine::instance()->getTime();
  // A take of 2.5 s wants 2.5 * 16160 = 40400 samples. The lower bound of 0 matters because a
  // negative number must not be cast to an unsigned count.
  const std::size_t wanted = static_cast<std::size_t>(std::max(0.0, now - modeStart_) * voices::kRate);
  std::vector<std::int16_t> raw;
  if (capture) {
    // The take is as long as the game's clock says it lasted. On the wall clock the device has
    // that much already (a buffer's worth may be on its way); a hand-stepped run waits for it.
    capture->waitFor(wanted, static_cast<double>(wanted) / voices::kRate + 5.0);
    // Comes after the wait, because the samples still missing arrive only while the capture runs.
    capture->stop();
    raw = capture->take();
    if (raw.size() > wanted) raw.resize(wanted);
  }
  meter_->setScaleX(0);
  if (raw.empty()) {
    mode_ = Mode::Idle;
    setStatus(std::string("Not kept: ") + kNoSoundText);
    showButtons();
    return;
  }
  const voices::Line* l = line();
  // Judged on the raw samples, because prepareTake would raise even a faint murmur to the voice's
  // loudness.
  if (!heardALine(raw, l ? l->builtSeconds : 1.0)) {
    mode_ = Mode::Idle;
    setStatus(kNothingHeardText);
    showButtons();
    return;
  }
  const voices::Prepared p = voices::prepareTake(raw);
  if (!p.problem.empty()) {
    mode_ = Mode::Idle;
    setStatus("Not kept: " + p.problem);
    showButtons();
    return;
  }
  // These are the bytes keep stores. The file written below serves only to play the take back.
  take_ = voices::encodeLine(p.samples);
  // Decoding gives the length as it will play, including the silence that fills the last block
  // (less than 505 / 16160, about 0.03 s).
  takeSeconds_ = voices::decodeLine(take_).seconds;
  // A new name for each take: the audio cache knows a file by its name.
  takePath_ = (fs::path(VoicePacks::instance().folder()) / (".take-" + std::to_string(++takeCount_) + ".wav")).string();
  if (std::FILE* f = std::fopen(takePath_.c_str(), "wb")) {
    std::fwrite(take_.data(), 1, take_.size(), f);
    std::fclose(f);
  }
  mode_ = Mode::Review;
  setStatus("Recorded " + seconds(takeSeconds_) + ". Listen, then Keep it or Redo.");
  showButtons();
}

// Forgets the take in hand. The sound is stopped and unloaded before its file is removed, so the
// file goes last. With no take it only stops what is playing, so it may be called at any time and
// more than once.
void VoicesPage::dropTake() {
  if (playing_ >= 0) SoundManager::getInstance()->stopEffect(playing_);
  playing_ = -1;
  if (!takePath_.empty()) {
    SoundManager::getInstance()->unloadEffect(takePath_);
    std::error_code ec;
    fs::remove(takePath_, ec);
  }
  takePath_.clear();
  take_.clear();
  // A count-in or a recording has no finished take to drop, so those modes are left as they are.
  if (mode_ == Mode::Review) mode_ = Mode::Idle;
}

void VoicesPage::listen() {
  // Stopped first, so that two tries of a line do not sound over each other.
  if (playing_ >= 0) SoundManager::getInstance()->stopEffect(playing_);
  const voices::Line* l = line();
  if (mode_ == Mode::Review && !takePath_.empty())
    playing_ = SoundManager::getInstance()->playEffect(takePath_, false, 1.0f, false);
  else if (l)
    playing_ = SoundManager::getInstance()->playEffect(l->file, false, 1.0f, false);  // the pack's take
}

void VoicesPage::hearBuiltVoice() {
  const voices::Line* l = line();
  if (!l) return;
  if (playing_ >= 0) SoundManager::getInstance()->stopEffect(playing_);
  // By its full path: the line's own name would find the recording.
  const std::string path = Engine::instance()->getFileUtils().fullPathForFilename(l->file);
  if (!path.empty()) playing_ = SoundManager::getInstance()->playEffect(path, false, 1.0f, false);
}

void VoicesPage::keep() {
  const voices::Line* l = line();
  // ensurePack stands last in the test, so no pack is made unless there is both a take and a line
  // to keep.
  if (mode_ != Mode::Review || !l || !ensurePack()) return;
  VoicePacks& packs = VoicePacks::instance();
  std::string error;
  // On failure the take and the Review mode stay, so Keep can be tapped again.
  if (!packs.keepLine(packs.currentId(), l->file, take_, error)) {
    setStatus("Not kept: " + error);
    return;
  }
  // Only after keepLine, which still needs the bytes in take_ that this clears.
  dropTake();
  mode_ = Mode::Idle;
  // Also redraws the page, so the counts include the line just kept.
  nextLine();
}

void VoicesPage::deleteLine() {
  const voices::Line* l = line();
  VoicePacks& packs = VoicePacks::instance();
  if (!l || packs.currentId().empty()) return;
  packs.deleteLine(packs.currentId(), l->file);
  showLine();
  setStatus("Deleted: the game's own voice says it again.");
}

void VoicesPage::newPack() {
  dropTake();
  VoicePacks& packs = VoicePacks::instance();
  std::string error;
  // Names are given by the number of packs: with three there already the next is "Grandma", and
  // the eighth pack starts again at "Family voices".
  const std::string name = kNames[packs.packs().size() % std::size(kNames)];
  if (packs.create(name, "und", error).empty()) {
    setStatus("Cannot make a voice pack: " + error);
    return;
  }
  showLine();
  setStatus("A new pack, \"" + name + "\", is in use. Tap Name and Language to change them.");
}

void VoicesPage::cyclePack() {
  dropTake();
  VoicePacks& packs = VoicePacks::instance();
  const std::vector<voices::PackInfo> all = packs.packs();
  // Each tap: the next pack, and after the last, none (the game's own voice).
  std::string nextId;
  // nextId stays empty, meaning no pack, after the last one or when the pack in use is not in the
  // list. With packs A and B the taps go from none to A, to B and back to none.
  auto it = std::find_if(all.begin(), all.end(), [&](const voices::PackInfo& p) { return p.id == packs.currentId(); });
  if (packs.currentId().empty())
    nextId = all.empty() ? "" : all.front().id;
  else if (it != all.end() && it + 1 != all.end())
    nextId = (it + 1)->id;
  std::string error;
  if (!packs.use(nextId, error)) setStatus(error);
  showLine();
}

// Moves the pack in use one name on: "Our class" at 6 gives (6 + 1) % 7 = 0, "Family voices".
// rename sets both name and language, so the language is passed on as it was.
void VoicesPage::cycleName() {
  VoicePacks& packs = VoicePacks::instance();
  const voices::PackInfo p = packs.current();
  if (p.id.empty()) return;
  std::size_t i = 0;
  while (i < std::size(kNames) && p.name != kNames[i]) ++i;
  std::string error;
  packs.rename(p.id, kNames[(i + 1) % std::size(kNames)], p.language, error);
  showPack();
}

// Works as cycleName does, with the name passed on unchanged: "und" is followed by "en", and "eu"
// at the end by "und" again.
void VoicesPage::cycleLanguage() {
  VoicePacks& packs = VoicePacks::instance();
  const voices::PackInfo p = packs.current();
  if (p.id.empty()) return;
  std::size_t i = 0;
  while (i < std::size(kLanguages) && p.language != kLanguages[i]) ++i;
  std::string error;
  packs.rename(p.id, p.name, kLanguages[(i + 1) % std::size(kLanguages)], error);
  showPack();
}

void VoicesPage::exportPack() {
  VoicePacks& packs = VoicePacks::instance();
  const voices::PackInfo p = packs.current();
  if (p.id.empty()) return;
  std::string base = "Jobtown voices - " + p.name + " (" + p.language + ")";
  // The pack's name becomes part of a file name, where a slash would be read as a folder.
  std::replace_if(
      base.begin(), base.end(), [](char c) { return c == '/' || c == '\\'; }, '-');
  const std::string name = base + ".jobtown-voices";
  // With an offer hook the pack goes to a passing file in the voices folder, and the full name is
  // only handed to the hook. Without one the file carries that name itself and stays in the share
  // folder.
  const std::string path = (fs::path(gSharing.offer ? VoicePacks::instance().folder() : shareFolder()) /
                            (gSharing.offer ? ".export.jobtown-voices" : name))
                               .string();
  std::string error;
  if (!packs.exportPack(p.id, path, error)) {
    setStatus("Not written: " + error);
  } else if (gSharing.offer) {
    gSharing.offer(path, name);  // the platform has taken its copy
    std::error_code ec;
    fs::remove(path, ec);
    setStatus("Saved as \"" + name + "\" in the downloads.");
  } else {
    setStatus("Written to " + path);
  }
}

void VoicesPage::importPack() {
  dropTake();
  if (gSharing.pick) {
    setStatus("Choose a .jobtown-voices file...");
    // Nothing has been installed when this returns; the hook only starts the choosing.
    gSharing.pick();
    return;
  }
  // The newest pack file in the downloads folder (or the home folder).
  std::error_code ec;
  fs::path newest;
  fs::file_time_type when{};
  // A folder that cannot be opened gives an empty loop, which ends in the message that no file was
  // found.
  for (const auto& e : fs::directory_iterator(shareFolder(), ec)) {
    if (e.path().extension() != ".jobtown-voices" || !e.is_regular_file(ec)) continue;
    const auto t = e.last_write_time(ec);
    // The first candidate is taken whatever its time, so the starting value of when does not
    // matter.
    if (newest.empty() || t > when) {
      newest = e.path();
      when = t;
    }
  }
  if (newest.empty()) {
    setStatus("No .jobtown-voices file in " + shareFolder() + " to take in.");
    return;
  }
  importFrom(newest.string(), newest.filename().string());
}

void VoicesPage::importFrom(const std::string& path, const std::string& shownName) {
  // Installing puts another pack in use, which must not happen under a running take.
  if (mode_ == Mode::CountIn || mode_ == Mode::Recording) return;
  dropTake();
  std::string error;
  if (VoicePacks::instance().importPack(path, error).empty()) {
    // Redrawn on failure too: dropTake may have ended a review, and the buttons have to follow.
    showLine();
    setStatus("Not taken in: " + error);
    return;
  }
  showLine();
  setStatus("Taken in and in use: " + shownName);
}

void VoicesPage::leave() {
  if (mode_ == Mode::CountIn || mode_ == Mode::Recording) return;
  dropTake();
  unschedule(kUpdateKey);
  SoundManager::getInstance()->resumeBackgroundMusic();
  // Comes last, since the page may be destroyed once its scene is popped.
  Engine::instance()->popScene();
}
