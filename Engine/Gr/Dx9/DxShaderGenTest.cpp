/*
 * Checks the vertex shader generator in several ways: exact token streams, structural rules over
 * many keys and formats, disassembled listings, and programs run on an interpreter. Whole requests
 * go through DxSgtGenerate, which copies tokens and bindings into a DxSgtResult. The allocator and
 * final-pass tests drive a CDxShaderGen through DxSgtBench, which begins the program on
 * construction and ends it in Finish. DxSgtRead splits a stream into declarations, literals and
 * instructions, and DxSgtCheckStructure walks these against the binding list, holding named
 * constants and literals below c61 and bones from c61 up. DxSgtRun finds constants through the
 * same list and needs them and the inputs set before Position runs the program.
 */
#include "Engine/Gr/Dx9/DxShaderGen.h"

#include "Kits/D3d9/D3d9ShaderAsm.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestShaderInterp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Tokens = std::vector<uint32_t>;

// ---- Encodings written from the token format ----

uint32_t DxSgtReg(uint32_t type, uint32_t number) { return D3dShaderRegister(type, number); }
// A destination token is the register token with a write mask or'ed in; the default writes all
// four components, and D3DSP_WRITEMASK_0 << k selects component k.
uint32_t DxSgtDst(uint32_t type, uint32_t number, uint32_t mask = D3DSP_WRITEMASK_ALL) {
    return DxSgtReg(type, number) | mask;
}
// A source token carries a swizzle where a destination has its mask. The default reads xyzw in
// place; a replicate swizzle feeds one component to all four lanes, which is how single literals
// are read.
uint32_t DxSgtSrc(uint32_t type, uint32_t number, uint32_t swizzle = D3DSP_NOSWIZZLE) {
    return DxSgtReg(type, number) | swizzle;
}
// A def instruction stores its values as raw IEEE bits, so the float is copied bit for bit; a cast
// would turn 1.0f into 1 rather than 0x3F800000.
uint32_t DxSgtFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
// The leading token holds the opcode in its low half and the operand count 5 in its length bits:
// one destination and four floats. A def therefore takes six tokens in the stream.
void DxSgtAppendDef(Tokens* tokens, unsigned reg, float x, float y, float z, float w) {
    tokens->insert(tokens->end(), {0x05000051u, DxSgtDst(D3DSPR_CONST, reg), DxSgtFloat(x),
                                   DxSgtFloat(y), DxSgtFloat(z), DxSgtFloat(w)});
}
// Length 2 here: the usage token, then the input register with a full write mask. With its opcode
// token a declaration takes three tokens.
void DxSgtAppendDcl(Tokens* tokens, uint32_t usage, uint32_t index, uint32_t reg) {
    tokens->insert(tokens->end(), {0x0200001Fu, D3dShaderDclUsage(usage, index),
                                   DxSgtDst(D3DSPR_INPUT, reg)});
}

// ---- Generation ----

struct DxSgtResult {
    // Stays false when the generator refused the request; DxSgtGenerate does not check it, so a
    // caller has to test it before trusting the two vectors.
    bool ok = false;
    Tokens tokens;
    Tokens bindings;
};

// The defaults describe a vs_2_0 program with a palette of ten bones and file id 0. The palette of
// ten matches the default of DxSgtExpect; a test that changes one and then checks the structure
// must change the other.
DxSgtResult DxSgtGenerate(uint32_t key, uint32_t fvf, std::vector<TexGenEntry> texGen = {},
                          uint32_t model = 0x200, uint32_t palette = 10, uint32_t fileId = 0) {
    TFArray<uint32_t> output;
    TFArray<uint32_t> bindings;
    DxSgtResult result;
    // With no entries the count is 0 and the data pointer may be null, so the generator is relied
    // on not to read entries beyond the count.
    result.ok = DxGenVS(&output, &bindings, key, fvf, uint32_t(texGen.size()), texGen.data(),
                        palette, fileId, model);
    result.tokens.assign(output.begin(), output.end());
    result.bindings.assign(bindings.begin(), bindings.end());
    return result;
}

// A generator over an empty request, for the allocators and the final pass.
struct DxSgtBench {
    // The two arrays stand before gen on purpose. Members are built in declaration order, and the
    // initialiser of gen calls Request, which takes the addresses of both arrays.
    TFArray<uint32_t> output;
    TFArray<uint32_t> bindings;
    CDxShaderGen gen;

    explicit DxSgtBench(uint32_t fvf = DX_FVF_POSITION, uint32_t key = 0, uint32_t palette = 10)
        : gen(Request(fvf, key, palette)) {
        // Starts the stream, so a test can call Emit or an allocator straight away. The version
        // token is already in place then, which the token counts in the overflow tests include.
        gen.BeginProgram();
    }
    // Runs while gen is still being built, so it may touch output and bindings but nothing of gen.
    // The fields it does not set keep the defaults of SDxShaderGenRequest.
    SDxShaderGenRequest Request(uint32_t fvf, uint32_t key, uint32_t palette) {
        SDxShaderGenRequest request;
        request.output = &output;
        request.bindings = &bindings;
        request.key = key;
        request.vertexFormat = fvf;
        request.bonePaletteSize = palette;
        return request;
    }
    // Ends the program, which runs the final pass: literals get their real registers, def
    // instructions are inserted and temporaries are merged. Call it once, after the last Emit.
    // Tests that expect a failure call gen.EndProgram themselves, since this one demands success.
    Tokens Finish() {
        EXPECT_TRUE(gen.EndProgram());
        return Tokens(output.begin(), output.end());
    }
};

// ---- Reading programs back ----

struct DxSgtInstr {
    // One decoded instruction. The vectors src and address run in parallel, so address[s] belongs
    // to src[s] and is 0 for a source without relative addressing.
    uint32_t opcode = 0;
    uint32_t dst = 0;
    std::vector<uint32_t> src;
    std::vector<uint32_t> address;  // per source: its address token or 0
};

// The stream sorted by kind, with the order kept within each vector. Only instrs holds executable
// instructions, so an index into it is not a token index and does not count def or dcl.
struct DxSgtProgram {
    bool wellFormed = false;
    std::vector<std::pair<uint32_t, uint32_t>> dcls;  // usage token, register token
    std::vector<uint32_t> defs;                        // def registers
    std::vector<DxSgtInstr> instrs;
};

// Walks the tokens from one instruction to the next by their length fields. Any inconsistency ends
// the walk with wellFormed still false, and an empty stream leaves it false too, so callers test
// the flag before they rely on the rest.
DxSgtProgram DxSgtRead(const Tokens& t) {
    DxSgtProgram program;
    // Index 0 is the version token, which has no length field to step over.
    size_t i = 1;
    while (i < t.size()) {
        const uint32_t token = t[i];
        if (token == D3D_END_TOKEN) {
            // The end token must also be the last one; anything after it makes the stream
            // malformed.
            program.wellFormed = i + 1 == t.size();
            break;
        }
        const uint32_t length = D3dShaderLength(token);
        // Besides keeping the operands within the vector, this leaves room for an end token behind
        // them. A length of 0 is refused as well, because the code below reads t[i + 1] as a
        // destination or register.
        if (i + length >= t.size() || length < 1)
            break;
        const uint32_t opcode = D3dShaderOpcode(token);
        if (opcode == D3DSIO_DCL) {
            program.dcls.push_back({t[i + 1], t[i + 2]});
        } else if (opcode == D3DSIO_DEF) {
            program.defs.push_back(D3dShaderRegisterNumber(t[i + 1]));
        } else {
            DxSgtInstr instr;
            instr.opcode = opcode;
            instr.dst = t[i + 1];
            // A relatively addressed source takes two tokens, the register and then its address
            // register. For dp4 r0.x, v0, c61[a0.x] the length is 4, and the loop yields two
            // sources with addresses 0 and a0.x. The extra step of j keeps the address token from
            // being taken for a third source.
            for (size_t j = i + 2; j <= i + length; ++j) {
                instr.src.push_back(t[j]);
                const bool relative = t[j] & D3DSHADER_ADDRMODE_RELATIVE;
                // The bound on j protects the last operand: a relative flag with no token behind
                // it gives address 0 instead of reading into the next instruction.
                instr.address.push_back(relative && j < i + length ? t[j + 1] : 0);
                j += relative ? 1 : 0;
            }
            program.instrs.push_back(instr);
        }
        i += 1 + length;
    }
    return program;
}

// Two bits per lane give the source component that the lane reads. With no swizzle lane 2 gives 2
// (z); with the red replicate swizzle each lane gives 0.
unsigned DxSgtSwizzleLane(uint32_t token, unsigned lane) {
    return (token >> (D3DSP_SWIZZLE_SHIFT + 2 * lane)) & 3;
}

// Components of source s that instruction reads.
uint32_t DxSgtReadMask(const DxSgtInstr& instr, size_t s) {
    const uint32_t token = instr.src[s];
    // Componentwise instructions read a lane just where they write one, so the write mask is the
    // starting point. For mul r3.xyz, r3, r3.w the lanes are 0x7; the first source then reads 0x7
    // and the second, replicated from w, reads 0x8.
    uint32_t lanes = (instr.dst & D3DSP_WRITEMASK_ALL) >> D3DSP_WRITEMASK_SHIFT;
    switch (instr.opcode) {
    // A dot product reads a fixed set of lanes however few components it writes: dp3 r1.x still
    // needs x, y and z of both sources.
    case D3DSIO_DP3: lanes = 0x7; break;
    // These read without regard to the write mask. For the scalar ones a replicate swizzle maps
    // all four lanes onto a single component, so rsq r1.x, r1.x still comes out as a read of x
    // alone.
    case D3DSIO_DP4: case D3DSIO_TEXLDL: case D3DSIO_RCP: case D3DSIO_RSQ: case D3DSIO_EXPP:
        lanes = 0xF; break;
    default: break;
    }
    uint32_t mask = 0;
    for (unsigned lane = 0; lane < 4; ++lane) {
        if (lanes & (1u << lane))
            mask |= 1u << DxSgtSwizzleLane(token, lane);
    }
    return mask;
}

// What a request must show whatever its features.
struct DxSgtExpect {
    // Bit n stands for input register vn: 0x1 | 0x80 demands exactly v0 and v7, and an extra
    // declaration fails just as an absent one does.
    uint32_t inputs = 0;  // mask of declared v registers
    uint32_t palette = 10;
};

