// The typewriter: one character every tenth of a second of game time, appended to the text.
#include "frontend/autotext.h"

#include <gtest/gtest.h>

#include "frontend_world.h"

namespace frontend_test {
namespace {

class TypewriterTest : public FrontendTest {
 protected:
  autotext& typewriter(const std::string& initial = "", const std::string& custom = "") {
    std::string fields = R"("t": "t")";
    if (!custom.empty()) fields += R"(, "mystring": ")" + custom + R"(")";
    load("intro", R"({"entities": [)" + uiText("t", initial) +
                      R"(, {"name": "autotext", "components": [{"type": "autotext", "fields": {)" +
                      fields + "}}]}]}");
    return component<autotext>("autotext");
  }
};

const std::string kText =
    "Hi Dorvik,Life is full of herdles but a man Know how to survive from those herdles Lets Play "
    "the Game and test your skills of passing those herdles";

TEST_F(TypewriterTest, TheTextIsTheGamesOwnHundredAndFortySevenCharacters) {
  autotext a;
  EXPECT_EQ(a.mystring, kText);
  EXPECT_EQ(a.mystring.size(), 147u);
}

TEST_F(TypewriterTest, OneCharacterAppearsEveryTenthOfASecondCharacterForCharacter) {
  typewriter();
  frames(1, 0.1f);
  // The first frame starts it: the first character at once, the next after each 0.1 s wait.
  for (std::size_t shown = 1; shown <= kText.size(); ++shown) {
    ASSERT_EQ(text("t"), kText.substr(0, shown)) << "after " << shown << " characters";
    frames(1, 0.1f);
  }
  EXPECT_EQ(text("t"), kText);
  frames(20, 0.1f);
  EXPECT_EQ(text("t"), kText) << "it types once";
}

TEST_F(TypewriterTest, EachCharacterComesOnItsFrameAndTheTextTakesFourteenPointSevenSeconds) {
  for (int fps : {30, 60}) {
    SCOPED_TRACE(::testing::Message() << fps << " fps");
    typewriter();
    const double frame = 1.0 / fps;
    const int framesPerCharacter = fps / 10;
    world.frame(frame);  // the first frame starts it, with the first character
    for (std::size_t shown = 1; shown < kText.size(); ++shown) {
      for (int f = 1; f < framesPerCharacter; ++f) world.frame(frame);
      ASSERT_EQ(text("t").size(), shown) << "a frame early";
      world.frame(frame);
      ASSERT_EQ(text("t").size(), shown + 1) << "late";
    }
    // The 147th character 14.6 s after the first: with its own wait the text takes 14.7 s.
    EXPECT_NEAR(world.time().exactLevelTime, frame + 14.6, 1e-9);
    EXPECT_EQ(text("t"), kText);
  }
}

TEST_F(TypewriterTest, TheCommaAfterTheNameIsFollowedDirectlyByTheNextWord) {
  typewriter();
  frames(1, 0.1f);
  frames(10, 0.1f);
  EXPECT_EQ(text("t"), "Hi Dorvik,L");
}

TEST_F(TypewriterTest, ItAppendsToWhatTheTextAlreadyShows) {
  typewriter(">> ");
  frames(3, 0.1f);
  EXPECT_EQ(text("t"), ">> Hi ");
}

TEST_F(TypewriterTest, APausedWorldStopsTheTyping) {
  typewriter();
  frames(3, 0.1f);
  ASSERT_EQ(text("t"), "Hi ");
  world.setTimeScale(0);
  frames(50, 0.1f);
  EXPECT_EQ(text("t"), "Hi ");
  world.setTimeScale(1);
  frames(1, 0.1f);
  EXPECT_EQ(text("t"), "Hi D");
}

TEST_F(TypewriterTest, ACharacterOutsideAsciiIsTypedWholeInOneStep) {
  typewriter("", "a\u00e9b");
  frames(1, 0.1f);
  EXPECT_EQ(text("t"), "a");
  frames(1, 0.1f);
  EXPECT_EQ(text("t"), "a\u00e9");
  frames(1, 0.1f);
  EXPECT_EQ(text("t"), "a\u00e9b");
}

}  // namespace
}  // namespace frontend_test
