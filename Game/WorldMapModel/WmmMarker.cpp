/*
 * Puts a marker of the marker client on the world map, for several renderers at once. The
 * constructor turns the definition's flags into zoom opacities, floor and scaling and then
 * subscribes; later callbacks update floor, flags and colour, while position and rotation are read
 * from the marker at every call. What differs by renderer, the rotation and the height arrow, is
 * kept in m_markerData. OnRendererAdded creates that record, so it has to run before OnShow,
 * SetRotation or GetRotation for the same renderer.
 */
#include "Game/WorldMapModel/WmmMarker.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/WorldMapModel/WmmRenderer.h"
#include "Services/File3/File.h"

namespace WorldMapModel {
namespace {

float WmmMarkerZoomOpacity(uint32_t defFlags, uint32_t hiddenBit) { return (defFlags & hiddenBit) ? 0.0f : 1.0f; }

// These marker types scale with the renderer even when their definition lacks the flag for it; the
// constructor accepts either.
bool WmmMarkerKindScales(uint32_t markerType) {
    return markerType == MarkerCommon::MARKER_TYPE_0 || markerType == MarkerCommon::MARKER_TYPE_QUEST ||
           markerType == MarkerCommon::MARKER_TYPE_11 || markerType == MarkerCommon::MARKER_TYPE_16;
}

}  // namespace

Vec2 WmmMarkerIconSize(const MarkerClient::IMarkerDef* markerDef) {
    if (!markerDef || !(markerDef->GetFlags() & WMM_MARKER_DEF_OWN_SIZE))
        return {WMM_MARKER_ICON_SIZE, WMM_MARKER_ICON_SIZE};
    // The cast is unchecked: it relies on the content definition behind a marker definition being
    // a Content::IMarkerDef.
    const auto* contentDef = static_cast<const Content::IMarkerDef*>(markerDef->GetContentDef());
    if (!contentDef)
        return {WMM_MARKER_ICON_SIZE, WMM_MARKER_ICON_SIZE};
    const Content::ContentInt2 dims = contentDef->GetDimsTexture();
    return {float(uint32_t(dims.v[0])), float(uint32_t(dims.v[1]))};
}

uint32_t WmmMarkerModelFlags(const MarkerClient::IMarker* marker) {
    const MarkerClient::IMarkerDef* markerDef = marker->GetMarkerDef();
    ASSERTMSG(markerDef, "markerDef");
    const uint32_t defFlags = markerDef ? markerDef->GetFlags() : 0;
    uint32_t flags = 0;
    // Pinning is the default. A marker is left unpinned only if its definition has the edge-free
    // bit and the marker itself lacks the pinned bit; without a definition the flags count as 0,
    // so it is pinned.
    if ((marker->GetFlags() & WMM_MARKER_FLAG_PINNED) || !(defFlags & WMM_MARKER_DEF_EDGE_FREE))
        flags |= WORLD_MAP_MODEL_FLAG_PINNED_TO_EDGE;
    if (marker->GetFlags() & WMM_MARKER_FLAG_EVERY_FLOOR)
        flags |= WORLD_MAP_MODEL_FLAG_ALL_FLOORS;
    return flags;
}

// The marker is not owned. Most getters read it on each call, so it has to stay valid as long as
// this object is used.
CWorldMapMarker::CWorldMapMarker(MarkerClient::IMarker* marker)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_MARKER, 0), m_marker(marker), m_modelFlags(WmmMarkerModelFlags(marker)) {
    ASSERTMSG(m_marker, "m_marker");
    const uint32_t defFlags = DefFlags();
    SetZoomOpacity(WmmMarkerZoomOpacity(defFlags, WMM_MARKER_DEF_HIDDEN_ZOOM_0),
                   WmmMarkerZoomOpacity(defFlags, WMM_MARKER_DEF_HIDDEN_ZOOM_1),
                   WmmMarkerZoomOpacity(defFlags, WMM_MARKER_DEF_HIDDEN_ZOOM_2),
                   WmmMarkerZoomOpacity(defFlags, WMM_MARKER_DEF_HIDDEN_ZOOM_3));
    // A definition for every floor adds no floor at all. OnMarkerFloorChanged skips such markers
    // too, or the first floor change would tie them to one floor.
    if (!(defFlags & WMM_MARKER_DEF_EVERY_FLOOR))
        AddFloor(m_marker->GetFloor());
    if (WmmMarkerKindScales(m_marker->GetMarkerType()) || (defFlags & WMM_MARKER_DEF_SCALES))
        m_state |= STATE_SCALES;
    // Comes last, so that a callback finds the fields filled in.
    MkrCliContextGet()->AddNotify(this);
}

