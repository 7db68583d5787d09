// The table file's layouts, their definitions and the step from version 2
// to version 3.

#include "Engine/Services/PagedImage/PagedImageData.h"

#include "Engine/Gr/Img/ImgFmt.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>

using namespace NPackFile;

namespace {

// Describes how the two chunks of the table file are laid out in each version, and turns version 2
// records into version 3 ones. The definitions feed the version tables, and these feed
// PagedImageFilters; filtering a pack file with it reaches the two thin converters, which call the
// matching overload of PagedImageConvertV2ToV3. New arrays, names and pixel bytes come from the
// heap passed in, so the new record does not lean on the old one's memory. Two helpers measure
// stored names and translate layer format codes.
const PackTypeDef PagedImageLayerDataV0Def[] = {
    {PACK_TYPE_DWORD2, "dims", nullptr, 0},
    {PACK_TYPE_DWORD2, "rawDims", nullptr, 0},
    {PACK_TYPE_DWORD, "diskFormat", nullptr, 0},
    {PACK_TYPE_DWORD, "rawFormat", nullptr, 0},
    {PACK_TYPE_DWORD, "strippedFormat", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PagedImageLayerDataV0", nullptr, sizeof(PagedImageLayerDataV0)},
};
// Each definition here lists its struct's fields in storage order and ends with a terminator that
// carries the struct's name and size, so a change to the struct must be made here too. The 20
// bytes of this one are 4 for the layer, 8 for the coordinate, 4 for the file name and 4 for the
// flags.
const PackTypeDef PagedImagePageDataV0Def[] = {
    {PACK_TYPE_DWORD, "layer", nullptr, 0},
    {PACK_TYPE_DWORD2, "coord", nullptr, 0},
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PagedImagePageDataV0", nullptr, sizeof(PagedImagePageDataV0)},
};
// An array row names the definition of its elements, which is how the table leads to its layer and
// page records. The array itself takes 8 bytes, hence 16 for the two.
const PackTypeDef PagedImageTableDataV0Def[] = {
    {PACK_TYPE_ARRAY, "layers", PagedImageLayerDataV0Def, 0},
    {PACK_TYPE_ARRAY, "pages", PagedImagePageDataV0Def, 0},
    {PACK_TYPE_TERMINATOR, "PagedImageTableDataV0", nullptr, sizeof(PagedImageTableDataV0)},
};
const PackTypeDef PagedImageEmbeddedPageDataV0Def[] = {
    {PACK_TYPE_DWORD, "layer", nullptr, 0},
    {PACK_TYPE_DWORD2, "coord", nullptr, 0},
    {PACK_TYPE_ARRAY, "rawData", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "compressedData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PagedImageEmbeddedPageDataV0", nullptr, sizeof(PagedImageEmbeddedPageDataV0)},
};
const PackTypeDef PagedImageEmbeddedPagesDataV0Def[] = {
    {PACK_TYPE_ARRAY, "pages", PagedImageEmbeddedPageDataV0Def, 0},
    {PACK_TYPE_TERMINATOR, "PagedImageEmbeddedPagesDataV0", nullptr, sizeof(PagedImageEmbeddedPagesDataV0)},
};

// The colour makes the record 24 bytes instead of 20, so a page list of version 0 cannot be walked
// with this definition.
const PackTypeDef PagedImagePageDataV1Def[] = {
    {PACK_TYPE_DWORD, "layer", nullptr, 0},
    {PACK_TYPE_DWORD2, "coord", nullptr, 0},
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_BYTE4, "solidColor", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PagedImagePageDataV1", nullptr, sizeof(PagedImagePageDataV1)},
};
const PackTypeDef PagedImageTableDataV1Def[] = {
    {PACK_TYPE_ARRAY, "layers", PagedImageLayerDataV0Def, 0},
    {PACK_TYPE_ARRAY, "pages", PagedImagePageDataV1Def, 0},
    {PACK_TYPE_TERMINATOR, "PagedImageTableDataV1", nullptr, sizeof(PagedImageTableDataV1)},
};

const PackTypeDef PagedImageTableDataV2Def[] = {
    {PACK_TYPE_ARRAY, "layers", PagedImageLayerDataV0Def, 0},
    {PACK_TYPE_ARRAY, "pages", PagedImagePageDataV1Def, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PagedImageTableDataV2", nullptr, sizeof(PagedImageTableDataV2)},
};

// This has the same 28 bytes as the version 0 layer but another field order, so a size check
// cannot tell the two apart.
const PackTypeDef PagedImageLayerDataV3Def[] = {
    {PACK_TYPE_DWORD2, "rawDims", nullptr, 0},
    {PACK_TYPE_DWORD2, "strippedDims", nullptr, 0},
    {PACK_TYPE_DWORD, "rawFormat", nullptr, 0},
    {PACK_TYPE_DWORD, "strippedFormat", nullptr, 0},
    {PACK_TYPE_DWORD, "diskFormat", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PagedImageLayerDataV3", nullptr, sizeof(PagedImageLayerDataV3)},
};
const PackTypeDef PagedImageTableDataV3Def[] = {
    {PACK_TYPE_ARRAY, "layers", PagedImageLayerDataV3Def, 0},
    {PACK_TYPE_ARRAY, "rawPages", PagedImagePageDataV1Def, 0},
    {PACK_TYPE_ARRAY, "strippedPages", PagedImagePageDataV1Def, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PagedImageTableDataV3", nullptr, sizeof(PagedImageTableDataV3)},
};
const PackTypeDef PagedImageEmbeddedPageDataV3Def[] = {
    {PACK_TYPE_DWORD, "layer", nullptr, 0},
    {PACK_TYPE_DWORD2, "coord", nullptr, 0},
    {PACK_TYPE_ARRAY, "data", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PagedImageEmbeddedPageDataV3", nullptr, sizeof(PagedImageEmbeddedPageDataV3)},
};
const PackTypeDef PagedImageEmbeddedPagesDataV3Def[] = {
    {PACK_TYPE_ARRAY, "rawPages", PagedImageEmbeddedPageDataV3Def, 0},
    {PACK_TYPE_ARRAY, "strippedPages", PagedImageEmbeddedPageDataV3Def, 0},
    {PACK_TYPE_TERMINATOR, "PagedImageEmbeddedPagesDataV3", nullptr, sizeof(PagedImageEmbeddedPagesDataV3)},
};

// A copy in the heap of count records, or null for none.
template <class T>
T* PagedImageHeapArray(CRecordHeap* heap, uint32_t count) {
    // Null also stands for a failed allocation, so callers test the count together with the
    // pointer.
    return count ? static_cast<T*>(heap->Alloc(unsigned(count * sizeof(T)))) : nullptr;
}

// Bytes copied into the heap, so that the new record reaches them.
void PagedImageHeapBytes(CRecordHeap* heap, const TPackArray<uint8_t>& source, TPackArray<uint8_t>* dest) {
    const uint32_t count = source.Count();
    const void* copy = count && source.Data() ? heap->Dup(source.Data(), count, 1) : nullptr;
    // The count drops to 0 when there is no copy, so the array never promises bytes that it cannot
    // reach.
    dest->Set(static_cast<const uint8_t*>(copy), copy ? count : 0);
}

// The cast picks the overload: the old record must have the version 2 table layout and the new one
// that of version 3.
void PagedImageTableToV3(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    PagedImageConvertV2ToV3(*static_cast<const PagedImageTableDataV2*>(oldData),
                            static_cast<PagedImageTableDataV3*>(newData), heap);
}

// The old record is cast to the version 0 struct because embedded pages keep that layout up to
// version 2.
void PagedImageDataToV3(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    PagedImageConvertV2ToV3(*static_cast<const PagedImageEmbeddedPagesDataV0*>(oldData),
                            static_cast<PagedImageEmbeddedPagesDataV3*>(newData), heap);
}

// The index of a row is its version. The converter in row 3 reads records laid out as in row 2, so
// the two rows must stay neighbours.
const PackFilterVersion PagedImageTableVersions[PAGED_IMAGE_VERSIONS] = {
    {PagedImageTableDataV0Def, nullptr, 0},
    {PagedImageTableDataV1Def, nullptr, 0},
    {PagedImageTableDataV2Def, nullptr, 0},
    {PagedImageTableDataV3Def, PagedImageTableToV3, 0},
};
// The first three rows share one definition, as the layout of this chunk first changes in version
// 3.
const PackFilterVersion PagedImageDataVersions[PAGED_IMAGE_VERSIONS] = {
    {PagedImageEmbeddedPagesDataV0Def, nullptr, 0},
    {PagedImageEmbeddedPagesDataV0Def, nullptr, 0},
    {PagedImageEmbeddedPagesDataV0Def, nullptr, 0},
    {PagedImageEmbeddedPagesDataV3Def, PagedImageDataToV3, 0},
};

}  // namespace

// A const array would be private to this file; the extern declaration in the header is what lets
// other files link to it. The order must match that of PagedImageTableVersions.
const PackTypeDef* const PagedImageTableDefs[PAGED_IMAGE_VERSIONS] = {
    PagedImageTableDataV0Def, PagedImageTableDataV1Def, PagedImageTableDataV2Def, PagedImageTableDataV3Def};
const PackTypeDef* const PagedImageDataDefs[PAGED_IMAGE_VERSIONS] = {
    PagedImageEmbeddedPagesDataV0Def, PagedImageEmbeddedPagesDataV0Def, PagedImageEmbeddedPagesDataV0Def,
    PagedImageEmbeddedPagesDataV3Def};

const PackFilter PagedImageFilters[PAGED_IMAGE_FILTERS] = {
    {PAGED_IMAGE_TABLE_CHUNK, PAGED_IMAGE_VERSIONS, PagedImageTableVersions},
    {PAGED_IMAGE_DATA_CHUNK, PAGED_IMAGE_VERSIONS, PagedImageDataVersions},
};

// Layers take the version 2 page size as their stripped size; the pages go
// to both lists, the raw ones without their file names.
void PagedImageConvertV2ToV3(const PagedImageTableDataV2& old, PagedImageTableDataV3* table, CRecordHeap* heap) {
    const uint32_t layerCount = old.layers.Count();
    auto* layers = PagedImageHeapArray<PagedImageLayerDataV3>(heap, layerCount);
    // The table is written only at the end of the function, so a failed allocation leaves it as
    // the caller passed it.
    if (layerCount && !layers)
        return;
    for (uint32_t i = 0; i < layerCount; ++i) {
        const PagedImageLayerDataV0& layer = old.layers.Data()[i];
        layers[i].rawDims = layer.rawDims;
        layers[i].strippedDims = layer.dims;
        layers[i].rawFormat = layer.rawFormat;
        layers[i].strippedFormat = layer.strippedFormat;
        layers[i].diskFormat = layer.diskFormat;
    }
    const uint32_t count = old.pages.Count();
    auto* raw = PagedImageHeapArray<PagedImagePageDataV3>(heap, count);
    auto* stripped = PagedImageHeapArray<PagedImagePageDataV3>(heap, count);
    if (count && (!raw || !stripped))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const PagedImagePageDataV1& page = old.pages.Data()[i];
        // Both copies are filled in one pass, which keeps index i of the raw and stripped lists on
        // the same page.
        for (PagedImagePageDataV3* copy : {&raw[i], &stripped[i]}) {
            copy->layer = page.layer;
            copy->coord = page.coord;
            copy->flags = page.flags;
            std::memcpy(copy->solidColor, page.solidColor, sizeof(page.solidColor));
        }
        // A page without a name, such as a solid one, is skipped. Otherwise the terminator is
        // copied along, since PagedImageNameBytes counts it.
        if (const char16_t* name = page.filename.Get())
            stripped[i].filename.Set(static_cast<const char16_t*>(heap->Dup(name, PagedImageNameBytes(name), 2)));
    }
    // With no records the pointers are null and the counts 0, which gives empty lists.
    table->layers.Set(layers, layerCount);
    table->rawPages.Set(raw, count);
    table->strippedPages.Set(stripped, count);
    table->flags = old.flags;
}

// Each page's raw data goes to the raw list, its compressed data to the
// stripped one.
void PagedImageConvertV2ToV3(const PagedImageEmbeddedPagesDataV0& old, PagedImageEmbeddedPagesDataV3* data,
                             CRecordHeap* heap) {
    // Both lists get the full count even if a page holds only one kind of data: three old pages
    // give three raw and three stripped entries, and a page without compressed bytes has an empty
    // stripped entry.
    const uint32_t count = old.pages.Count();
    auto* raw = PagedImageHeapArray<PagedImageEmbeddedPageDataV3>(heap, count);
    auto* stripped = PagedImageHeapArray<PagedImageEmbeddedPageDataV3>(heap, count);
    if (count && (!raw || !stripped))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const PagedImageEmbeddedPageDataV0& page = old.pages.Data()[i];
        raw[i].layer = stripped[i].layer = page.layer;
        raw[i].coord = stripped[i].coord = page.coord;
        PagedImageHeapBytes(heap, page.rawData, &raw[i].data);
        PagedImageHeapBytes(heap, page.compressedData, &stripped[i].data);
    }
    data->rawPages.Set(raw, count);
    data->strippedPages.Set(stripped, count);
}

unsigned PagedImageNameBytes(const char16_t* name) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name);
    unsigned count = 0;
    // Units are copied out with memcpy because a char16_t read through a misaligned pointer is
    // undefined. Starting at 1 makes the loop run at least once, so an empty name gives 2 bytes; a
    // name of two characters gives 6. The name must not be null.
    for (char16_t unit = 1; unit; count += 2)
        std::memcpy(&unit, bytes + count, sizeof(unit));
    return count;
}

bool PagedImageFormatFromFourcc(uint32_t fourcc, unsigned* format) {
    switch (fourcc) {
    case PAGED_IMAGE_FOURCC_RGBA:
        *format = GR_FORMAT_ARGB_8888;
        return true;
    case PAGED_IMAGE_FOURCC_DXT1:
        *format = GR_FORMAT_DXT1;
        return true;
    case PAGED_IMAGE_FOURCC_DXT5:
        *format = GR_FORMAT_DXT5;
        return true;
    case PAGED_IMAGE_FOURCC_R32F:
        *format = GR_FORMAT_R_32F;
        return true;
    default:
        // The format is left unwritten here, so the caller must look at the result before using
        // it.
        return false;
    }
}
