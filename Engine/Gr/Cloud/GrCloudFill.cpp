/*
 * Turns the particles of a cloud into camera-dependent quads of four vertices and six 16-bit
 * indices. GrCloudFill works out how many quads the buffers hold, then walks the emitter slots;
 * CloudEmitterFillVertices passes each particle to CloudParticleFill, which derives size, axes,
 * colour and texture and writes the vertices. When sorting is asked for, each quad also leaves a
 * depth key, and the sorted keys reorder the indices while the vertices stay in slot order.
 * Nothing here waits for the advance job, so the particle records must be settled before a fill
 * starts.
 */
#include "Engine/Gr/Cloud/GrCloudFill.h"

#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/Cloud/JobCommon/GrCloudJobAdvance.h"

#include "Engine/Gr/GrFvf.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Ring/Ring.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t CLOUD_FILL_CORNERS = 4;
constexpr uint32_t CLOUD_FILL_QUAD_INDICES = 6;
// A corner normal of a camera-facing quad, (offset - forward) scaled to unit length.
constexpr float CLOUD_FILL_NORMAL_SCALE = 0.7072052f;
// Enough for a 32-bit count, since the range being worked on at least halves with each push.
constexpr uint32_t CLOUD_FILL_SORT_STACK = 32;

// Where the fields of a cloud vertex lie; 0 for a missing field but the
// position, which always leads.
struct CloudVertexLayout {
    // Bytes from one vertex to the next; the other offsets count bytes from the start of a vertex.
    uint32_t stride;
    uint32_t normal;
    uint32_t diffuse;
    uint32_t tangent;
    uint32_t bitangent;
    uint32_t texCoords;
    uint32_t texCoordCount;
    uint32_t fvf;
};

// Adds up field sizes in the order position, normal, diffuse, tangent, bitangent, coordinates.
// Position with diffuse and one coordinate set puts diffuse at 12 and the coordinates at 16. The
// stride comes from GrFvfVertexSize, so both must agree on order and sizes.
CloudVertexLayout CloudVertexLayoutOf(uint32_t fvf) {
    CloudVertexLayout layout = {};
    layout.fvf = fvf;
    uint32_t offset = (fvf & GR_FVF_POSITION) ? 12 : 0;
    // Captures the running offset by reference, so the order of the calls below is the order of
    // the fields in memory. The literal is 0u so that both returns deduce the same type.
    auto take = [&offset, fvf](uint32_t field, uint32_t bytes) {
        if (!(fvf & field))
            return 0u;
        const uint32_t at = offset;
        offset += bytes;
        return at;
    };
    layout.normal = take(GR_FVF_NORMAL, 12);
    layout.diffuse = take(GR_FVF_DIFFUSE, 4);
    layout.tangent = take(GR_FVF_TANGENT, 12);
    layout.bitangent = take(GR_FVF_BITANGENT, 12);
    // Set even when the format has no coordinates; texCoordCount tells whether anything may be
    // written there.
    layout.texCoords = offset;
    layout.texCoordCount = GrFvfTexCoordCount(fvf);
    layout.stride = GrFvfVertexSize(fvf);
    return layout;
}

// The formats a cloud writes: the fields above, float coordinate sets only.
constexpr uint32_t CLOUD_FILL_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT |
                                    GR_FVF_BITANGENT | GR_FVF_TEXCOORD_BITS;

// Copies bytes so that the target address needs neither the type nor the alignment of a Vec3.
void CloudPutVec3(uint8_t* at, const Vec3& v) {
    std::memcpy(at, &v, sizeof(v));
}

void CloudPutPair(uint8_t* at, float u, float v) {
    const float pair[2] = {u, v};
    std::memcpy(at, pair, sizeof(pair));
}

// [0, 1]; NaN gives 0.
float CloudSaturate(float x) {
    return x > 0.0f ? std::min(x, 1.0f) : 0.0f;
}

// floor without a library call: floats from 2^23 on (and NaN) are their own floor.
float CloudFloor(float x) {
    // The negated test also sends NaN out here, before the integer conversion below, which is
    // undefined for NaN and for values out of range.
    if (!(std::fabs(x) < 8388608.0f))
        return x;
    const float t = float(int32_t(x));
    // The conversion cuts towards zero, which is too high for negative fractions: -1.5 becomes -1
    // and is lowered to -2.
    return t > x ? t - 1.0f : t;
}

// An easing kind from a description: unknown kinds answer 0 without asserting per particle.
float CloudEase(uint32_t kind, float x) {
    return kind < MATH_CURVE_SHAPES ? MathCurve(kind, x) : 0.0f;
}

