// Glyph records: the nibble code, its decoder and the operations on a record.

#include "Engine/Gr/GrGlyph.h"

#include "Core/Platform/Common/Log.h"

#include <algorithm>

// The decoder's steps, inlined into the loops that draw and skip pixels:
// anti-aliased glyphs end a run at nearly every pixel.
#define FNT_RLE_INLINE [[gnu::always_inline]] inline

const uint8_t FNT_RLE_LEVELS[16] = {0,   102, 121, 141, 151, 165, 175, 189,
                                    198, 206, 214, 222, 231, 239, 247, 255};

// Zeroing m_remaining is what stops the decoder, because the pixel readers test it first; m_failed
// tells this stop from a normal end.
void FntRle::Fail() {
    m_failed = true;
    m_remaining = 0;
    m_spanCount = 0;
}

// Takes the low nibble first, then the high one, and only then moves to the next byte: 0x21 gives
// 1, then 2. At the end of the data it returns 0, which only m_failed tells from a stored 0.
FNT_RLE_INLINE uint32_t FntRle::ReadNibble() {
    if (m_pos >= m_term) {
        Fail();
        return 0;
    }
    if (!m_lowTaken) {
        m_lowTaken = true;
        return *m_pos & 0xF;
    }
    m_lowTaken = false;
    return *m_pos++ >> 4;
}

// Values below 8 take one nibble. Otherwise the first gives the low three bits and the second the
// rest: 9, 2 gives 1 + 16 = 17. The largest value is 7 + 120 = 127.
uint32_t FntRle::ReadSmall() {
    const uint32_t n = ReadNibble();
    return n < 8 ? n : (n - 8) + 8 * ReadNibble();
}

// Each nibble of 15 asks for one more to add: 3 gives 4, 15, 0 gives 16, and 15, 15, 3 gives 16 +
// 15 + 3 = 34. A run is thus at least one pixel long.
FNT_RLE_INLINE uint32_t FntRle::ReadRunLength() {
    uint32_t n = ReadNibble();
    uint32_t length = n + 1;
    while (n == 15 && !m_failed) {
        n = ReadNibble();
        length += n;
    }
    return length;
}

// Two-level records store lengths only, as the value flips between 0 and 255 with each run.
// Anti-aliased records store a level per run, and only levels 0 and 15 are followed by a length;
// the others cover one pixel.
FNT_RLE_INLINE void FntRle::ReadRun() {
    uint32_t count = 1;
    if (m_rleType == FNT_RLE_ANTI_ALIASED) {
        const uint32_t level = ReadNibble();
        m_value = FNT_RLE_LEVELS[level];
        if (level == 0 || level == 15)
            count = ReadRunLength();
    } else {
        m_value = uint8_t(255 - m_value);
        count = ReadRunLength();
    }
    if (m_failed || count > m_remaining)
        Fail();
    else
        m_spanCount = count;
}

bool FntRle::Init(const uint8_t* record, const uint8_t* term) {
    *this = FntRle();
    m_pos = record;
    m_term = term;
    m_top = ReadSmall();
    m_width = ReadSmall() + 1;
    m_height = ReadSmall() + 1;
    // Both sides are 1 to 128, so the product is at least 1 and at most 16384.
    m_remaining = m_width * m_height;
    m_rleType = ReadNibble();
    if (m_rleType != FNT_RLE_TWO_LEVEL_CLEAR && m_rleType != FNT_RLE_TWO_LEVEL_OPAQUE &&
        m_rleType != FNT_RLE_ANTI_ALIASED)
        Fail();
    if (m_failed)
        return false;
    // ReadRun flips the value before its first use, so this starts at the opposite: type 0 starts
    // at 255 and its first run is 0, type 15 the other way round. Anti-aliased runs overwrite it.
    m_value = uint8_t(255 - FNT_RLE_LEVELS[m_rleType]);
    ReadRun();
    return !m_failed;
}

FNT_RLE_INLINE bool FntRle::NextPixel(uint8_t* value) {
    if (!m_remaining)
        return false;
    *value = m_value;
    --m_spanCount;
    --m_remaining;
    // The next run is loaded as soon as one ends, so m_spanCount is above zero while pixels
    // remain. Nothing is read after the last pixel, which keeps End at the end of the record.
    if (!m_spanCount && m_remaining)
        ReadRun();
    return true;
}

bool FntRle::ReadPixel(uint8_t* value) {
    return NextPixel(value);
}

bool FntRle::DrawLarger(uint8_t* dest, uint32_t count) {
    uint8_t value;
    for (uint32_t i = 0; i < count; ++i) {
        if (!NextPixel(&value))
            return false;
        dest[i] = std::max(dest[i], value);
    }
    return true;
}

bool FntRle::ReadSpan(uint8_t* value, uint32_t* count) {
    if (!m_remaining)
        return false;
    *value = m_value;
    *count = m_spanCount;
    m_remaining -= m_spanCount;
    m_spanCount = 0;
    if (m_remaining)
        ReadRun();
    return true;
}

bool FntRle::Skip(uint32_t pixels) {
    // Taken before the clamp below, which would make the comparison true every time.
    const bool fits = pixels <= m_remaining;
    pixels = std::min(pixels, m_remaining);
    while (pixels) {
        const uint32_t step = std::min(pixels, m_spanCount);
        m_spanCount -= step;
        m_remaining -= step;
        pixels -= step;
        if (!m_spanCount && m_remaining)
            ReadRun();
        // A failed ReadRun leaves m_spanCount at 0, so without this return step would stay 0 and
        // the loop would not end.
        if (m_failed)
            return false;
    }
    return fits;
}

