// The GL backend's program cache with texts the tests stand in: a program
// per key, link failures, constants uploaded when they change, and
// attributes a declaration lacks.

#include "Kits/D3d9/D3d9GlDevice.h"
#include "Kits/D3d9/D3d9GlDrawTestUtil.h"
#include "Kits/D3d9/D3d9GlslTestUtil.h"
#include "Tests/LogCatcher.h"

namespace {

// Pre-transformed position at location 0, the colour at location 1 passed on.
const char* const s_standInVertex =
    "#version 450 core\n"
    "layout(location = 0) in vec4 a0;\n"
    "layout(location = 1) in vec4 a1;\n"
    "uniform vec4 d3d_viewport;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    vec2 pixel = (a0.xy + 0.5 - d3d_viewport.xy) / d3d_viewport.zw;\n"
    "    gl_Position = vec4(pixel.x * 2.0 - 1.0, 1.0 - pixel.y * 2.0, a0.z, 1.0);\n"
    "    colour = a1;\n"
    "}\n";

// The values index s_standInPixels, so both must keep the same order; the broken text stays last
// because the validity test stops before it.
enum EStandInPixel { STAND_IN_COLOUR, STAND_IN_CONSTANT, STAND_IN_FACTOR, STAND_IN_BROKEN };
// Read when a program is made, not when it is drawn with: a change has no effect on keys already
// in the cache.
EStandInPixel s_standInPixel = STAND_IN_COLOUR;

const char s_standInColourPixel[] =
    "#version 450 core\n"
    "in vec4 colour;\n"
    "out vec4 result;\n"
    "void main() { result = colour; }\n";
// Declares 224 registers but reads just register 3, so the active size the driver reports may be
// far smaller; uploads must still reach that register.
const char s_standInConstantPixel[] =
    "#version 450 core\n"
    "uniform vec4 d3d_pc[224];\n"
    "out vec4 result;\n"
    "void main() { result = d3d_pc[3]; }\n";
const char s_standInFactorPixel[] =
    "#version 450 core\n"
    "uniform vec4 d3d_textureFactor;\n"
    "out vec4 result;\n"
    "void main() { result = d3d_textureFactor; }\n";
// The missing expression is a syntax error, so the fragment stage fails to compile and no link is
// tried.
const char s_standInBrokenPixel[] =
    "#version 450 core\n"
    "void main() { result = ; }\n";
const char* const s_standInPixels[] = {s_standInColourPixel, s_standInConstantPixel, s_standInFactorPixel,
                                       s_standInBrokenPixel};

bool D3d9GlStandInVertex(uint32_t, const SD3dGlslOptions&, SD3dGlslStage* stage) {
    stage->text = s_standInVertex;
    return true;
}

bool D3d9GlStandInPixel(const SD3dGlslFixedPixel&, const SD3dGlslOptions&, const std::vector<uint16_t>&,
                        SD3dGlslStage* stage) {
    stage->text = s_standInPixels[s_standInPixel];
    return true;
}

// The null entries are the writers for real shaders. The tests here set none, so both stages go
// through the fixed-function writers.
const SD3d9GlGlslWriter s_standInWriter = {nullptr, nullptr, D3d9GlStandInVertex, D3d9GlStandInPixel};

class D3d9GlProgramTest : public CD3d9GlDrawTestBase {
protected:
    void SetUp() override {
        s_standInPixel = STAND_IN_COLOUR;
        D3d9GlSetGlslWriter(&s_standInWriter);
        CD3d9GlDrawTestBase::SetUp();
    }
    // The writer is global, so it goes back to the kit's own here; tests that run later in the
    // process would otherwise get these texts.
    void TearDown() override { D3d9GlSetGlslWriter(nullptr); }

    // A state of the key that the stand-in texts ignore.
    void OtherKey(bool on) {
        // Fog is part of the key's options, so switching it selects a second program with the same
        // output. Passing false leads back to the first key, because the table mode has no effect
        // while fog is off.
        ASSERT_EQ(m_device->SetRenderState(D3DRS_FOGENABLE, on), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR), D3D_OK);
    }
    size_t Programs() { return static_cast<CD3d9GlDevice*>(m_device.get())->ProgramCount(); }
};

TEST_F(D3d9GlProgramTest, TheStandInTextsAreValidGlsl) {
    D3D_GLSL_TEST_VALID(std::string(s_standInVertex), "vert");
    for (int pixel = STAND_IN_COLOUR; pixel < STAND_IN_BROKEN; ++pixel)
        D3D_GLSL_TEST_VALID(std::string(s_standInPixels[pixel]), "frag");
}

TEST_F(D3d9GlProgramTest, AnAttributeTheDeclarationLacksReadsZeroZeroZeroOne) {
    // A colour unlike the expected results, so that a draw which does nothing cannot pass.
    ClearAll(0x80FFFFFF);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                          D3DDECL_END};
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    TD3d9GlTestRef<IDirect3DVertexDeclaration9> held(declaration);
    // Direct3D 9 puts pixel centres at whole coordinates, so a strip from -0.5 to the size less
    // 0.5 covers the target exactly.
    const float right = kWidth - 0.5f, bottom = kHeight - 0.5f;
    const float strip[4][4] = {{-0.5f, -0.5f, 0.5f, 1}, {right, -0.5f, 0.5f, 1},
                               {-0.5f, bottom, 0.5f, 1}, {right, bottom, 0.5f, 1}};
    // First with a colour, so that attribute 1 was on before.
    Cover(0xFF123456);
    EXPECT_EQ(Pixel(5, 5), 0xFF123456u);
    ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
    // The missing colour reads as 0, 0, 0, 1, which is opaque black; a value left over from the
    // draw before would show 0xFF123456.
    EXPECT_EQ(Pixel(5, 5), 0xFF000000u);
}

