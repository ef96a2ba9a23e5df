// The store's durability rests on two settings of its connection: the write-ahead log, and a sync
// of that log at every commit. Neither shows in what the store reads back, so a store that synced
// less would pass every other test; these read them from the store's own connection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/sqlite_settings_store.h"
#include "platform/log.h"
#include "platform/settings_store.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

fs::path freshFolder() {
  std::string pattern = (fs::temp_directory_path() / "dt-durability-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

struct OpenCase {
  const char* name;
  // What the data folder holds before the store under test opens it.
  std::function<void(const fs::path& folder)> before;
};

const OpenCase kOpenCases[] = {
    {"empty folder", [](const fs::path&) {}},
    {"store written and closed before",
     [](const fs::path& folder) { openSettingsStore(folder.string())->setInt("coins", 5); }},
    {"damaged file moved aside",
     [](const fs::path& folder) {
       std::ofstream(folder / settings_db::kFileName) << "this is not a database, not even close";
     }},
};

TEST(SettingsStoreDurability, EveryOpenedStoreLogsAheadAndSyncsEachCommit) {
  log::setEcho(false);
  for (const OpenCase& c : kOpenCases) {
    SCOPED_TRACE(c.name);
    fs::path folder = freshFolder();
    ASSERT_FALSE(folder.empty());
    c.before(folder);
    std::unique_ptr<SettingsStore> store = openSettingsStore(folder.string());
    ASSERT_NE(store, nullptr);
    store->setInt("kills", 3);
    EXPECT_EQ(store->getInt("kills", 0), 3);
    EXPECT_EQ(settings_db::connectionPragma(*store, "journal_mode"), "wal");
    // 2 is FULL: NORMAL (1) would let a power cut lose a write that had already returned.
    EXPECT_EQ(settings_db::connectionPragma(*store, "synchronous"), "2");
    store.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  log::setEcho(true);
}

}  // namespace
}  // namespace dt
