// Callback shapes: enter and leave once per overlap, removal while
// overlapping, several callback shapes in one list, the layer table, no
// contact response, and where rays into them go.

#include "Kits/Physics/Physics.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every overlap call as "+name" or "-name" (the other body's name), with
// the carrier checked.
class CPhysCallbackTestLog final : public IPhysPhantomListener {
public:
    // The event is recorded before the hook runs, so when the hook removes a body, the leave this
    // causes lands after its enter in the list.
    void OnOverlapAdded(CPhysCollidable* carrier, CPhysCollidable* other) override {
        Record('+', carrier, other);
        if (onAdded)
            onAdded(other);
    }
    void OnOverlapRemoved(CPhysCollidable* carrier, CPhysCollidable* other) override { Record('-', carrier, other); }

    // Has to be set before the first step. The listener must exist before the shape and the body
    // that carry it, so the tests fill this in once the body is made; an overlap told earlier
    // would fail the comparison with null.
    CPhysCollidable* carrier = nullptr;
    std::vector<std::string> events;
    // Optional hook that runs inside the enter call, while the world is still colliding. Empty
    // means record and do nothing else.
    std::function<void(CPhysCollidable*)> onAdded;

private:
    void Record(char sign, const CPhysCollidable* from, const CPhysCollidable* other) {
        EXPECT_EQ(from, carrier);
        events.push_back(sign + std::to_string(other->GetUserData()));
    }
};

class CPhysCallbackTestRays final : public IPhysPhantomRayFilter {
public:
    bool AcceptRay(const CPhysCollidable* target) override {
        // Noted before the answer is given, so a refused ray also leaves a trace. That separates
        // "asked and refused" from "not asked".
        asked.push_back(target);
        return accept;
    }
    bool accept = true;
    std::vector<const CPhysCollidable*> asked;
};

struct CPhysCallbackTestHits final : IPhysRayCollector {
    void AddHit(const PhysRayHit& hit) override { hits.push_back(hit); }
    float GetEarlyOutFraction() const override { return 1.0f; }
    std::vector<PhysRayHit> hits;
};

// A world whose bodies are named by their user data.
class PhysCallbackShapeTest : public ::testing::Test {
protected:
    PhysCallbackShapeTest() {
        PhysWorldInfo info;
        info.broadphase = {{-100, -100, -100}, {100, 100, 100}};
        m_world = CPhysWorld::Create(info);
    }
    // Bodies drop the reference kept since Add, then the world goes. The logs are members,
    // destroyed after this body has run, so they can still take the leaves told during the
    // release.
    ~PhysCallbackShapeTest() override {
        for (CPhysBody* body : m_bodies)
            body->Release();
        m_world->Release();
    }

    // Takes the caller's reference to the shape.
    CPhysBody* Add(CPhysShape* shape, const Vec3& position, unsigned layer, uint64_t name,
                   EPhysMotionType motion = PHYS_MOTION_KEYFRAMED) {
        PhysBodyInfo info;
        info.shape = shape;
        info.position = position;
        info.layer = layer;
        info.motionType = motion;
        // Mass goes only to dynamic bodies; fixed and keyframed ones get 0.
        info.mass = motion == PHYS_MOTION_DYNAMIC ? 1.0f : 0.0f;
        CPhysBody* body = CPhysBody::Create(info);
        // The caller's reference is dropped once the body has been created from the shape, which
        // lets tests pass a freshly created shape straight in.
        shape->Release();
        // Named before it joins the world, so an event can't report it under another name.
        body->SetUserData(name);
        m_world->AddBody(body);
        // Keeps the creation reference until the fixture is destroyed. Tests can therefore still
        // use a body's pointer after RemoveBody.
        m_bodies.push_back(body);
        return body;
    }
    CPhysBody* AddBox(const Vec3& position, unsigned layer, uint64_t name, float half = 0.5f) {
        return Add(PhysShapeCreateBox({half, half, half}), position, layer, name);
    }
    // A bounding volume of the callback shape over a box of the half size.
    static CPhysShape* Bounded(CPhysShape* callback, float half) {
        CPhysShape* box = PhysShapeCreateBox({half, half, half});
        CPhysShape* bounded = PhysShapeCreateBoundingVolume(callback, box);
        // Both local references end here, so the returned volume is the one thing the caller has
        // to release. The callback passed in is consumed, too.
        box->Release();
        callback->Release();
        return bounded;
    }
    // Positions set by a test take effect in the Collide of the next Step, which is where new
    // enters and leaves are told.
    void Step() {
        m_world->Integrate(PHYS_STEP_SECONDS);
        m_world->Collide();
    }

