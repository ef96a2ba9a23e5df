/*
 * Re-aims the entity at the target's world position each frame, so movement of either one is
 * followed.
 */
#include "props/cameralookat.h"

#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/transform.h"

void cameralookat::onFrame() {
  // A target moved by a handler later in scene order is followed one frame late.
  transform().lookAt(cameratarget->transform().position(), {0, 1, 0});
}

namespace {

const dt::Registration<cameralookat> registration("cameralookat",
                                                  [](dt::TypeBuilder<cameralookat>& t) {
                                                    t.field("cameratarget",
                                                            &cameralookat::cameratarget);
                                                    // onFrame dereferences the target without testing
                                                    // it.
                                                    t.required("cameratarget");
                                                  });

}  // namespace
