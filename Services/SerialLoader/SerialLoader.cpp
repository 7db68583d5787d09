/*
 * Moves load records through their states with atomic compare-exchanges and hands finished loads
 * to their notify on whichever thread pumps. LoadRecordBegin claims an idle record and
 * LoadRecordComplete finishes it, queuing it with a reference of its own on one process-wide list.
 * SerialLoaderPumpNotifications takes records off that list one by one, calls the notify and gives
 * the reference back, which may delete the record. One lock guards the list.
 */
#include "Services/SerialLoader/SerialLoader.h"

#include "Services/File3/File.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <cstddef>

namespace {

// Completed records that have a notify, oldest first; the list holds a
// reference to each.
struct SerialLoaderCompletions {
    CCritSect lock;
    TList<LoadRecordLink> list{offsetof(LoadRecordLink, link)};
};

// Never destroyed: loads may complete while the process exits.
SerialLoaderCompletions& SerialLoaderGetCompletions() {
    static TImmortal<SerialLoaderCompletions> s_completions;
    return s_completions.Get();
}

// The oldest completion, taken off the list; null when there is none.
CLoadRecord* SerialLoaderTakeCompletion() {
    SerialLoaderCompletions& completions = SerialLoaderGetCompletions();
    CCritSectScope scope(completions.lock);
    LoadRecordLink* link = completions.list.Head();
    if (!link)
        return nullptr;
    // The list's reference is not dropped here but passes to the caller, which must Release it.
    // The lock ends with this function, so the notify later runs without it.
    link->link.Unlink();
    return link->record;
}

}  // namespace

CLoadRecord::CLoadRecord(void* buffer, uint32_t size, ILoadNotify* notify)
    : m_size(size), m_buffer(buffer), m_notify(notify) {
    m_completion.record = this;
}

CLoadRecord::~CLoadRecord() {
    SerialLoaderCompletions& completions = SerialLoaderGetCompletions();
    // Unlinking also changes the neighbouring links, so it needs the list's lock. The pump
    // releases a record only after its own hold on the lock has ended.
    CCritSectScope scope(completions.lock);
    m_completion.link.Unlink();
}

void CLoadRecord::Release() {
    ASSERT(m_refCount.count);
    if (!m_refCount.count)
        return;
    // Decrement and test are one atomic step, so when two threads drop the last two references,
    // just one sees zero and deletes.
    if (!--m_refCount.count)
        delete this;
}

void CLoadRecord::AddRef() {
    ++m_refCount.count;
}

uint32_t CLoadRecord::GetRefCount() const {
    return m_refCount.count;
}

bool CLoadRecord::IsReady() const {
    return m_state == LOAD_STATE_COMPLETE;
}

bool CLoadRecord::Cancel() {
    uint32_t expected = LOAD_STATE_IDLE;
    // Competes with LoadRecordBegin for the idle state; the exchange lets only one of them win.
    return m_state.compare_exchange_strong(expected, LOAD_STATE_CANCELLED);
}

uint32_t CLoadRecord::GetSize() const {
    return m_size;
}

void* CLoadRecord::GetBuffer() const {
    return m_buffer;
}

void CLoadRecord::Reset() {
    m_state = LOAD_STATE_IDLE;
}

void CLoadRecord::OnLoadFailed(const char16_t* path) {
    LogLoadFailed(path);
    ASSERT_ALWAYS("Failed to load file.");
}

void CLoadRecord::LogLoadFailed(const char16_t* path) {
    uint8_t stream = 0;
    // An id of 0 means that the path is not a file-id path, so the path itself is logged.
    if (const uint32_t fileId = ExtractArchiveFileId(path, &stream))
        LogMsg(LOG_SEVERITY_ERROR, u"Failed to load file 0x%08x[%u]", fileId, unsigned(stream));
    else
        LogMsg(LOG_SEVERITY_ERROR, u"Failed to load file %s", path ? path : u"");
}

void CLoadRecord::Notify() {
    ASSERT(m_notify);
    ASSERT(IsReady());
    if (m_notify)
        m_notify->OnLoadComplete(m_buffer, m_size);
}

void CLoadRecordFailable::Reset() {
    CLoadRecord::Reset();
    m_failed = 0;
}

void CLoadRecordFailable::OnLoadFailed(const char16_t* path) {
    LogLoadFailed(path);
    m_failed = 1;
}

bool LoadRecordBegin(CLoadRecord* record) {
    uint32_t expected = LOAD_STATE_IDLE;
    return record->m_state.compare_exchange_strong(expected, LOAD_STATE_LOADING);
}

void LoadRecordComplete(CLoadRecord* record) {
    // Runs before the exchange, so a thread that sees IsReady() true also sees what the hook did.
    record->OnComplete();
    uint32_t expected = LOAD_STATE_LOADING;
    if (!record->m_state.compare_exchange_strong(expected, LOAD_STATE_COMPLETE)) {
        ASSERT_ALWAYS("Load was not in progress when Complete() occurred.");
        return;
    }
    if (!record->m_notify)
        return;
    // Taken before the record is listed, since a pump on another thread may take and release it as
    // soon as the lock is free.
    record->AddRef();
    SerialLoaderCompletions& completions = SerialLoaderGetCompletions();
    CCritSectScope scope(completions.lock);
    completions.list.InsertTail(&record->m_completion);
}

void SerialLoaderPumpNotifications(uint32_t ms) {
    const uint32_t start = TimeGetMs();
    while (CLoadRecord* record = SerialLoaderTakeCompletion()) {
        record->Notify();
        record->Release();
        // Tested after a delivery, so a pending record is delivered however small the budget; the
        // rest stay listed for the next call.
        if (ms && TimeGetMs() - start >= ms)
            return;
    }
}
