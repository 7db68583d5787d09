/*
 * Turns shader constant tokens into built-in ids and feeds a shader's constants to the device. A
 * binding with a built-in id only has its register recorded for the caller; any other is looked up
 * by token, first among the draw's constants, then in a global table shared by all draws, and
 * written at once. Register writes go through a shadow copy that drops unchanged values. The
 * lookups bisect, so both token lists must be in ascending order.
 */
#include "Engine/Gr/Dx9/DxShaderConst.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace {

// The smallest token, 0x300DAF41, is far above the ids, so one word can carry either an id or a
// token, and a compare with DX_CONST_COUNT tells which.
struct DxConstBuiltin {
    uint32_t token;
    uint32_t id;
};

// The built-in ids, sorted by token.
constexpr DxConstBuiltin kDxConstBuiltins[DX_CONST_COUNT] = {
    {0x300DAF41, 23}, {0x3025FDF8, 51}, {0x3036E864, 26}, {0x303EBB81, 5},
    {0x303F9CBE, 47}, {0x308833EF, 52}, {0x30A1D2B5, 48}, {0x30EA69E6, 53},
    {0x3103A15A, 7},  {0x310408AC, 49}, {0x311E2790, 55}, {0x314C9FDD, 54},
    {0x315B8673, 45}, {0x31663EA3, 50}, {0x31B97327, 43}, {0x31DBD758, 25},
    {0x33506B39, 6},  {0x357970D9, 44}, {0x359E28EE, 15}, {0x35B8AF24, 59},
    {0x3674487D, 29}, {0x3674487E, 30}, {0x37BEE87D, 1},  {0x39D67A8B, 8},
    {0x39F100C1, 56}, {0x3E71021F, 16}, {0x3E8B8855, 60}, {0x3F4721AE, 31},
    {0x3F4721AF, 32}, {0x42A953BC, 9},  {0x42C3D9F2, 57}, {0x42E868B3, 58},
    {0x4743DB50, 17}, {0x4819FADF, 33}, {0x4819FAE0, 34}, {0x4B7C2CED, 10},
    {0x4DB5681E, 42}, {0x4E958DEE, 3},  {0x4F57E8DC, 41}, {0x5016B481, 18},
    {0x50ECD410, 35}, {0x50ECD411, 36}, {0x544F061E, 11}, {0x56F9E3F4, 0},
    {0x58E98DB2, 19}, {0x5D21DF4F, 12}, {0x61BC66E3, 20}, {0x65F4B880, 13},
    {0x664C9D99, 46}, {0x6A8F4014, 21}, {0x6EC791B1, 14}, {0x73621945, 22},
    {0x77F453D1, 27}, {0x85CCA0F8, 2},  {0x8937D03C, 28}, {0x894BCB5B, 38},
    {0x9B7F2034, 24}, {0xBEE568EF, 37}, {0xC10CDFBE, 39}, {0xC7BEEF0B, 61},
    {0xCB3AEB44, 40}, {0xE648F6C0, 4},
};

// Lower-bound bisection over count keys read by keyOf(index).
template <class FKey>
uint32_t DxConstLowerBound(uint32_t count, uint32_t key, FKey keyOf) {
    // Ends at the first index whose key is not below the wanted one, or at count if there is none,
    // so callers must check both range and equality. For 20 in 10, 20, 30: mid 1 lowers high to 1,
    // mid 0 raises low to 1, and 1 is returned.
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (keyOf(mid) < key)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// A function-local static is built at the first call, so constants can be set during static
// initialisation.
TFArray<DxConstEntry>& DxConstGlobalTable() {
    static TFArray<DxConstEntry> s_table;
    return s_table;
}

}  // namespace

uint32_t DxConstGetId(uint32_t token) {
    // Every token is looked up: no arithmetic test on the token holds for
    // all 62 rows.
    const uint32_t index =
        DxConstLowerBound(DX_CONST_COUNT, token, [](uint32_t i) { return kDxConstBuiltins[i].token; });
    // A token above the last row gives an index one past the table, so the range is tested first.
    // An unknown token is returned unchanged: 0x3674487D gives 29, 0x12345678 stays as it is.
    return index < DX_CONST_COUNT && kDxConstBuiltins[index].token == token ? kDxConstBuiltins[index].id : token;
}

// Scans every row because the table is ordered by token, not id; 0 means no such id.
uint32_t DxConstGetToken(uint32_t id) {
    for (const DxConstBuiltin& row : kDxConstBuiltins)
        if (row.id == id)
            return row.token;
    return 0;
}

uint32_t DxConstGetRegisterCount(uint32_t matrixKind) {
    if (matrixKind > 6)
        return 1;
    return matrixKind == 1 || matrixKind == 3 || matrixKind == 4 ? 3 : 4;
}

