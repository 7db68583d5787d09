/*
 * Drives the manager through its public calls and checks two views of the result: the ids the grid
 * finds in a box, and a log of the decals that left the world. The log comes from a recorder that
 * overrides the listener callback, so it also shows the order in which the pool and the ring let
 * go of decals. The last test adds the world's gather calls to the same log to order expiry
 * against the grid's work.
 */
#include "Engine/Decal/DecalManager.h"

#include "Engine/Decal/DecalGridTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/DecalTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Notes every decal that leaves the world, by its typed id.
class CDecalManagerRecorder final : public CDecalManager {
public:
    CDecalManagerRecorder(IDecalWorld* world, uint32_t capacity, std::vector<std::string>* log)
        : CDecalManager(world, capacity), m_log(log) {}
    // The containers hold the manager as their listener, so this override hears their removals and
    // must pass them on, or the grid would keep a pointer to a freed decal. The type bit goes into
    // the entry because a static and a dynamic decal may share the same bare number.
    void OnDecalRemoved(CDecal* decal) override {
        const DecalId id = DecalIdWithType(decal->GetId(), decal->GetType());
        m_log->push_back("removed " + std::to_string(DecalIdToU64(id)));
        CDecalManager::OnDecalRemoved(decal);
    }

private:
    std::vector<std::string>* m_log;
};

class DecalManagerTest : public CDecalGridDeviceTest {
protected:
    // A capacity of 2 lets a third dynamic decal displace the first. The manager keeps the address
    // of m_world, so Release drops it while the fixture still stands.
    void SetUp() override {
        CDecalGridDeviceTest::SetUp();
        if (m_device)
            m_manager = std::make_unique<CDecalManagerRecorder>(&m_world, 2, &m_log);
    }
    void Release() override { m_manager.reset(); }
    static DecalArgs Args(uint32_t type, const Vec3& centre = {0, 0, 0}) {
        DecalArgs args;
        args.centre = centre;
        args.halfExtents = {20, 20, 10};
        args.materialIndex = 4;
        args.type = type;
        return args;
    }
    // The default box reaches 1000 units each way, well past the farthest decal placed here at x =
    // 150, so it finds whatever is visible.
    std::vector<DecalId> InBox(const Vec3& centre = {0, 0, 0}, const Vec3& half = {1000, 1000, 1000}) {
        std::vector<DecalId> ids;
        m_manager->GetDecalsInBox(centre, half, &ids);
        return ids;
    }
    static uint64_t Typed(uint32_t low, uint32_t high) { return DecalIdToU64({low, high}); }

    std::vector<std::string> m_log;
    std::unique_ptr<CDecalManagerRecorder> m_manager;
};

TEST_F(DecalManagerTest, DispatchesByTypeAndMarksTheTypeBit) {
    const DecalId dynamic = m_manager->CreateDecal(Args(DECAL_TYPE_DYNAMIC), {77, 0x80000000u});
    // The request already carries the type bit. The manager strips it for the pool and sets it
    // again on the answer, so the same id comes back.
    const DecalId staticId = m_manager->CreateDecal(Args(DECAL_TYPE_STATIC, {50, 0, 0}), {5, 0x80000012u});
    EXPECT_EQ(dynamic, (DecalId{0, 0}));  // the ring's serial, not the request
    EXPECT_EQ(staticId, (DecalId{5, 0x80000012u}));
    EXPECT_EQ(InBox(), (std::vector<DecalId>{staticId, dynamic}));  // static entries come first
    EXPECT_EQ(m_manager->IsEnabled(), true);
    m_manager->SetEnabled(false);
    EXPECT_EQ(m_manager->IsEnabled(), false);

    m_manager->RemoveDecal(staticId);
    EXPECT_EQ(InBox(), std::vector<DecalId>{dynamic});
    m_manager->RemoveDecal(dynamic);
    EXPECT_TRUE(InBox().empty());
    // Dynamic serial 0 has no type bit set, so its entry is plain 0.
    EXPECT_EQ(m_log, (std::vector<std::string>{"removed " + std::to_string(Typed(5, 0x80000012u)), "removed 0"}));
}

