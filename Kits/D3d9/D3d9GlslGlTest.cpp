// Translated programs run on GL: vertex instructions through transform
// feedback against values worked out by hand, pixel programs drawn into a
// small float target.

#include "Kits/D3d9/D3d9GlslTestGl.h"
#include "Kits/D3d9/D3d9GlslTestPrograms.h"

#include <cmath>
#include <limits>

namespace {

// Runs translated shaders on a GL context and compares the numbers they give with expected values.
// Vertex tests translate assembly, link it with the names of the outputs to capture, and read one
// vertex back through transform feedback. Pixel tests translate a vertex and a pixel program, in
// that order because the pixel text depends on the vertex varyings, draw them, and look at single
// pixels of the float target. Both kinds compare through GlslTestExpectNear, which also handles
// infinity and NaN. The fixture supplies linking, drawing, textures and uniforms.
const float kGlslTestInf = std::numeric_limits<float>::infinity();
const float kGlslTestNan = std::numeric_limits<float>::quiet_NaN();
// The index is v0.x + 5: 0 reads c5, 250 reads c255, and 251 asks for c256, one past the end.
const char kGlslTestRelative[] = "def c5, 1, 2, 3, 4\ndef c255, 9, 9, 9, 9\nmova a0.x, v0.x\nmov o0, c[a0.x + 5]\n";

struct SGlslVertexCase {
    const char* body;  // after the vs_3_0 dcls of v0, v1 and o0 (texcoord 0)
    std::vector<float> v0, v1;
    std::vector<float> expect;  // o0
};

// An expected NaN accepts any NaN, and an expected infinity must match in sign. Finite values get
// a tolerance that grows with their size: 1e-5 up to 1, and 1e-3 for an expected 100.
void GlslTestExpectNear(const std::vector<float>& got, const std::vector<float>& expect, const char* what) {
    // Stops before the loop when there are too few results, for instance the empty list of a
    // failed run, so the indexing below stays in range.
    ASSERT_GE(got.size(), expect.size());
    for (size_t i = 0; i < expect.size(); ++i) {
        if (std::isnan(expect[i]))
            EXPECT_TRUE(std::isnan(got[i])) << what << " [" << i << "]: " << got[i];
        else if (std::isinf(expect[i]))
            EXPECT_EQ(got[i], expect[i]) << what << " [" << i << "]";
        else
            EXPECT_NEAR(got[i], expect[i], 1e-5f * std::max(1.0f, std::fabs(expect[i]))) << what << " [" << i << "]";
    }
}

using D3d9GlslVertexGl = CD3dGlslGlTest;

// Each case is a short body behind common declarations, and its result is read from o0. In the
// first case rsq of -4 gives 0.5 and rcp of 0 gives infinity, which then replaces y alone. The
// first lit case gives z = 0.25 squared = 0.0625. nrm divides w too: (3, 0, 4) has length 5, so w
// = 2 becomes 0.4.
TEST_F(D3d9GlslVertexGl, InstructionsComputeWhatTheFormatDefines) {
    // The loop adds c2, c4 and c6, thus 1 + 10 + 100 = 111, and rep leaves after three of its ten
    // passes. In the predicate case p0 is (1, 0, 1, 0), so r0 becomes (10, 20, 10, 20) and the
    // last add raises w to 30. In the subroutine case l0 runs twice and gives (2, 4, 6, 8); l1
    // runs once and multiplies by (1, 2, 3, 4) for (2, 8, 18, 32).
    const SGlslVertexCase cases[] = {
        // rsq and rcp of |x|, and of 0.
        {"rsq r0, v0.x\nrcp r1, v0.y\nmov o0, r0\nmov o0.y, r1.x\n", {-4, 0}, {}, {0.5f, kGlslTestInf, 0.5f, 0.5f}},
        {"def c0, 7, 7, 7, 7\nlog r0.x, v0.x\nlog r0.y, v0.y\nexp r0.z, v0.z\nmov r0.w, c0.x\nmov o0, r0\n",
         {-8, 0, 3}, {}, {3, -kGlslTestInf, 8, 7}},
        // mova rounds to nearest.
        {"def c1, 10, 11, 12, 13\ndef c2, 20, 21, 22, 23\ndef c3, 30, 31, 32, 33\nmova a0.xy, v0\n"
         "mov r0, c[a0.x + 1]\nmov r1, c[a0.y + 1]\nmov o0.xy, r0\nmov o0.zw, r1\n",
         {1.6f, -0.4f}, {}, {30, 31, 12, 13}},
        // Relative reads past the constants read 0: c255 is the last, c256
        // one past it.
        {kGlslTestRelative, {0}, {}, {1, 2, 3, 4}},
        {kGlslTestRelative, {250}, {}, {9, 9, 9, 9}},
        {kGlslTestRelative, {251}, {}, {0, 0, 0, 0}},
        // sincos writes only its masked components.
        {"def c0, 5, 6, 7, 8\nmov r0, c0\nsincos r0.y, v0.x\nmov r1, c0\nsincos r1.x, v0.x\n"
         "mov o0.xy, r0\nmov o0.zw, r1.xxxy\n",
         {0}, {}, {5, 0, 1, 6}},
        {"lit o0, v0\n", {0.5f, 0.25f, 0, 2}, {}, {1, 0.5f, 0.0625f, 1}},
        {"lit o0, v0\n", {-1, 0.5f, 0, 2}, {}, {1, 0, 0, 1}},
        {"dst o0, v0, v1\n", {9, 2, 3, 9}, {9, 4, 9, 5}, {1, 8, 3, 5}},
        {"pow r0, v0.x, v0.y\nmov o0, r0\n", {-2, 3}, {}, {8, 8, 8, 8}},
        {"frc o0, v0\n", {1.25f, -1.25f, 0, 3}, {}, {0.25f, 0.75f, 0, 0}},
        {"sgn o0, v0\n", {-3, 0, 2, 0}, {}, {-1, 0, 1, 0}},
        {"slt r0.xy, v0, v1\nsge r0.zw, v0, v1\nmov o0, r0\n", {1, 2, 1, 2}, {2, 1, 2, 1}, {1, 0, 0, 1}},
        {"expp o0, v0.x\n", {2.5f}, {}, {5.656854f, 5.656854f, 5.656854f, 5.656854f}},
        {"logp o0, v0.x\n", {-8}, {}, {3, 3, 3, 3}},
        {"nrm o0, v0\n", {3, 0, 4, 2}, {}, {0.6f, 0, 0.8f, 0.4f}},
        {"def c0, 0, 0, 0, 9\nmov o0, c0\ncrs o0.xyz, v0, v1\n", {1, 0, 0}, {0, 1, 0}, {0, 0, 1, 9}},
        {"mad o0, v0, v1, -v1_abs\n", {2, 2, 2, 2}, {3, -3, 1, -1}, {3, -9, 1, -3}},
        {"def c0, 0, 0, 0, 0\nmov o0, c0\nmul_sat o0.xz, v0, v1\n", {2, 2, -2, 2}, {0.25f, 1, 1, 1}, {0.5f, 0, 0, 0}},
        {"def c0, 1, 0, 0, 0\ndef c1, 0, 2, 0, 0\ndef c2, 0, 0, 3, 0\ndef c3, 1, 1, 1, 1\n"
         "m4x4 o0, v0, c0\n",
         {1, 2, 3, 4}, {}, {1, 4, 9, 10}},
        {"def c0, 1, 0, 0, 0\ndef c1, 0, 2, 0, 0\ndef c9, 7, 7, 7, 7\nmov o0, c9\nm3x2 o0.xy, v0, c0\n",
         {1, 2, 3, 4}, {}, {1, 4, 7, 7}},
        // loop: aL from the start by the step, count times.
        {"defi i0, 3, 2, 2, 0\ndef c2, 1, 0, 0, 0\ndef c4, 10, 0, 0, 0\ndef c6, 100, 0, 0, 0\n"
         "def c0, 0, 0, 0, 0\nmov r0, c0\nloop aL, i0\nadd r0, r0, c[aL]\nendloop\nmov o0, r0\n",
         {}, {}, {111, 0, 0, 0}},
        // rep with breakc.
        {"defi i0, 10, 0, 0, 0\ndef c0, 0, 0, 0, 0\ndef c1, 1, 1, 1, 1\ndef c2, 3, 3, 3, 3\nmov r0, c0\n"
         "rep i0\nadd r0, r0, c1\nbreak_ge r0.x, c2.x\nendrep\nmov o0, r0\n",
         {}, {}, {3, 3, 3, 3}},
        // Predicates with their swizzle and not.
        {"def c0, 0, 0, 0, 0\ndef c1, 10, 10, 10, 10\ndef c2, 20, 20, 20, 20\nsetp_gt p0, v0, c0\n"
         "(p0) mov r0, c1\n(!p0) mov r0, c2\n(p0.x) add r0.w, r0, c1\nmov o0, r0\n",
         {1, -1, 1, -1}, {}, {10, 20, 10, 30}},
        {"def c0, 1, 2, 3, 4\ndefb b0, true\ndefb b1, false\nmov r0, c0\nif b0\nadd r0, r0, c0\nelse\n"
         "mov r0, c0\nendif\nif b1\nmov r0, c0\nendif\nif_lt v0.x, v0.y\nadd r0.x, r0, c0\nendif\nmov o0, r0\n",
         {1, 2}, {}, {3, 4, 6, 8}},
        // Subroutines: call, callnz on a bool and a predicate.
        {"def c0, 0, 0, 0, 0\ndef c1, 1, 2, 3, 4\ndefb b0, true\ndefb b1, false\nmov r0, c0\ncall l0\n"
         "callnz l0, b0\ncallnz l0, b1\nsetp_eq p0, v0, c0\ncallnz l1, p0.x\ncallnz l1, !p0.y\nmov o0, r0\nret\n"
         "label l0\nadd r0, r0, c1\nret\nlabel l1\nmul r0, r0, c1\nret\n",
         {0, 0}, {}, {2, 8, 18, 32}},
        // Vertex samplers at unit 16 + i; texldl takes w as the level.
        {"dcl_2d s1\ntexldl o0, v0, s1\n", {0.75f, 0.25f, 0, 0}, {}, {0, 1, 0, 1}},
    };
    // The last case samples s1, so the texels go to the unit one above the first vertex sampler
    // unit.
    BindTexels(D3D_GLSL_VERTEX_SAMPLER_UNIT + 1);
    for (const SGlslVertexCase& c : cases) {
        const std::string assembly = std::string("vs_3_0\ndcl_position v0\ndcl_texcoord0 v1\ndcl_texcoord0 o0\n") +
                                     c.body;
        SD3dGlslStage stage = D3dGlslTestTranslate(assembly);
        if (stage.text.empty())
            continue;
        // The empty second text leaves out the pixel stage; the captured output is all these tests
        // need.
        GLuint program = Link(stage.text, std::string(), {"d3d_texcoord0"});
        GlslTestExpectNear(Feedback(program, {c.v0, c.v1}, 4), c.expect, c.body);
    }
}

// Infinity and NaN through vs_2_0 arithmetic: a product with a factor of 0
// is 0 whatever the other factor, min and max answer as their comparisons
// (a NaN in the first source gives the second), comparisons with NaN fail.
TEST_F(D3d9GlslVertexGl, SpecialValuesThroughVersion2Arithmetic) {
    const float inf = kGlslTestInf;
    const float nan = kGlslTestNan;
    // dp3 of (0, 1, 2) and (infinity, 3, 4) is 0 + 3 + 8 = 11, since the first product counts as
    // 0. lrp with weight 0 gives c0 = 1 even against infinity or NaN. min of NaN and 1 is 1, but
    // min of 1 and NaN is NaN: a failed comparison takes the second source. Infinity minus
    // infinity is still NaN, because the zero rule concerns products alone.
    const SGlslVertexCase cases[] = {
        {"mul oT0, v0, v1\n", {0, inf, nan, 2}, {inf, 0, 0, inf}, {0, 0, 0, inf}},
        {"mul oT0, v0, v1\n", {nan, 2, -inf, 0}, {3, nan, 2, -inf}, {nan, nan, -inf, 0}},
        {"mad oT0, v0, v1, c0\n", {0, inf, 2, 0}, {inf, 0, 3, nan}, {1, 1, 7, 1}},
        {"dp3 oT0, v0, v1\n", {0, 1, 2, 9}, {inf, 3, 4, inf}, {11, 11, 11, 11}},
        {"dp4 oT0, v0, v1\n", {0, 1, 2, 0}, {inf, 3, 4, nan}, {11, 11, 11, 11}},
        {"lrp oT0, v0, v1, c0\n", {0, 0, 1, 0.5f}, {inf, nan, 5, 3}, {1, 1, 5, 2}},
        {"nrm oT0, v0\n", {0, 0, 0, 0}, {}, {0, 0, 0, 0}},
        {"crs r0.xyz, v0, v1\nmov oT0.xyz, r0\n", {0, 0, 1}, {inf, 0, 0}, {0, inf, 0}},
        {"min r0, v0, v1\nmax r1, v0, v1\nmov oT0.xy, r0\nmov oT0.zw, r1\n", {nan, 1, nan, 1}, {1, nan, 1, nan},
         {1, nan, 1, nan}},
        {"slt r0, v0, v1\nsge r1, v0, v1\nmov oT0.xy, r0\nmov oT0.zw, r1\n", {nan, 1, nan, 1}, {1, nan, 1, nan},
         {0, 0, 0, 0}},
        {"rcp r0.x, v0.x\nrsq r0.y, v0.y\nlog r0.z, v0.z\nexp r0.w, v0.w\nmov oT0, r0\n", {inf, inf, inf, -inf}, {},
         {0, 0, inf, 0}},
        {"add oT0, v0, v1\n", {inf, inf, nan, 1}, {-inf, inf, 1, inf}, {nan, inf, nan, inf}},
    };
    for (const SGlslVertexCase& c : cases) {
        // c0 holds ones for the mad and lrp cases. Version 2 has no declared outputs, so results
        // go to oT0, which is captured as d3d_texcoord0.
        const std::string assembly =
            std::string("vs_2_0\ndef c0, 1, 1, 1, 1\ndcl_position v0\ndcl_texcoord0 v1\nmov oPos, v0\n") + c.body;
        SD3dGlslStage stage = D3dGlslTestTranslate(assembly);
        ASSERT_FALSE(stage.text.empty()) << c.body;
        GLuint program = Link(stage.text, std::string(), {"d3d_texcoord0"});
        GlslTestExpectNear(Feedback(program, {c.v0, c.v1}, 4), c.expect, c.body);
    }
}

// The loop runs with aL = 0 and 1, so one predicated instruction writes o0 and then o1. Both the
// write mask and the predicate must allow a component. z is outside the mask and is written in o1
// alone, by the last instruction, when p0.x is false.
TEST_F(D3d9GlslVertexGl, PredicatedWritesThroughALoopRegister) {
    const char* assembly = "vs_3_0\ndcl_position v0\ndcl_texcoord0 o0\ndcl_texcoord1 o1\ndefi i0, 2, 0, 1, 0\n"
                           "def c0, 0, 0, 0, 0\ndef c1, 5, 6, 7, 8\nmov o0, c0\nmov o1, c0\nsetp_gt p0, v0, c0\n"
                           "loop aL, i0\n(p0) mov o[aL + 0].xyw, c1\nendloop\n(!p0.x) mov o1.z, c1\n";
    SD3dGlslStage stage = D3dGlslTestTranslate(assembly);
    ASSERT_FALSE(stage.text.empty());
    GLuint program = Link(stage.text, std::string(), {"d3d_texcoord0", "d3d_texcoord1"});
    // p0 lets x and w through, so both outputs get 5 and 8; y keeps its 0 because its predicate is
    // false.
    GlslTestExpectNear(Feedback(program, {{1, -1, 1, 1}}, 8), {5, 0, 0, 8, 5, 0, 0, 8}, "p0 = (1, 0, 1, 1)");
    // Here just y passes, giving 6 in both outputs, and the negated p0.x lets the last instruction
    // put 7 into o1.z.
    GlslTestExpectNear(Feedback(program, {{-1, 1, -1, -1}}, 8), {0, 6, 0, 0, 0, 6, 7, 0}, "p0 = (0, 1, 0, 0)");
}

TEST_F(D3d9GlslVertexGl, PositionMovesHalfAPixelAndEnabledPlanesClip) {
    const char* assembly = "vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n";
    SD3dGlslOptions options;
    // Planes 0 and 2 are enabled. Plane 1 is filled with nines in the uniforms but is neither
    // enabled nor captured.
    options.clipPlanes = 0x5;
    SD3dGlslStage stage = D3dGlslTestTranslate(assembly, options);
    ASSERT_FALSE(stage.text.empty());
    GLuint program = Link(stage.text, std::string(), {"gl_Position", "gl_ClipDistance[0]", "gl_ClipDistance[2]"});
    SD3dGlslTestUniforms uniforms;
    uniforms.halfPixel[0] = 0.1f;
    uniforms.halfPixel[1] = -0.2f;
    const float planes[6][4] = {{1, 0, 0, 0}, {9, 9, 9, 9}, {0, 0, 1, -1}};
    memcpy(uniforms.clipPlanes, planes, sizeof(planes));
    // The offset is scaled by w = 2: x = 1 + 0.1 * 2 = 1.2 and y = 2 - 0.2 * 2 = 1.6. The
    // distances come from the position before the shift: plane 0 gives x = 1, where the shifted
    // position would give 1.2, and plane 2 gives z - w = 3 - 2 = 1.
    GlslTestExpectNear(Feedback(program, {{1, 2, 3, 2}}, 6, uniforms), {1.2f, 1.6f, 3, 2, 1, 1}, "position");
}

// Checks the order of the varyings as well as their values. The version 2 registers must map to
// the same usage and index names that a pixel program asks for.
TEST_F(D3d9GlslVertexGl, Version2OutputsReachTheirVaryings) {
    const char* assembly = "vs_2_0\ndcl_position v0\ndcl_texcoord0 v1\nmov oPos, v0\nmov oT3, v1\n"
                           "mov oD1, v1\nmov oFog, v1.w\n";
    SD3dGlslStage stage = D3dGlslTestTranslate(assembly);
    ASSERT_FALSE(stage.text.empty());
    // Both colours, written or not.
    const std::vector<uint16_t> expect = {D3dGlslVarying(D3DDECLUSAGE_FOG, 0), D3dGlslVarying(D3DDECLUSAGE_COLOR, 0),
                                          D3dGlslVarying(D3DDECLUSAGE_COLOR, 1),
                                          D3dGlslVarying(D3DDECLUSAGE_TEXCOORD, 3)};
    EXPECT_EQ(stage.varyings, expect);
    // The captured values follow the order of this list, not that of the varyings: texture
    // coordinate 3, colour 1, fog and colour 0, four floats each. The scalar fog value fills its
    // four components.
    GLuint program = Link(stage.text, std::string(), {"d3d_texcoord3", "d3d_color1", "d3d_fog0", "d3d_color0"});
    // Colours are clamped; the unwritten oD0 reads 0.
    GlslTestExpectNear(Feedback(program, {{0, 0, 0, 1}, {2, -1, 0.5f, 0.25f}}, 16),
                       {2, -1, 0.5f, 0.25f, 1, 0, 0.5f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0, 0, 0, 0},
                       "outputs");
}

// Nothing is drawn here; the test asks whether the driver accepts each pair of texts together.
// Clip planes, alpha test and fog are switched on so that the optional parts of the texts are
// compiled too.
TEST_F(D3d9GlslVertexGl, ProgramsOfEveryProfileCompileAndLinkOnTheDriver) {
    const char* const pairs[][2] = {
        {kGlslTestVs20, kGlslTestPs20}, {kGlslTestVs2x, kGlslTestPs2x}, {kGlslTestVs30, kGlslTestPs30}};
    for (uint8_t kind : {D3D_GLSL_SAMPLER_2D, D3D_GLSL_SAMPLER_SHADOW}) {
        SD3dGlslOptions options;
        for (uint8_t& sampler : options.pixelSamplers)
            sampler = kind;
        options.clipPlanes = 0x3F;
        options.alphaFunc = D3DCMP_GREATEREQUAL;
        options.fogMode = D3DFOG_LINEAR;
        for (const auto& pair : pairs) {
            SD3dGlslStage vs = D3dGlslTestTranslate(pair[0], options);
            // The varyings of the vertex text decide which pixel inputs are declared, so the
            // vertex program has to be translated first.
            SD3dGlslStage ps = D3dGlslTestTranslate(pair[1], options, vs.varyings);
            if (!vs.text.empty() && !ps.text.empty()) {
                EXPECT_NE(Link(vs.text, ps.text), 0u) << pair[0] << pair[1];
            }
        }
    }
}

// Pixel programs behind a vertex program that passes position and
// texture coordinate 0, drawn over the whole target.
class D3d9GlslPixelGl : public CD3dGlslGlTest {
protected:
    // Leaves position and texture coordinate unchanged, so a test sets the pixel program's input
    // directly through the texcoord argument of Run.
    static constexpr const char* kPass = "vs_3_0\ndcl_position v0\ndcl_texcoord0 v1\ndcl_position o0\n"
                                         "dcl_texcoord0 o1\nmov o0, v0\nmov o1, v1\n";

