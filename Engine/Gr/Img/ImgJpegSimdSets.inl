// Includes IMG_JPEG_SIMD_SOURCE (a file name in quotes) once per
// instruction set of ImgJpegSimd.h, inside that set's namespace, with
// IMG_JPEG_SIMD_TARGET defined as the set's target attribute.

namespace ImgJpegSse2 {

#define IMG_JPEG_SIMD_TARGET
#include IMG_JPEG_SIMD_SOURCE
#undef IMG_JPEG_SIMD_TARGET

}  // namespace ImgJpegSse2

namespace ImgJpegAvx2 {

#define IMG_JPEG_SIMD_TARGET IMG_JPEG_AVX2_TARGET
#include IMG_JPEG_SIMD_SOURCE
#undef IMG_JPEG_SIMD_TARGET

}  // namespace ImgJpegAvx2
