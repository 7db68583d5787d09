#pragma once
// Canonical Huffman codes of the codec: decode tables built from transmitted
// code lengths, length-limited codes built from symbol counts, and the fixed
// code of the run bytes that carry the code lengths.
//
// Canonical assignment: lengths from 0 to 31, within a length symbols in
// increasing order; the first code is all ones and codes count downwards, so
// the codes of one table fill the code space from the top without gaps.

#include "Services/Compress/CmpIo.h"

#include <cstdint>

enum : unsigned {
    CMP_HUFF_LENGTHS          = 32,     // code lengths 0 to 31
    CMP_HUFF_SHORT_BITS       = 8,      // a table holds at most 512 codes longer than this
    CMP_HUFF_DIRECT_BITS      = 11,     // codes up to this length decode from the direct table
    CMP_HUFF_MAX_LONG_LENGTHS = 24,
    CMP_HUFF_MAX_LONG_SYMBOLS = 512,
    CMP_HUFF_MAX_SYMBOLS      = 65536,  // alphabet sizes are 16-bit fields
    CMP_HUFF_MAX_ALPHABET     = 314,    // the largest alphabet the encoder writes
    CMP_HUFF_RUN_SYMBOLS      = 256,
};

// Code lengths as they arrive: symbols from the highest down, each pushed on
// the list of its length, so every list ends up in increasing symbol order.
struct CCmpHuffBuilder {
    int totalSymbolCount;  // alphabet size
    int iterator;          // next symbol to receive a length; -1 when done
    unsigned symbolCount;  // symbols that received a code
    uint16_t lengthCounts[CMP_HUFF_LENGTHS];
    uint16_t heads[CMP_HUFF_LENGTHS];
    uint16_t next[CMP_HUFF_MAX_SYMBOLS];
};

void CmpHuffBegin(CCmpHuffBuilder* state, unsigned symbols);
inline bool CmpHuffDone(const CCmpHuffBuilder* state) {
    return state->iterator < 0;
}
// Applies one run byte: length r & 31 for the next (r >> 5) + 1 symbols.
// False when the run reaches past symbol 0.
bool CmpHuffAddRun(CCmpHuffBuilder* state, unsigned runByte);

struct CCmpHuffEntry {
    uint16_t symbol;
    uint8_t length;  // code bits; CMP_HUFF_NOT_DIRECT for longer codes and unused patterns
};

struct CCmpHuffLongCode {
    uint32_t smallest;  // smallest code of the length, left-justified
    uint16_t last;      // index of the length's last symbol in longSymbols
    uint8_t length;
};

enum : uint8_t { CMP_HUFF_NOT_DIRECT = 0xFF };

// Decode table: one lookup on the top 11 bits for codes up to 11 bits, the
// longer lengths resolved from their descriptors.
struct CCmpHuffTable {
    static constexpr unsigned HASH_SIZE = 1u << CMP_HUFF_DIRECT_BITS;

    CCmpHuffEntry direct[HASH_SIZE];
    CCmpHuffLongCode longCodes[CMP_HUFF_MAX_LONG_LENGTHS];
    unsigned longCodeCount;
    uint16_t longSymbols[CMP_HUFF_MAX_LONG_SYMBOLS];
};

// Builds the table from the finished lengths. When no symbol received a
// code, symbol n - 1 gets a code of 0 bits. False for an over-subscribed code
// or more than 512 codes longer than 8 bits (the limit of older readers).
bool CmpHuffBuild(CCmpHuffBuilder* state, CCmpHuffTable* table);

bool CmpHuffDecodeLong(const CCmpHuffTable& table, CCmpBitReader* bits, unsigned* symbol);

// Decodes one symbol from the bits held (fill 32 bits first); false when the
// bits match no code or the code's bits are missing.
inline bool CmpHuffDecode(const CCmpHuffTable& table, CCmpBitReader* bits, unsigned* symbol) {
    const CCmpHuffEntry entry = table.direct[bits->Peek32() >> (32 - CMP_HUFF_DIRECT_BITS)];
    if (entry.length == CMP_HUFF_NOT_DIRECT)
        return CmpHuffDecodeLong(table, bits, symbol);
    *symbol = entry.symbol;
    uint32_t code;
    return bits->Take(entry.length, &code);
}

// The fixed code of the run bytes.
const CCmpHuffTable& CmpHuffRunTable();

// Reads a table: 16 bits of alphabet size, then the run bytes.
bool CmpHuffReadTable(CCmpBitReader* bits, CCmpHuffBuilder* builder, CCmpHuffTable* table);

// A code for writing.
struct CCmpHuffCode {
    unsigned symbols;  // alphabet size written: the highest coded symbol + 1
    uint8_t lengths[CMP_HUFF_MAX_ALPHABET];
    uint32_t codes[CMP_HUFF_MAX_ALPHABET];
};

// Length-limited code for the counts of an alphabet (at most
// CMP_HUFF_MAX_ALPHABET symbols; the counts must total less than 2^32).
// With fewer than two counted symbols every length is 0 and a counted symbol
// is written with 0 bits.
void CmpHuffMakeCode(CCmpHuffCode* code, const uint32_t* counts, unsigned alphabet);

// Writes the alphabet size and the lengths as run bytes.
void CmpHuffWriteTable(CCmpBitWriter* writer, const CCmpHuffCode& code);

inline void CmpHuffWrite(CCmpBitWriter* writer, const CCmpHuffCode& code, unsigned symbol) {
    writer->Write(code.codes[symbol], code.lengths[symbol]);
}

// The fixed code of the run bytes for writing.
const CCmpHuffCode& CmpHuffRunCode();
