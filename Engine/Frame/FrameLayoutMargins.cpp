// Placement inside margins: widgets stack frames by placing each at an edge
// of the same margins rectangle, which shrinks by what each one takes.

#include "Engine/Frame/FrameInt.h"

#include <algorithm>

namespace {

// Bits of params->inputMask. If both bits of an axis are set, the given extent wins over the
// minimum.
enum : uint32_t {
    MARGINS_GIVEN_WIDTH = 0x1,
    MARGINS_MIN_WIDTH = 0x2,
    MARGINS_GIVEN_HEIGHT = 0x4,
    MARGINS_MIN_HEIGHT = 0x8,
};

struct Placed {
    float x, y, width, height;
};

// The first rule that applies decides: fill, given, minimum, natural. With value 80 and natural
// 120, a given extent yields 80 and a minimum yields 120.
float Extent(bool fill, uint32_t mask, uint32_t given, uint32_t min, float margins, float value, float native) {
    if (fill)
        return margins;
    if (mask & given)
        return value;
    if (mask & min)
        return std::max(value, native);
    return native;
}

// Where the frame's low edge goes along one axis.
float Edge(uint32_t flags, uint32_t fill, uint32_t low, uint32_t high, float m0, float m1, float extent,
           const char* missing) {
    // Low wins if both edges are flagged. Centring an extent of 100 in 0..300 puts the low edge at
    // 100.
    if (flags & (fill | low))
        return m0;
    if (flags & high)
        return m1 - extent;
    if (flags & FRAME_MARGINS_PLACE_CENTER)
        return (m1 - m0 - extent) * 0.5f + m0;
    ASSERTMSG(false, missing);
    return 0;
}

void Consume(uint32_t flags, uint32_t fill, uint32_t edges, float* m0, float* m1, float extent,
             FrameRect* margins) {
    // A filling frame uses up the whole axis, so the margins collapse to their middle: 10..50
    // becomes 30..30, still a valid rectangle for the next call.
    if (flags & fill)
        *m0 = *m1 = (*m0 + *m1) * 0.5f;
    else
        FrameMarginsInset(flags & edges, margins, extent);
}

// False when an argument is refused.
bool MarginsPlace(uint32_t frameId, uint32_t flags, FrameRect* margins, FrameMarginsParams* params, Placed* out) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(margins, "margins");
    if (!frameId || !margins)
        return false;
    const FrameRect& m = *margins;
    ASSERTMSG(m.x0 <= m.x1 && m.y0 <= m.y1, "MathRectIsValid(*margins)");
    const uint32_t mask = params ? params->inputMask : 0;
    ASSERTMSG(mask < FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST,
              "params->inputMask < FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST");
    CFrame* frame = FrameLookup(frameId);
    if (!frame || !(m.x0 <= m.x1 && m.y0 <= m.y1) || mask >= FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST)
        return false;
    const float givenW = params ? params->width : 0, givenH = params ? params->height : 0;
    const bool fillX = flags & FRAME_MARGINS_FILL_X, fillY = flags & FRAME_MARGINS_FILL_Y;
    Vec2 native{0, 0};
    // The natural size may cost a message to the frame, so it is asked for just when an axis is
    // neither filled nor given. The limit is the given extent or else the room in the margins;
    // margins without room pass 0, which means no limit.
    if (!((fillX || (mask & MARGINS_GIVEN_WIDTH)) && (fillY || (mask & MARGINS_GIVEN_HEIGHT))))
        native = FrameGetNativeSizeFit(frameId, {mask & MARGINS_GIVEN_WIDTH ? givenW : m.x1 - m.x0,
                                                 mask & MARGINS_GIVEN_HEIGHT ? givenH : m.y1 - m.y0});
    out->width = Extent(fillX, mask, MARGINS_GIVEN_WIDTH, MARGINS_MIN_WIDTH, m.x1 - m.x0, givenW, native.x);
    out->height = Extent(fillY, mask, MARGINS_GIVEN_HEIGHT, MARGINS_MIN_HEIGHT, m.y1 - m.y0, givenH, native.y);
    // After the extents, which the high and centred cases need.
    out->x = Edge(flags, FRAME_MARGINS_FILL_X, FRAME_MARGINS_PLACE_LEFT, FRAME_MARGINS_PLACE_RIGHT, m.x0, m.x1,
                  out->width, "No horizontal placement flags were specified.");
    out->y = Edge(flags, FRAME_MARGINS_FILL_Y, FRAME_MARGINS_PLACE_BOTTOM, FRAME_MARGINS_PLACE_TOP, m.y0, m.y1,
                  out->height, "No vertical placement flags were specified.");
    return true;
}

