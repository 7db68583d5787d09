// The work items of the patch chains: downloads with retries, CPU jobs on
// the asset CPU worker and archive operations.

#include "Services/AssetPatcher/AssetPatch.h"

#include "Services/Compress/CmpApi.h"
#include "Services/File3/FileArchive.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"

namespace Asset {

namespace {

void AssetPatchLogLoadFailed(uint32_t fileId, uint32_t stream) {
    LogMsg(LOG_SEVERITY_ERROR, "Patching failed when loading 0x%08x[%u]", fileId, stream);
}

void AssetPatchLogVerifyFailed(const PatchContext* context) {
    const AssetDownloadItem& item = context->item;
    LogMsg(LOG_SEVERITY_ERROR, "Patch-verify failed for 0x%08x:0x%08x->0x%08x [length: %u]",
           item.baseId, item.srcFileId, item.fileId, item.size);
}

}  // namespace

CPatchLoadRecord::CPatchLoadRecord(void* buffer, uint32_t size, uint32_t fileId)
    : CLoadRecord(buffer, size, nullptr), m_fileId(fileId) {}

// The failure is only recorded here. The load item learns of it when CWorkLoadSource::Advance next
// polls the record.
void CPatchLoadRecord::OnLoadFailed(const char16_t*) {
    AssetPatchLogLoadFailed(m_fileId, 0);
    m_failed = true;
}

// ---- CWorkBase ----

void CWorkBase::Advance(PatchContext*) {}

// Sets an end state with one atomic exchange, because RunJob calls this on the CPU worker while
// Advance tests the state elsewhere.
void CWorkBase::Finish(bool success) {
    m_state.exchange(success ? WORK_STATE_SUCCEEDED : WORK_STATE_FAILED);
}

// Kept apart from a failure: the step could run, but the bytes it was given proved unusable.
// RunJob ends here when Run answers false, and CWorkVerify when a reply has no checksums.
void CWorkBase::Reject() {
    m_state.exchange(WORK_STATE_REJECTED);
}

// A broken precondition also ends the item as failed, so a caller only has to return. Callers
// chain these tests with && or ||, which stop at the first false one, so the item is finished
// once.
bool CWorkBase::Require(bool condition, const char* text) {
    ASSERTMSG(condition, text);
    if (!condition)
        Finish(false);
    return condition;
}

// On failure the item is already finished as failed and the caller must not go on to queue work.
// The block belongs to the context's buffer, not to the item.
bool CWorkBase::Allocate(const PatchContext* context, PatchBuffer* buffer, uint32_t bytes) {
    // One byte at least, so that null always means failure; sizes the
    // allocator refuses outright are not asked for. A file larger than the
    // default arena's room (an executable with full debug information) comes
    // from the system heap.
    buffer->data = bytes < MAX_ALLOC ? MemAllocLarge(MEM_ARENA_DEFAULT, bytes ? bytes : 1, __FILE__,
                                                     __LINE__, MEM_CATEGORY_ASSET_SERVICE)
                                     : nullptr;
    // Records the size asked for, not the one-byte minimum: a request for 0 bytes gives a non-null
    // pointer with size 0. Tests for "has a buffer" must therefore look at data, not size.
    buffer->size = buffer->data ? bytes : 0;
    if (buffer->data)
        return true;
    const AssetDownloadItem& item = context->item;
    LogMsg(LOG_SEVERITY_ERROR, "Patch could not allocate %u bytes for 0x%08x:0x%08x->0x%08x", bytes,
           item.baseId, item.srcFileId, item.fileId);
    Finish(false);
    return false;
}

// ---- Downloads ----

CWorkDownload::~CWorkDownload() {
    // Null when Start was refused by Require before any request was made.
    if (m_request)
        m_request->Release();
}

// The first attempt does not use up a try; only Request counts down. With m_triesLeft at 2, up to
// three requests are made.
void CWorkDownload::StartDownload(PatchContext* context) {
    m_bytes = 0;
    CreateRequest(context, &m_request);
}

void CWorkDownload::Advance(PatchContext* context) {
    if (!IsRunning() || !m_request)
        return;
    // Must come before the completion test: once Finish has changed the state, the check above
    // returns early and the last bytes received would go uncounted.
    ReportBytes(context);
    if (m_request->IsComplete()) {
        PatchBuffer* body = Body(context);
        // The context takes over the reply's memory here, which is why RetryRejected has to free
        // it before another download.
        body->data = m_request->TakeData(&body->size);
        // Stored before Finish, since CWorkVerify relies on these values later. Each completed
        // download overwrites them, so they belong to the latest body.
        context->hasCrc = m_request->GetChecksums(&context->crcRaw, &context->crcExt);
        Finish(true);
    } else if (m_request->IsFailed()) {
        Retry(context);
    }
}

// Clearing the tries first makes a request that fails after the cancel end in Finish(false)
// instead of starting another attempt.
bool CWorkDownload::Cancel() {
    m_triesLeft = 0;
    return m_request && m_request->Cancel();
}

void CWorkDownload::ReportBytes(PatchContext* context) {
    const uint32_t bytes = m_request->GetBytesReceived();
    // The counter is unsigned, so a total that has not grown must stop here or the subtraction
    // would wrap. Totals of 100, 100 and 250 report 100, nothing and 150.
    if (bytes <= m_bytes)
        return;
    const uint32_t grown = bytes - m_bytes;
    m_bytes = bytes;
    if (context->stats) {
        context->stats[ASSET_STAT_BYTES_RECEIVED] += grown;
        context->stats[ASSET_STAT_BYTES_RECEIVED_TOTAL] += grown;
    }
    if (context->notify)
        context->notify->OnBytesReceived(context->item, grown);
}

// The failed request is still held here because its error details are read from it; Request
// releases it afterwards.
void CWorkDownload::Retry(PatchContext* context) {
    StsError error{};
    m_request->GetError(&error);
    const AssetDownloadItem& item = context->item;
    LogMsg(LOG_SEVERITY_ERROR,
           "Download failed for 0x%08x:0x%08x->0x%08x with error %u:%u:%u:%u "
           "(error:product:module:line) [tries left: %u]",
           item.baseId, item.srcFileId, item.fileId, unsigned(error.code), unsigned(error.server),
           unsigned(error.module), unsigned(error.line), m_triesLeft);
    // Keeps the countdown in Request from going below zero.
    if (!m_triesLeft) {
        Finish(false);
        return;
    }
    Request(context);
}

// For a download that succeeded but whose content a later step refused. It shares its tries with
// failed transfers, and answers false with body and state untouched when none are left.
bool CWorkDownload::RetryRejected(PatchContext* context) {
    const AssetDownloadItem& item = context->item;
    LogMsg(LOG_SEVERITY_ERROR,
           "Download for 0x%08x:0x%08x->0x%08x brought an unusable file [tries left: %u]",
           item.baseId, item.srcFileId, item.fileId, m_triesLeft);
    if (!m_triesLeft)
        return false;
    // The old body has to go first: Advance stores the new pointer over it without freeing, and
    // Start insists on an empty buffer for the same reason.
    PatchBuffer* body = Body(context);
    if (body->data)
        MemFree(body->data);
    *body = {};
    // Advance ignores an item that is not running, so the end state must be undone before a new
    // request can be followed.
    Rearm();
    Request(context);
    return true;
}

// Another attempt: a new request in place of the last one.
void CWorkDownload::Request(PatchContext* context) {
    // Both callers have checked that a try is left. A request must still be held, as it is
    // released below without a null test.
    --m_triesLeft;
    // Progress restarts with the new request, so repeated bytes count again: 300 bytes of a failed
    // attempt and 1000 of the next add 1300 to the statistics.
    m_bytes = 0;
    m_request->Release();
    // If no new request is created, Advance and the destructor find null rather than a released
    // pointer.
    m_request = nullptr;
    CreateRequest(context, &m_request);
}

void CWorkDownloadCompressed::Start(PatchContext* context) {
    if (Require(!context->src.data, "!context->src.data"))
        StartDownload(context);
}

void CWorkDownloadCompressed::CreateRequest(const PatchContext* context,
                                            IAssetHttpRequest** request) {
    AssetHttpRequestCompressedFile(context->item.fileId, context->item.size, request,
                                   &PatchWakeEvent());
}

// The delta gets a buffer of its own because src must hold the old file when CWorkApplyDelta
// combines the two.
void CWorkDownloadDelta::Start(PatchContext* context) {
    if (Require(!context->patch.data, "!context->patch.data"))
        StartDownload(context);
}

void CWorkDownloadDelta::CreateRequest(const PatchContext* context, IAssetHttpRequest** request) {
    AssetHttpRequestDeltaPatch(context->item.srcFileId, context->item.fileId, context->item.size,
                               request, &PatchWakeEvent());
}

// ---- CPU jobs ----

bool CWorkCpu::Cancel() {
    return AssetWorkCancel(&m_node);
}

// Everything the job reads is set before the node is queued, as the worker may start it at once.
// The item and its context must outlive the job.
void CWorkCpu::Queue(PatchContext* context) {
    m_context = context;
    m_node.callback = &CWorkCpu::RunJob;
    m_node.data = this;
    AssetWorkQueue(&m_node);
}

void CWorkCpu::RunJob(void* data) {
    auto* work = static_cast<CWorkCpu*>(data);
    // The state is the job's last touch of the item: the patch may go once
    // it is set.
    if (work->Run(work->m_context))
        work->Finish(true);
    else
        work->Reject();
    // Reached through the global function and not through work, which may be gone by now.
    PatchWakeEvent().Signal();
}

void CWorkDecompressFile::Start(PatchContext* context) {
    if (Require(!context->dst.data, "!context->dst.data") &&
        Allocate(context, &context->dst, context->item.size))
        Queue(context);
}

// Only reads src, so the compressed body remains for CWorkFrameDownloaded to store without
// compressing again.
bool CWorkDecompressFile::Run(PatchContext* context) {
    CTelemetryZone zone("Patch Decompress");
    const PatchBuffer& src = context->src;
    const PatchBuffer& dst = context->dst;
    // A body longer than the file cannot be its compressed form.
    if (src.size <= dst.size && CmpDecompress(dst.data, dst.size, src.data, src.size, nullptr, 0))
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Patch-decompress failed for 0x%08x:0x%08x [src: %u; dst: %u]",
           context->item.baseId, context->item.fileId, src.size, dst.size);
    return false;
}

