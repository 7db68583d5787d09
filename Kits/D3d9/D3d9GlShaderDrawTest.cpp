// Draws of the GL backend with shaders written in assembly: Direct3D 9's
// pixel centres, constants, the fixed pixel stage after a vertex shader,
// attributes the declaration lacks, instancing, pixel and vertex samplers.

#include "Kits/D3d9/D3d9GlDrawTestUtil.h"
#include "Kits/D3d9/D3d9ShaderAsm.h"

#include <cstring>
#include <limits>
#include <string>

namespace {

// Position (clip space, w from the attribute's default 1) and colour.
struct SD3d9GlShaderVertex {
    // Three floats put the colour at byte 12, the offset ColourDeclaration gives for it; a change
    // to this layout has to be made there too.
    float x, y, z;
    D3DCOLOR colour;
};

// m4x4 takes one dot product per register, c0 to c3, so each register is a row and its fourth
// component is the translation. The matrix comes from the device's constants, which SetUp fills
// with the identity.
const char s_colourVs[] = R"(vs_3_0
dcl_position v0
dcl_color v1
dcl_position o0
dcl_color o1
m4x4 o0, v0, c0
mov o1, v1
)";

// Writes the interpolated colour as it arrives, so a pixel read back shows what the vertex stage
// handed over.
const char s_colourPs[] = R"(ps_3_0
dcl_color v0
mov oC0, v0
)";

class D3d9GlShaderDrawTest : public CD3d9GlDrawTestBase {
protected:
    void SetUp() override {
        CD3d9GlDrawTestBase::SetUp();
        // A skip or a fatal failure in the base's SetUp only returns from that function, so it has
        // to be asked for here before the device is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // The count is in registers of four floats: 16 floats fill c0 to c3. Tests that draw with
        // s_colourVs rely on these values unless they set their own.
        ASSERT_EQ(m_device->SetVertexShaderConstantF(0, identity, 4), D3D_OK);
    }

    // Uses EXPECT because the fatal ASSERT macros need a function returning void. A failed
    // assembly is therefore reported with the assembler's message, and the test carries on.
    std::vector<uint32_t> Tokens(const char* assembly) {
        std::vector<uint32_t> tokens;
        std::string error;
        EXPECT_TRUE(D3dShaderAssemble(assembly, strlen(assembly), &tokens, &error)) << error;
        return tokens;
    }
    TD3d9GlTestRef<IDirect3DVertexShader9> VertexShader(const char* assembly) {
        IDirect3DVertexShader9* shader = nullptr;
        // The token vector is a temporary that lives to the end of this full expression, so its
        // pointer is valid during the call but not after it.
        EXPECT_EQ(m_device->CreateVertexShader(Tokens(assembly).data(), &shader), D3D_OK);
        return TD3d9GlTestRef<IDirect3DVertexShader9>(shader);
    }
    TD3d9GlTestRef<IDirect3DPixelShader9> PixelShader(const char* assembly) {
        IDirect3DPixelShader9* shader = nullptr;
        EXPECT_EQ(m_device->CreatePixelShader(Tokens(assembly).data(), &shader), D3D_OK);
        return TD3d9GlTestRef<IDirect3DPixelShader9>(shader);
    }
    // Creates a declaration and makes it current in one step. Only a pointer reaches the device,
    // without a count, so the list has to end with D3DDECL_END.
    TD3d9GlTestRef<IDirect3DVertexDeclaration9> UseDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements) {
        IDirect3DVertexDeclaration9* declaration = nullptr;
        EXPECT_EQ(m_device->CreateVertexDeclaration(elements.data(), &declaration), D3D_OK);
        EXPECT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
        return TD3d9GlTestRef<IDirect3DVertexDeclaration9>(declaration);
    }
    // Describes SD3d9GlShaderVertex: position at byte 0 and colour at byte 12, after three floats
    // of four bytes.
    TD3d9GlTestRef<IDirect3DVertexDeclaration9> ColourDeclaration() {
        return UseDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                               {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                               D3DDECL_END});
    }

    // Clip-space x of a Direct3D 9 screen x: -1 is the centre of pixel 0.
    static float ClipX(float screen) { return screen * 2.0f / kWidth - 1.0f; }

    // A quad between two screen columns over the whole height.
    void Columns(float left, float right, D3DCOLOR colour) {
        // Strip order is top left, top right, bottom left, bottom right, which gives two triangles
        // sharing the diagonal. The depth of 0.5 lies in the middle of Direct3D's clip range of 0
        // to 1.
        const SD3d9GlShaderVertex strip[4] = {{ClipX(left), 1, 0.5f, colour},
                                              {ClipX(right), 1, 0.5f, colour},
                                              {ClipX(left), -1, 0.5f, colour},
                                              {ClipX(right), -1, 0.5f, colour}};
        // A failure here leaves only this helper; the calling test goes on to its pixel checks.
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
    }
};

