// Damage inside the settings store's file that SQLite's own checks do not see: every entry carries
// a checksum, so a changed byte never changes a value without a warning.
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <map>

#include "platform/settings_store.h"
#include "settings_store_fixture.h"

namespace dt {
namespace {

using Value = SettingsStore::Value;

// The progress of a player some rounds in, the first key written first (its row lies at the very
// end of the table's page).
const std::vector<std::pair<std::string, Value>>& progress() {
  static const std::vector<std::pair<std::string, Value>> kProgress = {
      {"coinsvalue", Value(std::in_place_index<0>, 440)},
      {"gunvalue", Value(std::in_place_index<0>, 2)},
      {"gun1", Value(std::in_place_index<0>, 1)},
      {"gun3", Value(std::in_place_index<0>, 1)},
      {"highestsurvuvaltime", Value(std::in_place_index<1>, 62.5f)},
      {"highestkilledzombies", Value(std::in_place_index<0>, 31)},
      {"privacyvalue", Value(std::in_place_index<0>, 1)},
      {"name", Value(std::in_place_index<2>, std::string("survivor"))},
  };
  return kProgress;
}

void writeAll(SettingsStore& s) {
  for (const auto& [key, value] : progress()) {
    if (const int* i = std::get_if<int>(&value)) s.setInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) s.setFloat(key, *f);
    if (const std::string* t = std::get_if<std::string>(&value)) s.setString(key, *t);
  }
}

std::optional<Value> readAs(SettingsStore& s, const std::string& key, const Value& like) {
  if (!s.has(key)) return std::nullopt;
  if (std::holds_alternative<int>(like)) return Value(std::in_place_index<0>, s.getInt(key, 0));
  if (std::holds_alternative<float>(like)) return Value(std::in_place_index<1>, s.getFloat(key, 0));
  return Value(std::in_place_index<2>, s.getString(key, ""));
}

bool logNames(std::string_view text) {
  for (const log::Line& line : log::lines()) {
    if (line.level != log::Level::Info && line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

class SettingsStoreDamage : public SettingsStoreFixture {
 protected:
  // Writes the progress into `folder` and closes the store, which folds the log into the file.
  void storeProgress(const fs::path& folder) {
    auto s = openSettingsStore(folder.string());
    writeAll(*s);
  }

  // Reopens `folder` and checks that no entry silently changed: each reads as written, or reads
  // as absent with a warning that names it (or one that moved the whole file aside). Returns
  // how many entries were lost.
  int expectNoSilentChange(const fs::path& folder) {
    log::clear();
    auto s = openSettingsStore(folder.string());
    int lost = 0;
    for (const auto& [key, value] : progress()) {
      std::optional<Value> now = readAs(*s, key, value);
      if (now) {
        EXPECT_EQ(*now, value) << key << " changed without a warning";
      } else {
        ++lost;
        // A byte in the key itself leaves a row under another name, named in the warning.
        EXPECT_TRUE(logNames(quoteKey(key)) || logNames("fail their check") ||
                    logNames("moved it aside"))
            << key << " was lost without a warning";
      }
    }
    for (const SettingsStore::Entry& e : s->entries()) {
      bool known = false;
      for (const auto& [key, value] : progress()) known = known || key == e.key;
      EXPECT_TRUE(known) << "an entry nobody wrote: " << e.key;
    }
    return lost;
  }

  static std::string quoteKey(const std::string& key) { return "\"" + key + "\""; }
};

TEST_F(SettingsStoreDamage, CuttingTheLastByteIsSeenNotReadAsAnotherValue) {
  storeProgress(dir_);
  std::string bytes = readFile(dbFile());
  bytes.pop_back();
  writeFile(dbFile(), bytes);
  EXPECT_GE(expectNoSilentChange(dir_), 1);
  // The damaged entry is set apart with a copy of the file, and the warning comes once.
  EXPECT_EQ(asideDatabases().size(), 1u);
  log::clear();
  auto s = openSettingsStore(dir_.string());
  EXPECT_TRUE(log::lines().empty());
  s->setInt("coinsvalue", 440);
  EXPECT_EQ(openSettingsStore(dir_.string())->getInt("coinsvalue", 0), 440);
}

// One byte of the file overwritten at a random place, round after round: wherever it lands, no
// value changes without a warning and nothing aborts.
TEST_F(SettingsStoreDamage, RandomByteOverwritesNeverChangeAValueSilently) {
  const unsigned seed = 20261225;
  std::mt19937 rng(seed);
  constexpr int kRounds = 60;
  int damaging = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    const fs::path folder = dir_ / ("r" + std::to_string(round));
    storeProgress(folder);
    const fs::path file = folder / settings_db::kFileName;
    std::string bytes = readFile(file);
    ASSERT_FALSE(bytes.empty());
    // Half the rounds hit the end of the table's page, where the entries are; the rest anywhere.
    const std::size_t from = round % 2 == 0 && bytes.size() > 400 ? bytes.size() - 400 : 0;
    const std::size_t at = std::uniform_int_distribution<std::size_t>(from, bytes.size() - 1)(rng);
    const auto flip = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
    bytes[at] = static_cast<char>(bytes[at] ^ flip);
    writeFile(file, bytes);
    damaging += expectNoSilentChange(folder) > 0;
    if (HasFailure()) break;
  }
  RecordProperty("rounds_with_a_lost_entry", damaging);
  // The draws must reach the entries, or the test would prove nothing.
  EXPECT_GE(damaging, kRounds / 4);
}

TEST_F(SettingsStoreDamage, TextThatIsNotUtf8IsKeptByteForByte) {
  const std::string bytes = "caf\xc3 \xff\xfe end";
  auto s = openSettingsStore(dir_.string());
  s->setString("name", bytes);
  s->setString(std::string("k\xff"), "v");
  s.reset();
  s = openSettingsStore(dir_.string());
  EXPECT_EQ(s->getString("name", ""), bytes);
  EXPECT_EQ(s->getString(std::string("k\xff"), ""), "v");
  EXPECT_EQ(s->entries().size(), 2u);
  EXPECT_TRUE(log::lines().empty());
}

// A file of the first layout, without checksums, keeps its values: the sums are added when it is
// first opened for writing.
TEST_F(SettingsStoreDamage, AStoreWithoutChecksumsIsMigratedWithItsValues) {
  rawExec(dbFile(),
          "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
          "('int', 'float', 'string')), value NOT NULL) WITHOUT ROWID;"
          "INSERT INTO settings VALUES ('coinsvalue', 'int', 440), ('name', 'string', 'zed'),"
          "('highestsurvuvaltime', 'float', " +
              std::to_string(std::bit_cast<std::uint32_t>(62.5f)) +
              ");"
              "PRAGMA user_version = " +
              std::to_string(settings_db::kFirstSchemaVersion) +
              "; PRAGMA application_id = " + std::to_string(settings_db::kApplicationId) + ";");
  {
    auto s = openSettingsStore(dir_.string());
    EXPECT_EQ(s->getInt("coinsvalue", 0), 440);
    EXPECT_EQ(s->getString("name", ""), "zed");
    EXPECT_EQ(s->getFloat("highestsurvuvaltime", 0), 62.5f);
    EXPECT_TRUE(log::lines().empty());
    EXPECT_TRUE(asideFiles().empty());
  }
  // Now checked: a value changed behind the store's back is seen.
  rawExec(dbFile(), "UPDATE settings SET value = 256 WHERE key = 'coinsvalue'");
  auto s = openSettingsStore(dir_.string());
  EXPECT_EQ(s->getInt("coinsvalue", 0), 0);
  EXPECT_TRUE(logNames("\"coinsvalue\""));
  EXPECT_EQ(s->getString("name", ""), "zed");
}

}  // namespace
}  // namespace dt
