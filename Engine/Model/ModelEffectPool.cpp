// The two process-wide pools of effect lights and effect winds: records
// the models fill, and the few active slots that show the best of them as
// renderer lights and wind points.

#include "Engine/Model/ModelEffectLights.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrWind.h"
#include "Engine/Model/ModelInt.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace NModel {

namespace {

// Keeps a fixed set of effect records that callers fill in and shows a few of them at a time
// through renderer objects. One template holds the shared logic, and a small kind struct supplies
// what differs between lights and winds. Alloc hands out a pointer to a record's data, the caller
// writes there, and each Advance passes changes on to the slot that shows it. Records compete by
// score only for a free slot, so a shown record keeps its slot until it is released or the slot
// count shrinks. Release frees the record at once, while its slot fades out on the values last
// sent.
constexpr float MODEL_EFFECT_FADE_IN_RATE = 10.0f;   // 0.1 s
constexpr float MODEL_EFFECT_FADE_OUT_RATE = 5.0f;   // 0.2 s
// Has to stay the inverse of the fade-out rate: 0.2 s times 5 gives 1, so a fade-out starts at
// full strength.
constexpr float MODEL_EFFECT_FADE_OUT_SECONDS = 0.2f;
constexpr uint32_t MODEL_EFFECT_ACTIVE_GROW = 5;
// Distance, less half the record's range, at which the nearness part of the score has dropped to
// zero.
constexpr float MODEL_EFFECT_SCORE_DISTANCE = 12000.0f;
constexpr float MODEL_EFFECT_SCORE_RANGE = 8000.0f;

// Element 2 goes into the first component and element 0 into the third, each scaled so that 255
// becomes 1.
Vec3 ModelEffectLightColor(const ModelEffectLightData& data) {
    return Vec3{float(data.color[2]), float(data.color[1]), float(data.color[0])} * (1.0f / 255.0f);
}

// What differs between the two pools.
struct SModelEffectLightKind {
    using Data = ModelEffectLightData;
    using Object = IGrLightPoint;
    static constexpr const char* kPoolName = "s_effectLightManager";
    static constexpr const char* kZone = "ModelEffectLightAdvance";
    static constexpr const char* kIndexAssert = "lightRecordIndex < MAX_EFFECT_LIGHT_RECORDS";
    static constexpr const char* kDataAssert = "&releaseRecord->lightData == effectLight";
    static constexpr const char* kStateAssert = "light.state != LIGHT_UNUSED";

    // FitSlots applies a change of quality on the next Advance.
    static uint32_t Limit(uint32_t quality) { return quality <= 1 ? 3 : quality == 2 ? 6 : 9; }
    static Object* Create() { return GrLightPointCreate(); }
    // The mean of the three colour values times the intensity, capped at 1 for the score. Full
    // white at intensity 0.5 gives 0.5, at intensity 3 it gives 1.
    static float Strength(const Data& data) {
        const float brightness = float(data.color[0] + data.color[1] + data.color[2]) / 255.0f / 3.0f;
        return std::min(brightness * data.intensity, 1.0f);
    }
    // Scales the intensity last sent and leaves sent unchanged, so each frame's factor applies to
    // the same base and does not compound.
    static void FadeOut(Object* light, const Data& sent, float a) {
        light->SetColor(ModelEffectLightColor(sent), a * sent.intensity);
    }
    static void SendStrength(Object* light, const Data& sent, const Data& wanted) {
        if (sent.color[0] != wanted.color[0] || sent.color[1] != wanted.color[1] ||
            sent.color[2] != wanted.color[2] || sent.intensity != wanted.intensity)
            light->SetColor(ModelEffectLightColor(wanted), wanted.intensity);
    }
};

struct SModelEffectWindKind {
    using Data = ModelEffectWindData;
    using Object = IGrWindPoint;
    static constexpr const char* kPoolName = "s_effectWindManager";
    static constexpr const char* kZone = "ModelEffectWindAdvance";
    static constexpr const char* kIndexAssert = "windRecordIndex < MAX_EFFECT_WIND_RECORDS";
    static constexpr const char* kDataAssert = "&releaseRecord->windData == effectWind";
    static constexpr const char* kStateAssert = "wind.state != WIND_UNUSED";