// Checks the program's structure: declared inputs, bindings, constant
// ranges, every read of a temporary, a0 or input after its write or dcl.
void DxSgtCheckStructure(const DxSgtResult& result, const DxSgtExpect& expect) {
    // A failed ASSERT leaves this helper but not the test that called it, so a caller that must
    // stop has to look at HasFailure itself.
    ASSERT_TRUE(result.ok);
    const DxSgtProgram program = DxSgtRead(result.tokens);
    ASSERT_TRUE(program.wellFormed);

    uint32_t inputs = 0;
    for (const auto& dcl : program.dcls) {
        if (D3dShaderRegisterType(dcl.second) == D3DSPR_INPUT)
            inputs |= 1u << D3dShaderRegisterNumber(dcl.second);
    }
    EXPECT_EQ(inputs, expect.inputs);

    // Bindings: one pair per id, disjoint ranges below c61, bones at c61.
    ASSERT_EQ(result.bindings.size() % 2, 0u);
    // Who holds each constant register: -1 for nobody, an id from the binding list, or -2 for a
    // def literal. It turns overlaps into a lookup and later shows whether a read constant has a
    // value at all.
    std::vector<int> owner(256, -1);
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < result.bindings.size(); i += 2) {
        const uint32_t id = result.bindings[i];
        // The second word of a binding packs the first register into its low half and the register
        // count into its high half: 4 | 1u << 16 is one register at c4.
        const uint32_t reg = result.bindings[i + 1] & 0xFFFF;
        const uint32_t count = result.bindings[i + 1] >> 16;
        // Built-in ids are bound once; a named token once per block that reads it.
        for (uint32_t seen : ids)
            EXPECT_TRUE(seen != id || id >= DX_CONST_COUNT) << "id " << id << " bound twice";
        ids.push_back(id);
        // Bones get three registers each, so a palette of 10 must be bound as 30 registers from
        // c61. They are not entered in owner, so a bone register read without an address register
        // is reported further down as neither bound nor defined.
        if (id == DX_CONST_BONES) {
            EXPECT_EQ(reg, 61u);
            EXPECT_EQ(count, 3 * expect.palette);
            continue;
        }
        EXPECT_LE(reg + count, 61u) << "id " << id;
        for (uint32_t r = reg; r < reg + count && r < owner.size(); ++r) {
            EXPECT_EQ(owner[r], -1) << "c" << r << " bound twice";
            owner[r] = int(id);
        }
    }
    // Runs after all bindings are entered, so a literal that lands on a named constant is found
    // whichever of the two the generator allotted first.
    for (uint32_t def : program.defs) {
        ASSERT_LT(def, owner.size());
        EXPECT_EQ(owner[def], -1) << "c" << def << " is bound and defined";
        EXPECT_LT(def, 61u);
        owner[def] = -2;
    }

    // One mask of written components per temporary. The program is read as a straight line, with
    // no notion of branches. A component counts as written once any earlier instruction has set
    // it.
    uint32_t tempWritten[32] = {};
    uint32_t addressWritten = 0;
    for (size_t n = 0; n < program.instrs.size(); ++n) {
        const DxSgtInstr& instr = program.instrs[n];
        // Sources are checked before the destination mask of the same instruction is recorded. An
        // add r1.x, r1.x, r1.y with r1.x unset is therefore caught instead of excusing itself by
        // its own write.
        for (size_t s = 0; s < instr.src.size(); ++s) {
            const uint32_t token = instr.src[s];
            const uint32_t type = D3dShaderRegisterType(token);
            const uint32_t number = D3dShaderRegisterNumber(token);
            const uint32_t read = DxSgtReadMask(instr, s);
            if (type == D3DSPR_TEMP) {
                ASSERT_LT(number, 32u);
                // A texgen output may pass on components its value leaves
                // unset (x of a depth in an xy output); a computation may not.
                const bool output = D3dShaderRegisterType(instr.dst) != D3DSPR_TEMP &&
                                    D3dShaderRegisterType(instr.dst) != D3DSPR_ADDR;
                // For an output one written component among those read is enough. With just r1.x
                // written, a mov to o1.xy reads 0x3, finds 0x1 and passes, whereas the same read
                // into a temporary needs 0x3 and fails. If nothing that is read was written, the
                // output fails as well.
                const uint32_t needed = output ? (tempWritten[number] & read ? 0u : read) : read;
                EXPECT_EQ(tempWritten[number] & needed, needed)
                    << "instruction " << n << " reads r" << number << " before its write";
            } else if (type == D3DSPR_INPUT) {
                EXPECT_TRUE(inputs & (1u << number)) << "v" << number << " not declared";
            } else if (type == D3DSPR_CONST && instr.address[s]) {
                // The address token has a swizzle of its own, and its first lane names the
                // component of a0 used as index. That component must have been set by an earlier
                // mova.
                const uint32_t component = DxSgtSwizzleLane(instr.address[s], 0);
                EXPECT_TRUE(addressWritten & (1u << component)) << "a0 read before mova";
                // The base register of a relative read must lie inside the palette, c61 to c90 for
                // ten bones. The index that is added at run time is not known here.
                EXPECT_GE(number, 61u);
                EXPECT_LT(number, 61u + 3 * expect.palette);
            } else if (type == D3DSPR_CONST) {
                ASSERT_LT(number, owner.size());
                EXPECT_NE(owner[number], -1) << "c" << number << " is neither bound nor defined";
            } else {
                // The one other register type let through is a sampler, and just as an operand of
                // texldl.
                EXPECT_TRUE(type == D3DSPR_SAMPLER && instr.opcode == D3DSIO_TEXLDL)
                    << "instruction " << n << " reads register type " << type;
            }
        }
        const uint32_t mask = (instr.dst & D3DSP_WRITEMASK_ALL) >> D3DSP_WRITEMASK_SHIFT;
        const uint32_t type = D3dShaderRegisterType(instr.dst);
        EXPECT_TRUE(type == D3DSPR_TEMP || type == D3DSPR_ADDR || type == D3DSPR_RASTOUT ||
                    type == D3DSPR_ATTROUT || type == D3DSPR_OUTPUT)
            << "instruction " << n << " writes register type " << type;
        // Recorded last, so that the write counts from the next instruction on. Masks are or'ed
        // together because a vector is often built one component at a time, as by three dp4 into
        // x, y and z.
        if (type == D3DSPR_TEMP && D3dShaderRegisterNumber(instr.dst) < 32)
            tempWritten[D3dShaderRegisterNumber(instr.dst)] |= mask;
        if (type == D3DSPR_ADDR && instr.opcode == D3DSIO_MOVA)
            addressWritten |= mask;
    }
}

}  // namespace

// ---- Exact programs ----

// No texgen entries, no deformers, no fixed w: the literal 0.0 still gets a
// def register, right after the four registers of the object-to-clip matrix.
TEST(DxShaderGen, PlainPositionHasZeroLiteralAfterBuiltins) {
    // With no deformer the position goes straight from v0 through the object-to-clip matrix, so
    // the whole program is one def, one dcl and four dp4 with no temporary.
    const DxSgtResult result = DxSgtGenerate(0, DX_FVF_POSITION);
    ASSERT_TRUE(result.ok);
    Tokens expected = {0xFFFE0200u};
    DxSgtAppendDef(&expected, 4, 0.0f, 0.0f, 0.0f, 0.0f);
    DxSgtAppendDcl(&expected, D3DDECLUSAGE_POSITION, 0, 0);
    // Row k of the matrix, in ck, gives component k of the position. The rows are bound at c0 to
    // c3, which is why the literal register is c4.
    for (unsigned k = 0; k < 4; ++k)
        expected.insert(expected.end(),
                        {0x03000009u, DxSgtDst(D3DSPR_RASTOUT, 0, D3DSP_WRITEMASK_0 << k),
                         DxSgtSrc(D3DSPR_INPUT, 0), DxSgtSrc(D3DSPR_CONST, k)});
    expected.push_back(0x0000FFFFu);
    EXPECT_EQ(result.tokens, expected);
    EXPECT_EQ(result.bindings, (Tokens{DX_CONST_WORLD_VIEW_PROJ, 0 | 4u << 16}));
    // Guards the hand-built expectation: the version is token 0 and the def takes tokens 1 to 6,
    // so its register is token 2 and the first dcl opcode token 7.
    EXPECT_EQ(expected[2], 0xA00F0004u);  // def c4 with mask .xyzw
    EXPECT_EQ(expected[7], 0x0200001Fu);  // dcl
}

// One-bone skinning: the index times 3 into a0.x, the bone rows read at
// c[a0.x + 61 + k], the bones bound at c61 with three registers per bone.
TEST(DxShaderGen, SingleBoneSkinningReadsBonesAtC61) {
    // A palette of 7 instead of the default shows in the bindings as 21 registers, so a hard-wired
    // palette size would be noticed.
    const DxSgtResult result = DxSgtGenerate(0, DX_FVF_POSITION_BONE, {}, 0x200, 7);
    ASSERT_TRUE(result.ok);
    const uint32_t r0 = DxSgtReg(D3DSPR_TEMP, 0);
    const uint32_t a0x = DxSgtReg(D3DSPR_ADDR, 0) | D3DSP_REPLICATERED;
    Tokens expected = {0xFFFE0200u};
    // Literals in order of request: 3.0, 0.0, 1.0, padded with 0.0.
    DxSgtAppendDef(&expected, 4, 3.0f, 0.0f, 1.0f, 0.0f);
    DxSgtAppendDcl(&expected, D3DDECLUSAGE_POSITION, 0, 0);
    DxSgtAppendDcl(&expected, D3DDECLUSAGE_BLENDINDICES, 0, 1);
    // The bone index is scaled by 3, taken from c4.x, because a bone spans three registers: index
    // 5 becomes 15 and addresses c76 to c78.
    expected.insert(expected.end(), {0x03000005u, r0 | D3DSP_WRITEMASK_0,
                                     DxSgtSrc(D3DSPR_INPUT, 1, D3DSP_REPLICATERED),
                                     DxSgtSrc(D3DSPR_CONST, 4, D3DSP_REPLICATERED)});
    expected.insert(expected.end(), {0x0200002Eu, DxSgtDst(D3DSPR_ADDR, 0, D3DSP_WRITEMASK_0),
                                     r0 | D3DSP_REPLICATERED});
    // These dp4 have length 4 rather than 3, as the relative source brings its address token
    // along. Their results go into r0 again: once mova has copied the index to a0.x, r0.x is free.
    for (unsigned k = 0; k < 3; ++k)
        expected.insert(expected.end(),
                        {0x04000009u, r0 | (D3DSP_WRITEMASK_0 << k), DxSgtSrc(D3DSPR_INPUT, 0),
                         DxSgtSrc(D3DSPR_CONST, 61 + k) | D3DSHADER_ADDRMODE_RELATIVE, a0x});
    // The bone rows give just x, y and z, so w is set to the literal 1.0 in c4.z. Without it the
    // translation column of the clip matrix would be scaled by an undefined value.
    expected.insert(expected.end(), {0x02000001u, r0 | D3DSP_WRITEMASK_3,
                                     DxSgtSrc(D3DSPR_CONST, 4, D3DSP_REPLICATEBLUE)});
    for (unsigned k = 0; k < 4; ++k)
        expected.insert(expected.end(),
                        {0x03000009u, DxSgtDst(D3DSPR_RASTOUT, 0, D3DSP_WRITEMASK_0 << k),
                         r0 | D3DSP_NOSWIZZLE, DxSgtSrc(D3DSPR_CONST, k)});
    expected.push_back(0x0000FFFFu);
    EXPECT_EQ(result.tokens, expected);
    // The skinned position is already in world space, so the view-projection matrix is bound in
    // place of the object-to-clip one. Its binding stands second because the bones were asked for
    // first.
    EXPECT_EQ(result.bindings,
              (Tokens{DX_CONST_BONES, 61 | 21u << 16, DX_CONST_VIEW_PROJ, 0 | 4u << 16}));
}

// S = 3 scalars and P = 2 pair floats: the scalars are padded to 6 floats,
// two def registers follow the built-ins, the pair takes x and y of the
// first, negation survives the rewrite.
TEST(DxShaderGen, LiteralLayoutPairsFirstThenPaddedScalars) {
    // Until the final pass a literal has a provisional register number, scalars from 512 and pair
    // floats from 1024. The pass replaces these by a real register with a replicate swizzle, once
    // the number of named registers is known.
    DxSgtBench bench;
    const uint32_t view = bench.gen.GetBuiltinConst(DX_CONST_VIEW, 3);
    EXPECT_EQ(view, DxSgtReg(D3DSPR_CONST, 0));
    const uint32_t s0 = bench.gen.GetFloatConst(0.5f);
    const uint32_t s1 = bench.gen.GetFloatConst(2.0f);
    uint32_t px;
    uint32_t py;
    bench.gen.GetFloatPairConst(1.0f, 2.0f, &px, &py);
    const uint32_t s2 = bench.gen.GetFloatConst(7.0f);
    // Asking again for a pooled value returns the first number, so 7.0 becomes the third scalar
    // (514) and not the fourth.
    EXPECT_EQ(bench.gen.GetFloatConst(2.0f), s1);
    EXPECT_EQ(s0, DxSgtReg(D3DSPR_CONST, 512));
    EXPECT_EQ(s2, DxSgtReg(D3DSPR_CONST, 514));
    EXPECT_EQ(px, DxSgtReg(D3DSPR_CONST, 1024));
    EXPECT_EQ(py, DxSgtReg(D3DSPR_CONST, 1025));
    const uint32_t out = D3dShaderRegister(D3DSPR_RASTOUT, 0);
    bench.gen.Emit(D3DSIO_MAD, CDxShaderGen::Dst(out), CDxShaderGen::Src(px),
                   CDxShaderGen::Neg(py), CDxShaderGen::Src(s0));
    bench.gen.Emit(D3DSIO_MAD, CDxShaderGen::Dst(out), CDxShaderGen::Src(s1),
                   CDxShaderGen::Src(s2), CDxShaderGen::Src(view));
    const Tokens tokens = bench.Finish();

    Tokens expected = {0xFFFE0200u};
    // The three view registers take c0 to c2, so literals start at c3. The pair fills slots 0 and
    // 1, and scalar i goes to slot 2 + i: 0.5 to c3.z, 2.0 to c3.w, and 7.0 to slot 4, which is
    // c4.x. The last three floats are padding.
    DxSgtAppendDef(&expected, 3, 1.0f, 2.0f, 0.5f, 2.0f);
    DxSgtAppendDef(&expected, 4, 7.0f, 0.0f, 0.0f, 0.0f);
    const uint32_t oPos = DxSgtDst(D3DSPR_RASTOUT, 0);
    expected.insert(expected.end(),
                    {0x04000004u, oPos, DxSgtSrc(D3DSPR_CONST, 3, D3DSP_REPLICATERED),
                     DxSgtSrc(D3DSPR_CONST, 3, D3DSP_REPLICATEGREEN) | D3DSPSM_NEG,
                     DxSgtSrc(D3DSPR_CONST, 3, D3DSP_REPLICATEBLUE)});
    // The view constant keeps its register 0 and its plain swizzle, because its number lies below
    // the provisional ranges and the rewrite leaves it alone.
    expected.insert(expected.end(),
                    {0x04000004u, oPos, DxSgtSrc(D3DSPR_CONST, 3, D3DSP_REPLICATEALPHA),
                     DxSgtSrc(D3DSPR_CONST, 4, D3DSP_REPLICATERED), DxSgtSrc(D3DSPR_CONST, 0)});
    expected.push_back(0x0000FFFFu);
    EXPECT_EQ(tokens, expected);
    // The counter moves past the two def registers as well: three named registers and two literal
    // ones.
    EXPECT_EQ(bench.gen.m_constRegIndex, 5u);
}

