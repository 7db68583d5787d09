// Manifest pack files: type definitions, version filters, building a
// manifest from records or from a raw build manifest, lookups in a manifest
// pack file, and which base ids a manifest may name.

#include "Services/Asset/AssetManifest.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Packfile/PackWriter.h"

#include <algorithm>

using NPackFile::PACK_HINT_HEX;
using NPackFile::PACK_TYPE_ARRAY;
using NPackFile::PACK_TYPE_DWORD;
using NPackFile::PACK_TYPE_STRING;
using NPackFile::PACK_TYPE_TERMINATOR;
using NPackFile::PackTypeDef;

// --- Type definitions and filters -------------------------------------------------

const PackTypeDef PackAssetManifestRecordV0Def[] = {
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "baseId", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "fileId", nullptr, 0},
    {PACK_TYPE_DWORD, "size", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAssetManifestRecordV0", nullptr, 12},
};
const PackTypeDef PackAssetManifestStreamV0Def[] = {
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "parentBaseId", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "streamBaseId", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAssetManifestStreamV0", nullptr, 8},
};
const PackTypeDef PackAssetManifestV0Def[] = {
    {PACK_TYPE_DWORD, "buildId", nullptr, 0},
    {PACK_TYPE_ARRAY, "records", PackAssetManifestRecordV0Def, 0},
    {PACK_TYPE_TERMINATOR, "PackAssetManifestV0", nullptr, 12},
};
const PackTypeDef PackAssetManifestV1Def[] = {
    {PACK_TYPE_DWORD, "buildId", nullptr, 0},
    {PACK_TYPE_ARRAY, "records", PackAssetManifestRecordV0Def, 0},
    {PACK_TYPE_ARRAY, "streams", PackAssetManifestStreamV0Def, 0},
    {PACK_TYPE_TERMINATOR, "PackAssetManifestV1", nullptr, 20},
};
const PackTypeDef PackAssetManifestFileV0Def[] = {
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "baseId", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "fileId", nullptr, 0},
    {PACK_TYPE_DWORD, "size", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_STRING, "name", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAssetManifestFileV0", nullptr, 20},
};
const PackTypeDef PackAssetRootManifestV0Def[] = {
    {PACK_TYPE_DWORD, "buildId", nullptr, 0},
    {PACK_TYPE_ARRAY, "manifests", PackAssetManifestFileV0Def, 0},
    {PACK_TYPE_TERMINATOR, "PackAssetRootManifestV0", nullptr, 12},
};

namespace {

// Version 1 only adds the streams, which the conversion leaves empty.
const PackFilterVersion kAssetManifestVersions[] = {
    {PackAssetManifestV0Def, nullptr, 0},
    {PackAssetManifestV1Def, nullptr, 0},
};
const PackFilterVersion kAssetRootManifestVersions[] = {
    {PackAssetRootManifestV0Def, nullptr, 0},
};

}  // namespace

const PackFilter AssetManifestFilterTable[1] = {
    {ASSET_MANIFEST_FOURCC, 2, kAssetManifestVersions}};
const PackFilter AssetRootManifestFilterTable[1] = {
    {ASSET_ROOT_MANIFEST_FOURCC, 1, kAssetRootManifestVersions}};

void AssetManifestFilter(IPackFile* packFile) {
    packFile->Filter(1, AssetManifestFilterTable, nullptr);
}

void AssetManifestFilterRoot(IPackFile* packFile) {
    packFile->Filter(1, AssetRootManifestFilterTable, nullptr);
}

// --- Building manifests -------------------------------------------------------------

namespace {

// A heap big enough for the root record, the arrays and their alignment.
unsigned AssetManifestHeapBytes(uint64_t arrayBytes) {
    const uint64_t bytes = arrayBytes + 4096;
    return bytes < 0x40000000u ? unsigned(bytes) : 0;
}

// A copy of the bytes in the heap; *out is null for none. False when the
// heap is full.
bool AssetManifestHeapCopy(NPackFile::CRecordHeap* heap, const void* data, uint64_t bytes,
                           void** out) {
    *out = bytes ? heap->Dup(data, unsigned(bytes)) : nullptr;
    return !bytes || *out;
}

// A new pack file of the type of its one chunk, written from root.
IPackFile* AssetManifestWritePack(uint32_t fourcc, uint32_t version, const PackTypeDef* def,
                                  const void* root) {
    IPackFile* packFile = PackFileCreateEmpty(fourcc);
    if (!packFile->WriteChunk(fourcc, version, def, root)) {
        packFile->Release();
        return nullptr;
    }
    return packFile;
}

}  // namespace

IPackFile* AssetManifestCreate(uint32_t buildId, const PackAssetManifestRecordV0* records,
                               uint32_t recordCount, const PackAssetManifestStreamV0* streams,
                               uint32_t streamCount) {
    const uint64_t recordBytes = uint64_t(recordCount) * sizeof(PackAssetManifestRecordV0);
    const uint64_t streamBytes = uint64_t(streamCount) * sizeof(PackAssetManifestStreamV0);
    const unsigned heapBytes = AssetManifestHeapBytes(recordBytes + streamBytes);
    if (!heapBytes)
        return nullptr;
    NPackFile::CRecordHeap heap(heapBytes);
    auto* root = static_cast<PackAssetManifestV1*>(heap.Alloc(sizeof(PackAssetManifestV1)));
    void* recordCopy;
    void* streamCopy;
    if (!root || !AssetManifestHeapCopy(&heap, records, recordBytes, &recordCopy) ||
        !AssetManifestHeapCopy(&heap, streams, streamBytes, &streamCopy))
        return nullptr;
    auto* sortedStreams = static_cast<PackAssetManifestStreamV0*>(streamCopy);
    std::sort(sortedStreams, sortedStreams + streamCount,
              [](const PackAssetManifestStreamV0& a, const PackAssetManifestStreamV0& b) {
                  return a.parentBaseId < b.parentBaseId;
              });
    root->buildId = buildId;
    root->records.Set(static_cast<PackAssetManifestRecordV0*>(recordCopy), recordCount);
    root->streams.Set(sortedStreams, streamCount);
    return AssetManifestWritePack(ASSET_MANIFEST_FOURCC, ASSET_MANIFEST_VERSION,
                                  PackAssetManifestV1Def, root);
}

