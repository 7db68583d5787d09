// The inverse transform on one instruction set (ImgJpegSimd.h), included
// once per set by ImgJpegIdct.cpp after the constants of the transform; an
// AVX2 vector carries two blocks side by side.

// Eight 32-bit values: lanes 0..3 and 4..7 of 16-bit vectors.
struct CImgJpegWide {
    Vec::V m_lo;
    Vec::V m_hi;
};

IMG_JPEG_SIMD_INLINE IMG_JPEG_SIMD_TARGET CImgJpegWide operator+(CImgJpegWide a, CImgJpegWide b) {
    return {Vec::Add32(a.m_lo, b.m_lo), Vec::Add32(a.m_hi, b.m_hi)};
}

IMG_JPEG_SIMD_INLINE IMG_JPEG_SIMD_TARGET CImgJpegWide operator-(CImgJpegWide a, CImgJpegWide b) {
    return {Vec::Sub32(a.m_lo, b.m_lo), Vec::Sub32(a.m_hi, b.m_hi)};
}

// a x first + b x second, lane by lane.
IMG_JPEG_SIMD_INLINE IMG_JPEG_SIMD_TARGET CImgJpegWide ImgJpegMadd(Vec::V a, Vec::V b, int16_t first, int16_t second) {
    const Vec::V factors = Vec::Set32(int32_t(uint32_t(uint16_t(second)) << 16 | uint16_t(first)));
    return {Vec::Madd16(Vec::UnpackLo16(a, b), factors), Vec::Madd16(Vec::UnpackHi16(a, b), factors)};
}

// (value + half) >> shift, saturated to 16 bits.
IMG_JPEG_SIMD_INLINE IMG_JPEG_SIMD_TARGET Vec::V ImgJpegDescale(CImgJpegWide value, int shift) {
    const Vec::V half = Vec::Set32(1 << (shift - 1));
    const __m128i count = _mm_cvtsi32_si128(shift);
    return Vec::Packs32(Vec::Sra32(Vec::Add32(value.m_lo, half), count),
                        Vec::Sra32(Vec::Add32(value.m_hi, half), count));
}

// Eight 1-D transforms at once: lane i of in[k] is term k of transform i;
// out[k] gets the results descaled by shift.
IMG_JPEG_SIMD_INLINE IMG_JPEG_SIMD_TARGET void ImgJpegIdct1d(const Vec::V in[8], int shift, Vec::V out[8]) {
    // Even part: the rotation of terms 2 and 6, the sum and difference of
    // 0 and 4.
    const CImgJpegWide even3 = ImgJpegMadd(in[2], in[6], IMG_JPEG_F0541 + IMG_JPEG_F0765, IMG_JPEG_F0541);
    const CImgJpegWide even2 = ImgJpegMadd(in[2], in[6], IMG_JPEG_F0541, IMG_JPEG_F0541 - IMG_JPEG_F1847);
    const CImgJpegWide even0 = ImgJpegMadd(in[0], in[4], 1 << IMG_JPEG_CONST_BITS, 1 << IMG_JPEG_CONST_BITS);
    const CImgJpegWide even1 = ImgJpegMadd(in[0], in[4], 1 << IMG_JPEG_CONST_BITS, -(1 << IMG_JPEG_CONST_BITS));
    const CImgJpegWide sum10 = even0 + even3;
    const CImgJpegWide sum13 = even0 - even3;
    const CImgJpegWide sum11 = even1 + even2;
    const CImgJpegWide sum12 = even1 - even2;

    // Odd part: z5 = (t7 + t3 + t5 + t1) c3 is folded into the two sums
    // it joins.
    const Vec::V sum73 = Vec::Add16(in[7], in[3]);
    const Vec::V sum51 = Vec::Add16(in[5], in[1]);
    const CImgJpegWide z3 = ImgJpegMadd(sum73, sum51, IMG_JPEG_F1175 - IMG_JPEG_F1961, IMG_JPEG_F1175);
    const CImgJpegWide z4 = ImgJpegMadd(sum73, sum51, IMG_JPEG_F1175, IMG_JPEG_F1175 - IMG_JPEG_F0390);
    const CImgJpegWide odd0 = ImgJpegMadd(in[7], in[1], IMG_JPEG_F0298 - IMG_JPEG_F0899, -IMG_JPEG_F0899) + z3;
    const CImgJpegWide odd3 = ImgJpegMadd(in[7], in[1], -IMG_JPEG_F0899, IMG_JPEG_F1501 - IMG_JPEG_F0899) + z4;
    const CImgJpegWide odd1 = ImgJpegMadd(in[5], in[3], IMG_JPEG_F2053 - IMG_JPEG_F2562, -IMG_JPEG_F2562) + z4;
    const CImgJpegWide odd2 = ImgJpegMadd(in[5], in[3], -IMG_JPEG_F2562, IMG_JPEG_F3072 - IMG_JPEG_F2562) + z3;

    out[0] = ImgJpegDescale(sum10 + odd3, shift);
    out[7] = ImgJpegDescale(sum10 - odd3, shift);
    out[1] = ImgJpegDescale(sum11 + odd2, shift);
    out[6] = ImgJpegDescale(sum11 - odd2, shift);
    out[2] = ImgJpegDescale(sum12 + odd1, shift);
    out[5] = ImgJpegDescale(sum12 - odd1, shift);
    out[3] = ImgJpegDescale(sum13 + odd0, shift);
    out[4] = ImgJpegDescale(sum13 - odd0, shift);
}

