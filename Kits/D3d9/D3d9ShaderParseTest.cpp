/*
 * Checks D3dShaderParse with token streams put together from small helpers such as Stream, Ins,
 * Dst and Src. A table of named streams covers what is accepted and what is refused, and further
 * tests cover the size limits and the decoded declarations, constants and instructions. A shorter
 * table then goes through CreateVertexShader and CreatePixelShader of two devices, one recording
 * and one on GL, which must give the same answers as the parser. Each stream holds its version
 * token and its end token, because the reported token count is compared with the size of the whole
 * vector.
 */
#include "Kits/D3d9/D3d9ShaderParseTestUtil.h"

#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9GlTestDevice.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace D3dShTest;

namespace {

using Tokens = std::vector<uint32_t>;

constexpr uint32_t kShtR0 = Dst(D3DSPR_TEMP, 0);
// c0 exists in all six profiles and needs no dcl, so reading it adds no second reason for a stream
// to be refused.
constexpr uint32_t kShtC0 = Src(D3DSPR_CONST, 0);
// A predicate is read as a source with one component selected, here x. Cases that need the inverse
// add D3DSPSM_NOT to this token.
constexpr uint32_t kShtP0 = Src(D3DSPR_PREDICATE, 0, kX);

// Cases about a wrong instruction length do not use this; they write the opcode token with Op and
// an explicit length instead.
Tokens ShtMov(uint32_t dst, uint32_t src) { return Ins(D3DSIO_MOV, {dst, src}); }
// The number serves as both register and usage index, so v15 is declared as position 15 and
// different inputs never share a usage and index. vs_2_0 and vs_3_0 streams both use it.
Tokens ShtVsInput(uint32_t number = 0) {
    return DclUsage(D3DDECLUSAGE_POSITION, number, Dst(D3DSPR_INPUT, number));
}

// One stream with the verdict expected for it, shared by the parser table and the backend table.
struct SShtCase {
    // Printed when an expectation fails, since all cases of a table run inside one test and gtest
    // alone would not tell them apart.
    const char* name;
    Tokens tokens;
    // Stands for D3D_OK or D3DERR_INVALIDCALL. It also decides whether the parser must report the
    // full token count or 0.
    bool accepted;
};

// Each accepted form, and each refusal with the smallest stream that shows it.
std::vector<SShtCase> ShtCases() {
    const uint32_t r0 = kShtR0;
    const uint32_t c0 = kShtC0;
    const uint32_t p0 = kShtP0;
    // Inputs must be declared before they are read, so streams that use v0 start with ShtVsInput;
    // the one that leaves it out is there to be refused.
    const uint32_t v0 = Src(D3DSPR_INPUT, 0);
    // D3DSPR_TEXTURE and D3DSPR_ADDR are the same register type number, so this token means t0 in
    // a pixel shader and a0 in a vertex shader. The register count table keeps one row for both.
    const uint32_t t0 = Src(D3DSPR_TEXTURE, 0);
    // A sampler also needs its dcl first. The texld variants declare it even where the opcode
    // itself is refused, so that the missing declaration cannot be the cause.
    const uint32_t s0 = Src(D3DSPR_SAMPLER, 0);
    const uint32_t b0 = Src(D3DSPR_CONSTBOOL, 0);
    // Integer constants are accepted as the operand of loop and rep but not as a source of mov,
    // and the table tries both uses.
    const uint32_t i0 = Src(D3DSPR_CONSTINT, 0);
    const uint32_t l0 = Src(D3DSPR_LABEL, 0);
    // aL may index a register only inside a loop; a rep does not provide it. A subroutine may use
    // it without a loop of its own, because the loop can surround the call.
    const uint32_t aL = Src(D3DSPR_LOOP, 0);
    // A destination token, unlike the source tokens above, since an output is written and not
    // read. Type number 6 is shared by D3DSPR_OUTPUT and D3DSPR_TEXCRDOUT, so it is o0 in vs_3_0,
    // where it needs a dcl, and oT0 in vs_2_0, where it needs none.
    const uint32_t o0 = Dst(D3DSPR_OUTPUT, 0);
    // Position with index 0 is refused as a ps_3_0 input while position 1 is accepted, so the
    // index matters as much as the usage.
    const uint32_t pos = D3DDECLUSAGE_POSITION;
    const uint32_t tex = D3DDECLUSAGE_TEXCOORD;
    const Tokens end = {};
    // Ends the main code as well as each subroutine. After it only a label may follow, and a label
    // in turn needs a ret before it, so subroutine cases read ret, label, body, ret.
    const Tokens ret = Ins(D3DSIO_RET, {});
    // loop takes aL and then the integer constant, two sources, where rep below takes the constant
    // alone. This one is accepted in vs_2_0 and ps_3_0 but refused in ps_2_x, which has rep and no
    // loop.
    const Tokens loop = Ins(D3DSIO_LOOP, {aL, i0});
    const Tokens endloop = Ins(D3DSIO_ENDLOOP, {});
    const Tokens rep = Ins(D3DSIO_REP, {i0});
    const Tokens endrep = Ins(D3DSIO_ENDREP, {});
    // The condition is a boolean constant, which vs_2_0 already allows. An if on p0 needs a
    // profile that has the predicate register, hence the separate vs_2_0 refusal for it.
    const Tokens ifb = Ins(D3DSIO_IF, {b0});
    const Tokens endif = Ins(D3DSIO_ENDIF, {});
    // break belongs to the profiles with dynamic flow control, so its cases run on vs_2_x. In
    // vs_2_0 they would be refused for the opcode and would say nothing about nesting.
    const Tokens brk = Ins(D3DSIO_BREAK, {});
    const Tokens label0 = Ins(D3DSIO_LABEL, {l0});
    // The form below 3.0: the angle from c0.x and two further constants. Mask 3 writes x and y,
    // the only components sincos may write.
    const Tokens sincos3 = Ins(D3DSIO_SINCOS, {Dst(D3DSPR_TEMP, 0, 3), Src(D3DSPR_CONST, 0, kX),
                                               Src(D3DSPR_CONST, 1), Src(D3DSPR_CONST, 2)});
    // The 3.0 form has the angle alone. Each form is tried on both sides of the version boundary,
    // so that the two sincos rules cannot be mixed up unnoticed.
    const Tokens sincos1 = Ins(D3DSIO_SINCOS, {Dst(D3DSPR_TEMP, 0, 3), Src(D3DSPR_CONST, 0, kX)});
    // Limits come in pairs around the register count: vs_2_0 has 12 temporaries, so r11 passes and
    // r12 fails. A matrix operand counts with all its rows: m4x4 from c253 reads c253 to c256, one
    // past the 256 constants, although c253 itself exists. Two dcls of one vs_3_0 output pass with
    // masks 0x3 and 0xC, which do not overlap, and fail when both are 0x3. When adding a refusal,
    // keep the rest of the stream legal, or the case may pass for another reason.
    return {
        // Versions and kinds.
        {"vs_2_0", Stream(kVs20, {}), true},
        {"vs_2_x", Stream(kVs2x, {}), true},
        {"vs_3_0", Stream(kVs30, {}), true},
        {"ps_2_0", Stream(kPs20, {}), true},
        {"ps_2_x", Stream(kPs2x, {}), true},
        {"ps_3_0", Stream(kPs30, {}), true},
        {"vs_1_1", Stream(D3dShaderVersionToken(D3D_VS_VERSION_TAG, 1, 1), {}), false},
        {"ps_1_4", Stream(D3dShaderVersionToken(D3D_PS_VERSION_TAG, 1, 4), {}), false},
        {"vs_4_0", Stream(D3dShaderVersionToken(D3D_VS_VERSION_TAG, 4, 0), {}), false},
        {"vs_2 unknown minor", Stream(D3dShaderVersionToken(D3D_VS_VERSION_TAG, 2, 2), {}), false},
        {"ps_3 unknown minor", Stream(D3dShaderVersionToken(D3D_PS_VERSION_TAG, 3, 1), {}), false},
        // Comments are skipped, an end token inside one included.
        {"comment", Stream(kVs20, {{D3dShaderComment(2), D3D_END_TOKEN, 7}}), true},
        // Lengths.
        {"length of mov", Stream(kVs20, {ShtMov(r0, c0)}), true},
        {"length too long", Stream(kVs20, {{Op(D3DSIO_MOV, 3), r0, c0, c0}}), false},
        {"length too short", Stream(kVs20, {{Op(D3DSIO_MOV, 1), r0}, {c0}}), false},
        {"relative source counts its address token",
         Stream(kVs20, {Ins(D3DSIO_MOV, {r0, Rel(c0), A0()})}), true},
        {"relative source without address token",
         Stream(kVs20, {{Op(D3DSIO_MOV, 2), r0, Rel(c0)}}), false},
        {"relative by aL in a vs_2_0 loop",
         Stream(kVs20, {loop, Ins(D3DSIO_MOV, {r0, Rel(c0), AL()}), endloop}), true},
        {"relative vs_3_0 output by aL",
         Stream(kVs30, {DclUsage(tex, 0, o0), loop, Ins(D3DSIO_MOV, {Rel(o0), AL(), c0}), endloop}),
         true},
        {"relative vs_3_0 output by a0",
         Stream(kVs30, {DclUsage(tex, 0, o0), Ins(D3DSIO_MOV, {Rel(o0), A0(), c0})}), false},
        {"relative vs_2_0 output", Stream(kVs20, {Ins(D3DSIO_MOV, {Rel(Dst(D3DSPR_ATTROUT, 0)), AL(), c0})}),
         false},
        {"relative vs_2_0 input", Stream(kVs20, {ShtVsInput(), Ins(D3DSIO_MOV, {r0, Rel(v0), AL()})}),
         false},
        {"relative vs_3_0 input by aL",
         Stream(kVs30, {ShtVsInput(), loop, Ins(D3DSIO_MOV, {r0, Rel(v0), AL()}), endloop}), true},
        {"aL outside a loop", Stream(kVs30, {ShtVsInput(), Ins(D3DSIO_MOV, {r0, Rel(v0), AL()})}),
         false},
        {"aL in a rep", Stream(kVs30, {rep, Ins(D3DSIO_MOV, {r0, Rel(c0), AL()}), endrep}), false},
        {"aL in a subroutine",
         Stream(kVs30, {ret, label0, Ins(D3DSIO_MOV, {r0, Rel(c0), AL()}), ret}), true},
        {"relative ps_2_0 constant", Stream(kPs20, {Ins(D3DSIO_MOV, {r0, Rel(c0), A0()})}), false},
        {"relative temporary", Stream(kVs30, {Ins(D3DSIO_MOV, {r0, Rel(Src(D3DSPR_TEMP, 1)), A0()})}),
         false},
        // Opcodes per version and kind.
        {"unknown opcode", Stream(kPs30, {Ins(97, {})}), false},
        {"1.x texcoord", Stream(kPs20, {Ins(D3DSIO_TEXCOORD, {r0})}), false},
        {"1.x bem", Stream(kPs20, {Ins(D3DSIO_BEM, {r0, c0, c0})}), false},
        {"cnd", Stream(kPs20, {Ins(D3DSIO_CND, {r0, c0, c0, c0})}), false},
        {"phase", Stream(kPs20, {Ins(D3DSIO_PHASE, {})}), false},
        {"co-issue", Stream(kPs20, {{Op(D3DSIO_MOV, 2) | D3DSI_COISSUE, r0, c0}}), false},
        {"texldl in ps_3_0",
         Stream(kPs30, {DclSampler(D3DSTT_2D, 0), Ins(D3DSIO_TEXLDL, {r0, c0, s0})}), true},
        {"texldl in vs_3_0",
         Stream(kVs30, {DclSampler(D3DSTT_2D, 0), Ins(D3DSIO_TEXLDL, {r0, c0, s0})}), true},
        {"texldl in ps_2_x",
         Stream(kPs2x, {DclSampler(D3DSTT_2D, 0), Ins(D3DSIO_TEXLDL, {r0, c0, s0})}), false},
        {"texld in vs_3_0",
         Stream(kVs30, {DclSampler(D3DSTT_2D, 0), Ins(D3DSIO_TEXLD, {r0, c0, s0})}), false},
        {"texldd in ps_2_x",
         Stream(kPs2x, {DclSampler(D3DSTT_2D, 0), Ins(D3DSIO_TEXLDD, {r0, c0, s0, c0, c0})}), true},
        {"vs_3_0 texldl to an output",
         Stream(kVs30, {DclSampler(D3DSTT_2D, 0), DclUsage(tex, 0, o0), Ins(D3DSIO_TEXLDL, {o0, c0, s0})}),
         true},
        {"texld to an output",
         Stream(kPs20, {DclSampler(D3DSTT_2D, 0), Ins(D3DSIO_TEXLD, {Dst(D3DSPR_COLOROUT, 0), c0, s0})}),
         false},
        {"texldd in ps_2_0",
         Stream(kPs20, {DclSampler(D3DSTT_2D, 0), Ins(D3DSIO_TEXLDD, {r0, c0, s0, c0, c0})}), false},
        {"texldp and texldb in ps_2_0",
         Stream(kPs20, {DclSampler(D3DSTT_2D, 0), Ins(D3DSIO_TEXLD, {r0, c0, s0}, 1),
                        Ins(D3DSIO_TEXLD, {r0, c0, s0}, 2)}),
         true},
        {"texld of an unknown control",
         Stream(kPs20, {DclSampler(D3DSTT_2D, 0), Ins(D3DSIO_TEXLD, {r0, c0, s0}, 3)}), false},
        {"dsx in ps_2_x", Stream(kPs2x, {Ins(D3DSIO_DSX, {r0, c0})}), true},
        {"dsy in ps_2_0", Stream(kPs20, {Ins(D3DSIO_DSY, {r0, c0})}), false},
        {"setp in vs_2_x", Stream(kVs2x, {Ins(D3DSIO_SETP, {Dst(D3DSPR_PREDICATE, 0), c0, c0}, 1)}),
         true},
        {"setp in vs_2_0", Stream(kVs20, {Ins(D3DSIO_SETP, {Dst(D3DSPR_PREDICATE, 0), c0, c0}, 1)}),
         false},
        {"setp of comparison 0",
         Stream(kVs2x, {Ins(D3DSIO_SETP, {Dst(D3DSPR_PREDICATE, 0), c0, c0}, 0)}), false},
        {"breakp in vs_2_0", Stream(kVs20, {rep, Ins(D3DSIO_BREAKP, {p0}), endrep}), false},
        {"breakp in ps_2_x", Stream(kPs2x, {rep, Ins(D3DSIO_BREAKP, {p0}), endrep}), true},
        {"predicated mov in ps_2_x", Stream(kPs2x, {Pred(D3DSIO_MOV, r0, p0, {c0})}), true},
        {"predicated by !p0", Stream(kVs30, {Pred(D3DSIO_MOV, r0, p0 | D3DSPSM_NOT, {c0})}), true},
        {"predicated mov in vs_2_0", Stream(kVs20, {Pred(D3DSIO_MOV, r0, p0, {c0})}), false},
        {"predicated by c0", Stream(kVs30, {Pred(D3DSIO_MOV, r0, c0, {c0})}), false},
        {"predicated loop", Stream(kVs30, {Pred(D3DSIO_REP, i0, p0, {}), endrep}), false},
        {"vFace and vPos in ps_3_0",
         Stream(kPs30, {Dcl(Dst(D3DSPR_MISCTYPE, 0, 3)), Dcl(Dst(D3DSPR_MISCTYPE, 1, 1)),
                        ShtMov(r0, Src(D3DSPR_MISCTYPE, 0)), ShtMov(r0, Src(D3DSPR_MISCTYPE, 1))}),
         true},
        {"vFace in ps_2_x", Stream(kPs2x, {Dcl(Dst(D3DSPR_MISCTYPE, 1, 1))}), false},
        {"vPos undeclared", Stream(kPs30, {ShtMov(r0, Src(D3DSPR_MISCTYPE, 0))}), false},
        {"loop in ps_2_x", Stream(kPs2x, {loop, endloop}), false},
        {"rep in ps_2_x", Stream(kPs2x, {rep, endrep}), true},
        {"rep in ps_2_0", Stream(kPs20, {rep, endrep}), false},
        {"loop in ps_3_0", Stream(kPs30, {loop, endloop}), true},
        {"slt in a pixel shader", Stream(kPs30, {Ins(D3DSIO_SLT, {r0, c0, c0})}), false},
        {"cmp in a vertex shader", Stream(kVs30, {Ins(D3DSIO_CMP, {r0, c0, c0, c0})}), false},
        {"mova in a pixel shader", Stream(kPs30, {Ins(D3DSIO_MOVA, {Dst(D3DSPR_ADDR, 0), c0})}), false},
        // sincos: three sources below 3.0, one in 3.0; x and y only.
        {"sincos of vs_2_0", Stream(kVs20, {sincos3}), true},
        {"sincos of ps_2_0 with one source", Stream(kPs20, {sincos1}), false},
        {"sincos of vs_3_0", Stream(kVs30, {sincos1}), true},
        {"sincos of ps_3_0 with three sources", Stream(kPs30, {sincos3}), false},
        {"sincos writing z",
         Stream(kVs30, {Ins(D3DSIO_SINCOS, {Dst(D3DSPR_TEMP, 0, 7), Src(D3DSPR_CONST, 0, kX)})}),
         false},
        // Register types by position.
        {"mov to a0", Stream(kVs20, {ShtMov(Dst(D3DSPR_ADDR, 0), c0)}), false},
        {"mova to a0", Stream(kVs20, {Ins(D3DSIO_MOVA, {Dst(D3DSPR_ADDR, 0), c0})}), true},
        {"write to a constant", Stream(kVs20, {ShtMov(Dst(D3DSPR_CONST, 0), c0)}), false},
        {"write to an input", Stream(kVs20, {ShtVsInput(), ShtMov(Dst(D3DSPR_INPUT, 0), c0)}), false},
        {"read of an output", Stream(kVs20, {ShtMov(r0, Src(D3DSPR_ATTROUT, 0))}), false},
        {"oC0 in a vertex shader", Stream(kVs20, {ShtMov(Dst(D3DSPR_COLOROUT, 0), c0)}), false},
        {"oD0 in vs_3_0", Stream(kVs30, {ShtMov(Dst(D3DSPR_ATTROUT, 0), c0)}), false},
        {"t0 in ps_3_0", Stream(kPs30, {Dcl(Dst(D3DSPR_TEXTURE, 0))}), false},
        {"sampler as arithmetic source",
         Stream(kPs20, {DclSampler(D3DSTT_2D, 0), ShtMov(r0, s0)}), false},
        {"i0 as arithmetic source", Stream(kVs20, {ShtMov(r0, i0)}), false},
        {"c0 as loop count", Stream(kVs20, {Ins(D3DSIO_REP, {c0}), endrep}), false},
        {"half-float temporary", Stream(kPs30, {ShtMov(Dst(D3DSPR_TEMPFLOAT16, 0), c0)}), false},
        {"second constant bank", Stream(kVs20, {ShtMov(r0, Src(D3DSPR_CONST2, 0))}), false},
        {"texkill of t0 in ps_2_0",
         Stream(kPs20, {Dcl(Dst(D3DSPR_TEXTURE, 0)), Ins(D3DSIO_TEXKILL, {Dst(D3DSPR_TEXTURE, 0)})}),
         true},
        {"texkill of c0", Stream(kPs20, {Ins(D3DSIO_TEXKILL, {Dst(D3DSPR_CONST, 0)})}), false},
        // Register ranges.
        {"r11 in vs_2_0", Stream(kVs20, {ShtMov(Dst(D3DSPR_TEMP, 11), c0)}), true},
        {"r12 in vs_2_0", Stream(kVs20, {ShtMov(Dst(D3DSPR_TEMP, 12), c0)}), false},
        {"r12 in ps_2_0", Stream(kPs20, {ShtMov(Dst(D3DSPR_TEMP, 12), c0)}), false},
        {"r31 in vs_2_x", Stream(kVs2x, {ShtMov(Dst(D3DSPR_TEMP, 31), c0)}), true},
        {"r32 in ps_3_0", Stream(kPs30, {ShtMov(Dst(D3DSPR_TEMP, 32), c0)}), false},
        {"c255 in vs_2_0", Stream(kVs20, {ShtMov(r0, Src(D3DSPR_CONST, 255))}), true},
        {"c256 in vs_3_0", Stream(kVs30, {ShtMov(r0, Src(D3DSPR_CONST, 256))}), false},
        {"c31 in ps_2_0", Stream(kPs20, {ShtMov(r0, Src(D3DSPR_CONST, 31))}), true},
        {"c32 in ps_2_x", Stream(kPs2x, {ShtMov(r0, Src(D3DSPR_CONST, 32))}), false},
        {"c223 in ps_3_0", Stream(kPs30, {ShtMov(r0, Src(D3DSPR_CONST, 223))}), true},
        {"c224 in ps_3_0", Stream(kPs30, {ShtMov(r0, Src(D3DSPR_CONST, 224))}), false},
        {"m4x4 rows past the constants",
         Stream(kVs20, {Ins(D3DSIO_M4x4, {r0, c0, Src(D3DSPR_CONST, 253)})}), false},
        {"i15 and b15", Stream(kVs20, {Ins(D3DSIO_REP, {Src(D3DSPR_CONSTINT, 15)}), endrep,
                                       Ins(D3DSIO_IF, {Src(D3DSPR_CONSTBOOL, 15)}), endif}),
         true},
        {"i16", Stream(kVs20, {Ins(D3DSIO_REP, {Src(D3DSPR_CONSTINT, 16)}), endrep}), false},
        {"b16", Stream(kVs20, {Ins(D3DSIO_IF, {Src(D3DSPR_CONSTBOOL, 16)}), endif}), false},
        {"v15 in vs_2_0", Stream(kVs20, {ShtVsInput(15)}), true},
        {"v16 in vs_2_0", Stream(kVs20, {ShtVsInput(16)}), false},
        {"t7 and v1 in ps_2_0",
         Stream(kPs20, {Dcl(Dst(D3DSPR_TEXTURE, 7)), Dcl(Dst(D3DSPR_INPUT, 1))}), true},
        {"t8 in ps_2_0", Stream(kPs20, {Dcl(Dst(D3DSPR_TEXTURE, 8))}), false},
        {"v2 in ps_2_0", Stream(kPs20, {Dcl(Dst(D3DSPR_INPUT, 2))}), false},
        {"v9 in ps_3_0", Stream(kPs30, {DclUsage(tex, 9, Dst(D3DSPR_INPUT, 9))}), true},
        {"v10 in ps_3_0", Stream(kPs30, {DclUsage(tex, 9, Dst(D3DSPR_INPUT, 10))}), false},
        {"s15 in ps_2_0", Stream(kPs20, {DclSampler(D3DSTT_2D, 15)}), true},
        {"s16 in ps_3_0", Stream(kPs30, {DclSampler(D3DSTT_2D, 16)}), false},
        {"s3 in vs_3_0", Stream(kVs30, {DclSampler(D3DSTT_2D, 3)}), true},
        {"s4 in vs_3_0", Stream(kVs30, {DclSampler(D3DSTT_2D, 4)}), false},
        {"s0 in vs_2_x", Stream(kVs2x, {DclSampler(D3DSTT_2D, 0)}), false},
        {"oPos, oFog, oPts, oD1, oT7 in vs_2_0",
         Stream(kVs20, {ShtMov(Dst(D3DSPR_RASTOUT, 0), c0), ShtMov(Dst(D3DSPR_RASTOUT, 1, 1), c0),
                        ShtMov(Dst(D3DSPR_RASTOUT, 2, 1), c0), ShtMov(Dst(D3DSPR_ATTROUT, 1), c0),
                        ShtMov(Dst(D3DSPR_TEXCRDOUT, 7), c0)}),
         true},
        {"rasteriser output 3", Stream(kVs20, {ShtMov(Dst(D3DSPR_RASTOUT, 3), c0)}), false},
        {"oD2", Stream(kVs20, {ShtMov(Dst(D3DSPR_ATTROUT, 2), c0)}), false},
        {"oT8", Stream(kVs2x, {ShtMov(Dst(D3DSPR_TEXCRDOUT, 8), c0)}), false},
        {"o11 in vs_3_0",
         Stream(kVs30, {DclUsage(tex, 0, Dst(D3DSPR_OUTPUT, 11)), ShtMov(Dst(D3DSPR_OUTPUT, 11), c0)}),
         true},
        {"o12 in vs_3_0", Stream(kVs30, {DclUsage(tex, 0, Dst(D3DSPR_OUTPUT, 12))}), false},
        {"o0 undeclared in vs_3_0", Stream(kVs30, {ShtMov(o0, c0)}), false},
        {"oC3 and oDepth", Stream(kPs20, {ShtMov(Dst(D3DSPR_COLOROUT, 3), c0),
                                          ShtMov(Dst(D3DSPR_DEPTHOUT, 0, 1), c0)}),
         true},
        {"oC4", Stream(kPs30, {ShtMov(Dst(D3DSPR_COLOROUT, 4), c0)}), false},
        // Parameter modifiers.
        {"saturate and partial precision",
         Stream(kPs20, {ShtMov(Dst(D3DSPR_TEMP, 0, 0xF, D3DSPDM_SATURATE | D3DSPDM_PARTIALPRECISION),
                               Src(D3DSPR_CONST, 0, kXYZW, D3DSPSM_ABSNEG))}),
         true},
        {"result shift", Stream(kPs20, {ShtMov(r0 | (1u << D3DSP_DSTSHIFT_SHIFT), c0)}), false},
        {"destination modifier 0x8", Stream(kPs20, {ShtMov(Dst(D3DSPR_TEMP, 0, 0xF, 8u << D3DSP_DSTMOD_SHIFT), c0)}),
         false},
        {"empty write mask", Stream(kPs20, {ShtMov(Dst(D3DSPR_TEMP, 0, 0), c0)}), false},
        {"centroid outside dcl",
         Stream(kPs20, {ShtMov(Dst(D3DSPR_TEMP, 0, 0xF, D3DSPDM_MSAMPCENTROID), c0)}), false},
        {"1.x bias modifier", Stream(kPs20, {ShtMov(r0, Src(D3DSPR_CONST, 0, kXYZW, D3DSPSM_BIAS))}),
         false},
        {"not of a constant", Stream(kPs20, {ShtMov(r0, Src(D3DSPR_CONST, 0, kXYZW, D3DSPSM_NOT))}),
         false},
        {"parameter without its token bit", Stream(kPs20, {{Op(D3DSIO_MOV, 2), r0, c0 & 0x7FFFFFFF}}),
         false},
        // dcl forms.
        {"vs input with usage and index", Stream(kVs20, {DclUsage(tex, 15, Dst(D3DSPR_INPUT, 0))}),
         true},
        {"vs input of usage 14", Stream(kVs20, {DclUsage(14, 0, Dst(D3DSPR_INPUT, 0))}), false},
        {"vs_2_0 output dcl", Stream(kVs20, {DclUsage(pos, 0, Dst(D3DSPR_RASTOUT, 0))}), false},
        {"ps_2_0 t0 with a usage", Stream(kPs20, {DclUsage(tex, 0, Dst(D3DSPR_TEXTURE, 0))}), false},
        {"ps_2_0 centroid t0",
         Stream(kPs20, {Dcl(Dst(D3DSPR_TEXTURE, 0, 3, D3DSPDM_MSAMPCENTROID))}), true},
        // Usage 0, index 0: the position, which the pixel stage has no input of.
        {"ps_3_0 input without usage", Stream(kPs30, {Dcl(Dst(D3DSPR_INPUT, 0))}), false},
        {"sampler cube and volume",
         Stream(kPs20, {DclSampler(D3DSTT_CUBE, 0), DclSampler(D3DSTT_VOLUME, 1)}), true},
        {"sampler of unknown type", Stream(kPs20, {DclSampler(D3DSTT_UNKNOWN, 0)}), false},
        {"sampler of type 5", Stream(kPs20, {DclSampler(5u << D3DSP_TEXTURETYPE_SHIFT, 0)}), false},
        {"dcl twice", Stream(kVs20, {ShtVsInput(), ShtVsInput()}), false},
        {"vs_3_0 output in two dcls of its usage with other masks",
         Stream(kVs30, {DclUsage(tex, 0, Dst(D3DSPR_OUTPUT, 1, 0x3)), DclUsage(tex, 0, Dst(D3DSPR_OUTPUT, 1, 0xC))}),
         true},
        {"vs_3_0 output in two dcls of one mask",
         Stream(kVs30, {DclUsage(tex, 0, Dst(D3DSPR_OUTPUT, 1, 0x3)), DclUsage(tex, 0, Dst(D3DSPR_OUTPUT, 1, 0x3))}),
         false},
        {"ps_3_0 position input", Stream(kPs30, {DclUsage(pos, 0, Dst(D3DSPR_INPUT, 0))}), false},
        {"ps_3_0 position1 input", Stream(kPs30, {DclUsage(pos, 1, Dst(D3DSPR_INPUT, 0))}), true},
        {"vs_3_0 position input and output",
         Stream(kVs30, {DclUsage(pos, 0, Dst(D3DSPR_INPUT, 0)), DclUsage(pos, 0, o0)}), true},
        {"dcl of a temporary", Stream(kVs20, {Dcl(r0)}), false},
        {"dcl after an instruction", Stream(kVs20, {ShtMov(r0, c0), ShtVsInput()}), false},
        {"undeclared input", Stream(kVs20, {ShtMov(r0, v0)}), false},
        {"undeclared t0", Stream(kPs20, {ShtMov(r0, t0)}), false},
        {"undeclared sampler", Stream(kPs20, {Ins(D3DSIO_TEXLD, {r0, c0, s0})}), false},
        // def, defi, defb.
        {"def, defi and defb", Stream(kVs20, {Def(255, 1, 2, 3, 4), Defi(15, 1, 0, 1, 0), Defb(15, true)}),
         true},
        {"def of c256", Stream(kVs20, {Def(256, 1, 2, 3, 4)}), false},
        {"def of c32 in ps_2_0", Stream(kPs20, {Def(32, 1, 2, 3, 4)}), false},
        {"def of a temporary", Stream(kVs20, {{Op(D3DSIO_DEF, 5), r0, 0, 0, 0, 0}}), false},
        {"defi in ps_2_0", Stream(kPs20, {Defi(0, 1, 0, 1, 0)}), false},
        {"defb in ps_2_x", Stream(kPs2x, {Defb(0, true)}), true},
        {"def after an instruction", Stream(kVs20, {ShtMov(r0, c0), Def(0, 1, 2, 3, 4)}), false},
        // Flow control.
        {"loop, rep and if nested",
         Stream(kVs20, {loop, rep, ifb, Ins(D3DSIO_ELSE, {}), endif, endrep, endloop}), true},
        {"loop nested five deep", Stream(kVs30, {loop, loop, loop, loop, loop, endloop, endloop,
                                                 endloop, endloop, endloop}),
         false},
        {"endloop alone", Stream(kVs20, {endloop}), false},
        {"loop open", Stream(kVs20, {loop}), false},
        {"endrep closing a loop", Stream(kVs20, {loop, endrep}), false},
        {"else alone", Stream(kVs20, {Ins(D3DSIO_ELSE, {})}), false},
        {"else twice", Stream(kVs20, {ifb, Ins(D3DSIO_ELSE, {}), Ins(D3DSIO_ELSE, {}), endif}), false},
        {"endif alone", Stream(kVs20, {endif}), false},
        {"if crossing a loop", Stream(kVs20, {loop, ifb, endloop, endif}), false},
        {"if of p0 and ifc", Stream(kPs2x, {Ins(D3DSIO_IF, {p0}), endif,
                                            Ins(D3DSIO_IFC, {c0, c0}, D3DSPC_LT), endif}),
         true},
        {"if of p0 in vs_2_0", Stream(kVs20, {Ins(D3DSIO_IF, {p0}), endif}), false},
        {"break in rep", Stream(kVs2x, {rep, ifb, brk, endif, endrep}), true},
        {"break outside a loop", Stream(kVs2x, {ifb, brk, endif}), false},
        {"breakc of comparison 7",
         Stream(kVs2x, {rep, Ins(D3DSIO_BREAKC, {c0, c0}, 7), endrep}), false},
        {"call, callnz and labels",
         Stream(kVs20, {Ins(D3DSIO_CALL, {l0}), Ins(D3DSIO_CALLNZ, {Src(D3DSPR_LABEL, 1), b0}), ret,
                        label0, ret, Ins(D3DSIO_LABEL, {Src(D3DSPR_LABEL, 1)}), ret}),
         true},
        {"call of an undefined label", Stream(kVs20, {Ins(D3DSIO_CALL, {l0}), ret}), false},
        {"label without ret before it", Stream(kVs20, {label0, ret}), false},
        {"label defined twice", Stream(kVs20, {ret, label0, ret, label0, ret}), false},
        {"label without its ret", Stream(kVs20, {ret, label0}), false},
        {"ret inside if", Stream(kVs20, {ifb, ret, endif}), false},
        {"instruction after ret", Stream(kVs20, {ret, ShtMov(r0, c0)}), false},
        {"l16 in vs_2_0", Stream(kVs20, {ret, Ins(D3DSIO_LABEL, {Src(D3DSPR_LABEL, 16)}), ret}), false},
        {"l2047 in vs_3_0", Stream(kVs30, {ret, Ins(D3DSIO_LABEL, {Src(D3DSPR_LABEL, 2047)}), ret}),
         true},
        {"label in ps_2_0", Stream(kPs20, {ret, label0, ret}), false},
    };
}

TEST(D3d9ShaderParseTest, AcceptsAndRefusesLikeADriver) {
    // The loop keeps the returned vector alive until it ends, so the references into it stay
    // valid.
    for (const SShtCase& test : ShtCases()) {
        // A new program for each case, so that a count left by the previous stream cannot satisfy
        // the check below.
        SD3dShaderProgram program;
        // The kind is taken from the stream itself, which rules out a refusal for asking for the
        // wrong kind; a separate test covers that.
        HRESULT result = D3dShaderParse(test.tokens.data(), KindOf(test.tokens), &program);
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, so one run shows
        // each wrong verdict.
        EXPECT_EQ(result, test.accepted ? D3D_OK : D3DERR_INVALIDCALL) << test.name;
        // An accepted stream counts from the version token through the end token. A refused one
        // must report 0, not the place where reading stopped.
        EXPECT_EQ(program.tokenCount, test.accepted ? test.tokens.size() : 0) << test.name;
        // The output is optional: with null the parser only validates, and its verdict must not
        // depend on whether there is a program to fill.
        EXPECT_EQ(D3dShaderParse(test.tokens.data(), KindOf(test.tokens), nullptr), result)
            << test.name;
    }
}

// Two dcls of one vs_3_0 output are one output with both masks.
TEST(D3d9ShaderParseTest, AnOutputDeclaredTwiceIsOneOutputOfBothMasks) {
    const uint32_t tex = D3DDECLUSAGE_TEXCOORD;
    // The masks are x (0x1) and yz (0x6). They do not overlap and have the same usage and index,
    // which is what allows the second dcl.
    Tokens tokens = Stream(kVs30, {DclUsage(tex, 2, Dst(D3DSPR_OUTPUT, 1, 0x1)),
                                   DclUsage(tex, 2, Dst(D3DSPR_OUTPUT, 1, 0x6)),
                                   ShtMov(Dst(D3DSPR_OUTPUT, 1, 0x7), kShtC0)});
    SD3dShaderProgram program;
    // The checks below index into decls, so a failed parse or a wrong entry count has to end the
    // test here.
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_VERTEX, &program), D3D_OK);
    ASSERT_EQ(program.decls.size(), 1u);
    EXPECT_EQ(program.decls[0].reg.number, 1u);
    // The union of both dcls, 0x1 | 0x6 = 0x7. The mov in the stream writes exactly these three
    // components.
    EXPECT_EQ(program.decls[0].reg.writeMask, 0x7u);
    EXPECT_EQ(program.decls[0].usage, tex);
    EXPECT_EQ(program.decls[0].usageIndex, 2u);
}

