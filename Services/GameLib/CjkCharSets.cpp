/*
 * Looks up an ideograph's set flags in two array reads: its offset from U+4E00 picks a symbol, and
 * a table built at compile time turns the symbol into flags.
 */
#include "Services/GameLib/CjkCharSets.h"

#include "Services/GameLib/CjkCharSetsData.h"

namespace {

constexpr unsigned CJK_SYMBOL_HIGH_BIT = 0x20;  // stands for CJK_SET_SIMPLIFIED

// Six-bit value in Base64 order; any symbol outside the tested ranges, '/' included, gives 63.
constexpr unsigned CjkSymbolValue(char symbol) {
    if (symbol >= 'A' && symbol <= 'Z')
        return unsigned(symbol - 'A');
    if (symbol >= 'a' && symbol <= 'z')
        return unsigned(symbol - 'a') + 26;
    if (symbol >= '0' && symbol <= '9')
        return unsigned(symbol - '0') + 52;
    return symbol == '+' ? 62 : 63;
}

// The low five bits are flags as they stand; the sixth picks 0x40 or 0x80, so no result is 0. 'A'
// (0) gives 0x80, 'g' (32) gives 0x40.
constexpr uint8_t CjkSymbolFlags(char symbol) {
    const unsigned value = CjkSymbolValue(symbol);
    if (value & CJK_SYMBOL_HIGH_BIT)
        return uint8_t((value & ~CJK_SYMBOL_HIGH_BIT) | CJK_SET_SIMPLIFIED);
    return uint8_t(value | CJK_SET_NOT_SIMPLIFIED);
}

// Flags by symbol, for the symbols 0..127.
struct CjkSymbolTable {
    uint8_t flags[128];
};

constexpr CjkSymbolTable CjkMakeSymbolTable() {
    CjkSymbolTable table{};
    for (unsigned symbol = 0; symbol < 128; ++symbol)
        table.flags[symbol] = CjkSymbolFlags(char(symbol));
    return table;
}

constexpr CjkSymbolTable s_cjkSymbolTable = CjkMakeSymbolTable();

// The 2 is one for the inclusive range and one for the string's terminator.
static_assert(sizeof(CJK_CHAR_SET_SYMBOLS) == CJK_IDEOGRAPH_LAST - CJK_IDEOGRAPH_FIRST + 2,
              "one symbol per ideograph");

}  // namespace

uint8_t CjkCharSets(char16_t unit) {
    if (unit < CJK_IDEOGRAPH_FIRST || unit > CJK_IDEOGRAPH_LAST)
        return 0;
    return s_cjkSymbolTable.flags[uint8_t(CJK_CHAR_SET_SYMBOLS[unit - CJK_IDEOGRAPH_FIRST])];
}
