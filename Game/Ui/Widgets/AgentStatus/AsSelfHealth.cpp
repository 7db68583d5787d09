/*
 * Draws the controlled character's health orb with its value text, and supplies the content of its
 * tool tip. The orb looks up the controlled character in each handler: advancing rewrites the text
 * and moves the pulse, and painting combines real health, smoothed health, hit flash and pulse
 * phase into band quads. The tool tip works the other way round: it binds to one health object
 * when created and refreshes on that object's notifications, so it must unregister before either
 * of them goes away.
 */
#include "Game/Ui/Widgets/AgentStatus/AsSelfHealth.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfMeter.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfMeterFrame.h"

#include <algorithm>
#include <cmath>

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t SELF_HEALTH_TEXT_COLOR = 0xFFFFFFFF;

// Null both without a character and without health, so one check covers either case. The result is
// not const because the tool tip registers itself on it.
CharClient::CHealth* AsSelfHealthOf(CharClient::CCharacter* character) {
    return character ? character->GetHealth() : nullptr;
}

// Negative values become 0 before the conversion; a negative number cast to unsigned would show as
// a huge one.
uint32_t AsRounded(float value) {
    return static_cast<uint32_t>(std::lround(std::max(0.0f, value)));
}

}  // namespace

class CSelfHealthFrame final : public TSelfMeterFrame<CSelfHealthFrame> {
public:
    static constexpr uint32_t ANCHOR_POINT = AGENT_STATUS_ANCHOR_HEALTH;
    static Vec2 AnchorIn(Vec2 size) { return size / 2; }
    // The demo scale is applied here only, to the size the frame asks for; the art's own measures
    // stay as they are.
    static Vec2 NaturalSize() {
        return AgentStatusIsDemo() ? SELF_HEALTH_ART.naturalSize * SELF_HEALTH_DEMO_SCALE : SELF_HEALTH_ART.naturalSize;
    }

    void OnCreate(const void*) {
        const uint32_t text = FrameCreate(ThisFrame(), uint32_t{AGENT_STATUS_HEALTH_TEXT_STYLE} | CTL_TEXT_STYLE_CENTER,
                                          AGENT_STATUS_HEALTH_CHILD_TEXT, CtlTextFrameProc, nullptr);
        CtlTextSetStyle(text, 0);
        // The colour is set through the control's interface, which is looked up from the frame and
        // may be missing; the text then keeps its style's colour.
        if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text))
            control->SetTextColor(SELF_HEALTH_TEXT_COLOR);
        CreateMeter();
    }

    // A full orb again once the controlled character is back at half
    // health or more.
    void OnCombatantState(IAgent* agent, uint32_t state) override {
        const CharClient::CCharacter* character = AgentStatusControlledCharacter();
        // Reports about other agents are ignored. Phase 0 is the resting state: with health above
        // the pulse's upper limit AgentStatusPulseStep leaves it at 0, so a pulse under way is cut
        // short here instead of running out.
        if (character && agent == character->GetAgent() && state == COMBAT_TRACKER_STATE_NORMAL)
            m_pulsePhase = 0;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        CharClient::CCharacter* character = AgentStatusControlledCharacter();
        const CharClient::CHealth* health = AsSelfHealthOf(character);
        if (!health)
            return;
        const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // The text shows real health, not the smoothed value, and rounds up: 0.2 health reads 1,
        // so 0 appears only when nothing is left.
        CtlTextSetCodedText(GetChildFrame(AGENT_STATUS_HEALTH_CHILD_TEXT),
                            TextFormat(AGENT_STATUS_TEXT_HEALTH_VALUE, TEXT_PARAM_NUMERIC1,
                                       static_cast<uint32_t>(std::ceil(std::max(0.0f, health->GetHealth()))),
                                       TEXT_PARAM_END));
        // Placed after the text is set, because the placement uses the text's native height.
        PlaceText();
        const float f = AgentStatusDisplayedHealth(character);
        m_pulsePhase = AgentStatusPulseStep(m_pulsePhase, f, dt, SELF_HEALTH_PULSE);
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        CharClient::CCharacter* character = AgentStatusControlledCharacter();
        if (!AsSelfHealthOf(character))
            return;
        // Both values are needed: the fill and the surface line follow the smoothed f, while the
        // yellow band spans from the real r up to f. After a hit from 0.8 to 0.5 the smoothed
        // value starts near 0.8, and the band closes as it sinks to 0.5.
        const float r = AgentStatusRealHealth(character);
        const float f = AgentStatusDisplayedHealth(character);
        const float flash = AgentStatusHitFlash(UiAnimController()->GetHitDirection());
        AgentStatusDrawMeter(ThisFrame(), *static_cast<const FramePaintMsg*>(param), SELF_HEALTH_ART,
                             AgentStatusSelfHealthQuads(f, r, flash, m_pulsePhase));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (param && AsSelfHealthOf(AgentStatusControlledCharacter()))
            CtlDialogCreateToolTip(ThisFrame(), AGENT_STATUS_HEALTH_CHILD_TOOL_TIP,
                                   {0, AgentStatusHealthTooltipProc, nullptr});
    }

    // The text's position is computed from the frame's size, so a resize has to place it again
    // without waiting for the next advance.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) { PlaceText(); }

    using TSelfMeterFrame::OnMsg;