TEST(D3d9ShaderParseTest, RefusesTheOtherKindAndNullCode) {
    // Both streams are valid for their own kind and contain no instructions, so the kind passed in
    // is the only thing that can make the parser refuse them.
    Tokens vertex = Stream(kVs30, {});
    Tokens pixel = Stream(kPs30, {});
    EXPECT_EQ(D3dShaderParse(vertex.data(), D3D_SHADER_PIXEL, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3dShaderParse(pixel.data(), D3D_SHADER_VERTEX, nullptr), D3DERR_INVALIDCALL);
    // Null code has to be refused before the version token is read from it.
    EXPECT_EQ(D3dShaderParse(nullptr, D3D_SHADER_VERTEX, nullptr), D3DERR_INVALIDCALL);
}

// The version, comments up to 2^20 - 1 tokens and the end token; with
// `longer`, the end token one further.
Tokens ShtCommentStream(bool longer) {
    // Comments are the cheap way to a given length: they add tokens without adding instructions,
    // so the instruction limits stay out of play.
    Tokens tokens = {kVs20};
    // The body is what lies between the version and end tokens, hence the 2 taken off: 1 + 1048574
    // + 1 = 2^20. The flag adds 0 or 1.
    const size_t body = (size_t(1) << 20) - 2 + longer;
    while (tokens.size() - 1 < body) {
        // A comment's length field has 15 bits, so one comment holds at most 0x7FFF tokens, and
        // its own token takes one more of the body. 31 full comments fill 31 * 32768 = 1015808
        // tokens and leave 32766, so the last one holds 32765. The loop runs only while at least
        // one token is left, so the subtraction cannot go below zero.
        size_t size = std::min<size_t>(0x7FFF, body - (tokens.size() - 1) - 1);
        tokens.push_back(D3dShaderComment(uint32_t(size)));
        // The comment bodies are filled with end tokens. A reader that looked inside a comment
        // instead of skipping it would stop early and report too small a count.
        tokens.resize(tokens.size() + size, D3D_END_TOKEN);
    }
    tokens.push_back(D3D_END_TOKEN);
    return tokens;
}

TEST(D3d9ShaderParseTest, ReadsAtMostTwoToThe20Tokens) {
    Tokens tokens = ShtCommentStream(false);
    // Checks the builder itself: the test says something about the limit only if the stream has
    // exactly 2^20 tokens.
    ASSERT_EQ(tokens.size(), size_t(1) << 20);
    SD3dShaderProgram program;
    EXPECT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_VERTEX, &program), D3D_OK);
    EXPECT_EQ(program.tokenCount, tokens.size());
    // One token more, with the same contents otherwise, so only the length can change the verdict.
    tokens = ShtCommentStream(true);
    EXPECT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_VERTEX, &program), D3DERR_INVALIDCALL);
    // The program still holds the count of the accepted stream, so this also shows that a refusal
    // clears an output that was used before.
    EXPECT_EQ(program.tokenCount, 0u);
}