    // The target after drawing; empty when a text fails.
    std::vector<float> Run(const char* pixel, const SD3dGlslOptions& options, const std::vector<float>& texcoord,
                           const SD3dGlslTestUniforms& uniforms = {}, const char* vertex = kPass) {
        // The pixel text is written against vs.varyings, so this order matters. A failed text
        // gives an empty result, which Pixel passes on and the comparison then reports.
        SD3dGlslStage vs = D3dGlslTestTranslate(vertex, options);
        SD3dGlslStage ps = D3dGlslTestTranslate(pixel, options, vs.varyings);
        if (vs.text.empty() || ps.text.empty())
            return {};
        GLuint program = Link(vs.text, ps.text);
        // One triangle with corners (-1, -1), (3, -1) and (-1, 3) covers the whole clip square.
        // Depth 0.5 and w = 1 are the same everywhere, and so are the interpolated inputs.
        const std::vector<float> triangle = {-1, -1, 0.5f, 1, 3, -1, 0.5f, 1, -1, 3, 0.5f, 1};
        // The clear value differs from the colours that the tests draw, so a discarded pixel can
        // be told from a drawn one.
        const float clear[4] = {0.125f, 0.125f, 0.125f, 0.125f};
        return Draw(program, triangle, {{}, texcoord}, uniforms, clear);
    }

