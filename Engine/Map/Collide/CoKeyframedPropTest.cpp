/*
 * Checks colliders built over a model prop in a live scene, mostly by what a downward ray reports.
 * The fixture writes a small collision chunk, loads it as a geometry set and gives the scene one
 * prop; the tests lend that prop to a collider and look whether the scene has it again afterwards.
 * Ownership is the common thread: while a collider holds the prop the scene cannot give it out,
 * and Destroy or a refused creation leaves it with the scene. One kit unit is 32 game units, and
 * game z is negative upwards.
 */
#include "Engine/Map/Collide/CoKeyframed.h"
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Engine/Map/Collide/CollideModel.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Engine/Map/Collide/CollideWrite.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>
#include <memory>

namespace {

using namespace MapCollide;
using CollideTest::COLLIDE_TEST_SETUP;

constexpr uint64_t kPropTestId = 0x5151;
constexpr uint32_t kPropTestSection = 5;
// The map's placement of the prop, in game units: kit (96, 96, 0).
constexpr Point3f kPropTestPlace = {3072.0f, 3072.0f, 0.0f, 0};
// Only x matters here: +infinity asks the factory to keep the prop's placement.
constexpr Point3f kPropTestKeep = {std::numeric_limits<float>::infinity(), 0.0f, 0.0f, 0};
// The first word fills the low half, the order in which CollideSequenceToken splits a sequence, so
// GetSequence can be compared with this after SetSequence.
constexpr uint64_t kPropTestZoneSequence = (uint64_t(COLLIDE_ZONE_TOKEN[1]) << 32) | COLLIDE_ZONE_TOKEN[0];

// One geometry "door": a 2 by 2 by 2 box of surface 3 under the default
// token, an 8 by 8 slab half a unit high of surface 1 under the zones'
// token. The scene holds it as a map prop at kit (96, 96, 0).
class CoKeyframedPropTest : public ::testing::Test {
protected:
    void SetUp() override {
        CollideChunkDesc desc;
        CollideTest::CollideTestBoxAndSlab(&desc);
        desc.animations = {{{COLLIDE_DEFAULT_TOKEN[0], COLLIDE_DEFAULT_TOKEN[1]}, {0}, {}},
                           {{COLLIDE_ZONE_TOKEN[0], COLLIDE_ZONE_TOKEN[1]}, {1}, {}}};
        desc.geometries = {{1, {0, 1}}};
        m_file = PackFileCreateEmpty(PackFourcc('c', 'o', 'l', 'l'));
        ASSERT_TRUE(CollideWriteChunk(m_file, desc));
        const auto* chunk = static_cast<const PackMapCollideV14*>(
            m_file->LockChunkChecked(COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def));
        ASSERT_NE(chunk, nullptr);
        m_set.LoadGeometryChunk(chunk, u"door");
        m_file->UnlockChunk(COLLIDE_FOURCC);
        // The scene starts without a geometry set; a test that wants a model loaded by name has to
        // call SetGeometrySet first.
        m_scene.reset(CollideSceneNew(nullptr, COLLIDE_TEST_SETUP));
        auto* prop = new CModelProp(m_set.GetGeometry(0), kPropTestId, COLLIDE_DEFAULT_TOKEN, {96, 96, 0},
                                    MATH_QUAT_IDENTITY, 1.0f);
        m_scene->AddEntity(prop->CreateBody(m_scene.get(), COLLIDE_LAYER_PROP));
        // The scene takes over the raw pointer here, so the fixture does not delete the prop.
        m_scene->AdoptProp(kPropTestId, prop);
    }
    void TearDown() override {
        // The scene goes before the file, as its prop points at geometry loaded from there. The
        // null check covers a SetUp that failed early, since TearDown runs all the same.
        m_scene.reset();
        if (m_file)
            m_file->Release();
    }

