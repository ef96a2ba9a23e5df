/*
 * Pairs buttons with the images that show them, in both directions. The lookup from image to
 * button reuses the one from button to image, so the two cannot disagree about which child was
 * chosen.
 */
#include "engine/button_look.h"

#include <optional>

#include "platform/entity.h"
#include "platform/ui.h"

namespace dt {

namespace {

// Rectangles are worked out in floats from different anchors; a child laid out to the button's
// size can come out a hair off it.
constexpr float kSlack = 0.5f;

// For a button whose left edge is at 100, a child starting at 100.4 still covers it, but one
// starting at 100.6 does not.
bool covers(const ScreenRect& outer, const ScreenRect& inner) {
  return outer.min.x <= inner.min.x + kSlack && outer.min.y <= inner.min.y + kSlack &&
         outer.max().x >= inner.max().x - kSlack && outer.max().y >= inner.max().y - kSlack;
}

}  // namespace

const UIImage* buttonLook(const Entity& button, Vec2 screenSize) {
  // The button's own image wins even when it is disabled; only child images have to be active.
  if (const UIImage* own = button.get<UIImage>()) return own;
  const std::optional<ScreenRect> area = uiScreenRect(button, screenSize);
  if (!area) return nullptr;
  for (const Entity* child : button.children()) {
    if (child->isDestroyed()) continue;
    const UIImage* image = child->get<UIImage>();
    if (!image || !image->isActiveAndEnabled()) continue;
    const std::optional<ScreenRect> shown = uiScreenRect(*child, screenSize);
    if (shown && covers(*shown, *area)) return image;
  }
  return nullptr;
}

const UIButton* buttonShownBy(const UIImage& image, Vec2 screenSize) {
  const Entity& e = image.entity();
  if (const UIButton* own = e.get<UIButton>()) return own;
  const Entity* parent = e.parent();
  if (!parent) return nullptr;
  const UIButton* button = parent->get<UIButton>();
  // Covering the button is not enough: a second covering child is not the look, so the image must
  // be the very one buttonLook() picks.
  return button && buttonLook(*parent, screenSize) == &image ? button : nullptr;
}

}  // namespace dt
