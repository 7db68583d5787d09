// The world's stepping, keyframed bodies, the broad-phase border, the layer
// table, phantoms and box queries.

#include "Kits/Physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

struct PhysWorldTestRef {
    template <typename T>
    void operator()(T* object) const { PhysRelease(object); }
};

// A world released at the end of the test, with a body factory.
class PhysWorldTest : public ::testing::Test {
protected:
    PhysWorldTest() {
        PhysWorldInfo info;
        // The border lies at 100 on each axis, close enough for the border test to carry a body
        // across it in a single step.
        info.broadphase = {{-100, -100, -100}, {100, 100, 100}};
        m_world = CPhysWorld::Create(info);
    }
    // m_owned holds the creation reference of each body from AddBox, so a test can still ask a
    // body about itself after the world has removed it. The tests therefore must not release those
    // bodies themselves.
    ~PhysWorldTest() override {
        for (CPhysRefObject* object : m_owned)
            object->Release();
        m_world->Release();
    }

    // Makes a cube with edges of twice half, so the default spans 0.5 to each side of position.
    // Only dynamic bodies get a mass; fixed and keyframed ones are created with 0.
    CPhysBody* AddBox(const Vec3& position, EPhysMotionType motion, unsigned layer, float half = 0.5f) {
        CPhysShape* box = PhysShapeCreateBox({half, half, half});
        PhysBodyInfo info;
        info.shape = box;
        info.position = position;
        info.motionType = motion;
        info.mass = motion == PHYS_MOTION_DYNAMIC ? 1.0f : 0.0f;
        info.layer = layer;
        CPhysBody* body = CPhysBody::Create(info);
        // Drops the creation reference only once the body has been made from the shape; from here
        // on the body's own hold has to keep the shape alive.
        box->Release();
        m_world->AddBody(body);
        m_owned.push_back(body);
        return body;
    }

    // What the scene does each frame: the marker, then fixed steps until
    // the current time reaches it. Answers the steps run.
    unsigned Frame(float seconds) {
        m_world->SetFrameTimeMarker(seconds);
        m_world->AdvanceTime();
        unsigned steps = 0;
        // Whole steps are run until the solver has reached or passed the marker. With a step of
        // 0.04 s, a first frame of 0.1 s takes the solver to 0.04, 0.08 and 0.12. AdvanceTime has
        // to follow each step, because it brings the current time up and so lets the loop end. A
        // frame that fits inside the last step runs none.
        while (!m_world->IsSimulationAtMarker()) {
            m_world->Integrate(PHYS_STEP_SECONDS);
            m_world->Collide();
            m_world->AdvanceTime();
            ++steps;
        }
        return steps;
    }

    CPhysWorld* m_world;
    std::vector<CPhysRefObject*> m_owned;
};

TEST_F(PhysWorldTest, FramesRunFixedStepsAheadOfTheMarker) {
    struct Case {
        float frame;
        unsigned steps;
        float solver;
        // How far the current time lies into the last step: (0.1 - 0.08) / 0.04 = 0.5, then (0.115
        // - 0.08) / 0.04 = 0.875, then (0.14 - 0.12) / 0.04 = 0.5.
        float factor;
    };
    // 100 ms: three steps to 0.12 s, half way between the last two; 15 ms
    // more stays inside the last step; 25 ms more needs one.
    const Case cases[] = {{0.1f, 3, 0.12f, 0.5f}, {0.015f, 0, 0.12f, 0.875f}, {0.025f, 1, 0.16f, 0.5f}};
    // The cases share one world and their times add up, so each depends on those before it and
    // they can't be reordered or run alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(Frame(c.frame), c.steps);
        EXPECT_NEAR(m_world->GetSolverTime(), c.solver, 1e-5f);
        EXPECT_NEAR(m_world->GetInterpolationFactor(), c.factor, 1e-4f);
        // Compared exactly, not nearly: the current time has to land on the marker itself, though
        // the solver is ahead of it.
        EXPECT_EQ(m_world->GetCurrentTime(), m_world->GetMarkerTime());
    }
}