    CColliderKeyframed* NewMapProp(const Point3f& at, uint32_t flags) {
        IColliderKeyframed* made =
            CollideCreateKeyframedMapProp(m_scene.get(), kPropTestId, at, {0, 0, 0}, 0, flags, nullptr);
        if (made)
            made->EnterScene();
        // The downcast holds because the factory makes nothing but CColliderKeyframed; a refused
        // creation passes through as null.
        return static_cast<CColliderKeyframed*>(made);
    }
    // The first hit of a ray straight down through the game point.
    CollideHit Down(float x, float y) {
        // The ray starts at z -200, above the prop, and ends at 100, below it. The hit starts
        // zeroed, and a layer of 0 is read as a miss.
        CollideHit hit = {};
        m_scene->RayCast({x, y, -200.0f, 0}, {x, y, 100.0f, 0}, 0, &hit);
        return hit;
    }
    // Takes the prop and hands it back (its body then out of the world).
    bool PropIsTheMaps() {
        // TakeProp yields nothing while a collider holds the prop. A successful probe leaves the
        // prop's body out of the world, so rays meant to hit it have to be cast before this call.
        std::unique_ptr<CModelProp> taken(m_scene->TakeProp(kPropTestId));
        const bool back = taken != nullptr;
        if (taken)
            m_scene->AdoptProp(kPropTestId, taken.release());
        return back;
    }

    IPackFile* m_file = nullptr;
    // Declared before m_scene and so destroyed after it: the scene's prop points into this set.
    CGeometrySet m_set;
    std::unique_ptr<CCollideScene> m_scene;
};

TEST_F(CoKeyframedPropTest, AMapPropColliderTakesThePropWithItsBodyOnLayerFourOrFive) {
    const struct {
        Point3f at;
        uint32_t flags;
        unsigned layer;
        EPhysMotionType motion;
        // Expected x in kit units: the map's own 96 for the first row, 3200 / 32 = 100 for the
        // second.
        float kitX;
    } cases[] = {
        {kPropTestKeep, 0, 4, PHYS_MOTION_FIXED, 96.0f},
        {{3200.0f, 3072.0f, 0.0f, 0}, KEYFRAMED_CREATE_ODD_LAYER | KEYFRAMED_CREATE_MOVABLE, 5,
         PHYS_MOTION_KEYFRAMED, 100.0f},
    };
    for (const auto& c : cases) {
        CColliderKeyframed* collider = NewMapProp(c.at, c.flags);
        ASSERT_NE(collider, nullptr);
        CPhysBody* body = collider->GetRigidBody();
        EXPECT_EQ(body->GetLayer(), c.layer);
        EXPECT_EQ(body->GetMotionType(), c.motion);
        EXPECT_FLOAT_EQ(body->GetPosition().x, c.kitX);
        EXPECT_TRUE(collider->IsObstacle());
        EXPECT_EQ(collider->GetPropId(), kPropTestId);
        EXPECT_FALSE(PropIsTheMaps());

        const CollideHit hit = Down(c.kitX * 32.0f, 3072.0f);
        EXPECT_EQ(hit.layer, int32_t(c.layer));
        EXPECT_EQ(hit.objectId, kPropTestId);
        EXPECT_EQ(hit.material, 3);
        EXPECT_EQ(hit.owner, static_cast<ICollider*>(collider));
        EXPECT_EQ(hit.positionTag, 0);
        // The box's top lies 2 kit units up: -2 * 32 = -64.
        EXPECT_NEAR(hit.position.z, -64.0f, 0.01f);

        // Destroyed, the prop goes back to the map as a fixed prop where the
        // collider left it.
        collider->Destroy();
        // For the second row this looks at kit x 100, where the collider put the prop, and not at
        // the 96 it was placed at.
        const CollideHit after = Down(c.kitX * 32.0f, 3072.0f);
        EXPECT_EQ(after.layer, int32_t(COLLIDE_LAYER_PROP));
        EXPECT_EQ(after.objectId, kPropTestId);
        EXPECT_EQ(after.owner, nullptr);
        EXPECT_TRUE(PropIsTheMaps());
    }
}

TEST_F(CoKeyframedPropTest, CreationFailsWithoutThePropOrTheModel) {
    CLogCatcher logs;
    EXPECT_EQ(CollideCreateKeyframedMapProp(m_scene.get(), 0x9999, kPropTestKeep, {0, 0, 0}, 0, 0, nullptr),
              nullptr);
    EXPECT_EQ(CollideCreateKeyframedModel(m_scene.get(), u"door", kPropTestPlace, 0, 1.0f, {0, 0, 0}, 0, 0, nullptr),
              nullptr);  // the scene has no geometry set
    // With a set in place the next call gets as far as looking up the name, and fails there.
    m_scene->SetGeometrySet(&m_set);
    EXPECT_EQ(CollideCreateKeyframedModel(m_scene.get(), u"none", kPropTestPlace, 0, 1.0f, {0, 0, 0}, 0, 0, nullptr),
              nullptr);
    EXPECT_TRUE(PropIsTheMaps());
}

TEST_F(CoKeyframedPropTest, CreationRefusesPointsOffTheWorldAndNonFiniteValues) {
    m_scene->SetGeometrySet(&m_set);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        Point3f at;
        Vec3 angles;
        float scale;
    } cases[] = {
        {"x not a number", {nan, 3072, 0, 0}, {0, 0, 0}, 1},
        {"y infinite", {3072, -inf, 0, 0}, {0, 0, 0}, 1},
        {"off the world", {1e6f, 3072, 0, 0}, {0, 0, 0}, 1},
        {"angle not a number", kPropTestPlace, {0, nan, 0}, 1},
        {"angle infinite", kPropTestPlace, {inf, 0, 0}, 1},
        {"scale not a number", kPropTestPlace, {0, 0, 0}, nan},
        {"scale zero", kPropTestPlace, {0, 0, 0}, 0},
        {"scale negative", kPropTestPlace, {0, 0, 0}, -1},
    };
    // Each row has a single bad value, so a refusal can be put down to it. For the row off the
    // world, 1e6 game units are 31250 kit units, far past the border at 384.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CollideCreateKeyframedModel(m_scene.get(), u"door", c.at, 0, c.scale, c.angles, 0, 0, nullptr),
                  nullptr);
        // The map prop factory takes no scale, so the rows with a bad scale do not apply to it.
        // NaN compares unequal to 1 and is skipped with them.
        if (c.scale == 1) {
            EXPECT_EQ(CollideCreateKeyframedMapProp(m_scene.get(), kPropTestId, c.at, c.angles, 0, 0, nullptr),
                      nullptr);
        }
        EXPECT_TRUE(PropIsTheMaps());
    }
    // After all the refusals the same prop must still make a collider.
    CColliderKeyframed* collider = NewMapProp(kPropTestPlace, 0);
    ASSERT_NE(collider, nullptr);
    collider->Destroy();
}

