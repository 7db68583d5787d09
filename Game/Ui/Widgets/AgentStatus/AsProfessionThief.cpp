/*
 * Draws one pip per whole unit of the thief's maximum and fills as many as the smoothed value
 * reaches. Each advance passes the profession's value to AgentStatusThiefShownStep, which lets
 * losses run down and takes gains at once, and then asks for a repaint. Painting uses that shown
 * value for the filled pips but reads the maximum straight from the profession. The tool tip is a
 * fixed text with no numbers.
 */
#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"

#include <cmath>

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t THIEF_SHADER = 1;
constexpr ProfessionArea THIEF_PIP_AREA = {45, 5, 259, 26};
// Pips are square, as wide as the area is high: 26 - 5 = 21.
constexpr float THIEF_PIP_SIDE = THIEF_PIP_AREA.bottom - THIEF_PIP_AREA.top;
constexpr float THIEF_SMOOTH = 0.05f;

}  // namespace

class CProfessionThiefFrame final : public TProfessionBar<CProfessionThiefFrame> {
public:
    static constexpr bool ADVANCES = true;
    static constexpr ProfessionBarLayout LAYOUT = {{{12, {18, 18}}}, 1, 38, true, THIEF_PIP_AREA,
                                               PROFESSION_BAR_CHILD_TOOL_TIP};

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const CharClient::CProfessionThief* thief = Profession<CharClient::CProfessionThief>();
        if (!thief)
            return;
        AgentStatusThiefShownStep(&m_shown, thief->GetValue(),
                                  static_cast<const FrameAdvanceMsg*>(param)->elapsed);
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const CharClient::CProfessionThief* thief = Profession<CharClient::CProfessionThief>();
        if (!thief)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // The clamp at 0 comes before the cast, since converting a negative float to an unsigned
        // type is undefined.
        const auto pips = static_cast<uint32_t>(std::max(0.0f, std::floor(thief->GetMaximum())));
        // Floored, so a pip goes out as soon as the draining value drops below it: 3.4 on the way
        // from 5 to 2 shows three.
        const auto filled = static_cast<uint32_t>(std::max(0.0f, std::floor(m_shown.value)));
        for (uint32_t pip = 0; pip < pips; ++pip) {
            const float left = AgentStatusThiefPipLeft(pip, pips);
            const FrameRect rect = AgentStatusRectFromTop(
                {left, THIEF_PIP_AREA.top, left + THIEF_PIP_SIDE, THIEF_PIP_AREA.bottom}, paint->height);
            FrameContentParams params;
            params.Init();
            UiArtDrawQuad(ThisFrame(), pip < filled ? AGENT_STATUS_ART_THIEF_FILLED : AGENT_STATUS_ART_THIEF_EMPTY, THIEF_SHADER,
                          AGENT_STATUS_PROFESSION_PIP_ART, params, rect, 0);
        }
    }

    std::u16string ToolTipText() const { return TextFormat(AGENT_STATUS_TEXT_THIEF_TIP, TEXT_PARAM_END); }

    using TProfessionBar::OnMsg;

private:
    MathSmoothDampState m_shown = {THIEF_SMOOTH, 0, 0, 0};
};

void AgentStatusThiefShownStep(MathSmoothDampState* shown, float current, float seconds) {
    // A gain also wipes the velocity, so a drain still running cannot carry on; the damp below
    // then finds value and target equal.
    if (current < shown->value)
        shown->target = current;
    else
        *shown = {THIEF_SMOOTH, current, current, 0};
    MathSmoothDamp(shown, seconds);
}

float AgentStatusThiefPipLeft(uint32_t pip, uint32_t pips) {
    if (pips < 2)
        return THIEF_PIP_AREA.left;
    // The last pip's right edge meets the area's: two pips lie 214 - 21 = 193 apart, and the
    // second spans 238 to 259.
    const float spacing = (THIEF_PIP_AREA.right - THIEF_PIP_AREA.left - THIEF_PIP_SIDE) / static_cast<float>(pips - 1);
    return THIEF_PIP_AREA.left + static_cast<float>(pip) * spacing;
}

}  // namespace Ui::AgentStatus

void AgentStatusProfessionThiefProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CProfessionThiefFrame::FrameProc(hdr, param, out);
}
