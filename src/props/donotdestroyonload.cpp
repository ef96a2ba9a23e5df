#include "props/donotdestroyonload.h"

#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

donotdestroyonload* donotdestroyonload::d = nullptr;

void donotdestroyonload::onCreated() {
  if (d == nullptr) {
    d = this;
    world().keepOnLoad(entity());
  } else if (d != this) {
    dt::log::info("Occur");
    world().destroy(entity());
  }
}

void donotdestroyonload::onDestroyed() {
  // Forget a destroyed survivor, so that the next carrier created takes its place.
  if (d == this) d = nullptr;
}

static const dt::Registration<donotdestroyonload> registration("donotdestroyonload");
