#pragma once
// The chat command table: one record per typed alias of the 115 chat
// commands and emotes, with an index that finds a typed word in one hash
// and a short probe. A static initialiser builds the index before main;
// afterwards it is only read, from any thread.

#include <cstdint>

enum : uint32_t {
    CHAT_COMMANDS        = 115,  // command ids 0..114
    CHAT_COMMAND_RECORDS = 660,
    // Permission masks: every player; the others mark staff commands.
    CHAT_COMMAND_PERMISSION_PLAYER = 1,
    // Categories: a command; 12, 13 and 15 are kinds of emote.
    CHAT_COMMAND_CATEGORY_COMMAND = 4,
};

struct ChatCommand {
    uint32_t nameHash;  // StrHashI of the whole name
    const char16_t* name;
    uint32_t commandId;
    uint64_t permissionMask;
    uint64_t category;
};

// Hashes every record and files it in the index, in table order. Run once
// by the static initialiser; running it again rebuilds the same index.
void ChatCommandTableBuild();
// The record of a name (the word typed after the "/" of a chat line),
// letters compared without case; of two records with the same name the
// earlier one. Null for an unknown or null name.
const ChatCommand* ChatCommandFind(const char16_t* name);
