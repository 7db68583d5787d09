/*
 * Tests the kit through its public calls: command order, culling by the six planes, library state,
 * property bits and cell references. The resolve tests share a fixture with one cell and one
 * camera, where Add places a unit box and Resolve returns the commands with their user data. A
 * resolve that sees nothing gives four pass commands and each visible object adds one, so several
 * tests read visibility from the log's size alone.
 */
#include "Kits/Occlusion/OcclusionKit.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

const Umbra::Model s_unitBox({0, 0, 0}, {1, 1, 1});

// Keeps each command with the user data it carried.
class CRecordingCommander final : public Umbra::Commander {
public:
    std::vector<std::pair<uint32_t, uintptr_t>> m_log;
    // Pass commands log 0: the resolve clears the instance after each group, and the user pointer
    // reads 0 without one.
    void Command(uint32_t code) override { m_log.emplace_back(code, GetInstanceUserPointer()); }
};

// A host that counts errors and hands out neither memory nor queries, so a test using it also
// shows that the calls it makes get by without them.
class CCountingServices final : public Umbra::LibraryDefs::Services {
public:
    int m_errors = 0;
    void Error(const char*) override { ++m_errors; }
    void* Allocate(size_t) override { return nullptr; }
    void Release(void*) override {}
    bool AllocateQuery(int32_t) override { return false; }
    void ReleaseQuery(int32_t) override {}
};

// Identity with the offset in row 3, the place the kit's row vectors take a translation from.
Matrix OcclusionTestAt(const Vec3& at) {
    Matrix m = {};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1;
    m.m[3][0] = at.x;
    m.m[3][1] = at.y;
    m.m[3][2] = at.z;
    return m;
}

// A camera at the origin looking along +z, its view 2 x 2 at depth 1 (or a
// 2 x 2 box when orthographic), far at 100; objects are unit boxes.
class OcclusionResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new cell starts with no reference. The fixture takes its own, so the cell survives a
        // test that detaches the camera.
        m_cell->IncRef();
        m_camera.SetCell(m_cell);
        m_camera.SetCameraToWorldMatrix(OcclusionTestAt({0, 0, 0}));
        m_camera.SetFrustum({-1, 1, 1, -1, 1, 100, Umbra::FRUSTUM_PERSPECTIVE});
    }
    void TearDown() override {
        m_objects.clear();
        m_camera.SetCell(nullptr);
        // The objects and the camera have let go by now, so this drops the last reference and
        // frees the cell.
        m_cell->DecRef();
    }
    Umbra::Object& Add(uintptr_t user, const Vec3& at) {
        // Each object has its own allocation because the cell's list links to it and callers keep
        // the returned reference; both must survive growth of the vector.
        m_objects.push_back(std::make_unique<Umbra::Object>(&s_unitBox));
        Umbra::Object& object = *m_objects.back();
        // An odd value makes this a compute object, which moves its report into the depth pass.
        object.SetUserPointer(user);
        object.SetProperty(Umbra::OBJECT_PROPERTY_ENABLED, true);
        object.SetObjectToCellMatrix(OcclusionTestAt(at));
        object.SetCell(m_cell);
        return object;
    }
    std::vector<std::pair<uint32_t, uintptr_t>> Resolve() {
        CRecordingCommander commander;
        m_camera.ResolveVisibility(&commander);
        return commander.m_log;
    }

    Umbra::Cell* m_cell = new Umbra::Cell;
    Umbra::Camera m_camera;
    std::vector<std::unique_ptr<Umbra::Object>> m_objects;
};

TEST_F(OcclusionResolveTest, ComputeObjectsComeBeforeTheColourPassAndTheRestInsideIt) {
    Add(0x10, {0, 0, 10});
    Add(0x21, {0, 0, 20});  // a compute object
    Add(0x30, {-0.5f, -0.5f, 5});
    using Log = std::vector<std::pair<uint32_t, uintptr_t>>;
    // 0x21 was placed second but comes first, since its bit 0 is set. 0x10 and 0x30 keep their
    // placing order inside the colour pass.
    EXPECT_EQ(Resolve(), (Log{{Umbra::COMMAND_DEPTH_PASS_BEGIN, 0},
                              {Umbra::COMMAND_INSTANCE_VISIBLE, 0x21},
                              {Umbra::COMMAND_DEPTH_PASS_END, 0},
                              {Umbra::COMMAND_COLOR_PASS_BEGIN, 0},
                              {Umbra::COMMAND_INSTANCE_VISIBLE, 0x10},
                              {Umbra::COMMAND_INSTANCE_VISIBLE, 0x30},
                              {Umbra::COMMAND_COLOR_PASS_END, 0}}));
}

