/*
 * Hands out one function-local static object that callers share and do not own.
 */
#include "Game/Seams/Gameplay.h"

Gameplay::IContexts* GameplayContextsGet() {
    static CSeamGameplay s_gameplay;
    return &s_gameplay;
}
