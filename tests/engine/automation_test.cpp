// The script runner against a target that only writes down what it is asked, and the scene
// tree's JSON on the real engine.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "headless.h"

namespace {

// Scripts are run against a fake target that counts frames and logs touches, and engine scenes are
// turned into JSON that is parsed back. In the script tests, run() feeds text to the runner, the
// runner calls back into a Target, and the test compares the exit status, the two output streams
// and what the Target recorded. The JSON tests need no Target: they put a scene on a headless
// engine, run it and read its tree.
class Target : public engine::AutomationTarget {
 public:
  void stepFrame() override {
    ++frames;
    // With stopAfter at 0 the target never ends by itself. The frame is counted before the check,
    // so a stopAfter of 90 ends the run with frames at exactly 90.
    if (stopAfter > 0 && frames >= stopAfter) stopped = true;
  }
  void touch(Phase phase, engine::Vec2 p, int id) override {
    // Any phase other than Began and Moved is logged as "up".
    const char* name = phase == Phase::Began ? "down" : phase == Phase::Moved ? "move" : "up";
    std::ostringstream o;
    // The stream writes whole floats without a decimal point, so a touch at 10, 20 by finger 0
    // becomes "down 10 20 0".
    o << name << " " << p.x << " " << p.y << " " << id;
    touches.push_back(o.str());
  }
  void backKey() override {}
  void background() override {}
  void foreground() override {}
  bool writeShot(const std::string&, std::string&) override { return true; }
  std::string treeJson() override { return "{}"; }
  std::string soundsJson() override { return "[]"; }
  std::string storeJson() override { return "{}"; }
  std::string framesJson() override { return "[]"; }
  bool ended() const override { return stopped; }

  long frames = 0;
  long stopAfter = 0;
  bool stopped = false;
  std::vector<std::string> touches;
};

// Nodes of the kinds of class a game defines: its own, in a namespace of none, nested in another.
class Bubble : public engine::Sprite {};
struct Shop {
  class Shelf : public engine::Node {};
};

struct Result {
  int status;
  std::string out, err;
};

Result run(Target& t, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = engine::runScript(in, t, out, err);
  return {status, out.str(), err.str()};
}

TEST(ScriptRunner, TouchesNameTheirFingerAndTheOldSpellingIsFingerZero) {
  Target t;
  // Finger 2 goes down before finger 0 is lifted, so the log shows that each event keeps its own
  // id. The tap has no finger and gives a down and an up at the same point.
  const Result r = run(t, "down 10 20\ndown 30 40 2\nmove 31 41 2\nup 11 21 0\nup 30 40 2\ntap 5 6\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(t.touches, (std::vector<std::string>{"down 10 20 0", "down 30 40 2", "move 31 41 2", "up 11 21 0",
                                                 "up 30 40 2", "down 5 6 0", "up 5 6 0"}));
}

TEST(ScriptRunner, BadCommandsStopTheRunNamingTheirLine) {
  const char* bad[] = {
      "wait 1e7",          // would run for days of game time
      "wait 35791394.14",  // 2^31 frames: once read as a negative count, ran nothing and said ok
      "wait -1",          "wait nan",     "down 1 2 10", "down 1 2 1.5",
      "up 1 2 -1",        "move 1 2 3 4", "tap 1 2 3",   "drag 1 2 3 4 1e9",
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    Target t;
    const Result r = run(t, std::string("wait 0\n") + line + "\nwait 1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "ok 1\n");
    EXPECT_EQ(t.frames, 0);
  }
}

TEST(ScriptRunner, AnEndedProgramStopsALongWaitBetweenFrames) {
  Target t;
  t.stopAfter = 90;
  const Result r = run(t, "wait 3600\nwait 1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(t.frames, 90);
  // The wait that was cut short still reports ok, and the second wait is never answered.
  EXPECT_EQ(r.out, "ok 1\n");
  Target whole;
  EXPECT_EQ(run(whole, "wait 3600\n").status, 0);
  // 3600 seconds at 60 frames each come to 216000, since this target has no stopAfter.
  EXPECT_EQ(whole.frames, 3600 * 60) << "the longest wait runs every frame it asks for";
}

TEST(SceneTreeJson, IsValidJsonWhateverTheNumbers) {
  testing_support::Headless h;
  engine::Ref<engine::Scene> scene = engine::Scene::create();
  engine::Ref<engine::Sprite> odd = engine::Sprite::create();
  // JSON has no spelling for NaN or infinity, and RapidJSON's default parse rejects them, so such
  // values have to be written as null.
  odd->setPosition(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
  odd->setRotation(-std::numeric_limits<float>::infinity());
  scene->addChild(odd);
  h.run(scene);
  const std::string json = engine::sceneTreeJson(*h.eng);
  rapidjson::Document doc;
  doc.Parse(json.c_str());
  // A fatal check, because the lookups below need a parsed document.
  ASSERT_FALSE(doc.HasParseError()) << json;
  const rapidjson::Value& node = doc["scene"]["children"][0];
  EXPECT_TRUE(node["world"]["x"].IsNull());
  EXPECT_TRUE(node["rotation"].IsNull());
}

TEST(SceneTreeJson, ATypeIsTheClassOwnNameWithoutItsNamespaces) {
  testing_support::Headless h;
  engine::Ref<engine::Scene> scene = engine::Scene::create();
  scene->addChild(engine::Sprite::create());
  scene->addChild(engine::makeRef<Bubble>());
  scene->addChild(engine::makeRef<Shop::Shelf>());
  h.run(scene);
  const std::string json = engine::sceneTreeJson(*h.eng);
  rapidjson::Document doc;
  doc.Parse(json.c_str());
  ASSERT_FALSE(doc.HasParseError()) << json;
  EXPECT_STREQ(doc["scene"]["type"].GetString(), "Scene");
  std::vector<std::string> types;
  for (const auto& c : doc["scene"]["children"].GetArray()) types.push_back(c["type"].GetString());
  // The children are listed in the order they were added, and Shelf appears without the Shop it is
  // nested in.
  EXPECT_EQ(types, (std::vector<std::string>{"Sprite", "Bubble", "Shelf"})) << json;
}

}  // namespace
