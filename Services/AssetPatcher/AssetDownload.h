#pragma once
// The downloader: the process-wide scheduler of patch work. Producers hand
// it download batches; each advance starts patches for pending items within
// the concurrency and memory budgets, advances the running ones and reports
// every finished file to its batch. It has no thread of its own: whoever
// waits for downloads calls AssetDownloadAdvance, one thread at a time.

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/ArchiveAsync/ArchiveAsync.h"

#include <atomic>
#include <cstdint>

// One file to bring up to date; printed "0x%08x:0x%08x->0x%08x".
struct AssetDownloadItem {
    uint32_t baseId;
    uint32_t srcFileId;  // 0: download the whole file
    uint32_t fileId;     // the version to store
    uint32_t size;       // bytes of the uncompressed file
};

struct AssetDownloadProgress {
    uint64_t bytes;
    uint32_t filesDone;
    uint32_t filesTotal;
};

// What a patch reports to.
class IAssetDownloadNotify : public IRefCount {
public:
    virtual void OnBytesReceived(const AssetDownloadItem& item, uint32_t bytes) = 0;
    virtual void OnFileDone(const AssetDownloadItem& item) = 0;
    virtual void OnFileFailed(const AssetDownloadItem& item) = 0;
    virtual void OnFileCancelled(const AssetDownloadItem& item) = 0;
};

class IAssetDownloadBatch : public IAssetDownloadNotify {
public:
    virtual bool IsComplete() = 0;
    virtual bool IsFailed() = 0;
    virtual void GetProgress(AssetDownloadProgress* progress) = 0;
    // The next item and its target archive (one reference for the caller);
    // false when the batch has nothing more to hand out.
    virtual bool GetNext(AssetDownloadItem* item, IArchiveAsync** archive) = 0;
};

// What every batch of this module keeps: its reference count, the target
// archive and the bytes received for it.
class CDownloadBatchBase : public IAssetDownloadBatch {
public:
    CDownloadBatchBase(const CDownloadBatchBase&) = delete;
    CDownloadBatchBase& operator=(const CDownloadBatchBase&) = delete;

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    void OnBytesReceived(const AssetDownloadItem& item, uint32_t bytes) override;

protected:
    // Takes a reference to archive.
    explicit CDownloadBatchBase(IArchiveAsync* archive);
    ~CDownloadBatchBase() override;
    // Hands the archive out with a reference for the caller.
    void GiveArchive(IArchiveAsync** archive) const;

    uint64_t m_bytes = 0;

private:
    std::atomic<uint32_t> m_refCount{1};
    IArchiveAsync* m_archive;
};

// A batch of items handed out in array order, all to one archive.
class CDownloadBatch : public CDownloadBatchBase {
public:
    // Takes the items (the array is left empty) and a reference to archive.
    CDownloadBatch(TFArray<AssetDownloadItem>* items, IArchiveAsync* archive);

    void OnFileDone(const AssetDownloadItem& item) override;
    void OnFileFailed(const AssetDownloadItem& item) override;
    void OnFileCancelled(const AssetDownloadItem& item) override;
    bool IsComplete() override;
    bool IsFailed() override;
    void GetProgress(AssetDownloadProgress* progress) override;
    bool GetNext(AssetDownloadItem* item, IArchiveAsync** archive) override;

protected:
    ~CDownloadBatch() override = default;

private:
    TFArray<AssetDownloadItem> m_items;
    unsigned m_cursor = 0;
    uint32_t m_filesDone = 0;
    bool m_failed = false;
};

namespace Asset {

// One item to one archive; handed out once.
class CSingleFileBatch final : public CDownloadBatchBase {
public:
    // Takes a reference to archive.
    CSingleFileBatch(const AssetDownloadItem& item, IArchiveAsync* archive);

    void OnFileDone(const AssetDownloadItem& item) override;
    void OnFileFailed(const AssetDownloadItem& item) override;
    void OnFileCancelled(const AssetDownloadItem& item) override;
    bool IsComplete() override;
    bool IsFailed() override;
    void GetProgress(AssetDownloadProgress* progress) override;
    bool GetNext(AssetDownloadItem* item, IArchiveAsync** archive) override;

private:
    enum : uint32_t { STATE_WAITING, STATE_HANDED_OUT, STATE_DONE, STATE_FAILED };

    ~CSingleFileBatch() override = default;

    AssetDownloadItem m_item;
    uint32_t m_state = STATE_WAITING;
};

}  // namespace Asset

// Statistics counters of the downloader.
enum : unsigned {
    ASSET_STAT_MEMORY_RESERVED         = 0,
    METRIC_MEMORY_CAPACITY             = 1,
    ASSET_STAT_MEMORY_PEAK             = 2,
    ASSET_STAT_STOP_TIME               = 4,
    ASSET_STAT_BYTES_RECEIVED          = 5,
    ASSET_STAT_BYTES_RECEIVED_TOTAL    = 6,
    ASSET_STAT_COMMITTED_COMPRESSED    = 9,
    ASSET_STAT_COMMITTED_COMPRESSED_DELTA = 10,
    ASSET_STAT_COMMITTED_COMPRESSED_FULL  = 11,
    ASSET_STAT_COMMITTED               = 12,
    ASSET_STAT_COMMITTED_DELTA         = 13,
    ASSET_STAT_COMMITTED_FULL          = 14,
    ASSET_STAT_PENDING                 = 16,
    ASSET_STAT_RUNNING                 = 17,
    ASSET_STAT_RUNNING_CAPACITY        = 18,
    ASSET_STAT_RUNNING_PEAK            = 19,
    ASSET_STAT_FINISHED                = 20,
    ASSET_STAT_SUCCEEDED               = 21,
    ASSET_STAT_FAILED                  = 22,
    ASSET_STATS                        = 23,
};

// 128 MiB; 32 running patches before play, 1 in play.
void AssetDownloadConfigure(bool inPlay);
void AssetDownloadSetNoDelta();
bool AssetDownloadGetNoDelta();
// The stored version that a download of fileId for baseId patches from,
// given storedId, the highest id linked to the base id in the target archive
// (0: none); 0 for a whole download when nothing is stored, when the base id
// itself is that id (its content has lost its version), when the stored
// version is not older than fileId, or when deltas are switched off.
uint32_t AssetDownloadDeltaSource(uint32_t baseId, uint32_t storedId, uint32_t fileId);
void AssetDownloadAddBatch(IAssetDownloadBatch* batch);
void AssetDownloadRemoveBatch(IAssetDownloadBatch* batch);
// Advances the running patches, then feeds the queue; true when idle.
bool AssetDownloadAdvance();
// Waits until a step of a running patch may have ended (its download, its
// job on the asset CPU worker, or its archive operation), at most ms: the
// wait of whoever calls AssetDownloadAdvance in a loop, which then advances
// as soon as there is something to advance. A few steps (loading the older
// version, compressing a delta's result) are not waited for and are seen
// when the time is up. True when a step's end woke it.
bool AssetDownloadWait(uint32_t ms);
// Cancels everything and waits until idle.
void AssetDownloadStop();
// Registers a single-file batch for the executable unless Local.dat holds it
// at the expected size already; false when there is nothing to download.
bool AssetDownloadExe(uint32_t baseId, uint32_t fileId, uint32_t size,
                      IAssetDownloadBatch** outBatch);
// A copy of the statistics block (ASSET_STATS counters).
void AssetDownloadGetStats(uint64_t stats[ASSET_STATS]);