TEST(DxShaderGen, PairsAndScalarsArePooledSeparately) {
    DxSgtBench bench;
    uint32_t x1, y1, x2, y2;
    bench.gen.GetFloatPairConst(1.0f, 2.0f, &x1, &y1);
    bench.gen.GetFloatPairConst(2.0f, 3.0f, &x2, &y2);
    EXPECT_EQ(x2, DxSgtReg(D3DSPR_CONST, 1026));  // (2, 3) is not found at the odd index
    bench.gen.GetFloatPairConst(1.0f, 2.0f, &x2, &y2);
    EXPECT_EQ(x2, x1);
    EXPECT_EQ(y2, y1);
    // The value 2.0 is stored in the pair pool twice by now, yet the scalar request does not find
    // it there and opens the scalar pool at 512.
    EXPECT_EQ(bench.gen.GetFloatConst(2.0f), DxSgtReg(D3DSPR_CONST, 512));
    // Two distinct pairs of two floats. The third request matched the first pair and added
    // nothing.
    EXPECT_EQ(bench.gen.m_floatPairConsts.Count(), 4u);
}

// Bones go to a fixed register and leave the running counter alone, so the eye position follows
// the world rows at c3 even though the bones were requested in between. The second request for the
// world rows returns c0 and adds no binding.
TEST(DxShaderGen, BuiltinBoundOnceAndBonesAtC61) {
    DxSgtBench bench;
    EXPECT_EQ(bench.gen.GetBuiltinConst(DX_CONST_WORLD, 3), DxSgtReg(D3DSPR_CONST, 0));
    EXPECT_EQ(bench.gen.GetBuiltinConst(DX_CONST_BONES, 30), DxSgtReg(D3DSPR_CONST, 61));
    EXPECT_EQ(bench.gen.GetBuiltinConst(DX_CONST_EYE_POS), DxSgtReg(D3DSPR_CONST, 3));
    EXPECT_EQ(bench.gen.GetBuiltinConst(DX_CONST_WORLD, 3), DxSgtReg(D3DSPR_CONST, 0));
    EXPECT_EQ(bench.gen.m_constRegIndex, 4u);
    const Tokens bindings(bench.bindings.begin(), bench.bindings.end());
    EXPECT_EQ(bindings, (Tokens{DX_CONST_WORLD, 0 | 3u << 16, DX_CONST_BONES, 61 | 30u << 16,
                                DX_CONST_EYE_POS, 3 | 1u << 16}));
}

// Disjoint live ranges share a register after the final pass; overlapping
// ones keep their own.
TEST(DxShaderGen, TemporariesMergeOnlyWithDisjointRanges) {
    // Both cases emit four instructions and end with the mov from b, so the same indices can be
    // compared. When disjoint, a is last read by instruction 1 and b first written by 2; when
    // overlapping, the add at 2 still reads both.
    const uint32_t v0 = CDxShaderGen::InputReg(0);
    const uint32_t oPos = D3dShaderRegister(D3DSPR_RASTOUT, 0);
    const uint32_t oT0 = D3dShaderRegister(D3DSPR_TEXCRDOUT, 0);
    for (const bool overlap : {false, true}) {
        SCOPED_TRACE(overlap ? "overlapping" : "disjoint");
        DxSgtBench bench;
        const uint32_t a = bench.gen.NewTemp();
        const uint32_t b = bench.gen.NewTemp();
        ASSERT_EQ(a, DxSgtReg(D3DSPR_TEMP, 0));
        ASSERT_EQ(b, DxSgtReg(D3DSPR_TEMP, 1));
        bench.gen.Emit(D3DSIO_MOV, CDxShaderGen::Dst(a), CDxShaderGen::Src(v0));
        if (!overlap)
            bench.gen.Emit(D3DSIO_MOV, CDxShaderGen::Dst(oPos), CDxShaderGen::Src(a));
        bench.gen.Emit(D3DSIO_MOV, CDxShaderGen::Dst(b), CDxShaderGen::Src(v0));
        if (overlap)
            bench.gen.Emit(D3DSIO_ADD, CDxShaderGen::Dst(oPos), CDxShaderGen::Src(a),
                           CDxShaderGen::Src(b));
        bench.gen.Emit(D3DSIO_MOV, CDxShaderGen::Dst(oT0), CDxShaderGen::Src(b));
        const DxSgtProgram program = DxSgtRead(bench.Finish());
        ASSERT_EQ(program.instrs.size(), 4u);
        const uint32_t last = program.instrs[3].src[0];
        EXPECT_EQ(D3dShaderRegisterType(last), uint32_t(D3DSPR_TEMP));
        // b is renumbered to r0 if a is dead before b begins, and otherwise keeps r1. Both its
        // write and its last read are checked, because a renumbering that missed one of them would
        // read the wrong register.
        EXPECT_EQ(D3dShaderRegisterNumber(last), overlap ? 1u : 0u);
        EXPECT_EQ(D3dShaderRegisterNumber(program.instrs[overlap ? 1 : 2].dst), overlap ? 1u : 0u);
    }
}

// h absorbs the candidate whose range ends nearest, and only one.
TEST(DxShaderGen, RenumberingPicksTheNearestEndingRangeOnce) {
    // By instruction index the ranges are r0 0 to 1, r1 2 to 5, r2 3 to 4 and r3 6 to 7. After r0
    // ends, r1, r2 and r3 all qualify, and r2 ends first. r1 then absorbs r3, so two registers
    // remain of four.
    const uint32_t v0 = CDxShaderGen::InputReg(0);
    const uint32_t oPos = D3dShaderRegister(D3DSPR_RASTOUT, 0);
    DxSgtBench bench;
    uint32_t r[4];
    for (uint32_t& reg : r)
        reg = bench.gen.NewTemp();
    const auto mov = [&](uint32_t dst, uint32_t src) {
        bench.gen.Emit(D3DSIO_MOV, CDxShaderGen::Dst(dst), CDxShaderGen::Src(src));
    };
    mov(r[0], v0);
    mov(oPos, r[0]);
    mov(r[1], v0);
    mov(r[2], v0);
    mov(oPos, r[2]);  // r2 ends before r1
    mov(oPos, r[1]);
    mov(r[3], v0);  // after r0 and r2 too, but r0 has absorbed r2
    mov(oPos, r[3]);
    const DxSgtProgram program = DxSgtRead(bench.Finish());
    ASSERT_EQ(program.instrs.size(), 8u);
    const auto dstNumber = [&](size_t i) { return D3dShaderRegisterNumber(program.instrs[i].dst); };
    EXPECT_EQ(dstNumber(0), 0u);
    EXPECT_EQ(dstNumber(2), 1u);
    EXPECT_EQ(dstNumber(3), 0u);  // r2 -> r0
    EXPECT_EQ(dstNumber(6), 1u);  // r3 -> r1
    // The read of r3 follows its write to the new number.
    EXPECT_EQ(D3dShaderRegisterNumber(program.instrs[7].src[0]), 1u);
}

// ---- Allocators ----

TEST(DxShaderGen, TempAllocatorTakesLowestAndAssertsAtLimits) {
    // The 32 temporaries are bits of one word, so the full set reads 0xFFFFFFFF. Freed registers
    // come back lowest first, not in the order they were freed: 5 and then 3 are released, and 3
    // is handed out before 5.
    DxSgtBench bench;
    for (unsigned i = 0; i < 32; ++i)
        EXPECT_EQ(bench.gen.AllocTemp(), i);
    bench.gen.FreeTemp(5);
    bench.gen.FreeTemp(3);
    EXPECT_EQ(bench.gen.AllocTemp(), 3u);
    EXPECT_EQ(bench.gen.AllocTemp(), 5u);
    {
        CAssertCatcher catcher;
        bench.gen.AllocTemp();
        // The catcher records the text of the failed condition, so the test depends on its exact
        // spelling in the generator. The block ends this catcher before the second one starts,
        // which keeps the two lists apart.
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"m_tempRegisters != (unsigned)-1"});
    }
    // The refused request leaves the mask as it was, so the allocator still works for the double
    // release that follows.
    EXPECT_EQ(bench.gen.m_tempRegisters, 0xFFFFFFFFu);
    bench.gen.FreeTemp(7);
    CAssertCatcher catcher;
    bench.gen.FreeTemp(7);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"bit & m_tempRegisters"});
    EXPECT_FALSE(bench.gen.EndProgram());  // the exhausted allocator failed the generation
}

// Two separate limits. Sixty registers leave just c60 below the bones, so three view rows do not
// fit and the generation fails. The second bench runs the counter to 513, past the 512 at which
// provisional scalar numbers begin, where a named register could be mistaken for a literal.
TEST(DxShaderGen, ConstantAllocatorsAssertAtTheirLimits) {
    {
        DxSgtBench bench;
        EXPECT_EQ(bench.gen.AllocConstRegs(60), 0u);
        CAssertCatcher catcher;
        bench.gen.GetBuiltinConst(DX_CONST_VIEW, 3);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"regIndex + size <= SHADER_MAX_VS_CONST"});
        EXPECT_FALSE(bench.gen.EndProgram());
    }
    DxSgtBench bench;
    CAssertCatcher catcher;
    bench.gen.AllocConstRegs(513);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"m_constRegIndex <= CONST_FLOAT_OFFSET"});
}

// ---- Failed generations ----

// A program that would pass 2047 tokens writes none of them beyond and fails.
TEST(DxShaderGen, OverlongProgramFailsWithoutWritingPastItsRoom) {
    // Emits right up to the limit, then once more. The write that does not fit has to be dropped
    // and remembered, so that EndProgram can refuse the program.
    DxSgtBench bench;
    const uint32_t v0 = CDxShaderGen::InputReg(0);
    const uint32_t oPos = D3dShaderRegister(D3DSPR_RASTOUT, 0);
    // 682 movs of 3 tokens: 2047 tokens with the version, none left for the end.
    for (unsigned i = 0; i < 682; ++i)
        bench.gen.Emit(D3DSIO_MOV, CDxShaderGen::Dst(oPos), CDxShaderGen::Src(v0));
    // The array has room for 2048 tokens while 2047 may be used, so m_curr now points at the last
    // slot, which must stay untouched.
    EXPECT_EQ(bench.gen.m_curr, bench.output.Ptr() + 2047);
    EXPECT_EQ(bench.output.Capacity(), 2048u);
    // A marker in the spare slot: any write past the limit by the next mov would change it.
    bench.output.Ptr()[2047] = 0x12345678u;
    bench.gen.Emit(D3DSIO_MOV, CDxShaderGen::Dst(oPos), CDxShaderGen::Src(v0));
    EXPECT_EQ(bench.output.Ptr()[2047], 0x12345678u);
    // Created after the overflowing Emit, so the one message it sees must come from EndProgram.
    // The failed program also empties the output array.
    CLogCatcher log;
    EXPECT_FALSE(bench.gen.EndProgram());
    EXPECT_EQ(bench.output.Count(), 0u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"VS generator program overflow: more than 2047 tokens (file id 0)"});
}

// The largest program that is accepted. The version and 681 movs make 1 + 2043 = 2044 tokens, two
// loose ones bring 2046, and the end token is number 2047.
TEST(DxShaderGen, ProgramOfExactly2047TokensIsGenerated) {
    DxSgtBench bench;
    const uint32_t v0 = CDxShaderGen::InputReg(0);
    const uint32_t oPos = D3dShaderRegister(D3DSPR_RASTOUT, 0);
    // One literal, so that the final pass has a def to insert.
    bench.gen.GetFloatConst(0.0f);
    for (unsigned i = 0; i < 681; ++i)
        bench.gen.Emit(D3DSIO_MOV, CDxShaderGen::Dst(oPos), CDxShaderGen::Src(v0));
    bench.gen.EmitToken(CDxShaderGen::Dst(oPos).token);
    bench.gen.EmitToken(CDxShaderGen::Dst(oPos).token);
    EXPECT_TRUE(bench.gen.EndProgram());
    // The limit applies to the tokens before the literals go in: the def adds six, and the
    // finished array holds 2053.
    EXPECT_EQ(bench.output.Count(), 2047u + 6u);  // one def inserted
}

// Literals may not reach the bones at c61, nor without bones pass the
// registers the bone palette would fill.
TEST(DxShaderGen, LiteralsThatReachTheBonesFail) {
    // The field named is the number of constant registers taken before the literals, so the first
    // literal register is that very number. Four scalars fill one register and a fifth opens
    // another.
    struct Case {
        bool bones;
        uint32_t named;
        unsigned scalars;
        bool ok;
    };
    const Case cases[] = {
        {true, 60, 4, true},     // c60 holds the literals
        {true, 60, 5, false},    // a second literal register would be c61
        {false, 60, 5, true},    // no bones: palette 2 leaves c61..c66
        {false, 66, 4, true},
        {false, 66, 5, false},   // past c66
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bones << " " << c.named << " " << c.scalars);
        DxSgtBench bench(DX_FVF_POSITION, 0, 2);
        if (c.bones)
            bench.gen.GetBuiltinConst(DX_CONST_BONES, 6);
        bench.gen.AllocConstRegs(c.named);
        // The values differ from one another, so none is pooled and the count of scalars is the
        // count of slots.
        for (unsigned i = 0; i < c.scalars; ++i)
            bench.gen.GetFloatConst(float(i));
        CLogCatcher log;
        EXPECT_EQ(bench.gen.EndProgram(), c.ok);
        // A refusal is reported by exactly one error, and an accepted layout is silent.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.ok ? 0u : 1u);
    }
}

