#include "platform/kit/player_status.h"

#include <algorithm>

#include "kit/sight_line.h"
#include "platform/collider.h"
#include "platform/combat_effects.h"
#include "platform/entity.h"
#include "platform/kit/ammo_crate.h"
#include "platform/kit/health_readout.h"
#include "platform/kit/input_state.h"
#include "platform/kit/player_view.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt {

namespace {

bool isUsable(const Entity& hit) {
  for (const Entity* at = &hit; at; at = at->parent()) {
    if (at->compareTag("Usable") || at->get<AmmoCrate>()) return true;
  }
  return false;
}

/// What the use action would reach: the nearest usable thing or solid surface under the aim.
/// Triggers that are not usable (mission zones, crate volumes seen from inside) are looked past.
Entity* useTarget(PlayerStatus& player) {
  Ray aim = sightLine(&player, player.entity());
  for (const RayHit& hit :
       hitsOutside(player.entity(), aim, player.useRange + player.viewReachExtra(),
                   kDefaultQueryLayers, true)) {
    if (isUsable(*hit.entity) || !hit.collider || !hit.collider->isTrigger) return hit.entity;
  }
  return nullptr;
}

/// Tells the nearest entity up the tree that answers the use operation; true when one did.
bool tellUsed(Entity& target) {
  for (Entity* at = &target; at; at = at->parent()) {
    bool answered = false;
    for (const auto& c : at->components()) {
      const OperationInfo* op = c->type().operation(PlayerStatus::kUseOperation);
      if (op && !op->takesInt && c->isActiveAndEnabled()) {
        op->call(*c, 0);
        answered = true;
      }
    }
    if (answered) return true;
  }
  return false;
}

Entity& cloneBeside(World& world, const Entity& original, Entity* parent) {
  return world.instantiate(original, original.transform().position(),
                           original.transform().rotation(), parent);
}

// Past the player's own position, so a reach measured from the eyes still reaches as far.
constexpr float kPastThePlayer = 0.5f;

}  // namespace

PlayerView* PlayerStatus::view() const {
  return mainCamera ? mainCamera->get<PlayerView>() : nullptr;
}

float PlayerStatus::viewReachExtra() const {
  const PlayerView* rig = view();
  if (!rig || !rig->thirdPerson()) return 0;
  return rig->distanceBehind() + kPastThePlayer;
}

void PlayerStatus::heal(float amount, bool /*showEffect*/) {
  // Below 1 the player is already dying: a heal must not undo the fade and reload under way.
  if (hitPoints < 1) return;
  hitPoints = std::min(maximumHitPoints, hitPoints + amount);
  showHealth();
}

void PlayerStatus::applyDamage(float amount) {
  hitPoints -= amount;
  if (!restarting) combatEffects(world()).playerHurt(amount);
  showHealth();
  if (hitPoints >= 1 || restarting) return;
  restarting = true;
  startRoutine(fadeAndReload());
}

void PlayerStatus::showHealth() {
  if (healthReadout_) healthReadout_->setDisplayed(hitPoints);
}

Routine PlayerStatus::fadeAndReload() {
  auto setFade = [this](float k) {
    if (fadeImage) fadeImage->color.a = std::clamp(k, 0.0f, 1.0f);
  };
  if (fadeImage) fadeImage->entity().setActive(true);
  // Counted in scaled frame time, so a world frozen at time scale 0 holds the fade where it is.
  for (float elapsed = 0; elapsed < deathFadeTime; elapsed += world().time().deltaTime) {
    setFade(elapsed / deathFadeTime);
    co_await nextFrame();
  }
  setFade(1);
  world().loadScene(world().sceneName());
}

void PlayerStatus::onFirstFrame() {
  if (!input) input = get<InputState>();
  cloneHud();
  handOverHud();
  pickupReticle = false;
  setReticle(false);
}

