/*
 * Checks device creation, reset, present and the command driver against a recording Direct3D
 * backend, whose call log is compared as text. The fixture swaps every device hook for one that
 * appends its name to a shared event list, which shows the order of releases, restores and
 * frame-end steps. Log and event list both accumulate, so a test clears them after its preparation
 * and before the step it examines. Loss and failure are brought about by injected faults. The last
 * test drives the same code through the front end and the installed driver on a real window.
 */
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxRecordTestUtil.h"
#include "Engine/Input/Input.h"
#include "Kits/Win32/Win32TestDisplay.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the device ran at its fixed points, in order.
std::vector<std::string> s_dxDevTestEvents;

// Indexed by the EDxDevHook value, so the names must stay in the order of that enumeration;
// otherwise events are recorded under the wrong name.
const char* const kDxDevTestHookNames[DX_HOOKS] = {
    "release cursor",         "release shaders",       "release placeholders",
    "release pool textures",  "release vertex decls",  "release buffers",
    "release queries",        "release null target",   "release stereo texture",
    "restore draw state",     "restore textures",      "restore shaders",
    "frame end buffers",      "frame end stereo",
};

// A hook receives only the context and cannot be told which one it is, so the number is compiled
// in: each instance is a separate function with its own name to record.
template <uint32_t Hook>
void DxDevTestHook(DxContext*) {
    s_dxDevTestEvents.push_back(kDxDevTestHookNames[Hook]);
}

// Expands the sequence 0 to DX_HOOKS - 1 into one function pointer per hook. Element 3, for
// example, is DxDevTestHook<3>, which records "release pool textures".
template <uint32_t... Hooks>
constexpr std::array<FDxContextProc, DX_HOOKS> DxDevTestHooks(std::integer_sequence<uint32_t, Hooks...>) {
    return {DxDevTestHook<Hooks>...};
}

void DxDevTestReleaseCallback() {
    s_dxDevTestEvents.push_back("release callback");
}

void DxDevTestRestoreCallback() {
    s_dxDevTestEvents.push_back("restore callback");
}

// The log's lines of the device (dev...) and its creation, without the
// adapter queries the binding makes.
std::vector<std::string> DxDevTestDeviceCalls() {
    return D3dRecordTestCallsIf([](const std::string& line) {
        // rfind with position 0 matches only at the start of the line. The creation call is made
        // on another object, before a device exists, so it has to be found by its method name
        // instead.
        return line.rfind("dev", 0) == 0 || line.find(".CreateDevice(") != std::string::npos;
    });
}

// A context on the recording backend with the first adapter, windowless,
// beside a front end (for the metrics) that runs on a test driver. Every
// hook of the device records its name.
class DxDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(m_front.Begin());
        ASSERT_NO_FATAL_FAILURE(DxRecordTestContext(&m_context));
        const auto hooks = DxDevTestHooks(std::make_integer_sequence<uint32_t, DX_HOOKS>());
        // The hooks are shared by the whole process, so the previous ones are kept and put back in
        // TearDown; otherwise later tests would go on recording here.
        for (uint32_t hook = 0; hook < DX_HOOKS; ++hook)
            m_savedHooks[hook] = DxDevSetHook(static_cast<EDxDevHook>(hook), hooks[hook]);
        s_dxDevTestEvents.clear();
        InputReset();
        D3dRecordClearLog();
    }
    void TearDown() override {
        m_context.devMode = GR_MODE_HIDDEN;
        DxDevDestroy(&m_context);
        for (uint32_t hook = 0; hook < DX_HOOKS; ++hook)
            DxDevSetHook(static_cast<EDxDevHook>(hook), m_savedHooks[hook]);
        InputReset();
        m_front.End();
        // An assertion raised anywhere in the test or its teardown fails it here. A test that
        // provokes one on purpose must check it and clear the catcher itself.
        EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>());
    }

    uint32_t Metric(uint32_t metric) { return GrDevGetModeMetric(GR_MODE_WINDOWED, metric); }

    CAssertCatcher m_asserts;
    CDxRecordTestFront m_front;
    DxContext m_context;
    std::array<FDxContextProc, DX_HOOKS> m_savedHooks{};
};

