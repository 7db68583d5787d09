/*
 * Decodes and encodes 8-bit BMP run-length data. The decoder reads byte pairs and passes each run,
 * literal or escape to CBmpRleDecoder, whose position only moves forward and which writes a colour
 * for every pixel it passes, skipped ones included. The encoder walks each row once, gathers
 * literals until a long enough run or the row's end, and closes the row with an escape.
 */
#include "Engine/Gr/Img/ImgBmp.h"

#include "Engine/Gr/Img/ImgFileBytes.h"

#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t BMP_RLE_MAX_RUN = 255;
// Being even, a full chunk of literals needs no padding byte.
constexpr uint32_t BMP_RLE_MAX_LITERALS = 254;
constexpr uint32_t BMP_RLE_MIN_RUN = 4;
// After a zero byte the values 0, 1 and 2 are escapes, so an absolute run cannot be shorter than
// three.
constexpr uint32_t BMP_RLE_MIN_ABSOLUTE = 3;
constexpr uint8_t BMP_RLE_END_OF_LINE = 0;
constexpr uint8_t BMP_RLE_END_OF_BITMAP = 1;
constexpr uint8_t BMP_RLE_DELTA = 2;
constexpr uint8_t BMP_RLE_FILL_INDEX = 255;

// The decoder's position runs over the stored pixels, row by row from the
// bottom; pixels past a row that data filled are dropped until the row's
// end-of-line escape comes.
class CBmpRleDecoder {
public:
    // Without a palette m_palette points into the object itself, so a copy would still refer to
    // the original's table. Both sides must be nonzero, as Row and Column divide by the width.
    CBmpRleDecoder(const ImgBmpPalette* palette, uint8_t* bits, ImgDims dims)
        : m_palette(palette), m_bits(bits), m_dims(dims), m_total(uint64_t(dims.x) * dims.y) {
        if (!palette) {
            MemZero(&m_indices, sizeof(m_indices));
            for (uint32_t i = 0; i < 256; ++i)
                m_indices.entries[i][0] = uint8_t(i);
            m_palette = &m_indices;
        }
        m_skipColor = palette ? palette->entries[BMP_RLE_FILL_INDEX] : m_indices.entries[0];
    }

    bool Done() const { return m_position >= m_total; }

    void Pixel(uint8_t index) {
        // With width 4, a run of six stores four pixels. The position is then in row 1 while
        // m_lineRow is still 0, so the last two are dropped.
        if (Done() || Row() != m_lineRow)
            return;
        Store(m_position++, m_palette->entries[index]);
    }

    void EndOfLine() {
        // A row filled exactly has already moved the position to the next row; the escape only
        // records that, or a whole extra row would be filled.
        if (!Column() && Row() != m_lineRow) {
            m_lineRow = Row();
            return;
        }
        // With width 4 and position 2, pixels 2 and 3 get entry 255 and the position becomes 4.
        const uint64_t next = (Row() + 1) * m_dims.x;
        Fill(next < m_total ? next : m_total, m_palette->entries[BMP_RLE_FILL_INDEX]);
        m_lineRow = Row();
    }

    void EndOfBitmap() { Fill(m_total, m_palette->entries[BMP_RLE_FILL_INDEX]); }

    // dx pixels right (not past the row's end) and dy rows up.
    void Delta(uint32_t dx, uint32_t dy) {
        const uint64_t x = Column() + dx < m_dims.x ? Column() + dx : m_dims.x;
        const uint64_t target = (Row() + dy) * m_dims.x + x;
        Fill(target < m_total ? target : m_total, m_skipColor);
        m_lineRow = Row();
    }

private:
    uint64_t Row() const { return m_position / m_dims.x; }
    uint64_t Column() const { return m_position % m_dims.x; }

    void Store(uint64_t position, const uint8_t* color) {
        // Position 0 is the bottom left pixel, so the row is mirrored for the top-down bits.
        const uint64_t row = m_dims.y - 1 - position / m_dims.x;
        MemCopy(m_bits + 3 * (row * m_dims.x + position % m_dims.x), color, 3);
    }

