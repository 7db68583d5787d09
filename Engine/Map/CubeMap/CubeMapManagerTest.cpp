/*
 * Drives the cube map manager through whole frames on a test device and checks which sample it
 * picks, how it blends and what it binds. Files come from an in-memory map through two asset
 * backend functions, which finish a read at once or leave it idle when asked. A test adds samples,
 * advances frames of one second and then reads texels from the manager's output image or from the
 * device texture. The backend state and the blend's face counter outlive a manager, so the fixture
 * sets both before each test. The last tests build a pack chunk and take it through the module's
 * create and strip procedures.
 */
#include "Engine/Map/CubeMap/CubeMapManager.h"

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Map/CubeMap/CubeMapFormat.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// ---- Files through the asset service, from memory ----

class CCubeMgrTestRecord final : public CLoadRecordFailable {
public:
    using CLoadRecordFailable::CLoadRecordFailable;

private:
    // Private, so a record can't be deleted directly or placed on the stack; holders give it up
    // with Release.
    ~CCubeMgrTestRecord() override = default;
};

// The backend functions take no context argument, so what they serve has to be reachable from a
// global.
struct CubeMgrTestAssets {
    std::map<std::u16string, std::vector<uint8_t>> files;
    bool hold = false;                         // reads stay idle
    std::vector<CCubeMgrTestRecord*> held;     // with a reference each
};

CubeMgrTestAssets& CubeMgrTestState() {
    static CubeMgrTestAssets s_state;
    return s_state;
}

// An absent path reports false and also writes size 0, so the caller doesn't read an unset size.
bool CubeMgrTestGetInfo(const char16_t* path, uint32_t* size) {
    const auto found = CubeMgrTestState().files.find(path);
    *size = found == CubeMgrTestState().files.end() ? 0 : uint32_t(found->second.size());
    return found != CubeMgrTestState().files.end();
}

// The record carries two references: one leaves with the handle for the caller, the other belongs
// to this backend. The second is released at the end of a finished read, or stays with the held
// list until TearDown.
void CubeMgrTestLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify, ILoadHandle** handle) {
    auto* record = new CCubeMgrTestRecord(buffer, size, notify);
    record->AddRef();
    record->AddRef();
    *handle = record;
    // A held record is never begun, so it stays idle with its buffer untouched, and a test can
    // watch what happens to a pending read.
    if (CubeMgrTestState().hold) {
        CubeMgrTestState().held.push_back(record);
        return;
    }
    LoadRecordBegin(record);
    const std::vector<uint8_t>& bytes = CubeMgrTestState().files[path];
    // The smaller size bounds the copy, so neither the caller's buffer nor the stored file is
    // overrun.
    memcpy(buffer, bytes.data(), std::min<size_t>(size, bytes.size()));
    // Completion follows the copy, because whoever waits for the record may read the buffer from
    // then on.
    LoadRecordComplete(record);
    record->Release();
}

// A DDS cube whose every pixel of every face and level is color.
std::vector<uint8_t> CubeMgrTestFile(uint32_t color, ImgDims dims = {64, 64}, unsigned levels = 4) {
    ImgCube* cube = GrImageAllocCube(GR_FORMAT_ARGB_8888, dims, levels, GR_IMAGE_MEM_CATEGORY);
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
        for (unsigned level = 0; level < levels; ++level) {
            // Each level halves both sides but stops at 1. A 64 x 64 cube with 4 levels has sides
            // of 64, 32, 16 and 8, so level 0 writes 4096 pixels and level 3 writes 64.
            const uint32_t pixels = std::max(dims.x >> level, 1u) * std::max(dims.y >> level, 1u);
            for (uint32_t i = 0; i < pixels; ++i)
                memcpy(cube->faces[face][level] + 4 * i, &color, 4);
        }
    TFArray<uint8_t> out;
    EXPECT_TRUE(ImgDdsSaveCube(cube->faces, GR_FORMAT_ARGB_8888, dims, levels, &out, TARGET_PLATFORM_WIN32));
    // The file bytes are in out by now, so the image can go before the result is copied.
    GrImageFree(cube);
    return std::vector<uint8_t>(out.begin(), out.end());
}

