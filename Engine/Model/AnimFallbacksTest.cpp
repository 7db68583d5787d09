/*
 * Drives the process-wide table through its set, get and clear functions and checks the answers,
 * the rest of the output array and the live blocks of the model arena. The fixture clears the
 * table before and after each test, so no list carries over. Output arrays start out filled with a
 * marker, which tells an entry that was zeroed from one that was not written. That difference
 * separates an unknown token from a known one with an empty list, as both answer 0.
 */
#include "Engine/Model/AnimFallbacks.h"

#include "Engine/Model/ModelInt.h"
#include "Tests/ArenaStats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace NModel;

namespace {

// Neither zero nor a member of a list set here, so an entry that still holds it was not written.
constexpr uint64_t kFallbackTestMarker = 0xEEEEEEEEEEEEEEEEull;

// The table is process-wide: every test leaves it empty.
class AnimFallbacksTest : public testing::Test {
protected:
    void SetUp() override { ModelAnimFallbackClear(); }
    void TearDown() override { ModelAnimFallbackClear(); }

    static void Set(uint64_t token, const std::vector<uint64_t>& tokens) {
        // An empty vector may give a null data pointer; with a count of 0 that means an empty
        // list.
        ModelAnimFallbackSet(token, tokens.data(), int32_t(tokens.size()));
    }
    // The answered tokens of an output array of capacity entries that
    // starts full of markers, and what the whole array holds afterwards.
    static std::vector<uint64_t> Get(uint64_t token, uint32_t capacity, std::vector<uint64_t>* array = nullptr) {
        std::vector<uint64_t> out(capacity, kFallbackTestMarker);
        const uint32_t count = ModelAnimFallbackGet(token, out.data(), capacity);
        EXPECT_LE(count, capacity);
        if (array)
            *array = out;
        return std::vector<uint64_t>(out.begin(), out.begin() + count);
    }
};

struct FallbackTestCase {
    const char* name;
    std::vector<uint64_t> list;
    uint32_t capacity;
    std::vector<uint64_t> expected;
};

TEST_F(AnimFallbacksTest, GetCopiesTheListUpToCapacityAndTheFirstZero) {
    const FallbackTestCase cases[] = {
        {"whole list in order", {7, 5, 9}, 128, {7, 5, 9}},
        {"a zero ends the list", {11, 0, 12}, 128, {11}},
        {"capacity cuts five to two", {1, 2, 3, 4, 5}, 2, {1, 2}},
        {"capacity equal to the length", {1, 2, 3}, 3, {1, 2, 3}},
        {"a leading zero gives none", {0, 4}, 128, {}},
        {"an empty list", {}, 128, {}},
    };
    for (const FallbackTestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses token 100, so a token left over from the case before would show up as
        // well.
        Set(100, c.list);
        std::vector<uint64_t> array;
        EXPECT_EQ(Get(100, c.capacity, &array), c.expected);
        // Entries behind the copied ones stay as they were.
        for (size_t i = c.expected.size(); i < array.size(); ++i)
            EXPECT_EQ(array[i], kFallbackTestMarker) << i;
    }
}

TEST_F(AnimFallbacksTest, AnUnknownTokenZeroesTheWholeOutput) {
    // Gives the table slots, so that the lookup of 99 really searches instead of stopping at an
    // empty table.
    Set(1, {2, 3});
    std::vector<uint64_t> array;
    EXPECT_TRUE(Get(99, 6, &array).empty());
    EXPECT_EQ(array, std::vector<uint64_t>(6, 0));
    // A capacity of 0 writes nothing.
    uint64_t untouched = kFallbackTestMarker;
    EXPECT_EQ(ModelAnimFallbackGet(99, &untouched, 0), 0u);
    EXPECT_EQ(untouched, kFallbackTestMarker);
}

TEST_F(AnimFallbacksTest, SettingATokenAgainReplacesItsList) {
    // Shorter than, longer than and empty against the five tokens set first.
    const std::vector<uint64_t> second[] = {{8, 9}, {1, 2, 3, 4, 5, 6, 7}, {}};
    for (const std::vector<uint64_t>& list : second) {
        Set(42, {1, 2, 3, 4, 5});
        // Counted while the five-token list is held. Replacing it with seven may not add a block,
        // as the list grows in steps of 32.
        const unsigned blocks = TestArenaLiveBlocks(MODEL_MEM_ARENA);
        Set(42, list);
        EXPECT_EQ(Get(42, 128), list);
        // No second entry: the old list's entry would be found first.
        EXPECT_LE(TestArenaLiveBlocks(MODEL_MEM_ARENA), blocks);
    }
}

TEST_F(AnimFallbacksTest, ACountOfZeroOrLessLeavesAnEmptyListInTheTable) {
    const uint64_t tokens[] = {5, 6};
    for (int32_t count : {0, -1, -1000}) {
        SCOPED_TRACE(count);
        ModelAnimFallbackSet(7, tokens, count);
        std::vector<uint64_t> array;
        EXPECT_TRUE(Get(7, 4, &array).empty());
        // Known (not zero-filled), unlike an unknown token.
        EXPECT_EQ(array, std::vector<uint64_t>(4, kFallbackTestMarker));
    }
    // A count of 3 without tokens must read nothing and still make the token known.
    ModelAnimFallbackSet(8, nullptr, 3);
    // A null output answers 0 before anything is written, whatever the capacity says.
    EXPECT_EQ(ModelAnimFallbackGet(8, nullptr, 3), 0u);
    EXPECT_TRUE(Get(8, 3).empty());
}

TEST_F(AnimFallbacksTest, TokensWhoseHashesMeetKeepTheirOwnLists) {
    // High XOR low is 3 for both.
    const uint64_t first = (uint64_t(1) << 32) | 2;
    const uint64_t second = (uint64_t(2) << 32) | 1;
    Set(first, {10});
    Set(second, {20});
    EXPECT_EQ(Get(first, 8), std::vector<uint64_t>{10});
    EXPECT_EQ(Get(second, 8), std::vector<uint64_t>{20});
    // Token 3 hashes to 3 as well but was not set, so a match on the hash alone would wrongly find
    // a list.
    EXPECT_TRUE(Get(3, 8).empty());
}

TEST_F(AnimFallbacksTest, ManyTokensStayFoundAsTheTableGrows) {
    constexpr uint64_t kTokens = 3000;
    // Multiplying by an odd number modulo 2^64 is one-to-one, so the 3000 tokens are distinct and
    // spread over both halves.
    for (uint64_t i = 1; i <= kTokens; ++i)
        Set(i * 0x9E3779B97F4A7C15ull, {i, i + 1});
    // Read back only once all are in, so the early tokens have been through every growth of the
    // table.
    for (uint64_t i = 1; i <= kTokens; ++i)
        ASSERT_EQ(Get(i * 0x9E3779B97F4A7C15ull, 8), (std::vector<uint64_t>{i, i + 1})) << i;
}

TEST_F(AnimFallbacksTest, SubstitutesAreNotFollowed) {
    // Token 1 leads to 2 and 2 leads to 3, yet the answer for 1 stops at 2.
    Set(1, {2});
    Set(2, {3});
    EXPECT_EQ(Get(1, 128), std::vector<uint64_t>{2});
}

TEST_F(AnimFallbacksTest, ClearForgetsEveryTokenAndFreesItsMemoryAndTheTableRefills) {
    // The baseline is taken with the table empty, so entries, lists or slots left in this arena
    // would raise the later count.
    const unsigned blocks = TestArenaLiveBlocks(MODEL_MEM_ARENA);
    // The second round shows that a set after a clear initialises the table again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (uint64_t token = 1; token <= 40; ++token)
            Set(token, {token + 100 + uint64_t(round)});
        // In round 1 token 40 holds 40 + 100 + 1 = 141, so a list surviving from round 0 would be
        // noticed.
        EXPECT_EQ(Get(40, 4), std::vector<uint64_t>{140 + uint64_t(round)});
        ModelAnimFallbackClear();
        EXPECT_EQ(TestArenaLiveBlocks(MODEL_MEM_ARENA), blocks);
        std::vector<uint64_t> array;
        // These lookups meet a table without slots, which must zero the output just as a failed
        // search does.
        for (uint64_t token = 1; token <= 40; ++token)
            EXPECT_TRUE(Get(token, 2, &array).empty());
        EXPECT_EQ(array, std::vector<uint64_t>(2, 0));
    }
}

}  // namespace
