#include "Game/CharCreate/CcContext.h"

#include "Game/Char/ConstChar.h"

bool CcIsRaceSelectable(uint32_t race) {
    return race == CHAR_RACE_KREVV || race == CHAR_RACE_HUMAN || race == CHAR_RACE_JOTVAR;
}

bool CcIsProfessionSelectable(uint32_t) {
    return true;
}

bool CcIsQuestionHidden(uint32_t questionFlags, uint32_t race, uint32_t profession, uint32_t page,
                        uint32_t questionIndex) {
    return questionIndex != page || CharShowFlagsExcludes(questionFlags, race, profession);
}
