// The fast paths of the codec against their plain references: the lazy parse
// against the reference parse, the decoders' table lookups against
// bit-by-bit canonical decoding, wide match copies against the plain copy,
// and the fast decode loop on corrupt streams.
#include "Services/Compress/CmpDictFast.h"

#include "Services/Compress/CmpDict.h"
#include "Services/Compress/CmpDict2.h"
#include "Services/Compress/CmpHuff.h"
#include "Services/Compress/CmpTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using CmpTest::Bytes;
using CmpTest::CStreamBuilder;

// ---- Inputs

// A random pattern of `period` bytes repeated.
Bytes FastPeriodic(size_t count, unsigned period, uint32_t seed) {
    const Bytes pattern = CmpTest::RandomBytes(period, seed);
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = pattern[i % period];
    return bytes;
}

// 24-byte records of floats on a grid with noise, like vertex data.
Bytes FastVertices(size_t count, uint32_t seed) {
    Bytes bytes;
    for (uint32_t i = 0; bytes.size() < count; ++i) {
        const float values[4] = {float(i % 64) * 0.5f, std::sin(float(i) * 0.01f) * 8.0f,
                                 float(i / 64) * 0.5f, float(CmpTest::NextRandom(&seed) % 16)};
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(values);
        bytes.insert(bytes.end(), raw, raw + sizeof(values));
        bytes.insert(bytes.end(), {0, 0, 0, 0, uint8_t(i), 0x7F, 0x7F, 0});
    }
    bytes.resize(count);
    return bytes;
}

