// The map cinematic scene: its children, the tour's steps and the camera
// over the world map.

#include "Game/Ui/Scenes/GameMapCinematic/GameMapCinematic.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Const/ConstKey.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Sector/Cli/SctCliContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Services/WorldMapManagers/WorldMapManagers.h"
#include "Game/Ui/Widgets/ToolTip/TtSmall.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapFrame.h"
#include "Game/View/ViewContext.h"

#include <cfloat>
#include <vector>

namespace {

using MapLayoutClient::IMapCinematicGroup;
using MapLayoutClient::IMapCinematicObject;

constexpr uint32_t GMC_WORLD_MAP_STYLE = 272;
constexpr uint32_t GMC_DIALOG_STYLE = 20;
constexpr uint32_t GMC_PAGE_STYLE = 0;
constexpr uint32_t GMC_SCENE_CIRCLE_STYLE = 8;
constexpr int32_t GMC_SCENE_CIRCLE_LAYER = 1;
constexpr int32_t GMC_SKIP_HINT_STYLE = 13;
constexpr uint32_t GMC_DIALOG_PLACE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | 256;
// Marker circles are the children from 5 up to this code.
constexpr uint32_t GMC_CHILD_MARKER_LIMIT = 0x1000000;
// The fixed children hold codes 0 to 4, so a destroy notice with code 5 or above is looked up
// among the markers. AddMarker itself hands out codes from 21 upward.
constexpr uint32_t GMC_CHILD_MARKER_LOWEST = 5;
constexpr float GMC_SKIP_INSET_BOTTOM = 50;
constexpr float GMC_SKIP_INSET_RIGHT = 100;
constexpr float GMC_DIALOG_INSET = 30;
constexpr float GMC_PANEL_INSET = 100;

// The name of the first key mapped to the command, else of key 9.
const char16_t* GmcSkipKeyName() {
    uint32_t index = 0, osKey = 0;
    if (FrameEnumOsKeys(GMC_KEY_SKIP, &index, &osKey))
        return ConstKeyGetName(osKey);
    return ConstKeyGetName(WORLD_MAP_KEY_CLOSE);
}

Vec2 GmcRectCentre(const FrameRect& rect) {
    return {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
}

// Exact float comparison is enough here: an unchanged layout computes the same values again, and
// FitOverview only needs to know whether anything differs.
bool GmcSameRect(const FrameRect& a, const FrameRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// A child code of 0 means the frame does not exist, which is normal: Place runs for children that
// are not made yet or have already closed.
void GmcPlace(uint32_t child, uint32_t flags, FrameRect margins) {
    if (!child)
        return;
    FrameMarginsParams params{};
    FrameSetMargins(child, flags, &margins, &params);
}

}  // namespace

namespace Ui::GameMapCinematic {

// The bounds start inverted, so the first object sets both ends without a special case: for x =
// 10, min(FLT_MAX, 10) and max(-FLT_MAX, 10) both give 10. The hidden cursor and the listener
// added here are undone in the destructor, and the two must stay paired.
CGameMapCinematicFrame::CGameMapCinematicFrame() {
    m_bounds[0] = m_bounds[1] = FLT_MAX;
    m_bounds[2] = m_bounds[3] = -FLT_MAX;
    FrameShowCursor(false);
    MlCliContextGet()->AddNotify(this);
}

CGameMapCinematicFrame::~CGameMapCinematicFrame() {
    // The lookup may return null, so closing the cinematic and leaving the listener list happen
    // only when a context is there. The cursor and the sector override are restored in either
    // case.
    if (MapLayoutClient::IContext* context = MlCliContextFind()) {
        context->CloseMapCinematic();
        context->RemoveNotify(this);
    }
    FrameShowCursor(true);
    // This covers a scene that goes away in the middle of the tour, before the FINISH step has
    // dropped the override. When it is already dropped the call does nothing.
    ResetSectorOverride();
}

// The view moves to this scene once the cinematic has arrived, so the
// scene may be made after the context told its listeners: it asks for the
// cinematic then.
void CGameMapCinematicFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameSetCacheable(self, false);
    FrameRegisterKey(self, GMC_KEY_SKIP, GMC_KEY_REGISTER_FLAGS);
    uint32_t state = 0;
    // The constructor has already registered the listener, so a cinematic may have been delivered
    // before this point. In that case it is kept and the context is not asked.
    if (!m_mapCinematic)
        if (MapLayoutClient::IMapCinematic* cinematic = MlCliContextGet()->GetLastMapCinematic(&state))
            OnMapCinematic(cinematic, state);
}

void CGameMapCinematicFrame::OnMapCinematic(MapLayoutClient::IMapCinematic* cinematic, uint32_t speakerAgentId) {
    ASSERTMSG(cinematic, "mapCinematic");
    // The call that made this scene reaches it too, and a state change of
    // the cinematic on view (or another cinematic) changes nothing here.
    if (!cinematic || m_mapCinematic)
        return;
    m_mapCinematic = cinematic;
    m_speakerAgentId = speakerAgentId;
    // The flag starts set and the first unrevealed sector clears it, so a cinematic without
    // sectors counts as fully revealed. It later decides whether the tour zooms out at its start
    // and its end.
    m_flags |= GMC_FLAG_ALL_REVEALED;
    SectorClient::IContext* sectors = SctCliContextGet();
    for (unsigned index = 0; index < cinematic->GetSectorCount(); ++index) {
        const Content::ISectorDef* sectorDef = cinematic->GetSector(index);
        if (!sectorDef) {
            Fail("sectorDef");
            return;
        }
        // With no sector context nothing can be shown to be revealed, so the sector counts as
        // unrevealed. One such sector settles the flag and the loop stops.
        if (!sectors || !sectors->IsSectorRevealed(sectorDef->GetDataId())) {
            m_flags &= ~GMC_FLAG_ALL_REVEALED;
            return;
        }
    }
}

// The cinematic cannot be played: the tour ends and the view goes on to
// gameplay (the world map's end takes it there when it is open).
void CGameMapCinematicFrame::Fail(const char* what) {
    LogMsg(LOG_SEVERITY_ERROR, "Map cinematic: the cinematic cannot be played (%s is missing); going on to gameplay.",
           what);
    // From here on the ADVANCE handler no longer calls Advance, so no later step of the tour can
    // run on the incomplete cinematic.
    m_failed = true;
    if (GetChildFrame(GMC_CHILD_WORLD_MAP)) {
        End();
        return;
    }
    m_state = GMC_STATE_END;
    // The scene kind is tested first so that a view which has already moved elsewhere is not
    // pulled to gameplay.
    if (ViewGetSceneKind() == VIEW_MAP_CINEMATIC)
        ViewSetSceneKind(VIEW_GAMEPLAY);
}

// Until EnterOpen has fetched the renderer manager there is no projection, and the result is a
// point far outside the frame.
Vec2 CGameMapCinematicFrame::MapToFrameOffset(Vec2 mapPosition) {
    return m_rendererManager ? m_rendererManager->MapToParentPixels(mapPosition) : Vec2{-FLT_MAX, -FLT_MAX};
}

// Returns the group at the current index, or null after calling Fail, so callers only need to
// return on null. The index is -1 before the first group, which is why the negative test comes
// before the cast to unsigned.
const IMapCinematicGroup* CGameMapCinematicFrame::CurrentGroup() {
    if (!m_mapCinematic || m_currentGroupIndex < 0 ||
        unsigned(m_currentGroupIndex) >= m_mapCinematic->GetCinematicGroupCount()) {
        Fail("m_currentGroupIndex < m_mapCinematic->GetCinematicGroupCount()");
        return nullptr;
    }
    const IMapCinematicGroup* group = m_mapCinematic->GetCinematicGroup(unsigned(m_currentGroupIndex));
    if (!group)
        Fail("group");
    return group;
}

GmcDialogLine CGameMapCinematicFrame::LineOf(const IMapCinematicGroup& group) const {
    return {group.GetName(), group.GetValue()};
}

// Walks every group and object while still in the WAIT step, so a missing one is found before the
// world map opens, and gathers the box around the objects for FitOverview. An empty group passes
// here, but ShowObject fails on it: each group visited needs at least one object.
bool CGameMapCinematicFrame::ComputeBounds() {
    if (!m_mapCinematic->GetCinematicGroupCount()) {
        Fail("m_mapCinematic->GetCinematicGroupCount()");
        return false;
    }
    for (unsigned g = 0; g < m_mapCinematic->GetCinematicGroupCount(); ++g) {
        const IMapCinematicGroup* group = m_mapCinematic->GetCinematicGroup(g);
        if (!group) {
            Fail("group");
            return false;
        }
        for (unsigned o = 0; o < group->GetMapObjectCount(); ++o) {
            const IMapCinematicObject* object = group->GetMapObject(o);
            if (!object) {
                Fail("object");
                return false;
            }
            const Vec2& at = object->GetPosition();
            m_bounds[0] = std::min(m_bounds[0], at.x);
            m_bounds[1] = std::min(m_bounds[1], at.y);
            m_bounds[2] = std::max(m_bounds[2], at.x);
            m_bounds[3] = std::max(m_bounds[3], at.y);
        }
    }
    return true;
}

// Enters a step and runs its entry work; asking for the current step does nothing. The member
// changes before the entry work, so code called from there sees the new step. Advance also writes
// m_state directly, either to skip this entry work or to go on in a different step after it.
void CGameMapCinematicFrame::SetState(uint32_t state) {
    ASSERTMSG(state < GMC_STATES, "state < STATES");
    if (state >= GMC_STATES || state == m_state)
        return;
    m_state = state;
    switch (state) {
        case GMC_STATE_OPEN:
            EnterOpen();
            break;
        case GMC_STATE_OVERVIEW:
            if (m_flags & GMC_FLAG_ALL_REVEALED) {
                SetState(GMC_STATE_OBJECT);
                m_state = GMC_STATE_OVERVIEW;
            } else {
                ZoomToOverview();
            }
            break;
        case GMC_STATE_REVEAL:
            m_timer = 0;
            RevealSectors();
            break;
        case GMC_STATE_OBJECT:
            // The first visit starts from index -1. Later groups get their index from NextGroup.
            if (m_currentGroupIndex < 0)
                m_currentGroupIndex = 0;
            ASSERTMSG(m_rendererManager, "m_rendererManager");
            m_timer = 0;
            ShowObject(0);
            break;
        case GMC_STATE_NARRATION:
            if (!(m_flags & GMC_FLAG_NARRATION_DONE))
                ZoomToOverview();
            break;
        case GMC_STATE_FINISH:
            CloseChild(GMC_CHILD_PANEL_FIRST);
            CloseChild(GMC_CHILD_PANEL_SECOND);
            if ((m_flags & GMC_FLAG_NARRATION_DONE) && (m_flags & GMC_FLAG_ALL_REVEALED)) {
                SetState(GMC_STATE_END);
                m_state = GMC_STATE_FINISH;
            } else {
                ZoomToOverview();
            }
            break;
        case GMC_STATE_FADE:
            FadeMarkers();
            ResetSectorOverride();
            break;
        case GMC_STATE_END:
            if (const uint32_t map = GetChildFrame(GMC_CHILD_WORLD_MAP)) {
                FadeMarkers();
                uint32_t shown = 0;
                // The map's "shown" notice with a zero parameter comes back through the
                // CHILD_NOTIFY handler, which then closes the remaining children. As m_state is
                // already END, that handler does not call End again.
                FrameSendMsg(map, WORLD_MAP_MSG_SET_SHOWN, &shown, nullptr);
            }
            break;
        default:
            break;
    }
}

// Builds the children of the scene: the world map, the skip hint and the narration dialog. It
// relies on ComputeBounds having passed, since it reads group 0 at once.
void CGameMapCinematicFrame::EnterOpen() {
    const uint32_t self = ThisFrame();
    const uint32_t map = FrameCreate(self, GMC_WORLD_MAP_STYLE, GMC_CHILD_WORLD_MAP, WorldMapFrameProc, nullptr);
    if (map) {
        FrameEnableMouse(map, 0);
        FrameSetLayer(map, 0);
        FrameUnregisterKeys(map);
        // This comes after the keys are unregistered, so that the close key is registered again
        // for the map.
        FrameRegisterKey(map, WORLD_MAP_KEY_CLOSE, GMC_KEY_REGISTER_FLAGS);
        // The manager belongs to the map child and stays null if the map was not created, which is
        // why the camera methods test it.
        FrameSendMsg(map, WORLD_MAP_MSG_GET_RENDERER_MANAGER, nullptr, &m_rendererManager);
    }
    CtlTextRecord hint{TextFormat(GMC_TEXT_SKIP_HINT, TEXT_PARAM_SEGMENT1, GmcSkipKeyName(), TEXT_PARAM_END)};
    const uint32_t hintDialog =
        CtlDialogCreate(self, GMC_DIALOG_STYLE, GMC_CHILD_SKIP_HINT, GMC_PAGE_STYLE, CtlTextFrameProc, &hint);
    if (const uint32_t page = hintDialog ? CtlDialogGetPage(hintDialog) : 0)
        CtlTextSetStyle(page, GMC_SKIP_HINT_STYLE);
    const IMapCinematicGroup* first = m_mapCinematic->GetCinematicGroup(0);
    // The dialog opens with the line of group 0, so NextGroup sends lines from group 1 on.
    const GmcDialogLine line = first ? LineOf(*first) : GmcDialogLine{u"", 0};
    GmcDialogCreateParams dialog{&line, m_speakerAgentId};
    CtlDialogCreate(self, GMC_DIALOG_STYLE, GMC_CHILD_DIALOG, GMC_PAGE_STYLE, GmcDialogProc, &dialog);
}

void CGameMapCinematicFrame::CloseChild(uint32_t childCode) {
    if (const uint32_t child = GetChildFrame(childCode))
        FrameClose(child);
}

// Brings an object of the current group on view. For an index already on view it only moves the
// camera: Place uses this after a resize, and so does the end of the REVEAL step when object 0 was
// shown earlier. A new panel and circle are made only when the index changes.
void CGameMapCinematicFrame::ShowObject(int32_t index) {
    const IMapCinematicGroup* group = CurrentGroup();
    if (!group)
        return;
    const IMapCinematicObject* object =
        index >= 0 && unsigned(index) < group->GetMapObjectCount() ? group->GetMapObject(unsigned(index)) : nullptr;
    if (!object) {
        Fail("object");
        return;
    }
    if (index != m_currentObject) {
        ShowPanel(*object);
        AddMarker(object->GetPosition());
    }
    CenterOn(object->GetPosition());
    m_currentObject = index;
}

// The new panel takes the code the old one does not have; the old one
// closes.
void CGameMapCinematicFrame::ShowPanel(const IMapCinematicObject& object) {
    uint32_t code = GMC_CHILD_PANEL_FIRST;
    if (const uint32_t first = GetChildFrame(GMC_CHILD_PANEL_FIRST)) {
        FrameClose(first);
        code = GMC_CHILD_PANEL_SECOND;
    } else {
        CloseChild(GMC_CHILD_PANEL_SECOND);
    }
    const uint32_t self = ThisFrame();
    if (object.GetKind() == MapLayoutClient::MAP_CINEMATIC_OBJECT_KIND_SUB_REGION) {
        MarkerClient::IContext* markers = MkrCliContextGet();
        MarkerClient::IMarker* marker = markers ? markers->FindSubRegionMarker(object.GetId()) : nullptr;
        // Without a marker, as with an empty name below, the object gets no panel. The previous
        // panel has been closed by then, so no stale text stays beside the new object.
        if (!marker)
            return;
        ToolTip::MarkerToolTipData data;
        ToolTip::MarkerToolTipDataInit(&data, marker);
        CtlDialogCreate(self, GMC_DIALOG_STYLE, code, GMC_PAGE_STYLE, MarkerToolTipProc, &data);
        return;
    }
    if (!object.GetName()[0])
        return;
    CtlTextRecord text{object.GetName()};
    CtlDialogCreate(self, GMC_DIALOG_STYLE, code, GMC_PAGE_STYLE, CtlTextFrameProc, &text);
}

// Codes count up from 21 and are not reused, even when the creation fails, so a circle still
// fading out cannot share its code with a new one. The scene is handed over as the converter from
// map positions to frame pixels.
void CGameMapCinematicFrame::AddMarker(const Vec2& position) {
    GmcCircleCreateParams params{position.x, position.y, this};
    const uint32_t code = m_nextMarkerCode++;
    const uint32_t circle = FrameCreate(ThisFrame(), GMC_SCENE_CIRCLE_STYLE, code, GmcCircleProc, &params);
    if (!circle)
        return;
    FrameSetLayer(circle, GMC_SCENE_CIRCLE_LAYER);
    m_markers.Add(Marker{code, position.x, position.y});
    FrameInvalidateLayout(ThisFrame());
}

// Both centres are converted at the current zoom, so the result holds for that zoom only. In a
// 1000 by 800 parent with a view rectangle 1000 wide and 600 high, the centres are (500, 400) and
// (500, 300), and the offset is the map distance for 100 pixels upward. Callers must have tested
// m_rendererManager.
Vec2 CGameMapCinematicFrame::ViewRectangleOffset() const {
    const Vec2 parent = m_rendererManager->GetParentSize();
    const Vec2 viewCentre = m_rendererManager->ParentPixelsToMap({parent.x / 2, parent.y / 2});
    const Vec2 rectCentre = m_rendererManager->ParentPixelsToMap(GmcRectCentre(m_viewRect));
    return {rectCentre.x - viewCentre.x, rectCentre.y - viewCentre.y};
}

void CGameMapCinematicFrame::CenterOn(const Vec2& mapPoint) {
    ASSERTMSG(GetChildFrame(GMC_CHILD_DIALOG), "frameId");
    if (!m_rendererManager)
        return;
    const float zoom = m_rendererManager->GetZoom();
    const Vec2 centre = m_rendererManager->GetCenter();
    // The offset is needed at zoom 0, where the camera will end up. The zoom is therefore switched
    // at once, measured, and put back together with the centre, so that the visible move below
    // starts from the present view.
    m_rendererManager->SetZoom(0, centre, true);
    const Vec2 offset = ViewRectangleOffset();
    m_rendererManager->SetZoom(zoom, centre, true);
    m_rendererManager->SetCenter(centre, true);
    m_rendererManager->SetZoom(0, m_rendererManager->MapToContinent(mapPoint), false);
    // Subtracting the offset puts the point in the middle of the view rectangle instead of the
    // whole view. For a point (300, 200) and an offset (0, -50) the camera centre becomes (300,
    // 250), and the rectangle's centre, 50 less in y, falls on the point.
    m_rendererManager->SetCenterMap({mapPoint.x - offset.x, mapPoint.y - offset.y}, false);
}

// Finds the zoom and camera centre that show all objects in the area above the dialog's top edge.
// The camera is moved at once for each trial and put back at the end; ZoomToOverview later makes
// the real move with the stored results.
void CGameMapCinematicFrame::FitOverview() {
    const uint32_t dialog = GetChildFrame(GMC_CHILD_DIALOG);
    if (!dialog || !m_rendererManager)
        return;
    const FrameRect scene = FrameGetRect(ThisFrame());
    const FrameRect rect = {0, 0, scene.x1 - scene.x0, FrameGetRect(dialog).y0 - scene.y0};
    // Layouts repeat while the camera moves, so the search is skipped unless the scene or the
    // dialog has changed the rectangle.
    if (GmcSameRect(rect, m_viewRect))
        return;
    m_viewRect = rect;
    const float zoom = m_rendererManager->GetZoom();
    const Vec2 centre = m_rendererManager->GetCenter();
    const Vec2 middle = {(m_bounds[0] + m_bounds[2]) / 2, (m_bounds[1] + m_bounds[3]) / 2};
    m_overviewZoom = GMC_OVERVIEW_ZOOM_MAX;
    // Tries 0, 0.2, 0.4 and so on up to 2.8 and takes the first zoom that fits. If the corner
    // first comes inside at step 3, the overview zoom is about 0.6; if no step fits, it stays at
    // 3.
    for (int step = 0; step * GMC_OVERVIEW_ZOOM_STEP < GMC_OVERVIEW_ZOOM_MAX; ++step) {
        const float z = float(step) * GMC_OVERVIEW_ZOOM_STEP;
        m_rendererManager->SetZoom(z, centre, true);
        const Vec2 offset = ViewRectangleOffset();
        m_overviewPosition = {middle.x - offset.x, middle.y - offset.y};
        m_rendererManager->SetCenterMap(m_overviewPosition, true);
        const Vec2 corner = m_rendererManager->MapToParentPixels({m_bounds[0], m_bounds[1]});
        // One corner is enough: the middle of the bounds is placed at the centre of the rectangle,
        // so the opposite corner mirrors this one. The rectangle starts at (0, 0), hence the
        // comparison with zero.
        if (corner.x >= 0 && corner.y >= 0) {
            m_overviewZoom = z;
            break;
        }
    }
    m_rendererManager->SetCenter(centre, true);
    m_rendererManager->SetZoom(zoom, centre, true);
}

void CGameMapCinematicFrame::ZoomToOverview() {
    if (!m_rendererManager)
        return;
    // SetZoom takes its anchor in continent coordinates, while SetCenterMap takes map coordinates,
    // so the same stored position is converted for the first call only.
    m_rendererManager->SetZoom(m_overviewZoom, m_rendererManager->MapToContinent(m_overviewPosition), false);
    m_rendererManager->SetCenterMap(m_overviewPosition, false);
}

void CGameMapCinematicFrame::FadeMarkers() {
    for (const Marker& marker : m_markers) {
        const uint32_t circle = GetChildFrame(marker.childCode);
        // A circle below full opacity is already fading, so repeated calls do not restart it. The
        // entries stay in m_markers until the circle's destroy notice removes them.
        if (circle && FrameGetOpacity(circle) == 1)
            FrameFade(circle, FRAME_FADE_DESTROY, 1, 0, GMC_MARKER_FADE_SECONDS);
    }
}

void CGameMapCinematicFrame::RevealSectors() {
    std::vector<uint32_t> ids;
    for (unsigned index = 0; index < m_mapCinematic->GetSectorCount(); ++index) {
        if (const Content::ISectorDef* sectorDef = m_mapCinematic->GetSector(index))
            ids.push_back(sectorDef->GetDataId());
    }
    // With no ids there is no override, and m_sectorsOverridden stays false so that nothing is
    // refreshed later.
    if (ids.empty())
        return;
    WorldMapDataSetDiscoveredSectors(ids.data(), uint32_t(ids.size()));
    m_sectorsOverridden = true;
}

// The override is dropped once, when it was given.
void CGameMapCinematicFrame::ResetSectorOverride() {
    if (!m_sectorsOverridden)
        return;
    m_sectorsOverridden = false;
    WorldMapDataRefreshDiscovered();
}

// Hides the world map and stops the tour, but does not change the view itself: that waits for the
// map's destroy notice in the CHILD_NOTIFY handler.
void CGameMapCinematicFrame::End() {
    if (GetChildFrame(GMC_CHILD_WORLD_MAP)) {
        FadeMarkers();
        uint32_t shown = 0;
        FrameSendMsg(GetChildFrame(GMC_CHILD_WORLD_MAP), WORLD_MAP_MSG_SET_SHOWN, &shown, nullptr);
    }
    m_state = GMC_STATE_END;
}

// The next group waits for the line of the one before; its own line clears
// the narration again, so every group waits for its own line.
void CGameMapCinematicFrame::NextGroup() {
    ++m_currentGroupIndex;
    // With -1 here, object 0 of the new group counts as new in ShowObject and gets its own panel
    // and circle.
    m_currentObject = -1;
    // The flag must be cleared before the new line is sent, or a finish notice for that line could
    // be wiped out and the tour would wait on it forever.
    m_flags &= ~GMC_FLAG_NARRATION_DONE;
    const IMapCinematicGroup* group = CurrentGroup();
    if (!group)
        return;
    const GmcDialogLine line = LineOf(*group);
    if (const uint32_t dialog = GetChildFrame(GMC_CHILD_DIALOG))
        if (const uint32_t page = CtlDialogGetPage(dialog))
            FrameSendMsg(page, GMC_DIALOG_MSG_NEXT_LINE, const_cast<GmcDialogLine*>(&line), nullptr);
    // The old circles are faded before ShowObject adds the first one of the new group, which would
    // otherwise fade with them.
    FadeMarkers();
    if (m_state != GMC_STATE_OBJECT) {
        m_timer = 0;
        ShowObject(0);
        m_state = GMC_STATE_OBJECT;
    }
}

void CGameMapCinematicFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameAdvanceMsg*>(param);
    if (msg && !m_failed)
        Advance(msg->elapsed);
}

void CGameMapCinematicFrame::Advance(float dt) {
    // Circles are tied to map positions, so the layout is redone on each frame in which the camera
    // moves.
    if (m_markers.Count() && m_rendererManager && m_rendererManager->IsViewMoving())
        FrameInvalidateLayout(ThisFrame());
    switch (m_state) {
        case GMC_STATE_WAIT:
            // A timer other than zero means an earlier advance has passed. With a cinematic at
            // hand, a first frame of 0.016 seconds only sets the timer, and the second one goes on
            // to OPEN.
            if (m_timer != 0 && m_mapCinematic) {
                if (!ComputeBounds())
                    return;
                SetState(GMC_STATE_OPEN);
                m_timer = 0;
            } else {
                m_timer += dt;
            }
            break;
        case GMC_STATE_OPEN:
            m_timer += dt;
            if (m_timer >= GMC_OPEN_SECONDS) {
                if (m_flags & GMC_FLAG_ALL_REVEALED)
                    SetState(GMC_STATE_OBJECT);
                else
                    ZoomToOverview();
                // Both branches continue in OVERVIEW. When all is revealed, SetState has already
                // shown object 0, and OVERVIEW waits for the camera to reach it instead of for a
                // zoom out.
                m_state = GMC_STATE_OVERVIEW;
            }
            break;
        case GMC_STATE_OVERVIEW:
            // Without a renderer manager the camera counts as still, so the tour does not hang
            // here.
            if (!m_rendererManager || !m_rendererManager->IsViewMoving())
                SetState(GMC_STATE_REVEAL);
            break;
        case GMC_STATE_REVEAL:
            m_timer += dt;
            if (m_timer >= GMC_REVEAL_SECONDS) {
                if (m_currentGroupIndex < 0)
                    m_currentGroupIndex = 0;
                m_timer = 0;
                ShowObject(0);
                // Set directly because ShowObject and the timer reset have just run; going through
                // SetState would repeat them.
                m_state = GMC_STATE_OBJECT;
            }
            break;
        case GMC_STATE_OBJECT: {
            m_timer += dt;
            if (m_timer < GMC_OBJECT_SECONDS)
                break;
            m_timer = 0;
            const IMapCinematicGroup* group = CurrentGroup();
            if (!group)
                return;
            // With three objects the index goes from 0 to 1 and then to 2, five seconds apart.
            // After five more seconds 3 < 3 fails and the step changes to NARRATION.
            if (unsigned(m_currentObject + 1) < group->GetMapObjectCount()) {
                ShowObject(m_currentObject + 1);
            } else {
                // The zoom out fills the time while the line is still being spoken. If it has
                // finished, the next advance moves on and no camera move is started.
                if (!(m_flags & GMC_FLAG_NARRATION_DONE))
                    ZoomToOverview();
                m_state = GMC_STATE_NARRATION;
            }
            break;
        }
        case GMC_STATE_NARRATION:
            if (!(m_flags & GMC_FLAG_NARRATION_DONE))
                break;
            // With two groups, index 0 leads to NextGroup; at index 1 the test 2 < 2 fails and the
            // tour finishes.
            if (unsigned(m_currentGroupIndex + 1) < m_mapCinematic->GetCinematicGroupCount()) {
                NextGroup();
                break;
            }
            CloseChild(GMC_CHILD_PANEL_FIRST);
            CloseChild(GMC_CHILD_PANEL_SECOND);
            if (m_flags & GMC_FLAG_ALL_REVEALED)
                SetState(GMC_STATE_END);
            else
                ZoomToOverview();
            // Replaces the END set by SetState too. On the next advance FINISH either calls End,
            // when all was revealed, or waits for the zoom out to stop.
            m_state = GMC_STATE_FINISH;
            break;
        case GMC_STATE_FINISH:
            if (m_flags & GMC_FLAG_ALL_REVEALED) {
                End();
            } else if (!m_rendererManager || !m_rendererManager->IsViewMoving()) {
                // The override is dropped only once the camera rests, so the sectors return to
                // their discovered state with the whole tour in view.
                FadeMarkers();
                ResetSectorOverride();
                m_state = GMC_STATE_FADE;
                m_timer = 0;
            }
            break;
        case GMC_STATE_FADE:
            m_timer += dt;
            if (m_timer >= GMC_FADE_SECONDS)
                End();
            break;
        case GMC_STATE_END:
            break;
        default:
            ASSERT_SWITCH_DEFAULT(m_state);
            break;
    }
}

void CGameMapCinematicFrame::OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameKeyMsg*>(param);
    // The key needs an open world map, since ending the tour works by hiding it. The END test
    // keeps a second press from ending it again.
    if (msg && msg->key == GMC_KEY_SKIP && m_state != GMC_STATE_END && GetChildFrame(GMC_CHILD_WORLD_MAP))
        End();
}

void CGameMapCinematicFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg)
        return;
    if (msg->childCode == GMC_CHILD_WORLD_MAP) {
        if (msg->notifyId == FRAME_NOTIFY_DESTROY) {
            if (ViewGetSceneKind() == VIEW_MAP_CINEMATIC)
                ViewSetSceneKind(VIEW_GAMEPLAY);
        } else if (msg->notifyId == WORLD_MAP_NOTIFY_SHOWN && !msg->param) {
            // The map can also be hidden without End having run, for instance by its own close
            // key, so the tour is ended here in that case.
            if (m_state != GMC_STATE_END)
                End();
            for (const uint32_t code :
                 {GMC_CHILD_DIALOG, GMC_CHILD_PANEL_FIRST, GMC_CHILD_PANEL_SECOND, GMC_CHILD_SKIP_HINT})
                CloseChild(code);
            // The loop runs over a copy because destroying a circle sends a destroy notice to this
            // handler, which deletes the entry from m_markers.
            for (const Marker& marker : TFArray<Marker>(m_markers))
                if (const uint32_t circle = GetChildFrame(marker.childCode))
                    FrameDestroy(circle);
        }
        return;
    }
    if (msg->childCode == GMC_CHILD_DIALOG && msg->notifyId == GMC_DIALOG_NOTIFY_LINE_FINISHED) {
        // Only the flag is recorded. Advance reads it in NARRATION, so a line that ends early does
        // not cut short the visit to the remaining objects.
        m_flags |= GMC_FLAG_NARRATION_DONE;
        return;
    }
    if (msg->notifyId == FRAME_NOTIFY_DESTROY && msg->childCode >= GMC_CHILD_MARKER_LOWEST &&
        msg->childCode < GMC_CHILD_MARKER_LIMIT) {
        for (unsigned index = 0; index < m_markers.Count(); ++index) {
            if (m_markers[index].childCode == msg->childCode) {
                m_markers.Delete(index);
                break;
            }
        }
    }
}

void CGameMapCinematicFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    if (!msg)
        return;
    FrameRect rect = {0, 0, msg->width, msg->height};
    // The display viewport replaces the frame's own size only when the device is available and the
    // viewport is not empty.
    if (GrDeviceIsAvailable()) {
        GrViewport viewport{};
        GrDevGetDisplayViewport(&viewport);
        if (viewport.x0 < viewport.x1 && viewport.y0 < viewport.y1)
            rect = {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
    }
    Place(rect, msg->width, msg->height);
}

void CGameMapCinematicFrame::Place(const FrameRect& rect, float width, float height) {
    GmcPlace(GetChildFrame(GMC_CHILD_WORLD_MAP), FRAME_MARGINS_PLACE_CENTER, rect);
    FrameRect hint = rect;
    FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &hint, GMC_SKIP_INSET_BOTTOM);
    FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &hint, GMC_SKIP_INSET_RIGHT);
    GmcPlace(GetChildFrame(GMC_CHILD_SKIP_HINT), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, hint);
    FrameRect dialog = rect;
    FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &dialog, GMC_DIALOG_INSET);
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &dialog, GMC_DIALOG_INSET);
    GmcPlace(GetChildFrame(GMC_CHILD_DIALOG), GMC_DIALOG_PLACE, dialog);
    FrameRect panel = rect;
    // For a rectangle of 1920 by 1080 at the origin, the left inset is 960 + 100 = 1060 and the
    // top inset 540, so the panel starts to the right of the centre, where the visited object is
    // shown.
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &panel, (rect.x1 - rect.x0) / 2 + GMC_PANEL_INSET);
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &panel, (rect.y1 - rect.y0) / 2);
    for (const uint32_t code : {GMC_CHILD_PANEL_FIRST, GMC_CHILD_PANEL_SECOND})
        GmcPlace(GetChildFrame(code), FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, panel);
    const Vec2 size = {width, height};
    // A resize changes where the object falls on screen, so the camera is aimed again. The index
    // is unchanged, so no new panel or circle is made.
    if ((size.x != m_lastSize.x || size.y != m_lastSize.y) && m_state == GMC_STATE_OBJECT && m_currentObject >= 0)
        ShowObject(m_currentObject);
    m_lastSize = size;
    for (const Marker& marker : m_markers) {
        const uint32_t circle = GetChildFrame(marker.childCode);
        // An entry lives from AddMarker until its circle's destroy notice, so each one is expected
        // to have a frame here.
        ASSERTMSG(circle, "frameId");
        if (circle)
            FrameSetPosAndSize(circle, {0, 0}, FrameGetNativeSize(circle));
    }
    FitOverview();
}

}  // namespace Ui::GameMapCinematic

void UiGameMapCinematicProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GameMapCinematic::CGameMapCinematicFrame::FrameProc(hdr, param, out);
}
