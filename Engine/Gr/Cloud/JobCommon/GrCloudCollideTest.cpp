/*
 * Checks how cloud particles meet obstacles at three levels: the response to one obstacle, the
 * walk over a buffer of obstacle records, and the gathering of those records into a ring block.
 * For the first level, rows of two tables hold the state before and after a step; each row has its
 * expected previous velocity filled in, then runs once with the obstacle at the origin and, bar
 * one, again with everything moved to a placed frame. The buffer tests build records by hand and
 * pass a whole particle, so flags, affinity and order decide the result. The gather tests use real
 * obstacles and a scene, and free each block before the ring is shut down.
 */
#include "Engine/Gr/Cloud/JobCommon/GrCloudCollide.h"

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrSceneTestUtil.h"
#include "Services/Ring/Ring.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The expected numbers in the tables are worked out for this step. A depth correction divides by 5
// dt = 0.5, so a depth of 0.3 changes the velocity by 0.6; another step would need new rows.
constexpr float GR_CLOUD_COLLIDE_TEST_DT = 0.1f;

// One record serves both shapes: length and width matter to the plane, radius to the sphere.
// prevPosition stays zero, equal to the identity transform's position, so the obstacle counts as
// not having moved during the step.
GrObstacleData GrCloudCollideTestObstacle(uint32_t type, uint32_t response) {
    GrObstacleData o = {};
    o.affinity = 1;
    o.type = type;
    o.response = response;
    o.length = o.width = 10.0f;
    o.radius = 2.0f;
    MathTransformIdentity(&o.transform);
    MathTransformIdentity(&o.inverse);
    return o;
}

// Half its life gone (aged), or just born.
CloudParticle GrCloudCollideTestParticle(bool aged = true) {
    // Age matters because the depth correction is left out for a newborn. With 1 of 2 left the
    // resting bounce ends at -1.6 along z; with 2 of 2 left it ends at -1.
    CloudParticle p = {};
    p.lifetime = 2.0f;
    p.lifeRemaining = aged ? 1.0f : 2.0f;
    return p;
}

// Position and velocity after the step, then position and velocity before it, in the order in
// which CloudParticleCollideObstacle takes them. The call updates all four in place, so the same
// struct holds the input and the expected output.
struct GrCloudCollideTestState {
    Vec3 P, V, Q, U;
};

// One row of a response table. Rows are filled by position, so a new field belongs at the end with
// a default; anywhere else it would shift the values of the rows that spell out the trailing
// fields.
struct GrCloudCollideTestCase {
    const char* name;
    // In the rows 2 is the plane and 3 the sphere; 0, 1 and 77 must leave the particle untouched.
    uint32_t type;
    // In the rows 0 bounces, 1 kills, 2 passes, 3 slides along a plane or pushes out of a sphere,
    // and 4 sticks. 5 keeps the motion at a plane but steers towards the centre of a sphere.
    uint32_t response;
    GrCloudCollideTestState before;
    bool alive;
    GrCloudCollideTestState after;  // U after is V after
    // Checked for killed particles too, so a row that dies must also say that it did not freeze.
    bool frozen;
    bool aged = true;
    uint32_t obstacleFlags = 0;
    float dragCoef = 0.0f;
    float gravityCoef = 0.0f;
};

