/*
 * Reads one sub-manifest from the local archive into a heap buffer and turns the loaded bytes into
 * a manifest object. The buffer has a single owner at a time: the load record from the start, then
 * the pack file once CreateManifest hands it over.
 */
#include "Services/Asset/ManifestPreparerLoad.h"

#include "Services/Asset/MultiArchive.h"
#include "Services/Packfile/PackFile.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace Asset::MultiArchive {

CManifestLoadRecord::CManifestLoadRecord(uint32_t baseId, void* buffer, uint32_t size)
    : CLoadRecordFailable(buffer, size, nullptr), m_baseId(baseId), m_ownedBuffer(buffer) {}

CManifestLoadRecord::~CManifestLoadRecord() {
    // The pointer is null here once a pack file has taken the buffer, so the bytes are not freed
    // twice.
    MemFree(m_ownedBuffer);
}

CManifestLoadRecord* CManifestLoadRecord::Start(uint32_t baseId) {
    IArchiveAsync* local = MultiArchiveGetLocalArchive();
    uint32_t size = 0;
    bool current = false;
    // A recorded size of 0 counts as missing too.
    if (!local || !MultiArchiveLocalFind(baseId, 0, &size, &current) || !current || !size) {
        LogMsg(LOG_SEVERITY_ERROR, "Manifest 0x%08x is missing.", baseId);
        return nullptr;
    }
    void* buffer = MemAlloc(MEM_ARENA_DEFAULT, size, 0, false, __FILE__, __LINE__,
                            MEM_CATEGORY_ASSET_SERVICE, MEM_FLAG_MAY_FAIL);
    if (!buffer) {
        LogMsg(LOG_SEVERITY_ERROR, "Manifest 0x%08x does not fit in memory (size: %u).", baseId,
               size);
        return nullptr;
    }
    auto* record = new CManifestLoadRecord(baseId, buffer, size);
    record->AddRef();
    local->LoadFile(baseId, 0, record);
    return record;
}

IManifest* CManifestLoadRecord::CreateManifest() {
    IManifest* manifest = nullptr;
    // Bytes that fail this check stay with the record, whose destructor frees them.
    if (m_ownedBuffer && PackFileGetType(GetSize(), m_ownedBuffer)) {
        IPackFile* packFile = PackFileCreate(PACKFILE_CREATE_TRANSFER_OWNERSHIP, GetSize(),
                                             m_ownedBuffer, MEM_ARENA_DEFAULT,
                                             MEM_CATEGORY_ASSET_SERVICE);
        // Cleared at once, because the pack file now owns the bytes; a second call would log and
        // return null.
        m_ownedBuffer = nullptr;
        AssetManifestFilter(packFile);
        manifest = ManifestCreate(packFile);
        packFile->Release();
    }
    if (!manifest)
        LogMsg(LOG_SEVERITY_ERROR, "Manifest 0x%08x could not be read.", m_baseId);
    return manifest;
}

}  // namespace Asset::MultiArchive
