#pragma once
// Helpers of the codec's tests: sample inputs, compression into vectors and a
// field-by-field builder of compressed streams.

#include "Services/Compress/CmpApi.h"
#include "Services/Compress/CmpDict.h"
#include "Services/Compress/CmpHuff.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <cstring>
#include <string>
#include <set>
#include <vector>

namespace CmpTest {

using Bytes = std::vector<uint8_t>;

inline uint32_t NextRandom(uint32_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 17;
    *state ^= *state << 5;
    return *state;
}

inline Bytes RandomBytes(size_t count, uint32_t seed) {
    Bytes bytes(count);
    for (uint8_t& byte : bytes)
        byte = uint8_t(NextRandom(&seed) >> 24);
    return bytes;
}

// Words from a small vocabulary with punctuation and numbers: compresses well.
inline Bytes Text(size_t count, uint32_t seed) {
    static const char* const words[] = {
        "archive ", "block ", "stream ", "the ", "of ", "a ", "compressed ", "file ",
        "header ", "and ", "decoder ", "table ", "symbol ", "length ", "\n", ", ",
        "distance ", "window ", "Huffman ", "literal ", "match ", "output ", "42 ", "to "};
    Bytes bytes;
    while (bytes.size() < count) {
        const char* word = words[NextRandom(&seed) % (sizeof(words) / sizeof(words[0]))];
        bytes.insert(bytes.end(), word, word + strlen(word));
    }
    bytes.resize(count);
    return bytes;
}

inline Bytes Repeat(const std::string& pattern, size_t times) {
    Bytes bytes;
    for (size_t i = 0; i < times; ++i)
        bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    return bytes;
}

inline Bytes Compress(const Bytes& source, const Bytes* old = nullptr, bool* usedDelta = nullptr) {
    Bytes output(source.size() + 1);
    unsigned outputBytes = 0;
    CmpCompress(output.data(), &outputBytes, source.data(), unsigned(source.size()),
                old ? old->data() : nullptr, old ? unsigned(old->size()) : 0, 0, usedDelta);
    output.resize(outputBytes);
    return output;
}

// Decompresses into a buffer of exactly `size` bytes; false on failure.
inline bool Decompress(const Bytes& compressed, size_t size, Bytes* output,
                       const Bytes* old = nullptr) {
    output->assign(size, 0xCD);
    // A separate allocation keeps the input apart from the output even when empty.
    const Bytes input = compressed.empty() ? Bytes(1) : compressed;
    return CmpDecompress(output->data(), unsigned(size), input.data(),
                         unsigned(compressed.size()), old ? old->data() : nullptr,
                         old ? unsigned(old->size()) : 0);
}

// The encoder's stream for a source (against old data: method 1), with room
// to spare and never stored.
inline Bytes EncodeUnbounded(const Bytes& source, const Bytes* old = nullptr) {
    Bytes output((source.size() * 2 + 1024) & ~size_t{3});
    CCmpBitWriter writer(output.data(), output.data() + output.size());
    if (old)
        CmpDictEncodeDelta(&writer, source.data(), unsigned(source.size()), old->data(),
                           unsigned(old->size()));
    else
        CmpDictEncode(&writer, source.data(), unsigned(source.size()));
    output.resize(writer.Finish());
    return output;
}

// Packs fields most significant bit first into 32-bit little-endian words.
class CStreamBuilder {
public:
    CStreamBuilder& Put(uint32_t value, unsigned bits) {
        for (unsigned i = bits; i-- > 0;)
            PutBit((value >> i) & 1);
        return *this;
    }
    // A code written as its bit text, e.g. "0101".
    CStreamBuilder& Code(const char* text) {
        for (; *text; ++text)
            PutBit(*text == '1');
        return *this;
    }
    CStreamBuilder& Repeat(const char* text, unsigned times) {
        for (unsigned i = 0; i < times; ++i)
            Code(text);
        return *this;
    }
    Bytes Finish() const {
        Bytes bytes;
        for (size_t word = 0; word < (m_bits.size() + 31) / 32; ++word) {
            uint32_t value = 0;
            for (size_t bit = 0; bit < 32; ++bit) {
                const size_t index = word * 32 + bit;
                value = value << 1 | (index < m_bits.size() ? m_bits[index] : 0);
            }
            for (unsigned i = 0; i < 4; ++i)
                bytes.push_back(uint8_t(value >> (8 * i)));
        }
        return bytes;
    }

private:
    void PutBit(bool bit) { m_bits.push_back(bit); }
    std::vector<uint8_t> m_bits;
};

// Codes of the fixed run-byte code used by the hand-built streams, worked out
// from the code's length list.
namespace Run {
inline constexpr const char* LENGTH0_X1 = "1001";        // byte 0
inline constexpr const char* LENGTH1_X1 = "0000011011";  // byte 1
inline constexpr const char* LENGTH2_X1 = "0000011010";  // byte 2
inline constexpr const char* LENGTH3_X1 = "0001111";     // byte 3
inline constexpr const char* LENGTH0_X2 = "001101";      // byte 32
inline constexpr const char* LENGTH0_X4 = "000010101";   // byte 96
inline constexpr const char* LENGTH0_X5 = "0000010011";  // byte 128
inline constexpr const char* LENGTH0_X6 = "000001111";   // byte 160
inline constexpr const char* LENGTH0_X7 = "0000001110";  // byte 192
inline constexpr const char* LENGTH0_X8 = "01000";       // byte 224
}  // namespace Run

// Builds a decode table from lengths given per symbol (one run byte each).
inline bool BuildFromLengths(const std::vector<unsigned>& lengths, CCmpHuffTable* table) {
    auto builder = std::make_unique<CCmpHuffBuilder>();
    CmpHuffBegin(builder.get(), unsigned(lengths.size()));
    for (size_t symbol = lengths.size(); symbol-- > 0;)
        if (!CmpHuffAddRun(builder.get(), lengths[symbol]))
            return false;
    return CmpHuffBuild(builder.get(), table);
}

// Writes a table with one run byte per symbol, from the highest down.
inline void PutTable(CStreamBuilder* s, const std::vector<unsigned>& lengths) {
    s->Put(unsigned(lengths.size()), 16);
    const CCmpHuffCode& runs = CmpHuffRunCode();
    for (size_t symbol = lengths.size(); symbol-- > 0;)
        s->Put(runs.codes[lengths[symbol]], runs.lengths[lengths[symbol]]);
}

// Code lengths of `symbols` symbols, zero but for the listed ones.
inline std::vector<unsigned> Lengths(unsigned symbols,
                                     std::initializer_list<std::pair<unsigned, unsigned>> coded) {
    std::vector<unsigned> lengths(symbols, 0);
    for (const auto& [symbol, length] : coded)
        lengths[symbol] = length;
    return lengths;
}

// What a stream holds, symbol by symbol.
struct WalkSymbol {
    enum Kind { LITERAL, WINDOW, OLD } kind;
    unsigned value;  // the literal or the match length
    int64_t where;   // the distance, or the old-data delta
    bool operator==(const WalkSymbol&) const = default;
};

struct WalkBlock {
    unsigned budgetCode;
    std::vector<WalkSymbol> symbols;
};

inline bool WalkValue(CCmpBitReader* bits, const CCmpValueCode& code, uint32_t* value) {
    uint32_t extra;
    if (!bits->Read(code.extraBits, &extra))
        return false;
    *value = code.base | extra;
    return true;
}

inline bool WalkSymbolOf(CCmpBitReader* bits, const CCmpHuffTable& table, unsigned* symbol) {
    bits->Fill(CMP_MAX_ENCODED_BITS);
    return CmpHuffDecode(table, bits, symbol);
}

// Lists the blocks of a stream that decodes to `size` bytes; empty when the
// stream cannot be walked.
inline std::vector<WalkBlock> Walk(const Bytes& stream, size_t size) {
    CCmpBitReader bits;
    bits.input = stream.data();
    bits.inputBytes = unsigned(stream.size());
    uint32_t method, minWindow, minOld = 0;
    if (!bits.Read(4, &method) || !bits.Read(4, &minWindow) || (method && !bits.Read(4, &minOld)))
        return {};
    auto builder = std::make_unique<CCmpHuffBuilder>();
    auto tables = std::make_unique<CCmpHuffTable[]>(3);
    std::vector<WalkBlock> blocks;
    size_t produced = 0;
    while (produced < size) {
        WalkBlock block{};
        for (unsigned table = 0; table < (method ? 3u : 2u); ++table)
            if (!CmpHuffReadTable(&bits, builder.get(), &tables[table]))
                return {};
        if (!bits.Read(4, &block.budgetCode))
            return {};
        for (unsigned i = 0; i < (block.budgetCode + 1) * CMP_DICT_BLOCK_UNIT && produced < size; ++i) {
            unsigned symbol, code;
            uint32_t length, value;
            if (!WalkSymbolOf(&bits, tables[0], &symbol))
                return {};
            if (symbol < CMP_DICT_LITERALS) {
                block.symbols.push_back({WalkSymbol::LITERAL, symbol, 0});
                ++produced;
                continue;
            }
            const bool old = symbol >= CMP_DICT_ALPHABET;
            if (symbol >= (method ? CMP_DELTA_ALPHABET : CMP_DICT_ALPHABET))
                return {};
            if (!WalkValue(&bits, s_cmpLengthCodes[symbol - (old ? CMP_DICT_ALPHABET : CMP_DICT_LITERALS)], &length) ||
                !WalkSymbolOf(&bits, tables[old ? 2 : 1], &code) ||
                code >= (old ? CMP_DICT_POSITION_CODES : CMP_DICT_DISTANCE_CODES) ||
                !WalkValue(&bits, CmpDictClassCode(old ? code >> 1 : code), &value))
                return {};
            length += old ? minOld + 1 : minWindow + 1;
            const int64_t where = old ? ((code & 1) ? -int64_t(value) : int64_t(value)) : value + 1;
            block.symbols.push_back({old ? WalkSymbol::OLD : WalkSymbol::WINDOW, length, where});
            produced += length;
        }
        blocks.push_back(block);
    }
    return blocks;
}

// All symbols of a stream in order.
inline std::vector<WalkSymbol> WalkSymbols(const Bytes& stream, size_t size) {
    std::vector<WalkSymbol> symbols;
    for (const WalkBlock& block : Walk(stream, size))
        symbols.insert(symbols.end(), block.symbols.begin(), block.symbols.end());
    return symbols;
}

// Random bytes in which no 3 bytes occur twice.
inline Bytes WithoutRepeats(size_t count, uint32_t seed) {
    for (;; ++seed) {
        Bytes bytes = RandomBytes(count, seed);
        std::set<uint32_t> seen;
        bool unique = true;
        for (size_t i = 0; i + 3 <= count && unique; ++i)
            unique = seen.insert(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]).second;
        if (unique)
            return bytes;
    }
}

}  // namespace CmpTest
