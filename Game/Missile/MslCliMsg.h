#pragma once
// The missile client's server message on the game channel (receive only):
// message 370 launches a missile already created. Client context thread
// only.

#include <cstdint>

enum : uint16_t {
    MSL_MSG_RECV_LAUNCH = 370,
};

// The record as the message layer unpacks it.
#pragma pack(push, 1)
struct MslMsgLaunch {
    uint16_t msgId;
    uint32_t missileKey;
    uint8_t motionKind;
    // 0, or an id without an agent: the missile flies at the point.
    uint32_t targetAgentId;
    float pointX;
    float pointY;
    float pointZ;
    uint32_t pointTag;
    float speed;
    uint8_t flags;
};
#pragma pack(pop)
static_assert(sizeof(MslMsgLaunch) == 32);

// Registers the message on the game channel unless it is there (the
// program does it before its entry; tests that dropped the channel call it
// again).
void MslCliMsgRegisterTables();

// A key without a missile is ignored; the message layer always hears
// success.
bool MslCliRecvLaunch(void* param, void* msg);
