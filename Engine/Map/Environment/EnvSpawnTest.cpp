// Spawn lists: cool-downs, limits, the day, night and under-water flags,
// points inside target shapes, the model cache, the wait for sounds, the
// inspection of a record's model and the environment's spawn weight.

#include "Engine/Map/Environment/EnvSpawn.h"

#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestAudioScript.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace NEnvSp = NMap::IEnv;

// A sound script whose playing the test switches.
// A sound script whose playing the test switches, counting the references
// handed out.
class CSpawnTestScript final : public CTestAudioScript {
public:
    void AddRef() override { ++m_references; }
    // Only counts and never deletes, so a test can keep the script on its stack.
    void Release() override { --m_references; }
    bool IsPlaying() override { return m_playing; }
    bool m_playing = false;
    int m_references = 0;
};

// Kept outside the models because they delete themselves on release. The host's log is shared by
// its models and markers, so releases counts both kinds.
struct SSpawnTestLog {
    int loads = 0;
    int releases = 0;
    int markers = 0;
};

// A model that keeps what it is told.
class CSpawnTestModel final : public NEnvSp::IEnvSpawnModel {
public:
    // The log is borrowed and must outlive the model, which writes to it in Release.
    CSpawnTestModel(SSpawnTestLog* log, std::u16string file) : m_log(log), m_file(std::move(file)) {}

    void Release() override {
        // Counted before the delete, since the log pointer is itself a member.
        ++m_log->releases;
        delete this;
    }
    void SetTransform(const Vec3& position, float scale, const Vec3& angles) override {
        m_position = position;
        m_scale = scale;
        m_angles = angles;
    }
    void JoinScene(uint32_t drawGroup) override { m_drawGroup = drawGroup; }
    void PlayAnimation(Token64 token, uint32_t flags, float blendTime) override {
        m_animation = token;
        m_animFlags = flags;
        m_blendTime = blendTime;
    }
    void SetShown(bool shown) override { m_shown = shown; }
    // Hands out the remaining time once: with m_effects at 2 the first call returns 2 and the next
    // returns 0, as if the effects had been told to stop.
    float FinishEffects() override {
        const float left = m_effects;
        m_effects = 0.0f;
        return left;
    }
    void ResumeEffects() override { ++m_resumed; }
    // With one reference for the caller, as the model's.
    Audio::IScript* GetSoundScript() override {
        if (m_sound)
            m_sound->AddRef();
        return m_sound;
    }
    float GetLongestAnimation() override { return m_longest; }
    bool HasAnimation(Token64 token) override { return m_animations.count(token) != 0; }
    // Gives each variant its own offset: index 0 lies 10 along x, index 1 lies 20.
    Vec3 GetVariantOffset(uint32_t index) override { return {float(index + 1) * 10.0f, 0.0f, 0.0f}; }
    void SetVariantTransform(uint32_t index, const Vec3& position, float, const Vec3&) override {
        // Only the position is kept. The number of entries tells a test how many different
        // variants were placed.
        m_variants[index] = position;
    }

    SSpawnTestLog* m_log;
    std::u16string m_file;
    Vec3 m_position{};
    float m_scale = 0.0f;
    Vec3 m_angles{};
    uint32_t m_drawGroup = 0;
    Token64 m_animation = 0;
    uint32_t m_animFlags = 0;
    float m_blendTime = 0.0f;
    // Starts shown, so a false value later proves that something hid the model.
    bool m_shown = true;
    float m_effects = 0.0f;
    int m_resumed = 0;
    Audio::IScript* m_sound = nullptr;
    float m_longest = 0.0f;
    std::set<Token64> m_animations;
    std::map<uint32_t, Vec3> m_variants;
};

// Loads every file but u"missing.mdl"; the ground is at height 7.
class CSpawnTestHost final : public NEnvSp::IEnvSpawnHost {
public:
    // Counts successful loads only. Each model copies the host's animation length and animation
    // set as they are at this moment, so a test must set them before the load it wants to
    // influence.
    NEnvSp::IEnvSpawnModel* LoadModel(const char16_t* fileName) override {
        if (std::u16string(fileName) == u"missing.mdl")
            return nullptr;
        ++m_log.loads;
        auto* model = new CSpawnTestModel(&m_log, fileName);
        model->m_longest = m_longest;
        model->m_animations = m_animations;
        // Not owned: an entry dangles once its model has been released.
        m_loaded.push_back(model);
        return model;
    }
    NEnvSp::IEnvSpawnModel* CreateMarker(const Vec3&, float radius, const uint8_t rgba[4]) override {
        ++m_log.markers;
        m_markerRadii.push_back(radius);
        // Packed with red in the highest byte, so the bytes FF 9B 9B FF compare as 0xFF9B9BFF.
        m_markerColors.push_back(uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3]);
        // Markers write to the same log as loaded models but do not raise loads, so a full balance
        // is releases against loads plus markers.
        return new CSpawnTestModel(&m_log, u"marker");
    }
    float GetGroundHeight(float, float) override { return 7.0f; }
    NEnvSp::CIEnvironment* FindEnvironment(uint64_t id) override {
        const auto found = m_environments.find(id);
        return found == m_environments.end() ? nullptr : found->second;
    }
    // Equal names give the same pointer, and a set does not move its strings when others are
    // inserted, so earlier pointers stay valid for the host's life.
    const char16_t* InternFileName(const char16_t* name) override { return m_names.insert(name).first->c_str(); }
    NEnvSp::CEnvSpawnCache* GetSpawnCache() override { return m_useCache ? &m_cache : nullptr; }

    SSpawnTestLog m_log;
    std::vector<CSpawnTestModel*> m_loaded;
    std::vector<float> m_markerRadii;
    std::vector<uint32_t> m_markerColors;
    std::map<uint64_t, NEnvSp::CIEnvironment*> m_environments;
    std::set<std::u16string> m_names;
    // Declared after the log so that it is destroyed first: its destructor releases the models it
    // still keeps, and those count themselves in the log.
    NEnvSp::CEnvSpawnCache m_cache;
    bool m_useCache = true;
    float m_longest = 0.0f;
    std::set<Token64> m_animations;
};

