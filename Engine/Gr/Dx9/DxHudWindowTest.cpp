// The performance HUD in the game window on the virtual display, with the
// device on the recording backend: its keys through the window's procedure,
// Alt+S's stereo screenshot, and its drawing at present and read-back.

// First: it includes GoogleTest before Xlib.
#include "Kits/Win32/Win32TestDisplay.h"

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxHud.h"
#include "Engine/Gr/Dx9/DxState.h"
#include "Engine/Gr/Dx9/DxWindowTestUtil.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Tests/LogCatcher.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

uint32_t s_dxHudTestCaptures = 0;
int32_t s_dxHudTestCaptureStatus = 0;

int32_t DxHudTestCapture(void*) {
    ++s_dxHudTestCaptures;
    return s_dxHudTestCaptureStatus;
}

// The driver API with only its screenshot entry.
const SD3dModuleEntry kDxHudTestNvApi[] = {
    {"NvAPI_Stereo_CapturePngImage", reinterpret_cast<void*>(&DxHudTestCapture)},
};

// The shown game window of a device, its HUD switched on with three pages,
// the one of the lowest id shown.
class DxHudWindowTest : public testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        s_dxHudTestCaptures = 0;
        s_dxHudTestCaptureStatus = 0;
        D3dRegisterModule("nvapi64.dll", kDxHudTestNvApi, 1);
        CDxWindowTestSession::Begin();
        D3dRecordSetDesktopMode({1024, 768, 60, D3DFMT_X8R8G8B8});
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        GrDevSetMode(GR_MODE_WINDOWED);
        ASSERT_TRUE(GrDevApplySettings());
        ASSERT_NE(s_dxContext, nullptr);
        m_xid = Window(WinGetNativeWindow(s_dxContext->devWindow));
        ASSERT_TRUE(Win32TestWaitShown(m_client, m_xid, Pump));
        const GrCmdValue on{{sizeof(GrCmdValue), GR_CMD_SET_PERF_HUD}, 1};
        ASSERT_EQ(DxHudSetCommand(s_dxContext, on.hdr), uint32_t(GR_RESULT_OK));
        m_hud = s_dxContext->hud;
        for (CIGrPerfGraph*& graph : m_graphs) {
            const char16_t* const names[] = {u"Value"};
            const uint32_t colors[] = {0xFF00FF00};
            graph = GrPerfGraphCreate(u"Graph", 1, names, colors, {0, 10}, 0, nullptr);
            const float value = 5;
            DxHudAddSample(m_hud, graph->DdiId(), &value);
        }
        for (CIGrPerfGraph* graph : m_graphs)
            m_pages.push_back(uint32_t(graph->DdiId()));
        std::sort(m_pages.begin(), m_pages.end());
        m_hud->current = m_pages[0];
    }
    // The device goes first, with its HUD's pages and their textures: the
    // session's end expects no object of the backend alive.
    void TearDown() override {
        if (m_device)
            GrDevRelease(m_device);
        for (CIGrPerfGraph* graph : m_graphs)
            GrPerfGraphRelease(graph);
        CDxWindowTestSession::End();
        D3dRegisterModule(nullptr, nullptr, 0);
    }

    static void Pump() {
        bool quit = false;
        InputPumpMessages(&quit);
    }
    [[nodiscard]] ::testing::AssertionResult PumpUntilEmpty() {
        return Win32TestPumpUntil("an empty queue", [] {
            WinMsg msg;
            return !WinPeekMessage(&msg, false);
        }, Pump);
    }
    // Taps the key and handles what it made.
    [[nodiscard]] ::testing::AssertionResult Tap(KeySym key, unsigned state = 0) {
        m_client.Tap(m_xid, key, state);
        return PumpUntilEmpty();
    }
    // The page of the i-th lowest id.
    uint32_t Shown(uint32_t i) const { return m_pages[i]; }
    uint32_t Toggles() const { return m_hud->pages[m_hud->current]->toggles; }

    CWin32TestClient m_client;
    Window m_xid = 0;
    CIGrDevice* m_device = nullptr;
    DxHud* m_hud = nullptr;
    CIGrPerfGraph* m_graphs[3] = {};
    std::vector<uint32_t> m_pages;
};

