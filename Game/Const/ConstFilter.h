#pragma once
// The chat filter: before chat text is shown, the words of the filter's word
// list are masked with "-" at the strictness level the player chose (1 to 3;
// 0 shows the text as it is). The words are a trie of normalised units in
// the program's constant data, written at build time from the word table
// Game/Const/FilterWords.txt (docs/chat-filter.md); the matcher edits the
// text in place.

#include <cstdint>

// One step of the trie. The root's children are the first nodes; every
// node's children are consecutive and sorted ascending by unit.
struct FilterRec {
    char16_t character;   // the normalised unit of this step
    uint16_t firstChild;  // index of the first child
    uint16_t childCount;  // number of children
    uint8_t level[3];     // the action at filter levels 1, 2 and 3
};

// What a node does at a level when the text reaches it.
enum : uint8_t {
    CONST_FILTER_GO_ON = 0,       // nothing ends here
    CONST_FILTER_WORD = 1,        // a word ends here when the match holds no space
    CONST_FILTER_SPACED = 2,      // a word ends here, spaces between its letters allowed
    CONST_FILTER_WORD_START = 3,  // as 1, when the match began at a word start
    CONST_FILTER_WHOLE_WORD = 4,  // as 3, when a space or the end of the text follows
    CONST_FILTER_ACTIONS = 5,
};

// The half-width katakana U+FF66 to U+FF9F as hiragana (or the marks and the
// prolonged sound mark), as offsets from U+3041.
inline constexpr uint8_t s_constFilterHalfWidthKana[] = {
    81, 0,  2,  4,  6,  8,  66, 68, 70, 34, 187, 1,  3,  5,  7,  9,  10, 12, 14, 16,
    18, 20, 22, 24, 26, 28, 30, 32, 35, 37, 39,  41, 42, 43, 44, 45, 46, 49, 52, 55,
    58, 61, 62, 63, 64, 65, 67, 69, 71, 72, 73,  74, 75, 76, 78, 82, 90, 91,
};
static_assert(sizeof(s_constFilterHalfWidthKana) == 0xFF9F - 0xFF66 + 1);

// The unit as the filter reads it: full-width ASCII as ASCII, capitals as
// small letters, punctuation and symbols as a space, katakana (full and
// half width) as hiragana; every other unit as it is.
constexpr char16_t ConstFilterNormalizeUnit(char16_t unit) {
    if (unit >= 0xFF01 && unit <= 0xFF5E)
        unit = char16_t(unit - 0xFEE0);
    if (unit <= 0xFF) {
        if (unit >= u'A' && unit <= u'Z')
            return char16_t(unit + 0x20);
        if ((unit >= 0x20 && unit <= 0x2F) || (unit >= 0x3A && unit <= 0x40) || (unit >= 0x5B && unit <= 0x60) ||
            (unit >= 0x7B && unit <= 0xBF))
            return u' ';
        return unit;
    }
    if ((unit >= 0x3000 && unit <= 0x301F) || (unit >= 0x2010 && unit <= 0x2670) || (unit >= 0xFF61 && unit <= 0xFF65))
        return u' ';
    if (unit >= 0x30A1 && unit <= 0x30F6)
        return char16_t(unit - 0x60);
    if (unit >= 0xFF66 && unit <= 0xFF9F)
        return char16_t(0x3041 + s_constFilterHalfWidthKana[unit - 0xFF66]);
    return unit;
}

// Masks the listed words of the terminated text in place at the level: each
// unit of the longest listed word from each start that the filter does not
// read as a space becomes "-". Level 0 leaves the text as it is; so does any
// level above 3, after an assertion.
void ConstFilterChat(char16_t* text, uint32_t level);

// Writes the normalised copy of the terminated source (as many units) and its
// terminator to the destination.
void ConstFilterChatNormalize(char16_t* destination, const char16_t* source);