// Allocation comes last, so no memory is taken when an input is missing.
void CWorkApplyDelta::Start(PatchContext* context) {
    // An empty reply leaves no buffer; decoding it fails later.
    if (Require(!context->dst.data, "!context->dst.data") &&
        Require(context->patch.data || !context->patch.size, "context->patch.data") &&
        Require(context->src.data, "context->src.data") &&
        Allocate(context, &context->dst, context->item.size))
        Queue(context);
}

bool CWorkApplyDelta::Run(PatchContext* context) {
    CTelemetryZone zone("Patch Apply");
    const PatchBuffer& src = context->src;
    const PatchBuffer& patch = context->patch;
    const PatchBuffer& dst = context->dst;
    // The old file goes in as the extra input that the delta refers to; a full download passes
    // null there. A delta longer than the result is refused undecoded, such as 1200 bytes for a
    // 1000-byte file.
    if (patch.size <= dst.size &&
        CmpDecompress(dst.data, dst.size, patch.data, patch.size, src.data, src.size))
        return true;
    const AssetDownloadItem& item = context->item;
    LogMsg(LOG_SEVERITY_ERROR,
           "Patch-application failed for 0x%08x:0x%08x->0x%08x [src: %u; patch: %u; dst: %u]",
           item.baseId, item.srcFileId, item.fileId, src.size, patch.size, item.size);
    return false;
}

