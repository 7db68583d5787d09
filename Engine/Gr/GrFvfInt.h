#pragma once
// The field walk that converts vertices between formats. One template serves
// the general path, whose formats are values known at run time, and the fast
// converters, whose formats are constants: there the compiler settles every
// format test and keeps only the work of the pair.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathHalf.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrFvfConvert.h"

#include <cstdint>
#include <cstring>

#define GR_FVF_INLINE [[gnu::always_inline]] inline

// Byte offsets of the fields of a format, in the order the walk takes them,
// and the bytes it moves per vertex.
struct GrFvfLayout {
    uint32_t fvf;
    uint32_t position;
    uint32_t weights;
    uint32_t group;
    uint32_t normal;
    uint32_t diffuse;
    uint32_t tangent;
    uint32_t bitangent;
    uint32_t frame;
    uint32_t texFloat[8];
    uint32_t texHalf[8];
    uint32_t size;

    constexpr bool Has(uint32_t bits) const { return (fvf & bits) != 0; }
};

constexpr GrFvfLayout GrFvfLayoutOf(uint32_t fvf) {
    GrFvfLayout layout{};
    layout.fvf = fvf;
    uint32_t at = 0;
    const auto place = [&](uint32_t* offset, uint32_t bytes) {
        *offset = at;
        at += bytes;
    };
    place(&layout.position, fvf & GR_FVF_POSITION ? 12 : fvf & GR_FVF_POSITION_COMPRESSED ? 6 : 0);
    place(&layout.weights, fvf & GR_FVF_WEIGHTS ? 4 : 0);
    place(&layout.group, fvf & GR_FVF_GROUP ? 4 : 0);
    place(&layout.normal, fvf & GR_FVF_NORMAL ? 12 : fvf & GR_FVF_NORMAL_COMPRESSED ? 4 : 0);
    place(&layout.diffuse, fvf & GR_FVF_DIFFUSE ? 4 : 0);
    place(&layout.tangent, fvf & GR_FVF_TANGENT ? 12 : 0);
    place(&layout.bitangent, fvf & GR_FVF_BITANGENT ? 12 : 0);
    place(&layout.frame, fvf & (GR_FVF_TANGENT_FRAME | GR_FVF_TANGENT_FRAME_11_11_10) ? 12 : 0);
    for (unsigned k = 0; k < 8; ++k) {
        place(&layout.texFloat[k], fvf >> (8 + k) & 1 ? 8 : 0);
        place(&layout.texHalf[k], fvf >> (16 + k) & 1 ? 4 : 0);
    }
    layout.size = at;
    return layout;
}

// A pair of formats known at run time.
struct GrFvfRuntimePair {
    GrFvfLayout dest;
    GrFvfLayout source;
    bool transform;
};

// A pair of formats fixed at compile time.
template <uint32_t TDestFvf, uint32_t TSourceFvf, bool TTransform>
struct TFvfFixedPair {
    static constexpr GrFvfLayout dest = GrFvfLayoutOf(TDestFvf);
    static constexpr GrFvfLayout source = GrFvfLayoutOf(TSourceFvf);
    static constexpr bool transform = TTransform;
};

// What a conversion takes besides the arrays.
struct GrFvfInputs {
    const uint32_t* groupTable;
    const Transform* combinedTransform;
    uint32_t options;

    bool KeepMissing() const { return options & GR_FVF_CONVERT_KEEP_MISSING; }
};

// A tangent frame: normal, tangent, bitangent.
struct GrFvfFrame {
    Vec3 v[3];
};

// ---------------------------------------------------------------------------
// Loads and stores of unaligned fields.

