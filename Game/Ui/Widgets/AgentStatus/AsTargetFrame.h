#pragma once
// The target frames: the frame the gameplay scene shows for the agent the
// player has targeted, with its portrait, name plates, health bar, buffs
// and profession icon over a background picture.
//
// The scene creates one holder (AgentStatusTargetFrameProc, no create
// parameter). The holder follows the agent selection (the locked
// selection, else the skill target) and makes, as its only child (code 0,
// style 0x30, the agent as create parameter), the frame that suits the
// agent: the character frame, the gadget frame or the prop-boss frame.
// While one shows, anchor point 49 is usable at the holder's centre.
// A character or gadget gone between selection and paint draws an empty
// frame; nothing asserts. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class IAgent;
class IAgentSelection;

enum : uint32_t {
    // The holder's anchor point, at its centre while a target frame shows.
    AGENT_STATUS_TARGET_ANCHOR = 49,
    AGENT_STATUS_TARGET_CHILD = 0,
    AGENT_STATUS_TARGET_CHILD_STYLE = 0x30,
    // The character frame's children.
    AGENT_STATUS_TARGET_CHAR_MENU = 0,
    AGENT_STATUS_TARGET_CHAR_PORTRAIT = 1,
    AGENT_STATUS_TARGET_CHAR_BUFFS = 2,
    AGENT_STATUS_TARGET_CHAR_HEALTH = 3,
    AGENT_STATUS_TARGET_CHAR_COMPACT_NAME = 4,
    AGENT_STATUS_TARGET_CHAR_NAME = 5,
    AGENT_STATUS_TARGET_CHAR_SPECIES = 6,
    AGENT_STATUS_TARGET_CHAR_PROFESSION = 7,
    // The gadget frame's children.
    AGENT_STATUS_TARGET_GADGET_BUFFS = 0,
    AGENT_STATUS_TARGET_GADGET_HEALTH = 1,
    AGENT_STATUS_TARGET_GADGET_NAME = 2,
    AGENT_STATUS_TARGET_GADGET_MENU = 3,
    // The prop-boss frame's children.
    AGENT_STATUS_TARGET_BOSS_BUFFS = 0,
    AGENT_STATUS_TARGET_BOSS_PORTRAIT = 1,
    AGENT_STATUS_TARGET_BOSS_HEALTH = 2,
    AGENT_STATUS_TARGET_BOSS_NAME = 3,
    AGENT_STATUS_TARGET_BOSS_LEVEL = 4,
    AGENT_STATUS_TARGET_BOSS_MENU = 5,
    // The children's styles.
    AGENT_STATUS_TARGET_PORTRAIT_STYLE = 0x2A00,
    AGENT_STATUS_TARGET_BOSS_PORTRAIT_STYLE = 0x2200,
    AGENT_STATUS_TARGET_NAME_STYLE_TITLE = 0x430,
    AGENT_STATUS_TARGET_NAME_STYLE_COMPACT = 0x830,
    AGENT_STATUS_TARGET_SPECIES_STYLE = 0x430,
    AGENT_STATUS_TARGET_SPECIES_COLOR = 0xFFC0C0C0,
    AGENT_STATUS_TARGET_SPECIES_TEXT_FLAGS = 0x10,
    // The prop-boss frame's level text (tag 1: the level).
    AGENT_STATUS_TARGET_TEXT_LEVEL = 49780,
    // The backgrounds' art files: the character frame's by its species'
    // flags, the gadget's and the prop boss's.
    AGENT_STATUS_TARGET_ART_CHAR_FLAG_4 = 156419,
    AGENT_STATUS_TARGET_ART_CHAR = 156420,
    AGENT_STATUS_TARGET_ART_CHAR_FLAG_20 = 156421,
    AGENT_STATUS_TARGET_ART_GADGET = 156422,
    AGENT_STATUS_TARGET_ART_CHAR_FLAG_BIT_30 = 156423,
    AGENT_STATUS_TARGET_ART_CHAR_FLAG_1000 = 156424,
    AGENT_STATUS_TARGET_ART_PROP_BOSS = 156458,
    AGENT_STATUS_TARGET_BACKGROUND_SHADER = 1,
    // What the frames take of the mouse: the left, middle and right buttons.
    AGENT_STATUS_TARGET_MOUSE = 7,
};

