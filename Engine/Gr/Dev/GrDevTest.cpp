/*
 * Drives the GrDev front end against CGrTestDriver, a driver double that keeps the command records
 * it is handed, and checks which records arrive, in what order and with which fields. Front-end
 * calls put records in queues; a flush, present or read-back runs them, and the tests then compare
 * Types() and the fields read through As. The texture query, the glyph packer and the font clock
 * are global settings, so tests that install one clear it before they end. A driver object has to
 * exist before GrDevCreate, because creation sends its command at once. Tests on the GrDevTest
 * fixture begin after the first application of changes, while the plain ones manage a device
 * themselves or run without one.
 */
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrFontInt.h"
#include "Engine/Gr/GrGlyphColor.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Stands in for a texture handle: the front end only hands it to the
// installed info query.
struct GrDevTestTexture {
    // Initialised in the order id, device texture, width, height: {9, ..., 200, 100} is texture id
    // 9 at 200 by 100.
    GrDevTextureInfo info;
};

// Undoes the cast made by GrDevTestTex, so a handle from anywhere else would be read as the wrong
// type. The handle is dereferenced without a null check: the tests that bind nullptr rely on the
// front end not asking about it.
void GrDevTestTextureInfo(const CIGrTexture* texture, GrDevTextureInfo* info) {
    *info = reinterpret_cast<const GrDevTestTexture*>(texture)->info;
}

// The handle is the address of the caller's object, which therefore has to stay alive for as long
// as the front end may query it.
const CIGrTexture* GrDevTestTex(const GrDevTestTexture& texture) {
    return reinterpret_cast<const CIGrTexture*>(&texture);
}

// The value serves as an identity to compare in the records; no memory lies behind it. Give
// different textures different values, or a test could not tell which one was recorded.
GrDdiTexture* GrDevTestDeviceTexture(uintptr_t value) {
    return reinterpret_cast<GrDdiTexture*>(value);
}

// A device whose pending changes have been applied once; the driver's
// records start empty.
class GrDevTest : public ::testing::Test {
protected:
    // A fatal ASSERT here makes gtest skip the test body, so the tests can use m_device without
    // checking it.
    void SetUp() override {
        GrDevSetTextureInfoProc(GrDevTestTextureInfo);
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        // The first flush applies every pending change. Without it the first flush of each test
        // would begin with an extra GR_CMD_APPLY_CHANGES record and the expected lists would not
        // match.
        GrDevFlush();
        m_driver.ClearRecords();
    }
    // The release sends a destroy command, which still finds the driver in place: m_driver is a
    // fixture member and is destroyed after TearDown.
    void TearDown() override {
        GrDevRelease(m_device);
        GrDevSetTextureInfoProc(nullptr);
    }

    CGrTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
};

}  // namespace

TEST(GrDevLifetimeTest, CreationExecutesAtOnceAndTheLastReleaseDestroys) {
    CGrTestDriver driver;
    CIGrDevice* device = GrDevCreate(0, 3);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(GrDeviceIsAvailable());
    // The two arguments of GrDevCreate(0, 3) fare differently: the option 0 reads back as 1, while
    // 3 reaches the driver unchanged as the adapter.
    EXPECT_EQ(GrDevGetCreateOption(), 1u);
    EXPECT_NE(GrDevGetFileQueue(), nullptr);
    // No flush comes before this check, which is what shows that creation does not wait in a
    // queue.
    ASSERT_EQ(driver.Types(), std::vector<uint32_t>{GR_CMD_CREATE_DEVICE});
    const GrCmdCreateDevice create = driver.Records()[0].As<GrCmdCreateDevice>();
    EXPECT_EQ(create.adapter, 3u);
    EXPECT_NE(create.outputs, nullptr);
    GrDevRelease(device);
    EXPECT_FALSE(GrDeviceIsAvailable());
    EXPECT_EQ(driver.Types(), (std::vector<uint32_t>{GR_CMD_CREATE_DEVICE, GR_CMD_DESTROY_DEVICE}));
}

// The built-in packs read two global constants: the start gives them their
// neutral values (the tint white, the highlight zero), whatever was left in
// them before.
TEST(GrDevLifetimeTest, TheStartGivesTheBuiltInPacksConstantsTheirNeutralValues) {
    const struct {
        uint32_t token;
        std::vector<float> neutral;
    } cases[] = {{GR_MODEL_CONSTANT_SHADER_KEY, {1, 1, 1, 1}}, {GR_MATERIAL_CONSTANT_HIGHLIGHT, {0, 0, 0, 0}}};
    // Every component differs from both 0 and 1, so a constant that kept its old value cannot pass
    // for either neutral one.
    const float left[4] = {0.25f, 0.5f, 0.75f, 0.5f};
    // The values are set before any device exists. They have to be stored even then, or the
    // creation below would have nothing to overwrite.
    for (const auto& c : cases)
        GrDevSetShaderConstant(c.token, left);
    CGrTestDriver driver;
    CIGrDevice* device = GrDevCreate(0, 0);
    ASSERT_NE(device, nullptr);
    uint32_t count = 0;
    // Fetched after the creation, so that the table and its count describe the state the start
    // leaves behind.
    const DxConstEntry* global = DxGetGlobalConstants(&count);
    for (const auto& c : cases) {
        float value[4] = {};
        DxConstFindValue(c.token, 0, nullptr, nullptr, count, global, 0, value);
        EXPECT_EQ(std::vector<float>(value, value + 4), c.neutral) << std::hex << c.token;
    }
    GrDevRelease(device);
}

TEST(GrDevLifetimeTest, AFailedCreationLeavesNoDevice) {
    CGrTestDriver driver;
    driver.SetResult(GR_CMD_CREATE_DEVICE, GR_RESULT_NO_D3D);
    EXPECT_EQ(GrDevCreate(2, 0), nullptr);
    EXPECT_FALSE(GrDeviceIsAvailable());
    // The destroy command is sent even though creation failed, so the driver can drop whatever it
    // had set up before the error.
    EXPECT_EQ(driver.Types(), (std::vector<uint32_t>{GR_CMD_CREATE_DEVICE, GR_CMD_DESTROY_DEVICE}));
    // Without a device the calls fall back to plain answers: applying settings reports failure and
    // the stereo scale is 1.
    EXPECT_FALSE(GrDevApplySettings());
    EXPECT_EQ(GrDevGetStereoScale(), 1.0f);
}

