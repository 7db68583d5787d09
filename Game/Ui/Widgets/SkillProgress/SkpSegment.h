#pragma once
// One segment of a skill progress bar: a coloured strip that fills over a
// time range once started, flashes and glows out when finished, and fades
// its fill and head when interrupted. Its clocks run on the frame system's
// advance; it paints layered textured quads (the art, the style's colour
// pair and a blend) over its rectangle and applies its own opacity.
//
// Owners create it as a child with SkillProgressSegmentProc (no create
// parameter) and drive it with the control messages below. Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

enum : uint32_t {
    SEGMENT_MSG_INTERRUPT = 72,  // no parameter; only a running segment
    SEGMENT_MSG_START = 73,      // no parameter
    SEGMENT_MSG_FINISH = 74,     // no parameter
    SEGMENT_MSG_SET_RANGE = 75,  // const SkillProgressSegmentRange*
    SEGMENT_MSG_SET_STYLE = 76,  // const uint32_t*, 0..5

    SEGMENT_MODE_INTERRUPTED = 0,
    SEGMENT_MODE_FINISHED = 1,
    SEGMENT_MODE_WAITING = 2,
    SEGMENT_MODE_RUNNING = 3,

    SEGMENT_STYLES = 6,

    // Blends: normal and additive.
    SEGMENT_BLEND_NORMAL = 33,
    SEGMENT_BLEND_ADDITIVE = 34,

    // The art (archive file ids).
    SEGMENT_ART_BACKGROUND = 157183,
    SEGMENT_ART_GLOW = 157184,
    SEGMENT_ART_FILL_A = 157185,
    SEGMENT_ART_FILL_B = 157186,
    SEGMENT_ART_HEAD_ADDITIVE = 157187,
    SEGMENT_ART_HEAD = 157188,

    SEGMENT_MAX_QUADS = 7,
};

inline constexpr Vec2 SEGMENT_NATIVE_SIZE = {200, 50};
inline constexpr Vec2 SEGMENT_ART_STRIP = {256, 64};
inline constexpr Vec2 SEGMENT_ART_HEAD_SIZE = {64, 64};
// The outcome's times (seconds): the interrupted head's and fill's fades,
// the finished flash and the finished glow's fade after it.
inline constexpr float SEGMENT_INTERRUPT_HEAD_FADE = 0.4f;
inline constexpr float SEGMENT_INTERRUPT_FILL_FADE = 0.7f;
inline constexpr float SEGMENT_FINISH_FLASH = 0.15f;
inline constexpr float SEGMENT_FINISH_GLOW_FADE = 1.5f;

// The segment's share of its bar's time: it fills from start to end (in
// seconds of the bar's total).
struct SkillProgressSegmentRange {
    float start, end, total;
};

// What a segment shows at one moment.
struct SkillProgressSegmentState {
    uint32_t mode;
    uint32_t style;
    SkillProgressSegmentRange range;
    float runningTime, finishedTime, interruptedTime;
    float opacity;
};

// One quad: its layer, art and blend, its opacity, its x extent (the full
// height of the rectangle) and, per texture stage (art, colour map A,
// colour map B), u at x0 and x1. v runs from 0 at the bottom to 1 at the
// top.
struct SkillProgressSegmentQuad {
    uint32_t layer;
    uint32_t art;
    uint32_t blend;
    float alpha;
    float x0, x1;
    float u0[3], u1[3];
};

struct SkillProgressSegmentPicture {
    SkillProgressSegmentQuad quads[SEGMENT_MAX_QUADS];
    uint32_t count;
};

// The style's colour maps A and B; a style past 5 is reported and answers
// style 5's.
void SkillProgressSegmentColorMaps(uint32_t style, uint32_t* colorMapA, uint32_t* colorMapB);
// How far the fill has come: the running time over the range's length,
// at most 1 (a range without length is full).
float SkillProgressSegmentFill(const SkillProgressSegmentState& state);
// The quads of the state over the rectangle, layer by layer.
SkillProgressSegmentPicture SkillProgressSegmentBuildPicture(const SkillProgressSegmentState& state,
                                                             const FrameRect& rect);
// A quad's colour: white with the alpha clamped to 0..1.
uint32_t SkillProgressSegmentQuadColor(float alpha);
// The frame content repeats texture coordinates past 1, while a head's
// art ends at its edge: the head quad drawn as its art's one unit and,
// past it to the quad's end, the art's last column (of an art artWidth
// texels wide) stretched, the other stages' coordinates following x.
// Answers the parts' count, 1 when the quad ends within the unit.
uint32_t SkillProgressSegmentClampHead(const SkillProgressSegmentQuad& head, float artWidth,
                                       SkillProgressSegmentQuad parts[2]);

// The segment frame's state, for owners and tests; false for a frame that
// is not a segment.
bool SkillProgressSegmentGetState(uint32_t frameId, SkillProgressSegmentState* state);

void SkillProgressSegmentProc(const FrameMsgHdr* hdr, void* param, void* out);
