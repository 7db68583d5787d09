/*
 * Checks the bit reader and writer against fixed byte strings, against a separately packed bit
 * string, and on misuse. The helpers run a list of fields through a fresh writer and copy the
 * result to a std::vector for comparison. Where a call is meant to assert, a CAssertCatcher is in
 * scope and its collected texts are compared with the expected conditions.
 */
#include "Services/BitIo/BitIo.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

struct BitIoField {
    unsigned bits;
    uint32_t value;
};

std::vector<uint8_t> BitIoBytes(const TFArray<uint8_t>& array) {
    return std::vector<uint8_t>(array.begin(), array.end());
}

std::vector<uint8_t> BitIoWriteAll(const std::vector<BitIoField>& fields) {
    TFArray<uint8_t> array;
    CBitWriter writer;
    BitWriterInit(&writer, &array);
    for (const BitIoField& field : fields)
        BitWriterWrite(&writer, field.bits, field.value);
    // Field widths need not add up to a multiple of 8; without the flush the last partial byte
    // would be lost.
    BitWriterFlush(&writer);
    return BitIoBytes(array);
}

// Reference: the bit string, least significant bit of each value first,
// packed into bytes from bit 0 up.
std::vector<uint8_t> BitIoReferencePack(const std::vector<bool>& bits) {
    // Rounds up to whole bytes: 9 bits give (9 + 7) / 8 = 2.
    std::vector<uint8_t> bytes((bits.size() + 7) / 8);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            bytes[i / 8] |= uint8_t(1u << (i % 8));
    return bytes;
}

}  // namespace

TEST(BitIo, WritesPackLowBitsFirst) {
    // In the first case 5 | 1 << 3 gives 0x0D. The case with widths 1 and 32 spans 33 bits:
    // 0x80000001 moves up by one, so its top bit lands alone in bit 0 of the fifth byte.
    const std::pair<std::vector<BitIoField>, std::vector<uint8_t>> cases[] = {
        {{{3, 5}, {5, 1}}, {0x0D}},
        {{{2, 3}}, {0x03}},
        {{}, {}},
        {{{0, 0}}, {}},
        {{{8, 0xAB}}, {0xAB}},
        {{{4, 0xF}, {8, 0xA5}}, {0x5F, 0x0A}},
        {{{1, 1}, {32, 0x80000001}}, {0x03, 0x00, 0x00, 0x00, 0x01}},
        {{{16, 0x1234}, {16, 0xABCD}}, {0x34, 0x12, 0xCD, 0xAB}},
    };
    for (const auto& [fields, bytes] : cases)
        EXPECT_EQ(BitIoWriteAll(fields), bytes) << "fields " << fields.size();
}

TEST(BitIo, ReadsBackThePartsOfAByte) {
    const uint8_t byte = 0x0D;
    CBitReader reader;
    BitReaderInit(&reader, &byte, 1);
    EXPECT_EQ(BitReaderRead(&reader, 3), 5u);
    EXPECT_EQ(BitReaderRead(&reader, 5), 1u);
    EXPECT_FALSE(BitReaderFailed(&reader));
    // The byte is used up by now, yet a read of 0 bits needs no data and must not set the error
    // flag.
    EXPECT_EQ(BitReaderRead(&reader, 0), 0u);
    EXPECT_FALSE(BitReaderFailed(&reader));
}

TEST(BitIo, ReadPastTheEndFailsWithZeroBits) {
    const uint8_t byte = 0xC3;
    CBitReader reader;
    BitReaderInit(&reader, &byte, 1);
    // Only 8 of the 16 bits exist; the missing ones are the upper half of the result.
    EXPECT_EQ(BitReaderRead(&reader, 16), 0xC3u);
    EXPECT_TRUE(BitReaderFailed(&reader));
    // The short read emptied the rack, so later reads give 0 and the flag stays set.
    EXPECT_EQ(BitReaderRead(&reader, 1), 0u);
    EXPECT_EQ(BitReaderRead(&reader, 32), 0u);
    EXPECT_TRUE(BitReaderFailed(&reader));

    // The bits held are delivered before the failure shows.
    BitReaderInit(&reader, &byte, 1);
    EXPECT_EQ(BitReaderRead(&reader, 4), 0x3u);
    // Four of the six bits are left, the high half of 0xC3; they keep their low place in the
    // result and the two missing bits go above them.
    EXPECT_EQ(BitReaderRead(&reader, 6), 0xCu);
    EXPECT_TRUE(BitReaderFailed(&reader));
}

TEST(BitIo, ZeroBitReadAtTheEndDoesNotFail) {
    CBitReader reader;
    // With length 0 the cursor equals the end from the start, so the null pointer is never read
    // through.
    BitReaderInit(&reader, nullptr, 0);
    EXPECT_EQ(BitReaderRead(&reader, 0), 0u);
    EXPECT_FALSE(BitReaderFailed(&reader));
    EXPECT_EQ(BitReaderRead(&reader, 1), 0u);
    EXPECT_TRUE(BitReaderFailed(&reader));

    // Init clears the error flag.
    const uint8_t byte = 0x80;
    BitReaderInit(&reader, &byte, 1);
    EXPECT_FALSE(BitReaderFailed(&reader));
    EXPECT_EQ(BitReaderRead(&reader, 8), 0x80u);
    EXPECT_FALSE(BitReaderFailed(&reader));
}

