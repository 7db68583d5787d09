// The objective rows that show a count or a share: break morale, kill
// counts, counters, culls, gadget interactions, intimidation (single and
// scaled), tripwires and world-versus-world holds. Each draws one progress
// text or bar.

#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowProcs.h"

#include <algorithm>

namespace Ui::ObjectiveList {

namespace {

using ObjectiveClient::IObjective;

// Maps the numbers of each objective kind onto one progress text or one progress bar. A row class
// supplies KindOf, Build and Update to its template base: KindOf narrows the objective to its
// kind, Build creates the display child, and Update fills a record, sends it to that child and
// returns the row's completion test. Build and Update have to agree on the child code and on text
// or bar, because the record is sent by code and is lost if no such child exists. The classes are
// private to this file, and the procedures at the end give the factory's table access to them.
constexpr uint32_t TEXT_BREAK_MORALE = 47834;
// Shared by the kill count and intimidation rows as the fallback for inverted objectives;
// TEXT_COUNT is its counterpart for the others.
constexpr uint32_t TEXT_COUNT_LEFT = 48372;
constexpr uint32_t TEXT_COUNT = 46248;
constexpr uint32_t TEXT_COUNTER_PERCENT = 48392;
// The gadget interaction row uses this and TEXT_COUNTER_NO_TARGET too, so a change here reaches
// both rows.
constexpr uint32_t TEXT_COUNTER_TARGET = 46922;
constexpr uint32_t TEXT_COUNTER_NO_TARGET = 48797;
constexpr uint32_t TEXT_CULL = 47096;
constexpr uint32_t TEXT_INTIMIDATE_SCALED = 46255;
constexpr uint32_t TEXT_TRIPWIRE = 46263;
constexpr uint32_t TEXT_WVW_HOLD = 48515;

// ---- 0: break morale ----

class CBreakMorale final : public TLiveRow<CBreakMorale, IBreakMorale> {
public:
    using Kind = ObjectiveClient::IObjectiveBreakMorale;
    static constexpr bool KEEPS_ADVANCING = true;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsBreakMorale(); }

    // Flag 1 selects the bar, and Update tests the same flag to pick the matching record. Only the
    // text form stops advancing.
    bool Build(const Kind& kind) {
        if (kind.GetFlag1())
            return OblRowCreateProgressBar(ThisFrame(), OBL_ROW_CHILD_0, false) != 0;
        StopAdvancing();
        return OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_0, false) != 0;
    }
    bool Update(const Kind& kind) {
        const bool inverted = kind.GetFlag0();
        const uint32_t percent = kind.GetValue();
        if (kind.GetFlag1()) {
            // The value is converted to float before the division, which would otherwise drop the
            // fraction. OBL_ROW_PERCENT_MAX gives a full bar, and anything above it is held at 1.
            OblRowSendBar(ThisFrame(), OBL_ROW_CHILD_0,
                          OblRowBar(std::min(float(percent) / OBL_ROW_PERCENT_MAX, 1.0f),
                                    inverted ? OBL_ICON_DEFEND : OBL_ICON_ATTACK, kind.GetText(), m_barStyle));
        } else {
            OblRowSendText(ThisFrame(), OBL_ROW_CHILD_0,
                           {percent, OBL_ROW_PERCENT_MAX, OblRowFailing(inverted), OblRowFormat(kind.GetSubText(), TEXT_BREAK_MORALE),
                            kind.GetText(), nullptr});
        }
        // The value counts down to 0 for an ordinary objective. An inverted one never returns true
        // here, whatever its value.
        return !inverted && percent == 0;
    }
};

// ---- 3: kill counts ----

