#include "Services/Asset/ManifestPreparer.h"

#include "Services/Asset/AssetWork.h"
#include "Services/Asset/ManifestPreparerLoad.h"
#include "Services/Asset/MultiArchive.h"

#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Thread.h"

#include <algorithm>
#include <atomic>

namespace Asset::MultiArchive {

// The trimmer's load of one sub-manifest.
using CTrimLoadRecord = CManifestLoadRecord;

// Deletes from an archive every file whose base id no listed sub-manifest
// names, on the asset CPU worker. It keeps everything when it could not
// read every sub-manifest or the archive's file table.
class CArchiveTrimmer final : public IArchiveTrimmer {
public:
    CArchiveTrimmer(IArchiveAsync* archive, const TFArray<uint32_t>& manifestBaseIds);
    CArchiveTrimmer(const CArchiveTrimmer&) = delete;
    CArchiveTrimmer& operator=(const CArchiveTrimmer&) = delete;
    ~CArchiveTrimmer() override;

    void Cancel() override;
    bool IsComplete() override { return m_completed != 0; }

private:
    enum : uint32_t {
        POLL_MS        = 10,
        SLICE_RECORDS  = 1000,
        MIN_SET_SIZE   = 8,
    };

    // What one run holds; released when it ends, whatever happened.
    struct Run {
        TFArray<CTrimLoadRecord*> records;
        TFArray<IManifest*> manifests;
        IArchiveFileTable* tableRequest = nullptr;
        TFArray<ArchiveStreamRecord> table;
        ~Run();
    };

    static void RunJob(void* data);
    bool LoadManifests(Run* run);
    bool CrackManifests(Run* run, uint64_t* totalRecords);
    bool BuildBaseIdDictionary(const Run& run, TDictionary<uint32_t, uint8_t>* baseIds);
    bool RetrieveArchiveFiles(Run* run);
    void ProcessFiles(const Run& run, TDictionary<uint32_t, uint8_t>* baseIds);
    void Trim();
    // Polls the operation every POLL_MS; false when it failed or the
    // trimmer was cancelled.
    bool Wait(IArchiveOperation* operation);
    bool Cancelled() const { return m_cancel; }

