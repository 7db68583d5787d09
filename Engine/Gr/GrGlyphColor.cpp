// Colour ramps and their table.

#include "Engine/Gr/GrGlyphColor.h"

#include "Engine/Gr/Img/ImgFmt.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cstring>

namespace {

enum : unsigned { FNT_COLOR_MEM_CATEGORY = 37 };  // "Gr Font"

class CFntRampKey {
public:
    using Key = CFntRampKey;
    using KeyFields = CFntRampKey;

    CFntRampKey(uint32_t format, uint32_t argb, FntLevels alpha, FntLevels color)
        : m_format(format), m_argb(argb), m_alpha(alpha), m_color(color) {}

    // A plain sum, so colours with the same bytes in another order collide: 0xFF336699 and
    // 0xFF993366 hash alike, and operator== has to tell them apart.
    uint32_t GetHash() const {
        uint32_t hash = m_format + m_alpha.low + m_alpha.high + m_color.low + m_color.high;
        for (int shift = 0; shift < 32; shift += 8)
            hash += (m_argb >> shift) & 0xFF;
        return hash;
    }
    bool operator==(const CFntRampKey& other) const {
        return m_format == other.m_format && m_argb == other.m_argb && m_alpha.low == other.m_alpha.low &&
               m_alpha.high == other.m_alpha.high && m_color.low == other.m_color.low &&
               m_color.high == other.m_color.high;
    }

protected:
    template <class T, class K>
    friend class ::THashTable;

    uint32_t m_format;
    uint32_t m_argb;
    FntLevels m_alpha;
    FntLevels m_color;
    CHashLinks m_hashLinks;
};

class CFntRamp : public CFntRampKey {
public:
    explicit CFntRamp(const CFntRampKey& key) : CFntRampKey(key) {}
    static void* operator new(size_t bytes) {
        return MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, false, __FILE__, __LINE__, FNT_COLOR_MEM_CATEGORY, 0);
    }
    static void operator delete(void* object) { MemFree(object); }

    void Build(FFntColorPacker packer);

    uint32_t m_ramp[FONT_RAMP_ENTRIES];
    uint32_t m_unusedFrames = 0;
};

using CFntRampTable = THashTable<CFntRamp, CFntRampKey>;

class CFntRampRegistry {
public:
    CFntRampRegistry() { m_table.Init(); }
    ~CFntRampRegistry() { m_table.Destroy(); }
    CFntRampTable& Get() { return m_table; }

private:
    CFntRampTable m_table;
};

CFntRampTable& FntColorTable() {
    // Made on the first call, so the table is initialised before any search in it.
    static CFntRampRegistry s_registry;
    return s_registry.Get();
}

uint32_t FntColorPackDefault(uint32_t format, uint32_t argb) {
    return ImgFmtConvertColor(format, GR_FORMAT_ARGB_8888, argb);
}

// Not part of the ramp key: a ramp already in the table keeps its packer's pixels until a purge
// frees it.
FFntColorPacker s_packer = FntColorPackDefault;

// Channels 0 to 2 and alpha, channel 0 in the low byte.
struct FntRgba {
    uint32_t c[3];
    uint32_t a;
};

uint32_t FntColorArgb(const FntRgba& p) {
    return p.a << 24 | p.c[2] << 16 | p.c[1] << 8 | p.c[0];
}

// The alpha and colour of every coverage value.
class CFntRampCurve {
public:
    CFntRampCurve(uint32_t argb, FntLevels alpha, FntLevels color) : m_alphaLevels(alpha), m_colorLevels(color) {
        for (int i = 0; i < 3; ++i)
            m_base[i] = (argb >> (8 * i)) & 0xFF;
        m_alpha = argb >> 24;
        // Dark is the base scaled by alpha.high / color.low, at most 1: with levels 64 and 128,
        // base 153 gives 76.
        for (int i = 0; i < 3; ++i) {
            // A colour low level of 0 makes the dark colour black.
            m_dark[i] = color.low ? m_base[i] * std::min(alpha.high, color.low) / color.low : 0;
            const uint32_t other = std::max(m_base[(i + 1) % 3], m_base[(i + 2) % 3]);
            // The share of the larger other channel lets a zero channel brighten too; 0x336699
            // becomes 0x88DDFF, its low channel capped from 289. Bright is never below the base,
            // so the unsigned difference in At() cannot wrap.
            m_bright[i] = std::min(255u, (5 * m_base[i] + other) / 3);
        }
    }

