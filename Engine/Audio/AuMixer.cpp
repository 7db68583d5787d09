/*
 * Keeps the audio busses of the loaded settings and decides which snapshot sets the levels of
 * busses and categories. Set-up builds the busses, wires each one to its output and applies the
 * default snapshot at once. Pushing or releasing a tracker only reorders a priority stack; the
 * next update pass compares the top of that stack with the applied name and starts a blend when
 * they differ. The free functions at the end forward to one shared mixer object. Its busses and
 * pushed trackers point into the settings records, so the busses must be destroyed before those
 * records go.
 */
#include "Engine/Audio/AuMixer.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Audio/AuBuss.h"
#include "Engine/Audio/AuCategories.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuPool.h"

#include <cstddef>

namespace Audio {

namespace {

// Snapshot flags bit 0 on a buss or category entry: the snapshot sets it.
constexpr uint32_t SNAPSHOT_ENTRY_SETS = 0x1;

// The entry a snapshot applies for one buss or category: its own when it
// sets it, else the default snapshot's; null leaves the object as it is.
template <class T>
const T* MixerEntryToApply(const NPackFile::TPackArray<T> SnapshotData::*entries, const SnapshotData& snapshot,
                           const SnapshotData* defaultSnapshot, Token64 name) {
    const T* entry = AudioFindRecordByName(snapshot.*entries, name);
    // With no entry at all the object keeps its level; the default snapshot is consulted only for
    // an entry whose flag bit is clear.
    if (!entry)
        return nullptr;
    const uint32_t flags = entry->flags;
    if (flags & SNAPSHOT_ENTRY_SETS)
        return entry;
    return defaultSnapshot ? AudioFindRecordByName(defaultSnapshot->*entries, name) : nullptr;
}

using CBussTable = THashTable<CBuss, THashKeyVal<Token64>>;

class CMixer {
public:
    void SetUp(const AudioSettingsData* settings);
    void DestroyBusses();
    void Update();
    const SnapshotData* Push(CSnapshotTracker* tracker);
    void Release(CSnapshotTracker* tracker);
    void SetContextSnapshot(Token64 name);
    void ReleaseContextSnapshots(Token64 name);
    void FreeContextTrackers();
    ChannelGroupHandle FindBussGroup(Token64 name) const;
    ChannelGroupHandle GetMasterGroup() const { return m_master ? m_master->GetChannelGroup() : 0; }
    Token64 GetApplied() const { return m_applied; }

private:
    void AssertUpdateThread() const;
    CBuss* FindBuss(Token64 name) const;
    void CreateBusses();
    void ConnectBusses();
    void ApplySnapshot(Token64 name, Token64 oldName);
    void ApplyToBusses(const SnapshotData& snapshot, const SnapshotData* defaultSnapshot, float blendTime);
    void ApplyToCategories(const SnapshotData& snapshot, const SnapshotData* defaultSnapshot, float blendTime);
    const SnapshotData* FindSnapshot(Token64 name) const {
        return m_settings ? AudioFindRecordByName(m_settings->snapshot, name) : nullptr;
    }

