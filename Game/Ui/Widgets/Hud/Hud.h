#pragma once
// The combat heads-up display of the gameplay scene: the band along the
// bottom of the screen that holds the skill bar's halves, the health orb,
// the endurance, buff and profession bars, the weapon-swap, stance and
// evade buttons, the death-penalty and broken-equipment indicators, the
// experience bar, the side panels and the animated overlay. It binds its
// children to the controlled character, lays them out about the screen's
// centre, paints its background art and fades its children by the UI
// animation controller. The HUD remote holds the quick-launch tray in the
// top-left corner and dims it while the player does not need it.
// The gameplay scene creates both (HudProc as its child 15, HudRemoteProc
// as its child 16, each with style 0x10 and no create parameter).
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The HUD's children, by code (docs/hud.md lists class, procedure, natural
// size and layer of each).
enum : uint32_t {
    HUD_CHILD_EXPERIENCE_BAR = 0,
    HUD_CHILD_LEFT_PANEL = 1,
    HUD_CHILD_SKILLBAR_FIRST_HALF = 2,
    HUD_CHILD_PROFESSION_BAR = 3,
    HUD_CHILD_WEAPON_SWAP = 4,
    HUD_CHILD_COMBAT_STANCE = 5,
    HUD_CHILD_HEALTH_ORB = 6,
    HUD_CHILD_BUFF_BAR = 7,
    HUD_CHILD_DEATH_PENALTY = 8,
    HUD_CHILD_BROKEN_EQUIPMENT = 9,
    HUD_CHILD_EVADE = 10,
    HUD_CHILD_ENDURANCE_BAR = 11,
    HUD_CHILD_SKILLBAR_SECOND_HALF = 12,
    HUD_CHILD_RIGHT_PANEL = 13,
    HUD_CHILD_ANIM_OVERLAY = 14,
    HUD_CHILDREN = 15,
    // The remote's one child.
    HUD_REMOTE_CHILD_TRAY = 0,
    // Control message 72: binds a child; its param is the character
    // (CharClient::CCharacter*) or the character's agent (IAgent*), null
    // for none.
    HUD_MSG_SET_CHARACTER = 72,
    // The layer the scene gives each.
    HUD_SCENE_LAYER = 300007,
    HUD_REMOTE_SCENE_LAYER = 300010,
};

// The HUD's art (archive file ids): the five background quads and the
// remote's strip.
enum : uint32_t {
    HUD_ART_CORNER = 0x7600,        // 512 x 256, the bottom-right corner
    HUD_ART_STRIP_LEFT = 0x7601,    // 1024 x 128
    HUD_ART_STRIP_RIGHT = 0x7602,   // 1024 x 128
    HUD_ART_MOVEMENT = 0x7603,      // 1024 x 128, while the character moves
    HUD_ART_STATE = 0x7604,         // 1024 x 256, while the state flag is set
    HUD_ART_REMOTE_STRIP = 0x7605,  // 512 x 64
};
inline constexpr float HUD_WIDTH_MAX = 1024;

namespace CharClient {
class CCharacter;
}

namespace Ui::Hud {

// The HUD's own interface: the character it is bound to (null for none).
class IHudFrame {
public:
    virtual CharClient::CCharacter* GetCharacter() const = 0;

protected:
    ~IHudFrame() = default;
};

}  // namespace Ui::Hud

namespace Ui {

// The remote's interface: whether the tray is meant to be bright.
class IHudRemote {
public:
    virtual bool IsBright() const = 0;

protected:
    ~IHudRemote() = default;
};

}  // namespace Ui

// The animation controller's values the HUD fades by, each 0..1: not alive
// (a), defeated (b), the profession mode (p), the movement state (m), the
// state flag (s3) and the movement's activity (s15).
struct HudFades {
    float notAlive, defeated, professionMode, movementState, stateFlag, movementActive;
};

// The opacities the fades give: the health orb and the overlay (h), the
// other meters and buttons (l), the experience bar and the background's
// corner; and the five background quads' alpha bytes in paint order.
struct HudOpacities {
    float health, meters, experience;
    uint8_t background[5];
};
HudOpacities HudComputeOpacities(const HudFades& fades);
// The current values of the UI animation controller.
HudFades HudReadFades();

// The HUD's natural height from its children's natural heights (by code).
float HudNaturalHeight(const float childHeights[HUD_CHILDREN]);

// Whether the remote's tray should be bright: a dialog it follows open, the
// cursor over it or a controller flag set, and the character not downed.
bool HudRemoteIsBright(bool dialogOpen, bool hovered, bool controllerFlag, bool downed);

void HudProc(const FrameMsgHdr* hdr, void* param, void* out);
void HudRemoteProc(const FrameMsgHdr* hdr, void* param, void* out);
