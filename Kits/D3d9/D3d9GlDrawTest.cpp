// Draws of the GL backend with the fixed-function subset: pixel centres,
// colour bytes, textures, blending, masks, scissor, culling, stencil, depth,
// fill modes, the four draw calls with every primitive type, instancing
// and the refusals.

#include "Kits/D3d9/D3d9GlDrawTestUtil.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Sets Direct3D 9 state on a device from the base fixture, draws small pre-transformed shapes and
// reads pixels back, judging them by colour bytes, by a named picture or by a coverage map worked
// out on the CPU. State set in a test stays in force for its later draws, so the order of the
// calls is part of what is tested. User-pointer draws take stream 0 away, which is why buffer
// draws bind it again after them. Vertices carry screen coordinates in which pixel centres are
// whole numbers, so -0.5 is the outer edge of the first pixel. The last test looks at return codes
// instead, with one precondition broken at a time.
class D3d9GlDrawTest : public CD3d9GlDrawTestBase {
protected:
    // The element list must end with D3DDECL_END, because the create call receives no count and
    // finds the length by that marker.
    TD3d9GlTestRef<IDirect3DVertexDeclaration9> Declaration(const std::vector<D3DVERTEXELEMENT9>& elements) {
        IDirect3DVertexDeclaration9* declaration = nullptr;
        // A failure is recorded with EXPECT rather than ASSERT, since the fatal macros return
        // without a value and so cannot be used in a function that returns one.
        EXPECT_EQ(m_device->CreateVertexDeclaration(elements.data(), &declaration), D3D_OK);
        return TD3d9GlTestRef<IDirect3DVertexDeclaration9>(declaration);
    }

    // A texture of one level with the texels given, point-sampled on stage 0.
    TD3d9GlTestRef<IDirect3DTexture9> PointTexture(uint32_t width, uint32_t height, const D3DCOLOR* texels) {
        TD3d9GlTestRef<IDirect3DTexture9> texture = Texture(width, height, 1, D3DFMT_A8R8G8B8);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Rows are copied one at a time because the locked pitch is the driver's and may be larger
        // than width * 4. One copy of the whole block would then shift every row after the first.
        for (uint32_t row = 0; row < height; ++row)
            memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, texels + row * width, width * 4);
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        EXPECT_EQ(m_device->SetTexture(0, texture.get()), D3D_OK);
        // Point sampling delivers texel colours unmixed, so that the tests can compare exact bytes
        // even close to a texel's border.
        for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER})
            EXPECT_EQ(m_device->SetSamplerState(0, filter, D3DTEXF_POINT), D3D_OK);
        EXPECT_EQ(m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE), D3D_OK);
        return texture;
    }

    // A triangle with its corners in the order given.
    void Triangle(const float (&corners)[3][2], D3DCOLOR colour) {
        // All three vertices share one colour, depth 0.5 and a reciprocal w of 1, so only coverage
        // varies. The ASSERTs leave just this helper when they fail, and the calling test carries
        // on. The FVF stays set afterwards, while stream 0 is unbound by the user-pointer draw.
        SD3d9GlTestVertex vertices[3];
        for (int i = 0; i < 3; ++i)
            vertices[i] = {corners[i][0], corners[i][1], 0.5f, 1.0f, colour};
        ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_FVF), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, sizeof(vertices[0])), D3D_OK);
    }
};

// Clockwise and counter-clockwise on the screen (y down), each over the
// whole target.
const float s_clockwise[3][2] = {{-0.5f, -0.5f}, {200.0f, -0.5f}, {-0.5f, 200.0f}};
// The same corners with the last two swapped, which reverses the winding and keeps the area. The
// long side runs along x + y = 199.5, so a pixel is covered as long as its x and y add up to less
// than that.
const float s_counterClockwise[3][2] = {{-0.5f, -0.5f}, {-0.5f, 200.0f}, {200.0f, -0.5f}};

// The colour has a different value in each channel, so swapped or shifted channels cannot go
// unnoticed.
TEST_F(D3d9GlDrawTest, ACoveringQuadFillsExactlyTheTargetWithTheColourBytes) {
    ClearAll(0xFF000000);
    Cover(0xFF112233);
    std::vector<D3DCOLOR> pixels = Pixels();
    for (D3DCOLOR pixel : pixels)
        ASSERT_EQ(pixel, 0xFF112233u);
    // One pixel in from each edge leaves that row and column alone.
    ClearAll(0xFF000000);
    // The edges run halfway between pixel centres, so no tie rule is involved: centre 0 lies
    // outside the left edge at 0.5 and centre 1 inside, and on the right kWidth - 2 is inside
    // kWidth - 1.5 while kWidth - 1 is not.
    Rect(0.5f, 0.5f, kWidth - 1.5f, kHeight - 1.5f, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(0, 5), 0xFF000000u);
    EXPECT_EQ(Pixel(5, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(kWidth - 2, kHeight - 2), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(kWidth - 1, 5), 0xFF000000u);
    EXPECT_EQ(Pixel(5, kHeight - 1), 0xFF000000u);
}

// Direct3D's top-left rule for a pixel centre on a triangle's edge: it is
// inside when the edge is a left edge (the inside to its right) or a top
// edge (level, the inside below it).
bool D3d9GlTestCovers(const float (&corners)[3][2], float x, float y) {
    // Twice the signed area. With y pointing down a positive value means clockwise on the screen,
    // as for s_clockwise, where it is 200.5 * 200.5.
    const float area = (corners[1][0] - corners[0][0]) * (corners[2][1] - corners[0][1]) -
                       (corners[2][0] - corners[0][0]) * (corners[1][1] - corners[0][1]);
    // Reversing the edge directions of a counter-clockwise triangle lets one test serve both
    // windings: afterwards the inside has a positive side value and a left edge runs upwards.
    const float turn = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 3; ++i) {
        const float* from = corners[i];
        const float* to = corners[(i + 1) % 3];
        const float dx = (to[0] - from[0]) * turn, dy = (to[1] - from[1]) * turn;
        // Cross product of the edge with the vector to the point: positive inside, zero exactly on
        // the edge's line. The comparison with zero is reliable here because the corners and pixel
        // centres are small whole numbers, which floats hold exactly.
        const float side = dx * (y - from[1]) - dy * (x - from[0]);
        // Take the "quad upper half" case. Pixel (2, 3) has side 0 on the level edge with dx = 4,
        // a top edge, and side 0 on the upright edge with dy = -5, a left edge, so it is inside.
        // Pixel (6, 3) has side 0 on the slanted edge with dy = 5, which is neither, so it is
        // outside.
        if (side < 0 || (side == 0 && !(dy < 0 || (dy == 0 && dx > 0))))
            return false;
    }
    return true;
}

