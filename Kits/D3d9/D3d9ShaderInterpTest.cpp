/*
 * Builds small shader token streams by hand, runs them through D3dShaderParse and the test
 * interpreter, and compares the output registers with values worked out beforehand. In the table
 * tests an SShiCase holds the instructions under test, ShiStream wraps them into a whole shader,
 * ShiRun parses and runs it, and ShiExpectNear compares the four components. Tests that look at
 * more than the first output build their own stream and hold the program and run object
 * themselves. Constants and inputs go on the run object before the run, and outputs are read from
 * it afterwards.
 */
#include "Kits/D3d9/D3d9ShaderParseTestUtil.h"

#include "Kits/D3d9/D3d9ShaderProgram.h"
#include "Tests/TestShaderInterp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace D3dShTest;

namespace {

using Tokens = std::vector<uint32_t>;
using Vec = std::vector<float>;

constexpr uint32_t kShiR0 = Dst(D3DSPR_TEMP, 0);
constexpr float kShiPi = 3.14159265f;

uint32_t ShiC(uint32_t number, uint32_t swizzle = kXYZW, uint32_t modifier = D3DSPSM_NONE) {
    return Src(D3DSPR_CONST, number, swizzle, modifier);
}
uint32_t ShiR(uint32_t number, uint32_t swizzle = kXYZW) { return Src(D3DSPR_TEMP, number, swizzle); }
// Encodes one instruction that writes r0 under the given mask. The opcode token carries the number
// of parameter tokens after it, destination included, so an add with two sources has length 3 and
// takes four tokens.
Tokens ShiOp(uint32_t opcode, uint32_t mask, std::initializer_list<uint32_t> sources) {
    std::vector<uint32_t> params = {Dst(D3DSPR_TEMP, 0, mask)};
    params.insert(params.end(), sources);
    Tokens tokens = {Op(opcode, uint32_t(params.size()))};
    tokens.insert(tokens.end(), params.begin(), params.end());
    return tokens;
}

// One instruction between `mov r0, c7` and the write of r0 to the first
// output (oT0, o0 or oC0), with constants c0..c7 (c7 7s unless given).
struct SShiCase {
    const char* name;
    uint32_t version;
    // May begin with declarations and definitions. ShiStream moves those to the front, but only up
    // to the first other instruction.
    Tokens body;
    // Entry n is loaded into c[n]. An entry may have fewer than four values, or none, and the
    // components left out keep what they held before.
    std::vector<Vec> constants;
    // Needs exactly four values, since ShiExpectNear reads that many without looking at the size.
    // A 7 usually marks a component that the instruction must leave alone, because r0 starts as
    // c7.
    Vec expected;
};

// Makes a complete shader whose first output is r0 after the body has run. The register that takes
// it depends on the version: oC0 for pixel code, o0 for vertex code of major version 3, oT0 for
// other vertex code.
Tokens ShiStream(uint32_t version, const Tokens& body) {
    bool pixel = version >> 16 == D3D_PS_VERSION_TAG;
    bool three = D3dShaderVersionMajor(version) == 3;
    uint32_t out = pixel   ? Dst(D3DSPR_COLOROUT, 0)
                   : three ? Dst(D3DSPR_OUTPUT, 0)
                           : Dst(D3DSPR_TEXCRDOUT, 0);
    // In vs_3_0 an output register has no fixed meaning, so o0 is declared as TEXCOORD 0. ShiRun
    // can then look up the same usage for it as for oT0 of the older versions.
    Tokens decl = !pixel && three ? DclUsage(D3DDECLUSAGE_TEXCOORD, 0, out) : Tokens{};
    Tokens defs;
    Tokens code = body;
    // Declarations and definitions of the body go first.
    while (!code.empty() && (D3dShaderOpcode(code[0]) == D3DSIO_DCL || D3dShaderOpcode(code[0]) == D3DSIO_DEF ||
                             D3dShaderOpcode(code[0]) == D3DSIO_DEFI ||
                             D3dShaderOpcode(code[0]) == D3DSIO_DEFB)) {
        // D3dShaderLength counts the parameters without the opcode token, hence the 1. A def has a
        // destination and four values, so six tokens move. They must be copied to defs before the
        // erase shifts the rest of the body down.
        size_t length = 1 + D3dShaderLength(code[0]);
        defs.insert(defs.end(), code.begin(), code.begin() + length);
        code.erase(code.begin(), code.begin() + length);
    }
    // The leading mov fills r0 with 7s, so a component that the write mask leaves out is seen as 7
    // in the output. The definitions stand before it because it is already ordinary code.
    return Stream(version, {decl, defs, Ins(D3DSIO_MOV, {kShiR0, ShiC(7)}), code,
                            Ins(D3DSIO_MOV, {out, ShiR(0)})});
}

// Moves the code after main's ret behind the output write.
Tokens ShiStreamWithSubroutines(uint32_t version, const Tokens& main, const Tokens& subroutines) {
    // Subroutines can't simply be part of the body, as ShiStream would put the output write after
    // them instead of in main. So the end token is taken off, main is closed with a ret, and the
    // end token is added again after the subroutines.
    Tokens stream = ShiStream(version, main);
    stream.pop_back();
    stream.insert(stream.end(), {Op(D3DSIO_RET, 0)});
    stream.insert(stream.end(), subroutines.begin(), subroutines.end());
    stream.push_back(D3D_END_TOKEN);
    return stream;
}

// Sets c7 first, so a case that lists eight constants replaces the 7s. Values past the fourth of
// an entry are ignored. The number of entries isn't checked against the size of the register
// array, so a case must stay within it.
void ShiSetConstants(const std::vector<Vec>& constants, STestShaderConstants* set) {
    for (uint32_t i = 0; i < 4; ++i)
        set->f[7][i] = 7.0f;
    for (size_t c = 0; c < constants.size(); ++c) {
        for (size_t i = 0; i < constants[c].size() && i < 4; ++i)
            set->f[c][i] = constants[c][i];
    }
}

// Runs a stream on one vertex or pixel; the first output, or empty when the
// stream is refused or the run fails.
Vec ShiRun(const Tokens& tokens, const std::vector<Vec>& constants) {
    SD3dShaderProgram program;
    // A refused stream gives an empty result here, which ShiExpectNear reports as a wrong size
    // together with the name of the case.
    if (FAILED(D3dShaderParse(tokens.data(), KindOf(tokens), &program)))
        return {};
    if (program.kind == D3D_SHADER_PIXEL) {
        STestPixelRun run;
        ShiSetConstants(constants, &run.constants);
        if (!TestShaderRunPixel(program, &run))
            return {};
        return Vec(run.colorOut[0], run.colorOut[0] + 4);
    }
    STestVertexRun run;
    ShiSetConstants(constants, &run.constants);
    if (!TestShaderRunVertex(program, &run))
        return {};
    // The lookup gives null for a usage that the program has no output for. ShiStream gives vertex
    // streams a TEXCOORD 0 output, so the pointer is used directly; any other stream passed to
    // ShiRun must have one too.
    const float* out = TestShaderVertexOutput(program, run, D3DDECLUSAGE_TEXCOORD, 0);
    return Vec(out, out + 4);
}

// The tolerance is relative plus absolute: the relative part lets large results such as FLT_MAX
// round, the absolute part covers an expected 0. An infinity or NaN still fails against FLT_MAX,
// which is how the cases for rcp, rsq and log of 0 demand a finite limit.
void ShiExpectNear(const Vec& got, const Vec& expected, const std::string& name) {
    // ASSERT_EQ leaves only this function, so after an empty result the loop of the caller goes on
    // with the next case.
    ASSERT_EQ(got.size(), 4u) << name;
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], expected[i], std::fabs(expected[i]) * 1e-5f + 1e-5f) << name << " [" << i << "]";
}

