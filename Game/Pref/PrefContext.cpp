/*
 * Decides when the account, character and local preferences are loaded and saved, and tells the
 * listeners of both. On a load, Read applies a bare blob or keeps a pack file, and a broadcast
 * follows. A change comes in through MarkDirty, which arms one timer per location; the timer runs
 * Save, whose broadcast fills a new pack file that Deliver sends on as bytes. The context is a
 * listener itself, so its own chunk is read and written by the same broadcasts. LoadLocal belongs
 * before OpenLocal, which releases the pack file LoadLocal kept.
 */
#include "Game/Pref/Pref.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/NotifyList.h"
#include "Core/Common/Assert.h"
#include "Engine/Event/Evt.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Pref/PrefBlob.h"
#include "Game/Pref/PrefContextInt.h"
#include "Game/Pref/PrefContextLocal.h"
#include "Game/Net/GcTrans.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>

// Empty defaults of the listener interface.
void IPrefNotify::OnPrefFlagChanged(uint32_t, int32_t) {}
void IPrefNotify::OnPrefValueChanged(uint32_t, int32_t) {}
void IPrefNotify::OnPrefWindowChanged(uint32_t, const PrefWindow*) {}
void IPrefNotify::OnPrefLoad(uint32_t, IPackFile*) {}
void IPrefNotify::OnPrefSave(uint32_t, IPackFile*) {}
void IPrefNotify::OnPrefCharacterData(const uint8_t*, uint32_t) {}

namespace {

void PrefContextOnSaveTimer(const EvtRecord* record, const void* payload);

// The first three are bits of m_state; the last two are plain quantities, a byte count and a
// delay, and must not be or-ed into it.
enum : uint32_t {
    PREF_STATE_CHARACTER_OPEN = 1u << 0,
    PREF_STATE_ACCOUNT_LOADED = 1u << 1,
    PREF_STATE_LOCAL_OPEN     = 1u << 2,
    PREF_SAVE_GROW_BYTES      = 256,
    PREF_SAVE_RETRY_MS        = 3000,
};

FPrefSaveBlocked s_prefSaveBlocked;

}  // namespace

namespace IPref {

class CContext final : public IPrefContext, public CharClient::IContextNotify, public IPrefNotify {
public:
    // Joins the list before anyone can subscribe, so the preferences from a pack file are already
    // applied when the other listeners hear of the load.
    CContext() { m_notify.Add(this); }
    ~CContext() {
        m_notify.Remove(this);
        ASSERTMSG(m_notify.IsEmpty(), "m_notify.IsEmpty()");
    }

    // IPrefContext
    void LoadLocal() override;
    void OpenLocal() override;
    void CloseLocal() override;
    uint32_t OpenCharacter() override;
    void CloseCharacter() override;
    void LoadAccount() override;
    void CloseAccount() override;
    void Subscribe(IPrefNotify* notify) override { m_notify.Add(notify); }
    void Unsubscribe(IPrefNotify* notify) override { m_notify.Remove(notify); }
    void MarkDirty(uint32_t location, uint32_t delayMs) override;

    // CharClient::IContextNotify
    void OnCharacterPrefs(const uint8_t* bytes, uint16_t byteCount) override;

    // IPrefNotify
    void OnPrefLoad(uint32_t location, IPackFile* packFile) override;
    void OnPrefSave(uint32_t location, IPackFile* packFile) override;

    template <class F>
    void Broadcast(F call) {
        m_notify.Walk(call);
    }
    void Save(uint32_t location);

private:
    struct Location {
        uint32_t due;  // clock of the pending save; 0: none
        IPackFile* packFile;
    };

    bool IsLocation(uint32_t location) const;
    bool CanExport(uint32_t location) const;
    void RemoveSave(uint32_t location);
    // Reads a location's bytes: a pack file of its type is kept for the
    // load broadcast, anything else is read as a bare blob.
    void Read(uint32_t location, const uint8_t* bytes, uint32_t byteCount);
    // Tells every listener that the location was read, then lets go of its
    // pack file.
    void FinishLoad(uint32_t location);
    void Deliver(uint32_t location, const TFArray<uint8_t>& bytes);

