#pragma once
// Runs parsed scenario commands against one headless world.
//
// The world runs with a fixed frame time (1/60 s until `dt` changes it) and the engine's
// default seed until `seed` changes it. Its settings store lives in the data folder: the one
// named by the last `data` command, else the run's default folder, else a fresh temporary
// folder that is removed when the executor ends.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/scenario/command_syntax.h"
#include "driver/scenario/member_name.h"
#include "platform/math.h"
#include "platform/value.h"

namespace dt {
class Component;
class Entity;
class SettingsStore;
class World;
struct FieldInfo;
struct OperationInfo;
}  // namespace dt

namespace dt::scenario {

struct RunOptions {
  /// Folders searched for scenes; empty means the engine's default folders.
  std::vector<std::string> sceneFolders;
  /// The data folder used until a `data` command names another; empty: a temporary one.
  std::string dataFolder;
};

class TemporaryFolder;
class PatternRefs;
class Executor;

/// A command kept in a file of its own: what runs it. It throws ScriptError as the driver's own
/// commands do.
using CommandAction = void (*)(Executor& executor, const Command& command);

/// Adds a command form from a static initialiser; it joins the driver's own forms, after them:
///   static const CommandRegistration reg("screen N N", &setScreen);
struct CommandRegistration {
  CommandRegistration(std::string_view usage, CommandAction action);
};

class Executor {
 public:
  Executor(const RunOptions& options, std::ostream& out);
  ~Executor();
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  /// The command forms, in the order of the driver's documentation.
  static const CommandSyntax& syntax();

  /// Runs one command. Throws ScriptError or ExpectationFailed.
  void run(const Command& command);
  World& world() { return *world_; }

 private:
  using Handler = void (Executor::*)(const Command&);
  struct Form {
    std::string_view usage;
    Handler run = nullptr;
    CommandAction action = nullptr;  // a registered form's instead of `run`
  };
  static const std::vector<Form>& forms();

  // ---- set-up, store and time (executor.cpp) --------------------------------------------------
  void seed(const Command& c);
  void data(const Command& c);
  void storeClear(const Command& c);
  void storeSet(const Command& c);
  void storeRemove(const Command& c);
  void load(const Command& c);
  void frameTime(const Command& c);
  void frames(const Command& c);
  void seconds(const Command& c);
  void timeScale(const Command& c);
  void dump(const Command& c);
  void useFolder(const std::string& folder);
  void runFrames(std::uint64_t count);

  // ---- acting on the world (executor_actions.cpp) ---------------------------------------------
  void call(const Command& c);
  void set(const Command& c);
  void tag(const Command& c);
  void press(const Command& c);
  void release(const Command& c);
  void click(const Command& c);
  void pointer(const Command& c);
  void key(const Command& c);
  void damage(const Command& c);
  void spawn(const Command& c);
  void destroy(const Command& c);
  void move(const Command& c);
  void aimAtEntity(const Command& c);
  void aimAtPoint(const Command& c);
  void aimAt(Vec3 point);
  void runOperation(Component& component, const OperationInfo& op, std::optional<int> arg);
  void buttonOperation(const std::string& path, const char* opName);

  // ---- expectations (executor_expect.cpp) -----------------------------------------------------
  void expectField(const Command& c);
  void expectText(const Command& c);
  void expectPosition(const Command& c);
  void expectRotation(const Command& c);
  void expectEnabled(const Command& c);
  void expectActive(const Command& c);
  void expectExists(const Command& c);
  void expectCount(const Command& c);
  void expectStore(const Command& c);
  void expectStoreAbsent(const Command& c);
  void expectStoreType(const Command& c);
  void expectPlayed(const Command& c);
  void expectTimeScale(const Command& c);
  void expectScene(const Command& c);
  void expectLog(const Command& c);
  void expectLogCount(const Command& c);
  /// Compares and throws ExpectationFailed with "expected WHAT OP WANT, got HAVE" when it fails.
  void expectCompare(const std::string& what, const Value& have, const std::string& op,
                     const std::string& want);

  // ---- shared look-ups ------------------------------------------------------------------------
  Entity& entity(const std::string& path) const;
  /// The component of registered type `type` on `e`; a script error when the type is unknown
  /// or the entity has none.
  Component& component(Entity& e, std::string_view type) const;
  /// The component "TYPE" or "TYPE#K" names on `e` (the K-th live one of the type); a script
  /// error when the type is unknown or the entity has fewer.
  Component& component(Entity& e, const ComponentName& name) const;
  /// The field of "TYPE.FIELD" or "TYPE#K.FIELD" on the entity at `path`.
  std::pair<Component*, const FieldInfo*> field(const std::string& path,
                                                const std::string& member) const;
  std::optional<Value> storedValue(const std::string& key) const;

  std::ostream& out_;
  std::unique_ptr<TemporaryFolder> temporary_;
  std::vector<std::unique_ptr<SettingsStore>> stores_;  // every store opened, kept till the end
  std::unique_ptr<World> world_;
  std::unique_ptr<PatternRefs> refs_;
  double frameTime_ = 1.0 / 60.0;
  std::size_t logStart_ = 0;
};

/// Parses and runs a whole script. A failure is printed to `out` as "line L: ..." and gives
/// exit code 1 (a failed expectation) or 2 (a script error); success gives 0.
int runScript(std::string_view script, const RunOptions& options, std::ostream& out);
/// As runScript, for a file; a file that cannot be read is a script error of line 0.
int runScriptFile(const std::string& path, const RunOptions& options, std::ostream& out);

}  // namespace dt::scenario
