/*
 * Checks the dictionary encoder symbol by symbol and its match finder directly. The encoder tests
 * build input whose repeats are planted or random, encode it and walk the stream back into blocks
 * of literals, window matches and old-data matches, which are compared with a list worked out by
 * hand or by a second model of the rule. The delta misuse test decodes its output instead. The
 * hash tests skip the encoder: they insert every position before a cursor into a table, then
 * search at that cursor, so that distance and chain limits show up in the match length.
 */
#include "Services/Compress/CmpDict.h"

#include "Services/Compress/CmpDictHash.h"
#include "Services/Compress/CmpTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using CmpTest::Bytes;
using CmpTest::EncodeUnbounded;
using CmpTest::WalkBlock;
using CmpTest::WalkSymbol;

Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

WalkSymbol Literal(uint8_t byte) {
    // For a literal the value is the byte itself, for a match it is the length. The last field
    // stays 0 here so that whole symbols can be compared with ==.
    return {WalkSymbol::LITERAL, byte, 0};
}

std::vector<WalkSymbol> Literals(const Bytes& bytes) {
    std::vector<WalkSymbol> symbols;
    for (uint8_t byte : bytes)
        symbols.push_back(Literal(byte));
    return symbols;
}

TEST(CmpDict, ThreeBytesAreThreeLiteralsInOneBlock) {
    const Bytes data = FromText("abc");
    const Bytes stream = EncodeUnbounded(data);
    ASSERT_GE(stream.size(), 4u);
    // Bits fill each 32-bit word from its top and the word is stored low byte first, so the first
    // 8 bits of the stream are in byte 3.
    EXPECT_EQ(stream[3], 0x02);  // method 0, minimum match - 1 = 2
    const std::vector<WalkBlock> blocks = CmpTest::Walk(stream, data.size());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].budgetCode, 0u);
    EXPECT_EQ(blocks[0].symbols, Literals(data));
    // The stream is longer than the bytes: the result is stored.
    EXPECT_EQ(CmpTest::Compress(data), data);
}

TEST(CmpDict, ABlockEndsAt65536Symbols) {
    const Bytes data = CmpTest::RandomBytes(80000, 3);  // almost only literals
    const std::vector<WalkBlock> blocks = CmpTest::Walk(EncodeUnbounded(data), data.size());
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].symbols.size(), 65536u);
    // 65,536 / 4,096 - 1 = 15, the code of a full block.
    EXPECT_EQ(blocks[0].budgetCode, 15u);
    // Chance matches in random bytes make the size of the second block uncertain, so its code is
    // derived from the walked count: 14,464 literals would give 4 - 1 = 3.
    EXPECT_EQ(blocks[1].budgetCode, (blocks[1].symbols.size() + 4095) / 4096 - 1);
}

// Block ends predicted from the symbols: 65,536 symbols, or at a multiple
// of 4,096 when 2 x matches - matches at the previous multiple >= 5,120.
std::vector<size_t> ExpectedBlockSizes(const std::vector<WalkSymbol>& symbols) {
    std::vector<size_t> sizes;
    size_t count = 0, matches = 0, matchesAtCheck = 0;
    for (const WalkSymbol& symbol : symbols) {
        ++count;
        matches += symbol.kind != WalkSymbol::LITERAL;
        bool end = count == 65536;
        if (!end && count % 4096 == 0) {
            // This is the count so far plus the matches since the last check, a forecast for the
            // next check. With 1,800 matches at 4,096 symbols it is 3,600 and the block goes on;
            // with 3,500 at 8,192 it is 7,000 - 1,800 = 5,200 and the block ends there.
            end = 2 * matches - matchesAtCheck >= 5120;
            if (!end)
                matchesAtCheck = matches;
        }
        if (end) {
            sizes.push_back(count);
            count = matches = matchesAtCheck = 0;
        }
    }
    // The rest forms the last block. When a block ended exactly at the last symbol, nothing is
    // left and no empty block is added.
    if (count)
        sizes.push_back(count);
    return sizes;
}

