/*
 * Keeps one record per registered renderer, holding the graphics model, opacity and layer that
 * this renderer uses for the object. AddRenderer makes the record, the first Show builds the model
 * and puts the object in the scene, Hide takes it out but keeps the model, and RemoveRenderer or
 * the destructor releases it. The floor set, the zoom opacities and the kind's factors meet in
 * ComputeOpacity, and a change to floors or zoom opacities is carried into each record and its
 * model's alpha. The kind's hooks run in between and may change the records. Two free helpers
 * follow a moving position between areas and build quad icons.
 */
#include "Game/WorldMapModel/WmmModel.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrBuildShape.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/WorldMapModel/WmmRenderer.h"

#include <algorithm>
#include <cmath>

namespace WorldMapModel {

namespace {

enum : unsigned { WMM_FLOOR_GROWTH = 64, WMM_RENDERER_GROWTH = 16 };

// The index of the floor in the sorted set, or where it would go.
unsigned WmmFloorIndex(const TFArray<int32_t>& floors, int32_t floor) {
    // Relies on the set being sorted. In {1, 4} both floor 2 and floor 4 give index 1, and floor 9
    // gives 2, the count, so a caller has to check the bound and then the value before treating
    // the floor as present.
    return static_cast<unsigned>(std::lower_bound(floors.begin(), floors.end(), floor) - floors.begin());
}

}  // namespace

CWorldMapModel::CWorldMapModel(uint32_t type, uint32_t flags) : m_flags(flags), m_type(type) {
    ASSERTMSG(m_type < WORLD_MAP_MODEL_TYPES, "m_type < WORLD_MAP_MODEL_TYPES");
    m_floors.SetGrowSize(WMM_FLOOR_GROWTH);
    m_rendererData.SetGrowSize(WMM_RENDERER_GROWTH);
}

// A renderer that still shows the object lets go of its drawing first, so
// that no renderer keeps a model this object releases.
CWorldMapModel::~CWorldMapModel() {
    // OnRendererRemoved is not called here, as the derived part of the object is already gone by
    // now. A kind that needs the hook must have its renderers removed earlier.
    for (RendererData& data : m_rendererData) {
        WmmRendererRemoveObject(data.renderer, this);
        GrModelRelease(data.model);
    }
}

// The result points into m_rendererData and holds only until a record is added or deleted, so
// callers search again after a call that might do either.
CWorldMapModel::RendererData* CWorldMapModel::FindRendererData(IWorldMapRenderer* renderer) {
    for (RendererData& data : m_rendererData) {
        if (data.renderer == renderer)
            return &data;
    }
    return nullptr;
}

const CWorldMapModel::RendererData* CWorldMapModel::FindRendererData(IWorldMapRenderer* renderer) const {
    return const_cast<CWorldMapModel*>(this)->FindRendererData(renderer);
}

void CWorldMapModel::RemoveRenderer(IWorldMapRenderer* renderer) {
    RendererData* data = FindRendererData(renderer);
    ASSERTMSG(data, "iter != term");
    if (!data)
        return;
    if (IWorldMapModelBase* base = AsModelBase())
        base->OnRendererRemoved(renderer);
    // The hook may have changed the records; look again.
    data = FindRendererData(renderer);
    // The hook may have removed this very record, in which case there is nothing left to release.
    if (!data)
        return;
    WmmRendererRemoveObject(renderer, this);
    GrModelRelease(data->model);
    // The model is released first because the record holds the pointer to it. Lookups go by
    // renderer, so the order of the remaining records does not matter.
    m_rendererData.DeleteUnordered(static_cast<unsigned>(data - m_rendererData.begin()));
}

void CWorldMapModel::AddRenderer(IWorldMapRenderer* renderer, int32_t layer, float mapRotation) {
    const bool registered = FindRendererData(renderer) != nullptr;
    ASSERTMSG(!registered, "iter->renderer != renderer");
    if (registered)
        return;
    // The hook runs before the record exists, so what the kind stores per renderer is in place
    // when ComputeOpacity asks for its factors below. A record lookup for this renderer inside the
    // hook still finds nothing.
    if (IWorldMapModelBase* base = AsModelBase())
        base->OnRendererAdded(renderer, layer, mapRotation);
    RendererData data;
    data.renderer = renderer;
    data.layer = layer;
    data.opacity = ComputeOpacity(renderer);
    m_rendererData.Add(data);
}

void CWorldMapModel::Show(IWorldMapRenderer* renderer) {
    if (IWorldMapModelBase* base = AsModelBase())
        base->OnShow(renderer);
    RendererData* data = FindRendererData(renderer);
    ASSERTMSG(data, "Unable to find ModelData");
    if (!data)
        return;
    if (!data->model) {
        CIGrModel* model = CreateModel(renderer);
        // CreateModel may register further records; look again.
        data = FindRendererData(renderer);
        // Either no model could be made, or the record vanished meanwhile. In the second case the
        // new reference has no owner, so it is given back here.
        if (!model || !data) {
            GrModelRelease(model);
            return;
        }
        data->model = model;
    }
    // Opacity changes made before the model existed reached only the record, so the alpha is
    // brought up to date here. The cast truncates: 0.5 becomes 127.
    GrModelSetAlpha(data->model, static_cast<uint8_t>(data->opacity * 255.0f));
    WmmRendererAddObject(renderer, this, data->layer);
}

void CWorldMapModel::Hide(IWorldMapRenderer* renderer) {
    if (IWorldMapModelBase* base = AsModelBase())
        base->OnHide(renderer);
    // Unlike Show, this stays silent for an unknown renderer. The model remains in the record, and
    // the next Show uses it again.
    const RendererData* data = FindRendererData(renderer);
    if (data && data->model)
        WmmRendererRemoveObject(renderer, this);
}

void CWorldMapModel::SetLayer(IWorldMapRenderer* renderer, int32_t layer) {
    RendererData* data = FindRendererData(renderer);
    ASSERTMSG(data, "Unable to find ModelData");
    if (!data)
        return;
    // Stored even without a model, because Show passes the record's layer on when it adds the
    // object.
    data->layer = layer;
    if (data->model)
        WmmRendererSetObjectLayer(renderer, this, layer);
}

void CWorldMapModel::UpdateOpacity(IWorldMapRenderer* renderer) {
    RendererData* data = FindRendererData(renderer);
    ASSERTMSG(data, "Unable to find ModelData");
    if (data)
        ApplyOpacity(*data);
}

int32_t CWorldMapModel::GetLayer(IWorldMapRenderer* renderer) const {
    const RendererData* data = FindRendererData(renderer);
    ASSERTMSG(data, "Unable to find ModelData");
    return data ? data->layer : 0;
}

float CWorldMapModel::GetOpacity(IWorldMapRenderer* renderer) const {
    const RendererData* data = FindRendererData(renderer);
    ASSERTMSG(data, "Unable to find ModelData");
    return data ? data->opacity : 0.0f;
}

bool CWorldMapModel::IsOnFloor(int32_t floor) const {
    // An empty set means every floor, not none, so taking away the last floor makes the object
    // appear everywhere.
    if ((m_flags & WORLD_MAP_MODEL_FLAG_ALL_FLOORS) || !m_floors.Count())
        return true;
    const unsigned index = WmmFloorIndex(m_floors, floor);
    return index < m_floors.Count() && m_floors[index] == floor;
}

CIGrModel* CWorldMapModel::GetGraphicsModel(IWorldMapRenderer* renderer) {
    const RendererData* data = FindRendererData(renderer);
    ASSERTMSG(data, "Unable to find ModelData");
    return data ? data->model : nullptr;
}

float CWorldMapModel::GetScale(IWorldMapRenderer* renderer) {
    return WmmRendererGetZoom(renderer) < 0.0f ? WmmRendererGetScale(renderer) : 1.0f;
}

void CWorldMapModel::AddFloor(int32_t floor) {
    const unsigned index = WmmFloorIndex(m_floors, floor);
    // A floor already present is not inserted twice, which lets a single RemoveFloor take it out
    // again.
    if (index == m_floors.Count() || m_floors[index] != floor)
        m_floors.Insert(index, floor);
    RefreshOpacity();
}

void CWorldMapModel::RemoveFloor(int32_t floor) {
    const unsigned index = WmmFloorIndex(m_floors, floor);
    if (index < m_floors.Count() && m_floors[index] == floor)
        m_floors.Delete(index);
    RefreshOpacity();
}

void CWorldMapModel::ReplaceFloor(int32_t* stored, int32_t floor) {
    if (floor == *stored)
        return;
    // For an object with one floor the set is empty between the two calls and counts as every
    // floor. The refresh in AddFloor then settles the opacity for the new floor.
    RemoveFloor(*stored);
    *stored = floor;
    AddFloor(floor);
}

void CWorldMapModel::SetZoomOpacity(float z0, float z1, float z2, float z3) {
    m_zoomOpacity[0] = z0;
    m_zoomOpacity[1] = z1;
    m_zoomOpacity[2] = z2;
    m_zoomOpacity[3] = z3;
    RefreshOpacity();
}

void CWorldMapModel::RefreshOpacity() {
    for (RendererData& data : m_rendererData)
        ApplyOpacity(data);
}

void CWorldMapModel::SetColor(uint32_t color) {
    for (RendererData& data : m_rendererData) {
        // The colour is not remembered here, so a model built later does not receive it from this
        // call.
        if (data.model)
            GrModelSetColor(data.model, color);
    }
}

float CWorldMapModel::ComputeOpacity(IWorldMapRenderer* renderer) {
    if (!IsOnFloor(WmmRendererGetFloor(renderer)))
        return 0.0f;
    // Zooms below 0 use the opacity of level 0.
    const float zoom = std::max(WmmRendererGetZoom(renderer), 0.0f);
    const float whole = std::floor(zoom);
    // From zoom 3 on, level and next are both 3, so the fraction has no effect. Below that the two
    // levels are blended: at zoom 1.25 with opacities 1 and 0 at levels 1 and 2, the result is 1 -
    // 0.25 = 0.75.
    const unsigned level = static_cast<unsigned>(std::min(whole, 3.0f));
    const unsigned next = std::min(level + 1, 3u);
    const float fraction = zoom - whole;
    float opacity = m_zoomOpacity[level] + (m_zoomOpacity[next] - m_zoomOpacity[level]) * fraction;
    if (IWorldMapModelBase* base = AsModelBase())
        opacity *= base->GetRendererOpacityFactor(renderer) * base->GetOpacityFactor();
    // Limited before the floor change is applied, so that a kind's factor above 1 cannot cancel
    // the fade: 2 at progress 0.5 ends as 0.5, not 1.
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    const WmmFloorChange change = WmmRendererGetFloorChange(renderer);
    // An object on both floors of the change keeps its opacity throughout; one missing from either
    // is scaled by the progress.
    if (!IsOnFloor(change.current) || !IsOnFloor(change.target))
        opacity *= change.progress;
    return opacity;
}

void CWorldMapModel::ApplyOpacity(RendererData& data) {
    // The record is updated before the kind is told, so GetOpacity already answers the new value
    // inside UpdateChildOpacity. That hook must not add or remove records, since RefreshOpacity is
    // walking through them with references.
    data.opacity = ComputeOpacity(data.renderer);
    if (data.model)
        GrModelSetAlpha(data.model, static_cast<uint8_t>(data.opacity * 255.0f));
    if (IWorldMapModelBase* base = AsModelBase())
        base->UpdateChildOpacity(data.renderer);
}

bool WmmFollowArea(const Vec3& position, bool force, Vec3* lastPosition, uint64_t* areaId, int32_t* floor) {
    const float dx = position.x - lastPosition->x;
    const float dy = position.y - lastPosition->y;
    const float dz = position.z - lastPosition->z;
    if (!force && dx * dx + dy * dy + dz * dz < WMM_FOLLOW_STEP_SQ)
        return false;
    *lastPosition = position;
    // The last position has moved on even if the area turns out to be the same, so the next 60
    // units count from here. A step of 59 (3481) is ignored, one of exactly 60 (3600) is not.
    const uint64_t area = MlConstGetAreaAt(position, 0);
    if (!force && area == *areaId)
        return false;
    *areaId = area;
    *floor = MlConstGetAreaFloor(nullptr, area);
    return true;
}

CIGrModel* WmmBuildQuadIcon(uint32_t textureFileId, Vec2 size, uint32_t materialFlags) {
    CIGrMaterial* material = UiArtMaterial(textureFileId, materialFlags);
    if (!material)
        return nullptr;
    const float rect[4] = {-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
    CIGrModel* model = GrBuildQuadModel(rect, GR_BUILD_QUAD_UNIT, 0.0f, material);
    // Given back whether or not the model was built, so the failing path does not keep the
    // material either.
    GrMaterialRelease(material);
    if (model)
        GrModelSetScalarParam(model, 0.0f);
    return model;
}

}  // namespace WorldMapModel
