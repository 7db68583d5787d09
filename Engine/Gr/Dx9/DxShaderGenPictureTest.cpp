// Generated vertex shaders drawn by the kit's GL device, against expected
// pictures: skinning, instancing with fade, billboards, point lights, haze
// and clip planes. Every picture uses an orthographic view: x from -8 to 8
// and y from -4 to 4 fill the 64 x 32 target.

#include "Engine/Gr/Dx9/DxShaderGen.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"

#include "Kits/D3d9/D3d9GlDrawTestUtil.h"
#include "Kits/D3d9/D3d9ShaderAsm.h"

#include "Tests/LogCatcher.h"
#include "Tests/TestPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using DxSgPicRows = std::vector<std::array<float, 4>>;

// The texture coordinates of set 0 as red and green.
const char s_dxSgPicUvPs[] = R"(ps_3_0
def c0, 0.5, 1, 0, 0
dcl_texcoord0 v0
mov r0.xy, v0
mov r0.zw, c0.xxxy
mov oC0, r0
)";

// The same for a vs_2_0 program (oT0 reaches t0).
const char s_dxSgPicUvPs2[] = R"(ps_2_0
def c0, 0.5, 0.5, 0.5, 1
dcl t0.xy
mov r0, c0
mov r0.xy, t0
mov oC0, r0
)";

// The first output as it is.
const char s_dxSgPicColourPs[] = R"(ps_3_0
dcl_texcoord0 v0
mov oC0, v0
)";

// Set 0 as colour under the haze of the second output (colour premultiplied,
// amount in w).
const char s_dxSgPicHazePs[] = R"(ps_3_0
def c0, 0.5, 1, 0, 0
dcl_texcoord0 v0
dcl_texcoord1 v1
mov r0.xy, v0
mov r0.zw, c0.xxxy
add r1.w, c0.y, -v1.w
mad r0.xyz, r0, r1.w, v1
mov oC0, r0
)";

// Clip space of the orthographic view; z at 0.5.
const DxSgPicRows s_dxSgPicProjection = {{0.125f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0, 0.5f}, {0, 0, 0, 1}};
const DxSgPicRows s_dxSgPicIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// Vertex bytes in the order of the format's elements.
class CDxSgPicVertices {
public:
    void Float(std::initializer_list<float> values) {
        for (float value : values)
            Append(&value, 4);
    }
    void Word(uint32_t value) { Append(&value, 4); }
    const uint8_t* Data() const { return m_bytes.data(); }
    uint32_t Bytes() const { return uint32_t(m_bytes.size()); }

private:
    void Append(const void* data, size_t size) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    std::vector<uint8_t> m_bytes;
};

// Rows of a turn about z by angle around the point (px, py).
DxSgPicRows DxSgPicTurn(float angle, float px, float py) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{c, -s, 0, px - c * px + s * py}, {s, c, 0, py - s * px - c * py}, {0, 0, 1, 0}};
}

class DxShaderGenPicture : public CD3d9GlDrawTestBase {
protected:
    void SetUp() override {
        CD3d9GlDrawTestBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (uint32_t id : {uint32_t(DX_CONST_VIEW_PROJ), uint32_t(DX_CONST_WORLD_VIEW_PROJ)})
            m_rows[id] = s_dxSgPicProjection;
        for (uint32_t id : {uint32_t(DX_CONST_WORLD), uint32_t(DX_CONST_VIEW), uint32_t(DX_CONST_WORLD_VIEW)})
            m_rows[id] = s_dxSgPicIdentity;
    }

