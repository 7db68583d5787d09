/*
 * Keeps the state of one marker and answers questions about it, turning to its definition, event,
 * quest or agent where its own fields don't decide. The content id has no fixed meaning: the
 * marker's kind decides whether it is looked up as an event, a quest or a point of interest.
 * Position is held as current, target and velocity, the three values a glide step works on.
 * Changes of colour and flags are stored first and then broadcast through the client's marker
 * context, so that context must exist when they happen.
 */
#include "Game/Marker/Cli/MkrCliMarker.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Content/ContentContext.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Marker/Cli/MkrCliContextInt.h"
#include "Game/Mission/MsCli.h"

#include <cstring>

namespace MarkerClient {

namespace {

// Seconds; a larger value makes the glide slower.
constexpr float MARKER_SMOOTH_TIME = 1.0f;

// One step of a critically damped spring. From rest at 10 toward 0 with 0.5 seconds elapsed, omega
// is 2, x is 1, k is 0.375 and temp is 10, which gives position 7.5 and velocity -7.5.
void MkrGlideAxis(float* current, float* velocity, float target, float elapsed) {
    const float omega = 2.0f / MARKER_SMOOTH_TIME;
    const float x = omega * elapsed;
    // Approximates exp(-x) by a cubic. Zero elapsed gives k = 1 and changes nothing; a very long
    // step lands close to the target instead of diverging.
    const float k = 1.0f / (1.0f + x + 0.5f * x * x + 0.16666667f * x * x * x);
    const float change = *current - target;
    const float temp = (*velocity + omega * change) * elapsed;
    *velocity = (*velocity - omega * temp) * k;
    *current = target + (change + temp) * k;
}

// The marker's agent when it is in the world.
IAgent* MkrAgentOf(uint32_t agentId) {
    return agentId ? AgentGetById(agentId) : nullptr;
}

}  // namespace

void MkrCliGlide(Vec3* current, Vec3* velocity, const Vec3& target, float elapsed) {
    MkrGlideAxis(&current->x, &velocity->x, target.x, elapsed);
    MkrGlideAxis(&current->y, &velocity->y, target.y, elapsed);
    MkrGlideAxis(&current->z, &velocity->z, target.z, elapsed);
}

CMarker::CMarker(const MarkerInit& init)
    : m_agentId(init.agentId),
      m_contentId(init.contentId),
      m_coordType(init.coordType),
      m_floor(init.floor),
      m_clientType(init.clientType),
      m_flags(init.flags),
      m_markerDef(init.markerDef),
      m_rotation(init.rotation),
      m_secondaryContentId(init.secondaryContentId),
      m_markerType(init.markerType),
      m_current(init.position),
      m_target(init.position) {
    // GetName and IsHidden read the definition without a check, so it must not be null.
    ASSERTMSG(m_markerDef, "markerDef");
    SetName(init.name);
}

// The marker's own name wins, then the event's or quest's, then the definition's; null when none
// of them gives one.
const char16_t* CMarker::GetName() const {
    if (m_name.Length())
        return m_name.Str();
    if (IsEventMarker()) {
        const EventClient::IEvent* event = EvtCliContextGet()->GetEvent(m_contentId);
        ASSERTMSG(event, "event");
        return event ? event->GetName() : nullptr;
    }
    if (IsQuestMarker()) {
        const Content::CContext* content = CnContextGet();
        const Content::IQuestDef* questDef = content ? content->GetQuest(m_contentId) : nullptr;
        ASSERTMSG(questDef, "questDef");
        return questDef ? TextGetCoded(questDef->GetTextName()) : nullptr;
    }
    const char16_t* text = m_markerDef->GetNameText();
    return text && *text ? text : nullptr;
}

void CMarker::GetColor(uint8_t out[4]) const {
    std::memcpy(out, m_color, sizeof(m_color));
}

// An agent in the world overrides the stored position, which serves again once the agent is gone.
void CMarker::GetPosition(Vec3* out) const {
    IAgent* agent = MkrAgentOf(m_agentId);
    *out = agent ? agent->GetPosition() : m_current;
}

const Content::IPointOfInterestDef* CMarker::GetPointOfInterestDef() const {
    if (!IsResShrineMarker())
        return nullptr;
    const Content::CContext* content = CnContextGet();
    return content ? content->GetPointOfInterest(m_contentId) : nullptr;
}

bool CMarker::IsCompassMarker() const {
    return m_markerType == MarkerCommon::MARKER_TYPE_0 || m_markerType == MarkerCommon::MARKER_TYPE_QUEST ||
           m_markerType == MarkerCommon::MARKER_TYPE_10;
}

bool CMarker::IsEscortLocation() const {
    return m_markerDef == MkrCliFindMarkerDefByName(MKR_CLI_ESCORT_LOCATION_NAME);
}

bool CMarker::IsHidden() const {
    // Either partial flag alone leaves the marker visible; both together hide it.
    const uint32_t partial = MARKER_FLAG_PARTIAL_4 | MARKER_FLAG_PARTIAL_8;
    return (m_flags & MARKER_FLAG_HIDDEN) || (m_flags & partial) == partial ||
           (m_markerDef->GetFlags() & MARKER_DEF_FLAGS_HIDDEN) == MARKER_DEF_FLAGS_HIDDEN;
}

// Without a controlled agent there is nothing to measure from: in range.
bool CMarker::IsInRange() const {
    if (!IsEventMarker())
        return true;
    const Content::IMapDef* mapDef = MsCliGetMapDef();
    ASSERTMSG(mapDef, "mapDef");
    if (!mapDef || mapDef->GetMapType() == MARKER_MAP_TYPE_INSTANCE)
        return true;
    IAgent* controlled = MkrAgentOf(AgentGetControlledId());
    if (!controlled)
        return true;
    Vec3 position;
    GetPosition(&position);
    const Vec3 own = controlled->GetPosition();
    const float dx = position.x - own.x, dy = position.y - own.y, dz = position.z - own.z;
    // Compares squares, so no root is needed; a marker exactly at the limit is in range.
    return dx * dx + dy * dy + dz * dz <= float(MARKER_EVENT_RANGE_SQUARED);
}

void CMarker::SetPosition(const Vec3& position) {
    m_current = position;
    m_target = position;
    // Leftover velocity would carry the marker off its new place on the next glide step.
    m_velocity = {0, 0, 0};
}

void CMarker::SetSecondaryContentId(uint32_t id) {
    // May be set only once, and the id also turns the marker into a floor changer.
    ASSERTMSG(!m_secondaryContentId, "!m_secondaryContentId");
    ASSERTMSG(!IsFloorChangerMarker(), "!IsFloorChangerMarker()");
    m_secondaryContentId = id;
    AddFlags(MARKER_FLAG_FLOOR_CHANGER);
}

void CMarker::SetColor(const uint8_t color[4]) {
    if (!std::memcmp(color, m_color, sizeof(m_color)))
        return;
    // Listeners get a pointer to this local copy, valid only until SetColor returns.
    uint8_t previous[4];
    std::memcpy(previous, m_color, sizeof(m_color));
    std::memcpy(m_color, color, sizeof(m_color));
    MkrCliContextOwn()->Broadcast(&IMarkerNotify::OnMarkerColorChanged, static_cast<IMarker*>(this),
                                  static_cast<const uint8_t*>(previous));
}

// Null clears the name, while an empty string leaves the present one.
void CMarker::SetName(const char16_t* name) {
    if (!name)
        m_name.Clear();
    else if (*name)
        m_name.Set(name);
}

void CMarker::SetTarget(const Vec3& position, bool snap) {
    // With its agent in the world the marker shows the agent's position, so there is nothing to
    // glide.
    if (snap || MkrAgentOf(m_agentId))
        SetPosition(position);
    else
        m_target = position;
}

void CMarker::SetFlags(uint32_t flags) {
    // Setting equal flags sends no notice.
    if (flags == m_flags)
        return;
    const uint32_t previous = m_flags;
    m_flags = flags;
    MkrCliContextOwn()->Broadcast(&IMarkerNotify::OnMarkerFlagsChanged, static_cast<IMarker*>(this), previous);
}

}  // namespace MarkerClient
