#pragma once
// The player's reward manager: the dungeon reward offer the server
// presents (message 205), the player's choice of it (request 58), and the
// forge's four-ingredient recipes. Client context thread only.

#include "Core/Collections/TagList.h"

#include <cstdint>

namespace Content {
class IDungeonRewardsDef;
class IVorlaithEntryDef;
}  // namespace Content
namespace ItemClient {
class IItem;
}  // namespace ItemClient

namespace CharClient {

class IRewardMgr;

enum : uint32_t {
    // The ingredients of a forge recipe.
    REWARD_FORGE_INGREDIENTS = 4,
};

// Listeners of the reward manager; every operation has an empty default.
class IRewardMgrNotify {
public:
    virtual void OnDungeonRewardsChanged(IRewardMgr* mgr) {}
    virtual void OnRewardMgrDestroyed(IRewardMgr* mgr) {}

protected:
    ~IRewardMgrNotify() = default;
};

// Where the reward managers send their request; the character protocol
// unless a test sets another (ChCliRewardMgrSetRequests).
class IRewardRequests {
public:
    virtual bool SendRewardChoice(uint32_t choice) = 0;

protected:
    ~IRewardRequests() = default;
};

class IRewardMgr {
public:
    // The offer, or null.
    virtual const Content::IDungeonRewardsDef* GetDungeonRewards() const = 0;
    // Drops the offer (no notification) and sends the choice.
    virtual void ChooseDungeonReward(uint32_t choice) = 0;
    // The forge's recipe of four ingredients; false when nothing was sent.
    virtual bool SubmitForgeRecipe(const Content::IVorlaithEntryDef* entryDef, ItemClient::IItem* const* items,
                                   uint32_t itemCount) = 0;
    // A listener is kept once; removing an absent one is ignored.
    virtual void AddNotify(IRewardMgrNotify* notify) = 0;
    virtual void RemoveNotify(IRewardMgrNotify* notify) = 0;

protected:
    ~IRewardMgr() = default;
};

class CRewardMgr final : public IRewardMgr {
public:
    CRewardMgr() = default;
    // Tells the listeners OnRewardMgrDestroyed.
    ~CRewardMgr();
    CRewardMgr(const CRewardMgr&) = delete;
    CRewardMgr& operator=(const CRewardMgr&) = delete;

    const Content::IDungeonRewardsDef* GetDungeonRewards() const override { return m_dungeonRewards; }
    void ChooseDungeonReward(uint32_t choice) override;
    bool SubmitForgeRecipe(const Content::IVorlaithEntryDef* entryDef, ItemClient::IItem* const* items,
                           uint32_t itemCount) override;
    void AddNotify(IRewardMgrNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(IRewardMgrNotify* notify) override { m_notifyList.RemoveTag(notify); }

    // The offer of message 205; tells the listeners.
    void SetDungeonRewards(const Content::IDungeonRewardsDef* rewardsDef);

private:
    TTagList<IRewardMgrNotify> m_notifyList;
    const Content::IDungeonRewardsDef* m_dungeonRewards = nullptr;
};

}  // namespace CharClient

// Null: the character protocol on the game connection.
void ChCliRewardMgrSetRequests(CharClient::IRewardRequests* requests);
