// The game window's hardware cursor: the image converted from the client's
// format, the cursor built from it with its hot spot, shown on pointer
// moves, and gone with the image and with the device.

// First: it includes GoogleTest before Xlib.
#include "Kits/Win32/Win32TestDisplay.h"

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxContext.h"
#include "Engine/Gr/Dx9/DxWindowTestUtil.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t DX_CURSOR_TEST_PIXELS = DDI_TEXDIMS_CURSOR_CX * DDI_TEXDIMS_CURSOR_CY;

// A cursor-sized image of one format: the first pixel first, every other
// pixel other (each bytesPerPixel bytes, little-endian).
std::vector<uint8_t> DxCursorTestImage(uint32_t bytesPerPixel, uint32_t first, uint32_t other) {
    std::vector<uint8_t> bytes(DX_CURSOR_TEST_PIXELS * bytesPerPixel);
    for (uint32_t i = 0; i < DX_CURSOR_TEST_PIXELS; ++i)
        memcpy(&bytes[i * bytesPerPixel], i ? &other : &first, bytesPerPixel);
    return bytes;
}

// An opaque image of one colour in the cursor's own format.
std::vector<uint8_t> DxCursorTestPlainImage() {
    return DxCursorTestImage(4, 0xFF336699, 0xFF336699);
}

class DxCursorImageTest : public testing::Test {
protected:
    void TearDown() override { DxDevSetCursorImage(nullptr, GR_FORMAT_ARGB_8888, 0, 0); }
};

TEST_F(DxCursorImageTest, ImagesOfOtherFormatsBecomeArgb8888TopRowFirst) {
    const struct {
        const char* name;
        uint32_t format;
        uint32_t bytesPerPixel;
        uint32_t first;
        uint32_t other;
        uint32_t firstArgb;
        uint32_t otherArgb;
    } cases[] = {
        {"ARGB 4444", GR_FORMAT_ARGB_4444, 2, 0x8F40, 0x0FFF, 0x88FF4400, 0x00FFFFFF},
        {"XRGB 8888", GR_FORMAT_XRGB_8888, 4, 0x00123456, 0x7F000000, 0xFF123456, 0xFF000000},
        {"RGB 565", GR_FORMAT_RGB_565, 2, 0xF800, 0x001F, 0xFFFF0000, 0xFF0000FF},
        {"ARGB 8888", GR_FORMAT_ARGB_8888, 4, 0x80123456, 0x00ABCDEF, 0x80123456, 0x00ABCDEF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> image = DxCursorTestImage(c.bytesPerPixel, c.first, c.other);
        EXPECT_EQ(DxDevSetCursorImage(image.data(), c.format, DDI_TEXDIMS_CURSOR_CX, DDI_TEXDIMS_CURSOR_CY),
                  uint32_t(GR_RESULT_OK));
        const uint32_t* cursor = DxDevGetCursorImage();
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor[0], c.firstArgb);
        EXPECT_EQ(cursor[1], c.otherArgb);
        EXPECT_EQ(cursor[DX_CURSOR_TEST_PIXELS - 1], c.otherArgb);
    }
    EXPECT_EQ(DxDevSetCursorImage(nullptr, GR_FORMAT_ARGB_8888, 0, 0), uint32_t(GR_RESULT_OK));
    EXPECT_EQ(DxDevGetCursorImage(), nullptr);
}

TEST_F(DxCursorImageTest, OtherSizesAssertAndKeepTheImage) {
    const std::vector<uint8_t> plain = DxCursorTestPlainImage();
    ASSERT_EQ(DxDevSetCursorImage(plain.data(), GR_FORMAT_ARGB_8888, 32, 32), uint32_t(GR_RESULT_OK));
    const std::vector<uint8_t> other = DxCursorTestImage(4, 0xFFFFFFFF, 0xFFFFFFFF);
    const uint32_t sizes[][2] = {{16, 32}, {32, 64}, {0, 0}};
    for (const auto& size : sizes) {
        CAssertCatcher catcher;
        EXPECT_EQ(DxDevSetCursorImage(other.data(), GR_FORMAT_ARGB_8888, size[0], size[1]),
                  uint32_t(GR_RESULT_OK));
        EXPECT_TRUE(catcher.Saw("dims.x == DDI_TEXDIMS_CURSOR_CX && dims.y == DDI_TEXDIMS_CURSOR_CY"))
            << size[0] << " x " << size[1];
    }
    const uint32_t* cursor = DxDevGetCursorImage();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor[0], 0xFF336699u);
}

