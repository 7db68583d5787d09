#pragma once
// The selection ring and attitude marker under an agent that floats in the
// world with an info bar: a ring while the agent is the player's selection
// (brighter while it is locked or the skill target, another while hovered),
// and under it a marker of what the selected agent is to the player (own,
// friendly within or out of the skill bar's range, hostile, other,
// gadget). Depth-faded in world mode. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class IAgent;
class IAgentSelection;

enum : uint32_t {
    // The frame's messages.
    AGENT_STATUS_SELECTION_MSG_SET_AGENT = 72,   // IAgent*, null for none
    AGENT_STATUS_SELECTION_MSG_WORLD_MODE = 73,  // the flag as the pointer value (null: off)
    // const float*: how far above its rectangle the pictures are drawn (the
    // info bar's bob). Drawn, not placed, so that the frame stands still.
    AGENT_STATUS_SELECTION_MSG_BOB = 74,
    // Rings (archive file ids).
    AGENT_STATUS_RING_LOCKED_HOVER = 156553,
    AGENT_STATUS_RING_LOCKED = 156552,
    AGENT_STATUS_RING_HOVER = 156564,
    AGENT_STATUS_RING = 156563,
    // Markers.
    AGENT_STATUS_MARKER_OWN = 155127,
    AGENT_STATUS_MARKER_GADGET = 156561,
    AGENT_STATUS_MARKER_IN_RANGE = 156559,
    AGENT_STATUS_MARKER_OUT_OF_RANGE = 156560,
    AGENT_STATUS_MARKER_CLASS_1 = 156554,
    AGENT_STATUS_MARKER_CLASS_2 = 156562,
    AGENT_STATUS_SELECTION_NO_FILE = 0,
    // Visible attitudes run 0..9.
    AGENT_STATUS_VISIBLE_ATTITUDES = 10,
};

// Both pictures are 128 x 128, drawn from this pixel rectangle.
inline constexpr Vec2 AGENT_STATUS_SELECTION_PICTURE_SIZE = {128, 128};
inline constexpr FrameRect AGENT_STATUS_SELECTION_PICTURE_RECT = {44, 48, 84, 87};
inline constexpr Vec2 AGENT_STATUS_SELECTION_NATIVE_SIZE = {40, 39};

// What the two pictures follow.
struct SelectionStatusFacts {
    bool selected;              // the selection's selected agent
    bool hovered;               // its hover agent
    bool lockedOrSkillTarget;   // the locked selection or the skill target
    bool agentTypeExcluded;     // agents of type 13 never get a ring
    bool hasControlled;         // a controlled character exists
    bool controlledPlayerAgent; // the agent is the controlled player's agent
    bool gadget;                // a gadget or an attack target
    uint32_t visibleAttitude;   // of the controlled character toward it, 0..9
    bool withinRange;           // of the controlled character's skill bar
};
// The ring's file, or AGENT_STATUS_SELECTION_NO_FILE.
uint32_t AgentStatusSelectionRing(const SelectionStatusFacts& facts);
// The marker's file, or AGENT_STATUS_SELECTION_NO_FILE. A visible attitude
// of 10 or more asserts and gives the gadget marker.
uint32_t AgentStatusSelectionMarker(const SelectionStatusFacts& facts);
// The class of a visible attitude 0..9: 0, 1 or 2.
uint32_t AgentStatusVisibleAttitudeClass(uint32_t visibleAttitude);

// Whether the agent is the controlled player's (its controlled character's
// agent); false for none.
bool AgentStatusIsControlledPlayerAgent(const IAgent* agent);
// Whether the agent is the selection's locked agent or its skill target
// (false without a selection).
bool AgentStatusIsLockedOrSkillTarget(const IAgent* agent, IAgentSelection* selection);
// The facts of an agent now, from the selection (may be null) and the
// character client.
SelectionStatusFacts AgentStatusSelectionFactsOf(IAgent* agent, IAgentSelection* selection);

void AgentStatusSelectionStatusProc(const FrameMsgHdr* hdr, void* param, void* out);
