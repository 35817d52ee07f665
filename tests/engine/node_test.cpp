// Placement and space conversions: what every drop test and hit test of the game stands on.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/base/log.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "headless.h"

using namespace engine;

namespace {

void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3) << "x";
  EXPECT_NEAR(a.y, b.y, 1e-3) << "y";
}

Ref<Node> box(float w, float h) {
  Ref<Node> n = Node::create();
  n->setContentSize({w, h});
  return n;
}

}  // namespace

TEST(Node, AnchorScaleAndClockwiseRotation) {
  Ref<Node> parent = box(400, 300);
  parent->setPosition(100, 50);
  Ref<Node> child = box(20, 10);
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(40, 30);
  parent->addChild(child);
  // The anchor lands on the position.
  expectNear(child->convertToWorldSpace({10, 5}), {140, 80});
  // Clockwise with y up: the node's right edge turns to point down.
  child->setRotation(90);
  expectNear(child->convertToWorldSpace({20, 5}), {140, 70});
  // Scale grows about the anchor.
  child->setRotation(0);
  child->setScale(2);
  expectNear(child->convertToWorldSpace({20, 10}), {160, 90});
  // Round trip.
  child->setRotation(33);
  child->setScale(1.5f, 0.5f);
  Vec2 w = child->convertToWorldSpace({3, 7});
  expectNear(child->convertToNodeSpace(w), {3, 7});
}

TEST(Node, BoundingBoxInParentSpaceUnderRotationAndScale) {
  Ref<Node> n = box(100, 50);
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 100);
  Rect b = n->getBoundingBox();
  EXPECT_EQ(b, Rect(150, 75, 100, 50));
  n->setRotation(90);
  b = n->getBoundingBox();
  EXPECT_NEAR(b.minX(), 175, 1e-3);
  EXPECT_NEAR(b.minY(), 50, 1e-3);
  EXPECT_NEAR(b.size.width, 50, 1e-3);
  EXPECT_NEAR(b.size.height, 100, 1e-3);
  n->setRotation(0);
  n->setScale(2, 3);
  b = n->getBoundingBox();
  EXPECT_NEAR(b.minX(), 100, 1e-3);
  EXPECT_NEAR(b.minY(), 25, 1e-3);
  EXPECT_NEAR(b.size.height, 150, 1e-3);
  // Anchor at a corner: the box hangs off that corner.
  n->setScale(1);
  n->setAnchorPoint({1, 1});
  EXPECT_EQ(n->getBoundingBox(), Rect(100, 50, 100, 50));
}

TEST(Node, LayersPlaceTheirCornerUnlessTheAnchorIsHonoured) {
  testing_support::Headless h;
  Ref<Layer> layer = Layer::create();
  layer->setContentSize({200, 100});
  layer->setPosition(10, 20);
  // The anchor (middle) is not honoured for positioning: the corner sits at the position.
  expectNear(layer->convertToWorldSpace({0, 0}), {10, 20});
  layer->setAnchorHonoured(true);
  expectNear(layer->convertToWorldSpace({0, 0}), {-90, -30});
  // But it still turns about its anchor.
  layer->setAnchorHonoured(false);
  layer->setRotation(180);
  expectNear(layer->convertToWorldSpace({0, 0}), {210, 120});
}

TEST(Node, NormalisedPositionFollowsTheParentsSize) {
  Ref<Node> parent = box(1000, 500);
  Ref<Node> child = Node::create();
  child->setNormalizedPosition({0.25f, 0.5f});
  parent->addChild(child);
  expectNear(child->getPosition(), {250, 250});
  parent->setContentSize({400, 100});
  expectNear(child->getPosition(), {100, 50});
  child->setPosition(5, 5);  // points again
  parent->setContentSize({10, 10});
  expectNear(child->getPosition(), {5, 5});
}

