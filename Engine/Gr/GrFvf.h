#pragma once
// Vertex-format flags of the scene's vertices, the size of one vertex, field
// offsets, format names and conversion between formats.
//
// The fields of a vertex follow each other without padding: position (full
// or compressed), weights, group, normal (full or compressed), diffuse,
// tangent, bitangent, tangent frame (either kind), then per coordinate set k
// its float pair (bit 8 + k) and its half pair (bit 16 + k). Bits 24, 25 and
// 27 count in the size only; no conversion walks them.

#include "Core/Basics/MathTransform.h"

#include <cstdint>

enum : uint32_t {
    GR_FVF_POSITION = 0x01,        // 3 floats
    GR_FVF_WEIGHTS = 0x02,         // 4 byte weights, byte / 255
    GR_FVF_GROUP = 0x04,           // 4 byte group indices into the group table
    GR_FVF_NORMAL = 0x08,          // 3 floats
    GR_FVF_DIFFUSE = 0x10,         // colour, 4 bytes
    GR_FVF_TANGENT = 0x20,         // 3 floats
    GR_FVF_BITANGENT = 0x40,       // 3 floats
    GR_FVF_TANGENT_FRAME = 0x80,   // normal, tangent and bitangent in 3 8:8:8 words
    GR_FVF_TEXCOORD_BITS = 0xFF00,        // a bit per set of 2 floats
    GR_FVF_TEXCOORD_F16_BITS = 0xFF0000,  // a bit per set of 2 IEEE halves
    GR_FVF_NORMAL_COMPRESSED = 0x4000000,     // one 8:8:8 or 11:11:10 word
    GR_FVF_POSITION_COMPRESSED = 0x10000000,  // 3 saturating halves
    GR_FVF_TANGENT_FRAME_11_11_10 = 0x20000000,  // the frame in 3 11:11:10 words
};

// Conversion options.
enum : uint32_t {
    GR_FVF_CONVERT_DEST_11_11_10 = 0x1,    // a compressed destination normal is 11:11:10, else 8:8:8
    GR_FVF_CONVERT_SOURCE_11_11_10 = 0x2,  // a compressed source normal is 11:11:10, else 8:8:8
    GR_FVF_CONVERT_KEEP_MISSING = 0x4,     // fields the source lacks keep their bytes
};

// Coordinate sets of each kind: only the highest bit of the field counts
// (0x0400 means three sets, as 0x0700 does); an empty field counts 0.
uint32_t GrFvfTexCoordCount(uint32_t flags);
uint32_t GrFvfTexCoordCountF16(uint32_t flags);

// Bytes of one vertex; every flag combination has a size.
uint32_t GrFvfVertexSize(uint32_t flags);

// Whether the fields of the format fill exactly its vertex size, so that a
// conversion can walk them: no gaps in the coordinate bits, none of bits 24,
// 25 and 27, one kind of position, normal and tangent frame.
bool GrFvfIsWalkable(uint32_t flags);

// The size of the fields below field (one bit that flags holds; asserted).
unsigned GrFvfGetFieldOffset(uint32_t flags, uint32_t field);

// The format's name: p w i n c t b f F for the fields present, then the
// float and the half set counts when not zero (0x16F is "pwintb1"). count is
// the buffer's size, at least 11 (asserted); the name is cut to fit.
void GrFvfToString(char* buffer, unsigned count, uint32_t flags);

// Copies vertexCount vertices from source in sourceFvf to vertex destIndex
// on of dest in destFvf. With transform (or implied, when only the source
// has a group and matrices are given), positions and normals are moved by
// combinedTransform[groupTable[g]] for the vertex's groups g, blended by
// its weights. Identical formats without transform are one byte copy;
// otherwise formats that GrFvfIsWalkable refuses are asserted and nothing
// is written.
void ConvertFvf(void* dest, unsigned destIndex, uint32_t destFvf, const void* source,
                uint32_t sourceFvf, unsigned vertexCount, const uint32_t* groupTable,
                const Transform* combinedTransform, bool transform, uint32_t options);
void ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf,
                unsigned vertexCount, const uint32_t* groupTable, const Transform* combinedTransform,
                uint32_t options);
void ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf,
                unsigned vertexCount);

// out[i] = the signed distance of vertex i from its plane: planes are
// indexed by group byte directly, blended by the weights; plane 0 without a
// group. Every vertex starts with a full position.
void GrFvfCalcPlaneDistances(float* out, const void* vertices, uint32_t fvf, unsigned vertexCount,
                             const Plane* planes);
