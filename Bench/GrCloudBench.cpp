// Advancing 100,000 particles a frame: particle clouds against
// OpenSceneGraph's osgParticle, each side with gravity, wind, drag, a floor
// plane and a sphere that its particles bounce off, at 60 frames a second
// with 2-second lives, in steady state (as many born as die each frame).
// Ours: seven clouds on the calling thread (a cloud holds at most 16,384
// particles), then eight clouds on the job workers. The peer: one particle
// system fed by a ModularEmitter, moved by a ModularProgram with an
// AccelOperator, a FluidFrictionOperator and a BounceOperator, on one
// thread. osgParticle moves its particles in the cull traversal: a visitor
// of that kind with a frame stamp drives it without a view.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/GrObstacle.h"

#include "Services/JobManager/JobManager.h"
#include "Services/Ring/Ring.h"
#include "Tests/GrCloudTestDefs.h"

#include <osg/FrameStamp>
#include <osg/Geode>
#include <osg/Group>
#include <osg/NodeVisitor>
#include <osgParticle/AccelOperator>
#include <osgParticle/BounceOperator>
#include <osgParticle/ConstantRateCounter>
#include <osgParticle/FluidFrictionOperator>
#include <osgParticle/ModularEmitter>
#include <osgParticle/ModularProgram>
#include <osgParticle/ParticleSystem>
#include <osgParticle/ParticleSystemUpdater>
#include <osgParticle/RadialShooter>

#include <vector>

