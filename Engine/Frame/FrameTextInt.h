#pragma once
// The frame text layer's internal calls: the layout over a resolved font,
// and the hooks of the frame system's start, stop and frame destruction.

#include "Engine/Frame/FrameText.h"

#include <cstdint>

class CIGrFont;
class CIGrModel;
struct CFrame;

// A style turned into a font: the font, its line height, the font flags
// and the colour the lines are drawn in.
struct FrameTextFont {
    CIGrFont* font;
    float height;
    uint32_t flags;
    uint32_t color;
};

struct FrameTextLayoutArgs {
    const char16_t* text;
    uint32_t length;
    FrameRect rect;
    uint32_t textFlags;
    const FrameTextParams* params;  // may be null when models are wanted
};

// Lays the text out, fills what the params ask for and, with models,
// appends one glyph model per line (each with the caller's reference).
// Answers the number of lines.
uint32_t FrameTextLayout(const FrameTextLayoutArgs& args, const FrameTextFont& font, TFArray<CIGrModel*>* models);
// Of the font flags 0x01, 0x08, 0x40 and 0x10 only the first set stays.
uint32_t FrameTextReduceFontFlags(uint32_t flags);

// The layout's scratch lines and single-line copy, kept between layouts.
void FrameTextLayoutStart();
void FrameTextLayoutStop();

void FrameTextStart(uint32_t defaultStyle);
void FrameTextStop();
// Cancels and forgets the dying frame's decode requests.
void FrameTextForget(CFrame* frame);
