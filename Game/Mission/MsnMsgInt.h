#pragma once
// Inside the mission protocol: the receive handlers that the registration
// names, the strict reading of a server's raw address, and the receive
// definitions in registration order (the fuzz program and the benchmark
// walk them).

#include "Core/Platform/Common/Address.h"
#include "Services/Msg/MsgDef.h"

#include <cstdint>

namespace Msg {
struct MsgRecvDef;
}

// Receive handlers (handler parameter, unpacked record); each answers
// success, so that a message the client drops never ends the connection.
bool MsnMsgRecvPlayerFlags(void* param, void* msg);
bool MsnMsgRecvGameLeft(void* param, void* msg);
bool MsnMsgRecvGameValues(void* param, void* msg);
bool MsnMsgRecvCharacterName(void* param, void* msg);
bool MsnMsgRecvCharacterData(void* param, void* msg);
bool MsnMsgRecvServerReady(void* param, void* msg);
bool MsnMsgRecvServerStep(void* param, void* msg);
bool MsnMsgRecvFrameValues(void* param, void* msg);
bool MsnMsgRecvEnterGame(void* param, void* msg);
bool MsnMsgRecvErrorRedirect(void* param, void* msg);
bool MsnMsgRecvRestart(void* param, void* msg);
bool MsnMsgRecvPublicMap(void* param, void* msg);
bool MsnMsgRecvIgnored(void* param, void* msg);
bool MsnMsgRecvScheduleStep(void* param, void* msg);
bool MsnMsgRecvLoadMap(void* param, void* msg);
bool MsnMsgRecvStepAsk(void* param, void* msg);
bool MsnMsgRecvMapInfo(void* param, void* msg);
bool MsnMsgRecvObserveGame(void* param, void* msg);
bool MsnMsgRecvObserveEnd(void* param, void* msg);
bool MsnMsgRecvJoinServer(void* param, void* msg);
bool MsnMsgRecvRedirectQueue(void* param, void* msg);
bool MsnMsgRecvRedirectReady(void* param, void* msg);
bool MsnMsgRecvVector(void* param, void* msg);
bool MsnMsgRecvLine(void* param, void* msg);
bool MsnMsgRecvScale(void* param, void* msg);
bool MsnMsgRecvMapValue(void* param, void* msg);

// What message 385 runs, once per run of the program (tests watch it);
// null restores the client's restart. Setting it allows one more restart.
using FMsnMsgRestart = void (*)();
void MsnMsgSetRestart(FMsnMsgRestart restart);

// Registers the tables with the game channel unless it holds them (the
// static initialiser's call; the game connection's shut-down unregisters
// the whole channel, so tests that run after one register again).
void MsnMsgRegisterTables();

// The MSN_MSG_RECV_COUNT receive pairs in registration order.
const Msg::MsgRecvDef* MsnMsgGetRecvDefs();
// The send table's definition of the creation request (110), which the
// demonstration game server reads requests by.
MsgFieldDef* MsnMsgGetCharacterCreateDef();

// Copies a received (possibly unaligned) string of at most `chars`
// characters with its terminator into out[chars + 1]; the characters
// copied.
unsigned MsnMsgCopyText(char16_t* out, const char16_t* text, unsigned chars);

// Message 387's facing byte in radians: 0 to 2 pi in 255 steps.
float MsnMsgFacingOfByte(uint8_t facing);

// A server's 28 raw address bytes as a network address: IPv4 (family 2,
// a non-zero address, every IPv6 byte and the scope id zero) or IPv6
// (family 23, not the unspecified address), either with a non-zero port.
// false for anything else (the address is then cleared).
bool MsnMsgParseAddress(const uint8_t raw[28], NetAddress* address);
