// Buttons, menus and the scroll view on the real engine, with touches fed through the engine's
// input entry points.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/headless.h"

using namespace engine;
using testing_support::Headless;

namespace {

// One folder per process: ctest runs the tests of this file side by side.
std::filesystem::path pictureFolder() {
  // The process id keeps parallel runs apart, and repeated calls within one process give the same
  // path, so the writer and the suite's teardown agree on the folder.
  return std::filesystem::temp_directory_path() / ("jt_ui_test_" + std::to_string(::getpid()));
}

// Writes a plain 24-bit BMP of one colour (the device decodes it like any picture).
std::string writePicture(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  namespace fs = std::filesystem;
  const fs::path dir = pictureFolder();
  fs::create_directories(dir);
  fs::path path = dir / name;
  // BMP rows are padded to a multiple of four bytes: a width of 100 needs 300 and stays at 300,
  // while a width of 101 needs 303 and is rounded up to 304.
  const int row = (w * 3 + 3) & ~3;
  // The 54 bytes are the 14-byte file header and the 40-byte info header. A 100 x 50 picture has
  // 300 * 50 = 15000 bytes of pixels and a file size of 15054.
  const uint32_t pixels = static_cast<uint32_t>(row * h), size = 54 + pixels;
  std::vector<uint8_t> out(size, 0);
  // Writes the low byte first, as BMP requires, whatever the byte order of the machine. Header
  // fields not written below stay zero from the vector's fill, among them the compression field,
  // where zero means plain pixels.
  auto put32 = [&out](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, size);
  // The pixels start right after both headers, and the info header then states its own length of
  // 40.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  // A positive height means that rows are stored from the bottom up. With one colour throughout,
  // the order cannot be seen.
  put32(22, static_cast<uint32_t>(h));
  // The plane count and the bits per pixel are 16-bit fields. Both values fit in the low byte, so
  // the high byte keeps its zero.
  out[26] = 1;
  out[28] = 24;
  put32(34, pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t at = 54 + static_cast<size_t>(y * row + x * 3);
      // BMP stores a pixel as blue, green, red, the reverse of the parameter order.
      out[at] = b;
      out[at + 1] = g;
      out[at + 2] = r;
    }
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the caller gets the path and can load the picture.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), size);
  return path.string();
}

// Fixture that runs a fresh scene on a headless engine for each test and records what the buttons
// report. Tests feed one finger through down, move and up, then compare the click count and the
// phases. Both keep growing during a test, so a test that loops over cases has to reset them
// itself.
class Ui : public ::testing::Test {
 protected:
  // Runs once per suite, not per test. The suite of the derived fixture inherits it and so writes
  // the pictures again, which is why the folder may be deleted at the end of each suite.
  static void SetUpTestSuite() {
    red = writePicture("red.bmp", 100, 50, 255, 0, 0);
    blue = writePicture("blue.bmp", 100, 50, 0, 0, 255);
    gray = writePicture("gray.bmp", 100, 50, 128, 128, 128);
    tall = writePicture("tall.bmp", 120, 60, 0, 255, 0);
  }
  static void TearDownTestSuite() {
    // Taking an error code keeps a failed clean-up from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(pictureFolder(), ignored);
  }

  void SetUp() override {
    scene = Scene::create();
    h.run(scene);
  }

  // A button centred at (200, 100): its box is x 150..250, y 75..125.
  Ref<Button> button(const std::string& pressed = "", const std::string& disabled = "") {
    Ref<Button> b = Button::create(red, pressed, disabled);
    b->setPosition(200, 100);
    b->addClickEventListener([this](Button*) { ++clicks; });
    b->addTouchEventListener([this](Button*, TouchPhase p) { phases.push_back(p); });
    scene->addChild(b);
    return b;
  }

