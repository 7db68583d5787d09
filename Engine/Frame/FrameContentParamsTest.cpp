/*
 * Checks the parameter record and the nine-grid geometry on plain values, without making a frame
 * or a renderer object. The record tests start from Init, call setters and read the fields back;
 * refused arguments must raise the expected assertion and leave the checked fields at their
 * defaults. The grid tests run FrameNineGridVertices through MakeGrid and compare its indices,
 * positions and coordinates with tables written out by hand. No state passes from one test to the
 * next.
 */
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Gives each test its own initialised record; without Init the fields would hold indeterminate
// values.
FrameContentParams Defaults() {
    FrameContentParams params;
    params.Init();
    return params;
}

// The fields the refused setters would write.
void ExpectUntouched(const FrameContentParams& p) {
    EXPECT_EQ(p.layer, FRAME_CONTENT_LAYERS);
    EXPECT_EQ(p.material, nullptr);
    EXPECT_TRUE(std::isinf(p.artworkDims.x));
    EXPECT_EQ(p.modelRect.x0, 0.0f);
    EXPECT_EQ(p.modelRect.x1, -1.0f);
    // The arrays are compared byte by byte with a fresh record, so a write to any slot or element
    // shows up.
    const FrameContentParams fresh = Defaults();
    EXPECT_EQ(std::memcmp(p.m_textureTransforms, fresh.m_textureTransforms, sizeof(p.m_textureTransforms)), 0);
    EXPECT_EQ(std::memcmp(p.m_textureArtworkDims, fresh.m_textureArtworkDims, sizeof(p.m_textureArtworkDims)), 0);
}

// Only has to differ from null: the setters store the pointer and do not follow it.
CIGrMaterial* const FAKE_MATERIAL = reinterpret_cast<CIGrMaterial*>(uintptr_t(0x40));

TEST(FrameContentParamsTest, DefaultsLeaveLayerMaterialAndRectUnset) {
    const FrameContentParams params = Defaults();
    EXPECT_FALSE(params.IsLayerSpecified());
    EXPECT_FALSE(params.IsMaterialSpecified());
    EXPECT_FALSE(params.IsModelRectSpecified());
    EXPECT_EQ(params.color, 0xFFFFFFFFu);
    EXPECT_TRUE(std::isinf(params.artworkDims.x) && std::isinf(params.pivot.y));
    EXPECT_EQ(params.pixelSnap, 1u);
    EXPECT_EQ(params.scalar, -1.0f);
    // Slot 3 is the last one, so this also shows that Init's loop reaches the end. Entries 0 and 5
    // are the two scales, entry 3 the offset of u.
    EXPECT_EQ(params.m_textureTransforms[3][0], 1.0f);
    EXPECT_EQ(params.m_textureTransforms[3][5], 1.0f);
    EXPECT_EQ(params.m_textureTransforms[3][3], 0.0f);
}

