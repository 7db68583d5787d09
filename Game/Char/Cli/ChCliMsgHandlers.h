#pragma once
// The character protocol's handlers: one function per message family, each
// applying a decoded, checked message to the character client's context, its
// characters and players. Client context thread only.

#include "Game/Char/Cli/ChCliMsg.h"

namespace CharClient {

class CContext;

// Build-up, finalization and flags.
void MsgHandleBuildUp(CContext* context, const ChMsgBuildUp& msg);
// The character's other messages.
void MsgHandleCharacter(CContext* context, const ChMsgCharacter& msg);
// Core stats, health and endurance.
void MsgHandleStats(CContext* context, const ChMsgStats& msg);
// Players, map marks and the context's broadcasts.
void MsgHandlePlayer(CContext* context, const ChMsgPlayerFamily& msg);

}  // namespace CharClient
