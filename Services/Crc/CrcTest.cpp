/*
 * Checks both checksums against values from outside the tested code: known check values, zlib
 * results, the iSCSI vectors and a slow bitwise reference. CRC-32C can run through the processor's
 * instruction or through the tables, so two further tests compare these routes across lengths,
 * alignments and block sizes, and are skipped without SSE4.2. The rest covers the calling rules:
 * chaining, empty input and null data. Random data comes from fixed seeds, so a failure repeats.
 */
#include "Services/Crc/Crc.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Both are in reflected form, which fits a register that shifts right and tests its lowest bit.
constexpr uint32_t kPoly32 = 0xEDB88320;
constexpr uint32_t kPoly32C = 0x82F63B78;

// Bit-at-a-time reference, independent of the table.
uint32_t ReferenceCrc(uint32_t poly, uint32_t crc, const uint8_t* data, size_t bytes) {
    // Undoes the complement of an earlier result so that it can be continued; a crc of 0 becomes
    // the all-ones preset.
    uint32_t reg = ~crc;
    for (size_t i = 0; i < bytes; ++i) {
        reg ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg >> 1) ^ ((reg & 1) ? poly : 0);
    }
    return ~reg;
}

// The standard fixes the output of mt19937, so a seed gives the same bytes on every platform.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(rng());
    return bytes;
}

// Values wrap modulo 256. A step of -1 from 31 over 32 bytes runs down to 0.
std::vector<uint8_t> Sequence(size_t count, uint8_t first, int step) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + step * static_cast<int>(i));
    return bytes;
}

// Leaves out the terminator, which would otherwise be summed as one more byte.
std::vector<uint8_t> CrcText(const char* text) {
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

TEST(Crc, CheckValuesOfBothPolynomials) {
    // Nine bytes take one eight-byte step and one single byte, so both loops of each route run.
    const auto digits = CrcText("123456789");
    EXPECT_EQ(CrcCompute(0, digits.data(), digits.size()), 0xCBF43926u);
    EXPECT_EQ(CrcCompute32C(0, digits.data(), digits.size()), 0xE3069283u);
    EXPECT_EQ(CrcCompute32CTable(0, digits.data(), digits.size()), 0xE3069283u);
}

// Values of Python's zlib.crc32 over the same bytes (computed with
// python3 -c "import zlib; print('%08X' % zlib.crc32(data))").
TEST(Crc, Crc32MatchesZlib) {
    struct Case {
        std::vector<uint8_t> data;
        uint32_t expected;
    };
    // The lengths vary the split between the table's loops: 3 bytes use single steps alone, 100
    // make twelve steps of eight and four single bytes, and 256 leave no rest.
    const Case cases[] = {
        {CrcText("a"), 0xE8B7BE43},
        {CrcText("abc"), 0x352441C2},
        {CrcText("message digest"), 0x20159D7F},
        {CrcText("abcdefghijklmnopqrstuvwxyz"), 0x4C2750BD},
        {CrcText("The quick brown fox jumps over the lazy dog"), 0x414FA339},
        {Sequence(256, 0, 1), 0x29058C73},
        {std::vector<uint8_t>(100, 0xFF), 0x03D28681},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrcCompute(0, c.data.data(), c.data.size()), c.expected) << c.data.size();
}

// The iSCSI test vectors (RFC 3720, B.4), 32 bytes each.
TEST(Crc, Crc32CMatchesIscsiVectors) {
    struct Case {
        std::vector<uint8_t> data;
        uint32_t expected;
    };
    // 32 bytes are four words in one chain; three chains need at least 3 * 256 = 768 bytes.
    const Case cases[] = {
        {std::vector<uint8_t>(32, 0x00), 0x8A9136AA},
        {std::vector<uint8_t>(32, 0xFF), 0x62A8AB43},
        {Sequence(32, 0, 1), 0x46DD794E},
        {Sequence(32, 31, -1), 0x113FDB5C},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CrcCompute32C(0, c.data.data(), c.data.size()), c.expected);
        EXPECT_EQ(CrcCompute32CTable(0, c.data.data(), c.data.size()), c.expected);
    }
}

TEST(Crc, AllFormsMatchBitwiseReference) {
    // Still below 768 bytes, so the joining of three chains is left to the instruction tests
    // further down.
    for (size_t length = 0; length <= 300; ++length) {
        const auto data = RandomBytes(length, static_cast<uint32_t>(length));
        // Varies the earlier result with the length, so that continuing from values other than 0
        // is tested too.
        const uint32_t previous = static_cast<uint32_t>(length * 0x9E3779B9u);
        EXPECT_EQ(CrcCompute(previous, data.data(), length),
                  ReferenceCrc(kPoly32, previous, data.data(), length))
            << length;
        const uint32_t expected32C = ReferenceCrc(kPoly32C, previous, data.data(), length);
        EXPECT_EQ(CrcCompute32C(previous, data.data(), length), expected32C) << length;
        EXPECT_EQ(CrcCompute32CTable(previous, data.data(), length), expected32C) << length;
    }
}

