/*
 * Runs the gun shop on top of the settings store, which holds the balance, the owned guns and the
 * equipped gun. The first frame reads all of that into the fields and onto the screen; after that,
 * showcarvalue says which gun the browse, buy and equip handlers act on. Whether a gun counts as
 * locked while browsing is read from its panel's looks, so a purchase must switch those as well as
 * the store. The registration at the end checks the scene references that the handlers use without
 * testing them.
 */
#include "frontend/gunselection.h"

#include <algorithm>
#include <array>
#include <string>

#include "frontend/gun_stats.h"
#include "frontend/open_address.h"
#include "frontend/stored_progress.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/toast.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "shared/progress_keys.h"
#include "shared/video_credit.h"

namespace keys = dt::progress;

// Gun indices from this class are passed straight to the key functions of the progress module, so
// both counts must agree.
static_assert(gunselection::kGunCount == keys::kGunCount);

namespace {

constexpr const char* kEquipLabel = "Equip";
constexpr const char* kEquippedLabel = "Equiped";
// Child positions inside a status panel; panelsCheck makes sure that both children exist.
constexpr int kLockedLook = 0;
constexpr int kOwnedLook = 1;
constexpr const char* kNotEnoughCoins = "Not enough coins";

// Works one way only: nothing here brings the locked look back, as a gun once bought stays owned.
void showOwnedLook(dt::Entity& panel) {
  panel.child(kLockedLook)->setActive(false);
  panel.child(kOwnedLook)->setActive(true);
}

}  // namespace

// The order matters: ownership is read and the panels are set before the buttons are chosen,
// because that choice looks at gun 0's locked look.
void gunselection::onFirstFrame() {
  dt::SettingsStore& store = world().settings();

  // The records, worded as the main menu words them, so the two screens never disagree.
  const dt::frontend::Records records =
      dt::frontend::showStoredRecords(store, *highestkilledvaluetext, *highestsurvivevaluetext);
  highestkilledvalue = records.highestKilled;
  highestsurvivaltime = records.highestSurvivalTime;

  // The shop's music is heard, whatever the scene file says of its source's mute.
  musicsource->mute = false;

  // The equipped gun and the balance are written back, so both keys exist from now on: later
  // reads (browsing, buying) never fall to their defaults.
  equipvalue = store.getInt(keys::kGunValue, keys::kGunValueDefault);
  store.setInt(keys::kGunValue, equipvalue);
  coinsvalue = dt::frontend::showStoredBalance(store, *coinstext);

  // Ownership; guns not owned keep the scene's locked look.
  const std::array<int*, kGunCount> owned = {&gun1, &gun2, &gun3, &gun4, &gun5};
  // The array of pointers lets the five separate fields be filled by index: k = 2 reads the key of
  // gun 2 into gun3.
  for (int k = 0; k < kGunCount; ++k) {
    *owned[static_cast<std::size_t>(k)] =
        store.getInt(keys::gunOwnedKey(k), keys::gunOwnedDefault(k));
  }
  for (int k = 0; k < kGunCount; ++k) {
    if (*owned[static_cast<std::size_t>(k)] == keys::kGunOwned) showOwnedLook(panel(k));
  }

  // The carousel opens on gun 0, so its buttons are the ones shown.
  showButtonsFor(panel(0).child(kLockedLook)->activeInHierarchy());

  // The equipped label is set only when gun 0 is the one equipped; otherwise the label keeps the
  // scene's text.
  if (equipvalue == 0) setEquipLabel(kEquippedLabel);

  // Without texts to fill, the round's scene is not opened at all. If the read fails, statsLines_
  // stays empty and showGunStats blanks the texts.
  if (!gunstatstexts.empty()) {
    if (auto guns = dt::frontend::readRoundGunStats(world(), statsscene, statsweapons)) {
      for (const dt::frontend::GunStats& g : *guns) {
        statsLines_.push_back(dt::frontend::gunStatsLines(g));
      }
    }
    showGunStats();
  }
}

// A gun without known figures gets empty lines, so the previous gun's numbers never stay on
// screen. The inner index is in range because statsLinesCheck asks for exactly as many texts as
// gunStatsLines returns, or none.
void gunselection::showGunStats() {
  const auto at = static_cast<std::size_t>(showcarvalue);
  for (std::size_t line = 0; line < gunstatstexts.size(); ++line) {
    gunstatstexts[line]->setText(at < statsLines_.size() ? statsLines_[at][line] : std::string());
  }
}

void gunselection::onnext() { browse(+1); }

void gunselection::onpreviouscar() { browse(-1); }

