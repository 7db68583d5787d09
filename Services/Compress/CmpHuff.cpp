/*
 * Turns code lengths into decode tables and symbol counts into codes. On the reading side
 * CmpHuffBegin resets a builder, CmpHuffAddRun feeds it run bytes until every symbol has a length,
 * and CmpHuffBuild fills the table. On the writing side CmpHuffMakeCode shapes a tree, limits its
 * depth and hands out codes, and CmpHuffWriteTable sends only the lengths. Both sides take the
 * first code of each length from HuffStartCodes and count down through symbols in increasing
 * order, so equal lengths give equal codes and the codes themselves need not be sent.
 */
#include "Services/Compress/CmpHuff.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr unsigned HASH_SIZE = CCmpHuffTable::HASH_SIZE;
// Deepest leaf a code built from counts can have before it is limited.
constexpr unsigned MAX_POSSIBLE_BITS = 48;
constexpr unsigned HUFF_MAX_CODE_BITS = CMP_HUFF_LENGTHS - 1;
// Ends a builder list. Symbols stay below 65535 because CmpHuffBegin caps the alphabet at that
// size, so this value cannot be a real symbol.
constexpr uint16_t HUFF_NO_SYMBOL = 0xFFFF;

// Lengths of the fixed run-byte code; the other 160 byte values have 16 bits.
struct CHuffRunGroup {
    uint8_t length;
    uint8_t count;
    uint8_t bytes[16];
};

constexpr CHuffRunGroup s_huffRunGroups[] = {
    {3, 3, {8, 9, 10}},
    {4, 4, {0, 7, 11, 12}},
    {5, 4, {6, 41, 42, 224}},
    {6, 8, {4, 5, 32, 40, 43, 44, 64, 74}},
    {7, 7, {3, 13, 37, 38, 39, 72, 73}},
    {8, 6, {36, 71, 75, 76, 105, 106}},
    {9, 10, {35, 70, 96, 99, 103, 104, 136, 137, 160, 232}},
    {10, 16, {1, 2, 45, 67, 68, 69, 101, 102, 128, 135, 138, 168, 169, 192, 201, 233}},
    {11, 13, {14, 77, 100, 107, 108, 132, 133, 139, 164, 165, 170, 200, 229}},
    {12, 7, {131, 134, 166, 167, 199, 202, 231}},
    {13, 6, {34, 46, 140, 196, 228, 230}},
    {14, 4, {78, 109, 198, 236}},
    {15, 8, {15, 16, 17, 141, 171, 172, 204, 234}},
};

constexpr std::array<uint8_t, CMP_HUFF_RUN_SYMBOLS> HuffRunLengths() {
    std::array<uint8_t, CMP_HUFF_RUN_SYMBOLS> lengths{};
    lengths.fill(16);
    for (const CHuffRunGroup& group : s_huffRunGroups)
        for (unsigned i = 0; i < group.count; ++i)
            lengths[group.bytes[i]] = group.length;
    return lengths;
}

constexpr std::array<uint8_t, CMP_HUFF_RUN_SYMBOLS> s_huffRunLengths = HuffRunLengths();

// First (highest) code of each length for the per-length symbol counts;
// false when the counts over-subscribe the code space.
bool HuffStartCodes(const unsigned counts[CMP_HUFF_LENGTHS], uint32_t start[CMP_HUFF_LENGTHS]) {
    int64_t code = 0;
    for (unsigned length = 0; length < CMP_HUFF_LENGTHS; ++length) {
        if (length)
            code = 2 * code + 1;
        start[length] = uint32_t(code);
        code -= counts[length];
        // A full code stays at -1 through the longer lengths, since 2 * -1 + 1 is -1, so one more
        // symbol at a later length drops it to -2 and is refused.
        if (code < -1)
            return false;
    }
    return true;
}

// Every 11-bit pattern that begins with the code gets the same entry. The 2-bit code 11 fills the
// 512 slots from 1536 to 2047, and a 0-bit code fills all 2048.
void HuffFillDirect(CCmpHuffTable* table, uint32_t code, unsigned length, uint16_t symbol,
                    bool* valid) {
    const unsigned first = code << (CMP_HUFF_DIRECT_BITS - length);
    const unsigned slots = 1u << (CMP_HUFF_DIRECT_BITS - length);
    for (unsigned i = 0; i < slots; ++i) {
        const unsigned hashSlot = first + i;
        ASSERT(hashSlot < HASH_SIZE);
        if (hashSlot >= HASH_SIZE) {
            *valid = false;
            return;
        }
        table->direct[hashSlot] = {symbol, uint8_t(length)};
    }
}

