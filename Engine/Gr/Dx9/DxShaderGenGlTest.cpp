// Generated vertex shaders translated to GLSL and run on the surfaceless GL
// context through transform feedback, against the reference interpreter on
// the same inputs and constants: every output compared.

#include "Engine/Gr/Dx9/DxShaderGen.h"

#include "Kits/D3d9/D3d9GlslTestGl.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestShaderInterp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The generator gets this as its palette size, and FillInputs scales the bone indices by it, so
// the two stay in step. At three registers a bone, 4 bones take the 12 registers c61..c72.
constexpr uint32_t kDxSgGlPalette = 4;  // bones at c61..c72
// The set count is a number in a bit field, not a flag. Or-ing this with kDxSgGlTex2 would ask for
// 1 | 2 = 3 sets, so a case uses one or the other.
constexpr uint32_t kDxSgGlTex1 = 1u << DX_FVF_TEXCOUNT_SHIFT;
constexpr uint32_t kDxSgGlTex2 = 2u << DX_FVF_TEXCOUNT_SHIFT;
constexpr uint32_t kDxSgGlColor = DX_FVF_POSITION | DX_FVF_DIFFUSE;
constexpr uint32_t kDxSgGlSkin4 = DX_FVF_POSITION_BONE | DX_FVF_WEIGHTS;
// The texel of every vertex texture (wave form, ground cover).
constexpr uint8_t kDxSgGlTexel[4] = {64, 128, 192, 32};

// The count is shifted into its field without a mask, so a value too large for the field would
// spill into the neighbouring key bits.
uint32_t DxSgGlLights(uint32_t n) { return n << VSKEY_POINT_LIGHT_COUNT_SHIFT; }
uint32_t DxSgGlHaze(uint32_t mode) { return mode << VSKEY_HAZE_MODE_SHIFT; }
// The kind takes the low five bits and has to stay below 32; the space sits above it. Kind 11 in
// space 3 is 11 | 96 = 107. A bare number in the table, such as 27, is therefore that kind in
// space 0.
TexGenEntry DxSgGlEntry(uint32_t kind, uint32_t space) { return kind | space << 5; }

// One row of the table, run as one test for both shader models. The name also becomes the test's
// name, so it has to be unique and hold only letters, digits and spaces.
struct SDxSgGlCase {
    const char* name;
    uint32_t key;
    uint32_t fvf;
    // Passed to the generator in this order, with its size as the entry count; an empty list is a
    // valid case.
    std::vector<TexGenEntry> texGen;
    // vs_2_0 has no texldl and twelve temporaries: the generator or the
    // reader refuses the program there.
    bool vs2Refused = false;
};