const Vec kShi1234 = {1, 2, 3, 4};

// Cases with one value rule each, the untouched components staying 7. In lit, {0.5, 2, 0, 3} gives
// y = 0.5 and z = 2^3 = 8, and a power of -200 is clamped to just above -128. In nrm the length
// comes from xyz only: {3, 0, 4, 2} has length 5, so w becomes 2 / 5 = 0.4. In lrp the first
// source weighs the second: 0.25 * 4 + 0.75 * 0 = 1.
std::vector<SShiCase> ShiArithmeticCases() {
    const uint32_t all = 0xF;
    // Scalar instructions take the last component of the swizzle, so rcp of {4, 2, 2, 8} without
    // one gives 1 / 8. Matrix instructions read their rows from consecutive constants starting at
    // the second source: in m4x4 the row {0, 1, 0, 1} in c2 gives 2 + 4 = 6 for y. The 9s in the
    // m3 rows must not count. The two extra sources of sincos in vs_2_x are left unset, so the
    // result must not depend on them.
    return {
        {"mov", kVs2x, ShiOp(D3DSIO_MOV, all, {ShiC(0)}), {{1, -2, 3, -4}}, {1, -2, 3, -4}},
        {"add", kVs2x, ShiOp(D3DSIO_ADD, all, {ShiC(0), ShiC(1)}), {kShi1234, {10, 20, 30, 40}}, {11, 22, 33, 44}},
        {"sub", kVs2x, ShiOp(D3DSIO_SUB, all, {ShiC(0), ShiC(1)}), {kShi1234, {4, 4, 4, 4}}, {-3, -2, -1, 0}},
        {"mul", kVs2x, ShiOp(D3DSIO_MUL, all, {ShiC(0), ShiC(1)}), {kShi1234, {2, 3, 4, 5}}, {2, 6, 12, 20}},
        {"mad", kVs2x, ShiOp(D3DSIO_MAD, all, {ShiC(0), ShiC(1), ShiC(2)}),
         {kShi1234, {2, 2, 2, 2}, {1, 1, 1, -1}}, {3, 5, 7, 7}},
        {"rcp of x", kVs2x, ShiOp(D3DSIO_RCP, all, {ShiC(0, kX)}), {{4, 2, 2, 2}}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {"rcp of w without swizzle", kVs2x, ShiOp(D3DSIO_RCP, 1, {ShiC(0)}), {{4, 2, 2, 8}}, {0.125f, 7, 7, 7}},
        {"rcp of 0", kVs2x, ShiOp(D3DSIO_RCP, 1, {ShiC(0, kX)}), {{0, 0, 0, 0}}, {FLT_MAX, 7, 7, 7}},
        {"rsq of |x|", kVs2x, ShiOp(D3DSIO_RSQ, 1, {ShiC(0, kX)}), {{-4}}, {0.5f, 7, 7, 7}},
        {"rsq of 0", kVs2x, ShiOp(D3DSIO_RSQ, 1, {ShiC(0, kX)}), {{0}}, {FLT_MAX, 7, 7, 7}},
        {"dp3", kVs2x, ShiOp(D3DSIO_DP3, all, {ShiC(0), ShiC(1)}), {kShi1234, {1, 1, 1, 100}}, {6, 6, 6, 6}},
        {"dp4", kVs2x, ShiOp(D3DSIO_DP4, 1, {ShiC(0), ShiC(1)}), {kShi1234, {1, 1, 1, 100}}, {406, 7, 7, 7}},
        {"min", kVs2x, ShiOp(D3DSIO_MIN, all, {ShiC(0), ShiC(1)}), {kShi1234, {2, 2, 5, -1}}, {1, 2, 3, -1}},
        {"max", kVs2x, ShiOp(D3DSIO_MAX, all, {ShiC(0), ShiC(1)}), {kShi1234, {2, 2, 5, -1}}, {2, 2, 5, 4}},
        {"slt", kVs2x, ShiOp(D3DSIO_SLT, all, {ShiC(0), ShiC(1)}), {kShi1234, {2, 2, 2, 2}}, {1, 0, 0, 0}},
        {"sge", kVs2x, ShiOp(D3DSIO_SGE, all, {ShiC(0), ShiC(1)}), {kShi1234, {2, 2, 2, 2}}, {0, 1, 1, 1}},
        {"exp", kVs2x, ShiOp(D3DSIO_EXP, all, {ShiC(0, kX)}), {{3}}, {8, 8, 8, 8}},
        {"expp", kVs2x, ShiOp(D3DSIO_EXPP, 1, {ShiC(0, kX)}), {{-1}}, {0.5f, 7, 7, 7}},
        {"log of |x|", kVs2x, ShiOp(D3DSIO_LOG, all, {ShiC(0, kX)}), {{-8}}, {3, 3, 3, 3}},
        {"log of 0", kVs2x, ShiOp(D3DSIO_LOG, 1, {ShiC(0, kX)}), {{0}}, {-FLT_MAX, 7, 7, 7}},
        {"logp", kVs2x, ShiOp(D3DSIO_LOGP, 1, {ShiC(0, kX)}), {{0.25f}}, {-2, 7, 7, 7}},
        {"lit", kVs2x, ShiOp(D3DSIO_LIT, all, {ShiC(0)}), {{0.5f, 2, 0, 3}}, {1, 0.5f, 8, 1}},
        {"lit facing away", kVs2x, ShiOp(D3DSIO_LIT, all, {ShiC(0)}), {{-0.5f, 2, 0, 3}}, {1, 0, 0, 1}},
        {"lit power clamped", kVs2x, ShiOp(D3DSIO_LIT, all, {ShiC(0)}), {{1, 0.5f, 0, -200}},
         {1, 1, std::pow(0.5f, -(128.0f - 1.0f / 256.0f)), 1}},
        {"dst", kVs2x, ShiOp(D3DSIO_DST, all, {ShiC(0), ShiC(1)}), {{9, 2, 3, 9}, {9, 5, 9, 7}}, {1, 10, 3, 7}},
        {"lrp", kVs2x, ShiOp(D3DSIO_LRP, all, {ShiC(0), ShiC(1), ShiC(2)}),
         {{0.25f, 0, 1, 0.5f}, {4, 4, 4, 4}, {0, 8, 0, 2}}, {1, 8, 4, 3}},
        {"frc", kVs2x, ShiOp(D3DSIO_FRC, all, {ShiC(0)}), {{1.25f, -1.25f, 0, 3}}, {0.25f, 0.75f, 0, 0}},
        {"pow of |x|", kVs2x, ShiOp(D3DSIO_POW, 1, {ShiC(0, kX), ShiC(1, kX)}), {{-2}, {3}}, {8, 7, 7, 7}},
        {"crs", kVs2x, ShiOp(D3DSIO_CRS, 7, {ShiC(0), ShiC(1)}), {{1, 2, 3}, {4, 5, 6}}, {-3, 6, -3, 7}},
        {"sgn", kVs2x, ShiOp(D3DSIO_SGN, all, {ShiC(0), ShiR(1), ShiR(2)}), {{-3, 0, 2, -0.0f}}, {-1, 0, 1, 0}},
        {"sgn of vs_3_0", kVs30, ShiOp(D3DSIO_SGN, all, {ShiC(0)}), {{-3, 0, 2, 5}}, {-1, 0, 1, 1}},
        {"abs", kVs2x, ShiOp(D3DSIO_ABS, all, {ShiC(0)}), {{-3, 0, 2, -5}}, {3, 0, 2, 5}},
        {"nrm", kVs2x, ShiOp(D3DSIO_NRM, all, {ShiC(0)}), {{3, 0, 4, 2}}, {0.6f, 0, 0.8f, 0.4f}},
        {"sincos xy", kVs2x, ShiOp(D3DSIO_SINCOS, 3, {ShiC(0, kX), ShiC(1), ShiC(2)}), {{kShiPi / 3}},
         {0.5f, std::sin(kShiPi / 3), 7, 7}},
        {"sincos y only", kVs2x, ShiOp(D3DSIO_SINCOS, 2, {ShiC(0, kX), ShiC(1), ShiC(2)}), {{kShiPi / 2}},
         {7, 1, 7, 7}},
        {"sincos of ps_3_0", kPs30, ShiOp(D3DSIO_SINCOS, 1, {ShiC(0, kX)}), {{kShiPi}}, {-1, 7, 7, 7}},
        {"m4x4", kVs2x, ShiOp(D3DSIO_M4x4, all, {ShiC(0), ShiC(1)}),
         {kShi1234, {1, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 2}}, {1, 6, 10, 8}},
        {"m4x3", kVs2x, ShiOp(D3DSIO_M4x3, 7, {ShiC(0), ShiC(1)}),
         {kShi1234, {1, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}}, {1, 6, 10, 7}},
        {"m3x4", kVs2x, ShiOp(D3DSIO_M3x4, all, {ShiC(0), ShiC(1)}),
         {kShi1234, {1, 0, 0, 9}, {0, 1, 0, 9}, {1, 1, 1, 9}, {0, 0, 2, 9}}, {1, 2, 6, 6}},
        {"m3x3", kVs2x, ShiOp(D3DSIO_M3x3, 7, {ShiC(0), ShiC(1)}),
         {kShi1234, {1, 0, 0, 9}, {0, 1, 0, 9}, {1, 1, 1, 9}}, {1, 2, 6, 7}},
        {"m3x2", kVs2x, ShiOp(D3DSIO_M3x2, 3, {ShiC(0), ShiC(1)}),
         {kShi1234, {1, 0, 0, 9}, {0, 1, 1, 9}}, {1, 5, 7, 7}},
        {"cmp", kPs30, ShiOp(D3DSIO_CMP, all, {ShiC(0), ShiC(1), ShiC(2)}),
         {{-1, 0, 1, -0.5f}, {1, 1, 1, 1}, {2, 2, 2, 2}}, {2, 1, 1, 2}},
        {"dp2add", kPs20, ShiOp(D3DSIO_DP2ADD, all, {ShiC(0), ShiC(1), ShiC(2, kY)}),
         {{1, 2, 100, 100}, {3, 4, 100, 100}, {0, 5}}, {16, 16, 16, 16}},
        {"dsx", kPs2x, ShiOp(D3DSIO_DSX, all, {ShiC(0)}), {kShi1234}, {0, 0, 0, 0}},
        // Modifiers.
        {"swizzle and negate", kVs2x, ShiOp(D3DSIO_MOV, all, {ShiC(0, D3dShaderSwizzle(3, 2, 1, 0), D3DSPSM_NEG)}),
         {kShi1234}, {-4, -3, -2, -1}},
        {"abs modifier", kVs30, ShiOp(D3DSIO_MOV, all, {ShiC(0, kXYZW, D3DSPSM_ABS)}), {{-1, 2, -3, 4}}, {1, 2, 3, 4}},
        {"negated abs", kVs30, ShiOp(D3DSIO_ADD, all, {ShiC(0, kXYZW, D3DSPSM_ABSNEG), ShiC(1)}),
         {{-1, 2, -3, 4}, {10, 10, 10, 10}}, {9, 8, 7, 6}},
        {"saturate", kPs20,
         {Op(D3DSIO_MOV, 2), Dst(D3DSPR_TEMP, 0, 0xF, D3DSPDM_SATURATE), ShiC(0)}, {{-1, 0.5f, 2, 1}},
         {0, 0.5f, 1, 1}},
        {"write mask", kVs2x, ShiOp(D3DSIO_MOV, 0x5, {ShiC(0)}), {kShi1234}, {1, 7, 3, 7}},
        {"def over the set constant", kVs2x, [] {
             // The def has to lead the body so that ShiStream moves it ahead of the code. The run
             // also sets c0 to {1, 2, 3, 4}, and the expected {5, 6, 7, 8} shows that the value
             // defined in the shader wins.
             Tokens body = Def(0, 5, 6, 7, 8);
             Tokens mov = ShiOp(D3DSIO_MOV, 0xF, {ShiC(0)});
             body.insert(body.end(), mov.begin(), mov.end());
             return body;
         }(), {kShi1234}, {5, 6, 7, 8}},
    };
}

TEST(D3d9ShaderInterpTest, ComputesEachInstruction) {
    for (const SShiCase& test : ShiArithmeticCases())
        ShiExpectNear(ShiRun(ShiStream(test.version, test.body), test.constants), test.expected, test.name);
}

// cnd (pixel 1.x) has no accepted stream: the program of a cmp runs with
// the opcode changed.
TEST(D3d9ShaderInterpTest, CndChoosesAboveOneHalf) {
    Tokens tokens = ShiStream(kPs30, ShiOp(D3DSIO_CMP, 0xF, {ShiC(0), ShiC(1), ShiC(2)}));
    SD3dShaderProgram program;
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_PIXEL, &program), D3D_OK);
    // Index 1 is the cmp: instruction 0 is the mov from c7, and this pixel stream has no
    // declarations or definitions. The swap works because cnd takes its condition and two choices
    // in the same places as cmp.
    program.instrs[1].opcode = D3DSIO_CND;
    STestPixelRun run;
    // The condition values tell the two opcodes apart. With cnd 0.6 and 1 choose c1, while 0.5
    // itself and 0 choose c2. A cmp would choose c1 for all four, since none is negative.
    ShiSetConstants({{0.6f, 0.5f, 0, 1}, {1, 1, 1, 1}, {2, 2, 2, 2}}, &run.constants);
    ASSERT_TRUE(TestShaderRunPixel(program, &run));
    ShiExpectNear(Vec(run.colorOut[0], run.colorOut[0] + 4), {1, 2, 2, 1}, "cnd");
}

