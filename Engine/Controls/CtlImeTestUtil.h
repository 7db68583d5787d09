#pragma once
// The input-method windows' tests: reading and candidate page records as
// the input layer builds them, sent to a window as its message 72.

#include "Engine/Controls/CtlImeCand.h"
#include "Engine/Controls/CtlImeReading.h"

#include <cstdint>
#include <string>
#include <vector>

using CtlImeTestBlock = std::vector<uint8_t>;
using CtlImeTestStrings = std::vector<std::u16string>;

// Consecutive strings, each with its 0.
inline CtlImeTestBlock CtlImeTestTerminated(const CtlImeTestStrings& strings) {
    CtlImeTestBlock block = {};
    for (const std::u16string& s : strings) {
        for (const char16_t c : s)
            block.insert(block.end(), {uint8_t(c & 0xFF), uint8_t(c >> 8)});
        block.insert(block.end(), {0, 0});
    }
    return block;
}

// The reading record's block: one 4-byte cell per character, the
// character in the low 16 bits.
inline CtlImeTestBlock CtlImeTestCells(const std::u16string& characters) {
    CtlImeTestBlock block = {};
    for (const char16_t c : characters)
        block.insert(block.end(), {uint8_t(c & 0xFF), uint8_t(c >> 8), 0, 0});
    return block;
}

// bytes is the record's byte count, data its block.
inline void CtlImeTestSetReading(uint32_t id, uint32_t horizontal, uint32_t count, uint32_t selected, const void* data,
                                 uint32_t bytes) {
    FrameImeReadingMsg msg{{horizontal, count, selected, bytes}, data};
    FrameSendMsg(id, CTL_IME_READING_MSG_SET_READING, &msg, nullptr);
}

inline constexpr int32_t CTL_IME_TEST_NO_CANDIDATE = -1;

// "c<index>" with two digits.
inline CtlImeTestStrings CtlImeTestNames(uint32_t start, uint32_t count) {
    CtlImeTestStrings names;
    for (uint32_t i = start; i < start + count; ++i)
        names.push_back({u'c', char16_t(u'0' + i / 10 % 10), char16_t(u'0' + i % 10)});
    return names;
}

// A candidate page record; without a block of its own it holds
// CtlImeTestNames for the current page.
struct CtlImeTestPage {
    uint32_t vertical = 0;
    uint32_t count = 0;
    uint32_t first = 1;
    int32_t selected = CTL_IME_TEST_NO_CANDIDATE;
    uint32_t start = 0;
    uint32_t size = 10;
    uint32_t current = 10;
    CtlImeTestBlock block = {};
};

inline void CtlImeTestSetPage(uint32_t id, CtlImeTestPage page) {
    if (page.block.empty())
        page.block = CtlImeTestTerminated(CtlImeTestNames(page.start, page.current));
    FrameImeCandidatesMsg msg{{page.vertical, page.count, page.first, uint32_t(page.selected), page.start, page.size,
                               page.current, uint32_t(page.block.size())},
                              page.block.data()};
    FrameSendMsg(id, CTL_IME_CAND_MSG_SET_PAGE, &msg, nullptr);
}
