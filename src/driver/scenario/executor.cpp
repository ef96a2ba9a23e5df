// The scenario driver's command table, its set-up and store commands, and the shared look-ups.
#include "driver/scenario/executor.h"

#include <cmath>
#include <filesystem>
#include <ostream>

#include "driver/scenario/entity_path.h"
#include "driver/scenario/script_error.h"
#include "driver/scenario/temporary_folder.h"
#include "driver/scenario/value_text.h"
#include "driver/state_dump.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace dt::scenario {

namespace {

/// More frames than any run could play (about 500 years at 60 frames a second).
constexpr double kMaxFrames = 1e12;

// The usage is only a view, and the command syntax keeps views of it too, so its text must last as
// long as the program, as a string literal does.
struct RegisteredForm {
  std::string_view usage;
  CommandAction action;
};

// The list is a local static, built on the first call. Registrations run from static initialisers
// of other files, whose order across files is not fixed, so a plain global might not exist yet
// when the first one arrives.
std::vector<RegisteredForm>& registeredForms() {
  static std::vector<RegisteredForm> forms;
  return forms;
}

}  // namespace

CommandRegistration::CommandRegistration(std::string_view usage, CommandAction action) {
  registeredForms().push_back({usage, action});
}

// The position in this list is the number a parsed Command carries, and among forms with the same
// leading words the first fit wins, so the order matters. The list is fixed on the first call: a
// registration made after that is not seen.
const std::vector<Executor::Form>& Executor::forms() {
  static const std::vector<Form> kForms{
      {"seed N", &Executor::seed},
      {"data DIR", &Executor::data},
      {"store clear", &Executor::storeClear},
      {"store set KEY int|float|string VALUE", &Executor::storeSet},
      {"store remove KEY", &Executor::storeRemove},
      {"load SCENE", &Executor::load},
      {"dt SECONDS", &Executor::frameTime},
      {"frames N", &Executor::frames},
      {"seconds S", &Executor::seconds},
      {"timescale S", &Executor::timeScale},
      {"call PATH TYPE.OP [INT]", &Executor::call},
      {"set PATH TYPE.FIELD VALUE", &Executor::set},
      {"tag PATH TAG", &Executor::tag},
      {"press PATH", &Executor::press},
      {"release PATH", &Executor::release},
      {"click PATH", &Executor::click},
      {"pointer down|move|up X Y", &Executor::pointer},
      {"key down|up NAME", &Executor::key},
      {"damage PATH AMOUNT", &Executor::damage},
      {"spawn PATH X Y Z", &Executor::spawn},
      {"destroy PATH", &Executor::destroy},
      {"move PATH X Y Z", &Executor::move},
      {"aim PATH", &Executor::aimAtEntity},
      {"aim X Y Z", &Executor::aimAtPoint},
      {"expect field PATH TYPE.FIELD OP VALUE", &Executor::expectField},
      {"expect text PATH OP TEXT", &Executor::expectText},
      {"expect position PATH X Y Z", &Executor::expectPosition},
      {"expect position PATH X Y Z within D", &Executor::expectPosition},
      {"expect rotation PATH X Y Z", &Executor::expectRotation},
      {"expect rotation PATH X Y Z within DEG", &Executor::expectRotation},
      {"expect enabled PATH TYPE true|false", &Executor::expectEnabled},
      {"expect active PATH true|false", &Executor::expectActive},
      {"expect exists PATH true|false", &Executor::expectExists},
      {"expect count NAME OP N", &Executor::expectCount},
      {"expect store KEY OP VALUE", &Executor::expectStore},
      {"expect store KEY absent", &Executor::expectStoreAbsent},
      {"expect store KEY type int|float|string", &Executor::expectStoreType},
      {"expect timescale OP VALUE", &Executor::expectTimeScale},
      {"expect scene NAME", &Executor::expectScene},
      {"expect log contains|lacks TEXT", &Executor::expectLog},
      {"expect log count TEXT OP N", &Executor::expectLogCount},
      {"expect played PATH CLIP OP N", &Executor::expectPlayed},
      {"dump", &Executor::dump},
  };
  // Forms registered from other files come after the driver's own.
  static const std::vector<Form> kAll = [] {
    std::vector<Form> all = kForms;
    // A registered form has no member handler; its action is set instead, and run() tells the two
    // sorts apart by that.
    for (const RegisteredForm& f : registeredForms()) all.push_back({f.usage, nullptr, f.action});
    return all;
  }();
  return kAll;
}

