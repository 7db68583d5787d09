// The listener table: listeners keyed by header kind, connection type,
// program id and build id, found in registration order.

#include "Services/IoSocket/VeltaSocketImpl.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"

namespace VeltaSocket {

// The key of a listener; it hashes over the kind and the connection type,
// so the listeners that one header can match share a slot.
class CListenerKey {
public:
    using Key = CListenerKey;
    using KeyFields = CListenerKey;

    // The program id comes before the build id here, while Takes and the VeltaListener functions
    // take the build id first. All four are uint32_t, so a swapped pair still compiles.
    CListenerKey(uint32_t kind, uint32_t connType, uint32_t programId, uint32_t buildId)
        : m_kind(kind), m_connType(connType), m_programId(programId), m_buildId(buildId) {}

    // The program id and build id stay out of the hash because a listener's 0 matches any value:
    // with them in, a listener for build 0 and a header of build 7 could land in different slots.
    uint32_t GetHash() const {
        const uint32_t words[2] = {m_kind, m_connType};
        return HashBytes(words, sizeof(words));
    }
    // Exact comparison, used to unregister: an id of 0 equals only 0 here, unlike in Takes.
    bool operator==(const CListenerKey& other) const {
        return m_kind == other.m_kind && m_connType == other.m_connType &&
               m_programId == other.m_programId && m_buildId == other.m_buildId;
    }
    // Whether a header of this kind, type, build id and program id may go
    // to the listener.
    bool Takes(uint32_t kind, uint32_t connType, uint32_t buildId, uint32_t programId) const {
        // Only the listener's own 0 is a wildcard: a listener with build id 7 and program id 0
        // takes build 7 with program 55, but refuses a header of build 0.
        return m_kind == kind && m_connType == connType &&
               (!m_programId || m_programId == programId) && (!m_buildId || m_buildId == buildId);
    }

private:
    template <class T, class K>
    friend class ::THashTable;

    uint32_t m_kind;
    uint32_t m_connType;
    uint32_t m_programId;
    uint32_t m_buildId;
    CHashLinks m_hashLinks;
};

// Called with a listener's notify when the listener is destroyed.
using FListenerRemovedProc = void (*)(IVeltaSocketNotify* notify);

// The table holds the first reference and a successful find adds another. The destructor, and with
// it the removal notice, runs on whichever thread drops the last one.
class CVeltaListener final : public CListenerKey, public TRefCounted<IRefCount> {
public:
    CVeltaListener(const CListenerKey& key, IVeltaSocketNotify* notify,
                   FListenerRemovedProc removedProc, const char16_t* name);

    IVeltaSocketNotify* GetNotify() const { return m_notify; }
    bool Is(IVeltaSocketNotify* notify, const char16_t* name) const;

private:
    ~CVeltaListener() override;

    // Held without a reference: the sink must outlive the listener, whose destructor still calls
    // it.
    IVeltaSocketNotify* m_notify;
    FListenerRemovedProc m_removedProc;
    char16_t* m_name;
};

using CListenerHash = THashTable<CVeltaListener, CListenerKey>;

}  // namespace VeltaSocket

namespace {

using VeltaSocket::CListenerKey;
using VeltaSocket::CVeltaListener;

constexpr uint32_t VELTA_LISTENER_WAIT_STEP_MS = 10;

// Guards s_listeners: finding takes it for reading, registering and unregistering for writing.
CLock s_listenerLock;
VeltaSocket::CListenerHash s_listeners;
// Counts objects, not table entries, since a listener found earlier lives on after it is
// unregistered.
volatile uint32_t s_veltaListenersLive = 0;  // listener objects not yet destroyed

[[maybe_unused]] const bool s_veltaListenerShutdownAdded =
    (PlatformAddShutdownProc(VeltaListenerShutdownWait), true);

void VeltaListenerRemoved(IVeltaSocketNotify* notify) {
    notify->OnListenerRemoved();
}

// Replaces null before StrDup and StrCmp see it, so a listener registered without a name can be
// unregistered without one too.
const char16_t* VeltaListenerName(const char16_t* name) {
    return name ? name : u"";
}

// Read or write lock held: the first listener that takes the header.
CVeltaListener* VeltaListenerMatch(uint32_t kind, uint32_t connType, uint32_t buildId,
                                   uint32_t programId) {
    // The first match wins, not the closest: a listener for type 5 and any build, registered ahead
    // of one for build 7, also gets the headers of build 7.
    for (CVeltaListener* listener = s_listeners.Head(); listener;
         listener = s_listeners.Next(listener)) {
        if (listener->Takes(kind, connType, buildId, programId))
            return listener;
    }
    return nullptr;
}

}  // namespace

