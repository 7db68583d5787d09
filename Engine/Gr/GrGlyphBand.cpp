// Clipping, bands, page plans and band quads.

#include "Engine/Gr/GrGlyphBand.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Power of two at or above value, at least 4.
uint32_t FntBandRound(uint32_t value) {
    // bit_ceil(0) is 1, so an empty size also becomes 4.
    return std::max(std::bit_ceil(value), 4u);
}

uint32_t FntBandLevels(FntGlyphDims dims) {
    return std::max(MathHighBitPos(dims.width), MathHighBitPos(dims.height)) + 1;
}

// A clip edge in pixels, held inside the reach of the bitmap.
int32_t FntBandEdge(double value) {
    // Clamped before the cast, because converting a double outside the range of int32_t is
    // undefined.
    return int32_t(std::clamp(value, -1e9, 1e9));
}

}  // namespace

// Bitmap rows run down while y grows up, so the area's lower edge cuts clip.bottom and its upper
// edge cuts clip.top. The rounding keeps pixels that are partly visible: at one unit per pixel,
// maxX 7.5 gives right 8.
void FntBand::ClipTo(float height, Vec2 position, const FntArea& area, FntGlyphDims bitmapDims) {
    m_clip = {0, 0, int32_t(bitmapDims.width), int32_t(bitmapDims.height)};
    if (!bitmapDims.width || !bitmapDims.height)
        return;
    const double bw = bitmapDims.width;
    const double bh = bitmapDims.height;
    const double h = height;
    const double w = h * bw / bh;
    // Both are divisors below; the clip stays the whole bitmap in this case.
    if (w == 0 || h == 0)
        return;
    const double x = position.x;
    const double y = position.y;
    if (x < area.minX)
        m_clip.left = FntBandEdge(std::floor((area.minX - x) * bw / w));
    if (area.maxX < x + w)
        m_clip.right = FntBandEdge(std::ceil(bw * std::max(area.maxX - x, 0.0) / w));
    if (y < area.minY)
        m_clip.bottom = FntBandEdge(bh - std::floor((area.minY - y) * bh / h));
    if (area.maxY < y + h)
        m_clip.top = FntBandEdge(std::floor((y + h - area.maxY) * bh / h));
    // An empty or inverted clip becomes all zero, so the sizes taken from it later are never
    // negative.
    if (m_clip.left >= m_clip.right || m_clip.top >= m_clip.bottom)
        m_clip = {};
}

// One buffer holds a table of level pointers, then the levels back to back, with sides halved down
// to 1: 32 x 16 needs 512 + 128 + 32 + 8 + 2 + 1 = 683 bytes of pixels. The table holds addresses
// inside this buffer, so it has to be rebuilt whenever the storage changes.
void FntBand::Allocate() {
    size_t bytes = m_levels * sizeof(uint8_t*);
    for (uint32_t l = 0; l < m_levels; ++l)
        bytes += size_t(std::max(m_bandDims.width >> l, 1u)) * std::max(m_bandDims.height >> l, 1u);
    m_buffer.SetCount(uint32_t(bytes));
    uint8_t** table = reinterpret_cast<uint8_t**>(m_buffer.Ptr());
    uint8_t* pixels = m_buffer.Ptr() + m_levels * sizeof(uint8_t*);
    for (uint32_t l = 0; l < m_levels; ++l) {
        table[l] = pixels;
        pixels += size_t(std::max(m_bandDims.width >> l, 1u)) * std::max(m_bandDims.height >> l, 1u);
    }
}

void FntBand::Setup(float height, Vec2 position, const FntArea& area, FntGlyphDims bitmapDims) {
    ClipTo(height, position, area, bitmapDims);
    // Leaves room for a border column on each side and one extra row: a 20 x 10 clip needs 22 x 11
    // and gets 32 x 16. ClipTo must run first.
    m_bandDims.width = FntBandRound(uint32_t(std::min(m_clip.right - m_clip.left + 2, 256)));
    m_bandDims.height = FntBandRound(uint32_t(std::min(m_clip.bottom - m_clip.top + 1, 256)));
    m_levels = FntBandLevels(m_bandDims);
    Allocate();
}

uint8_t* FntBand::Level(uint32_t level) const {
    if (level >= m_levels)
        return nullptr;
    return reinterpret_cast<uint8_t* const*>(m_buffer.Ptr())[level];
}

uint8_t* FntBand::Clear(FntGlyphDims dims) {
    uint8_t* level = Level(0);
    // Clears one packed run, not rows of the band's width: {20, 10} clears the first 200 bytes,
    // which fits pixels stored with dims.width as their stride.
    if (level)
        memset(level, 0, size_t(std::min(dims.width, m_bandDims.width)) * std::min(dims.height, m_bandDims.height));
    return level;
}

bool FntBand::GetBand(uint32_t index, FntGlyphDims* dims, FntRect* rect, int32_t* nextLeft) const {
    // Bands advance one column less than their width, so neighbours share a column, and the first
    // starts one column before the clip: with width 256 the bands start at -1, 254 and 509 from
    // clip.left.
    const int64_t step = int64_t(m_bandDims.width) - 1;
    const int64_t left = m_clip.left + int64_t(index) * step - 1;
    if (left >= m_clip.right)
        return false;
    int64_t right = left + m_bandDims.width;
    *dims = m_bandDims;
    // The last band ends one column past the clip and may be narrower: for 255 columns the second
    // band covers 254 to 256 and gets width 4.
    if (right > m_clip.right + 1) {
        right = m_clip.right + 1;
        dims->width = FntBandRound(uint32_t(right - left));
    }
    *rect = {int32_t(left), m_clip.top, int32_t(right), m_clip.bottom};
    *nextLeft = int32_t(right - 1);
    return true;
}