// Cases for loops, branches, predicates and relative addressing. Constants are picked so that a
// wrong register or a wrong number of passes changes the sum that ends up in r0.
std::vector<SShiCase> ShiFlowCases() {
    // aL starts at the second value of the integer constant and grows by the third. Count 3, start
    // 1 and step 2 read c1, c3 and c5, giving 1 + 10 + 100 = 111. In the nested case the inner
    // loop runs aL over 4 and 5, yet the outer add must see 1 and then 2 again, so 1 + 10 = 11.
    const uint32_t aL = Src(D3DSPR_LOOP, 0);
    const uint32_t i0 = Src(D3DSPR_CONSTINT, 0);
    // Neither boolean is set by ShiRun, so both are false unless the body has a defb. The if and
    // else case relies on that: it takes the else branch for 2 and skips the add of c3.
    const uint32_t b0 = Src(D3DSPR_CONSTBOOL, 0);
    const uint32_t b1 = Src(D3DSPR_CONSTBOOL, 1);
    // A single component, as breakp tests one flag. The setp cases use all four: {1, 0, 3, 0} > 0
    // lets only x and z be written, giving {5, 7, 5, 7}. With the swizzle w and a not, the one
    // false flag of the equality test becomes true for every component.
    const uint32_t p0 = Src(D3DSPR_PREDICATE, 0, kX);
    // With c1 all 1s, r0 counts the passes. The breaking cases allow 10 passes, so 3, 1 or 4 in
    // the result shows where the loop was left. In the case of a break inside an if, the break has
    // to leave the open if along with the rep.
    const Tokens accumulate = Ins(D3DSIO_ADD, {kShiR0, ShiR(0), ShiC(1)});
    // Keeps the order of the pieces. A defi or defb must be the first piece, or ShiStream would
    // stop before it and leave it among the code.
    auto join = [](std::initializer_list<Tokens> pieces) {
        Tokens all;
        for (const Tokens& piece : pieces)
            all.insert(all.end(), piece.begin(), piece.end());
        return all;
    };
    // Sums need this because r0 comes in as 7s. The loop of count 0 has it inside the loop
    // instead, so a body that ran by mistake would turn the 7s into 0.
    const Tokens clear = Ins(D3DSIO_MOV, {kShiR0, ShiC(0)});  // c0 is 0 unless given
    // The mova case fixes how halves round: 2.5 must become 3 and -0.5 must become 0, reading c5
    // and c2 for 300 + 10 = 310. Rounding halves to even would read c4 and c2, and rounding them
    // away from zero would read c5 and c1. In the out of range case the index is 2 - 3 = -1, which
    // reads as 0.
    return {
        {"mova rounds to nearest and addresses c[a0.x + 2]", kVs20,
         join({Ins(D3DSIO_MOVA, {Dst(D3DSPR_ADDR, 0, 3), ShiC(0)}),
               Ins(D3DSIO_MOV, {kShiR0, Rel(ShiC(2)), A0(kX)}),
               Ins(D3DSIO_ADD, {kShiR0, ShiR(0), Rel(ShiC(2)), A0(kY)})}),
         {{2.5f, -0.5f}, {}, {10, 10, 10, 10}, {}, {}, {300, 300, 300, 300}}, {310, 310, 310, 310}},
        {"relative read out of range gives 0", kVs20,
         join({Ins(D3DSIO_MOVA, {Dst(D3DSPR_ADDR, 0, 1), ShiC(0)}),
               Ins(D3DSIO_MOV, {kShiR0, Rel(ShiC(2)), A0(kX)})}),
         {{-3}}, {0, 0, 0, 0}},
        {"loop counts aL from its start by its step", kVs20,
         join({Defi(0, 3, 1, 2, 0), clear, Ins(D3DSIO_LOOP, {aL, i0}),
               Ins(D3DSIO_ADD, {kShiR0, ShiR(0), Rel(ShiC(0)), AL()}), Ins(D3DSIO_ENDLOOP, {})}),
         {{}, {1}, {}, {10}, {}, {100}}, {111, 0, 0, 0}},
        {"loop of count 0 skips its body", kVs20,
         join({Defi(0, 0, 1, 1, 0), Ins(D3DSIO_LOOP, {aL, i0}), clear, Ins(D3DSIO_ENDLOOP, {})}), {},
         {7, 7, 7, 7}},
        {"nested loops restore aL", kVs30,
         join({Defi(0, 2, 1, 1, 0), Defi(1, 2, 4, 1, 0), clear, Ins(D3DSIO_LOOP, {aL, i0}),
               Ins(D3DSIO_LOOP, {aL, Src(D3DSPR_CONSTINT, 1)}), Ins(D3DSIO_ENDLOOP, {}),
               Ins(D3DSIO_ADD, {kShiR0, ShiR(0), Rel(ShiC(0)), AL()}), Ins(D3DSIO_ENDLOOP, {})}),
         {{}, {1}, {10}}, {11, 0, 0, 0}},
        {"rep with breakc", kVs2x,
         join({Defi(0, 10, 0, 0, 0), clear, Ins(D3DSIO_REP, {i0}), accumulate,
               Ins(D3DSIO_BREAKC, {ShiR(0, kX), ShiC(2, kX)}, D3DSPC_GE), Ins(D3DSIO_ENDREP, {})}),
         {{}, {1, 1, 1, 1}, {3}}, {3, 3, 3, 3}},
        {"break inside if", kVs2x,
         join({Defi(0, 10, 0, 0, 0), Defb(0, true), clear, Ins(D3DSIO_REP, {i0}), accumulate,
               Ins(D3DSIO_IF, {b0}), Ins(D3DSIO_BREAK, {}), Ins(D3DSIO_ENDIF, {}), Ins(D3DSIO_ENDREP, {})}),
         {{}, {1, 1, 1, 1}}, {1, 1, 1, 1}},
        {"if and else of booleans", kVs20,
         join({Ins(D3DSIO_IF, {b0}), Ins(D3DSIO_MOV, {kShiR0, ShiC(1)}), Ins(D3DSIO_ELSE, {}),
               Ins(D3DSIO_MOV, {kShiR0, ShiC(2)}), Ins(D3DSIO_ENDIF, {}), Ins(D3DSIO_IF, {b1}),
               Ins(D3DSIO_ADD, {kShiR0, ShiR(0), ShiC(3)}), Ins(D3DSIO_ENDIF, {})}),
         {{}, {1}, {2}, {10}}, {2, 0, 0, 0}},
        {"ifc", kPs2x,
         join({Ins(D3DSIO_IFC, {ShiC(0, kX), ShiC(0, kY)}, D3DSPC_LT), Ins(D3DSIO_MOV, {kShiR0, ShiC(1)}),
               Ins(D3DSIO_ELSE, {}), Ins(D3DSIO_MOV, {kShiR0, ShiC(2)}), Ins(D3DSIO_ENDIF, {})}),
         {{1, 2}, {1}, {2}}, {1, 0, 0, 0}},
        {"setp and predicated writes", kVs2x,
         join({Ins(D3DSIO_SETP, {Dst(D3DSPR_PREDICATE, 0), ShiC(0), ShiC(1)}, D3DSPC_GT),
               Pred(D3DSIO_MOV, kShiR0, Src(D3DSPR_PREDICATE, 0), {ShiC(2)})}),
         {{1, 0, 3, 0}, {0, 0, 0, 0}, {5, 5, 5, 5}}, {5, 7, 5, 7}},
        {"predicate negated and swizzled", kPs30,
         join({Ins(D3DSIO_SETP, {Dst(D3DSPR_PREDICATE, 0), ShiC(0), ShiC(1)}, D3DSPC_EQ),
               Pred(D3DSIO_MOV, kShiR0, Src(D3DSPR_PREDICATE, 0, kW, D3DSPSM_NOT), {ShiC(2)})}),
         {{0, 0, 0, 1}, {0, 0, 0, 0}, {5, 5, 5, 5}}, {5, 5, 5, 5}},
        {"breakp", kPs2x,
         join({Defi(0, 10, 0, 0, 0), clear, Ins(D3DSIO_REP, {i0}), accumulate,
               Ins(D3DSIO_SETP, {Dst(D3DSPR_PREDICATE, 0, 1), ShiR(0, kX), ShiC(2, kX)}, D3DSPC_GE),
               Ins(D3DSIO_BREAKP, {p0}), Ins(D3DSIO_ENDREP, {})}),
         {{}, {1, 1, 1, 1}, {4}}, {4, 4, 4, 4}},
    };
}

