/*
 * Shows one agent's buffs as a bar of icons and keeps it in step with the agent's combatant.
 * Setting an agent joins the combatant's notifications and rebuilds the stacks from its buff
 * manager; later notifications add or remove single buffs. Such changes only mark the frame dirty,
 * and the next advance measures it again and refreshes the tool tip. Painting and hit testing work
 * from the same stacks, scale, line length and direction, which must stay in agreement for the
 * pointer to find the icon that is drawn.
 */
#include "Game/Ui/Widgets/AgentStatus/AsBuff.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Combat/Cli/CombatCliContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffStacks.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffTip.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float BUFF_COUNT_INSET_RIGHT = 5;
constexpr uint32_t BUFF_COUNT_TEXT_FLAGS = FRAME_TEXT_RIGHT | FRAME_TEXT_BOTTOM;
constexpr uint32_t BUFF_COUNT_TEXT_STYLE = 3;
constexpr uint32_t BUFF_COUNT_FONT_FLAGS = 16;
constexpr uint32_t BUFF_MOUSE_BUTTON_LEFT = 0;

// Null means the platform's millisecond clock.
FAgentStatusBuffClock s_asBuffClock = nullptr;
// Null means that clicks on icons do nothing.
FAgentStatusBuffLinkHandler s_asBuffLinkHandler = nullptr;

uint32_t AsBuffNow() {
    return s_asBuffClock ? s_asBuffClock() : TimeGetMs();
}

// An empty name counts as no icon. AddBuff and RemoveBuff both skip buffs without one, so a
// removal never looks for a buff that was left out, and PaintIcon can rely on a name.
const char16_t* AsBuffIcon(const Content::ISkillDef* skillDef) {
    const char16_t* icon = skillDef->GetFileIcon().GetStr();
    return icon && *icon ? icon : nullptr;
}

