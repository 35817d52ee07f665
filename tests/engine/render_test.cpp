// Render textures, read-back, the clearing brush on both renderers, where sprites land, and the
// particle emitter, all on the real device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "forced_renderer.h"
#include "headless.h"
#include "picture_files.h"

using namespace engine;

namespace {

constexpr BlendFunc kClearingBrush{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};

// Share of pixels whose alpha is zero, in percent.
double percentTransparent(RenderTexture* rt) {
  std::vector<uint8_t> px;
  if (!rt->readPixels(px)) return -1;
  size_t clear = 0;
  for (size_t i = 3; i < px.size(); i += 4) clear += px[i] == 0;
  const size_t pixels = px.size() / 4;
  return 100.0 * static_cast<double>(clear) / static_cast<double>(pixels);
}

Color4B pixelOf(RenderTexture* rt, int x, int y) {
  std::vector<uint8_t> px;
  EXPECT_TRUE(rt->readPixels(px));
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(rt->pixelWidth()) + static_cast<size_t>(x)) * 4;
  return {px[at], px[at + 1], px[at + 2], px[at + 3]};
}

// A plain picture of one colour: a render texture used as a sprite's texture.
Ref<RenderTexture> swatch(int w, int h, Color4F c) {
  Ref<RenderTexture> rt = RenderTexture::create(w, h);
  if (rt) rt->clear(c.r, c.g, c.b, c.a);
  return rt;
}

// The screen after drawing the running scene, one pixel (points = pixels at 1363 x 768).
Color4B screenPixel(testing_support::Headless& h, int x, int y) {
  uint8_t p[4] = {};
  EXPECT_TRUE(h.device->renderer().readPixels(x, y, 1, 1, p));
  return {p[0], p[1], p[2], p[3]};
}

// Brightest red value in a square of ±r pixels around (x, y) on the drawn screen.
int brightestNear(testing_support::Headless& h, int x, int y, int r) {
  std::vector<uint8_t> px(static_cast<size_t>((2 * r + 1) * (2 * r + 1)) * 4);
  EXPECT_TRUE(h.device->renderer().readPixels(x - r, y - r, 2 * r + 1, 2 * r + 1, px.data()));
  int best = 0;
  for (size_t i = 0; i < px.size(); i += 4) best = std::max(best, static_cast<int>(px[i]));
  return best;
}

}  // namespace

using testing_support::ForcedRenderer;

TEST(RenderTexture, ReadsBackClearedAndFilled) {
  testing_support::Headless h;
  Ref<RenderTexture> rt = RenderTexture::create(120, 80);
  ASSERT_TRUE(rt);
  EXPECT_EQ(rt->getContentSize(), Size(120, 80));
  EXPECT_DOUBLE_EQ(percentTransparent(rt.get()), 100.0) << "a new render texture is transparent";
  rt->clear(0.2f, 0.4f, 0.6f, 1);
  EXPECT_DOUBLE_EQ(percentTransparent(rt.get()), 0.0);
  const Color4B c = pixelOf(rt.get(), 5, 5);
  EXPECT_NEAR(c.r, 51, 1);
  EXPECT_NEAR(c.g, 102, 1);
  EXPECT_NEAR(c.b, 153, 1);
  rt->clear(0, 0, 0, 0);
  EXPECT_DOUBLE_EQ(percentTransparent(rt.get()), 100.0);
  EXPECT_FALSE(RenderTexture::create(0, 10)) << "no texture of no size";
}

// The screen is drawn again after a texture's pixels change, not after a pass that only reads
// them (a game checking how much is painted twice a second would redraw the screen for nothing).
TEST(RenderTexture, ReadingBackLeavesTheScreenCleanDrawingDoesNot) {
  testing_support::Headless h;
  Ref<RenderTexture> rt = RenderTexture::create(32, 32);
  rt->clear(0, 0, 0, 0);
  EXPECT_TRUE(Node::takeFrameDirty());
  std::vector<uint8_t> px;
  ASSERT_TRUE(rt->readPixels(px));
  EXPECT_FALSE(Node::takeFrameDirty());
  Ref<RenderTexture> dot = swatch(4, 4, {1, 1, 1, 1});
  Node::takeFrameDirty();
  Ref<Sprite> s = Sprite::createWithTexture(dot->getTexture());
  rt->begin();
  rt->visitNode(s.get());
  rt->end();
  EXPECT_TRUE(Node::takeFrameDirty());
}

TEST(RenderTexture, CustomCommandRunsWhileItsTargetIsBound) {
  testing_support::Headless h;
  Ref<RenderTexture> rt = RenderTexture::create(16, 16);
  Renderer& r = h.eng->getRenderer();
  std::vector<uint8_t> seen(size_t{16} * 16 * 4, 7);
  // Queued between a clear and a draw: it must see the clear and not what follows.
  Ref<RenderTexture> red = swatch(16, 16, {1, 0, 0, 1});
  Ref<Sprite> cover = Sprite::createWithTexture(red->getTexture());
  cover->setAnchorPoint({0, 0});
  rt->beginWithClear(0, 0, 1, 1);
  r.addCustomCommand([&] { r.readPixels(0, 0, 16, 16, seen.data()); });
  rt->visitNode(cover.get());
  rt->end();
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[2], 255) << "blue from the clear";
  EXPECT_EQ(pixelOf(rt.get(), 8, 8), (Color4B{255, 0, 0, 255})) << "end() drew the sprite at once";
}

