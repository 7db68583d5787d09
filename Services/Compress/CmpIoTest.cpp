/*
 * Checks the codec's bit writer and bit reader against hand-computed bytes, a second packer and
 * their own limits. Both sides share one layout: fields fill 32-bit words from the top bit down,
 * and each word is stored little-endian. Writer tests end with Finish, which flushes a partly
 * filled word and returns the count of bytes stored. Reader tests set input and inputBytes first,
 * then call Read, or Fill and Take where loading and consuming are checked apart.
 */
#include "Services/Compress/CmpIo.h"

#include "Services/Compress/CmpTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using CmpTest::Bytes;

TEST(CmpIo, WriterFillsWordsFromTheTopAndStoresThemLittleEndian) {
    uint8_t buffer[8] = {};
    CCmpBitWriter writer(buffer, buffer + 8);
    writer.Write(0x1, 4);        // 0001
    writer.Write(0x2, 4);        // 0010
    writer.Write(0xABCD, 16);    // field inside the first word
    // 24 bits are used, so eight of the ones end word 0 and the ninth becomes the top bit of word
    // 1.
    writer.Write(0x1FF, 9);      // spans the first and second word
    writer.Write(0, 0);          // a zero-bit field changes nothing
    EXPECT_EQ(writer.Finish(), 8u);
    // Word 0: 0001 0010 1010101111001101 11111111 = 0x12ABCDFF; word 1: 1 then zeros.
    const uint8_t expected[8] = {0xFF, 0xCD, 0xAB, 0x12, 0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(Bytes(buffer, buffer + 8), Bytes(expected, expected + 8));
}

TEST(CmpIo, WriterMatchesTheTestBuilderOnMixedFields) {
    uint8_t buffer[64] = {};
    CCmpBitWriter writer(buffer, buffer + sizeof(buffer));
    CmpTest::CStreamBuilder builder;
    uint32_t seed = 7;
    for (unsigned i = 0; i < 100; ++i) {
        const unsigned bits = CmpTest::NextRandom(&seed) % 32;
        const uint32_t value = CmpTest::NextRandom(&seed) & ((uint64_t{1} << bits) - 1);
        writer.Write(value, bits);
        builder.Put(value, bits);
        // The builder has already taken the field that overflowed, so it may hold more than the
        // writer stored; only the first written bytes are compared.
        if (writer.Overflowed())
            break;
    }
    const unsigned written = writer.Finish();
    const Bytes expected = builder.Finish();
    ASSERT_LE(written, expected.size());
    EXPECT_EQ(Bytes(buffer, buffer + written), Bytes(expected.begin(), expected.begin() + written));
}

TEST(CmpIo, WriterDropsWordsPastTheEndAndDoesNotCountThem) {
    uint8_t buffer[12] = {};
    CCmpBitWriter writer(buffer, buffer + 8);
    for (unsigned i = 0; i < 5; ++i)
        writer.Write(0xFFFF, 16);  // 80 bits: two words fit, the third is dropped
    // Four fields fill both words and the fifth stays pending, so the overflow shows only once
    // Finish tries to store it.
    EXPECT_FALSE(writer.Overflowed());
    EXPECT_EQ(writer.Finish(), 8u);
    EXPECT_TRUE(writer.Overflowed());
    EXPECT_EQ(buffer[8], 0);
    EXPECT_EQ(buffer[7], 0xFF);
}

TEST(CmpIo, WriterAssertsOnAValueWiderThanItsField) {
    uint8_t buffer[4] = {};
    CCmpBitWriter writer(buffer, buffer + 4);
    CAssertCatcher catcher;
    // 4 & ~3 is 4: a bit lies outside the 2-bit field.
    writer.Write(4, 2);
    EXPECT_TRUE(catcher.Saw("!(value & ~((1 << bitCount) - 1))"));
    writer.Write(1, 32);
    EXPECT_EQ(catcher.Count(), 2u);
    EXPECT_EQ(writer.Finish(), 0u);  // neither field was written
}

TEST(CmpIo, ReaderTakesFieldsAcrossWords) {
    const uint8_t input[8] = {0xFF, 0xCD, 0xAB, 0x12, 0x00, 0x00, 0x00, 0x80};
    CCmpBitReader bits;
    bits.input = input;
    bits.inputBytes = 8;
    uint32_t value;
    ASSERT_TRUE(bits.Read(4, &value));
    EXPECT_EQ(value, 1u);
    ASSERT_TRUE(bits.Read(4, &value));
    EXPECT_EQ(value, 2u);
    ASSERT_TRUE(bits.Read(16, &value));
    EXPECT_EQ(value, 0xABCDu);
    ASSERT_TRUE(bits.Read(9, &value));
    EXPECT_EQ(value, 0x1FFu);
    ASSERT_TRUE(bits.Read(0, &value));
    EXPECT_EQ(value, 0u);
    // 4 + 4 + 16 + 9 = 33 bits are gone, so 31 of the 64 remain.
    ASSERT_TRUE(bits.Read(31, &value));
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(bits.Read(1, &value));  // the input is used up
}

TEST(CmpIo, ReaderIgnoresAPartialWordAndPeeksZerosPastTheEnd) {
    const uint8_t input[7] = {0x00, 0x00, 0x00, 0xF0, 0xFF, 0xFF, 0xFF};
    CCmpBitReader bits;
    bits.input = input;
    bits.inputBytes = 7;
    EXPECT_TRUE(bits.Fill(32));
    uint32_t value;
    ASSERT_TRUE(bits.Take(4, &value));
    EXPECT_EQ(value, 0xFu);
    EXPECT_FALSE(bits.Fill(32));  // three bytes are left: no whole word
    EXPECT_EQ(bits.Peek32(), 0u);
    // A refused Take consumes nothing, so all 28 held bits are still there for the next call.
    EXPECT_FALSE(bits.Take(29, &value));
    EXPECT_TRUE(bits.Take(28, &value));
    EXPECT_EQ(bits.inputBytes, 3u);
}

TEST(CmpIo, ReaderAssertsOnOverwideFields) {
    const uint8_t input[12] = {};
    CCmpBitReader bits;
    bits.input = input;
    bits.inputBytes = sizeof(input);
    ASSERT_TRUE(bits.Fill(32));
    uint32_t value;
    ASSERT_TRUE(bits.Take(1, &value));
    ASSERT_TRUE(bits.Fill(32));  // 63 bits held
    CAssertCatcher catcher;
    EXPECT_FALSE(bits.Fill(64));  // no room for another word
    EXPECT_TRUE(catcher.Saw("bitCount <= CMP_MAX_ENCODED_BITS"));
    // The refused Fill loaded nothing: two words of the 12 bytes were taken before it, which
    // leaves 4.
    EXPECT_EQ(bits.bitsHeld, 63u);
    EXPECT_EQ(bits.inputBytes, 4u);
    // With 63 bits held, it is the width that is refused, not a shortage of bits.
    EXPECT_FALSE(bits.Take(33, &value));
    EXPECT_TRUE(catcher.Saw("bitCount <= 8 * sizeof(dword)"));
}

}  // namespace
