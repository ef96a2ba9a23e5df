#pragma once
// An animator as the game drives it: named parameters that its states read, and the progress of
// the current state per layer. With states, the animator picks each frame which clip the model
// under it shows (see `states`); without, the progress moves only when someone sets it (the kit,
// tests).
//
// A scene declares the parameters with their defaults in the field "declare", one string each:
//   "NAME:int[=N]"  "NAME:float[=X]"  "NAME:bool[=true|false]"  "NAME:trigger"
// e.g. ["AnimState:int=0", "Attack:trigger", "closed:bool=true"]. Writing a parameter that was
// not declared logs one warning per name and adds it, so an undeclared scene still runs; writing
// one of another kind logs one warning per name and changes nothing.
#include <memory>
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

class ModelRenderer;
struct ModelAsset;

class Animator : public Component {
 public:
  /// Playback speed of the state machine. [Limit: >= 0]
  float speed = 1;
  /// Seconds over which a new state's clip fades in over the one before. [Limit: >= 0]
  float crossFade = 0.15f;

  /// The states, one a line, the first whose condition holds being the one shown:
  ///   "CLIP"              always: the fallback, last in the list
  ///   "CLIP: NAME=N"      while the int parameter NAME is N
  ///   "CLIP: NAME"        while the bool parameter NAME is true
  ///   "CLIP: NAME!"       once each time the trigger NAME is set (it is consumed), to its end
  /// A trailing " hold" plays the clip once and keeps its last pose (a death); the others loop.
  /// The clips are the model's (a ModelRenderer on this entity or below it). Refuses a line it
  /// cannot read, returning why (empty when accepted).
  std::string setStates(std::vector<std::string> lines);
  const std::vector<std::string>& states() const { return table_->lines; }
  /// The clip the current state shows; empty without states.
  std::string currentClip() const;

  void onFrame() override;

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

  struct State {
    std::string clip;
    std::string parameter;  ///< Empty: always.
    AnimatorParameterKind kind = AnimatorParameterKind::Bool;
    int value = 0;  ///< For int conditions.
    bool hold = false;
  };
  /// The states as read from their lines. Every animator given the same lines shares one (a
  /// crowd's clones all do): read once and held once, not once a zombie.
  struct StateTable {
    std::vector<std::string> lines;
    std::vector<State> states;
  };
  static std::shared_ptr<const StateTable> noStates();
  struct Pick {
    int state = -1;
    bool restart = false;  ///< A trigger fired: its clip starts again even if it is showing.
  };
  /// The state to show this frame: the pick before, while nothing it reads has changed.
  Pick pickState();
  Pick pickFromParameters();
  /// Takes the table as the animator's states, starting over from none picked.
  std::string useStates(std::shared_ptr<const StateTable> table);
  /// The parameter a state reads, or nullptr when there is none of that name.
  AnimatorParameter* stateParameter(std::size_t state);
  ModelRenderer* drivenModel() const;
  float clipLength(const ModelRenderer* model, int state);

  // What each frame reads comes first, together: a crowd of animators is walked every frame,
  // and each line of one that the frame touches is a line to fetch.
  std::shared_ptr<const StateTable> table_ = noStates();
  int current_ = -1;
  bool oneShot_ = false;  ///< The current state is a trigger's clip, playing to its end.
  bool stateParamsStale_ = true;
  double stateTime_ = 0;    ///< Seconds of the animator's own time in the current state.
  float progressZero_ = 0;  ///< Layer 0's progress; the other layers are in progress_.

  // Looked up again only when something changed that could change the answer: a crowd of
  // animated bodies asks these every frame. The model, for the tree as it was
  // (Entity::treeChanges()).
  mutable ModelRenderer* model_ = nullptr;
  mutable std::uint64_t modelTree_ = ~std::uint64_t{0};
  // The last pick, for the parameters as they were written (every write counts, whatever it
  // wrote) and the state and one-shot it was picked from: parameters are written a few times a
  // second, and between writes a pick is what it was.
  std::uint64_t paramWrites_ = 0;
  std::uint64_t pickedAtWrites_ = ~std::uint64_t{0};
  int pickedFrom_ = -1;
  bool pickedOneShot_ = false;
  int picked_ = -1;
  // The current clip's length, for the model asset (by name; assets live as long as the
  // program) and the state it was read for.
  int lengthState_ = -1;
  float length_ = 0;
  std::string lengthModel_;

  std::vector<AnimatorParameter> params_;
  // Where each state's parameter is in params_ (-1: not there), for the states and parameters
  // as they were; stale once either list changes.
  std::vector<int> stateParams_;
  std::vector<float> progress_;  ///< Layers 1 and up, from layer 1.
  std::vector<AnimatorParameter> declared_;
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace dt
