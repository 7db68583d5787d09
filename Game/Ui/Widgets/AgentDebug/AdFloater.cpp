/*
 * Runs a panel that shows one agent through child rows beside an expand button. Setting the agent
 * derives from it the objects the rows display, hands them over by message, then works out which
 * rows show. That last step runs again when the button is pressed or the gadget health row reports
 * a change, and it marks size and layout stale, after which the size handlers measure and place
 * the shown rows. The initiative text has no row class of its own and is polled here on the
 * advance message.
 */
#include "Game/Ui/Widgets/AgentDebug/AdFloater.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentDebug/AdCommon.h"
#include "Game/Ui/Widgets/AgentDebug/AdRows.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsName.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t AGENT_DEBUG_BACKDROP_LAYER = 0;
constexpr uint32_t AGENT_DEBUG_INITIATIVE_CHARS = 48;

struct AgentDebugRow {
    uint32_t code;
    uint32_t layer;
    FFrameProc proc;
};
// In the order of creation; the initiative text (layer 7) is made apart.
constexpr AgentDebugRow AGENT_DEBUG_ROWS[] = {
    {AGENT_DEBUG_CHILD_AI, 6, AgentDebugCharAiProc},
    {AGENT_DEBUG_CHILD_ANIMATION, 5, AgentDebugCharAnimationProc},
    {AGENT_DEBUG_CHILD_CHAR_HEALTH, 1, AgentDebugCharHealthProc},
    {AGENT_DEBUG_CHILD_GADGET_ATTITUDE, 8, AgentDebugGadgetAttitudeProc},
    {AGENT_DEBUG_CHILD_GADGET_HEALTH, 2, AgentDebugGadgetHealthProc},
    {AGENT_DEBUG_CHILD_NAME, 4, AgentStatusNameFrameProc},
    {AGENT_DEBUG_CHILD_SCORE, 9, AgentDebugSelectionScoreProc},
    {AGENT_DEBUG_CHILD_SELECTION, 10, AgentDebugSelectionStatusProc},
};
// Used by SetAgent, which makes the initiative text for the controlled agent alone.
constexpr uint32_t AGENT_DEBUG_INITIATIVE_LAYER = 7;
// The rows right of the button, from the top.
constexpr uint32_t AGENT_DEBUG_STACK[] = {AGENT_DEBUG_CHILD_NAME,         AGENT_DEBUG_CHILD_CHAR_HEALTH,
                                          AGENT_DEBUG_CHILD_INITIATIVE,   AGENT_DEBUG_CHILD_ANIMATION,
                                          AGENT_DEBUG_CHILD_AI,           AGENT_DEBUG_CHILD_GADGET_ATTITUDE,
                                          AGENT_DEBUG_CHILD_SCORE,        AGENT_DEBUG_CHILD_GADGET_HEALTH};

}  // namespace

// The button is tested before the expanded flag, so a collapsed panel can still be opened.
// Example: expanded over a gadget whose health is hidden, with no character, this shows name,
// score, selection and attitude but neither health bar.
bool AgentDebugRowVisible(uint32_t childCode, const AgentDebugFacts& f) {
    if (childCode == AGENT_DEBUG_CHILD_BUTTON)
        return true;
    if (!f.expanded)
        return false;
    switch (childCode) {
        case AGENT_DEBUG_CHILD_INITIATIVE: return f.controlled;
        case AGENT_DEBUG_CHILD_ANIMATION:
        case AGENT_DEBUG_CHILD_AI:
        case AGENT_DEBUG_CHILD_CHAR_HEALTH: return f.hasCharacter;
        case AGENT_DEBUG_CHILD_GADGET_HEALTH: return f.hasGadget && f.gadgetHealth;
        case AGENT_DEBUG_CHILD_GADGET_ATTITUDE: return f.hasGadget;
        case AGENT_DEBUG_CHILD_NAME:
        case AGENT_DEBUG_CHILD_SCORE:
        case AGENT_DEBUG_CHILD_SELECTION: return true;
        default: return false;
    }
}

