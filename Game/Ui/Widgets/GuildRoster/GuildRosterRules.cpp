// The roster's rules: the column mask as the menu keeps it, the stored
// sort word and the name filter.

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Game/Ui/Widgets/GuildRoster/GuildRoster.h"

namespace {

// The header texts by column id: status, rank, name, location, home
// world, profession, level, the two crafting columns, achievement points.
constexpr uint32_t GUILD_ROSTER_LABELS[GUILD_ROSTER_COLUMNS] = {68547,  68554,  140017, 141288, 194257,
                                                                141291, 141290, 141289, 141289, 177201};

constexpr uint32_t GuildRosterBit(uint32_t column) {
    return uint32_t(1) << column;
}

}  // namespace

uint32_t GuildRosterColumnLabel(uint32_t column) {
    return column < GUILD_ROSTER_COLUMNS ? GUILD_ROSTER_LABELS[column] : 0;
}

uint32_t GuildRosterMenuMask(uint32_t mask) {
    for (uint32_t column = 0; column < GUILD_ROSTER_COLUMNS; ++column) {
        bool listed = false;
        for (const uint32_t entry : GUILD_ROSTER_MENU_COLUMNS)
            listed = listed || entry == column;
        if (!listed)
            mask |= GuildRosterBit(column);
    }
    return GuildRosterSetColumn(mask, GUILD_ROSTER_COLUMN_CRAFT_0, mask & GuildRosterBit(GUILD_ROSTER_COLUMN_CRAFT_0));
}

uint32_t GuildRosterSetColumn(uint32_t mask, uint32_t column, bool shown) {
    ASSERTMSG(column < GUILD_ROSTER_COLUMNS, "id < GUILD_ROSTER_COLUMNS");
    if (column >= GUILD_ROSTER_COLUMNS)
        return mask;
    uint32_t bits = GuildRosterBit(column);
    if (column == GUILD_ROSTER_COLUMN_CRAFT_0)
        bits |= GuildRosterBit(GUILD_ROSTER_COLUMN_CRAFT_1);
    return shown ? mask | bits : mask & ~bits;
}

GuildRosterSort GuildRosterSortFromWord(uint32_t word) {
    const uint32_t column = word & ~GUILD_ROSTER_SORT_DESCENDING;
    if (column >= GUILD_ROSTER_COLUMNS)
        return {0, false};
    return {column, (word & GUILD_ROSTER_SORT_DESCENDING) != 0};
}

uint32_t GuildRosterSortWord(uint32_t column, bool descending) {
    return column | (descending ? GUILD_ROSTER_SORT_DESCENDING : 0);
}

bool GuildRosterNameMatches(const char16_t* name, const char16_t* filter) {
    if (!filter || !*filter)
        return true;
    return name && StrStrI(name, filter) != nullptr;
}
