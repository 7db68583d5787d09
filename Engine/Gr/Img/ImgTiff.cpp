/*
 * Reads and writes TIFF files that hold one uncompressed image of 32-bit floats, one sample per
 * pixel, in little-endian order. Reading first gathers the known directory entries without judging
 * them, then ImgTiffReadImage checks their values; the probe and the decoder both repeat this from
 * the file's bytes and share no state. The decoder then copies the strips into the level. The
 * writer produces one fixed layout: header, directory, then all the rows as a single strip.
 */
#include "Engine/Gr/Img/ImgTiff.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t IMG_TIFF_HEADER_BYTES = 8;
constexpr uint32_t IMG_TIFF_MAGIC = 42;
constexpr uint32_t IMG_TIFF_ENTRY_BYTES = 12;
constexpr uint32_t IMG_TIFF_VALUE_BYTES = 4;

enum : uint32_t {
    IMG_TIFF_TAG_WIDTH = 256,
    IMG_TIFF_TAG_HEIGHT = 257,
    IMG_TIFF_TAG_BITS_PER_SAMPLE = 258,
    IMG_TIFF_TAG_COMPRESSION = 259,
    IMG_TIFF_TAG_PHOTOMETRIC = 262,
    IMG_TIFF_TAG_STRIP_OFFSETS = 273,
    IMG_TIFF_TAG_SAMPLES_PER_PIXEL = 277,
    IMG_TIFF_TAG_ROWS_PER_STRIP = 278,
    IMG_TIFF_TAG_STRIP_BYTE_COUNTS = 279,
    IMG_TIFF_TAG_SAMPLE_FORMAT = 339,
};

enum : uint32_t {
    IMG_TIFF_TYPE_SHORT = 3,
    IMG_TIFF_TYPE_LONG = 4,
};

constexpr uint32_t IMG_TIFF_BITS_FLOAT = 32;
constexpr uint32_t IMG_TIFF_COMPRESSION_NONE = 1;
constexpr uint32_t IMG_TIFF_PHOTOMETRIC_BLACK_IS_ZERO = 1;
constexpr uint32_t IMG_TIFF_SAMPLE_FORMAT_FLOAT = 3;
// The values a file gets when it leaves a tag out.
constexpr uint32_t IMG_TIFF_DEFAULT_BITS = 1;
constexpr uint32_t IMG_TIFF_DEFAULT_COMPRESSION = 1;
constexpr uint32_t IMG_TIFF_DEFAULT_SAMPLES = 1;
constexpr uint32_t IMG_TIFF_DEFAULT_SAMPLE_FORMAT = 1;

// The writer's layout.
constexpr uint32_t IMG_TIFF_SAVE_DIRECTORY = 8;
// Must equal the number of rows filled in ImgTiffSave's table, because it is also the count
// written to the file.
constexpr uint32_t IMG_TIFF_SAVE_ENTRIES = 10;
// Must leave room for the header (8), the entry count (2), ten entries (120) and the next
// directory's offset (4), which end at byte 134. Another entry would take 12 more.
constexpr uint32_t IMG_TIFF_SAVE_PIXELS = 146;