// A record that spawns by day, by night and under water, every update.
NEnvSp::MapEnvSpawn SpawnTestRecord(const char16_t* file = u"bird.mdl") {
    NEnvSp::MapEnvSpawn spawn = NEnvSp::EnvSpawnDefault();
    spawn.probability = 1.0f;
    spawn.delay = 0.0f;
    spawn.maxConcurrent = 100;
    spawn.lifeSpan[0] = spawn.lifeSpan[1] = 5;
    spawn.spawnRange[0] = 100;
    spawn.spawnRange[1] = 200;
    spawn.scaleRange[0] = spawn.scaleRange[1] = 1.0f;
    spawn.flags = NEnvSp::ENV_SPAWN_FLAG_DAY | NEnvSp::ENV_SPAWN_FLAG_NIGHT | NEnvSp::ENV_SPAWN_FLAG_UNDERWATER;
    spawn.modelFile = file;
    return spawn;
}

class SpawnListTest : public ::testing::Test {
protected:
    // Makes the list on the first call and returns the same one afterwards, so the mode matters
    // only on the call that creates it. A case loop resets m_list and the next call here starts
    // afresh. The other helpers use m_list directly and need this call first.
    NEnvSp::CEnvModelList& List(uint32_t mode = NEnvSp::ENV_SPAWN_MODE_CAMERA) {
        if (!m_list) {
            m_list = std::make_unique<NEnvSp::CEnvModelList>(&m_host, mode);
            // A new list starts with no flags set, and an inactive list does not spawn.
            m_list->SetActive(true);
        }
        return *m_list;
    }
    unsigned Live() { return m_list->GetInstances().Count(); }
    CSpawnTestModel* Model(unsigned index) {
        return static_cast<CSpawnTestModel*>(m_list->GetInstances()[index].model);
    }

    CSpawnTestHost m_host;
    // Declared after the host it points to, so it is destroyed first and can still hand its models
    // back.
    std::unique_ptr<NEnvSp::CEnvModelList> m_list;
    // The negative z puts the camera above water, as only a z above 0 counts as under water.
    const Vec3 m_camera{1000.0f, -500.0f, -20.0f};
};

TEST_F(SpawnListTest, OneLiveInstanceWaitsForItsEndAndTheCoolDown) {
    struct Case {
        float delay;
        float waitAfterEnd;  // the next spawn comes after this much more time
    };
    // Both cases reach 5.5 seconds when the life of 5 is over. A delay of 2 has long passed by
    // then, so the next update spawns; a delay of 10 has not, and 5 more seconds bring it to 10.5.
    const Case cases[] = {{2.0f, 0.0f}, {10.0f, 5.0f}};
    for (const Case& c : cases) {
        m_list.reset();
        NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
        spawn.maxConcurrent = 1;
        spawn.delay = c.delay;
        List().AddSpawn(spawn);
        m_list->Update(m_camera, 1.0f);
        ASSERT_EQ(Live(), 1u);
        // Leaves 0.1 seconds of life, so the delay of 2 is already over in the first case and only
        // the limit of one instance holds the spawn back.
        m_list->Advance(4.9f);
        m_list->Update(m_camera, 1.0f);
        EXPECT_EQ(Live(), 1u) << "the limit holds";
        m_list->Advance(0.6f);
        EXPECT_EQ(Live(), 0u) << "the life of 5 seconds ended";
        NEnvSp::MapEnvSpawn state;
        m_list->GetSpawn(0, &state);
        EXPECT_EQ(state.live, 0);
        if (c.waitAfterEnd > 0.0f) {
            m_list->Update(m_camera, 1.0f);
            EXPECT_EQ(Live(), 0u) << "cooling down, delay " << c.delay;
            m_list->Advance(c.waitAfterEnd);
        }
        m_list->Update(m_camera, 1.0f);
        EXPECT_EQ(Live(), 1u) << "delay " << c.delay;
    }
}

