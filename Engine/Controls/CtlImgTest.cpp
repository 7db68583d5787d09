#include "Engine/Controls/CtlImg.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMouseTestFrames.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// What the image told its parent; detail is the button of the mouse record
// or the kind of the drag record, ~0 without a record.
struct CtlImgTestNotice {
    uint32_t notifyId;
    uint32_t param;
    uint32_t detail;
    bool operator==(const CtlImgTestNotice&) const = default;
};
using CtlImgTestNotices = std::vector<CtlImgTestNotice>;
CtlImgTestNotices s_ctlImgTestNotices;

void CtlImgTestParentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        uint32_t detail = ~0u;
        if (msg->data && msg->notifyId == CTL_IMG_NOTIFY_MOUSE_DOWN)
            detail = static_cast<const FrameMouseMsg*>(msg->data)->button;
        if (msg->data && msg->notifyId == CTL_IMG_NOTIFY_DRAG)
            detail = static_cast<const FrameDragMsg*>(msg->data)->kind;
        if (msg->notifyId >= FRAME_NOTIFY_EX)
            s_ctlImgTestNotices.push_back({msg->notifyId, msg->param, detail});
    }
    FrameDefProc(hdr, param, out);
}

CtlImgTestNotices CtlImgTestTake() {
    CtlImgTestNotices taken;
    taken.swap(s_ctlImgTestNotices);
    return taken;
}

// The notices of one id since the last take.
CtlImgTestNotices CtlImgTestTake(uint32_t notifyId) {
    CtlImgTestNotices taken = CtlImgTestTake();
    std::erase_if(taken, [notifyId](const CtlImgTestNotice& notice) { return notice.notifyId != notifyId; });
    return taken;
}

// Delivers a paint of a frame size, as the paint pass would.
void CtlImgTestPaint(uint32_t frameId, Vec2 size) {
    FramePaintMsg msg = {size.x, size.y, 0, 0, size.x, size.y, 0, 0};
    FrameDeliver(FrameIdGet(frameId), FRAME_MSG_PAINT, &msg, nullptr);
}

Vec2 CtlImgTestLaidOutSize(uint32_t frameId) {
    const FrameRect r = FrameGetRect(frameId);
    return {r.x1 - r.x0, r.y1 - r.y0};
}

Vec2 CtlImgTestMap(uint32_t frameId, uint32_t msgId, Vec2 point) {
    Vec2 out = {-7, -7};
    FrameSendMsg(frameId, msgId, &point, &out);
    return out;
}

// An image of 200 x 100 at (100, 100) in a parent that fills the screen.
class CtlImgTest : public FrameMouseTestBase {
protected:
    void SetUp() override {
        FrameMouseTestBase::SetUp();
        m_parent = FrameCreate(s_frameMouseTestTop, 0, 0, CtlImgTestParentProc, nullptr);
        FrameSetPosAndSize(m_parent, {0, 0}, m_screen);
    }
    void TearDown() override {
        FrameMouseTestBase::TearDown();
        s_ctlImgTestNotices.clear();
    }
    uint32_t Image(uint32_t style = 0, CtlImgRecord* record = nullptr) const {
        const uint32_t id = FrameCreate(m_parent, style, 1, CtlImgFrameProc, record);
        FrameSetPosAndSize(id, {100, 100}, {200, 100});
        Advance();
        return id;
    }
    // An image that takes the buttons and hovering, as the text control
    // enables them for images inside links.
    uint32_t MouseImage() const {
        const uint32_t id = Image();
        FrameEnableMouse(id, FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER);
        return id;
    }

    uint32_t m_parent = 0;
};

}  // namespace

// ---- Natural size ----

TEST_F(CtlImgTest, TheNativeSizeIsTheNaturalSizeFittedToTheOffer) {
    const uint32_t id = Image();
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{0, 0}));
    CtlImgRecord record = {nullptr, {1, 1}, {0, 0}, {100, 50}};
    FrameSendMsg(id, CTL_IMG_MSG_SET_IMAGE, &record, nullptr);
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{100, 50}));
    EXPECT_EQ(FrameGetNativeSizeFit(id, {50, 0}), (Vec2{50, 25}));
    EXPECT_EQ(FrameGetNativeSizeFit(id, {0, 10}), (Vec2{20, 10}));
    // The new size reaches the layout: a frame of size 0 takes it.
    FrameSetPlacement(id, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM, {100, 100}, {0, 0});
    Advance();
    EXPECT_EQ(CtlImgTestLaidOutSize(id), (Vec2{100, 50}));
    record.naturalSize = {64, 64};
    FrameSendMsg(id, CTL_IMG_MSG_SET_IMAGE, &record, nullptr);
    Advance();
    EXPECT_EQ(CtlImgTestLaidOutSize(id), (Vec2{64, 64}));
}