TEST(CmpDict, BlocksEndByTheMatchCount) {
    // Stretches of 4-byte words from a small vocabulary in random order
    // (mostly matches) between stretches of random bytes (literals).
    Bytes data;
    uint32_t seed = 11;
    const Bytes vocabulary = CmpTest::RandomBytes(4 * 64, 12);
    for (unsigned stretch = 0; stretch < 3; ++stretch) {
        for (size_t end = data.size() + 100000; data.size() < end;) {
            const size_t word = 4 * (CmpTest::NextRandom(&seed) % 64);
            data.insert(data.end(), vocabulary.begin() + word, vocabulary.begin() + word + 4);
        }
        // 150,000 literals have room for two full blocks of 65,536, so even after a block that
        // began among the words, one can run to the symbol limit inside the noise.
        const Bytes noise = CmpTest::RandomBytes(150000, 13 + stretch);
        data.insert(data.end(), noise.begin(), noise.end());
    }
    const Bytes stream = EncodeUnbounded(data);
    const std::vector<WalkBlock> blocks = CmpTest::Walk(stream, data.size());
    ASSERT_FALSE(blocks.empty());
    std::vector<WalkSymbol> symbols;
    std::vector<size_t> sizes;
    for (const WalkBlock& block : blocks) {
        // The symbols are joined without their block borders, so the prediction below can't lean
        // on where the encoder cut.
        symbols.insert(symbols.end(), block.symbols.begin(), block.symbols.end());
        sizes.push_back(block.symbols.size());
        EXPECT_EQ(block.budgetCode, (block.symbols.size() + 4095) / 4096 - 1);
    }
    EXPECT_EQ(sizes, ExpectedBlockSizes(symbols));
    // Both the symbol limit and the match count ended blocks here.
    size_t early = 0;
    // The last block is left out because it ends with the data and not by either rule.
    for (size_t i = 0; i + 1 < sizes.size(); ++i)
        early += sizes[i] < 65536;
    EXPECT_GT(early, 0u);
    EXPECT_LT(early, sizes.size() - 1);
}

TEST(CmpDict, ALongerMatchOnePositionLaterTurnsTheFirstIntoALiteral) {
    const Bytes data = FromText("abcZZZbcdefghQQQabcdefgh");
    // At position 16 "abc" matches 16 bytes back with length 3, but at 17 a match of 7 starts. The
    // 'a' at 16 is therefore the 17th literal.
    std::vector<WalkSymbol> expected = Literals(Bytes(data.begin(), data.begin() + 17));
    expected.push_back({WalkSymbol::WINDOW, 7, 11});  // "bcdefgh" 11 bytes back
    EXPECT_EQ(CmpTest::WalkSymbols(EncodeUnbounded(data), data.size()), expected);
}

TEST(CmpDict, AnOldDataMatchMustBeLongerThanTheWindowMatch) {
    // All parts are cut from one sequence without repeats, so the planted copies are the matches
    // to expect.
    const Bytes unique = CmpTest::WithoutRepeats(300, 21);
    const Bytes y(unique.begin(), unique.begin() + 50);
    const Bytes old(unique.begin() + 50, unique.begin() + 250);
    const Bytes z(unique.begin() + 250, unique.end());
    Bytes data = y;
    data.insert(data.end(), old.begin(), old.begin() + 20);
    data.insert(data.end(), z.begin(), z.end());
    data.insert(data.end(), old.begin(), old.begin() + 20);

    std::vector<WalkSymbol> expected = Literals(y);
    expected.push_back({WalkSymbol::OLD, 20, -50});  // old position 0, cursor 50
    const std::vector<WalkSymbol> middle = Literals(z);
    expected.insert(expected.end(), middle.begin(), middle.end());
    // The cursor is at 50 + 20 + 50 = 120 and the earlier copy at 50, hence distance 70. On equal
    // lengths the window match wins.
    expected.push_back({WalkSymbol::WINDOW, 20, 70});  // as long as the old match
    EXPECT_EQ(CmpTest::WalkSymbols(EncodeUnbounded(data, &old), data.size()), expected);
}

TEST(CmpDict, EqualOldDataGivesOneOldMatchPer261Bytes) {
    const Bytes data = CmpTest::RandomBytes(5000, 31);
    const std::vector<WalkSymbol> symbols = CmpTest::WalkSymbols(EncodeUnbounded(data, &data), data.size());
    ASSERT_EQ(symbols.size(), (5000 + 260) / 261);
    for (size_t i = 0; i < symbols.size(); ++i) {
        EXPECT_EQ(symbols[i].kind, WalkSymbol::OLD);
        EXPECT_EQ(symbols[i].where, 0);
        // 19 matches of 261 cover 4,959 bytes and the 20th takes the remaining 41. The data size
        // must not be a multiple of 261, or the length expected last would be 0.
        EXPECT_EQ(symbols[i].value, i + 1 < symbols.size() ? 261u : 5000u % 261);
    }
}

