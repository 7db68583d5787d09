// The screen-edge trims: the world trimming's natural sizes, quads and
// texture phases per edge, its edge message and refusals; the damage
// trimming's fractions and colours for the controller's fades, its strips
// and what its paint adds.

#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/GamePanel/GpnDamageTrimming.h"
#include "Game/Ui/Widgets/GamePanel/GpnTestAnimController.h"
#include "Game/Ui/Widgets/GamePanel/GpnWorldTrimming.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The rectangle a quad covers once turned about its centre.
FrameRect GpnTestTurned(const GpnTrimmingQuad& quad) {
    // A turn keeps the centre in place, so only the half extents have to be worked out again.
    const float cx = (quad.rect.x0 + quad.rect.x1) / 2, cy = (quad.rect.y0 + quad.rect.y1) / 2;
    const float hw = (quad.rect.x1 - quad.rect.x0) / 2, hh = (quad.rect.y1 - quad.rect.y0) / 2;
    // Absolute cosine and sine give the bounding box of a turned rectangle for either direction of
    // turn. A 200 x 64 quad turned by a quarter has c near 0 and s near 1, so ex is 32 and ey is
    // 100: it covers 64 x 200 about the same centre.
    const float c = std::fabs(std::cos(quad.rotation)), s = std::fabs(std::sin(quad.rotation));
    const float ex = hw * c + hh * s, ey = hw * s + hh * c;
    return {cx - ex, cy - ey, cx + ex, cy + ey};
}

// The tolerance takes up the tiny remainder that the cosine of a float quarter turn leaves instead
// of zero.
void GpnTestExpectRect(const FrameRect& got, const FrameRect& want, const char* what) {
    EXPECT_NEAR(got.x0, want.x0, 1e-3f) << what;
    EXPECT_NEAR(got.y0, want.y0, 1e-3f) << what;
    EXPECT_NEAR(got.x1, want.x1, 1e-3f) << what;
    EXPECT_NEAR(got.y1, want.y1, 1e-3f) << what;
}

