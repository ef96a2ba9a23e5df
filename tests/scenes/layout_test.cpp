// Every shipped screen and every dialog on it, laid out headless on screens from 4:3 to beyond
// 21:9: each screen is reached as a player reaches it (taps on the buttons, a round played to the
// end of its intro, damage that brings up the revive offer), and then no two rectangles a pointer
// can press overlap and every widget shown lies on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/entity.h"
#include "platform/input.h"
#include "platform/kit/player_status.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/toast.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "round/gameplay.h"

namespace scenes_test {
namespace {

struct Screen {
  const char* name;
  dt::Vec2 size;
};

const Screen kScreens[] = {
    {"FourThirds800x600", {800, 600}},      {"FourThirds1024x768", {1024, 768}},
    {"FiveFourths1280x1024", {1280, 1024}}, {"Reference1280x720", {1280, 720}},
    {"Small640x360", {640, 360}},           {"SixteenTenths1440x900", {1440, 900}},
    {"FullHd1920x1080", {1920, 1080}},      {"Phone2340x1080", {2340, 1080}},
    {"Phone2400x1080", {2400, 1080}},       {"UltraWide2560x1080", {2560, 1080}},
    {"UltraWide3440x1440", {3440, 1440}},   {"SuperWide3840x1080", {3840, 1080}},
};

std::string describe(const dt::ScreenRect& r) {
  std::ostringstream out;
  out << "x " << r.min.x << " to " << r.max().x << ", y " << r.min.y << " to " << r.max().y;
  return out.str();
}

bool overlap(const dt::ScreenRect& a, const dt::ScreenRect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

class LayoutWorld {
 public:
  explicit LayoutWorld(dt::Vec2 screen) : screen_(screen) { world.input().setScreenSize(screen); }

  void load(const std::string& scene) {
    ASSERT_TRUE(world.loadSceneNow(scene)) << scene;
    frames(1);
  }
  void frames(int n, float seconds = kStep) {
    for (int i = 0; i < n; ++i) world.frame(seconds);
  }
  void playFor(float seconds) { frames(static_cast<int>(seconds / kStep) + 1); }

  dt::Entity& entity(const std::string& path) const {
    dt::Entity* e = world.findIncludingInactive(path);
    if (!e) throw std::runtime_error("no entity " + path);
    return *e;
  }
  dt::ScreenRect rectOf(const dt::Entity& e) const {
    const std::optional<dt::ScreenRect> r = dt::uiScreenRect(e, screen_);
    if (!r) throw std::runtime_error(e.path() + " has no rectangle");
    return *r;
  }

  /// A finger down and up at the centre of the button, as a player taps it.
  void tap(const std::string& path) {
    dt::Entity& button = entity(path);
    ASSERT_TRUE(button.activeInHierarchy()) << path << " is not shown";
    const dt::ScreenRect r = rectOf(button);
    const dt::Vec2 centre = r.min + r.size * 0.5f;
    world.input().pointerDown(1, centre);
    frames(1);
    world.input().pointerUp(1, centre);
    frames(1);
  }

  /// The menu after the privacy notice, its banner up.
  void openMenu() {
    world.settings().setInt("privacyvalue", 1);
    load("mainmenu");
    playFor(2);
  }
  /// The menu's Shop.
  void openShop() {
    openMenu();
    tap("Canvas/Ongunselection");
    playFor(2);
    ASSERT_EQ(world.sceneName(), "gunselection");
  }
  /// The menu's Play, its interstitial closed: the round as a player starts it.
  void startRound() {
    openMenu();
    tap("Canvas/Onplay");
    frames(1);
    ASSERT_EQ(world.sceneName(), "Gameplay");
    // Nothing comes to bite while the screens are looked at.
    world.find("Gameplay")->get<Gameplay>()->zombiespawnnextvalue = 1e9f;
    if (dt::Entity* ad = world.find("AdInterstitial")) tap(ad->path() + "/adclose");
  }
  /// Past the intro, when every control of the round is up.
  void playRound() {
    startRound();
    playFor(7);
  }
  void bringReviveOffer() {
    playRound();
    world.find("Player")->get<dt::PlayerStatus>()->applyDamage(95);
    frames(1);
  }

  static constexpr float kStep = 0.25f;
  dt::World world{dt::WorldConfig{{std::string(DT_SOURCE_DIR) + "/scenes"}, nullptr, 7}};

 private:
  dt::Vec2 screen_;
};

/// One screen as the player sees it: how to get there and what takes pointers on it.
struct View {
  const char* name;
  std::function<void(LayoutWorld&)> reach;
  /// The dialog or full-screen ad that is up, which then takes every pointer; none for the
  /// screen itself.
  const char* dialog;
  /// Buttons the screen shows by itself at times (a pickup in reach, a mission's step), laid
  /// out with the rest even while hidden.
  std::vector<const char*> shownAtTimes;
};

const View kViews[] = {
    {"Menu", [](LayoutWorld& w) { w.openMenu(); }, nullptr, {}},
    {"MenuPrivacyNotice", [](LayoutWorld& w) { w.load("mainmenu"); }, "Canvas/privacydialog", {}},
    {"MenuSettings",
     [](LayoutWorld& w) {
       w.openMenu();
       w.tap("Canvas/settingsbutton");
     },
     "Canvas/settingdialog",
     {}},
    {"MenuQuit",
     [](LayoutWorld& w) {
       w.openMenu();
       w.tap("Canvas/quitbutton");
     },
     "Canvas/quitdialog",
     {}},
    {"Shop", [](LayoutWorld& w) { w.openShop(); }, nullptr, {}},
    {"ShopLockedGun",
     [](LayoutWorld& w) {
       w.openShop();
       w.tap("Canvas/onnext");
     },
     nullptr,
     {}},
    {"ShopVideo",
     [](LayoutWorld& w) {
       w.openShop();
       w.tap("Canvas/showrewardedad");
     },
     "AdVideo",
     {}},
    {"RoundInterstitial",
     [](LayoutWorld& w) {
       w.openMenu();
       w.tap("Canvas/Onplay");
       w.frames(1);
     },
     "AdInterstitial",
     {}},
    {"Round", [](LayoutWorld& w) { w.playRound(); }, nullptr, {"HUD/pickupbutton"}},
    {"RoundPaused",
     [](LayoutWorld& w) {
       w.playRound();
       w.tap("HUD/OnPauseClick");
     },
     "HUD/pausedialog",
     {}},
    {"RoundReviveOffer", [](LayoutWorld& w) { w.bringReviveOffer(); }, "HUD/videoimg", {}},
    {"RoundReviveVideo",
     [](LayoutWorld& w) {
       w.bringReviveOffer();
       w.tap("HUD/videoimg/showrewardedad");
     },
     "AdVideo",
     {}},
    {"RoundFailed",
     [](LayoutWorld& w) {
       w.bringReviveOffer();
       w.frames(201);
     },
     "HUD/levelfail",
     {}},
    {"Mission",
     [](LayoutWorld& w) { w.load("mission"); },
     nullptr,
     {"HUD/keybutton", "HUD/firebutton"}},
};

void PrintTo(const View& v, std::ostream* out) { *out << v.name; }
void PrintTo(const Screen& s, std::ostream* out) { *out << s.name; }

/// The rectangles a pointer can press on the view, each with its path: every shown button, the
/// move stick, and the ad banner; under a dialog only the dialog's own buttons. A backdrop that
/// stretches over its parent catches what the buttons on it miss and is no target of its own.
std::vector<std::pair<std::string, dt::ScreenRect>> targets(const LayoutWorld& w, const View& v) {
  const dt::Entity* dialog = v.dialog ? &w.entity(v.dialog) : nullptr;
  std::vector<std::pair<std::string, dt::ScreenRect>> out;
  for (const dt::Entity* e : w.world.entities()) {
    if (!e->activeInHierarchy()) continue;
    if (dialog && !e->isDescendantOf(*dialog)) continue;
    const dt::UIButton* button = e->get<dt::UIButton>();
    const dt::UIRect* rect = e->get<dt::UIRect>();
    const bool stick = e->name() == "moveStick";
    const bool banner = e->name() == "AdBanner";
    if (!rect || rect->stretch || !((button && button->acceptsInput()) || stick || banner)) {
      continue;
    }
    out.emplace_back(e->path(), w.rectOf(*e));
  }
  if (!dialog) {
    for (const char* path : v.shownAtTimes) out.emplace_back(path, w.rectOf(w.entity(path)));
  }
  return out;
}

// The log stays quiet while the screens are reached.
class QuietLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
  }
  void TearDown() override { dt::log::setEcho(true); }
};

class ShippedLayoutTest : public QuietLogTest,
                          public ::testing::WithParamInterface<std::tuple<View, Screen>> {};

TEST_P(ShippedLayoutTest, NoTwoTargetsOverlapAndEveryWidgetIsOnScreen) {
  const auto& [view, screen] = GetParam();
  LayoutWorld w(screen.size);
  view.reach(w);
  if (HasFatalFailure()) return;
  if (view.dialog) {
    const dt::Entity& dialog = w.entity(view.dialog);
    ASSERT_TRUE(dialog.activeInHierarchy()) << view.dialog;
    // Only a dialog on top keeps the buttons under it out of reach, as targets() takes it to.
    const dt::UIDialog* top = dt::topDialog(w.world);
    ASSERT_TRUE(top && &top->entity() == &dialog) << view.dialog << " is not the dialog on top";
  }

  const auto pressable = targets(w, view);
  ASSERT_GE(pressable.size(), 1u);
  for (std::size_t i = 0; i < pressable.size(); ++i) {
    for (std::size_t j = i + 1; j < pressable.size(); ++j) {
      EXPECT_FALSE(overlap(pressable[i].second, pressable[j].second))
          << pressable[i].first << " (" << describe(pressable[i].second) << ") and "
          << pressable[j].first << " (" << describe(pressable[j].second) << ")";
    }
  }

  // Every widget shown, texts and pictures included, inside the screen; a dialog's inside its
  // panel too.
  const dt::ScreenRect whole{{0, 0}, screen.size};
  const dt::Entity* dialog = view.dialog ? &w.entity(view.dialog) : nullptr;
  const float slack = 0.01f;  // rounding of the scale
  auto inside = [&](const dt::ScreenRect& r, const dt::ScreenRect& in) {
    return r.min.x >= in.min.x - slack && r.min.y >= in.min.y - slack &&
           r.max().x <= in.max().x + slack && r.max().y <= in.max().y + slack;
  };
  const std::optional<dt::ScreenRect> panel =
      dialog ? dt::uiScreenRect(*dialog, screen.size) : std::nullopt;
  int looked = 0;
  for (const dt::Entity* e : w.world.entities()) {
    if (!e->activeInHierarchy() || !e->get<dt::UIRect>()) continue;
    const dt::ScreenRect r = w.rectOf(*e);
    ++looked;
    EXPECT_TRUE(inside(r, whole)) << e->path() << " (" << describe(r) << ") is off the screen";
    if (panel && e != dialog && e->isDescendantOf(*dialog)) {
      EXPECT_TRUE(inside(r, *panel)) << e->path() << " (" << describe(r) << ") leaves its dialog";
    }
  }
  EXPECT_GT(looked, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kViews),
                                            ::testing::ValuesIn(kScreens)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  std::get<1>(param.param).name;
                         });

