/*
 * Checks which image counts as the visible face of a button, asked from both sides: from the
 * button to its image, and from an image back to the button it shows. Each case builds a small
 * scene as JSON text, loads it into a fresh world and compares pointers to the components found
 * there. An image on the button itself wins; otherwise a child's image counts if it is active,
 * enabled and covers the whole button. Both queries take the same fixed screen size.
 */
#include "engine/button_look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/entity.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt {
namespace {

constexpr Vec2 kScreen{1280, 720};

// A 96-pixel button in the lower right corner with one child, `icon`, laid out by `iconRect`
// and carrying `iconComponents`; `buttonExtra` adds components to the button itself.
std::string buttonScene(const std::string& iconRect, const std::string& iconComponents,
                        const std::string& iconActive = "true",
                        const std::string& buttonExtra = "") {
  // The pieces are pasted into the JSON as they stand. iconRect is a whole fields object, while
  // iconComponents and buttonExtra follow a component already in the list and so must begin with a
  // comma or be empty.
  return R"({"entities": [{"name": "button", "components": [
      {"type": "UIRect", "fields": {"anchor": [1, 1], "pivot": [1, 1], "offset": [-72, -250],
                                    "size": [96, 96]}},
      {"type": "UIButton"})" +
         buttonExtra + R"(],
    "children": [{"name": "icon", "active": )" +
         iconActive + R"(, "components": [{"type": "UIRect", "fields": )" + iconRect + "}" +
         iconComponents + "]}]}]}";
}

struct LookCase {
  const char* name;
  std::string scene;
  // Which image shows the button: "own", "icon" or "none".
  const char* look;
};

class ButtonLookTest : public ::testing::TestWithParam<LookCase> {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
  }
  void TearDown() override { log::setEcho(true); }
  World world;
};

TEST_P(ButtonLookTest, TheButtonsLookIsItsOwnImageElseAChildImageCoveringIt) {
  const LookCase& c = GetParam();
  ASSERT_TRUE(world.loadSceneText("look", c.scene, "look.json"));
  const Entity& button = *world.findIncludingInactive("button");
  // Includes inactive entities because one case switches the icon off and still needs its image.
  const Entity& icon = *world.findIncludingInactive("button/icon");
  const UIImage* own = button.get<UIImage>();
  const UIImage* iconImage = icon.get<UIImage>();
  const UIImage* expected = std::string(c.look) == "own"    ? own
                            : std::string(c.look) == "icon" ? iconImage
                                                            : nullptr;
  // Without this, a scene that lacks the named image would expect null and could pass against a
  // null answer.
  if (std::string(c.look) != "none") {
    ASSERT_NE(expected, nullptr) << "the scene lacks the image";
  }
  EXPECT_EQ(buttonLook(button, kScreen), expected);

  // The image that is the look shows the button; any other image on the child shows none.
  const UIButton* pressed = button.get<UIButton>();
  if (own) {
    EXPECT_EQ(buttonShownBy(*own, kScreen), pressed);
  }
  // When the button has its own image, the child's picture must lead back to no button, although
  // it covers the same area.
  if (iconImage) {
    EXPECT_EQ(buttonShownBy(*iconImage, kScreen), expected == iconImage ? pressed : nullptr);
  }
}

const std::string kSameRect = R"({"size": [96, 96]})";
const std::string kImage = R"(, {"type": "UIImage", "fields": {"sprite": "icon_thirdperson"}})";

// The button is 96 pixels square: a 120-pixel child covers it, a 60-pixel one does not, and one of
// equal size shifted by 40 leaves a 40-pixel strip bare. The last case gives the button an image
// with no sprite, which still counts as its own look.
INSTANTIATE_TEST_SUITE_P(
    Looks, ButtonLookTest,
    ::testing::Values(
        LookCase{"PictureOnAChildOfTheButtonsSize", buttonScene(kSameRect, kImage), "icon"},
        LookCase{"PictureOnAChildLargerThanTheButton",
                 buttonScene(R"({"size": [120, 120]})", kImage), "icon"},
        LookCase{"PictureOnAChildCoveringOnlyPartOfIt",
                 buttonScene(R"({"size": [60, 60]})", kImage), "none"},
        LookCase{"PictureOnAChildBesideIt",
                 buttonScene(R"({"offset": [40, 0], "size": [96, 96]})", kImage), "none"},
        LookCase{"PictureOnAnInactiveChild", buttonScene(kSameRect, kImage, "false"), "none"},
        LookCase{"PictureOnAChildWithItsImageDisabled",
                 buttonScene(kSameRect,
                             R"(, {"type": "UIImage", "enabled": false,
                                   "fields": {"sprite": "icon_thirdperson"}})"),
                 "none"},
        LookCase{"OnlyALabelOnTheChild",
                 buttonScene(kSameRect, R"(, {"type": "UIText", "fields": {"text": "Go"}})"),
                 "none"},
        LookCase{"AnImageOfItsOwnBeforeAChildsPicture",
                 buttonScene(kSameRect, kImage, "true",
                             R"(, {"type": "UIImage", "fields": {"sprite": "btn_round"}})"),
                 "own"},
        LookCase{"AnImageOfItsOwnAndALabel",
                 buttonScene(kSameRect, R"(, {"type": "UIText", "fields": {"text": "Go"}})", "true",
                             R"(, {"type": "UIImage"})"),
                 "own"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ButtonLook, AnImageUnderNoButtonShowsNone) {
  log::setEcho(false);
  World world;
  ASSERT_TRUE(world.loadSceneText("plain", R"({"entities": [{"name": "panel", "components": [
      {"type": "UIRect"}, {"type": "UIImage"}],
    "children": [{"name": "icon", "components": [{"type": "UIRect"}, {"type": "UIImage"}]}]}]})",
                                  "plain.json"));
  // The panel has an image itself and the icon sits under it, but there is no UIButton on either.
  for (const char* path : {"panel", "panel/icon"}) {
    EXPECT_EQ(buttonShownBy(*world.find(path)->get<UIImage>(), kScreen), nullptr) << path;
  }
  log::setEcho(true);
}

}  // namespace
}  // namespace dt
