/*
 * Builds particle cloud blocks out of plain containers and computes, in simple float math, the
 * bytes a fill should write for them. A test adjusts the records through the references the cloud
 * class returns, then hands Data() to GrCloudRefBuild. That runs each particle through
 * GrCloudRefQuad for size, axes, corners, texture cells and colour, and packs the result with
 * GrCloudRefWrite. The builder follows the raw pointers and counts in the block, so Link() must
 * have run since the last change to the length of a particle array.
 */
#pragma once
// Cloud fill fixtures: a cloud block built by hand (no cloud object), and
// the vertices and indices a fill should write, built from the quad rules
// one field at a time.

#include "Engine/Gr/Cloud/GrCloudFill.h"
#include "Engine/Gr/GrFvf.h"

#include "Core/Basics/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

// A cloud block of separate records; Link() points the header at them.
class CGrCloudFillTestCloud {
public:
    // Every slot counts as in use from the start, though it holds no particles. While colorPeriod
    // is zero, the reference colour stays at firstColor, here opaque white, so a test sees colour
    // change only after it sets a period.
    explicit CGrCloudFillTestCloud(uint32_t fvf, uint32_t capacity = 1)
        : m_emitters(capacity), m_advance(capacity), m_render(capacity), m_particles(capacity) {
        m_data.fvf = fvf;
        m_data.emitterCapacity = uint16_t(capacity);
        m_data.emittersInUse = uint16_t(capacity);
        for (uint32_t i = 0; i < capacity; ++i) {
            MathTransformIdentity(&m_emitters[i].transform);
            MathTransformIdentity(&m_emitters[i].inverse);
            CloudEmitterRender& r = m_render[i];
            r.texRect[2] = r.texRect[3] = 1.0f;
            r.colorScale[0] = r.colorScale[1] = r.colorScale[2] = r.colorScale[3] = 1.0f;
            r.axis = {0.0f, 0.0f, 1.0f};
            r.colorWindow[1] = 1.0f;
            r.sizeScale = 1.0f;
            r.alignment = CLOUD_ALIGN_CAMERA;
            r.firstColor = 0xFFFFFFFF;
            r.secondColor = 0x00FFFFFF;
            r.opacityPreset = 0;  // constant 1
            r.sizePreset = 0;
        }
        Link();
    }

    // A unit particle at rest at the place, half its life gone.
    static CloudParticle Particle(const Vec3& place) {
        // One second left of two gives an age of 0.5. The zero velocity takes the resting branches
        // of the velocity-led alignments.
        CloudParticle p = {};
        p.position = p.worldPosition = place;
        p.width = p.height = 0.5f;
        p.lifetime = 2.0f;
        p.lifeRemaining = 1.0f;
        return p;
    }

    // push_back can move the emitter's particles, so Link() refreshes the pointer each time. For
    // the same reason the returned reference holds only until the next Add() to that emitter.
    CloudParticle& Add(uint32_t emitter, const CloudParticle& particle) {
        m_particles[emitter].push_back(particle);
        Link();
        return m_particles[emitter].back();
    }

    // Link() rewrites the pointers and counts in these records, so a value set by hand there lasts
    // only until the next Add().
    CloudEmitter& Emitter(uint32_t i) { return m_emitters[i]; }
    CloudEmitterRender& Render(uint32_t i) { return m_render[i]; }
    // Adding or removing particles through this reference needs a Link() afterwards; changing
    // their fields does not.
    std::vector<CloudParticle>& Particles(uint32_t i) { return m_particles[i]; }
    CloudFlipbook& Flipbook(uint32_t i, const CloudFlipbook& book) {
        m_books.push_back(book);
        m_render[i].flipbook = &m_books.back();
        return m_books.back();
    }
    // A zeroed 32-entry table that lives as long as the cloud.
    uint8_t* Table() {
        m_tables.emplace_back(CLOUD_CURVE_TABLE_ENTRIES);
        return m_tables.back().data();
    }
    // A 32-entry table j * 8 (0 .. 248).
    uint8_t* RampTable() {
        uint8_t* table = Table();
        for (uint32_t j = 0; j < CLOUD_CURVE_TABLE_ENTRIES; ++j)
            table[j] = uint8_t(j * 8);
        return table;
    }

