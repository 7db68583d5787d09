// PNG through libpng. libpng reports errors by a long jump: each codec run
// sets its jump point in ImageKitPngDecodeRun or ImageKitPngEncodeRun, and
// everything between holds only plain data, so the jump skips no
// destructor. The entries create and destroy libpng's records outside it.

#include "Kits/Image/ImageKit.h"
#include "Kits/Image/ImageKitInt.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <png.h>

#include <csetjmp>

namespace {

// Decodes PNG data from memory into the caller's rows, and encodes rows as a PNG passed to a sink.
// Both entries check the rows, create libpng's records with the kit's allocator and message
// handlers, do the work in a run function and destroy the records whatever the outcome. libpng
// pulls its input through this record and pushes its output to the sink by callbacks. A short
// input, a refusing sink and libpng's own errors all go through ImageKitPngFail, which jumps back
// to the active run function. The row helpers at the end serve the JPEG encoder too.
struct ImageKitPngSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// Handed to libpng as its memory pointer, so that each allocation is charged to the caller's
// category.
struct ImageKitPngMemory {
    unsigned category;
};

// libpng requires that its error handler does not return; code after a png_error call relies on
// that.
void ImageKitPngFail(png_structp png, png_const_charp message) {
    LogMsg(LOG_SEVERITY_DEBUG, "PNG: %s", message);
    png_longjmp(png, 1);
}

void ImageKitPngWarn(png_structp, png_const_charp message) {
    LogMsg(LOG_SEVERITY_DEBUG, "PNG: %s", message);
}

png_voidp ImageKitPngAlloc(png_structp png, png_alloc_size_t bytes) {
    // Checked at full width, before the size is narrowed to unsigned. libpng turns a null block
    // into an error or a null record, so running out of memory ends in a failure result.
    if (bytes >= MAX_ALLOC)
        return nullptr;
    const ImageKitPngMemory* memory = static_cast<const ImageKitPngMemory*>(png_get_mem_ptr(png));
    return MemAlloc(MEM_ARENA_TRANSIENT, unsigned(bytes), 0, false, __FILE__, __LINE__, memory->category,
                    MEM_FLAG_MAY_FAIL);
}

void ImageKitPngFree(png_structp, png_voidp block) {
    MemFree(block);
}

void ImageKitPngRead(png_structp png, png_bytep out, size_t count) {
    ImageKitPngSource* source = static_cast<ImageKitPngSource*>(png_get_io_ptr(png));
    // offset never passes size, so the subtraction cannot wrap. With size 100 and offset 96, a
    // request for 8 bytes exceeds the 4 left and fails without copying any.
    if (count > source->size - source->offset)
        png_error(png, "file ends early");
    MemCopy(out, source->data + source->offset, count);
    source->offset += count;
}

void ImageKitPngWrite(png_structp png, png_bytep bytes, size_t count) {
    const ImageKitSink* sink = static_cast<const ImageKitSink*>(png_get_io_ptr(png));
    if (!sink->write(sink->context, bytes, count))
        png_error(png, "the sink refused the file");
}

// The sink has nothing to flush, but the function is still needed: given null, libpng may install
// its default, which treats the io pointer as a FILE.
void ImageKitPngFlush(png_structp) {}

// Reads the header and asks for the transforms that turn the file's rows
// into the caller's; passes receives the file's pass count.
EImageKitResult ImageKitPngPrepare(png_structp png, png_infop info, const ImageKitRows& rows, int* passes) {
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // Palette, grey and 16-bit files stop here, before any row is touched.
    if (depth != 8 || (colorType != PNG_COLOR_TYPE_RGB && colorType != PNG_COLOR_TYPE_RGB_ALPHA))
        return IMAGE_KIT_UNSUPPORTED;
    if (width != rows.width || height != rows.height)
        return IMAGE_KIT_MISMATCH;
    const uint32_t pixelBytes = ImageKitPixelBytes(rows.layout);
    png_set_bgr(png);
    // At most one of these two applies. When the file and the rows have the same number of
    // channels, only the blue and red order changes.
    if (colorType == PNG_COLOR_TYPE_RGB && pixelBytes == 4)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (colorType == PNG_COLOR_TYPE_RGB_ALPHA && pixelBytes == 3)
        png_set_strip_alpha(png);
    *passes = png_set_interlace_handling(png);
    // Applies the requested transforms to info, so the row size below is that of the output. A 10
    // pixel wide RGB file read into BGRA rows goes from 30 to 40 bytes.
    png_read_update_info(png, info);
    // png_read_row is given no buffer size. This check, with ImageKitRowsFit, keeps what it writes
    // within the pitch.
    if (png_get_rowbytes(png, info) != size_t(width) * pixelBytes)
        return IMAGE_KIT_MISMATCH;
    return IMAGE_KIT_OK;
}

// Each pass of an interlaced file writes its own pixels into the rows.
void ImageKitPngReadRows(png_structp png, const ImageKitRows& rows, int passes) {
    // There are 7 passes for an interlaced file and 1 otherwise. Each pass goes over the full
    // height and adds to what earlier passes left, so the rows must not be changed in between.
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < rows.height; ++y)
            png_read_row(png, rows.pixels + y * rows.pitch, nullptr);
    }
    // Reads on to the end chunk, so a file cut off after its pixels still fails although the rows
    // are filled.
    png_read_end(png, nullptr);
}