namespace {

// Decoder over the record at offset; false when offset is outside the data
// or the header is malformed.
bool FntGlyphOpen(FntRle* rle, const FntRangeData& range, uint32_t offset) {
    if (offset >= range.bytes)
        return false;
    return rle->Init(range.data + offset, range.data + range.bytes);
}

void FntGlyphFullProfile(FntProfile* profile, uint32_t width) {
    for (int q = 0; q < 4; ++q) {
        profile->left[q] = 0;
        profile->width[q] = width;
    }
    profile->profiled = 0;
}

}  // namespace

uint32_t FntGlyphRecordBytes(const FntRangeData& range, uint32_t offset) {
    FntRle rle;
    // Skipping exactly every pixel walks the whole record, so End then gives its length, with a
    // half-used last byte counted in full.
    if (!FntGlyphOpen(&rle, range, offset) || !rle.Skip(rle.Width() * rle.Height()))
        return 0;
    return uint32_t(rle.End() - (range.data + offset));
}

FntGlyphDims FntGlyphSize(const FntRangeData& range, const FntGlyph& entry) {
    FntRle rle;
    if (!FntGlyphOpen(&rle, range, entry.offset))
        return {0, 0};
    return {rle.Width(), rle.Height()};
}

bool FntGlyphProfile(FntGlyph* entry, const FntRangeData& range, uint32_t fontHeight,
                     uint8_t threshold, bool letter) {
    FntRle rle;
    const bool opened = FntGlyphOpen(&rle, range, entry->offset);
    FntGlyphFullProfile(&entry->profile, opened ? rle.Width() : 0);
    if (!opened || !letter)
        return opened;
    uint32_t minimum[4] = {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};
    uint32_t maximum[4] = {};
    const uint32_t lineHeight = std::max(fontHeight, 1u);
    uint8_t value;
    for (uint32_t r = 0; r < rle.Height(); ++r) {
        // Rows count from the top of the line: at line height 16, line row 5 is in quarter 20 / 16
        // = 1. Rows below the line height go to the last quarter.
        const uint32_t q = std::min(4 * (rle.Top() + r) / lineHeight, 3u);
        for (uint32_t c = 0; c < rle.Width() && rle.ReadPixel(&value); ++c) {
            if (value < threshold)
                continue;
            minimum[q] = std::min(minimum[q], c);
            maximum[q] = std::max(maximum[q], c);
        }
    }
    // The column loop just stops when the decoder fails, so the failure is picked up here, before
    // partial extents reach the profile.
    if (rle.Failed()) {
        FntGlyphFullProfile(&entry->profile, rle.Width());
        return false;
    }
    for (int q = 0; q < 4; ++q) {
        entry->profile.left[q] = minimum[q];
        // A quarter without ink gets width 0 and keeps UINT32_MAX as its left, so left has a
        // meaning only when width is above zero.
        entry->profile.width[q] = minimum[q] == UINT32_MAX ? 0 : maximum[q] - minimum[q] + 1;
    }
    entry->profile.profiled = 1;
    return true;
}

bool FntGlyphDraw(const FntGlyph& entry, const FntRangeData& range, uint8_t* dest,
                  uint32_t destStride, const FntRect& clip) {
    FntRle rle;
    if (!FntGlyphOpen(&rle, range, entry.offset))
        return false;
    const int32_t top = int32_t(rle.Top());
    const int32_t width = int32_t(rle.Width());
    const int32_t rowStart = std::max(clip.top, top);
    const int32_t rowEnd = std::min(clip.bottom, top + int32_t(rle.Height()));
    const int32_t colStart = std::max(clip.left, 0);
    const int32_t colEnd = std::min(clip.right, width);
    if (rowStart >= rowEnd || colStart >= colEnd)
        return true;
    // Moves to the first visible pixel; the decoder can only go forward, so clipped pixels have to
    // be decoded too.
    rle.Skip(uint32_t((rowStart - top) * width + colStart));
    for (int32_t r = rowStart; r < rowEnd; ++r) {
        uint8_t* row = dest + ptrdiff_t(r - clip.top) * destStride - clip.left;
        rle.DrawLarger(row + colStart, uint32_t(colEnd - colStart));
        // Passes the hidden end of this row and the hidden start of the next: for width 10 and
        // columns 2 to 7 that is 3 + 2. After the glyph's last row this can exceed what is left,
        // so the result is not used.
        rle.Skip(uint32_t(width - colEnd + colStart));
    }
    return !rle.Failed();
}

bool FntRangeScan(const FntRangeData& range, uint32_t charCount, TFArray<uint32_t>* offsets) {
    offsets->SetCount(0);
    for (uint32_t offset = 0; offset < range.bytes;) {
        // Records store no length, so each one is decoded to find where the next begins. A valid
        // record has at least one byte, so the loop moves forward.
        const uint32_t bytes = FntGlyphRecordBytes(range, offset);
        const char* fault = !bytes ? "malformed glyph record" : nullptr;
        if (offsets->Count() >= charCount)
            fault = "more glyph records than characters";
        if (fault) {
            LogMsg(LOG_SEVERITY_ERROR, "Font range of %u characters refused: %s at byte %u.", charCount,
                   fault, offset);
            offsets->SetCount(0);
            return false;
        }
        offsets->Add(offset);
        offset += bytes;
    }
    return true;
}