    // Listeners outlive the world, which tells them of the overlaps that
    // end with it.
    CPhysCallbackTestLog& NewLog() { return m_logs.emplace_back(); }

    // A deque because emplace_back leaves references to earlier elements valid; tests hold several
    // logs at once, and a vector could move them while shapes point at them.
    std::deque<CPhysCallbackTestLog> m_logs;
    CPhysWorld* m_world;
    std::vector<CPhysBody*> m_bodies;
};

TEST_F(PhysCallbackShapeTest, OverlapsAreToldOnceWhenTheyBeginAndEnd) {
    CPhysCallbackTestLog& log = NewLog();
    log.carrier = Add(Bounded(PhysShapeCreatePhantomCallback(&log), 1.0f), {0, 0, 0}, 1, 1, PHYS_MOTION_FIXED);
    CPhysBody* mover = AddBox({5, 0, 0}, 2, 7);
    CPhysBody* disabled = AddBox({5, 5, 0}, 3, 8);
    // Layers 1 and 3 no longer collide, so body 8 must stay silent even though it is moved into
    // the region below.
    m_world->GetLayerTable().DisableCollisions(1u << 1, 1u << 3);
    // A phantom inside the region from the start, on the mover's layer. The first case expects no
    // events, so a phantom must not count as an entering body.
    CPhysPhantom* phantom = CPhysPhantom::CreateAabb({{-0.2f, -0.2f, -0.2f}, {0.2f, 0.2f, 0.2f}}, 2);
    m_world->AddPhantom(phantom);
    disabled->SetPosition({0, 0, 0.5f});
    struct Case {
        Vec3 mover;
        std::vector<std::string> events;
    };
    // The cases run in order and build on each other; the events are those of one step. The region
    // reaches 1 and the mover 0.5, so they touch at a centre distance of 1.5: 1.45 enters, 1.7
    // leaves and -1.2 enters again from the other side.
    const Case cases[] = {
        {{5, 0, 0}, {}},
        // The boxes just meet, then overlap more: one enter.
        {{1.45f, 0, 0}, {"+7"}},
        {{0.5f, 0, 0}, {}},
        {{0, 0.4f, 0}, {}},
        {{1.7f, 0, 0}, {"-7"}},
        {{3, 0, 0}, {}},
        {{-1.2f, 0, 0}, {"+7"}},
    };
    for (const Case& c : cases) {
        // Cleared per case, so an enter repeated while the overlap goes on would show up as an
        // extra event.
        log.events.clear();
        mover->SetPosition(c.mover);
        Step();
        EXPECT_EQ(log.events, c.events) << c.mover.x << " " << c.mover.y;
    }
    m_world->RemovePhantom(phantom);
    phantom->Release();
}

TEST_F(PhysCallbackShapeTest, LeavingTheWorldWhileOverlappingEndsTheOverlap) {
    for (const bool removeCarrier : {false, true}) {
        CPhysCallbackTestLog& log = NewLog();
        CPhysBody* carrier = Add(Bounded(PhysShapeCreatePhantomCallback(&log), 1.0f), {0, 0, 0}, 1, 1);
        log.carrier = carrier;
        CPhysBody* other = AddBox({0.5f, 0, 0}, 2, 9);
        CPhysBody* bystander = AddBox({0, 0.5f, 0}, 2, 10);
        Step();
        ASSERT_EQ(log.events, (std::vector<std::string>{"+9", "+10"}));
        // The leaves are expected straight from RemoveBody, without another step. Removing the
        // carrier ends both overlaps, the later one first; removing the other body ends just its
        // own.
        m_world->RemoveBody(removeCarrier ? carrier : other);
        EXPECT_EQ(log.events, removeCarrier ? (std::vector<std::string>{"+9", "+10", "-10", "-9"})
                                            : (std::vector<std::string>{"+9", "+10", "-9"}));
        // Nothing more once it is gone, and no leave of the bystander twice.
        Step();
        EXPECT_EQ(log.events.size(), removeCarrier ? 4u : 3u);
        // If the carrier is still in the world, removing the bystander adds "-10" as the fourth
        // event. If it is gone, all four are already there. One of the later calls repeats an
        // earlier removal and must add nothing.
        m_world->RemoveBody(bystander);
        m_world->RemoveBody(carrier);
        m_world->RemoveBody(other);
        EXPECT_EQ(log.events.size(), 4u);
    }
}