void CWorkVerify::Start(PatchContext* context) {
    if (!Require(context->dst.data, "context->dst.data"))
        return;
    // A reply without checksums cannot be trusted.
    if (!context->hasCrc) {
        AssetPatchLogVerifyFailed(context);
        // Treated like a checksum mismatch, not like a failed operation: the reply is at fault.
        Reject();
        return;
    }
    Queue(context);
}

// Checks the decoded bytes in dst, not the downloaded body, so it has to follow the step that
// fills dst.
bool CWorkVerify::Run(PatchContext* context) {
    CTelemetryZone zone("Patch Verify");
    const PatchBuffer& dst = context->dst;
    if (AssetChecksumsAccept(dst.data, dst.size, context->item.fileId, context->crcRaw,
                             context->crcExt))
        return true;
    AssetPatchLogVerifyFailed(context);
    return false;
}

// Needs the downloaded body and the decoded file together, because Run picks one of them to store.
// The room is sized from the decoded length before that choice is made.
void CWorkFrameDownloaded::Start(PatchContext* context) {
    if (!Require(context->src.data, "context->src.data") ||
        !Require(context->dst.data, "context->dst.data") ||
        !Require(!context->final.data, "!context->final.data") ||
        !Require(context->archive, "archive"))
        return;
    if (Allocate(context, &context->final, context->archive->MaxStoredSize(context->dst.size)))
        Queue(context);
}

