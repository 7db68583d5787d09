#pragma once
// The upgrade list's and tech inventory's tests: the skinned dialog fixture
// with the error tests' decoder (a text shows its ids, "173622"), content
// of guild upgrades of every kind, a guild whose economy is a real
// influence fed by app data as the portal sends it (its events reach the
// guild's listeners), the guild context that names it the player's guild,
// and a portal context whose group listeners a test can tell of a rank
// change. What the guild was asked to queue or activate is written down.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextInt.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Guild/GldCommon.h"
#include "Game/Guild/GuildConst.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The upgrades' data ids: Architecture unless said otherwise.
enum : uint32_t {
    GUILD_UPGRADE_TEST_HALL = 11,         // unlock, 300
    GUILD_UPGRADE_TEST_VAULT = 12,        // bank bag, 100
    GUILD_UPGRADE_TEST_RALLY = 13,        // boost, 50, runs 30 minutes
    GUILD_UPGRADE_TEST_BANNER = 14,       // consumable, 10, at most 3
    GUILD_UPGRADE_TEST_MASONRY_1 = 15,    // research level 1, 200
    GUILD_UPGRADE_TEST_MASONRY_2 = 16,    // research level 2, 400, needs level 1 and Masonry 1
    GUILD_UPGRADE_TEST_TOWER = 17,        // unlock, needs level 2, 500
    GUILD_UPGRADE_TEST_KEEP = 18,         // unlock, needs level 1, 600
    GUILD_UPGRADE_TEST_DEV_HALL = 19,     // unlock for developers only
    GUILD_UPGRADE_TEST_OUTSOURCE = 20,    // outsourced queue, 80
    GUILD_UPGRADE_TEST_QUEUE_SLOT = 21,   // queue slot, 120
    GUILD_UPGRADE_TEST_MUSTER = 22,       // boost, 500, runs an hour
    GUILD_UPGRADE_TEST_MARKET = 31,       // Economy unlock, 10
};

inline const char* const s_guildUpgradeTestContent =
    "<SkillDef Name='Buff' Type='Ability' DataId='1'/>"
    "<ItemDef Name='Banner' DataId='1' Type='Key' Rarity='Basic'/>"
    "<GuildUpgradeDef Name='Hall' DataId='11' UpgradeType='Unlock'"
    " CategoryType='Architecture' Cost='300' BuildTime='2:00:00'><TextName Id='1011'/>"
    "<TextDescription Id='2011'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Vault' DataId='12' UpgradeType='BankBag'"
    " CategoryType='Architecture' Cost='100'><TextName Id='1012'/><TextDescription Id='2012'/>"
    "<BankBag MaxCoins='1000'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Rally' DataId='13' UpgradeType='Boost'"
    " CategoryType='Architecture' Cost='50'><TextName Id='1013'/><TextDescription Id='2013'/>"
    "<Boost BuffDuration='30:00' SkillDef='Buff' Type='Default'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Banner' DataId='14' UpgradeType='Consumable'"
    " CategoryType='Architecture' Cost='10'><TextName Id='1014'/><TextDescription Id='2014'/>"
    "<Consumable ItemDef='Banner' MaxAvailable='3' RechargeTime='12:00:00'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Masonry 1' DataId='15' UpgradeType='ResearchLevel'"
    " CategoryType='Architecture' Cost='200'><TextName Id='1015'/><TextDescription Id='2015'/>"
    "<ResearchLevel CategoryType='Architecture' UnlockLevel='1'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Masonry 2' DataId='16' UpgradeType='ResearchLevel'"
    " CategoryType='Architecture' Cost='400' UpgradeLevel='1'><TextName Id='1016'/>"
    "<TextDescription Id='2016'/><Prerequisite Name='Masonry 1'/>"
    "<ResearchLevel CategoryType='Architecture' UnlockLevel='2'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Tower' DataId='17' UpgradeType='Unlock'"
    " CategoryType='Architecture' Cost='500' UpgradeLevel='2'><TextName Id='1017'/>"
    "<TextDescription Id='2017'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Keep' DataId='18' UpgradeType='Unlock'"
    " CategoryType='Architecture' Cost='600' UpgradeLevel='1'><TextName Id='1018'/>"
    "<TextDescription Id='2018'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Dev Hall' DataId='19' UpgradeType='Unlock' CategoryType='Architecture'"
    " Flags='DevOnly'/>"
    "<GuildUpgradeDef Name='Outsource' DataId='20' UpgradeType='QueueOutsource'"
    " CategoryType='Architecture' Cost='80'><TextName Id='1020'/><TextDescription Id='2020'/>"
    "</GuildUpgradeDef><GuildUpgradeDef Name='Queue Slot' DataId='21' UpgradeType='Queue'"
    " CategoryType='Architecture' Cost='120'><TextName Id='1021'/><TextDescription Id='2021'/>"
    "<Queue AdditionalSlots='1'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Muster' DataId='22' UpgradeType='Boost'"
    " CategoryType='Architecture' Cost='500'><TextName Id='1022'/><TextDescription Id='2022'/>"
    "<Boost BuffDuration='1:00:00' SkillDef='Buff' Type='Default'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Market' DataId='31' UpgradeType='Unlock'"
    " CategoryType='Economy' Cost='10'><TextName Id='1031'/><TextDescription Id='2031'/></GuildUpgradeDef>";

