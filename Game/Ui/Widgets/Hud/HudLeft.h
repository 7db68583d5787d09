#pragma once
// The HUD's side panels: the left filler beside the first half of the
// skill bar (HUD child 1) and the bottom-right panel with the sector name,
// a backdrop, the compass and the inventory-announcement anchor (HUD child
// 13). The HUD root creates, places and fades both (SetFades with the
// animation controller's not-alive and defeated values). Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The right panel's children, by code.
enum : uint32_t {
    HUD_RIGHT_CHILD_BACKDROP = 0,
    HUD_RIGHT_CHILD_COMPASS = 1,
    HUD_RIGHT_CHILD_SECTOR_NAME = 2,
    HUD_RIGHT_CHILD_ANCHOR = 3,
    // The backdrop's art, 256 x 256.
    HUD_ART_RIGHT_BACKDROP = 0x7606,
    // The sector name shown while the character is in no sector.
    HUD_TEXT_NO_SECTOR = 262200,
};
inline constexpr float HUD_LEFT_WIDTH = 165;
inline constexpr float HUD_LEFT_HEIGHT = 90;
// The compass and backdrop grow by this with the command-line flag demo.
inline constexpr float HUD_RIGHT_DEMO_SCALE = 1.25f;

namespace Ui::Hud {

class ILeft {
public:
    // Nothing: the filler looks the same in every state.
    virtual void SetFades(float notAlive, float defeated) = 0;

protected:
    ~ILeft() = default;
};

class IRight {
public:
    // The panel's children fade out while the character is downed and come
    // back when it is defeated or alive again.
    virtual void SetFades(float notAlive, float defeated) = 0;

protected:
    ~IRight() = default;
};

}  // namespace Ui::Hud

// The opacity of the right panel's children for the fades.
float HudRightOpacity(float notAlive, float defeated);
// Whether a point of the right panel (local coordinates) belongs to it:
// its lower-left corner lets clicks through.
bool HudRightHitTest(float x, float y, float width, float height);

void HudLeftProc(const FrameMsgHdr* hdr, void* param, void* out);
void HudRightProc(const FrameMsgHdr* hdr, void* param, void* out);
