#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings_store_fixture.h"
#include "engine/sqlite_settings_store.h"
#include "platform/log.h"
#include "shared/progress_keys.h"

namespace dt {
namespace {

using Type = SettingsStore::Type;

// ---- Semantics shared by the on-disk and the in-memory store ------------------------------

enum class Kind { Disk, Memory };

class SettingsStoreSemantics : public SettingsStoreFixture,
                               public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    SettingsStoreFixture::SetUp();
    store_ =
        GetParam() == Kind::Disk ? openSettingsStore(dir_.string()) : makeMemorySettingsStore();
    ASSERT_NE(store_, nullptr);
  }
  std::unique_ptr<SettingsStore> store_;
};

TEST_P(SettingsStoreSemantics, IntsRoundTrip) {
  for (int v : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
    store_->setInt("coinsvalue", v);
    EXPECT_EQ(store_->getInt("coinsvalue", 7), v);
  }
  EXPECT_TRUE(log::lines().empty());
}

TEST_P(SettingsStoreSemantics, FloatsRoundTripBitForBit) {
  const float values[] = {0.0f,
                          -0.0f,
                          0.1f,
                          1.0f / 3.0f,
                          123.456f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::bit_cast<float>(0x7fc00001u),   // a quiet NaN with a payload
                          std::bit_cast<float>(0xffbfffffu)};  // a negative NaN, all payload bits
  for (float v : values) {
    store_->setFloat("highestsurvuvaltime", v);
    float back = store_->getFloat("highestsurvuvaltime", 99.0f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v)) << v;
  }
  EXPECT_TRUE(log::lines().empty());
}

TEST_P(SettingsStoreSemantics, StringsRoundTrip) {
  const std::string values[] = {"",
                                "hello",
                                "with spaces and \"quotes\"",
                                "ünïcødé ✓",
                                std::string("nul\0inside", 10),
                                std::string(100000, 'x')};
  for (const std::string& v : values) {
    store_->setString("name", v);
    EXPECT_EQ(store_->getString("name", "fallback"), v);
  }
  EXPECT_TRUE(log::lines().empty());
}

TEST_P(SettingsStoreSemantics, AbsentKeyReadsTheFallbackQuietly) {
  EXPECT_EQ(store_->getInt("coinsvalue", 5), 5);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(store_->getFloat("highestsurvuvaltime", 2.5f)),
            std::bit_cast<std::uint32_t>(2.5f));
  EXPECT_EQ(store_->getString("missing", "dflt"), "dflt");
  EXPECT_FALSE(store_->has("coinsvalue"));
  EXPECT_TRUE(store_->entries().empty());
  EXPECT_TRUE(log::lines().empty());
}

TEST_P(SettingsStoreSemantics, ReadOfAnotherTypeGivesTheFallbackAndWarns) {
  store_->setString("coinsvalue", "lots");
  EXPECT_EQ(store_->getInt("coinsvalue", 5), 5);
  ASSERT_EQ(countLines(log::Level::Warning), 1);
  const std::string& text = log::lines().back().text;
  EXPECT_NE(text.find("\"coinsvalue\""), std::string::npos) << text;
  EXPECT_NE(text.find("string"), std::string::npos) << text;
  EXPECT_NE(text.find("int"), std::string::npos) << text;

  store_->setFloat("highestsurvuvaltime", 1.5f);
  EXPECT_EQ(store_->getString("highestsurvuvaltime", "x"), "x");
  EXPECT_EQ(store_->getInt("highestsurvuvaltime", 3), 3);
  EXPECT_EQ(countLines(log::Level::Warning, "\"highestsurvuvaltime\" holds float"), 2);

  // The mismatched read changes nothing.
  EXPECT_EQ(store_->getString("coinsvalue", ""), "lots");
  EXPECT_EQ(store_->getFloat("highestsurvuvaltime", 0.0f), 1.5f);
}

TEST_P(SettingsStoreSemantics, AWriteOfAnotherTypeReplacesTheValue) {
  store_->setInt("k", 3);
  store_->setFloat("k", 2.25f);
  EXPECT_EQ(store_->getFloat("k", 0.0f), 2.25f);
  store_->setString("k", "s");
  EXPECT_EQ(store_->getString("k", ""), "s");
  auto all = store_->entries();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].key, "k");
  EXPECT_EQ(all[0].value, SettingsStore::Value(std::string("s")));
  log::clear();
  EXPECT_EQ(store_->getInt("k", -1), -1);
  EXPECT_EQ(countLines(log::Level::Warning, "\"k\" holds string, read as int"), 1);
}

