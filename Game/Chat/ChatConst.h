#pragma once
// The chat channel kinds and line kinds, and what each allows. Header only.

#include <cstdint>

enum EChatChannel : uint32_t {
    CHAT_CHANNEL_ALLIANCE = 0,
    CHAT_CHANNEL_ALLIES = 1,
    CHAT_CHANNEL_GM_ONLY = 2,
    CHAT_CHANNEL_EMOTE = 3,
    CHAT_CHANNEL_ERROR = 4,
    CHAT_CHANNEL_GUILD_MOTD = 5,
    CHAT_CHANNEL_GUILD = 6,
    CHAT_CHANNEL_LOCAL = 7,
    CHAT_CHANNEL_MAP = 8,
    CHAT_CHANNEL_OFFICER = 9,
    CHAT_CHANNEL_PARTY = 10,
    CHAT_CHANNEL_SQUAD = 11,
    CHAT_CHANNEL_TEAM = 12,
    CHAT_CHANNEL_CUSTOM = 13,
    CHAT_CHANNEL_WHISPER = 14,
    CHAT_CHANNELS = 15,
};

// The kind of one chat line, 0 to 16.
enum EChatMsgType : uint32_t {
    CHAT_MSG_TYPES = 17,
};

inline constexpr bool ConstChatChannelIsDynamic(uint32_t channel) {
    return channel == CHAT_CHANNEL_CUSTOM || channel == CHAT_CHANNEL_WHISPER;
}
inline constexpr bool ConstChatChannelCanClientSend(uint32_t channel) {
    return channel == CHAT_CHANNEL_GUILD || (channel >= CHAT_CHANNEL_MAP && channel <= CHAT_CHANNEL_WHISPER);
}
inline constexpr bool ConstChatChannelIsFilter(uint32_t channel) {
    return channel < CHAT_CHANNELS && ((0x5DCBu >> channel) & 1u);
}
// The colour of a channel kind (ARGB); white past the last kind.
inline constexpr uint32_t ConstChatChannelColor(uint32_t channel) {
    constexpr uint32_t colors[CHAT_CHANNELS] = {0xFFFFC080, 0xFFC0FFC0, 0xFFFF8080, 0xFFE0E0E0, 0xFFFF6060,
                                                0xFF80FF80, 0xFF60E060, 0xFFFFFFFF, 0xFFF0F0F0, 0xFF40C0A0,
                                                0xFF80C0FF, 0xFFFFA040, 0xFFFF8060, 0xFFC0A0FF, 0xFFFF80FF};
    return channel < CHAT_CHANNELS ? colors[channel] : 0xFFFFFFFF;
}
// The text colour and the link colour of a line kind (ARGB); white past the
// last kind.
struct ChatDisplayColors {
    uint32_t text;
    uint32_t link;
};
inline constexpr ChatDisplayColors ConstChatDisplayColors(uint32_t msgType) {
    constexpr uint32_t texts[CHAT_MSG_TYPES] = {0xFFFFC080, 0xFFC0C0C0, 0xFFC0FFC0, 0xFFC0A0FF, 0xFFFF8080,
                                                0xFFE0E0E0, 0xFFFFE080, 0xFFFF6060, 0xFF80FF80, 0xFF60E060,
                                                0xFFFFFFFF, 0xFFF0F0F0, 0xFF40C0A0, 0xFF80C0FF, 0xFFFFA040,
                                                0xFFFF8060, 0xFFFF80FF};
    return msgType < CHAT_MSG_TYPES ? ChatDisplayColors{texts[msgType], 0xFF80D0FF}
                                    : ChatDisplayColors{0xFFFFFFFF, 0xFF80D0FF};
}