namespace VeltaSocket {

CVeltaListener::CVeltaListener(const CListenerKey& key, IVeltaSocketNotify* notify,
                               FListenerRemovedProc removedProc, const char16_t* name)
    : CListenerKey(key), m_notify(notify), m_removedProc(removedProc),
      m_name(StrDup(VeltaListenerName(name))) {
    AtomicIncrement(&s_veltaListenersLive);
}

CVeltaListener::~CVeltaListener() {
    // The callback goes before the decrement, so the shut-down wait cannot end while a sink is
    // still being told.
    m_removedProc(m_notify);
    MemFree(m_name);
    AtomicDecrement(&s_veltaListenersLive);
}

bool CVeltaListener::Is(IVeltaSocketNotify* notify, const char16_t* name) const {
    return m_notify == notify && !StrCmp(m_name, VeltaListenerName(name));
}

}  // namespace VeltaSocket

void VeltaListenerRegister(uint32_t kind, uint32_t connType, IVeltaSocketNotify* notify,
                           uint32_t buildId, uint32_t programId, const char16_t* name) {
    ASSERT(notify);
    if (!notify)
        return;
    auto* listener = new CVeltaListener(CListenerKey(kind, connType, programId, buildId), notify,
                                        VeltaListenerRemoved, name);
    s_listenerLock.WriteLock();
    if (!s_listeners.SlotCount())
        s_listeners.Init();
    s_listeners.Add(listener);
    s_listenerLock.WriteUnlock();
}

void VeltaListenerUnregister(uint32_t kind, uint32_t connType, IVeltaSocketNotify* notify,
                             uint32_t buildId, uint32_t programId, const char16_t* name) {
    const CListenerKey key(kind, connType, programId, buildId);
    CVeltaListener* found = nullptr;
    s_listenerLock.WriteLock();
    for (CVeltaListener* listener = s_listeners.Head(); listener;
         listener = s_listeners.Next(listener)) {
        if (static_cast<const CListenerKey&>(*listener) == key && listener->Is(notify, name)) {
            s_listeners.Remove(listener);
            found = listener;
            break;
        }
    }
    // The release waits until the lock is left: it may destroy the listener, and OnListenerRemoved
    // can then call back into this table without meeting a lock its own thread holds.
    s_listenerLock.WriteUnlock();
    if (found)
        found->Release();
}

IRefCount* VeltaListenerFind(uint32_t kind, uint32_t connType, uint32_t buildId,
                             uint32_t programId, unsigned flags, IVeltaSocketNotify** notify) {
    s_listenerLock.ReadLock();
    CVeltaListener* listener = VeltaListenerMatch(kind, connType, buildId, programId);
    // The second search keeps kind, build id and program id, so a type 0 listener for build 7
    // still refuses build 8. For connection type 0 it would only repeat the first.
    if (!listener && connType && !(flags & VELTA_LISTENER_EXACT_TYPE))
        listener = VeltaListenerMatch(kind, 0, buildId, programId);
    // Taken while the lock is held; otherwise an unregister on another thread could destroy the
    // listener first.
    if (listener)
        listener->AddRef();
    s_listenerLock.ReadUnlock();
    *notify = listener ? listener->GetNotify() : nullptr;
    return listener;
}

bool VeltaListenerAccept(IVeltaSocket* socket, uint32_t kind, VeltaAcceptRecord* record,
                         unsigned flags) {
    IVeltaSocketNotify* notify;
    IRefCount* listener = VeltaListenerFind(kind, record->connType, record->buildId,
                                            record->programId, flags, &notify);
    if (!listener)
        return false;
    // No table lock is held during the offer, and the reference puts off this listener's
    // OnListenerRemoved until the offer has returned.
    const bool accepted = VeltaSocket::VeltaSocketOffer(socket, notify, record);
    listener->Release();
    return accepted;
}

void VeltaListenerShutdownWait() {
    ASSERT(!s_listeners.Head());
    // An empty table is not enough: a finder may still hold a listener whose sink has yet to be
    // told.
    while (__atomic_load_n(&s_veltaListenersLive, __ATOMIC_ACQUIRE))
        ThreadSleep(VELTA_LISTENER_WAIT_STEP_MS);
}
