// The position through the matrix at c0..c3; the texture coordinate as given.
vs_3_0
dcl_position v0
dcl_texcoord0 v1
dcl_position o0
dcl_texcoord0 o1.xy
m4x4 o0, v0, c0
mov o1.xy, v1
