#include "Game/Comm/CommCli.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/NotifyList.h"
#include "Game/Comm/CommCliActions.h"
#include "Game/Comm/CommCliHost.h"
#include "Game/Comm/CommCliMsg.h"
#include "Game/Const/ConstChatCommand.h"

#include <cstdarg>

namespace {

TNotifyList<ICommNotify>& CommNotifyList() {
    static TNotifyList<ICommNotify> s_commNotify;
    return s_commNotify;
}

// The command ids the processor knows.
enum : uint32_t {
    COMM_CMD_BUG = 1,
    COMM_CMD_INVITE = 3,
    COMM_CMD_JOIN = 5,
    COMM_CMD_KICK = 6,
    COMM_CMD_WIKI = 7,
    COMM_CMD_LEAVE = 8,
    COMM_CMD_LFG = 9,
    COMM_CMD_GUILD = 21,
    COMM_CMD_SAY = 22,
    COMM_CMD_PARTY = 23,
    COMM_CMD_REPLY = 24,
    COMM_CMD_SQUAD = 25,
    COMM_CMD_TEAM = 26,
    COMM_CMD_WHISPER = 27,
    COMM_CMD_LOD = 98,
    COMM_CMD_CHAT_DUMP = 111,
    COMM_CMD_SHOUT = 112,
    COMM_CMD_PORTAL_REPORT = 113,
    COMM_CMD_RETURN = 114,
};

// A "/" line split into its command word and the rest.
struct CommCommandLine {
    char16_t token[COMM_CLI_COMMAND_CHARS];
    const char16_t* rest;
};

// The first token after "/" (double quotes group, a space ends it, cut to
// fit), then the spaces after it.
void CommCliSplit(const char16_t* text, CommCommandLine* line) {
    const char16_t* pos = text + 1;
    unsigned chars = 0;
    bool quoted = false;
    for (; *pos && (quoted || *pos != u' '); ++pos) {
        if (*pos == u'"')
            quoted = !quoted;
        else if (chars + 1 < COMM_CLI_COMMAND_CHARS)
            line->token[chars++] = *pos;
    }
    line->token[chars] = 0;
    while (*pos == u' ')
        ++pos;
    line->rest = pos;
}

// The command of a "/" line when the account may use it; null otherwise.
const ChatCommand* CommCliFindCommand(const char16_t* text, CommCommandLine* line) {
    if (!text || text[0] != u'/')
        return nullptr;
    CommCliSplit(text, line);
    const ChatCommand* command = line->token[0] ? ChatCommandFind(line->token) : nullptr;
    if (!command)
        return nullptr;
    if (command->permissionMask > CHAT_COMMAND_PERMISSION_PLAYER && !CommCliHostGet()->IsStaffAccount())
        return nullptr;
    return command;
}

// The channel-pick commands: what the chat window does for each.
bool CommCliChannelPickOf(uint32_t commandId, CommChannelPick* pick) {
    switch (commandId) {
    case COMM_CMD_GUILD: *pick = {COMM_CHANNEL_PICK_CHANNEL, 6, nullptr}; return true;
    case COMM_CMD_SAY: *pick = {COMM_CHANNEL_PICK_CHANNEL, 8, nullptr}; return true;
    case COMM_CMD_PARTY: *pick = {COMM_CHANNEL_PICK_CHANNEL, 10, nullptr}; return true;
    case COMM_CMD_SQUAD: *pick = {COMM_CHANNEL_PICK_CHANNEL, 11, nullptr}; return true;
    case COMM_CMD_TEAM: *pick = {COMM_CHANNEL_PICK_CHANNEL, 12, nullptr}; return true;
    case COMM_CMD_REPLY: *pick = {COMM_CHANNEL_PICK_REPLY, 0, nullptr}; return true;
    case COMM_CMD_WHISPER: *pick = {COMM_CHANNEL_PICK_WHISPER, 0, nullptr}; return true;
    default: *pick = {}; return false;
    }
}

// Carries out a client command: 1 when consumed, 0 when the chat window
// handles it, COMM_CLI_TO_SERVER when the server does.
constexpr uint32_t COMM_CLI_TO_SERVER = ~0u;

uint32_t CommCliRun(uint32_t commandId, const char16_t* rest) {
    ICommCliHost* host = CommCliHostGet();
    CommChannelPick pick;
    if (CommCliChannelPickOf(commandId, &pick))
        return 0;
    switch (commandId) {
    case COMM_CMD_BUG: host->OpenBugReport(); return 1;
    case COMM_CMD_INVITE: CommCliPartyRequest(*host, rest, false); return 1;
    case COMM_CMD_JOIN: CommCliPartyRequest(*host, rest, true); return 1;
    case COMM_CMD_KICK: return host->IsPvpMap() && !host->IsPvpLobby() ? COMM_CLI_TO_SERVER : 1;
    case COMM_CMD_WIKI: CommCliOpenWiki(*host, rest); return 1;
    case COMM_CMD_LEAVE: host->LeaveParty(); return 1;
    case COMM_CMD_LFG: CommCliToggleLookingForGroup(*host); return 1;
    case COMM_CMD_LOD: host->ToggleLod(); return 1;
    case COMM_CMD_CHAT_DUMP: CommCliChatDump(*host, rest); return 1;
    case COMM_CMD_SHOUT:
        if (*rest)
            host->SendChannel(9, rest);
        return 1;
    case COMM_CMD_PORTAL_REPORT: CommCliPortalReport(*host, rest); return 1;
    case COMM_CMD_RETURN: host->Return(); return 1;
    default: return COMM_CLI_TO_SERVER;
    }
}

}  // namespace

void CommAddNotify(ICommNotify* notify) {
    if (!CommNotifyList().Contains(notify))
        CommNotifyList().Add(notify);
}

void CommRemoveNotify(ICommNotify* notify) {
    CommNotifyList().Remove(notify);
}

bool CommHasNotify(const ICommNotify* notify) {
    return CommNotifyList().Contains(notify);
}

void CommNotifyStateChanged() {
    CommNotifyList().Walk([](ICommNotify* notify) { notify->OnCommStateChanged(); });
}

uint32_t CommCliProcess(const char16_t* text) {
    if (!text || text[0] != u'/')
        return 0;
    CommCommandLine line;
    const ChatCommand* command = CommCliFindCommand(text, &line);
    const uint32_t result = command ? CommCliRun(command->commandId, line.rest) : COMM_CLI_TO_SERVER;
    if (result != COMM_CLI_TO_SERVER)
        return result;
    CommCliSendServerCommand(text, CommCliHostGet()->GetSelectionAgentId());
    return 1;
}

uint32_t CommCliProcessFormat(const char16_t* format, ...) {
    char16_t text[COMM_CLI_COMMAND_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfV(text, COMM_CLI_COMMAND_CHARS, format, args);
    va_end(args);
    return CommCliProcess(text);
}

void CommCliSendServerCommand(const char16_t* text, uint32_t agentId) {
    CommCliMsgSendServerCommand(text, agentId);
}

bool CommCliGetChannelPick(const char16_t* text, CommChannelPick* pick) {
    *pick = {};
    CommCommandLine line;
    const ChatCommand* command = CommCliFindCommand(text, &line);
    if (!command || !CommCliChannelPickOf(command->commandId, pick))
        return false;
    pick->rest = line.rest;
    return true;
}