TEST_F(PhysWorldTest, EachIntegrationIsOneStepOfTheSecondsGiven) {
    CPhysBody* body = AddBox({0, 0, 0}, PHYS_MOTION_DYNAMIC, 1);
    body->SetLinearVelocity({1, 0, 0});
    m_world->Integrate(PHYS_STEP_SECONDS);
    // One unit per second over a step of 0.04 s.
    EXPECT_NEAR(body->GetPosition().x, 0.04f, 1e-5f);
    // The previous transform keeps the pose from before the step, here the start at 0.
    EXPECT_NEAR(body->GetPreviousTransform().translation.x, 0.0f, 1e-6f);
    // A step of zero seconds must leave the solver time at the 0.04 s of the first step.
    m_world->Integrate(0.0f);
    EXPECT_NEAR(m_world->GetSolverTime(), 0.04f, 1e-6f);
}

// Keeps a copy of each contact in the order heard, so that a test can look at them after the steps
// are done.
class CPhysTestContacts : public IPhysContactListener {
public:
    void OnContact(const PhysContact& contact) override { m_contacts.push_back(contact); }
    std::vector<PhysContact> m_contacts;
};

// The near faces start 0.2 apart, at 0.5 and 0.7. The platform moves 2 * 0.04 = 0.08 a step, so it
// reaches the crate in the third step and has seven more to push it.
TEST_F(PhysWorldTest, KeyframedBodiesMoveByVelocityAndPushWhatTheyMeet) {
    CPhysBody* platform = AddBox({0, 0, 0}, PHYS_MOTION_KEYFRAMED, 6);
    CPhysBody* crate = AddBox({1.2f, 0, 0}, PHYS_MOTION_DYNAMIC, 3);
    CPhysTestContacts contacts;
    crate->AddContactListener(&contacts);
    platform->SetLinearVelocity({2, 0, 0});
    for (int i = 0; i < 10; ++i) {
        m_world->Integrate(PHYS_STEP_SECONDS);
        m_world->Collide();
    }
    // The platform went exactly where its velocity took it.
    EXPECT_NEAR(platform->GetPosition().x, 0.8f, 1e-4f);
    EXPECT_NEAR(platform->GetLinearVelocity().x, 2.0f, 1e-4f);
    // The crate met it and was pushed along, with the platform's speed.
    ASSERT_FALSE(contacts.m_contacts.empty());
    EXPECT_GT(crate->GetPosition().x, 1.2f);
    // The bound is well below the platform's 2, as the test asks only for a clear push and not for
    // an exact shared speed.
    EXPECT_GT(crate->GetLinearVelocity().x, 0.5f);
}

// The target is turned into a velocity that covers the whole way in the time given: 0.4 / 0.04 =
// 10 along x and -0.2 / 0.04 = -5 along z. The rotation is the identity, so the body only moves.
TEST_F(PhysWorldTest, KeyframeTargetGivesTheVelocityOfOneStep) {
    CPhysBody* platform = AddBox({0, 0, 0}, PHYS_MOTION_KEYFRAMED, 6);
    platform->SetKeyframeTarget({{0, 0, 0, 1}, {0.4f, 0, -0.2f}}, PHYS_STEP_SECONDS);
    EXPECT_NEAR(platform->GetLinearVelocity().x, 10.0f, 1e-3f);
    // One step of the same length as the one given to SetKeyframeTarget brings the body onto the
    // target; a different length would miss it.
    m_world->Integrate(PHYS_STEP_SECONDS);
    EXPECT_NEAR(platform->GetPosition().x, 0.4f, 1e-4f);
    EXPECT_NEAR(platform->GetPosition().z, -0.2f, 1e-4f);
}