TEST(GrDevLifetimeTest, TheFirstSubFrameAppliesEveryChangeBeforeItsCommands) {
    CGrTestDriver driver;
    CIGrDevice* device = GrDevCreate(1, 0);
    ASSERT_NE(device, nullptr);
    // Drops the creation record, so index 0 below is the first command of the sub-frame.
    driver.ClearRecords();
    const uint32_t color = 0x80402010;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &color);
    EXPECT_TRUE(GrDevFlush());
    // The clear is the only call made, yet the application comes first: opening the sub-frame
    // applies pending changes ahead of the command that opened it.
    ASSERT_EQ(driver.Types(), (std::vector<uint32_t>{GR_CMD_APPLY_CHANGES, GR_CMD_CLEAR}));
    EXPECT_EQ(driver.Records()[0].As<GrCmdValue>().value, GR_CHANGE_ALL);
    const GrCmdClear clear = driver.Records()[1].As<GrCmdClear>();
    EXPECT_EQ(clear.hdr.bytes, sizeof(GrCmdClear));
    EXPECT_EQ(clear.flags, GR_CLEAR_COLOR | GR_CLEAR_DEPTH);
    EXPECT_EQ(clear.color, color);
    driver.ClearRecords();
    // A null colour is recorded as 0. This second flush has no application record, because the
    // first one left nothing pending.
    GrDevClear(GR_CLEAR_STENCIL, nullptr);
    EXPECT_TRUE(GrDevFlush());
    ASSERT_EQ(driver.Types(), std::vector<uint32_t>{GR_CMD_CLEAR});
    EXPECT_EQ(driver.Records()[0].As<GrCmdClear>().color, 0u);
    GrDevRelease(device);
}

TEST_F(GrDevTest, StateCallsReachTheDriverAsTheirRecords) {
    const GrViewport viewport = {0.25f, 0.0f, 0.75f, 1.0f};
    const float plane[1][4] = {{1.0f, 2.0f, 3.0f, 4.0f}};
    GrDevSetViewport(viewport);
    GrDevSetClipPlanes(1, plane);
    GrDevSetGlobalVector({1.0f, 2.0f, 3.0f});
    // The direction has length 2 on purpose: z arrives as 2 below, so the front end passes the
    // vector on without normalising it and keeps 0.5 apart as the scale.
    GrDevSetGlobalDirection({0.0f, 0.0f, 2.0f}, 0.5f);
    GrDevClear(GR_CLEAR_DEPTH, nullptr);
    EXPECT_TRUE(GrDevFlush());
    ASSERT_EQ(m_driver.Types(), (std::vector<uint32_t>{GR_CMD_SET_VIEWPORT, GR_CMD_SET_CLIP_PLANES,
                                                       GR_CMD_SET_GLOBAL_VECTOR,
                                                       GR_CMD_SET_GLOBAL_DIRECTION, GR_CMD_CLEAR}));
    const GrCmdSetViewport vp = m_driver.Records()[0].As<GrCmdSetViewport>();
    EXPECT_EQ(vp.x0, 0.25f);
    EXPECT_EQ(vp.x1, 0.75f);
    // The same call after a present records applyNow as 0; see
    // AViewportBetweenFramesWaitsForTheNextApplication.
    EXPECT_EQ(vp.applyNow, 1u);
    const GrCmdSetClipPlanes clip = m_driver.Records()[1].As<GrCmdSetClipPlanes>();
    // The record's length depends on the number of planes, so it is compared with
    // GrCmdClipPlanesBytes(1) and not with the size of the structure.
    EXPECT_EQ(clip.hdr.bytes, GrCmdClipPlanesBytes(1));
    EXPECT_EQ(clip.count, 1u);
    EXPECT_EQ(clip.applyNow, 1u);
    EXPECT_EQ(clip.planes[0][3], 4.0f);
    // The device keeps its own copy of the count next to the record, and the two have to agree.
    EXPECT_EQ(m_device->m_clipPlaneCount, 1u);
    EXPECT_EQ(m_driver.Records()[2].As<GrCmdGlobalVector>().y, 2.0f);
    const GrCmdGlobalVector direction = m_driver.Records()[3].As<GrCmdGlobalVector>();
    EXPECT_EQ(direction.z, 2.0f);
    EXPECT_EQ(direction.scale, 0.5f);
}

TEST_F(GrDevTest, ClipPlanesWithoutPlanesAreAShortRecord) {
    // The queue holds exactly one 16-byte record's room from the set-up's
    // flush: the structure's planes must not be written past it.
    GrDevSetClipPlanes(0, nullptr);
    EXPECT_TRUE(GrDevFlush());
    ASSERT_EQ(m_driver.Types(), std::vector<uint32_t>{GR_CMD_SET_CLIP_PLANES});
    // Checks the length twice: bytes.size() is what the driver received, hdr.bytes is what the
    // record says of itself. If they differed, the walk through the queue would lose its place at
    // the next record.
    EXPECT_EQ(m_driver.Records()[0].bytes.size(), GrCmdClipPlanesBytes(0));
    const GrCmdSetClipPlanes clip = m_driver.Records()[0].As<GrCmdSetClipPlanes>();
    EXPECT_EQ(clip.hdr.bytes, GrCmdClipPlanesBytes(0));
    EXPECT_EQ(clip.count, 0u);
    EXPECT_EQ(m_device->m_clipPlaneCount, 0u);
}