TEST_F(D3d9GlShaderDrawTest, ATranslatedShaderDrawsOnDirect3DsPixelCentres) {
    auto vs = VertexShader(s_colourVs);
    auto ps = PixelShader(s_colourPs);
    // The variable is not read again, but it keeps the reference for the whole test.
    auto declaration = ColourDeclaration();
    ASSERT_EQ(m_device->SetVertexShader(vs.get()), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(ps.get()), D3D_OK);
    ClearAll(0xFF000000);
    // Edges a quarter pixel past the centres of pixels 10 and 20.
    Columns(10.25f, 20.25f, 0xFF112233);
    // Centres lie at whole numbers here, so 10 is left of the edge at 10.25 and 11 is the first
    // one covered. With GL's own centres at 10.5 and 20.5, pixel 10 would be covered and pixel 20
    // would not, so these two checks tell the conventions apart.
    EXPECT_EQ(Pixel(10, 5), 0xFF000000u);
    EXPECT_EQ(Pixel(11, 5), 0xFF112233u);
    EXPECT_EQ(Pixel(20, 5), 0xFF112233u);
    // Centre 21 lies beyond the right edge at 20.25, while centre 20 lies before it.
    EXPECT_EQ(Pixel(21, 5), 0xFF000000u);
    EXPECT_TRUE(MatchesPicture("GlDrawShaderColumns"));
    // A new constant moves the quad half the target right.
    const float shift[4] = {1, 0, 0, 1};
    // Replaces only the first matrix row; c1 to c3 keep the identity from SetUp. The new row gives
    // x + 1 * w with w = 1, and 1 in clip space is half of the range from -1 to 1, hence 32 of 64
    // pixels. The shaders stay bound, so the constant alone has to reach the draw.
    ASSERT_EQ(m_device->SetVertexShaderConstantF(0, shift, 1), D3D_OK);
    ClearAll(0xFF000000);
    Columns(10.25f, 20.25f, 0xFF445566);
    // Column 15 was inside the first quad, so a draw with the old constant would show here.
    EXPECT_EQ(Pixel(15, 5), 0xFF000000u);
    // The first covered column moves from 11 to 43 and the first one past the quad from 21 to 53.
    EXPECT_EQ(Pixel(11 + 32, 5), 0xFF445566u);
    EXPECT_EQ(Pixel(21 + 32, 5), 0xFF000000u);
}

TEST_F(D3d9GlShaderDrawTest, AVertexShaderWithoutPixelShaderFeedsTheFixedStages) {
    auto vs = VertexShader(s_colourVs);
    auto declaration = ColourDeclaration();
    // No pixel shader is set in this test, so the colour goes through the fixed texture stages.
    ASSERT_EQ(m_device->SetVertexShader(vs.get()), D3D_OK);
    ClearAll(0xFF000000);
    // From half a pixel left of centre 0 to half a pixel right of centre 63, so all 64 columns are
    // covered.
    Columns(-0.5f, 63.5f, 0xFF336699);
    EXPECT_EQ(Pixel(30, 10), 0xFF336699u);
    // The factor and the stage states change while the same vertex shader stays bound, so the
    // second draw needs a fixed stage that follows them. There is no clear between: the quad
    // overwrites the whole target.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF808080), D3D_OK);
    ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR), D3D_OK);
    Columns(-0.5f, 63.5f, 0xFFFF0000);
    // Red is 0xFF * 0x80 / 0xFF = 0x80; green and blue are 0 times the factor.
    EXPECT_EQ(Pixel(30, 10), 0xFF800000u);
}