// A failed generation leaves the token array empty and the binding list as
// it was, so that the cache can ask again with a reduced key.
TEST(DxShaderGen, FailedGenerationLeavesBindingsAsTheyWere) {
    // The two values put in first stand for what an earlier call left in the list. A failed call
    // may neither drop them nor leave pairs of its own behind them.
    TFArray<uint32_t> output;
    TFArray<uint32_t> bindings;
    bindings.Add(99);
    bindings.Add(7);
    const TexGenEntry entries[15] = {};
    EXPECT_FALSE(DxGenVS(&output, &bindings, 0, DX_FVF_POSITION, 15, entries, 10, 0, 0x200));
    EXPECT_EQ(output.Count(), 0u);
    EXPECT_EQ(bindings.Count(), 2u);
    // Nine coordinate sets and instancing: 12 inputs asserted, then refused.
    CAssertCatcher catcher;
    const uint32_t fvf = DX_FVF_POSITION | (9u << DX_FVF_TEXCOUNT_SHIFT) | DX_FVF_INSTANCE;
    EXPECT_FALSE(DxGenVS(&output, &bindings, 0, fvf, 0, nullptr, 10, 0, 0x200));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"numTexCoords <= D3DVSDE_TEXCOORD_MAX"});
    EXPECT_EQ(output.Count(), 0u);
    EXPECT_EQ(bindings.Count(), 2u);
}

// ---- The clip position ----

// Kinds 22 and 31 keep the clip position whatever their flag bits; the
// placeholder entry does not.
TEST(DxShaderGen, ClipPositionKeptByKindNotWholeWord) {
    // The kind sits in the low five bits of an entry, the space in the bits above it, and flags
    // higher up. The decision has to mask the kind out before comparing it.
    struct Case {
        uint32_t key;
        std::vector<TexGenEntry> entries;
        bool keep;
    };
    // The placeholder 0xFFFFFFFF is the trap here: its low five bits are 31, a kind that keeps the
    // position, so it has to be recognised as a whole word first. For kind 12 the space decides: 4
    // keeps the position and 3 does not.
    const Case cases[] = {
        {0, {}, false},
        {0, {22}, true},
        {0, {31}, true},
        {0, {22 | 0x100}, true},
        {0, {31 | 0x20000 | 0x200}, true},
        {0, {0xFFFFFFFFu}, false},
        {0, {12 | 4u << 5}, true},
        {0, {12 | 3u << 5}, false},
        {0, {11 | 3u << 5, 0, 1}, false},
        {VSKEY_FIXED_W, {}, true},
    };
    for (const Case& c : cases) {
        TFArray<uint32_t> output;
        TFArray<uint32_t> bindings;
        SDxShaderGenRequest request;
        request.output = &output;
        request.bindings = &bindings;
        request.key = c.key;
        request.vertexFormat = DX_FVF_POSITION;
        request.texGenCount = uint32_t(c.entries.size());
        request.texGen = c.entries.data();
        // The answer is ready after construction, with no program begun, since it follows from the
        // key and the entries alone.
        const CDxShaderGen gen(request);
        EXPECT_EQ(gen.NeedsClipPos(), c.keep) << (c.entries.empty() ? 0 : c.entries[0]);
    }
}

// Fixed w: the clip position goes through a temporary rescaled by the w of
// a raw register bound to the fixed-w token.
TEST(DxShaderGen, FixedWRescalesTheKeptClipPosition) {
    // Four dp4 build the position in a temporary. The rcp of its w, the multiplication by c4.w and
    // the scaling follow, and the last instruction moves the result out in one piece. The token
    // takes c4 behind the matrix, which pushes the literals to c5.
    const DxSgtResult result = DxSgtGenerate(VSKEY_FIXED_W, DX_FVF_POSITION);
    DxSgtCheckStructure(result, {1u << 0});
    EXPECT_EQ(result.bindings, (Tokens{DX_CONST_WORLD_VIEW_PROJ, 0 | 4u << 16,
                                       DX_SHADER_TOKEN_FIXED_W, 4 | 1u << 16}));
    const DxSgtProgram program = DxSgtRead(result.tokens);
    ASSERT_EQ(program.instrs.size(), 8u);
    EXPECT_EQ(program.instrs[4].opcode, uint32_t(D3DSIO_RCP));
    EXPECT_EQ(program.instrs[5].src[1], DxSgtSrc(D3DSPR_CONST, 4, D3DSP_REPLICATEALPHA));
    EXPECT_EQ(program.instrs[7].opcode, uint32_t(D3DSIO_MOV));
    EXPECT_EQ(program.instrs[7].dst, DxSgtDst(D3DSPR_RASTOUT, 0));
    EXPECT_EQ(program.defs, std::vector<uint32_t>{5});
}

// ---- Features ----

// Skinning wins over instancing: no instance inputs, every register set.
TEST(DxShaderGen, SkinnedInstancedFormatIsGeneratedSkinned) {
    // The fade key and both instance bits are set, yet the inputs are just position, indices,
    // weights and the coordinate set (v0, v1, v2, v7).
    const uint32_t fvf = DX_FVF_POSITION_BONE | DX_FVF_WEIGHTS | DX_FVF_INSTANCE |
                         DX_FVF_INSTANCE_COLOR | (1u << DX_FVF_TEXCOUNT_SHIFT);
    const DxSgtResult result = DxSgtGenerate(VSKEY_INSTANCE_FADE, fvf);
    DxSgtCheckStructure(result, {0x1 | 0x2 | 0x4 | 0x80});
    // The strongest form of the claim: the program equals, token for token, that of the same
    // format without the instance bits and with key 0.
    EXPECT_EQ(result.tokens, DxSgtGenerate(0, fvf & ~(DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR)).tokens);
}

// Four weights: the matrix is blended first (x with index z, z with index
// x), and the world position reads the blended rows.
TEST(DxShaderGen, FourBoneSkinningBlendsBeforeTransforms) {
    // Instruction 1 loads a0, instructions 2 to 13 blend three rows for four weights, and 14 to 16
    // transform the position by the blended rows in r0 to r2.
    const DxSgtResult result = DxSgtGenerate(0, DX_FVF_POSITION_BONE | DX_FVF_WEIGHTS);
    DxSgtCheckStructure(result, {0x7});
    const DxSgtProgram program = DxSgtRead(result.tokens);
    ASSERT_GE(program.instrs.size(), 18u);
    EXPECT_EQ(program.instrs[1].opcode, uint32_t(D3DSIO_MOVA));
    // x and z trade places because weights and indices unpack their bytes in different orders;
    // pairing them straight would give the first and third bones each other's weight.
    const unsigned indexOfWeight[4] = {2, 1, 0, 3};
    for (unsigned w = 0; w < 4; ++w) {
        for (unsigned k = 0; k < 3; ++k) {
            // Weight w and row k sit at 2 + 3w + k. For w = 2 and k = 1 that is instruction 9, a
            // mad of v2.z with c62 addressed by a0.x. The first weight uses mul, since the rows
            // hold nothing to add to yet.
            const DxSgtInstr& instr = program.instrs[2 + 3 * w + k];
            EXPECT_EQ(instr.opcode, uint32_t(w ? D3DSIO_MAD : D3DSIO_MUL));
            EXPECT_EQ(instr.dst, DxSgtDst(D3DSPR_TEMP, k));
            EXPECT_EQ(instr.src[0], DxSgtSrc(D3DSPR_INPUT, 2, D3dShaderSwizzle(w, w, w, w)));
            EXPECT_EQ(instr.src[1], DxSgtSrc(D3DSPR_CONST, 61 + k) | D3DSHADER_ADDRMODE_RELATIVE);
            const unsigned c = indexOfWeight[w];
            EXPECT_EQ(instr.address[1], DxSgtReg(D3DSPR_ADDR, 0) | D3dShaderSwizzle(c, c, c, c));
        }
    }
    for (unsigned k = 0; k < 3; ++k) {
        const DxSgtInstr& instr = program.instrs[14 + k];
        EXPECT_EQ(instr.opcode, uint32_t(D3DSIO_DP4));
        EXPECT_EQ(instr.src[1], DxSgtSrc(D3DSPR_TEMP, k));
    }
}

// Vegetation without a vertex colour: one "Debug" line with the file id,
// and the program of the same request without vegetation.
TEST(DxShaderGen, VegetationWithoutColorIsSwitchedOff) {
    // The colour is what the vegetation deformer reads, so without it the deformer is dropped with
    // a message and the generation still succeeds. The file id appears in lower-case hex.
    const uint32_t fvf = DX_FVF_POSITION | DX_FVF_NORMAL;
    CLogCatcher log;
    const DxSgtResult result = DxSgtGenerate(VSKEY_VEGETATION, fvf, {}, 0x200, 10, 0x1a2b);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG),
              std::vector<std::u16string>{
                  u"FileId '1a2b': Material expected vertex color for vegetation animation but it's missing"});
    const DxSgtResult plain = DxSgtGenerate(0, fvf);
    EXPECT_EQ(result.tokens, plain.tokens);
    EXPECT_EQ(result.bindings, plain.bindings);
}

// One message per request, even with several deformers in the key: vegetation is named before
// ground cover, and ground cover before wave form. A file id of 0 leaves the prefix out.
TEST(DxShaderGen, MissingColorMessagesByDeformer) {
    struct Case {
        uint32_t key;
        uint32_t fileId;
        const char16_t* text;
    };
    // The texts are compared character by character. Ground cover and wave form print a space
    // before the colon of the prefix, and vegetation does not.
    const Case cases[] = {
        {VSKEY_VEGETATION | VSKEY_GROUND_COVER, 0,
         u"Material expected vertex color for vegetation animation but it's missing"},
        {VSKEY_GROUND_COVER | VSKEY_WAVE_FORM, 0x10,
         u"FileId '10' : Material expected vertex color for ground cover but it's missing"},
        {VSKEY_GROUND_COVER, 0, u"Material expected vertex color for ground cover but it's missing"},
        {VSKEY_WAVE_FORM, 0xabc,
         u"FileId 'abc' : Material expected vertex color for wave form but it's missing"},
        {VSKEY_WAVE_FORM, 0, u"Material expected vertex color for wave form but it's missing"},
    };
    for (const Case& c : cases) {
        CLogCatcher log;
        const DxSgtResult result = DxSgtGenerate(c.key, DX_FVF_POSITION | 1u << DX_FVF_TEXCOUNT_SHIFT,
                                                 {}, 0x300, 10, c.fileId);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG), std::vector<std::u16string>{c.text});
    }
}

// A packed frame decodes with one pair (1.0, 2.0); without a normal, the
// synthesised frame keeps the inputs and zeroes the missing ones.
TEST(DxShaderGen, TangentFrameRegisters) {
    {
        // A packed component in 0..1 is unpacked as v * 2 - 1, so 0.75 becomes 0.5. Both literals
        // come from one pair, 1.0 in c0.x and 2.0 in c0.y, which is why the scalar pool stays
        // empty.
        DxSgtBench bench(DX_FVF_POSITION | DX_FVF_TANGENT_FRAME);
        bench.gen.SetupTangentFrame();
        EXPECT_EQ(bench.gen.m_temp.tangent, DxSgtReg(D3DSPR_TEMP, 0));
        EXPECT_EQ(bench.gen.m_temp.binormal, DxSgtReg(D3DSPR_TEMP, 1));
        EXPECT_EQ(bench.gen.m_temp.normal, DxSgtReg(D3DSPR_TEMP, 2));
        EXPECT_EQ(bench.gen.m_floatPairConsts.Count(), 2u);
        EXPECT_EQ(bench.gen.m_floatConsts.Count(), 0u);
        const Tokens tokens = bench.Finish();
        const DxSgtProgram program = DxSgtRead(tokens);
        ASSERT_EQ(program.instrs.size(), 3u);
        // The frame is decoded in the order tangent, binormal, normal, while the normal has the
        // lowest input register.
        const unsigned inputs[3] = {4, 5, 3};
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ(program.instrs[i].opcode, uint32_t(D3DSIO_MAD));
            EXPECT_EQ(program.instrs[i].src[0], DxSgtSrc(D3DSPR_INPUT, inputs[i]));
            EXPECT_EQ(program.instrs[i].src[1], DxSgtSrc(D3DSPR_CONST, 0, D3DSP_REPLICATEGREEN));
            EXPECT_EQ(program.instrs[i].src[2],
                      DxSgtSrc(D3DSPR_CONST, 0, D3DSP_REPLICATERED) | D3DSPSM_NEG);
        }
    }
    // The format has a tangent but neither normal nor binormal. The given tangent is read from v4
    // directly, and ZeroMissingFrameInputs hands out temporaries for the other two, the normal
    // first.
    DxSgtBench bench(DX_FVF_POSITION | DX_FVF_TANGENT, VSKEY_SYNTH_TANGENTS);
    bench.gen.SetupTangentFrame();
    EXPECT_EQ(bench.gen.m_temp.tangent, CDxShaderGen::InputReg(4));
    bench.gen.ZeroMissingFrameInputs();
    EXPECT_EQ(bench.gen.m_temp.normal, DxSgtReg(D3DSPR_TEMP, 0));
    EXPECT_EQ(bench.gen.m_temp.tangent, CDxShaderGen::InputReg(4));
    EXPECT_EQ(bench.gen.m_temp.binormal, DxSgtReg(D3DSPR_TEMP, 1));
}

