#include "platform/toast.h"

#include <algorithm>

#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt {

namespace {

constexpr const char* kToastName = "Toast";

const Registration<Toast> registration("Toast", [](TypeBuilder<Toast>& t) {
  t.field("remaining", &Toast::remaining);
});

Entity* liveToast(const World& world) {
  for (Entity* root : world.roots()) {
    if (root->name() == kToastName && root->get<Toast>() && !root->isDestroyed()) return root;
  }
  return nullptr;
}

// Along the bottom edge, under the screens' bottom row of buttons and beside the banner strip in
// the bottom-left corner: above that row it hid the labels the line is about (the price a refused
// Buy falls short of).
Entity& makeToast(World& world) {
  Entity& root = world.createEntity(kToastName);
  auto* rect = root.add<UIRect>();
  rect->anchor = {0.5f, 1};
  rect->pivot = {0.5f, 1};
  rect->offset = {0, -8};
  rect->size = {640, 52};
  root.add<UIImage>()->color = {0.05f, 0.06f, 0.09f, 0.88f};
  root.add<Toast>();
  Entity& line = world.createEntity("text");
  line.setParent(&root, false);
  auto* lineRect = line.add<UIRect>();
  lineRect->stretch = true;
  auto* text = line.add<UIText>();
  text->fontSize = 28;
  text->color = {1, 0.93f, 0.82f, 1};
  return root;
}

}  // namespace

void showToast(World& world, std::string_view text, float seconds) {
  // A fresh root each time: the newest root is drawn over everything the scene has.
  if (Entity* old = liveToast(world)) world.destroy(*old);
  Entity& root = makeToast(world);
  root.get<Toast>()->remaining = std::max(seconds, 0.1f);
  root.child(0)->get<UIText>()->setText(std::string(text));
}

std::string toastText(const World& world) {
  const Entity* root = liveToast(world);
  if (!root || !root->activeSelf()) return {};
  return root->child(0)->get<UIText>()->text();
}

void Toast::onFrame() {
  remaining -= world().time().unscaledDeltaTime;
  if (remaining <= 0) world().destroy(entity());
}

}  // namespace dt
