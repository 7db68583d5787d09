// Item definition images on EGL, through the capture-mode harness, in a
// row from the left: an icon with a count, one with the first overlay and
// a count, a dimmed one with the second overlay, a dimmed one without, one
// without a definition (grey) and one whose definition has no icon file
// (magenta). The icon and overlay files are not in the test's game data,
// so they show the missing-art colour: the picture shows where each quad
// lies (the overlays reaching past their images) and the count texts'
// structure in the top right corners.

#include "Game/Content/ContentClasses.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

using Ui::IItemDefImage;

// Twice the natural size, so that the count texts' structure fits.
constexpr float SIDE = 128;

class ItemImageGlTest : public CCtlReplayGameTest {
protected:
    IItemDefImage* Make(float x, const Content::IItemDef* def, uint32_t count, uint32_t overlay, uint32_t enabled) {
        const uint32_t frame = FrameCreate(m_screen, 0, m_nextCode++, ItemDefImageFrameProc, nullptr);
        FrameSetRect(frame, {x, 400, x + SIDE, 400 + SIDE});
        IItemDefImage* image = CtlInstanceFromFrame<IItemDefImage>(frame);
        image->SetItemDef(def, nullptr);
        image->SetCount(count);
        image->SetOverlay(overlay);
        image->SetEnabled(enabled);
        return image;
    }
    static uint32_t At(const std::string& picture, float x, float y) { return CtlReplayTestColourAt(picture, {x, y}); }

    CErrorTestDecoder m_render;
    uint32_t m_nextCode = 1;
};

}  // namespace

TEST_F(ItemImageGlTest, CountsOverlaysDimmedEmptyAndMissingIcons) {
    StartGame();
    TextSetDecoder(&m_render);
    Content::CItemDef def{};
    def.m_FileIcon = CStrPtr::Make(u"ItemImageGlTestIcon");
    Content::CItemDef noIcon{};
    const float x[6] = {40, 200, 360, 520, 680, 840};
    Make(x[0], &def, 5, ITEM_IMAGE_OVERLAY_NONE, 1);
    Make(x[1], &def, 2, ITEM_IMAGE_OVERLAY_A, 1);
    Make(x[2], &def, 1, ITEM_IMAGE_OVERLAY_B, 0);
    Make(x[3], &def, 0, ITEM_IMAGE_OVERLAY_NONE, 0);
    Make(x[4], nullptr, 0, ITEM_IMAGE_OVERLAY_A, 1);
    Make(x[5], &noIcon, 0, ITEM_IMAGE_OVERLAY_NONE, 1);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // Low in each image, below the count text.
    const float low = 410;
    const float middle = SIDE / 2;
    const uint32_t icon = At(picture, x[0] + middle, low);
    EXPECT_NE(icon, ground);
    EXPECT_NE(At(picture, x[3] + middle, low), icon) << "the dimmed icon";
    EXPECT_NE(At(picture, x[3] + middle, low), ground) << "the dimmed icon";
    EXPECT_TRUE(CtlReplayTestNear(At(picture, x[4] + middle, low), 0x808080)) << "no definition";
    EXPECT_TRUE(CtlReplayTestNear(At(picture, x[5] + middle, low), 0xFF00FF)) << "no icon file";
    // The overlays reach past their images' sides (by 5/54 of the side);
    // nothing else does.
    EXPECT_NE(At(picture, x[1] + SIDE + 6, low), ground);
    EXPECT_NE(At(picture, x[2] - 6, low), ground);
    EXPECT_EQ(At(picture, x[0] + SIDE + 6, low), ground);
    EXPECT_EQ(At(picture, x[4] + SIDE + 6, low), ground) << "no definition: no overlay";
    EXPECT_TRUE(TestComparePicture(
        std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Common/ItemImage/Pictures/ItemDefImages.ppm",
        FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