// Some cases are complements along one diagonal: pixel (5, 5) lies on the slanted edge of both
// "inside upper left" and "inside lower right", and belongs to the second alone, for which that
// edge is a left edge.
struct SD3d9GlTieCase {
    const char* name;
    float corners[3][2];
};

// Corners at whole pixels, so that edges run through pixel centres: level
// and upright edges, and diagonals with the inside on each of their sides.
const SD3d9GlTieCase s_tieCases[] = {
    {"quad upper half", {{2, 3}, {6, 3}, {2, 8}}},
    {"quad lower half", {{6, 3}, {6, 8}, {2, 8}}},
    {"inside upper left", {{2, 2}, {8, 2}, {2, 8}}},
    {"inside lower left", {{2, 2}, {8, 8}, {2, 8}}},
    {"inside upper right", {{2, 2}, {8, 2}, {8, 8}}},
    {"inside lower right", {{8, 2}, {8, 8}, {2, 8}}},
    {"steep sides", {{5, 1}, {9, 7}, {1, 7}}},
};

// The first 10 x 10 pixels as rows of '#' (white) and '.' (black).
std::string D3d9GlTestCoverage(const std::vector<D3DCOLOR>& pixels, uint32_t width) {
    // Text rather than raw pixels, so that a failed comparison prints both shapes as little
    // pictures. A pixel that is not exactly opaque white counts as uncovered, which also exposes a
    // wrong colour. The target must be at least 10 pixels in each direction.
    std::string rows;
    for (uint32_t y = 0; y < 10; ++y) {
        for (uint32_t x = 0; x < 10; ++x)
            rows += pixels[y * width + x] == 0xFFFFFFFFu ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

// The expected shape comes from D3d9GlTestCovers and not from a stored picture, so the rasteriser
// is held to the rule itself. The corners reach no further than coordinate 9, so the 10 x 10
// window sees the whole triangle.
TEST_F(D3d9GlDrawTest, EdgesOnPixelCentresFollowTheTopLeftRule) {
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    for (const SD3d9GlTieCase& tie : s_tieCases) {
        std::vector<D3DCOLOR> expected(kWidth * kHeight, 0xFF000000u);
        for (uint32_t y = 0; y < 10; ++y) {
            for (uint32_t x = 0; x < 10; ++x) {
                if (D3d9GlTestCovers(tie.corners, float(x), float(y)))
                    expected[y * kWidth + x] = 0xFFFFFFFFu;
            }
        }
        ClearAll(0xFF000000);
        Triangle(tie.corners, 0xFFFFFFFF);
        EXPECT_EQ(D3d9GlTestCoverage(Pixels(), kWidth), D3d9GlTestCoverage(expected, kWidth)) << tie.name;
    }
}

// Lines from a pixel centre in the eight directions, after a filled
// triangle: each draws its first pixel and leaves its last.
TEST_F(D3d9GlDrawTest, LinesFromAPixelCentreDrawTheirFirstPixelAndLeaveTheirLast) {
    // This draw is only there for the state it leaves behind: the pixels are cleared before the
    // first line, but the lines then have to cope with whatever a filled draw has set up.
    Rect(0, 0, 2, 2, 0xFFFFFFFF);
    const int32_t directions[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (const auto& direction : directions) {
        const float dx = float(direction[0]), dy = float(direction[1]);
        std::vector<D3DCOLOR> expected(kWidth * kHeight, 0xFF000000u);
        // Three steps for a line three pixels long. For direction (-1, 0) the line goes from x = 5
        // to x = 2 and must light 5, 4 and 3; pixel 2 belongs to the end point and stays black.
        for (int32_t step = 0; step < 3; ++step)
            expected[(5 + step * direction[1]) * kWidth + 5 + step * direction[0]] = 0xFFFFFFFFu;
        ClearAll(0xFF000000);
        const SD3d9GlTestVertex line[2] = {{5, 5, 0.5f, 1, 0xFFFFFFFF},
                                           {5 + 3 * dx, 5 + 3 * dy, 0.5f, 1, 0xFFFFFFFF}};
        ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_FVF), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(line[0])), D3D_OK);
        EXPECT_EQ(D3d9GlTestCoverage(Pixels(), kWidth), D3d9GlTestCoverage(expected, kWidth))
            << direction[0] << ", " << direction[1];
    }
}

TEST_F(D3d9GlDrawTest, APreTransformedTriangleInterpolatesItsVertexColours) {
    ClearAll(0xFF202020);
    const SD3d9GlTestVertex triangle[3] = {{2, 2, 0.5f, 1, 0xFFFF0000},
                                           {60, 4, 0.5f, 1, 0xFF00FF00},
                                           {10, 30, 0.5f, 1, 0xFF0000FF}};
    ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_FVF), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(triangle[0])), D3D_OK);
    EXPECT_TRUE(MatchesPicture("GlDrawTriangle"));
    // Pixel (3, 3) is next to the red corner. Its weights are about 0.953 red, 0.012 green and
    // 0.035 blue, which gives a red byte near 0xF3, well above the limit. The shift binds tighter
    // than the mask, so the expression needs no brackets.
    EXPECT_GT(Pixel(3, 3) >> 16 & 0xFF, 0xE0u);
    EXPECT_EQ(Pixel(63, 31), 0xFF202020u);
}

// Half-bright grey as the diffuse colour tells modulation apart from plain selection: a white
// texel comes out as 0x80 per channel instead of 0xFF.
TEST_F(D3d9GlDrawTest, ATexturedQuadModulatesTextureAndDiffuse) {
    const D3DCOLOR texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    auto texture = PointTexture(2, 2, texels);
    // The renderer's stage 0 colour: texture x diffuse.
    ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), D3D_OK);
    ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE), D3D_OK);
    // The quad ends on the outer edges of the last pixels, so texture coordinates 0 to 1 span the
    // target exactly and each of the four texels fills one quarter. The pixels read below lie well
    // inside their quarters.
    const float right = kWidth - 0.5f, bottom = kHeight - 0.5f;
    const D3DCOLOR grey = 0xFF808080;
    const SD3d9GlTestTexVertex strip[4] = {{-0.5f, -0.5f, 0.5f, 1, grey, 0, 0},
                                           {right, -0.5f, 0.5f, 1, grey, 1, 0},
                                           {-0.5f, bottom, 0.5f, 1, grey, 0, 1},
                                           {right, bottom, 0.5f, 1, grey, 1, 1}};
    ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_TEX_FVF), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
    EXPECT_TRUE(MatchesPicture("GlDrawTexturedModulate"));
    EXPECT_EQ(Pixel(5, 5), 0xFF800000u);
    EXPECT_EQ(Pixel(40, 5), 0xFF008000u);
    EXPECT_EQ(Pixel(5, 20), 0xFF000080u);
    EXPECT_EQ(Pixel(40, 20), 0xFF808080u);
}

