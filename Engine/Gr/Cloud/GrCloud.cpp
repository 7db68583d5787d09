/*
 * Runs particle clouds: each cloud holds a data block of emitter slots, and a slot joins
 * simulation settings, render settings and a particle array. Calls that change a slot go through
 * CloudCheckIdle first, because a queued advance works on the same block. Emitters are added from
 * a checked description, then placed with GrCloudSetEmitterTransform, which wakes them and
 * reserves particle room. GrCloudUpdate publishes the bounds of the finished advance, collects
 * bones and obstacles and queues the next one. Filling and counting wait for that advance before
 * they read particles.
 */
#include "Engine/Gr/Cloud/GrCloud.h"

#include "Engine/Gr/Cloud/GrCloudFill.h"
#include "Engine/Gr/Cloud/JobCommon/GrCloudCollide.h"
#include "Engine/Gr/Cloud/JobCommon/GrCloudJobAdvance.h"
#include "Engine/Gr/Cloud/Windows/GrCloudWin.h"
#include "Engine/Gr/GrCurve.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrId.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

constexpr uint32_t CLOUD_OBSTACLE_GROW = 64;
// A colour scale closer to 1 than this counts as 1, so its state bit stays clear.
constexpr float CLOUD_SCALE_EPSILON = 1e-6f;
// Keeps a spawn period set at run time above zero, since CloudEmitterReserve divides by it.
constexpr float CLOUD_SPAWN_PERIOD_MIN = 1e-6f;
constexpr float CLOUD_SPAWN_PERIOD_MAX = 1000.0f;
constexpr float CLOUD_SQRT2 = 1.4142135f;

// The block of a cloud handle; null for a null handle or another kind.
CloudData* CloudCheck(const CIGrDynaset* dynaset) {
    // Each assertion is followed by a test of the same condition, so a bad handle still yields
    // null where execution continues past the assertion.
    ASSERTMSG(dynaset, "dynaset");
    if (!dynaset)
        return nullptr;
    GrIdCheckType(dynaset, DDI_ID_DYNASET);
    if (dynaset->IdType() != DDI_ID_DYNASET)
        return nullptr;
    ASSERTMSG(dynaset->GetDynasetType() == GR_DYNASET_TYPE_CLOUD,
              "dynaset->GetDynasetType() == GR_DYNASET_TYPE_CLOUD");
    if (dynaset->GetDynasetType() != GR_DYNASET_TYPE_CLOUD)
        return nullptr;
    // The cast is valid only because both the id type and the dynaset type were tested above.
    return static_cast<const CIGrCloud*>(dynaset)->m_cloudData;
}

// The block of a cloud whose records the caller is about to change: an
// advance still queued finishes first.
CloudData* CloudCheckIdle(const CIGrCloud* cloud) {
    CloudData* data = CloudCheck(cloud);
    if (data)
        CloudAdvanceWait(data);
    return data;
}

// The emitter of a handed-out slot; null (asserting when asked to) past it.
CloudEmitter* CloudSlot(CloudData* data, uint32_t index, bool assertIndex) {
    // Accepts null so that callers can pass the result of CloudCheckIdle straight in and test
    // once.
    if (!data)
        return nullptr;
    if (assertIndex)
        ASSERTMSG(index < data->emitterCapacity, "emitterIndex < m_cloudData->emitterCapacity");
    // Capacity alone is not enough: with 8 slots and 3 handed out, index 5 passes the assertion
    // but gives null, because that slot has not received a description.
    if (index >= data->emitterCapacity || index >= data->emittersInUse)
        return nullptr;
    return &data->emitters[index];
}

// Accepts a format when it has no bit outside the supported set, includes a position, and has
// tangent and bitangent either both present or both absent.
bool CloudFvfSupported(uint32_t fvf) {
    const bool tangent = fvf & GR_FVF_TANGENT;
    const bool bitangent = fvf & GR_FVF_BITANGENT;
    return !(fvf & ~CLOUD_SUPPORTED_FVF) && (fvf & GR_FVF_POSITION) && tangent == bitangent;
}

// A min/max pair as base and spread; false when the spread is not finite.
bool CloudSpreadOf(const CloudRange& range, CRandomSpread* out) {
    *out = {range.min, range.max - range.min};
    // Two finite ends can still overflow: -3e38 to 3e38 has an infinite spread and is refused. A
    // minimum above the maximum passes and gives a negative spread.
    return std::isfinite(out->base) && std::isfinite(out->spread);
}

// Rounds down and then clamps: 0.5 gives 127, and anything from 1 upwards gives 255.
uint32_t CloudColorByte(float channel) {
    return uint32_t(MathClamp(std::floor(channel * 255), 0.0f, 255.0f));
}

// Blue in the lowest byte, then green, red, alpha.
uint32_t CloudColor(const float rgba[4]) {
    // Opaque red, {1, 0, 0, 1}, becomes 0xFFFF0000.
    return CloudColorByte(rgba[2]) | CloudColorByte(rgba[1]) << 8 | CloudColorByte(rgba[0]) << 16 |
           CloudColorByte(rgba[3]) << 24;
}

