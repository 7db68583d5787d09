// Table files through the pack-file serializer, page files through the
// texture-file writer.

#include "Apps/PagedImagePack/PagedImagePack.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>

namespace {

using NPackFile::CRecordHeap;
using Bytes = std::vector<uint8_t>;

// The heap size is 64 MiB for one written table, shared by its records, names and copies of the
// embedded bytes.
enum : unsigned {
    PAGED_IMAGE_PACK_HEAP_BYTES = 64u << 20,
    PAGED_IMAGE_PACK_MEM_CATEGORY = 39,  // "Gr Img"
};

// count records in the heap, or null for none.
template <class T>
T* PagedImagePackRecords(CRecordHeap* heap, size_t count) {
    // Records belong to the heap and are not freed one by one, so pointers to them are good only
    // while the heap lives. With a count of 0 the callers' loops do not run and never touch the
    // null.
    return count ? static_cast<T*>(heap->Alloc(unsigned(count * sizeof(T)))) : nullptr;
}

template <class T>
void PagedImagePackSetArray(NPackFile::TPackArray<T>* field, const T* records, size_t count) {
    field->Set(records, uint32_t(count));
}

// The bytes are copied into the heap so that the record does not depend on the page's vector. An
// empty vector skips the copy and gives a null pointer with a count of 0.
void PagedImagePackSetBytes(CRecordHeap* heap, const Bytes& bytes, NPackFile::TPackArray<uint8_t>* field) {
    const void* copy = bytes.empty() ? nullptr : heap->Dup(bytes.data(), unsigned(bytes.size()), 1);
    field->Set(static_cast<const uint8_t*>(copy), uint32_t(bytes.size()));
}

// The layer and the coordinates of a page or embedded entry of any version.
template <class TRecord>
void PagedImagePackPlace(TRecord* record, const SPagedImagePackPage& page) {
    // The member names are the same in each version's records, which lets one template fill them
    // all.
    record->layer = page.layer;
    record->coord = {page.x, page.y};
}

// The page records of any version; names only when withNames.
template <class TPage>
TPage* PagedImagePackPages(CRecordHeap* heap, const SPagedImagePackTable& table, bool withNames) {
    auto* pages = PagedImagePackRecords<TPage>(heap, table.pages.size());
    for (size_t i = 0; i < table.pages.size(); ++i) {
        const SPagedImagePackPage& page = table.pages[i];
        PagedImagePackPlace(&pages[i], page);
        pages[i].flags = page.solid ? uint32_t(PAGED_IMAGE_PAGE_FLAG_SOLID) : 0u;
        // The name is copied into the heap. An empty one is not set at all, so a reader finds no
        // name rather than an empty string.
        if (withNames && !page.filename.empty())
            pages[i].filename.Set(heap->StrDup(page.filename.c_str()));
        // Version 0 page records have no such field, and there the colour is dropped. The check is
        // made at compile time for each record type.
        if constexpr (requires { pages[i].solidColor; })
            NPackFile::PackWriteU32(pages[i].solidColor, page.color);
    }
    return pages;
}

// The layer records of any version: every size the page size, every
// format the layer's.
template <class TLayer>
const TLayer* PagedImagePackLayers(CRecordHeap* heap, const SPagedImagePackTable& table) {
    auto* layers = PagedImagePackRecords<TLayer>(heap, table.layers.size());
    for (size_t i = 0; i < table.layers.size(); ++i) {
        const SPagedImagePackLayer& layer = table.layers[i];
        layers[i].rawDims = {layer.width, layer.height};
        // Older layer records call the page size dims, the current ones strippedDims; the branch
        // picks whichever the type has.
        if constexpr (requires { layers[i].dims; })
            layers[i].dims = layers[i].rawDims;
        else
            layers[i].strippedDims = layers[i].rawDims;
        layers[i].diskFormat = layers[i].rawFormat = layers[i].strippedFormat = layer.fourcc;
    }
    return layers;
}

// Versions 0 to 2: one page list, the layers' page size as "dims".
template <class TTable, class TPage>
void* PagedImagePackTableV0(CRecordHeap* heap, const SPagedImagePackTable& table) {
    // The root is a single record, and its arrays refer to others in the same heap.
    auto* root = PagedImagePackRecords<TTable>(heap, 1);
    PagedImagePackSetArray(&root->layers, PagedImagePackLayers<PagedImageLayerDataV0>(heap, table),
                           table.layers.size());
    PagedImagePackSetArray(&root->pages, PagedImagePackPages<TPage>(heap, table, true), table.pages.size());
    // Of the versions that come through here, only version 2 has flags; for 0 and 1 the table's
    // flags are not written.
    if constexpr (requires { root->flags; })
        root->flags = table.flags;
    return root;
}

void* PagedImagePackTableV3(CRecordHeap* heap, const SPagedImagePackTable& table) {
    auto* root = PagedImagePackRecords<PagedImageTableDataV3>(heap, 1);
    PagedImagePackSetArray(&root->layers, PagedImagePackLayers<PagedImageLayerDataV3>(heap, table),
                           table.layers.size());
    const size_t count = table.pages.size();
    // The two lists are separate records of equal length and order, so an index means the same
    // page in both. Only the stripped list gets names.
    PagedImagePackSetArray(&root->rawPages, PagedImagePackPages<PagedImagePageDataV3>(heap, table, false), count);
    PagedImagePackSetArray(&root->strippedPages, PagedImagePackPages<PagedImagePageDataV3>(heap, table, true), count);
    root->flags = table.flags;
    return root;
}

// The embedded data: one entry a page.
template <class TEntry>
TEntry* PagedImagePackEmbedded(CRecordHeap* heap, const SPagedImagePackTable& table, bool compressed) {
    auto* entries = PagedImagePackRecords<TEntry>(heap, table.pages.size());
    for (size_t i = 0; i < table.pages.size(); ++i) {
        const SPagedImagePackPage& page = table.pages[i];
        PagedImagePackPlace(&entries[i], page);
        // An older entry holds both kinds of bytes and ignores compressed. A current entry holds
        // one kind, so the caller builds two lists, one with compressed false and one with it
        // true.
        if constexpr (requires { entries[i].rawData; }) {
            PagedImagePackSetBytes(heap, page.rawData, &entries[i].rawData);
            PagedImagePackSetBytes(heap, page.compressedData, &entries[i].compressedData);
        } else {
            PagedImagePackSetBytes(heap, compressed ? page.compressedData : page.rawData, &entries[i].data);
        }
    }
    return entries;
}

void* PagedImagePackData(CRecordHeap* heap, const SPagedImagePackTable& table) {
    const size_t count = table.pages.size();
    // All versions before the current one share a single embedded layout, unlike the table
    // records, which differ from version to version.
    if (table.version < PAGED_IMAGE_VERSION) {
        auto* root = PagedImagePackRecords<PagedImageEmbeddedPagesDataV0>(heap, 1);
        PagedImagePackSetArray(&root->pages, PagedImagePackEmbedded<PagedImageEmbeddedPageDataV0>(heap, table, false),
                               count);
        return root;
    }
    auto* root = PagedImagePackRecords<PagedImageEmbeddedPagesDataV3>(heap, 1);
    PagedImagePackSetArray(&root->rawPages, PagedImagePackEmbedded<PagedImageEmbeddedPageDataV3>(heap, table, false),
                           count);
    PagedImagePackSetArray(&root->strippedPages,
                           PagedImagePackEmbedded<PagedImageEmbeddedPageDataV3>(heap, table, true), count);
    return root;
}

void* PagedImagePackTable(CRecordHeap* heap, const SPagedImagePackTable& table) {
    // Version 2 changes the table record but keeps version 1's page record. Anything above 2 takes
    // the current layout, which agrees with the limit that PagedImagePackWriteTable puts on the
    // version it stores.
    switch (table.version) {
    case 0:
        return PagedImagePackTableV0<PagedImageTableDataV0, PagedImagePageDataV0>(heap, table);
    case 1:
        return PagedImagePackTableV0<PagedImageTableDataV1, PagedImagePageDataV1>(heap, table);
    case 2:
        return PagedImagePackTableV0<PagedImageTableDataV2, PagedImagePageDataV1>(heap, table);
    default:
        return PagedImagePackTableV3(heap, table);
    }
}

}  // namespace

