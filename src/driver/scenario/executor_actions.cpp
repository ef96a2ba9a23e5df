// Scenario commands that act on the world: operations, fields, buttons, raw input, the
// character roles and spawning.
#include <memory>
#include <set>
#include <string>

#include "driver/scenario/entity_path.h"
#include "driver/scenario/executor.h"
#include "driver/scenario/script_error.h"
#include "driver/scenario/value_text.h"
#include "platform/collider.h"
#include "platform/damageable.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt::scenario {

namespace {

constexpr std::string_view kButtonType = "UIButton";

/// A component seen through one of its roles. Named members rather than a pair taken apart with
/// a structured binding: clang 14, which builds the fuzzers, cannot capture one in a lambda.
template <class Role>
struct RoleOn {
  Component* component = nullptr;
  Role* role = nullptr;
};

/// The first live component on `e` that plays `Role`, with the component it is.
template <class Role>
RoleOn<Role> roleOn(const Entity& e) {
  for (const auto& c : e.components()) {
    if (c->isDestroyed()) continue;
    if (auto* role = dynamic_cast<Role*>(c.get())) return {c.get(), role};
  }
  return {};
}

/// Every declared check the world's components fail, one line each, as the loader words it.
std::set<std::string> failingChecks(World& world, const RefContext& refs) {
  std::set<std::string> out;
  for (const Entity* e : world.entities()) {
    for (const auto& c : e->components()) {
      if (c->isDestroyed()) continue;
      for (const CheckFailure& f : failedChecks(*c, refs)) {
        std::string line = "entity \"" + e->path() + "\"";
        if (!f.field.empty()) line += ", field \"" + f.field + "\"";
        out.insert(line + ": " + f.what);
      }
    }
  }
  return out;
}

}  // namespace

void Executor::runOperation(Component& component, const OperationInfo& op, std::optional<int> arg) {
  const std::string name = component.type().name + "." + op.name;
  if (op.takesInt && !arg) throw ScriptError(name + " takes a whole number");
  if (!op.takesInt && arg) throw ScriptError(name + " takes no argument");
  // As the engine runs any handler: a fault inside is logged with the entity's name.
  world_->runAsHandler(component, op.name.c_str(), [&] { op.call(component, arg.value_or(0)); });
}

void Executor::call(const Command& c) {
  const MemberName member = parseMemberName(c.args[1]).value();  // the syntax checked it
  Component& comp = component(entity(c.args[0]), member.component);
  const OperationInfo* op = comp.type().operation(member.name);
  if (!op) throw ScriptError(comp.type().name + " has no operation \"" + member.name + "\"");
  std::optional<int> arg;
  if (c.args.size() > 2) arg = static_cast<int>(numberIn(c.args[2]));
  runOperation(comp, *op, arg);
}

void Executor::set(const Command& c) {
  auto [comp, f] = field(c.args[0], c.args[1]);
  const std::string& text = c.args[2];
  // A text field takes the token as written, so that `set ... UIText.text 12` shows "12".
  Value value = f->typeName == "string" ? Value(text) : parseValue(text);
  // A value a scene could not load with (a required reference cleared, a sibling's holder
  // emptied) is refused as the loader would refuse it, before a frame can run on it. Only checks
  // this set breaks count: the running game may have left others behind on its own.
  const std::set<std::string> before = failingChecks(*world_, *refs_);
  std::unique_ptr<Component> saved = comp->type().create();
  f->copy(*comp, *saved, CloneMap{});
  std::string error = f->set(*comp, value, *refs_);
  if (!error.empty()) throw ScriptError(c.args[1] + ": " + error);
  for (const std::string& failure : failingChecks(*world_, *refs_)) {
    if (before.count(failure)) continue;
    f->copy(*saved, *comp, CloneMap{});
    throw ScriptError(c.args[1] + ": refused, the scene would break a check: " + failure);
  }
}

void Executor::tag(const Command& c) { entity(c.args[0]).setTag(c.args[1]); }

void Executor::buttonOperation(const std::string& path, const char* opName) {
  const TypeInfo* type = Registry::instance().find(kButtonType);
  if (!type) throw ScriptError("this build has no UIButton component type to press");
  // Whether a hidden or non-interactable button takes the press is the button's own rule (it
  // ignores it with a warning, as it would a player's touch), so the driver does not pre-empt it.
  Component& button = component(entity(path), kButtonType);
  const OperationInfo* op = type->operation(opName);
  if (!op) throw ScriptError("UIButton has no operation \"" + std::string(opName) + "\"");
  runOperation(button, *op, std::nullopt);
}

void Executor::press(const Command& c) { buttonOperation(c.args[0], "press"); }
void Executor::release(const Command& c) { buttonOperation(c.args[0], "release"); }
void Executor::click(const Command& c) { buttonOperation(c.args[0], "click"); }

void Executor::pointer(const Command& c) {
  Input& input = world_->input();
  Vec2 at{static_cast<float>(numberIn(c.args[1])), static_cast<float>(numberIn(c.args[2]))};
  Vec2 screen = input.screenSize();
  if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y) {
    throw ScriptError("the point lies outside the " + Value(screen.x).toText() + " x " +
                      Value(screen.y).toText() + " screen");
  }
  const std::string& what = c.args[0];
  if (what == "down") {
    input.pointerDown(0, at);
  } else if (what == "move") {
    input.pointerMove(0, at);
  } else {
    input.pointerUp(0, at);
  }
}

void Executor::key(const Command& c) {
  if (c.args[0] == "down") {
    world_->input().keyDown(c.args[1]);
  } else {
    world_->input().keyUp(c.args[1]);
  }
}

void Executor::damage(const Command& c) {
  Entity& e = entity(c.args[0]);
  RoleOn<Damageable> target = roleOn<Damageable>(e);
  if (!target.role) throw ScriptError(e.path() + " has no component that takes damage");
  float amount = static_cast<float>(numberIn(c.args[1]));
  world_->runAsHandler(*target.component, "applyDamage", [&] { target.role->applyDamage(amount); });
}

void Executor::spawn(const Command& c) {
  Entity& original = entity(c.args[0]);
  Entity& clone =
      world_->instantiate(original, pointIn(c.args, 1), original.transform().rotation());
  clone.setActive(true);
}

void Executor::destroy(const Command& c) { world_->destroy(entity(c.args[0])); }

void Executor::move(const Command& c) {
  Entity& e = entity(c.args[0]);
  Vec3 to = pointIn(c.args, 1);
  RoleOn<Relocatable> mover = roleOn<Relocatable>(e);
  if (!mover.role) {
    e.transform().setPosition(to);
    return;
  }
  world_->runAsHandler(*mover.component, "relocate", [&] { mover.role->relocate(to); });
}

void Executor::aimAtEntity(const Command& c) {
  // An entity's centre is the centre of its body, where it has one: a character's origin is at
  // its feet.
  Entity& e = entity(c.args[0]);
  const Collider* body = e.get<Collider>();
  aimAt(body ? e.transform().transformPoint(body->center) : e.transform().position());
}

void Executor::aimAtPoint(const Command& c) { aimAt(pointIn(c.args, 0)); }

void Executor::aimAt(Vec3 point) {
  // The view that is in play: the first aimable component on an active entity.
  for (Entity* e : world_->entities()) {
    if (!e->activeInHierarchy()) continue;
    RoleOn<Aimable> view = roleOn<Aimable>(*e);
    if (!view.role) continue;
    world_->runAsHandler(*view.component, "aimAt", [&] { view.role->aimAt(point); });
    return;
  }
  throw ScriptError("nothing to aim with");
}

}  // namespace dt::scenario
