#pragma once
// Converter registries: for each family of image converters a key class, an
// interface and one keyed table. Every converter is a static object whose
// constructor adds it to its family's table (before main runs); users build
// a key and take the first object registered for it. The objects are the
// table entries themselves: the tables own nothing, and a converter leaves
// its table when it is destroyed. Converter objects are never const: later
// registrations write into their table links.

#include "Core/Collections/Hash.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// Blitters: (destination format, source format, blit flags).

class CBltHashKey {
public:
    using Key = CBltHashKey;
    using KeyFields = CBltHashKey;

    CBltHashKey(unsigned destFormat, unsigned sourceFormat, uint32_t bltFlags)
        : m_destFormat(destFormat), m_sourceFormat(sourceFormat), m_bltFlags(bltFlags) {}

    unsigned GetDestFormat() const { return m_destFormat; }
    unsigned GetSourceFormat() const { return m_sourceFormat; }
    uint32_t GetBltFlags() const { return m_bltFlags; }
    // ((source << 3 | dest) << 3) | flags; the fields may overlap.
    uint32_t GetHash() const { return ((m_sourceFormat << 3 | m_destFormat) << 3) | m_bltFlags; }
    bool operator==(const CBltHashKey& other) const {
        return m_destFormat == other.m_destFormat && m_sourceFormat == other.m_sourceFormat &&
               m_bltFlags == other.m_bltFlags;
    }

private:
    template <class T, class K>
    friend class THashTable;

    uint32_t m_destFormat;
    uint32_t m_sourceFormat;
    uint32_t m_bltFlags;
    CHashLinks m_hashLinks;
};

class CBltInterface : public CBltHashKey {
public:
    CBltInterface(const CBltInterface&) = delete;
    CBltInterface& operator=(const CBltInterface&) = delete;
    virtual ~CBltInterface() = default;

    // Converts a dims.x by dims.y pixel rectangle. dest and source address
    // its first pixel (for block formats its first 4x4 block); pitches are
    // the byte distances between rows (of blocks for block formats).
    virtual void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch,
                     ImgDims dims) const = 0;

protected:
    // Adds the object to the blitter table unless registered is false.
    CBltInterface(unsigned destFormat, unsigned sourceFormat, uint32_t bltFlags, bool registered = true);
};

using CBltTable = THashTable<CBltInterface, CBltHashKey>;

// ---------------------------------------------------------------------------
// Mip shrinkers: (format).

// The key of the families keyed by a format alone; TFamily keeps the
// families' keys apart.
template <class TFamily>
class TImgCvtFormatKey {
public:
    using Key = TImgCvtFormatKey;
    using KeyFields = TImgCvtFormatKey;

    explicit TImgCvtFormatKey(unsigned format) : m_format(format) {}

    unsigned GetFormat() const { return m_format; }
    uint32_t GetHash() const { return m_format; }
    bool operator==(const TImgCvtFormatKey& other) const { return m_format == other.m_format; }

private:
    template <class T, class K>
    friend class THashTable;

    uint32_t m_format;
    CHashLinks m_hashLinks;
};

using CShrinkHashKey = TImgCvtFormatKey<struct ImgCvtShrinkFamily>;

class CShrinkInterface : public CShrinkHashKey {
public:
    CShrinkInterface(const CShrinkInterface&) = delete;
    CShrinkInterface& operator=(const CShrinkInterface&) = delete;
    virtual ~CShrinkInterface() = default;

    // Each writes the level of nextDims from the level above it (twice as
    // large on each halved axis). A pitch of 0 is the level's tight pitch.
    // Halves both axes.
    virtual void ShrinkXY(uint8_t* dest, uint32_t destPitch, ImgDims nextDims, const uint8_t* source,
                          uint32_t sourcePitch) const = 0;
    // Halves the width only (the height is 1).
    virtual void ShrinkX(uint8_t* dest, uint32_t destPitch, ImgDims nextDims, const uint8_t* source,
                         uint32_t sourcePitch) const = 0;
    // Halves the height only (the width is 1).
    virtual void ShrinkY(uint8_t* dest, uint32_t destPitch, ImgDims nextDims, const uint8_t* source,
                         uint32_t sourcePitch) const = 0;

protected:
    explicit CShrinkInterface(unsigned format, bool registered = true);
};

using CShrinkTable = THashTable<CShrinkInterface, CShrinkHashKey>;

// ---------------------------------------------------------------------------
// Colour adjustment passes: (format).

// A colour matrix in 16.16 fixed point: rows blue, green, red; columns
// multiply blue, green, red and 1.
struct ImgColorMatrixFixed {
    int32_t m[3][4];
};

using CAdjHashKey = TImgCvtFormatKey<struct ImgCvtAdjFamily>;

class CAdjInterface : public CAdjHashKey {
public:
    CAdjInterface(const CAdjInterface&) = delete;
    CAdjInterface& operator=(const CAdjInterface&) = delete;
    virtual ~CAdjInterface() = default;

