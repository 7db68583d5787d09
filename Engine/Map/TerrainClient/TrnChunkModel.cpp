// A chunk's render side: the geosets and materials handed to it, the render
// models built from matching pairs, reflections and the texture animation.

#include "Engine/Map/TerrainClient/TrnChunk.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrTrans.h"

#include <cmath>

namespace NTerrain {

namespace {

// The new geoset is referenced before the old one is released, so storing the geoset that already
// sits in the slot cannot free it on the way. A null geoset just empties the slot.
void TrnModelSwapGeoset(CIGrGeoset** slot, CIGrGeoset* geoset) {
    if (geoset)
        geoset->IncRef();
    if (*slot)
        GrGeoRelease(*slot);
    *slot = geoset;
}

// Same order as for geosets: reference first, release second. Null clears the slot, which is how
// an absent second material is stored.
void TrnModelSwapMaterial(CIGrMaterial** slot, CIGrMaterial* material) {
    if (material)
        GrMaterialAddRef(material);
    if (*slot)
        GrMaterialRelease(*slot);
    *slot = material;
}

// The pointer is nulled because InstallModel, SetReflections and Animate test it to learn whether
// there is a model to update.
void TrnModelDrop(CIGrModel** model) {
    GrModelRelease(*model);
    *model = nullptr;
}

// Moves the waiting object into the current slot.
template <class T, class FSwap>
void TrnModelPromote(T** current, T** waiting, FSwap swap) {
    // The current slot takes its own reference before the waiting slot gives up its one, so the
    // object outlives the move. An empty waiting slot clears the current one, which is how a
    // second material disappears.
    swap(current, *waiting);
    swap(waiting, static_cast<T*>(nullptr));
}

// Scale speed turns round at the range's ends; the scale stays inside.
float TrnModelBounce(float scale, float* speed, const float range[2]) {
    // With a range of 0.5 to 2 and a speed of 1, a scale of 2.5 turns the speed to -1 and returns
    // 2, so the next step moves inward. A scale exactly on an end keeps its speed.
    if (scale < range[0] || scale > range[1])
        *speed = -*speed;
    return scale < range[0] ? range[0] : (scale > range[1] ? range[1] : scale);
}

}  // namespace

void CTrnChunk::SetGeoset(CIGrGeoset* geoset) {
    ASSERT(!FlagTest(CHUNK_FLAG_DESTRUCTED));
    TrnModelSwapGeoset(&m_newGeoset, geoset);
    // The detail is recorded at hand-over because CHUNK_FLAG_FULL_DETAIL can change before
    // InstallModel compares this geoset with the model.
    if (FlagTest(CHUNK_FLAG_FULL_DETAIL))
        FlagSet(CHUNK_FLAG_NEW_GEOSET_FULL_DETAIL);
    else
        FlagClear(CHUNK_FLAG_NEW_GEOSET_FULL_DETAIL);
}

void CTrnChunk::SetMaterials(CIGrMaterial* material, CIGrMaterial* secondMaterial) {
    ASSERT(!FlagTest(CHUNK_FLAG_DESTRUCTED));
    TrnModelSwapMaterial(&m_newMaterial, material);
    // A null second material is stored as well and means that no second model is wanted. One
    // detail flag covers both materials.
    TrnModelSwapMaterial(&m_newSecondMaterial, secondMaterial);
    if (FlagTest(CHUNK_FLAG_FULL_DETAIL))
        FlagSet(CHUNK_FLAG_NEW_MATERIAL_FULL_DETAIL);
    else
        FlagClear(CHUNK_FLAG_NEW_MATERIAL_FULL_DETAIL);
}

CIGrModel* CTrnChunk::CreateModel(CIGrMaterial* material, bool refreshBounds, bool enabled) {
    CTelemetryZone zone("TrnChunkCreateModel");
    // The model is built on the current geoset, so a waiting one must be promoted before this
    // call.
    CIGrGeometry* geometry = m_geoset;
    CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
    if (!model)
        return nullptr;
    GrModelSetScene(model, m_work->scene);
    GrModelSetPassFlags(model, m_work->owner->GetReflections() > 0 ? TRN_PASS_FLAGS_REFLECTED : TRN_PASS_FLAGS_PLAIN);
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    if (refreshBounds)
        GrModelRefreshBounds(model);
    GrModelSetGroup(model, TRN_MODEL_GROUP);
    GrModelSetOwnerTag(model, TRN_MODEL_OWNER_TAG, TRN_MODEL_OWNER_KIND);
    GrModelSetEnabled(model, enabled);
    return model;
}

void CTrnChunk::RebuildModels(bool enabled) {
    TrnModelDrop(&m_model);
    TrnModelDrop(&m_secondModel);
    // The waiting parts move over before CreateModel runs, since it reads m_geoset and takes the
    // promoted materials.
    TrnModelPromote(&m_geoset, &m_newGeoset, TrnModelSwapGeoset);
    TrnModelPromote(&m_material, &m_newMaterial, TrnModelSwapMaterial);
    TrnModelPromote(&m_secondMaterial, &m_newSecondMaterial, TrnModelSwapMaterial);
    m_model = CreateModel(m_material, true, enabled);
    // The second model draws the same geoset with the other material, so it is made only when the
    // first one exists.
    if (m_model && m_secondMaterial)
        m_secondModel = CreateModel(m_secondMaterial, false, enabled);
    // InstallModel calls this when the two detail flags agree, so a cleared model flag means that
    // both parts are reduced.
    const uint32_t both = CHUNK_FLAG_NEW_GEOSET_FULL_DETAIL | CHUNK_FLAG_NEW_MATERIAL_FULL_DETAIL;
    if ((m_flags & both) == both)
        FlagSet(CHUNK_FLAG_MODEL_FULL_DETAIL);
    else
        FlagClear(CHUNK_FLAG_MODEL_FULL_DETAIL);
}

void CTrnChunk::InstallModel(bool enabled) {
    const bool modelFull = FlagTest(CHUNK_FLAG_MODEL_FULL_DETAIL);
    // A waiting geoset of the model's own detail replaces the shown one in place, in both models.
    // One of the other detail stays in its slot.
    if (m_newGeoset && m_model && FlagTest(CHUNK_FLAG_NEW_GEOSET_FULL_DETAIL) == modelFull) {
        TrnModelPromote(&m_geoset, &m_newGeoset, TrnModelSwapGeoset);
        GrModelSetSubmodelGeometry(m_model, 0, m_geoset);
        if (m_secondModel)
            GrModelSetSubmodelGeometry(m_secondModel, 0, m_geoset);
    }
    // Materials follow the same rule. The second model is dropped, updated or created here,
    // depending on whether the new pair has a second material and whether a second model exists.
    if (m_newMaterial && m_model && FlagTest(CHUNK_FLAG_NEW_MATERIAL_FULL_DETAIL) == modelFull) {
        TrnModelPromote(&m_material, &m_newMaterial, TrnModelSwapMaterial);
        GrModelSetSubmodelMaterial(m_model, 0, m_material);
        TrnModelPromote(&m_secondMaterial, &m_newSecondMaterial, TrnModelSwapMaterial);
        if (!m_secondMaterial)
            TrnModelDrop(&m_secondModel);
        else if (m_secondModel)
            GrModelSetSubmodelMaterial(m_secondModel, 0, m_secondMaterial);
        else
            m_secondModel = CreateModel(m_secondMaterial, false, enabled);
    }
    // Both slots are still filled only if neither part could go in place, because there is no
    // model yet or it has the other detail. If the two parts match each other, they replace the
    // models together.
    if (m_newGeoset && m_newMaterial &&
        FlagTest(CHUNK_FLAG_NEW_GEOSET_FULL_DETAIL) == FlagTest(CHUNK_FLAG_NEW_MATERIAL_FULL_DETAIL))
        RebuildModels(enabled);
    // The flags are cleared even if a part is still waiting. It keeps its slot, and a later call
    // pairs it with its partner.
    FlagClear(CHUNK_FLAG_AWAITING_INSTALL | CHUNK_FLAG_FULL_DETAIL_PENDING);
}

void CTrnChunk::SetReflections(bool on) {
    if (m_model)
        GrModelSetPassFlags(m_model, on ? TRN_PASS_FLAGS_REFLECTED : TRN_PASS_FLAGS_PLAIN);
}

void CTrnChunk::ReleaseModels() {
    // The models go first, then the references on current and waiting parts, so parts that were
    // never shown are released too.
    TrnModelDrop(&m_model);
    TrnModelDrop(&m_secondModel);
    TrnModelSwapGeoset(&m_geoset, nullptr);
    TrnModelSwapGeoset(&m_newGeoset, nullptr);
    TrnModelSwapMaterial(&m_material, nullptr);
    TrnModelSwapMaterial(&m_newMaterial, nullptr);
    TrnModelSwapMaterial(&m_secondMaterial, nullptr);
    TrnModelSwapMaterial(&m_newSecondMaterial, nullptr);
}

void CTrnChunk::Animate(float dt) {
    ASSERT(!FlagTest(CHUNK_FLAG_DESTRUCTED));
    if (FlagTest(CHUNK_FLAG_DESTRUCTED))
        return;
    Transform& m = m_textureTransform;
    // The transform is a rotation about the z axis with a scale of x and y.
    float scaleX = std::hypot(m.m[0][0], m.m[1][0]);
    float scaleY = std::hypot(m.m[0][1], m.m[1][1]);
    // The angle is read from the x column, or from the y column when the x scale is zero and that
    // column has no direction left.
    const float angle = scaleX > 0.0f ? std::atan2(m.m[1][0], m.m[0][0]) : std::atan2(-m.m[0][1], m.m[1][1]);
    const Quat current = MathQuatFromAxisAngle(Vec3{0.0f, 0.0f, 1.0f}, angle);
    scaleX = TrnModelBounce(scaleX + m_scaleSpeed.x * dt, &m_scaleSpeed.x, m_uvData.xScaleRange);
    scaleY = TrnModelBounce(scaleY + m_scaleSpeed.y * dt, &m_scaleSpeed.y, m_uvData.yScaleRange);
    // The offset stays within one repeat of the texture: 0.75 + 0.5 gives 0.25. A negative offset
    // keeps its sign, as fmod does.
    const float u = std::fmod(m.m[0][3] + m_uvData.translation[0] * dt, 1.0f);
    const float v = std::fmod(m.m[1][3] + m_uvData.translation[1] * dt, 1.0f);
    const float w = m.m[2][3];
    // The matrix is rebuilt from the quaternion and then scaled, so angle, scales and offsets had
    // to be read beforehand. The turn by m_rotation is applied once per call and does not depend
    // on dt.
    MathTransformFromQuat(&m, MathQuatMultiply(current, m_rotation));
    MathTransformScaleColumns(&m, Vec3{scaleX, scaleY, 1.0f});
    m.m[0][3] = u;
    m.m[1][3] = v;
    m.m[2][3] = w;
    const float rows[8] = {m.m[0][0], m.m[0][1], m.m[0][2], m.m[0][3],
                           m.m[1][0], m.m[1][1], m.m[1][2], m.m[1][3]};
    if (m_model)
        GrModelSetTextureTransform(m_model, TRN_TEXTURE_TRANSFORM_INPUT, rows);
    if (m_secondModel)
        GrModelSetTextureTransform(m_secondModel, TRN_TEXTURE_TRANSFORM_INPUT, rows);
}

}  // namespace NTerrain