private:
    // The value text across the orb, in the middle of its height.
    void PlaceText() const {
        const uint32_t text = GetChildFrame(AGENT_STATUS_HEALTH_CHILD_TEXT);
        if (!text)
            return;
        const Vec2 size = FrameGetSize(ThisFrame());
        // The height never exceeds the orb's, which keeps the offset from going negative. A text
        // 20 high in an orb 100 high sits at y = 40; one 120 high is cut to 100 and sits at 0.
        const float height = std::min(FrameGetNativeSize(text).y, size.y);
        FrameSetPosAndSize(text, {0, (size.y - height) / 2}, {size.x, height});
    }
};

// Shows health as text and listens to the CHealth it found at creation. It does not switch to
// another character while open.
class CHealthTooltip final : public TFrame<CHealthTooltip, IHealthTooltip>,
                             public CharClient::IHealthNotify,
                             public ICtlTextNotify {
public:
    // Unregisters so that the health object is not left with a pointer to a destroyed tool tip.
    // The pointer is already null if the health went first.
    ~CHealthTooltip() {
        if (m_health)
            m_health->RemoveNotify(this);
    }

    void OnCreate(const void*) {
        const uint32_t text =
            FrameCreate(ThisFrame(), AGENT_STATUS_HEALTH_TIP_TEXT_STYLE, 0, CtlTextFrameProc, nullptr);
        // The class has several bases; the cast picks the ICtlTextNotify part as the text's notify
        // target.
        FrameSetNotifyTarget(text, static_cast<ICtlTextNotify*>(this));
        CtlTextSetStyle(text, AGENT_STATUS_HEALTH_TIP_FONT_STYLE);
        m_health = AsSelfHealthOf(AgentStatusControlledCharacter());
        if (m_health)
            m_health->AddNotify(this);
        Refresh();
    }

    // The tool tip takes its size from its text, which is why Refresh invalidates the native size
    // after each change.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

    void OnHealthChanged(CharClient::CCharacter*, float, uint32_t, const Content::ISkillDef*, IAgent*,
                         uint32_t) override {
        Refresh();
    }
    void OnHealthSet(CharClient::CCharacter*, float) override { Refresh(); }
    void OnHealthMaxSet(CharClient::CCharacter*, float) override { Refresh(); }
    void OnHealthDestroyed(CharClient::CCharacter*) override {
        // Once the pointer is null, the destructor and Refresh leave the dying object alone, and
        // the text keeps its last values.
        m_health->RemoveNotify(this);
        m_health = nullptr;
    }

    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}

private:
    void Refresh() {
        if (!m_health)
            return;
        // Rounds to the nearest, unlike the orb's text, which rounds up: 99.4 health reads 99 here
        // and 100 on the orb.
        CtlTextSetCodedText(GetChildFrame(0), TextFormat(AGENT_STATUS_TEXT_HEALTH_TIP, TEXT_PARAM_NUMERIC1,
                                                         AsRounded(m_health->GetHealth()), TEXT_PARAM_NUMERIC1 + 1,
                                                         AsRounded(m_health->GetHealthMax()), TEXT_PARAM_END));
        FrameInvalidateNativeSize(ThisFrame());
    }

    CharClient::CHealth* m_health = nullptr;
};

}  // namespace Ui::AgentStatus

void AgentStatusSelfHealthProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CSelfHealthFrame::FrameProc(hdr, param, out);
}

void AgentStatusHealthTooltipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CHealthTooltip::FrameProc(hdr, param, out);
}
