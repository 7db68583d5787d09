/*
 * Finds, opens and publishes the game data archive at start-up. The parameters become flags, the
 * flags and the `dat` parameter decide the path, and the opening routine makes the folder and
 * retries while the file can't be had. The result is wrapped for asynchronous use and set as the
 * main archive, or an error dialog is shown. The sleep between tries goes through a replaceable
 * function.
 */
#include "Game/Main/MainArchive.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Dialog/DialogErrorShow.h"
#include "Game/Const/ConstProduct.h"
#include "Game/Const/ConstTxtEmb.h"
#include "Game/Main/ArchiveDialogs.h"
#include "Game/Param/Param.h"
#include "Services/ArchiveAsync/ArchiveAsync.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/File3/File.h"

#include <atomic>

namespace {

// Null stands for ThreadSleep, which MainSleep picks at the call.
std::atomic<FMainSleep> s_mainSleep{nullptr};

}  // namespace

void ArchiveNameInFolder(char16_t* dst, const char16_t* folder, unsigned chars) {
    // Holds a short name of up to 27 characters with ".dat" and the terminator.
    char16_t name[32];
    StrPrintf(name, 32, u"%s.dat", ConstGetProductShortName());
    PathCombine(dst, folder, name, chars);
}

void MainSetSleepProc(FMainSleep proc) {
    s_mainSleep.store(proc);
}

void MainSleep(uint32_t ms) {
    // One load serves both the test and the call, so a reset from another thread can't make the
    // pointer null in between.
    const FMainSleep proc = s_mainSleep.load();
    if (proc)
        proc(ms);
    else
        ThreadSleep(ms);
}

uint32_t ArchiveGetOpenFlags() {
    uint32_t flags = 0;
    if (ParamGetFlag(PARAM_FLAG_MULTI))
        flags |= ARCHIVE_OPEN_MULTI;
    if (ParamGetFlag(PARAM_FLAG_COPYDAT))
        flags |= ARCHIVE_OPEN_COPYDAT;
    if (ParamGetFlag(PARAM_FLAG_LOCALDAT))
        flags |= ARCHIVE_OPEN_LOCALDAT;
    if (ParamGetFlag(PARAM_FLAG_SHAREARCHIVE))
        flags |= ARCHIVE_OPEN_SHARE;
    return flags;
}

void ArchiveGetGamePath(char16_t* dst, unsigned chars) {
    // The parameter is taken as the full file path: no name is added, and `localdat` has no effect
    // beside it.
    if (!ParamIsStringEmpty(PARAM_STRING_DAT)) {
        StrCopy(dst, ParamGetString(PARAM_STRING_DAT), chars);
        return;
    }
    char16_t folder[ENV_MAX_PATH];
    if (ArchiveGetOpenFlags() & ARCHIVE_OPEN_LOCALDAT)
        PlatformGetUserDataPath(ENV_MAX_PATH, folder);
    else
        PlatformGetExeDirectory(ENV_MAX_PATH, folder);
    ArchiveNameInFolder(dst, folder, chars);
}

IArchive* ArchiveOpenWithRetries(const char16_t* path, uint32_t flags) {
    char16_t folder[ENV_MAX_PATH];
    PathGetDirectory(folder, path, ENV_MAX_PATH);
    // A bare file name has no folder to create. A folder that can't be made ends the attempt at
    // once, without retries.
    if (folder[0]) {
        const unsigned error = DiskCreateDirectoryTree(folder, false);
        if (error != DISK_DIR_CREATED) {
            LogMsg(LOG_SEVERITY_FATAL, "Unable to create directory %S (%u)", folder, error);
            return nullptr;
        }
    }

    const unsigned mode = (flags & ARCHIVE_OPEN_SHARE) ? FILE_OPEN_READ | FILE_OPEN_SHARE_READ
                                                       : FILE_OPEN_READ | FILE_OPEN_WRITE;
    unsigned error = 0;
    // No sleep before the first try or after the last, so ten failures wait 9 * 500 ms = 4.5 s in
    // all.
    for (unsigned attempt = 0; attempt < ARCHIVE_OPEN_TRIES; ++attempt) {
        if (attempt)
            MainSleep(ARCHIVE_OPEN_RETRY_MS);
        uint32_t corrupt = 0;
        IArchive* archive =
            ArchiveOpen(path, ConstGetProductId(), mode, &error, RepairProgress, &corrupt, 1);
        // Logged even when the archive did open, and once for each try that finds corruption, as
        // the flag is cleared every time round.
        if (corrupt)
            LogMsg(LOG_SEVERITY_ERROR, u"Detected corruption in archive '%s'.", path);
        if (archive)
            return archive;
    }
    // The number is the one left by the last try.
    LogMsg(LOG_SEVERITY_ERROR, u"Opening archive '%s' failed with error %u", path, error);
    return nullptr;
}

IArchive* OpenLocalArchive(uint32_t flags, const char16_t* path) {
    return ArchiveOpenWithRetries(path, flags);
}

bool OpenGameArchive() {
    const uint32_t flags = ArchiveGetOpenFlags();
    char16_t path[ENV_MAX_PATH];
    ArchiveGetGamePath(path, ENV_MAX_PATH);
    char16_t streamPath[ENV_MAX_PATH];
    PathGetDirectory(streamPath, path, ENV_MAX_PATH);
    PathCombine(streamPath, streamPath, u"Kx2Stream.dat", ENV_MAX_PATH);
    FileSetStreamArchive(streamPath);

    // An archive that is already open is reused. AddRef gives this function a reference of its
    // own, so the Release below is right for both branches.
    IArchive* archive = ArchiveGetOpen();
    if (archive) {
        archive->AddRef();
    } else {
        // The copy has to come before the open, because opening creates a missing archive and
        // would put a new one in the copy's place.
        if (flags & ARCHIVE_OPEN_COPYDAT)
            CopyDatIfNeeded(path);
        archive = ArchiveOpenWithRetries(path, flags);
        if (archive)
            ArchiveSetOpen(archive);
    }
    if (!archive) {
        LogMsg(LOG_SEVERITY_ERROR, "Failed to open archive.");
        ArchiveShowOpenError(path);
        return false;
    }
    IArchiveAsync* main = ArchiveAsyncCreate(archive);
    // Each reference is given up just after the object has been passed on; releasing earlier could
    // free it before its next user has it.
    archive->Release();
    MultiArchiveSetMainArchive(main);
    main->Release();
    return true;
}

void ArchiveFormatOpenError(const char16_t* path, char* text, unsigned bytes) {
    // The embedded text is itself the format, so it must take exactly one argument, a UTF-16 path.
    StrPrintf(text, bytes, ConstTxtEmbGet(10), path);
}

void ArchiveShowOpenError(const char16_t* path) {
    char message[ARCHIVE_ERROR_TEXT_BYTES];
    ArchiveFormatOpenError(path, message, ARCHIVE_ERROR_TEXT_BYTES);
    ErrorDialogShow("Vessari 2", ConstTxtEmbGet(13), message);
}
