/*
 * Holds a reference to each of the local, main and open archives until it is replaced or
 * MultiArchiveUnmountAll drops them all. The local archive is also made the file layer's default.
 * The manifest calls do nothing, and a trim is done as soon as it is made.
 */
#include "Game/Seams/MultiArchive.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Services/File3/File.h"

namespace {

IArchive* s_multiLocal;
IArchive* s_multiMain;
IArchive* s_multiOpen;
char16_t s_multiStreamPath[ENV_MAX_PATH];

class CMultiTrimmerDone : public IArchiveTrimmer {
public:
    bool IsDone() override { return true; }
};

// Clears the caller's pointer as well, so a repeated unmount releases nothing twice.
void MultiRelease(IArchive*& archive) {
    if (archive)
        archive->Release();
    archive = nullptr;
}

}  // namespace

void MultiArchiveInitialize(const char16_t*, uint32_t, uint32_t, uint32_t, IArchive* localArchive,
                            uint32_t) {
    ASSERT(localArchive);
    if (!localArchive)
        return;
    // Taken before the release below: when the same archive is set again, the old reference may be
    // the last one.
    localArchive->AddRef();
    MultiRelease(s_multiLocal);
    s_multiLocal = localArchive;
    FileArchiveSetDefault(localArchive);
}

void MultiArchiveSetMain(IArchive* archive) {
    if (archive)
        archive->AddRef();
    MultiRelease(s_multiMain);
    s_multiMain = archive;
}

void MultiArchiveSetShared(bool shared) {
    FileArchiveSetWriteDisabled(shared);
}

// The default archive cannot be cleared; nothing reads it after this.
void MultiArchiveUnmountAll() {
    MultiRelease(s_multiMain);
    MultiRelease(s_multiLocal);
    MultiRelease(s_multiOpen);
}

void MultiManifestRelease() {}

// The pointer comes without a reference of its own; a caller that keeps it past ArchiveSetOpen or
// MultiArchiveUnmountAll must add one.
IArchive* ArchiveGetOpen() {
    return s_multiOpen;
}

void ArchiveSetOpen(IArchive* archive) {
    ASSERT(archive);
    if (!archive)
        return;
    archive->AddRef();
    MultiRelease(s_multiOpen);
    s_multiOpen = archive;
}

void FileSetStreamArchive(const char16_t* path) {
    StrCopy(s_multiStreamPath, path, ENV_MAX_PATH);
}

void MultiManifestGetDeleted(TFArray<uint32_t>*) {}

// Keeps no pointer to the new trimmer, so the caller has to delete it.
IArchiveTrimmer* MultiArchiveTrim(const TFArray<uint32_t>*, void*) {
    return new CMultiTrimmerDone;
}
