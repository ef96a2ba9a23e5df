#pragma once
// Private to the engine and its tests: the on-disk layout of the settings store, fixed here so
// that tests can build foreign or outdated files on purpose.
#include <string>
#include <string_view>

namespace dt {
class SettingsStore;
}

namespace dt::settings_db {

/// The database file inside the data folder; its "-wal" and "-shm" companions sit beside it.
inline constexpr std::string_view kFileName = "settings.db";

/// Stored in `PRAGMA user_version`. The current layout keeps a checksum with each entry; a file of
/// the first layout (no checksums) is migrated when it is first opened for writing, and a file of
/// any other version is moved aside.
inline constexpr int kSchemaVersion = 2;
inline constexpr int kFirstSchemaVersion = 1;

/// Stored in `PRAGMA application_id` ("DTst"), so that a foreign SQLite file that happens to hold a
/// table of the same name is still recognised as foreign.
inline constexpr int kApplicationId = 0x44547374;

/// How long a call waits for another connection (in this process or another) to release its
/// lock: longer than any commit takes on a busy disk, short enough for a frame. A write that still
/// meets the lock is kept in memory and stored later. [milliseconds]
inline constexpr int kBusyTimeoutMs = 1000;

/// Prefix of the name a file that cannot be read as a store is moved to; a UTC timestamp
/// (YYYYMMDD-HHMMSS) and, when needed for uniqueness, "-N" follow.
inline constexpr std::string_view kCorruptSuffix = ".corrupt-";

/// The first value that `PRAGMA name` returns on the store's own connection ("wal" for
/// journal_mode, "2" for synchronous=FULL), or an empty string when `store` is not an SQLite
/// store. Some settings hold per connection, so only the store's connection can say what it uses.
std::string connectionPragma(SettingsStore& store, std::string_view name);

}  // namespace dt::settings_db
