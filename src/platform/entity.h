#pragma once
// A scene object: name, tag, layer, active state, a place in the tree, a transform and components.
// The world owns every entity; everyone else holds plain pointers, valid until the end of the frame
// in which the entity is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/transform.h"

namespace dt {

class World;
struct TypeInfo;
struct EngineAccess;

class Entity {
 public:
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  ~Entity();

  World& world() const { return *world_; }
  std::uint64_t id() const { return id_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  /// Physics and sight layer. [Limit: 0 to 31]
  int layer() const { return layer_; }
  void setLayer(int layer);
  /// Grows whenever any entity's layer changes, so that systems keeping copies of layers
  /// (physics) can tell cheaply that none has.
  static std::uint64_t layerChanges() { return layerChanges_; }
  /// Grows whenever any entity changes parent: what hangs on the shape of the tree (which body
  /// a collider belongs to) needs looking at again only then.
  static std::uint64_t hierarchyChanges() { return hierarchyChanges_; }
  /// Grows whenever any entity gains a component or a child, loses a child, changes parent,
  /// becomes active or inactive in the hierarchy, or is destroyed: what is found by a walk of the
  /// tree (an animator's model) stays found while this stays the same.
  static std::uint64_t treeChanges() { return treeChanges_; }

  /// The entity's own flag.
  bool activeSelf() const { return activeSelf_; }
  /// Its own flag and that of every ancestor.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Entity* parent() const { return parent_; }
  const std::vector<Entity*>& children() const { return children_; }
  Entity* child(std::size_t index) const;
  /// Re-parents (nullptr makes it a root). With `keepWorldPose` the world pose is unchanged.
  void setParent(Entity* parent, bool keepWorldPose = true);
  /// A descendant by slash path of names ("panel/text"), or nullptr.
  Entity* findChild(std::string_view path) const;
  bool isDescendantOf(const Entity& ancestor) const;
  /// Names from the root, joined by '/'.
  std::string path() const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  template <class T>
  T* get() const;
  /// The first T on this entity or below it, depth first; inactive descendants only on request.
  template <class T>
  T* getInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getAllInChildren(bool includeInactive = false) const;
  template <class T>
  T* getInParent() const;
  template <class T>
  T* add();
  Component& add(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Marked for destruction at the end of the frame; handlers no longer reach it.
  bool isDestroyed() const { return destroyed_; }

 private:
  friend struct EngineAccess;
  friend class Component;
  Entity(World& world, std::uint64_t id, std::string name);

  template <class Visit>
  bool visitDepthFirst(bool includeInactive, Visit&& visit) const;
  void refreshActive();

  World* world_;
  std::uint64_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  static inline std::uint64_t layerChanges_ = 0;
  static inline std::uint64_t hierarchyChanges_ = 0;
  static inline std::uint64_t treeChanges_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set once the world has placed the entity
  bool destroyed_ = false;
  bool keptOnLoad_ = false;
  Entity* parent_ = nullptr;
  std::vector<Entity*> children_;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates -------------------------------------------------------------------------------

template <class T>
T* Entity::get() const {
  for (const auto& c : components_) {
    if (auto* hit = dynamic_cast<T*>(c.get()); hit && !c->destroyed_) return hit;
  }
  return nullptr;
}

template <class Visit>
bool Entity::visitDepthFirst(bool includeInactive, Visit&& visit) const {
  // Parents before children, in child order, with a stack of its own rather than the call stack:
  // a tree nested at run time has no depth limit.
  std::vector<const Entity*> pending{this};
  while (!pending.empty()) {
    const Entity* e = pending.back();
    pending.pop_back();
    if (!includeInactive && !e->activeInHierarchy_) continue;
    if (visit(*e)) return true;
    for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) pending.push_back(*it);
  }
  return false;
}

template <class T>
T* Entity::getInChildren(bool includeInactive) const {
  T* found = nullptr;
  visitDepthFirst(includeInactive,
                  [&](const Entity& e) { return (found = e.get<T>()) != nullptr; });
  return found;
}

template <class T>
std::vector<T*> Entity::getAllInChildren(bool includeInactive) const {
  std::vector<T*> found;
  visitDepthFirst(includeInactive, [&](const Entity& e) {
    for (const auto& c : e.components_) {
      if (auto* hit = dynamic_cast<T*>(c.get()); hit && !c->destroyed_) found.push_back(hit);
    }
    return false;
  });
  return found;
}

template <class T>
T* Entity::getInParent() const {
  for (const Entity* e = this; e; e = e->parent_) {
    if (T* hit = e->get<T>()) return hit;
  }
  return nullptr;
}

template <class T>
T* Component::get() const {
  return entity_->get<T>();
}

}  // namespace dt

#include "platform/registry.h"

namespace dt {
template <class T>
T* Entity::add() {
  return static_cast<T*>(&add(typeInfoOf<T>()));
}
}  // namespace dt
