#pragma once
// Texture sheets: many small images in one device texture. Each image gets
// a rectangle of the sheet's texture from a rectangle packer and comes back
// as a texture handle of its own over the sheet's data. Destroying an
// image's handle gives its rectangle back; the sheet and the handles may die
// in either order. Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Common/RefObject.h"
#include "Engine/Gr/GrTexture.h"
#include "Services/RectSheet/RectSheet.h"

#include <cstdint>

struct GrTextureSheetImage;

class CIGrTextureSheet final : public CRefObject {
public:
    CIGrTextureSheet(ImgDims sheetDims, unsigned format, uint32_t flags);

    // See GrTextureSheetAdd.
    CIGrTexture* Add(ImgDims dataDims, const uint8_t* const* bits, unsigned bitsFormat, ImgDims dims,
                     ImgDims* position, unsigned category);
    // The handle of image is being destroyed.
    static void ReleaseImage(CIGrTexture* texture, uintptr_t image);

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

private:
    ~CIGrTextureSheet() override;

    // The sheet texture, made on the first image; false when it cannot be.
    bool MakeTexture(unsigned category);
    GrTextureSheetImage* TakeImage(NRectSheet::Node* rect);

    TList<GrTextureSheetImage> m_images{0};
    uint32_t m_flags;
    unsigned m_format;
    IRectSheet* m_packer;
    TFArray<GrTextureSheetImage*> m_spareImages;
    CIGrTexture* m_texture = nullptr;
};

// A sheet of sheetDims whose texture has format and flags (a device texture:
// GR_TEXTURE_CPU_ONLY is dropped; GR_TEXTURE_DISABLE_MIP_MAPPING gives it
// the one level that image uploads need), with the caller's reference
// (DecRef releases it).
CIGrTextureSheet* GrTextureSheetCreate(ImgDims sheetDims, unsigned format, uint32_t flags);
// Places an image of dataDims, taken from the top left of bits (one level of
// bitsFormat and dims), in the sheet; *position is where it went. A new
// handle with the caller's reference, or null when the packer has no room,
// the image is larger than its bits or the sheet texture cannot be made. The
// sheet texture's data is charged to category.
CIGrTexture* GrTextureSheetAdd(CIGrTextureSheet* sheet, ImgDims dataDims, const uint8_t* const* bits,
                               unsigned bitsFormat, ImgDims dims, ImgDims* position, unsigned category);
