// The fixed-function GLSL texts: what they declare and refuse, each text
// checked by glslangValidator.

#include "Kits/D3d9/D3d9GlslTestUtil.h"

namespace {

// Checks the fixed-function writers by the text they produce, without drawing. The accepting tests
// build a vertex format or a list of stages, call the writer, search the text for telling lines
// and pass it to the validator. The refusing tests expect false for input that differs from the
// subset in one respect at a time. Pixel tests also hand over a list of vertex varyings, because
// the declared inputs depend on it.
SD3dGlslFixedPixel GlslFixedTestStages(std::initializer_list<SD3dGlslFixedStage> list) {
    SD3dGlslFixedPixel pixel;
    // Entries past the list keep their default values, and the list must not be longer than the
    // stages array.
    uint32_t i = 0;
    for (const SD3dGlslFixedStage& stage : list)
        pixel.stages[i++] = stage;
    return pixel;
}

// Runs both position formats with and without colour, texture coordinate and clip planes. The
// colour varying comes first in each case, even for formats without a diffuse colour, which write
// white.
TEST(D3d9GlslFixed, VertexFormatsOfTheSubsetGiveValidTexts) {
    struct SCase {
        uint32_t fvf;
        // Bit i enables plane i: 0x21 stands for planes 0 and 5.
        uint8_t clipPlanes;
        size_t varyings;
    };
    const SCase cases[] = {
        {D3DFVF_XYZRHW, 0, 1},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 0x21, 1},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 0x3F, 2},
        {D3DFVF_XYZRHW | D3DFVF_TEX1, 0, 2},
        {D3DFVF_XYZ, 0x1, 1},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, 0, 2},
    };
    for (const SCase& c : cases) {
        SD3dGlslOptions options;
        options.clipPlanes = c.clipPlanes;
        SD3dGlslStage stage;
        ASSERT_TRUE(D3dGlslWriteFixedVertex(c.fvf, options, &stage)) << c.fvf;
        ASSERT_EQ(stage.varyings.size(), c.varyings);
        EXPECT_EQ(stage.varyings[0], D3dGlslVarying(D3DDECLUSAGE_COLOR, 0));
        if (c.varyings > 1) {
            EXPECT_EQ(stage.varyings[1], D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, 0));
        }
        // A clip distance must appear for an enabled plane and must not appear for a disabled one.
        // With 0x21 the lines for 0 and 5 are expected and those for 1 to 4 are not.
        for (uint32_t i = 0; i < 6; ++i) {
            std::string line = "gl_ClipDistance[" + std::to_string(i) + "]";
            EXPECT_EQ(stage.text.find(line) != std::string::npos, (c.clipPlanes >> i & 1) != 0) << i;
        }
        // The half-pixel offset is scaled by the clip w so that it keeps its size after the
        // perspective division.
        EXPECT_NE(stage.text.find("d3d_halfPixel * d3d_clip.w"), std::string::npos);
        // Untransformed vertices go through the transforms.
        EXPECT_EQ(stage.text.find("d3d_transform *") != std::string::npos, !(c.fvf & D3DFVF_XYZRHW)) << c.fvf;
        D3D_GLSL_TEST_VALID(stage.text, "vert");
    }
}

// The formats fail for different reasons: two position flags at once, two texture coordinates
// (0x200), a specular colour, normals, and no position at all.
TEST(D3d9GlslFixed, VertexFormatsBeyondTheSubsetAreRefused) {
    const uint32_t formats[] = {D3DFVF_XYZ | D3DFVF_XYZRHW, D3DFVF_XYZRHW | 0x200, D3DFVF_XYZRHW | D3DFVF_SPECULAR,
                                D3DFVF_XYZRHW | D3DFVF_NORMAL, D3DFVF_XYZ | D3DFVF_NORMAL, 0};
    for (uint32_t fvf : formats) {
        SD3dGlslStage stage;
        EXPECT_FALSE(D3dGlslWriteFixedVertex(fvf, SD3dGlslOptions(), &stage)) << fvf;
    }
    // The subset has no lighting.
    SD3dGlslOptions lit;
    // The format used here passes with lighting off, so the refusal rests on this option alone.
    lit.lighting = true;
    SD3dGlslStage stage;
    EXPECT_FALSE(D3dGlslWriteFixedVertex(D3DFVF_XYZ | D3DFVF_DIFFUSE, lit, &stage));
}