    uint32_t Alpha(uint32_t coverage) const {
        // The division needs low < coverage < high, so its divisor is never 0; equal levels make a
        // hard step. Coverage 0 gives alpha 0 at any levels, which block 1 of Build() depends on.
        if (coverage <= m_alphaLevels.low)
            return 0;
        if (coverage < m_alphaLevels.high)
            return (coverage - m_alphaLevels.low) * m_alpha / uint32_t(m_alphaLevels.high - m_alphaLevels.low);
        return m_alpha;
    }

    FntRgba At(uint32_t coverage) const {
        FntRgba p = {{}, Alpha(coverage)};
        const uint32_t cLo = m_colorLevels.low;
        const uint32_t cHi = m_colorLevels.high;
        const uint32_t aHi = m_alphaLevels.high;
        // Each division runs only when its upper level exceeds its lower one, whatever order the
        // levels come in. With base 153, dark 76, aHi 64 and cLo 128, coverage 96 gives 76 + 77 x
        // 32 / 64 = 114.
        for (int i = 0; i < 3; ++i) {
            if (coverage > cLo)
                p.c[i] = coverage < cHi ? m_base[i] + (m_bright[i] - m_base[i]) * (coverage - cLo) / (cHi - cLo)
                                        : m_bright[i];
            else
                p.c[i] = coverage > aHi ? m_dark[i] + (m_base[i] - m_dark[i]) * (coverage - aHi) / (cLo - aHi)
                                        : m_dark[i];
        }
        return p;
    }

private:
    FntLevels m_alphaLevels;
    FntLevels m_colorLevels;
    uint32_t m_base[3];
    uint32_t m_dark[3];
    uint32_t m_bright[3];
    uint32_t m_alpha;
};

void CFntRamp::Build(FFntColorPacker packer) {
    const CFntRampCurve curve(m_argb, m_alpha, m_color);
    for (uint32_t c = 0; c < 256; ++c) {
        const FntRgba plain = curve.At(c);
        m_ramp[FONT_RAMP_NORMAL + c] = packer(m_format, FntColorArgb(plain));
        for (uint32_t k = 0; k < 16; ++k) {
            // The share of the background that passes both layers. With alpha levels {0, 255} and
            // an opaque colour, k = 4 and c = 64 leave 191 x 191 / 255 = 143, so alpha 112.
            const uint32_t j = (255 - curve.Alpha(16 * k)) * (255 - plain.a) / 255;
            FntRgba over = plain;
            over.a = 255 - j;
            // Black adds no light, so only the glyph's share of the new alpha stays in each
            // channel. over.a is never below plain.a, which keeps channels within 255; at alpha 0
            // the colour is left alone, so block 1 still equals block 0.
            for (int i = 0; over.a && i < 3; ++i)
                over.c[i] = plain.c[i] * plain.a / over.a;
            m_ramp[256 * (k + 1) + c] = packer(m_format, FntColorArgb(over));
        }
        ASSERT(m_ramp[FONT_RAMP_BLENDED_BLACK + c] == m_ramp[FONT_RAMP_NORMAL + c]);
    }
}

}  // namespace

const uint32_t* FntColorGetRamp(uint32_t format, uint32_t argb, FntLevels alpha, FntLevels color) {
    const CFntRampKey key(format, argb, alpha, color);
    CFntRampTable& table = FntColorTable();
    CFntRamp* ramp = table.Find(key);
    // Build() fills all 4352 entries before the ramp enters the table, so a search never finds a
    // half-built one.
    if (!ramp) {
        ramp = new CFntRamp(key);
        ramp->Build(s_packer);
        table.Add(ramp);
    }
    ramp->m_unusedFrames = 0;
    // The table keeps ownership: the pointer is good until a purge frees the ramp.
    return ramp->m_ramp;
}

void FntColorSetPacker(FFntColorPacker packer) {
    s_packer = packer ? packer : FntColorPackDefault;
}

void FntColorPurge(bool all) {
    CFntRampTable& table = FntColorTable();
    for (CFntRamp* ramp = table.Head(); ramp;) {
        // Fetched first, because ramp may be deleted below.
        CFntRamp* next = table.Next(ramp);
        // The count rises before the test, so a ramp survives 6000 calls after its last use and
        // goes on the 6001st.
        if (all || ++ramp->m_unusedFrames > FONT_RAMP_MAX_UNUSED_FRAMES)
            delete ramp;
        ramp = next;
    }
}