// The texture stays bound while its address mode changes, so a mode that was applied only when the
// texture was set would show up as the previous case's colours.
TEST_F(D3d9GlDrawTest, SamplerAddressModesReachTheSamplerObject) {
    const D3DCOLOR texels[2] = {0xFFFF0000, 0xFF0000FF};
    auto texture = PointTexture(2, 1, texels);
    ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), D3D_OK);
    ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), D3D_OK);
    // Green occurs in neither texel, so a green pixel can only have come from the border.
    ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFF00FF00), D3D_OK);
    // u runs from -1 to 2 across the target: thirds of wrap, texture, beyond.
    const float right = kWidth - 0.5f, bottom = kHeight - 0.5f;
    const SD3d9GlTestTexVertex strip[4] = {{-0.5f, -0.5f, 0.5f, 1, ~0u, -1, 0},
                                           {right, -0.5f, 0.5f, 1, ~0u, 2, 0},
                                           {-0.5f, bottom, 0.5f, 1, ~0u, -1, 1},
                                           {right, bottom, 0.5f, 1, ~0u, 2, 1}};
    struct SCase {
        D3DTEXTUREADDRESS address;
        D3DCOLOR left, right;  // at u = -0.25 and u = 1.75
    };
    // Red covers u from 0 to 0.5, blue from 0.5 to 1. Wrapping turns -0.25 and 1.75 both into
    // 0.75, blue. Mirroring turns both into 0.25, red. Clamping takes the nearest end, red on the
    // left and blue on the right.
    const SCase cases[] = {{D3DTADDRESS_WRAP, 0xFF0000FF, 0xFF0000FF},
                           {D3DTADDRESS_CLAMP, 0xFFFF0000, 0xFF0000FF},
                           {D3DTADDRESS_BORDER, 0xFF00FF00, 0xFF00FF00},
                           {D3DTADDRESS_MIRROR, 0xFFFF0000, 0xFFFF0000}};
    for (const SCase& c : cases) {
        // No clear is needed between the cases, because the strip covers the target and replaces
        // what the previous case drew.
        ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address), D3D_OK);
        ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_TEX_FVF), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
        EXPECT_EQ(Pixel(16, 8), c.left) << c.address;
        EXPECT_EQ(Pixel(58, 8), c.right) << c.address;
    }
}

TEST_F(D3d9GlDrawTest, TheAlphaTestAndTheTextureFactorReachTheFixedStages) {
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 1), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER), D3D_OK);
    // The reference sits right on the boundary: with GREATER, alpha 0x80 must be rejected and 0x81
    // must pass. An error of one step in converting the byte reference or the alpha would change
    // one of the two halves.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAREF, 0x80), D3D_OK);
    ClearAll(0xFF000000);
    Rect(-0.5f, -0.5f, 31.5f, kHeight - 0.5f, 0x80FFFFFF);
    Rect(31.5f, -0.5f, kWidth - 0.5f, kHeight - 0.5f, 0x81FFFFFF);
    EXPECT_EQ(Pixel(10, 10), 0xFF000000u);
    EXPECT_EQ(Pixel(40, 10), 0x81FFFFFFu);
    // Lowering the reference by one lets the alpha that was just rejected through, which shows
    // that a changed reference reaches a draw with the test already enabled.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAREF, 0x7F), D3D_OK);
    Cover(0x80FFFFFF);
    EXPECT_EQ(Pixel(10, 10), 0x80FFFFFFu);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 0), D3D_OK);
    // Stage 0 selecting the texture factor, then modulating it with diffuse.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF8040FF), D3D_OK);
    // Only the first argument changes here; the operation is still the one that was in force
    // before, and the diffuse green must not show in the result.
    ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR), D3D_OK);
    Cover(0xFF00FF00);
    EXPECT_EQ(Pixel(10, 10), 0xFF8040FFu);
    ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE), D3D_OK);
    Cover(0xFF00FF00);
    // Factor 0xFF8040FF times diffuse 0xFF00FF00: red is 0x80 * 0, green 0x40 * 1 and blue 0xFF *
    // 0, which leaves only the factor's green.
    EXPECT_EQ(Pixel(10, 10), 0xFF004000u);
}

TEST_F(D3d9GlDrawTest, TableFogBlendsTheFogColourByDepth) {
    ASSERT_EQ(m_device->SetRenderState(D3DRS_FOGENABLE, 1), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_FOGCOLOR, 0xFFFFFFFF), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_FOGSTART, 0), D3D_OK);
    // Render states are 32-bit integers, so float values travel as their bit patterns. The fog
    // start of 0 needs no conversion, as its pattern is zero as well.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_FOGEND, 0x3F800000), D3D_OK);  // 1.0
    // Linear from depth 0 to 1: a quarter of the way, a quarter fog.
    Cover(0xFF000000, 0.25f);
    // The share of the object's colour is (end - depth) / (end - start) = 0.75, so black receives
    // a quarter of white: 63.75, or 0x40 after rounding. The tolerance of 1 allows for rounding
    // differences between drivers.
    EXPECT_NEAR(int(Pixel(10, 10) & 0xFF), 0x40, 1);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_FOGCOLOR, 0xFFFF0000), D3D_OK);
    Cover(0xFF000000, 0.75f);
    // At depth 0.75 the fog's share is three quarters, 191.25 or 0xBF. This time the fog is red
    // only, so green and blue must stay exactly zero.
    EXPECT_NEAR(int((Pixel(10, 10) >> 16) & 0xFF), 0xBF, 1);
    EXPECT_EQ(Pixel(10, 10) & 0xFFFF, 0u);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_FOGENABLE, 0), D3D_OK);
    // Same depth and colour as the draw before, so the missing red can only come from fog being
    // switched off.
    Cover(0xFF000000, 0.75f);
    EXPECT_EQ(Pixel(10, 10), 0xFF000000u);
}

