#pragma once
// The map layout's message on the game channel (channel 0), registered at
// static initialisation as a receive-only table:
//
//   362 floor changers   array (at most 200) of: compact bottom floor,
//                        compact top floor, bottom position (three
//                        floats), top position (three floats), byte type
//
// A record that does not match its definition is dropped with an Error
// line. The handler answers success. Client context thread only.

#include <cstdint>
#include <span>

enum : uint16_t {
    MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS = 362,
};

enum : uint32_t {
    MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX = 200,
};

// The receive ids in registration order.
std::span<const uint16_t> MlCliMsgRecvIds();

// Registers the table once (later calls do nothing).
void MlCliMsgRegisterTables();