// Built once from the usage lines in the order of forms(), so that a form's index means the same
// in both. A malformed usage line, a registered one included, throws std::logic_error out of the
// first call.
const CommandSyntax& Executor::syntax() {
  static const CommandSyntax kSyntax = [] {
    std::vector<std::string_view> usages;
    for (const Form& f : forms()) usages.push_back(f.usage);
    return CommandSyntax(usages);
  }();
  return kSyntax;
}

// The order of the steps counts: PatternRefs keeps a reference to the world, and useFolder hands
// its store to the world, so the world must exist before both. If useFolder throws, the destructor
// does not run, but the members unwind in reverse order of declaration, which is the same order
// the destructor follows. The log mark is taken last, after the set-up has written its lines.
Executor::Executor(const RunOptions& options, std::ostream& out) : out_(out) {
  std::string folder = options.dataFolder;
  if (folder.empty()) {
    temporary_ = std::make_unique<TemporaryFolder>();
    folder = temporary_->path();
  }
  WorldConfig config;
  config.sceneFolders = options.sceneFolders.empty() ? defaultSceneFolders() : options.sceneFolders;
  world_ = std::make_unique<World>(config);
  refs_ = std::make_unique<PatternRefs>(*world_);
  useFolder(folder);
  logStart_ = log::written();
}

Executor::~Executor() {
  // The world goes first: its entities' last handlers may still write to the store, and the
  // stores close before their temporary folder is removed.
  refs_.reset();
  world_.reset();
  stores_.clear();
  temporary_.reset();
}

// The command must come from syntax(), since its form number is used as an index without a check.
void Executor::run(const Command& command) {
  const Form& form = forms()[command.form];
  if (form.action) {
    form.action(*this, command);
  } else {
    (this->*form.run)(command);
  }
}

// ---- set-up, store and time ----------------------------------------------------------------

void Executor::seed(const Command& c) { world_->random().seed(std::stoull(c.args[0])); }

void Executor::data(const Command& c) { useFolder(c.args[0]); }

// Changes only the store: the world and its entities carry on, so a script can switch folders
// half-way.
void Executor::useFolder(const std::string& folder) {
  // The store would fall back to memory on a folder it cannot make; a script must not believe
  // it is testing saved progress when nothing is saved.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    throw ScriptError("cannot use \"" + folder + "\" as the data folder" +
                      (ec ? ": " + ec.message() : ""));
  }
  // The new store is added beside the earlier ones rather than replacing them, because the world
  // still uses the previous store until the next line. Growing the vector moves the owning
  // pointers, not the stores they point to.
  stores_.push_back(openSettingsStore(folder));
  world_->useSettings(*stores_.back());
}

void Executor::storeClear(const Command&) { world_->settings().clear(); }

// A string is stored exactly as written, so "007" keeps its zeros; the other two types must read
// as numbers that fit.
void Executor::storeSet(const Command& c) {
  const std::string& key = c.args[0];
  const std::string& type = c.args[1];
  const std::string& text = c.args[2];
  SettingsStore& store = world_->settings();
  if (type == "string") {
    store.setString(key, text);
    return;
  }
  std::optional<Value> n = parseNumber(text);
  if (type == "int") {
    // The cast there and back finds values outside the range of int: 3000000000 becomes
    // -1294967296 in 32 bits, differs and is refused.
    if (!n || !n->isInt() || n->asInt() != static_cast<int>(n->asInt())) {
      throw ScriptError("\"" + text + "\" is not an int");
    }
    store.setInt(key, static_cast<int>(n->asInt()));
  } else {
    // A number such as 1e39 is finite as a double but infinite as a float, so the check is made
    // after the narrowing.
    if (!n || !std::isfinite(static_cast<float>(n->asNumber()))) {
      throw ScriptError("\"" + text + "\" is not a float");
    }
    store.setFloat(key, static_cast<float>(n->asNumber()));
  }
}

void Executor::storeRemove(const Command& c) { world_->settings().remove(c.args[0]); }

void Executor::load(const Command& c) {
  // Every line of the load is kept, so that the reason for a failure is found by its index.
  log::Capture keep;
  // Marks where this load's lines begin, so that an error logged by an earlier command is not
  // given as the reason.
  const std::size_t before = log::lines().size();
  if (world_->loadSceneNow(c.args[0])) return;
  std::string why;
  const auto& lines = log::lines();
  for (std::size_t i = before; i < lines.size(); ++i) {
    // Later errors overwrite earlier ones, so the message carries the last one logged.
    if (lines[i].level == log::Level::Error) why = lines[i].text;
  }
  throw ScriptError("cannot load scene \"" + c.args[0] + "\"" + (why.empty() ? "" : ": " + why));
}

