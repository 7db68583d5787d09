// Draws of the GL backend through the fixed-function transform (world, view
// and projection of untransformed vertices), into viewports of any depth
// range and reaching past the target, and through texture stages that read
// a texture no stage has: the pixels Direct3D 9 gives.

#include "Kits/D3d9/D3d9GlDrawTestUtil.h"

#include <bit>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

// D3DFVF_XYZ | D3DFVF_DIFFUSE.
struct SD3d9GlFixedXyzVertex {
    float x, y, z;
    D3DCOLOR diffuse;
};
constexpr uint32_t kFixedXyzFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

D3DMATRIX FixedIdentity() {
    D3DMATRIX matrix = {};
    for (int i = 0; i < 4; ++i)
        matrix.m[i][i] = 1.0f;
    return matrix;
}

// Row vectors: the translation is the last row.
D3DMATRIX FixedScaleMove(float scale, float x, float y) {
    D3DMATRIX matrix = FixedIdentity();
    matrix.m[0][0] = matrix.m[1][1] = scale;
    matrix.m[3][0] = x;
    matrix.m[3][1] = y;
    return matrix;
}

class D3d9GlFixedDrawTest : public CD3d9GlDrawTestBase {
protected:
    // A quad of untransformed vertices from (left, top) to (right, bottom).
    HRESULT XyzQuad(float left, float top, float right, float bottom, float z, D3DCOLOR colour) {
        const SD3d9GlFixedXyzVertex strip[4] = {{left, top, z, colour},
                                                {right, top, z, colour},
                                                {left, bottom, z, colour},
                                                {right, bottom, z, colour}};
        EXPECT_EQ(m_device->SetFVF(kFixedXyzFvf), D3D_OK);
        return m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0]));
    }

    // The back buffer against a background with one rectangle of a colour.
    void ExpectRect(const WinRect& rect, D3DCOLOR colour, D3DCOLOR background, const char* what) {
        std::vector<D3DCOLOR> expected(kWidth * kHeight, background);
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            for (int32_t x = rect.left; x < rect.right; ++x)
                expected[size_t(y) * kWidth + size_t(x)] = colour;
        }
        EXPECT_EQ(Pixels(), expected) << what;
    }

    void SetStage(uint32_t stage, uint32_t colorOp, uint32_t colorArg1, uint32_t colorArg2, uint32_t alphaOp,
                  uint32_t alphaArg1, uint32_t alphaArg2) {
        const std::pair<D3DTEXTURESTAGESTATETYPE, uint32_t> states[] = {
            {D3DTSS_COLOROP, colorOp}, {D3DTSS_COLORARG1, colorArg1}, {D3DTSS_COLORARG2, colorArg2},
            {D3DTSS_ALPHAOP, alphaOp}, {D3DTSS_ALPHAARG1, alphaArg1}, {D3DTSS_ALPHAARG2, alphaArg2}};
        for (const auto& [type, value] : states)
            ASSERT_EQ(m_device->SetTextureStageState(stage, type, value), D3D_OK);
    }
};

// Corners at pixel edges: normalised x -1, -0.5, 0, 0.5, 1 are the left edges
// of pixels 0, 16, 32, 48 and the right edge of 63; y 1, 0.5, 0, -0.5, -1 the
// top edges of rows 0, 8, 16, 24 and the bottom of 31.
struct SD3d9GlFixedTransformCase {
    const char* what;
    D3DMATRIX world, view, projection;
    float quad[4];  // left, top, right, bottom before the transforms
    float z;
    WinRect covered;
};

