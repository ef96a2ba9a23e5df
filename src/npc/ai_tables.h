#pragma once
// The fixed values and small tables of the NPC behaviour, in one place so that the routines read
// as the behaviour they carry out. Times are seconds of scaled game time, distances metres.
#include "platform/layer_mask.h"

namespace npc {

// ---- the animator -----------------------------------------------------------------------------
inline constexpr const char* kAnimStateParameter = "AnimState";
inline constexpr const char* kAttackTrigger = "Attack";

/// Values of "AnimState".
enum AnimState : int { kIdle = 0, kWalk = 1, kRun = 2, kAttack = 3 };

// ---- the two audio sources added at activation --------------------------------------------------
/// How a source is set up; its volume comes from the record (footStepVol, vocalVol).
struct SourceSetup {
  float spatialBlend;
  float pitch;
  float maxDistance;
  bool playOnActivate;
};
inline constexpr SourceSetup kFootstepSource{1, 1, 10, false};
inline constexpr SourceSetup kVoiceSource{1, 1, 10, false};

// ---- activation and spawning ------------------------------------------------------------------------
inline constexpr float kAttackedTimeAtActivation = -16;
inline constexpr float kAgentAcceleration = 60;
/// Layers 0, 10, 11, 13 and 20: level geometry and characters. 13 is the NPCs' own layer.
inline constexpr dt::LayerMask kSearchMask{1059841u};
inline constexpr float kHunterAttackRange = 2048;
inline constexpr const char* kOffMeshWarning =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition "
    "NPC closer to navmesh.";
/// The main camera, which carries the camera rig.
inline constexpr const char* kMainCameraName = "MainCamera";

// ---- perception ---------------------------------------------------------------------------------------
inline constexpr float kBlindAfterSpawn = 1;
/// The player's aim point, as a share of the capsule's height.
inline constexpr float kPlayerAimShare = 0.25f;
/// The player cannot be heard this long after letting go of a carried object.
inline constexpr float kDeafAfterDrop = 2.5f;
/// A shot can be heard this long after the weapon fired.
inline constexpr float kShotAudibleFor = 2;
/// Alert window after hearing something or being hurt.
inline constexpr float kAlertWindow = 6;
/// Beyond this distance a player leaning out by more than kLeanAmountSwitch is aimed at by the
/// lean point.
inline constexpr float kLeanSwitchDistance = 2;
inline constexpr float kLeanAmountSwitch = 0.1f;
/// Facing dot product below which an unalerted NPC does not see a target behind it.
inline constexpr float kBehindDot = -0.45f;

// ---- stand watch and patrol -----------------------------------------------------------------------------
/// For kAlertWindow after being hurt the engagement range grows by this factor.
inline constexpr float kHurtRangeFactor = 6;
inline constexpr float kPassWait = 0.3f;
/// A follower farther than this many arrival distances from the player runs...
inline constexpr float kFollowRunDistances = 2;
/// ...and keeps running for at least this long.
inline constexpr float kFollowRunHold = 2;

// ---- attack, shooting and turning -----------------------------------------------------------------------
inline constexpr float kLevelStartWait = 1;
inline constexpr float kVoicePitchMin = 0.94f;
inline constexpr float kVoicePitchMax = 1;
inline constexpr float kAttackTurnSpeed = 20;
inline constexpr float kAttackTurnTime = 2;
/// Busy time after the strike moment.
inline constexpr float kStrikeBusyTime = 2;
/// Width of the random part of the recovery.
inline constexpr float kRecoveryRandomWidth = 0.75f;
/// Model yaw, degrees per second.
inline constexpr float kModelYawRate = 180;

// ---- commands and debug drawing ------------------------------------------------------------------------------
/// Least time between accepted use commands, and the longest gap between joke presses.
inline constexpr float kCommandGap = 0.5f;
inline constexpr float kCommandTurnSpeed = 10;
inline constexpr float kCommandTurnTime = 2;
/// Draws above this choose the first clip of a pair.
inline constexpr float kFirstClipThreshold = 0.5f;
inline constexpr float kDebugSphereRadius = 0.2f;
inline constexpr float kDebugFacingDistance = 0.6f;

}  // namespace npc
