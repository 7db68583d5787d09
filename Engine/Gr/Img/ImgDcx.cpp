/*
 * Reads and writes a container in which each mip level is stored as a complete PCX file, leaving
 * the pixels to the PCX code. ImgDcxReadHeader checks the offset table and each page's PCX header
 * before it returns true; ImgDcxDecode repeats that check, then passes the pages one by one to
 * ImgPcxDecode. ImgDcxGetPage takes the page count as given, so ImgDcxCountPages has to run first.
 * ImgDcxSave reserves the table up front, appends the pages behind it and fills in each offset as
 * it goes.
 */
#include "Engine/Gr/Img/ImgDcx.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFileBytes.h"
#include "Engine/Gr/Img/ImgPcx.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t DCX_MAGIC = 0x3ADE68B1;
// Room for the magic, one offset and the zero word after it: 4 + 4 + 4.
constexpr uint32_t DCX_MIN_BYTES = 12;

struct ImgDcxPage {
    uint32_t offset;
    uint32_t bytes;
};

// The page count: offsets up to a zero word or the 1,024th, rising; 0
// when the table does not fit the file or does not rise.
uint32_t ImgDcxCountPages(const uint8_t* data, uint32_t size) {
    uint32_t pages = 0;
    uint32_t last = 0;
    for (; pages < DCX_MAX_PAGES; ++pages) {
        const uint64_t at = 4 + 4 * uint64_t(pages);
        if (!ImgFileHolds(size, at, 4))
            return 0;
        const uint32_t offset = ImgFileLoadU32(data, size, at);
        if (!offset)
            break;
        // Equal offsets are refused too, so no page but the last can come out empty. The first
        // entry passes because last starts at 0 and a zero offset has already left the loop.
        if (offset <= last)
            return 0;
        last = offset;
    }
    return pages;
}

// Page i's span: to the next page's offset, the last to the end of the file.
ImgDcxPage ImgDcxGetPage(const uint8_t* data, uint32_t size, uint32_t pages, uint32_t page) {
    const uint32_t offset = ImgFileLoadU32(data, size, 4 + 4 * uint64_t(page));
    // With two pages at 16 and 300 in a file of 500 bytes, page 0 spans 284 bytes and page 1 spans
    // 200.
    const uint32_t end = page + 1 < pages ? ImgFileLoadU32(data, size, 4 + 4 * uint64_t(page + 1)) : size;
    // An offset past the end of the file gives length 0 instead of a wrapped difference.
    return {offset, end > offset ? end - offset : 0};
}

}  // namespace

// Every page a PCX file of the first page's format, each half the size of
// the one before, no more pages than the image has levels.
bool ImgDcxReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels) {
    if (size < DCX_MIN_BYTES || ImgFileLoadU32(data, size, 0) != DCX_MAGIC)
        return false;
    const uint32_t pages = ImgDcxCountPages(data, size);
    if (!pages)
        return false;
    for (uint32_t i = 0; i < pages; ++i) {
        const ImgDcxPage page = ImgDcxGetPage(data, size, pages, i);
        unsigned pageFormat = GR_FORMATS;
        ImgDims pageDims = {};
        unsigned pageLevels = 0;
        if (page.offset < 4 + 4 * uint64_t(pages) || !ImgFileHolds(size, page.offset, page.bytes) ||
            !ImgPcxReadHeader(data + page.offset, page.bytes, &pageFormat, &pageDims, &pageLevels) ||
            pageLevels != 1)
            return false;
        // Page 0 sets the format and size the others must match. Both are written before the later
        // pages are checked, so they mean nothing when the result is false.
        if (!i) {
            *format = pageFormat;
            *dims = pageDims;
        } else if (pageFormat != *format || pageDims != ImgLevelDims(*dims, i)) {
            return false;
        }
    }
    *levels = pages;
    return pages <= ImgCalcLevelCount(*format, *dims);
}

const char* ImgDcxDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits) {
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    unsigned fileFormat = GR_FORMATS;
    ImgDims fileDims = {};
    unsigned pages = 0;
    // The caller's buffers go with format, dims and levels, so a mismatch ends the decode before
    // one is written.
    if (!ImgDcxReadHeader(data, size, &fileFormat, &fileDims, &pages) || fileFormat != format || fileDims != dims ||
        pages != levels)
        return "invalid DCX header";
    for (unsigned level = 0; level < levels; ++level) {
        const ImgDcxPage page = ImgDcxGetPage(data, size, pages, level);
        const char* error = ImgPcxDecode(data + page.offset, page.bytes, format, ImgLevelDims(dims, level), 1,
                                         platform, &levelBits[level]);
        if (error)
            return error;
    }
    return nullptr;
}

bool ImgDcxSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags) {
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    if (!levels || levels > DCX_MAX_PAGES)
        return false;
    // Three levels take 4 + 12 + 4 = 20 bytes. A full table of 1,024 has no zero word, as the
    // reader stops at that count by itself.
    const uint32_t tableBytes = 4 + 4 * levels + (levels < DCX_MAX_PAGES ? 4 : 0);
    out->SetCount(tableBytes);
    MemZero(out->Ptr(), tableBytes);
    ImgFileStoreU32(out->Ptr(), DCX_MAGIC);
    TFArray<uint8_t> page(MEM_ARENA_DEFAULT);
    page.SetGrowSize(256);
    for (unsigned level = 0; level < levels; ++level) {
        if (!ImgPcxSave(&levelBits[level], format, ImgLevelDims(dims, level), 1, &page, platform, textureFlags))
            return false;
        const uint32_t offset = out->Count();
        // The sum is made in 64 bits so that it cannot wrap before the comparison.
        if (uint64_t(offset) + page.Count() > MAX_ALLOC)
            return false;
        ImgFileStoreU32(out->Ptr() + 4 + 4 * level, offset);
        out->Add(page.Ptr(), page.Count());
    }
    return true;
}
