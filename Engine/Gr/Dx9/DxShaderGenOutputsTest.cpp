/*
 * Checks what the shader generator emits for texture-coordinate, colour, lighting, haze and shadow
 * outputs, at three depths. The first tests drive a generator step by step through a rig, pin
 * already computed values to temporaries, and compare the emitted tokens with a list built by
 * small operand helpers. A table test then generates complete programs, parses them and looks for
 * reads of unwritten registers, unbound constants and mismatched output declarations. The last
 * tests run generated programs on an interpreter and compare the outputs with the same formulas
 * evaluated in C++. Expected register numbers follow allocation order, so a change to the order in
 * which the generator takes temporaries or binds constants shows up as a token difference.
 */
#include "Engine/Gr/Dx9/DxShaderGen.h"

#include "Kits/D3d9/D3d9ShaderProgram.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestShaderInterp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using DxShOutCode = std::vector<uint32_t>;

// Register tokens.
uint32_t DxShOutR(unsigned n) { return D3dShaderRegister(D3DSPR_TEMP, n); }
uint32_t DxShOutV(unsigned n) { return D3dShaderRegister(D3DSPR_INPUT, n); }
uint32_t DxShOutC(unsigned n) { return D3dShaderRegister(D3DSPR_CONST, n); }
// In the Direct3D 9 token format this register type has the same value as the vs_2_0
// texture-coordinate output, so one helper describes oT0, oT1 and so on under model 0x200 and the
// declared o0, o1 and so on under 0x300.
uint32_t DxShOutO(unsigned n) { return D3dShaderRegister(D3DSPR_OUTPUT, n); }
// The vs_2_0 colour outputs oD0 and oD1. They have numbering of their own, apart from the texture
// outputs; vs_3_0 has no such registers, so there colours are expected in ordinary declared
// outputs.
uint32_t DxShOutOD(unsigned n) { return D3dShaderRegister(D3DSPR_ATTROUT, n); }
// Scalar literal i before the final pass.
uint32_t DxShOutLit(unsigned i) { return DxShOutC(CONST_FLOAT_OFFSET + i); }

// Operands.
constexpr uint32_t kX = DX_SWZ_X, kY = DX_SWZ_Y, kZ = DX_SWZ_Z, kW = DX_SWZ_W;
constexpr uint32_t kAll = DX_SWZ_XYZW;
// Write mask and source swizzle occupy overlapping bits of a parameter token. The register passed
// in must therefore be bare: putting a mask on a token that already has a swizzle, or the reverse,
// would merge the two into a different operand.
uint32_t DxShOutD(uint32_t reg, uint32_t mask = DX_MASK_XYZW) { return reg | mask; }
uint32_t DxShOutS(uint32_t reg, uint32_t swizzle = kAll) { return reg | swizzle; }
uint32_t DxShOutN(uint32_t reg, uint32_t swizzle = kAll) { return reg | swizzle | D3DSPSM_NEG; }
// Generated scalar literals are read through the x component, so this token is complete and can be
// passed as a source directly. Where a literal needs another modifier, such as negation, the tests
// start from DxShOutLit instead.
uint32_t DxShOutL(unsigned i) { return DxShOutLit(i) | kX; }

// The instruction token carries the number of parameter tokens that follow, and it is taken from
// the list itself, so the length cannot disagree with the operands. Parameters go in token order,
// destination first and then the sources: a mov has length 2, a mad length 4.
void DxShOutIns(DxShOutCode* code, uint32_t opcode, std::initializer_list<uint32_t> params) {
    code->push_back(D3dShaderInstruction(opcode, static_cast<uint32_t>(params.size())));
    code->insert(code->end(), params.begin(), params.end());
}

void DxShOutDcl(DxShOutCode* code, uint32_t usage, uint32_t index, uint32_t reg) {
    DxShOutIns(code, D3DSIO_DCL, {D3dShaderDclUsage(usage, index), DxShOutD(reg)});
}

// The vs_3_0 declarations of n texture outputs and the position after them.
DxShOutCode DxShOutDecls(unsigned n) {
    // For n = 2 this gives dcl_texcoord0 o0, dcl_texcoord1 o1 and dcl_position o2. Colour entries
    // count towards n as well, because the vs_3_0 tests expect them to be declared with the
    // texture-coordinate usage. n = 0 leaves just the position, in o0.
    DxShOutCode code;
    for (unsigned b = 0; b < n; ++b)
        DxShOutDcl(&code, D3DDECLUSAGE_TEXCOORD, b, DxShOutO(b));
    DxShOutDcl(&code, D3DDECLUSAGE_POSITION, 0, DxShOutO(n));
    return code;
}

// One generator whose emission a test drives directly: memoised values
// can be pinned to temporaries so that only the outputs' own code appears.
class CDxShOutRig {
public:
    // Sets up the generator the way a full generation would need it, but leaves the emission steps
    // to the test. The request takes its count and pointer from m_entries, since the parameter has
    // been moved from by then. The generator keeps writing into this object's arrays, so the rig
    // has to stay where it was constructed.
    CDxShOutRig(uint32_t key, uint32_t fvf, uint32_t model = 0x200,
                std::vector<TexGenEntry> entries = {})
        : m_entries(std::move(entries)) {
        SDxShaderGenRequest request;
        request.output = &m_output;
        request.bindings = &m_bindings;
        request.key = key;
        request.vertexFormat = fvf;
        request.texGenCount = static_cast<uint32_t>(m_entries.size());
        request.texGen = m_entries.data();
        request.bonePaletteSize = 10;
        request.shaderModel = model;
        m_gen = std::make_unique<CDxShaderGen>(request);
        // The array gets its full size before raw pointers into it are taken. Resizing it later
        // could move the storage and leave m_curr, m_limit and m_mark pointing at the old block.
        m_output.SetCount(DX_SHADER_GEN_TOKENS);
        m_gen->m_curr = m_output.Ptr();
        m_gen->m_limit = m_output.Ptr() + DX_SHADER_GEN_TOKENS - 1;
        m_mark = m_gen->m_curr;
    }

    CDxShaderGen& Gen() { return *m_gen; }
    // Sets a value slot to temporary n, as if computed earlier.
    void Pin(uint32_t* slot, unsigned n) {
        *slot = DxShOutR(n);
        // Besides filling the slot, the register has to be marked as used, or the next allocation
        // would hand out the same temporary and overwrite the pinned value. With r0 and r1 pinned
        // the mask is 0x3 and the first scratch register a test expects is r2. Several slots may
        // share one number when a test reads just one of them.
        m_gen->m_tempRegisters |= 1u << n;
    }
    void EmitTexGen() {
        m_gen->EmitTexGen(static_cast<uint32_t>(m_entries.size()), m_entries.data());
    }
    // For model 0x300 this has to run before EmitTexGen, because it decides how many outputs exist
    // and where the colours start. The vs_2_0 tests leave it out, as that model has no output
    // declarations.
    void DeclareOutputs() {
        m_gen->DeclareOutputs(static_cast<uint32_t>(m_entries.size()), m_entries.data());
    }
    // Tokens emitted since the last call.
    DxShOutCode Take() {
        // Copies the tokens between the mark and the write position, then moves the mark up. A
        // test can thus check declarations and code separately with two calls, or make one call
        // after both steps and append the code to the expected declarations.
        DxShOutCode code(m_mark, m_gen->m_curr);
        m_mark = m_gen->m_curr;
        return code;
    }
    // Unlike Take, this returns the whole list since construction. It holds pairs of a constant id
    // and a packed word with the first register in the low 16 bits and the register count above: 0
    // | 3u << 16 means three registers from c0.
    std::vector<uint32_t> Bindings() const {
        return std::vector<uint32_t>(m_bindings.begin(), m_bindings.end());
    }

private:
    // Members are destroyed in reverse order, so the generator goes before the arrays and the
    // entry list whose addresses it was given. Moving m_gen above them would reverse that.
    std::vector<TexGenEntry> m_entries;
    TFArray<uint32_t> m_output;
    TFArray<uint32_t> m_bindings;
    std::unique_ptr<CDxShaderGen> m_gen;
    uint32_t* m_mark = nullptr;
};

// What a helper of the generator emits for these arguments on a fresh rig.
DxShOutCode DxShOutReference(const std::function<void(CDxShaderGen&)>& emit) {
    // Lets a test include the code of a shared helper, such as normalization, without spelling out
    // its tokens again. The rig is fresh: its constants and literals start at number 0 and no
    // temporary is taken. The result fits a larger sequence only if the helper works on registers
    // passed to it, or if it would meet the same numbering at that point.
    CDxShOutRig rig(0, DX_FVF_POSITION);
    emit(rig.Gen());
    return rig.Take();
}

DxShOutCode DxShOutJoin(std::initializer_list<DxShOutCode> parts) {
    // The initializer list holds copies of its parts, so callers can assign the result back to one
    // of them, as in expected = DxShOutJoin({expected, ...}).
    DxShOutCode code;
    for (const DxShOutCode& part : parts)
        code.insert(code.end(), part.begin(), part.end());
    return code;
}

// The usual vertex of these tests: position, normal and two texture sets, without colours or a
// tangent frame. The expected code reads the normal from v3 and the sets from v7 and v8; tests
// that add a colour read it from v6, and those that add tangents read v4 and v5.
constexpr uint32_t kDxShOutFvf = DX_FVF_POSITION | DX_FVF_NORMAL | (2u << DX_FVF_TEXCOUNT_SHIFT);
// Repeats x and y in both halves of the source. A destination mask selects lanes and does not
// shift them, so writing .zw from .xyxy puts u into z and v into w, while the same swizzle still
// gives u and v to a .xy write.
constexpr uint32_t kDxShOutXyxy = D3dShaderSwizzle(0, 1, 0, 1);

// Builds an entry from its kind in the low bits, the space above it and any flag bits. The logged
// values below show the layout: kind 13 in space 1 is 13 | 1 << 5 = 0x2d. For plain texture sets
// the kind is the set number itself.
uint32_t DxShOutEntry(uint32_t kind, uint32_t space = 0, uint32_t flags = 0) {
    return kind | (space << CDxShaderGen::TEXGEN_SPACE_SHIFT) | flags;
}

}  // namespace

// ---- Output registers ----

TEST(DxShaderGenOutputs, PackedSetsShareARegisterAndTheVectorFollows) {
    // Set 0 fills the lower half of o0 and set 1, flagged high, the upper half, so the two use one
    // register and the vector gets o1. The normal is pinned to r1, which keeps its transform out
    // of the compared code.
    const std::vector<TexGenEntry> entries = {0, 1 | CDxShaderGen::TEXGEN_PACK_HIGH,
                                              DxShOutEntry(11, 3)};
    CDxShOutRig rig(0, kDxShOutFvf, 0x200, entries);
    rig.Pin(&rig.Gen().m_temp.normalWorld, 1);
    rig.EmitTexGen();
    DxShOutCode expected;
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutV(7), kDxShOutXyxy)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_ZW), DxShOutS(DxShOutV(8), kDxShOutXyxy)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(1), DX_MASK_XYZ), DxShOutS(DxShOutR(1))});
    EXPECT_EQ(rig.Take(), expected);
}

// The same entries as in the packed case, with packing switched off by the key. The high flag then
// has no effect: both sets write .xy with the plain swizzle, and the vector moves from o1 to o2.
TEST(DxShaderGenOutputs, WithoutPackingEachSetTakesItsOwnRegister) {
    const std::vector<TexGenEntry> entries = {0, 1 | CDxShaderGen::TEXGEN_PACK_HIGH,
                                              DxShOutEntry(11, 3)};
    CDxShOutRig rig(VSKEY_NO_TEXCOORD_PACKING, kDxShOutFvf, 0x200, entries);
    rig.Pin(&rig.Gen().m_temp.normalWorld, 1);
    rig.EmitTexGen();
    DxShOutCode expected;
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutV(7))});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(1), DX_MASK_XY), DxShOutS(DxShOutV(8))});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(2), DX_MASK_XYZ), DxShOutS(DxShOutR(1))});
    EXPECT_EQ(rig.Take(), expected);
}

TEST(DxShaderGenOutputs, Vs3DeclaresOnlyTheFirstHalfOfAPackedRegister) {
    const std::vector<TexGenEntry> entries = {0, 1 | CDxShaderGen::TEXGEN_PACK_HIGH,
                                              DxShOutEntry(11, 3)};
    CDxShOutRig rig(0, kDxShOutFvf, 0x300, entries);
    rig.DeclareOutputs();
    DxShOutCode expected = DxShOutDecls(2);
    EXPECT_EQ(rig.Take(), expected);
    // Three entries make two texture outputs, because the upper half of o0 adds none; the position
    // follows in o2. A colour base of -1 says that the list has no colour entry.
    EXPECT_EQ(rig.Gen().m_texOutputCount, 2u);
    EXPECT_EQ(rig.Gen().m_colorOutputBase, -1);
}

TEST(DxShaderGenOutputs, SetsAfterTheLeadingRunTakeOutputsOfTheirOwn) {
    // Only the leading sets are packed: set 1 behind a vector must not
    // overwrite the vector's o0 through its pack bits.
    const std::vector<TexGenEntry> entries = {DxShOutEntry(11, 3), 1};
    // The pack bits of the second entry are zero, which read literally would name the lower half
    // of register 0. The expected code sends it to o1 with the unpacked swizzle, as for a set that
    // shares nothing.
    CDxShOutRig rig(0, kDxShOutFvf, 0x300, entries);
    rig.Pin(&rig.Gen().m_temp.normalWorld, 1);
    rig.DeclareOutputs();
    rig.EmitTexGen();
    DxShOutCode expected = DxShOutDecls(2);
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XYZ), DxShOutS(DxShOutR(1))});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(1), DX_MASK_XY), DxShOutS(DxShOutV(8))});
    EXPECT_EQ(rig.Take(), expected);
}