// Both values are cut toward zero, not rounded: 7.9 of 12 reads "Initiative 7/12".
void AgentDebugInitiativeText(float current, float maximum, char16_t* text, uint32_t capacity) {
    char buffer[AGENT_DEBUG_INITIATIVE_CHARS];
    std::snprintf(buffer, sizeof(buffer), "Initiative %d/%d", int(current), int(maximum));
    uint32_t i = 0;
    // Stops one unit early to leave room for the terminator: a capacity of 5 gives "Init". A
    // capacity of 0 writes nothing at all. The plain cast is enough because the formatted text is
    // ASCII.
    for (; capacity && i + 1 < capacity && buffer[i]; ++i)
        text[i] = char16_t(buffer[i]);
    if (capacity)
        text[i] = 0;
}

namespace Ui::AgentDebug {

// Keeps the agent, the expanded flag and the last initiative text. Row visibility is not stored
// here but worked out from the agent on demand and kept as the children's shown state, which
// measuring and layout read back.
class CAgentDebugFloater final : public TAgentDebugFrame<CAgentDebugFloater> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, 0);
        // Read before the button is made, since the flag picks its first label.
        m_expanded = PrefGetFlag(PREF_FLAG_AGENT_MONITOR_FLOATERS_DEFAULT_TO_OPEN) != 0;
        FrameSetLayer(AgentDebugCreateButton(self, AGENT_DEBUG_CHILD_BUTTON, m_expanded), 0);
        for (const AgentDebugRow& row : AGENT_DEBUG_ROWS) {
            // The name row is the one child created with a style; the others get 0.
            const uint32_t style = row.code == AGENT_DEBUG_CHILD_NAME ? uint32_t(NAMEPLATE_STYLE_LEVEL) : 0u;
            FrameSetLayer(FrameCreate(self, style, row.code, row.proc, nullptr), int32_t(row.layer));
        }
        // No agent is set yet, so this hands the rows null subjects and sets the first visibility.
        GiveSubjects();
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
            case AGENT_DEBUG_MSG_GET_AGENT:
                ASSERTMSG(out, "agent");
                if (out)
                    *static_cast<IAgent**>(out) = m_agent.Get();
                return;
            case AGENT_DEBUG_MSG_GET_ANCHOR_OFFSET:
                if (out) {
                    // The button occupies local y from 0 to its size, while the y answered here is
                    // the distance from the opposite edge to its centre. With a button of 16 and a
                    // native height of 60 the answer is {8, 52}.
                    const float half = AGENT_DEBUG_BUTTON_SIZE / 2;
                    *static_cast<Vec2*>(out) = {half, FrameGetNativeSize(ThisFrame()).y - half};
                }
                return;
            case AGENT_DEBUG_MSG_SET_AGENT: SetAgent(static_cast<IAgent*>(param)); return;
            default:
                AgentStatusAssertUnknownMsg(hdr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (!notify)
            return;
        // The flag flips first because both the label and the visibility are taken from it.
        if (notify->childCode == AGENT_DEBUG_CHILD_BUTTON && notify->notifyId == CTL_TEXT_BTN_NOTIFY_ACTIVATED) {
            m_expanded = !m_expanded;
            AgentDebugLabelButton(GetChildFrame(AGENT_DEBUG_CHILD_BUTTON), m_expanded);
            ApplyVisibility();
        } else if (notify->childCode == AGENT_DEBUG_CHILD_GADGET_HEALTH &&
                   notify->notifyId == AGENT_DEBUG_NOTIFY_HEALTH_CHANGED) {
            // Whether the health bar shows depends on the gadget's present state, so a health
            // change may add or remove that row and resize the panel.
            ApplyVisibility();
        }
    }

    // Polled, as nothing here listens for initiative changes; an unchanged text costs one
    // comparison.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { RefreshInitiative(); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        if (!paint)
            return;
        // The button's square is filled in both states and the rest only when expanded. The two
        // fills meet at x0 + button without overlapping, and the width test avoids an empty or
        // reversed second fill.
        const float button = AGENT_DEBUG_BUTTON_SIZE;
        UiCommonDrawSolid(ThisFrame(), {paint->x0, paint->y0, paint->x0 + button, paint->y0 + button},
                          AGENT_DEBUG_BACKDROP_LAYER, AGENT_DEBUG_BACKDROP_COLOR);
        if (m_expanded && paint->x1 > paint->x0 + button)
            UiCommonDrawSolid(ThisFrame(), {paint->x0 + button, paint->y0, paint->x1, paint->y1},
                              AGENT_DEBUG_BACKDROP_LAYER, AGENT_DEBUG_BACKDROP_COLOR);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Collapsed, the stack measures zero and the panel is just the button. With a button of 16
        // and shown rows of 80x12 and 120x14, the answer is 136 by 26.
        const Vec2 stack = StackSize();
        msg->answer[0] = AGENT_DEBUG_BUTTON_SIZE + stack.x;
        msg->answer[1] = std::max(AGENT_DEBUG_BUTTON_SIZE, stack.y);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
        const Vec2 size = FrameGetSize(ThisFrame());
        const float button = AGENT_DEBUG_BUTTON_SIZE;
        FrameSetPosAndSize(GetChildFrame(AGENT_DEBUG_CHILD_BUTTON), {0, 0}, {button, button});
        // Collapsed, the other children are hidden, so their old places do not matter; expanding
        // marks the layout stale again.
        if (!m_expanded)
            return;
        // The selection row overlays the whole area right of the button. It is not in the stack,
        // so it adds nothing to the measured size.
        FrameSetPosAndSize(GetChildFrame(AGENT_DEBUG_CHILD_SELECTION), {button, 0}, {size.x - button, size.y});
        // Rows go from size.y down toward 0. With size.y at 40 and shown rows 12 and 14 high, they
        // are placed at y 28 and 14.
        float top = size.y;
        for (const uint32_t code : AGENT_DEBUG_STACK) {
            const uint32_t child = GetChildFrame(code);
            // Hidden rows take no space. StackSize skips them by the same test; the two must agree
            // or the rows would not fit the measured height.
            if (!child || !FrameIsShown(child))
                continue;
            const Vec2 native = FrameGetNativeSize(child);
            top -= native.y;
            FrameSetPosAndSize(child, {button, top}, native);
        }
    }