TEST_F(D3d9GlDrawTest, BlendingCombinesSourceAndDestination) {
    struct SCase {
        uint32_t source, dest, op;
        D3DCOLOR expected;
    };
    // Source 0x80FF4000 over 0xFF0000FF.
    const SCase cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0xBF80207F},
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xFFFF40FF},
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0x7F0000FF},
        {D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0xBF80207F},
        {D3DBLEND_BLENDFACTOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x80004000},
    };
    // Opaque green as the constant: in the BLENDFACTOR case it keeps the source's green and alpha
    // and removes red and blue, giving 0x80004000.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_BLENDFACTOR, 0xFF00FF00), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1), D3D_OK);
    // The target is cleared for each case, since a blend depends on what is already there.
    // D3DBLEND_BOTHSRCALPHA overrides the destination factor with the inverse source alpha, so its
    // row expects the ordinary alpha blend although it passes ZERO. REVSUBTRACT takes source from
    // destination and stops at zero: alpha 0xFF - 0x80 = 0x7F, red 0 - 0xFF = 0.
    for (const SCase& c : cases) {
        ClearAll(0xFF0000FF);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, c.source), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, c.dest), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_BLENDOP, c.op), D3D_OK);
        Cover(0x80FF4000);
        D3DCOLOR pixel = Pixel(10, 10);
        // Channels are compared one by one with a tolerance of 1, because blending rounds and a
        // difference in a whole 32-bit word would say nothing about its size.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((pixel >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 1)
                << c.source << " " << c.dest << " " << c.op;
    }
    // A separate alpha blend: colour as above, alpha kept from the target.
    ClearAll(0x400000FF);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 1), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE), D3D_OK);
    Cover(0x80FF4000);
    // Alpha is 0 * 0x80 + 1 * 0x40, the target's own value, while red still follows the source
    // alpha. Without the separate factors alpha would be blended like the colours.
    EXPECT_NEAR(int(Pixel(10, 10) >> 24), 0x40, 1);
    EXPECT_NEAR(int((Pixel(10, 10) >> 16) & 0xFF), 0x80, 1);
    // Off again: the source replaces.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0), D3D_OK);
    Cover(0x80FF4000);
    EXPECT_EQ(Pixel(10, 10), 0x80FF4000u);
}

TEST_F(D3d9GlDrawTest, ColourWriteMasksKeepTheirChannelsAndClearsIgnoreThem) {
    // Different bytes in all four channels let the results below show exactly which ones a draw
    // has written.
    ClearAll(0x11223344);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORWRITEENABLE,
                                       D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA),
              D3D_OK);
    Cover(0xFFFFFFFF);
    // Red and alpha take the white draw's 0xFF; green 0x33 and blue 0x44 remain from the clear.
    EXPECT_EQ(Pixel(3, 3), 0xFFFF3344u);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_BLUE), D3D_OK);
    Cover(0x00000000);
    EXPECT_EQ(Pixel(3, 3), 0xFFFF3300u);
    // A GL clear obeys the colour mask whereas a Direct3D clear does not, so the blue-only mask
    // must be lifted for this call.
    ClearAll(0x55667788);
    EXPECT_EQ(Pixel(3, 3), 0x55667788u);
    // The mask must be in force again after the clear: only blue may change, from 0x88 to 0xFF.
    Cover(0xFFFFFFFF);
    EXPECT_EQ(Pixel(3, 3), 0x556677FFu);
}

TEST_F(D3d9GlDrawTest, TheScissorRectangleLimitsDraws) {
    ClearAll(0xFF000000);
    // Right and bottom are exclusive, so the rectangle holds columns 8 to 23 and rows 4 to 19. The
    // pixels checked below are those just inside and just outside.
    const WinRect scissor = {8, 4, 24, 20};
    ASSERT_EQ(m_device->SetScissorRect(&scissor), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, 1), D3D_OK);
    Cover(0xFFFF0000);
    EXPECT_TRUE(MatchesPicture("GlDrawScissor"));
    EXPECT_EQ(Pixel(8, 4), 0xFFFF0000u);
    EXPECT_EQ(Pixel(23, 19), 0xFFFF0000u);
    EXPECT_EQ(Pixel(7, 4), 0xFF000000u);
    EXPECT_EQ(Pixel(24, 19), 0xFF000000u);
    EXPECT_EQ(Pixel(8, 20), 0xFF000000u);
}

// A cull mode names the winding that is dropped, not the one that is kept: D3DCULL_CW leaves the
// counter-clockwise triangle.
TEST_F(D3d9GlDrawTest, CullModesCullTheirWinding) {
    struct SCase {
        D3DCULL cull;
        bool clockwiseDrawn, counterClockwiseDrawn;
    };
    const SCase cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
    for (const SCase& c : cases) {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, c.cull), D3D_OK);
        // Cleared before each triangle, otherwise a culled one would leave the white pixels of the
        // draw before and look as if it had been drawn.
        ClearAll(0xFF000000);
        Triangle(s_clockwise, 0xFFFFFFFF);
        EXPECT_EQ(Pixel(4, 4) == 0xFFFFFFFF, c.clockwiseDrawn) << c.cull;
        ClearAll(0xFF000000);
        Triangle(s_counterClockwise, 0xFFFFFFFF);
        EXPECT_EQ(Pixel(4, 4) == 0xFFFFFFFF, c.counterClockwiseDrawn) << c.cull;
    }
}

TEST_F(D3d9GlDrawTest, TwoSidedStencilGivesEachWindingItsOperations) {
    // The stencil has to start at 0: an increment then gives 1 and a replacement gives the
    // reference, 5, so the two windings leave different values.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILENABLE, 1), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, 1), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR), D3D_OK);
    // In two-sided mode the CCW states apply to counter-clockwise triangles and the plain stencil
    // states to clockwise ones.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_REPLACE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILREF, 5), D3D_OK);
    // With colour writes off these draws leave their mark in the stencil alone, and the colours
    // seen at the end come from the two covering draws.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0), D3D_OK);
    // Clockwise on the left half (two triangles), counter-clockwise on the right.
    const float half = kWidth / 2 - 0.5f;
    // The two clockwise triangles share a diagonal, and the increment makes that seam a test of
    // its own: a pixel drawn by both would hold 2 and one missed by both 0, and neither would turn
    // green.
    Triangle({{-0.5f, -0.5f}, {half, -0.5f}, {-0.5f, 200.0f}}, 0);
    Triangle({{half, -0.5f}, {half, 200.0f}, {-0.5f, 200.0f}}, 0);
    // This triangle must not be culled, or the right half would keep its 0 and match neither of
    // the references used below.
    Triangle({{half, -0.5f}, {half, 200.0f}, {200.0f, -0.5f}}, 0);
    // Then one-sided: green where the stencil is 1, red where it is 5.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, 0), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL), D3D_OK);
    // KEEP is needed so that the green draw does not change the values the red one is about to
    // test.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILREF, 1), D3D_OK);
    Cover(0xFF00FF00);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILREF, 5), D3D_OK);
    Cover(0xFFFF0000);
    // The columns include both sides of the dividing line at 31.5, where a shift of one pixel
    // would show first.
    for (uint32_t x : {0u, 10u, 31u})
        EXPECT_EQ(Pixel(x, 10), 0xFF00FF00u) << x;
    for (uint32_t x : {32u, 40u, 63u})
        EXPECT_EQ(Pixel(x, 10), 0xFFFF0000u) << x;
    EXPECT_TRUE(MatchesPicture("GlDrawTwoSidedStencil"));
}