// Moves the carousel by one gun. Adding kGunCount before the second remainder keeps the index from
// going negative: from gun 0, a step of -1 gives (-1 + 5) % 5 = 4, and from gun 4, a step of +1
// gives 0.
void gunselection::browse(int step) {
  musicsource->playOneShot(buttonsound);
  // Read again from the store because OnEquipCar writes only there and leaves this field as it
  // was.
  equipvalue = world().settings().getInt(keys::kGunValue, keys::kGunValueBrowseDefault);
  // The old gun must be hidden before showcarvalue changes, since the index is the only record of
  // which one is on show.
  panel(showcarvalue).setActive(false);
  model(showcarvalue).setActive(false);
  // The carousel has no ends.
  showcarvalue = ((showcarvalue + step) % kGunCount + kGunCount) % kGunCount;
  // All guns share one equip button, so its label has to be set anew at each step.
  setEquipLabel(equipvalue == showcarvalue ? kEquippedLabel : kEquipLabel);
  panel(showcarvalue).setActive(true);
  model(showcarvalue).setActive(true);
  // The panel's own look decides between buying and equipping; gun1 to gun5 are not consulted, as
  // they keep what was read at the start.
  showButtonsFor(panel(showcarvalue).child(kLockedLook)->activeSelf());
  showGunStats();
}

void gunselection::OnBuyClick() {
  dt::SettingsStore& store = world().settings();
  // A rewarded video may have credited coins to the store while the shop was open; the purchase
  // draws on that balance, never on a copy that lacks the credit.
  const int stored = store.getInt(keys::kCoinsValue, keys::kCoinsValueDefault);
  if (stored != coinsvalue) {
    coinsvalue = stored;
    coinstext->setText(std::to_string(coinsvalue));
  }

  const int gun = showcarvalue;
  const int price = CarPrices.at(static_cast<std::size_t>(gun));
  // A balance equal to the price is enough: 500 coins buy a gun for 500 and leave 0.
  if (coinsvalue >= price) {
    musicsource->playOneShot(carunlocked);
    coinsvalue -= price;
    coinstext->setText(std::to_string(coinsvalue));
    // The new balance and the ownership are both stored here, so the purchase does not depend on
    // how the player leaves the shop.
    store.setInt(keys::kCoinsValue, coinsvalue);
    store.setInt(keys::gunOwnedKey(gun), keys::kGunOwned);
    // Bought, not equipped: the player equips it with a further press.
    showButtonsFor(false);
    // Besides changing the picture, this is what makes browse offer the equip button when the
    // player returns to this gun.
    showOwnedLook(panel(gun));
  } else {
    dt::log::info(std::to_string(price));
    // The refusal plays on the audio source of this component's own entity, not on musicsource;
    // the registration requires that sibling.
    get<dt::AudioSource>()->playOneShot(notenoughgems);
    dt::showToast(world(), kNotEnoughCoins);
  }
}

// Expects the gun on show to be owned, which holds for a press of the equip button because
// showButtonsFor hides it while a gun is locked.
void gunselection::OnEquipCar() {
  musicsource->playOneShot(carequipedsound);
  world().settings().setInt(keys::kGunValue, showcarvalue);
  setEquipLabel(kEquippedLabel);
}

void gunselection::Onwatchvideogemsclick() {
  // The call returns the balance after the credit, which replaces the working copy so that screen
  // and store agree.
  coinsvalue = keys::creditVideoCoins(world().settings());
  coinstext->setText(std::to_string(coinsvalue));
}

void gunselection::onbackclick() {
  loading->setActive(true);
  world().loadScene("MainMenu");
}

// A separate operation from onbackclick, whose name differs only in case; this one loads the menu
// without raising the overlay.
void gunselection::OnBackClick() { world().loadScene("mainmenu"); }

void gunselection::Onrateusclick() {
  dt::frontend::openBuildAddress(world(), dt::frontend::BuildAddress::StorePage);
}

void gunselection::OnPrivacyPolicyclick() {
  dt::frontend::openBuildAddress(world(), dt::frontend::BuildAddress::PrivacyPolicy);
}

// One flag drives both buttons in opposite ways, so they are never both on or both off.
void gunselection::showButtonsFor(bool locked) {
  buyButton().setActive(locked);
  equipButton().setActive(!locked);
}

// Follows the first child of the equip button without testing it; equipLabelCheck covers that
// child and its text.
void gunselection::setEquipLabel(const char* label) {
  equipButton().child(0)->get<dt::UIText>()->setText(label);
}

dt::Entity& gunselection::buyButton() const { return *carepuipandbuybutton.at(0); }

dt::Entity& gunselection::equipButton() const { return *carepuipandbuybutton.at(1); }

// Checked access: the index is working state that a tool can set, and a bad one must be a logged
// fault of the handler, not a read past the end.
dt::Entity& gunselection::panel(int gun) const {
  return *carunlocklockbutton.at(static_cast<std::size_t>(gun));
}

dt::Entity& gunselection::model(int gun) const { return *Cars.at(static_cast<std::size_t>(gun)); }