// Instructions that write stop at the caps' 32768 slots, others at 65536.
TEST(D3d9ShaderParseTest, RefusesMoreInstructionsThanSlots) {
    Tokens tokens = {kPs30};
    // 32768 movs of three tokens make 98304, and 98306 with the version and end tokens. That is
    // far below 2^20, so the token limit cannot interfere.
    for (uint32_t i = 0; i < 32768; ++i)
        tokens.insert(tokens.end(), {Op(D3DSIO_MOV, 2), kShtR0, kShtC0});
    tokens.push_back(D3D_END_TOKEN);
    EXPECT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_PIXEL, nullptr), D3D_OK);
    // The old end token becomes the opcode of one more mov, and its parameters and a new end token
    // follow. The stream now has 32769 instructions that write.
    tokens.back() = Op(D3DSIO_MOV, 2);
    tokens.insert(tokens.end(), {kShtR0, kShtC0, D3D_END_TOKEN});
    EXPECT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_PIXEL, nullptr), D3DERR_INVALIDCALL);
    // Instructions without a destination stop at 65536.
    Tokens nops(65536 + 2, 0);
    // A zero token is a complete nop, so the vector already holds the instructions; only its first
    // and last elements are replaced, which leaves 65536 nops.
    nops[0] = kVs30;
    nops.back() = D3D_END_TOKEN;
    EXPECT_EQ(D3dShaderParse(nops.data(), D3D_SHADER_VERTEX, nullptr), D3D_OK);
    // Turning the end token back into a nop and appending a new one gives 65537, the first count
    // that is refused.
    nops.back() = 0;
    nops.push_back(D3D_END_TOKEN);
    EXPECT_EQ(D3dShaderParse(nops.data(), D3D_SHADER_VERTEX, nullptr), D3DERR_INVALIDCALL);
}

