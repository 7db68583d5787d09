#pragma once
// Test helpers of the manifest modules: pack files saved to bytes and read
// back as they come from an archive, and damage to a saved image.

#include "Services/Asset/AssetManifest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using AssetManifestBytes = std::vector<uint8_t>;

struct CAssetManifestPackRelease {
    void operator()(IPackFile* packFile) const {
        if (packFile)
            packFile->Release();
    }
};
using AssetManifestPackPtr = std::unique_ptr<IPackFile, CAssetManifestPackRelease>;

inline AssetManifestBytes AssetManifestTestSave(IPackFile* packFile) {
    TFArray<uint8_t> out;
    AssetManifestSave(packFile, &out);
    return AssetManifestBytes(out.begin(), out.end());
}

// A pack file read from the bytes (a copy is kept by the caller).
inline AssetManifestPackPtr AssetManifestTestLoad(const AssetManifestBytes& image) {
    return AssetManifestPackPtr(
        PackFileCreateDefault(0, uint32_t(image.size()), image.data()));
}

// Replaces the only occurrence of the 8 bytes {first, second} (two
// little-endian words) with {first, replacement}; false when it is not
// found exactly once.
inline bool AssetManifestTestPatchPair(AssetManifestBytes* image, uint32_t first, uint32_t second,
                                   uint32_t replacement) {
    uint8_t pattern[8];
    std::memcpy(pattern, &first, 4);
    std::memcpy(pattern + 4, &second, 4);
    size_t found = SIZE_MAX;
    for (size_t i = 0; i + sizeof(pattern) <= image->size(); ++i) {
        if (std::memcmp(image->data() + i, pattern, sizeof(pattern)) != 0)
            continue;
        if (found != SIZE_MAX)
            return false;
        found = i;
    }
    if (found == SIZE_MAX)
        return false;
    std::memcpy(image->data() + found + 4, &replacement, 4);
    return true;
}
