// The collections page on EGL, alone at the picture's size, through the
// capture-mode harness: the inventory sidebar with two items, the drop
// list, and two collections, one with a collectible stored twelve times
// beside one not stored (dimmed), one that gives out one at a time. The
// art is not in the test's game data, so slots and frames show the
// missing-art colour; the texts show the test decoder's "En <id>".

#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Collection/CollectionTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr Vec2 COLLECTION_GL_POS = {10, 10};
// The advances replayed; the last one's frame is compared.
constexpr uint32_t COLLECTION_GL_STEPS = 60;

class CollectionGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        ChCliCollectionMgrSetRequests(nullptr);
        m_world.Release();
        PrefReinit();
        CCtlReplayGameTest::ReleaseResources();
    }
    void Start() {
        StartGame(std::vector<FrameReplayTestStep>(COLLECTION_GL_STEPS));
        PrefReinit();
        m_world.Load(s_collectionTestContent);
        ChCliCollectionMgrSetRequests(&m_requests);
        CharClient::CInventory* inventory = m_world.Inventory();
        ASSERT_TRUE(inventory->SetBag(0, &m_bag));
        ASSERT_TRUE(inventory->SetInventorySlotCount(inventory->GetInventorySlotCount()));
        ASSERT_TRUE(inventory->AddInventoryItem(CItemWidgetsTestWorld::Item(m_world.MakeItem(COLLECTION_TEST_ORE)), 0, 0));
        ASSERT_TRUE(inventory->AddInventoryItem(CItemWidgetsTestWorld::Item(m_world.MakeItem(COLLECTION_TEST_CAPE)), 2, 0));
        auto& manager = static_cast<CharClient::CCollectionMgr&>(*Ui::Collection::CollectionManager());
        const uint32_t trophies[1] = {1u << COLLECTION_TEST_ORE_SLOT};
        const uint8_t trophyCounts[1] = {12};
        manager.AddCollection(COLLECTION_TEST_TROPHIES, trophies, 1, trophyCounts, 1);
        const uint32_t wardrobe[1] = {1u << COLLECTION_TEST_CAPE_SLOT};
        const uint8_t wardrobeCounts[1] = {3};
        manager.AddCollection(COLLECTION_TEST_WARDROBE, wardrobe, 1, wardrobeCounts, 1);
    }

    CContentTestThreadContext m_thread;
    CItemWidgetsTestWorld m_world;
    const InvSlotTestDefs m_bagDefs;
    ChCliTest::CChCliTestItem m_bag{500, &m_bagDefs.bag20};
    CCollectionTestRequests m_requests;
};

TEST_F(CollectionGlTest, TheCollectionsPage) {
    Start();
    const uint32_t page = FrameCreate(m_screen, 0x10, 1, CollectionPageProc, nullptr);
    ASSERT_NE(page, 0u);
    const Vec2 screen = FrameGetScreenSize();
    FrameSetPosAndSize(page, COLLECTION_GL_POS, {screen.x - 2 * COLLECTION_GL_POS.x, screen.y - 2 * COLLECTION_GL_POS.y});
    RunReplay();
    const std::string picture = Capture(COLLECTION_GL_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Collection/Pictures/CollectionPage.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
