// JPEG writing through libjpeg-turbo. libjpeg ends on an error by calling
// error_exit, which here jumps back to ImageKitJpegEncodeRun; the encoder's
// records are plain data owned by ImageKitJpegEncode, which destroys the
// codec after the run, jump or not.

#include "Kits/Image/ImageKit.h"
#include "Kits/Image/ImageKitInt.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// Encodes rows of pixels as a JPEG file and passes it to the caller's sink in pieces of at most
// this size. One allocated record holds the codec, its error handler with the jump point, and the
// output chunk. libjpeg reaches the last two through callbacks: it fills the chunk, a full chunk
// goes to the sink, and the remainder follows when compression finishes. A sink that refuses a
// piece raises a libjpeg error, so it ends the run by the same jump as a codec failure.
constexpr size_t IMAGE_KIT_JPEG_CHUNK_BYTES = 16384;

struct ImageKitJpegError {
    jpeg_error_mgr manager;  // first: libjpeg hands its address out
    jmp_buf jump;
};

struct ImageKitJpegTarget {
    jpeg_destination_mgr manager;  // first, as above
    // Borrowed from the caller of ImageKitJpegEncode, so it has to stay valid until the run ends.
    const ImageKitSink* sink;
    JOCTET chunk[IMAGE_KIT_JPEG_CHUNK_BYTES];
};

struct ImageKitJpegEncoder {
    jpeg_compress_struct codec;
    ImageKitJpegError error;
    ImageKitJpegTarget target;
};

void ImageKitJpegLog(j_common_ptr codec) {
    char text[JMSG_LENGTH_MAX];
    codec->err->format_message(codec, text);
    LogMsg(LOG_SEVERITY_DEBUG, "JPEG: %s", text);
}

// libjpeg requires that error_exit does not return. The jump is valid only while
// ImageKitJpegEncodeRun is still active.
void ImageKitJpegFail(j_common_ptr codec) {
    ImageKitJpegLog(codec);
    longjmp(reinterpret_cast<ImageKitJpegError*>(codec->err)->jump, 1);
}

ImageKitJpegTarget* ImageKitJpegGetTarget(j_compress_ptr codec) {
    return reinterpret_cast<ImageKitJpegTarget*>(codec->dest);
}

void ImageKitJpegStartChunk(j_compress_ptr codec) {
    ImageKitJpegTarget* target = ImageKitJpegGetTarget(codec);
    target->manager.next_output_byte = target->chunk;
    target->manager.free_in_buffer = IMAGE_KIT_JPEG_CHUNK_BYTES;
}

void ImageKitJpegHandOut(j_compress_ptr codec, size_t count) {
    const ImageKitSink* sink = ImageKitJpegGetTarget(codec)->sink;
    // The count is 0 when the file ended just as a chunk was handed out full; the sink then gets
    // no empty piece.
    if (count && !sink->write(sink->context, ImageKitJpegGetTarget(codec)->chunk, count))
        ERREXIT(codec, JERR_FILE_WRITE);
}

// libjpeg calls this with the whole chunk full, whatever free_in_buffer says.
boolean ImageKitJpegChunkFull(j_compress_ptr codec) {
    ImageKitJpegHandOut(codec, IMAGE_KIT_JPEG_CHUNK_BYTES);
    ImageKitJpegStartChunk(codec);
    return TRUE;
}

void ImageKitJpegEnd(j_compress_ptr codec) {
    // A file of 40000 bytes has sent two full chunks (32768 bytes) by now; free_in_buffer is 9152,
    // so the last 7232 bytes go out here.
    ImageKitJpegHandOut(codec, IMAGE_KIT_JPEG_CHUNK_BYTES - ImageKitJpegGetTarget(codec)->manager.free_in_buffer);
}

J_COLOR_SPACE ImageKitJpegColorSpace(EImageKitLayout layout) {
    switch (layout) {
        case IMAGE_KIT_BGR:
            return JCS_EXT_BGR;
        case IMAGE_KIT_BGRA:
            return JCS_EXT_BGRA;
        case IMAGE_KIT_BGRX:
            return JCS_EXT_BGRX;
    }
    return JCS_UNKNOWN;
}

void ImageKitJpegWriteRows(j_compress_ptr codec, const ImageKitConstRows& rows, int quality) {
    codec->image_width = rows.width;
    codec->image_height = rows.height;
    codec->input_components = int(ImageKitPixelBytes(rows.layout));
    codec->in_color_space = ImageKitJpegColorSpace(rows.layout);
    // The defaults depend on in_color_space, so that is set first. They also choose a quality, so
    // jpeg_set_quality has to follow them.
    jpeg_set_defaults(codec);
    jpeg_set_quality(codec, quality, TRUE);
    jpeg_start_compress(codec, TRUE);
    while (codec->next_scanline < codec->image_height) {
        // libjpeg takes non-const rows but only reads them here.
        JSAMPROW row = const_cast<JSAMPROW>(rows.pixels + size_t(codec->next_scanline) * rows.pitch);
        jpeg_write_scanlines(codec, &row, 1);
    }
    jpeg_finish_compress(codec);
}

bool ImageKitJpegEncodeRun(ImageKitJpegEncoder* encoder, const ImageKitConstRows& rows, int quality) {
    // Set before jpeg_create_compress, since that call can already fail and jump.
    if (setjmp(encoder->error.jump))
        return false;
    jpeg_create_compress(&encoder->codec);
    // jpeg_create_compress clears the codec's record except for a few fields such as err, so a
    // destination set earlier would be lost.
    encoder->codec.dest = &encoder->target.manager;
    ImageKitJpegWriteRows(&encoder->codec, rows, quality);
    return true;
}

}  // namespace

bool ImageKitJpegEncode(const ImageKitConstRows& rows, int quality, const ImageKitSink& sink, unsigned memCategory) {
    if (!ImageKitRowsFit(rows.pixels, rows.pitch, rows.width, rows.height, rows.layout) || !sink.write ||
        quality < 1 || quality > 100)
        return false;
    ImageKitJpegEncoder* encoder = static_cast<ImageKitJpegEncoder*>(
        MemAlloc(MEM_ARENA_TRANSIENT, sizeof(ImageKitJpegEncoder), 0, true, __FILE__, __LINE__,
                 memCategory, MEM_FLAG_MAY_FAIL));
    if (!encoder)
        return false;
    // jpeg_std_error fills the whole manager, so the two handlers are replaced after it. The
    // default error_exit would end the process.
    encoder->codec.err = jpeg_std_error(&encoder->error.manager);
    encoder->error.manager.error_exit = ImageKitJpegFail;
    encoder->error.manager.output_message = ImageKitJpegLog;
    encoder->target.sink = &sink;
    encoder->target.manager.init_destination = ImageKitJpegStartChunk;
    encoder->target.manager.empty_output_buffer = ImageKitJpegChunkFull;
    encoder->target.manager.term_destination = ImageKitJpegEnd;
    const bool written = ImageKitJpegEncodeRun(encoder, rows, quality);
    jpeg_destroy_compress(&encoder->codec);
    MemFree(encoder);
    return written;
}
