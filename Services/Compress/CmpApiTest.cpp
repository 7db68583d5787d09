#include "Services/Compress/CmpApi.h"

#include "Services/Compress/CmpDict.h"
#include "Services/Compress/CmpHuff.h"
#include "Services/Compress/CmpTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using CmpTest::Bytes;
using CmpTest::CStreamBuilder;
using CmpTest::EncodeUnbounded;
using CmpTest::Lengths;
using CmpTest::PutTable;
namespace Run = CmpTest::Run;

// Bytes of 16 values in random order: compressible, with many literals.
Bytes LowEntropy(size_t count, uint32_t seed) {
    Bytes bytes = CmpTest::RandomBytes(count, seed);
    for (uint8_t& byte : bytes)
        byte &= 0x0F;
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct RoundTripCase {
    const char* name;
    Bytes data;
    bool compresses;
};

TEST(CmpApi, RoundTripsATableOfInputs) {
    const RoundTripCase cases[] = {
        {"empty", {}, false},
        {"one byte", {'x'}, false},
        {"three bytes", {'a', 'b', 'c'}, false},
        {"a run", Bytes(1000, 'a'), true},
        {"a long run", Bytes(300000, 0), true},
        {"two-byte pattern", CmpTest::Repeat("ab", 4096), true},
        {"short text", CmpTest::Text(100, 1), true},
        {"text", CmpTest::Text(5000, 2), true},
        {"long text", CmpTest::Text(300000, 3), true},
        {"random", CmpTest::RandomBytes(70000, 4), false},
        {"short random", CmpTest::RandomBytes(100, 5), false},
        {"below a block unit", LowEntropy(4095, 6), true},
        {"one block unit", LowEntropy(4096, 7), true},
        {"above a block unit", LowEntropy(4097, 8), true},
        {"below the block limit", LowEntropy(65535, 9), true},
        {"the block limit", LowEntropy(65536, 10), true},
        {"above the block limit", LowEntropy(65537, 11), true},
        {"two blocks and more", LowEntropy(140000, 12), true},
        {"mixed", Concat({CmpTest::Text(20000, 13), CmpTest::RandomBytes(20000, 14),
                          Bytes(20000, 0), CmpTest::Text(20000, 13)}), true},
        {"repeats 30,000 bytes back", Concat({CmpTest::RandomBytes(30000, 15), CmpTest::RandomBytes(30000, 15)}), true},
        {"repeats beyond the window", Concat({CmpTest::RandomBytes(40000, 16), CmpTest::RandomBytes(40000, 16)}), false},
    };
    for (const RoundTripCase& test : cases) {
        const Bytes compressed = CmpTest::Compress(test.data);
        if (test.compresses) {
            EXPECT_LE(compressed.size() + 4, test.data.size()) << test.name;
            EXPECT_EQ(compressed.size() % 4, 0u) << test.name;
        } else {
            EXPECT_EQ(compressed, test.data) << test.name;
        }
        Bytes output;
        ASSERT_TRUE(CmpTest::Decompress(compressed, test.data.size(), &output)) << test.name;
        EXPECT_EQ(output, test.data) << test.name;
    }
}

struct DeltaCase {
    const char* name;
    Bytes oldData;
    Bytes newData;
    bool muchSmaller;  // than the plain compressed form
};

Bytes Edited(Bytes data, uint32_t seed) {
    for (int i = 0; i < 30; ++i)
        data[CmpTest::NextRandom(&seed) % data.size()] ^= 0x41;
    const Bytes insert = CmpTest::RandomBytes(data.size() / 20 + 1, seed);
    data.insert(data.begin() + data.size() / 3, insert.begin(), insert.end());
    data.erase(data.begin() + data.size() / 2, data.begin() + data.size() / 2 + data.size() / 10);
    return data;
}

TEST(CmpApi, DeltaRoundTripsAgainstOlderVersions) {
    const Bytes random = CmpTest::RandomBytes(200000, 21);
    const Bytes text = CmpTest::Text(100000, 22);
    const Bytes big = CmpTest::RandomBytes(1200000, 23);
    const DeltaCase cases[] = {
        {"edited random", random, Edited(random, 1), true},
        {"edited text", text, Edited(text, 2), true},
        {"identical", random, random, true},
        {"the first half", random, Bytes(random.begin(), random.begin() + 100000), true},
        // Old-data candidates must lie below the new data's length as well:
        // the second half of the old data is not searched here.
        {"the second half", random, Bytes(random.begin() + 100000, random.end()), false},
        {"twice as long", Bytes(random.begin(), random.begin() + 100000), random, false},
        {"reordered", random, Concat({Bytes(random.begin() + 100000, random.end()),
                                      Bytes(random.begin(), random.begin() + 100000)}), true},
        {"small", Bytes(random.begin(), random.begin() + 40), Edited(Bytes(random.begin(), random.begin() + 40), 3), false},
        {"old data over 1 MiB", big, Edited(big, 4), true},
    };
    for (const DeltaCase& test : cases) {
        bool usedDelta = false;
        const Bytes delta = CmpTest::Compress(test.newData, &test.oldData, &usedDelta);
        EXPECT_TRUE(usedDelta) << test.name;
        Bytes output;
        ASSERT_TRUE(CmpTest::Decompress(delta, test.newData.size(), &output, &test.oldData)) << test.name;
        EXPECT_EQ(output, test.newData) << test.name;
        if (test.muchSmaller) {
            EXPECT_LT(delta.size(), CmpTest::Compress(test.newData).size() / 2) << test.name;
        }
    }
}

TEST(CmpApi, DeltaIsUsedOnlyForOldDataOfAboutTheSameSize) {
    const Bytes data = CmpTest::Text(1000, 31);
    const std::pair<size_t, bool> cases[] = {
        {500, true}, {499, false}, {2000, true}, {2001, false}, {0, false}};
    for (const auto& [oldSize, expected] : cases) {
        const Bytes old = CmpTest::Text(oldSize, 32);
        bool usedDelta = !expected;
        const Bytes compressed = CmpTest::Compress(data, oldSize ? &old : nullptr, &usedDelta);
        EXPECT_EQ(usedDelta, expected) << oldSize;
        Bytes output;
        ASSERT_TRUE(CmpTest::Decompress(compressed, data.size(), &output, &old)) << oldSize;
        EXPECT_EQ(output, data);
    }
    // usedDelta stays set when the result is finally stored.
    const Bytes random = CmpTest::RandomBytes(100, 33);
    const Bytes otherRandom = CmpTest::RandomBytes(100, 34);
    bool usedDelta = false;
    EXPECT_EQ(CmpTest::Compress(random, &otherRandom, &usedDelta), random);
    EXPECT_TRUE(usedDelta);
}

// "ab" 4,096 times: literals a and b, 31 matches of 258 at distance 2 and one of 192.
Bytes GoldenDictStream() {
    CStreamBuilder s;
    s.Put(0, 4).Put(2, 4);              // method 0, minimum match 3
    s.Put(285, 16)                      // L: symbols 0-284, from 284 down:
        .Code(Run::LENGTH1_X1)          //   284 (length code 28): 1 bit
        .Code(Run::LENGTH0_X2)          //   283, 282: no code
        .Code(Run::LENGTH3_X1)          //   281 (length code 25): 3 bits
        .Repeat(Run::LENGTH0_X8, 22)    //   280-99: no code
        .Code(Run::LENGTH0_X6)
        .Code(Run::LENGTH3_X1)          //   98 'b': 3 bits
        .Code(Run::LENGTH2_X1)          //   97 'a': 2 bits
        .Repeat(Run::LENGTH0_X8, 12)    //   96-0: no code
        .Code(Run::LENGTH0_X1);
    s.Put(2, 16).Code(Run::LENGTH0_X2); // D: symbols 0-1, only 1 used: 0 bits
    s.Put(0, 4);                        // budget: 4,096 symbols
    s.Code("01").Code("001");           // 'a' (length 1: 1, length 2: 01), 'b' (001)
    s.Repeat("1", 31);                  // length 258, distance 2 (code 1, no extra bits)
    s.Code("000").Put(29, 5);           // length 192: value 189 = 160 + 29, distance 2
    return s.Finish();
}

TEST(CmpApi, GoldenDictStreamDecodesAndIsWhatTheEncoderWrites) {
    const Bytes expected = CmpTest::Repeat("ab", 4096);
    const Bytes golden = GoldenDictStream();
    Bytes output;
    ASSERT_TRUE(CmpTest::Decompress(golden, expected.size(), &output));
    EXPECT_EQ(output, expected);
    EXPECT_EQ(CmpTest::Compress(expected), golden);
}

// New data equal to old data without repetition: one old-data match per 261
// bytes, each with delta 0.
Bytes GoldenDeltaStream() {
    CStreamBuilder s;
    s.Put(1, 4).Put(2, 4).Put(5, 4);    // method 1, minimum window match 3, old match 6
    s.Put(314, 16)                      // L: symbols 0-313, from 313 down:
        .Code(Run::LENGTH1_X1)          //   313 (old match, length code 28): 1 bit
        .Code(Run::LENGTH0_X7)          //   312-306: no code
        .Code(Run::LENGTH1_X1)          //   305 (old match, length code 20): 1 bit
        .Repeat(Run::LENGTH0_X8, 38)    //   304-0: no code
        .Code(Run::LENGTH0_X1);
    s.Put(0, 16);                       // D: no symbols
    s.Put(2, 16).Code(Run::LENGTH0_X2); // P: symbols 0-1, only 1 (delta 0) used: 0 bits
    s.Put(0, 4);                        // budget: 4,096 symbols
    s.Code("0").Code("0");              // two matches of 261 (codes: 305 = 1, 313 = 0)
    s.Code("1").Put(8, 4);              // a match of 78: value 72 = 64 + 8
    return s.Finish();
}

TEST(CmpApi, GoldenDeltaStreamDecodesAndIsWhatTheEncoderWrites) {
    const Bytes data = CmpTest::WithoutRepeats(600, 41);
    const Bytes golden = GoldenDeltaStream();
    Bytes output;
    ASSERT_TRUE(CmpTest::Decompress(golden, data.size(), &output, &data));
    EXPECT_EQ(output, data);
    bool usedDelta = false;
    EXPECT_EQ(CmpTest::Compress(data, &data, &usedDelta), golden);
    EXPECT_TRUE(usedDelta);
}

// 'a', a match of 10 at distance 1 and one of 258 at distance 1 (or the
// matches alone).
Bytes LiteralAndMatchesStream(bool literalFirst) {
    CStreamBuilder s;
    s.Put(0, 4).Put(2, 4);
    // L: 'a' = 1, 263 (length code 7: value 7) = 01, 284 (code 28: value 255) = 00.
    PutTable(&s, Lengths(285, {{'a', 1}, {263, 2}, {284, 2}}));
    PutTable(&s, {0});  // D: only distance code 0 (distance 1): 0 bits
    s.Put(0, 4);
    if (literalFirst)
        s.Code("1");
    s.Code("01").Code("00");
    return s.Finish();
}

TEST(CmpApi, ShortDistancesRepeatAPattern) {
    Bytes output;
    ASSERT_TRUE(CmpTest::Decompress(LiteralAndMatchesStream(true), 269, &output));
    EXPECT_EQ(output, Bytes(269, 'a'));
}

TEST(CmpApi, AMatchBeforeTheStartOfTheOutputIsCorrupt) {
    CLogCatcher log;
    Bytes output;
    EXPECT_FALSE(CmpTest::Decompress(LiteralAndMatchesStream(false), 268, &output));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"CmpDecompress(): corrupt data, Method = 0 "));
}

