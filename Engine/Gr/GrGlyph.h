#pragma once
// Glyph records of a range file and the operations on one record: the
// run-length decoder, the record's length and size, its ink profile and
// drawing it into a coverage buffer. Range data comes from files: every
// read stays inside it and a malformed record reports failure.

#include "Core/Collections/Array.h"

#include <cstdint>

// The glyph records of a range, back to back.
struct FntRangeData {
    const uint8_t* data;
    uint32_t bytes;
};

// Left ink column and ink width per quarter of the line height; profiled 0
// for a full-width profile.
struct FntProfile {
    uint32_t left[4];
    uint32_t width[4];
    uint32_t profiled;
};

// One glyph of the glyph table; code 0 marks an empty slot, next 0 ends a
// chain.
struct FntGlyph {
    uint32_t offset;
    FntProfile profile;
    uint32_t rangeIndex;
    uint16_t code;
    uint32_t next;
};

struct FntGlyphDims {
    uint32_t width;
    uint32_t height;
};

// A rectangle in pixels, right and bottom exclusive.
struct FntRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The coverage levels of anti-aliased runs.
extern const uint8_t FNT_RLE_LEVELS[16];

enum : uint32_t {
    FNT_RLE_TWO_LEVEL_CLEAR = 0x0,
    FNT_RLE_ANTI_ALIASED = 0x1,
    FNT_RLE_TWO_LEVEL_OPAQUE = 0xF,
};

// Decodes one record. A record whose type is unknown, that reads past the
// range data or whose runs cover more pixels than the glyph has fails: it
// yields no more pixels and Failed answers true.
class FntRle {
public:
    // Reads the header and the first run of the record at record; term is
    // the end of the range data.
    bool Init(const uint8_t* record, const uint8_t* term);
    // False when no pixel is left.
    bool ReadPixel(uint8_t* value);
    // The next count pixels drawn as max(dest, pixel); false when the
    // glyph ends or fails first (the pixels read so far are drawn).
    bool DrawLarger(uint8_t* dest, uint32_t count);
    // The rest of the current run at once; false when no pixel is left.
    bool ReadSpan(uint8_t* value, uint32_t* count);
    // False when the glyph ends first (then every pixel is skipped).
    bool Skip(uint32_t pixels);
    // The byte after the record.
    const uint8_t* End() const { return m_pos + (m_lowTaken ? 1 : 0); }
    bool Failed() const { return m_failed; }

    uint32_t Top() const { return m_top; }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }

private:
    bool NextPixel(uint8_t* value);
    uint32_t ReadNibble();
    uint32_t ReadSmall();
    uint32_t ReadRunLength();
    void ReadRun();
    void Fail();

    const uint8_t* m_pos = nullptr;
    const uint8_t* m_term = nullptr;
    bool m_lowTaken = false;
    bool m_failed = false;
    uint32_t m_top = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_remaining = 0;
    uint32_t m_spanCount = 0;
    uint8_t m_value = 0;
    uint32_t m_rleType = 0;
};

// Length of the record at offset; 0 when it is malformed or offset lies
// outside the data.
uint32_t FntGlyphRecordBytes(const FntRangeData& range, uint32_t offset);
// (0, 0) for a malformed record.
FntGlyphDims FntGlyphSize(const FntRangeData& range, const FntGlyph& entry);
// Fills the entry's profile: full width for a non-letter or a malformed
// record (then false), else the ink of pixels of at least threshold per
// quarter of fontHeight.
bool FntGlyphProfile(FntGlyph* entry, const FntRangeData& range, uint32_t fontHeight,
                      uint8_t threshold, bool letter);
// Draws the glyph as max(destination, coverage); dest is where glyph
// column clip.left of line row clip.top lands. False for a malformed record.
bool FntGlyphDraw(const FntGlyph& entry, const FntRangeData& range, uint8_t* dest,
                  uint32_t destStride, const FntRect& clip);
// The record offsets of a range of charCount characters. A malformed record
// or more records than characters fails the whole range with one error
// line; offsets is then empty.
bool FntRangeScan(const FntRangeData& range, uint32_t charCount, TFArray<uint32_t>* offsets);