bool CloudFloatsFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// The description's single floats (the pairs are checked as spreads).
bool CloudDescriptionFinite(const CloudEmitterData& d) {
    // colorFalloff, spawnWindEmit and spawnWindSpeed are ranges too, but they are copied as plain
    // low and high ends without passing through CloudSpreadOf, so their ends are tested here.
    return CloudFloatsFinite({d.spawnPeriod, d.spawnProbability, d.alignmentDir.x, d.alignmentDir.y, d.alignmentDir.z,
                              d.colorBegin[0], d.colorBegin[1], d.colorBegin[2], d.colorBegin[3], d.colorEnd[0],
                              d.colorEnd[1], d.colorEnd[2], d.colorEnd[3], d.colorPeriod, d.colorFalloff.min,
                              d.colorFalloff.max, d.drag, d.offset, d.rotationDrag, d.texCoordRect[0],
                              d.texCoordRect[1], d.texCoordRect[2], d.texCoordRect[3], d.windInfluence,
                              d.spawnWindEmit.min, d.spawnWindEmit.max, d.spawnWindSpeed.min,
                              d.spawnWindSpeed.max});
}

// The ranges of the advance record from the description; false for one
// that is not finite.
bool CloudConvertRanges(const CloudEmitterData& d, CloudEmitterAdvance* a) {
    // One table serves both the check and the conversion, so a range added here is validated and
    // copied together.
    const std::pair<const CloudRange*, CRandomSpread*> pairs[] = {
        {&d.spawnGroupSize, &a->groupSize},
        {&d.spawnRadius, &a->shapeSize},
        {&d.lifetime, &a->lifetime},
        {&d.acceleration[0], &a->accelerationRange[0]},
        {&d.acceleration[1], &a->accelerationRange[1]},
        {&d.acceleration[2], &a->accelerationRange[2]},
        {&d.acceleration[3], &a->accelerationRange[3]},
        {&d.accelerationDistSpeed, &a->radialAcceleration},
        {&d.accelerationDistRange, &a->radialAccelerationDistance},
        {&d.velocity[0], &a->velocityRange[0]},
        {&d.velocity[1], &a->velocityRange[1]},
        {&d.velocity[2], &a->velocityRange[2]},
        {&d.velocity[3], &a->velocityRange[3]},
        {&d.velocityDistSpeed, &a->radialSpeed},
        {&d.velocityDistRange, &a->radialSpeedDistance},
        {&d.velocityInherit, &a->inheritance},
        {&d.rotationInitial, &a->rotation},
        {&d.rotationChange, &a->spin},
        {&d.scaleInitial[0], &a->width},
        {&d.scaleInitial[1], &a->height},
        {&d.scaleChange[0], &a->widthRate},
        {&d.scaleChange[1], &a->heightRate},
    };
    // Stops at the first pair that fails and leaves the later ranges unwritten, so the target is
    // complete only when this returns true.
    return std::all_of(std::begin(pairs), std::end(pairs),
                       [](const auto& pair) { return CloudSpreadOf(*pair.first, pair.second); });
}

// Why a description cannot become an emitter; null when it can.
const char* CloudDescriptionFault(const CloudEmitterData& d) {
    // Written as a negation so that NaN is refused along with zero and negative periods; the
    // period later serves as a divisor.
    if (!(d.spawnPeriod > 0))
        return "its spawn period is not above 0";
    if (d.spawnShape >= CLOUD_SHAPES)
        return "its spawn shape is unknown";
    // A scratch record takes the trial conversion, so a refused description leaves the emitter's
    // own record untouched.
    CloudEmitterAdvance ranges;
    if (!CloudDescriptionFinite(d) || !CloudConvertRanges(d, &ranges))
        return "a value is not finite";
    return nullptr;
}

// Expects a description that CloudDescriptionFault has accepted, which is why the result of the
// range conversion is not looked at. Probability and wind influence arrive as percentages: 50
// becomes 0.5.
void CloudConvertAdvance(const CloudEmitterData& d, CloudEmitterAdvance* a) {
    CloudConvertRanges(d, a);
    a->spawnChance = d.spawnProbability * 0.01f;
    a->windFactor = d.windInfluence / 100;
    // Keeps the part of the slot's accumulated time that is shorter than one new period: 2.5 with
    // a period of 1 leaves 0.5. It must use the description's period, as the record's own is
    // replaced on the next line.
    a->spawnAccumulator = std::fmod(a->spawnAccumulator, d.spawnPeriod);
    a->spawnPeriod = d.spawnPeriod;
    a->shape = d.spawnShape;
    a->ageScale = 1;
    a->drag = d.drag;
    a->spinDamping = d.rotationDrag;
    a->windSpeedLow = d.spawnWindSpeed.min;
    a->windSpeedHigh = d.spawnWindSpeed.max;
    a->rateFactorLow = d.spawnWindEmit.min;
    a->rateFactorHigh = d.spawnWindEmit.max;
}

void CloudConvertRender(const CloudEmitterData& d, CloudEmitterRender* r) {
    r->texRect[0] = d.texCoordRect[0];
    // The vertical axis is flipped, and the two ends trade places so that they stay in ascending
    // order: 0.25 to 0.5 becomes 0.5 to 0.75.
    r->texRect[1] = 1 - d.texCoordRect[3];
    r->texRect[2] = d.texCoordRect[2];
    r->texRect[3] = 1 - d.texCoordRect[1];
    // Neutral scales; GrCloudAddEmitter clears the matching state bits, and the two must agree.
    for (float& scale : r->colorScale)
        scale = 1;
    r->axis = MathNormalizeSafe(d.alignmentDir, 1e-6f);
    r->colorWindow[0] = d.colorFalloff.min;
    r->colorWindow[1] = d.colorFalloff.max;
    r->colorPeriod = d.colorPeriod;
    r->sizeScale = 1;
    r->depthOffset = d.offset;
    r->alignment = d.alignmentType;
    r->firstColor = CloudColor(d.colorBegin);
    r->secondColor = CloudColor(d.colorEnd);
}

