#pragma once
// What the kit's codecs share.

#include "Kits/Image/ImageKit.h"

// Rows that a codec may walk: pixels, a known layout, a size above 0 and no
// row wider than the pitch.
bool ImageKitRowsFit(const uint8_t* pixels, size_t pitch, uint32_t width, uint32_t height, EImageKitLayout layout);
