#pragma once
// The NPC's debug shapes, drawn while its drawDebugGizmos is set and the world's debug view is
// on: body and eyes, the line to the last known aim point (red when something is in the way),
// the line to the target, the facing, and the agent's width at eye height.
namespace dt {
class DebugShapes;
}
class AI;

namespace npc {

void drawNpcDebug(const AI& npc, dt::DebugShapes& shapes);

}  // namespace npc
