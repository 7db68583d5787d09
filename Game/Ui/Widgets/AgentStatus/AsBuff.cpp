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

// The stacking type whose buffs add up (intensity): its stacks show their
// count and pop in with their first buff.
constexpr uint32_t BUFF_STACKING_INTENSITY = 1;
constexpr float BUFF_COUNT_INSET_RIGHT = 5;
constexpr uint32_t BUFF_COUNT_TEXT_FLAGS = FRAME_TEXT_RIGHT | FRAME_TEXT_BOTTOM;
constexpr uint32_t BUFF_COUNT_TEXT_STYLE = 3;
constexpr uint32_t BUFF_COUNT_FONT_FLAGS = 16;
constexpr uint32_t BUFF_MOUSE_BUTTON_LEFT = 0;

FAgentStatusBuffClock s_asBuffClock = nullptr;
FAgentStatusBuffLinkHandler s_asBuffLinkHandler = nullptr;

uint32_t AsBuffNow() {
    return s_asBuffClock ? s_asBuffClock() : TimeGetMs();
}

const char16_t* AsBuffIcon(const Content::ISkillDef* skillDef) {
    const char16_t* icon = skillDef->GetFileIcon().GetStr();
    return icon && *icon ? icon : nullptr;
}

// Later on the tick clock (across its wrap): how far b lies after a.
int64_t AsBuffMsAfter(uint32_t a, uint32_t b) {
    return int64_t(int32_t(b - a));
}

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

class CBuffFrame final : public TCtlInstance<CBuffFrame>, public CombatClient::ICombatantNotify {
public:
    ~CBuffFrame() { Leave(); }

    void OnCreate(const void*) {
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        m_dirty = true;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
            case AGENT_STATUS_BUFF_MSG_SET_AGENT: SetAgent(static_cast<IAgent*>(param)); return;
            case AGENT_STATUS_BUFF_MSG_SET_SCALE: SetScale(static_cast<const float*>(param)); return;
            case AGENT_STATUS_BUFF_MSG_GET_COUNT:
                ASSERTMSG(out, "buffCount");
                if (out)
                    *static_cast<uint32_t*>(out) = m_stacks.Count();
                return;
            default:
                if (hdr.msgId >= AGENT_STATUS_BUFF_MSG_SET_AGENT)
                    ASSERT_SWITCH_DEFAULT(hdr.msgId);
                return;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (!(m_scale > 0))
            return;
        const float unscaledHeight = static_cast<const FramePaintMsg*>(param)->height / m_scale;
        const uint32_t now = AsBuffNow();
        const uint32_t count = m_stacks.Count();
        for (uint32_t place = 0; place < count; ++place)
            PaintStack(m_stacks.AtOrder(count - 1 - place),
                       AgentStatusBuffIconCorner(place, m_perLine, unscaledHeight, IsColumns()), now);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* press = static_cast<const FrameMouseMsg*>(param);
        if (!press || press->button != BUFF_MOUSE_BUTTON_LEFT)
            return;
        m_lastPoint = {press->x, press->y};
        const int32_t index = IconAt(m_lastPoint);
        if (index < 0 || !s_asBuffLinkHandler)
            return;
        const Content::ISkillDef* skillDef = m_stacks.AtOrder(uint32_t(index)).skillDef;
        if (press->modifiers == AGENT_STATUS_BUFF_LINK_TYPE_MODIFIERS)
            s_asBuffLinkHandler(EAgentStatusBuffLink::TYPE, skillDef);
        else if (press->modifiers == AGENT_STATUS_BUFF_LINK_INSERT_MODIFIERS)
            s_asBuffLinkHandler(EAgentStatusBuffLink::INSERT, skillDef);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        m_over = param != nullptr;
        UpdateToolTip();
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
        const auto* move = static_cast<const FrameMouseMsg*>(param);
        if (!move)
            return;
        m_lastPoint = {move->x, move->y};
        if (move->inside)
            UpdateToolTip();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const AgentStatusBuffGrid grid =
            AgentStatusBuffMeasure(m_stacks.Count(), {msg->maxWidth, msg->maxHeight}, m_scale, IsColumns());
        m_perLine = grid.perLine;
        msg->answer[0] = grid.size.x;
        msg->answer[1] = grid.size.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        if (m_dirty) {
            FrameInvalidateNativeSize(ThisFrame());
            UpdateToolTip();
            m_dirty = false;
        }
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
        ASSERTMSG(m_agent.Get() && combatant, "m_agent && combatant");
        if (combatant != m_combatant)
            return;
        Leave();
        Rebuild();
    }

private:
    bool IsColumns() const { return FrameTestStyles(ThisFrame(), AGENT_STATUS_BUFF_STYLE_COLUMNS) != 0; }
    bool IsOurs(const CombatClient::ICombatant* combatant) const {
        const bool ours = m_combatant && combatant == m_combatant;
        ASSERTMSG(ours, "m_agent && combatant == AgentToCombatant(m_agent)");
        return ours;
    }
    int32_t IconAt(Vec2 point) const {
        return AgentStatusBuffHitIndex(point, FrameGetSize(ThisFrame()).y, m_scale, m_stacks.Count(), m_perLine,
                                       IsColumns());
    }

    void SetScale(const float* scale) {
        const bool valid = scale && std::isfinite(*scale);
        ASSERTMSG(valid, "scale");
        if (!valid)
            return;
        m_scale = *scale;
        m_dirty = true;
    }

    void SetAgent(IAgent* agent) {
        if (agent == m_agent.Get())
            return;
        Leave();
        m_agent.Set(agent);
        m_combatant = AgentStatusAgentToCombatant(agent);
        if (m_combatant)
            m_combatant->AddNotify(this);
        Rebuild();
    }