    Location m_locations[PREF_LOCATIONS] = {};
    TNotifyList<IPrefNotify> m_notify;  // in subscription order
    uint32_t m_state = 0;
};

bool CContext::IsLocation(uint32_t location) const {
    ASSERTMSG(location < PREF_LOCATIONS, "location < PREF_LOCATIONS");
    return location < PREF_LOCATIONS;
}

// The account can be written only after its load, so that values held before the load do not
// replace the stored ones. The local location can be saved in any state.
bool CContext::CanExport(uint32_t location) const {
    switch (location) {
    case PREF_LOCATION_ACCOUNT: return m_state & PREF_STATE_ACCOUNT_LOADED;
    case PREF_LOCATION_CHARACTER: return m_state & PREF_STATE_CHARACTER_OPEN;
    case PREF_LOCATION_LOCAL: return true;
    default: ASSERT_SWITCH_DEFAULT(EPrefLocation); return false;
    }
}

// Clears due together with the timer: a due left behind would make a later MarkDirty take the save
// for pending and arm no timer.
void CContext::RemoveSave(uint32_t location) {
    m_locations[location].due = 0;
    EvtRemoveTimer(PrefContextOnSaveTimer, location);
}

void CContext::Read(uint32_t location, const uint8_t* bytes, uint32_t byteCount) {
    Location& loc = m_locations[location];
    if (loc.packFile) {
        loc.packFile->Release();
        loc.packFile = nullptr;
    }
    // A bare blob is applied here and leaves packFile null; a pack file is only stored, and
    // OnPrefLoad applies its chunk during the broadcast.
    if (PackFileGetType(byteCount, bytes) != PrefBlobGetFileType(location)) {
        PrefBlobRead(location, bytes, byteCount);
        return;
    }
    loc.packFile = PrefBlobPackFromBytes(location, bytes, byteCount);
}

void CContext::FinishLoad(uint32_t location) {
    Location& loc = m_locations[location];
    IPackFile* packFile = loc.packFile;
    Broadcast([location, packFile](IPrefNotify* notify) { notify->OnPrefLoad(location, packFile); });
    if (packFile)
        packFile->Release();
    loc.packFile = nullptr;
}

// Bytes that are no local pack file go to the text import, which sets the preferences directly.
// The pack file stays held after this broadcast because OpenLocal broadcasts it again and then
// releases it, so listeners hear of the local load twice.
void CContext::LoadLocal() {
    TFArray<uint8_t> bytes;
    PrefLocalReadFile(&bytes);
    if (PackFileGetType(bytes.Count(), bytes.Ptr()) == PREF_FILE_TYPE_LOCAL)
        Read(PREF_LOCATION_LOCAL, bytes.Ptr(), bytes.Count());
    else
        PrefLocalImportProfile(bytes);
    IPackFile* packFile = m_locations[PREF_LOCATION_LOCAL].packFile;
    Broadcast([packFile](IPrefNotify* notify) {
        notify->OnPrefLoad(PREF_LOCATION_LOCAL, packFile);
    });
}

void CContext::OpenLocal() {
    if (m_state & PREF_STATE_LOCAL_OPEN)
        return;
    m_state |= PREF_STATE_LOCAL_OPEN;
    CharClientContext()->AddNotify(this);
    FinishLoad(PREF_LOCATION_LOCAL);
}

void CContext::CloseLocal() {
    if (!(m_state & PREF_STATE_LOCAL_OPEN))
        return;
    m_state &= ~PREF_STATE_LOCAL_OPEN;
    Save(PREF_LOCATION_LOCAL);
    CharClientContext()->RemoveNotify(this);
    // Drops what is still pending: account and character saves are not written here, and a retry
    // that a blocked local Save has just armed is removed as well.
    for (uint32_t location = 0; location < PREF_LOCATIONS; ++location) {
        ASSERTMSG(!m_locations[location].packFile, "loc.packfile == NULL");
        RemoveSave(location);
    }
}

uint32_t CContext::OpenCharacter() {
    m_state |= PREF_STATE_CHARACTER_OPEN;
    return 1;
}

void CContext::CloseCharacter() {
    if (!(m_state & PREF_STATE_CHARACTER_OPEN))
        return;
    m_state &= ~PREF_STATE_CHARACTER_OPEN;
    RemoveSave(PREF_LOCATION_CHARACTER);
}

void CContext::LoadAccount() {
    if (m_state & PREF_STATE_ACCOUNT_LOADED)
        return;
    // Set before the load, so that a listener changing an account preference during the broadcast
    // can schedule a save; CanExport would refuse it otherwise.
    m_state |= PREF_STATE_ACCOUNT_LOADED;
    TFArray<uint8_t> bytes;
    GcGetConfigData(&bytes);
    Read(PREF_LOCATION_ACCOUNT, bytes.Ptr(), bytes.Count());
    FinishLoad(PREF_LOCATION_ACCOUNT);
}

void CContext::CloseAccount() {
    if (!(m_state & PREF_STATE_ACCOUNT_LOADED))
        return;
    m_state &= ~PREF_STATE_ACCOUNT_LOADED;
    RemoveSave(PREF_LOCATION_ACCOUNT);
    // The character's open bit stays set, so a later change can schedule its save again.
    RemoveSave(PREF_LOCATION_CHARACTER);
}

void CContext::OnCharacterPrefs(const uint8_t* bytes, uint16_t byteCount) {
    Read(PREF_LOCATION_CHARACTER, bytes, byteCount);
    FinishLoad(PREF_LOCATION_CHARACTER);
}

// Keeps the earliest pending time. With a save due at 13000, a call at clock 11000 with a delay of
// 3000 gives 14000; 13000 - 14000 is negative, so the pending save stands. A delay of 500 gives
// 11500, the difference is 1500, and the timer is moved forward. The signed difference keeps the
// order right when the clock wraps.
void CContext::MarkDirty(uint32_t location, uint32_t delayMs) {
    if (!IsLocation(location) || !CanExport(location))
        return;
    Location& loc = m_locations[location];
    const uint32_t due = EvtGetClock() + delayMs;
    if (loc.due && int32_t(loc.due - due) <= 0)
        return;
    EvtRemoveTimer(PrefContextOnSaveTimer, location);
    EvtAddTimer(PrefContextOnSaveTimer, location, float(delayMs) / 1000.0f);
    loc.due = due;
}

void CContext::OnPrefLoad(uint32_t location, IPackFile* packFile) {
    if (!packFile)
        return;
    uint32_t bytes = 0;
    const auto* chunk = static_cast<const PrefChunk*>(
        packFile->LockChunk(PREF_CHUNK_PREF, PREF_CHUNK_PREF_VERSION, &bytes));
    if (!chunk)
        return;
    // A chunk shorter than its fixed part is ignored. The blob is read before UnlockChunk, while
    // the chunk is still locked.
    if (bytes >= sizeof(PrefChunk))
        PrefBlobRead(location, chunk->data.Data(), chunk->data.Count());
    packFile->UnlockChunk(PREF_CHUNK_PREF);
}

void CContext::OnPrefSave(uint32_t location, IPackFile* packFile) {
    TFArray<uint8_t> blob;
    blob.SetGrowSize(PREF_SAVE_GROW_BYTES);
    PrefBlobWrite(location, &blob);
    NPackFile::CRecordHeap heap(blob.Count() + sizeof(PrefChunk) + 16);
    auto* chunk = static_cast<PrefChunk*>(heap.Alloc(sizeof(PrefChunk)));
    const void* data = blob.Count() ? heap.Dup(blob.Ptr(), blob.Count()) : nullptr;
    chunk->data.Set(static_cast<const uint8_t*>(data), blob.Count());
    packFile->WriteChunk(PREF_CHUNK_PREF, PREF_CHUNK_PREF_VERSION, s_prefChunkDef, chunk);
}

void CContext::Save(uint32_t location) {
    if (s_prefSaveBlocked && s_prefSaveBlocked()) {
        // The location stays due and is tried again.
        m_locations[location].due = 0;
        // due had to be cleared first: its time has passed, so MarkDirty would take it for an
        // earlier pending save and arm no timer.
        MarkDirty(location, PREF_SAVE_RETRY_MS);
        return;
    }
    // Holds for timer saves because MarkDirty checks the same condition before arming, and closing
    // the account or character removes the timer along with the state bit.
    ASSERTMSG(CanExport(location), "CanExport(location)");
    if (!CanExport(location))
        return;
    // Cleared before the broadcast, so a change that a listener makes during the save can schedule
    // the next one.
    m_locations[location].due = 0;
    IPackFile* packFile = PackFileCreateEmpty(PrefBlobGetFileType(location));
    Broadcast([location, packFile](IPrefNotify* notify) { notify->OnPrefSave(location, packFile); });
    TFArray<uint8_t> bytes;
    const bool converted = PrefBlobPackToBytes(location, packFile, &bytes);
    packFile->Release();
    if (converted)
        Deliver(location, bytes);
}

void CContext::Deliver(uint32_t location, const TFArray<uint8_t>& bytes) {
    switch (location) {
    case PREF_LOCATION_ACCOUNT:
        GcSetConfigData(bytes.Count(), bytes.Ptr());
        break;
    case PREF_LOCATION_CHARACTER:
        // bytes is a local of Save, so a listener that needs the data later has to copy it.
        Broadcast([&bytes](IPrefNotify* notify) {
            notify->OnPrefCharacterData(bytes.Ptr(), bytes.Count());
        });
        break;
    case PREF_LOCATION_LOCAL:
        PrefLocalWriteFile(bytes);
        break;
    default:
        ASSERT_SWITCH_DEFAULT(EPrefLocation);
    }
}

}  // namespace IPref

namespace {

IPref::CContext s_prefContext;

void PrefContextOnSaveTimer(const EvtRecord*, const void* payload) {
    EvtTimerPayload timer;
    std::memcpy(&timer, payload, sizeof(timer));
    s_prefContext.Save(timer.param);
}

}  // namespace

void PrefSetSaveBlockedQuery(FPrefSaveBlocked query) {
    s_prefSaveBlocked = query;
}

IPrefContext* PrefContextGet() {
    return &s_prefContext;
}

void PrefContextNotifyFlag(uint32_t pref, int32_t value) {
    s_prefContext.Broadcast([pref, value](IPrefNotify* notify) {
        notify->OnPrefFlagChanged(pref, value);
    });
}

void PrefContextNotifyValue(uint32_t pref, int32_t value) {
    s_prefContext.Broadcast([pref, value](IPrefNotify* notify) {
        notify->OnPrefValueChanged(pref, value);
    });
}

void PrefContextNotifyWindow(uint32_t pref, const PrefWindow* window) {
    s_prefContext.Broadcast([pref, window](IPrefNotify* notify) {
        notify->OnPrefWindowChanged(pref, window);
    });
}