    // Points the header and emitters at the records; counts from the arrays.
    void Link() {
        // The vectors of emitter records keep their size after construction, so only the particle
        // pointers can really go stale between calls.
        m_data.emitters = m_emitters.data();
        m_data.shared = &m_shared;
        uint32_t total = 0;
        for (size_t i = 0; i < m_emitters.size(); ++i) {
            CloudEmitter& e = m_emitters[i];
            e.advance = &m_advance[i];
            e.render = &m_render[i];
            e.particles = m_particles[i].empty() ? nullptr : m_particles[i].data();
            e.particleCount = uint16_t(m_particles[i].size());
            m_advance[i].maxParticleCount = uint16_t(m_particles[i].size());
            total += uint32_t(m_particles[i].size());
        }
        // The header gets 16 bits while m_total keeps the full sum: 65537 particles store 1 here,
        // and Total() still returns 65537.
        m_data.particleTotal = uint16_t(total);
        m_total = total;
    }

    const CloudData* Data() const { return &m_data; }
    CloudData* MutableData() { return &m_data; }
    uint32_t Total() const { return m_total; }
    CloudShared& Shared() { return m_shared; }

private:
    CloudData m_data = {};
    CloudShared m_shared = {};
    std::vector<CloudEmitter> m_emitters;
    std::vector<CloudEmitterAdvance> m_advance;
    std::vector<CloudEmitterRender> m_render;
    std::vector<std::vector<CloudParticle>> m_particles;
    // Deques, because push_back leaves existing elements in place. The render records keep raw
    // pointers to earlier books and tables while more are added.
    std::deque<CloudFlipbook> m_books;
    std::deque<std::vector<uint8_t>> m_tables;
    uint32_t m_total = 0;
};

// ---- The expected bytes, from the quad rules ----

struct GrCloudRefVertex {
    // Room for every field a format may ask for. GrCloudRefWrite copies fields one by one, so
    // padding in this struct never reaches the output.
    Vec3 position, normal, tangent, bitangent;
    uint32_t color;
    float uv[8][2];
};

inline Vec3 GrCloudRefNormalize(const Vec3& v) {
    return MathNormalizeSafe(v, 1e-6f);
}

// Runs from 0 at birth to 1 at death: 0.5 left of 2 gives 0.75. The clamp holds the age at 0 when
// more life remains than the lifetime, which must not be zero.
inline float GrCloudRefAge(const CloudParticle& p) {
    return 1.0f - MathClamp(p.lifeRemaining / p.lifetime, 0.0f, 1.0f);
}

// A 32-entry table read at the age.
inline float GrCloudRefTable(const uint8_t* t, uint32_t n, float a) {
    // The entries span n - 1 intervals. With 32 entries and age 0.5, x is 15.5, so entries 15 and
    // 16 count half each; the ramp table gives (120 + 128) / 2 / 255, about 0.486.
    const float x = a * float(n - 1);
    const uint32_t k = uint32_t(std::floor(x));
    // Age 1 lands exactly on the last entry, which is returned alone so that t[k + 1] is never
    // read past the table.
    if (k >= n - 1)
        return k == n - 1 ? t[k] / 255.0f : 1.0f;
    const float f = x - std::floor(x);
    return (1.0f - f) * t[k] / 255.0f + f * t[k + 1] / 255.0f;
}

inline float GrCloudRefCurve(const uint8_t* table, uint32_t entries, uint32_t preset, float a, bool reverse,
                             bool invert) {
    // A table wins over the preset and ignores both flags. For a preset, reverse mirrors the age
    // going in and invert mirrors the value coming out.
    if (table)
        return GrCloudRefTable(table, entries, a);
    const float s = MathCurve(preset, reverse ? 1.0f - a : a);
    return invert ? 1.0f - s : s;
}

