; The sum of four constants from c8 on, as the diffuse colour.
vs_2_0
defi i0, 4, 0, 1, 0
dcl_position v0
mov r0, c0.x
loop aL, i0
  add r0, r0, c[aL + 8]
endloop
mov oPos, v0
mov_sat oD0, r0