GR_FVF_INLINE Vec3 GrFvfLoadVec3(const uint8_t* at) {
    Vec3 v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

GR_FVF_INLINE void GrFvfStoreVec3(uint8_t* at, const Vec3& v) {
    std::memcpy(at, &v, sizeof(v));
}

GR_FVF_INLINE uint32_t GrFvfLoadWord(const uint8_t* at) {
    uint32_t word;
    std::memcpy(&word, at, sizeof(word));
    return word;
}

GR_FVF_INLINE void GrFvfStoreWord(uint8_t* at, uint32_t word) {
    std::memcpy(at, &word, sizeof(word));
}

GR_FVF_INLINE Vec3 GrFvfUnpack(uint32_t word, bool snorm11) {
    return snorm11 ? MathVec3UnpackSnorm11(word) : MathVec3UnpackUnorm8(word);
}

GR_FVF_INLINE uint32_t GrFvfPack(const Vec3& v, bool snorm11) {
    return snorm11 ? MathVec3PackSnorm11(v) : MathVec3PackUnorm8(v);
}

// ---------------------------------------------------------------------------
// Reading a field as a value (its default when absent) and writing a value
// into a field of the destination.

GR_FVF_INLINE Vec3 GrFvfReadPosition(const GrFvfLayout& l, const uint8_t* s) {
    if (l.Has(GR_FVF_POSITION))
        return GrFvfLoadVec3(s + l.position);
    if (!l.Has(GR_FVF_POSITION_COMPRESSED))
        return {1.0f, 0.0f, 0.0f};
    Half3 halves;
    std::memcpy(&halves, s + l.position, sizeof(halves));
    return MathHalf3ToVec3(halves);
}

GR_FVF_INLINE void GrFvfWritePosition(const GrFvfLayout& l, uint8_t* d, const Vec3& v) {
    if (l.Has(GR_FVF_POSITION)) {
        GrFvfStoreVec3(d + l.position, v);
    } else {
        const Half3 halves = MathVec3ToHalf3(v);
        std::memcpy(d + l.position, &halves, sizeof(halves));
    }
}

GR_FVF_INLINE Vec3 GrFvfReadNormal(const GrFvfLayout& l, const uint8_t* s, uint32_t options) {
    if (l.Has(GR_FVF_NORMAL))
        return GrFvfLoadVec3(s + l.normal);
    if (l.Has(GR_FVF_NORMAL_COMPRESSED))
        return GrFvfUnpack(GrFvfLoadWord(s + l.normal), options & GR_FVF_CONVERT_SOURCE_11_11_10);
    return {1.0f, 0.0f, 0.0f};
}

GR_FVF_INLINE void GrFvfWriteNormal(const GrFvfLayout& l, uint8_t* d, const Vec3& v, uint32_t options) {
    if (l.Has(GR_FVF_NORMAL))
        GrFvfStoreVec3(d + l.normal, v);
    else
        GrFvfStoreWord(d + l.normal, GrFvfPack(v, options & GR_FVF_CONVERT_DEST_11_11_10));
}

// The source's frame, or its separate vectors with the identity frame for
// the missing ones.
GR_FVF_INLINE GrFvfFrame GrFvfReadFrame(const GrFvfLayout& l, const uint8_t* s, uint32_t options) {
    if (l.Has(GR_FVF_TANGENT_FRAME | GR_FVF_TANGENT_FRAME_11_11_10)) {
        const bool snorm11 = l.Has(GR_FVF_TANGENT_FRAME_11_11_10);
        return {{GrFvfUnpack(GrFvfLoadWord(s + l.frame), snorm11),
                 GrFvfUnpack(GrFvfLoadWord(s + l.frame + 4), snorm11),
                 GrFvfUnpack(GrFvfLoadWord(s + l.frame + 8), snorm11)}};
    }
    return {{GrFvfReadNormal(l, s, options),
             l.Has(GR_FVF_TANGENT) ? GrFvfLoadVec3(s + l.tangent) : Vec3{0.0f, 1.0f, 0.0f},
             l.Has(GR_FVF_BITANGENT) ? GrFvfLoadVec3(s + l.bitangent) : Vec3{0.0f, 0.0f, 1.0f}}};
}

// Into the destination's frame, or over its full normal, tangent and
// bitangent when it has no frame.
GR_FVF_INLINE void GrFvfWriteFrame(const GrFvfLayout& l, uint8_t* d, const GrFvfFrame& frame) {
    if (l.Has(GR_FVF_TANGENT_FRAME | GR_FVF_TANGENT_FRAME_11_11_10)) {
        const bool snorm11 = l.Has(GR_FVF_TANGENT_FRAME_11_11_10);
        for (unsigned i = 0; i < 3; ++i)
            GrFvfStoreWord(d + l.frame + 4 * i, GrFvfPack(frame.v[i], snorm11));
        return;
    }
    if (l.Has(GR_FVF_NORMAL))
        GrFvfStoreVec3(d + l.normal, frame.v[0]);
    if (l.Has(GR_FVF_TANGENT))
        GrFvfStoreVec3(d + l.tangent, frame.v[1]);
    if (l.Has(GR_FVF_BITANGENT))
        GrFvfStoreVec3(d + l.bitangent, frame.v[2]);
}

// ---------------------------------------------------------------------------
// Field steps shared by both walks.

// A 4-byte field copied as it is, or zero.
GR_FVF_INLINE void GrFvfStepWord(const GrFvfLayout& dl, const GrFvfLayout& sl, uint32_t bit,
                                 uint32_t destOffset, uint32_t sourceOffset, uint8_t* d,
                                 const uint8_t* s, const GrFvfInputs& in) {
    if (!dl.Has(bit))
        return;
    if (sl.Has(bit))
        std::memcpy(d + destOffset, s + sourceOffset, 4);
    else if (!in.KeepMissing())
        GrFvfStoreWord(d + destOffset, 0);
}

// A vector of three floats copied as it is, or the default.
GR_FVF_INLINE void GrFvfStepVec3(const GrFvfLayout& dl, const GrFvfLayout& sl, uint32_t bit,
                                 uint32_t destOffset, uint32_t sourceOffset, uint8_t* d,
                                 const uint8_t* s, const GrFvfInputs& in, const Vec3& missing) {
    if (!dl.Has(bit))
        return;
    if (sl.Has(bit))
        std::memcpy(d + destOffset, s + sourceOffset, 12);
    else if (!in.KeepMissing())
        GrFvfStoreVec3(d + destOffset, missing);
}

// One coordinate pair of the destination: copied from the source's pair of
// the same kind (same), else converted from its pair of the other kind
// (other), else zero. Absent source pairs are null.
template <class TOther, class TOut, TOut (*TConvert)(TOther)>
GR_FVF_INLINE void GrFvfStepTexPair(uint8_t* out, const uint8_t* same, const uint8_t* other,
                                    const GrFvfInputs& in) {
    if (same) {
        std::memcpy(out, same, 2 * sizeof(TOut));
    } else if (other) {
        TOther pair[2];
        std::memcpy(pair, other, sizeof(pair));
        const TOut converted[2] = {TConvert(pair[0]), TConvert(pair[1])};
        std::memcpy(out, converted, sizeof(converted));
    } else if (!in.KeepMissing()) {
        std::memset(out, 0, 2 * sizeof(TOut));
    }
}

GR_FVF_INLINE void GrFvfStepTexCoords(const GrFvfLayout& dl, const GrFvfLayout& sl, uint8_t* d,
                                      const uint8_t* s, const GrFvfInputs& in) {
    for (unsigned k = 0; k < 8; ++k) {
        const uint32_t floatBit = 0x100u << k;
        const uint32_t halfBit = 0x10000u << k;
        const uint8_t* sourceFloats = sl.Has(floatBit) ? s + sl.texFloat[k] : nullptr;
        const uint8_t* sourceHalves = sl.Has(halfBit) ? s + sl.texHalf[k] : nullptr;
        if (dl.Has(floatBit))
            GrFvfStepTexPair<Half, float, MathHalfIeeeToFloat>(d + dl.texFloat[k], sourceFloats,
                                                               sourceHalves, in);
        if (dl.Has(halfBit))
            GrFvfStepTexPair<float, Half, MathFloatToHalfIeee>(d + dl.texHalf[k], sourceHalves,
                                                               sourceFloats, in);
    }
}

GR_FVF_INLINE bool GrFvfHasFrame(const GrFvfLayout& l) {
    return l.Has(GR_FVF_TANGENT_FRAME | GR_FVF_TANGENT_FRAME_11_11_10);
}

// Whether the frame step has anything to write: a frame on either side, and
// under keep-missing something in the source to build it from.
GR_FVF_INLINE bool GrFvfFrameStepWrites(const GrFvfLayout& dl, const GrFvfLayout& sl,
                                        const GrFvfInputs& in) {
    if (!GrFvfHasFrame(dl) && !GrFvfHasFrame(sl))
        return false;
    return !in.KeepMissing() || GrFvfHasFrame(sl) ||
           sl.Has(GR_FVF_NORMAL | GR_FVF_NORMAL_COMPRESSED | GR_FVF_TANGENT | GR_FVF_BITANGENT);
}

// ---------------------------------------------------------------------------
// One vertex without transform.

GR_FVF_INLINE void GrFvfCopyVertex(const GrFvfLayout& dl, const GrFvfLayout& sl, uint8_t* d,
                                   const uint8_t* s, const GrFvfInputs& in) {
    constexpr uint32_t positionBits = GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED;
    if (dl.Has(positionBits)) {
        if ((dl.fvf & positionBits) == (sl.fvf & positionBits))
            std::memcpy(d + dl.position, s + sl.position, dl.Has(GR_FVF_POSITION) ? 12 : 6);
        else if (sl.Has(positionBits) || !in.KeepMissing())
            GrFvfWritePosition(dl, d, GrFvfReadPosition(sl, s));
    }
    GrFvfStepWord(dl, sl, GR_FVF_WEIGHTS, dl.weights, sl.weights, d, s, in);
    GrFvfStepWord(dl, sl, GR_FVF_GROUP, dl.group, sl.group, d, s, in);

    constexpr uint32_t normalBits = GR_FVF_NORMAL | GR_FVF_NORMAL_COMPRESSED;
    if (dl.Has(normalBits)) {
        const bool sameEncoding = !(in.options & GR_FVF_CONVERT_DEST_11_11_10) ==
                                  !(in.options & GR_FVF_CONVERT_SOURCE_11_11_10);
        if (dl.Has(GR_FVF_NORMAL) && sl.Has(GR_FVF_NORMAL))
            std::memcpy(d + dl.normal, s + sl.normal, 12);
        else if (dl.Has(GR_FVF_NORMAL_COMPRESSED) && sl.Has(GR_FVF_NORMAL_COMPRESSED) && sameEncoding)
            std::memcpy(d + dl.normal, s + sl.normal, 4);
        else if (sl.Has(normalBits) || !in.KeepMissing())
            GrFvfWriteNormal(dl, d, GrFvfReadNormal(sl, s, in.options), in.options);
    }
    GrFvfStepWord(dl, sl, GR_FVF_DIFFUSE, dl.diffuse, sl.diffuse, d, s, in);
    GrFvfStepVec3(dl, sl, GR_FVF_TANGENT, dl.tangent, sl.tangent, d, s, in, {0.0f, 0.0f, 0.0f});
    GrFvfStepVec3(dl, sl, GR_FVF_BITANGENT, dl.bitangent, sl.bitangent, d, s, in, {0.0f, 0.0f, 0.0f});

    if (GrFvfFrameStepWrites(dl, sl, in)) {
        if ((dl.fvf & (GR_FVF_TANGENT_FRAME | GR_FVF_TANGENT_FRAME_11_11_10)) ==
            (sl.fvf & (GR_FVF_TANGENT_FRAME | GR_FVF_TANGENT_FRAME_11_11_10)))
            std::memcpy(d + dl.frame, s + sl.frame, 12);
        else
            GrFvfWriteFrame(dl, d, GrFvfReadFrame(sl, s, in.options));
    }
    GrFvfStepTexCoords(dl, sl, d, s, in);
}

// ---------------------------------------------------------------------------
// One vertex with transform.

// m = weight a, or m += weight a.
template <bool TAdd>
GR_FVF_INLINE void GrFvfScaleMatrix(Transform* m, const Transform& a, float weight) {
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 4; ++c)
            m->m[r][c] = TAdd ? m->m[r][c] + weight * a.m[r][c] : weight * a.m[r][c];
    }
}