inline uint32_t GrCloudRefColor(const CloudEmitter& e, const CloudParticle& p, float a) {
    const CloudEmitterRender& r = *e.render;
    float t = 1.0f;
    if (r.colorPeriod != 0.0f) {
        // The blend position x below is a triangle wave: it climbs from 0 to 1 over one period and
        // falls back over the next. With period 0.5, age 0.125 gives x = 0.25, and age 0.625 (n =
        // 1) gives x = 0.75.
        const float m = std::fmod(a, r.colorPeriod);
        const long n = long(std::floor(a / r.colorPeriod));
        t = (n % 2) ? m / r.colorPeriod : (r.colorPeriod - m) / r.colorPeriod;
    }
    const float x = 1.0f - t;
    const float lo = r.colorWindow[0], hi = r.colorWindow[1];
    // The window stretches lo..hi to the whole blend. Equal ends would divide by zero, so they
    // make a hard step just above hi.
    const float k = lo == hi ? (x > hi ? 1.0f : 0.0f) : MathClamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    const uint32_t q = uint32_t(std::floor(255.0f * k));
    // Widens 0..255 to 0..256, so a full blend gives the first colour a weight of exactly 0. At k
    // = 0.5, q and d are both 127, and a channel going from 255 to 0 becomes 255 * 129 >> 8 = 128.
    const uint32_t d = q + (q >> 7);
    uint32_t bytes[4];  // blue, green, red, alpha
    for (int i = 0; i < 4; ++i)
        bytes[i] = (((r.firstColor >> (8 * i)) & 0xFF) * (256 - d) + ((r.secondColor >> (8 * i)) & 0xFF) * d) >> 8;
    // Colour scales and their state bits run red, green, blue, alpha, while the packed bytes start
    // at blue. The shift below relies on the four state bits being consecutive.
    const int channelByte[4] = {2, 1, 0, 3};  // red, green, blue, alpha
    for (int c = 0; c < 4; ++c) {
        if (e.state & (CLOUD_EMITTER_STATE_SCALE_RED << c))
            bytes[channelByte[c]] =
                uint32_t(std::floor(MathClamp(float(bytes[channelByte[c]]) * r.colorScale[c], 0.0f, 255.0f)));
    }
    float o = GrCloudRefCurve(r.opacityTable, r.opacityEntries, r.opacityPreset, a,
                              p.flags & CLOUD_PARTICLE_OPACITY_REVERSE_AGE, p.flags & CLOUD_PARTICLE_OPACITY_INVERT);
    o = MathClamp(o, 0.0f, 1.0f);
    // Opacity applies after the alpha scale and truncates: 255 at opacity 0.5 gives 127.
    bytes[3] = uint32_t(std::trunc(float(bytes[3]) * o));
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
}

// W and H reach from the centre to the quad's side and top, so an unanchored quad spans twice
// their length. The mirrored flag only affects the texture cell.
struct GrCloudRefAxes {
    Vec3 W, H;
    bool mirrored;
};

