#include "engine/sqlite_settings_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/settings_db_connect.h"
#include "engine/settings_db_rows.h"
#include "platform/log.h"
#include "platform/settings_store.h"

namespace dt {
namespace {

namespace fs = std::filesystem;
namespace db = settings_db;
using Type = SettingsStore::Type;
using Value = SettingsStore::Value;

constexpr const char* kSelectSql = "SELECT type, value, checksum FROM settings WHERE key = ?1";
constexpr const char* kSelectUncheckedSql = "SELECT type, value FROM settings WHERE key = ?1";
// BINARY collation compares the UTF-8 bytes, the same order as std::string's operator<.
constexpr const char* kAllSql = "SELECT key, type, value, checksum FROM settings ORDER BY key";
constexpr const char* kAllUncheckedSql = "SELECT key, type, value FROM settings ORDER BY key";
constexpr const char* kUpsertSql =
    "INSERT INTO settings (key, type, value, checksum) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value, "
    "checksum = excluded.checksum";
constexpr const char* kDeleteSql = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kClearSql = "DELETE FROM settings";

// The statements kept for one connection; those that write only where it may write.
struct Statements {
  db::Stmt select, all, upsert, remove, clear, begin, commit, rollback;

  bool prepare(sqlite3* conn, bool writable, bool checksums, std::string& why) {
    struct {
      db::Stmt* stmt;
      const char* sql;
      bool writes;
    } const list[] = {{&select, checksums ? kSelectSql : kSelectUncheckedSql, false},
                      {&all, checksums ? kAllSql : kAllUncheckedSql, false},
                      {&upsert, kUpsertSql, true},
                      {&remove, kDeleteSql, true},
                      {&clear, kClearSql, true},
                      {&begin, "BEGIN IMMEDIATE", true},
                      {&commit, "COMMIT", true},
                      {&rollback, "ROLLBACK", true}};
    for (const auto& s : list) {
      s.stmt->reset();
      if (s.writes && !writable) continue;
      sqlite3_stmt* raw = nullptr;
      int rc = sqlite3_prepare_v3(conn, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
      s.stmt->reset(raw);
      if (rc != SQLITE_OK) {
        why = std::string("cannot prepare: ") + sqlite3_errmsg(conn);
        return false;
      }
    }
    return true;
  }
  void finalize() { *this = Statements{}; }
};

// Steps a kept statement that returns no rows, and puts it back to rest.
bool stepDone(sqlite3_stmt* stmt) {
  db::StmtUse use(stmt);
  return sqlite3_step(stmt) == SQLITE_DONE;
}

class SqliteSettingsStore final : public SettingsStore {
 public:
  // `file` empty: a store of no file, which never fails to save.
  explicit SqliteSettingsStore(fs::path file)
      : file_(std::move(file)), where_(file_.empty() ? "memory" : file_.string()) {}

  ~SqliteSettingsStore() override {
    // The end of the run is the last chance for writes the disk refused so far.
    if (hasKept()) store();
    // Statements before the connection, so that sqlite3_close_v2 closes it at once.
    statements_.finalize();
  }

  // Takes the connection to read (and where it may, write) the file; false with `why` when
  // SQLite refuses to prepare the statements on it.
  bool adopt(db::Connection connection, std::string& why) {
    Statements next;
    if (!next.prepare(connection.db.get(), connection.writable, connection.checksums, why)) {
      next.finalize();
      return false;
    }
    statements_.finalize();
    connection_ = std::move(connection);
    statements_ = std::move(next);
    return true;
  }

  // Set when the file exists but could not be read: this run's writes, made without its values,
  // must never be written over it.
  void keepInMemoryOnly() { mayStore_ = false; }
  // Set when the store starts without writing: the error has been logged already.
  void markRefusing() { refusing_ = true; }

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
    keep(key, Value(std::in_place_index<0>, value));
  }
  void setFloat(std::string_view key, float value) override {
    keep(key, Value(std::in_place_index<1>, value));
  }
  void setString(std::string_view key, std::string_view value) override {
    keep(key, Value(std::in_place_index<2>, std::string(value)));
  }