TEST(DxShaderGenOutputs, MissingSetsReadTheFirstSetOrZero) {
    // Set 3 of a vertex with two sets reads set 0; without sets it is 0.0.
    CDxShOutRig withSets(VSKEY_NO_TEXCOORD_PACKING, kDxShOutFvf, 0x200, {3});
    withSets.EmitTexGen();
    DxShOutCode expected;
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutV(7))});
    EXPECT_EQ(withSets.Take(), expected);

    // With no texture input at all, the zero is first put into a temporary that stands in for the
    // set and is then written like one. The temporary belongs to this output alone, hence the
    // check that the mask returns to zero.
    CDxShOutRig noSets(VSKEY_NO_TEXCOORD_PACKING, DX_FVF_POSITION, 0x200, {3});
    noSets.EmitTexGen();
    expected.clear();
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(0)), DxShOutL(0)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutR(0))});
    EXPECT_EQ(noSets.Take(), expected);
    EXPECT_EQ(noSets.Gen().m_tempRegisters, 0u);  // freed after the output
}

TEST(DxShaderGenOutputs, TextureTransformRowsApplyToTheSet) {
    const uint32_t key = VSKEY_NO_TEXCOORD_PACKING | (2u << VSKEY_TEX_TRANSFORM_COUNT_SHIFT);
    CDxShOutRig rig(key, kDxShOutFvf, 0x200, {1});
    rig.EmitTexGen();
    DxShOutCode expected;
    // The set is copied to a temporary because the transform needs a four-component vector, while
    // the input supplies just u and v.
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(0), DX_MASK_XY), DxShOutS(DxShOutV(8))});
    // Literal 0 is checked below to be 1.0, so the vector is (u, v, 1, 1). A row (a, b, c, d) then
    // yields a*u + b*v + c + d, which lets the constant part of the row move the coordinates.
    // Without this step dp4 would read components that were not set.
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(0), DX_MASK_ZW), DxShOutL(0)});
    DxShOutIns(&expected, D3DSIO_DP4, {DxShOutD(DxShOutR(1), DX_MASK_X), DxShOutS(DxShOutR(0)), DxShOutS(DxShOutC(0))});
    DxShOutIns(&expected, D3DSIO_DP4, {DxShOutD(DxShOutR(1), DX_MASK_Y), DxShOutS(DxShOutR(0)), DxShOutS(DxShOutC(1))});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutR(1))});
    EXPECT_EQ(rig.Take(), expected);
    // Two rows are bound per set: set 1 uses ids 31 and 32, and by the same step set 4 would land
    // on 37 and 38, the case that the next test covers.
    const std::vector<uint32_t> bindings = {31, 0 | 1u << 16, 32, 1 | 1u << 16};
    EXPECT_EQ(rig.Bindings(), bindings);
    EXPECT_EQ(rig.Gen().m_floatConsts[0], 1.0f);
    EXPECT_EQ(rig.Gen().m_tempRegisters, 0u);
}

TEST(DxShaderGenOutputs, SetsPastTheFourTransformsAreNotTransformed) {
    // Ids 37 and 38 follow the fourth transform: set 4 must not read them.
    const uint32_t key = VSKEY_NO_TEXCOORD_PACKING | (8u << VSKEY_TEX_TRANSFORM_COUNT_SHIFT);
    // The format has six sets, so set 4 is really present and is read from v11, that is v7 + 4;
    // the fallback to set 0 plays no part. The haze tests bind id 37 for the eye position, so
    // treating it as a texture row would transform the set by unrelated data.
    CDxShOutRig rig(key, DX_FVF_POSITION | (6u << DX_FVF_TEXCOUNT_SHIFT), 0x200, {4});
    rig.EmitTexGen();
    DxShOutCode expected;
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutV(11))});
    EXPECT_EQ(rig.Take(), expected);
    EXPECT_TRUE(rig.Bindings().empty());
}

// Runs one list under both models. In vs_2_0 the colours go to oD0 and oD1, counted separately
// from the texture outputs. In vs_3_0 they take o1 and o2 behind the texture set, and the colour
// base records the first of them. The first colour comes from the vertex input v6, the second from
// a bound material constant.
TEST(DxShaderGenOutputs, ColourEntriesGoToTheColourOutputs) {
    const std::vector<TexGenEntry> entries = {0, DxShOutEntry(25, 0, CDxShaderGen::TEXGEN_COLOR),
                                              DxShOutEntry(16, 0, CDxShaderGen::TEXGEN_COLOR)};
    const uint32_t fvf = kDxShOutFvf | DX_FVF_DIFFUSE;
    for (const uint32_t model : {0x200u, 0x300u}) {
        SCOPED_TRACE(model);
        CDxShOutRig rig(VSKEY_NO_TEXCOORD_PACKING, fvf, model, entries);
        DxShOutCode expected;
        if (model == 0x300) {
            rig.DeclareOutputs();
            expected = DxShOutDecls(3);
            EXPECT_EQ(rig.Gen().m_colorOutputBase, 1);
        }
        rig.EmitTexGen();
        const bool vs3 = model == 0x300;
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutV(7))});
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(vs3 ? DxShOutO(1) : DxShOutOD(0)), DxShOutS(DxShOutV(6))});
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(vs3 ? DxShOutO(2) : DxShOutOD(1)), DxShOutS(DxShOutC(0))});
        EXPECT_EQ(rig.Take(), expected);
        const std::vector<uint32_t> bindings = {DX_CONST_MATERIAL_COLOR, 0 | 1u << 16};
        EXPECT_EQ(rig.Bindings(), bindings);
    }
}

TEST(DxShaderGenOutputs, Vs3ColourBetweenTextureOutputsKeepsEveryOutputApart) {
    // Declared: o0 normal, o1 colour, o2 eye direction, o3 position.
    const std::vector<TexGenEntry> entries = {
        DxShOutEntry(11, 3), DxShOutEntry(25, 0, CDxShaderGen::TEXGEN_COLOR), DxShOutEntry(8, 3)};
    // The colour sits in the middle of the list, so an output number that counted only texture
    // entries, or placed all colours last, would put the eye direction into o1 on top of the
    // colour. The base stays 1 although another texture output follows it.
    CDxShOutRig rig(0, kDxShOutFvf | DX_FVF_DIFFUSE, 0x300, entries);
    rig.Pin(&rig.Gen().m_temp.normalWorld, 0);
    rig.Pin(&rig.Gen().m_temp.eyeDirWorld, 1);
    rig.DeclareOutputs();
    rig.EmitTexGen();
    DxShOutCode expected = DxShOutDecls(3);
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XYZ), DxShOutS(DxShOutR(0))});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(1)), DxShOutS(DxShOutV(6))});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(2), DX_MASK_XYZ), DxShOutS(DxShOutR(1))});
    EXPECT_EQ(rig.Take(), expected);
    EXPECT_EQ(rig.Gen().m_colorOutputBase, 1);
}

// An upper half gets no declaration of its own, so a colour flagged that way has no output to go
// to. It is left out of the code, set 0 is still written, and one error line names the entry:
// 0x20000000 for the high flag, 0x20000 for the colour flag, and set 1.
TEST(DxShaderGenOutputs, Vs3ColourOfAPackedUpperHalfIsInvalid) {
    CLogCatcher logs;
    const TexGenEntry colour = 1 | CDxShaderGen::TEXGEN_PACK_HIGH | CDxShaderGen::TEXGEN_COLOR;
    CDxShOutRig rig(0, kDxShOutFvf, 0x300, {0, colour});
    rig.DeclareOutputs();
    rig.EmitTexGen();
    DxShOutCode expected = DxShOutDecls(1);
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutV(7), kDxShOutXyxy)});
    EXPECT_EQ(rig.Take(), expected);
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Invalid texgen entry 0x20020001."});
}

TEST(DxShaderGenOutputs, PackRegisterPastThePackedSetsIsInvalid) {
    // One set packs into one register: register 1 is the vector's (vs_2_0)
    // or the position (vs_3_0).
    const TexGenEntry set = 0 | 1u << CDxShaderGen::TEXGEN_PACK_REG_SHIFT;
    for (const uint32_t model : {0x200u, 0x300u}) {
        SCOPED_TRACE(model);
        CLogCatcher logs;
        CDxShOutRig rig(0, kDxShOutFvf, model, {set, DxShOutEntry(11, 3)});
        rig.Pin(&rig.Gen().m_temp.normalWorld, 0);
        DxShOutCode expected;
        if (model == 0x300) {
            rig.DeclareOutputs();
            expected = DxShOutDecls(2);
        }
        rig.EmitTexGen();
        // The set is dropped and reported, while the vector keeps the register it would have had
        // anyway. Had the set been written, its tokens would have gone into o1 as well and mixed
        // with the vector. In the 0x300 run o0 stays declared although nothing is written to it.
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(1), DX_MASK_XYZ), DxShOutS(DxShOutR(0))});
        EXPECT_EQ(rig.Take(), expected);
        EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"Invalid texgen entry 0x40000000."});
    }
}

TEST(DxShaderGenOutputs, Vs3MisnumberedPackDataMeetsNoOtherOutput) {
    // Two leading sets both claiming a lower half: declared o0 and o1, so the
    // vector after them is o2, not the o1 that (n + 1) / 2 would give.
    const std::vector<TexGenEntry> entries = {0, 1 | 1u << CDxShaderGen::TEXGEN_PACK_REG_SHIFT,
                                              DxShOutEntry(11, 3)};
    CDxShOutRig rig(0, kDxShOutFvf, 0x300, entries);
    rig.Pin(&rig.Gen().m_temp.normalWorld, 0);
    rig.DeclareOutputs();
    rig.EmitTexGen();
    // Three texture outputs are declared and the position follows in o3. Both sets write .xy,
    // since neither has the high flag, yet they keep the .xyxy source because packing is on. What
    // counts is the number of lower halves, here two, and not the number of sets.
    DxShOutCode expected = DxShOutDecls(3);
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutV(7), kDxShOutXyxy)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(1), DX_MASK_XY), DxShOutS(DxShOutV(8), kDxShOutXyxy)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(2), DX_MASK_XYZ), DxShOutS(DxShOutR(0))});
    EXPECT_EQ(rig.Take(), expected);
}

TEST(DxShaderGenOutputs, PlaceholderWritesZeroToItsDeclaredOutput) {
    // Behind a packed pair the placeholder's output is o1; o2 is the position.
    const std::vector<TexGenEntry> entries = {0, 1 | CDxShaderGen::TEXGEN_PACK_HIGH,
                                              CDxShaderGen::TEXGEN_PLACEHOLDER};
    CDxShOutRig rig(0, kDxShOutFvf, 0x300, entries);
    rig.DeclareOutputs();
    DxShOutCode expected = DxShOutDecls(2);
    EXPECT_EQ(rig.Take(), expected);
    // The placeholder counts as an ordinary texture output, not as a colour, so no colour base is
    // set for it.
    EXPECT_EQ(rig.Gen().m_colorOutputBase, -1);
    rig.EmitTexGen();
    expected.clear();
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutV(7), kDxShOutXyxy)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_ZW), DxShOutS(DxShOutV(8), kDxShOutXyxy)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(1), DX_MASK_XY), DxShOutL(0)});
    EXPECT_EQ(rig.Take(), expected);
}

// Kinds 23 and 18 produce neither a declaration nor code, and they use up no output number: set 0
// stands third in the list and still gets o0. Declaration and emission have to skip the same
// kinds, or the numbers of the two steps would drift apart.
TEST(DxShaderGenOutputs, SkippedAndEmptyKindsWriteNothing) {
    CDxShOutRig rig(VSKEY_NO_TEXCOORD_PACKING, kDxShOutFvf, 0x300, {23, 18, 0});
    rig.DeclareOutputs();
    DxShOutCode expected = DxShOutDecls(1);
    EXPECT_EQ(rig.Take(), expected);
    rig.EmitTexGen();
    expected.clear();
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutV(7))});
    EXPECT_EQ(rig.Take(), expected);
}

// ---- Vectors ----

TEST(DxShaderGenOutputs, AVectorRequestedTwiceIsComputedOnce) {
    CDxShOutRig rig(0, kDxShOutFvf, 0x200, {DxShOutEntry(8, 3), DxShOutEntry(8, 3)});
    rig.Pin(&rig.Gen().m_temp.worldPos, 0);
    rig.EmitTexGen();
    DxShOutCode expected;
    // The unnormalized direction is the eye position in c0 minus the world position in r0, so it
    // points from the vertex to the eye. The subtraction and normalization appear once; the second
    // entry adds just a mov from the remembered register.
    DxShOutIns(&expected, D3DSIO_ADD, {DxShOutD(DxShOutR(1), DX_MASK_XYZ), DxShOutS(DxShOutC(0)), DxShOutN(DxShOutR(0))});
    expected = DxShOutJoin({expected, DxShOutReference([](CDxShaderGen& g) { g.EmitNormalize(DxShOutR(1)); })});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XYZ), DxShOutS(DxShOutR(1))});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(1), DX_MASK_XYZ), DxShOutS(DxShOutR(1))});
    EXPECT_EQ(rig.Take(), expected);
    EXPECT_EQ(rig.Gen().m_temp.eyeDirWorld, DxShOutR(1));
    const std::vector<uint32_t> bindings = {DX_CONST_EYE_POS, 0 | 1u << 16};
    EXPECT_EQ(rig.Bindings(), bindings);
}

