/*
 * Checks the Huffman code from both ends: exact codes for small inputs, cost against an
 * independent construction, and round trips through the bit writer and reader. DecodeAll and
 * ExpectRoundTrip carry most of the decoding, filling the reader before each symbol as
 * CmpHuffDecode requires. Further tests cover refused tables, bit patterns without a code, missing
 * input and builder states that trip asserts. Byte streams written by hand hold little-endian
 * words, so their last byte carries the first bits.
 */
#include "Services/Compress/CmpHuff.h"

#include "Services/Compress/CmpTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <queue>
#include <string>
#include <vector>

namespace {

using CmpTest::Bytes;

// Writes the code from its most significant bit, the order in which it enters the stream. A length
// of 0 gives an empty string.
std::string CodeText(uint32_t code, unsigned length) {
    std::string text;
    for (unsigned i = length; i-- > 0;)
        text += char('0' + ((code >> i) & 1));
    return text;
}

using CmpTest::BuildFromLengths;

// Decodes `count` symbols from a stream.
std::vector<unsigned> DecodeAll(const CCmpHuffTable& table, const Bytes& stream, size_t count) {
    CCmpBitReader bits;
    bits.input = stream.data();
    bits.inputBytes = unsigned(stream.size());
    std::vector<unsigned> symbols;
    for (size_t i = 0; i < count; ++i) {
        unsigned symbol;
        bits.Fill(CMP_MAX_ENCODED_BITS);
        if (!CmpHuffDecode(table, &bits, &symbol))
            break;
        symbols.push_back(symbol);
    }
    return symbols;
}

TEST(CmpHuff, RunCodeHasTheCodesOfTheHandBuiltStreams) {
    const CCmpHuffCode& runs = CmpHuffRunCode();
    EXPECT_EQ(runs.symbols, 256u);
    // Byte 8 is the lowest symbol of the shortest length and gets the all-ones code. Byte 255 is
    // the last of the 16-bit symbols, and its all-zeros code shows that the run code uses up the
    // whole code space.
    EXPECT_EQ(CodeText(runs.codes[8], runs.lengths[8]), "111");
    EXPECT_EQ(CodeText(runs.codes[255], runs.lengths[255]), "0000000000000000");
    const std::pair<unsigned, const char*> listed[] = {
        {0, CmpTest::Run::LENGTH0_X1},   {1, CmpTest::Run::LENGTH1_X1},
        {2, CmpTest::Run::LENGTH2_X1},   {3, CmpTest::Run::LENGTH3_X1},
        {32, CmpTest::Run::LENGTH0_X2},  {160, CmpTest::Run::LENGTH0_X6},
        {192, CmpTest::Run::LENGTH0_X7}, {224, CmpTest::Run::LENGTH0_X8},
    };
    for (const auto& [byte, text] : listed)
        EXPECT_EQ(CodeText(runs.codes[byte], runs.lengths[byte]), text) << byte;
    unsigned sixteen = 0;
    for (unsigned byte = 0; byte < 256; ++byte)
        sixteen += runs.lengths[byte] == 16;
    EXPECT_EQ(sixteen, 160u);
}

TEST(CmpHuff, RunTableDecodesEveryRunByte) {
    // Large enough for every code once: 160 codes of 16 bits and 96 of at most 15 come to no more
    // than 4000 bits, or 500 bytes.
    uint8_t buffer[1024];
    CCmpBitWriter writer(buffer, buffer + sizeof(buffer));
    for (unsigned byte = 0; byte < 256; ++byte)
        CmpHuffWrite(&writer, CmpHuffRunCode(), 255 - byte);
    const Bytes stream(buffer, buffer + writer.Finish());
    const std::vector<unsigned> symbols = DecodeAll(CmpHuffRunTable(), stream, 256);
    ASSERT_EQ(symbols.size(), 256u);
    for (unsigned i = 0; i < 256; ++i)
        EXPECT_EQ(symbols[i], 255 - i);
}

struct MakeCodeCase {
    const char* name;
    std::vector<uint32_t> counts;
    unsigned symbols;
    std::vector<std::string> codes;  // per symbol below `symbols`; "" for none or zero bits
};

// In the zero-count case the last symbol is trimmed, so 6 of 7 remain. Count 9 gets the single
// 1-bit code, and the two counts of 3 share the 2-bit codes, the lower symbol taking the higher
// code 01.
TEST(CmpHuff, MakeCodeBuildsCanonicalCodes) {
    const MakeCodeCase cases[] = {
        {"two equal counts", {5, 5}, 2, {"1", "0"}},
        {"three equal counts", {1, 1, 1}, 3, {"1", "01", "00"}},
        {"a leaf wins a tie against a combined node", {1, 1, 2, 2}, 4, {"11", "10", "01", "00"}},
        {"zero counts get no code", {0, 9, 0, 3, 0, 3, 0}, 6, {"", "1", "", "01", "", "00"}},
        {"one symbol is written with zero bits", {0, 0, 7}, 3, {"", "", ""}},
        {"nothing counted", {0, 0, 0}, 0, {}},
    };
    for (const MakeCodeCase& test : cases) {
        CCmpHuffCode code;
        CmpHuffMakeCode(&code, test.counts.data(), unsigned(test.counts.size()));
        ASSERT_EQ(code.symbols, test.symbols) << test.name;
        for (unsigned symbol = 0; symbol < test.symbols; ++symbol)
            EXPECT_EQ(CodeText(code.codes[symbol], code.lengths[symbol]), test.codes[symbol])
                << test.name << ", symbol " << symbol;
    }
}

TEST(CmpHuff, OneCountedLiteralGivesTheAlphabetUpToItAndNoLengths) {
    std::vector<uint32_t> counts(285, 0);
    counts['x'] = 40;
    CCmpHuffCode code;
    CmpHuffMakeCode(&code, counts.data(), 285);
    // The character x is 120 in ASCII, so the alphabet is cut to 120 + 1 symbols.
    EXPECT_EQ(code.symbols, 121u);
    for (unsigned symbol = 0; symbol < 121; ++symbol)
        EXPECT_EQ(code.lengths[symbol], 0) << symbol;
}

// Cost of an optimal prefix code, by the textbook priority-queue construction.
uint64_t OptimalCost(const std::vector<uint32_t>& counts) {
    std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<>> queue;
    for (uint32_t count : counts)
        if (count)
            queue.push(count);
    uint64_t cost = 0;
    while (queue.size() > 1) {
        const uint64_t a = queue.top();
        queue.pop();
        const uint64_t b = queue.top();
        queue.pop();
        cost += a + b;
        queue.push(a + b);
    }
    return cost;
}

TEST(CmpHuff, MakeCodeIsOptimalForRandomCounts) {
    uint32_t seed = 99;
    for (unsigned round = 0; round < 50; ++round) {
        const unsigned alphabet = 2 + CmpTest::NextRandom(&seed) % 313;
        std::vector<uint32_t> counts(alphabet);
        // At most 314 counts below 1000 total less than 317811, the least a tree of depth 26
        // needs. The 31-bit limit, which can cost optimality, thus stays out of play.
        for (uint32_t& count : counts)
            count = CmpTest::NextRandom(&seed) % 4 ? CmpTest::NextRandom(&seed) % 1000 : 0;
        CCmpHuffCode code;
        CmpHuffMakeCode(&code, counts.data(), alphabet);
        uint64_t cost = 0, used = 0;
        for (unsigned symbol = 0; symbol < code.symbols; ++symbol) {
            cost += uint64_t(counts[symbol]) * code.lengths[symbol];
            used += counts[symbol] != 0;
        }
        if (used >= 2) {
            EXPECT_EQ(cost, OptimalCost(counts)) << "round " << round;
        }
    }
}

// Writes a code's table and symbols, reads the table back and decodes them.
void ExpectRoundTrip(const std::vector<uint32_t>& counts, const std::vector<unsigned>& message) {
    CCmpHuffCode code;
    CmpHuffMakeCode(&code, counts.data(), unsigned(counts.size()));
    std::vector<uint8_t> buffer(64 * 1024);
    CCmpBitWriter writer(buffer.data(), buffer.data() + buffer.size());
    CmpHuffWriteTable(&writer, code);
    for (unsigned symbol : message)
        CmpHuffWrite(&writer, code, symbol);
    // Finish must run before the size is used: it stores the partly filled last word, and the
    // reader loads whole words only.
    buffer.resize(writer.Finish());
    ASSERT_FALSE(writer.Overflowed());

    CCmpBitReader bits;
    bits.input = buffer.data();
    bits.inputBytes = unsigned(buffer.size());
    // The builder holds a link for each of 65536 symbols, 128 KB in all, so it is kept off the
    // stack.
    auto builder = std::make_unique<CCmpHuffBuilder>();
    CCmpHuffTable table;
    ASSERT_TRUE(CmpHuffReadTable(&bits, builder.get(), &table));
    for (size_t i = 0; i < message.size(); ++i) {
        unsigned symbol = ~0u;
        bits.Fill(CMP_MAX_ENCODED_BITS);
        ASSERT_TRUE(CmpHuffDecode(table, &bits, &symbol)) << i;
        ASSERT_EQ(symbol, message[i]) << i;
    }
}

TEST(CmpHuff, DeepCodesAreLimitedTo31BitsAndStayComplete) {
    // Fibonacci counts give a tree 39 levels deep.
    std::vector<uint32_t> counts(40);
    counts[0] = counts[1] = 1;
    for (size_t i = 2; i < counts.size(); ++i)
        counts[i] = counts[i - 1] + counts[i - 2];
    CCmpHuffCode code;
    CmpHuffMakeCode(&code, counts.data(), unsigned(counts.size()));
    double kraft = 0;
    unsigned longest = 0;
    for (unsigned symbol = 0; symbol < code.symbols; ++symbol) {
        longest = std::max<unsigned>(longest, code.lengths[symbol]);
        kraft += 1.0 / double(uint64_t{1} << code.lengths[symbol]);
    }
    EXPECT_EQ(longest, 31u);
    // Each term is a power of two no smaller than 2^-31, which a double adds without rounding, so
    // the exact comparison holds. A sum of 1 means that limiting the depth left no gap in the code
    // space.
    EXPECT_EQ(kraft, 1.0);
    std::vector<unsigned> message;
    for (unsigned symbol = 0; symbol < 40; ++symbol)
        message.push_back(symbol);
    ExpectRoundTrip(counts, message);
}

TEST(CmpHuff, TablesRoundTripThroughTheirRunBytes) {
    uint32_t seed = 5;
    for (unsigned round = 0; round < 20; ++round) {
        const unsigned alphabet = 1 + CmpTest::NextRandom(&seed) % 314;
        std::vector<uint32_t> counts(alphabet);
        std::vector<unsigned> message;
        for (unsigned symbol = 0; symbol < alphabet; ++symbol) {
            // Skewed counts give codes on both sides of 8 bits.
            counts[symbol] = CmpTest::NextRandom(&seed) % 3 ? 0 : 1u << (CmpTest::NextRandom(&seed) % 16);
            if (counts[symbol])
                message.push_back(symbol);
        }
        ExpectRoundTrip(counts, message);
    }
}

// A 0-bit code takes nothing from the stream, so the same symbol comes back as often as it is
// asked for.
TEST(CmpHuff, SingleSymbolTablesUseZeroBits) {
    CCmpHuffTable table;
    const Bytes stream = {0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(BuildFromLengths({0}, &table));  // n = 1, length 0
    EXPECT_EQ(DecodeAll(table, stream, 3), (std::vector<unsigned>{0, 0, 0}));
    ASSERT_TRUE(BuildFromLengths({0, 0, 0, 0, 0}, &table));  // nothing coded: symbol n - 1
    EXPECT_EQ(DecodeAll(table, stream, 2), (std::vector<unsigned>{4, 4}));
    ASSERT_TRUE(BuildFromLengths({}, &table));  // n = 0: no symbols
    EXPECT_TRUE(DecodeAll(table, stream, 1).empty());
}

TEST(CmpHuff, InvalidTablesAreRefused) {
    CCmpHuffTable table;
    // Two 1-bit codes already use up the space; the third brings the running code to -2.
    EXPECT_FALSE(BuildFromLengths({1, 1, 1}, &table));           // over-subscribed
    // The 10-bit space has 1024 codes, so 600 would fit. The cap of 512 codes over 8 bits is what
    // refuses them, and exactly 512 pass.
    EXPECT_FALSE(BuildFromLengths(std::vector<unsigned>(600, 10), &table));  // 600 long codes
    EXPECT_TRUE(BuildFromLengths(std::vector<unsigned>(512, 10), &table));

    auto builder = std::make_unique<CCmpHuffBuilder>();
    CmpHuffBegin(builder.get(), 3);
    EXPECT_FALSE(CmpHuffAddRun(builder.get(), 3 << 5 | 1));  // four symbols of three
    // The refused run moved nothing, so this run of three still covers the whole alphabet.
    EXPECT_TRUE(CmpHuffAddRun(builder.get(), 2 << 5 | 2));
    EXPECT_TRUE(CmpHuffDone(builder.get()));
}

TEST(CmpHuff, UnusedBitPatternsOfIncompleteTablesDecodeToNothing) {
    CCmpHuffTable table;
    ASSERT_TRUE(BuildFromLengths({2, 2}, &table));  // codes 11 and 10
    // The word is 0xB0000000, whose bits begin 10 11 00: symbol 1, symbol 0, then a pattern no
    // code uses.
    EXPECT_EQ(DecodeAll(table, {0x00, 0x00, 0x00, 0xB0}, 3), (std::vector<unsigned>{1, 0}));
    ASSERT_TRUE(BuildFromLengths({9, 0, 12}, &table));  // codes 111111111 and 111111110111
    // The top 12 bits of 0xFF700000 are the code of symbol 2, and the zeros after it match
    // nothing. The next stream, 0xFE000000, lies below the smallest long code and fails in
    // CmpHuffDecodeLong.
    EXPECT_EQ(DecodeAll(table, {0x00, 0x00, 0x70, 0xFF}, 2), (std::vector<unsigned>{2}));
    EXPECT_TRUE(DecodeAll(table, {0x00, 0x00, 0x00, 0xFE}, 1).empty());
}

TEST(CmpHuff, MissingBitsOfACodeAreNotTaken) {
    CCmpHuffTable table;
    ASSERT_TRUE(BuildFromLengths({2, 2, 1}, &table));  // symbol 2 = 1, 0 = 01, 1 = 00
    CCmpBitReader bits;  // no input: the peeked bits read as 0
    unsigned symbol;
    // The zero bits do match code 00 of symbol 1, so the lookup succeeds; it is Take that refuses,
    // because no bits are held.
    EXPECT_FALSE(CmpHuffDecode(table, &bits, &symbol));
}

TEST(CmpHuff, BuilderMisuseAssertsAndFails) {
    CAssertCatcher catcher;
    auto builder = std::make_unique<CCmpHuffBuilder>();
    CmpHuffBegin(builder.get(), 4);
    // Set by hand, since CmpHuffBegin leaves the iterator below the alphabet size and
    // CmpHuffAddRun only lowers it.
    builder->iterator = 4;
    EXPECT_FALSE(CmpHuffAddRun(builder.get(), 1));
    EXPECT_TRUE(catcher.Saw("state->iterator < state->totalSymbolCount"));

    CmpHuffBegin(builder.get(), 2);
    ASSERT_TRUE(CmpHuffAddRun(builder.get(), 1 << 5 | 1));
    // With the count too low, the second symbol on the 1-bit list goes past it and ends the build.
    builder->symbolCount = 1;  // the lists hold two symbols
    CCmpHuffTable table;
    EXPECT_FALSE(CmpHuffBuild(builder.get(), &table));
    EXPECT_TRUE(catcher.Saw("processed <= state->symbolCount"));
}

}  // namespace
