// Entity creation, activation, cloning and destruction: the component lifecycle.
#include <algorithm>

#include "engine/engine_access.h"
#include "engine/wait_due.h"
#include "engine/world_impl.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace dt {

using A = EngineAccess;

Entity& World::Impl::newEntity(std::string name, Entity* parent) {
  Entity* e = A::newEntity(world, A::takeSlot(slots), std::move(name));
  if (parent) {
    A::parent(*e) = parent;
    A::children(*parent).push_back(e);
  }
  return *e;
}

void World::Impl::registerComponent(Component& c) {
  A::order(c) = nextOrder++;
  components.push_back(&c);
  for (auto& list : handlerLists) list.push_back(&c);
}

void World::Impl::registerTree(Entity& root) {
  // Depth first, parents before children: the same order a scene file gives.
  std::vector<Entity*> stack{&root};
  while (!stack.empty()) {
    Entity* e = stack.back();
    stack.pop_back();
    byId[e->id()] = e;
    entities.emplace_back(e);
    for (auto& c : A::components(*e)) registerComponent(*c);
    const auto& kids = e->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

void World::Impl::activateComponent(Component& c) {
  if (A::active(c) || !c.enabled() || A::destroyed(c)) return;
  A::active(c) = true;
  putBackIntoPasses(c);
  call(c, "onActivated", [&c] { c.onActivated(); });
  for (auto& s : systems) s->componentActivated(c);
  if (!A::started(c) && !A::startQueued(c)) {
    A::startQueued(c) = true;
    startQueue.push_back(&c);
  }
}

void World::Impl::deactivateComponent(Component& c) {
  if (!A::active(c)) return;
  A::active(c) = false;
  call(c, "onDeactivated", [&c] { c.onDeactivated(); });
  for (auto& s : systems) s->componentDeactivated(c);
}

void World::Impl::refreshActive(Entity& root) {
  // Parents before children, depth first, with a stack of its own: a tree nested at run time may
  // be deeper than the call stack would take.
  std::vector<Entity*> pending{&root};
  while (!pending.empty()) {
    Entity& e = *pending.back();
    pending.pop_back();
    if (!refreshActiveOf(e)) continue;  // descendants are consistent with an unchanged parent
    // Handlers may have re-parented: take the children as they are now.
    const auto& kids = e.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) pending.push_back(*it);
  }
}

bool World::Impl::refreshActiveOf(Entity& e) {
  bool now = e.activeSelf() && (!e.parent() || e.parent()->activeInHierarchy());
  if (e.isDestroyed()) now = false;
  if (now == e.activeInHierarchy()) return false;
  A::setActiveInHierarchy(e, now);
  // Handlers may add components or re-parent: walk copies.
  std::vector<Component*> comps;
  for (auto& c : A::components(e)) comps.push_back(c.get());
  if (now) {
    for (Component* c : comps) {
      if (!e.activeInHierarchy()) break;  // a handler switched it off again
      if (!A::created(*c)) {
        A::created(*c) = true;
        call(*c, "onCreated", [c] { c->onCreated(); });
      }
      if (e.activeInHierarchy()) activateComponent(*c);
    }
  } else {
    for (Component* c : comps) {
      deactivateComponent(*c);
      routines.stopAll(*c);
    }
  }
  return true;
}

void World::Impl::markForDestroy(Entity& e) {
  if (e.isDestroyed()) return;
  std::vector<Entity*> stack{&e};
  while (!stack.empty()) {
    Entity* at = stack.back();
    stack.pop_back();
    A::markDestroyed(*at);
    A::retireSlot(slots, at->id());
    for (auto& c : A::components(*at)) {
      A::destroyed(*c) = true;
      // Nothing of a destroyed entity may run again this frame, routines included; one that is
      // running now ends when it next suspends.
      routines.stopAll(*c);
    }
    for (Entity* k : at->children()) stack.push_back(k);
  }
  marked.push_back(e.id());
}

void World::Impl::teardown(Entity& root) {
  // Children first, so that a parent's destroyed handler still finds nothing half-gone above it;
  // each entity's children are taken when it is reached, and its own turn comes once they are
  // done. A stack of its own: the tree may be deeper than the call stack would take.
  struct Visit {
    Entity* entity;
    std::vector<Entity*> kids;
    std::size_t next = 0;
  };
  std::vector<Visit> pending;
  pending.push_back({&root, root.children()});
  while (!pending.empty()) {
    Visit& top = pending.back();
    if (top.next < top.kids.size()) {
      Entity* kid = top.kids[top.next++];
      pending.push_back({kid, kid->children()});  // may move `top`: not used after this
      continue;
    }
    Entity& e = *top.entity;
    pending.pop_back();
    teardownOf(e);
  }
}

void World::Impl::teardownOf(Entity& e) {
  for (auto& c : A::components(e)) {
    if (A::active(*c)) {
      A::active(*c) = false;
      call(*c, "onDeactivated", [&c] { c->onDeactivated(); });
      for (auto& s : systems) s->componentDeactivated(*c);
    }
    if (A::created(*c)) call(*c, "onDestroyed", [&c] { c->onDestroyed(); });
    for (auto& s : systems) s->componentDestroyed(*c);
    routines.stopAll(*c);
    delayed.dropFor(*c);
  }
  A::setActiveInHierarchy(e, false);
}

void World::Impl::destroyMarked() {
  // Delayed destructions whose time has come join this frame's.
  std::erase_if(delayedDestroys, [&](const DelayedDestroy& d) {
    auto it = byId.find(d.entity);
    if (it == byId.end()) return true;
    if (!isDue(d.due, clock.exactGameTime, clock.exactDeltaTime)) return false;
    markForDestroy(*it->second);
    return true;
  });
  // Handlers run during teardown may destroy more; keep going until nothing is left. Nothing is
  // freed before the end: an entity marked by such a handler is still to be torn down.
  if (marked.empty()) return;
  while (!marked.empty()) {
    std::vector<std::uint64_t> batch;
    batch.swap(marked);
    for (std::uint64_t id : batch) {
      auto it = byId.find(id);
      if (it == byId.end()) continue;
      Entity& e = *it->second;
      if (Entity* p = e.parent()) {
        // Marked before its ancestor: the ancestor's teardown covers it, exactly once.
        if (p->isDestroyed()) continue;
        std::erase(A::children(*p), &e);
        A::parent(e) = nullptr;
      }
      teardown(e);
    }
  }
  freeDestroyed();
}

void World::Impl::freeDestroyed() {
  std::erase_if(components, [](Component* c) { return A::destroyed(*c); });
  for (auto& list : handlerLists)
    std::erase_if(list, [](Component* c) { return A::destroyed(*c); });
  std::erase_if(startQueue, [](Component* c) { return A::destroyed(*c); });
  for (const auto& e : entities) {
    if (e->isDestroyed()) byId.erase(e->id());
  }
  std::erase_if(entities, [](const std::unique_ptr<Entity>& e) { return e->isDestroyed(); });
}

// ---- World: entities -----------------------------------------------------------------------

Entity& World::createEntity(std::string name) {
  Entity& e = impl_->newEntity(std::move(name), nullptr);
  impl_->registerTree(e);
  impl_->refreshActive(e);
  return e;
}

namespace {

Entity& cloneOne(World::Impl& w, const Entity& from, Entity* parent, CloneMap& map) {
  Entity& to = w.newEntity(from.name(), parent);
  to.setTag(from.tag());
  to.setLayer(from.layer());
  A::setActiveSelf(to, from.activeSelf());
  to.transform().setLocalPosition(from.transform().localPosition());
  to.transform().setLocalRotation(from.transform().localRotation());
  to.transform().setLocalScale(from.transform().localScale());
  map.entities[&from] = &to;
  for (const auto& c : from.components()) {
    if (A::destroyed(*c)) continue;
    Component& copy = A::attach(to, c->type().create(), c->type());
    A::enabledFlag(copy) = c->enabled();
    map.components[c.get()] = &copy;
  }
  return to;
}

// Depth first, parents before children, as the original was built; a stack of its own, as the
// original may be nested deeper than the call stack would take.
Entity& cloneTree(World::Impl& w, const Entity& from, CloneMap& map) {
  Entity& root = cloneOne(w, from, nullptr, map);
  std::vector<std::pair<const Entity*, Entity*>> pending;  // original, parent of its copy
  auto pushChildren = [&](const Entity& original, Entity& copy) {
    const auto& kids = original.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      if (!(*it)->isDestroyed()) pending.emplace_back(*it, &copy);
    }
  };
  pushChildren(from, root);
  while (!pending.empty()) {
    auto [original, parent] = pending.back();
    pending.pop_back();
    pushChildren(*original, cloneOne(w, *original, parent, map));
  }
  return root;
}

}  // namespace

