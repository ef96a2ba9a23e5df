/*
 * Keeps an animator's named parameters and its per-layer progress, and exposes both as registered
 * fields. Setters go through one checked lookup and getters through another, so missing names and
 * kind mismatches are handled and logged in the same way. Two pieces of state tie this to the code
 * that picks states: a write counter, which voids the remembered pick when it moves, and a stale
 * flag, which forces the states' parameter indices to be looked up again. Code that changes
 * parameters must keep both up to date.
 */
#include "platform/animator.h"

#include <algorithm>

#include "engine/property_field.h"
#include "platform/entity.h"
#include "platform/log.h"

namespace dt {

namespace {

using Kind = AnimatorParameterKind;

// A registered property has no layer argument, so this pair fixes it to layer 0.
float layerZeroProgress(const Animator& a) { return a.stateProgress(0); }
void setLayerZeroProgress(Animator& a, float value) { a.setStateProgress(0, value); }

// The constructor runs during static initialisation. "states" and "declare" are written through
// member functions rather than straight into data, so that their input is checked and the caches
// are reset.
const PropertyRegistration<Animator> registration("Animator", [](TypeBuilder<Animator>& t,
                                                                 std::vector<FieldInfo>& fields) {
  t.field("speed", &Animator::speed).field("crossFade", &Animator::crossFade);
  fields.push_back(propertyField<Animator>("states", &Animator::states, &Animator::setStates));
  fields.push_back(readOnlyField<Animator>("clip", &Animator::currentClip));
  fields.push_back(propertyField<Animator>("declare", &Animator::declarations, &Animator::declare));
  fields.push_back(
      propertyField<Animator>("stateProgress", &layerZeroProgress, &setLayerZeroProgress));
  fields.push_back(readOnlyField<Animator>("parameters", &Animator::parameterTexts));
});

const char* kindWord(Kind kind) {
  // Indexed by the enumerator's number, so the order here must follow AnimatorParameterKind.
  static constexpr const char* kWords[] = {"an int", "a float", "a bool", "a trigger"};
  return kWords[static_cast<int>(kind)];
}

}  // namespace

// ---- declarations ----------------------------------------------------------------------------

std::string Animator::declare(std::vector<AnimatorParameter> declarations) {
  // Checked before anything is assigned, so a refused list leaves the current parameters as they
  // were. Lookup returns the first match, so a second entry of the same name could never be
  // reached.
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (declarations[i].name == declarations[j].name) {
        return "parameter \"" + declarations[i].name + "\" is declared twice";
      }
    }
  }
  declared_ = std::move(declarations);
  // Live values restart from the declared defaults, and parameters that setters added on the fly
  // are dropped.
  params_ = declared_;
  // The states hold indices into params_, which has just been replaced.
  stateParamsStale_ = true;
  ++paramWrites_;
  return {};
}

std::vector<std::string> Animator::parameterTexts() const {
  std::vector<std::string> out;
  out.reserve(params_.size());
  for (const AnimatorParameter& p : params_) out.push_back(p.name + "=" + p.valueText());
  return out;
}

// ---- lookup ----------------------------------------------------------------------------------

AnimatorParameter* Animator::find(std::string_view name) {
  // The pointer returned points into the vector, so it must not be kept across a redeclaration or
  // the adding of a parameter.
  auto it = std::find_if(params_.begin(), params_.end(),
                         [&](const AnimatorParameter& p) { return p.name == name; });
  return it == params_.end() ? nullptr : &*it;
}

const AnimatorParameter* Animator::find(std::string_view name) const {
  return const_cast<Animator*>(this)->find(name);
}

bool Animator::hasParameter(std::string_view name) const { return find(name) != nullptr; }

// The full message is the key, so the same name misused as two different kinds gives two warnings.
void Animator::warnOnce(const std::string& text) const {
  // Game code sets parameters every frame; one line per fault is enough to find it.
  if (warned_.insert(text).second) log::warning(entity().path() + ": Animator " + text);
}

