#pragma once
// Patches: one archive file brought up to date by a fixed chain of work
// items. Each item is an asynchronous step (a download, a job on the asset
// CPU worker or an archive operation) that the downloader's thread polls.
//   whole file: download compressed -> decompress -> verify -> frame the
//               downloaded compressed form -> commit
//   delta:      read source size -> load source -> download delta -> apply
//               -> verify -> compress -> commit
// A whole file arrives in the codec's compressed form, which is what the
// archive stores: framing it spares compressing the file again.

#include "Services/Asset/AssetHttp.h"
#include "Services/Asset/AssetWork.h"
#include "Services/AssetPatcher/AssetDownload.h"

#include "Core/Collections/List.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Asset {

enum : uint32_t {
    PATCH_STATE_NEW       = 0,
    PATCH_STATE_RUNNING   = 1,
    PATCH_STATE_SUCCEEDED = 2,
    PATCH_STATE_FAILED    = 3,
    PATCH_STATE_REPLACED  = 4,  // a whole-file download took over
};

enum : uint32_t {
    WORK_STATE_RUNNING   = 0,
    WORK_STATE_SUCCEEDED = 2,
    WORK_STATE_FAILED    = 3,
    WORK_STATE_REJECTED  = 4,  // failed on the downloaded body
};

// Attempts of one download after its first: a failed request and a body
// that does not decode or match its checksums take from the same count.
inline constexpr uint32_t kPatchDownloadRetries = 5;

struct PatchBuffer {
    void* data;
    uint32_t size;
};

// Shared by the work items of one patch.
struct PatchContext {
    AssetDownloadItem item;
    PatchBuffer src;     // the downloaded compressed file, or the stored older version
    PatchBuffer dst;     // the new file
    PatchBuffer patch;   // the downloaded delta
    PatchBuffer final;   // the new file compressed for the archive
    bool hasCrc;
    uint32_t crcRaw;
    uint32_t crcExt;
    uint32_t extraBytes;  // header length of the stored form
    IArchiveAsync* archive;
    IAssetDownloadNotify* notify;
    uint64_t* stats;
};

// A load of the older version whose failure is recorded, not fatal.
class CPatchLoadRecord : public CLoadRecord {
public:
    CPatchLoadRecord(void* buffer, uint32_t size, uint32_t fileId);

    // Logs the failure and marks the record failed.
    void OnLoadFailed(const char16_t* path) override;
    bool HasFailed() const { return m_failed.load(); }

protected:
    ~CPatchLoadRecord() override = default;

private:
    uint32_t m_fileId;
    std::atomic<bool> m_failed{false};
};

class CWorkBase;

// A work item's place in its patch's chain.
struct PatchWorkLink {
    TLink<PatchWorkLink> link;
    CWorkBase* work;
};

class CWorkBase {
public:
    CWorkBase() : m_chainLink{{}, this} {}
    CWorkBase(const CWorkBase&) = delete;
    CWorkBase& operator=(const CWorkBase&) = delete;
    virtual ~CWorkBase() = default;

    virtual void Start(PatchContext* context) = 0;
    // Polls the step; CPU steps need none, their job sets the state.
    virtual void Advance(PatchContext* context);
    bool Succeeded() const { return m_state.load() == WORK_STATE_SUCCEEDED; }
    bool Failed() const {
        const uint32_t state = m_state.load();
        return state == WORK_STATE_FAILED || state == WORK_STATE_REJECTED;
    }
    // Whether the step failed on the downloaded body (it did not decode or
    // match its checksums), so that downloading it again may help.
    bool Rejected() const { return m_state.load() == WORK_STATE_REJECTED; }
    // Makes the step ready to start again.
    void Rearm() { m_state.exchange(WORK_STATE_RUNNING); }
    // Whether the step was stopped before it ran.
    virtual bool Cancel() = 0;

