#pragma once
// The game-server connection: its connect header, its message connection on
// channel 0 and the few channel-0 messages the connection layer handles
// itself (goodbye, frame-time report, server error and disconnect notices,
// transaction result, ping samples, server load). Client context thread.

#include "Game/Net/GcConn.h"

#include <cstdint>

struct MsgConn;

// What the game connect header carries besides its fixed words.
struct GcGameJoinHeader {
    uint32_t joinValues[4];
    uint8_t accountKey[16];
    uint8_t characterId[16];
    uint8_t portalUserId[16];
};
void GcGameBuildHeader(const GcGameJoinHeader& join, uint8_t out[GC_GAME_HEADER_BYTES]);

// Payload of GC_NET_EVENT_GAME_DROPPED (4,108 bytes).
enum : unsigned { GC_GAME_REASON_CHARS = 2048 };
#pragma pack(push, 4)
struct GcGameDropRecord {
    StsErrorPacked error;
    char16_t reason[GC_GAME_REASON_CHARS];
    uint32_t reasonId;
};
#pragma pack(pop)
static_assert(sizeof(GcGameDropRecord) == 4108);

// Sets the game protocol procedure; the second clears it. The channel-0
// tables (this layer's and every game module's) are registered once, by
// static initialisers, and stay for the process.
void GcGameInitialize();
void GcGameShutdown();

// Opens the game connection for the join transaction transId with the
// connect header (asserts that no join owns the connection).
void GcGameConnect(uint32_t transId, const NetAddress& address, uint32_t bytes, const void* data);
// Closes the game connection: error 1 unless one is set, goodbye when the
// key exchange completed.
void GcGameClose();
// The game connection's status: success while usable, else its error.
StsErrorPacked GcGameGetError();
// The transaction that owns the game connection (0: none).
uint32_t GcGameGetTransId();
// The game message connection, null when none.
MsgConn* GcGetGameConn();

// Ping history: the newest sample and the average back to the first zero.
void GcGetPing(uint32_t* average, uint32_t* latest);
void GcClearPing();
// The two load values the server last reported.
void GcGetServerLoad(uint16_t* load0, uint16_t* load1);
// The frame-rate counter whose period the frame-time report gives as 1000
// divided by it (null, or a counter of 0: 40 ms).
using FGcFrameTime = uint32_t (*)();
void GcGameSetFrameTimeSource(FGcFrameTime source);
