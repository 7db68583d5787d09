#pragma once
// The chat commands carried out on the client: party invites and joins,
// the wiki, looking for group, the chat dump and the portal debug report.
// rest is the command line after the word and its spaces. Client context
// thread only.

#include "Game/Comm/CommCliHost.h"

#include <cstdint>
#include <span>
#include <string>

enum : uint32_t {
    COMM_CHAT_CHANNEL_DEV = 2,
    COMM_CHAT_CHANNEL_FEEDBACK = 4,
    COMM_CHAT_DISPLAY_FEEDBACK = 4,
    COMM_CHAT_STATIC_CHANNELS = 13,
    COMM_PRESENCE_ONLINE = 2,
    COMM_PRESENCE_LOOKING_FOR_GROUP = 3,
    COMM_CHAT_DUMP_FILES = 1000,
};

// Invite (join false) or join the named user's party; without a name the
// selected player's.
void CommCliPartyRequest(ICommCliHost& host, const char16_t* rest, bool join);
// The wiki's search for rest, or its main page.
void CommCliOpenWiki(ICommCliHost& host, const char16_t* rest);
// Status 3 becomes 2; any other becomes 3 and the comm listeners hear it.
void CommCliToggleLookingForGroup(ICommCliHost& host);
void CommNotifyStateChanged();

// "dev": channel 2 only; otherwise the static channels but 2. Writes the
// decoded lines to a new file of the chat dump folder.
void CommCliChatDump(ICommCliHost& host, const char16_t* rest);
// The folder the dumps go to: "ChatDumps" in the user data folder.
std::u16string CommChatDumpFolder();
// The number of the next dump of a folder holding the files named (their
// names only): the highest number below 1000 plus one, or when that reaches
// 1000 the lowest one free; -1 when all 1000 are used.
int CommChatDumpNumber(std::span<const std::u16string> fileNames);
// Writes the decoded text as a new dump file in folder and tells the chat
// where it went (or that the folder is full); false when nothing was
// written.
bool CommChatDumpWrite(ICommCliHost& host, const std::u16string& folder, const char16_t* text);

// "enum ...": the portal context's debug command; "refs": the removability
// report; anything else: the usage text.
void CommCliPortalReport(ICommCliHost& host, const char16_t* rest);
