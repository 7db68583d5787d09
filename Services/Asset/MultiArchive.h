#pragma once
// The multi-archive layer: for a base id, which archive holds it, which
// version is current and how big it is; loads, writes and deletes go to that
// archive. The local cache is the in-memory table of what Local.dat holds,
// with the version each file should have and the version stored.

#include "Core/Collections/Array.h"
#include "Services/ArchiveAsync/ArchiveAsync.h"
#include "Services/Asset/AssetManifest.h"
#include "Services/AssetPatcher/AssetDownload.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <cstdint>

enum : uint32_t { MULTI_ARCHIVE_HIGHEST_LOCAL_ID = ASSET_BASE_ID_LOCAL_LAST };

// Multi-archive layer. Setting the main archive (or Local.dat, below)
// installs MultiArchiveResolveFileId in the file layer; the shut-down
// removes it.
void MultiArchiveSetMainArchive(IArchiveAsync* archive);
// The main archive (no reference added); null before it is set.
IArchiveAsync* MultiArchiveGetMainArchive();
// Takes ownership of manifest and a reference to archive.
void MultiArchiveMount(uint32_t manifestBaseId, Asset::MultiArchive::IManifest* manifest,
                       IArchiveAsync* archive);
void MultiArchiveUnmountAll();
// After MultiArchiveUnmountAll: releases the main archive and Local.dat and
// empties the local cache; the layer can then be set up again.
void MultiArchiveShutdown();
bool MultiArchiveFileExists(uint32_t baseId, uint32_t* size, bool* current);
bool MultiArchiveGetFileId(uint32_t baseId, uint32_t* fileId);
void MultiArchiveLoad(uint32_t baseId, uint8_t stream, CLoadRecord* record);
// The file layer's resolver (FFileIdResolver): where a read of a base id of
// a file-id path goes. Up to MULTI_ARCHIVE_HIGHEST_LOCAL_ID the default
// archive (Local.dat); above it the current version (its file id) in the
// archive of the first mounted manifest that lists it, else the current
// version Local.dat holds; a base id whose current version no archive holds
// is missing.
unsigned MultiArchiveResolveFileId(uint32_t baseId, IArchive** archive, uint32_t* fileId);
uint32_t AssetGetStreamBaseId(uint32_t baseId, uint32_t stream);
// Writes a copy of the data (the caller may free its buffer at once) to the
// archive whose mounted manifest lists the base id, which then marks it
// current, or else to Local.dat, whose cache then expects that version.
// False when the copy cannot be made.
bool MultiArchiveWrite(uint32_t baseId, uint32_t fileId, uint32_t size, const void* data);
// Waits until every write of MultiArchiveWrite has its outcome (its later
// steps run on the serial loader and on jobs, so the shut-down waits for
// them before it stops those); false after timeoutMs with writes still out.
bool MultiArchiveWaitForWrites(uint32_t timeoutMs);
// Deletes a current file (base id and version) from its archive and marks
// it not current; false when it is not current or unknown.
bool MultiArchiveDelete(uint32_t baseId);
bool MultiArchiveIsLocalClientFile(uint32_t baseId);

// The archive trimmer: removes from the main archive every file that no
// listed sub-manifest names. Runs on the asset CPU worker.
class IArchiveTrimmer {
public:
    virtual ~IArchiveTrimmer() = default;
    virtual void Cancel() = 0;
    virtual bool IsComplete() = 0;
};
IArchiveTrimmer* MultiArchiveTrim(const TFArray<uint32_t>& manifestBaseIds);

// Local cache. Entries made before the initialization (expected versions)
// are kept and completed from the file table.
void MultiArchiveLocalInitialize(IArchiveAsync* localArchive, uint32_t highestLocalId);
// Local.dat (no reference added); null before it is set.
IArchiveAsync* MultiArchiveGetLocalArchive();
bool MultiArchiveLocalFind(uint32_t baseId, uint8_t stream, uint32_t* size, bool* current);
bool MultiArchiveLocalGetCachedFileId(uint32_t baseId, uint32_t* fileId);
// Local.dat's archive (one reference for the caller) and the stored version
// of a base id whose stored version is the expected one; false otherwise.
bool MultiArchiveLocalGetCurrent(uint32_t baseId, IArchive** archive, uint32_t* fileId);
void MultiArchiveLocalSetExpected(uint32_t baseId, uint32_t fileId, uint32_t size);
void MultiArchiveLocalMarkCached(uint32_t baseId, bool cached);
// A local client file's entry goes, any other becomes not stored; the base
// id is deleted from Local.dat. Always true.
bool MultiArchiveLocalRemove(uint32_t baseId);
// Moves the items into a batch that targets Local.dat and marks each done
// file cached; one reference for the caller.
IAssetDownloadBatch* MultiArchiveLocalBatchCreate(TFArray<AssetDownloadItem>* items);

// Waits for an archive operation, polling every millisecond; true when it
// succeeded.
bool ArchiveOpWait(IArchiveOperation* operation);
