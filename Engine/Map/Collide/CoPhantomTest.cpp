// Visibility phantoms over the kit: which neighbours they hold, when their
// listeners hear of them, neighbours that leave the scene; the collision
// phantom's filter; FindColliders over the same scene.

#include "Engine/Map/Collide/CoPhantom.h"

#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CollideModelTerrain.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Tests/TestCollideWorlds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace CollideTest;
using namespace MapCollide;
using CoPhantomLog = std::vector<std::string>;

// Kit units; the phantom's owner stands at the centre.
constexpr Vec3 kCoPhantomCentre = {50, 50, 0};
// With the centre above, the box spans 45 to 55 in x and y and -5 to 5 in z. The near point is 3
// units off the centre and falls inside; the far one is 30 off and outside.
constexpr Vec3 kCoPhantomHalf = {5, 5, 5};
constexpr Vec3 kCoPhantomNear = {53, 50, 0};
constexpr Vec3 kCoPhantomFar = {80, 50, 0};

// Runs real colliders in a scene and compares what their agents log. A test builds colliders,
// moves or removes them, calls Step to let waiting changes be confirmed, and then reads Heard and
// Visible.
class CoPhantomTest : public testing::Test {
protected:
    CoPhantomTest() {
        PhysMemoryStart();
        // The rectangles are in game units and the last box in kit units: 6144 / 32 = 192, so they
        // cover the same ground.
        const CollideSceneSetup setup = {{0.0f, 0.0f, 6144.0f, 6144.0f},
                                         {0.0f, 0.0f, 6144.0f, 6144.0f},
                                         {0.0f, 0.0f, -10.0f},
                                         {192.0f, 192.0f, 10.0f}};
        m_scene.reset(CollideSceneNew(nullptr, setup));
    }
    ~CoPhantomTest() override {
        // This runs before the members are destroyed, so the scene still exists to give up the
        // model bodies.
        for (CPhysBody* body : m_modelBodies) {
            m_scene->RemoveEntityUnbatched(body);
            body->Release();
        }
    }

    // A collider heard by its own agent, which logs under its name.
    CTestCollider* NewCollider(const std::string& name, const CTestColliderSetup& setup) {
        // The agents are held by pointer, so a growing vector does not move one that a collider
        // already refers to.
        m_agents.push_back(std::make_unique<CTestAgentWorld>(&m_log, name));
        auto* collider = new CTestCollider(m_scene.get(), m_agents.back().get(), &m_log, name, setup);
        // Drops the lines logged so far, including those of colliders made earlier, so
        // expectations start after the last creation.
        m_log.clear();
        return collider;
    }
    // The owner "a" with its phantom, and a neighbour "b" of the setup.
    void NewPair(const CTestColliderSetup& neighbour, uint32_t layerMask = COLLIDE_COLLIDER_LAYERS) {
        m_owner = NewCollider("a", {COLLIDER_KIND_CHARACTER, 1, kCoPhantomCentre});
        m_neighbour = NewCollider("b", neighbour);
        // Made last, with both bodies already in place. A near neighbour is then a waiting
        // addition, which becomes visible only after Step.
        m_owner->CreateVisibilityPhantom(layerMask, kCoPhantomHalf);
    }
    // One step of the scene, whose refresh pass reconciles the phantoms.
    void Step() { m_scene->Advance(0.04f); }
    // Moves the body and lets the kit see the new overlaps at once.
    void MoveNeighbour(const Vec3& to) {
        m_neighbour->GetRigidBody()->SetPosition(to);
        m_owner->GetVisibilityPhantom()->GetKitPhantom()->RefreshBroadphase();
    }
    // The mask has one bit per collider kind; 0x1F takes kinds 0 to 4.
    std::vector<ICollider*> Visible(uint32_t kindMask = 0x1F) const {
        std::vector<ICollider*> out;
        m_owner->GetVisibleColliders(kindMask, &out);
        return out;
    }
    // What the listeners heard, without the colliders' step lines.
    CoPhantomLog Heard() const {
        CoPhantomLog heard;
        std::copy_if(m_log.begin(), m_log.end(), std::back_inserter(heard),
                     [](const std::string& line) { return line.find(": step ") == std::string::npos; });
        return heard;
    }
    // How CTestAgentWorld names a collider.
    static std::string Name(ICollider* collider) {
        // The parameter type matters: a CTestCollider is first converted to ICollider, so the
        // printed address is that of the interface, which may differ from the object's own.
        char text[32];
        snprintf(text, sizeof(text), "%p", static_cast<void*>(collider));
        return text;
    }

