/*
 * Cuts a command line to the message's text limit, packs it with an agent id into one record and
 * gives that record to the installed sender if there is one, otherwise to the game connection.
 */
#include "Game/Comm/CommCliMsg.h"

#include "Game/Comm/CommCli.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"

#include <string>

namespace {

// The fields stand in the order of the packed CommCliMsgServerCommand: id, text, agent id. A
// change to one must be made in the other.
MsgFieldDef s_commMsgServerCommandDef[] = {MsgFieldMake(MP_MSGID, COMM_CLI_MSG_SERVER_COMMAND),
                                           MsgFieldMake(MP_STRING, COMM_CLI_COMMAND_CHARS),
                                           MsgFieldMake(MP_VARINT), MsgFieldMake(MP_END)};

FCommCliMsgSend s_commMsgSender = nullptr;

// The bool exists so that its initialiser runs the registration at start-up; nothing reads it.
const bool s_commMsgRegistered = [] {
    MsgFieldDef* const send[] = {s_commMsgServerCommandDef};
    Msg::MsgChannelRegisterSend(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, 1, send);
    return true;
}();

}  // namespace

void CommCliMsgSendServerCommand(const char16_t* text, uint32_t agentId) {
    // Null text becomes an empty line, because a string can't be built from a null pointer.
    std::u16string line(text ? text : u"");
    // One place stays free for the terminator: with a limit of 200, a line of 305 characters keeps
    // its first 199.
    if (line.size() >= COMM_CLI_COMMAND_CHARS)
        line.resize(COMM_CLI_COMMAND_CHARS - 1);
    // The record borrows line's buffer, which is gone when this function returns, so a sender that
    // keeps the text has to copy it.
    const CommCliMsgServerCommand record = {uint16_t(COMM_CLI_MSG_SERVER_COMMAND), line.c_str(), agentId};
    if (s_commMsgSender) {
        s_commMsgSender(record);
        return;
    }
    // Without a game connection the command is dropped silently; nothing is queued for later.
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSend(conn, &record, sizeof(record));
}

void CommCliMsgSetSender(FCommCliMsgSend sender) {
    s_commMsgSender = sender;
}
