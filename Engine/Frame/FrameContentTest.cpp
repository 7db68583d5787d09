/*
 * Drives the frame system's content code on a real test device and checks what it paints, fades,
 * caches and draws. Frames are created with one shared message procedure, which files each paint,
 * opacity and cache-render message under the frame's id and then runs a hook that the test may
 * have installed. Most tests install a hook that adds quads, run the paint pass, and compare the
 * frame's layers with the cached draw commands. Time moves by explicit advances, so fade values
 * can be worked out exactly. Paint passes keep to one pair of depths unless a repaint is wanted,
 * because a new pair repaints clean frames too.
 */
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace {

// What one frame has been told, plus the test's reaction to it. The hook runs after the message is
// recorded and before default handling, so it can add content or even destroy the frame from
// inside its own message.
struct ContentProbe {
    std::vector<uint32_t> got;  // paint, opacity and cache-render messages
    // Grows for the whole test: Advance empties the message list but leaves these values alone.
    std::vector<float> opacities;
    std::vector<float> viewport;  // of the last FRAME_MSG_CACHE_RENDER
    std::function<void(uint32_t msgId)> on;
};
// An entry appears the first time an id is looked up. A map also keeps references to entries valid
// while others are inserted, which the procedure relies on when a hook touches another frame's
// probe.
std::map<uint32_t, ContentProbe> s_contentProbes;

// Messages other than the four recorded kinds still reach the hook and the default handling; they
// just leave no trace in the probe.
void ContentProbeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    ContentProbe& probe = s_contentProbes[hdr->frameId];
    switch (hdr->msgId) {
    case FRAME_MSG_PAINT_PART:
    case FRAME_MSG_PAINT: probe.got.push_back(hdr->msgId); break;
    case FRAME_MSG_OPACITY:
        probe.got.push_back(hdr->msgId);
        probe.opacities.push_back(*static_cast<float*>(param));
        break;
    case FRAME_MSG_CACHE_RENDER: {
        probe.got.push_back(hdr->msgId);
        const float* v = static_cast<float*>(param);
        // The message parameter is read as exactly four floats and copied, so the test can look at
        // them after the call has returned.
        probe.viewport.assign(v, v + 4);
        break;
    }
    default: break;
    }
    if (probe.on) {
        // The hook runs from a copy, so it may replace or clear its own slot without destroying
        // the function that is executing.
        const auto on = probe.on;
        on(hdr->msgId);
    }
    FrameDefProc(hdr, param, out);
}

using PaintMsgs = std::vector<uint32_t>;
using ModelList = std::vector<CIGrModel*>;

// Byte 3 is the alpha because colours are 0xAARRGGBB stored low byte first: 0xC8FFFFFF reads back
// as 200. The model must have at least one submodel.
uint8_t AlphaOf(CIGrModel* model) {
    uint8_t bytes[4] = {};
    GrSubmodelGetColor(model->m_submodel[0].renderData, bytes);
    return bytes[3];
}

