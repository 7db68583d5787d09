/*
 * Keeps preferences in four fixed tables, one for each kind, indexed by preference number. The
 * numbers overlap between kinds: 39 is a flag in one table and the sound quality in another, so
 * the getter must match the kind. PrefInit writes the non-zero defaults, which the setters can
 * then change.
 */
#include "Game/Seams/Pref.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

namespace {

uint32_t s_prefFlags[PREF_FLAGS];
int32_t s_prefValues[PREF_VALUES];
int32_t s_prefEnums[PREF_ENUMS];
char16_t s_prefStrings[PREF_STRINGS][PREF_STRING_CHARS];

}  // namespace

// Writes just these entries; the others start at 0 as statics do. A second call puts these
// defaults back but leaves everything else the setters changed.
void PrefInit() {
    for (uint32_t pref : {PREF_VALUE_VOL_MASTER, PREF_VALUE_VOL_ENVIRONMENT, PREF_VALUE_VOL_EFFECT,
                          PREF_VALUE_VOL_MUSIC, PREF_VALUE_VOL_DIALOG, PREF_VALUE_VOL_UI,
                          PREF_VALUE_SOUND_VOIP_DUCK})
        s_prefValues[pref] = 100;
    s_prefValues[PREF_VALUE_SOUND_QUALITY] = 2;
}

void PrefLoadLocal() {}

uint32_t PrefGetFlag(uint32_t pref) {
    // The range check is repeated below so that a bad number reads 0 if the run goes on after the
    // assert.
    ASSERT(pref < PREF_FLAGS);
    return pref < PREF_FLAGS ? s_prefFlags[pref] : 0;
}

int32_t PrefGetValue(uint32_t pref) {
    ASSERT(pref < PREF_VALUES);
    return pref < PREF_VALUES ? s_prefValues[pref] : 0;
}

int32_t PrefGetEnum(uint32_t pref) {
    ASSERT(pref < PREF_ENUMS);
    return pref < PREF_ENUMS ? s_prefEnums[pref] : 0;
}

// The pointer leads into the table, so a later PrefSetString for the same number changes the text
// behind it.
const char16_t* PrefGetString(uint32_t pref) {
    ASSERT(pref < PREF_STRINGS);
    return pref < PREF_STRINGS ? s_prefStrings[pref] : u"";
}

// Unlike the getters, the setters ignore an out-of-range number without an assert.
void PrefSetFlag(uint32_t pref, uint32_t value) {
    if (pref < PREF_FLAGS)
        s_prefFlags[pref] = value;
}

void PrefSetValue(uint32_t pref, int32_t value) {
    if (pref < PREF_VALUES)
        s_prefValues[pref] = value;
}

void PrefSetEnum(uint32_t pref, int32_t value) {
    if (pref < PREF_ENUMS)
        s_prefEnums[pref] = value;
}

void PrefSetString(uint32_t pref, const char16_t* text) {
    if (pref < PREF_STRINGS)
        StrCopy(s_prefStrings[pref], text, PREF_STRING_CHARS);
}