// The last instruction writes w of the position. vs_2_0 has a dedicated position register, while
// vs_3_0 writes a general output register that a dcl marks as the position.
TEST(DxShaderGen, PositionTargetByShaderModel) {
    const DxSgtProgram vs2 = DxSgtRead(DxSgtGenerate(0, DX_FVF_POSITION, {}, 0x200).tokens);
    const DxSgtProgram vs3 = DxSgtRead(DxSgtGenerate(0, DX_FVF_POSITION, {}, 0x300).tokens);
    ASSERT_FALSE(vs2.instrs.empty());
    ASSERT_FALSE(vs3.instrs.empty());
    EXPECT_EQ(vs2.instrs.back().dst, DxSgtDst(D3DSPR_RASTOUT, 0, D3DSP_WRITEMASK_3));
    EXPECT_EQ(vs3.instrs.back().dst, DxSgtDst(D3DSPR_OUTPUT, 0, D3DSP_WRITEMASK_3));
    EXPECT_EQ(DxSgtGenerate(0, DX_FVF_POSITION, {}, 0x300).tokens[0], 0xFFFE0300u);
}

// The vertex textures are fetched with texldl whatever the model; only
// vs_3_0 declares their samplers.
TEST(DxShaderGen, VertexTextureSamplersDeclaredInVs3Only) {
    // The key asks for both textured deformers at once, and the format has the colour and the
    // coordinate sets they need.
    const uint32_t fvf = DX_FVF_POSITION | DX_FVF_DIFFUSE | (2u << DX_FVF_TEXCOUNT_SHIFT);
    const uint32_t key = VSKEY_GROUND_COVER | VSKEY_GROUND_COVER_TEXTURE | VSKEY_WAVE_FORM;
    for (const uint32_t model : {0x200u, 0x300u}) {
        const DxSgtProgram program = DxSgtRead(DxSgtGenerate(key, fvf, {}, model).tokens);
        std::vector<uint32_t> samplers;
        for (const auto& dcl : program.dcls) {
            if (D3dShaderRegisterType(dcl.second) == D3DSPR_SAMPLER) {
                samplers.push_back(D3dShaderRegisterNumber(dcl.second));
                EXPECT_EQ(dcl.first, D3DSP_TOKEN_BIT | D3DSTT_2D);
            }
        }
        // Samplers are declared for both deformers of the key, 3 before 2, although a single fetch
        // follows.
        EXPECT_EQ(samplers, model == 0x300 ? (std::vector<uint32_t>{3, 2}) : std::vector<uint32_t>());
        unsigned fetches = 0;
        for (const DxSgtInstr& instr : program.instrs)
            fetches += instr.opcode == D3DSIO_TEXLDL;
        EXPECT_EQ(fetches, 1u);  // ground cover wins over wave form
    }
}

// ---- Keys and vertex formats ----

struct DxSgtCase {
    // Becomes part of the test name with spaces turned into underscores, so it must be unique in
    // the table and hold nothing but letters, digits and spaces.
    const char* name;
    uint32_t key;
    uint32_t fvf;
    // v0 is the position, v1 the bone indices, v2 the weights, v3 to v5 the frame with the normal
    // first, v6 the colour, and coordinate sets start at v7. Instance rows follow the last set and
    // the instance colour follows the rows: with one set, 0xF80 is v7 for the set, v8 to v10 for
    // the rows and v11 for the colour.
    uint32_t inputs;  // declared v registers
    // False marks programs that fetch a vertex texture, and the parser must then refuse them as
    // vs_2_0. A case can name wave form in its key and still be true: skinned, or without a
    // colour, the program holds no fetch.
    bool vs2Valid;    // texldl is a vs_3_0 instruction
    std::vector<TexGenEntry> texGen = {};
};

constexpr uint32_t DX_SGT_TEX1 = 1u << DX_FVF_TEXCOUNT_SHIFT;
constexpr uint32_t DX_SGT_TEX2 = 2u << DX_FVF_TEXCOUNT_SHIFT;
constexpr uint32_t DX_SGT_COLOR = DX_FVF_POSITION | DX_FVF_DIFFUSE;

// The rows pair a key with a format to show which feature gives way. An instance colour without
// instance rows is not declared, and half-float coordinate sets take input registers just like
// full ones.
const DxSgtCase s_dxSgtCases[] = {
    {"plain", 0, DX_FVF_POSITION, 0x1, true},
    {"skin 1 bone", 0, DX_FVF_POSITION_BONE | DX_FVF_NORMAL, 0x1 | 0x2 | 0x8, true},
    {"skin 4 bones", 0, DX_FVF_POSITION_BONE | DX_FVF_WEIGHTS | DX_FVF_NORMAL | DX_SGT_TEX1,
     0x1 | 0x2 | 0x4 | 0x8 | 0x80, true},
    {"skin 4 bones billboard", VSKEY_BILLBOARD,
     DX_FVF_POSITION_BONE | DX_FVF_WEIGHTS | DX_FVF_NORMAL | DX_SGT_TEX2, 0x1 | 0x2 | 0x4 | 0x8 | 0x180,
     true},
    {"instanced", 0, DX_FVF_POSITION | DX_FVF_INSTANCE | DX_SGT_TEX1, 0x1 | 0x780, true},
    {"instanced colour", 0, DX_FVF_POSITION | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR,
     0x1 | 0x780, true},
    {"instanced fade colour", VSKEY_INSTANCE_FADE,
     DX_FVF_POSITION | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR | DX_SGT_TEX1, 0x1 | 0xF80, true},
    {"instanced fade", VSKEY_INSTANCE_FADE, DX_FVF_POSITION | DX_FVF_INSTANCE, 0x1 | 0x380, true},
    {"instance colour without rows", 0, DX_FVF_POSITION | DX_FVF_INSTANCE_COLOR, 0x1, true},
    {"billboard", VSKEY_BILLBOARD, DX_FVF_POSITION | DX_FVF_NORMAL | DX_SGT_TEX2, 0x1 | 0x8 | 0x180,
     true},
    {"billboard upright", VSKEY_BILLBOARD_UPRIGHT,
     DX_FVF_POSITION | DX_FVF_TANGENT_FRAME | DX_SGT_TEX2, 0x1 | 0x38 | 0x180, true},
    {"billboard one set", VSKEY_BILLBOARD, DX_FVF_POSITION | DX_SGT_TEX1, 0x1 | 0x80, true},
    {"billboard instanced", VSKEY_BILLBOARD, DX_FVF_POSITION | DX_FVF_INSTANCE | DX_SGT_TEX2,
     0x1 | 0xF80, true},
    {"fixed w", VSKEY_FIXED_W, DX_FVF_POSITION, 0x1, true},
    {"fixed w skinned", VSKEY_FIXED_W, DX_FVF_POSITION_BONE, 0x3, true},
    {"wave form", VSKEY_WAVE_FORM, DX_SGT_COLOR | DX_SGT_TEX1, 0x1 | 0x40 | 0x80, false},
    {"wave form transformed", VSKEY_WAVE_FORM | 2u << VSKEY_TEX_TRANSFORM_COUNT_SHIFT,
     DX_SGT_COLOR | DX_SGT_TEX2, 0x1 | 0x40 | 0x180, false},
    {"wave form skinned", VSKEY_WAVE_FORM, DX_FVF_POSITION_BONE | DX_FVF_DIFFUSE | DX_SGT_TEX1,
     0x1 | 0x2 | 0x40 | 0x80, true},
    {"vegetation", VSKEY_VEGETATION, DX_SGT_COLOR | DX_FVF_NORMAL, 0x1 | 0x8 | 0x40, true},
    {"vegetation no normal", VSKEY_VEGETATION, DX_SGT_COLOR, 0x1 | 0x40, true},
    {"vegetation instanced", VSKEY_VEGETATION | VSKEY_INSTANCE_FADE,
     DX_SGT_COLOR | DX_FVF_NORMAL | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR,
     0x1 | 0x8 | 0x40 | 0x780, true},
    {"vegetation packed frame", VSKEY_VEGETATION, DX_SGT_COLOR | DX_FVF_TANGENT_FRAME,
     0x1 | 0x38 | 0x40, true},
    {"vegetation synthesised frame", VSKEY_VEGETATION | VSKEY_SYNTH_TANGENTS,
     DX_SGT_COLOR | DX_FVF_NORMAL, 0x1 | 0x8 | 0x40, true},
    {"vegetation plain frame", VSKEY_VEGETATION,
     DX_SGT_COLOR | DX_FVF_NORMAL | DX_FVF_TANGENT | DX_FVF_BITANGENT, 0x1 | 0x38 | 0x40, true},
    {"vegetation billboard", VSKEY_VEGETATION | VSKEY_BILLBOARD,
     DX_SGT_COLOR | DX_FVF_NORMAL | DX_FVF_TANGENT | DX_SGT_TEX2, 0x1 | 0x18 | 0x40 | 0x180, true},
    {"ground cover", VSKEY_GROUND_COVER, DX_SGT_COLOR, 0x1 | 0x40, true},
    {"ground cover 4 winds", VSKEY_GROUND_COVER | 7u, DX_SGT_COLOR | DX_FVF_NORMAL,
     0x1 | 0x8 | 0x40, true},
    {"ground cover texture", VSKEY_GROUND_COVER | VSKEY_GROUND_COVER_TEXTURE | 2u,
     DX_SGT_COLOR | DX_SGT_TEX1, 0x1 | 0x40 | 0x80, false},
    {"ground cover texture instanced", VSKEY_GROUND_COVER | VSKEY_GROUND_COVER_TEXTURE | 1u,
     DX_SGT_COLOR | DX_SGT_TEX1 | DX_FVF_INSTANCE, 0x1 | 0x40 | 0x780, false},
    {"ground cover instanced winds", VSKEY_GROUND_COVER | 3u, DX_SGT_COLOR | DX_FVF_INSTANCE,
     0x1 | 0x40 | 0x380, true},
    {"ground cover without colour", VSKEY_GROUND_COVER | VSKEY_WAVE_FORM | VSKEY_VEGETATION,
     DX_FVF_POSITION | DX_SGT_TEX1, 0x1 | 0x80, true},
    {"half coordinates", VSKEY_WAVE_FORM, DX_SGT_COLOR | 1u << DX_FVF_TEXCOUNT_F16_SHIFT,
     0x1 | 0x40 | 0x80, false},
    // With texgen entries the tangent frame is set up.
    {"packed frame", 0, DX_FVF_POSITION | DX_FVF_TANGENT_FRAME | DX_SGT_TEX1, 0x1 | 0x38 | 0x80, true,
     {0, 13 | 3u << 5, 11 | 1u << 5}},
    {"synthesised frame", VSKEY_SYNTH_TANGENTS, DX_FVF_POSITION | DX_FVF_NORMAL | DX_SGT_TEX1,
     0x1 | 0x8 | 0x80, true, {0, 8 | 1u << 5, 14 | 3u << 5}},
    {"synthesised frame without normal", VSKEY_SYNTH_TANGENTS, DX_FVF_POSITION | DX_SGT_TEX1,
     0x1 | 0x80, true, {0, 14 | 3u << 5, 13 | 0u << 5}},
    {"plain frame billboard", VSKEY_BILLBOARD,
     DX_FVF_POSITION | DX_FVF_NORMAL | DX_FVF_TANGENT | DX_FVF_BITANGENT | DX_SGT_TEX2,
     0x1 | 0x38 | 0x180, true, {0, 11 | 3u << 5, 13 | 3u << 5, 14 | 3u << 5}},
    {"clip depth with flag bits", 0, DX_FVF_POSITION, 0x1, true, {22 | 0x4000, 31 | 0x400}},
    {"skinned lit", 2u << VSKEY_POINT_LIGHT_COUNT_SHIFT,
     DX_FVF_POSITION_BONE | DX_FVF_WEIGHTS | DX_FVF_NORMAL | DX_SGT_TEX1, 0x1 | 0x2 | 0x4 | 0x8 | 0x80,
     true, {0, 27, 11 | 3u << 5}},
    {"one bone lit", 1u << VSKEY_POINT_LIGHT_COUNT_SHIFT, DX_FVF_POSITION_BONE | DX_FVF_NORMAL,
     0x1 | 0x2 | 0x8, true, {28, 11 | 2u << 5}},
    {"instanced fade coloured", VSKEY_INSTANCE_FADE,
     DX_FVF_POSITION | DX_FVF_NORMAL | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR | DX_SGT_TEX1,
     0x1 | 0x8 | 0xF80, true, {0, 16, 12 | 3u << 5, 11 | 3u << 5}},
    {"vegetation lit", VSKEY_VEGETATION | 1u << VSKEY_POINT_LIGHT_COUNT_SHIFT,
     DX_SGT_COLOR | DX_FVF_NORMAL | DX_SGT_TEX1, 0x1 | 0x8 | 0x40 | 0x80, true, {0, 27, 25}},
    {"fixed w with depth", VSKEY_FIXED_W, DX_FVF_POSITION | DX_SGT_TEX1, 0x1 | 0x80, true, {0, 31}},
};

class DxShaderGenTable : public testing::TestWithParam<DxSgtCase> {};

