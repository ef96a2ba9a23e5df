/*
 * Registers the component under the name "crouchscript" during static initialisation and exposes
 * crouchinput as a field, so that scene data can set it by name.
 */
#include "props/crouchscript.h"

#include "platform/entity.h"
#include "platform/kit/input_state.h"
#include "platform/registry.h"

namespace {

const dt::Registration<crouchscript> registration("crouchscript",
                                                  [](dt::TypeBuilder<crouchscript>& t) {
                                                    t.field("crouchinput",
                                                            &crouchscript::crouchinput);
                                                  });

}  // namespace