// The manager with the environment id and the stage binding in the test's
// hands.
class CCubeMgrTestManager final : public CCubeMapManager {
public:
    // No map is needed, since the environment id comes from m_envId through the override below.
    CCubeMgrTestManager() : CCubeMapManager(nullptr) {}
    uint64_t m_envId = 0;
    // Holds one entry per bind, in call order. The pointers carry no reference and serve only for
    // comparison.
    std::vector<const CIGrTexture*> m_bound;

protected:
    uint64_t GetDominantEnvironmentId() override { return m_envId; }
    void Bind(const CIGrTexture* texture) override { m_bound.push_back(texture); }
};

// Reads the first texel of a face as the device holds it. A missing device texture or a failed
// lock gives 0, which can't pass for an expected colour because those all have alpha FF.
uint32_t CubeMgrTestTexel(const CIGrTexture* texture, unsigned face, unsigned level = 0) {
    GrDdiTexture* device = GrTextureGetDeviceTexture(texture);
    GrDdiLock lock = {};
    if (!device || !DxTextureLockCubeFace(DxTextureOf(device), face, level, &lock))
        return 0;
    uint32_t texel = 0;
    // The bits are copied out before the unlock, since they are valid only while the face is
    // locked.
    memcpy(&texel, lock.bits, 4);
    DxTextureUnlockCubeFace(DxTextureOf(device), face, level);
    return texel;
}

// Reads the manager's own output image, with no device lock. The test files fill a cube with one
// colour, so a single texel speaks for its face.
uint32_t CubeMgrTestOutput(const CCubeMapManager& manager, unsigned face) {
    uint32_t texel = 0;
    memcpy(&texel, manager.GetOutput().bits->faces[face][0], 4);
    return texel;
}

// The version the chunk tests expect from a pack that doesn't hold the chunk.
constexpr uint32_t kCubeMgrNoChunk = UINT32_MAX;
// Each file has a colour of its own, so a texel tells which file, or which mix of two, it came
// from. Alpha is FF in all of them and so stays FF in a blend.
constexpr uint32_t kCubeMgrDay = 0xFFC08040;
constexpr uint32_t kCubeMgrNight = 0xFF204080;
constexpr uint32_t kCubeMgrScriptDay = 0xFF10E010;
constexpr uint32_t kCubeMgrScriptNight = 0xFF0000F0;
constexpr uint32_t kCubeMgrOtherDay = 0xFF606060;
constexpr uint32_t kCubeMgrOtherNight = 0xFF303030;

// Gives each test a fresh manager, six good files and a blend that starts at face 0.
class CubeMapManagerTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        // Without a device the manager stays null; TearDown allows for that, as deleting null does
        // nothing.
        if (!m_device)
            return;
        CubeMgrTestState() = {};
        AssetClearBackend();
        AssetSetBackend(CubeMgrTestGetInfo, CubeMgrTestLoad, nullptr, nullptr);
        Put(u"day.dds", CubeMgrTestFile(kCubeMgrDay));
        Put(u"night.dds", CubeMgrTestFile(kCubeMgrNight));
        Put(u"sday.dds", CubeMgrTestFile(kCubeMgrScriptDay));
        Put(u"snight.dds", CubeMgrTestFile(kCubeMgrScriptNight));
        Put(u"oday.dds", CubeMgrTestFile(kCubeMgrOtherDay));
        Put(u"onight.dds", CubeMgrTestFile(kCubeMgrOtherNight));
        // The face to renew next is shared by all managers, so it would otherwise start where the
        // test before left it, and the tests that count faces would depend on their order.
        CubeMapLerpSetFace(0);
        m_manager = new CCubeMgrTestManager();
    }
    void TearDown() override {
        // The frame's commands run before the map ends its modules, as the
        // client's frame loop has them (a queued bind names the cube).
        if (m_device)
            GrDevFlush();
        // The manager goes before the held references, so records it still waits for are alive
        // while it cancels them.
        delete m_manager;
        for (CCubeMgrTestRecord* record : CubeMgrTestState().held)
            record->Release();
        // Drops the pointers to the records just released, so the next test can't reach them.
        CubeMgrTestState() = {};
        AssetClearBackend();
        CGrTextureDeviceTest::TearDown();
    }

    // A path that is already present gets the new bytes in place of the old.
    static void Put(const std::u16string& path, std::vector<uint8_t> bytes) {
        CubeMgrTestState().files[path] = std::move(bytes);
    }
    // Returns the id the manager gave. With script set, the sample also names the fixed script
    // pair, whatever day and night files were passed; otherwise the script names are null.
    uint32_t Add(const Vec3& at, uint64_t envId = 0, const char16_t* day = u"day.dds",
                 const char16_t* night = u"night.dds", bool script = false) {
        // The names run day, script day, night, script night.
        CubeMapSampleDesc desc = {at, {day, script ? u"sday.dds" : nullptr, night,
                                       script ? u"snight.dds" : nullptr}, envId};
        return m_manager->AddSample(desc, CUBE_MAP_NEXT_ID);
    }
    // With dt at 1, timers count whole frames, so a fade of ten seconds takes ten frames to run
    // down. A day weight of 1 shows the day image alone.
    void Frames(int count, const Vec3& eye = {0, 0, 0}, float dayWeight = 1.0f, float dt = 1.0f) {
        for (int i = 0; i < count; ++i)
            m_manager->Advance(eye, 10000.0f, dt, dayWeight);
    }

    // The faces whose top level the device locked during one frame at the
    // origin.
    unsigned FacesUploadedByAFrame(float dayWeight) {
        // Emptied first, so that only the locks of this one frame are counted.
        D3dRecordClearLog();
        Frames(1, {0, 0, 0}, dayWeight);
        const std::string log = D3dRecordLog();
        unsigned locked = 0;
        // Looks for a marker such as ".F2L0.LockRect(" and adds 0 or 1, so a face locked twice
        // still counts once.
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            locked += log.find(".F" + std::to_string(face) + "L0.LockRect(") != std::string::npos;
        return locked;
    }

    // A test that deletes the manager itself must set this to null, or TearDown would delete it
    // again.
    CCubeMgrTestManager* m_manager = nullptr;
};