// Rows become columns. Written out step by step: loops over the arrays
// would keep them in memory when the compiler does not unroll them.
IMG_JPEG_SIMD_INLINE IMG_JPEG_SIMD_TARGET void ImgJpegTranspose(Vec::V rows[8]) {
    const Vec::V p0 = Vec::UnpackLo16(rows[0], rows[1]);
    const Vec::V p1 = Vec::UnpackHi16(rows[0], rows[1]);
    const Vec::V p2 = Vec::UnpackLo16(rows[2], rows[3]);
    const Vec::V p3 = Vec::UnpackHi16(rows[2], rows[3]);
    const Vec::V p4 = Vec::UnpackLo16(rows[4], rows[5]);
    const Vec::V p5 = Vec::UnpackHi16(rows[4], rows[5]);
    const Vec::V p6 = Vec::UnpackLo16(rows[6], rows[7]);
    const Vec::V p7 = Vec::UnpackHi16(rows[6], rows[7]);
    const Vec::V q0 = Vec::UnpackLo32(p0, p2);
    const Vec::V q1 = Vec::UnpackHi32(p0, p2);
    const Vec::V q2 = Vec::UnpackLo32(p1, p3);
    const Vec::V q3 = Vec::UnpackHi32(p1, p3);
    const Vec::V q4 = Vec::UnpackLo32(p4, p6);
    const Vec::V q5 = Vec::UnpackHi32(p4, p6);
    const Vec::V q6 = Vec::UnpackLo32(p5, p7);
    const Vec::V q7 = Vec::UnpackHi32(p5, p7);
    rows[0] = Vec::UnpackLo64(q0, q4);
    rows[1] = Vec::UnpackHi64(q0, q4);
    rows[2] = Vec::UnpackLo64(q1, q5);
    rows[3] = Vec::UnpackHi64(q1, q5);
    rows[4] = Vec::UnpackLo64(q2, q6);
    rows[5] = Vec::UnpackHi64(q2, q6);
    rows[6] = Vec::UnpackLo64(q3, q7);
    rows[7] = Vec::UnpackHi64(q3, q7);
}

// The whole transform of the rows of coefficients (lane i of rows[k] is
// coefficient (k, i)) into rows of samples less 128, in place.
IMG_JPEG_SIMD_INLINE IMG_JPEG_SIMD_TARGET void ImgJpegIdct2d(Vec::V rows[8]) {
    Vec::V columns[8];
    ImgJpegIdct1d(rows, IMG_JPEG_CONST_BITS - IMG_JPEG_PASS1_BITS, columns);
    ImgJpegTranspose(columns);
    ImgJpegIdct1d(columns, IMG_JPEG_ROW_SHIFT, rows);
    ImgJpegTranspose(rows);
}