TEST_P(DxShaderGenTable, ProgramStructure) {
    const DxSgtCase& c = GetParam();
    // Each case runs for both shader models with the same expected inputs, as the model changes
    // outputs and samplers but not the vertex format.
    for (const uint32_t model : {0x200u, 0x300u}) {
        SCOPED_TRACE(model);
        const DxSgtResult result = DxSgtGenerate(c.key, c.fvf, c.texGen, model);
        DxSgtCheckStructure(result, {c.inputs});
        // The position is written in full.
        const DxSgtProgram program = DxSgtRead(result.tokens);
        // For vs_2_0 the target is fixed. For vs_3_0 it is looked up among the declared outputs,
        // with the write mask cut off so that it can be compared with destinations of any mask.
        uint32_t target = DxSgtReg(D3DSPR_RASTOUT, 0);
        for (const auto& dcl : program.dcls) {
            if (model == 0x300 && D3dShaderRegisterType(dcl.second) == D3DSPR_OUTPUT &&
                dcl.first == D3dShaderDclUsage(D3DDECLUSAGE_POSITION, 0))
                target = dcl.second & ~D3DSP_WRITEMASK_ALL;
        }
        // Demands that exactly one of the two holds. A vs_3_0 program that declares no position
        // output leaves the target at the vs_2_0 register and fails here.
        EXPECT_NE(model == 0x300, target == DxSgtReg(D3DSPR_RASTOUT, 0));
        // Gathers the masks over the whole program, so four writes of one component and a single
        // full mov both count as complete.
        uint32_t written = 0;
        for (const DxSgtInstr& instr : program.instrs) {
            if ((instr.dst & ~D3DSP_WRITEMASK_ALL) == target)
                written |= instr.dst & D3DSP_WRITEMASK_ALL;
        }
        EXPECT_EQ(written, D3DSP_WRITEMASK_ALL);
        // A driver accepts it (texldl needs vs_3_0).
        if (model == 0x300 || c.vs2Valid)
            EXPECT_EQ(D3dShaderParse(result.tokens.data(), D3D_SHADER_VERTEX, nullptr), D3D_OK);
        else
            EXPECT_NE(D3dShaderParse(result.tokens.data(), D3D_SHADER_VERTEX, nullptr), D3D_OK);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DxShaderGenTable, testing::ValuesIn(s_dxSgtCases),
                         [](const testing::TestParamInfo<DxSgtCase>& info) {
                             // Test names may not contain spaces, so they are replaced before the
                             // name is handed over.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 ch = (ch == ' ') ? '_' : ch;
                             return name;
                         });

// ---- Mended requests end to end ----

// Fourteen lighting entries with eight lights would take far more than 2047
// tokens: a failed generation, nothing written past the reserved tokens.
TEST(DxShaderGen, OverlongRequestIsAFailedGeneration) {
    // Fourteen entries pass the entry count, so it is the token limit that refuses this request.
    // The binding put in beforehand must be the only one left, although the generator has bound
    // lights by the time it runs out of room.
    const std::vector<TexGenEntry> entries(14, 27);
    TFArray<uint32_t> output;
    TFArray<uint32_t> bindings;
    bindings.Add(5);
    CLogCatcher log;
    EXPECT_FALSE(DxGenVS(&output, &bindings, 8u << VSKEY_POINT_LIGHT_COUNT_SHIFT,
                         DX_FVF_POSITION | DX_FVF_NORMAL, 14, entries.data(), 10, 0x77, 0x300));
    EXPECT_EQ(output.Count(), 0u);
    EXPECT_EQ(bindings.Count(), 1u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"VS generator program overflow: more than 2047 tokens (file id 77)"});
    // A smaller request fits.
    const DxSgtResult fits = DxSgtGenerate(2u << VSKEY_POINT_LIGHT_COUNT_SHIFT,
                                           DX_FVF_POSITION | DX_FVF_NORMAL, {27, 27}, 0x300);
    EXPECT_TRUE(fits.ok);
}

// Depth entries with flag bits find the clip position kept in a temporary.
TEST(DxShaderGen, DepthEntryWithFlagBitsKeepsClipPosition) {
    // The extra bits lie above kind and space. If the kind were compared with the whole word, the
    // position would go straight to the output and the depth entry would have nothing to read.
    for (const TexGenEntry entry : {TexGenEntry(22 | 0x4000), TexGenEntry(31 | 0x400 | 0x20000)}) {
        CAssertCatcher catcher;
        const DxSgtResult result = DxSgtGenerate(0, DX_FVF_POSITION, {entry});
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
        const DxSgtProgram program = DxSgtRead(result.tokens);
        bool moved = false;
        for (const DxSgtInstr& instr : program.instrs) {
            // Compares the complete destination token, so it matches a full write of the position.
            // Four dp4 with one component each would not match, and moved would stay false.
            if (instr.dst == DxSgtDst(D3DSPR_RASTOUT, 0)) {
                EXPECT_EQ(instr.opcode, uint32_t(D3DSIO_MOV));
                EXPECT_EQ(D3dShaderRegisterType(instr.src[0]), uint32_t(D3DSPR_TEMP));
                moved = true;
            }
        }
        EXPECT_TRUE(moved);
    }
}

// ---- Whole programs as assembly ----

std::string DxSgtText(const DxSgtResult& result) {
    // The text is also the message of the failed expectation, so whatever the disassembler
    // produced up to that point is shown.
    std::string text;
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(D3dShaderDisassemble(result.tokens.data(), result.tokens.size(), &text)) << text;
    return text;
}

// Instance fade: the distance from the scene point less the colour-alpha
// offset, scaled, biased, saturated and taken to the fourth root, scales
// each instance row.
TEST(DxShaderGen, InstanceFadeProgram) {
    // dp3, rsq and rcp give the distance, as rcp undoes the reciprocal of the root. The two later
    // rsq take the fourth root: 0.0625 becomes 4 and then 0.5. r1.w is set to 1 before the rows
    // are multiplied by r1, so the rotation part shrinks while the translation in w stays.
    const uint32_t fvf = DX_FVF_POSITION | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR;
    const DxSgtResult result = DxSgtGenerate(VSKEY_INSTANCE_FADE, fvf, {}, 0x300);
    EXPECT_EQ(DxSgtText(result),
              "vs_3_0\n"
              "def c6, 0, 1, 0, 0\n"
              "dcl_position v0\n"
              "dcl_texcoord v7\n"
              "dcl_texcoord1 v8\n"
              "dcl_texcoord2 v9\n"
              "dcl_color1 v10\n"
              "dcl_position o0\n"
              "add r1.x, v7.w, -c0.x\n"
              "add r1.y, v8.w, -c0.y\n"
              "add r1.z, v9.w, -c0.z\n"
              "dp3 r1.x, r1, r1\n"
              "rsq r1.x, r1.x\n"
              "rcp r1.x, r1.x\n"
              "mad r1.y, -v10.w, c1.z, c1.z\n"
              "add r1.x, r1.x, r1.y\n"
              "mad_sat r1.x, r1.x, c1.x, c1.y\n"
              "rsq r1.x, r1.x\n"
              "rsq r1.xyz, r1.x\n"
              "mov r1.w, c6.y\n"
              "mul r2, v7, r1\n"
              "dp4 r0.x, v0, r2\n"
              "mul r2, v8, r1\n"
              "dp4 r0.y, v0, r2\n"
              "mul r2, v9, r1\n"
              "dp4 r0.z, v0, r2\n"
              "mov r0.w, c6.y\n"
              "dp4 o0.x, r0, c2\n"
              "dp4 o0.y, r0, c3\n"
              "dp4 o0.z, r0, c4\n"
              "dp4 o0.w, r0, c5\n");
    // Registers are handed out in the order the program asks: c0 for the scene point, c1 for the
    // fade, c2 to c5 for the matrix, and c6 for the literals.
    EXPECT_EQ(result.bindings, (Tokens{DX_CONST_SCENE_VECTOR, 0 | 1u << 16, DX_CONST_INSTANCE_FADE,
                                       1 | 1u << 16, DX_CONST_VIEW_PROJ, 2 | 4u << 16}));
}

// Upright billboard: the view axes in object space, z of the right and up
// axes dropped, the depth axis straight down; the position turns about the
// pivot in the last two coordinate sets.
TEST(DxShaderGen, UprightBillboardProgram) {
    // Rows c0 to c2 times c3 to c5 bring the view axes into object space in r1, r2 and r3. r3 and
    // r1 lose their z and are normalised, and r2 is overwritten with (0, 0, -1). The term -r5.z *
    // r2 then adds the offset's own z, so a vertex keeps its height above the pivot.
    const DxSgtResult result = DxSgtGenerate(VSKEY_BILLBOARD_UPRIGHT,
                                             DX_FVF_POSITION | DX_FVF_NORMAL | DX_SGT_TEX2);
    EXPECT_EQ(DxSgtText(result),
              "vs_2_0\n"
              "def c10, 0, 1, 0, 0\n"
              "dcl_position v0\n"
              "dcl_normal v3\n"
              "dcl_texcoord v7\n"
              "dcl_texcoord1 v8\n"
              "mov r0, v0\n"
              "mul r1, c0.x, c3\n"
              "mad r1, c0.y, c4, r1\n"
              "mad r1, c0.z, c5, r1\n"
              "mul r2, c1.x, c3\n"
              "mad r2, c1.y, c4, r2\n"
              "mad r2, c1.z, c5, r2\n"
              "mul r3, c2.x, c3\n"
              "mad r3, c2.y, c4, r3\n"
              "mad r3, c2.z, c5, r3\n"
              "mov r4.xy, v7\n"
              "mov r4.z, v8.x\n"
              "add r5.xyz, r0, -r4\n"
              "mov r3.z, c10.x\n"
              "dp3 r3.w, r3, r3\n"
              "rsq r3.w, r3.w\n"
              "mul r3.xyz, r3, r3.w\n"
              "mov r1.z, c10.x\n"
              "dp3 r1.w, r1, r1\n"
              "rsq r1.w, r1.w\n"
              "mul r1.xyz, r1, r1.w\n"
              "mov r2.xy, c10.x\n"
              "mov r2.z, -c10.y\n"
              "mul r0.xyz, -r5.x, r1\n"
              "mad r0.xyz, r5.y, r3, r0\n"
              "mad r0.xyz, -r5.z, r2, r0\n"
              "add r0.xyz, r0, r4\n"
              "dp4 oPos.x, r0, c6\n"
              "dp4 oPos.y, r0, c7\n"
              "dp4 oPos.z, r0, c8\n"
              "dp4 oPos.w, r0, c9\n");
}

// Every entry kind in every space, beside a world normal, a tangent-space
// half vector and the clip position, over formats and keys that reach each
// geometry block: every accepted program reads only what it set or declared.
// Entries the generator refuses by assertion are left out.
TEST(DxShaderGen, EveryEntryOverFormatsAndKeys) {
    const uint32_t formats[] = {
        DX_FVF_POSITION | DX_SGT_TEX1,
        DX_FVF_POSITION_BONE | DX_FVF_NORMAL | DX_SGT_TEX1,
        DX_FVF_POSITION_BONE | DX_FVF_WEIGHTS | DX_FVF_TANGENT_FRAME,
        DX_FVF_POSITION | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR | DX_FVF_NORMAL,
        DX_SGT_COLOR | DX_FVF_NORMAL | DX_FVF_TANGENT | DX_SGT_TEX2,
    };
    const uint32_t keys[] = {
        0,
        VSKEY_SYNTH_TANGENTS | 3u << VSKEY_POINT_LIGHT_COUNT_SHIFT | 1u << VSKEY_HAZE_MODE_SHIFT,
        VSKEY_BILLBOARD | VSKEY_INSTANCE_FADE | VSKEY_FIXED_W | 2u << VSKEY_HAZE_MODE_SHIFT,
        VSKEY_VEGETATION | 3u << VSKEY_HAZE_MODE_SHIFT,
        VSKEY_GROUND_COVER | 2u | 9u << VSKEY_POINT_LIGHT_COUNT_SHIFT,
    };
    // Five formats, five keys, 64 pairs of kind and space (24 kinds with one, 8 kinds with five)
    // and two models make 3200 requests. Those accepted are counted so that the test cannot pass
    // by skipping nearly everything.
    unsigned accepted = 0;
    for (const uint32_t fvf : formats) {
        for (const uint32_t key : keys) {
            for (uint32_t kind = 0; kind < 32; ++kind) {
                // Only the vectors (kinds 8 to 15) read the space.
                const uint32_t spaces = kind >= 8 && kind < 16 ? 5 : 1;
                for (uint32_t space = 0; space < spaces; ++space) {
                    for (const uint32_t model : {0x200u, 0x300u}) {
                        // Both catchers live for one request, so an assertion of one combination
                        // does not cause the next to be skipped, and expected messages stay out of
                        // the output.
                        CAssertCatcher catcher;
                        CLogCatcher log;
                        const TexGenEntry entry = kind | space << 5;
                        const DxSgtResult result =
                            DxSgtGenerate(key, fvf, {entry, 11 | 3u << 5, 9 | 1u << 5, 12 | 4u << 5}, model);
                        if (!result.ok || catcher.Count())
                            continue;
                        ++accepted;
                        SCOPED_TRACE(testing::Message() << std::hex << "format " << fvf << " key " << key
                                                        << std::dec << " kind " << kind << " space "
                                                        << space << " model " << model);
                        // The inputs are taken from the program itself, so their comparison holds
                        // by construction. What the check tests here is the reads of temporaries,
                        // constants, a0 and undeclared inputs.
                        uint32_t inputs = 0;
                        for (const auto& dcl : DxSgtRead(result.tokens).dcls) {
                            if (D3dShaderRegisterType(dcl.second) == D3DSPR_INPUT)
                                inputs |= 1u << D3dShaderRegisterNumber(dcl.second);
                        }
                        DxSgtCheckStructure(result, {inputs});
                        // Stops at the first bad combination; the trace above names it, and
                        // thousands of follow-up failures would bury it.
                        if (HasFailure())
                            return;
                    }
                }
            }
        }
    }
    EXPECT_GT(accepted, 2000u);
}

