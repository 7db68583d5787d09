#pragma once
// The point-of-interest messages of the game channel (channel 0): six
// server messages registered at static initialisation as one receive-only
// table. Every record starts with its message id; "id" is a point of
// interest's data id, ids travel as compact dwords.
//
//   440 add shrine    id, dword x, y, z (f32), owner team id, byte flags
//                     (bit 0 flag A, bit 1 flag B)
//   441 reveal bits   u16 count (at most 125) of compact dwords
//   442 shrine state  id, byte flag A
//   443 reveal one    byte value, id
//   444 shrine owner  id, owner team id, byte flag B, byte force
//   445 clear         (nothing)
//
// Messages 440 to 444 drop a data id without a point-of-interest
// definition ("pointOfInterestDef != NULL"), 442 and 444 one without a
// shrine ("pointOfInterest != NULL"). A record that does not match its
// definition is dropped with an Error line. Every handler answers
// success. Client context thread only.

#include <cstdint>
#include <span>

enum : uint16_t {
    POI_MSG_RECV_ADD_SHRINE = 440,
    POI_MSG_RECV_REVEAL_BITS = 441,
    POI_MSG_RECV_SHRINE_STATE = 442,
    POI_MSG_RECV_REVEAL = 443,
    POI_MSG_RECV_SHRINE_OWNER = 444,
    POI_MSG_RECV_CLEAR = 445,
};

enum : uint32_t {
    POI_MSG_REVEAL_WORDS_MAX = 125,
    POI_MSG_RECV_COUNT = 6,
    POI_MSG_SHRINE_FLAG_A = 0x1,
    POI_MSG_SHRINE_FLAG_B = 0x2,
};

// The receive ids in registration order.
std::span<const uint16_t> PoiCliMsgRecvIds();

// Registers the table once (later calls do nothing).
void PoiCliMsgRegisterTables();
