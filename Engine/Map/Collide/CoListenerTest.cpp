// The scene's kit listeners: contact records and disabled points by layer
// and event, the callback shapes by kind and layer in the scene's world, the
// broad-phase border and the platform of an object id.

#include "Engine/Map/Collide/CoListener.h"

#include "Engine/Map/Collide/CoDynamic.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Tests/TestCollideWorlds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace MapCollide;
using namespace CoShapeTest;

namespace {

// Keeps a copy of each dynamic contact told to it. The tests call the kit listeners directly or
// step a real scene, then compare what such recorders collected with a table of expected results,
// so a recorder has to be cleared between cases that share it.
class CoListenerTestNotify final : public IColliderNotify {
public:
    void OnDynamicContact(const CollideHit& hit) override { hits.push_back(hit); }
    std::vector<CollideHit> hits;
};

// A fixed body of the layer at the kit position naming the entity (or
// nothing), of the shape (taking the caller's reference) or a half-unit
// box; one reference for the caller.
CPhysBody* CoListenerTestBody(unsigned layer, const Vec3& position, IEntity* entity, CPhysShape* shape = nullptr) {
    if (!shape)
        shape = PhysShapeCreateBox({0.5f, 0.5f, 0.5f});
    PhysBodyInfo info;
    info.shape = shape;
    info.layer = layer;
    info.position = position;
    CPhysBody* body = CPhysBody::Create(info);
    // Gives up the reference taken from the caller or made above for the default box; from here
    // the body alone has to keep the shape alive.
    shape->Release();
    // User data 0 stands for no entity, which is how the tests make bodies the listeners have to
    // pass over.
    body->SetUserData(entity ? CollideEntityUserData(entity) : 0);
    return body;
}

// A collider of any kind on layer 2 that hears of callback shape overlaps.
class CoListenerTestTarget final : public CColliderBase, public ICollider, public IEntityOverlapTarget {
public:
    // Takes the caller's reference to the body (a box on layer 2 when null);
    // the body enters the kit world when asked.
    CoListenerTestTarget(CCollideScene* scene, uint32_t kind, CPhysBody* body = nullptr, bool enter = false)
        : CColliderBase(kind, scene, nullptr) {
        if (!body)
            body = CoListenerTestBody(2, {0, 0, 0}, nullptr);
        // The body's user data is set to this target, replacing the 0 it was created with, so a
        // listener that is handed the body can find its way back here. The local reference can go
        // right after, since the collider now holds the body.
        SetBody(body, 0, CollideEntityUserData(this));
        body->Release();
        scene->LinkAsleep(this);
        if (enter)
            EnterScene();
    }
    void Advance(float, uint32_t) override {}
    void Resettle() override {}
    ICollider* AsCollider() override { return this; }
    CColliderBase* GetColliderBase() override { return this; }
    // Stores the second entity of the pair, the one that came in, so a test can check who was met
    // as well as how often.
    void OnOverlapEntered(const CollideEntityPair& pair) override { entered.push_back(pair.second); }
    void OnOverlapLeft(const CollideEntityPair& pair) override { left.push_back(pair.second); }

    std::vector<IEntity*> entered;
    std::vector<IEntity*> left;
};

class CoListenerTest : public ::testing::Test {
protected:
    CoListenerTest() {
        // The kit's memory has to be running before the scene creates its world, and the scene has
        // to exist before a collider can be made in it.
        PhysMemoryStart();
        m_scene.reset(CollideSceneNew(nullptr, CollideTest::COLLIDE_TEST_SETUP));
        // Game units: divided by 32 and with z turned over, this is kit position 10, 10, 2. The
        // collider is not entered into the scene, so its contacts come from the tests' own calls.
        m_dynamic = CollideCreateDynamic(m_scene.get(), {320, 320, -64, 0}, &m_notify, 16.0f, 1.0f);
    }
    ~CoListenerTest() override {
        // Runs before any member is destroyed, so the scene, the listener and the entities named
        // by the bodies are all still alive while the collider and the bodies go.
        m_dynamic->DestroyCollider();
        for (CPhysBody* body : m_bodies)
            body->Release();
    }
    CPhysBody* Other(unsigned layer) {
        // The body's user data refers to the entity, so the fixture owns both. Holding entities by
        // pointer keeps their addresses fixed when the vector grows with later calls.
        m_entities.push_back(std::make_unique<CTestEntity>(layer));
        m_bodies.push_back(CoListenerTestBody(layer, {11, 10, 2}, m_entities.back().get()));
        return m_bodies.back();
    }
    CPhysBody* DynamicBody() { return m_dynamic->GetColliderBase()->GetRigidBody(); }

