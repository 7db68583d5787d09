// One-shot decoder of the dictionary codec.
#include "Services/Compress/CmpDict.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Compress/CmpDictFast.h"
#include "Services/Compress/CmpHuff.h"

#include <cstring>

namespace {

// Largest distance between two old-data positions, beyond the minimum old
// match, that keeps the cursor on the old data.
constexpr int64_t DICT_NEAR_OLD_SPAN = 255;

struct CDictTables {
    CCmpHuffBuilder builder;
    CCmpHuffTable literals;   // L
    CCmpHuffTable distances;  // D
    CCmpHuffTable positions;  // P, method 1
};

struct CDictDecoder {
    CCmpBitReader* bits;
    uint8_t* output;
    unsigned outputBytes;
    unsigned produced;
    const uint8_t* old;
    unsigned oldBytes;
    unsigned minWindow;
    unsigned minOld;
    int64_t cursor;   // position in the old data that follows the output
    int64_t lastOld;  // position of the last old-data match
};

bool DictSymbol(CCmpBitReader* bits, const CCmpHuffTable& table, unsigned* symbol) {
    bits->Fill(CMP_MAX_ENCODED_BITS);
    return CmpHuffDecode(table, bits, symbol);
}

bool DictValue(CCmpBitReader* bits, const CCmpValueCode& code, uint32_t* value) {
    uint32_t extra;
    if (!bits->Read(code.extraBits, &extra))
        return false;
    *value = code.base | extra;
    return true;
}

bool DictWindowMatch(CDictDecoder* dec, const CDictTables& tables, unsigned lengthCode) {
    uint32_t lengthValue, distanceCode, distanceValue;
    if (!DictValue(dec->bits, s_cmpLengthCodes[lengthCode], &lengthValue) ||
        !DictSymbol(dec->bits, tables.distances, &distanceCode) ||
        distanceCode >= CMP_DICT_DISTANCE_CODES ||
        !DictValue(dec->bits, CmpDictClassCode(distanceCode), &distanceValue))
        return false;
    const unsigned length = lengthValue + dec->minWindow;
    const unsigned distance = distanceValue + 1;
    if (length > dec->outputBytes - dec->produced || distance > dec->produced)
        return false;
    CmpDictCopyMatch(dec->output + dec->produced, distance, length);
    dec->produced += length;
    dec->cursor += length;
    return true;
}

bool DictOldMatch(CDictDecoder* dec, const CDictTables& tables, unsigned lengthCode) {
    uint32_t lengthValue, positionCode, magnitude;
    if (!DictValue(dec->bits, s_cmpLengthCodes[lengthCode], &lengthValue) ||
        !DictSymbol(dec->bits, tables.positions, &positionCode) ||
        positionCode >= CMP_DICT_POSITION_CODES ||
        !DictValue(dec->bits, CmpDictClassCode(positionCode >> 1), &magnitude))
        return false;
    const unsigned length = lengthValue + dec->minOld;
    const int64_t position = dec->cursor + ((positionCode & 1) ? -int64_t(magnitude) : magnitude);
    if (position < 0 || position + length > dec->oldBytes ||
        length > dec->outputBytes - dec->produced)
        return false;
    memcpy(dec->output + dec->produced, dec->old + position, length);
    dec->produced += length;
    const int64_t jump = position - dec->lastOld;
    const int64_t near = dec->minOld + DICT_NEAR_OLD_SPAN;
    dec->cursor = (jump <= near && jump >= -near) ? position + length : dec->cursor + length;
    dec->lastOld = position;
    return true;
}

// Runs the fast loop over the block's symbols while it has room; false for
// corruption. The careful loop goes on where it stops.
bool DictDecodeFast(CDictDecoder* dec, const CDictTables& tables, unsigned* budget) {
    CCmpDictFastRun run{dec->bits, dec->output, dec->output + dec->produced,
                        dec->output + dec->outputBytes, dec->minWindow, *budget, 0, 0};
    const ECmpDictFast result = CmpDictDecodeFast(&run, tables.literals, tables.distances);
    const unsigned produced = unsigned(run.output - dec->output);
    dec->cursor += produced - dec->produced;
    dec->produced = produced;
    *budget = run.blockSymbols;
    return result == CMP_DICT_FAST_STOPPED;
}

bool DictDecodeBlock(CDictDecoder* dec, CDictTables* tables, unsigned method) {
    CCmpBitReader* bits = dec->bits;
    uint32_t budgetCode;
    if (!CmpHuffReadTable(bits, &tables->builder, &tables->literals) ||
        !CmpHuffReadTable(bits, &tables->builder, &tables->distances) ||
        (method == CMP_METHOD_DELTA &&
         !CmpHuffReadTable(bits, &tables->builder, &tables->positions)) ||
        !bits->Read(4, &budgetCode))
        return false;
    for (unsigned budget = (budgetCode + 1) * CMP_DICT_BLOCK_UNIT;
         budget && dec->produced < dec->outputBytes; --budget) {
        if (method == CMP_METHOD_DICT && !DictDecodeFast(dec, *tables, &budget))
            return false;
        if (!budget || dec->produced == dec->outputBytes)
            break;
        unsigned symbol;
        if (!DictSymbol(bits, tables->literals, &symbol))
            return false;
        if (symbol < CMP_DICT_LITERALS) {
            dec->output[dec->produced++] = uint8_t(symbol);
            ++dec->cursor;
        } else if (symbol < CMP_DICT_ALPHABET) {
            if (!DictWindowMatch(dec, *tables, symbol - CMP_DICT_LITERALS))
                return false;
        } else if (method == CMP_METHOD_DELTA && symbol < CMP_DELTA_ALPHABET) {
            if (!DictOldMatch(dec, *tables, symbol - CMP_DICT_ALPHABET))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool CmpDictDecode(uint8_t* output, unsigned outputBytes, CCmpBitReader* bits, unsigned method,
                   const uint8_t* oldSourceData, unsigned oldSourceBytes) {
    CDictDecoder dec{bits, output, outputBytes, 0, oldSourceData, oldSourceBytes, 0, 0, 0, 0};
    uint32_t minimum;
    if (!bits->Read(4, &minimum))
        return false;
    dec.minWindow = minimum + 1;
    if (method == CMP_METHOD_DELTA) {
        if (!bits->Read(4, &minimum))
            return false;
        dec.minOld = minimum + 1;
    }
    auto* tables = static_cast<CDictTables*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CDictTables), MEM_CATEGORY_ARCHIVE));
    bool valid = true;
    while (valid && dec.produced < outputBytes)
        valid = DictDecodeBlock(&dec, tables, method);
    MemFree(tables);
    return valid;
}