// Gives the current layout whatever table.version says. The record lives in the caller's heap and
// must not be used after it.
PagedImageTableDataV3* PagedImagePackTableRecord(CRecordHeap* heap, const SPagedImagePackTable& table) {
    return static_cast<PagedImageTableDataV3*>(PagedImagePackTableV3(heap, table));
}

PagedImageEmbeddedPagesDataV3* PagedImagePackPagesRecord(CRecordHeap* heap, const SPagedImagePackTable& table) {
    // The layout of the embedded data is chosen by the table's version, so a copy with the current
    // one forces that layout and leaves the caller's table as it was.
    SPagedImagePackTable current = table;
    current.version = PAGED_IMAGE_VERSION;
    return static_cast<PagedImageEmbeddedPagesDataV3*>(PagedImagePackData(heap, current));
}

void PagedImagePackWriteTable(const SPagedImagePackTable& table, std::vector<uint8_t>* out) {
    // The version indexes the definition lists, so a larger one is brought down to the current
    // version before use.
    const uint32_t version = std::min<uint32_t>(table.version, PAGED_IMAGE_VERSION);
    // Declared ahead of the file and alive until the function returns, so the records outlast the
    // file that was given pointers to them.
    CRecordHeap heap(PAGED_IMAGE_PACK_HEAP_BYTES);
    IPackFile* file = PackFileCreateEmpty(PAGED_IMAGE_TABLE_CHUNK);
    file->WriteChunk(PAGED_IMAGE_TABLE_CHUNK, version, PagedImageTableDefs[version], PagedImagePackTable(&heap, table));
    file->WriteChunk(PAGED_IMAGE_DATA_CHUNK, version, PagedImageDataDefs[version], PagedImagePackData(&heap, table));
    TFArray<uint8_t> saved;
    // Both chunks must be written before the save. The result is then copied over, as the
    // serializer fills its own array type and callers take a vector.
    file->Save(&saved);
    file->Release();
    out->assign(saved.begin(), saved.end());
}

