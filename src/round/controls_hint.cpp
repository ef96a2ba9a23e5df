/*
 * Decides on the first frame, from the stored flag, whether the panel shows, then keeps its text
 * matched to the input in use while it stays active. Return goes through the button's click
 * instead of closing the panel directly. The dismiss operation hides the panel and stores the
 * value that onFirstFrame compares against.
 */
#include "round/controls_hint.h"

#include "platform/entity.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "shared/progress_keys.h"

namespace {

const dt::Registration<ControlsHint> registration(
    "ControlsHint", [](dt::TypeBuilder<ControlsHint>& t) {
      t.field("panel", &ControlsHint::panel)
          .field("text", &ControlsHint::text)
          .field("gotit", &ControlsHint::gotit)
          .field("desktopText", &ControlsHint::desktopText)
          .field("touchText", &ControlsHint::touchText)
          .field("shownFor", &ControlsHint::shownFor)
          .operation("dismiss", &ControlsHint::dismiss)
          .required("panel")
          .required("text")
          .required("gotit");
    });

}  // namespace

void ControlsHint::onFirstFrame() {
  const bool seen = world().settings().getInt(dt::progress::kControlsHintSeen,
                                              dt::progress::kControlsHintSeenDefault) ==
                    dt::progress::kControlsHintClosed;
  panel->setActive(!seen);
  if (!seen) showControls();
}

void ControlsHint::onFrame() {
  // The panel's own active state serves as the open flag: once dismiss has hidden it, frames stop
  // here and shownFor stays empty.
  if (!panel->activeSelf()) return;
  showControls();
  const dt::Input& in = world().input();
  if (!in.touchInUse() && in.keyPressed("return") && dt::uiReachable(*gotit)) gotit->click();
}

void ControlsHint::showControls() {
  const bool touch = world().input().touchInUse();
  shownFor = touch ? "touch" : "desktop";
  const std::string& wanted = touch ? touchText : desktopText;
  // This runs each frame while the panel is open, so the text is set only when it differs.
  if (text->text() != wanted) text->setText(wanted);
}

void ControlsHint::dismiss() {
  panel->setActive(false);
  shownFor.clear();
  world().settings().setInt(dt::progress::kControlsHintSeen, dt::progress::kControlsHintClosed);
}
