#pragma once
// Checks shared by the image functions.

#include "Engine/Gr/Img/ImgFmt.h"
#include "Services/File3/File.h"

#include <cstdint>

// Asserts the format's range; false when it is out of range.
bool GrImageCheckFormat(unsigned format);
// Asserts that the format is not paletted; false when it is.
bool GrImageCheckNotPaletted(unsigned format);
// The levels an image holds: its leading non-null level slots.
unsigned GrImageCountLevels(const uint8_t* const* bits);
// levels with 0 and larger counts cut to the format's full chain, then to
// the levels bits hold; 0 for null bits or a side of 0.
unsigned GrImageLimitLevels(const uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels);

// Opens path for reading and hands its whole contents to use(data, bytes)
// (data null when they could not be read); false when the file cannot be
// opened, else use's answer.
template <typename TUse>
bool GrImageReadFile(const char16_t* path, TUse&& use) {
    unsigned error;
    File::CFileHandle* handle = path ? FileOpen(path, FILE_OPEN_READ, &error) : nullptr;
    if (!handle)
        return false;
    uint32_t bytes = 0;
    const void* data = FileGetData(handle, &bytes);
    const bool result = use(data, bytes);
    FileReleaseData(handle, data);
    HandleRelease(handle);
    return result;
}