TEST(D3d9ShaderInterpTest, RunsLoopsBranchesAndRelativeAddressing) {
    for (const SShiCase& test : ShiFlowCases())
        ShiExpectNear(ShiRun(ShiStream(test.version, test.body), test.constants), test.expected, test.name);
}

TEST(D3d9ShaderInterpTest, CallsAndReturns) {
    const uint32_t l0 = Src(D3DSPR_LABEL, 0);
    const uint32_t l1 = Src(D3DSPR_LABEL, 1);
    // Main calls l0, then l1 under b0, l1 under b1, and l0 again. l0 calls l1 itself, so returns
    // have to unwind two levels.
    Tokens main = Ins(D3DSIO_CALL, {l0});
    for (const Tokens& piece : {Ins(D3DSIO_CALLNZ, {l1, Src(D3DSPR_CONSTBOOL, 0)}),
                                Ins(D3DSIO_CALLNZ, {l1, Src(D3DSPR_CONSTBOOL, 1)}), Ins(D3DSIO_CALL, {l0})})
        main.insert(main.end(), piece.begin(), piece.end());
    Tokens subroutines = Ins(D3DSIO_LABEL, {l0});
    for (const Tokens& piece : {Ins(D3DSIO_ADD, {kShiR0, ShiR(0), ShiC(1)}), Ins(D3DSIO_CALL, {l1}),
                                Ins(D3DSIO_RET, {}), Ins(D3DSIO_LABEL, {l1}),
                                Ins(D3DSIO_MUL, {kShiR0, ShiR(0), ShiC(2)}), Ins(D3DSIO_RET, {})})
        subroutines.insert(subroutines.end(), piece.begin(), piece.end());
    Tokens tokens = ShiStreamWithSubroutines(kVs2x, main, subroutines);
    SD3dShaderProgram program;
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_VERTEX, &program), D3D_OK);
    STestVertexRun run;
    ShiSetConstants({{}, {1, 1, 1, 1}, {2, 2, 2, 2}}, &run.constants);
    // b0 stays false, so the first callnz must be skipped. If it ran, the result would be 130
    // instead of 66.
    run.constants.b[1] = true;
    ASSERT_TRUE(TestShaderRunVertex(program, &run));
    // ((7 + 1) * 2) * 2, then (+1) * 2: 66.
    EXPECT_EQ(run.texOut[0][0], 66.0f);
}