TEST(D3d9ShaderParseTest, ReadsEveryParameterForm) {
    // The register numbers, masks, swizzles and modifiers differ from one parameter to the next,
    // so a value read from the wrong token or field shows up in the checks below. Their order
    // matters too: dcl and def must come before the first instruction, and the output indexed by
    // aL has to be inside the loop.
    const Tokens tokens = Stream(
        kVs30,
        {DclUsage(D3DDECLUSAGE_TEXCOORD, 3, Dst(D3DSPR_INPUT, 2, 0x3)),
         DclSampler(D3DSTT_CUBE, 1),
         DclUsage(D3DDECLUSAGE_COLOR, 1, Dst(D3DSPR_OUTPUT, 4)),
         Def(7, 1.5f, -2, 0, 4),
         Defi(3, 4, 0, 1, 0),
         Defb(2, true),
         {D3dShaderComment(1), 0x12345678},
         Ins(D3DSIO_MAD, {Dst(D3DSPR_TEMP, 5, 0x9, D3DSPDM_SATURATE),
                          Src(D3DSPR_INPUT, 2, D3dShaderSwizzle(1, 0, 3, 2), D3DSPSM_NEG),
                          Rel(Src(D3DSPR_CONST, 10, kXYZW, D3DSPSM_ABS)), A0(kZ),
                          Src(D3DSPR_TEMP, 1, kW)}),
         Ins(D3DSIO_SETP, {Dst(D3DSPR_PREDICATE, 0, 0x1), kShtC0, kShtC0}, D3DSPC_GE),
         Pred(D3DSIO_MOV, Dst(D3DSPR_OUTPUT, 4, 0x2), Src(D3DSPR_PREDICATE, 0, kY, D3DSPSM_NOT),
              {kShtC0}),
         Ins(D3DSIO_LOOP, {Src(D3DSPR_LOOP, 0), Src(D3DSPR_CONSTINT, 3)}),
         Ins(D3DSIO_MOV, {Rel(Dst(D3DSPR_OUTPUT, 4)), AL(), kShtC0}),
         Ins(D3DSIO_ENDLOOP, {})});
    SD3dShaderProgram program;
    // The rest of the test reads entries by index, so it goes on only after a successful parse;
    // the same holds for the size checks below.
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_VERTEX, &program), D3D_OK);
    EXPECT_EQ(program.kind, D3D_SHADER_VERTEX);
    EXPECT_EQ(program.major, 3);
    EXPECT_EQ(program.minor, 0);
    EXPECT_EQ(program.tokenCount, tokens.size());

    // dcls keep their stream order: the input, the sampler, the output. The samplers share the
    // list with inputs and outputs and are told apart by register type.
    ASSERT_EQ(program.decls.size(), 3u);
    EXPECT_EQ(program.decls[0].reg.type, D3DSPR_INPUT);
    EXPECT_EQ(program.decls[0].reg.number, 2);
    EXPECT_EQ(program.decls[0].reg.writeMask, 0x3);
    EXPECT_EQ(program.decls[0].usage, D3DDECLUSAGE_TEXCOORD);
    EXPECT_EQ(program.decls[0].usageIndex, 3);
    EXPECT_EQ(program.decls[1].reg.type, D3DSPR_SAMPLER);
    EXPECT_EQ(program.decls[1].reg.number, 1);
    // The type is stored shifted down to a small number, not in its place within the token, so the
    // expected constant is shifted as well.
    EXPECT_EQ(program.decls[1].textureType, D3DSTT_CUBE >> D3DSP_TEXTURETYPE_SHIFT);
    // The usage index 1 is separate from the register number: this output is o4.
    EXPECT_EQ(program.decls[2].usage, D3DDECLUSAGE_COLOR);
    EXPECT_EQ(program.decls[2].usageIndex, 1);

    // def, defi and defb go into one list, and the type of each entry tells which register file it
    // sets.
    ASSERT_EQ(program.defs.size(), 3u);
    EXPECT_EQ(program.defs[0].type, D3DSPR_CONST);
    EXPECT_EQ(program.defs[0].number, 7);
    // All three kinds of constant share one value array, so floats are compared through Float
    // while the integer and boolean entries below are compared as plain numbers.
    EXPECT_EQ(program.defs[0].value[0], Float(1.5f));
    EXPECT_EQ(program.defs[0].value[1], Float(-2));
    EXPECT_EQ(program.defs[0].value[3], Float(4));
    EXPECT_EQ(program.defs[1].type, D3DSPR_CONSTINT);
    EXPECT_EQ(program.defs[1].number, 3);
    EXPECT_EQ(program.defs[1].value[0], 4u);
    EXPECT_EQ(program.defs[2].type, D3DSPR_CONSTBOOL);
    // A boolean needs only the first element of the array.
    EXPECT_EQ(program.defs[2].value[0], 1u);

    // The six are mad, setp, the predicated mov, loop, the relative mov and endloop. dcl, def and
    // comments leave no entry here, so the indices below count executable instructions only.
    ASSERT_EQ(program.instrs.size(), 6u);
    const SD3dShaderInstr& mad = program.instrs[0];
    EXPECT_EQ(mad.opcode, D3DSIO_MAD);
    // Counted in tokens from the version token: 1 for it, 3 * 3 for the dcls, 6 each for def and
    // defi, 3 for defb and 2 for the comment, which makes 27. Skipped comments therefore still
    // move the offset.
    EXPECT_EQ(mad.tokenOffset, 27u);
    EXPECT_TRUE(mad.hasDst);
    EXPECT_EQ(mad.dst.type, D3DSPR_TEMP);
    EXPECT_EQ(mad.dst.number, 5);
    // Bits 0 and 3, so x and w are written. The gap between them shows that the mask is kept as
    // bits and not as a count of components.
    EXPECT_EQ(mad.dst.writeMask, 0x9);
    EXPECT_TRUE(mad.dst.saturate);
    EXPECT_FALSE(mad.dst.relative);
    // Four tokens follow the destination, but the a0 token belongs to the relative constant before
    // it and does not count as a source of its own.
    ASSERT_EQ(mad.srcCount, 3);
    EXPECT_EQ(mad.src[0].type, D3DSPR_INPUT);
    EXPECT_EQ(mad.src[0].number, 2);
    // The swizzle is unpacked to one component number per position: .yxwz becomes 1, 0, 3, 2.
    EXPECT_EQ(std::vector<uint8_t>(mad.src[0].swizzle, mad.src[0].swizzle + 4),
              (std::vector<uint8_t>{1, 0, 3, 2}));
    // Modifiers are stored shifted down like the texture type, so code that compares them must
    // shift the D3DSPSM constants too.
    EXPECT_EQ(mad.src[0].modifier, D3DSPSM_NEG >> D3DSP_SRCMOD_SHIFT);
    EXPECT_EQ(mad.src[1].type, D3DSPR_CONST);
    // The base number stays 10; the address register is kept beside it and not folded in, as its
    // value is known only when the shader runs.
    EXPECT_EQ(mad.src[1].number, 10);
    EXPECT_EQ(mad.src[1].modifier, D3DSPSM_ABS >> D3DSP_SRCMOD_SHIFT);
    EXPECT_TRUE(mad.src[1].relative);
    EXPECT_EQ(mad.src[1].address.type, D3DSPR_ADDR);
    // The component of a0 that supplies the index: z is number 2.
    EXPECT_EQ(mad.src[1].address.component, 2);
    EXPECT_EQ(mad.src[2].swizzle[0], 3);

    // The comparison of setp comes from the control bits of the opcode token. ifc and breakc carry
    // theirs in the same place, and texld uses it for its variant.
    EXPECT_EQ(program.instrs[1].control, D3DSPC_GE);
    const SD3dShaderInstr& mov = program.instrs[2];
    EXPECT_TRUE(mov.predicated);
    EXPECT_EQ(mov.predicate.type, D3DSPR_PREDICATE);
    // p0.y, so component 1. The predicate keeps a swizzle and a modifier of its own, and the
    // modifier here inverts the test.
    EXPECT_EQ(mov.predicate.swizzle[0], 1);
    EXPECT_EQ(mov.predicate.modifier, D3DSPSM_NOT >> D3DSP_SRCMOD_SHIFT);
    EXPECT_EQ(mov.dst.type, D3DSPR_OUTPUT);
    EXPECT_EQ(mov.dst.writeMask, 0x2);
    // The predicate token stands between the destination and the sources but is stored apart, so a
    // predicated mov still has one source.
    EXPECT_EQ(mov.srcCount, 1);
    EXPECT_EQ(mov.src[0].type, D3DSPR_CONST);
    // Index 3 is the loop, so index 4 is the mov inside it.
    const SD3dShaderInstr& relative = program.instrs[4];
    EXPECT_TRUE(relative.dst.relative);
    // A destination can carry an address register as well. For a vs_3_0 output it has to be aL;
    // the case table shows that a0 is refused.
    EXPECT_EQ(relative.dst.address.type, D3DSPR_LOOP);
    EXPECT_EQ(program.instrs[5].opcode, D3DSIO_ENDLOOP);
}

