/*
 * Turns trail records into vertices, quads and 16-bit indices, one record at a time.
 * GrStreakBuilderBegin derives the vertex layout from the format, GrStreakBuilderEmit takes the
 * records row by row with the live anchors' row last, and GrStreakBuilderFinish sorts the quads
 * where asked and writes their indices. The builder carries the state between the calls, above all
 * a ring holding the last two rows, from which each new record forms a quad with its three
 * neighbours. The counts stored in the common data must match what the records yield.
 */
#include "Engine/Gr/Streak/JobCommon/GrStreakJobCommon.h"

#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFvf.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Compared with the squared half of an edge, so edges shorter than about 0.002 units count as
// having no direction to turn.
constexpr float GR_STREAK_EDGE_EPSILON = 1e-6f;
constexpr float GR_STREAK_NORMAL_EPSILON = 1e-12f;

// [0, 1], NaN as 0.
float GrStreakUnit(float value) {
    // NaN fails the first comparison and so takes the 0 branch.
    return value > 0 ? (value < 1 ? value : 1) : 0;
}

bool GrStreakBroken(uint32_t flags) {
    return (flags & GR_STREAK_SEGMENT_BREAK) != 0;
}

Vec3 GrStreakXyz(const Vec4& v) {
    return {v.x, v.y, v.z};
}

Vec3 GrStreakNormalize(const Vec3& v) {
    return MathNormalizeCopy(v, GR_STREAK_NORMAL_EPSILON);
}

