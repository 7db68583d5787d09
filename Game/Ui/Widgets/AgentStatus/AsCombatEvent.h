#pragma once
// Floating combat text: short-lived numbers and words over agents when the
// controlled character, or something it owns, takes part in a combat
// event. The manager (owned by the floater manager) listens to the combat
// tracker, turns each event into at most one text, chooses where in the
// world it shows and makes one child frame per text under the floater
// frame, with child codes from its own range; the frame draws its number
// from a glyph atlas with an optional word below or beside it, fades,
// scales and moves, and destroys itself when its time is up. Client
// context thread only.

#include "Core/Basics/Math.h"
#include "Core/Common/RefLink.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterCodes.h"

#include <cstdint>
#include <random>
#include <vector>

namespace Content {
class ISkillDef;
}

namespace Ui::AgentStatus {
class IFloaterWorld;
}

enum : uint32_t {
    // The text types; AGENT_STATUS_COMBAT_EVENT_TYPES while unset.
    AGENT_STATUS_COMBAT_EVENT_TYPE_EXPERIENCE = 11,
    AGENT_STATUS_COMBAT_EVENT_TYPE_HEAL = 12,
    AGENT_STATUS_COMBAT_EVENT_TYPE_KARMA = 23,
    AGENT_STATUS_COMBAT_EVENT_TYPE_COUNT = 30,
    AGENT_STATUS_COMBAT_EVENT_TYPES = 43,
    // The frame's messages.
    COMBAT_EVENT_MSG_GET_POSITION = 72,  // out Vec3*: the current world position
    COMBAT_EVENT_MSG_PLACE = 74,         // const CombatEventPlacement*
    COMBAT_EVENT_MSG_DEFINITION = 75,    // uintptr_t: the text id of the counted definition's name
    COMBAT_EVENT_MSG_CAUSE = 76,         // const Content::ISkillDef*
    COMBAT_EVENT_MSG_TYPE = 77,          // uintptr_t: the type
    COMBAT_EVENT_MSG_VALUES = 78,        // const CombatEventValues*
    // The label's child code.
    COMBAT_EVENT_CHILD_LABEL = 0,
    // The glyph atlases' cells.
    COMBAT_EVENT_CELL_LEADING_MARK = 10,
    COMBAT_EVENT_CELL_TRAILING_MARK = 13,
    COMBAT_EVENT_CELLS = 14,
    // The icon shown behind types 13 and 17 when their cause has none.
    COMBAT_EVENT_DEFAULT_ICON = 102872,
};

// The glyph atlases (256 x 256, cells of 64 x 64 row by row).
enum : uint32_t {
    COMBAT_EVENT_ATLAS_EXPERIENCE = 155159,
    COMBAT_EVENT_ATLAS_HEAL = 155160,
    COMBAT_EVENT_ATLAS_DAMAGE_TAKEN = 155161,
    COMBAT_EVENT_ATLAS_DAMAGE_DEALT = 155162,
    COMBAT_EVENT_ATLAS_KARMA = 155163,
};
inline constexpr Vec2 COMBAT_EVENT_ATLAS_SIZE = {256, 256};
inline constexpr Vec2 COMBAT_EVENT_CELL_SIZE = {64, 64};
// Digit cells and the leading mark lose this much on both sides.
inline constexpr float COMBAT_EVENT_CELL_NARROWING = 14;

inline constexpr uint32_t COMBAT_EVENT_RED = 0xFFED4848;
inline constexpr uint32_t COMBAT_EVENT_YELLOW = 0xFFE1E622;
inline constexpr uint32_t COMBAT_EVENT_GREY = 0xFFD2D2D2;

// The facts of one tracker event a combat text is chosen from.
struct CombatEventFacts {
    uint32_t trackerType;
    bool sourceMine, targetMine;              // controlled or owned
    bool sourceControlled, targetControlled;  // the controlled character's
    float amount;                             // the type's amount
    float secondAmount;                       // experience: the bonus
    uint32_t flags;                           // bits 0, 1, 2
    uint32_t count;                           // tracker type 12
};

// The text an event makes: its type, values, and whether it shows over the
// event's source (else over its target).
struct CombatEventChoice {
    uint32_t type;
    uint32_t first, second;
    bool atSource;
};

// False when the event makes no text (neither agent mine, or a condition
// not met).
bool AgentStatusCombatEventChoose(const CombatEventFacts& facts, CombatEventChoice* choice);

// How a type shows: its label (a text id, 0 for none), the label's colour,
// its glyph atlas (0 for none) and its animation type.
struct CombatEventLook {
    uint32_t label;
    uint32_t labelColor;
    uint32_t atlas;
    uint32_t animation;
};
// Types that lie outside the ones made look like nothing (and assert).
CombatEventLook AgentStatusCombatEventLook(uint32_t type, bool causeIsBuff);