// Compares each component with a small absolute tolerance, since the placed runs go through a
// transform and its inverse and pick up rounding. The text names the vector that failed; the row's
// name comes from the trace in the caller.
void GrCloudCollideTestExpect(const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Runs one row against one obstacle. With a place, the obstacle, the input and the expected output
// all go through the same transform, so a row written in obstacle space also checks the answer in
// world space.
void GrCloudCollideTestRun(const GrCloudCollideTestCase& c, const Transform* place = nullptr) {
    // The rows share one loop, so without this a failure would not tell which row it came from.
    SCOPED_TRACE(c.name);
    GrObstacleData o = GrCloudCollideTestObstacle(c.type, c.response);
    o.flags = c.obstacleFlags;
    o.dragCoef = c.dragCoef;
    o.gravityCoef = c.gravityCoef;
    GrCloudCollideTestState s = c.before;
    GrCloudCollideTestState want = c.after;
    if (place) {  // the same case with the obstacle placed in the world
        o.transform = *place;
        o.inverse = *place;
        // A failed assertion here leaves only this helper; the loop in the calling test goes on to
        // its next row.
        ASSERT_TRUE(MathTransformInvert(&o.inverse));
        // The previous position has to move along with the obstacle. Left at the origin, it would
        // make the obstacle seem to have travelled during the step and raise the depth limit of
        // the plane.
        o.prevPosition = MathTransformPoint(*place, o.prevPosition);
        // Positions take the rotation and the offset, velocities only the rotation. Moving a
        // velocity as a point would add the offset to it.
        const auto toWorld = [&](GrCloudCollideTestState* x) {
            *x = {MathTransformPoint(*place, x->P), MathTransformVector(*place, x->V),
                  MathTransformPoint(*place, x->Q), MathTransformVector(*place, x->U)};
        };
        toWorld(&s);
        toWorld(&want);
    }
    CloudParticle particle = GrCloudCollideTestParticle(c.aged);
    const bool alive = CloudParticleCollideObstacle(o, &particle, GR_CLOUD_COLLIDE_TEST_DT, &s.P, &s.V, &s.Q, &s.U);
    EXPECT_EQ(alive, c.alive);
    EXPECT_EQ((particle.flags & CLOUD_PARTICLE_FROZEN) != 0, c.frozen);
    // After a kill the vectors are not compared, which is why the rows that die leave their
    // expected state empty.
    if (!alive)
        return;
    GrCloudCollideTestExpect(s.P, want.P, "position");
    GrCloudCollideTestExpect(s.V, want.V, "velocity");
    GrCloudCollideTestExpect(s.Q, want.Q, "previous position");
    GrCloudCollideTestExpect(s.U, want.U, "previous velocity");
}

// A plane 10 x 10 at z = 0 (last at the origin), inside above.
// Crossing: from (1, 2, -0.5) to (1, 2, 0.5) at 10 up: s = 0.5, hit
// (1, 2, 0), travel 0.5 past it.
const GrCloudCollideTestState GR_CLOUD_COLLIDE_TEST_CROSS = {{1, 2, 0.5f}, {0, 0, 10}, {1, 2, -0.5f}, {0, 0, 10}};
// Resting just inside: from z 0.2 to 0.3, depth 0.3, travel 0.1; the
// limit is 0 x 1.1 + 1 = 1.
const GrCloudCollideTestState GR_CLOUD_COLLIDE_TEST_REST = {{1, 2, 0.3f}, {0, 0, 1}, {1, 2, 0.2f}, {0, 0, 1}};

// The rows live in a static so that both plane tests share one table and the returned reference
// stays valid. Take "rest bounce": the speed 1 turns to -1, the travel of 0.1 carries the particle
// from the surface to z = -0.1, and the depth adds -0.3 / 0.5 = -0.6, giving -1.6. In "cross
// blends velocities" the hit lies at s = 0.75, so the velocity is 0.25 x (0, 4, 0) + 0.75 x (0, 0,
// 4) = (0, 1, 3), and the remaining 0.25 of travel runs along that direction, whose length is the
// root of 10.
const std::vector<GrCloudCollideTestCase>& GrCloudCollideTestPlaneCases() {
    static const std::vector<GrCloudCollideTestCase> cases = {
        {"cross bounce", 2, 0, GR_CLOUD_COLLIDE_TEST_CROSS, true, {{1, 2, -0.5f}, {0, 0, -10}, {1, 2, 0}, {}}, false},
        {"cross die", 2, 1, GR_CLOUD_COLLIDE_TEST_CROSS, false, {}, false},
        {"cross pass", 2, 2, GR_CLOUD_COLLIDE_TEST_CROSS, true, {{1, 2, 0.5f}, {0, 0, 10}, {1, 2, 0}, {}}, false},
        {"cross slide", 2, 3, GR_CLOUD_COLLIDE_TEST_CROSS, true, {{1, 2, 0}, {0, 0, 0}, {1, 2, 0}, {}}, false},
        {"cross stick", 2, 4, GR_CLOUD_COLLIDE_TEST_CROSS, true, {{1, 2, 0}, {0, 0, 10}, {1, 2, 0}, {}}, true},
        {"cross keep", 2, 5, GR_CLOUD_COLLIDE_TEST_CROSS, true, {{1, 2, 0.5f}, {0, 0, 10}, {1, 2, 0}, {}}, false},
        // The velocity blends the two steps' by the crossing point.
        {"cross blends velocities", 2, 5, {{0, 0, 0.25f}, {0, 0, 4}, {0, 0, -0.75f}, {0, 4, 0}}, true,
         {{0, 0.25f / std::sqrt(10.0f), 0.75f / std::sqrt(10.0f)}, {0, 1, 3}, {0, 0, 0}, {}}, false},
        // Pushed to the surface, moved on by the travel, aged: V.z -= 0.3 / 0.5.
        {"rest bounce", 2, 0, GR_CLOUD_COLLIDE_TEST_REST, true, {{1, 2, -0.1f}, {0, 0, -1.6f}, {1, 2, 0}, {}}, false},
        {"rest bounce newborn", 2, 0, GR_CLOUD_COLLIDE_TEST_REST, true, {{1, 2, -0.1f}, {0, 0, -1}, {1, 2, 0}, {}},
         false, false},
        {"rest bounce toggled", 2, 0, GR_CLOUD_COLLIDE_TEST_REST, true, {{1, 2, -0.1f}, {0, 0, -1}, {1, 2, 0}, {}},
         false, true, GR_OBSTACLE_FLAG_TOGGLED},
        {"rest die", 2, 1, GR_CLOUD_COLLIDE_TEST_REST, false, {}, false},
        {"rest pass ignores", 2, 2, GR_CLOUD_COLLIDE_TEST_REST, true, GR_CLOUD_COLLIDE_TEST_REST, false},
        {"rest slide", 2, 3, GR_CLOUD_COLLIDE_TEST_REST, true, {{1, 2, 0}, {0, 0, -0.6f}, {1, 2, 0}, {}}, false},
        {"rest stick", 2, 4, GR_CLOUD_COLLIDE_TEST_REST, true, {{1, 2, 0}, {0, 0, 0.4f}, {1, 2, 0}, {}}, true},
        {"rest keep", 2, 5, GR_CLOUD_COLLIDE_TEST_REST, true, {{1, 2, 0.1f}, {0, 0, 0.4f}, {1, 2, 0}, {}}, false},
        // No contact: deeper than the limit on both steps, outside the
        // rectangle, or in front of the plane.
        {"deep", 2, 1, {{1, 2, 1.5f}, {0, 0, -1}, {1, 2, 2}, {0, 0, -1}}, true,
         {{1, 2, 1.5f}, {0, 0, -1}, {1, 2, 2}, {0, 0, -1}}, false},
        {"deep one step", 2, 1, {{1, 2, 0.5f}, {0, 0, -1}, {1, 2, 2}, {0, 0, -1}}, false, {}, false},
        {"outside x", 2, 1, {{10.5f, 0, 0.5f}, {}, {10.5f, 0, -1}, {}}, true, {{10.5f, 0, 0.5f}, {}, {10.5f, 0, -1}, {}},
         false},
        {"outside y", 2, 1, {{0, -10.5f, 0.5f}, {}, {0, -10.5f, -1}, {}}, true,
         {{0, -10.5f, 0.5f}, {}, {0, -10.5f, -1}, {}}, false},
        {"in front", 2, 1, {{0, 0, -0.5f}, {}, {0, 0, 0.5f}, {}}, true, {{0, 0, -0.5f}, {}, {0, 0, 0.5f}, {}}, false},
        {"on the surface", 2, 1, {{0, 0, 0}, {}, {0, 0, -1}, {}}, true, {{0, 0, 0}, {}, {0, 0, -1}, {}}, false},
        // Friction: f dt = 0.2 slows; f dt = 2 would turn round, so stops.
        {"friction", 2, 5, GR_CLOUD_COLLIDE_TEST_CROSS, true, {{1, 2, 0.5f}, {0, 0, 8}, {1, 2, 0}, {}}, false, true, 0,
         2.0f},
        {"friction past one stops", 2, 5, GR_CLOUD_COLLIDE_TEST_CROSS, true, {{1, 2, 0.5f}, {0, 0, 0}, {1, 2, 0}, {}},
         false, true, 0, 20.0f},
    };
    return cases;
}

// A sphere of radius 2 about the origin; the particle at (1, 0, 0), d = 1,
// pushed out by (1, 0, 0).
const GrCloudCollideTestState GR_CLOUD_COLLIDE_TEST_IN = {{1, 0, 0}, {-3, 1, 0}, {3, 0, 0}, {-3, 1, 0}};
// The previous x of 1.5 is also within the radius of 2. Being inside on both steps is what brings
// in the depth correction, which the state coming from x = 3 does not get.
const GrCloudCollideTestState GR_CLOUD_COLLIDE_TEST_IN_BOTH = {{1, 0, 0}, {-3, 1, 0}, {1.5f, 0, 0}, {-3, 1, 0}};
// Half a unit from the centre the push out is 1.5 long, so the two attraction rows can tell which
// vector is used: 1.5 x 1 / 0.5 x 0.1 = 0.3 after a push, 0.5 x 1 / 0.5 x 0.1 = 0.1 without one.
const GrCloudCollideTestState GR_CLOUD_COLLIDE_TEST_DEEP = {{0.5f, 0, 0}, {0, 1, 0}, {3, 0, 0}, {0, 1, 0}};

// In "sink" the target velocity is (-1, 0, 0), and half the way there from (-3, 1, 0) is (-2, 0.5,
// 0). The rows at the centre cover a distance of zero, where there is no direction to push along
// and attraction would divide by zero: the push goes along +z and an attraction of 4 changes
// nothing. "outside" sits exactly at distance 2, which counts as no contact.
const std::vector<GrCloudCollideTestCase>& GrCloudCollideTestSphereCases() {
    static const std::vector<GrCloudCollideTestCase> cases = {
        // Reflected at the normal (1, 0, 0).
        {"bounce from outside", 3, 0, GR_CLOUD_COLLIDE_TEST_IN, true, {{2, 0, 0}, {3, 1, 0}, {2, 0, 0}, {}}, false},
        // Inside on both steps and aged: V += O / (5 dt) = (2, 0, 0).
        {"bounce from inside", 3, 0, GR_CLOUD_COLLIDE_TEST_IN_BOTH, true, {{2, 0, 0}, {5, 1, 0}, {2, 0, 0}, {}},
         false},
        {"bounce from inside newborn", 3, 0, GR_CLOUD_COLLIDE_TEST_IN_BOTH, true,
         {{2, 0, 0}, {3, 1, 0}, {2, 0, 0}, {}}, false, false},
        {"bounce from inside toggled", 3, 0, GR_CLOUD_COLLIDE_TEST_IN_BOTH, true,
         {{2, 0, 0}, {3, 1, 0}, {2, 0, 0}, {}}, false, true, GR_OBSTACLE_FLAG_TOGGLED},
        {"die", 3, 1, GR_CLOUD_COLLIDE_TEST_IN, false, {}, false},
        {"pass", 3, 2, GR_CLOUD_COLLIDE_TEST_IN, true, GR_CLOUD_COLLIDE_TEST_IN, false},
        {"push out", 3, 3, GR_CLOUD_COLLIDE_TEST_IN, true, {{2, 0, 0}, {-3, 1, 0}, {2, 0, 0}, {}}, false},
        {"stick", 3, 4, GR_CLOUD_COLLIDE_TEST_IN, true, {{2, 0, 0}, {-3, 1, 0}, {2, 0, 0}, {}}, true},
        // Half its life and half the radius: k = 0.5 towards -P / 1.
        {"sink", 3, 5, GR_CLOUD_COLLIDE_TEST_IN, true, {{1, 0, 0}, {-2, 0.5f, 0}, {3, 0, 0}, {}}, false},
        // Unknown responses change nothing beyond attraction and friction.
        {"unknown response", 3, 9, GR_CLOUD_COLLIDE_TEST_IN, true, GR_CLOUD_COLLIDE_TEST_IN, false},
        // The centre itself is pushed along +z.
        {"push out at the centre", 3, 3, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {}}, true,
         {{0, 0, 2}, {1, 0, 0}, {0, 0, 2}, {}}, false},
        {"bounce at the centre", 3, 0, {{0, 0, 0}, {1, 0, -1}, {5, 0, 0}, {}}, true,
         {{0, 0, 2}, {1, 0, 1}, {0, 0, 2}, {}}, false},
        {"attraction at the centre", 3, 3, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {}}, true,
         {{0, 0, 2}, {1, 0, 0}, {0, 0, 2}, {}}, false, true, 0, 0.0f, 4.0f},
        // d = 0.5: O = (1.5, 0, 0); attraction g = 1 pulls by X g / d dt,
        // X = O after a push, P before it otherwise.
        {"attraction after a push", 3, 3, GR_CLOUD_COLLIDE_TEST_DEEP, true, {{2, 0, 0}, {-0.3f, 1, 0}, {2, 0, 0}, {}},
         false, true, 0, 0.0f, 1.0f},
        {"attraction passing", 3, 2, GR_CLOUD_COLLIDE_TEST_DEEP, true, {{0.5f, 0, 0}, {-0.1f, 1, 0}, {3, 0, 0}, {}},
         false, true, 0, 0.0f, 1.0f},
        {"friction", 3, 2, GR_CLOUD_COLLIDE_TEST_IN, true, {{1, 0, 0}, {-2.4f, 0.8f, 0}, {3, 0, 0}, {}}, false, true, 0,
         2.0f},
        {"friction past one stops", 3, 3, GR_CLOUD_COLLIDE_TEST_IN, true, {{2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {}}, false,
         true, 0, 11.0f},
        {"outside", 3, 1, {{2, 0, 0}, {1, 0, 0}, {1, 0, 0}, {}}, true, {{2, 0, 0}, {1, 0, 0}, {1, 0, 0}, {}}, false},
        {"a capsule never collides", 0, 1, GR_CLOUD_COLLIDE_TEST_IN, true, GR_CLOUD_COLLIDE_TEST_IN, false},
        {"a cylinder never collides", 1, 1, GR_CLOUD_COLLIDE_TEST_IN, true, GR_CLOUD_COLLIDE_TEST_IN, false},
        {"an unknown shape never collides", 77, 1, GR_CLOUD_COLLIDE_TEST_IN, true, GR_CLOUD_COLLIDE_TEST_IN, false},
    };
    return cases;
}

