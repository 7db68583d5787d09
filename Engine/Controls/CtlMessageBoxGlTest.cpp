// Message boxes in two layouts on EGL, through the capture-mode harness:
// an icon from the icon list beside a short text, a check box, accept and
// cancel; and a wide box of a long text with three buttons.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>

namespace {

// The icon list's three images of 32 x 32 texels, left to right.
constexpr uint32_t CTL_MESSAGE_BOX_GL_ICONS[3] = {0xFFE04040, 0xFF40C040, 0xFF4060E0};
// Expected colours are written without alpha, as 0xRRGGBB, to match what is read from the captured
// picture.
constexpr uint32_t CTL_MESSAGE_BOX_GL_FACE = 0x404040;
constexpr uint32_t CTL_MESSAGE_BOX_GL_CHECKED = 0x808040;

Vec2 CtlMessageBoxGlCentre(uint32_t frameId) {
    const FrameRect r = FrameGetRect(frameId);
    return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
}

// The fixture holds its own reference to the icon list beside the one the message box module
// takes, and gives it back last, in ReleaseResources.
class CtlMessageBoxGlTest : public CCtlReplayTest {
protected:
    // The program closes before the device goes: the boxes let the list go.
    void ReleaseResources() override {
        // m_icons is null if the test ended before the list was installed. Otherwise the order
        // counts: the closing event drops the module's reference, the replay stops, pending model
        // frees are flushed, and only then does the test's reference go.
        if (m_icons) {
            EvtDispatchEvent(EvtGetContext(), EVENT_DESTROY, 0, nullptr, 0);
            StopReplay();
            GrModelFlushFrees();
            FrameImgListRelease(std::exchange(m_icons, nullptr));
        }
        CCtlReplayTest::ReleaseResources();
    }
    void InstallIcons() {
        const ImgDims dims = {96, 32};
        uint8_t** bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT,
                                     false);
        auto* texels = reinterpret_cast<uint32_t*>(bits[0]);
        // The column picks the image: texel 40 lies in column 40 and gets colour 1, while texel
        // 100 is column 4 of the second row and gets colour 0.
        for (uint32_t i = 0; i < dims.x * dims.y; ++i)
            texels[i] = CTL_MESSAGE_BOX_GL_ICONS[(i % dims.x) / 32];
        CIGrTexture* texture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                               GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        // The texels are freed before the assertion, which returns from this function on failure
        // and would otherwise leak them.
        ImgMemFree(bits);
        ASSERT_NE(texture, nullptr);
        // One image is 32 x 32 and the art 96 x 32, which gives the three images passed as the
        // count.
        const uint32_t img[2] = {32, 32}, art[2] = {96, 32};
        m_icons = new IFrame::CImgList(0, img, art, texture, 3);
        // This is the test's reference; CtlMessageBoxSetImageList adds the module's own.
        m_icons->IncRef();
        CtlMessageBoxSetImageList(m_icons);
    }
    // A box of its natural size with its top-left corner at the point, its
    // text and labels set raw on the children: the layout's look without a
    // decoder.
    static uint32_t Box(uint32_t screen, Vec2 topLeft, uint32_t style, const char16_t* text) {
        // The children are built during FrameCreate, so they can be looked up by code right after
        // it.
        const uint32_t id = FrameCreate(screen, style, 0, CtlMessageBoxFrameProc, nullptr);
        FrameSetPosFromTop(id, topLeft);
        CtlTextSetRawText(FrameGetChild(id, CTL_MESSAGE_BOX_CHILD_TEXT), text);
        const std::pair<uint32_t, const char16_t*> labels[] = {
            {CTL_MESSAGE_BOX_CHILD_ACCEPT, u"Delete"},
            {CTL_MESSAGE_BOX_CHILD_CANCEL, u"Keep"},
            {CTL_MESSAGE_BOX_CHILD_THIRD, u"Ask later"},
            {CTL_MESSAGE_BOX_CHILD_CHECK, u"Remember"},
        };
        // One table serves both boxes. The small box has no third button and the wide one no check
        // box, so a missing child is skipped.
        for (const auto& [code, label] : labels) {
            if (const uint32_t button = FrameGetChild(id, code))
                CtlBtnSetLabel(button, label);
        }
        return id;
    }
    IFrame::CImgList* m_icons = nullptr;
};

}  // namespace