  // A full-screen listener below everything, to see which touches get through.
  void listenBelow() {
    // The node sits at order -100, under the buttons and views the tests add. Its listener claims
    // what reaches it, so belowBegins counts just the touches that nothing above has swallowed.
    below = Node::create();
    scene->addChild(below, -100);
    Ref<TouchListener> l = TouchListener::create();
    l->onTouchBegan = [this](Touch*) {
      ++belowBegins;
      return true;
    };
    h.eng->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, below.get());
  }

  // The touch id is always 0, so these three describe a single finger: a test has to end one touch
  // before it begins the next.
  void down(Vec2 p) { h.eng->touchBegan(0, p); }
  void move(Vec2 p) { h.eng->touchMoved(0, p); }
  void up(Vec2 p) { h.eng->touchEnded(0, p); }

  static inline std::string red, blue, gray, tall;
  // Declared before the Refs: members are destroyed in reverse order, so the scene and the node
  // are released while the engine still exists.
  Headless h;
  Ref<Scene> scene;
  Ref<Node> below;
  int belowBegins = 0;
  int clicks = 0;
  std::vector<TouchPhase> phases;
};

using Phases = std::vector<TouchPhase>;
using P = TouchPhase;

// --- Button ------------------------------------------------------------------------------------

TEST_F(Ui, ButtonTakesTheNormalPictureSizeAndTheMiddleAsAnchor) {
  Ref<Button> b = button();
  EXPECT_EQ(b->getContentSize(), Size(100, 50));
  EXPECT_EQ(b->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(b->getWorldBoundingBox(), Rect(150, 75, 100, 50));
  EXPECT_TRUE(b->isCascadeOpacityEnabled());
  EXPECT_EQ(b->automationPicture(), red);
}

// Each path is played as one touch: the first point goes down, the last comes up and those between
// are moves. A click needs both ends inside, whatever happens between them.
TEST_F(Ui, ButtonClicksOnlyForATouchThatBeginsAndEndsInside) {
  struct Case {
    const char* name;
    std::vector<Vec2> path;  // down, moves..., up
    int clicks;
    Phases phases;
  };
  // With the box at x 150..250 and y 75..125, the point at x = 300 is 50 past the right edge, and
  // (240, 120) is still inside.
  const Vec2 in(200, 100), in2(240, 120), out(300, 100);
  // The edge case uses the two opposite corners, so the lower and the upper bounds are both tested
  // as inclusive. A touch that begins outside reports no phase even when it later moves in.
  const Case cases[] = {
      {"tap inside", {in, in}, 1, {P::Began, P::Ended}},
      {"edge counts as inside", {{150, 75}, {250, 125}}, 1, {P::Began, P::Ended}},
      {"release outside", {in, out, out}, 0, {P::Began, P::Moved, P::Cancelled}},
      {"out and back in", {in, out, in2, in2}, 1, {P::Began, P::Moved, P::Moved, P::Ended}},
      {"begins outside", {out, in, in}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's button has the same box and feeds the same counters, so it must go
    // before the next one is made.
    scene->removeAllChildren();
    clicks = 0;
    phases.clear();
    Ref<Button> b = button();
    down(c.path.front());
    // The bound leaves out the last point, which is the release; a path of two points therefore
    // makes no move.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) move(c.path[i]);
    up(c.path.back());
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(phases, c.phases);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_FALSE(b->isPressed());
  }
}

TEST_F(Ui, MovingOutUnhighlightsAndMovingBackInHighlightsAgain) {
  Ref<Button> b = button(blue);
  down({200, 100});
  EXPECT_TRUE(b->isHighlighted());
  EXPECT_EQ(b->getShownRenderer(), b->getPressedRenderer());
  // The touch still belongs to the button when it is out at x = 400: the highlight goes, but
  // coming back restores it and the release then clicks.
  move({400, 100});
  EXPECT_FALSE(b->isHighlighted());
  EXPECT_EQ(b->getShownRenderer(), b->getNormalRenderer());
  move({210, 100});
  EXPECT_TRUE(b->isHighlighted());
  up({210, 100});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, DisabledButtonShowsItsDisabledPictureAndIgnoresTouches) {
  listenBelow();
  Ref<Button> b = button("", gray);
  b->setEnabled(false);
  EXPECT_EQ(b->getShownRenderer(), b->getDisabledRenderer());
  h.tap({200, 100});
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(phases.empty());
  EXPECT_EQ(belowBegins, 1);  // not taken, so not swallowed either
  b->setEnabled(true);
  EXPECT_EQ(b->getShownRenderer(), b->getNormalRenderer());
  h.tap({200, 100});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, DisablingWhileHeldEndsThePressWithoutAClick) {
  Ref<Button> b = button();
  down({200, 100});
  b->setEnabled(false);
  up({200, 100});
  EXPECT_EQ(clicks, 0);
  // The release is inside the box, yet the press ends as Cancelled and not Ended, and it ends
  // once: the later release adds no second phase.
  EXPECT_EQ(phases, (Phases{P::Began, P::Cancelled}));
}

// The held scale is 1 plus the zoom, so -0.1 gives 0.9. Turning the pressed action off keeps the
// scale at 1 even with a zoom set.
TEST_F(Ui, ZoomScalesTheShownPictureWhileHeld) {
  struct Case {
    const char* name;
    float zoom;  // NAN: the default
    bool pressedPicture;
    bool pressedAction;
    float heldScale;
  };
  const Case cases[] = {
      {"default grows a tenth", NAN, false, true, 1.1f}, {"negative shrinks", -0.1f, false, true, 0.9f},
      {"zero keeps the size", 0, false, true, 1.0f},     {"pressed picture is zoomed too", 0.1f, true, true, 1.1f},
      {"pressed action off", 0.1f, false, false, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->removeAllChildren();
    Ref<Button> b = button(c.pressedPicture ? blue : "");
    // NAN marks the case that leaves the zoom alone. It needs isnan, since NAN compares unequal
    // even to itself.
    if (!std::isnan(c.zoom)) b->setZoomScale(c.zoom);
    b->setPressedActionEnabled(c.pressedAction);
    down({200, 100});
    // Asked for after the touch goes down, because the shown picture may change with the press.
    Sprite* shown = b->getShownRenderer();
    EXPECT_EQ(shown, c.pressedPicture ? b->getPressedRenderer() : b->getNormalRenderer());
    EXPECT_FLOAT_EQ(shown->getScale(), c.heldScale);
    EXPECT_TRUE(shown->isVisible());
    // The picture grows around the button's middle; the touch box keeps its size.
    EXPECT_EQ(shown->convertToWorldSpaceAR({0, 0}), Vec2(200, 100));
    EXPECT_EQ(b->getWorldBoundingBox(), Rect(150, 75, 100, 50));
    // No frame is run between the release and the checks, so scale and picture must be restored at
    // once and not by an animation.
    up({200, 100});
    EXPECT_FLOAT_EQ(b->getShownRenderer()->getScale(), 1.0f);
    EXPECT_EQ(b->getShownRenderer(), b->getNormalRenderer());
  }
}

TEST_F(Ui, PressedTintColoursOnlyThePressedPicture) {
  Ref<Button> b = button(red);
  b->setPressedTint(Color3B::gray());
  EXPECT_EQ(b->getPressedRenderer()->getColor(), Color3B::gray());
  EXPECT_EQ(b->getNormalRenderer()->getColor(), Color3B::white());
  // A colour set on the button reaches its pictures, combined with the tint on the pressed one.
  b->setColor({128, 255, 255});
  EXPECT_EQ(b->getNormalRenderer()->getColor(), (Color3B{128, 255, 255}));
  // The tint and the button's colour are multiplied per channel: 128 * 166 / 255 is 83 after
  // rounding down, and a full 255 leaves the tint's own 166.
  EXPECT_EQ(b->getPressedRenderer()->getColor(), (Color3B{83, 166, 166}));
}

TEST_F(Ui, SwallowingDecidesWhetherTheListenerBelowHearsTheTouch) {
  listenBelow();
  Ref<Button> b = button();
  h.tap({200, 100});
  EXPECT_EQ(belowBegins, 0);
  // Now both the button and the listener below get the same touch, so the button's clicks go on to
  // 2 while the count below starts.
  b->setSwallowTouches(false);
  h.tap({200, 100});
  EXPECT_EQ(belowBegins, 1);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Ui, HiddenButtonOrHiddenAncestorTakesNoTouch) {
  Ref<Node> parent = Node::create();
  scene->addChild(parent);
  Ref<Button> b = Button::create(red);
  b->setPosition(200, 100);
  b->addClickEventListener([this](Button*) { ++clicks; });
  parent->addChild(b);
  // The two causes are tried one at a time: first a visible button under a hidden parent, then a
  // hidden button under a visible parent. The last tap, with both visible, shows that the point
  // does hit the button.
  parent->setVisible(false);
  h.tap({200, 100});
  b->setVisible(false);
  parent->setVisible(true);
  h.tap({200, 100});
  EXPECT_EQ(clicks, 0);
  b->setVisible(true);
  h.tap({200, 100});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, MissingPictureGivesAnEmptyButtonAndOneWarning) {
  // The warning count runs on through the process, so tests compare it with a value taken
  // beforehand.
  const int before = warningCount();
  Ref<Button> a = Button::create("images/nowhere/missing_button.png");
  // The second request for the same missing path must not warn again.
  Ref<Button> b = Button::create("images/nowhere/missing_button.png");
  EXPECT_EQ(warningCount(), before + 1);
  EXPECT_EQ(a->getContentSize(), Size(0, 0));
  a->setPosition(10, 10);
  scene->addChild(a);
  listenBelow();
  // The tap is exactly at the button's position. Inclusive edges alone would accept that point for
  // a box of no size, so the empty size must count as a miss.
  h.tap({10, 10});
  EXPECT_EQ(belowBegins, 1);  // nothing to hit
}

TEST_F(Ui, ClickHandlerMayRemoveItsButton) {
  Ref<Button> b = Button::create(red);
  b->setPosition(200, 100);
  b->addClickEventListener([this](Button* self) {
    ++clicks;
    // This gives up the last counted reference while the button is still handling the release, so
    // the engine has to keep the button alive until the handler has returned.
    self->removeFromParent();
  });
  scene->addChild(b);
  b = nullptr;  // only the scene holds it
  h.tap({200, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0);
}

// --- menu items and Menu
// --------------------------------------------------------------------------

TEST_F(Ui, ToggleMovesToItsNextStateBeforeCallingBack) {
  // Holds the index as read inside the call-back. Getting 1, 2, 0 shows that the state had already
  // changed at that moment and that the third step wraps round.
  std::vector<unsigned> seen;
  Ref<MenuItemToggle> t = MenuItemToggle::create(
      [&](MenuItem* item) { seen.push_back(static_cast<MenuItemToggle*>(item)->getSelectedIndex()); },
      {MenuItemImage::create(red, blue), MenuItemImage::create(blue, red), MenuItemImage::create(gray, gray)});
  t->activate();
  t->activate();
  t->activate();
  EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0}));
  t->setSelectedIndex(1);
  EXPECT_EQ(seen.size(), 3u);  // setting the state does not call back
  auto* shown = static_cast<MenuItemImage*>(t->getSelectedItem());
  // State 1 was created with blue as its normal picture and red as its selected one; blue shows
  // because the item is not being held.
  EXPECT_EQ(shown->getShownImage()->getPictureFile(), blue);
  EXPECT_EQ(t->getChildrenCount(), 1);  // only the shown state is in the tree
}

TEST_F(Ui, MenuSelectsWhileHeldAndActivatesOnRelease) {
  listenBelow();
  int toggled = 0, contacted = 0;
  Ref<MenuItemToggle> music = MenuItemToggle::create(
      [&](MenuItem*) { ++toggled; }, {MenuItemImage::create(red, blue), MenuItemImage::create(blue, red)});
  Ref<MenuItemImage> contact = MenuItemImage::create(gray, tall, [&](MenuItem*) { ++contacted; });
  Ref<Menu> menu = Menu::create({music, contact});
  EXPECT_EQ(menu->getContentSize(), h.eng->getVisibleSize());
  EXPECT_FALSE(menu->isAnchorHonoured());
  menu->setContentSize({400, 400});
  menu->setPosition(100, 100);                    // its bottom-left corner
  // Fractions are of the menu's 400 x 400 size, added to its corner: 100 + 0.5 * 400 = 300 across,
  // and 100 + 0.72 * 400 = 388 up.
  music->setNormalizedPosition({0.5f, 0.72f});    // centre at (300, 388)
  contact->setNormalizedPosition({0.5f, 0.28f});  // centre at (300, 212)
  scene->addChild(menu);

  down({300, 388});
  // Fetched before the release, because activation moves the toggle on and getSelectedItem would
  // then give the other state. The check after it shows that the state left behind is no longer
  // selected.
  auto* state0 = static_cast<MenuItemImage*>(music->getSelectedItem());
  EXPECT_EQ(state0->getShownImage(), state0->getSelectedImage());
  up({300, 388});
  EXPECT_EQ(toggled, 1);
  EXPECT_EQ(music->getSelectedIndex(), 1u);
  EXPECT_FALSE(state0->isSelected());

  // Moving off the item unselects it and the release activates nothing.
  down({300, 212});
  EXPECT_TRUE(contact->isSelected());
  // The items cover y 187..237 and 363..413, so y = 300 is between them but still inside the menu.
  move({300, 300});
  EXPECT_FALSE(contact->isSelected());
  up({300, 300});
  EXPECT_EQ(contacted, 0);

  h.tap({300, 212});
  EXPECT_EQ(contacted, 1);
  EXPECT_EQ(belowBegins, 0);  // the menu swallows what it takes

  // A touch on no item, or on a disabled one, is left to what lies below.
  h.tap({120, 120});
  contact->setEnabled(false);
  h.tap({300, 212});
  EXPECT_EQ(belowBegins, 2);
  EXPECT_EQ(contacted, 1);
}

TEST_F(Ui, MenuHonoursItsAnchorWhenAsked) {
  Ref<MenuItemImage> item = MenuItemImage::create(red, blue);
  Ref<Menu> menu = Menu::create({item});
  menu->setContentSize({200, 100});
  menu->setAnchorPoint({0, 0});
  menu->setAnchorHonoured(true);
  menu->setPosition(0, 0);
  item->setNormalizedPosition({0.5f, 0.5f});
  scene->addChild(menu);
  // Half of 200 x 100 puts the item's middle at (100, 50); taking off half of its own 100 x 50
  // gives the corner (50, 25).
  EXPECT_EQ(item->getWorldBoundingBox(), Rect(50, 25, 100, 50));
}

// --- ScrollView --------------------------------------------------------------------------------

class Strip : public Ui {
 protected:
  // A strip of `n` non-swallowing buttons of 100 x 50 with 30-point side margins, centred in a
  // view of 1000 x 200 at (0, 100): button i is centred at x = 80 + 160 i, y = 200.
  Ref<ScrollView> strip(int n) {
    Ref<ScrollView> sv = ScrollView::create();
    sv->setContentSize({1000, 200});
    sv->setDirection(ScrollDirection::Horizontal);
    sv->setLayoutType(LayoutType::Horizontal);
    sv->setPosition(0, 100);
    sv->setBounceEnabled(true);
    sv->setClippingEnabled(false);
    float width = 0;
    for (int i = 0; i < n; ++i) {
      Ref<Button> b = Button::create(red, red);
      b->setTag(i);
      // The button lies above the scroll view and hears a touch first. It must let the touch
      // through, or the view could not turn it into a drag.
      b->setSwallowTouches(false);
      b->setZoomScale(0);
      b->addClickEventListener([this](Button* s) { clicked.push_back(s->getTag()); });
      b->addTouchEventListener([this](Button*, TouchPhase p) { phases.push_back(p); });
      LayoutParameter lp;
      lp.gravity = LinearGravity::CenterVertical;
      lp.margin = Margin(30, 0, 30, 0);
      b->setLayoutParameter(lp);
      sv->addChild(b);
      // The 60 is the left and right margin together, so a button takes 160 points and a strip of
      // 12 is 1920 wide. In the 1000-point view its far end is then at -920.
      width += b->getContentSize().width + 60;
    }
    // The size is set before doLayout, which places the children by it: centring in a height of
    // 200 gives y = 100, shown at 200 because the view stands at y = 100.
    sv->setInnerContainerSize({width, 200});
    sv->setScrollBarOpacity(0);
    sv->doLayout();
    sv->setSwallowTouches(true);
    scene->addChild(sv, 3);
    return sv;
  }

  std::vector<int> clicked;
};

TEST_F(Strip, LayoutPlacesChildrenSideBySideWithMarginsAndCentresThem) {
  Ref<ScrollView> sv = ScrollView::create();
  sv->setContentSize({300, 200});
  sv->setLayoutType(LayoutType::Horizontal);
  // Margins are given as left, top, right, bottom. Each cell starts where the one before ended:
  // the first takes 160, so the second is centred at 160 + 30 + 60 = 250 and ends at 340, and the
  // third at 340 + 10 + 50 = 400. The last rests on its bottom margin: 10 + 25 = 35.
  const struct {
    const std::string* picture;
    Margin margin;
    LinearGravity gravity;
    Vec2 centre;  // expected, in the inner container
  } items[] = {
      {&red, {30, 0, 30, 0}, LinearGravity::CenterVertical, {80, 100}},
      {&tall, {30, 0, 30, 0}, LinearGravity::CenterVertical, {250, 100}},
      {&red, {10, 20, 5, 0}, LinearGravity::CenterVertical, {400, 90}},  // band 0..180
      {&red, {0, 0, 0, 10}, LinearGravity::Bottom, {505, 35}},
  };
  std::vector<Ref<Button>> buttons;
  float width = 0;
  for (auto& it : items) {
    Ref<Button> b = Button::create(*it.picture);
    b->setLayoutParameter({it.margin, it.gravity});
    sv->addChild(b);
    buttons.push_back(b);
    width += b->getContentSize().width + it.margin.left + it.margin.right;
  }
  EXPECT_FLOAT_EQ(width, 555);
  sv->setInnerContainerSize({width, 200});
  sv->doLayout();
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(i);
    // Children added to the view end up in its inner container, so their positions are in that
    // container's space and do not change when it scrolls.
    EXPECT_EQ(buttons[i]->getParent(), sv->getInnerContainer());
    EXPECT_EQ(buttons[i]->getPosition(), items[i].centre);
  }
  // The last child's right margin ends exactly at the strip's width.
  EXPECT_FLOAT_EQ(buttons.back()->getBoundingBox().maxX(), width);
}