class CCountKillsEnemy final : public TLiveRow<CCountKillsEnemy, ICountKillsEnemy> {
public:
    using Kind = ObjectiveClient::IObjectiveCountKillsEnemy;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsCountKillsEnemy(); }

    // Asked by both Build and Update, so that the record sent fits the child created. A single
    // enemy gets a bar even when flag 2 is clear.
    static bool ShowsBar(const Kind& kind) { return kind.GetValueB() == 1 || kind.GetFlag2(); }
    bool Build(const Kind& kind) {
        if (ShowsBar(kind))
            return OblRowCreateProgressBar(ThisFrame(), OBL_ROW_CHILD_1, true) != 0;
        StopAdvancing();
        return OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_1, true) != 0;
    }
    bool Update(const Kind& kind) {
        const bool inverted = kind.GetFlag0();
        const uint32_t count = kind.GetCount();
        const uint32_t target = kind.GetValueB();
        if (target == 1) {
            // One enemy: its health, in the alert colour while it is in danger.
            const bool dead = count == target && kind.IsFlag3Clear();
            // A dead enemy shows an empty bar without asking for its health. A count of 1 is not
            // enough for that: flag 3 must be clear too, otherwise the agent's health is still
            // shown.
            const float health = dead ? 0.0f : OblRowHealth(kind.GetAgentHealthFraction());
            OblProgressBarParams bar =
                OblRowBar(health, inverted ? OBL_ICON_DEFEND : OBL_ICON_BOSS, kind.GetText(), m_barStyle);
            // Done after OblRowBar has applied the style, so the alert colour goes onto the
            // finished record.
            if (OblRowAgentInDanger(kind.GetAgentId()))
                ObjBarApplyAlertColor(&bar);
            OblRowSendBar(ThisFrame(), OBL_ROW_CHILD_1, bar);
        } else if (ShowsBar(kind)) {
            // A target of 0 would divide by zero, so the share is 0 then. With 3 of 4 the bar
            // stands at 0.75, or 0.25 when inverted; 6 of 4 is held at 1.
            const float share = target ? std::min(float(count) / float(target), 1.0f) : 0.0f;
            OblRowSendBar(ThisFrame(), OBL_ROW_CHILD_1,
                          OblRowBar(inverted ? 1 - share : share, inverted ? OBL_ICON_DEFEND : OBL_ICON_ATTACK,
                                    kind.GetText(), m_barStyle));
        } else {
            // The number and the fallback format switch together: an inverted objective shows what
            // OblRowLeft gives with the "left" text, the others show the count itself.
            OblRowSendText(ThisFrame(), OBL_ROW_CHILD_1,
                           {inverted ? OblRowLeft(target, count) : count, target, OblRowFailing(inverted),
                            OblRowFormat(kind.GetSubText(), inverted ? TEXT_COUNT_LEFT : TEXT_COUNT), kind.GetText(),
                            nullptr});
        }
        // Flag 3 plays no part in this test, so a single enemy can return true while its bar still
        // shows health.
        return !inverted && target == count;
    }
};

// ---- 4: counters ----

class CCounter final : public TRow<CCounter, ICounter> {
public:
    using Kind = ObjectiveClient::IObjectiveCounter;
    static constexpr EOblRowAttach ATTACH = EOblRowAttach::UPDATE_THEN_ATTACH;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsCounter(); }

    bool Build(const Kind& kind) {
        // Flag 4 alone decides between bar and text, and Update reads the same flag. Both forms
        // use child 1, which is also where OnControlMsg forwards to.
        return (kind.GetFlag4() ? OblRowCreateProgressBar(ThisFrame(), OBL_ROW_CHILD_1, true)
                                : OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_1, true)) != 0;
    }
    bool Update(const Kind& kind) {
        const float ratio = kind.GetPercent();
        if (kind.GetFlag4()) {
            // Flag 2 turns the bar into what remains: a ratio of 0.3 is drawn as 0.7. The ratio is
            // passed on without a limit.
            OblProgressBarParams bar =
                OblRowBar(kind.GetFlag2() ? 1 - ratio : ratio, OBL_ICON_FILE, kind.GetName(), m_barStyle);
            // OblRowBar has no parameter for the file, so it is filled in afterwards. It belongs
            // with OBL_ICON_FILE above.
            bar.iconFileId = kind.GetValueB();
            OblRowSendBar(ThisFrame(), OBL_ROW_CHILD_1, bar);
        } else {
            const bool percent = kind.IsScaling();
            const uint32_t target = kind.GetTargetCount();
            // Scaling is tested first, so a scaling counter shows a percentage whatever its
            // target. Otherwise a target of 0 selects the text without a target.
            const uint32_t textId = percent ? TEXT_COUNTER_PERCENT : target ? TEXT_COUNTER_TARGET : TEXT_COUNTER_NO_TARGET;
            const bool ownFormat = kind.GetFlag0();
            // When flag 0 is set the name itself is the format, and the label is left null so that
            // the name is not given twice. The percentage goes through OblRowRound, which turns
            // NaN and negative ratios into 0.
            OblRowSendText(ThisFrame(), OBL_ROW_CHILD_1,
                           {percent ? OblRowRound(ratio * OBL_ROW_PERCENT_MAX) : kind.GetCount(), percent ? OBL_ROW_PERCENT_MAX : target,
                            OblRowFailing(kind.GetFlag1()), ownFormat ? kind.GetName() : TextGetCoded(textId),
                            ownFormat ? nullptr : kind.GetName(), nullptr});
        }
        // Tests the raw ratio, so the direction the bar is drawn in has no effect on completion.
        return ratio == 1.0f;
    }
    // Every user message goes on to the display child (74 plays the bar's
    // attention animation).
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        // Messages below FRAME_MSG_EX belong to the frame system and stay with the row. The rest
        // keep their id, param and out, so an answer from the child goes straight to the sender.
        if (hdr.msgId < FRAME_MSG_EX)
            return;
        if (const uint32_t child = GetChildFrame(OBL_ROW_CHILD_1))
            FrameSendMsg(child, hdr.msgId, param, out);
    }
};

