/*
 * Keeps the strings of the last reading record and paints them as one row or one column,
 * highlighting the selected one in the column only. A new record replaces the kept strings and
 * calls for both a repaint and a new natural size. Painting measures a string, then sends the
 * window a draw message for it; unless a stacked class takes that message, it comes back through
 * OnControlMsg and becomes a text record. Sizing and painting use the same measurement, flags,
 * insets and gaps, so a change to one layout has to be made in the other.
 */
#include "Engine/Controls/CtlImeReading.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlImeInt.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameText.h"

#include <algorithm>

namespace {

// R, G, B, A (0, 0, 0, 128) and (50, 50, 200, 200) as ARGB.
constexpr uint32_t CTL_IME_READING_BACKGROUND_COLOR = 0x80000000;
constexpr uint32_t CTL_IME_READING_SELECTION_COLOR = 0xC83232C8;
constexpr uint32_t CTL_IME_READING_SELECTION_LAYER = 4;
constexpr uint32_t CTL_IME_READING_TEXT_STYLE = FRAME_TEXT_STYLE_DEFAULT;
// Across, a string gets the full height of the row and is centred in it; down, its rectangle is
// already as high as its measured text.
constexpr uint32_t CTL_IME_READING_FLAGS_HORIZONTAL = FRAME_TEXT_SINGLE_LINE | FRAME_TEXT_CENTER_Y;
constexpr uint32_t CTL_IME_READING_FLAGS_VERTICAL = FRAME_TEXT_SINGLE_LINE;
// The strings' inset in the window, and the room between two strings.
constexpr float CTL_IME_READING_INSET_X = 3;
constexpr float CTL_IME_READING_INSET_Y = 2;
constexpr float CTL_IME_READING_GAP_X = 3;
constexpr float CTL_IME_READING_GAP_Y = 2;
// A vertical reading of fewer strings is as high as this many lines.
constexpr uint32_t CTL_IME_READING_MIN_LINES = 4;
// Equal to the three gaps of 2 between four lines, so up to three one-line strings ask for the
// same height as four.
constexpr float CTL_IME_READING_SHORT_EXTRA = 6;

class CCtlImeReading final : public TCtlInstance<CCtlImeReading> {
    friend class TCtlInstance<CCtlImeReading>;

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT_PART>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    void SetReading(const FrameImeReadingMsg* msg);
    void DrawText(const FrameTextMsg* msg) const;
    uint32_t TextFlags() const {
        return m_horizontal ? CTL_IME_READING_FLAGS_HORIZONTAL : CTL_IME_READING_FLAGS_VERTICAL;
    }
    Vec2 Measure(uint32_t index, const FrameRect& room) const;
    // Sends the draw hook; false when the frame died meanwhile.
    bool Draw(uint32_t index, const FrameRect& rect) const;
    void PaintAcross(const FrameRect& rect) const;
    void PaintDown(const FrameRect& rect) const;

    uint32_t m_horizontal = 0;
    uint32_t m_count = 0;
    uint32_t m_selected = 0;  // the record's error index; -1 for none
    TFArray<char16_t> m_strings[CTL_IME_READING_STRINGS];
};

void CCtlImeReading::OnMsg(TCtlMsg<FRAME_MSG_PAINT_PART>, const FrameMsgHdr&, void* param, void*) {
    const auto* part = static_cast<const FramePaintPartMsg*>(param);
    const FrameRect rect = {part->x0, part->y0, part->x1, part->y1};
    if (part->kind == CTL_IME_READING_PART_BACKGROUND)
        CtlImeFillQuad(ThisFrame(), rect, CTL_IME_READING_BACKGROUND_COLOR, part->value);
    else if (part->kind == CTL_IME_READING_PART_SELECTION)
        CtlImeFillQuad(ThisFrame(), rect, CTL_IME_READING_SELECTION_COLOR, part->value);
}

void CCtlImeReading::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &rect, CTL_IME_READING_INSET_X);
    FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rect, CTL_IME_READING_INSET_X);
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, CTL_IME_READING_INSET_Y);
    FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &rect, CTL_IME_READING_INSET_Y);
    if (m_horizontal)
        PaintAcross(rect);
    else
        PaintDown(rect);
}

// The hooks may give the window a new reading or destroy it: each string
// is read anew after the last one was drawn.
void CCtlImeReading::PaintAcross(const FrameRect& rect) const {
    float left = rect.x0;
    for (uint32_t i = 0; i < m_count; ++i) {
        // Measured before the draw, because the hook may replace the string or destroy the window,
        // and the next string's place still depends on this width.
        const Vec2 size = Measure(i, rect);
        if (!Draw(i, {left, rect.y0, rect.x1, rect.y1}))
            return;
        left += size.x + CTL_IME_READING_GAP_X;
    }
}

