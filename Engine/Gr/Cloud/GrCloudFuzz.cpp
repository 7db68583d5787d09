// Particle clouds over arbitrary emitter descriptions and setter values, as
// model files and effects hand them over, then advances (run at once: no
// job workers) and fills into buffers of exactly the sizes the cloud
// reports. The cloud must stay within 16-bit indices and its counts must
// add up after every advance.
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/Cloud/Windows/GrCloudWin.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMatrix.h"
#include "Engine/Gr/GrObstacle.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Ring/Ring.h"
#include "Tests/GrCloudTestDefs.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Returns without stopping, so a value that trips an assert still goes on into the code behind it.
void GrCloudFuzzIgnoreAssert(const char*, const char*, unsigned) {}

// Reads the input front to back; zeros once it runs out.
class CGrCloudFuzzReader {
public:
    // Borrows the buffer, which must outlive the reader.
    CGrCloudFuzzReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w |= uint32_t(Byte()) << (8 * i);
        return w;
    }
    // Mostly small values, sometimes any bit pattern (NaN, infinities).
    float Value() {
        // Kinds below 200 give -8 to 7.9375 in steps of 1/16; the rest take four raw bytes. After
        // the input ends both bytes read as zero, so the value is -8, not 0.
        const uint8_t kind = Byte();
        if (kind < 200)
            return (float(Byte()) - 128) / 16;
        const uint32_t bits = Word();
        float f;
        std::memcpy(&f, &bits, sizeof(f));
        return f;
    }
    // An even byte means "not given" and returns null, as does exhausted input. Otherwise the
    // result points into the caller's slot, which must stay alive while it is used.
    const float* Maybe(float* slot) {
        if (!(Byte() & 1))
            return nullptr;
        *slot = Value();
        return slot;
    }
    bool Done() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The 32-bit words of a description before its transform pointer.
constexpr size_t GR_CLOUD_FUZZ_WORDS = offsetof(CloudEmitterData, transform) / 4;

// Starts from one of the test definitions and overwrites up to seven words, so most fields keep
// values that belong together and an input can get past the first checks.
CloudEmitterData GrCloudFuzzDescription(CGrCloudFuzzReader& in) {
    const std::vector<GrCloudTestDef> defs = GrCloudTestDefs();
    CloudEmitterData d = defs[in.Byte() % defs.size()].data;
    uint32_t words[GR_CLOUD_FUZZ_WORDS];
    std::memcpy(words, &d, sizeof(words));
    for (uint32_t edits = in.Byte() % 8; edits; --edits) {
        const uint32_t w = in.Byte() % GR_CLOUD_FUZZ_WORDS;
        // Raw words reach any bit pattern, which suits integer fields; the other branch mostly
        // writes modest floats.
        if (in.Byte() & 1) {
            words[w] = in.Word();
        } else {
            const float value = in.Value();
            std::memcpy(&words[w], &value, sizeof(value));
        }
    }
    std::memcpy(&d, words, sizeof(words));
    // Input bytes never become a pointer: the edited words stop before this field, and it is
    // cleared here.
    d.transform = nullptr;
    return d;
}

void GrCloudFuzzSetter(CIGrCloud* cloud, CGrCloudFuzzReader& in) {
    // The cloud is created for one to four emitters, so an index up to 3 can also name a slot it
    // does not have.
    const uint32_t index = in.Byte() % 4;
    switch (in.Byte() % 7) {
    case 0: {
        Transform world;
        MathTransformScale(&world, {in.Value(), in.Value(), in.Value()});
        world.m[0][3] = in.Value();
        world.m[2][3] = in.Value();
        GrCloudSetEmitterTransform(cloud, index, world, in.Byte());
        break;
    }
    case 1: {
        // Left unset on purpose: a slot is passed on only after Maybe() has written it.
        float v[10];
        GrCloudSetEmitterValues(cloud, index, in.Maybe(&v[0]), in.Maybe(&v[1]), in.Maybe(&v[2]), in.Maybe(&v[3]),
                                in.Maybe(&v[4]), in.Maybe(&v[5]), in.Maybe(&v[6]), in.Maybe(&v[7]), in.Maybe(&v[8]),
                                in.Maybe(&v[9]));
        break;
    }
    case 2:
        GrCloudSetEmitterFlipbook(cloud, index, in.Byte() & 1, in.Word(), in.Word(), in.Word(), in.Word(),
                                  in.Value());
        break;
    case 3:
        GrCloudSetEmitterOpacityPreset(cloud, index, in.Byte());
        break;
    case 4:
        GrCloudSetEmitterScalePreset(cloud, index, in.Byte());
        break;
    case 5:
    case 6: {
        const uint32_t type = in.Byte() % 4;
        const uint32_t count = in.Byte() % 6;
        // Two floats per key. A count of zero goes with a null pointer.
        std::vector<float> keys(2 * count);
        for (float& k : keys)
            k = in.Value();
        auto set = in.Byte() & 1 ? GrCloudSetEmitterOpacityCurve : GrCloudSetEmitterScaleCurve;
        set(cloud, index, type, count, count ? keys.data() : nullptr);
        break;
    }
    }
}

