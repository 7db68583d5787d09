/*
 * Draws a party member's portrait and lets the mouse select the member, open its menu or show its
 * name. A set-user message binds the frame to a user and, if the user has a character, hands that
 * character's agent to a child portrait; otherwise the child is hidden and a bordered picture
 * shows. With the follow style the frame also listens to the character, whose life events start or
 * stop a pulse that advance messages drive and painting reads. m_character is non-null while the
 * frame is registered with that character, and Unlisten ends both together.
 */
#include "Game/Ui/Widgets/Party/PtyPortrait.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"
#include "Game/Ui/Widgets/Party/PtyCommon.h"

#include <cmath>

namespace {

constexpr Vec2 PTY_PORTRAIT_ART_SIZE = {128, 128};
constexpr Vec2 PTY_PORTRAIT_ATLAS_SIZE = {256, 256};
// The part of a 128-texel picture (or slot) that covers the frame.
constexpr FrameRect PTY_PORTRAIT_SHOWN_PART = {32, 32, 96, 96};
constexpr uint32_t PTY_PORTRAIT_LAYER_ART = 0, PTY_PORTRAIT_LAYER_OVERLAY = 1, PTY_PORTRAIT_LAYER_BORDER = 3;
constexpr uint32_t PTY_PORTRAIT_PLAIN_SHADER = 1;
constexpr uint32_t PTY_PORTRAIT_MOUSE_LEFT = 0, PTY_PORTRAIT_MOUSE_RIGHT = 2;
constexpr uint32_t PTY_TOOLTIP_CHILD_TEXT = 0;
constexpr uint32_t PTY_TOOLTIP_TEXT_STYLE = 48;

}  // namespace

// Bit 0 of the slot picks the column and bit 1 the row of a 2 by 2 atlas. Slot 1 gives {128, 0,
// 256, 128} and slot 3 gives {128, 128, 256, 256}, before the conversion to texture coordinates.
// Higher bits are ignored.
FrameRect PartyPortraitSlotUv(uint32_t slot) {
    const float x = (slot & 1) ? 128.0f : 0.0f;
    const float y = (slot & 2) ? 128.0f : 0.0f;
    return UiRectToUv(PTY_PORTRAIT_ATLAS_SIZE, {x, y, x + 128, y + 128});
}

// A triangle wave with period 2: the result rises over even whole numbers and falls over odd ones.
// Phase 0.25 gives 0.25, phase 1.25 gives 0.75, and phase 2 is back at 0.
float PartyPortraitPulse(float phase) {
    const float whole = std::floor(phase);
    const float part = phase - whole;
    return (int64_t(whole) % 2 == 0) ? part : 1 - part;
}

namespace Ui::Party {

class CPortraitFrame final : public TFrame<CPortraitFrame, IPortraitFrame>, public CharClient::ICharacterNotify {
public:
    // Without this the character would keep notifying a destroyed frame.
    ~CPortraitFrame() { Unlisten(); }