// ---- 5: culls ----

class CCull final : public TLiveRow<CCull, ICull> {
public:
    using Kind = ObjectiveClient::IObjectiveCull;
    static constexpr bool KEEPS_ADVANCING = true;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsCull(); }

    // Flag 1 selects the bar, as in Update. Only the text form stops advancing.
    bool Build(const Kind& kind) {
        if (kind.GetFlag1())
            return OblRowCreateProgressBar(ThisFrame(), OBL_ROW_CHILD_0, false) != 0;
        StopAdvancing();
        return OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_0, false) != 0;
    }
    bool Update(const Kind& kind) {
        const bool inverted = kind.GetFlag0();
        const float ratio = kind.GetFraction();
        if (kind.GetFlag1()) {
            // The fraction falls as the cull proceeds, so an ordinary objective draws its
            // complement: 0.25 gives a bar of 0.75, and 0 gives a full one. An inverted objective
            // draws the fraction itself.
            OblRowSendBar(ThisFrame(), OBL_ROW_CHILD_0,
                          OblRowBar(inverted ? ratio : 1 - ratio, inverted ? OBL_ICON_DEFEND : OBL_ICON_ATTACK,
                                    kind.GetText(), m_barStyle));
        } else {
            // The text shows the done and total counts rather than the fraction, and its format is
            // fixed: this kind has no format of its own here.
            OblRowSendText(ThisFrame(), OBL_ROW_CHILD_0,
                           {kind.GetDone(), kind.GetTotal(), OblRowFailing(inverted), TextGetCoded(TEXT_CULL), kind.GetText(),
                            nullptr});
        }
        // Completion follows the fraction even in the text form, not the two counts shown. An
        // inverted objective never returns true.
        return !inverted && ratio == 0.0f;
    }
};

// ---- 12: gadget interactions ----

class CInteractWithGadget final : public TRow<CInteractWithGadget, IInteractWithGadget> {
public:
    using Kind = ObjectiveClient::IObjectiveInteractWithGadget;
    static constexpr EOblRowAttach ATTACH = EOblRowAttach::UPDATE_THEN_ATTACH;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsInteractWithGadget(); }

    bool Build(const Kind&) { return OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_1, true) != 0; }
    bool Update(const Kind& kind) {
        const uint32_t count = kind.GetValueA();
        const uint32_t target = kind.GetValueB();
        // The third value is 0, where rows with an inverted form pass the result of OblRowFailing.
        OblRowSendText(ThisFrame(), OBL_ROW_CHILD_1,
                       {count, target, 0, TextGetCoded(target ? TEXT_COUNTER_TARGET : TEXT_COUNTER_NO_TARGET),
                        kind.GetName(), nullptr});
        // A count beyond the target still returns true, for example 6 of 5. With a target of 0 the
        // result is true from the start, as the counts are unsigned.
        return count >= target;
    }
};

// ---- 13: intimidation ----

class CIntimidate final : public TLiveRow<CIntimidate, IIntimidate> {
public:
    using Kind = ObjectiveClient::IObjectiveIntimidate;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsIntimidate(); }

    bool Build(const Kind& kind) {
        // A target of exactly 1 gets a bar with that agent's health; any other target, 0 included,
        // gets a text. Update repeats the test.
        if (kind.GetScaledTarget() == 1)
            return OblRowCreateProgressBar(ThisFrame(), OBL_ROW_CHILD_1, true) != 0;
        StopAdvancing();
        return OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_1, true) != 0;
    }
    bool Update(const Kind& kind) {
        const bool inverted = kind.GetFlag0();
        const uint32_t count = kind.GetValue();
        const uint32_t target = kind.GetScaledTarget();
        if (target == 1) {
            const bool dead = target == count;
            // Once the count reaches 1 the bar is set to 0 without reading the agent's health.
            // Before that, OblRowHealth turns NaN and negative health into 0.
            const float health = dead ? 0.0f : OblRowHealth(kind.GetAgentHealthFraction());
            OblRowSendBar(ThisFrame(), OBL_ROW_CHILD_1,
                          OblRowBar(health, inverted ? OBL_ICON_DEFEND : OBL_ICON_INTIMIDATE, kind.GetSubText(),
                                    m_barStyle));
            return dead;
        }
        const uint32_t current = inverted ? OblRowLeft(target, count) : count;
        // The two texts trade places compared with the kill count row: here GetText is the format
        // and GetSubText the label. The bar above takes its label from GetSubText for the same
        // reason.
        OblRowSendText(ThisFrame(), OBL_ROW_CHILD_1,
                       {current, target, OblRowFailing(inverted),
                        OblRowFormat(kind.GetText(), inverted ? TEXT_COUNT_LEFT : TEXT_COUNT), kind.GetSubText(),
                        nullptr});
        return current == target;
    }
};

