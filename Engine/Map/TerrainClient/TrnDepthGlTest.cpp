// The terrain's reduced chunks drawn on the GL test device against the
// full-resolution mesh of the same heights, through one fixed camera: the
// reduced ground covers every pixel the full mesh covers (no cracks between
// chunks) and its depth stays within the vertical error the level of detail
// allows. Depths are compared by the depth buffer itself: the full mesh
// raised by the bound hides every reduced pixel, and the reduced mesh hides
// every pixel of the full mesh lowered by the bound.

#include "Engine/Map/TerrainClient/TrnChunkTestWorld.h"
#include "Kits/D3d9/D3d9GlDrawTestUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A plain at 0 and a plateau of kDepthGlRise over vertices 48 to 80 each
// way: its steps are one tile wide and cross the chunk edges at 64.
constexpr float kDepthGlRise = 60.0f;
float DepthGlHeight(int vx, int vy) {
    return vx >= 48 && vx <= 80 && vy >= 48 && vy <= 80 ? kDepthGlRise : 0.0f;
}

// The vertical error the level of detail allows here: the boxes it keeps
// whole are flat (error 0 in the chunks' error field, on the plain or on
// the plateau), and every box a step crosses has an error far over the
// merge tolerance and is split to tiles, so the reduced surface lies on the
// full mesh. What is left is the depth buffer's resolution, under 0.02
// units at the far corner (24 bits from 1,000 to 40,000); the bound is one
// unit along the vertical.
constexpr float kDepthGlBound = 1.0f;

constexpr uint32_t kDepthGlSize = 256;
constexpr uint32_t kDepthGlChunks = 4;
constexpr float kDepthGlMapY = 3072.0f * kDepthGlChunks;

constexpr D3DCOLOR kDepthGlGround = 0xFFFFFFFF;
constexpr D3DCOLOR kDepthGlShown = 0xFFFF0000;
constexpr D3DCOLOR kDepthGlBackground = 0xFF000000;

struct DepthGlVertex {
    float x, y, z;
    D3DCOLOR diffuse;
};

DepthGlVertex DepthGlAt(int vx, int vy, float lift, D3DCOLOR colour) {
    return {96.0f * float(vx), kDepthGlMapY - 96.0f * float(vy), DepthGlHeight(vx, vy) + lift, colour};
}