TEST_P(SettingsStoreSemantics, KeysAreCaseSensitive) {
  store_->setInt("gun1", 1);
  EXPECT_FALSE(store_->has("Gun1"));
  EXPECT_EQ(store_->getInt("GUN1", 0), 0);
  store_->setInt("Gun1", 2);
  EXPECT_EQ(store_->getInt("gun1", 0), 1);
  EXPECT_EQ(store_->entries().size(), 2u);
}

TEST_P(SettingsStoreSemantics, RemoveClearAndEntriesInKeyOrder) {
  store_->setInt("b", 2);
  store_->setString("a", "x");
  store_->setFloat("C", 0.5f);
  store_->setInt("a2", 3);
  store_->setInt("", 9);  // the empty key is a key like any other

  auto all = store_->entries();
  std::vector<std::string> keys;
  for (const auto& e : all) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"", "C", "a", "a2", "b"}));
  EXPECT_EQ(all[1].value, SettingsStore::Value(0.5f));
  EXPECT_EQ(all[2].value, SettingsStore::Value(std::string("x")));
  EXPECT_EQ(all[4].value, SettingsStore::Value(2));

  store_->remove("a");
  store_->remove("never-there");
  EXPECT_FALSE(store_->has("a"));
  EXPECT_TRUE(store_->has("a2"));
  EXPECT_EQ(store_->entries().size(), 4u);

  store_->clear();
  EXPECT_TRUE(store_->entries().empty());
  EXPECT_FALSE(store_->has("b"));
  store_->setInt("b", 1);  // usable after clear
  EXPECT_EQ(store_->getInt("b", 0), 1);
  EXPECT_TRUE(log::lines().empty());
}

TEST_P(SettingsStoreSemantics, GameKeysReadTheirDefaultsOnAFreshStore) {
  using namespace dt::progress;
  EXPECT_EQ(store_->getInt(kCoinsValue, kCoinsValueDefault), 0);
  EXPECT_EQ(store_->getInt(kGunValue, kGunValueDefault), 0);
  EXPECT_EQ(store_->getInt(kGunValue, kGunValueBrowseDefault), 1);
  EXPECT_EQ(store_->getInt(gunOwnedKey(0), gunOwnedDefault(0)), 1);
  for (int i = 1; i < kGunCount; ++i) {
    EXPECT_EQ(store_->getInt(gunOwnedKey(i), gunOwnedDefault(i)), 0) << i;
  }
  EXPECT_EQ(store_->getFloat(kHighestSurvivalTime, kHighestSurvivalTimeDefault), 0.0f);
  EXPECT_EQ(store_->getInt(kHighestKilledZombies, kHighestKilledZombiesDefault), 0);
  EXPECT_EQ(store_->getInt(kPrivacyValue, kPrivacyValueDefault), 0);
  EXPECT_EQ(store_->getInt(kLevelValue, kLevelValueDefault), 0);
  EXPECT_NE(store_->getInt(kControlsHintSeen, kControlsHintSeenDefault), kControlsHintClosed);
  EXPECT_TRUE(store_->entries().empty());
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, SettingsStoreSemantics,
                         ::testing::Values(Kind::Disk, Kind::Memory), [](const auto& paramInfo) {
                           return paramInfo.param == Kind::Disk ? "Disk" : "Memory";
                         });

// ---- The keys header ----------------------------------------------------------------------

TEST(SettingsStoreProgressKeys, NamesAreTheGamesSpellings) {
  using namespace dt::progress;
  static_assert(gunOwnedKey(0) == "gun1");
  static_assert(gunOwnedKey(4) == "gun5");
  EXPECT_EQ(kCoinsValue, "coinsvalue");
  EXPECT_EQ(kGunValue, "gunvalue");
  EXPECT_EQ(kHighestSurvivalTime, "highestsurvuvaltime");
  EXPECT_EQ(kHighestKilledZombies, "highestkilledzombies");
  EXPECT_EQ(kPrivacyValue, "privacyvalue");
  EXPECT_EQ(kLevelValue, "levelvalue");
  EXPECT_EQ(kCValue, "cvalue");
  EXPECT_EQ(kControlsHintSeen, "hints.controls");
  std::set<std::string_view> guns(kGunOwnedKeys.begin(), kGunOwnedKeys.end());
  EXPECT_EQ(guns, (std::set<std::string_view>{"gun1", "gun2", "gun3", "gun4", "gun5"}));
}