// The expected order of the release hooks. "release placeholders" is absent, so comparing with
// this list also proves that creation and reset do not run that hook.
const std::vector<std::string> kDxDevTestRelease = {
    "release cursor",  "release shaders", "release pool textures", "release vertex decls",
    "release buffers", "release queries", "release null target",   "release stereo texture",
};
const std::vector<std::string> kDxDevTestRestore = {
    "restore draw state", "restore textures", "restore shaders"};

std::vector<std::string> DxDevTestJoin(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The part of the present parameters that creation and reset share. It stops after "depth " so
// that each test can append the depth format it expects and the remaining fields.
const std::string kDxDevTestParams =
    "640x480 D3DFMT_X8R8G8B8 x0 D3DMULTISAMPLE_NONE/0 D3DSWAPEFFECT_DISCARD null windowed depth ";

TEST_F(DxDeviceTest, CreationCallsReleasesRestoresAndPublishesInOrder) {
    // Registered before the first creation to show that creation runs them too: the release
    // callback after the release hooks, although there is no device yet, and the restore callback
    // after the restore hooks.
    DxDevRegisterResetCallbacks(DxDevTestReleaseCallback, DxDevTestRestoreCallback);
    ASSERT_TRUE(DxDevCreateOrReset(&m_context));

    const std::vector<std::string> expected = {
        "CreateDevice(0, D3DDEVTYPE_HAL, null, 0x52, {" + kDxDevTestParams +
            "D3DFMT_D24S8 flags 0x0 refresh 0 interval 0x0}) -> D3D_OK dev2",
        "GetDisplayMode(0) -> D3D_OK",
        "SetRenderState(D3DRS_DITHERENABLE, 0) -> D3D_OK",
        "SetMaterial({1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}) -> D3D_OK",
    };
    EXPECT_EQ(DxDevTestDeviceCalls(), expected);
    EXPECT_EQ(s_dxDevTestEvents, DxDevTestJoin({kDxDevTestRelease, {"release callback"},
                                                kDxDevTestRestore, {"restore callback"}}));
    EXPECT_FALSE(m_context.devLost);
    EXPECT_FALSE(m_context.softwareVertexProcessing);
    EXPECT_EQ(m_context.depthFormat, D3DFMT_D24S8);
    EXPECT_TRUE(m_context.stencil);
    // This is the display mode read back by GetDisplayMode, independent of the 640x480 back
    // buffer.
    EXPECT_EQ(m_context.displayMode.Width, 1920u);
    // The published capabilities are the adapter's plus the stencil bit, which is added because
    // the chosen depth format, D24S8, carries stencil.
    EXPECT_EQ(Metric(GR_METRIC_DEVICE_CAPS), m_context.desc.devCaps | GR_DEVCAP_STENCIL);
    EXPECT_EQ(Metric(GR_METRIC_TUNING_A), m_context.desc.tuningA);
    // Read for full screen although the device is windowed: the tuning values are published for
    // that mode as well.
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_TUNING_B), m_context.desc.tuningB);
    // A creation is no reset: the input layer hears nothing.
    InputEvent record{};
    EXPECT_FALSE(InputGetNextRecord(&record));
}