class CPhysTestBorder : public IPhysBorderListener {
public:
    void OnBroadphaseBorder(CPhysBody* body) override {
        m_bodies.push_back(body);
        // Noted during the call, since the body has left the world by the time the test can look.
        // Each call overwrites the last.
        m_inWorld = body->GetWorld() != nullptr;
    }
    std::vector<CPhysBody*> m_bodies;
    bool m_inWorld = false;
};

TEST_F(PhysWorldTest, BodyLeavingTheBroadphaseIsToldThenRemoved) {
    CPhysTestBorder border;
    m_world->SetBorderListener(&border);
    // The box spans 98.5 to 99.5 along x and so starts inside the border. At 25 units per second
    // one step moves it by 1, to 99.5 to 100.5, which crosses 100.
    CPhysBody* runaway = AddBox({99, 0, 0}, PHYS_MOTION_DYNAMIC, 3);
    CPhysBody* stayer = AddBox({0, 0, 0}, PHYS_MOTION_DYNAMIC, 3);
    runaway->SetLinearVelocity({25, 0, 0});
    EXPECT_EQ(Frame(0.04f), 1u);
    ASSERT_EQ(border.m_bodies.size(), 1u);
    EXPECT_EQ(border.m_bodies[0], runaway);
    EXPECT_TRUE(border.m_inWorld);
    EXPECT_EQ(runaway->GetWorld(), nullptr);
    EXPECT_EQ(stayer->GetWorld(), m_world);
    // A second frame shows that the body is reported once and not again after its removal.
    Frame(0.04f);
    EXPECT_EQ(border.m_bodies.size(), 1u);
}

TEST_F(PhysWorldTest, UserDataKeepsAPointerWithItsTwoTagBits) {
    CPhysBody* body = AddBox({0, 0, 0}, PHYS_MOTION_FIXED, 12);
    int owner = 0;
    const uint64_t pointer = reinterpret_cast<uintptr_t>(&owner);
    // The tags need the pointer's low two bits to be clear; otherwise they would mix with the
    // address and the checks below would mean nothing.
    ASSERT_EQ(pointer & PHYS_USER_DATA_TAG_MASK, 0u);
    for (uint64_t tag : {0u, 1u, 2u, 3u}) {
        body->SetUserData(pointer | tag);
        // Reads the user data through the collidable handed to the query, so the value is checked
        // by the way a query's caller would get it.
        struct Boxes : IPhysPairCollector {
            void AddCollidable(CPhysCollidable* c) override { m_found.push_back(c->GetUserData()); }
            std::vector<uint64_t> m_found;
        } boxes;
        // The mask has only the bit of layer 12, the body's own, and the body is the one thing in
        // the world, so exactly one entry is expected.
        m_world->QueryAabb({{-1, -1, -1}, {1, 1, 1}}, 1u << 12, &boxes);
        ASSERT_EQ(boxes.m_found.size(), 1u);
        // The mask is widened before it is inverted. Inverting a narrower unsigned value first
        // would leave the upper bits zero and cut off the top of a 64-bit pointer.
        EXPECT_EQ(boxes.m_found[0] & ~uint64_t(PHYS_USER_DATA_TAG_MASK), pointer);
        EXPECT_EQ(boxes.m_found[0] & PHYS_USER_DATA_TAG_MASK, tag);
    }
}

