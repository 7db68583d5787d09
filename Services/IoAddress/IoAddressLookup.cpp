// Host-name lookups of the network code over the platform's lookup service.
// Each pending lookup sits in one table, keyed by its completion procedure,
// so that a procedure can cancel its own lookups.

#include "Services/IoAddress/IoAddress.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/AddressLookup.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

#include <new>

namespace {

class IoAddressLookup final : public THashKeyVal<FIoAddressLookupProc>, public IAddressNotify {
public:
    static IoAddressLookup* Create(FIoAddressLookupProc proc, void* userValue);

    // Under the table lock, with this lookup in the table: starts the
    // platform lookup and answers whether it completed during the call.
    bool Begin(const char16_t* host, uint16_t defaultPort);
    uint32_t GetLookupId() const { return m_lookupId; }
    // Calls the procedure with the answer and frees the lookup.
    void Finish(const char16_t* host, unsigned count, const NetAddress* addresses);
    // Finishes a lookup that completed during Begin.
    void FinishEarly(const char16_t* host) { Finish(host, m_early.Count(), m_early.Ptr()); }

    void OnAddressLookup(const char16_t* host, unsigned count,
                         const NetAddress* addresses) override;

private:
    IoAddressLookup(FIoAddressLookupProc proc, void* userValue)
        : THashKeyVal<FIoAddressLookupProc>(proc), m_userValue(userValue) {}

    void* m_userValue;
    uint32_t m_lookupId = 0;
    bool m_beginning = false;
    bool m_answeredEarly = false;
    TFArray<NetAddress> m_early;  // the answer that came during Begin
};

CCritSect s_ioAddressLookupLock;
THashTable<IoAddressLookup, THashKeyVal<FIoAddressLookupProc>> s_ioAddressLookups;

IoAddressLookup* IoAddressLookup::Create(FIoAddressLookupProc proc, void* userValue) {
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(IoAddressLookup), MEM_CATEGORY_NETWORKING);
    return new (block) IoAddressLookup(proc, userValue);
}

bool IoAddressLookup::Begin(const char16_t* host, uint16_t defaultPort) {
    // A literal address (or a service already shut down) is answered inside
    // this call, on this thread; its answer waits until the lock is left.
    m_beginning = true;
    AddressLookup(&m_lookupId, host, defaultPort, this);
    m_beginning = false;
    return m_answeredEarly;
}

void IoAddressLookup::OnAddressLookup(const char16_t* host, unsigned count,
                                      const NetAddress* addresses) {
    s_ioAddressLookupLock.Enter();
    if (m_beginning) {
        m_answeredEarly = true;
        m_early.Set(addresses, count);
        s_ioAddressLookupLock.Leave();
        return;
    }
    s_ioAddressLookups.Remove(this);
    s_ioAddressLookupLock.Leave();
    Finish(host, count, addresses);
}

void IoAddressLookup::Finish(const char16_t* host, unsigned count, const NetAddress* addresses) {
    GetKey()(m_userValue, host, count, addresses);
    this->~IoAddressLookup();
    MemFree(this);
}

}  // namespace

void IoAddressLookupStart(uint32_t* lookupId, FIoAddressLookupProc proc, const char16_t* host,
                          uint16_t defaultPort, void* userValue) {
    ASSERT(proc);
    *lookupId = 0;
    if (!proc)
        return;
    IoAddressLookup* lookup = IoAddressLookup::Create(proc, userValue);
    s_ioAddressLookupLock.Enter();
    if (!s_ioAddressLookups.SlotCount())
        s_ioAddressLookups.Init();
    s_ioAddressLookups.Add(lookup);
    const bool answered = lookup->Begin(host, defaultPort);
    *lookupId = lookup->GetLookupId();
    if (answered)
        s_ioAddressLookups.Remove(lookup);
    s_ioAddressLookupLock.Leave();
    if (answered)
        lookup->FinishEarly(host);
}

void IoAddressLookupCancel(FIoAddressLookupProc proc, uint32_t lookupId) {
    // The platform answers a cancelled lookup on a pool thread, which waits
    // for this lock before the lookup leaves the table.
    CCritSectScope hold(s_ioAddressLookupLock);
    for (IoAddressLookup* lookup = s_ioAddressLookups.Head(); lookup;) {
        IoAddressLookup* next = s_ioAddressLookups.Next(lookup);
        if (lookup->GetKey() == proc && lookup->GetLookupId() &&
            (!lookupId || lookup->GetLookupId() == lookupId))
            AddressLookupCancel(lookup->GetLookupId());
        lookup = next;
    }
}
