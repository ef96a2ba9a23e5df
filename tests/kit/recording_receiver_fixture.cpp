/*
 * Registers the hit-recording damage receiver from a single translation unit.
 */
#include "weapon_fixture.h"

namespace dt::kit_test {

const Registration<RecordingReceiver> recordingReceiverRegistration("RecordingReceiver");

}  // namespace dt::kit_test
