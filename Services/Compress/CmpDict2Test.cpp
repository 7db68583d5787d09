/*
 * Checks the streaming decoder against the one-shot one: the same output for several splits of
 * input and output, and failure for damaged, truncated, overlong or misused input. Stream feeds a
 * compressed sample chunk by chunk and collects the windows, carrying unread bytes over between
 * calls, and OneShot gives the output to compare with. NewState prepares a fresh decoder for each
 * run, as a corrupt one stays corrupt. Some tests set the state's fields by hand where they need a
 * single call or fresh input after a failure.
 */
#include "Services/Compress/CmpDict2.h"

#include "Services/Compress/CmpTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using CmpTest::Bytes;

struct StreamResult {
    bool ok;
    bool done;
    Bytes output;
};

// On the heap, since the state holds the 32768-byte ring and both tables. The size is set before
// the reset, which leaves it alone.
std::unique_ptr<CCmpDict2State> NewState(size_t size) {
    auto state = std::make_unique<CCmpDict2State>();
    state->totalUncompressedSize = unsigned(size);
    CmpDict2Reset(state.get());
    return state;
}

// Feeds the stream in chunks of inputStep bytes (the bytes a call leaves
// unread go in front of the next chunk; `final` with the last chunk) and
// takes the output in windows of outputStep bytes.
StreamResult Stream(const Bytes& stream, size_t size, size_t inputStep, size_t outputStep) {
    auto state = NewState(size);
    StreamResult result{true, false, {}};
    // At most one byte more than the whole output, so an unlimited window stays short of full and
    // the inner loop runs once per chunk.
    Bytes window(std::min(outputStep, size + 1)), unread;
    size_t fed = 0;
    for (;;) {
        const size_t take = std::min(inputStep, stream.size() - fed);
        Bytes input = unread;
        input.insert(input.end(), stream.begin() + fed, stream.begin() + fed + take);
        fed += take;
        const bool final = fed == stream.size();
        state->input = input.data();
        state->inputBytes = unsigned(input.size());
        // input isn't set again in this loop: the reader has moved it past the bytes it used, and
        // only the window is renewed.
        do {
            state->output = window.data();
            state->outputBytes = unsigned(window.size());
            result.ok = CmpDict2Decode(state.get(), final);
            result.output.insert(result.output.end(), window.begin(),
                                 window.end() - state->outputBytes);
            result.done = CmpDict2IsDone(state.get());
            if (!result.ok || result.done)
                return result;
        } while (!state->outputBytes);  // a full window: the decoder wants more room
        if (final)
            return result;
        // Copied out because input ends with this round and the state still points into it.
        unread.assign(state->input, state->input + state->inputBytes);
    }
}

Bytes OneShot(const Bytes& stream, size_t size) {
    Bytes output;
    // EXPECT rather than ASSERT, as googletest's ASSERT macros return without a value and only fit
    // void functions.
    EXPECT_TRUE(CmpTest::Decompress(stream, size, &output));
    return output;
}

struct Sample {
    const char* name;
    Bytes data;
};

std::vector<Sample> Samples() {
    // The mask leaves 16 values, about 4 bits a byte, so data without long repeats still
    // compresses.
    Bytes lowEntropy = CmpTest::RandomBytes(140000, 1);
    for (uint8_t& byte : lowEntropy)
        byte &= 0x0F;
    // Random bytes hardly compress on their own; the second copy does, through matches at distance
    // 30000, inside the window of 32768.
    const Bytes far = CmpTest::RandomBytes(30000, 2);
    Bytes repeated = far;
    repeated.insert(repeated.end(), far.begin(), far.end());
    return {
        {"text", CmpTest::Text(100000, 3)},
        {"several blocks", lowEntropy},
        {"a run", Bytes(5000, 'r')},
        {"repeats 30,000 bytes back", repeated},
        {"short", CmpTest::Repeat("short ", 12)},
    };
}

TEST(CmpDict2, AnyFeedingGivesTheOneShotOutput) {
    const std::pair<size_t, size_t> feedings[] = {
        {SIZE_MAX, SIZE_MAX},  // all at once
        {4, SIZE_MAX},         // one word at a time
        {SIZE_MAX, 1},         // one output byte at a time
        {5, 7},                // chunks that split words
        {1, 3},
        {65532, 65536},        // as the archive reads
    };
    for (const Sample& sample : Samples()) {
        const Bytes stream = CmpTest::Compress(sample.data);
        ASSERT_LT(stream.size(), sample.data.size()) << sample.name;
        // A wrong stream or one-shot result is ruled out first, so that a later mismatch points to
        // the streaming.
        ASSERT_EQ(OneShot(stream, sample.data.size()), sample.data) << sample.name;
        for (const auto& [inputStep, outputStep] : feedings) {
            const StreamResult result = Stream(stream, sample.data.size(), inputStep, outputStep);
            EXPECT_TRUE(result.ok && result.done) << sample.name << " " << inputStep << "/" << outputStep;
            EXPECT_EQ(result.output, sample.data) << sample.name << " " << inputStep << "/" << outputStep;
        }
    }
}