TEST_F(Strip, VerticalStripStacksFromTheTopAndShowsItsTopFirst) {
  Ref<ScrollView> sv = ScrollView::create();
  sv->setDirection(ScrollDirection::Vertical);
  sv->setLayoutType(LayoutType::Vertical);
  sv->setContentSize({200, 300});
  std::vector<Ref<Button>> buttons;
  for (int i = 0; i < 2; ++i) {
    Ref<Button> b = Button::create(red);
    b->setLayoutParameter({Margin(0, 10, 0, 10), LinearGravity::CenterHorizontal});
    sv->addChild(b);
    buttons.push_back(b);
  }
  sv->setInnerContainerSize({200, 600});
  sv->doLayout();
  // Counted down from the strip's height of 600: 600 - 10 - 25 = 565. A cell is 70 high with its
  // margins, so the next is at 495.
  EXPECT_EQ(buttons[0]->getPosition(), Vec2(100, 565));
  EXPECT_EQ(buttons[1]->getPosition(), Vec2(100, 495));
  // The top of the strip is at the top of the view; scrolling down the list raises it.
  EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, -300));
  // A time of 0 takes effect within the call; no frame is run before the check.
  sv->scrollToBottom(0, false);
  EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, 0));
  sv->scrollToTop(0, false);
  EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, -300));
}

