#pragma once
// The table file of a paged image: a pack file of two chunks, "PGTB" (the
// page table, the only one the run time reads) and "DATA" (embedded pixel
// data, converted but never read), each in versions 0 to 3. Records keep
// their stored 32-bit layout (docs/pack-files.md).

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace NPackFile {
class CRecordHeap;
}

enum : uint32_t {
    PAGED_IMAGE_TABLE_CHUNK = PackFourcc('P', 'G', 'T', 'B'),
    PAGED_IMAGE_DATA_CHUNK  = PackFourcc('D', 'A', 'T', 'A'),
    PAGED_IMAGE_VERSION     = 3,
    PAGED_IMAGE_VERSIONS    = 4,
    PAGED_IMAGE_FILTERS     = 2,

    PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL = 1u << 0,  // page files hold their first level only
    PAGED_IMAGE_PAGE_FLAG_SOLID         = 1u << 0,  // one colour, no file

    PAGED_IMAGE_FOURCC_RGBA = PackFourcc('R', 'G', 'B', 'A'),
    PAGED_IMAGE_FOURCC_DXT1 = PackFourcc('D', 'X', 'T', '1'),
    PAGED_IMAGE_FOURCC_DXT5 = PackFourcc('D', 'X', 'T', '5'),
    PAGED_IMAGE_FOURCC_R32F = PackFourcc('D', 'D', 'S', 0),
};

#pragma pack(push, 1)
struct PagedImageDims {
    uint32_t x;
    uint32_t y;
};

struct PagedImageLayerDataV0 {
    PagedImageDims dims;
    PagedImageDims rawDims;
    uint32_t diskFormat;
    uint32_t rawFormat;
    uint32_t strippedFormat;
};
struct PagedImagePageDataV0 {
    uint32_t layer;
    PagedImageDims coord;
    NPackFile::TPackPtr<const char16_t> filename;
    uint32_t flags;
};
struct PagedImageTableDataV0 {
    NPackFile::TPackArray<PagedImageLayerDataV0> layers;
    NPackFile::TPackArray<PagedImagePageDataV0> pages;
};
struct PagedImageEmbeddedPageDataV0 {
    uint32_t layer;
    PagedImageDims coord;
    NPackFile::TPackArray<uint8_t> rawData;
    NPackFile::TPackArray<uint8_t> compressedData;
};
struct PagedImageEmbeddedPagesDataV0 {
    NPackFile::TPackArray<PagedImageEmbeddedPageDataV0> pages;
};

// Version 1 adds the colour of solid pages.
struct PagedImagePageDataV1 {
    uint32_t layer;
    PagedImageDims coord;
    NPackFile::TPackPtr<const char16_t> filename;
    uint32_t flags;
    uint8_t solidColor[4];
};
struct PagedImageTableDataV1 {
    NPackFile::TPackArray<PagedImageLayerDataV0> layers;
    NPackFile::TPackArray<PagedImagePageDataV1> pages;
};

// Version 2 adds the table's flags.
struct PagedImageTableDataV2 {
    NPackFile::TPackArray<PagedImageLayerDataV0> layers;
    NPackFile::TPackArray<PagedImagePageDataV1> pages;
    uint32_t flags;
};

// Version 3 keeps the raw and the stripped pages apart.
struct PagedImageLayerDataV3 {
    PagedImageDims rawDims;
    PagedImageDims strippedDims;
    uint32_t rawFormat;
    uint32_t strippedFormat;
    uint32_t diskFormat;
};
using PagedImagePageDataV3 = PagedImagePageDataV1;
struct PagedImageTableDataV3 {
    NPackFile::TPackArray<PagedImageLayerDataV3> layers;
    NPackFile::TPackArray<PagedImagePageDataV3> rawPages;
    NPackFile::TPackArray<PagedImagePageDataV3> strippedPages;
    uint32_t flags;
};
struct PagedImageEmbeddedPageDataV3 {
    uint32_t layer;
    PagedImageDims coord;
    NPackFile::TPackArray<uint8_t> data;
};
struct PagedImageEmbeddedPagesDataV3 {
    NPackFile::TPackArray<PagedImageEmbeddedPageDataV3> rawPages;
    NPackFile::TPackArray<PagedImageEmbeddedPageDataV3> strippedPages;
};
#pragma pack(pop)

static_assert(sizeof(PagedImageLayerDataV0) == 28 && sizeof(PagedImagePageDataV0) == 20);
static_assert(sizeof(PagedImageTableDataV0) == 16 && sizeof(PagedImageEmbeddedPageDataV0) == 28);
static_assert(sizeof(PagedImageEmbeddedPagesDataV0) == 8 && sizeof(PagedImagePageDataV1) == 24);
static_assert(sizeof(PagedImageTableDataV1) == 16 && sizeof(PagedImageTableDataV2) == 20);
static_assert(sizeof(PagedImageLayerDataV3) == 28 && sizeof(PagedImageTableDataV3) == 28);
static_assert(sizeof(PagedImageEmbeddedPageDataV3) == 20 && sizeof(PagedImageEmbeddedPagesDataV3) == 16);

// The root definitions of each version, by chunk.
extern const NPackFile::PackTypeDef* const PagedImageTableDefs[PAGED_IMAGE_VERSIONS];
extern const NPackFile::PackTypeDef* const PagedImageDataDefs[PAGED_IMAGE_VERSIONS];
// The version table of both chunks, with the converters from version 2.
extern const PackFilter PagedImageFilters[PAGED_IMAGE_FILTERS];

// Version 2 records brought to version 3 (the table file's step, which the
// map's terrain image uses too): every field of the new record is set, its
// arrays and names come from heap. Version 2 embeds pages in the layout of
// version 0.
void PagedImageConvertV2ToV3(const PagedImageTableDataV2& old, PagedImageTableDataV3* table,
                             NPackFile::CRecordHeap* heap);
void PagedImageConvertV2ToV3(const PagedImageEmbeddedPagesDataV0& old, PagedImageEmbeddedPagesDataV3* pages,
                             NPackFile::CRecordHeap* heap);

// Bytes of a stored file name with its terminator; the name may lie at any
// address.
unsigned PagedImageNameBytes(const char16_t* name);

// The image format of a layer's fourcc; false for one it does not know.
bool PagedImageFormatFromFourcc(uint32_t fourcc, unsigned* format);
