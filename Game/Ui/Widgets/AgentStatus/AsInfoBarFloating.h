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
};
struct InfoBarTargets {
    float bar, barSmooth;
    float plate, plateSmooth;
    bool stopBar;  // the bar fader's value and velocity become 0
    bool keep;     // nothing changes
};
InfoBarTargets AgentStatusInfoBarCharacterTargets(const InfoBarCharacterFacts& facts);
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
    uint32_t m_floaterManagerFrameId = 0;
    CFloaterCodeTable m_codes;
    uint32_t m_timerId = 0;
};

}  // namespace Ui::AgentStatus

void AgentStatusInfoBarFloatingProc(const FrameMsgHdr* hdr, void* param, void* out);
