#pragma once
// The multi-archive layer, until it exists: it keeps the local archive as
// the default archive (file-id paths reach it) and the game archive as the
// main archive; there are no manifests, so nothing is ever trimmed.

#include "Core/Collections/Array.h"
#include "Services/File3/FileArchive.h"

#include <cstdint>

enum : uint32_t {
    MULTI_ARCHIVE_MODE_SHARED = 1,
    MULTI_ARCHIVE_MODE_DEFAULT = 3,
};

// Takes a reference to localArchive and makes it the default archive.
void MultiArchiveInitialize(const char16_t* directory, uint32_t programId, uint32_t mode,
                            uint32_t value, IArchive* localArchive, uint32_t limit);
// Takes a reference to the main (game data) archive.
void MultiArchiveSetMain(IArchive* archive);
void MultiArchiveSetShared(bool shared);
// Releases every archive the layer holds.
void MultiArchiveUnmountAll();
void MultiManifestRelease();

// The game archive held open by the archive layer (not referenced here).
IArchive* ArchiveGetOpen();
void ArchiveSetOpen(IArchive* archive);
// The stream archive's path.
void FileSetStreamArchive(const char16_t* path);

// Files deleted by the manifests: none.
void MultiManifestGetDeleted(TFArray<uint32_t>* fileIds);

class IArchiveTrimmer {
public:
    virtual ~IArchiveTrimmer() = default;
    virtual bool IsDone() = 0;
};
IArchiveTrimmer* MultiArchiveTrim(const TFArray<uint32_t>* fileIds, void* secondaryJob);
