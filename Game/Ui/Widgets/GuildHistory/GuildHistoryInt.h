#pragma once
// What the history list's parts share: the texts, the names of users, maps
// and items an event names, and the layout helpers of the event widgets.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/GuildHistory/GuildHistory.h"

#include <cstdint>

struct Guid;

namespace Ui::GuildHistory {

enum : uint32_t {
    // A literal (7), an unknown name, the generic text.
    HISTORY_TEXT_LITERAL = 49787,
    HISTORY_TEXT_UNKNOWN_NAME = 49785,
    HISTORY_TEXT_GENERIC = 49789,
    // A date: 2 day, 3 month, 4 year.
    HISTORY_TEXT_DATE = 46200,
    // The combined influence line: 1 participants, 13 the number text.
    HISTORY_TEXT_COMBINED = 94414,
    // The single influence tool-tip: 7 the participants' names.
    HISTORY_TEXT_PARTICIPANTS = 47549,
    // The message of the day with its author: 13 message, 8 author.
    HISTORY_TEXT_MOTD_BY = 46732,
    // The history's map when an event names a map the content lacks.
    HISTORY_FALLBACK_MAP_ID = 15,
    // The text styles of the influence lines and of the other events.
    HISTORY_INFLUENCE_TEXT_STYLE = 3,
    HISTORY_EVENT_TEXT_STYLE = 4,
};

// Coded texts (pool buffers): a literal; a user's display name or the
// unknown text; a map's name (the fallback map's for an unknown id); an
// item's name or the unknown text.
const char16_t* GuildHistoryLiteral(const char16_t* literal);
const char16_t* GuildHistoryUserName(const Guid& userId);
const char16_t* GuildHistoryMapName(uint32_t mapId);
const char16_t* GuildHistoryItemName(uint32_t itemId);
// The display name of a user the portal knows; null for another.
const char16_t* GuildHistoryKnownUserName(const Guid& userId);

// A text control child in the text style, with the coded text.
uint32_t GuildHistoryCreateText(uint32_t parent, uint32_t childCode, int32_t textStyle, const char16_t* codedText,
                                FFrameProc proc = nullptr);

}  // namespace Ui::GuildHistory
