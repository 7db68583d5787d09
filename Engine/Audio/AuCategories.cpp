/*
 * Turns the category records of the audio settings into live mixing categories, then keeps their
 * fades, mutes and playing counts moving. One shared state holds the settings pointer, a table
 * keyed by record name, the counts and the pool the categories come from, and the free functions
 * take its lock before reading or changing it. Creation must come first, since lookups, passes and
 * lists do nothing while the settings pointer is null. Requests such as a snapshot or a mute just
 * store targets in a category, and the next CategoriesUpdate advances the values and tells the
 * device.
 */
#include "Engine/Audio/AuCategories.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuPool.h"
#include "Engine/Audio/AuVolume.h"

namespace Audio {

namespace {

// A category without a volume group name takes the default group.
CVolumeGroup* CategoryVolumeGroupFindOrCreate(Token64 name) {
    return name ? VolumeGroupFindOrCreate(name) : VolumeGroupGetDefault();
}

// At most this many letters of a name go into the list of names.
constexpr unsigned CATEGORY_NAME_CHARS = 16;

using CCategoryTable = THashTable<CCategory, THashKeyVal<Token64>>;

struct SCategoriesState {
    CCritSect lock;
    const AudioSettingsData* settings = nullptr;
    CCategoryTable table{CCategoryTable::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_AUDIO};
    // One entry per settings record, at the record's index, including records whose category could
    // not be created.
    std::vector<float> playingCounts;
    TAudioPool<CCategory> memory{AUDIO_STRIPE_SCRIPT};
};

SCategoriesState& CategoriesState() {
    static TImmortal<SCategoriesState> s_state;
    return s_state.Get();
}

// The lock is held.
CCategory* CategoryFindLocked(SCategoriesState& state, Token64 name) {
    // The table has no slots until the first CategoriesCreateAll runs Init, so an earlier lookup
    // must stop here.
    return state.settings && state.table.SlotCount() ? THashTableFindKey64(state.table, name) : nullptr;
}

}  // namespace

CCategory::CCategory(const CategoryData* record, CVolumeGroup* volumeGroup)
    : THashKeyVal<Token64>(record->name), m_record(record), m_volumeGroup(volumeGroup) {
    m_volume.Set(1.0f, 0.0f);
    // The sounds read the filter values as amounts (1: the channel fully
    // low-passed, or high-passed): a category no snapshot sets filters
    // nothing. The other four start at 1, their neutral values.
    m_lowPass.Set(0.0f, 0.0f);
    m_highPass.Set(0.0f, 0.0f);
}

float CCategory::GetVolume() const {
    // A fade at 0.8 in a volume group at level 0.25 gives 0.2.
    return m_volume.GetCurrent() * VolumeGroupGetLevel(m_volumeGroup);
}

bool CCategory::CreateSoundGroup() {
    IDevice* device = AudioDevice();
    if (!device->CreateSoundGroup(&m_soundGroup) || !m_soundGroup)
        return false;
    // The cast turns the unsigned 4294967295 of a record into -1 for the device.
    device->SetMaxAudible(m_soundGroup, int32_t(m_record->maxAudible));
    device->SetMaxAudibleBehavior(m_soundGroup, m_record->maxAudibleBehavior);
    device->SetMuteFadeSpeed(m_soundGroup, m_record->muteFadeTime);
    return true;
}

void CCategory::ReleaseSoundGroup() {
    AudioDevice()->ReleaseSoundGroup(m_soundGroup);
    m_soundGroup = 0;
}

void CCategory::ApplyDynamics(const CategoryDynamicData& record, float blendTime) {
    m_lowPass.Set(record.lowPass, blendTime);
    m_highPass.Set(record.highPass, blendTime);
    m_volume.Set(record.volume, blendTime);
    m_nonFocusGain.Set(record.nonFocusGain, blendTime);
    m_reverbDirect.Set(record.reverbDirect, blendTime);
    m_reverbRoom.Set(record.reverbRoom, blendTime);
}

void CCategory::SetMute(bool mute) {
    // Just the last value set between two passes reaches the device.
    m_mute = mute;
    m_muteChanged = true;
}

void CCategory::Update() {
    // The fades advance before the early return below, so they keep moving in passes where no mute
    // changed.
    for (CLinearFade* fade : {&m_lowPass, &m_highPass, &m_nonFocusGain, &m_reverbDirect, &m_reverbRoom, &m_volume})
        fade->Advance();
    if (!m_muteChanged)
        return;
    // The sounds multiply their volume by the category's themselves: the
    // group only mutes, and an unmuted group plays at full volume.
    AudioDevice()->SetSoundGroupVolume(m_soundGroup, m_mute ? 0.0f : 1.0f);
    m_muteChanged = false;
}

void CategoriesCreateAll(const AudioSettingsData* settings) {
    SCategoriesState& state = CategoriesState();
    CCritSectScope lock(state.lock);
    state.settings = settings;
    // The slots survive CategoriesDestroyAll, so a later settings load reuses them instead of
    // running Init again.
    if (!state.table.SlotCount())
        state.table.Init();
    const CategoryData* records = settings ? settings->category.Data() : nullptr;
    const uint32_t count = records ? settings->category.Count() : 0;
    // Sized by records rather than by categories created: if creation stops at the second of three
    // records, the counts still have three entries in settings order.
    state.playingCounts.assign(count, 0.0f);
    for (uint32_t i = 0; i < count; ++i) {
        const CategoryData* record = &records[i];
        CCategory* category = state.memory.New(record, CategoryVolumeGroupFindOrCreate(record->volumeGroupName));
        if (!category)
            return;
        if (!category->CreateSoundGroup()) {
            // The category is not in the table yet and got no sound group, so giving its memory
            // back is the whole clean-up.
            state.memory.Delete(category);
            LogPrint(AUDIO_LOG_ERROR, u"Error creating category in device");
            return;
        }
        state.table.Add(category, HashKey64(category->GetKey()));
    }
}

void CategoriesDestroyAll() {
    SCategoriesState& state = CategoriesState();
    CCritSectScope lock(state.lock);
    while (CCategory* category = state.table.Head()) {
        state.table.Remove(category);
        // The handle is stored in the category, so the group has to be released before the
        // category is deleted.
        category->ReleaseSoundGroup();
        state.memory.Delete(category);
    }
    state.settings = nullptr;
    state.playingCounts.clear();
}

void CategoriesUpdate() {
    SCategoriesState& state = CategoriesState();
    CCritSectScope lock(state.lock);
    if (!state.settings)
        return;
    const CategoryData* records = state.settings->category.Data();
    for (uint32_t i = 0; i < state.playingCounts.size(); ++i) {
        const CCategory* category = CategoryFindLocked(state, records[i].name);
        // A record whose creation failed, or was never reached, counts 0.
        state.playingCounts[i] =
            category ? float(AudioDevice()->GetSoundGroupPlaying(category->GetSoundGroup())) : 0.0f;
    }
    for (CCategory* category = state.table.Head(); category; category = state.table.Next(category))
        category->Update();
}

ICategory* CategoryFind(Token64 name) {
    SCategoriesState& state = CategoriesState();
    CCritSectScope lock(state.lock);
    // The pointer is used after the lock is dropped; it stays valid until CategoriesDestroyAll
    // deletes the category.
    return CategoryFindLocked(state, name);
}

void CategoriesApplyDynamics(const CategoryDynamicData& record, Token64 name, float blendTime) {
    SCategoriesState& state = CategoriesState();
    CCritSectScope lock(state.lock);
    if (CCategory* category = CategoryFindLocked(state, name))
        category->ApplyDynamics(record, blendTime);
}

void CategoriesSetMute(bool mute, Token64 name) {
    SCategoriesState& state = CategoriesState();
    CCritSectScope lock(state.lock);
    if (CCategory* category = CategoryFindLocked(state, name))
        category->SetMute(mute);
}

void CategoriesGetNames(std::vector<std::u16string>& names) {
    SCategoriesState& state = CategoriesState();
    CCritSectScope lock(state.lock);
    if (!state.settings)
        return;
    // Cleared after the settings check, so that a caller without settings keeps its old list.
    names.clear();
    const CategoryData* records = state.settings->category.Data();
    for (uint32_t i = 0; i < state.playingCounts.size(); ++i) {
        // The extra unit is for the terminator.
        char16_t text[CATEGORY_NAME_CHARS + 1];
        Token64ToStr(records[i].name, text, CATEGORY_NAME_CHARS + 1);
        names.emplace_back(text);
    }
    // The list is thus one longer than the playing counts; index i still means the same record in
    // both.
    names.emplace_back();
}

void CategoriesGetPlayingCounts(std::vector<float>& counts) {
    SCategoriesState& state = CategoriesState();
    CCritSectScope lock(state.lock);
    if (state.settings)
        counts = state.playingCounts;
}

}  // namespace Audio
