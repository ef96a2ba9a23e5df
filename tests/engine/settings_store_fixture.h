#pragma once
// What the settings store's tests share: a fresh folder per test, and files made and read as
// another program would.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sqlite_settings_store.h"
#include "platform/log.h"

namespace dt {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards; the log is cleared and kept quiet.
class SettingsStoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dt-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    log::clear();
    log::setEcho(false);
  }
  void TearDown() override {
    log::setEcho(true);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dbFile() const { return dir_ / settings_db::kFileName; }

  static int countLines(log::Level level, std::string_view needle = {}) {
    int n = 0;
    for (const log::Line& line : log::lines()) {
      if (line.level == level && line.text.find(needle) != std::string::npos) ++n;
    }
    return n;
  }

  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().find(settings_db::kCorruptSuffix) != std::string::npos) {
        out.push_back(e.path());
      }
    }
    return out;
  }

  // The moved-aside databases alone, without their -wal and -shm companions.
  std::vector<fs::path> asideDatabases() const {
    std::vector<fs::path> out;
    for (const fs::path& p : asideFiles()) {
      std::string name = p.filename().string();
      if (!name.ends_with("-wal") && !name.ends_with("-shm")) out.push_back(p);
    }
    return out;
  }

  fs::path dir_;
};

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

// Runs SQL on a raw connection, as another program touching the file would.
inline void rawExec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

}  // namespace dt