// The 3x3 part of m applied to v.
Vec3 GrStreakRotate(const Matrix& m, const Vec3& v) {
    return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
            m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

// The colour of a record after the fade by age and by distance behind the
// head.
uint32_t GrStreakFadeColor(const GrStreakCommon& common, const GrStreakSegment& record) {
    // A record that starts a strip keeps both factors at 0: its alpha becomes 0 and, when
    // blending, its colour is the end colour.
    float colorFactor = 0;
    float alphaFactor = 0;
    if (!GrStreakBroken(record.flags)) {
        // Runs from 1 at birth to 0 at death. A zero lifetime counts as dead and is not divided
        // by.
        const float age = record.lifetime != 0 ? GrStreakUnit(record.life / record.lifetime) : 0;
        // With life 5 of 10 and a falloff of 2 the factor is 0.25. A falloff of 0 gives 1 at any
        // age, since pow of anything to 0 is 1.
        const float k = record.falloff == 1 ? age : std::pow(age, record.falloff);
        // When u follows the age, alpha is left as it is and only the blend between the two
        // colours shows the ageing.
        if (common.flags & GR_STREAK_FLAG_U_BY_AGE) {
            colorFactor = k;
            alphaFactor = 1;
        } else {
            // A zero scale or spacing has no head to fade in from.
            const float head = common.invTexScale != 0 && common.spawnDist != 0
                                   ? ((record.u - common.uOffset) / common.invTexScale) / (2 * common.spawnDist)
                                   : 1.0f;
            // The distance behind the head reaches 1 after two spacings: at spacing 1, a record
            // one unit back has a head of 0.5. The smaller factor wins, so a trail fades in behind
            // its head and out at its tail.
            colorFactor = k < head ? k : head;
            alphaFactor = GrStreakUnit(colorFactor);
        }
    }
    uint32_t color = record.colorStart;
    if (record.flags & GR_STREAK_ANCHOR_BLEND_COLOR) {
        uint32_t g = uint32_t(std::floor(GrStreakUnit(colorFactor) * 255.0f));
        // Stretches 0..255 to 0..256, so that 255 becomes 256 and the shift by 8 returns the start
        // colour exactly; 0 gives the end colour just as exactly.
        g += g >> 7;
        color = 0;
        for (uint32_t shift = 0; shift < 32; shift += 8) {
            const uint32_t start = (record.colorStart >> shift) & 0xFF;
            const uint32_t end = (record.colorEnd >> shift) & 0xFF;
            color |= ((end * (256 - g) + start * g) >> 8) << shift;
        }
    }
    // Alpha is scaled after the blend and also for records that do not blend; 255 at a factor of
    // 0.5 becomes 127.
    const uint32_t alpha = uint32_t(std::floor(float(color >> 24) * GrStreakUnit(alphaFactor)));
    return (color & 0x00FFFFFF) | alpha << 24;
}

// The corners of one quad with the columns they come from.
struct GrStreakCorners {
    // Corners 0 and 1 are the left and right column of the earlier row, 2 and 3 those of the newer
    // row.
    GrStreakColumn* column[4];
    // Copies, so turning a quad toward the camera leaves the positions in the ring as they were
    // for the next row.
    Vec3 position[4];
    Vec3 normal[4];
    Vec3 tangent[4];
    Vec3 bitangent[4];
};

// Turns both edges across the quad to lie across the screen.
void GrStreakFaceCamera(GrStreakBuilder* builder, GrStreakCorners* q) {
    if (!builder->inverseReady) {
        // Only facing quads need it: a draw without them never logs a
        // matrix that cannot be inverted.
        builder->inverse = builder->matrix;
        // Inverted once per draw and kept in the builder; GrStreakBuilderBegin clears the flag, so
        // a new matrix gets a new inverse.
        MathMatrixInvert(&builder->inverse);
        builder->inverseReady = true;
    }
    Vec3* p = q->position;
    // Sums both sides that run from the earlier row to the newer one, which gives the direction of
    // the trail through this quad.
    Vec3 e = GrStreakNormalize((p[3] - p[1]) + (p[2] - p[0]));
    e = GrStreakRotate(builder->matrix, e);
    // (e.y, -e.x, 0) is e turned by a right angle in the screen plane: a trail running along
    // screen x gets edges along y. The inverse brings that direction back to the space of the
    // records.
    const Vec3 s = GrStreakNormalize(GrStreakRotate(builder->inverse, {e.y, -e.x, 0}));
    // Handles corners 0-1, then 2-3. Each edge turns about its middle and keeps its length, so the
    // width of the trail is unchanged.
    for (uint32_t edge = 0; edge < 4; edge += 2) {
        const Vec3 mid = (p[edge] + p[edge + 1]) * 0.5f;
        const Vec3 half = (p[edge + 1] - p[edge]) * 0.5f;
        const float lengthSq = MathLengthSq(half);
        if (lengthSq < GR_STREAK_EDGE_EPSILON)
            continue;
        const float length = std::sqrt(lengthSq);
        p[edge] = mid + s * length;
        p[edge + 1] = mid - s * length;
    }
}

// Corner order A, B, C, D: normals at A and D from their two edges, the
// shared corners B and C take the normalised sums; tangent frames alike.
void GrStreakFrames(bool tangents, GrStreakCorners* q) {
    const Vec3* p = q->position;
    // For corners (0, 0, 0), (1, 0, 0), (0, 1, 0) and (1, 1, 0) both normals come out as (0, 0,
    // 1). They differ only when the quad is bent across its diagonal.
    const Vec3 nA = GrStreakNormalize(MathCross(p[0] - p[2], p[1] - p[0]));
    const Vec3 nD = GrStreakNormalize(MathCross(p[1] - p[3], p[3] - p[2]));
    const Vec3 nShared = GrStreakNormalize(nA + nD);
    q->normal[0] = nA;
    q->normal[1] = q->normal[2] = nShared;
    q->normal[3] = nD;
    if (!tangents)
        return;
    const Vec3 bA = GrStreakNormalize(MathCross(nA, p[0] - p[2]));
    const Vec3 bD = GrStreakNormalize(MathCross(nD, p[1] - p[3]));
    // The two factors are unit vectors at right angles, so the product needs no normalising. It
    // lies along the side of the quad, pointing from the newer row to the earlier one.
    const Vec3 tA = MathCross(bA, nA);
    const Vec3 tD = MathCross(bD, nD);
    q->bitangent[0] = bA;
    q->bitangent[1] = q->bitangent[2] = GrStreakNormalize(bA + bD);
    q->bitangent[3] = bD;
    q->tangent[0] = tA;
    q->tangent[1] = q->tangent[2] = GrStreakNormalize(tA + tD);
    q->tangent[3] = tD;
}

uint8_t* GrStreakWriteVertex(GrStreakBuilder* builder, const GrStreakCorners& q, uint32_t corner, uint8_t* out) {
    const GrStreakColumn& column = *q.column[corner];
    std::memcpy(out, &q.position[corner], sizeof(Vec3));
    // Offset 0 is the position's place, so a 0 here and for the tangents means that the format has
    // no such field.
    if (builder->normalOffset)
        std::memcpy(out + builder->normalOffset, &q.normal[corner], sizeof(Vec3));
    std::memcpy(out + builder->colorOffset, &column.color, sizeof(uint32_t));
    if (builder->tangentOffset) {
        std::memcpy(out + builder->tangentOffset, &q.tangent[corner], sizeof(Vec3));
        std::memcpy(out + builder->tangentOffset + sizeof(Vec3), &q.bitangent[corner], sizeof(Vec3));
    }
    const float uv[2] = {column.u, column.texV};
    // Each set gets the same pair of coordinates.
    for (uint32_t set = 0; set < builder->texCoordCount; ++set)
        std::memcpy(out + builder->texOffset + set * sizeof(uv), uv, sizeof(uv));
    // Keeps the vertex number in the ring column, where later quads that share the corner find it.
    q.column[corner]->vertex = uint16_t(builder->verticesWritten++);
    return out + builder->stride;
}

void GrStreakSortQuads(GrStreakQuad* quads, uint32_t count) {
    struct Range {
        uint32_t begin, end;
    };
    // Of two sides the smaller holds at most half of the range, so the ranges waiting at once stay
    // below the number of bits in the count, and 32 places are enough.
    Range pending[32];
    uint32_t pendingCount = 0;
    Range range = {0, count};
    for (;;) {
        while (range.end - range.begin > 1) {
            GrStreakQuad* q = quads;
            // The middle element as pivot keeps input that is already in order from splitting into
            // one empty and one nearly full side.
            std::swap(q[range.begin], q[range.begin + (range.end - range.begin) / 2]);
            const float pivot = q[range.begin].depth;
            uint32_t last = range.begin;
            // Up to last stand the quads deeper than the pivot, which puts the greatest depth
            // first: 1, 3, 2 becomes 3, 2, 1. Quads of equal depth may change places.
            for (uint32_t i = range.begin + 1; i < range.end; ++i)
                if (q[i].depth > pivot)
                    std::swap(q[++last], q[i]);
            // The pivot is now in its final place and belongs to neither side, so each pass
            // shrinks the work and the loop ends.
            std::swap(q[range.begin], q[last]);
            const Range left = {range.begin, last};
            const Range right = {last + 1, range.end};
            // The larger side waits; the smaller one is handled first.
            const bool leftSmaller = left.end - left.begin < right.end - right.begin;
            pending[pendingCount++] = leftSmaller ? right : left;
            range = leftSmaller ? left : right;
        }
        if (!pendingCount)
            return;
        range = pending[--pendingCount];
    }
}

}  // namespace