TEST(D3d9ShaderParseTest, ReadsPixelModifiersAndControls) {
    // Uses what the vertex stream cannot show: t registers, centroid and partial precision, and a
    // texld variant in the control bits.
    const Tokens tokens = Stream(
        kPs20, {Dcl(Dst(D3DSPR_TEXTURE, 3, 0x3, D3DSPDM_MSAMPCENTROID | D3DSPDM_PARTIALPRECISION)),
                Dcl(Dst(D3DSPR_INPUT, 1)), DclSampler(D3DSTT_VOLUME, 15),
                Ins(D3DSIO_TEXLD, {Dst(D3DSPR_TEMP, 2, 0xF, D3DSPDM_PARTIALPRECISION),
                                   Src(D3DSPR_TEXTURE, 3), Src(D3DSPR_SAMPLER, 15)},
                    D3DSI_TEXLD_PROJECT >> 16)});
    SD3dShaderProgram program;
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_PIXEL, &program), D3D_OK);
    EXPECT_EQ(program.kind, D3D_SHADER_PIXEL);
    ASSERT_EQ(program.decls.size(), 3u);
    // Centroid is accepted only on a dcl; on the destination of a mov the case table expects a
    // refusal.
    EXPECT_TRUE(program.decls[0].reg.centroid);
    EXPECT_TRUE(program.decls[0].reg.partialPrecision);
    EXPECT_EQ(program.decls[0].reg.type, D3DSPR_TEXTURE);
    // ps_2_0 texture coordinates are declared without a usage, and one that names a usage is
    // refused, so the field stays 0.
    EXPECT_EQ(program.decls[0].usage, 0);
    // v1 has no modifier, so this shows that the flags of the declaration before it are not
    // carried over.
    EXPECT_FALSE(program.decls[1].reg.centroid);
    EXPECT_EQ(program.decls[2].textureType, D3DSTT_VOLUME >> D3DSP_TEXTURETYPE_SHIFT);
    ASSERT_EQ(program.instrs.size(), 1u);
    // The project flag sits in the control bits, 16 up in the opcode token; the stored value is
    // the shifted one, as it is for comparisons.
    EXPECT_EQ(program.instrs[0].control, D3DSI_TEXLD_PROJECT >> 16);
    EXPECT_TRUE(program.instrs[0].dst.partialPrecision);
    EXPECT_FALSE(program.instrs[0].dst.saturate);
    // The sampler is an ordinary second source of texld, after the coordinates. Number 15 is the
    // highest sampler in ps_2_0.
    EXPECT_EQ(program.instrs[0].src[1].number, 15);
}

