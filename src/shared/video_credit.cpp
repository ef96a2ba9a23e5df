/*
 * Reads the stored balance, adds the credit and writes it back; an absent key counts as 0.
 */
#include "shared/video_credit.h"

#include "platform/settings_store.h"
#include "shared/progress_keys.h"

namespace dt::progress {

int creditVideoCoins(SettingsStore& store) {
  const int balance = store.getInt(kCoinsValue, kCoinsValueDefault) + kVideoCredit;
  store.setInt(kCoinsValue, balance);
  return balance;
}

}  // namespace dt::progress
