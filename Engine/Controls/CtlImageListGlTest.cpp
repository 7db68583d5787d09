// Image list controls on EGL, through the capture-mode harness: one list of
// three coloured 32 x 32 images, shown at its natural size, stretched, and
// with index -1 (nothing).

#include "Engine/Controls/CtlImageList.h"

#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Tests/TestPicture.h"

#include <array>
#include <string>
#include <utility>

namespace {

// Opaque red, green and yellow as ARGB. They differ so that a sampled pixel tells which index was
// drawn.
constexpr std::array<uint32_t, 3> CTL_IMAGE_LIST_GL_COLOURS = {0xFFFF0000, 0xFF00FF00, 0xFFFFFF00};

class CtlImageListGlTest : public CCtlReplayTest {
protected:
    // The order matters: the controls give up their references first, then pending model frees are
    // flushed, then the test drops its own reference, and the base class cleans up last.
    void ReleaseResources() override {
        // The controls release their references with the frame system.
        StopReplay();
        GrModelFlushFrees();
        // The exchange leaves m_list null, so the pointer is not kept after its reference is gone.
        FrameImgListRelease(std::exchange(m_list, nullptr));
        CCtlReplayTest::ReleaseResources();
    }
    // The list: a page of 96 x 32 texels, one colour per image.
    void MakeList() {
        const ImgDims dims = {96, 32};
        uint8_t** bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT,
                                     false);
        auto* texels = reinterpret_cast<uint32_t*>(bits[0]);
        // The column picks the colour, in bands 32 texels wide: texel 136 is column 40 of the
        // second row, and 40 / 32 gives image 1, green.
        for (uint32_t i = 0; i < dims.x * dims.y; ++i)
            texels[i] = CTL_IMAGE_LIST_GL_COLOURS[(i % dims.x) / 32];
        CIGrTexture* texture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                               GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        // Freed before the check below, which returns from this function on failure.
        ImgMemFree(bits);
        ASSERT_NE(texture, nullptr);
        // One image's size and the whole page's size; 96 / 32 gives the three images passed to the
        // list.
        const uint32_t img[2] = {32, 32}, art[2] = {96, 32};
        m_list = new IFrame::CImgList(0, img, art, texture, 3);
        // The test's own reference, which keeps the list alive independently of the controls until
        // ReleaseResources.
        m_list->IncRef();
    }
    // A control of the size (0: its natural size) with its bottom-left
    // corner at the point.
    uint32_t Make(uint32_t screen, Vec2 at, Vec2 size, int32_t index) {
        // A local record is enough, since the control copies both fields during creation and takes
        // its own reference.
        CtlImageListRecord image = {m_list, index};
        const uint32_t id = FrameCreate(screen, 0, 0, CtlImageListFrameProc, &image);
        FrameSetPosAndSize(id, at, size);
        return id;
    }

    IFrame::CImgList* m_list = nullptr;
};

TEST_F(CtlImageListGlTest, ControlsShowTheirImageOfTheList) {
    StartReplay(FrameReplayTestRecord({{}}));
    MakeList();
    const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    Make(screen, {100, 400}, {0, 0}, 0);
    Make(screen, {300, 400}, {256, 128}, 2);
    Make(screen, {700, 400}, {128, 128}, -1);
    const uint32_t later = Make(screen, {100, 100}, {128, 128}, 0);
    // Created with index 0 and changed before the replay runs, so this control must show green,
    // not red.
    CtlImageListSetIndex(later, 1);
    RunReplay();
    const std::string rgb = Capture(0);
    ASSERT_FALSE(rgb.empty());

    struct Case {
        const char* what;
        Vec2 at;
        uint32_t argb;
    };
    // Points count from the bottom-left. The natural-size control covers x 100 to 132, so 116 is
    // inside and 140 is 8 past its edge. The stretched one covers 300 to 556 by 400 to 528 and is
    // sampled near two opposite corners. The last two points are the centres of their 128 x 128
    // controls.
    const Case cases[] = {
        {"natural size", {116, 416}, CTL_IMAGE_LIST_GL_COLOURS[0]},
        {"past the natural size", {140, 416}, FRAME_REPLAY_TEST_BACKGROUND},
        {"stretched, left", {310, 410}, CTL_IMAGE_LIST_GL_COLOURS[2]},
        {"stretched, right", {545, 515}, CTL_IMAGE_LIST_GL_COLOURS[2]},
        {"index -1", {764, 464}, FRAME_REPLAY_TEST_BACKGROUND},
        {"index set later", {164, 164}, CTL_IMAGE_LIST_GL_COLOURS[1]},
    };
    // These checks name the failing state, which the comparison of the whole picture below does
    // not.
    for (const Case& c : cases)
        EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(rgb, c.at), c.argb)) << c.what;
    EXPECT_TRUE(TestComparePicture(Picture("CtlImageListStates"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   rgb, 2, 4));
}

}  // namespace