// 0 at birth, 1 at death.
float CloudParticleAge(const CloudParticle& particle) {
    // A lifetime of zero, below zero or NaN counts as fully aged and avoids the division.
    if (!(particle.lifetime > 0.0f))
        return 1.0f;
    // With lifetime 4 and 1 second remaining the age is 0.75. The clamp keeps a particle past its
    // death at 1.
    return 1.0f - MathClamp(particle.lifeRemaining / particle.lifetime, 0.0f, 1.0f);
}

// The eased value of a curve that is a table or a preset, with the particle's
// reverse-age and invert flags.
float CloudCurveValue(const uint8_t* table, uint32_t entries, uint32_t preset, float age, bool reverse,
                      bool invert) {
    // A table takes precedence and is read at the plain age; the reverse and invert flags act on
    // presets alone.
    if (table && entries)
        return CloudCurveTableRead(table, entries, age);
    // Reverse changes where the curve is read, invert changes what comes out: age 0.25 reversed
    // reads the preset at 0.75, and a result of 0.2 inverted becomes 0.8.
    const float value = CloudEase(preset, reverse ? 1.0f - age : age);
    return invert ? 1.0f - value : value;
}

// The two half-axes of a quad and whether its texture is mirrored.
struct CloudQuadAxes {
    Vec3 across;  // W
    Vec3 up;      // H
    bool mirrored;
};

// A quad across the direction n, turned by the rotation.
CloudQuadAxes CloudAxesAcross(const Vec3& n, const Vec3& reference, float rotation, float w, float h,
                              bool normaliseSecond) {
    // e1 lies in the quad's plane, at right angles to n. The reference must not be parallel to n,
    // as the cross product would then be zero and give no direction.
    const Vec3 e1 = MathNormalizeSafe(MathCross(n, reference), 1e-6f);
    Vec3 e2 = MathCross(e1, n);
    // For a unit n the second cross product already has unit length. It is normalised for callers
    // whose n may carry the scale of a transform.
    if (normaliseSecond)
        e2 = MathNormalizeSafe(e2, 1e-6f);
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    // Turns both axes within the plane by the same angle: rotation 0 gives across = e1 * w and up
    // = e2 * h, a quarter turn gives e2 * w and -e1 * h.
    return {(e1 * c + e2 * s) * w, (e1 * s - e2 * c) * -h, false};
}

// Camera-space axes carried into world space unless they are world vectors already.
CloudQuadAxes CloudAxesFromCamera(const GrMatrix& view, const Vec3& across, const Vec3& up, bool worldAxes,
                                  bool mirrored) {
    if (worldAxes)
        return {across, up, mirrored};
    return {GrMatrixInverseTransformVector(view, across), GrMatrixInverseTransformVector(view, up), mirrored};
}

bool CloudIsResting(const Vec3& v) {
    return std::fabs(v.x) <= 1e-4f && std::fabs(v.y) <= 1e-4f && std::fabs(v.z) <= 1e-4f;
}

struct CloudViewAxes {
    Vec3 right;
    Vec3 up;
    Vec3 forward;
};

// Takes the rows of the view's rotation part, which are the camera's axes expressed in world
// space.
CloudViewAxes CloudViewAxesOf(const GrMatrix& view) {
    return {{view.m[0][0], view.m[0][1], view.m[0][2]},
            {view.m[1][0], view.m[1][1], view.m[1][2]},
            {view.m[2][0], view.m[2][1], view.m[2][2]}};
}

