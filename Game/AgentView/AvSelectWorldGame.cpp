/*
 * Answers the agent selection's questions from the live client and passes client events on to it.
 * Connect registers this object with the character context, the agent view and the controlled
 * character, and Disconnect undoes that. In between, notifications from all three are reduced to
 * the few calls of ISelectEvents. Queries mostly look up their source on each call, but attitudes,
 * characters and the controlled character go through the pointers kept by Connect and answer
 * neutral or false without them.
 */
#include "Game/AgentView/AvSelectWorldGame.h"

#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Agent/Agent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/WorldView/WvContext.h"

#include "Engine/Map/Collide/CollideNotify.h"
#include "Engine/Map/Collide/CollideScene.h"

#include "Core/Common/Assert.h"

#include <limits>

namespace AgentSelectionInt {

// Both contexts must exist, as they are used without a check. The controlled character is looked
// up only here, so one that appears later is not listened to until Connect runs again, after a
// Disconnect that takes the old registrations back.
bool CWorldGame::Connect(ISelectEvents* events) {
    m_events = events;
    m_charContext = CharClientContext();
    m_charContext->AddNotify(this);
    m_agentView = AgentViewContextGet();
    m_agentView->AddNotify(this);
    m_controlled = m_charContext->GetControlledCharacter();
    if (m_controlled)
        m_controlled->AddNotify(this);
    // On false the other two registrations still stand, so visual and death events arrive and
    // Disconnect is still needed.
    return m_controlled != nullptr;
}

void CWorldGame::Disconnect() {
    // Null when there was no controlled character or when OnCharacterDestroyed has already let go
    // of it. The null checks also make a second Disconnect do nothing.
    if (m_controlled)
        m_controlled->RemoveNotify(this);
    if (m_agentView)
        m_agentView->RemoveNotify(this);
    if (m_charContext)
        m_charContext->RemoveNotify(this);
    m_controlled = nullptr;
    m_agentView = nullptr;
    m_charContext = nullptr;
    m_events = nullptr;
}

// The camera, rays and screen points of the world view (normalised device
// coordinates, y up); without a world view or a game camera there is no
// camera, the ray starts nowhere and no point is on screen.
bool CWorldGame::GetCameraView(Vec3* eye, Vec3* lookAt) {
    // On false neither point is written. The field of view is fetched only because the call
    // returns it.
    if (!WorldViewExists() || !WorldView()->IsCameraAvailable())
        return false;
    float fov = 0.0f;
    WorldView()->GetCameraView(1, eye, lookAt, &fov);
    return true;
}

void CWorldGame::GetWorldRay(float x, float y, Vec3* start, Vec3* direction) {
    *start = {0.0f, 0.0f, 0.0f};
    *direction = {0.0f, 0.0f, 0.0f};
    if (!WorldViewExists())
        return;
    const Vec2 point = {x, y};
    WorldView()->GetWorldRay(&point, start, direction);
}

void CWorldGame::WorldToScreen(const Vec3& point, float* x, float* y, float* depth) {
    *x = 0.0f;
    *y = 0.0f;
    *depth = 0.0f;
    // The zero depth is what marks the point as not on screen, because x and y of 0 alone would be
    // the middle of the view. Callers have to test for a positive depth.
    if (!WorldViewExists())
        return;
    Vec2 screen = {};
    WorldView()->WorldToScreen(&point, &screen, depth);
    *x = screen.x;
    *y = screen.y;
}

void CWorldGame::WorldToScreenPoints(const Vec3* points, unsigned count, SelectScreenPoint* out) {
    for (unsigned i = 0; i < count; ++i)
        WorldToScreen(points[i], &out[i].x, &out[i].y, &out[i].depth);
}

// A ray of no length (no world view to give one) hits nothing.
bool CWorldGame::CastRay(const Vec3& from, const Vec3& to, uint32_t mask, SelectRayHit* hit) {
    if (from == to)
        return false;
    ICollideScene* scene = CollideSceneGet();
    CollideHit record = {};
    if (!scene || !scene->RayCast(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0},
                                  mask, &record))
        return false;
    // Written only on a hit. A record without an owner still counts as a hit and gives a null
    // agent, so a caller can tell an obstacle from an agent.
    hit->point = record.position;
    hit->normal = record.normal;
    hit->agent = record.owner ? AgentFromCollider(record.owner) : nullptr;
    return true;
}

void CWorldGame::FindInSphere(const Vec3& centre, float radius, uint32_t categoryMask,
                              TFArray<IAgent*>* out) {
    AgentFindInSphere(centre, radius, categoryMask, out);
}

IAgent* CWorldGame::GetControlledVisualAgent() {
    // Asks for the agent view afresh instead of using m_agentView, so it does not depend on
    // Connect, but the agent view itself must exist.
    IAvCharacter* visual = AgentViewContextGet()->GetControlledAvCharacter();
    return visual ? visual->GetAgent() : nullptr;
}

// Visual characters have no attach points yet: the point is never valid.
bool CWorldGame::GetCharacterAttachPoint(IAgent* agent, uint32_t token, Vec3* point) {
    const float inf = std::numeric_limits<float>::infinity();
    *point = {inf, inf, inf};
    // True says only that the agent has a visual character. The caller must still test the point
    // for infinity before using it.
    return AgentViewFindAvCharacter(agent) != nullptr;
}

bool CWorldGame::GetAttackTargetVisualPosition(IAgent* agent, Vec3* out) {
    AgentView::IAvBase* visual = AgentViewFindAvAgent(agent);
    IAvGadgetAttackTarget* attackTarget = visual ? visual->AsAttackTarget() : nullptr;
    // No visual at all and a visual that is not an attack target end alike, with false and the
    // output untouched.
    if (!attackTarget)
        return false;
    *out = attackTarget->GetPosition();
    return true;
}

