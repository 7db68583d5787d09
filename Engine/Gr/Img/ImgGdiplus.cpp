/*
 * Converts between the engine's image levels and the rows of the image kit, which does the actual
 * coding. To read, ImgPngReadHeader first finds format and size without decoding, so that a caller
 * can provide the level; ImgPngDecode then checks the request and passes level 0 to ImgPngRead,
 * which turns the kit's result into an error text. To write, the save functions check the
 * arguments and pass the level to ImgPngWrite or ImgJpegWrite, which describe it as rows and
 * collect the encoder's bytes in the caller's array. That array is emptied just before encoding
 * and again on failure. No state is kept between calls.
 */
#include "Engine/Gr/Img/ImgGdiplus.h"

#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Kits/Image/ImageKit.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// An array of characters rather than a string literal, so sizeof gives the 8 signature bytes
// without a terminating null.
constexpr uint8_t s_imgPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Width, height, bit depth and colour type after the "IHDR" tag.
constexpr uint32_t IMG_PNG_HEADER_FIELD_BYTES = 10;
constexpr int IMG_GDIPLUS_JPEG_QUALITY = 95;

// PNG stores numbers with the high byte first: 00 00 01 2C gives 300. The casts come before the
// shifts because a byte promotes to a signed int, where 0xFF << 24 would reach the sign bit.
uint32_t ImgPngLoadU32Be(const uint8_t* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// The fields after the first "IHDR" of the file; null when there is none
// or its fields would pass the end.
const uint8_t* ImgPngFindHeaderFields(const uint8_t* data, uint32_t size) {
    // Testing the bytes left, not at + 4, cannot overflow near the top of the 32-bit range. at
    // never passes size, since the loop ends with three or fewer bytes left.
    for (uint32_t at = 0; size - at >= 4; ++at) {
        // The first tag decides, even when its fields are cut off. With the tag at 12, a file of
        // 26 bytes leaves 26 - 12 - 4 = 10 and passes, while one of 25 leaves 9 and gives null.
        if (!MemCompare(data + at, "IHDR", 4))
            return size - at - 4 >= IMG_PNG_HEADER_FIELD_BYTES ? data + at + 4 : nullptr;
    }
    return nullptr;
}

// The kit names its layouts from the lowest byte up, so "ARGB 8888" pairs with BGRA. On false the
// layout is left as it was.
bool ImgPngReadLayout(unsigned format, EImageKitLayout* layout) {
    switch (format) {
        case GR_FORMAT_RGB_888:
            *layout = IMAGE_KIT_BGR;
            return true;
        case GR_FORMAT_ARGB_8888:
            *layout = IMAGE_KIT_BGRA;
            return true;
        case GR_FORMAT_XRGB_8888:
            *layout = IMAGE_KIT_BGRX;
            return true;
        default:
            return false;
    }
}

// The texts are string literals, so callers may keep the pointer and must not free it.
const char* ImgPngErrorText(EImageKitResult result) {
    switch (result) {
        case IMAGE_KIT_OK:
            return nullptr;
        case IMAGE_KIT_UNSUPPORTED:
            return "unsupported PNG pixel format";
        case IMAGE_KIT_MISMATCH:
            return "PNG header does not match the image";
        case IMAGE_KIT_CORRUPT:
            break;
    }
    // Reached by IMAGE_KIT_CORRUPT and by a result outside the listed ones, so an unexpected value
    // is never taken for success.
    return "corrupt PNG file";
}

// One level that a writer can take.
bool ImgGdiplusHasPixels(const uint8_t* const* levelBits, ImgDims dims, unsigned levels) {
    // The order matters: the table pointer is tested before its first entry is read.
    return levels == 1 && levelBits && levelBits[0] && dims.x && dims.y;
}

// The rows only point at bits, which must stay alive until the encoder is done.
ImageKitConstRows ImgGdiplusRows(const uint8_t* bits, unsigned format, ImgDims dims, EImageKitLayout layout) {
    return {bits, ImgCalcPitch(format, dims.x, 0), dims.x, dims.y, layout};
}

bool ImgGdiplusAppend(void* context, const uint8_t* bytes, size_t count) {
    TFArray<uint8_t>* out = static_cast<TFArray<uint8_t>*>(context);
    // Compares with the room left, because the sum of both counts could wrap for a huge count and
    // pass the test.
    if (count > MAX_ALLOC - out->Count())
        return false;
    out->Add(bytes, unsigned(count));
    return true;
}

// A sink that writes the file from out's first byte.
ImageKitSink ImgGdiplusSink(TFArray<uint8_t>* out) {
    // The old content is lost here, so every check that must leave out untouched has to come
    // before the sink is made.
    out->SetCount(0);
    return {ImgGdiplusAppend, out};
}

// A failed encoder leaves no partial file.
bool ImgGdiplusFinish(bool written, TFArray<uint8_t>* out) {
    if (!written)
        out->SetCount(0);
    return written;
}

bool ImgPngEncode(const ImageKitConstRows& rows, TFArray<uint8_t>* out) {
    const ImageKitSink sink = ImgGdiplusSink(out);
    return ImgGdiplusFinish(ImageKitPngEncode(rows, sink, IMG_MEM_CATEGORY), out);
}

// Through an "ARGB 8888" copy, to which the blit gives alpha 255.
bool ImgPngWriteOpaque(const uint8_t* bits, unsigned format, ImgDims dims, TFArray<uint8_t>* out) {
    uint8_t** argb = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 1, IMG_MEM_CATEGORY, MEM_ARENA_TRANSIENT, true);
    if (!argb)
        return ImgGdiplusFinish(false, out);
    // The blit takes tables of levels, so the address of bits serves as a table with one entry. If
    // the blit fails, the encoder is not run.
    const bool written = ImgBltFull(argb, GR_FORMAT_ARGB_8888, nullptr, &bits, format, nullptr, dims, 1, 0, nullptr) &&
                         ImgPngEncode(ImgGdiplusRows(argb[0], GR_FORMAT_ARGB_8888, dims, IMAGE_KIT_BGRA), out);
    ImgMemFree(argb);
    // Needed for a failed blit: ImgPngEncode has not run then, and out would still hold its old
    // content.
    return ImgGdiplusFinish(written, out);
}

}  // namespace