// Destroys its collider when the kit finds it crossing the broad-phase
// border, inside the kit's step.
class CPropTestBorderListener final : public IColliderNotify {
public:
    void OnBorderCrossed() override {
        if (collider)
            collider->Destroy();
        // Clearing the pointer ends the test's step loop and keeps a second crossing from
        // destroying the collider twice.
        collider = nullptr;
    }
    void OnColliderDestroyed() override { ++destroyed; }
    IColliderKeyframed* collider = nullptr;
    int destroyed = 0;
};

TEST_F(CoKeyframedPropTest, AMapPropColliderDestroyedInsideAStepGivesThePropBack) {
    CPropTestBorderListener listener;
    listener.collider =
        CollideCreateKeyframedMapProp(m_scene.get(), kPropTestId, kPropTestPlace, {0, 0, 0}, 0,
                                      KEYFRAMED_CREATE_MOVABLE, &listener);
    ASSERT_NE(listener.collider, nullptr);
    listener.collider->EnterScene();
    // Kit x 383.5 lies inside the broad-phase box (up to 384); the 2 unit box
    // there does not.
    listener.collider->MoveTo({383.5f * 32.0f, 3072.0f, 0.0f, 0}, {0, 0, 0}, 40);
    // Up to four steps are allowed for the crossing to be noticed. The loop stops once the
    // listener has cleared the pointer, which must not be used after Destroy.
    for (int step = 0; step < 4 && listener.collider; ++step)
        m_scene->Advance(0.04f);
    ASSERT_EQ(listener.collider, nullptr) << "the body never crossed the border";
    EXPECT_EQ(listener.destroyed, 1);
    EXPECT_TRUE(PropIsTheMaps());
}