TEST_F(CtlImgTest, SizesThatAreNoSizeMeasureZero) {
    struct Case {
        Vec2 natural, native;
    };
    const Case cases[] = {
        {{NAN, NAN}, {0, 0}},
        {{-10, 20}, {0, 20}},
        {{0, 0}, {0, 0}},
        {{30, std::numeric_limits<float>::infinity()}, {30, 0}},
        {{30, -std::numeric_limits<float>::infinity()}, {30, 0}},
    };
    const uint32_t id = Image();
    for (const Case& c : cases) {
        CtlImgRecord record = {nullptr, {1, 1}, {0, 0}, c.natural};
        FrameSendMsg(id, CTL_IMG_MSG_SET_IMAGE, &record, nullptr);
        EXPECT_EQ(FrameGetNativeSizeFit(id, {1000, 1000}), c.native) << c.natural.x << " x " << c.natural.y;
    }
}

// A create parameter without a material leaves the image empty, its size
// included.
TEST_F(CtlImgTest, ACreateRecordWithoutMaterialLeavesTheImageEmpty) {
    CtlImgRecord record = {nullptr, {1, 1}, {0, 0}, {40, 20}};
    EXPECT_EQ(FrameGetNativeSize(Image(0, &record)), (Vec2{0, 0}));
}

// ---- Texture and frame points ----

// Points map over the quad rectangle of the last paint: the frame, the
// fitted quad or the uncropped rectangle.
TEST_F(CtlImgTest, PointsMapOverTheQuadOfTheLastPaint) {
    struct Case {
        uint32_t style;
        Vec2 uv;
        Vec2 point;
    };
    // A 2:1 artwork in a 100 x 100 frame.
    const Case cases[] = {
        {0, {0, 0}, {0, 100}},
        {0, {1, 1}, {100, 0}},
        {CTL_IMG_STYLE_FIT, {0, 0}, {0, 75}},
        {CTL_IMG_STYLE_FIT, {1, 1}, {100, 25}},
        {CTL_IMG_STYLE_CROP_CENTER, {0.25f, 0.5f}, {0, 50}},
        {CTL_IMG_STYLE_CROP_CENTER, {0.5f, 0}, {50, 100}},
        {CTL_IMG_STYLE_CROP_ORIGIN, {0.5f, 1}, {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const uint32_t id = Image(c.style);
        CtlImgRecord record = {nullptr, {1, 1}, {0, 0}, {200, 100}};
        FrameSendMsg(id, CTL_IMG_MSG_SET_IMAGE, &record, nullptr);
        CtlImgTestPaint(id, {100, 100});
        EXPECT_EQ(CtlImgTestMap(id, CTL_IMG_MSG_TEXTURE_TO_FRAME, c.uv), c.point);
        EXPECT_EQ(CtlImgTestMap(id, CTL_IMG_MSG_FRAME_TO_TEXTURE, c.point), c.uv);
        FrameDestroy(id);
    }
}

TEST_F(CtlImgTest, AQuadWithoutAreaMapsFramePointsToTheOrigin) {
    const uint32_t id = Image();
    // Before any paint the quad is empty.
    EXPECT_EQ(CtlImgTestMap(id, CTL_IMG_MSG_FRAME_TO_TEXTURE, {5, 5}), (Vec2{0, 0}));
    EXPECT_EQ(CtlImgTestMap(id, CTL_IMG_MSG_TEXTURE_TO_FRAME, {0.5f, 0.5f}), (Vec2{0, 0}));
    CtlImgTestPaint(id, {0, 40});
    EXPECT_EQ(CtlImgTestMap(id, CTL_IMG_MSG_FRAME_TO_TEXTURE, {0, 10}), (Vec2{0, 0}));
    EXPECT_EQ(CtlImgTestMap(id, CTL_IMG_MSG_TEXTURE_TO_FRAME, {1, 0.5f}), (Vec2{0, 20}));
}

// ---- Bad input ----

TEST_F(CtlImgTest, BadRecordsAndPointsAreRefused) {
    const uint32_t id = Image();
    CtlImgRecord record = {nullptr, {1, 1}, {0, 0}, {40, 20}};
    FrameSendMsg(id, CTL_IMG_MSG_SET_IMAGE, &record, nullptr);
    CtlImgTestPaint(id, {200, 100});
    Vec2 point = {50, 50};
    {
        CAssertCatcher asserts;
        FrameSendMsg(id, CTL_IMG_MSG_SET_IMAGE, nullptr, nullptr);
        EXPECT_TRUE(asserts.Saw("image"));
        EXPECT_EQ(FrameGetNativeSize(id), (Vec2{40, 20}));
    }
    for (const uint32_t msgId : {CTL_IMG_MSG_TEXTURE_TO_FRAME, CTL_IMG_MSG_FRAME_TO_TEXTURE}) {
        CAssertCatcher asserts;
        FrameSendMsg(id, msgId, nullptr, &point);
        FrameSendMsg(id, msgId, &point, nullptr);
        EXPECT_EQ(asserts.Count(), 2u);
        EXPECT_EQ(point, (Vec2{50, 50}));
    }
    // A paint of a size that is not a number leaves a quad that maps
    // nothing.
    CtlImgTestPaint(id, {NAN, 100});
    for (const uint32_t msgId : {CTL_IMG_MSG_TEXTURE_TO_FRAME, CTL_IMG_MSG_FRAME_TO_TEXTURE}) {
        CAssertCatcher asserts;
        EXPECT_EQ(CtlImgTestMap(id, msgId, {0.5f, 0.5f}), (Vec2{0, 0}));
        EXPECT_TRUE(asserts.Saw("MathRectIsValid(rect)"));
    }
}

// ---- Mouse ----

TEST_F(CtlImgTest, PressesAndHoveringReachTheParent) {
    const uint32_t id = MouseImage();
    Move({150, 150});
    EXPECT_EQ(CtlImgTestTake(), (CtlImgTestNotices{{CTL_IMG_NOTIFY_MOUSE_OVER, 1, ~0u}}));
    struct Case {
        uint32_t button, held;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 4}}) {
        Down(c.button, {150, 150}, c.held);
        Up(c.button, {150, 150}, 0);
        EXPECT_EQ(CtlImgTestTake(), (CtlImgTestNotices{{CTL_IMG_NOTIFY_MOUSE_DOWN, c.button, c.button}}));
    }
    Move({500, 500});
    EXPECT_EQ(CtlImgTestTake(), (CtlImgTestNotices{{CTL_IMG_NOTIFY_MOUSE_OVER, 0, ~0u}}));
    EXPECT_TRUE(FrameIsValid(id));
}

