#include "platform/entity.h"

#include <algorithm>

#include "engine/engine_access.h"
#include "engine/world_impl.h"
#include "platform/log.h"

namespace dt {

Entity::Entity(World& world, std::uint64_t id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)) {}

Entity::~Entity() { EngineAccess::freeSlot(implOf(*world_).slots, id_); }

namespace {

bool isPlaced(const Entity& e) {
  auto& byId = implOf(e.world()).byId;
  auto it = byId.find(e.id());
  return it != byId.end() && it->second == &e;
}

}  // namespace

void Entity::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    log::warning(name_ + ": layer " + std::to_string(layer) + " refused: layers are 0 to 31");
    return;
  }
  if (layer != layer_) ++layerChanges_;
  layer_ = layer;
}

void Entity::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (isPlaced(*this)) implOf(*world_).refreshActive(*this);
}

Entity* Entity::child(std::size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

bool Entity::isDescendantOf(const Entity& ancestor) const {
  for (const Entity* p = parent_; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

void Entity::setParent(Entity* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (destroyed_ || (parent && parent->destroyed_)) {
    // A destroyed subtree is torn down and freed whole at the end of the frame; an entity moved
    // out of it or into it would be left half torn down, or freed while still referred to.
    log::warning(name_ + ": cannot be re-parented " +
                 (destroyed_ ? std::string("once destroyed") : "under destroyed " + parent->name_));
    return;
  }
  if (parent && (parent == this || parent->isDescendantOf(*this))) {
    log::warning(name_ + ": cannot become a child of its own descendant " + parent->name());
    return;
  }
  Vec3 position = transform_.position();
  Quat rotation = transform_.rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // A watched branch moved under a new parent: the parent's moves must reach it.
  if (parent_ && transform_.watchedBelow_) transform_.noteWatchedBelow();
  ++hierarchyChanges_;
  ++treeChanges_;
  if (keepWorldPose) {
    transform_.setPosition(position);
    transform_.setRotation(rotation);
  } else {
    // Same local pose under a new parent is a new world pose: let the colliders know.
    transform_.setLocalPosition(transform_.localPosition());
  }
  if (isPlaced(*this)) implOf(*world_).refreshActive(*this);
}

Entity* Entity::findChild(std::string_view path) const {
  const Entity* at = this;
  while (!path.empty() && at) {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Entity* next = nullptr;
    for (const Entity* c : at->children_) {
      if (!c->destroyed_ && c->name_ == head) {
        next = c;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Entity*>(at == this ? nullptr : at);
}

std::string Entity::path() const {
  // Sized first and filled from the end: prepending name by name costs the square of the depth.
  std::size_t size = name_.size();
  for (const Entity* p = parent_; p; p = p->parent_) size += p->name_.size() + 1;
  std::string out(size, '/');
  std::size_t end = size;
  for (const Entity* e = this; e; e = e->parent_) {
    end -= e->name_.size();
    out.replace(end, e->name_.size(), e->name_);
    if (end > 0) --end;  // the '/' before it stays
  }
  return out;
}

Component& Entity::add(const TypeInfo& type) {
  Component& c = EngineAccess::attach(*this, type.create(), type);
  if (destroyed_) {
    // Goes with its entity at the end of the frame, unseen: the world's lists, which are cleaned
    // of destroyed components there, must never hold it.
    EngineAccess::destroyed(c) = true;
    return c;
  }
  if (isPlaced(*this)) {
    World::Impl& w = implOf(*world_);
    w.registerComponent(c);
    if (activeInHierarchy_) {
      EngineAccess::created(c) = true;
      w.call(c, "onCreated", [&c] { c.onCreated(); });
      if (activeInHierarchy_) w.activateComponent(c);
    }
  }
  return c;
}

}  // namespace dt
