// The GL backend on a window of the virtual display: Present shows the back
// buffer the right way up.

#include "Kits/Win32/Win32TestDisplay.h"

#include "Kits/D3d9/D3d9.h"

namespace {

int64_t GlWindowTestProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    return WinDefWindowProc(window, message, wParam, lParam);
}

struct SGlWindowTestRelease {
    void operator()(ID3dUnknown* object) const { object->Release(); }
};

// Presents a back buffer cleared red above and blue below; what went wrong,
// empty when the window showed it.
std::string GlWindowTestPresent() {
    const int32_t width = 64;
    const int32_t height = 32;
    if (!CWin32TestDisplay::Start())
        return "Xvfb did not start";
    WinRegisterClass({"D3d9GlWindowTest", 0, GlWindowTestProc, WIN_BACKGROUND_NONE});
    HWND window = WinCreateWindow(0, "D3d9GlWindowTest", "GL", WS_POPUP | WS_VISIBLE,
                                  {0, 0, width, height}, nullptr);
    if (!window)
        return "no window";
    WinFlush();
    D3dSelectBackend(D3D_BACKEND_GL_WINDOW);
    std::unique_ptr<IDirect3D9, SGlWindowTestRelease> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    if (!d3d)
        return "no Direct3D object";
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = true;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* created = nullptr;
    if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &parameters, &created) != D3D_OK)
        return "no device";
    std::unique_ptr<IDirect3DDevice9, SGlWindowTestRelease> device(created);
    // A zero size becomes the window's.
    if (parameters.BackBufferWidth != uint32_t(width) ||
        parameters.BackBufferHeight != uint32_t(height))
        return "the back buffer is not the window's size";
    const D3DRECT top = {0, 0, width, height / 2};
    const D3DRECT bottom = {0, height / 2, width, height};
    if (device->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0) != D3D_OK ||
        device->Clear(1, &bottom, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0) != D3D_OK)
        return "clear failed";
    std::string expected;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            expected += y < height / 2 ? std::string("\xFF\x00\x00", 3) : std::string("\x00\x00\xFF", 3);
    }
    CWin32TestClient client;
    Window native = Window(WinGetNativeWindow(window));
    bool presented = true;
    bool shown = TestPumpUntil(
        "the presented frame", [&] { return client.Screenshot(native, width, height) == expected; },
        [&](int) { presented = presented && device->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK; });
    if (!presented)
        return "present failed";
    return shown ? "" : "the window does not show the frame upright";
}

TEST(D3d9GlWindowTest, PresentShowsTheBackBufferUpright) {
    TEST_REQUIRE(TestHasProgram("Xvfb"), "Xvfb is not installed");
    // SDL (its D-Bus connection) and the GLX driver keep allocations for the
    // whole process that the leak checker would report: the window work, the
    // virtual display included, runs in a fresh process of its own.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string failure = GlWindowTestPresent();
            fprintf(stderr, "%s\n", failure.c_str());
            _exit(failure.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
