/*
 * Decides which agents are selected in each role: automatic, locked, hovered, interaction, skill
 * target, action chase and attack target. Advance drives a frame: it snapshots the controlled
 * character, drops selections that no longer hold, gathers nearby agents once and runs the
 * automatic, interaction and hover picks over those shared facts. Cursor moves, controls and
 * setters change selections between frames or from inside a listener. Changes reach the listeners
 * through Fire, which compares a slot with the value last announced and marks the frame's facts
 * stale before calling out. Target cycling keeps its own history of weak references, whose cursor
 * is moved before the lock so that the lock does not restart it. The context has to be put back
 * into the null mode before it is destroyed.
 */
#include "Game/AgentView/AvSelectContext.h"

#include "Game/Agent/AgAgent.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace AgentSelectionInt {

namespace {

// Stands for no limit: the reach of gadgets, the length of a cursor ray that hit nothing, and the
// starting value when the lowest score is searched for.
constexpr float kAvSelectInfinity = std::numeric_limits<float>::infinity();
// At or below this cosine the angle is 1.0588 or more, far beyond the auto
// cone's 1.0472 for any rounding of the arc cosine: no facing term.
constexpr float kAvSelectOutsideConeCos = 0.49f;

float AvSelectSquare(float value) { return value * value; }

float AvSelectHorizontalDistSq(const Vec3& a, const Vec3& b) {
    return AvSelectSquare(a.x - b.x) + AvSelectSquare(a.y - b.y);
}

float AvSelectDistSq(const Vec3& a, const Vec3& b) {
    return AvSelectHorizontalDistSq(a, b) + AvSelectSquare(a.z - b.z);
}

bool AvSelectIsFinite(const Vec3& point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// Only these two modes hold a connection to the world. SetContextMode connects and disconnects on
// the change of this answer, not on each change of mode.
bool AvSelectModeIsActive(uint32_t mode) {
    return mode == CONTEXT_MODE_GAMEPLAY || mode == CONTEXT_MODE_MINIPET_BATTLE;
}

// An attitude outside both this pair and the hostile pair below makes both tests false, so callers
// must not take "not friendly" to mean hostile.
bool AvSelectFriendlySide(uint32_t attitude) {
    return attitude == SELECT_ATTITUDE_FRIENDLY || attitude == SELECT_ATTITUDE_NEUTRAL;
}

bool AvSelectHostileSide(uint32_t attitude) {
    return attitude == SELECT_ATTITUDE_HOSTILE || attitude == SELECT_ATTITUDE_INDIFFERENT;
}

// Falls linearly from 1 at distance 0 to 0 at the range; an empty range
// scores 0.
float AvSelectFalloff(float distance, float range) {
    // The negated test also turns away a range that is not a number. At distance 25 of a range of
    // 100 the score is 0.75, and at exactly 100 it is 0.
    if (!(range > 0.0f) || distance > range)
        return 0.0f;
    return (range - distance) / range;
}

// Whether the range is a whole number below 4096, whose square is exact.
constexpr bool AvSelectSquareIsExact(float range) {
    // The bounds come first, so the conversion to int stays in range. The largest range allowed,
    // 4095, squares to 16769025, which is below 2 to the 24th and so still exact in a float.
    return range > 0.0f && range < 4096.0f && range == float(int(range));
}

// AvSelectFalloff of the square root of distSq, for a range whose square
// is exact: a square beyond it has a root of at least the range, which
// scores 0 without taking the root.
float AvSelectFalloffWhole(float distSq, float range) {
    if (distSq > range * range)
        return 0.0f;
    return AvSelectFalloff(std::sqrt(distSq), range);
}
// AvSelectFalloffWhole relies on exact squares. A range changed to a fraction or to 4096 and more
// stops the build here instead of shifting results at the edge.
static_assert(AvSelectSquareIsExact(SELECT_CHAR_INTERACTION_RANGE) &&
              AvSelectSquareIsExact(SELECT_ITEM_INTERACTION_RANGE));

// The interaction reach of characters and items; 0 for other types.
float AvSelectInteractionRange(uint32_t type) {
    if (type == AGENT_TYPE_CHAR)
        return SELECT_CHAR_INTERACTION_RANGE;
    return type == AGENT_TYPE_ITEM ? SELECT_ITEM_INTERACTION_RANGE : 0.0f;
}

// The square of the distance within which an agent of the type may score
// in the interaction pick: characters and items by their range, gadgets at
// any distance (their own radius decides), other types at none. Looked up,
// not branched on: the frame's types come in any order.
constexpr uint32_t kAvSelectReachTypes = 16;
// The types index the table below, so each must lie within its 16 entries.
static_assert(AGENT_TYPE_CHAR < kAvSelectReachTypes && AGENT_TYPE_ITEM < kAvSelectReachTypes &&
              AGENT_TYPE_GADGET < kAvSelectReachTypes);
constexpr std::array<float, kAvSelectReachTypes> kAvSelectInteractionReachSq = [] {
    std::array<float, kAvSelectReachTypes> reach = {};
    // Squared distances are at least 0, so -1 rejects at any distance. A fill of 0 would let in an
    // agent standing exactly at the controlled position.
    reach.fill(-1.0f);
    reach[AGENT_TYPE_CHAR] = SELECT_CHAR_INTERACTION_RANGE * SELECT_CHAR_INTERACTION_RANGE;
    reach[AGENT_TYPE_ITEM] = SELECT_ITEM_INTERACTION_RANGE * SELECT_ITEM_INTERACTION_RANGE;
    reach[AGENT_TYPE_GADGET] = kAvSelectInfinity;
    return reach;
}();

float AvSelectInteractionReachSq(uint32_t type) {
    return type < kAvSelectReachTypes ? kAvSelectInteractionReachSq[type] : -1.0f;
}

// Squared distance from a point to a segment, the closest point clamped to
// the segment's ends.
float AvSelectSegmentDistSq(float px, float py, float ax, float ay, float bx, float by) {
    // The variable length holds the squared length. For the point (1, 1) and the segment from (0,
    // 0) to (4, 0), t is 4 / 16 = 0.25, the closest point is (1, 0) and the result is 1. A segment
    // without length keeps t at 0 and measures to its first end.
    const float dx = bx - ax;
    const float dy = by - ay;
    const float length = dx * dx + dy * dy;
    float t = 0.0f;
    if (length > 0.0f)
        t = std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0f, 1.0f);
    return AvSelectSquare(px - (ax + t * dx)) + AvSelectSquare(py - (ay + t * dy));
}

// Fire indexes this table with the slot number, so the order here has to follow the SELECT_NOTIFY
// slots. A slot added without an entry would be left with a null member pointer.
constexpr void (IAgentSelectionNotify::*kAvSelectEvents[SELECT_NOTIFY_COUNT])(IAgent*) = {
    &IAgentSelectionNotify::OnActionChaseSelectionChanged,
    &IAgentSelectionNotify::OnSelectionChanged,
    &IAgentSelectionNotify::OnAutoSelectionChanged,
    &IAgentSelectionNotify::OnAttackTargetChanged,
    &IAgentSelectionNotify::OnHoverSelectionChanged,
    &IAgentSelectionNotify::OnInteractionSelectionChanged,
    &IAgentSelectionNotify::OnLockedSelectionChanged,
    &IAgentSelectionNotify::OnSkillTargetSelectionChanged,
};

}  // namespace

// Construction only prepares containers; the world is first asked to connect in SetContextMode.
// The history is linked through a member inside CycleEntry, hence the offset. The hover point
// arrays grow twice as fast as the agent arrays because each shape has two points.
CContext::CContext(ISelectWorld* world)
    : m_world(world), m_notifyList(MEM_ARENA_DEFAULT), m_scratchAgentArray(MEM_ARENA_DEFAULT),
      m_hoverAgentArray(MEM_ARENA_DEFAULT), m_hoverShapes(MEM_ARENA_DEFAULT),
      m_hoverPoints(MEM_ARENA_DEFAULT), m_hoverScreenPoints(MEM_ARENA_DEFAULT),
      m_scratchFacts(MEM_ARENA_DEFAULT), m_autoCandidates(MEM_ARENA_DEFAULT),
      m_interactionCandidates(MEM_ARENA_DEFAULT), m_cycleHistory(offsetof(CycleEntry, link)),
      m_cycleSpare(MEM_ARENA_DEFAULT, MEM_CATEGORY_COLLECTIONS), m_cycleAgents(MEM_ARENA_DEFAULT) {
    m_scratchAgentArray.SetGrowSize(64);
    m_cycleAgents.SetGrowSize(64);
    m_hoverAgentArray.SetGrowSize(64);
    m_hoverShapes.SetGrowSize(64);
    m_hoverPoints.SetGrowSize(128);
    m_hoverScreenPoints.SetGrowSize(128);
    m_scratchFacts.SetGrowSize(64);
    m_autoCandidates.SetGrowSize(64);
    m_interactionCandidates.SetGrowSize(64);
}

