#pragma once
// The text styles the UI registers with the frame system at start: each
// style draws with one font, a flag word and an opaque colour.

#include <cstdint>

enum : uint32_t { CONST_TXT_STYLES = 26 };

struct ConstTextStyle {
    uint32_t styleId;  // equal to its row
    uint32_t fontId;
    uint32_t flags;
    uint32_t red;  // colour components 0..255; alpha is always 255
    uint32_t green;
    uint32_t blue;
};

// The style's row. A style of CONST_TXT_STYLES or more asserts
// "index < arrsize(s_textStyle)" and answers style 0, the plain one.
const ConstTextStyle* ConstTxtStyleGet(uint32_t index);