// Built from single bytes, so neither the address's alignment nor the machine's byte order
// matters.
uint32_t ImgTiffLoadU16(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

uint32_t ImgTiffLoadU32(const uint8_t* bytes) {
    return ImgTiffLoadU16(bytes) | ImgTiffLoadU16(bytes + 2) << 16;
}

void ImgTiffStoreU16(uint8_t* bytes, uint32_t value) {
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
}

// One directory entry; the value bytes are at valueOffset.
struct ImgTiffField {
    // False after the directory is cleared, which is how a tag left out of the file is told from
    // one with value 0.
    bool present;
    uint32_t type;
    uint32_t count;
    // Offset in the file of the entry's last four bytes, which hold the value itself or, for
    // longer arrays, the offset of the elements.
    uint32_t valueOffset;
};

// Only the tags the reader acts on. The photometric tag is written but not kept here, so its value
// in a file has no effect.
struct ImgTiffDirectory {
    ImgTiffField width;
    ImgTiffField height;
    ImgTiffField bitsPerSample;
    ImgTiffField compression;
    ImgTiffField samplesPerPixel;
    ImgTiffField sampleFormat;
    ImgTiffField stripOffsets;
    ImgTiffField rowsPerStrip;
    ImgTiffField stripByteCounts;
};

// Null tells the caller to skip the entry, so unknown tags do not make a file fail.
ImgTiffField* ImgTiffFieldOf(ImgTiffDirectory* directory, uint32_t tag) {
    switch (tag) {
        case IMG_TIFF_TAG_WIDTH: return &directory->width;
        case IMG_TIFF_TAG_HEIGHT: return &directory->height;
        case IMG_TIFF_TAG_BITS_PER_SAMPLE: return &directory->bitsPerSample;
        case IMG_TIFF_TAG_COMPRESSION: return &directory->compression;
        case IMG_TIFF_TAG_SAMPLES_PER_PIXEL: return &directory->samplesPerPixel;
        case IMG_TIFF_TAG_SAMPLE_FORMAT: return &directory->sampleFormat;
        case IMG_TIFF_TAG_STRIP_OFFSETS: return &directory->stripOffsets;
        case IMG_TIFF_TAG_ROWS_PER_STRIP: return &directory->rowsPerStrip;
        case IMG_TIFF_TAG_STRIP_BYTE_COUNTS: return &directory->stripByteCounts;
        default: return nullptr;
    }
}

// The first directory of an "II" file, every entry inside the file.
bool ImgTiffReadDirectory(const uint8_t* data, uint32_t size, ImgTiffDirectory* directory) {
    *directory = {};
    // The size test must come first, as the other tests read the header's bytes. Big-endian files,
    // which begin with "MM", are refused.
    if (size < IMG_TIFF_HEADER_BYTES || data[0] != 'I' || data[1] != 'I' || ImgTiffLoadU16(data + 2) != IMG_TIFF_MAGIC)
        return false;
    // Held in 64 bits so that the sums below cannot wrap for an offset near 4 GB.
    const uint64_t start = ImgTiffLoadU32(data + 4);
    if (start + 2 > size)
        return false;
    const uint32_t entries = ImgTiffLoadU16(data + start);
    // Checks the whole table at once; the loop can then read each entry, and compute its offset in
    // 32 bits, without further tests.
    if (start + 2 + uint64_t(entries) * IMG_TIFF_ENTRY_BYTES > size)
        return false;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t entry = uint32_t(start) + 2 + i * IMG_TIFF_ENTRY_BYTES;
        // Type and count are stored unchecked, for ImgTiffScalar and ImgTiffReadArray to judge. If
        // a tag occurs twice, the later entry wins.
        if (ImgTiffField* field = ImgTiffFieldOf(directory, ImgTiffLoadU16(data + entry)))
            *field = {true, ImgTiffLoadU16(data + entry + 2), ImgTiffLoadU32(data + entry + 4), entry + 8};
    }
    return true;
}

// 0 marks a type the reader does not take; callers must refuse it before loading an element.
uint32_t ImgTiffElementBytes(const ImgTiffField& field) {
    return field.type == IMG_TIFF_TYPE_SHORT ? 2 : field.type == IMG_TIFF_TYPE_LONG ? 4 : 0;
}

uint32_t ImgTiffElement(const uint8_t* bytes, uint32_t elementBytes) {
    return elementBytes == 2 ? ImgTiffLoadU16(bytes) : ImgTiffLoadU32(bytes);
}

// A single SHORT or LONG value, or fallback when the tag is absent.
bool ImgTiffScalar(const uint8_t* data, const ImgTiffField& field, uint32_t fallback, uint32_t* value) {
    *value = fallback;
    // An absent tag is a success with the fallback; only a present but unsuitable one fails.
    if (!field.present)
        return true;
    const uint32_t elementBytes = ImgTiffElementBytes(field);
    // One SHORT or LONG fits in the entry, which is known to be inside the file, so no bounds
    // check is needed. Three bit depths, as an RGB file has, fail here.
    if (!elementBytes || field.count != 1)
        return false;
    *value = ImgTiffElement(data + field.valueOffset, elementBytes);
    return true;
}

// A SHORT or LONG array: in the entry when it fits in 4 bytes, else at the
// offset the entry holds, inside the file.
struct ImgTiffArray {
    // Points into the file's bytes, so the array is usable only as long as they are.
    const uint8_t* elements;
    uint32_t count;
    uint32_t elementBytes;

    // Does not check index; callers compare count with what they need first.
    uint32_t operator[](uint32_t index) const { return ImgTiffElement(elements + index * elementBytes, elementBytes); }
};

bool ImgTiffReadArray(const uint8_t* data, uint32_t size, const ImgTiffField& field, ImgTiffArray* array) {
    array->elementBytes = ImgTiffElementBytes(field);
    array->count = field.count;
    const uint64_t bytes = uint64_t(field.count) * array->elementBytes;
    // Zero bytes means a count of 0 or a type that is neither SHORT nor LONG.
    if (!field.present || !bytes)
        return false;
    uint64_t offset = field.valueOffset;
    // Two SHORTs take 4 bytes and sit in the entry; three take 6, so the entry holds their offset
    // instead.
    if (bytes > IMG_TIFF_VALUE_BYTES)
        offset = ImgTiffLoadU32(data + field.valueOffset);
    // The sum is in 64 bits, so a large offset or count cannot wrap round to pass.
    if (offset + bytes > size)
        return false;
    array->elements = data + offset;
    return true;
}