    PatchWorkLink m_chainLink;

protected:
    bool IsRunning() const { return m_state.load() == WORK_STATE_RUNNING; }
    void Finish(bool success);
    // Fails the step on the downloaded body.
    void Reject();
    // Reports a broken precondition (text) and fails the step; answers
    // whether the condition held.
    bool Require(bool condition, const char* text);
    // Allocates a patch buffer of bytes, which come from outside: a null
    // answer is logged and fails the step.
    bool Allocate(const PatchContext* context, PatchBuffer* buffer, uint32_t bytes);

private:
    std::atomic<uint32_t> m_state{WORK_STATE_RUNNING};
};

// A download with retries; the reply's body goes into the context.
class CWorkDownload : public CWorkBase {
public:
    ~CWorkDownload() override;
    void Advance(PatchContext* context) override;
    bool Cancel() override;

protected:
public:
    // After a later step rejected the body: drops it and downloads again
    // when tries are left (false when none is).
    bool RetryRejected(PatchContext* context);

protected:
    void StartDownload(PatchContext* context);
    virtual void CreateRequest(const PatchContext* context, IAssetHttpRequest** request) = 0;
    // The context's buffer that receives the reply's body.
    virtual PatchBuffer* Body(PatchContext* context) const = 0;

private:
    void ReportBytes(PatchContext* context);
    void Retry(PatchContext* context);
    void Request(PatchContext* context);

    IAssetHttpRequest* m_request = nullptr;
    uint32_t m_bytes = 0;
    uint32_t m_triesLeft = kPatchDownloadRetries;
};

class CWorkDownloadCompressed final : public CWorkDownload {
public:
    void Start(PatchContext* context) override;

private:
    void CreateRequest(const PatchContext* context, IAssetHttpRequest** request) override;
    PatchBuffer* Body(PatchContext* context) const override { return &context->src; }
};

class CWorkDownloadDelta final : public CWorkDownload {
public:
    void Start(PatchContext* context) override;

private:
    void CreateRequest(const PatchContext* context, IAssetHttpRequest** request) override;
    PatchBuffer* Body(PatchContext* context) const override { return &context->patch; }
};

// A job on the asset CPU worker that checks the downloaded body; the job
// writes the step state.
class CWorkCpu : public CWorkBase {
public:
    bool Cancel() override;

protected:
    void Queue(PatchContext* context);
    // Runs on the worker; answers success, false when the body is unusable.
    virtual bool Run(PatchContext* context) = 0;

private:
    static void RunJob(void* data);

    AssetWorkNode m_node;
    PatchContext* m_context = nullptr;
};

class CWorkDecompressFile final : public CWorkCpu {
public:
    void Start(PatchContext* context) override;

private:
    bool Run(PatchContext* context) override;
};

class CWorkApplyDelta final : public CWorkCpu {
public:
    void Start(PatchContext* context) override;

private:
    bool Run(PatchContext* context) override;
};

class CWorkVerify final : public CWorkCpu {
public:
    void Start(PatchContext* context) override;

private:
    bool Run(PatchContext* context) override;
};

// The stored form of a whole file from its verified download: the size
// header and the downloaded compressed form, or the file as it is when that
// form does not save the header and more (the archive's own rule), framed
// into the final buffer.
class CWorkFrameDownloaded final : public CWorkCpu {
public:
    void Start(PatchContext* context) override;

private:
    bool Run(PatchContext* context) override;
};

// An archive operation of type TOp, polled until it succeeded or failed.
template <class TOp>
class TWorkArchive : public CWorkBase {
public:
    ~TWorkArchive() override {
        if (m_op)
            m_op->Release();
    }
    void Advance(PatchContext* context) override {
        if (!IsRunning() || !m_op)
            return;
        if (m_op->Success()) {
            Complete(m_op, context);
            Finish(true);
        } else if (m_op->Failed()) {
            LogFailure(context);
            Finish(false);
        }
    }
    bool Cancel() override { return m_op && m_op->Cancel(); }

protected:
    virtual void Complete(TOp*, PatchContext*) {}
    virtual void LogFailure(const PatchContext*) {}

    TOp* m_op = nullptr;
};

