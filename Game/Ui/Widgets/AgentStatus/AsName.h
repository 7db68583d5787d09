#pragma once
// The name plate: the block of name, level, guild line, title and small
// icons that the target frames, the floating info bars and the agent debug
// floaters show for one agent. Its owner creates it with
// AgentStatusNameFrameProc and the style bits below and gives it its agent
// with AGENT_STATUS_NAME_MSG_SET_AGENT (null clears). The plate follows the
// agent's character, player, gadget and marker, rebuilds its texts only
// when one of them changes, and in world style fades its texts and icons
// with distance. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // The plate's own message.
    AGENT_STATUS_NAME_MSG_SET_AGENT = 72,  // param IAgent* (null: none)

    // Style bits given by the creator.
    NAMEPLATE_STYLE_WORLD = 0x100,    // floats in the world: tinted and faded with distance
    NAMEPLATE_STYLE_LEVEL = 0x200,    // the level may show
    NAMEPLATE_STYLE_TITLE = 0x400,    // the title line shows
    NAMEPLATE_STYLE_COMPACT = 0x800,  // the name (and level) only

    // The children's codes.
    NAMEPLATE_CHILD_LEVEL = 0,
    NAMEPLATE_CHILD_PLAYER_FLAG = 1,
    NAMEPLATE_CHILD_NAME = 2,
    NAMEPLATE_CHILD_SIDEKICK = 3,
    NAMEPLATE_CHILD_GUILD_LINE = 4,
    NAMEPLATE_CHILD_EMBLEM = 5,
    NAMEPLATE_CHILD_TITLE = 6,

    // The kind of an agent that is not a character.
    NAMEPLATE_KIND_NOT_CHARACTER = 8,
    // The confidence used without a controlled character.
    NAMEPLATE_CONFIDENCE_NONE = 6,
    // The sidekick state without an active level adjustment.
    NAMEPLATE_SIDEKICK_NONE = 2,

    // Texts.
    NAMEPLATE_TEXT_EMPTY = 49789,
    NAMEPLATE_TEXT_LFG = 49787,
    NAMEPLATE_TEXT_SEX_0 = 49798,
    NAMEPLATE_TEXT_SEX_1 = 49790,
    NAMEPLATE_TEXT_GUILD = 49234,
    NAMEPLATE_TEXT_LEVEL = 49780,

    // Art.
    NAMEPLATE_ART_PLAYER_FLAG = 155059,
    NAMEPLATE_ART_SIDEKICK_DOWN = 157129,
    NAMEPLATE_ART_SIDEKICK_UP = 157130,
};

// The name text's colour (ARGB) of a visible-attitude kind; other kinds
// assert and give the kind 8 colour.
uint32_t AgentStatusNameKindColor(uint32_t kind);

// The world-mode fade of a kind at a depth: 0.6 for kind 3 at 1000 or
// nearer, falling to 0 at 6500; 0 for every other kind.
float AgentStatusNameDistanceFade(uint32_t kind, float depth);

void AgentStatusNameFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
