/*
 * Checks the stereo and centre-display code against a scripted driver API, so that no stereo
 * hardware is needed. Two of the fixtures register a table of fake entries as the module
 * nvapi64.dll before the binding loads, and the code under test then reaches the fakes by name.
 * The fakes take their answers from one shared struct and count or record calls there. A test
 * scripts an answer, calls the code, then reads the manager, the counts, the log or the recorded
 * Direct3D calls. Fixtures that use the fakes reset the struct first, so no script carries over.
 */
#include "Engine/Gr/Dx9/DxStereo.h"
#include "Engine/Gr/Dx9/DxWindow.h"

#include "Engine/Gr/Dx9/DxBinding.h"
#include "Engine/Gr/Dx9/DxBindingTestUtil.h"
#include "Engine/Gr/Dx9/DxRecordTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The scripted driver API: what each entry answers and what was called.
struct DxStereoFake {
    int32_t activeStatus = 0;
    uint8_t active = 0;
    int32_t floatStatus = 0;
    float eyeSeparation = 0;
    float separation = 0;
    float convergence = 0;
    int32_t displayStatus = 0;
    int32_t mosaicStatus = 0;
    DxNvRect rects[3] = {};
    int32_t captureStatus = 0;
    uint32_t captures = 0;
    uint32_t profiles = 0;
    uint32_t activations = 0;
    uint32_t deactivations = 0;
    int32_t createStatus = -1;  // no handle unless a test gives one
    void* createdFrom = nullptr;
    uint32_t creations = 0;
    uint32_t mosaicWidth = 0;
    uint32_t mosaicHeight = 0;
};
// Shared because the driver's entries are plain function pointers and carry no test object.
// Assigning {} also puts createStatus back to -1.
DxStereoFake s_dxStereoFake;

int32_t DxStereoFakeProfile(uint32_t type) {
    EXPECT_EQ(type, uint32_t(DX_NV_STEREO_DX9_PROFILE));
    ++s_dxStereoFake.profiles;
    return 0;
}
// Writes the flag even when the status is a failure, so a test can leave active at 1 and show that
// the status alone turns stereo off.
int32_t DxStereoFakeIsActivated(void*, uint8_t* active) {
    *active = s_dxStereoFake.active;
    return s_dxStereoFake.activeStatus;
}
int32_t DxStereoFakeEye(void*, float* v) {
    *v = s_dxStereoFake.eyeSeparation;
    return 0;
}
int32_t DxStereoFakeSeparation(void*, float* v) {
    *v = s_dxStereoFake.separation;
    return 0;
}
// The one float getter that can be made to fail; the other two answer 0 whatever floatStatus
// holds.
int32_t DxStereoFakeConvergence(void*, float* v) {
    *v = s_dxStereoFake.convergence;
    return s_dxStereoFake.floatStatus;
}
int32_t DxStereoFakeCapture(void*) {
    ++s_dxStereoFake.captures;
    return s_dxStereoFake.captureStatus;
}
int32_t DxStereoFakeActivate(void*) {
    ++s_dxStereoFake.activations;
    return 0;
}
int32_t DxStereoFakeDeactivate(void*) {
    ++s_dxStereoFake.deactivations;
    return 0;
}
// The id 3 has to come back as the argument of DxStereoFakeMosaic, and it shows as d=3 in the
// logged failure.
int32_t DxStereoFakePrimary(uint32_t* id) {
    *id = 3;
    return s_dxStereoFake.displayStatus;
}
// A successful creation hands out the address of the fake struct, a non-null value a test can
// recognise. The fakes ignore their handle argument, so nothing here reads through it.
int32_t DxStereoFakeCreateHandle(void* device, void** handle) {
    ++s_dxStereoFake.creations;
    s_dxStereoFake.createdFrom = device;
    *handle = s_dxStereoFake.createStatus == 0 ? &s_dxStereoFake : nullptr;
    return s_dxStereoFake.createStatus;
}
// Copies three rectangles whatever the status, so the caller's array needs room for at least
// three, and a failing query still leaves values behind that must not be reported.
int32_t DxStereoFakeMosaic(uint32_t id, uint32_t width, uint32_t height, DxNvRect* rects,
                           uint8_t*) {
    EXPECT_EQ(id, 3u);
    s_dxStereoFake.mosaicWidth = width;
    s_dxStereoFake.mosaicHeight = height;
    memcpy(rects, s_dxStereoFake.rects, sizeof(s_dxStereoFake.rects));
    return s_dxStereoFake.mosaicStatus;
}