// A box query finds the world's phantoms beside its bodies: by their own
// boxes (touching counts) and layers, and only while they are in the world.
TEST_F(PhysWorldTest, BoxQueriesFindPhantomsByTheirBoxesAndLayers) {
    CPhysBody* body = AddBox({0, 0, 0}, PHYS_MOTION_FIXED, 12);
    // The phantom's box runs from 4 to 6 along x, well clear of the body, which ends at 0.5. A
    // query can so reach either one alone or both.
    CPhysPhantom* phantom = CPhysPhantom::CreateAabb({{4, -1, -1}, {6, 1, 1}}, 9);
    m_world->AddPhantom(phantom);
    struct Found : IPhysPairCollector {
        void AddCollidable(CPhysCollidable* c) override { m_found.insert(c); }
        // A set, because the order in which a query reports its finds doesn't matter to these
        // cases.
        std::set<CPhysCollidable*> m_found;
    };
    struct Case {
        Aabb box;
        uint32_t layerMask;
        std::set<CPhysCollidable*> found;
    };
    const Case cases[] = {
        {{{-1, -1, -1}, {7, 1, 1}}, ~0u, {body, phantom}},
        {{{5, -0.5f, -0.5f}, {5.5f, 0.5f, 0.5f}}, ~0u, {phantom}},  // inside the phantom
        {{{3, -3, -3}, {4, 3, 3}}, ~0u, {phantom}},                 // touching its face
        {{{-1, -1, -1}, {7, 1, 1}}, 1u << 9, {phantom}},
        {{{-1, -1, -1}, {7, 1, 1}}, 1u << 12, {body}},
        {{{6.5f, -1, -1}, {8, 1, 1}}, ~0u, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.min.x << " " << c.box.max.x << " mask " << c.layerMask);
        Found found;
        m_world->QueryAabb(c.box, c.layerMask, &found);
        EXPECT_EQ(found.m_found, c.found);
    }
    m_world->RemovePhantom(phantom);
    Found after;
    // The same box and mask found both in the first case, so the phantom's absence can only come
    // from its removal.
    m_world->QueryAabb({{-1, -1, -1}, {7, 1, 1}}, ~0u, &after);
    EXPECT_EQ(after.m_found, (std::set<CPhysCollidable*>{body}));
    // The fixture releases only what AddBox made, so a test that creates a phantom has to release
    // it too.
    phantom->Release();
}