TEST(CmpDict2, MatchesOf32768BytesBackComeFromTheHistoryRing) {
    // Random, so the only useful matches reach back exactly 32768 bytes, the largest distance.
    const Bytes half = CmpTest::RandomBytes(32768, 5);
    Bytes data = half;
    data.insert(data.end(), half.begin(), half.end());
    data.insert(data.end(), half.begin(), half.begin() + 1000);
    const Bytes stream = CmpTest::Compress(data);
    size_t farMatches = 0;
    for (const CmpTest::WalkSymbol& symbol : CmpTest::WalkSymbols(stream, data.size()))
        farMatches += symbol.kind == CmpTest::WalkSymbol::WINDOW && symbol.where == 32768;
    // The repeated 33768 bytes take about 131 matches of at most 258 bytes, so 100 leaves a
    // margin.
    ASSERT_GT(farMatches, 100u);
    // Windows that do not divide 32,768 make the ring wrap inside a copy.
    for (size_t window : {size_t{1}, size_t{7}, size_t{1000}, size_t{40000}}) {
        // With 40000 the first call produces more than the ring holds, and the later matches must
        // still find the right 32768 bytes.
        const StreamResult result = Stream(stream, data.size(), 4096, window);
        EXPECT_TRUE(result.ok && result.done) << window;
        EXPECT_EQ(result.output, data) << window;
    }
}

TEST(CmpDict2, InputLeftAtTheEndIsCorrupt) {
    const Bytes data = CmpTest::Text(3000, 6);
    const Bytes stream = CmpTest::Compress(data);
    for (size_t extra : {1, 3, 4, 8}) {
        Bytes longer = stream;
        longer.resize(stream.size() + extra, 0);
        const StreamResult result = Stream(longer, data.size(), SIZE_MAX, SIZE_MAX);
        EXPECT_FALSE(result.ok) << extra;
        EXPECT_FALSE(result.done) << extra;
    }
}

TEST(CmpDict2, EveryTruncationFails) {
    const Bytes data = CmpTest::Text(3000, 7);
    const Bytes stream = CmpTest::Compress(data);
    for (size_t length = 0; length < stream.size(); ++length) {
        const Bytes truncated(stream.begin(), stream.begin() + length);
        const StreamResult result = Stream(truncated, data.size(), SIZE_MAX, 4096);
        EXPECT_FALSE(result.ok) << length;
        // Without `final` the decoder waits for more.
        auto state = NewState(data.size());
        Bytes output(data.size());
        state->input = truncated.data();
        state->inputBytes = unsigned(truncated.size());
        state->output = output.data();
        state->outputBytes = unsigned(output.size());
        // The same bytes are only incomplete now: true means stopped, not finished, which
        // CmpDict2IsDone tells apart.
        EXPECT_TRUE(CmpDict2Decode(state.get(), false)) << length;
        EXPECT_FALSE(CmpDict2IsDone(state.get())) << length;
    }
}

TEST(CmpDict2, FlippedBitsEndCleanlyAndAsInOneGo) {
    const Bytes data = CmpTest::Text(2000, 9);
    const Bytes stream = CmpTest::Compress(data);
    CLogCatcher log;
    for (size_t bit = 0; bit < stream.size() * 8; ++bit) {
        Bytes damaged = stream;
        damaged[bit / 8] ^= uint8_t(1 << (bit % 8));
        const StreamResult result = Stream(damaged, data.size(), 64, 1000);
        EXPECT_LE(result.output.size(), data.size());
        // Only finished streams are compared: a flipped bit may still decode, to other bytes, and
        // both decoders must then agree. The method sits in the high half of byte 3, as the first
        // bits are the top of a little-endian 32-bit word.
        if (!result.done || (bit / 8 == 3 && bit % 8 >= 4))
            continue;  // the first 4 bits are the method, which only the one-shot decoder reads
        Bytes output;
        EXPECT_TRUE(CmpTest::Decompress(damaged, data.size(), &output)) << bit;
        EXPECT_EQ(output, result.output) << bit;
    }
}