// One draw meets three thirds of the target: one whose stencil fails, one
// whose depth fails, one that passes both; each takes its own operation.
// Draws of each value afterwards show where the values went.
TEST_F(D3d9GlDrawTest, StencilFailDepthFailAndPassTakeTheirOwnOperations) {
    // The stencil and depth values are what a region starts with, expected is its stencil value
    // after the one draw, and shown is the colour that makes that value visible. The expected
    // values 3, 0 and 0xFE differ, so no region can be painted by another one's colour.
    struct SRegion {
        const char* what;
        D3DRECT rect;
        uint32_t stencil;
        float depth;
        uint32_t expected;
        D3DCOLOR shown;
    };
    const SRegion regions[] = {
        {"stencil fails: D3DSTENCILOP_INCRSAT", {0, 0, 21, kHeight}, 2, 1.0f, 3, 0xFFFF0000},
        {"depth fails: D3DSTENCILOP_DECRSAT", {21, 0, 42, kHeight}, 1, 0.25f, 0, 0xFF00FF00},
        {"both pass: D3DSTENCILOP_INVERT", {42, 0, kWidth, kHeight}, 1, 1.0f, 0xFE, 0xFF0000FF},
    };
    ClearAll(0xFF000000);
    // One clear per region, limited to its rectangle and without the target flag, so the black
    // background stays.
    for (const SRegion& region : regions)
        ASSERT_EQ(m_device->Clear(1, &region.rect, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, region.depth,
                                  region.stencil),
                  D3D_OK);
    const std::pair<D3DRENDERSTATETYPE, uint32_t> states[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},          {D3DRS_ZFUNC, D3DCMP_LESS},
        {D3DRS_STENCILENABLE, 1},             {D3DRS_STENCILFUNC, D3DCMP_EQUAL},
        {D3DRS_STENCILREF, 1},                {D3DRS_STENCILFAIL, D3DSTENCILOP_INCRSAT},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_DECRSAT}, {D3DRS_STENCILPASS, D3DSTENCILOP_INVERT},
        {D3DRS_COLORWRITEENABLE, 0}};
    for (const auto& [state, value] : states)
        ASSERT_EQ(m_device->SetRenderState(state, value), D3D_OK);
    // The draw has depth 0.5 and reference 1. On the left stencil 2 is not 1, so it fails and is
    // raised to 3. In the middle 1 matches but 0.5 is not less than 0.25, so it drops to 0. On the
    // right both tests pass and inverting 1 in eight bits gives 0xFE.
    Cover(0, 0.5f);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF), D3D_OK);
    // The depth test has to go before the values are shown: the middle region's stored depth of
    // 0.25 could otherwise hold back a colour whose stencil value is right.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), D3D_OK);
    // The comparison stays at EQUAL, but its side effects are switched off; otherwise the first
    // colour would already alter the stencil values meant for the next.
    for (D3DRENDERSTATETYPE op : {D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS})
        ASSERT_EQ(m_device->SetRenderState(op, D3DSTENCILOP_KEEP), D3D_OK);
    for (const SRegion& region : regions) {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILREF, region.expected), D3D_OK);
        Cover(region.shown);
    }
    for (const SRegion& region : regions) {
        // The first and last column of each region show that its borders are where they should be
        // and that the stencil clears did not spill over.
        for (int32_t x : {region.rect.x1, region.rect.x2 - 1})
            EXPECT_EQ(Pixel(uint32_t(x), 10), region.shown) << region.what << " at " << x;
    }
}

TEST_F(D3d9GlDrawTest, DepthTestsAndWritesFollowTheirStates) {
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS), D3D_OK);
    // The left half is given depth 0.25. The green draw at 0.5 then fails there and passes on the
    // right, where the depth is still 1.0, so the buffer ends up with 0.25 and 0.5.
    Rect(-0.5f, -0.5f, 31.5f, kHeight - 0.5f, 0xFFFF0000, 0.25f);
    Cover(0xFF00FF00, 0.5f);
    EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(40, 10), 0xFF00FF00u);
    // Without depth writes a nearer draw leaves the depth alone.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZWRITEENABLE, 0), D3D_OK);
    // At 0.1 blue passes LESS everywhere and changes the colour of both halves, but not the stored
    // depths.
    Cover(0xFF0000FF, 0.1f);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZWRITEENABLE, 1), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER), D3D_OK);
    // With GREATER, 0.3 passes against 0.25 on the left and fails against 0.5 on the right. Had
    // the blue draw written its 0.1, white would appear on both sides.
    Cover(0xFFFFFFFF, 0.3f);
    EXPECT_EQ(Pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(40, 10), 0xFF0000FFu);
    // Depth off: everything passes.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), D3D_OK);
    Cover(0xFF123456, 0.9f);
    EXPECT_EQ(Pixel(40, 10), 0xFF123456u);
}