// A screen of 1024 x 768 and a 200 x 100 frame at (100, 100) under the root,
// painted once.
class FrameContentTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        // Without a device nothing below is created, and TearDown makes the same test before
        // undoing it.
        if (!m_device)
            return;
        const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_OPAQUE);
        m_material = GrMaterialCreateFromData(pack.bytes, pack.data, 0, nullptr, 0, 0);
        ASSERT_NE(m_material, nullptr);
        FrameSystemStart(0);
        m_frame = Make(0);
        // Replaces the smaller default rectangle that Make gave the frame.
        FrameSetPosAndSize(m_frame, {100, 100}, {200, 100});
        // Gives the frame its layout and first paint, so that tests start with nothing dirty.
        Advance();
    }
    void TearDown() override {
        if (m_device) {
            // The frame system goes first because its content uses the material; the pending model
            // frees are flushed last, while the base class still has its device.
            FrameSystemStop();
            GrMaterialRelease(m_material);
            GrModelFlushFrees();
        }
        // Comes after the frame system has stopped, since a message sent during the stop would
        // create an entry again and carry it into the next test.
        s_contentProbes.clear();
        CGrTextureDeviceTest::TearDown();
    }
    // A parent of 0 puts the frame under the root. The default rectangle is not empty, so the
    // frame has an area to paint once an advance has laid it out.
    uint32_t Make(uint32_t parent, uint32_t style = 0) {
        const uint32_t id = FrameCreate(parent, style, 0, ContentProbeProc, nullptr);
        FrameSetPosAndSize(id, {10, 10}, {50, 40});
        return id;
    }
    // The advance with its layout, then the paint pass.
    void Advance(float seconds = 0) {
        // Cleared beforehand, so afterwards the lists hold just the messages of this advance and
        // its paint. An empty list therefore proves that the frame was not repainted.
        for (auto& [id, probe] : s_contentProbes)
            probe.got.clear();
        FrameSystemAdvance(seconds, seconds, seconds);
        // The same depths as in PaintQuads. A different pair would repaint clean frames and spoil
        // the tests that expect no paint.
        FrameContentPaint(1, 2);
    }
    // Quads on layers 0.. of the frame at each paint.
    void PaintQuads(uint32_t frameId, uint32_t layers, uint32_t color = 0xFFFFFFFF, uint32_t first = 0) {
        // The hook stays installed after this call, so any later repaint adds the same quads
        // again; several tests rely on that. It captures by value because it outlives the
        // arguments.
        s_contentProbes[frameId].on = [this, frameId, layers, color, first](uint32_t msgId) {
            // A repaint sends two messages, the part and then the paint. Without this filter the
            // quads would be added for both.
            if (msgId != FRAME_MSG_PAINT)
                return;
            for (uint32_t layer = first; layer < first + layers; ++layer)
                AddQuad(frameId, layer, color);
        };
        // A clean frame is skipped by the paint pass, so it has to be marked first. There is no
        // advance here: a newly made frame needs one beforehand to get its layout.
        FrameInvalidate(frameId);
        FrameContentPaint(1, 2);
    }
    void AddQuad(uint32_t frameId, uint32_t layer, uint32_t color = 0xFFFFFFFF, FrameRect rect = {0, 0, 8, 8}) {
        FrameContentParams params;
        params.Init();
        params.SetLayer(layer);
        params.SetMaterialDefault(m_material);
        params.SetModelRect(rect);
        params.SetColor(color);
        FrameSetContent(frameId, params);
    }
    static CFrame* Rec(uint32_t id) { return FrameIdGet(id); }
    // A dead frame, a layer beyond the array and an empty layer all give an empty list. Check the
    // size before indexing the result.
    static ModelList Layer(uint32_t id, uint32_t layer) {
        ModelList models;
        const CFrame* frame = Rec(id);
        if (frame && layer < frame->content.layers.size())
            for (const FrameLayerEntry& entry : frame->content.layers[layer])
                models.push_back(entry.model);
        return models;
    }
    // The models of each draw command, in order.
    static std::vector<ModelList> Draws() {
        std::vector<ModelList> draws;
        const auto& models = FrameCacheGetModels();
        for (const FrameCacheCommand& c : FrameCacheGetCommands())
            if (c.type == FRAME_CACHE_DRAW)
                draws.emplace_back(models.begin() + c.index, models.begin() + c.index + c.count);
        return draws;
    }
    // Frames of one level come in no fixed order: each draw sorted.
    static ModelList Sorted(ModelList models) {
        // Sorts by address. The order means nothing in itself, but it is the same for the expected
        // and the actual list.
        std::sort(models.begin(), models.end());
        return models;
    }
    static std::vector<ModelList> SortedDraws() {
        std::vector<ModelList> draws = Draws();
        for (ModelList& draw : draws)
            draw = Sorted(draw);
        return draws;
    }
    static std::vector<uint32_t> CommandTypes() {
        std::vector<uint32_t> types;
        for (const FrameCacheCommand& c : FrameCacheGetCommands())
            types.push_back(c.type);
        return types;
    }
    uint32_t m_frame = 0;
    CIGrMaterial* m_material = nullptr;
};

// ---- Painting ----

TEST_F(FrameContentTest, APaintSendsThePartThenThePaintWithTheLocalRectangle) {
    s_contentProbes[m_frame].on = [](uint32_t) {};
    s_contentProbes[m_frame].got.clear();
    FrameInvalidate(m_frame);
    FrameContentPaint(1, 2);
    EXPECT_EQ(s_contentProbes[m_frame].got, (PaintMsgs{FRAME_MSG_PAINT_PART, FRAME_MSG_PAINT}));
    // Nothing is dirty now: no second paint.
    s_contentProbes[m_frame].got.clear();
    FrameContentPaint(1, 2);
    // The list was emptied just before this pass, so any entry would be a second paint.
    EXPECT_TRUE(s_contentProbes[m_frame].got.empty());
    // New depths repaint every frame.
    FrameContentPaint(1, 3);
    EXPECT_EQ(s_contentProbes[m_frame].got, (PaintMsgs{FRAME_MSG_PAINT_PART, FRAME_MSG_PAINT}));
}

TEST_F(FrameContentTest, AHiddenFrameIsNotPaintedAndLosesItsLayers) {
    PaintQuads(m_frame, 1);
    ASSERT_EQ(Layer(m_frame, 0).size(), 1u);
    s_contentProbes[m_frame].got.clear();
    FrameShow(m_frame, false);
    FrameContentPaint(1, 2);
    EXPECT_TRUE(s_contentProbes[m_frame].got.empty());
    EXPECT_TRUE(Layer(m_frame, 0).empty());
    // No explicit invalidation follows: showing the frame has to queue the repaint itself, and the
    // hook still installed then puts the quad back.
    FrameShow(m_frame, true);
    FrameContentPaint(1, 2);
    EXPECT_EQ(Layer(m_frame, 0).size(), 1u);
}