// The vertex's matrix: its groups' matrices blended by its weights (the
// first always taken, the others when their weight is not zero), the first
// group's without weights, the first table entry's without a group.
GR_FVF_INLINE void GrFvfVertexMatrix(Transform* m, const GrFvfLayout& sl, const uint8_t* s,
                                     const GrFvfInputs& in) {
    const Transform* matrices = in.combinedTransform;
    if (!sl.Has(GR_FVF_GROUP)) {
        *m = matrices[in.groupTable[0]];
        return;
    }
    const uint8_t* group = s + sl.group;
    if (!sl.Has(GR_FVF_WEIGHTS)) {
        *m = matrices[in.groupTable[group[0]]];
        return;
    }
    const uint8_t* weight = s + sl.weights;
    constexpr float scale = 1.0f / 255.0f;
    GrFvfScaleMatrix<false>(m, matrices[in.groupTable[group[0]]], float(weight[0]) * scale);
    for (unsigned k = 1; k < 4; ++k) {
        if (weight[k])
            GrFvfScaleMatrix<true>(m, matrices[in.groupTable[group[k]]], float(weight[k]) * scale);
    }
}

GR_FVF_INLINE void GrFvfTransformVertex(const GrFvfLayout& dl, const GrFvfLayout& sl, uint8_t* d,
                                        const uint8_t* s, const GrFvfInputs& in) {
    Transform m;
    GrFvfVertexMatrix(&m, sl, s, in);

    const bool keep = in.KeepMissing();
    if (dl.Has(GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED) &&
        (sl.Has(GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED) || !keep))
        GrFvfWritePosition(dl, d, MathTransformPoint(m, GrFvfReadPosition(sl, s)));
    if (dl.Has(GR_FVF_NORMAL | GR_FVF_NORMAL_COMPRESSED) &&
        (sl.Has(GR_FVF_NORMAL | GR_FVF_NORMAL_COMPRESSED) || !keep))
        GrFvfWriteNormal(dl, d, MathTransformVector(m, GrFvfReadNormal(sl, s, in.options)), in.options);
    GrFvfStepWord(dl, sl, GR_FVF_DIFFUSE, dl.diffuse, sl.diffuse, d, s, in);
    GrFvfStepVec3(dl, sl, GR_FVF_TANGENT, dl.tangent, sl.tangent, d, s, in, {1.0f, 0.0f, 0.0f});
    GrFvfStepVec3(dl, sl, GR_FVF_BITANGENT, dl.bitangent, sl.bitangent, d, s, in, {1.0f, 0.0f, 0.0f});

    if (GrFvfFrameStepWrites(dl, sl, in)) {
        GrFvfFrame frame = GrFvfReadFrame(sl, s, in.options);
        for (Vec3& v : frame.v)
            v = MathTransformVector(m, v);
        GrFvfWriteFrame(dl, d, frame);
    }
    GrFvfStepTexCoords(dl, sl, d, s, in);
}