// Text with stretches of random bytes and runs between.
Bytes FastMixed(size_t count, uint32_t seed) {
    Bytes bytes;
    while (bytes.size() < count) {
        const uint32_t pick = CmpTest::NextRandom(&seed);
        const size_t part = 1 + pick % 700;
        const Bytes piece = pick % 3 == 0   ? CmpTest::RandomBytes(part, pick)
                            : pick % 3 == 1 ? CmpTest::Text(part, pick)
                                            : Bytes(part, uint8_t(pick >> 8));
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    bytes.resize(count);
    return bytes;
}

// Random 1 KiB pieces in random order: mostly matches of 258 bytes.
Bytes FastPieces(size_t count, uint32_t seed) {
    const Bytes pieces = CmpTest::RandomBytes(8 * 1024, seed);
    Bytes bytes;
    while (bytes.size() < count) {
        const size_t piece = 1024 * (CmpTest::NextRandom(&seed) % 8);
        bytes.insert(bytes.end(), pieces.begin() + piece, pieces.begin() + piece + 1024);
    }
    bytes.resize(count);
    return bytes;
}

struct FastInput {
    const char* name;
    Bytes (*make)(size_t count, uint32_t seed);
};

const FastInput kFastInputs[] = {
    {"random", [](size_t n, uint32_t s) { return CmpTest::RandomBytes(n, s); }},
    {"text", [](size_t n, uint32_t s) { return CmpTest::Text(n, s); }},
    {"vertices", FastVertices},
    {"mixed", FastMixed},
    {"pieces", FastPieces},
    {"period 1", [](size_t n, uint32_t s) { return FastPeriodic(n, 1, s); }},
    {"period 2", [](size_t n, uint32_t s) { return FastPeriodic(n, 2, s); }},
    {"period 3", [](size_t n, uint32_t s) { return FastPeriodic(n, 3, s); }},
    {"period 5", [](size_t n, uint32_t s) { return FastPeriodic(n, 5, s); }},
    {"period 7", [](size_t n, uint32_t s) { return FastPeriodic(n, 7, s); }},
    {"period 9", [](size_t n, uint32_t s) { return FastPeriodic(n, 9, s); }},
    {"period 15", [](size_t n, uint32_t s) { return FastPeriodic(n, 15, s); }},
    {"period 17", [](size_t n, uint32_t s) { return FastPeriodic(n, 17, s); }},
};

// Sizes around the fast loop's output margin, block units and the window.
const size_t kFastSizes[] = {1,    2,    3,    4,    5,    8,     15,    16,    17,    100,
                             270,  286,  287,  288,  300,  1000,  4095,  4097,  32768, 32769,
                             33000, 65537, 140001};

// ---- Coding helpers

Bytes FastEncode(const Bytes& source, ECmpDictParse parse) {
    Bytes output((source.size() * 2 + 1024) & ~size_t{3});
    CCmpBitWriter writer(output.data(), output.data() + output.size());
    CmpDictEncode(&writer, source.data(), unsigned(source.size()), parse);
    output.resize(writer.Finish());
    return output;
}

// The one-shot decoder into a buffer of exactly `size` bytes.
bool FastDecodeOneShot(const Bytes& stream, size_t size, Bytes* output) {
    output->assign(size, 0xCD);
    CCmpBitReader bits;
    bits.input = stream.data();
    bits.inputBytes = unsigned(stream.size());
    uint32_t method;
    return bits.Read(4, &method) && method == CMP_METHOD_DICT &&
           CmpDictDecode(output->data(), unsigned(size), &bits, method, nullptr, 0);
}

constexpr size_t kFastGuardBytes = 32;
constexpr uint8_t kFastGuard = 0xA5;

// The streaming decoder with the whole input and output windows of `step`
// bytes, each its own allocation followed by guard bytes; false also when
// the decoder writes past a window.
bool FastDecodeStreaming(const Bytes& stream, size_t size, size_t step, Bytes* output) {
    auto state = std::make_unique<CCmpDict2State>();
    state->totalUncompressedSize = unsigned(size);
    CmpDict2Reset(state.get());
    state->input = stream.data();
    state->inputBytes = unsigned(stream.size());
    output->clear();
    while (!CmpDict2IsDone(state.get())) {
        if (output->size() == size)
            return false;
        const size_t room = std::min(step, size - output->size());
        Bytes window(room + kFastGuardBytes, kFastGuard);
        state->output = window.data();
        state->outputBytes = unsigned(room);
        if (!CmpDict2Decode(state.get(), true) || state->output == window.data() ||
            !std::all_of(window.begin() + room, window.end(), [](uint8_t b) { return b == kFastGuard; }))
            return false;
        output->insert(output->end(), window.data(), state->output);
    }
    return true;
}

// ---- Round trips

TEST(CmpFast, BothParsesRoundTripThroughBothDecoders) {
    uint32_t seed = 1;
    for (const FastInput& input : kFastInputs) {
        for (size_t size : kFastSizes) {
            const Bytes data = input.make(size, ++seed);
            for (ECmpDictParse parse : {CMP_DICT_PARSE_LAZY, CMP_DICT_PARSE_REFERENCE}) {
                SCOPED_TRACE(std::string(input.name) + ", " + std::to_string(size) + " bytes, " +
                             (parse == CMP_DICT_PARSE_LAZY ? "lazy" : "reference"));
                const Bytes stream = FastEncode(data, parse);
                Bytes output;
                ASSERT_TRUE(FastDecodeOneShot(stream, size, &output));
                ASSERT_EQ(output, data);
                const size_t step = size > 70000 ? 65536 : 301;
                ASSERT_TRUE(FastDecodeStreaming(stream, size, step, &output));
                ASSERT_EQ(output, data);
            }
        }
    }
}

TEST(CmpFast, ThreeByteRepeatsAreMatchesOnlyUpTo1024BytesBack) {
    const Bytes unique = CmpTest::WithoutRepeats(4000, 23);
    Bytes data(unique.begin(), unique.begin() + 2000);
    // The 3 bytes at 1900 again 100 bytes back, those at 100 again 1,913
    // back, each followed by 10 bytes not seen before.
    for (size_t from : {1900u, 100u}) {
        data.insert(data.end(), unique.begin() + from, unique.begin() + from + 3);
        data.insert(data.end(), unique.begin() + 2000 + from, unique.begin() + 2010 + from);
    }
    const std::vector<CmpTest::WalkSymbol> symbols =
        CmpTest::WalkSymbols(FastEncode(data, CMP_DICT_PARSE_LAZY), data.size());
    size_t matches = 0;
    for (const CmpTest::WalkSymbol& symbol : symbols) {
        if (symbol.kind != CmpTest::WalkSymbol::LITERAL) {
            EXPECT_EQ(symbol, (CmpTest::WalkSymbol{CmpTest::WalkSymbol::WINDOW, 3, 100}));
            ++matches;
        }
    }
    EXPECT_EQ(matches, 1u);
}

// A stream of the encoder before the lazy parse and the fast decoder: 600
// bytes of text followed by runs of periods 1, 2, 3, 7 and 12.
Bytes FastOldSource() {
    Bytes source = CmpTest::Text(600, 99);
    for (unsigned period : {1u, 2u, 3u, 7u, 12u}) {
        const Bytes run = FastPeriodic(300 + period, period, period);
        source.insert(source.end(), run.begin(), run.end());
    }
    return source;
}

const uint8_t kFastOldStream[] = {
#include "Services/Compress/CmpFastTestOldStream.inc"
};

TEST(CmpFast, AStreamOfTheOldEncoderDecodesExactly) {
    const Bytes source = FastOldSource();
    const Bytes stream(std::begin(kFastOldStream), std::end(kFastOldStream));
    // The reference parse is the old encoder.
    EXPECT_EQ(FastEncode(source, CMP_DICT_PARSE_REFERENCE), stream);
    Bytes output;
    ASSERT_TRUE(CmpTest::Decompress(stream, source.size(), &output));
    EXPECT_EQ(output, source);
    ASSERT_TRUE(FastDecodeStreaming(stream, source.size(), 300, &output));
    EXPECT_EQ(output, source);
}

// ---- Huffman tables against bit-by-bit decoding

// Canonical codes decoded one bit at a time from the code lengths.
class CFastBitwiseCode {
public:
    explicit CFastBitwiseCode(const std::vector<unsigned>& lengths) : m_symbols(CMP_HUFF_LENGTHS) {
        for (unsigned symbol = 0; symbol < lengths.size(); ++symbol)
            if (lengths[symbol])
                m_symbols[lengths[symbol]].push_back(symbol);
        int64_t code = 0;
        for (unsigned length = 0; length < CMP_HUFF_LENGTHS; ++length) {
            if (length)
                code = 2 * code + 1;
            m_start[length] = code;
            code -= int64_t(m_symbols[length].size());
        }
        m_none = !lengths.empty() &&
                 std::all_of(lengths.begin(), lengths.end(), [](unsigned l) { return !l; });
        m_alphabet = unsigned(lengths.size());
    }

    // The code of a coded symbol, as bit text.
    std::string CodeOf(unsigned symbol, unsigned length) const {
        const auto& list = m_symbols[length];
        const int64_t code =
            m_start[length] - (std::find(list.begin(), list.end(), symbol) - list.begin());
        std::string text;
        for (unsigned i = length; i-- > 0;)
            text += char('0' + ((code >> i) & 1));
        return text;
    }

    // Decodes from bits[*pos...]; false when no code matches within them.
    bool Decode(const std::vector<bool>& bits, size_t* pos, unsigned* symbol) const {
        if (m_none) {
            *symbol = m_alphabet - 1;
            return true;
        }
        int64_t code = 0;
        for (unsigned length = 1; length < CMP_HUFF_LENGTHS && *pos + length <= bits.size();
             ++length) {
            code = code << 1 | bits[*pos + length - 1];
            const int64_t count = int64_t(m_symbols[length].size());
            if (count && code <= m_start[length] && code > m_start[length] - count) {
                *symbol = m_symbols[length][size_t(m_start[length] - code)];
                *pos += length;
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::vector<unsigned>> m_symbols;  // per length, increasing
    int64_t m_start[CMP_HUFF_LENGTHS];
    bool m_none = false;
    unsigned m_alphabet = 0;
};

// Code lengths of a random code whose longest code has maxLength bits: a
// chain down to maxLength, then random leaves split; some leaves dropped
// when incomplete. Spread over an alphabet with uncoded symbols between.
std::vector<unsigned> FastRandomLengths(unsigned maxLength, unsigned leaves, bool complete,
                                        unsigned alphabet, uint32_t* seed) {
    std::vector<unsigned> depths = {maxLength ? 1u : 0u};
    if (maxLength)
        depths.push_back(1);
    while (*std::max_element(depths.begin(), depths.end()) < maxLength) {
        auto deepest = std::max_element(depths.begin(), depths.end());
        ++*deepest;
        depths.push_back(*deepest);
    }
    for (unsigned tries = 0; depths.size() < leaves && tries < 100 * leaves; ++tries) {
        const size_t pick = CmpTest::NextRandom(seed) % depths.size();
        if (depths[pick] < maxLength) {
            ++depths[pick];
            depths.push_back(depths[pick]);
        }
    }
    if (!complete)
        for (size_t drop = 1 + CmpTest::NextRandom(seed) % 3; drop && depths.size() > 1; --drop)
            depths.erase(depths.begin() + CmpTest::NextRandom(seed) % depths.size());
    std::vector<unsigned> lengths(std::max<size_t>(alphabet, depths.size()), 0);
    std::vector<unsigned> symbols(lengths.size());
    for (unsigned i = 0; i < symbols.size(); ++i)
        symbols[i] = i;
    for (size_t i = symbols.size(); i > 1; --i)
        std::swap(symbols[i - 1], symbols[CmpTest::NextRandom(seed) % i]);
    for (size_t i = 0; i < depths.size(); ++i)
        lengths[symbols[i]] = depths[i];
    return lengths;
}

std::vector<bool> FastBitsOf(const Bytes& stream) {
    std::vector<bool> bits;
    for (size_t word = 0; word + 4 <= stream.size(); word += 4) {
        const uint32_t value = CmpIoLoadWord(&stream[word]);
        for (unsigned i = 32; i-- > 0;)
            bits.push_back((value >> i) & 1);
    }
    return bits;
}

// Decodes the stream with the table and bit by bit; both give the same
// symbols and stop at the same place.
void FastExpectSameDecoding(const CCmpHuffTable& table, const CFastBitwiseCode& code,
                            const Bytes& stream) {
    CCmpBitReader reader;
    reader.input = stream.data();
    reader.inputBytes = unsigned(stream.size());
    const std::vector<bool> bits = FastBitsOf(stream);
    size_t pos = 0;
    for (unsigned i = 0; i < 200; ++i) {
        unsigned bySymbol = 0, byTable = 0;
        const bool bitwise = code.Decode(bits, &pos, &bySymbol);
        reader.Fill(CMP_MAX_ENCODED_BITS);
        const bool tabled = CmpHuffDecode(table, &reader, &byTable);
        ASSERT_EQ(tabled, bitwise) << "symbol " << i;
        if (!bitwise)
            return;
        ASSERT_EQ(byTable, bySymbol) << "symbol " << i;
    }
}

TEST(CmpFast, TableDecodingEqualsBitwiseDecodingForEveryLongestCode) {
    uint32_t seed = 3;
    for (unsigned maxLength = 0; maxLength < CMP_HUFF_LENGTHS; ++maxLength) {
        for (unsigned round = 0; round < 12; ++round) {
            const unsigned leaves = maxLength + 1 + CmpTest::NextRandom(&seed) % 400;
            const bool complete = round % 3 != 0;
            const unsigned alphabet = leaves + CmpTest::NextRandom(&seed) % (round % 4 ? 50 : 3000);
            const std::vector<unsigned> lengths =
                FastRandomLengths(maxLength, leaves, complete, alphabet, &seed);
            SCOPED_TRACE("longest " + std::to_string(maxLength) + ", round " + std::to_string(round));
            const size_t beyondShort = size_t(
                std::count_if(lengths.begin(), lengths.end(), [](unsigned l) { return l > 8; }));
            auto table = std::make_unique<CCmpHuffTable>();
            ASSERT_EQ(CmpTest::BuildFromLengths(lengths, table.get()), beyondShort <= 512);
            if (beyondShort > 512)
                continue;
            const CFastBitwiseCode code(lengths);
            // The codes of random coded symbols, then random bits.
            CStreamBuilder coded;
            for (unsigned i = 0; i < 150; ++i) {
                const unsigned symbol = CmpTest::NextRandom(&seed) % unsigned(lengths.size());
                if (lengths[symbol])
                    coded.Code(code.CodeOf(symbol, lengths[symbol]).c_str());
            }
            FastExpectSameDecoding(*table, code, coded.Finish());
            FastExpectSameDecoding(*table, code, CmpTest::RandomBytes(400, seed));
            const Bytes zeros(400, 0);
            FastExpectSameDecoding(*table, code, zeros);
        }
    }
}

TEST(CmpFast, TablesOfCodesBeyondTheLookupDecodeEveryCode) {
    // One code of every length from 1 to 21 and a second of 21 bits: a
    // complete code, its codes of 12 bits and more beyond the direct lookup.
    std::vector<unsigned> lengths;
    for (unsigned length = 1; length <= 21; ++length)
        lengths.push_back(length);
    lengths.push_back(21);
    auto table = std::make_unique<CCmpHuffTable>();
    ASSERT_TRUE(CmpTest::BuildFromLengths(lengths, table.get()));
    const CFastBitwiseCode code(lengths);
    CStreamBuilder all;
    for (unsigned symbol = 0; symbol < lengths.size(); ++symbol)
        all.Code(code.CodeOf(symbol, lengths[symbol]).c_str());
    FastExpectSameDecoding(*table, code, all.Finish());

    // 512 codes longer than 8 bits are the most older readers take: the
    // table refuses one more although the code space has room for it.
    std::vector<unsigned> full(512 + 2, 11);
    full[0] = full[1] = 2;
    EXPECT_TRUE(CmpTest::BuildFromLengths(full, table.get()));
    full.push_back(11);
    EXPECT_FALSE(CmpTest::BuildFromLengths(full, table.get()));
}

// ---- Wide copies

TEST(CmpFast, WideCopiesEqualThePlainCopyAtTheEndOfTheBuffer) {
    uint32_t seed = 11;
    for (unsigned distance = 1; distance <= 40; ++distance) {
        for (unsigned length = 1; length <= 300; length += length < 40 ? 1 : 13) {
            const size_t before = distance + CmpTest::NextRandom(&seed) % 5;
            // Exactly the slack a wide copy may write past the match.
            Bytes wide = CmpTest::RandomBytes(before + length + CMP_DICT_COPY_SLACK, seed);
            Bytes plain = wide;
            CmpDictCopyWide(wide.data() + before, distance, length);
            CmpDictCopyMatch(plain.data() + before, distance, length);
            ASSERT_TRUE(std::equal(plain.begin(), plain.begin() + before + length, wide.begin()))
                << "distance " << distance << ", length " << length;
        }
    }
}

// Output windows around the fast loop's margin end inside long matches at
// every offset: nothing past a window is written.
TEST(CmpFast, WindowsEndingInsideMatchesGetNothingWrittenPastThem) {
    const Bytes data = FastPieces(60000, 29);
    const Bytes stream = FastEncode(data, CMP_DICT_PARSE_LAZY);
    for (size_t window = 250; window <= 300; ++window) {
        Bytes output;
        ASSERT_TRUE(FastDecodeStreaming(stream, data.size(), window, &output)) << window;
        ASSERT_EQ(output, data) << window;
    }
}

// 16 'a', a match of 258 at distance 16 and 13 more 'a', padded so that
// input is left for the fast loop: the match starts with 271 bytes of room,
// fewer than its 16-byte steps (272 bytes) would write.
Bytes FastMatchAtTheMargin() {
    CStreamBuilder s;
    s.Put(0, 4).Put(2, 4);
    // L: 'a' = 1, 284 (length code 28: value 255) = 0.
    CmpTest::PutTable(&s, CmpTest::Lengths(285, {{'a', 1}, {284, 1}}));
    // D: code 7 (distances 13-16, 2 extra bits) = 0, code 0 = 1.
    CmpTest::PutTable(&s, CmpTest::Lengths(8, {{0, 1}, {7, 1}}));
    s.Put(0, 4);
    s.Repeat("1", 16).Code("0").Code("0").Put(3, 2).Repeat("1", 13);
    s.Put(0, 31).Put(0, 31).Put(0, 31).Put(0, 31).Put(0, 31);
    return s.Finish();
}

TEST(CmpFast, ALongestMatchWithTooLittleRoomWritesNothingPastTheOutput) {
    const Bytes stream = FastMatchAtTheMargin();
    const size_t size = 16 + 258 + 13;
    Bytes output(size + kFastGuardBytes, kFastGuard);
    CCmpBitReader bits;
    bits.input = stream.data();
    bits.inputBytes = unsigned(stream.size());
    uint32_t method;
    ASSERT_TRUE(bits.Read(4, &method));
    ASSERT_TRUE(CmpDictDecode(output.data(), unsigned(size), &bits, method, nullptr, 0));
    Bytes expected(size, 'a');
    expected.resize(size + kFastGuardBytes, kFastGuard);
    EXPECT_EQ(output, expected);
}

// ---- Corrupt streams in the fast loop

// 'a', a match of length 258 at distance 2 (only 1 byte before it) and 100
// more 'a', padded so that the fast loop runs: 359 bytes but for the match.
Bytes FastMatchBeforeTheStart() {
    CStreamBuilder s;
    s.Put(0, 4).Put(2, 4);
    // L: 'a' = 1, 284 (length code 28: value 255) = 0.
    CmpTest::PutTable(&s, CmpTest::Lengths(285, {{'a', 1}, {284, 1}}));
    CmpTest::PutTable(&s, {1, 1});  // D: distance codes 0 and 1 (distances 1 and 2)
    s.Put(0, 4);
    s.Code("1").Code("0").Code("0");  // 'a', length 258, distance 2
    s.Repeat("1", 100);
    s.Put(0, 31).Put(0, 31).Put(0, 31).Put(0, 31).Put(0, 31);
    return s.Finish();
}

TEST(CmpFast, AMatchBeforeTheStartFoundByTheFastLoopIsCorrupt) {
    const Bytes stream = FastMatchBeforeTheStart();
    CLogCatcher log;
    Bytes output;
    EXPECT_FALSE(CmpTest::Decompress(stream, 359, &output));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"CmpDecompress(): corrupt data, Method = 0 "));
    EXPECT_FALSE(FastDecodeStreaming(stream, 359, 359, &output));
}

TEST(CmpFast, FlippedBitsInLongStreamsStayInBoundsInBothDecoders) {
    const Bytes data = FastMixed(20000, 5);
    const Bytes stream = FastEncode(data, CMP_DICT_PARSE_LAZY);
    uint32_t seed = 17;
    CLogCatcher log;
    for (unsigned round = 0; round < 300; ++round) {
        Bytes damaged = stream;
        const uint32_t bit = CmpTest::NextRandom(&seed) % uint32_t(stream.size() * 8);
        damaged[bit / 8] ^= uint8_t(1 << (bit % 8));
        Bytes output;
        // Either decoder may or may not notice; both must stay in bounds (the
        // sanitizer build checks) and end.
        FastDecodeOneShot(damaged, data.size(), &output);
        EXPECT_EQ(output.size(), data.size());
        FastDecodeStreaming(damaged, data.size(), 4000, &output);
    }
}

}  // namespace