void CCtlImeReading::PaintDown(const FrameRect& rect) const {
    const uint32_t frameId = ThisFrame();
    // y grows upwards, so the first string hangs from the top edge y1 and each next one lies
    // lower: with y1 at 38 and strings 10 high, the lines span 28 to 38, 16 to 26 and 4 to 14.
    float top = rect.y1;
    for (uint32_t i = 0; i < m_count; ++i) {
        const Vec2 size = Measure(i, rect);
        const FrameRect line = {rect.x0, top - size.y, rect.x1, top};
        // As an unsigned value -1 is above every string index, so "none" needs no test of its own;
        // a selected index past the count highlights nothing in the same way.
        if (i == m_selected) {
            const float highlight[4] = {line.x0, line.y0, line.x1, line.y1};
            FrameSendPaintPart(frameId, CTL_IME_READING_PART_SELECTION, CTL_IME_READING_SELECTION_LAYER, highlight,
                               0);
            // A stacked class gets the paint part too and may destroy the window there, so the
            // frame is checked again before the string is drawn.
            if (!FrameIsValid(frameId))
                return;
        }
        if (!Draw(i, line))
            return;
        top -= size.y + CTL_IME_READING_GAP_Y;
    }
}

bool CCtlImeReading::Draw(uint32_t index, const FrameRect& rect) const {
    const uint32_t frameId = ThisFrame();
    const float area[4] = {rect.x0, rect.y0, rect.x1, rect.y1};
    const uint32_t noWords[4] = {};
    FrameSendTextMsg(frameId, CTL_IME_READING_MSG_DRAW_TEXT, m_strings[index].Ptr(), TextFlags(), area, noWords);
    return FrameIsValid(frameId);
}

Vec2 CCtlImeReading::Measure(uint32_t index, const FrameRect& room) const {
    // The kept string counts its closing 0, which is left out of the measurement. The index must
    // be below m_count: a string that was read has at least that 0, while an unfilled entry would
    // give a length below zero.
    const TFArray<char16_t>& string = m_strings[index];
    return FrameMeasureText(ThisFrame(), string.Ptr(), string.Count() - 1, room, TextFlags(),
                            CTL_IME_READING_TEXT_STYLE, 0, nullptr);
}

void CCtlImeReading::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
    const float line = FrameGetTextLineHeight(CTL_IME_READING_TEXT_STYLE);
    const FrameRect room = {0, 0, msg->maxWidth, msg->maxHeight};
    float sumX = 0, sumY = 0, widest = 0, tallest = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
        const Vec2 size = Measure(i, room);
        sumX += size.x;
        sumY += size.y;
        widest = std::max(widest, size.x);
        tallest = std::max(tallest, size.y);
    }
    // No gaps without strings.
    const float gaps = float(std::max(m_count, 1u) - 1);
    Vec2 size;
    if (m_horizontal) {
        size = {sumX + CTL_IME_READING_GAP_X * gaps, std::max(line, tallest)};
    } else {
        // With a line height of 10, two one-line strings give 20 + 2 * 10 + 6 = 46, the same as
        // four strings with 40 + 2 * 3; five give 50 + 2 * 4 = 58.
        const float extra = m_count < CTL_IME_READING_MIN_LINES
                                ? float(CTL_IME_READING_MIN_LINES - m_count) * line + CTL_IME_READING_SHORT_EXTRA
                                : CTL_IME_READING_GAP_Y * gaps;
        size = {std::max(line, widest), sumY + extra};
    }
    msg->answer[0] = size.x + 2 * CTL_IME_READING_INSET_X;
    msg->answer[1] = size.y + 2 * CTL_IME_READING_INSET_Y;
}

void CCtlImeReading::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
    case CTL_IME_READING_MSG_SET_READING: SetReading(static_cast<const FrameImeReadingMsg*>(param)); break;
    case CTL_IME_READING_MSG_DRAW_TEXT: DrawText(static_cast<const FrameTextMsg*>(param)); break;
    default: break;
    }
}

void CCtlImeReading::SetReading(const FrameImeReadingMsg* msg) {
    ASSERTMSG(msg, "param");
    if (!msg)
        return;
    m_horizontal = msg->header[0];
    m_selected = msg->header[2];
    // The record's count is held to the places in m_strings. The reader may answer fewer still
    // when the block ends early, and painting and sizing go by that answer.
    const uint32_t wanted = std::min(msg->header[1], CTL_IME_READING_STRINGS);
    m_count = CtlImeReadStrings(msg->data, msg->header[3], m_strings, wanted);
    FrameInvalidate(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

void CCtlImeReading::DrawText(const FrameTextMsg* msg) const {
    ASSERTMSG(msg && msg->text, "param");
    if (!msg || !msg->text)
        return;
    // The length is counted anew up to the closing 0, and the value holds the text flags that Draw
    // passed.
    const FrameTextRecord record = {msg->text, StrLen(msg->text), {msg->x0, msg->y0, msg->x1, msg->y1},
                                    msg->value, 0, 0, nullptr};
    FrameSetTextRecord(ThisFrame(), record);
}

}  // namespace

void CtlImeReadingProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlImeReading>::FrameProc(hdr, param, out);
}
