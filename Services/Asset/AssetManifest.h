#pragma once
// Asset manifests: the root manifest (base id 4101, chunk 'ARMF') lists the
// sub-manifests; a sub-manifest (chunk 'MFST') lists the version and size of
// every file of one archive and the stream relations between files.

#include "Core/Collections/Array.h"
#include "Services/AssetPatcher/AssetDownload.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

enum : uint32_t {
    // Base ids 1 to this are the local client files.
    ASSET_BASE_ID_LOCAL_LAST    = 4095,
    ASSET_BASE_ID_EXE           = 4098,
    ASSET_BASE_ID_ROOT_MANIFEST = 4101,
    // A build manifest always lists more files than this.
    ASSET_MANIFEST_MIN_RECORDS  = 100000,

    // Chunks: 'MFST' (sub-manifest and build manifest, versions 0 and 1) and
    // 'ARMF' (root manifest, version 0). A pack file is of the type of its chunk.
    ASSET_MANIFEST_FOURCC              = PackFourcc('M', 'F', 'S', 'T'),
    ASSET_MANIFEST_VERSION             = 1,
    ASSET_ROOT_MANIFEST_FOURCC         = PackFourcc('A', 'R', 'M', 'F'),
    ASSET_ROOT_MANIFEST_VERSION        = 0,
};

// The base ids that Local.dat alone holds: 0 (no file), the local client
// files, the executable and the root manifest. No sub-manifest record and no
// root manifest listing may name one, and the content tool refuses them in
// a description.
struct AssetBaseIdRange {
    uint32_t first;
    uint32_t last;
};
inline constexpr AssetBaseIdRange ASSET_RESERVED_BASE_IDS[] = {
    {0, ASSET_BASE_ID_LOCAL_LAST},
    {ASSET_BASE_ID_EXE, ASSET_BASE_ID_EXE},
    {ASSET_BASE_ID_ROOT_MANIFEST, ASSET_BASE_ID_ROOT_MANIFEST},
};
// Whether a manifest may name the base id (none of ASSET_RESERVED_BASE_IDS).
bool AssetManifestAcceptsBaseId(uint32_t baseId);

#pragma pack(push, 1)
struct PackAssetManifestRecordV0 {
    uint32_t baseId;
    uint32_t fileId;
    uint32_t size;
};
// streamBaseId holds stream 1 of parentBaseId.
struct PackAssetManifestStreamV0 {
    uint32_t parentBaseId;
    uint32_t streamBaseId;
};
struct PackAssetManifestV0 {
    uint32_t buildId;
    NPackFile::TPackArray<PackAssetManifestRecordV0> records;
};
struct PackAssetManifestV1 {
    uint32_t buildId;
    NPackFile::TPackArray<PackAssetManifestRecordV0> records;
    // Sorted by parentBaseId.
    NPackFile::TPackArray<PackAssetManifestStreamV0> streams;
};
struct PackAssetManifestFileV0 {
    uint32_t baseId;
    uint32_t fileId;
    uint32_t size;
    uint32_t flags;  // carried, not interpreted
    NPackFile::TPackPtr<char> name;
};
struct PackAssetRootManifestV0 {
    uint32_t buildId;
    NPackFile::TPackArray<PackAssetManifestFileV0> manifests;
};
#pragma pack(pop)
static_assert(sizeof(PackAssetManifestRecordV0) == 12 && sizeof(PackAssetManifestStreamV0) == 8);
static_assert(sizeof(PackAssetManifestV0) == 12 && sizeof(PackAssetManifestV1) == 20);
static_assert(sizeof(PackAssetManifestFileV0) == 20 && sizeof(PackAssetRootManifestV0) == 12);

