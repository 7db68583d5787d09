/*
 * Turns a map type's number into its name by searching a constant table for the value and
 * returning the literal stored beside it.
 */
#include "Game/Const/ConstMapType.h"

namespace {

struct ConstMapTypeName {
    const char16_t* name;
    uint32_t value;
};

constexpr ConstMapTypeName s_mapTypeNames[] = {
    {u"AutoRedirect", 0}, {u"CharCreate", 1},   {u"CompetitivePvp", 2}, {u"GuildBattle", 3},
    {u"Instance", 4},     {u"Public", 5},       {u"Tournament", 6},     {u"Tutorial", 7},
    {u"UserTourn", 8},    {u"WorldPvp", 9},     {u"WvwBlueHome", 10},   {u"WvwGreenHome", 11},
    {u"WvwRedHome", 12},
};

}  // namespace

const char16_t* ConstMapTypeGetName(uint32_t mapType) {
    // Matches on the stored value, not the position, so row order does not matter.
    for (const ConstMapTypeName& pair : s_mapTypeNames) {
        if (pair.value == mapType)
            return pair.name;
    }
    return nullptr;
}
