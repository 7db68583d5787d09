#pragma once
// The party portrait: a member's portrait art with the member's live agent
// portrait on top, a pulsing overlay while the member's character is
// downed (style PTY_PORTRAIT_STYLE_FOLLOW), a click to select the member's
// agent, a right click for the character menu, and the party tool tip (the
// member's name) while hovered. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace PortalClient {
class IUser;
}

enum : uint32_t {
    PTY_PORTRAIT_MSG_SET_USER = 72,   // IUser*, not null
    PTY_PORTRAIT_MSG_SET_INDEX = 73,  // const uint32_t*: the atlas slot (taken AND 3)
    // Styles: follow the character's life state; one picture instead of
    // the four-slot atlas.
    PTY_PORTRAIT_STYLE_FOLLOW = 0x100,
    PTY_PORTRAIT_STYLE_SINGLE = 0x200,
    // Children.
    PTY_PORTRAIT_CHILD_AGENT = 1,
    PTY_PORTRAIT_CHILD_TOOL_TIP = 2,
    PTY_PORTRAIT_CHILD_MENU = 3,
    PTY_PORTRAIT_AGENT_STYLE = 0x4508,
    PTY_PORTRAIT_MOUSE_MASK = 23,
    // The art.
    PTY_PORTRAIT_ART_SINGLE = 156988,
    PTY_PORTRAIT_ART_ATLAS = 156985,
    PTY_PORTRAIT_ART_DOWNED = 156987,
    PTY_PORTRAIT_ART_BORDER = 156990,
    PTY_PORTRAIT_SHADER = 13,
    PTY_PORTRAIT_SLOTS = 4,
};
inline constexpr float PTY_PORTRAIT_SIZE = 64;

// The atlas slot's texture rectangle (0..1) of a slot index (taken AND 3).
FrameRect PartyPortraitSlotUv(uint32_t slot);
// The brightness of the downed overlay at a pulse phase in [0, 2]: a
// triangle wave from 0 up to 1 and back, one cycle a second.
float PartyPortraitPulse(float phase);

namespace Ui::Party {

// What tests may ask of a portrait (CtlInstanceFromFrame).
class IPortraitFrame {
public:
    virtual PortalClient::IUser* GetUser() const = 0;
    virtual uint32_t GetSlot() const = 0;
    // Whether the downed overlay pulses (the advance subscription stands).
    virtual bool IsPulsing() const = 0;
    virtual float GetPhase() const = 0;

protected:
    ~IPortraitFrame() = default;
};

}  // namespace Ui::Party

void PartyPortraitProc(const FrameMsgHdr* hdr, void* param, void* out);
// The party tool tip: the name of the user given as its create parameter.
void PartyTooltipProc(const FrameMsgHdr* hdr, void* param, void* out);
