// The debug view: a world system that asks every active DebugDrawable for its shapes at the end of
// the frame. It walks the scene instead of tracking drawables, because it only runs while someone
// is looking, and a walk cannot miss a component activated before the view was first asked for.
#include "platform/debug_draw.h"

#include <exception>
#include <string>

#include "engine/world_impl.h"
#include "engine/world_system.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace dt {
namespace {

class DebugViewSystem final : public WorldSystem, public DebugView {
 public:
  explicit DebugViewSystem(World& world) : world_(world) {}

  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabled) override {
    enabled_ = enabled;
    if (!enabled_) shapes_.clear();
  }
  const DebugShapes& shapes() const override { return shapes_; }

  void collect() override {
    shapes_.clear();
    if (!enabled_) return;
    for (Entity* e : world_.entities()) {
      if (!e->activeInHierarchy()) continue;
      for (const auto& c : e->components()) {
        auto* drawable = dynamic_cast<DebugDrawable*>(c.get());
        if (!drawable || !c->isActiveAndEnabled()) continue;
        // A faulty drawing must not take the frame down with it, as with any handler.
        try {
          drawable->drawDebug(shapes_);
        } catch (const std::exception& fault) {
          log::warning(e->path() + ": debug drawing failed: " + fault.what());
        }
      }
    }
  }

  void afterLateFrame(World&) override { collect(); }
  void sceneLoaded(World&) override { shapes_.clear(); }

 private:
  World& world_;
  bool enabled_ = false;
  DebugShapes shapes_;
};

}  // namespace

DebugView& debugView(World& world) {
  for (auto& s : implOf(world).systems) {
    if (auto* view = dynamic_cast<DebugViewSystem*>(s.get())) return *view;
  }
  auto view = std::make_unique<DebugViewSystem>(world);
  DebugViewSystem& ref = *view;
  addSystem(world, std::move(view));
  return ref;
}

}  // namespace dt
