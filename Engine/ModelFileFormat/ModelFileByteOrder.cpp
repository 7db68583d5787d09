// Byte-order reversal of vertex and mirror-spec data for big-endian targets.

#include "Engine/ModelFileFormat/ModelFileByteOrder.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Packfile/PackPtr.h"

#include <algorithm>

namespace {

bool ModelFileBigEndianTarget(uint32_t platform) {
    return platform == 4 || platform == 5;
}

// Reverses count values of unit bytes each at *at and moves past them.
void ModelFileReverseUnits(uint8_t** at, unsigned count, unsigned unit) {
    for (unsigned i = 0; i < count; ++i, *at += unit)
        std::reverse(*at, *at + unit);
}

// One field of a vertex: its format bit and its values.
struct ModelFileVertexField {
    uint32_t bit;
    unsigned count;
    unsigned unit;
};

// The fields before the coordinate sets, in vertex order.
constexpr ModelFileVertexField s_vertexFields[] = {
    {GR_FVF_POSITION, 3, 4},       {GR_FVF_POSITION_COMPRESSED, 3, 2},
    {GR_FVF_WEIGHTS, 1, 4},        {GR_FVF_GROUP, 1, 4},
    {GR_FVF_NORMAL, 3, 4},         {GR_FVF_NORMAL_COMPRESSED, 1, 4},
    {GR_FVF_DIFFUSE, 1, 4},        {GR_FVF_TANGENT, 3, 4},
    {GR_FVF_BITANGENT, 3, 4},      {GR_FVF_TANGENT_FRAME, 3, 4},
    {GR_FVF_TANGENT_FRAME_11_11_10, 3, 4},
};

// Reverses one vertex at *at and moves past it. Platform 5 keeps the
// colour's order apart from exchanging red and blue.
void ModelFileReverseVertex(uint32_t fvf, uint32_t platform, uint8_t** at) {
    for (const ModelFileVertexField& field : s_vertexFields) {
        if (!(fvf & field.bit))
            continue;
        if (field.bit == GR_FVF_DIFFUSE && platform == 5) {
            std::swap((*at)[0], (*at)[2]);
            *at += 4;
        } else {
            ModelFileReverseUnits(at, field.count, field.unit);
        }
    }
    ModelFileReverseUnits(at, 2 * GrFvfTexCoordCount(fvf), 4);
    ModelFileReverseUnits(at, 2 * GrFvfTexCoordCountF16(fvf), 2);
}

// Bytes of the fields that the walk reverses in one vertex.
unsigned ModelFileWalkedVertexBytes(uint32_t fvf) {
    unsigned bytes = 0;
    for (const ModelFileVertexField& field : s_vertexFields) {
        if (fvf & field.bit)
            bytes += field.count * field.unit;
    }
    return bytes + 8 * GrFvfTexCoordCount(fvf) + 4 * GrFvfTexCoordCountF16(fvf);
}

}  // namespace

void ModelFileReverseVertices(uint32_t fvf, uint8_t* vertices, unsigned bytes, uint32_t platform) {
    if (!ModelFileBigEndianTarget(platform))
        return;
    ASSERTMSG(!(GrFvfTexCoordCount(fvf) && GrFvfTexCoordCountF16(fvf)),
              "!(GR_FVF_TEXCOORD_COUNT(fvf) && GR_FVF_TEXCOORD_COUNT_F16(fvf))");
    const unsigned vertexBytes = ModelFileWalkedVertexBytes(fvf);
    uint8_t* ptr = vertices;
    const uint8_t* term = vertices + bytes;
    while (vertexBytes && unsigned(term - ptr) >= vertexBytes)
        ModelFileReverseVertex(fvf, platform, &ptr);
    ASSERTMSG(ptr == term, "ptr == term");
}

void ModelFileReverseMirrorSpec(uint8_t* blob, unsigned bytes, uint32_t platform) {
    enum : unsigned { HEADER_BYTES = 16 };
    if (!ModelFileBigEndianTarget(platform) || !blob || bytes < HEADER_BYTES)
        return;
    const uint32_t count = NPackFile::PackReadU32(blob + 4);
    const uint32_t indices = NPackFile::PackReadU32(blob + 8);
    uint8_t* at = blob;
    ModelFileReverseUnits(&at, 4, 4);
    if (indices <= bytes && count <= (bytes - indices) / 2) {
        at = blob + indices;
        ModelFileReverseUnits(&at, count, 2);
    }
}

void ModelFileVertexByteOrder(void* record, uint32_t platform) {
    auto* vertex = static_cast<PackVertexType*>(record);
    ModelFileReverseVertices(vertex->fvf, vertex->vertices.Data(), vertex->vertices.Count(), platform);
}

void ModelFileMirrorSpecByteOrder(void* record, uint32_t platform) {
    auto* mirror = static_cast<PackGrannyMirrorSpecType*>(record);
    ModelFileReverseMirrorSpec(mirror->mirrorSpec.Data(), mirror->mirrorSpec.Count(), platform);
}