TEST_F(PhysCallbackShapeTest, EachCallbackShapeOfAListTellsOfItsOwnRegion) {
    CPhysCallbackTestLog& small = NewLog();
    CPhysCallbackTestLog& large = NewLog();
    CPhysCallbackTestLog& point = NewLog();
    // Four children around one origin: regions of half size 0.5 and 2, a bare callback, and an
    // ordinary solid box that has no listener.
    CPhysShape* children[] = {Bounded(PhysShapeCreatePhantomCallback(&small), 0.5f),
                              Bounded(PhysShapeCreatePhantomCallback(&large), 2.0f),
                              PhysShapeCreatePhantomCallback(&point), PhysShapeCreateBox({0.1f, 0.1f, 0.1f})};
    CPhysShape* list = PhysShapeCreateList(children, 4);
    for (CPhysShape* child : children)
        child->Release();
    CPhysBody* carrier = Add(list, {10, 0, 0}, 1, 1, PHYS_MOTION_FIXED);
    small.carrier = large.carrier = point.carrier = carrier;
    // A callback shape outside a bounding volume stands for its origin.
    CPhysBody* mover = AddBox({0, 0, 0}, 2, 7, 0.25f);
    struct Case {
        float x;
        bool small, large, point;
    };
    // The carrier is at x 10 and the mover's half size is 0.25, so the reaches are 0.75, 2.25 and
    // 0.25. At 10.6 the distance of 0.6 is inside small and large but not the point; at 11.0 only
    // large is left.
    const Case cases[] = {
        {0.0f, false, false, false}, {12.0f, false, true, false}, {10.6f, true, true, false},
        {10.2f, true, true, true},   {11.0f, false, true, false}, {20.0f, false, false, false},
    };
    for (const Case& c : cases) {
        mover->SetPosition({c.x, 0, 0});
        Step();
        for (auto [listener, inside] : {std::pair{&small, c.small}, std::pair{&large, c.large},
                                        std::pair{&point, c.point}}) {
            // The last event gives the current state: "+7" means inside, while "-7" or no event
            // means outside.
            const bool held = !listener->events.empty() && listener->events.back() == "+7";
            EXPECT_EQ(held, inside) << c.x;
        }
    }
    // The full histories show one enter and one leave per region, though they fall in different
    // steps. Large enters at 12.0 and holds until 20.0 while the other two come and go.
    EXPECT_EQ(small.events, (std::vector<std::string>{"+7", "-7"}));
    EXPECT_EQ(point.events, (std::vector<std::string>{"+7", "-7"}));
    EXPECT_EQ(large.events, (std::vector<std::string>{"+7", "-7"}));
}

TEST_F(PhysCallbackShapeTest, RegionsGiveNoContactResponse) {
    CPhysCallbackTestLog& log = NewLog();
    log.carrier = Add(Bounded(PhysShapeCreatePhantomCallback(&log), 2.0f), {0, 0, 0}, 1, 1, PHYS_MOTION_FIXED);
    CPhysBody* falling = Add(PhysShapeCreateBox({0.5f, 0.5f, 0.5f}), {0, 0, 1}, 2, 7, PHYS_MOTION_DYNAMIC);
    // Five steps at speed 5 must cover one unit, from z 1 to 0, which fits a step of 0.04 seconds
    // with nothing else changing the speed. The box stays within the region of half size 2
    // throughout, hence one enter and no leave.
    falling->SetLinearVelocity({0, 0, -5});
    for (int i = 0; i < 5; ++i)
        Step();
    // No push out of the region: it moved on at its own speed.
    EXPECT_NEAR(falling->GetPosition().z, 0.0f, 1e-3f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"+7"}));
}

TEST_F(PhysCallbackShapeTest, AListenerMayRemoveTheBodyThatEnteredOrTheCarrier) {
    for (const bool removeCarrier : {false, true}) {
        CPhysCallbackTestLog& log = NewLog();
        CPhysBody* carrier = Add(Bounded(PhysShapeCreatePhantomCallback(&log), 1.0f), {0, 0, 0}, 1, 1);
        log.carrier = carrier;
        CPhysBody* first = AddBox({0.5f, 0, 0}, 2, 7);
        CPhysBody* second = AddBox({-0.5f, 0, 0}, 2, 8);
        log.onAdded = [&](CPhysCollidable* other) {
            // The removal happens in the middle of the world's own enter call. The cast holds
            // because the bodies that can enter here are made by AddBox.
            m_world->RemoveBody(removeCarrier ? carrier : static_cast<CPhysBody*>(other));
        };
        Step();
        // With the carrier gone after the first enter, body 8 must not be told at all. Otherwise
        // each body enters and leaves in turn.
        EXPECT_EQ(log.events, removeCarrier ? (std::vector<std::string>{"+7", "-7"})
                                            : (std::vector<std::string>{"+7", "-7", "+8", "-8"}));
        // The hook captures locals of this pass by reference, but the log lives on in the fixture,
        // so the hook is cleared before they go out of scope.
        log.onAdded = nullptr;
        for (CPhysBody* body : {carrier, first, second})
            m_world->RemoveBody(body);
    }
}

