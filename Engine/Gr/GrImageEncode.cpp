/*
 * Chooses an image writer by a path's extension and has it encode the levels of bits into a byte
 * array, which can go on to a file. GrImageSaveToFile runs GrImageEncodeChecked, which checks the
 * format and limits the levels, then GrImageEncode, which finds the writer and calls it. A save
 * counts as done only when the file, read back, holds exactly the encoded bytes.
 */
#include "Engine/Gr/GrImage.h"

#include "Engine/Gr/GrImageInt.h"
#include "Engine/Gr/Img/ImgBmp.h"
#include "Engine/Gr/Img/ImgDcx.h"
#include "Engine/Gr/Img/ImgGdiplus.h"
#include "Engine/Gr/Img/ImgGif.h"
#include "Engine/Gr/Img/ImgPcx.h"
#include "Engine/Gr/Img/ImgPsd.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgRaw.h"
#include "Engine/Gr/Img/ImgTga.h"
#include "Engine/Gr/Img/ImgTiff.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/File3/File.h"

namespace {

constexpr unsigned GR_IMAGE_ENCODE_GROW_BYTES = 0x10000;
constexpr unsigned GR_IMAGE_SAVE_GROW_BYTES = 256;

struct GrImageEncodeEntry {
    const char16_t* extension;  // lower case
    GrImageWriter writer;
};

// One row per extension.
constexpr GrImageEncodeEntry s_grImageEncodeTable[] = {
    {u"qtex", ImgQtexSave},
    {u"qttx", ImgQtexSave},
    {u"bmp", ImgBmpSave},
    {u"rle", ImgBmpRleSave},
    {u"tga", ImgTgaSave},
    {u"raw", ImgRawSave},
    {u"dds", ImgDdsSave},
    {u"jpg", ImgJpegSave},
    {u"jps", ImgJpegSave},
    {u"gif", ImgGifSave},
    {u"png", ImgPngSave},
    {u"psd", ImgPsdSave},
    {u"pcx", ImgPcxSave},
    {u"dcx", ImgDcxSave},
    {u"tif", ImgTiffSave},
};

char16_t GrImageEncodeLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// Letter case is folded in text only, so lower must already be lower case. Both must end together:
// "ddsx" against "dds" leaves an x over and fails.
bool GrImageEncodeSameText(const char16_t* text, const char16_t* lower) {
    for (; *text && *lower; ++text, ++lower) {
        if (GrImageEncodeLower(*text) != *lower)
            return false;
    }
    return !*text && !*lower;
}

// The text after the last dot, or the whole path when it has none.
const char16_t* GrImageEncodeExtension(const char16_t* path) {
    // Starting at the path itself lets a bare "dds" select a writer. The scan ignores folders, so
    // "shots/dds" is compared whole and matches no row.
    const char16_t* extension = path;
    for (const char16_t* c = path; *c; ++c) {
        if (*c == u'.')
            extension = c + 1;
    }
    return extension;
}

// True when the file at path holds exactly the bytes of fileData.
bool GrImageSaveHolds(const char16_t* path, const TFArray<uint8_t>& fileData) {
    return GrImageReadFile(path, [&](const void* data, uint32_t bytes) {
        // The counts are compared first, so MemCompare runs only over a length both buffers have.
        return data && bytes == fileData.Count() && !MemCompare(data, fileData.Ptr(), bytes);
    });
}

}  // namespace

GrImageWriter GrImageFindWriter(const char16_t* path) {
    ASSERT(path);
    if (!path)
        return nullptr;
    const char16_t* extension = GrImageEncodeExtension(path);
    for (const GrImageEncodeEntry& entry : s_grImageEncodeTable) {
        if (GrImageEncodeSameText(extension, entry.extension))
            return entry.writer;
    }
    return nullptr;
}

bool GrImageEncode(TFArray<uint8_t>* fileData, const char16_t* path, const uint8_t* const* bits, unsigned format,
                   ImgDims dims, unsigned levels, unsigned platform, uint32_t textureFlags) {
    ASSERT(fileData);
    if (!fileData)
        return false;
    // Emptied before the writer lookup, so a path without a writer also leaves no old bytes
    // behind.
    fileData->SetCount(0);
    const GrImageWriter writer = GrImageFindWriter(path);
    ASSERT(bits);
    if (!writer || !bits)
        return false;
    // Replaces the grow size the caller set, including the smaller one from GrImageSaveToFile.
    fileData->SetGrowSize(GR_IMAGE_ENCODE_GROW_BYTES);
    if (writer(bits, format, dims, levels, fileData, platform, textureFlags))
        return true;
    // A writer that fails midway may have added bytes already; a failure hands back an empty
    // array.
    fileData->SetCount(0);
    return false;
}

bool GrImageEncodeChecked(TFArray<uint8_t>* fileData, const char16_t* path, const uint8_t* const* bits,
                          unsigned format, ImgDims dims, unsigned levels, unsigned platform, uint32_t textureFlags) {
    ASSERT(fileData);
    if (!fileData || !GrImageCheckFormat(format) || !GrImageCheckNotPaletted(format))
        return false;
    ASSERT(bits);
    // Asking for 0 levels means the full chain here, cut to what bits hold. A result of 0 means
    // null bits, no level or an empty side, and nothing is encoded.
    levels = GrImageLimitLevels(bits, format, dims, levels);
    if (!levels)
        return false;
    return GrImageEncode(fileData, path, bits, format, dims, levels, platform, textureFlags);
}

bool GrImageSaveToFile(const char16_t* path, const uint8_t* const* bits, unsigned format, ImgDims dims,
                       unsigned levels, unsigned platform, uint32_t textureFlags) {
    TFArray<uint8_t> fileData(MEM_ARENA_DEFAULT);
    fileData.SetGrowSize(GR_IMAGE_SAVE_GROW_BYTES);
    if (!GrImageEncodeChecked(&fileData, path, bits, format, dims, levels, platform, textureFlags) ||
        !fileData.Count())
        return false;
    unsigned error;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_WRITE, &error);
    if (!handle)
        return false;
    // The outcome of the write is judged by the read-back below, which opens the path anew once
    // this handle is released.
    FileWrite(handle, fileData.Ptr(), fileData.Count(), 0);
    HandleRelease(handle);
    if (GrImageSaveHolds(path, fileData))
        return true;
    // A file that does not match is removed, so a failed save leaves no partial image under this
    // name.
    FileDelete(path);
    return false;
}

bool GrImageIsPlatformRawFormat(unsigned platform, unsigned format) {
    if (!GrImageCheckFormat(format))
        return false;
    return ImgNeedsByteSwap(platform, format);
}
