#pragma once
// What the HUD and its right panel create: each child's code, style, layer,
// how it is bound and its frame procedure. The children whose widgets are
// not part of the program yet are least frames: empty frames of the
// widgets' natural sizes (HudLeastProc), each one line of the tables to
// swap for the widget's own procedure. Client context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Widgets/Hud/Hud.h"

#include <cstdint>
#include <limits>

namespace CharClient {
class CCharacter;
}

// How a HUD child learns of the controlled character (control message 72).
enum HudBind : uint8_t {
    HUD_BIND_NONE,
    HUD_BIND_CHARACTER,  // the character
    HUD_BIND_AGENT,      // the character's agent
};

// The layer of a child that keeps the default one.
inline constexpr int32_t HUD_LAYER_DEFAULT = std::numeric_limits<int32_t>::min();

struct HudChildDesc {
    uint32_t code;
    uint32_t style;
    int32_t layer;
    HudBind bind;
    FFrameProc proc;
};

// An empty frame of a fixed natural size, standing for a widget not built.
template <int Width, int Height>
void HudLeastProc(const FrameMsgHdr* hdr, void* param, void*) {
    if (hdr && hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = float(Width);
        msg->answer[1] = float(Height);
    }
}

// The HUD's children in creation order (codes 0 to 14).
extern const HudChildDesc HUD_CHILD_TABLE[HUD_CHILDREN];
// The order in which SetCharacter binds the children.
inline constexpr uint32_t HUD_BIND_ORDER[] = {
    HUD_CHILD_SKILLBAR_FIRST_HALF, HUD_CHILD_SKILLBAR_SECOND_HALF, HUD_CHILD_PROFESSION_BAR, HUD_CHILD_EVADE,
    HUD_CHILD_BUFF_BAR, HUD_CHILD_COMBAT_STANCE, HUD_CHILD_WEAPON_SWAP, HUD_CHILD_EXPERIENCE_BAR};

// Gives the death-penalty indicator its character (the widget's
// SetCharacter; nothing for the least frame).
void HudDeathPenaltySetCharacter(uint32_t frameId, CharClient::CCharacter* character);

// The right panel's compass and inventory-announcement anchor.
extern const FFrameProc HUD_RIGHT_COMPASS_PROC;
extern const FFrameProc HUD_RIGHT_ANCHOR_PROC;
