// NavAgent's settings, its operations (carried out by the world's navigation system) and its
// scene fields.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/nav_system.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

namespace {

// What a float setting accepts. inRange tests it and rangeRule puts it into words, so a new kind
// needs a case in both.
enum class Range { NonNegative, Positive, Finite };

bool inRange(float v, Range r) {
  // Tested first because infinity would pass both comparisons below.
  if (!std::isfinite(v)) return false;
  switch (r) {
    case Range::NonNegative: return v >= 0;
    case Range::Positive: return v > 0;
    case Range::Finite: return true;
  }
  return false;
}

const char* rangeRule(Range r) {
  switch (r) {
    case Range::NonNegative: return "at least 0";
    case Range::Positive: return "above 0";
    case Range::Finite: return "a finite number";
  }
  return "?";
}

std::string numberText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// For example, -1 against NonNegative gives "must be at least 0, got -1".
std::string refusal(float v, Range r) {
  return std::string("must be ") + rangeRule(r) + ", got " + numberText(v);
}

struct AvoidanceName {
  NavAvoidance value;
  const char* name;
};
// Read in both directions by avoidanceField. A level without a row here would be written out as a
// number, which the same field refuses to read back.
constexpr AvoidanceName kAvoidanceNames[] = {{NavAvoidance::None, "none"},
                                             {NavAvoidance::Low, "low"},
                                             {NavAvoidance::Medium, "medium"},
                                             {NavAvoidance::High, "high"}};

}  // namespace

// ---- settings --------------------------------------------------------------------------------

namespace {

// A refused value leaves the agent as it was: a running game keeps going on bad data.
bool assign(NavAgent& agent, const char* field, float& member, float value, Range range,
            NavigationSystem* system) {
  // Checked before anything is written, so a refused value reaches neither the member nor the
  // navigation system.
  if (!inRange(value, range)) {
    log::warning(agent.entity().name() + ": NavAgent." + field + " " + refusal(value, range) +
                 "; kept " + numberText(member));
    return false;
  }
  // Stored first, since applyParams is handed only the agent and not the new value. With no system
  // yet the value is just stored.
  member = value;
  if (system) system->applyParams(agent);
  return true;
}

}  // namespace

bool NavAgent::setSpeed(float v) {
  return assign(*this, "speed", speed_, v, Range::NonNegative, system_);
}
bool NavAgent::setAcceleration(float v) {
  return assign(*this, "acceleration", acceleration_, v, Range::NonNegative, system_);
}
bool NavAgent::setAngularSpeed(float v) {
  return assign(*this, "angularSpeed", angularSpeed_, v, Range::NonNegative, system_);
}
bool NavAgent::setRadius(float v) {
  return assign(*this, "radius", radius_, v, Range::Positive, system_);
}
bool NavAgent::setHeight(float v) {
  return assign(*this, "height", height_, v, Range::Positive, system_);
}
bool NavAgent::setBaseOffset(float v) {
  return assign(*this, "baseOffset", baseOffset_, v, Range::Finite, system_);
}
bool NavAgent::setStoppingDistance(float v) {
  return assign(*this, "stoppingDistance", stoppingDistance_, v, Range::NonNegative, system_);
}
// Takes any enum value without a check; names from scene data are matched against the table in
// avoidanceField before they get here.
void NavAgent::setAvoidance(NavAvoidance quality) {
  avoidance_ = quality;
  if (system_) system_->applyParams(*this);
}

// ---- operations ------------------------------------------------------------------------------

void NavAgent::onCreated() { system_ = &navigationSystem(world()); }

// Another component's activation may ask before this one has been activated, so every question
// first makes sure the agent has been placed.
bool NavAgent::isOnNavMesh() const {
  // A question that may change the agent: ensureRegistered takes it non-const, hence the cast.
  // slot_ must be read after that call, or an agent asked early would answer from before it was
  // placed.
  auto& self = const_cast<NavAgent&>(*this);
  navigationSystem(world()).ensureRegistered(self);
  return slot_ >= 0;
}

// Fetches the system from the world instead of using system_, so it does not depend on onCreated
// having run; warp does the same.
bool NavAgent::setDestination(Vec3 point) { return navigationSystem(world()).setDestination(*this, point); }

void NavAgent::stop() {
  // Set before the system is told, and kept even when there is no system yet.
  stopped_ = true;
  if (system_) system_->stop(*this);
}

// Clears the flag before applyParams, so the system sees the agent as no longer stopped. No
// destination is given here.
void NavAgent::resume() {
  stopped_ = false;
  if (system_) system_->applyParams(*this);
}

bool NavAgent::hasPath() const { return system_ && system_->hasPath(*this); }

// 0 is also the answer when there is no system, so on its own it does not prove arrival; hasPath
// is false in that case.
float NavAgent::remainingDistance() const { return system_ ? system_->remainingDistance(*this) : 0; }