// Kind 8 is a known vector but has no rule for space 0. This differs from an invalid entry: the
// zero goes to .xyz, the width of a vector output, and the message gives kind and space as
// separate numbers.
TEST(DxShaderGenOutputs, UnhandledVectorSpaceLogsAndOutputsZero) {
    CLogCatcher logs;
    CDxShOutRig rig(0, kDxShOutFvf, 0x200, {DxShOutEntry(8, 0)});
    rig.EmitTexGen();
    DxShOutCode expected;
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XYZ), DxShOutL(0)});
    EXPECT_EQ(rig.Take(), expected);
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Unhandled vector / space combination 8, 0."});
}

// The first three cases pair a kind with a space that is rejected; the last two put the
// eye-component flag on kinds other than the three that the next test accepts. The lines show the
// raw entry: 8 | 3 << 5 with the flag is 0x00080068. The output is still written, as .xy zeros, so
// that no register is left undefined.
TEST(DxShaderGenOutputs, InvalidEntriesOutputZeroWithOneErrorLine) {
    struct Case {
        TexGenEntry entry;
        const char16_t* line;
    };
    const Case cases[] = {
        {DxShOutEntry(13, 1), u"Invalid texgen entry 0x0000002d."},
        {DxShOutEntry(14, 2), u"Invalid texgen entry 0x0000004e."},
        {DxShOutEntry(13, 4), u"Invalid texgen entry 0x0000008d."},
        {DxShOutEntry(8, 3, CDxShaderGen::TEXGEN_EYE_W), u"Invalid texgen entry 0x00080068."},
        {DxShOutEntry(12, 3, CDxShaderGen::TEXGEN_EYE_W), u"Invalid texgen entry 0x0008006c."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        CAssertCatcher asserts;
        CLogCatcher logs;
        CDxShOutRig rig(0, kDxShOutFvf, 0x200, {c.entry});
        rig.EmitTexGen();
        DxShOutCode expected;
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutL(0)});
        EXPECT_EQ(rig.Take(), expected);
        EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.line});
        // A bad entry is treated as a data error: it is logged once and must not raise an
        // assertion.
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_EQ(rig.Gen().m_floatConsts[0], 0.0f);
    }
}

// The three accepted kinds each carry one component of the world eye direction in w: x with kind
// 13, y with kind 14 and z with kind 11. A list that outputs all three thus delivers the whole
// direction without spending a fourth register.
TEST(DxShaderGenOutputs, EyeDirectionComponentGoesIntoW) {
    struct Case {
        uint32_t kind;
        uint32_t swizzle;
    };
    for (const Case c : {Case{11, kZ}, Case{13, kX}, Case{14, kY}}) {
        SCOPED_TRACE(c.kind);
        CDxShOutRig rig(0, kDxShOutFvf | DX_FVF_TANGENT | DX_FVF_BITANGENT, 0x200,
                        {DxShOutEntry(c.kind, 3, CDxShaderGen::TEXGEN_EYE_W)});
        // The three frame vectors share r0, as each run reads just the one its kind selects. The
        // final mask 0x3 shows that the copy in r2 was released and both pinned values were kept.
        SDxShaderGenTemps& temps = rig.Gen().m_temp;
        rig.Pin(&temps.normalWorld, 0);
        rig.Pin(&temps.tangentWorld, 0);
        rig.Pin(&temps.binormalWorld, 0);
        rig.Pin(&temps.eyeDirWorld, 1);
        rig.EmitTexGen();
        // The memoised vector keeps its w: the output uses a copy.
        DxShOutCode expected;
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(2)), DxShOutS(DxShOutR(0))});
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(2), DX_MASK_W), DxShOutS(DxShOutR(1), c.swizzle)});
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0)), DxShOutS(DxShOutR(2))});
        EXPECT_EQ(rig.Take(), expected);
        EXPECT_EQ(rig.Gen().m_tempRegisters, 0x3u);
    }
}

// The second entry asks for the same position without the distance. It must still read r0
// unchanged, which proves that w was replaced in the copy in r2 and not in the shared register.
// The flag also widens the first output from .xyz to all four components.
TEST(DxShaderGenOutputs, EyeDistanceInWLeavesTheWorldPositionAlone) {
    CDxShOutRig rig(0, kDxShOutFvf, 0x200,
                    {DxShOutEntry(12, 3, CDxShaderGen::TEXGEN_DISTANCE_W), DxShOutEntry(12, 3)});
    rig.Pin(&rig.Gen().m_temp.worldPos, 0);
    rig.Pin(&rig.Gen().m_temp.eyeDistance, 1);
    rig.EmitTexGen();
    DxShOutCode expected;
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(2)), DxShOutS(DxShOutR(0))});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(2), DX_MASK_W), DxShOutS(DxShOutR(1), kX)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0)), DxShOutS(DxShOutR(2))});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(1), DX_MASK_XYZ), DxShOutS(DxShOutR(0))});
    EXPECT_EQ(rig.Take(), expected);
}

TEST(DxShaderGenOutputs, ReflectionAndScreenMapping) {
    // Reflect the world eye direction about the world normal, then map to
    // screen coordinates.
    const TexGenEntry entry =
        DxShOutEntry(8, 3, CDxShaderGen::TEXGEN_REFLECT | CDxShaderGen::TEXGEN_SCREEN);
    CDxShOutRig rig(0, kDxShOutFvf, 0x200, {entry});
    rig.Pin(&rig.Gen().m_temp.eyeDirWorld, 0);
    rig.Pin(&rig.Gen().m_temp.normalWorld, 1);
    rig.EmitTexGen();
    DxShOutCode expected;
    // With E in r0 and N in r1 the first two instructions give s = -2(E.N), and the mad gives -s*N
    // - E = 2(E.N)N - E. For E = (0.6, 0, 0.8) and N = (0, 0, 1), s is -1.6 and the result is
    // (-0.6, 0, 0.8). The scratch register r2 keeps the remembered eye direction intact.
    DxShOutIns(&expected, D3DSIO_DP3, {DxShOutD(DxShOutR(2)), DxShOutN(DxShOutR(0)), DxShOutS(DxShOutR(1))});
    DxShOutIns(&expected, D3DSIO_ADD, {DxShOutD(DxShOutR(2)), DxShOutS(DxShOutR(2)), DxShOutS(DxShOutR(2))});
    DxShOutIns(&expected, D3DSIO_MAD, {DxShOutD(DxShOutR(2), DX_MASK_XYZ), DxShOutN(DxShOutR(2)), DxShOutS(DxShOutR(1)), DxShOutN(DxShOutR(0))});
    // Maps -1..1 to 0..1 with the literal 0.5 as both factor and offset. The y source is negated
    // because texture coordinates grow downwards: y = 1 becomes 0 and y = -1 becomes 1.
    DxShOutIns(&expected, D3DSIO_MAD, {DxShOutD(DxShOutR(3), DX_MASK_X), DxShOutS(DxShOutR(2), kX), DxShOutL(0), DxShOutL(0)});
    DxShOutIns(&expected, D3DSIO_MAD, {DxShOutD(DxShOutR(3), DX_MASK_Y), DxShOutN(DxShOutR(2), kY), DxShOutL(0), DxShOutL(0)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutR(3))});
    EXPECT_EQ(rig.Take(), expected);
    EXPECT_EQ(rig.Gen().m_floatConsts[0], 0.5f);
    EXPECT_EQ(rig.Gen().m_tempRegisters, 0x3u);
}

TEST(DxShaderGenOutputs, EyeDirectionInTangentSpace) {
    const uint32_t fvf = kDxShOutFvf | DX_FVF_TANGENT | DX_FVF_BITANGENT;
    CDxShOutRig rig(0, fvf, 0x200, {DxShOutEntry(8, 1)});
    rig.Pin(&rig.Gen().m_temp.eyeDirWorld, 0);
    rig.EmitTexGen();
    const uint32_t object = DxShOutR(1), value = DxShOutR(2);
    DxShOutCode dots;
    // The tangent, binormal and normal inputs are object-space vectors, so the world direction is
    // brought to object space first. Each dot product then gives its coordinate along one axis, in
    // the order v4, v5, v3 for x, y and z.
    DxShOutIns(&dots, D3DSIO_DP3, {DxShOutD(value, DX_MASK_X), DxShOutS(DxShOutV(4)), DxShOutS(object)});
    DxShOutIns(&dots, D3DSIO_DP3, {DxShOutD(value, DX_MASK_Y), DxShOutS(DxShOutV(5)), DxShOutS(object)});
    DxShOutIns(&dots, D3DSIO_DP3, {DxShOutD(value, DX_MASK_Z), DxShOutS(DxShOutV(3)), DxShOutS(object)});
    DxShOutCode output;
    DxShOutIns(&output, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XYZ), DxShOutS(value)});
    // The transform to object space is the first code in this rig, so the reference rig meets the
    // same constant numbering from c0. The destination r1 is passed explicitly and has to match
    // what the real run allocates after the pinned r0.
    const DxShOutCode expected = DxShOutJoin(
        {DxShOutReference([&](CDxShaderGen& g) { g.TransformDirToObject(DxShOutR(0), object); }),
         dots, DxShOutReference([&](CDxShaderGen& g) { g.EmitNormalize(value); }), output});
    EXPECT_EQ(rig.Take(), expected);
    EXPECT_EQ(rig.Gen().m_temp.eyeDirTangent, value);
    EXPECT_EQ(rig.Gen().m_tempRegisters, 0x5u);  // the scratch copy is freed
}

TEST(DxShaderGenOutputs, ViewSpaceVectors) {
    const uint32_t out = DxShOutD(DxShOutO(0), DX_MASK_XYZ);
    {
        // Eye direction: -Vp / |Vp|.
        CDxShOutRig rig(0, kDxShOutFvf, 0x200, {DxShOutEntry(8, 2)});
        rig.Pin(&rig.Gen().m_temp.viewPos, 0);
        rig.EmitTexGen();
        DxShOutCode expected;
        // In view space the eye is the origin, so no eye constant is bound. For Vp = (0, 3, 4) the
        // dot product is 25, rsq gives 0.2, and the product with the negated position is (0, -0.6,
        // -0.8). Keeping the factor in w saves another register.
        DxShOutIns(&expected, D3DSIO_DP3, {DxShOutD(DxShOutR(1), DX_MASK_W), DxShOutS(DxShOutR(0)), DxShOutS(DxShOutR(0))});
        DxShOutIns(&expected, D3DSIO_RSQ, {DxShOutD(DxShOutR(1), DX_MASK_W), DxShOutS(DxShOutR(1), kW)});
        DxShOutIns(&expected, D3DSIO_MUL, {DxShOutD(DxShOutR(1), DX_MASK_XYZ), DxShOutN(DxShOutR(0)), DxShOutS(DxShOutR(1), kW)});
        DxShOutIns(&expected, D3DSIO_MOV, {out, DxShOutS(DxShOutR(1))});
        EXPECT_EQ(rig.Take(), expected);
    }
    {
        // Half vector: the view rows, not normalized.
        CDxShOutRig rig(0, kDxShOutFvf, 0x200, {DxShOutEntry(9, 2)});
        rig.Pin(&rig.Gen().m_temp.halfAngleWorld, 0);
        rig.EmitTexGen();
        DxShOutCode expected;
        // One dp3 per row, with the mask moving from x to y to z as k grows. dp3 leaves out the
        // fourth component of the rows, so a direction is rotated but not translated. The three
        // rows are one binding with a count of 3.
        for (unsigned k = 0; k < 3; ++k)
            DxShOutIns(&expected, D3DSIO_DP3, {DxShOutD(DxShOutR(1), DX_MASK_X << k), DxShOutS(DxShOutR(0)), DxShOutS(DxShOutC(k))});
        DxShOutIns(&expected, D3DSIO_MOV, {out, DxShOutS(DxShOutR(1))});
        EXPECT_EQ(rig.Take(), expected);
        const std::vector<uint32_t> bindings = {DX_CONST_VIEW, 0 | 3u << 16};
        EXPECT_EQ(rig.Bindings(), bindings);
    }
    {
        // Normal of an unskinned, uninstanced vertex: the world-view rows.
        CDxShOutRig rig(0, kDxShOutFvf, 0x200, {DxShOutEntry(11, 2)});
        rig.EmitTexGen();
        DxShOutCode expected;
        // The object normal in v3 goes straight through the world-view rows, with no world-space
        // normal in between. Normalization follows, as the rows may contain a scale.
        for (unsigned k = 0; k < 3; ++k)
            DxShOutIns(&expected, D3DSIO_DP3, {DxShOutD(DxShOutR(0), DX_MASK_X << k), DxShOutS(DxShOutV(3)), DxShOutS(DxShOutC(k))});
        expected = DxShOutJoin({expected, DxShOutReference([](CDxShaderGen& g) { g.EmitNormalize(DxShOutR(0)); })});
        DxShOutIns(&expected, D3DSIO_MOV, {out, DxShOutS(DxShOutR(0))});
        EXPECT_EQ(rig.Take(), expected);
        const std::vector<uint32_t> bindings = {DX_CONST_WORLD_VIEW, 0 | 3u << 16};
        EXPECT_EQ(rig.Bindings(), bindings);
    }
}

