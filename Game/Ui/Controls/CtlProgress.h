#pragma once
// The progress bar: a value out of a maximum as a filled bar, optionally
// with an extra segment beyond the value (pending or rested amounts), tick
// marks, a label (percent, or value and maximum) and a fill that glides.
// Create it with FrameCreate(parent, style, code, CtlProgressProc, record
// or null) and drive it with the senders below. The busy spinner of the
// same unit turns while a page loads. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    CTL_PROGRESS_MSG_HAS_VALUE = 73,        // out u32: value or max non-zero
    CTL_PROGRESS_MSG_GET_RATIO = 74,        // out float
    CTL_PROGRESS_MSG_SET = 75,              // param const CtlProgressRecord*
    CTL_PROGRESS_MSG_SET_COLORS = 76,       // param const CtlProgressColors*
    CTL_PROGRESS_MSG_SET_TICK_COUNT = 77,   // param const uint32_t*
    CTL_PROGRESS_MSG_SET_SMOOTH_TIME = 78,  // param const float*
};

// Styles.
enum : uint32_t {
    CTL_PROGRESS_STYLE_LABEL_PERCENT = 0x100,
    CTL_PROGRESS_STYLE_LABEL_VALUE = 0x200,  // "value / max"
    CTL_PROGRESS_STYLE_EXTRA = 0x400,
    CTL_PROGRESS_STYLE_ANIMATE = 0x800,
};

// The label child.
inline constexpr uint32_t CTL_PROGRESS_CHILD_LABEL = 0;

// The art (archive file ids) and its sizes.
enum : uint32_t {
    CTL_PROGRESS_ART_BACKGROUND = 156075,   // 1024 x 32, the bar in rows 8 to 25
    CTL_PROGRESS_ART_FILL = 156077,         // 1024 x 32
    CTL_PROGRESS_ART_FILL_EDGE = 156076,    // 16 x 32, the fill's soft end
    CTL_PROGRESS_ART_CAP = 156079,          // 16 x 32, the glow at a fill's end
    CTL_PROGRESS_ART_TICK = 156078,         // 16 x 32
    CTL_PROGRESS_ART_EDGES = 155900,        // 512 x 16
    CTL_PROGRESS_ART_SPINNER_BACK = 156857, // 64 x 64
    CTL_PROGRESS_ART_SPINNER = 156080,      // 512 x 64, eight 64 x 64 cells
};

// The value record.
struct CtlProgressRecord {
    uint32_t value;
    uint32_t extra;  // shown after the value
    uint32_t max;    // 0: an empty bar
};

// The colour record: ARGB words.
struct CtlProgressColors {
    uint32_t background;
    uint32_t bar;
    uint32_t extra;
    uint32_t label;
};

void CtlProgressColorsInit(CtlProgressColors* colors);

// Where the fills end in a bar of width pixels: the value's and that of
// value + extra; both 0 for an empty bar.
struct CtlProgressFills {
    float bar;
    float extra;
};
CtlProgressFills CtlProgressFillTargets(const CtlProgressRecord& record, float width);

void CtlProgressProc(const FrameMsgHdr* hdr, void* param, void* out);
void CtlProgressSet(uint32_t frameId, const CtlProgressRecord& record);
void CtlProgressSetValue(uint32_t frameId, uint32_t value, uint32_t max);
// ratio x 100 of 100; a ratio outside 0..1 asserts and is clamped (NaN is 0).
void CtlProgressSetRatio(uint32_t frameId, float ratio);
void CtlProgressSetColors(uint32_t frameId, const CtlProgressColors& colors);
// value / max within 0..1; 0 for an empty bar.
float CtlProgressGetRatio(uint32_t frameId);
void CtlProgressSetTickCount(uint32_t frameId, uint32_t count);
void CtlProgressSetSmoothTime(uint32_t frameId, float seconds);

// The busy spinner; style 0x200 adds a dark backdrop over the frame.
enum : uint32_t { CTL_PROGRESS_SPINNER_STYLE_BACKDROP = 0x200 };
void CtlProgressSpinnerProc(const FrameMsgHdr* hdr, void* param, void* out);