TEST(D3d9GlslFixed, PixelStagesAlphaTestsAndFogGiveValidTexts) {
    // Texture times diffuse for colour and for alpha; it makes the writer declare a sampler and a
    // coordinate.
    const SD3dGlslFixedStage modulate = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                                         D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE};
    // Colour is the current value times one minus the factor; alpha selects its second argument,
    // the factor's alpha replicated.
    const SD3dGlslFixedStage factor = {D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TFACTOR | D3DTA_COMPLEMENT,
                                       D3DTOP_SELECTARG2, D3DTA_CURRENT, D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE};
    // The alpha operation is disabled while the colour operation is not, so the stage still counts
    // and keeps the alpha it was given.
    const SD3dGlslFixedStage select = {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT,
                                       D3DTOP_DISABLE, D3DTA_DIFFUSE, D3DTA_CURRENT};
    struct SCase {
        SD3dGlslFixedPixel stages;
        uint8_t samplerKind;
        uint8_t alphaFunc;
        uint8_t fogMode;
        bool vertexFog;
        const char* expect;
    };
    // The cases spread the sampler kinds, alpha functions and fog modes over a few stage lists.
    // With select before modulate, the texture is read in stage 1, so that text uses d3d_s1 and
    // texture coordinate 1.
    const SCase cases[] = {
        {GlslFixedTestStages({}), 0, D3DCMP_ALWAYS, D3DFOG_NONE, false, "d3d_oC0 = d3d_current;"},
        {GlslFixedTestStages({modulate}), 0, D3DCMP_GREATER, D3DFOG_NONE, false, "d3d_alpha > d3d_alphaRef"},
        {GlslFixedTestStages({modulate, factor}), D3D_GLSL_SAMPLER_CUBE, D3DCMP_NEVER, D3DFOG_LINEAR,
         false, "uniform samplerCube d3d_s0;"},
        {GlslFixedTestStages({select, modulate}), D3D_GLSL_SAMPLER_VOLUME, D3DCMP_LESSEQUAL, D3DFOG_EXP,
         false, "exp(-d3d_fogParams.z * d3d_fogDepth)"},
        {GlslFixedTestStages({modulate}), D3D_GLSL_SAMPLER_SHADOW, D3DCMP_EQUAL, D3DFOG_EXP2, true,
         "clamp(d3d_fog0.x, 0.0, 1.0)"},
    };
    // Texture coordinate 1 is absent from this list, so a texture in stage 1 reads a zero
    // constant.
    const std::vector<uint16_t> varyings = {D3dGlslVarying(D3DDECLUSAGE_COLOR, 0),
                                            D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, 0)};
    for (const SCase& c : cases) {
        SD3dGlslOptions options;
        for (uint8_t& kind : options.pixelSamplers)
            kind = c.samplerKind;
        options.alphaFunc = c.alphaFunc;
        options.fogMode = c.fogMode;
        options.vertexFog = c.vertexFog;
        SD3dGlslStage stage;
        ASSERT_TRUE(D3dGlslWriteFixedPixel(c.stages, options, varyings, &stage));
        EXPECT_NE(stage.text.find(c.expect), std::string::npos) << stage.text;
        D3D_GLSL_TEST_VALID(stage.text, "frag");
    }
}

// The vertex list holds just texture coordinate 1. Colour 0, texture coordinate 0 and fog must
// become zero constants, while coordinate 1 stays a real input. Declaring an input that the vertex
// stage does not write would break the match between the stages.
TEST(D3d9GlslFixed, PixelInputsTheVertexStageLacksReadZero) {
    const SD3dGlslFixedStage modulate = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                                         D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE};
    SD3dGlslStage stage;
    SD3dGlslOptions options;
    options.fogMode = D3DFOG_LINEAR;
    options.vertexFog = true;
    ASSERT_TRUE(D3dGlslWriteFixedPixel(GlslFixedTestStages({modulate, modulate}), options,
                                       {D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, 1)}, &stage));
    EXPECT_NE(stage.text.find("const vec4 d3d_color0 = vec4(0.0);"), std::string::npos);
    EXPECT_NE(stage.text.find("const vec4 d3d_texcoord0 = vec4(0.0);"), std::string::npos);
    EXPECT_NE(stage.text.find("const vec4 d3d_fog0 = vec4(0.0);"), std::string::npos);
    EXPECT_NE(stage.text.find("in vec4 d3d_texcoord1;"), std::string::npos);
    D3D_GLSL_TEST_VALID(stage.text, "frag");
}

// Each entry has one unsupported element: the add operation, a specular argument, a temporary in
// the alpha operation, and an unknown modifier bit.
TEST(D3d9GlslFixed, OperationsAndArgumentsBeyondTheSubsetAreRefused) {
    const SD3dGlslFixedStage stages[] = {
        {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE},
        {D3DTOP_MODULATE, D3DTA_SPECULAR, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE},
        {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEMP, D3DTA_DIFFUSE},
        {D3DTOP_SELECTARG1, D3DTA_DIFFUSE | 0x40, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
         D3DTA_DIFFUSE},
    };
    for (const SD3dGlslFixedStage& fixed : stages) {
        SD3dGlslStage stage;
        EXPECT_FALSE(D3dGlslWriteFixedPixel(GlslFixedTestStages({fixed}), SD3dGlslOptions(), {}, &stage));
    }
    // Stages after the first disabled one are not read.
    SD3dGlslStage stage;
    // A default stage must have its colour operation disabled for this to hold. The stage count is
    // then 0, and the add in stage 1 is never translated.
    EXPECT_TRUE(D3dGlslWriteFixedPixel(GlslFixedTestStages({SD3dGlslFixedStage(), stages[0]}),
                                       SD3dGlslOptions(), {}, &stage));
}

// A usage without a name of its own falls back to its number, with an underscore before the index
// so that the two numbers stay apart.
TEST(D3d9GlslFixed, VaryingNamesFollowUsageAndIndex) {
    EXPECT_EQ(D3dGlslVaryingName(D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, 7)), "d3d_texcoord7");
    EXPECT_EQ(D3dGlslVaryingName(D3dGlslVarying(D3DDECLUSAGE_COLOR, 1)), "d3d_color1");
    EXPECT_EQ(D3dGlslVaryingName(D3dGlslVarying(D3DDECLUSAGE_FOG, 0)), "d3d_fog0");
    EXPECT_EQ(D3dGlslVaryingName(D3dGlslVarying(D3DDECLUSAGE_POSITION, 15)), "d3d_position15");
    EXPECT_EQ(D3dGlslVaryingName(D3dGlslVarying(14, 2)), "d3d_usage14_2");
}

}  // namespace
