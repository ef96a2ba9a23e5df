/*
 * Starts the plain video of the linked ad component in its first-frame callback and registers that
 * link as required.
 */
#include "ads/OnEnableadenable.h"

#include "ads/rewardads.h"
#include "platform/entity.h"
#include "platform/registry.h"

void OnEnableadenable::onFirstFrame() { ad->showvideoad(); }

namespace {

const dt::Registration<OnEnableadenable> registration(
    "OnEnableadenable", [](dt::TypeBuilder<OnEnableadenable>& t) {
      t.field("ad", &OnEnableadenable::ad).required("ad");
    });

}  // namespace
