// The eight particle-field packs read back with their three blends, and
// their vertex shader run on one particle by the reference interpreter.

#include "Engine/Gr/GrPackTestFile.h"
#include "Engine/Map/Environment/EnvParticleField.h"
#include "Kits/D3d9/D3d9Glsl.h"
#include "Kits/D3d9/D3d9GlslTestUtil.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"
#include "Tests/TestShaderInterp.h"

#include "EnvParticleFieldPacks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PfieldPackTestPack {
    const char* name;
    GrMaterialPackBytes bytes;
    bool surfaceFade;
};

std::vector<PfieldPackTestPack> PfieldPackTestPacks() {
#define PFIELD_PACK_TEST_BYTES(array) GrMaterialPackBytes{array, sizeof(array)}
    return {
        {"dust", PFIELD_PACK_TEST_BYTES(ENV_PFIELD_PACK_FIELD_DUST), true},
        {"rain", PFIELD_PACK_TEST_BYTES(ENV_PFIELD_PACK_FIELD_RAIN), true},
        {"glow", PFIELD_PACK_TEST_BYTES(ENV_PFIELD_PACK_FIELD_GLOW), true},
        {"spark", PFIELD_PACK_TEST_BYTES(ENV_PFIELD_PACK_FIELD_SPARK), true},
        {"dust, no fade", PFIELD_PACK_TEST_BYTES(ENV_PFIELD_PACK_FIELD_DUST_NO_FADE), false},
        {"rain, no fade", PFIELD_PACK_TEST_BYTES(ENV_PFIELD_PACK_FIELD_RAIN_NO_FADE), false},
        {"glow, no fade", PFIELD_PACK_TEST_BYTES(ENV_PFIELD_PACK_FIELD_GLOW_NO_FADE), false},
        {"spark, no fade", PFIELD_PACK_TEST_BYTES(ENV_PFIELD_PACK_FIELD_SPARK_NO_FADE), false},
    };
#undef PFIELD_PACK_TEST_BYTES
}

// The first effect's vertex or pixel shader.
SD3dShaderProgram PfieldPackTestShader(const AmatDx9Material& m, ED3dShaderKind kind) {
    const AmatDx9Effect& effect = GrPackTestEffect(m, 0);
    const uint32_t index = uint32_t(kind == D3D_SHADER_VERTEX ? effect.vertexShader : effect.pixelShader);
    const GrPackTestWords tokens = GrPackTestArray(AmatRecords(m.shaders)[index].shader);
    SD3dShaderProgram program;
    EXPECT_EQ(D3dShaderParse(tokens.data(), kind, &program), D3D_OK);
    return program;
}

void PfieldPackTestSet(STestVertexRun* run, unsigned reg, float x, float y, float z, float w) {
    run->constants.f[reg][0] = x;
    run->constants.f[reg][1] = y;
    run->constants.f[reg][2] = z;
    run->constants.f[reg][3] = w;
}

// One particle at (0.3, 0.4, z) of a cube of 100 whose origin is (ox, 0, 0),
// scale 0 (the corner stays on the particle), phase 0.25 of a period of 1 at
// time 0: alive 4 x 0.25 x 0.75 = 0.75; identity view-projection.
STestVertexRun PfieldPackTestRun(float ox, float z) {
    STestVertexRun run;
    for (unsigned i = 0; i < 4; ++i)
        run.constants.f[i][i] = 1.0f;
    PfieldPackTestSet(&run, 4, ox, 0.0f, 0.0f, 0.0f);
    PfieldPackTestSet(&run, 5, 100.0f, 1.0f, 0.0f, 0.0f);
    PfieldPackTestSet(&run, 7, 0.0f, 1.0f, 1.0f, 0.0f);
    PfieldPackTestSet(&run, 9, 1.0f, 1.0f, 1.0f, 1.0f);
    PfieldPackTestSet(&run, 11, 0.0f, -1000.0f, 0.0f, 1.0f);
    const float position[4] = {0.3f, 0.4f, z, 1.0f};
    std::copy(position, position + 4, run.inputs[0]);
    run.inputs[1][2] = 0.25f;  // phase
    run.inputs[1][3] = 1.0f;   // opacity
    return run;
}

}  // namespace

