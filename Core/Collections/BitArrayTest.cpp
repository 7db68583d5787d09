/*
 * Checks TBitArray at the places where words meet: growth over a gap, reads beyond the stored
 * words, masked searches and reuse after a reset. A small helper lists the set bits by repeated
 * searching, so most content checks also exercise the search functions.
 */
#include "Core/Collections/BitArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every set bit in ascending order, walked with FindNextAfter.
std::vector<unsigned> BitArraySetBits(const TBitArray<>& bits) {
    std::vector<unsigned> found;
    for (unsigned n = bits.FindNext(0, ~0u); n != TBitArray<>::NONE; n = bits.FindNextAfter(n))
        found.push_back(n);
    return found;
}

}  // namespace

TEST(BitArray, SetGrowsWithClearedWordsAndAnswersTheMask) {
    TBitArray<> bits;
    EXPECT_EQ(0u, bits.WordCount());
    EXPECT_EQ(1u << 5, bits.Set(5));
    EXPECT_EQ(1u, bits.WordCount());
    // Jumps from one word to 1001. The 999 words in between were never set explicitly, so the loop
    // below tests each bit to show that growth cleared them.
    EXPECT_EQ(1u << 31, bits.Set(1000 * 32 + 31));
    EXPECT_EQ(1001u, bits.WordCount());
    for (unsigned n = 0; n < 1001 * 32; ++n)
        ASSERT_EQ(n == 5 || n == 1000 * 32 + 31, bits.Test(n)) << n;
}

TEST(BitArray, TestIsFalseBeyondTheWords) {
    TBitArray<> bits;
    EXPECT_FALSE(bits.Test(0));
    bits.Set(3);
    EXPECT_FALSE(bits.Test(32));
    EXPECT_FALSE(bits.Test(0xFFFFFFFF));
}

TEST(BitArray, FindNextHonoursTheFirstWordMask) {
    TBitArray<> bits;
    for (const unsigned n : {1u, 33u, 40u, 95u})
        bits.Set(n);
    struct Case {
        unsigned word;
        uint32_t mask;
        unsigned found;
    };
    // Bits 33 and 40 are bits 1 and 8 of word 1. A mask of ~0u << 2 hides the first and finds 40;
    // ~0u << 9 hides both, and the search goes on in word 2 with a full mask and finds 95.
    const Case cases[] = {
        {0, ~0u, 1},
        {0, ~0u << 2, 33},
        {1, ~0u, 33},
        {1, ~0u << 2, 40},
        {1, ~0u << 9, 95},
        {2, 0, TBitArray<>::NONE},
        {2, ~0u << 31, 95},
        {3, ~0u, TBitArray<>::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(c.found, bits.FindNext(c.word, c.mask));
    }
    EXPECT_EQ((std::vector<unsigned>{1, 33, 40, 95}), BitArraySetBits(bits));
    // The two highest indices are answered early: the successor of 0xFFFFFFFE is NONE itself, and
    // that of 0xFFFFFFFF would wrap to 0 and find bit 1 again, making a walk endless.
    EXPECT_EQ(unsigned(TBitArray<>::NONE), bits.FindNextAfter(0xFFFFFFFE));
    EXPECT_EQ(unsigned(TBitArray<>::NONE), bits.FindNextAfter(0xFFFFFFFF));
}

TEST(BitArray, ClearTakesOneBitAndNeverGrows) {
    TBitArray<> bits;
    bits.Set(3);
    bits.Set(4);
    bits.Clear(3);
    EXPECT_EQ(std::vector<unsigned>{4}, BitArraySetBits(bits));
    bits.Clear(64 * 32);
    EXPECT_EQ(1u, bits.WordCount());
    EXPECT_FALSE(bits.Test(64 * 32));
}

// Assign replaces every bit with the words given; Reset clears them all.
TEST(BitArray, AssignReplacesAndResetClears) {
    TBitArray<> bits;
    bits.Set(100);
    const uint32_t words[] = {0x6, 0x80000000u};
    bits.Assign(words, 2);
    EXPECT_EQ((std::vector<unsigned>{1, 2, 63}), BitArraySetBits(bits));
    EXPECT_FALSE(bits.Test(100)) << "replaced, not merged";
    bits.Reset();
    EXPECT_EQ(std::vector<unsigned>{}, BitArraySetBits(bits));
    EXPECT_EQ(0u, bits.WordCount());
    // Set clears the word it adds, so bits 1 and 2 of the earlier contents cannot come back with
    // it.
    bits.Set(5);
    EXPECT_EQ(std::vector<unsigned>{5}, BitArraySetBits(bits)) << "usable again";
}
