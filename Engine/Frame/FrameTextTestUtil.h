#pragma once
// The text tests' box font of known widths: at 16 units a line, letters
// are 7 wide, other printable ASCII 6, the newline 12, the space and
// characters of no range (ideographs and their punctuation) 4.

#include "Engine/Gr/GrFontTestUtil.h"

#include <memory>

using FrameTextFontPtr = std::unique_ptr<CIGrFont, GrFontTestDeleter>;

inline FrameTextFontPtr FrameTextTestBoxFont() {
    FrameTextFontPtr font(GrFontCreate(false, 16, 16));
    const std::vector<uint8_t> boxes = GrFontTestBoxes(0x7E - 0x21 + 1, 0, 6, 16);
    EXPECT_TRUE(GrFontAddMemoryRange(font.get(), 0x21, boxes.data(), uint32_t(boxes.size())));
    // A newline glyph 12 wide tells a newline from a space.
    const std::vector<uint8_t> newline = GrFontTestBox(0, 12, 16);
    EXPECT_TRUE(GrFontAddMemoryRange(font.get(), u'\n', newline.data(), uint32_t(newline.size())));
    return font;
}