// Rows that leave out the last field keep vs2Refused false and must run on both models. A row with
// true must be refused for vs_2_0 and still has to run as vs_3_0.
const SDxSgGlCase s_dxSgGlCases[] = {
    {"plain", 0, DX_FVF_POSITION, {}},
    {"skin 1 bone", 0, DX_FVF_POSITION_BONE | DX_FVF_NORMAL, {0, DxSgGlEntry(11, 3)}},
    {"skin 4 bones", 0, kDxSgGlSkin4 | DX_FVF_NORMAL | kDxSgGlTex1, {0, DxSgGlEntry(11, 3)}},
    {"skin 4 bones lit", DxSgGlLights(2), kDxSgGlSkin4 | DX_FVF_NORMAL | kDxSgGlTex1,
     {0, 27, DxSgGlEntry(11, 3)}},
    {"skin 1 bone lit", DxSgGlLights(1), DX_FVF_POSITION_BONE | DX_FVF_NORMAL, {28, DxSgGlEntry(11, 2)}},
    {"instanced", 0, DX_FVF_POSITION | DX_FVF_INSTANCE | kDxSgGlTex1, {0}},
    {"instanced colour", 0, DX_FVF_POSITION | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR, {16}},
    {"instanced fade", VSKEY_INSTANCE_FADE, DX_FVF_POSITION | DX_FVF_INSTANCE, {}},
    {"instanced fade colour", VSKEY_INSTANCE_FADE,
     DX_FVF_POSITION | DX_FVF_NORMAL | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR | kDxSgGlTex1,
     {0, 16, DxSgGlEntry(12, 3), DxSgGlEntry(11, 3)}},
    {"skinned instanced", 0, DX_FVF_POSITION_BONE | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR, {16}},
    {"billboard", VSKEY_BILLBOARD, DX_FVF_POSITION | DX_FVF_NORMAL | kDxSgGlTex2, {0, DxSgGlEntry(11, 3)}},
    {"billboard upright", VSKEY_BILLBOARD_UPRIGHT, DX_FVF_POSITION | DX_FVF_TANGENT_FRAME | kDxSgGlTex2,
     {0, DxSgGlEntry(13, 3)}},
    {"billboard instanced", VSKEY_BILLBOARD, DX_FVF_POSITION | DX_FVF_INSTANCE | kDxSgGlTex2, {0}},
    {"billboard skinned", VSKEY_BILLBOARD, kDxSgGlSkin4 | DX_FVF_NORMAL | kDxSgGlTex2, {0}, true},
    {"fixed w", VSKEY_FIXED_W, DX_FVF_POSITION | kDxSgGlTex1, {0, 31}},
    {"fixed w skinned", VSKEY_FIXED_W, DX_FVF_POSITION_BONE, {22}},
    {"wave form", VSKEY_WAVE_FORM, kDxSgGlColor | kDxSgGlTex1, {0, 25}, true},
    {"wave form transformed", VSKEY_WAVE_FORM | 2u << VSKEY_TEX_TRANSFORM_COUNT_SHIFT,
     kDxSgGlColor | kDxSgGlTex2, {0, 1}, true},
    {"vegetation", VSKEY_VEGETATION, kDxSgGlColor | DX_FVF_NORMAL, {DxSgGlEntry(11, 3)}},
    {"vegetation synthesised frame", VSKEY_VEGETATION | VSKEY_SYNTH_TANGENTS,
     kDxSgGlColor | DX_FVF_NORMAL | kDxSgGlTex1, {0, DxSgGlEntry(8, 1), DxSgGlEntry(14, 3)}},
    {"vegetation instanced", VSKEY_VEGETATION | VSKEY_INSTANCE_FADE,
     kDxSgGlColor | DX_FVF_NORMAL | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR, {16}},
    {"ground cover 4 winds", VSKEY_GROUND_COVER | 7u, kDxSgGlColor | DX_FVF_NORMAL, {DxSgGlEntry(11, 3)}},
    {"ground cover texture", VSKEY_GROUND_COVER | VSKEY_GROUND_COVER_TEXTURE | 2u, kDxSgGlColor | kDxSgGlTex1,
     {0}, true},
    {"ground cover instanced winds", VSKEY_GROUND_COVER | 3u, kDxSgGlColor | DX_FVF_INSTANCE, {}},
    {"packed frame", 0, DX_FVF_POSITION | DX_FVF_TANGENT_FRAME | kDxSgGlTex1,
     {0, DxSgGlEntry(13, 3), DxSgGlEntry(11, 1), DxSgGlEntry(8, 1)}},
    {"plain frame", 0, DX_FVF_POSITION | DX_FVF_NORMAL | DX_FVF_TANGENT | DX_FVF_BITANGENT | kDxSgGlTex1,
     {0, DxSgGlEntry(9, 1), DxSgGlEntry(10, 1), DxSgGlEntry(15, 1)}},
    {"synthesised frame", VSKEY_SYNTH_TANGENTS, DX_FVF_POSITION | DX_FVF_NORMAL | kDxSgGlTex1,
     {0, DxSgGlEntry(8, 1), DxSgGlEntry(14, 3)}},
    {"lights 1", DxSgGlLights(1), DX_FVF_POSITION | DX_FVF_NORMAL, {28 | CDxShaderGen::TEXGEN_FOUR}},
    {"lights 2 wrapped", DxSgGlLights(2), DX_FVF_POSITION | DX_FVF_NORMAL, {27}},
    {"lights 3 coloured", DxSgGlLights(3), kDxSgGlColor | DX_FVF_NORMAL, {28, 25}},
    {"lights 4", DxSgGlLights(4), DX_FVF_POSITION | DX_FVF_NORMAL, {29}},
    {"lights 5", DxSgGlLights(5), DX_FVF_POSITION | DX_FVF_NORMAL, {28 | CDxShaderGen::TEXGEN_FOUR}},
    {"lights 6", DxSgGlLights(6), DX_FVF_POSITION | DX_FVF_NORMAL, {28 | CDxShaderGen::TEXGEN_FOUR}},
    {"lights 7", DxSgGlLights(7), DX_FVF_POSITION | DX_FVF_NORMAL, {28 | CDxShaderGen::TEXGEN_FOUR}},
    {"lights 8", DxSgGlLights(8), DX_FVF_POSITION | DX_FVF_NORMAL, {28 | CDxShaderGen::TEXGEN_FOUR}},
    {"lights 8 skinned", DxSgGlLights(8), kDxSgGlSkin4 | DX_FVF_NORMAL, {27}},
    {"sh lighting", DxSgGlLights(2), DX_FVF_POSITION | DX_FVF_NORMAL, {19, 20, 21}},
    {"haze 0", DxSgGlHaze(0), DX_FVF_POSITION, {26}},
    {"haze 1", DxSgGlHaze(1), DX_FVF_POSITION, {26 | CDxShaderGen::TEXGEN_FOUR}},
    {"haze 2", DxSgGlHaze(2), DX_FVF_POSITION | kDxSgGlTex1, {0, 26 | CDxShaderGen::TEXGEN_FOUR}},
    {"texture transforms", 2u << VSKEY_TEX_TRANSFORM_COUNT_SHIFT, DX_FVF_POSITION | kDxSgGlTex2,
     {0, 1 | CDxShaderGen::TEXGEN_PACK_HIGH}},
    {"unpacked sets", VSKEY_NO_TEXCOORD_PACKING, DX_FVF_POSITION | kDxSgGlTex2, {0, 1, DxSgGlEntry(12, 4)}},
    {"shadow and bands", 0, DX_FVF_POSITION, {30, 24, 17}},
    {"clip depth with flag bits", 0, DX_FVF_POSITION, {22 | 0x4000, 31 | 0x400}},
    {"reflection and screen", 0, DX_FVF_POSITION | DX_FVF_NORMAL,
     {DxSgGlEntry(8, 3) | CDxShaderGen::TEXGEN_REFLECT, DxSgGlEntry(12, 4) | CDxShaderGen::TEXGEN_SCREEN,
      DxSgGlEntry(11, 3) | CDxShaderGen::TEXGEN_EYE_W, DxSgGlEntry(8, 3) | CDxShaderGen::TEXGEN_DISTANCE_W}},
    {"colour outputs", 0, kDxSgGlColor | DX_FVF_NORMAL | kDxSgGlTex1,
     {0, 25 | CDxShaderGen::TEXGEN_COLOR, DxSgGlEntry(11, 3), 16 | CDxShaderGen::TEXGEN_COLOR}},
};

