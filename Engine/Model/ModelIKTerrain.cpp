// Terrain orientation: the record, its operations, the on/off fade, the tilt
// of the animate step and the spine counter-rotation after skinning.

#include "Engine/Model/ModelIKTerrain.h"

#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cmath>

namespace NModel {

// Tilts a model's world transform toward the ground normal found under it, and turns a list of
// spine bones back by the same tilt. ModelIkTerrainOrientStep checks the transform, then probes,
// clamps, smooths and fades the normal into one rotation, which it stores in the record.
// ModelIkPostUpdate later reads that rotation, so it has to run after the step. The CModel
// operations edit the same record, and the setters for parameters, spine bones, probes and clamps
// need it to exist, so an enable or a compute-only request has to come first.
bool CModel::s_preTerrainOrientReported = false;
bool CModel::s_postTerrainOrientReported = false;

namespace {

constexpr float TERRAIN_ORIENT_EPSILON = 1e-6f;

// Looks the record up without making it; null means that the component or the record is absent,
// and callers have to handle that.
ModelIKTerrainOrientData* TerrainOrientData(const CModel* model) {
    return model->m_ikc ? model->m_ikc->m_terrainOrientData : nullptr;
}

ModelIKTerrainOrientData* TerrainOrientEnsure(CModel* model) {
    ModelIKComponent* ikc = model->EnsureIKComponent();
    if (!ikc->m_terrainOrientData)
        ikc->m_terrainOrientData = new ModelIKTerrainOrientData;
    return ikc->m_terrainOrientData;
}

Vec3 TerrainOrientColumn(const Transform& m, unsigned column) {
    return {m.m[0][column], m.m[1][column], m.m[2][column]};
}

// The model's up: its third column negated, unit length.
Vec3 TerrainOrientModelUp(const Transform& m) {
    return MathNormalizeCopy(-TerrainOrientColumn(m, 2), TERRAIN_ORIENT_EPSILON);
}

// ---- Turning on and off ----

void TerrainOrientTurnOn(ModelIKTerrainOrientData* r) {
    // Repeated enables return here, so calling this every frame does not restart the fade.
    if (r->state == TERRAIN_ORIENT_TURNING_ON || r->state == TERRAIN_ORIENT_ON)
        return;
    // From off, the fade length is copied out of fadeTime, so a later change of fadeTime leaves a
    // running fade alone. From turning off, the time is mirrored: with a total of 1 s and 0.25 s
    // left to fade out, 0.75 s remain to fade in.
    if (r->state == TERRAIN_ORIENT_OFF)
        r->stateFadeTotal = r->stateFadeRemaining = r->fadeTime;
    else
        r->stateFadeRemaining = r->stateFadeTotal - r->stateFadeRemaining;  // back from where it was
    r->state = TERRAIN_ORIENT_TURNING_ON;
    // Cancels a running spine fade-out, so a list that is still held counter-rotates in full
    // again.
    r->spineFadeTotal = r->spineFadeRemaining = 0.0f;
}

void TerrainOrientTurnOff(ModelIKTerrainOrientData* r) {
    if (r->state == TERRAIN_ORIENT_TURNING_ON)
        r->stateFadeRemaining = r->stateFadeTotal - r->stateFadeRemaining;
    else if (r->state == TERRAIN_ORIENT_ON)
        r->stateFadeTotal = r->stateFadeRemaining = r->fadeTime;
    else
        return;
    r->state = TERRAIN_ORIENT_TURNING_OFF;
}

// The share of the tilt applied this step; a finished fade ends the turning
// state. A fade of no length is finished at once.
float TerrainOrientFadeShare(ModelIKTerrainOrientData* r, float dt) {
    // This call advances the fade clock as well as reading it, so it may run just once per step.
    // TerrainOrient has already returned for the off state.
    if (r->state == TERRAIN_ORIENT_ON)
        return 1.0f;
    float left = 0.0f;  // the share of the fade still to go
    if (r->stateFadeTotal > 0.0f) {
        r->stateFadeRemaining -= dt;
        if (r->stateFadeRemaining >= 0.0f)
            left = ModelIKFade(r->stateFadeRemaining / r->stateFadeTotal);
    }
    const bool turningOn = r->state == TERRAIN_ORIENT_TURNING_ON;
    // The state changes on the step that uses up the time, while the share still follows the
    // direction read before the change: a finished fade-in gives 1 and a finished fade-out gives
    // 0.
    if (r->stateFadeTotal <= 0.0f || r->stateFadeRemaining <= 0.0f)
        r->state = turningOn ? TERRAIN_ORIENT_ON : TERRAIN_ORIENT_OFF;
    return turningOn ? 1.0f - left : left;
}

// ---- The orientation ----

// The sum of the weighted ground normals under the probe points (the model's
// origin without offsets); false when no probe hit.
bool TerrainOrientProbe(const Transform& xf, const ModelIKTerrainOrientData& r, Vec3* normal) {
    if (!r.callback)
        return false;
    // The direction is used at its given length, which therefore scales both distances. With
    // direction (0, 0, 1), 19.685 above and 39.37 below, a point at z 0 is probed from z -19.685
    // to z 39.37.
    const Vec3 above = r.probeDirection * r.probeAbove;
    const Vec3 below = r.probeDirection * r.probeBelow;
    const auto probe = [&](const Vec3& at, Vec3* hitNormal) {
        Vec3 hit{};
        *hitNormal = Vec3{};
        return r.callback(at - above, at + below, &hit, hitNormal, 0, r.callbackData) != 0;
    };
    const unsigned count = r.probeOffsets.Count();
    if (!count)
        return probe(TerrainOrientColumn(xf, 3), normal);
    // The weighted sum is not divided by the total weight because the caller normalizes it. A
    // probe that misses adds nothing, so the remaining hits alone set the direction.
    bool found = false;
    *normal = Vec3{};
    for (unsigned i = 0; i < count; ++i) {
        Vec3 hitNormal;
        if (!probe(MathTransformPoint(xf, r.probeOffsets[i]), &hitNormal))
            continue;
        *normal = *normal + hitNormal * r.probeWeights[i];
        found = true;
    }
    return found;
}

// Limits the unit normal's lean toward each clamp's axis (turned with the
// model, level with the probe direction down); the part across the axis is
// rescaled so the normal stays unit length with the held component.
void TerrainOrientClamp(const Transform& xf, const ModelIKTerrainOrientData& r, const Vec3& down, Vec3* normal) {
    for (const ModelIKTerrainClamp& clamp : r.clamps) {
        Vec3 axis = MathTransformVector(xf, clamp.axis);
        // Removing the part along down makes the limit act on sideways lean. An axis parallel to
        // down has nothing left after this and its clamp is skipped.
        axis = axis - down * MathDot(axis, down);
        if (!MathNormalizeInPlace(&axis, TERRAIN_ORIENT_EPSILON))
            continue;
        const float along = MathDot(axis, *normal);
        // The component of a unit normal along a unit axis is the sine of its lean. A 60 degree
        // lean gives -0.866 or 0.866; with 30 degree limits it is held at -0.5 or 0.5, and the
        // part across is scaled to sqrt(1 - 0.25) = 0.866, which is a 30 degree lean.
        const float held = MathClamp(along, clamp.low, clamp.high);
        if (held == along)
            continue;
        Vec3 across = *normal - axis * along;
        // A normal lying wholly along the axis has no part across it. The opposite of down serves
        // instead, as it is perpendicular to the levelled axis and the result keeps unit length.
        if (!MathNormalizeInPlace(&across, TERRAIN_ORIENT_EPSILON))
            across = -down;
        *normal = axis * held + across * std::sqrt(std::max(0.0f, 1.0f - held * held));
    }
}

void TerrainOrient(CModel* model, ModelIKTerrainOrientData* r, float dt) {
    if (r->state == TERRAIN_ORIENT_OFF)
        return;
    Transform& xf = model->m_transform;
    const Vec3 down = MathNormalizeCopy(r->probeDirection, TERRAIN_ORIENT_EPSILON);
    // Taken before the transform is changed, since both the reset and the rotation below start
    // from the up the model had on entry.
    const Vec3 up = TerrainOrientModelUp(xf);
    Vec3 normal;
    // Normals that cancel out count as no ground.
    if (TerrainOrientProbe(xf, *r, &normal) && MathNormalizeInPlace(&normal, TERRAIN_ORIENT_EPSILON))
        TerrainOrientClamp(xf, *r, down, &normal);
    else
        normal = -down;
    // The first step takes the model's own up as both target and history, so the rotation is zero
    // and the smoothing starts from the current pose without a jump.
    if (r->reset) {
        r->reset = false;
        normal = r->smoothedNormal = up;
    }
    // The retention is the share of the old normal that survives this step: with dt and smoothTime
    // both 0.5, a tenth is kept and nine tenths come from the new normal.
    const float keep = ModelIKRetention(dt, r->smoothTime);
    Vec3 smoothed = r->smoothedNormal * keep + normal * (1.0f - keep);
    // If old and new normals cancel out, the blend has no direction and the previous smoothed
    // normal stays.
    if (MathNormalizeInPlace(&smoothed, TERRAIN_ORIENT_EPSILON))
        r->smoothedNormal = smoothed;
    Vec3 axis;
    float angle = 0.0f;
    MathRotationBetween(up, r->smoothedNormal, &axis, &angle);
    angle *= TerrainOrientFadeShare(r, dt);
    const Quat q = MathQuatFromAxisAngle(axis, angle);
    if (!r->computeOnly) {
        // The model pivots about its origin.
        Transform turn, turned;
        MathTransformFromQuat(&turn, q);
        MathTransformMultiply(&turned, xf, turn);
        // The product also turns the position about the world origin, so the old translation is
        // put back.
        for (unsigned i = 0; i < 3; ++i)
            turned.m[i][3] = xf.m[i][3];
        xf = turned;
    }
    // Stored in compute-only mode too, for the spine and for outside readers. The step that ends a
    // fade-out stores a zero turn here, so the spine is not left counter-rotated once the state is
    // off.
    r->rotation = q;
}

// An invalid model transform becomes the identity, until the first report.
void TerrainOrientCheckTransform(CModel* model, const char* when, bool* reported) {
    if (*reported || MathTransformIsValid(model->m_transform))
        return;
    LogMsg(LOG_SEVERITY_REPORT, "'%llx' %s Terrain Orient xform", static_cast<unsigned long long>(uintptr_t(model)),
           when);
    MathTransformIdentity(&model->m_transform);
    // The identity has no scale, so the flag has to be cleared along with the matrix.
    model->m_transformFlags &= ~CModel::MODEL_TRANSFORM_SCALED;
    *reported = true;
}

}  // namespace

void ModelIkTerrainOrientStep(CModel* model, float dt) {
    // The tilt reads the transform, so it is checked first. The two checks keep separate flags:
    // once the first has reported, an invalid transform passes it but can still be repaired by the
    // second.
    TerrainOrientCheckTransform(model, "Pre", &CModel::s_preTerrainOrientReported);
    if (ModelIKTerrainOrientData* r = TerrainOrientData(model))
        TerrainOrient(model, r, dt);
    TerrainOrientCheckTransform(model, "Post", &CModel::s_postTerrainOrientReported);
}

void ModelIkPostUpdate(CModel* model, const Transform& root, float dt) {
    ModelIKTerrainOrientData* r = TerrainOrientData(model);
    if (!r || !r->spineBones.Count())
        return;
    float share = 1.0f;
    // A total above zero marks a running fade-out of the list; otherwise the bones take the full
    // inverse tilt.
    if (r->spineFadeTotal > 0.0f) {
        r->spineFadeRemaining -= dt;
        if (r->spineFadeRemaining <= 0.0f) {
            r->spineFadeTotal = r->spineFadeRemaining = 0.0f;
            r->spineBones.Free();
            return;
        }
        share = ModelIKFade(r->spineFadeRemaining / r->spineFadeTotal);
    }
    Vec3 axis;
    float angle = 0.0f;
    MathQuatToAxisAngle(r->rotation, &axis, &angle);
    // The tilt is split evenly over the listed names. A tilt of 0.45 over three bones gives -0.15
    // each, and along a parent-child chain these add up to -0.15, -0.30 and -0.45, so the last
    // bone cancels the whole tilt. A name the model lacks still counts in the division.
    const Quat back = MathQuatFromAxisAngle(axis, -share * angle / float(r->spineBones.Count()));
    for (const Token64 token : r->spineBones) {
        const int bone = model->GetBoneIndex(token);
        if (bone < 0)
            continue;
        ModelIKApplyWorldRotation(model, uint32_t(bone), back);
        // Rebuilt inside the loop so that a listed bone further down the chain starts from its
        // parent's already turned pose.
        model->BuildWorldPoseBelow(uint32_t(bone), root);
    }
}

void ModelIkTerrainOrientClearCallback(ModelIKTerrainOrientData* data) {
    if (!data)
        return;
    // Without a callback the probe reports no hit, so an enabled model turns toward the opposite
    // of the probe direction instead of holding its last tilt.
    data->callback = nullptr;
    data->callbackData = nullptr;
}

// ---- Operations ----

void CModel::TerrainOrientSetComputeOnly(bool on) {
    if (on)
        TerrainOrientEnsure(this)->computeOnly = true;
    else if (ModelIKTerrainOrientData* r = TerrainOrientData(this))
        r->computeOnly = false;
}

bool CModel::TerrainOrientIsComputeOnly() const {
    const ModelIKTerrainOrientData* r = TerrainOrientData(this);
    return r && r->computeOnly;
}

int CModel::TerrainOrientEnable(bool enable) {
    EnsureIKComponent();
    if (enable) {
        TerrainOrientTurnOn(TerrainOrientEnsure(this));
        return 1;
    }
    // A disable does not create the record; 0 tells the caller there was nothing to turn off.
    ModelIKTerrainOrientData* r = TerrainOrientData(this);
    if (!r)
        return 0;
    TerrainOrientTurnOff(r);
    return 1;
}

bool CModel::IsTerrainOrientOn() const {
    const ModelIKTerrainOrientData* r = TerrainOrientData(this);
    // Turning off already counts as not on, although part of the tilt may still be applied while
    // it fades.
    return r && (r->state == TERRAIN_ORIENT_TURNING_ON || r->state == TERRAIN_ORIENT_ON);
}

void CModel::TerrainOrientSetParams(ModelWorldCallback callback, const Vec3& probeDirection, float probeAbove,
                                    float probeBelow, float smoothTime, void* userData, float fadeTime) {
    ModelIKTerrainOrientData* r = TerrainOrientData(this);
    ASSERTMSG(r, "m_ikc->m_terrainOrientData");
    if (!r)
        return;
    r->callback = callback;
    r->probeDirection = probeDirection;
    r->probeAbove = probeAbove;
    r->probeBelow = probeBelow;
    r->smoothTime = smoothTime;
    r->callbackData = userData;
    r->fadeTime = fadeTime;
}

void CModel::TerrainOrientSetSpineBones(uint32_t count, const Token64* bones) {
    ModelIKTerrainOrientData* r = TerrainOrientData(this);
    ASSERTMSG(r, "m_ikc->m_terrainOrientData");
    if (!r)
        return;
    if (count && bones) {
        // The list ends at the first zero token: {a, 0, b} with count 3 stores just a. A list that
        // begins with zero empties the stored one at once, without a fade.
        uint32_t leading = 0;
        while (leading < count && bones[leading])
            ++leading;
        r->spineBones.Set(bones, leading);
        // A new list is not emptied by the fade-out of the one before.
        r->spineFadeTotal = r->spineFadeRemaining = 0.0f;
    } else if (r->fadeTime > 0.0f) {
        // The bones stay listed while the counter-rotation fades; ModelIkPostUpdate frees them
        // when the time runs out.
        r->spineFadeTotal = r->spineFadeRemaining = r->fadeTime;
    } else {
        r->spineBones.Free();
    }
}

void CModel::TerrainOrientSetProbes(uint32_t count, const Vec3* offsets, const float* weights) {
    ModelIKTerrainOrientData* r = TerrainOrientData(this);
    ASSERTMSG(r, "m_ikc->m_terrainOrientData");
    if (!r)
        return;
    if (!offsets || !weights)
        count = 0;
    // Both arrays get the same count because the probe loop indexes the weights by offset. A count
    // of zero goes back to the single probe at the model's origin.
    r->probeOffsets.Set(offsets, count);
    r->probeWeights.Set(weights, count);
}

void CModel::TerrainOrientSetClamps(uint32_t count, const Vec3* axes, const float* limitsA, const float* limitsB) {
    ModelIKTerrainOrientData* r = TerrainOrientData(this);
    ASSERTMSG(r, "m_ikc->m_terrainOrientData");
    if (!r)
        return;
    // The old clamps go first, so passing null arrays clears the list.
    r->clamps.SetCount(0);
    if (!axes || !limitsA || !limitsB)
        return;
    // Limits are in radians and held to a quarter turn, where the sine still rises with the angle.
    // A first limit of 0.3 is stored as low = -0.2955.
    for (uint32_t i = 0; i < count; ++i)
        r->clamps.Add({axes[i], -std::sin(MathClamp(limitsA[i], 0.0f, MATH_HALF_PI)),
                       std::sin(MathClamp(limitsB[i], 0.0f, MATH_HALF_PI))});
}

uint32_t CModel::TerrainOrientGetClampCount() const {
    const ModelIKTerrainOrientData* r = TerrainOrientData(this);
    ASSERTMSG(r, "m_ikc && m_ikc->m_terrainOrientData");
    return r ? r->clamps.Count() : 0;
}

void CModel::TerrainOrientGetClamps(uint32_t count, Vec3* axes, float* limitsA, float* limitsB) const {
    const ModelIKTerrainOrientData* r = TerrainOrientData(this);
    ASSERTMSG(r, "m_ikc && m_ikc->m_terrainOrientData");
    if (!r)
        return;
    ASSERTMSG(count >= r->clamps.Count(), "count >= m_ikc->m_terrainOrientData->clamps.Count()");
    // Never past the caller's arrays.
    const uint32_t written = std::min(count, r->clamps.Count());
    for (uint32_t i = 0; i < written; ++i) {
        const ModelIKTerrainClamp& clamp = r->clamps[i];
        if (axes)
            axes[i] = clamp.axis;
        if (limitsA)
            limitsA[i] = MATH_HALF_PI - MathAcosClamped(-clamp.low);
        if (limitsB)
            limitsB[i] = MATH_HALF_PI - MathAcosClamped(clamp.high);
    }
}

}  // namespace NModel
