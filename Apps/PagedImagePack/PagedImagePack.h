#pragma once
// The paged-image writer: a description of layers and pages to the table
// file (both chunks, in any of the four versions) and the page files, as
// archive file ids (docs/paged-images.md).

#include <cstdint>
#include <string>
#include <vector>

namespace NPackFile {
class CRecordHeap;
}
struct PagedImageTableDataV3;
struct PagedImageEmbeddedPagesDataV3;

struct SPagedImagePackLayer {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fourcc = 0;  // the stripped (run-time) format
};

struct SPagedImagePackPage {
    uint32_t layer = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    bool solid = false;
    uint32_t color = 0;     // ARGB: of a solid page, or of the page file written for it
    bool writeFile = false; // a page file of the layer's size in the colour is written
    std::u16string filename;  // the name the table holds (set by PagedImagePackBuild for written files)
    std::vector<uint8_t> rawData, compressedData;  // embedded pixel data
};

struct SPagedImagePackTable {
    uint32_t version = 3;
    uint32_t flags = 0;
    std::vector<SPagedImagePackLayer> layers;
    std::vector<SPagedImagePackPage> pages;
};

// Lines: "version N", "flags N", "layer WIDTH HEIGHT FOURCC" (fourcc RGBA,
// DXT1, DXT5 or DDS), "page LAYER X Y solid AARRGGBB", "page LAYER X Y file
// AARRGGBB" (a page file in that colour), "page LAYER X Y name NAME" (a
// name with no file); "#" starts a comment. False with the line and the
// fault in *error.
bool PagedImagePackParse(const std::string& text, SPagedImagePackTable* table, std::string* error);

// The records of the current version in heap, as a map's terrain image
// chunk carries them (the table's version is not looked at).
PagedImageTableDataV3* PagedImagePackTableRecord(NPackFile::CRecordHeap* heap, const SPagedImagePackTable& table);
PagedImageEmbeddedPagesDataV3* PagedImagePackPagesRecord(NPackFile::CRecordHeap* heap,
                                                         const SPagedImagePackTable& table);

// The table file of table.version with the "PGTB" and "DATA" chunks.
void PagedImagePackWriteTable(const SPagedImagePackTable& table, std::vector<uint8_t>* out);
// A texture file of dims in one ARGB colour ("ARGB 8888"), every level of
// the chain or only the first.
bool PagedImagePackWritePage(uint32_t width, uint32_t height, uint32_t color, bool singleLevel,
                             std::vector<uint8_t>* out);
// A texture file of the ARGB texels (rows from the top), every level of
// the chain (each the 2 x 2 average of the one above) or only the first.
// False when the texels are not width x height.
bool PagedImagePackWriteImage(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool singleLevel,
                              std::vector<uint8_t>* out);

struct SPagedImagePackFile {
    uint32_t fileId = 0;
    std::vector<uint8_t> bytes;
};
// The table at firstFileId and the page files that the pages ask for at
// the ids after it, their names set in the table.
bool PagedImagePackBuild(SPagedImagePackTable table, uint32_t firstFileId, std::vector<SPagedImagePackFile>* files,
                         std::string* error);

// PagedImagePack <description> <archive> <first file id>: writes the files
// into the archive (created when missing).
int PagedImagePackToolRun(int argc, char** argv);