// Streams both backends must answer alike: D3D_OK for valid code, else
// D3DERR_INVALIDCALL.
std::vector<SShtCase> ShtBackendCases() {
    // Two of the seven streams are accepted, one of each kind. The recording test below counts on
    // that number, so another accepted stream here means changing its expected line count.
    return {
        {"vs_3_0", Stream(kVs30, {ShtVsInput(), ShtMov(kShtR0, Src(D3DSPR_INPUT, 0))}), true},
        {"ps_2_0", Stream(kPs20, {ShtMov(Dst(D3DSPR_COLOROUT, 0), kShtC0)}), true},
        {"vs_1_1", Stream(D3dShaderVersionToken(D3D_VS_VERSION_TAG, 1, 1), {}), false},
        {"ps_1_4", Stream(D3dShaderVersionToken(D3D_PS_VERSION_TAG, 1, 4), {}), false},
        {"length", Stream(kPs20, {{Op(D3DSIO_MOV, 3), kShtR0, kShtC0, kShtC0}}), false},
        {"r12 in vs_2_0", Stream(kVs20, {ShtMov(Dst(D3DSPR_TEMP, 12), kShtC0)}), false},
        {"ps_3_0 loop open", Stream(kPs30, {Ins(D3DSIO_REP, {Src(D3DSPR_CONSTINT, 0)})}), false},
    };
}

