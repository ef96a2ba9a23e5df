// The animator's states: which clip its model shows, picked each frame from the parameters the
// game sets, with a cross-fade from the clip before.
#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <vector>

#include "engine/model_cache.h"
#include "platform/animator.h"
#include "platform/entity.h"
#include "platform/model.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

namespace {

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::shared_ptr<const Animator::StateTable> Animator::noStates() {
  static const auto none = std::make_shared<const StateTable>();
  return none;
}

std::string Animator::setStates(std::vector<std::string> lines) {
  // Tables already read, by their lines; a table goes when its last animator does.
  static std::mutex guard;
  static std::map<std::vector<std::string>, std::weak_ptr<const StateTable>> tables;
  std::lock_guard lock(guard);
  if (auto at = tables.find(lines); at != tables.end()) {
    if (auto table = at->second.lock()) return useStates(std::move(table));
  }
  std::vector<State> parsed;
  for (const std::string& line : lines) {
    State state;
    std::string_view rest = line;
    const std::size_t colon = rest.find(':');
    state.clip = trimmed(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    std::string condition = trimmed(rest);
    if (condition.ends_with(" hold") || condition == "hold") {
      state.hold = true;
      condition = trimmed(std::string_view(condition).substr(0, condition.size() - 4));
    }
    if (state.clip.empty()) return "state \"" + line + "\" names no clip";
    if (const std::size_t eq = condition.find('='); eq != std::string::npos) {
      state.parameter = trimmed(std::string_view(condition).substr(0, eq));
      const std::string number = trimmed(std::string_view(condition).substr(eq + 1));
      auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), state.value);
      if (ec != std::errc() || end != number.data() + number.size() || state.parameter.empty()) {
        return "state \"" + line + "\": the condition is not NAME=INTEGER";
      }
      state.kind = AnimatorParameterKind::Int;
    } else if (condition.ends_with('!')) {
      state.parameter = trimmed(std::string_view(condition).substr(0, condition.size() - 1));
      state.kind = AnimatorParameterKind::Trigger;
    } else {
      state.parameter = condition;
      state.kind = AnimatorParameterKind::Bool;
    }
    if (state.parameter.find_first_of(" !=") != std::string::npos) {
      return "state \"" + line + "\": cannot read the condition \"" + condition + "\"";
    }
    parsed.push_back(std::move(state));
  }
  auto table = std::make_shared<const StateTable>(StateTable{std::move(lines), std::move(parsed)});
  std::erase_if(tables, [](const auto& entry) { return entry.second.expired(); });
  tables[table->lines] = table;
  return useStates(std::move(table));
}

std::string Animator::useStates(std::shared_ptr<const StateTable> table) {
  table_ = std::move(table);
  current_ = -1;
  stateParamsStale_ = true;
  ++paramWrites_;  // the states read them otherwise: picks before are void
  lengthState_ = -1;
  return {};
}

std::string Animator::currentClip() const {
  return current_ < 0 ? std::string() : table_->states[static_cast<std::size_t>(current_)].clip;
}

namespace {

ModelRenderer* modelOn(const Entity& e, const TypeInfo& modelType) {
  for (const auto& c : e.components()) {
    if (&c->type() == &modelType && !c->isDestroyed()) return static_cast<ModelRenderer*>(c.get());
  }
  return nullptr;
}

}  // namespace

ModelRenderer* Animator::drivenModel() const {
  // Kept while the tree stays as it was: the model's entity may be swapped, switched off or
  // destroyed, and each of those changes the tree. By its registered type rather than a cast of
  // every component, as nothing derives from ModelRenderer. Its own entity first, then the
  // active ones below, depth first, as getInChildren would.
  if (modelTree_ == Entity::treeChanges()) return model_;
  modelTree_ = Entity::treeChanges();
  static const TypeInfo& modelType = typeInfoOf<ModelRenderer>();
  model_ = modelOn(entity(), modelType);
  if (model_) return model_;
  thread_local std::vector<const Entity*> pending;  // kept between calls: no allocation a frame
  pending.assign(entity().children().rbegin(), entity().children().rend());
  while (!pending.empty()) {
    const Entity* e = pending.back();
    pending.pop_back();
    if (!e->activeInHierarchy()) continue;
    if ((model_ = modelOn(*e, modelType))) break;
    pending.insert(pending.end(), e->children().rbegin(), e->children().rend());
  }
  pending.clear();
  return model_;
}