// Direct3D gives the bias as a fraction of the whole depth range, while GL's polygon offset counts
// the smallest steps of the depth format. A bias of -0.0005 is about 33 steps in 16 bits but about
// 8389 in 24, so the factor must follow the bound surface.
TEST_F(D3d9GlDrawTest, DepthBiasCountsInTheDepthFormatsUnits) {
    struct SCase {
        D3DFORMAT format;
        float bias;
        bool shown;
    };
    // The second quad lies 0.001 behind the first: a bias of -0.0005 leaves
    // it there, -0.002 brings it in front, in either format.
    const SCase cases[] = {{D3DFMT_D16, -0.0005f, false}, {D3DFMT_D16, -0.002f, true},
                           {D3DFMT_D24S8, -0.0005f, false}, {D3DFMT_D24S8, -0.002f, true}};
    for (const SCase& c : cases) {
        IDirect3DSurface9* depth = nullptr;
        ASSERT_EQ(m_device->CreateDepthStencilSurface(kWidth, kHeight, c.format, D3DMULTISAMPLE_NONE, 0,
                                                      false, &depth, nullptr),
                  D3D_OK);
        // Holds the new surface until the end of this round, also when an assertion leaves the
        // test early.
        TD3d9GlTestRef<IDirect3DSurface9> held(depth);
        ASSERT_EQ(m_device->SetDepthStencilSurface(depth), D3D_OK);
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0),
                  D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS), D3D_OK);
        // Back to no bias before the reference quad, since the previous round left its own in
        // force.
        ASSERT_EQ(m_device->SetRenderState(D3DRS_DEPTHBIAS, 0), D3D_OK);
        Cover(0xFFFF0000, 0.499f);
        uint32_t bits;
        // The state takes the float's bit pattern. A cast would convert the number and turn these
        // small fractions into 0.
        memcpy(&bits, &c.bias, sizeof(bits));
        ASSERT_EQ(m_device->SetRenderState(D3DRS_DEPTHBIAS, bits), D3D_OK);
        // Biased by -0.0005 the quad lands at 0.4995, still behind 0.499, and red stays. Biased by
        // -0.002 it lands at 0.498 and passes LESS.
        Cover(0xFF00FF00, 0.5f);
        EXPECT_EQ(Pixel(10, 10), c.shown ? 0xFF00FF00u : 0xFFFF0000u) << c.format << " " << c.bias;
        // Unbound before held goes out of scope, so the device is not left with this round's
        // surface as its depth buffer.
        ASSERT_EQ(m_device->SetDepthStencilSurface(nullptr), D3D_OK);
    }
}

TEST_F(D3d9GlDrawTest, WireframeDrawsTheEdgesOnly) {
    ClearAll(0xFF000000);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME), D3D_OK);
    Rect(4, 4, 40, 24, 0xFFFFFFFF);
    EXPECT_TRUE(MatchesPicture("GlDrawWireframe"));
    EXPECT_EQ(Pixel(20, 4), 0xFFFFFFFFu);
    // This pixel is off the outline and also off either diagonal of the two triangles: the one
    // from (4, 4) to (40, 24) passes x = 10 at y = 7.3, which is row 7.
    EXPECT_EQ(Pixel(10, 8), 0xFF000000u);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID), D3D_OK);
    // The same rectangle drawn solid fills that pixel, so it was the fill mode that kept it black.
    Rect(4, 4, 40, 24, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(10, 8), 0xFFFFFFFFu);
}

// Six vertices and each primitive type's count of primitives over them.
const SD3d9GlTestVertex s_shapeVertices[6] = {
    {4, 4, 0.5f, 1, 0xFFFF0000},   {28, 4, 0.5f, 1, 0xFF00FF00},   {4, 28, 0.5f, 1, 0xFF0000FF},
    {28, 28, 0.5f, 1, 0xFFFFFFFF}, {50, 6, 0.5f, 1, 0xFFFFFF00}, {60, 26, 0.5f, 1, 0xFF00FFFF}};

struct SD3d9GlShapeCase {
    D3DPRIMITIVETYPE type;
    uint32_t primitives;
    const char* picture;
};
// The counts use up all six vertices: 6 points, 6 / 2 lines, 6 - 1 strip segments, 6 / 3 separate
// triangles and 6 - 2 triangles for the strip and the fan.
const SD3d9GlShapeCase s_shapeCases[] = {
    {D3DPT_POINTLIST, 6, "GlDrawPoints"},       {D3DPT_LINELIST, 3, "GlDrawLines"},
    {D3DPT_LINESTRIP, 5, "GlDrawLineStrip"},    {D3DPT_TRIANGLELIST, 2, "GlDrawTriangles"},
    {D3DPT_TRIANGLESTRIP, 4, "GlDrawTriangleStrip"}, {D3DPT_TRIANGLEFAN, 4, "GlDrawTriangleFan"}};

TEST_F(D3d9GlDrawTest, EveryDrawCallDrawsEachPrimitiveTypeAlike) {
    // The buffers hold the vertices reversed after three unused ones; the
    // indices (after two unused ones) put them back in order.
    SD3d9GlTestVertex stored[9] = {};
    for (int i = 0; i < 6; ++i)
        stored[3 + i] = s_shapeVertices[5 - i];
    // The leading 99s lie outside the nine stored vertices, so a draw that ignored the start index
    // would read the wrong entries. After them, index 5 plus base vertex 3 is stored[8], which is
    // s_shapeVertices[0].
    const uint16_t indices16[8] = {99, 99, 5, 4, 3, 2, 1, 0};
    const uint32_t indices32[8] = {99, 99, 5, 4, 3, 2, 1, 0};
    auto vertices = VertexBuffer(stored, sizeof(stored));
    auto short16 = IndexBuffer(indices16, sizeof(indices16), D3DFMT_INDEX16);
    auto long32 = IndexBuffer(indices32, sizeof(indices32), D3DFMT_INDEX32);
    // User-pointer draws have no base vertex, so the pointer itself skips the blank vertices, just
    // as indices16 + 2 skips the unused indices.
    const SD3d9GlTestVertex* reversed = stored + 3;
    ASSERT_EQ(m_device->SetRenderState(D3DRS_POINTSIZE, 0x40400000), D3D_OK);  // 3.0
    for (const SD3d9GlShapeCase& c : s_shapeCases) {
        SCOPED_TRACE(c.picture);
        ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_FVF), D3D_OK);
        ClearAll(0xFF000000);
        // The simplest call comes first and is checked against the picture. Its pixels then serve
        // as the reference for the other calls, which must match it exactly, vertex colours
        // included.
        ASSERT_EQ(m_device->DrawPrimitiveUP(c.type, c.primitives, s_shapeVertices, sizeof(SD3d9GlTestVertex)),
                  D3D_OK);
        EXPECT_TRUE(MatchesPicture(c.picture));
        const std::vector<D3DCOLOR> expected = Pixels();
        ClearAll(0xFF000000);
        ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(c.type, 0, 6, c.primitives, indices16 + 2, D3DFMT_INDEX16,
                                                   reversed, sizeof(SD3d9GlTestVertex)),
                  D3D_OK);
        EXPECT_EQ(Pixels(), expected) << "DrawIndexedPrimitiveUP";
        // From the buffers: stored in order from vertex 3 on.
        SD3d9GlTestVertex ordered[9] = {};
        memcpy(ordered + 3, s_shapeVertices, sizeof(s_shapeVertices));
        auto inOrder = VertexBuffer(ordered, sizeof(ordered));
        // Needed in every round, because the user-pointer draws above have taken away the stream 0
        // binding.
        ASSERT_EQ(m_device->SetStreamSource(0, inOrder.get(), 0, sizeof(SD3d9GlTestVertex)), D3D_OK);
        ClearAll(0xFF000000);
        ASSERT_EQ(m_device->DrawPrimitive(c.type, 3, c.primitives), D3D_OK);
        EXPECT_EQ(Pixels(), expected) << "DrawPrimitive";
        ASSERT_EQ(m_device->SetStreamSource(0, vertices.get(), 0, sizeof(SD3d9GlTestVertex)), D3D_OK);
        // Both index widths hold the same values, so a wrong element size or a byte offset worked
        // out for the other width changes the picture.
        for (IDirect3DIndexBuffer9* indexBuffer : {short16.get(), long32.get()}) {
            ASSERT_EQ(m_device->SetIndices(indexBuffer), D3D_OK);
            ClearAll(0xFF000000);
            // Base vertex 3, lowest index 0, six vertices, start index 2. The lowest index is
            // counted before the base vertex is added.
            ASSERT_EQ(m_device->DrawIndexedPrimitive(c.type, 3, 0, 6, 2, c.primitives), D3D_OK);
            EXPECT_EQ(Pixels(), expected) << "DrawIndexedPrimitive";
        }
    }
}

