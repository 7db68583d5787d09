/*
 * Keeps named values in a hash table per manager, guarded by a stripe lock that several managers
 * may share. Reads by name go through GetValue and writes through SetValues, and both test that
 * the engine runs before they lock. FindOrCreateLocked is the one place that adds entries.
 * Managers and entries come from two pools, and the last Release gives both back.
 */
#include "Engine/Audio/AuProperty.h"

#include "Core/Common/Immortal.h"
#include "Engine/Audio/AuPool.h"
#include "Engine/Audio/AuStripe.h"

namespace Audio {

namespace {

TAudioPool<CPropertyManager>& AudioManagerPool() {
    static TImmortal<TAudioPool<CPropertyManager>> s_pool(AUDIO_STRIPE_PROPERTY);
    return s_pool.Get();
}

// The pool locks the table's pool entry, not a manager's stripe, so it can be used while a stripe
// is held.
TAudioPool<CPropertyEntry>& AudioEntryPool() {
    static TImmortal<TAudioPool<CPropertyEntry>> s_pool(AUDIO_STRIPE_PROPERTY);
    return s_pool.Get();
}

CCritSect& AudioPropertyStripe(unsigned stripe) {
    return AudioStripeGet(AUDIO_STRIPE_PROPERTY, stripe);
}

}  // namespace

// The entry carries its manager's stripe number and so can lock without a pointer back to the
// manager. It must not outlive that manager.
float CPropertyEntry::GetFloat() const {
    CCritSectScope lock(AudioPropertyStripe(m_stripe));
    return m_float;
}

Token64 CPropertyEntry::GetToken() const {
    CCritSectScope lock(AudioPropertyStripe(m_stripe));
    return m_token;
}

CPropertyManager* CPropertyManager::Create() {
    return AudioManagerPool().New();
}

CPropertyManager::CPropertyManager()
    : m_stripe(AudioStripeTake(AUDIO_STRIPE_PROPERTY)), m_entries(CEntryTable::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_AUDIO) {
    // The table starts on the slot lists inside the manager, so this storage has to stay for as
    // long as m_entries does.
    m_entries.Init(CEntryTable::MIN_SLOT_COUNT, reinterpret_cast<TList<CPropertyEntry>*>(m_slotStorage));
}

CPropertyManager::~CPropertyManager() {
    DeleteEntries();
}

void CPropertyManager::AddRef() {
    m_refCount.fetch_add(1);
}

uint32_t CPropertyManager::GetRefCount() const {
    return m_refCount.load();
}

void CPropertyManager::Release() {
    uint32_t count = m_refCount.load();
    // Releasing at 0 asserts and keeps the manager.
    do {
        ASSERTMSG(count, "m_refCount");
        if (!count)
            return;
    } while (!m_refCount.compare_exchange_weak(count, count - 1));
    // A failed exchange reloads count, so the zero test above is repeated on each turn. After
    // success count holds the value before the decrement: of two threads releasing from 2, one
    // sees 2 and the other sees 1 and deletes.
    if (count == 1)
        AudioManagerPool().Delete(this);
}

void CPropertyManager::DeleteEntries() {
    CCritSectScope lock(AudioPropertyStripe(m_stripe));
    // Head is read anew each turn, because the entry just seen has been unlinked and destroyed.
    while (CPropertyEntry* entry = m_entries.Head()) {
        m_entries.Remove(entry);
        AudioEntryPool().Delete(entry);
    }
    m_count = 0;
}

CPropertyEntry* CPropertyManager::Find(Token64 name) const {
    return THashTableFindKey64(m_entries, name);
}

CPropertyEntry* CPropertyManager::FindOrCreateLocked(Token64 name) {
    if (CPropertyEntry* entry = Find(name))
        return entry;
    CPropertyEntry* entry = AudioEntryPool().New(name, m_stripe);
    // When the pool has no memory the table and m_count stay as they were, and the caller gets
    // null.
    if (entry) {
        m_entries.Add(entry, HashKey64(name));
        ++m_count;
    }
    return entry;
}

CPropertyEntry* CPropertyManager::FindOrCreate(Token64 name) {
    if (!AudioEngineIsRunning())
        return nullptr;
    CCritSectScope lock(AudioPropertyStripe(m_stripe));
    return FindOrCreateLocked(name);
}

template <class V>
bool CPropertyManager::GetValue(Token64 name, V* out, V CPropertyEntry::*field) const {
    *out = V();
    if (!AudioEngineIsRunning())
        return false;
    CCritSectScope lock(AudioPropertyStripe(m_stripe));
    const CPropertyEntry* entry = Find(name);
    // Reads the field directly, as the entry's own getters would take the stripe a second time.
    if (entry)
        *out = entry->*field;
    return entry != nullptr;
}

bool CPropertyManager::GetFloat(Token64 name, float* out) const {
    return GetValue(name, out, &CPropertyEntry::m_float);
}

bool CPropertyManager::GetToken(Token64 name, Token64* out) const {
    return GetValue(name, out, &CPropertyEntry::m_token);
}

void CPropertyManager::SetValues(Token64 name, float value, Token64 token) {
    if (!AudioEngineIsRunning())
        return;
    CCritSectScope lock(AudioPropertyStripe(m_stripe));
    // Both fields change under one hold of the lock; without memory for a new entry the value is
    // dropped.
    if (CPropertyEntry* entry = FindOrCreateLocked(name)) {
        entry->m_float = value;
        entry->m_token = token;
    }
}

void CPropertyManager::SetFloat(Token64 name, float value) {
    SetValues(name, value, 0);
}

void CPropertyManager::SetToken(Token64 name, Token64 value) {
    SetValues(name, 0.0f, value);
}

void CPropertyManager::Copy(Token64 name, CPropertyManager* target) {
    if (!target || !AudioEngineIsRunning())
        return;
    float value = 0.0f;
    Token64 token = 0;
    {
        // The source stripe is let go before the target's is taken. Two managers copying to each
        // other therefore cannot deadlock, nor do a shared stripe or a copy onto itself need
        // special care. The target gets the values as they were at this moment.
        CCritSectScope lock(AudioPropertyStripe(m_stripe));
        if (const CPropertyEntry* entry = FindOrCreateLocked(name)) {
            value = entry->m_float;
            token = entry->m_token;
        }
    }
    target->SetValues(name, value, token);
}

int CPropertyManager::Count() const {
    if (!AudioEngineIsRunning())
        return 0;
    CCritSectScope lock(AudioPropertyStripe(m_stripe));
    return m_count;
}

Token64 CPropertyManager::Name(int index) const {
    if (!AudioEngineIsRunning() || index < 0)
        return 0;
    CCritSectScope lock(AudioPropertyStripe(m_stripe));
    const CPropertyEntry* entry = m_entries.Head();
    // Walks the list from its head, so the cost grows with index. With three entries, index 2
    // takes two steps and index 3 runs off the end, giving 0.
    for (; entry && index; --index)
        entry = m_entries.Next(entry);
    return entry ? entry->GetName() : 0;
}

}  // namespace Audio