TEST(DxShaderGenOutputs, TangentSpaceVectorsAreZeroWithoutATangentFrame) {
    // The format has a normal but no tangents. Nothing is pinned on purpose: were a world vector
    // requested before the missing frame is noticed, its code would appear in the result. The
    // literal is moved directly to the output, and no temporary stays in use.
    for (const uint32_t kind : {8u, 9u, 10u, 11u, 15u}) {
        SCOPED_TRACE(kind);
        CDxShOutRig rig(0, kDxShOutFvf, 0x200, {DxShOutEntry(kind, 1)});
        rig.EmitTexGen();
        DxShOutCode expected;
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XYZ), DxShOutL(0)});
        EXPECT_EQ(rig.Take(), expected);
        EXPECT_EQ(rig.Gen().m_tempRegisters, 0u);
    }
}

TEST(DxShaderGenOutputs, DownDirectionInWorldSpaceIsFreedAfterItsOutput) {
    CDxShOutRig rig(0, kDxShOutFvf, 0x200, {DxShOutEntry(15, 3, CDxShaderGen::TEXGEN_FOUR)});
    rig.EmitTexGen();
    DxShOutCode expected;
    // The components x and y take literal 0, and z the negated literal 1, whose value is checked
    // to be 1.0. Negating on read gives -1 without another constant. The vector is not remembered
    // in a slot, so its register is free again after the output.
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(0), DX_MASK_XY), DxShOutL(0)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(0), DX_MASK_Z), DxShOutN(DxShOutLit(1), kX)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0)), DxShOutS(DxShOutR(0))});
    EXPECT_EQ(rig.Take(), expected);
    EXPECT_EQ(rig.Gen().m_floatConsts[1], 1.0f);
    EXPECT_EQ(rig.Gen().m_tempRegisters, 0u);
}

// ---- Computed values ----

TEST(DxShaderGenOutputs, ClipDepthKinds) {
    // The clip position is pinned to a temporary because shader outputs cannot be read back. Kind
    // 22 repeats its z. Both kinds use r1, since the first one releases it after its mov.
    CDxShOutRig rig(0, kDxShOutFvf, 0x200, {22, 31});
    rig.Pin(&rig.Gen().m_temp.oPos, 0);
    rig.EmitTexGen();
    DxShOutCode expected;
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(1)), DxShOutS(DxShOutR(0), kZ)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutR(1))});
    // The reciprocal of w is written to y, z and w, leaving x for the product that reads it back
    // from y. A position with z = 6 and w = 8 gives 1/w = 0.125 and z/w = 0.75, so the output is
    // (0.75, 0.125).
    DxShOutIns(&expected, D3DSIO_RCP, {DxShOutD(DxShOutR(1), DX_MASK_Y | DX_MASK_ZW), DxShOutS(DxShOutR(0), kW)});
    DxShOutIns(&expected, D3DSIO_MUL, {DxShOutD(DxShOutR(1), DX_MASK_X), DxShOutS(DxShOutR(0), kZ), DxShOutS(DxShOutR(1), kY)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(1), DX_MASK_XY), DxShOutS(DxShOutR(1))});
    EXPECT_EQ(rig.Take(), expected);
}

namespace {

// The code of one point light without wrap: light i, world position r0,
// world normal r1, accumulator r2, scratch r3 and r4; literals 0.0 and 1.0
// are 0 and 1; the light's position and colour registers.
void DxShOutPointLight(DxShOutCode* code, uint32_t pos, uint32_t color) {
    using namespace std;
    // d holds the direction to the light in xyz and a scalar in w whose meaning changes from step
    // to step: squared distance, its inverse root, the distance, and last the range falloff. f is
    // the lighting factor in all its components. The order matters, since each step overwrites the
    // w that the previous one produced.
    const uint32_t d = DxShOutR(3), f = DxShOutR(4);
    DxShOutIns(code, D3DSIO_ADD, {DxShOutD(d), DxShOutS(pos), DxShOutN(DxShOutR(0))});
    DxShOutIns(code, D3DSIO_DP3, {DxShOutD(d, DX_MASK_W), DxShOutS(d), DxShOutS(d)});
    DxShOutIns(code, D3DSIO_RSQ, {DxShOutD(d, DX_MASK_W), DxShOutS(d, kW)});
    DxShOutIns(code, D3DSIO_MUL, {DxShOutD(d, DX_MASK_XYZ), DxShOutS(d), DxShOutS(d, kW)});
    DxShOutIns(code, D3DSIO_DP3, {DxShOutD(f), DxShOutS(DxShOutR(1)), DxShOutS(d)});
    DxShOutIns(code, D3DSIO_MAX, {DxShOutD(f), DxShOutS(f), DxShOutL(0)});
    // The reciprocal of 1/|d| is the distance, which avoids a second root. The falloff is (pos.w -
    // distance) * colour.w: a range of 12, a distance of 5 and a scale of 0.125 give 0.875.
    DxShOutIns(code, D3DSIO_RCP, {DxShOutD(d, DX_MASK_W), DxShOutS(d, kW)});
    DxShOutIns(code, D3DSIO_ADD, {DxShOutD(d, DX_MASK_W), DxShOutS(pos, kW), DxShOutN(d, kW)});
    DxShOutIns(code, D3DSIO_MUL, {DxShOutD(d, DX_MASK_W), DxShOutS(d, kW), DxShOutS(color, kW)});
    // Clamps the falloff to 0..1. Beyond the range the difference is negative and the max turns it
    // into 0, so a distant light adds nothing instead of subtracting.
    DxShOutIns(code, D3DSIO_MAX, {DxShOutD(d, DX_MASK_W), DxShOutS(d, kW), DxShOutL(0)});
    DxShOutIns(code, D3DSIO_MIN, {DxShOutD(d, DX_MASK_W), DxShOutS(d, kW), DxShOutL(1)});
    DxShOutIns(code, D3DSIO_MUL, {DxShOutD(f), DxShOutS(f), DxShOutS(d, kW)});
    DxShOutIns(code, D3DSIO_MAD, {DxShOutD(DxShOutR(2)), DxShOutS(f), DxShOutS(color), DxShOutS(DxShOutR(2))});
}

}  // namespace

TEST(DxShaderGenOutputs, PointLightsAccumulateUpToEight) {
    for (const unsigned count : {1u, 2u, 8u, 12u}) {
        SCOPED_TRACE(count);
        const uint32_t key = count << VSKEY_POINT_LIGHT_COUNT_SHIFT;
        CDxShOutRig rig(key, kDxShOutFvf, 0x200, {DxShOutEntry(28, 0, CDxShaderGen::TEXGEN_FOUR)});
        rig.Pin(&rig.Gen().m_temp.worldPos, 0);
        rig.Pin(&rig.Gen().m_temp.normalWorld, 1);
        rig.EmitTexGen();
        // The count in the key may exceed what the generator emits: 12 must give the same code as
        // 8. Each light takes two constants, the position in c(2i) and the colour in c(2i + 1), so
        // the eighth ends at c15.
        const unsigned lights = std::min(count, 8u);
        DxShOutCode expected;
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(2)), DxShOutL(0)});
        std::vector<uint32_t> bindings;
        for (unsigned i = 0; i < lights; ++i) {
            DxShOutPointLight(&expected, DxShOutC(2 * i), DxShOutC(2 * i + 1));
            bindings.insert(bindings.end(), {DX_CONST_LIGHT_POINT_POS + i, 2 * i | 1u << 16,
                                             DX_CONST_LIGHT_POINT_COLOR + i,
                                             (2 * i + 1) | 1u << 16});
        }
        // The accumulating mad also adds to w, where the colour register holds the falloff scale
        // and not an alpha value. Alpha is therefore set after the last light.
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(2), DX_MASK_W), DxShOutL(1)});
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0)), DxShOutS(DxShOutR(2))});
        EXPECT_EQ(rig.Take(), expected);
        EXPECT_EQ(rig.Bindings(), bindings);
        EXPECT_EQ(rig.Gen().m_tempRegisters, 0x3u);
    }
}

TEST(DxShaderGenOutputs, WrappedLightingRemapsTheCosine) {
    CDxShOutRig rig(1u << VSKEY_POINT_LIGHT_COUNT_SHIFT, kDxShOutFvf, 0x200, {27});
    rig.Pin(&rig.Gen().m_temp.worldPos, 0);
    rig.Pin(&rig.Gen().m_temp.normalWorld, 1);
    rig.EmitTexGen();
    const DxShOutCode code = rig.Take();
    // After f = dp3(Nw, D): f = f * 0.5 + 0.5, f = 1 - f, f = -f * f + 1, then max 0.
    const uint32_t f = DxShOutR(4);
    DxShOutCode wrap;
    // The remap bends light around the surface. A cosine of 1 stays 1, 0 becomes 1 - 0.5 * 0.5 =
    // 0.75, and -1 becomes 0, so the factor reaches zero only when the normal points straight away
    // from the light.
    DxShOutIns(&wrap, D3DSIO_DP3, {DxShOutD(f), DxShOutS(DxShOutR(1)), DxShOutS(DxShOutR(3))});
    DxShOutIns(&wrap, D3DSIO_MAD, {DxShOutD(f), DxShOutS(f), DxShOutL(2), DxShOutL(2)});
    DxShOutIns(&wrap, D3DSIO_ADD, {DxShOutD(f), DxShOutL(1), DxShOutN(f)});
    DxShOutIns(&wrap, D3DSIO_MAD, {DxShOutD(f), DxShOutN(f), DxShOutS(f), DxShOutL(1)});
    DxShOutIns(&wrap, D3DSIO_MAX, {DxShOutD(f), DxShOutS(f), DxShOutL(0)});
    // Just the remap is searched for within the code. The rest of the light is compared token by
    // token in the test above, and repeating it here would tie this test to unrelated steps.
    EXPECT_NE(std::search(code.begin(), code.end(), wrap.begin(), wrap.end()), code.end());
    EXPECT_EQ(rig.Gen().m_floatConsts[2], 0.5f);
}

// Three lights are requested, but without a normal no angle can be computed. The light loop is
// skipped entirely, so no light constant may be bound. The replacement value still passes through
// a temporary, as computed lighting would.
TEST(DxShaderGenOutputs, LightingWithoutANormalUsesTheVertexColourOrOne) {
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour);
        const uint32_t fvf = DX_FVF_POSITION | (colour ? uint32_t(DX_FVF_DIFFUSE) : 0u);
        CDxShOutRig rig(3u << VSKEY_POINT_LIGHT_COUNT_SHIFT, fvf, 0x200, {28});
        rig.EmitTexGen();
        DxShOutCode expected;
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(0)), colour ? DxShOutS(DxShOutV(6)) : DxShOutL(0)});
        DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0), DX_MASK_XY), DxShOutS(DxShOutR(0))});
        EXPECT_EQ(rig.Take(), expected);
        EXPECT_TRUE(rig.Bindings().empty());
    }
}

TEST(DxShaderGenOutputs, ShLightingIsComputedOnceForAllThreeChannels) {
    CDxShOutRig rig(1u << VSKEY_POINT_LIGHT_COUNT_SHIFT, kDxShOutFvf, 0x200, {19, 20, 21});
    rig.Pin(&rig.Gen().m_temp.worldPos, 0);
    rig.Pin(&rig.Gen().m_temp.normalWorld, 1);
    rig.EmitTexGen();
    const DxShOutCode code = rig.Take();
    // The channels take r2 to r4 in the order red, green, blue, while the kinds 19, 20 and 21 read
    // them as blue, green and red. The scratch r5 is the last one allocated and is freed at the
    // end, so the mask becomes 0x1F.
    const uint32_t red = DxShOutR(2), green = DxShOutR(3), blue = DxShOutR(4);
    const uint32_t s = DxShOutR(5), color = DxShOutC(1);
    DxShOutCode tail;
    DxShOutIns(&tail, D3DSIO_MUL, {DxShOutD(red), DxShOutS(s), DxShOutS(color, kX)});
    DxShOutIns(&tail, D3DSIO_MUL, {DxShOutD(green), DxShOutS(s), DxShOutS(color, kY)});
    DxShOutIns(&tail, D3DSIO_MUL, {DxShOutD(blue), DxShOutS(s), DxShOutS(color, kZ)});
    DxShOutIns(&tail, D3DSIO_MOV, {DxShOutD(DxShOutO(0)), DxShOutS(blue)});
    DxShOutIns(&tail, D3DSIO_MOV, {DxShOutD(DxShOutO(1)), DxShOutS(green)});
    DxShOutIns(&tail, D3DSIO_MOV, {DxShOutD(DxShOutO(2)), DxShOutS(red)});
    // Guards the iterator arithmetic below: with less code than the tail, end() - size would point
    // before the beginning.
    ASSERT_GE(code.size(), tail.size());
    // Only the end of the code is compared. With a single light each channel is a plain mul, as
    // there is no earlier sum to add to. The three movs directly after it show that the second and
    // third entry compute nothing new.
    EXPECT_EQ(DxShOutCode(code.end() - tail.size(), code.end()), tail);
    // Compared as bits so that the rounding of the literals is fixed too. The values are about
    // 0.488603 and 0.282095, the first-order and constant factors of spherical harmonics, which
    // the value test below uses in decimal form.
    EXPECT_EQ(std::bit_cast<uint32_t>(rig.Gen().m_floatConsts[0]), 0x3EFA2A2Cu);
    EXPECT_EQ(std::bit_cast<uint32_t>(rig.Gen().m_floatConsts[1]), 0x3E906EC1u);
    EXPECT_EQ(rig.Gen().m_tempRegisters, 0x1Fu);  // the three channels stay memoised
}

