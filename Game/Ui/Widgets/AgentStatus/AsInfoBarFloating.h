#pragma once
// Floating info bars: one bar over the head of each character, gadget and
// item near the player that the agent view shows, fading in and out by
// distance, selection and preferences. The manager (owned by the floater
// manager) listens to the agent view, makes one bar per eligible agent
// under the floater frame (its child code from the range's table by agent
// id), picks up agents
// that came near every 5 seconds and places the bars over their agents;
// the bar keeps its two faders (the compact name with the health bar, the
// full name plate) moving towards their targets every advance. The
// widgets a bar shows (name plates, health bar, selection marker, chat
// bubble, downed-state bar) come with the targets issue: until then a bar
// holds its faders and placement and shows nothing of its own. Client
// context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterCodes.h"

#include <cstdint>

class IAgent;

namespace Ui::AgentStatus {
class IFloaterWorld;
}

enum : uint32_t {
    // The bar's messages.
    INFO_BAR_MSG_GET_AGENT = 72,       // out IAgent**
    INFO_BAR_MSG_SHOULD_BE_SHOWN = 73,  // out bool*
    INFO_BAR_MSG_SET_AGENT = 74,       // IAgent*
};
// Agents farther than this from the controlled character get no bar yet.
inline constexpr float INFO_BAR_CREATE_DISTANCE = 5000.0f;
inline constexpr float INFO_BAR_RESCAN_SECONDS = 5.0f;
// "Close" for damaged opposed characters.
inline constexpr float INFO_BAR_CLOSE_DISTANCE = 1800.0f;
// A fader at or above this shows.
inline constexpr float INFO_BAR_VISIBLE_OPACITY = 1.0f / 255.0f;
// Placement over the agent: the native size times this, the lower edge
// this far above the point.
inline constexpr float INFO_BAR_SCALE = 0.375f;
inline constexpr float INFO_BAR_LIFT = 12.0f;

// 1 at a distance of near or less, 0 at far or more, linear between; with
// far = near, 1 from near on, else 0.
float AgentStatusInfoBarDistanceFade(float distance, float farDistance, float nearDistance);

// The bar's children.
enum : uint32_t {
    INFO_BAR_CHILD_CHAT_BUBBLE = 0,
    INFO_BAR_CHILD_DOWNED = 1,
    INFO_BAR_CHILD_HEALTH = 2,
    INFO_BAR_CHILD_PLATE = 3,
    INFO_BAR_CHILD_NAME = 4,
    INFO_BAR_CHILD_SELECTION = 5,
    INFO_BAR_CHILDREN = 6,
    // Their styles and layers.
    INFO_BAR_STYLE_HEALTH = 0x30,
    INFO_BAR_STYLE_NAME = 0x930,
    INFO_BAR_STYLE_SELECTION = 0x30,
    INFO_BAR_STYLE_PLATE = 0x130,
    INFO_BAR_STYLE_DOWNED = 0x210,
    INFO_BAR_STYLE_CHAT_BUBBLE = 0x30,
    INFO_BAR_LAYER_HEALTH = 0,
    INFO_BAR_LAYER_NAME = 1,
    INFO_BAR_LAYER_SELECTION = 2,
    INFO_BAR_LAYER_PLATE = 3,
    INFO_BAR_LAYER_DOWNED = 5,
    INFO_BAR_LAYER_CHAT_BUBBLE = 6,
};
// The shortest time a chat bubble of a bar stays.
inline constexpr float INFO_BAR_CHAT_SECONDS_MIN = 3.0f;

// What the layout of a bar's children follows: the bar's size and native
// size, the native sizes of the children there are, the plate fader's
// value and the selection marker's bob.
struct InfoBarLayoutInput {
    Vec2 size;
    Vec2 nativeSize;
    Vec2 name;
    bool hasPlate;
    Vec2 plate;
    float plateValue;
    bool hasBubble;
    Vec2 bubble;
    bool hasMapMarker;  // the bubble and the marker keep clear of the map marker
    Vec2 marker;
    float bob;
    bool hasDowned;
    Vec2 downed;
};
// Each child's rectangle in the bar (empty for a child that is not there),
// and the selection marker's bob, which the marker draws above its
// rectangle (a frame that moved every frame would keep the screen from
// ever standing still).
struct InfoBarLayout {
    FrameRect child[INFO_BAR_CHILDREN];
    float selectionBob;
};
InfoBarLayout AgentStatusInfoBarLayout(const InfoBarLayoutInput& in);
// The selection marker's bob at the phase: |cos phase| times 10 units.
float AgentStatusInfoBarBob(float phase);

