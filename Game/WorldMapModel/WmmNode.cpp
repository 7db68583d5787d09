/*
 * Shows a gatherable gadget on the world map as an icon, with an arrow for each renderer. The
 * constructor subscribes to the gadget and to the loot context, and the destructor undoes both.
 * Notices from either end in RefreshAvailability, which asks WmmNodeIsAvailable and switches icons
 * and arrows to match. Arrow and rotation data are kept per renderer in m_resourceNodeData, which
 * OnRendererAdded must fill before OnShow runs.
 */
#include "Game/WorldMapModel/WmmNode.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Content/ContentCreature.h"
#include "Game/MapLayout/Cli/MlConst.h"

namespace WorldMapModel {
namespace {

// Without a gadget or agent this reports and answers the origin, so callers always get a usable
// position.
Vec3 WmmNodeAgentPosition(GadgetClient::IGadget* gadget) {
    IAgent* agent = gadget ? gadget->GetAgent() : nullptr;
    ASSERTMSG(agent, "agent");
    return agent ? agent->GetPosition() : Vec3{0, 0, 0};
}

bool WmmNodeIsActive(GadgetClient::IGadget* gadget) { return gadget->IsAnimationOverride(); }

}  // namespace

// Being open to interaction is enough. Otherwise the agent's lootable decides: a node that can no
// longer be used still counts while it holds loot and is not finished.
bool WmmNodeIsAvailable(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget, "m_gadget");
    IAgent* agent = gadget ? gadget->GetAgent() : nullptr;
    ASSERTMSG(agent, "agent");
    if (!agent)
        return false;
    if (gadget->CanInteract())
        return true;
    const LootClient::ILootable* lootable = LootCliContextGet()->FindLootableByAgent(agent->GetAgentId());
    return lootable && lootable->HasLoot() && !lootable->IsFinished();
}

CWorldMapResourceNode::CWorldMapResourceNode(GadgetClient::IGadget* gadget)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_RESOURCE_NODE, 0), m_gadget(gadget) {
    ASSERTMSG(m_gadget, "m_gadget");
    m_gadget->AddNotify(this);
    LootCliContextGet()->AddNotify(this);
    // The floor is looked up once, from where the agent stands now, while GetPosition asks the
    // agent at each call.
    AddFloor(MlConstGetFloorAt(WmmNodeAgentPosition(m_gadget), 0));
}

CWorldMapResourceNode::~CWorldMapResourceNode() {
    m_gadget->RemoveNotify(this);
    LootCliContextGet()->RemoveNotify(this);
}

void CWorldMapResourceNode::RefreshAvailability() {
    const bool available = WmmNodeIsAvailable(m_gadget);
    for (unsigned i = 0; i < m_resourceNodeData.Count(); ++i) {
        IWorldMapRenderer* renderer = m_resourceNodeData.At(i).renderer;
        CIGrModel* model = GetGraphicsModel(renderer);
        // A renderer without an icon, as when CreateModel answered null, is passed over along with
        // its arrow.
        if (!model)
            continue;
        GrModelSetEnabled(model, available);
        if (available)
            m_resourceNodeData.ShowArrow(renderer, GetLayer(renderer));
        else
            m_resourceNodeData.HideArrow(renderer);
    }
}

CIGrModel* CWorldMapResourceNode::CreateModel(IWorldMapRenderer*) {
    GadgetClient::IGadgetResourceNode* resourceNode = m_gadget->GetResourceNode();
    ASSERTMSG(resourceNode, "resourceNode");
    // A missing resource node gets the first value past the valid types, so the one range check
    // below covers both cases before the icon table is indexed.
    const uint32_t gatherType = resourceNode ? resourceNode->GetGatherType() : Content::GATHERING_TYPES;
    ASSERTMSG(gatherType < Content::GATHERING_TYPES, "resourceNode->GetGatherType() < Content::GATHERING_TYPES");
    if (gatherType >= Content::GATHERING_TYPES)
        return nullptr;
    CIGrModel* model = WmmBuildQuadIcon(WMM_ICON_RESOURCE_NODE[gatherType],
                                        {WMM_RESOURCE_NODE_ICON_SIZE, WMM_RESOURCE_NODE_ICON_SIZE});
    // The model may be built long after the last notice, so it takes the current availability
    // instead of waiting for the next one.
    if (model)
        GrModelSetEnabled(model, WmmNodeIsAvailable(m_gadget));
    return model;
}

void CWorldMapResourceNode::SetLayer(IWorldMapRenderer* renderer, int32_t layer) {
    // The base stores the layer first; the arrow then gets the same one.
    CWorldMapModel::SetLayer(renderer, layer);
    m_resourceNodeData.SetArrowLayer(renderer, layer);
}

Vec2 CWorldMapResourceNode::GetPosition(IWorldMapRenderer*) {
    const Vec3 position = WmmNodeAgentPosition(m_gadget);
    return {position.x, position.y};
}

Vec3 CWorldMapResourceNode::GetWorldPosition() const { return WmmNodeAgentPosition(m_gadget); }

float CWorldMapResourceNode::GetRotation(IWorldMapRenderer* renderer) {
    return m_resourceNodeData.GetRotation(renderer, "Rotation not found");
}

void CWorldMapResourceNode::OnRendererAdded(IWorldMapRenderer* renderer, int32_t, float mapRotation) {
    // The sign is turned around, here and in SetRotation: a map rotation of 0.5 is stored as -0.5,
    // which cancels the map's turn.
    m_resourceNodeData.Add(renderer, this, true, -mapRotation);
}

void CWorldMapResourceNode::OnRendererRemoved(IWorldMapRenderer* renderer) { m_resourceNodeData.Remove(renderer); }

void CWorldMapResourceNode::OnShow(IWorldMapRenderer* renderer) {
    ASSERTMSG(m_resourceNodeData.Find(renderer), "data");
    // The arrow needs both an animation override on the gadget and something left to take.
    if (WmmNodeIsActive(m_gadget) && WmmNodeIsAvailable(m_gadget))
        m_resourceNodeData.ShowArrow(renderer, GetLayer(renderer));
}

void CWorldMapResourceNode::OnHide(IWorldMapRenderer* renderer) { m_resourceNodeData.HideArrow(renderer); }

void CWorldMapResourceNode::SetRotation(IWorldMapRenderer* renderer, float mapRotation) {
    m_resourceNodeData.SetRotation(renderer, -mapRotation);
}

void CWorldMapResourceNode::UpdateChildOpacity(IWorldMapRenderer* renderer) {
    // A renderer with no arrow data is skipped quietly here, whereas OnShow asserts.
    if (m_resourceNodeData.Find(renderer))
        m_resourceNodeData.SetArrowOpacity(renderer, GetOpacity(renderer));
}

void CWorldMapResourceNode::OnGadgetStateChanged(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    if (gadget == m_gadget)
        RefreshAvailability();
}

void CWorldMapResourceNode::OnLootableHasLootChanged(LootClient::ILootable* lootable, uint32_t) {
    ASSERTMSG(lootable, "lootable");
    IAgent* agent = m_gadget->GetAgent();
    // The loot context's notice may concern another agent's lootable, so the agent ids are
    // compared before anything is refreshed.
    if (lootable && agent && lootable->GetAgentId() == agent->GetAgentId())
        RefreshAvailability();
}

}  // namespace WorldMapModel
