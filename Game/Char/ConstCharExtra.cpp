// The race/sex tokens.

#include "Game/Char/ConstCharExtra.h"

#include "Core/Common/Assert.h"
#include "Services/Token/Token.h"

namespace {

// Rows follow the CHAR_RACE_ numbers and columns the CHAR_SEX_ numbers, so a new race needs its
// row at the matching place.
const char* const s_raceSexNames[CHAR_RACES][CHAR_SEX_NONE] = {
    {"tibletmale", "tibletfemale"}, {"krevvmale", "krevvfemale"},       {"humanmale", "humanfemale"},
    {"jotvarmale", "jotvarfemale"}, {"fernlingmale", "fernlingfemale"},
};

}  // namespace

uint64_t CharGetRaceSexToken(uint32_t race, uint32_t sex) {
    ASSERTMSG(race < CHAR_RACES, "race < CHAR_RACES");
    ASSERTMSG(sex < CHAR_SEXES, "sex < CHAR_SEXES");
    ASSERTMSG(sex != CHAR_SEX_NONE, "sex != CHAR_SEX_NONE");
    // CHAR_SEX_NONE is the column count, so this bound also turns away the none value.
    if (race >= CHAR_RACES || sex >= CHAR_SEX_NONE)
        return 0;
    return Token64FromStr(s_raceSexNames[race][sex]);
}