    uint32_t m_updateThreadId = 0;
    const AudioSettingsData* m_settings = nullptr;
    // The table finds a buss by name and m_busses gives the walking order; both hold the same
    // objects, so a buss must leave both before it is destroyed.
    CBussTable m_bussTable{CBussTable::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_AUDIO};
    TList<CBuss> m_busses;
    CBuss* m_master = nullptr;
    // Top first: highest priority, among equals the most recent.
    TList<CSnapshotTracker> m_stack{int(offsetof(CSnapshotTracker, m_stackLink))};
    // Name of the snapshot whose levels were last handed out, 0 before the first.
    Token64 m_applied = 0;
    // Linked through m_ownerLink, not m_stackLink, so a context tracker can be on the stack and in
    // this list at once.
    TList<CSnapshotTracker> m_contextTrackers{int(offsetof(CSnapshotTracker, m_ownerLink))};
    TAudioPool<CSnapshotTracker> m_trackerPool{AUDIO_STRIPE_SCRIPT};
};

CMixer& Mixer() {
    static TImmortal<CMixer> s_mixer;
    return s_mixer.Get();
}

// The thread that set the mixer up with its settings; without settings the
// mixer has no thread to check.
void CMixer::AssertUpdateThread() const {
    if (m_updateThreadId)
        ASSERT(m_updateThreadId == ThreadGetCurrentId());
}

CBuss* CMixer::FindBuss(Token64 name) const {
    // The table has no slots until the first settings with busses arrive, and a lookup before that
    // must not touch it.
    return m_bussTable.SlotCount() ? THashTableFindKey64(m_bussTable, name) : nullptr;
}

// Does not empty m_busses or the stack, so DestroyBusses has to run between two set-ups.
void CMixer::SetUp(const AudioSettingsData* settings) {
    m_updateThreadId = ThreadGetCurrentId();
    m_master = nullptr;
    m_applied = 0;
    m_settings = settings;
    if (!settings || !settings->buss.Count())
        return;
    CreateBusses();
    ConnectBusses();
    // Old name 0 gives no snapshot to blend from, so the default levels apply without a blend.
    ApplySnapshot(settings->defaultSnapshot, 0);
}

void CMixer::CreateBusses() {
    // The table outlives a change of settings and is initialised only once.
    if (!m_bussTable.SlotCount())
        m_bussTable.Init();
    const BussData* records = m_settings->buss.Data();
    for (uint32_t i = 0; records && i < m_settings->buss.Count(); ++i) {
        if (CBuss* buss = CBuss::Create(&records[i])) {
            m_bussTable.Add(buss, HashKey64(buss->GetKey()));
            m_busses.InsertTail(buss, buss->m_mixerLink);
        }
    }
}

// Runs after all busses exist, because an output may name a buss that comes later in the records.
// A buss without an output becomes the master; if there are several, each is logged and the last
// one stays.
void CMixer::ConnectBusses() {
    for (CBuss* buss = m_busses.Head(); buss; buss = m_busses.Next(buss)) {
        const Token64 output = buss->GetRecord()->output;
        if (output) {
            buss->Connect(FindBuss(output));
            continue;
        }
        if (m_master)
            LogPrint(AUDIO_LOG_ERROR, u"More than one master audio buss detected");
        m_master = buss;
    }
}

void CMixer::DestroyBusses() {
    AssertUpdateThread();
    while (CBuss* buss = m_busses.Head()) {
        buss->m_mixerLink.Unlink();
        m_bussTable.Remove(buss);
        CBuss::Destroy(buss);
    }
    // Pushed trackers hold records of the settings that go now.
    while (CSnapshotTracker* tracker = m_stack.Head()) {
        // The tracker belongs to whoever pushed it, so it is only taken off the stack. It keeps
        // its name and can be pushed again under new settings.
        tracker->m_stackLink.Unlink();
        tracker->m_record = nullptr;
    }
    m_master = nullptr;
    m_settings = nullptr;
    m_applied = 0;
    // Clears the thread check, so the next set-up may come from another thread.
    m_updateThreadId = 0;
}

void CMixer::Update() {
    AssertUpdateThread();
    if (!m_settings)
        return;
    const CSnapshotTracker* top = m_stack.Head();
    const Token64 desired = top ? top->m_name : Token64(m_settings->defaultSnapshot);
    // Compares names, so pushing a second tracker for the snapshot already applied does not
    // restart its blend.
    if (desired != m_applied)
        ApplySnapshot(desired, m_applied);
    // Busses update after the snapshot is applied, so a new blend already moves them in this pass.
    for (CBuss* buss = m_busses.Head(); buss; buss = m_busses.Next(buss))
        buss->Update();
}

void CMixer::ApplySnapshot(Token64 name, Token64 oldName) {
    const SnapshotData* snapshot = FindSnapshot(name);
    // An unknown name leaves levels and m_applied untouched, so Update looks it up again in the
    // next pass.
    if (!snapshot)
        return;
    const CLogTokenText text(name);
    LogPrint(AUDIO_LOG_INFO, u"Setting mixing snapshot '%s' ", text.Str());
    const SnapshotData* old = FindSnapshot(oldName);
    float blendTime = 0.0f;
    if (old) {
        const float blendIn = snapshot->blendInTime;
        const float blendOut = old->blendOutTime;
        // The shorter time wins: blending in over 0.5 s from a snapshot that blends out over 1 s
        // takes 0.5 s.
        blendTime = blendIn < blendOut ? blendIn : blendOut;
    }
    const SnapshotData* defaultSnapshot = FindSnapshot(m_settings->defaultSnapshot);
    ApplyToBusses(*snapshot, defaultSnapshot, blendTime);
    ApplyToCategories(*snapshot, defaultSnapshot, blendTime);
    m_applied = name;
}

void CMixer::ApplyToBusses(const SnapshotData& snapshot, const SnapshotData* defaultSnapshot, float blendTime) {
    const BussData* records = m_settings->buss.Data();
    for (uint32_t i = 0; records && i < m_settings->buss.Count(); ++i) {
        const Token64 name = records[i].name;
        CBuss* buss = FindBuss(name);
        // CreateBusses skips a record whose buss could not be created, so a record may have no
        // buss here.
        if (!buss)
            continue;
        if (const BussDynamicData* entry = MixerEntryToApply(&SnapshotData::buss, snapshot, defaultSnapshot, name))
            buss->Apply(*entry, blendTime);
    }
}

void CMixer::ApplyToCategories(const SnapshotData& snapshot, const SnapshotData* defaultSnapshot,
                               float blendTime) {
    const CategoryData* records = m_settings->category.Data();
    for (uint32_t i = 0; records && i < m_settings->category.Count(); ++i) {
        const Token64 name = records[i].name;
        if (const CategoryDynamicData* entry =
                MixerEntryToApply(&SnapshotData::category, snapshot, defaultSnapshot, name))
            CategoriesApplyDynamics(*entry, name, blendTime);
    }
}

// Links the caller's own tracker, which must stay alive while pushed. Null means the name has no
// snapshot and the tracker is on no stack, even if it was before. Levels change only in the next
// Update.
const SnapshotData* CMixer::Push(CSnapshotTracker* tracker) {
    AssertUpdateThread();
    ASSERTMSG(tracker, "tracker");
    if (!tracker)
        return nullptr;
    // A tracker pushed again takes its new place.
    tracker->m_stackLink.Unlink();
    const SnapshotData* record = FindSnapshot(tracker->m_name);
    tracker->m_record = record;
    if (!record)
        return nullptr;
    const uint8_t priority = record->priority;
    CSnapshotTracker* above = m_stack.Tail();
    // Climbs from the bottom past every priority not above the new one. With 5, 3, 3, 1 on the
    // stack, a new 3 passes 1, 3 and 3, stops at 5 and lands right below it. m_record is never
    // null here, since only trackers with a found record are linked.
    while (above && uint8_t(above->m_record->priority) <= priority)
        above = m_stack.Prev(above);
    if (above)
        m_stack.InsertAfter(tracker, above);
    else
        m_stack.InsertHead(tracker);
    return record;
}

void CMixer::Release(CSnapshotTracker* tracker) {
    AssertUpdateThread();
    ASSERTMSG(tracker, "tracker");
    if (tracker)
        tracker->m_stackLink.Unlink();
}

// Keeps at most one context snapshot: the first call takes a tracker from the pool, later calls
// rename and push the same one.
void CMixer::SetContextSnapshot(Token64 name) {
    ReleaseContextSnapshots(0);
    CSnapshotTracker* tracker = m_contextTrackers.Head();
    if (!tracker) {
        tracker = m_trackerPool.New();
        if (!tracker)
            return;
        m_contextTrackers.InsertTail(tracker);
    }
    tracker->m_name = name;
    Push(tracker);
}

void CMixer::ReleaseContextSnapshots(Token64 name) {
    for (CSnapshotTracker* tracker = m_contextTrackers.Head(); tracker; tracker = m_contextTrackers.Next(tracker)) {
        // Name 0 releases all. Only the stack link is cut, so the walk can go on and the tracker
        // stays for reuse.
        if (!name || tracker->m_name == name)
            Release(tracker);
    }
}

void CMixer::FreeContextTrackers() {
    while (CSnapshotTracker* tracker = m_contextTrackers.Head()) {
        // Both links must go before the pool takes the memory back, or a list would still point at
        // it.
        tracker->m_stackLink.Unlink();
        tracker->m_ownerLink.Unlink();
        m_trackerPool.Delete(tracker);
    }
}

ChannelGroupHandle CMixer::FindBussGroup(Token64 name) const {
    const CBuss* buss = FindBuss(name);
    return buss ? buss->GetChannelGroup() : 0;
}

}  // namespace

void MixerSetUp(const AudioSettingsData* settings) {
    Mixer().SetUp(settings);
}

void MixerDestroyBusses() {
    Mixer().DestroyBusses();
}

void MixerUpdate() {
    Mixer().Update();
}

const SnapshotData* MixerPushSnapshot(CSnapshotTracker* tracker) {
    return Mixer().Push(tracker);
}

void MixerReleaseSnapshot(CSnapshotTracker* tracker) {
    Mixer().Release(tracker);
}

void MixerSetContextSnapshot(Token64 name) {
    Mixer().SetContextSnapshot(name);
}

void MixerReleaseContextSnapshots(Token64 name) {
    Mixer().ReleaseContextSnapshots(name);
}

void MixerFreeContextTrackers() {
    Mixer().FreeContextTrackers();
}

ChannelGroupHandle MixerFindBussGroup(Token64 name) {
    return Mixer().FindBussGroup(name);
}

ChannelGroupHandle MixerGetMasterGroup() {
    return Mixer().GetMasterGroup();
}

// Lags behind a push or release until the next MixerUpdate.
Token64 MixerGetAppliedSnapshot() {
    return Mixer().GetApplied();
}

}  // namespace Audio
