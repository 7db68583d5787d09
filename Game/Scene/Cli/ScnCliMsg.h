#pragma once
// The scene speech message of the game channel (channel 0), registered
// receive-only at static initialisation:
//
//   474 line   byte line type, byte flags, compact voice id, dword duration
//              (float seconds), compact speaker agent id, three dwords
//              position (floats), text (512), speaker name (64), compact
//              chatter type
//
// A record that does not match its definition, a line type of 6 or more,
// a chatter type of 171 or more, a duration or position that is not finite
// and a text that is not a valid coded text are dropped with an Error
// line. The handler answers success. Client context thread only.

#include <cstdint>

enum : uint16_t {
    SCENE_MSG_RECV_LINE = 474,
};

enum : uint32_t {
    SCENE_MSG_TEXT_CHARS = 512,
    SCENE_MSG_NAME_CHARS = 64,
};

// Registers the table once (later calls do nothing).
void ScnCliMsgRegisterTables();