// Goes through the same builder as a transmitted table. A bare length works as a run byte here
// because lengths up to 16 leave the upper three bits 0, which means a run of one symbol.
CCmpHuffTable HuffBuildRunTable() {
    CCmpHuffBuilder* builder = new CCmpHuffBuilder;
    CmpHuffBegin(builder, CMP_HUFF_RUN_SYMBOLS);
    for (unsigned symbol = CMP_HUFF_RUN_SYMBOLS; symbol-- > 0;)
        CmpHuffAddRun(builder, s_huffRunLengths[symbol]);
    CCmpHuffTable table;
    const bool built = CmpHuffBuild(builder, &table);
    ASSERT(built);
    delete builder;
    return table;
}

// Canonical codes for the lengths of code->symbols symbols (length 0: none).
void HuffAssignCodes(CCmpHuffCode* code) {
    unsigned counts[CMP_HUFF_LENGTHS] = {};
    for (unsigned symbol = 0; symbol < code->symbols; ++symbol)
        if (code->lengths[symbol])
            ++counts[code->lengths[symbol]];
    uint32_t next[CMP_HUFF_LENGTHS];
    const bool valid = HuffStartCodes(counts, next);
    ASSERT(valid);
    // Increasing symbol order matches the builder's lists. Changing it would give codes that the
    // decode table maps to other symbols.
    for (unsigned symbol = 0; symbol < code->symbols; ++symbol)
        if (code->lengths[symbol])
            code->codes[symbol] = next[code->lengths[symbol]]--;
}

CCmpHuffCode HuffBuildRunCode() {
    CCmpHuffCode code{};
    code.symbols = CMP_HUFF_RUN_SYMBOLS;
    std::copy(s_huffRunLengths.begin(), s_huffRunLengths.end(), code.lengths);
    HuffAssignCodes(&code);
    return code;
}

// Leaf depths of the Huffman tree of the sorted symbols (highest count
// first), counted per depth. One array holds the nodes in the order they are
// appended: leaves by increasing count and combined nodes; the two oldest
// uncombined nodes are always the two lightest, and a leaf wins a tie.
void HuffTreeDepths(const uint32_t* counts, const uint16_t* sorted, unsigned used,
                    unsigned groupCount[MAX_POSSIBLE_BITS + 1]) {
    constexpr unsigned MAX_NODES = 2 * CMP_HUFF_MAX_ALPHABET;
    uint64_t weight[MAX_NODES];
    unsigned parent[MAX_NODES];
    bool leaf[MAX_NODES];
    unsigned size = 0, oldest = 0, leaves = 0;
    for (;;) {
        const unsigned uncombined = size - oldest;
        const uint64_t leafCount = leaves < used ? counts[sorted[used - 1 - leaves]] : 0;
        if (leaves < used && (uncombined < 2 || weight[oldest] + weight[oldest + 1] >= leafCount)) {
            weight[size] = leafCount;
            leaf[size++] = true;
            ++leaves;
        } else if (uncombined >= 2) {
            weight[size] = weight[oldest] + weight[oldest + 1];
            parent[oldest++] = size;
            parent[oldest++] = size;
            leaf[size++] = false;
        } else {
            break;
        }
    }
    unsigned depth[MAX_NODES];
    depth[size - 1] = 0;
    // A parent is appended after its children, so walking down from the root at size - 1 finds
    // each parent's depth already set.
    for (unsigned node = size - 1; node-- > 0;) {
        depth[node] = depth[parent[node]] + 1;
        if (!leaf[node])
            continue;
        const unsigned bitCount = depth[node];
        // Counts that total less than 2^32 stay under this bound: a leaf at depth 46 would already
        // need a total of at least 4807526976, the Fibonacci worst case.
        ASSERT(bitCount < MAX_POSSIBLE_BITS);
        ++groupCount[std::min(bitCount, MAX_POSSIBLE_BITS - 1)];
    }
}

// Moves leaves deeper than 31 up: two leave the deepest depth, one joins the
// depth above it, and a leaf of the deepest shallower depth j moves to j + 1
// with the two beside it.
void HuffLimitDepths(unsigned groupCount[MAX_POSSIBLE_BITS + 1]) {
    for (unsigned length = MAX_POSSIBLE_BITS; length > HUFF_MAX_CODE_BITS; --length) {
        while (groupCount[length] >= 2) {
            unsigned j = length - 2;
            while (j > 0 && !groupCount[j])
                --j;
            if (!groupCount[j])
                break;
            // Each step keeps both the number of leaves (-2 + 1 + 2 - 1 = 0) and the used code
            // space: the pair at length equals one leaf at length - 1, and one leaf at j equals
            // two at j + 1. The code therefore stays complete.
            groupCount[length] -= 2;
            groupCount[length - 1] += 1;
            groupCount[j + 1] += 2;
            groupCount[j] -= 1;
        }
    }
    ASSERT(!groupCount[0]);
}

}  // namespace