TEST(RenderTexture, VisitedNodeDrawsAtItsOwnPositionFromTheBottomLeft) {
  testing_support::Headless h;
  Ref<RenderTexture> rt = RenderTexture::create(64, 64);
  Ref<RenderTexture> dot = swatch(8, 8, {1, 1, 1, 1});
  // Its parent's placement must not count: only the node's own transform, relative to the texture.
  Ref<Node> parent = Node::create();
  parent->setPosition(500, 500);
  Ref<Sprite> s = Sprite::createWithTexture(dot->getTexture());
  s->setAnchorPoint({0, 0});
  s->setPosition(10, 20);
  parent->addChild(s);
  rt->begin();
  rt->visitNode(s.get());
  rt->end();
  EXPECT_EQ(pixelOf(rt.get(), 12, 22).a, 255);
  EXPECT_EQ(pixelOf(rt.get(), 10, 20).a, 255) << "bottom-left corner at the position";
  EXPECT_EQ(pixelOf(rt.get(), 12, 30).a, 0);
  EXPECT_EQ(pixelOf(rt.get(), 9, 22).a, 0);
  EXPECT_EQ(pixelOf(rt.get(), 18, 22).a, 0);
  EXPECT_DOUBLE_EQ(percentTransparent(rt.get()), 100.0 * (64 * 64 - 64) / (64 * 64));
}

// The paint-clearing brush: a sprite drawn with {Zero, OneMinusSrcAlpha} erases where it is
// opaque. SDL's software renderer cannot do that blend, so the device blends on the CPU there.
class ClearingBrush : public testing::TestWithParam<bool> {};

TEST_P(ClearingBrush, ErasesWhereTheBrushIsOpaque) {
  ForcedRenderer forced(GetParam() ? "software" : "opengl");
  testing_support::Headless h;
  ASSERT_EQ(h.device->isSoftware(), GetParam()) << h.device->rendererName();

  Ref<RenderTexture> rt = RenderTexture::create(200, 100);
  rt->clear(0.5f, 0.5f, 0.5f, 1);
  ASSERT_DOUBLE_EQ(percentTransparent(rt.get()), 0.0);

  Ref<RenderTexture> solid = swatch(100, 100, {1, 1, 1, 1});
  Ref<Sprite> brush = Sprite::createWithTexture(solid->getTexture());
  brush->setBlendFunc(kClearingBrush);
  brush->setAnchorPoint({0, 0});
  rt->begin();
  rt->visitNode(brush.get());
  rt->end();
  EXPECT_NEAR(percentTransparent(rt.get()), 50.0, 0.5) << "the left half is gone";
  EXPECT_EQ(pixelOf(rt.get(), 50, 50).a, 0);
  EXPECT_EQ(pixelOf(rt.get(), 150, 50), (Color4B{128, 128, 128, 255})) << "the right half is untouched";

  // A half-transparent brush takes away half: destination times (1 - 0.5).
  Ref<RenderTexture> soft = swatch(40, 40, {1, 1, 1, 0.5f});
  Ref<Sprite> faint = Sprite::createWithTexture(soft->getTexture());
  faint->setBlendFunc(kClearingBrush);
  faint->setPosition(150, 50);
  faint->setRotation(45);
  rt->begin();
  rt->visitNode(faint.get());
  rt->end();
  const Color4B c = pixelOf(rt.get(), 150, 50);
  EXPECT_NEAR(c.a, 128, 2);
  EXPECT_NEAR(c.r, 64, 2);
  EXPECT_NEAR(pixelOf(rt.get(), 150 + 24, 50 + 2).a, 128, 2) << "inside the turned square's corner";
  EXPECT_EQ(pixelOf(rt.get(), 150 + 19, 50 + 19).a, 255) << "outside the turned square";
}