template <typename F>
SD3dModuleEntry DxStereoEntry(const char* name, F proc) {
    // The table holds untyped pointers, so a signature is lost here; an entry has to be cast back
    // to its own type before it is called.
    return {name, reinterpret_cast<void*>(proc)};
}

const SD3dModuleEntry kDxStereoFakeEntries[] = {
    DxStereoEntry("NvAPI_Stereo_CreateConfigurationProfileRegistryKey", &DxStereoFakeProfile),
    DxStereoEntry("NvAPI_Stereo_CreateHandleFromIUnknown", &DxStereoFakeCreateHandle),
    DxStereoEntry("NvAPI_Stereo_IsActivated", &DxStereoFakeIsActivated),
    DxStereoEntry("NvAPI_Stereo_GetEyeSeparation", &DxStereoFakeEye),
    DxStereoEntry("NvAPI_Stereo_GetSeparation", &DxStereoFakeSeparation),
    DxStereoEntry("NvAPI_Stereo_GetConvergence", &DxStereoFakeConvergence),
    DxStereoEntry("NvAPI_Stereo_CapturePngImage", &DxStereoFakeCapture),
    DxStereoEntry("NvAPI_Stereo_Activate", &DxStereoFakeActivate),
    DxStereoEntry("NvAPI_Stereo_Deactivate", &DxStereoFakeDeactivate),
    DxStereoEntry("NvAPI_DISP_GetGDIPrimaryDisplayId", &DxStereoFakePrimary),
    DxStereoEntry("NvAPI_Mosaic_GetDisplayViewportsByResolution", &DxStereoFakeMosaic),
};

// Registers no fake module, so the binding comes up without the driver API.
class DxStereoAbsentTest : public DxBindingTestBase {};

TEST_F(DxStereoAbsentTest, WithoutTheDriverApiEverythingStaysOff) {
    ASSERT_NE(DxBindGetD3D(), nullptr);
    EXPECT_FALSE(DxBindNvApiIsLoaded());
    DxContext context;
    context.devMode = GR_MODE_FULLSCREEN;
    DxStereoUpdate(&context);  // no stereo capability: no manager needed
    DxStereoSyncActivation(&context);
    DxStereoCapture(&context);
    DxStereoCreateManager(&context);
    ASSERT_NE(context.devStereoManager, nullptr);
    // A new manager starts as if the device had just been lost, which makes its first refresh
    // count as the first after a reset.
    EXPECT_TRUE(context.devStereoManager->lastLost);
    EXPECT_EQ(context.devStereoManager->handle, nullptr);
    DxStereoCapture(&context);
    const GrViewport viewport = DxDevQueryDisplayViewport(&context, 1920, 1080);
    EXPECT_EQ(viewport.x0 + viewport.y0 + viewport.x1 + viewport.y1, 0.0f);
    DxStereoDestroyManager(&context);
    EXPECT_EQ(context.devStereoManager, nullptr);
    EXPECT_EQ(context.stereoTexture, nullptr);
}

class DxStereoFakeTest : public DxBindingTestBase {
protected:
    // The module has to be registered before the base class sets up the binding, or the driver API
    // would not be found when the binding loads.
    void SetUp() override {
        s_dxStereoFake = {};
        D3dRegisterModule("nvapi64.dll", kDxStereoFakeEntries,
                          sizeof(kDxStereoFakeEntries) / sizeof(kDxStereoFakeEntries[0]));
        DxBindingTestBase::SetUp();
        ASSERT_NE(DxBindGetD3D(), nullptr);
        ASSERT_TRUE(DxBindNvApiIsLoaded());
    }
    // Reverse order of SetUp: the binding goes first, then the module it was loaded from.
    void TearDown() override {
        DxBindingTestBase::TearDown();
        D3dRegisterModule(nullptr, nullptr, 0);
    }
};