// Shrinks the margins for the next frame and reports the result. The place has to be worked out
// before this, from the margins as they were.
void MarginsSettle(uint32_t flags, FrameRect* margins, FrameMarginsParams* params, const Placed& placed) {
    if (flags & FRAME_MARGINS_CONSUME_X)
        Consume(flags, FRAME_MARGINS_FILL_X, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT, &margins->x0,
                &margins->x1, placed.width, margins);
    if (flags & FRAME_MARGINS_CONSUME_Y)
        Consume(flags, FRAME_MARGINS_FILL_Y, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_TOP, &margins->y0,
                &margins->y1, placed.height, margins);
    if (params) {
        params->resultX = placed.x;
        params->resultY = placed.y;
        params->resultWidth = placed.width;
        params->resultHeight = placed.height;
    }
}

}  // namespace

void FrameSetMargins(uint32_t frameId, uint32_t flags, FrameRect* margins, FrameMarginsParams* params) {
    Placed placed;
    if (!MarginsPlace(frameId, flags, margins, params, &placed))
        return;
    // Anchors the frame left and bottom, so it does not follow a resize of the parent until
    // margins are applied again. In margins 0..300, a frame 80 wide placed left with
    // FRAME_MARGINS_CONSUME_X takes 0..80 and leaves 80..300.
    FrameSetPosAndSize(frameId, {placed.x, placed.y}, {placed.width, placed.height});
    MarginsSettle(flags, margins, params, placed);
}

void FrameMarginsMeasure(uint32_t frameId, uint32_t flags, FrameRect* margins, Vec2* occupied,
                         FrameMarginsParams* params) {
    ASSERTMSG(occupied, "occupiedDims");
    Placed placed;
    if (!occupied || !MarginsPlace(frameId, flags, margins, params, &placed))
        return;
    MarginsSettle(flags, margins, params, placed);
    // Extents add up along a consumed axis and overlap along the other: frames of 80 by 20 and 120
    // by 30 that consume X occupy 200 by 30. `occupied` accumulates over calls, so the caller sets
    // its start value.
    occupied->x = flags & FRAME_MARGINS_CONSUME_X ? occupied->x + placed.width : std::max(occupied->x, placed.width);
    occupied->y = flags & FRAME_MARGINS_CONSUME_Y ? occupied->y + placed.height : std::max(occupied->y, placed.height);
}

void FrameMarginsInset(uint32_t flags, FrameRect* margins, float amount) {
    ASSERTMSG(margins, "margins");
    ASSERTMSG(flags & FRAME_MARGINS_EDGE_FLAGS, "marginsFlags & EDGE_FLAGS");
    if (!margins)
        return;
    // Each flagged edge moves by the full amount but stops at the opposite one, so valid margins
    // stay valid for an amount of zero or more. Insetting 0..100 by 60 on the left and right gives
    // 60..60.
    if (flags & FRAME_MARGINS_PLACE_BOTTOM)
        margins->y0 = std::min(margins->y0 + amount, margins->y1);
    if (flags & FRAME_MARGINS_PLACE_LEFT)
        margins->x0 = std::min(margins->x0 + amount, margins->x1);
    if (flags & FRAME_MARGINS_PLACE_RIGHT)
        margins->x1 = std::max(margins->x1 - amount, margins->x0);
    if (flags & FRAME_MARGINS_PLACE_TOP)
        margins->y1 = std::max(margins->y1 - amount, margins->y0);
}

void FrameMarginsInsetMeasure(uint32_t flags, FrameRect* margins, float amount, Vec2* occupied) {
    ASSERTMSG(margins, "margins");
    ASSERTMSG(occupied, "occupiedDims");
    if (!margins || !occupied)
        return;
    // Counts what the margins really lost, not the amount asked for: insetting 0..100 by 150 on
    // the left adds 100.
    const FrameRect before = *margins;
    FrameMarginsInset(flags, margins, amount);
    occupied->x += (margins->x0 - before.x0) + (before.x1 - margins->x1);
    occupied->y += (margins->y0 - before.y0) + (before.y1 - margins->y1);
}
