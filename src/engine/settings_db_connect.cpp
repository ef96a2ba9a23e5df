#include "engine/settings_db_connect.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/sqlite_settings_store.h"
#include "platform/log.h"

namespace dt::settings_db {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateSchema =
    "CREATE TABLE settings ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    "  value NOT NULL,"
    "  checksum INTEGER NOT NULL"
    ") WITHOUT ROWID;";

// The WAL is folded back into the database once it holds this many pages (each write adds one or
// two), instead of SQLite's 1000, and is then cut back to the size limit: a store on a nearly full
// disk holds a few writes' worth of log. [pages] [bytes]
constexpr int kWalCheckpointPages = 4;
constexpr int kJournalSizeLimit = 64 * 1024;

enum class Layout { Ours, FirstLayout, Empty, Foreign };

// Called inside a transaction so that the facts come from one snapshot: another process may be
// creating or migrating the schema at this very moment.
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
  const bool ours = appId == std::to_string(kApplicationId);
  if (version == "0" && appId == "0" && objects == "0") {
    layout = Layout::Empty;
  } else if (ours && version == std::to_string(kSchemaVersion) &&
             columns == "key,type,value,checksum") {
    layout = Layout::Ours;
  } else if (ours && version == std::to_string(kFirstSchemaVersion) &&
             columns == "key,type,value") {
    layout = Layout::FirstLayout;
  } else {
    layout = Layout::Foreign;
  }
  return SQLITE_OK;
}

int setVersion(sqlite3* db) {
  std::string pragmas = "PRAGMA user_version = " + std::to_string(kSchemaVersion) +
                        "; PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
  return sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
}

// Adds the checksum column to a file of the first layout and sums every entry it holds, so that
// an old store keeps its values. A row this store cannot read keeps a sum of 0 and goes on
// reading as absent.
int addChecksums(sqlite3* db) {
  int rc = run(db, "ALTER TABLE settings ADD COLUMN checksum INTEGER NOT NULL DEFAULT 0");
  if (rc != SQLITE_OK) return rc;
  struct Sum {
    std::string key;
    std::int64_t sum;
  };
  std::vector<Sum> sums;
  {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &raw, nullptr);
    Stmt all(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      std::string key = columnText(raw, 0);
      std::optional<Value> v;
      if (decodeRow(raw, key, 1, -1, v) == RowCheck::Ok)
        sums.push_back({key, entryChecksum(key, *v)});
    }
    if (rc != SQLITE_DONE) return rc;
  }
  sqlite3_stmt* raw = nullptr;
  rc =
      sqlite3_prepare_v2(db, "UPDATE settings SET checksum = ?1 WHERE key = ?2", -1, &raw, nullptr);
  Stmt update(raw);
  if (rc != SQLITE_OK) return rc;
  for (const Sum& s : sums) {
    StmtUse use(raw);
    sqlite3_bind_int64(raw, 1, s.sum);
    bindText(raw, 2, s.key);
    if ((rc = sqlite3_step(raw)) != SQLITE_DONE) return rc;
  }
  return setVersion(db);
}

struct Check {
  Verdict verdict = Verdict::Ok;
  std::string why;
  bool checksums = true;
};

Check failure(int rc, const std::string& what) {
  return {isDamage(rc) ? Verdict::Damaged : Verdict::Failed, what + ": " + sqlite3_errstr(rc),
          true};
}

