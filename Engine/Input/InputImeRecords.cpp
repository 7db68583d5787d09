// The input method's records: languages, status, composition, candidate
// pages, reading strings, and the keys kept from the window.

#include "Engine/Input/InputIme.h"

#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cstring>

namespace {

// The language values are matched against the two halves InputImeLanguage cuts from a layout word,
// and the two device values against a source's device id and the upper part of a layout.
enum : uint32_t {
    INPUT_IME_PRIMARY_CHINESE = 4,
    INPUT_IME_PRIMARY_JAPANESE = 17,
    INPUT_IME_PRIMARY_KOREAN = 18,
    INPUT_IME_SUB_TAIWAN = 1,
    INPUT_IME_SUB_CHINA = 2,
    INPUT_IME_ATTRIBUTE_OTHER = 6,
    INPUT_IME_SUMMED_PAGE_CHARS = 10,  // pages by length stay below this
    INPUT_IME_DEVICE_BY_LENGTH = 4,
    INPUT_IME_DEVICE_UNNUMBERED = 6,
};

// The block comes back unfilled, so each record maker below must write every byte of it. The
// caller owns the record and releases it with MemFree.
uint8_t* InputImeAllocBlock(size_t bytes) {
    return static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(bytes), MEM_CATEGORY_UNCATEGORIZED));
}

// A candidate as shown: up to its first character of code 32 or less, at
// most 255 characters.
std::u16string InputImeShownCandidate(const std::u16string& candidate) {
    // A space is code 32, so "ab cd" is shown as "ab", and a candidate that begins with a space is
    // shown as an empty string.
    const auto end = std::find_if(candidate.begin(), candidate.end(), [](char16_t c) { return c <= 32; });
    std::u16string shown(candidate.begin(), end);
    if (shown.size() > IME_CANDIDATE_CHARS_MAX)
        shown.resize(IME_CANDIDATE_CHARS_MAX);
    return shown;
}

// Simplified Chinese pages by length: candidates join a page while the
// running total of their characters stays below 10 (a page holds at least
// one); the page that holds the selection is shown.
InputImeCandidatePage InputImePageByLength(const InputImeCandidateList& list) {
    const uint32_t total = uint32_t(list.candidates.size());
    uint32_t start = 0;
    while (start < total) {
        // The first candidate is taken before any length is tested. A long one therefore gets a
        // page to itself, and end always moves past start, which is what lets the outer loop
        // finish.
        uint32_t end = start;
        size_t characters = 0;
        do {
            characters += InputImeShownCandidate(list.candidates[end]).size();
            ++end;
        } while (end < total && end - start < IME_CANDIDATE_PAGE_MAX &&
                 characters + InputImeShownCandidate(list.candidates[end]).size() <
                     INPUT_IME_SUMMED_PAGE_CHARS);
        // Pages are walked from the front, so the first one that ends beyond the selection holds
        // it. A selection past the list falls to the last page. With lengths 3, 2, 3, 1 and 11 and
        // selection 0, the total stops at 9 and the page is {0, 4}.
        if (list.selection < end || end == total)
            return {start, end - start};
        start = end;
    }
    // Reached only for an empty list.
    return {0, 0};
}

bool InputImeIsChinese(uint32_t language) {
    return language == IME_LANG_CHT || language == IME_LANG_CHS;
}

struct InputImeSwallowRow {
    bool ctrl;
    bool shift;
    uint32_t key;
};

// Rows are matched on the exact state of both modifiers, so Ctrl+Backspace is listed but
// Ctrl+Shift+Backspace is not. VK_F1 + n is function key n + 1: VK_F1 + 9 is F10.
constexpr InputImeSwallowRow s_inputImeSwallowed[] = {
    {true, false, VK_BACK},     {true, false, '8'},          {true, false, 'Y'},
    {true, false, VK_SPACE},    {true, false, VK_DELETE},    {false, false, VK_APPS},
    {false, false, VK_F1 + 1},  {false, false, VK_F1 + 2},   {false, false, VK_F1 + 3},
    {false, false, VK_F1 + 4},  {false, true, VK_F1 + 5},    {true, false, VK_F1 + 6},
    {false, true, VK_F1 + 6},   {false, true, VK_F1 + 7},    {true, false, VK_F1 + 8},
    {true, false, VK_F1 + 9},   {true, true, VK_F1 + 9},     {true, false, VK_F1 + 10},
    {true, false, VK_F12},
};

}  // namespace

// The low ten bits are the primary language and the next six the sublanguage. 0x0804 splits into 4
// and 2 and gives IME_LANG_CHS; 0x0C04 splits into 4 and 3 and gives IME_LANG_NONE. Bits above the
// low 16 are masked off and do not matter here.
uint32_t InputImeLanguage(uint32_t layout) {
    const uint32_t primary = layout & 0x3FF;
    const uint32_t sub = (layout & 0xFFFF) >> 10;
    switch (primary) {
        case INPUT_IME_PRIMARY_CHINESE:
            if (sub == INPUT_IME_SUB_TAIWAN)
                return IME_LANG_CHT;
            return sub == INPUT_IME_SUB_CHINA ? IME_LANG_CHS : IME_LANG_NONE;
        case INPUT_IME_PRIMARY_JAPANESE: return IME_LANG_JPN;
        case INPUT_IME_PRIMARY_KOREAN: return IME_LANG_KOR;
        default: return IME_LANG_NONE;
    }
}

bool InputImeIsVertical(uint32_t language) {
    return language != IME_LANG_KOR;
}

uint32_t InputImeNumbering(uint32_t layout) {
    // For 0xE0060404 the upper half 0xE006 masks to 6, so the result is 0. The same upper half
    // with a Simplified Chinese language word still gives 1.
    const bool unnumbered = InputImeLanguage(layout) == IME_LANG_CHT &&
                            (layout >> 16 & 0x1FFF) == INPUT_IME_DEVICE_UNNUMBERED;
    return unnumbered ? 0 : 1;
}