// ---------------------------------------------------------------------------

// Converts vertexCount vertices of a pair whose formats are walkable and
// whose transform inputs are present.
template <class TPair>
GR_FVF_INLINE void GrFvfWalk(const TPair& pair, void* destStart, void* destTerm, const void* sourceStart,
                             const void* sourceTerm, unsigned vertexCount, const GrFvfInputs& in) {
    auto* dest = static_cast<uint8_t*>(destStart);
    auto* source = static_cast<const uint8_t*>(sourceStart);
    for (unsigned i = 0; i < vertexCount; ++i) {
        if (pair.transform)
            GrFvfTransformVertex(pair.dest, pair.source, dest, source, in);
        else
            GrFvfCopyVertex(pair.dest, pair.source, dest, source, in);
        dest += pair.dest.size;
        source += pair.source.size;
    }
    ASSERT(dest == destTerm);
    ASSERT(source == sourceTerm);
}

// The general path, with the formats as values.
void GrFvfConvertGeneral(void* dest, void* destTerm, uint32_t destFvf, const void* source,
                         const void* sourceTerm, uint32_t sourceFvf, unsigned vertexCount,
                         bool transform, const GrFvfInputs& in);

// A fast converter: the walk with its pair fixed.
template <uint32_t TDestFvf, uint32_t TSourceFvf, bool TTransform>
class CFvfConverter : public CFvfInterface {
public:
    CFvfConverter() : CFvfInterface(TDestFvf, TSourceFvf, TTransform) {}

    void Convert(void* dest, void* destTerm, const void* source, const void* sourceTerm,
                 unsigned vertexCount, const uint32_t* groupTable, const Transform* combinedTransform,
                 uint32_t options) const override {
        GrFvfWalk(TFvfFixedPair<TDestFvf, TSourceFvf, TTransform>{}, dest, destTerm, source, sourceTerm,
                  vertexCount, {groupTable, combinedTransform, options});
    }
};
