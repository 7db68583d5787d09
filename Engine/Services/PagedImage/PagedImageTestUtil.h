#pragma once
// Test support of the paged images: table and page files written by the
// paged-image writer into the test archive, read through the asset back end
// of the material tests.

#include "Apps/PagedImagePack/PagedImagePack.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Services/PagedImage/PagedImage.h"
#include "Engine/Services/PagedImage/PagedImageBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Two layers: RGBA pages of 256 x 256 with a page file (0, 0) and a solid
// page (1, 0); DXT1 pages of 128 x 64 with a solid page (2, 3).
inline SPagedImagePackTable PagedImageTestTable(uint32_t version) {
    SPagedImagePackTable table;
    table.version = version;
    table.flags = PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL;
    table.layers = {{256, 256, PAGED_IMAGE_FOURCC_RGBA}, {128, 64, PAGED_IMAGE_FOURCC_DXT1}};
    SPagedImagePackPage file;
    file.writeFile = true;
    file.color = 0xFF204060;
    SPagedImagePackPage solid;
    solid.x = 1;
    solid.solid = true;
    solid.color = 0x80FF0000;
    SPagedImagePackPage other;
    other.layer = 1;
    other.x = 2;
    other.y = 3;
    other.solid = true;
    other.color = 0xFF00FF00;
    table.pages = {file, solid, other};
    return table;
}

inline std::u16string PagedImageTestPath(uint32_t fileId) {
    return GrTexFileTestName(fileId);
}

// One single-level RGBA layer of side x side pages: page (0, 0) the file
// named fileName (its bytes, in fileColor, into *fileBytes), page (1, 0)
// solid in solidColor.
inline SPagedImagePackTable PagedImageTestFileAndSolid(uint32_t side, const std::u16string& fileName,
                                                       uint32_t fileColor, uint32_t solidColor,
                                                       std::vector<uint8_t>* fileBytes) {
    SPagedImagePackTable table;
    table.flags = PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL;
    table.layers = {{side, side, PAGED_IMAGE_FOURCC_RGBA}};
    EXPECT_TRUE(PagedImagePackWritePage(side, side, fileColor, true, fileBytes));
    SPagedImagePackPage file;
    file.filename = fileName;
    SPagedImagePackPage solid;
    solid.x = 1;
    solid.solid = true;
    solid.color = solidColor;
    table.pages = {file, solid};
    return table;
}

// The asset back end over the test archive; no read left at the end.
class CPagedImageTestAssets {
public:
    void Start() { GrMatTestUseArchiveAssets(); }
    void Stop() {
        GrMatTestDeliverHeld();
        EXPECT_TRUE(PagedImageDrain(2000));
        AssetClearBackend();
    }
};

// A paged texture over the table at path whose read, if any, has been
// polled once.
inline IPagedImage* PagedImageTestOpen(const std::u16string& path) {
    IPagedImage* image = PagedImageTextureCreate(path.c_str(), GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    PagedImagePoll();
    return image;
}

inline CPagedImageBase* PagedImageTestBase(IPagedImage* image) {
    return static_cast<CPagedImageBase*>(image);
}

// The (column, row) of every page of a layer.
inline std::vector<ImgDims> PagedImageTestPages(const IPagedImage* image, unsigned layer) {
    TFArray<ImgDims> coords;
    image->GetLayerPages(layer, &coords);
    return std::vector<ImgDims>(coords.begin(), coords.end());
}
