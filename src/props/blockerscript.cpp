/*
 * Plays a prompt when the player collides with the entity, then holds further prompts back with a
 * flag until a delayed call clears it. A contact at 10 s plays, one at 12 s is ignored, and one
 * after 14 s plays again.
 */
#include "props/blockerscript.h"

#include "platform/audio.h"
#include "platform/contact.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"

void blockerscript::onCollision(const dt::Contact& contact) {
  dt::log::info("collision occur");
  // The other entity can be null, so it is tested before its tag is read.
  if (contact.other && contact.other->compareTag("Player") && !flag) {
    source->playOneShot(completethemission);
    // The string must match the operation name registered below.
    invoke("wait", kPromptRest);
    flag = true;
  }
}

void blockerscript::wait() { flag = false; }

namespace {

const dt::Registration<blockerscript> registration("blockerscript",
                                                   [](dt::TypeBuilder<blockerscript>& t) {
                                                     t.field("completethemission",
                                                             &blockerscript::completethemission)
                                                         .field("source", &blockerscript::source)
                                                         .operation("wait", &blockerscript::wait);
                                                     t.required("source");
                                                   });

}  // namespace
