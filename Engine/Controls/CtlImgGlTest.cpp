// Image controls in their states on EGL, through the capture-mode harness:
// one artwork of eight coloured cells (four columns, two rows) stretched,
// fitted, cropped from the centre and from the origin, shown through a
// texture window, and replaced by a one-colour material.

#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Tests/TestPicture.h"

#include <array>
#include <string>

namespace {

constexpr uint32_t CTL_IMG_GL_ART_WIDTH = 64, CTL_IMG_GL_ART_HEIGHT = 32;
// Top row left to right, then the bottom row.
constexpr std::array<uint32_t, 8> CTL_IMG_GL_CELLS = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                                      0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF808080};
constexpr uint32_t CTL_IMG_GL_REPLACED = 0xFFFF8000;

class CtlImgGlTest : public CCtlReplayTest {
protected:
    void ReleaseResources() override {
        // The images release their references with the frame system.
        StopReplay();
        GrModelFlushFrees();
        GrMaterialRelease(m_art);
        GrTextureRelease(m_artTexture);
        CCtlReplayTest::ReleaseResources();
    }
    // The artwork: a texture of eight cells of 16 x 16 texels.
    void MakeArt() {
        const ImgDims dims = {CTL_IMG_GL_ART_WIDTH, CTL_IMG_GL_ART_HEIGHT};
        uint8_t** bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT,
                                     false);
        auto* texels = reinterpret_cast<uint32_t*>(bits[0]);
        for (uint32_t y = 0; y < dims.y; ++y)
            for (uint32_t x = 0; x < dims.x; ++x)
                texels[y * dims.x + x] = CTL_IMG_GL_CELLS[(y / 16) * 4 + x / 16];
        m_artTexture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                       GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        ImgMemFree(bits);
        ASSERT_NE(m_artTexture, nullptr);
        m_art = GrMaterialCreateFromTexture(m_artTexture, 0, FRAME_UI_MATERIAL_FLAGS, 0);
        ASSERT_NE(m_art, nullptr);
    }
    // A 200 x 200 image of the 2:1 artwork with its bottom-left corner at
    // (x, y).
    uint32_t Image(uint32_t screen, float x, float y, uint32_t style, Vec2 uvSize = {1, 1},
                   Vec2 uvOrigin = {0, 0}) const {
        CtlImgRecord record = {m_art, uvSize, uvOrigin, {128, 64}};
        const uint32_t id = FrameCreate(screen, style, 0, CtlImgFrameProc, &record);
        FrameSetPosAndSize(id, {x, y}, {200, 200});
        return id;
    }

    CIGrTexture* m_artTexture = nullptr;
    CIGrMaterial* m_art = nullptr;
};

TEST_F(CtlImgGlTest, ImagesShowTheirArtworkStretchedFittedCroppedAndWindowed) {
    StartReplay(FrameReplayTestRecord({{}}));
    MakeArt();
    const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    Image(screen, 62, 420, 0);
    Image(screen, 412, 420, CTL_IMG_STYLE_FIT);
    Image(screen, 762, 420, CTL_IMG_STYLE_CROP_CENTER);
    Image(screen, 62, 120, CTL_IMG_STYLE_CROP_ORIGIN);
    Image(screen, 412, 120, 0, {0.5f, 0.5f}, {0.5f, 0.5f});
    const uint32_t replaced = Image(screen, 762, 120, 0);
    CtlImgRecord record = {Colour(CTL_IMG_GL_REPLACED), {1, 1}, {0, 0}, {8, 8}};
    FrameSendMsg(replaced, CTL_IMG_MSG_SET_IMAGE, &record, nullptr);
    RunReplay();
    const std::string rgb = Capture(0);
    ASSERT_FALSE(rgb.empty());

    struct Case {
        const char* what;
        float x, y;
        uint32_t cell;  // index into the cells; 8 the replaced colour, 9 the ground
    };
    const Case cases[] = {
        {"stretched, top left", 87, 570, 0},
        {"stretched, bottom right", 237, 470, 7},
        {"fitted, top left", 437, 545, 0},
        {"fitted, bottom right", 587, 495, 7},
        {"fitted, above the quad", 437, 600, 9},
        {"fitted, below the quad", 587, 440, 9},
        {"centred crop, left", 787, 570, 1},
        {"centred crop, right", 937, 470, 6},
        {"origin crop, left", 87, 270, 0},
        {"origin crop, right", 237, 170, 5},
        {"window, left", 437, 220, 6},
        {"window, right", 587, 270, 7},
        {"replaced", 862, 220, 8},
    };
    for (const Case& c : cases) {
        const uint32_t want = c.cell < 8    ? CTL_IMG_GL_CELLS[c.cell] & 0xFFFFFF
                              : c.cell == 8 ? CTL_IMG_GL_REPLACED & 0xFFFFFF
                                            : FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
        EXPECT_EQ(CtlReplayTestColourAt(rgb, {c.x, c.y}), want) << c.what;
    }
    EXPECT_TRUE(TestComparePicture(Picture("CtlImgStates"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, rgb,
                                   2, 4));
}

}  // namespace
