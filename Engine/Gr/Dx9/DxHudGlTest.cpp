// A HUD page drawn by the surfaceless GL backend, against its expected
// picture.

#include "Engine/Gr/Dx9/DxHud.h"
#include "Engine/Gr/Dx9/DxRecordTestUtil.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Kits/D3d9/D3d9GlTestDevice.h"
#include "Kits/Win32/Win32FontTestUtil.h"
#include "Tests/TestPicture.h"

#include <cmath>
#include <string>

namespace {

constexpr uint32_t kDxHudGlWidth = 400;
constexpr uint32_t kDxHudGlHeight = 200;

// A 400 x 200 back buffer; graphs on a front end of the test driver.
class DxHudGlTest : public CD3d9GlTestDevice {
protected:
    void SetUp() override {
        CD3d9GlTestDevice::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WIN32_TEST_REQUIRE_FONT(WinFontDesc{16, 0, false, "Verdana"});
        m_device.reset();
        D3DPRESENT_PARAMETERS parameters = Parameters(kDxHudGlWidth, kDxHudGlHeight);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device), D3D_OK);
        m_device.reset(device);
        m_front.Begin();
        m_context.device = device;
        DxMirrorForget();
        const GrCmdValue on{{sizeof(GrCmdValue), GR_CMD_SET_PERF_HUD}, 1};
        ASSERT_EQ(DxHudSetCommand(&m_context, on.hdr), uint32_t(GR_RESULT_OK));
    }
    void TearDown() override {
        DxHudDestroy(&m_context);
        GrPerfGraphRelease(m_graph);
        m_front.End();
        m_device.reset();
    }

    CDxRecordTestFront m_front;
    DxContext m_context;
    CIGrPerfGraph* m_graph = nullptr;
};

// Two series over 0 to 100 (a wave and a ramp that passes the maximum),
// two toggles of which the second is off, over a dark blue frame.
TEST_F(DxHudGlTest, APageOverTheFrame) {
    const char16_t* const names[] = {u"Time", u"Smooth time"};
    const uint32_t colors[] = {0xFF4040FF, 0xFFFFFF00};
    const char16_t* const toggles[] = {u"Shadows", u"Water"};
    m_graph = GrPerfGraphCreate(u"Frame Time (ms)", 2, names, colors, {0, 100}, 2, toggles);
    ASSERT_NE(m_graph, nullptr);
    const int32_t id = m_graph->DdiId();
    const float first[] = {0, 0};
    DxHudAddSample(m_context.hud, id, first);
    DxDevDrawHud(&m_context);  // lays the page out
    DxHudKey(m_context.hud, '1');
    for (int i = 0; i < 64; ++i) {
        const float values[] = {50 + 40 * std::sin(float(i) / 5), float(i) * 2};
        DxHudAddSample(m_context.hud, id, values);
    }
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF101040, 1, 0), D3D_OK);
    DxDevDrawHud(&m_context);
#ifdef KX_SOURCE_DIR
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Gr/Dx9/Pictures/DxHudPage.ppm",
                                   kDxHudGlWidth, kDxHudGlHeight, BackBufferRgb(), 2, 1));
#endif
}

}  // namespace
