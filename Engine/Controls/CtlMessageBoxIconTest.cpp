// The message box's icon from the module's icon list, on the recording
// device: which image each icon style shows, and the list's references
// until the event context closes.

#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlMessageBoxTestUtil.h"
#include "Engine/Event/EvtContext.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTextureTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The image records the icon was given.
std::vector<CtlImgRecord> s_ctlMessageBoxIconTestSet;

void CtlMessageBoxIconTestImageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<const FrameClassQuery*>(param)->baseProcOut = CtlImgFrameProc;
        return;
    }
    if (hdr->msgId == CTL_IMG_MSG_SET_IMAGE && param)
        s_ctlMessageBoxIconTestSet.push_back(*static_cast<const CtlImgRecord*>(param));
    FrameDefProc(hdr, param, out);
}

// A running event context on the test thread, the frame system, and lists
// of three 32 x 32 images of one colour texture each; the test keeps a
// reference to each list.
class CtlMessageBoxIconTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        m_events = EvtCreateContext(EvtContextDesc{});
        m_now = m_events->lastTick;
        ASSERT_EQ(EvtFrame(m_now, m_events), 1u);  // starts it, and installs its property context
        FrameSystemStart(3);
        m_framesRunning = true;
        for (IFrame::CImgList*& list : m_lists)
            list = MakeList();
    }
    void TearDown() override {
        if (m_device) {
            StopFrames();
            if (m_events)
                Close();
            for (IFrame::CImgList* list : m_lists)
                FrameImgListRelease(list);
            GrModelFlushFrees();
            PropContextSet(nullptr);
            EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
        }
        s_ctlMessageBoxIconTestSet.clear();
        CGrTextureDeviceTest::TearDown();
    }
    // One reference for the caller.
    static IFrame::CImgList* MakeList() {
        const uint32_t img[2] = {32, 32}, art[2] = {96, 32};
        CIGrTexture* texture = GrBuildColorTextureUncached(0xFF00FF00, 0, FRAME_ART_MEM_CATEGORY);
        auto* list = new IFrame::CImgList(0, img, art, texture, 3);
        list->IncRef();
        return list;
    }
    void StopFrames() {
        if (!std::exchange(m_framesRunning, false))
            return;
        FrameSystemStop();
        FontMgrGetContext()->Shutdown();
    }
    // The program closes: the event context's closing event, then its end.
    void Close() {
        EvtPostClose();
        EXPECT_EQ(EvtFrame(m_now += 16, m_events), 0u);
        m_events = nullptr;
    }
    // A box whose icon is of the logging class.
    static uint32_t Box(uint32_t style) {
        const FFrameProc proc = CtlMessageBoxTestNamingProc<&CtlMessageBoxProcs::image, CtlMessageBoxIconTestImageProc>;
        const uint32_t id = FrameCreate(0, style | CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT, 0, proc, nullptr);
        FrameSetPosAndSize(id, {100, 100}, {0, 0});
        FrameSystemAdvance(0.01f, 0.01f, 0.01f);
        return id;
    }
    static std::vector<CtlImgRecord> TakeSet() { return std::exchange(s_ctlMessageBoxIconTestSet, {}); }

    Event::CContext* m_events = nullptr;
    uint32_t m_now = 0;
    bool m_framesRunning = false;
    IFrame::CImgList* m_lists[2] = {};
};

}  // namespace

// Without a list the icon stays empty; with one, each icon style shows its
// image of the list (0x2000 image 2, else 0x8000 image 0, else image 1) at
// the list's image size.
TEST_F(CtlMessageBoxIconTest, EachIconStyleShowsItsImage) {
    if (!m_device)
        return;
    const uint32_t icon0 = CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0, icon1 = CTL_MESSAGE_BOX_STYLE_ICON_IMAGE1,
                   icon2 = CTL_MESSAGE_BOX_STYLE_ICON_IMAGE2;
    const uint32_t empty = Box(icon0);
    EXPECT_TRUE(TakeSet().empty());
    EXPECT_EQ(FrameGetNativeSize(FrameGetChild(empty, CTL_MESSAGE_BOX_CHILD_ICON)), (Vec2{0, 0}));

    CtlMessageBoxSetImageList(m_lists[0]);
    struct Case {
        uint32_t style;
        uint32_t index;
    };
    const Case cases[] = {{icon0, 0},         {icon1, 1},         {icon2, 2},
                          {icon0 | icon1, 0}, {icon0 | icon2, 2}, {icon1 | icon2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const uint32_t id = Box(c.style);
        Vec2 uvSize{}, uvOrigin{};
        CIGrMaterial* material = FrameImgListGetImage(m_lists[0], c.index, &uvSize, &uvOrigin);
        const std::vector<CtlImgRecord> set = TakeSet();
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set[0].material, material);
        EXPECT_EQ(set[0].uvSize, uvSize);
        EXPECT_EQ(set[0].uvOrigin, uvOrigin);
        EXPECT_EQ(set[0].naturalSize, (Vec2{32, 32}));
        EXPECT_EQ(FrameGetNativeSize(FrameGetChild(id, CTL_MESSAGE_BOX_CHILD_ICON)), (Vec2{32, 32}));
        GrMaterialRelease(material);
        FrameDestroy(id);
    }
    // A box without an icon style has no icon to give an image.
    FrameGetChild(Box(0), CTL_MESSAGE_BOX_CHILD_ICON);
    EXPECT_TRUE(TakeSet().empty());
}

// The box holds one reference to the installed list: a new list replaces
// it, the same list again keeps it, and the closing of the event context
// lets it go, after which boxes show no icon.
TEST_F(CtlMessageBoxIconTest, TheListIsHeldUntilTheProgramCloses) {
    if (!m_device)
        return;
    IFrame::CImgList* first = m_lists[0];
    IFrame::CImgList* second = m_lists[1];
    CtlMessageBoxSetImageList(first);
    EXPECT_EQ(first->GetRefCount(), 2u);
    CtlMessageBoxSetImageList(first);
    EXPECT_EQ(first->GetRefCount(), 2u);
    CtlMessageBoxSetImageList(second);
    EXPECT_EQ(first->GetRefCount(), 1u);
    EXPECT_EQ(second->GetRefCount(), 2u);
    FrameDestroy(Box(CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0));
    ASSERT_EQ(TakeSet().size(), 1u);
    // Installed again while the box holds the only reference, a list lives on.
    IFrame::CImgList* only = MakeList();
    CtlMessageBoxSetImageList(only);
    EXPECT_EQ(second->GetRefCount(), 1u);
    FrameImgListRelease(only);
    CtlMessageBoxSetImageList(only);
    EXPECT_EQ(only->GetRefCount(), 1u);
    CtlMessageBoxSetImageList(second);
    EXPECT_EQ(second->GetRefCount(), 2u);

    StopFrames();
    Close();
    EXPECT_EQ(second->GetRefCount(), 1u);

    // A program that starts again starts without icons.
    m_events = EvtCreateContext(EvtContextDesc{});
    m_now = m_events->lastTick;
    ASSERT_EQ(EvtFrame(m_now, m_events), 1u);
    FrameSystemStart(3);
    m_framesRunning = true;
    Box(CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0);
    EXPECT_TRUE(TakeSet().empty());
}
