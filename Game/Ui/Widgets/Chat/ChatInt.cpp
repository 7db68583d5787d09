/*
 * Supplies the chat widgets with shared text, colour, layout and fading helpers that keep no state
 * between calls. Most results depend on the arguments alone, while the frame helpers read or move
 * the frames they are given and the unseen-channel test asks the current chat context. Coordinates
 * count upward, so a rectangle's y1 is its top edge; the row layout and the hit test both depend
 * on that. Fades and opacities are plain numbers that the caller applies.
 */
#include "Game/Ui/Widgets/Chat/ChatInt.h"

#include "Core/Basics/Char.h"
#include "Core/Common/Assert.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Ui/Services/Common/Common.h"

#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Ui::Chat {

namespace {

constexpr uint32_t CHAT_MENU_BACKGROUND_COLOR = 0xE0101418;
constexpr uint32_t CHAT_MENU_EDGE_COLOR = 0xFF606870;
constexpr float CHAT_GRIP = 10;
constexpr float CHAT_MOVE_STRIP = 32;
constexpr double CHAT_PASSIVE_HOLD_SECONDS = 45;
constexpr double CHAT_PASSIVE_FADE_SECONDS = 20;

}  // namespace

std::u16string ChatIntColorMarkup(uint32_t argb) {
    // '#', six digits and the terminating null fill the 8 characters exactly. The masks hold each
    // field to two digits, and the copy below takes the 7 characters without the null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    return std::u16string(text, text + 7);
}

const char16_t* ChatIntColored(uint32_t argb, const char16_t* codedText) {
    const std::u16string markup = ChatIntColorMarkup(argb);
    // The markup goes in as literal text for %str1%, and the message as a coded segment; the + 1
    // makes it the second parameter, %str2%.
    return TextFormat(CHAT_TEXT_COLORED, TEXT_PARAM_LITERAL1, markup.c_str(), TEXT_PARAM_SEGMENT1 + 1, codedText,
                      TEXT_PARAM_END);
}

const char16_t* ChatIntChannelName(uint32_t kind) {
    // The range check guards the lookup; a kind past the last channel, or one whose name id is 0,
    // comes out as "?".
    const uint32_t text = kind < CHAT_CHANNELS ? ConstChatChannelGetName(kind) : 0;
    return text ? TextGetCoded(text) : TextFormat(CHAT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, u"?", TEXT_PARAM_END);
}

// Through hue, saturation and lightness: the saturation scaled, the hue and
// lightness kept.
uint32_t ChatIntDesaturate(uint32_t argb, float saturation, uint32_t alpha) {
    const float rgb[3] = {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f};
    const float hi = std::max({rgb[0], rgb[1], rgb[2]});
    const float lo = std::min({rgb[0], rgb[1], rgb[2]});
    const float light = (hi + lo) / 2;
    uint32_t out = (alpha & 0xFF) << 24;
    for (int i = 0; i < 3; ++i) {
        // Scaling each channel's distance from the midpoint moves the highest and lowest by equal
        // amounts, so their mean, the lightness, stays. Full red at 0.8 has midpoint 0.5 and
        // becomes about 0.9, 0.1, 0.1.
        const float c = light + (rgb[i] - light) * saturation;
        // The clamp keeps a saturation above 1 from spilling a channel into its neighbour's byte;
        // the shifts are 16, 8 and 0.
        out |= uint32_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)) << (16 - 8 * i);
    }
    return out;
}

int32_t ChatIntTextStyle(uint32_t textSize) {
    switch (textSize) {
    case 0:
        return 6;
    case 1:
        return 3;
    case 2:
        return 5;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'textSize'");
        return 6;
    }
}

bool ChatIntIsUnseenChannel(const ChatClient::IChannel* channel) {
    if (!channel || !channel->CanSend())
        return false;
    const ChatClient::IContext* context = CtCliContextGet();
    return !context->IsChannelInTab(context->GetSelectedTab(), channel);
}

void ChatIntDrawMenuBackground(uint32_t frameId, const FrameRect& rect) {
    UiCommonDrawSolid(frameId, rect, 0, CHAT_MENU_BACKGROUND_COLOR);
    UiCommonDrawSolid(frameId, {rect.x0, rect.y0, rect.x1, rect.y0 + 1}, 1, CHAT_MENU_EDGE_COLOR);
    UiCommonDrawSolid(frameId, {rect.x0, rect.y1 - 1, rect.x1, rect.y1}, 1, CHAT_MENU_EDGE_COLOR);
    UiCommonDrawSolid(frameId, {rect.x0, rect.y0, rect.x0 + 1, rect.y1}, 1, CHAT_MENU_EDGE_COLOR);
    UiCommonDrawSolid(frameId, {rect.x1 - 1, rect.y0, rect.x1, rect.y1}, 1, CHAT_MENU_EDGE_COLOR);
}

