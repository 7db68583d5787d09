#include "Engine/Model/ModelGranny.h"

#include "Engine/Gr/GrFvf.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

#include <algorithm>
#include <cstring>

namespace {

bool s_animVariantSelection = true;

struct ModelGrannyVertexMember {
    const char* name;
    uint32_t fvf;
};

constexpr ModelGrannyVertexMember MODEL_GRANNY_VERTEX_MEMBERS[] = {
    {"Position", GR_FVF_POSITION},
    {"BoneWeights", GR_FVF_WEIGHTS},
    {"BoneIndices", GR_FVF_GROUP},
    {"Normal", GR_FVF_NORMAL},
    {"DiffuseColor", GR_FVF_DIFFUSE},
    {"DiffuseColor0", GR_FVF_DIFFUSE},
    {"Tangent", GR_FVF_TANGENT},
    {"Binormal", GR_FVF_BITANGENT},
    {"TangentFrame", GR_FVF_TANGENT_FRAME},
    {"TextureCoordinates0", 0x100},
    {"TextureCoordinates1", 0x200},
    {"TextureCoordinates2", 0x400},
    {"TextureCoordinates3", 0x800},
    {"TextureCoordinates4", 0x1000},
    {"TextureCoordinates5", 0x2000},
    {"TextureCoordinates6", 0x4000},
    {"TextureCoordinates7", 0x8000},
    {"TextureCoordinatesF16_0", 0x10000},
    {"TextureCoordinatesF16_1", 0x20000},
    {"TextureCoordinatesF16_2", 0x40000},
    {"TextureCoordinatesF16_3", 0x80000},
    {"TextureCoordinatesF16_4", 0x100000},
    {"TextureCoordinatesF16_5", 0x200000},
    {"TextureCoordinatesF16_6", 0x400000},
    {"TextureCoordinatesF16_7", 0x800000},
};

// The index of the first time >= t, for t strictly inside the curve.
unsigned ModelCurveKeyAfter(const float* times, unsigned count, float t) {
    return unsigned(std::lower_bound(times + 1, times + count - 1, t) - times);
}

// The key index to hold, or count when t lies between two keys.
unsigned ModelCurveHeldKey(const float* times, unsigned count, float t) {
    if (!(t > times[0]))
        return 0;
    if (t >= times[count - 1])
        return count - 1;
    return count;
}

template <class T, class FBlend>
T ModelCurveSample(const float* times, const T* values, unsigned count, float t, T none,
                   FBlend blend) {
    ASSERT(count > 0 && times && values);
    if (count == 0 || !times || !values)
        return none;
    const unsigned held = ModelCurveHeldKey(times, count, t);
    if (held < count)
        return values[held];
    const unsigned after = ModelCurveKeyAfter(times, count, t);
    const float t0 = times[after - 1];
    const float t1 = times[after];
    // The search leaves t0 < t <= t1.
    return blend(values[after - 1], values[after], (t - t0) / (t1 - t0));
}

}  // namespace

Token64 ModelTokenFromName(const char* name) {
    if (!name)
        return TOKEN64_INVALID;
    const char* colon = StrChrR(name, ':');
    return Token64FromStr(colon ? colon + 1 : name);
}

void ModelMatrixFromGranny(Transform* out, const Matrix& granny) {
    MathTransformFrom4x4(out, granny);
}

void ModelMatrixToGranny(Matrix* out, const Transform& transform) {
    MathMatrixFrom3x4(out, transform);
}

Vec3 ModelGrannyTransformPoint(const Matrix& granny, const Vec3& point) {
    const auto row = [&granny](int i) { return Vec3{granny.m[i][0], granny.m[i][1], granny.m[i][2]}; };
    return row(0) * point.x + row(1) * point.y + row(2) * point.z + row(3);
}

void ModelTransformTranspose3x3(Transform* transform) {
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j)
            std::swap(transform->m[i][j], transform->m[j][i]);
    }
}

Vec3 ModelCurveSampleVector(const float* times, const Vec3* values, unsigned count, float t) {
    return ModelCurveSample(times, values, count, t, Vec3{},
                            [](const Vec3& a, const Vec3& b, float f) { return a + (b - a) * f; });
}

Quat ModelCurveSampleQuat(const float* times, const Quat* values, unsigned count, float t) {
    return ModelCurveSample(times, values, count, t, MATH_QUAT_IDENTITY,
                            [](const Quat& a, const Quat& b, float f) { return MathQuatNlerp(a, b, f); });
}

void ModelVertexBounds(const void* vertexData, unsigned vertexCount, uint32_t fvf, Vec3* min,
                       Vec3* max) {
    *min = {};
    *max = {};
    ASSERT(vertexCount > 0);
    ASSERT(vertexData);
    ASSERT(fvf & GR_FVF_POSITION);
    if (!vertexCount || !vertexData || !(fvf & GR_FVF_POSITION))
        return;
    const unsigned stride = GrFvfVertexSize(fvf);
    const auto* bytes = static_cast<const uint8_t*>(vertexData);
    for (unsigned i = 0; i < vertexCount; ++i) {
        Vec3 position;
        std::memcpy(&position, bytes + size_t(i) * stride, sizeof(position));
        *min = i ? Vec3{std::min(min->x, position.x), std::min(min->y, position.y),
                        std::min(min->z, position.z)}
                 : position;
        *max = i ? Vec3{std::max(max->x, position.x), std::max(max->y, position.y),
                        std::max(max->z, position.z)}
                 : position;
    }
}

void ModelFloatsCopyScaled(float* out, const float* in, unsigned count, float scale) {
    for (unsigned i = 0; i < count; ++i)
        out[i] = scale * in[i];
}

void ModelFloatsAddScaled(float* out, const float* in, unsigned count, float scale) {
    for (unsigned i = 0; i < count; ++i)
        out[i] += scale * in[i];
}

void ModelFloatsNegate(float* values, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        values[i] = -values[i];
}

uint32_t ModelGrannyVertexMemberFvf(const char* memberName) {
    if (!memberName)
        return 0;
    for (const ModelGrannyVertexMember& member : MODEL_GRANNY_VERTEX_MEMBERS) {
        if (!StrCmpI(member.name, memberName))
            return member.fvf;
    }
    return 0;
}

void ModelSetAnimVariantSelection(bool on) {
    s_animVariantSelection = on;
}

bool ModelGetAnimVariantSelection() {
    return s_animVariantSelection;
}