// With near at 1, a perspective side plane compares x with depth. The box at x 9 has a corner at x
// 9, depth 10, and 9 - 10 = -1 is inside. At x 12 even the best corner, x 12 at depth 11, gives 12
// - 11 = 1, so all eight are outside. The orthographic view compares with the fixed edge: 9 - 1 =
// 8 is outside.
TEST_F(OcclusionResolveTest, BoxesOutsideOnePlaneAreCulled) {
    const struct {
        Vec3 at;
        uint32_t type;
        bool visible;
    } cases[] = {
        {{0, 0, 10}, Umbra::FRUSTUM_PERSPECTIVE, true},
        {{-0.5f, -0.5f, 0.5f}, Umbra::FRUSTUM_PERSPECTIVE, true},  // straddles the near plane
        {{-0.5f, -0.5f, -0.2f}, Umbra::FRUSTUM_PERSPECTIVE, false},  // just before it
        {{0, 0, -5}, Umbra::FRUSTUM_PERSPECTIVE, false},          // behind
        {{0, 0, 101}, Umbra::FRUSTUM_PERSPECTIVE, false},         // past far
        {{9, 0, 10}, Umbra::FRUSTUM_PERSPECTIVE, true},           // the view widens with depth
        {{12, 0, 10}, Umbra::FRUSTUM_PERSPECTIVE, false},
        {{-13, 0, 10}, Umbra::FRUSTUM_PERSPECTIVE, false},
        {{0, 12, 10}, Umbra::FRUSTUM_PERSPECTIVE, false},
        {{0, -13, 10}, Umbra::FRUSTUM_PERSPECTIVE, false},
        {{0.5f, 0.5f, 50}, Umbra::FRUSTUM_ORTHOGRAPHIC, true},
        {{9, 0, 10}, Umbra::FRUSTUM_ORTHOGRAPHIC, false},  // the box does not widen
        {{0, -2.5f, 10}, Umbra::FRUSTUM_ORTHOGRAPHIC, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y << " " << c.at.z << " type " << c.type);
        // Destroying the previous case's object takes it out of the cell, so the log's size speaks
        // for one box only.
        m_objects.clear();
        m_camera.SetFrustum({-1, 1, 1, -1, 1, 100, c.type});
        Add(0x40, c.at);
        EXPECT_EQ(Resolve().size(), c.visible ? 5u : 4u);
    }
}

TEST_F(OcclusionResolveTest, DisabledObjectsAreNeverSeenAndNeverCulledOnesAlways) {
    Add(0x10, {0, 0, 10}).SetProperty(Umbra::OBJECT_PROPERTY_ENABLED, false);
    // The box lies behind the camera, so only the property can make it visible. The enabled check
    // comes before this one in the resolve.
    Add(0x20, {0, 0, -50}).SetProperty(Umbra::OBJECT_PROPERTY_NEVER_CULLED, true);
    const auto log = Resolve();
    // Stops the test on a wrong size, because the lines below index into the log.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[4].first, uint32_t(Umbra::COMMAND_COLOR_PASS_END));
    // Entry 3 follows depth begin, depth end and colour begin, so it is the one visible object.
    EXPECT_EQ(log[3].second, 0x20u);
}

TEST_F(OcclusionResolveTest, MovingTheCameraMovesTheView) {
    Add(0x10, {0, 0, 10});
    // The box spans depth 10 to 11 in the world. From a camera at 20 that is -10 to -9, behind the
    // near plane; from 5 it is 5 to 6, in view.
    m_camera.SetCameraToWorldMatrix(OcclusionTestAt({0, 0, 20}));
    EXPECT_EQ(Resolve().size(), 4u);
    m_camera.SetCameraToWorldMatrix(OcclusionTestAt({0, 0, 5}));
    EXPECT_EQ(Resolve().size(), 5u);
}

