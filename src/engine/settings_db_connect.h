#pragma once
// Private to the settings store: opening its file, for writing where the disk allows and for
// reading where it does not, with the checks, the schema and the moving aside of damaged files.
#include <filesystem>
#include <string>

#include "engine/settings_db_rows.h"

namespace dt::settings_db {

struct Connection {
  Db db;
  bool writable = false;
  /// False for a file of the first layout, which has no checksums and can only be migrated by a
  /// connection that may write.
  bool checksums = true;
  /// What a connection that may not write found wrong with the entries, for the caller to tell.
  std::string warning;
};

enum class Verdict {
  Ok,
  /// The file is damaged or foreign and could not be moved aside; nothing in it can be read.
  Damaged,
  /// The file could not be opened or written (permissions, a full disk, a lock): it may well
  /// be intact.
  Failed,
};

struct Opened {
  Verdict verdict = Verdict::Failed;
  std::string why;
  Connection connection;  // open when Ok
};

/// Opens `file` for reading and writing, creating it, its schema or its checksums when missing.
/// A file that cannot be read as a store is moved aside with a warning and a fresh one started;
/// entries that fail their checksum are dropped after a copy of the file is set aside.
Opened openWritable(const std::filesystem::path& file);

/// Opens an existing `file` for reading only, as a read-only folder, mount or file allows.
Opened openReadOnly(const std::filesystem::path& file);

/// A store file of no file at all, for tests and tools.
Opened openInMemory();

}  // namespace dt::settings_db