TEST(CmpApi, AMatchPastTheEndOfTheOutputIsCorrupt) {
    Bytes output;
    EXPECT_FALSE(CmpTest::Decompress(LiteralAndMatchesStream(true), 268, &output));
}

// Two old-data matches of 261 bytes: the first at the given position code and
// extra bits, the second 10 bytes after the cursor.
Bytes TwoOldMatchesStream(unsigned firstCode, unsigned firstExtraBits, unsigned firstExtra) {
    CStreamBuilder s;
    s.Put(1, 4).Put(2, 4).Put(5, 4);
    PutTable(&s, std::vector<unsigned>(314, 0));  // only 313 (length 261): 0 bits
    PutTable(&s, {});
    // P: the first code and 12 (+10: class 6, base 8, 2 extra bits); 12 gets 1.
    PutTable(&s, Lengths(firstCode + 1, {{12, 1}, {firstCode, 1}}));
    s.Put(0, 4);
    s.Code("0").Put(firstExtra, firstExtraBits);
    s.Code("1").Put(2, 2);
    return s.Finish();
}

TEST(CmpApi, TheCursorFollowsOnlyNearbyOldDataMatches) {
    const Bytes old = CmpTest::RandomBytes(2000, 51);
    auto slice = [&](size_t at) { return Bytes(old.begin() + at, old.begin() + at + 261); };
    // +700 (class 18, base 512, 8 extra bits) lies more than 261 from 0: the
    // cursor only advances by the length, and the second match reads at 271.
    Bytes output;
    ASSERT_TRUE(CmpTest::Decompress(TwoOldMatchesStream(36, 8, 188), 522, &output, &old));
    EXPECT_EQ(output, Concat({slice(700), slice(271)}));
    // +100 (class 13, base 96, 5 extra bits) is near: the cursor moves to 361.
    ASSERT_TRUE(CmpTest::Decompress(TwoOldMatchesStream(26, 5, 4), 522, &output, &old));
    EXPECT_EQ(output, Concat({slice(100), slice(371)}));
    // Without the old data, or with too little of it, the matches are corrupt.
    EXPECT_FALSE(CmpTest::Decompress(TwoOldMatchesStream(26, 5, 4), 522, &output));
    const Bytes shortOld(old.begin(), old.begin() + 631);
    EXPECT_FALSE(CmpTest::Decompress(TwoOldMatchesStream(26, 5, 4), 522, &output, &shortOld));
}

