#pragma once
// The DDS reader: "DDS ", a 124-byte header of little-endian words (big-
// endian on platforms 4 and 5), then the levels, face by face or slice by
// slice. The writer is ImgDdsSave (ImgDecode.h).

struct ImgDecoder;

// Attaches the reader's record.
void ImgDdsCreate(ImgDecoder* decoder);
// One step; an IMG_DECODE_* result.
unsigned ImgDdsDecode(ImgDecoder* decoder);
void ImgDdsDestroy(ImgDecoder* decoder);
