/*
 * Animates a level, its pulses and a scrolling pattern from a character's virtue state and draws
 * them as three-texture quads. Each advance message reads the state, turns it into a target level
 * and lets the motion object step toward it; painting only reads that motion, drawing one quad for
 * the level and one for each live pulse. Levels go from -0.65 at rest to 0 at full, and pulses
 * climb on past 0 until they are dropped at 0.74. The frame holds a plain pointer to the
 * character, so its owner must replace or clear it before the character goes away.
 */
#include "Game/Ui/Widgets/Skillbar/SkillbarVirtue.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <cmath>

namespace Ui::Skillbar {

namespace {

// In texture lengths per second: u takes about 208 seconds for one full turn, v under 7.
constexpr float SKILLBAR_VIRTUE_SCROLL_U_RATE = 0.0048f;
constexpr float SKILLBAR_VIRTUE_SCROLL_V_RATE = 0.15f;
constexpr float SKILLBAR_VIRTUE_LEVEL_SMOOTH_SECONDS = 0.2f;
constexpr float SKILLBAR_VIRTUE_PULSE_SMOOTH_SECONDS = 1.5f;
// Slightly above SKILLBAR_VIRTUE_PULSE_END (0.74), because a damped value only creeps toward its
// target: with a target at or below the end, a pulse might never reach it and would stay in the
// list.
constexpr float SKILLBAR_VIRTUE_PULSE_TARGET = 0.75f;
// The band shows above this level.
constexpr float SKILLBAR_VIRTUE_LEVEL_SHOWN = -0.649f;
// The quad: left of the frame by this share of its width, its bottom above
// the frame's by this share of the height, square and this many widths wide.
constexpr float SKILLBAR_VIRTUE_QUAD_LEFT = 0.155f;
constexpr float SKILLBAR_VIRTUE_QUAD_BOTTOM = 0.125f;
constexpr float SKILLBAR_VIRTUE_QUAD_SIZE = 1.25f;
constexpr float SKILLBAR_VIRTUE_GLOW = 0.15f;
constexpr uint32_t SKILLBAR_VIRTUE_CONTENT_TYPE_SKILL = 30;
constexpr Vec2 SKILLBAR_VIRTUE_ART = {SKILLBAR_VIRTUE_NATIVE_SIZE, SKILLBAR_VIRTUE_NATIVE_SIZE};

constexpr const char16_t* SKILLBAR_VIRTUE_SMITING_NAME = u"Kx2.Common.Skill.Vizudovo.Buff Vizudovo Common F1 Smiting";
constexpr const char16_t* SKILLBAR_VIRTUE_SELF_SMITING_NAME =
    u"Kx2.Common.Skill.Vizudovo.Buff Vizudovo Common F1 Self Smiting";

// Rounds down, not toward zero, so a negative value wraps into range too: -0.25 gives 0.75.
float SkillbarVirtueFrac(float value) {
    return value - std::floor(value);
}

// The vizudovo's two virtue buffs, looked up once per process, the first
// time a vizudovo's display needs them; a missing one is logged once.
struct SkillbarVirtueDefs {
    const Content::IContentDef* smiting = nullptr;
    const Content::IContentDef* selfSmiting = nullptr;
};

const SkillbarVirtueDefs& SkillbarVirtueFindDefs() {
    // Runs on the first call only; what it finds, null included, stands for the rest of the
    // process.
    static const SkillbarVirtueDefs defs = [] {
        SkillbarVirtueDefs found;
        const Content::CContext* content = CnContextGet();
        if (content) {
            found.smiting = content->FindTyped(SKILLBAR_VIRTUE_CONTENT_TYPE_SKILL, CStrPtr::Make(SKILLBAR_VIRTUE_SMITING_NAME));
            found.selfSmiting =
                content->FindTyped(SKILLBAR_VIRTUE_CONTENT_TYPE_SKILL, CStrPtr::Make(SKILLBAR_VIRTUE_SELF_SMITING_NAME));
        }
        if (!found.smiting)
            LogMsg(LOG_SEVERITY_ERROR, "Someone renamed/moved Kx2.Common.Skill.Vizudovo.Buff Vizudovo Common F1 Smiting");
        if (!found.selfSmiting)
            LogMsg(LOG_SEVERITY_ERROR,
                   "Someone renamed/moved Kx2.Common.Skill.Vizudovo.Buff Vizudovo Common F1 Self Smiting");
        return found;
    }();
    return defs;
}

// What the character tells of its virtue. The character's buffs and the
// profession's virtue timer come with the combat model: until then no
// virtue buff is on, and the band rests.
SkillbarVirtueState SkillbarVirtueReadState(const CharClient::CCharacter* character) {
    SkillbarVirtueState state = {character != nullptr, false, false, 0};
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    if (stats && stats->GetProfession() == CHAR_PROFESSION_VIZUDOVO)
        SkillbarVirtueFindDefs();
    return state;
}

class CSkillbarVizudovoSmite final : public TFrame<CSkillbarVizudovoSmite, ISkillbarVizudovoSmite> {
public:
    // The advance message stays registered for the frame's life, since the pattern scrolls even
    // when the level has settled.
    void OnCreate(const void*) { FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE); }