    // Generates the program (vs_3_0 unless model says otherwise) and binds it with the pixel shader, the
    // format's declaration and the constants its binding list names.
    void Use(uint32_t key, uint32_t fvf, const std::vector<TexGenEntry>& texGen, const char* pixel,
             uint32_t model = 0x300) {
        TFArray<uint32_t> output;
        TFArray<uint32_t> bindings;
        ASSERT_TRUE(DxGenVS(&output, &bindings, key, fvf, uint32_t(texGen.size()), texGen.data(), 8, 0, model));
        IDirect3DVertexShader9* vs = nullptr;
        ASSERT_EQ(m_device->CreateVertexShader(output.Ptr(), &vs), D3D_OK);
        m_vs.reset(vs);
        std::vector<uint32_t> tokens;
        std::string error;
        ASSERT_TRUE(D3dShaderAssemble(pixel, strlen(pixel), &tokens, &error)) << error;
        IDirect3DPixelShader9* ps = nullptr;
        ASSERT_EQ(m_device->CreatePixelShader(tokens.data(), &ps), D3D_OK);
        m_ps.reset(ps);
        D3DVERTEXELEMENT9 elements[DX_FVF_MAX_ELEMENTS];
        DxFvfBuildElements(fvf, elements);
        IDirect3DVertexDeclaration9* declaration = nullptr;
        ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
        m_declaration.reset(declaration);
        ASSERT_EQ(m_device->SetVertexShader(vs), D3D_OK);
        ASSERT_EQ(m_device->SetPixelShader(ps), D3D_OK);
        ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
        for (uint32_t i = 0; i < bindings.Count(); i += 2) {
            const auto rows = m_rows.find(bindings[i]);
            ASSERT_NE(rows, m_rows.end()) << "no value for constant " << bindings[i];
            const uint32_t count = std::min<uint32_t>(bindings[i + 1] >> 16, uint32_t(rows->second.size()));
            ASSERT_EQ(m_device->SetVertexShaderConstantF(bindings[i + 1] & 0xFFFF, rows->second[0].data(), count),
                      D3D_OK);
        }
    }

    // A grid of nx x ny quads over the rectangle as a triangle list; the
    // vertex writer gets the grid point and its coordinates 0..1.
    template <class F>
    void DrawGrid(unsigned nx, unsigned ny, float x0, float y0, float x1, float y1, F vertex) {
        CDxSgPicVertices vertices;
        const unsigned corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
        for (unsigned j = 0; j < ny; ++j) {
            for (unsigned i = 0; i < nx; ++i) {
                for (const auto& corner : corners) {
                    const float u = float(i + corner[0]) / float(nx), v = float(j + corner[1]) / float(ny);
                    vertex(&vertices, x0 + (x1 - x0) * u, y0 + (y1 - y0) * v, u, v);
                }
            }
        }
        const uint32_t count = 6 * nx * ny;
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, count / 3, vertices.Data(), vertices.Bytes() / count),
                  D3D_OK);
    }

    ::testing::AssertionResult Matches(const std::string& name) {
        std::string rgb;
        for (D3DCOLOR pixel : Pixels()) {
            rgb += char(pixel >> 16);
            rgb += char(pixel >> 8);
            rgb += char(pixel);
        }
#ifdef KX_SOURCE_DIR
        return TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Gr/Dx9/Pictures/" + name + ".ppm", kWidth,
                                  kHeight, rgb, 2, 1);
#else
        return ::testing::AssertionFailure() << "EngineTests needs KX_SOURCE_DIR for " << name;
#endif
    }

    std::map<uint32_t, DxSgPicRows> m_rows;
    TD3d9GlTestRef<IDirect3DVertexShader9> m_vs;
    TD3d9GlTestRef<IDirect3DPixelShader9> m_ps;
    TD3d9GlTestRef<IDirect3DVertexDeclaration9> m_declaration;
};

// Four bones turn the strip about its left end by 0, 15, 30 and 45
// degrees; each bone holds a quarter of the strip.
void DxSgPicSetBones(std::map<uint32_t, DxSgPicRows>* rows) {
    DxSgPicRows& bones = (*rows)[DX_CONST_BONES];
    bones.clear();
    for (unsigned bone = 0; bone < 4; ++bone) {
        const DxSgPicRows turn = DxSgPicTurn(float(bone) * 0.2618f, -7, -1);
        bones.insert(bones.end(), turn.begin(), turn.end());
    }
}

// One bone per vertex: the quarters part at their joints.
TEST_F(DxShaderGenPicture, OneBoneSkinningBendsAStripInSteps) {
    DxSgPicSetBones(&m_rows);
    Use(0, DX_FVF_POSITION_BONE | (1u << DX_FVF_TEXCOUNT_SHIFT), {0}, s_dxSgPicUvPs);
    ClearAll(0xFF000000);
    DrawGrid(16, 1, -7, -1, 7, 1, [](CDxSgPicVertices* out, float x, float y, float u, float v) {
        out->Float({x, y, 0});
        out->Word(std::min(3u, unsigned(u * 4)));
        out->Float({u, v});
    });
    EXPECT_TRUE(Matches("DxSkinOneBone"));
}