inline GrCloudRefAxes GrCloudRefAxesOf(const CloudEmitter& e, const CloudParticle& pt, const GrMatrix& view,
                                       const Vec3& p, float w, float h) {
    const Vec3 right = {view.m[0][0], view.m[0][1], view.m[0][2]};
    const Vec3 up = {view.m[1][0], view.m[1][1], view.m[1][2]};
    const float th = pt.rotation;
    const bool world = pt.flags & CLOUD_PARTICLE_WORLD_AXES;
    // Axes worked out in view space are turned into world space, unless the particle's flag says
    // they are world axes already.
    const auto toWorld = [&](const Vec3& v) { return world ? v : GrMatrixInverseTransformVector(view, v); };
    const Vec3 v = pt.worldVelocity;
    const bool resting = std::fabs(v.x) <= 1e-4f && std::fabs(v.y) <= 1e-4f && std::fabs(v.z) <= 1e-4f;
    switch (e.render->alignment) {
    case 0: {
        const Vec3 n = MathTransformVector(e.transform, e.render->axis);
        const float nu = -n.z;
        // A normal along z has no cross product with the usual reference vector, so x replaces it.
        // For n = (0, 0, 1), e1 is (0, 1, 0) and e2 is (1, 0, 0).
        const Vec3 u = (nu == 1.0f || nu == -1.0f) ? Vec3{1, 0, 0} : Vec3{0, 0, -1};
        const Vec3 e1 = GrCloudRefNormalize(MathCross(n, u));
        const Vec3 e2 = GrCloudRefNormalize(MathCross(e1, n));
        return {(e1 * std::cos(th) + e2 * std::sin(th)) * w, (e1 * std::sin(th) - e2 * std::cos(th)) * -h, false};
    }
    case 2:
    case 3: {
        // A resting particle has no direction, so its offset from the world origin is used.
        // Negating n for alignment 3 flips e1 but leaves e2, which turns the quad's face around.
        Vec3 n = GrCloudRefNormalize(resting ? p : v);
        if (e.render->alignment == 3)
            n = -n;
        const bool z = std::fabs(n.x) <= 1e-4f && std::fabs(n.y) <= 1e-4f && std::fabs(n.z) > 1e-4f;
        const Vec3 u = z ? Vec3{1, 0, 0} : Vec3{0, 0, -1};
        const Vec3 e1 = GrCloudRefNormalize(MathCross(n, u));
        const Vec3 e2 = MathCross(e1, n);
        return {(e1 * std::cos(th) + e2 * std::sin(th)) * w, (e1 * std::sin(th) - e2 * std::cos(th)) * -h, false};
    }
    case 4: {
        // Only the velocity seen on screen counts, and rotation is ignored. Motion straight along
        // the view leaves nothing to normalise, so W falls back to the view's x axis. The mirror
        // test reads W before it is turned into world space.
        const float x = MathDot(right, v), y = MathDot(up, v);
        const Vec3 d = std::fabs(x) + std::fabs(y) <= 1e-6f ? Vec3{1, 0, 0} : GrCloudRefNormalize({x, y, 0});
        const Vec3 W = d * w;
        return {toWorld(W), toWorld(Vec3{-d.y, d.x, 0} * h), (pt.flags & CLOUD_PARTICLE_MIRROR) && W.x < 0};
    }
    case 5: {
        const Vec3 d = resting ? Vec3{1, 0, 0} : GrCloudRefNormalize(v);
        const Vec3 c = GrMatrixInverseTransformPoint(view, {0, 0, 0});
        // Crossing the velocity with the direction to the eye turns the quad about its line of
        // travel until it faces the viewer.
        const Vec3 en = GrCloudRefNormalize(MathCross(d, c - p));
        const Vec3 W = d * w;
        return {W, en * h, (pt.flags & CLOUD_PARTICLE_MIRROR) && MathDot(W, right) < 0};
    }
    default:
        return {toWorld(Vec3{std::cos(th), std::sin(th), 0} * w), toWorld(Vec3{-std::sin(th), std::cos(th), 0} * h),
                false};
    }
}

// u0, v0, u1, v1 of frame f's cell.
inline void GrCloudRefCell(const float rect[4], const CloudFlipbook& b, uint64_t f, bool mirrored, float out[4]) {
    // The frame wraps within the book's count first, then within the sheet. On a 4 by 2 sheet with
    // start 6 and count 4, frame 3 is cell (3 + 6) % 8 = 1: row 0, column 1.
    const uint64_t i = (f % b.count + b.start) % (uint64_t(b.columns) * b.rows);
    const float row = float(i / b.columns), col = float(i % b.columns);
    const float du = (rect[2] - rect[0]) / float(b.columns), dv = (rect[3] - rect[1]) / float(b.rows);
    out[0] = rect[0] + col * du;
    out[2] = rect[0] + (col + 1.0f) * du;
    out[1] = rect[1] + row * dv;
    out[3] = rect[1] + (row + 1.0f) * dv;
    // When W points left, H points down, so swapping v turns the picture upright again.
    if (mirrored)
        std::swap(out[1], out[3]);
}

