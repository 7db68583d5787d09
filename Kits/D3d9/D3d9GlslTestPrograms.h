/*
 * Holds shader assembly as plain strings, which the tests assemble, parse and translate. The
 * profile must directly follow the opening of the raw string, since a test tells the stage by the
 * first letter. Registers set by def, defi or defb have fixed values; others, such as i1 in
 * kGlslTestVs2x, are left to uniforms. In kGlslTestSkinning a bone takes three registers from c40
 * on, so index 2 times 3 reads c46 to c48, and its loop runs with aL 20, 22 and 24.
 */
#pragma once
// Programs of every profile for the translator's tests, in assembly: each
// uses most of its profile's opcodes and register files.

inline constexpr char kGlslTestVs20[] = R"(vs_2_0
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

// Flow control in its forms: rep, loop, if, predicates and calls. The subroutines stand after the
// code that calls them, so the GLSL needs the prototype the test looks for. b1 is defined here,
// while b2 is not and is read as d3d_vb[2]. The last rep ends in its first turn either way.
inline constexpr char kGlslTestVs2x[] = R"(vs_2_x
dcl_position v0
defi i0, 3, 0, 1, 0
defb b1, true
mov r0, c[a0.w + 2]
add r0, r0, v0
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

// The loop takes two turns with aL 0 and 1: it copies v1 and v2 to o2 and o3 and adds c3 and c4.
// As c3 comes from def, an indexed read must find the defined value too. The later mov replaces
// o3.xy.
inline constexpr char kGlslTestVs30[] = R"(vs_3_0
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

// c0.x is 0.5, so the lrp averages the cube and volume samples. Two colours and a depth are
// written, and texkill tests both an input and a computed register.
inline constexpr char kGlslTestPs20[] = R"(ps_2_0
dcl t0
dcl_centroid t1.xy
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

// The derivatives from dsx and dsy feed texldd, which becomes textureGrad. In (p0.x) the one x
// flag decides for all four components of the mov.
inline constexpr char kGlslTestPs2x[] = R"(ps_2_x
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

// Samplers s0 and s3 leave a gap, which shows that the binding is the register number and not a
// running count. Likewise oC2 is written without oC1. The loop reads v0 and v1 and c4 and c5, and
// the cmp on vFace picks r1 for front faces and r2 for back faces.
inline constexpr char kGlslTestPs30[] = R"(ps_3_0
dcl_texcoord0 v0
dcl_texcoord1_centroid v1.xy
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

// Skinning by four bones through a0, a light loop over aL with lit, and a
// subroutine.
inline constexpr char kGlslTestSkinning[] = R"(vs_3_0
dcl_position v0
dcl_normal v1
dcl_blendweight v2
dcl_blendindices v3
dcl_position o0
dcl_color0 o1
dcl_texcoord3 o2
def c200, 3, 0.25, 1, 0
defi i0, 3, 20, 2, 0
mul r0, v3, c200.x
mova a0, r0
mul r1, c[a0.x + 40], v2.x
mul r2, c[a0.x + 41], v2.x
mul r3, c[a0.x + 42], v2.x
mad r1, c[a0.y + 40], v2.y, r1
mad r2, c[a0.y + 41], v2.y, r2
mad r3, c[a0.y + 42], v2.y, r3
mad r1, c[a0.z + 40], v2.z, r1
mad r2, c[a0.z + 41], v2.z, r2
mad r3, c[a0.z + 42], v2.z, r3
dp4 r4.x, v0, r1
dp4 r4.y, v0, r2
dp4 r4.z, v0, r3
mov r4.w, c200.z
dp3 r5.x, v1, r1
dp3 r5.y, v1, r2
dp3 r5.z, v1, r3
nrm r6, r5
m4x4 o0, r4, c0
mov r14, c200.w
loop aL, i0
sub r7, c[aL], r4
nrm r8, r7
dp3 r9.x, r6, r8
add r9.y, r9.x, c200.y
mov r9.w, c[aL + 1].w
lit r13, r9
mad r14, r13.y, c[aL + 1], r14
call l0
endloop
mov o1, r14
mov o2, r6
ret
label l0
add r14, r14, c200.y
ret
)";

// Pixel arithmetic without sampling: a loop over aL, cmp, dp2add, lrp, nrm,
// the scalar opcodes, predicates and a branch.
inline constexpr char kGlslTestPsArith[] = R"(ps_3_0
dcl_texcoord0 v0
dcl_texcoord1 v1
defi i0, 3, 0, 1, 0
def c20, 0, 0.5, 1, 2
mov r0, c20.x
loop aL, i0
mad r0, v0, c[aL], r0
endloop
cmp r1, r0, v0, v1
dp2add r2, r1, v1, c20.y
lrp r3, v0, r1, r2
nrm r4, r3
pow r5.x, v1.x, c20.w
rsq r5.y, v0.y
rcp r5.z, v1.z
exp r5.w, v0.x
frc r6, r0
setp_gt p0, r0, c20.y
(p0) add r6, r6, c20.z
if_lt r0.x, v1.y
mul r6.xy, r6, -r4_abs
endif
add r7, r5, r6
mov oC0, r7
)";