    void SetCharacter(CharClient::CCharacter* character) override { m_character = character; }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
        m_motion.Advance(advance->elapsed, SkillbarVirtueTarget(SkillbarVirtueReadState(m_character)));
        FrameInvalidate(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // Only the level's own band is subject to the shown test. Pulses are drawn regardless,
        // because a new pulse starts at the very moment the level drops back to rest.
        if (m_motion.IsBandShown())
            DrawBand(*paint, m_motion.GetLevel().value);
        for (const SkillbarVirtueLevel& pulse : m_motion.GetPulses())
            DrawBand(*paint, pulse.value);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = SKILLBAR_VIRTUE_NATIVE_SIZE;
    }

private:
    // The side comes from the width alone, so the quad stays square in a frame that is not. A 512
    // x 512 frame at the origin gives a left edge of -79.36, a y0 of 64 and a side of 640.
    void DrawBand(const FramePaintMsg& paint, float value) const {
        const float width = paint.x1 - paint.x0;
        const float x0 = paint.x0 - SKILLBAR_VIRTUE_QUAD_LEFT * width;
        const float y0 = paint.y0 + SKILLBAR_VIRTUE_QUAD_BOTTOM * (paint.y1 - paint.y0);
        const float side = SKILLBAR_VIRTUE_QUAD_SIZE * width;
        FrameContentParams params;
        params.Init();
        params.SetInsets(SKILLBAR_VIRTUE_GLOW, 0, 0, 0);
        // The level is drawn by sliding the ramp texture: at 0 the rectangle covers 0 to 1 in v,
        // at -0.65 it covers 0.65 to 1.65.
        params.SetTextureRect(1, {0, -value, 1, 1 - value});
        const float u = m_motion.GetScrollU();
        const float v = m_motion.GetScrollV();
        params.SetTextureRect(2, {-u, -v, 1 - u, 1 - v});
        // The names stay in locals until the draw call returns, since the array holds just
        // pointers taken from them.
        const CUiArtName mask(SKILLBAR_VIRTUE_ART_MASK);
        const CUiArtName level(SKILLBAR_VIRTUE_ART_LEVEL);
        const CUiArtName pattern(SKILLBAR_VIRTUE_ART_PATTERN);
        const char16_t* const files[3] = {mask.Get(), level.Get(), pattern.Get()};
        UiArtDrawNamedQuad3(ThisFrame(), files, SKILLBAR_VIRTUE_SHADER, SKILLBAR_VIRTUE_ART, params,
                            {x0, y0, x0 + side, y0 + side}, 0);
    }

    CharClient::CCharacter* m_character = nullptr;
    CSkillbarVirtueMotion m_motion;
};

}  // namespace

float SkillbarVirtueTarget(const SkillbarVirtueState& state) {
    if (!state.hasCharacter)
        return SKILLBAR_VIRTUE_LEVEL_EMPTY;
    if (state.smiting)
        return 0;
    if (!state.selfSmiting)
        return SKILLBAR_VIRTUE_LEVEL_EMPTY;
    // A NaN would fail the comparison below and carry on into the smoothed level, where it would
    // stick; an infinity would pass for a full timer.
    const float ratio = std::isfinite(state.timerRatio) ? state.timerRatio : 0;
    if (ratio >= 1)
        return 0;
    // Half a timer gives 0.5 * 0.23 - 0.65 = -0.535. Just before the timer is full the target is
    // near -0.42, then it jumps to 0, so readiness stands out from the climb.
    return ratio * SKILLBAR_VIRTUE_LEVEL_CLIMB + SKILLBAR_VIRTUE_LEVEL_EMPTY;
}

void CSkillbarVirtueMotion::Advance(float dt, float target) {
    m_scrollU = SkillbarVirtueFrac(m_scrollU + SKILLBAR_VIRTUE_SCROLL_U_RATE * dt);
    m_scrollV = SkillbarVirtueFrac(m_scrollV + SKILLBAR_VIRTUE_SCROLL_V_RATE * dt);
    // Compares with the previous target, not the current value, so a drop counts even while the
    // band is still climbing, and repeating the same low target sends nothing more.
    if (m_level.target > target) {
        // The copy keeps the level's value and velocity, so the pulse carries on from where the
        // band was instead of starting anew.
        SkillbarVirtueLevel pulse = m_level;
        pulse.smoothTime = SKILLBAR_VIRTUE_PULSE_SMOOTH_SECONDS;
        pulse.target = SKILLBAR_VIRTUE_PULSE_TARGET;
        m_pulses.push_back(pulse);
        m_level.value = m_level.target = SKILLBAR_VIRTUE_LEVEL_EMPTY;
        m_level.velocity = 0;
    }
    m_level.target = target;
    m_level.smoothTime = SKILLBAR_VIRTUE_LEVEL_SMOOTH_SECONDS;
    MathSmoothDamp(&m_level, dt);
    for (SkillbarVirtueLevel& pulse : m_pulses)
        MathSmoothDamp(&pulse, dt);
    for (size_t i = 0; i < m_pulses.size();) {
        if (m_pulses[i].value >= SKILLBAR_VIRTUE_PULSE_END) {
            // The last pulse fills the gap, so the order of pulses is not kept, and the index
            // stays put because the moved pulse has yet to be checked.
            m_pulses[i] = m_pulses.back();
            m_pulses.pop_back();
        } else {
            ++i;
        }
    }
}

bool CSkillbarVirtueMotion::IsBandShown() const {
    // The threshold lies 0.001 above the rest level, so a level resting there, or a hair off it
    // through rounding, is not drawn.
    return m_level.value > SKILLBAR_VIRTUE_LEVEL_SHOWN;
}

}  // namespace Ui::Skillbar

void SkillbarVirtueProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skillbar::CSkillbarVizudovoSmite::FrameProc(hdr, param, out);
}
