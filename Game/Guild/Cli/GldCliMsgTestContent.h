#pragma once
// The guild economy tests' content: vault bags with and without
// permissions, upgrades of each kind, an item and three colours, loaded
// into the calling thread's own context table.

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Guild/Cli/GldCliInfluence.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace GuildClient {

enum : uint32_t {
    GLD_TEST_VAULT          = 1,  // deposit needs kind 5, withdraw kind 0; 1000 coins
    GLD_TEST_OPEN_VAULT     = 2,  // no permission needed; 5000000000 coins
    GLD_TEST_BOOST          = 3,  // 1 hour to build, cost 100, runs 30 minutes
    GLD_TEST_BANNER         = 4,  // consumable, at most 3
    GLD_TEST_RESEARCH       = 5,  // needs Economy level 2 and a Boost in stock
    GLD_TEST_QUICK          = 6,  // 1.499 s to build
    GLD_TEST_HALF           = 7,  // 1.5 s to build
    GLD_TEST_ITEM           = 1,
    GLD_TEST_RED            = 10,
    GLD_TEST_GREEN          = 11,
    GLD_TEST_BLUE           = 12,
};

inline const char* const s_gldTestContent =
    "<SkillDef Name='Buff' Type='Ability' DataId='1'/>"
    "<ItemDef Name='Banner' DataId='1' Type='Key' Rarity='Basic'/>"
    "<ColorDef Name='Red' DataId='10'/><ColorDef Name='Green' DataId='11'/><ColorDef Name='Blue' DataId='12'/>"
    "<GuildPermissionDef Name='Deposit' DataId='5' Permission='DepositStash'/>"
    "<GuildPermissionDef Name='Withdraw' DataId='6' Permission='Admin'/>"
    "<GuildUpgradeDef Name='Vault' DataId='1' UpgradeType='BankBag' BuildTime='1:00:00' Cost='250'>"
    "<BankBag MaxCoins='1000' MaxItems='50' DepositPermission='Deposit' WithdrawPermission='Withdraw'/>"
    "</GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Open Vault' DataId='2' UpgradeType='BankBag'><BankBag MaxCoins='5000000000'/>"
    "</GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Boost' DataId='3' UpgradeType='Boost' BuildTime='1:00:00' Cost='100'>"
    "<Boost BuffDuration='30:00' SkillDef='Buff' Type='Default'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Banner' DataId='4' UpgradeType='Consumable' Cost='10'>"
    "<Consumable ItemDef='Banner' MaxAvailable='3' RechargeTime='12:00:00'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Research' DataId='5' UpgradeType='ResearchLevel' CategoryType='Economy'"
    " UpgradeLevel='2'><Prerequisite Name='Boost'/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Quick' DataId='6' UpgradeType='Unlock' BuildTime='1.499'/>"
    "<GuildUpgradeDef Name='Half' DataId='7' UpgradeType='Unlock' BuildTime='1.5'/>";

// The calling thread's context table with the test content loaded.
class CGldTestContent {
public:
    CGldTestContent() {
        m_packs.Write(ContentTestCommonSource(s_gldTestContent));
        EXPECT_TRUE(ContentLoadContent(0, nullptr));
    }
    static const Content::IGuildUpgradeDef* Upgrade(uint32_t dataId) { return GldCliFindUpgradeDef(dataId); }

private:
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

}  // namespace GuildClient
