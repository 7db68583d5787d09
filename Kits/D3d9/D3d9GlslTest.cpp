// The translator's texts: every opcode, register file and profile written as
// GLSL that glslangValidator accepts, the names the draw code feeds, and
// what is refused.

#include "Kits/D3d9/D3d9GlslTestPrograms.h"
#include "Kits/D3d9/D3d9GlslTestUtil.h"

#include "Kits/D3d9/D3d9GlslInt.h"

namespace {

// Turns assembly programs into GLSL and checks the result as text, without running it on GL.
// Programs that must translate go through D3dGlslTestTranslate, which reports a refusal as a
// failure; where a refusal is expected the tests call D3dGlslWriteVertex or D3dGlslWritePixel
// themselves. A case pairs a program and its options with pieces that must occur in the text, and
// glslangValidator then judges the text as a whole.
struct SGlslTestText {
    const char* assembly;
    uint8_t samplerKind;  // of every sampler
    uint8_t clipPlanes;
    std::vector<const char*> expect;
};

TEST(D3d9Glsl, EveryProfileGivesTextsTheValidatorAccepts) {
    const SGlslTestText cases[] = {
        {kGlslTestVs20, D3D_GLSL_SAMPLER_2D, 0x5,
         {"uniform vec4 d3d_vc[256];", "layout(location = 1) in vec4 v1;", "d3d_cRel(a0.x + 12)", "gl_ClipDistance[2]",
          "d3d_color0 = clamp(oD0, 0.0, 1.0);", "d3d_fog0 = oFog;", "gl_PointSize = oPts.x;",
          "d3d_halfPixel * d3d_clip.w", "vec4 d3d_clip = oPos;"}},
        {kGlslTestVs2x, D3D_GLSL_SAMPLER_2D, 0, {"void d3d_l0();", "void d3d_l1() {", "d3d_vb[2]", "break;"}},
        {kGlslTestVs30, D3D_GLSL_SAMPLER_2D, 0x3F,
         {"layout(binding = 16) uniform sampler2D d3d_vs0;", "d3d_oSet(aL + 2", "d3d_vRel(aL + 1)",
          "d3d_cl[3] = vec4(1.0, 2.0, 3.0, 4.0);", "d3d_texcoord2 = o6;", "gl_PointSize = o5.x;"}},
        {kGlslTestVs30, D3D_GLSL_SAMPLER_SHADOW, 0, {"uniform sampler2DShadow d3d_vs0;"}},
        {kGlslTestPs20, D3D_GLSL_SAMPLER_2D, 0,
         {"uniform vec4 d3d_pc[224];", "uniform bool d3d_pb[16];", "layout(location = 1) out vec4 d3d_oC1;",
          "centroid in vec4 d3d_texcoord1;", "in vec4 d3d_texcoord0;", "gl_FragDepth = oDepth.x;", "discard;", "textureProj("}},
        {kGlslTestPs20, D3D_GLSL_SAMPLER_SHADOW, 0, {"uniform sampler2DShadow d3d_s0;"}},
        {kGlslTestPs2x, D3D_GLSL_SAMPLER_2D, 0, {"textureGrad(", "dFdy("}},
        {kGlslTestPs30, D3D_GLSL_SAMPLER_2D, 0,
         {"vPos = vec4(floor(gl_FragCoord.xy)", "gl_FrontFacing ? 1.0 : -1.0", "centroid in vec4 d3d_texcoord1;", "v3.zw = d3d_texcoord2.zw;",
          "layout(binding = 3) uniform sampler2D d3d_s3;"}},
        {kGlslTestPs30, D3D_GLSL_SAMPLER_SHADOW, 0, {"uniform sampler2DShadow d3d_s0;"}},
    };
    // Only pixel programs use this list, as D3dGlslTestTranslate does not pass it on for vertex
    // ones. kGlslTestPs30 also reads texcoord2, which is not listed, and its copy into v3.zw is
    // still expected.
    const std::vector<uint16_t> varyings = {
        D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, 0), D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, 1),
        D3dGlslVarying(D3DDECLUSAGE_COLOR, 0)};
    for (const SGlslTestText& c : cases) {
        SD3dGlslOptions options;
        for (uint8_t& kind : options.pixelSamplers)
            kind = c.samplerKind;
        for (uint8_t& kind : options.vertexSamplers)
            kind = c.samplerKind;
        options.clipPlanes = c.clipPlanes;
        options.alphaFunc = D3DCMP_LESS;
        options.fogMode = D3DFOG_EXP;
        SD3dGlslStage stage = D3dGlslTestTranslate(c.assembly, options, varyings);
        // An empty text means that the program or its translation failed, so stop here rather than
        // report every expected piece as missing.
        ASSERT_FALSE(stage.text.empty()) << c.assembly;
        for (const char* expect : c.expect)
            EXPECT_NE(stage.text.find(expect), std::string::npos) << expect << "\n" << stage.text;
        // The programs begin with their profile, "ps_" or "vs_", so the first letter tells the
        // stage.
        const bool pixel = c.assembly[0] == 'p';
        // Comes after the search for the pieces, because the macro can skip the test where
        // glslangValidator is missing.
        D3D_GLSL_TEST_VALID(stage.text, pixel ? "frag" : "vert");
    }
}

