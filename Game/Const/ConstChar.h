#pragma once
// The character constants: professions.

#include <cstdint>

// Player professions are 1..8; 0 is none, 9 the monsters' profession, and
// CHAR_PROFESSIONS their count.
enum : uint32_t {
    CHAR_PROFESSION_NONE         = 0,
    CHAR_PROFESSION_VIZUDOVO     = 1,
    CHAR_PROFESSION_WARRIOR      = 2,
    CHAR_PROFESSION_ENGINEER     = 3,
    CHAR_PROFESSION_RANGER       = 4,
    CHAR_PROFESSION_THIEF        = 5,
    CHAR_PROFESSION_VIROZUZORIDA = 6,
    CHAR_PROFESSION_VEMMARO      = 7,
    CHAR_PROFESSION_NECROMANCER  = 8,
    CHAR_PROFESSION_MONSTER      = 9,
    CHAR_PROFESSIONS             = 10,
};