// A guild of the test with a real influence; the permission kinds its
// client role has.
class CGuildUpgradeTestGuild final : public GuildClient::CGldCliTestGuild, public GuildClient::IInfluenceOwner {
public:
    CGuildUpgradeTestGuild() : CGldCliTestGuild(1, u"Ember", u"EMBR") { influenceObject = &economy; }

    // App data as the portal sends it.
    void SetInfluence(int64_t amount) {
        economy.OnAppData(GuildCommon::GUILD_APP_DATA_KEY_INF_AVAILABLE, std::to_string(amount).c_str());
    }
    // A count of 0 takes the upgrade out of stock.
    void SetStock(uint32_t upgradeId, uint32_t count) {
        economy.OnIndexedAppData(GuildCommon::GUILD_APP_DATA_KEY_TECH_INVENTORY, upgradeId,
                                 count ? std::to_string(count).c_str() : "");
    }
    void SetResearchLevel(uint32_t category, uint32_t level) {
        economy.OnIndexedAppData(GuildCommon::GUILD_APP_DATA_KEY_UPGRADE_LEVEL, category,
                                 level ? std::to_string(level).c_str() : "");
    }
    // The build queue as the game server sends it: upgrade ids in order.
    void SetQueue(const std::vector<uint32_t>& upgradeIds) {
        economy.BeginQueueUpdate();
        for (uint32_t index = 0; index < upgradeIds.size(); ++index)
            economy.UpdateQueueItem(index + 1, index, GldCliFindUpgradeDef(upgradeIds[index]), 0);
        economy.EndQueueUpdate();
    }

    // GuildClient::IGuild: the checks are the influence's and the role's.
    bool CanActivateTechItem(const GuildClient::CTechInventoryItem* techItem) const override {
        return techItem && HasPermission(GuildConst::PERMISSION_KIND_ACTIVATE_TECH);
    }
    bool CanQueueGuildUpgrade(const Content::IGuildUpgradeDef* upgradeDef) const override {
        return economy.CanQueueGuildUpgrade(upgradeDef);
    }
    uint32_t ActivateTechItem(const GuildClient::CTechInventoryItem* techItem) override {
        activated.push_back(techItem->GetUpgradeDef()->GetDataId());
        return nextRequestId++;
    }
    uint32_t QueueGuildUpgrade(const Content::IGuildUpgradeDef* upgradeDef) override {
        queued.push_back(upgradeDef->GetDataId());
        return nextRequestId++;
    }
    int64_t GetAvailableInfluence() const override { return economy.GetInfluenceAvailable(); }

    // GuildClient::IInfluenceOwner
    bool HasPermission(uint32_t kind) const override { return permissions.count(kind) != 0; }
    bool IsControlledGuild() const override { return true; }
    void OnActiveUpgradeAdded(const GuildClient::CActiveUpgrade* upgrade) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnActiveUpgradeAdded(this, upgrade); });
    }
    void OnActiveUpgradeRemoved(const GuildClient::CActiveUpgrade* upgrade) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnActiveUpgradeRemoved(this, upgrade); });
    }
    void OnInfluenceChanged(int64_t previous) override { RaiseInfluenceChanged(previous); }
    void OnResearchLevelChanged(uint32_t category, uint32_t previous) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnResearchLevelChanged(this, category, previous); });
    }
    void OnTechItemAdded(const GuildClient::CTechInventoryItem* item) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnTechItemAdded(this, item); });
    }
    void OnTechItemRemoved(const Content::IGuildUpgradeDef* upgradeDef) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnTechItemRemoved(this, upgradeDef); });
    }
    void OnTechItemChanged(const GuildClient::CTechInventoryItem* item, uint32_t previous) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnTechItemChanged(this, item, previous); });
    }
    void OnQueuedUpgradeAdded(const GuildClient::CUpgradeQueued* upgrade) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnQueuedUpgradeAdded(this, upgrade); });
    }
    void OnQueuedUpgradeRemoved(const GuildClient::CUpgradeQueued* upgrade) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnQueuedUpgradeRemoved(this, upgrade); });
    }
    void OnQueuedUpgradeUpdated(const GuildClient::CUpgradeQueued* upgrade) override {
        Notify([&](GuildClient::IGuildNotify* n) { n->OnQueuedUpgradeUpdated(this, upgrade); });
    }

    std::set<uint32_t> permissions = {GuildConst::PERMISSION_KIND_QUEUE_UPGRADE,
                                      GuildConst::PERMISSION_KIND_ACTIVATE_TECH};
    std::vector<uint32_t> activated;
    std::vector<uint32_t> queued;
    GuildClient::CInfluence economy{this};
};

