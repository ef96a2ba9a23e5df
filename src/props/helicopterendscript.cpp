/*
 * Activates firebutton when an entity tagged helicopter enters the trigger; other entities are
 * ignored, and a repeated entry just sets the same state again.
 */
#include "props/helicopterendscript.h"

#include "platform/entity.h"
#include "platform/registry.h"

void helicopterendscript::onTriggerEnter(dt::Entity& other) {
  if (other.compareTag("helicopter")) firebutton->setActive(true);
}

namespace {

const dt::Registration<helicopterendscript> registration(
    "helicopterendscript", [](dt::TypeBuilder<helicopterendscript>& t) {
      t.field("firebutton", &helicopterendscript::firebutton);
      t.required("firebutton");
    });

}  // namespace
