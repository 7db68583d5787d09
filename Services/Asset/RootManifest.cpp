// The process-wide root manifest: the list of sub-manifests with the file id
// and size each must have. Set by the manifest patcher before any reader
// runs; released at shut-down.

#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/AssetManifestInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

namespace {

struct RootManifestState {
    IPackFile* packFile = nullptr;
    const PackAssetRootManifestV0* root = nullptr;
};
RootManifestState s_rootManifest;

}  // namespace

bool RootManifestSet(IPackFile* packFile) {
    packFile->AddRef();
    RootManifestRelease();
    AssetManifestFilterRoot(packFile);
    const auto* root = static_cast<const PackAssetRootManifestV0*>(
        PackFileLockChunkChecked(packFile, ASSET_ROOT_MANIFEST_FOURCC, ASSET_ROOT_MANIFEST_VERSION,
                               PackAssetRootManifestV0Def));
    if (!root) {
        LogMsg(LOG_SEVERITY_ERROR, "Manifest chunk not found.");
        packFile->Release();
        return false;
    }
    s_rootManifest.packFile = packFile;
    s_rootManifest.root = root;
    return true;
}

void RootManifestRelease() {
    if (!s_rootManifest.packFile)
        return;
    s_rootManifest.packFile->UnlockChunk(ASSET_ROOT_MANIFEST_FOURCC);
    s_rootManifest.packFile->Release();
    s_rootManifest = {};
}

void RootManifestGetIds(TFArray<uint32_t>* baseIds) {
    const PackAssetRootManifestV0* root = s_rootManifest.root;
    ASSERTMSG(root, "m_root");
    if (!root)
        return;
    const PackAssetManifestFileV0* files = root->manifests.Data();
    for (uint32_t i = 0; i < root->manifests.Count(); ++i) {
        const uint32_t baseId = files[i].baseId;  // records may be unaligned
        baseIds->Add(baseId);
    }
}

bool RootManifestFind(uint32_t baseId, RootManifestEntry* entry) {
    const PackAssetRootManifestV0* root = s_rootManifest.root;
    const uint32_t count = root ? root->manifests.Count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const PackAssetManifestFileV0& file = root->manifests.Data()[i];
        if (file.baseId != baseId)
            continue;
        *entry = {file.baseId, file.fileId, file.size, file.flags,
                  file.name ? file.name.Get() : ""};
        return true;
    }
    LogMsg(LOG_SEVERITY_ERROR, "Unknown manifest 0x%08x was requested.", baseId);
    return false;
}
