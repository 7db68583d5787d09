/*
 * Checks the join piece by piece and the parsing that feeds it. The join tests cut a ten-byte body
 * into slices, add them in various orders and compare the result with the original, so a piece
 * copied to the wrong place shows up. Refusals are followed by the pieces still missing, to show
 * that a refused piece leaves the join usable. The last tests cover the range text alone and then
 * the range and key of parsed messages.
 */
#include "Services/StsLib/StsInetIncomplete.h"

#include "Services/InetMsg/InetMsgTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct StsInetIncompletePiece {
    uint32_t first;
    uint32_t bytes;
};

// Each byte differs from the others, so a misplaced slice changes the joined text.
const std::string kStsInetIncompleteBody = "0123456789";

// Takes the data from the same offset in the body as the piece's first, so first must lie within
// the ten bytes, even where a refusal is expected.
bool StsInetIncompleteAdd(CStsInetIncomplete* incomplete, StsInetIncompletePiece piece,
                          uint32_t total = 10) {
    return incomplete->Add(piece.first, piece.bytes, total, kStsInetIncompleteBody.data() + piece.first);
}

std::string StsInetIncompleteBody(const CStsInetIncomplete& incomplete) {
    return std::string(reinterpret_cast<const char*>(incomplete.GetBody()), incomplete.GetTotal());
}

