// The application role: which addresses may reach a browser, the headless record, the opener, the
// launcher's argument vector, and quitting.
#include "platform/application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "frontend_world.h"
#include "platform/log.h"

namespace frontend_test {
namespace {

// One row of the table: the text to judge and whether it may count as a web address.
struct AddressCase {
  const char* address;
  bool web;
};

class WebAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddress, OnlyAbsoluteHttpAndHttpsAddressesWithAHostPass) {
  // The address is printed on failure because the generated test names carry only a row number.
  EXPECT_EQ(dt::isWebAddress(GetParam().address), GetParam().web) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebAddress,
    ::testing::Values(
        AddressCase{"https://deadtime.example/store", true},
        AddressCase{"http://deadtime.example", true},
        AddressCase{"HTTPS://Deadtime.Example/Privacy?lang=en#top", true},
        AddressCase{"http://[::1]:8080/policy", true},
        AddressCase{"https://user@host.example/", true},
        AddressCase{"https://host.example:443", true}, AddressCase{"", false},
        AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:alert(1)", false},
        AddressCase{"ftp://host.example/file", false},
        AddressCase{"mailto:someone@host.example", false},
        AddressCase{"//host.example/path", false}, AddressCase{"http:/host.example", false},
        AddressCase{"httpx://host.example", false}, AddressCase{"https://", false},
        AddressCase{"https:///path", false}, AddressCase{"http://:80/", false},
        AddressCase{"https://user@/", false}, AddressCase{" https://host.example", false},
        AddressCase{"-https://host.example", false}, AddressCase{"https://host.example/a b", false},
        AddressCase{"https://host.example/\n--new-window", false},
        AddressCase{"https://host.example/\ttab", false},
        AddressCase{"https://h\xc3\xb6st.example/", false}));

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
    // There is one application object for the whole process, so a quit request or a recorded
    // address from an earlier test would otherwise still be there.
    dt::application().reset();
  }
  void TearDown() override {
    // Tests install callbacks that capture their own local variables by reference. The reset comes
    // here so that none of them is still installed after those variables are gone.
    dt::application().reset();
    dt::log::setEcho(true);
  }
  // Compares level and full text, so a change in the wording of a message fails the test.
  static bool logged(dt::log::Level level, const std::string& text) {
    for (const auto& l : dt::log::lines()) {
      if (l.level == level && l.text == text) return true;
    }
    return false;
  }
};

TEST_F(ApplicationTest, TheBuildsOwnAddressesAreWebAddresses) {
  const dt::BuildSettings s = dt::defaultBuildSettings();
  EXPECT_TRUE(dt::isWebAddress(s.storePageAddress)) << s.storePageAddress;
  EXPECT_TRUE(dt::isWebAddress(s.privacyPolicyAddress)) << s.privacyPolicyAddress;
  EXPECT_NE(s.storePageAddress, s.privacyPolicyAddress);
  // After a reset the application works with the default settings, not with an empty set.
  EXPECT_EQ(dt::application().buildSettings().storePageAddress, s.storePageAddress);
}

TEST_F(ApplicationTest, HeadlessAnAddressIsRecordedAndLoggedNotOpened) {
  // No opener is installed at this point, which is what makes the result Recorded instead of
  // Opened or Failed.
  EXPECT_EQ(dt::application().openAddress("https://deadtime.example/store"),
            dt::AddressResult::Recorded);
  EXPECT_EQ(dt::application().openedAddresses(),
            std::vector<std::string>{"https://deadtime.example/store"});
  EXPECT_TRUE(logged(dt::log::Level::Info,
                     "application: open address https://deadtime.example/store (headless, not "
                     "opened)"));
}

TEST_F(ApplicationTest, AnythingButAWebAddressIsRefusedWithAWarningAndNeverReachesTheOpener) {
  int calls = 0;
  // Counts its calls and would report success, so an address that slipped through would show both
  // in the count and in the result.
  dt::application().setAddressOpener([&](const std::string&) { return ++calls > 0; });
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.example/a b"}) {
    EXPECT_EQ(dt::application().openAddress(bad), dt::AddressResult::Refused) << bad;
    EXPECT_TRUE(logged(dt::log::Level::Warning, std::string("application: refused to open \"") +
                                                    bad + "\": not an http or https address"));
  }
  EXPECT_EQ(calls, 0);
  // A refused address is not recorded either, so the record holds no address that failed the
  // check.
  EXPECT_TRUE(dt::application().openedAddresses().empty());
}

