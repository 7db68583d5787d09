// Cloths over arbitrary model-file data: counts, vertices, indices, locks,
// soft locks, vertex groups, links and welds, a second level, parameters,
// obstacles of any type and setter values, then steps with arbitrary
// transforms and fills into buffers of exactly the reported sizes, whose
// guard bytes must stay and whose indices must name written vertices.

#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrObstacle.h"

#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Also fills the index buffer's guard, as the 16-bit value 0xA5A5.
constexpr uint8_t GR_CLOTH_FUZZ_GUARD = 0xA5;
constexpr size_t GR_CLOTH_FUZZ_GUARD_BYTES = 32;

// Lets execution go on past a failed assert, so that the refusals behind the asserts are exercised
// as well.
void GrClothFuzzIgnoreAssert(const char*, const char*, unsigned) {}

// The input as a stream; past its end every read is 0.
class CGrClothFuzzInput {
public:
    // Keeps the pointer without copying; the data must outlive this object.
    CGrClothFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint16_t Word() { return uint16_t(Byte() | Byte() << 8); }
    // Small values mostly, raw bits (NaN, infinities) when the first byte
    // says so.
    float Float() {
        const uint8_t kind = Byte();
        // The usual case takes two bytes and gives -16 to 15.875 in steps of 1/8: a second byte of
        // 0xF8 is -8, hence -1.0. Kinds from 240 up take four more bytes as the raw bits.
        if (kind < 240)
            return float(int8_t(Byte())) / 8.0f;
        uint32_t bits = 0;
        for (uint32_t i = 0; i < 4; ++i)
            bits |= uint32_t(Byte()) << (8 * i);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    // Each element is read as 16 bits whatever T is, so even 32-bit elements stay at or below
    // 65535.
    template <class T>
    std::vector<T> Words(size_t count) {
        std::vector<T> out(count);
        for (T& value : out)
            value = T(Word());
        return out;
    }
    std::vector<float> Floats(size_t count) {
        std::vector<float> out(count);
        for (float& value : out)
            value = Float();
        return out;
    }
    // An identity with an arbitrary last column; an odd byte then replaces the 3x3 part with
    // arbitrary values, so the result need not be a rotation or even invertible.
    Transform Matrix() {
        Transform t = {};
        for (uint32_t r = 0; r < 3; ++r) {
            t.m[r][r] = 1;
            t.m[r][3] = Float();
        }
        if (Byte() & 1)
            for (uint32_t r = 0; r < 3; ++r)
                for (uint32_t c = 0; c < 3; ++c)
                    t.m[r][c] = Float();
        return t;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

CIGrCloth* GrClothFuzzCreate(CGrClothFuzzInput* in) {
    // 0 to 5, one more than creation accepts, so that the refusal is reached too.
    const uint32_t uvSets = in->Byte() % 6;
    const uint32_t flags = in->Byte();
    const uint32_t vertexCount = in->Byte();
    const uint32_t indexCount = in->Byte();
    const uint32_t lockCount = in->Byte() % 16;
    const uint32_t softLockCount = in->Byte() % 8;
    const uint32_t groupCount = in->Byte() % 32;
    const uint32_t transformCount = in->Byte() % 4;
    // Sized for at most 4 sets, 11 floats a vertex. A count of 5 relies on creation refusing it
    // before it reads the vertices.
    const std::vector<float> vertices = in->Floats(size_t(vertexCount) * (3 + 2 * std::min(uvSets, 4u)));
    const std::vector<uint16_t> indices = in->Words<uint16_t>(indexCount);
    std::vector<uint32_t> packed(lockCount);
    for (uint32_t& p : packed)
        p = uint32_t(in->Word()) << 8 | in->Byte();
    std::vector<GrClothSoftLockDef> softLocks(softLockCount);
    for (GrClothSoftLockDef& s : softLocks)
        s = {uint16_t(in->Byte()), in->Float()};
    // One pool for all groups, whose runs may overlap. The groups point into it, so it must not be
    // resized once they are built.
    std::vector<GrClothInfluence> influences(64);
    for (GrClothInfluence& i : influences)
        i = {in->Byte(), in->Float()};
    std::vector<GrClothVertexGroup> groups(groupCount);
    for (GrClothVertexGroup& g : groups) {
        const uint32_t first = in->Byte() % 64;
        // The run is cut at the end of the pool: first 62 with a wanted count of 3 gives 2.
        g = {std::min<uint32_t>(in->Byte() % 4, 64 - first), &influences[first]};
    }
    const std::vector<uint32_t> transforms = in->Words<uint32_t>(transformCount);
    const uint8_t frames = in->Byte();
    // The low three bits of frames choose which locked directions are passed. A value of 3 gives
    // normals and tangents without bitangents, a combination that creation refuses.
    return GrClothCreate(uvSets, vertexCount, vertices.data(), indexCount, indices.data(), lockCount,
                         frames & 1 ? packed.data() : nullptr, frames & 2 ? packed.data() : nullptr,
                         frames & 4 ? packed.data() : nullptr, softLockCount, softLocks.data(), groupCount,
                         groups.data(), transformCount, transforms.data(), flags);
}

void GrClothFuzzSetup(CIGrCloth* cloth, CGrClothFuzzInput* in, std::vector<IGrObstacle*>* obstacles) {
    GrClothSetParams(cloth, int8_t(in->Byte()), in->Float(), in->Float(), in->Float(), in->Float(), in->Float(),
                     in->Float(), in->Float(), in->Float());
    // Two rounds with the second level added between them, so that links can be offered both
    // before and after level 1 exists. The loop counter does not choose the target level; an input
    // byte does.
    for (uint32_t level = 0; level < 2; ++level) {
        const uint32_t linkCount = in->Byte();
        std::vector<GrClothLink> links(linkCount);
        // Relationship 3 is unknown and the distance is raw half bits, so zero, negative and NaN
        // distances all reach the checks.
        for (GrClothLink& link : links)
            link = {uint16_t(in->Byte()), uint16_t(in->Byte()), uint16_t(in->Byte() % 4), in->Word()};
        // The level may be 2, which does not exist. The result is ignored because a refusal leaves
        // the level's earlier links in place.
        GrClothSetConstraints(cloth, in->Byte() % 3, linkCount, links.data());
        if (level == 0) {
            const uint32_t lodCount = in->Byte();
            const uint32_t lodIndexCount = in->Byte();
            const std::vector<uint16_t> lodIndices = in->Words<uint16_t>(lodIndexCount);
            // 256 records are enough for any lodCount: the cloth has at most 255 vertices, so
            // fewer than 256 can be dropped.
            const std::vector<float> weights = in->Floats(3 * 256);
            const std::vector<uint16_t> weightIndices = in->Words<uint16_t>(3 * 256);
            GrClothAddLod(cloth, lodCount, lodIndexCount, lodIndices.data(), weights.data(), weightIndices.data());
        }
    }
    const uint32_t obstacleCount = in->Byte() % 5;
    for (uint32_t o = 0; o < obstacleCount; ++o) {
        const float dimensions[4] = {in->Float(), in->Float(), in->Float(), in->Float()};
        IGrObstacle* obstacle = GrObstacleCreate(in->Byte() % 6, 0, 0, dimensions, 0, 0, in->Byte());
        obstacle->SetTransform(in->Matrix());
        GrClothAddObstacle(cloth, obstacle);
        // The cloth holds its own reference; this list keeps the one from creation, to be released
        // at the end.
        obstacles->push_back(obstacle);
    }
}

// A fill into buffers of the reported sizes with the cloth's own format.
void GrClothFuzzFill(CIGrCloth* cloth, CGrClothFuzzInput* in) {
    // Read anew for each fill, since a change of level changes both counts and Fill insists on an
    // exact match.
    const uint32_t vertexCount = cloth->GetVertexCount();
    const uint32_t indexCount = cloth->GetIndexCount();
    const size_t vertexBytes = size_t(vertexCount) * GrFvfVertexSize(cloth->GetFvf());
    std::vector<uint8_t> vertices(vertexBytes + GR_CLOTH_FUZZ_GUARD_BYTES, GR_CLOTH_FUZZ_GUARD);
    std::vector<uint16_t> indices(indexCount + GR_CLOTH_FUZZ_GUARD_BYTES / 2, 0xA5A5);
    // The fill arguments carry no length for this table: Fill takes m_groupCount as its length, so
    // it must be exactly that long.
    std::vector<uint32_t> groupTable(cloth->m_groupCount);
    for (uint32_t& g : groupTable)
        g = in->Byte() % 6;
    // 0 to 3 transforms against table entries of 0 to 5, so some entries point past the palette
    // and must be skipped.
    std::vector<Transform> transforms(in->Byte() % 4);
    for (Transform& t : transforms)
        t = in->Matrix();
    uint32_t worldSpace = 0;
    GrDynasetFillArgs args = {};
    args.vertexCount = vertexCount;
    args.vertices = vertices.data();
    args.vertexBytes = uint32_t(vertexBytes);
    args.fvf = cloth->GetFvf();
    args.indexCount = indexCount;
    args.indices = indices.data();
    args.indexBytes = indexCount * 2;
    args.groupTable = groupTable.data();
    args.transformCount = uint32_t(transforms.size());
    args.transforms = transforms.data();
    args.worldSpace = &worldSpace;
    cloth->Fill(args);
    // The byte count given to Fill leaves out the guard, so a changed guard byte means a write
    // past the reported size.
    if (!std::all_of(vertices.begin() + ptrdiff_t(vertexBytes), vertices.end(),
                     [](uint8_t b) { return b == GR_CLOTH_FUZZ_GUARD; }))
        abort();  // written past the vertices
    if (!std::all_of(indices.begin() + indexCount, indices.end(), [](uint16_t i) { return i == 0xA5A5; }))
        abort();  // written past the indices
    // Also catches indices that were not written: the fill pattern 0xA5A5 is 42405, far above the
    // vertex count of a cloth with at most 255 vertices a side.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            abort();  // an index past the written vertices
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(GrClothFuzzIgnoreAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGrClothFuzzInput in(data, size);
    CIGrCloth* cloth = GrClothFuzzCreate(&in);
    // A refused cloth is a valid outcome, not a failure.
    if (!cloth)
        return 0;
    std::vector<IGrObstacle*> obstacles;
    GrClothFuzzSetup(cloth, &in, &obstacles);
    const uint32_t steps = 1 + in.Byte() % 8;
    for (uint32_t s = 0; s < steps; ++s) {
        // The three low bits are independent, so one step may change the level and both lock
        // modes.
        const uint8_t setter = in.Byte();
        if (setter & 1)
            GrClothSetLod(cloth, in.Byte() % 3);
        if (setter & 2)
            GrClothSetHardLock(cloth);
        if (setter & 4)
            GrClothSetSoftLock(cloth);
        const Vec3 force = {in.Float(), in.Float(), in.Float()};
        // With no model the locked vertices stay at rest during the step; arbitrary palettes come
        // in through the fill below. The time step may be negative, infinite or NaN.
        GrClothAdvance(cloth, nullptr, in.Float(), in.Byte(), force, in.Matrix());
        GrClothFuzzFill(cloth, &in);
    }
    // Releases the cloth's references to the obstacles first, then the loop drops those held since
    // creation.
    GrClothRelease(cloth);
    for (IGrObstacle* obstacle : obstacles)
        obstacle->Release();
    return 0;
}
