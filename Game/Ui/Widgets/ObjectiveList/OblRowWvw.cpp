// The world-versus-world objective rows that count time: the countdown to
// the match's orb reset, which pulses red in its last minute, and a
// structure's upgrade, supplied and then built.

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowProcs.h"
#include "Game/Wvw/Cli/WvwCliContext.h"

#include <algorithm>

namespace Ui::ObjectiveList {

namespace {

using ObjectiveClient::IObjective;

constexpr uint32_t WVW_TIMER_ID = 0;
constexpr float WVW_TIMER_SECONDS = 0.1f;
constexpr uint32_t WVW_RED = 0xffff0000;
constexpr uint32_t ORB_TEXT_RESET = 192867;
constexpr uint32_t ORB_PULSE_MS = 60000;  // the last minute pulses
constexpr uint32_t ORB_PULSE_PERIOD_MS = 2000;
constexpr uint32_t UPGRADE_TEXT_BUILDING = 174716;
constexpr uint32_t UPGRADE_TEXT_SUPPLY = 49668;

// ---- 21: the orb reset countdown ----

class CWvwOrbResetTimer final : public TRow<CWvwOrbResetTimer, IWvwOrbResetTimer> {
public:
    using Kind = ObjectiveClient::IObjectiveWvwOrbResetTimer;
    static constexpr bool LAYOUT_TOP_RIGHT = true;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsWvwOrbResetTimer(); }

    using TRow::OnMsg;
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* timer = static_cast<const FrameTimerMsg*>(param);
        if (!timer || timer->timerId != WVW_TIMER_ID)
            return;
        FrameSetTimer(ThisFrame(), WVW_TIMER_ID, WVW_TIMER_SECONDS);
        Show();
    }

    bool Build(const Kind& kind) {
        const char16_t* text = kind.GetText();
        // A null text leaves m_format with no elements; otherwise the copy carries its terminator,
        // so Show can test the first character.
        if (text)
            m_format.Set(text, StrLen(text) + 1);
        else
            m_format.SetCount(0);
        if (!OblCreateText(ThisFrame(), OBL_ROW_CHILD_0, OBL_TEXT_STYLE_SMALL, OBL_WHITE))
            return false;
        FrameSetTimer(ThisFrame(), WVW_TIMER_ID, WVW_TIMER_SECONDS);
        return true;
    }
    bool Update(const Kind&) {
        Show();
        return false;
    }

    // Red weight of the pulse: 0 to 1 and back every two seconds.
    static float Pulse(uint32_t ms) {
        // From 60000 up the text stays white. Below that, 500 gives 0.5, 1000 gives 1 and 1500
        // gives 2 - 1.5 = 0.5. A period starts and ends near 0, so the colour does not jump when
        // the last minute begins.
        if (ms >= ORB_PULSE_MS)
            return 0;
        const float phase = float(ms % ORB_PULSE_PERIOD_MS) / 1000;
        return phase >= 1 ? 2 - phase : phase;
    }

private:
    // Counts on after the objective went: the time is the match's.
    void Show() {
        const uint32_t text = GetChildFrame(OBL_ROW_CHILD_0);
        if (!text)
            return;
        const uint32_t ms = WvwGetOrbResetMs();
        char16_t time[9];
        OblRowFormatTime(time, ms / 1000);
        CtlInstanceFromFrame<ICtlText>(text)->SetTextColor(ObjColorLerp(OBL_WHITE, WVW_RED, Pulse(ms)));
        // Count is tested first, as an array with no elements has no m_format[0]. The objective's
        // own text wins; a missing or empty one falls back to the standing text.
        CtlTextSetCodedText(text, m_format.Count() && m_format[0]
                                      ? TextFormatLiteral(m_format.Ptr(), TEXT_PARAM_LITERAL1, time, TEXT_PARAM_END)
                                      : TextFormat(ORB_TEXT_RESET, TEXT_PARAM_LITERAL1, time, TEXT_PARAM_END));
    }

    TFArray<char16_t> m_format;
};

// ---- 22: upgrades ----

