/*
 * Computes vertex sizes and field offsets from format flags, converts vertices between formats and
 * measures them against planes. Fields lie in the vertex in ascending order of their flag bits,
 * which the offsets depend on. The ConvertFvf overloads all lead to the one with destIndex: it
 * copies equal formats, otherwise checks the request, then uses a converter made for the pair or
 * falls back to the general walk.
 */
#include "Engine/Gr/GrFvf.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Engine/Gr/GrFvfConvert.h"
#include "Engine/Gr/GrFvfInt.h"

#include <cstddef>

namespace {

// Bytes that one flag bit adds when it is set.
constexpr uint32_t GrFvfBitBytes(uint32_t flags, unsigned bit, uint32_t bytes) {
    return (flags >> bit & 1u) * bytes;
}

// Letters of the format's name, lowest bit first.
struct GrFvfLetter {
    uint32_t bit;
    char letter;
};

// The table's order is the order of letters in the name. Flags without an entry leave no trace
// there, so two different formats can share a name.
constexpr GrFvfLetter GR_FVF_LETTERS[] = {
    {GR_FVF_POSITION, 'p'}, {GR_FVF_WEIGHTS, 'w'},   {GR_FVF_GROUP, 'i'},
    {GR_FVF_NORMAL, 'n'},   {GR_FVF_DIFFUSE, 'c'},   {GR_FVF_TANGENT, 't'},
    {GR_FVF_BITANGENT, 'b'}, {GR_FVF_TANGENT_FRAME, 'f'}, {GR_FVF_TANGENT_FRAME_11_11_10, 'F'},
};

// Asserts with the expression text and answers the expression.
#define GR_FVF_CHECK(expr) (ASSERT(expr), static_cast<bool>(expr))

// Checks what the walk relies on; false (after the assertions) when it
// would leave the arrays or read a missing input.
bool GrFvfCanWalk(uint32_t destFvf, uint32_t sourceFvf, bool transform, const uint32_t* groupTable,
                  const Transform* combinedTransform) {
    ASSERT(!(GrFvfTexCoordCount(sourceFvf) && GrFvfTexCoordCountF16(sourceFvf)));
    ASSERT(!(GrFvfTexCoordCount(destFvf) && GrFvfTexCoordCountF16(destFvf)));
    bool can = GR_FVF_CHECK(GrFvfIsWalkable(destFvf));
    // The check stands before "&& can" so that it is evaluated, and asserts, even when an earlier
    // one has failed.
    can = GR_FVF_CHECK(GrFvfIsWalkable(sourceFvf)) && can;
    can = GR_FVF_CHECK(!transform || !(destFvf & GR_FVF_GROUP)) && can;
    can = GR_FVF_CHECK(!transform || combinedTransform) && can;
    if (!transform)
        return can;
    // A transform uses up the weights and group indices, so the destination may carry neither. The
    // source's weights need its group indices to pick the transforms they blend.
    can = GR_FVF_CHECK(!(destFvf & GR_FVF_WEIGHTS)) && can;
    can = GR_FVF_CHECK(groupTable) && can;
    return GR_FVF_CHECK(!(sourceFvf & GR_FVF_WEIGHTS) || (sourceFvf & GR_FVF_GROUP)) && can;
}

}  // namespace

uint32_t GrFvfTexCoordCount(uint32_t flags) {
    // The highest set bit gives the count: bit 8 means one set, bit 9 two, whether or not bit 8 is
    // set too. An empty field has no highest bit and is answered apart.
    const uint32_t field = flags & GR_FVF_TEXCOORD_BITS;
    return field ? MathHighBitPos(field) - 7u : 0u;
}

uint32_t GrFvfTexCoordCountF16(uint32_t flags) {
    const uint32_t field = flags & GR_FVF_TEXCOORD_F16_BITS;
    return field ? MathHighBitPos(field) - 15u : 0u;
}

uint32_t GrFvfVertexSize(uint32_t flags) {
    // For example 0x109 has bits 0, 3 and 8: 12 + 12 + 8 = 32 bytes. Bit 28 adds 6, so a size need
    // not be a multiple of four.
    return 8u * GrFvfTexCoordCount(flags) + 4u * GrFvfTexCoordCountF16(flags) +
           GrFvfBitBytes(flags, 0, 12) + GrFvfBitBytes(flags, 1, 4) + GrFvfBitBytes(flags, 2, 4) +
           GrFvfBitBytes(flags, 3, 12) + GrFvfBitBytes(flags, 4, 4) + GrFvfBitBytes(flags, 5, 12) +
           GrFvfBitBytes(flags, 6, 12) + GrFvfBitBytes(flags, 7, 12) +
           GrFvfBitBytes(flags, 24, 48) + GrFvfBitBytes(flags, 25, 4) +
           GrFvfBitBytes(flags, 26, 4) + GrFvfBitBytes(flags, 27, 16) +
           GrFvfBitBytes(flags, 28, 6) + GrFvfBitBytes(flags, 29, 12);
}

bool GrFvfIsWalkable(uint32_t flags) {
    // The size is reached in two ways, from the layout and from the flag bits; they differ when
    // the layout does not account for all the bytes the flags ask for.
    return GrFvfLayoutOf(flags).size == GrFvfVertexSize(flags);
}

unsigned GrFvfGetFieldOffset(uint32_t fvf, uint32_t field) {
    ASSERT(MathBitCount(field) == 1);
    ASSERT(fvf & field);
    // field - 1 masks the bits below the field, so the size of what remains is the offset. For
    // field 0x8 in 0x109 only bit 0 is left, which gives 12. This works only for a single bit.
    return GrFvfVertexSize(fvf & (field - 1));
}