Entity& World::instantiate(const Entity& original, Vec3 position, Quat rotation, Entity* parent) {
  Impl& w = *impl_;
  CloneMap map;
  Entity& root = cloneTree(w, original, map);
  root.setName(original.name() + "(Clone)");
  for (const auto& [from, to] : map.components) {
    for (const FieldInfo& f : from->type().fields) f.copy(*from, *to, map);
  }
  if (parent) {
    A::parent(root) = parent;
    A::children(*parent).push_back(&root);
  }
  root.transform().setPosition(position);
  root.transform().setRotation(rotation);
  w.registerTree(root);
  w.refreshActive(root);
  return root;
}

Entity& World::instantiate(const Entity& original) {
  return instantiate(original, original.transform().position(), original.transform().rotation());
}

void World::destroy(Entity& entity, float delaySeconds) {
  if (entity.isDestroyed()) return;
  if (delaySeconds > 0) {
    const Clock& c = impl_->clock;
    impl_->delayedDestroys.push_back({entity.id(), dueTime(c.exactGameTime, delaySeconds)});
    return;
  }
  impl_->markForDestroy(entity);
}

void World::keepOnLoad(Entity& entity) {
  Entity* root = &entity;
  while (root->parent()) root = root->parent();
  A::keptOnLoad(*root) = true;
}

}  // namespace dt
