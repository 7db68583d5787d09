/*
 * Carries out the movement context's requests on the running client by forwarding each one to the
 * client character, its agent, the world view, the agent selection, the preferences or the frame
 * input. Those objects are looked up again on each call rather than cached, except the character,
 * which GetControlledCharacter binds into one reused adapter. Callers therefore go through
 * GetControlledCharacter first and then use the adapter it returns. When a character, agent,
 * camera or selection is absent, queries give a neutral answer (false, zero or null) and commands
 * do nothing. The one state kept between calls, besides the bound character, is whether a turn
 * rate was set, which links SetTurnRate to Stop.
 */
#include "Game/Movement/MvWorldGame.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Game/Agent/AgChar.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Movement/MvMovementContext.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvContext.h"

#include <cmath>

namespace Movement {

namespace {

::IWorldView* MvCamera() {
    ::IWorldView* view = WorldView();
    // A view whose camera is unavailable counts as no view, so callers need just one null test.
    return view && view->IsCameraAvailable() ? view : nullptr;
}

}  // namespace

// Null both without an agent and when the agent has no character interface; the agent queries and
// commands below rely on this single check.
IAgentChar* CMvCharacterGame::AgentChar() {
    IAgent* agent = GetAgent();
    return agent ? agent->AsChar() : nullptr;
}

void CMvCharacterGame::AddNotify(CharClient::ICharacterNotify* notify) {
    if (m_character)
        m_character->AddNotify(notify);
}

void CMvCharacterGame::RemoveNotify(CharClient::ICharacterNotify* notify) {
    if (m_character)
        m_character->RemoveNotify(notify);
}

bool CMvCharacterGame::IsAlive() {
    // Without a bound character both this and IsDowned answer false, so a false here does not by
    // itself mean a dead character.
    return m_character && m_character->IsAlive();
}

bool CMvCharacterGame::IsDowned() {
    return m_character && m_character->IsDowned();
}

bool CMvCharacterGame::IsInWater() {
    return GetMovementMode() == MV_MODE_UNDER_WATER || GetMovementMode() == MV_MODE_WATER_SURFACE;
}

// The agent's movement states 5 and 6 swim under water, 7 and 8 at the
// surface; the others are on land or in the air.
uint32_t CMvCharacterGame::GetMovementMode() {
    // A missing agent reads as state 0 and so gets the land answer. For example, state 6 gives
    // under water, 7 gives the surface and 4 gives 0.
    IAgentChar* agent = AgentChar();
    const uint32_t state = agent ? agent->GetMovementState() : 0;
    if (state == 5 || state == 6)
        return MV_MODE_UNDER_WATER;
    if (state == 7 || state == 8)
        return MV_MODE_WATER_SURFACE;
    return 0;
}

bool CMvCharacterGame::IsVisualReady() {
    IAgentChar* agent = AgentChar();
    return agent && agent->CanJump();
}

IAgent* CMvCharacterGame::GetAgent() {
    return m_character ? m_character->GetAgent() : nullptr;
}

bool CMvCharacterGame::AgentCanMove() {
    IAgentChar* agent = AgentChar();
    return agent && agent->HasClientControl(0);
}

float CMvCharacterGame::AgentGetSpeed() {
    IAgentChar* agent = AgentChar();
    return agent ? agent->GetSpeed() : 0.0f;
}

bool CMvCharacterGame::AgentIsPlayerControlled() {
    IAgentChar* agent = AgentChar();
    return agent && agent->IsControlled();
}

void CMvCharacterGame::SetMoveAndFacing(const Vec3& move, const Vec3& facing) {
    if (IAgentChar* agent = AgentChar())
        agent->MoveDirection(move, facing, 0, nullptr);
}

void CMvCharacterGame::Face(const Vec3& facing) {
    if (IAgentChar* agent = AgentChar())
        agent->SetFacing(facing, 0, nullptr);
}

void CMvCharacterGame::SetTurnRate(float turn) {
    // The flag is sticky: a later rate of 0 does not clear it, so Stop still knows that a turn
    // took place.
    m_turned = m_turned || turn != 0.0f;
    if (IAgentChar* agent = AgentChar())
        agent->MoveRotate(turn, 0, nullptr);
}

// Standing still also ends a turn; after one the server learns the facing
// it ended at.
void CMvCharacterGame::Stop() {
    IAgentChar* agent = AgentChar();
    // Leaving here keeps m_turned set, so a later Stop that has client control still reports the
    // facing.
    if (!agent || !agent->HasClientControl(0))
        return;
    // Read before the zero move is issued, so both calls below carry the same facing.
    const Vec3 facing = agent->GetFacing();
    agent->MoveDirection(Vec3{}, facing, 0, nullptr);
    if (m_turned)
        agent->SetFacing(facing, 0, nullptr);
    m_turned = false;
}

void CMvCharacterGame::Jump() {
    if (IAgentChar* agent = AgentChar())
        agent->Jump(0, nullptr);
}

uint32_t CMvCharacterGame::GoToPoint(const Vec4& point) {
    IAgentChar* agent = AgentChar();
    if (!agent)
        return 0;
    // The point's w is dropped and the agent's current speed is used. The 1 returned means the
    // order was handed to the agent, not that the point was reached.
    agent->MoveToPoint(Point3f{point.x, point.y, point.z, 0}, agent->GetSpeed(), 0, 0, 0, nullptr);
    return 1;
}

IMvCharacter* CMvWorldGame::GetControlledCharacter() {
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
    if (!character)
        return nullptr;
    // Runs on each call, but Bind resets the turn flag only when the character differs, so
    // repeated calls within one turn don't lose it. The returned pointer stays the same across
    // characters.
    m_character.Bind(character);
    return &m_character;
}

uint32_t CMvWorldGame::GetTimeMs() {
    return TimeGetMs();
}

bool CMvWorldGame::GetPrefFlag(uint32_t pref) {
    return PrefGetFlag(pref) != 0;
}

void CMvWorldGame::AddPrefNotify(IPrefNotify* notify) {
    PrefContextGet()->Subscribe(notify);
}

void CMvWorldGame::RemovePrefNotify(IPrefNotify* notify) {
    PrefContextGet()->Unsubscribe(notify);
}

IAgent* CMvWorldGame::GetActionChaseTarget() {
    IAgentSelection* selection = AgentSelectionContextGet();
    return selection ? selection->GetActionChaseSelection() : nullptr;
}

IAgent* CMvWorldGame::GetAttackTarget() {
    IAgentSelection* selection = AgentSelectionContextGet();
    return selection ? selection->GetAttackTarget() : nullptr;
}

void CMvWorldGame::AddSelectionNotify(IAgentSelectionNotify* notify) {
    if (IAgentSelection* selection = AgentSelectionContextGet())
        selection->AddNotify(notify);
}

void CMvWorldGame::RemoveSelectionNotify(IAgentSelectionNotify* notify) {
    if (IAgentSelection* selection = AgentSelectionContextGet())
        selection->RemoveNotify(notify);
}

bool CMvWorldGame::HasCamera() {
    return MvCamera() != nullptr;
}

void CMvWorldGame::GetCameraPositionAndTarget(Vec3* position, Vec3* target) {
    *position = {};
    *target = {};
    // Without a camera both outputs stay zero, so target minus position is a zero vector. The
    // field of view is required by the call and then discarded.
    if (::IWorldView* view = MvCamera()) {
        float fov = 0.0f;
        view->GetCameraView(0, position, target, &fov);
    }
}

bool CMvWorldGame::IsCameraInputActive() {
    ::IWorldView* view = MvCamera();
    return view && view->IsCameraInputActive();
}

void CMvWorldGame::RotateCameraYaw(float radians) {
    if (::IWorldView* view = MvCamera())
        view->RotateCamera(radians);
}

void CMvWorldGame::SetSteeringMode(uint32_t mode, bool on) {
    if (::IWorldView* view = MvCamera())
        view->SetCameraMode(static_cast<int>(mode), on ? 1 : 0);
}

void CMvWorldGame::SetCameraTarget(IAgent* agent) {
    if (::IWorldView* view = MvCamera())
        view->SetDuelingAgent(agent);
}

void CMvWorldGame::SetCameraAngles(float yaw, float pitch) {
    if (::IWorldView* view = MvCamera())
        view->SetCameraAngles(yaw, pitch);
}

void CMvWorldGame::GetWorldRay(const Vec2& screenPoint, Vec3* origin, Vec3* direction) {
    *origin = {};
    *direction = {};
    if (::IWorldView* view = MvCamera())
        view->GetWorldRay(&screenPoint, origin, direction);
}

bool CMvWorldGame::CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit) {
    ICollideScene* scene = CollideSceneGet();
    CollideHit record = {};
    // The order of the tests matters: a zero-length ray or a missing scene ends the test before
    // RayCast is called. On a false return the caller's hit is left untouched.
    if (from == to || !scene ||
        !scene->RayCast(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0}, mask, &record))
        return false;
    *hit = record.position;
    return true;
}

// A control is held while a key that stands for it (the key remap table)
// is down: the key state knows keys, not controls.
bool CMvWorldGame::IsControlHeld(uint32_t control) {
    // Indexed by key, holding the control that key stands for. Several keys may share a control,
    // and the first one found down decides: if remap[30] is 201 and key 30 is down, control 201 is
    // held.
    uint32_t remap[FRAME_KEYS];
    FrameGetKeyRemap(FRAME_KEYS, remap);
    for (uint32_t key = 0; key < FRAME_KEYS; ++key)
        if (remap[key] == control && FrameIsKeyDown(key))
            return true;
    return false;
}

Vec2 CMvWorldGame::GetStick(uint32_t stick) {
    Vec2 deflection{};
    FrameGetGamepadStick(stick, &deflection.x, &deflection.y);
    return deflection;
}

}  // namespace Movement

Movement::IMovementContext* MovementContextGet() {
    // Built on the first call, world before context because the context keeps a pointer to it;
    // statics are destroyed in reverse, so the world also outlives the context.
    static Movement::CMvWorldGame s_world;
    static Movement::CContext s_context(&s_world);
    return &s_context;
}
