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

// An entity counts as within itself, so a widget on the dialog's own entity passes.
bool within(const Entity& element, const Entity& root) {
  for (const Entity* e = &element; e; e = e->parent()) {
    if (e == &root) return true;
  }
  return false;
}

}  // namespace

// Receives components of every kind and keeps only dialogs. One that is shown again is already
// listed and keeps its place.
void DialogList::componentActivated(Component& c) {
  auto* dialog = dynamic_cast<UIDialog*>(&c);
  if (!dialog || std::find(dialogs_.begin(), dialogs_.end(), dialog) != dialogs_.end()) return;
  const auto later = [&](UIDialog* d) {
    return EngineAccess::order(*d) > EngineAccess::order(*dialog);
  };
  // Goes in before the first dialog of higher order: 5 arriving at 3, 9 gives 3, 5, 9. A dialog
  // first shown late thus still sits at its creation place.
  dialogs_.insert(std::find_if(dialogs_.begin(), dialogs_.end(), later), dialog);
}

void DialogList::componentDestroyed(Component& c) { std::erase(dialogs_, &c); }

DialogCover DialogCover::of(World& world) {
  World::Impl& w = implOf(world);
  const std::vector<UIDialog*>& dialogs = w.dialogList->dialogs();
  // Searched from the back, so the last created of the live dialogs wins. Hidden dialogs stay
  // listed, hence the live() test.
  for (std::size_t i = dialogs.size(); i-- > 0;) {
    UIDialog* dialog = dialogs[i];
    if (!live(*dialog)) continue;
    // The index counts all components, the same scale as the `drawIndex` given to reaches().
    const auto at = std::find(w.components.begin(), w.components.end(), dialog);
    return DialogCover{dialog, static_cast<std::size_t>(at - w.components.begin())};
  }
  return DialogCover{};
}

bool DialogCover::hides(const Entity& element) const {
  return dialog_ && hiddenUnderDialog(element);
}

bool DialogCover::reaches(const Component& widget, std::size_t drawIndex) const {
  if (!dialog_) return true;
  if (hiddenUnderDialog(widget.entity())) return false;
  // With the dialog at 40, a widget at 55 is reachable, and one at 12 only if it belongs to the
  // dialog's tree.
  return drawIndex > index_ || within(widget.entity(), dialog_->entity());
}

bool DialogCover::reaches(const Component& widget) const {
  if (!dialog_) return true;
  const std::vector<Component*>& all = implOf(widget.entity().world()).components;
  const auto it = std::find(all.begin(), all.end(), &widget);
  // A widget missing from the world's list counts as out of reach. This searches the whole list,
  // so loops that know the index should pass it.
  return it != all.end() && reaches(widget, static_cast<std::size_t>(it - all.begin()));
}

const UIDialog* topDialog(World& world) { return DialogCover::of(world).dialog(); }

bool hiddenUnderDialog(const Entity& element) {
  // Starts at the element itself, so one marker covers its entity and everything below it.
  for (const Entity* e = &element; e; e = e->parent()) {
    if (e->get<UIHideUnderDialog>()) return true;
  }
  return false;
}

bool uiReachable(const UIButton& button) {
  // The cover is worked out anew on each call, so a dialog opened just before counts.
  return button.acceptsInput() && DialogCover::of(button.entity().world()).reaches(button);
}

}  // namespace dt
