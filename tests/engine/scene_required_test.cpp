/*
 * Checks that a scene is refused when a component lacks something its type declares as required,
 * and that the error names the file, the entity and, where one is at fault, the field. The
 * component types are registered with their rules at namespace scope, and small builders produce
 * scene text that breaks one rule at a time. Each test loads such text into a fresh World and
 * compares the last logged error word for word. The rules apply to loaded text, not to components
 * added or cloned in code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {
namespace {

/// A component with one reference it cannot do without, a list whose entries 1 to 2 must be set,
/// and a number that must be positive.
class RequiredProbe : public Component {
 public:
  Handle<Entity> target;
  std::vector<Handle<Entity>> slots;
  // The default already passes the check, so a scene that leaves count out is not refused for it.
  int count = 1;
  // This is registered like target but has no rule, so the scenes here can leave it unset and
  // still load.
  Handle<Entity> optional;
};

// The string is the type name that scene text uses. Entry numbers count from 0 and include both
// ends, so [null, "A", "B"] meets the rule for 1 to 2. A check returns an empty string to pass,
// and otherwise the text that ends the error line.
const Registration<RequiredProbe> registration("RequiredProbe", [](TypeBuilder<RequiredProbe>& t) {
  t.field("target", &RequiredProbe::target)
      .field("slots", &RequiredProbe::slots)
      .field("count", &RequiredProbe::count)
      .field("optional", &RequiredProbe::optional)
      .required("target")
      .requiredEntries("slots", 1, 2)
      .check("count", [](const RequiredProbe& p) {
        return p.count > 0 ? std::string() : std::string("must be positive");
      });
});

class DerivedRequiredProbe : public RequiredProbe {};

// inherits brings over the fields as well as the rules of the base, so the derived type needs no
// list of its own. Errors name the derived type.
const Registration<DerivedRequiredProbe> derivedRegistration(
    "DerivedRequiredProbe",
    [](TypeBuilder<DerivedRequiredProbe>& t) { t.inherits<RequiredProbe>(); });

// The fields are raw JSON members without the outer braces. probeActive switches the parent,
// Holder, so the probe is inactive through its parent, while probeEnabled switches the component
// itself.
std::string scene(const std::string& probeFields, bool probeActive = true,
                  bool probeEnabled = true) {
  return R"({"entities": [
    {"name": "A"}, {"name": "B"},
    {"name": "Holder", "active": )" +
         std::string(probeActive ? "true" : "false") + R"(,
     "children": [{"name": "probe", "components": [
       {"type": "RequiredProbe", "enabled": )" +
         std::string(probeEnabled ? "true" : "false") + R"(, "fields": {)" + probeFields +
         R"(}}]}]}]})";
}

class SceneRequiredTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole process, so each test clears it first, and TearDown turns the
    // echo on again for whatever runs next.
    log::setEcho(false);
    log::clear();
  }
  void TearDown() override { log::setEcho(true); }

  std::string lastError() const {
    // The search goes from the newest line back and skips other levels. It returns an empty string
    // when no error was logged since the last clear, which tests use to assert a clean load.
    for (auto it = log::lines().rbegin(); it != log::lines().rend(); ++it) {
      if (it->level == log::Level::Error) return it->text;
    }
    return {};
  }

  World world;
};

TEST_F(SceneRequiredTest, SceneThatSetsEveryRequiredFieldLoads) {
  ASSERT_TRUE(world.loadSceneText(
      "s", scene(R"("target": "A", "slots": [null, "A", "B"], "count": 2)"), "s.json"));
  Entity* probe = world.find("Holder/probe");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->get<RequiredProbe>()->target, world.find("A"));
  EXPECT_EQ(lastError(), "");
}

// The text in what becomes part of the test's name, so it must be unique and hold just letters and
// spaces. The error is compared as a whole line.
struct RefusedCase {
  const char* what;
  std::string fields;
  bool active;
  bool enabled;
  std::string error;
};

class SceneRequiredRefusal : public SceneRequiredTest,
                             public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SceneRequiredRefusal, IsRefusedWithFileEntityAndFieldNamed) {
  const RefusedCase& c = GetParam();
  // This is made before the load, to show that a refused file does not clear the world either.
  world.createEntity("survivor");
  EXPECT_FALSE(world.loadSceneText("s", scene(c.fields, c.active, c.enabled), "s.json"));
  EXPECT_EQ(lastError(), c.error);
  // Nothing of the refused file entered the world; what ran before is untouched.
  EXPECT_EQ(world.findIncludingInactive("A"), nullptr);
  EXPECT_NE(world.find("survivor"), nullptr);
}

// The prefix stops inside the quoted field name, so each case adds the rest, such as count, the
// closing quote and the message.
const std::string kProbe = "s.json: entity \"Holder/probe\", field \"RequiredProbe.";

// A reference left out and one set to null give the same error. For the list, [null, "A"] has no
// entry 2, and ["A", null, "B"] is long enough but has entry 1 unset. Inactive and disabled probes
// are held to the same rules, so a template cannot hide a missing reference until it is used.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneRequiredRefusal,
    ::testing::Values(RefusedCase{"reference absent", R"("slots": [null, "A", "B"])", true, true,
                                  kProbe + "target\": required field not set"},
                      RefusedCase{"reference null", R"("target": null, "slots": [null, "A", "B"])",
                                  true, true, kProbe + "target\": required field not set"},
                      RefusedCase{"reference empty", R"("target": "", "slots": [null, "A", "B"])",
                                  true, true, kProbe + "target\": required field not set"},
                      RefusedCase{"list too short", R"("target": "A", "slots": [null, "A"])", true,
                                  true, kProbe + "slots\": entries 1 to 2 must be set"},
                      RefusedCase{"list entry unset", R"("target": "A", "slots": ["A", null, "B"])",
                                  true, true, kProbe + "slots\": entries 1 to 2 must be set"},
                      RefusedCase{"custom check",
                                  R"("target": "A", "slots": [null, "A", "B"], "count": 0)", true,
                                  true, kProbe + "count\": must be positive"},
                      RefusedCase{"inactive template", R"("slots": [null, "A", "B"])", false, true,
                                  kProbe + "target\": required field not set"},
                      RefusedCase{"disabled component", R"("slots": [null, "A", "B"])", true, false,
                                  kProbe + "target\": required field not set"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) {
      // GoogleTest allows letters, digits and underscores in these names, so "list too short"
      // becomes "list_too_short".
      std::string name = param.param.what;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST_F(SceneRequiredTest, ComponentWithoutFieldsKeyIsStillChecked) {
  const std::string text = R"({"entities": [{"name": "probe", "components": [
      {"type": "RequiredProbe"}]}]})";
  // The rules have to run even when there are no fields to read. The slots are unset here too, yet
  // the error that is reported is the one for target.
  EXPECT_FALSE(world.loadSceneText("s", text, "s.json"));
  EXPECT_EQ(lastError(),
            "s.json: entity \"probe\", field \"RequiredProbe.target\": "
            "required field not set");
}

TEST_F(SceneRequiredTest, ComponentsMadeInCodeAreNotChecked) {
  Entity& e = world.createEntity("made");
  RequiredProbe* probe = e.add<RequiredProbe>();
  EXPECT_EQ(probe->target, nullptr);
  // Cloning is not checked either, so code may copy a component first and fill in its references
  // afterwards.
  Entity& clone = world.instantiate(e);
  EXPECT_NE(clone.get<RequiredProbe>(), nullptr);
  EXPECT_EQ(lastError(), "");
}

TEST_F(SceneRequiredTest, DerivedTypeInheritsTheBaseChecks) {
  // The slots point at the probe's own entity to satisfy the list rule, which leaves target as the
  // one thing missing.
  const std::string text = R"({"entities": [{"name": "probe", "components": [
      {"type": "DerivedRequiredProbe", "fields": {"slots": [null, "probe", "probe"]}}]}]})";
  EXPECT_FALSE(world.loadSceneText("s", text, "s.json"));
  EXPECT_EQ(lastError(),
            "s.json: entity \"probe\", field \"DerivedRequiredProbe.target\": "
            "required field not set");
}

/// A component that reaches a sibling, a part on its parent and one on the entity it names.
class PartA : public Component {};
class PartB : public Component {};
// Registered without inherits, yet it can stand in for PartB: the lookup goes by the C++ base
// class.
class DerivedPartB : public PartB {};
class NeedyProbe : public Component {
 public:
  Handle<Entity> partner;
};

const Registration<PartA> partA("PartA");
const Registration<PartB> partB("PartB");
const Registration<DerivedPartB> derivedPartB("DerivedPartB");
// PartA must sit beside the probe, both PartA and PartB on its parent, and PartB on the entity
// that partner names. The handle is to a plain Entity, so the rule has to state the component
// type. It also covers a partner that is not set.
const Registration<NeedyProbe> needy("NeedyProbe", [](TypeBuilder<NeedyProbe>& t) {
  t.field("partner", &NeedyProbe::partner)
      .requiresSibling<PartA>()
      .requiresParent<PartA, PartB>()
      .requiredRef<PartB>("partner", &NeedyProbe::partner);
});

/// "parent" carries `parentParts`, its child "needy" the probe and `ownParts`, and "partner"
/// (a root) `partnerParts`; the probe names `partner`.
std::string needyScene(const std::string& parentParts, const std::string& ownParts,
                       const std::string& partnerParts, const std::string& partner = "partner") {
  // Turns names parted by single spaces into JSON objects: "PartA PartB" becomes two entries with
  // a comma between them, and an empty string becomes an empty list.
  auto list = [](const std::string& types) {
    std::string out;
    for (std::size_t at = 0; at < types.size();) {
      // No space follows the last name, so find gives npos, and min cuts it to the size. For
      // "PartA PartB" the ends are 5 and 11, and the next start, 12, ends the loop. Without min,
      // npos + 1 would wrap to 0 and the loop would start over without end.
      std::size_t end = std::min(types.find(' ', at), types.size());
      if (!out.empty()) out += ", ";
      out += R"({"type": ")" + types.substr(at, end - at) + "\"}";
      at = end + 1;
    }
    return out;
  };
  std::string own = list(ownParts);
  // The separator is left out when the probe is alone, as a leading comma would be malformed JSON.
  // An empty partner is written as a bare null and not as a quoted name.
  own += std::string(own.empty() ? "" : ", ") + R"({"type": "NeedyProbe", "fields": {"partner": )" +
         (partner.empty() ? "null" : "\"" + partner + "\"") + "}}";
  return R"({"entities": [{"name": "partner", "components": [)" + list(partnerParts) +
         R"(]}, {"name": "parent", "components": [)" + list(parentParts) +
         R"(], "children": [{"name": "needy", "components": [)" + own + "]}]}]}";
}

TEST_F(SceneRequiredTest, ComponentsAComponentReachesMustBeThereWhereItLooks) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;  // empty: loads
  };
  const std::string at = R"(s.json: entity "parent/needy")";
  // Apart from the first two, each case takes away one thing and leaves the rest in place, so the
  // expected error has a single cause. The last needs its own text because needyScene always gives
  // the probe a parent. Its message names just PartA, the first of the two parts wanted there.
  const Case cases[] = {
      {"all there", needyScene("PartA PartB", "PartA", "PartB"), ""},
      {"a derived type serves", needyScene("PartA DerivedPartB", "PartA", "DerivedPartB"), ""},
      {"no sibling", needyScene("PartA PartB", "", "PartB"),
       at + ": NeedyProbe needs PartA on the same entity"},
      {"parent lacks one", needyScene("PartA", "PartA", "PartB"),
       at + R"(: NeedyProbe needs PartB on its parent "parent")"},
      {"reference unset", needyScene("PartA PartB", "PartA", "PartB", ""),
       at + R"(, field "NeedyProbe.partner": required field not set)"},
      {"referenced entity lacks it", needyScene("PartA PartB", "PartA", "PartA"),
       at + R"(, field "NeedyProbe.partner": "partner" has no PartB)"},
      {"no parent at all",
       R"({"entities": [{"name": "p", "components": [{"type": "PartB"}]},
           {"name": "needy", "components": [{"type": "PartA"},
            {"type": "NeedyProbe", "fields": {"partner": "p"}}]}]})",
       R"(s.json: entity "needy": NeedyProbe needs a parent entity with PartA)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a case that loads would still find the error of an earlier case.
    log::clear();
    // An empty expected error stands for a load that succeeds, so this one field settles both the
    // result and the log.
    EXPECT_EQ(world.loadSceneText("s", c.text, "s.json"), c.error.empty());
    EXPECT_EQ(lastError(), c.error);
  }
}

}  // namespace
}  // namespace dt