// Translates one emitter's collision flags into source bits. The bits are independent, so an
// emitter may ask for several sources; zero means it needs none.
uint32_t CloudObstacleSourcesOf(uint32_t particleFlags) {
    uint32_t sources = 0;
    if (particleFlags & CLOUD_PARTICLE_COLLIDE_OWN)
        sources |= CLOUD_OBSTACLES_OWN;
    if (particleFlags & CLOUD_PARTICLE_COLLIDE_CALLER)
        sources |= CLOUD_OBSTACLES_CALLER;
    if (particleFlags & CLOUD_PARTICLE_COLLIDE_SCENE)
        sources |= CLOUD_OBSTACLES_SCENE;
    return sources;
}

// Whether the emitter's levels meet the caller's mask and its kill planes
// leave it any room.
bool CloudEmitterWanted(const CloudEmitter& emitter, const Transform& world, uint32_t levelMask) {
    const uint32_t flags = emitter.emitterFlags;
    if ((flags & CLOUD_EMITTER_DISABLED) || !(levelMask & CLOUD_LEVEL_MASK_EMIT))
        return false;
    // The combined flag counts for both level 1 and level 2.
    bool level1 = flags & (CLOUD_EMITTER_LEVEL_1 | CLOUD_EMITTER_LEVEL_1_2);
    bool level2 = flags & (CLOUD_EMITTER_LEVEL_2 | CLOUD_EMITTER_LEVEL_1_2);
    bool level3 = flags & CLOUD_EMITTER_LEVEL_3;
    // An emitter without a level flag takes part in all three levels.
    if (!level1 && !level2 && !level3)
        level1 = level2 = level3 = true;
    // Level n is tested against bit n of the mask, so an emitter limited to level 2 is refused
    // when the mask holds 0x2 but not 0x4.
    if (!((level1 && (levelMask & 0x2)) || (level2 && (levelMask & 0x4)) || (level3 && (levelMask & 0x8))))
        return false;
    const CloudEmitterAdvance& advance = *emitter.advance;
    // This shape skips the height tests below, which measure from the height of the transform.
    if (advance.shape == CLOUD_SHAPE_BONES)
        return true;
    // The larger end is taken because the spread may be negative: base 5 with spread -2 uses 5,
    // giving a reach of about 7.07.
    const float r = std::max(advance.shapeSize.base, advance.shapeSize.base + advance.shapeSize.spread) * CLOUD_SQRT2;
    const float z = world.m[2][3];
    // An emitter is refused only when its whole reach lies on the wrong side. With a reach of 7.07
    // at height 10 its lowest point is 2.93, so a below-zero emitter is turned down; at height 5
    // it would be kept.
    if ((flags & CLOUD_EMITTER_BELOW_ZERO) && z - r > 0)
        return false;
    if ((flags & CLOUD_EMITTER_ABOVE_ZERO) && z + r <= 0)
        return false;
    return true;
}

// Called on each placement that finds the emitter wanted, so everything here must bear repetition;
// only the waking branch depends on the emitter having been inactive.
void CloudEmitterActivate(CloudData* data, uint32_t index) {
    CloudEmitter& emitter = data->emitters[index];
    if (emitter.state & CLOUD_EMITTER_STATE_INACTIVE) {
        // Starts with a whole period already accumulated, as if the wait for the next spawn had
        // just ended.
        emitter.advance->spawnAccumulator = emitter.advance->spawnPeriod;
        // A burst is triggered on the change from inactive to active, so placing an already active
        // emitter again does not set the trigger a second time.
        if (emitter.emitterFlags & CLOUD_EMITTER_BURST)
            emitter.state |= CLOUD_EMITTER_STATE_TRIGGER;
    }
    emitter.state &= ~CLOUD_EMITTER_STATE_INACTIVE;
    // Repeated for active emitters too, because GrCloudSetEmitterValues may have changed the rate
    // or the age scale since; it returns early when the room suffices.
    CloudEmitterReserve(data, index);
    // Asks the next GrCloudUpdate to fetch bone segments. That update clears the request, so it
    // has to be raised again by each placement.
    if (emitter.advance->shape == CLOUD_SHAPE_BONES)
        data->state |= CLOUD_STATE_SEGMENTS;
    else if (emitter.advance->shape == CLOUD_SHAPE_BONES_ATTACHED)
        data->state |= CLOUD_STATE_SEGMENTS_ATTACHED;
}

