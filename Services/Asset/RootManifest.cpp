// The process-wide root manifest: the list of sub-manifests with the file id
// and size each must have. Set by the manifest patcher before any reader
// runs; released at shut-down.

#include "Services/Asset/AssetManifest.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

namespace {

struct RootManifestState {
    IPackFile* packFile = nullptr;
    const PackAssetRootManifestV0* root = nullptr;
    // The indices of the listings in use, in root order.
    TFArray<uint32_t> listed;
};
RootManifestState s_rootManifest;

// Whether a listing may be used: its base id is one a manifest may name,
// and no earlier listing (in seen) has it.
bool RootManifestAccepts(const PackAssetManifestFileV0& file,
                         TDictionary<uint32_t, uint8_t>* seen) {
    const uint32_t baseId = file.baseId;  // records may be unaligned
    const char* reason = nullptr;
    if (!AssetManifestAcceptsBaseId(baseId))
        reason = "its base id is reserved";
    else if (seen->Contains(baseId))
        reason = "it is listed twice";
    if (!reason) {
        seen->Set(baseId, 1);
        return true;
    }
    char name[128];
    StrEscapeText(name, file.name ? file.name.Get() : "", sizeof(name));
    LogMsg(LOG_SEVERITY_ERROR, "Manifest '%s' (0x%08x) is ignored: %s.", name, baseId, reason);
    return false;
}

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
    TDictionary<uint32_t, uint8_t> seen;
    for (uint32_t i = 0; i < root->manifests.Count(); ++i) {
        if (RootManifestAccepts(root->manifests.Data()[i], &seen))
            s_rootManifest.listed.Add(i);
    }
    return true;
}

void RootManifestRelease() {
    if (!s_rootManifest.packFile)
        return;
    s_rootManifest.packFile->UnlockChunk(ASSET_ROOT_MANIFEST_FOURCC);
    s_rootManifest.packFile->Release();
    s_rootManifest.packFile = nullptr;
    s_rootManifest.root = nullptr;
    s_rootManifest.listed.Free();
}

void RootManifestGetIds(TFArray<uint32_t>* baseIds) {
    const PackAssetRootManifestV0* root = s_rootManifest.root;
    ASSERTMSG(root, "m_root");
    if (!root)
        return;
    const PackAssetManifestFileV0* files = root->manifests.Data();
    for (uint32_t index : s_rootManifest.listed) {
        const uint32_t baseId = files[index].baseId;  // records may be unaligned
        baseIds->Add(baseId);
    }
}

bool RootManifestFind(uint32_t baseId, RootManifestEntry* entry) {
    const PackAssetRootManifestV0* root = s_rootManifest.root;
    for (uint32_t index : s_rootManifest.listed) {
        const PackAssetManifestFileV0& file = root->manifests.Data()[index];
        if (file.baseId != baseId)
            continue;
        *entry = {file.baseId, file.fileId, file.size, file.flags,
                  file.name ? file.name.Get() : ""};
        return true;
    }
    LogMsg(LOG_SEVERITY_ERROR, "Unknown manifest 0x%08x was requested.", baseId);
    return false;
}