TEST_F(SpawnListTest, FlagsChooseDayNightAndUnderWater) {
    using NEnvSp::ENV_SPAWN_FLAG_DAY;
    using NEnvSp::ENV_SPAWN_FLAG_NIGHT;
    using NEnvSp::ENV_SPAWN_FLAG_UNDERWATER;
    struct Case {
        uint32_t flags;
        float cameraZ;
        float time;
        bool spawns;
    };
    // The rows sit on both sides of each border. A time of 0.5 already counts as day, while 0.3 is
    // night. Under water the day and night flags do not help, as the fifth row shows, and the
    // under-water flag in turn does not allow a spawn at z 0, which is not yet under water.
    const Case cases[] = {
        {ENV_SPAWN_FLAG_DAY, -10.0f, 0.3f, false},
        {ENV_SPAWN_FLAG_DAY, -10.0f, 0.5f, true},
        {ENV_SPAWN_FLAG_NIGHT, -10.0f, 0.3f, true},
        {ENV_SPAWN_FLAG_NIGHT, -10.0f, 0.9f, false},
        {ENV_SPAWN_FLAG_DAY | ENV_SPAWN_FLAG_NIGHT, 10.0f, 0.9f, false},
        {ENV_SPAWN_FLAG_UNDERWATER, 10.0f, 0.9f, true},
        {ENV_SPAWN_FLAG_UNDERWATER, 0.0f, 0.9f, false},
    };
    for (const Case& c : cases) {
        m_list.reset();
        NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
        spawn.flags = c.flags;
        List().AddSpawn(spawn);
        // A fresh record needs no cool-down and has probability 1, so this single update shows the
        // flags' decision alone.
        m_list->Update({0.0f, 0.0f, c.cameraZ}, c.time);
        EXPECT_EQ(Live(), c.spawns ? 1u : 0u) << "flags " << c.flags << " z " << c.cameraZ << " time " << c.time;
    }
}

TEST_F(SpawnListTest, PlacesAroundTheCameraOnTheGround) {
    NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
    spawn.animSequence = 0x1234;
    spawn.scaleRange[0] = 2.0f;
    spawn.scaleRange[1] = 3.0f;
    List().AddSpawn(spawn);
    // Without debug markers an update adds at most one instance, so thirty calls are needed for
    // thirty samples of the random place and scale.
    for (int i = 0; i < 30; ++i)
        m_list->Update(m_camera, 1.0f);
    ASSERT_EQ(Live(), 30u) << "one spawn an update";
    for (unsigned i = 0; i < Live(); ++i) {
        const CSpawnTestModel* model = Model(i);
        const float distance = std::hypot(model->m_position.x - m_camera.x, model->m_position.y - m_camera.y);
        // Half a unit of slack on each side of the range 100 to 200 absorbs rounding at
        // coordinates around 1000.
        EXPECT_GE(distance, 99.5f);
        EXPECT_LE(distance, 200.5f);
        // The record's height range is 0 to 0, so what is left is the test host's ground height.
        EXPECT_FLOAT_EQ(model->m_position.z, 7.0f);
        EXPECT_GE(model->m_scale, 2.0f);
        EXPECT_LE(model->m_scale, 3.0f);
        EXPECT_EQ(model->m_drawGroup, NEnvSp::ENV_SPAWN_DRAW_GROUP);
        EXPECT_EQ(model->m_animation, 0x1234u);
        EXPECT_FLOAT_EQ(model->m_blendTime, 0.01f);
    }
}

TEST_F(SpawnListTest, HeightRangeIsAboveTheGroundUnlessAbsolute) {
    struct Case {
        uint32_t extraFlags;
        float low;
        float high;
    };
    // The same range of 50 to 60 is used twice. Above the ground at 7 it gives 57 to 67; with the
    // absolute flag the ground is not added and it stays 50 to 60.
    const Case cases[] = {{0, 57.0f, 67.0f}, {NEnvSp::ENV_SPAWN_FLAG_ABSOLUTE_HEIGHT, 50.0f, 60.0f}};
    for (const Case& c : cases) {
        m_list.reset();
        NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
        spawn.flags |= c.extraFlags;
        spawn.heightRange[0] = 50.0f;
        spawn.heightRange[1] = 60.0f;
        List().AddSpawn(spawn);
        m_list->Update(m_camera, 1.0f);
        ASSERT_EQ(Live(), 1u);
        EXPECT_GE(Model(0)->m_position.z, c.low);
        EXPECT_LE(Model(0)->m_position.z, c.high);
    }
}

