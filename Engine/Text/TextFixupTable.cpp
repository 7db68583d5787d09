/*
 * Finds the row for a hashed tag, a language and a position. A sorted table holds the rows, and a
 * small index built at compile time gives the first row of each hash, from which the lookup walks
 * on through the rows of that hash until one fits. The walk needs rows of one hash to stand
 * together, and their order decides which wins when several fit. Table and index are constant, so
 * lookups share no changing state.
 */
#include "Engine/Text/TextFixup.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr uint32_t ANY = TEXT_FIXUP_ANY_LANGUAGE;
constexpr uint32_t APART = TEXT_FIXUP_POSITION_APART;
constexpr uint32_t AFTER = TEXT_FIXUP_POSITION_AFTER;
constexpr uint32_t EITHER = TEXT_FIXUP_POSITION_EITHER;

// Sorted by hash; rows of one hash in the order they are tried.
constexpr TextFixupRow s_textFixupTable[] = {
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_MASCULINE_MARKER, APART},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_M, APART},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_PROPER, APART},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_U, APART},
    {3, FIXUP_TYPE_PLURAL, FIXUP_HASH_E, AFTER},
    {1, FIXUP_TYPE_PARTICLE, FIXUP_HASH_GWA_WA, EITHER},
    {3, FIXUP_TYPE_ARTICLE, FIXUP_HASH_EINEM, EITHER},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_PN, APART},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_PF, APART},
    {3, FIXUP_TYPE_ARTICLE, FIXUP_HASH_DEN, EITHER},
    {0, FIXUP_TYPE_ARTICLE, FIXUP_HASH_AN, EITHER},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_NOSEP, EITHER},
    {0, FIXUP_TYPE_PLURAL, FIXUP_HASH_S, AFTER},
    {3, FIXUP_TYPE_PLURAL, FIXUP_HASH_S, AFTER},
    {2, FIXUP_TYPE_PLURAL, FIXUP_HASH_S, AFTER},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_F, APART},
    {ANY, FIXUP_TYPE_ESCAPE, FIXUP_HASH_RBRACKET, EITHER},
    {1, FIXUP_TYPE_PARTICLE, FIXUP_HASH_EUN_NEUN, EITHER},
    {3, FIXUP_TYPE_PLURAL, FIXUP_HASH_EN, AFTER},
    {2, FIXUP_TYPE_ARTICLE, FIXUP_HASH_UN, EITHER},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_PLUR, EITHER},
    {3, FIXUP_TYPE_ARTICLE, FIXUP_HASH_EINES, EITHER},
    {ANY, FIXUP_TYPE_ESCAPE, FIXUP_HASH_LBRACKET, EITHER},
    {1, FIXUP_TYPE_PARTICLE, FIXUP_HASH_EURO_RO, EITHER},
    {3, FIXUP_TYPE_PLURAL, FIXUP_HASH_ER, AFTER},
    {ANY, FIXUP_TYPE_ESCAPE, FIXUP_HASH_SEP, EITHER},
    {3, FIXUP_TYPE_ARTICLE, FIXUP_HASH_DER, EITHER},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_FEMININE_MARKER, APART},
    {ANY, FIXUP_TYPE_FEMININE, FIXUP_HASH_FEMININE_QUOTED, AFTER},
    {3, FIXUP_TYPE_ARTICLE, FIXUP_HASH_DES, EITHER},
    {3, FIXUP_TYPE_ARTICLE, FIXUP_HASH_EINEN, EITHER},
    {ANY, FIXUP_TYPE_ESCAPE, FIXUP_HASH_NULL, EITHER},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_N, APART},
    {3, FIXUP_TYPE_PLURAL, FIXUP_HASH_N, AFTER},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_SING, EITHER},
    {2, FIXUP_TYPE_ARTICLE, FIXUP_HASH_LE, EITHER},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_P, APART},
    {3, FIXUP_TYPE_ARTICLE, FIXUP_HASH_EIN, EITHER},
    {0, FIXUP_TYPE_ARTICLE, FIXUP_HASH_THE, EITHER},
    {2, FIXUP_TYPE_PLURAL, FIXUP_HASH_AL, AFTER},
    {ANY, FIXUP_TYPE_ATTRIBUTE, FIXUP_HASH_PM, APART},
    {3, FIXUP_TYPE_ARTICLE, FIXUP_HASH_DEM, EITHER},
    {1, FIXUP_TYPE_PARTICLE, FIXUP_HASH_I_GA, EITHER},
    {ANY, FIXUP_TYPE_PLURAL, FIXUP_HASH_QUOTED, AFTER},
    {ANY, FIXUP_TYPE_BREAK, FIXUP_HASH_B, EITHER},
    {1, FIXUP_TYPE_PARTICLE, FIXUP_HASH_EUL_REUL, EITHER},
    {ANY, FIXUP_TYPE_PLURAL, FIXUP_HASH_PLURAL_QUOTED, AFTER},
    {2, FIXUP_TYPE_PLURAL, FIXUP_HASH_X, AFTER},
};
// A row added or taken out needs this count changed too.
static_assert(std::size(s_textFixupTable) == 48);

