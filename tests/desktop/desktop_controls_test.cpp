// The desktop's keys and close button as the frame loop delivers them, through its event filter.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/application.h"
#include "engine/core/frame_loop.h"
#include "hand_window.h"
#include "headless.h"
#include "platform/desktop/desktop_controls.h"

using namespace engine;
using desktop::DesktopControls;
using testing_support::HandWindow;

namespace {

// Does nothing on the application callbacks beyond reporting a successful launch, so whatever a
// test sees comes from the frame loop, the controls and the window.
struct QuietApp : Application {
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

struct Fixture {
  // The loop and controls take references to the engine, window and app, so those members must
  // stay declared first: members are built in declaration order, whatever this list says. The
  // filter and key lambdas hold `this`, so a fixture must stay where it was built.
  Fixture() : loop(*h.eng, window, app), controls(*h.eng, window) {
    h.run(Scene::create());
    keys = KeyboardListener::create();
    // Counts releases, not presses: the comparison adds 1 for the back key and 0 for another, so
    // one full key stroke counts once.
    keys->onKeyReleased = [this](KeyCode k) { backs += k == KeyCode::Back; };
    h.eng->getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);
    loop.setEventFilter([this](const PlatformEvent& e) { return controls.filter(e); });
  }
  // Pushed events wait in the window until a frame runs, so several pushes before one call arrive
  // together.
  void deliver() { loop.runOneFrame(); }

  testing_support::Headless h;
  HandWindow window;
  QuietApp app;
  FrameLoop loop;
  DesktopControls controls;
  Ref<KeyboardListener> keys;
  int backs = 0;
};

}  // namespace

TEST(DesktopControls, KioskRefusesTheCloseButtonAndFullScreenKeysButNotASignalOrTheChord) {
  using Type = PlatformEvent::Type;
  {
    Fixture f;
    // The second argument is false, yet the window must fill the screen: kiosk mode is enough by
    // itself.
    f.controls.apply(true, false);
    EXPECT_TRUE(f.window.fullscreen) << "kiosk mode fills the screen";

    f.window.push(Type::CloseRequested);
    f.window.push(Type::ToggleFullscreen);
    f.window.push(Type::BackPressed).escape = true;
    f.window.push(Type::BackReleased).escape = true;
    f.deliver();
    EXPECT_FALSE(f.h.eng->hasEnded()) << "the close button does not quit a kiosk";
    EXPECT_TRUE(f.window.fullscreen) << "neither F11 nor Escape leave full screen";
    EXPECT_EQ(f.backs, 1) << "Escape is the back key (which the home screen ignores in kiosk mode)";

    // The chord let go early does nothing; held a second, it quits.
    f.window.push(Type::QuitChordPressed);
    f.deliver();
    f.window.clock += 0.5;
    f.window.push(Type::QuitChordReleased);
    f.deliver();
    EXPECT_FALSE(f.h.eng->hasEnded());
    // A new press starts a new count. The half second held before the release must not add to it.
    f.window.push(Type::QuitChordPressed);
    f.deliver();
    f.window.clock += 1.0;
    f.window.push(Type::QuitChordPressed);  // key repeat while held
    f.deliver();
    EXPECT_TRUE(f.h.eng->hasEnded());
  }
  // A signal or the system asking the program to end is always heard.
  Fixture g;
  // Needs its own fixture, since the first engine has already ended.
  g.controls.apply(true, false);
  g.window.push(Type::Quit);
  g.deliver();
  EXPECT_TRUE(g.h.eng->hasEnded());
}

TEST(DesktopControls, OutsideKioskEscapeFirstLeavesFullScreenAndTheCloseButtonQuits) {
  using Type = PlatformEvent::Type;
  Fixture f;
  f.controls.apply(false, false);
  f.window.fullscreen = true;
  f.window.push(Type::BackPressed).escape = true;
  f.window.push(Type::BackReleased).escape = true;
  f.deliver();
  EXPECT_FALSE(f.window.fullscreen);
  EXPECT_EQ(f.backs, 0) << "that Escape was not also the back key";
  f.window.push(Type::BackPressed).escape = true;
  f.window.push(Type::BackReleased).escape = true;
  // Pushed after Escape on purpose: if full screen came first, that Escape would leave it instead
  // of counting as back.
  f.window.push(Type::ToggleFullscreen);
  f.deliver();
  EXPECT_EQ(f.backs, 1) << "windowed, Escape is the back key";
  EXPECT_TRUE(f.window.fullscreen) << "F11 switches";
  f.window.push(Type::CloseRequested);
  f.deliver();
  EXPECT_TRUE(f.h.eng->hasEnded());
}