// Chooses the half-axes for the emitter's alignment. Rotation turns the axis, velocity and
// camera-facing quads, while the screen-velocity and stretch quads follow the motion and ignore
// it; these two are also the ones that can report a mirrored texture. The place passed in must
// already include the depth offset.
CloudQuadAxes CloudQuadAxesOf(const CloudEmitter& emitter, const CloudParticle& particle, const GrMatrix& view,
                              const CloudViewAxes& axes, const Vec3& place, float w, float h) {
    const float rotation = particle.rotation;
    const bool worldAxes = (particle.flags & CLOUD_PARTICLE_WORLD_AXES) != 0;
    const bool mirror = (particle.flags & CLOUD_PARTICLE_MIRROR) != 0;
    switch (emitter.render->alignment) {
    case CLOUD_ALIGN_AXIS: {
        const Vec3 n = MathTransformVector(emitter.transform, emitter.render->axis);
        const float along = MathDot(n, {0.0f, 0.0f, -1.0f});
        // Crossing n with a parallel reference gives zero. For n = (0, 0, 1) along is -1, so the x
        // axis stands in for -z.
        const Vec3 reference = (along == 1.0f || along == -1.0f) ? Vec3{1.0f, 0.0f, 0.0f} : Vec3{0.0f, 0.0f, -1.0f};
        return CloudAxesAcross(n, reference, rotation, w, h, true);
    }
    case CLOUD_ALIGN_VELOCITY:
    case CLOUD_ALIGN_VELOCITY_BACK: {
        const Vec3& v = particle.worldVelocity;
        // A resting particle has no direction of motion, so its place, taken as a vector from the
        // world origin, supplies one.
        Vec3 n = MathNormalizeSafe(CloudIsResting(v) ? place : v, 1e-6f);
        if (emitter.render->alignment == CLOUD_ALIGN_VELOCITY_BACK)
            n = -n;
        const bool alongZ = std::fabs(n.x) <= 1e-4f && std::fabs(n.y) <= 1e-4f && std::fabs(n.z) > 1e-4f;
        const Vec3 reference = alongZ ? Vec3{1.0f, 0.0f, 0.0f} : Vec3{0.0f, 0.0f, -1.0f};
        return CloudAxesAcross(n, reference, rotation, w, h, false);
    }
    case CLOUD_ALIGN_SCREEN_VELOCITY: {
        // Projects the world velocity onto the screen. A particle moving straight towards or away
        // from the camera projects to almost nothing and falls back to the screen's x direction.
        const float x = MathDot(axes.right, particle.worldVelocity);
        const float y = MathDot(axes.up, particle.worldVelocity);
        const Vec3 d = std::fabs(x) + std::fabs(y) <= 1e-6f ? Vec3{1.0f, 0.0f, 0.0f}
                                                            : MathNormalizeSafe({x, y, 0.0f}, 1e-6f);
        const Vec3 across = d * w;
        // The up axis is d turned by a quarter: a projected velocity of (3, 4) gives d = (0.6,
        // 0.8) and up = (-0.8, 0.6) * h. A mirrored texture needs both the flag and motion towards
        // the left.
        return CloudAxesFromCamera(view, across, Vec3{-d.y, d.x, 0.0f} * h, worldAxes, mirror && across.x < 0.0f);
    }
    case CLOUD_ALIGN_STRETCH: {
        const Vec3& v = particle.worldVelocity;
        const Vec3 d = CloudIsResting(v) ? Vec3{1.0f, 0.0f, 0.0f} : MathNormalizeSafe(v, 1e-6f);
        // Carrying the camera-space origin back through the view gives the camera's place in the
        // world.
        const Vec3 camera = GrMatrixInverseTransformPoint(view, {0.0f, 0.0f, 0.0f});
        // e is at right angles to both the motion and the line of sight, so the quad keeps its
        // length along the velocity and rolls about it to face the camera.
        const Vec3 e = MathNormalizeSafe(MathCross(d, camera - place), 1e-6f);
        const Vec3 across = d * w;
        return {across, e * h, mirror && MathDot(across, axes.right) < 0.0f};
    }
    default: {  // camera-facing, also for values no description should hold
        const float c = std::cos(rotation);
        const float s = std::sin(rotation);
        return CloudAxesFromCamera(view, Vec3{c, s, 0.0f} * w, Vec3{-s, c, 0.0f} * h, worldAxes, false);
    }
    }
}

// Each byte of the first colour blended towards the second by weight/256.
uint32_t CloudBlendColors(uint32_t first, uint32_t second, uint32_t weight) {
    // Works on each byte apart, so no carry reaches a neighbour. Bytes 200 and 100 at weight 128
    // give 150; weight 0 keeps the first colour and 256 yields exactly the second. A weight above
    // 256 would wrap the subtraction.
    uint32_t color = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t a = (first >> shift) & 0xFF;
        const uint32_t b = (second >> shift) & 0xFF;
        color |= (((a * (256 - weight) + b * weight) >> 8) & 0xFF) << shift;
    }
    return color;
}

// 1 -> 0 -> 1 ... over periods of the age.
float CloudColorCycle(float age, float period) {
    // Period 0 means no cycling, and returning here keeps the division and fmod away from zero.
    if (period == 0.0f)
        return 1.0f;
    // With period 0.5, age 0.125 lies in period 0 and gives 0.75 on the way down; age 0.75 lies in
    // period 1 with m = 0.25 and gives 0.5 on the way up.
    const float m = std::fmod(age, period);
    const float n = CloudFloor(age / period);
    // Floats from 2^24 on are even; NaN counts as even.
    const bool odd = std::fabs(n) < 16777216.0f && (int32_t(n) & 1);
    return odd ? m / period : (period - m) / period;
}

// Limits the value before converting it, as a float outside the integer's range has no defined
// conversion. Byte 100 scaled by 3 stops at 255; a negative or NaN product gives 0.
uint32_t CloudScaleByte(uint32_t byte, float scale) {
    const float scaled = float(byte) * scale;
    return scaled > 0.0f ? uint32_t(std::min(scaled, 255.0f)) : 0u;
}