// ---- Programs run on the reference interpreter ----

struct DxSgtRun {
    // A generated program with the registers it runs on. The order of use is construct, set
    // constants and inputs, then run. Constants are addressed by id and not by register, so the
    // tests do not depend on where the generator put them.
    SD3dShaderProgram program;
    STestVertexRun run;
    Tokens bindings;

    // Copies the bindings because callers pass a temporary result that is gone after construction.
    explicit DxSgtRun(const DxSgtResult& result) : bindings(result.bindings) {
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(D3dShaderParse(result.tokens.data(), D3D_SHADER_VERTEX, &program), D3D_OK);
    }
    // Register k of the constant bound to id (a built-in id or a token).
    float* Const(uint32_t id, unsigned k = 0) {
        // Adds k to the first register of the first matching binding. k is not held against the
        // bound count, so the caller has to stay within it: eight bones of three rows allow k up
        // to 23.
        for (size_t i = 0; i < bindings.size(); i += 2) {
            if (bindings[i] == id)
                return run.constants.f[(bindings[i + 1] & 0xFFFF) + k];
        }
        ADD_FAILURE() << "id " << id << " is not bound";
        // The failure is already recorded; returning the last register gives the caller something
        // valid to write to instead of a null pointer.
        return run.constants.f[255];
    }
    void SetConst(uint32_t id, unsigned k, float x, float y, float z, float w) {
        float* c = Const(id, k);
        c[0] = x, c[1] = y, c[2] = z, c[3] = w;
    }
    // Rows of a 3 x 4 matrix: identity rotation and a translation.
    void SetTranslation(uint32_t id, unsigned first, float x, float y, float z) {
        SetConst(id, first, 1, 0, 0, x);
        SetConst(id, first + 1, 0, 1, 0, y);
        SetConst(id, first + 2, 0, 0, 1, z);
    }
    void SetIdentity(uint32_t id, unsigned rows) {
        // The comparisons turn into 1 or 0. Three rows give a 3 x 4 matrix without translation,
        // and four a full 4 x 4 identity.
        for (unsigned k = 0; k < rows; ++k)
            SetConst(id, k, k == 0, k == 1, k == 2, k == 3);
    }
    void SetInput(unsigned reg, float x, float y, float z, float w) {
        float* v = run.inputs[reg];
        v[0] = x, v[1] = y, v[2] = z, v[3] = w;
    }
    // Runs the program on each call, so constants and inputs must be set before it, and a test
    // that counts texture fetches should call it once. The output is found by its usage, which
    // serves vs_2_0 and vs_3_0 alike.
    const float* Position() {
        EXPECT_TRUE(TestShaderRunVertex(program, &run));
        const float* out = TestShaderVertexOutput(program, run, D3DDECLUSAGE_POSITION, 0);
        EXPECT_TRUE(out);
        // Keeps the comparison that follows from reading through null when no position output was
        // found.
        return out ? out : run.rastOut[0];
    }
};

// A tolerance of 1e-4 per component, wide enough for float rounding at the small coordinates used
// in these tests.
void DxSgtExpectVec(const float* actual, float x, float y, float z, float w) {
    EXPECT_NEAR(actual[0], x, 1e-4f);
    EXPECT_NEAR(actual[1], y, 1e-4f);
    EXPECT_NEAR(actual[2], z, 1e-4f);
    EXPECT_NEAR(actual[3], w, 1e-4f);
}

// Four weights: weight x takes the bone of index z, weight z that of index x.
TEST(DxShaderGen, FourBoneSkinningRuns) {
    for (const uint32_t model : {0x200u, 0x300u}) {
        DxSgtRun run(DxSgtGenerate(0, DX_FVF_POSITION_BONE | DX_FVF_WEIGHTS, {}, model, 8));
        // Bone b shifts by (b, 10b, 0), so the shift in x shows the weighted mean of the bone
        // numbers directly, and y shows it again tenfold.
        for (unsigned bone = 0; bone < 8; ++bone)
            run.SetTranslation(DX_CONST_BONES, 3 * bone, float(bone), 10.0f * float(bone), 0);
        run.SetIdentity(DX_CONST_VIEW_PROJ, 4);
        run.SetInput(0, 1, 2, 3, 1);
        // Weights and indices are uneven on purpose: paired straight, x with x and z with z, they
        // would give 3.0 bones instead of 2.6 and the test would fail.
        run.SetInput(1, 1, 2, 3, 4);                // indices
        run.SetInput(2, 0.1f, 0.2f, 0.3f, 0.4f);  // weights
        // Translations: 0.1 * 3 + 0.2 * 2 + 0.3 * 1 + 0.4 * 4 = 2.6 bones.
        DxSgtExpectVec(run.Position(), 1 + 2.6f, 2 + 26.0f, 3, 1);
    }
}

TEST(DxShaderGen, SingleBoneSkinningRuns) {
    DxSgtRun run(DxSgtGenerate(0, DX_FVF_POSITION_BONE, {}, 0x200, 8));
    for (unsigned bone = 0; bone < 8; ++bone)
        run.SetTranslation(DX_CONST_BONES, 3 * bone, float(bone), 0, 0);
    run.SetIdentity(DX_CONST_VIEW_PROJ, 4);
    run.SetInput(0, 1, 2, 3, 1);
    // Index 5 selects the bone that shifts x by 5, so x = 1 becomes 6 and y and z stay.
    run.SetInput(1, 5, 0, 0, 0);
    DxSgtExpectVec(run.Position(), 6, 2, 3, 1);
}

// Instance fade: the scale is the fourth root of
// saturate((distance + (1 - alpha) * z) * x + y); the translation stays.
TEST(DxShaderGen, InstanceFadeRuns) {
    // Without coordinate sets the instance rows begin at v7 and the instance colour is v10.
    const uint32_t fvf = DX_FVF_POSITION | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR;
    for (const uint32_t model : {0x200u, 0x300u}) {
        DxSgtRun run(DxSgtGenerate(VSKEY_INSTANCE_FADE, fvf, {}, model));
        run.SetIdentity(DX_CONST_VIEW_PROJ, 4);
        // The scene point (0, 4, 0) and the instance at (3, 0, 0) form a 3-4-5 triangle, hence the
        // distance of 5 used below.
        run.SetConst(DX_CONST_SCENE_VECTOR, 0, 0, 4, 0, 0);
        run.SetConst(DX_CONST_INSTANCE_FADE, 0, -0.1f, 1.5f, 2.0f, 0);
        run.SetInput(0, 1, 1, 1, 1);
        run.SetInput(7, 1, 0, 0, 3);  // instance rows: translation (3, 0, 0)
        run.SetInput(8, 0, 1, 0, 0);
        run.SetInput(9, 0, 0, 1, 0);
        run.SetInput(10, 1, 1, 1, 0.5f);  // colour alpha 0.5
        // distance 5, offset 2 - 0.5 * 2 = 1: saturate(6 * -0.1 + 1.5) = 0.9.
        const float scale = std::sqrt(std::sqrt(0.9f));
        DxSgtExpectVec(run.Position(), scale + 3, scale, scale, 1);
    }
}

// Billboard: the offset from the pivot (the last two coordinate sets) turns
// by the view axes: P = C - o.x R0 + o.y R2 - o.z R1.
TEST(DxShaderGen, BillboardRuns) {
    const uint32_t fvf = DX_FVF_POSITION | DX_SGT_TEX2;
    DxSgtRun run(DxSgtGenerate(VSKEY_BILLBOARD, fvf));
    run.SetIdentity(DX_CONST_WORLD_VIEW_PROJ, 4);
    // With an identity world matrix the view rows are already the axes in object space, so the
    // expected point can be worked out from them by hand.
    run.SetIdentity(DX_CONST_WORLD, 3);
    // View rows: x and y axes swapped.
    run.SetConst(DX_CONST_VIEW, 0, 0, 1, 0, 0);
    run.SetConst(DX_CONST_VIEW, 1, 1, 0, 0, 0);
    run.SetConst(DX_CONST_VIEW, 2, 0, 0, 1, 0);
    run.SetInput(7, 10, 20, 0, 0);  // pivot xy
    run.SetInput(8, 30, 0, 0, 0);   // pivot z
    run.SetInput(0, 11, 22, 33, 1);  // offset (1, 2, 3)
    // R0 = (0, 1, 0), R1 = (1, 0, 0), R2 = (0, 0, 1): P = C + (-3, -1, 2).
    DxSgtExpectVec(run.Position(), 7, 19, 32, 1);
}

// Fixed w: the clip position scaled so that its w is the named constant's w.
TEST(DxShaderGen, FixedWRuns) {
    DxSgtRun run(DxSgtGenerate(VSKEY_FIXED_W, DX_FVF_POSITION));
    run.SetIdentity(DX_CONST_WORLD_VIEW_PROJ, 4);
    run.SetConst(DX_SHADER_TOKEN_FIXED_W, 0, 0, 0, 0, 8);
    // The factor is 8 / 2 = 4 and applies to all four components: (1, 2, 3, 2) becomes (4, 8, 12,
    // 8). The point after the perspective division is the same as before.
    run.SetInput(0, 1, 2, 3, 2);
    DxSgtExpectVec(run.Position(), 4, 8, 12, 8);
}

// The synthesised frame: binormal normalize(0, n.z, -n.y), tangent B x N,
// seen through object-space tangent and binormal outputs.
TEST(DxShaderGen, SynthesisedTangentFrameRuns) {
    const std::vector<TexGenEntry> entries = {13 | 0x200, 14 | 0x200};
    DxSgtRun run(DxSgtGenerate(VSKEY_SYNTH_TANGENTS, DX_FVF_POSITION | DX_FVF_NORMAL, entries));
    run.SetIdentity(DX_CONST_WORLD_VIEW_PROJ, 4);
    run.SetInput(3, 0, 0.6f, 0.8f, 0);
    // Run directly and not through Position, as the coordinate outputs are wanted. Entry i feeds
    // output i, so the tangent (kind 13) is in texOut[0] and the binormal (kind 14) in texOut[1].
    ASSERT_TRUE(TestShaderRunVertex(run.program, &run.run));
    const float* tangent = run.run.texOut[0];
    const float* binormal = run.run.texOut[1];
    // B = (0, 0.8, -0.6); T = B x N = (0.8 * 0.8 + 0.6 * 0.6, 0, 0).
    EXPECT_NEAR(binormal[0], 0.0f, 1e-4f);
    EXPECT_NEAR(binormal[1], 0.8f, 1e-4f);
    EXPECT_NEAR(binormal[2], -0.6f, 1e-4f);
    EXPECT_NEAR(tangent[0], 1.0f, 1e-4f);
    EXPECT_NEAR(tangent[1], 0.0f, 1e-4f);
    EXPECT_NEAR(tangent[2], 0.0f, 1e-4f);
}

// The deformers against their formulas, evaluated here in double precision.
struct DxSgtVec {
    double x = 0, y = 0, z = 0, w = 0;
};
// Built on floor, so negative values wrap upwards as well: -0.25 gives 0.75 and not -0.25.
double DxSgtFrac(double v) { return v - std::floor(v); }
// Smooth step on 0..1, flat at both ends: 0.25 becomes 0.15625, and 0.5 stays 0.5.
double DxSgtSmooth(double e) { return e * e * (3.0 - 2.0 * e); }

// Object rows: a quarter turn about z and a translation.
constexpr double kDxSgtRows[3][4] = {{0, 1, 0, 3.25}, {-1, 0, 0, 1.5}, {0, 0, 1, 0.75}};

// Multiplies by the transposed rotation and leaves the translation column out, which turns a world
// direction into object space. The transpose is the inverse only because the rows are orthonormal;
// a scaled matrix would need more. The world x axis (1, 0, 0) comes out as (0, 1, 0).
DxSgtVec DxSgtToObject(const DxSgtVec& v) {
    DxSgtVec r;
    r.x = v.x * kDxSgtRows[0][0] + v.y * kDxSgtRows[1][0] + v.z * kDxSgtRows[2][0];
    r.y = v.x * kDxSgtRows[0][1] + v.y * kDxSgtRows[1][1] + v.z * kDxSgtRows[2][1];
    r.z = v.x * kDxSgtRows[0][2] + v.y * kDxSgtRows[1][2] + v.z * kDxSgtRows[2][2];
    return r;
}

// The object-to-clip matrix is the identity, so Position returns the deformed position in object
// space, ready to be compared with the formulas.
void DxSgtSetRows(DxSgtRun* run) {
    for (unsigned k = 0; k < 3; ++k)
        run->SetConst(DX_CONST_WORLD, k, float(kDxSgtRows[k][0]), float(kDxSgtRows[k][1]),
                      float(kDxSgtRows[k][2]), float(kDxSgtRows[k][3]));
    run->SetIdentity(DX_CONST_WORLD_VIEW_PROJ, 4);
}

