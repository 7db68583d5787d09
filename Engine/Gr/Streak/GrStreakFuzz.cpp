// Streaks of arbitrary definitions, anchor sets and setter values, as model
// files and their animations hand them over, advanced and filled into
// buffers of exactly the sizes they report. Every fill must write the
// geometry its counts promise, inside the buffers, with indices below the
// vertex count.
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/Streak/GrStreak.h"

#include "Core/Platform/Common/Error.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The builder's own checks of the counts; any other assertion is a refused
// input and goes on.
void GrStreakFuzzAssert(const char* expression, const char*, unsigned) {
    if (!strncmp(expression, "builder->", 9) || !strncmp(expression, "idxDest", 7))
        abort();
}

class CGrStreakFuzzInput {
public:
    CGrStreakFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Done() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    float Float() {
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value;
        memcpy(&value, bytes, sizeof(value));
        return value;
    }
    // Small values most of the time, any bits now and then.
    float Value() {
        const uint8_t kind = Byte();
        return kind < 224 ? float(int(kind) - 112) / 16.0f : Float();
    }
    Vec3 Vector() { return {Value(), Value(), Value()}; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Fills into buffers of the counts, with guard bytes behind each.
void GrStreakFuzzFill(CGrStreak* streak, uint32_t drawFlags) {
    const uint32_t vertexCount = streak->GetVertexCount();
    const uint32_t indexCount = streak->GetIndexCount();
    const uint32_t stride = GrFvfVertexSize(streak->GetFvf());
    constexpr uint32_t guard = 32;
    std::vector<uint8_t> vertices(size_t(vertexCount) * stride + guard, 0xA5);
    std::vector<uint16_t> indices(size_t(indexCount) + guard, 0xA5A5);
    const GrMatrix view = GrMatrixRows({1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 4}, GR_MATRIX_ROTATION);
    const Transform model = {{{2, 0, 0, 1}, {0, 2, 0, 0}, {0, 0, 2, 0}}};
    uint32_t worldSpace = 0;
    GrDynasetFillArgs args{vertexCount, vertices.data(), vertexCount * stride, streak->GetFvf(), indexCount,
                           indices.data(),  indexCount * 2, nullptr, 1, &model, &view, &worldSpace, drawFlags};
    streak->Fill(args);
    for (size_t i = size_t(vertexCount) * stride; i < vertices.size(); ++i)
        if (vertices[i] != 0xA5)
            abort();
    for (size_t i = 0; i < indices.size(); ++i)
        if (i < indexCount ? indices[i] >= vertexCount : indices[i] != 0xA5A5)
            abort();
    if (vertexCount > 0xFFFF || indexCount != streak->Common().quadCount * 6)
        abort();
}

void GrStreakFuzzStep(CGrStreak* streak, CGrStreakFuzzInput* in) {
    const uint32_t anchors = streak->Common().anchorCount + 1u;  // one past the end too
    switch (in->Byte() % 9) {
    case 0: {
        const float dt = in->Value();
        const Vec3 wind = in->Vector();
        streak->Advance(dt, wind, in->Value());
        GrStreakFuzzFill(streak, in->Byte() & 1 ? 0x00800000 : 0);
        break;
    }
    case 1: {
        const uint32_t anchor = in->Byte() % anchors;
        Transform m;
        for (auto& row : m.m)
            for (float& v : row)
                v = in->Value();
        streak->SetAnchorTransform(anchor, m, in->Byte() & 1);
        break;
    }
    case 2:
        streak->SetEmitting(in->Byte() & 1);
        break;
    case 3: {
        const uint32_t anchor = in->Byte() % anchors;
        const float lifetime = in->Value();
        const float falloff = in->Value();
        streak->SetAnchor(anchor, lifetime, falloff, in->Value(), in->Byte() | uint32_t(in->Byte()) << 24);
        break;
    }
    case 4: {
        const float spawnDist = in->Value(), texScale = in->Value(), noise = in->Value(), jitter = in->Value();
        const float wind = in->Value();
        const Vec3 acceleration = in->Vector();
        const Vec3 velocity = in->Vector();
        streak->SetParams(spawnDist, texScale, noise, jitter, wind, acceleration, velocity, in->Byte());
        break;
    }
    case 5:
        streak->RemoveAnchors(in->Byte() % (anchors + 1));
        break;
    case 6: {
        const float lifetime = in->Value(), falloff = in->Value(), texV = in->Value();
        streak->AddAnchor(lifetime, falloff, texV, in->Byte(), in->Byte() & 1);
        break;
    }
    case 7: {
        const float r = in->Value(), a = in->Value();
        streak->SetAnchorColorsF(in->Byte() % anchors, &r, nullptr, nullptr, &a, nullptr, &r, &a, nullptr);
        break;
    }
    default:
        streak->SetAnchorColors(in->Byte() % anchors, 0xFF000000u | in->Byte() << 16, in->Byte());
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(GrStreakFuzzAssert);
    return 0;
}

// Input: coordinate sets, streak flags, anchor capacity, the parameters,
// the anchors (count, then flags and three values each), then steps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGrStreakFuzzInput in(data, size);
    const uint32_t texCoords = in.Byte() % 10;
    const uint32_t flags = in.Byte();
    const uint32_t capacity = in.Byte() % 48;
    const float spawnDist = in.Value(), texScale = in.Value(), noise = in.Value(), jitter = in.Value();
    const float wind = in.Value();
    const Vec3 acceleration = in.Vector();
    const Vec3 velocity = in.Vector();
    CGrStreak* streak =
        GrStreakCreate(texCoords, acceleration, spawnDist, texScale, noise, jitter, wind, velocity, flags, capacity);
    const uint32_t anchors = in.Byte() % 50;
    for (uint32_t i = 0; i < anchors; ++i) {
        const uint32_t anchorFlags = in.Byte();
        const float lifetime = in.Value(), falloff = in.Value(), texV = in.Value();
        streak->AddAnchor(lifetime, falloff, texV, anchorFlags, i + 1 == anchors);
    }
    for (uint32_t step = 0; step < 400 && !in.Done(); ++step)
        GrStreakFuzzStep(streak, &in);
    streak->DecRef();
    return 0;
}
