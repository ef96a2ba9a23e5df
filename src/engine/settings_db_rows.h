#pragma once
// Private to the settings store: SQLite handles, and how one entry is bound to, read from and
// checked in a row of the settings table.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace dt::settings_db {

using Type = SettingsStore::Type;
using Value = SettingsStore::Value;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

/// Puts a kept statement back to rest when the call that used it ends, so that it holds no read
/// snapshot (and no pointer into the caller's strings) between calls.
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

const char* typeName(Type type);
inline Type typeOf(const Value& value) { return static_cast<Type>(value.index()); }
std::string quoteKey(std::string_view key);

/// A code that means the file itself is damaged or not a database, as opposed to a lock, a full
/// disk or a permission problem, which moving the file aside would not cure.
bool isDamage(int rc);

/// Binds without copying: the text must live until the statement is reset.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text);
/// Binds the entry's type name, value and checksum to parameters `first` to `first + 2`.
int bindEntry(sqlite3_stmt* stmt, int first, std::string_view key, const Value& value);

std::string columnText(sqlite3_stmt* stmt, int col);

/// The checksum stored with each entry: of its key, its type and its value, so that a changed
/// byte anywhere in the row (SQLite checks its pages' structure, not their contents) is seen.
std::int64_t entryChecksum(std::string_view key, const Value& value);

enum class RowCheck { Ok, Unreadable, WrongChecksum };

/// Decodes the row's type and value columns (`first`, `first + 1`) and, when `checksumCol` is
/// not negative, checks the stored checksum. Unreadable: not written by this store (an unknown
/// type name, or a value whose storage does not fit the type).
RowCheck decodeRow(sqlite3_stmt* stmt, std::string_view key, int first, int checksumCol,
                   std::optional<Value>& out);

/// Runs one statement to the end; the first column of its first row (if any) goes to `first`.
int run(sqlite3* db, const char* sql, std::string* first = nullptr);

}  // namespace dt::settings_db
