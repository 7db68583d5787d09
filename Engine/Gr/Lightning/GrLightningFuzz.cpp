// Lightning systems built from arbitrary definitions, node trees and setter
// values, as model files hand them over, then advanced and filled step by
// step into buffers of exactly the sizes they report. Every fill must write
// what its counts say and nothing past them.
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMatrix.h"
#include "Engine/Gr/Lightning/GrLightning.h"

#include "Core/Platform/Common/Error.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const uint32_t GR_LIGHTNING_FUZZ_FORMATS[] = {
    GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | 0x100,
    GR_FVF_POSITION | GR_FVF_DIFFUSE,
    GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x700,
    GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x8000,
    GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_TANGENT | 0x500,  // narrowed at creation
};
constexpr uint8_t GR_LIGHTNING_FUZZ_GUARD = 0xA5;
constexpr size_t GR_LIGHTNING_FUZZ_GUARD_BYTES = 64;

// Assertions the fill must never reach with buffers of the reported sizes.
void GrLightningFuzzAssert(const char* expression, const char*, unsigned) {
    if (!strcmp(expression, "startIndex == (word)vertexCount") || !strcmp(expression, "count > 1") ||
        !strcmp(expression, "index < lightning->boltCount"))
        abort();
}

class CGrLightningFuzzInput {
public:
    CGrLightningFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t U8() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t U32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(U8()) << (8 * i);
        return value;
    }
    float F32() {
        const uint32_t bits = U32();
        float value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void GrLightningFuzzPath(IGrLightningBolt* path, CGrLightningFuzzInput& in) {
    path->SetFlags(in.U32());
    path->SetFlickerRate(in.F32());
    const float group[2] = {in.F32(), in.F32()};
    path->SetGroupSize(group);
    path->SetProbability(in.F32());
    const float lifeMin = in.F32();
    path->SetLifetime(lifeMin, in.F32());
    path->SetNoise(in.F32());
    const uint32_t segments = in.U32();
    path->SetNumSegments(segments & 0x80000000 ? segments : segments % 64);
    const float opacityMin = in.F32();
    path->SetOpacity(opacityMin, in.F32());
    path->SetOpacityPreset(in.U32());
    path->SetThicknessPreset(in.U32());
    path->SetVariancePreset(in.U32());
    path->SetType(in.U32());
    path->SetPeriod(in.F32());
    path->SetTexOffset(in.F32());
    path->SetTexScale(in.F32());
    const float texMin = in.F32();
    path->SetTexRange(texMin, in.F32());
    path->SetTexSpeed(in.F32());
    const float thicknessMin = in.F32();
    path->SetThicknessRange(thicknessMin, in.F32());
    path->SetVariance(in.F32());
    uint32_t colors[6];
    for (uint32_t& color : colors)
        color = in.U32();
    path->SetColors(colors, colors + 3);
    const float falloff[2] = {in.F32(), in.F32()};
    path->SetColorFalloff(falloff);
    path->SetColorPeriod(in.F32());
    if (in.U8() & 1) {
        const bool randomStart = in.U8() & 1;
        const uint32_t columns = in.U32();
        const uint32_t start = in.U32();
        const uint32_t count = in.U32();
        path->SetFlipbook(randomStart, columns, start, count, in.F32());
    }
}

void GrLightningFuzzNodes(IGrLightningBolt* path, CGrLightningFuzzInput& in, std::vector<IGrLightningNode*>* nodes) {
    const uint32_t count = in.U8() % 24;
    for (uint32_t i = 0; i < count; ++i) {
        IGrLightningNode* node = path->AddNode();
        node->SetShape(in.U32());
        const float radiusMin = in.F32();
        node->SetRadius(radiusMin, in.F32());
        Transform transform;
        MathTransformTranslation(&transform, {in.F32(), in.F32(), in.F32()});
        node->SetTransform(transform);
        node->SetProbability(in.F32());
        node->SetEnabled(in.U8() & 1);
        node->SetUpdatePos(in.F32());
        const uint8_t parent = in.U8();
        if (parent == 0xFF || !i)
            node->SetRoot(true);
        else
            (*nodes)[parent % i]->AddChild(node);
        nodes->push_back(node);
    }
    const uint32_t links = in.U8() % 8;
    for (uint32_t i = 0; i < links && !nodes->empty(); ++i) {
        IGrLightningNode* from = (*nodes)[in.U8() % nodes->size()];
        from->AddChild((*nodes)[in.U8() % nodes->size()]);
    }
}

// Fills into buffers of the reported sizes and checks what was written.
void GrLightningFuzzFill(IGrLightningSystem* system) {
    CIGrDynaset* dynaset = system->GetDynaset();
    const uint32_t vertexCount = dynaset->GetVertexCount();
    const uint32_t indexCount = dynaset->GetIndexCount();
    const GrLightningData* lightning = GrLightningFromDynaset(dynaset);
    uint32_t boltVertices = 0;
    uint32_t boltIndices = 0;
    for (uint32_t i = 0; i < lightning->boltCount; ++i) {
        const uint32_t points = lightning->paths[lightning->bolts[i].pathIndex].pointCount;
        boltVertices += 2 * points;
        boltIndices += 6 * (points - 1);
    }
    if (boltVertices != vertexCount || boltIndices != indexCount)
        abort();  // the counts do not follow the bolts
    const uint32_t stride = GrFvfVertexSize(dynaset->GetFvf());
    std::vector<uint8_t> vertices(size_t(vertexCount) * stride + GR_LIGHTNING_FUZZ_GUARD_BYTES,
                                  GR_LIGHTNING_FUZZ_GUARD);
    std::vector<uint16_t> indices(indexCount + GR_LIGHTNING_FUZZ_GUARD_BYTES / 2);
    memset(indices.data(), GR_LIGHTNING_FUZZ_GUARD, indices.size() * 2);
    GrMatrix view = {};
    view.m[0][0] = view.m[1][1] = view.m[2][2] = 1;
    uint32_t worldSpace = 0;
    GrDynasetFillArgs args = {};
    args.vertexCount = vertexCount;
    args.vertices = vertices.data();
    args.vertexBytes = vertexCount * stride;
    args.fvf = dynaset->GetFvf();
    args.indexCount = indexCount;
    args.indices = indices.data();
    args.indexBytes = indexCount * 2;
    args.view = &view;
    args.worldSpace = &worldSpace;
    dynaset->Fill(args);
    if (worldSpace != 1)
        abort();
    for (size_t i = size_t(vertexCount) * stride; i < vertices.size(); ++i)
        if (vertices[i] != GR_LIGHTNING_FUZZ_GUARD)
            abort();  // written past the vertices
    const auto* indexBytes = reinterpret_cast<const uint8_t*>(indices.data());
    for (size_t i = size_t(indexCount) * 2; i < indices.size() * 2; ++i)
        if (indexBytes[i] != GR_LIGHTNING_FUZZ_GUARD)
            abort();  // written past the indices
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            abort();  // an index past the vertices
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(GrLightningFuzzAssert);
    return 0;
}

// Input: path count and format selector, each path's setter values and
// nodes, then steps of an operation byte and a time step.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGrLightningFuzzInput in(data, size);
    const uint32_t pathCount = 1 + in.U8() % 4;
    const uint32_t fvf = GR_LIGHTNING_FUZZ_FORMATS[in.U8() % std::size(GR_LIGHTNING_FUZZ_FORMATS)];
    IGrLightningSystem* system = GrLightningCreate(pathCount, fvf, 0x5EED);
    std::vector<IGrLightningBolt*> paths;
    std::vector<std::vector<IGrLightningNode*>> nodes(pathCount);
    for (uint32_t p = 0; p < pathCount; ++p) {
        paths.push_back(system->AddPath());
        GrLightningFuzzPath(paths.back(), in);
        GrLightningFuzzNodes(paths.back(), in, &nodes[p]);
    }
    system->UpdateBoltCapacity();
    const uint32_t steps = 1 + in.U8() % 24;
    for (uint32_t step = 0; step < steps; ++step) {
        const uint8_t op = in.U8();
        IGrLightningBolt* path = paths[op % pathCount];
        if (op & 0x10)
            path->SetNumSegments(in.U8());
        if (op & 0x20)
            path->Kill();
        if (op & 0x40)
            path->SetActive(op & 0x80);
        if ((op & 0x08) && !nodes[op % pathCount].empty()) {
            Transform transform;
            MathTransformTranslation(&transform, {in.F32(), in.F32(), in.F32()});
            nodes[op % pathCount][in.U8() % nodes[op % pathCount].size()]->SetTransform(transform);
        }
        system->Advance(float(in.U8()) / 255 * 0.25f);
        GrLightningFuzzFill(system);
    }
    system->GetDynaset()->DecRef();
    return 0;
}
