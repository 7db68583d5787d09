// The 4-bit alpha tables, and the start-up check of them and of the
// channel conversion tables.

#include "Engine/Gr/Img/ImgDxtTables.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

#include "Core/Common/Assert.h"

namespace {

// Eight passes fill all 16 rows: row alpha gets value * alpha / 15 with rounding, and row 15 -
// alpha gets what is left of value. Value 255 gives (1785 + 8) / 15 = 119 in row 7 and 136 in row
// 8, so two weights that add to 15 give parts that add back to 255.
constexpr ImgAlphaBlendTable ImgDxtBuildAlphaBlendTable() {
    ImgAlphaBlendTable table{};
    for (uint32_t alpha = 0; alpha < 8; ++alpha) {
        for (uint32_t value = 0; value < 256; ++value) {
            table[alpha][value] = (value * alpha + 8) / 15;
            // Taken as the remainder and not rounded by itself: value 1 gives 1 in row 7, and (8 +
            // 8) / 15 would give 1 in row 8 as well, a sum of 2.
            table[15 - alpha][value] = value - table[alpha][value];
        }
    }
    return table;
}

// Repeats the 4-bit alpha in both halves of the top byte and leaves the colour bits zero: 8
// becomes 0x88000000 and 15 becomes 0xFF000000.
constexpr std::array<uint32_t, 16> ImgDxtBuildAlphaExpandTable() {
    std::array<uint32_t, 16> table{};
    for (uint32_t alpha = 0; alpha < 16; ++alpha)
        table[alpha] = 0x11000000u * alpha;
    return table;
}

// The rule of one conversion table: widening repeats the bits, narrowing
// rounds to the nearest level.
struct ImgPrecRule {
    unsigned sourceBits;
    unsigned destBits;
    uint32_t (*expected)(uint32_t a);
    const char* text;
};

// Narrowing takes a small part off a before it adds half a step, or the top value would leave the
// narrower field: from 8 to 5 bits, 255 gives (255 - 7 + 4) >> 3 = 31, but 259 >> 3 is 32.
const ImgPrecRule s_imgPrecRules[] = {
    {4, 5, [](uint32_t a) { return 2 * a + a / 8; }, "g_imgPrecTable[offset] == EQ_UP(5, 4, a)"},
    {4, 6, [](uint32_t a) { return 4 * a + a / 4; }, "g_imgPrecTable[offset] == EQ_UP(6, 4, a)"},
    {4, 8, [](uint32_t a) { return 17 * a; }, "g_imgPrecTable[offset] == EQ_UP(8, 4, a)"},
    {5, 4, [](uint32_t a) { return (a - a / 16 + 1) >> 1; }, "g_imgPrecTable[offset] == EQ_DN(4, 5, a)"},
    {5, 6, [](uint32_t a) { return 2 * a + a / 16; }, "g_imgPrecTable[offset] == EQ_UP(6, 5, a)"},
    {5, 8, [](uint32_t a) { return 8 * a + a / 4; }, "g_imgPrecTable[offset] == EQ_UP(8, 5, a)"},
    {6, 4, [](uint32_t a) { return (a - a / 16 + 2) >> 2; }, "g_imgPrecTable[offset] == EQ_DN(4, 6, a)"},
    {6, 5, [](uint32_t a) { return (a - a / 32 + 1) >> 1; }, "g_imgPrecTable[offset] == EQ_DN(5, 6, a)"},
    {6, 8, [](uint32_t a) { return 4 * a + a / 16; }, "g_imgPrecTable[offset] == EQ_UP(8, 6, a)"},
    {8, 4, [](uint32_t a) { return (a - a / 16 + 8) >> 4; }, "g_imgPrecTable[offset] == EQ_DN(4, 8, a)"},
    {8, 5, [](uint32_t a) { return (a - a / 32 + 4) >> 3; }, "g_imgPrecTable[offset] == EQ_DN(5, 8, a)"},
    {8, 6, [](uint32_t a) { return (a - a / 64 + 2) >> 2; }, "g_imgPrecTable[offset] == EQ_DN(6, 8, a)"},
};

// How far entry 2 of one channel with endpoint levels first and second
// decodes from value.
uint32_t ImgDxtSolidError(const uint8_t* widen, uint32_t value, uint32_t first, uint32_t second, bool threeColor) {
    const uint32_t decoded = threeColor ? ImgDxtInterpolate(widen[first], widen[second], 1, 1, 2)
                                        : ImgDxtInterpolate(widen[first], widen[second], 2, 1, 3);
    return ImgDxtAbsDiff(decoded, value);
}

// The first endpoint pair, in order, that decodes nearest to value.
DxtSolidFit ImgDxtBestSolidFit(uint32_t value, unsigned bits, bool threeColor) {
    const uint8_t* widen = ImgPrecGetTable(bits, 8);
    DxtSolidFit best{0, 0, 255};
    for (uint32_t first = 0; first < (1u << bits); ++first) {
        for (uint32_t second = 0; second < (1u << bits); ++second) {
            const uint32_t error = ImgDxtSolidError(widen, value, first, second, threeColor);
            // Strictly less, so the earliest of several equally near pairs stays and the result
            // does not depend on anything but the arguments.
            if (error < best.error)
                best = {uint8_t(first), uint8_t(second), uint8_t(error)};
        }
    }
    return best;
}

DxtSolidTable ImgDxtBuildSolidTable(unsigned bits, bool threeColor) {
    DxtSolidTable table{};
    for (uint32_t value = 0; value < 256; ++value)
        table[value] = ImgDxtBestSolidFit(value, bits, threeColor);
    return table;
}

// The results go into locals first because && would stop at the first failure and leave the later
// tables without their asserts.
bool ImgDxtCheckAllTables() {
    const bool prec = ImgDxtCheckPrecTable(g_imgPrecTable);
    const bool blend = ImgDxtCheckAlphaBlendTable(g_alphaBlendTable);
    const bool expand = ImgDxtCheckAlphaExpandTable(g_alphaExpandTable);
    return prec && blend && expand;
}

}  // namespace