private:
    void SetAgent(IAgent* agent) {
        // Setting the same agent again keeps the rows and their state as they are.
        if (agent == m_agent.Get())
            return;
        // Stored before the steps below, since GiveSubjects and what it calls read the agent from
        // here.
        m_agent.Set(agent);
        // The initiative text belongs to the former agent, so it goes before a new one is
        // considered under the same child code.
        if (const uint32_t initiative = GetChildFrame(AGENT_DEBUG_CHILD_INITIATIVE))
            FrameDestroy(initiative);
        if (AgentStatusIsControlledAgent(agent))
            FrameSetLayer(AgentDebugCreateText(ThisFrame(), AGENT_DEBUG_CHILD_INITIATIVE),
                          AGENT_DEBUG_INITIATIVE_LAYER);
        // Forgets the last text so that RefreshInitiative fills the new child. Otherwise an equal
        // value would count as unchanged and leave that child without its text.
        m_initiative.clear();
        GiveSubjects();
    }

    // The name row comes from the agent status widgets and has its own message id for the agent.
    // The subject travels as an untyped pointer, so it must have exactly the type the receiving
    // row casts it back to.
    void Give(uint32_t code, void* subject) {
        if (const uint32_t child = GetChildFrame(code))
            FrameSendMsg(child, code == AGENT_DEBUG_CHILD_NAME ? uint32_t(AGENT_STATUS_NAME_MSG_SET_AGENT)
                                                               : uint32_t(AGENT_DEBUG_ROW_MSG_SET_SUBJECT),
                         subject, nullptr);
    }
    void GiveSubjects() {
        IAgent* agent = m_agent.Get();
        AgentView::IAvBase* base = agent ? AgentViewFindAvAgent(agent) : nullptr;
        // Converted to IAvAgent here because the text rows cast their subject back to that type.
        // An IAvBase pointer sent through void* could arrive with the wrong address.
        IAvAgent* visual = base;
        IAvAgent* characterView = base && base->AsCharacter() ? visual : nullptr;
        IAvAgent* gadgetView = base && base->AsGadget() ? visual : nullptr;
        CharClient::CCharacter* character = AgentStatusCharacterOf(agent);
        // A subject that does not fit the agent is sent as null, which also clears what the row
        // held from the former agent.
        Give(AGENT_DEBUG_CHILD_AI, characterView);
        Give(AGENT_DEBUG_CHILD_ANIMATION, characterView);
        Give(AGENT_DEBUG_CHILD_CHAR_HEALTH, character ? character->GetHealth() : nullptr);
        Give(AGENT_DEBUG_CHILD_GADGET_ATTITUDE, gadgetView);
        Give(AGENT_DEBUG_CHILD_GADGET_HEALTH, GdCliHealthOf(GdCliGadgetOf(agent)));
        // These three take the agent itself, not a view or a health object.
        for (const uint32_t code : {AGENT_DEBUG_CHILD_NAME, AGENT_DEBUG_CHILD_SCORE, AGENT_DEBUG_CHILD_SELECTION})
            Give(code, agent);
        RefreshInitiative();
        // Comes last, so the size and layout it marks stale are measured with the new subjects in
        // place.
        ApplyVisibility();
    }

    // Gathers the facts afresh on each call, so it can run after a change to the agent, the
    // expanded flag or the gadget without being told which.
    void ApplyVisibility() {
        IAgent* agent = m_agent.Get();
        GadgetClient::IGadget* gadget = GdCliGadgetOf(agent);
        AgentDebugFacts facts = {};
        facts.expanded = m_expanded;
        facts.controlled = AgentStatusIsControlledAgent(agent);
        facts.hasCharacter = AgentStatusCharacterOf(agent) != nullptr;
        facts.hasGadget = gadget != nullptr;
        // The gadget is tested first, as the other two calls need one.
        facts.gadgetHealth = gadget && gadget->IsHealthVisible() && gadget->IsCombatant();
        // Covers the whole code range; the initiative child may not exist and is then passed over.
        for (uint32_t code = 0; code < AGENT_DEBUG_CHILDREN; ++code)
            if (const uint32_t child = GetChildFrame(code))
                FrameShow(child, AgentDebugRowVisible(code, facts));
        // The set of shown rows decides the size and the row positions, and the expanded flag
        // decides the backdrop, so all three are renewed.
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidate(ThisFrame());
    }

    void RefreshInitiative() {
        const uint32_t text = GetChildFrame(AGENT_DEBUG_CHILD_INITIATIVE);
        const CharClient::CCharacter* character = AgentStatusCharacterOf(m_agent.Get());
        // The text child is missing for an agent that is not the controlled one, which ends the
        // poll early.
        if (!text || !character)
            return;
        CharClient::CProfession* profession = character->GetProfession();
        // Without a profession, or without its thief part, both numbers fall back to 0 and the
        // text reads "Initiative 0/0".
        CharClient::IProfessionThief* thief = profession ? profession->GetThief() : nullptr;
        char16_t shown[AGENT_DEBUG_INITIATIVE_CHARS];
        AgentDebugInitiativeText(thief ? thief->GetValue() : 0, thief ? thief->GetMaximum() : 0, shown,
                                 AGENT_DEBUG_INITIATIVE_CHARS);
        // Runs on each advance, so an equal text stops here before it can cause another
        // measurement.
        if (m_initiative == shown)
            return;
        m_initiative = shown;
        AgentDebugSetText(text, shown);
        FrameInvalidateNativeSize(ThisFrame());
    }

    // The widest shown row of the stack and the sum of their heights.
    Vec2 StackSize() const {
        Vec2 size = {0, 0};
        // Zero when collapsed, without looking at the children.
        if (!m_expanded)
            return size;
        for (const uint32_t code : AGENT_DEBUG_STACK) {
            const uint32_t child = GetChildFrame(code);
            if (!child || !FrameIsShown(child))
                continue;
            const Vec2 native = FrameGetNativeSize(child);
            size.x = std::max(size.x, native.x);
            size.y += native.y;
        }
        return size;
    }

    TAgentRef m_agent;
    bool m_expanded = false;
    // The text last written to the initiative child; empty means none has been written since the
    // agent was set.
    std::u16string m_initiative;
};

}  // namespace Ui::AgentDebug

void AgentDebugFloaterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentDebug::CAgentDebugFloater::FrameProc(hdr, param, out);
}
