#pragma once
// The influence display: an amount of guild influence as a number text
// followed by the influence icon (another icon for a negative amount), with
// a tool tip of the exact amount. Amounts are 64-bit: from 2^32 on the text
// shows thousands; between 2^31 and 2^32 the text stays empty (the tool tip
// then says so). Its creator may give a pointer to a uint32_t text style as
// create parameter (null: style 11). Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    GUILD_INFLUENCE_DISPLAY_CHILD_ICON = 0,
    GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT = 1,
    GUILD_INFLUENCE_DISPLAY_CHILD_TOOL_TIP = 2,
    GUILD_INFLUENCE_DISPLAY_TEXT_STYLE = 11,
    // The icons' art (32 x 32).
    GUILD_INFLUENCE_DISPLAY_ART_ICON = 297481,
    GUILD_INFLUENCE_DISPLAY_ART_ICON_NEGATIVE = 297482,
    // Texts: a number, a negative number (its absolute value), thousands
    // (a number text), a literal, the tool tip (a number text).
    GUILD_INFLUENCE_TEXT_NUMBER = 49780,
    GUILD_INFLUENCE_TEXT_NUMBER_NEGATIVE = 49784,
    GUILD_INFLUENCE_TEXT_THOUSANDS = 173620,
    GUILD_INFLUENCE_TEXT_LITERAL = 49787,
    GUILD_INFLUENCE_TEXT_TOOL_TIP = 46205,
};

// What an amount too large for a number text says.
inline constexpr const char16_t* GUILD_INFLUENCE_TEXT_TOO_LARGE = u"A whole bunch (mkstr)";

namespace Ui::GuildDialog {

class IGuildInfluenceDisplay {
public:
    virtual void SetInfluence(int64_t amount) = 0;
    // An ARGB colour for the amount text (0: the style's).
    virtual void SetTextColor(uint32_t color) = 0;
    virtual void SetTextStyle(int32_t style) = 0;
    virtual int64_t GetInfluence() const = 0;

protected:
    ~IGuildInfluenceDisplay() = default;
};

}  // namespace Ui::GuildDialog

// The coded amount text of an influence amount: the number (or negative
// number) below 2^31 in size, empty from 2^31 to 2^32 - 1, thousands from
// 2^32 on, and the literal "too large" text when even thousands do not fit.
// A pool buffer (Text.h).
const char16_t* GuildInfluenceAmountText(int64_t amount);
// The tool tip's coded text of an amount.
const char16_t* GuildInfluenceToolTipText(int64_t amount);

void GuildInfluenceDisplayProc(const FrameMsgHdr* hdr, void* param, void* out);