TEST_F(Strip, InnerContainerIsAtLeastTheViewAndBoundsFollowIt) {
  Ref<ScrollView> sv = strip(3);  // 480 wide, narrower than the view
  EXPECT_EQ(sv->getInnerContainerSize(), Size(1000, 200));
  EXPECT_EQ(sv->minInnerPosition().x, 0);
  sv->setInnerContainerSize({2500, 200});
  // The lowest position is the view's width less the strip's, 1000 - 2500, at which the right ends
  // meet.
  EXPECT_EQ(sv->minInnerPosition().x, -1500);
  EXPECT_EQ(sv->getScrollBarOpacity(), 0);
  EXPECT_FALSE(sv->isClippingEnabled());
}

TEST_F(Strip, TapOnAStripButtonClicksIt) {
  Ref<ScrollView> sv = strip(12);
  down({240, 200});
  move({245, 203});  // a finger's jitter, under the threshold
  up({245, 203});
  EXPECT_EQ(clicked, (std::vector<int>{1}));
  EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(Strip, DragThatStartsOnAButtonScrollsAndCancelsTheClick) {
  Ref<ScrollView> sv = strip(12);
  sv->setInnerContainerPosition({-500, 0});
  down({240, 200});  // on button 4, shown at 720 - 500
  // This is 8 points from the start and does not yet count as a drag; the move to 220 makes it 20
  // and does.
  move({232, 200});
  EXPECT_EQ(sv->getInnerContainerPosition().x, -500);  // still within the threshold
  auto* b = static_cast<Button*>(sv->getInnerContainer()->getChildByTag(4));
  EXPECT_TRUE(b->isHighlighted());
  move({220, 200});
  EXPECT_TRUE(sv->isDragging());
  // The finger is still over the button here, so it is the start of the drag, not leaving the box,
  // that ends the highlight.
  EXPECT_FALSE(b->isHighlighted());
  // How far the strip jumps on crossing the threshold is left open; only the direction is checked,
  // and the next move is measured from here.
  const float x = sv->getInnerContainerPosition().x;
  EXPECT_LT(x, -500);
  move({170, 200});  // from here the strip follows the finger point for point
  EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().x, x - 50);
  EXPECT_EQ(sv->getInnerContainerPosition().y, 0);
  up({170, 200});
  EXPECT_TRUE(clicked.empty());
  // Three moves were made but two are reported: the button was cancelled when the drag began and
  // hears nothing of the last one.
  EXPECT_EQ(phases, (Phases{P::Began, P::Moved, P::Moved, P::Cancelled}));
}