namespace {

// Each level after the first: the average of 2 x 2 texels of the one above
// (a side of 1 repeats its texel), per channel.
void PagedImagePackReduce(const uint8_t* above, ImgDims aboveDims, uint8_t* out, ImgDims dims) {
    for (uint32_t y = 0; y < dims.y; ++y)
        for (uint32_t x = 0; x < dims.x; ++x)
            for (uint32_t channel = 0; channel < 4; ++channel) {
                uint32_t sum = 0;
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx) {
                        // The limit matters only for a side of 1: there 2 * 0 + 1 = 1 is brought
                        // back to 0 and the one texel counts twice. For longer sides 2 * x + 1
                        // stays inside the level above, because the new side is half the old one
                        // rounded down.
                        const uint32_t sx = std::min(2 * x + dx, aboveDims.x - 1);
                        const uint32_t sy = std::min(2 * y + dy, aboveDims.y - 1);
                        sum += above[(sy * aboveDims.x + sx) * 4 + channel];
                    }
                // Adding 2 rounds to the nearest value: 1, 2, 2, 2 sums to 7 and gives 9 / 4 = 2.
                // The largest sum is 1020, and 1022 / 4 = 255 still fits the byte.
                out[(y * dims.x + x) * 4 + channel] = uint8_t((sum + 2) / 4);
            }
}

}  // namespace

