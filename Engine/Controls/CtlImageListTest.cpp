#include "Engine/Controls/CtlImageList.h"

#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMouseTestFrames.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// What the control told its parent: {notification, param}.
using CtlImageListTestNotes = std::vector<std::pair<uint32_t, uint32_t>>;
CtlImageListTestNotes s_ctlImageListTestNotes;

void CtlImageListTestParentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& msg = *static_cast<const FrameNotifyMsg*>(param);
        if (msg.notifyId >= FRAME_NOTIFY_EX)
            s_ctlImageListTestNotes.emplace_back(msg.notifyId, msg.param);
    }
    FrameDefProc(hdr, param, out);
}

// A list of three images of 32 x 16 on a 96 x 16 page, one reference for
// the caller; with a texture, the page's.
IFrame::CImgList* CtlImageListTestList(CIGrTexture* texture = nullptr) {
    const uint32_t img[2] = {32, 16}, art[2] = {96, 16};
    auto* list = new IFrame::CImgList(0, img, art, texture, 3);
    list->IncRef();
    return list;
}

// Controls of 64 x 32 at (100, 100) in a parent that fills the screen; two
// lists the test holds one reference on each.
class CtlImageListTest : public FrameMouseTestBase {
protected:
    void SetUp() override {
        FrameMouseTestBase::SetUp();
        m_parent = FrameCreate(s_frameMouseTestTop, 0, 0, CtlImageListTestParentProc, nullptr);
        FrameSetPosAndSize(m_parent, {0, 0}, m_screen);
    }
    void TearDown() override {
        FrameMouseTestBase::TearDown();
        for (IFrame::CImgList* list : m_lists)
            FrameImgListRelease(list);
        s_ctlImageListTestNotes.clear();
    }
    uint32_t Make(CtlImageListRecord* image = nullptr) const {
        const uint32_t id = FrameCreate(m_parent, 0, 1, CtlImageListFrameProc, image);
        FrameSetPosAndSize(id, {100, 100}, {64, 32});
        Advance();
        return id;
    }
    // References beyond the test's own.
    uint32_t Held(size_t list) const { return m_lists[list]->GetRefCount() - 1; }
    static CtlImageListTestNotes TakeNotes() { return std::exchange(s_ctlImageListTestNotes, {}); }

    uint32_t m_parent = 0;
    IFrame::CImgList* m_lists[2] = {CtlImageListTestList(), CtlImageListTestList()};
};

}  // namespace

// ---- References ----

// The control holds one reference on its list from creation or message 75
// until another list replaces it or the frame dies; reading the image hands
// the caller one more.
TEST_F(CtlImageListTest, TheControlHoldsOneReferenceOnItsList) {
    CtlImageListRecord first = {m_lists[0], 1};
    const uint32_t id = Make(&first);
    EXPECT_EQ(Held(0), 1u);
    struct Step {
        size_t list;
        int32_t index;
        uint32_t held0, held1;
    };
    const Step steps[] = {
        {1, 2, 0, 1},  // the old list loses exactly its one reference
        {1, 0, 0, 1},  // the same list again
        {0, -1, 1, 0},
    };
    for (const Step& step : steps) {
        CtlImageListSetImage(id, {m_lists[step.list], step.index});
        EXPECT_EQ(Held(0), step.held0);
        EXPECT_EQ(Held(1), step.held1);
        const CtlImageListRecord image = CtlImageListGetImage(id);
        EXPECT_EQ(image.imageList, m_lists[step.list]);
        EXPECT_EQ(image.index, step.index);
        EXPECT_EQ(CtlImageListGetIndex(id), step.index);
        // The caller's reference.
        EXPECT_EQ(Held(step.list), 2u);
        FrameImgListRelease(image.imageList);
    }
    FrameDestroy(id);
    EXPECT_EQ(Held(0), 0u);
    EXPECT_EQ(Held(1), 0u);
}

TEST_F(CtlImageListTest, ANewControlHasNoImage) {
    CtlImageListRecord noList = {nullptr, 2};
    for (CtlImageListRecord* image : {static_cast<CtlImageListRecord*>(nullptr), &noList}) {
        const uint32_t id = Make(image);
        const CtlImageListRecord got = CtlImageListGetImage(id);
        EXPECT_EQ(got.imageList, nullptr);
        EXPECT_EQ(got.index, -1);
        EXPECT_EQ(FrameGetNativeSize(id), (Vec2{0, 0}));
        FrameDestroy(id);
    }
}

// ---- Faults ----

// An index before any list, a record without a list and missing records
// are asserted and change nothing; a missing out takes no reference.
TEST_F(CtlImageListTest, BadRequestsAreAssertedAndChangeNothing) {
    const uint32_t empty = Make();
    {
        CAssertCatcher asserts;
        CtlImageListSetIndex(empty, 1);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_imageList"});
        EXPECT_EQ(CtlImageListGetIndex(empty), -1);
    }
    CtlImageListRecord image = {m_lists[0], 1};
    const uint32_t id = Make(&image);
    struct Case {
        uint32_t msgId;
        void* param;
        void* out;
        const char* text;
    };
    CtlImageListRecord noList = {nullptr, 2};
    CtlImageListRecord* nothing = nullptr;
    const Case cases[] = {
        {CTL_IMAGE_LIST_MSG_SET_IMAGE, &noList, nullptr, "image.imageList"},
        {CTL_IMAGE_LIST_MSG_SET_IMAGE, nothing, nullptr, "image"},
        {CTL_IMAGE_LIST_MSG_SET_INDEX, nothing, nullptr, "imageIndex"},
        {CTL_IMAGE_LIST_MSG_GET_IMAGE, nothing, nullptr, "image"},
        {CTL_IMAGE_LIST_MSG_GET_INDEX, nothing, nullptr, "imageIndex"},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        FrameSendMsg(id, c.msgId, c.param, c.out);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.text}) << c.msgId;
        EXPECT_EQ(Held(0), 1u);
        EXPECT_EQ(CtlImageListGetIndex(id), 1);
    }
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{32, 16}));
}

