#pragma once
// The chat command processor's game message: 76, a command line the
// server carries out, with the agent id of the player's selection. A static
// initialiser registers its one-message send table. Client context thread
// only.

#include <cstddef>
#include <cstdint>

// Sends message 76: text cut to 200 characters with the terminator.
void CommCliMsgSendServerCommand(const char16_t* text, uint32_t agentId);

// A test's sender gets each record (its fields in order) instead of the
// game connection; null sends on the connection again.
struct CommCliMsgServerCommand;
using FCommCliMsgSend = void (*)(const CommCliMsgServerCommand& record);
void CommCliMsgSetSender(FCommCliMsgSend sender);

#pragma pack(push, 1)
struct CommCliMsgServerCommand {
    uint16_t msgId;
    const char16_t* text;
    uint32_t agentId;
};
#pragma pack(pop)