bool CWorkFrameDownloaded::Run(PatchContext* context) {
    CTelemetryZone zone("Patch Frame");
    const PatchBuffer& src = context->src;
    const PatchBuffer& dst = context->dst;
    PatchBuffer& final = context->final;
    // The downloaded form is kept if it is no longer than the plain file even with its header. For
    // a 1000-byte file, a body of 1000 minus the header length still qualifies; one byte more
    // stores the plain file. The 64-bit sum cannot wrap.
    const bool compressed = uint64_t(src.size) + ARCHIVE_FILE_HEADER_BYTES <= dst.size;
    uint8_t header[ARCHIVE_FILE_HEADER_BYTES] = {};
    const uint32_t headerBytes = compressed ? uint32_t(ARCHIVE_FILE_HEADER_BYTES) : 0;
    if (compressed)
        ArchiveWriteFileHeader(header, dst.size, false);
    const PatchBuffer& payload = compressed ? src : dst;
    // Tested before writing, while final.size still means the room allocated. The next statement
    // turns it into the bytes in use, which CWorkCommit writes.
    if (ArchiveFramedSize(headerBytes + payload.size) > final.size)
        return false;
    final.size = ArchiveFrameStored(static_cast<uint8_t*>(final.data), header, headerBytes,
                                    payload.data, payload.size, false);
    context->extraBytes = headerBytes;
    return true;
}

// ---- Archive operations ----

void CWorkReadSourceSize::Start(PatchContext* context) {
    if (Require(context->item.srcFileId, "srcFileId") && Require(context->archive, "archive"))
        context->archive->GetInfo(context->item.srcFileId, 0, &m_op, PatchWakeNotify());
}

// Sets the size while src has no data yet; CWorkLoadSource takes it as the amount to allocate and
// load.
void CWorkReadSourceSize::Complete(IArchiveFileInfo* op, PatchContext* context) {
    context->src.size = op->GetSize();
}

CWorkLoadSource::~CWorkLoadSource() {
    if (m_record)
        m_record->Release();
}

void CWorkLoadSource::Start(PatchContext* context) {
    const uint32_t fileId = context->item.srcFileId;
    if (!Require(fileId, "srcFileId") || !Require(context->archive, "archive"))
        return;
    // The stored size comes from the archive: an empty file cannot be loaded.
    if (!context->src.size) {
        AssetPatchLogLoadFailed(fileId, 0);
        Finish(false);
        return;
    }
    // The size is passed by value, so Allocate may rewrite the same field: it ends up unchanged on
    // success and 0 on failure.
    if (!Allocate(context, &context->src, context->src.size))
        return;
    m_record = new CPatchLoadRecord(context->src.data, context->src.size, fileId);
    // The item's own reference, which lets Advance and Cancel use the record until the destructor
    // releases it.
    m_record->AddRef();
    context->archive->LoadFile(fileId, 0, m_record);
}

// A record that is neither ready nor failed leaves the item running for the next call.
void CWorkLoadSource::Advance(PatchContext*) {
    if (!IsRunning() || !m_record)
        return;
    if (m_record->IsReady())
        Finish(true);
    else if (m_record->HasFailed())
        Finish(false);
}

bool CWorkLoadSource::Cancel() {
    return m_record && m_record->Cancel();
}

// Fills final and extraBytes as CWorkFrameDownloaded does, but by compressing dst afresh, so it
// needs no downloaded body.
void CWorkCompress::Start(PatchContext* context) {
    if (!Require(context->dst.data, "context->dst.data") ||
        !Require(!context->final.data, "!context->final.data") ||
        !Require(context->archive, "archive"))
        return;
    const uint32_t bound = context->archive->MaxStoredSize(context->dst.size);
    if (!Allocate(context, &context->final, bound))
        return;
    // The bound is only room, not content. The real size is filled in by Complete.
    context->final.size = 0;
    context->archive->CompressFile(context->dst.size, context->dst.data, bound, context->final.data,
                                   &m_op, nullptr);
}

void CWorkCompress::Complete(IArchiveCompressedFile* op, PatchContext* context) {
    context->final.size = op->GetCompressedBytes();
    context->extraBytes = op->GetExtraBytes();
}

void CWorkCompress::LogFailure(const PatchContext* context) {
    LogMsg(LOG_SEVERITY_ERROR, "Patch compress failed for 0x%08x:0x%08x [size %u]",
           context->item.baseId, context->item.fileId, context->item.size);
}

// Writes final as it stands, so its size and extraBytes must already be set by CWorkCompress or
// CWorkFrameDownloaded.
void CWorkCommit::Start(PatchContext* context) {
    if (!Require(context->final.data, "context->final.data") || !Require(context->archive, "archive"))
        return;
    const AssetDownloadItem& item = context->item;
    context->archive->WriteFileRaw(item.baseId, item.fileId, 0, context->final.size,
                                   context->final.data, context->extraBytes, &m_op,
                                   PatchWakeNotify());
}

void CWorkCommit::LogFailure(const PatchContext* context) {
    LogMsg(LOG_SEVERITY_ERROR, "Patch commit failed for 0x%08x:0x%08x [dst %u; compressed: %u]",
           context->item.baseId, context->item.fileId, context->item.size, context->final.size);
}

}  // namespace Asset
