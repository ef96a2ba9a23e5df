// The settings store on disks that refuse writes: read-only folders and mounts, a full disk, and
// companion files that are not files. The player must see their progress and lose no write.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/settings_store.h"
#include "platform/world.h"
#include "settings_store_fixture.h"

namespace dt {
namespace {

constexpr uid_t kNobody = 65534;

// What a run of the game writes to a store that is about to be locked down.
void writeProgress(const fs::path& folder) {
  auto s = openSettingsStore(folder.string());
  s->setInt("coinsvalue", 440);
  s->setFloat("highestsurvuvaltime", 62.5f);
  s->setInt("privacyvalue", 1);
}

void expectProgress(SettingsStore& s, int coins) {
  EXPECT_EQ(s.getInt("coinsvalue", 0), coins);
  EXPECT_EQ(s.getFloat("highestsurvuvaltime", 0), 62.5f);
  EXPECT_EQ(s.getInt("privacyvalue", 0), 1);
}

// A test on a folder with its own small file system, mounted in a mount namespace of the test's
// own so that nothing outlives it. Mounting needs root; elsewhere these tests are skipped.
class SettingsStoreMount : public SettingsStoreFixture {
 protected:
  void TearDown() override {
    if (mounted_) umount2(mount_.c_str(), MNT_DETACH);
    SettingsStoreFixture::TearDown();
  }

  // Empty when mounted, else why not.
  std::string mountScratch(std::size_t bytes) {
    if (geteuid() != 0) return "mounting a small file system needs root";
    static bool unshared = false;
    if (!unshared) {
      if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + strerror(errno);
      if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("cannot make mounts private: ") + strerror(errno);
      }
      unshared = true;
    }
    mount_ = dir_ / "mnt";
    fs::create_directories(mount_);
    const std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", mount_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      return std::string("cannot mount a tmpfs: ") + strerror(errno);
    }
    mounted_ = true;
    return {};
  }

  void remount(bool readOnly) {
    ASSERT_EQ(
        mount(nullptr, mount_.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr),
        0)
        << strerror(errno);
  }

  fs::path mount_;
  bool mounted_ = false;
};

#define SKIP_UNLESS_MOUNTED(bytes)                           \
  if (std::string why = mountScratch(bytes); !why.empty()) { \
    GTEST_SKIP() << "skipped: " << why;                      \
  }

// Takes up every free byte of a file system, and gives some back.
class Filler {
 public:
  explicit Filler(const fs::path& file) : fd_(open(file.c_str(), O_WRONLY | O_CREAT, 0600)) {}
  ~Filler() { close(fd_); }
  void fill() {
    const std::string block(4096, 'f');
    while (write(fd_, block.data(), block.size()) > 0) {
    }
    ASSERT_EQ(errno, ENOSPC);
  }
  void release(off_t bytes) {
    struct stat st {};
    ASSERT_EQ(fstat(fd_, &st), 0);
    ASSERT_EQ(ftruncate(fd_, st.st_size > bytes ? st.st_size - bytes : 0), 0);
    lseek(fd_, 0, SEEK_END);
  }

 private:
  int fd_;
};

// Runs `body` in a child that the folder's permissions bind: as root, under the nobody user, to
// whom the folder is handed first. The child's failures fail the test.
void asPlayerOfFolder(const fs::path& folder, const std::function<void()>& body) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0) {
      for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (lchown(e.path().c_str(), kNobody, kNobody) != 0) _exit(90);
      }
      if (lchown(folder.c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 ||
          setuid(kNobody) != 0) {
        _exit(91);
      }
    }
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child failed (90, 91: it could not drop root)";
}

using SettingsStoreDisks = SettingsStoreFixture;

TEST_F(SettingsStoreDisks, ReadOnlyFolderShowsTheProgressAndStoresWritesOnceItMayBeWritten) {
  writeProgress(dir_);
  const fs::path folder = dir_;
  const fs::path file = dbFile();
  asPlayerOfFolder(folder, [&] {
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    auto s = openSettingsStore(folder.string());
    expectProgress(*s, 440);
    EXPECT_TRUE(s->cannotSave());
    EXPECT_EQ(countLines(log::Level::Error, "progress is read from it"), 1);
    s->setInt("coinsvalue", 460);
    s->retry();
    EXPECT_EQ(s->getInt("coinsvalue", 0), 460);
    EXPECT_EQ(countLines(log::Level::Error), 1);
    EXPECT_TRUE(asideFiles().empty());

    // The player makes the folder writable again; the next scene load stores the run's write.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    s->retry();
    EXPECT_FALSE(s->cannotSave());
    s.reset();
    expectProgress(*openSettingsStore(folder.string()), 460);
  });
}

// A -wal or -shm that is a folder: the store reads the file alone and keeps writes in memory.
TEST_F(SettingsStoreDisks, CompanionThatIsAFolderHidesNoProgress) {
  for (const char* companion : {"-wal", "-shm"}) {
    SCOPED_TRACE(companion);
    const fs::path folder = dir_ / companion;
    const fs::path blocker = folder / (std::string(settings_db::kFileName) + companion);
    writeProgress(folder);
    fs::create_directory(blocker);
    auto s = openSettingsStore(folder.string());
    expectProgress(*s, 440);
    s->setInt("coinsvalue", 460);
    EXPECT_EQ(s->getInt("coinsvalue", 0), 460);
    fs::remove(blocker);
    s->retry();
    EXPECT_FALSE(s->cannotSave());
    s.reset();
    expectProgress(*openSettingsStore(folder.string()), 460);
  }
}