    // Declared before the scene and therefore destroyed after it, because the dynamic collider is
    // created with a pointer to this listener.
    CoListenerTestNotify m_notify;
    std::unique_ptr<CCollideScene> m_scene;
    IColliderDynamic* m_dynamic = nullptr;
    std::vector<std::unique_ptr<CTestEntity>> m_entities;
    std::vector<CPhysBody*> m_bodies;
};

TEST_F(CoListenerTest, DynamicContactsGiveRecordsAndDisablePointsByLayer) {
    struct Case {
        unsigned otherLayer;
        uint32_t event;
        bool dynamicFirst;
        bool record;
        bool enabled;
    };
    // Every new contact is recorded, but the point stays enabled only for layers 3, 8, 11, 12 and
    // 14; for 1, 2, 4, 5, 6 and 7 it is recorded and disabled. A kept contact gives no record and
    // is disabled even on layers 11 and 12, which leave a new one enabled.
    const Case cases[] = {
        {3, CONTACT_EVENT_NEW, true, true, true},     {8, CONTACT_EVENT_NEW, false, true, true},
        {11, CONTACT_EVENT_NEW, true, true, true},    {12, CONTACT_EVENT_NEW, false, true, true},
        {14, CONTACT_EVENT_NEW, true, true, true},    {1, CONTACT_EVENT_NEW, true, true, false},
        {2, CONTACT_EVENT_NEW, false, true, false},   {4, CONTACT_EVENT_NEW, true, true, false},
        {5, CONTACT_EVENT_NEW, true, true, false},    {6, CONTACT_EVENT_NEW, false, true, false},
        {7, CONTACT_EVENT_NEW, true, true, false},    {12, CONTACT_EVENT_KEPT, true, false, false},
        {11, CONTACT_EVENT_KEPT, false, false, false},
    };
    CListenerContact listener(m_scene.get());
    for (const Case& c : cases) {
        m_notify.hits.clear();
        CPhysBody* other = Other(c.otherLayer);
        // The dynamic body may be on either side of the contact, and the result has to be the
        // same, so the table alternates the order.
        CPhysCollidable* a = c.dynamicFirst ? static_cast<CPhysCollidable*>(DynamicBody()) : other;
        CPhysCollidable* b = c.dynamicFirst ? static_cast<CPhysCollidable*>(other) : DynamicBody();
        const PhysContact contact = {a, b, {10.5f, 10, 2}, {0.6f, 0, 0.8f}, 0.0f, -1, -1, -1, -1};
        EXPECT_EQ(listener.OnContactPoint(contact, c.event), c.enabled) << c.otherLayer;
        ASSERT_EQ(m_notify.hits.size(), c.record ? 1u : 0u) << c.otherLayer;
        // The hits vector is empty for a kept contact, so the checks on its first element have to
        // be skipped.
        if (!c.record)
            continue;
        const CollideHit& hit = m_notify.hits[0];
        EXPECT_EQ(hit.layer, int32_t(c.otherLayer));
        EXPECT_EQ(hit.objectId, 0u);
        EXPECT_EQ(hit.owner, nullptr);
        // The dynamic body's centre and the contact in game units, z down.
        EXPECT_NEAR(hit.position.x, 320.0f, 1e-3f);
        EXPECT_NEAR(hit.position.z, -64.0f, 1e-3f);
        // Kit 10.5 times 32 is 336, and kit z 2 becomes -64.
        EXPECT_NEAR(hit.contact.x, 336.0f, 1e-3f);
        EXPECT_NEAR(hit.contact.z, -64.0f, 1e-3f);
        // The normal is a direction: it is not scaled by 32, and only its z changes sign, 0.8 to
        // -0.8. The same values are expected whichever body came first.
        EXPECT_NEAR(hit.normal.x, 0.6f, 1e-6f);
        EXPECT_NEAR(hit.normal.z, -0.8f, 1e-6f);
    }
}

TEST_F(CoListenerTest, ContactsWithoutADynamicBodyOrEntityChangeNothing) {
    CListenerContact listener(m_scene.get());
    CPhysBody* ground = Other(12);
    CPhysBody* prop = Other(11);
    CPhysBody* bare = CoListenerTestBody(12, {0, 0, 0}, nullptr);
    // The first pair has no dynamic body and the second has one facing a body with no entity. Both
    // keep the point enabled even for the kept event, which would disable it between a dynamic
    // body and an entity.
    const PhysContact pairs[] = {
        {ground, prop, {0, 0, 0}, {0, 0, 1}, 0.0f, -1, -1, -1, -1},
        {DynamicBody(), bare, {0, 0, 0}, {0, 0, 1}, 0.0f, -1, -1, -1, -1},
    };
    for (const PhysContact& contact : pairs) {
        EXPECT_TRUE(listener.OnContactPoint(contact, CONTACT_EVENT_NEW));
        EXPECT_TRUE(listener.OnContactPoint(contact, CONTACT_EVENT_KEPT));
    }
    EXPECT_TRUE(m_notify.hits.empty());
    bare->Release();
}

TEST_F(CoListenerTest, CallbackShapeTellsTheFirstEntityOfItsKind) {
    auto* seer = new CoListenerTestTarget(m_scene.get(), COLLIDE_CALLBACK_SHAPE_KIND);
    auto* otherKind = new CoListenerTestTarget(m_scene.get(), COLLIDER_KIND_DYNAMIC);
    CPhysBody* prop = Other(11);
    CPhysBody* bare = CoListenerTestBody(2, {0, 0, 0}, nullptr);
    struct Case {
        CPhysCollidable* first;
        CPhysCollidable* second;
        bool told;
    };
    // Only the first body's entity can be told. It has to be of the listener's kind, and the
    // second body has to name an entity that counts: the prop on layer 11 and the bare body do
    // not. Swapping the first pair therefore silences it, though the seer is still in it.
    const Case cases[] = {
        {seer->GetRigidBody(), otherKind->GetRigidBody(), true},
        {seer->GetRigidBody(), DynamicBody(), true},
        {otherKind->GetRigidBody(), seer->GetRigidBody(), false},
        {seer->GetRigidBody(), prop, false},
        {seer->GetRigidBody(), bare, false},
        {bare, seer->GetRigidBody(), false},
    };
    CListenerCallbackShape shape(COLLIDE_CALLBACK_SHAPE_KIND);
    for (const Case& c : cases) {
        seer->entered.clear();
        seer->left.clear();
        shape.OnOverlapAdded(c.first, c.second);
        shape.OnOverlapRemoved(c.first, c.second);
        EXPECT_EQ(seer->entered.size(), c.told ? 1u : 0u);
        EXPECT_EQ(seer->left.size(), c.told ? 1u : 0u);
        if (c.told) {
            // The entity told has to be the one named by the second body, not the seer itself.
            EXPECT_EQ(seer->entered[0], CollideEntityFromUserData(c.second->GetUserData()));
        }
    }
    // This target came first in one pair and second in another, and its kind kept it from hearing
    // of either.
    EXPECT_TRUE(otherKind->entered.empty());
    bare->Release();
    seer->Destroy();
    otherKind->Destroy();
}

// A fixed body on the layer whose shape is the scene's callback shape over a
// box of half size 1; it names its collider once that takes it.
CPhysBody* CoListenerTestCarrier(CCollideScene* scene, bool raycasted, unsigned layer, const Vec3& position) {
    CPhysShape* box = PhysShapeCreateBox({1, 1, 1});
    CPhysShape* bounded = PhysShapeCreateBoundingVolume(scene->CallbackShape(raycasted), box);
    // The bounding volume now holds the box, so the local reference goes. The reference to the
    // volume passes on to the body helper, which releases it; the callback shape belongs to the
    // scene and is not released here.
    box->Release();
    return CoListenerTestBody(layer, position, nullptr, bounded);
}

struct CoListenerTestRayHits final : IPhysRayCollector {
    void AddHit(const PhysRayHit& hit) override { hits.push_back(hit.collidable); }
    // A constant 1 keeps the ray at full length after a hit, so the collector gets all hits and
    // the test can count them.
    float GetEarlyOutFraction() const override { return 1.0f; }
    std::vector<CPhysCollidable*> hits;
};

TEST_F(CoListenerTest, PhantomCallbacksByKindAndLayerInTheScenesWorld) {
    struct Case {
        uint32_t kind;
        unsigned carrierLayer;
        unsigned otherLayer;
        bool otherEntity;
        bool told;
        bool rayHit;
    };
    // The ray column depends on the carrier alone: a carrier of the callback kind on layer 1 or 2
    // is hit whatever the other body is, while one of another kind or on layer 12 is not. The told
    // column also needs the other body's layer and entity to fit.
    const Case cases[] = {
        {COLLIDE_CALLBACK_SHAPE_KIND, 2, 4, true, true, true},
        {COLLIDE_CALLBACK_SHAPE_KIND, 2, 10, true, true, true},
        {COLLIDE_CALLBACK_SHAPE_KIND, 1, 9, true, true, true},
        // A prop's layer pairs with the carrier's but names no collider layer.
        {COLLIDE_CALLBACK_SHAPE_KIND, 2, 11, true, false, true},
        // The scene's layer table keeps characters apart.
        {COLLIDE_CALLBACK_SHAPE_KIND, 2, 1, true, false, true},
        {COLLIDE_CALLBACK_SHAPE_KIND, 2, 4, false, false, true},
        {COLLIDER_KIND_DYNAMIC, 2, 4, true, false, false},
        {COLLIDER_KIND_CHARACTER, 1, 4, true, false, false},
        {COLLIDE_CALLBACK_SHAPE_KIND, 12, 4, true, false, false},
    };
    CPhysWorld* world = m_scene->GetWorld()->GetKitWorld();
    float x = 20.0f;
    for (const Case& c : cases) {
        for (const bool raycasted : {false, true}) {
            // Each run gets its own place 5 kit units further along x, so bodies of one run cannot
            // touch those of the next.
            x += 5.0f;
            const Vec3 at = {x, 20, 2};
            auto* carrier = new CoListenerTestTarget(
                m_scene.get(), c.kind, CoListenerTestCarrier(m_scene.get(), raycasted, c.carrierLayer, at), true);
            m_entities.push_back(std::make_unique<CTestEntity>(c.otherLayer));
            IEntity* otherEntity = c.otherEntity ? m_entities.back().get() : nullptr;
            // The carrier's box reaches to x + 1 and this half-unit box starts at x + 0.7, so they
            // overlap by 0.3.
            CPhysBody* other = CoListenerTestBody(c.otherLayer, {x + 1.2f, 20, 2}, otherEntity);
            m_bodies.push_back(other);
            world->AddBody(other);
            m_scene->Advance(COLLIDE_STEP_SECONDS);
            // The second step checks that a lasting overlap is told once and not again with each
            // step.
            m_scene->Advance(COLLIDE_STEP_SECONDS);
            ASSERT_EQ(carrier->entered.size(), c.told ? 1u : 0u)
                << c.kind << " " << c.carrierLayer << " " << c.otherLayer;
            if (c.told) {
                EXPECT_EQ(carrier->entered[0], m_entities.back().get());
            }
            // Five units along y is well clear of the two half sizes, 1 and 0.5, so the overlap
            // has to end in the next step.
            other->SetPosition({x + 1.2f, 25, 2});
            m_scene->Advance(COLLIDE_STEP_SECONDS);
            // Whoever was told of the entry hears of the same entity leaving; in the untold cases
            // both lists are empty.
            EXPECT_EQ(carrier->left, carrier->entered) << c.kind << " " << c.carrierLayer << " " << c.otherLayer;
            // Rays across the box reach it through the ray-castable shape only.
            CoListenerTestRayHits rays;
            // The ray runs along y through the box, which spans 19 to 21, and its mask holds just
            // the carrier's layer. The other body now starts at y 24.5, beyond the ray's end at
            // 23.
            world->CastRay({{x, 17, 2.5f}, {x, 23, 2.5f}, 1u << c.carrierLayer}, &rays);
            EXPECT_EQ(rays.hits.size(), raycasted && c.rayHit ? 1u : 0u) << c.kind << " " << c.carrierLayer;
            // The fixture only releases its bodies at the end and does not take them out of the
            // world, so that has to happen here.
            world->RemoveBody(other);
            carrier->Destroy();
        }
    }
}

TEST_F(CoListenerTest, BorderTellsTheEntityOfABodyThatLeftTheWorld) {
    std::vector<std::string> log;
    CollideTest::CTestAgentWorld agent(&log, "agent");
    IColliderDynamic* runaway = CollideCreateDynamic(m_scene.get(), {6000, 320, -64, 0}, &agent, 16.0f, 1.0f);
    runaway->EnterScene();
    // In kit units this is 10000 a second along x from 187.5, fast enough for a single step to
    // carry the body over the border.
    runaway->SetVelocity({320000, 0, 0});
    m_scene->Advance(COLLIDE_STEP_SECONDS);
    // Searches the whole log, since entering the scene and moving may log other notifications as
    // well.
    EXPECT_NE(std::find(log.begin(), log.end(), "agent: BorderCrossed"), log.end());
    // A body naming no entity is passed over.
    CPhysBody* bare = CoListenerTestBody(3, {0, 0, 0}, nullptr);
    // There is nothing to expect here: the call just has to return without an entity to tell.
    CListenerBroadphaseBorder().OnBroadphaseBorder(bare);
    bare->Release();
    runaway->DestroyCollider();
}

TEST_F(CoListenerTest, ObjectIdsFindThePlatformOfTheirSection) {
    // The id needs more than 32 bits. The lookup below for the id one higher has to find nothing.
    CollideTest::CTestSectionPlatform platform(7, PHYS_TRANSFORM_IDENTITY, PHYS_TRANSFORM_IDENTITY, 0x123456789ull);
    m_scene->Platforms().Register(&platform);
    EXPECT_EQ(m_scene->FindPlatformByObjectId(0x123456789ull), &platform);
    EXPECT_EQ(m_scene->FindPlatformByObjectId(0x12345678Aull), nullptr);
    // The platform is a local of this test, so it has to leave the scene's register before it goes
    // out of scope.
    m_scene->Platforms().Unregister(&platform);
    EXPECT_EQ(m_scene->FindPlatformByObjectId(0x123456789ull), nullptr);
}

}  // namespace
