#pragma once
// Loading a sub-manifest from Local.dat and parsing it, shared by the
// preparers and the archive trimmer.

#include "Services/Asset/AssetManifest.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <cstdint>

namespace Asset::MultiArchive {

// The load of one sub-manifest into a buffer that the record owns until a
// pack file takes it.
class CManifestLoadRecord final : public CLoadRecordFailable {
public:
    // Starts the load with one reference for the caller; null, logged, when
    // the local cache does not hold the sub-manifest current or its buffer
    // cannot be allocated.
    static CManifestLoadRecord* Start(uint32_t baseId);

    // Once ready: a manifest over the loaded bytes, which its pack file
    // takes; null, logged, when they are not a sub-manifest.
    IManifest* CreateManifest();

    uint32_t GetBaseId() const { return m_baseId; }

private:
    CManifestLoadRecord(uint32_t baseId, void* buffer, uint32_t size);
    ~CManifestLoadRecord() override;

    uint32_t m_baseId;
    void* m_ownedBuffer;
};

}  // namespace Asset::MultiArchive
