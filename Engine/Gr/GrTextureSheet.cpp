/*
 * Hands out rectangles of one shared texture as separate texture handles and takes them back when
 * the handles are destroyed. An add asks the packer for a rectangle, makes the texture if there is
 * none yet, uploads the pixels and ties a GrTextureSheetImage record to the new handle through its
 * destroy callback. That callback returns the rectangle to the packer and keeps the record for a
 * later add. The record's sheet pointer tells the callback whether the sheet still exists, which
 * lets sheet and handles go in either order.
 */
#include "Engine/Gr/GrTextureSheet.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

// One image of a sheet: the packer's rectangle and the sheet, null once the
// sheet is gone.
struct GrTextureSheetImage {
    TLink<GrTextureSheetImage> link;
    NRectSheet::Node* rect;
    CIGrTextureSheet* sheet;

    static void* operator new(size_t bytes);
    static void operator delete(void* object);
};

void* GrTextureSheetImage::operator new(size_t bytes) {
    return MemAllocDefaultAlign(MEM_ARENA_DEFAULT, unsigned(bytes), false, __FILE__, __LINE__,
                                GR_TEXTURE_MEM_CATEGORY, 0);
}

void GrTextureSheetImage::operator delete(void* object) {
    MemFree(object);
}

void* CIGrTextureSheet::operator new(size_t bytes) {
    return MemAllocDefaultAlign(MEM_ARENA_DEFAULT, unsigned(bytes), false, __FILE__, __LINE__,
                                GR_TEXTURE_MEM_CATEGORY, 0);
}

void CIGrTextureSheet::operator delete(void* object) {
    MemFree(object);
}

CIGrTextureSheet::CIGrTextureSheet(ImgDims sheetDims, unsigned format, uint32_t flags)
    : m_flags(flags), m_format(format), m_packer(RectSheetCreate(sheetDims.x, sheetDims.y)) {}

CIGrTextureSheet::~CIGrTextureSheet() {
    // Still null here if no add got as far as making the texture.
    GrTextureRelease(m_texture);
    for (GrTextureSheetImage* image : m_spareImages)
        delete image;
    // Live handles keep the data; their images are freed with them.
    for (GrTextureSheetImage* image = m_images.Head(); image; image = m_images.Next(image))
        image->sheet = nullptr;
    // The records stay allocated but leave the list, so the Unlink in a later ReleaseImage does
    // not reach into this destroyed sheet.
    m_images.UnlinkAll();
    m_packer->Release();
}

CIGrTexture* CIGrTextureSheet::Add(ImgDims dataDims, const uint8_t* const* bits, unsigned bitsFormat,
                                   ImgDims dims, ImgDims* position, unsigned category) {
    *position = {0, 0};
    ASSERTMSG(dataDims.x <= dims.x && dataDims.y <= dims.y, "dataDims.x <= dims.x && dataDims.y <= dims.y");
    if (dataDims.x > dims.x || dataDims.y > dims.y)
        return nullptr;
    NRectSheet::Rect rect;
    // Room is taken for dataDims, the part that is copied, not for the full dims of bits.
    NRectSheet::Node* node = m_packer->Allocate({dataDims.x, dataDims.y}, &rect);
    if (!node)
        return nullptr;
    if (!m_texture && !MakeTexture(category)) {
        // Without this the rectangle would stay taken with no handle to free it. m_texture is
        // still null, so the next add tries again.
        m_packer->Free(node);
        return nullptr;
    }
    *position = {rect.x0, rect.y0};
    GrTextureUpdateRect(m_texture, bits, bitsFormat, dims, *position, {0, 0, dataDims.x, dataDims.y});
    GrTextureSheetImage* image = TakeImage(node);
    // False keeps the handle from becoming the data's one read-only texture, since many images
    // share this data.
    CIGrTexture* texture = GrTextureHandleCreate(m_texture->Data(), false);
    GrTextureSetDestroyCallback(texture, ReleaseImage, reinterpret_cast<uintptr_t>(image));
    GrTextureAddRef(texture);
    return texture;
}

bool CIGrTextureSheet::MakeTexture(unsigned category) {
    NRectSheet::Size size;
    m_packer->GetSize(&size);
    const uint32_t flags = m_flags & ~GR_TEXTURE_CPU_ONLY;
    const unsigned levels = (flags & GR_TEXTURE_DISABLE_MIP_MAPPING) ? 1 : 0;
    m_texture = GrTextureCreateEmpty(m_format, {size.width, size.height}, levels, flags, category,
                                     MEM_ARENA_DEFAULT);
    return m_texture != nullptr;
}

GrTextureSheetImage* CIGrTextureSheet::TakeImage(NRectSheet::Node* rect) {
    GrTextureSheetImage* image = m_spareImages.Count() ? m_spareImages.Pop() : new GrTextureSheetImage;
    image->rect = rect;
    image->sheet = this;
    m_images.InsertTail(image);
    return image;
}

void CIGrTextureSheet::ReleaseImage(CIGrTexture*, uintptr_t value) {
    auto* image = reinterpret_cast<GrTextureSheetImage*>(value);
    // The record leaves the live list first, because it is then either deleted or kept as a spare
    // that TakeImage inserts again.
    image->link.Unlink();
    CIGrTextureSheet* sheet = image->sheet;
    // The sheet has released its packer by now, so image->rect must not be used.
    if (!sheet) {
        delete image;
        return;
    }
    sheet->m_packer->Free(image->rect);
    sheet->m_spareImages.Push(image);
}

CIGrTextureSheet* GrTextureSheetCreate(ImgDims sheetDims, unsigned format, uint32_t flags) {
    auto* sheet = new CIGrTextureSheet(sheetDims, format, flags);
    sheet->IncRef();
    return sheet;
}

CIGrTexture* GrTextureSheetAdd(CIGrTextureSheet* sheet, ImgDims dataDims, const uint8_t* const* bits,
                               unsigned bitsFormat, ImgDims dims, ImgDims* position, unsigned category) {
    return sheet->Add(dataDims, bits, bitsFormat, dims, position, category);
}