TEST(D3d9ShaderInterpTest, EndlessLoopsFailTheRun) {
    // A call of itself never returns.
    const uint32_t l0 = Src(D3DSPR_LABEL, 0);
    Tokens self = Ins(D3DSIO_LABEL, {l0});
    for (const Tokens& piece : {Ins(D3DSIO_CALL, {l0}), Ins(D3DSIO_RET, {})})
        self.insert(self.end(), piece.begin(), piece.end());
    Tokens tokens = ShiStreamWithSubroutines(kVs30, Ins(D3DSIO_CALL, {l0}), self);
    SD3dShaderProgram program;
    // The parser is expected to accept the recursion, so it is the interpreter that has to give up
    // and return false.
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_VERTEX, &program), D3D_OK);
    STestVertexRun run;
    EXPECT_FALSE(TestShaderRunVertex(program, &run));
    STestPixelRun pixel;
    EXPECT_FALSE(TestShaderRunPixel(program, &pixel));
}

TEST(D3d9ShaderInterpTest, VertexInputsAndOutputsByUsage) {
    // Register numbers and usage indices differ on purpose of the lookup: o0 is TEXCOORD 1 and o1
    // is TEXCOORD 2. The loop runs aL over 0 and 1 and uses it for both the destination and the
    // source, copying c4 to o0 and c5 to o1. Each relative parameter is followed directly by its
    // address token.
    const Tokens tokens =
        Stream(kVs30, {DclUsage(D3DDECLUSAGE_POSITION, 0, Dst(D3DSPR_INPUT, 3)),
                       DclUsage(D3DDECLUSAGE_POSITION, 0, Dst(D3DSPR_OUTPUT, 2)),
                       DclUsage(D3DDECLUSAGE_TEXCOORD, 1, Dst(D3DSPR_OUTPUT, 0)),
                       DclUsage(D3DDECLUSAGE_TEXCOORD, 2, Dst(D3DSPR_OUTPUT, 1)), Defi(0, 2, 0, 1, 0),
                       Ins(D3DSIO_MOV, {Dst(D3DSPR_OUTPUT, 2), Src(D3DSPR_INPUT, 3)}),
                       Ins(D3DSIO_LOOP, {Src(D3DSPR_LOOP, 0), Src(D3DSPR_CONSTINT, 0)}),
                       Ins(D3DSIO_MOV, {Rel(Dst(D3DSPR_OUTPUT, 0)), AL(), Rel(ShiC(4)), AL()}),
                       Ins(D3DSIO_ENDLOOP, {})});
    SD3dShaderProgram program;
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_VERTEX, &program), D3D_OK);
    STestVertexRun run;
    // Inputs are set by register number, here v3, and not by the declared usage. y and z are left
    // alone and expected as 0.
    run.inputs[3][0] = 0.5f;
    run.inputs[3][3] = 1.0f;
    ShiSetConstants({{}, {}, {}, {}, {4, 4, 4, 4}, {5, 5, 5, 5}}, &run.constants);
    ASSERT_TRUE(TestShaderRunVertex(program, &run));
    const float* position = TestShaderVertexOutput(program, run, D3DDECLUSAGE_POSITION, 0);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(Vec(position, position + 4), (Vec{0.5f, 0, 0, 1}));
    EXPECT_EQ(TestShaderVertexOutput(program, run, D3DDECLUSAGE_TEXCOORD, 1)[0], 4.0f);
    EXPECT_EQ(TestShaderVertexOutput(program, run, D3DDECLUSAGE_TEXCOORD, 2)[0], 5.0f);
    EXPECT_EQ(TestShaderVertexOutput(program, run, D3DDECLUSAGE_COLOR, 0), nullptr);
}