// The expected value is computed step by step from the same inputs that go into the registers. The
// inputs avoid zeros and equal components, so a swapped component or a dropped term changes the
// result.
TEST(DxShaderGen, VegetationRunsAsItsFormula) {
    DxSgtRun run(DxSgtGenerate(VSKEY_VEGETATION, DX_SGT_COLOR | DX_FVF_NORMAL));
    DxSgtSetRows(&run);
    const DxSgtVec base = {0.5, -0.25, 0.125, 300};
    const DxSgtVec variation = {0.25, 0.5, -0.125, 500};
    const double time = 1.3;
    const DxSgtVec anim = {0.7, 0.4, 1.1, 0.9};
    const DxSgtVec color = {0.3, 0.6, 0.45, 0.8};
    const DxSgtVec normal = {0.6, 0.0, 0.8};
    const DxSgtVec v0 = {0.4, -0.3, 1.2, 1};
    run.SetConst(DX_CONST_WIND_BASE, 0, float(base.x), float(base.y), float(base.z), float(base.w));
    run.SetConst(DX_CONST_WIND_VARIATION, 0, float(variation.x), float(variation.y),
                 float(variation.z), float(variation.w));
    run.SetConst(DX_CONST_TIME, 0, float(time), 0, 0, 0);
    run.SetConst(DX_CONST_ANIM_PARAMS, 0, float(anim.x), float(anim.y), float(anim.z), float(anim.w));
    run.SetInput(0, float(v0.x), float(v0.y), float(v0.z), 1);
    run.SetInput(3, float(normal.x), float(normal.y), float(normal.z), 0);
    run.SetInput(6, float(color.x), float(color.y), float(color.z), float(color.w));

    // A phase taken from the object's translation: 3.25 + 1.5 + 0.75 = 5.5, which after scaling by
    // 0.01, frac and 100 is 5.5 again. Sums of 100 or more would wrap around.
    const double a = DxSgtFrac(0.01 * (kDxSgtRows[0][3] + kDxSgtRows[1][3] + kDxSgtRows[2][3])) * 100.0;
    const double b = a + color.y;
    const double c = (v0.x + v0.y + v0.z) * (b + color.x);
    // A triangle wave: frac times 2 minus 1, without its sign, runs from 1 to 0 and back within
    // one period. Here the argument 6.325 gives 0.35. The next step smooths it and lifts it into
    // 0.5..1, so part of the wind variation acts at all times.
    double m = std::fabs(DxSgtFrac(time * 0.25 + a + 0.5) * 2.0 - 1.0);
    m = DxSgtSmooth(m) * 0.5 + 0.5;
    const DxSgtVec wind = {variation.x * m + base.x, variation.y * m + base.y, variation.z * m + base.z};
    // The w components sum to 800, which scales to 0.4, and the strength is 1 - 0.6 * 0.6 = 0.64.
    // The min caps the sum so that strong wind levels off at 1.
    const double strength = 1.0 - std::pow(1.0 - std::min((base.w + variation.w) * 0.0005, 1.0), 2);
    // Four waves from two phases. The first pair uses c, which varies with the vertex position,
    // and the speed anim.z; the second uses b, which leaves the position out, and anim.w.
    const double phases[4] = {(c + time) * 1.975 * anim.z, (c + time) * 0.793 * anim.z,
                              (b + time) * 0.375 * anim.w, (b + time) * 0.193 * anim.w};
    double d[4];
    for (unsigned i = 0; i < 4; ++i)
        d[i] = DxSgtSmooth(std::fabs(DxSgtFrac(phases[i]) * 2.0 - 1.0));
    const double fx = d[0] + d[1];
    const double fy = d[2] + d[3];
    // The first pair moves the vertex along the normal's x and y, weighted by red; the second
    // moves it in z, weighted by blue.
    const DxSgtVec q = {anim.x * normal.x * color.x * strength, anim.x * normal.y * color.x * strength,
                        anim.y * color.z * strength};
    DxSgtVec p = {v0.x + q.x * fx, v0.y + q.y * fx, v0.z + q.z * fy};
    // Measured after the ripple but before the bend, since this is the length the bent vertex is
    // brought back to.
    const double length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // Alpha enters as its square plus its fourth power, 0.64 + 0.4096 for 0.8, so the bend grows
    // slowly near 0. Half of blue then adds a further share.
    double bend = color.w * color.w + std::pow(color.w, 4);
    bend = bend * (color.z * 0.5) + bend;
    const DxSgtVec windObject = DxSgtToObject(wind);
    p = {p.x + bend * windObject.x, p.y + bend * windObject.y, p.z + bend * windObject.z};
    // Scales the bent point back to its former distance from the object's origin, so the plant
    // leans over instead of being stretched by the wind.
    const double scale = length / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const float* out = run.Position();
    EXPECT_NEAR(out[0], p.x * scale, 1e-3);
    EXPECT_NEAR(out[1], p.y * scale, 1e-3);
    EXPECT_NEAR(out[2], p.z * scale, 1e-3);
    EXPECT_NEAR(out[3], 1.0, 1e-5);
}

// The low bits of the key give the number of local winds, two here. The format has no normal and
// no instance rows, so the position, the colour and the constants are all that goes in.
TEST(DxShaderGen, GroundCoverWithWindsRunsAsItsFormula) {
    DxSgtRun run(DxSgtGenerate(VSKEY_GROUND_COVER | 2u, DX_SGT_COLOR));
    DxSgtSetRows(&run);
    const DxSgtVec base = {0.5, -0.25, 0.125, 0};
    const DxSgtVec variation = {0.25, 0.5, -0.125, 0};
    const double time = 2.1;
    const DxSgtVec color = {0, 0.35, 0, 0.9};
    const DxSgtVec v0 = {0.4, -0.3, 1.2, 1};
    const DxSgtVec windPos[2] = {{1, 2, 0}, {5, -1, 2}};
    // Per wind: the range, the slope of the falloff and the strength. The distances are chosen so
    // that both factors lie strictly between 0 and 1, where neither end of the clamp could hide a
    // wrong distance.
    const DxSgtVec windParams[2] = {{4, 0.2, 0.7}, {5, 0.25, 1.3}};  // f of 0.32 and 0.42
    run.SetConst(DX_CONST_WIND_BASE, 0, float(base.x), float(base.y), float(base.z), 0);
    run.SetConst(DX_CONST_WIND_VARIATION, 0, float(variation.x), float(variation.y),
                 float(variation.z), 0);
    run.SetConst(DX_CONST_TIME, 0, float(time), 0, 0, 0);
    for (unsigned i = 0; i < 2; ++i) {
        run.SetConst(DX_CONST_WIND_POS + i, 0, float(windPos[i].x), float(windPos[i].y),
                     float(windPos[i].z), 0);
        run.SetConst(DX_CONST_WIND_PARAMS + i, 0, float(windParams[i].x), float(windParams[i].y),
                     float(windParams[i].z), 0);
    }
    run.SetInput(0, float(v0.x), float(v0.y), float(v0.z), 1);
    run.SetInput(6, float(color.x), float(color.y), float(color.z), float(color.w));

    const DxSgtVec origin = {kDxSgtRows[0][3], kDxSgtRows[1][3], kDxSgtRows[2][3]};
    const double a = DxSgtFrac(0.01 * (origin.x + origin.y + origin.z)) * 100.0 + color.y;
    double q[3] = {time * 0.6 + a, time * 0.6 + a, time * 0.6 + a};
    q[1] = q[1] * 1.36 + 1.712;
    q[2] = q[2] * 2.57 + 2.666;
    for (double& v : q)
        v = DxSgtSmooth(std::fabs(DxSgtFrac(v + 0.5) * 2.0 - 1.0));
    // The wave moves the factor within 0.9 to 1, so the variation wind is modulated slightly and
    // never switched off.
    double sway = q[0] * 0.1 + 0.9;
    const DxSgtVec wind = {sway * variation.x + base.x, sway * variation.y + base.y,
                           sway * variation.z + base.z};
    // Takes alpha into the sway and squares it; the next step adds the square of that. Here about
    // 0.912 * 0.9 is 0.821, squared 0.674, and the final sway is about 1.13. With alpha 0 the
    // vertex stays where it is.
    sway = std::pow(sway * color.w, 2);
    sway = sway * sway + sway;
    const DxSgtVec windObject = DxSgtToObject(wind);
    // Wind moves x and y of the position in object space; z is passed through, which is why its
    // tolerance below can be tighter.
    DxSgtVec p = {v0.x + sway * windObject.x, v0.y + sway * windObject.y, v0.z};
    DxSgtVec sum;
    for (unsigned i = 0; i < 2; ++i) {
        const DxSgtVec d = {origin.x - windPos[i].x, origin.y - windPos[i].y, origin.z - windPos[i].z};
        const double dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The direction from the wind's position to the object is turned into object space and
        // then normalised, while the distance for the falloff is taken before that, in world
        // space.
        DxSgtVec dir = DxSgtToObject(d);
        const double inv = 1.0 / std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        // The factor falls linearly to 0 at the range and is capped at 1 near the centre. For the
        // first wind the distance is about 2.42, so (4 - 2.42) * 0.2 is about 0.32.
        const double f = std::clamp((windParams[i].x - dist) * windParams[i].y, 0.0, 1.0);
        sum.x += dir.x * inv * f * windParams[i].z;
        sum.y += dir.y * inv * f * windParams[i].z;
    }
    // The local winds are scaled by the same sway as the global one, so alpha holds the vertex
    // against both.
    p.x += sum.x * sway;
    p.y += sum.y * sway;
    const float* out = run.Position();
    EXPECT_NEAR(out[0], p.x, 1e-3);
    EXPECT_NEAR(out[1], p.y, 1e-3);
    EXPECT_NEAR(out[2], p.z, 1e-4);
    EXPECT_NEAR(out[3], 1.0, 1e-5);
}

// Wave form: the height at the last coordinate set, through its texture
// transform, lifts z by height * amplitude * colour alpha.
TEST(DxShaderGen, WaveFormRuns) {
    // Two transformed coordinate sets: the wave form reads the last one, v8, and its transform
    // takes two constant ids, which for set 1 are the base id plus 2 and plus 3.
    const uint32_t key = VSKEY_WAVE_FORM | 2u << VSKEY_TEX_TRANSFORM_COUNT_SHIFT;
    DxSgtRun run(DxSgtGenerate(key, DX_SGT_COLOR | DX_SGT_TEX2, {}, 0x300));
    run.SetIdentity(DX_CONST_WORLD_VIEW_PROJ, 4);
    run.SetConst(DX_CONST_ANIM_PARAMS, 0, 0.5f, 0, 0, 0);
    run.SetConst(DX_CONST_TEX_TRANSFORM + 2, 0, 2, 0, 0, 0.25f);  // u' = 2u + 0.25
    run.SetConst(DX_CONST_TEX_TRANSFORM + 3, 0, 0, 1, 0.5f, 0);   // v' = v + 0.5
    // z starts at 3 and the sampler returns the height 3.0, so with amplitude 0.5 and alpha 0.8 it
    // is lifted by 1.2 to 4.2.
    run.SetInput(0, 1, 2, 3, 1);
    run.SetInput(6, 0, 0, 0, 0.8f);
    run.SetInput(8, 0.125f, 0.25f, 0, 0);
    std::vector<STestShaderSample> samples;
    // Stands in for the height texture: it records every fetch and returns a constant height in
    // the first component, so the lookup and the displacement can be checked separately.
    run.run.sampler = [&](const STestShaderSample& sample, float value[4]) {
        samples.push_back(sample);
        value[0] = 3.0f;
    };
    DxSgtExpectVec(run.Position(), 1, 2, 3 + 3.0f * 0.5f * 0.8f, 1);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].sampler, 2u);
    EXPECT_EQ(samples[0].opcode, uint32_t(D3DSIO_TEXLDL));
    // u = 0.125 gives 2 * 0.125 + 0.25 = 0.5, and v = 0.25 gives 0.25 + 0.5 = 0.75. Equal or
    // untransformed coordinates would show at once.
    EXPECT_FLOAT_EQ(samples[0].coord[0], 0.5f);
    EXPECT_FLOAT_EQ(samples[0].coord[1], 0.75f);
    EXPECT_FLOAT_EQ(samples[0].coord[3], 0.75f);
}

// Instance rows without fade: the position goes through the rows, then the
// world-to-clip matrix.
TEST(DxShaderGen, InstanceRowsRun) {
    DxSgtRun run(DxSgtGenerate(0, DX_FVF_POSITION | DX_FVF_INSTANCE | DX_SGT_TEX1));
    // A uniform scale of 2 in place of an identity, so a program that skipped the world-to-clip
    // matrix or applied it twice would give other numbers.
    run.SetConst(DX_CONST_VIEW_PROJ, 0, 2, 0, 0, 0);
    run.SetConst(DX_CONST_VIEW_PROJ, 1, 0, 2, 0, 0);
    run.SetConst(DX_CONST_VIEW_PROJ, 2, 0, 0, 2, 0);
    run.SetConst(DX_CONST_VIEW_PROJ, 3, 0, 0, 0, 1);
    run.SetInput(0, 1, 2, 3, 1);
    // The rows exchange x and y and add a translation: (1, 2, 3) becomes (2 + 10, 1 + 20, 3 + 30)
    // = (12, 21, 33), which the matrix then doubles. Reading the rows as columns would lose the
    // translation.
    run.SetInput(8, 0, 1, 0, 10);  // rows after the one coordinate set
    run.SetInput(9, 1, 0, 0, 20);
    run.SetInput(10, 0, 0, 1, 30);
    DxSgtExpectVec(run.Position(), 2 * 12, 2 * 21, 2 * 33, 1);
}