INSTANTIATE_TEST_SUITE_P(Renderers, ClearingBrush, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Software" : "OpenGL"; });

TEST(ScreenDrawing, SpritePixelsLandWhereItsTransformSays) {
  testing_support::Headless h;
  Ref<Scene> scene = Scene::create();
  Ref<RenderTexture> red = swatch(20, 20, {1, 0, 0, 1});
  Ref<Sprite> square = Sprite::createWithTexture(red->getTexture());
  square->setPosition(100, 50);  // centred: covers x 90..110, y 40..60
  scene->addChild(square);
  Ref<RenderTexture> green = swatch(40, 10, {0, 1, 0, 1});
  Ref<Sprite> bar = Sprite::createWithTexture(green->getTexture());
  bar->setPosition(300, 300);
  bar->setRotation(90);  // stands upright: x 295..305, y 280..320
  scene->addChild(bar);
  Ref<Node> holder = Node::create();
  holder->setPosition(600, 400);
  holder->setScale(2);
  Ref<Sprite> small = Sprite::createWithTexture(red->getTexture());
  small->setAnchorPoint({0, 0});
  small->setPosition(10, 10);  // world 620..660 both ways
  holder->addChild(small);
  scene->addChild(holder);
  h.run(scene);
  h.eng->drawFrame();

  EXPECT_EQ(screenPixel(h, 100, 50), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(screenPixel(h, 91, 41).r, 255);
  EXPECT_EQ(screenPixel(h, 85, 50).r, 0);
  EXPECT_EQ(screenPixel(h, 100, 65).r, 0);
  EXPECT_EQ(screenPixel(h, 300, 315).g, 255);
  EXPECT_EQ(screenPixel(h, 315, 300).g, 0) << "turned, the bar no longer lies flat";
  EXPECT_EQ(screenPixel(h, 617, 430).r, 0) << "scaled by its parent: 620..660 both ways";
  EXPECT_EQ(screenPixel(h, 622, 422).r, 255);
  EXPECT_EQ(screenPixel(h, 657, 457).r, 255);
  EXPECT_EQ(screenPixel(h, 663, 450).r, 0);
  EXPECT_EQ(screenPixel(h, 640, 463).r, 0);
}

// A picture without alpha is copied rather than blended where it is drawn opaque; faded or
// tinted it must still blend as any picture. A colour layer too faint to move a pixel by a
// level is not drawn at all.
class OpaquePictures : public testing::TestWithParam<bool> {};

TEST_P(OpaquePictures, FadeAndTintAsAnyPictureAndFaintLayersAreSkipped) {
  ForcedRenderer forced(GetParam() ? "software" : "opengl");
  testing_support::Headless h;
  ASSERT_EQ(h.device->isSoftware(), GetParam()) << h.device->rendererName();
  const std::string bmp =
      (std::filesystem::temp_directory_path() / ("jt_render_test_blue_" + std::to_string(::getpid()) + ".bmp"))
          .string();
  {
    // A 40 x 40 picture of 24-bit pixels, all blue: no alpha at all.
    std::ofstream out(bmp, std::ios::binary);
    auto le = [&](uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const uint32_t row = 40 * 3, size = row * 40;
    out.write("BM", 2);
    le(54 + size, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(40, 4);
    le(40, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(size, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    for (uint32_t i = 0; i < 40 * 40; ++i) {
      out.put(static_cast<char>(255));  // blue, green, red
      out.put(0);
      out.put(0);
    }
  }

  Ref<Scene> scene = Scene::create();
  Ref<ColorLayer> red = ColorLayer::create({255, 0, 0, 255});
  scene->addChild(red);
  auto place = [&](float x, uint8_t opacity, Color3B tint) {
    Ref<Sprite> s = Sprite::create(bmp);
    s->setPosition(x, 100);
    s->setOpacity(opacity);
    s->setColor(tint);
    scene->addChild(s);
  };
  place(100, 255, {255, 255, 255});
  place(200, 128, {255, 255, 255});
  place(300, 255, {0, 255, 255});  // blue with no red in the tint: still blue
  place(400, 255, {255, 255, 0});  // tinted to black
  h.run(scene);
  h.eng->drawFrame();
  std::remove(bmp.c_str());
  EXPECT_EQ(screenPixel(h, 100, 100), (Color4B{0, 0, 255, 255}));
  const Color4B half = screenPixel(h, 200, 100);
  EXPECT_NEAR(half.r, 127, 2);
  EXPECT_NEAR(half.b, 128, 2);
  EXPECT_EQ(screenPixel(h, 300, 100), (Color4B{0, 0, 255, 255}));
  EXPECT_EQ(screenPixel(h, 400, 100), (Color4B{0, 0, 0, 255}));

  h.device->renderer().resetDrawCalls();
  h.eng->drawFrame();
  const int calls = h.device->renderer().drawCalls();
  Ref<ColorLayer> faint = ColorLayer::create({0, 255, 0, 1});
  scene->addChild(faint);
  h.device->renderer().resetDrawCalls();
  h.eng->drawFrame();
  EXPECT_EQ(h.device->renderer().drawCalls(), calls) << "a layer at 1/255 is not drawn";
  faint->setOpacity(2);
  h.device->renderer().resetDrawCalls();
  h.eng->drawFrame();
  EXPECT_EQ(h.device->renderer().drawCalls(), calls + 1);
}

// A turned picture lands where its transform says, mirrored where it is flipped, on either
// renderer (SDL's software renderer draws it as a turned copy, not as triangles).
class TurnedPictures : public testing::TestWithParam<bool> {};

TEST_P(TurnedPictures, LandTurnedAndMirroredAsTheirTransformSays) {
  ForcedRenderer forced(GetParam() ? "software" : "opengl");
  testing_support::Headless h;
  ASSERT_EQ(h.device->isSoftware(), GetParam()) << h.device->rendererName();
  // 80 x 20: red on the left half, green on the right.
  Ref<RenderTexture> halves = RenderTexture::create(80, 20);
  ASSERT_TRUE(halves);
  Ref<RenderTexture> red = swatch(40, 20, {1, 0, 0, 1});
  Ref<RenderTexture> green = swatch(40, 20, {0, 1, 0, 1});
  Ref<Sprite> left = Sprite::createWithTexture(red->getTexture());
  left->setAnchorPoint({0, 0});
  Ref<Sprite> right = Sprite::createWithTexture(green->getTexture());
  right->setAnchorPoint({0, 0});
  right->setPosition(40, 0);
  halves->beginWithClear(0, 0, 0, 0);
  halves->visitNode(left.get());
  halves->visitNode(right.get());
  halves->end();

  Ref<Scene> scene = Scene::create();
  Ref<Sprite> turned = Sprite::createWithTexture(halves->getTexture());
  turned->setPosition(400, 300);
  turned->setRotation(30);  // clockwise
  scene->addChild(turned);
  Ref<Sprite> mirrored = Sprite::createWithTexture(halves->getTexture());
  mirrored->setPosition(800, 300);
  mirrored->setRotation(30);
  mirrored->setFlippedX(true);
  scene->addChild(mirrored);
  h.run(scene);
  h.eng->drawFrame();
  // 25 points left and right of the middle along the turned picture: (±21.7, ∓12.5).
  EXPECT_EQ(screenPixel(h, 378, 312).r, 255) << "red on the left";
  EXPECT_EQ(screenPixel(h, 422, 288).g, 255) << "green on the right";
  EXPECT_EQ(screenPixel(h, 400, 330).a, 255);
  EXPECT_EQ(screenPixel(h, 400, 330).r + screenPixel(h, 400, 330).g, 0) << "nothing 30 points above the middle";
  EXPECT_EQ(screenPixel(h, 778, 312).g, 255) << "mirrored: green on the left";
  EXPECT_EQ(screenPixel(h, 822, 288).r, 255);
}

INSTANTIATE_TEST_SUITE_P(Renderers, TurnedPictures, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Software" : "OpenGL"; });

INSTANTIATE_TEST_SUITE_P(Renderers, OpaquePictures, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Software" : "OpenGL"; });

// Pictures keep their colours and alpha through whatever pixel layout the renderer keeps them
// in, loaded before the first frame or between two frames, after pictures were drawn.
class LoadedPictures : public testing::TestWithParam<bool> {};

TEST_P(LoadedPictures, KeepTheirColoursAndDrawAfterPicturesMadeBetweenFrames) {
  ForcedRenderer forced(GetParam() ? "software" : "opengl");
  testing_support::Headless h;
  ASSERT_EQ(h.device->isSoftware(), GetParam()) << h.device->rendererName();
  const std::string red = testing_support::plainPng("red", 40, 40, {255, 0, 0, 255});
  const std::string blue = testing_support::plainPng("halfblue", 40, 40, {0, 0, 255, 128});
  const std::string green = testing_support::plainPng("green", 40, 40, {0, 255, 0, 255});
  Ref<Scene> scene = Scene::create();
  Ref<RenderTexture> black = swatch(1363, 768, {0, 0, 0, 1});
  Ref<Sprite> back = Sprite::createWithTexture(black->getTexture());
  back->setAnchorPoint({0, 0});
  scene->addChild(back);
  auto place = [&](const std::string& file, float x) {
    Ref<Sprite> s = Sprite::create(file);
    s->setPosition(x, 100);
    scene->addChild(s);
  };
  place(red, 100);
  place(blue, 200);
  h.run(scene);
  h.eng->drawFrame();
  EXPECT_EQ(screenPixel(h, 100, 100), (Color4B{255, 0, 0, 255}));
  const Color4B half = screenPixel(h, 200, 100);
  EXPECT_EQ(half.r + half.g, 0);
  EXPECT_NEAR(half.b, 128, 2) << "half-transparent blue over black";

  place(green, 300);  // a new texture, made between two frames
  Ref<RenderTexture> yellow = swatch(20, 20, {1, 1, 0, 1});
  Ref<Sprite> square = Sprite::createWithTexture(yellow->getTexture());
  square->setPosition(400, 100);
  scene->addChild(square);
  h.eng->drawFrame();
  for (const std::string& f : {red, blue, green}) std::remove(f.c_str());
  EXPECT_EQ(screenPixel(h, 100, 100), (Color4B{255, 0, 0, 255})) << "an old picture, drawn after a new one was made";
  EXPECT_EQ(screenPixel(h, 300, 100), (Color4B{0, 255, 0, 255}));
  EXPECT_EQ(screenPixel(h, 400, 100), (Color4B{255, 255, 0, 255}));
  EXPECT_EQ(screenPixel(h, 0, 767), (Color4B{0, 0, 0, 255})) << "what the first frames draw ahead leaves no trace";
}

// Where a finger finds a picture is known from the file, texel by texel, without reading the
// device back: alpha above 16 of 255 is there. A picture without alpha is there all over; a
// render texture's pixels are not known on the CPU.
TEST_P(LoadedPictures, KnowWhereTheyAreSolidFromTheirFile) {
  ForcedRenderer forced(GetParam() ? "software" : "opengl");
  testing_support::Headless h;
  ASSERT_EQ(h.device->isSoftware(), GetParam()) << h.device->rendererName();
  // 10 x 3: the left 4 columns opaque, then alpha 16 (not there), then 17 (there), the rest clear;
  // the bottom row opaque all along.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint8_t a = y == 2 || x < 4 ? 255 : x == 4 ? 16 : x == 5 ? 17 : 0;
      rgba.insert(rgba.end(), {200, 100, 50, a});
    }
  const std::string file = testing_support::tempPicture("solid");
  testing_support::writeRgbaPng(file, 10, 3, rgba);
  Ref<Texture> t = h.device->loadTexture(file, "solid.png");
  std::remove(file.c_str());
  ASSERT_TRUE(t);
  using S = Texture::Solid;
  const struct {
    int x, y;
    S want;
  } cases[] = {{0, 0, S::Yes}, {3, 1, S::Yes}, {4, 0, S::No},  {5, 0, S::Yes}, {9, 1, S::No},
               {9, 2, S::Yes}, {8, 0, S::No},  {-1, 0, S::No}, {10, 2, S::No}, {0, 3, S::No}};
  for (const auto& c : cases) EXPECT_EQ(t->solidAt(c.x, c.y), c.want) << c.x << ", " << c.y;

  const std::string flat = testing_support::plainPng("flat", 4, 4, {10, 20, 30, 255});
  Ref<Texture> opaque = h.device->loadTexture(flat, "flat.png");
  std::remove(flat.c_str());
  ASSERT_TRUE(opaque);
  EXPECT_EQ(opaque->solidAt(3, 3), S::Yes);
  Ref<RenderTexture> rt = RenderTexture::create(4, 4);
  EXPECT_EQ(rt->getTexture()->solidAt(1, 1), S::Unknown);
}

// A large picture laid a texel to a pixel is drawn by squares on OpenGL: copied where it is
// opaque, left out where it is clear, blended between; every pixel as if it were blended whole,
// faded or not.
TEST(ScreenDrawing, OnOpenGLLargePicturesDrawnBySquaresLookAsBlendedWhole) {
  ForcedRenderer forced("opengl");
  testing_support::Headless h;
  ASSERT_FALSE(h.device->isSoftware()) << h.device->rendererName();
  // 300 x 250: opaque red left of x 100, clear from x 200 but for the last column (red),
  // half-transparent green between; a clear hole at 40..60 x 40..60 inside the red.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 250; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool hole = x >= 40 && x < 60 && y >= 40 && y < 60;
      if ((x < 100 && !hole) || x == 299)
        rgba.insert(rgba.end(), {255, 0, 0, 255});
      else if (x >= 100 && x < 200)
        rgba.insert(rgba.end(), {0, 255, 0, 128});
      else
        rgba.insert(rgba.end(), {0, 0, 0, 0});
    }
  const std::string file = testing_support::tempPicture("squares");
  testing_support::writeRgbaPng(file, 300, 250, rgba);
  Ref<Scene> scene = Scene::create();
  scene->addChild(ColorLayer::create({0, 0, 255, 255}));
  Ref<Sprite> whole = Sprite::create(file);
  whole->setAnchorPoint({0, 0});
  whole->setPosition(100, 400);  // texel (x, y) at point (100 + x, 649 - y)
  scene->addChild(whole);
  Ref<Sprite> faded = Sprite::create(file);
  faded->setAnchorPoint({0, 0});
  faded->setPosition(600, 400);
  faded->setOpacity(128);
  scene->addChild(faded);
  std::remove(file.c_str());
  h.run(scene);
  h.eng->drawFrame();
  const struct {
    int x, y;
    Color4B want;
  } cases[] = {
      {100 + 10, 649 - 10, {255, 0, 0, 255}},
      {100 + 99, 649 - 249, {255, 0, 0, 255}},
      {100 + 50, 649 - 50, {0, 0, 255, 255}},
      {100 + 150, 649 - 100, {0, 128, 127, 255}},
      {100 + 250, 649 - 100, {0, 0, 255, 255}},
      {100 + 299, 649 - 0, {255, 0, 0, 255}},
      {100 + 300, 649 - 0, {0, 0, 255, 255}},
      {100 + 310, 649 - 100, {0, 0, 255, 255}},
      {99, 600, {0, 0, 255, 255}},
      {600 + 10, 649 - 10, {128, 0, 127, 255}},
      {600 + 250, 649 - 10, {0, 0, 255, 255}},
  };
  for (const auto& c : cases) {
    const Color4B got = screenPixel(h, c.x, c.y);
    EXPECT_NEAR(got.r, c.want.r, 2) << c.x << ", " << c.y;
    EXPECT_NEAR(got.g, c.want.g, 2) << c.x << ", " << c.y;
    EXPECT_NEAR(got.b, c.want.b, 2) << c.x << ", " << c.y;
  }
}

// On OpenGL a picture drawn upright a texel to a pixel lands on whole pixels, sharp, wherever
// between two pixels it was placed; scaled, it is smoothed.
TEST(ScreenDrawing, OnOpenGLUprightPicturesAtTheirOwnSizeLandSharpOnWholePixels) {
  ForcedRenderer forced("opengl");
  testing_support::Headless h;
  ASSERT_FALSE(h.device->isSoftware()) << h.device->rendererName();
  Ref<RenderTexture> halves = RenderTexture::create(40, 20);  // red on the left half, green on the right
  Ref<RenderTexture> red = swatch(20, 20, {1, 0, 0, 1});
  Ref<RenderTexture> green = swatch(20, 20, {0, 1, 0, 1});
  Ref<Sprite> left = Sprite::createWithTexture(red->getTexture());
  left->setAnchorPoint({0, 0});
  Ref<Sprite> right = Sprite::createWithTexture(green->getTexture());
  right->setAnchorPoint({0, 0});
  right->setPosition(20, 0);
  halves->beginWithClear(0, 0, 0, 0);
  halves->visitNode(left.get());
  halves->visitNode(right.get());
  halves->end();
  Ref<Scene> scene = Scene::create();
  scene->addChild(ColorLayer::create({0, 0, 255, 255}));
  Ref<Sprite> placed = Sprite::createWithTexture(halves->getTexture());
  placed->setAnchorPoint({0, 0});
  placed->setPosition(100.4f, 100.3f);  // drawn from pixel 100, 100
  scene->addChild(placed);
  Ref<Sprite> scaled = Sprite::createWithTexture(halves->getTexture());
  scaled->setAnchorPoint({0, 0});
  scaled->setPosition(300, 100);
  scaled->setScaleX(2.5f);  // the halves meet at x 350
  scene->addChild(scaled);
  h.run(scene);
  h.eng->drawFrame();
  EXPECT_EQ(screenPixel(h, 100, 105), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(screenPixel(h, 119, 105), (Color4B{255, 0, 0, 255})) << "the last red column, unmixed";
  EXPECT_EQ(screenPixel(h, 120, 105), (Color4B{0, 255, 0, 255}));
  EXPECT_EQ(screenPixel(h, 139, 105), (Color4B{0, 255, 0, 255}));
  EXPECT_EQ(screenPixel(h, 140, 105).b, 255) << "nothing past its 40 pixels";
  EXPECT_EQ(screenPixel(h, 99, 105).b, 255);
  const Color4B seam = screenPixel(h, 350, 105);
  EXPECT_GT(seam.r, 40) << "smoothed where it is scaled";
  EXPECT_GT(seam.g, 40);
}

INSTANTIATE_TEST_SUITE_P(Renderers, LoadedPictures, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Software" : "OpenGL"; });

TEST(ScreenDrawing, ScreenshotHasTheWindowsSize) {
  testing_support::Headless h(nullptr, 800, 450);
  Ref<Scene> scene = Scene::create();
  h.run(scene);
  h.eng->drawFrame();
  const std::string path =
      (std::filesystem::temp_directory_path() / ("jt_render_test_shot_" + std::to_string(::getpid()) + ".png"))
          .string();
  ASSERT_TRUE(h.device->saveScreenshot(path));
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  std::remove(path.c_str());
  ASSERT_EQ(std::string(reinterpret_cast<char*>(head + 12), 4), "IHDR");
  auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
  EXPECT_EQ(be32(16), 800);
  EXPECT_EQ(be32(20), 450);
}

// --- particles ---------------------------------------------------------------------------------

namespace {

// The end-of-game star burst: 20 stars over 2 s that stay where they appear and live 1 ± 0.5 s.
Ref<ParticleEmitter> starBurst(Texture* star) {
  Ref<ParticleEmitter> e = ParticleEmitter::create(20);
  e->setTexture(star);
  e->setEmitterMode(ParticleEmitter::Mode::Gravity);
  e->setEmissionRate(20);
  e->setDuration(2);
  e->setLife(1);
  e->setLifeVar(0.5f);
  const float w = static_cast<float>(star->width());
  e->setStartSize(w * 0.2f);
  e->setStartSizeVar(w * 0.2f);
  e->setEndSize(w * 0.5f);
  e->setEndSizeVar(w * 0.2f);
  e->setStartColor({1, 1, 1, 1});
  e->setEndColor({1, 1, 1, 1});
  e->setStartSpinVar(20);
  e->setEndSpin(100);
  e->setEndSpinVar(50);
  e->setPosVar({200, 100});
  return e;
}

// One particle at a time, small and long-lived, to follow on screen.
Ref<ParticleEmitter> tracer(Texture* tex) {
  Ref<ParticleEmitter> e = ParticleEmitter::create(1);
  e->setTexture(tex);
  e->setEmissionRate(100);
  e->setLife(10);
  e->setStartSize(6);
  e->setEndSize(ParticleEmitter::kStartSizeEqualToEndSize);
  return e;
}

}  // namespace

TEST(ParticleEmitter, StarBurstEmitsForTwoSecondsThenEmptiesAndStays) {
  testing_support::Headless h;
  Ref<RenderTexture> star = swatch(64, 64, {1, 1, 1, 1});
  Ref<Scene> scene = Scene::create();
  Ref<ParticleEmitter> e = starBurst(star->getTexture());
  e->setPosition(680, 380);
  scene->addChild(e);
  h.run(scene);
  EXPECT_TRUE(e->isActive());

  int most = 0;
  for (int f = 0; f < 120; ++f) {
    h.frames(1);
    most = std::max(most, e->getParticleCount());
    ASSERT_LE(e->getParticleCount(), 20) << "never past its capacity";
  }
  EXPECT_GE(most, 15);
  h.device->renderer().resetDrawCalls();
  h.eng->drawFrame();
  EXPECT_EQ(h.device->renderer().drawCalls(), 1) << "all particles in one batch";

  h.frames(1);
  EXPECT_FALSE(e->isActive()) << "the 2 s are over";
  for (int last = e->getParticleCount(); h.eng->getTime() < 3.5 - 1e-6;) {
    h.frames(1);
    ASSERT_LE(e->getParticleCount(), last) << "no new stars after 2 s";
    last = e->getParticleCount();
  }
  EXPECT_EQ(e->getParticleCount(), 0) << "each lives 1.5 s at most";
  EXPECT_EQ(e->getParent(), scene.get()) << "an emptied emitter stays until its parent goes";

  h.frames(1);
  Node::takeFrameDirty();
  h.frames(5);
  EXPECT_FALSE(Node::takeFrameDirty()) << "an empty emitter lets the screen rest";

  e->resetSystem();
  h.frames(30);
  EXPECT_TRUE(e->isActive());
  EXPECT_GT(e->getParticleCount(), 0) << "a reset emits again";
  e->stopSystem();
  const int left = e->getParticleCount();
  h.frames(1);
  EXPECT_LE(e->getParticleCount(), left);
}

TEST(ParticleEmitter, MotionFollowsAngleSpeedAndGravity) {
  struct Case {
    const char* name;
    float angle, speed;
    Vec2 gravity;
    Vec2 after;  // offset in points after 0.5 s
  };
  const Case cases[] = {
      {"right", 0, 120, {}, {60, 0}},
      {"up", 90, 120, {}, {0, 60}},
      {"falls", 0, 0, {0, -240}, {0, -30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Headless h;
    Ref<RenderTexture> white = swatch(8, 8, {1, 1, 1, 1});
    Ref<Scene> scene = Scene::create();
    Ref<ParticleEmitter> e = tracer(white->getTexture());
    e->setAngle(c.angle);
    e->setSpeed(c.speed);
    e->setGravity(c.gravity);
    e->setPosition(400, 400);
    scene->addChild(e);
    h.run(scene);
    h.frames(1);  // born
    h.advance(0.5);
    h.eng->drawFrame();
    const int x = static_cast<int>(400 + c.after.x), y = static_cast<int>(400 + c.after.y);
    EXPECT_EQ(brightestNear(h, x, y, 3), 255);
    EXPECT_EQ(brightestNear(h, 400 - static_cast<int>(c.after.x) / 2, 400 - static_cast<int>(c.after.y) / 2, 3), 0);
  }
}

TEST(ParticleEmitter, FreeParticlesStayWhereBornGroupedOnesMoveAlong) {
  for (auto type : {ParticleEmitter::PositionType::Free, ParticleEmitter::PositionType::Grouped}) {
    const bool free = type == ParticleEmitter::PositionType::Free;
    SCOPED_TRACE(free ? "free" : "grouped");
    testing_support::Headless h;
    Ref<RenderTexture> white = swatch(8, 8, {1, 1, 1, 1});
    Ref<Scene> scene = Scene::create();
    Ref<Node> car = Node::create();
    car->setPosition(200, 200);
    Ref<ParticleEmitter> e = tracer(white->getTexture());
    e->setPositionType(type);
    car->addChild(e);
    scene->addChild(car);
    h.run(scene);
    h.frames(2);
    e->stopSystem();
    ASSERT_EQ(e->getParticleCount(), 1);
    car->setPosition(700, 200);  // the car drives on
    h.frames(1);
    h.eng->drawFrame();
    EXPECT_EQ(brightestNear(h, 200, 200, 2), free ? 255 : 0);
    EXPECT_EQ(brightestNear(h, 700, 200, 2), free ? 0 : 255);
  }
}

TEST(ParticleEmitter, DefaultsAreStillAndForever) {
  testing_support::Headless h;
  Ref<ParticleEmitter> e = ParticleEmitter::create(5);
  EXPECT_EQ(e->getTotalParticles(), 5);
  EXPECT_EQ(e->getDuration(), ParticleEmitter::kDurationInfinity);
  EXPECT_EQ(e->getEmitterMode(), ParticleEmitter::Mode::Gravity);
  EXPECT_EQ(e->getPositionType(), ParticleEmitter::PositionType::Free);
  EXPECT_EQ(e->getGravity(), Vec2());
  EXPECT_EQ(e->getSpeed(), 0);
  EXPECT_EQ(e->getAngleVar(), 0);
  EXPECT_EQ(e->getStartColorVar(), (Color4F{0, 0, 0, 0}));
  EXPECT_EQ(e->getBlendFunc(), BlendFunc::alphaNonPremultiplied());
  EXPECT_TRUE(e->isActive());
  EXPECT_EQ(e->getParticleCount(), 0);

  // A missing picture leaves no texture; the emitter runs and draws nothing.
  e->setTexture("no/such/star.png");
  EXPECT_EQ(e->getTexture(), nullptr);
  e->setEmissionRate(10);
  e->setLife(1);
  Ref<Scene> scene = Scene::create();
  scene->addChild(e);
  h.run(scene);
  h.advance(1);
  EXPECT_EQ(e->getParticleCount(), 5) << "kept full at its capacity";
  h.device->renderer().resetDrawCalls();
  h.eng->drawFrame();
  EXPECT_EQ(h.device->renderer().drawCalls(), 0);
}

// An animation's next frame of the same size changes only the sprite's box, and on a renderer
// that keeps the screen's pixels only that box is drawn again; anything else redraws it all.
class PartialRedraw : public testing::TestWithParam<bool> {};

TEST_P(PartialRedraw, AFrameOfTheSameSizeRedrawsOnlyItsBox) {
  ForcedRenderer forced(GetParam() ? "software" : "opengl");
  testing_support::Headless h;
  ASSERT_EQ(h.device->isSoftware(), GetParam()) << h.device->rendererName();
  Ref<Scene> scene = Scene::create();
  Ref<RenderTexture> blue = swatch(1363, 768, {0, 0, 1, 1});
  Ref<Sprite> ground = Sprite::createWithTexture(blue->getTexture());
  ground->setAnchorPoint({0, 0});
  scene->addChild(ground);
  Ref<RenderTexture> red = swatch(20, 20, {1, 0, 0, 1});
  Ref<RenderTexture> yellow = swatch(20, 20, {1, 1, 0, 1});
  Ref<RenderTexture> wide = swatch(40, 20, {1, 1, 0, 1});
  Ref<Sprite> flame = Sprite::createWithTexture(red->getTexture());
  flame->setPosition(100, 50);  // x 90..110, y 40..60
  scene->addChild(flame);
  Ref<Sprite> other = Sprite::createWithTexture(red->getTexture());
  other->setPosition(600, 400);
  scene->addChild(other);
  h.run(scene);
  h.eng->drawFrame();
  std::vector<Rect> parts;
  EXPECT_TRUE(Node::takeFrameDamage(parts));
  EXPECT_TRUE(parts.empty()) << "a new scene is drawn whole";

  flame->setSpriteFrame(SpriteFrame::create(yellow->getTexture(), Rect(0, 0, 20, 20)));
  ASSERT_TRUE(Node::takeFrameDamage(parts));
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], Rect(90, 40, 20, 20));

  // Only the box is drawn: a change elsewhere that was not marked stays off the screen.
  other->setVisible(false);
  Node::takeFrameDirty();
  const bool limited = h.device->limitDrawing(&parts[0]);
  EXPECT_EQ(limited, GetParam()) << "a GL back buffer is not kept from frame to frame";
  if (limited) {
    h.eng->drawFrame();
    h.device->limitDrawing(nullptr);
    EXPECT_EQ(screenPixel(h, 100, 50), (Color4B{255, 255, 0, 255}));
    EXPECT_EQ(screenPixel(h, 600, 400), (Color4B{255, 0, 0, 255})) << "outside the box: the frame before";
    EXPECT_EQ(screenPixel(h, 300, 300), (Color4B{0, 0, 255, 255})) << "the clear kept to the box";
  }

  // Boxes that overlap become one; a whole-screen mark, a frame of another size or too many
  // boxes redraw everything.
  flame->setSpriteFrame(SpriteFrame::create(red->getTexture(), Rect(0, 0, 20, 20)));
  Node::markFrameDirty(Rect(100, 55, 20, 20));
  ASSERT_TRUE(Node::takeFrameDamage(parts));
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], Rect(90, 40, 30, 35));
  flame->setSpriteFrame(SpriteFrame::create(yellow->getTexture(), Rect(0, 0, 20, 20)));
  Node::markFrameDirty();
  EXPECT_TRUE(Node::takeFrameDamage(parts));
  EXPECT_TRUE(parts.empty());
  flame->setSpriteFrame(SpriteFrame::create(wide->getTexture(), Rect(0, 0, 40, 20)));
  EXPECT_TRUE(Node::takeFrameDamage(parts));
  EXPECT_TRUE(parts.empty()) << "a frame of another size moves the sprite's edges";
  for (int i = 0; i < 8; ++i) Node::markFrameDirty(Rect(static_cast<float>(i) * 50, 0, 10, 10));
  EXPECT_TRUE(Node::takeFrameDamage(parts));
  EXPECT_TRUE(parts.empty());
  EXPECT_FALSE(Node::takeFrameDamage(parts));
}

INSTANTIATE_TEST_SUITE_P(Renderers, PartialRedraw, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Software" : "OpenGL"; });