TEST_F(GrDevTest, RecordsKeepTheirOrderAndFieldsWhileTheQueueGrows) {
    // Three record sizes, past several of the queue's growth steps.
    constexpr uint32_t records = 12000;
    for (uint32_t i = 0; i < records; ++i) {
        switch (i % 3) {
            case 0:
                // The colour is passed as the address of the loop variable, which changes before
                // the flush. The record must hold a copy made during the call, or the check for
                // colour i below would fail. The flags are just a number to recognise here.
                GrDevClear(i, &i);
                break;
            case 1:
                // i / records stays below 1 (the last one is 11998 / 12000), which keeps y1 within
                // the range that GrDevSetViewport asserts. The check below repeats the same
                // expression, so exact float comparison works.
                GrDevSetViewport({0.0f, 0.0f, 1.0f, float(i) / records});
                break;
            default:
                GrDevSetGlobalVector({float(i), 1.0f, 2.0f});
                break;
        }
    }
    // Confirms that the queue really grew. 262144 spread over 12000 records is more than 21 each,
    // so Count measures the space taken and not the number of records.
    EXPECT_GT(m_device->m_queues[GR_QUEUE_MAIN].Count(), 256u * 1024u);
    EXPECT_TRUE(GrDevFlush());
    // An exact match also shows that no record was lost, split or added at a growth step. It is
    // fatal because the loop below indexes by the same count.
    ASSERT_EQ(m_driver.Records().size(), records);
    for (uint32_t i = 0; i < records; ++i) {
        const GrTestRecord& record = m_driver.Records()[i];
        switch (i % 3) {
            case 0:
                ASSERT_EQ(record.type, uint32_t(GR_CMD_CLEAR)) << i;
                ASSERT_EQ(record.As<GrCmdClear>().flags, i);
                ASSERT_EQ(record.As<GrCmdClear>().color, i);
                break;
            case 1:
                ASSERT_EQ(record.type, uint32_t(GR_CMD_SET_VIEWPORT)) << i;
                ASSERT_EQ(record.As<GrCmdSetViewport>().y1, float(i) / records);
                ASSERT_EQ(record.As<GrCmdSetViewport>().hdr.bytes, sizeof(GrCmdSetViewport));
                break;
            default:
                ASSERT_EQ(record.type, uint32_t(GR_CMD_SET_GLOBAL_VECTOR)) << i;
                ASSERT_EQ(record.As<GrCmdGlobalVector>().x, float(i));
                break;
        }
    }
}

TEST_F(GrDevTest, FogRecordsOrderTheirRanges) {
    const float a[4] = {1, 2, 3, 4};
    const float b[4] = {5, 6, 7, 8};
    const float c[4] = {9, 10, 11, 12};
    const float p[2] = {1, 2};
    const float q[2] = {3, 4};
    const float r[2] = {5, 6};
    struct Case {
        // A lambda converts to a plain function pointer only if it captures nothing, so the six
        // arrays are handed in as arguments.
        void (*call)(const float*, const float*, const float*, const float*, const float*, const float*);
        uint32_t mode;
        // The ranges in the order the record should hold them, which is not the order of the call.
        float ranges[3][2];
        float density;
    };
    const Case cases[] = {
        {[](const float*, const float*, const float*, const float*, const float*, const float*) {
             GrDevDisableFog();
         },
         GR_FOG_OFF, {{0, 0}, {0, 0}, {0, 0}}, 0.0f},
        {[](const float* a, const float* b, const float* c, const float* p, const float* q, const float*) {
             // With two ranges the first is recorded again in the third slot: p = {1, 2} and q =
             // {3, 4} give {1, 2}, {3, 4}, {1, 2}.
             GrDevSetFogTwoRange(a, b, p, c, q, 0.5f);
         },
         GR_FOG_TWO_RANGE, {{1, 2}, {3, 4}, {1, 2}}, 0.5f},
        {[](const float* a, const float* b, const float* c, const float* p, const float* q, const float* r) {
             // With three ranges the first moves to the end: p = {1, 2}, q = {3, 4}, r = {5, 6}
             // are recorded as q, r, p.
             GrDevSetFogThreeRange(a, b, p, q, c, r, 0.25f);
         },
         GR_FOG_THREE_RANGE, {{3, 4}, {5, 6}, {1, 2}}, 0.25f},
        {[](const float* a, const float* b, const float* c, const float* p, const float* q, const float*) {
             // Haze leaves the same record as the two-range fog, mode included, so the driver
             // cannot tell the two calls apart.
             GrDevSetHaze(a, b, p, c, q, 0.5f);
         },
         GR_FOG_TWO_RANGE, {{1, 2}, {3, 4}, {1, 2}}, 0.5f},
        {[](const float* a, const float* b, const float* c, const float* p, const float* q, const float* r) {
             GrDevSetHazeSunDir(a, b, p, q, c, r, 0.25f);
         },
         GR_FOG_THREE_RANGE, {{3, 4}, {5, 6}, {1, 2}}, 0.25f},
    };
    for (const Case& fog : cases) {
        m_driver.ClearRecords();
        fog.call(a, b, c, p, q, r);
        GrDevFlush();
        ASSERT_EQ(m_driver.Types(), std::vector<uint32_t>{GR_CMD_SET_FOG});
        const GrCmdSetFog cmd = m_driver.Records()[0].As<GrCmdSetFog>();
        EXPECT_EQ(cmd.mode, fog.mode);
        const bool off = fog.mode == GR_FOG_OFF;
        // One component is enough to tell the colours apart: 4 is the last of a and 9 the first of
        // c. With fog off the record holds zeros.
        EXPECT_EQ(cmd.a[3], off ? 0.0f : 4.0f);
        EXPECT_EQ(cmd.c[0], off ? 0.0f : 9.0f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(cmd.ranges[i][0], fog.ranges[i][0]) << fog.mode << " range " << i;
            EXPECT_EQ(cmd.ranges[i][1], fog.ranges[i][1]) << fog.mode << " range " << i;
        }
        EXPECT_EQ(cmd.density, fog.density);
    }
}