TEST(D3d9ShaderInterpTest, OutputsOf20ByUsage) {
    // vs_2_0 outputs carry no declarations, so the lookup must derive the usage from the register
    // type and number. Each source constant has a different x, which makes swapped outputs
    // visible. Fog and point size are scalars and written with mask x only.
    const Tokens tokens =
        Stream(kVs20, {Ins(D3DSIO_MOV, {Dst(D3DSPR_RASTOUT, D3DSRO_POSITION), ShiC(0)}),
                       Ins(D3DSIO_MOV, {Dst(D3DSPR_RASTOUT, D3DSRO_FOG, 1), ShiC(1)}),
                       Ins(D3DSIO_MOV, {Dst(D3DSPR_RASTOUT, D3DSRO_POINT_SIZE, 1), ShiC(2)}),
                       Ins(D3DSIO_MOV, {Dst(D3DSPR_ATTROUT, 1), ShiC(3)}),
                       Ins(D3DSIO_MOV, {Dst(D3DSPR_TEXCRDOUT, 7), ShiC(4)})});
    SD3dShaderProgram program;
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_VERTEX, &program), D3D_OK);
    STestVertexRun run;
    ShiSetConstants({{1}, {2}, {3}, {4}, {5}}, &run.constants);
    ASSERT_TRUE(TestShaderRunVertex(program, &run));
    EXPECT_EQ(TestShaderVertexOutput(program, run, D3DDECLUSAGE_POSITION, 0)[0], 1.0f);
    EXPECT_EQ(TestShaderVertexOutput(program, run, D3DDECLUSAGE_FOG, 0)[0], 2.0f);
    EXPECT_EQ(TestShaderVertexOutput(program, run, D3DDECLUSAGE_PSIZE, 0)[0], 3.0f);
    EXPECT_EQ(TestShaderVertexOutput(program, run, D3DDECLUSAGE_COLOR, 1)[0], 4.0f);
    EXPECT_EQ(TestShaderVertexOutput(program, run, D3DDECLUSAGE_TEXCOORD, 7)[0], 5.0f);
    EXPECT_EQ(TestShaderVertexOutput(program, run, D3DDECLUSAGE_TEXCOORD, 8), nullptr);
}

