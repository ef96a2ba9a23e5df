/*
 * Checks on-screen layout, pointer routing, dialogs, button bindings and widget fields by running
 * small scenes in a real World. Helpers build the scene as JSON text, the fixture loads it, and
 * pointer events put into the world's input take effect when a frame is run. Buttons then run
 * their bindings against a probe component, which appends to one shared list of calls that the
 * tests compare in order. Layout tests skip input and ask for an entity's rectangle directly.
 * Because the call list and the log outlive a single test, both are cleared before each one, and
 * again inside a test wherever a later step must be judged alone.
 */
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "field_access.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {
namespace {

using testing_support::getField;
using testing_support::setField;

// Global because the scene loader creates the probes and the tests hold no pointer to them. The
// order of entries matters: tests compare the whole vector, so an extra, missing or swapped call
// fails.
std::vector<std::string> probeCalls;

/// What bindings aim at: each operation notes the entity path and its own name.
class UiTestProbe : public Component {
 public:
  void down() { note("down"); }
  void up() { note("up"); }
  void tap() { note("tap"); }
  // Takes the int that a binding carries after the operation name, so "Target UiTestProbe.count 7"
  // is noted as "Target.count 7".
  void count(int n) { note("count " + std::to_string(n)); }

 private:
  // The path is read at the moment of the call, so a probe in a cloned tree reports the clone's
  // path and can be told apart from its source.
  void note(const std::string& what) { probeCalls.push_back(entity().path() + "." + what); }
};

// Runs during static initialisation, before any test loads a scene. The names given here are the
// ones that scene JSON and binding strings must use; an operation left out of this list could not
// be bound.
const Registration<UiTestProbe> probeRegistration("UiTestProbe", [](TypeBuilder<UiTestProbe>& t) {
  t.operation("down", &UiTestProbe::down)
      .operation("up", &UiTestProbe::up)
      .operation("tap", &UiTestProbe::tap)
      .operation("count", &UiTestProbe::count);
});

/// A button entity at the top-left-anchored reference rectangle (x, y, w, h), bound to the probe
/// on `target` for press and release; its click bindings are `onClick` (JSON list items), by
/// default the probe's tap.
std::string buttonJson(const std::string& name, int x, int y, int w, int h,
                       const std::string& target = "Target", std::string onClick = "") {
  // Holds an opening quote but no closing one: each use appends an operation name and the closing
  // quote. With target "Over", adding down" gives the JSON string "Over UiTestProbe.down".
  const std::string to = "\"" + target + " UiTestProbe.";
  // An empty argument stands for the default tap, so this helper cannot build a button with an
  // empty click list.
  if (onClick.empty()) onClick = to + "tap\"";
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "UIRect", "fields": {"anchor": [0, 0], "pivot": [0, 0], "offset": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [)" + std::to_string(w) +
         ", " + std::to_string(h) + R"(]}},
      {"type": "UIButton", "fields": {"onPress": [)" +
         to + R"(down"], "onRelease": [)" + to + R"(up"], "onClick": [)" + onClick + "]}}]}";
}

std::string sceneJson(const std::vector<std::string>& entities) {
  std::string out = R"({"entities": [)";
  // The separator goes in front of every item but the first, so no trailing comma is left and an
  // empty list still gives valid JSON.
  for (std::size_t i = 0; i < entities.size(); ++i) out += (i ? ", " : "") + entities[i];
  return out + "]}";
}

std::string probeJson(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "UiTestProbe"}]})";
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    // The log is shared by the whole process; without this, lastError and logged could match a
    // line left by an earlier test.
    log::clear();
    probeCalls.clear();
  }
  void TearDown() override { log::setEcho(true); }

  bool load(const std::vector<std::string>& entities) {
    // The last argument is the name that load errors put in front of their message, which the
    // bad-binding test looks for.
    return world.loadSceneText("ui", sceneJson(entities), "ui.json");
  }
  void frame() { world.frame(1.0f / 60); }
  // Runs a frame after the press and another after the lift, so the two reach the buttons in
  // separate frames. Different positions for down and up make a slide, with no move event between
  // them.
  void tap(Vec2 down, Vec2 up) {
    world.input().pointerDown(0, down);
    frame();
    world.input().pointerUp(0, up);
    frame();
  }
  Entity& entity(const std::string& path) {
    // Inactive entities are included because tests look up hidden dialogs and buttons in order to
    // change or inspect them.
    Entity* e = world.findIncludingInactive(path);
    // A wrong path throws, which GoogleTest reports as a failure of the running test, instead of a
    // null dereference that would end the whole run.
    if (!e) throw std::logic_error("no entity " + path);
    return *e;
  }
  std::string lastError() const {
    // Walks from the newest line backwards, so the latest error wins even if other levels were
    // logged after it. With no error logged the result is an empty string.
    for (auto it = log::lines().rbegin(); it != log::lines().rend(); ++it) {
      if (it->level == log::Level::Error) return it->text;
    }
    return {};
  }
  bool logged(const std::string& fragment) const {
    // Matches a fragment at any level, so a test can leave out whatever surrounds the words it
    // cares about.
    for (const log::Line& l : log::lines()) {
      if (l.text.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  // GoogleTest builds a new fixture object for each test, so entities, input state and screen size
  // do not carry over from one test to the next.
  World world;
};

// ---- layout ----------------------------------------------------------------------------------

// The scale is the smaller of width / 1280 and height / 720: a 4:3 screen scales by its width.
TEST_F(UiTest, RectFollowsAnchorPivotOffsetAndTheScreensScale) {
  // Offset and size are in units of the 1280 x 720 reference; screen, min and actualSize are in
  // pixels of the screen being tested.
  struct Case {
    const char* what;
    Vec2 anchor, pivot, offset, size, screen, min, actualSize;
  };
  // Position is anchor * screen + offset * scale - pivot * scaled size. For "top right, 4:3" the
  // scale is min(1024 / 1280, 768 / 720) = 0.8, so the size is 80 x 40 and min.x is 1024 - 16 - 80
  // = 928. For "centred, portrait" the scale is 720 / 1280 = 0.5625, the width 112.5 and min.x 360
  // - 56.25 = 303.75.
  const std::vector<Case> cases = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100}, {1280, 720}, {540, 310}, {200, 100}},
      {"centred, 1080p",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {},
       {200, 100},
       {1920, 1080},
       {810, 465},
       {300, 150}},
      {"top right corner",
       {1, 0},
       {1, 0},
       {-20, 20},
       {100, 50},
       {1280, 720},
       {1160, 20},
       {100, 50}},
      {"top right, wide screen",
       {1, 0},
       {1, 0},
       {-20, 20},
       {100, 50},
       {2560, 1080},
       {2380, 30},
       {150, 75}},
      {"bottom left", {0, 1}, {0, 1}, {10, -10}, {120, 120}, {1280, 720}, {10, 590}, {120, 120}},
      {"bottom left, 1080p",
       {0, 1},
       {0, 1},
       {10, -10},
       {120, 120},
       {1920, 1080},
       {15, 885},
       {180, 180}},
      {"top right, 4:3", {1, 0}, {1, 0}, {-20, 20}, {100, 50}, {1024, 768}, {928, 16}, {80, 40}},
      {"bottom left, 4:3", {0, 1}, {0, 1}, {10, -10}, {120, 120}, {1024, 768}, {8, 664}, {96, 96}},
      {"centred, portrait",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {},
       {200, 100},
       {720, 1280},
       {303.75f, 611.875f},
       {112.5f, 56.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case adds another root entity with the same name; the test works through the returned
    // reference, so the repeated name does no harm.
    Entity& e = world.createEntity("e");
    UIRect* r = e.add<UIRect>();
    r->anchor = c.anchor;
    r->pivot = c.pivot;
    r->offset = c.offset;
    r->size = c.size;
    std::optional<ScreenRect> rect = uiScreenRect(e, c.screen);
    // The result is optional, and ASSERT leaves the test here before the lines below would
    // dereference an empty one.
    ASSERT_TRUE(rect);
    EXPECT_FLOAT_EQ(rect->min.x, c.min.x);
    EXPECT_FLOAT_EQ(rect->min.y, c.min.y);
    EXPECT_FLOAT_EQ(rect->size.x, c.actualSize.x);
    EXPECT_FLOAT_EQ(rect->size.y, c.actualSize.y);
  }
}

TEST_F(UiTest, NestedElementLaysOutInsideNearestLaidOutAncestor) {
  // Group has no UIRect and sits between the two that do, so Icon has to be placed from Panel's
  // corner. Panel gives only a size, which also pins the default anchor and pivot to the centre.
  ASSERT_TRUE(load({R"({"name": "Panel", "components": [
      {"type": "UIRect", "fields": {"size": [400, 300]}}],
    "children": [{"name": "Group", "children": [{"name": "Icon", "components": [
      {"type": "UIRect", "fields": {"anchor": [0, 0], "pivot": [0, 0], "offset": [10, 10],
                                    "size": [50, 50]}}]}]}]})"}));
  struct Case {
    Vec2 screen, panelMin, iconMin, iconSize;
  };
  // At 1920 x 1080 the scale is 1.5: Panel becomes 600 x 450 and starts at 960 - 300 = 660, and
  // Icon's offset of 10 becomes 15, giving 675. The offset is thus scaled once, not once per
  // level.
  for (const Case& c : std::vector<Case>{{{1280, 720}, {440, 210}, {450, 220}, {50, 50}},
                                         {{1920, 1080}, {660, 315}, {675, 330}, {75, 75}}}) {
    SCOPED_TRACE(c.screen.x);
    std::optional<ScreenRect> panel = uiScreenRect(entity("Panel"), c.screen);
    std::optional<ScreenRect> icon = uiScreenRect(entity("Panel/Group/Icon"), c.screen);
    ASSERT_TRUE(panel && icon);
    EXPECT_FLOAT_EQ(panel->min.x, c.panelMin.x);
    EXPECT_FLOAT_EQ(panel->min.y, c.panelMin.y);
    EXPECT_FLOAT_EQ(icon->min.x, c.iconMin.x);
    EXPECT_FLOAT_EQ(icon->min.y, c.iconMin.y);
    EXPECT_FLOAT_EQ(icon->size.x, c.iconSize.x);
  }
  // An entity without a UIRect has no rectangle of its own, even though its child is laid out
  // through it.
  EXPECT_FALSE(uiScreenRect(entity("Panel/Group"), {1280, 720}));
}

TEST_F(UiTest, StretchedRectCoversItsParentWhateverItsOwnFields) {
  // The size, offset and anchor given here would move or shrink an ordinary rectangle; they are
  // set so that the test notices if a stretched one starts to obey them.
  ASSERT_TRUE(load({R"({"name": "Fade", "components": [
      {"type": "UIRect", "fields": {"stretch": true, "size": [10, 10], "offset": [5, 5]}}]})",
                    R"({"name": "Panel", "components": [
      {"type": "UIRect", "fields": {"size": [400, 300]}}],
    "children": [{"name": "Backdrop", "components": [
      {"type": "UIRect", "fields": {"stretch": true, "anchor": [0, 0]}}]}]})"}));
  // The three screens give scales of 1, 0.8 and 1.5. The comparisons are exact, since a stretched
  // rectangle should take over its parent's numbers and not recompute them.
  for (const Vec2 screen : {Vec2{1280, 720}, Vec2{1024, 768}, Vec2{2560, 1080}}) {
    SCOPED_TRACE(screen.x);
    std::optional<ScreenRect> fade = uiScreenRect(entity("Fade"), screen);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->min, (Vec2{0, 0}));
    EXPECT_EQ(fade->size, screen);
    std::optional<ScreenRect> panel = uiScreenRect(entity("Panel"), screen);
    std::optional<ScreenRect> backdrop = uiScreenRect(entity("Panel/Backdrop"), screen);
    ASSERT_TRUE(panel && backdrop);
    EXPECT_EQ(backdrop->min, panel->min);
    EXPECT_EQ(backdrop->size, panel->size);
  }
}