TEST_F(GrDevTest, WindIsTheGlobalDirectionWithTheGustAsItsScale) {
    // The direction is not of unit length, and its components arrive unchanged.
    GrDevSetWind(3, -1, 4, 2.5f);
    GrDevFlush();
    ASSERT_EQ(m_driver.Types(), std::vector<uint32_t>{GR_CMD_SET_GLOBAL_DIRECTION});
    const GrCmdGlobalVector cmd = m_driver.Records()[0].As<GrCmdGlobalVector>();
    EXPECT_EQ(cmd.x, 3.0f);
    EXPECT_EQ(cmd.y, -1.0f);
    EXPECT_EQ(cmd.z, 4.0f);
    EXPECT_EQ(cmd.scale, 2.5f);
}

namespace {

// What the driver does while the queues run: queues more commands.
void GrDevTestQueueWhileRunning(uint32_t type) {
    // The hook asks for the very queue that is running. Appending there would change the queue
    // during its own walk, so the front end has to divert the command.
    if (type == GR_CMD_CLEAR)  // running queue 0
        GrDevQueueCommand<GrCmdValue>(GR_QUEUE_RELEASE, GR_CMD_SET_SWITCH_A);
    if (type == GR_CMD_PRESENT)  // running queue 2
        GrDevQueueCommand<GrCmdValue>(GR_QUEUE_MAIN, GR_CMD_SET_SWITCH_B);
}

}  // namespace

TEST_F(GrDevTest, CommandsQueuedWhileAQueueRunsGoToTheNextQueue) {
    // The present is queued first but runs last: the order of the queues decides, not the order of
    // the calls.
    GrDevQueueCommand<GrCmdValue>(GR_QUEUE_MAIN, GR_CMD_PRESENT);
    GrDevQueueCommand<GrCmdClear>(GR_QUEUE_RELEASE, GR_CMD_CLEAR);
    m_driver.m_onRecord = GrDevTestQueueWhileRunning;
    GrDevExecuteQueues();
    // Queue 0's addition ran in queue 1 of the same pass; queue 2's waits in
    // queue 0 for the next.
    EXPECT_EQ(m_driver.Types(),
              (std::vector<uint32_t>{GR_CMD_CLEAR, GR_CMD_SET_SWITCH_A, GR_CMD_PRESENT}));
    m_driver.m_onRecord = nullptr;
    m_driver.ClearRecords();
    // This command does not appear in the list expected below: the pass does not hand the debug
    // queue's commands to the driver.
    GrDevQueueCommand<GrCmdPlain>(GR_QUEUE_DEBUG, GR_CMD_PERF_END);
    GrDevExecuteQueues();
    EXPECT_EQ(m_driver.Types(), std::vector<uint32_t>{GR_CMD_SET_SWITCH_B});
}

TEST_F(GrDevTest, ChangesSurviveAFailedApplication) {
    m_driver.SetResult(GR_CMD_APPLY_CHANGES, GR_RESULT_APPLY_FAILED);
    GrDevSetTitle(u"Caf\u00e9");
    // The title is kept in a narrow form in which the one UTF-16 unit that is not ASCII becomes a
    // single question mark.
    EXPECT_STREQ(GrDevGetTitle(), "Caf?");
    EXPECT_FALSE(GrDevApplySettings());
    m_driver.SetResult(GR_CMD_APPLY_CHANGES, GR_RESULT_OK);
    GrDevClear(GR_CLEAR_COLOR, nullptr);
    GrDevFlush();
    // The first application is the explicit one that failed; the second is the retry made when the
    // clear opens a sub-frame. Both carry the title bit, so a failure must not clear the pending
    // changes.
    ASSERT_EQ(m_driver.Types(),
              (std::vector<uint32_t>{GR_CMD_APPLY_CHANGES, GR_CMD_APPLY_CHANGES, GR_CMD_CLEAR}));
    EXPECT_EQ(m_driver.Records()[0].As<GrCmdValue>().value, GR_CHANGE_TITLE);
    EXPECT_EQ(m_driver.Records()[1].As<GrCmdValue>().value, GR_CHANGE_TITLE);
    m_driver.ClearRecords();
    // After the successful retry nothing is pending, so the call succeeds without sending a
    // command.
    EXPECT_TRUE(GrDevApplySettings());
    EXPECT_TRUE(m_driver.Records().empty());
}

TEST_F(GrDevTest, AViewportBetweenFramesWaitsForTheNextApplication) {
    // Ends the frame, so the viewport below is set between frames.
    GrDevPresent();
    m_driver.ClearRecords();
    GrDevSetViewport({0.0f, 0.0f, 0.5f, 0.5f});
    EXPECT_TRUE(GrDevApplySettings());
    // The viewport record goes first, so the driver already has the new values when the
    // application that names GR_CHANGE_VIEWPORT arrives.
    ASSERT_EQ(m_driver.Types(), (std::vector<uint32_t>{GR_CMD_SET_VIEWPORT, GR_CMD_APPLY_CHANGES}));
    EXPECT_EQ(m_driver.Records()[0].As<GrCmdSetViewport>().applyNow, 0u);
    EXPECT_EQ(m_driver.Records()[1].As<GrCmdValue>().value, GR_CHANGE_VIEWPORT);
}

