// The component registry and the field codecs it is built on.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "core_probe.h"
#include "field_access.h"
#include "platform/asset.h"

namespace dt::core_test {
namespace {

using ::testing::ElementsAre;
using testing_support::getField;
using testing_support::setField;

// Has no registration, so lookups by type find nothing and typeInfoOf throws.
class Unregistered : public Component {};

// Enters only registries that a test builds itself, so the tests control when it is added and when
// it is described.
class Local : public Component {
 public:
  int level = 0;
  void bump() { ++level; }
};

// Adds one field to Probe to show that a description can be built on top of the base's.
class Derived : public Probe {
 public:
  float extra = 0;
};

using RegistryTest = CoreTest;

TEST_F(RegistryTest, TypeIsFoundByNameAndByTypeWithItsFieldsAndOperations) {
  // The lookups below are compared by address: finding by name and by C++ type must lead to this
  // same object, not to an equal copy.
  const TypeInfo& info = typeInfoOf<Probe>();
  EXPECT_EQ(info.name, "CoreProbe");
  EXPECT_EQ(Registry::instance().find("CoreProbe"), &info);
  EXPECT_EQ(Registry::instance().find(typeid(Probe)), &info);
  EXPECT_EQ(Registry::instance().find("NoSuchType"), nullptr);
  EXPECT_EQ(Registry::instance().find(typeid(Unregistered)), nullptr);

  std::vector<std::pair<std::string, std::string>> fields;
  for (const FieldInfo& f : info.fields) fields.emplace_back(f.name, f.typeName);
  // ElementsAre checks the order too. A reference to a component carries that component's
  // registered name, and a list wraps the name of its element type.
  EXPECT_THAT(fields, ElementsAre(std::pair<std::string, std::string>{"hits", "int"},
                                  std::pair<std::string, std::string>{"speed", "float"},
                                  std::pair<std::string, std::string>{"label", "string"},
                                  std::pair<std::string, std::string>{"target", "entity"},
                                  std::pair<std::string, std::string>{"partner", "CoreProbe"},
                                  std::pair<std::string, std::string>{"targets", "list<entity>"}));
  ASSERT_NE(info.operation("ping"), nullptr);
  EXPECT_FALSE(info.operation("ping")->takesInt);
  ASSERT_NE(info.operation("add"), nullptr);
  EXPECT_TRUE(info.operation("add")->takesInt);
  EXPECT_EQ(info.operation("explode"), nullptr);
  EXPECT_EQ(info.field("hitz"), nullptr);

  bool listed = false;
  for (const TypeInfo* t : Registry::instance().all()) listed = listed || t == &info;
  EXPECT_TRUE(listed);
}

TEST_F(RegistryTest, ReferenceFieldsNameTheirTypeEvenWhenItRegistersLater) {
  // C++ does not fix the order in which static objects of different source files are set up, so a
  // holder cannot count on its target's name being registered before its own description.
  const TypeInfo& holder = typeInfoOf<Holder>();
  EXPECT_EQ(holder.field("tally")->typeName, "CoreTally");
  EXPECT_EQ(holder.field("tallies")->typeName, "list<CoreTally>");
}

TEST_F(RegistryTest, ComponentsAreMadeAndCalledByName) {
  Entity& e = world->createEntity("E");
  // Adding by description returns only a Component&, so the cast below proves that the factory
  // made a real Probe.
  Component& made = e.add(*Registry::instance().find("CoreProbe"));
  Probe* p = dynamic_cast<Probe*>(&made);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(e.get<Probe>(), p);
  EXPECT_EQ(&p->type(), &typeInfoOf<Probe>());
  p->type().operation("add")->call(*p, 3);
  p->type().operation("ping")->call(*p, 99);  // the argument is ignored
  // add brings 3 and ping brings 1. Had ping used its argument, the count would be far higher.
  EXPECT_EQ(p->hits, 4);
  // The lifecycle calls come first: a component added by name has been created and activated
  // before add returns.
  EXPECT_THAT(take(), ElementsAre("E.onCreated", "E.onActivated", "E.add3", "E.ping"));
}

TEST_F(RegistryTest, UnregisteredTypeIsAProgrammerErrorAndThrows) {
  EXPECT_THROW(typeInfoOf<Unregistered>(), std::logic_error);
  Entity& e = world->createEntity("E");
  EXPECT_THROW(e.add<Unregistered>(), std::logic_error);
  // The failed add must not leave a half-made component on the entity.
  EXPECT_TRUE(e.components().empty());
}

TEST_F(RegistryTest, FieldsReadAndWriteThroughValues) {
  Probe& p = probe("P");
  Probe& q = probe("Q");
  // setField returns an empty text on success and otherwise the reason for refusal. References are
  // written as the name of the entity, even where the field points at a component.
  EXPECT_EQ(setField(p, "hits", Value(7)), "");
  EXPECT_EQ(setField(p, "target", Value("Q")), "");
  EXPECT_EQ(setField(p, "partner", Value("Q")), "");
  // A null entry becomes a null handle and keeps its place, so the positions of the others do not
  // shift.
  EXPECT_EQ(setField(p, "targets", Value(Value::List{Value("Q"), Value(), Value("P")})), "");
  EXPECT_EQ(p.hits, 7);
  EXPECT_EQ(p.target, &q.entity());
  EXPECT_EQ(p.partner, &q);
  EXPECT_THAT(p.targets, ElementsAre(&q.entity(), nullptr, &p.entity()));
  EXPECT_EQ(getField(p, "hits"), Value(7));
  EXPECT_EQ(getField(p, "partner"), Value("Q"));
  EXPECT_EQ(getField(p, "targets"), Value(Value::List{Value("Q"), Value(), Value("P")}));
  EXPECT_EQ(getField(q, "target"), Value());

  // A refused value leaves the field as it was.
  EXPECT_NE(setField(p, "hits", Value("seven")), "");
  // "P" resolves but "Nobody" does not. One bad entry refuses the whole list, so the three earlier
  // entries stay rather than a partly filled list.
  EXPECT_NE(setField(p, "targets", Value(Value::List{Value("P"), Value("Nobody")})), "");
  EXPECT_EQ(p.hits, 7);
  EXPECT_EQ(p.targets.size(), 3u);
}

TEST_F(RegistryTest, ExtensionsApplyWhetherTheTypeIsRegisteredBeforeOrAfter) {
  Registry registry;
  // Extending a type the registry does not know yet is allowed; the callback is kept until
  // applyPending runs for that type.
  registry.extend(typeid(Local),
                  [](TypeInfo& info) { TypeBuilder<Local>(info).field("level", &Local::level); });
  TypeInfo& info =
      registry.add("Local", typeid(Local), [] { return std::unique_ptr<Component>(new Local()); });
  EXPECT_EQ(info.field("level"), nullptr);  // waits for the type's own description
  // add alone does not run waiting extensions. This call does, and its results show through the
  // reference that add returned.
  registry.applyPending(typeid(Local));
  EXPECT_NE(info.field("level"), nullptr);
  // With the type already described, the extension takes effect at once: the operation is there
  // before the next applyPending.
  registry.extend(typeid(Local),
                  [](TypeInfo& i) { TypeBuilder<Local>(i).operation("bump", &Local::bump); });
  ASSERT_NE(info.operation("bump"), nullptr);
  registry.applyPending(typeid(Local));  // nothing left to apply twice
  // Still one field, so the second applyPending did not run the "level" extension again.
  EXPECT_EQ(info.fields.size(), 1u);

  Local l;
  // Each operation is called with an int; bump takes none, so the 0 has no effect.
  info.operation("bump")->call(l, 0);
  EXPECT_EQ(l.level, 1);
}

TEST_F(RegistryTest, InheritedTypeTakesOverTheBaseFieldsAndOperations) {
  // This description belongs to no registry. Calling inherits before field puts the base's fields
  // first, which the ordered list below depends on.
  TypeInfo info;
  TypeBuilder<Derived>(info).inherits<Probe>().field("extra", &Derived::extra);
  std::vector<std::string> names;
  for (const FieldInfo& f : info.fields) names.push_back(f.name);
  EXPECT_THAT(names,
              ElementsAre("hits", "speed", "label", "target", "partner", "targets", "extra"));
  Derived d;
  testing_support::WorldRefs refs(*world);
  // The setter was described for Probe, yet it must work on a Derived.
  EXPECT_EQ(info.field("hits")->set(d, Value(5), refs), "");
  EXPECT_EQ(info.field("extra")->set(d, Value(0.5), refs), "");
  EXPECT_EQ(d.hits, 5);
  EXPECT_FLOAT_EQ(d.extra, 0.5f);
  ASSERT_NE(info.operation("add"), nullptr);
}

// EXPECT_DEATH runs its block in a child process, so the abort does not end the test run, and
// matches the text against what the child wrote to stderr. The two types differ, so the shared
// name alone causes the abort.
TEST(RegistryDeathTest, SecondTypeOfTheSameNameAborts) {
  EXPECT_DEATH(
      {
        Registry registry;
        auto make = [] { return std::unique_ptr<Component>(new Local()); };
        registry.add("Twice", typeid(Local), make);
        registry.add("Twice", typeid(Derived), make);
      },
      "registered twice");
}

// ---- field codecs ------------------------------------------------------------------------------

/// Resolves names among a fixed set of entities.
class NamedRefs final : public RefContext {
 public:
  // Keeps plain pointers and owns nothing, so the entities must outlive this object.
  explicit NamedRefs(std::vector<Entity*> entities) : entities_(std::move(entities)) {}
  // Compares whole paths and returns null when none matches. A child B of A is found as "A/B" but
  // not as "B".
  Entity* resolve(std::string_view path) const override {
    for (Entity* e : entities_) {
      if (e->path() == path) return e;
    }
    return nullptr;
  }
  std::string pathOf(const Entity& e) const override { return e.path(); }