// The result of one generation.
struct SDxSgGlProgram {
    // Callers test this before they use the tokens, since the lists are copied out whether or not
    // generation succeeded.
    bool ok = false;
    std::vector<uint32_t> tokens;
    std::vector<uint32_t> bindings;
};

// Generates one vertex shader with the palette size fixed for all tests. The output is copied into
// standard vectors, so the result owns its data after the generator's arrays are gone.
SDxSgGlProgram DxSgGlGenerate(uint32_t key, uint32_t fvf, const std::vector<TexGenEntry>& texGen,
                              uint32_t model) {
    TFArray<uint32_t> output;
    TFArray<uint32_t> bindings;
    SDxSgGlProgram result;
    result.ok = DxGenVS(&output, &bindings, key, fvf, uint32_t(texGen.size()), texGen.data(), kDxSgGlPalette,
                        0, model);
    result.tokens.assign(output.begin(), output.end());
    result.bindings.assign(bindings.begin(), bindings.end());
    return result;
}

class DxShaderGenGl : public CD3dGlslGlTest {
protected:
    void SetUp() override {
        CD3dGlslGlTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this check the code below would go on to make GL calls with no usable context.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every vertex sampler reads one texel.
        const std::vector<uint8_t> texel(kDxSgGlTexel, kDxSgGlTexel + 4);
        // With a single texel the result does not depend on where a shader samples, which is what
        // lets the interpreter's sampler in Compare return a constant.
        for (GLuint unit = 0; unit < D3D_GLSL_VERTEX_SAMPLERS; ++unit)
            BindTexture(D3D_GLSL_VERTEX_SAMPLER_UNIT + unit, 1, 1, texel);
    }