TEST_F(GrDevTest, TheStageCachesDropRepeatedBindingsUntilPresent) {
    const GrDevTestTexture texture = {{5, GrDevTestDeviceTexture(0x5000), 64, 64}};
    struct Case {
        void (*bind)(const CIGrTexture*, uint32_t);
        uint32_t type;
        uint32_t stage;
    };
    const Case cases[] = {
        {GrDevSetTexture, GR_CMD_SET_TEXTURE, 6},
        {GrDevSetVertexTexture, GR_CMD_SET_VERTEX_TEXTURE, 1},
    };
    for (const Case& c : cases) {
        m_driver.ClearRecords();
        c.bind(GrDevTestTex(texture), c.stage);
        c.bind(GrDevTestTex(texture), c.stage);
        c.bind(nullptr, c.stage);
        c.bind(nullptr, c.stage);
        GrDevFlush();
        // Four calls leave two records: the repeated texture and the repeated null are both
        // dropped.
        ASSERT_EQ(m_driver.Types(), (std::vector<uint32_t>{c.type, c.type}));
        const GrCmdSetTexture bound = m_driver.Records()[0].As<GrCmdSetTexture>();
        EXPECT_EQ(bound.texture, texture.info.deviceTexture);
        EXPECT_EQ(bound.stage, c.stage);
        EXPECT_EQ(m_driver.Records()[1].As<GrCmdSetTexture>().texture, nullptr);

        // This binding is still queued when the records are cleared, so it shows up as the first
        // record of the present below.
        c.bind(GrDevTestTex(texture), c.stage);
        m_driver.ClearRecords();
        GrDevPresent();
        std::vector<uint32_t> unbinds(GR_PIXEL_STAGES, GR_CMD_SET_TEXTURE);
        unbinds.insert(unbinds.end(), GR_VERTEX_STAGES, GR_CMD_SET_VERTEX_TEXTURE);
        unbinds.push_back(GR_CMD_PRESENT);
        // The expected list is finished at its front: the queued binding, the performance graph,
        // one unbind per pixel stage, one per vertex stage, and the present itself.
        unbinds.insert(unbinds.begin(), {c.type, GR_CMD_PERF_GRAPH});
        EXPECT_EQ(m_driver.Types(), unbinds);
        // Starts past the binding and the graph and stops before the present, so that just the
        // unbinding records are checked.
        for (size_t i = 2; i < m_driver.Records().size() - 1; ++i)
            EXPECT_EQ(m_driver.Records()[i].As<GrCmdSetTexture>().texture, nullptr);

        m_driver.ClearRecords();
        c.bind(GrDevTestTex(texture), c.stage);
        GrDevFlush();
        // The same texture is recorded again because the present unbound the stage and emptied its
        // cache. A cache that kept the id would drop this call and leave the stage without a
        // texture.
        EXPECT_EQ(m_driver.Types(), std::vector<uint32_t>{c.type});
    }
}

// A device texture that is freed leaves its bindings: the queued records
// that name it unbind their stage, others stay, and the stage that held its
// id binds that id again.
TEST_F(GrDevTest, AForgottenTextureLeavesTheQueueAndTheStageCaches) {
    const GrDevTestTexture freed = {{5, GrDevTestDeviceTexture(0x5000), 64, 64}};
    const GrDevTestTexture kept = {{6, GrDevTestDeviceTexture(0x6000), 64, 64}};
    struct Case {
        void (*bind)(const CIGrTexture*, uint32_t);
        uint32_t type;
    };
    const Case cases[] = {
        {GrDevSetTexture, GR_CMD_SET_TEXTURE},
        {GrDevSetVertexTexture, GR_CMD_SET_VERTEX_TEXTURE},
        {GrDevSetGlobalTexture, GR_CMD_SET_GLOBAL_TEXTURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_driver.ClearRecords();
        c.bind(GrDevTestTex(freed), 0);
        c.bind(GrDevTestTex(kept), 1);
        // Both bindings are still queued here. The freed texture's record is kept and its texture
        // set to null, so two records still arrive and the stage really ends up unbound.
        GrDevForgetTexture(freed.info.deviceTexture, freed.info.ddiId);
        GrDevFlush();
        ASSERT_EQ(m_driver.Types(), (std::vector<uint32_t>{c.type, c.type}));
        EXPECT_EQ(m_driver.Records()[0].As<GrCmdSetTexture>().texture, nullptr);
        EXPECT_EQ(m_driver.Records()[0].As<GrCmdSetTexture>().stage, 0u);
        EXPECT_EQ(m_driver.Records()[1].As<GrCmdSetTexture>().texture, kept.info.deviceTexture);

        // Bound and run: the id is forgotten, the other stage keeps its own.
        m_driver.ClearRecords();
        // Is recorded only if the forget above also cleared the id cached for stage 0; otherwise
        // this call would be dropped as a repeat.
        c.bind(GrDevTestTex(freed), 0);
        GrDevFlush();
        GrDevForgetTexture(freed.info.deviceTexture, freed.info.ddiId);
        c.bind(GrDevTestTex(freed), 0);
        c.bind(GrDevTestTex(kept), 1);
        GrDevFlush();
        // The two records are the bindings of the freed texture before and after the second
        // forget. The kept texture adds none, since stage 1 still caches its id.
        ASSERT_EQ(m_driver.Types(), (std::vector<uint32_t>{c.type, c.type}));
        EXPECT_EQ(m_driver.Records()[1].As<GrCmdSetTexture>().texture, freed.info.deviceTexture);
        c.bind(nullptr, 0);
        c.bind(nullptr, 1);
        GrDevFlush();
    }
}

TEST(GrDevNoDeviceTest, BindingsWithoutADeviceAreAssertedAndQueueNothing) {
    const GrDevTestTexture texture = {{5, GrDevTestDeviceTexture(0x5000), 64, 64}};
    GrDevSetTextureInfoProc(GrDevTestTextureInfo);
    for (void (*bind)(const CIGrTexture*, uint32_t) : {GrDevSetTexture, GrDevSetVertexTexture, GrDevSetGlobalTexture}) {
        CAssertCatcher catcher;
        bind(GrDevTestTex(texture), 0);
        // Each setter gets a fresh catcher, so the comparison proves exactly one assertion per
        // call.
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"s_activeDevice"});
    }
    // Runs outside any catcher: unlike binding, forgetting a texture without a device is a
    // permitted call.
    GrDevForgetTexture(texture.info.deviceTexture, texture.info.ddiId);
    GrDevSetTextureInfoProc(nullptr);
}