// With no lights in the key the zero literal goes to the output directly, in all four components,
// and the world position and normal are not even requested.
TEST(DxShaderGenOutputs, ShLightingWithoutLightsIsZero) {
    CDxShOutRig rig(0, kDxShOutFvf, 0x200, {21});
    rig.EmitTexGen();
    DxShOutCode expected;
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0)), DxShOutL(0)});
    EXPECT_EQ(rig.Take(), expected);
}

// ---- Haze ----

TEST(DxShaderGenOutputs, HazeModeZeroOutputsZeros) {
    CDxShOutRig rig(0, kDxShOutFvf, 0x200, {DxShOutEntry(26, 0, CDxShaderGen::TEXGEN_FOUR)});
    rig.EmitTexGen();
    DxShOutCode expected;
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutR(0)), DxShOutL(0)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0)), DxShOutS(DxShOutR(0))});
    EXPECT_EQ(rig.Take(), expected);
}

TEST(DxShaderGenOutputs, HazeFromTheViewDepth) {
    CDxShOutRig rig(2u << VSKEY_HAZE_MODE_SHIFT, kDxShOutFvf, 0x200,
                    {DxShOutEntry(26, 0, CDxShaderGen::TEXGEN_FOUR)});
    rig.Pin(&rig.Gen().m_temp.viewPos, 0);
    rig.EmitTexGen();
    const uint32_t t = DxShOutR(1), params = DxShOutC(0), color = DxShOutC(1);
    DxShOutCode expected;
    // The factor is a line in view depth, z * params.x + params.y, clamped by the min with 1.0 and
    // the max with zero. A depth of 10 with params (0.05, -0.1) gives 0.4. The factor stays in w
    // and also scales the colour, so the output is already multiplied by it.
    DxShOutIns(&expected, D3DSIO_MAD, {DxShOutD(t, DX_MASK_W), DxShOutS(DxShOutR(0), kZ), DxShOutS(params, kX), DxShOutS(params, kY)});
    DxShOutIns(&expected, D3DSIO_MIN, {DxShOutD(t, DX_MASK_W), DxShOutS(t, kW), DxShOutL(0)});
    DxShOutIns(&expected, D3DSIO_MAX, {DxShOutD(t, DX_MASK_W), DxShOutS(t, kW), DxShOutL(1)});
    DxShOutIns(&expected, D3DSIO_MUL, {DxShOutD(t, DX_MASK_XYZ), DxShOutS(color), DxShOutS(t, kW)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0)), DxShOutS(t)});
    EXPECT_EQ(rig.Take(), expected);
    const std::vector<uint32_t> bindings = {59, 0 | 1u << 16, 55, 1 | 1u << 16};
    EXPECT_EQ(rig.Bindings(), bindings);
    EXPECT_EQ(rig.Gen().m_floatConsts[0], 1.0f);
    EXPECT_EQ(rig.Gen().m_tempRegisters, 0x1u);  // the view position stays
}

namespace {

// a.xy = 1 - saturate(expp(-(a.xy * K(59).xz + K(59).yw))).
void DxShOutHazeFalloff(DxShOutCode* x, uint32_t a, uint32_t k59, uint32_t one, uint32_t zero) {
    // Handles two falloffs at once: the swizzles pair x with the first scale and offset (x and y
    // of K59) and y with the second (z and w).
    DxShOutIns(x, D3DSIO_MAD, {DxShOutD(a, DX_MASK_XY), DxShOutS(a), DxShOutS(k59, D3dShaderSwizzle(0, 2, 2, 2)), DxShOutS(k59, D3dShaderSwizzle(1, 3, 3, 3))});
    // expp takes a scalar, so the two components need an instruction each. For a distance of 10
    // with scale 0.05 and offset -0.1 the exponent is -0.4, the power is about 0.758 and the
    // result about 0.242. A negative sum would give a power above 1, which the clamp turns into a
    // haze of 0.
    DxShOutIns(x, D3DSIO_EXPP, {DxShOutD(a, DX_MASK_X), DxShOutN(a, kX)});
    DxShOutIns(x, D3DSIO_EXPP, {DxShOutD(a, DX_MASK_Y), DxShOutN(a, kY)});
    DxShOutIns(x, D3DSIO_MAX, {DxShOutD(a, DX_MASK_XY), DxShOutS(a), DxShOutS(zero, kX)});
    DxShOutIns(x, D3DSIO_MIN, {DxShOutD(a, DX_MASK_XY), DxShOutS(a), DxShOutS(one, kX)});
    DxShOutIns(x, D3DSIO_ADD, {DxShOutD(a, DX_MASK_XY), DxShOutS(one, kX), DxShOutN(a)});
}

}  // namespace

TEST(DxShaderGenOutputs, HazeFromDistanceAndHeight) {
    CDxShOutRig rig(1u << VSKEY_HAZE_MODE_SHIFT, kDxShOutFvf, 0x200,
                    {DxShOutEntry(26, 0, CDxShaderGen::TEXGEN_FOUR)});
    rig.Pin(&rig.Gen().m_temp.worldPos, 0);
    rig.EmitTexGen();
    const uint32_t wp = DxShOutR(0), t = DxShOutR(1), a = DxShOutR(2), b = DxShOutR(3);
    const uint32_t c = DxShOutR(4), e = DxShOutR(5);
    const uint32_t eye = DxShOutC(0), k58 = DxShOutC(1), k59 = DxShOutC(2);
    const uint32_t k55 = DxShOutC(3), k56 = DxShOutC(4), k57 = DxShOutC(5);
    // DxShOutL already includes the x swizzle. It is removed here because the shared falloff
    // helper expects bare registers and adds the component itself.
    const uint32_t one = DxShOutL(0) & ~kX, zero = DxShOutL(1) & ~kX;
    DxShOutCode x;
    DxShOutIns(&x, D3DSIO_ADD, {DxShOutD(a, DX_MASK_XYZ), DxShOutS(wp), DxShOutN(eye)});
    DxShOutIns(&x, D3DSIO_DP3, {DxShOutD(a, DX_MASK_W), DxShOutS(a), DxShOutS(a)});
    DxShOutIns(&x, D3DSIO_RSQ, {DxShOutD(a, DX_MASK_W), DxShOutS(a, kW)});
    // The reciprocal of the inverse length puts the distance into a.x. From here on the ray is no
    // longer needed, so a is refilled: the distance in x, the world height in y and the distance
    // ramp in z.
    DxShOutIns(&x, D3DSIO_RCP, {DxShOutD(a, DX_MASK_X), DxShOutS(a, kW)});
    DxShOutIns(&x, D3DSIO_MOV, {DxShOutD(a, DX_MASK_Y), DxShOutS(wp, kZ)});
    DxShOutIns(&x, D3DSIO_MUL, {DxShOutD(a, DX_MASK_Z), DxShOutS(a, kX), DxShOutS(k58, kX)});
    DxShOutIns(&x, D3DSIO_MIN, {DxShOutD(a, DX_MASK_Z), DxShOutS(a, kZ), DxShOutS(one, kX)});
    DxShOutHazeFalloff(&x, a, k59, one, zero);
    // The ramp in a.z weakens the height haze near the eye. It has to be used here, because the
    // next instruction reuses a.z for 1 - a.x.
    DxShOutIns(&x, D3DSIO_MUL, {DxShOutD(a, DX_MASK_Y), DxShOutS(a, kY), DxShOutS(a, kZ)});
    DxShOutIns(&x, D3DSIO_ADD, {DxShOutD(a, DX_MASK_Z), DxShOutS(one, kX), DxShOutN(a, kX)});
    // The distance colour blends from K55 + K56 near the eye towards K56 far away, since a.z falls
    // as the haze in a.x rises. Its w is computed alongside and then caps the distance haze; the
    // height haze is capped by K57.w in the same way.
    DxShOutIns(&x, D3DSIO_MAD, {DxShOutD(b), DxShOutS(a, kZ), DxShOutS(k55), DxShOutS(k56)});
    DxShOutIns(&x, D3DSIO_MIN, {DxShOutD(c, DX_MASK_W), DxShOutS(a, kX), DxShOutS(b, kW)});
    DxShOutIns(&x, D3DSIO_MUL, {DxShOutD(c, DX_MASK_XYZ), DxShOutS(b), DxShOutS(c, kW)});
    DxShOutIns(&x, D3DSIO_MIN, {DxShOutD(e, DX_MASK_W), DxShOutS(a, kY), DxShOutS(k57, kW)});
    DxShOutIns(&x, D3DSIO_MUL, {DxShOutD(e, DX_MASK_XYZ), DxShOutS(k57), DxShOutS(e, kW)});
    DxShOutIns(&x, D3DSIO_ADD, {DxShOutD(a, DX_MASK_X), DxShOutS(one, kX), DxShOutN(a, kX)});
    // The distance haze lies in front of the height haze: the height part in e is dimmed by what
    // the distance part lets through, then c is added. The colours were multiplied by their own
    // factors before, so they are not scaled again.
    DxShOutIns(&x, D3DSIO_MAD, {DxShOutD(t), DxShOutS(e), DxShOutS(a, kX), DxShOutS(c)});
    DxShOutIns(&x, D3DSIO_MOV, {DxShOutD(DxShOutO(0)), DxShOutS(t)});
    EXPECT_EQ(rig.Take(), x);
    const std::vector<uint32_t> bindings = {37, 0 | 1u << 16, 58, 1 | 1u << 16, 59, 2 | 1u << 16,
                                            55, 3 | 1u << 16, 56, 4 | 1u << 16, 57, 5 | 1u << 16};
    EXPECT_EQ(rig.Bindings(), bindings);
    EXPECT_EQ(rig.Gen().m_tempRegisters, 0x1u);
}

TEST(DxShaderGenOutputs, HazeWithTheSunTerm) {
    CDxShOutRig rig(3u << VSKEY_HAZE_MODE_SHIFT, kDxShOutFvf, 0x200,
                    {DxShOutEntry(26, 0, CDxShaderGen::TEXGEN_FOUR)});
    rig.Pin(&rig.Gen().m_temp.worldPos, 0);
    rig.EmitTexGen();
    const uint32_t wp = DxShOutR(0), t = DxShOutR(1), a = DxShOutR(2), b = DxShOutR(3);
    const uint32_t e = DxShOutR(4);
    const uint32_t eye = DxShOutC(0), light = DxShOutC(1), k60 = DxShOutC(2);
    const uint32_t k55 = DxShOutC(3), k56 = DxShOutC(4), k58 = DxShOutC(5), k59 = DxShOutC(6);
    const uint32_t k57 = DxShOutC(7);
    const uint32_t one = DxShOutLit(0), zero = DxShOutLit(1);
    DxShOutCode x;
    DxShOutIns(&x, D3DSIO_ADD, {DxShOutD(a, DX_MASK_XYZ), DxShOutS(wp), DxShOutN(eye)});
    // Normalization leaves the inverse length in a.w, which a later rcp turns back into the
    // distance. The unit ray in a.xy is needed for the sun angle first, so a may not be refilled
    // before that.
    x = DxShOutJoin({x, DxShOutReference([&](CDxShaderGen& g) { g.EmitNormalize(a); })});
    // For a light direction of unit length, 1 - z * z is the squared length of its horizontal
    // part, and the rsq gives the factor that normalizes this part. With z = 0.64 it is 0.5904.
    DxShOutIns(&x, D3DSIO_MAD, {DxShOutD(b, DX_MASK_X), DxShOutN(light, kZ), DxShOutS(light, kZ), DxShOutS(one, kX)});
    DxShOutIns(&x, D3DSIO_RSQ, {DxShOutD(b, DX_MASK_W), DxShOutS(b, kX)});
    // Forms light.x * ray.x in b.y and light.y * ray.y in b.z in one instruction, through the
    // swizzle that feeds x to lane y and y to lane z. Adding the two gives the horizontal dot
    // product. b.w has to survive until it is multiplied in.
    DxShOutIns(&x, D3DSIO_MUL, {DxShOutD(b, DX_MASK_Y | DX_MASK_Z), DxShOutS(light, D3dShaderSwizzle(0, 0, 1, 1)), DxShOutS(a, D3dShaderSwizzle(0, 0, 1, 1))});
    DxShOutIns(&x, D3DSIO_ADD, {DxShOutD(b, DX_MASK_X), DxShOutS(b, kY), DxShOutS(b, kZ)});
    DxShOutIns(&x, D3DSIO_MUL, {DxShOutD(b, DX_MASK_X), DxShOutS(b, kX), DxShOutS(b, kW)});
    DxShOutIns(&x, D3DSIO_MAD, {DxShOutD(b, DX_MASK_W), DxShOutS(b, kX), DxShOutS(k60, kX), DxShOutS(k60, kY)});
    DxShOutIns(&x, D3DSIO_MAX, {DxShOutD(b, DX_MASK_W), DxShOutS(b, kW), DxShOutS(zero, kX)});
    DxShOutIns(&x, D3DSIO_MIN, {DxShOutD(b, DX_MASK_W), DxShOutS(b, kW), DxShOutS(one, kX)});
    DxShOutIns(&x, D3DSIO_MAD, {DxShOutD(b, DX_MASK_XYZ), DxShOutS(b, kW), DxShOutS(k55), DxShOutS(k56)});
    DxShOutIns(&x, D3DSIO_RCP, {DxShOutD(a, DX_MASK_X), DxShOutS(a, kW)});
    DxShOutIns(&x, D3DSIO_MOV, {DxShOutD(a, DX_MASK_Y), DxShOutS(wp, kZ)});
    DxShOutIns(&x, D3DSIO_MUL, {DxShOutD(a, DX_MASK_Z), DxShOutS(a, kX), DxShOutS(k58, kX)});
    DxShOutHazeFalloff(&x, a, k59, one, zero);
    // Here the ramp in a.z was not limited to 1 beforehand, in contrast to mode 1, so the product
    // is clamped afterwards. With a ramp of 3 and a falloff of 0.2 this yields 0.6, where mode 1
    // would give 0.2.
    DxShOutIns(&x, D3DSIO_MUL, {DxShOutD(a, DX_MASK_Y), DxShOutS(a, kY), DxShOutS(a, kZ)});
    DxShOutIns(&x, D3DSIO_MAX, {DxShOutD(a, DX_MASK_Y), DxShOutS(a, kY), DxShOutS(zero, kX)});
    DxShOutIns(&x, D3DSIO_MIN, {DxShOutD(a, DX_MASK_Y), DxShOutS(a, kY), DxShOutS(one, kX)});
    // Mode 3 uses the clamped factors directly as the w of both layers, without the caps from the
    // colour registers that mode 1 applies. This needs one temporary less, which is why e is r4
    // here and r5 there.
    DxShOutIns(&x, D3DSIO_MOV, {DxShOutD(b, DX_MASK_W), DxShOutS(a, kX)});
    DxShOutIns(&x, D3DSIO_MUL, {DxShOutD(b, DX_MASK_XYZ), DxShOutS(b), DxShOutS(a, kX)});
    DxShOutIns(&x, D3DSIO_MOV, {DxShOutD(e, DX_MASK_W), DxShOutS(a, kY)});
    DxShOutIns(&x, D3DSIO_MUL, {DxShOutD(e, DX_MASK_XYZ), DxShOutS(k57), DxShOutS(a, kY)});
    DxShOutIns(&x, D3DSIO_ADD, {DxShOutD(a, DX_MASK_X), DxShOutS(one, kX), DxShOutN(a, kX)});
    DxShOutIns(&x, D3DSIO_MAD, {DxShOutD(t), DxShOutS(e), DxShOutS(a, kX), DxShOutS(b)});
    DxShOutIns(&x, D3DSIO_MOV, {DxShOutD(DxShOutO(0)), DxShOutS(t)});
    EXPECT_EQ(rig.Take(), x);
    const std::vector<uint32_t> bindings = {37, 0 | 1u << 16, 27, 1 | 1u << 16, 60, 2 | 1u << 16,
                                            55, 3 | 1u << 16, 56, 4 | 1u << 16, 58, 5 | 1u << 16,
                                            59, 6 | 1u << 16, 57, 7 | 1u << 16};
    EXPECT_EQ(rig.Bindings(), bindings);
}