    CoPhantomLog m_log;
    std::vector<std::unique_ptr<CTestAgentWorld>> m_agents;
    std::vector<CPhysBody*> m_modelBodies;
    // Declared after the log and the agents and so destroyed before them; whatever is reported
    // while the scene goes down still has somewhere to go.
    std::unique_ptr<CCollideScene> m_scene;
    CTestCollider* m_owner = nullptr;
    CTestCollider* m_neighbour = nullptr;
};

TEST_F(CoPhantomTest, OnlyOtherCollidersOfTheLayersAndKindsCount) {
    struct Case {
        unsigned layer;
        uint32_t kind;
        uint32_t phantomMask;
        bool seen;
    };
    // Layers 11 and 0 are asked for with a full mask and still expected unseen, although
    // CoPhantomLayerIn would pass both, so these rows rest on the mask being narrowed to collider
    // layers beforehand. In the last row 0x2 holds layer 1 alone, and 0x2 >> 3 is 0.
    const Case cases[] = {
        {1, COLLIDER_KIND_CHARACTER, COLLIDE_COLLIDER_LAYERS, true},
        {3, COLLIDER_KIND_DYNAMIC, COLLIDE_COLLIDER_LAYERS, true},
        {10, COLLIDER_KIND_KEYFRAMED, COLLIDE_COLLIDER_LAYERS, true},
        {11, COLLIDER_KIND_KEYFRAMED, 0xFFFFFFFFu, false},  // a model's layer
        {0, COLLIDER_KIND_DYNAMIC, 0xFFFFFFFFu, false},
        {3, COLLIDER_KIND_UNSEEN, COLLIDE_COLLIDER_LAYERS, false},
        {3, COLLIDER_KIND_DYNAMIC, 0x2, false},  // not in the phantom's mask
    };
    for (const Case& c : cases) {
        NewPair({c.kind, c.layer, kCoPhantomNear}, c.phantomMask);
        CPhantomVisibility* phantom = m_owner->GetVisibilityPhantom();
        // Already true before the step: IsOverlapAdded rules out entities waiting for removal, not
        // those waiting for confirmation.
        EXPECT_EQ(phantom->IsOverlapAdded(m_neighbour->GetRigidBody()), c.seen) << c.layer;
        // The owner's own body is never its neighbour.
        EXPECT_FALSE(phantom->IsOverlapAdded(m_owner->GetRigidBody()));
        Step();
        const CoPhantomLog heard = {"a: VisibleEntered " + Name(m_neighbour)};
        EXPECT_EQ(Heard(), c.seen ? heard : CoPhantomLog{}) << c.layer;
        EXPECT_EQ(Visible().size(), c.seen ? 1u : 0u);
        // Both colliders go before the next row, whose NewPair overwrites the two pointers; the
        // lines their destruction logs are then cleared.
        m_neighbour->Destroy();
        m_owner->Destroy();
        m_log.clear();
    }
}

TEST_F(CoPhantomTest, VisibleCollidersAreTheConfirmedOnesOfTheKinds) {
    m_owner = NewCollider("a", {COLLIDER_KIND_CHARACTER, 1, kCoPhantomCentre});
    CTestCollider* character = NewCollider("c", {COLLIDER_KIND_CHARACTER, 2, kCoPhantomNear});
    CTestCollider* dynamic = NewCollider("d", {COLLIDER_KIND_DYNAMIC, 3, {47, 50, 0}});
    CTestCollider* keyframed = NewCollider("k", {COLLIDER_KIND_KEYFRAMED, 9, {50, 53, 0}});
    m_owner->CreateVisibilityPhantom(COLLIDE_COLLIDER_LAYERS, kCoPhantomHalf);
    // Waiting additions are not visible yet.
    EXPECT_TRUE(Visible().empty());
    Step();
    struct Case {
        uint32_t kindMask;
        std::set<ICollider*> visible;
    };
    // The character answers to 0x1; 0x6 joins the bits 0x2 and 0x4 of the dynamic and keyframed
    // kinds.
    const Case cases[] = {
        {0x1, {character}},
        {0x6, {dynamic, keyframed}},
        {0x1F, {character, dynamic, keyframed}},
        {0x0, {}},
    };
    for (const Case& c : cases) {
        const std::vector<ICollider*> visible = Visible(c.kindMask);
        EXPECT_EQ(std::set<ICollider*>(visible.begin(), visible.end()), c.visible) << c.kindMask;
        // The set comparison ignores order but also hides duplicates; the size check catches a
        // collider listed twice.
        EXPECT_EQ(visible.size(), c.visible.size());
    }
}