TEST(BitIo, RandomWidthsRoundTripAgainstABitString) {
    // The fixed seed gives the same fields on every run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 200; ++round) {
        std::vector<BitIoField> fields(rng() % 40);
        std::vector<bool> bits;
        for (BitIoField& field : fields) {
            // Covers both border widths, 0 and 32.
            field.bits = rng() % 33;
            // The shift leaves a value that fits the width, as the writer demands. Width 0 is
            // handled apart because a 32-bit shift would be undefined.
            field.value = field.bits ? uint32_t(rng()) >> (32 - field.bits) : 0;
            for (unsigned i = 0; i < field.bits; ++i)
                bits.push_back((field.value >> i) & 1);
        }
        const std::vector<uint8_t> bytes = BitIoWriteAll(fields);
        ASSERT_EQ(bytes, BitIoReferencePack(bits)) << "round " << round;

        CBitReader reader;
        BitReaderInit(&reader, bytes.data(), unsigned(bytes.size()));
        for (const BitIoField& field : fields)
            ASSERT_EQ(BitReaderRead(&reader, field.bits), field.value) << "round " << round;
        EXPECT_FALSE(BitReaderFailed(&reader));
        // The flush fill reads as 0; then the data ends.
        const unsigned fill = unsigned(bytes.size() * 8 - bits.size());
        // Fill is 0 to 7 bits; for 13 bits written in 2 bytes it is 3.
        EXPECT_EQ(BitReaderRead(&reader, fill), 0u);
        EXPECT_FALSE(BitReaderFailed(&reader));
        EXPECT_EQ(BitReaderRead(&reader, 1), 0u);
        EXPECT_TRUE(BitReaderFailed(&reader));
    }
}

TEST(BitIo, WriterAppendsToTheArrayAndClearDropsHeldBits) {
    TFArray<uint8_t> array;
    array.Add(0x77);
    CBitWriter writer;
    BitWriterInit(&writer, &array);
    // The low byte 0xBC leaves at once and the upper four bits, 0xA, stay in the rack.
    BitWriterWrite(&writer, 12, 0xABC);
    EXPECT_EQ(BitIoBytes(array), (std::vector<uint8_t>{0x77, 0xBC}));
    BitWriterClear(&writer);
    BitWriterInit(&writer, &array);
    BitWriterFlush(&writer);  // nothing held after Clear and Init
    BitWriterWrite(&writer, 4, 0x5);
    BitWriterFlush(&writer);
    // The flush before this one emptied the rack, so this one must not add a zero byte.
    BitWriterFlush(&writer);
    EXPECT_EQ(BitIoBytes(array), (std::vector<uint8_t>{0x77, 0xBC, 0x05}));
}

TEST(BitIo, ReadOfMoreThan32BitsAssertsAndFails) {
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CAssertCatcher catcher;
    CBitReader reader;
    BitReaderInit(&reader, bytes, sizeof(bytes));
    EXPECT_EQ(BitReaderRead(&reader, 33), 0u);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"bitCount <= 32"});
    EXPECT_TRUE(BitReaderFailed(&reader));
    EXPECT_EQ(BitReaderRead(&reader, 8), 1u);  // nothing was consumed
}

TEST(BitIo, WriteMisuseAssertsAndKeepsTheStreamAligned) {
    TFArray<uint8_t> array;
    CBitWriter writer;
    BitWriterInit(&writer, &array);
    {
        CAssertCatcher catcher;
        // The value is cut to its low four bits, 0xF, and still takes up exactly four bits.
        BitWriterWrite(&writer, 4, 0x1F);  // a fifth bit that does not fit
        EXPECT_EQ(catcher.Texts(),
                  std::vector<std::string>{"!(value & ~MathBitMaskCreate(bitCount))"});
    }
    {
        CAssertCatcher catcher;
        // A refused width leaves the rack as it was, with the four bits of the first write.
        BitWriterWrite(&writer, 33, 0);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"bitCount <= 32"});
    }
    // 0xF | 0x2 << 4 gives 0x2F, which fills the byte, so it arrives without a flush.
    BitWriterWrite(&writer, 4, 0x2);
    EXPECT_EQ(BitIoBytes(array), std::vector<uint8_t>{0x2F});
}

TEST(BitIo, WriterWithoutTargetAssertsAndWritesNothing) {
    CAssertCatcher catcher;
    CBitWriter writer;
    BitWriterClear(&writer);
    BitWriterWrite(&writer, 8, 0xFF);
    BitWriterWrite(&writer, 3, 0x1);
    BitWriterFlush(&writer);
    // One text per call: the refused writes return before they touch the rack, so the flush finds
    // no bits held and its check of the bit count passes.
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"m_targetArray", "m_targetArray", "m_targetArray"}));
}
