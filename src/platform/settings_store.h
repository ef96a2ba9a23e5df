#pragma once
// The installation's persistent key-value store: ints, floats and strings under case-sensitive
// keys. Every read names its default; every write is durable when it returns, unless the disk
// refuses it: then it is kept in memory, read back, and stored as soon as the disk allows.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dt {

class SettingsStore {
 public:
  enum class Type { Int, Float, String };
  using Value = std::variant<int, float, std::string>;

  struct Entry {
    std::string key;
    Value value;
  };

  virtual ~SettingsStore() = default;

  /// The stored value, or `fallback` when the key is absent. A key that holds another type also
  /// reads as `fallback`, with a warning in the log.
  virtual int getInt(std::string_view key, int fallback) = 0;
  virtual float getFloat(std::string_view key, float fallback) = 0;
  virtual std::string getString(std::string_view key, std::string_view fallback) = 0;

  /// Store a value, replacing whatever the key held (of any type). Durable on return. A write
  /// the disk refuses (read-only, full, locked by another program) is kept in memory, where reads
  /// find it, and stored with the next write or retry() that the disk allows; the first refusal
  /// of a run of them is logged as an error.
  virtual void setInt(std::string_view key, int value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;

  virtual bool has(std::string_view key) = 0;
  virtual void remove(std::string_view key) = 0;
  virtual void clear() = 0;

  /// Every entry, ordered by key.
  virtual std::vector<Entry> entries() = 0;

  /// True while progress cannot be saved: the file may not be written, or writes wait in memory.
  virtual bool cannotSave() const = 0;
  /// Tries again to store the writes kept in memory (and to open the file for writing when it
  /// could only be read). The game calls it at each scene load.
  virtual void retry() = 0;
};

/// Opens (or creates) the store in `folder` (created when missing). A file that cannot be read as a
/// store is moved aside with a warning and a fresh store is started. A folder, file or disk that
/// cannot be written gives a store that reads the file as it is and keeps writes in memory.
std::unique_ptr<SettingsStore> openSettingsStore(const std::string& folder);

/// A store that lives in memory only, for tests and tools.
std::unique_ptr<SettingsStore> makeMemorySettingsStore();

/// The data folder: `explicitFolder` when given, else $DEADTIME_DATA_DIR, else
/// $XDG_DATA_HOME/deadtime, else ~/.local/share/deadtime.
std::string defaultDataFolder(const std::string& explicitFolder = {});

}  // namespace dt