    // Inputs by register: the position with w = 1, bone indices within the
    // palette, weights and colours in 0..1, the rest in -1..1.
    static void FillInputs(uint32_t seed, STestVertexRun* run) {
        // Each component takes one value from the sequence, whatever its register, so a seed
        // always gives the same inputs.
        for (uint32_t reg = 0; reg < 16; ++reg) {
            for (float& value : run->inputs[reg]) {
                const float v = D3dGlslTestValue(&seed);
                // Maps -1..1 onto whole bone numbers: v = 0.5 gives floor(1.5 * 0.5 * 4) = 3, the
                // last bone of the palette.
                if (reg == 1)
                    value = std::floor((v + 1.0f) * 0.5f * kDxSgGlPalette);
                else if (reg == 2 || reg == 6 || reg >= 10)
                    value = 0.5f + 0.5f * v;
                else
                    value = v;
            }
        }
        run->inputs[0][3] = 1.0f;
    }

    // Every register the binding list names, from the sequence.
    static void FillConstants(uint32_t seed, const std::vector<uint32_t>& bindings, STestVertexRun* run) {
        // The list holds pairs of words, of which only the second is used here. Testing i + 1
        // against the size keeps an empty list from entering the loop and a lone last word from
        // being read as a pair.
        for (size_t i = 0; i + 1 < bindings.size(); i += 2) {
            // The low half is the first register and the high half the count: 0x000C003D is 12
            // registers from c61, that is c61..c72.
            const uint32_t first = bindings[i + 1] & 0xFFFF;
            const uint32_t count = bindings[i + 1] >> 16;
            // Keeps the writes inside the 256 registers that Compare uploads. Both parts are 16
            // bits wide, so the sum cannot wrap.
            ASSERT_LE(first + count, 256u);
            for (uint32_t reg = first; reg < first + count; ++reg) {
                for (float& value : run->constants.f[reg])
                    value = D3dGlslTestValue(&seed);
            }
        }
    }

    // Runs the tokens on GL and on the interpreter and compares every output.
    void Compare(const std::vector<uint32_t>& tokens, const std::vector<uint32_t>& bindings) {
        // The GLSL and the interpreter both work from this one parse, so the comparison is about
        // translation and execution, not about reading the tokens.
        SD3dShaderProgram program;
        ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_VERTEX, &program), D3D_OK);
        SD3dGlslStage stage;
        ASSERT_TRUE(D3dGlslWriteVertex(program, SD3dGlslOptions(), &stage));
        // An extra check where the tool is installed. It does not stop the test, so the GL run
        // still follows when the validator objects.
        if (TestHasProgram("glslangValidator")) {
            EXPECT_EQ(D3dGlslTestValidatorErrors(stage.text, "vert"), "");
        }
        std::vector<std::string> names;
        // Fills names with the captured outputs; each accounts for four floats in the feedback
        // below.
        const GLuint linked = LinkCaptured(stage, &names);
        ASSERT_NE(linked, 0u) << stage.text;

        // Constants start from seed * 7 + 1, here 22 and 78, so they do not repeat the sequence of
        // the inputs. The run is built anew for each seed and nothing carries over.
        for (uint32_t seed : {3u, 11u}) {
            STestVertexRun run;
            FillInputs(seed, &run);
            FillConstants(seed * 7 + 1, bindings, &run);
            run.sampler = [](const STestShaderSample&, float value[4]) {
                // Scales the bytes as GL does for a normalized 8-bit texture: 64 reads as 64 /
                // 255, about 0.251.
                for (int c = 0; c < 4; ++c)
                    value[c] = float(kDxSgGlTexel[c]) / 255.0f;
            };
            std::vector<std::vector<float>> inputs(16);
            for (uint32_t i = 0; i < 16; ++i)
                inputs[i].assign(run.inputs[i], run.inputs[i] + 4);
            // The program has to be current before the upload, because glUniform calls act on the
            // program in use. If the shader reads no constants the location is -1, and GL ignores
            // the upload.
            m_api.UseProgram(linked);
            m_api.Uniform4fv(m_api.GetUniformLocation(linked, "d3d_vc"), 256, run.constants.f[0]);
            const std::vector<float> got = Feedback(linked, inputs, 4 * names.size());
            // The interpreter writes its outputs into run, so it has to finish before the
            // comparison reads them.
            ASSERT_TRUE(TestShaderRunVertex(program, &run));
            ExpectOutputsOfRun(program, stage, names, run, got, "seed " + std::to_string(seed));
        }
        // Adds the GLSL once, after both seeds, to any failure recorded so far in the test.
        if (HasFailure())
            ADD_FAILURE() << stage.text;
    }
};

