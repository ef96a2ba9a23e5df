#include "engine/sqlite_settings_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace dt {
namespace {

namespace fs = std::filesystem;
using Type = SettingsStore::Type;
using Value = SettingsStore::Value;

// One row per key. `value` has no declared type, so SQLite applies no affinity and keeps exactly
// what was bound: an INTEGER for an int, TEXT for a string, and for a float its IEEE-754 bit
// pattern as an INTEGER (a REAL would turn NaN into NULL and could store -0.0 as the integer 0).
constexpr const char* kCreateSchema =
    "CREATE TABLE settings ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    "  value NOT NULL"
    ") WITHOUT ROWID;";

constexpr const char* kSelectSql = "SELECT type, value FROM settings WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kExistsSql = "SELECT 1 FROM settings WHERE key = ?1";
constexpr const char* kDeleteSql = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kClearSql = "DELETE FROM settings";
// BINARY collation compares the UTF-8 bytes, the same order as std::string's operator<.
constexpr const char* kAllSql = "SELECT key, type, value FROM settings ORDER BY key";

const char* typeName(Type type) {
  switch (type) {
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::String: return "string";
  }
  return "?";
}

std::optional<Type> parseType(std::string_view name) {
  if (name == "int") return Type::Int;
  if (name == "float") return Type::Float;
  if (name == "string") return Type::String;
  return std::nullopt;
}

Type typeOf(const Value& value) { return static_cast<Type>(value.index()); }

std::string quoteKey(std::string_view key) {
  std::string s;
  s.reserve(key.size() + 2);
  s += '"';
  s += key;
  s += '"';
  return s;
}

// A code that means the file itself is damaged or not a database, as opposed to a lock, a full
// disk or a permission problem, which moving the file aside would not cure.
bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Puts a kept statement back to rest when the call that used it ends, so that it holds no read
// snapshot (and no pointer into the caller's strings) between calls.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StmtUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// The bound text lives until StmtUse resets the statement, so SQLite need not copy it. An empty
// view may have a null data pointer, which SQLite would bind as NULL rather than as "".
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int bindValue(sqlite3_stmt* stmt, int index, const Value& value) {
  switch (typeOf(value)) {
    case Type::Int: return sqlite3_bind_int64(stmt, index, std::get<int>(value));
    case Type::Float:
      return sqlite3_bind_int64(stmt, index, std::bit_cast<std::uint32_t>(std::get<float>(value)));
    case Type::String: return bindText(stmt, index, std::get<std::string>(value));
  }
  return SQLITE_MISUSE;
}

std::string columnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  int bytes = sqlite3_column_bytes(stmt, col);
  return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

// Decodes a row's type and value columns; nullopt when the row was not written by this store
// (an unknown type name, or a value whose storage does not fit the type).
std::optional<Value> decodeRow(sqlite3_stmt* stmt, int typeCol, int valueCol) {
  std::optional<Type> type = parseType(columnText(stmt, typeCol));
  if (!type) return std::nullopt;
  int storage = sqlite3_column_type(stmt, valueCol);
  switch (*type) {
    case Type::Int: {
      if (storage != SQLITE_INTEGER) return std::nullopt;
      sqlite3_int64 v = sqlite3_column_int64(stmt, valueCol);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return std::nullopt;
      }
      return Value(std::in_place_index<0>, static_cast<int>(v));
    }
    case Type::Float: {
      if (storage != SQLITE_INTEGER) return std::nullopt;
      sqlite3_int64 bits = sqlite3_column_int64(stmt, valueCol);
      if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
      return Value(std::in_place_index<1>, std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    }
    case Type::String: {
      if (storage != SQLITE_TEXT) return std::nullopt;
      return Value(std::in_place_index<2>, columnText(stmt, valueCol));
    }
  }
  return std::nullopt;
}

class SqliteSettingsStore final : public SettingsStore {
 public:
  // `db` has its schema in place; `where` names the store in log lines.
  SqliteSettingsStore(Db db, std::string where) : db_(std::move(db)), where_(std::move(where)) {}

  // Prepares the kept statements once; false (with `why` set) when SQLite refuses one.
  bool prepare(std::string& why, int& rc) {
    struct {
      Stmt* stmt;
      const char* sql;
    } const all[] = {{&select_, kSelectSql}, {&upsert_, kUpsertSql}, {&exists_, kExistsSql},
                     {&delete_, kDeleteSql}, {&clear_, kClearSql},   {&all_, kAllSql}};
    for (const auto& s : all) {
      sqlite3_stmt* raw = nullptr;
      rc = sqlite3_prepare_v3(db_.get(), s.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
      s.stmt->reset(raw);
      if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db_.get());
        return false;
      }
    }
    return true;
  }

