// Asynchronous host-name lookup. Requests wait in one list; the thread
// "AddressLookup" resolves the oldest with AddressResolve, matches the answer
// to its request by the request's task number (a cancelled request is gone
// by then and its answer dropped) and posts the completion to the Compute
// pool.

#include "Core/Platform/Common/AddressLookup.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/List.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Posix/PosixAddress.h"

#include <cstddef>
#include <new>

namespace {

constexpr unsigned ADDRESS_LOOKUP_HOST_CHARS = 128;
// The answer of the system is kept in 1,024 bytes.
constexpr unsigned ADDRESS_LOOKUP_MAX_ADDRESSES = 1024 / sizeof(NetAddress);
constexpr uint32_t ADDRESS_LOOKUP_PORT_MAX = 65535;

class CAddressLookupRecord {
public:
    static CAddressLookupRecord* Create(const char16_t* host, uint16_t defaultPort,
                                        IAddressNotify* notify);
    // Hands the record to the Compute pool, which delivers and frees it; when
    // the pool is gone, that happens here.
    void Complete();
    void Deliver();

    TLink<CAddressLookupRecord> m_link;
    uint32_t m_port = 0;
    uint32_t m_error = 0;
    IAddressNotify* m_notify = nullptr;
    uint32_t m_id = 0;
    uint32_t m_task = 0;  // the pending request; 0 once answered or cancelled
    char m_host[ADDRESS_LOOKUP_HOST_CHARS] = {};
    unsigned m_count = 0;
    NetAddress m_addresses[ADDRESS_LOOKUP_MAX_ADDRESSES];
};

using AddressLookupList = TList<CAddressLookupRecord>;

struct AddressLookupState {
    CCritSect lock;
    AddressLookupList records{int(offsetof(CAddressLookupRecord, m_link))};
    uint32_t lastId = 0;
    uint32_t lastTask = 0;
    IThread* thread = nullptr;
    bool stopping = false;  // the thread takes no further request
};
AddressLookupState s_addressLookup;

uint32_t AddressLookupNext(uint32_t* counter) {
    if (!++*counter)
        *counter = 1;
    return *counter;
}

void AddressLookupRunDeliver(void* argument) {
    static_cast<CAddressLookupRecord*>(argument)->Deliver();
}

void AddressLookupCompleteAll(AddressLookupList* done) {
    while (CAddressLookupRecord* record = done->Head()) {
        record->m_link.Unlink();
        record->Complete();
    }
}

// Lock held: takes every request for which `match` holds off the list with
// the error, into done.
template <class F>
void AddressLookupTake(F match, uint32_t error, AddressLookupList* done) {
    AddressLookupList& records = s_addressLookup.records;
    for (CAddressLookupRecord* record = records.Head(); record;) {
        CAddressLookupRecord* next = records.Next(record);
        if (match(*record)) {
            record->m_error = error;
            record->m_task = 0;
            done->InsertTail(record);
        }
        record = next;
    }
}

// The host entry of the system: the IPv4 addresses when there are any,
// else the IPv6 ones, each as often as the resolver lists it; ports 0.
struct AddressLookupAnswer {
    uint32_t error = ADDRESS_LOOKUP_ERROR_NOT_FOUND;
    unsigned count = 0;
    NetAddress addresses[ADDRESS_LOOKUP_MAX_ADDRESSES];
};

void AddressLookupCollect(const TFArray<NetAddress>& found, uint16_t family,
                          AddressLookupAnswer* answer) {
    for (const NetAddress& address : found) {
        if (answer->count == ADDRESS_LOOKUP_MAX_ADDRESSES)
            return;
        if (address.family == family)
            answer->addresses[answer->count++] = address;
    }
}

void AddressLookupResolve(const char* host, AddressLookupAnswer* answer) {
    TFArray<NetAddress> found(MEM_ARENA_TEMP);
    AddressResolve(host, AF_UNSPEC, &found);
    AddressLookupCollect(found, NET_ADDRESS_FAMILY_IPV4, answer);
    if (!answer->count)
        AddressLookupCollect(found, NET_ADDRESS_FAMILY_IPV6, answer);
    if (answer->count)
        answer->error = 0;
}

// Lock held: the host and task of the oldest request, false when there is
// none to take.
bool AddressLookupTakeNext(char* host, uint32_t* task) {
    CAddressLookupRecord* record = s_addressLookup.records.Head();
    if (s_addressLookup.stopping || !record)
        return false;
    StrCopy(host, record->m_host, ADDRESS_LOOKUP_HOST_CHARS);
    *task = record->m_task;
    return true;
}

void AddressLookupAnswerTask(uint32_t task, const AddressLookupAnswer& answer) {
    CAddressLookupRecord* found = nullptr;
    {
        CCritSectScope hold(s_addressLookup.lock);
        AddressLookupList& records = s_addressLookup.records;
        for (CAddressLookupRecord* record = records.Head(); record; record = records.Next(record)) {
            if (record->m_task == task) {
                found = record;
                break;
            }
        }
        if (!found)
            return;
        found->m_error = answer.error;
        found->m_count = answer.count;
        for (unsigned i = 0; i < answer.count; ++i)
            found->m_addresses[i] = answer.addresses[i];
        found->m_task = 0;
        found->m_link.Unlink();
    }
    found->Complete();
}

uint32_t AddressLookupThreadProc(IThreadContext* context, void*) {
    for (;;) {
        char host[ADDRESS_LOOKUP_HOST_CHARS];
        uint32_t task = 0;
        bool taken;
        {
            CCritSectScope hold(s_addressLookup.lock);
            taken = AddressLookupTakeNext(host, &task);
        }
        if (!taken) {
            if (context->Wait(SYNC_WAIT_INFINITE) == THREAD_WAIT_STOP)
                break;
            continue;
        }
        AddressLookupAnswer answer;
        AddressLookupResolve(host, &answer);
        AddressLookupAnswerTask(task, answer);
    }
    AddressLookupList done{int(offsetof(CAddressLookupRecord, m_link))};
    {
        CCritSectScope hold(s_addressLookup.lock);
        AddressLookupTake([](const CAddressLookupRecord&) { return true; },
                          ADDRESS_LOOKUP_ERROR_SHUTDOWN, &done);
    }
    AddressLookupCompleteAll(&done);
    return 0;
}

// Lock held: the running lookup thread, started on first use; null once the
// service has stopped.
IThread* AddressLookupGetThread() {
    if (!s_addressLookup.thread && !s_addressLookup.stopping)
        ThreadCreate(AddressLookupThreadProc, nullptr, u"AddressLookup", &s_addressLookup.thread);
    return s_addressLookup.thread;
}

CAddressLookupRecord* CAddressLookupRecord::Create(const char16_t* host, uint16_t defaultPort,
                                                   IAddressNotify* notify) {
    void* block =
        MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CAddressLookupRecord), MEM_CATEGORY_NETWORKING);
    auto* record = new (block) CAddressLookupRecord;
    record->m_notify = notify;
    record->m_port = defaultPort;
    StrUnicodeToAscii(record->m_host, host, arrsize(record->m_host));
    if (char* colon = StrChrR(record->m_host, ':')) {
        const uint32_t port = StrToUnsigned(colon + 1, nullptr, 0);
        // A port that cannot be one keeps the default, as 0 does.
        if (port && port <= ADDRESS_LOOKUP_PORT_MAX)
            record->m_port = port;
        *colon = 0;
    }
    PerfIncrement(PERF_ADDRESS_LOOKUPS_PENDING);
    PerfIncrement(PERF_ADDRESS_LOOKUPS_STARTED);
    return record;
}

