#pragma once
// The fixed tables of chat: the chat channels (their class, whether the
// client sends to them, whether a tab offers them as a filter, their line
// style, kind name and tag), the display types with their colours and
// alerts, and the sizes and limits the chat client keeps to. A channel or
// display type outside its table reports a failed assertion and answers the
// harmless value each function names.

#include <cstdint>

enum EChatChannel : uint32_t {
    CHAT_CHANNEL_EMOTE = 0,
    CHAT_CHANNEL_GAME = 1,       // combat and game messages
    CHAT_CHANNEL_DEV = 2,        // developer output
    CHAT_CHANNEL_NPC = 3,
    CHAT_CHANNEL_FEEDBACK = 4,   // the client's own feedback: command results, whisper errors
    CHAT_CHANNEL_ANNOUNCE = 5,
    CHAT_CHANNEL_GUILD = 6,      // slot of the guild's portal channel
    CHAT_CHANNEL_LOOT = 7,
    CHAT_CHANNEL_SAY = 8,
    CHAT_CHANNEL_MAP = 9,        // the map's broadcast lines
    CHAT_CHANNEL_PARTY = 10,     // slot of the party's portal channel
    CHAT_CHANNEL_SQUAD = 11,     // slot of the squad's portal channel
    CHAT_CHANNEL_TEAM = 12,      // slot of the team's portal channel
    CHAT_CHANNEL_CUSTOM = 13,    // any number of custom portal channels
    CHAT_CHANNEL_WHISPER = 14,   // one channel per whisper partner
    CHAT_CHANNELS = 15,
    CHAT_CHANNEL_STATICS = 13,   // channels 0 to 12 are static
};

// Line styles; each channel has its own (ConstChatChannelGetDisplayType).
enum EChatDisplayType : uint32_t {
    CHAT_DISPLAY_EMOTE = 0,
    CHAT_DISPLAY_EMPHASIS = 1,
    CHAT_DISPLAY_GAME = 2,
    CHAT_DISPLAY_CUSTOM = 3,
    CHAT_DISPLAY_DEV = 4,
    CHAT_DISPLAY_NPC = 5,
    CHAT_DISPLAY_ERROR = 6,      // a send refused, a whisper not delivered
    CHAT_DISPLAY_FEEDBACK = 7,
    CHAT_DISPLAY_ANNOUNCE = 8,
    CHAT_DISPLAY_GUILD = 9,
    CHAT_DISPLAY_LOOT = 10,
    CHAT_DISPLAY_SAY = 11,
    CHAT_DISPLAY_MAP = 12,
    CHAT_DISPLAY_PARTY = 13,
    CHAT_DISPLAY_SQUAD = 14,
    CHAT_DISPLAY_TEAM = 15,
    CHAT_DISPLAY_WHISPER = 16,
    CHAT_DISPLAY_TYPES = 17,
    CHAT_DISPLAY_OWN = 17,       // passed to a channel's AddLine: the channel's own type
};

// The chat filter's strictness (EFilterLevel) and the chat text size
// (EChatTextSize), each 0 to 2.
enum : uint32_t {
    CHAT_FILTER_LEVELS = 3,
    CHAT_FILTER_LEVEL_DEFAULT = 1,
    CHAT_TEXT_SIZES = 3,
    CHAT_TEXT_SIZE_DEFAULT = 1,
};

enum : uint32_t {
    CHAT_CHANNEL_LINES = 100,          // lines a channel keeps
    CHAT_HISTORY_LINES = 50,           // sent lines the history keeps
    CHAT_TAB_NAME_LENGTH = 16,         // characters of a tab name
    CHAT_WHISPER_NAME_LENGTH = 128,    // characters of a whisper partner's name
    CHAT_SEND_TEXT_LENGTH = 200,       // characters of a line sent (messages 72, 73, whispers)
    CHAT_RECV_TEXT_LENGTH = 256,       // characters of a server line's coded text (message 252)
    CHAT_SENDER_NAME_LENGTH = 72,      // characters of a sender's name (message 253, whisper names)
    CHAT_TAB_FILTER_FIXED = 0x230,     // every tab shows channels 4, 5 and 9
    CHAT_SOUND_LINE = 27,              // interface sound of an alerting line
    CHAT_SOUND_WHISPER = 28,           // interface sound of a whisper line
};

// True for channels 0 to 12.
bool ConstChatChannelIsStatic(uint32_t channel);
// True for channels 13 and 14.
bool ConstChatChannelIsDynamic(uint32_t channel);
// False outside the table.
bool ConstChatChannelCanClientSend(uint32_t channel);
// Whether a tab offers the channel as a filter; false outside the table.
bool ConstChatChannelIsFilter(uint32_t channel);
// The channel's line style; CHAT_DISPLAY_GAME outside the table.
uint32_t ConstChatChannelGetDisplayType(uint32_t channel);
// Coded text id of the channel kind's name; 0 outside the table.
uint32_t ConstChatChannelGetName(uint32_t channel);
// Coded text id of the short tag of a sendable channel; 0 for the channels
// without one and outside the table.
uint32_t ConstChatChannelGetTag(uint32_t channel);
// Primary colour (ARGB) of a sendable channel's display type; white for a
// channel that cannot be sent to.
uint32_t ConstChatChannelGetColor(uint32_t channel);

// Colours (ARGB) of a display type: the primary one of a channel and its
// links, the secondary one the log's second colour of a line. White outside
// the table.
uint32_t ConstChatDisplayTypeGetPrimary(uint32_t displayType);
uint32_t ConstChatDisplayTypeGetSecondary(uint32_t displayType);
// Whether a line of the type plays the chat sound and raises alerts.
bool ConstChatDisplayTypeAlerts(uint32_t displayType);
