/*
 * Exercises the animator's parameter store: declarations in scene text create typed parameters,
 * and game calls then read, write or trigger them by name. Misuse is tolerated at run time with a
 * logged warning, whereas a malformed declaration makes the whole scene load fail. The tests
 * therefore judge results both by the values read back and by counting log lines, which is why the
 * log is cleared before each test.
 */
#include "platform/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_access.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace dt {
namespace {

using testing_support::getField;
using testing_support::setField;

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
  }
  void TearDown() override { log::setEcho(true); }

  /// An animator on "zombie" with the given declarations, loaded from scene text.
  Animator* load(const std::string& declarations) {
    // The declarations are pasted into a JSON array as they are, so callers supply the quotes and
    // commas themselves; an empty string gives an empty list.
    std::string scene = R"({"entities": [{"name": "zombie", "components": [{"type": "Animator",
        "fields": {"declare": [)" +
                        declarations + "]}}]}]}";
    // A refused scene gives nullptr, which is the result the bad-declaration test expects.
    if (!world.loadSceneText("a", scene, "a.json")) return nullptr;
    return world.find("zombie")->get<Animator>();
  }
  // Counts lines, not occurrences: each line adds 0 or 1 even if it holds the fragment twice.
  int linesContaining(const std::string& fragment) const {
    int n = 0;
    for (const log::Line& l : log::lines()) n += l.text.find(fragment) != std::string::npos;
    return n;
  }
  // Walks backwards to find the newest error, passing over later lines of other levels; empty when
  // no error was logged.
  std::string lastError() const {
    for (auto it = log::lines().rbegin(); it != log::lines().rend(); ++it) {
      if (it->level == log::Level::Error) return it->text;
    }
    return {};
  }

  World world;
};

TEST_F(AnimatorTest, DeclaredParametersStartAtTheirDefaults) {
  Animator* a = load(R"("AnimState:int=2", "Attack:trigger", "closed:bool=true", "Blend:float=0.5",
                        "Speed:float")");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getInteger("AnimState"), 2);
  EXPECT_FALSE(a->isTriggerSet("Attack"));
  EXPECT_TRUE(a->getBool("closed"));
  EXPECT_FLOAT_EQ(a->getFloat("Blend"), 0.5f);
  EXPECT_FLOAT_EQ(a->getFloat("Speed"), 0);
  EXPECT_EQ(getField(*a, "parameters"), Value(Value::List{"AnimState=2", "Attack=false",
                                                          "closed=true", "Blend=0.5", "Speed=0"}));
  // Reading the declarations back gives a normal form: Speed:float gains its implied =0, while a
  // trigger is written without a default.
  EXPECT_EQ(getField(*a, "declare"),
            Value(Value::List{"AnimState:int=2", "Attack:trigger", "closed:bool=true",
                              "Blend:float=0.5", "Speed:float=0"}));
  // Declared parameters can be read without any warning.
  EXPECT_EQ(linesContaining("Animator"), 0);
}

TEST_F(AnimatorTest, BadDeclarationsAreRefusedAtLoad) {
  struct Case {
    const char* declaration;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {R"("AnimState")", R"(expected "NAME:int|float|bool|trigger[=DEFAULT]")"},
      {R"(":int")", R"(expected "NAME:int)"},
      {R"("AnimState:integer")", R"(expected "NAME:int)"},
      {R"("AnimState:int=1.5")", R"(the default in "AnimState:int=1.5" is not a int)"},
      {R"("closed:bool=yes")", "is not a bool"},
      {R"("AnimState:int", "AnimState:float")", R"(parameter "AnimState" is declared twice)"},
      {"3", R"(expected "NAME:int)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    // Drops the previous case's error, so lastError can only report this one.
    log::clear();
    EXPECT_EQ(load(c.declaration), nullptr);
    EXPECT_NE(lastError().find(R"(a.json: entity "zombie", field "Animator.declare")"),
              std::string::npos)
        << lastError();
    EXPECT_NE(lastError().find(c.reason), std::string::npos) << lastError();
  }
}

// The first write creates the parameter with the kind of the call that made it. Three rounds of
// writes leave the last value, 2, but only one warning per name, so a call made every frame cannot
// flood the log.
TEST_F(AnimatorTest, UndeclaredParameterWarnsOncePerNameAndStillWorks) {
  Animator* a = load("");
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 3; ++i) {
    a->setInteger("AnimState", i);
    a->setTrigger("Attack");
  }
  EXPECT_EQ(a->getInteger("AnimState"), 2);
  EXPECT_TRUE(a->isTriggerSet("Attack"));
  EXPECT_EQ(linesContaining(R"(zombie: Animator parameter "AnimState" was not declared)"), 1);
  EXPECT_EQ(linesContaining(R"(zombie: Animator parameter "Attack" was not declared)"), 1);
  EXPECT_EQ(getField(*a, "parameters"), Value(Value::List{"AnimState=2", "Attack=true"}));
}