void DxSetGlobalConstant(uint32_t token, const float values[4]) {
    TFArray<DxConstEntry>& table = DxConstGlobalTable();
    unsigned index;
    DxConstEntry* entry = table.SortedFind<uint32_t>(token, &index);
    if (!entry) {
        // On a miss, index is where the token belongs, so inserting there keeps the order that the
        // bisection in DxConstFindValue relies on.
        table.Insert(index, DxConstEntry{token, {}});
        entry = &table[index];
    }
    std::memcpy(entry->values, values, sizeof(entry->values));
}

// The pointer leads into the live table, and setting a new token can move its entries, so fetch it
// again after such a call.
const DxConstEntry* DxGetGlobalConstants(uint32_t* count) {
    TFArray<DxConstEntry>& table = DxConstGlobalTable();
    *count = table.Count();
    return table.Ptr();
}

// A draw's own value hides a global one with the same token. Each path fills out, with zeros when
// the token is in neither list, so the caller can send it without a check.
void DxConstFindValue(uint32_t token, uint32_t drawCount, const uint32_t* drawTokens,
                      const float (*drawRows)[4], uint32_t globalCount, const DxConstEntry* global,
                      uint32_t modelFileId, float out[4]) {
    ASSERTMSG(token >= DX_CONST_COUNT, "token >= DX_CONST_COUNT");
    const uint32_t drawIndex = DxConstLowerBound(drawCount, token, [&](uint32_t i) { return drawTokens[i]; });
    if (drawIndex < drawCount && drawTokens[drawIndex] == token) {
        std::memcpy(out, drawRows[drawIndex], 4 * sizeof(float));
        return;
    }
    const uint32_t globalIndex = DxConstLowerBound(globalCount, token, [&](uint32_t i) { return global[i].token; });
    if (globalIndex < globalCount && global[globalIndex].token == token) {
        std::memcpy(out, global[globalIndex].values, 4 * sizeof(float));
        return;
    }
    char text[9] = {};
    if (token)
        Token32ToStr(token, text, sizeof(text));
    LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                    "File '0x%x': Shader constant 0x%08x (\"%s\") has not been set.", modelFileId, token, text);
    std::memset(out, 0, 4 * sizeof(float));
}

void DxConstBindVertexConstants(DxContext* context, const uint32_t* bindings, uint32_t pairCount,
                                uint32_t drawCount, const uint32_t* drawTokens, const float (*drawRows)[4],
                                uint32_t modelFileId, uint32_t registers[DX_CONST_COUNT]) {
    // 0xFFFFFFFF marks a built-in constant that this shader does not bind.
    for (uint32_t id = 0; id < DX_CONST_COUNT; ++id)
        registers[id] = 0xFFFFFFFF;
    uint32_t globalCount;
    const DxConstEntry* global = DxGetGlobalConstants(&globalCount);
    for (uint32_t pair = 0; pair < pairCount; ++pair) {
        const uint32_t id = bindings[2 * pair];
        const uint32_t location = bindings[2 * pair + 1];
        if (id < DX_CONST_COUNT) {
            registers[id] = location;
            continue;
        }
        // Only the register number is used, so a token constant fills a single register: 0x10008
        // writes register 8. Built-in ids keep the whole word, count included.
        const uint32_t reg = location & 0xFFFF;
        float value[4];
        DxConstFindValue(id, drawCount, drawTokens, drawRows, globalCount, global, modelFileId, value);
        DxConstSetVertexRegister(context, reg, value);
    }
}

namespace {

// N comes from the shadow array, so the vertex and pixel shadows may differ in size. Registers
// past the end have no shadow and are sent every time. Skipping a send is right only while the
// shadow matches the device, so constants should not be written around it.
template <uint32_t N>
void DxConstSetShadowed(DxContext* context, float (&shadow)[N][4], uint32_t reg, const float value[4],
                        HRESULT (*send)(DxContext*, uint32_t, const float*)) {
    if (reg >= N) {
        send(context, reg, value);
        return;
    }
    // Compares bytes, not numbers: 0.0 and -0.0 count as different and are sent, while a NaN with
    // the same bits is skipped.
    if (std::memcmp(shadow[reg], value, sizeof(shadow[reg])) == 0)
        return;
    std::memcpy(shadow[reg], value, sizeof(shadow[reg]));
    send(context, reg, value);
}

}  // namespace

void DxConstSetVertexRegister(DxContext* context, uint32_t reg, const float value[4]) {
    DxConstSetShadowed(context, context->vertexShadow, reg, value, DxMirrorSetVertexConstant);
}

void DxConstSetPixelRegister(DxContext* context, uint32_t reg, const float value[4]) {
    DxConstSetShadowed(context, context->pixelShadow, reg, value, DxMirrorSetPixelConstant);
}
