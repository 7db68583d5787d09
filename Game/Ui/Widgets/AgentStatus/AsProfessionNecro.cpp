/*
 * Draws the necromancer's profession bar as a background quad and a fill quad wiped to the current
 * share. Each advance feeds the real bar fraction to a smoothed state and asks for a repaint, and
 * painting takes the share only from that state. The tool tip bypasses it and reads the fraction
 * straight from the profession. Without a necromancer profession object, advance and paint do
 * nothing and the tip text is empty.
 */
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t NECRO_SHADER_BACKGROUND = 1;
constexpr uint32_t NECRO_SHADER_FILL = 9;
constexpr uint32_t NECRO_FILL_COLOR = 0x80FFFFFF;
constexpr float NECRO_SMOOTH = 0.1f;

}  // namespace

class CProfessionNecroFrame final : public TProfessionBar<CProfessionNecroFrame> {
public:
    static constexpr bool ADVANCES = true;
    static constexpr ProfessionBarLayout LAYOUT = {
        {{12, {230, 18}}}, 1, PROFESSION_BAR_SLOT_SIDE, true, {-5, 1, 222, 20}, PROFESSION_BAR_CHILD_TOOL_TIP};

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const CharClient::CProfessionNecro* necro = Necro();
        if (!necro)
            return;
        // The fraction is only the target; m_shown.value follows it over several advances, so a
        // jump from 0.2 to 0.8 slides instead of snapping.
        m_shown.target = necro->GetBarFraction();
        MathSmoothDamp(&m_shown, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (!Necro())
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect art = AgentStatusRectFromTop(PROFESSION_BAR_ART_RECT, paint->height);
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(ThisFrame(), AGENT_STATUS_ART_NECRO_BACKGROUND, NECRO_SHADER_BACKGROUND, AGENT_STATUS_PROFESSION_BAR_ART, params, art, 0);
        // The second constant is the empty part: a shown share of 0.25 gives the pair 1 and 0.75.
        const Vec4 wipe = UiMaterialCache()->MakeClampedPairParams(1, 1 - m_shown.value);
        params.SetInsets(wipe.x, wipe.y, wipe.z, wipe.w);
        params.SetColor(NECRO_FILL_COLOR);
        UiArtDrawQuad2(ThisFrame(), AGENT_STATUS_ART_NECRO_FILL, AGENT_STATUS_ART_NECRO_RAMP, NECRO_SHADER_FILL, AGENT_STATUS_PROFESSION_BAR_ART, params, art, 1);
    }

    // The real values, not the smoothed share.
    std::u16string ToolTipText() const {
        const CharClient::CProfessionNecro* necro = Necro();
        if (!necro)
            return {};
        // The fraction runs from 0 to 1 and the text helper takes percent, so 0.5 becomes 50 here.
        const std::u16string percent = AgentStatusPercentText(necro->GetBarFraction() * 100);
        return TextFormat(AGENT_STATUS_TEXT_NECRO_TIP, TEXT_PARAM_LITERAL1, percent.c_str(), TEXT_PARAM_END);
    }

    using TProfessionBar::OnMsg;

private:
    const CharClient::CProfessionNecro* Necro() const { return Profession<CharClient::CProfessionNecro>(); }

    MathSmoothDampState m_shown = {NECRO_SMOOTH, 0, 0, 0};
};

}  // namespace Ui::AgentStatus

void AgentStatusProfessionNecroProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CProfessionNecroFrame::FrameProc(hdr, param, out);
}
