#pragma once
// The reader of the common image formats (BMP, DCX, GIF, JPEG, PCX, PNG,
// PSD, TIFF, TGA): it gathers the whole file before it looks at it.

struct ImgDecoder;

// Attaches the reader's record with a buffer of the file's size.
void ImgDecodeOtherCreate(ImgDecoder* decoder);
// One step; an IMG_DECODE_* result.
unsigned ImgDecodeOther(ImgDecoder* decoder);
void ImgDecodeOtherDestroy(ImgDecoder* decoder);