GrStreakRowShape GrStreakGetRowShape(const GrStreakAnchor* anchors, uint32_t anchorCount) {
    GrStreakRowShape shape = {0, 0};
    for (uint32_t c = 0; c < anchorCount; ++c) {
        // A quad is counted at its right-hand anchor, so none is counted twice. An anchor joined
        // on neither side adds no column, just as GrStreakBuilderEmit writes no vertex for it.
        const bool joinsLeft = c > 0 && GrStreakJoinsNext(anchors[c - 1].flags);
        const bool joinsRight = c + 1 < anchorCount && GrStreakJoinsNext(anchors[c].flags);
        shape.quads += joinsLeft ? 1 : 0;
        shape.columns += joinsLeft || joinsRight ? 1 : 0;
    }
    return shape;
}

uint32_t GrStreakTexCoordCount(uint32_t fvf) {
    // The highest set bit gives the number of sets: 0x700 has bit 10 on top, and 10 - 7 is 3.
    const uint32_t bits = fvf & GR_FVF_TEXCOORD_BITS;
    return bits ? MathHighBitPos(bits) - 7 : 0;
}

void GrStreakBuilderBegin(GrStreakBuilder* builder, const Matrix& matrix, const GrStreakCommon* common,
                          GrStreakQuad* quads, uint32_t quadLimit, GrStreakColumn* columns, uint32_t drawFlags,
                          uint32_t vertexLimit) {
    ASSERT(builder);
    if (!builder)
        return;
    *builder = {};
    builder->matrix = matrix;
    // Held by pointer and read again for each record and at the end, so the common data must stay
    // alive and unchanged until GrStreakBuilderFinish returns.
    builder->commonData = common;
    builder->quads = quads;
    builder->quadLimit = quadLimit;
    builder->columns = columns;
    builder->drawFlags = drawFlags;
    builder->vertexLimit = vertexLimit < GR_STREAK_MAX_VERTICES ? vertexLimit : GR_STREAK_MAX_VERTICES;
    const uint32_t fvf = common->fvf;
    builder->stride = GrFvfVertexSize(fvf);
    // Fields follow in the order position, normal, colour, tangent pair, texture coordinates. With
    // all of them present the offsets are 0, 12, 24, 28 and 52; without normals those that follow
    // move up by 12. GrFvfVertexSize must agree with this order.
    uint32_t offset = sizeof(Vec3);
    if (fvf & GR_FVF_NORMAL) {
        builder->normalOffset = offset;
        offset += sizeof(Vec3);
    }
    builder->colorOffset = offset;
    offset += sizeof(uint32_t);
    // Room is made for both vectors on the tangent bit alone, so the format has to carry the
    // tangent and bitangent bits together.
    if (fvf & GR_FVF_TANGENT) {
        builder->tangentOffset = offset;
        offset += 2 * sizeof(Vec3);
    }
    builder->texOffset = offset;
    builder->texCoordCount = GrStreakTexCoordCount(fvf);
}

