/*
 * Answers a constant, so no state here can hold back a save.
 */
#include "Game/Seams/ViewPref.h"

bool ViewPrefSavingIsDisabled() {
    return false;
}