// Each setter with a bad argument asserts and leaves the record as it was.
TEST(FrameContentParamsTest, RefusedArgumentsAssertAndChangeNothing) {
    // Differs from the identity, so that a matrix written by mistake would be noticed.
    const float matrix[12] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0};
    struct Case {
        // Has to match the text given to ASSERTMSG in the setter.
        const char* assertText;
        std::function<void(FrameContentParams&)> set;
    };
    // Each argument breaks the rule named beside it: layer 10 is one past the last, {5, 0, 4, 1}
    // is reversed in x, NaN fails any ordering, and 2048 keeps x >= y but is over the size limit.
    // The last case shows that SetTextureRect relies on the checks of SetTextureMatrix.
    const Case cases[] = {
        {"layer < FRAME_CONTENT_LAYERS", [](FrameContentParams& p) { p.SetLayer(10); }},
        {"material", [](FrameContentParams& p) { p.SetMaterialDefault(nullptr); }},
        {"MathRectIsValid(modelRect)", [](FrameContentParams& p) { p.SetModelRect({5, 0, 4, 1}); }},
        {"MathRectIsValid(modelRect)", [](FrameContentParams& p) { p.SetModelRect({0, NAN, 4, 1}); }},
        {"-SIZE_LIMIT <= modelRect.x1 && modelRect.x1 <= SIZE_LIMIT",
         [](FrameContentParams& p) { p.SetModelRect({0, 0, 3e6f, 1}); }},
        {"textureIndex < arrsize(m_textureTransforms)",
         [&](FrameContentParams& p) { p.SetTextureMatrix(4, matrix, {0, 0}); }},
        {"artworkDims.x >= artworkDims.y", [&](FrameContentParams& p) { p.SetTextureMatrix(0, matrix, {8, 16}); }},
        {"artworkDims.x <= MAX_ARTWORK_SIZE",
         [&](FrameContentParams& p) { p.SetTextureMatrix(0, matrix, {2048, 16}); }},
        {"textureIndex < arrsize(m_textureTransforms)",
         [](FrameContentParams& p) { p.SetTextureRect(7, {0, 0, 1, 1}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assertText);
        // A new record and a new catcher for each case keep one refusal from hiding or standing in
        // for another.
        FrameContentParams params = Defaults();
        CAssertCatcher asserts;
        c.set(params);
        EXPECT_TRUE(asserts.Saw(c.assertText));
        ExpectUntouched(params);
    }
}

TEST(FrameContentParamsTest, SettersFillTheirFields) {
    FrameContentParams params = Defaults();
    // The highest layer that is accepted.
    params.SetLayer(9);
    params.SetMaterialDims(FAKE_MATERIAL, 64, 32);
    // Zero width on purpose: equal edges are valid for the setter and count as specified.
    params.SetModelRect({1, 2, 1, 4});
    params.SetRotationPivot(0.5f, {3, 4});
    EXPECT_TRUE(params.IsLayerSpecified() && params.IsMaterialSpecified() && params.IsModelRectSpecified());
    EXPECT_EQ(params.artworkDims.x, 64.0f);
    EXPECT_EQ(params.artworkDims.y, 32.0f);
    EXPECT_EQ(params.pivot.x, 3.0f);
    // Setting the angle alone must throw away the pivot of (3, 4).
    params.SetRotation(0.25f);
    EXPECT_TRUE(std::isinf(params.pivot.x));
    // Replaces the 64 x 32 dimensions from above, not just the material.
    params.SetMaterialDefault(FAKE_MATERIAL);
    EXPECT_EQ(params.artworkDims.x, 4.0f);
}

// (ua, va, ub, vb) = (0.25, 0.125, 0.75, 0.5): u' = 0.5 u + 0.25, v' = 0.375 v + 0.5.
TEST(FrameContentParamsTest, TextureRectBecomesAScaleAndOffsetFromTheTop) {
    FrameContentParams params = Defaults();
    params.SetTextureRectAll({0.25f, 0.125f, 0.75f, 0.5f});
    // The rect must arrive in each slot, not only in the first.
    for (const auto& m : params.m_textureTransforms) {
        const float expected[12] = {0.5f, 0, 0, 0.25f, 0, 0.375f, 0, 0.5f, 0, 0, 1, 0};
        for (int i = 0; i < 12; ++i)
            EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
    }
}

// Must stay five floats in this order, since MakeGrid hands the array over as a plain run of
// floats.
struct GridVertex {
    float x, y, z, u, v;
};

// Four corner cells of four vertices make 16; nine cells of two triangles make 54 indices.
struct Grid {
    GridVertex v[16];
    uint16_t indices[54];
};

Grid MakeGrid(const FrameRect& r, Vec2 art) {
    Grid grid;
    FrameNineGridVertices(r, art, &grid.v[0].x, grid.indices);
    return grid;
}

TEST(FrameContentNineGridTest, IndicesFollowTheNineCells) {
    const Grid grid = MakeGrid({0, 0, 100, 100}, {32, 32});
    // Six indices per cell. The first cell, with corners 0, 1, 2, 3, becomes 0, 2, 1 and 0, 3, 2;
    // the edge and centre cells reuse corner vertices, as 1, 7, 4 does.
    const uint16_t expected[54] = {0, 2, 1, 0, 3, 2, 1, 7, 4, 1, 2, 7, 2, 8, 7, 2, 13, 8,
                                   3, 13, 2, 3, 12, 13, 4, 6, 5, 4, 7, 6, 7, 9, 6, 7, 8, 9,
                                   8, 10, 9, 8, 11, 10, 12, 14, 13, 12, 15, 14, 13, 11, 8, 13, 14, 11};
    for (int i = 0; i < 54; ++i)
        EXPECT_EQ(grid.indices[i], expected[i]) << i;
}

// The grid lines and coordinates at the corners of each corner cell.
TEST(FrameContentNineGridTest, VerticesTakeTheSplitsAndCoordinatesOfTheirLines) {
    // Half a texel of the 64 x 32 art in each direction; the outer coordinates stay this far
    // inside the image.
    const float m = 0.5f / 64, n = 0.5f / 32;
    // The inner lines divide the span between the two half-texel insets into thirds.
    const float u[4] = {m, m + (1 - 2 * m) / 3, m + 2 * (1 - 2 * m) / 3, 1 - m};
    // Runs downwards, because the y0 side of the rect takes the high end of v.
    const float v[4] = {1 - n, 1 - n - (1 - 2 * n) / 3, n + (1 - 2 * n) / 3, n};
    struct Case {
        const char* name;
        FrameRect rect;
        Vec2 art;
        // Expected values per grid line, in order from the x0 or y0 side to the opposite one.
        float xs[4], ys[4];
        float us[4], vs[4];
    };
    const float crossedU = 10.0f / 64;  // half of a 20-wide rect
    // The margins are a third of the art, 21.33 and 10.67. A width of 20 is less than two margins
    // of 21.33, so both splits meet at 10; a height of 8 makes them meet at 4, with v at 0.875 and
    // 0.125. The mirrored rect measures its margins inwards from 120, and its coordinates stay
    // with their lines.
    const Case cases[] = {
        {"plain", {0, 0, 120, 60}, {64, 32}, {0, 64.f / 3, 120 - 64.f / 3, 120}, {0, 32.f / 3, 60 - 32.f / 3, 60},
         {u[0], u[1], u[2], u[3]}, {v[0], v[1], v[2], v[3]}},
        {"mirrored in x", {120, 0, 0, 60}, {64, 32}, {120, 120 - 64.f / 3, 64.f / 3, 0},
         {0, 32.f / 3, 60 - 32.f / 3, 60}, {u[0], u[1], u[2], u[3]}, {v[0], v[1], v[2], v[3]}},
        {"crossed in x", {0, 0, 20, 60}, {64, 32}, {0, 10, 10, 20}, {0, 32.f / 3, 60 - 32.f / 3, 60},
         {u[0], crossedU, 1 - crossedU, u[3]}, {v[0], v[1], v[2], v[3]}},
        {"crossed in y", {0, 0, 120, 8}, {64, 32}, {0, 64.f / 3, 120 - 64.f / 3, 120}, {0, 4, 4, 8},
         {u[0], u[1], u[2], u[3]}, {v[0], 1 - 4.0f / 32, 4.0f / 32, v[3]}},
    };
    // Per vertex: which x line and which y line.
    const int lines[16][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {3, 0}, {3, 1}, {2, 1},
                              {2, 2}, {3, 2}, {3, 3}, {2, 3}, {0, 2}, {1, 2}, {1, 3}, {0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid grid = MakeGrid(c.rect, c.art);
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(grid.v[i].x, c.xs[lines[i][0]]);
            EXPECT_FLOAT_EQ(grid.v[i].y, c.ys[lines[i][1]]);
            EXPECT_EQ(grid.v[i].z, 0.0f);
            EXPECT_FLOAT_EQ(grid.v[i].u, c.us[lines[i][0]]);
            EXPECT_FLOAT_EQ(grid.v[i].v, c.vs[lines[i][1]]);
        }
    }
}

}  // namespace