TEST_F(CubeMapManagerTest, WithoutSamplesTheMagentaCubeIsBoundEveryFrame) {
    Frames(3);
    ASSERT_NE(m_manager->GetMissingTexture(), nullptr);
    EXPECT_EQ(m_manager->m_bound, std::vector<const CIGrTexture*>(3, m_manager->GetMissingTexture()));
    // The magenta cube is bound but not handed out as the cube texture, so callers can tell that
    // no sample is in use.
    EXPECT_EQ(m_manager->GetCubeTexture(), nullptr);
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
        EXPECT_EQ(CubeMgrTestTexel(m_manager->GetMissingTexture(), face), 0xFFFF00FFu) << face;
}

TEST_F(CubeMapManagerTest, TheDayWeightBlendsDayAndNightIntoTheBoundCube) {
    Add({0, 0, 0});
    Frames(1, {0, 0, 0}, 1.0f);
    // This call hands out a reference, given back on the test's last line.
    CIGrTexture* texture = m_manager->GetCubeTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(m_manager->m_bound.back(), texture);
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
        EXPECT_EQ(CubeMgrTestTexel(texture, face), kCubeMgrDay) << face;
        // Level 3 is the last of the four, so the blend has to fill the mip chain and not only the
        // top.
        EXPECT_EQ(CubeMgrTestTexel(texture, face, 3), kCubeMgrDay) << face;
    }
    // A weight between renews one face a frame, each upload of that face
    // alone, until all six are renewed; then nothing is blended.
    for (unsigned frame = 0; frame < 7; ++frame)
        EXPECT_EQ(FacesUploadedByAFrame(0.0f), frame == 0 ? 6u : 0u) << frame;
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
        EXPECT_EQ(CubeMgrTestTexel(texture, face), kCubeMgrNight) << face;
    for (unsigned frame = 0; frame < 7; ++frame)
        EXPECT_EQ(FacesUploadedByAFrame(0.5f), frame < 6 ? 1u : 0u) << frame;
    // In numbers: C0 + 20 = E0, half of it 70; 80 + 40 = C0, half 60; 40 + 80 = C0, half 60.
    const uint32_t half = 0xFF706060u;  // (day + night) / 2 per channel, truncated
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
        EXPECT_EQ(CubeMgrTestTexel(texture, face), half) << face;
    GrTextureRelease(texture);
}