Vec3 CloudTranslationOf(const Transform& m) {
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

// One table slot of an emitter's render record.
struct CloudTableSlot {
    // All three members point into the render record, so writing through a slot changes the
    // emitter itself. Opacity and size share the code below by passing the function that builds
    // their slot.
    uint8_t** table;
    uint16_t* entries;
    uint32_t* preset;
};

CloudTableSlot CloudOpacitySlot(CloudEmitterRender* render) {
    return {&render->opacityTable, &render->opacityEntries, &render->opacityPreset};
}

CloudTableSlot CloudSizeSlot(CloudEmitterRender* render) {
    return {&render->sizeTable, &render->sizeEntries, &render->sizePreset};
}

// Pointer and entry count are cleared together; CloudCurveTableRead answers 1 once they are.
void CloudTableDrop(const CloudTableSlot& slot) {
    MemFree(*slot.table);
    *slot.table = nullptr;
    *slot.entries = 0;
}

void CloudSetPreset(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t kind,
                    CloudTableSlot (*slotOf)(CloudEmitterRender*)) {
    CloudEmitter* emitter = CloudSlot(CloudCheckIdle(cloud), emitterIndex, true);
    if (!emitter)
        return;
    // Tested before the table is dropped, so a refused kind leaves the current curve and preset in
    // place.
    if (kind >= MATH_CURVE_SHAPES) {
        LogMsg(LOG_SEVERITY_ERROR, "Cloud emitter %u: easing kind %u refused.", emitterIndex, kind);
        return;
    }
    const CloudTableSlot slot = slotOf(emitter->render);
    CloudTableDrop(slot);
    *slot.preset = kind;
}

// Bakes a keyed curve into a byte table, so that later reads interpolate between bytes instead of
// searching the keys. The caller's keys are not needed after the call.
void CloudSetCurve(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t curveType, uint32_t keyCount,
                   const float* keys, CloudTableSlot (*slotOf)(CloudEmitterRender*)) {
    ASSERTMSG((keyCount && keys) || !keys, "(curveKeyCount && curveKeys) || !curveKeys");
    CloudEmitter* emitter = CloudSlot(CloudCheckIdle(cloud), emitterIndex, true);
    if (!emitter)
        return;
    const CloudTableSlot slot = slotOf(emitter->render);
    CloudTableDrop(slot);
    // Without keys the call merely removes the old curve; the preset keeps its value.
    if (!keyCount || !keys)
        return;
    auto* table = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, CLOUD_CURVE_TABLE_ENTRIES, 16, false, __FILE__,
                                                 __LINE__, CLOUD_DATA_MEM_CATEGORY, 0));
    // Dividing by the entry count less one puts the first sample at exactly 0 and the last at
    // exactly 1.
    for (uint32_t j = 0; j < CLOUD_CURVE_TABLE_ENTRIES; ++j) {
        const float value = CloudCurveEvaluate(curveType, keyCount, keys, float(j) / (CLOUD_CURVE_TABLE_ENTRIES - 1));
        const float clamped = value >= 0 ? std::min(value, 1.0f) : 0.0f;  // NaN gives 0
        // Rounds to the nearest step: 0.5 becomes 127.5 and is stored as 128.
        table[j] = uint8_t(std::lround(255 * clamped));
    }
    *slot.table = table;
    *slot.entries = CLOUD_CURVE_TABLE_ENTRIES;
}

}  // namespace

// ---- CIGrCloud ----

CIGrCloud::CIGrCloud(uint32_t fvf, uint32_t emitterCapacity)
    : CIGrDynaset(0u, GR_DYNASET_TYPE_CLOUD), m_cloudData(CloudDataCreate(emitterCapacity, fvf)) {
    m_obstacles.SetGrowSize(CLOUD_OBSTACLE_GROW);
}

CIGrCloud::~CIGrCloud() {
    CloudDataRelease(m_cloudData);
    m_cloudData = nullptr;
    // Gives back the references taken by GrCloudAddObstacle; an obstacle added twice is listed
    // twice and released twice.
    for (IGrObstacle* obstacle : m_obstacles)
        obstacle->Release();
    m_obstacles.Free();
}

void* CIGrCloud::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<unsigned>(bytes), alignof(CIGrCloud), true, __FILE__, __LINE__,
                    CLOUD_OBJECT_MEM_CATEGORY, 0);
}

// Needs no wait, because the format is handed over when the block is created and is not something
// an update changes.
uint32_t CIGrCloud::GetFvf() const {
    return m_cloudData->fvf;
}

bool CIGrCloud::IsWorldSpace(uint32_t) const {
    return true;
}

// The particles must stand still while vertices are built from them, hence the wait before the
// fill.
void CIGrCloud::Fill(const GrDynasetFillArgs& args) {
    CloudAdvanceWait(m_cloudData);
    GrCloudFill(m_cloudData, args);
}

// Each particle is a quad of two triangles, so 10 particles need 60 indices over 40 vertices. The
// wait comes first because the advance may change the total.
uint32_t CIGrCloud::GetIndexCount() const {
    CloudAdvanceWait(m_cloudData);
    return 6u * m_cloudData->particleTotal;
}

uint32_t CIGrCloud::GetVertexCount() const {
    CloudAdvanceWait(m_cloudData);
    return 4u * m_cloudData->particleTotal;
}

// ---- The cloud ----