TEST_F(SpawnListTest, ModeTwoPointsLieInsideAPolygonTarget) {
    namespace bg = boost::geometry;
    using Point = bg::model::d2::point_xy<double>;
    // An L-shaped outline: a point of the bounding box need not be inside.
    const Vec2 outline[] = {{0, 0}, {3000, 0}, {3000, 1000}, {1000, 1000}, {1000, 3000}, {0, 3000}};
    // Boost's polygon checks the points independently of the engine's own shape code.
    bg::model::polygon<Point, false> reference;
    for (const Vec2& p : outline)
        reference.outer().push_back(Point(p.x, p.y));
    // The outline does not repeat its first point; this closes the ring and gives it the
    // orientation the polygon type expects.
    bg::correct(reference);
    NEnvSp::CEnvShape target;
    target.SetShape(new NMap::CMapPoly(outline, 6, 0.0f, 0.0f, {-100.0f, 100.0f}), true);
    // The host borrows a local object, so no update may look this target up after the test body
    // has ended.
    m_host.m_environments[0x55] = &target;
    NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
    spawn.spawnRange[0] = 0;
    // Wide enough that the distance from the camera rules out no point of the shape, leaving the
    // outline as the only limit.
    spawn.spawnRange[1] = 100000;
    List(NEnvSp::ENV_SPAWN_MODE_TARGETS).AddSpawn(spawn);
    const uint64_t ids[] = {0x55};
    m_list->AddTargets(ids, 1);
    for (int i = 0; i < 100; ++i)
        m_list->Update({500.0f, 500.0f, -10.0f}, 1.0f);
    // One hundred is both the number of updates and the limit of live instances, so every single
    // update had to find a place.
    ASSERT_EQ(Live(), 100u);
    int inUpperArm = 0;
    for (unsigned i = 0; i < Live(); ++i) {
        const Vec3& p = Model(i)->m_position;
        EXPECT_TRUE(bg::within(Point(p.x, p.y), reference)) << p.x << ", " << p.y;
        // Points with y above 1000 lie in the arm that holds 2 of the 5 million square units. None
        // there among a hundred would mean part of the shape is never chosen.
        inUpperArm += p.y > 1000.0f;
    }
    EXPECT_GT(inUpperArm, 0) << "every triangle can be picked";
}

TEST_F(SpawnListTest, ModeTwoSphereCapsTheRangeAtItsRadius) {
    NEnvSp::CEnvShape target;
    target.SetShape(new NMap::CMapSphere({5000.0f, 5000.0f, 0.0f}, 100.0f, 300.0f), true);
    m_host.m_environments[0x56] = &target;
    NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
    spawn.spawnRange[0] = 100;
    // Reaches far past the sphere on purpose: the points must stay within its outer radius of 300,
    // not the record's 1000.
    spawn.spawnRange[1] = 1000;
    List(NEnvSp::ENV_SPAWN_MODE_TARGETS).AddSpawn(spawn);
    const uint64_t ids[] = {0x56};
    m_list->AddTargets(ids, 1);
    // The camera at the centre: every draw passes the distance check.
    for (int i = 0; i < 40; ++i)
        m_list->Update({5000.0f, 5000.0f, -10.0f}, 1.0f);
    ASSERT_EQ(Live(), 40u);
    for (unsigned i = 0; i < Live(); ++i) {
        const Vec3& p = Model(i)->m_position;
        // Measured from the sphere's centre, which is also where the camera stands, so one
        // distance checks the record's lower bound and the sphere's cap together.
        const float distance = std::hypot(p.x - 5000.0f, p.y - 5000.0f);
        EXPECT_GE(distance, 99.5f);
        EXPECT_LE(distance, 300.5f);
    }
}

TEST_F(SpawnListTest, ModeTwoFailsWithoutAUsableTarget) {
    NEnvSp::CEnvScript script;
    m_host.m_environments[0x57] = &script;
    struct Case {
        const char* name;
        uint64_t target;  // 0: no targets
        const char* assertion;
    };
    // The target id 0 stands for adding none. Having no targets fails quietly, while a target that
    // cannot be found or has no usable shape must also raise an assertion.
    const Case cases[] = {
        {"no targets", 0, nullptr}, {"a missing target", 0x99, "target"}, {"a script target", 0x57, "false"}};
    for (const Case& c : cases) {
        m_list.reset();
        // Made anew for each case, so an assertion caught in one cannot satisfy the next.
        CAssertCatcher asserts;
        NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
        spawn.delay = 8.0f;
        List(NEnvSp::ENV_SPAWN_MODE_TARGETS).AddSpawn(spawn);
        if (c.target)
            m_list->AddTargets(&c.target, 1);
        // Nine seconds exceed the delay of 8, so the update really tries to spawn and the failure
        // is not a mere cool-down.
        m_list->Advance(9.0f);
        m_list->Update(m_camera, 1.0f);
        EXPECT_EQ(Live(), 0u) << c.name;
        NEnvSp::MapEnvSpawn state;
        m_list->GetSpawn(0, &state);
        // A failed try sets the cool-down to half the delay, here 8 / 2 = 4. The next try is thus
        // 4 seconds away, neither a full delay nor the very next update.
        EXPECT_FLOAT_EQ(state.coolDown, 4.0f) << c.name << ": half the delay";
        if (c.assertion) {
            EXPECT_TRUE(asserts.Saw(c.assertion)) << c.name;
        }
    }
}