// The four vertices of one particle.
inline void GrCloudRefQuad(const CloudEmitter& e, const CloudParticle& pt, const Transform& owner,
                           const GrMatrix& view, uint32_t fvf, GrCloudRefVertex out[4]) {
    const CloudEmitterRender& r = *e.render;
    const Vec3 fwd = {view.m[2][0], view.m[2][1], view.m[2][2]};
    const Vec3 p = pt.worldPosition + fwd * r.depthOffset;
    float g = 1.0f;
    // Only the first row of the owner's matrix gives the scale, so uneven scaling on the other
    // rows has no effect. A zero row leaves the size alone.
    const float ownerRow = MathLength(Vec3{owner.m[0][0], owner.m[0][1], owner.m[0][2]});
    if ((pt.flags & CLOUD_PARTICLE_LOCAL) && ownerRow != 0.0f)
        g = ownerRow;
    const float a = GrCloudRefAge(pt);
    const float s = GrCloudRefCurve(r.sizeTable, r.sizeEntries, r.sizePreset, a, pt.flags & CLOUD_PARTICLE_SIZE_REVERSE_AGE,
                                    pt.flags & CLOUD_PARTICLE_SIZE_INVERT);
    const float z = r.sizeScale * s * g;
    // A negative size collapses the quad to zero extent instead of turning it inside out.
    const float w = std::max(z * pt.width, 0.0f), h = std::max(z * pt.height, 0.0f);
    const GrCloudRefAxes ax = GrCloudRefAxesOf(e, pt, view, p, w, h);
    const Vec3 W = ax.W, H = ax.H;
    const bool anchored = pt.flags & CLOUD_PARTICLE_ANCHORED;
    // Corners run top left, top right, bottom right, bottom left. An anchored quad starts at the
    // particle and extends one W to the right, so it is half as wide.
    const Vec3 corners[4] = {anchored ? p + H : p + H - W, p + H + W, p - H + W, anchored ? p - H : p - H - W};
    // The normals use these offsets even for an anchored quad, so anchoring moves corners without
    // changing the lighting.
    const Vec3 offsets[4] = {H - W, H + W, W - H, -H - W};

    float cur[4] = {r.texRect[0], r.texRect[1], r.texRect[2], r.texRect[3]};
    float next[4] = {cur[0], cur[1], cur[2], cur[3]};
    float blend = 0.0f;
    if (const CloudFlipbook* b = r.flipbook) {
        const float frames = (pt.lifetime - pt.lifeRemaining) * b->fps;
        // The fraction is the weight of the next frame: 0.75 seconds at 10 fps is 7.5 frames, so
        // frame 7 blends half into frame 8. Negative time holds frame 0.
        blend = std::fabs(frames) - std::floor(std::fabs(frames));
        // A book with no frames keeps the whole texture rectangle and avoids a modulo by zero in
        // GrCloudRefCell.
        if (b->count) {
            uint64_t f = frames > 0 ? uint64_t(std::floor(frames)) : 0;
            if (e.particleFlags & CLOUD_PARTICLE_FLIPBOOK_RANDOM_START)
                f += pt.random;
            GrCloudRefCell(r.texRect, *b, f, ax.mirrored, cur);
            // The successor is wrapped inside GrCloudRefCell, so the last frame blends into the
            // first.
            GrCloudRefCell(r.texRect, *b, f + 1, ax.mirrored, next);
        }
    }
    const uint32_t color = (fvf & GR_FVF_DIFFUSE) ? GrCloudRefColor(e, pt, a) : 0;
    const bool blends = e.particleFlags & CLOUD_PARTICLE_FLIPBOOK_BLEND;
    for (int i = 0; i < 4; ++i) {
        GrCloudRefVertex& v = out[i];
        v = {};
        v.position = corners[i];
        // Leans each normal outward from the centre and back toward the viewer. For a quad facing
        // the camera the two unit vectors are perpendicular, so their sum is about 1.414 long and
        // the factor brings it close to 1.
        v.normal = (GrCloudRefNormalize(offsets[i]) - fwd) * 0.7072052f;
        v.bitangent = GrCloudRefNormalize(MathCross(v.normal, W));
        v.tangent = MathCross(v.bitangent, v.normal);
        v.color = color;
        const bool right = i == 1 || i == 2, bottom = i >= 2;
        for (int set = 0; set < 8; ++set) {
            // With blending, set 0 holds the current cell, set 1 the next and set 2 the weight;
            // the other sets repeat the current cell.
            const float* rect = (blends && set == 1) ? next : cur;
            v.uv[set][0] = right ? rect[2] : rect[0];
            v.uv[set][1] = bottom ? rect[3] : rect[1];
        }
        if (blends) {
            v.uv[2][0] = blend;
            v.uv[2][1] = 0.0f;
        }
    }
}

