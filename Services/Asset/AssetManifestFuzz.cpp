// Arbitrary bytes as a raw build manifest, and as a manifest pack file: the
// 'MFST' filter, the manifest view with every lookup of every listed base
// id (each record kept is the one of its base id, never a reserved one),
// the lookups in the pack file, and the same bytes as a root manifest with
// its list and lookups.
#include "Services/Asset/AssetManifest.h"

#include <cstdint>
#include <cstdlib>

namespace {

void FuzzManifestLookups(Asset::MultiArchive::IManifest* manifest) {
    const uint32_t count = manifest->GetRecordCount();
    const PackAssetManifestRecordV0* records = manifest->GetRecords();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t baseId = records[i].baseId;
        uint32_t size = 0, fileId = 0, streamBaseId = 0;
        bool current = false;
        // Every record is the one its base id finds: none is listed twice.
        if (!manifest->Find(baseId, &size, &current) || !manifest->GetFileId(baseId, &fileId) ||
            !manifest->Contains(baseId) || fileId != records[i].fileId ||
            size != records[i].size || !AssetManifestAcceptsBaseId(baseId))
            abort();
        manifest->SetCurrent(baseId, (i & 1) != 0);
        manifest->FindStream(baseId, 1, &streamBaseId);
        manifest->FindStream(baseId + 1, 1, &streamBaseId);
        manifest->FindStream(baseId, 2, &streamBaseId);
    }
}

void FuzzManifest(const uint8_t* data, size_t size) {
    IPackFile* packFile = PackFileCreateDefault(0, uint32_t(size), data);
    AssetManifestFilter(packFile);
    uint32_t fileId = 0, bytes = 0;
    AssetManifestFind(packFile, 0x100, &fileId, &bytes);
    AssetManifestGetBuildId(packFile);
    if (Asset::MultiArchive::IManifest* manifest = ManifestCreate(packFile)) {
        FuzzManifestLookups(manifest);
        delete manifest;
    }
    packFile->Release();
}

void FuzzRootManifest(const uint8_t* data, size_t size) {
    IPackFile* packFile = PackFileCreateDefault(0, uint32_t(size), data);
    if (RootManifestSet(packFile)) {
        TFArray<uint32_t> ids;
        RootManifestGetIds(&ids);
        for (const uint32_t baseId : ids) {
            RootManifestEntry entry;
            if (!RootManifestFind(baseId, &entry) || !entry.name)
                abort();
        }
        RootManifestRelease();
    }
    packFile->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    if (IPackFile* raw = AssetManifestFromRaw(data, uint32_t(size), 1))
        raw->Release();
    if (!PackFileGetType(uint32_t(size), data))
        return 0;
    FuzzManifest(data, size);
    FuzzRootManifest(data, size);
    return 0;
}