// The glyph cells of each row, first entry drawn rightmost.
struct CombatEventGlyphs {
    std::vector<uint32_t> upper, lower;
};
CombatEventGlyphs AgentStatusCombatEventGlyphs(uint32_t type, uint32_t first, uint32_t second);
// The width of a cell: narrowed but for the trailing mark.
float AgentStatusCombatEventCellWidth(uint32_t cell);
// The texture rectangle of a cell.
FrameRect AgentStatusCombatEventCellUv(uint32_t cell);

// The phases of an animation type, in seconds, and its scales.
struct CombatEventPhases {
    float fadeIn, hold, fadeOut;
    float scaleStart, scaleFull, scaleEnd;
    float Total() const { return fadeIn + hold + fadeOut; }
};
CombatEventPhases AgentStatusCombatEventPhases(uint32_t animation, bool hasLabel);

// Where the timeline stands after elapsed seconds.
struct CombatEventMoment {
    bool done;
    float alpha;
    float scale;
};
CombatEventMoment AgentStatusCombatEventMomentAt(const CombatEventPhases& phases, float elapsed);
// The seconds a text ages in one advance of elapsed seconds. The frame of
// its first advance began before the text was made: that advance takes it
// no further than the end of its fade-in, so that however long the frames
// every text is drawn whole at least once.
float AgentStatusCombatEventStep(const CombatEventPhases& phases, bool firstAdvance, float elapsed);
// The point of the path after elapsed seconds.
Vec3 AgentStatusCombatEventPathAt(uint32_t animation, const CombatEventPhases& phases, const Vec3& start,
                                  const Vec3& end, float elapsed);

// The foot P and height H of the span a text may rise in, fitted into the
// visible band (screen heights from the bottom): the foot's and head's
// screen heights scaled about the band's centre until the head lies at or
// below the top and the foot at or above the bottom.
void AgentStatusCombatEventFitBand(float footScreenY, float headScreenY, float bandBottom, float bandTop,
                                   Vec3* foot, float* height);

// The span where a text starts and ends, from the position agent's foot,
// height and radius, the height fractions and scatter of its kind, a
// random u in [0, 1) and a random point d in the unit disk.
struct CombatEventSpan {
    float lo, hi, scatter;
};
enum : uint32_t {
    COMBAT_EVENT_AGENT_GADGET = 0,
    COMBAT_EVENT_AGENT_CONTROLLED = 1,
    COMBAT_EVENT_AGENT_OTHER = 2,
};
CombatEventSpan AgentStatusCombatEventSpan(uint32_t agentKind, uint32_t type);
struct CombatEventPlacement {
    Vec3 start, end;
    IAgent* attached;
};
CombatEventPlacement AgentStatusCombatEventPath(uint32_t type, bool causeIsBuff, const Vec3& foot, float height,
                                                float radius, const CombatEventSpan& span, float u, Vec2 d);
// Types 11, 23 and 30 follow their agent.
bool AgentStatusCombatEventIsValueType(uint32_t type);

struct CombatEventValues {
    uint32_t first, second;
};

namespace Ui::AgentStatus {

class CCombatEventManager final : public ICombatTrackerNotify {
public:
    explicit CCombatEventManager(IFloaterWorld* world);
    ~CCombatEventManager();
    CCombatEventManager(const CCombatEventManager&) = delete;
    CCombatEventManager& operator=(const CCombatEventManager&) = delete;

    // Once, with the floater frame; listens to the combat tracker.
    void Init(uint32_t floaterFrameId, uint32_t firstCode, uint32_t termCode);

    void OnCombatEvent(const ICombatTrackerEvent* event) override;
    void OnTrackerShutdown() override;

    // A text over the position agent; its frame, or 0 when every child code
    // of the range is in use (the text is dropped).
    uint32_t AddEvent(uint32_t type, uint32_t first, uint32_t second, const Content::ISkillDef* cause,
                      uint32_t countedName, IAgent* positionAgent);
    bool OwnsChild(uint32_t childFrameId) const;
    // Whether the child code lies in the manager's range (also while its
    // frame is being destroyed).
    bool OwnsChildCode(uint32_t childCode) const { return m_codes.Owns(childCode); }
    Vec3 GetChildAnchor(uint32_t childFrameId) const;
    // Places the child over its world position in the parent rectangle;
    // the visible rectangle (the floater frame's) is the band texts rise in.
    // Without a camera the child is hidden.
    void PositionChild(uint32_t childFrameId, const FrameRect& parentRect, const FrameRect& visibleRect);
    // The floater frame's child notifications of the range's children.
    void OnChildNotify(const FrameNotifyMsg& msg);

    bool IsRegistered() const { return m_registered; }
    const FrameRect& GetBand() const { return m_band; }

private:
    CombatEventPlacement Place(uint32_t type, const Content::ISkillDef* cause, IAgent* positionAgent);

    IFloaterWorld* m_world;
    uint32_t m_floaterManagerFrameId = 0;
    CFloaterCodePool m_codes;
    FrameRect m_band = {0, 0, 0, 0};
    bool m_registered = false;
    std::minstd_rand m_random;
};

}  // namespace Ui::AgentStatus

void AgentStatusCombatEventProc(const FrameMsgHdr* hdr, void* param, void* out);
