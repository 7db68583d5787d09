/*
 * Binds a keyframed agent of the world to the client item whose id it carries. The factory makes
 * the object, OnCreated puts the item at the agent and tells the context, signals bring new tags
 * to the listeners, and OnDestroy followed by OnUnbound takes away the item and then the object.
 * The item is looked up once, in the constructor, and can stay null for good, so the methods that
 * work on it test it first.
 */
#include "Game/Item/Cli/ItCliAgent.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/ConstItem.h"

#include <cstring>

namespace ItemClient {

namespace {

enum : uint32_t {
    ITEM_AGENT_SIGNAL_BYTES = 1 + ITEM_AGENT_TAG_BYTES,
};

const float ITEM_AGENT_MS_PER_SECOND = 1000.0f;

}  // namespace

CItemAgent::CItemAgent(IAgentKeyframed* agent, const AgentBehavior& data) : m_iAgent(agent) {
    ASSERTMSG(m_iAgent, "m_iAgent");
    if (!m_iAgent)
        return;
    ASSERTMSG(m_iAgent->GetType() == AGENT_TYPE_ITEM, "m_iAgent->GetType() == AGENT_TYPE_ITEM");
    CContext* context = ItCliContextGet();
    const uint32_t itemId = m_iAgent->GetCreationValue();
    // An id of 0 is held back because GetItem asserts on it; it ends in the same error line as an
    // unknown id.
    m_iItem = context && itemId ? context->GetItem(itemId) : nullptr;
    // The server names the item: one it never sent is its fault, not ours.
    if (!m_iItem)
        LogMsg(LOG_SEVERITY_ERROR, "Item client: agent %u names item %u, which the client does not know",
               m_iAgent->GetAgentId(), itemId);
    // The item is bound by now, so data of the wrong size costs only the create time, which stays
    // 0.
    if (data.bytes != sizeof(uint32_t)) {
        LogMsg(LOG_SEVERITY_ERROR, "Item client: the create data of agent %u has %u bytes, not 4",
               m_iAgent->GetAgentId(), data.bytes);
        return;
    }
    uint32_t createMs;
    // Copied bytewise, since a byte pointer promises no alignment for a u32. A count of 2500
    // becomes 2.5 seconds.
    std::memcpy(&createMs, data.Data(), sizeof(createMs));
    m_createTime = static_cast<float>(createMs) / ITEM_AGENT_MS_PER_SECOND;
}

// A bundle asks the controlled character's inventory, and the client has
// no controlled character yet.
bool CItemAgent::IsTakeableWeapon() const {
    if (!m_iItem)
        return false;
    const Content::IItemDef* def = m_iItem->GetDef();
    if (!def || (def->GetFlags() & ConstItem::ITEM_FLAG_MONSTER_ONLY) || def->GetItemType() != Content::ITEM_TYPE_WEAPON)
        return false;
    return !ItemDefIsBundle(def);
}

void CItemAgent::AddNotify(IItemAgentNotify* listener) {
    if (!m_notifyList.Contains(listener))
        m_notifyList.Add(listener);
}

void CItemAgent::RemoveNotify(IItemAgentNotify* listener) {
    m_notifyList.Remove(listener);
}

// Without its item the agent stands for nothing.
void CItemAgent::OnCreated() {
    CContext* context = ItCliContextGet();
    if (!m_iItem || !context)
        return;
    // Comes before the notification, so that the context's listeners find the item already at its
    // agent.
    m_iItem->SetItemAgent(this);
    context->NotifyItemAgentCreated(m_iItem);
}

void CItemAgent::OnDestroy() {
    // The listeners come first, while GetItem still answers the item; the pointer is cleared once
    // the item is destroyed.
    m_notifyList.Walk([](IItemAgentNotify* notify) { notify->OnItemAgentDestroyed(); });
    if (m_iItem)
        m_iItem->Destroy();
    m_iItem = nullptr;
}

// The agent's last call: it forgets the object.
void CItemAgent::OnUnbound() {
    delete this;
}

// A signal of another size has no tag to pass on.
void CItemAgent::OnSignal(uint32_t, const AgentBehavior& behavior) {
    // Empty signals and those with another first byte are dropped silently; only a first byte of 0
    // makes a wrong size an assertion.
    if (!behavior.bytes || behavior.Data()[0] != 0)
        return;
    ASSERTMSG(behavior.bytes == ITEM_AGENT_SIGNAL_BYTES, "m_dataBytes == sizeof(T)");
    if (behavior.bytes != ITEM_AGENT_SIGNAL_BYTES)
        return;
    AnnounceTag(behavior.Data() + 1);
}

void CItemAgent::AnnounceTag(const uint8_t* tag) {
    m_notifyList.Walk([tag](IItemAgentNotify* notify) { notify->OnItemAgentTagChanged(tag); });
}

IAgentNotify* CItemAgentFactory::Create(IAgent* agent, const AgentBehavior& behavior) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return nullptr;
    ASSERTMSG(agent->GetCategory() == AGENT_CATEGORY_KEYFRAMED, "agent->GetCategory() == AGENT_CATEGORY_KEYFRAMED");
    IAgentKeyframed* keyframed = agent->AsKeyframed();
    if (!keyframed)
        return nullptr;
    // The factory keeps no pointer: the object lives until its own OnUnbound.
    return new CItemAgent(keyframed, behavior);
}

}  // namespace ItemClient