TEST_F(CoKeyframedPropTest, AModelColliderLoadsItsModelByNameAndTakesAFreshIdForZero) {
    m_scene->SetGeometrySet(&m_set);
    // Four kit units in y from the map's prop, which stays in the scene throughout, so the ray
    // meets only the loaded model.
    const Point3f at = {3072.0f, 3200.0f, 0.0f, 0};  // kit (96, 100, 0)
    const struct {
        uint64_t propId;
        uint32_t flags;
        unsigned layer;
        EPhysMotionType motion;
    } cases[] = {
        {0, 0, 4, PHYS_MOTION_FIXED},
        {77, KEYFRAMED_CREATE_MOVABLE | KEYFRAMED_CREATE_ODD_LAYER, 5, PHYS_MOTION_KEYFRAMED},
    };
    for (const auto& c : cases) {
        IColliderKeyframed* made =
            CollideCreateKeyframedModel(m_scene.get(), u"door", at, c.propId, 1.0f, {0, 0, 0}, 0, c.flags, nullptr);
        ASSERT_NE(made, nullptr);
        made->EnterScene();
        CPhysBody* body = made->GetColliderBase()->GetRigidBody();
        EXPECT_EQ(body->GetLayer(), c.layer);
        EXPECT_EQ(body->GetMotionType(), c.motion);
        EXPECT_EQ(made->IsMovable(), c.motion == PHYS_MOTION_KEYFRAMED);
        EXPECT_EQ(made->GetPropId(), c.propId ? c.propId : 0x20000001u);  // the scene's first fresh id
        const CollideHit hit = Down(3072.0f, 3200.0f);
        EXPECT_EQ(hit.layer, int32_t(c.layer));
        EXPECT_EQ(hit.objectId, made->GetPropId());
        EXPECT_EQ(hit.material, 3);
        made->Destroy();
        // Unlike a lent map prop, a loaded one goes away with its collider.
        EXPECT_EQ(Down(3072.0f, 3200.0f).layer, 0);  // nothing is left there
    }
    EXPECT_TRUE(PropIsTheMaps());
}

TEST_F(CoKeyframedPropTest, ASequenceThatChangesTheCollisionRebuildsTheBody) {
    CColliderKeyframed* collider = NewMapProp(kPropTestKeep, 0);
    ASSERT_NE(collider, nullptr);
    // The prop shows the default token, which sequence 0 names too, so only the zone sequence
    // counts as a change.
    EXPECT_TRUE(collider->SequenceChangesCollision(kPropTestZoneSequence));
    EXPECT_FALSE(collider->SequenceChangesCollision(0));
    CPhysBody* before = collider->GetRigidBody();
    collider->SetSequence(COLLIDE_ZONE_TOKEN[0], COLLIDE_ZONE_TOKEN[1]);
    EXPECT_EQ(collider->GetSequence(), kPropTestZoneSequence);
    // The old pointer is only compared, not followed, as its body has been replaced.
    EXPECT_NE(collider->GetRigidBody(), before);
    EXPECT_EQ(collider->GetRigidBody()->GetLayer(), 4u);
    // The ray falls 96 / 32 = 3 kit units from the prop's origin.
    const CollideHit hit = Down(3072.0f + 96.0f, 3072.0f);  // beyond the box, on the slab
    EXPECT_EQ(hit.layer, 4);
    EXPECT_EQ(hit.material, 1);
    // The slab is half a kit unit high: -0.5 * 32 = -16.
    EXPECT_NEAR(hit.position.z, -16.0f, 0.01f);
    EXPECT_FALSE(collider->SequenceChangesCollision(kPropTestZoneSequence));
    collider->Destroy();
}