TEST_F(CtlMessageBoxGlTest, TwoLayoutsOfTheMessageBox) {
    StartReplay(FrameReplayTestRecord({{}}));
    // The list must be installed before the first box, because a box takes its icon only while it
    // is built.
    InstallIcons();
    const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    // Image style 1 selects the middle image, so the icon should show 0x40C040.
    const uint32_t small =
        Box(screen, {60, 80},
            CTL_MESSAGE_BOX_STYLE_ICON_IMAGE1 | CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | CTL_MESSAGE_BOX_STYLE_BTN_CANCEL |
                CTL_MESSAGE_BOX_STYLE_BTN_CHECK,
            u"Delete the character <c=#FFD040>Ayla</c> for good?");
    // The flag travels as the pointer value itself. It is set before the replay runs, so the
    // capture shows the checked face.
    FrameSendMsg(small, CTL_MESSAGE_BOX_MSG_SET_CHECKED, reinterpret_cast<void*>(uintptr_t(1)), nullptr);
    const uint32_t wide =
        Box(screen, {60, 360},
            CTL_MESSAGE_BOX_STYLE_WIDE | CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | CTL_MESSAGE_BOX_STYLE_BTN_CANCEL |
                CTL_MESSAGE_BOX_STYLE_BTN_THIRD,
            u"The character you are about to delete has items in its bags and money in its purse. Everything it "
            u"carries will be lost for good, and no one will be able to bring it back. Read the <a=1>rules</a>.");
    RunReplay();
    const std::string rgb = Capture(0);
    ASSERT_FALSE(rgb.empty());

    struct Case {
        const char* what;
        uint32_t box;
        uint32_t child;
        uint32_t colour;
    };
    // The sampled points name the control that went wrong, which the comparison of the whole
    // picture below cannot do.
    const Case cases[] = {
        {"icon", small, CTL_MESSAGE_BOX_CHILD_ICON, CTL_MESSAGE_BOX_GL_ICONS[1] & 0xFFFFFF},
        {"check box", small, CTL_MESSAGE_BOX_CHILD_CHECK, CTL_MESSAGE_BOX_GL_CHECKED},
        {"accept", wide, CTL_MESSAGE_BOX_CHILD_ACCEPT, CTL_MESSAGE_BOX_GL_FACE},
        {"third", wide, CTL_MESSAGE_BOX_CHILD_THIRD, CTL_MESSAGE_BOX_GL_FACE},
        {"cancel", wide, CTL_MESSAGE_BOX_CHILD_CANCEL, CTL_MESSAGE_BOX_GL_FACE},
    };
    for (const Case& c : cases) {
        // Left of a centred label, half way up.
        const uint32_t child = FrameGetChild(c.box, c.child);
        const FrameRect r = FrameGetRect(child);
        // The icon is one flat colour and is sampled at its centre. The buttons are sampled 6
        // units in from the left edge, where the label does not cover the face.
        const Vec2 at = c.child == CTL_MESSAGE_BOX_CHILD_ICON ? CtlMessageBoxGlCentre(child)
                                                               : Vec2{r.x0 + 6, (r.y0 + r.y1) / 2};
        const uint32_t colour = CtlReplayTestColourAt(rgb, at);
        EXPECT_TRUE(CtlReplayTestNear(colour, c.colour)) << c.what << ": " << std::hex << colour;
    }
    // Covers what the samples leave out, such as the text, the labels and the positions of the
    // controls.
    EXPECT_TRUE(TestComparePicture(Picture("CtlMessageBoxLayouts"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   rgb, 2, 4));
}