    // At quality 1 or below there are no wind slots: records can still be allocated and released,
    // but none is shown.
    static uint32_t Limit(uint32_t quality) { return quality <= 1 ? 0 : quality == 2 ? 2 : 4; }
    static Object* Create() { return GrWindPointCreate(); }
    static float Strength(const Data& data) { return std::min(data.intensity, 1.0f); }
    static void FadeOut(Object* wind, const Data& sent, float a) { wind->SetStrength(a * sent.intensity); }
    static void SendStrength(Object* wind, const Data& sent, const Data& wanted) {
        if (sent.intensity != wanted.intensity)
            wind->SetStrength(wanted.intensity);
    }
};

// The records sit inside the pool object, so pointers from Alloc stay valid until the pool is
// destroyed, and Find can turn them back into an index by arithmetic.
template <class Kind>
class TModelEffectPool {
public:
    using Data = typename Kind::Data;
    using Object = typename Kind::Object;
    static constexpr uint32_t kRecords = 30;

    static void* operator new(size_t bytes) {
        return MemAlloc(MODEL_MEM_ARENA, unsigned(bytes), 0, true, __FILE__, __LINE__, MODEL_MEM_CATEGORY, 0);
    }
    static void operator delete(void* memory) { MemFree(memory); }

    TModelEffectPool() : m_active(MODEL_MEM_ARENA) {
        m_active.SetGrowSize(MODEL_EFFECT_ACTIVE_GROW);
        for (uint32_t i = 0; i < kRecords; ++i)
            m_records[i].index = i;
    }
    ~TModelEffectPool() {
        // A slot that has not yet shown a record has no object.
        for (Slot& slot : m_active)
            if (slot.object)
                slot.object->Release();
        m_active.Free();
    }
    // A copy would release each renderer object a second time, and its slots would point at the
    // records of the other pool.
    TModelEffectPool(const TModelEffectPool&) = delete;
    TModelEffectPool& operator=(const TModelEffectPool&) = delete;

    // Takes the first unused record, or answers null when all 30 are in use. The data still holds
    // what its previous user wrote, so the caller fills it before the next Advance can pick it.
    Data* Alloc() {
        if (m_usedCount >= kRecords)
            return nullptr;
        for (Record& record : m_records) {
            if (record.used)
                continue;
            record.used = 1;
            ++m_usedCount;
            return &record.data;
        }
        return nullptr;
    }

    // The caller's pointer is dead after this, as the record can be handed out again at once. A
    // second release before that finds the record unused and leaves the count alone.
    void Release(Data* data) {
        Record* record = Find(data);
        if (!record)
            return;
        for (Slot& slot : m_active) {
            if (slot.record != record)
                continue;
            ASSERTMSG(slot.state != MODEL_EFFECT_SLOT_FREE, Kind::kStateAssert);
            // A slot that is fully on starts with 0.2 s left. One still fading in keeps its
            // elapsed time, below 0.1 s, as the time left, so it ends sooner.
            if (slot.state != MODEL_EFFECT_SLOT_FADING_IN)
                slot.fadeTime = MODEL_EFFECT_FADE_OUT_SECONDS;
            slot.state = MODEL_EFFECT_SLOT_FADING_OUT;
            // The fade-out runs on the sent values alone, so the record can be reused while the
            // slot still fades.
            slot.record = nullptr;
        }
        record->used = 0;
        record->assigned = 0;
        --m_usedCount;
    }