TEST(CmpDict, DeltaMisuseAssertsAndFallsBackToTheDictionaryMethod) {
    const Bytes data = CmpTest::Repeat("abcd", 100);
    Bytes output(512);
    // The catcher has to exist before the encoder call to record its asserts.
    CAssertCatcher catcher;
    CCmpBitWriter writer(output.data(), output.data() + output.size());
    CmpDictEncodeDelta(&writer, data.data(), unsigned(data.size()), nullptr, 0);
    EXPECT_TRUE(catcher.Saw("oldSourceData"));
    EXPECT_TRUE(catcher.Saw("oldSourceBytes"));
    output.resize(writer.Finish());
    Bytes decoded;
    // Decoding gets no old data, so it succeeds only if the stream doesn't depend on any.
    ASSERT_TRUE(CmpTest::Decompress(output, data.size(), &decoded));
    EXPECT_EQ(decoded, data);
}

// Inserts the positions before pos and searches the window at pos.
CDictMatch FindAfterInserting(TDictHashTableBase<3>* table, const Bytes& data, uint32_t pos) {
    table->Insert(data.data(), unsigned(data.size()), 0, pos);
    return table->FindWindow(data.data(), unsigned(data.size()), pos);
}

TEST(CmpDictHash, WindowMatchesLieWithinTheTableSize) {
    const Bytes block = CmpTest::RandomBytes(40, 41);
    for (const auto& [gap, found] : {std::pair{400u, true}, {472u, true}, {473u, false}}) {
        // The copy starts 40 + gap bytes after the original: distance 512 at gap 472.
        Bytes data = block;
        const Bytes filler = CmpTest::RandomBytes(gap, 42);
        data.insert(data.end(), filler.begin(), filler.end());
        data.insert(data.end(), block.begin(), block.end());
        std::unique_ptr<TDictHashTableBase<3>> table(new TDictHashTable<3, 512>(512));
        const CDictMatch match = FindAfterInserting(table.get(), data, 40 + gap);
        // The filler may hold a short chance match, so the test asks for the full 40 bytes and not
        // for no match at all.
        EXPECT_EQ(match.length >= 40, found) << gap;
        if (found) {
            // The table reports distance - 1: 439 for gap 400.
            EXPECT_EQ(match.where, 40 + gap - 1);
        }
    }
}

// `copies` occurrences of "abc#" and two distinct bytes, one of them
// (`deep` occurrences back) followed by the whole tail searched for instead,
// and optionally the newest by its first 7 bytes.
Bytes ChainData(unsigned copies, unsigned deep, bool goodNewest) {
    Bytes tail = CmpTest::RandomBytes(100, 51);
    // The other occurrences go on with '#', so a different first byte keeps them at 3 matching
    // bytes.
    tail[0] = '!';
    Bytes data;
    for (unsigned i = 0; i < copies; ++i) {
        data.insert(data.end(), {'a', 'b', 'c'});
        if (i == copies - deep) {
            data.insert(data.end(), tail.begin(), tail.end());
        } else if (goodNewest && i == copies - 1) {
            data.insert(data.end(), tail.begin(), tail.begin() + 7);
            // The inverted eighth byte can't equal the tail's, which stops this match at exactly 3
            // + 7 = 10 bytes.
            data.push_back(uint8_t(~tail[7]));
        } else {
            data.insert(data.end(), {'#', uint8_t(i), uint8_t(i >> 8)});
        }
    }
    data.insert(data.end(), {'a', 'b', 'c'});
    data.insert(data.end(), tail.begin(), tail.end());
    return data;
}

TEST(CmpDictHash, ChainWalksAreBounded) {
    struct Case {
        unsigned deep;
        bool goodNewest;
        unsigned expected;
    } cases[] = {
        {200, false, 103},  // within 256 candidates
        {300, false, 3},    // beyond: only 3-byte matches
        {100, false, 103},  // no good match known at the 64th candidate
        {100, true, 10},    // a 10-byte match ends the walk at the 64th
        {50, true, 103},    // found before the 64th
    };
    for (const Case& test : cases) {
        const Bytes data = ChainData(400, test.deep, test.goodNewest);
        // The data is about 2,500 bytes long, far below the table size, so the walk limits decide
        // the result and not the distance.
        std::unique_ptr<TDictHashTableBase<3>> table(new TDictHashTable<3, 32768>(32768));
        // The searched copy is the last 103 bytes, "abc" and the 100-byte tail, which is also the
        // longest match possible.
        const uint32_t pos = uint32_t(data.size() - 103);
        EXPECT_EQ(FindAfterInserting(table.get(), data, pos).length, test.expected)
            << test.deep << (test.goodNewest ? " with a good newest match" : "");
    }
}

}  // namespace
