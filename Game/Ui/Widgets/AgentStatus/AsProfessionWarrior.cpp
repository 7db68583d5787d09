/*
 * Draws the warrior's adrenaline as a background cut to the unlocked stages, a wiped fill per
 * stage and a pulsing glow on each full one. An advance turns the profession's full count and
 * fraction into a target emptiness per stage and moves the smoothed states, and painting reads
 * those states together with the current stage count. Glows follow the real count, so one can
 * start before its fill has finished running in. The tool tip computes its percentage from the
 * real values too.
 */
#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"

#include <cmath>

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t WARRIOR_SHADER_BACKGROUND = 12;
constexpr uint32_t WARRIOR_SHADER_FILL = 9;
constexpr uint32_t WARRIOR_SHADER_GLOW = 1;
constexpr float WARRIOR_FILL_SMOOTH = 0.1f;
constexpr float WARRIOR_EMPTY_SMOOTH = 0.05f;
constexpr float WARRIOR_SLOT_DIM = 0.6f;
constexpr float WARRIOR_SLOT_FADE_SECONDS = 2.0f;
// Divides the milliseconds inside a sine, so one full pulse takes 2 * pi times this, about 987 ms.
constexpr float WARRIOR_GLOW_PERIOD = 157.07964f;
constexpr float WARRIOR_CUT_ONE_STAGE = 0.29f;
constexpr float WARRIOR_CUT_TWO_STAGES = 0.58f;

}  // namespace

class CProfessionWarriorFrame final : public TProfessionBar<CProfessionWarriorFrame> {
public:
    static constexpr bool ADVANCES = true;
    static constexpr ProfessionBarLayout LAYOUT = {
        {{12, {230, 18}}}, 1, PROFESSION_BAR_SLOT_SIDE, true, {-5, 1, 222, 20}, PROFESSION_BAR_CHILD_TOOL_TIP};

