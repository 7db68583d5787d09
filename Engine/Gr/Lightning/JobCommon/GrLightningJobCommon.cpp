/*
 * Turns a lightning bolt, given as a polyline with an age and a seed, into a textured strip
 * written straight into the caller's vertex and index buffers. GrLightningBuilderStart comes
 * first, because it sets the format, stride, depth axis and random source that
 * GrLightningBuildBolt reads. For each bolt the texture rows and three colours are settled once,
 * then one of two builders samples the polyline at even steps of t and writes two vertices per
 * point. The builders differ in how u advances. Angle, amplitude and u carry over between points,
 * so points must be written in order.
 */
#include "Engine/Gr/Lightning/JobCommon/GrLightningJobCommon.h"

#include "Engine/Gr/GrFvf.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>
#include <cstring>

namespace {

// Samples of the stretched builder kept on the stack.
constexpr uint32_t kLightningStackSamples = 32;

// What a bolt looks like at this instant: its texture rows and colours.
struct GrLightningLook {
    // v runs from vBase on the strip's first edge to vBase + vSize on its second; the Next pair is
    // the same for the following flipbook frame and stays 0 without frame blending.
    float vBase;
    float vSize;
    float vBaseNext;
    float vSizeNext;
    // Fraction of the way from the current frame to the next, at least 0 and below 1.
    float blend;
    uint32_t colors[3];  // start, middle and end of the bolt
};

// One sample of the polyline.
struct GrLightningSample {
    Vec3 position;
    Vec3 direction;
};

float GrLightningClamp01(float x) {
    return x > 0 ? (x < 1 ? x : 1) : 0;  // NaN gives 0
}

Vec3 GrLightningUnit(const Vec3& v) {
    return MathNormalizeCopy(v, 0.0f);
}

// floor(x) of a non-negative count in 64 bits: 0 for NaN and below 0.
uint64_t GrLightningFloorCount(double x) {
    if (!(x > 0))
        return 0;
    // Converting a double too large for uint64_t is undefined, so the count stops at 2^62, which
    // also leaves headroom for the seed and the + 1 added by the caller.
    return x < 0x1p62 ? uint64_t(x) : uint64_t(1) << 62;
}

// The curve of the preset field at x, run backwards and inverted as the
// two flags ask.
float GrLightningCurve(const GrLightningPathData& path, uint32_t shift, float x, uint32_t reverseFlag,
                       uint32_t invertFlag) {
    // presets packs several selectors into one word; shift picks which curve is read.
    const unsigned shape = (path.presets >> shift) & GR_LIGHTNING_PRESET_CURVE_MASK;
    const float c = MathCurve(shape, (path.flags & reverseFlag) ? 1 - x : x);
    return (path.flags & invertFlag) ? 1 - c : c;
}

// The texture rows of flipbook frame frames (any count; wrapped here).
void GrLightningFrameRows(const GrLightningPathData& path, uint64_t frames, float* vBase, float* vSize) {
    const float range = path.texRange[1] - path.texRange[0];
    // Without a frame count or columns the whole range is shown, and the modulo operations and the
    // division below never see a zero.
    if (!path.flipbookCount || !path.flipbookColumns) {
        *vBase = path.texRange[0];
        *vSize = range;
        return;
    }
    // The wrap comes before the start offset, so playback loops inside its own run of frames. With
    // count 6, start 2 and 4 columns, frames 9 gives 9 % 6 + 2 = 5, which is column 1 and begins a
    // quarter into the range.
    const uint64_t frame = frames % path.flipbookCount + path.flipbookStart;
    const float columns = float(path.flipbookColumns);
    *vBase = path.texRange[0] + float(frame % path.flipbookColumns) / columns * range;
    *vSize = range / columns;
}

void GrLightningTextureRows(const GrLightningBolt& bolt, const GrLightningPathData& path, GrLightningLook* outCoords) {
    ASSERT(outCoords);
    if (!outCoords)
        return;
    const double frameTime = double(path.flipbookFps * bolt.age);
    uint64_t frames = GrLightningFloorCount(frameTime);
    // The seed shifts the starting frame, so bolts with different seeds can show different frames
    // at the same age, while one bolt keeps its shift for as long as its seed stays the same.
    if (path.flags & GR_LIGHTNING_FLAG_RANDOM_START_FRAME)
        frames += bolt.seed;
    GrLightningFrameRows(path, frames, &outCoords->vBase, &outCoords->vSize);
    if (!(path.flags & GR_LIGHTNING_FLAG_BLEND_FRAMES))
        return;
    GrLightningFrameRows(path, frames + 1, &outCoords->vBaseNext, &outCoords->vSizeNext);
    // A frame time of 7.25 shows frame 7 blended a quarter towards frame 8. The finite check keeps
    // NaN out of the vertices.
    outCoords->blend = std::isfinite(frameTime) ? float(frameTime - std::floor(frameTime)) : 0;
}

// The triangle wave of the colour cycle mapped through the falloff.
float GrLightningCycle(float used, const GrLightningPathData& path) {
    const float x = used * path.colorRate;
    float w = 0;
    if (std::isfinite(x)) {
        const float whole = std::floor(x);
        const float fraction = x - whole;
        // Even whole parts rise and odd ones fall, so the wave has no jump: x = 1.25 gives 1 -
        // 0.25 = 0.75. With a falloff from 0.5 to 1 that becomes 0.5.
        w = std::fmod(whole, 2.0f) == 0 ? fraction : 1 - fraction;
    }
    const float span = path.colorFalloff[1] - path.colorFalloff[0];
    return span != 0 ? GrLightningClamp01((w - path.colorFalloff[0]) / span) : 0;
}

void GrLightningColors(const GrLightningBolt& bolt, const GrLightningPathData& path, GrLightningLook* look) {
    // Share of the lifetime already spent: 0 while life equals lifetime, 1 when life reaches 0. A
    // lifetime of 0 or less counts as fully spent.
    const float used = bolt.lifetime > 0 ? 1 - bolt.life / bolt.lifetime : 1;
    const float c = (path.flags & GR_LIGHTNING_FLAG_REVERSE_OPACITY) ? 1 - used : used;
    // The reverse flag was already applied to c, so 0 is passed here; passing it again would undo
    // the reversal.
    const float k = GrLightningCurve(path, GR_LIGHTNING_PRESET_OPACITY_SHIFT, c, 0, GR_LIGHTNING_FLAG_INVERT_OPACITY);
    const float alphaScale = GrLightningClamp01(bolt.opacity * k);
    const float cycle = GrLightningCycle(used, path);
    for (unsigned i = 0; i < 3; ++i) {
        const uint32_t begin = path.colorBegin[i];
        const uint32_t color = begin == path.colorEnd[i] ? begin : GrLightningBlendColor(begin, path.colorEnd[i], cycle);
        // alphaScale is within 0 to 1, so the product stays at most 255 and fits the top byte
        // after the shift. Alpha 255 at scale 0.5 becomes 127.
        const uint32_t alpha = uint32_t(float(color >> 24) * alphaScale);
        look->colors[i] = (color & 0x00FFFFFF) | alpha << 24;
    }
}

uint32_t GrLightningColorAt(const GrLightningLook& look, float t) {
    const uint32_t* c = look.colors;
    // Each half of the bolt gets its own full blend: t = 0.75 is halfway between the middle and
    // end colours, and t = 0.5 is exactly the middle one.
    if (t < 0.5f)
        return c[0] == c[1] ? c[0] : GrLightningBlendColor(c[0], c[1], 2 * t);
    return c[1] == c[2] ? c[1] : GrLightningBlendColor(c[1], c[2], 2 * (t - 0.5f));
}

// The polyline p of n points (n > 1) at t in [0, 1].
GrLightningSample GrLightningSampleAt(const Vec3* p, uint32_t n, uint32_t type, float t) {
    ASSERTMSG(n > 1, "count > 1");
    if (n < 2)
        return {};
    // s is the segment and f the position within it. With n = 5 and t = 0.625, s is 2 and f is
    // 0.125 * 4 = 0.5. The clamp matters because callers add up t step by step, and rounding may
    // carry it past 1.
    const uint32_t s = uint32_t(GrLightningClamp01(t) * float(n - 1));
    // At t = 1 no segment starts at s, so the last point is returned with the direction of the
    // last segment.
    if (s + 1 >= n)
        return {p[n - 1], GrLightningUnit(p[n - 1] - p[n - 2])};
    const float f = std::fmod(t, 1.0f / float(n - 1)) * float(n - 1);
    if (type == GR_LIGHTNING_TYPE_STRAIGHT)
        return {p[s] + (p[s + 1] - p[s]) * f, GrLightningUnit(p[s + 1] - p[s])};
    if (type != GR_LIGHTNING_TYPE_SPLINE)
        return {};
    // A Catmull-Rom segment: the curve passes through p1 and p2, and the outer points shape its
    // slope. At either end of the polyline the missing neighbour is replaced by the end point
    // itself.
    const Vec3& p0 = s ? p[s - 1] : p[s];
    const Vec3& p1 = p[s];
    const Vec3& p2 = p[s + 1];
    const Vec3& p3 = s + 2 < n ? p[s + 2] : p[s + 1];
    const Vec3 c1 = (p2 - p0) * 0.5f;
    const Vec3 c2 = p0 - p1 * 2.5f + p2 * 2.0f - p3 * 0.5f;
    const Vec3 c3 = (p1 * 3.0f - p0 - p2 * 3.0f + p3) * 0.5f;
    const Vec3 position = p1 + c1 * f + c2 * (f * f) + c3 * (f * f * f);
    // The direction is the derivative of the same cubic, so the strip turns smoothly through the
    // nodes.
    const Vec3 derivative = c1 + c2 * (2 * f) + c3 * (3 * f * f);
    return {position, GrLightningUnit(derivative)};
}

uint8_t* GrLightningPut(uint8_t* at, const void* value, size_t bytes) {
    // memcpy works at any address, so a vertex needs no alignment in the buffer.
    memcpy(at, value, bytes);
    return at + bytes;
}

// One vertex in the builder's format; pairs holds the coordinate pairs of
// every set (one pair for all sets, or three with frame blending).
void GrLightningWriteVertex(const GrLightningBuilder* builder, uint8_t* at, const Vec3& position, const Vec3& normal,
                            uint32_t color, const Vec3& tangent, const Vec3& bitangent, const float (*pairs)[2],
                            uint32_t pairCount) {
    // The field order is fixed by the format: position, normal, colour, tangent, bitangent, then
    // the pairs. Optional fields leave no gap, so any change here must match GrFvfVertexSize and
    // the readers of the format.
    at = GrLightningPut(at, &position, sizeof(Vec3));
    if (builder->fvf & GR_FVF_NORMAL)
        at = GrLightningPut(at, &normal, sizeof(Vec3));
    if (builder->fvf & GR_FVF_DIFFUSE)
        at = GrLightningPut(at, &color, sizeof(color));
    if (builder->fvf & GR_FVF_TANGENT) {
        at = GrLightningPut(at, &tangent, sizeof(Vec3));
        at = GrLightningPut(at, &bitangent, sizeof(Vec3));
    }
    for (uint32_t k = 0; k < builder->texCoordCount; ++k) {
        // A single pair is repeated for every set. With three, each of the first three sets gets
        // its own pair, and later sets are not written.
        if (pairCount == 1)
            at = GrLightningPut(at, pairs[0], sizeof(pairs[0]));
        else if (k < pairCount)
            at = GrLightningPut(at, pairs[k], sizeof(pairs[k]));
    }
}

// The strip's running state: the wander of the displacement and texture u.
struct GrLightningStrip {
    // Direction of the displacement in radians, a random walk from a random start.
    float angle;
    // Strength of the displacement, started at 1 and smoothed from point to point.
    float amp;
    float u;
};

// The two vertices of the point at t.
void GrLightningWritePoint(const GrLightningBuilder* builder, const GrLightningBolt& bolt,
                           const GrLightningPathData& path, const GrLightningLook& look, GrLightningStrip* strip,
                           const GrLightningSample& sample, float t, uint8_t* out) {
    const Vec3 depth = {builder->depthAxis.x, builder->depthAxis.y, builder->depthAxis.z};
    // Perpendicular to both the view depth and the bolt, so the strip's width lies across the
    // view. It follows the sampled line, not the displaced one.
    const Vec3 side = GrLightningUnit(MathCross(depth, sample.direction));
    // Two random draws per point, angle first and then amplitude, are taken even when noise is 0.
    // Adding, dropping or swapping a draw changes the shape of every seeded bolt.
    strip->angle += (builder->rand->GetFloatInclusive() - 0.5f) * path.noise;
    // Moves amp halfway to a target between 0.5 and 0.5 + noise. With noise 0 it goes from 1 to
    // 0.75, then 0.625, and settles towards 0.5.
    strip->amp += (builder->rand->GetFloatInclusive() * path.noise + 0.5f - strip->amp) * 0.5f;
    const float curve = GrLightningCurve(path, GR_LIGHTNING_PRESET_VARIANCE_SHIFT, t,
                                         GR_LIGHTNING_FLAG_REVERSE_VARIANCE, GR_LIGHTNING_FLAG_INVERT_VARIANCE);
    const float m = path.variance * strip->amp * curve;
    const float cosine = std::cos(strip->angle);
    const float sine = std::sin(strip->angle);
    const Vec3 centre = sample.position + Vec3{cosine, sine, -sine * cosine} * m;
    const float halfWidth = bolt.thickness * GrLightningCurve(path, GR_LIGHTNING_PRESET_THICKNESS_SHIFT, t,
                                                              GR_LIGHTNING_FLAG_REVERSE_THICKNESS,
                                                              GR_LIGHTNING_FLAG_INVERT_THICKNESS);
    const uint32_t color = GrLightningColorAt(look, t);
    const Vec3 normal = GrLightningUnit(MathCross(side, sample.direction));
    const bool blend = path.flags & GR_LIGHTNING_FLAG_BLEND_FRAMES;
    for (uint32_t k = 0; k < 2; ++k) {
        const float along = float(k);
        const float pairs[3][2] = {{strip->u, look.vBase + along * look.vSize},
                                   {strip->u, look.vBaseNext + along * look.vSizeNext},
                                   {look.blend, look.vBase + along * look.vSize}};
        // Thickness is applied to both sides of the centre, so the full width is twice halfWidth.
        // The first vertex lies on the +side edge and takes vBase.
        const Vec3 position = centre + side * (k ? -halfWidth : halfWidth);
        GrLightningWriteVertex(builder, out + k * builder->stride, position, normal, color, -sample.direction, -side,
                               pairs, blend ? 3 : 1);
    }
}

// Sums the straight distances between nodes, also for spline bolts; fewer than two nodes give 0.
float GrLightningPolylineLength(const GrLightningBolt& bolt) {
    float length = 0;
    for (uint32_t i = 1; i < bolt.nodeCount; ++i)
        length += MathLength(bolt.positions[i] - bolt.positions[i - 1]);
    return length;
}

void GrLightningBuildStandard(const GrLightningBuilder* builder, const GrLightningBolt& bolt,
                              const GrLightningPathData& path, const GrLightningLook& look, GrLightningStrip* strip,
                              float step, uint8_t* out) {
    const uint32_t type = (path.presets >> GR_LIGHTNING_PRESET_TYPE_SHIFT) & GR_LIGHTNING_PRESET_TYPE_MASK;
    // Over the whole strip u grows by length / texScale, so the texture repeats with distance.
    // Length 10, texScale 4 and 6 points give 0.2 * 10 / 4 = 0.5 per point and 2.5 in total.
    const float du = step * GrLightningPolylineLength(bolt) / path.texScale;
    float t = 0;
    for (uint32_t i = 0; i < path.pointCount; ++i, t += step) {
        const GrLightningSample sample = GrLightningSampleAt(bolt.positions, bolt.nodeCount, type, t);
        GrLightningWritePoint(builder, bolt, path, look, strip, sample, t, out + 2 * i * builder->stride);
        strip->u += du;
    }
}

// Spreads one unit of u over the strip whatever its length. The total length must be known before
// the first u is written, hence a measuring pass and then a writing pass. Sampling draws no random
// numbers, so the extra pass leaves the wander unchanged.
void GrLightningBuildStretched(const GrLightningBuilder* builder, const GrLightningBolt& bolt,
                               const GrLightningPathData& path, const GrLightningLook& look, GrLightningStrip* strip,
                               float step, uint8_t* out) {
    const uint32_t type = (path.presets >> GR_LIGHTNING_PRESET_TYPE_SHIFT) & GR_LIGHTNING_PRESET_TYPE_MASK;
    GrLightningSample stackSamples[kLightningStackSamples];
    GrLightningSample* samples = stackSamples;
    if (path.pointCount > kLightningStackSamples)
        samples = static_cast<GrLightningSample*>(MEM_ALLOC(
            MEM_ARENA_DEFAULT, path.pointCount * uint32_t(sizeof(GrLightningSample)), GR_LIGHTNING_OBJECT_MEM_CATEGORY));
    float t = 0;
    float length = 0;
    for (uint32_t i = 0; i < path.pointCount; ++i, t += step) {
        samples[i] = GrLightningSampleAt(bolt.positions, bolt.nodeCount, type, t);
        if (i)
            length += MathLength(samples[i].position - samples[i - 1].position);
    }
    // Keeps the division below away from 0 when all samples coincide; u then simply stays at its
    // start.
    length = length >= 0.001f ? length : 0.001f;
    t = 0;
    for (uint32_t i = 0; i < path.pointCount; ++i, t += step) {
        // Each point adds its share of the length before it is written, so the first keeps the
        // starting u. Steps of 1 and 3 units give offsets 0, 0.25 and 1.
        if (i)
            strip->u += MathLength(samples[i].position - samples[i - 1].position) / length;
        GrLightningWritePoint(builder, bolt, path, look, strip, samples[i], t, out + 2 * i * builder->stride);
    }
    // Only the heap array is freed; up to 32 points use the stack.
    if (samples != stackSamples)
        MemFree(samples);
}

}  // namespace