    void OnCreate(const PortalClient::IUser* user) {
        // The user is only stored here; listening to the character and filling the agent portrait
        // wait for the set-user message.
        m_user = const_cast<PortalClient::IUser*>(user);
        FrameCreate(ThisFrame(), PTY_PORTRAIT_AGENT_STYLE, PTY_PORTRAIT_CHILD_AGENT, AgentStatusPortraitProc, nullptr);
        FrameEnableMouse(ThisFrame(), PTY_PORTRAIT_MOUSE_MASK);
        StopPulse();
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        // The row index arrives by address and is copied at once. The mask keeps it inside the
        // atlas and relies on the slot count being a power of two: with four slots, index 5
        // becomes slot 1. An index message without data leaves the slot as it was.
        if (hdr.msgId == PTY_PORTRAIT_MSG_SET_USER)
            SetUser(static_cast<PortalClient::IUser*>(param));
        else if (hdr.msgId == PTY_PORTRAIT_MSG_SET_INDEX && param)
            m_slot = *static_cast<const uint32_t*>(param) & (PTY_PORTRAIT_SLOTS - 1);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
        // The phase moves by 2 for each unit of elapsed time, so one unit is a full rise and fall.
        m_phase += 2 * (advance ? advance->elapsed : 0);
        // The pulse repeats every 2, so the subtraction does not change the brightness: 1.9 plus 2
        // * 0.1 is 2.1, which becomes 0.1.
        if (m_phase > 2)
            m_phase -= 2;
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = PTY_PORTRAIT_SIZE;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameSetPosAndSize(GetChildFrame(PTY_PORTRAIT_CHILD_AGENT), {0, 0}, {msg->width, msg->height});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect frame = {paint->x0, paint->y0, paint->x1, paint->y1};
        // The quad reaches beyond the frame so that only the middle of the picture covers it: for
        // a 64 by 64 frame the whole picture spans 128 by 128, 32 past each edge.
        const FrameRect quad = UiImageRectForSubRect(frame, PTY_PORTRAIT_ART_SIZE, PTY_PORTRAIT_SHOWN_PART);
        const bool follow = hdr.style & PTY_PORTRAIT_STYLE_FOLLOW;
        // A frame that follows no character paints as alive, so it shows neither the dead look nor
        // the downed overlay.
        const uint32_t state = follow && m_character ? m_character->GetLifeState() : CharClient::CHAR_LIFE_ALIVE;
        FrameContentParams params;
        params.Init();
        if (hdr.style & PTY_PORTRAIT_STYLE_SINGLE) {
            UiArtDrawQuad(ThisFrame(), PTY_PORTRAIT_ART_SINGLE, PTY_PORTRAIT_SHADER, PTY_PORTRAIT_ART_SIZE, params, quad,
                          PTY_PORTRAIT_LAYER_ART);
        }
        else {
            params.SetTextureRectAll(PartyPortraitSlotUv(m_slot));
            // Death travels in the first inset value of the draw parameters: 1 when dead, 0 in any
            // other state, downed included.
            const float dead = state == CharClient::CHAR_LIFE_DEAD ? 1.0f : 0.0f;
            params.SetInsets(dead, 0, 0, 0);
            UiArtDrawQuad(ThisFrame(), PTY_PORTRAIT_ART_ATLAS, PTY_PORTRAIT_SHADER, PTY_PORTRAIT_ATLAS_SIZE, params, quad,
                          PTY_PORTRAIT_LAYER_ART);
        }
        // The overlay uses the same slot and quad as the picture below it, so the two line up.
        if (state == CharClient::CHAR_LIFE_DOWNED) {
            FrameContentParams overlay;
            overlay.Init();
            overlay.SetTextureRectAll(PartyPortraitSlotUv(m_slot));
            // All four bytes get the same value, so colour and alpha fade together: a pulse of 0.5
            // gives 127 and the colour 0x7F7F7F7F.
            const uint32_t b = uint32_t(255 * PartyPortraitPulse(m_phase));
            overlay.SetColor(b << 24 | b << 16 | b << 8 | b);
            UiArtDrawQuad(ThisFrame(), PTY_PORTRAIT_ART_DOWNED, PTY_PORTRAIT_PLAIN_SHADER, PTY_PORTRAIT_ATLAS_SIZE,
                          overlay, quad, PTY_PORTRAIT_LAYER_OVERLAY);
        }
        // The border belongs to the plain picture, which is what shows when SetUser found no
        // character and hid the agent portrait.
        if (!FrameIsShown(GetChildFrame(PTY_PORTRAIT_CHILD_AGENT))) {
            FrameContentParams border;
            border.Init();
            UiArtDrawQuad(ThisFrame(), PTY_PORTRAIT_ART_BORDER, PTY_PORTRAIT_PLAIN_SHADER, PTY_PORTRAIT_ART_SIZE, border,
                          quad, PTY_PORTRAIT_LAYER_BORDER);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        if (!mouse)
            return;
        if (mouse->button == PTY_PORTRAIT_MOUSE_LEFT)
            SelectMember();
        else if (mouse->button == PTY_PORTRAIT_MOUSE_RIGHT) {
            // An open tool tip is removed first so that it does not stay up beside the menu.
            if (const uint32_t tip = GetChildFrame(PTY_PORTRAIT_CHILD_TOOL_TIP))
                FrameDestroy(tip);
            PartyOpenCharacterMenu(ThisFrame(), PTY_PORTRAIT_CHILD_MENU, {mouse->x, mouse->y}, m_user);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (!param || !m_user)
            return;
        CtlDialogCreateToolTip(ThisFrame(), PTY_PORTRAIT_CHILD_TOOL_TIP, {0, PartyTooltipProc, m_user});
    }

    // IPortraitFrame
    PortalClient::IUser* GetUser() const override { return m_user; }
    uint32_t GetSlot() const override { return m_slot; }
    bool IsPulsing() const override { return m_pulsing; }
    float GetPhase() const override { return m_phase; }

    // CharClient::ICharacterNotify
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) override {
        Changed(character, false);
    }
    void OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) override {
        Changed(character, true);
    }
    void OnRally(CharClient::CCharacter* character, uint32_t, uint8_t) override { Changed(character, false); }
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        ASSERTMSG(character == m_character, "character == m_character");
        // The pointer has to be dropped now, because the next paint would otherwise ask a
        // destroyed character for its life state.
        Unlisten();
        StopPulse();
        FrameInvalidate(ThisFrame());
    }

private:
    void SetUser(PortalClient::IUser* user) {
        ASSERTMSG(user, "user");
        if (!user)
            return;
        // Runs before the new character is looked up: it clears m_character, and only then can the
        // test below attach the new one. Setting the same user again keeps the registration.
        if (user != m_user)
            Unlisten();
        m_user = user;
        CharClient::CCharacter* character = PartyUserCharacter(user);
        const uint32_t agentPortrait = GetChildFrame(PTY_PORTRAIT_CHILD_AGENT);
        if (character) {
            // The null test keeps a repeated message for the same user from registering twice.
            if ((FrameTestStyles(ThisFrame(), PTY_PORTRAIT_STYLE_FOLLOW)) && !m_character) {
                character->AddNotify(this);
                m_character = character;
            }
            // A character that is already downed when it is bound has had its OnDowned event, so
            // the state is checked here. Without the follow style m_character stays null and
            // nothing pulses.
            if (m_character && m_character->IsDowned())
                StartPulse();
            FrameSendMsg(agentPortrait, AGENT_STATUS_PORTRAIT_MSG_SET_AGENT, character->GetAgent(), nullptr);
            FrameShow(agentPortrait, true);
        }
        else {
            // Hiding the child is also what makes the paint handler draw the border.
            FrameShow(agentPortrait, false);
            FrameSendMsg(agentPortrait, AGENT_STATUS_PORTRAIT_MSG_SET_AGENT, nullptr, nullptr);
        }
        FrameSendMsg(agentPortrait, AGENT_STATUS_PORTRAIT_MSG_REFRESH, nullptr, nullptr);
        FrameInvalidate(ThisFrame());
    }