    void Advance(const Vec3& viewDirection, const Vec3& viewPosition, float seconds) {
        CTelemetryZone zone(Kind::kZone);
        // Runs before the loop so that slots added by a higher quality can take a record in this
        // same pass.
        FitSlots(Kind::Limit(GrDevGetMetric(GR_METRIC_SHADER_QUALITY)));
        bool ordered = false;
        for (Slot& slot : m_active) {
            // StepFade can change the state, and the branches below test the new one: a slot whose
            // fade-out ends here is free and can take a record at once.
            const float a = StepFade(&slot, seconds);
            if (slot.state == MODEL_EFFECT_SLOT_FADING_OUT) {
                Kind::FadeOut(slot.object, slot.sent, a);
            } else if (slot.state != MODEL_EFFECT_SLOT_FREE && slot.record) {
                Send(&slot, a);
            } else if (slot.state == MODEL_EFFECT_SLOT_FREE && m_usedCount > 0) {
                // Sorting waits until a free slot needs it and runs once per call. Assign marks
                // what it takes, so the same order serves the remaining free slots.
                if (!ordered)
                    Order(viewDirection, viewPosition);
                ordered = true;
                Assign(&slot);
            }
        }
    }

    TFArray<ModelEffectSlotInfo> Slots() const {
        TFArray<ModelEffectSlotInfo> slots;
        // A free or fading-out slot reports record index -1, since Release has already cut its
        // link to the record.
        for (const Slot& slot : m_active)
            slots.Push({slot.state, slot.record ? int32_t(slot.record->index) : -1, slot.object, slot.fadeTime,
                        slot.sent.intensity});
        return slots;
    }
    uint32_t UsedCount() const { return m_usedCount; }

private:
    struct Record {
        uint32_t used = 0;
        uint32_t assigned = 0;  // an active slot shows it
        float score = 0;
        uint32_t index = 0;
        Data data = {};
    };
    struct Slot {
        Record* record;  // null once withdrawn
        Object* object;  // made on first use and kept
        uint32_t state;
        Data sent;       // the intensity as sent, after the fade
        float fadeTime;
    };

    // The record of a data part in use; null (asserted) for a pointer
    // that is no record's.
    Record* Find(Data* data) {
        const auto address = reinterpret_cast<uintptr_t>(data);
        const auto first = reinterpret_cast<uintptr_t>(&m_records[0].data);
        // Any address from record 4's data up to record 5's gives 4 by rounding down, so the exact
        // start is compared afterwards. An address below the first record gives 30, which is
        // refused like one past the end.
        const uintptr_t index = address >= first ? (address - first) / sizeof(Record) : kRecords;
        ASSERTMSG(index < kRecords, Kind::kIndexAssert);
        if (index >= kRecords)
            return nullptr;
        Record* record = &m_records[index];
        ASSERTMSG(&record->data == data, Kind::kDataAssert);
        return &record->data == data && record->used ? record : nullptr;
    }

    // Surplus slots go (their records stay used, unshown); missing ones come
    // as free slots.
    void FitSlots(uint32_t limit) {
        // Slots go from the end of the array without a fade and whatever their score: from quality
        // 3 to 2, the last three of nine lights.
        while (m_active.Count() > limit) {
            Slot removed = m_active.Pop();
            if (removed.object)
                removed.object->Release();
            // The record counts as waiting again and can win another slot once one is free.
            if (removed.record)
                removed.record->assigned = 0;
        }
        while (m_active.Count() < limit)
            m_active.Push(Slot{});
    }

    // The slot's fade for this frame, 0 to 1.
    static float StepFade(Slot* slot, float seconds) {
        switch (slot->state) {
        case MODEL_EFFECT_SLOT_FADING_IN: {
            // At 0.05 s the factor is 0.5; from 0.1 s on it is held at 1 and the slot is on.
            slot->fadeTime += seconds;
            const float a = slot->fadeTime * MODEL_EFFECT_FADE_IN_RATE;
            if (a < 1.0f)
                return a;
            slot->state = MODEL_EFFECT_SLOT_ON;
            return 1.0f;
        }
        case MODEL_EFFECT_SLOT_FADING_OUT: {
            // Counts down, so 0.1 s left gives 0.5. At zero the object is disabled but kept for
            // the slot's next record.
            slot->fadeTime -= seconds;
            const float a = slot->fadeTime * MODEL_EFFECT_FADE_OUT_RATE;
            if (a > 0.0f)
                return a;
            slot->state = MODEL_EFFECT_SLOT_FREE;
            slot->object->SetEnabled(0);
            return 0.0f;
        }
        case MODEL_EFFECT_SLOT_ON:
            return 1.0f;
        default:
            return 0.0f;
        }
    }

