#pragma once
// The grammar fix-up pass: turns the text of a finished decode, with its
// grammar tags in square brackets, backslash escapes and segment marks,
// into display text in one of the four text languages.

#include "Engine/Text/TextWords.h"

#include <cstdint>

// One row of the fix-up table.
struct TextFixupRow {
    uint32_t language;  // 0..3, or TEXT_FIXUP_ANY_LANGUAGE
    uint32_t type;      // FIXUP_TYPE_*
    uint32_t hash;      // StrHashI of the tag text
    uint32_t position;  // 0 not after a word, 1 after a word, 2 either
};

// The row for a tag, or null when the table has none.
const TextFixupRow* TextFixupLookup(uint32_t hash, unsigned language, unsigned position);

// One per thread, in the text context; keeps its storage between runs.
class CTextFixup {
public:
    // Writes the display text of source (ending with 0) into dest, which it
    // empties first; dest ends with one 0.
    void Run(TextBuffer* dest, const char16_t* source, unsigned language, bool female);
};