TEST_F(D3d9GlFixedDrawTest, UntransformedVerticesGoThroughWorldViewAndProjection) {
    const D3DMATRIX identity = FixedIdentity();
    // A projection that divides by z: w = z.
    D3DMATRIX perspective = identity;
    perspective.m[2][3] = 1.0f;
    perspective.m[3][3] = 0.0f;
    const SD3d9GlFixedTransformCase cases[] = {
        {"identity", identity, identity, identity, {-1, 1, 1, -1}, 0.5f, {0, 0, 64, 32}},
        {"world moves right", FixedScaleMove(1, 1, 0), identity, identity, {-1, 1, 1, -1}, 0.5f, {32, 0, 64, 32}},
        {"view halves", identity, FixedScaleMove(0.5f, 0, 0), identity, {-1, 1, 1, -1}, 0.5f, {16, 8, 48, 24}},
        // World first, then view: halved, then moved by half.
        {"world then view", FixedScaleMove(0.5f, 0, 0), FixedScaleMove(1, 0.5f, 0.5f), identity, {-1, 1, 1, -1},
         0.5f, {32, 0, 64, 16}},
        {"projection divides by z", identity, identity, perspective, {-1, 1, 1, -1}, 2.0f, {16, 8, 48, 24}},
        {"projection after the view", identity, FixedScaleMove(1, 2, 0), perspective, {-1, 1, 1, -1}, 2.0f,
         {48, 8, 64, 24}},
    };
    for (const SD3d9GlFixedTransformCase& c : cases) {
        ASSERT_EQ(m_device->SetTransform(D3DTS_WORLD, &c.world), D3D_OK);
        ASSERT_EQ(m_device->SetTransform(D3DTS_VIEW, &c.view), D3D_OK);
        ASSERT_EQ(m_device->SetTransform(D3DTS_PROJECTION, &c.projection), D3D_OK);
        ClearAll(0xFF000000);
        ASSERT_EQ(XyzQuad(c.quad[0], c.quad[1], c.quad[2], c.quad[3], c.z, 0xFF336699), D3D_OK) << c.what;
        ExpectRect(c.covered, 0xFF336699, 0xFF000000, c.what);
    }
}

TEST_F(D3d9GlFixedDrawTest, TheTransformsStartAsIdentityAndLightingIsRefused) {
    ClearAll(0xFF000000);
    ASSERT_EQ(XyzQuad(-0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0xFFFFFFFF), D3D_OK);
    ExpectRect({16, 8, 48, 24}, 0xFFFFFFFF, 0xFF000000, "identity by default");
    // The subset does not light: untransformed vertices with lighting on are
    // refused; pre-transformed ones are never lit.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, 1), D3D_OK);
    EXPECT_EQ(XyzQuad(-1, 1, 1, -1, 0.5f, 0xFF00FF00), D3DERR_INVALIDCALL);
    Cover(0xFF0000FF);
    EXPECT_EQ(Pixel(5, 5), 0xFF0000FFu);
}

// A viewport reaching past the target maps as a whole; the target clips.
struct SD3d9GlFixedViewportCase {
    D3DVIEWPORT9 viewport;
    float quad[4];  // normalised device coordinates: left, top, right, bottom
    WinRect covered;
};

TEST_F(D3d9GlFixedDrawTest, AViewportPastTheTargetIsClippedToIt) {
    const SD3d9GlFixedViewportCase cases[] = {
        {{32, 16, 64, 32, 0, 1}, {-1, 1, 1, -1}, {32, 16, 64, 32}},
        {{32, 16, 64, 32, 0, 1}, {-1, 1, 0, 0}, {32, 16, 64, 32}},
        {{32, 16, 64, 32, 0, 1}, {-1, 1, -0.5f, 0.5f}, {32, 16, 48, 24}},
        {{32, 16, 64, 32, 0, 1}, {0, 1, 1, -1}, {0, 0, 0, 0}},
        {{0, 0, 128, 64, 0, 1}, {-1, 1, 0, 0}, {0, 0, 64, 32}},
        {{0, 0, 128, 64, 0, 1}, {-0.5f, 0.5f, 0, 0}, {32, 16, 64, 32}},
    };
    for (const SD3d9GlFixedViewportCase& c : cases) {
        const D3DVIEWPORT9 whole = {0, 0, kWidth, kHeight, 0, 1};
        ASSERT_EQ(m_device->SetViewport(&whole), D3D_OK);
        ClearAll(0xFF000000);
        ASSERT_EQ(m_device->SetViewport(&c.viewport), D3D_OK);
        ASSERT_EQ(XyzQuad(c.quad[0], c.quad[1], c.quad[2], c.quad[3], 0.5f, 0xFFFFFFFF), D3D_OK);
        ExpectRect(c.covered, 0xFFFFFFFF, 0xFF000000, "viewport");
    }
}

