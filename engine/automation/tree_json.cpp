/*
 * Writes the engine's state and the tree of its current scene as one line of JSON. sceneTreeJson
 * picks the scene and hands it to writeNode, which appends a node and recurses into its children
 * on the same stream. Strings go through jsonString and fractional values through num, so escaping
 * and number format are each settled in one place.
 */
#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <typeinfo>

#include "engine/automation/automation.h"
#include "engine/core/engine.h"
#include "engine/core/transition.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

std::string className(const Node& n) {
  int status = 0;
  // The demangled text is malloc memory, so it is copied into name before the free. On failure d
  // is null, which free accepts, and the raw type name is used.
  char* d = abi::__cxa_demangle(typeid(n).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && d ? d : typeid(n).name();
  std::free(d);
  auto pos = name.rfind("::");
  return pos == std::string::npos ? name : name.substr(pos + 2);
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

void writeNode(std::ostringstream& o, const Node& n, bool parentVisible) {
  const bool visible = n.isVisible();
  Vec2 world = n.convertToWorldSpace(n.getAnchorPointInPoints());
  Rect box = n.getWorldBoundingBox();
  o << "{\"type\":" << jsonString(className(n)) << ",\"name\":" << jsonString(n.getName()) << ",\"tag\":" << n.getTag()
    << ",\"visible\":" << (visible ? "true" : "false") << ",\"shown\":" << (visible && parentVisible ? "true" : "false")
    << ",\"picture\":" << jsonString(n.automationPicture()) << ",\"text\":" << jsonString(n.automationText())
    << ",\"z\":" << n.getLocalZOrder() << ",\"opacity\":" << static_cast<int>(n.getOpacity())
    << ",\"rotation\":" << num(n.getRotation()) << ",\"scale\":" << num(n.getScaleX())
    << ",\"scaleY\":" << num(n.getScaleY()) << ",\"world\":{\"x\":" << num(world.x) << ",\"y\":" << num(world.y)
    << "},\"box\":{\"x\":" << num(box.origin.x) << ",\"y\":" << num(box.origin.y) << ",\"w\":" << num(box.size.width)
    << ",\"h\":" << num(box.size.height) << "},\"children\":[";
  bool first = true;
  // Children in draw order, so a reader can tell what covers what.
  std::vector<const Node*> kids;
  for (auto& c : n.getChildren()) kids.push_back(c.get());
  // Arrival only breaks ties: z 0 that arrived fifth still precedes z 1 that arrived second.
  std::stable_sort(kids.begin(), kids.end(), [](const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
  });
  for (const Node* c : kids) {
    if (!first) o << ',';
    first = false;
    writeNode(o, *c, visible && parentVisible);
  }
  o << "]}";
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
  std::ostringstream o;
  o << "{\"depth\":" << engine.sceneStackDepth() << ",\"time\":" << num(engine.getTime())
    << ",\"transition\":" << (engine.isInTransition() ? "true" : "false") << ",\"scene\":";
  Scene* s = engine.getRunningScene();
  // Mid-transition, what matters to a reader is the scene that is coming.
  if (s && s->isTransition()) s = static_cast<TransitionScene*>(s)->getInScene();
  // The root has no parent to hide it, hence true.
  if (s)
    writeNode(o, *s, true);
  else
    o << "null";
  o << "}\n";
  return o.str();
}

}  // namespace engine
