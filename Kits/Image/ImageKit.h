#pragma once
// The image kit: PNG files held in memory decoded into rows of pixels, and
// rows encoded as PNG or JPEG files through a sink. Rows hold the bytes
// blue, green, red (then alpha or an unused byte), the order of the image
// library's "RGB 888", "ARGB 8888" and "XRGB 8888".
//
// A codec's error ends the call with a failure result; the codec's own
// message goes to the log (severity "Debug"). Every call stands alone and
// may run on any thread.

#include <cstddef>
#include <cstdint>

enum EImageKitLayout : uint32_t {
    IMAGE_KIT_BGR,   // 3 bytes a pixel
    IMAGE_KIT_BGRA,  // 4 bytes, alpha last
    IMAGE_KIT_BGRX,  // 4 bytes, the last one unused
};

// Bytes of one pixel of the layout (0 for an unknown layout).
uint32_t ImageKitPixelBytes(EImageKitLayout layout);

// Rows of pixels: row y starts at pixels + y x pitch, top row first.
struct ImageKitRows {
    uint8_t* pixels;
    size_t pitch;
    uint32_t width;
    uint32_t height;
    EImageKitLayout layout;
};

struct ImageKitConstRows {
    const uint8_t* pixels;
    size_t pitch;
    uint32_t width;
    uint32_t height;
    EImageKitLayout layout;
};

enum EImageKitResult : uint32_t {
    IMAGE_KIT_OK,
    IMAGE_KIT_UNSUPPORTED,  // a kind of file the kit does not read
    IMAGE_KIT_MISMATCH,     // the file's size differs from the rows'
    IMAGE_KIT_CORRUPT,      // bad or short data, or no memory
};

// Decodes a PNG file of colour type 2 (RGB) or 6 (RGB and alpha) at 8 bits
// per channel, interlaced or not, into rows of the file's width and height.
// BGRA and BGRX rows from an RGB file get 255 in their fourth byte; BGR rows
// from a file with alpha drop it. The codec's memory comes from the core's
// transient arena under memCategory. Rows may be partly written on failure.
EImageKitResult ImageKitPngDecode(const uint8_t* data, size_t size, const ImageKitRows& rows,
                                  unsigned memCategory);

// Receives an encoded file in order, piece by piece; false stops the
// encoder, whose call then fails.
struct ImageKitSink {
    bool (*write)(void* context, const uint8_t* bytes, size_t count);
    void* context;
};

// A PNG file at 8 bits per channel: colour type 6 for BGRA rows, colour
// type 2 for BGR and BGRX rows (the unused byte is left out). Not
// interlaced. Memory as for decoding.
bool ImageKitPngEncode(const ImageKitConstRows& rows, const ImageKitSink& sink, unsigned memCategory);

// A baseline JPEG file (JFIF, YCbCr with the usual 2x2 chroma sampling) of
// quality 1 to 100 with the standard tables scaled to it. A fourth byte of
// BGRA or BGRX rows is left out. The encoder's record comes from the
// transient arena under memCategory; libjpeg's working memory from the C
// heap.
bool ImageKitJpegEncode(const ImageKitConstRows& rows, int quality, const ImageKitSink& sink, unsigned memCategory);
