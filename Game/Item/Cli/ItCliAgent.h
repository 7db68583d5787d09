#pragma once
// World items: the client object bound to the keyframed agent of each item
// that lies in the world, and the factory the agent world asks for it.
// Client context thread only.

#include "Core/Collections/NotifyList.h"
#include "Game/Agent/AgAgent.h"

#include <cstdint>

namespace ItemClient {

class CItem;

// Listeners of a world item's agent. Every event has an empty default.
class IItemAgentNotify {
public:
    virtual void OnItemAgentDestroyed() {}
    // tag points to the 16 bytes of the tag.
    virtual void OnItemAgentTagChanged(const uint8_t* tag) {}

protected:
    ~IItemAgentNotify() = default;
};

class IItemAgent {
public:
    // Seconds.
    virtual float GetCreateTime() const = 0;
    // Whether the world item is a weapon the controlled character can take up.
    virtual bool IsTakeableWeapon() const = 0;
    virtual IAgentKeyframed* GetAgent() const = 0;
    virtual CItem* GetItem() const = 0;
    virtual void AddNotify(IItemAgentNotify* listener) = 0;
    virtual void RemoveNotify(IItemAgentNotify* listener) = 0;
    // Tells the listeners the 16 bytes of a new tag.
    virtual void AnnounceTag(const uint8_t* tag) = 0;
    // Whether the world item shows its ground sparkle: every item lying in
    // the world does, until the server says otherwise.
    virtual bool WantsSparkle() const { return true; }
    virtual ~IItemAgent() = default;
};

enum : uint32_t {
    ITEM_AGENT_TAG_BYTES = 16,
};

class CItemAgent final : public IItemAgent, public IAgentKeyframedNotify {
public:
    // The item is the one whose id the agent carries; the creation data is
    // a u32 count of milliseconds.
    CItemAgent(IAgentKeyframed* agent, const AgentBehavior& data);
    CItemAgent(const CItemAgent&) = delete;
    CItemAgent& operator=(const CItemAgent&) = delete;

    float GetCreateTime() const override { return m_createTime; }
    bool IsTakeableWeapon() const override;
    IAgentKeyframed* GetAgent() const override { return m_iAgent; }
    CItem* GetItem() const override { return m_iItem; }
    void AddNotify(IItemAgentNotify* listener) override;
    void RemoveNotify(IItemAgentNotify* listener) override;
    void AnnounceTag(const uint8_t* tag) override;

    // The agent is ready: the item lies in the world.
    void OnCreated() override;
    // The agent goes: its listeners are told and the item is removed. The
    // item agent deletes itself when the agent unbinds it, its last call.
    void OnDestroy() override;
    void OnUnbound() override;
    // A 17-byte signal whose first byte is 0 carries a new tag.
    void OnSignal(uint32_t commandFlags, const AgentBehavior& behavior) override;

private:
    float m_createTime = 0.0f;
    IAgentKeyframed* m_iAgent;
    CItem* m_iItem = nullptr;
    TNotifyList<IItemAgentNotify> m_notifyList;
};

// Makes the item agent of each new item agent of the world.
class CItemAgentFactory final : public IAgentFactoryNotify {
public:
    IAgentNotify* Create(IAgent* agent, const AgentBehavior& behavior) override;
};

}  // namespace ItemClient
