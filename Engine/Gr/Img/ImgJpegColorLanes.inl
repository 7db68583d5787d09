// The colour conversion's arithmetic on one instruction set (ImgJpegSimd.h),
// included once per set by ImgJpegOutput.cpp: eight pixels in each 128-bit
// lane, 16.16 fixed point.

// (a x cb + b x cr + 32768) >> 16 in each 16-bit lane.
IMG_JPEG_SIMD_INLINE IMG_JPEG_SIMD_TARGET Vec::V ImgJpegColorTerm(Vec::V cb, Vec::V cr, int16_t a, int16_t b) {
    const Vec::V factors = Vec::Set32(int32_t(uint32_t(uint16_t(b)) << 16 | uint16_t(a)));
    const Vec::V half = Vec::Set32(32768);
    const __m128i count = _mm_cvtsi32_si128(16);
    const Vec::V lo = Vec::Sra32(Vec::Add32(Vec::Madd16(Vec::UnpackLo16(cb, cr), factors), half), count);
    const Vec::V hi = Vec::Sra32(Vec::Add32(Vec::Madd16(Vec::UnpackHi16(cb, cr), factors), half), count);
    return Vec::Packs32(lo, hi);
}

// The pixels as bytes blue, green, red, 255: those of the first half of
// each lane in m_low, of the second half in m_high.
struct SImgJpegBgrx {
    Vec::V m_low;
    Vec::V m_high;
};

// Y, Cb, Cr samples in 16-bit lanes. The factors' multiples of 65536 come
// out of the shift: 91881 = 65536 + 26345, 116130 = 2 x 65536 - 14942,
// 46802 = 65536 - 18734.
IMG_JPEG_SIMD_INLINE IMG_JPEG_SIMD_TARGET SImgJpegBgrx ImgJpegColorLanes(Vec::V y, Vec::V blue, Vec::V red) {
    const Vec::V center = Vec::Set16(128);
    const Vec::V cb = Vec::Sub16(blue, center);
    const Vec::V cr = Vec::Sub16(red, center);
    const Vec::V r = Vec::Add16(Vec::Add16(y, cr), ImgJpegColorTerm(cb, cr, 0, 26345));
    const Vec::V g = Vec::Add16(Vec::Sub16(y, cr), ImgJpegColorTerm(cb, cr, -22554, 18734));
    const Vec::V b = Vec::Add16(Vec::Add16(y, Vec::Add16(cb, cb)), ImgJpegColorTerm(cb, cr, -14942, 0));
    const Vec::V blueGreen = Vec::UnpackLo8(Vec::PacksU16(b, b), Vec::PacksU16(g, g));
    const Vec::V redOpaque = Vec::UnpackLo8(Vec::PacksU16(r, r), Vec::Set8(-1));
    return {Vec::UnpackLo16(blueGreen, redOpaque), Vec::UnpackHi16(blueGreen, redOpaque)};
}
