/*
 * Resolves a path against another file's directory by splitting that directory off into a local
 * buffer and having Env build the full path from it.
 */
#include "Core/Basics/PathNearFile.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Path.h"

bool PathResolveNearFile(const char16_t* baseFilePath, char16_t* dest, const char16_t* relativePath,
                         unsigned destChars) {
    char16_t directory[ENV_MAX_PATH];
    // A longer base path could leave a cut directory.
    if (StrLen(baseFilePath) >= arrsize(directory)) {
        // With zero capacity even the terminator has no room.
        if (destChars)
            *dest = 0;
        return false;
    }
    PathGetDirectory(directory, baseFilePath, arrsize(directory));
    return EnvGetFullPathIn(relativePath, destChars, dest, directory);
}