// The backgrounds' picture sizes and where they are drawn (frame-local,
// y up); the gadget and prop-boss pictures show a part of their art.
inline constexpr Vec2 AGENT_STATUS_TARGET_CHAR_ART = {512, 256};
inline constexpr FrameRect AGENT_STATUS_TARGET_CHAR_BACKGROUND = {12, -10, 412, 190};
inline constexpr Vec2 AGENT_STATUS_TARGET_CHAR_SIZE = {360, 140};
inline constexpr Vec2 AGENT_STATUS_TARGET_GADGET_ART = {256, 128};
inline constexpr FrameRect AGENT_STATUS_TARGET_GADGET_IN_ART = {28, 12, 228, 76};
inline constexpr FrameRect AGENT_STATUS_TARGET_GADGET_BACKGROUND = {0, 0, 200, 64};
inline constexpr Vec2 AGENT_STATUS_TARGET_BOSS_ART = {256, 128};
inline constexpr FrameRect AGENT_STATUS_TARGET_BOSS_IN_ART = {6, 12, 250, 128};
inline constexpr FrameRect AGENT_STATUS_TARGET_BOSS_BACKGROUND = {0, 0, 244, 116};

// The target frame class for an agent: the character frame for a
// character, the prop-boss frame for a gadget of kind 10 or an attack
// target whose gadget is one, the gadget frame for another gadget that has
// health or shows its name and for any other attack target; null for no
// agent, a gadget with neither, and every other type.
FFrameProc AgentStatusChooseTargetProc(IAgent* agent);
// The agent a target frame shows: an attack target's gadget's agent (null
// without a gadget); any other agent as it is.
IAgent* AgentStatusNormalizeTarget(IAgent* agent);
// The character frame's background by its species' flags (0 without a
// species): flag 0x4, bit 30, 0x20, 0x1000 in that order, else the plain one.
uint32_t AgentStatusTargetCharacterBackground(uint32_t speciesFlags);
// Whether the character frame shows the profession icon: always, except on
// a world-versus-world map for a target of another team than the
// controlled character's.
bool AgentStatusTargetShowsProfession(bool wvwMap, uint32_t targetTeam, uint32_t ownTeam);

// A child's place in its target frame: its lower-left corner (y up) and
// its size.
struct TargetFramePlace {
    Vec2 pos;
    Vec2 size;
};

// The character frame's children by what they measure: the health bar's
// native size (for its aspect), the name plate's within 191 units, the
// others' natural sizes.
struct TargetCharacterSizes {
    Vec2 health, name, species, compactName, buffs, profession;
};
struct TargetCharacterLayout {
    TargetFramePlace health, name, species, compactName, portrait, buffs, profession;
};
TargetCharacterLayout AgentStatusTargetCharacterLayout(const TargetCharacterSizes& sizes);

// The gadget frame's children (natural sizes, the name plate's within 191
// units) and its natural size.
struct TargetGadgetSizes {
    Vec2 health, name, buffs;
};
struct TargetGadgetLayout {
    TargetFramePlace health, name, buffs;
    Vec2 natural;
};
TargetGadgetLayout AgentStatusTargetGadgetLayout(const TargetGadgetSizes& sizes);

// The prop-boss frame's children (the health bar's native size for its
// aspect, the name plate's within 225 units, the level text's and the buff
// bar's natural sizes) in a frame of width frameWidth, and its natural size.
struct TargetPropBossSizes {
    Vec2 health, name, level, buffs;
};
struct TargetPropBossLayout {
    TargetFramePlace health, name, level, portrait, buffs;
    Vec2 natural;
};
TargetPropBossLayout AgentStatusTargetPropBossLayout(const TargetPropBossSizes& sizes, float frameWidth);

namespace Ui {

// What the scene and tests may ask of the holder (CtlInstanceFromFrame).
class IAgentStatusTargetFrame {
public:
    // The agent whose frame was made last (normalised); null for none.
    virtual IAgent* GetShownAgent() const = 0;

protected:
    ~IAgentStatusTargetFrame() = default;
};

// What tests may ask of a target frame: its agent (null once gone) and the
// background's art file its paint draws.
class IAgentStatusTarget {
public:
    virtual IAgent* GetAgent() const = 0;
    virtual uint32_t GetBackgroundFile() const = 0;

protected:
    ~IAgentStatusTarget() = default;
};

}  // namespace Ui

// The selection the holders follow; tests set their own, null puts the
// process's context back. Set it before a holder is made.
void AgentStatusTargetSetSelection(IAgentSelection* selection);

// The holder and the three target frames.
void AgentStatusTargetFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void AgentStatusTargetCharacterProc(const FrameMsgHdr* hdr, void* param, void* out);
void AgentStatusTargetGadgetProc(const FrameMsgHdr* hdr, void* param, void* out);
void AgentStatusTargetPropBossProc(const FrameMsgHdr* hdr, void* param, void* out);
