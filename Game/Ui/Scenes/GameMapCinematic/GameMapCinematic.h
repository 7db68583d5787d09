#pragma once
// The map cinematic scene (scene kind 14): a narrated tour over the world
// map. It waits for the map layout context's cinematic, opens the world
// map full screen, zooms out over every object of the tour, uncovers the
// tour's sectors, then visits the objects of each group in turn (a circle,
// an info panel and the camera moving to the object) while the
// map-cinematic dialog speaks the group's line; each group waits for its
// own line to finish. At the end the world map closes and the view goes on
// to gameplay; key command 164 ends the tour at once. A cinematic the
// scene cannot play (no groups, or a group, object or sector it counts but
// does not return) ends the scene with an Error line. docs/map-cinematics.md.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/MapLayout/Cli/MlCliCinematic.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/Ui/Scenes/GameMapCinematic/GmcCircle.h"
#include "Game/Ui/Scenes/GameMapCinematic/GmcDialog.h"

#include <cstdint>

namespace Ui::WorldMapManagers {
class IRendererManager;
}

enum : uint32_t {
    GMC_CHILD_WORLD_MAP = 0,
    GMC_CHILD_PANEL_FIRST = 1,  // the info panels take 1 and 2 in turn
    GMC_CHILD_PANEL_SECOND = 2,
    GMC_CHILD_DIALOG = 3,
    GMC_CHILD_SKIP_HINT = 4,
    GMC_CHILD_MARKER_FIRST = 21,  // then 22, 23, ...
};

// The tour's steps.
enum : uint32_t {
    GMC_STATE_WAIT = 0,       // for the cinematic (and one frame)
    GMC_STATE_OPEN = 1,       // the world map opens
    GMC_STATE_OVERVIEW = 2,   // zooming out over the objects
    GMC_STATE_REVEAL = 3,     // the sectors uncovered
    GMC_STATE_OBJECT = 4,     // an object of the group on view
    GMC_STATE_NARRATION = 5,  // the group's objects seen; its line goes on
    GMC_STATE_FINISH = 6,     // the last group done
    GMC_STATE_FADE = 7,       // the override gone, a second to look
    GMC_STATE_END = 8,        // the world map closing
    GMC_STATES = 9,
};

enum : uint32_t {
    GMC_FLAG_ALL_REVEALED = 0x1,
    GMC_FLAG_NARRATION_DONE = 0x2,
};

enum : uint32_t {
    GMC_KEY_SKIP = 164,
    GMC_KEY_REGISTER_FLAGS = 4,
    GMC_TEXT_SKIP_HINT = 49092,
};

inline constexpr float GMC_OPEN_SECONDS = 1.5f;
inline constexpr float GMC_REVEAL_SECONDS = 1.0f;
inline constexpr float GMC_OBJECT_SECONDS = 5.0f;
inline constexpr float GMC_FADE_SECONDS = 1.0f;
inline constexpr float GMC_MARKER_FADE_SECONDS = 0.25f;
inline constexpr float GMC_OVERVIEW_ZOOM_STEP = 0.2f;
inline constexpr float GMC_OVERVIEW_ZOOM_MAX = 3.0f;

void UiGameMapCinematicProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui::GameMapCinematic {

class CGameMapCinematicFrame final : public TCtlInstance<CGameMapCinematicFrame>,
                                     public MapLayoutClient::IContextNotify,
                                     public IGmcPositionConverter {
public:
    CGameMapCinematicFrame();
    ~CGameMapCinematicFrame();
    CGameMapCinematicFrame(const CGameMapCinematicFrame&) = delete;
    CGameMapCinematicFrame& operator=(const CGameMapCinematicFrame&) = delete;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);

    // MapLayoutClient::IContextNotify: the state is the speaker's agent id.
    void OnMapCinematic(MapLayoutClient::IMapCinematic* cinematic, uint32_t speakerAgentId) override;
    // IGmcPositionConverter
    Vec2 MapToFrameOffset(Vec2 mapPosition) override;

    uint32_t GetState() const { return m_state; }
    uint32_t GetFlags() const { return m_flags; }
    int32_t GetCurrentGroupIndex() const { return m_currentGroupIndex; }
    int32_t GetCurrentObject() const { return m_currentObject; }
    unsigned GetMarkerCount() const { return m_markers.Count(); }
    float GetOverviewZoom() const { return m_overviewZoom; }
    Vec2 GetOverviewPosition() const { return m_overviewPosition; }

private:
    struct Marker {
        uint32_t childCode;
        float x, y;
    };

    void SetState(uint32_t state);
    void EnterOpen();
    // Whether the cinematic's parts are all there; an Error line and the
    // way to gameplay when not.
    bool ComputeBounds();
    void Fail(const char* what);
    void ShowObject(int32_t index);
    void ShowPanel(const MapLayoutClient::IMapCinematicObject& object);
    void AddMarker(const Vec2& position);
    void CenterOn(const Vec2& mapPoint);
    void FitOverview();
    void ZoomToOverview();
    // The map-space offset from the view's centre to the centre of the
    // view rectangle, at the renderer's zoom now.
    Vec2 ViewRectangleOffset() const;
    void FadeMarkers();
    void RevealSectors();
    void ResetSectorOverride();
    void End();
    void NextGroup();
    void CloseChild(uint32_t childCode);
    // The group on view, with its narration line.
    const MapLayoutClient::IMapCinematicGroup* CurrentGroup();
    GmcDialogLine LineOf(const MapLayoutClient::IMapCinematicGroup& group) const;
    void Advance(float dt);
    void Place(const FrameRect& rect, float width, float height);

    TFArray<Marker> m_markers;
    Vec2 m_lastSize{0, 0};
    uint32_t m_nextMarkerCode = GMC_CHILD_MARKER_FIRST;
    int32_t m_currentObject = -1;
    uint32_t m_flags = 0;
    WorldMapManagers::IRendererManager* m_rendererManager = nullptr;
    float m_bounds[4];
    FrameRect m_viewRect{0, 0, 0, 0};
    Vec2 m_overviewPosition{0, 0};
    float m_overviewZoom = 0;
    uint32_t m_speakerAgentId = 0;
    uint32_t m_state = GMC_STATE_WAIT;
    float m_timer = 0;
    MapLayoutClient::IMapCinematic* m_mapCinematic = nullptr;
    int32_t m_currentGroupIndex = -1;
    // Once a part of the cinematic was missing the scene only waits to go.
    bool m_failed = false;
    // The world map draws the tour's sectors uncovered.
    bool m_sectorsOverridden = false;
};

}  // namespace Ui::GameMapCinematic