    // The record's values with the faded intensity; only what changed is set.
    static void Send(Slot* slot, float a) {
        // A copy, so that the fade does not reach the caller's record.
        Data wanted = slot->record->data;
        wanted.intensity = a * wanted.intensity;
        const Data& sent = slot->sent;
        Object* object = slot->object;
        Kind::SendStrength(object, sent, wanted);
        if (sent.nearDistance != wanted.nearDistance || sent.farDistance != wanted.farDistance)
            object->SetRange(wanted.nearDistance, wanted.farDistance);
        if (!(sent.position == wanted.position))
            object->SetPosition(wanted.position);
        if (sent.scene != wanted.scene)
            object->SetScene(wanted.scene);
        // Holds the faded intensity, so a slot that is fully on sends nothing while its record
        // stays unchanged.
        slot->sent = wanted;
    }

    // Nearness weighs most with 8, then direction with 5, strength and range with 3 each. A record
    // straight ahead at distance 7000 with near 0, far 2000 and strength 0.5 has half range 1000
    // and far 0.5, so it scores 5 + 4 + 1.5 + 0.375 = 10.875. Directly behind the viewer it would
    // get 0.875.
    static float Score(const Data& data, const Vec3& viewDirection, const Vec3& viewPosition) {
        const float halfRange = (data.farDistance - data.nearDistance) * 0.5f;
        const Vec3 d = data.position - viewPosition;
        const float dist = MathLength(d);
        // A record exactly at the view position has no direction; the zero vector avoids a
        // division by zero and makes that part 0.
        const Vec3 dir = dist != 0.0f ? d * (1.0f / dist) : Vec3{};
        const float far = std::min(std::max(dist - halfRange, 0.0f) / MODEL_EFFECT_SCORE_DISTANCE, 1.0f);
        return 5.0f * MathDot(dir, viewDirection) + 8.0f * (1.0f - far) + 3.0f * Kind::Strength(data) +
               3.0f * std::min(halfRange / MODEL_EFFECT_SCORE_RANGE, 1.0f);
    }

    // Scores the waiting records and orders all of them, best first.
    void Order(const Vec3& viewDirection, const Vec3& viewPosition) {
        // Shown and unused records keep an old score and may land anywhere in the order, which
        // does no harm because Assign skips them.
        for (Record& record : m_records)
            if (record.used && !record.assigned)
                record.score = Score(record.data, viewDirection, viewPosition);
        for (uint32_t i = 0; i < kRecords; ++i)
            m_order[i] = &m_records[i];
        std::sort(m_order, m_order + kRecords, [](const Record* a, const Record* b) { return a->score > b->score; });
    }

    // The best waiting record starts fading in on the free slot.
    void Assign(Slot* slot) {
        // Needs the order built in this same Advance, as m_order starts out null. With no record
        // waiting, the slot stays free.
        for (Record* record : m_order) {
            if (!record->used || record->assigned)
                continue;
            record->assigned = 1;
            if (slot->object)
                slot->object->SetEnabled(1);
            else
                slot->object = Kind::Create();
            // The fade starts counting with the next Advance, as StepFade has already run for this
            // slot.
            slot->fadeTime = 0.0f;
            slot->state = MODEL_EFFECT_SLOT_FADING_IN;
            slot->record = record;
            slot->sent = Data{};
            return;
        }
    }