CIGrCloud* GrCloudCreate(const Vec3& acceleration, const Vec3& velocity, float drag, uint32_t fvf,
                         uint32_t emitterCapacity) {
    // Both refusals come before anything is allocated, so a failed creation has nothing to undo.
    if (!CloudFvfSupported(fvf)) {
        LogMsg(LOG_SEVERITY_ERROR, "Cloud refused: vertex format 0x%X cannot be filled.", fvf);
        return nullptr;
    }
    if (emitterCapacity > 0xFFFF) {
        LogMsg(LOG_SEVERITY_ERROR, "Cloud refused: %u emitters is not below 65536.", emitterCapacity);
        return nullptr;
    }
    auto* cloud = new CIGrCloud(fvf, emitterCapacity);
    // Written without waiting, since no advance can have been queued for a cloud created one line
    // earlier.
    CloudShared& shared = *cloud->m_cloudData->shared;
    shared.acceleration = acceleration;
    shared.velocity = velocity;
    shared.drag = drag;
    GrDynasetClearBounds(cloud);
    cloud->IncRef();
    return cloud;
}

void GrCloudAddObstacle(CIGrCloud* cloud, IGrObstacle* obstacle) {
    if (!CloudCheckIdle(cloud) || !obstacle)
        return;
    // The cloud keeps the pointer until its destructor runs, so it takes a reference of its own.
    // Duplicates are not filtered out.
    obstacle->AddRef();
    cloud->m_obstacles.Add(&obstacle, 1);
}

// Returns whether particles existed before this step. The step queued here finishes later, so its
// effect on the count shows in the next call.
bool GrCloudUpdate(CIGrScene* scene, CIGrCloud* cloud, float dt, const Vec3& windDir, float windSpeed,
                   uint32_t obstacleCount, IGrObstacle* const* obstacles, CloudSegmentCallback callback,
                   void* user) {
    CloudData* data = CloudCheckIdle(cloud);
    if (!data)
        return false;
    if (!CloudIsEnabled()) {
        // The slot counts and the total are reset together so that they keep agreeing. The
        // particle arrays stay allocated.
        for (uint32_t i = 0; i < data->emitterCapacity; ++i)
            data->emitters[i].particleCount = 0;
        data->particleTotal = 0;
        return false;
    }
    const bool hadParticles = data->particleTotal != 0;
    // Also catches NaN. Nothing is queued in this case, and pending segment requests and valid
    // bounds are left for the next real step.
    if (!(dt > 0))
        return hadParticles;
    // Starts empty, so a cloud without a callback advances with no segments.
    CloudBoneBuffer bones = {};
    if (data->state & (CLOUD_STATE_SEGMENTS | CLOUD_STATE_SEGMENTS_ATTACHED)) {
        if (callback) {
            // A single call serves both kinds of request; the argument is 1 as soon as one
            // attached emitter has asked.
            callback(user, (data->state & CLOUD_STATE_SEGMENTS_ATTACHED) ? 1u : 0u, &bones);
            // Only the segments the block holds are read.
            bones.count = bones.segments ? std::min<uint32_t>(bones.count, bones.bytes / sizeof(*bones.segments)) : 0;
        }
        data->state &= ~(CLOUD_STATE_SEGMENTS | CLOUD_STATE_SEGMENTS_ATTACHED);
    }
    CloudObstacleBuffer obstacleBuffer = {};
    // Skipped when no emitter collides. It runs before the bounds are replaced below, so it sees
    // them as they stood on entry. A null obstacle list is passed on with a count of 0, whatever
    // count the caller gave.
    if (data->shared->obstacleSources)
        CloudObstaclesGather(scene, data, cloud->m_bounds, cloud->m_worldSpace, cloud->m_obstacles.Ptr(),
                             cloud->m_obstacles.Count(), obstacles, obstacles ? obstacleCount : 0,
                             &obstacleBuffer);
    // These bounds come from the advance that CloudCheckIdle waited for, so they trail the step
    // queued below by one update.
    if (data->state & CLOUD_STATE_BOUNDS_VALID) {
        const Vec3& low = data->shared->boundsMin;
        const Vec3& high = data->shared->boundsMax;
        GrDynasetSetBoundsMinMax(cloud, {low.x, low.y, low.z, 0}, {high.x, high.y, high.z, 0}, true);
    } else {
        GrDynasetClearBounds(cloud);
    }
    // Uses up the bounds, so the same pair is not published again by a later update.
    data->state &= ~CLOUD_STATE_BOUNDS_VALID;
    // Has to come last: once queued, the advance works on the block, and nothing may touch it
    // before another CloudAdvanceWait. The return value was saved earlier for that reason.
    CloudAdvanceQueue(data, dt, windDir, windSpeed, obstacleBuffer, bones);
    return hadParticles;
}

float GrCloudGetTimeRemaining(const CIGrCloud* cloud) {
    const CloudData* data = CloudCheckIdle(cloud);
    return data ? data->shared->timeRemaining : 0;
}

void GrCloudSetEnabled(bool enabled) {
    CloudSetEnabled(enabled);
}

bool GrCloudIsEnabled() {
    return CloudIsEnabled();
}

// Unlike the calls that change a cloud, this does not wait for a queued advance; a caller that
// goes on to use the records must see to that itself.
CloudData* GrCloudFromDynaset(const CIGrDynaset* dynaset) {
    return CloudCheck(dynaset);
}

// ---- Emitters ----