// Colours below vs_3_0: what the vertex shader leaves unwritten reads 0,
// component by component, in a pixel shader and in the fixed stages.
struct SD3d9GlShaderColourCase {
    // An empty string leaves a vertex shader that writes its position and no colour at all.
    const char* writes;  // after oPos
    // False binds a null pixel shader, which selects the fixed stages.
    bool pixelShader;
    D3DCOLOR expected;
};

TEST_F(D3d9GlShaderDrawTest, ColourComponentsTheVertexShaderLeavesReadZero) {
    // With c0 = 0.5, 0, 0, 0 a written x gives 0x80 in red, y in green and w in alpha. Writing
    // oD0.xz takes z from c0.z, which is 0, so it looks the same as writing x alone. The oD1 row
    // writes the second colour, which neither v0 nor the expected pixel sees.
    const SD3d9GlShaderColourCase cases[] = {
        {"", true, 0x00000000},
        {"mov oD0.x, c0.x\n", true, 0x00800000},
        {"mov oD0.xz, c0\n", true, 0x00800000},
        {"mov oD0.w, c0.x\n", true, 0x80000000},
        {"mov oD0, c0\n", true, 0x00800000},
        {"mov oD1, c0\n", true, 0x00000000},
        {"", false, 0x00000000},
        {"mov oD0.y, c0.x\n", false, 0x00008000},
    };
    // In ps_2_0 v0 is the first colour, the one the vertex shader writes as oD0.
    const char ps[] = "ps_2_0\ndcl v0\nmov oC0, v0\n";
    auto pixelShader = PixelShader(ps);
    // The vertex shaders here read a position only, so one declaration serves all the cases.
    auto declaration = UseDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END});
    // Tightly packed positions of 12 bytes, already in clip space; these shaders apply no matrix.
    const float strip[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    for (const SD3d9GlShaderColourCase& c : cases) {
        // The def inside the shader takes precedence over the device's c0, so the identity row
        // from SetUp is not what these shaders read.
        const std::string vs = std::string("vs_2_0\ndcl_position v0\ndef c0, 0.5, 0, 0, 0\nmov oPos, v0\n") + c.writes;
        auto vertexShader = VertexShader(vs.c_str());
        ASSERT_EQ(m_device->SetVertexShader(vertexShader.get()), D3D_OK);
        ASSERT_EQ(m_device->SetPixelShader(c.pixelShader ? pixelShader.get() : nullptr), D3D_OK);
        ClearAll(0x40302010);  // apart from every expected colour
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
        // A tolerance is needed because 0.5 * 255 = 127.5 may come out as 0x7F or 0x80.
        EXPECT_TRUE(ColourNear(Pixel(10, 10), c.expected))
            << c.writes << (c.pixelShader ? " with ps_2_0" : " with the fixed stages");
    }
}