// ---- Shadow coordinates and distance bands ----

TEST(DxShaderGenOutputs, ShadowCoordinatesBindFourRegisters) {
    CDxShOutRig rig(0, kDxShOutFvf, 0x200, {30});
    rig.Pin(&rig.Gen().m_temp.worldPos, 0);
    rig.Pin(&rig.Gen().m_temp.viewPos, 1);
    // Starting at 5 shows that the rows follow the next free constant and are not tied to c0. Four
    // consecutive registers are bound, c5 to c8; the code reads the first three as rows and takes
    // w from the view depth.
    rig.Gen().m_constRegIndex = 5;
    rig.EmitTexGen();
    DxShOutCode expected;
    const uint32_t t = DxShOutR(2);
    DxShOutIns(&expected, D3DSIO_DP4, {DxShOutD(t, DX_MASK_X), DxShOutS(DxShOutR(0)), DxShOutS(DxShOutC(5))});
    DxShOutIns(&expected, D3DSIO_DP4, {DxShOutD(t, DX_MASK_Y), DxShOutS(DxShOutR(0)), DxShOutS(DxShOutC(6))});
    DxShOutIns(&expected, D3DSIO_DP4, {DxShOutD(t, DX_MASK_Z), DxShOutS(DxShOutR(0)), DxShOutS(DxShOutC(7))});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(t, DX_MASK_W), DxShOutS(DxShOutR(1), kZ)});
    DxShOutIns(&expected, D3DSIO_MOV, {DxShOutD(DxShOutO(0)), DxShOutS(t)});
    EXPECT_EQ(rig.Take(), expected);
    const std::vector<uint32_t> bindings = {0x35A12FD5, 5 | 1u << 16, 0x3E740906, 6 | 1u << 16,
                                            0x4746E237, 7 | 1u << 16, 0x5019BB68, 8 | 1u << 16};
    EXPECT_EQ(rig.Bindings(), bindings);
    EXPECT_FALSE(rig.Gen().m_failed);
}

TEST(DxShaderGenOutputs, ShadowRegistersReachingTheBonesFailTheGeneration) {
    for (const uint32_t first : {57u, 58u}) {
        SCOPED_TRACE(first);
        CAssertCatcher asserts;
        CDxShOutRig rig(0, kDxShOutFvf, 0x200, {30});
        rig.Pin(&rig.Gen().m_temp.worldPos, 0);
        rig.Pin(&rig.Gen().m_temp.viewPos, 1);
        rig.Gen().m_constRegIndex = first;
        rig.EmitTexGen();
        // The four registers end at 61 or 62, and ending exactly at the limit is accepted. The
        // assertion is matched by the text of its condition, so this string has to follow the
        // generator's own expression.
        const bool reaches = first + 4 > uint32_t(SHADER_MAX_VS_CONST);
        EXPECT_EQ(rig.Gen().m_failed, reaches);
        EXPECT_EQ(asserts.Saw("lmvpd <= SHADER_MAX_VS_CONST"), reaches);
    }
}

TEST(DxShaderGenOutputs, DistanceBandsBlendSixBands) {
    CDxShOutRig rig(0, kDxShOutFvf, 0x200, {DxShOutEntry(24, 0, CDxShaderGen::TEXGEN_FOUR)});
    rig.Pin(&rig.Gen().m_temp.worldPos, 0);
    rig.EmitTexGen();
    const DxShOutCode code = rig.Take();
    // Bands c0..c5, then the eye position at c6.
    const std::vector<uint32_t> bindings = {
        0x362EF762, 0 | 1u << 16, 0x3F01D093, 1 | 1u << 16, 0x47D4A9C4, 2 | 1u << 16,
        0x50A782F5, 3 | 1u << 16, 0x597A5C26, 4 | 1u << 16, 0x624D3557, 5 | 1u << 16,
        DX_CONST_EYE_POS, 6 | 1u << 16};
    EXPECT_EQ(rig.Bindings(), bindings);
    // Scalars 0.0 and 0.5 only; the pair holds the slope and 1.0.
    ASSERT_EQ(rig.Gen().m_floatConsts.Count(), 2u);
    EXPECT_EQ(rig.Gen().m_floatConsts[0], 0.0f);
    EXPECT_EQ(rig.Gen().m_floatConsts[1], 0.5f);
    ASSERT_EQ(rig.Gen().m_floatPairConsts.Count(), 2u);
    // The bits are those of -1/36: a band's weight changes over a span of 36 units. Slope and 1.0
    // share one register as a pair, so they must not turn up among the scalar literals as well.
    EXPECT_EQ(std::bit_cast<uint32_t>(rig.Gen().m_floatPairConsts[0]), 0xBCE38E39u);
    EXPECT_EQ(rig.Gen().m_floatPairConsts[1], 1.0f);
    // The blend runs from the farthest band in: lrp with band 5 first, band 0 last.
    const uint32_t t = DxShOutR(1), a = DxShOutR(2), b = DxShOutR(3);
    DxShOutCode blend;
    DxShOutIns(&blend, D3DSIO_MOV, {DxShOutD(t, DX_MASK_XYZ), DxShOutL(1)});
    // Weights in the order of the blend, from band 5 down to band 0. A lrp gives weight * t + (1 -
    // weight) * band, so a weight of 1 keeps what the farther bands produced and 0 replaces it
    // with this band's colour. Starting at the far end lets the nearer bands cover the others.
    const uint32_t weights[6] = {DxShOutS(b, kY), DxShOutS(b, kX), DxShOutS(a, kW),
                                 DxShOutS(a, kZ), DxShOutS(a, kY), DxShOutS(a, kX)};
    for (unsigned i = 0; i < 6; ++i)
        DxShOutIns(&blend, D3DSIO_LRP, {DxShOutD(t, DX_MASK_XYZ), weights[i], DxShOutS(t), DxShOutS(DxShOutC(5 - i))});
    // After the six weights b.z still holds the horizontal eye distance. w is a line in that
    // distance, with slope and offset taken from the x and y of band 5.
    DxShOutIns(&blend, D3DSIO_MAD, {DxShOutD(t, DX_MASK_W), DxShOutS(b, kZ), DxShOutS(DxShOutC(5), kX), DxShOutS(DxShOutC(5), kY)});
    EXPECT_NE(std::search(code.begin(), code.end(), blend.begin(), blend.end()), code.end());
    EXPECT_EQ(rig.Gen().m_tempRegisters, 0x1u);
}

// ---- Whole programs over a table of lists ----

