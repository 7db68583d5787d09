/*
 * Draws the controlled character's endurance as a filled meter and offers its numbers in a tool
 * tip. No character is kept: each handler asks for the controlled one again and returns early if
 * it has no endurance. Advancing moves the pulse phase, the one value carried between frames, and
 * invalidates the frame; painting then turns that phase and the smoothed endurance into band quads
 * for the shared meter drawing. The exported procedure at the end only forwards to the class.
 */
#include "Game/Ui/Widgets/AgentStatus/AsSelfEndurance.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfMeter.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfMeterFrame.h"

#include <cmath>

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t SELF_ENDURANCE_CHILD_TOOL_TIP = 0;

// Folds "no character" and "no endurance" into one null, so the handlers need a single check.
const CharClient::CEndurance* AsSelfEnduranceOf(const CharClient::CCharacter* character) {
    return character ? character->GetEndurance() : nullptr;
}

}  // namespace

class CSelfEnduranceFrame final : public TSelfMeterFrame<CSelfEnduranceFrame> {
public:
    static constexpr uint32_t ANCHOR_POINT = AGENT_STATUS_ANCHOR_ENDURANCE;
    // The middle of its bottom edge.
    static Vec2 AnchorIn(Vec2 size) { return {size.x / 2, 0}; }
    static Vec2 NaturalSize() { return SELF_ENDURANCE_ART.naturalSize; }

    void OnCreate(const void*) { CreateMeter(); }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const CharClient::CCharacter* character = AgentStatusControlledCharacter();
        if (!AsSelfEnduranceOf(character))
            return;
        const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // The step uses the displayed endurance, the same value the paint fills up to, so the
        // pulse starts and ends in agreement with the visible surface.
        m_pulsePhase =
            AgentStatusPulseStep(m_pulsePhase, AgentStatusDisplayedEndurance(character), dt, SELF_ENDURANCE_PULSE);
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const CharClient::CCharacter* character = AgentStatusControlledCharacter();
        if (!AsSelfEnduranceOf(character))
            return;
        AgentStatusDrawMeter(ThisFrame(), *static_cast<const FramePaintMsg*>(param), SELF_ENDURANCE_ART,
                             AgentStatusSelfEnduranceQuads(AgentStatusDisplayedEndurance(character), m_pulsePhase));
    }

    // The smoothed value: right after a dodge it may lie below the
    // server's.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        const CharClient::CCharacter* character = AgentStatusControlledCharacter();
        const CharClient::CEndurance* endurance = AsSelfEnduranceOf(character);
        if (!param || !endurance)
            return;
        const uint32_t maximum = endurance->GetEffectiveMaximum();
        // The displayed share is turned back into points and rounded to the nearest: 0.756 of a
        // maximum of 150 is 113.4 and shows as 113.
        const auto shown = static_cast<uint32_t>(std::lround(AgentStatusDisplayedEndurance(character) * maximum));
        AgentStatusCodedToolTip(ThisFrame(), SELF_ENDURANCE_CHILD_TOOL_TIP,
                                TextFormat(AGENT_STATUS_TEXT_ENDURANCE_TIP, TEXT_PARAM_NUMERIC1, shown,
                                           TEXT_PARAM_NUMERIC1 + 1, maximum, TEXT_PARAM_END));
    }

    using TSelfMeterFrame::OnMsg;
};

}  // namespace Ui::AgentStatus

void AgentStatusSelfEnduranceProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CSelfEnduranceFrame::FrameProc(hdr, param, out);
}