uint32_t CloudParticleColor(const CloudEmitter& emitter, const CloudParticle& particle, float age) {
    const CloudEmitterRender& render = *emitter.render;
    const float t = CloudColorCycle(age, render.colorPeriod);
    // At birth t is 1 for a period above 0, so the window is entered from 0 and the blend starts
    // on the first colour's side. Saturating holds the end colours outside the window.
    const float k = CloudSaturate(CloudRemap(1.0f - t, render.colorWindow[0], render.colorWindow[1], 0.0f, 1.0f));
    const uint32_t q = uint32_t(255.0f * k);  // k in [0, 1]: truncation is the floor
    // Stretches 0..255 to 0..256: 127 stays 127, 128 becomes 129 and 255 becomes 256, so full
    // weight reaches the second colour exactly.
    uint32_t color = CloudBlendColors(render.firstColor, render.secondColor, q + (q >> 7));
    // Red, green, blue, alpha scales; blue is the lowest byte.
    static constexpr uint32_t s_shifts[4] = {16, 8, 0, 24};
    // The four state bits are consecutive, starting at the red one, and share the order of
    // colorScale and s_shifts. A change to one of the three orders needs the same change in the
    // others.
    for (uint32_t c = 0; c < 4; ++c) {
        if (!(emitter.state & (CLOUD_EMITTER_STATE_SCALE_RED << c)))
            continue;
        const uint32_t byte = CloudScaleByte((color >> s_shifts[c]) & 0xFF, render.colorScale[c]);
        color = (color & ~(0xFFu << s_shifts[c])) | (byte << s_shifts[c]);
    }
    const float opacity = CloudSaturate(CloudCurveValue(render.opacityTable, render.opacityEntries,
                                                        render.opacityPreset, age,
                                                        particle.flags & CLOUD_PARTICLE_OPACITY_REVERSE_AGE,
                                                        particle.flags & CLOUD_PARTICLE_OPACITY_INVERT));
    // Opacity multiplies the alpha that blending and scaling left: alpha 200 at opacity 0.5
    // becomes 100. Saturating opacity first keeps the result within a byte.
    const uint32_t alpha = uint32_t(float(color >> 24) * opacity);
    return (color & 0x00FFFFFF) | (alpha << 24);
}

struct CloudTexRect {
    float u0, v0, u1, v1;
};

// The cell of flip-book frame `frame` within the rectangle.
CloudTexRect CloudFlipbookCell(const CloudTexRect& rect, const CloudFlipbook& book, uint64_t frame, bool mirrored) {
    // Multiplied in 64 bits, since two large 32-bit factors could wrap to a small number or to
    // zero. Callers must have ruled out zero columns, rows and count, which are divisors below.
    const uint64_t cells = uint64_t(book.columns) * book.rows;
    // The frame first wraps within the played count, is then moved by start, and finally wraps
    // within the grid. On a 4 by 4 grid with start 14 and count 4, frame 5 shows cell 15 (row 3,
    // column 3) and frame 6 shows cell 0.
    const uint64_t i = (frame % book.count + book.start) % cells;
    const float row = float(i / book.columns);
    const float column = float(i % book.columns);
    const float du = (rect.u1 - rect.u0) / float(book.columns);
    const float dv = (rect.v1 - rect.v0) / float(book.rows);
    CloudTexRect cell = {rect.u0 + column * du, rect.v0 + row * dv, rect.u0 + (column + 1.0f) * du,
                         rect.v0 + (row + 1.0f) * dv};
    // Exchanging the v edges flips the picture top to bottom within its own cell.
    if (mirrored)
        std::swap(cell.v0, cell.v1);
    return cell;
}

// The frame count (lifetime - life remaining) x fps in 64 bits, 0 below 0.
uint64_t CloudFlipbookFrame(float frames) {
    if (!(frames > 0.0f))
        return 0;
    // Lies well below 2^64, so the conversion is defined and the caller can still add the random
    // start and the next frame without wrapping.
    constexpr float limit = 9.0e18f;
    return frames < limit ? uint64_t(frames) : uint64_t(limit);
}

// The two texture rectangles of a quad (this frame's, the next one's) and
// the blend weight between them.
struct CloudQuadTexture {
    CloudTexRect current;
    CloudTexRect next;
    float blend;
};

// Must hold before CloudFlipbookCell runs, which divides by all three numbers.
bool CloudFlipbookUsable(const CloudFlipbook* book) {
    return book && book->count && book->columns && book->rows;
}

