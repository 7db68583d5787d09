/*
 * Answers questions about chat channels and display types from two constant tables, each indexed
 * by its enum value. A channel's row names its display type, and colours and alerts come from that
 * type's row, so a channel's colour takes two lookups. The find helpers check the range, assert
 * and return null for a bad index, and the functions built on them turn that null into false, 0 or
 * white. Nothing is written at run time, so calls may come in any order.
 */
#include "Game/Chat/ChatConst.h"

#include "Core/Common/Assert.h"

namespace {

struct ChatChannelRow {
    bool canSend;
    bool isFilter;
    uint32_t displayType;
    uint32_t name;  // coded text id of the kind's name
    uint32_t tag;   // coded text id of the short tag; 0 for none
};

// Rows stand in the order of EChatChannel, because the value is the index. A new channel needs its
// row at the same place; a row left out at the end would be filled with zeros and still compile.
constexpr ChatChannelRow s_chatChannels[CHAT_CHANNELS] = {
    {false, true, CHAT_DISPLAY_EMOTE, 49069, 0},
    {false, true, CHAT_DISPLAY_GAME, 47894, 0},
    {false, false, CHAT_DISPLAY_DEV, 169663, 0},
    {false, true, CHAT_DISPLAY_NPC, 47320, 0},
    {false, false, CHAT_DISPLAY_FEEDBACK, 169664, 0},
    {false, false, CHAT_DISPLAY_ANNOUNCE, 48133, 0},
    {true, true, CHAT_DISPLAY_GUILD, 46543, 48816},
    {false, true, CHAT_DISPLAY_LOOT, 48169, 0},
    {true, true, CHAT_DISPLAY_SAY, 49507, 185880},
    {true, false, CHAT_DISPLAY_MAP, 47207, 185881},
    {true, true, CHAT_DISPLAY_PARTY, 46994, 185882},
    {true, true, CHAT_DISPLAY_SQUAD, 178246, 185883},
    {true, true, CHAT_DISPLAY_TEAM, 46918, 185884},
    {true, false, CHAT_DISPLAY_CUSTOM, 169661, 0},
    {true, true, CHAT_DISPLAY_WHISPER, 169660, 185885},
};

struct ChatDisplayRow {
    uint32_t primary;
    uint32_t secondary;
    bool alerts;
};

// In the order of EChatDisplayType. CHAT_DISPLAY_OWN equals the number of rows, so it must be
// turned into a real type before a lookup.
constexpr ChatDisplayRow s_chatDisplayTypes[CHAT_DISPLAY_TYPES] = {
    {0xFF88FF88, 0xFFFFFFFF, false}, {0xFFEF8CFF, 0xFFFFFFFF, false}, {0xFFAAAAAA, 0xFFAAAAAA, false},
    {0xFFE055E0, 0xFFFFFFFF, true},  {0xFFFF6400, 0xFFFF6400, false}, {0xFFAAAAAA, 0xFFAAAAAA, false},
    {0xFFFF0000, 0xFFFF0000, false}, {0xFFD8FE72, 0xFFD8FE72, false}, {0xFFFFFF00, 0xFFFFFF00, true},
    {0xFFFFBB66, 0xFFFFBA65, true},  {0xFF88FF88, 0xFF88FF88, false}, {0xFF88FF88, 0xFFFFFFFF, true},
    {0xFF007F46, 0xFFA0A0A0, true},  {0xFF00DEFF, 0xFF00DEFF, true},  {0xFFFFFF00, 0xFFFFFF66, true},
    {0xFFDA1212, 0xFFFFFFFF, true},  {0xFFFF61F1, 0xFFFD6EF0, true},
};

constexpr uint32_t CHAT_COLOR_WHITE = 0xFFFFFFFF;

const ChatChannelRow* ChatChannelFind(uint32_t channel) {
    if (channel < CHAT_CHANNELS)
        return &s_chatChannels[channel];
    ASSERT_SWITCH_DEFAULT(EChatChannel);
    return nullptr;
}

const ChatDisplayRow* ChatDisplayFind(uint32_t displayType) {
    if (displayType < CHAT_DISPLAY_TYPES)
        return &s_chatDisplayTypes[displayType];
    ASSERT_SWITCH_DEFAULT(EChatDisplayType);
    return nullptr;
}

}  // namespace

bool ConstChatChannelIsStatic(uint32_t channel) {
    return channel < CHAT_CHANNEL_STATICS;
}

bool ConstChatChannelIsDynamic(uint32_t channel) {
    return channel == CHAT_CHANNEL_CUSTOM || channel == CHAT_CHANNEL_WHISPER;
}

bool ConstChatChannelCanClientSend(uint32_t channel) {
    const ChatChannelRow* row = ChatChannelFind(channel);
    return row && row->canSend;
}

bool ConstChatChannelIsFilter(uint32_t channel) {
    const ChatChannelRow* row = ChatChannelFind(channel);
    return row && row->isFilter;
}

uint32_t ConstChatChannelGetDisplayType(uint32_t channel) {
    if (channel < CHAT_CHANNELS)
        return s_chatChannels[channel].displayType;
    ASSERT_SWITCH_DEFAULT(EChatMsgType);
    return CHAT_DISPLAY_GAME;
}

uint32_t ConstChatChannelGetName(uint32_t channel) {
    const ChatChannelRow* row = ChatChannelFind(channel);
    return row ? row->name : 0;
}

uint32_t ConstChatChannelGetTag(uint32_t channel) {
    // A custom channel has no tag in its row, so asking for one asserts even though the client may
    // send to it.
    if (channel == CHAT_CHANNEL_CUSTOM) {
        ASSERT_SWITCH_DEFAULT(EChatChannel);
        return 0;
    }
    ASSERTMSG(ConstChatChannelCanClientSend(channel), "ConstChatChannelCanClientSend(channel)");
    // Looks up the row directly, because ChatChannelFind has already asserted for a bad channel
    // inside ConstChatChannelCanClientSend.
    const ChatChannelRow* row = channel < CHAT_CHANNELS ? &s_chatChannels[channel] : nullptr;
    return row && row->canSend ? row->tag : 0;
}

uint32_t ConstChatChannelGetColor(uint32_t channel) {
    const bool canSend = ConstChatChannelCanClientSend(channel);
    ASSERTMSG(canSend, "ConstChatChannelCanClientSend(channel)");
    // canSend is true only for a channel inside the table, so the direct index is in range. For
    // the map channel, 9, the row gives display type 12 and so 0xFF007F46.
    return canSend ? ConstChatDisplayTypeGetPrimary(s_chatChannels[channel].displayType) : CHAT_COLOR_WHITE;
}

uint32_t ConstChatDisplayTypeGetPrimary(uint32_t displayType) {
    const ChatDisplayRow* row = ChatDisplayFind(displayType);
    return row ? row->primary : CHAT_COLOR_WHITE;
}

uint32_t ConstChatDisplayTypeGetSecondary(uint32_t displayType) {
    const ChatDisplayRow* row = ChatDisplayFind(displayType);
    return row ? row->secondary : CHAT_COLOR_WHITE;
}

bool ConstChatDisplayTypeAlerts(uint32_t displayType) {
    const ChatDisplayRow* row = ChatDisplayFind(displayType);
    return row && row->alerts;
}