class CWvwUpgrade final : public TRow<CWvwUpgrade, IWvwUpgrade> {
public:
    using Kind = ObjectiveClient::IObjectiveWvwUpgrade;
    static constexpr EOblRowAttach ATTACH = EOblRowAttach::ATTACH_ONLY;
    static constexpr bool LAYOUT_TOP_RIGHT = true;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsWvwUpgrade(); }

    using TRow::OnMsg;
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* timer = static_cast<const FrameTimerMsg*>(param);
        // Unlike the orb row's tick, this one does not set the timer again itself: Update does so
        // while the structure is being built, so the ticking ends with that phase.
        if (timer && timer->timerId == WVW_TIMER_ID && m_objective)
            ObjectiveUpdate(m_objective);
    }
    // The first update comes with the first layout.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out) {
        // This overload takes the place of the base's for the same message, so the base's layout
        // has to be called by name.
        TRow::OnMsg(TCtlMsg<FRAME_MSG_SIZED>{}, hdr, param, out);
        if (m_objective)
            ObjectiveUpdate(m_objective);
    }

    bool Build(const Kind& kind) {
        // Both shapes use the same child code, so the choice is kept: Update must send bar values
        // to a bar and text values to a text, even if the flag changes later.
        m_showsBar = kind.GetFlag0();
        return (m_showsBar ? OblRowCreateProgressBar(ThisFrame(), OBL_ROW_CHILD_0, true)
                           : OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_0, true)) != 0;
    }
    bool Update(const Kind& kind);

    // The tier of a level (1-based) of the line; null for 0 or past it.
    static const Content::IWvwObjectiveUpgradeInfo* TierOf(const Content::IWvwObjectiveUpgradeLineDef* line,
                                                           uint32_t level) {
        // Level 1 is index 0; for a line of 3 tiers, 3 gives index 2 and 4 gives null. Testing
        // level >= 1 first keeps level - 1 from wrapping round at 0.
        return line && level >= 1 && level <= line->GetWvwObjectiveUpgradeInfoCount()
                   ? line->GetWvwObjectiveUpgradeInfo(level - 1)
                   : nullptr;
    }

private:
    bool m_showsBar = false;
};

// Works in two phases. Progress is first the share of the supply delivered; once all is in and the
// tier has a build time, it starts over as the share of that time gone by. The timer drives only
// the second phase.
bool CWvwUpgrade::Update(const Kind& kind) {
    const uint32_t level = kind.GetValueB();
    const Content::IWvwObjectiveUpgradeLineDef* line = kind.GetUpgradeLine();
    const Content::IWvwObjectiveUpgradeInfo* tier = TierOf(line, level);
    if (!tier) {
        LogMsg(LOG_SEVERITY_DEBUG, u"CWvwUpgrade::ObjectiveUpdate Unable to find upgrade info for %s, %d",
               line && line->GetName().GetStr() ? line->GetName().GetStr() : u"", int(level));
        return false;
    }
    const uint32_t cost = uint32_t(std::max(tier->GetSupplyCost(), 0));
    // GetValueA is the supply still needed: with a cost of 100 and 30 needed, 70 are delivered.
    const uint32_t delivered = OblRowLeft(cost, kind.GetValueA());
    const int64_t duration = std::max<int64_t>(Content::Time64Get(tier->GetBuildTime()), 0);
    // A tier with no build time does not enter the building phase, which also keeps a zero
    // duration out of the division below; once supplied it counts as complete.
    const bool building = delivered == cost && duration != 0;
    float progress;
    if (building) {
        // Example: 15000 left of 60000 gives 1 - 0.25 = 0.75. min makes a time left above the
        // duration count as no progress instead of a negative one.
        progress = 1 - std::min(float(kind.GetTimeLeft()) / float(duration), 1.0f);
        FrameSetTimer(ThisFrame(), WVW_TIMER_ID, WVW_TIMER_SECONDS);
    } else {
        // Nothing to supply counts as fully supplied (no division by 0).
        progress = cost ? std::min(float(delivered) / float(cost), 1.0f) : 1.0f;
    }
    const char16_t* name = Content::ContentTextGet(tier->GetTextName());
    if (m_showsBar) {
        OblRowSendBar(ThisFrame(), OBL_ROW_CHILD_0, OblRowBar(progress, OBL_ICON_NONE, name, OBL_BAR_STYLE_PLAIN));
    } else if (building) {
        OblRowSendText(ThisFrame(), OBL_ROW_CHILD_0,
                       {uint32_t(progress * OBL_ROW_PERCENT_MAX), OBL_ROW_PERCENT_MAX, 0, TextGetCoded(UPGRADE_TEXT_BUILDING), name,
                        nullptr});
    } else {
        OblRowSendText(ThisFrame(), OBL_ROW_CHILD_0,
                       {delivered, cost, 0, TextGetCoded(UPGRADE_TEXT_SUPPLY), name, nullptr});
    }
    // The exact comparison works because the end values are exact: no time left gives 1 - 0, and
    // full supply gives a number divided by itself or the constant.
    return progress == 1.0f;
}

}  // namespace

}  // namespace Ui::ObjectiveList

void OblRowWvwOrbResetTimerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CWvwOrbResetTimer::FrameProc(hdr, param, out);
}
void OblRowWvwUpgradeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CWvwUpgrade::FrameProc(hdr, param, out);
}
