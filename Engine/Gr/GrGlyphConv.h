#pragma once
// Glyph converters: coverage of a band to page pixels through a colour
// ramp, with one glyph effect. One static converter per (pixel size,
// effect) registers itself before main runs; FontConvert picks one.

#include "Engine/Gr/GrGlyphBand.h"

#include "Core/Collections/Hash.h"

enum : uint32_t {
    FONT_EFFECT_BOLD = 0x01,
    FONT_EFFECT_MNEMONIC = 0x02,
    FONT_EFFECT_INVERSE = 0x04,
    FONT_EFFECT_OUTLINE = 0x08,
    FONT_EFFECT_SHADOW = 0x10,
    FONT_EFFECT_SHADOW_INVERSE = 0x20,
    FONT_EFFECT_SHADOW_SOFT = 0x40,
    FONT_EFFECT_CONVERTER_MASK = 0x7D,  // every effect bit but the mnemonic
};

class CFontConvHashKey {
public:
    using Key = CFontConvHashKey;
    using KeyFields = CFontConvHashKey;

    CFontConvHashKey(uint32_t pixelBytes, uint32_t effects) : m_pixelBytes(pixelBytes), m_effects(effects) {}

    uint32_t GetPixelBytes() const { return m_pixelBytes; }
    uint32_t GetEffects() const { return m_effects; }
    uint32_t GetHash() const { return (m_effects * 4) ^ m_pixelBytes; }
    bool operator==(const CFontConvHashKey& other) const {
        return m_pixelBytes == other.m_pixelBytes && m_effects == other.m_effects;
    }

private:
    template <class T, class K>
    friend class THashTable;

    uint32_t m_pixelBytes;
    uint32_t m_effects;
    CHashLinks m_hashLinks;
};

class CFontConvInterface : public CFontConvHashKey {
public:
    CFontConvInterface(const CFontConvInterface&) = delete;
    CFontConvInterface& operator=(const CFontConvInterface&) = delete;
    virtual ~CFontConvInterface() = default;

    // size.width x size.height coverage values, rows back to back, into
    // pixels of destStride pixels a row.
    virtual void Convert(void* dest, uint32_t destStride, const uint8_t* source, FntGlyphDims size,
                         const uint32_t* ramp) const = 0;

protected:
    // Adds the object to the converter table.
    CFontConvInterface(uint32_t pixelBytes, uint32_t effects);
};

using CFontConvTable = THashTable<CFontConvInterface, CFontConvHashKey>;

const CFontConvTable& FntConvGetTable();
// The first converter registered for the key, or null.
const CFontConvInterface* FntConvFind(uint32_t pixelBytes, uint32_t effects);

// Converts levelCount levels of a band of bandDims at place (x, y) of
// destination images destWidth pixels wide (level l has its sizes shifted
// by l). Effects without a converter are logged and drawn plain.
void FontConvert(uint8_t* const* destImages, FntPlace place, uint32_t destWidth, const uint8_t* const* sourceLevels,
                 FntGlyphDims bandDims, uint32_t levelCount, uint32_t effects, const uint32_t* ramp,
                 uint32_t pixelBytes);