TEST_F(SpawnListTest, AFinishedModelIsReusedWithinThirtySeconds) {
    NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
    spawn.maxConcurrent = 1;
    List().AddSpawn(spawn);
    m_list->Update(m_camera, 1.0f);
    // Kept to compare addresses later. It may still be read after the instance ends because the
    // cache holds the model.
    NEnvSp::IEnvSpawnModel* first = m_list->GetInstances()[0].model;
    m_list->Advance(5.5f);
    ASSERT_EQ(Live(), 0u);
    EXPECT_FALSE(static_cast<CSpawnTestModel*>(first)->m_shown) << "hidden in the cache";
    // One second short of the limit, so the next spawn of the same file finds the model in the
    // cache.
    m_host.m_cache.Age(29.0f);
    m_list->Update(m_camera, 1.0f);
    ASSERT_EQ(Live(), 1u);
    // The same address and a load count of 1 show that the model was reused, shown and resumed
    // instead of loaded again.
    EXPECT_EQ(m_list->GetInstances()[0].model, first);
    EXPECT_EQ(m_host.m_log.loads, 1);
    EXPECT_TRUE(Model(0)->m_shown);
    EXPECT_EQ(Model(0)->m_resumed, 1);

    m_list->Advance(5.5f);
    // Past 30 seconds the cache releases the model, so the following update has to load a second
    // one.
    m_host.m_cache.Age(30.5f);
    EXPECT_EQ(m_host.m_log.releases, 1) << "released after 30 seconds";
    m_list->Update(m_camera, 1.0f);
    EXPECT_EQ(m_host.m_log.loads, 2);
}

TEST(SpawnCacheTest, KeepsModelsWhileTheirEffectsRunAndReleasesAtTheEnd) {
    SSpawnTestLog log;
    // One pointer is used for storing and taking, as interned names would give; the cache asks for
    // interned names.
    const char16_t* file = u"leaf.mdl";
    auto cache = std::make_unique<NEnvSp::CEnvSpawnCache>();
    auto* busy = new CSpawnTestModel(&log, file);
    // Must be set before Store, which stops the effects and notes how long they still need.
    busy->m_effects = 2.0f;
    cache->Store(busy, file);
    EXPECT_EQ(cache->Take(file), nullptr) << "its effects still run";
    // Ages the slot by 2.5 seconds: past the 2 the effects need, far below the 30 after which it
    // would be released.
    cache->Age(2.5f);
    EXPECT_EQ(cache->Take(u"other.mdl"), nullptr);
    EXPECT_EQ(cache->Take(file), busy);
    // Twenty slots; the 21st model is released at once.
    for (uint32_t i = 0; i <= NEnvSp::ENV_SPAWN_CACHE_SLOTS; ++i)
        cache->Store(new CSpawnTestModel(&log, file), file);
    EXPECT_EQ(log.releases, 1);
    cache.reset();
    // One release for the model that found no slot and 20 from the cache's destructor.
    EXPECT_EQ(log.releases, 21);
    // Taking the model made the test its owner, so the cache no longer frees it and it is missing
    // from the 21 counted above.
    busy->Release();
}

TEST_F(SpawnListTest, EffectsAndSoundKeepAnInstanceAlive) {
    struct Case {
        const char* name;
        float effects;
        bool playing;
        float stopAfter;  // the sound stops after this (0: never)
        float endsAfter;  // seconds after the life ran out
    };
    // The end is measured from the moment the life runs out. A sound that never stops holds the
    // instance only for the longest wait of 10 seconds.
    const Case cases[] = {
        {"nothing left", 0.0f, false, 0.0f, 0.0f},
        {"effects of 3 seconds", 3.0f, false, 0.0f, 3.0f},
        {"a sound that goes on", 0.0f, true, 0.0f, 10.0f},
        {"a sound that stops after 4 seconds", 0.0f, true, 4.0f, 4.0f},
    };
    for (const Case& c : cases) {
        m_list.reset();
        CSpawnTestScript script;
        script.m_playing = c.playing;
        NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
        spawn.lifeSpan[0] = spawn.lifeSpan[1] = 1;
        List().AddSpawn(spawn);
        m_list->Update(m_camera, 1.0f);
        ASSERT_EQ(Live(), 1u);
        // The model exists only after the update, and the host's cache outlives the list and may
        // hand back a model of an earlier case, so both fields are set anew each time.
        Model(0)->m_effects = c.effects;
        Model(0)->m_sound = &script;
        // The life is 1 second, so counting from -1 puts its end at 0 and lets the loop variable
        // be compared with the table directly. The bound of 20 stops the loop if the instance
        // never ends.
        float after = -1.0f;  // the life runs out at 0
        while (Live() && after < 20.0f) {
            m_list->Advance(0.5f);
            after += 0.5f;
            if (c.stopAfter > 0.0f && after >= c.stopAfter)
                script.m_playing = false;
        }
        // The clock moves in steps of 0.5 and the sound is switched off after a step, so the end
        // can show one step late: a sound stopped at 4 is noticed at 4.5.
        EXPECT_NEAR(after, c.endsAfter, 0.51f) << c.name;
        EXPECT_EQ(script.m_references, 0) << c.name << ": every reference asked for is given back";
    }
}