// Direct3D 9 documents this side effect of user-pointer draws, and an application that relies on
// its old bindings afterwards must see them gone here too.
TEST_F(D3d9GlDrawTest, UserPointerDrawsLeaveStreamZeroAndTheIndicesUnbound) {
    auto buffer = VertexBuffer(s_shapeVertices, sizeof(s_shapeVertices));
    const uint16_t indices[3] = {0, 1, 2};
    auto indexBuffer = IndexBuffer(indices, sizeof(indices), D3DFMT_INDEX16);
    ASSERT_EQ(m_device->SetStreamSource(0, buffer.get(), 0, sizeof(SD3d9GlTestVertex)), D3D_OK);
    ASSERT_EQ(m_device->SetIndices(indexBuffer.get()), D3D_OK);
    ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_FVF), D3D_OK);
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_INDEX16,
                                               s_shapeVertices, sizeof(SD3d9GlTestVertex)),
              D3D_OK);
    IDirect3DVertexBuffer9* stream = nullptr;
    // Starts at 1 so that the zero stride checked below must have been written by the call.
    uint32_t offset = 1, stride = 1;
    ASSERT_EQ(m_device->GetStreamSource(0, &stream, &offset, &stride), D3D_OK);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(stride, 0u);
    IDirect3DIndexBuffer9* bound = nullptr;
    ASSERT_EQ(m_device->GetIndices(&bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
    // So a buffer draw now has no vertex input.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
}

TEST_F(D3d9GlDrawTest, UserPointerDrawsSurviveTheStreamingBufferWrappingRound) {
    // Off-screen points fill most of the streaming buffer (1 MiB at first);
    // then an indexed draw whose vertices would still fit but whose indices
    // would not. Rounds with other colours wrap at other places.
    std::vector<SD3d9GlTestVertex> filler(40000, {-100, -100, 0.5f, 1, 0});
    std::vector<SD3d9GlTestVertex> vertices(12000, {-100, -100, 0.5f, 1, 0});
    std::vector<uint16_t> triangles(1434 * 3);
    // The indices repeat 0, 1, 2, so the same covering triangle is drawn 1434 times; the remaining
    // vertices exist only for their size.
    for (size_t i = 0; i < triangles.size(); ++i)
        triangles[i] = uint16_t(i % 3);
    ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_FVF), D3D_OK);
    const D3DCOLOR colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (D3DCOLOR colour : colours) {
        vertices[0] = {-0.5f, -0.5f, 0.5f, 1, colour};
        vertices[1] = {200.0f, -0.5f, 0.5f, 1, colour};
        vertices[2] = {-0.5f, 200.0f, 0.5f, 1, colour};
        ClearAll(0xFF000000);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_POINTLIST, uint32_t(filler.size()), filler.data(),
                                            sizeof(SD3d9GlTestVertex)),
                  D3D_OK);
        ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, uint32_t(vertices.size()),
                                                   uint32_t(triangles.size() / 3), triangles.data(),
                                                   D3DFMT_INDEX16, vertices.data(), sizeof(SD3d9GlTestVertex)),
                  D3D_OK);
        // The colour is right only if the draw finds its own vertices and its own indices
        // together. If the wrap for the indices lost the vertices just copied, black or an earlier
        // round's colour could appear.
        EXPECT_EQ(Pixel(10, 10), colour);
    }
}

// With one point per instance, the pixels lit are a direct list of the instance positions used.
TEST_F(D3d9GlDrawTest, InstancingRepeatsTheGeometryWithInstanceData) {
    // One point per instance: its colour from stream 0, its position from
    // the instance stream, advanced every instance or every second one.
    const D3DCOLOR colour = 0xFFFFFFFF;
    const float positions[4][4] = {{4, 4, 0.5f, 1}, {20, 4, 0.5f, 1}, {36, 4, 0.5f, 1}, {52, 4, 0.5f, 1}};
    const uint16_t index = 0;
    auto colours = VertexBuffer(&colour, sizeof(colour));
    auto instances = VertexBuffer(positions, sizeof(positions));
    auto indices = IndexBuffer(&index, sizeof(index), D3DFMT_INDEX16);
    // The position comes from stream 1 and the colour from stream 0, the reverse of the usual
    // split, so each instance's place shows directly which element of the instance stream it has
    // read.
    auto declaration = Declaration({{1, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                    {0, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                    D3DDECL_END});
    ASSERT_EQ(m_device->SetVertexDeclaration(declaration.get()), D3D_OK);
    ASSERT_EQ(m_device->SetStreamSource(0, colours.get(), 0, sizeof(colour)), D3D_OK);
    ASSERT_EQ(m_device->SetStreamSource(1, instances.get(), 0, sizeof(positions[0])), D3D_OK);
    ASSERT_EQ(m_device->SetIndices(indices.get()), D3D_OK);
    struct SCase {
        uint32_t count, divisor;
        bool drawn[4];
    };
    // With divisor 2, instances 0 and 1 both use position 0 and instances 2 and 3 position 1, so
    // four instances light only two points.
    const SCase cases[] = {{4, 1, {true, true, true, true}}, {3, 1, {true, true, true, false}},
                           {4, 2, {true, true, false, false}}};
    for (const SCase& c : cases) {
        ClearAll(0xFF000000);
        // The number of instances goes with the indexed stream and the step rate with the instance
        // stream; the draw call itself says nothing about instancing.
        ASSERT_EQ(m_device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | c.count), D3D_OK);
        ASSERT_EQ(m_device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | c.divisor), D3D_OK);
        ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 0, 1, 0, 1), D3D_OK);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Pixel(4 + 16 * i, 4) == colour, c.drawn[i]) << c.count << " " << c.divisor << " " << i;
    }
    // Back to plain draws: one point.
    ASSERT_EQ(m_device->SetStreamSourceFreq(0, 1), D3D_OK);
    ASSERT_EQ(m_device->SetStreamSourceFreq(1, 1), D3D_OK);
    // With a stride of 0 every vertex reads the first position, so the plain draw lights the point
    // at x = 4 and no other.
    ASSERT_EQ(m_device->SetStreamSource(1, instances.get(), 0, 0), D3D_OK);
    ClearAll(0xFF000000);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 0, 1, 0, 1), D3D_OK);
    EXPECT_EQ(Pixel(4, 4), colour);
    EXPECT_EQ(Pixel(20, 4), 0xFF000000u);
}