struct DepthGlVec {
    float x, y, z;
};
DepthGlVec DepthGlSub(const DepthGlVec& a, const DepthGlVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float DepthGlDot(const DepthGlVec& a, const DepthGlVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
DepthGlVec DepthGlCross(const DepthGlVec& a, const DepthGlVec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
DepthGlVec DepthGlUnit(const DepthGlVec& v) {
    const float length = std::sqrt(DepthGlDot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

// The whole camera in one row-vector matrix: the eye high over the map near
// its south-west corner looking across it, 70 degrees wide, depth 0 at 1,000
// units and 1 at 40,000. The eye stands over the map, so every view ray
// meets the map's ground (and the meshes shifted from it) from above.
D3DMATRIX DepthGlCamera() {
    const DepthGlVec eye = {500.0f, 500.0f, 5000.0f};
    const DepthGlVec target = {7000.0f, 7000.0f, 0.0f};
    const DepthGlVec forward = DepthGlUnit(DepthGlSub(target, eye));
    const DepthGlVec right = DepthGlUnit(DepthGlCross(forward, {0.0f, 0.0f, 1.0f}));
    const DepthGlVec up = DepthGlCross(right, forward);
    const float scale = 1.0f / std::tan(0.5f * 70.0f * 3.14159265f / 180.0f);
    const float nearZ = 1000.0f, farZ = 40000.0f;
    const float a = farZ / (farZ - nearZ);
    D3DMATRIX m = {};
    const DepthGlVec axes[3] = {right, up, forward};
    const float scales[3] = {scale, scale, a};
    for (int column = 0; column < 3; ++column) {
        const DepthGlVec& axis = axes[column];
        m.m[0][column] = scales[column] * axis.x;
        m.m[1][column] = scales[column] * axis.y;
        m.m[2][column] = scales[column] * axis.z;
        m.m[3][column] = -scales[column] * DepthGlDot(axis, eye);
    }
    m.m[3][2] -= a * nearZ;
    m.m[0][3] = forward.x;
    m.m[1][3] = forward.y;
    m.m[2][3] = forward.z;
    m.m[3][3] = -DepthGlDot(forward, eye);
    return m;
}

// Triangle lists, one per chunk.
using DepthGlMesh = std::vector<std::vector<DepthGlVertex>>;

// The full-resolution mesh: 33 x 33 vertices a chunk, two triangles a tile.
DepthGlMesh DepthGlFullMesh(float lift, D3DCOLOR colour) {
    DepthGlMesh mesh;
    for (uint32_t cy = 0; cy < kDepthGlChunks; ++cy) {
        for (uint32_t cx = 0; cx < kDepthGlChunks; ++cx) {
            std::vector<DepthGlVertex>& list = mesh.emplace_back();
            for (int ty = 0; ty < 32; ++ty) {
                for (int tx = 0; tx < 32; ++tx) {
                    const int x = int(32 * cx) + tx, y = int(32 * cy) + ty;
                    for (const auto& [vx, vy] : {std::pair{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y}, {x + 1, y + 1},
                                                 {x, y + 1}})
                        list.push_back(DepthGlAt(vx, vy, lift, colour));
                }
            }
        }
    }
    return mesh;
}

// The chunks' own index lists over the same heights.
DepthGlMesh DepthGlChunkMesh(const CLodTestWorld& world, float lift, D3DCOLOR colour) {
    DepthGlMesh mesh;
    for (uint32_t cy = 0; cy < kDepthGlChunks; ++cy) {
        for (uint32_t cx = 0; cx < kDepthGlChunks; ++cx) {
            std::vector<DepthGlVertex>& list = mesh.emplace_back();
            for (const CLodTestWorld::Tri& tri : world.Triangles(cx, cy)) {
                for (int k = 0; k < 3; ++k)
                    list.push_back(DepthGlAt(tri.x[k], tri.y[k], lift, colour));
            }
        }
    }
    return mesh;
}

class TrnDepthGlTest : public CD3d9GlDrawTestBase {
protected:
    TrnDepthGlTest() { m_backBufferWidth = m_backBufferHeight = kDepthGlSize; }

    void SetUp() override {
        CD3d9GlDrawTestBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const D3DMATRIX camera = DepthGlCamera();
        ASSERT_EQ(m_device->SetTransform(D3DTS_PROJECTION, &camera), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ZWRITEENABLE, 1), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS), D3D_OK);
        ASSERT_EQ(m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
    }

    void Clear() {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kDepthGlBackground, 1.0f, 0),
                  D3D_OK);
    }
    void Draw(const DepthGlMesh& mesh) {
        for (const std::vector<DepthGlVertex>& list : mesh) {
            if (list.empty())
                continue;
            ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(list.size() / 3), list.data(),
                                                    sizeof(DepthGlVertex)),
                          D3D_OK);
        }
    }
    std::vector<D3DCOLOR> Picture() {
        const std::vector<uint8_t> bytes = ReadBack(BackBuffer().get());
        std::vector<D3DCOLOR> pixels(bytes.size() / 4);
        memcpy(pixels.data(), bytes.data(), pixels.size() * 4);
        return pixels;
    }
    // The picture of the meshes drawn in order over one cleared target.
    std::vector<D3DCOLOR> Render(std::initializer_list<const DepthGlMesh*> meshes) {
        Clear();
        for (const DepthGlMesh* mesh : meshes)
            Draw(*mesh);
        return Picture();
    }
};

uint32_t DepthGlCount(const std::vector<D3DCOLOR>& pixels, D3DCOLOR colour) {
    return uint32_t(std::count(pixels.begin(), pixels.end(), colour));
}

// The largest vertical distance between the chunks' triangles and the
// heights at the full mesh's vertices they cover (where two piecewise-flat
// surfaces over one grid are farthest apart).
float DepthGlWorstError(const CLodTestWorld& world) {
    float worst = 0.0f;
    for (uint32_t cy = 0; cy < kDepthGlChunks; ++cy) {
        for (uint32_t cx = 0; cx < kDepthGlChunks; ++cx) {
            for (const CLodTestWorld::Tri& t : world.Triangles(cx, cy)) {
                const int ex = t.x[1] - t.x[0], ey = t.y[1] - t.y[0];
                const int fx = t.x[2] - t.x[0], fy = t.y[2] - t.y[0];
                const float area = float(ex * fy - ey * fx);
                for (int y = std::min({t.y[0], t.y[1], t.y[2]}); y <= std::max({t.y[0], t.y[1], t.y[2]}); ++y) {
                    for (int x = std::min({t.x[0], t.x[1], t.x[2]}); x <= std::max({t.x[0], t.x[1], t.x[2]}); ++x) {
                        const float b1 = float((x - t.x[0]) * fy - (y - t.y[0]) * fx) / area;
                        const float b2 = float(ex * (y - t.y[0]) - ey * (x - t.x[0])) / area;
                        if (b1 < 0.0f || b2 < 0.0f || b1 + b2 > 1.0f)
                            continue;
                        const float h = (1.0f - b1 - b2) * DepthGlHeight(t.x[0], t.y[0]) +
                                        b1 * DepthGlHeight(t.x[1], t.y[1]) + b2 * DepthGlHeight(t.x[2], t.y[2]);
                        worst = std::max(worst, std::fabs(h - DepthGlHeight(x, y)));
                    }
                }
            }
        }
    }
    return worst;
}