// What a character bar's targets follow.
struct InfoBarCharacterFacts {
    bool downedBar;
    uint32_t attitude;  // toward the controlled character, 0..3
    bool healthBelowMax;
    bool hasDistance;  // false without a controlled character
    float distance;
    bool ours;
    bool playerCharacter;
    bool focus;  // selected or hovered
    bool controlledPlayerAgent;
    bool controlledCharacterAgent;
    bool showOpposed, showPlayers, showFriendly;  // preference flags 41, 42, 43
    bool mode1;          // the character's mode is 1
    bool stateBit1;      // bit 1 of its state word
    bool statusFlags;    // it has status flags
    bool healthAboveZero;
};
struct InfoBarTargets {
    float bar, barSmooth;
    float plate, plateSmooth;
    bool stopBar;  // the bar fader's value and velocity become 0
    bool keep;     // nothing changes
};
InfoBarTargets AgentStatusInfoBarCharacterTargets(const InfoBarCharacterFacts& facts);
// What a gadget bar's targets follow (an attack target's, of the gadget
// behind it).
struct InfoBarGadgetFacts {
    uint32_t kind;
    bool hasHealth;
    bool healthLeft;  // current health at least 1
    bool showsPlate;  // flag 0x80
    bool farPlate;    // bit 0 of the second flag word, with the key of the opposed plates held
    bool focus;
    bool hasDistance;
    float distance;
};
// The gadget's targets; stopPlate: the plate's value and velocity become 0
// (and the layout is made again); keepBar: the bar fader keeps its settings.
struct InfoBarGadgetTargets {
    InfoBarTargets targets;
    bool stopPlate;
    bool keepBar;
};
InfoBarGadgetTargets AgentStatusInfoBarGadgetTargets(const InfoBarGadgetFacts& facts);
// An item's plate target: 1 when it is the interaction, selected or hover
// agent, else the near fade times 0.7 (0 without a distance).
float AgentStatusInfoBarItemPlateTarget(bool focus, bool hasDistance, float distance);

namespace Ui::AgentStatus {

class CInfoBarFloatingManager final : public IAvContextNotify {
public:
    explicit CInfoBarFloatingManager(IFloaterWorld* world) : m_world(world) {}
    ~CInfoBarFloatingManager();
    CInfoBarFloatingManager(const CInfoBarFloatingManager&) = delete;
    CInfoBarFloatingManager& operator=(const CInfoBarFloatingManager&) = delete;

    // Once: bars for the eligible agents near, then listens to the agent
    // view and starts the re-scan timer on the floater frame.
    void Init(uint32_t floaterFrameId, uint32_t firstCode, uint32_t termCode, uint32_t timerId);

    static bool AgentShouldHaveInfoBar(const IAgent* agent);
    // The code of the agent's bar, if it has one.
    bool GetChildCode(const IAgent* agent, uint32_t* code) const;
    // Whether a bar was made: not when it exists, the agent has no visual or
    // it lies beyond the create distance (or there is no controlled
    // character to measure from), nor when every code of the range is in
    // use (one Error line).
    bool AddInfoBar(IAgent* agent);
    void RemoveInfoBar(const IAgent* agent);

    void OnAvCharacterCreated(IAvCharacter* character) override;
    void OnAvCharacterDestroyed(IAvCharacter* character) override;
    void OnAvGadgetCreated(IAvGadget* gadget) override;
    void OnAvGadgetDestroyed(IAvGadget* gadget) override;
    void OnAvItemCreated(IAvItem* item) override;
    void OnAvItemDestroyed(IAvItem* item) override;

    // True when the timer was the manager's.
    bool OnTimer(uint32_t timerId);
    bool OwnsChild(uint32_t childFrameId) const;
    Vec3 GetChildAnchor(uint32_t childFrameId) const;
    // Shows the child when it should be shown and places it over its agent
    // in the screen rectangle (the screen in the floater frame's units).
    void PositionChild(uint32_t childFrameId, const FrameRect& screenRect, const FrameRect& ownRect);

private:
    void Scan();
    void Created(IAgent* agent);

    IFloaterWorld* m_world;
    IAvContext* m_agentView = nullptr;
    // The bars by agent id, at codes of the range Init gave.
    CFloaterChildren m_bars;
    uint32_t m_timerId = 0;
};

}  // namespace Ui::AgentStatus

void AgentStatusInfoBarFloatingProc(const FrameMsgHdr* hdr, void* param, void* out);