// Infinity and NaN set as constants: a product with a factor of 0 is 0, so
// adding to it gives the sum, in the vertex and the pixel shader alike.
TEST_F(D3d9GlShaderDrawTest, ZeroTimesInfinityOrNanIsZeroInVersion2Shaders) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float zero[4] = {0, 0, 0, 0};
    // Each component meets a factor of 0: infinity, NaN, minus infinity and NaN again. By plain
    // IEEE rules all four products would be NaN, and adding to them would stay NaN.
    const float specials[4] = {inf, nan, -inf, nan};
    // The expected colour: 0.5 is 0x80, 0.25 about 0x40, and blue and alpha are 1, which makes
    // 0xFF8040FF.
    const float added[4] = {0.5f, 0.25f, 1, 1};
    // Hands c8 on as the colour, so that the case that computes in the pixel shader still has a
    // complete vertex stage.
    const char* const vsPassing = "vs_2_0\ndcl_position v0\nmov oPos, v0\nmov oD0, c8\n";
    // Computes c4 * c5 + c6, that is 0 * special + added.
    const char* const vsComputing =
        "vs_2_0\ndcl_position v0\nmov oPos, v0\nmul r0, c4, c5\nadd oD0, r0, c6\n";
    const char* const psPassing = "ps_2_0\ndcl v0\nmov oC0, v0\n";
    // The same sum in the pixel stage, from its own c0 to c2; it reads no input from the vertex
    // shader.
    const char* const psComputing = "ps_2_0\nmul r0, c0, c1\nadd r0, r0, c2\nmov oC0, r0\n";
    // Each pair computes in one stage and passes through in the other, so a failure points at one
    // translator path. The trace names the pair by its pixel shader.
    const struct {
        const char* vs;
        const char* ps;
    } cases[] = {{vsComputing, psPassing}, {vsPassing, psComputing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ps);
        auto vertexShader = VertexShader(c.vs);
        auto pixelShader = PixelShader(c.ps);
        auto declaration = UseDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END});
        ASSERT_EQ(m_device->SetVertexShader(vertexShader.get()), D3D_OK);
        ASSERT_EQ(m_device->SetPixelShader(pixelShader.get()), D3D_OK);
        // All constants are set for both pairs, whether or not the bound shaders read them, which
        // keeps the loop the same for each.
        ASSERT_EQ(m_device->SetVertexShaderConstantF(4, zero, 1), D3D_OK);
        ASSERT_EQ(m_device->SetVertexShaderConstantF(5, specials, 1), D3D_OK);
        ASSERT_EQ(m_device->SetVertexShaderConstantF(6, added, 1), D3D_OK);
        ASSERT_EQ(m_device->SetVertexShaderConstantF(8, added, 1), D3D_OK);
        // Pixel constants are a register file of their own: these c0 to c2 leave the vertex
        // shader's c0 to c2 untouched.
        ASSERT_EQ(m_device->SetPixelShaderConstantF(0, zero, 1), D3D_OK);
        ASSERT_EQ(m_device->SetPixelShaderConstantF(1, specials, 1), D3D_OK);
        ASSERT_EQ(m_device->SetPixelShaderConstantF(2, added, 1), D3D_OK);
        const float strip[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
        // Cleared to 0 in all channels, so a quad that draws nothing cannot pass for the expected
        // colour.
        ClearAll(0x00000000);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
        EXPECT_TRUE(ColourNear(Pixel(10, 10), 0xFF8040FF));
    }
}

// Several targets: a pixel shader leaves those it does not write alone.
struct SD3d9GlShaderTargetsCase {
    // Null stands for no pixel shader.
    const char* ps;
    // Expected colours of target 0 and target 1 after the draw.
    D3DCOLOR first, second;
};

TEST_F(D3d9GlShaderDrawTest, TargetsThePixelShaderDoesNotWriteKeepTheirPixels) {
    // The third shader writes outputs 0 and 2 while only targets 0 and 1 are bound. Its green must
    // go nowhere; if outputs were packed by order of use it would land in target 1.
    const SD3d9GlShaderTargetsCase cases[] = {
        {"ps_3_0\ndef c0, 1, 0, 0, 1\nmov oC0, c0\n", 0xFFFF0000, 0xFF336699},
        {"ps_3_0\ndef c0, 1, 0, 0, 1\ndef c1, 0, 1, 0, 1\nmov oC0, c0\nmov oC1, c1\n", 0xFFFF0000, 0xFF00FF00},
        {"ps_2_0\ndef c0, 0, 0, 1, 1\ndef c2, 0, 1, 0, 1\nmov oC0, c0\nmov oC2, c2\n", 0xFF0000FF, 0xFF336699},
        {nullptr, 0xFF112233, 0xFF336699},  // the fixed stages write target 0
    };
    auto second = Target(kWidth, kHeight);
    auto vs = VertexShader(s_colourVs);
    auto declaration = ColourDeclaration();
    ASSERT_EQ(m_device->SetVertexShader(vs.get()), D3D_OK);
    // Stays bound at index 1 for the whole test, so the clears and draws of every case see both
    // targets.
    ASSERT_EQ(m_device->SetRenderTarget(1, second.get()), D3D_OK);
    for (const SD3d9GlShaderTargetsCase& c : cases) {
        // Left empty for the null case, so that get() passes null to SetPixelShader and selects
        // the fixed stages.
        TD3d9GlTestRef<IDirect3DPixelShader9> ps;
        if (c.ps)
            ps = PixelShader(c.ps);
        ASSERT_EQ(m_device->SetPixelShader(ps.get()), D3D_OK);
        // Gives both targets the colour an unwritten one is expected to keep, and wipes out what
        // the previous case left.
        ClearAll(0xFF336699);
        // The vertex colour shows up only in the case with the fixed stages; the shaders above
        // write their own constants.
        Columns(-0.5f, 63.5f, 0xFF112233);
        EXPECT_EQ(Pixel(10, 10), c.first) << (c.ps ? c.ps : "fixed");
        // Compares the whole image, not one pixel, so a stray write anywhere in the second target
        // is found.
        EXPECT_EQ(ReadBack(second.get()), SD3d9GlTestImage(kWidth, kHeight, Argb(c.second)).bytes)
            << (c.ps ? c.ps : "fixed");
    }
    // A clear after the draws reaches both targets again.
    ClearAll(0xFF445566);
    // The last case wrote target 0 only. If the draw had left writes to target 1 switched off,
    // this clear would not reach it.
    EXPECT_EQ(ReadBack(second.get()), SD3d9GlTestImage(kWidth, kHeight, Argb(0xFF445566)).bytes);
}