inline void GrCloudRefPut(std::vector<uint8_t>* out, const void* data, size_t bytes) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    out->insert(out->end(), b, b + bytes);
}

// The vertex in the format's field order.
inline void GrCloudRefWrite(const GrCloudRefVertex& v, uint32_t fvf, std::vector<uint8_t>* out) {
    // The order of these tests is the byte order of the vertex, with no padding between fields.
    if (fvf & GR_FVF_POSITION)
        GrCloudRefPut(out, &v.position, 12);
    if (fvf & GR_FVF_NORMAL)
        GrCloudRefPut(out, &v.normal, 12);
    if (fvf & GR_FVF_DIFFUSE)
        GrCloudRefPut(out, &v.color, 4);
    if (fvf & GR_FVF_TANGENT)
        GrCloudRefPut(out, &v.tangent, 12);
    if (fvf & GR_FVF_BITANGENT)
        GrCloudRefPut(out, &v.bitangent, 12);
    for (uint32_t set = 0; set < GrFvfTexCoordCount(fvf); ++set)
        GrCloudRefPut(out, v.uv[set], 8);
}

struct GrCloudRefFill {
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
};

// Every emitter's quads in slot order; indices in vertex order, or by depth
// along the view's forward row, farthest first (keys must differ).
inline GrCloudRefFill GrCloudRefBuild(const CloudData* cloud, const Transform& owner, const GrMatrix& view,
                                      bool sorted) {
    GrCloudRefFill fill;
    std::vector<std::pair<float, uint32_t>> keys;
    const Vec3 fwd = {view.m[2][0], view.m[2][1], view.m[2][2]};
    for (uint32_t i = 0; i < cloud->emitterCapacity; ++i) {
        const CloudEmitter& e = cloud->emitters[i];
        for (uint32_t k = 0; k < e.particleCount; ++k) {
            GrCloudRefVertex quad[4];
            GrCloudRefQuad(e, e.particles[k], owner, view, cloud->fvf, quad);
            for (const GrCloudRefVertex& v : quad)
                GrCloudRefWrite(v, cloud->fvf, &fill.vertices);
            // Must match the offset position GrCloudRefQuad uses, or the depth order would
            // disagree with the quads drawn.
            const Vec3 p = e.particles[k].worldPosition + fwd * e.render->depthOffset;
            // The second value is the quad's number in write order. Sorting therefore rearranges
            // only the indices, and the vertices stay where they were written.
            keys.push_back({MathDot(p, fwd), uint32_t(keys.size())});
        }
    }
    if (sorted)
        std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& key : keys) {
        // Quad 2 starts at vertex 8 and gives 8, 9, 11, 11, 9, 10: two triangles sharing the
        // diagonal from top right to bottom left. The 16-bit base allows at most 16384 quads.
        const uint16_t b = uint16_t(4 * key.second);
        for (uint16_t index : {b, uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 3), uint16_t(b + 1), uint16_t(b + 2)})
            fill.indices.push_back(index);
    }
    return fill;
}