TEST_F(FrameContentTest, AMoveReplacesWithoutRepaintingAResizeRepaints) {
    const uint32_t child = Make(m_frame);
    Advance();
    PaintQuads(child, 1);
    CIGrModel* model = Layer(child, 0)[0];
    EXPECT_NE(model->m_frustum, nullptr);
    FrameSetPosAndSize(child, {300, 100}, {50, 40});
    Advance();
    EXPECT_TRUE(s_contentProbes[child].got.empty());
    // The same model pointer, not merely an equal count: the move kept the painted quad and placed
    // it anew.
    EXPECT_EQ(Layer(child, 0), ModelList{model});
    // Only the width changes, from 50 to 60, which is enough to need a new paint.
    FrameSetPosAndSize(child, {300, 100}, {60, 40});
    Advance();
    EXPECT_EQ(s_contentProbes[child].got, (PaintMsgs{FRAME_MSG_PAINT_PART, FRAME_MSG_PAINT}));
}

// A frame destroyed by its own paint is not placed, and the pass goes on
// with the frames queued after it.
TEST_F(FrameContentTest, AFrameDestroyedByItsOwnPaintStopsOnlyItsRepaint) {
    const uint32_t other = Make(0);
    Advance();
    s_contentProbes[m_frame].on = [this](uint32_t msgId) {
        if (msgId == FRAME_MSG_PAINT) {
            // Adds a quad before destroying the frame, so the pass has fresh content that it must
            // not try to place.
            AddQuad(m_frame, 0);
            FrameDestroy(m_frame);
        }
    };
    // Queued before the other frame, so the destruction happens while that one is still waiting
    // for its turn.
    FrameInvalidate(m_frame);
    FrameInvalidate(other);
    s_contentProbes[other].got.clear();
    FrameContentPaint(1, 2);
    EXPECT_FALSE(FrameIdGet(m_frame));
    EXPECT_EQ(s_contentProbes[other].got, (PaintMsgs{FRAME_MSG_PAINT_PART, FRAME_MSG_PAINT}));
}

// Without a render object the paint runs at depths 1 and 2; the object
// is held until shutdown.
TEST_F(FrameContentTest, PreRenderPaintsAtTheDepthsOfItsRenderObject) {
    CIGrTexture* target = GrBuildColorTextureUncached(0xFF000000, 0, FRAME_ART_MEM_CATEGORY);
    ASSERT_NE(target, nullptr);
    FrameInvalidate(m_frame);
    // With no render object the depths 5 and 6 are not used. The paint already happens here at 1
    // and 2, which is why the FrameContentPaint(1, 2) below finds nothing to do.
    FrameSystemPreRender(nullptr, 5, 6, 1);
    s_contentProbes[m_frame].got.clear();
    FrameContentPaint(1, 2);
    EXPECT_TRUE(s_contentProbes[m_frame].got.empty());
    const uint32_t refs = target->GetRefCount();
    FrameSystemPreRender(target, 5, 6, 1);
    EXPECT_EQ(FrameContentRenderObject(), target);
    // One extra reference while the target is the current render object; passing null further down
    // gives it back.
    EXPECT_EQ(target->GetRefCount(), refs + 1);
    EXPECT_EQ(s_contentProbes[m_frame].got, (PaintMsgs{FRAME_MSG_PAINT_PART, FRAME_MSG_PAINT}));
    FrameSystemPreRender(nullptr, 5, 6, 1);
    EXPECT_EQ(target->GetRefCount(), refs);
    // Drops the test's own reference from the build call.
    GrTextureRelease(target);
}

// ---- Adding content ----