TEST_F(GrDevTest, TheGlobalTextureSlotsKeepTheirTexturesOverPresentsUntilAReset) {
    const GrDevTestTexture texture = {{7, GrDevTestDeviceTexture(0x7000), 512, 512}};
    for (uint32_t slot = 0; slot < GR_GLOBAL_TEXTURES; ++slot) {
        m_driver.ClearRecords();
        GrDevSetGlobalTexture(GrDevTestTex(texture), slot);
        GrDevSetGlobalTexture(GrDevTestTex(texture), slot);
        GrDevFlush();
        ASSERT_EQ(m_driver.Types(), std::vector<uint32_t>{GR_CMD_SET_GLOBAL_TEXTURE});
        const GrCmdSetTexture bound = m_driver.Records()[0].As<GrCmdSetTexture>();
        EXPECT_EQ(bound.texture, texture.info.deviceTexture);
        EXPECT_EQ(bound.stage, slot);

        // A present unbinds the stages but not the global slots.
        GrDevPresent();
        m_driver.ClearRecords();
        GrDevSetGlobalTexture(GrDevTestTex(texture), slot);
        GrDevFlush();
        EXPECT_TRUE(m_driver.Types().empty());

        // A reset empties the slot caches, so the texture is sent again although it has not
        // changed. Of the three calls that follow, the repeated null is dropped, which leaves two
        // records.
        GrDevNoteReset();
        GrDevSetGlobalTexture(GrDevTestTex(texture), slot);
        GrDevSetGlobalTexture(nullptr, slot);
        GrDevSetGlobalTexture(nullptr, slot);
        GrDevFlush();
        ASSERT_EQ(m_driver.Types(), (std::vector<uint32_t>{GR_CMD_SET_GLOBAL_TEXTURE, GR_CMD_SET_GLOBAL_TEXTURE}));
        EXPECT_EQ(m_driver.Records()[1].As<GrCmdSetTexture>().texture, nullptr);
    }
}

TEST_F(GrDevTest, AGlobalSlotPastTheLastAssertsAndQueuesNothing) {
    CAssertCatcher catcher;
    m_driver.ClearRecords();
    // Slots run from 0 to GR_GLOBAL_TEXTURES - 1, so the count itself is the first invalid one.
    // The slot is checked even when the texture is null.
    GrDevSetGlobalTexture(nullptr, GR_GLOBAL_TEXTURES);
    GrDevFlush();
    EXPECT_EQ(catcher.Count(), 1u);
    EXPECT_TRUE(m_driver.Types().empty());
}

TEST_F(GrDevTest, PresentCarriesAResetOnce) {
    const uint32_t resets = GrDevGetResetCount();
    GrDevNoteReset();
    EXPECT_EQ(GrDevGetResetCount(), resets + 1);
    // The first present after the reset carries 1 and uses it up; the second carries 0.
    for (const uint32_t expected : {1u, 0u}) {
        m_driver.ClearRecords();
        EXPECT_TRUE(GrDevPresent());
        ASSERT_FALSE(m_driver.Records().empty());
        // The present comes after the unbinding records, so it is the last one.
        EXPECT_EQ(m_driver.Records().back().As<GrCmdValue>().value, expected);
        EXPECT_FALSE(m_device->InFrame());
        EXPECT_FALSE(m_device->InSubFrame());
    }
}

namespace {

uint32_t s_grDevTestRampPacks = 0;

// The packer is called while a ramp is being built, so a count of zero means that the ramp came
// from the cache.
uint32_t GrDevTestCountPack(uint32_t, uint32_t argb) {
    ++s_grDevTestRampPacks;
    return argb;
}

// Whether the ramp of one fixed key had to be built anew.
bool GrDevTestRampBuilt() {
    s_grDevTestRampPacks = 0;
    FntColorGetRamp(GR_FORMAT_ARGB_8888, 0xFF102030, {0, 255}, {255, 255});
    return s_grDevTestRampPacks != 0;
}

}  // namespace

TEST(GrDevGlyphColorTest, PresentAgesTheRampsAndTheDeviceFreesThemWhenItGoes) {
    CGrTestDriver driver;
    FntColorSetPacker(GrDevTestCountPack);
    CIGrDevice* device = GrDevCreate(0, 0);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(GrDevTestRampBuilt());
    // The bound is inclusive, which gives one present more than the number of unused frames a ramp
    // may survive.
    for (uint32_t frame = 0; frame <= FONT_RAMP_MAX_UNUSED_FRAMES; ++frame)
        GrDevPresent();
    EXPECT_TRUE(GrDevTestRampBuilt());
    EXPECT_FALSE(GrDevTestRampBuilt());
    GrDevRelease(device);
    // The ramp is built anew without a device, which shows both that the release freed the old one
    // and that ramps do not need a device.
    EXPECT_TRUE(GrDevTestRampBuilt());
    // The check above has just cached a ramp again, and no device is left to free it.
    FntColorPurge(true);
    FntColorSetPacker(nullptr);
}

TEST(GrDevFontClockTest, PresentAndTheDevicesEndReadTheFontClock) {
    CGrTestDriver driver;
    // Static, so that a lambda without captures can read it.
    static uint32_t s_now = 0;
    GrFontSetClock([] { return s_now; });
    CIGrDevice* device = GrDevCreate(0, 0);
    ASSERT_NE(device, nullptr);
    s_now = 1000;
    GrDevPresent();
    EXPECT_EQ(GrFontGetClock(), 1000u);
    // The time moves on just before each event, so a reading left from the creation (0) or the
    // present (1000) cannot match the next expected value.
    s_now = 2500;
    GrDevRelease(device);
    EXPECT_EQ(GrFontGetClock(), 2500u);
    GrFontSetClock(nullptr);
}

