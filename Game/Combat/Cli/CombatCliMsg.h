#pragma once
// The combat client's server messages on the game channel (receive only):
// a buff activated, added or removed on a combatant. Each dword travels as
// a variable-length integer. Client context thread only.

#include <cstdint>

enum : uint16_t {
    COMBAT_MSG_RECV_BUFF_ACTIVATED = 0x101,
    COMBAT_MSG_RECV_BUFF_ADDED = 0x102,
    COMBAT_MSG_RECV_BUFF_REMOVED = 0x103,
};

// The records as the message layer unpacks them.
#pragma pack(push, 1)
struct CombatMsgBuffActivated {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t buffId;
};
struct CombatMsgBuffAdded {
    uint16_t msgId;
    uint32_t agentId;
    // 0: none.
    uint32_t sourceAgentId;
    uint32_t skillId;
    uint32_t buffId;
    uint32_t durationMs;
    uint8_t stackCount;
    uint8_t active;
};
struct CombatMsgBuffRemoved {
    uint16_t msgId;
    uint32_t agentId;
    // 0: none (the buff expired).
    uint32_t sourceAgentId;
    uint32_t buffId;
};
#pragma pack(pop)
static_assert(sizeof(CombatMsgBuffActivated) == 10);
static_assert(sizeof(CombatMsgBuffAdded) == 24);
static_assert(sizeof(CombatMsgBuffRemoved) == 14);

// Registers the three messages on the game channel unless they are there
// (the program does it before its entry; tests that dropped the channel
// call it again).
void CombatCliMsgRegisterTables();

// The handlers. A message for an agent without a combatant, naming an
// unknown skill or one without a buff, adding a buff id twice or
// activating an unknown or active buff is reported and dropped; the
// message layer always hears success.
bool CombatCliRecvBuffActivated(void* param, void* msg);
bool CombatCliRecvBuffAdded(void* param, void* msg);
bool CombatCliRecvBuffRemoved(void* param, void* msg);
