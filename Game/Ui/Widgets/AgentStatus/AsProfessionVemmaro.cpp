/*
 * Draws a row of square pips that share a fixed width of 100, with the ones in use filled from the
 * left. The pip size comes from AgentStatusVemmaroPipSide, and both painting and the mouse area
 * call it, so the area stays as high as the pips drawn. Nothing is smoothed: an advance only asks
 * for a repaint, and painting reads the counts from the profession again.
 */
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t VEMMARO_SHADER = 1;
constexpr FrameRect VEMMARO_PIP_IN_ART = {4, 4, 60, 60};
constexpr float VEMMARO_PIPS_WIDTH = 100;
// Child codes 0 to 3 belong to the four skill slots in LAYOUT, so the tool tip takes the next one.
constexpr uint32_t VEMMARO_CHILD_TOOL_TIP = 4;

}  // namespace

class CProfessionVemmaroFrame final : public TProfessionBar<CProfessionVemmaroFrame> {
public:
    static constexpr bool ADVANCES = true;
    // The area's bottom is left at 0 because the height depends on the maximum; MouseArea supplies
    // it.
    static constexpr ProfessionBarLayout LAYOUT = {
        {{12, {120, 18}}, {13, {160, 18}}, {14, {200, 18}}, {15, {240, 18}}},
        4,
        PROFESSION_BAR_SLOT_SIDE,
        true,
        {0, 0, VEMMARO_PIPS_WIDTH, 0},
        VEMMARO_CHILD_TOOL_TIP};

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const CharClient::CProfessionVemmaro* vemmaro = Profession<CharClient::CProfessionVemmaro>();
        if (!vemmaro)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const float side = AgentStatusVemmaroPipSide(vemmaro->GetMaximum());
        // With a maximum of 4 the side is 25 and the pips start at 0, 25, 50 and 75; a maximum of
        // 0 draws none.
        for (uint32_t pip = 0; pip < vemmaro->GetMaximum(); ++pip) {
            const float left = static_cast<float>(pip) * side;
            FrameContentParams params;
            params.Init();
            params.SetTextureRectAll(UiRectToUv(AGENT_STATUS_PROFESSION_PIP_ART, VEMMARO_PIP_IN_ART));
            UiArtDrawQuad(ThisFrame(), pip < vemmaro->GetInUse() ? AGENT_STATUS_ART_VEMMARO_FILLED : AGENT_STATUS_ART_VEMMARO_EMPTY,
                          VEMMARO_SHADER, AGENT_STATUS_PROFESSION_PIP_ART, params,
                          AgentStatusRectFromTop({left, 0, left + side, side}, paint->height), 0);
        }
    }

    // One pip high.
    ProfessionArea MouseArea() const {
        const CharClient::CProfessionVemmaro* vemmaro = Profession<CharClient::CProfessionVemmaro>();
        return {0, 0, VEMMARO_PIPS_WIDTH, vemmaro ? AgentStatusVemmaroPipSide(vemmaro->GetMaximum()) : 0.0f};
    }

    std::u16string ToolTipText() const {
        const CharClient::CProfessionVemmaro* vemmaro = Profession<CharClient::CProfessionVemmaro>();
        if (!vemmaro)
            return {};
        return TextFormat(AGENT_STATUS_TEXT_VEMMARO_TIP, TEXT_PARAM_NUMERIC1, vemmaro->GetInUse(), TEXT_PARAM_END);
    }

    using TProfessionBar::OnMsg;
};

float AgentStatusVemmaroPipSide(uint32_t countMax) {
    // The check for 0 avoids a division by zero and leaves the mouse area without height.
    return countMax ? VEMMARO_PIPS_WIDTH / static_cast<float>(countMax) : 0.0f;
}

}  // namespace Ui::AgentStatus

void AgentStatusProfessionVemmaroProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CProfessionVemmaroFrame::FrameProc(hdr, param, out);
}
