// The window backend's desktop and modes before its first device: the
// virtual display's screen.

#include "Kits/Win32/Win32TestDisplay.h"

#include "Kits/D3d9/D3d9.h"

namespace {

// Compares the adapter's desktop mode with the size of the virtual screen, then holds the modes
// listed for X8R8G8B8 against that desktop. The GL window backend is selected for the
// Direct3DCreate9 call alone; the previous choice is back before the result is asserted, so a
// failed assertion leaves no changed selection to later tests. The deleter calls Release because a
// COM object is counted and must not be deleted directly.
struct SGlModesTestRelease {
    void operator()(ID3dUnknown* object) const { object->Release(); }
};

}  // namespace

TEST(D3d9GlModesTest, BeforeTheFirstDeviceTheWindowBackendReportsTheScreen) {
    TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
    int32_t width = 0;
    int32_t height = 0;
    WinGetScreenSize(&width, &height);
    ASSERT_GT(width, 0);
    const ED3dBackend previous = D3dSelectedBackend();
    D3dSelectBackend(D3D_BACKEND_GL_WINDOW);
    std::unique_ptr<IDirect3D9, SGlModesTestRelease> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    D3dSelectBackend(previous);
    ASSERT_NE(d3d, nullptr);
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_EQ(desktop.Width, uint32_t(width));
    EXPECT_EQ(desktop.Height, uint32_t(height));
    const uint32_t count = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    ASSERT_GT(count, 0u);
    // Gathered over the loop: at least one mode must match the desktop in both width and height.
    bool listed = false;
    for (uint32_t index = 0; index < count; ++index) {
        D3DDISPLAYMODE mode{};
        ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, index, &mode), D3D_OK);
        EXPECT_LE(mode.Width, desktop.Width);
        EXPECT_LE(mode.Height, desktop.Height);
        listed = listed || (mode.Width == desktop.Width && mode.Height == desktop.Height);
    }
    EXPECT_TRUE(listed);
}