TEST_F(SpawnListTest, RecordsAreRefusedWithoutAModelAndClampedToAHundred) {
    NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
    spawn.modelFile = nullptr;
    EXPECT_EQ(List().AddSpawn(spawn), -1);
    spawn = SpawnTestRecord();
    spawn.maxConcurrent = 250;
    // A caller's run-time state must not get in: the values 3 and 1 are replaced by a fresh state,
    // checked below.
    spawn.live = 3;
    spawn.coolDown = 1.0f;
    // The refused record took up no index, so the first accepted one is 0.
    EXPECT_EQ(List().AddSpawn(spawn), 0);
    EXPECT_EQ(List().AddSpawn(spawn), 1);
    NEnvSp::MapEnvSpawn state;
    m_list->GetSpawn(1, &state);
    EXPECT_EQ(state.maxConcurrent, 100);
    EXPECT_EQ(state.live, 0);
    // The largest float exceeds any delay, so a new record can spawn on the first update.
    EXPECT_EQ(state.coolDown, std::numeric_limits<float>::max());
    // Compares addresses, not text: the record must hold the host's interned pointer instead of
    // the caller's.
    EXPECT_EQ(state.modelFile, m_host.InternFileName(u"bird.mdl")) << "interned";
    m_list->SetSpawn(0, spawn);
    m_list->GetSpawn(0, &state);
    EXPECT_EQ(state.maxConcurrent, 100);

    // Two records are eligible, but without debug markers one update still adds only one instance.
    m_list->Update(m_camera, 1.0f);
    EXPECT_EQ(Live(), 1u);
    // Instances refer to their record by index, and removing a record shifts the later ones, so
    // none may stay behind.
    m_list->RemoveSpawn(0);
    EXPECT_EQ(Live(), 0u) << "removing clears the instances";
    EXPECT_EQ(m_list->GetSpawnCount(), 1u);
    // Index 5 is past the single record left. Both calls must assert, change nothing and, for the
    // model name, return null.
    CAssertCatcher asserts;
    m_list->RemoveSpawn(5);
    EXPECT_EQ(m_list->GetSpawnModel(5), nullptr);
    EXPECT_TRUE(asserts.Saw("index < (TFArray<T,A>::Count())"));
    EXPECT_TRUE(asserts.Saw("index < m_count"));
    EXPECT_EQ(m_list->GetSpawnCount(), 1u);
}

TEST_F(SpawnListTest, SetSpawnInspectsTheModel) {
    struct Case {
        float longest;
        uint32_t variants;  // variant animations the model has, from the first
        uint32_t flags;
        uint32_t life;
        uint8_t variantCount;
    };
    // A longest animation of 45 seconds is cut to 30, and 12.7 is cut down to whole seconds, 12.
    // The last two rows have the same three variant animations but differ in the flag, without
    // which they are not counted.
    const Case cases[] = {
        {45.0f, 0, 0, 30, 0},
        {12.7f, 0, 0, 12, 0},
        {12.7f, 3, NEnvSp::ENV_SPAWN_FLAG_VARIANTS, 12, 3},
        {12.7f, 3, 0, 12, 0},
    };
    for (const Case& c : cases) {
        m_list.reset();
        m_host.m_longest = c.longest;
        m_host.m_animations.clear();
        // Each token has the variant word in its upper 32 bits and the common token in the lower.
        // Inserting them from the first on gives the model the first c.variants variants.
        for (uint32_t v = 0; v < c.variants; ++v)
            m_host.m_animations.insert((Token64(NEnvSp::ENV_SPAWN_VARIANT_WORDS[v]) << 32) |
                                       NEnvSp::ENV_SPAWN_VARIANT_TOKEN);
        NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
        // An upper life of 0 is what asks for the life to be taken from the animations; the record
        // helper's 5 would be kept.
        spawn.lifeSpan[0] = spawn.lifeSpan[1] = 0;
        spawn.flags |= c.flags;
        List().AddSpawn(spawn);
        // Read after AddSpawn, so the difference of one belongs to SetSpawn alone.
        const int releases = m_host.m_log.releases;
        m_list->SetSpawn(0, spawn);
        EXPECT_EQ(m_host.m_log.releases, releases + 1) << "the inspection model is released";
        NEnvSp::MapEnvSpawn state;
        m_list->GetSpawn(0, &state);
        EXPECT_EQ(state.lifeSpan[0], c.life) << c.longest;
        EXPECT_EQ(state.lifeSpan[1], c.life) << c.longest;
        EXPECT_EQ(state.variantCount, c.variantCount) << c.variants;
    }
}