// Pixels well inside the ground of the first picture (they and their four
// neighbours) that are not ground in the second. The outline against the
// background is left out: along the map's border the two meshes' edges lie
// on one line, and a pixel centre on it may fall to either side.
uint32_t DepthGlHoles(const std::vector<D3DCOLOR>& first, const std::vector<D3DCOLOR>& second) {
    const auto ground = [&](uint32_t x, uint32_t y) { return first[size_t(y) * kDepthGlSize + x] == kDepthGlGround; };
    uint32_t holes = 0;
    for (uint32_t y = 1; y + 1 < kDepthGlSize; ++y) {
        for (uint32_t x = 1; x + 1 < kDepthGlSize; ++x) {
            const bool inside =
                ground(x, y) && ground(x - 1, y) && ground(x + 1, y) && ground(x, y - 1) && ground(x, y + 1);
            holes += inside && second[size_t(y) * kDepthGlSize + x] != kDepthGlGround ? 1 : 0;
        }
    }
    return holes;
}

}  // namespace

TEST_F(TrnDepthGlTest, ReducedChunksCoverAndFollowTheFullMeshWithinTheBound) {
    // The viewer in chunk (1, 1), which keeps full detail; the others reduce
    // with distance but keep detail at the steps.
    CLodTestWorld world(kDepthGlChunks, kDepthGlChunks, DepthGlHeight, 1000.0f);
    world.RequestAll(world.View(4608.0f, kDepthGlMapY - 4608.0f));
    // Edges the stitching leaves unmatched lie on flat ground here, where a
    // gap has no height to show in the picture: the mesh check finds them.
    world.ExpectCrackFree();
    size_t reduced = 0;
    for (const auto& [key, list] : world.lists)
        reduced += list.size() < 6 * 32 * 32 ? 1 : 0;
    EXPECT_GE(reduced, 8u) << "the level of detail reduces the far chunks";

    EXPECT_LE(DepthGlWorstError(world), kDepthGlBound) << "the reduced surface at the full mesh's vertices";

    const DepthGlMesh full = DepthGlFullMesh(0.0f, kDepthGlGround);
    const DepthGlMesh chunks = DepthGlChunkMesh(world, 0.0f, kDepthGlGround);
    const DepthGlMesh chunksShown = DepthGlChunkMesh(world, 0.0f, kDepthGlShown);
    const DepthGlMesh chunksTooHigh = DepthGlChunkMesh(world, 2.0f * kDepthGlBound, kDepthGlShown);
    const DepthGlMesh raised = DepthGlFullMesh(kDepthGlBound, kDepthGlGround);
    const DepthGlMesh lowered = DepthGlFullMesh(-kDepthGlBound, kDepthGlShown);

    // Coverage: the same pixels are ground in both pictures.
    const std::vector<D3DCOLOR> fullPicture = Render({&full});
    const std::vector<D3DCOLOR> chunkPicture = Render({&chunks});
    const uint32_t ground = DepthGlCount(fullPicture, kDepthGlGround);
    EXPECT_GT(ground, kDepthGlSize * kDepthGlSize / 4) << "the terrain fills the picture";
    const uint32_t holes = DepthGlHoles(fullPicture, chunkPicture);
    const uint32_t extra = DepthGlHoles(chunkPicture, fullPicture);
    EXPECT_EQ(holes, 0u) << "background shows through the reduced chunks";
    EXPECT_EQ(extra, 0u) << "the reduced chunks reach past the full mesh";

    // Depth: no reduced pixel lies nearer than the full mesh raised by the
    // bound, and none farther than the full mesh lowered by it.
    EXPECT_EQ(DepthGlCount(Render({&raised, &chunksShown}), kDepthGlShown), 0u) << "above the bound";
    EXPECT_EQ(DepthGlCount(Render({&chunks, &lowered}), kDepthGlShown), 0u) << "below the bound";
    // The comparison sees depth at all: chunks lifted by twice the bound
    // show over the raised mesh nearly everywhere.
    EXPECT_GT(DepthGlCount(Render({&raised, &chunksTooHigh}), kDepthGlShown), ground * 9 / 10);
}
