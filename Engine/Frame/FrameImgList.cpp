// Image lists: one art file cut into equal images, each handed out as its
// page's material and a texture rectangle half a texel inside the image.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"

#include <algorithm>

namespace {

// Turns an image index into something drawable. The index is first resolved to a page and a texel
// offset, then to that page's cached material, and the offset and image size become texture
// coordinates. The list owns its textures and the materials made from them, while a caller holds a
// counted reference to the list and to each material it receives.
struct ImagePos {
    uint32_t page, x, y;
};

// False for an index past the images, a reserved one, or one whose page
// lies outside the art.
bool Position(const IFrame::CImgList* list, uint32_t index, ImagePos* pos) {
    ASSERTMSG(index < list->m_nextIndex, "index < m_nextIndex");
    const bool reserved =
        std::find(list->m_reserved.begin(), list->m_reserved.end(), index) != list->m_reserved.end();
    ASSERTMSG(!reserved, "index != *ptr");
    if (index >= list->m_nextIndex || reserved)
        return false;
    // Whole images only, so leftover texels at the right and bottom go unused. Creation refuses
    // zero image sizes and art smaller than one image, which keeps both divisors below nonzero.
    // With 256 x 128 art and 64 x 64 images, perRow is 4 and perPage 8; index 6 gives page 0, x
    // 128, y 64.
    const uint32_t perRow = list->m_pageDims[0] / list->m_imgDims[0];
    const uint32_t perPage = perRow * (list->m_pageDims[1] / list->m_imgDims[1]);
    const uint32_t within = index % perPage;
    *pos = {index / perPage, list->m_imgDims[0] * (within % perRow), list->m_imgDims[1] * (within / perRow)};
    ASSERTMSG(pos->x < list->m_pageDims[0], "pos->x < m_pageDims.x");
    ASSERTMSG(pos->y < list->m_pageDims[1], "pos->y < m_pageDims.y");
    return pos->x < list->m_pageDims[0] && pos->y < list->m_pageDims[1];
}

// The page's material, made on first use; null for a page without texture.
CIGrMaterial* PageMaterial(IFrame::CImgList* list, uint32_t page) {
    const bool hasTexture = page < list->m_pageTextures.size() && list->m_pageTextures[page];
    ASSERTMSG(hasTexture, "texCount == 1");
    if (!hasTexture)
        return nullptr;
    if (list->m_pageMaterials.size() <= page)
        list->m_pageMaterials.resize(page + 1, nullptr);
    // Bound after the resize, which may move the elements. A slot left null by a failed creation
    // is tried again on the next call.
    CIGrMaterial*& material = list->m_pageMaterials[page];
    if (!material)
        material = GrMaterialCreateFromTexture(list->m_pageTextures[page], 1, FRAME_UI_MATERIAL_FLAGS | list->m_materialFlags,
                                               list->m_materialSort);
    return material;
}

}  // namespace

IFrame::CImgList::CImgList(uint32_t value, const uint32_t imgDims[2], const uint32_t artDims[2],
                           CIGrTexture* texture, uint32_t imageCount)
    : m_value(value), m_imgDims{imgDims[0], imgDims[1]}, m_pageDims{artDims[0], artDims[1]},
      m_nextIndex(imageCount) {
    // The list takes over the caller's texture reference; the destructor releases it.
    m_pageTextures.push_back(texture);
}

IFrame::CImgList::~CImgList() {
    for (CIGrMaterial* material : m_pageMaterials)
        GrMaterialRelease(material);
    for (CIGrTexture* texture : m_pageTextures)
        GrTextureRelease(texture);
}

IFrame::CImgList* FrameImgListCreate(uint32_t value, const uint32_t imgDims[2], const uint32_t artDims[2],
                                     const char16_t* artFilename, uint32_t imageCount) {
    ASSERTMSG(artFilename, "artFilename");
    ASSERTMSG(imgDims[0], "imgDims.x");
    ASSERTMSG(imgDims[1], "imgDims.y");
    ASSERTMSG(artDims[0] >= imgDims[0], "artDims.x >= imgDims.x");
    ASSERTMSG(artDims[1] >= imgDims[1], "artDims.y >= imgDims.y");
    if (!artFilename || !imgDims[0] || !imgDims[1] || artDims[0] < imgDims[0] || artDims[1] < imgDims[1])
        return nullptr;
    CIGrTexture* texture = GrTextureCreateFromFile(artFilename, FRAME_ART_TEXTURE_FLAGS, FRAME_ART_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    auto* list = new IFrame::CImgList(value, imgDims, artDims, texture, imageCount);
    // This reference belongs to the caller, who gives it back through FrameImgListRelease.
    list->IncRef();
    return list;
}

Vec2 FrameImgListGetImageDims(const IFrame::CImgList* imgList) {
    ASSERTMSG(imgList, "imgList");
    return imgList ? Vec2{float(imgList->m_imgDims[0]), float(imgList->m_imgDims[1])} : Vec2{0, 0};
}

CIGrMaterial* FrameImgListGetImage(IFrame::CImgList* imgList, uint32_t index, Vec2* texDims, Vec2* texPos) {
    ASSERTMSG(imgList, "imgList");
    ASSERTMSG(texDims, "texDims");
    ASSERTMSG(texPos, "texPos");
    ImagePos pos;
    // Position comes last because it reads through imgList. On failure texDims and texPos stay
    // unwritten.
    if (!imgList || !texDims || !texPos || !Position(imgList, index, &pos))
        return nullptr;
    CIGrMaterial* material = PageMaterial(imgList, pos.page);
    if (!material)
        return nullptr;
    const float artW = float(imgList->m_pageDims[0]), artH = float(imgList->m_pageDims[1]);
    // Half a texel comes off each edge so filtering does not blend in the neighbouring image. For
    // x 128 and width 64 in 256 texels, the range runs from 0.5 + 1/512 to 0.75 - 1/512.
    const float hx = 0.5f / artW, hy = 0.5f / artH;
    *texDims = {float(imgList->m_imgDims[0]) / artW - 2 * hx, float(imgList->m_imgDims[1]) / artH - 2 * hy};
    *texPos = {hx + float(pos.x) / artW, hy + float(pos.y) / artH};
    // The cache keeps its own reference, so the caller must release this one.
    GrMaterialAddRef(material);
    return material;
}

void FrameImgListRelease(IFrame::CImgList* imgList) {
    if (imgList)
        imgList->DecRef();
}
