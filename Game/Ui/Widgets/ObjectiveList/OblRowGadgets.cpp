// The objective rows that follow places, gadgets and escorted agents:
// capture points, gadgets to defend or destroy, escorts and gadgets to
// repair. Their bars follow a live health every frame.

#include "Game/Content/ContentInterfaces.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Ui/Controls/CtlColorSwatch.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowProcs.h"

#include <algorithm>

namespace Ui::ObjectiveList {

namespace {

using ObjectiveClient::IObjective;

// Turns each objective's state into either a progress bar or a counter text, sent to child frames
// made when the objective is bound. Build picks the form and Update repeats the same test to feed
// it, so the two must agree on the limit. The live rows run Update on every advance while bound,
// except that those in text form unsubscribe from it. Capture points redraw without the advance
// and are the only rows here that report completion. Repair rows keep a varying number of bars and
// do their own layout.
constexpr uint32_t TEXT_DESTROY = 46568;
constexpr uint32_t TEXT_DEFEND = 49039;
constexpr uint32_t TEXT_ESCORT_UP = 47296;
constexpr uint32_t TEXT_ESCORT_LEFT = 49414;
// A mask for bit 1 of GetValueA: 6 has the bit set, 5 does not.
constexpr uint32_t GADGET_STATE_BROKEN = 1u << 1;
constexpr float REPAIR_GAP = 5;
constexpr uint8_t REPAIRED_GREEN = 180;
// The shade a team's colour definition turns (a swatch of mid grey).
constexpr Content::ContentColorRgb TEAM_COLOR_BASE = {128, 128, 128};

// ---- 1: capture points ----

class CCaptureLocation final : public TRow<CCaptureLocation, ICaptureLocation> {
public:
    using Kind = ObjectiveClient::IObjectiveCaptureLocation;
    // The first update runs before the row starts listening to the objective.
    static constexpr EOblRowAttach ATTACH = EOblRowAttach::UPDATE_THEN_ATTACH;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsCaptureLocation(); }

    // A null bar gives false, which makes the template's SetObjective stop before it updates or
    // attaches.
    bool Build(const Kind&) { return OblRowCreateProgressBar(ThisFrame(), OBL_ROW_CHILD_1, true) != 0; }
    bool Update(const Kind& kind);

    // The share the bar shows: the capturers' way toward the player's team
    // or away from it.
    static float Shown(const Kind& kind) {
        const bool capturers = kind.GetFlag0() > 0;
        const bool playersTeam = kind.GetTeamA() == kind.GetTargetTeam();
        const float ratio = kind.GetProgress();
        // The progress is used as it is when exactly one of the two conditions holds, and is
        // mirrored otherwise. With progress 0.25 and capturers present, another team's point shows
        // 0.25 and one where the teams match shows 0.75.
        const float toward = (!playersTeam && capturers) || (playersTeam && !capturers) ? ratio : 1 - ratio;
        // This flag mirrors the result once more, so 0.75 becomes 0.25.
        return kind.GetFlag3() ? 1 - toward : toward;
    }
};

// Leaves the bar's colour alone when there is no team or the team has no colour.
void ApplyTeamColor(OblProgressBarParams* bar, const Content::ITeamDef* team) {
    if (!team || !team->GetColor())
        return;
    const CtlColorSwatchRgba color = CtlColorSwatchColorOf(team->GetColor(), TEAM_COLOR_BASE);
    // The swatch holds its colour bytes in the opposite order to the bar, so the first and third
    // change places.
    bar->color[0] = color.bytes[2];
    bar->color[1] = color.bytes[1];
    bar->color[2] = color.bytes[0];
}

// The bar takes the plain style whatever m_barStyle says, so it stays white unless a team colour
// is applied.
bool CCaptureLocation::Update(const Kind& kind) {
    const bool capturers = kind.GetFlag0() > 0;
    const float shown = Shown(kind);
    OblProgressBarParams bar =
        OblRowBar(shown, capturers ? OBL_ICON_CAPTURING : OBL_ICON_CAPTURE, kind.GetText(), OBL_BAR_STYLE_PLAIN);
    // With capturers present the first team's colour is used. Without them the second team's is
    // used if flag 1 is set or there is no first team, else the first team's again.
    if (kind.GetFlag2()) {
        const Content::ITeamDef* capturer = kind.GetTeamA();
        if (capturers)
            ApplyTeamColor(&bar, capturer);
        else
            ApplyTeamColor(&bar, !kind.IsFlag1Clear() || !capturer ? kind.GetTeamB() : capturer);
    }
    OblRowSendBar(ThisFrame(), OBL_ROW_CHILD_1, bar);
    // An exact comparison: 0.999 is not complete. Each update at a full bar reports completion to
    // the parent again.
    return shown == 1.0f;
}

// ---- 6 to 9: gadgets to defend or destroy ----

class CDefendGadgets final : public TLiveRow<CDefendGadgets, IDefendGadgets> {
public:
    using Kind = ObjectiveClient::IObjectiveDefendGadgets;
    static constexpr bool TAKES_CREATE_PARAM = false;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsDefendGadgets(); }