// ---- On disk -------------------------------------------------------------------------------

using SettingsStoreDisk = SettingsStoreFixture;

TEST_F(SettingsStoreDisk, ValuesPersistAcrossReopen) {
  {
    auto s = openSettingsStore(dir_.string());
    s->setInt("coinsvalue", 1250);
    s->setFloat("highestsurvuvaltime", 62.5f);
    s->setFloat("nan", std::bit_cast<float>(0x7fc12345u));
    s->setString("name", "zed");
    s->setInt("gone", 1);
    s->remove("gone");
  }
  EXPECT_TRUE(fs::exists(dbFile()));
  auto s = openSettingsStore(dir_.string());
  EXPECT_EQ(s->getInt("coinsvalue", 0), 1250);
  EXPECT_EQ(s->getFloat("highestsurvuvaltime", 0.0f), 62.5f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s->getFloat("nan", 0.0f)), 0x7fc12345u);
  EXPECT_EQ(s->getString("name", ""), "zed");
  EXPECT_FALSE(s->has("gone"));
  EXPECT_EQ(s->entries().size(), 4u);
  EXPECT_TRUE(log::lines().empty());
  EXPECT_TRUE(asideFiles().empty());
}

TEST_F(SettingsStoreDisk, OpeningCreatesTheFolderRecursively) {
  fs::path deep = dir_ / "a" / "b" / "c";
  auto s = openSettingsStore(deep.string());
  s->setInt("x", 1);
  EXPECT_TRUE(fs::exists(deep / settings_db::kFileName));
  EXPECT_TRUE(log::lines().empty());
}