TEST(StsInetIncomplete, JoinsPiecesInAnyOrder) {
    std::vector<StsInetIncompletePiece> pieces = {{0, 3}, {3, 4}, {7, 3}};
    // next_permutation returns false after the last order, so it reaches all six only when it
    // starts from the sorted one, under the same comparison.
    std::sort(pieces.begin(), pieces.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    do {
        CStsInetIncomplete incomplete;
        EXPECT_FALSE(incomplete.HasFragment());
        for (size_t i = 0; i < pieces.size(); ++i) {
            // Checked before each piece, so the join must not claim to be complete while one is
            // outstanding.
            EXPECT_FALSE(incomplete.IsComplete());
            ASSERT_TRUE(StsInetIncompleteAdd(&incomplete, pieces[i])) << pieces[i].first;
            EXPECT_TRUE(incomplete.HasFragment());
        }
        ASSERT_TRUE(incomplete.IsComplete());
        EXPECT_EQ(StsInetIncompleteBody(incomplete), kStsInetIncompleteBody);
    } while (std::next_permutation(pieces.begin(), pieces.end(),
                                   [](const auto& a, const auto& b) { return a.first < b.first; }));
}

// Goes through every way a piece can sit in a gap. [4, 6) splits [0, 10) into [0, 4) and [6, 10);
// [8, 10) trims the second to [6, 8); [0, 1) trims the first to [1, 4); [6, 8) and [1, 4) then
// each remove a whole gap.
TEST(StsInetIncomplete, MiddlePieceSplitsTheGap) {
    CStsInetIncomplete incomplete;
    ASSERT_TRUE(StsInetIncompleteAdd(&incomplete, {4, 2}));
    EXPECT_FALSE(StsInetIncompleteAdd(&incomplete, {3, 4}));  // spans the received bytes
    ASSERT_TRUE(StsInetIncompleteAdd(&incomplete, {8, 2}));   // end of the second gap
    ASSERT_TRUE(StsInetIncompleteAdd(&incomplete, {0, 1}));   // start of the first gap
    ASSERT_TRUE(StsInetIncompleteAdd(&incomplete, {6, 2}));
    EXPECT_FALSE(incomplete.IsComplete());
    ASSERT_TRUE(StsInetIncompleteAdd(&incomplete, {1, 3}));
    ASSERT_TRUE(incomplete.IsComplete());
    EXPECT_EQ(StsInetIncompleteBody(incomplete), kStsInetIncompleteBody);
}

struct StsInetIncompleteRefusal {
    const char* name;
    StsInetIncompletePiece piece;
    uint32_t total;
};

// Each case starts with [2, 6) received, so [0, 2) and [6, 10) are missing. "another total" would
// fit the second gap and fails only because of its total of 11. In "wraps around" the sum of first
// and bytes comes to 7 in 32 bits, so the length has to be checked without adding.
TEST(StsInetIncomplete, RefusesOverlapsAndOtherTotals) {
    const StsInetIncompleteRefusal refusals[] = {
        {"same piece again", {2, 4}, 10},    {"overlaps its end", {4, 4}, 10},
        {"overlaps its start", {0, 3}, 10},  {"covers it", {1, 6}, 10},
        {"another total", {7, 3}, 11},       {"beyond the total", {8, 3}, 10},
        {"empty", {7, 0}, 10},               {"starts at the total", {10, 1}, 10},
        {"wraps around", {8, 0xFFFFFFFF}, 10},
    };
    for (const StsInetIncompleteRefusal& refusal : refusals) {
        CStsInetIncomplete incomplete;
        ASSERT_TRUE(StsInetIncompleteAdd(&incomplete, {2, 4}));
        const std::string before = StsInetIncompleteBody(incomplete).substr(2, 4);
        // Differs from the real body, so any byte copied by a refused piece would show in the
        // comparisons below.
        const std::string other(16, 'x');
        EXPECT_FALSE(incomplete.Add(refusal.piece.first, refusal.piece.bytes, refusal.total, other.data()))
            << refusal.name;
        // Only the four received bytes are compared, as the rest of the buffer has not been filled
        // yet.
        EXPECT_EQ(StsInetIncompleteBody(incomplete).substr(2, 4), before) << refusal.name;
        // The body still takes its missing pieces.
        ASSERT_TRUE(StsInetIncompleteAdd(&incomplete, {0, 2})) << refusal.name;
        ASSERT_TRUE(StsInetIncompleteAdd(&incomplete, {6, 4})) << refusal.name;
        EXPECT_TRUE(incomplete.IsComplete()) << refusal.name;
        EXPECT_EQ(StsInetIncompleteBody(incomplete), kStsInetIncompleteBody) << refusal.name;
    }
}

// One byte over the limit is refused before a buffer is made. The limit itself is accepted, here
// with a piece that ends exactly at the total and leaves everything before it missing.
TEST(StsInetIncomplete, TotalIsBounded) {
    const std::string piece(16, 'p');
    CStsInetIncomplete tooLarge;
    EXPECT_FALSE(tooLarge.Add(0, 16, STS_INET_MAX_JOINED_BYTES + 1, piece.data()));
    EXPECT_FALSE(tooLarge.HasFragment());
    CStsInetIncomplete largest;
    EXPECT_TRUE(largest.Add(STS_INET_MAX_JOINED_BYTES - 16, 16, STS_INET_MAX_JOINED_BYTES, piece.data()));
    EXPECT_EQ(largest.GetTotal(), uint32_t(STS_INET_MAX_JOINED_BYTES));
    EXPECT_FALSE(largest.IsComplete());
}

// The three numbers are compared only when parses is true.
struct StsInetContentRangeCase {
    const char* text;
    bool parses;
    uint32_t first, last, total;
};

// The accepted cases include a range of a single byte and the largest total that fits 32 bits,
// 4294967295; one more is refused as overflow. Order is checked too: 6-5 runs backwards, and 0-10
// of 10 ends one past the last byte. A second space or a minus sign fails because a digit must
// come right after the unit.
TEST(StsInetIncomplete, ContentRangeParsing) {
    const StsInetContentRangeCase cases[] = {
        {"bytes 0-9/10", true, 0, 9, 10},
        {"bytes 65536-65536/65537", true, 65536, 65536, 65537},
        {"bytes 0-4294967294/4294967295", true, 0, 4294967294u, 4294967295u},
        {"bytes 6-5/10", false, 0, 0, 0},
        {"bytes 0-10/10", false, 0, 0, 0},
        {"bytes 0-9/10x", false, 0, 0, 0},
        {"bytes 0-9/", false, 0, 0, 0},
        {"bytes  0-9/10", false, 0, 0, 0},
        {"byte 0-9/10", false, 0, 0, 0},
        {"bytes -1-2/3", false, 0, 0, 0},
        {"bytes 0-1/4294967296", false, 0, 0, 0},
        {"bytes 0-9", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const StsInetContentRangeCase& test : cases) {
        uint32_t first = 0, last = 0, total = 0;
        const std::string text = test.text;
        EXPECT_EQ(StsInetParseContentRange(text.data(), unsigned(text.size()), &first, &last, &total),
                  test.parses)
            << test.text;
        if (test.parses) {
            EXPECT_EQ(first, test.first) << test.text;
            EXPECT_EQ(last, test.last) << test.text;
            EXPECT_EQ(total, test.total) << test.text;
        }
    }
    // Only the given bytes count.
    uint32_t first = 0, last = 0, total = 0;
    // Twelve bytes end after "/10", so the final 0 is not read and the total is 10, not 100.
    EXPECT_TRUE(StsInetParseContentRange("bytes 0-9/100", 12, &first, &last, &total));
    EXPECT_EQ(total, 10u);
}

struct StsInetFragmentCase {
    const char* name;
    const char* headers;
    const char* body;
    bool isFragment;
    uint32_t key;
};

// The range 4-6 calls for three body bytes, so "abcd" and "ab" are refused. The key does not
// depend on the range: messages with a bad range or none still give 7. The q header supplies it
// when there is no s header, and with neither it is 0, although the range itself is accepted.
TEST(StsInetIncomplete, FragmentRangeAndKeyOfMessages) {
    const StsInetFragmentCase cases[] = {
        {"transaction id", "s:7\r\nn:bytes 4-6/10\r\n", "abc", true, 7},
        {"sequence", "q:12\r\nn:bytes 4-6/10\r\n", "abc", true, 12},
        {"no key", "n:bytes 4-6/10\r\n", "abc", true, 0},
        {"body longer than the range", "s:7\r\nn:bytes 4-6/10\r\n", "abcd", false, 7},
        {"body shorter than the range", "s:7\r\nn:bytes 4-6/10\r\n", "ab", false, 7},
        {"no range", "s:7\r\n", "abc", false, 7},
        {"broken range", "s:7\r\nn:bytes 4-6\r\n", "abc", false, 7},
    };
    for (const StsInetFragmentCase& test : cases) {
        // The l header follows the real body length, so each message parses completely and a
        // mismatch lies only between the body and its range.
        std::string text = std::string("P /Test/Put STS/1.0\r\n") + test.headers + "l:" +
                           std::to_string(strlen(test.body)) + "\r\n\r\n" + test.body;
        CInetMsg msg;
        ASSERT_TRUE(InetFeedWhole(&msg, text).complete) << test.name;
        uint32_t first = 0, total = 0;
        EXPECT_EQ(StsInetFragmentRange(&msg, &first, &total), test.isFragment) << test.name;
        if (test.isFragment) {
            EXPECT_EQ(first, 4u) << test.name;
            EXPECT_EQ(total, 10u) << test.name;
        }
        EXPECT_EQ(StsInetFragmentKey(&msg), test.key) << test.name;
    }
}

}  // namespace