uint32_t GrLightningBlendColor(uint32_t a, uint32_t b, float x) {
    const uint32_t g = x > 0 ? (x < 1 ? uint32_t(std::floor(x * 255)) : 255) : 0;
    // Stretches 0..255 to 0..256, so that x = 1 returns b exactly after the shift by 8: 255
    // becomes 256, while 127 stays 127. An x of NaN or below 0 returns a.
    const uint32_t weight = g + (g >> 7);
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t from = (a >> shift) & 0xFF;
        const uint32_t to = (b >> shift) & 0xFF;
        out |= ((from * (256 - weight) + to * weight) >> 8) << shift;
    }
    return out;
}

bool GrLightningBuilderStart(GrLightningBuilder* builder, uint32_t fvf, const Vec4& depthAxis, CRandom* rand) {
    ASSERT(builder);
    if (!builder)
        return false;
    ASSERTMSG(rand, "builder->rand");
    builder->depthAxis = {depthAxis.x, depthAxis.y, depthAxis.z, 0};
    builder->fvf = fvf;
    // Only the pointer is kept, so the random source must outlive every build made with this
    // builder.
    builder->rand = rand;
    builder->stride = GrFvfVertexSize(fvf);
    const uint32_t texBits = fvf & GR_FVF_TEXCOORD_BITS;
    // The highest texture bit gives the number of pairs: 0x100 is bit 8, so 8 - 7 = 1.
    builder->texCoordCount = texBits ? MathHighBitPos(texBits) - 7 : 0;
    return rand != nullptr;
}