uint32_t GrCloudAddEmitter(CIGrCloud* cloud, const CloudEmitterData& emitterData) {
    CloudData* data = CloudCheckIdle(cloud);
    if (!data)
        return CLOUD_NO_EMITTER;
    if (data->emittersInUse >= data->emitterCapacity) {
        LogMsg(LOG_SEVERITY_ERROR, "Cloud emitter refused: all %u slots are in use.", data->emitterCapacity);
        return CLOUD_NO_EMITTER;
    }
    // Checked before a slot is taken, so a refused description does not use up capacity.
    if (const char* fault = CloudDescriptionFault(emitterData)) {
        LogMsg(LOG_SEVERITY_ERROR, "Cloud emitter refused: %s.", fault);
        return CLOUD_NO_EMITTER;
    }
    // Slots are handed out in ascending order, which lets CloudSlot recognise a valid index by
    // comparing it with this count.
    const uint32_t index = data->emittersInUse++;
    CloudEmitter& emitter = data->emitters[index];
    MathTransformIdentity(&emitter.transform);
    MathTransformIdentity(&emitter.inverse);
    emitter.affinity = emitterData.affinity;
    emitter.emitterFlags = emitterData.emitterFlags;
    emitter.particleFlags = emitterData.flags;
    emitter.hasOffset = emitterData.transform != nullptr;
    // The offset is copied, so the caller's transform need not outlive the call.
    if (emitter.hasOffset)
        emitter.offset = *emitterData.transform;
    emitter.state &= ~(CLOUD_EMITTER_STATE_SCALE_RED | CLOUD_EMITTER_STATE_SCALE_GREEN |
                       CLOUD_EMITTER_STATE_SCALE_BLUE | CLOUD_EMITTER_STATE_SCALE_ALPHA);
    // A burst emitter starts inactive so that its first wanted placement counts as waking and sets
    // the trigger.
    if (emitter.emitterFlags & CLOUD_EMITTER_BURST)
        emitter.state |= CLOUD_EMITTER_STATE_INACTIVE;
    CloudConvertAdvance(emitterData, emitter.advance);
    CloudConvertRender(emitterData, emitter.render);
    // Sources add up over all emitters of the cloud, since obstacles are gathered once for the
    // whole cloud.
    data->shared->obstacleSources |= CloudObstacleSourcesOf(emitterData.flags);
    return index;
}

// Places an emitter and decides whether it emits. An unwanted emitter turns inactive but keeps its
// living particles and still follows the transform.
void GrCloudSetEmitterTransform(CIGrCloud* cloud, uint32_t emitterIndex, const Transform& world,
                                uint32_t levelMask) {
    CloudData* data = CloudCheckIdle(cloud);
    CloudEmitter* emitter = CloudSlot(data, emitterIndex, false);
    if (!emitter)
        return;
    const bool wanted = CloudEmitterWanted(*emitter, world, levelMask);
    if (wanted)
        CloudEmitterActivate(data, emitterIndex);
    else
        emitter->state |= CLOUD_EMITTER_STATE_INACTIVE;
    // Storage is given back only after the last particle is gone. Zeroing the maximum also returns
    // this emitter's share of the cloud-wide limit to the other slots.
    if ((emitter->state & CLOUD_EMITTER_STATE_INACTIVE) && !emitter->particleCount) {
        ASSERTMSG(!emitter->particleCount, "!emitter.particleCount");
        MemFree(emitter->particles);
        emitter->particles = nullptr;
        emitter->advance->maxParticleCount = 0;
    }
    CloudEmitterAdvance& advance = *emitter->advance;
    // Before the first advance there is no earlier placement to measure movement from, so the
    // velocities start at zero.
    if (!(data->state & CLOUD_STATE_ADVANCED)) {
        advance.prevPosition = CloudTranslationOf(world);
        advance.velocity = advance.prevVelocity = {0, 0, 0};
    } else {
        // Must read the old transform before it is overwritten just below.
        advance.prevPosition = CloudTranslationOf(emitter->transform);
    }
    if (emitter->hasOffset)
        MathTransformMultiply(&emitter->transform, emitter->offset, world);
    else
        emitter->transform = world;
    // The inversion is skipped for an unwanted emitter unless its particles are local; such
    // particles may still be alive after emission stops.
    if (!wanted && !(emitter->particleFlags & CLOUD_PARTICLE_LOCAL)) {
        MathTransformIdentity(&emitter->inverse);
    } else {
        emitter->inverse = emitter->transform;
        MathTransformInvert(&emitter->inverse);
    }
}