TEST_F(D3d9GlProgramTest, AProgramThatCannotBeLinkedFailsItsDrawsAndLogsOnce) {
    s_standInPixel = STAND_IN_BROKEN;
    CLogCatcher log;
    ClearAll(0xFF000000);
    // The vertices are white, so a triangle drawn in spite of the failure would show at pixel (1,
    // 1), which must stay black.
    const SD3d9GlTestVertex strip[3] = {{0, 0, 0.5f, 1, ~0u}, {9, 0, 0.5f, 1, ~0u}, {0, 9, 0.5f, 1, ~0u}};
    ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_FVF), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, strip, sizeof(strip[0])), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, strip, sizeof(strip[0])), D3DERR_INVALIDCALL);
    // Two failed draws give one message, because the second finds the failed program in the cache
    // and does not build it again.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
    // Other keys still draw.
    s_standInPixel = STAND_IN_COLOUR;
    // Restoring the text is not enough: the first key stays cached as a failure, so a different
    // key is needed to get a new program made.
    OtherKey(true);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, strip, sizeof(strip[0])), D3D_OK);
}

TEST_F(D3d9GlProgramTest, ProgramsAreMadeOncePerKey) {
    ASSERT_EQ(Programs(), 0u);
    Cover(0xFFFFFFFF);
    Cover(0xFF000000);
    EXPECT_EQ(Programs(), 1u);
    // The alpha test's function is part of the key, its reference not;
    // ALWAYS is no test.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 1), D3D_OK);
    Cover(0xFFFFFFFF);
    EXPECT_EQ(Programs(), 1u);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER), D3D_OK);
    Cover(0xFFFFFFFF);
    // The reference is a uniform, so GREATER with a new reference uses the same program; the count
    // of 2 below comes from the function alone.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHAREF, 7), D3D_OK);
    Cover(0xFFFFFFFF);
    EXPECT_EQ(Programs(), 2u);
    // Without the test the key is the first one again, found in the cache, so the count stays at
    // 2.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHATESTENABLE, 0), D3D_OK);
    Cover(0xFFFFFFFF);
    EXPECT_EQ(Programs(), 2u);
    // So are the fixed stages and the kinds of the bound textures.
    ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    Cover(0xFFFFFFFF);
    EXPECT_EQ(Programs(), 3u);
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(m_device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    TD3d9GlTestRef<IDirect3DCubeTexture9> held(cube);
    // The states of stage 1 are left as they were, so the kind of the bound texture is the only
    // change to the key.
    ASSERT_EQ(m_device->SetTexture(1, cube), D3D_OK);
    Cover(0xFFFFFFFF);
    EXPECT_EQ(Programs(), 4u);
}

TEST_F(D3d9GlProgramTest, ConstantsReachEveryProgramWhenTheyChange) {
    s_standInPixel = STAND_IN_CONSTANT;
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(m_device->SetPixelShaderConstantF(3, red, 1), D3D_OK);
    Cover(0);
    EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);
    ASSERT_EQ(m_device->SetPixelShaderConstantF(3, green, 1), D3D_OK);
    Cover(0);
    EXPECT_EQ(Pixel(5, 5), 0xFF00FF00u);
    // A second program, then back: each sees the latest values.
    OtherKey(true);
    // The second program has received nothing yet, so it must get the value set before it was
    // made, not just later changes.
    Cover(0);
    EXPECT_EQ(Pixel(5, 5), 0xFF00FF00u);
    // Set while the second program is in use. The first one misses this upload and has to catch up
    // when it is used again below.
    ASSERT_EQ(m_device->SetPixelShaderConstantF(3, red, 1), D3D_OK);
    Cover(0);
    EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);
    OtherKey(false);
    Cover(0);
    EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(Programs(), 2u);
    // A state block gives older values back, and the program sees them.
    IDirect3DStateBlock9* block = nullptr;
    // The block captures red in register 3. Applying it after green was drawn has to count as a
    // new change, or the program would keep green.
    ASSERT_EQ(m_device->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
    TD3d9GlTestRef<IDirect3DStateBlock9> heldBlock(block);
    ASSERT_EQ(m_device->SetPixelShaderConstantF(3, green, 1), D3D_OK);
    Cover(0);
    EXPECT_EQ(Pixel(5, 5), 0xFF00FF00u);
    ASSERT_EQ(block->Apply(), D3D_OK);
    Cover(0);
    EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);
}

TEST_F(D3d9GlProgramTest, DrawUniformsFollowTheirStates) {
    s_standInPixel = STAND_IN_FACTOR;
    ASSERT_EQ(m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF336699), D3D_OK);
    Cover(0);
    EXPECT_EQ(Pixel(5, 5), 0xFF336699u);
    // A different alpha as well, to show that all four channels reach the target as given.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80FF0000), D3D_OK);
    Cover(0);
    EXPECT_EQ(Pixel(5, 5), 0x80FF0000u);
    // The viewport places pre-transformed vertices.
    ClearAll(0xFF000000);
    // Covers x 16 to 31 and y 8 to 15.
    const D3DVIEWPORT9 viewport = {16, 8, 16, 8, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    Rect(15.5f, 7.5f, 31.5f, 15.5f, 0);
    // The first two are opposite corners inside the viewport; the next two lie one pixel outside
    // its left and right edges and keep the clear colour.
    EXPECT_EQ(Pixel(16, 8), 0x80FF0000u);
    EXPECT_EQ(Pixel(31, 15), 0x80FF0000u);
    EXPECT_EQ(Pixel(15, 8), 0xFF000000u);
    EXPECT_EQ(Pixel(32, 15), 0xFF000000u);
}

}  // namespace