namespace {

// Components that an instruction's source reads for the lanes it writes.
uint32_t DxShOutReadLanes(const SD3dShaderInstr& instr, const SD3dShaderSrc& src) {
    // For most instructions the lanes read are the ones written. Dot products read a fixed number
    // of lanes whatever the destination mask, and the scalar functions read one.
    uint32_t lanes = instr.hasDst ? instr.dst.writeMask : 0xF;
    switch (instr.opcode) {
    case D3DSIO_DP3: lanes = 0x7; break;
    case D3DSIO_DP4:
    case D3DSIO_TEXLDL: lanes = 0xF; break;
    case D3DSIO_RCP:
    case D3DSIO_RSQ:
    case D3DSIO_EXP:
    case D3DSIO_EXPP:
    case D3DSIO_LOG:
    case D3DSIO_LOGP: lanes = 0x1; break;
    default: break;
    }
    uint32_t read = 0;
    // Turns lanes into source components through the swizzle. mul r1.xyz with a source r0.wwww
    // uses lanes 0 to 2, yet reads only w, so the result is 0x8. mov o0.zw from .xyxy uses lanes 2
    // and 3 and reads x and y, which is 0x3.
    for (unsigned i = 0; i < 4; ++i) {
        if (lanes & (1u << i))
            read |= 1u << src.swizzle[i];
    }
    return read;
}

// The highest temporary number of the instructions (declarations and
// definitions skipped).
unsigned DxShOutTopTemp(const TFArray<uint32_t>& tokens) {
    unsigned top = 0;
    // Starts behind the version token and moves on by each instruction's own length. This walks
    // raw tokens because it is needed exactly when the parser has refused the program.
    for (unsigned i = 1; i < tokens.Count() && tokens[i] != D3D_END_TOKEN;) {
        const uint32_t opcode = D3dShaderOpcode(tokens[i]), length = D3dShaderLength(tokens[i]);
        // Declarations contain a usage token and definitions contain raw float bits, and either
        // could look like a temporary register, so their parameters are not examined.
        for (unsigned k = 1; k <= length && opcode != D3DSIO_DCL && opcode != D3DSIO_DEF; ++k) {
            if (i + k < tokens.Count() && D3dShaderRegisterType(tokens[i + k]) == D3DSPR_TEMP)
                top = std::max(top, D3dShaderRegisterNumber(tokens[i + k]));
        }
        i += 1 + length;
    }
    return top;
}

// Faults of a generated program: temporary components read before they are
// written, outputs written but not declared or declared but not
// written, constants read outside the bound and defined registers, and
// bound ranges that overlap or pass the bones.
std::vector<std::string> DxShOutFaults(const SD3dShaderProgram& program,
                                       const std::vector<uint32_t>& bindings) {
    std::vector<std::string> faults;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // [first, end) of bound registers
    for (size_t i = 0; i + 1 < bindings.size(); i += 2) {
        const uint32_t reg = bindings[i + 1] & 0xFFFF, count = bindings[i + 1] >> 16;
        // The bone palette is exempt, as it is the binding that lies beyond this limit. For the
        // others the range may end at the limit but not pass it.
        if (bindings[i] != DX_CONST_BONES && reg + count > SHADER_MAX_VS_CONST)
            faults.push_back("binding past the bones: " + std::to_string(bindings[i]));
        // Ranges are half open, so [0, 3) and [3, 4) touch without overlapping. The new range is
        // appended after this loop and is therefore not compared with itself.
        for (const auto& [first, end] : ranges) {
            if (reg < end && first < reg + count)
                faults.push_back("overlapping binding at c" + std::to_string(reg));
        }
        ranges.push_back({reg, reg + count});
    }
    // Registers filled by def count as one-register ranges, so that reads of literals are accepted
    // by the constant check below.
    for (const SD3dShaderDef& def : program.defs)
        ranges.push_back({def.number, def.number + 1u});
    std::vector<unsigned> declared, written;
    for (const SD3dShaderDecl& decl : program.decls) {
        if (decl.reg.type == D3DSPR_OUTPUT)
            declared.push_back(decl.reg.number);
    }
    // One mask per temporary with the components written so far. Instructions are taken in program
    // order, so a component counts as available only after the instruction that writes it.
    uint32_t temps[32] = {};
    for (const SD3dShaderInstr& instr : program.instrs) {
        // Sources are checked before the destination is recorded. An instruction that reads its
        // own destination, such as rsq r1.w, r1.w, thus needs an earlier write to that component.
        for (unsigned s = 0; s < instr.srcCount; ++s) {
            const SD3dShaderSrc& src = instr.src[s];
            if (src.type == D3DSPR_TEMP) {
                const uint32_t read = DxShOutReadLanes(instr, src);
                if ((read & ~temps[src.number]) || !temps[src.number])
                    faults.push_back("r" + std::to_string(src.number) + " read unwritten at " +
                                     std::to_string(instr.tokenOffset));
            } else if (src.type == D3DSPR_CONST && !src.relative) {
                // Relatively addressed constants are left out above, since their register depends
                // on the address register at run time.
                const bool bound = std::any_of(ranges.begin(), ranges.end(), [&](auto r) {
                    return src.number >= r.first && src.number < r.second;
                });
                if (!bound)
                    faults.push_back("c" + std::to_string(src.number) + " is not bound");
            }
        }
        if (instr.hasDst && instr.dst.type == D3DSPR_TEMP)
            temps[instr.dst.number] |= instr.dst.writeMask;
        if (instr.hasDst && instr.dst.type == D3DSPR_OUTPUT)
            written.push_back(instr.dst.number);
    }
    // vs_2_0 outputs have fixed registers and no declarations, so there is nothing to match. A
    // packed register may appear twice in the written list; the searches only ask whether it is
    // there.
    if (program.major == 3) {
        for (unsigned o : written) {
            if (std::find(declared.begin(), declared.end(), o) == declared.end())
                faults.push_back("o" + std::to_string(o) + " written, not declared");
        }
        for (unsigned o : declared) {
            if (std::find(written.begin(), written.end(), o) == written.end())
                faults.push_back("o" + std::to_string(o) + " declared, not written");
        }
    }
    return faults;
}

constexpr uint32_t kDxShOutSpace = CDxShaderGen::TEXGEN_SPACE_SHIFT;
constexpr uint32_t kDxShOutW = CDxShaderGen::TEXGEN_SPACE_WORLD << kDxShOutSpace;

// Covers kinds 0 to 31 selectively in several spaces, with packing, colours, placeholders and
// flags. Some entries are unhandled or invalid on purpose, such as 13 in space 1, since these too
// must lead to a complete program. Written as one number, 0x6B would be kind 11 in space 3, and
// 0x26B adds one more bit to it.
const std::vector<std::vector<TexGenEntry>> kDxShOutLists = {
    {0},
    {0, 1 | CDxShaderGen::TEXGEN_PACK_HIGH, 0x26B},
    {0, 0x17, 0x1F},
    {0, 0x268, 0x26B, 0x20019},
    {8 | 1 << kDxShOutSpace, 8 | 2 << kDxShOutSpace, 8 | kDxShOutW, 9 | 1 << kDxShOutSpace,
     9 | 2 << kDxShOutSpace, 9 | kDxShOutW | 0x100},
    {10, 10 | 1 << kDxShOutSpace, 10 | kDxShOutW, 11, 11 | 1 << kDxShOutSpace,
     11 | 2 << kDxShOutSpace, 11 | kDxShOutW},
    {12, 12 | 1 << kDxShOutSpace, 12 | 2 << kDxShOutSpace, 12 | kDxShOutW,
     12 | 4 << kDxShOutSpace | 0x100, 13, 13 | kDxShOutW},
    {14, 14 | kDxShOutW, 15 | 1 << kDxShOutSpace, 15 | kDxShOutW,
     11 | kDxShOutW | CDxShaderGen::TEXGEN_EYE_W, 13 | kDxShOutW | CDxShaderGen::TEXGEN_EYE_W,
     14 | kDxShOutW | CDxShaderGen::TEXGEN_EYE_W},
    {12 | kDxShOutW | CDxShaderGen::TEXGEN_DISTANCE_W, 8 | kDxShOutW | CDxShaderGen::TEXGEN_REFLECT,
     11 | 2 << kDxShOutSpace | CDxShaderGen::TEXGEN_REFLECT | CDxShaderGen::TEXGEN_SCREEN,
     12 | CDxShaderGen::TEXGEN_REFLECT, 1 | CDxShaderGen::TEXGEN_SCREEN},
    {16, 17 | 0x100, 19 | 0x100, 20, 21, 22 | 0x100, 24},
    {25, 26 | 0x100, 27, 28, 29, 30, 31 | 0x100},
    {0, 1 | CDxShaderGen::TEXGEN_PACK_HIGH, 3 | 1u << CDxShaderGen::TEXGEN_PACK_REG_SHIFT,
     CDxShaderGen::TEXGEN_PLACEHOLDER, 25 | CDxShaderGen::TEXGEN_COLOR,
     16 | CDxShaderGen::TEXGEN_COLOR},
    {8, 13 | 1 << kDxShOutSpace, 10 | 2 << kDxShOutSpace, 18, 23},
    {11 | kDxShOutW, 25 | CDxShaderGen::TEXGEN_COLOR, 8 | kDxShOutW, 0, 17 | CDxShaderGen::TEXGEN_COLOR},
};

const uint32_t kDxShOutFormats[] = {
    DX_FVF_POSITION | DX_FVF_NORMAL | DX_FVF_DIFFUSE | (2u << DX_FVF_TEXCOUNT_SHIFT),
    DX_FVF_POSITION | DX_FVF_TANGENT_FRAME | DX_FVF_DIFFUSE | (1u << DX_FVF_TEXCOUNT_SHIFT),
    DX_FVF_POSITION_BONE | DX_FVF_WEIGHTS | DX_FVF_NORMAL | (1u << DX_FVF_TEXCOUNT_SHIFT),
    DX_FVF_POSITION | DX_FVF_NORMAL | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR |
        (2u << DX_FVF_TEXCOUNT_SHIFT),
    DX_FVF_POSITION,
};

// The three keys differ in more than one option at a time: 3, 8 and 0 point lights go with haze
// modes 1, 3 and 2, and packing is off in the second. Mode 0 is left to the haze tests. A new
// option can be added to one of them without multiplying the number of programs.
const uint32_t kDxShOutKeys[] = {
    3u << VSKEY_POINT_LIGHT_COUNT_SHIFT | 1u << VSKEY_HAZE_MODE_SHIFT |
        1u << VSKEY_TEX_TRANSFORM_COUNT_SHIFT,
    8u << VSKEY_POINT_LIGHT_COUNT_SHIFT | 3u << VSKEY_HAZE_MODE_SHIFT |
        VSKEY_NO_TEXCOORD_PACKING | VSKEY_SYNTH_TANGENTS | 2u << VSKEY_TEX_TRANSFORM_COUNT_SHIFT,
    2u << VSKEY_HAZE_MODE_SHIFT | VSKEY_FIXED_W,
};

}  // namespace

TEST(DxShaderGenOutputs, GeneratedProgramsAreSoundAndValidate) {
    CLogCatcher quiet;  // the table's unhandled and invalid entries log
    unsigned refusedVs2 = 0;
    for (size_t l = 0; l < kDxShOutLists.size(); ++l) {
        for (const uint32_t fvf : kDxShOutFormats) {
            for (const uint32_t key : kDxShOutKeys) {
                for (const uint32_t model : {0x200u, 0x300u}) {
                    SCOPED_TRACE(testing::Message() << "list " << l << " fvf " << std::hex << fvf
                                                    << " key " << key << " model " << model);
                    const std::vector<TexGenEntry>& list = kDxShOutLists[l];
                    TFArray<uint32_t> output, bindings;
                    ASSERT_TRUE(DxGenVS(&output, &bindings, key, fvf, uint32_t(list.size()),
                                        list.data(), 10, 0, model));
                    SD3dShaderProgram program;
                    const HRESULT parsed = D3dShaderParse(output.Ptr(), D3D_SHADER_VERTEX, &program);
                    // Only this combination is tolerated: model 0x200, a refused program, and a
                    // temporary numbered 12 or above, as r0 to r11 are the twelve available. Any
                    // other parse failure reaches the ASSERT below and ends the test.
                    if (parsed != S_OK && model == 0x200 && DxShOutTopTemp(output) >= 12) {
                        // Past vs_2_0's twelve temporaries: the device refuses, and the
                        // cache reduces the key.
                        ++refusedVs2;
                        continue;
                    }
                    ASSERT_EQ(parsed, S_OK);
                    EXPECT_EQ(program.major, model == 0x300 ? 3 : 2);
                    // Comparing with an empty list, instead of testing for emptiness, makes a
                    // failure print the fault descriptions themselves.
                    EXPECT_EQ(DxShOutFaults(program, {bindings.begin(), bindings.end()}),
                              std::vector<std::string>{});
                }
            }
        }
    }
    // The heavy lists on skinned vertices only.
    EXPECT_LE(refusedVs2, 4u);
}

// ---- Values on the reference interpreter ----

namespace {

using DxShOutVec = std::array<float, 4>;

// One generated program run on one vertex: constants by id (or named token),
// row by row; the vertex's position in v0 and normal in v3.
struct DxShOutRun {
    // Keyed by the id found in the binding list, so a test does not need to know which register
    // the generator picked. An entry may have fewer rows than the binding asks for; the remaining
    // registers then keep their initial contents.
    std::map<uint32_t, std::vector<DxShOutVec>> constants;
    DxShOutVec position = {0.5f, -0.25f, 1.0f, 1.0f};
    DxShOutVec normal = {0.0f, 0.6f, 0.8f, 0.0f};

    DxShOutRun() {
        // Object to world: a translation by (1, 2, 3); world to view: z up
        // becomes view depth with an offset.
        constants[DX_CONST_WORLD] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
        // These rows must equal the view rows applied to the world rows, because programs reach
        // view space by either path. The default position (0.5, -0.25, 1) is (1.5, 1.75, 4) in the
        // world, and both paths lead to (1.5, 4, 6.75) in view space.
        constants[DX_CONST_WORLD_VIEW] = {{1, 0, 0, 1}, {0, 0, 1, 3}, {0, 1, 0, 7}};
        constants[DX_CONST_VIEW] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 5}};
        constants[DX_CONST_WORLD_VIEW_PROJ] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        constants[DX_CONST_EYE_POS] = {{-2.0f, 1.0f, 6.0f, 1.0f}};
        // Has unit length, 0.2304 + 0.36 + 0.4096 = 1. The sun haze relies on this when it takes 1
        // - z * z as the squared horizontal length.
        constants[DX_CONST_LIGHT_DIR] = {{0.48f, 0.6f, 0.64f, 0.0f}};
    }
    // Repeats the translation of the world rows set in the constructor, so the two have to be
    // changed together.
    DxShOutVec World() const {
        return {position[0] + 1, position[1] + 2, position[2] + 3, 1.0f};
    }

    // The output of texture coordinate usage `index`.
    DxShOutVec Output(uint32_t key, uint32_t fvf, std::vector<TexGenEntry> entries,
                      uint32_t model, uint8_t index = 0) const {
        TFArray<uint32_t> output, bindings;
        EXPECT_TRUE(DxGenVS(&output, &bindings, key, fvf, uint32_t(entries.size()),
                            entries.data(), 10, 0, model));
        SD3dShaderProgram program;
        EXPECT_EQ(D3dShaderParse(output.Ptr(), D3D_SHADER_VERTEX, &program), S_OK);
        STestVertexRun run;
        for (unsigned i = 0; i + 1 < bindings.Count(); i += 2) {
            const auto found = constants.find(bindings[i]);
            const uint32_t reg = bindings[i + 1] & 0xFFFF, count = bindings[i + 1] >> 16;
            // Copies the rows of one binding to the registers it names. Ids without an entry in
            // the map are skipped, and neither the bound count nor the available rows are
            // exceeded.
            for (uint32_t r = 0; found != constants.end() && r < count && r < found->second.size(); ++r)
                std::copy_n(found->second[r].data(), 4, run.constants.f[reg + r]);
        }
        // Only position and normal are supplied. A test that uses this struct with other vertex
        // inputs would have to fill their registers here too.
        std::copy_n(position.data(), 4, run.inputs[0]);
        std::copy_n(normal.data(), 4, run.inputs[3]);
        EXPECT_TRUE(TestShaderRunVertex(program, &run));
        // Looks the output up by usage and index and not by register number, so the same call
        // serves both models.
        const float* value = TestShaderVertexOutput(program, run, D3DDECLUSAGE_TEXCOORD, index);
        EXPECT_NE(value, nullptr);
        // The check before does not stop the function, so a missing output gives zeros here
        // instead of a read through a null pointer.
        return value ? DxShOutVec{value[0], value[1], value[2], value[3]} : DxShOutVec{};
    }
};

