#include "Apps/SoundPack/SoundPackInt.h"

#include "Engine/Audio/AuScriptFormat.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

using namespace NPackFile;

namespace {

// Leaves a record without pointer fields as copied.
template <class T>
void SoundPackKeepFields(T&, const T&) {}

// Each array field of a moved record points again at the original's target
// (the fields are offsets from their own place).
void SoundPackRebindBuss(Audio::BussDynamicData& to, const Audio::BussDynamicData& from) {
    to.dsp.Set(from.dsp.Data(), from.dsp.Count());
}

void SoundPackRebindSnapshot(Audio::SnapshotData& to, const Audio::SnapshotData& from) {
    to.buss.Set(from.buss.Data(), from.buss.Count());
    to.category.Set(from.category.Data(), from.category.Count());
}

void SoundPackRebindDynamicParam(Audio::DynamicParamData& to, const Audio::DynamicParamData& from) {
    to.envelopeData.Set(from.envelopeData.Get());
    to.randomParamData.Set(from.randomParamData.Get());
}

void SoundPackRebindMusicPlaylist(Audio::MusicPlaylistData& to, const Audio::MusicPlaylistData& from) {
    to.fileName.Set(from.fileName.Data(), from.fileName.Count());
    SoundPackRebindDynamicParam(to.volume, from.volume);
}

void SoundPackRebindMusicCondition(Audio::MusicConditionData& to, const Audio::MusicConditionData& from) {
    to.byteCode.Set(from.byteCode.Data(), from.byteCode.Count());
}

// The records of the array in a new block in token order of their names
// (high word first, then low word), as the engine's binary searches expect;
// records of equal names keep their order.
template <class T>
void SoundPackSortByName(CRecordHeap& heap, TPackArray<T>& records, void (*rebind)(T&, const T&)) {
    const T* original = records.Data();
    const uint32_t count = original ? records.Count() : 0;
    if (count < 2)
        return;
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [original](uint32_t a, uint32_t b) {
        const uint64_t nameA = original[a].name;
        const uint64_t nameB = original[b].name;
        return nameA < nameB;
    });
    auto* sorted = static_cast<T*>(heap.Alloc(unsigned(sizeof(T) * count)));
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(static_cast<void*>(&sorted[i]), &original[order[i]], sizeof(T));
        rebind(sorted[i], original[order[i]]);
    }
    records.Set(sorted, count);
}

}  // namespace

void SoundPackSortSettings(CRecordHeap& heap, Audio::ScriptFileData* root) {
    Audio::AudioSettingsData* settings = root->audioSettings.Get();
    if (!settings)
        return;
    SoundPackSortByName(heap, settings->snapshot, SoundPackRebindSnapshot);
    SoundPackSortByName(heap, settings->musicPlaylist, SoundPackRebindMusicPlaylist);
    SoundPackSortByName(heap, settings->musicCondition, SoundPackRebindMusicCondition);
    Audio::SnapshotData* snapshots = settings->snapshot.Data();
    for (uint32_t i = 0; snapshots && i < settings->snapshot.Count(); ++i) {
        SoundPackSortByName(heap, snapshots[i].buss, SoundPackRebindBuss);
        SoundPackSortByName(heap, snapshots[i].category, SoundPackKeepFields<Audio::CategoryDynamicData>);
    }
}