// The portal's group listeners, and the client user.
class CGuildUpgradeTestPortal final : public PortalClient::CTestContext {
public:
    PortalClient::IUser* GetClientUser() override { return &own; }
    void AddGroupNotify(PortalClient::IGroupNotify* notify) override {
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveGroupNotify(PortalClient::IGroupNotify* notify) override { std::erase(listeners, notify); }
    void RaiseMemberRoleChanged(PortalClient::IGroup* group, PortalClient::IUser* user) {
        for (PortalClient::IGroupNotify* notify : std::vector(listeners))
            notify->OnGroupMemberRoleChanged(group, user, u"Officer");
    }

    PortalClient::CTestUser own;
    std::vector<PortalClient::IGroupNotify*> listeners;
};

// The content, the guild and the contexts that name it the player's; the
// fixtures install them once their frame system runs, and remove them
// before it ends.
class CGuildUpgradeTestWorld {
public:
    void Install() {
        m_packs.Write(ContentTestCommonSource(s_guildUpgradeTestContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        Agent::AgentTimerHeapSet(&heap);
        guild.group = &group;
        guilds.Add(&guild);
        guilds.controlledGuild = &guild;
        GldCliContextSet(&guilds);
        PlCliContextSet(&portal);
    }
    void Remove() {
        GldCliContextSet(nullptr);
        PlCliContextSet(nullptr);
        Agent::AgentTimerHeapSet(nullptr);
    }

    Agent::CAgentTimerHeap heap;
    PortalClient::CTestGroup group;
    CGuildUpgradeTestGuild guild;
    GuildClient::CGldCliTestContext guilds;
    CGuildUpgradeTestPortal portal;

private:
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

class CGuildUpgradeTestBase : public CErrorSkinTest {
protected:
    void SetUp() override {
        CErrorSkinTest::SetUp();
        if (!IsSkipped())
            m_world.Install();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            EXPECT_EQ(m_asserts.Texts(), m_expectedAsserts);
            FrameDestroyChildren(m_parent);
            Advance();
            m_world.Remove();
        }
        CErrorSkinTest::TearDown();
    }

    static const Content::IGuildUpgradeDef* Upgrade(uint32_t dataId) { return GldCliFindUpgradeDef(dataId); }
    // The ids a text control shows.
    static std::string Shown(uint32_t textFrame) { return textFrame ? Decoded(textFrame) : std::string("(none)"); }
    static std::string Label(uint32_t button) {
        TFArray<char16_t> label;
        CtlBtnGetLabel(button, &label);
        const std::u16string text = label.Count() ? std::u16string(label.Ptr()) : std::u16string();
        return std::string(text.begin(), text.end());
    }
    // The colour a text control was given (0: its style's).
    static uint32_t TextColor(uint32_t textFrame) {
        const auto* text = textFrame ? static_cast<const CtlText::CCtlText*>(FrameGetObject(textFrame)) : nullptr;
        return text ? text->BaseState().textColor : 0;
    }
    // The child codes of a frame list's items, first to last.
    static std::vector<uint32_t> Codes(uint32_t list) {
        std::vector<uint32_t> codes;
        uint32_t frame = 0;
        uint32_t code = 0;
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &frame, &code);
        while (frame) {
            codes.push_back(code);
            CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_AFTER, code, &frame, &code);
        }
        return codes;
    }

    // Every assertion of a test is one it expects.
    CAssertCatcher m_asserts;
    std::vector<std::string> m_expectedAsserts;
    CGuildUpgradeTestWorld m_world;
    Agent::CAgentTimerHeap& m_heap = m_world.heap;
    PortalClient::CTestGroup& m_group = m_world.group;
    CGuildUpgradeTestGuild& m_guild = m_world.guild;
    GuildClient::CGldCliTestContext& m_guilds = m_world.guilds;
    CGuildUpgradeTestPortal& m_portal = m_world.portal;
};