// Depths through a viewport's MinZ and MaxZ against a cleared depth (the
// test passes nearer): where MaxZ does not pass MinZ the range is MinZ to
// MinZ + 0.001.
struct SD3d9GlFixedDepthRangeCase {
    float minZ, maxZ;
    float z;        // normalised
    float cleared;  // the depth buffer's
    bool drawn;
};

TEST_F(D3d9GlFixedDrawTest, ADepthRangeOfNoWidthKeepsATenthOfAPercent) {
    const SD3d9GlFixedDepthRangeCase cases[] = {
        {0.2f, 0.8f, 0.5f, 0.51f, true},     {0.2f, 0.8f, 0.99f, 0.79f, false},
        {0.7f, 0.3f, 0.01f, 0.7005f, true},  {0.7f, 0.3f, 0.99f, 0.7005f, false},
        {0.5f, 0.5f, 0.01f, 0.5005f, true},  {0.5f, 0.5f, 0.99f, 0.5005f, false},
        {0.5f, 0.5f, 0.99f, 0.5011f, true},
    };
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS), D3D_OK);
    for (const SD3d9GlFixedDepthRangeCase& c : cases) {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, c.cleared, 0),
                  D3D_OK);
        const D3DVIEWPORT9 viewport = {0, 0, kWidth, kHeight, c.minZ, c.maxZ};
        ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
        ASSERT_EQ(XyzQuad(-1, 1, 1, -1, c.z, 0xFFFFFFFF), D3D_OK);
        EXPECT_EQ(Pixel(10, 10) == 0xFFFFFFFF, c.drawn)
            << c.minZ << ".." << c.maxZ << " z " << c.z << " against " << c.cleared;
    }
}

// Stage states and what a draw of diffuse 0x80FF4000 with the texture
// factor 0xFF0000FF gives when no stage has a texture: an operation that
// reads the texture passes the current value on (on stage 0 the diffuse).
struct SD3d9GlMissingTextureCase {
    const char* what;
    uint32_t stage0[6];  // colour op, arg1, arg2; alpha op, arg1, arg2
    uint32_t stage1[6];
    D3DCOLOR expected;
};

TEST_F(D3d9GlFixedDrawTest, StagesWithoutTheirTexturePassTheCurrentValueOn) {
    const uint32_t texture = D3DTA_TEXTURE, diffuse = D3DTA_DIFFUSE, factor = D3DTA_TFACTOR;
    const uint32_t current = D3DTA_CURRENT;
    const uint32_t disabled[6] = {D3DTOP_DISABLE, texture, current, D3DTOP_DISABLE, texture, current};
    const SD3d9GlMissingTextureCase cases[] = {
        {"the defaults: texture x diffuse, texture alpha",
         {D3DTOP_MODULATE, texture, diffuse, D3DTOP_SELECTARG1, texture, diffuse}, {}, 0x80FF4000},
        {"the texture's alpha alone",
         {D3DTOP_SELECTARG1, factor, diffuse, D3DTOP_SELECTARG1, texture, diffuse}, {}, 0x800000FF},
        {"an argument the operation does not use is not read",
         {D3DTOP_SELECTARG2, texture, factor, D3DTOP_MODULATE, factor, texture}, {}, 0x800000FF},
        {"a complemented texture argument",
         {D3DTOP_MODULATE, diffuse, texture | D3DTA_COMPLEMENT, D3DTOP_SELECTARG1, diffuse, diffuse}, {},
         0x80FF4000},
        {"stage 1 passes stage 0's result on",
         {D3DTOP_SELECTARG1, factor, diffuse, D3DTOP_SELECTARG1, diffuse, diffuse},
         {D3DTOP_MODULATE, texture, diffuse, D3DTOP_SELECTARG1, texture, diffuse}, 0x800000FF},
    };
    ASSERT_EQ(m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF0000FF), D3D_OK);
    for (const SD3d9GlMissingTextureCase& c : cases) {
        const uint32_t* second = c.stage1[0] ? c.stage1 : disabled;
        SetStage(0, c.stage0[0], c.stage0[1], c.stage0[2], c.stage0[3], c.stage0[4], c.stage0[5]);
        SetStage(1, second[0], second[1], second[2], second[3], second[4], second[5]);
        ClearAll(0xFF000000);
        Cover(0x80FF4000);
        EXPECT_EQ(Pixel(10, 10), c.expected) << c.what;
    }
}