TEST(CmpApi, UnknownMethodsAreCorrupt) {
    CLogCatcher log;
    Bytes stream = CStreamBuilder().Put(2, 4).Put(0, 28).Finish();
    Bytes output;
    EXPECT_FALSE(CmpTest::Decompress(stream, 100, &output));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"CmpDecompress(): corrupt data, Method = 2 "));
    stream = CStreamBuilder().Put(15, 4).Put(0, 28).Finish();
    EXPECT_FALSE(CmpTest::Decompress(stream, 100, &output));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"CmpDecompress(): corrupt data, Method = 15 "));
}

TEST(CmpApi, EmptyInputIsStoredAndDecompresses) {
    EXPECT_TRUE(CmpTest::Compress({}).empty());
    Bytes output;
    EXPECT_TRUE(CmpTest::Decompress({}, 0, &output));
    EXPECT_TRUE(output.empty());
}

TEST(CmpApi, OnlyWholeWordsAreRead) {
    const Bytes data = CmpTest::Repeat("ab", 4096);
    Bytes stream = CmpTest::Compress(data);
    Bytes output;
    // Up to 3 bytes after the last word are ignored.
    for (uint8_t extra : {0x00, 0xFF, 0x5A}) {
        stream.push_back(extra);
        ASSERT_TRUE(CmpTest::Decompress(stream, data.size(), &output));
        EXPECT_EQ(output, data);
    }
    // A 5-byte stream is one word: its fifth byte is never read, so the
    // stream lacks the bits of its tables whatever that byte holds.
    for (unsigned fifth = 0; fifth < 256; ++fifth) {
        Bytes five(stream.begin(), stream.begin() + 5);
        five[4] = uint8_t(fifth);
        EXPECT_FALSE(CmpTest::Decompress(five, data.size(), &output));
    }
}