TEST_F(CubeMapManagerTest, TheDominantEnvironmentsSampleWinsOverNearerOnes) {
    struct Case {
        uint64_t envId;
        Vec3 eye;
        uint32_t expectedDay;
    };
    // The plain sample stands at x 100 and the one of id 7 at x 4000. In the second case id 7 wins
    // at distance 4000 against 100; in the last it loses at distance 1000 against 4900.
    const Case cases[] = {
        {0, {0, 0, 0}, kCubeMgrDay},          // the nearest of id 0
        {7, {0, 0, 0}, kCubeMgrOtherDay},     // the match, far away
        {9, {0, 0, 0}, kCubeMgrDay},          // no match: the nearest of id 0
        {0, {5000, 0, 0}, kCubeMgrDay},       // id 7 is never taken without its environment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.envId);
        // With the old samples gone there is nothing to fade from, so the next choice shows whole
        // after one frame and any face can be checked.
        m_manager->Clear();
        Add({100, 0, 0});
        Add({4000, 0, 0}, 7, u"oday.dds", u"onight.dds");
        m_manager->m_envId = c.envId;
        Frames(1, c.eye);
        EXPECT_EQ(CubeMgrTestOutput(*m_manager, 2), c.expectedDay);
    }
}

TEST_F(CubeMapManagerTest, ANewSampleCrossFadesOverTenSeconds) {
    Add({0, 0, 0});
    Add({3000, 0, 0}, 0, u"oday.dds", u"onight.dds");
    Frames(1);
    const CCubeMapInst* first = m_manager->GetCurrent();
    ASSERT_NE(first, nullptr);
    const Vec3 there = {3000, 0, 0};
    Frames(1, there);
    // The frame that starts the fade already takes its second off the timer: 10 - 1 = 9.
    ASSERT_EQ(m_manager->GetTransitionCount(), 1u);
    EXPECT_FLOAT_EQ(m_manager->GetTransitionTimer(0), 9.0f);
    // Halfway the faces blended in that frame hold half of each.
    Frames(4, there);
    EXPECT_FLOAT_EQ(m_manager->GetTransitionTimer(0), 5.0f);
    Frames(5, there);
    // Ten frames have run the timer from 10 down to 0, yet the old sample is still current; the
    // change comes with the eleventh frame.
    EXPECT_EQ(m_manager->GetCurrent(), first);
    Frames(1, there);
    EXPECT_NE(m_manager->GetCurrent(), first);
    EXPECT_EQ(m_manager->GetTransitionCount(), 0u);
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
        EXPECT_EQ(CubeMgrTestOutput(*m_manager, face), kCubeMgrOtherDay) << face;
}

TEST_F(CubeMapManagerTest, CrossFadeFacesMixByTheTimer) {
    Add({0, 0, 0});
    Add({3000, 0, 0}, 0, u"oday.dds", u"onight.dds");
    Frames(1);
    // The frame before may have moved the counter; face 0 must fall on the first fading frame for
    // the faces to match the weights below.
    CubeMapLerpSetFace(0);
    // The first frame copies the source whole (w 1); then w 0.9 .. 0.5 on
    // faces 1 .. 5.
    Frames(6, {3000, 0, 0});
    // 0.9 of 256 is 230 after truncation, which leaves 26. The C0 channel gives 192 x 230 + 96 x
    // 26 = 46656, and over 256 that is 182, or B6.
    EXPECT_EQ(CubeMgrTestOutput(*m_manager, 1), 0xFFB67C43u);  // day x 230 + other x 26, in 256ths
    EXPECT_EQ(CubeMgrTestOutput(*m_manager, 5), 0xFF907050u);  // (day + other) / 2
    // Face 0 was last written by the whole copy at w 1, and its next turn would be the seventh
    // frame, so it still shows pure day.
    EXPECT_EQ(CubeMgrTestOutput(*m_manager, 0), kCubeMgrDay);
}

