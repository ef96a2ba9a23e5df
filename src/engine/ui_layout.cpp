// The one layout rule every widget, the pointer routing and the renderer share (see ui.h).
#include <algorithm>
#include <vector>

#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace dt {

static const Registration<UIRect> registration("UIRect", [](TypeBuilder<UIRect>& t) {
  t.field("anchor", &UIRect::anchor)
      .field("pivot", &UIRect::pivot)
      .field("offset", &UIRect::offset)
      .field("size", &UIRect::size)
      .field("stretch", &UIRect::stretch);
});

float uiScale(Vec2 screenSize) {
  // The smaller of the two ratios: the whole reference screen fits, and the spare room of a
  // screen wider or taller than 16:9 goes between the edges that widgets hang from.
  return std::min(screenSize.x / kUiReferenceScreen.x, screenSize.y / kUiReferenceScreen.y);
}

std::optional<ScreenRect> uiScreenRect(const Entity& element, Vec2 screenSize) {
  const UIRect* own = element.get<UIRect>();
  if (!own) return std::nullopt;
  // The chain of laid-out ancestors, innermost first; entities without a UIRect are skipped, so a
  // plain grouping entity does not break a panel's layout.
  std::vector<const UIRect*> chain{own};
  for (const Entity* e = element.parent(); e; e = e->parent()) {
    if (const UIRect* r = e->get<UIRect>()) chain.push_back(r);
  }
  const float scale = uiScale(screenSize);
  ScreenRect parent{{0, 0}, screenSize};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const UIRect& r = **it;
    if (r.stretch) continue;
    Vec2 anchorPoint{parent.min.x + r.anchor.x * parent.size.x,
                     parent.min.y + r.anchor.y * parent.size.y};
    Vec2 size = r.size * scale;
    Vec2 pivotShift{r.pivot.x * size.x, r.pivot.y * size.y};
    parent = ScreenRect{anchorPoint + r.offset * scale - pivotShift, size};
  }
  return parent;
}

}  // namespace dt