CloudQuadTexture CloudParticleTexture(const CloudEmitter& emitter, const CloudParticle& particle, bool mirrored) {
    const CloudEmitterRender& render = *emitter.render;
    const CloudTexRect rect = {render.texRect[0], render.texRect[1], render.texRect[2], render.texRect[3]};
    const CloudFlipbook* book = render.flipbook;
    if (!book)
        return {rect, rect, 0.0f};
    // Seconds lived times the frame rate: lifetime 2 with 0.75 remaining at 10 frames per second
    // gives 12.5, so frame 12 is blended half way into frame 13.
    const float frames = (particle.lifetime - particle.lifeRemaining) * book->fps;
    const float absFrames = std::fabs(frames);
    const float blend = absFrames - CloudFloor(absFrames);
    if (!CloudFlipbookUsable(book))
        return {rect, rect, blend};
    uint64_t frame = CloudFlipbookFrame(frames);
    // The random byte shifts the particle by up to 255 frames. The flag is read from the emitter
    // here, not from the particle.
    if (emitter.particleFlags & CLOUD_PARTICLE_FLIPBOOK_RANDOM_START)
        frame += particle.random;
    // The cell lookup wraps frame + 1 as well, so the last frame of the sequence blends into its
    // first.
    return {CloudFlipbookCell(rect, *book, frame, mirrored), CloudFlipbookCell(rect, *book, frame + 1, mirrored),
            blend};
}

// u and v of corner i: (u0, v0), (u1, v0), (u1, v1), (u0, v1).
void CloudPutCorner(uint8_t* at, const CloudTexRect& rect, uint32_t corner) {
    const bool right = corner == 1 || corner == 2;
    const bool bottom = corner >= 2;
    CloudPutPair(at, right ? rect.u1 : rect.u0, bottom ? rect.v1 : rect.v0);
}

// One quad's data before it is packed. The direction arrays hold values just when the format asks
// for such a field, and CloudQuadWrite checks the same format bits before reading them.
struct CloudQuad {
    Vec3 corners[CLOUD_FILL_CORNERS];
    Vec3 normals[CLOUD_FILL_CORNERS];
    Vec3 tangents[CLOUD_FILL_CORNERS];
    Vec3 bitangents[CLOUD_FILL_CORNERS];
    uint32_t color;
    CloudQuadTexture texture;
};

void CloudQuadFrame(CloudQuad* quad, const CloudQuadAxes& axes, const Vec3& forward, const CloudVertexLayout& layout) {
    if (!(layout.fvf & (GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT)))
        return;
    const Vec3& W = axes.across;
    const Vec3& H = axes.up;
    // Must keep the corner order of CloudQuadCorners, or the normals would lean towards the wrong
    // corners.
    const Vec3 offsets[CLOUD_FILL_CORNERS] = {H - W, H + W, W - H, -H - W};
    for (uint32_t i = 0; i < CLOUD_FILL_CORNERS; ++i) {
        const Vec3 n = (MathNormalizeSafe(offsets[i], 1e-6f) - forward) * CLOUD_FILL_NORMAL_SCALE;
        quad->normals[i] = n;
        // The cross products make the bitangent perpendicular to n and W, then the tangent
        // perpendicular to both bitangent and n.
        quad->bitangents[i] = MathNormalizeSafe(MathCross(n, W), 1e-6f);
        quad->tangents[i] = MathCross(quad->bitangents[i], n);
    }
}

// Packs the four corners field by field at the layout's offsets, leaving the bytes of absent
// fields alone. The target must have room for four strides.
void CloudQuadWrite(uint8_t* vertex, const CloudQuad& quad, const CloudVertexLayout& layout, bool blend) {
    for (uint32_t i = 0; i < CLOUD_FILL_CORNERS; ++i, vertex += layout.stride) {
        if (layout.fvf & GR_FVF_POSITION)
            CloudPutVec3(vertex, quad.corners[i]);
        if (layout.fvf & GR_FVF_NORMAL)
            CloudPutVec3(vertex + layout.normal, quad.normals[i]);
        if (layout.fvf & GR_FVF_DIFFUSE)
            std::memcpy(vertex + layout.diffuse, &quad.color, sizeof(quad.color));
        if (layout.fvf & GR_FVF_TANGENT)
            CloudPutVec3(vertex + layout.tangent, quad.tangents[i]);
        if (layout.fvf & GR_FVF_BITANGENT)
            CloudPutVec3(vertex + layout.bitangent, quad.bitangents[i]);
        uint8_t* uv = vertex + layout.texCoords;
        // Blending fills exactly three sets, 24 bytes: this frame's coordinates, the next frame's,
        // and the weight paired with 0. It may be on just for formats with three sets, which
        // CloudEmitterBlends ensures.
        if (blend) {
            CloudPutCorner(uv, quad.texture.current, i);
            CloudPutCorner(uv + 8, quad.texture.next, i);
            CloudPutPair(uv + 16, quad.texture.blend, 0.0f);
            continue;
        }
        // Without blending, each set the format has receives the same coordinates.
        for (uint32_t set = 0; set < layout.texCoordCount; ++set)
            CloudPutCorner(uv + 8 * set, quad.texture.current, i);
    }
}

float CloudParticleSize(const CloudEmitterRender& render, const CloudParticle& particle, float age) {
    return CloudCurveValue(render.sizeTable, render.sizeEntries, render.sizePreset, age,
                           particle.flags & CLOUD_PARTICLE_SIZE_REVERSE_AGE,
                           particle.flags & CLOUD_PARTICLE_SIZE_INVERT);
}