// ---- 14: scaled intimidation ----

class CIntimidateScaled final : public TRow<CIntimidateScaled, IIntimidateScaled> {
public:
    using Kind = ObjectiveClient::IObjectiveIntimidateScaled;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsIntimidateScaled(); }

    bool Build(const Kind&) { return OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_0, false) != 0; }
    bool Update(const Kind& kind) {
        // The fraction is scaled before rounding, so 0.25 becomes a quarter of
        // OBL_ROW_PERCENT_MAX. OblRowRound guards against NaN and negatives but does not stop at
        // OBL_ROW_PERCENT_MAX.
        OblRowSendText(ThisFrame(), OBL_ROW_CHILD_0,
                       {OblRowRound(kind.GetFraction() * OBL_ROW_PERCENT_MAX), OBL_ROW_PERCENT_MAX, OblRowFailing(kind.GetFlag0()),
                        OblRowFormat(kind.GetSubText(), TEXT_INTIMIDATE_SCALED), kind.GetText(), nullptr});
        // This row never returns true, so completion is not told through Update.
        return false;
    }
};

// ---- 19: tripwires ----

class CTripwire final : public TRow<CTripwire, ITripwire> {
public:
    using Kind = ObjectiveClient::IObjectiveTripwire;
    static constexpr EOblRowAttach ATTACH = EOblRowAttach::UPDATE_THEN_ATTACH;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsTripwire(); }

    bool Build(const Kind&) { return OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_1, true) != 0; }
    bool Update(const Kind& kind) {
        // Fills the last text of the record as well, which the other rows in this file leave null:
        // the sub-name is the label and the name goes in that last place.
        OblRowSendText(ThisFrame(), OBL_ROW_CHILD_1,
                       {kind.GetValue(), kind.GetValueB(), OblRowFailing(kind.GetFlag0()), TextGetCoded(TEXT_TRIPWIRE),
                        kind.GetSubName(), kind.GetName()});
        return kind.GetValueB() == kind.GetValue();
    }
};

// ---- 20: world-versus-world holds ----

class CWvwHold final : public TRow<CWvwHold, IWvwHold> {
public:
    using Kind = ObjectiveClient::IObjectiveWvwHold;
    // OblRowLayoutTopRight places only OBL_ROW_CHILD_0, so Build has to create the text under that
    // code.
    static constexpr bool LAYOUT_TOP_RIGHT = true;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsWvwHold(); }

    bool Build(const Kind&) { return OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_0, false) != 0; }
    bool Update(const Kind& kind) {
        const Content::IWvwObjectiveDef* def = kind.GetWvwObjective();
        // The definition can be null; the row then shows its two values without a name.
        OblRowSendText(ThisFrame(), OBL_ROW_CHILD_0,
                       {kind.GetValueA(), kind.GetValueB(), 0, TextGetCoded(TEXT_WVW_HOLD),
                        def ? Content::ContentTextGet(def->GetTextName()) : nullptr, nullptr});
        // A hold never returns true here, even when the two values are equal.
        return false;
    }
};

}  // namespace

}  // namespace Ui::ObjectiveList

// These procedures stand outside the namespace with the plain FFrameProc signature, so that the
// factory's table can hold them. Each one only forwards to the FrameProc of its class.
void OblRowBreakMoraleProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CBreakMorale::FrameProc(hdr, param, out);
}
void OblRowCountKillsEnemyProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CCountKillsEnemy::FrameProc(hdr, param, out);
}
void OblRowCounterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CCounter::FrameProc(hdr, param, out);
}
void OblRowCullProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CCull::FrameProc(hdr, param, out);
}
void OblRowInteractProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CInteractWithGadget::FrameProc(hdr, param, out);
}
void OblRowIntimidateProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CIntimidate::FrameProc(hdr, param, out);
}
void OblRowIntimidateScaledProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CIntimidateScaled::FrameProc(hdr, param, out);
}
void OblRowTripwireProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CTripwire::FrameProc(hdr, param, out);
}
void OblRowWvwHoldProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CWvwHold::FrameProc(hdr, param, out);
}