TEST_F(CoPhantomTest, GainingAndLosingANeighbourBetweenRefreshesTellsNothing) {
    NewPair({COLLIDER_KIND_DYNAMIC, 3, kCoPhantomFar});
    Step();
    MoveNeighbour(kCoPhantomNear);
    // The removal meets an addition that is still waiting, so the two cancel and the step has
    // nothing to confirm.
    MoveNeighbour(kCoPhantomFar);
    Step();
    EXPECT_TRUE(Heard().empty());
    // Losing and regaining a confirmed one alike.
    MoveNeighbour(kCoPhantomNear);
    Step();
    // Drops the VisibleEntered line of the step above, so that only the loss and return are
    // judged.
    m_log.clear();
    MoveNeighbour(kCoPhantomFar);
    MoveNeighbour(kCoPhantomNear);
    Step();
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(Visible(), (std::vector<ICollider*>{m_neighbour}));
}

TEST_F(CoPhantomTest, ANeighbourThatLeftTheSceneLeavesAtOnce) {
    struct Case {
        bool leaveScene;
        CoPhantomLog heardAtOnce;  // with the neighbour's name for %s
        CoPhantomLog heardAfterStep;
    };
    // A neighbour that leaves the scene is told of at once, the owner hearing it before the
    // neighbour's own LeftScene, and the next step adds nothing. One that merely moves away is
    // told of only by the step.
    const Case cases[] = {
        {true, {"a: VisibleLeft %s", "b: LeftScene"}, {}},
        {false, {}, {"a: VisibleLeft %s"}},
    };
    for (const Case& c : cases) {
        NewPair({COLLIDER_KIND_DYNAMIC, 3, kCoPhantomNear});
        Step();
        m_log.clear();
        const std::string name = Name(m_neighbour);
        const auto named = [&name](CoPhantomLog lines) {
            for (std::string& line : lines) {
                // Only the owner's lines end in the placeholder; "b: LeftScene" passes through
                // unchanged.
                if (line.ends_with("%s"))
                    line.replace(line.size() - 2, 2, name);
            }
            return lines;
        };
        if (c.leaveScene)
            m_neighbour->LeaveScene();
        else
            MoveNeighbour(kCoPhantomFar);
        EXPECT_EQ(Heard(), named(c.heardAtOnce));
        // A neighbour that moved out stays in the visible set until the refresh confirms its
        // removal, so the set is empty here only in the first case.
        EXPECT_EQ(Visible().empty(), c.leaveScene);
        m_log.clear();
        Step();
        EXPECT_EQ(Heard(), named(c.heardAfterStep));
        EXPECT_TRUE(Visible().empty());
        m_neighbour->Destroy();
        m_owner->Destroy();
        m_log.clear();
    }
}

TEST_F(CoPhantomTest, ADestroyedNeighbourIsGoneFromTheVisibleSetFirst) {
    NewPair({COLLIDER_KIND_DYNAMIC, 3, kCoPhantomNear});
    Step();
    // Taken now because Destroy deletes the collider, as the last expected line shows, and its
    // pointer must not be used afterwards.
    const std::string name = Name(m_neighbour);
    m_log.clear();
    m_neighbour->Destroy();
    EXPECT_EQ(Heard(), (CoPhantomLog{"a: VisibleLeft " + name, "b: LeftScene", "b: Destroyed", "b: deleted"}));
    EXPECT_TRUE(Visible().empty());
    // The owner losing its phantom hears of the neighbours it held.
    m_neighbour = NewCollider("b", {COLLIDER_KIND_DYNAMIC, 3, kCoPhantomNear});
    // The phantom is older than the new neighbour, so the kit is made to look for new overlaps
    // before the step confirms them.
    m_owner->GetVisibilityPhantom()->GetKitPhantom()->RefreshBroadphase();
    Step();
    m_log.clear();
    // This notice cannot come from an overlap callback of the release, since CollidePhantomRelease
    // detaches the listener before the phantom leaves its world.
    m_owner->DestroyVisibilityPhantom();
    EXPECT_EQ(Heard(), (CoPhantomLog{"a: VisibleLeft " + Name(m_neighbour)}));
    EXPECT_EQ(m_owner->GetVisibilityPhantom(), nullptr);
}

