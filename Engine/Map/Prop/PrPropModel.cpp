/*
 * Handles a prop with a model of its own, and the ray test that groups share with it. Load marks
 * the prop as loaded and leaves the rest to CreateModelIfNeeded, which makes or drops the model by
 * preference and state, then starts the animation and sends colour, constants and placement.
 * RefreshModel takes the same path later without forcing it, and OnModelLoaded sends the render
 * state again once the model reports in. Most methods accept a null m_model, since a prop may be
 * loaded without having a model.
 */
#include "Engine/Map/Prop/PrProp.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Decal/DecalManager.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Model/ModelQuery.h"
#include "Engine/Gr/GrTriangleCollector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MapPropNs {

namespace {

constexpr float PROP_BOUNDS_RADIUS_MIN = 50.0f;
constexpr float PROP_BOUNDS_ALWAYS_VISIBLE = 9216.0f;
constexpr uint32_t PROP_READY_LOADED = 3;

// Loads the model now when it is not yet loaded (the query's wait ends: it
// loads the files in place).
void PrWaitForLoad(IModel* model) {
    if (model->IsReady(PROP_READY_LOADED))
        return;
    IModelQuery* query = ModelQueryCreate(model);
    if (!query)
        return;
    query->WaitForLoad();
    query->Release();
}

// Collects the model's static triangles.
class CPrTriangles final : public ITriangleCollector {
public:
    // Grows the array and returns the start of the new part for the collector's user to fill. Take
    // the pointer as good only until the next append, which may move the storage.
    Vec3* AppendPositions(uint32_t count) override {
        const uint32_t at = m_positions.Count();
        m_positions.SetCount(at + count);
        return m_positions.Ptr() + at;
    }
    Vec3* GetPositions(uint32_t* outCount) override {
        *outCount = m_positions.Count();
        return m_positions.Ptr();
    }

private:
    TFArray<Vec3> m_positions;
};

// The sphere round the box of the model's triangles where the model is
// placed (zero without any).
void PrModelSphere(const IModel& model, Vec3* centre, float* radius) {
    CPrTriangles triangles;
    Transform identity;
    MathTransformIdentity(&identity);
    model.CollectTriangles(identity, &triangles, false);
    uint32_t count = 0;
    const Vec3* positions = triangles.GetPositions(&count);
    // The outputs keep the caller's values here, which is why ComputeBounds sets both to zero
    // first.
    if (!count)
        return;
    Vec3 lo = positions[0], hi = positions[0];
    for (uint32_t i = 1; i < count; ++i) {
        lo = {std::min(lo.x, positions[i].x), std::min(lo.y, positions[i].y), std::min(lo.z, positions[i].z)};
        hi = {std::max(hi.x, positions[i].x), std::max(hi.y, positions[i].y), std::max(hi.z, positions[i].z)};
    }
    *centre = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    // The radius is half the box's diagonal: a cube with half-sides of 50 gives the square root of
    // 7500, about 86.6.
    const Vec3 half = {hi.x - centre->x, hi.y - centre->y, hi.z - centre->z};
    *radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
}

}  // namespace

// The distance is both input and output: the caller passes the nearest hit so far, and only a
// strictly nearer one replaces it. With 100 passed in, a hit at 40 stores 40 and returns 1; a hit
// at 100 returns 0 and leaves both outputs alone. Calling it over several models in turn thus ends
// with the nearest.
uint32_t PropTraceNearer(const IModel* model, const Vec3& start, const Vec3& end, float* distance,
                         uint32_t* memberIndex) {
    float hit = 0.0f;
    uint32_t member = 0;
    if (!model->IntersectRay(start, end, 0.0f, &hit, nullptr, &member) || !(hit < *distance))
        return 0;
    *distance = hit;
    if (memberIndex)
        *memberIndex = member;
    return 1;
}

CPropModel::~CPropModel() {
    ASSERTMSG(!m_model, "!m_model");
    if (m_model)
        Unload(true);
}