// A run of `run` bytes before fixed incompressible bytes: the stream stays
// about the same size while the run grows, so the saving passes every value.
Bytes RunThenRandom(size_t run) {
    return Concat({Bytes(run, 'z'), CmpTest::RandomBytes(2000, 61)});
}

// The run length whose stream saves exactly `margin` bytes.
size_t FindRun(size_t margin) {
    for (size_t run = 1; run < 2000; ++run) {
        const Bytes source = RunThenRandom(run);
        if (EncodeUnbounded(source).size() + margin == source.size())
            return run;
    }
    return 0;
}

TEST(CmpApi, AResultIsCompressedOnlyWhenItSavesFourBytes) {
    const size_t saves4 = FindRun(4);
    ASSERT_NE(saves4, 0u);
    const Bytes source = RunThenRandom(saves4);
    const Bytes compressed = CmpTest::Compress(source);
    EXPECT_EQ(compressed, EncodeUnbounded(source));
    Bytes output;
    ASSERT_TRUE(CmpTest::Decompress(compressed, source.size(), &output));
    EXPECT_EQ(output, source);

    const size_t saves3 = FindRun(3);
    ASSERT_NE(saves3, 0u);
    const Bytes stored = RunThenRandom(saves3);
    EXPECT_EQ(CmpTest::Compress(stored), stored);
}

