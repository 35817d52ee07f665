#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/transition.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// The class's own name, read from its mangled name: the last of its names ("N6engine6SpriteE" is
// engine::Sprite, "12JTHomeScreen" JTHomeScreen). A name of another form (a template, a class
// local to a function) is given as it stands. No demangler: in the browser it weighs 40 kB.
std::string className(const Node& n) {
  const std::string mangled = typeid(n).name();
  std::string_view s = mangled;
  const bool nested = !s.empty() && s.front() == 'N';
  if (nested) s.remove_prefix(1);
  std::string_view last;
  while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front()))) {
    std::size_t length = 0;
    while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front()))) {
      length = length * 10 + static_cast<std::size_t>(s.front() - '0');
      s.remove_prefix(1);
      if (length > s.size()) return mangled;
    }
    if (length == 0) return mangled;
    last = s.substr(0, length);
    s.remove_prefix(length);
    if (!nested) break;
  }
  if (last.empty() || s != (nested ? "E" : "")) return mangled;
  return std::string(last);
}

std::string num(double v) {
  // JSON has no NaN or infinity; a node placed at one must not make the whole file unreadable.
  if (!std::isfinite(v)) return "null";
  char buf[32];
  // Three decimals, then trailing zeros and a bare point go: 1.500 becomes 1.5. The point stops
  // the loop, so 100.000 gives 100.
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  // -0.0004 prints as -0.000 and has been trimmed to -0 by now.
  if (s == "-0") s = "0";
  return s;
}

// Appended to one string, not through a stream: the browser's build carries no streams.
void writeNode(std::string& o, const Node& n, bool parentVisible) {
  const bool visible = n.isVisible();
  Vec2 world = n.convertToWorldSpace(n.getAnchorPointInPoints());
  Rect box = n.getWorldBoundingBox();
  o += "{\"type\":" + jsonString(className(n)) + ",\"name\":" + jsonString(n.getName()) +
       ",\"tag\":" + std::to_string(n.getTag()) + ",\"visible\":" + (visible ? "true" : "false") +
       ",\"shown\":" + (visible && parentVisible ? "true" : "false") +
       ",\"picture\":" + jsonString(n.automationPicture()) + ",\"text\":" + jsonString(n.automationText()) +
       ",\"z\":" + std::to_string(n.getLocalZOrder()) +
       ",\"opacity\":" + std::to_string(static_cast<int>(n.getOpacity())) + ",\"rotation\":" + num(n.getRotation()) +
       ",\"scale\":" + num(n.getScaleX()) + ",\"scaleY\":" + num(n.getScaleY()) + ",\"world\":{\"x\":" + num(world.x) +
       ",\"y\":" + num(world.y) + "},\"box\":{\"x\":" + num(box.origin.x) + ",\"y\":" + num(box.origin.y) +
       ",\"w\":" + num(box.size.width) + ",\"h\":" + num(box.size.height) + "},\"children\":[";
  bool first = true;
  // Children in draw order, so a reader can tell what covers what.
  std::vector<const Node*> kids;
  for (auto& c : n.getChildren()) kids.push_back(c.get());
  std::stable_sort(kids.begin(), kids.end(), [](const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
  });
  for (const Node* c : kids) {
    if (!first) o += ',';
    first = false;
    writeNode(o, *c, visible && parentVisible);
  }
  o += "]}";
}

}  // namespace

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so UTF-8 bytes from 0x80 up pass through unchanged; as negative chars they would be
  // escaped as control characters.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string sceneTreeJson(Engine& engine) {
  std::string o = "{\"depth\":" + std::to_string(engine.sceneStackDepth()) + ",\"time\":" + num(engine.getTime()) +
                  ",\"transition\":" + (engine.isInTransition() ? "true" : "false") + ",\"scene\":";
  Scene* s = engine.getRunningScene();
  // Mid-transition, what matters to a reader is the scene that is coming.
  if (s && s->isTransition()) s = static_cast<TransitionScene*>(s)->getInScene();
  if (s)
    writeNode(o, *s, true);
  else
    o += "null";
  o += "}\n";
  return o;
}

}  // namespace engine