// The last row is the value of a frame without an edge and must give no size. Exact comparison
// works here because the sizes are passed through or constant, not computed.
TEST(GpnWorldTrimmingTest, NaturalSizeFollowsTheEdge) {
    struct Case {
        uint32_t edge;
        Vec2 size;
    };
    const Case cases[] = {
        {GAME_PANEL_EDGE_BOTTOM, {800, 30}},
        {GAME_PANEL_EDGE_LEFT, {30, 600}},
        {GAME_PANEL_EDGE_RIGHT, {30, 600}},
        {GAME_PANEL_EDGE_TOP, {800, 30}},
        {GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 size = GpnWorldTrimmingNativeSize(c.edge, {800, 600});
        EXPECT_EQ(size.x, c.size.x) << c.edge;
        EXPECT_EQ(size.y, c.size.y) << c.edge;
    }
}

// Each strip stands on the frame's outer side and reaches 34 units past
// its inner side; the bottom and right strips count their texture back from
// the phase's end.
TEST(GpnWorldTrimmingTest, QuadsStandOnTheOuterSide) {
    // A phase other than zero shows whether the phase really enters both texture coordinates.
    const float p = 0.25f;
    struct Case {
        uint32_t edge;
        Vec2 frame;
        FrameRect covered;
        float rotation;
        float u0, u1;
    };
    // A 512 long strip uses 512 / 1024 = 0.5 of the art. The bottom strip therefore runs from 0.75
    // to 1.25, while the top strip starts at the phase and runs from 0.25 to 0.75.
    const Case cases[] = {
        {GAME_PANEL_EDGE_BOTTOM, {512, 30}, {0, 0, 512, 64}, 0, p + 0.5f, p + 1},
        {GAME_PANEL_EDGE_LEFT, {30, 200}, {0, 0, 64, 200}, -kPi / 2, p, p + 200.0f / 1024},
        {GAME_PANEL_EDGE_RIGHT, {30, 200}, {-34, 0, 30, 200}, kPi / 2, p + 1 - 200.0f / 1024, p + 1},
        {GAME_PANEL_EDGE_TOP, {512, 30}, {0, -34, 512, 30}, kPi, p, p + 0.5f},
    };
    for (const Case& c : cases) {
        const GpnTrimmingQuad quad = GpnWorldTrimmingQuad(c.edge, c.frame, p);
        // The quad's rectangle is stored unturned, so it cannot be compared directly: the left
        // strip's is (-68, 68, 132, 132) and covers (0, 0, 64, 200) only after its turn.
        GpnTestExpectRect(GpnTestTurned(quad), c.covered, "covered");
        EXPECT_FLOAT_EQ(quad.rotation, c.rotation) << c.edge;
        EXPECT_FLOAT_EQ(quad.texture.x0, c.u0) << c.edge;
        EXPECT_FLOAT_EQ(quad.texture.x1, c.u1) << c.edge;
        EXPECT_EQ(quad.texture.y0, 0.0f);
        EXPECT_EQ(quad.texture.y1, 1.0f);
    }
}

// Here one frame spans the whole area and holds all four strips, so each strip is expected inside
// the size, 128 deep from its edge. The expected texture end is the strip's length over 1024,
// which makes 768 / 1024 = 0.75 on the sides.
TEST(GpnDamageTrimmingTest, StripsLieAlongTheEdges) {
    const Vec2 size = {1024, 768};
    struct Case {
        uint32_t edge;
        FrameRect covered;
        float u1;
    };
    const Case cases[] = {
        {GAME_PANEL_EDGE_BOTTOM, {0, 0, 1024, 128}, 1},
        {GAME_PANEL_EDGE_LEFT, {0, 0, 128, 768}, 0.75f},
        {GAME_PANEL_EDGE_RIGHT, {896, 0, 1024, 768}, 0.75f},
        {GAME_PANEL_EDGE_TOP, {0, 640, 1024, 768}, 1},
    };
    for (const Case& c : cases) {
        const GpnTrimmingQuad quad = GpnDamageTrimmingQuad(c.edge, size, 128);
        GpnTestExpectRect(GpnTestTurned(quad), c.covered, "strip");
        // The world trimming takes its rotation from the same function, so both trimmings turn an
        // edge alike.
        EXPECT_FLOAT_EQ(quad.rotation, GpnTrimmingRotation(c.edge));
        EXPECT_FLOAT_EQ(quad.texture.x1, c.u1) << c.edge;
    }
}

// The fractions and colours of the three layers for the controller's
// fades.
TEST(GpnDamageTrimmingTest, FractionsAndColoursFollowTheFades) {
    struct Case {
        const char* name;
        float lowHealth, professionMode, combatant;
        float stun[3];
        // Indexed by edge, as the loop below reads them. The expected values fit a gain of eight
        // held within 0 to 1: 0.05 gives 0.4, 0.125 gives 1, 0.2 stays at 1 and -1 at 0.
        float directions[4];
        float inner, outer;           // the fractions of layers 0 and 2
        float directional[4];         // layer 1
        uint32_t innerColor, outerColor;
    };
    const uint32_t hurt = GAME_PANEL_DAMAGE_TRIMMING_COLOR_HURT;
    const uint32_t mode = GAME_PANEL_DAMAGE_TRIMMING_COLOR_PROFESSION_MODE;
    const uint32_t stun = GAME_PANEL_DAMAGE_TRIMMING_COLOR_STUN;
    // Colour and fraction of the outer layer are chosen separately. In the row with stun kind 2
    // the fraction is 0.5, the largest of 0.5, 0.2 and 0.3, yet the colour is the one for kind 2,
    // whose own value is only 0.2.
    const Case cases[] = {
        {"calm", 0, 0, 0, {}, {}, 0, 0, {}, hurt, stun},
        {"low health", 0.6f, 0, 0, {}, {}, 0.6f, 0, {}, hurt, stun},
        {"negative low health", -0.5f, 0, 0, {}, {}, 0, 0, {}, hurt, stun},
        {"profession mode", 0.2f, 0.7f, 0, {}, {}, 0.7f, 0, {}, mode, stun},
        {"hit from ahead", 0, 0, 0, {}, {0, 0, 0, 0.125f}, 0, 0, {0, 0, 0, 1}, hurt, stun},
        {"light hits", 0, 0, 0, {}, {0.05f, 0.2f, -1, 0}, 0, 0, {0.4f, 1, 0, 0}, hurt, stun},
        {"stun kind 2 over the others", 0, 0, 0.3f, {0.5f, 0, 0.2f}, {}, 0, 0.5f, {}, hurt, 0xFFFFFFFF},
        {"stun kind 0", 0, 0, 0.3f, {0.4f, 0, 0}, {}, 0, 0.4f, {}, hurt, stun},
        {"stun kind 1 alone", 0, 0, 0, {0, 0.8f, 0}, {}, 0, 0.8f, {}, hurt, stun},
        {"combatant state", 0, 0, 0.9f, {}, {}, 0, 0.9f, {}, hurt, 0xFF000000},
    };
    for (const Case& c : cases) {
        // A new controller for each row keeps one row's fades out of the next.
        CGpnTestAnimController controller;
        controller.lowHealth = c.lowHealth;
        controller.professionMode = c.professionMode;
        controller.combatant = c.combatant;
        std::copy(std::begin(c.stun), std::end(c.stun), controller.stun);
        std::copy(std::begin(c.directions), std::end(c.directions), controller.directions);
        const GpnDamageTrimmingLayers layers = GpnDamageTrimmingCompute(controller);
        // Layers 0 and 2 must give every edge the same fraction; only layer 1 differs from edge to
        // edge.
        for (uint32_t edge = 0; edge < GAME_PANEL_EDGES; ++edge) {
            EXPECT_FLOAT_EQ(layers[0].fractions[edge], c.inner) << c.name;
            EXPECT_FLOAT_EQ(layers[1].fractions[edge], c.directional[edge]) << c.name << " edge " << edge;
            EXPECT_FLOAT_EQ(layers[2].fractions[edge], c.outer) << c.name;
        }
        EXPECT_EQ(layers[0].color, c.innerColor) << c.name;
        // The directional layer shares the inner layer's colour, so profession mode recolours
        // both.
        EXPECT_EQ(layers[1].color, c.innerColor) << c.name;
        EXPECT_EQ(layers[2].color, c.outerColor) << c.name;
    }
}

// An untouched controller is enough, as only the fixed properties of the layers are looked at.
// Layers 1 and 2 share a mask but not a glow.
TEST(GpnDamageTrimmingTest, LayersUseTheirArtAndThickness) {
    CGpnTestAnimController controller;
    const GpnDamageTrimmingLayers layers = GpnDamageTrimmingCompute(controller);
    EXPECT_EQ(layers[0].thickness, 128.0f);
    EXPECT_EQ(layers[1].thickness, 128.0f);
    EXPECT_EQ(layers[2].thickness, 450.0f);
    EXPECT_EQ(layers[0].art, uint32_t(GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_A));
    EXPECT_EQ(layers[0].mask, uint32_t(GAME_PANEL_DAMAGE_TRIMMING_ART_MASK_A));
    EXPECT_EQ(layers[1].art, uint32_t(GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_B));
    EXPECT_EQ(layers[1].mask, uint32_t(GAME_PANEL_DAMAGE_TRIMMING_ART_MASK_B));
    EXPECT_EQ(layers[2].art, uint32_t(GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_C));
    EXPECT_EQ(layers[2].mask, uint32_t(GAME_PANEL_DAMAGE_TRIMMING_ART_MASK_B));
}

// Creates frames under the base's parent and tells whether a redraw is pending, so that the tests
// can drive the frame procedures by messages and then look at what was drawn.
class GpnTrimmingFrameTest : public CCtlSkinTestBase {
protected:
    // The size is set by hand, so a paint has a real rectangle even when the frame's natural size
    // is zero. The counter gives each frame its own child code under the shared parent.
    uint32_t Make(FFrameProc proc, const void* param, Vec2 size) {
        const uint32_t frame = FrameCreate(m_parent, 0, m_nextCode++, proc, const_cast<void*>(param));
        FrameSetPosAndSize(frame, {0, 0}, size);
        return frame;
    }
    // True while the frame's content is linked into a dirty list, which means a redraw is due. An
    // id without a frame counts as not queued.
    static bool IsQueued(uint32_t frameId) {
        const CFrame* frame = FrameIdGet(frameId);
        return frame && frame->content.dirty.link.IsLinked();
    }
    uint32_t m_nextCode = 1;
};

// Without its edge the strip has no size and draws nothing; the edge gives
// it one quad; the same edge again changes nothing.
TEST_F(GpnTrimmingFrameTest, TheWorldTrimmingWaitsForItsEdge) {
    // The frame gets a full 30 x 200 rectangle, so that an empty paint can only come from the
    // missing edge.
    const uint32_t frame = Make(GpnWorldTrimmingProc, nullptr, {30, 200});
    EXPECT_EQ(FrameGetNativeSizeFit(frame, {500, 200}).x, 0.0f);
    Paint();
    EXPECT_EQ(Drawn(frame, 0), 0u);
    uint32_t edge = GAME_PANEL_EDGE_LEFT;
    FrameSendMsg(frame, GAME_PANEL_WORLD_TRIMMING_MSG_SET_EDGE, &edge, nullptr);
    const Vec2 size = FrameGetNativeSizeFit(frame, {500, 200});
    EXPECT_EQ(size.x, 30.0f);
    EXPECT_EQ(size.y, 200.0f);
    Paint();
    EXPECT_EQ(Drawn(frame, 0), 1u);
    // The paint must have emptied the queue first, or the check after the repeated message would
    // prove nothing.
    ASSERT_FALSE(IsQueued(frame));
    FrameSendMsg(frame, GAME_PANEL_WORLD_TRIMMING_MSG_SET_EDGE, &edge, nullptr);
    EXPECT_FALSE(IsQueued(frame)) << "the same edge is no change";
    edge = GAME_PANEL_EDGE_TOP;
    FrameSendMsg(frame, GAME_PANEL_WORLD_TRIMMING_MSG_SET_EDGE, &edge, nullptr);
    EXPECT_TRUE(IsQueued(frame));
    // The height drops from the offered 200 to the thickness, which shows that the natural size
    // was measured again for the new edge.
    EXPECT_EQ(FrameGetNativeSizeFit(frame, {500, 200}).y, 30.0f);
}

TEST_F(GpnTrimmingFrameTest, TheWorldTrimmingRefusesBadMessages) {
    const uint32_t frame = Make(GpnWorldTrimmingProc, nullptr, {30, 200});
    // The code goes on after a failed assert, so the test can check both the caught text and the
    // state left behind.
    CAssertCatcher asserts;
    // This is the first value past the four edges, and also the one that marks a frame without an
    // edge.
    uint32_t edge = GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES;
    FrameSendMsg(frame, GAME_PANEL_WORLD_TRIMMING_MSG_SET_EDGE, &edge, nullptr);
    EXPECT_TRUE(asserts.Saw("anchorEdge < GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES"));
    // One above the single control message the frame knows.
    FrameSendMsg(frame, 73, &edge, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    EXPECT_EQ(FrameGetNativeSizeFit(frame, {500, 200}).x, 0.0f) << "still without an edge";
    // The notify style together with a create parameter offers the frame an owner. Code 50 stays
    // clear of the counter used by Make.
    const uint32_t owned = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 50, GpnWorldTrimmingProc, this);
    EXPECT_TRUE(asserts.Saw("0")) << "it takes no owner";
    FrameDestroy(owned);
}

// The paint adds one strip per edge with a fraction, on the layer of its
// glow; calm fades draw nothing. The controller's events redraw it.
TEST_F(GpnTrimmingFrameTest, TheDamageTrimmingDrawsTheStripsWithAFraction) {
    // Declared before the frame and alive until after its destruction, because the frame stays
    // registered as its listener for that long.
    CGpnTestAnimController controller;
    const uint32_t frame = Make(GpnDamageTrimmingProc, &controller, {1024, 768});
    ASSERT_NE(controller.listener, nullptr);
    Paint();
    for (uint32_t layer = 0; layer < GAME_PANEL_DAMAGE_TRIMMING_LAYERS; ++layer)
        EXPECT_EQ(Drawn(frame, layer), 0u) << layer;
    // Writing the fades raises no event, so the frame must still be unqueued until the listener is
    // called.
    controller.lowHealth = 0.5f;
    controller.directions[1] = 0.1f;
    controller.directions[3] = 0.02f;
    ASSERT_FALSE(IsQueued(frame));
    controller.listener->OnHitFeedbackChanged(0.5f, controller.directions);
    EXPECT_TRUE(IsQueued(frame));
    Paint();
    // Low health fills all four edges of layer 0, the two directions fill two edges of layer 1,
    // and layer 2 has no stun to show.
    EXPECT_EQ(Drawn(frame, 0), 4u);
    EXPECT_EQ(Drawn(frame, 1), 2u);
    EXPECT_EQ(Drawn(frame, 2), 0u);
    // No listener call follows this change; the next paint alone has to pick it up.
    controller.stun[1] = 1;
    Paint();  // every advance redraws it
    EXPECT_EQ(Drawn(frame, 2), 4u);
    FrameDestroy(frame);
    // The frame must take itself off the controller when it goes, or the controller would keep a
    // pointer to a destroyed listener.
    EXPECT_EQ(controller.listener, nullptr);
}

}  // namespace