TEST(D3d9ShaderInterpTest, TextureInstructionsAskTheSampler) {
    const uint32_t r0 = kShiR0;
    const uint32_t v0 = Src(D3DSPR_INPUT, 0);
    const uint32_t s2 = Src(D3DSPR_SAMPLER, 2);
    // Five samples of the same coordinate: texld with controls 0, 1 and 2, then texldl and texldd.
    // Each overwrites r0, so only the value of the last one reaches oC1.
    const Tokens tokens = Stream(
        kPs30, {DclUsage(D3DDECLUSAGE_TEXCOORD, 0, Dst(D3DSPR_INPUT, 0)), DclSampler(D3DSTT_CUBE, 2),
                Ins(D3DSIO_TEXLD, {r0, v0, s2}), Ins(D3DSIO_TEXLD, {r0, v0, s2}, 1),
                Ins(D3DSIO_TEXLD, {r0, v0, s2}, 2), Ins(D3DSIO_TEXLDL, {r0, v0, s2}),
                Ins(D3DSIO_TEXLDD, {r0, v0, Src(D3DSPR_SAMPLER, 2, D3dShaderSwizzle(3, 2, 1, 0)), ShiC(0), ShiC(1)}),
                Ins(D3DSIO_MOV, {Dst(D3DSPR_COLOROUT, 1), ShiR(0)})});
    SD3dShaderProgram program;
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_PIXEL, &program), D3D_OK);
    STestPixelRun run;
    for (uint32_t i = 0; i < 4; ++i)
        run.inputs[0][i] = float(i + 1);
    ShiSetConstants({{0.5f}, {0, 0.25f}}, &run.constants);
    std::vector<STestShaderSample> samples;
    // Records each request and answers with a value that depends on its position. The size is
    // taken after the push, so the first sample returns 10 to 13 and the fifth 50 to 53, which the
    // reversed swizzle turns into {53, 52, 51, 50}.
    run.sampler = [&samples](const STestShaderSample& sample, float value[4]) {
        samples.push_back(sample);
        for (uint32_t i = 0; i < 4; ++i)
            value[i] = float(10 * samples.size() + i);
    };
    ASSERT_TRUE(TestShaderRunPixel(program, &run));
    ASSERT_EQ(samples.size(), 5u);
    const uint16_t opcodes[5] = {D3DSIO_TEXLD, D3DSIO_TEXLD, D3DSIO_TEXLD, D3DSIO_TEXLDL, D3DSIO_TEXLDD};
    const uint8_t controls[5] = {0, 1, 2, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(samples[i].sampler, 2u);
        // The D3DSTT constants are already shifted into their place in a token, while the sample
        // holds the plain type number.
        EXPECT_EQ(samples[i].textureType, D3DSTT_CUBE >> D3DSP_TEXTURETYPE_SHIFT);
        EXPECT_EQ(samples[i].opcode, opcodes[i]);
        EXPECT_EQ(samples[i].control, controls[i]);
        // The coordinate arrives unchanged even for control 1, the projected form. The division by
        // w is thus left to the sampler callback, which is told the control.
        EXPECT_EQ(Vec(samples[i].coord, samples[i].coord + 4), (Vec{1, 2, 3, 4}));
    }
    EXPECT_EQ(samples[4].ddx[0], 0.5f);
    EXPECT_EQ(samples[4].ddy[1], 0.25f);
    // The last value through the sampler's swizzle.
    EXPECT_EQ(Vec(run.colorOut[1], run.colorOut[1] + 4), (Vec{53, 52, 51, 50}));
}