// Turns a group member into a single prop: the matrix is split back into position, scale and
// rotation, because SetWorldTransform builds the placement from those three. The look comes from
// the group, but the animation and the bucket do not.
void CPropModel::InitFromMember(const CProp& group, uint64_t guid, const Transform& transform) {
    Vec3 position;
    float scale = 1.0f;
    Vec3 rotation;
    MathTransformDecompose(transform, &position, &scale, &rotation);
    m_position = position;
    m_scale = scale;
    m_rotation = rotation;
    m_guid = guid;
    CopyLookFrom(group);
    m_animSequence = 0;
    m_bucket = PROP_BUCKET_NONE;
}

void CPropModel::Load(CIGrScene* scene, const Vec3& viewPosition, uint32_t renderFlags, uint32_t loadFlag) {
    ASSERTMSG(!m_model, "!m_model");
    if (m_model)
        return;
    // Set before the call below, which makes a model only for a prop already marked as loaded.
    m_state |= PROP_STATE_LOADED;
    StoreRenderFlags(renderFlags);
    CreateModelIfNeeded(scene, viewPosition, loadFlag, true);
}

// A prop flagged for the preference has a model only while the preference is 1, and otherwise
// loses the one it has. When a model already exists, an unforced call ends early and a forced one
// sends the whole state again.
void CPropModel::CreateModelIfNeeded(CIGrScene* scene, const Vec3& viewPosition, uint32_t loadFlag,
                                     bool forced) {
    if (MapPrefGet(MAP_PREF_PROPS) != 1 && (m_flags & PROP_FLAG_PREF_PROPS_ONLY)) {
        if (m_model) {
            // Unregistered before the release, since the model may live on through references held
            // elsewhere and would still notify this prop.
            m_model->UnregisterNotifier(this);
            m_model->Release();
        }
        m_model = nullptr;
        return;
    }
    if (!m_model && (m_state & PROP_STATE_LOADED)) {
        m_model = CreateModel(scene, loadFlag);
        if (m_model)
            Listen(m_model);
    } else if (!forced) {
        return;
    }
    if (!m_model)
        return;
    if (m_flags & PROP_FLAG_ALWAYS_VISIBLE) {
        m_fade = 1.0f;
        m_model->SetAlpha(1.0f, 0);
    }
    PlayAnimation();
    UpdateRenderState();
    UpdateDistance(viewPosition);
}

void CPropModel::PlayAnimation() {
    if (!m_model)
        return;
    ModelAnimRequest request;
    // Without a sequence of its own the prop asks for the default one, with the quiet flag set.
    ModelAnimRequestInitToken(&request, m_animSequence ? m_animSequence : PROP_DEFAULT_ANIM);
    if (!m_animSequence)
        request.flags |= MODEL_ANIM_FLAG_QUIET;
    if (m_flags & PROP_FLAG_ANIM_VARIANT) {
        request.playTime = 0.0f;
        request.easeOut = -1.0f;
    }
    m_model->PlayAnimation(0, &request);
}

// The caller owns one reference to the result. With create set, a model already held is waited for
// until loaded; with none held, a new one is made and placed but not stored in m_model.
IModel* CPropModel::GetModel(bool create) {
    if (!create || m_model) {
        if (!m_model)
            return nullptr;
        if (create)
            PrWaitForLoad(m_model);
        m_model->AddRef();
        return m_model;
    }
    IModel* model = CreateModel(nullptr, 1);
    if (model)
        SetWorldTransform(model);
    return model;
}

void CPropModel::SetWorldTransform(IModel* model) const {
    // The instance list is emptied so that the single transform below is the model's placement.
    model->SetInstanceTransforms(0, nullptr, nullptr);
    Transform transform;
    MathTransformFromPosRotScale(&transform, m_position, m_scale, m_rotation);
    model->SetTransform(transform);
}

void CPropModel::FloatOnWater(IWater* water) {
    m_model->SetTransform(FloatTransform(water, m_position.x, m_position.y));
}

uint32_t CPropModel::TraceModel(const Vec3& start, const Vec3& end, float* distance, uint32_t* memberIndex) {
    return m_model ? PropTraceNearer(m_model, start, end, distance, memberIndex) : 0;
}

void CPropModel::Refresh(uint32_t, bool animation, bool permutation) {
    if (animation)
        PlayAnimation();
    if (permutation && m_model)
        m_model->SetGeomVariant(m_permutation, false, false);
}