TEST_F(CoPhantomTest, UpdatingThePhantomReportsWaitingChanges) {
    NewPair({COLLIDER_KIND_DYNAMIC, 3, {60, 50, 0}});
    Step();
    // A shift of 0.005 is within the 0.01 threshold: the box stays, reaching x 55, and the
    // neighbour at 60 is still outside.
    EXPECT_FALSE(m_owner->UpdateVisibilityPhantom({50.005f, 50, 0}, true));
    // Now the box spans 52 to 62 in x and takes in the neighbour. The result only says that a
    // change waits; VisibleEntered comes with the step.
    EXPECT_TRUE(m_owner->UpdateVisibilityPhantom({57, 50, 0}, true));
    Step();
    EXPECT_EQ(Heard(), (CoPhantomLog{"a: VisibleEntered " + Name(m_neighbour)}));
}

TEST_F(CoPhantomTest, FindCollidersAnswersCollidersOfTheKindsOnly) {
    m_owner = NewCollider("a", {COLLIDER_KIND_CHARACTER, 1, kCoPhantomCentre});
    m_owner->CreateVisibilityPhantom(COLLIDE_COLLIDER_LAYERS, kCoPhantomHalf);
    CTestCollider* dynamic = NewCollider("d", {COLLIDER_KIND_DYNAMIC, 3, kCoPhantomNear});
    CTestCollider* keyframed = NewCollider("k", {COLLIDER_KIND_KEYFRAMED, 9, {50, 53, 0}});
    CTestCollider* unseen = NewCollider("u", {COLLIDER_KIND_UNSEEN, 3, {50, 47, 0}});
    NewCollider("far", {COLLIDER_KIND_DYNAMIC, 3, kCoPhantomFar});
    // A model body under the owner: a terrain block.
    CoShapeTest::CTestEntity ground(COLLIDE_LAYER_TERRAIN);
    // Kept in m_modelBodies so that the fixture's destructor takes the body out of the scene and
    // releases it.
    m_modelBodies.push_back(
        CoShapeTest::TestKitBody(CoShapeTest::TestBlock(COLLIDE_LAYER_TERRAIN, {40, 40, -2}, {60, 60, -1}), &ground));
    m_scene->AddEntity(m_modelBodies.back());
    // Game units: x, y times 32, z negated.
    const Aabb box = {{1440, 1440, -200}, {1760, 1760, 200}};
    struct Case {
        uint32_t kindMask;
        std::set<ICollider*> found;
    };
    // Unlike the visible set, the query also returns the owner itself and, for bit 0x10, the
    // unseen kind.
    const Case cases[] = {
        {0x1F, {m_owner, dynamic, keyframed, unseen}},
        {0x1, {m_owner}},
        {0x6, {dynamic, keyframed}},
        {0x10, {unseen}},
        {0x0, {}},
    };
    for (const Case& c : cases) {
        std::vector<ICollider*> found = {nullptr};  // appended to, not emptied
        m_scene->FindColliders(c.kindMask, box, &found);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front(), nullptr);
        EXPECT_EQ(std::set<ICollider*>(found.begin() + 1, found.end()), c.found) << c.kindMask;
        // The extra one is the null entry put in beforehand; the exact count also rules out
        // duplicates.
        EXPECT_EQ(found.size(), c.found.size() + 1);
    }
}

TEST(CoPhantomCollisionTest, OnlyEntityBodiesOfTheWorldLayersOverlap) {
    PhysMemoryStart();
    struct Case {
        unsigned layer;
        bool entity;       // user data names an entity
        bool visibility;   // user data marks a visibility phantom
        bool accepted;
    };
    // The accepted rows include both ends of each layer range, 4 to 5 and 11 to 14, while 1 and 15
    // lie outside. Layer 12 is in the mask, so the last two rows can be refused only for their
    // user data.
    const Case cases[] = {
        {4, true, false, true},   {5, true, false, true},   {11, true, false, true},
        {14, true, false, true},  {1, true, false, false},  {15, true, false, false},
        {12, false, false, false}, {12, true, true, false},
    };
    CPhantomCollision filter;
    for (const Case& c : cases) {
        CoShapeTest::CTestEntity entity(c.layer);
        CPhysBody* body = CoShapeTest::TestKitBody(CoShapeTest::TestBlock(c.layer, {0, 0, 0}, {1, 1, 1}), &entity);
        if (!c.entity)
            body->SetUserData(0);
        // The same entity is named, but as the owner of a visibility phantom rather than of a
        // body, so the lookup gives no entity and the filter refuses it.
        if (c.visibility)
            body->SetUserData(CollideVisibilityUserData(&entity));
        // The filter does not use its phantom argument, so null will do.
        EXPECT_EQ(filter.AcceptOverlap(nullptr, body), c.accepted) << c.layer;
        body->Release();
    }
}

}  // namespace