// The device keeps GL's vertex input between draws of the same sources: a
// change of any one of them between two draws still reaches the second.
TEST_F(D3d9GlDrawTest, EachChangeOfTheVertexInputReachesTheNextDraw) {
    // Writes the covering clockwise triangle into every step-th vertex, so two calls with step 2
    // and neighbouring starts interleave two colours.
    const auto corners = [](D3DCOLOR colour, SD3d9GlTestVertex* out, uint32_t step) {
        for (uint32_t i = 0; i < 3; ++i)
            out[i * step] = {s_clockwise[i][0], s_clockwise[i][1], 0.5f, 1.0f, colour};
    };
    const D3DCOLOR red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
    // Red then green; red and green interleaved, then green again; blue.
    SD3d9GlTestVertex twoTriangles[6], interleaved[9], other[3];
    corners(red, twoTriangles, 1);
    corners(green, twoTriangles + 3, 1);
    corners(red, interleaved, 2);
    corners(green, interleaved + 1, 2);
    corners(green, interleaved + 6, 1);
    corners(blue, other, 1);
    auto first = VertexBuffer(twoTriangles, sizeof(twoTriangles));
    auto stepped = VertexBuffer(interleaved, sizeof(interleaved));
    auto second = VertexBuffer(other, sizeof(other));
    const D3DCOLOR colours[3] = {blue, blue, blue};
    auto colourStream = VertexBuffer(colours, sizeof(colours));
    auto split = Declaration({{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                              {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                              D3DDECL_END});
    const uint32_t stride = sizeof(SD3d9GlTestVertex);
    struct SCase {
        const char* change;
        std::function<void()> apply;
        uint32_t startVertex;
        D3DCOLOR drawn;
    };
    // The lambdas refer to this pointer and to the buffers above, so those must live as long as
    // the cases do.
    IDirect3DDevice9* device = m_device.get();
    // Each changed input leads to a colour other than the red of the draws before it, so stale
    // input shows up as red or as a wrong place. In the stride case the old doubled stride would
    // put vertex 6 at the twelfth slot, past the nine stored.
    const SCase cases[] = {
        {"nothing", [] {}, 0, red},
        {"offset", [&] { device->SetStreamSource(0, first.get(), 3 * stride, stride); }, 0, green},
        {"buffer", [&] { device->SetStreamSource(0, second.get(), 0, stride); }, 0, blue},
        {"stride", [&] { device->SetStreamSource(0, stepped.get(), 0, stride); }, 6, green},
        {"declaration",
         [&] {
             // Positions still come from the red triangle in stream 0, but colours now come from
             // stream 1, so blue proves that the new layout is in use.
             device->SetVertexDeclaration(split.get());
             device->SetStreamSource(1, colourStream.get(), 0, sizeof(D3DCOLOR));
         },
         0, blue},
    };
    for (const SCase& c : cases) {
        // The red triangle twice, so that the second draw meets a kept
        // input, then the changed draw over it; the pixels are read at the
        // end alone, since reading them makes and drops a surface, after
        // which the device sets its input again.
        ClearAll(0xFF000000);
        // Puts the single-stream layout back after a declaration change, so that the rounds do not
        // depend on their order.
        ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_FVF), D3D_OK);
        ASSERT_EQ(m_device->SetStreamSource(0, stepped.get(), 0, 2 * stride), D3D_OK);
        for (int round = 0; round < 2; ++round)
            ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        c.apply();
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, c.startVertex, 1), D3D_OK);
        EXPECT_EQ(Pixel(10, 10), c.drawn) << c.change;
    }
}

// The missing pieces are supplied one after another, so each refusal has one cause: first no
// vertex layout, then no stream, then no indices. Moving a setup call upwards would leave the
// checks after it testing something else.
TEST_F(D3d9GlDrawTest, DrawsAreRefusedAsTheRuntimeRefusesThem) {
    auto buffer = VertexBuffer(s_shapeVertices, sizeof(s_shapeVertices));
    const uint16_t indices[3] = {0, 1, 2};
    auto indexBuffer = IndexBuffer(indices, sizeof(indices), D3DFMT_INDEX16);
    const void* v = s_shapeVertices;
    const uint32_t stride = sizeof(SD3d9GlTestVertex);
    // Without vertex input.
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, stride), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_FVF), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);  // no stream
    ASSERT_EQ(m_device->SetStreamSource(0, buffer.get(), 0, stride), D3D_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->SetIndices(indexBuffer.get()), D3D_OK);
    // No primitives, an unknown type, null pointers, a zero stride, an
    // index format that is none.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0), D3DERR_INVALIDCALL);
    // The primitive types run from 1 to 6, so 7 is the first value past the triangle fan.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPRIMITIVETYPE(7), 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, stride), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_A8R8G8B8, v,
                                               stride),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, nullptr, D3DFMT_INDEX16, v,
                                               stride),
              D3DERR_INVALIDCALL);
    // Past the end of the buffers: six vertices, three indices.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 4, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3D_OK);
    // Starting at index 1, a triangle would read indices 1 to 3 of a buffer that ends at 2.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
    // User indices outside the vertices given.
    const uint16_t outside[3] = {0, 1, 3};
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, outside, D3DFMT_INDEX16, v,
                                               stride),
              D3DERR_INVALIDCALL);
    // Outside a scene.
    ASSERT_EQ(m_device->SetStreamSource(0, buffer.get(), 0, stride), D3D_OK);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, stride), D3DERR_INVALIDCALL);
}

}  // namespace
