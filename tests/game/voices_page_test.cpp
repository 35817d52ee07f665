// The Voices page on the real engine with the built pictures and a scripted microphone: the
// count-in, a take kept (and the page moving on), the length limit, and the plain messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "app/voices/voice_pack.h"
#include "app/voices/voice_sound.h"
#include "app/voices/voices_page.h"
#include "engine/audio/audio_capture.h"
#include "engine/event/event_dispatcher.h"
#include "game_harness.h"

using namespace engine;
using testing_support::GameHarness;
namespace fs = std::filesystem;

namespace {

// A microphone whose sound the test hands over; it hears nothing until given some.
class ScriptedMicrophone : public AudioCapture {
 public:
  // Starts from an empty buffer, so sound from an earlier take cannot leak into the next. The rate
  // and the limit are kept for say(), which therefore has to come after the page has opened the
  // microphone.
  bool start(int rate, std::size_t maxSamples, std::string&) override {
    ++starts;
    rate_ = rate;
    max_ = maxSamples;
    samples_.clear();
    on_ = true;
    return true;
  }
  // Keeps the samples: they can still be taken after the microphone has stopped.
  void stop() override { on_ = false; }
  bool isCapturing() const override { return on_; }
  std::string failure() const override { return {}; }
  std::size_t captured() const override { return samples_.size(); }
  std::vector<std::int16_t> take() const override { return samples_; }
  std::vector<std::int16_t> latest(std::size_t n) const override {
    // Asking for more than was captured gives all there is, where a plain subtraction would step
    // in front of the buffer.
    return {samples_.end() - static_cast<std::ptrdiff_t>(std::min(n, samples_.size())), samples_.end()};
  }
  // Answers at once and ignores the time allowed. The test itself supplies the sound, so nothing
  // new could arrive while waiting.
  bool waitFor(std::size_t n, double) override { return samples_.size() >= n; }
  // `seconds` of a voice-like sound at `loudness` (of full scale) after `lead` seconds of quiet.
  void say(double seconds, double lead = 0.2, double loudness = 0.2) {
    // Half a second of quiet follows the voice, so say(1.0) hands over 1.7 s, all at once and not
    // in step with the game's clock. As with a real capture, nothing goes in beyond the limit
    // given to start().
    for (int i = 0; i < static_cast<int>((lead + seconds + 0.5) * rate_) && samples_.size() < max_; ++i) {
      const double t = static_cast<double>(i) / rate_;
      const double v = t >= lead && t < lead + seconds
                           ? loudness * std::sin(2 * M_PI * 200 * t) * std::sin(M_PI * (t - lead) / seconds)
                           : 0.0;
      samples_.push_back(static_cast<std::int16_t>(std::lround(v * 32767)));
    }
  }
  // Lets a test see that the microphone was not opened too early.
  int starts = 0;

 private:
  int rate_ = 0;
  std::size_t max_ = 0;
  bool on_ = false;
  std::vector<std::int16_t> samples_;
};

Vec2 centre(Node* n) {
  Rect b = n->getWorldBoundingBox();
  return {b.midX(), b.midY()};
}

// Runs the page in a real scene against the shared pack store and the shared microphone. Both
// outlive a test, so TearDown has to put back whatever a test changed in them.
class VoicesPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.addAssets();
    folder = fs::temp_directory_path() / ("jt_voices_page_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::ifstream in(std::string(JT_RESOURCES_DIR) + "/voice_report.tsv");
    std::stringstream report;
    report << in.rdbuf();
    // The page uses the shared store, so it must be open on the test's own folder before the page
    // is started.
    voices::VoicePacks::instance().open(folder.string(), voices::Catalogue::fromReport(report.str()));
    AudioCapture::setInstance(&mic);
    g.h.run(Scene::create());
    page = g.startGame<VoicesPage>();
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    // The microphone is a member of this fixture, so the shared pointer to it must be cleared
    // before the fixture goes.
    AudioCapture::setInstance(nullptr);
    voices::VoicePacks::instance().close();
    // One test sets this on the shared store. Left on, it would stop the following tests from
    // recording.
    voices::VoicePacks::instance().setReadOnly(false);
    fs::remove_all(folder);
  }
  Node* named(const std::string& name) const {
    for (const Ref<Node>& c : page->getChildren())
      if (c->getName() == name) return c.get();
    ADD_FAILURE() << "no " << name;
    // The failure is noted and the page returned in place of null, so the test can go on without a
    // crash. Only direct children of the page are searched.
    return page;
  }
  void tap(const std::string& name) { g.h.tap(centre(named(name))); }
  BigButton* button(const std::string& name) const { return dynamic_cast<BigButton*>(named(name)); }