namespace {

constexpr uint32_t GR_CLOUD_BENCH_PARTICLES = 100000;
constexpr float GR_CLOUD_BENCH_DT = 1.0f / 60;
constexpr float GR_CLOUD_BENCH_LIFE = 2;
constexpr uint32_t GR_CLOUD_BENCH_WARM_FRAMES = 150;  // past one life
const Vec3 GR_CLOUD_BENCH_GRAVITY = {0, 0, -9.8f};
const Vec3 GR_CLOUD_BENCH_WIND_DIR = {1, 0, 0};
constexpr float GR_CLOUD_BENCH_WIND_SPEED = 3;
constexpr float GR_CLOUD_BENCH_DRAG = 0.2f;
constexpr float GR_CLOUD_BENCH_SPHERE_RADIUS = 2;
const Vec3 GR_CLOUD_BENCH_SPHERE_CENTRE = {0, 0, 6};

// Particles thrown up from the origin in a cone, one group each frame.
CloudEmitterData GrCloudBenchEmitter(uint32_t groupSize) {
    CloudEmitterData d = GrCloudTestDefBase();
    d.spawnPeriod = GR_CLOUD_BENCH_DT;
    d.spawnGroupSize = {float(groupSize), float(groupSize)};
    d.lifetime = {GR_CLOUD_BENCH_LIFE, GR_CLOUD_BENCH_LIFE};
    d.spawnShape = CLOUD_SHAPE_SPHERE;
    d.velocity[0] = {-0.3f, 0.3f};
    d.velocity[1] = {-0.3f, 0.3f};
    d.velocity[2] = {1, 1};
    d.velocity[3] = {8, 12};
    d.windInfluence = 100;
    d.flags = CLOUD_PARTICLE_COLLIDE_OWN;
    return d;
}

IGrObstacle* GrCloudBenchObstacle(uint32_t type, const Vec3& at, float radius) {
    const float dimensions[4] = {1000, 1000, 0, radius};
    IGrObstacle* obstacle = GrObstacleCreate(type, 0, 0xFFFFFFFF, dimensions, 0, 0, 0);
    Transform m;
    MathTransformTranslation(&m, at);
    obstacle->SetTransform(m);
    return obstacle;
}

// Clouds sharing the particles out, with a floor and a sphere each.
class CGrCloudBenchClouds {
public:
    explicit CGrCloudBenchClouds(uint32_t clouds) {
        m_floor = GrCloudBenchObstacle(GR_OBSTACLE_PLANE, {0, 0, 0}, 0);
        m_sphere = GrCloudBenchObstacle(GR_OBSTACLE_SPHERE, GR_CLOUD_BENCH_SPHERE_CENTRE, GR_CLOUD_BENCH_SPHERE_RADIUS);
        const uint32_t perFrame = GR_CLOUD_BENCH_PARTICLES / uint32_t(GR_CLOUD_BENCH_LIFE / GR_CLOUD_BENCH_DT + 0.5f);
        for (uint32_t i = 0; i < clouds; ++i) {
            CIGrCloud* cloud = GrCloudCreate(GR_CLOUD_BENCH_GRAVITY, {0, 0, 0}, GR_CLOUD_BENCH_DRAG,
                                             GR_CLOUD_TEST_FVF_PLAIN, 1);
            GrCloudAddEmitter(cloud, GrCloudBenchEmitter((perFrame + i) / clouds));
            GrCloudAddObstacle(cloud, m_floor);
            GrCloudAddObstacle(cloud, m_sphere);
            Transform at;
            MathTransformTranslation(&at, {float(i), 0, 1});
            GrCloudSetEmitterTransform(cloud, 0, at, CLOUD_LEVEL_MASK_EMIT | 0xE);
            m_clouds.push_back(cloud);
        }
        for (uint32_t frame = 0; frame < GR_CLOUD_BENCH_WARM_FRAMES; ++frame)
            Advance();
    }
    ~CGrCloudBenchClouds() {
        for (CIGrCloud* cloud : m_clouds)
            cloud->DecRef();
        CloudAdvanceSync();
        m_floor->Release();
        m_sphere->Release();
    }
    void Advance() {
        for (CIGrCloud* cloud : m_clouds)
            GrCloudUpdate(nullptr, cloud, GR_CLOUD_BENCH_DT, GR_CLOUD_BENCH_WIND_DIR, GR_CLOUD_BENCH_WIND_SPEED, 0,
                          nullptr, nullptr, nullptr);
        CloudAdvanceSync();
    }
    uint32_t Particles() const {
        uint32_t total = 0;
        for (const CIGrCloud* cloud : m_clouds)
            total += cloud->m_cloudData->particleTotal;
        return total;
    }

private:
    std::vector<CIGrCloud*> m_clouds;
    IGrObstacle* m_floor;
    IGrObstacle* m_sphere;
};

// The same world in osgParticle.
class CGrCloudBenchOsg {
public:
    CGrCloudBenchOsg() {
        m_system = new osgParticle::ParticleSystem;
        // Never drawn here: it must not freeze for want of a cull.
        m_system->setFreezeOnCull(false);
        osgParticle::Particle& templ = m_system->getDefaultParticleTemplate();
        templ.setLifeTime(GR_CLOUD_BENCH_LIFE);
        templ.setRadius(0.05f);
        templ.setMass(0.01f);
        auto* emitter = new osgParticle::ModularEmitter;
        emitter->setParticleSystem(m_system.get());
        auto* counter = new osgParticle::ConstantRateCounter;
        counter->setNumberOfParticlesPerSecondToCreate(GR_CLOUD_BENCH_PARTICLES / GR_CLOUD_BENCH_LIFE);
        emitter->setCounter(counter);
        auto* shooter = new osgParticle::RadialShooter;
        shooter->setThetaRange(0, 0.3f);
        shooter->setInitialSpeedRange(8, 12);
        emitter->setShooter(shooter);
        auto* program = new osgParticle::ModularProgram;
        program->setParticleSystem(m_system.get());
        auto* accel = new osgParticle::AccelOperator;
        accel->setAcceleration({GR_CLOUD_BENCH_GRAVITY.x, GR_CLOUD_BENCH_GRAVITY.y, GR_CLOUD_BENCH_GRAVITY.z});
        program->addOperator(accel);
        auto* friction = new osgParticle::FluidFrictionOperator;
        friction->setFluidToAir();
        friction->setWind(osg::Vec3(GR_CLOUD_BENCH_WIND_SPEED, 0, 0));
        program->addOperator(friction);
        auto* bounce = new osgParticle::BounceOperator;
        bounce->addPlaneDomain(osg::Plane(0, 0, 1, 0));
        bounce->addSphereDomain(osg::Vec3(GR_CLOUD_BENCH_SPHERE_CENTRE.x, GR_CLOUD_BENCH_SPHERE_CENTRE.y,
                                          GR_CLOUD_BENCH_SPHERE_CENTRE.z),
                                GR_CLOUD_BENCH_SPHERE_RADIUS);
        program->addOperator(bounce);
        auto* geode = new osg::Geode;
        geode->addDrawable(m_system.get());
        auto* updater = new osgParticle::ParticleSystemUpdater;
        updater->addParticleSystem(m_system.get());
        m_root = new osg::Group;
        m_root->addChild(emitter);
        m_root->addChild(program);
        m_root->addChild(geode);
        m_root->addChild(updater);
        m_stamp = new osg::FrameStamp;
        m_visitor.setFrameStamp(m_stamp.get());
        for (uint32_t frame = 0; frame < GR_CLOUD_BENCH_WARM_FRAMES; ++frame)
            Advance();
    }
    void Advance() {
        ++m_frame;
        m_stamp->setFrameNumber(m_frame);
        m_stamp->setReferenceTime(m_frame * double(GR_CLOUD_BENCH_DT));
        m_stamp->setSimulationTime(m_frame * double(GR_CLOUD_BENCH_DT));
        m_root->accept(m_visitor);
    }
    uint32_t Particles() const {
        return uint32_t(m_system->numParticles() - m_system->numDeadParticles());
    }

private:
    osg::ref_ptr<osgParticle::ParticleSystem> m_system;
    osg::ref_ptr<osg::Group> m_root;
    osg::ref_ptr<osg::FrameStamp> m_stamp;
    osg::NodeVisitor m_visitor{osg::NodeVisitor::CULL_VISITOR, osg::NodeVisitor::TRAVERSE_ALL_CHILDREN};
    unsigned m_frame = 0;
};

void GrCloudBenchRun(benchmark::State& state, uint32_t clouds) {
    CGrCloudBenchClouds ours(clouds);
    CGrCloudBenchOsg peer;
    BenchRatioLoop(
        state, [&] { ours.Advance(); }, [&] { peer.Advance(); }, [] {});
    state.counters["ours_particles"] = ours.Particles();
    state.counters["peer_particles"] = peer.Particles();
}

// Seven clouds advanced on the calling thread: no job workers.
void BM_GrCloudAdvance(benchmark::State& state) {
    GrCloudBenchRun(state, 7);
}

// Eight clouds advanced on the job workers.
void BM_GrCloudAdvanceWorkers(benchmark::State& state) {
    JmStartup(nullptr);
    GrCloudStartup();
    GrCloudBenchRun(state, 8);
    GrCloudShutdown();
    JmShutdown();
}

BENCHMARK(BM_GrCloudAdvance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrCloudAdvanceWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    RingInit(nullptr);
    const int result = BenchMainWithRatios(
        argc, argv, "100,000 particles a frame, clouds against osgParticle (one thread; ours on the workers):");
    RingFinalize();
    return result;
}
