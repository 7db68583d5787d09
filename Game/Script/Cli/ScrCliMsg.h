#pragma once
// The script trace messages of the game channel (channel 0), registered
// receive-only at static initialisation. Each starts with a compact dword
// the client does not use; texts hold at most 244 characters.
//
//   475 text         text                   "    <text>"
//   476 condition    name, byte result      "        <name> evaluated True|False"
//   477 block        byte result            "    Condition block evaluated True|False"
//   478 handler      handler name           "Handler: <name>"
//   479 (nothing)                           no line
//   480 sleep        compact milliseconds   "    Sleep for <ms>"
//
// Each line goes to the developer chat channel as one literal parameter of
// coded text 49787. A record that does not match its definition is dropped
// with an Error line; every handler answers success. Client context thread
// only.

#include <cstdint>

enum : uint16_t {
    SCRIPT_MSG_RECV_TEXT = 475,
    SCRIPT_MSG_RECV_CONDITION = 476,
    SCRIPT_MSG_RECV_BLOCK = 477,
    SCRIPT_MSG_RECV_HANDLER = 478,
    SCRIPT_MSG_RECV_QUIET = 479,
    SCRIPT_MSG_RECV_SLEEP = 480,
};

enum : uint32_t {
    SCRIPT_MSG_TEXT_CHARS = 244,
    // The coded text whose one literal parameter is a trace line.
    SCRIPT_TRACE_TEXT = 49787,
};

// Registers the table once (later calls do nothing).
void ScrCliMsgRegisterTables();