  GameHarness g;
  ScriptedMicrophone mic;
  fs::path folder;
  VoicesPage* page = nullptr;
};

}  // namespace

TEST_F(VoicesPageTest, ACountInThenATakeKeptIntoANewPackAndThePageMovesOn) {
  const voices::Line* first = page->line();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->file, "sfx/baker/game_intro.mp3");
  const int clicksBefore = g.playsOf("sfx/common/button_click.mp3");
  tap("voices.record");
  EXPECT_EQ(page->mode(), VoicesPage::Mode::CountIn);
  // Stops 0.1 s short of the end of the count-in. The next step of 0.2 s crosses it, so the
  // microphone has to open between the two.
  g.h.advance(VoicesPage::kBeat * VoicesPage::kBeats - 0.1);
  EXPECT_EQ(mic.starts, 0) << "the microphone opens when the count-in ends";
  // One click for each beat and none besides: the count was taken before the button was tapped, so
  // a click from the button itself would show up here.
  EXPECT_EQ(g.playsOf("sfx/common/button_click.mp3") - clicksBefore, VoicesPage::kBeats);
  g.h.advance(0.2);
  EXPECT_EQ(page->mode(), VoicesPage::Mode::Recording);
  mic.say(1.0);
  g.h.advance(1.6);
  tap("voices.stop");
  ASSERT_EQ(page->mode(), VoicesPage::Mode::Review) << page->status();
  // rfind with position 0 tests for a beginning. The decimals are left open because trimming moves
  // the length a little.
  EXPECT_EQ(page->status().rfind("Recorded 1.", 0), 0u) << page->status();
  tap("voices.keep");
  voices::VoicePacks& packs = voices::VoicePacks::instance();
  EXPECT_FALSE(packs.currentId().empty()) << "a pack is made on the first take";
  EXPECT_NE(packs.recordedPath("sfx/baker/game_intro.mp3"), "");
  EXPECT_EQ(page->mode(), VoicesPage::Mode::Idle);
  EXPECT_NE(page->line(), first) << "Keep moves on to the next line";
  // Back on it, the take can be deleted: the built voice speaks again.
  tap("voices.previous");
  tap("voices.delete");
  EXPECT_EQ(packs.recordedPath("sfx/baker/game_intro.mp3"), "");
}

TEST_F(VoicesPageTest, ATakeStopsByItselfAtTheLimit) {
  tap("voices.record");
  g.h.advance(VoicesPage::kBeat * VoicesPage::kBeats + 0.1);
  // Offers 20 s, but the microphone takes only as much as the page asked for when it started.
  mic.say(20.0);
  // Nobody taps stop here: the clock alone passes the limit, and the page has to end the take.
  g.h.advance(voices::kMaxTakeSeconds + 0.5);
  ASSERT_EQ(page->mode(), VoicesPage::Mode::Review) << page->status();
  EXPECT_FALSE(mic.isCapturing());
}

TEST_F(VoicesPageTest, NoMicrophoneNoSoundAndTheBackKeySaidPlainly) {
  tap("voices.record");  // a microphone that gives nothing at all
  // Two seconds of recording go by with no sample at all, which is reported differently from a
  // take that holds only quiet.
  g.h.advance(VoicesPage::kBeat * VoicesPage::kBeats + 2.0);
  EXPECT_EQ(page->mode(), VoicesPage::Mode::Idle);
  EXPECT_NE(page->status().find("gives no sound"), std::string::npos) << page->status();

  tap("voices.record");
  g.h.eng->keyPressed(KeyCode::Back);
  g.h.eng->keyReleased(KeyCode::Back);
  EXPECT_EQ(page->mode(), VoicesPage::Mode::Idle) << "the back key stops the count-in, not the page";
  // The key press must not have closed the page: its scene is still the one running.
  EXPECT_EQ(page->getScene(), g.h.eng->getRunningScene());

  // A null instance stands for a device without a microphone. The page has to say so at the tap,
  // before any count-in.
  AudioCapture::setInstance(nullptr);
  tap("voices.record");
  EXPECT_EQ(page->mode(), VoicesPage::Mode::Idle);
  EXPECT_NE(page->status().find("No microphone"), std::string::npos) << page->status();

  // A second copy of the game records nothing: the first one keeps the packs.
  AudioCapture::setInstance(&mic);
  voices::VoicePacks::instance().setReadOnly(true);
  tap("voices.record");
  EXPECT_EQ(page->mode(), VoicesPage::Mode::Idle);
  EXPECT_NE(page->status().find("Another copy"), std::string::npos) << page->status();
}

