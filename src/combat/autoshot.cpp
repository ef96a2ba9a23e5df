/*
 * Turns what a ray along the entity's forward direction meets into presses and releases on the
 * shared fire input. While the ray rests on an entity tagged "Flesh" the press is repeated every
 * frame, and flag carries that state over until another hit lets go. Each of the two changes the
 * crosshair image before it touches the input, so a crosshair must have been handed over by the
 * first hit on flesh. The rest registers the fields and the delayed release by name.
 */
#include "combat/autoshot.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/entity.h"
#include "platform/kit/input_state.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "shared/progress_keys.h"

namespace {

constexpr float kReleaseDelaySeconds = 0.1f;

bool releasesAfterEachPress(int level) { return level == 3 || level == 4 || level == 6; }

}  // namespace

void autoshot::onFirstFrame() {
  // Read once, so a level stored later does not change the release rule of a component already
  // running.
  levelvalue =
      world().settings().getInt(dt::progress::kLevelValue, dt::progress::kLevelValueDefault);
}

void autoshot::onFrame() {
  std::optional<dt::RayHit> ray =
      dt::physics(world()).raycast(transform().position(), transform().forward());
  // Emptied on a miss too, before the early return, so no entity from an earlier frame lingers in
  // it.
  hit = ray ? *ray : dt::RayHit{};
  // Open sky changes nothing: fire stays as it is until the ray meets something again.
  if (!ray) return;
  if (ray->entity->compareTag("Flesh")) {
    showCrosshair(Onhover);
    autoshoot->OnFireClickdown();
    // Each frame on target starts its own routine, which releases 0.1 seconds after that press. On
    // these levels fire is therefore let go even when the ray slides off into open sky, where the
    // branch below is not reached.
    if (releasesAfterEachPress(levelvalue)) startRoutine(clickup());
    flag = true;
  } else if (flag) {
    showCrosshair(Onskiphover);
    autoshoot->OnFireClickup();
    flag = false;
  }
}

dt::Routine autoshot::clickup() {
  co_await dt::wait(kReleaseDelaySeconds);
  autoshoot->OnFireClickup();
}

void autoshot::showCrosshair(const dt::Sprite& image) {
  if (!crosshair) throw std::logic_error("no crosshair handed over by the player status");
  Ontarget = crosshair->get<dt::UIImage>();
  if (!Ontarget) throw std::logic_error("the crosshair " + crosshair->path() + " has no UIImage");
  Ontarget->setSprite(image);
}

namespace {

// The ray's result is the ray's to write: shown in dumps and checks, refused when set.
dt::FieldInfo hitField() {
  dt::FieldInfo f;
  f.name = "hit";
  f.typeName = "rayhit";
  f.get = [](const dt::Component& c, const dt::RefContext& refs) -> dt::Value {
    const dt::RayHit& h = static_cast<const autoshot&>(c).hit;
    // An empty value stands for no hit; otherwise the list holds the entity's path, then the point
    // as three numbers.
    if (!h.entity) return dt::Value();
    return dt::Value(dt::Value::List{dt::Value(refs.pathOf(*h.entity)),
                                     dt::Value(dt::Value::List{h.point.x, h.point.y, h.point.z})});
  };
  f.set = [](dt::Component&, const dt::Value&, const dt::RefContext&) {
    return std::string("hit is written only by the ray cast");
  };
  f.copy = [](const dt::Component&, dt::Component&, const dt::CloneMap&) {};
  return f;
}

const dt::Registration<autoshot> registration("autoshot", [](dt::TypeBuilder<autoshot>& t) {
  t.field("autoshoot", &autoshot::autoshoot)
      .field("crosshair", &autoshot::crosshair)
      .field("Ontarget", &autoshot::Ontarget)
      .field("Onhover", &autoshot::Onhover)
      .field("Onskiphover", &autoshot::Onskiphover)
      .field("flag", &autoshot::flag)
      .field("levelvalue", &autoshot::levelvalue)
      .required("autoshoot");
});

// The two members that are not plain fields and operations: the ray's result, and the routine,
// which a call by name starts.
[[maybe_unused]] const bool extraMembers = [] {
  dt::Registry::instance().extend(typeid(autoshot), [](dt::TypeInfo& info) {
    info.fields.insert(info.fields.begin(), hitField());
    info.operations.push_back({"clickup", false, [](dt::Component& c, int) {
                                 auto& a = static_cast<autoshot&>(c);
                                 a.startRoutine(a.clickup());
                               }});
  });
  return true;
}();

}  // namespace
