/*
 * Adds a fixed yaw every frame, so a full turn takes 360 frames.
 */
#include "props/objectrotation.h"

#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/transform.h"

void objectrotation::onFrame() { transform().rotateSelf({0, kDegreesPerFrame, 0}); }

static const dt::Registration<objectrotation> registration("objectrotation");