    // Without an objective there is nothing to draw and nothing to report.
    void ObjectiveUpdate(IObjective* objective) override {
        if (objective)
            TLiveRow::ObjectiveUpdate(objective);
    }
    // A total of 0 or 1 gets a bar that follows the gadget's health. A larger total gets a
    // counter, which has no live health to follow and so gives up the advance. Both forms use the
    // same child code, so Update has to send the matching kind of data.
    bool Build(const Kind& kind) {
        if (kind.GetValueC() <= 1)
            return OblRowCreateProgressBar(ThisFrame(), OBL_ROW_CHILD_0, false) != 0;
        StopAdvancing();
        return OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_0, false) != 0;
    }
    bool Update(const Kind& kind);

    // The order sets the priority: the broken state wins over everything, then defending. Only a
    // gadget to destroy is looked up, and without a context, an id or a known gadget it gets the
    // attack icon.
    static uint32_t IconOf(const Kind& kind) {
        if (kind.GetValueA() & GADGET_STATE_BROKEN)
            return OBL_ICON_GADGET_BROKEN;
        if (!kind.IsDestroyType())
            return OBL_ICON_DEFEND;
        GadgetClient::IContext* gadgets = GdCliContextGet();
        GadgetClient::IGadget* gadget = gadgets && kind.GetGadgetId() ? gadgets->GetGadget(kind.GetGadgetId()) : nullptr;
        return gadget && gadget->GetPropBoss() ? OBL_ICON_BOSS : OBL_ICON_ATTACK;
    }
};

bool CDefendGadgets::Update(const Kind& kind) {
    const bool destroy = kind.IsDestroyType();
    const uint32_t count = kind.GetValueB();
    const uint32_t total = kind.GetValueC();
    if (total > 1) {
        // Destroying counts up and defending counts down: with 2 of 5, the first shows 2 and the
        // second 3. OblRowLeft stops at 0 when the count passes the total. The text id is used
        // only if the objective brings no format of its own.
        OblRowSendText(ThisFrame(), OBL_ROW_CHILD_0,
                       {destroy ? count : OblRowLeft(total, count), total, OblRowFailing(!destroy),
                        OblRowFormat(kind.GetName(), destroy ? TEXT_DESTROY : TEXT_DEFEND), kind.GetSubName(), nullptr});
    } else {
        // Once the count has reached the total the bar is drawn empty and the gadget's health is
        // not read; 0 of 0 counts as reached too.
        const float health = count == total ? 0.0f : OblRowHealth(kind.GetGadgetHealthFraction());
        OblRowSendBar(ThisFrame(), OBL_ROW_CHILD_0, OblRowBar(health, IconOf(kind), kind.GetSubName(), m_barStyle));
    }
    return false;
}

// ---- 10: escorts ----

class CEscort final : public TLiveRow<CEscort, IEscort> {
public:
    using Kind = ObjectiveClient::IObjectiveEscort;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsEscort(); }

    // Only a target of exactly 1 gets the bar, so a target of 0 takes the text form. The two forms
    // use different child codes, and Update asserts that the one it is about to feed exists.
    bool Build(const Kind& kind) {
        if (kind.GetScaledTarget() == 1)
            return OblRowCreateProgressBar(ThisFrame(), OBL_ROW_CHILD_0, false) != 0;
        StopAdvancing();
        return OblRowCreateProgressText(ThisFrame(), OBL_ROW_CHILD_2, false) != 0;
    }
    bool Update(const Kind& kind);
};

bool CEscort::Update(const Kind& kind) {
    const bool countsUp = kind.GetFlag0();
    const uint32_t target = kind.GetScaledTarget();
    if (target == 1) {
        ASSERTMSG(GetChildFrame(OBL_ROW_CHILD_0), "healthFrameId");
        OblProgressBarParams bar = OblRowBar(OblRowHealth(kind.GetAgentHealthFraction()),
                                             countsUp ? OBL_ICON_BOSS : OBL_ICON_DEFEND, kind.GetText(), m_barStyle);
        // Applied to the finished record, after OblRowBar has put the bar style on it.
        if (OblRowAgentInDanger(kind.GetAgentId()))
            ObjBarApplyAlertColor(&bar);
        OblRowSendBar(ThisFrame(), OBL_ROW_CHILD_0, bar);
    } else {
        ASSERTMSG(GetChildFrame(OBL_ROW_CHILD_2), "countFrameId");
        const uint32_t count = kind.GetValue();
        // Counting down from a target of 4 with a value of 1 shows 3 and sets the failing flag;
        // counting up shows 1 without it.
        OblRowSendText(ThisFrame(), OBL_ROW_CHILD_2,
                       {countsUp ? count : OblRowLeft(target, count), target, OblRowFailing(!countsUp),
                        OblRowFormat(kind.GetSubText(), countsUp ? TEXT_ESCORT_UP : TEXT_ESCORT_LEFT), kind.GetText(),
                        nullptr});
    }
    return false;
}

