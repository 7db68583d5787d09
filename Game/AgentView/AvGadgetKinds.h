#pragma once
// The visuals of the gadget kinds that have one of their own, each the
// visual gadget plus a few fields and overrides: the turret turns its head
// toward its aim at a constant angular speed along the shorter way and can
// show a range ring around itself; the resource node and the container
// show a ground sparkle while they can be used (the container stays
// invisible until its sparkle first shows, unless its content says it is
// always visible); the prop boss fires the timed effects of its current
// phase along its attack animation and returns to idle when it ends; the
// meter's fill animation follows the gadget's meter value at one animation
// length per unit of value and plays full or empty at the ends.
//
// A turret's ring texture is named by the server: the name is taken only
// when it is an archive file-id path, so a server cannot make the client
// open any other file. Client context thread only.

#include "Game/Gadget/Cli/GdCliContext.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace AgentView {

// Animation and bone tokens of the kinds' models.
inline constexpr Token64 AVTURRET_BONE_HEAD = 0x72613ull;
inline constexpr Token64 AVPROPBOSS_ANIM_IDLE = 0x1491581ull;
inline constexpr Token64 AVPROPBOSS_ANIM_IDLE_B = 0x8A04A4ull;
inline constexpr Token64 AVPROPBOSS_ANIM_IDLE_C = 0x5CAACull;
inline constexpr Token64 AVMETER_ANIM_FILL = 0x63126ull;
inline constexpr Token64 AVMETER_ANIM_FULL = 0x632A6ull;
inline constexpr Token64 AVMETER_ANIM_EMPTY = 0x19A41A5ull;

// The ground sparkle of usable resource nodes and lootable containers.
inline constexpr const char* AVGADGET_SPARKLE_EFFECT = "Kx2.Common.Effect.Common Ground Sparkle On";
// The turret's range ring: its material file, size and shader constants.
inline constexpr uint32_t AVTURRET_RING_MATERIAL_FILE_ID = 53520;
inline constexpr float AVTURRET_RING_SCALE = 200.0f;

// The turret head's yaw after dt seconds toward target (radians, both
// within [-pi, pi]), turning turnAngle radians each turnTimeMs
// milliseconds: along the shorter way, never past the target; a zero time
// or angle snaps to the target.
float AvTurretTurnHead(float head, float target, uint32_t turnTimeMs, float turnAngle, float dt);

// The archive file id of the ring texture the server named; 0 (refused)
// for null, empty or any name that is not a file-id path.
uint32_t AvTurretRingTextureFileId(const char16_t* name);

// Whether a prop boss animation counts as idle already.
bool AvPropBossIsIdle(Token64 token);
// Whether the phase record at index is due at elapsed seconds: it exists
// and its start (milliseconds) is not after them.
bool AvPropBossRecordDue(const TFArray<GadgetClient::PropBossPhaseRecord>* records, uint32_t index, float elapsed);

// The meter's displayed fill after dt seconds toward value, one fill
// animation of duration seconds per unit of value; a zero duration keeps
// the fill.
float AvMeterStepFill(float fill, float value, float dt, float duration);
// The animation that plays when the fill changed from old: full at
// exactly 1, empty at exactly 0, else none (0).
Token64 AvMeterEndAnimation(float old, float fill);

}  // namespace AgentView