TEST(D3d9Glsl, RecursionAndTheOtherKindAreRefused) {
    const char* const refused[] = {
        // GLSL has no recursion.
        "vs_2_x\ndcl_position v0\nmov oPos, v0\ncall l0\nret\nlabel l0\ncall l0\nret\n",
        "vs_2_x\ndcl_position v0\nmov oPos, v0\ncall l0\nret\nlabel l0\ncall l1\nret\nlabel l1\ncall l0\nret\n",
    };
    for (const char* assembly : refused) {
        SD3dShaderProgram program;
        // The assembler and the parser must accept the program, so that the refusal below can only
        // come from the GLSL writer. The first text calls itself, the second goes round through
        // l0, l1 and l0.
        ASSERT_TRUE(D3dGlslTestProgram(assembly, &program));
        SD3dGlslStage stage;
        EXPECT_FALSE(D3dGlslWriteVertex(program, SD3dGlslOptions(), &stage)) << assembly;
    }
    // Calls that only nest are fine: a chain and a diamond.
    const char* nested = "vs_2_x\ndcl_position v0\nmov r0, v0\ncall l0\ncall l2\nmov oPos, r0\nret\nlabel l0\n"
                         "call l1\ncall l2\nret\nlabel l1\ncall l2\nret\nlabel l2\nadd r0, r0, c0\nret\n";
    // l2 is reached from the main body, from l0 and from l1, so a subroutine met more than once
    // must not be taken for a cycle. A run would add c0 three times.
    SD3dGlslStage translated = D3dGlslTestTranslate(nested);
    D3D_GLSL_TEST_VALID(translated.text, "vert");
    // Each stage takes its own kind only.
    SD3dShaderProgram vertex, pixel;
    ASSERT_TRUE(D3dGlslTestProgram("vs_2_0\ndcl_position v0\nmov oPos, v0\n", &vertex));
    ASSERT_TRUE(D3dGlslTestProgram("ps_2_0\ndcl t0\nmov oC0, t0\n", &pixel));
    SD3dGlslStage stage;
    EXPECT_FALSE(D3dGlslWriteVertex(pixel, SD3dGlslOptions(), &stage));
    EXPECT_FALSE(D3dGlslWritePixel(vertex, SD3dGlslOptions(), {}, &stage));
    // The same vertex program passes in its own writer, so the refusal above is due to its kind
    // and not its content.
    EXPECT_TRUE(D3dGlslWriteVertex(vertex, SD3dGlslOptions(), &stage));
}

TEST(D3d9Glsl, LiteralsKeepTheirBitsAndLongPiecesStayWhole) {
    EXPECT_EQ(D3dGlslFloat(1.0f), "1.0");
    EXPECT_EQ(D3dGlslFloat(-0.5f), "(-0.5)");
    // Nine significant digits are enough to read any float back to the same bits. Whole numbers
    // keep ".0", as a bare 1 would be an int in GLSL, and the parentheses keep a minus from
    // joining one before it into "--".
    EXPECT_EQ(D3dGlslFloat(0.1f), "0.100000001");
    EXPECT_EQ(D3dGlslFloat(1e30f), "1.00000002e+30");
    // Infinity and NaN have no GLSL literal, so they are written as bits.
    EXPECT_EQ(D3dGlslFloatBits(0x7F800000u), "uintBitsToFloat(0x7F800000u)");
    EXPECT_EQ(D3dGlslFloatBits(0x7FC00001u), "uintBitsToFloat(0x7FC00001u)");
    EXPECT_EQ(D3dGlslFloatBits(0x80000000u), "(-0.0)");
    std::string text = "a";
    const std::string piece(300, 'x');
    // The result has 304 characters: "a", "<", the 300 of the piece, ">" and "7". The leading "a"
    // shows that the call appends and does not replace.
    D3dGlslAppend(&text, "<%s>%u", piece.c_str(), 7u);
    EXPECT_EQ(text, "a<" + piece + ">7");
}

}  // namespace