// The directory of a file this reader takes, and its size.
bool ImgTiffReadImage(const uint8_t* data, uint32_t size, ImgTiffDirectory* directory, ImgDims* dims) {
    // Width and height have no usable default, so both must be present; the fallback 0 given for
    // them below is not reached.
    if (!ImgTiffReadDirectory(data, size, directory) || !directory->width.present || !directory->height.present)
        return false;
    uint32_t bits = 0, compression = 0, samples = 0, sampleFormat = 0;
    // The defaults decide what may be left out: compression and samples per pixel may, while a
    // missing bit depth (1) or sample format (1) fails the final tests.
    return ImgTiffScalar(data, directory->width, 0, &dims->x) && ImgTiffScalar(data, directory->height, 0, &dims->y) &&
           ImgTiffScalar(data, directory->bitsPerSample, IMG_TIFF_DEFAULT_BITS, &bits) &&
           ImgTiffScalar(data, directory->compression, IMG_TIFF_DEFAULT_COMPRESSION, &compression) &&
           ImgTiffScalar(data, directory->samplesPerPixel, IMG_TIFF_DEFAULT_SAMPLES, &samples) &&
           ImgTiffScalar(data, directory->sampleFormat, IMG_TIFF_DEFAULT_SAMPLE_FORMAT, &sampleFormat) &&
           bits == IMG_TIFF_BITS_FLOAT && compression == IMG_TIFF_COMPRESSION_NONE && samples == 1 &&
           sampleFormat == IMG_TIFF_SAMPLE_FORMAT_FLOAT;
}

// Rows per strip, at most the height; 0 for a bad value.
uint32_t ImgTiffRowsPerStrip(const uint8_t* data, const ImgTiffDirectory& directory, uint32_t height) {
    uint32_t rows = 0;
    // Without the tag the whole image is one strip.
    if (!ImgTiffScalar(data, directory.rowsPerStrip, height, &rows))
        return 0;
    // Files may give a huge value to mean a single strip; the cap brings it down to the height.
    return rows < height ? rows : height;
}

// Each strip inside the file and no shorter than its rows, then copied.
const char* ImgTiffCopyStrips(const uint8_t* data, uint32_t size, const ImgTiffDirectory& directory, ImgDims dims,
                              uint8_t* level) {
    // Needs a height above 0, which ImgTiffDecode sees to. Otherwise the cap would give 0 rows,
    // and dims.y - 1 would wrap.
    const uint32_t rowsPerStrip = ImgTiffRowsPerStrip(data, directory, dims.y);
    if (!rowsPerStrip)
        return "invalid TIFF rows per strip";
    // Rounds up: 10 rows at 4 per strip make 9 / 4 + 1 = 3 strips.
    const uint32_t strips = (dims.y - 1) / rowsPerStrip + 1;
    ImgTiffArray offsets{}, byteCounts{};
    if (!ImgTiffReadArray(data, size, directory.stripOffsets, &offsets))
        return "invalid TIFF strip offsets";
    // Byte counts are optional. Without them a strip is only held against the end of the file.
    const bool haveByteCounts = directory.stripByteCounts.present;
    if (haveByteCounts && !ImgTiffReadArray(data, size, directory.stripByteCounts, &byteCounts))
        return "invalid TIFF strip byte counts";
    // Surplus array elements are allowed and ignored.
    if (offsets.count < strips || (haveByteCounts && byteCounts.count < strips))
        return "TIFF strips do not cover the image";
    const uint64_t rowBytes = uint64_t(dims.x) * 4;
    for (uint32_t strip = 0; strip < strips; ++strip) {
        const uint32_t firstRow = strip * rowsPerStrip;
        // The last strip may be shorter: of 10 rows at 4 per strip it holds 2.
        const uint32_t rows = dims.y - firstRow < rowsPerStrip ? dims.y - firstRow : rowsPerStrip;
        const uint64_t bytes = rows * rowBytes;
        if (offsets[strip] + bytes > size)
            return "TIFF strip past the end of the file";
        // A count larger than the rows need is accepted, and the excess is not copied.
        if (haveByteCounts && byteCounts[strip] < bytes)
            return "TIFF strip shorter than its rows";
        // Floats are copied without conversion, which relies on the level holding them in the
        // file's little-endian order. Strips already copied stay in the level when a later one
        // fails.
        MemCopy(level + firstRow * rowBytes, data + offsets[strip], bytes);
    }
    return nullptr;
}