// A new image takes no mouse input; a disabled one no presses, though it
// still hears the cursor.
TEST_F(CtlImgTest, AnImageWithoutTheMouseOrDisabledHearsNoPresses) {
    Image();
    Move({150, 150});
    Down(0, {150, 150}, 1);
    Up(0, {150, 150}, 0);
    EXPECT_TRUE(CtlImgTestTake().empty());

    const uint32_t id = MouseImage();
    FrameEnable(id, false);
    Move({160, 160});
    EXPECT_EQ(CtlImgTestTake(), (CtlImgTestNotices{{CTL_IMG_NOTIFY_MOUSE_OVER, 1, ~0u}}));
    Down(0, {160, 160}, 1);
    Up(0, {160, 160}, 0);
    EXPECT_TRUE(CtlImgTestTake(CTL_IMG_NOTIFY_MOUSE_DOWN).empty());
    FrameEnable(id, true);
    Move({161, 161});
    Down(0, {161, 161}, 1);
    EXPECT_EQ(CtlImgTestTake(CTL_IMG_NOTIFY_MOUSE_DOWN), (CtlImgTestNotices{{CTL_IMG_NOTIFY_MOUSE_DOWN, 0, 0}}));
}

// The end of a drag from the image reaches the parent with the effect and
// the drag's record, dropped or cancelled.
TEST_F(CtlImgTest, TheEndOfADragFromTheImageReachesTheParent) {
    struct Case {
        bool drop;
        uint32_t effect;
    };
    for (const Case c : {Case{true, 2}, Case{false, 0}}) {
        SCOPED_TRACE(c.drop);
        const uint32_t id = MouseImage();
        const uint32_t target = Make({600, 100, 800, 300}, FRAME_MOUSE_ENABLE_DROP);
        s_frameMouseTestEffects[target] = 2;
        Advance();
        Move({150, 150});
        Down(0, {150, 150}, 1);
        FrameDragBegin(id, 0, 0, 7, nullptr, 0);
        Move({700, 200}, 1);
        CtlImgTestTake();
        if (c.drop)
            Up(0, {700, 200}, 0);
        else
            FrameDragCancel();
        EXPECT_EQ(CtlImgTestTake(CTL_IMG_NOTIFY_DRAG), (CtlImgTestNotices{{CTL_IMG_NOTIFY_DRAG, c.effect, 7}}));
        FrameDestroy(id);
        FrameDestroy(target);
    }
}

// ---- Materials and painting (on a device) ----

