#pragma once
// Vertex-format flags of the scene's vertices and the size of one vertex.
// The fields of a vertex lie in the order of their flag bits, lowest bit
// first, so the size of the flags below a field is that field's offset.

#include <cstdint>

enum : uint32_t {
    GR_FVF_POSITION = 0x01,        // 3 floats
    GR_FVF_WEIGHTS = 0x02,         // 4 byte weights
    GR_FVF_GROUP = 0x04,           // packed bone indices
    GR_FVF_NORMAL = 0x08,          // 3 floats
    GR_FVF_DIFFUSE = 0x10,         // colour, 4 bytes
    GR_FVF_TANGENT = 0x20,         // 3 floats
    GR_FVF_BITANGENT = 0x40,       // 3 floats
    GR_FVF_TANGENT_FRAME = 0x80,   // normal, tangent and bitangent in 3 colour words
    GR_FVF_TEXCOORD_BITS = 0xFF00,        // a bit per set of 2 floats
    GR_FVF_TEXCOORD_F16_BITS = 0xFF0000,  // a bit per set of 2 halves
    GR_FVF_POSITION_COMPRESSED = 0x10000000,  // 3 halves
};

// Coordinate sets of each kind: only the highest bit of the field counts
// (0x0400 means three sets, as 0x0700 does); an empty field counts 0.
uint32_t GrFvfTexCoordCount(uint32_t flags);
uint32_t GrFvfTexCoordCountF16(uint32_t flags);

// Bytes of one vertex; every flag combination has a size.
uint32_t GrFvfVertexSize(uint32_t flags);