// Rounds to the nearest step, so 0.5 becomes 128; values outside 0..1 are clamped before the
// conversion to unsigned.
uint32_t AsBuffAlphaByte(float alpha) {
    return uint32_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

CombatClient::ICombatant* AgentStatusAgentToCombatant(IAgent* agent) {
    return agent ? CombatCliContextGet()->GetCombatant(agent) : nullptr;
}

void AgentStatusBuffSetClock(FAgentStatusBuffClock clock) {
    s_asBuffClock = clock;
}

void AgentStatusBuffSetLinkHandler(FAgentStatusBuffLinkHandler handler) {
    s_asBuffLinkHandler = handler;
}

namespace Ui::AgentStatus {

// The frame is registered with a combatant exactly while m_combatant is set. SetAgent and Leave
// are the two places that change it, and both keep the registration in step.
class CBuffFrame final : public TFrame<CBuffFrame, IAgentStatusBuffBar>, public CombatClient::ICombatantNotify {
public:
    ~CBuffFrame() { Leave(); }

    void OnCreate(const void*) {
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        // Starts dirty so that the first advance measures the frame.
        m_dirty = true;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
            case AGENT_STATUS_BUFF_MSG_SET_AGENT: SetAgent(static_cast<IAgent*>(param)); return;
            case AGENT_STATUS_BUFF_MSG_SET_SCALE: SetScale(static_cast<const float*>(param)); return;
            case AGENT_STATUS_BUFF_MSG_GET_COUNT:
                ASSERTMSG(out, "buffCount");
                // The count is that of the stacks, one per skill, not of the single buffs in them.
                if (out)
                    *static_cast<uint32_t*>(out) = m_stacks.Count();
                return;
            default:
                // Ids below the bar's own range are ignored; an unknown id from there up is
                // reported.
                if (hdr.msgId >= AGENT_STATUS_BUFF_MSG_SET_AGENT)
                    ASSERT_SWITCH_DEFAULT(hdr.msgId);
                return;
        }
    }

    // The time is a parameter, so a caller can ask for the picture at a chosen moment; painting
    // passes the current one.
    void BuildPicture(uint32_t nowMs, std::vector<AgentStatusBuffIcon>* icons) const override {
        m_stacks.BuildPicture(nowMs, FrameGetSize(ThisFrame()).y, m_scale, PerLine(), IsColumns(), icons);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
        BuildPicture(AsBuffNow(), &m_picture);
        for (const AgentStatusBuffIcon& icon : m_picture)
            PaintIcon(icon);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* press = static_cast<const FrameMouseMsg*>(param);
        if (!press || press->button != BUFF_MOUSE_BUTTON_LEFT)
            return;
        // Kept before the hit test, because the tool tip also works from the last point.
        m_lastPoint = {press->x, press->y};
        const int32_t index = IconAt(m_lastPoint);
        if (index < 0 || !s_asBuffLinkHandler)
            return;
        const Content::ISkillDef* skillDef = m_stacks.AtOrder(uint32_t(index)).skillDef;
        // The modifiers must match exactly: a further key held down triggers neither link.
        if (press->modifiers == AGENT_STATUS_BUFF_LINK_TYPE_MODIFIERS)
            s_asBuffLinkHandler(EAgentStatusBuffLink::TYPE, skillDef);
        else if (press->modifiers == AGENT_STATUS_BUFF_LINK_INSERT_MODIFIERS)
            s_asBuffLinkHandler(EAgentStatusBuffLink::INSERT, skillDef);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // Set before the update, which reads it to decide whether a tip is wanted.
        m_over = param != nullptr;
        UpdateToolTip();
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
        const auto* move = static_cast<const FrameMouseMsg*>(param);
        if (!move)
            return;
        // The point is recorded even when it lies outside the frame, but only a move inside
        // refreshes the tip.
        m_lastPoint = {move->x, move->y};
        if (move->inside)
            UpdateToolTip();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Measured against the room offered in the message, whereas PerLine measures against the
        // size the frame actually has.
        const AgentStatusBuffGrid grid =
            AgentStatusBuffMeasure(m_stacks.Count(), {msg->maxWidth, msg->maxHeight}, m_scale, IsColumns());
        msg->answer[0] = grid.size.x;
        msg->answer[1] = grid.size.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        // However many buffs changed since the last advance, the frame is measured once. The tip
        // is refreshed too, because icons can shift under a resting pointer.
        if (m_dirty) {
            FrameInvalidateNativeSize(ThisFrame());
            UpdateToolTip();
            m_dirty = false;
        }
        // Repainted even when nothing changed, since the picture depends on the time.
        FrameInvalidate(ThisFrame());
    }

    // CombatClient::ICombatantNotify
    void OnBuffAdded(CombatClient::ICombatant* combatant, IAgent*, const CombatClient::BuffData* buff) override {
        if (IsOurs(combatant) && buff)
            AddBuff(*buff, false);
    }
    void OnBuffRemoved(CombatClient::ICombatant* combatant, IAgent*, const CombatClient::BuffData* buff) override {
        if (IsOurs(combatant) && buff)
            RemoveBuff(*buff);
    }
    void OnCombatantDestroyed(CombatClient::ICombatant* combatant) override {
        // The agent may have gone already: the world clears the references
        // to an agent before its character goes.
        ASSERTMSG(combatant, "m_agent && combatant");
        if (combatant != m_combatant)
            return;
        // Leaving first clears m_combatant, so the rebuild finds no buffs and just empties the
        // bar.
        Leave();
        Rebuild();
    }

private:
    bool IsColumns() const { return FrameTestStyles(ThisFrame(), AGENT_STATUS_BUFF_STYLE_COLUMNS) != 0; }
    bool IsOurs(const CombatClient::ICombatant* combatant) const {
        // The first test keeps a null combatant from matching while none is joined.
        const bool ours = m_combatant && combatant == m_combatant;
        ASSERTMSG(ours, "m_agent && combatant == AgentToCombatant(m_agent)");
        return ours;
    }
    int32_t IconAt(Vec2 point) const {
        return AgentStatusBuffHitIndex(point, FrameGetSize(ThisFrame()).y, m_scale, m_stacks.Count(), PerLine(),
                                       IsColumns());
    }
    // The icons a line of the frame's size holds: those of its natural
    // size when it has that size.
    uint32_t PerLine() const {
        return AgentStatusBuffMeasure(m_stacks.Count(), FrameGetSize(ThisFrame()), m_scale, IsColumns()).perLine;
    }

    void SetScale(const float* scale) {
        // An infinite or NaN scale is refused and the former one stays in force.
        const bool valid = scale && std::isfinite(*scale);
        ASSERTMSG(valid, "scale");
        if (!valid)
            return;
        m_scale = *scale;
        m_dirty = true;
    }

    // Null always leaves: the agent reads null once the world cleared its
    // references, while its combatant may still be joined.
    void SetAgent(IAgent* agent) {
        // Setting the same agent again keeps the registration and the stacks as they are.
        if (agent && agent == m_agent.Get())
            return;
        // Must come before m_combatant is overwritten, or the old combatant would keep this frame
        // as a listener.
        Leave();
        m_agent.Set(agent);
        m_combatant = AgentStatusAgentToCombatant(agent);
        if (m_combatant)
            m_combatant->AddNotify(this);
        Rebuild();
    }

    // Can be called repeatedly: a second call finds no combatant and only clears the reference
    // again.
    void Leave() {
        if (m_combatant)
            m_combatant->RemoveNotify(this);
        m_combatant = nullptr;
        m_agent.Set(nullptr);
    }

    // Every buff the combatant holds, as they were applied: none pops in.
    void Rebuild() {
        // The mouse is off while the bar is empty. Clearing the stacks lets the first AddBuff
        // below see a count of zero and switch it on again.
        FrameEnableMouse(ThisFrame(), 0);
        m_stacks.Clear();
        m_dirty = true;
        const CombatClient::IBuffMgr* buffMgr = m_combatant ? m_combatant->GetBuffMgr() : nullptr;
        if (!buffMgr)
            return;
        // The cursor starts at zero, is carried from call to call, and a null buff ends the walk.
        uint32_t cursor = 0;
        while (const CombatClient::BuffData* buff = buffMgr->NextBuff(&cursor))
            AddBuff(*buff, true);
    }

    // The player's own buffs are those whose source is the controlled
    // character's agent.
    static bool IsOwn(const CombatClient::BuffData& buff) {
        const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
        const IAgent* source = buff.source.Get();
        // A buff whose source reference reads null counts as somebody else's.
        return controlled && source && source == controlled->GetAgent();
    }

    void AddBuff(const CombatClient::BuffData& buff, bool initial) {
        ASSERTMSG(buff.skillDef, "buffData.skillDef");
        if (!buff.skillDef || !AsBuffIcon(buff.skillDef))
            return;
        const bool own = IsOwn(buff);
        // The entry is one application of the buff, known by its buff id; the stack it joins is
        // found by the skill's data id.
        const BuffEntry entry{buff.buffId, AgentStatusBuffSortKey(buff.stackCount, own), buff.startTimeMs,
                              buff.durationMs, own};
        // Read before the add, after which the count no longer tells whether the bar was empty.
        const bool first = m_stacks.Count() == 0;
        // A buff found on a rebuild is entered at its own start time: one started at 1000 and read
        // at 5000 is entered as of 1000. One that arrives by notification is entered as of now.
        const bool added =
            m_stacks.Add(buff.skillDef, buff.skillDef->GetDataId(), entry, initial ? buff.startTimeMs : AsBuffNow());
        if (added && first)
            FrameEnableMouse(ThisFrame(), AGENT_STATUS_BUFF_MOUSE);
        m_dirty = true;
    }

    void RemoveBuff(const CombatClient::BuffData& buff) {
        ASSERTMSG(buff.skillDef, "buffData.skillDef");
        if (!buff.skillDef || !AsBuffIcon(buff.skillDef))
            return;
        // A buff the stacks do not hold changes nothing, so no new measuring is asked for.
        if (m_stacks.Remove(buff.skillDef->GetDataId(), buff.buffId) == CBuffStacks::ERemoved::MISSING)
            return;
        if (m_stacks.Count() == 0)
            FrameEnableMouse(ThisFrame(), 0);
        m_dirty = true;
    }

    // The tool tip of the icon under the last point, made again only when
    // the point moves to another skill's icon.
    void UpdateToolTip() {
        if (!m_over) {
            // Forgetting the skill makes the next entry build a tip anew, even over the same icon.
            m_tipSkill = nullptr;
            return;
        }
        const int32_t index = IconAt(m_lastPoint);
        const Content::ISkillDef* skillDef = index < 0 ? nullptr : m_stacks.AtOrder(uint32_t(index)).skillDef;
        // A null skill does not return here, so moving onto a gap still removes the old tip.
        if (skillDef && skillDef == m_tipSkill)
            return;
        // The old tip goes first, since the new one takes the same child code.
        if (const uint32_t old = GetChildFrame(AGENT_STATUS_BUFF_CHILD_TOOL_TIP))
            FrameDestroy(old);
        m_tipSkill = skillDef;
        if (!skillDef)
            return;
        // This lives on the stack, so the tool tip can read it only while it is being created.
        AgentStatusBuffTipParam tip{skillDef};
        CtlDialogCreateToolTip(ThisFrame(), AGENT_STATUS_BUFF_CHILD_TOOL_TIP, {0, AgentStatusBuffTipProc, &tip});
    }

    void PaintIcon(const AgentStatusBuffIcon& icon) const {
        // The alpha fills the top byte over white: 0.5 gives 0x80FFFFFF. The count text takes the
        // same colour and so fades with its icon.
        const uint32_t color = AsBuffAlphaByte(icon.alpha) << 24 | 0x00FFFFFF;
        FrameContentParams params;
        params.Init();
        params.SetColor(color);
        params.SetInsets(icon.alpha, 0, 0, 0);
        UiArtDrawNamedQuad(ThisFrame(), AsBuffIcon(icon.skillDef), AGENT_STATUS_BUFF_ICON_SHADER,
                           {AGENT_STATUS_BUFF_ICON, AGENT_STATUS_BUFF_ICON}, params, icon.rect, icon.layer);
        // A count of zero means that the icon carries no number.
        if (!icon.count)
            return;
        char16_t text[8];
        const uint32_t length = AgentStatusBuffCountText(icon.count, text);
        // Clear of the next icon, which overlaps this one's right edge.
        const FrameRect textRect = {icon.rect.x0, icon.rect.y0, icon.rect.x1 - BUFF_COUNT_INSET_RIGHT * m_scale,
                                    icon.rect.y1};
        FrameSetText(ThisFrame(), text, length, textRect, BUFF_COUNT_TEXT_FLAGS, BUFF_COUNT_TEXT_STYLE,
                     BUFF_COUNT_FONT_FLAGS, color, nullptr, AGENT_STATUS_BUFF_LAYER_COUNT);
    }

    // Can turn null by itself when the world clears its references, so the joined combatant is
    // kept separately.
    TAgentRef m_agent;
    CombatClient::ICombatant* m_combatant = nullptr;
    CBuffStacks m_stacks;
    // The stacks or the scale changed since the last advance.
    bool m_dirty = false;
    bool m_over = false;
    float m_scale = 1.0f;
    // Where the pointer was last reported, in the frame's coordinates; hit tests for the tip use
    // it between mouse messages.
    Vec2 m_lastPoint = {0, 0};
    // The skill the present tip was made for; it is only compared, never read through.
    const Content::ISkillDef* m_tipSkill = nullptr;
    // The paint's icons, kept so that painting allocates nothing.
    std::vector<AgentStatusBuffIcon> m_picture;
};

}  // namespace Ui::AgentStatus

void AgentStatusBuffProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CBuffFrame::FrameProc(hdr, param, out);
}