// The device on the recording backend with its game window. The test holds
// SDL's video too, to see which cursor SDL shows. The virtual display has
// no session bus, which SDL would otherwise try to start (and that failed
// start leaks a block of the bus library).
class DxCursorTest : public testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        CDxWindowTestSession::Begin();
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        GrDevSetMode(GR_MODE_WINDOWED);
        ASSERT_TRUE(GrDevApplySettings());
        ASSERT_NE(s_dxContext, nullptr);
        m_context = s_dxContext;
        ASSERT_NE(m_context->devWindow, nullptr);
        // Only after the window layer's display: SDL puts back the X11 error
        // handler it found when its video ends.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_holdsSdl = true;
        m_arrow = SDL_GetDefaultCursor();
    }
    void TearDown() override {
        DxDevSetCursorImage(nullptr, GR_FORMAT_ARGB_8888, 0, 0);
        if (m_device)
            GrDevRelease(m_device);
        CDxWindowTestSession::End();
        if (m_holdsSdl) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_Quit();
        }
    }

    void SetPlainImage() {
        const std::vector<uint8_t> plain = DxCursorTestPlainImage();
        ASSERT_EQ(DxDevSetCursorImage(plain.data(), GR_FORMAT_ARGB_8888, 32, 32), uint32_t(GR_RESULT_OK));
    }
    // Whether SDL shows a cursor other than its arrow.
    bool SdlShowsColorCursor() const {
        return SDL_GetCursor() != m_arrow && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    }

    CTestEnvVar m_bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    CIGrDevice* m_device = nullptr;
    DxContext* m_context = nullptr;
    SDL_Cursor* m_arrow = nullptr;
    bool m_holdsSdl = false;
};

TEST_F(DxCursorTest, CursorChangesBuildTheCursorAndPointerMovesShowIt) {
    ASSERT_NO_FATAL_FAILURE(SetPlainImage());
    EXPECT_EQ(m_context->cursor, nullptr) << "built by the next cursor change";
    ASSERT_TRUE(DxDevApplyChanges(m_context, DX_CHANGES_CURSOR));
    ASSERT_NE(m_context->cursor, nullptr);
    EXPECT_TRUE(SdlShowsColorCursor());
    SDL_SetCursor(m_arrow);
    WinSendMessage(m_context->devWindow, WM_MOUSEMOVE, 0, 5 | 6 << 16);
    EXPECT_TRUE(SdlShowsColorCursor()) << "a pointer move shows the hardware cursor again";
}

TEST_F(DxCursorTest, HotSpotChangeRebuildsAtOnce) {
    // The image alone changes no cursor; the hot spot builds it at once.
    ASSERT_NO_FATAL_FAILURE(SetPlainImage());
    DxDevSetCursorHotspot(m_context, 7, 9);
    EXPECT_EQ(m_context->cursorHotX, 7);
    EXPECT_EQ(m_context->cursorHotY, 9);
    ASSERT_NE(m_context->cursor, nullptr);
    EXPECT_TRUE(SdlShowsColorCursor());
    // And takes it away at once when the image is gone.
    DxDevSetCursorImage(nullptr, GR_FORMAT_ARGB_8888, 0, 0);
    EXPECT_NE(m_context->cursor, nullptr);
    DxDevSetCursorHotspot(m_context, 0, 0);
    EXPECT_EQ(m_context->cursor, nullptr);
    EXPECT_FALSE(SdlShowsColorCursor());
}

TEST_F(DxCursorTest, ClearedImageLeavesTheWindowWithoutHardwareCursor) {
    ASSERT_NO_FATAL_FAILURE(SetPlainImage());
    DxDevUpdateCursor(m_context);
    ASSERT_NE(m_context->cursor, nullptr);
    DxDevSetCursorImage(nullptr, GR_FORMAT_ARGB_8888, 0, 0);
    DxDevUpdateCursor(m_context);
    EXPECT_EQ(m_context->cursor, nullptr);
    EXPECT_FALSE(SdlShowsColorCursor());
    WinSendMessage(m_context->devWindow, WM_MOUSEMOVE, 0, 0);
    EXPECT_FALSE(SdlShowsColorCursor()) << "no hardware cursor to show";
}

TEST_F(DxCursorTest, DeviceDestructionReleasesTheCursor) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_holdsSdl = false;
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    ASSERT_NO_FATAL_FAILURE(SetPlainImage());
    DxDevUpdateCursor(m_context);
    ASSERT_NE(m_context->cursor, nullptr);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_VIDEO)) << "the cursor runs SDL's video";
    GrDevRelease(m_device);
    m_device = nullptr;
    EXPECT_EQ(s_dxContext, nullptr);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO)) << "the cursor is gone with the device";
}

}  // namespace