    void OnCreate(const IAgent* agent) {
        // The base call comes first because it creates the skill slot that is dimmed next.
        TProfessionBar::OnCreate(agent);
        if (const uint32_t slot = GetChildFrame(0))
            FrameSetOpacity(slot, WARRIOR_SLOT_DIM);
        for (uint32_t i = 0; i < CharClient::CHAR_PROFESSION_ADRENALINE_STAGES; ++i) {
            // The fill states move between 0 and 1 once from here on, as their target is not set
            // again; only the emptiness states get new targets.
            m_fill[i] = {WARRIOR_FILL_SMOOTH, 0, 1, 0};
            m_empty[i] = {WARRIOR_EMPTY_SMOOTH, 1, 1, 0};
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const CharClient::CProfessionWarrior* warrior = Profession<CharClient::CProfessionWarrior>();
        if (!warrior)
            return;
        const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        const WarriorStages stages = Stages(*warrior);
        for (uint32_t i = 0; i < CharClient::CHAR_PROFESSION_ADRENALINE_STAGES; ++i) {
            m_empty[i].target = AgentStatusWarriorEmptiness(i, stages);
            MathSmoothDamp(&m_fill[i], dt);
            MathSmoothDamp(&m_empty[i], dt);
        }
        if (const uint32_t slot = GetChildFrame(0))
            FrameFade(slot, 0, stages.full > 0 ? WARRIOR_SLOT_DIM : 1.0f, stages.full > 0 ? 1.0f : WARRIOR_SLOT_DIM,
                      WARRIOR_SLOT_FADE_SECONDS);
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const CharClient::CProfessionWarrior* warrior = Profession<CharClient::CProfessionWarrior>();
        if (!warrior)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect art = AgentStatusRectFromTop(PROFESSION_BAR_ART_RECT, paint->height);
        // A ramp id of 0 stands for no ramp, so DrawWiped takes its one-texture path.
        DrawWiped(AGENT_STATUS_ART_WARRIOR_BACKGROUND, 0, WARRIOR_SHADER_BACKGROUND, 0,
                  AgentStatusWarriorCut(warrior->GetUnlockedStageCount()), art, 1);
        const WarriorStages stages = Stages(*warrior);
        const uint32_t glow = AgentStatusWarriorGlowAlpha(TimeGetMs());
        for (uint32_t i = 0; i < CharClient::CHAR_PROFESSION_ADRENALINE_STAGES; ++i) {
            // Each stage owns two layers, 2 + 2i for its fill and 3 + 2i for its glow, so no two
            // quads share one: stage 1 uses 4 and 5.
            DrawWiped(AGENT_STATUS_ART_WARRIOR_FILL + i, AGENT_STATUS_ART_WARRIOR_RAMP + i, WARRIOR_SHADER_FILL, m_fill[i].value,
                      m_empty[i].value, art, 2 + 2 * i);
            if (i >= stages.full)
                continue;
            FrameContentParams params;
            params.Init();
            // The alpha fits in the top byte, as AgentStatusWarriorGlowAlpha stays within 0 to
            // 255; the other three bytes keep the colour white.
            params.SetColor(glow << 24 | 0x00FFFFFF);
            UiArtDrawQuad(ThisFrame(), AGENT_STATUS_ART_WARRIOR_GLOW + i, WARRIOR_SHADER_GLOW, AGENT_STATUS_PROFESSION_BAR_ART, params, art, 3 + 2 * i);
        }
    }

    std::u16string ToolTipText() const {
        const CharClient::CProfessionWarrior* warrior = Profession<CharClient::CProfessionWarrior>();
        if (!warrior)
            return {};
        const std::u16string percent = AgentStatusPercentText(AgentStatusWarriorPercent(Stages(*warrior)));
        return TextFormat(AGENT_STATUS_TEXT_WARRIOR_TIP, TEXT_PARAM_LITERAL1, percent.c_str(), TEXT_PARAM_END);
    }

    using TProfessionBar::OnMsg;

private:
    static WarriorStages Stages(const CharClient::CProfessionWarrior& warrior) {
        return {warrior.GetAdrenalineStage(), warrior.GetStageFraction()};
    }
    // A quad of the art (with its ramp when one is given) with the two
    // constants.
    void DrawWiped(uint32_t fileId, uint32_t rampId, uint32_t shader, float a, float b, const FrameRect& rect,
                   uint32_t layer) const {
        FrameContentParams params;
        params.Init();
        const Vec4 wipe = UiMaterialCache()->MakeClampedPairParams(a, b);
        params.SetInsets(wipe.x, wipe.y, wipe.z, wipe.w);
        if (rampId)
            UiArtDrawQuad2(ThisFrame(), fileId, rampId, shader, AGENT_STATUS_PROFESSION_BAR_ART, params, rect, layer);
        else
            UiArtDrawQuad(ThisFrame(), fileId, shader, AGENT_STATUS_PROFESSION_BAR_ART, params, rect, layer);
    }

    MathSmoothDampState m_fill[CharClient::CHAR_PROFESSION_ADRENALINE_STAGES] = {};
    MathSmoothDampState m_empty[CharClient::CHAR_PROFESSION_ADRENALINE_STAGES] = {};
};

float AgentStatusWarriorCut(uint32_t unlocked) {
    // Only counts of 1 and 2 cut the background; any other count, 0 included, leaves it whole.
    return unlocked == 1 ? WARRIOR_CUT_ONE_STAGE : unlocked == 2 ? WARRIOR_CUT_TWO_STAGES : 1.0f;
}

float AgentStatusWarriorEmptiness(uint32_t stage, const WarriorStages& stages) {
    // Stages below the full count have nothing empty, the one at the count is partly filled, and
    // later ones are all empty. With {1, 0.25} that is 0, 0.75 and 1; once every stage is full,
    // filling is not used.
    if (stage < stages.full)
        return 0;
    return stage > stages.full ? 1.0f : 1.0f - stages.filling;
}

float AgentStatusWarriorPercent(const WarriorStages& stages) {
    // filling is a fraction of one stage: {2, 0.75} gives 2.75 * 100 / 3, about 91.67.
    return (static_cast<float>(stages.full) + stages.filling) * 100.0f / 3.0f;
}

uint32_t AgentStatusWarriorGlowAlpha(uint32_t timeMs) {
    // The sine's -1 to 1 becomes 0 to 1, so the alpha swings between 0 and 255 and is 128 at time
    // 0.
    const float wave = 0.5f + 0.5f * std::sin(static_cast<float>(timeMs) / WARRIOR_GLOW_PERIOD);
    return static_cast<uint32_t>(std::lround(255.0f * wave));
}

}  // namespace Ui::AgentStatus

void AgentStatusProfessionWarriorProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CProfessionWarriorFrame::FrameProc(hdr, param, out);
}