    void SelectMember() {
        // The character is looked up afresh because m_character is set only with the follow style,
        // while selecting has to work without it too.
        CharClient::CCharacter* character = PartyUserCharacter(m_user);
        if (!character)
            return;
        IAgent* agent = character->GetAgent();
        ASSERTMSG(agent, "agent");
        IAgentSelection* selection = AgentSelectionContextGet();
        if (agent && selection->AgentCanBeSelection(agent))
            selection->SetLockedSelection(agent);
    }

    // The flag decides only the pulse; painting reads the life state from the character again, so
    // a repaint is enough to show death or a rally.
    void Changed(CharClient::CCharacter* character, bool downed) {
        ASSERTMSG(character == m_character, "character == m_character");
        if (downed)
            StartPulse();
        else
            StopPulse();
        FrameInvalidate(ThisFrame());
        FrameSendMsg(GetChildFrame(PTY_PORTRAIT_CHILD_AGENT), AGENT_STATUS_PORTRAIT_MSG_REFRESH, nullptr, nullptr);
    }

    void StartPulse() {
        // Advance messages are registered only for the length of the pulse, so a still portrait is
        // not repainted on each tick. Starting again sets the phase back to 0, the dark end of the
        // pulse.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        m_pulsing = true;
        m_phase = 0;
    }
    void StopPulse() {
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        m_pulsing = false;
    }
    void Unlisten() {
        if (m_character)
            m_character->RemoveNotify(this);
        m_character = nullptr;
    }

    PortalClient::IUser* m_user = nullptr;
    // The character listened to, not merely the user's current one; null without the follow style.
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_slot = 0;
    float m_phase = 0;
    bool m_pulsing = false;
};

// The tool tip: the member's name over the whole rectangle.
class CPartyTooltip final : public TCtlInstance<CPartyTooltip> {
public:
    void OnCreate(const PortalClient::IUser* user) {
        // The user is the create parameter from the portrait's mouse-over handler, which opens no
        // tip without one.
        ASSERTMSG(user, "user");
        const uint32_t text =
            FrameCreate(ThisFrame(), PTY_TOOLTIP_TEXT_STYLE, PTY_TOOLTIP_CHILD_TEXT, CtlTextFrameProc, nullptr);
        CtlTextSetCodedText(text, PartyUserCodedName(const_cast<PortalClient::IUser*>(user)));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }
};

}  // namespace Ui::Party

void PartyPortraitProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Party::CPortraitFrame::FrameProc(hdr, param, out);
}

void PartyTooltipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Party::CPartyTooltip::FrameProc(hdr, param, out);
}