TEST_F(OcclusionResolveTest, ACameraWithoutACellGivesThePassesOnly) {
    Add(0x10, {0, 0, 10});
    // The object stays in the cell, so the missing report comes from the camera having no cell to
    // walk.
    m_camera.SetCell(nullptr);
    const auto log = Resolve();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].first, uint32_t(Umbra::COMMAND_DEPTH_PASS_BEGIN));
    EXPECT_EQ(log[3].first, uint32_t(Umbra::COMMAND_COLOR_PASS_END));
}

TEST(OcclusionLibraryTest, StartsOnceCountsFramesAndKeepsOptions) {
    CCountingServices services;
    Umbra::Library::Init(&services);
    // The second Init reports to the services already installed and changes nothing else, hence
    // one error.
    Umbra::Library::Init(&services);
    EXPECT_EQ(services.m_errors, 1);
    EXPECT_EQ(Umbra::Library::GetServices(), &services);
    Umbra::Library::NextFrame();
    Umbra::Library::NextFrame();
    EXPECT_EQ(Umbra::Library::GetFrame(), 2u);
    Umbra::Library::SetGlobalOption(Umbra::LIBRARY_OPTION_2, true);
    EXPECT_TRUE(Umbra::Library::GetGlobalOption(Umbra::LIBRARY_OPTION_2));
    // A neighbouring bit must stay clear when option 2 is set.
    EXPECT_FALSE(Umbra::Library::GetGlobalOption(1));
    Umbra::Library::SetGlobalOption(Umbra::LIBRARY_OPTION_2, false);
    EXPECT_FALSE(Umbra::Library::GetGlobalOption(Umbra::LIBRARY_OPTION_2));
    {
        CAssertCatcher asserts;
        // 32 is the first index past the word; the bit helper asserts once and leaves the options
        // alone.
        Umbra::Library::SetGlobalOption(Umbra::LIBRARY_OPTIONS, true);
        EXPECT_EQ(asserts.Count(), 1u);
    }
    // The library's state is static and outlives this test, while the services are a local, so the
    // pointer has to be cleared before they go.
    Umbra::Library::Exit();
    EXPECT_EQ(Umbra::Library::GetServices(), nullptr);
}

TEST(OcclusionKitTest, PropertiesByIndexRefuseIndicesPastTheWord) {
    Umbra::Object object(&s_unitBox);
    // 31 is the last valid bit. At 32 the set and the read each assert once, which makes 2, and
    // the read gives false although true was set.
    const struct {
        uint32_t index;
        bool set;
        bool read;
        size_t asserts;
    } cases[] = {{0, true, true, 0}, {8, true, true, 0}, {31, true, true, 0}, {32, true, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        CAssertCatcher asserts;
        object.SetProperty(c.index, c.set);
        EXPECT_EQ(object.GetProperty(c.index), c.read);
        EXPECT_EQ(asserts.Count(), c.asserts);
    }
    object.SetProperty(8, false);
    EXPECT_FALSE(object.GetProperty(8));
    // Bit 0 is set from construction, and clearing bit 8 must not touch it.
    EXPECT_TRUE(object.GetProperty(0));
}

TEST(OcclusionKitTest, ObjectsAndCamerasKeepTheirCellAlive) {
    Umbra::Cell* cell = new Umbra::Cell;
    cell->IncRef();
    Umbra::Object a(&s_unitBox);
    Umbra::Object b(&s_unitBox);
    Umbra::Camera camera;
    a.SetCell(cell);
    b.SetCell(cell);
    // Placing a again in the same cell returns early, so it adds no reference and a stays at the
    // head.
    a.SetCell(cell);
    camera.SetCell(cell);
    // One reference each for the test, a, b and the camera.
    EXPECT_EQ(cell->GetRefCount(), 4u);
    EXPECT_EQ(cell->Objects().Head(), &a);
    EXPECT_EQ(cell->Objects().Tail(), &b);
    cell->DecRef();
    a.SetCell(nullptr);
    EXPECT_EQ(cell->Objects().Head(), &b);
    // The test's own reference and a's are gone, which leaves b and the camera.
    EXPECT_EQ(cell->GetRefCount(), 2u);
    b.SetCell(nullptr);
    // The cell can still be read here only because the camera holds it.
    EXPECT_TRUE(cell->Objects().IsEmpty());
    camera.SetCell(nullptr);  // the last reference frees it
}

}  // namespace
