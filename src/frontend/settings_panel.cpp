/*
 * Edits the player's settings through buttons and keeps no copy of them in the panel. The button
 * methods pass a small edit to change(), which reads the stored settings, applies the edit, writes
 * them back, updates the sound and calls show(). Opening the dialog calls show() alone. Since
 * show() reads the store again, the write has to come before it, or the rows would still show the
 * old value.
 */
#include "frontend/settings_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/entity.h"
#include "platform/player_settings.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

constexpr float kVolumeStep = 0.1f;
constexpr float kLookStep = 0.25f;

// Steps land on whole tenths and quarters however often they are taken: no drift from adding
// floats, and 0 and 1 are reached exactly.
float stepped(float value, float step, int direction, float lo, float hi) {
  // Rounding to a whole count of steps first snaps an off-grid value: a look speed of 1.1 stepped
  // up is 4.4 quarters, rounds to 4, becomes 5 and gives 1.25.
  const float steps = std::round(value / step) + static_cast<float>(direction);
  // One step up from a volume of 1 makes 11 tenths, which the clamp brings back to 1.
  return std::clamp(steps * step, lo, hi);
}

std::string percent(float v) {
  // Rounds instead of truncating, so a float product just under 70 still reads 70%.
  return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

std::string factor(float v) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2fx", static_cast<double>(v));
  return text;
}

const char* onOff(bool on) { return on ? "On" : "Off"; }

const dt::Registration<SettingsPanel> registration("SettingsPanel", [](dt::TypeBuilder<
                                                                        SettingsPanel>& t) {
  t.field("musictext", &SettingsPanel::musictext)
      .field("effectstext", &SettingsPanel::effectstext)
      .field("looktext", &SettingsPanel::looktext)
      .field("inverttext", &SettingsPanel::inverttext)
      .field("shadowstext", &SettingsPanel::shadowstext)
      .operation("musicdown", &SettingsPanel::musicdown)
      .operation("musicup", &SettingsPanel::musicup)
      .operation("effectsdown", &SettingsPanel::effectsdown)
      .operation("effectsup", &SettingsPanel::effectsup)
      .operation("lookdown", &SettingsPanel::lookdown)
      .operation("lookup", &SettingsPanel::lookup)
      .operation("toggleinvert", &SettingsPanel::toggleinvert)
      .operation("toggleshadows", &SettingsPanel::toggleshadows);
  // show() uses these five handles without a null check, so each is declared required.
  for (const char* text : {"musictext", "effectstext", "looktext", "inverttext", "shadowstext"}) {
    t.required(text);
  }
});

}  // namespace

void SettingsPanel::onActivated() { show(); }

template <class Change>
void SettingsPanel::change(Change&& how) {
  dt::SettingsStore& store = world().settings();
  dt::PlayerSettings s = dt::readPlayerSettings(store);
  // The edit works on a fresh copy of everything stored, so the fields it leaves alone are written
  // back as read.
  how(s);
  dt::writePlayerSettings(store, s);
  dt::applySoundSettings(s);
  show();
}

void SettingsPanel::show() {
  const dt::PlayerSettings s = dt::readPlayerSettings(world().settings());
  musictext->setText("Music: " + percent(s.musicVolume));
  effectstext->setText("Effects: " + percent(s.effectsVolume));
  looktext->setText("Look speed: " + factor(s.lookSpeed));
  inverttext->setText(std::string("Invert look: ") + onOff(s.invertLook));
  shadowstext->setText(std::string("Shadows: ") + onOff(s.shadows));
}

void SettingsPanel::musicdown() {
  change([](auto& s) { s.musicVolume = stepped(s.musicVolume, kVolumeStep, -1, 0, 1); });
}
void SettingsPanel::musicup() {
  change([](auto& s) { s.musicVolume = stepped(s.musicVolume, kVolumeStep, +1, 0, 1); });
}
void SettingsPanel::effectsdown() {
  change([](auto& s) { s.effectsVolume = stepped(s.effectsVolume, kVolumeStep, -1, 0, 1); });
}
void SettingsPanel::effectsup() {
  change([](auto& s) { s.effectsVolume = stepped(s.effectsVolume, kVolumeStep, +1, 0, 1); });
}
void SettingsPanel::lookdown() {
  change([](auto& s) {
    s.lookSpeed = stepped(s.lookSpeed, kLookStep, -1, dt::kMinLookSpeed, dt::kMaxLookSpeed);
  });
}
void SettingsPanel::lookup() {
  change([](auto& s) {
    s.lookSpeed = stepped(s.lookSpeed, kLookStep, +1, dt::kMinLookSpeed, dt::kMaxLookSpeed);
  });
}
void SettingsPanel::toggleinvert() {
  change([](auto& s) { s.invertLook = !s.invertLook; });
}
void SettingsPanel::toggleshadows() {
  change([](auto& s) { s.shadows = !s.shadows; });
}