// The owner's scale for particles in the emitter's space.
float CloudParticleScale(const CloudParticle& particle, const Transform& owner) {
    if (!(particle.flags & CLOUD_PARTICLE_LOCAL))
        return 1.0f;
    // For a rotation with uniform scale the length of a row is that scale, so an owner scaled by 2
    // doubles the quad. A zero length counts as 1.
    const float length = MathLength(Vec3{owner.m[0][0], owner.m[0][1], owner.m[0][2]});
    return length != 0.0f ? length : 1.0f;
}

// Corners run top left, top right, bottom right, bottom left, matching CloudPutCorner and the
// index pattern. An anchored quad has its left edge through p and is half as wide: with p at 0 and
// W = (4, 0, 0), x spans 0 to 4 instead of -4 to 4.
void CloudQuadCorners(CloudQuad* quad, const Vec3& p, const CloudQuadAxes& axes, bool anchored) {
    const Vec3& W = axes.across;
    const Vec3& H = axes.up;
    quad->corners[0] = anchored ? p + H : p + H - W;
    quad->corners[1] = p + H + W;
    quad->corners[2] = p - H + W;
    quad->corners[3] = anchored ? p - H : p - H - W;
}

// Values shared by the particles of one emitter, worked out once per call. The pointers are
// borrowed and must outlive the loop that uses them.
struct CloudFillContext {
    const CloudEmitter* emitter;
    const Transform* owner;
    const GrMatrix* view;
    CloudViewAxes axes;
    CloudVertexLayout layout;
    bool blend;
};

// Builds and writes the quad of one particle; answers its sort key.
float CloudParticleFill(const CloudFillContext& context, const CloudParticle& particle, uint8_t* vertex) {
    const CloudEmitter& emitter = *context.emitter;
    const CloudEmitterRender& render = *emitter.render;
    const Vec3& forward = context.axes.forward;
    // The depth offset moves the quad along the view direction, so it affects both where the quad
    // is drawn and how it sorts.
    const Vec3 place = particle.worldPosition + forward * render.depthOffset;
    const float age = CloudParticleAge(particle);
    const float z = render.sizeScale * CloudParticleSize(render, particle, age) *
                    CloudParticleScale(particle, *context.owner);
    // A shrinking particle can pass below zero; stopping at 0 collapses the quad instead of
    // turning it inside out.
    const float w = std::max(z * particle.width, 0.0f);
    const float h = std::max(z * particle.height, 0.0f);
    const CloudQuadAxes axes = CloudQuadAxesOf(emitter, particle, *context.view, context.axes, place, w, h);

    CloudQuad quad;
    CloudQuadCorners(&quad, place, axes, particle.flags & CLOUD_PARTICLE_ANCHORED);
    quad.color = (context.layout.fvf & GR_FVF_DIFFUSE) ? CloudParticleColor(emitter, particle, age) : 0;
    quad.texture = context.layout.texCoordCount ? CloudParticleTexture(emitter, particle, axes.mirrored)
                                                : CloudQuadTexture{};
    CloudQuadFrame(&quad, axes, forward, context.layout);
    CloudQuadWrite(vertex, quad, context.layout, context.blend);
    // Depth along the view direction, larger when farther. The camera's own place is not
    // subtracted, which shifts the keys of a fill by one common amount and leaves their order
    // unchanged.
    return MathDot(place, forward);
}

// Frame blending needs room for three coordinate sets. With another count it asserts, and where
// asserts do not stop the program the quad is written unblended.
bool CloudEmitterBlends(const CloudEmitter& emitter, const CloudVertexLayout& layout) {
    if (!(emitter.particleFlags & CLOUD_PARTICLE_FLIPBOOK_BLEND))
        return false;
    ASSERTMSG(layout.texCoordCount == 3, "uvCount == 3");
    return layout.texCoordCount == 3;
}

// Writes the six indices of quad k at out.
void CloudPutQuadIndices(uint16_t* out, uint32_t k) {
    // Two triangles share the edge between corners 1 and 3: quad 2 gives 8, 9, 11 and 11, 9, 10.
    // The highest permitted quad, 16383, ends at vertex 65535, the last a 16-bit index can name.
    const uint16_t base = uint16_t(CLOUD_FILL_CORNERS * k);
    const uint16_t quad[CLOUD_FILL_QUAD_INDICES] = {base, uint16_t(base + 1), uint16_t(base + 3),
                                                    uint16_t(base + 3), uint16_t(base + 1), uint16_t(base + 2)};
    std::memcpy(out, quad, sizeof(quad));
}

