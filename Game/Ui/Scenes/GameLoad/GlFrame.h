#pragma once
// The game load scene (scene kinds 13 and 15): the full-screen frame shown
// while the client loads a map. The map's loading image sits in a border
// whose four strips start at random places drawn once per scene; below it
// a column holds the map name, the map's completion meter row (for maps
// that track progress) and the loading progress bar. The map comes
// with the view's broadcast FRAME_MSG_MAP_LOAD (the map id); a map id
// without a definition shows the id as the name, with no image. The scene
// takes no input. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Services/Sizing/Sizing.h"

#include <cstdint>

// Children of the scene by child code.
enum : uint32_t {
    GL_FRAME_CHILD_COMPLETION = 0,  // the map-completion meter row, for maps that track progress
    GL_FRAME_CHILD_PROGRESS = 1,    // the loading progress bar
    GL_FRAME_CHILD_CORNER = 3,      // an empty text at the top left; none in a demonstration
    GL_FRAME_CHILD_NAME = 4,        // the map name
};

enum : uint32_t {
    GL_FRAME_ART_BORDER = 156854,    // the border's archive file id
    GL_FRAME_TEXT_LITERAL = 49787,   // l1: a name or the map id, verbatim
};

// The border's strips, in the order of the scene's phases.
enum : uint32_t { GL_FRAME_SIDE_LEFT, GL_FRAME_SIDE_RIGHT, GL_FRAME_SIDE_TOP, GL_FRAME_SIDE_BOTTOM, GL_FRAME_SIDES };

inline constexpr float GL_FRAME_IMAGE_WIDTH = 1024;  // the loading image's art
inline constexpr float GL_FRAME_IMAGE_HEIGHT = 512;
inline constexpr float GL_FRAME_BORDER_THICKNESS = 32;
inline constexpr float GL_FRAME_BORDER_OUTSET = 12;   // how far the strips reach outside the image
inline constexpr float GL_FRAME_COLUMN_MIN_HEIGHT = 140;
inline constexpr float GL_FRAME_TOP_MARGIN = 20;
inline constexpr float GL_FRAME_PROGRESS_WIDTH = 640;

// The loading image's place in a scene rectangle whose column is
// columnHeight high: the area above the column's band (at least
// GL_FRAME_COLUMN_MIN_HEIGHT) and below the top margin, filled by the image
// at its aspect and centred. The empty rectangle (all zero) when that area
// has no width or height.
FrameRect GlFrameImageRect(const FrameRect& scene, float columnHeight);

void UiScnGameLoadProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Content {
class IMapDef;
}

namespace Ui::GameLoad {

class CGameLoadFrame final : public TCtlInstance<CGameLoadFrame> {
public:
    CGameLoadFrame();
    ~CGameLoadFrame();
    CGameLoadFrame(const CGameLoadFrame&) = delete;
    CGameLoadFrame& operator=(const CGameLoadFrame&) = delete;

    void OnCreate(const void* record);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    // The definition of the map being loaded, looked up anew on each call
    // (a map's own content may replace it during the load); null until the
    // map comes, and for a map without a definition.
    const Content::IMapDef* GetMapDef() const;
    // Where each border strip starts along the art, in [0, 1): left,
    // right, top, bottom.
    const float* GetPhases() const { return m_phases; }
    const FrameRect& GetImageRect() const { return m_imageRect; }

private:
    uint32_t CreateText(uint32_t childCode, int32_t style, uint32_t color);
    void BuildColumn();
    void OnMapLoad(uint32_t mapId);
    void ShowCompletion();
    void DrawImage() const;
    void DrawBorder() const;

    bool m_hasMap = false;
    uint32_t m_mapId = 0;
    float m_phases[GL_FRAME_SIDES];
    SizingLayout m_sizing;
    FrameRect m_imageRect{};
};

}  // namespace Ui::GameLoad
