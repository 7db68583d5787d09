// Translated vertex programs on GL against the reference interpreter: the
// same inputs and constants, every varying compared.

#include "Kits/D3d9/D3d9GlslTestGl.h"
#include "Kits/D3d9/D3d9GlslTestPrograms.h"
#include "Tests/TestShaderInterp.h"

#include <algorithm>
#include <cmath>

namespace {

using D3d9GlslInterpGl = CD3dGlslGlTest;

// Each program runs twice on one set of data, once as linked GLSL on GL and once in
// TestShaderRunVertex, and ExpectOutputsOfRun compares the two. ASSERT_* leaves the test at once,
// so a program that fails to translate or link also keeps the later ones from running.
TEST_F(D3d9GlslInterpGl, VertexProgramsMatchTheInterpreter) {
    const char* const programs[] = {kGlslTestVs20, kGlslTestVs2x, kGlslTestSkinning};
    for (const char* assembly : programs) {
        SD3dShaderProgram program;
        ASSERT_TRUE(D3dGlslTestProgram(assembly, &program));
        SD3dGlslStage stage;
        ASSERT_TRUE(D3dGlslWriteVertex(program, SD3dGlslOptions(), &stage));
        std::vector<std::string> names;
        GLuint linked = LinkCaptured(stage, &names);
        ASSERT_NE(linked, 0u);

        STestVertexRun run;
        // The seed starts at 7 again for each program, so its data does not depend on which
        // programs ran before it.
        uint32_t seed = 7;
        for (auto& constant : run.constants.f) {
            for (float& value : constant)
                value = D3dGlslTestValue(&seed);
        }
        // Loop constants hold a count of 1 to 4, then 1, 1 and 0: i = 6 gives {3, 1, 1, 0}.
        // Booleans are true at 0, 3, 6, 9, 12 and 15, so both values occur.
        for (uint32_t i = 0; i < 16; ++i) {
            const int32_t counts[4] = {int32_t(1 + i % 4), 1, 1, 0};
            std::copy(counts, counts + 4, run.constants.i[i]);
            run.constants.b[i] = i % 3 == 0;
        }
        std::vector<std::vector<float>> inputs(16);
        for (uint32_t i = 0; i < 16; ++i) {
            for (uint32_t c = 0; c < 4; ++c)
                run.inputs[i][c] = 0.5f + 0.5f * D3dGlslTestValue(&seed);
            inputs[i].assign(run.inputs[i], run.inputs[i] + 4);
        }
        m_api.UseProgram(linked);
        // glUniform* acts on the program in use, so UseProgram comes first. A uniform the linker
        // dropped has location -1, which GL ignores without an error.
        m_api.Uniform4fv(m_api.GetUniformLocation(linked, "d3d_vc"), 256, run.constants.f[0]);
        m_api.Uniform4iv(m_api.GetUniformLocation(linked, "d3d_vi"), 16, run.constants.i[0]);
        GLint bools[16];
        for (uint32_t i = 0; i < 16; ++i)
            bools[i] = run.constants.b[i];
        m_api.Uniform1iv(m_api.GetUniformLocation(linked, "d3d_vb"), 16, bools);
        const std::vector<float> got = Feedback(linked, inputs, 4 * names.size());
        ASSERT_TRUE(TestShaderRunVertex(program, &run));
        ExpectOutputsOfRun(program, stage, names, run, got, assembly);
    }
}

TEST_F(D3d9GlslInterpGl, PixelArithmeticMatchesTheInterpreter) {
    const char* vertex = "vs_3_0\ndcl_position v0\ndcl_texcoord0 v1\ndcl_texcoord1 v2\ndcl_position o0\n"
                         "dcl_texcoord0 o1\ndcl_texcoord1 o2\nmov o0, v0\nmov o1, v1\nmov o2, v2\n";
    SD3dShaderProgram program;
    ASSERT_TRUE(D3dGlslTestProgram(kGlslTestPsArith, &program));
    SD3dGlslStage vs = D3dGlslTestTranslate(vertex), ps;
    ASSERT_TRUE(D3dGlslWritePixel(program, SD3dGlslOptions(), vs.varyings, &ps));
    GLuint linked = Link(vs.text, ps.text);
    ASSERT_NE(linked, 0u);
    for (uint32_t seed : {1u, 2u, 3u}) {
        STestPixelRun run;
        for (uint32_t i = 0; i < 224; ++i) {
            for (float& value : run.constants.f[i])
                value = D3dGlslTestValue(&seed);
        }
        std::vector<std::vector<float>> inputs(3);
        for (uint32_t v = 0; v < 2; ++v) {
            for (uint32_t c = 0; c < 4; ++c)
                run.inputs[v][c] = 0.25f + 0.75f * D3dGlslTestValue(&seed);
            // Slot 0 stays empty, as the positions go in through triangle. run.inputs[v] goes to
            // attribute v + 1, which the vertex program hands on as o1 or o2.
            inputs[v + 1].assign(run.inputs[v], run.inputs[v] + 4);
        }
        m_api.UseProgram(linked);
        m_api.Uniform4fv(m_api.GetUniformLocation(linked, "d3d_pc"), 224, run.constants.f[0]);
        // One triangle over the whole clip square: its long edge runs from (3, -1) to (-1, 3)
        // through the corner (1, 1).
        const std::vector<float> triangle = {-1, -1, 0.5f, 1, 3, -1, 0.5f, 1, -1, 3, 0.5f, 1};
        const float clear[4] = {0, 0, 0, 0};
        const std::vector<float> pixels = Draw(linked, triangle, inputs, SD3dGlslTestUniforms(), clear);
        ASSERT_TRUE(TestShaderRunPixel(program, &run));
        for (uint32_t c = 0; c < 4; ++c)
            D3dGlslTestExpectSame(pixels[c], run.colorOut[0][c], std::string("oC0.") + "xyzw"[c]);
    }
}

}  // namespace
