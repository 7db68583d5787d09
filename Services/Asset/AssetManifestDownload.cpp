// Bringing the root manifest and the sub-manifests it lists into Local.dat.

#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/MultiArchive.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"

namespace {

// Registers a local batch of the items with the downloader and hands it
// out.
void AssetManifestStartBatch(TFArray<AssetDownloadItem>* items, IAssetDownloadBatch** outBatch) {
    IAssetDownloadBatch* batch = MultiArchiveLocalBatchCreate(items);
    AssetDownloadAddBatch(batch);
    *outBatch = batch;
}

// Whether Local.dat holds the root manifest at fileId and size; a stored
// copy of that version with another size is removed.
bool AssetManifestRootIsStored(uint32_t baseId, uint32_t fileId, uint32_t size) {
    uint32_t cachedSize = 0;
    bool current = false;
    const bool exists = MultiArchiveLocalFind(baseId, 0, &cachedSize, &current);
    ASSERTMSG(exists, "rootManifestExists");
    uint32_t cachedFileId = 0;
    if (!exists || !MultiArchiveLocalGetCachedFileId(baseId, &cachedFileId) ||
        cachedFileId != fileId)
        return false;
    if (cachedSize == size)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "[0x%08x] Existing exe in archive has size %u (expected %u).",
           fileId, cachedSize, size);
    MultiArchiveLocalRemove(baseId);
    return false;
}

bool AssetManifestDownloadRoot(uint32_t baseId, uint32_t fileId, uint32_t size,
                               IAssetDownloadBatch** outBatch) {
    ASSERTMSG(outBatch, "outBatch");
    if (!outBatch)
        return false;
    *outBatch = nullptr;
    if (AssetManifestRootIsStored(baseId, fileId, size))
        return false;
    // The root manifest is always fetched whole.
    TFArray<AssetDownloadItem> items;
    items.Add({baseId, 0, fileId, size});
    AssetManifestStartBatch(&items, outBatch);
    return true;
}

// The download item of a sub-manifest unless Local.dat holds its version.
bool AssetManifestSubItem(const RootManifestEntry& entry, AssetDownloadItem* item) {
    MultiArchiveLocalSetExpected(entry.baseId, entry.fileId, entry.size);
    uint32_t cachedFileId = 0;
    if (!MultiArchiveLocalGetCachedFileId(entry.baseId, &cachedFileId))
        cachedFileId = 0;
    if (cachedFileId == entry.fileId)
        return false;
    *item = {entry.baseId, AssetDownloadDeltaSource(entry.baseId, cachedFileId, entry.fileId),
             entry.fileId, entry.size};
    return true;
}

bool AssetManifestDownloadManifests(IAssetDownloadBatch** outBatch) {
    ASSERTMSG(outBatch, "outBatch");
    if (!outBatch)
        return false;
    *outBatch = nullptr;
    TFArray<uint32_t> baseIds;
    RootManifestGetIds(&baseIds);
    TFArray<AssetDownloadItem> items;
    for (uint32_t baseId : baseIds) {
        RootManifestEntry entry;
        AssetDownloadItem item;
        if (RootManifestFind(baseId, &entry) && AssetManifestSubItem(entry, &item))
            items.Add(item);
    }
    if (!items.Count())
        return false;
    AssetManifestStartBatch(&items, outBatch);
    return true;
}

}  // namespace

bool MultiManifestDownloadRoot(uint32_t baseId, uint32_t fileId, uint32_t size,
                               IAssetDownloadBatch** outBatch) {
    TelemetryZoneEnter(0, "MultiManifestDownloadRoot");
    const bool started = AssetManifestDownloadRoot(baseId, fileId, size, outBatch);
    TelemetryZoneLeave();
    return started;
}

bool MultiManifestDownloadManifests(IAssetDownloadBatch** outBatch) {
    TelemetryZoneEnter(0, "MultiManifestDownloadManifests");
    const bool started = AssetManifestDownloadManifests(outBatch);
    TelemetryZoneLeave();
    return started;
}