// Every value goes out as a single LONG, so it fits in the entry and no value needs space
// elsewhere.
void ImgTiffWriteEntry(uint8_t* entry, uint32_t tag, uint32_t value) {
    ImgTiffStoreU16(entry, tag);
    ImgTiffStoreU16(entry + 2, IMG_TIFF_TYPE_LONG);
    ImgStoreU32(entry + 4, 1);
    ImgStoreU32(entry + 8, value);
}

}  // namespace

bool ImgTiffReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels) {
    ImgTiffDirectory directory;
    // A local size, because ImgTiffReadImage can fill it in before a later check fails; the
    // caller's outputs change only on success.
    ImgDims fileDims{};
    if (!ImgTiffReadImage(data, size, &directory, &fileDims))
        return false;
    *format = GR_FORMAT_R_32F;
    *dims = fileDims;
    *levels = 1;
    return true;
}

const char* ImgTiffDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                          unsigned platform, uint8_t** levelBits) {
    ASSERT(levels == 1 && format == GR_FORMAT_R_32F);
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    // Tests the asserted condition again, so a wrong call still gets an error text if execution
    // goes on after the assert.
    if (!(levels == 1 && format == GR_FORMAT_R_32F))
        return "TIFF images decode to one R 32F level";
    ImgTiffDirectory directory;
    ImgDims fileDims{};
    if (!ImgTiffReadImage(data, size, &directory, &fileDims))
        return "invalid TIFF file";
    // The copy is laid out by the caller's size, so the file must agree with it exactly.
    if (!(fileDims == dims))
        return "TIFF image size differs from the level's";
    // An empty image succeeds with nothing to copy, and ImgTiffCopyStrips can count on at least
    // one row.
    if (!dims.x || !dims.y)
        return nullptr;
    return ImgTiffCopyStrips(data, size, directory, dims, levelBits[0]);
}

bool ImgTiffSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                 TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags) {
    (void)textureFlags;
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    // Empty images are refused here, although the decoder accepts them.
    if (format != GR_FORMAT_R_32F || levels != 1 || !dims.x || !dims.y)
        return false;
    const uint64_t pixelBytes = uint64_t(dims.x) * dims.y * 4;
    // The 32-bit casts of the sizes below rely on this limit.
    if (IMG_TIFF_SAVE_PIXELS + pixelBytes > MAX_ALLOC)
        return false;
    // Tags stand in ascending order, as TIFF demands of a directory; a new one must go in its
    // place. Rows per strip equal to the height make the pixels one strip.
    const uint32_t entries[IMG_TIFF_SAVE_ENTRIES][2] = {
        {IMG_TIFF_TAG_WIDTH, dims.x},
        {IMG_TIFF_TAG_HEIGHT, dims.y},
        {IMG_TIFF_TAG_BITS_PER_SAMPLE, IMG_TIFF_BITS_FLOAT},
        {IMG_TIFF_TAG_COMPRESSION, IMG_TIFF_COMPRESSION_NONE},
        {IMG_TIFF_TAG_PHOTOMETRIC, IMG_TIFF_PHOTOMETRIC_BLACK_IS_ZERO},
        {IMG_TIFF_TAG_STRIP_OFFSETS, IMG_TIFF_SAVE_PIXELS},
        {IMG_TIFF_TAG_SAMPLES_PER_PIXEL, 1},
        {IMG_TIFF_TAG_ROWS_PER_STRIP, dims.y},
        {IMG_TIFF_TAG_STRIP_BYTE_COUNTS, uint32_t(pixelBytes)},
        {IMG_TIFF_TAG_SAMPLE_FORMAT, IMG_TIFF_SAMPLE_FORMAT_FLOAT},
    };
    out->SetCount(uint32_t(IMG_TIFF_SAVE_PIXELS + pixelBytes));
    uint8_t* file = out->Ptr();
    // Clears only the part before the pixels, as the copy at the end fills the rest.
    MemZero(file, IMG_TIFF_SAVE_PIXELS);
    file[0] = 'I';
    file[1] = 'I';
    ImgTiffStoreU16(file + 2, IMG_TIFF_MAGIC);
    ImgStoreU32(file + 4, IMG_TIFF_SAVE_DIRECTORY);
    ImgTiffStoreU16(file + IMG_TIFF_SAVE_DIRECTORY, IMG_TIFF_SAVE_ENTRIES);
    uint8_t* entry = file + IMG_TIFF_SAVE_DIRECTORY + 2;
    for (const auto& [tag, value] : entries) {
        ImgTiffWriteEntry(entry, tag, value);
        entry += IMG_TIFF_ENTRY_BYTES;
    }
    // The next directory's offset (0) follows the entries; the bytes up to
    // the pixels stay 0.
    MemCopy(file + IMG_TIFF_SAVE_PIXELS, levelBits[0], pixelBytes);
    return true;
}