// A vs_3_0 output declared twice with other components is one output.
TEST_F(D3d9GlShaderDrawTest, AnOutputDeclaredInTwoPartsReachesThePixelShaderWhole) {
    // Both declarations name texcoord 0 on o1, once for xy and once for zw, and each mov fills its
    // own half from the same components of c0.
    const char vs[] = R"(vs_3_0
dcl_position v0
dcl_position o0
dcl_texcoord0 o1.xy
dcl_texcoord0 o1.zw
def c0, 0.25, 0.5, 0.75, 1
mov o0, v0
mov o1.xy, c0
mov o1.zw, c0
)";
    // Reads all four components, so a lost half would show as two wrong channels.
    const char ps[] = "ps_3_0\ndcl_texcoord0 v0\nmov oC0, v0\n";
    auto vertexShader = VertexShader(vs);
    auto pixelShader = PixelShader(ps);
    auto declaration = UseDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END});
    ASSERT_EQ(m_device->SetVertexShader(vertexShader.get()), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(pixelShader.get()), D3D_OK);
    const float strip[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    ClearAll(0x00000000);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
    // 0.25, 0.5, 0.75 and 1 become 0x40, 0x80, 0xBF and an alpha of 0xFF.
    EXPECT_TRUE(ColourNear(Pixel(10, 10), 0xFF4080BF));
}

// The pixel stage has no position input (vPos is its place); position 1 is
// an input like another.
TEST_F(D3d9GlShaderDrawTest, APixelShaderDeclaringThePositionIsRefused) {
    // Both texts have to assemble: the refusal under test is the device's, at creation, and not
    // the assembler's.
    std::vector<uint32_t> position = Tokens("ps_3_0\ndcl_position v0\nmov oC0, v0\n");
    std::vector<uint32_t> position1 = Tokens("ps_3_0\ndcl_position1 v0\nmov oC0, v0\n");
    IDirect3DPixelShader9* shader = nullptr;
    EXPECT_EQ(m_device->CreatePixelShader(position.data(), &shader), D3DERR_INVALIDCALL);
    // The refused call must leave the caller's pointer as it was.
    EXPECT_EQ(shader, nullptr);
    // An ASSERT, because the pointer is used on the next line.
    ASSERT_EQ(m_device->CreatePixelShader(position1.data(), &shader), D3D_OK);
    // The raw pointer is in no holder here, so the test gives the reference back itself.
    shader->Release();
}

TEST_F(D3d9GlShaderDrawTest, AnInputTheDeclarationLacksReadsZeroZeroZeroOne) {
    auto vs = VertexShader(s_colourVs);
    auto ps = PixelShader(s_colourPs);
    // Leaves out the colour that s_colourVs declares as v1, so that input has no data behind it.
    auto declaration = UseDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END});
    ASSERT_EQ(m_device->SetVertexShader(vs.get()), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(ps.get()), D3D_OK);
    // Differs from the expected opaque black in every channel, alpha included.
    ClearAll(0x00FFFFFF);
    const float strip[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
    // 0, 0, 0, 1 is black with full alpha; an input filled with plain zeros would give alpha 0.
    EXPECT_EQ(Pixel(30, 10), 0xFF000000u);
}