  ~SqliteSettingsStore() override {
    // Statements before the connection, so that sqlite3_close_v2 closes it at once.
    select_.reset();
    upsert_.reset();
    exists_.reset();
    delete_.reset();
    clear_.reset();
    all_.reset();
  }

  int getInt(std::string_view key, int fallback) override {
    std::optional<Value> v = read(key, Type::Int);
    return v ? std::get<int>(*v) : fallback;
  }
  float getFloat(std::string_view key, float fallback) override {
    std::optional<Value> v = read(key, Type::Float);
    return v ? std::get<float>(*v) : fallback;
  }
  std::string getString(std::string_view key, std::string_view fallback) override {
    std::optional<Value> v = read(key, Type::String);
    return v ? std::get<std::string>(std::move(*v)) : std::string(fallback);
  }

  void setInt(std::string_view key, int value) override {
    write(key, Value(std::in_place_index<0>, value));
  }
  void setFloat(std::string_view key, float value) override {
    write(key, Value(std::in_place_index<1>, value));
  }
  void setString(std::string_view key, std::string_view value) override {
    write(key, Value(std::in_place_index<2>, std::string(value)));
  }

  sqlite3* connection() const { return db_.get(); }

  bool has(std::string_view key) override {
    StmtUse use(exists_.get());
    bindText(exists_.get(), 1, key);
    int rc = sqlite3_step(exists_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail("could not look up " + quoteKey(key));
    return false;
  }

  void remove(std::string_view key) override {
    StmtUse use(delete_.get());
    bindText(delete_.get(), 1, key);
    if (sqlite3_step(delete_.get()) != SQLITE_DONE) {
      fail("could not remove " + quoteKey(key) + "; it keeps its value");
    }
  }

  void clear() override {
    StmtUse use(clear_.get());
    if (sqlite3_step(clear_.get()) != SQLITE_DONE) {
      fail("could not clear the store; it keeps its entries");
    }
  }

  std::vector<Entry> entries() override {
    std::vector<Entry> out;
    StmtUse use(all_.get());
    int rc;
    while ((rc = sqlite3_step(all_.get())) == SQLITE_ROW) {
      std::string key = columnText(all_.get(), 0);
      std::optional<Value> v = decodeRow(all_.get(), 1, 2);
      if (!v) {
        log::warning("settings store: " + quoteKey(key) +
                     " holds a value this store cannot read; "
                     "left out of the listing");
        continue;
      }
      out.push_back({std::move(key), std::move(*v)});
    }
    if (rc != SQLITE_DONE) fail("could not list the entries");
    return out;
  }

 private:
  std::optional<Value> read(std::string_view key, Type wanted) {
    StmtUse use(select_.get());
    bindText(select_.get(), 1, key);
    int rc = sqlite3_step(select_.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
      fail("could not read " + quoteKey(key) + "; the default is used");
      return std::nullopt;
    }
    std::optional<Value> v = decodeRow(select_.get(), 0, 1);
    if (!v) {
      log::warning("settings store: " + quoteKey(key) + " holds a value this store cannot read, " +
                   "read as " + typeName(wanted) + "; the default is used");
      return std::nullopt;
    }
    if (typeOf(*v) != wanted) {
      log::warning("settings store: " + quoteKey(key) + " holds " + typeName(typeOf(*v)) +
                   ", read as " + typeName(wanted) + "; the default is used");
      return std::nullopt;
    }
    return v;
  }

  // One autocommit statement: durable when it returns SQLITE_DONE (WAL, synchronous=FULL), and
  // rolled back as a whole by SQLite when it fails, so the previous value stays.
  void write(std::string_view key, const Value& value) {
    StmtUse use(upsert_.get());
    bindText(upsert_.get(), 1, key);
    sqlite3_bind_text(upsert_.get(), 2, typeName(typeOf(value)), -1, SQLITE_STATIC);
    bindValue(upsert_.get(), 3, value);
    if (sqlite3_step(upsert_.get()) != SQLITE_DONE) {
      fail(std::string("could not store ") + typeName(typeOf(value)) + " " + quoteKey(key) +
           "; it keeps its previous value");
    }
  }

  void fail(const std::string& what) {
    log::error("settings store: " + what + " (" + sqlite3_errmsg(db_.get()) + ") in " + where_);
  }

  Db db_;
  std::string where_;
  Stmt select_, upsert_, exists_, delete_, clear_, all_;
};

// ---- Opening -------------------------------------------------------------------------------

enum class Verdict { Ok, Damaged, Failed };

struct Attempt {
  Verdict verdict = Verdict::Failed;
  std::string why;
  std::unique_ptr<SettingsStore> store;  // set when Ok
  Db db;                                 // the connection still open when not Ok
};

// Runs one statement to the end; returns its first column of the first row (if any) via `first`.
int run(sqlite3* db, const char* sql, std::string* first = nullptr) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt stmt(raw);
  if (rc != SQLITE_OK) return rc;
  bool gotFirst = false;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    if (first != nullptr && !gotFirst) *first = columnText(raw, 0);
    gotFirst = true;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

enum class Layout { Ours, Empty, Foreign };

// Called inside a transaction so that the four facts come from one snapshot: another process may
// be creating the schema at this very moment.
int readLayout(sqlite3* db, Layout& layout) {
  std::string version, appId, objects, columns;
  int rc;
  if ((rc = run(db, "PRAGMA user_version", &version)) != SQLITE_OK) return rc;
  if ((rc = run(db, "PRAGMA application_id", &appId)) != SQLITE_OK) return rc;
  if ((rc = run(db, "SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK) return rc;
  rc = run(db,
           "SELECT group_concat(name, ',') FROM "
           "(SELECT name FROM pragma_table_info('settings') ORDER BY cid)",
           &columns);
  if (rc != SQLITE_OK) return rc;
  if (version == "0" && appId == "0" && objects == "0") {
    layout = Layout::Empty;
  } else if (version == std::to_string(settings_db::kSchemaVersion) &&
             appId == std::to_string(settings_db::kApplicationId) && columns == "key,type,value") {
    layout = Layout::Ours;
  } else {
    layout = Layout::Foreign;
  }
  return SQLITE_OK;
}

int createSchema(sqlite3* db) {
  int rc = run(db, kCreateSchema);
  if (rc != SQLITE_OK) return rc;
  std::string pragmas = "PRAGMA user_version = " + std::to_string(settings_db::kSchemaVersion) +
                        "; PRAGMA application_id = " + std::to_string(settings_db::kApplicationId) +
                        ";";
  return sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
}

// Finds the file in the layout of this store, creating the schema in an empty one. The first look
// is a read, so that a read-only but intact store still opens; only an empty file takes the write
// lock, and then looks again in case another process created the schema meanwhile.
Attempt checkLayout(sqlite3* db) {
  auto verdictOf = [&](int rc, const std::string& what) {
    return Attempt{isDamage(rc) ? Verdict::Damaged : Verdict::Failed,
                   what + ": " + sqlite3_errstr(rc), nullptr, nullptr};
  };
  Layout layout = Layout::Foreign;
  int rc = run(db, "BEGIN DEFERRED");
  if (rc == SQLITE_OK) rc = readLayout(db, layout);
  run(db, "ROLLBACK");
  if (rc != SQLITE_OK) return verdictOf(rc, "cannot read the schema");
  if (layout == Layout::Empty) {
    rc = run(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = readLayout(db, layout);
    if (rc == SQLITE_OK && layout == Layout::Empty) rc = createSchema(db);
    if (rc == SQLITE_OK && layout != Layout::Foreign) rc = run(db, "COMMIT");
    if (rc != SQLITE_OK || layout == Layout::Foreign) run(db, "ROLLBACK");
    if (rc != SQLITE_OK) return verdictOf(rc, "cannot create the schema");
  }
  if (layout == Layout::Foreign) {
    return {Verdict::Damaged, "it is not a settings store of this version (schema mismatch)",
            nullptr, nullptr};
  }
  return {Verdict::Ok, {}, nullptr, nullptr};
}

Attempt attemptOpen(const std::string& path, bool onDisk) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Db db(raw);
  // A damaged file is handed back still open: closing the last connection makes SQLite delete the
  // -wal and -shm files, and they are to be moved aside with the database.
  auto refuse = [&](int code, std::string why) {
    Attempt a{isDamage(code) ? Verdict::Damaged : Verdict::Failed, std::move(why), nullptr,
              nullptr};
    a.db = std::move(db);
    return a;
  };
  if (rc != SQLITE_OK) {
    return refuse(rc,
                  std::string("cannot open: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  sqlite3_busy_timeout(db.get(), settings_db::kBusyTimeoutMs);

  if (onDisk) {
    // quick_check reads every page, so damage shows now rather than in the middle of a round.
    std::string result;
    rc = run(db.get(), "PRAGMA quick_check", &result);
    if (rc != SQLITE_OK) return refuse(rc, std::string("cannot check it: ") + sqlite3_errstr(rc));
    if (result != "ok") return refuse(SQLITE_CORRUPT, "quick_check reports: " + result);
    // Per connection: each commit syncs the WAL, so a returned write survives a power cut.
    rc = run(db.get(), "PRAGMA synchronous = FULL");
    if (rc != SQLITE_OK) {
      return refuse(rc, std::string("cannot set synchronous: ") + sqlite3_errstr(rc));
    }
  }

  Attempt layout = checkLayout(db.get());
  if (layout.verdict != Verdict::Ok) {
    layout.db = std::move(db);
    return layout;
  }

  if (onDisk) {
    // After the layout check, so that a foreign file is never converted before it is moved aside.
    std::string mode;
    rc = run(db.get(), "PRAGMA journal_mode = WAL", &mode);
    if (isDamage(rc)) return refuse(rc, std::string("cannot use it: ") + sqlite3_errstr(rc));
    if (rc != SQLITE_OK || mode != "wal") {
      log::warning("settings store: could not switch " + path + " to WAL mode (" +
                   (rc != SQLITE_OK ? std::string(sqlite3_errstr(rc)) : "mode " + mode) +
                   "); writes stay durable but may wait longer for other processes");
    }
  }

  auto store = std::make_unique<SqliteSettingsStore>(std::move(db), onDisk ? path : "memory");
  std::string why;
  if (!store->prepare(why, rc)) {
    return {isDamage(rc) ? Verdict::Damaged : Verdict::Failed, "cannot prepare: " + why,
            std::move(store), nullptr};
  }
  return {Verdict::Ok, {}, std::move(store), nullptr};
}

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Moves the database and its companions to "<file>.corrupt-<stamp>[-N]" (each companion keeping
// its "-wal"/"-shm" suffix, so the moved set still opens in sqlite3 for a post-mortem). The WAL
// goes first: a stale WAL left beside a fresh file could be replayed into it.
bool moveAside(const fs::path& file, std::string& aside, std::string& why) {
  std::string base = file.string() + std::string(settings_db::kCorruptSuffix) + utcStamp();
  std::error_code ec;
  aside = base;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  for (const char* companion : {"-wal", "-shm", "-journal", ""}) {
    fs::path from = file.string() + companion;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside + companion, ec);
    if (ec) {
      why = "cannot move " + from.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

std::unique_ptr<SettingsStore> memoryStore() {
  Attempt a = attemptOpen(":memory:", false);
  if (!a.store) {
    // Only when SQLite cannot even allocate; a store that refuses everything beats a crash.
    log::error("settings store: cannot create an in-memory store: " + a.why);
  }
  return std::move(a.store);
}

std::string envOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

}  // namespace

std::unique_ptr<SettingsStore> openSettingsStore(const std::string& folder) {
  fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
  fs::path file = dir / settings_db::kFileName;
  auto fallBack = [&](const std::string& why) {
    log::error("settings store: cannot use " + file.string() + " (" + why +
               "); progress is kept in memory only and will not be saved");
    return memoryStore();
  };

  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fallBack("cannot create the folder: " + ec.message());

  Attempt a = attemptOpen(file.string(), true);
  if (a.verdict == Verdict::Damaged) {
    // Renamed while still open (fine on POSIX), then closed: SQLite's clean-up on close finds
    // nothing left under the old names.
    std::string reason = std::move(a.why), aside, why;
    bool moved = moveAside(file, aside, why);
    a = Attempt{};
    if (!moved) return fallBack(reason + "; " + why);
    log::warning("settings store: " + file.string() + " cannot be read as a store (" + reason +
                 "); moved it aside to " + aside + " and started a fresh store");
    a = attemptOpen(file.string(), true);
  }
  if (a.verdict != Verdict::Ok) return fallBack(a.why);
  return std::move(a.store);
}

std::unique_ptr<SettingsStore> makeMemorySettingsStore() { return memoryStore(); }

std::string settings_db::connectionPragma(SettingsStore& store, std::string_view name) {
  auto* sqlite = dynamic_cast<SqliteSettingsStore*>(&store);
  if (sqlite == nullptr) return {};
  std::string value;
  std::string sql = "PRAGMA " + std::string(name);
  if (run(sqlite->connection(), sql.c_str(), &value) != SQLITE_OK) return {};
  return value;
}

std::string defaultDataFolder(const std::string& explicitFolder) {
  if (!explicitFolder.empty()) return explicitFolder;
  if (std::string v = envOrEmpty("DEADTIME_DATA_DIR"); !v.empty()) return v;
  // The XDG spec says a relative XDG_DATA_HOME is invalid and must be ignored.
  if (std::string v = envOrEmpty("XDG_DATA_HOME"); !v.empty() && fs::path(v).is_absolute()) {
    return (fs::path(v) / "deadtime").string();
  }
  std::string home = envOrEmpty("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
      home = pw->pw_dir;
    }
  }
  if (home.empty()) return "deadtime";
  return (fs::path(home) / ".local" / "share" / "deadtime").string();
}

}  // namespace dt