TEST_F(VoicesPageTest, ATakeWithNothingHeardIsNotOfferedToKeep) {
  // Too short, too short and too soft in turn. The voice across the room peaks at 0.006 of full
  // scale, about 197 of 32767, though it lasts a full second.
  const struct {
    const char* what;
    double seconds, loudness;
  } cases[] = {
      {"a tap on the microphone", 0.03, 0.5},
      {"a blip far shorter than the line", 0.12, 0.2},
      {"a voice across the room", 1.0, 0.006},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each refused take leaves the page idle on the same line, which is what lets the next case
    // start from the same button.
    tap("voices.record");
    g.h.advance(VoicesPage::kBeat * VoicesPage::kBeats + 0.1);
    mic.say(c.seconds, 0.3, c.loudness);
    g.h.advance(1.5);
    tap("voices.stop");
    EXPECT_EQ(page->mode(), VoicesPage::Mode::Idle);
    EXPECT_EQ(page->status().rfind("Nothing heard", 0), 0u) << page->status();
    EXPECT_NE(page->status().find("closer"), std::string::npos) << page->status();
    EXPECT_FALSE(button("voices.keep")->isEnabled());
    EXPECT_TRUE(button("voices.record")->isEnabled());
    EXPECT_EQ(page->line()->file, "sfx/baker/game_intro.mp3");
  }
  EXPECT_TRUE(voices::VoicePacks::instance().currentId().empty()) << "nothing was kept";

  // A short, clear word is a line.
  tap("voices.record");
  g.h.advance(VoicesPage::kBeat * VoicesPage::kBeats + 0.1);
  // As loud as the blip above but 0.45 s long against 0.12 s, so here it is the length that makes
  // the difference.
  mic.say(0.45, 0.3);
  g.h.advance(1.5);
  tap("voices.stop");
  EXPECT_EQ(page->mode(), VoicesPage::Mode::Review) << page->status();
  EXPECT_TRUE(button("voices.keep")->isEnabled());
}

TEST_F(VoicesPageTest, ALongNameIsMadeSmallerToFitItsButtonAndAShortOneIsNot) {
  const Size size(150, 78);  // a helper's button on a 4:3 tablet
  for (const char* name : {"Garbage collector\n0 of 17", "Police officer\n0 of 25", "Baker\n0 of 15"}) {
    SCOPED_TRACE(name);
    Ref<BigButton> b = BigButton::create(
        name, size, {40, 110, 200}, [] {}, 24);
    Label* label = nullptr;
    // The button does not name its label, so it is looked for by type among the children.
    for (const Ref<Node>& c : b->getChildren())
      if (auto* l = dynamic_cast<Label*>(c.get())) label = l;
    ASSERT_NE(label, nullptr);
    // The margins are 16 in height and 24 in width, which leaves 62 by 126 for the text.
    EXPECT_LE(label->getTextSize().height, size.height - 16);
    // Text can wrap between words but not inside one, so each word is measured alone at the size
    // the button chose. Splitting at white space also separates the count on the second line.
    std::istringstream words(name);
    for (std::string word; words >> word;) {
      EXPECT_LE(Label::createWithTTF(word, "fonts/Trebuchet MS Bold.ttf", b->fontSize())->getTextSize().width,
                size.width - 24)
          << word;
    }
    // The short name guards the other side: shrinking every label would satisfy the checks above,
    // but not this one.
    if (std::string(name).rfind("Baker", 0) == 0) {
      EXPECT_EQ(b->fontSize(), 24) << "a name that fits keeps its size";
    }
  }
}