// Both buffers must have room for the whole bolt; nothing here checks their size. The two pointers
// are moved past what was written so the next bolt can follow directly, but the caller advances
// startIndex itself.
void GrLightningBuildBolt(const GrLightningBuilder* builder, const GrLightningBolt& bolt,
                          const GrLightningPathData& path, uint8_t** vertices, uint16_t** indices,
                          uint32_t startIndex) {
    ASSERT(builder);
    ASSERT(vertices && *vertices);
    const bool needsIndices = GrLightningBoltIndexCount(path.pointCount) != 0;  // none for a single point
    ASSERT(indices && (*indices || !needsIndices));
    if (!builder || !vertices || !*vertices || !indices || (!*indices && needsIndices))
        return;
    // Seeding per bolt makes the wander depend on the bolt and its path alone, not on which bolts
    // were built before, so its shape does not flicker between fills.
    builder->rand->Seed(bolt.seed);
    GrLightningLook look = {};
    GrLightningTextureRows(bolt, path, &look);
    GrLightningColors(bolt, path, &look);
    GrLightningStrip strip = {builder->rand->GetFloatInclusive() * GR_LIGHTNING_TWO_PI, 1.0f,
                              bolt.age * path.texSpeed + bolt.texOffset};
    // A single point has no segment, and step 0 avoids dividing by 0.
    const float step = path.pointCount > 1 ? 1.0f / float(path.pointCount - 1) : 0.0f;
    if (path.flags & GR_LIGHTNING_FLAG_STRETCH_TEXTURE)
        GrLightningBuildStretched(builder, bolt, path, look, &strip, step, *vertices);
    else
        GrLightningBuildStandard(builder, bolt, path, look, &strip, step, *vertices);
    *vertices += GrLightningBoltVertexCount(path.pointCount) * builder->stride;
    uint16_t* out = *indices;
    // Writing segment + 1 on the left keeps a pointCount of 0 from wrapping around. With one point
    // the loop does not run, which is why a null index buffer is accepted then.
    for (uint32_t segment = 0; segment + 1 < path.pointCount; ++segment) {
        const uint16_t b = uint16_t(startIndex + 2 * segment);
        // Two triangles with the same winding share the edge b + 1 to b + 2. For startIndex 10 the
        // first segment gives 10, 12, 11 and 11, 12, 13; the next starts at 12. Indices are 16
        // bits wide, so the last vertex number must not exceed 65535.
        const uint16_t strip6[6] = {b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 1), uint16_t(b + 2),
                                    uint16_t(b + 3)};
        memcpy(out, strip6, sizeof(strip6));
        out += 6;
    }
    *indices = out;
}