// Type definitions of the records above; file ids are dwords shown in
// hexadecimal.
extern const NPackFile::PackTypeDef PackAssetManifestRecordV0Def[];
extern const NPackFile::PackTypeDef PackAssetManifestStreamV0Def[];
extern const NPackFile::PackTypeDef PackAssetManifestV0Def[];
extern const NPackFile::PackTypeDef PackAssetManifestV1Def[];
extern const NPackFile::PackTypeDef PackAssetManifestFileV0Def[];
extern const NPackFile::PackTypeDef PackAssetRootManifestV0Def[];
// Filter tables of one entry: 'MFST' (version 0 reads as version 1 without
// streams) and 'ARMF'.
extern const PackFilter AssetManifestFilterTable[1];
extern const PackFilter AssetRootManifestFilterTable[1];

// One mounted sub-manifest's view: the current version of each base id and
// whether that version is stored in its archive.
namespace Asset::MultiArchive {
class IManifest {
public:
    virtual ~IManifest() = default;
    virtual bool Find(uint32_t baseId, uint32_t* size, bool* current) = 0;
    virtual bool GetFileId(uint32_t baseId, uint32_t* fileId) = 0;
    virtual bool Contains(uint32_t baseId) = 0;
    virtual void SetCurrent(uint32_t baseId, bool current) = 0;
    // Only stream 1 is answered.
    virtual bool FindStream(uint32_t baseId, uint32_t stream, uint32_t* streamBaseId) = 0;
    // Every record, in file order (for the preparer's comparison).
    virtual uint32_t GetRecordCount() = 0;
    virtual const PackAssetManifestRecordV0* GetRecords() = 0;
};
}  // namespace Asset::MultiArchive

// Installs the 'MFST' filter (version 0 reads as version 1).
void AssetManifestFilter(IPackFile* packFile);
void AssetManifestFilterRoot(IPackFile* packFile);
// A manifest over the pack file's 'MFST' chunk (takes a reference); apply
// AssetManifestFilter first. Null, with "Manifest chunk not found.", when
// the pack file holds no readable version-1 chunk.
Asset::MultiArchive::IManifest* ManifestCreate(IPackFile* packFile);

// A new pack file of one 'MFST' chunk (version 1) holding copies of the
// records and streams (streams sorted by parent); null when they do not fit
// a chunk.
IPackFile* AssetManifestCreate(uint32_t buildId, const PackAssetManifestRecordV0* records,
                               uint32_t recordCount, const PackAssetManifestStreamV0* streams,
                               uint32_t streamCount);

// Appends the bytes of a manifest or root manifest pack file for storing,
// also after lookups (unlike IPackFile::Save); no manifest may hold it.
void AssetManifestSave(IPackFile* packFile, TFArray<uint8_t>* out);

// The process-wide root manifest. Set answers false (and leaves no root)
// when the pack file holds no readable 'ARMF' chunk.
bool RootManifestSet(IPackFile* packFile);
void RootManifestRelease();
void RootManifestGetIds(TFArray<uint32_t>* baseIds);
struct RootManifestEntry {
    uint32_t baseId;
    uint32_t fileId;
    uint32_t size;
    uint32_t flags;
    const char* name;
};
// False, with "Unknown manifest 0x%08x was requested.", for an id the root
// does not list. The name lives as long as the root.
bool RootManifestFind(uint32_t baseId, RootManifestEntry* entry);
// A new pack file of one 'ARMF' chunk listing the entries.
IPackFile* RootManifestCreate(uint32_t buildId, const RootManifestEntry* entries, uint32_t count);

// Register a local batch with the downloader when something must be
// fetched; false when nothing is to download.
bool MultiManifestDownloadRoot(uint32_t baseId, uint32_t fileId, uint32_t size,
                               IAssetDownloadBatch** outBatch);
bool MultiManifestDownloadManifests(IAssetDownloadBatch** outBatch);

// A pack file of one 'MFST' chunk from a raw build manifest; null when the
// bytes are not one.
IPackFile* AssetManifestFromRaw(const void* data, uint32_t bytes, uint32_t buildId);
// The record of baseId in the pack file (of a base id listed again, the
// later record, as a mounted manifest keeps it).
bool AssetManifestFind(IPackFile* packFile, uint32_t baseId, uint32_t* fileId, uint32_t* size);
uint32_t AssetManifestGetBuildId(IPackFile* packFile);