float DxShOutDot3(const DxShOutVec& a, const DxShOutVec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
float DxShOutClamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

void DxShOutExpectNear(const DxShOutVec& actual, const DxShOutVec& expected) {
    // An absolute tolerance: the program works in another order than the C++ formulas and uses
    // approximating instructions such as rsq, so exact equality cannot be expected.
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "component " << i;
}

constexpr uint32_t kDxShOutLitFvf = DX_FVF_POSITION | DX_FVF_NORMAL;

void DxShOutSetTwoLights(DxShOutRun* r) {
    // The lights are chosen to take different paths at the default vertex. Light 0 faces the
    // surface from about 6.58 away, so its falloff is (12 - 6.58) * 0.125, about 0.68. Light 1
    // lies behind it with a cosine of about -0.45, and its falloff is clamped to 1; it contributes
    // only when the lighting wraps.
    r->constants[DX_CONST_LIGHT_POINT_POS] = {{3, 4, 10, 12}};
    r->constants[DX_CONST_LIGHT_POINT_COLOR] = {{1.0f, 0.5f, 0.25f, 0.125f}};
    r->constants[DX_CONST_LIGHT_POINT_POS + 1] = {{-1, 2, 2, 9}};
    r->constants[DX_CONST_LIGHT_POINT_COLOR + 1] = {{0.2f, 0.4f, 0.8f, 0.5f}};
}

// The direction to point light i, normalized into d; answers its range
// falloff saturate((far - distance) * colour.w).
float DxShOutLightDir(const DxShOutRun& r, unsigned i, DxShOutVec* d) {
    const DxShOutVec world = r.World();
    // at() is used because the run is const, and it throws if the light was not set, so
    // DxShOutSetTwoLights has to be called first. The light must not coincide with the vertex, or
    // the division below would be by zero.
    const DxShOutVec& light = r.constants.at(DX_CONST_LIGHT_POINT_POS + i)[0];
    const DxShOutVec& color = r.constants.at(DX_CONST_LIGHT_POINT_COLOR + i)[0];
    *d = {light[0] - world[0], light[1] - world[1], light[2] - world[2], 0};
    const float distance = std::sqrt(DxShOutDot3(*d, *d));
    for (float& c : *d)
        c /= distance;
    return DxShOutClamp01((light[3] - distance) * color[3]);
}

}  // namespace

TEST(DxShaderGenOutputs, PointLightingValues) {
    DxShOutRun r;
    DxShOutSetTwoLights(&r);
    for (const bool wrap : {false, true}) {
        // w starts at 1 and is not touched by the loop over three components, which matches the
        // alpha that the program sets after the last light.
        DxShOutVec expected = {0, 0, 0, 1};
        for (unsigned i = 0; i < 2; ++i) {
            const DxShOutVec& color = r.constants[DX_CONST_LIGHT_POINT_COLOR + i][0];
            DxShOutVec d;
            const float range = DxShOutLightDir(r, i, &d);
            float f = DxShOutDot3(r.normal, d);
            if (wrap) {
                // For light 1 the cosine of about -0.45 becomes 0.73 after the first line and 0.47
                // after the second, while without wrapping the max below reduces it to 0. This is
                // what makes the two runs differ.
                f = 1.0f - (f * 0.5f + 0.5f);
                f = 1.0f - f * f;
            }
            f = std::max(f, 0.0f) * range;
            for (unsigned c = 0; c < 3; ++c)
                expected[c] += f * color[c];
        }
        for (const uint32_t model : {0x200u, 0x300u}) {
            SCOPED_TRACE(testing::Message() << "wrap " << wrap << " model " << model);
            const uint32_t kind = wrap ? 27 : 28;
            DxShOutExpectNear(r.Output(2u << VSKEY_POINT_LIGHT_COUNT_SHIFT, kDxShOutLitFvf,
                                       {kind | CDxShaderGen::TEXGEN_FOUR}, model),
                              expected);
        }
    }
}

TEST(DxShaderGenOutputs, HazeValues) {
    DxShOutRun r;
    r.constants[DX_CONST_GLOBAL] = {{0.2f, 0.3f, 0.4f, 0.9f}};
    r.constants[DX_CONST_GLOBAL + 1] = {{0.05f, 0.1f, 0.15f, 0.2f}};
    r.constants[DX_CONST_GLOBAL + 2] = {{0.6f, 0.7f, 0.8f, 0.5f}};
    r.constants[DX_CONST_GLOBAL + 3] = {{0.1f, 0, 0, 0}};
    r.constants[DX_CONST_GLOBAL + 4] = {{0.05f, -0.1f, 0.2f, -0.3f}};
    r.constants[DX_CONST_GLOBAL + 5] = {{0.75f, 0.25f, 0, 0}};
    // The names follow the ids 55 to 60 used in the binding checks above, which are consecutive
    // from DX_CONST_GLOBAL.
    const DxShOutVec k55 = r.constants[DX_CONST_GLOBAL][0], k56 = r.constants[DX_CONST_GLOBAL + 1][0];
    const DxShOutVec k57 = r.constants[DX_CONST_GLOBAL + 2][0], k58 = r.constants[DX_CONST_GLOBAL + 3][0];
    const DxShOutVec k59 = r.constants[DX_CONST_GLOBAL + 4][0], k60 = r.constants[DX_CONST_GLOBAL + 5][0];
    const DxShOutVec world = r.World(), eye = r.constants[DX_CONST_EYE_POS][0];
    const DxShOutVec light = r.constants[DX_CONST_LIGHT_DIR][0];
    const DxShOutVec ray = {world[0] - eye[0], world[1] - eye[1], world[2] - eye[2], 0};
    const float d = std::sqrt(DxShOutDot3(ray, ray));
    // The distance and height falloffs of modes 1 and 3 (expp is 2 to the power).
    const float fd = 1.0f - DxShOutClamp01(std::exp2(-(d * k59[0] + k59[1])));
    // The world height is 4, so the exponent is -(4 * 0.2 - 0.3) = -0.5 and the haze is 1 - 0.707
    // = 0.293. The eye distance of about 4.1 gives a distance haze of about 0.07. Both lie inside
    // 0..1, so the clamps do not hide a slip in the formulas.
    const float fh = 1.0f - DxShOutClamp01(std::exp2(-(world[2] * k59[2] + k59[3])));
    DxShOutVec expected[4];
    expected[0] = {0, 0, 0, 0};
    {
        // View depth: row 2 of the world-view rows.
        const float depth = r.position[1] + 7;
        // The depth is -0.25 + 7 = 6.75, so the factor is 6.75 * 0.05 - 0.1 = 0.2375, and it
        // multiplies the colour as well as filling w.
        const float w = DxShOutClamp01(depth * k59[0] + k59[1]);
        expected[2] = {k55[0] * w, k55[1] * w, k55[2] * w, w};
    }
    {
        const float height = fh * std::min(d * k58[0], 1.0f);
        const float near = 1.0f - fd;
        DxShOutVec b, c, e;
        for (unsigned i = 0; i < 4; ++i)
            b[i] = near * k55[i] + k56[i];
        // The caps of mode 1. Here b[3] is about 1.04 and K57.w is 0.5, both above the haze
        // factors, so the factors pass through unchanged.
        c[3] = std::min(fd, b[3]);
        e[3] = std::min(height, k57[3]);
        for (unsigned i = 0; i < 3; ++i) {
            c[i] = b[i] * c[3];
            e[i] = k57[i] * e[3];
        }
        for (unsigned i = 0; i < 4; ++i)
            expected[1][i] = e[i] * (1.0f - fd) + c[i];
    }
    {
        // The ray is divided by its full length and only the light by its horizontal length, as in
        // the emitted code. The result is about 0.68, and with K60 it gives a sun factor of about
        // 0.76.
        const float cosine = (light[0] * ray[0] / d + light[1] * ray[1] / d) /
                             std::sqrt(1.0f - light[2] * light[2]);
        const float sun = DxShOutClamp01(cosine * k60[0] + k60[1]);
        // The clamp is applied to the whole product, where mode 1 limits d * K58.x before
        // multiplying.
        const float height = DxShOutClamp01(fh * d * k58[0]);
        DxShOutVec b, e;
        b[3] = fd;
        e[3] = height;
        for (unsigned i = 0; i < 3; ++i) {
            b[i] = (sun * k55[i] + k56[i]) * fd;
            e[i] = k57[i] * height;
        }
        for (unsigned i = 0; i < 4; ++i)
            expected[3][i] = e[i] * (1.0f - fd) + b[i];
    }
    for (const uint32_t mode : {0u, 1u, 2u, 3u}) {
        for (const uint32_t model : {0x200u, 0x300u}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " model " << model);
            DxShOutExpectNear(r.Output(mode << VSKEY_HAZE_MODE_SHIFT, kDxShOutLitFvf,
                                       {26 | CDxShaderGen::TEXGEN_FOUR}, model),
                              expected[mode]);
        }
    }
}

TEST(DxShaderGenOutputs, ReflectedEyeDirectionValues) {
    DxShOutRun r;
    const DxShOutVec world = r.World(), eye = r.constants[DX_CONST_EYE_POS][0];
    DxShOutVec v = {eye[0] - world[0], eye[1] - world[1], eye[2] - world[2], 0};
    const float length = std::sqrt(DxShOutDot3(v, v));
    for (float& c : v)
        c /= length;
    // The world normal equals the object normal (the world rows only translate).
    const float dot = DxShOutDot3(v, r.normal);
    DxShOutVec expected;
    // The formula written out as 2(V.N)N - V, where the emitted code gets there through a negated
    // dot product.
    for (unsigned i = 0; i < 3; ++i)
        expected[i] = 2 * dot * r.normal[i] - v[i];
    expected[3] = 0;
    const TexGenEntry entry = DxShOutEntry(8, 3, CDxShaderGen::TEXGEN_REFLECT);
    for (const uint32_t model : {0x200u, 0x300u}) {
        SCOPED_TRACE(model);
        const DxShOutVec value = r.Output(0, kDxShOutLitFvf, {entry}, model);
        // The entry requests a three-component vector, so the fourth component of the output is
        // replaced by 0 and takes no part in the comparison.
        DxShOutExpectNear({value[0], value[1], value[2], 0}, expected);
    }
}

TEST(DxShaderGenOutputs, ShLightingValues) {
    DxShOutRun r;
    DxShOutSetTwoLights(&r);
    DxShOutVec channels[3] = {};  // red, green, blue
    for (unsigned i = 0; i < 2; ++i) {
        const DxShOutVec& color = r.constants[DX_CONST_LIGHT_POINT_COLOR + i][0];
        DxShOutVec d;
        const float range = DxShOutLightDir(r, i, &d);
        // Half the cosine plus a half, without the squaring that the wrapped point lights add. A
        // light at right angles to the normal therefore still counts with 0.5.
        const float facing = DxShOutDot3(r.normal, d) * 0.5f + 0.5f;
        const DxShOutVec basis = {d[0] * 0.488603f, d[1] * 0.488603f, d[2] * 0.488603f, 0.282095f};
        for (unsigned c = 0; c < 3; ++c) {
            for (unsigned k = 0; k < 4; ++k)
                channels[c][k] += basis[k] * range * facing * color[c];
        }
    }
    const std::vector<TexGenEntry> entries = {19, 20, 21};  // blue, green, red
    for (const uint32_t model : {0x200u, 0x300u}) {
        for (uint8_t index = 0; index < 3; ++index) {
            SCOPED_TRACE(testing::Message() << "model " << model << " output " << int(index));
            const DxShOutVec value =
                r.Output(2u << VSKEY_POINT_LIGHT_COUNT_SHIFT, kDxShOutLitFvf, entries, model, index);
            // Output 0 is blue, 1 is green and 2 is red, while the array runs from red to blue, so
            // the index is reversed.
            DxShOutExpectNear(value, channels[2 - index]);
        }
    }
}

TEST(DxShaderGenOutputs, DistanceBandValues) {
    DxShOutRun r;
    // Colours and band distances within 36 below the horizontal eye
    // distance (3.58), so that every band has a weight between 0 and 1.
    const DxShOutVec bands[6] = {{0.9f, 0.1f, 0.1f, -30.0f}, {0.1f, 0.9f, 0.1f, -24.0f},
                                 {0.1f, 0.1f, 0.9f, -16.0f}, {0.5f, 0.5f, 0.1f, -9.0f},
                                 {0.1f, 0.5f, 0.5f, -3.0f},  {0.02f, 0.3f, 0.7f, 2.0f}};
    for (unsigned i = 0; i < 6; ++i)
        r.constants[CDxShaderGen::s_distanceBandTokens[i]] = {bands[i]};
    const DxShOutVec world = r.World(), eye = r.constants[DX_CONST_EYE_POS][0];
    const float h = std::hypot(eye[0] - world[0], eye[1] - world[1]);
    const float slope = std::bit_cast<float>(0xBCE38E39u);
    // Begins with the mid grey that the program loads before its first lrp. w belongs to no band
    // weight: it is 3.58 * 0.02 + 0.3, about 0.37.
    DxShOutVec expected = {0.5f, 0.5f, 0.5f, h * bands[5][0] + bands[5][1]};
    // The index is signed because the loop ends below zero; an unsigned one would wrap around and
    // never stop.
    for (int i = 5; i >= 0; --i) {
        // Equals saturate((h - band.w) / 36): 0 up to the band's distance and 1 from 36 units
        // beyond it. Band 3 at -9 gives 12.58 / 36, about 0.35, so its colour enters with a weight
        // of 0.65.
        const float f = 1.0f - DxShOutClamp01((h - bands[i][3]) * slope + 1.0f);
        for (unsigned c = 0; c < 3; ++c)
            expected[c] = f * expected[c] + (1.0f - f) * bands[i][c];
    }
    for (float& c : expected)
        c = DxShOutClamp01(c);
    for (const uint32_t model : {0x200u, 0x300u}) {
        SCOPED_TRACE(model);
        DxShOutExpectNear(r.Output(0, kDxShOutLitFvf, {24 | CDxShaderGen::TEXGEN_FOUR}, model),
                          expected);
    }
}
