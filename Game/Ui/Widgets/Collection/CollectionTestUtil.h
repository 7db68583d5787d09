#pragma once
// The collections page's tests: content with three items (a stacking ore,
// a stacking gem, a cape that does not stack), a miniature of the gem,
// and four collections (one of
// ore and gem, a competitive one, a hidden one, and a wardrobe that gives
// its cape out one at a time); the controlled player's real collection
// manager with the requests it sends as lines; the item widgets' fixture
// on the recording device with a bag of 20 slots.

#include "Game/Char/Cli/ChCliCollection.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Collection/Collection.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

enum : uint32_t {
    COLLECTION_TEST_ORE = 1,
    COLLECTION_TEST_CAPE = 2,
    COLLECTION_TEST_GEM = 3,
    COLLECTION_TEST_TROPHIES = 1,
    COLLECTION_TEST_ARENA = 2,
    COLLECTION_TEST_HIDDEN = 3,
    COLLECTION_TEST_WARDROBE = 4,
    // The trophies' collectibles: the ore at slot index 0, the gem at 3.
    COLLECTION_TEST_ORE_SLOT = 0,
    COLLECTION_TEST_GEM_SLOT = 3,
    COLLECTION_TEST_CAPE_SLOT = 1,
    COLLECTION_TEST_MINIPET = 7,
};

inline constexpr char s_collectionTestContent[] =
    "<ItemDef Name='Ore' DataId='1' Type='CraftingMaterial' Rarity='Basic'/>"
    "<ItemDef Name='Cape' DataId='2' Type='Trophy' Rarity='Basic'/>"
    "<ItemDef Name='Gem' DataId='3' Type='Trophy' Rarity='Basic'/>"
    "<AffinityDef Name='Affinity' Type='Intrinsic' DefaultAttitude='Friendly'/>"
    "<FamilyDef Name='Family' Affinity='Affinity'/>"
    "<SpeciesDef Name='Species' DataId='1' Family='Family' Habitat='None' Sex='None'/>"
    "<MinipetDef Name='Pup' DataId='7' Species='Species' Item='Gem'/>"
    "<CollectionDef Name='Trophies' DataId='1'><TextName Id='60'/><TextProgressFormat Id='61'/>"
    "<Collectible Item='Ore' SlotIndex='0'/><Collectible Item='Gem' SlotIndex='3'/></CollectionDef>"
    "<CollectionDef Name='Arena' DataId='2' Flags='Pvp'><TextName Id='62'/><TextProgressFormat Id='63'/>"
    "<Collectible Item='Ore' SlotIndex='0'/></CollectionDef>"
    "<CollectionDef Name='Hidden' DataId='3' Flags='Disable'><TextName Id='64'/><TextProgressFormat Id='65'/>"
    "<Collectible Item='Gem' SlotIndex='0'/></CollectionDef>"
    "<CollectionDef Name='Wardrobe' DataId='4' Flags='InfiniteWithdraw'><TextName Id='66'/>"
    "<TextProgressFormat Id='67'/><Collectible Item='Cape' SlotIndex='1'/></CollectionDef>";

class CCollectionTestRequests final : public CharClient::ICollectionRequests {
public:
    bool SendAddToCollection(uint16_t collectionId, uint16_t slotIndex, uint32_t itemId, uint8_t quantity) override {
        return Add("add " + std::to_string(collectionId) + "/" + std::to_string(slotIndex) + " #" +
                   std::to_string(itemId) + " x" + std::to_string(quantity));
    }
    bool SendRemoveFromCollection(uint16_t collectionId, uint16_t slotIndex, uint8_t locationType,
                                  uint16_t locationIndex, uint8_t quantity) override {
        return Add("remove " + std::to_string(collectionId) + "/" + std::to_string(slotIndex) + " to " +
                   std::to_string(locationType) + ":" + std::to_string(locationIndex) + " x" +
                   std::to_string(quantity));
    }
    bool SendMoveFromMiniDeck(uint16_t, uint16_t, uint32_t, uint8_t) override { return Add("from deck"); }
    bool SendMoveToMiniDeck(uint16_t, uint16_t, uint32_t, uint8_t) override { return Add("to deck"); }

    std::vector<std::string> Take() { return std::exchange(sent, {}); }

    std::vector<std::string> sent;

private:
    bool Add(const std::string& line) {
        sent.push_back(line);
        return true;
    }
};

class CCollectionTestBase : public CItemWidgetsTestBase {
protected:
    const char* TestContent() const override { return s_collectionTestContent; }
    void SetUp() override {
        if (!m_device.Open())
            GTEST_SKIP() << "no recording device";
        CItemWidgetsTestBase::SetUp();
        UiMaterialCache()->Startup();
        ASSERT_TRUE(m_inventory->SetBag(0, &m_bag));
        ASSERT_TRUE(m_inventory->SetInventorySlotCount(m_inventory->GetInventorySlotCount()));
        // The own character's inventory takes what comes out of a collection.
        ASSERT_TRUE(CharClientContext()->GetControlledPlayer()->SetOwnedCharacter(CItemWidgetsTestWorld::AGENT));
        ChCliCollectionMgrSetRequests(&m_requests);
    }
    void TearDown() override {
        if (IsSkipped())
            return;
        FrameDestroyChildren(m_parent);
        ChCliCollectionMgrSetRequests(nullptr);
        CItemWidgetsTestBase::TearDown();
        UiMaterialCache()->Shutdown();
        m_device.Close();
    }
    static CharClient::CCollectionMgr& Manager() {
        return static_cast<CharClient::CCollectionMgr&>(*Ui::Collection::CollectionManager());
    }
    // The server's collection: counts of the slot indexes given.
    static void Store(uint32_t collectionId, const std::vector<std::pair<uint32_t, uint8_t>>& counts) {
        std::vector<uint32_t> words(1);
        std::vector<uint8_t> values;
        for (const auto& [slot, count] : counts) {
            words.resize(std::max<size_t>(words.size(), slot / 32 + 1));
            words[slot / 32] |= 1u << (slot % 32);
            values.push_back(count);
        }
        Manager().AddCollection(collectionId, words.data(), uint32_t(words.size()), values.data(),
                                uint32_t(values.size()));
    }
    // A new item of the definition in the next free inventory slot.
    ItemClient::CItem* Carry(uint32_t defId, uint32_t slot) {
        ItemClient::CItem* item = Item(MakeItem(defId));
        EXPECT_TRUE(item && m_inventory->AddInventoryItem(item, slot, 0));
        return item;
    }

    CCtlDialogTestDevice m_device;
    const InvSlotTestDefs m_bagDefs;
    ChCliTest::CChCliTestItem m_bag{500, &m_bagDefs.bag20};
    CCollectionTestRequests m_requests;
};