// The owner must have set the null mode before this runs: leaving an active mode disconnects from
// the world and drops the selections. The asserts check that this has happened, as nothing here
// would tell the world to disconnect.
CContext::~CContext() {
    ASSERTMSG(m_contextMode == CONTEXT_MODE_NULL, "m_contextMode == CONTEXT_MODE_NULL");
    ASSERTMSG(!m_actionChaseSelection, "!m_actionChaseSelection");
    ASSERTMSG(!m_autoSelection, "!m_autoSelection");
    ASSERTMSG(!m_interactionSelectionExposed, "!m_interactionSelectionExposed");
    ASSERTMSG(!m_interactionSelectionRaw, "!m_interactionSelectionRaw");
    ASSERTMSG(!m_hoverSelection, "!m_hoverSelection");
    ASSERTMSG(!m_lockedSelection, "!m_lockedSelection");
    ASSERTMSG(!m_skillTargetSelection, "!m_skillTargetSelection");
    ASSERTMSG(!m_connected, "!m_registeredCharContext");
    ASSERTMSG(!m_controlledRegistered, "!m_registeredControlledCharacter");
    ASSERTMSG(!m_notifyList.Head(), "!m_notifyList.Head().IsValid()");
    // Listeners left behind are dropped with the context.
    while (m_notifyList.Head())
        m_notifyList.Remove(m_notifyList.Head());
    // The history's weak references leave their agents before the free
    // list's blocks go.
    ResetCycleHistory();
}

// ---- modes ----

uint32_t CContext::EffectiveMode() {
    // A mode that is neither active nor null is reported and then treated as null, so callers only
    // have to deal with valid modes.
    if (AvSelectModeIsActive(m_contextMode) || m_contextMode == CONTEXT_MODE_NULL)
        return m_contextMode;
    ReportInvalidMode(m_contextMode);
    return CONTEXT_MODE_NULL;
}

void CContext::ReportInvalidMode(uint32_t mode) {
    // EffectiveMode is asked many times a frame. The flag keeps an invalid mode from writing a log
    // line each time.
    if (m_invalidModeReported)
        return;
    m_invalidModeReported = true;
    LogMsg(LOG_SEVERITY_ERROR, "Agent selection: context mode %u is not valid; the null mode applies",
           mode);
}

// Moving between the two active modes keeps the connection and the selections; only crossing
// between active and inactive connects or drops. The new mode is stored at the very end, so
// listeners called while the selections drop still find the old one.
void CContext::SetContextMode(uint32_t mode) {
    if (mode == m_contextMode)
        return;
    const bool wasActive = AvSelectModeIsActive(m_contextMode);
    const bool willBeActive = AvSelectModeIsActive(mode);
    if (!willBeActive && mode != CONTEXT_MODE_NULL)
        ReportInvalidMode(mode);
    if (!wasActive && willBeActive) {
        m_controlledRegistered = m_world->Connect(this);
        m_connected = true;
    } else if (wasActive && !willBeActive) {
        m_world->Disconnect();
        m_connected = false;
        m_controlledRegistered = false;
        // The mode can change from a listener in the middle of a frame, when Controlled answers
        // from the snapshot. Without this line the character would still be reported after the
        // disconnect.
        m_frame.hasControlled = false;
        DropSelections();
    }
    m_contextMode = mode;
}

// The history is reset explicitly at the end because a skill target alone can have started one.
// With no lock held, SetLockedSelection returns before it reaches its own reset.
void CContext::DropSelections() {
    SetActionChaseSelection(nullptr);
    ClearAuto();
    ClearHover();
    SetLockedSelection(nullptr);
    SetSkillTargetSelection(nullptr);
    ClearInteraction();
    ResetCycleHistory();
}

// ---- positions and facts ----

inline const SelectControlled* CContext::Controlled() {
    // Inside a frame the snapshot answers, outside one the world is asked each time. The returned
    // pointer leads into m_frame, so a later call outside a frame overwrites what it points to.
    if (!m_frameDepth)
        ReadControlled();
    return m_frame.hasControlled ? &m_frame.controlled : nullptr;
}

void CContext::ReadControlled() {
    m_frame.hasControlled = m_controlledRegistered && m_world->GetControlled(&m_frame.controlled);
}

// The position comes from the visual agent and not from the controlled character's facts, so it
// does not depend on the registration. Without such an agent it is the origin.
inline Vec3 CContext::ControlledPosition() {
    return m_frameDepth ? m_frame.position : ReadControlledPosition();
}

Vec3 CContext::ReadControlledPosition() {
    IAgent* agent = m_world->GetControlledVisualAgent();
    return agent ? agent->GetPrevPosition() : Vec3{0.0f, 0.0f, 0.0f};
}

// Calls nest: a listener that moves the cursor during Advance opens a second level and shares the
// outer snapshot. Each call needs its EndFrameFacts, or later calls would go on answering from an
// old frame.
void CContext::BeginFrameFacts() {
    if (m_frameDepth++)
        return;
    // The depth is already above 0 here, so ControlledPosition and Controlled would return the
    // previous frame's values. The reading functions are therefore called directly.
    m_frame.position = ReadControlledPosition();
    ReadControlled();
}

void CContext::EndFrameFacts() {
    --m_frameDepth;
}

// The view direction flattened to the ground plane and scaled to length 1: an offset of (3, 4)
// becomes (0.6, 0.8, 0). With no camera, or one looking straight up or down, it is the zero
// vector, which leaves the auto score without a facing term.
Vec3 CContext::CameraForward() {
    Vec3 eye = {};
    Vec3 lookAt = {};
    if (!m_world->GetCameraView(&eye, &lookAt))
        return {0.0f, 0.0f, 0.0f};
    const float x = lookAt.x - eye.x;
    const float y = lookAt.y - eye.y;
    const float length = std::sqrt(x * x + y * y);
    if (!(length > 1e-6f))
        return {0.0f, 0.0f, 0.0f};
    return {x / length, y / length, 0.0f};
}

void CContext::ReportMissing(IAgent* agent, const char* what) {
    const uint32_t type = agent->GetType();
    // One bit for each type keeps this to one message per type, whatever is missing. Types from 32
    // up cannot be shifted into the mask; their bit is 0, so they are logged on each call.
    const uint32_t bit = type < 32 ? 1u << type : 0u;
    if (m_missingReported & bit)
        return;
    m_missingReported |= bit;
    LogMsg(LOG_SEVERITY_ERROR, "Agent selection: agent %u of type %u has no %s; it is skipped",
           agent->GetAgentId(), type, what);
}

Vec3 CContext::SelectionPosition(IAgent* agent) {
    return SelectionPosition(agent, agent->GetType());
}

// Attack targets take their position from the world's record; the other types use the agent's own.
// Callers that already know the type pass it in to save asking again.
inline Vec3 CContext::SelectionPosition(IAgent* agent, uint32_t type) {
    return type == AGENT_TYPE_GADGET_ATTACK_TARGET ? AttackTargetPosition(agent) : agent->GetPosition();
}

Vec3 CContext::AttackTargetPosition(IAgent* agent) {
    SelectAttackTarget target = {};
    if (m_world->GetAttackTarget(agent, &target))
        return target.position;
    // A missing record still yields a usable position, the agent's own. Callers that need the
    // record itself ask for it again and refuse the agent there.
    ReportMissing(agent, "attack target");
    return agent->GetPosition();
}

// The point used for the screen test and the line of sight. Other than for attack targets it is
// the agent's centre from GetPrevCenterPosition, not the position that distances are measured
// from.
Vec3 CContext::AimPoint(IAgent* agent, uint32_t type) {
    if (type == AGENT_TYPE_GADGET_ATTACK_TARGET)
        return AttackTargetPosition(agent);
    return agent->GetPrevCenterPosition();
}

bool CContext::IsOnScreen(IAgent* agent) {
    return IsOnScreen(agent, agent->GetType());
}

bool CContext::IsOnScreen(IAgent* agent, uint32_t type) {
    Vec3 point = {};
    if (type == AGENT_TYPE_GADGET) {
        SelectGadget gadget = {};
        if (!m_world->GetGadget(agent, &gadget)) {
            ReportMissing(agent, "gadget");
            return false;
        }
        point = gadget.position;
    } else {
        point = AimPoint(agent, type);
    }
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
    m_world->WorldToScreen(point, &x, &y, &depth);
    // The visible area runs from -1 to 1 on both axes, with the lower edge inside and the upper
    // one outside: x = -1 passes and x = 1 does not. A depth of 0 or less fails whatever x and y
    // say.
    return depth > 0.0f && x >= -1.0f && x < 1.0f && y >= -1.0f && y < 1.0f;
}

// While a loot session is open no agent counts as lootable, which also takes away selections that
// rested on loot alone.
bool CContext::HasLoot(IAgent* agent) {
    return m_world->HasLootAvailable(agent) && !m_world->IsLootSessionOpen();
}

bool CContext::ItemCanPickUp(IAgent* agent) {
    bool canPickUp = false;
    if (m_world->GetItemCanPickUp(agent, &canPickUp))
        return canPickUp;
    ReportMissing(agent, "item");
    return false;
}

// ---- selectability ----

bool CContext::AgentCanBeActionChaseSelection(IAgent* agent) {
    // The registration is tested separately because AgentCanBeSelection can succeed without a
    // controlled character.
    return AgentCanBeSelection(agent) && m_controlledRegistered;
}

// Only the gameplay mode has selectable agents. In the minipet battle mode the automatic and hover
// picks come out empty and just the interaction pick can find an agent.
bool CContext::AgentCanBeSelection(IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return false;
    if (EffectiveMode() != CONTEXT_MODE_GAMEPLAY)
        return false;
    const uint32_t type = agent->GetType();
    return CanSelectInGameplay(agent, type, SelectionPosition(agent, type));
}

