// The two hops of the self-patch and the names of the temporary copies.

#include "Engine/Patch/SelfPatch.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Launch/Launch.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// The suffixes of a copy: ".tmp", or "." and three digits.
constexpr unsigned SELF_PATCH_SUFFIX_CHARS = 4;

bool SelfPatchIsDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

// path followed by suffix; false when it does not fit.
bool SelfPatchAppend(char16_t* dest, const char16_t* path, const char16_t* suffix,
                     unsigned dstChars) {
    return StrPrintf(dest, dstChars, u"%s%s", path, suffix) + 1 < dstChars;
}

// Whether an entry of any kind is at path; errno tells why not.
bool SelfPatchHasAttributes(const char16_t* path) {
    char system[ENV_SYSTEM_PATH_BYTES];
    struct stat status;
    if (!EnvGetSystemPath(path, system, sizeof(system))) {
        errno = ENAMETOOLONG;
        return false;
    }
    return !stat(system, &status);
}

// Reports the assertion text with the path put in.
void SelfPatchAssertPath(const char* format, const char16_t* path) {
    char text[3 * ENV_MAX_PATH];
    StrPrintf(text, sizeof(text), format, path);
    ErrorAssert(text, __FILE__, __LINE__);
}

bool SelfPatchWriteSignature(const char16_t* copyPath, const uint8_t* signature) {
    char16_t path[ENV_MAX_PATH];
    if (SelfPatchAppend(path, copyPath, u".sig", ENV_MAX_PATH) &&
        PatchWriteFile(path, signature, LAUNCH_SIGNATURE_BYTES, 0, PATCH_MODE_DATA))
        return true;
    SelfPatchAssertPath("Unable to write patch file '%S'", path);
    return false;
}

}  // namespace

bool PatchIsCopyName(const char16_t* path) {
    const char16_t* name = PathFindFileName(path);
    const unsigned length = StrLen(name);
    if (length <= SELF_PATCH_SUFFIX_CHARS)
        return false;
    const char16_t* suffix = name + length - SELF_PATCH_SUFFIX_CHARS;
    return !StrCmp(suffix, u".tmp") || (suffix[0] == u'.' && SelfPatchIsDigit(suffix[1]) &&
                                        SelfPatchIsDigit(suffix[2]) && SelfPatchIsDigit(suffix[3]));
}

void PatchGetRealPath(char16_t* dest, const char16_t* path, unsigned dstChars) {
    const unsigned length = StrLen(path) - (PatchIsCopyName(path) ? SELF_PATCH_SUFFIX_CHARS : 0);
    StrCopy(dest, path, length + 1 < dstChars ? length + 1 : dstChars);
}

bool PatchGetNumberedPath(char16_t* dest, const char16_t* path, unsigned number,
                          unsigned dstChars) {
    char16_t real[ENV_MAX_PATH];
    PatchGetRealPath(real, path, ENV_MAX_PATH);
    return StrPrintf(dest, dstChars, u"%s.%03u", real, number) + 1 < dstChars;
}

bool PatchWriteCopy(const char16_t* exePath, const void* data, uint32_t size,
                    const uint8_t* signature, char16_t* copyPath) {
    char16_t real[ENV_MAX_PATH];
    PatchGetRealPath(real, exePath, ENV_MAX_PATH);
    bool named = SelfPatchAppend(copyPath, real, u".tmp", ENV_MAX_PATH);
    for (unsigned attempt = 0;
         !named || !PatchWriteFile(copyPath, data, size, 0, PATCH_MODE_EXECUTABLE); ++attempt) {
        // A name that exists is only busy: try the next one.
        const bool exists = named && SelfPatchHasAttributes(copyPath);
        if (!exists || attempt >= PATCH_COPY_ATTEMPTS) {
            if (attempt >= PATCH_COPY_ATTEMPTS)
                LogMsg(LOG_SEVERITY_ERROR, "Tried and failed %u times to write temp-exe. Giving up!",
                       unsigned(PATCH_COPY_ATTEMPTS));
            else
                LogMsg(LOG_SEVERITY_ERROR, u"GetFileAttributes() failed for '%s' with error %u",
                       copyPath, unsigned(errno));
            SelfPatchAssertPath("Unable to write patch file '%S'", copyPath);
            return false;
        }
        named = PatchGetNumberedPath(copyPath, real, attempt, ENV_MAX_PATH);
    }
    return SelfPatchWriteSignature(copyPath, signature);
}

