/*
 * Runs the HUD's two side panels. The left one answers a fixed size and keeps track of the
 * controlled character; the right one creates four children, places them whenever it is sized,
 * fades them together and shows the current sector's name. Frame messages come in through the two
 * procedures at the end, while character and sector changes arrive through the notify interfaces
 * registered in the constructors. The right panel finds its children by code at each use and skips
 * an absent one. Its natural size and its layout share the same scale and compass margins, so they
 * have to change together.
 */
#include "Game/Ui/Widgets/Hud/HudLeft.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Param/Param.h"
#include "Game/Sector/Cli/SctCliContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Compass/Compass.h"
#include "Game/Ui/Widgets/Hud/HudChildren.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace {

constexpr uint32_t HUD_PANEL_MOUSE = 0x10;
constexpr float HUD_RIGHT_BACKDROP_ART = 256;
// Insets are measured from the panel's right and bottom edges, with y growing upwards from the
// bottom. The demo scale does not multiply them.
constexpr float HUD_RIGHT_BACKDROP_BOTTOM = 9;
// The compass's two insets are lower limits: CompassMargins raises them when the bezel reaches
// further.
constexpr float HUD_RIGHT_COMPASS_RIGHT = 15;
constexpr float HUD_RIGHT_COMPASS_BOTTOM = 27;
constexpr float HUD_RIGHT_NAME_RIGHT = 15;
constexpr float HUD_RIGHT_NAME_BOTTOM = 12;
constexpr float HUD_RIGHT_ANCHOR_RIGHT = 12;
constexpr float HUD_RIGHT_ANCHOR_BOTTOM = 24;
// Size of the lower-left corner that lets clicks through, the same at either scale.
constexpr float HUD_RIGHT_PASS_WIDTH = 10;
constexpr float HUD_RIGHT_PASS_HEIGHT = 50;
constexpr int32_t HUD_RIGHT_NAME_STYLE = 3;
constexpr uint32_t HUD_RIGHT_NAME_FLAGS = 0x40;

// The flag is read at each call and not stored, so the natural size and the layout agree as long
// as the flag stays the same between them.
float HudRightScale() {
    return ParamGetFlag(PARAM_FLAG_DEMO) ? HUD_RIGHT_DEMO_SCALE : 1.0f;
}

}  // namespace

float HudRightOpacity(float notAlive, float defeated) {
    // x is how far the panel is hidden. Fades (1, 0) give min(1, 1) = 1, so opacity 0; (1, 0.75)
    // give min(1, 0.25) = 0.25, so opacity 0.75; (1, 1) give 0, fully visible again. Inputs within
    // 0 to 1 keep the result there too.
    const float x = std::min(std::max(notAlive, defeated), 1 - std::min(notAlive, defeated));
    return 1 - x;
}

bool HudRightHitTest(float x, float y, float width, float height) {
    // The right and top edges are outside: with width 205, x = 205 misses.
    const bool inside = x >= 0 && y >= 0 && x < width && y < height;
    // Both limits must hold for a point to pass through: (5, 40) does, while (10, 40) and (5, 50)
    // still hit.
    return inside && !(x < HUD_RIGHT_PASS_WIDTH && y < HUD_RIGHT_PASS_HEIGHT);
}

namespace Ui::Hud {

class CLeft final : public TFrame<CLeft, ILeft>, public CharClient::IContextNotify {
public:
    CLeft() { CharClientContext()->AddNotify(this); }
    ~CLeft() { CharClientContext()->RemoveNotify(this); }

    void OnCreate(const void*) {
        FrameEnableMouse(ThisFrame(), HUD_PANEL_MOUSE);
        // Takes the starting character, because the next change notice is checked against it.
        m_controlledCharacter = CharClientContext()->GetControlledCharacter();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = HUD_LEFT_WIDTH;
        msg->answer[1] = HUD_LEFT_HEIGHT;
    }

    void SetFades(float, float) override {}