TEST_F(SettingsStoreDisk, FileIsInWalModeWithTheRecordedSchemaVersion) {
  openSettingsStore(dir_.string())->setInt("x", 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile().c_str(), &db), SQLITE_OK);
  auto one = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    std::string v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return v;
  };
  EXPECT_EQ(one("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(one("PRAGMA user_version"), std::to_string(settings_db::kSchemaVersion));
  EXPECT_EQ(one("SELECT type FROM settings WHERE key = 'x'"), "int");
  sqlite3_close(db);
}

TEST_F(SettingsStoreDisk, UnusableFolderKeepsWritesInMemoryWithOneError) {
  writeFile(dir_ / "plainfile", "not a folder");
  auto s = openSettingsStore((dir_ / "plainfile" / "sub").string());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(countLines(log::Level::Error, "saved when the disk allows"), 1);
  EXPECT_TRUE(s->cannotSave());
  s->setInt("x", 4);
  s->setInt("x", 5);
  EXPECT_EQ(s->getInt("x", 0), 5);
  EXPECT_EQ(countLines(log::Level::Error), 1);
}

TEST_F(SettingsStoreDisk, GarbageFileIsMovedAsideWithItsCompanions) {
  const std::string garbage = randomBytes(16384, 1);
  writeFile(dbFile(), garbage);
  writeFile(dbFile().string() + "-wal", randomBytes(4096, 2));
  writeFile(dbFile().string() + "-shm", randomBytes(32768, 3));

  auto s = openSettingsStore(dir_.string());
  ASSERT_EQ(countLines(log::Level::Warning, "moved it aside"), 1);
  EXPECT_NE(log::lines().back().text.find("settings.db.corrupt-"), std::string::npos);
  EXPECT_EQ(countLines(log::Level::Error), 0);

  auto aside = asideFiles();
  ASSERT_EQ(aside.size(), 3u);
  std::set<std::string> suffixes;
  for (const auto& p : aside) {
    std::string name = p.filename().string();
    if (name.ends_with("-wal"))
      suffixes.insert("wal");
    else if (name.ends_with("-shm"))
      suffixes.insert("shm");
    else {
      suffixes.insert("db");
      EXPECT_EQ(readFile(p), garbage);
    }
  }
  EXPECT_EQ(suffixes, (std::set<std::string>{"db", "wal", "shm"}));

  // The fresh store works and persists.
  EXPECT_TRUE(s->entries().empty());
  s->setInt("coinsvalue", 10);
  s.reset();
  log::clear();
  s = openSettingsStore(dir_.string());
  EXPECT_EQ(s->getInt("coinsvalue", 0), 10);
  EXPECT_TRUE(log::lines().empty());
}

TEST_F(SettingsStoreDisk, DamagedPagesAreFoundAndMovedAside) {
  {
    auto s = openSettingsStore(dir_.string());
    for (int i = 0; i < 300; ++i) s->setString("key" + std::to_string(i), std::string(200, 'v'));
  }
  // Keep the header page, wreck the rest: the file still looks like SQLite at first sight.
  std::string bytes = readFile(dbFile());
  ASSERT_GT(bytes.size(), 3u * 4096u);
  std::string noise = randomBytes(bytes.size() - 4096, 7);
  bytes.replace(4096, noise.size(), noise);
  writeFile(dbFile(), bytes);

  auto s = openSettingsStore(dir_.string());
  EXPECT_EQ(countLines(log::Level::Warning, "moved it aside"), 1);
  EXPECT_EQ(asideDatabases().size(), 1u);
  s->setInt("k", 1);
  EXPECT_EQ(s->getInt("k", 0), 1);
  EXPECT_EQ(s->entries().size(), 1u);
}

TEST_F(SettingsStoreDisk, ForeignSqliteDatabaseIsMovedAside) {
  rawExec(dbFile(),
          "CREATE TABLE scores (name TEXT, points INTEGER);"
          "INSERT INTO scores VALUES ('a', 1);");
  auto s = openSettingsStore(dir_.string());
  EXPECT_EQ(countLines(log::Level::Warning, "schema mismatch"), 1);
  ASSERT_EQ(asideDatabases().size(), 1u);
  EXPECT_TRUE(s->entries().empty());
  s->setInt("x", 1);
  EXPECT_EQ(s->getInt("x", 0), 1);
}

TEST_F(SettingsStoreDisk, SameTableUnderAnotherSchemaVersionIsMovedAside) {
  openSettingsStore(dir_.string())->setInt("coinsvalue", 5);
  rawExec(dbFile(), "PRAGMA user_version = " + std::to_string(settings_db::kSchemaVersion + 1));
  auto s = openSettingsStore(dir_.string());
  EXPECT_EQ(countLines(log::Level::Warning, "schema mismatch"), 1);
  ASSERT_EQ(asideDatabases().size(), 1u);
  EXPECT_FALSE(s->has("coinsvalue"));
  {
    // The moved set (database with its WAL) still opens for a post-mortem and holds the value.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(asideDatabases()[0].c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'coinsvalue'", -1, &st,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 5);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }

  // A second bad file within the same second gets its own name.
  s.reset();
  rawExec(dbFile(), "PRAGMA user_version = 77");
  s = openSettingsStore(dir_.string());
  EXPECT_EQ(asideDatabases().size(), 2u);
  EXPECT_EQ(countLines(log::Level::Warning, "moved it aside"), 2);
}

TEST_F(SettingsStoreDisk, RefusedWritesAreKeptInMemoryAndStoredOnceTheFileTakesThem) {
  auto s = openSettingsStore(dir_.string());
  s->setInt("coinsvalue", 100);
  s->setString("name", "old");
  s->setInt("gone", 1);
  // Another program makes every write fail, as a read-only or full disk would.
  const std::string refuse =
      "CREATE TRIGGER no_update BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, "
      "'refused'); END;"
      "CREATE TRIGGER no_insert BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, "
      "'refused'); END;"
      "CREATE TRIGGER no_delete BEFORE DELETE ON settings BEGIN SELECT RAISE(ABORT, "
      "'refused'); END;";
  rawExec(dbFile(), refuse);
  EXPECT_FALSE(s->cannotSave());
  s->setInt("coinsvalue", 200);
  s->setFloat("coinsvalue", 1.5f);
  s->setString("fresh", "x");
  s->remove("gone");
  // The run goes on with what it wrote; one error tells of the refusal.
  EXPECT_TRUE(s->cannotSave());
  EXPECT_EQ(countLines(log::Level::Error), 1);
  EXPECT_EQ(countLines(log::Level::Error, "refused"), 1);
  EXPECT_EQ(s->getFloat("coinsvalue", 0), 1.5f);
  EXPECT_EQ(s->getString("fresh", ""), "x");
  EXPECT_FALSE(s->has("gone"));
  EXPECT_EQ(s->entries().size(), 3u);
  {
    // The file itself still holds what it held.
    auto other = openSettingsStore(dir_.string());
    EXPECT_EQ(other->getInt("coinsvalue", 0), 100);
    EXPECT_TRUE(other->has("gone"));
  }
  s->retry();
  EXPECT_TRUE(s->cannotSave());

  rawExec(dbFile(), "DROP TRIGGER no_update; DROP TRIGGER no_insert; DROP TRIGGER no_delete;");
  s->setString("name", "new");  // the next write takes every kept one with it
  EXPECT_FALSE(s->cannotSave());
  EXPECT_EQ(countLines(log::Level::Info, "saved 4 changes kept in memory"), 1);
  s.reset();
  auto again = openSettingsStore(dir_.string());
  EXPECT_EQ(again->getFloat("coinsvalue", 0), 1.5f);
  EXPECT_EQ(again->getString("name", ""), "new");
  EXPECT_EQ(again->getString("fresh", ""), "x");
  EXPECT_FALSE(again->has("gone"));

  // A clear that is refused hides every entry until it is stored, and then clears the file.
  rawExec(dbFile(), refuse);
  again->clear();
  again->setInt("after", 1);
  EXPECT_EQ(again->entries().size(), 1u);
  EXPECT_FALSE(again->has("name"));
  rawExec(dbFile(), "DROP TRIGGER no_update; DROP TRIGGER no_insert; DROP TRIGGER no_delete;");
  again->retry();
  EXPECT_FALSE(again->cannotSave());
  again.reset();
  auto last = openSettingsStore(dir_.string());
  ASSERT_EQ(last->entries().size(), 1u);
  EXPECT_EQ(last->getInt("after", 0), 1);
}

// Another program holds the write lock: the write waits a moment, is kept, and is stored by the
// next chance once the lock is gone.
TEST_F(SettingsStoreDisk, AWriteThatMeetsALockedFileIsNotLost) {
  auto s = openSettingsStore(dir_.string());
  s->setInt("coinsvalue", 440);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s->setInt("coinsvalue", 460);
  s->setInt("coinsvalue", 480);
  EXPECT_EQ(s->getInt("coinsvalue", 0), 480);
  EXPECT_TRUE(s->cannotSave());
  EXPECT_EQ(countLines(log::Level::Error, "locked"), 1);
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  s->retry();  // as the next scene load does
  EXPECT_FALSE(s->cannotSave());
  s.reset();
  EXPECT_EQ(openSettingsStore(dir_.string())->getInt("coinsvalue", 0), 480);
}

TEST_F(SettingsStoreDisk, TwoStoresInOneProcessInterleave) {
  auto a = openSettingsStore(dir_.string());
  auto b = openSettingsStore(dir_.string());
  for (int i = 0; i < 100; ++i) {
    a->setInt("a" + std::to_string(i), i);
    b->setInt("b" + std::to_string(i), -i);
    a->setInt("shared", i);
    EXPECT_EQ(b->getInt("shared", -1), i);
    EXPECT_EQ(a->getInt("b" + std::to_string(i), 1), -i);
  }
  a.reset();
  b.reset();
  auto c = openSettingsStore(dir_.string());
  EXPECT_EQ(c->entries().size(), 201u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(c->getInt("a" + std::to_string(i), -9999), i);
    EXPECT_EQ(c->getInt("b" + std::to_string(i), -9999), -i);
  }
  EXPECT_TRUE(log::lines().empty());
}

// The child of a fork: opens its own store (never one inherited from the parent) and leaves with
// _exit, so that no parent state is torn down twice. With `goFd`, each write waits for a byte on
// it.
[[noreturn]] void childWrites(const std::string& folder, const std::string& prefix, int count,
                              int reportFd, int goFd = -1) {
  log::setEcho(false);
  log::clear();
  auto s = openSettingsStore(folder);
  for (int i = 0; i < count; ++i) {
    char token = 0;
    if (goFd >= 0 && read(goFd, &token, 1) != 1) _exit(100);
    s->setInt(prefix + std::to_string(i), i);
    if (reportFd >= 0) {
      std::int32_t done = i;
      if (write(reportFd, &done, sizeof done) != static_cast<ssize_t>(sizeof done)) _exit(100);
    }
  }
  int bad = 0;
  for (const auto& line : log::lines()) bad += line.level != log::Level::Info;
  s.reset();
  _exit(bad > 99 ? 99 : bad);
}

// Forks a child that runs `child` with the write end of a pipe, on which it reports its writes;
// `child` leaves by _exit. The parent gets the child's id and the read end.
void forkReportingChild(const std::function<void(int reportFd)>& child, pid_t& pid, int& reports) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    child(fds[1]);
    _exit(101);  // a child that came back must not go on to run the parent's test
  }
  close(fds[1]);
  reports = fds[0];
}

