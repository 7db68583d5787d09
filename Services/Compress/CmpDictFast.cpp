/*
 * Decodes Huffman-coded literals and matches in a tight loop that tests input and output room once
 * per symbol instead of at each read or write. The reader's state and the run's fields are copied
 * to locals, worked on there and stored back on every exit, so that a slower loop can go on from
 * the same bit and byte. Matches are copied in wide steps that may run past their end.
 */
#include "Services/Compress/CmpDictFast.h"

#include <cstring>

namespace {

// The reader's bits in registers while the loop runs.
struct CFastBits {
    // The held unread bits sit at the top, first bit highest, with zeros below them; Refill relies
    // on those zeros when it ORs a word in.
    uint64_t buffer;
    unsigned held;
    const uint8_t* input;
    unsigned inputBytes;

    // At least 32 bits held afterwards; the caller keeps a word in reserve.
    void Refill() {
        if (held >= 32)
            return;
        buffer |= uint64_t(CmpIoLoadWord(input)) << (32 - held);
        held += 32;
        input += 4;
        inputBytes -= 4;
    }

    uint32_t Take(unsigned count) {
        // Two shifts keep a count of 0 defined: the value is shifted by 1 and then by 63 and gives
        // 0, where a single shift by 64 would be undefined.
        const uint32_t value = uint32_t((buffer >> 1) >> (63 - count));
        buffer <<= count;
        held -= count;
        return value;
    }

    // False when the bits match no code.
    bool Decode(const CCmpHuffTable& table, unsigned* symbol) {
        const CCmpHuffEntry entry = table.direct[buffer >> (64 - CMP_HUFF_DIRECT_BITS)];
        if (entry.length != CMP_HUFF_NOT_DIRECT) {
            *symbol = entry.symbol;
            buffer <<= entry.length;
            held -= entry.length;
            return true;
        }
        CCmpBitReader reader;
        reader.bitBuffer = buffer;
        reader.bitsHeld = held;
        if (!CmpHuffDecodeLong(table, &reader, symbol))
            return false;
        buffer = reader.bitBuffer;
        held = reader.bitsHeld;
        return true;
    }

    uint32_t Value(const CCmpValueCode& code) {
        Refill();
        // The OR acts as an addition only while the low extraBits bits of base are zero.
        return code.base | Take(code.extraBits);
    }
};

}  // namespace

void CmpDictCopyWide(uint8_t* dst, unsigned distance, unsigned length) {
    uint8_t* const end = dst + length;
    if (distance >= 16) {
        const uint8_t* src = dst - distance;
        for (; dst < end; dst += 16, src += 16)
            memcpy(dst, src, 16);
        return;
    }
    unsigned period = distance;
    if (distance < 8) {
        // After the first 8 bytes the pattern repeats at a multiple of the
        // distance that is at least 8.
        const uint8_t* src = dst - distance;
        for (unsigned i = 0; i < 8; ++i)
            dst[i] = src[i];
        // For distance 3 this gives 3 * 3 = 9, so the 8-byte copies below read only bytes already
        // in place.
        period = distance * ((8 + distance - 1) / distance);
        dst += 8;
    }
    for (; dst < end; dst += 8)
        memcpy(dst, dst - period, 8);
}

ECmpDictFast CmpDictDecodeFast(CCmpDictFastRun* run, const CCmpHuffTable& literals,
                               const CCmpHuffTable& distances) {
    CCmpBitReader* reader = run->bits;
    CFastBits bits{reader->bitBuffer, reader->bitsHeld, reader->input, reader->inputBytes};
    // Locals, as every byte written could otherwise change the run's fields.
    uint8_t* out = run->output;
    const uint8_t* const start = run->start;
    const uint8_t* const outputEnd = run->outputEnd;
    const unsigned minMatch = run->minMatch;
    unsigned blockSymbols = run->blockSymbols;
    ECmpDictFast result = CMP_DICT_FAST_STOPPED;
    // One symbol refills at most four times, 4 bytes each, which is the 16 bytes tested here;
    // Refill itself has no bounds check.
    while (blockSymbols && bits.inputBytes >= CMP_DICT_FAST_INPUT &&
           outputEnd - out >= CMP_DICT_FAST_OUTPUT) {
        unsigned symbol;
        bits.Refill();
        if (!bits.Decode(literals, &symbol)) {
            result = CMP_DICT_FAST_CORRUPT;
            break;
        }
        --blockSymbols;
        if (symbol < CMP_DICT_LITERALS) {
            *out++ = uint8_t(symbol);
            continue;
        }
        const unsigned lengthCode = symbol - CMP_DICT_LITERALS;
        unsigned distanceCode;
        if (lengthCode >= CMP_DICT_LENGTH_CODES) {
            result = CMP_DICT_FAST_CORRUPT;
            break;
        }
        const unsigned length = bits.Value(s_cmpLengthCodes[lengthCode]) + minMatch;
        bits.Refill();
        if (!bits.Decode(distances, &distanceCode) || distanceCode >= CMP_DICT_DISTANCE_CODES) {
            result = CMP_DICT_FAST_CORRUPT;
            break;
        }
        const unsigned distance = bits.Value(CmpDictClassCode(distanceCode)) + 1;
        // The symbol is already counted and its bits consumed, but out still points at the match's
        // first byte: the caller has to copy farLength bytes before going on.
        if (distance > unsigned(out - start)) {
            run->farLength = length;
            run->farDistance = distance;
            result = CMP_DICT_FAST_FAR;
            break;
        }
        CmpDictCopyWide(out, distance, length);
        out += length;
    }
    run->output = out;
    run->blockSymbols = blockSymbols;
    reader->bitBuffer = bits.buffer;
    reader->bitsHeld = bits.held;
    reader->input = bits.input;
    reader->inputBytes = bits.inputBytes;
    return result;
}
