#pragma once
// Text markup: the inline tags of display text (breaks, page ends, colour
// and link spans, inline images, insertions, literal runs) and the run that
// walks a marked-up text with a pen, handing each piece of plain text (a
// snippet) and each image to callbacks. Errors in the markup are logged and
// the run goes on. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The state a run starts from and hands to its callbacks. Colours are ARGB.
struct CtlTextState {
    uint32_t markupDisabled;  // the whole text is literal
    uint32_t inLink;          // 1 inside <a>
    uint32_t linkId;          // the innermost <a=N>'s N, or 0xFFFFFFFF
    uint32_t linkColor;
    uint32_t linkTextFlags;
    uint32_t linkHoverColor;
    uint32_t textColor;
    uint32_t textLayoutFlags;
};

// Tag parameter indexes; bit n of specifiedParams is set when n was given.
enum : uint32_t {
    CTL_TAG_PARAM_HALIGN,
    CTL_TAG_PARAM_VALIGN,
    CTL_TAG_PARAM_ART_SIZE,
    CTL_TAG_PARAM_COLOR,
    CTL_TAG_PARAM_SIZE,
    CTL_TAG_PARAM_HOVER_COLOR,
    CTL_TAG_PARAM_VIEW_POS,
    CTL_TAG_PARAM_VIEW_SIZE,
    CTL_TAG_PARAM_UNNAMED,           // "=": the unnamed value as a string
    CTL_TAG_PARAM_UNNAMED_UNSIGNED,  // the unnamed value is a whole number
    TAG_PARAMS
};

// Alignment token values.
enum : uint32_t {
    CTL_ALIGN_BOTTOM,
    CTL_ALIGN_CENTER,
    CTL_ALIGN_LEFT,
    CTL_ALIGN_RIGHT,
    CTL_ALIGN_TOP,
};

// A span tag's value: bit 30 for tags that open or close a span, bit 31 for
// the closing form; the low bits are the id.
enum : uint32_t {
    CTL_TAG_BR = 0,
    CTL_TAG_BRX = 1,
    CTL_TAG_IMG = 2,
    CTL_TAG_ONOMA_OPEN = 3,
    CTL_TAG_ONOMA_CLOSE = 4,
    CTL_TAG_PG = 5,
    CTL_TAG_P = 6,
    CTL_TAG_INS = 7,
    CTL_TAG_QUOTE = 8,
    CTL_TAG_A = 9,
    CTL_TAG_C = 10,
    CTL_TAG_SPAN = 0x40000000,
    CTL_TAG_CLOSING = 0x80000000,
    CTL_TAG_ID_MASK = 0x3FFFFFFF,
};

// Open tags deeper than this are logged and ignored.
inline constexpr unsigned CTL_MARKUP_NESTING_MAX = 32;

struct TagParams {
    uint32_t specifiedParams = 0;
    Vec2 artSize{};
    uint32_t halign = 0;
    uint32_t valign = 0;
    uint32_t color = 0;
    Vec2 size{};
    uint32_t hoverColor = 0;
    Vec2 viewPos{};
    Vec2 viewSize{};
    // The characters and their terminating 0 (counted); empty when not given.
    TFArray<char16_t> unnamedAsString;
    uint32_t unnamedAsUnsigned = 0xFFFFFFFF;
};

// position is the image's corner of smaller coordinates, relative to the
// text's bounds (y up).
using FCtlMarkupImage = void (*)(const CtlTextState& state, uint32_t imageIndex, Vec2 position, Vec2 size,
                                 Vec2 artSize, Vec2 viewPos, Vec2 viewSize, void* userWord);
// Lays out at most *count characters of text (not terminated there), moves
// *pen, writes the rectangle of what it placed and the count it consumed.
using FCtlMarkupSnippet = void (*)(const CtlTextState& state, const FrameRect& bounds, Vec2* pen,
                                   FrameRect* snippetRect, uint32_t* count, const char16_t* text,
                                   void* userWord);

// Walks text from startState. bounds is {0, 0, width, height}; the pen starts
// at (0, 0), the text's top-left corner, and moves down by negative y.
// outRect (may be null) receives the union of everything placed. A null
// imageCallback skips image tags.
void CtlTextMarkup(const CtlTextState& startState, float lineHeight, const FrameRect& bounds, FrameRect* outRect,
                   const char16_t* text, FCtlMarkupImage imageCallback, FCtlMarkupSnippet snippetCallback,
                   void* userWord);
