#pragma once
// The guild bank pages' tests: content with two vault bags (one that needs
// the deposit and withdraw permissions, one open to anyone), a tradable and
// an untradable item; a real bank session of the guild client whose owner
// grants the permissions a test names and reads the player's real
// inventory; the session's requests caught as wire bytes; the fixture of
// the item widgets on the recording device.

#include "Engine/Controls/CtlText.h"
#include "Game/Guild/Cli/GldCliBankSession.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Guild/Cli/GldCliMsgTestUtil.h"
#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

// Items and bank bags (data ids) and what the bags hold.
enum : uint32_t {
    GUILD_BANK_TEST_POTION = 1,
    GUILD_BANK_TEST_SEAL = 2,
    GUILD_BANK_TEST_ARMORY = 1,
    GUILD_BANK_TEST_CHEST = 2,
    GUILD_BANK_TEST_ARMORY_SLOTS = 4,
    GUILD_BANK_TEST_CHEST_SLOTS = 3,
    GUILD_BANK_TEST_ARMORY_COINS = 2500,
    GUILD_BANK_TEST_CHEST_COINS = 100000,
    GUILD_BANK_TEST_ARMORY_NAME = 40,
    GUILD_BANK_TEST_CHEST_NAME = 41,
};

inline constexpr char s_guildBankTestContent[] =
    "<ItemDef Name='Potion' DataId='1' Type='Key' Rarity='Basic'/>"
    "<ItemDef Name='Seal' DataId='2' Type='Key' Rarity='Basic' Flags='NoTrade'/>"
    "<GuildPermissionDef Name='Deposit' DataId='5' Permission='DepositStash'/>"
    "<GuildPermissionDef Name='Withdraw' DataId='6' Permission='Admin'/>"
    "<GuildUpgradeDef Name='Armory' DataId='1' UpgradeType='BankBag'>"
    "<BankBag MaxCoins='2500' MaxItems='4' DepositPermission='Deposit' WithdrawPermission='Withdraw'>"
    "<TextName Id='40'/></BankBag></GuildUpgradeDef>"
    "<GuildUpgradeDef Name='Chest' DataId='2' UpgradeType='BankBag'>"
    "<BankBag MaxCoins='100000' MaxItems='3'><TextName Id='41'/></BankBag></GuildUpgradeDef>";

// The structure of the coded text a text control shows ("id(n1=...)").
inline std::string GuildBankTestCoded(uint32_t text) {
    TFArray<char16_t> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return coded.Count() ? ErrorTestRender(coded.Ptr()) : std::string();
}

inline std::u16string GuildBankTestPlain(uint32_t text) {
    TFArray<char16_t> plain;
    CtlTextGetPlainText(text, &plain);
    return plain.Count() ? std::u16string(plain.Ptr()) : std::u16string();
}

// The wire bytes of a bag note request.
inline std::vector<uint8_t> GuildBankTestNoteRequest(uint8_t bag, const std::u16string& note) {
    CMsgTestBytes bytes = CMsgTestBytes().U16(GuildClient::GLD_MSG_SEND_BAG_NOTE).U8(bag);
    for (const char16_t c : note)
        bytes.U16(c);
    return bytes.U16(0).Vector();
}

// The session's owner: the permission kinds the player holds.
class CGuildBankTestOwner final : public GuildClient::IBankSessionOwner {
public:
    bool HasPermission(uint32_t kind) const override { return permissions.count(kind) != 0; }

    std::set<uint32_t> permissions;
};

class CGuildBankTestBase : public CItemWidgetsTestBase {
protected:
    const char* TestContent() const override { return s_guildBankTestContent; }
    // The armory in bag slot 0 and the chest in bag slot 2, finalized.
    void SetUp() override {
        if (!m_device.Open())
            GTEST_SKIP() << "no recording device";
        CItemWidgetsTestBase::SetUp();
        UiMaterialCache()->Startup();
        ASSERT_TRUE(m_inventory->SetBag(0, &m_bag));
        ASSERT_TRUE(m_inventory->SetInventorySlotCount(m_inventory->GetInventorySlotCount()));
        m_session = std::make_unique<GuildClient::CBankSession>(&m_owner);
        m_session->AddBag(0, GldCliFindUpgradeDef(GUILD_BANK_TEST_ARMORY));
        m_session->AddBag(2, GldCliFindUpgradeDef(GUILD_BANK_TEST_CHEST));
        m_session->Finalize();
        m_guilds.bankSession = m_session.get();
    }
    // The frames, then the session, then the character.
    void TearDown() override {
        FrameDestroyChildren(m_parent);
        m_guilds.bankSession = nullptr;
        m_session.reset();
        CItemWidgetsTestBase::TearDown();
        UiMaterialCache()->Shutdown();
        m_device.Close();
    }
    // A new item of the definition in the next free inventory slot.
    ItemClient::CItem* Carry(uint32_t defId) {
        ItemClient::CItem* item = Item(MakeItem(defId));
        EXPECT_TRUE(item && m_inventory->AddInventoryItem(item, m_nextSlot++, 0));
        return item;
    }

    CCtlDialogTestDevice m_device;
    const InvSlotTestDefs m_bagDefs;
    ChCliTest::CChCliTestItem m_bag{500, &m_bagDefs.bag20};
    uint32_t m_nextSlot = 0;
    GuildClient::CGldTestWire m_wire;
    CGuildBankTestOwner m_owner;
    std::unique_ptr<GuildClient::CBankSession> m_session;
    GuildClient::CGldCliTestContext m_guilds;
    GuildClient::CGldCliTestContextScope m_guildScope{&m_guilds};
};
