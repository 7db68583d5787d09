#pragma once
// The character protocol's tables on the game channel. Each message family
// is one receive table, registered by ChCliMsgRegisterFamily; the requests
// of a family are one send table, registered by ChCliMsgRegisterRequests.
// A table whose first id the channel holds already is left as it is, so a
// test that registers again changes nothing. Registration runs before any
// connection holds the channel (static initialisers).

#include "Game/Char/Cli/ChCliMsg.h"
#include "Services/Msg/MsgChannel.h"

namespace CharClient {

struct MsgRecvRow {
    MsgFieldDef* def;
    Msg::FMsgDispatch dispatch;
    const char* name;  // "<Name>(<id>)"
};
struct MsgSendRow {
    MsgFieldDef* def;
    const char* name;
};
struct MsgFamilyTable {
    const char* name;
    const MsgRecvRow* rows;
    unsigned count;
};

void ChCliMsgRegisterFamily(const MsgFamilyTable& family);
void ChCliMsgRegisterRequests(const MsgSendRow* rows, unsigned count);
// This module's families (build-up, stats, player, character) and its
// requests: the static initialiser's call.
void ChCliMsgRegisterTables();

}  // namespace CharClient