void CPropModel::UpdateRenderState() {
    if (!m_model)
        return;
    m_model->SetColor(m_color, false);
    m_model->SetNoCompute(m_state & PROP_STATE_HIDDEN);
    m_model->SetLightFlags((m_flags >> 20) & 1);
    for (const PropConstant& constant : m_constants)
        m_model->SetSubmodelShaderConstant(constant.token, constant.value, constant.submodel, 1);
    SetWorldTransform(m_model);
}

// Accepts a model while m_model is still null: decals and level of detail work on the argument,
// and UpdateRenderState then does nothing. A model other than the held one is ignored.
void CPropModel::OnModelLoaded(IModel* model) {
    ASSERTMSG(!m_model || model == m_model, "!m_model || model == m_model");
    if (m_model && model != m_model)
        return;
    NMap::IMap* map = m_context ? m_context->GetMap() : nullptr;
    if (map) {
        // The decals that wait for this prop may be placed now.
        auto* decals = map->HasModule(MAP_MODULE_DECAL)
                           ? dynamic_cast<IMapDecalContext*>(map->GetModule(MAP_MODULE_DECAL))
                           : nullptr;
        if (decals) {
            Vec3 lo, hi;
            model->GetBounds(&lo, &hi);
            decals->RefreshPropDecals((lo + hi) * 0.5f, hi - lo, m_guid);
        }
        Vec3 eye, target, up;
        map->GetView(&eye, &target, &up);
        model->UpdateLodFromDistance(eye, 1.0f);
    }
    UpdateRenderState();
}

void CPropModel::RefreshModel() {
    NMap::IMap* map = m_context ? m_context->GetMap() : nullptr;
    Vec3 eye{}, target, up;
    if (map)
        map->GetView(&eye, &target, &up);
    CreateModelIfNeeded(map ? map->GetScene() : nullptr, eye, 0, false);
    // A reflection preference of 2 or more adds bit 1 to the base value 2, and a sequence adds 4:
    // preference 2 with an animation gives 7, preference 0 without one gives 2.
    if (m_model)
        m_model->SetPassFlags((MapPrefGet(MAP_PREF_REFLECTIONS) >= 2 ? 3u : 2u) | (m_animSequence ? 4u : 0u));
}

// Waits for the model's files, so this can block. It also clears an animation sequence that the
// model does not list, which changes what PlayAnimation asks for afterwards.
MapRect CPropModel::ComputeBounds(const MapRect& mapRect) {
    IModel* model = GetModel(true);
    Vec3 centre{};
    float radius = 0.0f;
    IModelQuery* query = model ? ModelQueryCreate(model) : nullptr;
    if (query) {
        query->WaitForLoad();
        PrModelSphere(*model, &centre, &radius);
    }
    // The model stands at the prop's placement: its sphere is scaled and
    // moved already.
    float r = std::max(radius, PROP_BOUNDS_RADIUS_MIN);
    if (m_flags & PROP_FLAG_ALWAYS_VISIBLE)
        r = m_flags & PROP_FLAG_UNBOUNDED ? std::numeric_limits<float>::infinity() : r + PROP_BOUNDS_ALWAYS_VISIBLE;
    if (!query)
        centre = m_position;
    // The centre is clamped into the map before the radius is applied, then the edges are clamped
    // too. An infinite radius therefore ends as the whole map rectangle.
    const float x = std::min(std::max(centre.x, mapRect.x0), mapRect.x1);
    const float y = std::min(std::max(centre.y, mapRect.y0), mapRect.y1);
    m_bounds = {std::max(x - r, mapRect.x0), std::max(y - r, mapRect.y0), std::min(x + r, mapRect.x1),
                std::min(y + r, mapRect.y1)};
    if (query && m_animSequence) {
        TFArray<Token64> animations;
        query->ListAnimations(&animations, nullptr, nullptr, nullptr, nullptr);
        if (std::find(animations.begin(), animations.end(), m_animSequence) == animations.end())
            m_animSequence = 0;
    }
    if (query)
        query->Release();
    if (model)
        model->Release();
    return m_bounds;
}

}  // namespace MapPropNs
