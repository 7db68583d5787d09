#pragma once
// The influence page's tests: content with upgrades of a 1000-second build,
// a guild whose influence is the guild client's own economy object (its
// queue filled as the server's updates fill it) with the player's rank
// permissions a test sets, and the guild window's fixture with that guild
// represented.

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Guild/GldCommon.h"
#include "Game/Guild/GuildConst.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"

#include <set>
#include <string>
#include <vector>

enum : uint32_t {
    GUILD_INFLUENCE_TEST_FORGE = 1,  // 1000 s to build, cost 300
    GUILD_INFLUENCE_TEST_WALL = 2,   // 1000 s to build, cost 100
    GUILD_INFLUENCE_TEST_TOWER = 3,  // 1 hour to build, cost 50
};

inline const char* const s_guildInfluenceTestContent =
    "<GuildUpgradeDef Name='Forge' DataId='1' UpgradeType='Unlock' BuildTime='16:40' Cost='300'>"
    "<TextName Id='1001'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Wall' DataId='2' UpgradeType='Unlock' BuildTime='16:40' Cost='100'>"
    "<TextName Id='1002'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Tower' DataId='3' UpgradeType='Unlock' BuildTime='1:00:00' Cost='50'>"
    "<TextName Id='1003'/></GuildUpgradeDef>";

// The rank's permissions decide what the guild allows; the economy object
// tells the guild's listeners of its changes.
class CGuildInfluenceTestGuild final : public GuildClient::CGldCliTestGuild, public GuildClient::IInfluenceOwner {
public:
    CGuildInfluenceTestGuild() : CGldCliTestGuild(9, u"Ember", u"EMBR"), m_influence(this) {
        m_groupObject.m_id = groupId;
        group = &m_groupObject;
        influenceObject = &m_influence;
    }

    // What a test sets and reads.
    std::set<uint32_t> permissions;
    std::vector<std::vector<uint32_t>> ordersSent;
    uint32_t boosts = 0;

    // The queue as the server's update gives it: {upgrade data id, seconds
    // of build left, 0 while waiting}, in queue order; queue item ids are
    // 100 + data id.
    struct Queued {
        uint32_t dataId;
        uint32_t seconds;
    };
    void SetQueue(const std::vector<Queued>& queue) {
        m_influence.BeginQueueUpdate();
        for (uint32_t index = 0; index < queue.size(); ++index)
            m_influence.UpdateQueueItem(100 + queue[index].dataId, index, GldCliFindUpgradeDef(queue[index].dataId),
                                        queue[index].seconds);
        m_influence.EndQueueUpdate();
    }
    // The app data's available influence, as the portal delivers it.
    void SetInfluence(int64_t amount) {
        m_influence.OnAppData(GuildCommon::GUILD_APP_DATA_KEY_INF_AVAILABLE, std::to_string(amount).c_str());
    }

    // GuildClient::IGuild
    bool CanBoostUpgradeTime(const GuildClient::CUpgradeQueued* upgrade) const override {
        return upgrade && m_influence.CanBoostUpgradeTime(upgrade);
    }
    int64_t GetAvailableInfluence() const override { return m_influence.GetInfluenceAvailable(); }
    bool CanBoostUpgrades() const override { return HasPermission(GuildConst::PERMISSION_KIND_BOOST_UPGRADE); }
    bool CanQueueUpgrades() const override { return HasPermission(GuildConst::PERMISSION_KIND_QUEUE_UPGRADE); }
    uint32_t BoostUpgradeTime(const GuildClient::CUpgradeQueued*) override {
        ++boosts;
        return nextRequestId++;
    }
    uint32_t SetUpgradeQueueOrder(uint32_t count, const uint32_t* queueItemIds) override {
        ordersSent.emplace_back(queueItemIds, queueItemIds + count);
        return nextRequestId++;
    }

    // GuildClient::IInfluenceOwner
    bool HasPermission(uint32_t kind) const override { return permissions.count(kind) != 0; }
    bool IsControlledGuild() const override { return true; }
    void OnActiveUpgradeAdded(const GuildClient::CActiveUpgrade*) override {}
    void OnActiveUpgradeRemoved(const GuildClient::CActiveUpgrade*) override {}
    void OnInfluenceChanged(int64_t previous) override { RaiseInfluenceChanged(previous); }
    void OnResearchLevelChanged(uint32_t category, uint32_t previousLevel) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnResearchLevelChanged(this, category, previousLevel); });
    }
    void OnTechItemAdded(const GuildClient::CTechInventoryItem*) override {}
    void OnTechItemRemoved(const Content::IGuildUpgradeDef*) override {}
    void OnTechItemChanged(const GuildClient::CTechInventoryItem*, uint32_t) override {}
    void OnQueuedUpgradeAdded(const GuildClient::CUpgradeQueued* upgrade) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnQueuedUpgradeAdded(this, upgrade); });
    }
    void OnQueuedUpgradeRemoved(const GuildClient::CUpgradeQueued* upgrade) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnQueuedUpgradeRemoved(this, upgrade); });
    }
    void OnQueuedUpgradeUpdated(const GuildClient::CUpgradeQueued* upgrade) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnQueuedUpgradeUpdated(this, upgrade); });
    }

private:
    PortalClient::CTestGroup m_groupObject;
    GuildClient::CInfluence m_influence;
};

// The player's rank record: only its identity matters.
class CGuildInfluenceTestRole final : public GuildClient::IRole {
public:
    bool CanEdit() const override { return false; }
    bool CanChangePermission(uint32_t) const override { return false; }
    uint32_t GetIcon() const override { return 0; }
    const char16_t* GetName() const override { return u"Quartermaster"; }
    PortalClient::IRole* GetPortalRole() const override { return nullptr; }
    bool HasPermission(uint32_t) const override { return false; }
    void Delete() override {}
    void SetNameAndIcon(const char16_t*, uint32_t) override {}
    void SetPermission(uint32_t, bool) override {}
    void SetOrder(uint32_t, bool) override {}
};

class CGuildInfluenceTestBase : public CGuildDialogTestBase {
protected:
    void SetUp() override {
        CGuildDialogTestBase::SetUp();
        if (IsSkipped())
            return;
        m_packs.Write(ContentTestCommonSource(s_guildInfluenceTestContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_guilds.Add(&m_economy);
        m_guilds.playerRole = &m_role;
        Represent(&m_economy);
    }
    // The player's rank now holds exactly these permissions, as the guild
    // tells its listeners.
    void GrantPermissions(std::set<uint32_t> kinds) {
        m_economy.permissions = std::move(kinds);
        m_economy.Notify([&](GuildClient::IGuildNotify* n) { n->OnRolePermissionsChanged(&m_economy, &m_role); });
    }
    static const Content::IGuildUpgradeDef* Upgrade(uint32_t dataId) { return GldCliFindUpgradeDef(dataId); }

    CContentTestThreadContext m_contentThread;
    CContentTestPacks m_packs;
    CGuildInfluenceTestGuild m_economy;
    CGuildInfluenceTestRole m_role;
};