// Feeds raw bytes through each element type and reads the result as a colour. The target clamps to
// 0 to 1, so the data is picked to be telling within that range.
TEST_F(D3d9GlShaderDrawTest, EveryElementTypeReadsAsDirect3DReadsIt) {
    auto vs = VertexShader(s_colourVs);
    auto ps = PixelShader(s_colourPs);
    ASSERT_EQ(m_device->SetVertexShader(vs.get()), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(ps.get()), D3D_OK);
    struct SCase {
        D3DDECLTYPE type;
        // Little-endian element data from the first byte on; the bytes a case does not list are
        // zero.
        uint8_t bytes[16];
        D3DCOLOR expected;
    };
    // Components a type lacks are filled from 0, 0, 0, 1. For example USHORT4N with the words
    // 0xFFFF, 0, 0x8000, 0xFFFF reads 1, 0, 0.5, 1 and gives 0xFFFF0080, and the half floats
    // 0x3C00 and 0x3800 are 1.0 and 0.5.
    const SCase cases[] = {
        {D3DDECLTYPE_FLOAT1, {0, 0, 0, 0x3F}, 0xFF800000},                       // 0.5, 0, 0, 1
        {D3DDECLTYPE_D3DCOLOR, {0x33, 0x22, 0x11, 0xFF}, 0xFF112233},            // B, G, R, A
        {D3DDECLTYPE_UBYTE4, {1, 0, 1, 1}, 0xFFFF00FF},                          // not normalised
        {D3DDECLTYPE_UBYTE4N, {0x40, 0x80, 0xC0, 0xFF}, 0xFF4080C0},
        {D3DDECLTYPE_SHORT2, {1, 0, 0, 0}, 0xFFFF0000},                          // 1, 0, 0, 1
        {D3DDECLTYPE_SHORT4, {0, 0, 1, 0, 0, 0, 1, 0}, 0xFF00FF00},
        {D3DDECLTYPE_SHORT2N, {0xFF, 0x7F, 0x01, 0x80}, 0xFFFF0000},             // 1, -1 (0 on screen)
        {D3DDECLTYPE_SHORT4N, {0, 0, 0, 0, 0xFF, 0x7F, 0xFF, 0x7F}, 0xFF0000FF},
        {D3DDECLTYPE_USHORT2N, {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFF00},
        {D3DDECLTYPE_USHORT4N, {0xFF, 0xFF, 0, 0, 0, 0x80, 0xFF, 0xFF}, 0xFFFF0080},
        {D3DDECLTYPE_FLOAT16_2, {0, 0x3C, 0, 0x38}, 0xFFFF8000},                 // 1.0, 0.5
        {D3DDECLTYPE_FLOAT16_4, {0, 0, 0, 0x3C, 0, 0x3C, 0, 0x3C}, 0xFF00FFFF},
    };
    for (const SCase& c : cases) {
        // The cast is needed because the element's type field is a byte, and brace initialisation
        // refuses to narrow an enum that is not a constant.
        auto declaration = UseDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                           {0, 12, uint8_t(c.type), 0, D3DDECLUSAGE_COLOR, 0},
                                           D3DDECL_END});
        // 12 bytes of position, then 16 bytes of data, so the stride is 28 for every type and only
        // the element type changes between cases.
        struct SVertex {
            float position[3];
            uint8_t colour[16];
        } strip[4] = {{{-1, 1, 0.5f}, {}}, {{1, 1, 0.5f}, {}}, {{-1, -1, 0.5f}, {}}, {{1, -1, 0.5f}, {}}};
        for (SVertex& vertex : strip)
            memcpy(vertex.colour, c.bytes, sizeof(c.bytes));
        ClearAll(0x00000000);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
        // Channels are compared one at a time within 1, since a value such as 0.5 may round to 127
        // or 128. The shift walks from blue at 0 to alpha at 24.
        const D3DCOLOR pixel = Pixel(10, 10);
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((pixel >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 1) << c.type;
    }
}