/// A toast as a player brings one up: the shop's Buy short of the price, the menu's Rate us with no
/// browser to start.
struct ToastView {
  const char* name;
  std::function<void(LayoutWorld&)> reach;
};

const ToastView kToastViews[] = {
    {"ShopNotEnoughCoins",
     [](LayoutWorld& w) {
       w.openShop();
       w.tap("Canvas/onnext");
       for (int i = 0; i < 5; ++i) {
         const std::string buy = "Canvas/carepuipandbuybutton" + std::to_string(i);
         if (w.entity(buy).activeInHierarchy()) return w.tap(buy);
       }
       FAIL() << "no Buy button shown";
     }},
    {"MenuNoBrowser",
     [](LayoutWorld& w) {
       w.openMenu();
       w.tap("Canvas/Onrateusclick");
     }},
};

void PrintTo(const ToastView& v, std::ostream* out) { *out << v.name; }

class ToastLayoutTest : public QuietLogTest,
                        public ::testing::WithParamInterface<std::tuple<ToastView, Screen>> {};

// What the toast tells of must stay readable beside it: the price a refused Buy falls short of,
// the button that was pressed.
TEST_P(ToastLayoutTest, AToastCoversNoTextAndNothingToPress) {
  const auto& [view, screen] = GetParam();
  LayoutWorld w(screen.size);
  view.reach(w);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(dt::toastText(w.world).empty()) << "no toast is up";
  const dt::Entity& toast = w.entity("Toast");
  const dt::ScreenRect shown = w.rectOf(toast);

  const View plain{view.name, {}, nullptr, {}};
  for (const auto& [path, rect] : targets(w, plain)) {
    EXPECT_FALSE(overlap(shown, rect))
        << "the toast (" << describe(shown) << ") covers " << path << " (" << describe(rect) << ")";
  }
  for (const dt::Entity* e : w.world.entities()) {
    const dt::UIText* text = e->get<dt::UIText>();
    if (!e->activeInHierarchy() || !text || text->text().empty() || e->isDescendantOf(toast)) {
      continue;
    }
    const dt::ScreenRect r = w.rectOf(*e);
    EXPECT_FALSE(overlap(shown, r))
        << "the toast (" << describe(shown) << ") covers the text \"" << text->text() << "\" of "
        << e->path() << " (" << describe(r) << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ToastLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kToastViews),
                                            ::testing::ValuesIn(kScreens)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  std::get<1>(param.param).name;
                         });

}  // namespace
}  // namespace scenes_test
