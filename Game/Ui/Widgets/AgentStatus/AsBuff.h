#pragma once
// The buff bar: the buffs on one agent as a grid of 32 x 32 icons, one per
// skill, the oldest at the top-left, with the stack's count, a pop-in when
// a stack is new, a blink while a lone buff runs out, a tool tip of the
// icon under the cursor and chat links on modified presses. It listens to
// the agent's combatant (CombatClient::ICombatantNotify).
//
// Owners create it as a child (AgentStatusBuffProc; style
// AGENT_STATUS_BUFF_STYLE_COLUMNS runs the icons in columns) and give it
// its agent with control message 72 (null: none); the HUD, the target
// frames and the party frames do. Its natural size is the grid that fits
// the available size. Client context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffStacks.h"

#include <cstdint>
#include <vector>

class IAgent;

namespace CombatClient {
class ICombatant;
}

enum : uint32_t {
    AGENT_STATUS_BUFF_MSG_SET_AGENT = 72,  // param IAgent* (null: none)
    AGENT_STATUS_BUFF_MSG_SET_SCALE = 73,  // param const float*
    AGENT_STATUS_BUFF_MSG_GET_COUNT = 74,  // out uint32_t*: the stacks shown
    AGENT_STATUS_BUFF_STYLE_COLUMNS = 0x100,
    AGENT_STATUS_BUFF_CHILD_TOOL_TIP = 0,
    // The icons' shader and the mouse while there are icons (the left
    // button and hovering).
    AGENT_STATUS_BUFF_ICON_SHADER = 7,
    AGENT_STATUS_BUFF_MOUSE = 0x11,
    // The presses that link the skill into chat: with Ctrl it is typed into
    // the focused text entry, with Shift appended to the chat input.
    AGENT_STATUS_BUFF_LINK_TYPE_MODIFIERS = 2,
    AGENT_STATUS_BUFF_LINK_INSERT_MODIFIERS = 4,
};

namespace Ui {

// What owners and tests may ask of a bar (CtlInstanceFromFrame).
class IAgentStatusBuffBar {
public:
    // The icons the bar draws at the moment, as its paint does.
    virtual void BuildPicture(uint32_t nowMs, std::vector<AgentStatusBuffIcon>* icons) const = 0;

protected:
    ~IAgentStatusBuffBar() = default;
};

}  // namespace Ui

// The combatant of an agent: a character's, or a gadget's when it is one;
// null for none.
CombatClient::ICombatant* AgentStatusAgentToCombatant(IAgent* agent);

// The clock the bars read (milliseconds); tests set their own, null puts
// TimeGetMs back.
using FAgentStatusBuffClock = uint32_t (*)();
void AgentStatusBuffSetClock(FAgentStatusBuffClock clock);

// Where a skill's chat link goes: typed into the focused text entry, or
// appended to the chat input. The chat module sets the handler; without
// one a link press does nothing.
enum class EAgentStatusBuffLink { TYPE, INSERT };
using FAgentStatusBuffLinkHandler = void (*)(EAgentStatusBuffLink kind, const Content::ISkillDef* skillDef);
void AgentStatusBuffSetLinkHandler(FAgentStatusBuffLinkHandler handler);

void AgentStatusBuffProc(const FrameMsgHdr* hdr, void* param, void* out);