TEST_F(SpawnListTest, VariantsAndDebugMarkers) {
    m_host.m_animations = {(Token64(NEnvSp::ENV_SPAWN_VARIANT_WORDS[0]) << 32) | NEnvSp::ENV_SPAWN_VARIANT_TOKEN,
                           (Token64(NEnvSp::ENV_SPAWN_VARIANT_WORDS[1]) << 32) | NEnvSp::ENV_SPAWN_VARIANT_TOKEN};
    NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
    spawn.flags |= NEnvSp::ENV_SPAWN_FLAG_VARIANTS | NEnvSp::ENV_SPAWN_FLAG_VARIANT_OFFSETS;
    List().AddSpawn(spawn);
    // This call inspects the model and finds the number of variants; the set of animations above
    // must be in place before it.
    m_list->SetSpawn(0, spawn);
    List().AddSpawn(SpawnTestRecord(u"leaf.mdl"));
    m_list->SetDebugShown(true);
    m_list->Update(m_camera, 1.0f);
    ASSERT_EQ(Live(), 2u) << "with markers every record spawns";
    const CSpawnTestModel* bird = Model(0);
    ASSERT_EQ(bird->m_variants.size(), 2u);
    // The test model puts variant 1 at an offset of 20 along x, and the offset flag makes the list
    // use it instead of a random place.
    EXPECT_FLOAT_EQ(bird->m_variants.at(1).x, bird->m_position.x + 20.0f);
    EXPECT_FLOAT_EQ(bird->m_variants.at(1).z, 7.0f);
    // In order: the bird, its two variants, then the leaf, which has no variant flag and so gets
    // only its own marker.
    const std::vector<float> radii = {50.0f, 20.0f, 20.0f, 50.0f};
    EXPECT_EQ(m_host.m_markerRadii, radii);
    // The first and last are the first two entries of the marker colours, one for each record.
    // Between them is the variant colour, whose bytes 25, 25, 255, 255 read 1919FFFF in hex.
    const std::vector<uint32_t> colors = {0xFF9B9BFF, 0x1919FFFF, 0x1919FFFF, 0x9BFF9BFF};
    EXPECT_EQ(m_host.m_markerColors, colors);
    m_list.reset();
    // Loads include the model made for the inspection. The sums can only match if destroying the
    // list releases its models outright and leaves none in the host's cache.
    EXPECT_EQ(m_host.m_log.releases, m_host.m_log.loads + m_host.m_log.markers);
}

TEST_F(SpawnListTest, AModelThatDoesNotLoadSpawnsNothing) {
    CAssertCatcher asserts;
    CLogCatcher log;
    NEnvSp::MapEnvSpawn spawn = SpawnTestRecord(u"missing.mdl");
    spawn.delay = 4.0f;
    List().AddSpawn(spawn);
    // Takes the record past its delay of 4, so the update gets as far as loading the model.
    m_list->Advance(5.0f);
    m_list->Update(m_camera, 1.0f);
    EXPECT_EQ(Live(), 0u);
    NEnvSp::MapEnvSpawn state;
    m_list->GetSpawn(0, &state);
    EXPECT_EQ(state.live, 0);
    // Half the delay of 4, the same penalty as for a place that is not found, which keeps a
    // missing file from being tried at every update.
    EXPECT_FLOAT_EQ(state.coolDown, 2.0f);
    EXPECT_TRUE(asserts.Saw("newSpawn->model"));
}

TEST_F(SpawnListTest, InactiveListsNeitherSpawnNorCoolDown) {
    NEnvSp::MapEnvSpawn spawn = SpawnTestRecord();
    spawn.delay = 3.0f;
    List().AddSpawn(spawn);
    m_list->Update(m_camera, 1.0f);
    ASSERT_EQ(Live(), 1u);
    m_list->SetActive(false);
    // Takes the life from 5 to 1 but leaves the cool-down at the 0 set by the spawn. The update
    // after it adds nothing.
    m_list->Advance(4.0f);
    m_list->Update(m_camera, 1.0f);
    EXPECT_EQ(Live(), 1u) << "the instance still ages";
    NEnvSp::MapEnvSpawn state;
    m_list->GetSpawn(0, &state);
    EXPECT_FLOAT_EQ(state.coolDown, 0.0f);
    // The remaining second runs out although the list is still inactive: switching a list off
    // stops new spawns and lets the live ones finish.
    m_list->Advance(2.0f);
    EXPECT_EQ(Live(), 0u);
}

// An owner whose environments make spawn lists on the test host.
class CSpawnTestOwner final : public NEnvSp::IEnvOwner {
public:
    NEnvSp::CIEnvironment* FindEnvironment(uint64_t) override { return nullptr; }
    NEnvSp::CEnvShape* CreateShapeEnvironment() override { return nullptr; }
    void FileInPartition(NEnvSp::CIEnvironment*) override {}
    void RemoveEnvironment(NEnvSp::CIEnvironment*) override {}
    NEnvSp::IEnvSpawnHost* GetSpawnHost() override { return &m_host; }
    CSpawnTestHost m_host;
};

