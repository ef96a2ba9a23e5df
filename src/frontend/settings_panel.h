#pragma once
// The settings dialog's rows: music volume, effects volume, look speed (mouse and touch alike),
// invert look and shadows. Each button changes its value at once, shows it, keeps it in the store
// under the player's own settings keys (platform/player_settings.h) and, for the two volumes,
// makes the new loudness heard at once. The shadows switch is kept for the renderer, which has no
// shadows yet.
#include "platform/component.h"
#include "platform/handle.h"

namespace dt {
class UIText;
}  // namespace dt

class SettingsPanel : public dt::Component {
 public:
  /// Where each value is shown: "Music: 80%", "Effects: 100%", "Look speed: 1.25x",
  /// "Invert look: Off", "Shadows: On".
  dt::Handle<dt::UIText> musictext;
  dt::Handle<dt::UIText> effectstext;
  dt::Handle<dt::UIText> looktext;
  dt::Handle<dt::UIText> inverttext;
  dt::Handle<dt::UIText> shadowstext;

  /// Volume steps of a tenth, within 0 to 1.
  void musicdown();
  void musicup();
  void effectsdown();
  void effectsup();
  /// Look speed steps of a quarter, within 0.25 and 3.
  void lookdown();
  void lookup();
  void toggleinvert();
  void toggleshadows();

  /// Shows the stored values each time the dialog opens.
  void onActivated() override;

 private:
  template <class Change>
  void change(Change&& how);
  void show();
};