TEST_F(DecalManagerTest, BadTypesAndIdsAssertAndCreateNothing) {
    const struct {
        uint32_t type;
        DecalId id;
        const char* assertion;
    } cases[] = {
        {DECAL_TYPE_STATIC, DECAL_ID_INVALID, "decalId != DECAL_ID_INVALID"},
        {2, {1, 0}, "No valid case for switch variable 'args.type'"},
    };
    // The first case is refused by the pool, the second by the manager's own switch, as type 2 is
    // neither kind. Each gets a fresh catcher, so one case's assertion can't satisfy the next.
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        EXPECT_EQ(m_manager->CreateDecal(Args(c.type), c.id), DECAL_ID_INVALID);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
    }
    EXPECT_TRUE(InBox().empty());
    CAssertCatcher asserts;
    // An id of {0, 0} has the type bit clear and so reads as dynamic, which stops the call before
    // the pool is asked.
    m_manager->SetDecalVisible({0, 0}, 0);
    EXPECT_TRUE(asserts.Saw("type == DECAL_TYPE_STATIC"));
}

TEST_F(DecalManagerTest, StaleDynamicIdsAndHiddenStaticDecals) {
    const DecalId first = m_manager->CreateDecal(Args(DECAL_TYPE_DYNAMIC), {});
    m_manager->CreateDecal(Args(DECAL_TYPE_DYNAMIC, {30, 0, 0}), {});
    const DecalId third = m_manager->CreateDecal(Args(DECAL_TYPE_DYNAMIC, {60, 0, 0}), {});  // reuses first's slot
    // Drops the removal logged when the third decal displaced the first, so the check below sees
    // just what the stale id does.
    m_log.clear();
    // The old id names a slot that now holds the third decal; its serial no longer matches, and
    // the newcomer must stay.
    m_manager->RemoveDecal(first);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(InBox().size(), 2u);

    const DecalId still = m_manager->CreateDecal(Args(DECAL_TYPE_STATIC), {9, 0});
    m_manager->SetDecalVisible(still, 0);
    // {1, 0} is the second dynamic decal. The hidden static one is gone from the grid, though the
    // pool still holds it.
    EXPECT_EQ(InBox(), (std::vector<DecalId>{{1, 0}, third}));
    m_manager->SetDecalVisible(still, 1);
    EXPECT_EQ(InBox().front(), still);
}

TEST_F(DecalManagerTest, RemoveDecalsInBoxTakesBothKindsInsideOnly) {
    const DecalId inside = m_manager->CreateDecal(Args(DECAL_TYPE_STATIC, {10, 0, 0}), {1, 0});
    const DecalId insideDynamic = m_manager->CreateDecal(Args(DECAL_TYPE_DYNAMIC, {-10, 0, 0}), {});
    const DecalId outside = m_manager->CreateDecal(Args(DECAL_TYPE_STATIC, {150, 0, 0}), {2, 0});
    m_manager->RemoveDecalsInBox({0, 0, 0}, {100, 100, 100});
    EXPECT_EQ(InBox(), std::vector<DecalId>{outside});
    // The log follows the order of the grid's list, where static entries precede dynamic ones.
    EXPECT_EQ(m_log, (std::vector<std::string>{"removed " + std::to_string(DecalIdToU64(inside)),
                                               "removed " + std::to_string(DecalIdToU64(insideDynamic))}));
}

TEST_F(DecalManagerTest, ClearTakesTheRingThenThePool) {
    // The static decal is made first, so a log that starts with the dynamic one shows the order of
    // Clear and not that of creation.
    const DecalId still = m_manager->CreateDecal(Args(DECAL_TYPE_STATIC), {3, 0});
    const DecalId dynamic = m_manager->CreateDecal(Args(DECAL_TYPE_DYNAMIC), {});
    m_manager->Clear();
    EXPECT_EQ(m_log, (std::vector<std::string>{"removed " + std::to_string(DecalIdToU64(dynamic)),
                                               "removed " + std::to_string(DecalIdToU64(still))}));
    EXPECT_TRUE(InBox().empty());
}

TEST_F(DecalManagerTest, AdvanceEndsExpiredDecalsBeforeTheGridsFrame) {
    m_manager->CreateDecal(Args(DECAL_TYPE_STATIC), {3, 0});
    DecalArgs brief = Args(DECAL_TYPE_DYNAMIC, {40, 0, 0});
    // Nine frames of 0.1 add up to 0.9, still short of 0.95; the tenth passes it.
    brief.lifeTime = 0.95f;
    m_manager->CreateDecal(brief, {});
    // Gathers share the log with removals. Were the grid advanced before the ring, "gather" would
    // come ahead of "removed 0".
    m_world.m_onGather = [this] { m_log.push_back("gather"); };
    for (int frame = 0; frame < 10; ++frame)
        m_manager->Advance(0.1f, 0, 0, DECAL_GRID_CELL_SIZE);
    // The tenth frame ends the dynamic decal and then rebuilds the static one.
    EXPECT_EQ(m_log, (std::vector<std::string>{"removed 0", "gather"}));
}

}  // namespace
