/*
 * Adds a fixed yaw every frame, so a full turn takes 720 frames.
 */
#include "props/fanrotation.h"

#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/transform.h"

void fanrotation::onFrame() { transform().rotateSelf({0, kDegreesPerFrame, 0}); }

static const dt::Registration<fanrotation> registration("fanrotation");
