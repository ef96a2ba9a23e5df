#pragma once
// An animator as the game drives it: named parameters that a state machine reads, and the progress
// of the current state per layer. The state machine and its clips come with the renderer; until
// then the progress moves only when someone sets it (the kit, tests).
//
// A scene declares the parameters with their defaults in the field "declare", one string each:
//   "NAME:int[=N]"  "NAME:float[=X]"  "NAME:bool[=true|false]"  "NAME:trigger"
// e.g. ["AnimState:int=0", "Attack:trigger", "closed:bool=true"]. Writing a parameter that was
// not declared logs one warning per name and adds it, so an undeclared scene still runs; writing
// one of another kind logs one warning per name and changes nothing.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"

namespace dt {

enum class AnimatorParameterKind { Int, Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterKind kind = AnimatorParameterKind::Int;
  int intValue = 0;
  float floatValue = 0;
  bool boolValue = false;  ///< Bools, and triggers: set and not yet consumed.

  /// The value as text: "2", "0.5", "true".
  std::string valueText() const;
};

/// A declaration, "NAME:KIND[=DEFAULT]", read into a parameter holding its default.
template <>
struct FieldCodec<AnimatorParameter> {
  static std::string typeName() { return "parameter"; }
  static Value encode(const AnimatorParameter& p, const RefContext&);
  static std::string decode(const Value& v, AnimatorParameter& out, const RefContext&);
  static void copy(const AnimatorParameter& from, AnimatorParameter& to, const CloneMap&) {
    to = from;
  }
};

class Animator : public Component {
 public:
  /// Playback speed of the state machine. [Limit: >= 0]
  float speed = 1;

  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;
  /// For the state machine: whether the trigger was set, clearing it.
  bool consumeTrigger(std::string_view name);
  bool hasParameter(std::string_view name) const;

  /// Normalised time of the current state on `layer`: 0 at the start of its clip, 1 at the end,
  /// past 1 for repeats. Layers never set read 0.
  float stateProgress(int layer = 0) const;
  void setStateProgress(int layer, float value);

  /// The declared parameters at their defaults, in declaration order.
  const std::vector<AnimatorParameter>& declarations() const { return declared_; }
  /// Replaces the declarations and resets every parameter to them; refuses a name declared
  /// twice, returning why (empty when accepted).
  std::string declare(std::vector<AnimatorParameter> declarations);
  /// The current parameters, declared ones first.
  const std::vector<AnimatorParameter>& parameters() const { return params_; }
  /// "name=value" for each parameter, for dumps.
  std::vector<std::string> parameterTexts() const;

 private:
  /// The parameter to write, added (with a warning) when undeclared; nullptr, with a warning,
  /// when it is of another kind.
  AnimatorParameter* writable(std::string_view name, AnimatorParameterKind kind);
  /// The parameter to read; nullptr, with a warning, when missing or of another kind.
  const AnimatorParameter* readable(std::string_view name, AnimatorParameterKind kind) const;
  AnimatorParameter* find(std::string_view name);
  const AnimatorParameter* find(std::string_view name) const;
  void warnOnce(const std::string& text) const;

  std::vector<AnimatorParameter> declared_;
  std::vector<AnimatorParameter> params_;
  std::vector<float> progress_;
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace dt