TEST_F(ApplicationTest, TheOpenerGetsTheAddressAndItsAnswerIsTheResult) {
  std::vector<std::string> seen;
  bool works = true;
  // The opener reads `works` by reference, so changing the variable below changes its next answer
  // without installing another opener.
  dt::application().setAddressOpener([&](const std::string& a) {
    seen.push_back(a);
    return works;
  });
  EXPECT_EQ(dt::application().openAddress("https://a.example/"), dt::AddressResult::Opened);
  works = false;
  EXPECT_EQ(dt::application().openAddress("https://b.example/"), dt::AddressResult::Failed);
  // The address that failed is in the list too: failure is the opener's own answer, not a refusal
  // before the call.
  EXPECT_EQ(seen, (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
  EXPECT_TRUE(logged(dt::log::Level::Info, "application: opened https://a.example/"));
  EXPECT_TRUE(logged(dt::log::Level::Warning, "application: could not open https://b.example/"));
}

TEST_F(ApplicationTest, QuitIsRememberedLoggedAndHandedToTheHandler) {
  int handled = 0;
  EXPECT_FALSE(dt::application().quitRequested());
  dt::application().setQuitHandler([&] { ++handled; });
  // Quitting sets a flag and calls the handler, then returns; ending the process is left to the
  // handler, which is why the test can go on.
  dt::application().quit();
  EXPECT_TRUE(dt::application().quitRequested());
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(logged(dt::log::Level::Info, "application: quit requested"));
  dt::application().reset();
  EXPECT_FALSE(dt::application().quitRequested());
}

// The launcher's contract: xdg-open gets exactly one argument, the address as written, and no
// shell reads it. A stand-in xdg-open earlier on PATH writes down what it was given.
class SystemBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    // A folder of this test's own: ctest runs the tests of this suite side by side.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id is added to the test's name so that two runs at the same time do not share a
    // folder either.
    dir_ = std::filesystem::temp_directory_path() /
           ("deadtime_frontend_browser_" + std::string(info->name()) + "_" +
            std::to_string(::getpid()));
    // A folder left by a broken-off run could hold an old "args" file, which argsWritten would
    // take for the new answer.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const auto script = dir_ / "xdg-open";
    // The script writes the number of arguments and then each one on its own line. It fills a
    // temporary file and renames it at the end, so whoever waits for "args" finds it complete. The
    // stream is a temporary, closed at the end of the statement, before the script can be run.
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\"$(dirname \"$0\")/args\"\n"
                             "echo \"$#\" > \"$out.tmp\"\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                             "mv \"$out.tmp\" \"$out\"\n";
    // A newly written file has no execute permission, and without it the script could not be
    // started from PATH.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    // The folder goes in front so that this xdg-open is found before an installed one; the old
    // entries stay because the script itself needs dirname and mv.
    setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    std::filesystem::remove_all(dir_);
    dt::log::setEcho(true);
  }
  std::string argsWritten() {
    const auto file = dir_ / "args";
    // The launch returns without waiting for the script, so this looks every 10 ms, up to 500
    // times, about 5 seconds. If the file does not appear the result is an empty string, which
    // fails the caller's comparison.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
  std::string oldPath_;
};

TEST_F(SystemBrowserTest, TheAddressIsOneArgumentThatNoShellEverReads) {
  const std::filesystem::path marker = dir_ / "pwned";
  // If a shell read this text, the semicolon or the $(...) would run touch and create the marker
  // file. ${IFS} stands in for a space, because the shell would expand it to one. The backticks
  // and quotes at the end would also change or break the text.
  const std::string address = "https://x.example/?a=1;touch${IFS}" + marker.string() +
                              "&b=$(touch " + marker.string() + ")`id`'\"";
  ASSERT_TRUE(dt::launchSystemBrowser(address));
  // A count of 1 and the unchanged text together show that nothing was split or expanded. This
  // also waits for the script to finish, so the check for the marker below does not come too
  // early.
  EXPECT_EQ(argsWritten(), "1\n" + address + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(SystemBrowserTest, WithoutXdgOpenTheLaunchFailsWithAWarning) {
  // Replaces the whole PATH, so neither the script nor an installed xdg-open can be found;
  // TearDown puts the old value back.
  setenv("PATH", "/nonexistent-deadtime-path", 1);
  dt::log::clear();
  EXPECT_FALSE(dt::launchSystemBrowser("https://x.example/"));
  // back() on an empty log would be undefined, so the test stops here if nothing was logged.
  ASSERT_FALSE(dt::log::lines().empty());
  EXPECT_EQ(dt::log::lines().back().level, dt::log::Level::Warning);
  EXPECT_NE(dt::log::lines().back().text.find("cannot start xdg-open"), std::string::npos);
}

TEST_F(SystemBrowserTest, ALauncherThatGivesUpIsReportedOnceAndOneThatOpensIsNot) {
  // Waits without blocking the game: each look only collects launchers that have ended.
  auto failedWithin = [](std::chrono::seconds limit) {
    std::vector<std::string> failed;
    // Returns as soon as a failure turns up, and returns empty when the limit passes without one.
    // A check that expects no failure therefore takes the full limit.
    for (auto end = std::chrono::steady_clock::now() + limit;
         failed.empty() && std::chrono::steady_clock::now() < end;) {
      failed = dt::takeFailedBrowserLaunches();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return failed;
  };
  ASSERT_TRUE(dt::launchSystemBrowser("https://opens.example/"));
  // Called for its wait alone: once "args" exists the script has done its work, so the second that
  // follows is spent on a launcher that is ending, not one still starting.
  argsWritten();
  EXPECT_TRUE(failedWithin(std::chrono::seconds(1)).empty());

  // xdg-open with no browser to hand the address to ends with a status of its own.
  std::ofstream(dir_ / "xdg-open") << "#!/bin/sh\nexit 3\n";
  // Overwriting the script kept its permissions, so it can still be run without setting them
  // again.
  ASSERT_TRUE(dt::launchSystemBrowser("https://gives-up.example/"));
  EXPECT_EQ(failedWithin(std::chrono::seconds(5)),
            std::vector<std::string>{"https://gives-up.example/"});
  // Taking the failures also removes them, so the same launch is not reported a second time.
  EXPECT_TRUE(dt::takeFailedBrowserLaunches().empty());
}

}  // namespace
}  // namespace frontend_test