// Changes just the values that are passed. Null or non-finite ones leave the current setting
// alone, so a caller can adjust a single value.
void GrCloudSetEmitterValues(CIGrCloud* cloud, uint32_t emitterIndex, const float* ageScale, const float* red,
                             const float* green, const float* blue, const float* alpha, const float* fps,
                             const float* spawnPeriod, const float* spawnRadiusMax, const float* spawnRadiusMin,
                             const float* sizeScale) {
    CloudEmitter* emitter = CloudSlot(CloudCheckIdle(cloud), emitterIndex, false);
    if (!emitter)
        return;
    CloudEmitterAdvance& advance = *emitter->advance;
    CloudEmitterRender& render = *emitter->render;
    const auto given = [](const float* value) { return value && std::isfinite(*value); };
    if (given(ageScale)) {
        ASSERTMSG(*ageScale > 0.0f, "ageScale > 0.0f");
        if (*ageScale > 0.0f)
            advance.ageScale = *ageScale;
    }
    const float* channels[4] = {red, green, blue, alpha};
    for (uint32_t c = 0; c < 4; ++c) {
        if (!given(channels[c]))
            continue;
        render.colorScale[c] = *channels[c];
        // Relies on the four scale bits being consecutive in the order red, green, blue, alpha,
        // the same order as the array above.
        const uint32_t bit = CLOUD_EMITTER_STATE_SCALE_RED << c;
        // The bit records that a channel departs from 1: a scale of 0.5 sets it, and going back to
        // 1 clears it.
        if (std::fabs(*channels[c] - 1) >= CLOUD_SCALE_EPSILON)
            emitter->state |= bit;
        else
            emitter->state &= ~bit;
    }
    // Without a flip-book the rate has nowhere to go and is dropped, so the flip-book must be set
    // first.
    if (given(fps) && render.flipbook)
        render.flipbook->fps = *fps;
    // A period of 0 becomes 1e-6 and 5000 becomes 1000. Room for a faster rate is not reserved
    // here but at the next placement that finds the emitter wanted.
    if (given(spawnPeriod) && !(emitter->emitterFlags & CLOUD_EMITTER_BURST))
        advance.spawnPeriod = MathClamp(*spawnPeriod, CLOUD_SPAWN_PERIOD_MIN, CLOUD_SPAWN_PERIOD_MAX);
    CRandomSpread& radius = advance.shapeSize;
    // The maximum is applied before the minimum. From 2 to 6, stored as base 2 and spread 4, a new
    // maximum of 10 gives spread 8; a new minimum of 3 then gives base 3 and spread 7, so the top
    // stays at 10.
    if (given(spawnRadiusMax) && std::isfinite(*spawnRadiusMax - radius.base))
        radius.spread = *spawnRadiusMax - radius.base;
    if (given(spawnRadiusMin) && std::isfinite(radius.base + radius.spread - *spawnRadiusMin))
        radius = {*spawnRadiusMin, radius.base + radius.spread - *spawnRadiusMin};
    if (given(sizeScale))
        render.sizeScale = *sizeScale;
}

void GrCloudSetEmitterFlipbook(CIGrCloud* cloud, uint32_t emitterIndex, bool randomStart, uint32_t columns,
                               uint32_t rows, uint32_t start, uint32_t count, float fps) {
    CloudEmitter* emitter = CloudSlot(CloudCheckIdle(cloud), emitterIndex, true);
    if (!emitter)
        return;
    CloudEmitterRender& render = *emitter->render;
    // A zero count or a single cell means no animation and removes the flip-book; a strip of 1 by
    // 4 is accepted.
    if (!columns || !rows || (columns < 2 && rows < 2)) {
        MemFree(render.flipbook);
        render.flipbook = nullptr;
        return;
    }
    // Multiplied in 64 bits because 65536 by 65536 would wrap to 0 in 32. A refusal keeps the
    // previous flip-book.
    if (uint64_t(columns) * rows > UINT32_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "Cloud emitter %u: flip-book of %u x %u cells refused.", emitterIndex, columns,
               rows);
        return;
    }
    // An existing record is reused, so repeated calls merely overwrite its contents.
    if (!render.flipbook)
        render.flipbook = static_cast<CloudFlipbook*>(MemAlloc(MEM_ARENA_DEFAULT, sizeof(CloudFlipbook), 16, true,
                                                               __FILE__, __LINE__, CLOUD_DATA_MEM_CATEGORY, 0));
    if (randomStart)
        emitter->particleFlags |= CLOUD_PARTICLE_FLIPBOOK_RANDOM_START;
    else
        emitter->particleFlags &= ~CLOUD_PARTICLE_FLIPBOOK_RANDOM_START;
    *render.flipbook = {columns, rows, start, count, fps};
}

void GrCloudSetEmitterOpacityPreset(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t kind) {
    CloudSetPreset(cloud, emitterIndex, kind, CloudOpacitySlot);
}

void GrCloudSetEmitterScalePreset(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t kind) {
    CloudSetPreset(cloud, emitterIndex, kind, CloudSizeSlot);
}

void GrCloudSetEmitterOpacityCurve(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t curveType,
                                   uint32_t keyCount, const float* keys) {
    CloudSetCurve(cloud, emitterIndex, curveType, keyCount, keys, CloudOpacitySlot);
}

// Samples are clamped to the range 0 to 1 when baked, so keys above 1 cannot express growth.
void GrCloudSetEmitterScaleCurve(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t curveType, uint32_t keyCount,
                                 const float* keys) {
    CloudSetCurve(cloud, emitterIndex, curveType, keyCount, keys, CloudSizeSlot);
}