TEST(PhysLayerTableTest, PairsFollowTheMasksBothWays) {
    CPhysLayerTable table;
    // Both masks cover layers 1 to 31, so every pair among those is switched off. Layer 0 is in
    // neither mask and goes on meeting all layers, as the cases 0 with 17 and 31 with 0 show.
    table.DisableCollisions(0xFFFFFFFEu, 0xFFFFFFFEu);
    // The first mask has bits 4, 5 and 11 to 14, the second bits 1 to 8. Layers 12 and 1 now meet,
    // in either order, while 11 and 9 don't, since 9 is outside the second mask.
    table.EnableCollisions(0x7830, 0x1FE);
    // Adds layer 3 with layers 1 and 2, which the call above left off because neither of its masks
    // pairs them.
    table.EnableCollisions(0x8, 0x6);
    struct Case {
        unsigned a, b;
        bool collide;
    };
    const Case cases[] = {{0, 17, true},  {12, 1, true},  {1, 12, true},  {12, 12, false},
                          {3, 1, true},   {1, 3, true},   {3, 3, false},  {11, 9, false},
                          {4, 8, true},   {14, 2, true},  {13, 31, false}, {31, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_EQ(table.IsCollisionEnabled(c.a, c.b), c.collide);
    }
    // Row 3 has bit 0 from the untouched layer 0, bits 1 and 2 from the last call, and bits 4, 5
    // and 11 to 14 from the call before it, where 3 is in the second mask.
    EXPECT_EQ(table.GetRow(3), 0x7837u);
}

// Two like pairs stand 3 apart, each with a dynamic box at 0.8 over a fixed one whose top is at
// 0.5. They differ only in the upper box's layer, so the table alone explains the different
// outcome.
TEST_F(PhysWorldTest, DisabledLayerPairsPassThroughEachOther) {
    m_world->GetLayerTable().DisableCollisions(1u << 3, 1u << 12);
    CPhysBody* ground = AddBox({0, 0, 0}, PHYS_MOTION_FIXED, 12);
    CPhysBody* through = AddBox({0, 0.8f, 0}, PHYS_MOTION_DYNAMIC, 3);
    CPhysBody* blocked = AddBox({3, 0.8f, 0}, PHYS_MOTION_DYNAMIC, 4);
    AddBox({3, 0, 0}, PHYS_MOTION_FIXED, 12);
    CPhysTestContacts contacts;
    m_world->AddContactListener(&contacts);
    through->SetLinearVelocity({0, -5, 0});
    blocked->SetLinearVelocity({0, -5, 0});
    for (int i = 0; i < 10; ++i) {
        m_world->Integrate(PHYS_STEP_SECONDS);
        m_world->Collide();
    }
    // Unhindered, the box falls 5 * 0.04 = 0.2 a step, which is 2 over ten steps and takes it from
    // 0.8 to below -1.
    EXPECT_LT(through->GetPosition().y, -1.0f);
    EXPECT_GT(blocked->GetPosition().y, 0.5f);
    // Only the ground under the passing box must stay out of the contacts; the other fixed box may
    // well be among them.
    for (const PhysContact& contact : contacts.m_contacts)
        EXPECT_TRUE(contact.a != ground && contact.b != ground);
}

// Logs entering and leaving in one list, so that the tests check the order of events as well as
// their number.
class CPhysTestOverlaps : public IPhysPhantomListener {
public:
    void OnOverlapAdded(CPhysCollidable*, CPhysCollidable* other) override { m_events.push_back({true, other}); }
    void OnOverlapRemoved(CPhysCollidable*, CPhysCollidable* other) override { m_events.push_back({false, other}); }
    struct Event {
        bool added;
        CPhysCollidable* other;
        // Lets a whole vector of events be compared with an expected one in a single check.
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> m_events;
};

TEST_F(PhysWorldTest, PhantomsReportBodiesEnteringAndLeaving) {
    CPhysBody* inside = AddBox({0, 0, 0}, PHYS_MOTION_DYNAMIC, 3);
    CPhysBody* outside = AddBox({10, 0, 0}, PHYS_MOTION_DYNAMIC, 3);
    CPhysBody* otherLayer = AddBox({0, 0, 0}, PHYS_MOTION_DYNAMIC, 5);
    // This box sits right inside the phantom, so the disabled layer pair is all that keeps it from
    // being reported.
    m_world->GetLayerTable().DisableCollisions(1u << 9, 1u << 5);
    CPhysPhantom* phantom = CPhysPhantom::CreateAabb({{-2, -2, -2}, {2, 2, 2}}, 9);
    CPhysTestOverlaps overlaps;
    // The listener is set before the phantom joins the world, because the overlaps already there
    // are reported on joining.
    phantom->SetListener(&overlaps);
    m_world->AddPhantom(phantom);
    using E = CPhysTestOverlaps::Event;
    // No Collide has run yet: adding the phantom is enough to find the body inside it.
    EXPECT_EQ(overlaps.m_events, (std::vector<E>{{true, inside}}));

    outside->SetPosition({1, 0, 0});
    inside->SetPosition({-10, 0, 0});
    m_world->Collide();
    // The leaving body comes before the entering one, although the entering one was moved first.
    EXPECT_EQ(overlaps.m_events, (std::vector<E>{{true, inside}, {false, inside}, {true, outside}}));

    // Taking a body out of the world ends its overlap at once, without waiting for the next
    // Collide.
    m_world->RemoveBody(outside);
    EXPECT_EQ(overlaps.m_events.back(), (E{false, outside}));
    EXPECT_EQ(phantom->GetOverlapCount(), 0u);
    (void)otherLayer;
    m_world->RemovePhantom(phantom);
    phantom->Release();
}

// Accepts only the collidables of one layer.
class CPhysTestLayerFilter final : public IPhysPhantomFilter {
public:
    explicit CPhysTestLayerFilter(unsigned layer) : m_layer(layer) {}
    bool AcceptOverlap(const CPhysPhantom* phantom, const CPhysCollidable* other) override {
        // Stays true once set, so a later call can't hide that a phantom was passed.
        m_sawPhantom = m_sawPhantom || phantom != nullptr;
        return other->GetLayer() == m_layer;
    }
    // Open to the tests, which change it while the filter is in use.
    unsigned m_layer;
    bool m_sawPhantom = false;
};

TEST_F(PhysWorldTest, PhantomFilterKeepsRejectedCollidablesOutOfItsOverlaps) {
    CPhysBody* kept = AddBox({0, 0, 0}, PHYS_MOTION_DYNAMIC, 3);
    // Overlaps the phantom just as the other body does and differs in its layer, so only the
    // filter can keep it out.
    CPhysBody* rejected = AddBox({0.5f, 0, 0}, PHYS_MOTION_DYNAMIC, 4);
    CPhysPhantom* phantom = CPhysPhantom::CreateAabb({{-2, -2, -2}, {2, 2, 2}}, 9);
    CPhysTestOverlaps overlaps;
    CPhysTestLayerFilter filter(3);
    phantom->SetListener(&overlaps);
    phantom->SetFilter(&filter);
    m_world->AddPhantom(phantom);
    using E = CPhysTestOverlaps::Event;
    EXPECT_EQ(overlaps.m_events, (std::vector<E>{{true, kept}}));
    EXPECT_TRUE(filter.m_sawPhantom);
    ASSERT_EQ(phantom->GetOverlapCount(), 1u);
    EXPECT_EQ(phantom->GetOverlap(0), kept);
    // A held overlap that the filter comes to reject ends; without a
    // filter every collidable counts again.
    filter.m_layer = 4;
    // Changing the filter doesn't itself update the held overlaps; the refresh asks it again about
    // each. With layer 4 accepted, the body on layer 3 goes first and the one on layer 4 then
    // comes in.
    phantom->RefreshBroadphase();
    EXPECT_EQ(overlaps.m_events, (std::vector<E>{{true, kept}, {false, kept}, {true, rejected}}));
    phantom->SetFilter(nullptr);
    phantom->RefreshBroadphase();
    EXPECT_EQ(phantom->GetOverlapCount(), 2u);
    m_world->RemovePhantom(phantom);
    phantom->Release();
}

TEST_F(PhysWorldTest, DeactivateSleepsABodyUnlessDeactivationIsDisabled) {
    CPhysBody* body = AddBox({0, 0, 0}, PHYS_MOTION_DYNAMIC, 3);
    body->Activate();
    body->Deactivate();
    EXPECT_FALSE(body->IsActive());
    body->Activate();
    EXPECT_TRUE(body->IsActive());
    body->EnableDeactivation(false);
    // With deactivation disabled the call has no effect, unlike the same call above, so the body
    // stays awake.
    body->Deactivate();
    EXPECT_TRUE(body->IsActive());
}

TEST_F(PhysWorldTest, ShapePhantomAnswersPenetrationsOfItsOverlaps) {
    AddBox({0, 0, 0}, PHYS_MOTION_FIXED, 12);
    // Starts at 0.9 along x, while the sphere ends at 0.5, so it must give no points.
    CPhysBody* far = AddBox({1.4f, 0, 0}, PHYS_MOTION_FIXED, 12);
    CPhysShape* sphere = PhysShapeCreateSphere(0.5f);
    // The sphere's lowest point is at 0.8 - 0.5 = 0.3 and the box's top at 0.5. They are 0.2 deep
    // in each other, which is reported as a distance of -0.2.
    CPhysPhantom* phantom = CPhysPhantom::CreateShape(sphere, {{0, 0, 0, 1}, {0, 0.8f, 0}}, 9);
    m_world->AddPhantom(phantom);
    struct Points : IPhysPointCollector {
        void AddPoint(const PhysContact& point) override { m_points.push_back(point); }
        std::vector<PhysContact> m_points;
    } points;
    phantom->GetPenetrations(&points, 0xFFFFFFFFu);
    ASSERT_FALSE(points.m_points.empty());
    for (const PhysContact& p : points.m_points) {
        EXPECT_NE(p.b, far);
        EXPECT_NEAR(p.distance, -0.2f, 1e-3f);
        // From the box up into the sphere.
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
    }
    m_world->RemovePhantom(phantom);
    phantom->Release();
    sphere->Release();
}

}  // namespace

namespace {

// Answers every point alike and notes the events it saw.
class CPhysTestFilter final : public IPhysContactFilter {
public:
    explicit CPhysTestFilter(bool keep) : m_keep(keep) {}
    bool OnContactPoint(const PhysContact&, uint32_t event) override {
        m_events.push_back(event);
        return m_keep;
    }
    bool m_keep;
    std::vector<uint32_t> m_events;
};

}  // namespace

TEST_F(PhysWorldTest, ContactFilterDecidesWhetherPointsGetAResponse) {
    struct Case {
        bool keep;
        bool stopped;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        // The floor's top is at z = 2, so a crate resting on it has its centre at 2.5. It starts
        // at 2.6, just clear of the floor.
        CPhysBody* floor = AddBox({0, 0, 0}, PHYS_MOTION_FIXED, 12, 2.0f);
        CPhysBody* crate = AddBox({0, 0, 2.6f}, PHYS_MOTION_DYNAMIC, 3);
        CPhysTestFilter filter(c.keep);
        crate->SetContactFilter(&filter);
        CPhysTestContacts heard;
        crate->AddContactListener(&heard);
        for (int i = 0; i < 25; ++i) {
            // Set again before each step, since a response changes it. Without one the crate moves
            // 0.08 a step and ends near 2.6 - 2 = 0.6, far below the 2.3 that tells the two
            // outcomes apart.
            crate->SetLinearVelocity({0, 0, -2});
            m_world->Integrate(PHYS_STEP_SECONDS);
            m_world->Collide();
        }
        ASSERT_FALSE(filter.m_events.empty()) << c.keep;
        // A point is new when first seen and kept from then on.
        EXPECT_EQ(filter.m_events.front(), 0u);
        EXPECT_EQ(c.stopped, crate->GetPosition().z > 2.3f) << c.keep;
        // Disabled points are not the solver's, so no listener hears of them.
        EXPECT_EQ(c.keep, !heard.m_contacts.empty()) << c.keep;
        const bool sawKept = std::find(filter.m_events.begin(), filter.m_events.end(), 1u) != filter.m_events.end();
        EXPECT_TRUE(sawKept || !c.keep) << c.keep;
        // The filter dies with this pass of the loop, while the crate lives on in m_owned until
        // the fixture ends, so its pointer is cleared here.
        crate->SetContactFilter(nullptr);
        // Both cases use the same world and the same places; bodies left behind would disturb the
        // next case.
        m_world->RemoveBody(crate);
        m_world->RemoveBody(floor);
    }
}

// A keyframed body meets a fixed one: the solver has no use for their
// points, yet every listener and filter, also one that comes later, hears
// of them.
TEST_F(PhysWorldTest, PairsWithoutADynamicBodyAreHeardByTheirListeners) {
    enum EHearer { WORLD, KEYFRAMED, FIXED, FILTER };
    struct Case {
        const char* name;
        EHearer hearer;
        int lateStep;  // the step the hearer comes at
    };
    const Case cases[] = {{"world listener", WORLD, 0},    {"keyframed body's listener", KEYFRAMED, 0},
                          {"fixed body's listener", FIXED, 0}, {"keyframed body's filter", FILTER, 0},
                          {"late world listener", WORLD, 3},   {"late body listener", FIXED, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The platform's underside is at 0.4 and the floor's top at 0.5, so the two overlap from
        // the first step. The platform is given no velocity and stays there.
        CPhysBody* platform = AddBox({0, 0, 0.9f}, PHYS_MOTION_KEYFRAMED, 6);
        CPhysBody* floor = AddBox({0, 0, 0}, PHYS_MOTION_FIXED, 12);
        CPhysTestContacts heard;
        CPhysTestFilter filter(true);
        for (int step = 0; step < 5; ++step) {
            // The hearer joins before the step's Integrate and Collide, so it can already hear of
            // the pair in that same step.
            if (step == c.lateStep) {
                if (c.hearer == WORLD)
                    m_world->AddContactListener(&heard);
                else if (c.hearer == FILTER)
                    platform->SetContactFilter(&filter);
                else
                    (c.hearer == KEYFRAMED ? platform : floor)->AddContactListener(&heard);
            }
            m_world->Integrate(PHYS_STEP_SECONDS);
            m_world->Collide();
            // For the late cases the pair has been touching for three steps by now. The hearer
            // must still be told in its first step, not only when a new touch begins.
            if (step == c.lateStep && c.hearer != FILTER) {
                EXPECT_FALSE(heard.m_contacts.empty());
            }
        }
        if (c.hearer == FILTER) {
            EXPECT_FALSE(filter.m_events.empty());
        } else {
            ASSERT_FALSE(heard.m_contacts.empty());
            for (const PhysContact& contact : heard.m_contacts) {
                // Either body may come first in the contact, so both orders count.
                EXPECT_TRUE((contact.a == platform && contact.b == floor) ||
                            (contact.a == floor && contact.b == platform));
            }
        }
        // Runs in every case, also where the world was never given this listener.
        m_world->RemoveContactListener(&heard);
        platform->SetContactFilter(nullptr);
        m_world->RemoveBody(platform);
        m_world->RemoveBody(floor);
    }
}

namespace {

// Collects every hit; at the first one it casts another ray through the
// world, as a collector that asks the world about a hit may.
class CPhysTestAskingCollector final : public IPhysRayCollector {
public:
    CPhysTestAskingCollector(const CPhysWorld* world, const PhysRayInput& inner) : m_world(world), m_inner(inner) {}
    void AddHit(const PhysRayHit& hit) override {
        m_hits.push_back(hit.collidable);
        // Only the first hit asks the world; later ones are just collected.
        if (m_asked)
            return;
        m_asked = true;
        CPhysTestAskingCollector inner(m_world, m_inner);
        // Marks the inner collector as having asked already. Otherwise its own first hit would
        // cast again, and so on without end.
        inner.m_asked = true;
        m_world->CastRay(m_inner, &inner);
        m_innerHits = inner.m_hits.size();
    }
    // Keeps the full length of the ray open, so hits are still reported after the first instead of
    // only nearer ones.
    float GetEarlyOutFraction() const override { return 1.0f; }

    const CPhysWorld* m_world;
    PhysRayInput m_inner;
    bool m_asked = false;
    std::vector<CPhysCollidable*> m_hits;
    size_t m_innerHits = 0;
};

}  // namespace

// A query made from within another's collector leaves the outer query's
// candidates whole.
TEST_F(PhysWorldTest, AQueryInsideACollectorLeavesTheOuterOneWhole) {
    std::vector<CPhysBody*> row;
    for (int i = 0; i < 4; ++i) {
        row.push_back(AddBox({float(i) * 3.0f, 0, 0}, PHYS_MOTION_FIXED, 1));
        AddBox({float(i) * 3.0f, 10, 0}, PHYS_MOTION_FIXED, 1);
    }
    CPhysTestAskingCollector collector(m_world, {{-2, 10, 0}, {12, 10, 0}, ~0u});
    m_world->CastRay({{-2, 0, 0}, {12, 0, 0}, ~0u}, &collector);
    EXPECT_EQ(collector.m_innerHits, 4u);
    std::vector<CPhysCollidable*> hit = collector.m_hits;
    // Both lists are sorted by address, since the test doesn't depend on the order in which hits
    // arrive.
    std::sort(hit.begin(), hit.end());
    // Turns the body pointers into collidable pointers, the type the collector stores, before the
    // two lists are compared.
    std::vector<CPhysCollidable*> expected(row.begin(), row.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(hit, expected);
}