// Offers each stream to both create calls. The call of the other kind must refuse even a valid
// stream, so an accepted case gives one object and one error, and a refused case gives two errors.
void ShtExpectBackendAnswers(IDirect3DDevice9* device) {
    for (const SShtCase& test : ShtBackendCases()) {
        HRESULT expected = test.accepted ? D3D_OK : D3DERR_INVALIDCALL;
        bool vertex = KindOf(test.tokens) == D3D_SHADER_VERTEX;
        // Both pointers start null, and the check below takes a non-null one as proof that an
        // object was made, so they must not keep anything from an earlier case.
        IDirect3DVertexShader9* vs = nullptr;
        IDirect3DPixelShader9* ps = nullptr;
        EXPECT_EQ(device->CreateVertexShader(test.tokens.data(), &vs),
                  vertex ? expected : D3DERR_INVALIDCALL)
            << test.name;
        EXPECT_EQ(device->CreatePixelShader(test.tokens.data(), &ps),
                  vertex ? D3DERR_INVALIDCALL : expected)
            << test.name;
        // At most one of the two is expected to be set. The cast gives both branches of the
        // conditional a common interface type, through which either shader can be released.
        ID3dUnknown* made = vs ? static_cast<ID3dUnknown*>(vs) : ps;
        EXPECT_EQ(made != nullptr, test.accepted) << test.name;
        // The remaining checks need an object, so refused streams stop here.
        if (!made)
            continue;
        // GetFunction with a null buffer reports the size only. It is in bytes and covers the
        // whole stream: the ps_2_0 case with one mov has 1 + 3 + 1 = 5 tokens, so 20 bytes.
        uint32_t bytes = 0;
        if (vs)
            EXPECT_EQ(vs->GetFunction(nullptr, &bytes), D3D_OK);
        else
            EXPECT_EQ(ps->GetFunction(nullptr, &bytes), D3D_OK);
        EXPECT_EQ(bytes, test.tokens.size() * sizeof(uint32_t)) << test.name;
        // Gives back the reference from the create call, so no shader outlives its loop pass.
        made->Release();
    }
}