namespace {

// OnBuyClick looks the price up by shop index, so a shorter list would make the lookup throw for
// the last guns.
std::string pricesCheck(const gunselection& g) {
  return g.CarPrices.size() == gunselection::kGunCount ? std::string()
                                                       : "must hold a price for each of the 5 guns";
}

std::string panelsCheck(const gunselection& g) {
  for (dt::Entity* p : dt::liveTargets(g.carunlocklockbutton)) {
    // Empty entries are passed over here, since requiredEntries already covers them; only a panel
    // that exists is tested for its two children.
    if (p && p->children().size() < 2) {
      return "every panel needs its locked look (child 0) and owned look (child 1)";
    }
  }
  return {};
}

std::string equipLabelCheck(const gunselection& g) {
  // A missing button is left to requiredEntries, so this check speaks only about the label.
  if (g.carepuipandbuybutton.size() < 2 || !g.carepuipandbuybutton[1]) return {};
  dt::Entity* label = g.carepuipandbuybutton[1]->child(0);
  return label && label->get<dt::UIText>() ? std::string()
                                           : "the equip button's first child must carry a UIText";
}

// Accepts no texts or a complete set: three texts fail, and so do four with one of them empty,
// because showGunStats writes through each entry.
std::string statsLinesCheck(const gunselection& g) {
  const bool whole =
      g.gunstatstexts.size() == dt::frontend::kGunStatLines &&
      std::find(g.gunstatstexts.begin(), g.gunstatstexts.end(), nullptr) == g.gunstatstexts.end();
  if (g.gunstatstexts.empty() || whole) return {};
  return "must name a text for each of the 4 lines (damage, fire rate, magazine, range), or none";
}

// Keeps the starting index within the range that the checked lookups of panels, models and prices
// accept.
std::string shownGunCheck(const gunselection& g) {
  return g.showcarvalue >= 0 && g.showcarvalue < gunselection::kGunCount
             ? std::string()
             : "must be a shop index, 0 to 4";
}

const dt::Registration<gunselection> registration(
    "gunselection", [](dt::TypeBuilder<gunselection>& t) {
      t.field("carunlocked", &gunselection::carunlocked)
          .field("notenoughgems", &gunselection::notenoughgems)
          .field("buttonsound", &gunselection::buttonsound)
          .field("carequipedsound", &gunselection::carequipedsound)
          .field("musicsource", &gunselection::musicsource)
          .field("Cars", &gunselection::Cars)
          .field("CarPrices", &gunselection::CarPrices)
          .field("coinstext", &gunselection::coinstext)
          .field("coinsvalue", &gunselection::coinsvalue)
          .field("showcarvalue", &gunselection::showcarvalue)
          .field("loading", &gunselection::loading)
          .field("carepuipandbuybutton", &gunselection::carepuipandbuybutton)
          .field("carunlocklockbutton", &gunselection::carunlocklockbutton)
          .field("equipvalue", &gunselection::equipvalue)
          .field("gun1", &gunselection::gun1)
          .field("gun2", &gunselection::gun2)
          .field("gun3", &gunselection::gun3)
          .field("gun4", &gunselection::gun4)
          .field("gun5", &gunselection::gun5)
          .field("highestkilledvalue", &gunselection::highestkilledvalue)
          .field("highestsurvivaltime", &gunselection::highestsurvivaltime)
          .field("highestkilledvaluetext", &gunselection::highestkilledvaluetext)
          .field("highestsurvivevaluetext", &gunselection::highestsurvivevaluetext)
          .field("gunstatstexts", &gunselection::gunstatstexts)
          .field("statsscene", &gunselection::statsscene)
          .field("statsweapons", &gunselection::statsweapons)
          .operation("onnext", &gunselection::onnext)
          .operation("onpreviouscar", &gunselection::onpreviouscar)
          .operation("OnBuyClick", &gunselection::OnBuyClick)
          .operation("OnEquipCar", &gunselection::OnEquipCar)
          .operation("Onwatchvideogemsclick", &gunselection::Onwatchvideogemsclick)
          .operation("onbackclick", &gunselection::onbackclick)
          .operation("OnBackClick", &gunselection::OnBackClick)
          .operation("Onrateusclick", &gunselection::Onrateusclick)
          .operation("OnPrivacyPolicyclick", &gunselection::OnPrivacyPolicyclick);
      // The shop has no fallback for any of its scene references.
      for (const char* name : {"musicsource", "coinstext", "loading", "highestkilledvaluetext",
                               "highestsurvivevaluetext"}) {
        // The handlers follow these references without a test of their own.
        t.required(name);
      }
      // Both bounds are inclusive, so this covers guns 0 to 4.
      t.requiredEntries("Cars", 0, gunselection::kGunCount - 1);
      t.requiredEntries("carunlocklockbutton", 0, gunselection::kGunCount - 1);
      // Entry 0 buys and entry 1 equips; both are needed, as showButtonsFor touches the two
      // together.
      t.requiredEntries("carepuipandbuybutton", 0, 1);
      t.check("CarPrices", pricesCheck);
      t.check("carunlocklockbutton", panelsCheck);
      t.check("carepuipandbuybutton", equipLabelCheck);
      t.requiresSibling<dt::AudioSource>();  // plays notenoughgems
      t.check("showcarvalue", shownGunCheck);
      t.check("gunstatstexts", statsLinesCheck);
    });

}  // namespace
