#pragma once
// The map layout's messages on the game channel (channel 0), registered at
// static initialisation:
//
//   362 floor changers   array (at most 200) of: compact bottom floor,
//                        compact top floor, bottom position (three
//                        floats), top position (three floats), byte type
//   395 map cinematic    compact cinematic id, compact state, array (at
//                        most 5) of groups: text name (8), compact value,
//                        array (at most 32) of objects: compact id, byte
//                        kind, text name (8), two floats x, y; array (at
//                        most 32) of word sector ids
//   26 cinematic state   compact cinematic id, compact state
//   9 cinematic closed   (sent) no fields
//
// A record that does not match its definition is dropped with an Error
// line. The handlers answer success. Client context thread only.

#include <cstdint>
#include <span>

enum : uint16_t {
    MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS = 362,
    MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC = 395,
    MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC_STATE = 26,
    MAP_LAYOUT_MSG_SEND_MAP_CINEMATIC_CLOSED = 9,
};

enum : uint32_t {
    MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX = 200,
    MAP_LAYOUT_MSG_CINEMATIC_GROUPS_MAX = 5,
    MAP_LAYOUT_MSG_CINEMATIC_OBJECTS_MAX = 32,
    MAP_LAYOUT_MSG_CINEMATIC_SECTORS_MAX = 32,
    // The texts' bound, the terminator included.
    MAP_LAYOUT_MSG_CINEMATIC_NAME_CHARS = 8,
};

// The receive ids in registration order.
std::span<const uint16_t> MlCliMsgRecvIds();

// Registers the table once (later calls do nothing).
void MlCliMsgRegisterTables();

// Message 9 on the game connection (nothing without one), or to the
// test's sender while one is set (null restores the connection).
void MlCliMsgSendCinematicClosed();
using FMlCliMsgSend = void (*)(const void* record, unsigned bytes);
void MlCliMsgSetSender(FMlCliMsgSend sender);