  sqlite3* connection() const { return connection_.db.get(); }

  bool has(std::string_view key) override { return lookup(key, nullptr).has_value(); }
  void remove(std::string_view key) override { keep(key, std::nullopt); }

  void clear() override {
    kept_.clear();
    keptClear_ = true;
    store();
  }

  std::vector<Entry> entries() override {
    std::map<std::string, Value, std::less<>> all;
    if (!keptClear_) fileEntries(all);
    for (const auto& [key, value] : kept_) {
      if (value) {
        all.insert_or_assign(key, *value);
      } else {
        all.erase(key);
      }
    }
    std::vector<Entry> out;
    out.reserve(all.size());
    for (auto& [key, value] : all) out.push_back({key, std::move(value)});
    return out;
  }

  bool cannotSave() const override {
    return !file_.empty() && (!connection_.writable || hasKept());
  }

  void retry() override {
    if (file_.empty()) return;
    if (hasKept()) {
      store();
    } else if (!connection_.writable && mayStore_) {
      std::string why;
      reconnect(why);
    }
  }

 private:
  bool hasKept() const { return !kept_.empty() || keptClear_; }

  std::optional<Value> read(std::string_view key, Type wanted) {
    std::optional<Value> v = lookup(key, db::typeName(wanted));
    if (v && db::typeOf(*v) != wanted) {
      log::warning("settings store: " + db::quoteKey(key) + " holds " +
                   db::typeName(db::typeOf(*v)) + ", read as " + db::typeName(wanted) +
                   "; the default is used");
      return std::nullopt;
    }
    return v;
  }

  // The value a key has now: what a write kept in memory left, else what the file holds.
  // `readAs` names the wanted type in warnings (null for a look that wants none).
  std::optional<Value> lookup(std::string_view key, const char* readAs) {
    if (auto it = kept_.find(key); it != kept_.end()) return it->second;
    if (keptClear_ || !connection_.db) return std::nullopt;
    sqlite3_stmt* stmt = statements_.select.get();
    db::StmtUse use(stmt);
    db::bindText(stmt, 1, key);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
      fail("could not read " + db::quoteKey(key) + "; the default is used");
      return std::nullopt;
    }
    std::optional<Value> v;
    const db::RowCheck check = db::decodeRow(stmt, key, 0, connection_.checksums ? 2 : -1, v);
    if (check != db::RowCheck::Ok) {
      log::warning("settings store: " + db::quoteKey(key) + " " + problem(check) +
                   (readAs ? std::string(", read as ") + readAs : std::string()) +
                   "; the default is used");
    }
    return v;
  }

  static const char* problem(db::RowCheck check) {
    return check == db::RowCheck::WrongChecksum ? "fails its check (damaged on disk)"
                                                : "holds a value this store cannot read";
  }

  void fileEntries(std::map<std::string, Value, std::less<>>& all) {
    if (!connection_.db) return;
    sqlite3_stmt* stmt = statements_.all.get();
    db::StmtUse use(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      std::string key = db::columnText(stmt, 0);
      std::optional<Value> v;
      const db::RowCheck check = db::decodeRow(stmt, key, 1, connection_.checksums ? 3 : -1, v);
      if (check != db::RowCheck::Ok) {
        log::warning("settings store: " + db::quoteKey(key) + " " + problem(check) +
                     "; left out of the listing");
        continue;
      }
      all.emplace(std::move(key), std::move(*v));
    }
    if (rc != SQLITE_DONE) fail("could not list the entries");
  }

  // A write goes to memory first, and from there to the file with every write kept before it.
  void keep(std::string_view key, std::optional<Value> value) {
    if (auto it = kept_.find(key); it != kept_.end()) {
      it->second = std::move(value);
    } else {
      kept_.emplace(std::string(key), std::move(value));
    }
    store();
  }

