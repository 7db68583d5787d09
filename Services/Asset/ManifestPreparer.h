#pragma once
// Sub-manifest preparation: loads one sub-manifest from Local.dat, compares
// it with what the main archive stores, serves the outdated files to the
// downloader as a batch and finally mounts the sub-manifest.

#include "Core/Collections/Array.h"
#include "Services/AssetPatcher/AssetDownload.h"

#include <cstdint>

// Preparer states.
enum : uint32_t {
    MOUNT_STATE_NEW          = 1,
    MOUNT_STATE_LOADING      = 2,
    MOUNT_STATE_COMPARING    = 3,
    MOUNT_STATE_NEEDS_UPDATE = 4,
    MOUNT_STATE_READY        = 5,
    MOUNT_STATE_FAILED       = 6,
    MOUNT_STATE_CANCELLED    = 7,
    MOUNT_STATE_MOUNTED      = 8,
};

class IManifestPreparer : public IAssetDownloadBatch {
public:
    virtual uint32_t GetState() = 0;
    // Registers the preparer with the downloader (state NEEDS_UPDATE only).
    virtual void StartDownload() = 0;
    virtual const char* GetName() = 0;
    virtual void Advance() = 0;
    virtual void Cancel() = 0;
    // Mounts the sub-manifest on the main archive (READY or NEEDS_UPDATE).
    virtual void Mount() = 0;
};

// One preparer per listed sub-manifest, in order, each with one reference;
// an id that the root manifest does not list gets none. A sub-manifest that
// Local.dat does not hold current, or that cannot be read, ends its preparer
// in MOUNT_STATE_FAILED.
void ManifestPreparersCreate(const TFArray<uint32_t>& manifestBaseIds,
                             TFArray<IManifestPreparer*>* preparers);

class IArchiveTrimmer;
// The trimmer of MultiArchiveTrim over the archive (referenced); its job is
// queued on the asset CPU worker at once. It deletes nothing when a listed
// sub-manifest or the archive's file table cannot be read.
IArchiveTrimmer* ArchiveTrimmerCreate(IArchiveAsync* archive,
                                      const TFArray<uint32_t>& manifestBaseIds);
