#pragma once
// Frame text: the table of text styles, laying display text out in a
// rectangle line by line, adding the lines' glyph models to a frame's
// content layer, measuring, and decoding coded strings for a frame
// (FRAME_MSG_TEXT_READY). Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Layout flags; without alignment bits text is left- and top-aligned.
enum : uint32_t {
    FRAME_TEXT_CENTER_X = 0x01,
    FRAME_TEXT_RIGHT = 0x02,
    FRAME_TEXT_CENTER_Y = 0x04,
    FRAME_TEXT_BOTTOM = 0x08,
    FRAME_TEXT_SINGLE_LINE = 0x10,
};

// FrameTextParams::flags: which of the fields are used.
enum : uint32_t {
    FRAME_TEXT_PARAM_BOUNDS = 0x01,
    FRAME_TEXT_PARAM_CHARS = 0x02,
    FRAME_TEXT_PARAM_LINE_DATA = 0x04,
    FRAME_TEXT_PARAM_MATERIAL = 0x08,
    FRAME_TEXT_PARAM_PEN = 0x10,
    FRAME_TEXT_PARAM_SCALAR = 0x20,
};

// The style of any call that names no style of its own.
inline constexpr uint32_t FRAME_TEXT_STYLE_DEFAULT = 0xFFFFFFFF;
// Style indices at and above this cannot be set.
inline constexpr uint32_t FRAME_TEXT_STYLE_LIMIT = 4096;

// One laid-out line: where it starts in the caller's text, the characters
// drawn and consumed (with the break) and its box.
struct FrameTextLine {
    const char16_t* text;
    uint32_t drawn;
    uint32_t consumed;
    float x0, y0, x1, y1;
};

struct FrameTextParams {
    uint32_t flags;
    FrameRect* bounds;                  // the union of the line boxes
    uint32_t* chars;                    // the characters the lines cover
    TFArray<FrameTextLine>* lineData;   // lines are appended
    const void* materialData;           // instead of the font's material
    uint32_t materialByteCount;
    Vec2* pen;  // where the text goes on after earlier text; updated
    float scalar;
};

struct FrameTextRecord {
    const char16_t* text;
    uint32_t length;
    FrameRect rect;
    uint32_t textFlags;
    uint32_t fontFlags;
    uint32_t reserved;  // not read
    const FrameTextParams* params;
};

// The East Asian line rules, shared by every text layout: ideographs,
// Hangul and full-width forms (wide) break before and after; the two sets
// say which characters a line may not begin or end with.
bool FrameTextIsWide(char16_t c);
bool FrameTextMayNotBeginLine(char16_t c);
bool FrameTextMayNotEndLine(char16_t c);

// Colour is ARGB; a style of alpha 0 is refused. Slots below a new index
// are filled with opaque white of font key 0.
void FrameSetTextStyle(uint32_t index, uint32_t fontFlags, uint32_t fontKey, uint32_t sizeKey, uint32_t color);
float FrameGetTextLineHeight(uint32_t style);
// The colour (ARGB) that text of the style takes when it names none.
uint32_t FrameGetTextStyleColor(uint32_t style);
// Lays the text out in rect (local units) and adds the line models to the
// frame's content layer; a colour of alpha 0 takes the style's. Params may
// be null. 0 when no line was built.
uint32_t FrameSetText(uint32_t frameId, const char16_t* text, uint32_t length, const FrameRect& rect,
                      uint32_t textFlags, uint32_t style, uint32_t fontFlags, uint32_t color,
                      const FrameTextParams* params, uint32_t layer);
// The default style, its colour, content layer 6.
uint32_t FrameSetTextRecord(uint32_t frameId, const FrameTextRecord& record);
// The size of the laid-out lines' bounds, (0, 0) without lines.
Vec2 FrameMeasureText(uint32_t frameId, const char16_t* text, uint32_t length, const FrameRect& rect,
                      uint32_t textFlags, uint32_t style, uint32_t fontFlags, const FrameTextParams* params);
// Decodes the coded string; the frame gets FRAME_MSG_TEXT_READY {slot,
// text}, possibly before the call returns. A newer request of the same
// frame and slot replaces a pending one; a frame that dies gets nothing.
void FrameTextRequestDecode(uint32_t frameId, const char16_t* codedString, uint32_t slot);