  // Stores what is kept in memory, in one transaction: durable when it commits (WAL,
  // synchronous=FULL), rolled back as a whole when it fails, so that it is all tried again later.
  void store() {
    if (!hasKept()) return;
    if (file_.empty() && !connection_.writable) return;  // a memory store SQLite could not make
    std::string why;
    if (!mayStore_) {
      refused("the file could not be read, so this run's changes are not written over it");
      return;
    }
    // After a refusal the connection itself may be what is stuck (SQLite can open a file for
    // writing that it then may not write), so a new one is tried first.
    if ((!connection_.writable || reopenFirst_) && !reconnect(why) && !connection_.writable) {
      refused(why);
      return;
    }
    // A refusal on a nearly full disk may be the log's growth alone: folded back, it has room.
    if (!writeKept(why) && (!refusedForSpace_ || (foldLog(), !writeKept(why)))) {
      reopenFirst_ = true;
      refused(why);
      return;
    }
    reopenFirst_ = false;
    const std::size_t stored = kept_.size() + (keptClear_ ? 1 : 0);
    kept_.clear();
    keptClear_ = false;
    if (refusing_) {
      refusing_ = false;
      log::info("settings store: saved " + std::to_string(stored) + " change" +
                (stored == 1 ? "" : "s") + " kept in memory to " + where_);
    }
  }

  // Folds the log back into the database, so that the next write reuses its space from the
  // start instead of needing more.
  void foldLog() {
    sqlite3_wal_checkpoint_v2(connection_.db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                              nullptr);
  }

  bool writeKept(std::string& why) {
    sqlite3* conn = connection_.db.get();
    auto failed = [&] {
      why = sqlite3_errmsg(conn);
      const int code = sqlite3_errcode(conn) & 0xff;
      refusedForSpace_ = code == SQLITE_FULL || code == SQLITE_IOERR;
      if (!sqlite3_get_autocommit(conn)) stepDone(statements_.rollback.get());
      return false;
    };
    if (!stepDone(statements_.begin.get())) return failed();
    if (keptClear_ && !stepDone(statements_.clear.get())) return failed();
    for (const auto& [key, value] : kept_) {
      sqlite3_stmt* stmt = value ? statements_.upsert.get() : statements_.remove.get();
      db::StmtUse use(stmt);
      db::bindText(stmt, 1, key);
      if (value) db::bindEntry(stmt, 2, key, *value);
      if (sqlite3_step(stmt) != SQLITE_DONE) return failed();
    }
    if (!stepDone(statements_.commit.get())) return failed();
    return true;
  }

  // Opens the file for writing again, as the disk may allow by now.
  bool reconnect(std::string& why) {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (ec) {
      why = "cannot create the folder: " + ec.message();
      return false;
    }
    // The old connection goes first: connections of one process share what SQLite knows of the
    // file's -shm, and a new one would inherit the old one's way of reading it.
    statements_.finalize();
    connection_ = {};
    db::Opened o = db::openWritable(file_);
    if (o.verdict == db::Verdict::Ok && adopt(std::move(o.connection), why)) return true;
    if (why.empty()) why = o.why;
    // Still not for writing: read the file again as it is.
    db::Opened r = db::openReadOnly(file_);
    std::string ignored;
    if (r.verdict == db::Verdict::Ok) adopt(std::move(r.connection), ignored);
    return false;
  }

  // The first refusal of a run of them is told; the rest would only repeat it.
  void refused(const std::string& why) {
    if (!refusing_) {
      log::error("settings store: cannot save to " + where_ + " (" + why +
                 "); changes are kept in memory and saved when the disk allows");
    }
    refusing_ = true;
  }

  void fail(const std::string& what) {
    log::error("settings store: " + what + " (" + sqlite3_errmsg(connection_.db.get()) + ") in " +
               where_);
  }

