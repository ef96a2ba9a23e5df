#include <algorithm>
#include <vector>

#include "engine/engine_access.h"
#include "engine/ui_dialog.h"
#include "engine/ui_system.h"
#include "engine/world_impl.h"
#include "platform/ui.h"

namespace dt {

namespace {

class UiInputSystem final : public WorldSystem {
 public:
  void afterInput(World& world) override {
    const Input& input = world.input();
    const Vec2 screen = input.screenSize();

    // Pointers dropped without an "up" (an input reset) let go of their buttons, with no click.
    for (std::size_t i = 0; i < holds_.size();) {
      if (input.pointer(holds_[i].pointer)) {
        ++i;
        continue;
      }
      UIButton* button = holds_[i].button;
      holds_.erase(holds_.begin() + static_cast<std::ptrdiff_t>(i));
      button->release();
    }

    // A copy: bindings run below may feed the input or change what is on screen.
    const std::vector<Input::Pointer> pointers = input.pointers();
    for (const Input::Pointer& p : pointers) {
      if (p.pressed) {
        // Asked again for each press: a press before it may have opened or closed a dialog.
        if (UIButton* button = topmostAt(world, p.position, screen, DialogCover::of(world))) {
          holds_.push_back({p.id, button});
          button->press();
        }
      }
      if (p.released) letGo(p, screen);
    }
  }

  void componentDestroyed(Component& c) override {
    std::erase_if(holds_, [&](const Hold& h) { return h.button == &c; });
  }

 private:
  struct Hold {
    int pointer;
    UIButton* button;
  };

  void letGo(const Input::Pointer& p, Vec2 screen) {
    auto it = std::find_if(holds_.begin(), holds_.end(),
                           [&](const Hold& h) { return h.pointer == p.id; });
    if (it == holds_.end()) return;
    UIButton* button = it->button;
    holds_.erase(it);
    button->release();
    // The release may have destroyed or hidden the button; then there is nothing to click.
    if (!button->acceptsInput()) return;
    std::optional<ScreenRect> rect = uiScreenRect(button->entity(), screen);
    if (rect && rect->contains(p.position)) button->click();
  }

  // The topmost button at the point that a shown dialog leaves within reach.
  static UIButton* topmostAt(World& world, Vec2 point, Vec2 screen, const DialogCover& cover) {
    const std::vector<Component*>& all = implOf(world).components;
    for (std::size_t i = all.size(); i-- > 0;) {
      Component* c = all[i];
      if (EngineAccess::destroyed(*c) || !EngineAccess::active(*c)) continue;
      auto* button = dynamic_cast<UIButton*>(c);
      if (!button || !button->interactable || !cover.reaches(*button, i)) continue;
      std::optional<ScreenRect> rect = uiScreenRect(button->entity(), screen);
      if (rect && rect->contains(point)) return button;
    }
    return nullptr;
  }

  std::vector<Hold> holds_;
};

}  // namespace

std::unique_ptr<WorldSystem> makeUiInputSystem() { return std::make_unique<UiInputSystem>(); }

}  // namespace dt