FntPlace FntBand::GetPlace(uint32_t index) const {
    const uint32_t perPage = std::max(FONT_MAX_CY / m_bandDims.height, 1u);
    return {index / perPage, 0, (index % perPage) * m_bandDims.height};
}

FntPagePlan FntBand::PlanPages() const {
    const uint32_t bandHeight = m_bandDims.height;
    const uint32_t perPage = std::max(FONT_MAX_CY / bandHeight, 1u);
    // Holds because band heights are powers of two from 4 to 256.
    ASSERT(perPage * bandHeight == FONT_MAX_CY);
    const uint32_t w = uint32_t(m_clip.right - m_clip.left);
    // The border columns make 255 visible columns take two bands, while 254 fit in one. Zero
    // columns still count as one band, so bands - 1 below cannot wrap.
    const uint32_t bands = (w + 255) / 255;
    FntPagePlan plan = {};
    plan.pageCount = (bands + perPage - 1) / perPage;
    const uint32_t onLast = (bands - 1) % perPage + 1;
    // Columns of the last band with its borders: 600 visible columns make three bands, and 602 - 2
    // * 255 = 92 are left for the last.
    uint32_t lastWidth = w + 2;
    if (lastWidth > 256)
        lastWidth = w + 2 - 255 * (bands - 1);
    FntGlyphDims& last = plan.lastDims;
    if (onLast == 1)
        last = {FntBandRound(std::max(std::bit_ceil(lastWidth), bandHeight)), bandHeight};
    else
        last = {256, FntBandRound(onLast * bandHeight)};
    // Keeps the width at no more than 8 times the height: 256 x 8 grows to 256 x 32.
    while (MathHighBitPos(last.width) > MathHighBitPos(last.height) + 3)
        last.height *= 2;
    plan.fullDims = plan.pageCount >= 2 ? FntGlyphDims{256, 256} : last;
    plan.lastLevels = std::min(FntBandLevels(last), m_levels);
    plan.levelsPerPage = plan.pageCount == 1 ? plan.lastLevels : m_levels;
    return plan;
}

namespace {

// Corners go upper left, upper right, lower left, lower right. v0 belongs to the upper edge, as
// bitmap rows run down while y grows up.
void FntGeoQuad(FntVertex* quad, Vec3 at, Vec2 size, const FntRect& uv, FntGlyphDims page) {
    const float u0 = float(uv.left) / float(page.width);
    const float u1 = float(uv.right) / float(page.width);
    const float v0 = float(uv.top) / float(page.height);
    const float v1 = float(uv.bottom) / float(page.height);
    quad[0] = {at.x, at.y + size.y, at.z, u0, v0};
    quad[1] = {at.x + size.x, at.y + size.y, at.z, u1, v0};
    quad[2] = {at.x, at.y, at.z, u0, v1};
    quad[3] = {at.x + size.x, at.y, at.z, u1, v1};
}

}  // namespace

void FntGeoBuild(Vec3 position, const FntArea& area, float height, FntGlyphDims bitmapDims,
                 const FntBand& band, uint32_t bandCount, TFArray<FntVertex>* vertices,
                 TFArray<uint16_t>* indices, TFArray<uint32_t>* pageVertices) {
    const FntPagePlan plan = band.PlanPages();
    vertices->SetCount(4 * bandCount);
    indices->SetCount(6 * bandCount);
    pageVertices->SetCount(plan.pageCount + 1);
    memset(pageVertices->Ptr(), 0, sizeof(uint32_t) * pageVertices->Count());
    Vec3 at = {std::max(position.x, area.minX), std::max(position.y, area.minY), position.z};
    const float s = bitmapDims.height ? height / float(bitmapDims.height) : 0.0f;
    uint32_t lastPage = 0;
    uint32_t local = 0;
    for (uint32_t i = 0; i < bandCount; ++i) {
        FntGlyphDims dims;
        FntRect rect;
        int32_t nextLeft;
        const FntPlace place = band.GetPlace(i);
        ASSERT(place.page >= lastPage);
        // Stops at the first band that does not exist, so bandCount may be too large; the arrays
        // are then cut to the bands already built.
        if (!band.GetBand(i, &dims, &rect, &nextLeft) || place.page < lastPage || place.page >= plan.pageCount) {
            vertices->SetCount(4 * i);  // only the bands that exist
            indices->SetCount(6 * i);
            break;
        }
        // Indices restart on each page. A page holds at most 64 bands of 4 vertices, so they fit
        // in 16 bits.
        if (place.page != lastPage)
            local = 0;
        lastPage = place.page;
        const int32_t bw = rect.right - rect.left;
        const int32_t bh = rect.bottom - rect.top;
        const FntRect uv = {int32_t(place.x), int32_t(place.y), int32_t(place.x) + bw, int32_t(place.y) + bh};
        const FntGlyphDims page = place.page + 1 == plan.pageCount ? plan.lastDims : plan.fullDims;
        // One column less than the band holds, since the neighbour shows the shared one: 256
        // columns at scale 2 give 510 units.
        const Vec2 size = {s * float(bw - 1), s * float(bh)};
        FntGeoQuad(&(*vertices)[4 * i], at, size, uv, page);
        const uint16_t k = uint16_t(local);
        const uint16_t quadIndices[6] = {k, uint16_t(k + 1), uint16_t(k + 2), uint16_t(k + 2), uint16_t(k + 1), uint16_t(k + 3)};
        memcpy(&(*indices)[6 * i], quadIndices, sizeof(quadIndices));
        local += 4;
        (*pageVertices)[place.page + 1] = 4 * (i + 1);
        at.x += size.x;
    }
}