    void Leave() {
        if (m_combatant)
            m_combatant->RemoveNotify(this);
        m_combatant = nullptr;
        m_agent.Set(nullptr);
    }

    // Every buff the combatant holds, as they were applied: none pops in.
    void Rebuild() {
        FrameEnableMouse(ThisFrame(), 0);
        m_stacks.Clear();
        m_dirty = true;
        const CombatClient::IBuffMgr* buffMgr = m_combatant ? m_combatant->GetBuffMgr() : nullptr;
        if (!buffMgr)
            return;
        uint32_t cursor = 0;
        while (const CombatClient::BuffData* buff = buffMgr->NextBuff(&cursor))
            AddBuff(*buff, true);
    }

    // The player's own buffs are those whose source is the controlled
    // character's agent.
    static bool IsOwn(const CombatClient::BuffData& buff) {
        const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
        const IAgent* source = buff.source.Get();
        return controlled && source && source == controlled->GetAgent();
    }

    void AddBuff(const CombatClient::BuffData& buff, bool initial) {
        ASSERTMSG(buff.skillDef, "buffData.skillDef");
        if (!buff.skillDef || !AsBuffIcon(buff.skillDef))
            return;
        const bool own = IsOwn(buff);
        const BuffEntry entry{buff.buffId, AgentStatusBuffSortKey(buff.stackCount, own), buff.startTimeMs,
                              buff.durationMs, own};
        const bool first = m_stacks.Count() == 0;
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
            m_tipSkill = nullptr;
            return;
        }
        const int32_t index = IconAt(m_lastPoint);
        const Content::ISkillDef* skillDef = index < 0 ? nullptr : m_stacks.AtOrder(uint32_t(index)).skillDef;
        if (skillDef && skillDef == m_tipSkill)
            return;
        if (const uint32_t old = GetChildFrame(AGENT_STATUS_BUFF_CHILD_TOOL_TIP))
            FrameDestroy(old);
        m_tipSkill = skillDef;
        if (!skillDef)
            return;
        AgentStatusBuffTipParam tip{skillDef};
        CtlDialogCreateToolTip(ThisFrame(), AGENT_STATUS_BUFF_CHILD_TOOL_TIP, {0, AgentStatusBuffTipProc, &tip});
    }

    void PaintStack(const BuffStack& stack, Vec2 corner, uint32_t now) const {
        const Content::ISkillDef* skillDef = stack.skillDef;
        ASSERTMSG(skillDef, "skillDef");
        const Content::ISkillBuff* skillBuff = skillDef ? skillDef->GetBuff() : nullptr;
        ASSERTMSG(skillBuff, "skillBuff");
        ASSERTMSG(!stack.buffs.empty(), "buffs.Count()");
        if (!skillBuff || stack.buffs.empty())
            return;
        int64_t remaining = AsBuffMsAfter(now, stack.buffs[0].applyTimeMs + stack.buffs[0].durationMs);
        uint32_t earliest = stack.buffs[0].applyTimeMs;
        for (const BuffEntry& buff : stack.buffs) {
            remaining = std::max(remaining, AsBuffMsAfter(now, buff.applyTimeMs + buff.durationMs));
            if (AsBuffMsAfter(earliest, buff.applyTimeMs) < 0)
                earliest = buff.applyTimeMs;
        }
        const bool intensity = skillBuff->GetStackingType() == BUFF_STACKING_INTENSITY;
        const uint32_t buffs = uint32_t(stack.buffs.size());
        const AgentStatusBuffLook look =
            AgentStatusBuffLookAt(now, remaining, buffs, intensity ? earliest : stack.startTimeMs);
        const FrameRect rect = {(corner.x - look.grow) * m_scale, (corner.y - look.grow) * m_scale,
                                (corner.x + AGENT_STATUS_BUFF_ICON + look.grow) * m_scale,
                                (corner.y + AGENT_STATUS_BUFF_ICON + look.grow) * m_scale};
        const uint32_t color = AsBuffAlphaByte(look.alpha) << 24 | 0x00FFFFFF;
        FrameContentParams params;
        params.Init();
        params.SetColor(color);
        params.SetInsets(look.alpha, 0, 0, 0);
        UiArtDrawNamedQuad(ThisFrame(), AsBuffIcon(skillDef), AGENT_STATUS_BUFF_ICON_SHADER,
                           {AGENT_STATUS_BUFF_ICON, AGENT_STATUS_BUFF_ICON}, params, rect, look.layer);
        if (buffs < 2 || !intensity)
            return;
        char16_t text[8];
        const uint32_t length = AgentStatusBuffCountText(buffs, text);
        const FrameRect textRect = {rect.x0, rect.y0, rect.x1 - BUFF_COUNT_INSET_RIGHT, rect.y1};
        FrameSetText(ThisFrame(), text, length, textRect, BUFF_COUNT_TEXT_FLAGS, BUFF_COUNT_TEXT_STYLE,
                     BUFF_COUNT_FONT_FLAGS, color, nullptr, AGENT_STATUS_BUFF_LAYER_COUNT);
    }

    TAgentRef m_agent;
    CombatClient::ICombatant* m_combatant = nullptr;
    CBuffStacks m_stacks;
    bool m_dirty = false;
    bool m_over = false;
    float m_scale = 1.0f;
    Vec2 m_lastPoint = {0, 0};
    const Content::ISkillDef* m_tipSkill = nullptr;
    uint32_t m_perLine = 1;
};

}  // namespace Ui::AgentStatus

void AgentStatusBuffProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CBuffFrame::FrameProc(hdr, param, out);
}
