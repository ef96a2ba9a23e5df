#pragma once
// What the main menu and the shop both show of the saved progress on opening: the records and the
// coin balance. The two screens must read the same keys with the same defaults, or a record set in
// a round could show on one screen and not on the other.
#include "platform/settings_store.h"

namespace dt {
class UIText;
}  // namespace dt

namespace dt::frontend {

struct Records {
  int highestKilled = 0;
  /// Seconds, unrounded.
  float highestSurvivalTime = 0;
};

/// Reads the records from `store` and shows them on the two texts; returns them for the screen's
/// own fields.
Records showStoredRecords(SettingsStore& store, UIText& killedText, UIText& survivalText);

/// Reads the balance from `store` and shows it on `coinsText`. The balance is written back, so that
/// its key exists from the first opening on; returns it for the screen's working copy.
int showStoredBalance(SettingsStore& store, UIText& coinsText);

}  // namespace dt::frontend