AnimatorParameter* Animator::writable(std::string_view name, Kind kind) {
  // Counted before the outcome is known, even if the value turns out the same or the kind is
  // wrong. An extra count costs one fresh pick; a missed one would leave the animator in an
  // outdated state.
  ++paramWrites_;
  AnimatorParameter* p = find(name);
  if (!p) {
    warnOnce("parameter \"" + std::string(name) + "\" was not declared; added as " +
             kindWord(kind));
    AnimatorParameter added;
    added.name = std::string(name);
    added.kind = kind;
    params_.push_back(std::move(added));
    // A state may already name this parameter and have it cached as absent.
    stateParamsStale_ = true;
    return &params_.back();
  }
  if (p->kind != kind) {
    warnOnce("parameter \"" + std::string(name) + "\" is " + kindWord(p->kind) + ", not " +
             kindWord(kind) + "; left unchanged");
    return nullptr;
  }
  return p;
}

// Unlike writable(), this never adds the parameter: a missing name and a wrong kind both give
// null, which the getters turn into 0 or false.
const AnimatorParameter* Animator::readable(std::string_view name, Kind kind) const {
  const AnimatorParameter* p = find(name);
  if (!p) {
    warnOnce("parameter \"" + std::string(name) + "\" read before it exists");
  } else if (p->kind != kind) {
    warnOnce("parameter \"" + std::string(name) + "\" is " + kindWord(p->kind) + ", read as " +
             kindWord(kind));
    return nullptr;
  }
  return p;
}

// ---- parameters ------------------------------------------------------------------------------

void Animator::setInteger(std::string_view name, int value) {
  if (AnimatorParameter* p = writable(name, Kind::Int)) p->intValue = value;
}

int Animator::getInteger(std::string_view name) const {
  const AnimatorParameter* p = readable(name, Kind::Int);
  return p ? p->intValue : 0;
}

void Animator::setFloat(std::string_view name, float value) {
  if (AnimatorParameter* p = writable(name, Kind::Float)) p->floatValue = value;
}

float Animator::getFloat(std::string_view name) const {
  const AnimatorParameter* p = readable(name, Kind::Float);
  return p ? p->floatValue : 0;
}

void Animator::setBool(std::string_view name, bool value) {
  if (AnimatorParameter* p = writable(name, Kind::Bool)) p->boolValue = value;
}

bool Animator::getBool(std::string_view name) const {
  const AnimatorParameter* p = readable(name, Kind::Bool);
  return p && p->boolValue;
}

void Animator::setTrigger(std::string_view name) {
  // Triggers share boolValue with bools. The flag stays up until a state pick, consumeTrigger() or
  // resetTrigger() lowers it.
  if (AnimatorParameter* p = writable(name, Kind::Trigger)) p->boolValue = true;
}

void Animator::resetTrigger(std::string_view name) {
  if (AnimatorParameter* p = writable(name, Kind::Trigger)) p->boolValue = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
  const AnimatorParameter* p = readable(name, Kind::Trigger);
  return p && p->boolValue;
}

bool Animator::consumeTrigger(std::string_view name) {
  AnimatorParameter* p = find(name);
  // Uses find() rather than readable(), so polling for an undeclared trigger returns false without
  // a warning.
  if (!p || p->kind != Kind::Trigger || !p->boolValue) return false;
  p->boolValue = false;
  // Clearing the flag changes what the states would pick, so it counts as a write.
  ++paramWrites_;
  return true;
}

// ---- progress --------------------------------------------------------------------------------

float Animator::stateProgress(int layer) const {
  if (layer == 0) return progressZero_;
  // Layer 0 has its own member, so layer 3 lives at progress_[2]. The layer > 0 test below keeps a
  // negative layer, wrapped to a huge index by the cast, from being used.
  const auto above = static_cast<std::size_t>(layer - 1);
  return layer > 0 && above < progress_.size() ? progress_[above] : 0;
}

void Animator::setStateProgress(int layer, float value) {
  if (layer < 0) {
    warnOnce("has no layer " + std::to_string(layer));
    return;
  }
  if (layer == 0) {
    progressZero_ = value;
    return;
  }
  const auto above = static_cast<std::size_t>(layer - 1);
  // Layers skipped over start at 0: setting layer 3 first creates layers 1 and 2 as well.
  if (above >= progress_.size()) progress_.resize(above + 1, 0.0f);
  progress_[above] = value;
}

}  // namespace dt
