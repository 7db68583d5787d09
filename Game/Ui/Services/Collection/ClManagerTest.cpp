// The collection item lookup over content of the test's own: an item
// listed by two collections, one listed by one, one listed by none, and an
// entry whose item content lacks; items are made by the item context.

#include "Game/Ui/Services/Collection/ClManager.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum : uint32_t {
    CL_TEST_BANNER = 1,
    CL_TEST_TOOTH = 2,
    CL_TEST_PLUME = 3,
    CL_TEST_WARDROBE = 1,
    CL_TEST_TROPHIES = 2,
    CL_TEST_CONTENT_TYPE_COLLECTION = 3,
};

const char* const s_clTestItems =
    "<ItemDef Name='Banner' DataId='1' Type='Key' Rarity='Basic'/>"
    "<ItemDef Name='Tooth' DataId='2' Type='Trophy' Rarity='Basic'/>"
    "<ItemDef Name='Plume' DataId='3' Type='Trophy' Rarity='Basic'/>";
const char* const s_clTestCollections =
    "<CollectionDef Name='Wardrobe' DataId='1'><Collectible Item='Tooth' SlotIndex='0'/>"
    "<Collectible Item='Missing' SlotIndex='1'/><Collectible Item='Banner' SlotIndex='2'/></CollectionDef>"
    "<CollectionDef Name='Trophies' DataId='2'><Collectible Item='Tooth' SlotIndex='0'/></CollectionDef>"
    "<CollectionDef Name='Empty' DataId='3'/>";

class ClManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Load(std::string(s_clTestItems) + s_clTestCollections); }
    void TearDown() override { ItCliContextGet()->DestroyAllItems(); }

    // The items go with the content they were made of.
    void Load(const std::string& body) {
        if (ItemClient::CContext* items = ItCliContextGet())
            items->DestroyAllItems();
        ContentDataRelease();
        m_packs.Write(ContentTestCommonSource(body));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        for (uint32_t defId : {CL_TEST_BANNER, CL_TEST_TOOTH, CL_TEST_PLUME})
            ASSERT_NE(ItCliTestCreateItem(10 + defId, defId), nullptr) << defId;
    }
    static const ItemClient::IItem* Item(uint32_t defId) { return ItCliContextGet()->GetItem(10 + defId); }
    static const Content::ICollectionDef* Collection(uint32_t dataId) { return CnContextGet()->GetCollection(dataId); }
    // Of the collections that list the item, the last in content order.
    static const Content::ICollectionDef* LastListing(uint32_t itemDefId) {
        const Content::ICollectionDef* last = nullptr;
        uint32_t cursor = 0;
        while (const Content::IContentDef* def = CnContextGet()->GetNext(CL_TEST_CONTENT_TYPE_COLLECTION, &cursor)) {
            const auto* collection = static_cast<const Content::ICollectionDef*>(def);
            if (collection->GetCollectibleByItem(CnContextGet()->GetItem(itemDefId)))
                last = collection;
        }
        return last;
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    Ui::CClManager m_manager;
};

TEST_F(ClManagerTest, AnItemFindsTheCollectionThatListsIt) {
    m_manager.Build();
    ASSERT_NE(LastListing(CL_TEST_TOOTH), nullptr);
    EXPECT_EQ(m_manager.FindCollection(Item(CL_TEST_TOOTH)), LastListing(CL_TEST_TOOTH)) << "the later listing";
    EXPECT_EQ(m_manager.FindCollection(Item(CL_TEST_BANNER)), Collection(CL_TEST_WARDROBE))
        << "after an entry whose item content lacks";
    EXPECT_EQ(m_manager.FindCollection(Item(CL_TEST_PLUME)), nullptr);
    EXPECT_EQ(m_manager.FindCollection(nullptr), nullptr);
}

TEST_F(ClManagerTest, BuildingAgainGivesTheSameAnswersAndClearingEmptiesIt) {
    m_manager.Build();
    m_manager.Build();
    EXPECT_EQ(m_manager.FindCollection(Item(CL_TEST_TOOTH)), LastListing(CL_TEST_TOOTH));
    EXPECT_EQ(m_manager.FindCollection(Item(CL_TEST_BANNER)), Collection(CL_TEST_WARDROBE));
    m_manager.Clear();
    EXPECT_EQ(m_manager.FindCollection(Item(CL_TEST_BANNER)), nullptr);
    EXPECT_EQ(m_manager.FindCollection(Item(CL_TEST_TOOTH)), nullptr);
}

// A build over other content keeps nothing of the content that went: the
// tooth is listed nowhere now.
TEST_F(ClManagerTest, ABuildStartsAfreshOverTheContentOfTheTime) {
    m_manager.Build();
    Load(std::string(s_clTestItems) +
         "<CollectionDef Name='Banners' DataId='4'><Collectible Item='Banner' SlotIndex='0'/></CollectionDef>");
    m_manager.Build();
    EXPECT_EQ(m_manager.FindCollection(Item(CL_TEST_TOOTH)), nullptr);
    EXPECT_EQ(m_manager.FindCollection(Item(CL_TEST_BANNER)), Collection(4));
}

}  // namespace