TEST_F(Strip, ScrollViewSwallowsWhatItTakes) {
  listenBelow();
  strip(12);
  h.tap({240, 200});
  h.tap({500, 600});  // outside the view
  EXPECT_EQ(belowBegins, 1);
}

TEST_F(Strip, DragPastAnEndMovesLessAndSpringsBack) {
  Ref<ScrollView> sv = strip(12);
  down({500, 200});
  // The strip starts at its left end, so a drag to the right pulls it beyond its range straight
  // away.
  move({520, 200});  // beyond the threshold: from here half-speed past the left end
  const float x0 = sv->getInnerContainerPosition().x;
  EXPECT_GT(x0, 0);
  move({620, 200});
  // The finger went 100 points further and the strip follows by half of that.
  EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().x, x0 + 50);
  up({620, 200});
  EXPECT_TRUE(sv->isAutoScrolling());
  h.advance(0.1);
  const float mid = sv->getInnerContainerPosition().x;
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, x0 + 50);
  h.advance(0.15);  // 0.25 s after the release
  EXPECT_EQ(sv->getInnerContainerPosition().x, 0);
  EXPECT_FALSE(sv->isAutoScrolling());

  // Without bounce the strip stops at the end.
  sv->setBounceEnabled(false);
  down({500, 200});
  move({520, 200});
  move({620, 200});
  EXPECT_EQ(sv->getInnerContainerPosition().x, 0);
  up({620, 200});
  EXPECT_FALSE(sv->isAutoScrolling());
}