TEST(D3d9ShaderParseTest, RecordingBackendRefusesWhatTheReaderRefuses) {
    CD3dRecordTestSession session;
    // Recording starts before the device exists, and the lines are read further down while the
    // session is still open.
    session.Begin();
    IDirect3DDevice9* device = nullptr;
    // A fatal failure inside a helper function only leaves that helper. This macro ends the test
    // as well, so a device that was not created is never used.
    ASSERT_NO_FATAL_FAILURE(session.CreateDevice(D3dRecordTestParameters(), &device));
    ShtExpectBackendAnswers(device);
    // Each refused create call has to leave one line. Seven streams offered to two calls make 14,
    // and the two accepted ones take off 2, which leaves 12.
    EXPECT_EQ(D3dRecordTestLines("invalid").size(), 2 * ShtBackendCases().size() - 2);
    session.End(device);
}

// gtest does not allow TEST and TEST_F in one suite, so the test that needs a GL device gets a
// fixture name of its own.
class D3d9ShaderParseGlTest : public CD3d9GlTestDevice {};

TEST_F(D3d9ShaderParseGlTest, GlBackendRefusesWhatTheReaderRefuses) {
    // get() only lends the device; the fixture keeps owning it. The same function as in the
    // recording test runs here, so both backends are held to the same answers.
    ShtExpectBackendAnswers(m_device.get());
}

}  // namespace