// The expected previous velocity of a contact is its new velocity.
GrCloudCollideTestCase GrCloudCollideTestWithU(GrCloudCollideTestCase c, bool contact) {
    // Works on a copy, so the shared table keeps its rows as written. Without contact the previous
    // velocity stays what the row says, which is its input.
    if (contact)
        c.after.U = c.after.V;
    return c;
}

// Tells a contact from a miss by the row alone: a row without contact repeats its input as its
// expected output. Ask this before the previous velocity is filled in, since that changes the
// expected state.
bool GrCloudCollideTestHasContact(const GrCloudCollideTestCase& c) {
    const GrCloudCollideTestState& a = c.after;
    const GrCloudCollideTestState& b = c.before;
    // Compares bytes, not values, so a row meant as a miss must repeat its input exactly; writing
    // -0.0 for 0.0 would turn it into a contact.
    return std::memcmp(&a, &b, sizeof(a)) != 0;
}

TEST(GrCloudCollide, PlaneResponsesBeforeAndAfter) {
    for (const GrCloudCollideTestCase& c : GrCloudCollideTestPlaneCases())
        GrCloudCollideTestRun(GrCloudCollideTestWithU(c, GrCloudCollideTestHasContact(c)));
}

TEST(GrCloudCollide, SphereResponsesBeforeAndAfter) {
    // A sphere that lets the particle pass, or has an unknown response, may leave the state as it
    // was and so look like a miss. These responses are named here because the particle is still
    // inside, and its previous velocity is expected to become the new one.
    for (const GrCloudCollideTestCase& c : GrCloudCollideTestSphereCases())
        GrCloudCollideTestRun(GrCloudCollideTestWithU(c, GrCloudCollideTestHasContact(c) || c.response == 2 ||
                                                             c.response == 9));
}

