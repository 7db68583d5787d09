// The translator's texts: every opcode, register file and profile written as
// GLSL that glslangValidator accepts, the names the draw code feeds, and
// what is refused.

#include "Kits/D3d9/D3d9GlslTestUtil.h"

namespace {

const char s_glslTestVs20[] = R"(vs_2_0
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
def c10, 0.5, 1, 2, -1
mova a0.x, v2.x
m4x4 oPos, v0, c0
m4x3 r3.xyz, v0, c0
m3x4 r11, v1, c4
m3x3 r10.xyz, v1, c4
m3x2 r9.xy, v1, c4
dp3 r0.x, v1, c4
dp4 r0.w, v1, c5
rsq r0.y, r0.x
rcp r0.z, r0.x
lit r1, r0
dst r2, r0, r1
exp r3.x, r0.w
log r3.y, r0.w
expp r4, r0.x
logp r5, r0.y
mov r6, c[a0.x + 12]
sincos r7.xy, r0.x, c20, c21
frc r8, r0
slt r9, r0, r1
sge r9.zw, r0, -r1
min r10, r0, -r1
max r10, r0, r10
sgn r11, r0, r10, r9
pow r11.w, r0.x, r1.y
crs r11.xyz, r0, r1
nrm r8, r11
abs r8.w, r0.x
lrp oT0, r0, r1, r2
mad_sat oD0, r6, c10, r1
sub oD1, r7, r8
mov oFog, r0.x
mov oPts, r0.y
)";

const char s_glslTestVs2x[] = R"(vs_2_x
dcl_position v0
defi i0, 3, 0, 1, 0
defb b1, true
mov r0, v0
rep i0
add r0, r0, c1
break_gt r0.x, c2.x
endrep
loop aL, i1
add r0, r0, c[aL + 3]
endloop
if b1
mul r0, r0, c4
else
mul r0, r0, c5
endif
if_lt r0.x, c6.y
call l0
endif
setp_ge p0, r0, c7
(p0) mov r1, r0
(!p0.y) add r1.xz, r1, c8
callnz l1, b2
callnz l0, !p0.x
if p0.z
mov r1.y, c9.x
endif
rep i2
breakp p0.x
break
endrep
mov oPos, r1
ret
label l0
add r0, r0, c9
ret
label l1
mul r0, r0, c9
ret
)";

const char s_glslTestVs30[] = R"(vs_3_0
dcl_position v0
dcl_texcoord0 v1
dcl_texcoord1 v2
dcl_position o0
dcl_texcoord0 o1
dcl_color0 o2
dcl_texcoord1 o3.xy
dcl_texcoord2 o6
dcl_fog o4.x
dcl_psize o5.x
dcl_2d s0
dcl_cube s1
defi i0, 2, 0, 1, 0
def c3, 1, 2, 3, 4
mov o0, v0
texldl r0, v1, s0
texldl r3, v1, s1
mov o1, r0
loop aL, i0
mov o[aL + 2], v[aL + 1]
add r3, r3, c[aL + 3]
endloop
sgn r1, v0
sincos r2.xy, v0.x
mov o3.xy, r2
mov o6, r2
mov o4.x, v0.w
mov o5.x, c0.x
)";

const char s_glslTestPs20[] = R"(ps_2_0
dcl t0
dcl t1.xy
dcl v0
dcl_2d s0
dcl_cube s1
dcl_volume s2
def c0, 0.5, 0.25, 1, 0
texld r0, t0, s0
texldp r1, t0, s0
texldb r2, t0, s0
texld r3, t1, s1
texld r4, t0, s2
cmp r5, r0, r1, r2
dp2add r6, r0, r1, c0.x
lrp r7, c0.x, r3, r4
mul r8, r5, v0
texkill t0
texkill r8
mad oC0, r7, r8, r6
mov oC1, r8
mov oDepth, r0.x
)";

const char s_glslTestPs2x[] = R"(ps_2_x
dcl t0
dcl_2d s0
dsx r0, t0
dsy r1, t0
texldd r2, t0, s0, r0, r1
setp_lt p0, r2, c0
(p0.x) mov r2, c1
if_ne r2.x, c2.x
add r2, r2, c3
endif
mov oC0, r2
)";

const char s_glslTestPs30[] = R"(ps_3_0
dcl_texcoord0 v0
dcl_texcoord1 v1.xy
dcl_texcoord2 v3.zw
dcl_color0 v2
dcl vPos.xy
dcl vFace
dcl_2d s0
dcl_2d s3
defi i0, 2, 0, 1, 0
def c10, 0, 1, 0.5, 2
mov r0, c10.x
loop aL, i0
add r0, r0, v[aL]
add r0, r0, c[aL + 4]
endloop
texld r1, v0, s3
texldl r2, v0, s0
texldd r3, v0, s0, v1, v2
cmp r4, vFace, r1, r2
add r4.xy, r4, vPos
mov oC0, r4
mov oC2, r3
)";