TEST_F(DxDeviceTest, ResetReleasesRestoresAndNotifiesInputAndFrontEnd) {
    ASSERT_TRUE(DxDevCreateOrReset(&m_context));
    DxDevRegisterResetCallbacks(DxDevTestReleaseCallback, DxDevTestRestoreCallback);
    // Changed between creation and reset to show that the depth format is chosen afresh: D24S8 at
    // creation becomes D16 at the reset, and the stencil capability is withdrawn with it.
    m_context.desc.compatFlags |= COMPAT_DEPTH_16_OUTSIDE_FULLSCREEN;
    const uint32_t resets = GrDevGetResetCount();
    D3dRecordClearLog();
    s_dxDevTestEvents.clear();

    // With a device already present the same function takes the reset path: it asks for the
    // cooperative level first and calls Reset instead of CreateDevice.
    ASSERT_TRUE(DxDevCreateOrReset(&m_context));

    const std::vector<std::string> expected = {
        "TestCooperativeLevel() -> D3D_OK",
        "Reset({" + kDxDevTestParams + "D3DFMT_D16 flags 0x0 refresh 0 interval 0x0}) -> D3D_OK",
        "GetDisplayMode(0) -> D3D_OK",
        "SetRenderState(D3DRS_DITHERENABLE, 0) -> D3D_OK",
        "SetMaterial({1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}) -> D3D_OK",
    };
    EXPECT_EQ(DxDevTestDeviceCalls(), expected);
    EXPECT_EQ(s_dxDevTestEvents, DxDevTestJoin({kDxDevTestRelease, {"release callback"},
                                                kDxDevTestRestore, {"restore callback"}}));
    EXPECT_FALSE(m_context.stencil);
    EXPECT_EQ(Metric(GR_METRIC_DEVICE_CAPS), m_context.desc.devCaps);
    // Compared with a count taken beforehand, because the counter belongs to the front end and
    // need not start at zero.
    EXPECT_EQ(GrDevGetResetCount(), resets + 1);
    InputEvent record{};
    ASSERT_TRUE(InputGetNextRecord(&record));
    EXPECT_EQ(record.kind, uint32_t(INPUT_EVENT_DISPLAY_NOTICE));
}

// CreateDevice calls of a creation: their behaviour flags and depth format.
std::vector<std::string> DxDevTestCreateCalls() {
    std::vector<std::string> calls;
    for (const std::string& line : DxDevTestDeviceCalls()) {
        if (line.rfind("CreateDevice(", 0) != 0)
            continue;
        // Takes the first "0x" in the line, which is the behaviour flags only because they come
        // before the back buffer size: "640x480" contains "0x" too.
        const size_t flags = line.find("0x");
        // The 6 steps over "depth " itself, leaving the position at the first letter of the format
        // name.
        const size_t depth = line.find("depth ") + 6;
        calls.push_back(line.substr(flags, line.find(',', flags) - flags) + " " +
                        line.substr(depth, line.find(' ', depth) - depth));
    }
    return calls;
}

struct DxDevFallbackCase {
    const char* name;
    uint32_t failures;     // CreateDevice calls that fail first
    uint32_t dropCaps;     // devCaps bits the adapter lacks
    uint32_t addCompat;    // compatibility flags it has
    // The attempts expected, in order, in the form DxDevTestCreateCalls returns.
    std::vector<std::string> calls;
    // When false, the two fields below are placeholders: the test returns before it compares them.
    bool created;
    bool software;
    D3DFORMAT depth;
};

class DxDeviceFallbackTest : public DxDeviceTest,
                             public ::testing::WithParamInterface<DxDevFallbackCase> {};

TEST_P(DxDeviceFallbackTest, WalksTheBehaviourAndDepthFallbacks) {
    const DxDevFallbackCase& c = GetParam();
    // The description is altered before the first creation, since the behaviour flags and depth
    // format are derived from it at that point.
    m_context.desc.devCaps &= ~c.dropCaps;
    m_context.desc.compatFlags |= c.addCompat;
    if (c.failures)
        D3dRecordFailCall("CreateDevice", D3DERR_NOTAVAILABLE, c.failures);

    EXPECT_EQ(DxDevCreateOrReset(&m_context), c.created);

    EXPECT_EQ(DxDevTestCreateCalls(), c.calls);
    EXPECT_EQ(m_context.device != nullptr, c.created);
    // When every attempt fails there is no device, and the context is marked lost rather than left
    // looking usable.
    EXPECT_EQ(m_context.devLost, !c.created);
    if (!c.created)
        return;
    EXPECT_EQ(m_context.softwareVertexProcessing, c.software);
    EXPECT_EQ(m_context.depthFormat, c.depth);
    EXPECT_EQ(m_context.stencil, c.depth == D3DFMT_D24S8);
    EXPECT_EQ(Metric(GR_METRIC_DEVICE_CAPS) & GR_DEVCAP_STENCIL,
              c.depth == D3DFMT_D24S8 ? uint32_t(GR_DEVCAP_STENCIL) : 0u);
}

