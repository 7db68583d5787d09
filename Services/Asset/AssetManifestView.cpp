// The in-memory view of one mounted sub-manifest: records by base id and,
// per record, whether its version is stored in the archive.

#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/AssetManifestInt.h"

#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>

namespace Asset::MultiArchive {

class CManifest final : public IManifest {
public:
    // packFile is referenced; its 'MFST' chunk stays locked while the
    // manifest lives.
    CManifest(IPackFile* packFile, const PackAssetManifestV1* packManifest);
    ~CManifest() override;
    CManifest(const CManifest&) = delete;
    CManifest& operator=(const CManifest&) = delete;

    bool Find(uint32_t baseId, uint32_t* size, bool* current) override;
    bool GetFileId(uint32_t baseId, uint32_t* fileId) override;
    bool Contains(uint32_t baseId) override;
    void SetCurrent(uint32_t baseId, bool current) override;
    bool FindStream(uint32_t baseId, uint32_t stream, uint32_t* streamBaseId) override;
    uint32_t GetRecordCount() override { return m_recordCount; }
    const PackAssetManifestRecordV0* GetRecords() override { return m_records; }

private:
    // The index of the record of baseId, or -1.
    int64_t IndexOf(uint32_t baseId);
    // Indexes the records by base id. A base id no manifest may name is
    // refused, and so is every record of a base id that a later record
    // lists again (the later one is kept): refused records are left out,
    // with one line for each of the two kinds.
    void IndexRecords();
    // Whether the index keeps record i.
    bool Keeps(uint32_t i);

    IPackFile* m_packFile;
    const PackAssetManifestV1* m_packManifest;
    uint32_t m_recordCount;
    const PackAssetManifestRecordV0* m_records;
    // The records kept when some were refused (m_records points here).
    TFArray<PackAssetManifestRecordV0> m_accepted;
    // Written only here; read by any thread.
    TDictionary<uint32_t, uint32_t> m_index;
    // One bit per record, under m_lock.
    TFArray<uint32_t> m_current;
    CLock m_lock;
};

namespace {

unsigned ManifestIndexCapacity(uint32_t recordCount) {
    const uint64_t wanted = 2 * uint64_t(recordCount);
    return wanted > TDictionary<uint32_t, uint32_t>::DEFAULT_CAPACITY
               ? unsigned(std::min<uint64_t>(wanted, 0x80000000u))
               : unsigned(TDictionary<uint32_t, uint32_t>::DEFAULT_CAPACITY);
}

}  // namespace

CManifest::CManifest(IPackFile* packFile, const PackAssetManifestV1* packManifest)
    : m_packFile(packFile),
      m_packManifest(packManifest),
      m_recordCount(packManifest->records.Count()),
      m_records(packManifest->records.Data()),
      m_index(ManifestIndexCapacity(m_recordCount)) {
    m_packFile->AddRef();
    IndexRecords();
    const unsigned words = (m_recordCount + 31) / 32;
    m_current.SetCount(words);
    for (uint32_t& word : m_current)
        word = 0;
}

bool CManifest::Keeps(uint32_t i) {
    const uint32_t baseId = m_records[i].baseId;  // records may be unaligned
    const uint32_t* kept = m_index.Find(baseId);
    return kept && *kept == i;
}

void CManifest::IndexRecords() {
    uint32_t reserved = 0;
    uint32_t firstReserved = 0;
    for (uint32_t i = 0; i < m_recordCount; ++i) {
        const uint32_t baseId = m_records[i].baseId;
        if (AssetManifestAcceptsBaseId(baseId))
            m_index.Set(baseId, i);
        else
            firstReserved = reserved++ ? firstReserved : baseId;
    }
    const uint32_t kept = m_index.Count();
    if (kept == m_recordCount)
        return;
    if (reserved) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Manifest records with reserved base ids are ignored (%u of %u; first 0x%08x).",
               reserved, m_recordCount, firstReserved);
    }
    const uint32_t repeated = m_recordCount - reserved - kept;
    uint32_t firstRepeated = 0;
    m_accepted.SetAlloc(kept, 0);
    for (uint32_t i = 0; i < m_recordCount; ++i) {
        const uint32_t baseId = m_records[i].baseId;
        if (Keeps(i))
            m_index.Set(baseId, m_accepted.Add(m_records[i]));
        else if (AssetManifestAcceptsBaseId(baseId) && !firstRepeated)
            firstRepeated = baseId;
    }
    if (repeated) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Manifest records of base ids listed again are ignored (%u of %u; first 0x%08x).",
               repeated, m_recordCount, firstRepeated);
    }
    m_records = m_accepted.Ptr();
    m_recordCount = m_accepted.Count();
}

CManifest::~CManifest() {
    m_packFile->UnlockChunk(ASSET_MANIFEST_FOURCC);
    m_packFile->Release();
}

int64_t CManifest::IndexOf(uint32_t baseId) {
    const uint32_t* index = m_index.Find(baseId);
    return index ? int64_t(*index) : -1;
}

bool CManifest::Find(uint32_t baseId, uint32_t* size, bool* current) {
    const int64_t index = IndexOf(baseId);
    if (index < 0)
        return false;
    *size = m_records[index].size;
    CReadScope scope(m_lock);
    *current = (m_current[unsigned(index / 32)] >> (index % 32)) & 1;
    return true;
}

bool CManifest::GetFileId(uint32_t baseId, uint32_t* fileId) {
    const int64_t index = IndexOf(baseId);
    if (index < 0)
        return false;
    *fileId = m_records[index].fileId;
    return true;
}

bool CManifest::Contains(uint32_t baseId) {
    return IndexOf(baseId) >= 0;
}

void CManifest::SetCurrent(uint32_t baseId, bool current) {
    const int64_t index = IndexOf(baseId);
    if (index < 0)
        return;
    const uint32_t bit = 1u << (index % 32);
    CWriteScope scope(m_lock);
    uint32_t& word = m_current[unsigned(index / 32)];
    word = current ? (word | bit) : (word & ~bit);
}

bool CManifest::FindStream(uint32_t baseId, uint32_t stream, uint32_t* streamBaseId) {
    *streamBaseId = 0;
    if (stream != 1)
        return false;
    const PackAssetManifestStreamV0* streams = m_packManifest->streams.Data();
    uint32_t low = 0;
    uint32_t high = m_packManifest->streams.Count();
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (streams[mid].parentBaseId < baseId)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == m_packManifest->streams.Count() || streams[low].parentBaseId != baseId)
        return false;
    *streamBaseId = streams[low].streamBaseId;
    return true;
}

}  // namespace Asset::MultiArchive

Asset::MultiArchive::IManifest* ManifestCreate(IPackFile* packFile) {
    const auto* packManifest = static_cast<const PackAssetManifestV1*>(PackFileLockChunkChecked(
        packFile, ASSET_MANIFEST_FOURCC, ASSET_MANIFEST_VERSION, PackAssetManifestV1Def));
    if (!packManifest) {
        LogMsg(LOG_SEVERITY_ERROR, "Manifest chunk not found.");
        return nullptr;
    }
    return new Asset::MultiArchive::CManifest(packFile, packManifest);
}