// Walks one manager through the refresh rules. Each step depends on the state the previous one
// left, so the order of the calls matters.
TEST_F(DxStereoFakeTest, RefreshUploadsOnChangesAndAfterALostDevice) {
    DxContext context;
    DxStereoCreateManager(&context);
    EXPECT_EQ(s_dxStereoFake.profiles, 1u);
    DxStereoManager* manager = context.devStereoManager;
    s_dxStereoFake.active = 1;
    s_dxStereoFake.eyeSeparation = 2;
    s_dxStereoFake.separation = 50;
    s_dxStereoFake.convergence = 4;
    EXPECT_TRUE(DxStereoRefresh(manager, false));  // becomes active
    EXPECT_TRUE(manager->active);
    EXPECT_EQ(manager->convergence, 4.0f);
    EXPECT_FALSE(DxStereoRefresh(manager, false));  // nothing changed
    // The driver's values are the same as before, yet this call makes the next one return true:
    // the manager remembers the loss in lastLost.
    EXPECT_FALSE(DxStereoRefresh(manager, true));   // lost: nothing uploaded
    EXPECT_TRUE(DxStereoRefresh(manager, false));   // first after the reset
    EXPECT_FALSE(DxStereoRefresh(manager, false));
    // The driver now offers 9 with a failing status, so the manager must keep 4 and see no change.
    // Once the status is 0 again, the same 9 counts as a change.
    s_dxStereoFake.floatStatus = -1;                 // failing query keeps the values
    s_dxStereoFake.convergence = 9;
    EXPECT_FALSE(DxStereoRefresh(manager, false));
    EXPECT_EQ(manager->convergence, 4.0f);
    s_dxStereoFake.floatStatus = 0;
    EXPECT_TRUE(DxStereoRefresh(manager, false));
    EXPECT_EQ(manager->convergence, 9.0f);
    // The fake's active flag is still 1 here. Turning inactive is itself a change to upload, with
    // all three values zeroed; staying inactive is not, so the last refresh returns false.
    s_dxStereoFake.activeStatus = -1;  // a failed query counts as inactive
    EXPECT_TRUE(DxStereoRefresh(manager, false));
    EXPECT_FALSE(manager->active);
    EXPECT_EQ(manager->convergence + manager->separation + manager->eyeSeparation, 0.0f);
    EXPECT_FALSE(DxStereoRefresh(manager, false));
    DxStereoDestroyManager(&context);
}

// A pixel is four floats, 16 bytes, so a row of 16 pixels takes the pitch of 256. The left eye is
// checked at pixel 0 and the right eye at pixel 8 of the first row, with the signs of their first
// and third components swapped. An eye separation of 2 and a separation of 50 give 1, which fits 2
// x 50 / 100.
TEST(DxStereoImageTest, EyesAndHeaderLandWhereTheDriverReadsThem) {
    DxStereoManager manager = {};
    manager.eyeSeparation = 2;
    manager.separation = 50;
    manager.convergence = 3;
    // Filled with 7 so that untouched floats can be told apart: the fourth component of both eyes
    // must still be 7 afterwards.
    float bits[16 * 2 * 4];
    for (float& f : bits)
        f = 7;
    DxStereoWriteImage(manager, reinterpret_cast<uint8_t*>(bits), 256);
    const float left[4] = {-1, 3, 1, 7};
    const float right[4] = {1, 3, -1, 7};
    EXPECT_EQ(memcmp(bits, left, sizeof(left)), 0);
    EXPECT_EQ(memcmp(bits + 8 * 4, right, sizeof(right)), 0);
    uint32_t header[5];
    // The header starts the second row, 256 bytes in. It is compared as integers, although the
    // surface format is float, because the writer stores raw bits there.
    memcpy(header, reinterpret_cast<uint8_t*>(bits) + 256, sizeof(header));
    const uint32_t expected[5] = {0x4433564E, 16, 2, 16, 0};
    EXPECT_EQ(memcmp(header, expected, sizeof(header)), 0);
}