// Kills the child at once and reaps it. A child that had already ended by itself was meant to
// be killed mid-work, so that is a failure.
void killChild(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << status;
}

// SQLite's own check of the store's file in `folder`: a kill must never leave it damaged, even
// where every key reads back as it should.
void expectIntactFile(const fs::path& folder) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / settings_db::kFileName).c_str(), &db), SQLITE_OK);
  auto grab = [](void* out, int, char** values, char**) {
    *static_cast<std::string*>(out) = values[0] ? values[0] : "";
    return 0;
  };
  std::string check;
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA integrity_check", grab, &check, nullptr), SQLITE_OK);
  EXPECT_EQ(check, "ok");
  sqlite3_close(db);
}

// Both processes write at once, a round at a time: each write meets the other's in flight, and
// none waits longer than one commit of the other's, however loaded the machine (a run of the
// other's writes could keep a write waiting past the store's lock wait).
TEST_F(SettingsStoreDisk, TwoProcessesWriteInterleavedWithoutLoss) {
  constexpr int kEach = 150;
  std::string folder = dir_.string();
  int go[2], done[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(go[1]);
    close(done[0]);
    childWrites(folder, "child", kEach, done[1], go[0]);
  }
  close(go[0]);
  close(done[1]);
  {
    auto s = openSettingsStore(folder);
    const char token = 1;
    std::int32_t childDid = -1;
    for (int i = 0; i < kEach; ++i) {
      if (write(go[1], &token, 1) != 1) break;
      s->setInt("parent" + std::to_string(i), i);
      if (read(done[0], &childDid, sizeof childDid) != sizeof childDid) break;
    }
    EXPECT_EQ(childDid, kEach - 1) << "the child stopped";
  }
  close(go[1]);
  close(done[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child logged warnings or errors";
  EXPECT_TRUE(log::lines().empty());

  auto s = openSettingsStore(folder);
  EXPECT_EQ(s->entries().size(), 2u * kEach);
  for (int i = 0; i < kEach; ++i) {
    EXPECT_EQ(s->getInt("parent" + std::to_string(i), -1), i);
    EXPECT_EQ(s->getInt("child" + std::to_string(i), -1), i);
  }
  EXPECT_TRUE(asideFiles().empty());
}

// A store file not yet in WAL mode (as a fresh one is, between its schema and the switch) while
// another copy of the game holds its write lock, as it does while it makes or checks the schema.
// Turning the file to WAL needs it whole, and SQLite does not wait for that: the store must, as
// for any other lock, and start writable without an error.
TEST_F(SettingsStoreDisk, TheSwitchToWalWaitsForAnotherProcessWriting) {
  openSettingsStore(dir_.string())->setInt("coinsvalue", 5);
  rawExec(dbFile(), "PRAGMA journal_mode = DELETE");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; SELECT count(*) FROM settings;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  // Well inside the store's wait, and after its first try.
  std::thread done([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  auto s = openSettingsStore(dir_.string());
  done.join();
  sqlite3_close(other);
  EXPECT_TRUE(log::lines().empty()) << log::lines().front().text;
  EXPECT_FALSE(s->cannotSave());
  EXPECT_EQ(settings_db::connectionPragma(*s, "journal_mode"), "wal");
  s->setInt("coinsvalue", 6);
  EXPECT_EQ(openSettingsStore(dir_.string())->getInt("coinsvalue", 0), 6);
}

// A child writes k0, k1, ... and reports each write that has returned; it is killed at a random
// moment (before it opened the store, mid-schema, mid-write, between writes). Every reported write
// must be there after reopening, and the file must open without being found damaged.
TEST_F(SettingsStoreDisk, EveryReturnedWriteSurvivesSigkill) {
  const unsigned seed = 20240611;
  std::mt19937 rng(seed);
  constexpr int kRounds = 8;
  int totalReported = 0;
  std::map<std::string, int> highest;  // per folder: the highest key index any round left there
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    fs::path folder = dir_ / ("r" + std::to_string(round % 3));  // later rounds reuse a store
    pid_t pid = 0;
    int reports = -1;
    ASSERT_NO_FATAL_FAILURE(forkReportingChild(
        [&](int reportFd) { childWrites(folder.string(), "k", 1 << 30, reportFd); }, pid, reports));
    // The first rounds kill early, while the child is still opening or creating the store.
    int micros = std::uniform_int_distribution<int>(0, 60000)(rng);
    if (round < 2) micros = round * 300;
    auto delay = std::chrono::microseconds(micros);
    std::this_thread::sleep_for(delay);
    ASSERT_NO_FATAL_FAILURE(killChild(pid));

    std::int32_t last = -1, v = 0;
    int reported = 0;
    while (read(reports, &v, sizeof v) == static_cast<ssize_t>(sizeof v)) {
      EXPECT_EQ(v, last + 1);
      last = v;
      ++reported;
    }
    close(reports);
    totalReported += reported;

    log::clear();
    auto s = openSettingsStore(folder.string());
    EXPECT_TRUE(log::lines().empty()) << log::lines().front().text;
    for (int i = 0; i <= last; ++i) {
      ASSERT_EQ(s->getInt("k" + std::to_string(i), -1), i) << "a reported write was lost";
    }
    // Beyond the reported writes, at most the one in flight may have landed (or keys that an
    // earlier round left in the same folder).
    int& high = highest.try_emplace(folder.string(), -1).first->second;
    int allowed = std::max(high, last + 1);
    for (const auto& e : s->entries()) {
      int i = std::stoi(e.key.substr(1));
      EXPECT_EQ(e.value, SettingsStore::Value(i));
      EXPECT_LE(i, allowed);
      high = std::max(high, i);
    }
    s.reset();
    ASSERT_NO_FATAL_FAILURE(expectIntactFile(folder));
  }
  EXPECT_TRUE(asideFiles().empty());
  RecordProperty("reported_writes", totalReported);
}

// The n-th write of a child that keeps overwriting a few keys: each key takes an int, a float
// and a string in turn, so a crash can also land on a change of type. Values are unique per n.
constexpr int kOverwriteKeys = 4;

std::string overwriteKey(std::int64_t n) { return "o" + std::to_string(n % kOverwriteKeys); }

SettingsStore::Value overwriteValue(std::int64_t n) {
  switch (n % 3) {
    case 0:
      return SettingsStore::Value(std::in_place_index<0>, static_cast<int>(n));
    case 1:
      return SettingsStore::Value(std::in_place_index<1>, static_cast<float>(n % 10000000));
    default:
      return SettingsStore::Value(std::in_place_index<2>, "v" + std::to_string(n));
  }
}

[[noreturn]] void childOverwrites(const std::string& folder, std::int64_t first, int reportFd) {
  log::setEcho(false);
  log::clear();
  auto s = openSettingsStore(folder);
  for (std::int64_t n = first;; ++n) {
    const SettingsStore::Value v = overwriteValue(n);
    const std::string key = overwriteKey(n);
    if (const int* i = std::get_if<int>(&v)) {
      s->setInt(key, *i);
    } else if (const float* f = std::get_if<float>(&v)) {
      s->setFloat(key, *f);
    } else {
      s->setString(key, std::get<std::string>(v));
    }
    std::int64_t done = n;
    if (write(reportFd, &done, sizeof done) != static_cast<ssize_t>(sizeof done)) _exit(100);
  }
}

// As above, with overwrites: the child rewrites a few keys in a loop, and is killed once it has
// reported a random number of writes plus a random fraction of a write. The log is folded back
// into the database every few writes, so kills land while pages are copied back too. After each
// kill every key must hold its last reported value, or the one write in flight; keys of earlier
// rounds in the same folder must hold what they held; and the WAL left behind must be small.
// DT_STORE_KILL_ROUNDS sets the number of kills (the soak stage runs hundreds).
TEST_F(SettingsStoreDisk, EveryReturnedOverwriteSurvivesSigkillAcrossCheckpoints) {
  using Value = SettingsStore::Value;
  const unsigned seed = 20240612;
  std::mt19937 rng(seed);
  const char* roundsAsked = std::getenv("DT_STORE_KILL_ROUNDS");
  const int kRounds = roundsAsked != nullptr ? std::max(1, std::atoi(roundsAsked)) : 10;
  constexpr int kMostWrites = 400;
  constexpr int kCheckpointMark = 8;  // writes past the log's first fold, at 4 pages
  // Per folder, per key: the values a reopen may show (nullopt: the key may be absent).
  std::map<std::string, std::map<std::string, std::vector<std::optional<Value>>>> allowed;
  int roundsPastCheckpoint = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    fs::path folder = dir_ / ("o" + std::to_string(round % 2));  // each folder is killed 5 times
    auto& model = allowed[folder.string()];
    const std::int64_t first = static_cast<std::int64_t>(round) * 1000000;
    const int killAfter = std::uniform_int_distribution<int>(0, kMostWrites)(rng);
    const int extraMicros = std::uniform_int_distribution<int>(0, 1500)(rng);

    pid_t pid = 0;
    int reports = -1;
    ASSERT_NO_FATAL_FAILURE(forkReportingChild(
        [&](int reportFd) { childOverwrites(folder.string(), first, reportFd); }, pid, reports));
    std::int64_t last = first - 1, v = 0;
    auto readReport = [&] {
      if (read(reports, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) return false;
      EXPECT_EQ(v, last + 1);
      last = v;
      return true;
    };
    bool alive = true;
    for (int i = 0; i < killAfter && alive; ++i) alive = readReport();
    ASSERT_TRUE(alive) << "the child stopped writing after " << last - first + 1 << " writes";
    std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
    ASSERT_NO_FATAL_FAILURE(killChild(pid));
    while (readReport()) {
    }
    close(reports);
    if (last - first + 1 > kCheckpointMark) ++roundsPastCheckpoint;
    std::error_code walError;
    const auto wal =
        fs::file_size(folder / (std::string(settings_db::kFileName) + "-wal"), walError);
    EXPECT_LE(walError ? 0 : wal, 64u * 1024u) << "the log grew past a write's worth";

    // What this round may have left: each key's last reported value, and the write in flight.
    for (int k = 0; k < kOverwriteKeys; ++k) {
      for (std::int64_t n = last; n >= first && n > last - kOverwriteKeys; --n) {
        if (n % kOverwriteKeys == k) model[overwriteKey(n)] = {overwriteValue(n)};
      }
    }
    const std::int64_t inFlight = last + 1;
    auto& flightKey = model[overwriteKey(inFlight)];
    if (flightKey.empty()) flightKey.push_back(std::nullopt);
    flightKey.push_back(overwriteValue(inFlight));

    log::clear();
    auto s = openSettingsStore(folder.string());
    EXPECT_TRUE(log::lines().empty()) << log::lines().front().text;
    std::map<std::string, Value> found;
    for (const auto& e : s->entries()) found.emplace(e.key, e.value);
    for (const auto& [key, value] : found) {
      EXPECT_TRUE(model.contains(key)) << "a key nobody wrote: " << key;
    }
    for (auto& [key, options] : model) {
      std::optional<Value> have;
      if (auto it = found.find(key); it != found.end()) have = it->second;
      bool ok = std::find(options.begin(), options.end(), have) != options.end();
      ASSERT_TRUE(ok) << key << " lost a returned write ("
                      << (have ? "has another value" : "absent") << "; last reported write " << last
                      << ")";
      options = {have};  // what survived is what the next rounds must keep
    }
    s.reset();
    ASSERT_NO_FATAL_FAILURE(expectIntactFile(folder));
  }
  EXPECT_TRUE(asideFiles().empty());
  // The draws put most kills past the first checkpoint; a change of seed must keep that so.
  EXPECT_GE(roundsPastCheckpoint, kRounds / 2);
  RecordProperty("kills", kRounds);
  RecordProperty("rounds_past_checkpoint", roundsPastCheckpoint);
}

// ---- The data folder ---------------------------------------------------------------------

class SettingsStoreDataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DEADTIME_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      saved_.push_back({name, v != nullptr, v ? v : ""});
    }
  }
  void TearDown() override {
    for (const auto& s : saved_) {
      if (s.set)
        setenv(s.name, s.value.c_str(), 1);
      else
        unsetenv(s.name);
    }
  }
  struct Saved {
    const char* name;
    bool set;
    std::string value;
  };
  std::vector<Saved> saved_;
};

TEST_F(SettingsStoreDataFolder, PrecedenceIsExplicitThenEnvThenXdgThenHome) {
  setenv("DEADTIME_DATA_DIR", "/env/dir", 1);
  setenv("XDG_DATA_HOME", "/xdg", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(defaultDataFolder("/given"), "/given");
  EXPECT_EQ(defaultDataFolder(), "/env/dir");
  unsetenv("DEADTIME_DATA_DIR");
  EXPECT_EQ(defaultDataFolder(), "/xdg/deadtime");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(defaultDataFolder(), "/home/player/.local/share/deadtime");
  setenv("XDG_DATA_HOME", "", 1);
  setenv("DEADTIME_DATA_DIR", "", 1);
  EXPECT_EQ(defaultDataFolder(), "/home/player/.local/share/deadtime");
}

}  // namespace
}  // namespace dt