TEST(SpawnEnvironmentTest, TheSpawnWeightSwitchesTheListsAndTheUpdate) {
    CSpawnTestOwner owner;
    NEnvSp::CEnvShape environment;
    environment.SetIdAndContext(7, &owner);
    CAssertCatcher asserts;
    EXPECT_EQ(environment.CreateSpawnList(3), nullptr);
    EXPECT_EQ(environment.GetSpawnList(3), nullptr);
    EXPECT_TRUE(asserts.Saw("mode < MAP_ENV_SPAWN_MODES"));
    NEnvSp::CEnvModelList* list = environment.CreateSpawnList(1);
    ASSERT_NE(list, nullptr);
    // Asking again for the same mode returns the existing list, so its records are not lost.
    EXPECT_EQ(environment.CreateSpawnList(1), list);
    EXPECT_EQ(environment.GetSpawnList(1), list);
    EXPECT_EQ(list->GetMode(), 1u);
    list->AddSpawn(SpawnTestRecord());
    struct Step {
        float weight;
        bool active;
        unsigned live;
    };
    // A weight of 0.5 is not yet enough to switch the list on, 0.6 is. Falling to 0.2 switches it
    // off again, but the instance spawned in the step before stays alive.
    const Step steps[] = {{0.5f, false, 0}, {0.6f, true, 1}, {0.2f, false, 1}};
    for (const Step& s : steps) {
        environment.SetSpawnWeight(s.weight);
        EXPECT_EQ(list->IsActive(), s.active) << s.weight;
        environment.UpdateSpawns({0.0f, 0.0f, -10.0f}, 1.0f);
        EXPECT_EQ(list->GetInstances().Count(), s.live) << s.weight;
    }
    // Six seconds exceed the record's life of 5. The list is inactive by now, so this also shows
    // that inactive lists are still advanced.
    environment.Advance(6.0f);
    EXPECT_EQ(list->GetInstances().Count(), 0u) << "the environment advances its lists";
    environment.SetIdAndContext(0, nullptr);
}

TEST(SpawnServiceTest, TheCacheLivesFromTheFirstStartToTheLastStop) {
    // The cache belongs to the process, so this holds only while no earlier test has left a start
    // without its stop.
    EXPECT_EQ(NEnvSp::EnvSpawnCacheGet(), nullptr);
    NEnvSp::EnvSpawnServiceStart();
    NEnvSp::CEnvSpawnCache* cache = NEnvSp::EnvSpawnCacheGet();
    ASSERT_NE(cache, nullptr);
    NEnvSp::EnvSpawnServiceStart();
    // Two starts and one stop leave one user, so the cache must still be the same object.
    NEnvSp::EnvSpawnServiceStop();
    EXPECT_EQ(NEnvSp::EnvSpawnCacheGet(), cache);
    NEnvSp::EnvSpawnServiceStop();
    EXPECT_EQ(NEnvSp::EnvSpawnCacheGet(), nullptr);
    // A stop without a start must do nothing, and must not upset the count.
    NEnvSp::EnvSpawnServiceStop();
    EXPECT_EQ(NEnvSp::EnvSpawnCacheGet(), nullptr);
}

// The context starts the service, switches its zones' lists with their
// weights, ages the cache every frame and stops the service at its end.
TEST(SpawnServiceTest, TheContextRunsTheServiceAndItsZonesLists) {
    CMapModuleRegistry registry;
    MapTestFillRegistry(&registry);
    MapTestLog log;
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &registry);
    map.ReserveModules(MODULE_COUNT_MAX - 1);
    map.SetModule(MAP_MODULE_PARAMS, new CMapTestParams(&log, "Params"));
    // Declared after the map it points to, so it is destroyed first even when an assertion ends
    // the test early.
    auto context = std::make_unique<NEnvSp::CEnvContext>(&map, 5000.0f);
    NEnvSp::CEnvSpawnCache* cache = NEnvSp::EnvSpawnCacheGet();
    ASSERT_NE(cache, nullptr);
    auto* zone = static_cast<NEnvSp::CEnvShape*>(context->CreateEnvironment(9, NEnvSp::ENV_ZONE_SHAPE));
    ASSERT_NE(zone, nullptr);
    zone->SetShape(new NMap::CMapSphere({1000.0f, 1000.0f, 0.0f}, 100.0f, 200.0f), true);
    NEnvSp::CEnvModelList* list = zone->CreateSpawnList(0);
    ASSERT_NE(list, nullptr);
    SSpawnTestLog models;
    // Put straight into the process-wide cache. The model only serves as a clock here: its release
    // shows how far the context has aged the cache.
    cache->Store(new CSpawnTestModel(&models, u"bird.mdl"), u"bird.mdl");
    const auto frame = [&](const Vec3& at, float dt) {
        // The camera is kept at z -100, above water, whatever height the position has; only x and
        // y move between frames.
        context->Update(dt, {at.x, at.y, -100.0f}, {1.0f, 0.0f, 0.0f}, at, nullptr);
    };
    // The position is the centre of the zone's sphere, and the 20 seconds stay below the cache's
    // limit of 30.
    frame({1000.0f, 1000.0f, 0.0f}, 20.0f);
    EXPECT_TRUE(list->IsActive()) << "inside the zone";
    EXPECT_EQ(models.releases, 0);
    // Far outside the zone, which switches the list off. The cached model reaches 20 + 11 = 31
    // seconds in the same frame and is released.
    frame({-5000.0f, -5000.0f, 0.0f}, 11.0f);
    EXPECT_FALSE(list->IsActive()) << "the zone was left";
    EXPECT_EQ(models.releases, 1) << "aged past 30 seconds";
    // Ended by hand so that the check after it can see the cache go with the last context.
    context.reset();
    EXPECT_EQ(NEnvSp::EnvSpawnCacheGet(), nullptr);
}

}  // namespace
