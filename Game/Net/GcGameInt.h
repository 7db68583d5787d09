#pragma once
// State of the game connection shared by its procedure and its messages.

#include "Game/Net/GcGame.h"

#include <cstdint>

struct GcGameState {
    StsErrorPacked error;
    uint32_t transId;
    bool ready;    // the key exchange completed
    bool goodbye;  // a goodbye is owed when the client closes
    MsgConn* conn;
    char16_t reason[GC_GAME_REASON_CHARS];
    uint32_t reasonId;
};

GcGameState& GcGameGetState();

// Sends the goodbye message.
void GcGameSendGoodbye(MsgConn* conn);
