// Handles: references to entities, transforms and components that read null once the target is
// destroyed, and never resolve to a later entity that takes over the slot.
#include "platform/handle.h"

#include <gtest/gtest.h>

#include "core_probe.h"
#include "platform/registry.h"
#include "platform/transform.h"

namespace dt::core_test {
namespace {

using HandleTest = CoreTest;

/// Handles of every kind to one entity: the entity, its transform, a component on it.
struct HandlesTo {
  // Adds a Tally to the entity while making the handles, so building this struct changes its
  // target.
  explicit HandlesTo(Entity& e) : entity(&e), transform(&e.transform()), tally(e.add<Tally>()) {}
  bool allLive(const Entity& e) const {
    // The final null check matters: if the entity had no Tally, a null handle would equal the null
    // from get() and pass as live.
    return entity.get() == &e && transform.get() == &e.transform() &&
           tally.get() == e.get<Tally>() && tally.get() != nullptr;
  }
  bool allNull() const { return !entity && !transform && !tally; }

  Handle<Entity> entity;
  Handle<Transform> transform;
  Handle<Tally> tally;
};

TEST_F(HandleTest, EveryKindReadsNullFromTheMomentItsEntityIsDestroyed) {
  struct Case {
    const char* how;
    void (*destroy)(World&, Entity&);
    bool delayed;
  };
  const Case cases[] = {
      {"itself", [](World& w, Entity& e) { w.destroy(e); }, false},
      {"with its parent", [](World& w, Entity& e) { w.destroy(*e.parent()); }, false},
      {"after a delay", [](World& w, Entity& e) { w.destroy(e, 0.5f); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Held as a handle because one of the cases destroys the parent, and the clean-up below has to
    // find out whether it is still there.
    Handle<Entity> parent = &world->createEntity("parent");
    Entity& e = world->createEntity("target");
    e.setParent(parent.get());
    HandlesTo handles(e);
    ASSERT_TRUE(handles.allLive(e));
    c.destroy(*world, e);
    frames(1);
    // One frame is too short for the 0.5 s delay and forty more are enough. In the other cases the
    // entity is already freed here, so only the handles themselves may be asked.
    if (c.delayed) {
      EXPECT_TRUE(handles.allLive(e)) << "not due yet";
      frames(40);
    }
    EXPECT_TRUE(handles.allNull());
    // Clears away the parent where the case left it alive, so the next case starts without it.
    if (parent) world->destroy(*parent);
    frames(1);
  }
}

TEST_F(HandleTest, ADestroyedEntityReadsNullWithinTheFrameItIsDestroyedIn) {
  Entity& e = world->createEntity("target");
  HandlesTo handles(e);
  // Starts out true so that the test fails if the hook does not run at all.
  bool seen = true;
  Probe& watcher = probe("watcher");
  watcher.on["onFrame"] = [&](Probe&) {
    world->destroy(e);
    seen = handles.entity || handles.transform || handles.tally;  // allocated until the frame ends
  };
  frames(1);
  EXPECT_FALSE(seen);
  EXPECT_TRUE(handles.allNull());
}

TEST_F(HandleTest, AnIdTakenOverByALaterEntityDoesNotResolveToIt) {
  Entity& first = world->createEntity("first");
  // Copied now because the reference to the first entity is no longer usable once the frame below
  // has freed it.
  const std::uint64_t firstId = first.id();
  HandlesTo old(first);
  world->destroy(first);
  frames(1);  // freed: its slot is free for the next entity

  Entity& second = world->createEntity("second");
  // The test proves something only if the slot really is shared, hence the hard stop. The ids
  // still differ, and that difference keeps the old handles from resolving to the new entity.
  ASSERT_EQ(EntitySlots::slotOf(second.id()), EntitySlots::slotOf(firstId)) << "slot reused";
  EXPECT_NE(second.id(), firstId);
  HandlesTo fresh(second);
  EXPECT_TRUE(old.allNull());
  EXPECT_TRUE(fresh.allLive(second));
}

TEST_F(HandleTest, ASlotIsNotReusedWhileItsDestroyedEntityIsStillAllocated) {
  Entity& first = world->createEntity("first");
  world->destroy(first);
  Entity& second = world->createEntity("second");  // same frame: first is not freed yet
  // Reading the destroyed entity's id is valid here because no frame has ended since, so it is
  // still allocated.
  EXPECT_NE(EntitySlots::slotOf(second.id()), EntitySlots::slotOf(first.id()));
}

TEST_F(HandleTest, ReachingThroughAGoneTargetFailsTheHandlerNotTheGame) {
  Entity& e = world->createEntity("target");
  Handle<Tally> tally = e.add<Tally>();
  Probe& user = probe("user");
  // Reaching through the handle throws GoneTarget once the target is destroyed. Inside a handler
  // the world catches it and logs a warning, so two frames give two warnings and the user lives
  // on; the direct access further down gets the exception itself.
  user.on["onFrame"] = [&](Probe&) { ++tally->count; };
  frames(1);
  EXPECT_EQ(tally->count, 2);  // its own frame and the user's bump
  world->destroy(e);
  frames(2);
  EXPECT_THROW((void)tally->count, GoneTarget);
  EXPECT_EQ(logged(log::Level::Warning).size(), 2u) << "one logged failure per frame";
  EXPECT_FALSE(user.entity().isDestroyed());
}

TEST_F(HandleTest, EqualityComparesWhatTheHandlesResolveTo) {
  Entity& a = world->createEntity("a");
  Entity& b = world->createEntity("b");
  Handle<Entity> toA = &a, alsoA = &a, toB = &b, none;
  EXPECT_TRUE(toA == alsoA);
  EXPECT_FALSE(toA == toB);
  EXPECT_TRUE(toA == &a);
  EXPECT_TRUE(none == nullptr);
  // No frame is run after this, so the handle reads null straight away while the entity's own id
  // can still be compared below.
  world->destroy(a);
  EXPECT_TRUE(toA == none) << "a gone target equals no target";
  // Two handles that both read null differ here: gone() is true for one that was set and lost its
  // target, and false for one that was never set.
  EXPECT_TRUE(toA.gone());
  EXPECT_FALSE(none.gone());
  EXPECT_FALSE(toB.gone());
  EXPECT_EQ(toA.entityId(), a.id()) << "the id it was set to is kept";
}

TEST_F(HandleTest, AScenePreviewsEntitiesReadNullOnceThePreviewIsDropped) {
  writeScene("Shop", R"({"entities": [{"name": "Gun", "components": [{"type": "CoreTally"}]}]})");
  // Declared outside the block so that they outlive the preview, whose unique_ptr frees it at the
  // closing brace.
  Handle<Entity> gun;
  Handle<Tally> tally;
  {
    std::unique_ptr<ScenePreview> preview = world->previewScene("Shop");
    ASSERT_TRUE(preview);
    gun = preview->find("Gun");
    tally = gun->get<Tally>();
    ASSERT_TRUE(gun && tally);
  }
  EXPECT_FALSE(gun);
  EXPECT_FALSE(tally);
}

TEST_F(HandleTest, FieldsReadWriteAndCloneByPathAndAGoneTargetIsWrittenAsNull) {
  Entity& root = world->createEntity("Root");
  Entity& inside = world->createEntity("Inside");
  inside.setParent(&root);
  inside.add<Tally>();
  Entity& outside = world->createEntity("Outside");
  outside.add<Tally>();

  struct Refs : RefContext {
    World* w;
    Entity* resolve(std::string_view path) const override { return w->find(path); }
    std::string pathOf(const Entity& e) const override { return e.path(); }
  } refs;
  refs.w = world.get();

  using Codec = FieldCodec<Handle<Tally>>;
  EXPECT_EQ(Codec::typeName(), "CoreTally");
  EXPECT_EQ(FieldCodec<Handle<Transform>>::typeName(), "transform");
  Handle<Tally> h;
  // decode returns an empty string on success and otherwise the reason, leaving the handle as it
  // was.
  EXPECT_EQ(Codec::decode(Value("Root/Inside"), h, refs), "");
  EXPECT_EQ(h.get(), inside.get<Tally>());
  EXPECT_EQ(Codec::encode(h, refs), Value("Root/Inside"));
  EXPECT_EQ(Codec::decode(Value("Root"), h, refs), "entity \"Root\" has no CoreTally");
  EXPECT_EQ(h.get(), inside.get<Tally>()) << "a refused value leaves the field";
  EXPECT_EQ(Codec::decode(Value("Nowhere"), h, refs), "no entity at \"Nowhere\"");
  // An empty Value is accepted and clears the handle, unlike a path that finds nothing.
  EXPECT_EQ(Codec::decode(Value(), h, refs), "");
  EXPECT_FALSE(h);

  // A clone's references into the copied tree point to the copies, others stay.
  std::vector<Handle<Tally>> both = {inside.get<Tally>(), outside.get<Tally>()};
  Entity& copy = world->createEntity("Copy");
  CloneMap map;
  // The map leads from each original to its copy and is filled by hand for the inner entity alone.
  // The outer one has no entry, so a reference to it is carried over unchanged.
  map.entities[&inside] = &copy;
  map.components[inside.get<Tally>()] = copy.add<Tally>();
  std::vector<Handle<Tally>> copied;
  FieldCodec<std::vector<Handle<Tally>>>::copy(both, copied, map);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0].get(), copy.get<Tally>());
  EXPECT_EQ(copied[1].get(), outside.get<Tally>());

  world->destroy(outside);
  // The gone target keeps its place in the list as a null, so the list stays two long.
  EXPECT_EQ(FieldCodec<std::vector<Handle<Tally>>>::encode(both, refs),
            Value(Value::List{Value("Root/Inside"), Value()}));
  // The list still holds the live reference from the first copy, so this also shows that old
  // contents are replaced.
  FieldCodec<std::vector<Handle<Tally>>>::copy(both, copied, map);
  EXPECT_FALSE(copied[1]) << "a gone target copies as none";
}

}  // namespace
}  // namespace dt::core_test