// Grows the particle array to the number expected to be alive at once, and never shrinks it. With
// lifetimes up to 2, a period of 0.1, groups of 3 and neutral factors, that is 2 / 0.1 * 3 = 60.
void CloudEmitterReserve(CloudData* cloud, uint32_t emitterIndex) {
    CloudEmitter* emitter = CloudEmitterAt(cloud, emitterIndex);
    if (!emitter)
        return;
    const CloudEmitterAdvance& advance = *emitter->advance;
    const auto top = [](const CRandomSpread& range) { return range.base + range.spread; };
    const float group = top(advance.groupSize);
    // A burst needs room for one group; the lifetime and period enter for the other emitters only.
    float need = group;
    if (!(emitter->emitterFlags & CLOUD_EMITTER_BURST)) {
        const float lifeFactor =
            emitter->particleFlags & CLOUD_PARTICLE_WIND_AGES ? 1 + advance.windSpeedHigh / 1000 : 1.0f;
        const bool rated = emitter->emitterFlags & (CLOUD_EMITTER_RATE_FROM_SPEED | CLOUD_EMITTER_RATE_FROM_WIND);
        const float rate = rated ? advance.rateFactorHigh : 1.0f;
        need = (top(advance.lifetime) * advance.ageScale / (advance.spawnPeriod * lifeFactor)) * (group * rate);
    }
    // What the other slots hold is theirs: the cloud stays within 16-bit
    // vertex numbers.
    uint32_t others = 0;
    // At 4 vertices a particle, 16-bit vertex numbers reach 65536 / 4 = 16384 particles, shared by
    // every slot in the cloud.
    for (uint32_t i = 0; i < cloud->emitterCapacity; ++i)
        if (i != emitterIndex)
            others += cloud->emitters[i].advance->maxParticleCount;
    // The comparison guards the unsigned subtraction, which would otherwise wrap to a huge limit.
    const uint32_t limit = others < CLOUD_MAX_PARTICLES ? CLOUD_MAX_PARTICLES - others : 0;
    const float wanted = std::floor(need + 0.5f);
    // Compared as a float before the conversion, because casting a value beyond the integer's
    // range is undefined.
    uint32_t possible = wanted >= float(limit) ? limit : wanted > 0 ? uint32_t(wanted) : 0;  // NaN gives 0
    // Living particles are kept even past the limit; a smaller array could not hold the copy made
    // below.
    possible = std::max<uint32_t>(possible, emitter->particleCount);
    if (possible <= advance.maxParticleCount)
        return;
    ASSERTMSG(possible >= emitter->particleCount, "particlesPossible >= emitter.particleCount");
    auto* particles = static_cast<CloudParticle*>(MemAlloc(MEM_ARENA_DEFAULT, possible * uint32_t(sizeof(CloudParticle)),
                                                           16, true, __FILE__, __LINE__, CLOUD_DATA_MEM_CATEGORY, 0));
    if (emitter->particleCount)
        MemCopy(particles, emitter->particles, emitter->particleCount * sizeof(CloudParticle));
    // Freed after the copy, which still reads from the old array.
    MemFree(emitter->particles);
    emitter->particles = particles;
    emitter->advance->maxParticleCount = uint16_t(possible);
}

// ---- Curves ----

float CloudCurveEvaluate(uint32_t curveType, uint32_t keyCount, const float* keys, float t) {
    // Keys are pairs of time and value, sorted by ascending time as the binary search requires.
    // Without keys the result is 1, a neutral factor.
    if (!keyCount || !keys)
        return 1;
    const auto time = [keys](uint32_t k) { return keys[2 * k]; };
    const auto value = [keys](uint32_t k) { return keys[2 * k + 1]; };
    uint32_t low = 0;
    uint32_t high = keyCount;
    // Finds the first key whose time is not below t; the count itself means that t lies past every
    // key.
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (time(mid) < t)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == keyCount || keyCount == 1)
        return value(keyCount - 1);
    // Steps back to the key before t. At least two keys remain here and low is a valid index, so i
    // + 1 is valid as well.
    const uint32_t i = low ? low - 1 : 0;
    const float span = time(i + 1) - time(i);
    // The span can be zero only when t is at or before the first key and the first two keys share
    // a time.
    const float local = span != 0 ? (t - time(i)) / span : 0.0f;
    switch (curveType) {
    case 0:
        // Between keys (0, 0.2) and (1, 0.6), t = 0.25 gives 0.2 + 0.4 * 0.25 = 0.3.
        return t < time(i) ? value(i) : value(i) + (value(i + 1) - value(i)) * local;
    case 1: {
        if (t < time(i))
            return value(i);
        // The spline needs a neighbour on either side; at the ends of the curve the end key stands
        // in for the absent one.
        const float p0 = value(i ? i - 1 : i);
        const float p3 = value(i + 2 < keyCount ? i + 2 : i + 1);
        GrCubicSegment segment;
        MathCatmullRomSetup(&segment, {{p0, 0, 0, 0}}, {{value(i), 0, 0, 0}}, {{value(i + 1), 0, 0, 0}},
                            {{p3, 0, 0, 0}});
        GrVec4A out;
        MathCatmullRomEval(segment, {{local, local, local, local}}, &out);
        return out.v[0];
    }
    case 2:
        // Holds the earlier key until t has passed the next one: with keys at 0 and 0.5, t = 0.5
        // still gives the value at 0.
        return value(i);
    default:
        return 1;
    }
}

float CloudCurveTableRead(const uint8_t* table, uint32_t entries, float age) {
    if (!table || !entries)
        return 1;
    const float position = std::max(age, 0.0f) * float(entries - 1);
    // An age above 1 gives 1, and so does NaN, which fails the comparison. This has to precede the
    // integer conversion below.
    if (!(position <= float(entries - 1)))
        return 1;
    const uint32_t k = uint32_t(position);
    // At age 1 the position is the last entry, and there is no further entry to blend with.
    if (k >= entries - 1)
        return table[k] / 255.0f;
    // With 5 entries, age 0.3 gives position 1.2, so the result is 0.8 of entry 1 plus 0.2 of
    // entry 2.
    const float f = position - float(k);
    return (1 - f) * table[k] / 255.0f + f * table[k + 1] / 255.0f;
}