void GrCloudFuzzBones(void* user, uint32_t, CloudBoneBuffer* bones) {
    // Static, because the buffer handed back points at it after this function returns.
    static Vec3 s_segments[2][2] = {{{0, 0, 0}, {0, 0, 2}}, {{1, 0, 0}, {1, 3, 0}}};
    bones->segments = s_segments;
    bones->count = *static_cast<uint8_t*>(user) % 4;  // may claim more than the block holds
    // Stays the true size of the block whatever the count claims, so the two can disagree: a count
    // of 3 comes with only two segments.
    bones->bytes = sizeof(s_segments);
}

// The fill into buffers of the sizes the cloud gives.
void GrCloudFuzzFill(CIGrCloud* cloud, uint32_t drawFlags) {
    const uint32_t vertices = cloud->GetVertexCount();
    const uint32_t indices = cloud->GetIndexCount();
    // 65536 vertices are still allowed, since their highest index is 65535. Eight vertices, two
    // quads, must come with 12 indices.
    if (vertices > 65536 || indices != vertices / 4 * 6)
        abort();  // 16-bit indices, six per quad
    const uint32_t stride = GrFvfVertexSize(cloud->GetFvf());
    // Allocated to the exact size, so that a write past the end leaves the allocation and a memory
    // checker can catch it.
    std::vector<uint8_t> vertexBytes(size_t(vertices) * stride);
    std::vector<uint16_t> indexWords(indices);
    const GrMatrix view = GrMatrixRows({1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, -10}, 0);
    Transform owner;
    MathTransformIdentity(&owner);
    uint32_t worldSpace = 0;
    const GrDynasetFillArgs args = {vertices, vertexBytes.data(), uint32_t(vertexBytes.size()), cloud->GetFvf(),
                                    indices, indexWords.data(), uint32_t(indices * sizeof(uint16_t)), nullptr, 1,
                                    &owner, &view, &worldSpace, drawFlags};
    cloud->Fill(args);
    for (const uint16_t index : indexWords)
        if (index >= vertices)
            abort();  // every index names a written vertex
}

}  // namespace

// libFuzzer calls this once before the first input, so the assert recorder and the ring serve the
// whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(GrCloudFuzzIgnoreAssert);
    RingInit(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGrCloudFuzzReader in(data, size);
    // The arbitrary format is read whether or not it is picked, so the bytes after it keep their
    // meaning when the choice changes.
    const uint32_t fvfs[] = {GR_CLOUD_TEST_FVF_PLAIN, GR_CLOUD_TEST_FVF_LIT, GR_CLOUD_TEST_FVF_BLEND, in.Word()};
    const uint32_t fvf = fvfs[in.Byte() % 4];
    const Vec3 acceleration = {in.Value(), in.Value(), in.Value()};
    CIGrCloud* cloud = GrCloudCreate(acceleration, {0, 0, in.Value()}, in.Value(), fvf, 1 + in.Byte() % 4);
    // Refusing the arguments is a valid outcome, not a failure.
    if (!cloud)
        return 0;
    const float obstacleSize[4] = {4, 4, 0, 2};
    IGrObstacle* obstacle = GrObstacleCreate(2 + in.Byte() % 2, in.Byte() % 6, 0xFFFFFFFF, obstacleSize,
                                             in.Value(), in.Value(), 0);
    Transform below = {};
    MathTransformTranslation(&below, {0, 0, -1});
    obstacle->SetTransform(below);
    GrCloudAddObstacle(cloud, obstacle);
    // Up to four emitters whatever the capacity, so a small cloud also gets requests beyond its
    // slots.
    for (uint32_t emitters = in.Byte() % 5; emitters; --emitters)
        GrCloudAddEmitter(cloud, GrCloudFuzzDescription(in));
    // Passed by address as the bone callback's user data, so it must live as long as the steps
    // below.
    uint8_t boneCount = in.Byte();
    // The cap bounds the time one input can take; a short input stops as soon as its bytes are
    // used up.
    for (uint32_t step = 0; step < 24 && !in.Done(); ++step) {
        for (uint32_t setters = in.Byte() % 4; setters; --setters)
            GrCloudFuzzSetter(cloud, in);
        GrCloudSetEnabled(in.Byte() != 0xFF);
        // Usually a step from 0 to just under one second; otherwise any value, including negative
        // or NaN.
        const float dt = in.Byte() < 240 ? float(in.Byte()) / 256 : in.Value();
        GrCloudUpdate(nullptr, cloud, dt, {in.Value(), in.Value(), in.Value()}, in.Value(), 1, &obstacle,
                      GrCloudFuzzBones, &boneCount);
        // The advance has to be finished before the fill and the counts below read the particles.
        CloudAdvanceSync();
        GrCloudFuzzFill(cloud, in.Byte() & 1 ? GR_DYNASET_DRAW_SORT_MASK : 0);
        uint32_t total = 0;
        const CloudData* cloudData = cloud->m_cloudData;
        for (uint32_t e = 0; e < cloudData->emitterCapacity; ++e) {
            // Each emitter must stay within its own maximum, and the emitters together must match
            // the header's total.
            if (cloudData->emitters[e].particleCount > cloudData->emitters[e].advance->maxParticleCount)
                abort();
            total += cloudData->emitters[e].particleCount;
        }
        if (total != cloudData->particleTotal || total > CLOUD_MAX_PARTICLES)
            abort();
    }
    // The switch takes no cloud, so an input that ended with it off would otherwise affect the
    // next one in the same process.
    GrCloudSetEnabled(true);
    cloud->DecRef();
    obstacle->Release();
    CloudAdvanceSync();
    return 0;
}