TEST(GrCloudCollide, PlacedObstaclesAnswerInWorldSpace) {
    Transform place;
    // Turned about several axes and moved off the origin, so that a mix-up of the transform with
    // its inverse, or of points with vectors, shows in the results.
    MathTransformFromEuler(&place, {0.4f, -0.3f, 1.1f}, {5.0f, -2.0f, 7.0f}, 1.0f);
    for (const GrCloudCollideTestCase& c : GrCloudCollideTestPlaneCases()) {
        // Rounding could put the point slightly above zero. Since it comes from z = -1, that would
        // be a crossing, and the row's response would kill it.
        if (std::string(c.name) != "on the surface")  // exactly at z = 0 only in the plane's own space
            GrCloudCollideTestRun(GrCloudCollideTestWithU(c, GrCloudCollideTestHasContact(c)), &place);
    }
    for (const GrCloudCollideTestCase& c : GrCloudCollideTestSphereCases())
        GrCloudCollideTestRun(GrCloudCollideTestWithU(c, GrCloudCollideTestHasContact(c) || c.response == 2 ||
                                                             c.response == 9),
                              &place);
}

TEST(GrCloudCollide, APlaneThatMovedUpLetsDeeperParticlesCount) {
    // The plane came from z = 2 (obstacle space): limit 2 x 1.1 + 1 = 3.2.
    GrObstacleData o = GrCloudCollideTestObstacle(2, 3);
    // Had the plane not moved, the limit would be 1, and a particle 3 deep on both steps would be
    // ignored. Its 3 is within 3.2, so it is brought to the surface.
    o.prevPosition = {0, 0, 2};
    CloudParticle particle = GrCloudCollideTestParticle();
    Vec3 P = {0, 0, 3}, V = {0, 0, 0}, Q = {0, 0, 3}, U = {0, 0, 0};
    EXPECT_TRUE(CloudParticleCollideObstacle(o, &particle, GR_CLOUD_COLLIDE_TEST_DT, &P, &V, &Q, &U));
    EXPECT_EQ(P.z, 0.0f);
    // The particle starts at rest, so the whole velocity is the depth correction: -3 / 0.5 = -6.
    EXPECT_NEAR(V.z, -3.0f / (5.0f * GR_CLOUD_COLLIDE_TEST_DT), 1e-4f);
}