CWorldMapMarker::~CWorldMapMarker() {
    // Listeners are told first, while the members are still alive and the object can still be
    // asked about its marker.
    m_notifiers.NotifyAll(&IWorldMapMarkerNotify::OnMarkerDestroyed, static_cast<IWorldMapMarker*>(this));
    MkrCliContextGet()->RemoveNotify(this);
}

uint32_t CWorldMapMarker::DefFlags() const {
    const MarkerClient::IMarkerDef* markerDef = m_marker->GetMarkerDef();
    return markerDef ? markerDef->GetFlags() : 0;
}

uint32_t CWorldMapMarker::GetCoordType() const {
    switch (m_marker->GetCoordType()) {
    case MarkerCommon::MARKER_COORD_CONTINENT:
        return WORLD_MAP_COORD_CONTINENT;
    case MarkerCommon::MARKER_COORD_WORLD:
        return WORLD_MAP_COORD_MAP;
    default:
        // An unknown coordinate type asserts and is then treated as map coordinates.
        ASSERT_SWITCH_DEFAULT(m_marker->GetCoordType());
        return WORLD_MAP_COORD_MAP;
    }
}

bool CWorldMapMarker::IsOnFloor(int32_t floor) const {
    return (m_modelFlags & WORLD_MAP_MODEL_FLAG_ALL_FLOORS) || CWorldMapModel::IsOnFloor(floor);
}

CIGrModel* CWorldMapMarker::CreateModel(IWorldMapRenderer*) {
    const MarkerClient::IMarkerDef* markerDef = m_marker->GetMarkerDef();
    const char16_t* icon = markerDef ? markerDef->GetIconFile() : nullptr;
    const uint32_t fileId = icon ? ExtractArchiveFileId(icon, nullptr) : 0;
    // Without a definition, an icon or a file id there is nothing to draw, and null is returned.
    if (!fileId)
        return nullptr;
    // The quad has the unscaled icon size; the scale is reported separately by GetScale.
    CIGrModel* model =
        WmmBuildQuadIcon(fileId, WmmMarkerIconSize(markerDef), (DefFlags() & WMM_MARKER_DEF_MATERIAL_3) ? 3 : 1);
    if (model)
        GrModelSetColor(model, MkrCliColorWord(m_marker));
    return model;
}

void CWorldMapMarker::SetLayer(IWorldMapRenderer* renderer, int32_t layer) {
    CWorldMapModel::SetLayer(renderer, layer);
    m_markerData.SetArrowLayer(renderer, layer);
}

Vec2 CWorldMapMarker::GetPosition(IWorldMapRenderer*) {
    const Vec3 position = MkrCliPositionOf(m_marker);
    return {position.x, position.y};
}

Vec3 CWorldMapMarker::GetWorldPosition() const { return MkrCliPositionOf(m_marker); }

// The record holds the renderer's share in radians, the marker its own angle in degrees. With a
// map rotation of 0.5 and a marker at 90 degrees the result is -0.5 + 1.5708 = 1.0708.
float CWorldMapMarker::GetRotation(IWorldMapRenderer* renderer) {
    return m_markerData.GetRotation(renderer, "Marker rotation not found") +
           m_marker->GetRotation() * WMM_DEGREES_TO_RADIANS;
}

