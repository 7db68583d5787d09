/*
 * Matrix arithmetic for the draw batch, on 4 x 4 matrices that act on row vectors, so a product
 * applies its left factor first. Multiply, transpose and inverse build their result in a local and
 * copy it at the end, which lets the output be one of the inputs. The inverse is built from 2 x 2
 * minors, and the oblique projection combines it with the product to fold a clip plane into the
 * depth.
 */
#include "Engine/Gr/Dx9/DxDrawBatch.h"

#include <cmath>
#include <cstring>

namespace {

// An absolute limit on the determinant, so small scales count as singular too: a uniform scale of
// 0.002 has a determinant of 0.000000008 and falls below it.
constexpr float DX_MATRIX_SINGULAR = 1e-8f;

// The 2 x 2 minors of rows (r0, r1) in the six column pairs.
void DxMatrix4Minors(const Matrix& m, uint32_t r0, uint32_t r1, float out[6]) {
    // The pairs come in the order 01, 02, 03, 12, 13, 23. The signs and indexes in
    // DxMatrix4InverseSimd depend on this order.
    const float* a = m.m[r0];
    const float* b = m.m[r1];
    out[0] = a[0] * b[1] - a[1] * b[0];
    out[1] = a[0] * b[2] - a[2] * b[0];
    out[2] = a[0] * b[3] - a[3] * b[0];
    out[3] = a[1] * b[2] - a[2] * b[1];
    out[4] = a[1] * b[3] - a[3] * b[1];
    out[5] = a[2] * b[3] - a[3] * b[2];
}

}  // namespace

void DxMatrix4Identity(Matrix* out) {
    std::memset(out, 0, sizeof(*out));
    for (uint32_t i = 0; i < 4; ++i)
        out->m[i][i] = 1;
}

void DxMatrix4Multiply(Matrix* out, const Matrix& a, const Matrix& b) {
    Matrix r;
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    *out = r;
}

void DxMatrix4Transpose(Matrix* out, const Matrix& in) {
    Matrix r;
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j)
            r.m[i][j] = in.m[j][i];
    *out = r;
}

void DxMatrix4TransposeInPlace(Matrix* m) {
    DxMatrix4Transpose(m, *m);
}

void DxMatrix4InverseSimd(Matrix* out, const Matrix& in, float* det) {
    float s[6];
    float c[6];
    DxMatrix4Minors(in, 0, 1, s);
    DxMatrix4Minors(in, 2, 3, c);
    *det = s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    // A zero determinant gives a factor of zero and so a zero matrix instead of infinities. Nearly
    // singular input is still divided here; DxMatrix4Invert sorts it out by the determinant handed
    // back.
    const float inv = *det != 0 ? 1.0f / *det : 0.0f;
    const float(*a)[4] = in.m;
    Matrix r;
    // Each element is a cofactor over the determinant. The first two columns use the minors of
    // rows 2 and 3, the last two those of rows 0 and 1.
    r.m[0][0] = (a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3]) * inv;
    r.m[0][1] = (-a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3]) * inv;
    r.m[0][2] = (a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3]) * inv;
    r.m[0][3] = (-a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3]) * inv;
    r.m[1][0] = (-a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1]) * inv;
    r.m[1][1] = (a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1]) * inv;
    r.m[1][2] = (-a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1]) * inv;
    r.m[1][3] = (a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1]) * inv;
    r.m[2][0] = (a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0]) * inv;
    r.m[2][1] = (-a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0]) * inv;
    r.m[2][2] = (a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0]) * inv;
    r.m[2][3] = (-a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0]) * inv;
    r.m[3][0] = (-a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0]) * inv;
    r.m[3][1] = (a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0]) * inv;
    r.m[3][2] = (-a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0]) * inv;
    r.m[3][3] = (a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0]) * inv;
    *out = r;
}

void DxMatrix4Invert(Matrix* out, const Matrix& in) {
    float det;
    DxMatrix4InverseSimd(out, in, &det);
    if (std::fabs(det) <= DX_MATRIX_SINGULAR)  // a mirroring matrix has a negative determinant
        std::memset(out, 0, sizeof(*out));
}

void DxObliqueClipProjection(const DxContext* context, const Matrix& view, const Matrix& projection,
                             Matrix* out) {
    Matrix viewProjection;
    DxMatrix4Multiply(&viewProjection, view, projection);
    Matrix inverse;
    DxMatrix4Invert(&inverse, viewProjection);
    // Clip-space plane: q = inverse p, so that a clip position c meets c . q = world . p.
    const float* p = context->planes[0].p;
    // Identity except for the third column, so x, y and w pass through and z becomes the distance
    // term of the plane. Points on the plane get depth 0, and those on its negative side fail
    // Direct3D's near test of z >= 0.
    Matrix clip;
    DxMatrix4Identity(&clip);
    for (uint32_t i = 0; i < 4; ++i)
        clip.m[i][2] = inverse.m[i][0] * p[0] + inverse.m[i][1] * p[1] + inverse.m[i][2] * p[2] + inverse.m[i][3] * p[3];
    DxMatrix4Multiply(out, projection, clip);
}
