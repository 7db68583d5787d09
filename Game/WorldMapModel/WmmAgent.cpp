/*
 * Shows a character on the world map and keeps its floor up to date. The constructor decides once
 * whether the agent is the controlled one: that one starts on the map layout's current floor and
 * listens for map changes, another starts on the floor of the area under it. A repeating timer
 * then checks the position of both kinds, and a second timer id ends the object through the model
 * context.
 */
#include "Game/WorldMapModel/WmmAgent.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/WorldMapModel/WmmContext.h"
#include "Game/WorldMapModel/WmmRenderer.h"

#include <cmath>

namespace WorldMapModel {

// Control wins over ownership, and ownership over attitude. A character with attitude 0 owned by
// the controlled character first gets WMM_ICON_ATTITUDE_0, then WMM_ICON_OWNED; an attitude
// outside 0 to 3 returns 0 before the owner is looked at.
uint32_t WmmAgentIconFor(IAgent* agent) {
    CharClient::IContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars && agent ? chars->GetCharacterByAgent(agent) : nullptr;
    ASSERTMSG(character, "character");
    if (!character)
        return 0;
    if (agent == chars->GetControlledAgent())
        return WMM_ICON_CONTROLLED;
    uint32_t icon = 0;
    switch (character->GetAttitudeTowardControlled()) {
    case 0:
        icon = WMM_ICON_ATTITUDE_0;
        break;
    case 1:
        icon = WMM_ICON_ATTITUDE_1;
        break;
    case 2:
    case 3:
        icon = WMM_ICON_ATTITUDE_2_3;
        break;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'character->GetAttitudeTowardAgent(controlledAgent)'");
        return 0;
    }
    // The null test also keeps a character without an owner from matching when there is no
    // controlled character.
    CharClient::CCharacter* owner = character->GetOwner();
    if (owner && owner == chars->GetControlledCharacter())
        icon = WMM_ICON_OWNED;
    return icon;
}

CWorldMapAgent::CWorldMapAgent(IAgent* agent)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_AGENT, 0),
      m_agent(agent),
      m_lastPosition{WORLD_MAP_UNSET_POSITION, WORLD_MAP_UNSET_POSITION, WORLD_MAP_UNSET_POSITION},
      m_floor(WMM_FLOOR_NONE),
      m_areaId(WMM_AREA_NONE) {
    ASSERTMSG(m_agent, "m_agent");
    // Leaves before any floor or timer is added, so an object without an agent stays inert.
    if (!m_agent)
        return;
    CharClient::IContext* chars = CharClientContext();
    if (chars && m_agent == chars->GetControlledAgent()) {
        MapLayoutClient::IContext* layout = MlCliContextGet();
        m_floor = layout ? layout->GetCurrentFloor() : WMM_FLOOR_NONE;
        if (layout)
            layout->AddNotify(this);
        m_agentFlags |= AGENT_FLAG_CONTROLLED;
    } else {
        // Fills position, area and floor together; CheckPosition hands the same values back at
        // each later look.
        WmmFollowArea(m_agent->GetPosition(), true, &m_lastPosition, &m_areaId, &m_floor);
    }
    AddFloor(m_floor);
    AddIn(TIMER_POSITION, WMM_FOLLOW_PERIOD_MS, nullptr);
}

// Goes by the flag set at construction, not by who is controlled now, so the removal matches the
// earlier AddNotify even if control has passed on.
CWorldMapAgent::~CWorldMapAgent() {
    if (IsControlled()) {
        if (MapLayoutClient::IContext* layout = MlCliContextGet())
            layout->RemoveNotify(this);
    }
}

// The position timer keeps running meanwhile, so the character is still followed until it is
// removed.
void CWorldMapAgent::ScheduleRemoval(uint32_t durationMs) {
    AddIn(TIMER_REMOVE, durationMs, nullptr);
}

uint32_t CWorldMapAgent::GetAgentId() const {
    return m_agent ? m_agent->GetAgentId() : 0;
}

CIGrModel* CWorldMapAgent::CreateModel(IWorldMapRenderer*) {
    const uint32_t icon = WmmAgentIconFor(m_agent);
    if (!icon)
        return nullptr;
    const float size = IsControlled() ? WMM_AGENT_CONTROLLED_SIZE : WMM_AGENT_SIZE;
    return WmmBuildQuadIcon(icon, {size, size});
}

Vec2 CWorldMapAgent::GetPosition(IWorldMapRenderer*) {
    const Vec3 position = m_agent ? m_agent->GetPosition() : Vec3{0.0f, 0.0f, 0.0f};
    return {position.x, position.y};
}

// Only the controlled character turns. The y axis is flipped: facing (1, 0) gives 0, facing (0, 1)
// gives minus a quarter turn.
float CWorldMapAgent::GetRotation(IWorldMapRenderer*) {
    if (!IsControlled() || !m_agent)
        return 0.0f;
    const Vec3 facing = m_agent->GetFacing();
    return std::atan2(-facing.y, facing.x);
}

float CWorldMapAgent::GetScale(IWorldMapRenderer* renderer) {
    if (IsControlled())
        return WmmRendererGetScale(renderer);
    return 2.0f * CWorldMapModel::GetScale(renderer);
}

// Only the controlled character's size follows the scale: at 0.5 it is 32 * 0.5 = 16, while others
// stay at 16.
Vec2 CWorldMapAgent::GetSize(IWorldMapRenderer* renderer) {
    if (!IsControlled())
        return {WMM_AGENT_SIZE, WMM_AGENT_SIZE};
    const float scale = GetScale(renderer);
    return {WMM_AGENT_CONTROLLED_SIZE * scale, WMM_AGENT_CONTROLLED_SIZE * scale};
}

void CWorldMapAgent::OnMapChanged(int32_t, const uint64_t&, uint32_t) {
    if (!IsControlled())
        return;
    if (MapLayoutClient::IContext* layout = MlCliContextGet())
        ReplaceFloor(&m_floor, layout->GetCurrentFloor());
}

void CWorldMapAgent::OnQueuedTimer(uint32_t id, IParam*) {
    if (id == TIMER_REMOVE) {
        // The context deletes this object here: nothing may follow.
        WmmContextGetOwn()->RemoveAgentObject(m_agent);
        return;
    }
    CheckPosition();
    // Each timer entry is queued for one look, so following would stop without this.
    AddIn(TIMER_POSITION, WMM_FOLLOW_PERIOD_MS, nullptr);
}

void CWorldMapAgent::CheckPosition() {
    // Works on a copy, so that m_floor still holds the old floor when ReplaceFloor gets both.
    int32_t floor = m_floor;
    if (m_agent && WmmFollowArea(m_agent->GetPosition(), false, &m_lastPosition, &m_areaId, &floor))
        ReplaceFloor(&m_floor, floor);
}

}  // namespace WorldMapModel