// The frame loop calls this with type and position already read. It does not look at the mode, so
// the caller must have established that gameplay applies. The distance ignores height, and an
// agent exactly on the gather radius is still in.
inline bool CContext::CanSelectInGameplay(IAgent* agent, uint32_t type, Vec3 position) {
    if (AvSelectHorizontalDistSq(position, ControlledPosition()) > AvSelectSquare(SELECT_GATHER_RADIUS))
        return false;
    // The attitude is asked only where it counts.
    switch (type) {
    case AGENT_TYPE_CHAR:
        return CanSelectCharacter(agent);
    case AGENT_TYPE_GADGET: {
        SelectGadget gadget = {};
        if (!m_world->GetGadget(agent, &gadget)) {
            ReportMissing(agent, "gadget");
            return false;
        }
        // This type is refused before loot is considered, so not even loot makes such a gadget
        // selectable.
        if (gadget.gadgetType == SELECT_GADGET_TYPE_UNSELECTABLE)
            return false;
        return HasLoot(agent) || CanSelectGadget(gadget, m_world->GetAttitudeTowardAgent(agent));
    }
    case AGENT_TYPE_GADGET_ATTACK_TARGET: {
        SelectAttackTarget target = {};
        if (!m_world->GetAttackTarget(agent, &target)) {
            ReportMissing(agent, "attack target");
            return false;
        }
        // The embedded gadget may only be judged when hasGadget is set, so the flags are tested
        // before it is used and before the attitude is asked for.
        return target.active && target.hasGadget &&
               CanSelectGadget(target.gadget, m_world->GetAttitudeTowardAgent(agent));
    }
    case AGENT_TYPE_ITEM:
        return ItemCanPickUp(agent);
    default:
        return false;
    }
}

inline bool CContext::CanSelectCharacter(IAgent* agent) {
    SelectCharacter character = {};
    if (!m_world->GetCharacter(agent, &character)) {
        ReportMissing(agent, "character");
        return false;
    }
    // The controlled character cannot select itself. Without a controlled character there is
    // nobody to exclude, and the check for the dead below is skipped as well.
    const SelectControlled* controlled = Controlled();
    if (controlled && controlled->agent == agent)
        return false;
    // This has to come before the next test, which accepts a character that is not dead without
    // asking its attitude.
    if (character.speciesFlag28 && character.isDowned &&
        m_world->GetAttitudeTowardAgent(agent) == SELECT_ATTITUDE_HOSTILE)
        return false;
    if (!character.isDead || !controlled)
        return true;
    // Among the dead, those on the friendly side stay selectable, while those on the hostile side
    // need loot. An attitude on neither side trips the assert and is refused.
    const uint32_t attitude = m_world->GetAttitudeTowardAgent(agent);
    if (AvSelectFriendlySide(attitude))
        return true;
    if (AvSelectHostileSide(attitude))
        return HasLoot(agent);
    ASSERT_SWITCH_DEFAULT(attitude);
    return false;
}

bool CContext::CanSelectGadget(const SelectGadget& gadget, uint32_t attitude) {
    // Health has to reach 1, so a gadget with 0.5 left no longer counts. On the hostile side this
    // is the only way to be selectable; on the friendly side being usable is enough.
    const bool combatReady = gadget.hasHealth && gadget.health >= 1.0f && gadget.targetable;
    if (AvSelectHostileSide(attitude))
        return combatReady;
    if (AvSelectFriendlySide(attitude))
        return combatReady || gadget.usable;
    return false;
}

// ---- interaction ----

bool CContext::AgentCanBeInteractionSelection(IAgent* agent) {
    return InteractionScore(agent) > 0.0f;
}

// Whether interaction is allowed at all, without regard to distance; InteractionScore adds the
// reach. Revalidate relies on this test, so an agent that merely moved away is replaced by the
// next pick and not dropped beforehand.
bool CContext::CanInteract(IAgent* agent) {
    ASSERTMSG(agent, "agent");
    const SelectControlled* controlled = agent ? Controlled() : nullptr;
    if (!controlled || agent == controlled->agent)
        return false;
    // While the controlled character has a pet agent, that agent is the sole possible partner, and
    // the type and attitude tests are skipped.
    if (controlled->petAgent)
        return agent == controlled->petAgent;
    const uint32_t attitude = m_world->GetAttitudeTowardAgent(agent);
    switch (agent->GetType()) {
    case AGENT_TYPE_CHAR:
        return CanInteractCharacter(agent, *controlled, attitude);
    case AGENT_TYPE_GADGET: {
        SelectGadget gadget = {};
        if (!m_world->GetGadget(agent, &gadget)) {
            ReportMissing(agent, "gadget");
            return false;
        }
        if (!gadget.usable)
            return false;
        // A resource node may be used whatever its attitude. Other usable gadgets need one on the
        // friendly side.
        return gadget.gadgetType == SELECT_GADGET_TYPE_RESOURCE_NODE || AvSelectFriendlySide(attitude);
    }
    case AGENT_TYPE_ITEM:
        return ItemCanPickUp(agent);
    default:
        return false;
    }
}

bool CContext::CanInteractCharacter(IAgent* agent, const SelectControlled& controlled,
                                    uint32_t attitude) {
    SelectCharacter character = {};
    if (!m_world->GetCharacter(agent, &character)) {
        ReportMissing(agent, "character");
        return false;
    }
    // The tests below are separate grounds and the first that holds is enough. Those that need
    // only the facts at hand come first; the pet and loot questions to the world come last.
    const bool friendly = AvSelectFriendlySide(attitude);
    if (!character.isPlayer && !character.hasLinkedAgent && character.isAlive && friendly &&
        (character.monsterFlag12 || character.monsterFlag13))
        return true;
    if (character.isDownedTracked && AvSelectHostileSide(attitude))
        return true;
    if (character.isPlayer && character.hasFlag11 && controlled.hasFlag11)
        return true;
    if ((character.isPlayer || character.hasFlag1) && !character.isAlive && friendly)
        return true;
    return m_world->CanTakeAsPet(agent) || HasLoot(agent);
}

// The distance falls off first: an agent out of reach scores 0 without its
// interaction test.
float CContext::InteractionScore(IAgent* agent) {
    ASSERTMSG(agent, "agent");
    // A character's or an item's selection position is its position.
    return agent ? InteractionScore(agent, agent->GetType(), agent->GetPosition()) : 0.0f;
}

inline float CContext::InteractionScore(IAgent* agent, uint32_t type, const Vec3& position) {
    const SelectControlled* controlled = Controlled();
    if (!controlled)
        return 0.0f;
    // The pet agent scores a full 1 at any distance, and other agents score 0, in line with
    // CanInteract.
    if (controlled->petAgent)
        return agent == controlled->petAgent && CanInteract(agent) ? 1.0f : 0.0f;
    const Vec3 controlledPosition = ControlledPosition();
    float score = 0.0f;
    switch (type) {
    case AGENT_TYPE_CHAR:
    case AGENT_TYPE_ITEM:
        // Unlike the selection radius, this distance includes height, so an agent directly below
        // or above can be out of reach.
        score = AvSelectFalloffWhole(AvSelectDistSq(position, controlledPosition),
                                     AvSelectInteractionRange(type));
        break;
    case AGENT_TYPE_GADGET:
        // The gadget is measured from its own recorded position and by its own radius; the
        // position passed in is not used for it.
        score = GadgetInteractionReach(agent, controlledPosition);
        break;
    default:
        break;
    }
    return score > 0.0f && CanInteract(agent) ? score : 0.0f;
}

// A cheap first sieve for the interaction pick. It may let through agents that InteractionScore
// then scores 0, such as one exactly at its range, but it must not drop one that could score,
// because the pick looks only at this list.
inline bool CContext::MayInteract(IAgent* agent, const AgentFacts& fact, bool hasControlled, IAgent* pet,
                                  const Vec3& controlledPosition) {
    if (!hasControlled)
        return false;
    if (pet)
        return agent == pet;
    return !(AvSelectDistSq(fact.position, controlledPosition) > AvSelectInteractionReachSq(fact.type));
}

// Without a gadget record the reach is 1, so that InteractionScore goes on to CanInteract, which
// logs the gap and refuses. The final score is then 0.
float CContext::GadgetInteractionReach(IAgent* agent, const Vec3& controlledPosition) {
    SelectGadget gadget = {};
    if (!m_world->GetGadget(agent, &gadget))
        return 1.0f;  // the interaction test reports it
    return AvSelectFalloff(std::sqrt(AvSelectDistSq(gadget.position, controlledPosition)),
                           gadget.interactionRadius);
}

// While transformed, bit 2 of the flags admits characters and bit 1 admits items: flags of 1 allow
// an item but not a character. Loot overrides the flags, and other types are not restricted by
// them.
bool CContext::TransformationAllowsInteraction(const SelectControlled& controlled, IAgent* agent) {
    if (!controlled.transformed || m_world->HasLootAvailable(agent))
        return true;
    switch (agent->GetType()) {
    case AGENT_TYPE_CHAR:
        return (controlled.transformInteractionFlags & 2u) != 0;
    case AGENT_TYPE_ITEM:
        return (controlled.transformInteractionFlags & 1u) != 0;
    default:
        return true;
    }
}