struct SGlslTestText {
    const char* assembly;
    uint8_t samplerKind;  // of every sampler
    uint8_t clipPlanes;
    std::vector<const char*> expect;
};

TEST(D3d9Glsl, EveryProfileGivesTextsTheValidatorAccepts) {
    const SGlslTestText cases[] = {
        {s_glslTestVs20, D3D_GLSL_SAMPLER_2D, 0x5,
         {"uniform vec4 d3d_vc[256];", "layout(location = 1) in vec4 v1;", "d3d_cRel(a0.x + 12)", "gl_ClipDistance[2]",
          "d3d_color0 = clamp(oD0, 0.0, 1.0);", "d3d_fog0 = oFog;", "gl_PointSize = oPts.x;",
          "d3d_halfPixel * d3d_clip.w", "vec4 d3d_clip = oPos;"}},
        {s_glslTestVs2x, D3D_GLSL_SAMPLER_2D, 0, {"void d3d_l0();", "void d3d_l1() {", "d3d_vb[2]", "break;"}},
        {s_glslTestVs30, D3D_GLSL_SAMPLER_2D, 0x3F,
         {"layout(binding = 16) uniform sampler2D d3d_vs0;", "d3d_oSet(aL + 2", "d3d_vRel(aL + 1)",
          "d3d_cl[3] = vec4(1.0, 2.0, 3.0, 4.0);", "d3d_texcoord2 = o6;", "gl_PointSize = o5.x;"}},
        {s_glslTestVs30, D3D_GLSL_SAMPLER_SHADOW, 0, {"uniform sampler2DShadow d3d_vs0;"}},
        {s_glslTestPs20, D3D_GLSL_SAMPLER_2D, 0,
         {"uniform vec4 d3d_pc[224];", "uniform bool d3d_pb[16];", "layout(location = 1) out vec4 d3d_oC1;", "gl_FragDepth = oDepth.x;", "discard;", "textureProj("}},
        {s_glslTestPs20, D3D_GLSL_SAMPLER_SHADOW, 0, {"uniform sampler2DShadow d3d_s0;"}},
        {s_glslTestPs2x, D3D_GLSL_SAMPLER_2D, 0, {"textureGrad(", "dFdy("}},
        {s_glslTestPs30, D3D_GLSL_SAMPLER_2D, 0,
         {"vPos = vec4(floor(gl_FragCoord.xy)", "gl_FrontFacing ? 1.0 : -1.0", "v3.zw = d3d_texcoord2.zw;",
          "layout(binding = 3) uniform sampler2D d3d_s3;"}},
        {s_glslTestPs30, D3D_GLSL_SAMPLER_SHADOW, 0, {"uniform sampler2DShadow d3d_s0;"}},
    };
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
        ASSERT_FALSE(stage.text.empty()) << c.assembly;
        for (const char* expect : c.expect)
            EXPECT_NE(stage.text.find(expect), std::string::npos) << expect << "\n" << stage.text;
        const bool pixel = c.assembly[0] == 'p';
        D3D_GLSL_TEST_VALID(stage.text, pixel ? "frag" : "vert");
    }
}

TEST(D3d9Glsl, WhatGlslCannotExpressIsRefused) {
    const char* const refused[] = {
        // GLSL has no recursion.
        "vs_2_x\ndcl_position v0\nmov oPos, v0\ncall l0\nret\nlabel l0\ncall l0\nret\n",
        "vs_2_x\ndcl_position v0\nmov oPos, v0\ncall l0\nret\nlabel l0\ncall l1\nret\nlabel l1\ncall l0\nret\n",
        // A predicated write through aL.
        ("vs_3_0\ndcl_position v0\ndcl_texcoord0 o0\ndcl_texcoord1 o1\ndefi i0, 2, 0, 1, 0\nsetp_gt p0, v0, v0\n"
         "loop aL, i0\n(p0) mov o[aL + 0], v0\nendloop\n"),
    };
    for (const char* assembly : refused) {
        SD3dShaderProgram program;
        ASSERT_TRUE(D3dGlslTestProgram(assembly, &program));
        SD3dGlslStage stage;
        EXPECT_FALSE(D3dGlslWriteVertex(program, SD3dGlslOptions(), &stage)) << assembly;
    }
    // Each stage takes its own kind only.
    SD3dShaderProgram vertex, pixel;
    ASSERT_TRUE(D3dGlslTestProgram("vs_2_0\ndcl_position v0\nmov oPos, v0\n", &vertex));
    ASSERT_TRUE(D3dGlslTestProgram("ps_2_0\ndcl t0\nmov oC0, t0\n", &pixel));
    SD3dGlslStage stage;
    EXPECT_FALSE(D3dGlslWriteVertex(pixel, SD3dGlslOptions(), &stage));
    EXPECT_FALSE(D3dGlslWritePixel(vertex, SD3dGlslOptions(), {}, &stage));
    EXPECT_TRUE(D3dGlslWriteVertex(vertex, SD3dGlslOptions(), &stage));
}

}  // namespace