 private:
  std::vector<Entity*> entities_;
};

// Decodes with a context that knows no entities, which is enough for values that refer to none. An
// empty result means accepted; otherwise it is the reason for refusal.
template <class T>
std::string decode(const Value& v, T& out) {
  NamedRefs none({});
  return FieldCodec<T>::decode(v, out, none);
}

TEST(FieldCodecs, NumbersAndTextAcceptOnlyTheirKind) {
  struct Case {
    Value value;
    bool asInt, asFloat, asBool, asString;
  };
  // A whole 3.0 passes as an int and 0.5 does not. 3e10 is whole but beyond the int range, so only
  // float takes it. Booleans and text are never converted to numbers, nor numbers to them.
  const Case cases[] = {
      {Value(3), true, true, false, false},     {Value(3.0), true, true, false, false},
      {Value(0.5), false, true, false, false},  {Value(3e10), false, true, false, false},
      {Value(true), false, false, true, false}, {Value("3"), false, false, false, true},
      {Value(), false, false, false, false},    {Value(Value::List{}), false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toText());
    // The starting values differ from what the accepted cases write, so a stray write by a refused
    // decode would show.
    int i = -1;
    float f = -1;
    bool b = false;
    std::string s = "unchanged";
    EXPECT_EQ(decode(c.value, i).empty(), c.asInt);
    EXPECT_EQ(decode(c.value, f).empty(), c.asFloat);
    EXPECT_EQ(decode(c.value, b).empty(), c.asBool);
    EXPECT_EQ(decode(c.value, s).empty(), c.asString);
    // A refused value leaves the field alone.
    EXPECT_EQ(i, c.asInt ? 3 : -1);
    EXPECT_EQ(s, c.asString ? "3" : "unchanged");
  }
  int i = 0;
  EXPECT_EQ(decode(Value("x"), i), "expected int, got string x");
}

TEST(FieldCodecs, VectorsRotationsColoursAndLayers) {
  Vec3 v;
  EXPECT_EQ(decode(Value(Value::List{1, 2, 3}), v), "");
  EXPECT_FLOAT_EQ(v.y, 2);
  EXPECT_NE(decode(Value(Value::List{1, 2}), v), "");
  EXPECT_NE(decode(Value(Value::List{1, "a", 3}), v), "");

  Quat q;
  // Three numbers are Euler angles in degrees; four are the quaternion's own components with w
  // last. {0, 0, 0, 2} is scaled to length 1, giving w = 1.
  EXPECT_EQ(decode(Value(Value::List{0, 90, 0}), q), "");
  EXPECT_NEAR(toEuler(q).y, 90, 1e-3f);
  EXPECT_EQ(decode(Value(Value::List{0, 0, 0, 2}), q), "");  // normalised
  EXPECT_NEAR(q.w, 1, 1e-6f);
  EXPECT_NE(decode(Value(Value::List{1}), q), "");

  Color c;
  EXPECT_EQ(decode(Value("#ff000080"), c), "");
  EXPECT_FLOAT_EQ(c.r, 1);
  // The last two hex digits are alpha: 0x80 is 128 of 255.
  EXPECT_NEAR(c.a, 128.0f / 255, 1e-6f);
  EXPECT_EQ(decode(Value(Value::List{0.5, 0.5, 0.5}), c), "");
  // A list of three leaves alpha out and gets 1, not the 128/255 left from the decode before.
  EXPECT_FLOAT_EQ(c.a, 1);
  for (const char* bad : {"#fff", "#gg0000", "ff0000", ""}) {
    EXPECT_NE(decode(Value(bad), c), "") << bad;
  }

  LayerMask m;
  // A plain number is the mask itself, while a list names bit positions: {0, 3} sets 1 + 8 = 9.
  // Position 32 lies past the last bit, 31, and the refusals leave 9 in place.
  EXPECT_EQ(decode(Value(5), m), "");
  EXPECT_EQ(m.bits, 5u);
  EXPECT_EQ(decode(Value(Value::List{0, 3}), m), "");
  EXPECT_EQ(m.bits, 9u);
  EXPECT_NE(decode(Value(Value::List{32}), m), "");
  EXPECT_NE(decode(Value(-1), m), "");
  EXPECT_EQ(m.bits, 9u);
}

TEST(FieldCodecs, AssetsAreNamesTypedByTheirKind) {
  // The kinds must differ: the check of the shipped scenes' files finds sounds by this name.
  EXPECT_EQ(FieldCodec<AudioClip>::typeName(), "sound");
  EXPECT_EQ(FieldCodec<std::vector<AudioClip>>::typeName(), "list<sound>");
  EXPECT_EQ(FieldCodec<Sprite>::typeName(), "sprite");
  EXPECT_EQ(FieldCodec<std::vector<Sprite>>::typeName(), "list<sprite>");

  AudioClip clip;
  EXPECT_EQ(decode(Value("zombie_step"), clip), "");
  EXPECT_EQ(clip.name, "zombie_step");
  EXPECT_NE(decode(Value(3), clip), "");
  EXPECT_EQ(clip.name, "zombie_step");
  // Null is a valid value that clears the name, whereas a value of the wrong kind keeps the old
  // one.
  EXPECT_EQ(decode(Value(), clip), "");
  EXPECT_FALSE(clip);
}

TEST_F(RegistryTest, ReferencesDecodeByPathAndCopyThroughTheCloneMap) {
  Entity& a = world->createEntity("A");
  Entity& b = world->createEntity("B");
  // Parenting makes b's path "A/B", which is why the plain "B" is refused further down.
  b.setParent(&a);
  NamedRefs refs({&a, &b});
  Handle<Entity> e = &a;
  EXPECT_EQ(FieldCodec<Handle<Entity>>::decode(Value(""), e, refs), "");
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(FieldCodec<Handle<Entity>>::decode(Value("A/B"), e, refs), "");
  EXPECT_EQ(e, &b);
  EXPECT_EQ(FieldCodec<Handle<Entity>>::decode(Value(), e, refs), "");
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(FieldCodec<Handle<Entity>>::decode(Value("B"), e, refs), "no entity at \"B\"");
  EXPECT_EQ(FieldCodec<Handle<Entity>>::encode(Handle<Entity>(&b), refs), Value("A/B"));

  std::vector<int> ints;
  // Entries count from 0, so the bad "x" is entry 1. rfind with position 0 tests only the start of
  // the message, leaving the rest of its wording free.
  EXPECT_EQ(FieldCodec<std::vector<int>>::decode(Value(Value::List{1, "x"}), ints, refs)
                .rfind("entry 1: ", 0),
            0u);

  Entity& copyOfB = world->createEntity("B2");
  CloneMap map;
  // Only b has a clone here. The copy must point at b's clone, keep a as it is because the map
  // lacks it, and leave null as null.
  map.entities[&b] = &copyOfB;
  std::vector<Handle<Entity>> from = {&a, &b, nullptr};
  std::vector<Handle<Entity>> to;
  FieldCodec<std::vector<Handle<Entity>>>::copy(from, to, map);
  EXPECT_THAT(to, ElementsAre(&a, &copyOfB, nullptr));
}

/// A role as the kit declares them, and a component that plays it beside one that does not.
class Counter {
 public:
  // This name serves as the type name of a role reference and appears in the message when an
  // entity lacks the role.
  static constexpr const char* kRoleName = "Counter";
  virtual ~Counter() = default;
  virtual void tick() = 0;
};

// Counter is a second base, so a Counter pointer to this object may hold another address than its
// component pointer. Conversions have to go through a proper cast.
class CountingTally : public Tally, public Counter {
 public:
  void tick() override { ++count; }
};

// Runs during static setup, before any test; without it add<CountingTally>() would throw as it
// does for an unregistered type.
const Registration<CountingTally> countingRegistration("CoreCountingTally");

TEST_F(RegistryTest, RoleReferencesFindThePlayerOnTheEntityAndFollowItsClone) {
  Entity& a = world->createEntity("A");
  Entity& b = world->createEntity("B");
  a.add<Tally>();
  auto* player = b.add<CountingTally>();
  NamedRefs refs({&a, &b});
  EXPECT_EQ(FieldCodec<Handle<Counter>>::typeName(), "Counter");

  Handle<Counter> role;
  EXPECT_EQ(FieldCodec<Handle<Counter>>::decode(Value("B"), role, refs), "");
  EXPECT_EQ(role.get(), player);
  // A role is written as the path of the entity that holds it, not as a name of the component.
  EXPECT_EQ(FieldCodec<Handle<Counter>>::encode(role, refs), Value("B"));
  // An entity whose components play other parts is no counter, whatever else it carries.
  EXPECT_EQ(FieldCodec<Handle<Counter>>::decode(Value("A"), role, refs),
            "entity \"A\" has no Counter");
  // The refused decode kept the earlier player.
  EXPECT_EQ(role.get(), player);
  EXPECT_EQ(FieldCodec<Handle<Counter>>::decode(Value(), role, refs), "");
  EXPECT_FALSE(role);
  EXPECT_TRUE(FieldCodec<Handle<Counter>>::encode(Handle<Counter>(), refs).isNull());

  Entity& copy = world->createEntity("B2");
  auto* copied = copy.add<CountingTally>();
  CloneMap map;
  // The map is keyed by component while the list holds Counter handles, so copying has to get from
  // the role to its component, look up the clone and come back to the role.
  map.components[player] = copied;
  std::vector<Handle<Counter>> from = {player, nullptr};
  std::vector<Handle<Counter>> to;
  FieldCodec<std::vector<Handle<Counter>>>::copy(from, to, map);
  EXPECT_THAT(to, ElementsAre(static_cast<Counter*>(copied), nullptr));
  // Outside the cloned tree the reference is kept.
  CloneMap elsewhere;
  // to still holds the clone from the copy before, so finding player there shows that the list was
  // overwritten.
  FieldCodec<std::vector<Handle<Counter>>>::copy(from, to, elsewhere);
  EXPECT_THAT(to, ElementsAre(static_cast<Counter*>(player), nullptr));
}

}  // namespace
}  // namespace dt::core_test