// Must come before the runs of each table. The next array is left as it is, because a symbol's
// link is written when the symbol is pushed. With 0 symbols the iterator starts at -1 and the
// builder is done at once.
void CmpHuffBegin(CCmpHuffBuilder* state, unsigned symbols) {
    ASSERT(symbols < CMP_HUFF_MAX_SYMBOLS);
    state->totalSymbolCount = int(std::min(symbols, CMP_HUFF_MAX_SYMBOLS - 1));
    state->iterator = state->totalSymbolCount - 1;
    state->symbolCount = 0;
    std::fill(std::begin(state->lengthCounts), std::end(state->lengthCounts), 0);
    std::fill(std::begin(state->heads), std::end(state->heads), HUFF_NO_SYMBOL);
}

bool CmpHuffAddRun(CCmpHuffBuilder* state, unsigned runByte) {
    ASSERT(state->iterator < state->totalSymbolCount);
    if (state->iterator >= state->totalSymbolCount)
        return false;
    const unsigned length = runByte & 31;
    const int run = int((runByte >> 5) & 7) + 1;
    // Checked before anything changes, so a refused run leaves the builder as it was. Once the
    // iterator is -1 even a run of one is refused.
    if (run > state->iterator + 1)
        return false;
    for (int i = 0; i < run; ++i) {
        const uint16_t symbol = uint16_t(state->iterator--);
        // Symbols of length 0 use up their place in the alphabet but join no list and are not
        // counted.
        if (!length)
            continue;
        state->next[symbol] = state->heads[length];
        state->heads[length] = symbol;
        ++state->lengthCounts[length];
        ++state->symbolCount;
    }
    return true;
}

bool CmpHuffBuild(CCmpHuffBuilder* state, CCmpHuffTable* table) {
    // The 0-bit code fills the whole direct table, so each decode answers symbol n - 1 and takes
    // no bits. An empty alphabet skips this and gets a table that matches nothing.
    if (!state->symbolCount && state->totalSymbolCount > 0) {
        const uint16_t symbol = uint16_t(state->totalSymbolCount - 1);
        state->next[symbol] = HUFF_NO_SYMBOL;
        state->heads[0] = symbol;
        state->lengthCounts[0] = 1;
        state->symbolCount = 1;
    }
    unsigned counts[CMP_HUFF_LENGTHS];
    std::copy(std::begin(state->lengthCounts), std::end(state->lengthCounts), counts);
    uint32_t start[CMP_HUFF_LENGTHS];
    if (!HuffStartCodes(counts, start))
        return false;

    std::fill(std::begin(table->direct), std::end(table->direct),
              CCmpHuffEntry{0, CMP_HUFF_NOT_DIRECT});
    table->longCodeCount = 0;
    unsigned processed = 0, longUsed = 0, beyondShort = 0;
    bool valid = true;
    for (unsigned length = 0; length < CMP_HUFF_LENGTHS && valid; ++length) {
        uint32_t code = start[length];
        for (uint16_t symbol = state->heads[length]; symbol != HUFF_NO_SYMBOL && valid;
             symbol = state->next[symbol], --code) {
            ++processed;
            ASSERT(processed <= state->symbolCount);
            // Stops the walk when the lists hold more symbols than were counted, which also ends a
            // list that loops back on itself.
            if (processed > state->symbolCount)
                return false;
            // Lengths 9 to 11 count towards the limit although they are stored in the direct
            // table. Codes over 11 bits are part of the same count, so longUsed stays within
            // longSymbols.
            if (length > CMP_HUFF_SHORT_BITS && ++beyondShort > CMP_HUFF_MAX_LONG_SYMBOLS)
                valid = false;
            else if (length <= CMP_HUFF_DIRECT_BITS)
                HuffFillDirect(table, code, length, symbol, &valid);
            else
                table->longSymbols[longUsed++] = symbol;
        }
        if (valid && length > CMP_HUFF_DIRECT_BITS && counts[length])
            table->longCodes[table->longCodeCount++] = {
                (code + 1) << (32 - length), uint16_t(longUsed - 1), uint8_t(length)};
    }
    return valid;
}