TEST_F(Strip, ScrollToLeftTakesItsTimeToTheFrame) {
  Ref<ScrollView> sv = strip(12);
  // The position is taken as given, not held to the strip's range: -960 is 40 beyond the far end
  // at -920, and the linear run really starts from there.
  sv->setInnerContainerPosition({-960, 0});
  sv->scrollToLeft(1.0f, false);
  // The headless engine runs 60 frames a second, so 30 frames are half of the scroll. The 59th
  // must still be short of the end and the 60th must land on exactly 0.
  h.frames(30);
  EXPECT_NEAR(sv->getInnerContainerPosition().x, -480, 0.01);  // linear
  h.frames(29);
  EXPECT_LT(sv->getInnerContainerPosition().x, 0);
  h.frames(1);
  EXPECT_EQ(sv->getInnerContainerPosition().x, 0);
  EXPECT_FALSE(sv->isAutoScrolling());

  // Started from a call-back 0.5 s into a sequence, it arrives 1.0 s after the call, not a
  // frame early.
  sv->setInnerContainerPosition({-960, 0});
  sv->runAction(
      Sequence::create(DelayTime::create(0.5f).get(), CallFunc::create([&] { sv->scrollToLeft(1.0f, false); }).get()));
  // The delay takes 30 frames and the scroll 60, so arrival is due on frame 90 and the strip must
  // still be moving on frame 89.
  h.frames(89);
  EXPECT_LT(sv->getInnerContainerPosition().x, 0);
  h.frames(1);
  EXPECT_EQ(sv->getInnerContainerPosition().x, 0);
}

