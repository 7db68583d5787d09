/*
 * Turns four control points into the coefficients of one cubic and evaluates that cubic, or its
 * slope, on four lanes at once with SSE. Setup writes all four coefficients; the two evaluators
 * only read them, so one segment can serve many parameters. Nothing clamps the parameter: outside
 * 0 to 1 the same cubic continues.
 */
#include "Engine/Gr/GrCurve.h"

#include <xmmintrin.h>

namespace {

inline __m128 GrCurveLoad(const GrVec4A& value) {
    // _mm_load_ps needs a 16-byte aligned address, which the alignas of GrVec4A provides.
    return _mm_load_ps(value.v);
}

inline void GrCurveStore(GrVec4A* out, __m128 value) {
    _mm_store_ps(out->v, value);
}

}  // namespace

void MathCatmullRomSetup(GrCubicSegment* segment, const GrVec4A& p0, const GrVec4A& p1,
                         const GrVec4A& p2, const GrVec4A& p3) {
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 three = _mm_set1_ps(3.0f);
    const __m128 five = _mm_set1_ps(5.0f);
    const __m128 v0 = GrCurveLoad(p0);
    const __m128 v1 = GrCurveLoad(p1);
    const __m128 v2 = GrCurveLoad(p2);
    const __m128 v3 = GrCurveLoad(p3);
    // All four points are in registers before this first store, so they may lie inside the segment
    // being written.
    GrCurveStore(&segment->d, v1);
    // a = (3 p1 + p3 - p0 - 3 p2) / 2
    const __m128 a = _mm_sub_ps(_mm_sub_ps(_mm_add_ps(_mm_mul_ps(three, v1), v3), v0),
                                _mm_mul_ps(three, v2));
    GrCurveStore(&segment->a, _mm_mul_ps(a, half));
    // b = 2 p2 - (5 p1 + p3) / 2 + p0
    const __m128 b = _mm_sub_ps(_mm_mul_ps(two, v2),
                                _mm_mul_ps(_mm_add_ps(_mm_mul_ps(five, v1), v3), half));
    GrCurveStore(&segment->b, _mm_add_ps(b, v0));
    // c = (p2 - p0) / 2
    GrCurveStore(&segment->c, _mm_mul_ps(_mm_sub_ps(v2, v0), half));
}

void MathCatmullRomEval(const GrCubicSegment& segment, const GrVec4A& t, GrVec4A* out) {
    const __m128 vt = GrCurveLoad(t);
    __m128 p = _mm_add_ps(_mm_mul_ps(GrCurveLoad(segment.a), vt), GrCurveLoad(segment.b));
    p = _mm_add_ps(_mm_mul_ps(p, vt), GrCurveLoad(segment.c));
    GrCurveStore(out, _mm_add_ps(_mm_mul_ps(p, vt), GrCurveLoad(segment.d)));
}

void MathCatmullRomEvalDerivative(const GrCubicSegment& segment, const GrVec4A& t,
                                  GrVec4A* out) {
    const __m128 vt = GrCurveLoad(t);
    const __m128 a3 = _mm_mul_ps(GrCurveLoad(segment.a), _mm_set1_ps(3.0f));
    const __m128 b2 = _mm_mul_ps(GrCurveLoad(segment.b), _mm_set1_ps(2.0f));
    // Horner form of 3 a t^2 + 2 b t + c: a = 12, b = -16.5, c = -1.5 and t = 0.5 give (18 - 33) *
    // 0.5 - 1.5 = -9.
    const __m128 p = _mm_add_ps(_mm_mul_ps(a3, vt), b2);
    GrCurveStore(out, _mm_add_ps(_mm_mul_ps(p, vt), GrCurveLoad(segment.c)));
}