// The raw selection is what the pick found; the exposed one is what listeners are told. Keeping
// them apart lets a conversation or the character's own state hide the selection while the pick
// stays in place.
void CContext::ExposeInteraction() {
    IAgent* raw = m_interactionSelectionRaw;
    IAgent* exposed = nullptr;
    const SelectControlled* controlled = raw ? Controlled() : nullptr;
    if (controlled) {
        // A pet agent passes without the further conditions. For other agents the score is worked
        // out again here, as this also runs outside the pick.
        const bool allowed = controlled->petAgent ||
            ((controlled->medium == 0 || controlled->medium == 2) && controlled->isAlive &&
             (HasLoot(raw) || controlled->profession != SELECT_PROFESSION_NO_INTERACTION) &&
             TransformationAllowsInteraction(*controlled, raw) &&
             !m_world->IsConversationActive() && InteractionScore(raw) > 0.0f);
        if (allowed)
            exposed = raw;
    }
    m_interactionSelectionExposed = exposed;
    Fire(SELECT_NOTIFY_INTERACTION);
}

// ---- the auto score and the picks ----

float CContext::GetAutoSelectionScore(IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return 0.0f;
    const bool selectable = AgentCanBeSelection(agent);
    const uint32_t type = agent->GetType();
    // An agent that is not selectable scores 0 before its position is looked at, so a placeholder
    // spares the lookup.
    const Vec3 position = selectable ? SelectionPosition(agent, type) : Vec3{0.0f, 0.0f, 0.0f};
    return AutoScore(agent, type, position, CameraForward(), ControlledPosition(), AutoRange(),
                     selectable);
}

// The longest skill can only shorten the range, not extend it. A character without a skillbar gets
// the full range.
float CContext::AutoRange() {
    const SelectControlled* controlled = Controlled();
    float range = SELECT_AUTO_RANGE;
    if (controlled && controlled->hasSkillbar)
        range = std::min(range, controlled->longestSkillRange);
    return range;
}

inline float CContext::AutoScore(IAgent* agent, uint32_t type, const Vec3& position, const Vec3& forward,
                                 const Vec3& controlledPosition, float range, bool selectable) {
    if (!selectable || type == AGENT_TYPE_ITEM)
        return 0.0f;
    const float dx = position.x - controlledPosition.x;
    const float dy = position.y - controlledPosition.y;
    const float distSq = dx * dx + dy * dy;
    // Squares are compared, so agents out of range are turned away without a square root.
    // AutoRange is not negative-checked here; the caller supplies it once for the whole pick.
    if (distSq > range * range)
        return 0.0f;
    return AutoScoreInRange(agent, type, dx, dy, distSq, forward, range);
}

float CContext::AutoScoreInRange(IAgent* agent, uint32_t type, float dx, float dy, float distSq,
                                 const Vec3& forward, float range) {
    const float dist = std::sqrt(distSq);
    // An agent at the controlled position has no direction: it faces away.
    const float dot = dist > 0.0f ? (forward.x * dx + forward.y * dy) / dist : 0.0f;
    const float nearTerm = std::max(0.0f, (SELECT_CLOSE_RANGE - dist) / SELECT_CLOSE_RANGE);
    // Dividing the range by 0.1 makes the fall ten times slower: the term is 0.95 at half the
    // range and 0.9 at its edge. Ahead of the camera, distance therefore matters little.
    const float farTerm = AvSelectFalloff(dist, range / 0.1f);
    float facing = 0.0f;
    if (dot > kAvSelectOutsideConeCos) {
        // Rounding can push the cosine a little above 1, where acos has no result; the clamp
        // prevents that.
        const float angle = std::acos(std::clamp(dot, -1.0f, 1.0f));
        if (angle < SELECT_AUTO_CONE)
            facing = AvSelectSquare((SELECT_AUTO_CONE - angle) / SELECT_AUTO_CONE);
    }
    const bool skillTarget = agent == m_skillTargetSelection;
    // Facing blends two rules: straight ahead the far term counts, outside the cone only closeness
    // does. At half the cone angle facing is 0.25, so with a near term of 0 and a far term of
    // 0.95, g is 0.2375.
    float g = nearTerm + facing * (farTerm - nearTerm);
    // The skill target is lifted to at least 0.4, so it can score even behind the camera and
    // beyond close range. A g of 0.2375 becomes 0.5425.
    if (skillTarget)
        g = g * 0.6f + 0.4f;
    // Closeness raises this factor from 0.8 to 1, quickly at first: a near term of 0.5 already
    // gives 0.95.
    float h = (1.0f - AvSelectSquare(1.0f - nearTerm)) * 0.2f + 0.8f;
    if (skillTarget)
        h = h * 0.6f + 0.4f;
    // The world is asked only when the score can reach the floor: below it
    // at the full weight of 1, it is below it at 0.5 too.
    if (!(g > 0.0f) || h * g < SELECT_AUTO_SCORE_FLOOR || HasLoot(agent) || !IsOnScreen(agent, type))
        return 0.0f;
    const float weight =
        Controlled() && m_world->GetVisibleAttitudeToward(agent) == SELECT_VISIBLE_HOSTILE ? 1.0f : 0.5f;
    const float score = h * weight * g;
    // The floor is tested again because the weight may have halved the score. A product of one and
    // a half times the floor passes above but ends at three quarters of it here.
    return score < SELECT_AUTO_SCORE_FLOOR ? 0.0f : score;
}

void CContext::Query(TFArray<IAgent*>* out) {
    // The caller hands over an empty array. One still filled would mean that a pick further up the
    // call stack is using it.
    ASSERTMSG(!out->Count(), "!m_scratchAgentArray.Count()");
    out->Trim(0);
    m_world->FindInSphere(ControlledPosition(), SELECT_GATHER_RADIUS, SELECT_QUERY_CATEGORY_MASK, out);
}

// Reads what the picks need from each agent in a single pass, so that type, position and
// selectability are worked out once a frame. When hovering is active the hover shapes are read
// along with them. Outside gameplay no agent is marked selectable.
void CContext::ReadFrameAgentFacts(bool gameplay) {
    const unsigned count = m_scratchAgentArray.Count();
    m_scratchFacts.SetCount(count);
    const bool hover = HoverActive();
    // The arrays are sized for the case that each agent yields a shape, and cut to the real number
    // after the loop.
    m_hoverShapes.SetCount(hover ? count : 0);
    m_hoverPoints.SetCount(hover ? 2 * count : 0);
    IAgent** shapes = m_hoverShapes.Ptr();
    Vec3* points = m_hoverPoints.Ptr();
    unsigned shapeCount = 0;
    IAgent* const* agents = m_scratchAgentArray.Ptr();
    AgentFacts* facts = m_scratchFacts.Ptr();
    for (unsigned i = 0; i < count; ++i) {
        IAgent* agent = agents[i];
        const uint32_t type = agent->GetType();
        const Vec3 position = gameplay ? SelectionPosition(agent, type) : agent->GetPosition();
        const bool selectable = gameplay && CanSelectInGameplay(agent, type, position);
        AgentFacts& fact = facts[i];
        fact.type = type;
        fact.position = position;
        fact.selectable = selectable;
        if (hover && selectable) {
            shapes[shapeCount] = agent;
            // The agent is written to the next free place, and the count moves on only if the
            // shape could be read. A failed agent is simply overwritten by the next. Shape k owns
            // the points 2k and 2k + 1.
            shapeCount += ReadHoverShape(agent, type, position, &points[2 * shapeCount]);
        }
    }
    m_hoverShapes.Trim(shapeCount);
    m_hoverPoints.Trim(2 * shapeCount);
    m_scratchPositionsStale = false;
    m_scratchHoverShapesStale = !hover;
    ListPickCandidates();
}

void CContext::ListPickCandidates() {
    const unsigned count = m_scratchAgentArray.Count();
    m_autoCandidates.SetCount(count);
    m_interactionCandidates.SetCount(count);
    IAgent* const* agents = m_scratchAgentArray.Ptr();
    const AgentFacts* facts = m_scratchFacts.Ptr();
    unsigned* autoCandidates = m_autoCandidates.Ptr();
    unsigned* interactionCandidates = m_interactionCandidates.Ptr();
    const SelectControlled* controlled = Controlled();
    IAgent* pet = controlled ? controlled->petAgent : nullptr;
    const Vec3 controlledPosition = ControlledPosition();
    const float range = AutoRange();
    unsigned autoCount = 0;
    unsigned interactionCount = 0;
    for (unsigned i = 0; i < count; ++i) {
        const AgentFacts& fact = facts[i];
        // Kept by counting them: no branch on where the agent is.
        const float distSq = AvSelectHorizontalDistSq(fact.position, controlledPosition);
        // The index is written first and kept only if the count advances. With agents 0 and 2 fit
        // and 1 not, the second place receives 1 and then 2, leaving 0, 2. The count cannot run
        // ahead of i, so the write stays inside the array.
        autoCandidates[autoCount] = i;
        // The single ampersands evaluate all three conditions, which is what avoids the branch.
        // The range test is the same as in AutoScore, so an agent left out here could not have
        // scored there.
        autoCount += fact.selectable & (fact.type != AGENT_TYPE_ITEM) & !(distSq > range * range);
        interactionCandidates[interactionCount] = i;
        interactionCount += MayInteract(agents[i], fact, controlled != nullptr, pet, controlledPosition);
    }
    m_autoCandidates.Trim(autoCount);
    m_interactionCandidates.Trim(interactionCount);
}