TEST_F(Strip, AttenuatedScrollSlowsDownTowardsTheEnd) {
  Ref<ScrollView> sv = strip(12);
  sv->setInnerContainerPosition({-960, 0});
  sv->scrollToLeft(1.0f, true);
  h.frames(30);
  // At half the time a linear scroll would be at -480; being nearer to 0 shows the fast start. The
  // total time stays the same.
  EXPECT_GT(sv->getInnerContainerPosition().x, -480);
  h.frames(30);
  EXPECT_EQ(sv->getInnerContainerPosition().x, 0);
}

TEST_F(Strip, ATouchCatchesAGlidingStrip) {
  Ref<ScrollView> sv = strip(12);
  sv->setInnerContainerPosition({-960, 0});
  sv->scrollToLeft(1.0f, false);
  h.frames(30);
  down({300, 200});
  const float x = sv->getInnerContainerPosition().x;
  // Without the touch these 30 frames would have finished the scroll at 0, so an unchanged
  // position shows that it was stopped.
  h.frames(30);
  EXPECT_EQ(sv->getInnerContainerPosition().x, x);
  up({300, 200});
}

TEST_F(Strip, AFlickGlidesOnAndStops) {
  Ref<ScrollView> sv = strip(12);
  sv->setInnerContainerPosition({-500, 0});
  down({600, 200});
  for (int i = 1; i <= 6; ++i) {
    // A frame passes between moves so that the finger has a speed: 20 points per frame, or 1200 a
    // second, which the release hands on to the glide.
    h.frames(1);
    move({600.0f - 20 * i, 200});
  }
  up({480, 200});
  const float released = sv->getInnerContainerPosition().x;
  h.advance(0.5);
  const float glided = sv->getInnerContainerPosition().x;
  EXPECT_LT(glided, released - 50);
  h.advance(3);
  EXPECT_FALSE(sv->isAutoScrolling());
  // The glide may run up to the far end but must not come to rest beyond it.
  EXPECT_GE(sv->getInnerContainerPosition().x, sv->minInnerPosition().x);

  // With inertia off the strip stays where the finger left it.
  sv->setInertiaScrollEnabled(false);
  // The glide has moved the strip, so it is put back and the same flick is repeated, leaving
  // inertia as the one difference.
  sv->setInnerContainerPosition({-500, 0});
  down({600, 200});
  for (int i = 1; i <= 6; ++i) {
    h.frames(1);
    move({600.0f - 20 * i, 200});
  }
  up({480, 200});
  const float kept = sv->getInnerContainerPosition().x;
  h.advance(0.5);
  EXPECT_EQ(sv->getInnerContainerPosition().x, kept);
}

}  // namespace