TEST_F(DxStereoFakeTest, CaptureReportsFailures) {
    DxContext context;
    DxStereoCreateManager(&context);
    CLogCatcher log;
    DxStereoCapture(&context);
    // The first capture answered 0 and must log nothing; this one logs the status. Comparing the
    // whole list of errors proves both.
    s_dxStereoFake.captureStatus = -3;
    DxStereoCapture(&context);
    EXPECT_EQ(s_dxStereoFake.captures, 2u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>({u"Stereo capture failed: -3"}));
    DxStereoDestroyManager(&context);
}

// Three displays of 1920 side by side make 5760, and the middle rectangle, index 1, is the one
// reported.
TEST_F(DxStereoFakeTest, CentreDisplayOfAMosaicInFullScreenOnly) {
    s_dxStereoFake.rects[0] = {0, 0, 1920, 1080};
    s_dxStereoFake.rects[1] = {1920, 0, 3840, 1080};
    s_dxStereoFake.rects[2] = {3840, 0, 5760, 1080};
    DxContext context;
    context.devMode = GR_MODE_FULLSCREEN;
    const GrViewport full = DxDevQueryDisplayViewport(&context, 5760, 1080);
    EXPECT_EQ(full.x0, 1920.0f);
    EXPECT_EQ(full.y0, 0.0f);
    EXPECT_EQ(full.x1, 3840.0f);
    EXPECT_EQ(full.y1, 1080.0f);
    // Any mode other than full screen will do. The rectangles are still scripted, so a zero result
    // comes from the mode alone.
    context.devMode = GR_MODE_FULLSCREEN + 1;
    EXPECT_EQ(DxDevQueryDisplayViewport(&context, 5760, 1080).x1, 0.0f);
}

// Only two of the five queries may log: the first -5 and the -1. Status -176, the repeated -5 with
// the same size and a failing display id add no line.
TEST_F(DxStereoFakeTest, MosaicFailuresLogAsTheyShould) {
    DxContext context;
    context.devMode = GR_MODE_FULLSCREEN;
    // Not zero, so the zero x1 expected below shows that a failed query's rectangles are dropped.
    s_dxStereoFake.rects[1] = {1, 2, 3, 4};
    CLogCatcher log;
    s_dxStereoFake.mosaicStatus = -176;
    EXPECT_EQ(DxDevQueryDisplayViewport(&context, 800, 600).x1, 0.0f);
    s_dxStereoFake.mosaicStatus = -5;
    DxDevQueryDisplayViewport(&context, 800, 600);
    DxDevQueryDisplayViewport(&context, 800, 600);
    s_dxStereoFake.mosaicStatus = -1;
    DxDevQueryDisplayViewport(&context, 800, 600);
    s_dxStereoFake.displayStatus = -1;
    DxDevQueryDisplayViewport(&context, 800, 600);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>(
                  {u"NvAPI_Mosaic_GetDisplayViewportsByResolution failed with NVAPI_INVALID_ARGUMENT. "
                   u"Inputs w=800 h=600",
                   u"NvAPI_Mosaic_GetDisplayViewportsByResolution failed with -1. Inputs d=3 w=800 h=600"}));
}

// Sets up the front end, the binding and a full-screen mode by hand, because these tests read back
// metrics and viewports that the stereo code publishes there.
class DxStereoSyncTest : public testing::Test {
protected:
    void SetUp() override {
        s_dxStereoFake = {};
        D3dRegisterModule("nvapi64.dll", kDxStereoFakeEntries,
                          sizeof(kDxStereoFakeEntries) / sizeof(kDxStereoFakeEntries[0]));
        m_front.Begin();
        ASSERT_TRUE(DxBindAddRef());
        ASSERT_TRUE(DxBindNvApiIsLoaded());
        GrDevSelectMode(GR_MODE_FULLSCREEN, false);
        m_context.desc.devCaps = GR_DEVCAP_STEREO;
        m_context.devMode = GR_MODE_FULLSCREEN;
        DxStereoCreateManager(&m_context);
        // Any non-null address serves as the handle, as the fakes never look at it.
        m_context.devStereoManager->handle = &m_handle;
    }
    void TearDown() override {
        // The handle is a member of this fixture and not the driver's, so it must be gone before
        // the manager is destroyed along with its handle.
        m_context.devStereoManager->handle = nullptr;
        DxStereoDestroyManager(&m_context);
        DxBindRelease();
        m_front.End();
        D3dRegisterModule(nullptr, nullptr, 0);
    }
    static uint32_t StereoMetric() {
        uint32_t value = 0;
        // The value 99 stands for an unset metric, which keeps it apart from a metric set to 0 or
        // 1.
        return GrDevGetCurrentMetric(GR_METRIC_STEREO, &value) ? value : 99;
    }

