/*
 * Turns a definition's decal record and one world placement into a MapDecalDef and hands it over a
 * single time. The placement comes in through OnTransform or OnAttach, which fill the same
 * transform and raise the flag IsPlaced reads. Advance counts the delay down and acts once the
 * delay has passed and a placement is there. The receiver is the map installed with
 * EfCliDecalSetMap on this thread or, when that is null, the current map's decal module.
 */
#include "Game/Effect/Cli/EfCliDecal.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/Decal/DecalManager.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/IModel.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliKinds.h"
#include "Services/FileUtil/FileNameTable.h"


namespace EffectClient {

namespace {

// Borrowed, not owned: whoever installs a map must put the previous one back before the object
// dies, since Advance calls through this pointer.
thread_local IEffectDecalMap* t_decalMap = nullptr;

// The current map's decal module.
void EfCliDecalAddToMap(const MapDecalDef& decal, uint64_t id) {
    NMap::IMap* map = MapThunkIsMapCreated() ? MapThunkGetMap() : nullptr;
    if (!map || !map->HasModule(MAP_MODULE_DECAL))
        return;
    // A module of another type casts to null, and the decal is then dropped without a report.
    if (auto* decals = dynamic_cast<IMapDecalContext*>(map->GetModule(MAP_MODULE_DECAL)))
        decals->AddDecal(decal, id);
}

std::u16string EfCliDecalText(const char16_t* text) {
    // Building a string from a null pointer is undefined, so a missing name becomes an empty
    // string here.
    return text ? std::u16string(text) : std::u16string();
}

// The rows of a transform as the model and the transform stack answer them.
void EfCliDecalFromRows(const Vec4 rows[3], Transform* out) {
    for (int row = 0; row < 3; ++row) {
        out->m[row][0] = rows[row].x;
        out->m[row][1] = rows[row].y;
        out->m[row][2] = rows[row].z;
        out->m[row][3] = rows[row].w;
    }
}

}  // namespace

IEffectDecalMap* EfCliDecalSetMap(IEffectDecalMap* map) {
    IEffectDecalMap* previous = t_decalMap;
    t_decalMap = map;
    return previous;
}

void EfCliDecalDescribe(const Content::IEffectDecal& record, const Transform& placement, MapDecalDef* out) {
    out->position = {placement.m[0][3], placement.m[1][3], placement.m[2][3]};
    const Content::ContentFloat3 extents = record.GetExtents();
    out->extents = {extents.v[0], extents.v[1], extents.v[2]};
    // Only the turn about the vertical axis.
    Vec3 angles = {0.0f, 0.0f, 0.0f};
    MathTransformToEuler(placement, &angles);
    out->rotation = {0.0f, 0.0f, angles.z};
    out->material.materialFile = EfCliDecalText(record.GetFileMaterial().GetStr());
    // Names are appended, so *out must come in with an empty texture list. A null texture or name
    // still adds an empty entry, which keeps each position equal to the definition's texture
    // index.
    for (uint32_t i = 0; i < record.GetEffectTextureCount(); ++i) {
        const Content::CEffectTexture* texture = record.GetEffectTexture(i);
        const char16_t* name = texture ? texture->m_FileName.GetStr() : nullptr;
        out->material.textureFiles.push_back(EfCliDecalText(name ? FileUtilResolvePath(name) : nullptr));
    }
    const Content::ContentFloat3 constant = record.GetShaderConstant();
    // Tokens and values are parallel lists: one token here, one Vec4 below, with the unused fourth
    // component 0.
    out->material.constantTokens = {EFFECT_DECAL_CONSTANT_NAME};
    out->material.constantValues = {Vec4{constant.v[0], constant.v[1], constant.v[2], 0.0f}};
    out->uv0 = MapDecalUvSet{};
    out->uv1 = MapDecalUvSet{};
    // Milliseconds become seconds: 2500 gives 2.5.
    out->lifeTime = float(EfCliTimeMs(record.GetTimeDuration())) / 1000.0f;
    out->flags = MAP_DECAL_FLAG_ALWAYS_SHOWN;
    // A placed effect's decal is transient: it goes when its life ends.
    out->type = DECAL_TYPE_DYNAMIC;
}

CEffectDecal::CEffectDecal(const CEffectArgs& args) : CEffect(args.effectDef, args.durationMs, args.agent) {
    const Content::IEffectDecal* record = args.effectDef ? args.effectDef->GetEffectDecal() : nullptr;
    // Without a record the delay is 0; Advance then stops the effect without adding a decal.
    m_delayMs = record ? EfCliTimeMs(record->GetTimeDelay()) : 0;
}

void CEffectDecal::OnTransform() {
    // Overwrites an earlier placement, unlike OnAttach, so the last matrix before the decal is
    // added counts.
    m_flags |= EFFECT_DECAL_FLAG_TRANSFORM_SET;
    Vec4 rows[3];
    GrTransGetMatrix(GR_TRANSFORM_WORLD, &rows[0], &rows[1], &rows[2]);
    EfCliDecalFromRows(rows, &m_transform);
}

void CEffectDecal::OnAttach(IModel* target, IModel*, uint64_t, bool, bool) {
    ASSERTMSG(target, "target");
    // An earlier placement wins. An emitter calls UpdateTransform on its child before Attach, and
    // without this test the target's transform would replace the child's random turn and offset.
    if (!target || IsPlaced())
        return;
    m_flags |= EFFECT_DECAL_FLAG_TRANSFORM_SET;
    Vec4 rows[3];
    target->GetTransform(&rows[0], &rows[1], &rows[2]);
    EfCliDecalFromRows(rows, &m_transform);
}

void CEffectDecal::Advance(float seconds, const Vec3&) {
    const uint32_t ms = EfCliElapsedMs(seconds);
    // With 120 ms left and steps of 50 ms, the delay goes to 70, then 20, and the third step
    // passes.
    if (ms < m_delayMs) {
        m_delayMs -= ms;
        return;
    }
    if (!IsPlaced())
        return;  // waits for its placement
    m_delayMs = 0;
    const Content::IEffectDecal* record = GetEffectDef() ? GetEffectDef()->GetEffectDecal() : nullptr;
    if (record) {
        MapDecalDef decal;
        EfCliDecalDescribe(*record, m_transform, &decal);
        if (t_decalMap)
            t_decalMap->AddDecal(decal, EFFECT_DECAL_ANY_ID);
        else
            EfCliDecalAddToMap(decal, EFFECT_DECAL_ANY_ID);
    }
    // Deleted in the next frame; the decal stays in the map.
    Stop();
}

CEffect* EfCliCreateDecalEffect(const CEffectArgs& args) {
    return new CEffectDecal(args);
}

}  // namespace EffectClient