TEST(Crc, EmptyBufferReturnsPreviousValue) {
    // Shows that null data with 0 bytes is a valid call: it must not assert.
    CAssertCatcher catcher;
    const uint8_t byte = 0x5A;
    for (uint32_t previous : {0u, 1u, 0xCBF43926u, 0xFFFFFFFFu}) {
        EXPECT_EQ(CrcCompute(previous, &byte, 0), previous);
        EXPECT_EQ(CrcCompute32C(previous, &byte, 0), previous);
        EXPECT_EQ(CrcCompute32CTable(previous, &byte, 0), previous);
        EXPECT_EQ(CrcCompute(previous, nullptr, 0), previous);
        EXPECT_EQ(CrcCompute32C(previous, nullptr, 0), previous);
    }
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST(Crc, ChainedPiecesEqualOneCall) {
    const auto data = RandomBytes(100, 7);
    const uint32_t whole32 = CrcCompute(0, data.data(), data.size());
    const uint32_t whole32C = CrcCompute32C(0, data.data(), data.size());
    // Both ends are included, so the first or the second piece is empty once.
    for (size_t split = 0; split <= data.size(); ++split) {
        const size_t rest = data.size() - split;
        EXPECT_EQ(CrcCompute(CrcCompute(0, data.data(), split), data.data() + split, rest), whole32)
            << split;
        EXPECT_EQ(CrcCompute32C(CrcCompute32C(0, data.data(), split), data.data() + split, rest),
                  whole32C)
            << split;
        // Starts with one function and continues with the other, so a result must be
        // interchangeable between the two routes.
        EXPECT_EQ(CrcCompute32CTable(CrcCompute32C(0, data.data(), split), data.data() + split,
                                     rest),
                  whole32C)
            << split;
    }
}

// The instruction runs three chains over blocks of 256 and of 8,192 bytes
// and joins them; the table is one chain.
TEST(Crc, InstructionAndTableAgreeOnEveryLengthAndAlignment) {
    // Without the instruction CrcCompute32C uses the table itself, and the comparison would prove
    // nothing.
    if (!CrcHasInstruction())
        GTEST_SKIP() << "no SSE4.2 on this processor";
    // Eight spare bytes let the full 4096 fit behind each offset from 0 to 7.
    const auto data = RandomBytes(4096 + 8, 11);
    for (size_t align = 0; align < 8; ++align) {
        for (size_t length = 0; length + align <= data.size() && length <= 4096; ++length) {
            const uint8_t* start = data.data() + align;
            ASSERT_EQ(CrcCompute32C(0, start, length), CrcCompute32CTable(0, start, length))
                << "length " << length << " align " << align;
            // The start value enters the first chain alone, so a nonzero one must survive being
            // shifted over the other two blocks.
            ASSERT_EQ(CrcCompute32C(0x12345678, start, length),
                      CrcCompute32CTable(0x12345678, start, length))
                << "length " << length << " align " << align;
        }
    }
}

TEST(Crc, InstructionAndTableAgreeAcrossLongBlocks) {
    if (!CrcHasInstruction())
        GTEST_SKIP() << "no SSE4.2 on this processor";
    // Three spare bytes let the longest length start at offset 3.
    const auto data = RandomBytes((1 << 20) + 3, 12);
    const size_t triple = 3 * 8192;
    // One byte short of a triple uses short blocks alone, and exactly a triple makes one long
    // pass. The fourth length goes through every stage: two long passes, one short pass, then 13
    // bytes as one word and five single bytes.
    for (size_t length : {triple - 1, triple, triple + 1, 2 * triple + 3 * 256 + 13, size_t(1) << 20}) {
        for (size_t align : {0, 3}) {
            const uint8_t* start = data.data() + align;
            ASSERT_EQ(CrcCompute32C(0xCAFEF00D, start, length), CrcCompute32CTable(0xCAFEF00D, start, length))
                << "length " << length << " align " << align;
        }
    }
}

TEST(Crc, NullDataWithBytesAssertsAndReturnsPrevious) {
    using FCrc = uint32_t (*)(uint32_t, const void*, size_t);
    for (FCrc crc : {FCrc(CrcCompute), FCrc(CrcCompute32C), FCrc(CrcCompute32CTable)}) {
        // One catcher per function, so the count of 1 belongs to a single call.
        CAssertCatcher catcher;
        // The previous value comes back unchanged because the arguments are checked before a byte
        // is read.
        EXPECT_EQ(crc(0x1234, nullptr, 10), 0x1234u);
        ASSERT_EQ(catcher.Count(), 1u);
        EXPECT_TRUE(catcher.Saw("data || !bytes"));
    }
}

}  // namespace