TEST_F(CoKeyframedPropTest, AMapPropOnASectionIsAPlatformAndItsHitsLieInItsFrame) {
    // The section is tied to the prop's id before the collider is made, and the movable collider
    // is then a platform from its creation.
    m_scene->SetObjectSection(kPropTestSection, kPropTestId);
    CColliderKeyframed* collider = NewMapProp(kPropTestKeep, KEYFRAMED_CREATE_MOVABLE);
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->IsMovingPlatform());
    EXPECT_EQ(m_scene->GetSectionCollider(int32_t(kPropTestSection)), static_cast<IMovingPlatform*>(collider));
    EXPECT_EQ(m_scene->FindPlatformByObjectId(kPropTestId), static_cast<IMovingPlatform*>(collider));

    // Two kit units along x: the hit is where it lies on the prop as placed.
    collider->SetPosition({3136.0f, 3072.0f, 0.0f, 0});
    const CollideHit hit = Down(3136.0f, 3072.0f);
    // The section number is combined with both tag bits; position and contact must carry the same
    // tag.
    const int32_t tag = int32_t(kPropTestSection | Point3f::TAG_SECTION | Point3f::TAG_LOCAL);
    EXPECT_EQ(hit.layer, 4);
    EXPECT_EQ(hit.objectId, kPropTestId);
    EXPECT_EQ(hit.positionTag, tag);
    EXPECT_EQ(hit.contactTag, tag);
    // The ray went down at 3136, but the platform has moved by 2 * 32 = 64, so in its frame the
    // hit lies at 3136 - 64 = 3072.
    EXPECT_NEAR(hit.position.x, 3072.0f, 0.01f);
    EXPECT_NEAR(hit.position.z, -64.0f, 0.01f);
    EXPECT_NEAR(hit.contact.x, 3072.0f, 0.01f);

    // A moving platform keeps its sequence.
    CLogCatcher logs;
    // The refused call leaves the sequence at 0 and logs once. The catcher begins just above, so
    // earlier messages are not counted.
    collider->SetSequence(COLLIDE_ZONE_TOKEN[0], COLLIDE_ZONE_TOKEN[1]);
    EXPECT_EQ(collider->GetSequence(), 0u);
    EXPECT_EQ(logs.Count(), 1u);

    collider->Destroy();
    // Destroy must clear both lookups, by section and by prop id.
    EXPECT_EQ(m_scene->GetSectionCollider(int32_t(kPropTestSection)), nullptr);
    EXPECT_EQ(m_scene->FindPlatformByObjectId(kPropTestId), nullptr);
}

TEST_F(CoKeyframedPropTest, AFixedMapPropOnASectionBecomesAPlatformOnItsFirstMove) {
    std::vector<std::string> log;
    CollideTest::CTestAgentWorld agent(&log, "agent");
    m_scene->AddNotify(&agent, 0);
    m_scene->SetObjectSection(kPropTestSection, kPropTestId);
    CColliderKeyframed* collider = NewMapProp(kPropTestKeep, 0);
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->GetRigidBody()->GetMotionType(), PHYS_MOTION_FIXED);
    // While the collider is fixed no platform is announced, although the section is already set.
    EXPECT_TRUE(log.empty());

    collider->MoveTo({3136.0f, 3072.0f, 0.0f, 0}, {0, 0, 0}, 400);
    // Fetched after MoveTo, because turning keyframed may replace the body.
    CPhysBody* body = collider->GetRigidBody();
    EXPECT_EQ(body->GetMotionType(), PHYS_MOTION_KEYFRAMED);
    EXPECT_EQ(body->GetLayer(), 4u);
    // Section 5, then the prop id 0x5151 in decimal.
    EXPECT_EQ(log, std::vector<std::string>{"agent: ObjectSection 5 20817"});
    // 400 ms make (400 + 20) / 40 = 10 ticks, so 12 steps leave two to spare before the body is
    // expected at 3136 / 32 = 98.
    for (int step = 0; step < 12; ++step)
        m_scene->Advance(0.04f);
    EXPECT_NEAR(collider->GetRigidBody()->GetPosition().x, 98.0f, 1e-3f);
    EXPECT_EQ(Down(3136.0f, 3072.0f).objectId, kPropTestId);
    // The agent is a local while the scene lives until TearDown, so it has to be unregistered
    // here.
    m_scene->RemoveNotify(&agent);
    collider->Destroy();
}

}  // namespace
