#pragma once
// The agent debug floater: a developer panel over one agent that shows
// what the client knows of it, row by row (AdRows.h). Its owner (the
// gameplay scene's agent debug manager) creates it with
// AgentDebugFloaterProc and gives it its agent with message 74; the "+"/"-"
// button (child 0) expands and collapses it, starting expanded when
// boolean preference 2 is set
// (PREF_FLAG_AGENT_MONITOR_FLOATERS_DEFAULT_TO_OPEN). Collapsed it shows its button only.
// Bound through the control pattern alone: a notify target given at
// creation is refused with an Error line. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    AGENT_DEBUG_MSG_GET_AGENT = 72,          // out IAgent**
    AGENT_DEBUG_MSG_GET_ANCHOR_OFFSET = 73,  // out Vec2*: the button's centre
    AGENT_DEBUG_MSG_SET_AGENT = 74,          // IAgent* (null: none)

    // The children, by code.
    AGENT_DEBUG_CHILD_BUTTON = 0,
    AGENT_DEBUG_CHILD_INITIATIVE = 1,
    AGENT_DEBUG_CHILD_ANIMATION = 2,
    AGENT_DEBUG_CHILD_AI = 3,
    AGENT_DEBUG_CHILD_CHAR_HEALTH = 4,
    AGENT_DEBUG_CHILD_GADGET_HEALTH = 5,
    AGENT_DEBUG_CHILD_GADGET_ATTITUDE = 6,
    AGENT_DEBUG_CHILD_NAME = 7,
    AGENT_DEBUG_CHILD_SCORE = 8,
    AGENT_DEBUG_CHILD_SELECTION = 9,
    AGENT_DEBUG_CHILDREN = 10,
};

// What decides which rows show.
struct AgentDebugFacts {
    bool expanded;
    bool controlled;    // the agent is the controlled character's
    bool hasCharacter;
    bool hasGadget;
    bool gadgetHealth;  // the gadget has health and is a combatant
};
// Whether the child of the code shows: the button always; the rest only
// expanded, each by its rule.
bool AgentDebugRowVisible(uint32_t childCode, const AgentDebugFacts& facts);
// "Initiative %d/%d".
void AgentDebugInitiativeText(float current, float maximum, char16_t* text, uint32_t capacity);

void AgentDebugFloaterProc(const FrameMsgHdr* hdr, void* param, void* out);