TEST(CmpDict2, TheMethodIsNotTested) {
    const Bytes data = CmpTest::Text(3000, 8);
    Bytes stream = CmpTest::Compress(data);
    // The mask keeps the low half, the minimum match: for a minimum of 3 the byte goes from 0x02
    // to 0x12.
    stream[3] = uint8_t((stream[3] & 0x0F) | 0x10);  // the first 4 bits say 1
    const StreamResult result = Stream(stream, data.size(), SIZE_MAX, SIZE_MAX);
    EXPECT_TRUE(result.ok && result.done);
    EXPECT_EQ(result.output, data);
}

TEST(CmpDict2, CorruptionIsFinal) {
    CLogCatcher log;
    size_t corrupt = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        const Bytes stream = CmpTest::RandomBytes(4 + seed % 300, seed);
        auto state = NewState(4096);
        Bytes output(4096);
        state->input = stream.data();
        state->inputBytes = unsigned(stream.size());
        state->output = output.data();
        state->outputBytes = unsigned(output.size());
        if (CmpDict2Decode(state.get(), true))
            continue;
        ++corrupt;
        // Once corrupt, a call with fresh input and output fails at once.
        const Bytes more = CmpTest::Compress(Bytes(4096, 'x'));
        state->input = more.data();
        state->inputBytes = unsigned(more.size());
        state->output = output.data();
        state->outputBytes = unsigned(output.size());
        EXPECT_FALSE(CmpDict2Decode(state.get(), true));
        EXPECT_EQ(state->outputBytes, output.size());
        EXPECT_FALSE(CmpDict2IsDone(state.get()));
    }
    EXPECT_GT(corrupt, 150u);
}

TEST(CmpDict2, AMatchPastTheExpectedSizeIsCorrupt) {
    // 'a' and matches of 258 and 10 at distance 1.
    const Bytes data(269, 'a');
    const Bytes stream = CmpTest::Compress(data);
    ASSERT_EQ(CmpTest::WalkSymbols(stream, data.size()).size(), 3u);
    // After 1 + 258 bytes 9 are left of 268, and the match of 10 does not fit.
    const StreamResult result = Stream(stream, 268, SIZE_MAX, 1000);
    EXPECT_FALSE(result.ok);
    EXPECT_LE(result.output.size(), 268u);
    Bytes output;
    EXPECT_FALSE(CmpTest::Decompress(stream, 268, &output));
}

// Method 0 has 29 length codes (symbols 256 to 284): a table that codes
// symbol 285 makes a stream that uses it corrupt.
TEST(CmpDict2, LengthSymbol285IsCorrupt) {
    CmpTest::CStreamBuilder s;
    s.Put(0, 4).Put(2, 4);
    CmpTest::PutTable(&s, CmpTest::Lengths(286, {{'a', 1}, {285, 1}}));  // 'a' = 1, 285 = 0
    // A D table without codes is enough: 285 - 256 = 29 fails in the length state, before a
    // distance is read.
    CmpTest::PutTable(&s, {0});
    s.Put(0, 4);
    // The zeros after the codes keep the input from running out, so the failure can only come from
    // the symbol.
    s.Code("1").Code("0").Put(0, 32).Put(0, 32);
    const Bytes stream = s.Finish();
    const StreamResult result = Stream(stream, 300, SIZE_MAX, 1000);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.output, Bytes{'a'});
}

TEST(CmpDict2, MisuseAsserts) {
    CAssertCatcher catcher;
    auto state = NewState(100);
    uint8_t output[16];
    state->input = nullptr;
    state->inputBytes = 4;
    state->output = output;
    state->outputBytes = sizeof(output);
    // The refused calls leave the state alone, so each step can repair one field and break the
    // next.
    EXPECT_FALSE(CmpDict2Decode(state.get(), true));
    EXPECT_TRUE(catcher.Saw("state->input"));

    const uint8_t input[4] = {};
    state->input = input;
    state->output = nullptr;
    EXPECT_FALSE(CmpDict2Decode(state.get(), true));
    EXPECT_TRUE(catcher.Saw("state->output"));

    state->output = output;
    state->totalUncompressedSize = 0;
    EXPECT_FALSE(CmpDict2Decode(state.get(), true));
    EXPECT_TRUE(catcher.Saw("state->totalUncompressedSize > 0"));

    state->totalUncompressedSize = 100;
    // One past DICT2_ERROR, the highest state; the switch falls to its default, which also sets
    // the error state.
    state->state = 14;
    EXPECT_FALSE(CmpDict2Decode(state.get(), true));
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'state->state'"));
    EXPECT_FALSE(CmpDict2IsDone(state.get()));
}

}  // namespace