void Executor::frameTime(const Command& c) {
  const double seconds = numberIn(c.args[0]);
  // Written as a negated comparison so that NaN is refused along with zero and negative times. The
  // time itself is kept as a double; the float is only tested.
  if (!(seconds > 0) || !std::isfinite(static_cast<float>(seconds))) {
    throw ScriptError("a frame time of " + c.args[0] + " s cannot be run as a float");
  }
  frameTime_ = seconds;
}

void Executor::frames(const Command& c) { runFrames(std::stoull(c.args[0])); }

void Executor::seconds(const Command& c) {
  // The small allowance keeps "seconds 1" at dt 0.1 to ten frames although 0.1 is not exact.
  double count = std::ceil(numberIn(c.args[0]) / frameTime_ - 1e-6);
  // Must come before the cast below, as converting a double that is too large for the integer type
  // is undefined. The negated form also stops infinity and NaN.
  if (!(count < kMaxFrames)) throw ScriptError(c.args[0] + " s is more frames than a run takes");
  // Part of a frame counts as a whole one: 0.25 s at a frame time of 0.1 gives 2.5, so three
  // frames. For 0 s the allowance leaves nothing above zero, and no frame runs.
  runFrames(count > 0 ? static_cast<std::uint64_t>(count) : 0);
}

void Executor::timeScale(const Command& c) {
  const auto scale = static_cast<float>(numberIn(c.args[0]));
  if (!std::isfinite(scale))
    throw ScriptError("a time scale of " + c.args[0] + " cannot be run as a float");
  world_->setTimeScale(scale);
}

// Plays the frames before returning, so the next command finds the world as the last frame left
// it.
void Executor::runFrames(std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) world_->frame(frameTime_);
}

// std::endl flushes, so the dump is out before the next command runs.
void Executor::dump(const Command&) { out_ << dumpStateText(*world_) << std::endl; }

// ---- shared look-ups -----------------------------------------------------------------------

Entity& Executor::entity(const std::string& path) const { return resolveEntity(*world_, path); }

Component& Executor::component(Entity& e, std::string_view type) const {
  return component(e, ComponentName{std::string(type)});
}

Component& Executor::component(Entity& e, const ComponentName& name) const {
  // Checked first so that a misspelt type is told apart from a type the entity merely lacks.
  if (!Registry::instance().find(name.type)) {
    throw ScriptError("there is no component type \"" + name.type + "\"");
  }
  std::size_t seen = 0;
  for (const auto& c : e.components()) {
    // Destroyed components do not use up a number: if the first of three is destroyed, #2 is the
    // third.
    if (c->type().name != name.type || c->isDestroyed()) continue;
    if (++seen == name.index) return *c;
  }
  // Here the loop has run to its end, so seen holds the full count of live components of the type,
  // which the second message reports.
  if (seen == 0) throw ScriptError(e.path() + " has no " + name.type);
  throw ScriptError(e.path() + " has " + std::to_string(seen) + " " + name.type + ", not " +
                    std::to_string(name.index));
}

// Finds the entity, then the component, then the field, and the first step that fails names itself
// in the error. The component pointer is borrowed from the world, so it should not be kept beyond
// the command.
std::pair<Component*, const FieldInfo*> Executor::field(const std::string& path,
                                                        const std::string& member) const {
  // The syntax has checked the form already.
  const MemberName name = parseMemberName(member).value();
  Component& c = component(entity(path), name.component);
  const FieldInfo* f = c.type().field(name.name);
  if (!f) throw ScriptError(c.type().name + " has no field \"" + name.name + "\"");
  return {&c, f};
}

// Searches the entries of the store in use now. The stored type decides the kind of Value, so an
// int or float is later compared as a number and a string as text; an empty result means the key
// is absent, which differs from a key holding an empty string.
std::optional<Value> Executor::storedValue(const std::string& key) const {
  for (const SettingsStore::Entry& e : world_->settings().entries()) {
    if (e.key != key) continue;
    if (auto* i = std::get_if<int>(&e.value)) return Value(*i);
    if (auto* f = std::get_if<float>(&e.value)) return Value(*f);
    return Value(std::get<std::string>(e.value));
  }
  return std::nullopt;
}

}  // namespace dt::scenario
