#pragma once
// The health bar of one agent: a background picture and a fill as long as
// the combat tracker's displayed health fraction, coloured by who the agent
// is to the player, with a short flash on the player's own bar after the
// tracker reports a change of its state. The target frames and the
// floating info bars create it; over an agent in the world (world mode) its
// quads are depth-faded like every floater. Gadgets of kind 10 and their
// attack targets get the large bar. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class IAgent;

enum : uint32_t {
    // The health bar's messages.
    AGENT_STATUS_HEALTH_MSG_SET_AGENT = 72,   // IAgent*, null for none
    AGENT_STATUS_HEALTH_MSG_WORLD_MODE = 73,  // the flag as the pointer value (null: off)
    // The art (archive file ids).
    AGENT_STATUS_HEALTH_FILE_BACKGROUND = 156413,
    AGENT_STATUS_HEALTH_FILE_FILL = 156414,
    AGENT_STATUS_HEALTH_FILE_FILL_MASK = 156415,
    AGENT_STATUS_HEALTH_FILE_LARGE_BACKGROUND = 156460,
    AGENT_STATUS_HEALTH_FILE_LARGE_FILL = 156459,
    AGENT_STATUS_HEALTH_FILE_LARGE_FILL_MASK = 156461,
    // The combat tracker's flash states.
    AGENT_STATUS_HEALTH_FLASH_LOW = 0,
    AGENT_STATUS_HEALTH_FLASH_NONE = 1,
    AGENT_STATUS_HEALTH_FLASH_CRITICAL = 2,
};

// One of the two bars: its picture, the bar's pixel rectangle in it, its
// natural size, its offset (times the drawn scale) and its files.
struct HealthBarArt {
    Vec2 pictureSize;
    FrameRect barInPicture;
    Vec2 naturalSize;
    Vec2 offset;
    uint32_t background;
    uint32_t fill, fillMask;
};
extern const HealthBarArt AGENT_STATUS_HEALTH_NORMAL_BAR;
extern const HealthBarArt AGENT_STATUS_HEALTH_LARGE_BAR;

// Colours (ARGB).
inline constexpr uint32_t AGENT_STATUS_HEALTH_BASE_NEUTRAL = 0xFF321F00;
inline constexpr uint32_t AGENT_STATUS_HEALTH_FILL_NEUTRAL = 0xFFF8B854;
inline constexpr uint32_t AGENT_STATUS_HEALTH_BASE_FRIENDLY = 0xFF0D2501;
inline constexpr uint32_t AGENT_STATUS_HEALTH_FILL_FRIENDLY = 0xFF6AC951;
inline constexpr uint32_t AGENT_STATUS_HEALTH_FILL_FRIENDLY_FLAGGED = 0xFF0F5A0A;
inline constexpr uint32_t AGENT_STATUS_HEALTH_BASE_HOSTILE = 0xFF401508;
inline constexpr uint32_t AGENT_STATUS_HEALTH_FILL_HOSTILE = 0xFFBB2A17;
inline constexpr uint32_t AGENT_STATUS_HEALTH_FILL_HOSTILE_FLAGGED = 0xFF64140A;
inline constexpr uint32_t AGENT_STATUS_HEALTH_FILL_HOSTILE_STATE_5 = 0xFF8B9A77;
inline constexpr uint32_t AGENT_STATUS_HEALTH_FLASH_AMBER = 0xFFE3A000;
inline constexpr uint32_t AGENT_STATUS_HEALTH_FLASH_RED = 0xFFE63C00;

// Whether the agent has health: characters do; a gadget when it says so;
// an attack target when its gadget exists and says so; other agents not.
// A null agent asserts and has none.
bool AgentHasHealth(const IAgent* agent);
// Whether the agent gets the large bar (gadgets of kind 10 and their
// attack targets).
bool AgentStatusHealthIsLarge(const IAgent* agent);

// Who a shown agent is, as its colours follow.
enum class HealthBarWho : uint32_t {
    None,        // no agent
    Gadget,      // a gadget or an attack target
    Controlled,  // the controlled character
    Character,   // another character
};
struct HealthBarFacts {
    HealthBarWho who;
    bool large;                  // gadgets: the large bar
    bool hasControlled;          // characters: a controlled character exists
    uint32_t attitude;           // characters: the controlled character's attitude toward it, 0..3
    bool statusFlags;            // characters: the shown character has status flags
    uint32_t professionState;    // characters: its profession's state (0 for none)
    bool controlledStatusFlags;  // the controlled character has status flags (its own fill)
    uint32_t flashState;         // the controlled character: the tracker's flash state
    float flashProgress;         // and its progress
};
struct HealthBarColors {
    uint32_t base, fill;
};
HealthBarColors AgentStatusHealthColors(const HealthBarFacts& facts);
// The controlled character's fill: green (darker with status flags), through
// the flash colour of the state when there is a flash.
uint32_t AgentStatusHealthOwnFill(bool statusFlags, uint32_t flashState, float flashProgress);
// The rectangle the whole picture is drawn in so that the bar covers the
// paint rectangle's width, at the same scale vertically, moved by the
// offset times the scale. An invalid paint rectangle asserts and gives the
// empty rectangle.
FrameRect AgentStatusHealthQuadRect(const FrameRect& paintRect, const HealthBarArt& art);

void AgentStatusHealthFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
