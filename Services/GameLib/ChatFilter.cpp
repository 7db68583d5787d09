/*
 * Sorts UTF-16 units into scripts with a table of blocks and replaces the refused ones.
 * ChatTextFilter walks the line and asks ChatCharAllowed about each unit, which gets the script
 * from TextScriptOf and, for ideographs, the flags from CjkCharSets. The last lookup is shared
 * between calls in one atomic word, so a unit is never paired with another unit's script.
 * Surrogates are judged singly and lie in no block, so a character outside the basic plane becomes
 * two '#'.
 */
#include "Services/GameLib/ChatFilter.h"

#include "Core/Common/Assert.h"
#include "Services/GameLib/CjkCharSets.h"

#include <algorithm>
#include <atomic>

namespace {

// Both ends belong to the block; a unit between two blocks has no script.
struct TextScriptBlock {
    char16_t first;
    char16_t last;
};

// Ascending; the index is the script.
const TextScriptBlock s_textScriptBlocks[TEXT_SCRIPTS] = {
    {0x0000, 0x001F},  // control characters
    {0x0020, 0x007E},
    {0x00A1, 0x017F},
    {0x0391, 0x045F},
    {0x2010, 0x20B5},
    {0x2100, 0x266A},
    {0x3000, 0x301F},
    {0x3041, 0x3094},  // hiragana
    {0x30A1, 0x30FE},  // katakana
    {0x3105, 0x3129},  // Bopomofo
    {0x3131, 0x318E},  // Hangul compatibility jamo
    {0x4E00, 0x9FA5},  // CJK ideographs
    {0xAC00, 0xD7A3},  // Hangul syllables
    {0xF900, 0xFA6A},
    {0xFF01, 0xFF64},
    {0xFF65, 0xFF9F},
    {0xFFE0, 0xFFE6},
};

// The last unit looked up (low 16 bits) and its script plus one.
std::atomic<uint32_t> s_textScriptCache{0x10000};  // unit 0, script 0

// Most chat text is printable ASCII: answered before the cache.
constexpr int TEXT_SCRIPT_PRINTABLE_ASCII = 1;

constexpr char16_t CHAT_REJECTED_CHAR = u'#';

int TextScriptSearch(char16_t unit) {
    const TextScriptBlock* end = s_textScriptBlocks + TEXT_SCRIPTS;
    // Finds the first block that does not end before unit; as blocks ascend, no other can hold it.
    // 0x0390 lands on 0x0391..0x045F and fails the test of the lower end.
    const TextScriptBlock* block = std::lower_bound(
        s_textScriptBlocks, end, unit,
        [](const TextScriptBlock& candidate, char16_t value) { return candidate.last < value; });
    if (block == end || unit < block->first)
        return TEXT_SCRIPT_NONE;
    return int(block - s_textScriptBlocks);
}

}  // namespace

int TextScriptOf(char16_t unit) {
    const TextScriptBlock& printable = s_textScriptBlocks[TEXT_SCRIPT_PRINTABLE_ASCII];
    if (unit >= printable.first && unit <= printable.last)
        return TEXT_SCRIPT_PRINTABLE_ASCII;
    // Relaxed order is enough: the word stands for itself, and a store lost to another thread
    // costs only a new search.
    const uint32_t cached = s_textScriptCache.load(std::memory_order_relaxed);
    if (char16_t(cached) == unit)
        return int(cached >> 16) - 1;
    const int script = TextScriptSearch(unit);
    // The plus one stores "no script" (-1) as 0 in the high half. U+4E00, script 11, gives
    // 0x000C4E00.
    s_textScriptCache.store(uint32_t(unit) | uint32_t(script + 1) << 16,
                            std::memory_order_relaxed);
    return script;
}

bool ChatCharAllowed(char16_t unit, uint32_t scriptsMask, uint8_t setsMask,
                     unsigned* failureFlag) {
    const int script = TextScriptOf(unit);
    bool allowed;
    unsigned failure = CHAT_FAILURE_NOT_ALLOWED;
    if (script == TEXT_SCRIPT_NONE || script == TEXT_SCRIPT_CONTROL) {
        allowed = false;
        failure = CHAT_FAILURE_NO_SCRIPT;
    } else if (script == TEXT_SCRIPT_CJK_IDEOGRAPHS) {
        // scriptsMask has no say over ideographs.
        allowed = (CjkCharSets(unit) & setsMask) != 0;
    } else {
        allowed = (scriptsMask >> script) & 1;
    }
    if (!allowed && failureFlag)
        *failureFlag |= failure;
    return allowed;
}

unsigned ChatTextFilter(char16_t* dst, const char16_t* src, unsigned maxDstChars,
                        unsigned* failureFlags) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(maxDstChars);
    ASSERT(failureFlags);
    // Checked again for when ASSERT returns; dst then stays unwritten, without even a terminator.
    if (!dst || !src || !maxDstChars || !failureFlags) {
        if (failureFlags)
            *failureFlags = CHAT_FAILURE_CUT;
        return CHAT_RESULT_FILTERED;
    }
    *failureFlags = 0;
    for (unsigned i = 0; i < maxDstChars; ++i) {
        const char16_t unit = src[i];
        if (!unit) {
            dst[i] = 0;
            return *failureFlags ? CHAT_RESULT_FILTERED : CHAT_RESULT_OK;
        }
        dst[i] = ChatCharAllowed(unit, CHAT_SCRIPTS_ALL, CJK_SET_ALL, failureFlags)
                     ? unit
                     : CHAT_REJECTED_CHAR;
    }
    // No terminator among the first maxDstChars units: the last one copied gives way to it, though
    // any flag it raised stays.
    dst[maxDstChars - 1] = 0;
    *failureFlags |= CHAT_FAILURE_CUT;
    return CHAT_RESULT_FILTERED;
}