void ChatIntLayoutPairs(const FrameRect* rect, float columnGap, float rowGap, const uint32_t* frameIds,
                        uint32_t count) {
    ASSERTMSG(rect, "margins");
    if (!rect || count < 2)
        return;
    ASSERTMSG(frameIds[0], "frameId[0]");
    // A gap wider than the rectangle gives columns of width 0 rather than negative ones.
    const float column = std::max(0.0f, (rect->x1 - rect->x0 - columnGap) / 2);
    // Rows hang from the top edge. With top 100, heights 20 and 30 and rowGap 5, the left frame
    // sits at y 80, the right at 70, and the next row starts at 65.
    float top = rect->y1;
    for (uint32_t i = 0; i + 1 < count; i += 2) {
        const uint32_t left = frameIds[i];
        const uint32_t right = frameIds[i + 1];
        ASSERTMSG(!left == !right, "!frameId[i] == !frameId[i+1]");
        ASSERTMSG(!left || i < 2 || frameIds[i - 2], "!frameId[i] || frameId[i-2]");
        // The 0 pair that ends the list stops here, before a frame function gets a 0 id.
        if (!left || !right)
            return;
        const Vec2 leftSize = FrameGetNativeSizeFit(left, {column, 0});
        const Vec2 rightSize = FrameGetNativeSizeFit(right, {column, 0});
        const float height = std::max(leftSize.y, rightSize.y);
        FrameSetPosAndSize(left, {rect->x0, top - leftSize.y}, {column, leftSize.y});
        FrameSetPosAndSize(right, {rect->x1 - column, top - rightSize.y}, {column, rightSize.y});
        top -= height + rowGap;
    }
}

FrameRect ChatIntLocalRect(uint32_t frameId) {
    const Vec2 pos = FrameGetPosition(frameId);
    const Vec2 size = FrameGetSize(frameId);
    return {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
}

Vec2 ChatIntClampSize(Vec2 size) {
    return {std::clamp(size.x, CHAT_MIN_SIZE.x, CHAT_MAX_SIZE.x), std::clamp(size.y, CHAT_MIN_SIZE.y, CHAT_MAX_SIZE.y)};
}

uint32_t ChatIntHitElement(float x, float y, float w, float h, bool lowWindow) {
    // The grips are tested before the move strip because a low window's grip lies inside the
    // strip: in a 400 x 200 window (395, 195) is 4 when low and 11 otherwise. The other grip
    // extends 10 to both sides of its corner.
    if (lowWindow) {
        if (x >= w - CHAT_GRIP && x < w && y >= h - CHAT_GRIP && y < h)
            return 4;
    }
    else if (x >= w - CHAT_GRIP && x < w + CHAT_GRIP && y >= -CHAT_GRIP && y < CHAT_GRIP) {
        return 5;
    }
    if (x >= 0 && x < w && y >= h - CHAT_MOVE_STRIP && y < h)
        return 11;
    return 0;
}

uint32_t ChatIntCursorOf(uint32_t element) {
    switch (element) {
    case 3:
    case 5:
        return 6;
    case 4:
    case 6:
        return 5;
    case 7:
    case 9:
        return 4;
    case 11:
        return 2;
    default:
        return 0;
    }
}

ChatFades ChatIntFades(float chatFade, float focusFade) {
    const float m = std::max(chatFade, focusFade);
    const float full = m * m;
    return {chatFade, m, full > 0 ? full : 0, 1 - full > 0 ? 1 - full : 0};
}

float ChatIntPassiveOpacity(double ageSeconds) {
    if (ageSeconds <= CHAT_PASSIVE_HOLD_SECONDS)
        return 1;
    // Strictly greater, so a line aged exactly 65 seconds still has opacity 0, and only an older
    // one reports -1 for gone.
    if (ageSeconds > CHAT_PASSIVE_HOLD_SECONDS + CHAT_PASSIVE_FADE_SECONDS)
        return -1;
    // t runs from 0 to 1 over the fade, and its square makes the start slow: at 55 seconds t is
    // 0.5 and the opacity 0.75.
    const double t = (ageSeconds - CHAT_PASSIVE_HOLD_SECONDS) / CHAT_PASSIVE_FADE_SECONDS;
    return static_cast<float>(1 - t * t);
}

ChatTabRange ChatIntKeptTabs(const float* widths, uint32_t count, uint32_t selected, float available) {
    ChatTabRange range{0, count};
    float total = 0;
    for (uint32_t i = 0; i < count; ++i)
        total += widths[i] + 2;
    // At least one tab survives, however narrow the bar, unless count is 0. Five tabs of 48 take
    // 250; with tab 2 selected and 120 available, tabs 4 and 3 go from the end, then tab 0 from
    // the front, which leaves [1, 3) at 100.
    while (range.last - range.first > 1 && total > available) {
        // Either branch yields the index of the dropped tab: first++ gives the old first, --last
        // the new end, which was the last kept tab.
        const uint32_t dropped = range.last - 1 == selected ? range.first++ : --range.last;
        total -= widths[dropped] + 2;
    }
    return range;
}

std::u16string ChatIntFilterName(const char16_t* name, bool* lastAllowed) {
    std::u16string kept;
    bool allowed = true;
    // A null name is treated as empty, and for both lastAllowed becomes true. The flag is
    // overwritten per character, so "A<b>c" reports true although two characters were dropped.
    for (const char16_t* c = name; c && *c; ++c) {
        allowed = (*c >= u'0' && *c <= u'9') || CharIsWordLetter(*c) || *c == u' ' || *c == u':';
        if (allowed)
            kept.push_back(*c);
    }
    if (lastAllowed)
        *lastAllowed = allowed;
    return kept;
}

}  // namespace Ui::Chat