class DxShaderGenGlTable : public DxShaderGenGl, public testing::WithParamInterface<SDxSgGlCase> {};

TEST_P(DxShaderGenGlTable, RunsAsTheInterpreterRunsIt) {
    const SDxSgGlCase& c = GetParam();
    for (const uint32_t model : {0x200u, 0x300u}) {
        SCOPED_TRACE(model == 0x300 ? "vs_3_0" : "vs_2_0");
        CLogCatcher log;
        const SDxSgGlProgram generated = DxSgGlGenerate(c.key, c.fvf, c.texGen, model);
        // The tokens are parsed only if generation succeeded, and the null program asks for the
        // verdict alone. A refusal by either the generator or the reader leaves this false.
        const bool read = generated.ok &&
                          D3dShaderParse(generated.tokens.data(), D3D_SHADER_VERTEX, nullptr) == D3D_OK;
        // Moves on to vs_3_0 instead of ending the test. Should vs_2_0 begin to accept such a
        // case, the expectation fails and the row's flag has to go.
        if (model == 0x200 && c.vs2Refused) {
            EXPECT_FALSE(read);
            continue;
        }
        ASSERT_TRUE(generated.ok);
        ASSERT_TRUE(read);
        Compare(generated.tokens, generated.bindings);
        // A failed assertion inside Compare returns only from Compare, so the loop has to stop
        // here itself.
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DxShaderGenGlTable, testing::ValuesIn(s_dxSgGlCases),
                         [](const testing::TestParamInfo<SDxSgGlCase>& info) {
                             std::string name = info.param.name;
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name: "skin 4 bones" becomes "skin_4_bones".
                             for (char& ch : name)
                                 ch = (ch == ' ') ? '_' : ch;
                             return name;
                         });

// Every entry kind in every space beside a world normal, on a vertex with a
// full tangent frame, colour and two sets, lit and hazed. Entries the
// generator refuses by assertion are left out, as in its own tests.
TEST_F(DxShaderGenGl, EveryEntryKindBySpace) {
    const uint32_t fvf = kDxSgGlColor | DX_FVF_NORMAL | DX_FVF_TANGENT | DX_FVF_BITANGENT | kDxSgGlTex2;
    const uint32_t key = DxSgGlLights(2) | DxSgGlHaze(2);
    for (uint32_t kind = 0; kind < 32; ++kind) {
        // Kinds 8 to 15 are tried in spaces 0 to 4, the others in space 0 alone: 8 * 5 + 24 = 64
        // entries, each for two models.
        const uint32_t spaces = kind >= 8 && kind < 16 ? 5 : 1;
        for (uint32_t space = 0; space < spaces; ++space) {
            for (const uint32_t model : {0x200u, 0x300u}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " space " << space << " model " << std::hex
                                                << model);
                // Made anew for each program, so an assertion raised by one entry does not cause
                // the next to be skipped.
                CAssertCatcher catcher;
                CLogCatcher log;
                const SDxSgGlProgram generated =
                    DxSgGlGenerate(key, fvf, {DxSgGlEntry(kind, space), DxSgGlEntry(11, 3)}, model);
                // Comes before the check of ok, so a refusal by assertion is not counted as a
                // failure. Whatever passes without one has to generate, parse and match on both
                // models.
                if (catcher.Count())
                    continue;
                ASSERT_TRUE(generated.ok);
                Compare(generated.tokens, generated.bindings);
                if (HasFailure())
                    return;
            }
        }
    }
}

// Haze mode 3 falls off through expp, which gives 2^v in every component.
TEST_F(DxShaderGenGl, HazeWithTheSunFallsOffAsTheInterpreterHasIt) {
    CLogCatcher log;
    // The table covers haze modes 0 to 2; mode 3 runs here, for vs_3_0 only.
    const SDxSgGlProgram generated = DxSgGlGenerate(DxSgGlHaze(3), DX_FVF_POSITION, {26 | CDxShaderGen::TEXGEN_FOUR}, 0x300);
    ASSERT_TRUE(generated.ok);
    Compare(generated.tokens, generated.bindings);
}

}  // namespace