// Constant initialisation puts both alpha tables in place before any dynamic initialiser runs, the
// check at the end of this file included.
constinit const ImgAlphaBlendTable g_alphaBlendTable = ImgDxtBuildAlphaBlendTable();
constinit const std::array<uint32_t, 16> g_alphaExpandTable = ImgDxtBuildAlphaExpandTable();

bool ImgDxtCheckPrecTable(const std::array<uint8_t, IMG_PREC_TABLE_BYTES>& table) {
    bool valid = true;
    for (const ImgPrecRule& rule : s_imgPrecRules) {
        const uint8_t* shared = ImgPrecGetTable(rule.sourceBits, rule.destBits);
        // The position is found in the shared table and then applied to the argument, so a changed
        // copy with the same layout can be checked too.
        const auto offset = static_cast<size_t>(shared - g_imgPrecTable.data());
        for (uint32_t a = 0; a < (1u << rule.sourceBits); ++a) {
            const bool match = table[offset + a] == rule.expected(a);
            ASSERTMSG(match, rule.text);
            valid &= match;
        }
    }
    return valid;
}

bool ImgDxtCheckAlphaBlendTable(const ImgAlphaBlendTable& table) {
    bool valid = true;
    for (uint32_t alpha = 0; alpha < 8; ++alpha) {
        for (uint32_t value = 0; value < 256; ++value) {
            const bool low = table[alpha][value] == (value * alpha + 0x8) / 0xf;
            // Compared with the table's own low row: a wrong low entry breaks both rules, a wrong
            // high entry only this one.
            const bool high = table[0xf - alpha][value] == value - table[alpha][value];
            ASSERTMSG(low, "g_alphaBlendTable[alpha][value] == (value * alpha + 0x8) / 0xf");
            ASSERTMSG(high, "g_alphaBlendTable[0xf - alpha][value] == value - g_alphaBlendTable[alpha][value]");
            valid &= low && high;
        }
    }
    return valid;
}

bool ImgDxtCheckAlphaExpandTable(const std::array<uint32_t, 16>& table) {
    bool valid = true;
    for (uint32_t alpha = 0; alpha < 16; ++alpha) {
        const bool match = table[alpha] == 0x11000000u * alpha;
        ASSERTMSG(match, "g_alphaExpandTable[alpha] == 0x11000000 * alpha");
        valid &= match;
    }
    return valid;
}

const DxtSolidTable& ImgDxtSolidTable(unsigned bits, bool threeColor) {
    // The first call builds all four tables, trying 1,024 or 4,096 endpoint pairs for each of 256
    // values; later calls only index them.
    static const DxtSolidTable s_tables[2][2] = {
        {ImgDxtBuildSolidTable(5, false), ImgDxtBuildSolidTable(5, true)},
        {ImgDxtBuildSolidTable(6, false), ImgDxtBuildSolidTable(6, true)},
    };
    ASSERT(bits == 5 || bits == 6);
    return s_tables[bits == 6][threeColor];
}

bool ImgDxtCheckSolidTable(const DxtSolidTable& table, unsigned bits, bool threeColor) {
    const uint8_t* widen = ImgPrecGetTable(bits, 8);
    for (uint32_t value = 0; value < 256; ++value) {
        const DxtSolidFit& entry = table[value];
        // Must come before the error is computed, since the levels index the widening table.
        if (entry.first >= (1u << bits) || entry.second >= (1u << bits))
            return false;
        const uint32_t error = ImgDxtSolidError(widen, value, entry.first, entry.second, threeColor);
        // Only the error has to equal the best one, so another pair that is equally near also
        // passes. This repeats the full search for each value and costs as much as building the
        // table.
        if (error != entry.error || entry.error != ImgDxtBestSolidFit(value, bits, threeColor).error)
            return false;
    }
    return true;
}

namespace {

// The solid-colour tables are not part of this check, so start-up does not pay for their search.
[[maybe_unused]] const bool s_imgDxtTablesChecked = ImgDxtCheckAllTables();

}  // namespace
