// 1,000 missiles flown for one second in fixed steps of 10 ms: half of them
// on ballistic arcs, half on straight lines, each launched at a point of
// its own. Ours: the missile motion on the agent-world timers (a step every
// 0.48 s) with the position read from its closed formula every step, as
// the frames read it. The peer: the same launches as Bullet rigid bodies
// (btRigidBody, gravity on the arcs) integrated every step, their
// positions read the same way. Before timing, both must have flown the
// same paths (within the peer's integration error on the arcs), or the
// run fails.

#include "Bench/BenchRatioReporter.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Missile/MslMotion.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr uint32_t MSL_BENCH_MISSILES = 1000;
constexpr uint32_t MSL_BENCH_STEP_MS = 10;
constexpr uint32_t MSL_BENCH_FLIGHT_MS = 1000;
// The peer's semi-implicit steps lag the arc by g dt t / 2 (about 2 units
// after a second); straight lines agree to the floats.
constexpr float MSL_BENCH_ARC_TOLERANCE = 3.0f;
constexpr float MSL_BENCH_LINE_TOLERANCE = 0.05f;

struct MslBenchLaunch {
    uint32_t kind;
    Point3f start;
    Point3f aim;
    float speed;
};

class CMslBenchNotify final : public MissileCommon::IMissileMotionNotify {
public:
    void OnMotionStep() override { ++steps; }
    void OnMotionArrived() override {}
    uint32_t steps = 0;
};

std::vector<MslBenchLaunch> MslBenchLaunches() {
    std::mt19937 random(221);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::uniform_real_distribution<float> range(600.0f, 1000.0f);
    std::uniform_real_distribution<float> height(-200.0f, 200.0f);
    std::uniform_real_distribution<float> speed(300.0f, 800.0f);
    std::vector<MslBenchLaunch> launches;
    for (uint32_t i = 0; i < MSL_BENCH_MISSILES; ++i) {
        const Point3f start = {float(i % 40) * 50.0f, float(i / 40) * 50.0f, -100.0f, 0};
        const float a = angle(random), r = range(random);
        const Point3f aim = {start.x + r * std::cos(a), start.y + r * std::sin(a), start.z + height(random), 0};
        const uint32_t kind =
            i % 2 ? MissileCommon::MISSILE_MOTION_STRAIGHT_LINE : MissileCommon::MISSILE_MOTION_BALLISTIC;
        launches.push_back({kind, start, aim, speed(random)});
    }
    return launches;
}

// Our side: the motions on a timer heap of their own.
class CMslBenchOurs {
public:
    CMslBenchOurs() : m_previous(Agent::AgentTimerHeapGet()) { Agent::AgentTimerHeapSet(&m_heap); }
    ~CMslBenchOurs() {
        m_motions.clear();
        Agent::AgentTimerHeapSet(m_previous);
    }
    CMslBenchOurs(const CMslBenchOurs&) = delete;
    CMslBenchOurs& operator=(const CMslBenchOurs&) = delete;

    void Launch(const std::vector<MslBenchLaunch>& launches) {
        m_motions.clear();
        for (const MslBenchLaunch& launch : launches) {
            m_motions.push_back(std::make_unique<MissileCommon::CMissileMotion>(&m_notify, launch.start, 0));
            m_motions.back()->StartToPoint(launch.kind, launch.aim, launch.speed, 0);
        }
        m_positions.assign(m_motions.size(), {});
    }
    void Fly() {
        for (uint32_t t = 0; t < MSL_BENCH_FLIGHT_MS; t += MSL_BENCH_STEP_MS) {
            m_heap.FireUntil(m_heap.GetTime() + MSL_BENCH_STEP_MS);
            for (size_t i = 0; i < m_motions.size(); ++i) {
                const MissileCommon::CMissileMotion& motion = *m_motions[i];
                m_positions[i] = motion.PositionAt(float(m_heap.GetTime() - motion.GetStepStartTime()) / 1000.0f);
            }
            benchmark::DoNotOptimize(m_positions.data());
        }
    }
    const MissileCommon::CMissileMotion& Motion(size_t i) const { return *m_motions[i]; }
    const Point3f& Position(size_t i) const { return m_positions[i]; }
    uint32_t Steps() const { return m_notify.steps; }

private:
    Agent::CAgentTimerHeap m_heap;
    Agent::CAgentTimerHeap* m_previous;
    CMslBenchNotify m_notify;
    std::vector<std::unique_ptr<MissileCommon::CMissileMotion>> m_motions;
    std::vector<Point3f> m_positions;
};