// Hands out the frame's facts, refreshed if a listener was called since they were read. Only
// positions are read again; type and selectability stay as first found. The candidate lists depend
// on positions, so they are rebuilt too.
const CContext::AgentFacts* CContext::FrameAgentFacts(bool hoverShapes) {
    if (m_scratchPositionsStale) {
        // Only a selectable agent's selection position counts where it
        // differs from its position.
        for (unsigned i = 0; i < m_scratchAgentArray.Count(); ++i) {
            IAgent* agent = m_scratchAgentArray[i];
            AgentFacts& fact = m_scratchFacts[i];
            fact.position = fact.selectable ? SelectionPosition(agent, fact.type) : agent->GetPosition();
        }
        m_scratchPositionsStale = false;
        ListPickCandidates();
    }
    // The shapes are built from the positions, so they come after the refresh above. A pick that
    // does not need them passes false and leaves them stale for the hover pick.
    if (hoverShapes && m_scratchHoverShapesStale) {
        ReadHoverShapes(m_scratchAgentArray, m_scratchFacts.Ptr());
        m_scratchHoverShapesStale = false;
    }
    return m_scratchFacts.Ptr();
}

void CContext::UpdateAutoSelection() {
    const Vec3 forward = CameraForward();
    const Vec3 position = ControlledPosition();
    const float range = AutoRange();
    // Straight after the facts were read: the candidates are the agents
    // that can score.
    ASSERT(!m_scratchPositionsStale);
    const AgentFacts* facts = m_scratchFacts.Ptr();
    IAgent* best = nullptr;
    float bestScore = 0.0f;
    for (const unsigned i : m_autoCandidates) {
        IAgent* agent = m_scratchAgentArray[i];
        const AgentFacts& fact = facts[i];
        const float score =
            AutoScore(agent, fact.type, fact.position, forward, position, range, fact.selectable);
        if (!best) {
            if (score > 0.0f) {
                best = agent;
                bestScore = score;
            }
            continue;
        }
        // The current selection's score is raised by the hysteresis factor, so the choice does not
        // flicker between near equals. At a factor of 1.5 its 0.4 counts as 0.6: a rival at 0.5
        // loses and one at 0.7 wins. On a tie the earlier agent stays.
        const float weighted = agent == m_autoSelection ? score * m_autoHysteresis : score;
        const float bestWeighted = best == m_autoSelection ? bestScore * m_autoHysteresis : bestScore;
        if (bestWeighted < weighted) {
            best = agent;
            bestScore = score;
        }
    }
    ASSERTMSG(!best || AgentCanBeSelection(best), "!agent || AgentCanBeSelection(agent)");
    // The score is stored without the factor, which serves only the comparison.
    m_autoScore = bestScore;
    // A new choice, including none, starts again at full hysteresis, which Advance then wears down
    // towards 1.
    if (best != m_autoSelection) {
        m_autoSelection = best;
        m_autoHysteresis = SELECT_HYSTERESIS_START;
    }
    // Selection, score and hysteresis are in place before either event goes out, because a
    // listener may read or change them. The second event is needed since GetSelection falls back
    // to the auto selection.
    Fire(SELECT_NOTIFY_AUTO);
    Fire(SELECT_NOTIFY_SELECTION);
}

void CContext::UpdateInteractionSelection() {
    IAgent* best = nullptr;
    float bestScore = 0.0f;
    // A locked agent that can be interacted with at all wins outright, even when another is
    // closer. The candidates are considered only if it scores 0.
    if (m_lockedSelection) {
        const float score = InteractionScore(m_lockedSelection);
        if (score > 0.0f) {
            best = m_lockedSelection;
            bestScore = score;
        }
    }
    if (!best) {
        // Listeners of the auto pick may have moved agents, so the facts are fetched through the
        // refresh and not read directly.
        const AgentFacts* facts = FrameAgentFacts(false);
        for (const unsigned i : m_interactionCandidates) {
            IAgent* agent = m_scratchAgentArray[i];
            const float score = InteractionScore(agent, facts[i].type, facts[i].position);
            if (score > bestScore) {
                best = agent;
                bestScore = score;
            }
        }
    }
    ASSERTMSG(!best || AgentCanBeInteractionSelection(best),
              "!agent || AgentCanBeInteractionSelection(agent)");
    m_interactionScore = bestScore;
    // The raw pick has to be stored first, because ExposeInteraction reads it from the member.
    m_interactionSelectionRaw = best;
    ExposeInteraction();
}

bool CContext::HoverActive() {
    return m_hoverEnabled && !m_hoverSuppressed && EffectiveMode() != CONTEXT_MODE_NULL;
}

// The shape is a vertical line on the agent, and z falls with height, so its top is the base minus
// the height. Returning false leaves the points unwritten, and callers must not count the shape.
inline bool CContext::ReadHoverShape(IAgent* agent, uint32_t type, Vec3 base, Vec3* points) {
    // The minimum height gives an agent without height a line of some length.
    const float height = std::max(agent->GetHeight(), 0.001f);
    if (type == AGENT_TYPE_CHAR) {
        // Without a visual character there is nothing on screen to point at.
        Vec3 attach = {};
        if (!m_world->GetCharacterAttachPoint(agent, SELECT_HOVER_ATTACH_TOKEN, &attach))
            return false;
        // The attach point moves the line sideways only; the base keeps its own z. An attach point
        // that is not finite is ignored in favour of the agent's position.
        if (AvSelectIsFinite(attach)) {
            base.x = attach.x;
            base.y = attach.y;
        }
    } else if (type == AGENT_TYPE_GADGET_ATTACK_TARGET) {
        if (!m_world->GetAttackTargetVisualPosition(agent, &base))
            return false;
    }
    points[0] = base;
    points[1] = {base.x, base.y, base.z - height};
    return true;
}

// With facts, the frame's own answers are reused. Without them, as after a cursor move, each agent
// is tested and located afresh.
void CContext::ReadHoverShapes(const TFArray<IAgent*>& agents, const AgentFacts* facts) {
    m_hoverShapes.SetCount(agents.Count());
    m_hoverPoints.SetCount(2 * agents.Count());
    IAgent** shapes = m_hoverShapes.Ptr();
    Vec3* points = m_hoverPoints.Ptr();
    unsigned count = 0;
    for (unsigned i = 0; i < agents.Count(); ++i) {
        IAgent* agent = agents[i];
        if (!(facts ? facts[i].selectable : AgentCanBeSelection(agent)))
            continue;
        const uint32_t type = facts ? facts[i].type : agent->GetType();
        const Vec3 position = facts ? facts[i].position : SelectionPosition(agent, type);
        shapes[count] = agent;
        count += ReadHoverShape(agent, type, position, &points[2 * count]);
    }
    m_hoverShapes.Trim(count);
    m_hoverPoints.Trim(2 * count);
}

inline bool CContext::HoverCandidate(IAgent* agent, const Vec3& base, const SelectScreenPoint& screenBase,
                                     const SelectScreenPoint& screenTop, const CursorRay& ray,
                                     float rayLength, float* cursorDistSq) {
    // The agent the ray actually struck skips the distance and tolerance tests below. It still
    // needs one end of its line in front of the camera.
    const bool hit = ray.hit && agent == ray.agent;
    // Without a hit the ray is endless and reaches every agent.
    if (!hit && ray.hit &&
        AvSelectDistSq(base, ray.start) >
            AvSelectSquare(agent->GetRadius() + SELECT_HOVER_EXTRA_RADIUS + rayLength))
        return false;
    if (!(screenBase.depth > 0.0f) && !(screenTop.depth > 0.0f))
        return false;
    const float c =
        AvSelectSegmentDistSq(m_cursorX, m_cursorY, screenBase.x, screenBase.y, screenTop.x, screenTop.y);
    const float depth = std::min((screenBase.depth + screenTop.depth) * 0.5f, SELECT_HOVER_DEPTH_LIMIT);
    // The allowed distance from the cursor shrinks with depth, from 0.2 at depth 0 through 0.105
    // at half the limit to 0.01 at the limit. Capping the depth keeps it from falling below 0.01.
    const float tolerance =
        ((SELECT_HOVER_DEPTH_LIMIT - depth) / SELECT_HOVER_DEPTH_LIMIT) * 0.19f + 0.01f;
    if (!hit && !(c < tolerance * tolerance))
        return false;
    *cursorDistSq = c;
    return true;
}

float CContext::HoverScore(IAgent* agent, float cursorDistSq) {
    // The value 0.04 is the square of 0.2, the tolerance at depth 0. A squared distance of 0.01
    // gives 0.75, which the fourth power below lowers to about 0.32. At the same distance a
    // hostile, indifferent or locked agent therefore beats the others.
    const float s = (0.04f - cursorDistSq) / 0.04f;
    const uint32_t visible = Controlled() ? m_world->GetVisibleAttitudeToward(agent) : 0;
    const bool linear = visible == SELECT_VISIBLE_HOSTILE || visible == SELECT_VISIBLE_INDIFFERENT ||
                        agent == m_lockedSelection;
    return linear ? s : AvSelectSquare(AvSelectSquare(s));
}