EImageKitResult ImageKitPngDecodeRun(png_structp png, png_infop info, ImageKitPngSource* source,
                                     const ImageKitRows& rows) {
    // A jump can come from any libpng call below, so this precedes them. The value returned after
    // a jump uses no local changed since.
    if (setjmp(png_jmpbuf(png)))
        return IMAGE_KIT_CORRUPT;
    png_set_read_fn(png, source, ImageKitPngRead);
    int passes = 0;
    const EImageKitResult result = ImageKitPngPrepare(png, info, rows, &passes);
    if (result == IMAGE_KIT_OK)
        ImageKitPngReadRows(png, rows, passes);
    return result;
}

void ImageKitPngWriteRows(png_structp png, png_infop info, const ImageKitConstRows& rows) {
    const int colorType = rows.layout == IMAGE_KIT_BGRA ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, rows.width, rows.height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Asked for after png_write_info, because libpng learns the colour type from the header it
    // writes there, and the filler depends on it.
    png_set_bgr(png);
    if (rows.layout == IMAGE_KIT_BGRX)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (uint32_t y = 0; y < rows.height; ++y)
        png_write_row(png, rows.pixels + y * rows.pitch);
    png_write_end(png, nullptr);
}

bool ImageKitPngEncodeRun(png_structp png, png_infop info, const ImageKitSink* sink, const ImageKitConstRows& rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, const_cast<ImageKitSink*>(sink), ImageKitPngWrite, ImageKitPngFlush);
    ImageKitPngWriteRows(png, info, rows);
    return true;
}

}  // namespace

bool ImageKitRowsFit(const uint8_t* pixels, size_t pitch, uint32_t width, uint32_t height, EImageKitLayout layout) {
    const uint32_t pixelBytes = ImageKitPixelBytes(layout);
    // A pixelBytes of 0 means an unknown layout. BGRA rows 10 pixels wide need a pitch of at least
    // 40; a larger one leaves padding that is skipped.
    return pixels && pixelBytes && width && height && size_t(width) * pixelBytes <= pitch;
}

uint32_t ImageKitPixelBytes(EImageKitLayout layout) {
    switch (layout) {
        case IMAGE_KIT_BGR:
            return 3;
        case IMAGE_KIT_BGRA:
        case IMAGE_KIT_BGRX:
            return 4;
    }
    return 0;
}

EImageKitResult ImageKitPngDecode(const uint8_t* data, size_t size, const ImageKitRows& rows,
                                  unsigned memCategory) {
    if (!ImageKitRowsFit(rows.pixels, rows.pitch, rows.width, rows.height, rows.layout))
        return IMAGE_KIT_MISMATCH;
    // Lives in this frame until the destroy call, since libpng keeps its address for every
    // allocation.
    ImageKitPngMemory memory = {memCategory};
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, ImageKitPngFail, ImageKitPngWarn,
                                               &memory, ImageKitPngAlloc, ImageKitPngFree);
    if (!png)
        return IMAGE_KIT_CORRUPT;
    png_infop info = png_create_info_struct(png);
    // Null data counts as an empty file, so the first read fails and the result is
    // IMAGE_KIT_CORRUPT.
    ImageKitPngSource source = {data, data ? size : 0, 0};
    const EImageKitResult result = info ? ImageKitPngDecodeRun(png, info, &source, rows) : IMAGE_KIT_CORRUPT;
    // Reached after a jump as well, so whatever the run allocated through libpng is released here.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return result;
}

bool ImageKitPngEncode(const ImageKitConstRows& rows, const ImageKitSink& sink, unsigned memCategory) {
    if (!ImageKitRowsFit(rows.pixels, rows.pitch, rows.width, rows.height, rows.layout) || !sink.write)
        return false;
    ImageKitPngMemory memory = {memCategory};
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, ImageKitPngFail, ImageKitPngWarn,
                                                &memory, ImageKitPngAlloc, ImageKitPngFree);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // A null info skips the run, and the write record is still destroyed below.
    const bool written = info && ImageKitPngEncodeRun(png, info, &sink, rows);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written;
}