    // The notice carries only the old character; the new one is read from the context, which must
    // therefore have switched before it notifies.
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override {
        ASSERTMSG(previous == m_controlledCharacter, "oldControlledCharacter == m_controlledCharacter");
        m_controlledCharacter = CharClientContext()->GetControlledCharacter();
    }

private:
    // Only stored and compared in this class, never dereferenced.
    CharClient::CCharacter* m_controlledCharacter = nullptr;
};

class CRight final : public TFrame<CRight, IRight>, public SectorClient::ISectorNotify {
public:
    CRight() { SctCliContextGet()->AddNotify(this); }
    // Once the sector context has announced its end, the panel has already left its list and must
    // not reach for it again.
    ~CRight() {
        if (m_listening)
            SctCliContextGet()->RemoveNotify(this);
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        struct Child {
            uint32_t code, style;
            int32_t layer;
            FFrameProc proc;
        };
        // The codes must match the enum in HudLeft.h, since later lookups go by them. Each child
        // has its own layer, which differs from its place in this list: the anchor comes last but
        // has layer 2, below the name's 3.
        const Child children[] = {
            {HUD_RIGHT_CHILD_BACKDROP, 0xB0, 0, SimpleImageFrameProc},
            {HUD_RIGHT_CHILD_COMPASS, 0x30, 1, HUD_RIGHT_COMPASS_PROC},
            {HUD_RIGHT_CHILD_SECTOR_NAME, 0x10, 3, CtlTextFrameProc},
            {HUD_RIGHT_CHILD_ANCHOR, 0x30, 2, HUD_RIGHT_ANCHOR_PROC},
        };
        for (const Child& child : children) {
            if (const uint32_t frame = FrameCreate(self, child.style, child.code, child.proc, nullptr))
                FrameSetLayer(frame, child.layer);
        }
        if (const uint32_t name = GetChildFrame(HUD_RIGHT_CHILD_SECTOR_NAME)) {
            CtlTextSetStyle(name, HUD_RIGHT_NAME_STYLE);
            CtlInstanceFromFrame<ICtlText>(name)->SetTextFlags(HUD_RIGHT_NAME_FLAGS);
        }
        // Shows the sector already entered, as OnSectorEntered reports only later ones. It has to
        // follow the creation loop: without the name child ShowSector returns at once.
        ShowSector(SctCliContextGet()->GetCurrentSector());
        if (const uint32_t backdrop = GetChildFrame(HUD_RIGHT_CHILD_BACKDROP)) {
            const float art[2] = {HUD_RIGHT_BACKDROP_ART, HUD_RIGHT_BACKDROP_ART};
            CtlInstanceFromFrame<ISimpleImageFrame>(backdrop)->SetImageFull(CUiArtName(HUD_ART_RIGHT_BACKDROP).Get(),
                                                                           art);
        }
        FrameEnableMouse(self, HUD_PANEL_MOUSE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameHitTestMsg*>(param);
        // The answer pointer may be null, in which case nothing is written.
        if (msg->answer)
            *msg->answer = HudRightHitTest(msg->x, msg->y, msg->width, msg->height) ? 1 : 0;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        Layout(*static_cast<const FrameSizedMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Each side is the compass plus one margin: 190 + 33 = 223 plain, 237.5 + 41.25 = 278.75
        // with the demo flag. Without a compass child only the margins remain.
        const Vec2 compass = CompassSize();
        const Vec2 margins = CompassMargins();
        msg->answer[0] = margins.x + compass.x;
        msg->answer[1] = margins.y + compass.y;
    }

    void SetFades(float notAlive, float defeated) override {
        const float opacity = HudRightOpacity(notAlive, defeated);
        // The opacity goes to the children, so the panel's own frame keeps its opacity.
        for (uint32_t code : {HUD_RIGHT_CHILD_COMPASS, HUD_RIGHT_CHILD_BACKDROP, HUD_RIGHT_CHILD_ANCHOR,
                              HUD_RIGHT_CHILD_SECTOR_NAME}) {
            if (const uint32_t child = GetChildFrame(code))
                FrameSetOpacity(child, opacity);
        }
    }

    void OnSectorEntered(const Content::ISectorDef* sectorDef) override { ShowSector(sectorDef); }
    // Unregisters while the context can still be reached, and clears the flag so that the
    // destructor does not do it a second time.
    void OnSectorContextDestroyed() override {
        SctCliContextGet()->RemoveNotify(this);
        m_listening = false;
    }

private:
    // The sector's name, or the no-sector text without a sector or name.
    void ShowSector(const Content::ISectorDef* sectorDef) const {
        const uint32_t name = GetChildFrame(HUD_RIGHT_CHILD_SECTOR_NAME);
        if (!name)
            return;
        // Text id 0 counts as no name. A null sector, id 0 and a text that cannot be fetched all
        // end in the no-sector text.
        const uint32_t textId = sectorDef ? sectorDef->GetTextName() : 0;
        const char16_t* coded = textId ? Content::ContentTextGet(textId) : nullptr;
        CtlTextSetCodedText(name, coded ? coded : TextFormat(HUD_TEXT_NO_SECTOR, TEXT_PARAM_END));
    }

    // The compass's natural size at the panel's scale.
    Vec2 CompassSize() const {
        const uint32_t compass = GetChildFrame(HUD_RIGHT_CHILD_COMPASS);
        const Vec2 size = compass ? FrameGetNativeSize(compass) : Vec2{0, 0};
        const float s = HudRightScale();
        return {size.x * s, size.y * s};
    }
    // The compass's room from the panel's right and bottom edges: at
    // least the bezel's reach, so that the bezel stays on the screen.
    static Vec2 CompassMargins() {
        // The reach grows with the scale but the fixed insets do not. A reach of 33 exceeds both
        // 15 and 27, so both margins become 33, or 41.25 in the demo.
        const float reach = COMPASS_BEZEL_REACH * HudRightScale();
        return {std::max(HUD_RIGHT_COMPASS_RIGHT, reach), std::max(HUD_RIGHT_COMPASS_BOTTOM, reach)};
    }

    void Layout(const FrameSizedMsg& sized) const {
        const float w = sized.width;
        const float s = HudRightScale();
        if (const uint32_t name = GetChildFrame(HUD_RIGHT_CHILD_SECTOR_NAME)) {
            // On a panel narrower than the right inset, the right edge stops at x0 instead of
            // crossing it.
            FrameRect margins = {sized.x0, sized.y0 + HUD_RIGHT_NAME_BOTTOM,
                                 std::max(sized.x1 - HUD_RIGHT_NAME_RIGHT, sized.x0), sized.y1};
            // Likewise for height: on a panel 8 high the bottom inset of 12 would pass the top, so
            // y0 is pulled back to y1 and the rectangle is empty, not inverted.
            margins.y0 = std::min(margins.y0, margins.y1);
            FrameSetMargins(name, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_BOTTOM, &margins, nullptr);
        }
        if (const uint32_t backdrop = GetChildFrame(HUD_RIGHT_CHILD_BACKDROP)) {
            // The backdrop is aligned to the right edge and may stick out on the left: on a panel
            // 223 wide its x is 223 - 256 = -33.
            const float side = HUD_RIGHT_BACKDROP_ART * s;
            FrameSetPosAndSize(backdrop, {w - side, HUD_RIGHT_BACKDROP_BOTTOM}, {side, side});
        }
        if (const uint32_t compass = GetChildFrame(HUD_RIGHT_CHILD_COMPASS)) {
            const Vec2 size = CompassSize();
            const Vec2 margins = CompassMargins();
            // At the natural width the compass starts at the left edge: 223 - 33 - 190 = 0. Extra
            // width moves it right, keeping its distance from the right edge.
            FrameSetPosAndSize(compass, {w - margins.x - size.x, margins.y}, size);
        }
        if (const uint32_t anchor = GetChildFrame(HUD_RIGHT_CHILD_ANCHOR)) {
            // The same clamping as for the name, with the anchor's own insets, but placed against
            // the right edge instead of centred.
            FrameRect margins = {sized.x0, sized.y0 + HUD_RIGHT_ANCHOR_BOTTOM,
                                 std::max(sized.x1 - HUD_RIGHT_ANCHOR_RIGHT, sized.x0), sized.y1};
            margins.y0 = std::min(margins.y0, margins.y1);
            FrameSetMargins(anchor, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_BOTTOM, &margins, nullptr);
        }
    }

    // True from the start because the constructor registers; false once the sector context has
    // gone.
    bool m_listening = true;
};

}  // namespace Ui::Hud

// Hands each message to CLeft's frame class, which calls the handlers above.
void HudLeftProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Hud::CLeft::FrameProc(hdr, param, out);
}

void HudRightProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Hud::CRight::FrameProc(hdr, param, out);
}