TEST(Node, ChildrenDrawByZThenOrderOfAdding) {
  testing_support::Headless h;
  Ref<Node> root = Node::create();
  std::vector<std::string> order;
  struct Probe : Node {
    std::vector<std::string>* out = nullptr;
    void draw(Renderer&, const VisitState&) override { out->push_back(getName()); }
  };
  auto add = [&](const char* name, int z) {
    Ref<Probe> p = makeRef<Probe>();
    p->out = &order;
    root->addChild(p, z, std::string(name));
    return p;
  };
  add("a", 1);
  add("b", 0);
  auto c = add("c", 1);
  add("d", -1);
  root->visit(h.eng->getRenderer(), {});
  EXPECT_EQ(order, (std::vector<std::string>{"d", "b", "a", "c"}));
  order.clear();
  c->setLocalZOrder(0);
  root->visit(h.eng->getRenderer(), {});
  EXPECT_EQ(order, (std::vector<std::string>{"d", "b", "c", "a"}));
  h.eng->getRenderer().discardQueued();
}

TEST(Node, MissingPictureGivesAnEmptySpriteAndOneWarning) {
  testing_support::Headless h;
  int before = warningCount();
  Ref<Sprite> a = Sprite::create("images/nowhere/none.png");
  Ref<Sprite> b = Sprite::create("images/nowhere/none.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->getContentSize(), Size());
  EXPECT_EQ(a->getPictureFile(), "");
  EXPECT_EQ(warningCount() - before, 1);
}

TEST(Node, MissingFontGivesAnEmptyLabelAndOneWarning) {
  testing_support::Headless h;
  int before = warningCount();
  Ref<Label> a = Label::createWithTTF("Hello", "fonts/none.ttf", 18);
  Ref<Label> b = Label::createWithTTF("Again", "fonts/none.ttf", 18);
  EXPECT_EQ(a->getContentSize(), Size());
  EXPECT_EQ(a->getTextSize(), Size());
  EXPECT_EQ(warningCount() - before, 1);
  a->visit(h.eng->getRenderer(), {});  // draws nothing, and does not fail
  h.eng->getRenderer().discardQueued();
}

namespace {
// A node that says when it is freed.
class Watched : public Node {
 public:
  explicit Watched(bool& freed) : freed_(freed) {}
  ~Watched() override { freed_ = true; }

 private:
  bool& freed_;
};
}  // namespace

TEST(Node, ARemovedNodeLivesToTheEndOfTheFrame) {
  // A call-back may remove its own node (its parent held the last reference) and go on using
  // it: the node is freed at the end of the frame step, not at the removal.
  testing_support::Headless h;
  Ref<Scene> scene = Scene::create();
  h.run(scene);
  bool freed = false;
  Node* raw = nullptr;
  {
    Ref<Node> n = makeRef<Watched>(freed);
    raw = n.get();
    scene->addChild(n);
  }
  Ref<TouchListener> l = TouchListener::create();
  l->onTouchBegan = [raw, &freed](Touch*) {
    raw->removeFromParent();
    EXPECT_FALSE(freed) << "still there for the rest of the call-back";
    raw->setPosition(1, 2);
    return true;
  };
  h.eng->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, raw);
  h.tap({5, 5});
  EXPECT_FALSE(freed) << "between frames too";
  h.frames(1);
  EXPECT_TRUE(freed);

  // A removed node that is kept elsewhere is not freed.
  Ref<Node> kept = makeRef<Watched>(freed);
  freed = false;
  scene->addChild(kept);
  kept->removeFromParent();
  h.frames(1);
  EXPECT_FALSE(freed);
  EXPECT_EQ(kept->refCount(), 1);
}

// A factory's Ref does not turn into a raw pointer by itself: `Sprite* s = Sprite::create()`
// would free the sprite at the semicolon, so it must not compile.
static_assert(!std::is_convertible_v<Ref<Sprite>, Sprite*>, "a Ref hands out its pointer only through get()");
static_assert(std::is_convertible_v<Sprite*, Ref<Node>>, "a call that keeps what it is given takes raw pointers too");
