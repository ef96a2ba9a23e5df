/*
 * The trigger callbacks show and hide the key button for an entity tagged Player, and pressing the
 * button runs onkeyopenclick, registered by name as an operation. All three share keypickup: while
 * it is false, entering or leaving the volume leaves the button as it is.
 */
#include "props/dooropen.h"

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/registry.h"

void dooropen::onTriggerEnter(dt::Entity& other) {
  if (other.compareTag("Player") && keypickup) keybutton->setActive(true);
}

void dooropen::onTriggerExit(dt::Entity& other) {
  if (other.compareTag("Player") && keypickup) keybutton->setActive(false);
}

void dooropen::onkeyopenclick() {
  // Reached only while the button shows, that is while the key is still usable.
  keypickup = false;
  source->playOneShot(picktheknife);
  doorani->get<dt::Animator>()->setEnabled(true);
  dooranim->setBool("closed", false);
  // The press hides the button itself, because with keypickup now false onTriggerExit no longer
  // would.
  keybutton->setActive(false);
}

namespace {

const dt::Registration<dooropen> registration("dooropen", [](dt::TypeBuilder<dooropen>& t) {
  t.field("picktheknife", &dooropen::picktheknife)
      .field("source", &dooropen::source)
      .field("doorani", &dooropen::doorani)
      .field("dooranim", &dooropen::dooranim)
      .field("keybutton", &dooropen::keybutton)
      .field("keypickup", &dooropen::keypickup)
      .operation("onkeyopenclick", &dooropen::onkeyopenclick);
  for (const char* name : {"source", "dooranim", "keybutton"}) t.required(name);
  t.requiredRef<dt::Animator>("doorani", &dooropen::doorani);
});

}  // namespace