    CDxRecordTestFront m_front;
    DxContext m_context;
    int m_handle = 0;
};

// While the metric is unset, the driver's state is copied into it and the driver is left alone.
// Once it is set, a metric that differs from the driver's state makes one activate or deactivate
// call.
TEST_F(DxStereoSyncTest, TheMetricFollowsTheDriverUntilSetThenDrivesIt) {
    s_dxStereoFake.active = 1;
    DxStereoSyncActivation(&m_context);  // unset: takes the driver's state
    EXPECT_EQ(StereoMetric(), 1u);
    EXPECT_EQ(s_dxStereoFake.activations + s_dxStereoFake.deactivations, 0u);
    GrDevSetModeMetricRaw(GR_MODE_FULLSCREEN, GR_METRIC_STEREO, 0, false);
    DxStereoSyncActivation(&m_context);
    EXPECT_EQ(s_dxStereoFake.deactivations, 1u);
    // The fake's deactivate call only counts, so the driver's new state has to be scripted by
    // hand.
    s_dxStereoFake.active = 0;
    GrDevSetModeMetricRaw(GR_MODE_FULLSCREEN, GR_METRIC_STEREO, 1, false);
    DxStereoSyncActivation(&m_context);
    EXPECT_EQ(s_dxStereoFake.activations, 1u);
    m_context.devMode = GR_MODE_WINDOWED;  // windowed: nothing happens
    DxStereoSyncActivation(&m_context);
    EXPECT_EQ(s_dxStereoFake.activations, 1u);
    EXPECT_EQ(s_dxStereoFake.deactivations, 1u);
}

TEST_F(DxStereoSyncTest, UpdatePublishesScalesUploadsOnceAndBindsSamplerTen) {
    IDirect3DDevice9* device = nullptr;
    m_front.Session().CreateDevice(D3dRecordTestParameters(), &device);
    ASSERT_NE(device, nullptr);
    m_context.device = device;
    // Without this the update would try to create a handle itself and replace the one from SetUp.
    m_context.devStereoManager->handleCreated = true;  // keeps the test's handle
    s_dxStereoFake.active = 1;
    s_dxStereoFake.eyeSeparation = 2;
    s_dxStereoFake.separation = 50;
    s_dxStereoFake.convergence = 4;
    DxStereoUpdate(&m_context);
    EXPECT_EQ(StereoMetric(), 1u);
    EXPECT_EQ(GrDevGetStereoScale(), 1.0f);  // read before the refresh
    // The parameters are written into a 16 x 2 system-memory surface, but only its 8 x 1 corner is
    // copied to the texture, which is then bound to sampler 10.
    EXPECT_EQ(D3dRecordTestCalls(),
              std::vector<std::string>({
                  "CreateTexture(8, 1, 1, 0x0, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT) -> D3D_OK tex4",
                  "CreateOffscreenPlainSurface(16, 2, D3DFMT_A32B32G32R32F, D3DPOOL_SYSTEMMEM) -> D3D_OK surf5",
                  "LockRect(null, 0x0) -> D3D_OK",
                  "UnlockRect() -> D3D_OK",
                  "GetSurfaceLevel(0) -> D3D_OK tex4.L0",
                  "UpdateSurface(surf5, {0, 0, 8, 1}, tex4.L0, {0, 0}) -> D3D_OK",
                  "SetTexture(10, tex4) -> D3D_OK",
              }));
    // Empties the log so that the next comparison sees the second update alone. The scale now
    // shows what the first update read, one update late.
    D3dRecordClearLog();
    DxStereoUpdate(&m_context);  // nothing changed: bound, not uploaded
    EXPECT_EQ(GrDevGetStereoScale(), 4.0f);
    EXPECT_EQ(D3dRecordTestCalls(), std::vector<std::string>({"SetTexture(10, tex4) -> D3D_OK"}));
    // The texture has to go before the device, and the pointers are cleared so that TearDown meets
    // no released object.
    m_context.stereoTexture->Release();
    m_context.stereoTexture = nullptr;
    m_context.device = nullptr;
    device->Release();
}