  fs::path file_;
  std::string where_;
  db::Connection connection_;  // no connection at all when the file cannot even be read
  Statements statements_;
  // Writes not yet in the file, by key; an empty value is a removal. keptClear_: a clear comes
  // before them.
  std::map<std::string, std::optional<Value>, std::less<>> kept_;
  bool keptClear_ = false;
  bool mayStore_ = true;
  bool refusing_ = false;
  bool reopenFirst_ = false;
  bool refusedForSpace_ = false;  // the last refusal was the disk's (full), not a lock's
};

std::unique_ptr<SettingsStore> memoryStore() {
  auto store = std::make_unique<SqliteSettingsStore>(fs::path());
  db::Opened o = db::openInMemory();
  std::string why = o.why;
  if (o.verdict != db::Verdict::Ok || !store->adopt(std::move(o.connection), why)) {
    // Only when SQLite cannot even allocate; the store still keeps what is written to it.
    log::error("settings store: cannot create an in-memory store: " + why);
  }
  return store;
}

std::string envOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

// Whether `file` is certainly not there (as opposed to there but out of reach).
bool certainlyAbsent(const fs::path& file) {
  std::error_code ec;
  return !fs::exists(file, ec) && !ec;
}

}  // namespace

std::unique_ptr<SettingsStore> openSettingsStore(const std::string& folder) {
  fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
  fs::path file = dir / settings_db::kFileName;
  auto store = std::make_unique<SqliteSettingsStore>(file);

  std::error_code ec;
  fs::create_directories(dir, ec);
  db::Opened o =
      ec ? db::Opened{db::Verdict::Failed, "cannot create the folder: " + ec.message(), {}}
         : db::openWritable(file);
  std::string why = o.why;
  if (o.verdict == db::Verdict::Ok && store->adopt(std::move(o.connection), why)) return store;

  // Not for writing: read the file as it is, so that the player still sees their progress.
  if (o.verdict == db::Verdict::Failed && !ec) {
    db::Opened r = db::openReadOnly(file);
    const std::string damage = r.connection.warning;
    if (r.verdict == db::Verdict::Ok && store->adopt(std::move(r.connection), r.why)) {
      if (!damage.empty()) log::warning(damage);
      log::error("settings store: cannot write " + file.string() + " (" + why +
                 "); progress is read from it, and changes are kept in memory and saved when "
                 "the disk allows");
      store->markRefusing();
      return store;
    }
  }
  // Nothing could be read. A damaged file has nothing to lose and is moved aside once the disk
  // allows, and no file at all is a fresh store; a file out of reach keeps its values.
  const bool mayStore = o.verdict == db::Verdict::Damaged || certainlyAbsent(file);
  if (!mayStore) store->keepInMemoryOnly();
  log::error("settings store: cannot use " + file.string() + " (" + why + "); " +
             (mayStore ? "progress is kept in memory and saved when the disk allows"
                       : "progress is kept in memory only and will not be saved"));
  store->markRefusing();
  return store;
}

std::unique_ptr<SettingsStore> makeMemorySettingsStore() { return memoryStore(); }

std::string settings_db::connectionPragma(SettingsStore& store, std::string_view name) {
  auto* sqlite = dynamic_cast<SqliteSettingsStore*>(&store);
  if (sqlite == nullptr || sqlite->connection() == nullptr) return {};
  std::string value;
  std::string sql = "PRAGMA " + std::string(name);
  if (db::run(sqlite->connection(), sql.c_str(), &value) != SQLITE_OK) return {};
  return value;
}

std::string defaultDataFolder(const std::string& explicitFolder) {
  if (!explicitFolder.empty()) return explicitFolder;
  if (std::string v = envOrEmpty("DEADTIME_DATA_DIR"); !v.empty()) return v;
  // The XDG base directory rules call a relative XDG_DATA_HOME invalid, to be ignored.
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