uint8_t* GrStreakBuilderEmit(GrStreakBuilder* builder, const GrStreakSegment& record, uint8_t* vtxOut) {
    ASSERT(builder);
    ASSERT(vtxOut);
    if (!builder || !vtxOut)
        return vtxOut;
    const GrStreakCommon& common = *builder->commonData;
    const uint32_t n = common.anchorCount;
    // Counts each record handed in, even those that make no quad; numbers from segmentCount on are
    // the live anchors.
    const uint32_t h = builder->seen++;
    // Column h mod n in ring slot h mod 2n, both counted along.
    const uint32_t c = builder->column;
    // With three anchors, record 7 is column 1 in slot 1, and the record above it, number 4, is in
    // slot 4.
    const uint32_t slot = builder->slot;
    builder->column = c + 1 == n ? 0 : c + 1;
    builder->slot = slot + 1 == 2 * n ? 0 : slot + 1;
    // Without anchors there is no ring to store into, so this comes before the first access to the
    // columns.
    if (!n || (h >= common.segmentCount && common.detached))
        return vtxOut;  // a detached trail is not joined to its anchors
    GrStreakColumn& column = builder->columns[slot];
    // Replaces the record of two rows back. The vertex number is reset too, or a quad would point
    // at a vertex of that old row.
    column = {{record.position.x, record.position.y, record.position.z, 0},
              GrStreakFadeColor(common, record),
              record.flags,
              GR_STREAK_NOT_WRITTEN,
              record.u,
              record.texV};
    // The record is already stored, since even one without a quad of its own can be a corner in
    // the next row. No quad ends at a strip start, in column 0, in the first row or across a
    // sub-streak border. Column 0 is tested before slot - 1 is read, which would wrap at slot 0.
    if (GrStreakBroken(record.flags) || c == 0 || h < n || !GrStreakJoinsNext(builder->columns[slot - 1].flags))
        return vtxOut;
    // c > 0: the column before lies in the same row, in both rows' slots.
    const uint32_t above = slot >= n ? slot - n : slot + n;
    GrStreakCorners q;
    const uint32_t slots[4] = {above - 1, above, slot - 1, slot};
    const bool separate = (common.flags & GR_STREAK_FLAG_SEPARATE_QUADS) != 0;
    bool write[4];
    uint32_t needed = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        q.column[k] = &builder->columns[slots[k]];
        q.position[k] = GrStreakXyz(q.column[k]->position);
        q.normal[k] = q.tangent[k] = q.bitangent[k] = {0, 0, 0};
        // The newest corner is always written, the others only if no earlier quad did so. Two
        // anchors thus take four vertices for the first quad and two for each one after it.
        write[k] = k == 3 || separate || q.column[k]->vertex == GR_STREAK_NOT_WRITTEN;
        needed += write[k] ? 1 : 0;
    }
    // Counts that disagree with the records never write past the outputs.
    if (builder->quadsWritten >= builder->quadLimit || builder->verticesWritten + needed > builder->vertexLimit)
        return vtxOut;
    // One corner, the left one of the earlier row, decides for the whole quad. The turn comes
    // before the frames, as normals have to be taken from the final positions.
    if (q.column[0]->flags & GR_STREAK_ANCHOR_FACE_CAMERA)
        GrStreakFaceCamera(builder, &q);
    if (builder->normalOffset)
        GrStreakFrames(builder->tangentOffset != 0, &q);
    for (uint32_t k = 0; k < 4; ++k)
        if (write[k])
            vtxOut = GrStreakWriteVertex(builder, q, k, vtxOut);
    // The numbers are read right after the vertices are written: in separate mode the next quad
    // gives the shared columns new ones.
    GrStreakQuad& quad = builder->quads[builder->quadsWritten++];
    for (uint32_t k = 0; k < 4; ++k)
        quad.index[k] = q.column[k]->vertex;
    quad.depth = 0;
    // The depth is the view's third row applied to the centre: with the row (0, 0, 1, 5) and a
    // centre at z = 2 it is 7. It is worked out only for draws that sort.
    if (builder->drawFlags & GR_DYNASET_DRAW_SORT_MASK) {
        const Vec3 centre = (q.position[0] + q.position[1] + q.position[2] + q.position[3]) * 0.25f;
        const float(&row)[4] = builder->matrix.m[2];
        quad.depth = row[0] * centre.x + row[1] * centre.y + row[2] * centre.z + row[3];
    }
    return vtxOut;
}