TEST_F(PhysCallbackShapeTest, RaysGoToTheBoundedChildOnlyThroughAnAcceptingRayCastableVolume) {
    CPhysCallbackTestLog& log = NewLog();
    CPhysCallbackTestRays rays;
    // A hit needs all three of raycast, bounded and accept. The assertion is expected for an
    // accepted ray into a bare raycast shape; a refusal ends the query before that check, as the
    // last row shows.
    struct Case {
        bool raycast;
        bool bounded;
        bool accept;
        bool hit;
        bool asserted;
    };
    const Case cases[] = {
        {false, true, true, false, false}, {true, true, true, true, false},   {true, true, false, false, false},
        {false, false, true, false, false}, {true, false, true, false, true}, {true, false, false, false, false},
    };
    float y = -40;
    for (const Case& c : cases) {
        y += 10;
        CPhysShape* callback = c.raycast ? PhysShapeCreatePhantomCallbackRaycast(&log, &rays)
                                         : PhysShapeCreatePhantomCallback(&log);
        CPhysBody* target = Add(c.bounded ? Bounded(callback, 1.0f) : callback, {0, y, 0}, 4, 1, PHYS_MOTION_FIXED);
        rays.accept = c.accept;
        // The filter is shared by all cases, so its record starts empty for each.
        rays.asked.clear();
        CAssertCatcher asserts;
        CPhysCallbackTestHits hits;
        // A bounded one off the body's origin: the broad phase knows the
        // child's box; a bare one's box is its origin.
        const float z = c.bounded ? 0.5f : 0.0f;
        // The mask selects layer 4, the target's. The ray runs 10 units from x -5 and meets the
        // box face at x -1, so the fraction is 4 / 10 = 0.4 and the normal points back along -x.
        m_world->CastRay({{-5, y, z}, {5, y, z}, 1u << 4}, &hits);
        EXPECT_EQ(asserts.Saw("parentShape->getType() == HK_SHAPE_BV"), c.asserted) << y;
        EXPECT_EQ(asserts.Count(), c.asserted ? 1u : 0u) << y;
        // The filter is asked exactly once for a raycast shape, whether bounded or bare, accepting
        // or refusing, and not at all for the plain callback.
        EXPECT_EQ(rays.asked, c.raycast ? std::vector<const CPhysCollidable*>{target}
                                        : std::vector<const CPhysCollidable*>{})
            << y;
        // An ASSERT, because the checks below index the first hit.
        ASSERT_EQ(hits.hits.size(), c.hit ? 1u : 0u) << y;
        if (c.hit) {
            EXPECT_EQ(hits.hits[0].collidable, target);
            EXPECT_NEAR(hits.hits[0].fraction, 0.4f, 1e-4f);
            EXPECT_NEAR(hits.hits[0].normal.x, -1.0f, 1e-4f);
        }
        m_world->RemoveBody(target);
    }
}

TEST_F(PhysCallbackShapeTest, BoundingVolumesNeedACallbackVolume) {
    CLogCatcher lines;
    CPhysShape* box = PhysShapeCreateBox({1, 1, 1});
    EXPECT_EQ(PhysShapeCreateBoundingVolume(box, box), nullptr);
    EXPECT_EQ(PhysShapeCreateBoundingVolume(nullptr, box), nullptr);
    // The failed calls must not have kept a reference to the box. Each also logs one error, which
    // makes two.
    EXPECT_EQ(box->GetRefCount(), 1);
    EXPECT_EQ(lines.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    CPhysCallbackTestLog& log = NewLog();
    CPhysShape* callback = PhysShapeCreatePhantomCallback(&log);
    CPhysShape* bounded = PhysShapeCreateBoundingVolume(callback, box);
    ASSERT_NE(bounded, nullptr);
    EXPECT_EQ(bounded->GetType(), PHYS_SHAPE_BOUNDING_VOLUME);
    // The order of the children is fixed: the callback first, then the shape that bounds it.
    ASSERT_EQ(bounded->GetChildCount(), 2u);
    EXPECT_EQ(bounded->GetChild(0), callback);
    EXPECT_EQ(bounded->GetChild(1), box);
    // Its box is the child's.
    const Aabb aabb = bounded->GetAabb({{0, 0, 0, 1}, {3, 0, 0}});
    // The box of half size 1 moved by 3 along x spans 2 to 4.
    EXPECT_NEAR(aabb.min.x, 2.0f, 1e-3f);
    EXPECT_NEAR(aabb.max.x, 4.0f, 1e-3f);
    bounded->Release();
    callback->Release();
    box->Release();
}

}  // namespace
