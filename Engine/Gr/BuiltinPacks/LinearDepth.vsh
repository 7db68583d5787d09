// A position (x, y, z) with x and y in 0 to 1 drawn at (2x - 1, 2y - 1, z, 1),
// reading the depth texture at (x + c0.x, 1 - y + c0.y).
vs_2_0
def c4, 2, -1, 1, 0
dcl_position v0
mad oPos.xy, v0, c4.x, c4.y
mov oPos.z, v0.z
mov oPos.w, c4.z
add oT0.x, v0.x, c0.x
add r0.y, c4.z, -v0.y
add oT0.y, r0.y, c0.y