void CContext::UpdateHoverSelection(TFArray<IAgent*>* agents, bool frameAgents) {
    IAgent* best = nullptr;
    if (HoverActive()) {
        // Called without outputs, just to fill m_cursorRay if it is not valid.
        GetCursorRay(nullptr, nullptr, nullptr, nullptr, nullptr);
        const CursorRay& ray = m_cursorRay;
        const float rayLength =
            ray.hit ? std::sqrt(AvSelectDistSq(ray.start, ray.point)) : kAvSelectInfinity;
        if (frameAgents)
            FrameAgentFacts(true);
        else
            ReadHoverShapes(*agents, nullptr);
        const unsigned count = m_hoverShapes.Count();
        IAgent* const* shapes = m_hoverShapes.Ptr();
        const Vec3* points = m_hoverPoints.Ptr();
        m_hoverScreenPoints.SetCount(2 * count);
        SelectScreenPoint* screen = m_hoverScreenPoints.Ptr();
        // The points are projected in one call, so a shape's base and top are found at 2i and 2i +
        // 1, as ReadHoverShape laid them out.
        m_world->WorldToScreenPoints(points, 2 * count, screen);
        float bestScore = 0.0f;
        for (unsigned i = 0; i < count; ++i) {
            float cursorDistSq = 0.0f;
            if (!HoverCandidate(shapes[i], points[2 * i], screen[2 * i], screen[2 * i + 1], ray, rayLength,
                                &cursorDistSq))
                continue;
            const float score = HoverScore(shapes[i], cursorDistSq);
            // The first candidate is taken whatever its score, since a directly struck agent can
            // lie far enough from its line to score below 0.
            if (!best || bestScore < score) {
                best = shapes[i];
                bestScore = score;
            }
        }
        ASSERTMSG(!best || AgentCanBeSelection(best), "!agent || AgentCanBeSelection(agent)");
    }
    // Listeners may move the cursor again: the array is free before they hear.
    agents->Trim(0);
    // This also runs when hovering is inactive; best is then null and an earlier hover selection
    // is cleared.
    m_hoverSelection = best;
    Fire(SELECT_NOTIFY_HOVER);
    Fire(SELECT_NOTIFY_SELECTION);
}

// ---- the cursor ray ----

void CContext::GetCursorRay(uint32_t* hit, Vec3* start, Vec3* hitPoint, Vec3* direction,
                            Vec3* normal) {
    CursorRay& ray = m_cursorRay;
    // The cast is kept until the cursor moves, a new frame starts or the struck agent is
    // forgotten, so repeated questions cost one ray.
    if (!ray.valid) {
        m_world->GetWorldRay(m_cursorX, m_cursorY, &ray.start, &ray.direction);
        const Vec3 end = {ray.start.x + ray.direction.x * SELECT_CURSOR_RAY_LENGTH,
                          ray.start.y + ray.direction.y * SELECT_CURSOR_RAY_LENGTH,
                          ray.start.z + ray.direction.z * SELECT_CURSOR_RAY_LENGTH};
        SelectRayHit record = {};
        ray.hit = m_world->CastRay(ray.start, end, SELECT_RAY_MASK, &record);
        // On a miss the point is infinitely far away and the normal is zero, so hitPoint must not
        // be used as a position unless hit is 1.
        ray.point = ray.hit ? record.point : Vec3{kAvSelectInfinity, kAvSelectInfinity, kAvSelectInfinity};
        ray.normal = ray.hit ? record.normal : Vec3{0.0f, 0.0f, 0.0f};
        ray.agent = ray.hit ? record.agent : nullptr;
        ray.valid = true;
    }
    // Each output may be null and is then skipped.
    if (hit)
        *hit = ray.hit ? 1u : 0u;
    if (start)
        *start = ray.start;
    if (hitPoint)
        *hitPoint = ray.point;
    if (direction)
        *direction = ray.direction;
    if (normal)
        *normal = ray.normal;
}

void CContext::SetCursorPosition(float x, float y) {
    m_cursorX = x;
    m_cursorY = y;
    // The old ray belongs to the old cursor position, so it has to be dropped before the hover
    // pick asks for one.
    m_cursorRay.valid = false;
    BeginFrameFacts();
    // The cursor has its own agent array because a listener can move it while Advance is still
    // working through the scratch array.
    if (HoverActive())
        Query(&m_hoverAgentArray);
    // Called even when hovering is inactive, since this is what clears the previous hover
    // selection.
    UpdateHoverSelection(&m_hoverAgentArray, false);
    EndFrameFacts();
}

// ---- setting selections ----

IAgent* CContext::GetSelection() {
    return m_lockedSelection ? m_lockedSelection : m_autoSelection;
}

// Derives the attack target from the lock, or from the skill target if there is no lock: it must
// be a character on the hostile side that is not dead. It only stores the result; callers send the
// event once their own state is complete.
void CContext::UpdateAttackTarget() {
    IAgent* candidate = m_lockedSelection ? m_lockedSelection : m_skillTargetSelection;
    IAgent* target = nullptr;
    if (candidate && Controlled() &&
        AvSelectHostileSide(m_world->GetAttitudeTowardAgent(candidate)) &&
        candidate->GetType() == AGENT_TYPE_CHAR) {
        SelectCharacter character = {};
        if (!m_world->GetCharacter(candidate, &character))
            ReportMissing(candidate, "character");
        else if (!character.isDead)
            target = candidate;
    }
    m_attackTarget = target;
}

void CContext::ClearAuto() {
    // Clearing when nothing is selected leaves the hysteresis alone.
    if (m_autoSelection)
        m_autoHysteresis = SELECT_HYSTERESIS_START;
    m_autoSelection = nullptr;
    m_autoScore = 0.0f;
    Fire(SELECT_NOTIFY_AUTO);
    Fire(SELECT_NOTIFY_SELECTION);
}

void CContext::ClearHover() {
    m_hoverSelection = nullptr;
    Fire(SELECT_NOTIFY_HOVER);
    Fire(SELECT_NOTIFY_SELECTION);
}

void CContext::ClearInteraction() {
    m_interactionSelectionRaw = nullptr;
    m_interactionScore = 0.0f;
    ExposeInteraction();
}

void CContext::SetLockedSelection(IAgent* agent) {
    ASSERTMSG(!agent || AgentCanBeSelection(agent), "!agent || AgentCanBeSelection(agent)");
    // Locking the same agent again leaves the cycle history and the listeners untouched.
    if (agent == m_lockedSelection)
        return;
    // The lock is stored before ClearAuto runs. ClearAuto announces the overall selection, and
    // GetSelection then already returns the new lock, so listeners do not see an empty selection
    // in between.
    m_lockedSelection = agent;
    if (agent)
        ClearAuto();
    // The cycle history follows the lock: it ends with the lock, and starts
    // again at a lock that is not the agent cycling last selected.
    if (!agent)
        ResetCycleHistory();
    else if (m_cycleCursor && m_cycleCursor->agent.Get() != agent)
        RestartCycleHistory(agent);
    UpdateAttackTarget();
    Fire(SELECT_NOTIFY_LOCKED);
    Fire(SELECT_NOTIFY_SELECTION);
    Fire(SELECT_NOTIFY_ATTACK_TARGET);
}

// Unlike the lock, this does not send the overall selection event, because GetSelection does not
// look at the skill target. Setting one restarts the cycle history at that agent, so the next step
// goes on from it.
void CContext::SetSkillTargetSelection(IAgent* agent) {
    if (agent == m_skillTargetSelection)
        return;
    m_skillTargetSelection = agent;
    if (agent)
        RestartCycleHistory(agent);
    UpdateAttackTarget();
    Fire(SELECT_NOTIFY_SKILL_TARGET);
    Fire(SELECT_NOTIFY_ATTACK_TARGET);
}

void CContext::SetActionChaseSelection(IAgent* agent) {
    ASSERTMSG(!agent || AgentCanBeActionChaseSelection(agent),
              "!agent || AgentCanBeActionChaseSelection(agent)");
    if (agent == m_actionChaseSelection)
        return;
    // Chasing an agent also locks it, but ending the chase leaves the lock in place. The member is
    // stored first so that listeners of the lock already see the chase.
    m_actionChaseSelection = agent;
    if (agent)
        SetLockedSelection(agent);
    Fire(SELECT_NOTIFY_ACTION_CHASE);
}

void CContext::ClearSelection() {
    SetLockedSelection(nullptr);
    SetSkillTargetSelection(nullptr);
}

// The lock's release unlocks, whatever was locked meanwhile.
uint32_t CContext::OnControlUp(uint32_t control) {
    if (control != AGENT_SELECTION_CONTROL_LOCK)
        return 0;
    SetLockedSelection(nullptr);
    return 1;
}

void CContext::ForgetAgent(IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return;
    // The cached ray holds a pointer to the agent it struck. It is reset as a whole and cast again
    // at the next use.
    if (m_cursorRay.agent == agent)
        m_cursorRay = {};
    if (agent == m_actionChaseSelection)
        SetActionChaseSelection(nullptr);
    if (agent == m_autoSelection)
        ClearAuto();
    if (agent == m_hoverSelection)
        ClearHover();
    // When cycling selected the agent, the lock moves along the history
    // first; unlocking would end the history and the move with it.
    if (m_cycleCursor && m_cycleCursor->agent.Get() == agent)
        ForgetCycleCursor();
    // If the lock has just moved along the history it no longer equals the agent, so this releases
    // only a lock that was not replaced.
    if (agent == m_lockedSelection)
        SetLockedSelection(nullptr);
    if (agent == m_skillTargetSelection)
        SetSkillTargetSelection(nullptr);
    if (agent == m_interactionSelectionRaw)
        ClearInteraction();
    ForgetCycleAgent(agent);
}

void CContext::OnCharacterDied(uint32_t agentId) {
    // A death concerns only the locked agent here. Going through ForgetAgent lets the lock move on
    // along the cycle history if cycling had selected it.
    if (m_lockedSelection && m_lockedSelection->GetAgentId() == agentId)
        ForgetAgent(m_lockedSelection);
}