float CWorldMapMarker::GetScale(IWorldMapRenderer* renderer) {
    // Tested before STATE_SCALES, so a definition with both bits keeps the scale 1.
    if (DefFlags() & WMM_MARKER_DEF_OWN_SIZE)
        return 1.0f;
    if (m_state & STATE_SCALES)
        return WmmRendererGetScale(renderer);
    return CWorldMapModel::GetScale(renderer);
}

Vec2 CWorldMapMarker::GetSize(IWorldMapRenderer* renderer) {
    const Vec2 size = WmmMarkerIconSize(m_marker->GetMarkerDef());
    const float scale = GetScale(renderer);
    return {size.x * scale, size.y * scale};
}

void CWorldMapMarker::OnRendererAdded(IWorldMapRenderer* renderer, int32_t, float mapRotation) {
    const uint32_t defFlags = DefFlags();
    // An icon of its own size gets no arrow and a rotation of 0. The others store the negated map
    // rotation, and SetRotation keeps to the same split.
    const bool ownSize = defFlags & WMM_MARKER_DEF_OWN_SIZE;
    const bool withArrow = !ownSize && !(defFlags & WMM_MARKER_DEF_NO_ARROW);
    m_markerData.Add(renderer, this, withArrow, ownSize ? 0.0f : -mapRotation);
}

void CWorldMapMarker::OnRendererRemoved(IWorldMapRenderer* renderer) { m_markerData.Remove(renderer); }

void CWorldMapMarker::OnShow(IWorldMapRenderer* renderer) {
    ASSERTMSG(m_markerData.Find(renderer), "iter != term");
    m_markerData.ShowArrow(renderer, GetLayer(renderer));
}

void CWorldMapMarker::OnHide(IWorldMapRenderer* renderer) { m_markerData.HideArrow(renderer); }

void CWorldMapMarker::SetRotation(IWorldMapRenderer* renderer, float mapRotation) {
    if (!(DefFlags() & WMM_MARKER_DEF_OWN_SIZE))
        m_markerData.SetRotation(renderer, -mapRotation);
}

void CWorldMapMarker::UpdateChildOpacity(IWorldMapRenderer* renderer) {
    // The check comes first so that GetOpacity is not asked about a renderer without a record.
    if (m_markerData.Find(renderer))
        m_markerData.SetArrowOpacity(renderer, GetOpacity(renderer));
}

void CWorldMapMarker::SetHighlighted(bool highlighted) {
    if (highlighted == IsHighlighted())
        return;
    // The state changes before the call, so a listener that reads IsHighlighted gets the new
    // value.
    m_state = highlighted ? (m_state | STATE_HIGHLIGHTED) : (m_state & ~STATE_HIGHLIGHTED);
    m_notifiers.NotifyAll(&IWorldMapMarkerNotify::OnHighlightChanged, static_cast<IWorldMapMarker*>(this));
}

void CWorldMapMarker::OnMarkerFloorChanged(MarkerClient::IMarker* marker, int32_t previousFloor) {
    if (marker != m_marker || (DefFlags() & WMM_MARKER_DEF_EVERY_FLOOR))
        return;
    RemoveFloor(previousFloor);
    AddFloor(m_marker->GetFloor());
    // Runs after both floor changes, so the opacity is worked out from the new floor.
    RefreshOpacity();
}

void CWorldMapMarker::OnMarkerFlagsChanged(MarkerClient::IMarker* marker, uint32_t) {
    if (marker != m_marker)
        return;
    const uint32_t previous = m_modelFlags;
    m_modelFlags = WmmMarkerModelFlags(m_marker);
    // Only a change of the every-floor bit affects the opacity; the edge bit is read from
    // m_modelFlags whenever IsPinnedToEdge is called.
    if ((previous ^ m_modelFlags) & WORLD_MAP_MODEL_FLAG_ALL_FLOORS)
        RefreshOpacity();
}

void CWorldMapMarker::OnMarkerColorChanged(MarkerClient::IMarker* marker, const uint8_t*) {
    if (marker == m_marker)
        SetColor(MkrCliColorWord(m_marker));
}

}  // namespace WorldMapModel
