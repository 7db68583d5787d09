#pragma once
// The sector messages of the game channel (channel 0), registered at
// static initialisation as one receive-only table in this order:
//
//   481 current sector   compact sector id (0: none)
//   482 reveal set       u16-counted array (at most 125) of compact words
//   483 reveal           byte flag, compact sector id
//
// A record that does not match its definition is dropped with an Error
// line. Every handler answers success. Client context thread only.

#include <cstdint>
#include <span>

enum : uint16_t {
    SECTOR_MSG_RECV_CURRENT = 481,
    SECTOR_MSG_RECV_REVEAL_SET = 482,
    SECTOR_MSG_RECV_REVEAL = 483,
};

enum : uint32_t {
    SECTOR_MSG_REVEAL_WORDS_MAX = 125,
    SECTOR_MSG_RECV_COUNT = 3,
};

// The receive ids in registration order.
std::span<const uint16_t> SctCliMsgRecvIds();

// Registers the table once (later calls do nothing).
void SctCliMsgRegisterTables();
