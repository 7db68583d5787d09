#pragma once
// The interact button of the combat HUD: it follows the agent that the
// agent selection offers for interaction and shows what pressing it would
// do (loot, finish a downed enemy, revive an ally, tame, talk, gather, open,
// pick up) with the key that does it; when the controlled character's skill
// bar gets a reaction skill in its reserved slot (10) the button offers
// that skill for 9.2 s. The gameplay scene creates it (InteractButtonProc,
// its child 7, style 0x10, layer 500023, no create parameter) and sends it
// control message 72 when the interact button of the game pad goes down.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // Control message 72: activate; param is a uint32_t* that receives 1
    // when the button acted, else 0. Control message 73 writes 0.
    INTERACT_MSG_ACTIVATE = 72,
    INTERACT_MSG_QUERY = 73,
    INTERACT_SCENE_LAYER = 500023,
    // The skill-bar slot of reaction skills.
    INTERACT_REACTION_SLOT = 10,
    // The anchor point at the button's centre.
    INTERACT_ANCHOR_POINT = 2,
};
inline constexpr float INTERACT_REACTION_SECONDS = 9.2f;
inline constexpr float INTERACT_WIPE_IN_SECONDS = 0.4f;
inline constexpr float INTERACT_WIPE_OUT_SECONDS = 0.8f;
// Where the scene centres it: shares of the display's width and height.
inline constexpr float INTERACT_SCENE_X = 0.7f;
inline constexpr float INTERACT_SCENE_Y = 0.3f;

// What pressing the button would do with its target.
enum InteractKind : uint32_t {
    INTERACT_KIND_NONE,
    INTERACT_KIND_LOOT,
    INTERACT_KIND_FINISH,
    INTERACT_KIND_REVIVE,
    INTERACT_KIND_TAME,
    INTERACT_KIND_TALK,
    INTERACT_KIND_KENNEL,
    INTERACT_KIND_GADGET,
    INTERACT_KIND_ITEM,
    INTERACT_KINDS,
};

// Agent types and attitudes the button tells apart.
enum : uint32_t {
    INTERACT_AGENT_CHARACTER = 0,
    INTERACT_AGENT_GADGET = 8,
    INTERACT_AGENT_ITEM = 13,
    INTERACT_ATTITUDE_FRIENDLY = 0,
    INTERACT_ATTITUDE_HOSTILE = 1,
    INTERACT_ATTITUDE_INDIFFERENT = 2,
    INTERACT_ATTITUDE_NEUTRAL = 3,
};

// What the button knows of its target.
struct InteractTarget {
    uint32_t agentType;
    bool hasLoot;
    bool downed, alive, player, revivable, tameable;
    uint32_t attitude;  // the controlled character's toward the target
    bool kennel;        // the gadget is the controlled character's kennel
};

// The classification, first match wins (loot, finish, revive, tame, talk
// for characters; kennel and other gadgets; items); another agent type is
// none.
InteractKind InteractClassify(const InteractTarget& target);
// A downed enemy to finish or a fallen ally to revive.
bool InteractIsFinishOrRevive(const InteractTarget& target);

// The frame's opacity target: 1 while there is no movement input, else
// 0.5; 0 for a finish or revive target while the controlled agent fails
// the state-flag test.
float InteractOpacityTarget(bool noMovementInput, bool finishOrRevive, bool agentHasStateFlags);
// The caption's opacity in a wipe state with the wipe's tweens.
float InteractCaptionOpacity(uint32_t wipeState, float wipeIn, float wipeOut);
// Whether the frame takes the mouse.
bool InteractAcceptsMouse(uint32_t wipeState, float wipeOut, bool character, bool target);

// The caption's text ids.
enum : uint32_t {
    INTERACT_TEXT_LOOT = 262201,  // loot types 0 and 1
    INTERACT_TEXT_LOOT_2 = 262202,
    INTERACT_TEXT_LOOT_3 = 262203,
    INTERACT_TEXT_LOOT_4 = 262204,
    INTERACT_TEXT_LOOT_5 = 262205,
    INTERACT_TEXT_FINISH = 262206,
    INTERACT_TEXT_REVIVE = 262207,
    INTERACT_TEXT_TAME = 262208,
    INTERACT_TEXT_KENNEL = 262209,
    INTERACT_TEXT_GENERIC = 262210,
    INTERACT_TEXT_PICK_UP = 262211,
    INTERACT_TEXT_REACTION = 262212,  // after the skill's name
    INTERACT_TEXT_KEY_HINT = 262213,  // "%str1%": the key
};

// The art: each kind's icon (normal, then hover) on the 256 x 128 button,
// the button's mask, the reaction background and its mask, and the mask of
// the reaction skill's icon.
enum : uint32_t {
    INTERACT_ART_ICON_FIRST = 0x7610,  // + 2 (kind - 1) + hover
    INTERACT_ART_MASK = 0x7620,
    INTERACT_ART_REACTION = 0x7621,
    INTERACT_ART_REACTION_MASK = 0x7622,
    INTERACT_ART_ICON_MASK = 0x7623,
};
inline constexpr Vec2 INTERACT_ART_SIZE = {256, 128};
inline constexpr Vec2 INTERACT_ICON_ART_SIZE = {128, 128};

class IAgent;

namespace Ui::InteractButton {

class IInteractButtonFrame {
public:
    virtual InteractKind GetKind() const = 0;
    virtual bool IsReactionMode() const = 0;
    virtual bool IsFinishOrRevive() const = 0;
    virtual uint32_t GetWipeState() const = 0;
    // Evaluates the target again from the agent (the agent selection's
    // interaction agent when it changes; null for none).
    virtual void EvaluateTarget(IAgent* agent) = 0;

protected:
    ~IInteractButtonFrame() = default;
};

}  // namespace Ui::InteractButton

void InteractButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
