/*
 * Gathers the wind points of a camera's scene, fades and orders them by depth, and submits the
 * survivors to the driver. GrWindCollect rebuilds the shared static arrays on each call, and the
 * mask, array and count queries read what the latest collection left. A wind's array index is also
 * its driver slot, so mask bits, array entries and driver winds refer to the same thing.
 */
#include "Engine/Gr/GrWind.h"

#include "Core/Collections/Array.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrLightInt.h"
#include "Engine/Gr/GrMemObject.h"

#include <cstring>

namespace {

CGrWind* s_winds[DDI_WIND_MAX_COUNT];
// Entry DDI_WIND holds the running total, entry 0 the count of the one kind.
uint32_t s_windCount[DDI_WIND + 1];
uint32_t s_windFirstIndex;
uint32_t s_windAxis;
bool s_windAscending;
TFArray<CGrWind*> s_windGathered;
TFArray<float> s_windKeys;

struct GrWindRecord {
    Vec3 position;
    float nearDist;
    float farDist;
    float strength;
};
// The driver receives this record by address, so its layout is fixed.
static_assert(sizeof(GrWindRecord) == 24);

class CGrWindPoint final : public CGrWind, public TRefCounted<IGrWindPoint>, public CGrMemObject {
public:
    void Submit(IGrDdi* ddi, uint32_t index) override { ddi->SetEffectWind(index, &m_record); }
    void SetRange(float nearDist, float farDist) override { GrEmitterSetRange(this, nearDist, farDist); }
    void SetEnabled(int32_t enabled) override { GrEmitterSetEnabled(this, enabled); }
    void SetStrength(float strength) override { m_record.strength = strength; }
    void SetPosition(const Vec3& position) override { GrEmitterSetPosition(this, position); }
    void SetScene(CIGrScene* scene) override { GrEmitterSetScene(this, scene); }
    void UpdateCompute() { GrEmitterUpdateSphere(this); }

    GrWindRecord m_record = {};
    GrEmitterPlace m_place;
};

// One kind: by depth only.
int GrWindCompare(const void* a, const void* b) {
    return GrLightCompareDepth(static_cast<const CGrWind*>(a)->m_bound, static_cast<const CGrWind*>(b)->m_bound,
                               s_windAxis, s_windAscending);
}

void GrWindAppend(IGrDdi* ddi, CGrWind* wind) {
    uint32_t& total = s_windCount[DDI_WIND];
    ASSERTMSG(total < DDI_WIND_MAX_COUNT, "s_windCount[DDI_WIND] < DDI_WIND_MAX_COUNT");
    // Winds beyond the limit are dropped; later ones in the fade order lose out.
    if (total >= DDI_WIND_MAX_COUNT)
        return;
    if (!s_windCount[0])
        s_windFirstIndex = total;
    wind->Submit(ddi, total);
    s_winds[total] = wind;
    ++total;
    ++s_windCount[0];
}

}  // namespace

IGrWindPoint* GrWindPointCreate() {
    // The added reference belongs to the caller.
    CGrWindPoint* wind = new CGrWindPoint;
    wind->AddRef();
    return wind;
}

CGrWind* GrWindOf(IGrWindPoint* wind) {
    return static_cast<CGrWindPoint*>(wind);
}

// Returns the number gathered, which can exceed the number submitted.
uint32_t GrWindCollect(IGrDdi* ddi, CIGrCamera* camera, uint32_t) {
    const CIGrScene* scene = GrCameraGetScene(camera);
    // Cleared before any early return, so a camera without a view axis leaves empty results and
    // not the last camera's.
    std::memset(s_winds, 0, sizeof(s_winds));
    std::memset(s_windCount, 0, sizeof(s_windCount));
    s_windFirstIndex = 0;
    s_windGathered.SetCount(0);
    if (scene)
        GrSceneGetWindPoints(scene, &s_windGathered);
    Vec3 eye;
    if (!GrLightViewAxis(camera, &s_windAxis, &s_windAscending, &eye))
        return s_windGathered.Count();
    s_windKeys.SetCount(s_windGathered.Count());
    for (uint32_t i = 0; i < s_windGathered.Count(); ++i) {
        const GrWindRecord& record = static_cast<CGrWindPoint*>(s_windGathered[i])->m_record;
        s_windKeys[i] = GrLightDistanceKey(record.position, record.farDist, eye);
    }
    CFadeSet* fades = GrCameraGetWindFadeSet(camera);
    // The entries must be CGrWind pointers, as the comparison casts them back to exactly that
    // type.
    GrEmitterFade(fades, s_windGathered.Count(), reinterpret_cast<void* const*>(s_windGathered.begin()),
                  s_windKeys.begin(), GrWindCompare);
    GrEmitterForEachFaded<CGrWind>(fades, [ddi](CGrWind* wind, float) { GrWindAppend(ddi, wind); });
    return s_windGathered.Count();
}

uint64_t GrWindGetMask(const Vec4& sphere) {
    uint64_t mask = 0;
    for (uint32_t i = 0; i < s_windCount[DDI_WIND] && i < DDI_WIND_MAX_COUNT; ++i) {
        // Winds touching in slots 0 and 2 give the mask 5.
        if (GrLightSphereTouches(s_winds[i]->m_bound, sphere))
            mask |= uint64_t(1) << i;
    }
    return mask;
}

CGrWind* const* GrWindGetArray() {
    // Entries past the total are null after a collection.
    return s_winds;
}

uint32_t GrWindGetCount(uint32_t kind) {
    return s_windCount[kind];
}
