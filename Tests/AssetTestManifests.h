#pragma once
// Manifests as the content service stores them: a root manifest listing
// sub-manifests and sub-manifests listing files, each as the bytes of a
// pack file, built with the program's own manifest writers.

#include "Services/Asset/AssetManifest.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The saved bytes of a pack file (released here); empty for null.
inline std::string AssetTestManifestBytes(IPackFile* packFile) {
    if (!packFile)
        return {};
    TFArray<uint8_t> saved;
    packFile->Save(&saved);
    packFile->Release();
    return std::string(reinterpret_cast<const char*>(saved.Ptr()), saved.Count());
}

// A sub-manifest ('MFST', current version) listing the records.
inline std::string AssetTestManifestSub(uint32_t buildId,
                                        const std::vector<PackAssetManifestRecordV0>& records,
                                        const std::vector<PackAssetManifestStreamV0>& streams = {}) {
    return AssetTestManifestBytes(AssetManifestCreate(buildId, records.data(),
                                                      uint32_t(records.size()), streams.data(),
                                                      uint32_t(streams.size())));
}

// A sub-manifest as the root lists it: its base id, version, size of its
// bytes and name.
struct AssetTestManifestListing {
    uint32_t baseId;
    uint32_t fileId;
    std::string bytes;
    std::string name;
};

// A root manifest ('ARMF') listing the sub-manifests in order.
inline std::string AssetTestManifestRoot(uint32_t buildId,
                                         const std::vector<AssetTestManifestListing>& listed) {
    std::vector<RootManifestEntry> entries;
    for (const AssetTestManifestListing& manifest : listed) {
        entries.push_back({manifest.baseId, manifest.fileId, uint32_t(manifest.bytes.size()), 0,
                           manifest.name.c_str()});
    }
    return AssetTestManifestBytes(
        RootManifestCreate(buildId, entries.data(), uint32_t(entries.size())));
}