TEST_F(GrDevTest, ReturningToTheBackBufferRunsTheQueuesBeforeReturning) {
    const GrDevTestTexture target = {{9, GrDevTestDeviceTexture(0x9000), 200, 100}};
    GrDevSetRenderTarget(GrDevTestTex(target), false);
    EXPECT_EQ(GrDevGetTargetSize().width, 200u);
    EXPECT_EQ(GrDevGetAspect(), 2.0f);
    GrDevClear(GR_CLEAR_COLOR, nullptr);
    GrDevSetRenderTarget(nullptr, true);
    // No flush is called in this test: going back to the back buffer runs everything queued, so
    // drawing into the texture is finished when the call returns.
    ASSERT_EQ(m_driver.Types(), (std::vector<uint32_t>{GR_CMD_SET_RENDER_TARGETS, GR_CMD_CLEAR,
                                                       GR_CMD_SET_RENDER_TARGETS}));
    const GrCmdSetRenderTargets toTexture = m_driver.Records()[0].As<GrCmdSetRenderTargets>();
    EXPECT_EQ(toTexture.count, 1u);
    // Targets are named by texture id and not by device pointer. An id of 0, as in the record
    // further down, means the back buffer.
    EXPECT_EQ(toTexture.texture[0], 9);
    EXPECT_EQ(toTexture.useDepthBuffer, 0u);
    const GrCmdSetRenderTargets toBackBuffer = m_driver.Records()[2].As<GrCmdSetRenderTargets>();
    EXPECT_EQ(toBackBuffer.texture[0], 0);
    EXPECT_EQ(toBackBuffer.useDepthBuffer, 1u);
    EXPECT_FALSE(m_device->InSubFrame());
    // No mode yet, so no back-buffer size.
    EXPECT_EQ(GrDevGetAspect(), 1.0f);
}

TEST_F(GrDevTest, SeveralTargetsNameTheirIdsAndDepth) {
    // The device textures can be null because target records carry ids.
    const GrDevTestTexture first = {{3, nullptr, 32, 16}};
    const GrDevTestTexture depth = {{4, nullptr, 32, 16}};
    const CIGrTexture* targets[2] = {GrDevTestTex(first), nullptr};
    GrDevSetRenderTargets(2, targets, GrDevTestTex(depth));
    GrDevFlush();
    ASSERT_EQ(m_driver.Types(), std::vector<uint32_t>{GR_CMD_SET_RENDER_TARGETS});
    const GrCmdSetRenderTargets cmd = m_driver.Records()[0].As<GrCmdSetRenderTargets>();
    // The null entry still counts and is recorded as id 0, so the targets after a gap would keep
    // their positions.
    EXPECT_EQ(cmd.count, 2u);
    EXPECT_EQ(cmd.texture[0], 3);
    EXPECT_EQ(cmd.texture[1], 0);
    EXPECT_EQ(cmd.depth, 4);
    EXPECT_EQ(cmd.useDepthBuffer, 1u);
    EXPECT_EQ(GrDevGetAspect(), 2.0f);
}

TEST_F(GrDevTest, MisuseAsserts) {
    const GrDevTestTexture target = {{9, nullptr, 8, 8}};
    struct Case {
        void (*call)(const CIGrTexture*);
        // The text of the failed condition as the front end reports it. Rewording a condition
        // there breaks this test.
        const char* assertion;
    };
    // GR_QUEUES and GR_DEBUGS are counts, so each is one past the last valid value. The queue case
    // writes through the returned pointer, so the allocation has to yield a usable record even
    // after its assertion. NaN is caught because a comparison with it is false, which works only
    // while the checks state what must hold and do not look for what is wrong.
    const Case cases[] = {
        {[](const CIGrTexture* t) { GrDevSetRenderTarget(t, false); }, "!device->InSubFrame()"},
        {[](const CIGrTexture*) { GrDevSetRenderTarget(nullptr, false); }, "texture || useDepthBuffer"},
        {[](const CIGrTexture*) { GrDevAllocCommand(GR_QUEUES, sizeof(GrCmdPlain))->type = GR_CMD_PERF_END; },
         "queue < GR_QUEUES"},
        {[](const CIGrTexture*) { GrDevSetViewport({0.5f, 0.0f, 0.25f, 1.0f}); }, "viewport.x1 >= viewport.x0"},
        {[](const CIGrTexture*) { GrDevSetViewport({-0.25f, 0.0f, 1.0f, 1.0f}); }, "viewport.x0 >= 0"},
        {[](const CIGrTexture*) { GrDevSetViewport({0.0f, 0.0f, 1.0f, 1.5f}); }, "viewport.y1 <= 1"},
        {[](const CIGrTexture*) { GrDevSetViewport({0.0f, std::nanf(""), 1.0f, 1.0f}); }, "viewport.y0 >= 0"},
        {[](const CIGrTexture*) { GrDevSetDebugMode(GR_DEBUGS); }, "debugMode < GR_DEBUGS"},
    };
    for (const Case& c : cases) {
        GrDevClear(GR_CLEAR_COLOR, nullptr);  // opens a sub-frame
        CAssertCatcher catcher;
        c.call(GrDevTestTex(target));
        EXPECT_TRUE(catcher.Saw(c.assertion)) << c.assertion;
        // Runs what the case left in the queues, so the next case begins without it.
        GrDevFlush();
    }
}