bool PatchReplaceReal(const char16_t* copyPath) {
    char16_t real[ENV_MAX_PATH];
    char16_t copySignature[ENV_MAX_PATH];
    char16_t realSignature[ENV_MAX_PATH];
    PatchGetRealPath(real, copyPath, ENV_MAX_PATH);
    if (!SelfPatchAppend(copySignature, copyPath, u".sig", ENV_MAX_PATH) ||
        !SelfPatchAppend(realSignature, real, u".sig", ENV_MAX_PATH))
        return false;
    TFArray<uint8_t> bytes;
    TFArray<uint8_t> signature;
    return PatchReadFile(copyPath, &bytes) && PatchReadFile(copySignature, &signature) &&
           PatchWriteFile(real, bytes.Ptr(), bytes.Count(), PATCH_REPLACE_WAIT_MS,
                          PATCH_MODE_EXECUTABLE) &&
           PatchWriteFile(realSignature, signature.Ptr(), signature.Count(), PATCH_REPLACE_WAIT_MS,
                          PATCH_MODE_DATA) &&
           PatchRelaunch(real);
}

void PatchRemoveCopies(const char16_t* realPath) {
    char16_t path[ENV_MAX_PATH];
    char16_t signature[ENV_MAX_PATH];
    if (SelfPatchAppend(path, realPath, u".tmp", ENV_MAX_PATH)) {
        PatchWriteFile(path, nullptr, 0, 0, PATCH_MODE_EXECUTABLE);
        if (SelfPatchAppend(signature, path, u".sig", ENV_MAX_PATH))
            DiskFileDelete(signature);
    }
    for (unsigned number = 0; number < PATCH_COPY_ATTEMPTS; ++number) {
        if (!PatchGetNumberedPath(path, realPath, number, ENV_MAX_PATH) || !DiskFileDelete(path))
            break;
        if (SelfPatchAppend(signature, path, u".sig", ENV_MAX_PATH))
            DiskFileDelete(signature);
    }
}

bool PatchRelaunch(const char16_t* exePath) {
    // The new copy gets this process's arguments after the program name.
    const CLaunchProcessArgs args;
    return LaunchApplication(exePath, args.Get(), true);
}

bool PatchWriteAndRun(const void* data, uint32_t size, const uint8_t* signature) {
    char16_t exePath[ENV_MAX_PATH];
    EnvGetExePath(ENV_MAX_PATH, exePath);
    return PatchWriteAndRunAt(exePath, data, size, signature);
}

bool PatchWriteAndRunAt(const char16_t* exePath, const void* data, uint32_t size,
                        const uint8_t* signature) {
    if (!LaunchVerifySignature(data, size, signature))
        return false;
    PatchMutexAcquire();
    char16_t path[ENV_MAX_PATH];
    StrCopy(path, exePath, ENV_MAX_PATH);
    if (size && !PatchWriteCopy(path, data, size, signature, path))
        return false;
    if (!PatchRelaunch(path)) {
        LogMsg(LOG_SEVERITY_ERROR, u"Execute failed for '%s' (size %u)", path, unsigned(size));
        SelfPatchAssertPath("Unable to execute patch file '%S'", path);
        return false;
    }
    return true;
}

bool PatchComplete() {
    PatchMutexAcquire();
    char16_t path[ENV_MAX_PATH];
    EnvGetExePath(ENV_MAX_PATH, path);
    if (!PatchIsCopyName(path))
        PatchRemoveCopies(path);
    else if (PatchReplaceReal(path))
        return false;
    PatchMutexRelease();
    return true;
}