void GrStreakBuilderFinish(GrStreakBuilder* builder, uint16_t* indices, uint32_t indexLimit) {
    ASSERT(builder);
    ASSERT(indices);
    if (!builder || !indices)
        return;
    const GrStreakCommon& common = *builder->commonData;
    // Checks the totals counted in advance against what the records made; the limits below hold
    // even when they differ.
    ASSERTMSG(builder->quadsWritten == common.quadCount, "builder->quadsWritten == builder->commonData->quadCount");
    ASSERTMSG(builder->verticesWritten == common.vertexCount,
              "builder->verticesWritten == builder->commonData->vertexCount");
    // Sorting moves whole quads, so the vertices stay where they are and only the order of the
    // indices changes.
    if (builder->drawFlags & GR_DYNASET_DRAW_SORT_MASK)
        GrStreakSortQuads(builder->quads, builder->quadsWritten);
    uint16_t* idxDest = indices;
    // Only whole quads are written: a limit of 20 indices leaves room for three.
    const uint32_t quads = builder->quadsWritten < indexLimit / 6 ? builder->quadsWritten : indexLimit / 6;
    for (uint32_t i = 0; i < quads; ++i) {
        const uint16_t* v = builder->quads[i].index;
        // Two triangles that share the diagonal between corners 1 and 2, both wound the same way.
        const uint16_t six[6] = {v[0], v[1], v[2], v[2], v[1], v[3]};
        std::memcpy(idxDest, six, sizeof(six));
        idxDest += 6;
    }
    ASSERTMSG(idxDest == indices + common.indexCount, "idxDest == indices + commonData->indexCount");
    // What the counts promised and the records did not make draws nothing.
    while (idxDest < indices + indexLimit)
        *idxDest++ = 0;
}
