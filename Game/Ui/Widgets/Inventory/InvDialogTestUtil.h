#pragma once
// The inventory window's tests: the frame fixture of the game's skins
// with a controlled player whose character has an inventory of two bags
// (bag slot 0: 20 slots, bag slot 1: 10 slots, bag slot 2 empty), items
// the test owns, the inventory's requests as lines, and the bag-state and
// one-grid preferences at their defaults before and after.

#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"

#include <memory>
#include <vector>

class CInvWindowTestBase : public CCtlSkinTestBase {
protected:
    static constexpr uint32_t AGENT = 31;

    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        PrefReinit();
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        m_inventory = &ChCliTest::ChCliTestAdoptInventory(m_character);
        ASSERT_TRUE(m_character->Finalize());
        ASSERT_TRUE(m_player.SetControlledCharacter(AGENT));
        ASSERT_TRUE(m_inventory->SetBag(0, Make(&m_defs.bag20)));
        ASSERT_TRUE(m_inventory->SetBag(1, Make(&m_defs.bag10)));
        ASSERT_TRUE(m_inventory->SetInventorySlotCount(m_inventory->GetInventorySlotCount()));
    }
    // The frames go before the character, the character before its items.
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDestroyChildren(m_parent);
            m_player.ForgetCharacter(m_character);
            CharClientContext()->SetControlledPlayer(nullptr);
            CharClientContext()->RemoveCharacter(m_character);
            PrefReinit();
        }
        CCtlSkinTestBase::TearDown();
        m_items.clear();
    }

    ItemClient::CItem* Make(const Content::IItemDef* def) {
        m_items.push_back(std::make_unique<ChCliTest::CChCliTestItem>(uint32_t(m_items.size() + 1), def));
        return m_items.back().get();
    }
    ItemClient::CItem* Put(uint32_t slot, const Content::IItemDef* def) {
        ItemClient::CItem* item = Make(def);
        EXPECT_TRUE(m_inventory->AddInventoryItem(item, slot, 0)) << slot;
        return item;
    }

    InvSlotTestDefs m_defs;
    CInvSlotTestRequests m_requests;
    ChCliTest::CChCliTestAgent m_agent{AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CPlayer m_player{9, u"Alda", CharClient::PlayerGuid{}.bytes};
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    std::vector<std::unique_ptr<ChCliTest::CChCliTestItem>> m_items;
};
