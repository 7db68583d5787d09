#pragma once
// Cubic segments of Catmull-Rom curves through points of four floats. Each
// lane is an independent cubic in the parameter; callers pass the same
// parameter in all four lanes. A point of three coordinates carries 0 in
// its fourth lane.

struct alignas(16) GrVec4A {
    float v[4];
};

// p(t) = ((a t + b) t + c) t + d, lane by lane.
struct GrCubicSegment {
    GrVec4A a;  // cubic coefficient
    GrVec4A b;  // quadratic
    GrVec4A c;  // linear
    GrVec4A d;  // constant
};

// The segment that runs from p1 (t = 0) to p2 (t = 1), tension one half.
void MathCatmullRomSetup(GrCubicSegment* segment, const GrVec4A& p0, const GrVec4A& p1,
                         const GrVec4A& p2, const GrVec4A& p3);
void MathCatmullRomEval(const GrCubicSegment& segment, const GrVec4A& t, GrVec4A* out);
// The derivative with respect to t.
void MathCatmullRomEvalDerivative(const GrCubicSegment& segment, const GrVec4A& t, GrVec4A* out);