class CWorkReadSourceSize final : public TWorkArchive<IArchiveFileInfo> {
public:
    void Start(PatchContext* context) override;

private:
    void Complete(IArchiveFileInfo* op, PatchContext* context) override;
};

class CWorkLoadSource final : public CWorkBase {
public:
    ~CWorkLoadSource() override;
    void Start(PatchContext* context) override;
    void Advance(PatchContext* context) override;
    bool Cancel() override;

private:
    CPatchLoadRecord* m_record = nullptr;
};

class CWorkCompress final : public TWorkArchive<IArchiveCompressedFile> {
public:
    void Start(PatchContext* context) override;

private:
    void Complete(IArchiveCompressedFile* op, PatchContext* context) override;
    void LogFailure(const PatchContext* context) override;
};

class CWorkCommit final : public TWorkArchive<IArchiveOperation> {
public:
    void Start(PatchContext* context) override;

private:
    void LogFailure(const PatchContext* context) override;
};

class CPatchBase;

// A patch's place in the downloader's active list.
struct PatchActiveLink {
    TLink<PatchActiveLink> link;
    CPatchBase* patch;
};

class CPatchBase {
public:
    CPatchBase(const CPatchBase&) = delete;
    CPatchBase& operator=(const CPatchBase&) = delete;
    // Notifies the sink, counts the outcome, returns the memory reservation
    // and frees the buffers.
    virtual ~CPatchBase();

    PatchActiveLink m_activeLink;
    PatchContext m_context{};
    TList<PatchWorkLink> m_work{offsetof(PatchWorkLink, link)};
    uint32_t m_state = PATCH_STATE_NEW;
    bool m_cancelled = false;
    bool m_delta;
    uint64_t m_reserved = 0;  // memory reserved for the patch by the downloader

    // After a step rejected the downloaded body: the chain runs again from
    // its download when that has tries left; false when it has none.
    bool RetryRejected();

protected:
    enum : unsigned { CHAIN_MAX = 7 };

    explicit CPatchBase(bool delta);
    // Links the items into the chain in order; download is one of them.
    void Chain(CWorkBase* const* works, unsigned count, CWorkDownload* download);

private:
    void NotifyOutcome();
    void CountOutcome();
    void ReturnReservation();

    CWorkBase* m_chain[CHAIN_MAX] = {};
    unsigned m_chainCount = 0;
    CWorkDownload* m_download = nullptr;
};

class CPatchFile final : public CPatchBase {
public:
    CPatchFile();

private:
    CWorkDownloadCompressed m_download;
    CWorkDecompressFile m_decompress;
    CWorkVerify m_verify;
    CWorkFrameDownloaded m_frame;
    CWorkCommit m_commit;
};

class CPatchDelta final : public CPatchBase {
public:
    CPatchDelta();

private:
    CWorkReadSourceSize m_readSize;
    CWorkLoadSource m_load;
    CWorkDownloadDelta m_download;
    CWorkApplyDelta m_apply;
    CWorkVerify m_verify;
    CWorkCompress m_compress;
    CWorkCommit m_commit;
};

// The event that a step's end signals for the downloader's waiter
// (auto-reset), and the archive notify that signals it.
CEvent& PatchWakeEvent();
IArchiveNotify* PatchWakeNotify();

// Memory a patch of item needs: four times the size for a delta, three for a
// whole file.
uint64_t PatchCost(const AssetDownloadItem& item);

CPatchBase* PatchCreate(bool delta);
// reserved: the memory the downloader reserved for the patch; returned when
// the patch is destroyed.
void PatchStart(CPatchBase* patch, const AssetDownloadItem& item, IArchiveAsync* archive,
                IAssetDownloadNotify* notify, uint64_t* stats, uint64_t reserved);
// Whether the patch has finished (succeeded or failed).
bool PatchAdvance(CPatchBase* patch);
// For a failed delta: the same item as a whole-file download, with new
// references to its notify sink and archive.
bool PatchFallback(CPatchBase* patch, AssetDownloadItem* item, IAssetDownloadNotify** notify,
                   IArchiveAsync** archive);
void PatchCancel(CPatchBase* patch);

}  // namespace Asset