TEST_F(D3d9GlShaderDrawTest, InstancesOfAQuadTakeTheirOffsetsFromTheInstanceStream) {
    // r0 takes the whole position first, then xy are replaced by the sum with the offset in v2, so
    // z and w stay those of the vertex. No matrix is applied, so SetUp's constants play no part.
    const char vs[] = R"(vs_3_0
dcl_position v0
dcl_color v1
dcl_texcoord v2
dcl_position o0
dcl_color o1
mov r0, v0
add r0.xy, v0, v2
mov o0, r0
mov o1, v1
)";
    auto shader = VertexShader(vs);
    auto ps = PixelShader(s_colourPs);
    // The first two elements come from stream 0, once per vertex; the texture coordinate comes
    // from stream 1 and carries the offset of an instance.
    auto declaration = UseDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                       {1, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                       D3DDECL_END});
    ASSERT_EQ(m_device->SetVertexShader(shader.get()), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(ps.get()), D3D_OK);
    // A quad over the first eighth of the width; instances move it by quarters.
    const float right = ClipX(7.5f);
    const SD3d9GlShaderVertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF}, {right, 1, 0.5f, 0xFFFFFFFF},
                                         {-1, -1, 0.5f, 0xFFFFFFFF}, {right, -1, 0.5f, 0xFFFFFFFF}};
    // An offset of 0.5 in clip space is 16 of the 64 pixels, so the copies cover columns 0 to 7,
    // 16 to 23 and 48 to 55. The place at 32 is left out on purpose.
    const float offsets[3][2] = {{0, 0}, {0.5f, 0}, {1.5f, 0}};
    ClearAll(0xFF000000);
    DrawInstancedQuad(quad, sizeof(quad), offsets, sizeof(offsets), 3);
    EXPECT_TRUE(MatchesPicture("GlDrawShaderInstances"));
    EXPECT_EQ(Pixel(3, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(19, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(51, 10), 0xFFFFFFFFu);
    // Column 35 would be lit if the instances were merely spaced evenly, and column 11 if a copy
    // were too wide.
    EXPECT_EQ(Pixel(35, 10), 0xFF000000u);
    EXPECT_EQ(Pixel(11, 10), 0xFF000000u);
}

TEST_F(D3d9GlShaderDrawTest, PixelAndVertexSamplersReadTheirTextures) {
    // ps_2_0 samples t0 on s0; the vertex shader reads its colour from the
    // first vertex sampler.
    const char vs[] = R"(vs_3_0
dcl_position v0
dcl_texcoord v1
dcl_position o0
dcl_texcoord o1
dcl_color o2
dcl_2d s0
def c10, 0.5, 0.5, 0, 0
mov o0, v0
mov o1, v1
texldl o2, c10, s0
)";
    // Multiplies the texel by the colour the vertex shader fetched, so the result is right only if
    // both samplers read their own texture.
    const char ps[] = R"(ps_3_0
dcl_texcoord v0.xy
dcl_color v1
dcl_2d s0
texld r0, v0, s0
mul oC0, r0, v1
)";
    auto vertexShader = VertexShader(vs);
    auto pixelShader = PixelShader(ps);
    auto declaration = UseDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                       D3DDECL_END});
    auto pixelTexture = Texture(2, 1, 1, D3DFMT_A8R8G8B8);
    auto vertexTexture = Texture(1, 1, 1, D3DFMT_A8R8G8B8);
    const D3DCOLOR texels[2] = {0xFFFF0000, 0xFF00FF00};
    const D3DCOLOR half = 0xFF808080;
    D3DLOCKED_RECT locked;
    ASSERT_EQ(pixelTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The texture is a single row, so both texels can be copied without regard to the pitch.
    memcpy(locked.pBits, texels, sizeof(texels));
    ASSERT_EQ(pixelTexture->UnlockRect(0), D3D_OK);
    ASSERT_EQ(vertexTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    memcpy(locked.pBits, &half, sizeof(half));
    ASSERT_EQ(vertexTexture->UnlockRect(0), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(0, pixelTexture.get()), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(D3DVERTEXTEXTURESAMPLER0, vertexTexture.get()), D3D_OK);
    // Point filtering keeps the red and the green texel from blending, and each texture has a
    // single level, so mip filtering is off.
    for (uint32_t sampler : {0u, uint32_t(D3DVERTEXTEXTURESAMPLER0)}) {
        ASSERT_EQ(m_device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT), D3D_OK);
        ASSERT_EQ(m_device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT), D3D_OK);
        ASSERT_EQ(m_device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_NONE), D3D_OK);
    }
    ASSERT_EQ(m_device->SetVertexShader(vertexShader.get()), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(pixelShader.get()), D3D_OK);
    // Position and texture coordinate, 20 bytes a vertex; u runs from 0 to 1 across the target.
    const float strip[4][5] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
    ClearAll(0xFF000000);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
    // u is about 10 / 64 = 0.16, in the red texel, and 0xFF * 0x80 / 0xFF = 0x80. At column 50 u
    // is about 0.78, in the green one.
    EXPECT_EQ(Pixel(10, 10), 0xFF800000u);
    EXPECT_EQ(Pixel(50, 10), 0xFF008000u);
}