// ---- 17: gadgets to repair ----

class CRepairGadgets final : public TLiveRow<CRepairGadgets, IRepairGadgets> {
public:
    using Kind = ObjectiveClient::IObjectiveRepairGadgets;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsRepairGadgets(); }

    using TLiveRow::OnMsg;
    // Both handlers replace the template's stack, which covers only child codes 0 to 3, while this
    // row can have more bars.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    bool Build(const Kind& kind) {
        // SetObjective has already destroyed the children. With the old count kept, rebinding from
        // three gadgets to three others would create no bars at all.
        m_bars = 0;
        MatchBars(kind.GetRepairGadgetCount());
        return true;
    }
    bool Update(const Kind& kind);

private:
    // Creates the bars from the old count up or destroys those from the new
    // count up.
    void MatchBars(uint32_t count);

    // The bars have the child codes from 0 up to this count. A bar that could not be made still
    // counts, so users of a code must allow for a missing child.
    uint32_t m_bars = 0;
};

// At most one of the loops does anything: going from 2 to 4 creates codes 2 and 3, going from 4 to
// 1 destroys codes 1 to 3. An unchanged count touches nothing, which keeps the per-frame call from
// asking for a new layout each time.
void CRepairGadgets::MatchBars(uint32_t count) {
    const uint32_t self = ThisFrame();
    for (uint32_t code = m_bars; code < count; ++code)
        OblRowCreateProgressBar(self, code, false);
    for (uint32_t code = count; code < m_bars; ++code) {
        if (const uint32_t bar = GetChildFrame(code))
            FrameDestroy(bar);
    }
    if (count != m_bars) {
        m_bars = count;
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }
}

bool CRepairGadgets::Update(const Kind& kind) {
    // Must come before the loop: the number of gadgets can change between updates, and afterwards
    // m_bars equals it, so each index is valid for GetRepairGadget.
    MatchBars(kind.GetRepairGadgetCount());
    const uint32_t icon = kind.GetFlag0() ? OBL_ICON_ATTACK : OBL_ICON_REPAIR;
    for (uint32_t index = 0; index < m_bars; ++index) {
        const ObjectiveClient::ObjectiveRepairGadget& gadget = kind.GetRepairGadget(index);
        // OblRowHealth limits only the lower end. Capping at 1 lets a value of 1.2 pass the exact
        // comparison below and turn the bar green.
        const float progress = std::min(OblRowHealth(gadget.value), 1.0f);
        OblProgressBarParams bar = OblRowBar(progress, icon, gadget.text, OBL_BAR_STYLE_PLAIN);
        if (progress == 1.0f) {
            bar.color[0] = 0;
            bar.color[1] = REPAIRED_GREEN;
            bar.color[2] = 0;
        }
        OblRowSendBar(ThisFrame(), index, bar);
    }
    return false;
}

// Stacks the bars downward from the top edge by index. In a row 100 high, two bars of 20 land at
// 80 and 55, the gap of 5 between them.
void CRepairGadgets::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    float top = sized->height;
    for (uint32_t index = 0; index < m_bars; ++index) {
        const uint32_t bar = GetChildFrame(index);
        if (!bar)
            continue;
        const Vec2 size = FrameGetNativeSizeFit(bar, {sized->width, sized->height});
        top -= size.y;
        FrameSetPosAndSize(bar, {0, top}, {sized->width, size.y});
        top -= REPAIR_GAP;
    }
}

void CRepairGadgets::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float width = 0;
    float height = 0;
    for (uint32_t index = 0; index < m_bars; ++index) {
        const uint32_t bar = GetChildFrame(index);
        if (!bar)
            continue;
        const Vec2 size = FrameGetNativeSizeFit(bar, {msg->maxWidth, msg->maxHeight});
        width = std::max(width, size.x);
        // The gap is added after every bar, the last included, so two bars of 20 answer a height
        // of 50.
        height += size.y + REPAIR_GAP;
    }
    msg->answer[0] = width;
    msg->answer[1] = height;
}

}  // namespace

}  // namespace Ui::ObjectiveList

// The row classes are local to this file, so these global procedures are how other code creates
// frames of them.
void OblRowCaptureLocationProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CCaptureLocation::FrameProc(hdr, param, out);
}
void OblRowDefendGadgetsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CDefendGadgets::FrameProc(hdr, param, out);
}
void OblRowEscortProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CEscort::FrameProc(hdr, param, out);
}
void OblRowRepairGadgetsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CRepairGadgets::FrameProc(hdr, param, out);
}