bool PagedImagePackWriteImage(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool singleLevel,
                              std::vector<uint8_t>* out) {
    const ImgDims dims = {width, height};
    const unsigned levels = singleLevel ? 1 : ImgCalcLevelCount(GR_FORMAT_ARGB_8888, dims);
    // The count must match exactly, since the copy below takes its length from argb and its target
    // from the dimensions. On this refusal out is left as it was.
    if (!levels || argb.size() != size_t(width) * height)
        return false;
    uint8_t** bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, levels, PAGED_IMAGE_PACK_MEM_CATEGORY, MEM_ARENA_DEFAULT,
                                 false);
    // Level 0 is the caller's texels unchanged, 4 bytes each; the smaller levels are worked out
    // from it.
    std::memcpy(bits[0], argb.data(), argb.size() * 4);
    ImgDims above = dims;
    for (unsigned level = 1; level < levels; ++level) {
        // Sides halve rounding down and stop at 1, each on its own: 8 x 2 goes to 4 x 1, 2 x 1 and
        // 1 x 1.
        const ImgDims next = {std::max(above.x / 2, 1u), std::max(above.y / 2, 1u)};
        // Reads the level just made, so the levels have to be filled from the largest down.
        PagedImagePackReduce(bits[level - 1], above, bits[level], next);
        above = next;
    }
    TFArray<uint8_t> file;
    const bool saved = ImgQtexSave(bits, GR_FORMAT_ARGB_8888, dims, levels, &file, TARGET_PLATFORM_WIN32, 0);
    // Freed before the result is looked at, so a failed save releases the levels too.
    ImgMemFree(bits);
    out->assign(file.begin(), file.end());
    return saved;
}

bool PagedImagePackWritePage(uint32_t width, uint32_t height, uint32_t color, bool singleLevel,
                             std::vector<uint8_t>* out) {
    // An image of one colour: its smaller levels come out in the same colour, since the average of
    // four equal values is that value.
    return PagedImagePackWriteImage(width, height, std::vector<uint32_t>(size_t(width) * height, color), singleLevel,
                                    out);
}

// The table is taken by value because the names of the page files are filled in here; the caller's
// own table keeps its pages unnamed.
bool PagedImagePackBuild(SPagedImagePackTable table, uint32_t firstFileId, std::vector<SPagedImagePackFile>* files,
                         std::string* error) {
    files->clear();
    // The table has the first id and page files follow in page order. With 0x30 as the first id
    // they are 0x31, 0x32 and so on, and pages without a file use up no id.
    uint32_t nextId = firstFileId + 1;
    // The table's flag also decides the page files' form: one level when it is set, the full chain
    // otherwise.
    const bool singleLevel = table.flags & PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL;
    for (SPagedImagePackPage& page : table.pages) {
        if (!page.writeFile)
            continue;
        // The index is tested before it is used to look up the layer; the order of the two
        // conditions matters.
        if (page.layer >= table.layers.size() || table.layers[page.layer].fourcc != PAGED_IMAGE_FOURCC_RGBA) {
            *error = "page files are written for RGBA layers of the table only";
            return false;
        }
        const SPagedImagePackLayer& layer = table.layers[page.layer];
        SPagedImagePackFile file{nextId++, {}};
        if (!PagedImagePackWritePage(layer.width, layer.height, page.color, singleLevel, &file.bytes)) {
            *error = "cannot write a page file of " + std::to_string(layer.width) + " x " + std::to_string(layer.height);
            return false;
        }
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(file.fileId, path);
        // The name goes into the page before the table is written, which is how the table comes to
        // refer to the file.
        page.filename = path;
        files->push_back(std::move(file));
    }
    SPagedImagePackFile tableFile{firstFileId, {}};
    // Written last, when all the names are known, then put at the front so that the list runs in
    // file id order.
    PagedImagePackWriteTable(table, &tableFile.bytes);
    files->insert(files->begin(), std::move(tableFile));
    return true;
}