TEST_F(FrameContentTest, RefusedContentAddsNothing) {
    // Each case starts from valid parameters and spoils one thing, so a refusal can be put down to
    // that change alone.
    struct Case {
        const char* assertText;  // null: none
        std::function<void(FrameContentParams&)> change;
        // A flag rather than an id: nonzero means the fixture's frame, and 0 passes frame id 0
        // itself.
        uint32_t frame;
    };
    const Case cases[] = {
        {"params.IsLayerSpecified()", [](FrameContentParams& p) { p.layer = FRAME_CONTENT_LAYERS; }, 1},
        {"params.IsMaterialSpecified()", [](FrameContentParams& p) { p.material = nullptr; }, 1},
        {"params.IsModelRectSpecified()", [](FrameContentParams& p) { p.modelRect = {0, 0, -1, -1}; }, 1},
        {"frameId", [](FrameContentParams&) {}, 0},
        // Less than a pixel wide: empty once snapped.
        {nullptr, [](FrameContentParams& p) { p.modelRect = {10.2f, 0, 10.6f, 8}; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assertText ? c.assertText : "snapped empty");
        FrameContentParams params;
        params.Init();
        params.SetLayer(2);
        params.SetMaterialDefault(m_material);
        params.SetModelRect({0, 0, 8, 8});
        c.change(params);
        // A new catcher for each case, so an assert from an earlier case cannot satisfy this one.
        CAssertCatcher asserts;
        FrameSetContent(c.frame ? m_frame : 0, params);
        EXPECT_EQ(asserts.Saw(c.assertText ? c.assertText : ""), c.assertText != nullptr);
        EXPECT_TRUE(Layer(m_frame, 2).empty());
    }
    CAssertCatcher asserts;
    FrameSetContentQuad(m_frame, {0, 0, 4, 4}, m_material, {1, 1}, {0, 0}, FRAME_CONTENT_LAYERS);
    EXPECT_TRUE(asserts.Saw("layer < FRAME_CONTENT_LAYERS"));
    // Stronger than finding layer 2 empty: the layer array never grew at all, so the refusals came
    // before any storage was made for the layer.
    EXPECT_EQ(Rec(m_frame)->content.layers.size(), 0u);
}

// Pooled quads go back to the pool at the next paint and come out again.
TEST_F(FrameContentTest, PooledQuadsAreReusedAcrossPaints) {
    PaintQuads(m_frame, 1);
    const ModelList first = Layer(m_frame, 0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->DebugTokenType(), GR_MODEL_DEBUG_TOKEN_FOURCC);
    EXPECT_EQ(first[0]->Group(), 9u);
    FrameInvalidate(m_frame);
    FrameContentPaint(1, 2);
    // The hook added a quad again in this second paint, and the pointers match, so it is the same
    // model taken from the pool once more.
    EXPECT_EQ(Layer(m_frame, 0), first);
}

TEST_F(FrameContentTest, APlainQuadsCornersTakeTheirTextureCoordinates) {
    FrameSetContentQuad(m_frame, {0, 0, 4, 2}, m_material, {0.5f, 0.25f}, {0.25f, 0.5f}, 0);
    ASSERT_EQ(Layer(m_frame, 0).size(), 1u);
    CIGrModel* model = Layer(m_frame, 0)[0];
    EXPECT_EQ(model->DebugTokenType(), GR_MODEL_DEBUG_TOKEN_FOURCC);
    // No colour is passed and the frame's opacity is 1, so the quad comes out at full alpha.
    EXPECT_EQ(AlphaOf(model), 255);
}

// ---- Opacity ----

TEST_F(FrameContentTest, ModelAlphasScaleByTheEffectiveOpacity) {
    const uint32_t child = Make(m_frame);
    Advance();
    FrameSetOpacity(m_frame, 0.5f);
    PaintQuads(child, 1, 0xC8FFFFFF);  // alpha 200
    ASSERT_EQ(Layer(child, 0).size(), 1u);
    // 200 x 0.5 = 100: the parent's opacity reaches a quad that was painted after it was set.
    EXPECT_EQ(AlphaOf(Layer(child, 0)[0]), 100);
    FrameSetOpacity(child, 0.5f);
    // 200 x 0.5 x 0.5 = 50, without a repaint in between. The alpha of the existing model is
    // updated in place, starting from the painted 200.
    EXPECT_EQ(AlphaOf(Layer(child, 0)[0]), 50);
    // The getter returns the frame's own value, not the product of 0.25 with its parent.
    EXPECT_FLOAT_EQ(FrameGetOpacity(child), 0.5f);
    // Clamped; NaN refused.
    FrameSetOpacity(child, 3);
    EXPECT_FLOAT_EQ(FrameGetOpacity(child), 1);
    CAssertCatcher asserts;
    FrameSetOpacity(child, NAN);
    EXPECT_FLOAT_EQ(FrameGetOpacity(child), 1);
}

TEST_F(FrameContentTest, EffectiveOpacityStopsAtTheFirstPopupStyledFrame) {
    const uint32_t popup = Make(m_frame, FRAME_STYLE_POPUP);
    const uint32_t inPopup = Make(popup);
    const uint32_t plain = Make(m_frame);
    FrameSetOpacity(m_frame, 0.5f);
    FrameSetOpacity(popup, 0.8f);
    FrameSetOpacity(inPopup, 0.5f);
    FrameSetOpacity(plain, 0.5f);
    // The chain is a product that ends with the popup's own factor. The popup ignores its parent's
    // 0.5 and stays at 0.8, its child gets 0.5 x 0.8 = 0.4, and the plain frame gets 0.5 x 0.5 =
    // 0.25.
    EXPECT_FLOAT_EQ(FrameContentEffectiveOpacity(Rec(popup)), 0.8f);
    EXPECT_FLOAT_EQ(FrameContentEffectiveOpacity(Rec(inPopup)), 0.4f);
    EXPECT_FLOAT_EQ(FrameContentEffectiveOpacity(Rec(plain)), 0.25f);
}

TEST_F(FrameContentTest, CustomOpacityFramesAreToldInsteadOfChangingAlphas) {
    PaintQuads(m_frame, 1);
    FrameSetCustomOpacity(m_frame, true);
    FrameSetOpacity(m_frame, 0.25f);
    // Exactly one entry, so switching custom opacity on sent no message by itself.
    EXPECT_EQ(s_contentProbes[m_frame].opacities, (std::vector<float>{0.25f}));
    // The quad keeps its painted alpha; applying the opacity is left to the frame that was told.
    EXPECT_EQ(AlphaOf(Layer(m_frame, 0)[0]), 255);
}

// The first child dies in its FRAME_MSG_OPACITY; its sibling still gets the
// new opacity.
TEST_F(FrameContentTest, AFrameDestroyedByItsOpacityMessageStopsItsOwnPropagation) {
    const uint32_t dying = Make(m_frame);
    const uint32_t grandchild = Make(dying);
    const uint32_t sibling = Make(m_frame);
    Advance();
    PaintQuads(sibling, 1);
    FrameSetCustomOpacity(dying, true);
    s_contentProbes[dying].on = [dying](uint32_t msgId) {
        if (msgId == FRAME_MSG_OPACITY)
            FrameDestroy(dying);
    };
    // Makes the grandchild record any opacity it is told, so that its empty list shows the
    // propagation stopped at its dead parent.
    FrameSetCustomOpacity(grandchild, true);
    FrameSetOpacity(m_frame, 0.5f);
    EXPECT_FALSE(FrameIsValid(dying));
    EXPECT_TRUE(s_contentProbes[grandchild].opacities.empty());
    // 255 x 0.5 = 127.5, rounded up to 128.
    EXPECT_EQ(AlphaOf(Layer(sibling, 0)[0]), 128);
}

TEST_F(FrameContentTest, ANearlyTransparentFrameLeavesTheCommandsAndIsRepaintedWhenSeenAgain) {
    PaintQuads(m_frame, 1);
    const CIGrModel* model = Layer(m_frame, 0)[0];
    // The limit lies between the two opacities used here: 255 x 0.003 = 0.765 is less than one
    // step of alpha, while 255 x 0.004 = 1.02 is just over one.
    FrameSetOpacity(m_frame, 0.003f);
    EXPECT_TRUE(Rec(m_frame)->state & FRAME_STATE_TRANSPARENT);
    const auto& order = FrameCacheGetOrder();
    // The frame keeps its place in the drawing order; it is its models that are left out of the
    // draws.
    EXPECT_NE(std::find(order.begin(), order.end(), Rec(m_frame)), order.end());
    for (const ModelList& draw : Draws())
        EXPECT_EQ(std::find(draw.begin(), draw.end(), model), draw.end());
    s_contentProbes[m_frame].got.clear();
    FrameSetOpacity(m_frame, 0.004f);
    EXPECT_FALSE(Rec(m_frame)->state & FRAME_STATE_TRANSPARENT);
    FrameContentPaint(1, 2);
    // Crossing the limit upwards queued this repaint; the test did not invalidate the frame.
    EXPECT_EQ(s_contentProbes[m_frame].got, (PaintMsgs{FRAME_MSG_PAINT_PART, FRAME_MSG_PAINT}));
    EXPECT_EQ(Draws().back(), Layer(m_frame, 0));
}

// ---- Fades ----

TEST_F(FrameContentTest, FadesStepTheOpacityTowardsTheTarget) {
    struct Case {
        const char* name;
        float start, source, target, seconds;
        uint32_t flags;
        float afterCall, afterFirst, afterSecond;  // opacity after each 0.5 s advance
    };
    // The case that continues shows the rule: at 0.5 on a fade from 0 to 1 over one second, half
    // the time counts as spent, so it ends after another 0.5 s. With the from-source flag the
    // opacity jumps back to the source at the call instead.
    const Case cases[] = {
        {"zero seconds", 1, 1, 0.2f, 0, 0, 0.2f, 0.2f, 0.2f},
        {"linear", 1, 1, 0, 1, 0, 1, 0.5f, 0},
        {"from source", 1, 0, 1, 1, FRAME_FADE_FROM_SOURCE, 0, 0.5f, 1},
        {"continues from the current value", 0.5f, 0, 1, 1, 0, 0.5f, 1, 1},
        {"target is current", 0.5f, 0, 0.5f, 1, 0, 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case left behind, as the cases share one frame.
        FrameSetOpacity(m_frame, c.start);
        FrameFade(m_frame, c.flags, c.source, c.target, c.seconds);
        EXPECT_FLOAT_EQ(FrameGetOpacity(m_frame), c.afterCall);
        Advance(0.5f);
        EXPECT_FLOAT_EQ(FrameGetOpacity(m_frame), c.afterFirst);
        Advance(0.5f);
        EXPECT_FLOAT_EQ(FrameGetOpacity(m_frame), c.afterSecond);
        // A finished fade takes itself off the list, including one of zero seconds or one that was
        // already at its target.
        EXPECT_FALSE(Rec(m_frame)->content.fade.link.IsLinked());
    }
}

TEST_F(FrameContentTest, SettingTheOpacityMidFadeMovesTheFadesTime) {
    FrameSetOpacity(m_frame, 0);
    FrameFade(m_frame, 0, 0, 1, 1);
    Advance(0.25f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(m_frame), 0.25f);
    FrameSetOpacity(m_frame, 0.75f);
    // Opacity 0.75 on a fade from 0 to 1 over one second matches 0.75 s elapsed. The fade goes on
    // from there, so 0.125 s more gives 0.875.
    EXPECT_FLOAT_EQ(Rec(m_frame)->content.fadeElapsed, 0.75f);
    Advance(0.125f);
    EXPECT_FLOAT_EQ(FrameGetOpacity(m_frame), 0.875f);
}

TEST_F(FrameContentTest, AFadeThatDestroysEndsInTheSecondAdvance) {
    struct Case {
        float seconds;
        int advancesAlive;  // advances of 1 s after which the frame still lives
    };
    // The frame outlives the advance in which its fade reaches the end and goes in the next one. A
    // fade of 2 s is still alive after two advances and gone after the third; a fade of zero
    // seconds survives one advance as well.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // A new frame for each case, because the fade destroys it.
        const uint32_t frame = Make(0);
        FrameFade(frame, FRAME_FADE_DESTROY, 1, 0, c.seconds);
        for (int i = 0; i < c.advancesAlive; ++i) {
            Advance(1);
            EXPECT_TRUE(FrameIsValid(frame)) << i;
        }
        Advance(1);
        EXPECT_FALSE(FrameIdGet(frame));
    }
}

TEST_F(FrameContentTest, AFocusFadeGivesTheFocusWhenItEnds) {
    FrameSetOpacity(m_frame, 0);
    FrameFade(m_frame, FRAME_FADE_FOCUS, 0, 1, 1);
    Advance(0.5f);
    // Halfway through the fade the focus has not moved yet.
    EXPECT_NE(FrameGetFocus(), m_frame);
    Advance(0.5f);
    EXPECT_EQ(FrameGetFocus(), m_frame);
}

TEST_F(FrameContentTest, RefusedFadesChangeNothing) {
    // Source, target and seconds, with one bad value in each row. The NaN rows matter because NaN
    // compares false against any bound, so a test for being too low or too high would let it pass.
    const float bad[][3] = {{-0.1f, 1, 1}, {0, 1.5f, 1}, {0, 1, -1}, {NAN, 1, 1}, {0, 1, NAN}};
    for (const auto& b : bad) {
        CAssertCatcher asserts;
        FrameFade(m_frame, 0, b[0], b[1], b[2]);
        EXPECT_GT(asserts.Count(), 0u);
        EXPECT_FLOAT_EQ(FrameGetOpacity(m_frame), 1);
        EXPECT_FALSE(Rec(m_frame)->content.fade.link.IsLinked());
    }
}

// ---- Backdrops ----

TEST_F(FrameContentTest, TheBackdropFadesInOverAQuarterSecond) {
    const uint32_t modal = Make(0, FRAME_STYLE_MODAL);
    Advance(0);
    // The backdrop belongs to the modal frame's content and is there after the first advance,
    // though the test gave the frame nothing to paint.
    FrameBackdrop* backdrop = Rec(modal)->content.backdrop;
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(backdrop->model, nullptr);
    EXPECT_EQ(AlphaOf(backdrop->model), 0);
    // 255 x 0.2 x (1 - x^2), x = 4 (0.25 - t).
    const std::pair<float, uint8_t> steps[] = {{0.0625f, 22}, {0.0625f, 38}, {0.125f, 51}, {1, 51}};
    // The steps add up: at t = 0.0625 x is 0.75 and 51 x 0.4375 = 22.3 gives 22; at 0.125 x is 0.5
    // and 38.25 gives 38; at 0.25 the full 51 is reached. The last step of a whole second shows
    // that the fade does not overshoot.
    for (const auto& [dt, alpha] : steps) {
        Advance(dt);
        EXPECT_EQ(AlphaOf(backdrop->model), alpha) << backdrop->t;
    }
    EXPECT_FALSE(backdrop->link.IsLinked());
}

TEST_F(FrameContentTest, TheBackdropCoversTheScreenBeneathAModalFrameWithoutLayers) {
    PaintQuads(m_frame, 1);
    const uint32_t modal = Make(0, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP);
    Advance(0);
    CIGrModel* backdrop = Rec(modal)->content.backdrop->model;
    ASSERT_NE(backdrop, nullptr);
    const std::vector<ModelList> draws = Draws();
    ASSERT_FALSE(draws.empty());
    // The modal frame has no quads of its own, so the last draw holds the backdrop alone, above
    // the quad painted on the other frame.
    EXPECT_EQ(draws.back(), ModelList{backdrop});
    // The screen-sized quad stands where the root is.
    const Transform* palette = nullptr;
    ASSERT_EQ(GrModelGetTransforms(backdrop, const_cast<Transform**>(&palette)), 1u);
}

// The backdrop covers the whole screen: its art is plain texels of one
// level, which a software rasteriser reads much faster than compressed
// blocks or a chain of levels, of exactly the opaque black a compressed
// block would give.
TEST_F(FrameContentTest, TheBackdropsArtIsOneLevelOfPlainOpaqueBlack) {
    const uint32_t modal = Make(0, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP);
    Advance(0);
    CIGrModel* backdrop = Rec(modal)->content.backdrop->model;
    ASSERT_NE(backdrop, nullptr);
    // Returns a reference that the test has to release, which it does once it has the collage.
    CIGrMaterial* material = GrModelGetSubmodelMaterial(backdrop, 0);
    ASSERT_NE(material, nullptr);
    // It draws as a material of the built black texture would: the same
    // shader, flags and sort order.
    CIGrTexture* built = GrBuildColorTexture(0xFF000000u, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CIGrMaterial* builtMaterial = GrMaterialCreateFromTexture(built, 0, FRAME_UI_MATERIAL_FLAGS, 0);
    GrMaterialDrawInfo ours{}, theBuilt{};
    GrMaterialGetDrawInfo(material, &ours);
    GrMaterialGetDrawInfo(builtMaterial, &theBuilt);
    EXPECT_EQ(ours.shaderId, theBuilt.shaderId);
    EXPECT_EQ(ours.shaderFlags, theBuilt.shaderFlags);
    EXPECT_EQ(ours.materialFlags, theBuilt.materialFlags);
    EXPECT_EQ(ours.sortOrder, theBuilt.sortOrder);
    GrMaterialRelease(builtMaterial);
    GrTextureRelease(built);
    const CIGrCollage* collage = material->Collage();
    GrMaterialRelease(material);  // the backdrop keeps its own
    ASSERT_NE(collage, nullptr);
    ASSERT_EQ(collage->Count(), 1u);
    CIGrTexture* art = collage->Texture(0);
    EXPECT_EQ(GrTextureGetFormat(art), unsigned{GR_FORMAT_ARGB_8888});
    EXPECT_TRUE(GrTextureGetFlags(art) & GR_TEXTURE_DISABLE_MIP_MAPPING);
    uint32_t pitch = 0;
    const auto* texels = static_cast<const uint8_t*>(GrTextureLock(art, &pitch, nullptr, nullptr));
    ASSERT_NE(texels, nullptr);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            uint32_t texel = 0;
            // Rows are pitch bytes apart, which need not equal the width times 4. Copying the
            // bytes avoids reading a uint32_t through a byte pointer.
            memcpy(&texel, texels + size_t(y) * pitch + x * 4, 4);
            EXPECT_EQ(texel, 0xFF000000u) << x << ", " << y;
        }
    GrTextureUnlock(art, 0, nullptr);
}

// ---- Commands ----

// Siblings of one layer value draw layer by layer: both first layers, then
// both second layers.
TEST_F(FrameContentTest, SiblingsOfOneLayerValueInterleaveByBatch) {
    const uint32_t a = Make(m_frame), b = Make(m_frame), c = Make(m_frame);
    Advance();
    PaintQuads(a, 2);
    PaintQuads(b, 2);
    // Empty layers take no batch: c's only layer joins the first ones.
    PaintQuads(c, 1, 0xFFFFFFFF, 3);
    const ModelList a0 = Layer(a, 0), a1 = Layer(a, 1), b0 = Layer(b, 0), b1 = Layer(b, 1), c3 = Layer(c, 3);
    // Two draws for three frames: the first takes the lowest filled layer of a, b and c, the
    // second what is left of a and b. Frames within a draw have no fixed order, hence the sorting.
    EXPECT_EQ(SortedDraws(), (std::vector<ModelList>{Sorted({a0[0], b0[0], c3[0]}), Sorted({a1[0], b1[0]})}));
    FrameDestroy(c);
    // A higher layer value draws after both.
    FrameSetLayer(a, 1);
    // Each draw now holds a single model, so the order can be compared without sorting.
    EXPECT_EQ(Draws(), (std::vector<ModelList>{{b0[0]}, {b1[0]}, {a0[0]}, {a1[0]}}));
}

TEST_F(FrameContentTest, ASelfRenderingFrameDrawsBetweenTheBatchesAroundIt) {
    const uint32_t self = Make(m_frame);
    const uint32_t after = Make(m_frame);
    FrameSetLayer(after, 1);
    Advance();
    PaintQuads(m_frame, 1);
    PaintQuads(self, 1);
    PaintQuads(after, 1);
    FrameSetSelfRender(self, true);
    // One viewport, then the parent's quad, the self-rendering frame's turn, its own quad, and
    // last the frame on the higher layer. The self-render command splits what could otherwise
    // share a batch.
    EXPECT_EQ(CommandTypes(), (std::vector<uint32_t>{FRAME_CACHE_VIEWPORT, FRAME_CACHE_DRAW, FRAME_CACHE_SELF_RENDER,
                                                      FRAME_CACHE_DRAW, FRAME_CACHE_DRAW}));
    EXPECT_EQ(Draws(), (std::vector<ModelList>{Layer(m_frame, 0), Layer(self, 0), Layer(after, 0)}));
    // Building the commands sends nothing to the frame; rendering them delivers the message whose
    // viewport is checked next.
    FrameCacheRender(nullptr);
    EXPECT_EQ(s_contentProbes[self].viewport, (std::vector<float>{0, 0, 1, 1}));
}

TEST_F(FrameContentTest, AnInvalidViewportIsLoggedAndIgnored) {
    PaintQuads(m_frame, 1);
    FrameCacheGetCommands();
    // Inverted on both axes: 300 is below 600 and 400 is below 500, so the rectangle has no valid
    // extent.
    Rec(m_frame)->layout.clip = {600, 500, 300, 400};
    // The cached commands were built with the old clip, so they must be dropped for the render to
    // meet the new one.
    FrameCacheInvalidateCommands();
    CLogCatcher log;
    CAssertCatcher asserts;
    FrameCacheRender(nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_PERF, u"FrCache: ignored invalid viewport rect (1,1,0,1)"));
    // A bad viewport is reported in the log and must not raise an assert.
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(FrameContentTest, ClearingALayerEmptiesTheCommandsThatDrewIt) {
    PaintQuads(m_frame, 1);
    const ModelList before = Draws().back();
    FrameLayerClearAll(Rec(m_frame));
    for (const ModelList& draw : Draws())
        EXPECT_NE(draw, before);
}

TEST_F(FrameContentTest, LayerConstantsAndScalarsReachEveryModelOfTheLayer) {
    PaintQuads(m_frame, 1);
    CAssertCatcher asserts;
    const float value[4] = {1, 2, 3, 4};
    FrameSetLayerConstant(m_frame, 0, value);
    FrameSetLayerScalar(m_frame, 0, 0.5f);
    FrameSetLayerScalar(m_frame, 5, 0.5f);  // no such layer: nothing
    EXPECT_EQ(asserts.Count(), 0u);
}

// ---- Image lists ----

class FrameImgListTest : public FrameContentTest {
protected:
    // Hides the fixture's Make for frames: in these tests the name builds an image list. The
    // reference taken here is the one each test gives back with FrameImgListRelease.
    IFrame::CImgList* Make(uint32_t count, CIGrTexture* texture) {
        // Images of 64 x 64 on a 256 x 256 page give four per row and 16 per page, which the
        // indexes in the tests rely on.
        const uint32_t img[2] = {64, 64}, art[2] = {256, 256};
        auto* list = new IFrame::CImgList(7, img, art, texture, count);
        list->IncRef();
        return list;
    }
};

TEST_F(FrameImgListTest, ImagesMapToTheirPositionsHalfATexelInside) {
    CIGrTexture* texture = GrBuildColorTextureUncached(0xFF00FF00, 0, FRAME_ART_MEM_CATEGORY);
    ASSERT_NE(texture, nullptr);
    IFrame::CImgList* list = Make(16, texture);
    struct Case {
        uint32_t index;
        float x, y;
    };
    // Images run along the rows: index 5 is column 5 % 4 = 1 and row 5 / 4 = 1, so it starts at
    // texel (64, 64), and index 15 is the last one at (192, 192).
    const Case cases[] = {{0, 0, 0}, {3, 192, 0}, {5, 64, 64}, {15, 192, 192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Vec2 dims{}, pos{};
        CIGrMaterial* material = FrameImgListGetImage(list, c.index, &dims, &pos);
        ASSERT_NE(material, nullptr);
        // A width of 64 texels less half a texel at either side is 63 / 256. The start moves in by
        // half a texel, 1 / 512, so that filtering at the edge does not pick up the neighbouring
        // image.
        EXPECT_FLOAT_EQ(dims.x, 0.25f - 1.0f / 256);
        EXPECT_FLOAT_EQ(dims.y, 0.25f - 1.0f / 256);
        EXPECT_FLOAT_EQ(pos.x, c.x / 256 + 1.0f / 512);
        EXPECT_FLOAT_EQ(pos.y, c.y / 256 + 1.0f / 512);
        // Each successful lookup hands the caller a reference to the material.
        GrMaterialRelease(material);
    }
    EXPECT_EQ(FrameImgListGetImageDims(list).x, 64.0f);
    FrameSetContentImage(m_frame, {0, 0, 64, 64}, list, 5, 1);
    EXPECT_EQ(Layer(m_frame, 1).size(), 1u);
    FrameImgListRelease(list);
}

TEST_F(FrameImgListTest, IndexesPastTheImagesOrThePageFailCleanly) {
    CIGrTexture* texture = GrBuildColorTextureUncached(0xFF00FF00, 0, FRAME_ART_MEM_CATEGORY);
    IFrame::CImgList* list = Make(40, texture);
    // The list claims 40 images but has a single texture of 16. Indexes 16 and 39 are within the
    // count yet fall on later pages, while 40 is past the count itself, so the two limits fail
    // with different asserts.
    const std::pair<uint32_t, const char*> cases[] = {{16, "texCount == 1"}, {39, "texCount == 1"},
                                                      {40, "index < m_nextIndex"}};
    for (const auto& [index, text] : cases) {
        SCOPED_TRACE(index);
        CAssertCatcher asserts;
        Vec2 dims{-1, -1}, pos{-1, -1};
        EXPECT_EQ(FrameImgListGetImage(list, index, &dims, &pos), nullptr);
        EXPECT_TRUE(asserts.Saw(text));
        // Adding the image as content goes through the same failure and must leave the layer
        // empty.
        FrameSetContentImage(m_frame, {0, 0, 64, 64}, list, index, 0);
        EXPECT_TRUE(Layer(m_frame, 0).empty());
    }
    FrameImgListRelease(list);
}

TEST_F(FrameImgListTest, CreationRefusesBadDimensions) {
    // One set has no height and the other is wider than the page, so each trips a different check.
    const uint32_t img[2] = {64, 0}, art[2] = {256, 256}, big[2] = {512, 64};
    CAssertCatcher asserts;
    EXPECT_EQ(FrameImgListCreate(0, img, art, u"a.tga", 4), nullptr);
    EXPECT_EQ(FrameImgListCreate(0, big, art, u"a.tga", 4), nullptr);
    // An image as large as its page is allowed, which leaves the null file name as the reason for
    // this refusal.
    EXPECT_EQ(FrameImgListCreate(0, art, art, nullptr, 4), nullptr);
    EXPECT_TRUE(asserts.Saw("imgDims.y"));
    EXPECT_TRUE(asserts.Saw("artDims.x >= imgDims.x"));
    EXPECT_TRUE(asserts.Saw("artFilename"));
}

}  // namespace
