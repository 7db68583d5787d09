/*
 * Hands out one shared CSeamSessionModules, built on the first call.
 */
#include "Game/Seams/SessionModules.h"

View::ISessionModules* ViewSessionModulesGet() {
    static CSeamSessionModules s_sessionModules;
    return &s_sessionModules;
}
