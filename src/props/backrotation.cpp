/*
 * Adds a fixed self-space turn each frame, so twelve frames make a full circle.
 */
#include "props/backrotation.h"

#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/transform.h"

void backrotation::onFrame() { transform().rotateSelf({kDegreesPerFrame, 0, 0}); }

static const dt::Registration<backrotation> registration("backrotation");
