/*
 * Works out the user data folder and keeps the territory number; the other start-up calls have
 * nothing to do.
 */
#include "Game/Seams/Install.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Path.h"

namespace {

uint32_t s_installTerritory;

}  // namespace

void InstallGetUserDataPath(char16_t* dst, unsigned chars) {
    char16_t base[ENV_MAX_PATH];
    EnvGetVariable(u"XDG_DATA_HOME", ENV_MAX_PATH, base);
    // Only an absolute path counts; otherwise HOME is tried, which must be absolute too.
    if (base[0] != u'/') {
        char16_t home[ENV_MAX_PATH];
        EnvGetVariable(u"HOME", ENV_MAX_PATH, home);
        base[0] = 0;
        if (home[0] == u'/')
            PathCombine(base, home, u".local/share", ENV_MAX_PATH);
    }
    if (!base[0]) {
        PlatformGetExeDirectory(chars, dst);
        return;
    }
    char16_t path[ENV_MAX_PATH];
    PathCombine(path, base, u"Vessari 2", ENV_MAX_PATH);
    // A path that fills the buffer may have been cut short, so it is refused too. A 14-character
    // path needs chars of at least 15; with 0 nothing is written.
    if (StrLen(path) + 1 >= ENV_MAX_PATH || StrLen(path) + 1 > chars) {
        if (chars)
            dst[0] = 0;
        return;
    }
    StrCopy(dst, path, chars);
}

void InstallSetTexts(const char16_t* const*, unsigned, const uint8_t*, bool) {}

unsigned InstallRunStartSteps() {
    return 0;
}

unsigned InstallCheckSystem() {
    return 1;
}

uint32_t InstallGetTerritory() {
    return s_installTerritory;
}

void InstallSetTerritory(uint32_t territory) {
    s_installTerritory = territory;
}
