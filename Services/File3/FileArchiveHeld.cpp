/*
 * Keeps one process-wide archive pointer, which owns one reference and changes only under the
 * lock, beside a separate path buffer for the stream archive.
 */
#include "Services/File3/File.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Sync.h"

namespace {

CCritSect s_heldLock;
IArchive* s_heldArchive;
char16_t s_streamArchivePath[ENV_MAX_PATH];

// Swaps the held archive under the lock; the old one is released outside.
IArchive* FileArchiveHeldSwap(IArchive* archive) {
    CCritSectScope hold(s_heldLock);
    IArchive* old = s_heldArchive;
    s_heldArchive = archive;
    return old;
}

}  // namespace

IArchive* ArchiveGetOpen() {
    CCritSectScope hold(s_heldLock);
    // No reference is added for the caller; the one held here ends with the next set or release.
    return s_heldArchive;
}

void ArchiveSetOpen(IArchive* archive) {
    ASSERT(archive);
    if (!archive)
        return;
    // Taken before the swap, so that setting the archive already held cannot drop its last
    // reference.
    archive->AddRef();
    if (IArchive* old = FileArchiveHeldSwap(archive))
        old->Release();
}

void ArchiveReleaseOpen() {
    if (IArchive* old = FileArchiveHeldSwap(nullptr))
        old->Release();
}

void FileSetStreamArchive(const char16_t* path) {
    StrCopy(s_streamArchivePath, path, ENV_MAX_PATH);
}

const char16_t* FileGetStreamArchive() {
    return s_streamArchivePath;
}