// The quads a fill may write: the particles, as far as both buffers and
// 16-bit indices hold them.
uint32_t CloudFillQuadCount(const GrDynasetFillArgs& args, uint32_t stride, uint32_t particles) {
    // Takes the tighter of the announced count and the byte size, so a mismatch between them
    // cannot overrun the buffer. It also keeps vertexRoom * stride within vertexBytes, so the
    // product below does not overflow.
    const uint32_t vertexRoom = std::min(args.vertexCount, stride ? args.vertexBytes / stride : 0u);
    const uint32_t indexRoom = std::min(args.indexCount, args.indexBytes / uint32_t(sizeof(uint16_t)));
    uint32_t quads = GrDynasetFitCount(particles, CLOUD_FILL_CORNERS * stride, vertexRoom * stride,
                                       "cloud vertices");
    // Whole quads only: room for 20 indices holds 3.
    quads = std::min(quads, indexRoom / CLOUD_FILL_QUAD_INDICES);
    if (quads > CLOUD_MAX_PARTICLES) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        "Cloud fill of %u particles passes 16-bit indices; drawing %u.", quads, CLOUD_MAX_PARTICLES);
        quads = CLOUD_MAX_PARTICLES;
    }
    return quads;
}

// Sums over the capacity, not just the slots in use, and limits each count to the size of its
// particle array in the way CloudEmitterFillVertices does.
uint32_t CloudParticlesInSlots(const CloudData* cloud) {
    uint32_t total = 0;
    for (uint32_t i = 0; i < cloud->emitterCapacity; ++i) {
        const CloudEmitter& emitter = cloud->emitters[i];
        if (emitter.particles && emitter.advance)
            total += std::min<uint32_t>(emitter.particleCount, emitter.advance->maxParticleCount);
    }
    return total;
}

// Indices for quads [0, quads) in vertex order or in the pairs' order, then
// degenerate triangles to the end of the index room.
void CloudFillIndices(const GrDynasetFillArgs& args, uint32_t quads, const CloudSortPair* pairs) {
    if (!args.indices)
        return;
    // With pairs, position k in drawing order takes the vertices of the quad named by the pair;
    // the vertices themselves are not moved.
    for (uint32_t k = 0; k < quads; ++k)
        CloudPutQuadIndices(args.indices + CLOUD_FILL_QUAD_INDICES * k, pairs ? pairs[k].particle : k);
    const uint32_t room = std::min(args.indexCount, args.indexBytes / uint32_t(sizeof(uint16_t)));
    const uint32_t written = CLOUD_FILL_QUAD_INDICES * quads;
    // Zeroed indices name one vertex three times and cover no area, so a draw over the full index
    // count shows nothing stale. Room for 30 indices with 3 quads leaves 12 to clear.
    if (room > written)
        std::memset(args.indices + written, 0, size_t(room - written) * sizeof(uint16_t));
}

// Returns a reference, so the fallback is a static that outlives the call. Without transforms the
// owner counts as identity, and of several the first is used.
const Transform& CloudOwnerTransform(const GrDynasetFillArgs& args) {
    static const Transform s_identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    return (args.transforms && args.transformCount) ? args.transforms[0] : s_identity;
}

const GrMatrix& CloudViewOf(const GrDynasetFillArgs& args) {
    static const GrMatrix s_identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 0};
    ASSERTMSG(args.view, "args.view");
    return args.view ? *args.view : s_identity;
}

}  // namespace

// Writes the emitter's quads from the given address on and answers how many, which the caller
// needs to move its own position. The buffer must hold maxParticles quads, and sortPairs, when
// given, as many entries. firstParticle is the number of quads already written, so the pairs name
// quads across the whole cloud.
uint32_t CloudEmitterFillVertices(const CloudData* cloud, uint8_t* vertices, const Transform& owner,
                                  const GrMatrix& view, uint32_t emitterIndex, uint32_t firstParticle,
                                  uint32_t maxParticles, CloudSortPair* sortPairs) {
    ASSERTMSG(emitterIndex < cloud->emitterCapacity, "index < m_cloudData->emitterCapacity");
    if (emitterIndex >= cloud->emitterCapacity)
        return 0;
    const CloudEmitter& emitter = cloud->emitters[emitterIndex];
    if (!emitter.particles || !emitter.advance || !emitter.render)
        return 0;
    const uint32_t count = std::min({uint32_t(emitter.particleCount), uint32_t(emitter.advance->maxParticleCount),
                                     maxParticles});
    CloudFillContext context = {&emitter, &owner, &view, CloudViewAxesOf(view), CloudVertexLayoutOf(cloud->fvf),
                                false};
    // The count comes first so that an emitter without particles cannot raise the assert about
    // coordinate sets.
    context.blend = count && CloudEmitterBlends(emitter, context.layout);
    const uint32_t quadBytes = CLOUD_FILL_CORNERS * context.layout.stride;
    for (uint32_t i = 0; i < count; ++i) {
        const float key = CloudParticleFill(context, emitter.particles[i], vertices + size_t(i) * quadBytes);
        if (sortPairs)
            sortPairs[i] = {key, firstParticle + i};
    }
    return count;
}