TEST_F(DxHudWindowTest, TabAndShiftTabSwitchPages) {
    ASSERT_TRUE(Tap(XK_Tab));
    EXPECT_EQ(m_hud->current, Shown(1));
    m_client.Key(m_xid, XK_Shift_L, true);
    ASSERT_TRUE(Tap(XK_Tab, ShiftMask));
    EXPECT_EQ(m_hud->current, Shown(0));
    ASSERT_TRUE(Tap(XK_Tab, ShiftMask));
    EXPECT_EQ(m_hud->current, Shown(2));
    m_client.Key(m_xid, XK_Shift_L, false, ShiftMask);
    ASSERT_TRUE(PumpUntilEmpty());
    ASSERT_TRUE(Tap(XK_Tab));
    EXPECT_EQ(m_hud->current, Shown(0));
}

TEST_F(DxHudWindowTest, AltWithADigitOrLetterFlipsAToggle) {
    ASSERT_TRUE(Tap(XK_3, Mod1Mask));
    EXPECT_EQ(Toggles(), ~0x8u);
    ASSERT_TRUE(Tap(XK_w, Mod1Mask));
    EXPECT_EQ(Toggles(), ~0x9u);
    ASSERT_TRUE(Tap(XK_3));  // without Alt: a character for the game
    EXPECT_EQ(Toggles(), ~0x9u);
    EXPECT_EQ(s_dxHudTestCaptures, 0u);
}

// Alt+S takes a stereo screenshot (and flips toggle 28); Alt+Shift+S does
// neither.
TEST_F(DxHudWindowTest, AltSCapturesAStereoScreenshot) {
    ASSERT_NE(s_dxContext->devStereoManager, nullptr);
    ASSERT_TRUE(Tap(XK_s, Mod1Mask));
    EXPECT_EQ(s_dxHudTestCaptures, 1u);
    EXPECT_EQ(Toggles(), ~(1u << 28));
    ASSERT_TRUE(Tap(XK_s, Mod1Mask | ShiftMask));
    EXPECT_EQ(s_dxHudTestCaptures, 1u);
    CLogCatcher log;
    s_dxHudTestCaptureStatus = -1;
    ASSERT_TRUE(Tap(XK_s, Mod1Mask));
    EXPECT_EQ(s_dxHudTestCaptures, 2u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Stereo capture failed: -1"));
}

// Without a HUD Alt+S still captures.
TEST_F(DxHudWindowTest, AltSWithoutAHud) {
    DxHudDestroy(s_dxContext);
    ASSERT_TRUE(Tap(XK_s, Mod1Mask));
    ASSERT_TRUE(Tap(XK_Tab));
    EXPECT_EQ(s_dxHudTestCaptures, 1u);
}

// The HUD's draws come before the frame is shown and before the back
// buffer is read.
TEST_F(DxHudWindowTest, PresentAndReadBackDrawTheHud) {
    D3dRecordClearLog();
    const GrCmdValue present{{sizeof(GrCmdValue), GR_CMD_PRESENT}, 0};
    ASSERT_EQ(DxDevPresent(s_dxContext, present), uint32_t(GR_RESULT_OK));
    const GrCmdReadPixels read{{sizeof(GrCmdReadPixels), GR_CMD_READ_PIXELS}, nullptr, 0, 0, 0, nullptr};
    ASSERT_EQ(DxStateReadPixels(s_dxContext, read), uint32_t(GR_RESULT_OK));
    std::vector<std::string> order = D3dRecordTestCallsIf([](const std::string& line) {
        return line.find(".DrawPrimitiveUP(D3DPT_LINESTRIP") != std::string::npos ||
               line.find(".Present(") != std::string::npos ||
               line.find(".GetRenderTargetData(") != std::string::npos;
    });
    for (std::string& call : order)
        call.erase(call.find('('));
    EXPECT_EQ(order, (std::vector<std::string>{"DrawPrimitiveUP", "Present", "DrawPrimitiveUP",
                                               "GetRenderTargetData"}));
}

}  // namespace