// The outputs are written only once the file is accepted; on false they keep their values.
bool ImgPngReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels) {
    if (!data || size < sizeof(s_imgPngSignature) || MemCompare(data, s_imgPngSignature, sizeof(s_imgPngSignature)))
        return false;
    const uint8_t* fields = ImgPngFindHeaderFields(data, size);
    // Width and height take the first 8 bytes of the fields, so byte 8 is the bit depth and byte 9
    // the colour type.
    if (!fields || fields[8] != 8)
        return false;
    switch (fields[9]) {
        case 2:
            *format = GR_FORMAT_RGB_888;
            break;
        case 6:
            *format = GR_FORMAT_ARGB_8888;
            break;
        default:
            return false;
    }
    *dims = {ImgPngLoadU32Be(fields), ImgPngLoadU32Be(fields + 4)};
    *levels = 1;
    return true;
}

const char* ImgPngDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits) {
    ASSERT(levels == 1);
    ASSERT((format == GR_FORMAT_RGB_888) || (format == GR_FORMAT_ARGB_8888) || (format == GR_FORMAT_XRGB_8888));
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    // Repeats two of the asserted conditions so that the call also fails cleanly where an
    // assertion does not stop the program. A wrong format is turned away by ImgPngRead, with the
    // same text.
    if (levels != 1 || platform != TARGET_PLATFORM_WIN32 || !levelBits)
        return "invalid PNG decode request";
    return ImgPngRead(data, size, format, dims, levelBits[0]);
}

const char* ImgPngRead(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, uint8_t* bits) {
    EImageKitLayout layout = IMAGE_KIT_BGR;
    if (!ImgPngReadLayout(format, &layout) || !bits)
        return "invalid PNG decode request";
    // The rows carry the size that the caller expects, against which the kit checks the file; a
    // difference comes back as IMAGE_KIT_MISMATCH.
    const ImageKitRows rows = {bits, ImgCalcPitch(format, dims.x, 0), dims.x, dims.y, layout};
    return ImgPngErrorText(ImageKitPngDecode(data, size, rows, IMG_MEM_CATEGORY));
}

bool ImgPngSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned /*platform*/, uint32_t /*textureFlags*/) {
    // Refuses before ImgPngWrite can empty out. The two unnamed parameters keep the signature
    // equal to that of ImgJpegSave.
    if ((format != GR_FORMAT_ARGB_8888 && format != GR_FORMAT_XRGB_8888 && format != GR_FORMAT_RGB_888) ||
        !ImgGdiplusHasPixels(levelBits, dims, levels))
        return false;
    return ImgPngWrite(levelBits[0], format, dims, out);
}

bool ImgPngWrite(const uint8_t* bits, unsigned format, ImgDims dims, TFArray<uint8_t>* out) {
    if (!bits || !dims.x || !dims.y)
        return false;
    switch (format) {
        case GR_FORMAT_ARGB_8888:
            return ImgPngEncode(ImgGdiplusRows(bits, format, dims, IMAGE_KIT_BGRA), out);
        case GR_FORMAT_RGB_888:
        case GR_FORMAT_XRGB_8888:
            // Width 6 leaves 2 and goes through the opaque copy; width 8 leaves 0 and is encoded
            // straight from bits.
            if (dims.x % 4)
                return ImgPngWriteOpaque(bits, format, dims, out);
            return ImgPngEncode(
                ImgGdiplusRows(bits, format, dims, format == GR_FORMAT_RGB_888 ? IMAGE_KIT_BGR : IMAGE_KIT_BGRX), out);
        default:
            return false;
    }
}

bool ImgJpegSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                 TFArray<uint8_t>* out, unsigned platform, uint32_t /*textureFlags*/) {
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    // "ARGB 8888" is refused rather than written without its alpha.
    if (platform != TARGET_PLATFORM_WIN32 || (format != GR_FORMAT_XRGB_8888 && format != GR_FORMAT_RGB_888) ||
        !ImgGdiplusHasPixels(levelBits, dims, levels))
        return false;
    return ImgJpegWrite(levelBits[0], dims, format == GR_FORMAT_XRGB_8888, out);
}

bool ImgJpegWrite(const uint8_t* bits, ImgDims dims, bool is32Bit, TFArray<uint8_t>* out) {
    if (!bits || !dims.x || !dims.y)
        return false;
    // The format sets the pitch and the layout sets the byte order, so both must follow is32Bit
    // together: 4 bytes a pixel with BGRX, 3 with BGR.
    const unsigned format = is32Bit ? GR_FORMAT_XRGB_8888 : GR_FORMAT_RGB_888;
    const ImageKitConstRows rows = ImgGdiplusRows(bits, format, dims, is32Bit ? IMAGE_KIT_BGRX : IMAGE_KIT_BGR);
    const ImageKitSink sink = ImgGdiplusSink(out);
    return ImgGdiplusFinish(ImageKitJpegEncode(rows, IMG_GDIPLUS_JPEG_QUALITY, sink, IMG_MEM_CATEGORY), out);
}