TEST(CmpApi, EveryTruncationOfAStreamFails) {
    const Bytes data = CmpTest::Text(3000, 71);
    const Bytes stream = CmpTest::Compress(data);
    ASSERT_LT(stream.size(), data.size());
    CLogCatcher log;
    Bytes output;
    for (size_t length = 0; length < stream.size(); ++length)
        EXPECT_FALSE(CmpTest::Decompress(Bytes(stream.begin(), stream.begin() + length),
                                         data.size(), &output))
            << length;
    // Asking for more output than the stream holds is the same.
    EXPECT_FALSE(CmpTest::Decompress(stream, data.size() + 1, &output));
    // A delta stream too.
    const Bytes old = Edited(data, 72);
    const Bytes delta = CmpTest::Compress(data, &old);
    for (size_t length = 0; length < delta.size(); ++length)
        EXPECT_FALSE(CmpTest::Decompress(Bytes(delta.begin(), delta.begin() + length),
                                         data.size(), &output, &old))
            << length;
}

TEST(CmpApi, FlippedBitsNeverReadOrWriteOutOfBounds) {
    const Bytes data = Concat({CmpTest::Text(1500, 81), CmpTest::Repeat("xyz", 100)});
    const Bytes old = Edited(data, 82);
    const Bytes streams[] = {CmpTest::Compress(data), CmpTest::Compress(data, &old)};
    CLogCatcher log;
    for (const Bytes& stream : streams) {
        for (size_t bit = 0; bit < stream.size() * 8; ++bit) {
            Bytes damaged = stream;
            damaged[bit / 8] ^= uint8_t(1 << (bit % 8));
            Bytes output;
            // The decoder may or may not notice; it must stay in bounds (the
            // sanitizer build checks) and end.
            CmpTest::Decompress(damaged, data.size(), &output, &old);
            EXPECT_EQ(output.size(), data.size());
        }
    }
}

