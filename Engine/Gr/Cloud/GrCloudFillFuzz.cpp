// Cloud quads and obstacle tests over arbitrary records: render records,
// flip-books, tables and particles as a broken description or a runaway
// advance could leave them, filled into buffers of the reported size and of
// wrong sizes; then particles against arbitrary obstacle records. Nothing
// may be written past the buffers, and every index must address a written
// vertex.
#include "Engine/Gr/Cloud/GrCloudFillTestUtil.h"
#include "Engine/Gr/Cloud/JobCommon/GrCloudCollide.h"
#include "Engine/Gr/GrFvf.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Ring/Ring.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const uint32_t GR_CLOUD_FUZZ_FORMATS[] = {
    GR_FVF_POSITION,
    GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x0100,
    GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x0700,
    GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x0300,
    GR_FVF_POSITION | GR_FVF_NORMAL | 0x8000,
    GR_FVF_POSITION | GR_FVF_WEIGHTS | 0x0100,  // not a cloud format
};
constexpr uint8_t GR_CLOUD_FUZZ_GUARD = 0xA5;

void GrCloudFuzzIgnoreAssert(const char*, const char*, unsigned) {}

// Reads the input round and round; zeros when it is empty.
class CGrCloudFuzzInput {
public:
    CGrCloudFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    template <class T>
    T Take() {
        T value;
        uint8_t bytes[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T) && m_size; ++i)
            bytes[i] = m_data[m_at++ % m_size];
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

uint8_t* GrCloudFuzzTable(CGrCloudFillTestCloud* cloud, CGrCloudFuzzInput* in, uint16_t* entries) {
    if (in->Take<uint8_t>() & 1) {
        *entries = 0;
        return nullptr;
    }
    uint8_t* table = cloud->Table();
    for (uint32_t j = 0; j < CLOUD_CURVE_TABLE_ENTRIES; ++j)
        table[j] = in->Take<uint8_t>();
    *entries = CLOUD_CURVE_TABLE_ENTRIES;
    return table;
}

void GrCloudFuzzEmitter(CGrCloudFillTestCloud* cloud, uint32_t i, CGrCloudFuzzInput* in) {
    CloudEmitter& e = cloud->Emitter(i);
    e.transform = in->Take<Transform>();
    e.particleFlags = in->Take<uint32_t>();
    e.state = in->Take<uint32_t>();
    e.affinity = in->Take<uint32_t>();
    CloudEmitterRender& r = cloud->Render(i);
    for (float& f : r.texRect)
        f = in->Take<float>();
    for (float& f : r.colorScale)
        f = in->Take<float>();
    r.axis = in->Take<Vec3>();
    r.colorWindow[0] = in->Take<float>();
    r.colorWindow[1] = in->Take<float>();
    r.colorPeriod = in->Take<float>();
    r.sizeScale = in->Take<float>();
    r.depthOffset = in->Take<float>();
    r.alignment = in->Take<uint32_t>();
    r.firstColor = in->Take<uint32_t>();
    r.secondColor = in->Take<uint32_t>();
    r.opacityPreset = in->Take<uint32_t>();
    r.sizePreset = in->Take<uint32_t>();
    r.opacityTable = GrCloudFuzzTable(cloud, in, &r.opacityEntries);
    r.sizeTable = GrCloudFuzzTable(cloud, in, &r.sizeEntries);
    if (in->Take<uint8_t>() & 1)
        cloud->Flipbook(i, in->Take<CloudFlipbook>());
    std::vector<CloudParticle>& particles = cloud->Particles(i);
    particles.resize(in->Take<uint8_t>() % 40);
    for (CloudParticle& p : particles)
        p = in->Take<CloudParticle>();
}

// Fills into buffers of the given counts (and sizes in bytes below them)
// with guards behind; aborts on a write past them or a stray index.
void GrCloudFuzzFill(const CloudData* cloud, uint32_t fvf, uint32_t vertexCount, uint32_t indexCount,
                     uint32_t drawFlags, const Transform& owner, const GrMatrix& view) {
    const uint32_t stride = GrFvfVertexSize(fvf);
    std::vector<uint8_t> vertices(size_t(vertexCount) * stride + 64, GR_CLOUD_FUZZ_GUARD);
    std::vector<uint16_t> indices(size_t(indexCount) + 16, 0xA5A5);
    uint32_t worldSpace = 0;
    const GrDynasetFillArgs args = {vertexCount, vertices.data(), vertexCount * stride, fvf, indexCount,
                                    indices.data(), indexCount * 2u, nullptr, 1, &owner, &view, &worldSpace,
                                    drawFlags};
    GrCloudFill(cloud, args);
    for (size_t i = size_t(vertexCount) * stride; i < vertices.size(); ++i) {
        if (vertices[i] != GR_CLOUD_FUZZ_GUARD)
            abort();
    }
    for (size_t i = indexCount; i < indices.size(); ++i) {
        if (indices[i] != 0xA5A5)
            abort();
    }
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount && indices[i] != 0)
            abort();
    }
    if (worldSpace != 1)
        abort();
}