void CAddressLookupRecord::Complete() {
    if (!ThreadPoolPostCallback(AddressLookupRunDeliver, this))
        Deliver();
}

void CAddressLookupRecord::Deliver() {
    const unsigned count = m_error ? 0 : m_count;
    for (unsigned i = 0; i < count; ++i)
        AddressSetPort(&m_addresses[i], static_cast<uint16_t>(m_port));
    char16_t host[ADDRESS_LOOKUP_HOST_CHARS];
    StrAsciiToUnicode(host, m_host, arrsize(host));
    m_notify->OnAddressLookup(host, count, m_addresses);
    ASSERT(!m_link.IsLinked());
    PerfDecrement(PERF_ADDRESS_LOOKUPS_PENDING);
    this->~CAddressLookupRecord();
    MemFree(this);
}

}  // namespace

uint32_t AddressLookup(uint32_t* lookupId, const char16_t* host, uint16_t defaultPort,
                       IAddressNotify* notify) {
    PlatformInit();
    if (lookupId)
        *lookupId = 0;
    NetAddress literal;
    if (AddressFromString(&literal, host, defaultPort)) {
        notify->OnAddressLookup(host, 1, &literal);
        return 0;
    }
    CAddressLookupRecord* record = CAddressLookupRecord::Create(host, defaultPort, notify);
    {
        CCritSectScope hold(s_addressLookup.lock);
        record->m_id = AddressLookupNext(&s_addressLookup.lastId);
        if (lookupId)
            *lookupId = record->m_id;
        if (IThread* thread = AddressLookupGetThread()) {
            record->m_task = AddressLookupNext(&s_addressLookup.lastTask);
            s_addressLookup.records.InsertTail(record);
            thread->Wake();
            return 0;
        }
    }
    record->m_error = ADDRESS_LOOKUP_ERROR_SHUTDOWN;
    record->Complete();
    return ADDRESS_LOOKUP_ERROR_SHUTDOWN;
}

void AddressLookupCancel(uint32_t lookupId) {
    AddressLookupList done{int(offsetof(CAddressLookupRecord, m_link))};
    {
        CCritSectScope hold(s_addressLookup.lock);
        AddressLookupTake(
            [lookupId](const CAddressLookupRecord& record) { return record.m_id == lookupId; },
            ADDRESS_LOOKUP_ERROR_CANCELLED, &done);
    }
    AddressLookupCompleteAll(&done);
}

void AddressLookupShutdown() {
    IThread* thread;
    {
        CCritSectScope hold(s_addressLookup.lock);
        s_addressLookup.stopping = true;
        thread = s_addressLookup.thread;
        s_addressLookup.thread = nullptr;
    }
    if (!thread)
        return;
    thread->Stop();
    thread->Release();
}
