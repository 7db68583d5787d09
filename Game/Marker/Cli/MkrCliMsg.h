#pragma once
// The marker messages of the game channel (channel 0): seven server
// messages registered at static initialisation as one receive-only table.
// Every record starts with its message id; ids, counts and floors travel
// as compact dwords, types and flags as bytes, positions as three floats,
// names as UTF-16 of at most MARKER_MSG_NAME_CHARS units with the
// terminator; a colour is a compact dword whose four bytes, lowest first,
// are the colour.
//
//   366 add agent marker     content id, marker id, definition id,
//                            byte type, byte flags, floor, colour, name,
//                            position, agent id
//   367 add position marker  the first nine fields of 366, byte coordinate
//                            type, float rotation, secondary content id
//   368 remove               agent id (0: a position marker), marker id
//   369 move                 marker id, agent id (0: a position marker),
//                            position, byte snap
//   505 rename               marker id, name
//   516 floor                marker id, floor
//   557 colour               marker id, colour
//
// A record that does not match its definition is dropped with an Error
// line; so is a message about an unknown marker (after its assertion), a
// marker of an unknown definition and a 366 of agent id 0. Every handler answers success. Client
// context thread only.

#include <cstdint>
#include <span>

enum : uint16_t {
    MARKER_MSG_RECV_ADD_AGENT = 366,
    MARKER_MSG_RECV_ADD_POSITION = 367,
    MARKER_MSG_RECV_REMOVE = 368,
    MARKER_MSG_RECV_MOVE = 369,
    MARKER_MSG_RECV_RENAME = 505,
    MARKER_MSG_RECV_FLOOR = 516,
    MARKER_MSG_RECV_COLOR = 557,
};

enum : uint32_t {
    // A name's bound in UTF-16 units, the terminator included.
    MARKER_MSG_NAME_CHARS = 128,
    MARKER_MSG_RECV_COUNT = 7,
};

// The receive ids in registration order.
std::span<const uint16_t> MkrCliMsgRecvIds();

// Registers the table once (later calls do nothing).
void MkrCliMsgRegisterTables();