// Two weighted bones per vertex: the strip bends smoothly.
TEST_F(DxShaderGenPicture, FourBoneSkinningBendsAStripSmoothly) {
    DxSgPicSetBones(&m_rows);
    Use(0, DX_FVF_POSITION_BONE | DX_FVF_WEIGHTS | (1u << DX_FVF_TEXCOUNT_SHIFT), {0}, s_dxSgPicUvPs);
    ClearAll(0xFF000000);
    DrawGrid(16, 1, -7, -1, 7, 1, [](CDxSgPicVertices* out, float x, float y, float u, float v) {
        const float s = u * 3;
        const unsigned a = std::min(2u, unsigned(s));
        const float w = s - float(a);
        out->Float({x, y, 0});
        // Weight blue goes with index byte 0, green with byte 1.
        out->Word(uint32_t(std::lround((1 - w) * 255)) | uint32_t(std::lround(w * 255)) << 8);
        out->Word(a | (a + 1) << 8);
        out->Float({u, v});
    });
    EXPECT_TRUE(Matches("DxSkinFourBones"));
}

// Six instances of a square in a row, faded by their distance from the
// scene point at the left edge: the farther, the smaller.
TEST_F(DxShaderGenPicture, FadedInstancesShrinkWithDistance) {
    m_rows[DX_CONST_SCENE_VECTOR] = {{-8, 0, 0, 0}};
    m_rows[DX_CONST_INSTANCE_FADE] = {{-1.0f / 14, 1.05f, 0, 0}};
    const uint32_t fvf = DX_FVF_POSITION | DX_FVF_INSTANCE | (1u << DX_FVF_TEXCOUNT_SHIFT);
    Use(VSKEY_INSTANCE_FADE, fvf, {0}, s_dxSgPicUvPs);
    const float square[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {-1, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
    float rows[6][12];
    for (unsigned i = 0; i < 6; ++i) {
        const float tx = -6.5f + 2.6f * float(i);
        const float row[12] = {1, 0, 0, tx, 0, 1, 0, 0, 0, 0, 1, 0};
        memcpy(rows[i], row, sizeof(row));
    }
    ClearAll(0xFF000000);
    DrawInstancedQuad(square, sizeof(square), rows, sizeof(rows), 6);
    EXPECT_TRUE(Matches("DxInstanceFade"));
}

// Squares modelled standing in the xz plane of the z-up world, about their
// pivots, seen from a view turned 40 degrees about z and tilted 30 degrees
// down: the free billboards (left) face the viewer in full, the upright ones
// (right) turn about z only and stand foreshortened by the tilt.
TEST_F(DxShaderGenPicture, BillboardsFaceTheViewer) {
    const float cy = std::cos(0.698f), sy = std::sin(0.698f), ct = std::cos(0.5236f), st = std::sin(0.5236f);
    const std::array<float, 4> right = {cy, sy, 0, 0};
    const std::array<float, 4> up = {-sy * st, cy * st, ct, 0};
    const std::array<float, 4> forward = {-sy * ct, cy * ct, -st, 0};
    m_rows[DX_CONST_VIEW] = {right, up, forward, {0, 0, 0, 1}};
    DxSgPicRows viewProj = {{}, {}, {0, 0, 0, 0.5f}, {0, 0, 0, 1}};
    for (unsigned c = 0; c < 4; ++c) {
        viewProj[0][c] = right[c] * 0.125f;
        viewProj[1][c] = up[c] * 0.25f;
    }
    m_rows[DX_CONST_VIEW_PROJ] = m_rows[DX_CONST_WORLD_VIEW_PROJ] = viewProj;
    const uint32_t fvf = DX_FVF_POSITION | (3u << DX_FVF_TEXCOUNT_SHIFT);
    ClearAll(0xFF000000);
    for (const uint32_t key : {uint32_t(VSKEY_BILLBOARD), uint32_t(VSKEY_BILLBOARD_UPRIGHT)}) {
        Use(key, fvf, {0}, s_dxSgPicUvPs);
        const float left = key == VSKEY_BILLBOARD ? -7.0f : 1.0f;
        for (unsigned k = 0; k < 3; ++k) {
            // The pivot at screen (sx, sy).
            const float sx = left + 1 + 2.2f * float(k), sy = -1.5f + 1.5f * float(k);
            float pivot[3];
            for (unsigned c = 0; c < 3; ++c)
                pivot[c] = sx * right[c] + sy * up[c];
            DrawGrid(1, 1, -0.9f, -1.5f, 0.9f, 1.5f, [&](CDxSgPicVertices* out, float x, float z, float u, float v) {
                out->Float({pivot[0] + x, pivot[1], pivot[2] + z});
                out->Float({u, v});
                out->Float({pivot[0], pivot[1]});
                out->Float({pivot[2], 0});
            });
        }
    }
    EXPECT_TRUE(Matches("DxBillboards"));
}

// A plane facing the viewer, lit by point lights hanging before it: column
// k of eight (from the left) is drawn with a program of k + 1 lights, light
// i over the middle of column i, each of its own colour.
TEST_F(DxShaderGenPicture, PointLightsOneToEightLightAPlane) {
    const float colours[8][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                 {1, 0, 1}, {0, 1, 1}, {1, 0.5f, 0}, {0.5f, 0.5f, 1}};
    for (unsigned i = 0; i < 8; ++i) {
        // Range 5 with the falloff fully within it.
        m_rows[DX_CONST_LIGHT_POINT_POS + i] = {{-7 + 2.0f * float(i), i % 2 ? 2.0f : -2.0f, -1.5f, 5}};
        m_rows[DX_CONST_LIGHT_POINT_COLOR + i] = {{colours[i][0], colours[i][1], colours[i][2], 0.25f}};
    }
    const uint32_t fvf = DX_FVF_POSITION | DX_FVF_NORMAL;
    ClearAll(0xFF000000);
    for (unsigned lights = 1; lights <= 8; ++lights) {
        Use(lights << VSKEY_POINT_LIGHT_COUNT_SHIFT, fvf, {28 | CDxShaderGen::TEXGEN_FOUR}, s_dxSgPicColourPs);
        const float x0 = -8 + 2.0f * float(lights - 1);
        DrawGrid(4, 16, x0, -4, x0 + 2, 4, [](CDxSgPicVertices* out, float x, float y, float, float) {
            out->Float({x, y, 0});
            out->Float({0, 0, -1});
        });
    }
    EXPECT_TRUE(Matches("DxPointLights"));
}

// A plane receding from the viewer, depth 0 at the bottom to 20 at the top,
// fading from its own colours into a pale blue haze by the view depth.
TEST_F(DxShaderGenPicture, HazeFadesAPlaneIntoTheHazeColour) {
    m_rows[DX_CONST_GLOBAL] = {{0.6f, 0.7f, 0.9f, 0}};
    m_rows[DX_CONST_GLOBAL + 4] = {{0.05f, 0, 0, 0}};
    Use(2u << VSKEY_HAZE_MODE_SHIFT, DX_FVF_POSITION | (1u << DX_FVF_TEXCOUNT_SHIFT), {0, 26 | CDxShaderGen::TEXGEN_FOUR},
        s_dxSgPicHazePs);
    ClearAll(0xFF000000);
    DrawGrid(8, 8, -8, -4, 8, 4, [](CDxSgPicVertices* out, float x, float y, float u, float v) {
        out->Float({x, y, 20 * v});
        out->Float({u, 1 - v});
    });
    EXPECT_TRUE(Matches("DxHaze"));
}

// A mesh over the whole target cut by two clip planes in clip space: x + y
// >= -0.25 takes the lower left corner, x <= 0.5 the right quarter; vs_2_0
// and vs_3_0 programs alike.
TEST_F(DxShaderGenPicture, ClipPlanesCutAMesh) {
    const float planes[2][4] = {{1, 1, 0, 0.25f}, {-1, 0, 0, 0.5f}};
    ASSERT_EQ(m_device->SetClipPlane(0, planes[0]), D3D_OK);
    ASSERT_EQ(m_device->SetClipPlane(1, planes[1]), D3D_OK);
    const auto mesh = [this] {
        DrawGrid(8, 4, -8, -4, 8, 4, [](CDxSgPicVertices* out, float x, float y, float u, float v) {
            out->Float({x, y, 0});
            out->Float({u, v});
        });
    };
    for (const uint32_t model : {0x200u, 0x300u}) {
        SCOPED_TRACE(model);
        Use(0, DX_FVF_POSITION | (1u << DX_FVF_TEXCOUNT_SHIFT), {0}, model == 0x300 ? s_dxSgPicUvPs : s_dxSgPicUvPs2,
            model);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 3), D3D_OK);
        ClearAll(0xFF000000);
        mesh();
        EXPECT_TRUE(Matches("DxClipPlanes"));
        // The corners the planes take are empty; with the planes off they
        // are drawn.
        EXPECT_EQ(Pixel(1, 30), 0xFF000000u);
        EXPECT_EQ(Pixel(62, 1), 0xFF000000u);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0), D3D_OK);
        mesh();
        EXPECT_NE(Pixel(1, 30), 0xFF000000u);
        EXPECT_NE(Pixel(62, 1), 0xFF000000u);
    }
}

}  // namespace
