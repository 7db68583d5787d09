// Range files as they come from the archive: scanned into records, each
// measured, profiled and drawn, the whole range counted into a histogram.
// Accepted ranges must decode every record they listed, and the histogram
// must count every pixel of them.
#include "Engine/Gr/GrGlyph.h"
#include "Engine/Gr/GrGlyphHist.h"

#include "Core/Platform/Common/Error.h"

#include <cstdlib>
#include <vector>

namespace {

void GrGlyphRangeFuzzIgnoreAssert(const char*, const char*, unsigned) {}

// Draws the record clipped by seed into a buffer of its line; answers its
// pixel count, 0 when it does not decode.
uint64_t GrGlyphRangeFuzzRecord(const FntRangeData& range, uint32_t offset, uint8_t seed) {
    FntGlyph entry = {};
    entry.offset = offset;
    const FntGlyphDims dims = FntGlyphSize(range, entry);
    FntGlyphProfile(&entry, range, 1 + seed % 64, seed, seed & 1);
    const int32_t lineHeight = 256;
    std::vector<uint8_t> line(size_t(dims.width) * lineHeight);
    const FntRect clip = {seed % 3, seed % 5, int32_t(dims.width) - seed % 2, lineHeight};
    if (!FntGlyphDraw(entry, range, line.data(), dims.width, clip))
        return 0;
    return uint64_t(dims.width) * dims.height;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(GrGlyphRangeFuzzIgnoreAssert);
    return 0;
}

// Input: character count, a seed, then the range data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const FntRangeData range = {data + 2, uint32_t(size - 2)};
    TFArray<uint32_t> offsets;
    const bool accepted = FntRangeScan(range, data[0], &offsets);
    uint64_t pixels = 0;
    for (uint32_t offset : offsets) {
        const uint64_t drawn = GrGlyphRangeFuzzRecord(range, offset, data[1]);
        if (!drawn)
            abort();  // a listed record must decode
        pixels += drawn;
    }
    FntHist hist;
    const bool whole = hist.Build(range);
    uint64_t counted = 0;
    for (uint32_t v = 0; v < 256; ++v)
        counted += hist.Count(uint8_t(v));
    if (accepted && (!whole || counted != pixels))
        abort();  // an accepted range counts whole
    hist.Percentile(data[1], 255, data[1] % 101);
    hist.Peak(0, data[1]);
    if (!accepted && range.bytes)
        GrGlyphRangeFuzzRecord(range, data[1] % range.bytes, data[1]);
    return 0;
}