// ---- Natural size ----

TEST_F(CtlImageListTest, TheNaturalSizeIsTheImageSizeWhileAnImageIsShown) {
    const uint32_t id = Make();
    struct Step {
        bool list;
        int32_t index;
        Vec2 size;
    };
    const Step steps[] = {
        {true, 0, {32, 16}},
        {false, -1, {0, 0}},  // 74: no image
        {false, 2, {32, 16}},
        {true, -1, {0, 0}},  // 75 with index -1
    };
    for (const Step& step : steps) {
        if (step.list)
            CtlImageListSetImage(id, {m_lists[0], step.index});
        else
            CtlImageListSetIndex(id, step.index);
        EXPECT_EQ(FrameGetNativeSize(id), step.size) << step.index;
    }
    // The layout hears of it: a frame of size 0 takes the new size.
    FrameSetPlacement(id, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM, {100, 100}, {0, 0});
    CtlImageListSetIndex(id, 1);
    Advance();
    const FrameRect r = FrameGetRect(id);
    EXPECT_EQ((Vec2{r.x1 - r.x0, r.y1 - r.y0}), (Vec2{32, 16}));
}

// ---- Mouse ----

// A new control hears no mouse; enabled again, it passes presses, hovering
// and the end of a drag from it to its parent.
TEST_F(CtlImageListTest, MouseNotificationsComeOnceTheMouseIsEnabled) {
    const uint32_t id = Make();
    Click({120, 110});
    EXPECT_TRUE(TakeNotes().empty());
    FrameEnableMouse(id, FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER);
    Move({121, 111});
    Down(1, {121, 111}, 2);
    Up(1, {121, 111}, 0);
    Move({500, 500});
    EXPECT_EQ(TakeNotes(), (CtlImageListTestNotes{{CTL_IMAGE_LIST_NOTIFY_MOUSE_OVER, 1},
                                                  {CTL_IMAGE_LIST_NOTIFY_MOUSE_DOWN, 1},
                                                  {CTL_IMAGE_LIST_NOTIFY_MOUSE_OVER, 0}}));
    Move({121, 111});
    Down(0, {121, 111}, 1);
    FrameDragBegin(id, 0, 0, 7, nullptr, 0);
    TakeNotes();
    FrameDragCancel();
    EXPECT_EQ(TakeNotes(), (CtlImageListTestNotes{{CTL_IMAGE_LIST_NOTIFY_DRAG, 0}}));
}

// ---- Paint (on the recording device) ----

namespace {

// A list of one colour texture, a screen of 1024 x 768 and controls under
// the root.
class CtlImageListPaintTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        FrameSystemStart(0);
        m_list = CtlImageListTestList(GrBuildColorTextureUncached(0xFF00FF00, 0, FRAME_ART_MEM_CATEGORY));
    }
    void TearDown() override {
        if (m_device) {
            FrameSystemStop();
            GrModelFlushFrees();
            FrameImgListRelease(m_list);
        }
        CGrTextureDeviceTest::TearDown();
    }
    static void Paint() {
        FrameSystemAdvance(0, 0, 0);
        FrameContentPaint(1, 2);
    }
    // The models on layer 5, and on all layers.
    static std::pair<size_t, size_t> Models(uint32_t frameId) {
        const auto& layers = FrameIdGet(frameId)->content.layers;
        size_t all = 0;
        for (const auto& layer : layers)
            all += layer.size();
        return {layers.size() > CTL_IMAGE_LIST_CONTENT_LAYER ? layers[CTL_IMAGE_LIST_CONTENT_LAYER].size() : 0, all};
    }

    IFrame::CImgList* m_list = nullptr;
};

}  // namespace

// One quad on layer 5 filling the frame while an image is shown; nothing
// without a list or with index -1.
TEST_F(CtlImageListPaintTest, OneQuadOnLayerFiveWhileAnImageIsShown) {
    if (!m_device)
        return;
    const uint32_t id = FrameCreate(0, 0, 0, CtlImageListFrameProc, nullptr);
    FrameSetPosAndSize(id, {100, 100}, {64, 32});
    const std::pair<size_t, size_t> one{1, 1}, none{0, 0};
    struct Step {
        int32_t index;  // set with 75; -2: no list yet
        std::pair<size_t, size_t> models;
    };
    const Step steps[] = {{-2, none}, {1, one}, {-1, none}, {2, one}};
    for (const Step& step : steps) {
        if (step.index != -2)
            CtlImageListSetImage(id, {m_list, step.index});
        Paint();
        EXPECT_EQ(Models(id), step.models) << step.index;
    }
}