// Finds the file in the layout of this store. The first look is a read, so that a file that may
// not be written is still read; only an empty or first-layout file takes the write lock, and then
// looks again in case another process changed it meanwhile.
Check checkLayout(sqlite3* db, bool writable) {
  Layout layout = Layout::Foreign;
  int rc = run(db, "BEGIN DEFERRED");
  if (rc == SQLITE_OK) rc = readLayout(db, layout);
  run(db, "ROLLBACK");
  if (rc != SQLITE_OK) return failure(rc, "cannot read the schema");
  if (writable && (layout == Layout::Empty || layout == Layout::FirstLayout)) {
    rc = run(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = readLayout(db, layout);
    if (rc == SQLITE_OK && layout == Layout::Empty) {
      rc = run(db, kCreateSchema);
      if (rc == SQLITE_OK) rc = setVersion(db);
    } else if (rc == SQLITE_OK && layout == Layout::FirstLayout) {
      rc = addChecksums(db);
    }
    if (rc == SQLITE_OK && layout != Layout::Foreign) rc = run(db, "COMMIT");
    if (rc != SQLITE_OK || layout == Layout::Foreign) run(db, "ROLLBACK");
    if (rc != SQLITE_OK) return failure(rc, "cannot write the schema");
    if (layout != Layout::Foreign) layout = Layout::Ours;
  }
  if (layout == Layout::Foreign) {
    return {Verdict::Damaged, "it is not a settings store of this version (schema mismatch)", true};
  }
  // Read-only, an empty file reads as a store without entries.
  return {Verdict::Ok, {}, layout != Layout::FirstLayout};
}

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// "<file>.corrupt-<stamp>[-N]", a name that neither it nor its "-wal" companion has yet.
std::string asideName(const fs::path& file) {
  std::string base = file.string() + std::string(kCorruptSuffix) + utcStamp();
  std::error_code ec;
  std::string aside = base;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  return aside;
}

// Moves the database and its companions aside (each companion keeping its "-wal"/"-shm" suffix,
// so the moved set still opens in sqlite3 for a post-mortem). The WAL goes first: a stale WAL
// left beside a fresh file could be replayed into it.
bool moveAside(const fs::path& file, std::string& aside, std::string& why) {
  aside = asideName(file);
  std::error_code ec;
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

// The keys of the entries that fail their checks: damage inside a row, which SQLite does not see.
int damagedKeys(sqlite3* db, bool checksums, std::vector<std::string>& keys) {
  const char* sql = checksums ? "SELECT key, type, value, checksum FROM settings"
                              : "SELECT key, type, value FROM settings";
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt all(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    std::string key = columnText(raw, 0);
    std::optional<Value> v;
    if (decodeRow(raw, key, 1, checksums ? 3 : -1, v) != RowCheck::Ok) keys.push_back(key);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string keyList(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + quoteKey(k);
  return out;
}

// Entries that fail their check read as absent. A connection that may write first copies the
// whole file aside for a post-mortem, then drops them, so that the warning is given once.
void setDamagedEntriesApart(sqlite3* db, const fs::path& file, Connection& c) {
  std::vector<std::string> keys;
  if (damagedKeys(db, c.checksums, keys) != SQLITE_OK || keys.empty()) return;
  const std::string what = "settings store: " + std::to_string(keys.size()) + " entr" +
                           (keys.size() == 1 ? "y" : "ies") + " of " + file.string() +
                           " fail their check (" + keyList(keys) + ")";
  if (!c.writable) {
    // Told by the caller: a store that may not be written opens the file again at each try.
    c.warning = what + "; they read as absent";
    return;
  }
  const std::string aside = asideName(file);
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &raw, nullptr);
  Stmt copy(raw);
  if (rc == SQLITE_OK) {
    bindText(raw, 1, aside);
    rc = sqlite3_step(raw);
  }
  if (rc != SQLITE_DONE) {
    log::warning(what + "; they read as absent (no copy could be set aside: " + sqlite3_errmsg(db) +
                 ")");
    return;
  }
  rc = run(db, "BEGIN IMMEDIATE");
  raw = nullptr;
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, "DELETE FROM settings WHERE key = ?1", -1, &raw, nullptr);
  Stmt drop(raw);
  for (const std::string& key : keys) {
    if (rc != SQLITE_OK) break;
    StmtUse use(raw);
    bindText(raw, 1, key);
    rc = sqlite3_step(raw) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
  }
  rc = rc == SQLITE_OK ? run(db, "COMMIT") : rc;
  if (rc != SQLITE_OK) run(db, "ROLLBACK");
  log::warning(
      what + "; copied the store to " + aside +
      (rc == SQLITE_OK ? " and dropped them: they read as absent" : "; they read as absent"));
}

// SQLite's own reading of a path as a URI: every byte that could end or escape the path is
// percent-encoded.
std::string immutableUri(const fs::path& file) {
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char ch : file.string()) {
    if (ch == '%' || ch == '?' || ch == '#' || ch < 0x21 || ch >= 0x7f) {
      uri += '%';
      uri += kHex[ch >> 4];
      uri += kHex[ch & 15];
    } else {
      uri += static_cast<char>(ch);
    }
  }
  return uri + "?mode=ro&immutable=1";
}

// A WAL that holds no frames (absent, empty, or not a file at all): the database file alone is
// then the whole store, and may be read as it lies on disk.
bool walHoldsNothing(const fs::path& file) {
  std::error_code ec;
  const fs::path wal = file.string() + "-wal";
  if (!fs::exists(wal, ec)) return true;
  if (!fs::is_regular_file(wal, ec)) return true;
  return fs::file_size(wal, ec) == 0 && !ec;
}

// Turning a file to WAL mode takes it whole, and SQLite gives up at once, without its busy
// handler, while another connection holds its write lock: a second copy of the game opening the
// same fresh store does just that while it makes or checks the schema. So the switch is tried
// again, pausing as SQLite's own wait does, for as long as any other lock is waited for.
int switchToWal(sqlite3* db, std::string& mode) {
  static constexpr int kPausesMs[] = {1, 2, 5, 10, 15, 20, 25, 50, 100};
  int waited = 0;
  for (std::size_t i = 0;; ++i) {
    const int rc = run(db, "PRAGMA journal_mode = WAL", &mode);
    if ((rc & 0xff) != SQLITE_BUSY || waited >= kBusyTimeoutMs) return rc;
    const int pause = kPausesMs[std::min(i, std::size(kPausesMs) - 1)];
    sqlite3_sleep(pause);
    waited += pause;
  }
}

Opened refuse(int rc, std::string why) {
  Opened o;
  o.verdict = isDamage(rc) ? Verdict::Damaged : Verdict::Failed;
  o.why = std::move(why);
  return o;
}

// One try at a connection. `onDisk` adds the checks and durability a file needs. A damaged file is
// reported with its connection still open in `keep`: closing the last connection makes SQLite
// delete the -wal and -shm files, and they are to be moved aside with the database.
Opened attempt(const std::string& name, int flags, bool onDisk, Db& keep) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Db db(raw);
  const bool writable = (flags & SQLITE_OPEN_READWRITE) != 0;
  auto fail = [&](int code, std::string why) {
    keep = std::move(db);
    return refuse(code, std::move(why));
  };
  if (rc != SQLITE_OK) {
    return fail(rc,
                std::string("cannot open: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // SQLite quietly opens a write-protected file for reading only.
  if (writable && sqlite3_db_readonly(db.get(), "main") == 1) {
    return fail(SQLITE_READONLY, "the file may not be written");
  }

  if (onDisk) {
    // quick_check reads every page, so damage shows now rather than in the middle of a round.
    std::string result;
    rc = run(db.get(), "PRAGMA quick_check", &result);
    if (rc != SQLITE_OK) return fail(rc, std::string("cannot check it: ") + sqlite3_errstr(rc));
    if (result != "ok") return fail(SQLITE_CORRUPT, "quick_check reports: " + result);
  }
  if (onDisk && writable) {
    // Per connection: each commit syncs the WAL, so a returned write survives a power cut.
    rc = run(db.get(), "PRAGMA synchronous = FULL");
    if (rc == SQLITE_OK) {
      rc = run(db.get(),
               ("PRAGMA journal_size_limit = " + std::to_string(kJournalSizeLimit)).c_str());
    }
    if (rc == SQLITE_OK) rc = sqlite3_wal_autocheckpoint(db.get(), kWalCheckpointPages);
    if (rc != SQLITE_OK) return fail(rc, std::string("cannot set it up: ") + sqlite3_errstr(rc));
  }

  Check layout = checkLayout(db.get(), writable);
  if (layout.verdict != Verdict::Ok) {
    keep = std::move(db);
    Opened o;
    o.verdict = layout.verdict;
    o.why = std::move(layout.why);
    return o;
  }

  if (onDisk && writable) {
    // After the layout check, so that a foreign file is never converted before it is moved aside.
    std::string mode;
    rc = switchToWal(db.get(), mode);
    if (isDamage(rc)) return fail(rc, std::string("cannot use it: ") + sqlite3_errstr(rc));
    if (rc != SQLITE_OK) {
      return fail(rc, std::string("cannot switch it to WAL mode: ") + sqlite3_errstr(rc));
    }
    if (mode != "wal") {
      log::warning("settings store: " + name + " stays in " + mode +
                   " mode; writes stay durable but may wait longer for other processes");
    }
  }
  Opened o;
  o.verdict = Verdict::Ok;
  o.connection.writable = writable;
  o.connection.checksums = layout.checksums;
  o.connection.db = std::move(db);
  if (onDisk) setDamagedEntriesApart(o.connection.db.get(), name, o.connection);
  return o;
}

}  // namespace

Opened openWritable(const fs::path& file) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  Db held;
  Opened o = attempt(file.string(), flags, true, held);
  if (o.verdict != Verdict::Damaged) return o;
  // Renamed while still open (fine on POSIX), then closed: SQLite's clean-up on close finds
  // nothing left under the old names.
  std::string reason = std::move(o.why), aside, why;
  const bool moved = moveAside(file, aside, why);
  held.reset();
  if (!moved) return {Verdict::Damaged, reason + "; " + why, {}};
  log::warning("settings store: " + file.string() + " cannot be read as a store (" + reason +
               "); moved it aside to " + aside + " and started a fresh store");
  o = attempt(file.string(), flags, true, held);
  return o;
}

Opened openReadOnly(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return {Verdict::Failed, "there is no store file", {}};
  Db held;
  Opened o = attempt(file.string(), SQLITE_OPEN_READONLY, true, held);
  if (o.verdict != Verdict::Failed || !walHoldsNothing(file)) return o;
  // Without a -shm that may be written (a read-only folder after a clean close), or beside a
  // -wal that is no file, SQLite reads a WAL-mode file only as one that nothing changes.
  held.reset();
  return attempt(immutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, true, held);
}

Opened openInMemory() {
  Db held;
  return attempt(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false, held);
}

}  // namespace dt::settings_db