float Animator::clipLength(const ModelRenderer* model, int state) {
  // The model's asset may be swapped by name at any time; the clips of an asset never change.
  static const std::string kNoModel;
  const std::string& name = model ? model->model.name : kNoModel;  // a reference, not a copy
  if (state == lengthState_ && name == lengthModel_) return length_;
  const ModelAsset* asset = model && model->model ? findModel(name) : nullptr;
  const State& s = table_->states[static_cast<std::size_t>(state)];
  const int index = asset ? asset->findClip(s.clip) : -1;
  length_ = index < 0 ? 0.0f : asset->clips[static_cast<std::size_t>(index)].duration;
  lengthState_ = state;
  lengthModel_ = name;
  return length_;
}

AnimatorParameter* Animator::stateParameter(std::size_t state) {
  if (stateParamsStale_) {
    const std::vector<State>& states = table_->states;
    stateParams_.assign(states.size(), -1);
    for (std::size_t i = 0; i < states.size(); ++i) {
      if (states[i].parameter.empty()) continue;
      if (const AnimatorParameter* p = find(states[i].parameter)) {
        stateParams_[i] = static_cast<int>(p - params_.data());
      }
    }
    stateParamsStale_ = false;
  }
  const int at = stateParams_[state];
  return at < 0 ? nullptr : &params_[static_cast<std::size_t>(at)];
}

Animator::Pick Animator::pickState() {
  // With no parameter written since, from the same state, the pick is the one before (a pick
  // that fires a trigger consumes it, which counts as a write).
  if (pickedAtWrites_ == paramWrites_ && pickedFrom_ == current_ && pickedOneShot_ == oneShot_) {
    return {picked_, false};
  }
  pickedAtWrites_ = paramWrites_;
  pickedFrom_ = current_;
  pickedOneShot_ = oneShot_;
  const Pick pick = pickFromParameters();
  if (pick.restart) ++paramWrites_;
  picked_ = pick.state;
  return pick;
}

Animator::Pick Animator::pickFromParameters() {
  const std::vector<State>& states = table_->states;
  for (std::size_t i = 0; i < states.size(); ++i) {
    const State& s = states[i];
    const int index = static_cast<int>(i);
    // A one-shot that is playing goes on to its end unless a state above it takes over.
    if (index == current_ && oneShot_) return {index, false};
    if (s.parameter.empty()) return {index, false};
    AnimatorParameter* p = stateParameter(i);
    if (!p || p->kind != s.kind) continue;
    if (s.kind == AnimatorParameterKind::Int && p->intValue == s.value) return {index, false};
    if (s.kind == AnimatorParameterKind::Bool && p->boolValue) return {index, false};
    // A set trigger starts its clip from the beginning, even over itself; it is consumed.
    if (s.kind == AnimatorParameterKind::Trigger && p->boolValue) {
      p->boolValue = false;
      return {index, true};
    }
  }
  return {current_, false};
}

void Animator::onFrame() {
  const std::vector<State>& states = table_->states;
  if (states.empty()) {
    Component::onFrame();  // nothing to run: leaves the frame pass
    return;
  }
  ModelRenderer* model = drivenModel();
  const float step = world().time().deltaTime * std::max(0.0f, speed);
  const Pick pick = pickState();
  if (pick.state != current_ || pick.restart) {
    if (model && current_ >= 0) {
      model->previous = model->current;
      model->blend = crossFade > 0 ? 0.0f : 1.0f;
    }
    current_ = pick.state;
    stateTime_ = 0;
    oneShot_ = current_ >= 0 &&
               states[static_cast<std::size_t>(current_)].kind == AnimatorParameterKind::Trigger;
  } else {
    stateTime_ += step;
  }
  if (current_ < 0) return;
  const State& state = states[static_cast<std::size_t>(current_)];
  const float length = clipLength(model, current_);
  if (oneShot_ && stateTime_ >= length) oneShot_ = false;  // the next frame picks again
  if (length > 0) setStateProgress(0, static_cast<float>(stateTime_ / length));
  if (!model) return;
  if (model->blend < 1) {
    model->previous.time += step;
    model->blend = std::min(1.0f, model->blend + step / crossFade);
  }
  // The clip's name is copied only when it changes.
  if (model->current.clip != state.clip) model->current.clip = state.clip;
  model->current.time = stateTime_;
  model->current.loop = state.kind != AnimatorParameterKind::Trigger && !state.hold;
}

}  // namespace dt
