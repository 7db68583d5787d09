#pragma once
// The messages of the player's skill bar, skills and profession that the
// demo game server writes, field by field as the character protocol reads
// them (varints, little-endian floats), and its reading of the client's
// skill use requests (agent signals 54 and 55):
// - the build-up once the character is the player's: the profession with
//   its resource (the kind's create message), the skill bar (215), each
//   skill of the bar unlocked (210) and the palette of each standard slot
//   (211), then the bar's ready (216);
// - a use's answer: the skill order (an action of order kind 34, forced
//   as every server command of the controlled character) and the skill's
//   recharge (223); once the order's time has passed its last stage (57),
//   its result byte (54) and its result (55), each a signal of the
//   order's behaviour.
// Every message is a log line of the service.

#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoSkillUse.h"
#include "Game/Agent/AgMsg.h"

#include <cstdint>
#include <string>

enum : uint16_t {
    DEMO_SKILLBAR_MSG_CREATE = 215,
    DEMO_SKILLBAR_MSG_READY = 216,
    DEMO_SKILLBAR_MSG_RECHARGE = 223,
    DEMO_SKILL_MSG_UNLOCK = 210,
    DEMO_SKILL_MSG_STANDARD_PALETTE = 211,
};

enum : uint8_t {
    // The skill order's behaviour: kind, its 13 bytes, and the stage flags
    // of a use's end (bit 0: the remaining events fire at once); the end's
    // stage is the skill's last (DemoSkillDef::lastStage).
    DEMO_SKILL_ORDER_KIND = 34,
    DEMO_SKILL_ORDER_BYTES = 13,
    DEMO_SKILL_STAGE_FLUSH = 0x01,
    // The signal codes: the client's use requests, and the server's stage,
    // result byte and result of a skill order.
    DEMO_SKILL_SIGNAL_USE = 54,
    DEMO_SKILL_SIGNAL_USE_AT = 55,
    DEMO_SKILL_SIGNAL_RESULT_BYTE = 54,
    DEMO_SKILL_SIGNAL_RESULT = 55,
    DEMO_SKILL_SIGNAL_STAGE = 57,
    // The result byte of a skill that went off.
    DEMO_SKILL_RESULT_DONE = 0,
};

// The profession resource every kind starts with: a counter of 0 of 30, a
// timed meter or pair full at 100 (a meter at rate 0), the two bytes 0.
enum : uint32_t {
    DEMO_PROFESSION_COUNTER_MAX = 30,
    DEMO_PROFESSION_METER_MAX = 100,
};

// A use request: the slot and the target agent (0 for none, and for a use
// at a point).
struct DemoSkillUseRequest {
    uint32_t slot = 0;
    uint32_t targetId = 0;
    bool atPoint = false;
};
// Reads a client signal as a use request: code 54 with its 6 bytes {54, u32
// target, byte slot} or 55 with its 14 bytes {55, f32 x, y, z, byte slot}.
// False for any other signal.
bool DemoSkillbarReadUse(const Agent::AgMsgBehavior& signal, DemoSkillUseRequest* request);

// The profession's create message of the character's profession with its
// starting resource (none for a profession out of range).
bool DemoSkillbarSendProfession(CDemoMsgStream& stream, uint16_t agentId, uint8_t profession);
// The profession, the skill bar, its skills and palettes, and its ready.
// False when a send failed.
bool DemoSkillbarSendBar(CDemoMsgStream& stream, uint16_t agentId, const DemoCharacter& character);
// The answer to an accepted use: the order's action at the tick, and the
// skill's recharge. False when a send failed.
bool DemoSkillbarSendOrder(CDemoMsgStream& stream, uint16_t agentId, const DemoSkillOrder& order, uint32_t tick);
// The order's end: its last stage, result byte and result.
bool DemoSkillbarSendResult(CDemoMsgStream& stream, uint16_t agentId, const DemoSkillOrder& order, uint32_t tick);

// The log text of a refused use.
std::string DemoSkillbarRefusal(EDemoSkillUse refusal);