// The wildcard counts on both sides: a row for any language fits every caller, and a caller that
// passes the wildcard fits every row.
bool TextFixupMatches(uint32_t a, uint32_t b, uint32_t either) {
    return a == b || a == either || b == either;
}

// The first row of every hash in a slot found from the hash's low bits,
// the next free slot on a collision; FIXUP_INDEX_FREE marks a free one.
constexpr unsigned FIXUP_INDEX_SLOTS = 128;
constexpr uint8_t FIXUP_INDEX_FREE = 0xFF;
// Fewer than 64 rows keeps each row number clear of FIXUP_INDEX_FREE and leaves free slots, which
// the searches need to stop.
static_assert(std::size(s_textFixupTable) < FIXUP_INDEX_SLOTS / 2);

constexpr auto s_textFixupIndex = [] {
    std::array<uint8_t, FIXUP_INDEX_SLOTS> slots{};
    slots.fill(FIXUP_INDEX_FREE);
    for (unsigned i = 0; i < std::size(s_textFixupTable); ++i) {
        // FIXUP_HASH_S has rows 12 to 14 and only 12 gets a slot; the lookup reaches the others by
        // walking on.
        if (i && s_textFixupTable[i].hash == s_textFixupTable[i - 1].hash)
            continue;
        unsigned slot = s_textFixupTable[i].hash % FIXUP_INDEX_SLOTS;
        // FIXUP_HASH_RBRACKET (row 16) and FIXUP_HASH_EN (row 18) both start at slot 48, so the
        // second goes into 49.
        while (slots[slot] != FIXUP_INDEX_FREE)
            slot = (slot + 1) % FIXUP_INDEX_SLOTS;
        slots[slot] = uint8_t(i);
    }
    return slots;
}();

// The first row of hash, or the table's end.
const TextFixupRow* TextFixupFirstRow(uint32_t hash) {
    // Probes in the order the index was filled, so a hash in the table is met before a free slot.
    for (unsigned slot = hash % FIXUP_INDEX_SLOTS; s_textFixupIndex[slot] != FIXUP_INDEX_FREE;
         slot = (slot + 1) % FIXUP_INDEX_SLOTS) {
        const TextFixupRow* const row = &s_textFixupTable[s_textFixupIndex[slot]];
        // Different hashes can share their low bits, so the whole hash is compared.
        if (row->hash == hash)
            return row;
    }
    return std::end(s_textFixupTable);
}

}  // namespace

// The first fitting row wins: FIXUP_HASH_N in language 3 gives the attribute row for positions 0
// and 2, and the plural row for position 1.
const TextFixupRow* TextFixupLookup(uint32_t hash, unsigned language, unsigned position) {
    const TextFixupRow* const end = std::end(s_textFixupTable);
    // The end test must come before the read of row->hash: it covers both an unknown hash and a
    // walk past the last row.
    for (const TextFixupRow* row = TextFixupFirstRow(hash); row != end && row->hash == hash; ++row) {
        if (TextFixupMatches(row->language, language, TEXT_FIXUP_ANY_LANGUAGE) &&
            TextFixupMatches(row->position, position, TEXT_FIXUP_POSITION_EITHER))
            return row;
    }
    return nullptr;
}