void PlayerStatus::handOverHud() {
  // The kit's player also plays in scenes without the round (tools, the kit's own tests), and a
  // player without a template has no clone to give: the takers keep what the scene gave them.
  if (hitmark && crosshair_) hitmark->takeCrosshair(*crosshair_);
  if (healthi && healthReadout_) healthi->takeHealthReadout(*healthReadout_);
  if (!crosshair_) return;
  if (crosshairtexture) crosshairtexture->takeCrosshair(*crosshair_);
  if (auto* image = crosshair_->get<UIImage>()) image->setSprite(aimingReticle);
}

void PlayerStatus::setReticle(bool pickup) {
  pickupReticle = pickup;
  if (UIImage* image = crosshair_ ? crosshair_->get<UIImage>() : nullptr) {
    image->setSprite(pickup ? Sprite{} : aimingReticle);
    image->color = pickup ? pickupColor : aimingColor;
  }
  if (pickupbutton) pickupbutton->setActive(pickup);
}

void PlayerStatus::cloneHud() {
  if (healthReadoutTemplate) {
    Entity& readout = cloneBeside(world(), *healthReadoutTemplate, hudParent.get());
    readout.setActive(true);
    healthReadout_ = readout.getInChildren<HealthReadout>(true);
    showHealth();
  }
  if (crosshairTemplate) {
    // Next to its template, so that the same anchors put it at the same place on the screen.
    // It stays in the template's active state: the round shows it when the round starts.
    Entity* parent = crosshairTemplate->parent() ? crosshairTemplate->parent() : hudParent.get();
    crosshair_ = &cloneBeside(world(), *crosshairTemplate, parent);
  }
}

void PlayerStatus::onFrame() {
  updateReticle();
  if (input && input->usePress) use();
}

void PlayerStatus::updateReticle() {
  Entity* target = useTarget(*this);
  bool pickup = target && isUsable(*target);
  if (pickup == pickupReticle) return;
  pickupReticle = pickup;
  setReticle(pickup);
}

void PlayerStatus::use() {
  Entity* target = useTarget(*this);
  if (!target) return;
  if (auto* crate = target->getInParent<AmmoCrate>()) {
    crate->pickUp(*this);
    return;
  }
  tellUsed(*target);
}

static const Registration<PlayerStatus> registration(
    "PlayerStatus", [](TypeBuilder<PlayerStatus>& t) {
      t.field("hitPoints", &PlayerStatus::hitPoints)
          .field("maximumHitPoints", &PlayerStatus::maximumHitPoints)
          .field("deathFadeTime", &PlayerStatus::deathFadeTime)
          .field("fadeImage", &PlayerStatus::fadeImage)
          .field("weaponObj", &PlayerStatus::weaponObj)
          .field("mainCamera", &PlayerStatus::mainCamera)
          .field("healthReadoutTemplate", &PlayerStatus::healthReadoutTemplate)
          .field("crosshairTemplate", &PlayerStatus::crosshairTemplate)
          .field("hudParent", &PlayerStatus::hudParent)
          .field("detachedRoot", &PlayerStatus::detachedRoot)
          .field("input", &PlayerStatus::input)
          .field("aimingReticle", &PlayerStatus::aimingReticle)
          .field("aimingColor", &PlayerStatus::aimingColor)
          .field("pickupColor", &PlayerStatus::pickupColor)
          .field("useRange", &PlayerStatus::useRange)
          .field("zoomed", &PlayerStatus::zoomed)
          .field("restarting", &PlayerStatus::restarting)
          .field("pickupReticle", &PlayerStatus::pickupReticle)
          .field("pickupbutton", &PlayerStatus::pickupbutton)
          .field("crosshairtexture", &PlayerStatus::crosshairtexture)
          .field("hitmark", &PlayerStatus::hitmark)
          .field("healthi", &PlayerStatus::healthi)
          // What the heads-up clones are read for; a scene without a heads-up leaves them unset.
          .templateHolds<HealthReadout>("healthReadoutTemplate",
                                        &PlayerStatus::healthReadoutTemplate)
          .templateCarries<UIImage>("crosshairTemplate", &PlayerStatus::crosshairTemplate);
    });

}  // namespace dt
