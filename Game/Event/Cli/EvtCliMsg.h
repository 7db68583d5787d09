#pragma once
// The event messages of the game channel (channel 0): sixteen server
// messages registered at static initialisation as one receive-only table.
// Every record starts with its message id; "id" is the event id. Ids and
// amounts travel as compact dwords (variable-length integers), one-byte
// values as bytes, texts as UTF-16 of at most EVENT_MSG_TEXT_CHARS units
// with the terminator.
//
//   279 start          id, byte scale
//   280 announcement   id, a, b, c, byte participation, byte outcome
//   281 notice         id
//   282 end            id, byte value
//   283 activate       id
//   284 flag           id
//   285 hack broadcast (nothing)
//   286 add            id, text banner, text name, byte value,
//                      byte creation flags, icon file id
//   58  watch          id
//   287 deactivate     id
//   288 unflag         id
//   294 objective      id, objective unique id
//   614 status text    id, text
//   295 credit         id
//   296 dungeon text   text
//   297 state          id, byte state
//
// Every handler reads its record through a checked reader: a record that
// does not match its definition is dropped with an Error line. A message
// about an unknown event reports "eventKey" and changes nothing (280 and
// 295 still send their notice; 281, 285 and 297 do not check). Every
// handler answers success. Client context thread only.

#include <cstdint>
#include <span>

enum : uint16_t {
    EVENT_MSG_RECV_WATCH = 58,
    EVENT_MSG_RECV_START = 279,
    EVENT_MSG_RECV_ANNOUNCEMENT = 280,
    EVENT_MSG_RECV_NOTICE = 281,
    EVENT_MSG_RECV_END = 282,
    EVENT_MSG_RECV_ACTIVATE = 283,
    EVENT_MSG_RECV_FLAG = 284,
    EVENT_MSG_RECV_HACK_BROADCAST = 285,
    EVENT_MSG_RECV_ADD = 286,
    EVENT_MSG_RECV_DEACTIVATE = 287,
    EVENT_MSG_RECV_UNFLAG = 288,
    EVENT_MSG_RECV_OBJECTIVE = 294,
    EVENT_MSG_RECV_CREDIT = 295,
    EVENT_MSG_RECV_DUNGEON_TEXT = 296,
    EVENT_MSG_RECV_STATE = 297,
    EVENT_MSG_RECV_STATUS_TEXT = 614,
};

enum : uint32_t {
    // A text field's bound in UTF-16 units, the terminator included.
    EVENT_MSG_TEXT_CHARS = 8,
    EVENT_MSG_RECV_COUNT = 16,
};

// The receive ids in registration order.
std::span<const uint16_t> EvtCliMsgRecvIds();

// Registers the table once (later calls do nothing).
void EvtCliMsgRegisterTables();
