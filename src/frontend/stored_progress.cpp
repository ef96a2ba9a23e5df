/*
 * Reads saved progress with the shared keys and defaults and puts it on the given texts, returning
 * the raw numbers so the caller need not read the store again.
 */
#include "frontend/stored_progress.h"

#include <string>

#include "frontend/record_text.h"
#include "platform/ui.h"
#include "shared/progress_keys.h"

namespace dt::frontend {

namespace keys = dt::progress;

Records showStoredRecords(SettingsStore& store, UIText& killedText, UIText& survivalText) {
  Records records;
  records.highestKilled =
      store.getInt(keys::kHighestKilledZombies, keys::kHighestKilledZombiesDefault);
  records.highestSurvivalTime =
      store.getFloat(keys::kHighestSurvivalTime, keys::kHighestSurvivalTimeDefault);
  killedText.setText(std::to_string(records.highestKilled));
  // Only the text is rounded: a stored 62.5 shows as "62 Sec" while the returned record keeps
  // 62.5.
  survivalText.setText(survivalTimeText(records.highestSurvivalTime));
  return records;
}

int showStoredBalance(SettingsStore& store, UIText& coinsText) {
  const int coins = store.getInt(keys::kCoinsValue, keys::kCoinsValueDefault);
  store.setInt(keys::kCoinsValue, coins);
  coinsText.setText(std::to_string(coins));
  return coins;
}

}  // namespace dt::frontend