TEST_F(GrDevTest, ReadBackFillsOrClearsTheDestination) {
    const uint32_t source[2][3] = {{1, 2, 3}, {4, 5, 6}};
    // The pitch is the length of a row in bytes: three 4-byte pixels make 12.
    const GrDdiSurface surface = {source, sizeof(source[0]), GR_FORMAT_ARGB_8888, 3, 2};
    // Another format goes through the image blitter: no alpha reads opaque.
    const GrDdiSurface xrgb = {source, sizeof(source[0]), GR_FORMAT_XRGB_8888, 3, 2};
    struct Case {
        const GrDdiSurface* surface;
        uint32_t expected[3][2];
    };
    // The source is 3 by 2 and the destination 2 by 3. The third column (3 and 6) is cut off and
    // the missing third row is filled with zeros. Without a surface the whole destination is
    // zeroed and the call still succeeds.
    const Case cases[] = {
        {&surface, {{1, 2}, {4, 5}, {0, 0}}},
        {&xrgb, {{0xFF000001, 0xFF000002}, {0xFF000004, 0xFF000005}, {0, 0}}},
        {nullptr, {{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        m_driver.m_readSurface = c.surface;
        uint32_t bits[3][2];
        // A pattern that is in no expected result, so a pixel left unwritten shows up.
        std::fill(&bits[0][0], &bits[0][0] + 6, 0xABABABABu);
        GrDevClear(GR_CLEAR_COLOR, nullptr);
        m_driver.ClearRecords();
        EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {2, 3}, bits));
        // The queued clear runs before the read, so the pixels include everything drawn so far,
        // and neither command needed a flush.
        EXPECT_EQ(m_driver.Types(), (std::vector<uint32_t>{GR_CMD_CLEAR, GR_CMD_READ_PIXELS}));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(bits[y][x], c.expected[y][x]) << x << "," << y;
    }
}

TEST_F(GrDevTest, ReadBackOnALostDeviceFailsAndLeavesTheDestination) {
    const uint32_t source[1][2] = {{1, 2}};
    const GrDdiSurface surface = {source, sizeof(source[0]), GR_FORMAT_ARGB_8888, 2, 1};
    m_driver.m_readSurface = &surface;
    // A set result stays in force until it is replaced, which is why the read is put back to OK
    // further down.
    m_driver.SetResult(GR_CMD_READ_PIXELS, GR_RESULT_DEVICE_LOST);
    m_driver.SetResult(GR_CMD_CLEAR, GR_RESULT_DEVICE_LOST);
    uint32_t bits[2] = {0xABABABABu, 0xABABABABu};
    GrDevClear(GR_CLEAR_COLOR, nullptr);
    EXPECT_FALSE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {2, 1}, bits));
    // The lost clear does not stop the pass: the read is still sent, and its own result decides
    // what the caller is told.
    EXPECT_EQ(m_driver.Types(), (std::vector<uint32_t>{GR_CMD_CLEAR, GR_CMD_READ_PIXELS}));
    EXPECT_EQ(bits[0], 0xABABABABu);
    EXPECT_EQ(bits[1], 0xABABABABu);
    // Other commands on the lost device still count as done.
    GrDevClear(GR_CLEAR_COLOR, nullptr);
    EXPECT_TRUE(GrDevFlush());
    m_driver.SetResult(GR_CMD_READ_PIXELS, GR_RESULT_OK);
    EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {2, 1}, bits));
    EXPECT_EQ(bits[0], 1u);
    EXPECT_EQ(bits[1], 2u);
}

TEST_F(GrDevTest, QueriesAnswerThroughTheirOutVariables) {
    m_driver.m_modeCount = 1;
    m_driver.m_modeWidth = 1920;
    m_driver.m_modeHeight = 1080;
    m_driver.m_vendorId = 0x10DE;
    int windowObject = 0;
    m_driver.m_window = &windowObject;
    // Starts at 1 so that the zeros written by the failing query below are visible.
    uint32_t width = 1, height = 1, bits = 1, refresh = 1;
    EXPECT_TRUE(GrDevGetDisplayMode(0, 0, &width, &height, &bits, &refresh));
    EXPECT_EQ(width, 1920u);
    EXPECT_EQ(height, 1080u);
    // With one mode the valid index is 0. Index 1 fails and clears the out variables, so a caller
    // that ignores the result does not go on with the previous mode.
    EXPECT_FALSE(GrDevGetDisplayMode(0, 1, &width, &height, &bits, &refresh));
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(refresh, 0u);
    uint32_t vendor = 0;
    uint32_t version[2] = {};
    EXPECT_TRUE(GrDevQueryHardware(&vendor, version));
    EXPECT_EQ(vendor, 0x10DEu);
    // Element 0 is the low half of the 64-bit version and element 1 the high half.
    m_driver.m_driverVersion[0] = 0x000C1F5A;
    m_driver.m_driverVersion[1] = 0x00080011;
    uint64_t driver = 0;
    EXPECT_TRUE(GrDevGetAdapterDriver(&vendor, &driver));
    EXPECT_EQ(driver, 0x00080011000C1F5Aull) << "the high word comes first";
    EXPECT_EQ(GrDevGetWindow(), &windowObject);
    // Filled beforehand so that the failing query has something to clear: the name has to become
    // empty and the size 0. The null argument shows that an out variable may be left out.
    char16_t name[8] = u"old";
    uint64_t memory = 7;
    m_driver.SetResult(GR_CMD_GET_ADAPTER_INFO, GR_RESULT_NO_DEVICE);
    EXPECT_FALSE(GrDevGetAdapterInfo(4, 8, name, nullptr, &memory));
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(memory, 0u);
}

TEST(GrDevFrameTimeTest, ShortFramesAreAveragedAndALongOneShownWithTheCarry) {
    // The filter's state outlives a test, so it is reset both before and after.
    GrDevResetFrameTimeFilter();
    const float inputs[] = {0.1f, 0.1f, 0.5f, 0.3f};
    // The first 0.1 shows as 0.0125 and carries 0.0875 over; the second shows as 0.034375, which
    // raises the carry to 0.153125. The long 0.5 shows with all of it, 0.653125. The carry is then
    // empty, so 0.3 shows unchanged.
    const float shown[] = {0.0125f, 0.034375f, 0.653125f, 0.3f};
    float totalIn = 0.0f, totalShown = 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        const float value = GrDevSmoothFrameTime(inputs[i]);
        EXPECT_NEAR(value, shown[i], 1e-6f) << i;
        if (i < 3) {
            totalIn += inputs[i];
            totalShown += value;
        }
    }
    // No time is lost: the first three frames add up to 0.7 both as given and as shown.
    EXPECT_NEAR(totalShown, totalIn, 1e-6f);
    GrDevResetFrameTimeFilter();
}

TEST(GrDevAdapterDriverTest, WithoutADeviceTheAnswerIsNoDriver) {
    // The active device is global, so a test that failed to release its own would make the answers
    // below meaningless.
    ASSERT_FALSE(GrDeviceIsAvailable());
    // Starts at a value other than zero, to show that the out variables are cleared even when
    // there is no device to ask.
    uint32_t vendor = 7;
    uint64_t driver = 7;
    EXPECT_FALSE(GrDevGetAdapterDriver(&vendor, &driver));
    EXPECT_EQ(vendor, 0u);
    EXPECT_EQ(driver, 0u);
}