TEST(EnvParticleFieldPacks, ReadBackWithTheirThreeBlends) {
    for (const PfieldPackTestPack& p : PfieldPackTestPacks()) {
        SCOPED_TRACE(p.name);
        CGrPackTestFile file(p.bytes);
        ASSERT_NE(file.m_dx9, nullptr);
        ASSERT_NE(file.m_gr, nullptr);
        EXPECT_EQ(AmatDx9Validate(file.m_dx9, 1, p.name), 0u);
        EXPECT_EQ(GrPackTestStatesWithoutDefault(*file.m_dx9), GrPackTestWords{});
        const AmatDx9Technique& technique = AmatRecords(file.m_dx9->techniques)[0];
        const AmatDx9Pass& pass = AmatRecords(technique.passes)[0];
        ASSERT_EQ(pass.effects.Count(), 3u);
        const uint64_t tokens[3] = {NMap::IEnv::ENV_PFIELD_BLEND_ALPHA_PARAMS.key,
                                    NMap::IEnv::ENV_PFIELD_BLEND_ADD_PARAMS.key,
                                    NMap::IEnv::ENV_PFIELD_BLEND_MODULATE_PARAMS.key};
        for (unsigned k = 0; k < 3; ++k) {
            const AmatDx9Effect& effect = GrPackTestEffect(*file.m_dx9, k);
            EXPECT_EQ(uint64_t(effect.token), tokens[k]) << k;
            EXPECT_LT(uint64_t(effect.vertexShader), file.m_dx9->shaders.Count()) << k;
        }
    }
}

// The particle wraps into the cube at the origin, fades near level 0 in the
// first set only, and vanishes inside an active cut-out.
TEST(EnvParticleFieldPacks, TheVertexShaderPlacesFadesAndCutsParticles) {
    for (const PfieldPackTestPack& p : PfieldPackTestPacks()) {
        SCOPED_TRACE(p.name);
        CGrPackTestFile file(p.bytes);
        ASSERT_NE(file.m_dx9, nullptr);
        const SD3dShaderProgram vs = PfieldPackTestShader(*file.m_dx9, D3D_SHADER_VERTEX);

        STestVertexRun plain = PfieldPackTestRun(0.0f, 0.5f);
        ASSERT_TRUE(TestShaderRunVertex(vs, &plain));
        EXPECT_NEAR(plain.out[0][0], 30.0f, 1e-3f);
        EXPECT_NEAR(plain.out[0][1], 40.0f, 1e-3f);
        EXPECT_NEAR(plain.out[0][2], 50.0f, 1e-3f);
        EXPECT_NEAR(plain.out[2][0], 0.75f, 1e-4f);

        STestVertexRun wrapped = PfieldPackTestRun(0.5f, 0.5f);
        ASSERT_TRUE(TestShaderRunVertex(vs, &wrapped));
        EXPECT_NEAR(wrapped.out[0][0], 130.0f, 1e-3f) << "0.3 - 0.5 wraps to 0.8 past the origin";

        // z 0.05: 5 below level 0, half faded by the surface; 0.45 from the
        // middle, faded to 0.4 by the cube's face.
        STestVertexRun shallow = PfieldPackTestRun(0.0f, 0.05f);
        ASSERT_TRUE(TestShaderRunVertex(vs, &shallow));
        EXPECT_NEAR(shallow.out[2][0], 0.75f * 0.4f * (p.surfaceFade ? 0.5f : 1.0f), 1e-4f);

        for (const float count : {0.0f, 1.0f}) {
            STestVertexRun cut = PfieldPackTestRun(0.0f, 0.5f);
            PfieldPackTestSet(&cut, 12, count, count, count, count);
            PfieldPackTestSet(&cut, 13, 0.1f, 0.0f, 0.0f, -3.0f);  // a box of half side 10 at (30, 40, 50)
            PfieldPackTestSet(&cut, 14, 0.0f, 0.1f, 0.0f, -4.0f);
            PfieldPackTestSet(&cut, 15, 0.0f, 0.0f, 0.1f, -5.0f);
            ASSERT_TRUE(TestShaderRunVertex(vs, &cut));
            EXPECT_NEAR(cut.out[2][0], count ? 0.0f : 0.75f, 1e-4f) << count;
        }
    }
}

// The GL backend's translator writes both shaders of every pack as GLSL
// that the reference compiler accepts.
TEST(EnvParticleFieldPacks, TranslateToValidGlsl) {
    for (const PfieldPackTestPack& p : PfieldPackTestPacks()) {
        SCOPED_TRACE(p.name);
        CGrPackTestFile file(p.bytes);
        ASSERT_NE(file.m_dx9, nullptr);
        const SD3dShaderProgram vs = PfieldPackTestShader(*file.m_dx9, D3D_SHADER_VERTEX);
        const SD3dShaderProgram ps = PfieldPackTestShader(*file.m_dx9, D3D_SHADER_PIXEL);
        SD3dGlslStage vertex, pixel;
        ASSERT_TRUE(D3dGlslWriteVertex(vs, {}, &vertex));
        ASSERT_TRUE(D3dGlslWritePixel(ps, {}, vertex.varyings, &pixel));
        D3D_GLSL_TEST_VALID(vertex.text, "vert");
        D3D_GLSL_TEST_VALID(pixel.text, "frag");
    }
}