TEST_F(SettingsStoreMount, ReadOnlyMountShowsTheProgressAndStoresWritesAfterARemount) {
  SKIP_UNLESS_MOUNTED(1 << 20);
  const fs::path folder = mount_ / "data";
  writeProgress(folder);
  ASSERT_NO_FATAL_FAILURE(remount(true));
  auto s = openSettingsStore(folder.string());
  expectProgress(*s, 440);
  EXPECT_TRUE(s->cannotSave());
  s->setInt("coinsvalue", 460);
  s->setInt("highestkilledzombies", 12);
  EXPECT_EQ(s->getInt("coinsvalue", 0), 460);
  ASSERT_NO_FATAL_FAILURE(remount(false));
  s->setInt("gunvalue", 2);  // the next write takes the kept ones with it
  EXPECT_FALSE(s->cannotSave());
  s.reset();
  auto again = openSettingsStore(folder.string());
  expectProgress(*again, 460);
  EXPECT_EQ(again->getInt("highestkilledzombies", 0), 12);
  EXPECT_EQ(again->getInt("gunvalue", 0), 2);
}

TEST_F(SettingsStoreMount, FullDiskShowsTheProgressAndEveryWriteLandsOnceSpaceReturns) {
  SKIP_UNLESS_MOUNTED(512 * 1024);
  const fs::path folder = mount_ / "data";
  writeProgress(folder);
  Filler filler(mount_ / "filler");
  ASSERT_NO_FATAL_FAILURE(filler.fill());

  // Started on a full disk: the progress shows, the run's writes wait in memory.
  auto s = openSettingsStore(folder.string());
  expectProgress(*s, 440);
  EXPECT_TRUE(s->cannotSave());
  s->setInt("coinsvalue", 450);
  EXPECT_EQ(s->getInt("coinsvalue", 0), 450);

  // 64 KiB come free: the kept write lands at the next scene load, and a round's worth of coin
  // writes all land at once, the log folded back after each.
  ASSERT_NO_FATAL_FAILURE(filler.release(64 * 1024));
  s->retry();
  EXPECT_FALSE(s->cannotSave());
  for (int kill = 1; kill <= 11; ++kill) {
    s->setInt("coinsvalue", 450 + 10 * kill);
    EXPECT_FALSE(s->cannotSave()) << "coin write " << kill << " was not stored";
  }
  std::error_code ec;
  const auto wal = fs::file_size(folder / (std::string(settings_db::kFileName) + "-wal"), ec);
  EXPECT_LE(ec ? 0 : wal, 64u * 1024u);

  // Full again: a write that needs new pages is refused and kept, and so are those after it.
  ASSERT_NO_FATAL_FAILURE(filler.fill());
  log::clear();
  const std::string big(128 * 1024, 'z');
  s->setString("big", big);
  s->setInt("coinsvalue", 999);
  EXPECT_TRUE(s->cannotSave());
  EXPECT_EQ(s->getInt("coinsvalue", 0), 999);
  EXPECT_EQ(countLines(log::Level::Error, "changes are kept in memory"), 1);
  // Space returns: the very next write stores all of them.
  ASSERT_NO_FATAL_FAILURE(filler.release(1 << 20));
  s->setInt("highestkilledzombies", 7);
  EXPECT_FALSE(s->cannotSave());
  s.reset();
  auto again = openSettingsStore(folder.string());
  expectProgress(*again, 999);
  EXPECT_EQ(again->getString("big", ""), big);
  EXPECT_EQ(again->getInt("highestkilledzombies", 0), 7);
}

// The world tells the player once, on screen, and the notice goes after a few seconds.
TEST_F(SettingsStoreDisks, TheWorldTellsThePlayerOnceThatProgressCannotBeSaved) {
  writeFile(dir_ / "plainfile", "not a folder");
  auto store = openSettingsStore((dir_ / "plainfile" / "sub").string());
  WorldConfig config;
  config.settings = store.get();
  World world(config);
  world.frame(1.0f / 60);
  EXPECT_EQ(world.notice(), "Progress cannot be saved right now");
  for (int i = 0; i < 6 * 60; ++i) world.frame(1.0f / 60);
  EXPECT_EQ(world.notice(), "");
  store->setInt("coinsvalue", 10);
  world.frame(1.0f / 60);
  EXPECT_EQ(world.notice(), "");

  auto fine = openSettingsStore((dir_ / "fine").string());
  World other(WorldConfig{{}, fine.get()});
  fine->setInt("coinsvalue", 10);
  other.frame(1.0f / 60);
  EXPECT_EQ(other.notice(), "");
}

// A round's earnings made while the disk refused them are stored by the next scene change, as
// the player goes from the round to the menu, without another write to take them along.
TEST_F(SettingsStoreDisks, TheNextSceneChangeStoresWhatTheDiskRefusedBefore) {
  writeProgress(dir_);
  const fs::path blocker = dir_ / (std::string(settings_db::kFileName) + "-wal");
  fs::create_directory(blocker);
  writeFile(dir_ / "menu.json", R"({"entities": [{"name": "title"}]})");
  auto store = openSettingsStore(dir_.string());
  WorldConfig config;
  config.sceneFolders = {dir_.string()};
  config.settings = store.get();
  World world(config);
  world.settings().setInt("coinsvalue", 460);
  world.frame(1.0f / 60);
  ASSERT_TRUE(store->cannotSave());

  // Still blocked: the scene changes and the write stays in memory.
  world.loadScene("menu");
  world.frame(1.0f / 60);
  EXPECT_TRUE(store->cannotSave());
  EXPECT_EQ(world.settings().getInt("coinsvalue", 0), 460);

  fs::remove(blocker);
  world.loadScene("menu");
  world.frame(1.0f / 60);
  EXPECT_FALSE(store->cannotSave());
  expectProgress(*openSettingsStore(dir_.string()), 460);
}

}  // namespace
}  // namespace dt