Vec3 NavAgent::velocity() const { return system_ ? system_->velocity(*this) : Vec3{}; }

bool NavAgent::warp(Vec3 position) { return navigationSystem(world()).warp(*this, position); }

Navigation& navigation(World& world) { return navigationSystem(world); }

// ---- scene fields ----------------------------------------------------------------------------

namespace {

// Builds one scene field from a member and its setter. Reading takes the member directly, while
// loading and cloning go through the setter, so the range check and the update of the navigation
// system apply to them too.
FieldInfo floatField(std::string name, float NavAgent::*member, bool (NavAgent::*set)(float),
                     Range range) {
  return FieldInfo{
      std::move(name), FieldCodec<float>::typeName(),
      [member](const Component& c, const RefContext&) {
        return Value(static_cast<const NavAgent&>(c).*member);
      },
      [set, range](Component& c, const Value& v, const RefContext& refs) {
        float value = 0;
        if (std::string err = FieldCodec<float>::decode(v, value, refs); !err.empty()) return err;
        // The setter would refuse the value as well, but only with a log line. Checking here hands
        // the reason back to whoever sets the field, and lets the setter's result be ignored
        // below.
        if (!inRange(value, range)) return refusal(value, range);
        (static_cast<NavAgent&>(c).*set)(value);
        // An empty string means the value was accepted.
        return std::string();
      },
      [member, set](const Component& from, Component& to, const CloneMap&) {
        (static_cast<NavAgent&>(to).*set)(static_cast<const NavAgent&>(from).*member);
      }};
}

FieldInfo avoidanceField() {
  return FieldInfo{
      "avoidance", "name",
      [](const Component& c, const RefContext&) {
        NavAvoidance q = static_cast<const NavAgent&>(c).avoidance();
        for (const AvoidanceName& n : kAvoidanceNames) {
          if (n.value == q) return Value(n.name);
        }
        // Reached only by a value that has no row in the table.
        return Value(static_cast<int>(q));
      },
      [](Component& c, const Value& v, const RefContext&) {
        if (v.isString()) {
          for (const AvoidanceName& n : kAvoidanceNames) {
            if (v.asString() == n.name) {
              static_cast<NavAgent&>(c).setAvoidance(n.value);
              return std::string();
            }
          }
        }
        // Both a value that is not a string and a string naming no level end up here, with the
        // agent unchanged.
        return codec::expected("one of none, low, medium, high", v);
      },
      [](const Component& from, Component& to, const CloneMap&) {
        static_cast<NavAgent&>(to).setAvoidance(static_cast<const NavAgent&>(from).avoidance());
      }};
}

}  // namespace

// The fields reach the private settings, so NavAgent describes itself.
struct NavAgentFields {
  // The Range given for each field must match the one its setter uses. If it were looser here, a
  // value could pass the field's check and be refused by the setter, and the load would still
  // report success.
  static void describe(TypeInfo& t) {
    t.fields.push_back(floatField("speed", &NavAgent::speed_, &NavAgent::setSpeed,
                                  Range::NonNegative));
    t.fields.push_back(floatField("acceleration", &NavAgent::acceleration_,
                                  &NavAgent::setAcceleration, Range::NonNegative));
    t.fields.push_back(floatField("angularSpeed", &NavAgent::angularSpeed_,
                                  &NavAgent::setAngularSpeed, Range::NonNegative));
    t.fields.push_back(floatField("radius", &NavAgent::radius_, &NavAgent::setRadius,
                                  Range::Positive));
    t.fields.push_back(floatField("height", &NavAgent::height_, &NavAgent::setHeight,
                                  Range::Positive));
    t.fields.push_back(floatField("baseOffset", &NavAgent::baseOffset_, &NavAgent::setBaseOffset,
                                  Range::Finite));
    t.fields.push_back(floatField("stoppingDistance", &NavAgent::stoppingDistance_,
                                  &NavAgent::setStoppingDistance, Range::NonNegative));
    t.fields.push_back(avoidanceField());
    // The operations ignore their int argument and call the same methods as code does, so stopped_
    // and the system stay in step.
    t.operations.push_back({"stop", false, [](Component& c, int) {
                              static_cast<NavAgent&>(c).stop();
                            }});
    t.operations.push_back({"resume", false, [](Component& c, int) {
                              static_cast<NavAgent&>(c).resume();
                            }});
  }
};

namespace {
// The bool exists only so that its initialiser runs during static initialisation and registers the
// type without anyone calling it.
const bool kRegistered = [] {
  TypeInfo& info = Registry::instance().add("NavAgent", typeid(NavAgent), [] {
    return std::unique_ptr<Component>(new NavAgent());
  });
  // Fills in the registry's own entry through the reference, before applyPending runs for the
  // type.
  NavAgentFields::describe(info);
  Registry::instance().applyPending(typeid(NavAgent));
  return true;
}();
}  // namespace

}  // namespace dt