    IArchiveAsync* m_archive;
    TFArray<uint32_t> m_manifestBaseIds;
    AssetWorkNode m_node;
    std::atomic<bool> m_cancel{false};
    std::atomic<uint32_t> m_completed{0};
};

CArchiveTrimmer::Run::~Run() {
    for (CTrimLoadRecord* record : records)
        record->Release();
    for (IManifest* manifest : manifests)
        delete manifest;
    if (tableRequest)
        tableRequest->Release();
}

CArchiveTrimmer::CArchiveTrimmer(IArchiveAsync* archive, const TFArray<uint32_t>& manifestBaseIds)
    : m_archive(archive), m_manifestBaseIds(manifestBaseIds) {
    m_archive->AddRef();
    m_node.callback = RunJob;
    m_node.data = this;
    AssetWorkQueue(&m_node);
}

CArchiveTrimmer::~CArchiveTrimmer() {
    ASSERTMSG(m_completed, "m_completed");
    m_archive->Release();
}

void CArchiveTrimmer::Cancel() {
    if (AssetWorkCancel(&m_node))
        m_completed = 1;
    m_cancel = true;
}

void CArchiveTrimmer::RunJob(void* data) {
    auto* self = static_cast<CArchiveTrimmer*>(data);
    TelemetryZoneEnter(0, "Asset::MultiArchive::CArchiveTrimmer::Run");
    self->Trim();
    TelemetryZoneLeave();
    self->m_completed.exchange(1);
}

void CArchiveTrimmer::Trim() {
    Run run;
    if (!LoadManifests(&run))
        return;
    m_archive->GetFileTable(&run.tableRequest, nullptr);
    uint64_t totalRecords = 0;
    if (!CrackManifests(&run, &totalRecords))
        return;
    TDictionary<uint32_t, uint8_t> baseIds(
        unsigned(std::clamp<uint64_t>(totalRecords * 14 / 10, MIN_SET_SIZE, 0x80000000u)));
    if (BuildBaseIdDictionary(run, &baseIds) && RetrieveArchiveFiles(&run))
        ProcessFiles(run, &baseIds);
}

bool CArchiveTrimmer::Wait(IArchiveOperation* operation) {
    while (!operation->Success()) {
        if (operation->Failed() || Cancelled())
            return false;
        ThreadSleep(POLL_MS);
    }
    return true;
}

bool CArchiveTrimmer::LoadManifests(Run* run) {
    TelemetryZoneEnter(0, "LoadManifests");
    bool started = true;
    for (uint32_t baseId : m_manifestBaseIds) {
        CTrimLoadRecord* record = CTrimLoadRecord::Start(baseId);
        if (!record) {
            started = false;
            break;
        }
        run->records.Add(record);
    }
    bool loaded = false;
    if (started) {
        IArchiveOperation* sequence = nullptr;
        MultiArchiveGetLocalArchive()->Sequence(&sequence, nullptr);
        loaded = Wait(sequence);
        sequence->Release();
    }
    TelemetryZoneLeave();
    return loaded;
}

bool CArchiveTrimmer::CrackManifests(Run* run, uint64_t* totalRecords) {
    TelemetryZoneEnter(0, "CrackManifests");
    bool cracked = true;
    for (CTrimLoadRecord* record : run->records) {
        IManifest* manifest = record->IsReady() ? record->CreateManifest() : nullptr;
        if (!manifest) {
            cracked = false;
            break;
        }
        run->manifests.Add(manifest);
        *totalRecords += manifest->GetRecordCount();
    }
    TelemetryZoneLeave();
    if (!cracked)
        LogMsg(LOG_SEVERITY_ERROR, "Archive trimming skipped: a manifest could not be read.");
    return cracked;
}

bool CArchiveTrimmer::BuildBaseIdDictionary(const Run& run,
                                            TDictionary<uint32_t, uint8_t>* baseIds) {
    TelemetryZoneEnter(0, "BuildBaseIdDictionary");
    bool built = true;
    for (IManifest* manifest : run.manifests) {
        const PackAssetManifestRecordV0* records = manifest->GetRecords();
        const uint32_t count = manifest->GetRecordCount();
        for (uint32_t start = 0; built && start < count; start += SLICE_RECORDS) {
            const uint32_t end = count - start > SLICE_RECORDS ? start + SLICE_RECORDS : count;
            for (uint32_t i = start; i < end; ++i)
                baseIds->Set(records[i].baseId, 1);
            built = !Cancelled();
        }
    }
    TelemetryZoneLeave();
    return built;
}

bool CArchiveTrimmer::RetrieveArchiveFiles(Run* run) {
    TelemetryZoneEnter(0, "RetrieveArchiveFiles");
    const bool retrieved = Wait(run->tableRequest);
    if (retrieved)
        run->tableRequest->TakeTable(&run->table);
    else if (run->tableRequest->Failed())
        LogMsg(LOG_SEVERITY_ERROR, "Archive trimming skipped: the file table could not be read.");
    TelemetryZoneLeave();
    return retrieved;
}

void CArchiveTrimmer::ProcessFiles(const Run& run, TDictionary<uint32_t, uint8_t>* baseIds) {
    TelemetryZoneEnter(0, "ProcessFiles");
    const uint32_t count = run.table.Count();
    uint32_t deleted = 0;
    bool processed = true;
    for (uint32_t start = 0; processed && start < count; start += SLICE_RECORDS) {
        const uint32_t end = count - start > SLICE_RECORDS ? start + SLICE_RECORDS : count;
        for (uint32_t i = start; i < end; ++i) {
            const ArchiveStreamRecord& entry = run.table[i];
            if (MultiArchiveIsLocalClientFile(entry.baseId) || baseIds->Contains(entry.baseId))
                continue;
            m_archive->DeleteFile(entry.baseId, nullptr, nullptr);
            if (entry.fileId != entry.baseId)
                m_archive->DeleteFile(entry.fileId, nullptr, nullptr);
            ++deleted;
        }
        processed = !Cancelled();
    }
    if (processed)
        LogMsg(LOG_SEVERITY_PERF, "Deleted %u old files.", deleted);
    TelemetryZoneLeave();
}

}  // namespace Asset::MultiArchive

IArchiveTrimmer* ArchiveTrimmerCreate(IArchiveAsync* archive,
                                      const TFArray<uint32_t>& manifestBaseIds) {
    return new Asset::MultiArchive::CArchiveTrimmer(archive, manifestBaseIds);
}
