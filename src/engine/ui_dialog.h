#pragma once
// The top dialog of a frame, worked out once and asked about many widgets: the pointer routing
// and the renderer go through every widget in drawing order and need no search per widget.
#include <cstddef>
#include <vector>

#include "engine/world_system.h"
#include "platform/ui.h"

namespace dt {

/// The dialogs of a world that have been active and are not destroyed, in creation order (the
/// drawing order): a frame asks for the top dialog several times, and a world of thousands of
/// components holds a handful of dialogs. The world adds one to itself when it is built.
class DialogList final : public WorldSystem {
 public:
  void componentActivated(Component& c) override;
  void componentDestroyed(Component& c) override;
  const std::vector<UIDialog*>& dialogs() const { return dialogs_; }

 private:
  std::vector<UIDialog*> dialogs_;
};

class DialogCover {
 public:
  static DialogCover of(World& world);

  /// The top dialog; nullptr while none is shown.
  const UIDialog* dialog() const { return dialog_; }
  /// Whether the element is a widget of play that the shown dialog hides.
  bool hides(const Entity& element) const;
  /// Whether a pointer can reach the widget, the `drawIndex`-th component in drawing order.
  bool reaches(const Component& widget, std::size_t drawIndex) const;
  /// As above, finding the widget's place in drawing order.
  bool reaches(const Component& widget) const;

 private:
  DialogCover() = default;
  DialogCover(const UIDialog* dialog, std::size_t index) : dialog_(dialog), index_(index) {}

  const UIDialog* dialog_ = nullptr;
  std::size_t index_ = 0;
};

}  // namespace dt