// A parameter keeps its kind: a write of another kind is dropped, and a read of another kind gives
// that kind's zero value, so getBool on AnimState is false even though it holds 1. Reading an
// unknown name gives 0 and does not create it. Each of the messages checked appears once over the
// three rounds.
TEST_F(AnimatorTest, WritingOrReadingAParameterAsAnotherKindChangesNothing) {
  Animator* a = load(R"("closed:bool=true", "AnimState:int=1")");
  ASSERT_NE(a, nullptr);
  for (int frame = 0; frame < 3; ++frame) {  // game code does this every frame
    a->setInteger("closed", 0);
    a->setTrigger("AnimState");
    a->setFloat("AnimState", 3);
    EXPECT_TRUE(a->getBool("closed"));
    EXPECT_EQ(a->getInteger("AnimState"), 1);
    EXPECT_FALSE(a->getBool("AnimState"));
    EXPECT_EQ(a->getInteger("missing"), 0);
  }
  EXPECT_EQ(linesContaining(R"(parameter "closed" is a bool, not an int; left unchanged)"), 1);
  EXPECT_EQ(linesContaining(R"(parameter "AnimState" is an int, not a trigger; left unchanged)"),
            1);
  EXPECT_EQ(linesContaining(R"(parameter "AnimState" is an int, read as a bool)"), 1);
  EXPECT_EQ(linesContaining(R"(parameter "missing" read before it exists)"), 1);
  EXPECT_FALSE(a->hasParameter("missing"));
}

TEST_F(AnimatorTest, TriggerStaysSetUntilConsumedOrReset) {
  Animator* a = load(R"("Attack:trigger", "closed:bool=true")");
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->consumeTrigger("Attack"));
  a->setTrigger("Attack");
  // A frame does not clear a trigger by itself. This animator has no states that could consume it,
  // so it is still set afterwards.
  world.frame(0.1f);
  EXPECT_TRUE(a->isTriggerSet("Attack"));
  // Consuming reports whether the trigger was set and clears it in the same call, so the second
  // call returns false.
  EXPECT_TRUE(a->consumeTrigger("Attack"));
  EXPECT_FALSE(a->consumeTrigger("Attack"));
  a->setTrigger("Attack");
  a->resetTrigger("Attack");
  EXPECT_FALSE(a->consumeTrigger("Attack"));
  EXPECT_FALSE(a->consumeTrigger("closed"));  // a bool is never a trigger
  EXPECT_TRUE(a->getBool("closed"));
}

TEST_F(AnimatorTest, StateProgressPerLayerReadsBackAndLayerZeroIsAField) {
  Animator* a = load("");
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->stateProgress(0), 0);
  a->setStateProgress(0, 0.995f);
  a->setStateProgress(2, 1.5f);
  EXPECT_FLOAT_EQ(a->stateProgress(0), 0.995f);
  // Layer 1 was never written; setting layer 2 leaves it at 0.
  EXPECT_FLOAT_EQ(a->stateProgress(1), 0);
  EXPECT_FLOAT_EQ(a->stateProgress(2), 1.5f);
  EXPECT_EQ(getField(*a, "stateProgress"), Value(0.995f));
  // setField returns the error text, so an empty string means success. The field and layer 0 share
  // one value, which stateProgress() reads by default.
  EXPECT_EQ(setField(*a, "stateProgress", Value(0.25f)), "");
  EXPECT_FLOAT_EQ(a->stateProgress(), 0.25f);
  // A negative layer is reported in the log and otherwise ignored.
  a->setStateProgress(-1, 3);
  EXPECT_EQ(linesContaining("zombie: Animator has no layer -1"), 1);
  // The parameters list can be read as a field but not written; values change through the setters.
  EXPECT_NE(setField(*a, "parameters", Value(Value::List{"x=1"})), "");
}

// The clone copies ordinary fields, so speed arrives as 1.5, but its parameters are rebuilt from
// the declarations: AnimState is 0 in the copy while the template holds 3.
TEST_F(AnimatorTest, CloneStartsFromTheDeclarationsNotTheTemplatesValues) {
  Animator* a = load(R"("AnimState:int=0")");
  ASSERT_NE(a, nullptr);
  a->speed = 1.5f;
  a->setInteger("AnimState", 3);
  Entity& copy = world.instantiate(a->entity());
  Animator& b = *copy.get<Animator>();
  EXPECT_EQ(b.getInteger("AnimState"), 0);
  EXPECT_FLOAT_EQ(b.speed, 1.5f);
  EXPECT_EQ(b.declarations().size(), 1u);
}

}  // namespace
}  // namespace dt
