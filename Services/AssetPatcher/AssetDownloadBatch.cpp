// Download batches: an array of items, and a single file.

#include "Services/AssetPatcher/AssetDownload.h"

// The batch takes its own reference to the archive here and gives it back in the destructor, so
// the caller keeps its own. A null archive is accepted and stays null.
CDownloadBatchBase::CDownloadBatchBase(IArchiveAsync* archive) : m_archive(archive) {
    if (m_archive)
        m_archive->AddRef();
}

CDownloadBatchBase::~CDownloadBatchBase() {
    if (m_archive)
        m_archive->Release();
}

void CDownloadBatchBase::Release() {
    // The last release deletes the object, so a batch must live on the heap and must not be
    // touched after the caller's final Release.
    if (--m_refCount == 0)
        delete this;
}

void CDownloadBatchBase::AddRef() {
    ++m_refCount;
}

uint32_t CDownloadBatchBase::GetRefCount() const {
    return m_refCount;
}

void CDownloadBatchBase::OnBytesReceived(const AssetDownloadItem&, uint32_t bytes) {
    m_bytes += bytes;
}

// Adds one reference per hand-out, which the receiver has to release. Without an archive, null is
// written.
void CDownloadBatchBase::GiveArchive(IArchiveAsync** archive) const {
    if (m_archive)
        m_archive->AddRef();
    *archive = m_archive;
}

CDownloadBatch::CDownloadBatch(TFArray<AssetDownloadItem>* items, IArchiveAsync* archive)
    : CDownloadBatchBase(archive) {
    // Swapping moves the items in without copying them and leaves the caller's array empty.
    m_items.Swap(*items);
}

void CDownloadBatch::OnFileDone(const AssetDownloadItem&) {
    ++m_filesDone;
}

void CDownloadBatch::OnFileFailed(const AssetDownloadItem&) {
    m_failed = true;
}

// A cancelled item marks the batch failed and is not counted as done.
void CDownloadBatch::OnFileCancelled(const AssetDownloadItem&) {
    m_failed = true;
}

// An empty batch is complete at once, as 0 == 0.
bool CDownloadBatch::IsComplete() {
    return m_filesDone == m_items.Count();
}

bool CDownloadBatch::IsFailed() {
    return m_failed;
}

void CDownloadBatch::GetProgress(AssetDownloadProgress* progress) {
    *progress = {m_bytes, m_filesDone, m_items.Count()};
}

bool CDownloadBatch::GetNext(AssetDownloadItem* item, IArchiveAsync** archive) {
    // When the items run out, neither output is written.
    if (m_cursor >= m_items.Count())
        return false;
    *item = m_items[m_cursor++];
    GiveArchive(archive);
    return true;
}

namespace Asset {

CSingleFileBatch::CSingleFileBatch(const AssetDownloadItem& item, IArchiveAsync* archive)
    : CDownloadBatchBase(archive), m_item(item) {}

void CSingleFileBatch::OnFileDone(const AssetDownloadItem&) {
    m_state = STATE_DONE;
}

void CSingleFileBatch::OnFileFailed(const AssetDownloadItem&) {
    m_state = STATE_FAILED;
}

void CSingleFileBatch::OnFileCancelled(const AssetDownloadItem&) {
    m_state = STATE_FAILED;
}

bool CSingleFileBatch::IsComplete() {
    return m_state == STATE_DONE;
}

bool CSingleFileBatch::IsFailed() {
    return m_state == STATE_FAILED;
}

void CSingleFileBatch::GetProgress(AssetDownloadProgress* progress) {
    *progress = {m_bytes, m_state == STATE_DONE ? 1u : 0u, 1};
}

bool CSingleFileBatch::GetNext(AssetDownloadItem* item, IArchiveAsync** archive) {
    // No method sets STATE_WAITING again, so the item is handed out once at most.
    if (m_state != STATE_WAITING)
        return false;
    m_state = STATE_HANDED_OUT;
    *item = m_item;
    GiveArchive(archive);
    return true;
}

}  // namespace Asset
