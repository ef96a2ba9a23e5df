// Dialogs: which one is on top, and what a shown dialog keeps out of reach (see ui.h).
#include "engine/ui_dialog.h"

#include <algorithm>

#include "engine/engine_access.h"
#include "engine/world_impl.h"
#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace dt {

namespace {

const Registration<UIDialog> dialogRegistration("UIDialog");
const Registration<UIHideUnderDialog> hideRegistration("UIHideUnderDialog");

bool live(Component& c) { return !EngineAccess::destroyed(c) && c.isActiveAndEnabled(); }

bool within(const Entity& element, const Entity& root) {
  for (const Entity* e = &element; e; e = e->parent()) {
    if (e == &root) return true;
  }
  return false;
}

}  // namespace

DialogCover DialogCover::of(World& world) {
  const std::vector<Component*>& all = implOf(world).components;
  for (std::size_t i = all.size(); i-- > 0;) {
    if (auto* dialog = dynamic_cast<UIDialog*>(all[i]); dialog && live(*dialog)) {
      return DialogCover{dialog, i};
    }
  }
  return DialogCover{};
}

bool DialogCover::hides(const Entity& element) const {
  return dialog_ && hiddenUnderDialog(element);
}

bool DialogCover::reaches(const Component& widget, std::size_t drawIndex) const {
  if (!dialog_) return true;
  if (hiddenUnderDialog(widget.entity())) return false;
  return drawIndex > index_ || within(widget.entity(), dialog_->entity());
}

bool DialogCover::reaches(const Component& widget) const {
  if (!dialog_) return true;
  const std::vector<Component*>& all = implOf(widget.entity().world()).components;
  const auto it = std::find(all.begin(), all.end(), &widget);
  return it != all.end() && reaches(widget, static_cast<std::size_t>(it - all.begin()));
}

const UIDialog* topDialog(World& world) { return DialogCover::of(world).dialog(); }

bool hiddenUnderDialog(const Entity& element) {
  for (const Entity* e = &element; e; e = e->parent()) {
    if (e->get<UIHideUnderDialog>()) return true;
  }
  return false;
}

bool uiReachable(const UIButton& button) {
  return button.acceptsInput() && DialogCover::of(button.entity().world()).reaches(button);
}

}  // namespace dt
