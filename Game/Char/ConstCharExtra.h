#pragma once
// The character constants the appearance reads: races, sexes and the
// race/sex token. They belong with the other character constants
// (ConstChar) and move there once those hold races and sexes.

#include <cstdint>

enum : uint32_t {
    CHAR_RACE_TIBLET   = 0,
    CHAR_RACE_KREVV    = 1,
    CHAR_RACE_HUMAN    = 2,
    CHAR_RACE_JOTVAR   = 3,
    CHAR_RACE_FERNLING = 4,
    CHAR_RACES         = 5,
};

enum : uint32_t {
    CHAR_SEX_MALE   = 0,
    CHAR_SEX_FEMALE = 1,
    CHAR_SEX_NONE   = 2,
    CHAR_SEXES      = 3,
};

// The 64-bit token of the lower-case race name followed by "male" or
// "female", cut to the 12 letters a token holds ("fernlingfema"). Asserts
// "race < CHAR_RACES", "sex < CHAR_SEXES" and "sex != CHAR_SEX_NONE", and
// answers 0 then.
uint64_t CharGetRaceSexToken(uint32_t race, uint32_t sex);