// A change between two draws of the same program, and what each draw of
// 0xFF336699 covers: the second must see the change, whatever the program
// held from the first. The quad covers the target as untransformed
// vertices, or pixels 40..47 x 20..27 pre-transformed.
struct SD3d9GlFixedUniformCase {
    const char* what;
    bool transformed;
    std::function<void(IDirect3DDevice9*)> first, change;
    WinRect before, after;
    D3DCOLOR colourBefore, colourAfter;
};

TEST_F(D3d9GlFixedDrawTest, EachDrawUniformReachesTheNextDrawOfTheSameProgram) {
    using FState = std::function<void(IDirect3DDevice9*)>;
    const auto states = [](std::vector<std::pair<D3DRENDERSTATETYPE, uint32_t>> values) -> FState {
        return [values](IDirect3DDevice9* device) {
            for (const auto& [state, value] : values)
                ASSERT_EQ(device->SetRenderState(state, value), D3D_OK);
        };
    };
    const auto clipPlane = [](float x) -> FState {
        return [x](IDirect3DDevice9* device) {
            const float plane[4] = {x, 0, 0, 0};
            ASSERT_EQ(device->SetClipPlane(0, plane), D3D_OK);
        };
    };
    const auto viewport = [](uint32_t x, uint32_t y) -> FState {
        return [x, y](IDirect3DDevice9* device) {
            const D3DVIEWPORT9 rect = {x, y, kWidth - x, kHeight - y, 0, 1};
            ASSERT_EQ(device->SetViewport(&rect), D3D_OK);
        };
    };
    const auto world = [](float x) -> FState {
        return [x](IDirect3DDevice9* device) {
            const D3DMATRIX moved = FixedScaleMove(1, x, 0);
            ASSERT_EQ(device->SetTransform(D3DTS_WORLD, &moved), D3D_OK);
        };
    };
    const auto then = [](FState a, FState b) -> FState {
        return [a, b](IDirect3DDevice9* device) {
            a(device);
            b(device);
        };
    };
    const auto factorStage = [](IDirect3DDevice9* device) {
        for (D3DTEXTURESTAGESTATETYPE arg : {D3DTSS_COLORARG1, D3DTSS_ALPHAARG1})
            ASSERT_EQ(device->SetTextureStageState(0, arg, D3DTA_TFACTOR), D3D_OK);
    };
    const auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    // White fog from depth 0 to 0.25 covers the quad at depth 0.5; from 0.75
    // to 1 it leaves it clear.
    const FState fog = states({{D3DRS_FOGENABLE, 1}, {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR},
                               {D3DRS_FOGCOLOR, 0xFFFFFFFF}, {D3DRS_FOGSTART, 0}, {D3DRS_FOGEND, bits(0.25f)}});
    const WinRect whole = {0, 0, kWidth, kHeight};
    const WinRect pixels = {40, 20, 48, 28};
    const SD3d9GlFixedUniformCase cases[] = {
        {"the clip plane turns round", false, then(clipPlane(1), states({{D3DRS_CLIPPLANEENABLE, 1}})),
         clipPlane(-1), {32, 0, 64, 32}, {0, 0, 32, 32}, 0xFF336699, 0xFF336699},
        {"the viewport moves", true, viewport(0, 0), viewport(32, 16), pixels, pixels, 0xFF336699, 0xFF336699},
        {"the world moves", false, world(0), world(1), whole, {32, 0, 64, 32}, 0xFF336699, 0xFF336699},
        {"the fog range moves past the quad", false, fog,
         states({{D3DRS_FOGSTART, bits(0.75f)}, {D3DRS_FOGEND, bits(1.0f)}}), whole, whole, 0xFFFFFFFF,
         0xFF336699},
        {"the texture factor changes", false, then(states({{D3DRS_TEXTUREFACTOR, 0xFF996633}}), factorStage),
         states({{D3DRS_TEXTUREFACTOR, 0xFF112233}}), whole, whole, 0xFF996633, 0xFF112233},
        {"the alpha reference lets the quad through", false,
         states({{D3DRS_ALPHATESTENABLE, 1}, {D3DRS_ALPHAFUNC, D3DCMP_GREATER}, {D3DRS_ALPHAREF, 0xFF}}),
         states({{D3DRS_ALPHAREF, 0xFE}}), {0, 0, 0, 0}, whole, 0xFF336699, 0xFF336699},
    };
    const D3DMATRIX identity = FixedIdentity();
    const D3DVIEWPORT9 wholeViewport = {0, 0, kWidth, kHeight, 0, 1};
    for (const SD3d9GlFixedUniformCase& c : cases) {
        const auto draw = [&](const WinRect& rect, D3DCOLOR colour) {
            ClearAll(0xFF000000);
            if (c.transformed)
                Rect(39.5f, 19.5f, 47.5f, 27.5f, 0xFF336699);
            else
                ASSERT_EQ(XyzQuad(-1, 1, 1, -1, 0.5f, 0xFF336699), D3D_OK) << c.what;
            ExpectRect(rect, colour, 0xFF000000, c.what);
        };
        c.first(m_device.get());
        draw(c.before, c.colourBefore);
        c.change(m_device.get());
        draw(c.after, c.colourAfter);
        // Back to the fixture's states for the next case.
        states({{D3DRS_CLIPPLANEENABLE, 0}, {D3DRS_FOGENABLE, 0}, {D3DRS_ALPHATESTENABLE, 0}})(m_device.get());
        ASSERT_EQ(m_device->SetViewport(&wholeViewport), D3D_OK);
        ASSERT_EQ(m_device->SetTransform(D3DTS_WORLD, &identity), D3D_OK);
        for (D3DTEXTURESTAGESTATETYPE arg : {D3DTSS_COLORARG1, D3DTSS_ALPHAARG1})
            ASSERT_EQ(m_device->SetTextureStageState(0, arg, D3DTA_DIFFUSE), D3D_OK);
    }
}

// The renderer's untextured draws: the default stages with the alpha test
// and source-alpha blending read the diffuse alpha.
TEST_F(D3d9GlFixedDrawTest, UntexturedDrawsTestAndBlendTheDiffuseAlpha) {
    SetStage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 1), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAREF, 0x90), D3D_OK);
    ClearAll(0xFF000000);
    Cover(0x80FFFFFF);
    EXPECT_EQ(Pixel(10, 10), 0xFF000000u) << "alpha 0x80 fails the test against 0x90";
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 0), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    Cover(0x80FF4000);
    EXPECT_TRUE(ColourNear(Pixel(10, 10) & 0xFFFFFF, 0x802000));
}

}  // namespace