TEST_F(CubeMapManagerTest, ScriptShapesSwitchTheSamplesInsideThem) {
    struct Case {
        const char* shape;
        bool inside;
    };
    const Vec2 square[4] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
    // The sample at (10, 10, 20) lies about 24.5 from the origin, inside radius 30 and outside 20.
    // Sideways it is about 14.1 away, within 15; a height of 40 reaches z 20 exactly while 39
    // stops at 19.5. The polygon's range 0 to 20 includes its upper end.
    const Case cases[] = {{"sphere", true},  {"sphere far", false},   {"cylinder", true},
                          {"cylinder low", false}, {"polygon", true}, {"polygon high", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        m_manager->Clear();
        Add({10, 10, 20}, 0, u"day.dds", u"night.dds", true);
        // Makes the default images current first, so that the switch to the script pair has
        // something to fade from.
        Frames(1);
        const std::string shape = c.shape;
        if (shape == "sphere")
            m_manager->SetScriptInSphere({0, 0, 0}, 30.0f, true);
        else if (shape == "sphere far")
            m_manager->SetScriptInSphere({0, 0, 0}, 20.0f, true);
        else if (shape == "cylinder")
            m_manager->SetScriptInCylinder({0, 0, 0}, 15.0f, 40.0f, true);
        else if (shape == "cylinder low")
            m_manager->SetScriptInCylinder({0, 0, 0}, 15.0f, 39.0f, true);
        else if (shape == "polygon")
            EXPECT_TRUE(m_manager->SetScriptInPolygon(square, 4, {0.0f, 20.0f}, true));
        else
            EXPECT_TRUE(m_manager->SetScriptInPolygon(square, 4, {21.0f, 40.0f}, true));
        Frames(1);
        // Switching to the script images goes through the same fade as a change of sample.
        EXPECT_EQ(m_manager->GetTransitionCount(), c.inside ? 1u : 0u);
        // With the frame above this makes eleven, the number a fade needs to finish.
        Frames(10);
        EXPECT_EQ(CubeMgrTestOutput(*m_manager, 3), c.inside ? kCubeMgrScriptDay : kCubeMgrDay);
    }
    // A polygon without points is refused.
    EXPECT_FALSE(m_manager->SetScriptInPolygon(square, 0, {0.0f, 1.0f}, true));
}

// A shape of any size walks only the cells that exist (a walk over every
// cell it covers would not end), in the same order.
TEST_F(CubeMapManagerTest, AHugeShapeReachesTheSamplesOfTheCellsThatExist) {
    Add({-50000, 70000, 0}, 0, u"oday.dds", u"onight.dds");
    Add({10, 10, 0}, 0, u"day.dds", u"night.dds", true);
    Frames(1, {10, 10, 0});
    // The square of 1e30 is beyond the range of a float, and 3e38 lies close to its upper end, so
    // these sizes also try the distance tests at overflow.
    m_manager->SetScriptInSphere({0, 0, 0}, 1e30f, true);
    m_manager->SetScriptInCylinder({0, 0, 0}, 3e38f, 1e30f, true);
    Frames(1, {10, 10, 0});
    // Both shapes contain the sample at (10, 10, 0), but setting its flag a second time starts no
    // second fade.
    EXPECT_EQ(m_manager->GetTransitionCount(), 1u);
    // The eye is now in another cell, which makes the manager gather again, this time with a reach
    // that takes in both samples.
    m_manager->Advance({-9300, 0, 0}, 3e38f, 1.0f, 1.0f);
    EXPECT_EQ(m_manager->GetCandidates().size(), 2u);
}

TEST_F(CubeMapManagerTest, MovingWithinACellKeepsTheCandidates) {
    Add({100, 0, 0});
    Add({20000, 0, 0});
    // The far sample is 19900 away, just within the reach of 20000.
    m_manager->Advance({100, 0, 0}, 20000.0f, 1.0f, 1.0f);
    EXPECT_EQ(m_manager->GetCandidates().size(), 2u);
    m_manager->Advance({9000, 0, 0}, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(m_manager->GetCandidates().size(), 2u);
    // Another cell gathers again: nothing near gives every sample.
    m_manager->Advance({-20000, 0, 0}, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(m_manager->GetCandidates().size(), 2u);
    // One sample now lies within reach, so the gathering returns it alone and not the full list.
    m_manager->Advance({20000, 0, 0}, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(m_manager->GetCandidates().size(), 1u);
}

TEST_F(CubeMapManagerTest, SamplesThatCannotBeUsedAreNeverChosen) {
    Put(u"junk.dds", std::vector<uint8_t>(64, 0x5A));
    // The sides differ, 8 by 4, which a cube's faces may not.
    Put(u"flat.dds", CubeMgrTestFile(kCubeMgrDay, {8, 4}, 1));
    Put(u"dxt.dds", [] {
        ImgCube* cube = GrImageAllocCube(GR_FORMAT_DXT1, {8, 8}, 1, GR_IMAGE_MEM_CATEGORY);
        // An 8 x 8 DXT1 face has four blocks of 8 bytes, hence the 32.
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            memset(cube->faces[face][0], 0, 32);
        TFArray<uint8_t> out;
        ImgDdsSaveCube(cube->faces, GR_FORMAT_DXT1, {8, 8}, 1, &out, TARGET_PLATFORM_WIN32);
        GrImageFree(cube);
        return std::vector<uint8_t>(out.begin(), out.end());
    }());
    // In turn: a file that isn't there, bytes that are no image, faces that aren't square, a
    // compressed format, and a path that climbs out of its folder.
    for (const char16_t* bad : {u"missing.dds", u"junk.dds", u"flat.dds", u"dxt.dds", u"../out.dds"}) {
        // The names are plain ASCII, so narrowing each unit to a char loses nothing.
        SCOPED_TRACE(testing::Message() << std::string(bad, bad + std::char_traits<char16_t>::length(bad)));
        m_manager->Clear();
        m_manager->m_bound.clear();
        m_logs.Clear();
        // Only the night file is bad; one unusable image is enough to rule out the whole sample.
        Add({0, 0, 0}, 0, u"day.dds", bad);
        Frames(3);
        ASSERT_FALSE(m_manager->m_bound.empty());
        EXPECT_EQ(m_manager->m_bound.back(), m_manager->GetMissingTexture());
        EXPECT_EQ(m_manager->GetCurrent(), nullptr);
        // Counts the lines that begin with the manager's prefix, leaving out errors logged by
        // others. One line after three frames shows that a failure is reported once and not again
        // in each frame.
        unsigned lines = 0;
        for (const std::u16string& line : m_logs.Texts(LOG_SEVERITY_ERROR))
            lines += line.rfind(u"CubeMap:", 0) == 0;
        EXPECT_EQ(lines, 1u);
        // A usable sample elsewhere is taken instead.
        Add({5000, 0, 0});
        Frames(1);
        EXPECT_NE(m_manager->GetCurrent(), nullptr);
    }
}

// Runs outside the fixture, so there is no device. The sample is accepted, but Advance gathers no
// candidates and makes no magenta cube.
TEST(CubeMapManagerNoDevice, AdvanceWithoutADeviceDoesNothing) {
    CCubeMapManager manager(nullptr);
    const CubeMapSampleDesc desc = {{0, 0, 0}, {u"day.dds", nullptr, u"night.dds", nullptr}, 0};
    manager.AddSample(desc, CUBE_MAP_NEXT_ID);
    manager.Advance({0, 0, 0}, 10000.0f, 1.0f, 1.0f);
    EXPECT_EQ(manager.GetCurrent(), nullptr);
    EXPECT_EQ(manager.GetCandidates().size(), 0u);
    EXPECT_EQ(manager.GetMissingTexture(), nullptr);
}

TEST_F(CubeMapManagerTest, ARepeatedIdIsLeftOut) {
    const CubeMapSampleDesc desc = {{0, 0, 0}, {u"day.dds", nullptr, u"night.dds", nullptr}, 0};
    EXPECT_EQ(m_manager->AddSample(desc, 77), 77u);
    // CUBE_MAP_NEXT_ID has two uses: as an argument it asks for a free id, as a result it says
    // that nothing was added.
    EXPECT_EQ(m_manager->AddSample(desc, 77), CUBE_MAP_NEXT_ID);
    EXPECT_TRUE(m_asserts.Saw("!m_cubeMapDict.Contains(usedId)"));
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    const uint32_t next = m_manager->AddSample(desc, CUBE_MAP_NEXT_ID);
    EXPECT_NE(next, 77u);
    EXPECT_NE(next, CUBE_MAP_NEXT_ID);
}

TEST_F(CubeMapManagerTest, DestructionCancelsReadsStillPending) {
    CubeMgrTestState().hold = true;
    Add({0, 0, 0});
    Frames(2);
    EXPECT_EQ(m_manager->GetCurrent(), nullptr);
    // One read for day and one for night; the second frame must not ask for them again.
    ASSERT_EQ(CubeMgrTestState().held.size(), 2u);
    delete m_manager;
    m_manager = nullptr;
    // The held references keep the records alive past the manager, so their state can still be
    // read here.
    for (CCubeMgrTestRecord* record : CubeMgrTestState().held)
        EXPECT_EQ(record->GetState(), uint32_t(LOAD_STATE_CANCELLED));
    // Cancelling is not a failure and must log no error.
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
}

// ---- The chunk ----

// A "cube" chunk of two samples and one tool record.
IPackFile* CubeMgrTestPack() {
    // The records and strings live in this heap only until the function returns, while the pack
    // goes on to the caller, who must release it.
    NPackFile::CRecordHeap heap(1u << 20);
    auto* top = static_cast<PackMapCubeMapV3*>(heap.Alloc(sizeof(PackMapCubeMapV3)));
    auto* samples = static_cast<PackMapCubeMapSampleV3*>(heap.Alloc(2 * sizeof(PackMapCubeMapSampleV3)));
    auto* params = static_cast<PackMapCubeMapParamsV3*>(heap.Alloc(sizeof(PackMapCubeMapParamsV3)));
    // Zeroed so that the script names, which are not set below, read as absent.
    memset(samples, 0, 2 * sizeof(PackMapCubeMapSampleV3));
    memset(params, 0, sizeof(PackMapCubeMapParamsV3));
    const float positions[2][3] = {{0, 0, 0}, {500, 0, 0}};
    for (int i = 0; i < 2; ++i) {
        memcpy(samples[i].position, positions[i], sizeof(positions[i]));
        samples[i].filenameDayDefault.Set(heap.StrDup(i ? u"oday.dds" : u"day.dds"));
        samples[i].filenameNightDefault.Set(heap.StrDup(i ? u"onight.dds" : u"night.dds"));
        // The second sample belongs to environment 5, the first to none.
        const uint64_t envId = i ? 5 : 0;
        memcpy(&samples[i].envID, &envId, sizeof(envId));
    }
    top->sampleArray.Set(samples, 2);
    top->paramsArray.Set(params, 1);
    IPackFile* pack = PackFileCreateEmpty(PackFourcc('t', 'e', 's', 't'));
    pack->WriteChunk(CUBE_MAP_FOURCC, CUBE_MAP_VERSION, g_packMapCubeMapV3Def, top);
    return pack;
}

TEST_F(CubeMapManagerTest, TheChunksSamplesAreAddedAndTheChunkReleased) {
    IPackFile* pack = CubeMgrTestPack();
    IMapModule* module = CubeMapCreate(nullptr, nullptr, pack);
    ASSERT_NE(module, nullptr);
    // Loading takes the chunk out of the pack.
    EXPECT_EQ(pack->GetChunkVersion(CUBE_MAP_FOURCC), kCubeMgrNoChunk);
    auto* manager = static_cast<CCubeMapManager*>(module);
    manager->Advance({0, 0, 0}, 10000.0f, 1.0f, 1.0f);
    EXPECT_EQ(CubeMgrTestOutput(*manager, 0), kCubeMgrDay);
    // This manager is not the test subclass, so its bind is really queued and has to run before
    // the cube is deleted.
    GrDevFlush();
    delete module;
    pack->Release();
}

TEST_F(CubeMapManagerTest, TheChunkCopyLeavesTheToolRecordsBehind) {
    IPackFile* source = CubeMgrTestPack();
    IPackFile* target = PackFileCreateEmpty(PackFourcc('t', 'e', 's', 't'));
    // A server map counts as done although nothing is written to the target.
    EXPECT_EQ(CubeMapStrip(source, target, MAP_TYPE_SERVER), 1u);
    EXPECT_EQ(target->GetChunkVersion(CUBE_MAP_FOURCC), kCubeMgrNoChunk);
    // Here the pack without the chunk is the source, so the strip reports failure.
    EXPECT_EQ(CubeMapStrip(target, source, MAP_TYPE_CLIENT), 0u);
    EXPECT_EQ(CubeMapStrip(source, target, MAP_TYPE_CLIENT), 1u);
    const auto* copy = static_cast<const PackMapCubeMapV3*>(
        PackFileLockChunkChecked(target, CUBE_MAP_FOURCC, CUBE_MAP_VERSION, g_packMapCubeMapV3Def));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sampleArray.Count(), 2u);
    EXPECT_EQ(copy->paramsArray.Count(), 0u);
    EXPECT_EQ(copy->paramsArray.Data(), nullptr);
    char16_t name[16];
    ASSERT_TRUE(NPackFile::PackReadString(copy->sampleArray.Data()[1].filenameNightDefault, name, 16));
    EXPECT_EQ(std::u16string(name), u"onight.dds");
    // The strings were read into a local buffer, so nothing below needs the chunk any more.
    target->UnlockChunk(CUBE_MAP_FOURCC);
    source->Release();
    target->Release();
}

}  // namespace