// Each depth format is tried with every behaviour before the next format. One failure moves from
// 0x52 to 0x42 and two reach 0x22; three use up D24S8, so the fourth call is back at 0x52 with
// D16. Six failures exhaust both formats and creation gives up. In the two software cases no
// failure is injected, yet two calls appear, as the first is turned down by the backend itself.
const DxDevFallbackCase kDxDevFallbackCases[] = {
    {"PureHardware", 0, 0, 0, {"0x52 D3DFMT_D24S8"}, true, false, D3DFMT_D24S8},
    {"NoPureDevice", 1, 0, 0, {"0x52 D3DFMT_D24S8", "0x42 D3DFMT_D24S8"}, true, false,
     D3DFMT_D24S8},
    {"SoftwareFallback", 2, 0, 0, {"0x52 D3DFMT_D24S8", "0x42 D3DFMT_D24S8", "0x22 D3DFMT_D24S8"},
     true, true, D3DFMT_D24S8},
    {"SixteenBitDepth", 3, 0, 0,
     {"0x52 D3DFMT_D24S8", "0x42 D3DFMT_D24S8", "0x22 D3DFMT_D24S8", "0x52 D3DFMT_D16"}, true,
     false, D3DFMT_D16},
    {"EveryAttemptFails", 6, 0, 0,
     {"0x52 D3DFMT_D24S8", "0x42 D3DFMT_D24S8", "0x22 D3DFMT_D24S8", "0x52 D3DFMT_D16",
      "0x42 D3DFMT_D16", "0x22 D3DFMT_D16"},
     false, false, D3DFMT_UNKNOWN},
    {"OnlySixteenBitOutsideFullScreen", 0, 0, COMPAT_DEPTH_16_OUTSIDE_FULLSCREEN,
     {"0x52 D3DFMT_D16"}, true, false, D3DFMT_D16},
    // Software processing as the base: a pure device is refused.
    {"NoVertexShaders", 0, GR_DEVCAP_VS_11, 0, {"0x32 D3DFMT_D24S8", "0x22 D3DFMT_D24S8"}, true,
     true, D3DFMT_D24S8},
    {"HardwareProcessingOff", 0, 0, COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING,
     {"0x32 D3DFMT_D24S8", "0x22 D3DFMT_D24S8"}, true, true, D3DFMT_D24S8},
};
// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DxDeviceFallbackTest, ::testing::ValuesIn(kDxDevFallbackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DxDeviceTest, ResetOfAStillLostDeviceWaitsWithoutCallingReset) {
    ASSERT_TRUE(DxDevCreateOrReset(&m_context));
    D3dRecordInjectFault(D3D_FAULT_LOST_AT_NEXT_CALL);
    // The fault takes effect only at the next device call, so any call will do; this one is there
    // to trigger the loss.
    m_context.device->SetRenderState(D3DRS_ZENABLE, 0);
    D3dRecordClearLog();
    s_dxDevTestEvents.clear();

    EXPECT_FALSE(DxDevCreateOrReset(&m_context));
    EXPECT_TRUE(m_context.devLost);
    // Two cooperative level queries and no Reset: while the answer is still D3DERR_DEVICELOST, a
    // Reset is not attempted.
    EXPECT_EQ(DxDevTestDeviceCalls(), std::vector<std::string>(2, "TestCooperativeLevel() -> D3DERR_DEVICELOST"));
    // The resources are released even though the reset cannot go ahead, and nothing is restored
    // until one succeeds.
    EXPECT_EQ(s_dxDevTestEvents, kDxDevTestRelease);

    // Once it can be reset, the next attempt brings it back.
    D3dRecordAllowReset();
    EXPECT_TRUE(DxDevCreateOrReset(&m_context));
    EXPECT_FALSE(m_context.devLost);
}