namespace {

// A screen of 1024 x 768 and an image of 200 x 100 under the root.
class CtlImgContentTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        FrameSystemStart(0);
        for (const uint32_t colour : {0xFFFF0000u, 0xFF0000FFu}) {
            m_textures.push_back(GrBuildColorTextureUncached(colour, 0, GR_TEXTURE_MEM_CATEGORY));
            m_materials.push_back(GrMaterialCreateFromTexture(m_textures.back(), 0, FRAME_UI_MATERIAL_FLAGS, 0));
            ASSERT_NE(m_materials.back(), nullptr);
        }
    }
    void TearDown() override {
        if (m_device) {
            FrameSystemStop();
            GrModelFlushFrees();
            for (CIGrMaterial* material : m_materials)
                GrMaterialRelease(material);
            for (CIGrTexture* texture : m_textures)
                GrTextureRelease(texture);
        }
        CGrTextureDeviceTest::TearDown();
    }
    uint32_t Image(uint32_t style, CtlImgRecord* record) const {
        const uint32_t id = FrameCreate(0, style, 0, CtlImgFrameProc, record);
        FrameSetPosAndSize(id, {100, 100}, {200, 100});
        return id;
    }
    static void Paint() {
        FrameSystemAdvance(0, 0, 0);
        FrameContentPaint(1, 2);
    }
    static size_t Models(uint32_t frameId) {
        const CFrame* frame = FrameIdGet(frameId);
        const auto& layers = frame->content.layers;
        size_t count = 0;
        for (uint32_t layer = 0; layer < layers.size(); ++layer) {
            EXPECT_TRUE(layer == CTL_IMG_CONTENT_LAYER || layers[layer].empty()) << layer;
            count += layers[layer].size();
        }
        return count;
    }
    CIGrMaterial* Material(size_t index) const { return m_materials[index]; }
    static uint32_t Refs(CIGrMaterial* material) { return material->GetRefCount(); }

    std::vector<CIGrTexture*> m_textures;
    std::vector<CIGrMaterial*> m_materials;
};

}  // namespace

// The image holds one reference to its material from creation or message
// 74 until another replaces it, none clears it, or the frame dies; the
// quad it paints holds one more.
TEST_F(CtlImgContentTest, TheImageHoldsOneReferenceToItsMaterial) {
    if (!m_device)
        return;
    CIGrMaterial* red = Material(0);
    CIGrMaterial* blue = Material(1);
    const uint32_t redRefs = Refs(red), blueRefs = Refs(blue);
    CtlImgRecord record = {red, {1, 1}, {0, 0}, {32, 32}};
    const uint32_t id = Image(0, &record);
    EXPECT_EQ(Refs(red), redRefs + 1);
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{32, 32}));

    struct Step {
        CIGrMaterial* material;
        uint32_t redRefs, blueRefs;
        size_t models;
    };
    const Step steps[] = {
        {red, redRefs + 2, blueRefs, 1},  // the same material again
        {blue, redRefs, blueRefs + 2, 1},
        {nullptr, redRefs, blueRefs, 0},
        {red, redRefs + 2, blueRefs, 1},
    };
    for (const Step& step : steps) {
        record.material = step.material;
        FrameSendMsg(id, CTL_IMG_MSG_SET_IMAGE, &record, nullptr);
        Paint();
        EXPECT_EQ(Refs(red), step.redRefs);
        EXPECT_EQ(Refs(blue), step.blueRefs);
        EXPECT_EQ(Models(id), step.models);
    }
    FrameDestroy(id);
    EXPECT_EQ(Refs(red), redRefs);
}

// One quad on layer 5 while there is a material and the quad has area.
TEST_F(CtlImgContentTest, TheImagePaintsOneQuadOnItsLayer) {
    if (!m_device)
        return;
    struct Case {
        uint32_t style;
        Vec2 size;
        bool material;
        size_t models;
    };
    const Case cases[] = {
        {0, {200, 100}, true, 1},
        {CTL_IMG_STYLE_FIT, {200, 100}, true, 1},
        {CTL_IMG_STYLE_CROP_ORIGIN, {30, 100}, true, 1},
        {0, {200, 100}, false, 0},
        {CTL_IMG_STYLE_FIT, {200, 0}, true, 0},
    };
    for (const Case& c : cases) {
        CtlImgRecord record = {c.material ? Material(0) : nullptr, {1, 1}, {0, 0}, {64, 32}};
        // A paint of the case's size into layers still empty.
        const uint32_t id = Image(c.style, &record);
        CtlImgTestPaint(id, c.size);
        EXPECT_EQ(Models(id), c.models) << c.style << " " << c.size.x << " x " << c.size.y;
        FrameDestroy(id);
    }
}