// Called when the direct lookup finds no entry. Descriptors run from short to long lengths while
// their smallest codes fall, so the first one not above the peeked bits gives the length. The
// distance from the smallest code, in steps of one code, counts back from the length's last
// symbol. Bits below every smallest code match nothing.
bool CmpHuffDecodeLong(const CCmpHuffTable& table, CCmpBitReader* bits, unsigned* symbol) {
    const uint32_t peek = bits->Peek32();
    for (unsigned i = 0; i < table.longCodeCount; ++i) {
        const CCmpHuffLongCode& code = table.longCodes[i];
        if (code.smallest > peek)
            continue;
        *symbol = table.longSymbols[code.last - ((peek - code.smallest) >> (32 - code.length))];
        uint32_t taken;
        return bits->Take(code.length, &taken);
    }
    return false;
}

const CCmpHuffTable& CmpHuffRunTable() {
    static const CCmpHuffTable s_table = HuffBuildRunTable();
    return s_table;
}

const CCmpHuffCode& CmpHuffRunCode() {
    static const CCmpHuffCode s_code = HuffBuildRunCode();
    return s_code;
}

bool CmpHuffReadTable(CCmpBitReader* bits, CCmpHuffBuilder* builder, CCmpHuffTable* table) {
    uint32_t symbols;
    if (!bits->Read(16, &symbols))
        return false;
    CmpHuffBegin(builder, symbols);
    const CCmpHuffTable& runs = CmpHuffRunTable();
    while (!CmpHuffDone(builder)) {
        unsigned runByte;
        // The result is ignored because the last codes may lie in fewer than 32 remaining bits;
        // CmpHuffDecode fails by itself when a code's bits are missing.
        bits->Fill(CMP_MAX_ENCODED_BITS);
        if (!CmpHuffDecode(runs, bits, &runByte) || !CmpHuffAddRun(builder, runByte))
            return false;
    }
    return CmpHuffBuild(builder, table);
}

void CmpHuffMakeCode(CCmpHuffCode* code, const uint32_t* counts, unsigned alphabet) {
    ASSERT(alphabet <= CMP_HUFF_MAX_ALPHABET);
    unsigned symbols = std::min(alphabet, unsigned(CMP_HUFF_MAX_ALPHABET));
    // Dropping uncounted symbols from the end shortens the table. It also makes a lone counted
    // symbol number symbols - 1, the one CmpHuffBuild gives the 0-bit code.
    while (symbols && !counts[symbols - 1])
        --symbols;
    code->symbols = symbols;
    memset(code->lengths, 0, sizeof(code->lengths));
    memset(code->codes, 0, sizeof(code->codes));

    uint16_t sorted[CMP_HUFF_MAX_ALPHABET];
    unsigned used = 0;
    for (unsigned symbol = 0; symbol < symbols; ++symbol)
        if (counts[symbol])
            sorted[used++] = uint16_t(symbol);
    if (used < 2)
        return;
    // Higher counts come first and so receive the shorter lengths. Ties go to the lower symbol,
    // which makes the order independent of the sort.
    std::sort(sorted, sorted + used, [counts](uint16_t a, uint16_t b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });

    unsigned groupCount[MAX_POSSIBLE_BITS + 1] = {};
    HuffTreeDepths(counts, sorted, used, groupCount);
    HuffLimitDepths(groupCount);
    unsigned length = 1;
    for (unsigned i = 0; i < used; ++i) {
        // The tree supplies only how many codes each length has; the lengths are dealt out here
        // from short to long along the sorted symbols.
        while (length < HUFF_MAX_CODE_BITS && !groupCount[length])
            ++length;
        if (groupCount[length])
            --groupCount[length];
        code->lengths[sorted[i]] = uint8_t(length);
    }
    HuffAssignCodes(code);
}

void CmpHuffWriteTable(CCmpBitWriter* writer, const CCmpHuffCode& code) {
    writer->Write(code.symbols, 16);
    const CCmpHuffCode& runs = CmpHuffRunCode();
    for (unsigned symbol = code.symbols; symbol > 0;) {
        const unsigned length = code.lengths[symbol - 1];
        unsigned run = 1;
        // Eight is the longest run that three bits can hold, and run < symbol keeps the comparison
        // from reading before symbol 0. Lengths 1, 2, 2 give the byte 1 << 5 | 2 = 34 for symbols
        // 2 and 1, then 1 for symbol 0.
        while (run < 8 && run < symbol && code.lengths[symbol - 1 - run] == length)
            ++run;
        CmpHuffWrite(writer, runs, (run - 1) << 5 | length);
        symbol -= run;
    }
}