TEST_F(DxDeviceTest, FailedResetTriesBothDepthsAndLeavesTheDeviceLost) {
    ASSERT_TRUE(DxDevCreateOrReset(&m_context));
    // Two failures, one for each depth format. After the first, the device answers
    // D3DERR_DEVICENOTRESET, which allows another Reset, unlike D3DERR_DEVICELOST in the test
    // above.
    D3dRecordInjectFault(D3D_FAULT_RESET, 2);
    D3dRecordClearLog();
    s_dxDevTestEvents.clear();

    EXPECT_FALSE(DxDevCreateOrReset(&m_context));

    std::vector<std::string> resets;
    for (const std::string& line : DxDevTestDeviceCalls())
        resets.push_back(line.substr(0, line.find('(')) + line.substr(line.rfind(" -> ")));
    const std::vector<std::string> expected = {
        "TestCooperativeLevel -> D3D_OK",
        "Reset -> D3DERR_NOTAVAILABLE",
        "TestCooperativeLevel -> D3DERR_DEVICENOTRESET",
        "Reset -> D3DERR_NOTAVAILABLE",
    };
    EXPECT_EQ(resets, expected);
    EXPECT_TRUE(m_context.devLost);
    EXPECT_EQ(s_dxDevTestEvents, kDxDevTestRelease);
    InputEvent record{};
    // The input layer is told of completed resets only; a failed one leaves no record.
    EXPECT_FALSE(InputGetNextRecord(&record));
}

TEST_F(DxDeviceTest, AnAdapterWithoutShaderModelThreeKeepsTheDeviceLost) {
    m_context.desc.devCaps &= ~GR_DEVCAP_PS_30;
    EXPECT_FALSE(DxDevCreateOrReset(&m_context));
    // The device object exists but stays marked lost, so a non-null pointer alone does not mean
    // that the device may be used; devLost has to be checked as well.
    EXPECT_NE(m_context.device, nullptr);
    EXPECT_TRUE(m_context.devLost);
    EXPECT_EQ(s_dxDevTestEvents, kDxDevTestRelease);  // nothing restored
}

// A context with a window stand-in for the present path, which touches
// only the device; the window is never called.
class DxDevicePresentTest : public DxDeviceTest {
protected:
    void SetUp() override {
        DxDeviceTest::SetUp();
        ASSERT_TRUE(DxDevCreateOrReset(&m_context));
        m_context.devWindow = reinterpret_cast<HWND>(&m_context);
        // A known start value, so that a test can tell one advance (2) from none or several.
        m_context.frameCounter = 1;
        D3dRecordClearLog();
        s_dxDevTestEvents.clear();
    }
    void TearDown() override {
        m_context.devWindow = nullptr;
        DxDeviceTest::TearDown();
    }
    uint32_t Present(uint32_t resetFlag) {
        const GrCmdValue cmd{{sizeof(GrCmdValue), GR_CMD_PRESENT}, resetFlag};
        return DxDevPresent(&m_context, cmd);
    }
};

TEST_F(DxDevicePresentTest, PresentsEndsTheFrameAndAdvancesTheCounter) {
    // The scene is left open on purpose: Present has to close it, which the log shows as EndScene
    // ahead of the Present call.
    ASSERT_EQ(DxDevBeginScene(&m_context), uint32_t(GR_RESULT_OK));
    // Any value but zero, so that the per-frame count going back to 0 can be seen.
    m_context.textureBytesFrame = 1000;
    EXPECT_EQ(Present(0), uint32_t(GR_RESULT_OK));
    const std::vector<std::string> expected = {"BeginScene() -> D3D_OK", "EndScene() -> D3D_OK",
                                               "Present(null, null, null, null) -> D3D_OK"};
    EXPECT_EQ(DxDevTestDeviceCalls(), expected);
    EXPECT_EQ(s_dxDevTestEvents,
              std::vector<std::string>({"frame end buffers", "frame end stereo"}));
    EXPECT_FALSE(m_context.inScene);
    EXPECT_EQ(m_context.frameCounter, 2u);
    EXPECT_EQ(m_context.textureBytesFrame, 0u);
    EXPECT_GE(m_context.sceneTime, 0.0f);
    EXPECT_LT(m_context.sceneTime, 28800.0f);
}