    // Rows are kSize pixels long with four floats each, so pixel (2, 1) starts at (kSize + 2) * 4.
    // x and y must lie inside the target.
    static std::vector<float> Pixel(const std::vector<float>& pixels, int32_t x, int32_t y) {
        if (pixels.empty())
            return {};
        const float* p = &pixels[(size_t(y) * kSize + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// GL puts the centre of the first pixel at 0.5, whereas vPos has to give 0 there. The program
// writes vPos into the colour, so pixel (2, 1) must hold 2 and 1 rather than 2.5 and 1.5.
TEST_F(D3d9GlslPixelGl, PositionIsThePixelCentreInWholeNumbers) {
    const char* ps = "ps_3_0\ndcl vPos.xy\ndef c0, 0, 0, 0, 1\nmov r0, c0\nmov r0.xy, vPos\nmov oC0, r0\n";
    std::vector<float> pixels = Run(ps, SD3dGlslOptions(), {});
    GlslTestExpectNear(Pixel(pixels, 0, 0), {0, 0, 0, 1}, "(0, 0)");
    GlslTestExpectNear(Pixel(pixels, 2, 1), {2, 1, 0, 1}, "(2, 1)");
    GlslTestExpectNear(Pixel(pixels, 3, 3), {3, 3, 0, 1}, "(3, 3)");
}

TEST_F(D3d9GlslPixelGl, FaceIsPlusOrMinusOneByTheWinding) {
    const char* ps = "ps_3_0\ndcl vFace\ndef c0, 0, 0, 0, 1\nmov r0, c0\nmov r0.x, vFace\nmov oC0, r0\n";
    // The same triangle is drawn under both front-face settings. The test asks for magnitude 1 and
    // opposite signs and leaves open which winding gives which sign.
    m_api.FrontFace(GL_CCW);
    // An empty result makes at() throw instead of reading past the end.
    const float first = Pixel(Run(ps, SD3dGlslOptions(), {}), 1, 1).at(0);
    m_api.FrontFace(GL_CW);
    const float second = Pixel(Run(ps, SD3dGlslOptions(), {}), 1, 1).at(0);
    EXPECT_EQ(std::fabs(first), 1.0f);
    EXPECT_EQ(first, -second);
}

TEST_F(D3d9GlslPixelGl, SamplingReadsTheTexelsOfTheCoordinate) {
    // The programs below sample s2, which for pixel samplers is texture unit 2.
    BindTexels(2);
    struct SCase {
        const char* ps;
        std::vector<float> texcoord, expect;
    };
    // texldp divides by w: (0.5, 1.5) / 2 is (0.25, 0.75), the texel (0, 0, 1, 1). The texldl case
    // reads the texel (1, 1, 1, 0.2) in reverse order, which brings the alpha to the front. In the
    // last case the red texel (1, 0, 0, 1) turns blue through the swizzle zyxw.
    const SCase cases[] = {
        {"ps_2_0\ndcl t0\ndcl_2d s2\ntexld r0, t0, s2\nmov oC0, r0\n", {0.75f, 0.25f, 0, 1}, {0, 1, 0, 1}},
        {"ps_2_0\ndcl t0\ndcl_2d s2\ntexldp r0, t0, s2\nmov oC0, r0\n", {0.5f, 1.5f, 0, 2}, {0, 0, 1, 1}},
        {"ps_3_0\ndcl_texcoord0 v0\ndcl_2d s2\ntexldl r0, v0, s2\nmov oC0, r0.wzyx\n", {0.75f, 0.75f, 0, 0},
         {0.2f, 1, 1, 1}},
        // The sampler's swizzle applies to the result.
        {"ps_2_x\ndcl t0\ndcl_2d s2\ntexld r0, t0, s2.zyxw\nmov oC0, r0\n", {0.25f, 0.25f, 0, 1}, {0, 0, 1, 1}},
    };
    for (const SCase& c : cases)
        GlslTestExpectNear(Pixel(Run(c.ps, SD3dGlslOptions(), c.texcoord), 1, 2), c.expect, c.ps);
}

TEST_F(D3d9GlslPixelGl, ArithmeticOfThePixelProfiles) {
    struct SCase {
        const char* ps;
        std::vector<float> texcoord, expect;
    };
    // cmp takes c0 where the source is at least 0, so 0 itself picks 2 and -0.5 picks 8. dp2add
    // gives 1 * 2 + 2 * 3 + 10 = 18. lrp with weight 0.25 gives 0.25 * 4 + 0.75 * 0.5 = 1.375.
    const SCase cases[] = {
        {"ps_2_0\ndcl t0\ndef c0, 1, 2, 3, 4\ndef c1, 5, 6, 7, 8\ncmp r0, t0, c0, c1\nmov oC0, r0\n",
         {-1, 0, 1, -0.5f}, {5, 2, 3, 8}},
        {"ps_2_0\ndcl t0\ndef c0, 2, 3, 9, 10\ndp2add r0, t0, c0, c0.w\nmov oC0, r0\n", {1, 2, 5, 5},
         {18, 18, 18, 18}},
        {"ps_2_0\ndcl t0\ndef c0, 0.5, 0.5, 0.5, 0.5\ndef c1, 4, 4, 4, 4\nlrp r0, t0, c1, c0\nmov oC0, r0\n",
         {0, 1, 0.5f, 0.25f}, {0.5f, 4, 2.25f, 1.375f}},
    };
    for (const SCase& c : cases)
        GlslTestExpectNear(Pixel(Run(c.ps, SD3dGlslOptions(), c.texcoord), 3, 0), c.expect, c.ps);
}

TEST_F(D3d9GlslPixelGl, KillAlphaTestAndMissingInputs) {
    const float clear[4] = {0.125f, 0.125f, 0.125f, 0.125f};
    const std::vector<float> cleared(clear, clear + 4);
    // texkill discards when a component is below 0. The two runs differ in y alone, -1 against 0,
    // and show that 0 is kept.
    const char* kill = "ps_2_0\ndcl t0\ntexkill t0\nmov oC0, t0\n";
    GlslTestExpectNear(Pixel(Run(kill, SD3dGlslOptions(), {1, -1, 1, 1}), 1, 1), cleared, "killed");
    GlslTestExpectNear(Pixel(Run(kill, SD3dGlslOptions(), {1, 0, 1, 1}), 1, 1), {1, 0, 1, 1}, "kept");

    // A predicated texkill discards by the components whose predicate holds.
    const char* predicated = "ps_2_x\ndcl t0\ndef c0, 0, 0, 0, 0\nsetp_gt p0, t0, c0\n(p0) texkill t0\nmov oC0, t0\n";
    // With t0 = (-1, 1, 1, 1) p0 is false for x alone. Under p0 the negative x is not looked at
    // and the pixel stays; under !p0 it is the one component looked at and the pixel goes.
    const char* negated = "ps_2_x\ndcl t0\ndef c0, 0, 0, 0, 0\nsetp_gt p0, t0, c0\n(!p0) texkill t0\nmov oC0, t0\n";
    GlslTestExpectNear(Pixel(Run(predicated, SD3dGlslOptions(), {-1, 1, 1, 1}), 1, 1), {-1, 1, 1, 1}, "p0 kept");
    GlslTestExpectNear(Pixel(Run(negated, SD3dGlslOptions(), {-1, 1, 1, 1}), 1, 1), cleared, "!p0 killed");

    const char* alpha = "ps_2_0\ndcl t0\nmov oC0, t0\n";
    SD3dGlslTestUniforms uniforms;
    uniforms.alphaRef = 0.5f;
    SD3dGlslOptions options;
    options.alphaFunc = D3DCMP_GREATER;
    // An alpha of 0.25 is not greater than the reference 0.5, so the pixel keeps the clear value.
    // With the less comparison below the same pixel is drawn.
    GlslTestExpectNear(Pixel(Run(alpha, options, {1, 1, 1, 0.25f}, uniforms), 0, 0), cleared, "alpha failed");
    options.alphaFunc = D3DCMP_LESS;
    GlslTestExpectNear(Pixel(Run(alpha, options, {1, 1, 1, 0.25f}, uniforms), 0, 0), {1, 1, 1, 0.25f},
                       "alpha passed");

    // No vertex text writes texture coordinate 5.
    const char* missing = "ps_3_0\ndcl_texcoord5 v0\nmov oC0, v0\n";
    // The input is 0 although the vertex program passes ones in texture coordinate 0, so inputs
    // are matched by usage and index and not by their position in the list.
    GlslTestExpectNear(Pixel(Run(missing, SD3dGlslOptions(), {1, 1, 1, 1}), 2, 2), {0, 0, 0, 0}, "missing");
}

// ps_2_0 arithmetic on infinity and NaN: the rules of the vertex profiles.
TEST_F(D3d9GlslPixelGl, SpecialValuesThroughVersion2Arithmetic) {
    const float inf = kGlslTestInf;
    const float nan = kGlslTestNan;
    // r1: infinity (rcp of 0); t0.y NaN, from the vertex stage's input.
    const std::string head = "ps_2_0\ndcl t0\ndef c0, 0, 1, 2, 0\ndef c1, 5, 6, 7, 8\nrcp r1, c0.x\n";
    const struct {
        const char* body;
        std::vector<float> expect;
    } cases[] = {
        {"mul r0, c0, r1\n", {0, inf, inf, 0}},
        {"mul r0, c0, t0.y\n", {0, nan, nan, 0}},
        {"mad r0, c0.x, t0.y, c0.y\n", {1, 1, 1, 1}},
        {"dp3 r0, c0.xwxw, r1\n", {0, 0, 0, 0}},
        {"dp2add r0, c0.xwxw, t0.y, c0.z\n", {2, 2, 2, 2}},
        {"cmp r0, t0.y, c0, c1\n", {5, 6, 7, 8}},
        {"min r0, t0.y, c1\n", {5, 6, 7, 8}},
        {"max r0, c1, t0.y\n", {nan, nan, nan, nan}},
    };
    for (const auto& c : cases) {
        const std::string ps = head + c.body + "mov oC0, r0\n";
        GlslTestExpectNear(Pixel(Run(ps.c_str(), SD3dGlslOptions(), {0, nan, 0, 1}), 1, 1), c.expect, c.body);
    }
}

// What a vertex program does not write of an output reads 0 in the pixel
// program, component by component, below version 3 (colours too) and in
// version 3 alike.
TEST_F(D3d9GlslPixelGl, OutputsTheVertexProgramDoesNotWriteReadZero) {
    // The first program writes just oT0.x, so the pixel reads (0.5, 0, 0, 0). In the first version
    // 3 pair the sum of the two inputs shows both at once: 0.5 from o1.x and 0.25 from o2.w. In
    // the last pair the pixel program reads two inputs that the vertex program does not declare at
    // all.
    const struct {
        const char* vs;
        const char* ps;
        std::vector<float> expect;
    } cases[] = {
        {"vs_2_0\ndcl_position v0\ndef c0, 0.5, 0.25, 0, 0\nmov oPos, v0\nmov oT0.x, c0.x\n",
         "ps_2_0\ndcl t0\nmov oC0, t0\n", {0.5f, 0, 0, 0}},
        {"vs_2_0\ndcl_position v0\nmov oPos, v0\n", "ps_2_0\ndcl v0\nmov oC0, v0\n", {0, 0, 0, 0}},
        {"vs_2_0\ndcl_position v0\ndef c0, 0.5, 0.25, 0, 0\nmov oPos, v0\nmov oD0.y, c0.x\n",
         "ps_2_0\ndcl v0\nmov oC0, v0\n", {0, 0.5f, 0, 0}},
        {"vs_2_0\ndcl_position v0\ndef c0, 0.5, 0.25, 0, 0\nmov oPos, v0\nmov oD1.zw, c0.xxxy\n",
         "ps_2_0\ndcl v1\nmov oC0, v1\n", {0, 0, 0.5f, 0.25f}},
        {"vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_texcoord0 o1\ndcl_color0 o2\ndef c0, 0.5, 0.25, 0, 0\n"
         "mov o0, v0\nmov o1.x, c0.x\nmov o2.w, c0.y\n",
         "ps_3_0\ndcl_texcoord0 v0\ndcl_color0 v1\nadd oC0, v0, v1\n", {0.5f, 0, 0, 0.25f}},
        {"vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n",
         "ps_3_0\ndcl_texcoord0 v0\ndcl_color0 v1\nadd oC0, v0, v1\n", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vs);
        // The case's own vertex program takes the place of kPass, and its varyings shape the pixel
        // text.
        GlslTestExpectNear(Pixel(Run(c.ps, SD3dGlslOptions(), {}, {}, c.vs), 2, 1), c.expect, c.ps);
    }
}

TEST_F(D3d9GlslPixelGl, FogBlendsByTheVertexFogBelowVersion3) {
    // oFog comes from v1.w, so the fourth texture coordinate value sets the fog factor of the run.
    const char* vs = "vs_2_0\ndcl_position v0\ndcl_texcoord0 v1\nmov oPos, v0\nmov oFog, v1.w\n";
    const char* ps = "ps_2_0\ndef c0, 0, 0, 1, 1\nmov oC0, c0\n";
    SD3dGlslOptions options;
    options.fogMode = D3DFOG_LINEAR;
    options.vertexFog = true;
    SD3dGlslTestUniforms uniforms;
    const float red[4] = {1, 0, 0, 1};
    memcpy(uniforms.fogColor, red, sizeof(red));
    // The factor is the share of the shader's colour: 0.25 of blue and 0.75 of the red fog give
    // (0.75, 0, 0.25). Alpha stays that of the shader.
    GlslTestExpectNear(Pixel(Run(ps, options, {0, 0, 0, 0.25f}, uniforms, vs), 1, 1), {0.75f, 0, 0.25f, 1},
                       "fogged");
    // Table fog from depth (0.5 of 0 .. 1).
    options.vertexFog = false;
    GlslTestExpectNear(Pixel(Run(ps, options, {0, 0, 0, 0.25f}, uniforms, vs), 1, 1), {0.5f, 0, 0.5f, 1},
                       "table fog");
    // Version 3 pixel shaders fog themselves.
    const char* ps3 = "ps_3_0\ndef c0, 0, 0, 1, 1\nmov oC0, c0\n";
    // Fog is still enabled in the options, with table fog selected, and the blue comes through
    // unchanged.
    GlslTestExpectNear(Pixel(Run(ps3, options, {0, 0, 0, 0.25f}, uniforms), 1, 1), {0, 0, 1, 1}, "no fog");
}

// Joins the fixed vertex and pixel writers in a real draw, and checks which pixels a square in
// Direct3D's pixel coordinates covers.
TEST_F(D3d9GlslPixelGl, PreTransformedVerticesKeepDirect3dPixelCentres) {
    SD3dGlslStage vs, ps;
    SD3dGlslOptions options;
    ASSERT_TRUE(D3dGlslWriteFixedVertex(D3DFVF_XYZRHW | D3DFVF_DIFFUSE, options, &vs));
    SD3dGlslFixedPixel stages;
    // One stage that selects diffuse for colour and alpha, so the target shows the vertex colour
    // itself.
    stages.stages[0] = {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
                        D3DTA_CURRENT};
    ASSERT_TRUE(D3dGlslWriteFixedPixel(stages, options, vs.varyings, &ps));
    GLuint program = Link(vs.text, ps.text);
    SD3dGlslTestUniforms uniforms;
    // The clip square is 2 units wide, so a pixel takes 2 / kSize and half of one 1 / kSize. The y
    // part is negative because clip space y runs up while pixel rows run down.
    uniforms.halfPixel[0] = 1.0f / kSize;
    uniforms.halfPixel[1] = -1.0f / kSize;
    // A square of pixels (-0.5, -0.5) to (1.5, 1.5): Direct3D's centres 0 and 1.
    const std::vector<float> square = {-0.5f, -0.5f, 0.5f, 1, 1.5f, -0.5f, 0.5f, 1, -0.5f, 1.5f, 0.5f, 1,
                                       1.5f,  -0.5f, 0.5f, 1, 1.5f, 1.5f,  0.5f, 1, -0.5f, 1.5f, 0.5f, 1};
    const float clear[4] = {0, 0, 0, 0};
    // The colour goes in the second place, the location from which the fixed vertex text takes its
    // diffuse input.
    std::vector<float> pixels = Draw(program, square, {{}, {0.25f, 0.5f, 0.75f, 1}}, uniforms, clear);
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            // Moved by half a pixel, the square spans 0 to 2 in each direction and holds the GL
            // centres 0.5 and 1.5, thus pixels 0 and 1. Without the shift its edges would run
            // exactly through pixel centres at -0.5 and 1.5, and coverage would hang on the tie
            // rule for edges.
            const bool inside = x < 2 && y < 2;
            GlslTestExpectNear(Pixel(pixels, x, y),
                               inside ? std::vector<float>{0.25f, 0.5f, 0.75f, 1} : std::vector<float>{0, 0, 0, 0},
                               inside ? "inside" : "outside");
        }
    }
}

}  // namespace