bool CWorldGame::GetControlled(SelectControlled* out) {
    if (!m_controlled)
        return false;
    IAgent* agent = m_controlled->GetAgent();
    CharClient::CSkillbar* skillbar = m_controlled->GetSkillbar();
    *out = {};
    // Fields not set below keep the zeros from the clearing above: no pet, no flag 11, profession
    // 0, not transformed and no interaction flags. The agent itself may be null even though the
    // result is true.
    out->agent = agent;
    out->medium = agent ? agent->GetMedium() : 0;
    out->isAlive = m_controlled->IsAlive();
    out->hasSkillbar = skillbar != nullptr;
    out->longestSkillRange = skillbar ? skillbar->GetMaxSkillRange() : 0.0f;
    return true;
}

uint32_t CWorldGame::GetAttitudeTowardAgent(IAgent* agent) {
    CharClient::CCharacter* character =
        m_charContext ? m_charContext->GetCharacterByAgent(agent) : nullptr;
    // Agents that are not characters, such as items, end up neutral, as does every agent while
    // nothing is connected.
    return character ? character->GetAttitudeTowardControlled() : SELECT_ATTITUDE_NEUTRAL;
}

uint32_t CWorldGame::GetVisibleAttitudeToward(IAgent* agent) {
    // The two scales are ordered differently, so adding a constant would not do: 0 becomes 5, but
    // 1 becomes 7, 2 becomes 8 and 3 becomes 6. An unknown value counts as neutral.
    switch (GetAttitudeTowardAgent(agent)) {
    case SELECT_ATTITUDE_FRIENDLY:
        return SELECT_VISIBLE_FRIENDLY;
    case SELECT_ATTITUDE_HOSTILE:
        return SELECT_VISIBLE_HOSTILE;
    case SELECT_ATTITUDE_INDIFFERENT:
        return SELECT_VISIBLE_INDIFFERENT;
    default:
        return SELECT_VISIBLE_NEUTRAL;
    }
}

bool CWorldGame::GetCharacter(IAgent* agent, SelectCharacter* out) {
    CharClient::CCharacter* character =
        m_charContext ? m_charContext->GetCharacterByAgent(agent) : nullptr;
    if (!character)
        return false;
    *out = {};
    // isDownedTracked and speciesFlag28 are not filled in and stay false.
    out->isPlayer = character->IsPlayer();
    out->isAlive = character->IsAlive();
    out->isDowned = character->IsDowned();
    out->isDead = character->IsDead();
    out->hasLinkedAgent = character->HasLinkedAgent();
    out->hasFlag1 = character->HasFlag(CharClient::CHAR_FLAG_1);
    out->hasFlag11 = character->HasFlag(CharClient::CHAR_FLAG_11);
    // A townsman the player may talk to (a merchant, a quest giver).
    out->monsterFlag12 = character->HasFlag(CharClient::CHAR_FLAG_12);
    out->monsterFlag13 = character->HasFlag(CharClient::CHAR_FLAG_13);
    return true;
}

bool CWorldGame::GetItemCanPickUp(IAgent* agent, bool* canPickUp) {
    ItemClient::CContext* items = ItCliContextGet();
    // Agent id 0 is taken as no item and is not looked up. Each item the context knows is reported
    // as one that can be picked up, and canPickUp is written only then.
    if (!items || !agent->GetAgentId() || !items->GetItemAgent(agent->GetAgentId()))
        return false;
    *canPickUp = true;
    return true;
}

void CWorldGame::OnVisualGone(IAvAgent* visual) {
    // The receiver gets the agent and not the visual. Without a connected receiver the event is
    // dropped.
    if (visual && m_events)
        m_events->OnVisualDestroyed(visual->GetAgent());
}

void CWorldGame::OnCharacterDied(CharClient::CCharacter* character) {
    ASSERTMSG(character, "character");
    // Reported by id, unlike the visual events, which carry the agent pointer. The controlled
    // character's own death also comes through OnDeath, as a state change.
    if (character && m_events)
        m_events->OnCharacterDied(character->GetAgentId());
}

void CWorldGame::OnCharacterRemoved(CharClient::CCharacter* character) {
    // No check is made for a visual, so an agent that had one can be reported both here and
    // through OnVisualGone. The receiver must take a repeat for the same agent.
    if (character && character->GetAgent() && m_events)
        m_events->OnVisualDestroyed(character->GetAgent());
}

void CWorldGame::OnControlledEvent(CharClient::CCharacter* character) {
    ASSERTMSG(character == m_controlled, "character == m_registeredControlledCharacter");
    // Death, rally and a change of profession all arrive as the same call without details, so the
    // receiver has to read the state again through GetControlled.
    if (m_events)
        m_events->OnControlledStateChanged();
}

void CWorldGame::OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) {
    OnControlledEvent(character);
}

void CWorldGame::OnProfessionChanged(CharClient::CCharacter* character, uint32_t value) {
    OnControlledEvent(character);
}

void CWorldGame::OnRally(CharClient::CCharacter* character, uint32_t previousLifeState, uint8_t value) {
    OnControlledEvent(character);
}

void CWorldGame::OnCharacterDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character == m_controlled, "character == m_registeredControlledCharacter");
    ASSERTMSG(m_controlled, "m_registeredControlledCharacter");
    if (!m_controlled || character != m_controlled)
        return;
    // Letting go comes before the event, so that a receiver calling GetControlled from inside it
    // gets false, and a later Disconnect does not use the destroyed character. The other two
    // registrations stay in place.
    m_controlled->RemoveNotify(this);
    m_controlled = nullptr;
    if (m_events)
        m_events->OnControlledDestroyed();
}

}  // namespace AgentSelectionInt