TEST_F(DxDevicePresentTest, AResetSinceTheLastPresentSkipsPresentButEndsTheFrame) {
    // The largest 32-bit value: adding one wraps to 0, which the counter skips, so the next frame
    // is 1.
    m_context.frameCounter = 0xFFFFFFFF;
    EXPECT_EQ(Present(1), uint32_t(GR_RESULT_OK));
    // No device call is made, yet the frame-end hooks run and the counter moves on: a skipped
    // frame still counts as a frame.
    EXPECT_EQ(DxDevTestDeviceCalls(), std::vector<std::string>());
    EXPECT_EQ(s_dxDevTestEvents,
              std::vector<std::string>({"frame end buffers", "frame end stereo"}));
    EXPECT_EQ(m_context.frameCounter, 1u);  // never 0
}

TEST_F(DxDevicePresentTest, LossAtPresentIsRecordedAndDriverErrorsReachTheInputLayer) {
    D3dRecordInjectFault(D3D_FAULT_LOST_AT_PRESENT);
    m_context.driverError = true;
    // A loss during Present is not reported through the result, which stays GR_RESULT_OK; the
    // caller learns of it from devLost.
    EXPECT_EQ(Present(0), uint32_t(GR_RESULT_OK));
    EXPECT_TRUE(m_context.devLost);
    // The flag is used up by the present: it becomes one notice for the input layer and is
    // cleared.
    EXPECT_FALSE(m_context.driverError);
    InputEvent record{};
    ASSERT_TRUE(InputGetNextRecord(&record));
    EXPECT_EQ(record.kind, uint32_t(INPUT_EVENT_DEVICE_NOTICE));

    // A lost device is not presented again until it is back.
    D3dRecordClearLog();
    EXPECT_EQ(Present(0), uint32_t(GR_RESULT_OK));
    EXPECT_EQ(DxDevTestDeviceCalls(), std::vector<std::string>());
}

TEST_F(DxDeviceTest, FailedCallsReportTheirResultAsAnAssertion) {
    DxCheckResult(D3D_OK, "file.cpp", 1);
    // S_FALSE is a success code despite its name, so it must pass without an assertion, as D3D_OK
    // does; only the third call reports one.
    DxCheckResult(S_FALSE, "file.cpp", 2);
    DxCheckResult(D3DERR_INVALIDCALL, "file.cpp", 3);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>({"!FAILED(result), result = 0x8876086c"}));
    // Without this the fixture's TearDown would find the expected assertion and fail the test.
    m_asserts.Clear();
}

TEST(DxDeviceDriverTest, KindsWithoutAHandlerAreUnhandledAndOwnKindsCannotBeReplaced) {
    CAssertCatcher asserts;
    IGrDdiDriver* driver = DxDevDriver();
    // The handler table outlives the test, so the real handler is kept here and put back below.
    // Installing null makes the kind unhandled.
    const FDxCommand saved = DxDevSetCommand(GR_CMD_CLEAR, nullptr);
    const GrCmdClear clear{{sizeof(GrCmdClear), GR_CMD_CLEAR}, GR_CLEAR_COLOR, 0};
    EXPECT_EQ(driver->Clear(clear), uint32_t(GR_RESULT_UNHANDLED));

    // The answer shows two things at once: that the handler ran, and whether it was given a
    // context. Without one it returns the command's own kind, with one GR_RESULT_INVALID.
    DxDevSetCommand(GR_CMD_CLEAR, [](DxContext* context, const GrCmd& cmd) {
        return context ? uint32_t(GR_RESULT_INVALID) : cmd.type;
    });
    EXPECT_EQ(driver->Clear(clear), uint32_t(GR_CMD_CLEAR));  // no context yet
    DxDevSetCommand(GR_CMD_CLEAR, saved);

    // A refused kind gives null and one assertion, and the driver's own Present still answers
    // below with GR_RESULT_NO_DEVICE, not GR_RESULT_UNHANDLED.
    EXPECT_EQ(DxDevSetCommand(GR_CMD_PRESENT, nullptr), nullptr);
    EXPECT_EQ(asserts.Count(), 1u);
    const GrCmdValue present{{sizeof(GrCmdValue), GR_CMD_PRESENT}, 0};
    EXPECT_EQ(driver->Present(present), uint32_t(GR_RESULT_NO_DEVICE));
    EXPECT_EQ(driver->DestroyDevice(), uint32_t(GR_RESULT_NO_DEVICE));
}

