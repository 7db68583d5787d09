#pragma once
// The buff bar's tool tip content: the skill's name over its buff
// description, stacked from the top. The bar creates it as a tool tip's
// content (AgentStatusBuffTipProc with an AgentStatusBuffTipParam).
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Content {
class ISkillDef;
}

enum : uint32_t {
    AGENT_STATUS_BUFF_TIP_CHILD_NAME = 0,
    AGENT_STATUS_BUFF_TIP_CHILD_DESCRIPTION = 1,
    AGENT_STATUS_BUFF_TIP_STYLE_NAME = 21,
    AGENT_STATUS_BUFF_TIP_STYLE_DESCRIPTION = 22,
    // The description follows a line break; without one the empty text.
    AGENT_STATUS_BUFF_TIP_TEXT_BREAK = 49801,
    AGENT_STATUS_BUFF_TIP_TEXT_EMPTY = 49800,
};

// The create record; the skill must be given.
struct AgentStatusBuffTipParam {
    const Content::ISkillDef* skillDef;
};

// The description text of the skill's buff: the break and the buff's full
// description, or the empty text when it has none.
const char16_t* AgentStatusBuffTipDescription(const Content::ISkillDef* skillDef);

void AgentStatusBuffTipProc(const FrameMsgHdr* hdr, void* param, void* out);