    // Applies matrix to one level; dest may equal source (in place).
    virtual void Adjust(uint8_t* dest, const uint8_t* source, ImgDims dims,
                        const ImgColorMatrixFixed& matrix) const = 0;

protected:
    explicit CAdjInterface(unsigned format, bool registered = true);
};

using CAdjTable = THashTable<CAdjInterface, CAdjHashKey>;

// ---------------------------------------------------------------------------
// Alpha unpackers: (format, half).

enum : uint32_t {
    IMG_UNPACK_ALPHA_UPPER = 0,
    IMG_UNPACK_ALPHA_LOWER = 1,
};

class CUnpackAlphaHashKey {
public:
    using Key = CUnpackAlphaHashKey;
    using KeyFields = CUnpackAlphaHashKey;

    CUnpackAlphaHashKey(unsigned format, uint32_t half) : m_format(format), m_half(half) {}

    unsigned GetFormat() const { return m_format; }
    uint32_t GetHalf() const { return m_half; }
    uint32_t GetHash() const { return m_format << (m_half != 0 ? 1 : 0); }
    bool operator==(const CUnpackAlphaHashKey& other) const {
        return m_format == other.m_format && m_half == other.m_half;
    }

private:
    template <class T, class K>
    friend class THashTable;

    uint32_t m_format;
    uint32_t m_half;
    CHashLinks m_hashLinks;
};

class CUnpackAlphaInterface : public CUnpackAlphaHashKey {
public:
    CUnpackAlphaInterface(const CUnpackAlphaInterface&) = delete;
    CUnpackAlphaInterface& operator=(const CUnpackAlphaInterface&) = delete;
    virtual ~CUnpackAlphaInterface() = default;

    // Unpacks the alpha of one level in place.
    virtual void Unpack(uint8_t* bits, ImgDims dims) const = 0;

protected:
    CUnpackAlphaInterface(unsigned format, uint32_t half, bool registered = true);
};

using CUnpackAlphaTable = THashTable<CUnpackAlphaInterface, CUnpackAlphaHashKey>;

// ---------------------------------------------------------------------------
// Flips: (layout kind, horizontal 0/1, vertical 0/1).

// Layout kinds: the four block layouts, or 8, 16, 24, 32 for linear
// pixels of that many bits.
enum : uint32_t {
    IMG_FLIP_KIND_DXT1  = 0,  // "DXT1"
    IMG_FLIP_KIND_DXT23 = 1,  // "DXT2", "DXT3"
    IMG_FLIP_KIND_DXT45 = 2,  // "DXT4", "DXT5", "DXTL"
    IMG_FLIP_KIND_DXTA  = 3,  // "DXTA"
};

class CFlipHashKey {
public:
    using Key = CFlipHashKey;
    using KeyFields = CFlipHashKey;

    CFlipHashKey(uint32_t kind, uint32_t horizontal, uint32_t vertical)
        : m_kind(kind), m_horizontal(horizontal), m_vertical(vertical) {}

    uint32_t GetKind() const { return m_kind; }
    uint32_t GetHorizontal() const { return m_horizontal; }
    uint32_t GetVertical() const { return m_vertical; }
    uint32_t GetHash() const;
    bool operator==(const CFlipHashKey& other) const {
        return m_kind == other.m_kind && m_horizontal == other.m_horizontal && m_vertical == other.m_vertical;
    }

private:
    template <class T, class K>
    friend class THashTable;

    uint32_t m_kind;
    uint32_t m_horizontal;
    uint32_t m_vertical;
    CHashLinks m_hashLinks;
};

class CFlipInterface : public CFlipHashKey {
public:
    CFlipInterface(const CFlipInterface&) = delete;
    CFlipInterface& operator=(const CFlipInterface&) = delete;
    virtual ~CFlipInterface() = default;

    // Mirrors one level in place; pitch is the byte distance between rows
    // (of pixels, or of blocks).
    virtual void Flip(uint8_t* bits, ImgDims dims, uint32_t pitch) const = 0;

protected:
    CFlipInterface(uint32_t kind, uint32_t horizontal, uint32_t vertical, bool registered = true);
};

using CFlipTable = THashTable<CFlipInterface, CFlipHashKey>;

// ---------------------------------------------------------------------------
// The tables, set up on first use (so before any registration), and lookups:
// the first object registered with an equal key, or null.

const CBltTable& ImgCvtGetBltTable();
const CShrinkTable& ImgCvtGetShrinkTable();
const CAdjTable& ImgCvtGetAdjTable();
const CUnpackAlphaTable& ImgCvtGetUnpackAlphaTable();
const CFlipTable& ImgCvtGetFlipTable();

const CBltInterface* ImgCvtFindBlt(unsigned destFormat, unsigned sourceFormat, uint32_t bltFlags);
const CShrinkInterface* ImgCvtFindShrink(unsigned format);
const CAdjInterface* ImgCvtFindAdj(unsigned format);
const CUnpackAlphaInterface* ImgCvtFindUnpackAlpha(unsigned format, uint32_t half);
const CFlipInterface* ImgCvtFindFlip(uint32_t kind, uint32_t horizontal, uint32_t vertical);