TEST(GrCloudCollide, ASinkSphereSteersAParticleIntoTheCentreByTheEndOfItsLife) {
    GrObstacleData o = GrCloudCollideTestObstacle(3, 5);
    // With a radius of 4 a particle at distance 1 has a depth share of 0.25, well apart from both
    // the 0.05 and the 0.9 of life spent in the first two rows.
    o.radius = 4.0f;
    struct Case {
        const char* name;
        Vec3 P;
        float life;
        // Each row expects the larger of two shares: distance over radius, and life already spent.
        // At distance 1 with 1.9 of 2 left that is 0.25 against 0.05; with 0.2 left it is 0.25
        // against 0.9. Just inside the surface the distance wins, with nearly 1.
        float k;  // share of the steering
    };
    const Case cases[] = {
        {"deep and young", {1, 0, 0}, 1.9f, 0.25f},
        {"deep and old", {1, 0, 0}, 0.2f, 0.9f},
        {"just inside the surface", {0, 3.9999f, 0}, 1.9f, 3.9999f / 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudParticle particle = GrCloudCollideTestParticle();
        particle.lifeRemaining = c.life;
        Vec3 P = c.P, V = {0, 0, 5}, Q = c.P, U = V;
        ASSERT_TRUE(CloudParticleCollideObstacle(o, &particle, GR_CLOUD_COLLIDE_TEST_DT, &P, &V, &Q, &U));
        // The speed that covers the way to the centre in the life that remains. For the second row
        // it is (-5, 0, 0), and nine tenths of the way there from (0, 0, 5) gives (-4.5, 0, 0.5).
        const Vec3 target = -c.P / c.life;
        GrCloudCollideTestExpect(V, Vec3{0, 0, 5} + (target - Vec3{0, 0, 5}) * c.k, "velocity");
    }
    // At the end of its life the velocity is the target: it arrives then.
    CloudParticle particle = GrCloudCollideTestParticle();
    // Close to zero but not zero, since the target divides by it. The velocity reaches about a
    // million, so the checks multiply it by the life again and compare the distance covered.
    particle.lifeRemaining = 1e-6f;
    Vec3 P = {1, 1, 0}, V = {0, 0, 5}, Q = P, U = V;
    ASSERT_TRUE(CloudParticleCollideObstacle(o, &particle, GR_CLOUD_COLLIDE_TEST_DT, &P, &V, &Q, &U));
    EXPECT_NEAR(V.x * particle.lifeRemaining, -1.0f, 1e-3f);
    EXPECT_NEAR(V.y * particle.lifeRemaining, -1.0f, 1e-3f);
}

TEST(GrCloudCollide, NoTimeGivesNoDepthCorrection) {
    // A particle moved by no time (born at the step's end) is not thrown
    // by depth / (5 x 0).
    GrObstacleData o = GrCloudCollideTestObstacle(2, 3);
    CloudParticle particle = GrCloudCollideTestParticle();
    GrCloudCollideTestState s = GR_CLOUD_COLLIDE_TEST_REST;
    ASSERT_TRUE(CloudParticleCollideObstacle(o, &particle, 0.0f, &s.P, &s.V, &s.Q, &s.U));
    // The slide removes the normal speed of 1 and nothing is added. With a step of 0.1 the same
    // state ends at -0.6.
    EXPECT_EQ(s.V.z, 0.0f);
    GrObstacleData sphere = GrCloudCollideTestObstacle(3, 0);
    GrCloudCollideTestState t = GR_CLOUD_COLLIDE_TEST_IN_BOTH;
    ASSERT_TRUE(CloudParticleCollideObstacle(sphere, &particle, 0.0f, &t.P, &t.V, &t.Q, &t.U));
    // An aged particle inside on both steps is the case where a bounce adds the push over 5 dt,
    // which would be infinite here.
    EXPECT_TRUE(std::isfinite(t.V.x));
}

// ---- Over the buffer: groups, skips, the first kill ----

class GrCloudCollideBufferTest : public ::testing::Test {
protected:
    // The emitter is zeroed first, and a zeroed transform is not an identity, so both are set.
    // Affinity 0x2 differs from the 1 that the obstacle helper gives, so a test that wants a scene
    // obstacle to count must set matching bits.
    GrCloudCollideBufferTest() {
        MathTransformIdentity(&m_emitter.transform);
        MathTransformIdentity(&m_emitter.inverse);
        m_emitter.affinity = 0x2;
    }
    // own, caller, scene: counts of each; the records in that order.
    CloudObstacleBuffer Buffer(uint32_t own, uint32_t caller, uint32_t scene) {
        // Points into m_obstacles without owning it, so fill the vector first and do not resize it
        // while the buffer is in use. The groups lie one after another in it, and the counts alone
        // say where each begins.
        CloudObstacleBuffer b = {};
        b.buffer = m_obstacles.data();
        b.ownCount = own;
        b.callerCount = caller;
        b.sceneCount = scene;
        b.obstacleCount = own + caller + scene;
        return b;
    }
    // The particle stands still: both positions are equal and both velocities zero, so only its
    // place within an obstacle decides. The default position is 1 from the centre of a helper
    // sphere of radius 2, and it is passed apart from the one stored in the particle.
    bool Collide(CloudParticle* particle, const CloudObstacleBuffer& buffer, Vec3 position = {1, 0, 0}) {
        return CloudParticleCollide(m_emitter, particle, GR_CLOUD_COLLIDE_TEST_DT, position, {0, 0, 0}, position,
                                    {0, 0, 0}, buffer);
    }

    CloudEmitter m_emitter = {};
    std::vector<GrObstacleData> m_obstacles;
};

TEST_F(GrCloudCollideBufferTest, AnEmptyBufferLeavesTheParticle) {
    CloudParticle particle = GrCloudCollideTestParticle();
    particle.flags = CLOUD_PARTICLE_COLLIDE_OWN | CLOUD_PARTICLE_COLLIDE_CALLER | CLOUD_PARTICLE_COLLIDE_SCENE;
    // Unlike the position passed in, so a write-back would show as x = 1.
    particle.position = {7, 7, 7};
    EXPECT_TRUE(Collide(&particle, Buffer(0, 0, 0)));
    EXPECT_EQ(particle.position.x, 7.0f);
}

TEST_F(GrCloudCollideBufferTest, EachGroupCountsOnlyWithItsFlag) {
    struct Case {
        uint32_t group;  // 0 own, 1 caller, 2 scene
        uint32_t flags;
        bool dies;
    };
    const Case cases[] = {
        {0, CLOUD_PARTICLE_COLLIDE_OWN, true},     {0, CLOUD_PARTICLE_COLLIDE_CALLER, false},
        {0, CLOUD_PARTICLE_COLLIDE_SCENE, false},  {1, CLOUD_PARTICLE_COLLIDE_CALLER, true},
        {1, CLOUD_PARTICLE_COLLIDE_OWN, false},    {2, CLOUD_PARTICLE_COLLIDE_SCENE, true},
        {2, CLOUD_PARTICLE_COLLIDE_CALLER | CLOUD_PARTICLE_COLLIDE_OWN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " " + std::to_string(c.flags));
        // The one record serves whichever group has a count of 1, so the flag is all that differs
        // between the rows. The affinity meets the emitter's, which keeps the scene rows from
        // missing for another reason.
        m_obstacles = {GrCloudCollideTestObstacle(3, 1)};
        m_obstacles[0].affinity = 0x2;
        CloudParticle particle = GrCloudCollideTestParticle();
        particle.flags = c.flags;
        EXPECT_EQ(Collide(&particle, Buffer(c.group == 0, c.group == 1, c.group == 2)), !c.dies);
    }
}

TEST_F(GrCloudCollideBufferTest, DisabledObstaclesAreSkippedInEveryGroup) {
    for (uint32_t group = 0; group < 3; ++group) {
        m_obstacles = {GrCloudCollideTestObstacle(3, 1)};
        m_obstacles[0].affinity = 0x2;
        // The sphere would kill, the affinity fits and the particle asks for all three groups, so
        // only this flag can let it live.
        m_obstacles[0].flags = GR_OBSTACLE_FLAG_DISABLED;
        CloudParticle particle = GrCloudCollideTestParticle();
        particle.flags = CLOUD_PARTICLE_COLLIDE_OWN | CLOUD_PARTICLE_COLLIDE_CALLER | CLOUD_PARTICLE_COLLIDE_SCENE;
        EXPECT_TRUE(Collide(&particle, Buffer(group == 0, group == 1, group == 2))) << group;
    }
}

TEST_F(GrCloudCollideBufferTest, OnlySceneObstaclesHeedTheEmittersAffinity) {
    m_obstacles = {GrCloudCollideTestObstacle(3, 1)};
    m_obstacles[0].affinity = 0x1;  // misses the emitter's 0x2
    CloudParticle particle = GrCloudCollideTestParticle();
    particle.flags = CLOUD_PARTICLE_COLLIDE_OWN | CLOUD_PARTICLE_COLLIDE_CALLER | CLOUD_PARTICLE_COLLIDE_SCENE;
    EXPECT_TRUE(Collide(&particle, Buffer(0, 0, 1)));
    EXPECT_FALSE(Collide(&particle, Buffer(1, 0, 0)));
    EXPECT_FALSE(Collide(&particle, Buffer(0, 1, 0)));
    // Now the two share bit 0x1, and the same scene obstacle that was skipped above kills.
    m_emitter.affinity = 0x3;
    EXPECT_FALSE(Collide(&particle, Buffer(0, 0, 1)));
}

TEST_F(GrCloudCollideBufferTest, TheFirstKillingObstacleEndsTheTest) {
    // A kill, then a sticking sphere: the particle dies unfrozen and keeps
    // its position.
    m_obstacles = {GrCloudCollideTestObstacle(3, 1), GrCloudCollideTestObstacle(3, 4)};
    CloudParticle particle = GrCloudCollideTestParticle();
    particle.flags = CLOUD_PARTICLE_COLLIDE_OWN;
    particle.position = {9, 9, 9};
    // The values after a kill are not written back, so the stored 9 survives although the particle
    // was tested at x = 1.
    EXPECT_FALSE(Collide(&particle, Buffer(2, 0, 0)));
    EXPECT_FALSE(particle.flags & CLOUD_PARTICLE_FROZEN);
    EXPECT_EQ(particle.position.x, 9.0f);
    // The other way round the sticking sphere freezes and pushes it out to
    // (2, 0, 0), where the killing sphere no longer reaches it.
    std::swap(m_obstacles[0], m_obstacles[1]);
    EXPECT_TRUE(Collide(&particle, Buffer(2, 0, 0)));
    EXPECT_TRUE(particle.flags & CLOUD_PARTICLE_FROZEN);
    GrCloudCollideTestExpect(particle.position, {2, 0, 0}, "position");
}

TEST_F(GrCloudCollideBufferTest, ResultsCarryOnToTheNextObstacle) {
    // Pushed out of the first sphere (radius 2) into the second, larger one
    // about (3, 0, 0), which pushes it on to its own surface.
    m_obstacles = {GrCloudCollideTestObstacle(3, 3), GrCloudCollideTestObstacle(3, 3)};
    MathTransformTranslation(&m_obstacles[1].transform, {3, 0, 0});
    MathTransformTranslation(&m_obstacles[1].inverse, {-3, 0, 0});
    // The second sphere spans x from 1.5 to 4.5. The particle's start at x = 1 lies outside it, so
    // it is hit only if the first push to x = 2 is carried on; then it goes to 1.5. That point is
    // within the first sphere again, but there is no second round.
    m_obstacles[1].radius = 1.5f;
    CloudParticle particle = GrCloudCollideTestParticle();
    particle.flags = CLOUD_PARTICLE_COLLIDE_CALLER;
    EXPECT_TRUE(Collide(&particle, Buffer(0, 2, 0)));
    GrCloudCollideTestExpect(particle.position, {1.5f, 0, 0}, "position");
}

TEST_F(GrCloudCollideBufferTest, LocalParticlesMeetObstaclesInTheWorld) {
    MathTransformTranslation(&m_emitter.transform, {5, 0, 0});
    MathTransformTranslation(&m_emitter.inverse, {-5, 0, 0});
    m_obstacles = {GrCloudCollideTestObstacle(3, 3)};
    CloudParticle particle = GrCloudCollideTestParticle();
    particle.flags = CLOUD_PARTICLE_COLLIDE_OWN | CLOUD_PARTICLE_LOCAL;
    // In the world the particle is pushed from x = 1 to 2, and the emitter's inverse takes that
    // back to -3. Tested in local space it would be 4 from the centre, beyond the radius of 2, and
    // stay at -4.
    EXPECT_TRUE(Collide(&particle, Buffer(1, 0, 0), {-4, 0, 0}));  // world (1, 0, 0)
    GrCloudCollideTestExpect(particle.position, {-3, 0, 0}, "local position");
}

TEST_F(GrCloudCollideBufferTest, CountsBeyondTheBufferAreCut) {
    m_obstacles = {GrCloudCollideTestObstacle(3, 1)};
    CloudObstacleBuffer b = Buffer(1, 0, 0);
    // The total stays 1, and the own group already takes that record. The caller group would begin
    // at index 1, so cutting it to the total leaves it empty. The particle does not ask for the
    // own group, so the killing sphere there does not count.
    b.callerCount = 1000;  // more than it holds
    CloudParticle particle = GrCloudCollideTestParticle();
    particle.flags = CLOUD_PARTICLE_COLLIDE_CALLER;
    EXPECT_TRUE(Collide(&particle, b));
}

// ---- Gathering ----

class GrCloudGatherTest : public GrSceneTestDevice {
protected:
    void SetUp() override {
        // The device comes first, then the ring and the scene; TearDown undoes them in reverse.
        // The first emitter is the one whose affinity should let scene obstacles through: the
        // second is disabled and the third lies beyond the two in use.
        GrSceneTestDevice::SetUp();
        RingInit(nullptr);
        m_scene = GrSceneCreate();
        m_emitters[0].affinity = 0x1;
        m_emitters[1].affinity = 0x4;
        m_emitters[1].emitterFlags = CLOUD_EMITTER_DISABLED;
        m_emitters[2].affinity = 0x10;  // not in use
        m_cloud.emitters = m_emitters;
        m_cloud.shared = &m_shared;
        m_cloud.emitterCapacity = 3;
        m_cloud.emittersInUse = 2;
        m_shared.obstacleSources = CLOUD_OBSTACLES_OWN | CLOUD_OBSTACLES_CALLER | CLOUD_OBSTACLES_SCENE;
    }
    void TearDown() override {
        // Obstacles leave the scene and are released while the scene still exists, whether they
        // were put in it or not. Blocks have to be given back by the tests themselves before the
        // ring is finalized.
        for (IGrObstacle* o : m_made) {
            o->SetScene(nullptr);
            o->Release();
        }
        m_scene->DecRef();
        RingFinalize();
        GrSceneTestDevice::TearDown();
    }
    IGrObstacle* Make(uint32_t affinity, const Vec3& place, bool inScene) {
        const float dims[4] = {1, 1, 0, 1};
        IGrObstacle* o = GrObstacleCreate(GR_OBSTACLE_SPHERE, uint32_t(m_made.size()), affinity, dims, 0, 0, 0);
        if (inScene)
            o->SetScene(m_scene);
        Transform t;
        MathTransformTranslation(&t, place);
        o->SetTransform(t);
        // The list is what TearDown releases, so tests keep the returned pointer without releasing
        // it.
        m_made.push_back(o);
        return o;
    }
    CloudObstacleBuffer Gather(IGrObstacle* const* own, uint32_t ownCount, IGrObstacle* const* caller,
                               uint32_t callerCount, uint32_t worldSpace = 1) {
        // Starts zeroed, as the gather requires; a handle left from an earlier call would trip its
        // assertion.
        CloudObstacleBuffer b = {};
        const GrVectorBox bounds = {{0, 0, 0, 1}, {10, 10, 10, 0}};
        CloudObstaclesGather(m_scene, &m_cloud, bounds, worldSpace, own, ownCount, caller, callerCount, &b);
        return b;
    }
    // For a block the gather took; an empty gather leaves the handle null and there is nothing to
    // free. The handle is not cleared, so call this once per gather.
    static void Release(CloudObstacleBuffer* b) {
        if (b->allocHandle)
            RingBlockFree(b->allocHandle);
    }

    CIGrScene* m_scene = nullptr;
    CloudEmitter m_emitters[3] = {};
    CloudShared m_shared = {};
    CloudData m_cloud = {};
    std::vector<IGrObstacle*> m_made;
};

TEST_F(GrCloudGatherTest, CopiesOwnThenCallerThenKeptSceneObstaclesWhole) {
    // Affinity 0x8 meets no emitter, yet these obstacles must be copied: the filter applies to the
    // scene's obstacles, not to the own and caller lists.
    IGrObstacle* own[2] = {Make(0x1, {1, 0, 0}, false), Make(0x8, {2, 0, 0}, false)};
    IGrObstacle* caller[1] = {Make(0x8, {3, 0, 0}, false)};
    IGrObstacle* sceneMet = Make(0x3, {4, 0, 0}, true);
    Make(0x4, {5, 0, 0}, true);   // only the disabled emitter's affinity
    Make(0x10, {6, 0, 0}, true);  // only the unused slot's affinity
    Make(0x1, {50, 0, 0}, true);  // outside the box
    CloudObstacleBuffer b = Gather(own, 2, caller, 1);
    ASSERT_NE(b.allocHandle, nullptr);
    EXPECT_EQ(b.ownCount, 2u);
    EXPECT_EQ(b.callerCount, 1u);
    EXPECT_EQ(b.sceneCount, 1u);
    ASSERT_EQ(b.obstacleCount, 4u);
    const IGrObstacle* order[4] = {own[0], own[1], caller[0], sceneMet};
    // Compares whole records, since the worker sees nothing of an obstacle but its copy.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(&b.buffer[i], &order[i]->GetData(), sizeof(GrObstacleData)), 0) << i;
    Release(&b);
}

TEST_F(GrCloudGatherTest, SourcesSelectTheGroups) {
    IGrObstacle* own[1] = {Make(0x1, {1, 0, 0}, false)};
    IGrObstacle* caller[1] = {Make(0x1, {3, 0, 0}, false)};
    Make(0x1, {4, 0, 0}, true);
    struct Case {
        uint32_t sources;
        uint32_t own, caller, scene;
    };
    const Case cases[] = {{CLOUD_OBSTACLES_OWN, 1, 0, 0},
                          {CLOUD_OBSTACLES_CALLER, 0, 1, 0},
                          {CLOUD_OBSTACLES_SCENE, 0, 0, 1},
                          {CLOUD_OBSTACLES_OWN | CLOUD_OBSTACLES_SCENE, 1, 0, 1}};
    for (const Case& c : cases) {
        m_shared.obstacleSources = c.sources;
        CloudObstacleBuffer b = Gather(own, 1, caller, 1);
        EXPECT_EQ(b.ownCount, c.own) << c.sources;
        EXPECT_EQ(b.callerCount, c.caller) << c.sources;
        EXPECT_EQ(b.sceneCount, c.scene) << c.sources;
        EXPECT_EQ(b.obstacleCount, c.own + c.caller + c.scene);
        Release(&b);
    }
}

TEST_F(GrCloudGatherTest, WithoutSourcesOrObstaclesNoBlockIsTaken) {
    IGrObstacle* own[1] = {Make(0x1, {1, 0, 0}, false)};
    m_shared.obstacleSources = 0;
    CloudObstacleBuffer b = Gather(own, 1, own, 1);
    EXPECT_EQ(b.obstacleCount, 0u);
    EXPECT_EQ(b.allocHandle, nullptr);
    m_shared.obstacleSources = CLOUD_OBSTACLES_OWN | CLOUD_OBSTACLES_CALLER;
    IGrObstacle* none[2] = {nullptr, nullptr};
    // Entries that are all null, and a null list with a count of 5, both count as no obstacles.
    b = Gather(none, 2, nullptr, 5);
    EXPECT_EQ(b.obstacleCount, 0u);
    EXPECT_EQ(b.allocHandle, nullptr);
}

TEST_F(GrCloudGatherTest, LocalBoundsMakeNoSceneQuery) {
    Make(0x1, {4, 0, 0}, true);
    CloudObstacleBuffer b = Gather(nullptr, 0, nullptr, 0, 0);
    EXPECT_EQ(b.sceneCount, 0u);
    EXPECT_EQ(b.allocHandle, nullptr);
}

TEST_F(GrCloudGatherTest, NullHandlesInTheListsAreSkipped) {
    // The counts and records close up over the gaps: the only real entry sits at index 1 of the
    // list but at index 0 of the buffer.
    IGrObstacle* own[3] = {nullptr, Make(0x1, {1, 0, 0}, false), nullptr};
    CloudObstacleBuffer b = Gather(own, 3, nullptr, 0);
    EXPECT_EQ(b.ownCount, 1u);
    ASSERT_EQ(b.obstacleCount, 1u);
    EXPECT_EQ(std::memcmp(&b.buffer[0], &own[1]->GetData(), sizeof(GrObstacleData)), 0);
    Release(&b);
}

TEST_F(GrCloudGatherTest, AHeldBlockAssertsAndIsNotReplaced) {
    IGrObstacle* own[1] = {Make(0x1, {1, 0, 0}, false)};
    volatile uint32_t held = 1;
    CloudObstacleBuffer b = {};
    // The address of a local serves as the held handle. It is no ring block, so this buffer must
    // not go to Release.
    b.allocHandle = &held;
    CAssertCatcher asserts;
    const GrVectorBox bounds = {{0, 0, 0, 1}, {10, 10, 10, 0}};
    CloudObstaclesGather(m_scene, &m_cloud, bounds, 1, own, 1, nullptr, 0, &b);
    // Matches the text of the asserted condition, so rewording that condition in the gather means
    // changing it here.
    EXPECT_TRUE(asserts.Saw("obstacleBuffer->allocHandle == NULL"));
    EXPECT_EQ(b.allocHandle, &held);
    EXPECT_EQ(b.obstacleCount, 0u);
    CloudObstaclesGather(m_scene, &m_cloud, bounds, 1, own, 1, nullptr, 0, nullptr);
    EXPECT_TRUE(asserts.Saw("obstacleBuffer"));
}

TEST_F(GrCloudGatherTest, TheFilterKeepsWhatMeetsAnEnabledEmitterInUse) {
    // The first meets emitter 0, the second only the disabled emitter. The last has bit 0x10 of
    // the unused slot but also 0x1, and one shared bit is enough. The kept ones move up without
    // gaps, in query order.
    IGrObstacle* queried[4] = {Make(0x1, {}, false), Make(0x4, {}, false), nullptr, Make(0x11, {}, false)};
    IGrObstacle* kept[4] = {};
    CloudObstacleBuffer b = {};
    CloudObstaclesFilter(&m_cloud, queried, 4, kept, &b);
    EXPECT_EQ(b.sceneCount, 2u);
    EXPECT_EQ(kept[0], queried[0]);
    EXPECT_EQ(kept[1], queried[3]);
}

}  // namespace