uint32_t InputImeStatusMode(uint32_t language, bool open, uint32_t conversionMode) {
    // Japanese and unlisted languages count as on whenever the input method is open; the native
    // bit is not asked of them.
    const bool nativeOnly = language == IME_LANG_KOR || InputImeIsChinese(language);
    if (!open || (nativeOnly && !(conversionMode & IME_CMODE_NATIVE)))
        return 0;
    // Bit 0 says on, and for Chinese the low 16 bits of the conversion mode go in the upper half:
    // 0x0B gives 0xB0001.
    return InputImeIsChinese(language) ? 1 | (conversionMode & 0xFFFF) << 16 : 1;
}

// Lays out eight header words, then the text, then the ranges. The text is copied exactly as the
// state holds it, so a terminating zero is in the record, and in its byte count, only if the
// state's text includes one.
void* InputImeCompositionRecordCreate(const InputImeCompositionState& state) {
    const uint32_t textBytes = uint32_t(state.text.size() * sizeof(char16_t));
    // Ranges after the first 256 are dropped; the header counts only those stored.
    const uint32_t count = uint32_t(std::min<size_t>(state.ranges.size(), 256));
    const uint32_t rangeBytes = count * uint32_t(sizeof(InputImeAttributeRange));
    uint8_t* block = InputImeAllocBlock(8 * sizeof(uint32_t) + textBytes + rangeBytes);
    const uint32_t header[8] = {state.start, state.end, state.caret, state.composing, state.korean,
                                count, textBytes, rangeBytes};
    memcpy(block, header, sizeof(header));
    memcpy(block + sizeof(header), state.text.data(), textBytes);
    for (uint32_t i = 0; i < count; ++i) {
        // Works on a copy, so folding an attribute above 5 into 6 leaves the state unchanged.
        InputImeAttributeRange range = state.ranges[i];
        if (range.attribute > 5)
            range.attribute = INPUT_IME_ATTRIBUTE_OTHER;
        // The ranges follow the text without padding. After 14 bytes of text they start at offset
        // 46, which is not a multiple of four, hence the byte copy instead of a typed store.
        memcpy(block + sizeof(header) + textBytes + i * sizeof(range), &range, sizeof(range));
    }
    return block;
}

InputImeCandidatePage InputImeCandidatePageOf(const InputImeCandidateList& list,
                                              const InputImeCandidateSource& source) {
    const bool byLength = source.language == IME_LANG_CHS &&
                          (source.recognised || source.deviceId == INPUT_IME_DEVICE_BY_LENGTH);
    if (byLength)
        return InputImePageByLength(list);
    const uint32_t size = std::min<uint32_t>(list.pageSize, IME_CANDIDATE_PAGE_MAX);
    // Rounds the selection down to a whole page: selection 20 with size 9 gives 20 - 2 = 18. The
    // test of size also keeps the remainder from dividing by zero.
    if (source.language == IME_LANG_JPN && list.selection != list.pageStart && size)
        return {list.selection - list.selection % size, size};
    // The start is passed on unchecked and may lie beyond the list, so users of the page must
    // bound it themselves.
    return {list.pageStart, size};
}

void* InputImeCandidateRecordCreate(const InputImeCandidateList& list,
                                    const InputImeCandidateSource& source) {
    const InputImeCandidatePage page = InputImeCandidatePageOf(list, source);
    const uint32_t total = uint32_t(list.candidates.size());
    std::u16string strings;
    uint32_t stored = 0;
    // Both limits are needed: a page may reach past the list or start beyond it. Start 18 and size
    // 9 in a list of 25 store 7 strings, and the header keeps both 9 and 7.
    for (uint32_t i = page.start; i < total && i - page.start < page.size; ++i, ++stored) {
        strings += InputImeShownCandidate(list.candidates[i]);
        // The zero is the only separator between strings, and stringBytes counts it.
        strings += u'\0';
    }
    const bool noSelection = source.language == IME_LANG_KOR ||
                             (InputImeIsChinese(source.language) && !source.recognised);
    const uint32_t stringBytes = uint32_t(strings.size() * sizeof(char16_t));
    const uint32_t header[8] = {InputImeIsVertical(source.language), total, InputImeNumbering(source.layout),
                                noSelection ? uint32_t(-1) : list.selection, page.start, page.size, stored,
                                stringBytes};
    uint8_t* block = InputImeAllocBlock(sizeof(header) + stringBytes);
    memcpy(block, header, sizeof(header));
    memcpy(block + sizeof(header), strings.data(), stringBytes);
    return block;
}

// Each UTF-16 unit is widened to a four-byte cell after a header of four words. A count of 0
// leaves just the header, and an errorIndex of -1 is stored as 0xFFFFFFFF.
void* InputImeReadingRecordCreate(const char16_t* text, uint32_t count, int32_t errorIndex, bool horizontal) {
    const uint32_t header[4] = {horizontal, count, uint32_t(errorIndex), count * 4};
    uint8_t* block = InputImeAllocBlock(sizeof(header) + count * 4);
    memcpy(block, header, sizeof(header));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t cell = text[i];
        memcpy(block + sizeof(header) + i * 4, &cell, 4);
    }
    return block;
}

bool InputImeIsSwallowedKey(uint32_t virtualKey, bool ctrl, bool shift) {
    return std::any_of(std::begin(s_inputImeSwallowed), std::end(s_inputImeSwallowed),
                       [&](const InputImeSwallowRow& row) {
                           return row.key == virtualKey && row.ctrl == ctrl && row.shift == shift;
                       });
}