// The first update makes the stereo handle from the device, once; a
// refused creation leaves no handle.
TEST_F(DxStereoSyncTest, TheFirstUploadCreatesTheHandleFromTheDeviceOnce) {
    IDirect3DDevice9* device = nullptr;
    m_front.Session().CreateDevice(D3dRecordTestParameters(), &device);
    ASSERT_NE(device, nullptr);
    m_context.device = device;
    // Runs two updates per status. One creation is expected for the refused status too:
    // handleCreated records the attempt, not its success, so a refusal is not retried.
    for (const int32_t status : {0, -1}) {
        SCOPED_TRACE(status);
        s_dxStereoFake.creations = 0;
        s_dxStereoFake.createStatus = status;
        // Puts the manager back to its state before any attempt, so the second pass tries again.
        m_context.devStereoManager->handle = nullptr;
        m_context.devStereoManager->handleCreated = false;
        s_dxStereoFake.active = 1;
        DxStereoUpdate(&m_context);
        DxStereoUpdate(&m_context);
        EXPECT_EQ(s_dxStereoFake.creations, 1u);
        EXPECT_EQ(s_dxStereoFake.createdFrom, static_cast<void*>(device));
        EXPECT_EQ(m_context.devStereoManager->handle,
                  status == 0 ? static_cast<void*>(&s_dxStereoFake) : nullptr);
    }
    m_context.devStereoManager->handle = nullptr;
    m_context.stereoTexture->Release();
    m_context.stereoTexture = nullptr;
    m_context.device = nullptr;
    device->Release();
}

// The back-buffer rectangle asks for the centre display with its own size
// and hands it to the front end.
TEST_F(DxStereoSyncTest, BackBufferRectPublishesTheCentreDisplay) {
    // Only the middle rectangle is filled in, so the published values can come from no other
    // display.
    s_dxStereoFake.rects[1] = {1920, 0, 3840, 1080};
    m_context.desktopMode.Width = 5760;
    m_context.desktopMode.Height = 1080;
    DxDevComputeBackBufferRect(&m_context);
    EXPECT_EQ(s_dxStereoFake.mosaicWidth, 5760u);
    EXPECT_EQ(s_dxStereoFake.mosaicHeight, 1080u);
    GrViewport published = {};
    GrDevGetDisplayViewport(&published);
    EXPECT_EQ(published.x0, 1920.0f);
    EXPECT_EQ(published.x1, 3840.0f);
    EXPECT_EQ(published.y1, 1080.0f);
    // The viewport is kept by the front end and not by the context, so it is zeroed here for the
    // tests that follow.
    GrDevSetDisplayViewport({0, 0, 0, 0});
}

TEST_F(DxStereoSyncTest, AFailedTextureCreationIsLoggedAndBindsNothing) {
    IDirect3DDevice9* device = nullptr;
    m_front.Session().CreateDevice(D3dRecordTestParameters(), &device);
    ASSERT_NE(device, nullptr);
    m_context.device = device;
    // Scripts the recorder to refuse the creation. The update must then leave stereoTexture null
    // and make no SetTexture call at all.
    D3dRecordFailCall("CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
    CLogCatcher log;
    DxStereoUpdate(&m_context);
    EXPECT_EQ(m_context.stereoTexture, nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Failed to create stereo texture"));
    EXPECT_TRUE(D3dRecordTestLines("SetTexture").empty());
    m_context.device = nullptr;
    device->Release();
}

}  // namespace