// Random streams of methods 0 and 1 (the method is the top 4 bits of the
// first word, i.e. of byte 3): each one decodes, or fails with one logged
// error naming its method; none asserts or writes past the output, and the
// decoder still decodes a good stream afterwards.
TEST(CmpApi, RandomStreamsEndCleanly) {
    constexpr size_t kOutputBytes = 4096;
    constexpr size_t kGuardBytes = 64;
    constexpr uint8_t kGuard = 0xCD;
    const Bytes old = CmpTest::RandomBytes(5000, 90);
    const Bytes goodData = Edited(old, 91);
    bool usedDelta = false;
    const Bytes goodStream = CmpTest::Compress(goodData, &old, &usedDelta);
    ASSERT_TRUE(usedDelta);
    ASSERT_LT(goodStream.size(), goodData.size());

    CAssertCatcher catcher;
    CLogCatcher log;
    unsigned failures = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        const unsigned method = seed % 2;
        Bytes stream = CmpTest::RandomBytes(4 + seed % 200, seed);
        stream[3] = uint8_t(method << 4 | (stream[3] & 0x0F));
        Bytes buffer(kOutputBytes + kGuardBytes, kGuard);
        log.Clear();
        const bool decoded = CmpDecompress(buffer.data(), unsigned(kOutputBytes), stream.data(),
                                           unsigned(stream.size()), old.data(), unsigned(old.size()));
        EXPECT_TRUE(std::all_of(buffer.begin() + kOutputBytes, buffer.end(),
                                [&](uint8_t byte) { return byte == kGuard; }));
        if (decoded) {
            EXPECT_EQ(log.Count(), 0u);
            Bytes again;
            ASSERT_TRUE(CmpTest::Decompress(stream, kOutputBytes, &again, &old));
            EXPECT_EQ(again, Bytes(buffer.begin(), buffer.begin() + kOutputBytes));
        } else {
            ++failures;
            const std::u16string line = u"CmpDecompress(): corrupt data, Method = " +
                                        std::u16string(1, char16_t(u'0' + method)) + u" ";
            EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{line});
        }
        Bytes output;
        ASSERT_TRUE(CmpTest::Decompress(goodStream, goodData.size(), &output, &old));
        EXPECT_EQ(output, goodData);
    }
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{});
    EXPECT_GT(failures, 0u);
}

TEST(CmpApi, MisuseAsserts) {
    CAssertCatcher catcher;
    CLogCatcher log;
    const Bytes data = CmpTest::Text(200, 95);
    Bytes output(data.size());
    unsigned outputBytes = 0;
    CmpCompress(output.data(), &outputBytes, data.data(), unsigned(data.size()), nullptr, 0, 1);
    EXPECT_TRUE(catcher.Saw("!flags"));
    Bytes roundTrip;
    ASSERT_TRUE(CmpDecompress(roundTrip.data(), 0, output.data(), 0, nullptr, 0));

    Bytes buffer(400);
    CmpCompress(buffer.data() + 100, &outputBytes, buffer.data(), 200, nullptr, 0, 0);
    EXPECT_TRUE(catcher.Saw(
        "((unsigned_ptr)outputData + sourceBytes <= (unsigned_ptr)sourceData) || "
        "((unsigned_ptr)sourceData + sourceBytes <= (unsigned_ptr)outputData)"));
    CmpCompress(buffer.data(), &outputBytes, data.data(), 200, buffer.data() + 100, 200, 0);
    EXPECT_TRUE(catcher.Saw(
        "((unsigned_ptr)outputData + sourceBytes <= (unsigned_ptr)oldSourceData) || "
        "((unsigned_ptr)oldSourceData + oldSourceBytes <= (unsigned_ptr)outputData)"));

    catcher.Clear();
    EXPECT_FALSE(CmpDecompress(output.data(), 10, data.data(), 20, nullptr, 0));
    EXPECT_TRUE(catcher.Saw("compressedBytes <= outputBytes"));
    EXPECT_FALSE(CmpDecompress(output.data(), 100, data.data(), 20, nullptr, 10));
    EXPECT_TRUE(catcher.Saw("oldSourceData || !oldSourceBytes"));
    CmpDecompress(buffer.data(), 200, buffer.data() + 100, 20, nullptr, 0);
    EXPECT_TRUE(catcher.Saw(
        "((unsigned_ptr)outputData + outputBytes <= (unsigned_ptr)compressedData) || "
        "((unsigned_ptr)compressedData + compressedBytes <= (unsigned_ptr)outputData)"));
    CmpDecompress(buffer.data(), 200, data.data(), 20, buffer.data() + 100, 100);
    EXPECT_TRUE(catcher.Saw(
        "((unsigned_ptr)outputData + outputBytes <= (unsigned_ptr)oldSourceData) || "
        "((unsigned_ptr)oldSourceData + oldSourceBytes <= (unsigned_ptr)outputData)"));
}

}  // namespace