IPackFile* RootManifestCreate(uint32_t buildId, const RootManifestEntry* entries,
                              uint32_t count) {
    uint64_t nameBytes = 0;
    for (uint32_t i = 0; i < count; ++i)
        nameBytes += StrLen(entries[i].name ? entries[i].name : "") + 1 + 4;
    const unsigned heapBytes =
        AssetManifestHeapBytes(uint64_t(count) * sizeof(PackAssetManifestFileV0) + nameBytes);
    if (!heapBytes)
        return nullptr;
    NPackFile::CRecordHeap heap(heapBytes);
    auto* root = static_cast<PackAssetRootManifestV0*>(heap.Alloc(sizeof(PackAssetRootManifestV0)));
    auto* files = static_cast<PackAssetManifestFileV0*>(
        count ? heap.Alloc(count * unsigned(sizeof(PackAssetManifestFileV0))) : nullptr);
    if (!root || (count && !files))
        return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        files[i].baseId = entries[i].baseId;
        files[i].fileId = entries[i].fileId;
        files[i].size = entries[i].size;
        files[i].flags = entries[i].flags;
        files[i].name.Set(entries[i].name ? heap.StrDup(entries[i].name) : nullptr);
    }
    root->buildId = buildId;
    root->manifests.Set(files, count);
    return AssetManifestWritePack(ASSET_ROOT_MANIFEST_FOURCC, ASSET_ROOT_MANIFEST_VERSION,
                                  PackAssetRootManifestV0Def, root);
}

bool AssetManifestAcceptsBaseId(uint32_t baseId) {
    for (const AssetBaseIdRange& reserved : ASSET_RESERVED_BASE_IDS) {
        if (baseId >= reserved.first && baseId <= reserved.last)
            return false;
    }
    return true;
}

IPackFile* AssetManifestFromRaw(const void* data, uint32_t bytes, uint32_t buildId) {
    if (!data || bytes < 4)
        return nullptr;
    const auto* raw = static_cast<const uint8_t*>(data);
    const uint32_t recordCount = NPackFile::PackReadU32(raw);
    if (recordCount <= ASSET_MANIFEST_MIN_RECORDS) {
        LogMsg(LOG_SEVERITY_ERROR, "Manifest is smaller than expected (%u files)", recordCount);
        return nullptr;
    }
    if (bytes != 4 + uint64_t(recordCount) * sizeof(PackAssetManifestRecordV0)) {
        LogMsg(LOG_SEVERITY_ERROR, "Invalid manifest [bytes: %u; records: %u]", bytes,
               recordCount);
        return nullptr;
    }
    return AssetManifestCreate(buildId, reinterpret_cast<const PackAssetManifestRecordV0*>(raw + 4),
                               recordCount, nullptr, 0);
}

void AssetManifestSave(IPackFile* packFile, TFArray<uint8_t>* out) {
    static const PackSaveRoot kRoots[] = {
        {ASSET_MANIFEST_FOURCC, ASSET_MANIFEST_VERSION, PackAssetManifestV1Def},
        {ASSET_ROOT_MANIFEST_FOURCC, ASSET_ROOT_MANIFEST_VERSION, PackAssetRootManifestV0Def},
    };
    packFile->SaveResolved(out, 2, kRoots);
}

// --- Lookups in a pack file ---------------------------------------------------------------

namespace {

const PackAssetManifestV1* AssetManifestLock(IPackFile* packFile) {
    return static_cast<const PackAssetManifestV1*>(PackFileLockChunkChecked(
        packFile, ASSET_MANIFEST_FOURCC, ASSET_MANIFEST_VERSION, PackAssetManifestV1Def));
}

}  // namespace

bool AssetManifestFind(IPackFile* packFile, uint32_t baseId, uint32_t* fileId, uint32_t* size) {
    const PackAssetManifestV1* manifest = AssetManifestLock(packFile);
    if (!manifest) {
        LogMsg(LOG_SEVERITY_ERROR, "Manifest chunk not found.");
        return false;
    }
    const PackAssetManifestRecordV0* records = manifest->records.Data();
    const uint32_t count = manifest->records.Count();
    // A base id listed again keeps its later record, as in a mounted manifest.
    bool found = false;
    for (uint32_t i = count; i-- > 0 && !found;) {
        if (records[i].baseId != baseId)
            continue;
        *fileId = records[i].fileId;
        *size = records[i].size;
        found = true;
    }
    packFile->UnlockChunk(ASSET_MANIFEST_FOURCC);
    return found;
}

uint32_t AssetManifestGetBuildId(IPackFile* packFile) {
    const PackAssetManifestV1* manifest = AssetManifestLock(packFile);
    if (!manifest)
        return 0;
    const uint32_t buildId = manifest->buildId;
    packFile->UnlockChunk(ASSET_MANIFEST_FOURCC);
    return buildId;
}