    TFArray<Slot> m_active;
    Record m_records[kRecords];
    Record* m_order[kRecords] = {};
    uint32_t m_usedCount = 0;
};

using CModelEffectLightPool = TModelEffectPool<SModelEffectLightKind>;
using CModelEffectWindPool = TModelEffectPool<SModelEffectWindKind>;

// Null until the first Alloc or ModelEffectPoolsCreate, and null again after the pool is
// destroyed.
CModelEffectLightPool* s_effectLightManager = nullptr;
CModelEffectWindPool* s_effectWindManager = nullptr;

template <class Pool>
Pool* ModelEffectEnsurePool(Pool** pool) {
    if (!*pool)
        *pool = new Pool;
    return *pool;
}

// Deleting null does nothing, so a repeated call is fine. Clearing the pointer lets a later Alloc
// make a new pool.
template <class Pool>
void ModelEffectDestroyPool(Pool** pool) {
    delete *pool;
    *pool = nullptr;
}

template <class Pool>
void ModelEffectAdvancePool(Pool* pool, const char* name, const Vec3& viewDirection, const Vec3& viewPosition,
                            float seconds) {
    ASSERTMSG(pool, name);
    if (pool)
        pool->Advance(viewDirection, viewPosition, seconds);
}

}  // namespace

// Null when all records are in use, so callers have to test the result.
ModelEffectLightData* EffectLightAlloc() {
    return ModelEffectEnsurePool(&s_effectLightManager)->Alloc();
}

ModelEffectWindData* EffectWindAlloc() {
    return ModelEffectEnsurePool(&s_effectWindManager)->Alloc();
}

// Without a pool there is no record to give back, so the call does nothing.
void EffectLightRelease(ModelEffectLightData* data) {
    if (s_effectLightManager)
        s_effectLightManager->Release(data);
}

void EffectWindRelease(ModelEffectWindData* data) {
    if (s_effectWindManager)
        s_effectWindManager->Release(data);
}

void ModelEffectLightAdvance(const Vec3& viewDirection, const Vec3& viewPosition, float seconds) {
    ModelEffectAdvancePool(s_effectLightManager, SModelEffectLightKind::kPoolName, viewDirection, viewPosition,
                           seconds);
}

void ModelEffectWindAdvance(const Vec3& viewDirection, const Vec3& viewPosition, float seconds) {
    ModelEffectAdvancePool(s_effectWindManager, SModelEffectWindKind::kPoolName, viewDirection, viewPosition,
                           seconds);
}

// Reads the view once, so both pools score their records against the same position and direction.
void ModelEffectPoolsAdvance(float seconds) {
    Vec3 viewDirection;
    Vec3 viewPosition;
    ModelGetViewDirection(&viewDirection);
    ModelGetViewPosition(&viewPosition);
    // A pool is made with its first record: without one there is nothing
    // to show.
    if (s_effectLightManager)
        ModelEffectLightAdvance(viewDirection, viewPosition, seconds);
    if (s_effectWindManager)
        ModelEffectWindAdvance(viewDirection, viewPosition, seconds);
}

void ModelEffectPoolsCreate() {
    ModelEffectEnsurePool(&s_effectLightManager);
    ModelEffectEnsurePool(&s_effectWindManager);
}

void ModelEffectLightDestroyPool() {
    ModelEffectDestroyPool(&s_effectLightManager);
}

void ModelEffectWindDestroyPool() {
    ModelEffectDestroyPool(&s_effectWindManager);
}

TFArray<ModelEffectSlotInfo> ModelEffectLightGetSlots() {
    return s_effectLightManager ? s_effectLightManager->Slots() : TFArray<ModelEffectSlotInfo>();
}

TFArray<ModelEffectSlotInfo> ModelEffectWindGetSlots() {
    return s_effectWindManager ? s_effectWindManager->Slots() : TFArray<ModelEffectSlotInfo>();
}

uint32_t ModelEffectLightGetUsedCount() {
    return s_effectLightManager ? s_effectLightManager->UsedCount() : 0;
}

uint32_t ModelEffectWindGetUsedCount() {
    return s_effectWindManager ? s_effectWindManager->UsedCount() : 0;
}

}  // namespace NModel
