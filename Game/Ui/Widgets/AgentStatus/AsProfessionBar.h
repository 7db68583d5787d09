#pragma once
// What the eight profession bars share: the agent they show, the skill-bar
// slots they host (each centred on its point), the mouse area that answers
// the hit test and the tool tip it opens. Points and areas are given from
// the bar's top-left corner, y down, as the bars' art is laid out; the
// frame's own coordinates run from its bottom-left, y up. C names its
// table (LAYOUT), whether it advances (ADVANCES) and, for a tool tip, its
// coded text (ToolTipText). Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"

#include <cstdint>
#include <string>

namespace Ui::AgentStatus {

struct ProfessionSlot {
    uint32_t index;  // the skill-bar slot
    Vec2 centre;
};
struct ProfessionArea {
    float left, top, right, bottom;
};

inline constexpr uint32_t PROFESSION_BAR_MAX_SLOTS = 4;
inline constexpr uint32_t PROFESSION_BAR_SLOT_STYLE = 16;
inline constexpr uint32_t PROFESSION_BAR_MOUSE_OVER = 16;
inline constexpr uint32_t PROFESSION_BAR_CHILD_TOOL_TIP = 1;
inline constexpr float PROFESSION_BAR_SLOT_SIDE = 40;
// Where the warrior's and necromancer's art lies: 5 past the bar's left
// and top edges.
inline constexpr ProfessionArea PROFESSION_BAR_ART_RECT = {-5, -5, 251, 59};

struct ProfessionBarLayout {
    ProfessionSlot slots[PROFESSION_BAR_MAX_SLOTS];
    uint32_t slotCount;
    float slotSide;
    bool hasMouseArea;  // it takes the mouse and answers the hit test
    ProfessionArea mouseArea;
    uint32_t toolTipChild;
};

// Whether the point (x from the left, y down from the top) lies in the
// area: left <= x < right and top <= y < bottom.
bool AgentStatusInArea(const ProfessionArea& area, float x, float yDown);
// Where a slot of the side centred on the point lies in a bar of the
// height: its bottom-left corner, y up.
Vec2 AgentStatusSlotPosition(Vec2 centre, float side, float barHeight);
// A rectangle given from the top (y down) in the frame's coordinates.
FrameRect AgentStatusRectFromTop(const ProfessionArea& area, float barHeight);
// A skill-bar slot frame (SkillbarSlotProc) of the slot's size, the style
// and the code, bound to the skill-bar slot and the character (null: none
// yet).
uint32_t AgentStatusCreateSkillSlot(uint32_t barFrame, uint32_t childCode, uint32_t style, float side,
                                    uint32_t skillbarSlot, CharClient::CCharacter* character);
// The percentage of a tool tip, "%d%%" of the value rounded to nearest.
std::u16string AgentStatusPercentText(float percent);

template <class C>
class TProfessionBar : public TCtlInstance<C> {
public:
    void OnCreate(const IAgent* agent) {
        if constexpr (C::ADVANCES)
            FrameRegisterMsg(this->ThisFrame(), FRAME_MSG_ADVANCE);
        ASSERTMSG(agent, "m_agent");
        m_agent.Set(const_cast<IAgent*>(agent));
        for (uint32_t slot = 0; slot < C::LAYOUT.slotCount; ++slot)
            AgentStatusCreateSkillSlot(this->ThisFrame(), slot, PROFESSION_BAR_SLOT_STYLE, C::LAYOUT.slotSide,
                                       C::LAYOUT.slots[slot].index, Character());
        if (C::LAYOUT.hasMouseArea)
            FrameEnableMouse(this->ThisFrame(), PROFESSION_BAR_MOUSE_OVER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        for (uint32_t slot = 0; slot < C::LAYOUT.slotCount; ++slot) {
            if (const uint32_t child = this->GetChildFrame(slot))
                FrameSetPosAndSize(child,
                                   AgentStatusSlotPosition(C::LAYOUT.slots[slot].centre, C::LAYOUT.slotSide, sized->height),
                                   {C::LAYOUT.slotSide, C::LAYOUT.slotSide});
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
        const auto* hit = static_cast<const FrameHitTestMsg*>(param);
        if (C::LAYOUT.hasMouseArea && hit->answer)
            *hit->answer = AgentStatusInArea(static_cast<const C*>(this)->MouseArea(), hit->x, hit->height - hit->y);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (!param || !C::LAYOUT.hasMouseArea || !Character())
            return;
        const std::u16string text = static_cast<const C*>(this)->ToolTipText();
        if (!text.empty())
            AgentStatusCodedToolTip(this->ThisFrame(), C::LAYOUT.toolTipChild, text.c_str());
    }

    ProfessionArea MouseArea() const { return C::LAYOUT.mouseArea; }

protected:
    IAgent* Agent() const { return m_agent.Get(); }
    CharClient::CCharacter* Character() const { return AgentStatusCharacterOf(m_agent.Get()); }
    // The character's profession of the kind, or null.
    template <class P>
    P* Profession() const {
        CharClient::CCharacter* character = Character();
        return character ? dynamic_cast<P*>(character->GetProfession()) : nullptr;
    }

private:
    TAgentRef m_agent;
};

}  // namespace Ui::AgentStatus