// The whole life of the layer through the executor's driver, on a real
// game window: creation, the first application of changes, a loss at
// present and its recovery by the next scene, destruction.
TEST(DxDeviceWindowTest, LostDeviceComesBackAtTheNextSceneThroughTheDriver) {
    if (!CWin32TestDisplay::Start())
        GTEST_SKIP() << "no virtual X server";
    CAssertCatcher asserts;
    const ED3dBackend backend = D3dSelectedBackend();
    D3dSelectBackend(D3D_BACKEND_RECORD);
    D3dRecordReset();
    // Has to be installed before GrDevCreate, which reaches the context's creation through the
    // driver.
    DdiSetDriver(DxDevDriver());
    InputReset();

    CIGrDevice* front = GrDevCreate(0, 0);
    ASSERT_NE(front, nullptr);
    // Borrowed from the driver layer, which frees it when the front end is released; it must not
    // be used after that.
    DxContext* context = s_dxContext;
    ASSERT_NE(context, nullptr);
    EXPECT_NE(context->devWindow, nullptr);
    EXPECT_EQ(context->devMode, uint32_t(GR_MODE_WINDOWED));
    EXPECT_EQ(context->device, nullptr);  // created by the first change

    GrDevSetMode(GR_MODE_WINDOWED);
    EXPECT_TRUE(GrDevApplySettings());
    ASSERT_NE(context->device, nullptr);
    EXPECT_FALSE(context->devLost);
    EXPECT_NE(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX), 0u);

    D3dRecordInjectFault(D3D_FAULT_LOST_AT_PRESENT);
    const GrCmdValue present{{sizeof(GrCmdValue), GR_CMD_PRESENT}, 0};
    // Sent straight to the driver, without going through the front end's own present.
    EXPECT_EQ(DxDevDriver()->Present(present), uint32_t(GR_RESULT_OK));
    EXPECT_TRUE(context->devLost);

    // Still lost: the scene cannot open.
    EXPECT_EQ(DxDevBeginScene(context), uint32_t(GR_RESULT_DEVICE_LOST));
    D3dRecordAllowReset();
    const uint32_t resets = GrDevGetResetCount();
    D3dRecordClearLog();
    // Opening a scene is what brings the device back: the same call that failed above now resets
    // the device first, and the front end counts that reset.
    EXPECT_EQ(DxDevBeginScene(context), uint32_t(GR_RESULT_OK));
    EXPECT_FALSE(context->devLost);
    EXPECT_EQ(GrDevGetResetCount(), resets + 1);
    EXPECT_NE(std::string(D3dRecordLog()).find(".Reset("), std::string::npos);
    DxDevEndScene(context);

    GrDevRelease(front);
    EXPECT_EQ(s_dxContext, nullptr);
    EXPECT_EQ(s_dxVisibleWindows, 0u);
    // The last visible game window going away ends the message loop.
    bool quit = false;
    // Empties the whole queue rather than stopping at the first message, and remembers whether
    // WM_QUIT was among them.
    for (WinMsg msg{}; WinPeekMessage(&msg, true);)
        quit |= msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
    DdiSetDriver(nullptr);
    DdiReleaseThread();
    InputReset();
    // Counted after the front end, the driver and the thread's state are gone, so any Direct3D
    // object still alive is a leak. The backend is switched back only after the count.
    EXPECT_EQ(D3dRecordLiveObjects(), 0u);
    D3dSelectBackend(backend);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>());
}

}  // namespace