void CContext::OnControlledDestroyed() {
    ASSERTMSG(m_controlledRegistered, "m_registeredControlledCharacter");
    m_controlledRegistered = false;
    // Inside a frame the snapshot would still name the character, so it is cleared along with the
    // registration. ExposeInteraction then finds no controlled character and exposes nothing,
    // while the raw pick stays.
    m_frame.hasControlled = false;
    ExposeInteraction();
}

// ---- target cycling ----

Vec3 CContext::CameraEye() {
    Vec3 eye = {};
    Vec3 lookAt = {};
    if (!m_world->GetCameraView(&eye, &lookAt))
        return {0.0f, 0.0f, 0.0f};
    return eye;
}

// Scores an agent for cycling by closeness: 1 at the controlled position, 0.75 at a quarter of the
// range, 0 at its edge or when a condition fails. The cheap tests come first and the ray cast
// last. Agents with loot are not cycled to.
float CContext::TargetCycleScore(IAgent* agent, uint32_t mode, const Vec3& eye) {
    ASSERTMSG(agent, "agent");
    if (!agent || !AgentCanBeSelection(agent) || HasLoot(agent))
        return 0.0f;
    const uint32_t type = agent->GetType();
    const float distSq = AvSelectHorizontalDistSq(ControlledPosition(), SelectionPosition(agent, type));
    if (distSq > AvSelectSquare(SELECT_CYCLE_RANGE))
        return 0.0f;
    if (mode != AGENT_SELECTION_CYCLE_FOES && mode != AGENT_SELECTION_CYCLE_FRIENDS) {
        ASSERTMSG(false, "");
        return 0.0f;
    }
    // Without a controlled character there is nobody whose view of the agent could sort foes from
    // friends.
    if (!Controlled())
        return 0.0f;
    const uint32_t visible = m_world->GetVisibleAttitudeToward(agent);
    const bool wanted = mode == AGENT_SELECTION_CYCLE_FOES
                            ? visible == SELECT_VISIBLE_HOSTILE || visible == SELECT_VISIBLE_INDIFFERENT
                            : visible == SELECT_VISIBLE_FRIENDLY || visible == SELECT_VISIBLE_NEUTRAL;
    if (!wanted || !IsOnScreen(agent, type))
        return 0.0f;
    // Seen from the camera: nothing in the way, or the agent's own collider.
    SelectRayHit hit = {};
    if (m_world->CastRay(eye, AimPoint(agent, type), SELECT_RAY_MASK, &hit) && hit.agent != agent)
        return 0.0f;
    return 1.0f - std::sqrt(distSq) / SELECT_CYCLE_RANGE;
}

IAgent* CContext::FindTargetCandidate(uint32_t mode) {
    // The nearest match, including agents already in the history. Neither the history nor the lock
    // changes.
    return FindCycleAgent(mode, CameraEye(), true, false);
}

void CContext::GetControls(TFArray<uint32_t>* controls) {
    controls->Trim(0);
    // OnControlDown handles these same five controls, so one added there has to be listed here
    // too.
    for (const uint32_t control :
         {AGENT_SELECTION_CONTROL_LOCK, AGENT_SELECTION_CONTROL_NEAREST_FOE, AGENT_SELECTION_CONTROL_NEAREST_FRIEND,
          AGENT_SELECTION_CONTROL_CYCLE_FOE, AGENT_SELECTION_CONTROL_CYCLE_FRIEND})
        controls->Add(control);
}

// Returns 1 for a control it has dealt with, even if no target was found, and 0 for one it does
// not know.
uint32_t CContext::OnControlDown(uint32_t control, uint32_t flags) {
    const bool reverse = (flags & AGENT_SELECTION_CONTROL_FLAG_REVERSE) != 0;
    switch (control) {
    case AGENT_SELECTION_CONTROL_LOCK:
        // Locking clears the auto selection, so pressing this while an agent is locked passes null
        // and releases the lock.
        SetLockedSelection(m_autoSelection);
        return 1;
    case AGENT_SELECTION_CONTROL_NEAREST_FOE:
    case AGENT_SELECTION_CONTROL_NEAREST_FRIEND:
        // With the history emptied the search starts over at the nearest agent. If that one is
        // already locked, CycleTarget steps once more, so pressing again reaches the next nearest.
        // The reverse flag has no effect here.
        ResetCycleHistory();
        CycleTarget(control == AGENT_SELECTION_CONTROL_NEAREST_FOE ? AGENT_SELECTION_CYCLE_FOES
                                                                  : AGENT_SELECTION_CYCLE_FRIENDS,
                    true);
        return 1;
    case AGENT_SELECTION_CONTROL_CYCLE_FOE:
        CycleTarget(AGENT_SELECTION_CYCLE_FOES, !reverse);
        return 1;
    case AGENT_SELECTION_CONTROL_CYCLE_FRIEND:
        CycleTarget(AGENT_SELECTION_CYCLE_FRIENDS, !reverse);
        return 1;
    default:
        return 0;
    }
}

// With nothing cycled, locked or targeted, a scoring auto selection is the
// first target; else a step. A step onto the lock (or, forward, the skill
// target) steps once more.
void CContext::CycleTarget(uint32_t mode, bool forward) {
    const Vec3 eye = CameraEye();
    IAgent* candidate = nullptr;
    if (!m_cycleCursor && !m_lockedSelection && !m_skillTargetSelection && m_autoSelection &&
        TargetCycleScore(m_autoSelection, mode, eye) > 0.0f) {
        m_cycleMode = mode;
        m_cycleCursor = NewCycleEntry(m_autoSelection);
        m_cycleHistory.InsertTail(m_cycleCursor);
        candidate = m_autoSelection;
    }
    // Going backward, the auto selection only serves as the starting entry, and the step is taken
    // from there.
    if (!candidate || !forward) {
        candidate = CycleStep(mode, forward, eye);
        if (candidate && (candidate == m_lockedSelection || (forward && candidate == m_skillTargetSelection)))
            candidate = CycleStep(mode, forward, eye);
    }
    // The cursor already stands on the candidate, so the lock keeps the history. With no candidate
    // the lock is released, which also ends the history.
    SetLockedSelection(candidate);
}

// Tries three sources in turn: the next valid entry in the history, a new agent not yet in it, and
// a wrap to the other end. With A, B, C and the cursor on C, a forward step looks for a new agent;
// if there is none it returns to A and links A at the tail, giving B, C, A.
IAgent* CContext::CycleStep(uint32_t mode, bool forward, const Vec3& eye) {
    m_cycleMode = mode;
    CycleEntry* from = nullptr;
    if (!m_cycleCursor)
        from = forward ? m_cycleHistory.Head() : m_cycleHistory.Tail();
    else
        from = forward ? m_cycleHistory.Next(m_cycleCursor) : m_cycleHistory.Prev(m_cycleCursor);
    if (CycleEntry* kept = WalkCycleHistory(from, forward, mode, eye)) {
        m_cycleCursor = kept;
        return kept->agent.Get();
    }
    // Forward takes the nearest new agent and links it at the tail, backward takes the farthest
    // and links it at the head. The cursor thus stands at the end it is moving towards.
    if (IAgent* agent = FindCycleAgent(mode, eye, forward, true)) {
        m_cycleCursor = NewCycleEntry(agent);
        LinkCycleEntryAtEnd(m_cycleCursor, forward);
        return agent;
    }
    // Without a cursor the first walk already covered the whole history, so a wrap would find
    // nothing.
    if (!m_cycleCursor)
        return nullptr;
    // Past the end: round to the first entry still valid from the other end.
    CycleEntry* wrapped =
        WalkCycleHistory(forward ? m_cycleHistory.Head() : m_cycleHistory.Tail(), forward, mode, eye);
    m_cycleCursor = wrapped;
    if (!wrapped)
        return nullptr;
    // Linking the entry at the end makes the next step look for new agents again before it goes on
    // through the old ones.
    LinkCycleEntryAtEnd(wrapped, forward);
    return wrapped->agent.Get();
}

void CContext::LinkCycleEntryAtEnd(CycleEntry* entry, bool tail) {
    if (tail)
        m_cycleHistory.InsertTail(entry);
    else
        m_cycleHistory.InsertHead(entry);
}

// A test with a side effect: an entry whose agent is gone or no longer scores is freed. Callers
// must not touch the entry after false.
bool CContext::KeepCycleEntry(CycleEntry* entry, uint32_t mode, const Vec3& eye) {
    IAgent* agent = entry->agent.Get();
    if (agent && TargetCycleScore(agent, mode, eye) > 0.0f)
        return true;
    // The cursor is cleared before the entry is freed, so it does not point at released memory.
    if (entry == m_cycleCursor)
        m_cycleCursor = nullptr;
    FreeCycleEntry(entry);
    return false;
}

CContext::CycleEntry* CContext::WalkCycleHistory(CycleEntry* from, bool forward, uint32_t mode,
                                                 const Vec3& eye) {
    for (CycleEntry* entry = from; entry;) {
        // The neighbour is fetched before the test, because a failed entry is freed and its links
        // go with it.
        CycleEntry* next = forward ? m_cycleHistory.Next(entry) : m_cycleHistory.Prev(entry);
        if (KeepCycleEntry(entry, mode, eye))
            return entry;
        entry = next;
    }
    return nullptr;
}