    // Callers cut end to m_total, which keeps Store inside the image.
    void Fill(uint64_t end, const uint8_t* color) {
        for (; m_position < end; ++m_position)
            Store(m_position, color);
    }

    const ImgBmpPalette* m_palette;
    ImgBmpPalette m_indices;
    const uint8_t* m_skipColor;
    uint8_t* m_bits;
    ImgDims m_dims;
    uint64_t m_total;
    uint64_t m_position = 0;
    uint64_t m_lineRow = 0;  // the row the last end-of-line escape reached
};

// Literal bytes: three or more as an absolute run, fewer as runs of one.
void ImgBmpRlePutLiterals(ImgFileSink* sink, const uint8_t* bytes, uint32_t count) {
    // The literals 7 8 9 become 0 3 7 8 9 0, the last byte padding the odd count; 7 8 alone become
    // 1 7 1 8.
    if (count >= BMP_RLE_MIN_ABSOLUTE) {
        sink->Put(0);
        sink->Put(uint8_t(count));
        sink->Put(bytes, count);
        if (count & 1)
            sink->Put(0);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        sink->Put(1);
        sink->Put(bytes[i]);
    }
}

}  // namespace

void ImgBmpRleDecode(const uint8_t* data, uint64_t bytes, const ImgBmpPalette* palette, uint8_t* bits,
                     ImgDims dims) {
    if (!dims.x || !dims.y)
        return;
    CBmpRleDecoder decoder(palette, bits, dims);
    ImgFileReader reader = {data, bytes, 0};
    // Past the data every pair reads as an end-of-line escape, which fills
    // a row or records one, so the loop ends.
    while (!decoder.Done()) {
        const uint8_t count = reader.Byte();
        const uint8_t value = reader.Byte();
        if (count) {
            for (uint32_t i = 0; i < count; ++i)
                decoder.Pixel(value);
        } else if (value == BMP_RLE_END_OF_LINE) {
            decoder.EndOfLine();
        } else if (value == BMP_RLE_END_OF_BITMAP) {
            decoder.EndOfBitmap();
        } else if (value == BMP_RLE_DELTA) {
            // Read ahead of the call so that dx surely comes before dy; C++ does not fix the order
            // in which arguments are evaluated.
            const uint8_t dx = reader.Byte();
            decoder.Delta(dx, reader.Byte());
        } else {
            // Bytes of dropped pixels are still read, which keeps the reader in step with the
            // pairs that follow.
            for (uint32_t i = 0; i < value; ++i)
                decoder.Pixel(reader.Byte());
            if (value & 1)
                reader.Byte();
        }
    }
}

uint64_t ImgBmpRleEncode(const uint8_t* bits, ImgDims dims, uint8_t* dest, uint64_t destBytes) {
    ImgFileSink sink = {dest, destBytes, 0};
    for (uint32_t y = dims.y; y-- > 0;) {
        const uint8_t* row = bits + uint64_t(y) * dims.x;
        uint32_t literalStart = 0;
        uint32_t literals = 0;
        for (uint32_t x = 0; x < dims.x;) {
            const uint32_t run = ImgFileCountRun(row + x, dims.x - x, 1, 1, BMP_RLE_MAX_RUN);
            if (run >= BMP_RLE_MIN_RUN) {
                // Pending literals lie before the run and must be written first.
                ImgBmpRlePutLiterals(&sink, row + literalStart, literals);
                literals = 0;
                sink.Put(uint8_t(run));
                sink.Put(row[x]);
                x += run;
                continue;
            }
            if (!literals)
                literalStart = x;
            // Only one byte of a short run is taken, and counting starts again at the next. The
            // row 5 5 5 5 9 is coded 4 5 1 9, then its closing escape.
            ++literals;
            ++x;
            // Literals are flushed at the row's end, so none carries over into the next row.
            if (literals == BMP_RLE_MAX_LITERALS || x == dims.x) {
                ImgBmpRlePutLiterals(&sink, row + literalStart, literals);
                literals = 0;
            }
        }
        sink.Put(0);
        // The top row, y = 0, is coded last and ends the bitmap instead of a line.
        sink.Put(y ? BMP_RLE_END_OF_LINE : BMP_RLE_END_OF_BITMAP);
    }
    return sink.length;
}