TEST(D3d9ShaderInterpTest, PixelInputsPositionFaceDepthAndKill) {
    const Tokens tokens = Stream(
        kPs30, {Dcl(Dst(D3DSPR_MISCTYPE, D3DSMO_POSITION, 3)), Dcl(Dst(D3DSPR_MISCTYPE, D3DSMO_FACE, 1)),
                DclUsage(D3DDECLUSAGE_COLOR, 0, Dst(D3DSPR_INPUT, 9)),
                Ins(D3DSIO_MOV, {Dst(D3DSPR_COLOROUT, 0), Src(D3DSPR_MISCTYPE, D3DSMO_POSITION)}),
                Ins(D3DSIO_MOV, {Dst(D3DSPR_COLOROUT, 1), Src(D3DSPR_MISCTYPE, D3DSMO_FACE, kX)}),
                Ins(D3DSIO_MOV, {Dst(D3DSPR_COLOROUT, 2), Src(D3DSPR_INPUT, 9)}),
                Ins(D3DSIO_MOV, {Dst(D3DSPR_DEPTHOUT, 0, 1), ShiC(0, kY)}),
                Ins(D3DSIO_TEXKILL, {Dst(D3DSPR_INPUT, 9, 0x7)})});
    SD3dShaderProgram program;
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_PIXEL, &program), D3D_OK);
    STestPixelRun run;
    const float position[4] = {10.5f, 3.5f, 0.25f, 1};
    memcpy(run.position, position, sizeof(position));
    run.face = -1;
    // Chosen for the edges of texkill, which kills on values below 0: z is exactly 0 and must
    // pass, and w is negative but not in the mask 0x7.
    const float color[4] = {0.5f, 0.25f, 0, -1};
    memcpy(run.inputs[9], color, sizeof(color));
    ShiSetConstants({{0, 0.75f}}, &run.constants);
    ASSERT_TRUE(TestShaderRunPixel(program, &run));
    EXPECT_EQ(Vec(run.colorOut[0], run.colorOut[0] + 2), (Vec{10.5f, 3.5f}));
    // The face is a single value read through an x swizzle, so it must show up in w as well.
    EXPECT_EQ(run.colorOut[1][3], -1.0f);
    EXPECT_EQ(Vec(run.colorOut[2], run.colorOut[2] + 4), (Vec{0.5f, 0.25f, 0, -1}));
    EXPECT_EQ(run.depthOut, 0.75f);
    // w is below 0 but outside the mask.
    EXPECT_FALSE(run.killed);
    // Reuses the run object with only y changed. y is inside the mask, so this run must kill, yet
    // the call still returns true: a killed pixel is not a failed run.
    run.inputs[9][1] = -0.5f;
    ASSERT_TRUE(TestShaderRunPixel(program, &run));
    EXPECT_TRUE(run.killed);
}

TEST(D3d9ShaderInterpTest, Pixel20InputsAndUnwrittenDepth) {
    const Tokens tokens = Stream(
        kPs20, {Dcl(Dst(D3DSPR_TEXTURE, 7)), Dcl(Dst(D3DSPR_INPUT, 1)),
                Ins(D3DSIO_ADD, {Dst(D3DSPR_COLOROUT, 0), Src(D3DSPR_TEXTURE, 7), Src(D3DSPR_INPUT, 1)})});
    SD3dShaderProgram program;
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_PIXEL, &program), D3D_OK);
    STestPixelRun run;
    // In ps_2_0 the t registers read from texcoords and the v registers from inputs. The values 1
    // and 2 add up to 3 only if both are found.
    run.texcoords[7][0] = 1;
    run.inputs[1][0] = 2;
    // The shader never writes oDepth, so the depth out must be the z of the pixel position.
    run.position[2] = 0.5f;
    ASSERT_TRUE(TestShaderRunPixel(program, &run));
    EXPECT_EQ(run.colorOut[0][0], 3.0f);
    EXPECT_EQ(run.depthOut, 0.5f);
    // A vertex run must refuse a pixel program, even one that has just run without trouble as
    // pixel code.
    STestVertexRun vertex;
    EXPECT_FALSE(TestShaderRunVertex(program, &vertex));
}

}  // namespace