void GrCloudFuzzCollide(CGrCloudFillTestCloud* cloud, CGrCloudFuzzInput* in) {
    std::vector<GrObstacleData> obstacles(in->Take<uint8_t>() % 6);
    for (GrObstacleData& o : obstacles) {
        o = in->Take<GrObstacleData>();
        o.type = GR_OBSTACLE_PLANE + o.type % 3;  // mostly planes and spheres
    }
    CloudObstacleBuffer buffer = {};
    buffer.buffer = obstacles.data();
    buffer.obstacleCount = uint32_t(obstacles.size());
    buffer.ownCount = in->Take<uint8_t>() % 8;
    buffer.callerCount = in->Take<uint8_t>() % 8;
    buffer.sceneCount = in->Take<uint8_t>() % 8;
    const float dt = in->Take<float>();
    for (uint32_t i = 0; i < cloud->Data()->emitterCapacity; ++i) {
        for (CloudParticle p : cloud->Particles(i)) {
            CloudParticleCollide(cloud->Emitter(i), &p, dt, p.position, p.velocity, in->Take<Vec3>(),
                                 in->Take<Vec3>(), buffer);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(GrCloudFuzzIgnoreAssert);
    RingInit(nullptr);
    return 0;
}

// Input: format, emitter count, draw flags, size error, then the records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    CGrCloudFuzzInput in(data + 4, size - 4);
    CGrCloudFillTestCloud cloud(GR_CLOUD_FUZZ_FORMATS[data[0] % std::size(GR_CLOUD_FUZZ_FORMATS)],
                                1 + data[1] % 3);
    for (uint32_t i = 0; i < cloud.Data()->emitterCapacity; ++i)
        GrCloudFuzzEmitter(&cloud, i, &in);
    cloud.Link();
    const uint32_t total = cloud.Total();
    const Transform owner = in.Take<Transform>();
    const GrMatrix view = in.Take<GrMatrix>();
    const uint32_t drawFlags = (data[2] & 1) ? 0x01000000 : 0;
    // The reported counts, or counts off by the fourth byte.
    const int32_t error = int8_t(data[3]) % 9;
    const uint32_t vertexCount = uint32_t(std::max<int64_t>(0, int64_t(4 * total) + error));
    const uint32_t indexCount = uint32_t(std::max<int64_t>(0, int64_t(6 * total) - error));
    const uint32_t fvf = (data[2] & 2) ? GR_FVF_POSITION : cloud.Data()->fvf;
    GrCloudFuzzFill(cloud.Data(), fvf, vertexCount, indexCount, drawFlags, owner, view);
    GrCloudFuzzCollide(&cloud, &in);
    return 0;
}