// Gathers into its own array, since a control may be pressed from a listener while the frame's
// agents are in use. With newOnly set, agents already in the history are passed over.
IAgent* CContext::FindCycleAgent(uint32_t mode, const Vec3& eye, bool highest, bool newOnly) {
    m_cycleAgents.Trim(0);
    m_world->FindInSphere(ControlledPosition(), SELECT_CYCLE_RANGE, SELECT_QUERY_CATEGORY_MASK, &m_cycleAgents);
    IAgent* found = nullptr;
    // The highest score is the nearest, the lowest non-zero one the farthest;
    // the first wins a tie.
    float foundScore = highest ? 0.0f : kAvSelectInfinity;
    for (IAgent* agent : m_cycleAgents) {
        if (newOnly && FindCycleEntry(agent))
            continue;
        const float score = TargetCycleScore(agent, mode, eye);
        if (score > 0.0f && (highest ? score > foundScore : score < foundScore)) {
            found = agent;
            foundScore = score;
        }
    }
    m_cycleAgents.Trim(0);
    return found;
}

CContext::CycleEntry* CContext::FindCycleEntry(IAgent* agent) const {
    for (CycleEntry* entry = m_cycleHistory.Head(); entry; entry = m_cycleHistory.Next(entry)) {
        if (entry->agent.Get() == agent)
            return entry;
    }
    return nullptr;
}

CContext::CycleEntry* CContext::NewCycleEntry(IAgent* agent) {
    // The entry is built in memory from the spare list, so it has to be released through
    // FreeCycleEntry and not with delete.
    auto* entry = new (m_cycleSpare.Alloc(sizeof(CycleEntry), __FILE__)) CycleEntry;
    entry->agent.Set(agent);
    return entry;
}

void CContext::FreeCycleEntry(CycleEntry* entry) {
    entry->~CycleEntry();  // leaves the history and the agent's chain
    m_cycleSpare.Free(entry);
}

void CContext::ResetCycleHistory() {
    // The cursor points into the history, so it goes before the entries do.
    m_cycleCursor = nullptr;
    while (CycleEntry* entry = m_cycleHistory.Head())
        FreeCycleEntry(entry);
    m_cycleMode = AGENT_SELECTION_CYCLE_RESET;
}

// Leaves a history of just this agent with the cursor on it, so a following step in either
// direction searches for a new agent.
void CContext::RestartCycleHistory(IAgent* agent) {
    ResetCycleHistory();
    m_cycleCursor = NewCycleEntry(agent);
    m_cycleHistory.InsertTail(m_cycleCursor);
}

// Moves the lock off the cursor's agent to the nearest valid neighbour in the history, later
// entries first. With A, B, C and B going, C is tried and then A.
void CContext::ForgetCycleCursor() {
    CycleEntry* gone = m_cycleCursor;
    const Vec3 eye = CameraEye();
    // A history restarted at a lock or skill target has no mode yet: the
    // replacement is looked for among foes then.
    const uint32_t mode = m_cycleMode == AGENT_SELECTION_CYCLE_FRIENDS ? m_cycleMode : AGENT_SELECTION_CYCLE_FOES;
    CycleEntry* replacement = WalkCycleHistory(m_cycleHistory.Next(gone), true, mode, eye);
    if (!replacement)
        replacement = WalkCycleHistory(m_cycleHistory.Prev(gone), false, mode, eye);
    // The entry stays linked until both walks are done, because they start from its neighbours.
    FreeCycleEntry(gone);
    // The cursor is set before the lock, so SetLockedSelection finds it on the new agent and keeps
    // the history.
    m_cycleCursor = replacement;
    SetLockedSelection(replacement ? replacement->agent.Get() : nullptr);
}

void CContext::ForgetCycleAgent(IAgent* agent) {
    if (CycleEntry* entry = FindCycleEntry(agent)) {
        if (entry == m_cycleCursor)
            m_cycleCursor = nullptr;
        FreeCycleEntry(entry);
    }
}

// Entries are listed from head to tail. An entry whose agent is gone stays until a walk reaches
// it, so the list can contain null.
void CContext::GetCycleHistory(TFArray<IAgent*>* agents) const {
    agents->Trim(0);
    for (CycleEntry* entry = m_cycleHistory.Head(); entry; entry = m_cycleHistory.Next(entry))
        agents->Add(entry->agent.Get());
}

IAgent* CContext::GetCycleCursorAgent() const {
    return m_cycleCursor ? m_cycleCursor->agent.Get() : nullptr;
}

// ---- the frame ----

void CContext::Revalidate() {
    // The action chase needs the stricter test, with a registered character. The skill target is
    // not looked at here; Advance decides about it after the picks.
    if (m_actionChaseSelection && !AgentCanBeActionChaseSelection(m_actionChaseSelection))
        SetActionChaseSelection(nullptr);
    if (m_autoSelection && !AgentCanBeSelection(m_autoSelection))
        ClearAuto();
    if (m_interactionSelectionRaw && !CanInteract(m_interactionSelectionRaw))
        ClearInteraction();
    if (m_lockedSelection && !AgentCanBeSelection(m_lockedSelection))
        SetLockedSelection(nullptr);
    if (m_hoverSelection && !AgentCanBeSelection(m_hoverSelection))
        ClearHover();
}

void CContext::Advance(float elapsed) {
    // The camera or the world may have moved since the last frame, so the ray is cast again when
    // next needed.
    m_cursorRay.valid = false;
    if (elapsed > 0.0f) {
        // The factor falls evenly by its full starting value over the decay time. If it started at
        // 2 with a decay time of 4, one unit of time would take off 0.5. It stops at 1, where the
        // current selection has no advantage left.
        m_autoHysteresis -= (elapsed / SELECT_HYSTERESIS_DECAY_TIME) * SELECT_HYSTERESIS_START;
        if (m_autoHysteresis < 1.0f)
            m_autoHysteresis = 1.0f;
    }
    const uint32_t mode = EffectiveMode();
    if (mode == CONTEXT_MODE_NULL)
        return;
    BeginFrameFacts();
    // The lock is lost only when the agent is both at or beyond the cycle range and off the
    // screen. A distant agent still in view stays locked.
    if (m_lockedSelection && Controlled() &&
        AvSelectHorizontalDistSq(SelectionPosition(m_lockedSelection), ControlledPosition()) >=
            AvSelectSquare(SELECT_CYCLE_RANGE) &&
        !IsOnScreen(m_lockedSelection))
        SetLockedSelection(nullptr);
    // Selections that no longer hold are dropped before the picks, so hysteresis and the locked
    // agent's priority do not favour an agent that may not be selected.
    Revalidate();
    Query(&m_scratchAgentArray);
    ReadFrameAgentFacts(mode == CONTEXT_MODE_GAMEPLAY);
    if (!m_lockedSelection)
        UpdateAutoSelection();
    UpdateInteractionSelection();
    // A skill target lasts only while it is also the auto selection and nothing is locked.
    if (m_skillTargetSelection && (m_skillTargetSelection != m_autoSelection || m_lockedSelection))
        SetSkillTargetSelection(nullptr);
    // A listener may have changed the mode meanwhile: then the hover pick
    // asks again.
    UpdateHoverSelection(&m_scratchAgentArray, m_contextMode == mode);
    // The snapshot ends before the attack target is worked out, so that step asks the world afresh
    // about the controlled character, unless an outer frame is still open.
    EndFrameFacts();
    UpdateAttackTarget();
    Fire(SELECT_NOTIFY_ATTACK_TARGET);
}

// ---- listeners ----

void CContext::AddNotify(IAgentSelectionNotify* notify) {
    ASSERTMSG(notify, "notify");
    if (!notify)
        return;
    // A second node of one listener would outlive its removal.
    const bool present = m_notifyList.Find(notify) != nullptr;
    ASSERTMSG(!present, "!iterator.IsValid()");
    if (!present)
        m_notifyList.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IAgentSelectionNotify* notify) {
    TTagList<IAgentSelectionNotify>::CNode* node = m_notifyList.Find(notify);
    ASSERTMSG(node, "iterator.IsValid()");
    if (node)
        m_notifyList.Remove(node);
}

// Maps a slot to the value its listeners follow. The skill target is the default case, so a new
// slot needs a case of its own.
IAgent* CContext::NotifyValue(uint32_t slot) {
    switch (slot) {
    case SELECT_NOTIFY_ACTION_CHASE:
        return m_actionChaseSelection;
    case SELECT_NOTIFY_SELECTION:
        return GetSelection();
    case SELECT_NOTIFY_AUTO:
        return m_autoSelection;
    case SELECT_NOTIFY_ATTACK_TARGET:
        return m_attackTarget;
    case SELECT_NOTIFY_HOVER:
        return m_hoverSelection;
    case SELECT_NOTIFY_INTERACTION:
        return m_interactionSelectionExposed;
    case SELECT_NOTIFY_LOCKED:
        return m_lockedSelection;
    default:
        return m_skillTargetSelection;
    }
}

// The new value is remembered before the listeners hear, so a listener that
// changes a selection again makes one more event, never a repeat.
void CContext::Fire(uint32_t slot) {
    IAgent* current = NotifyValue(slot);
    // The comparison is with the value last announced, so a selection that changed and returned
    // between two calls stays silent.
    if (current == m_notified[slot])
        return;
    IAgent* previous = m_notified[slot];
    m_notified[slot] = current;
    // Listeners may change the world: the frame's facts are read again.
    if (m_notifyList.Head()) {
        m_scratchPositionsStale = true;
        m_scratchHoverShapesStale = true;
    }
    // Listeners are handed the previous agent and have to ask the context for the new one.
    m_notifyList.Notify1Value(kAvSelectEvents[slot], previous);
}

}  // namespace AgentSelectionInt