TEST_F(D3d9GlShaderDrawTest, AD24X8TextureIsComparedWhenSampled) {
    const char vs[] = R"(vs_3_0
dcl_position v0
dcl_texcoord v1
dcl_position o0
dcl_texcoord o1
mov o0, v0
mov o1, v1
)";
    // Takes three components of the coordinate: xy find the texel and z is the depth to compare
    // with it.
    const char ps[] = R"(ps_3_0
dcl_texcoord v0.xyz
dcl_2d s0
texld r0, v0, s0
mov oC0, r0
)";
    auto vertexShader = VertexShader(vs);
    auto pixelShader = PixelShader(ps);
    auto declaration = UseDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                       D3DDECL_END});
    // A shadow map of depth 0.5 everywhere.
    auto shadow = Texture(kWidth, kHeight, 1, D3DFMT_D24X8, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT);
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* automatic = nullptr;
    ASSERT_EQ(shadow->GetSurfaceLevel(0, &level), D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> heldLevel(level);
    // Remembers the current depth surface so that it can be put back after the shadow map is
    // cleared.
    ASSERT_EQ(m_device->GetDepthStencilSurface(&automatic), D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> heldAutomatic(automatic);
    // The shadow map is filled by a depth clear while it is bound as the depth surface. It has to
    // be unbound again before the draws, which would otherwise sample the texture they test depth
    // against.
    ASSERT_EQ(m_device->SetDepthStencilSurface(level), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0), D3D_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(automatic), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(0, shadow.get()), D3D_OK);
    ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT), D3D_OK);
    ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT), D3D_OK);
    ASSERT_EQ(m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE), D3D_OK);
    ASSERT_EQ(m_device->SetVertexShader(vertexShader.get()), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(pixelShader.get()), D3D_OK);
    // The left half compares 0.25 (nearer: lit), the right half 0.75.
    const float strip[8][6] = {{-1, 1, 0.5f, 0, 0, 0.25f}, {0, 1, 0.5f, 0.5f, 0, 0.25f},
                               {-1, -1, 0.5f, 0, 1, 0.25f}, {0, -1, 0.5f, 0.5f, 1, 0.25f},
                               {0, 1, 0.5f, 0.5f, 0, 0.75f}, {1, 1, 0.5f, 1, 0, 0.75f},
                               {0, -1, 0.5f, 0.5f, 1, 0.75f}, {1, -1, 0.5f, 1, 1, 0.75f}};
    // Grey is neither of the two results, so a half that is not drawn fails its check.
    ClearAll(0xFF808080);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
    // The second strip starts at vertex 4. Both halves use the same depth of 0.5 for their
    // position and differ only in the compared value.
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip + 4, sizeof(strip[0])), D3D_OK);
    // 0.25 against the stored 0.5 passes and reads 1, 0.75 fails and reads 0. Alpha is masked out
    // and not checked.
    EXPECT_EQ(Pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Pixel(50, 10) & 0xFFFFFF, 0x000000u);
}

}  // namespace
