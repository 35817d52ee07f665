/*
 * Climbs the parent links, stopping at the first hidden node; null yields true.
 */
#include "engine/ui/widget.h"

namespace engine {

bool Widget::isShownInTree(const Node* node) {
  for (const Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

}  // namespace engine