// Quicksort in place with the largest key first, so the farthest quads are drawn first. Quads of
// equal depth may change their relative order.
void CloudSortPairs(CloudSortPair* pairs, uint32_t count) {
    // Ranges [begin, end); the smaller part of each split runs next, the
    // larger waits on the stack, so it never holds more than log2(count).
    struct Range {
        uint32_t begin, end;
    };
    Range stack[CLOUD_FILL_SORT_STACK];
    uint32_t depth = 0;
    Range range = {0, count};
    for (;;) {
        while (range.end - range.begin > 1) {
            const uint32_t low = range.begin, high = range.end - 1;
            // Taking the middle element as pivot keeps input that is already in order from
            // splitting into one empty and one nearly full part.
            std::swap(pairs[low], pairs[low + (high - low) / 2]);
            const float pivot = pairs[low].key;
            // Both scans stop at keys equal to the pivot, so runs of one
            // depth split evenly.
            uint32_t i = low + 1, j = high;
            for (;;) {
                // This scan needs its bound, as there may be no key at or below the pivot to its
                // right. The scan from the other end needs none, because the pivot itself at low
                // stops it.
                while (i <= high && pairs[i].key > pivot)
                    ++i;
                while (pairs[j].key < pivot)
                    --j;
                if (i >= j)
                    break;
                std::swap(pairs[i++], pairs[j--]);
            }
            // When the scans meet, j is the last place whose key is not below the pivot. The
            // exchange puts the pivot in its final position, and both remaining ranges leave it
            // out, so they shrink with each split.
            std::swap(pairs[low], pairs[j]);
            const Range left = {low, j}, right = {j + 1, range.end};
            const bool leftSmaller = left.end - left.begin < right.end - right.begin;
            const Range larger = leftSmaller ? right : left;
            range = leftSmaller ? left : right;
            if (larger.end - larger.begin > 1) {
                ASSERT(depth < CLOUD_FILL_SORT_STACK);
                if (depth < CLOUD_FILL_SORT_STACK)
                    stack[depth++] = larger;
            }
        }
        if (!depth)
            return;
        range = stack[--depth];
    }
}

// Fills both buffers for the device. Order matters: the vertices of all emitters come first, then
// one sort across them, then the indices that depend on it. When the target is not writable no
// vertices are produced, yet the index buffer is still cleared.
void GrCloudFill(const CloudData* cloud, const GrDynasetFillArgs& args) {
    ASSERTMSG(args.fvf == cloud->fvf, "vertexFvf == m_cloudData->fvf");
    if (args.worldSpace)
        *args.worldSpace = 1;
    // Requires the caller's format to match the cloud's, no field outside those the writer knows,
    // and a vertex buffer.
    const bool writable = args.fvf == cloud->fvf && !(cloud->fvf & ~CLOUD_FILL_FVF) && args.vertices;
    const uint32_t stride = GrFvfVertexSize(cloud->fvf);
    const uint32_t particles = CloudParticlesInSlots(cloud);
    const uint32_t quads = writable ? CloudFillQuadCount(args, stride, particles) : 0;

    CloudSortPair* pairs = nullptr;
    volatile uint32_t* pairsHandle = nullptr;
    // The pairs live in a ring block for the length of this call. If there are none, the fill goes
    // on and the quads are drawn in slot order.
    if ((args.drawFlags & GR_DYNASET_DRAW_SORT_MASK) && quads)
        pairs = static_cast<CloudSortPair*>(RingAlloc(quads * uint32_t(sizeof(CloudSortPair)), &pairsHandle));

    uint8_t* vertex = static_cast<uint8_t*>(args.vertices);
    uint32_t written = 0;
    for (uint32_t i = 0; i < cloud->emitterCapacity && written < quads; ++i) {
        // The running total serves as the number of the first quad, as the offset into the pairs
        // and to limit the room left, so pairs and vertices stay in step across emitters.
        const uint32_t count = CloudEmitterFillVertices(cloud, vertex, CloudOwnerTransform(args), CloudViewOf(args),
                                                        i, written, quads - written,
                                                        pairs ? pairs + written : nullptr);
        vertex += size_t(count) * CLOUD_FILL_CORNERS * stride;
        written += count;
    }
    // Only what fits was written; the count the device asked for must still be the particles'.
    ASSERTMSG(!writable || uint64_t(particles) * CLOUD_FILL_CORNERS == args.vertexCount,
              "currVertex == (byte *)vertices + vertexCount * vertexStride");

    if (pairs)
        CloudSortPairs(pairs, written);
    // Must come before the ring block is released, as the indices are read from the pairs.
    CloudFillIndices(args, written, pairs);
    if (pairsHandle)
        RingBlockFree(pairsHandle);
}
