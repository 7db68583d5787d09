#pragma once
// The name plate: the block of name, level, guild line, title and small
// icons that the target frames, the floating info bars and the agent debug
// floaters show for one agent. Its owner creates it with
// AgentStatusNameFrameProc and the style bits below and gives it its agent
// with AGENT_STATUS_NAME_MSG_SET_AGENT (null clears). The plate follows the
// agent's character, player, gadget and marker, rebuilds its texts only
// when what they show changes, and in world style tints its colours with
// the post-process grading and fades its texts and icons with distance.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>
#include <string>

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
    NAMEPLATE_CHILDREN = 7,

    // The kind of an agent that is not a character.
    NAMEPLATE_KIND_NOT_CHARACTER = 8,
    // The confidence used without a controlled character.
    NAMEPLATE_CONFIDENCE_NONE = 6,
    // The sidekick state without an active level adjustment.
    NAMEPLATE_SIDEKICK_NONE = 2,
    // A sex that takes no grammar marker.
    NAMEPLATE_SEX_NONE = 2,

    // Texts.
    NAMEPLATE_TEXT_EMPTY = 49789,
    NAMEPLATE_TEXT_LFG = 49787,  // l1 the literal "[LFG] "
    NAMEPLATE_TEXT_SEX_0 = 49798,
    NAMEPLATE_TEXT_SEX_1 = 49790,
    NAMEPLATE_TEXT_GUILD = 49234,  // s1 the guild's name
    NAMEPLATE_TEXT_LEVEL = 49780,  // n1 the level

    // Art.
    NAMEPLATE_ART_PLAYER_FLAG = 155059,
    NAMEPLATE_ART_SIDEKICK_DOWN = 157129,
    NAMEPLATE_ART_SIDEKICK_UP = 157130,
};

inline constexpr uint32_t NAMEPLATE_TITLE_COLOR = 0xFFC8C8C8;
inline constexpr Vec2 NAMEPLATE_ICON_SIZE = {16, 16};
inline constexpr Vec2 NAMEPLATE_EMBLEM_SIZE = {32, 32};
// The gaps: after each icon, between the name and its line, before the
// emblem.
inline constexpr float NAMEPLATE_ICON_GAP = 2;
inline constexpr float NAMEPLATE_LINE_GAP = 2;
inline constexpr float NAMEPLATE_EMBLEM_GAP = 4;

// The name text's colour (ARGB) of a visible-attitude kind; other kinds
// assert and give the kind 8 colour.
uint32_t AgentStatusNameKindColor(uint32_t kind);

// The world-mode fade of a kind at a depth: 0.6 for kind 3 at 1000 or
// nearer, falling to 0 at 6500; 0 for every other kind.
float AgentStatusNameDistanceFade(uint32_t kind, float depth);

// What a plate shows of its agent, as read from the clients.
struct NamePlateFacts {
    bool character;              // the agent is a character
    bool playerCharacter;        // a player's character
    uint32_t kind;               // the visible attitude, 8 for non-characters
    uint32_t confidence;         // toward the controlled character
    uint32_t level;              // 0 when hidden or none
    bool suppressesLevel;        // the species leaves out the level row
    uint32_t sex;                // characters only
    bool lookingForGroup;        // the registered player's
    const char16_t* displayName; // coded, null for none
    const char16_t* guildName;   // coded, null without a guild
    bool hasEmblem;
    const char16_t* markerName;  // coded, null for none
    uint32_t titleText;          // text id, 0 without a title
    uint32_t sidekickState;      // 0, 1, or 2 for none
    bool playerFlag;             // the own player's flag for the flag icon
};

// The plate's texts (coded) and which children show, for the facts and
// the style bits.
struct NamePlateLook {
    std::u16string name, line, level, title;
    uint32_t nameColor, levelColor;
    bool showLevel, showSidekick, showFlag, showTitle, showEmblem;
    uint32_t sidekickArt;  // 0 without the icon
};
NamePlateLook AgentStatusNameLook(const NamePlateFacts& facts, uint32_t style);

// The name, guild line and emblem in a row of the width from the bottom:
// the emblem after the name; else the line beside the name when both fit,
// else the name above the line.
struct NamePlateBlock {
    FrameRect name, line, emblem;
};
NamePlateBlock AgentStatusNameArrange(float width, float bottom, Vec2 name, Vec2 line, Vec2 emblem, bool emblemShown);
// The size the block takes within the available width.
Vec2 AgentStatusNameBlockSize(float available, Vec2 name, Vec2 line, Vec2 emblem, bool emblemShown);

void AgentStatusNameFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