// ---- pointer routing -------------------------------------------------------------------------

TEST_F(UiTest, GesturesOnAButtonPressReleaseAndClick) {
  // The button covers x from 100 up to 300 and y from 100 up to 200. Pointer positions equal
  // reference units here because the screen size is left at its starting value, where the scale is
  // 1.
  ASSERT_TRUE(load({probeJson("Target"), buttonJson("Fire", 100, 100, 200, 100)}));
  struct Case {
    const char* what;
    Vec2 down, up;
    std::vector<std::string> calls;
  };
  // The button under the pointer at the press owns the gesture: sliding off still gives it the
  // release but no click, and sliding on from elsewhere gives it nothing. The rectangle is half
  // open, so x = 100 hits and x = 300 misses, which keeps two touching buttons from sharing an
  // edge.
  const std::vector<Case> cases = {
      {"tap inside", {150, 150}, {160, 160}, {"Target.down", "Target.up", "Target.tap"}},
      {"slide off before lifting", {150, 150}, {500, 500}, {"Target.down", "Target.up"}},
      {"slide on from outside", {500, 500}, {150, 150}, {}},
      {"top left edge belongs to it",
       {100, 100},
       {100, 100},
       {"Target.down", "Target.up", "Target.tap"}},
      {"right edge does not", {300, 150}, {300, 150}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    probeCalls.clear();
    tap(c.down, c.up);
    EXPECT_EQ(probeCalls, c.calls);
  }
}

TEST_F(UiTest, ButtonIsHeldFromPointerDownUntilUp) {
  ASSERT_TRUE(load({probeJson("Target"), buttonJson("Fire", 100, 100, 200, 100)}));
  auto* button = entity("Fire").get<UIButton>();
  // Uses pointer 3 to show that a button follows whichever pointer pressed it, not just pointer 0.
  world.input().pointerDown(3, {150, 150});
  frame();
  EXPECT_TRUE(button->isHeld());
  EXPECT_EQ(probeCalls, std::vector<std::string>{"Target.down"});
  world.input().pointerMove(3, {170, 170});
  // Two frames pass with the pointer down, so a button that ran its press binding again every
  // frame would add calls and fail the final comparison.
  frame();
  frame();
  EXPECT_TRUE(button->isHeld());
  world.input().pointerUp(3, {170, 170});
  frame();
  EXPECT_FALSE(button->isHeld());
  EXPECT_EQ(probeCalls, (std::vector<std::string>{"Target.down", "Target.up", "Target.tap"}));
}

TEST_F(UiTest, TopmostButtonWinsAndImagesAndTextsDoNotBlock) {
  // The two buttons overlap from 200 to 300 on both axes, and Second comes later in the scene, so
  // it is on top. Cover comes last and spans the whole screen with an image and a text but no
  // button, so it would swallow both taps if such widgets blocked.
  ASSERT_TRUE(
      load({probeJson("Under"), probeJson("Over"), buttonJson("First", 100, 100, 200, 200, "Under"),
            buttonJson("Second", 200, 200, 200, 200, "Over"),
            R"({"name": "Cover", "components": [
                        {"type": "UIRect", "fields": {"size": [1280, 720]}},
                        {"type": "UIImage"}, {"type": "UIText", "fields": {"text": "paused"}}]})"}));
  tap({250, 250}, {250, 250});
  EXPECT_EQ(probeCalls, (std::vector<std::string>{"Over.down", "Over.up", "Over.tap"}));
  probeCalls.clear();
  // Only First covers this point, which shows that Second wins by overlap and not by taking every
  // tap.
  tap({150, 150}, {150, 150});
  EXPECT_EQ(probeCalls, (std::vector<std::string>{"Under.down", "Under.up", "Under.tap"}));
}

TEST_F(UiTest, ButtonsThatCannotTakeInputLetThePointerThrough) {
  // The change is a plain function pointer, which the lambdas in the table can convert to because
  // they capture nothing.
  struct Case {
    const char* what;
    void (*change)(Entity& front);
    const char* reached;
  };
  // The first row changes nothing and is the control: it proves that Front wins this spot, so
  // "Under" in the other rows must come from the change.
  const std::vector<Case> cases = {
      {"front button able", [](Entity&) {}, "Over"},
      {"inactive entity", [](Entity& b) { b.setActive(false); }, "Under"},
      {"inactive parent", [](Entity& b) { b.parent()->setActive(false); }, "Under"},
      {"disabled component", [](Entity& b) { b.get<UIButton>()->setEnabled(false); }, "Under"},
      {"not interactable", [](Entity& b) { b.get<UIButton>()->interactable = false; }, "Under"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scene is loaded again for each case, so a button disabled by one row does not affect the
    // next. Dialog is just an entity name here; it has no UIDialog and blocks nothing by itself.
    ASSERT_TRUE(load({probeJson("Under"), probeJson("Over"),
                      buttonJson("Back", 100, 100, 200, 200, "Under"),
                      R"({"name": "Dialog", "children": [)" +
                          buttonJson("Front", 100, 100, 200, 200, "Over") + "]}"}));
    c.change(entity("Dialog/Front"));
    probeCalls.clear();
    tap({150, 150}, {150, 150});
    const std::string r = c.reached;
    EXPECT_EQ(probeCalls, (std::vector<std::string>{r + ".down", r + ".up", r + ".tap"}));
  }
}

// ---- dialogs ---------------------------------------------------------------------------------

/// A panel at the reference rectangle (x, y, w, h) with a UIDialog (unless `dialog` is false),
/// holding `children` (JSON entities).
std::string panelJson(const std::string& name, int x, int y, int w, int h,
                      const std::vector<std::string>& children, bool dialog = true) {
  std::string kids;
  // Children are laid out from the panel's top left corner, so a child button at (0, 0) in a panel
  // at x = 400 covers 400 up to 500 on a screen of scale 1.
  for (const std::string& c : children) kids += (kids.empty() ? "" : ", ") + c;
  return R"({"name": ")" + name + R"(", "components": [)" +
         (dialog ? R"({"type": "UIDialog"}, )" : "") +
         R"({"type": "UIRect", "fields": {"anchor": [0, 0], "pivot": [0, 0], "offset": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [)" + std::to_string(w) +
         ", " + std::to_string(h) + R"(]}}, {"type": "UIImage"}], "children": [)" + kids + "]}";
}

/// A button of play: hidden under any shown dialog.
std::string playButtonJson(const std::string& name, int x, int y, int w, int h,
                           const std::string& target) {
  std::string b = buttonJson(name, x, y, w, h, target);
  const std::string at = R"("components": [)";
  // Inserts right after the bracket that opens the component list. The added item ends in a comma,
  // which is valid only because buttonJson puts other components after it.
  return b.insert(b.find(at) + at.size(), R"({"type": "UIHideUnderDialog"}, )");
}

// The menu's quit dialog over Shop, the round's pause dialog under its failure dialog, an ad over
// both: what a tap reaches while dialogs are up.
TEST_F(UiTest, AShownDialogTakesEveryPointerButWhatIsDrawnOverIt) {
  // The dialogs in `hidden` are switched off after loading, so an empty list leaves both Lower and
  // Upper shown.
  struct Case {
    const char* what;
    std::vector<const char*> hidden;  // dialogs hidden before the tap
    Vec2 at;
    const char* reached;  // nullptr: nothing
  };
  // Drawing follows scene order: BackButton, Lower, Upper, LaterButton, PlayButton. The topmost
  // shown dialog blocks everything drawn before it, even outside its own panel: (450, 150) lies
  // left of Upper, which starts at x = 600, yet Lower's button gets nothing. PlayButton is drawn
  // after both dialogs like LaterButton, but its UIHideUnderDialog takes it away.
  const std::vector<Case> cases = {
      {"a button drawn before the dialog, outside the panel", {"Upper"}, {150, 150}, nullptr},
      {"the dialog's own button", {"Upper"}, {450, 150}, "Inside"},
      {"a button drawn after the dialog (an ad's)", {"Upper"}, {950, 150}, "Later"},
      {"a button of play drawn after the dialog (the crosshair)", {"Upper"}, {1050, 150}, nullptr},
      {"the lower dialog's button under the upper dialog", {}, {450, 150}, nullptr},
      {"the upper dialog's button", {}, {650, 150}, "UpperButton"},
      {"no dialog: the button behind", {"Upper", "Lower"}, {150, 150}, "Back"},
      {"no dialog: the button of play", {"Upper", "Lower"}, {1050, 150}, "Play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(load(
        {probeJson("Back"), probeJson("Inside"), probeJson("UpperButton"), probeJson("Later"),
         probeJson("Play"), buttonJson("BackButton", 100, 100, 100, 100, "Back"),
         panelJson("Lower", 400, 100, 400, 400, {buttonJson("b", 0, 0, 100, 100, "Inside")}),
         panelJson("Upper", 600, 100, 200, 200, {buttonJson("b", 0, 0, 100, 100, "UpperButton")}),
         buttonJson("LaterButton", 900, 100, 100, 100, "Later"),
         playButtonJson("PlayButton", 1000, 100, 100, 100, "Play")}));
    for (const char* h : c.hidden) entity(h).setActive(false);
    probeCalls.clear();
    tap(c.at, c.at);
    if (!c.reached) {
      // The message is evaluated only when the check fails, which means the list has an entry, so
      // front() is not called on an empty vector.
      EXPECT_TRUE(probeCalls.empty()) << probeCalls.front();
    } else {
      const std::string r = c.reached;
      EXPECT_EQ(probeCalls, (std::vector<std::string>{r + ".down", r + ".up", r + ".tap"}));
    }
  }
}

TEST_F(UiTest, TheTopDialogHidesTheWidgetsOfPlayAndDecidesWhatKeysMayPress) {
  ASSERT_TRUE(
      load({probeJson("Target"), buttonJson("Menu", 100, 100, 100, 100),
            playButtonJson("Pause", 1100, 20, 80, 80, "Target"),
            panelJson("Pause dialog", 400, 100, 400, 400, {buttonJson("Resume", 0, 0, 100, 100)}),
            panelJson("Plain panel", 0, 600, 100, 100, {}, false)}));
  // These references and pointers stay in use for the whole test: switching entities or components
  // on and off does not recreate them.
  Entity& dialog = entity("Pause dialog");
  auto* pause = entity("Pause").get<UIButton>();
  auto* menu = entity("Menu").get<UIButton>();
  auto* resume = entity("Pause dialog/Resume").get<UIButton>();

  // Plain panel comes later in the scene but has no UIDialog, so it must not be picked as the top
  // dialog.
  EXPECT_EQ(topDialog(world), dialog.get<UIDialog>());
  EXPECT_TRUE(hiddenUnderDialog(entity("Pause")));
  // Menu is not hidden, since it lacks UIHideUnderDialog, but it is still out of reach below
  // because the dialog covers it. Being drawn and being pressable are separate answers.
  EXPECT_FALSE(hiddenUnderDialog(entity("Menu")));
  EXPECT_FALSE(uiReachable(*pause));
  EXPECT_FALSE(uiReachable(*menu));
  EXPECT_TRUE(uiReachable(*resume));

  dialog.setActive(false);
  EXPECT_EQ(topDialog(world), nullptr) << "a panel without UIDialog is no dialog";
  EXPECT_TRUE(uiReachable(*pause));
  EXPECT_TRUE(uiReachable(*menu));
  EXPECT_FALSE(uiReachable(*resume)) << "hidden with its dialog";

  dialog.setActive(true);
  // The entity stays active and only its UIDialog is off, so the panel remains in the scene while
  // it stops counting as a dialog.
  dialog.get<UIDialog>()->setEnabled(false);
  EXPECT_EQ(topDialog(world), nullptr) << "a disabled UIDialog shows no dialog";
  EXPECT_TRUE(uiReachable(*pause));
}

TEST_F(UiTest, HeldButtonIsReleasedEvenWhenHiddenButNotClicked) {
  ASSERT_TRUE(load({probeJson("Target"), buttonJson("Fire", 100, 100, 200, 100)}));
  world.input().pointerDown(0, {150, 150});
  frame();
  // Hidden between press and lift. The release must still run, or whatever the press started would
  // never be stopped; the click is dropped because the button can no longer take input.
  entity("Fire").setActive(false);
  world.input().pointerUp(0, {150, 150});
  frame();
  EXPECT_EQ(probeCalls, (std::vector<std::string>{"Target.down", "Target.up"}));
}

TEST_F(UiTest, InputResetReleasesHeldButtonWithoutClick) {
  ASSERT_TRUE(load({probeJson("Target"), buttonJson("Fire", 100, 100, 200, 100)}));
  world.input().pointerDown(0, {150, 150});
  frame();
  // The reset forgets the pointer without an up event, so the button has to notice in the next
  // frame that its pointer is gone and run the release itself.
  world.input().reset();
  frame();
  EXPECT_EQ(probeCalls, (std::vector<std::string>{"Target.down", "Target.up"}));
  EXPECT_FALSE(entity("Fire").get<UIButton>()->isHeld());
}

TEST_F(UiTest, HitAreaScalesWithTheActualScreen) {
  ASSERT_TRUE(load({probeJson("Target"), buttonJson("Fire", 100, 100, 200, 100)}));
  // At 1920 x 1080 the scale is 1.5, so the button covers x from 150 up to 450 and y from 150 up
  // to 300.
  world.input().setScreenSize({1920, 1080});
  tap({420, 280}, {420, 280});  // outside the 1280 x 720 rectangle, inside the scaled one
  EXPECT_EQ(probeCalls, (std::vector<std::string>{"Target.down", "Target.up", "Target.tap"}));
  probeCalls.clear();
  tap({140, 140}, {140, 140});  // inside at the reference size, left of the scaled one
  EXPECT_TRUE(probeCalls.empty());
}

// ---- operations and bindings -----------------------------------------------------------------

TEST_F(UiTest, OperationsByNameRunTheirBindingsAndRefuseWhenNotInteractable) {
  ASSERT_TRUE(load({probeJson("Target"),
                    buttonJson("Fire", 0, 0, 10, 10, "Target",
                               R"("Target UiTestProbe.count 7", "Target UiTestProbe.tap")")}));
  Component& button = *entity("Fire").get<UIButton>();
  // Calls the operations by name with no pointer involved, so each runs its own binding list
  // without needing the one before it. The two click bindings run in the order they are written.
  for (const char* op : {"press", "release", "click"}) testing_support::callOperation(button, op);
  EXPECT_EQ(probeCalls,
            (std::vector<std::string>{"Target.down", "Target.up", "Target.count 7", "Target.tap"}));
  probeCalls.clear();
  // Refusal applies to calls by name as well as to taps, so other code cannot press a button that
  // the player could not.
  entity("Fire").get<UIButton>()->interactable = false;
  testing_support::callOperation(button, "click");
  testing_support::callOperation(button, "press");
  EXPECT_TRUE(probeCalls.empty());
  EXPECT_TRUE(logged("Fire: UIButton.click ignored, the button is not interactable"));
}

TEST_F(UiTest, BadBindingsAreRefusedAtLoadWithTheReason) {
  struct Case {
    const char* binding;
    const char* reason;
  };
  // The rows cover an operation, a type and an entity that do not exist, a missing and a surplus
  // argument, an entity that lacks the component, a string without a path, an extra dot, and a
  // JSON number where a string is needed.
  const std::vector<Case> cases = {
      {R"("Target UiTestProbe.nothing")", R"(UiTestProbe has no operation "nothing")"},
      {R"("Target NoSuchType.down")", R"(unknown component type "NoSuchType")"},
      {R"("Nobody UiTestProbe.down")", R"(no single entity at "Nobody")"},
      {R"("Target UiTestProbe.count")", "UiTestProbe.count takes an int argument"},
      {R"("Target UiTestProbe.down 3")", "UiTestProbe.down takes no argument"},
      {R"("Fire UiTestProbe.down")", R"(entity "Fire" has no UiTestProbe)"},
      {R"("UiTestProbe.down")", R"(expected "PATH TYPE.OP" or "PATH TYPE.OP INT")"},
      {R"("Target UiTestProbe.down.x")", R"(expected "PATH TYPE.OP")"},
      {"42", R"(expected "PATH TYPE.OP")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binding);
    // Cleared per case so that lastError cannot return the error of the previous row.
    log::clear();
    EXPECT_FALSE(load({probeJson("Target"),
                       R"({"name": "Fire", "components": [{"type": "UIButton",
                           "fields": {"onClick": [)" +
                           std::string(c.binding) + "]}}]}"}));
    // The message must lead a scene's writer to the spot: file, entity and field come first, and
    // the reason is checked separately.
    EXPECT_NE(lastError().find("ui.json: entity \"Fire\", field \"UIButton.onClick\""),
              std::string::npos)
        << lastError();
    EXPECT_NE(lastError().find(c.reason), std::string::npos) << lastError();
    // A refused load leaves no half-built Fire in the world.
    EXPECT_EQ(world.findIncludingInactive("Fire"), nullptr);
  }
}

TEST_F(UiTest, BindingToAPathWithSpacesReadsBackAsWritten) {
  // The path itself contains a space, so the text cannot simply be cut at the first one: type,
  // operation and argument have to be told apart from the path.
  ASSERT_TRUE(load({R"({"name": "HUD", "children": [)" + probeJson("Big Panel") + "]}",
                    buttonJson("Fire", 0, 0, 10, 10, "HUD/Big Panel",
                               R"("HUD/Big Panel UiTestProbe.count 3")")}));
  auto& button = *entity("Fire").get<UIButton>();
  // Reading the field gives back the same text, path, operation and argument included, so a
  // binding survives being read and written again.
  EXPECT_EQ(getField(button, "onClick"), Value(Value::List{"HUD/Big Panel UiTestProbe.count 3"}));
  ASSERT_EQ(button.onClick.size(), 1u);
  EXPECT_EQ(button.onClick[0].target(), &entity("HUD/Big Panel"));
  EXPECT_EQ(button.onClick[0].argument, 3);
  button.click();
  EXPECT_EQ(probeCalls, std::vector<std::string>{"HUD/Big Panel.count 3"});
}

TEST_F(UiTest, BindingWhoseTargetIsGoneWarnsInsteadOfRunning) {
  ASSERT_TRUE(load({probeJson("Target"), buttonJson("Fire", 0, 0, 10, 10)}));
  world.destroy(entity("Target"));
  // Gives the world a frame after the destroy before the binding is looked at.
  frame();
  auto& button = *entity("Fire").get<UIButton>();
  EXPECT_EQ(button.onClick[0].target(), nullptr);
  button.click();
  EXPECT_TRUE(probeCalls.empty());
  EXPECT_TRUE(logged("button binding UiTestProbe.tap not run: its entity is gone"));
  // The dead binding keeps its place in the list and reads back as an empty Value, so the number
  // of entries does not change.
  EXPECT_EQ(getField(button, "onClick"), Value(Value::List{Value()}));
}

TEST_F(UiTest, ClonedButtonAimsAtTheCopyOfATargetInsideItsTree) {
  // One binding aims inside the tree to be cloned and one outside it. The copy's press must reach
  // the copied Target, while its click must still reach the single Outside.
  ASSERT_TRUE(
      load({probeJson("Outside"),
            R"({"name": "Dialog", "active": false, "children": [)" + probeJson("Target") + ", " +
                buttonJson("Ok", 0, 0, 10, 10, "Dialog/Target", R"("Outside UiTestProbe.tap")") +
                "]}"}));
  Entity& copy = world.instantiate(entity("Dialog"));
  // The source is written as inactive, so the copy is switched on before its button is used.
  copy.setActive(true);
  auto& button = *copy.findChild("Ok")->get<UIButton>();
  button.press();
  button.click();
  EXPECT_EQ(probeCalls, (std::vector<std::string>{"Dialog(Clone)/Target.down", "Outside.tap"}));
}

// ---- widgets ---------------------------------------------------------------------------------

TEST_F(UiTest, FillAmountStaysWithinZeroAndOneHoweverItIsWritten) {
  Entity& e = world.createEntity("bar");
  UIImage& image = *e.add<UIImage>();
  struct Case {
    float written, read;
  };
  // NaN compares false with both limits, so a clamp made of two plain comparisons would let it
  // through; the expected result is 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : std::vector<Case>{{1.5f, 1}, {-0.2f, 0}, {0.25f, 0.25f}, {nan, 0}}) {
    SCOPED_TRACE(c.written);
    // Starts from 0.5, which is none of the expected results, so a write that was silently ignored
    // would be caught. The same is done before the write through the field.
    image.setFillAmount(0.5f);
    image.setFillAmount(c.written);
    EXPECT_EQ(image.fillAmount(), c.read);
    image.setFillAmount(0.5f);
    // An empty string means the write was accepted: values out of range are clamped, not refused.
    EXPECT_EQ(setField(image, "fillAmount", Value(c.written)), "");
    EXPECT_EQ(image.fillAmount(), c.read);
    EXPECT_EQ(getField(image, "fillAmount"), Value(c.read));
  }
  // The revive countdown lowers a full bar by 0.005 a frame; clamped, it reaches 0 on frame 201.
  image.setFillAmount(1);
  int frames = 0;
  // In exact arithmetic 200 steps of 0.005 would empty the bar. Rounding leaves a small positive
  // rest after the 200th, and one more step takes it below zero, where it is clamped.
  while (image.fillAmount() > 0) {
    image.setFillAmount(image.fillAmount() - 0.005f);
    ++frames;
  }
  EXPECT_EQ(frames, 201);
}

TEST_F(UiTest, SliderValueStaysInItsRangeWhateverTheOrderOfWrites) {
  struct Write {
    const char* field;
    float value;
  };
  struct Case {
    const char* what;
    std::vector<Write> writes;
    float min, max, value;
  };
  // A new slider runs from 0 to 1, and each write restores min <= value <= max at once. In the
  // last row max = -4 pulls min and value down to -4, min = -10 widens the range again, and -7
  // then fits.
  const std::vector<Case> cases = {
      {"above max", {{"value", 2}}, 0, 1, 1},
      {"below min", {{"value", -1}}, 0, 1, 0},
      {"inside", {{"value", 0.7f}}, 0, 1, 0.7f},
      {"range shrinks under the value", {{"value", 0.8f}, {"max", 0.3f}}, 0, 0.3f, 0.3f},
      {"wider range then value", {{"max", 100}, {"min", 10}, {"value", 50}}, 10, 100, 50},
      {"min above max lifts max", {{"min", 5}}, 5, 5, 5},
      {"max below min lowers min", {{"max", -4}, {"min", -10}, {"value", -7}}, -10, -4, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new slider per case, so each row starts from the default range and not from what the last
    // row left.
    Entity& e = world.createEntity("slider");
    UISlider& slider = *e.add<UISlider>();
    for (const Write& w : c.writes) EXPECT_EQ(setField(slider, w.field, Value(w.value)), "");
    EXPECT_EQ(slider.minValue(), c.min);
    EXPECT_EQ(slider.maxValue(), c.max);
    EXPECT_EQ(slider.value(), c.value);
  }
  UISlider& direct = *world.createEntity("direct").add<UISlider>();
  // The setter called from code clamps just as the write through the field does.
  direct.setValue(1.7f);
  EXPECT_EQ(direct.value(), 1);
}

TEST_F(UiTest, TextAndNamedEnumFieldsReadAndRefuseByName) {
  ASSERT_TRUE(load({R"({"name": "timer", "components": [{"type": "UIText", "fields":
      {"text": "0", "alignment": "top-right", "fontSize": 48}},
      {"type": "UIImage", "fields": {"sprite": "icon_coin", "fillMethod": "radial"}}]})"}));
  auto& text = *entity("timer").get<UIText>();
  auto& image = *entity("timer").get<UIImage>();
  EXPECT_EQ(text.text(), "0");
  EXPECT_EQ(text.alignment, TextAlign::TopRight);
  EXPECT_EQ(image.fillMethod, FillMethod::Radial);
  EXPECT_EQ(image.sprite().name, "icon_coin");
  text.setText("12");
  EXPECT_EQ(getField(text, "text"), Value("12"));
  EXPECT_EQ(getField(text, "alignment"), Value("top-right"));
  // An unknown name is refused with a message that lists the accepted ones, and the alignment set
  // before must survive the refused write.
  EXPECT_NE(setField(text, "alignment", Value("middle")).find("one of top-left, top"),
            std::string::npos);
  EXPECT_EQ(text.alignment, TextAlign::TopRight);
}

}  // namespace
}  // namespace dt