void GrFvfToString(char* buffer, unsigned count, uint32_t flags) {
    // Nine letters, one digit and the terminator make 11. A shorter buffer gets a truncated name
    // that is still terminated, because put holds back the last place.
    ASSERT(count >= 11);
    if (!count)
        return;
    unsigned at = 0;
    const auto put = [&](char c) {
        if (at + 1 < count)
            buffer[at++] = c;
    };
    for (const GrFvfLetter& letter : GR_FVF_LETTERS) {
        if (flags & letter.bit)
            put(letter.letter);
    }
    for (uint32_t sets : {GrFvfTexCoordCount(flags), GrFvfTexCoordCountF16(flags)}) {
        if (sets)
            put(static_cast<char>('0' + sets));
    }
    buffer[at] = 0;
}

void GrFvfConvertGeneral(void* dest, void* destTerm, uint32_t destFvf, const void* source,
                         const void* sourceTerm, uint32_t sourceFvf, unsigned vertexCount,
                         bool transform, const GrFvfInputs& in) {
    // The flags are not checked here; ConvertFvf runs GrFvfCanWalk before it comes this way.
    const GrFvfRuntimePair pair = {GrFvfLayoutOf(destFvf), GrFvfLayoutOf(sourceFvf), transform};
    GrFvfWalk(pair, dest, destTerm, source, sourceTerm, vertexCount, in);
}

void ConvertFvf(void* dest, unsigned destIndex, uint32_t destFvf, const void* source,
                uint32_t sourceFvf, unsigned vertexCount, const uint32_t* groupTable,
                const Transform* combinedTransform, bool transform, uint32_t options) {
    const size_t destStride = GrFvfVertexSize(destFvf);
    // destIndex counts vertices of the destination format and moves only the destination; the
    // source is read from its start.
    uint8_t* out = static_cast<uint8_t*>(dest) + size_t(destIndex) * destStride;
    uint8_t* destTerm = out + size_t(vertexCount) * destStride;
    const void* sourceTerm =
        static_cast<const uint8_t*>(source) + size_t(vertexCount) * GrFvfVertexSize(sourceFvf);
    if (destFvf == sourceFvf && !transform) {
        MemCopy(out, source, size_t(vertexCount) * destStride);
        return;
    }
    // A destination without group indices could not be transformed by group later, so the
    // transform is applied now if one was given. A null combinedTransform leaves this a plain
    // change of format.
    if (!transform)
        transform = (sourceFvf & GR_FVF_GROUP) && !(destFvf & GR_FVF_GROUP) && combinedTransform;
    if (!GrFvfCanWalk(destFvf, sourceFvf, transform, groupTable, combinedTransform))
        return;
    if (const CFvfInterface* converter = GrFvfFindConverter(destFvf, sourceFvf, transform)) {
        converter->Convert(out, destTerm, source, sourceTerm, vertexCount, groupTable, combinedTransform,
                           options);
        return;
    }
    GrFvfConvertGeneral(out, destTerm, destFvf, source, sourceTerm, sourceFvf, vertexCount, transform,
                        {groupTable, combinedTransform, options});
}

void ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf,
                unsigned vertexCount, const uint32_t* groupTable, const Transform* combinedTransform,
                uint32_t options) {
    ConvertFvf(dest, 0, destFvf, source, sourceFvf, vertexCount, groupTable, combinedTransform, false,
               options);
}

void ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf,
                unsigned vertexCount) {
    ConvertFvf(dest, 0, destFvf, source, sourceFvf, vertexCount, nullptr, nullptr, false, 0);
}

void GrFvfCalcPlaneDistances(float* out, const void* vertices, uint32_t fvf, unsigned vertexCount,
                             const Plane* planes) {
    const uint32_t stride = GrFvfVertexSize(fvf);
    const auto* vertex = static_cast<const uint8_t*>(vertices);
    for (unsigned i = 0; i < vertexCount; ++i, vertex += stride) {
        const Vec3 p = GrFvfLoadVec3(vertex);
        // Without weights or group indices, planes[0] serves every vertex. Otherwise planes is
        // indexed by group and must reach the highest index in the vertices.
        Plane plane = planes[0];
        if (fvf & GR_FVF_WEIGHTS) {
            // The fixed offsets hold for a format that starts with a 12-byte position, then 4
            // weight bytes, then 4 group bytes.
            const uint8_t* weight = vertex + 12;
            const uint8_t* group = vertex + 16;
            constexpr float scale = 1.0f / 255.0f;
            plane = {{0.0f, 0.0f, 0.0f}, 0.0f};
            for (unsigned k = 0; k < 4; ++k) {
                const float w = float(weight[k]) * scale;
                const Plane& term = planes[group[k]];
                // The sum is not normalised again, so the result is the weighted mean of the four
                // distances: weights 128 and 127 on distances 2 and 4 give 764 / 255, about 3.0.
                // Weights are expected to add up to 255.
                plane.normal = plane.normal + term.normal * w;
                plane.d += w * term.d;
            }
        } else if (fvf & GR_FVF_GROUP) {
            // With no weights in the format, the group index follows the position directly.
            plane = planes[vertex[12]];
        }
        out[i] = plane.normal.x * p.x + plane.normal.y * p.y + plane.normal.z * p.z + plane.d;
    }
}
