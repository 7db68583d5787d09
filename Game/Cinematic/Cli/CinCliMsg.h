#pragma once
// The cinematic messages of the game channel (channel 0), registered at
// static initialisation as one table: the finish notice the client sends
// and three server messages. Ids and values travel as compact dwords, the
// starting line and the skipped flag as bytes.
//
//   75  finished (sent)         byte skipped (0 played out, 1 skipped or stopped)
//   255 play cinematic          value, cinematic id
//   256 start limited cinematic value, limited cinematic id, byte starting line
//   608 stop cinematic          id
//
// A record that does not match its definition, or that names a cinematic
// the content does not hold, is dropped with an Error line (the missing
// definition also asserts); every handler answers success. A view that
// renders nothing ignores the three. Client context thread only.

#include <cstdint>
#include <span>

enum : uint32_t { CINEMATIC_MSG_RECV_COUNT = 3 };

// The receive ids in registration order.
std::span<const uint16_t> CinCliMsgRecvIds();
// Registers the table once (later calls do nothing).
void CinCliMsgRegisterTables();

// Sends message 75 on the game connection (or to the test's sender).
void CinCliMsgSendFinished(uint32_t skipped);
// Tests: where sent records go instead of the game connection (null: the
// connection again).
using FCinCliMsgSend = void (*)(const void* record, unsigned bytes);
void CinCliMsgSetSender(FCinCliMsgSend sender);
