#pragma once
// The records a streak's vertex building reads (the common record, the
// segment ring and the anchors) and the builder that turns rows of segments
// into ribbon quads: fade, colour blend, camera facing, normals and tangent
// frames, shared or separate vertices, an optional back-to-front sort and
// the 16-bit indices. The builder also states the counting rule, so the
// counts a streak reports are those of the geometry it builds. It touches
// only the records it is given and its outputs.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"

#include <cstdint>

// Streak flags.
enum : uint32_t {
    GR_STREAK_FLAG_LOOP = 0x01,
    GR_STREAK_FLAG_U_BY_AGE = 0x02,
    GR_STREAK_FLAG_LIT = 0x04,
    GR_STREAK_FLAG_KEEP_TEX_V = 0x08,
    GR_STREAK_FLAG_CONVERGE = 0x10,
    GR_STREAK_FLAG_SEPARATE_QUADS = 0x20,
    GR_STREAK_FLAG_LOCAL_SPACE = 0x40,
    GR_STREAK_FLAG_TANGENTS = 0x80,
};

// Anchor flags, copied into every segment of the anchor's column, and the
// streak's own break bit.
enum : uint32_t {
    GR_STREAK_ANCHOR_LAST = 0x1,
    GR_STREAK_ANCHOR_FACE_CAMERA = 0x2,
    GR_STREAK_ANCHOR_BLEND_COLOR = 0x4,
    GR_STREAK_SEGMENT_BREAK = 0x40000000,
};

enum : uint32_t {
    GR_STREAK_MAX_WORD = 0xFFFF,
    // The most vertices a fill writes: 0xFFFF marks a column not written.
    GR_STREAK_MAX_VERTICES = 0xFFFF,
    GR_STREAK_NOT_WRITTEN = 0xFFFF,
};

struct GrStreakSegment {
    Vec3 direction;  // anchors only: unit direction of the last move
    Vec3 position;
    Vec3 velocity;  // per second
    float u;
    float texV;
    uint32_t colorStart;  // ARGB
    uint32_t colorEnd;
    float life;  // seconds left
    float falloff;
    float lifetime;
    uint32_t flags;
    uint32_t subStreak;
};

enum : uint32_t {
    GR_STREAK_STATE_RESET = 1,
    GR_STREAK_STATE_SECOND_UPDATE = 2,
    GR_STREAK_STATE_VISIBLE = 4,
};

// An anchor reads as the newest segment of its column.
struct GrStreakAnchor : GrStreakSegment {
    Vec3 prevPosition;
    Vec3 prevPrevPosition;
    Vec3 tangent;
    Vec3 prevTangent;
    Vec3 jitterDirection;
    uint32_t state;
};

struct GrStreakCommon {
    GrStreakAnchor* anchors;
    GrStreakSegment* segments;
    float spawnDist;
    float uOffset;
    float invTexScale;
    uint32_t flags;
    uint32_t fvf;
    uint32_t indexCount;
    uint32_t quadCount;
    uint32_t rowCount;
    uint32_t vertexCount;
    uint16_t id;
    uint16_t anchorCapacity;
    uint16_t anchorCount;
    uint16_t segmentCapacity;
    uint16_t segmentCount;
    uint16_t segmentStart;
    uint32_t detached;
};

// ---- The counting rule ----

// Whether a quad joins the column of `left` to the next one.
inline bool GrStreakJoinsNext(uint32_t leftFlags) {
    return !(leftFlags & GR_STREAK_ANCHOR_LAST);
}

// Quads across one row and the columns they touch, from the anchors' flags.
struct GrStreakRowShape {
    uint32_t quads;
    uint32_t columns;
};
GrStreakRowShape GrStreakGetRowShape(const GrStreakAnchor* anchors, uint32_t anchorCount);

// ---- The builder ----

struct GrStreakQuad {
    uint16_t index[4];  // previous row previous column, previous row, this row previous column, this row
    float depth;
};

struct GrStreakColumn {
    Vec4 position;  // w = 0
    uint32_t color;
    uint32_t flags;
    uint16_t vertex;  // GR_STREAK_NOT_WRITTEN until written
    float u;
    float texV;
};

struct GrStreakBuilder {
    Matrix matrix;
    Matrix inverse;  // made on first use
    bool inverseReady;
    const GrStreakCommon* commonData;
    GrStreakQuad* quads;
    uint32_t quadLimit;  // room in quads
    GrStreakColumn* columns;  // 2 x anchorCount
    uint32_t drawFlags;
    uint32_t seen;
    uint32_t column;  // of the next record
    uint32_t slot;    // its column entry
    uint32_t quadsWritten;
    uint32_t verticesWritten;
    uint32_t vertexLimit;  // room in the vertex output
    uint32_t stride;
    uint32_t normalOffset;  // 0 without normals
    uint32_t colorOffset;
    uint32_t tangentOffset;  // 0 without tangents
    uint32_t texOffset;
    uint32_t texCoordCount;
};

// The format's texture-coordinate sets, 0 without any.
uint32_t GrStreakTexCoordCount(uint32_t fvf);

// matrix: streak space to camera space (the view, or view x model for a
// local-space streak). quads: room for quadLimit; columns: 2 x anchorCount.
// At most vertexLimit vertices are written.
void GrStreakBuilderBegin(GrStreakBuilder* builder, const Matrix& matrix, const GrStreakCommon* common,
                          GrStreakQuad* quads, uint32_t quadLimit, GrStreakColumn* columns, uint32_t drawFlags,
                          uint32_t vertexLimit);
// Takes the next record (segments oldest first, then the anchors); answers
// the advanced vertex output.
uint8_t* GrStreakBuilderEmit(GrStreakBuilder* builder, const GrStreakSegment& record, uint8_t* vtxOut);
// Sorts the quads when the draw asks for it and writes six indices each, at
// most indexLimit; a shortfall is filled with zeros.
void GrStreakBuilderFinish(GrStreakBuilder* builder, uint16_t* indices, uint32_t indexLimit);