// The peer: one rigid body per missile, integrated by Bullet's steps.
class CMslBenchBullet {
public:
    explicit CMslBenchBullet(size_t count) : m_shape(1.0f) {
        btVector3 inertia(0, 0, 0);
        m_shape.calculateLocalInertia(1.0f, inertia);
        for (size_t i = 0; i < count; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &m_shape, inertia);
            info.m_linearDamping = 0.0f;
            info.m_angularDamping = 0.0f;
            m_bodies.push_back(std::make_unique<btRigidBody>(info));
            m_bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        }
        m_positions.resize(count);
    }

    void Launch(size_t i, const Point3f& start, const Vec3& velocity, bool gravity) {
        btRigidBody& body = *m_bodies[i];
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(start.x, start.y, start.z));
        body.setWorldTransform(transform);
        body.setInterpolationWorldTransform(transform);
        body.setLinearVelocity(btVector3(velocity.x, velocity.y, velocity.z));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setGravity(btVector3(0, 0, gravity ? MissileCommon::MSL_GRAVITY : 0.0f));
        body.clearForces();
    }
    void Fly() {
        const btScalar step = btScalar(MSL_BENCH_STEP_MS) / 1000.0f;
        for (uint32_t t = 0; t < MSL_BENCH_FLIGHT_MS; t += MSL_BENCH_STEP_MS) {
            for (size_t i = 0; i < m_bodies.size(); ++i) {
                btRigidBody& body = *m_bodies[i];
                body.applyGravity();
                body.integrateVelocities(step);
                btTransform next;
                body.predictIntegratedTransform(step, next);
                body.proceedToTransform(next);
                body.clearForces();
                const btVector3& origin = body.getWorldTransform().getOrigin();
                m_positions[i] = {float(origin.x()), float(origin.y()), float(origin.z()), 0};
            }
            benchmark::DoNotOptimize(m_positions.data());
        }
    }
    const Point3f& Position(size_t i) const { return m_positions[i]; }

private:
    btSphereShape m_shape;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<Point3f> m_positions;
};

float MslBenchDistance(const Point3f& a, const Point3f& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

void BM_MissileFlights(benchmark::State& state) {
    const std::vector<MslBenchLaunch> launches = MslBenchLaunches();
    CMslBenchOurs ours;
    CMslBenchBullet bullet(launches.size());
    // Both sides start from the launches' solved velocities.
    const auto prepare = [&] {
        ours.Launch(launches);
        for (size_t i = 0; i < launches.size(); ++i)
            bullet.Launch(i, launches[i].start, ours.Motion(i).GetVelocity(),
                          launches[i].kind == MissileCommon::MISSILE_MOTION_BALLISTIC);
    };
    prepare();
    ours.Fly();
    bullet.Fly();
    float worstArc = 0.0f, worstLine = 0.0f;
    for (size_t i = 0; i < launches.size(); ++i) {
        const float off = MslBenchDistance(ours.Position(i), bullet.Position(i));
        float& worst = launches[i].kind == MissileCommon::MISSILE_MOTION_BALLISTIC ? worstArc : worstLine;
        worst = std::max(worst, off);
    }
    state.counters["arc_off"] = worstArc;
    state.counters["line_off"] = worstLine;
    if (ours.Steps() != 2 * MSL_BENCH_MISSILES || worstArc > MSL_BENCH_ARC_TOLERANCE ||
        worstLine > MSL_BENCH_LINE_TOLERANCE) {
        state.SkipWithError("the motions and Bullet's bodies did not fly the same paths");
        return;
    }
    BenchRatioLoop(state, [&] { ours.Fly(); }, [&] { bullet.Fly(); }, prepare);
}

BENCHMARK(BM_MissileFlights)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "1,000 missiles (half on arcs, half on straight lines) flown for one second in "
                               "10 ms steps against the same launches as Bullet rigid bodies (MissileFlights):");
}
