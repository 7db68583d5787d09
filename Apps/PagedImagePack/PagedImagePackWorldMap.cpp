/*
 * Builds the world map's nine tables and the page files of their A images from colour functions.
 * The build checks the floor and its parts once, then makes the tables in a fixed order, with one
 * running file id shared by all of them. For each page of a table it decides between a solid entry
 * and a file, and samples a file's texels at their centres in floor pixels. The helpers rely on
 * the build's checks and do not repeat them.
 */
#include "Apps/PagedImagePack/PagedImagePackWorldMap.h"

#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Services/File3/File.h"

#include <algorithm>

// The position in this list is the table's offset from the first file id, so reordering it would
// move tables to other ids.
const SPagedImagePackWorldMapImage PAGED_IMAGE_PACK_WORLD_MAP_IMAGES[PAGED_IMAGE_PACK_WORLD_MAP_TABLES] = {
    {0, true},  {1, false}, {1, true},  {2, true},  {2, false},
    {3, true},  {3, false}, {PAGED_IMAGE_PACK_WORLD_MAP_OVERVIEW_SHIFT, true},
    {PAGED_IMAGE_PACK_WORLD_MAP_OVERVIEW_SHIFT, false},
};

namespace {

constexpr uint32_t kSide = PAGED_IMAGE_PACK_WORLD_MAP_PAGE_SIDE;
// The floor's side is a multiple of this, so every level's is of a page.
constexpr uint32_t kFloorStep = kSide << PAGED_IMAGE_PACK_WORLD_MAP_OVERVIEW_SHIFT;

// Whether the part's rectangle reaches into page (x, y) of the level.
bool PagedImagePackWorldMapTouches(const SPagedImagePackWorldMapPart& part, uint32_t shift, uint32_t pageX,
                                   uint32_t pageY) {
    // 64 bits keep left + span from wrapping for pages far out on the floor.
    const uint64_t span = uint64_t(kSide) << shift;
    const uint64_t left = pageX * span;
    const uint64_t top = pageY * span;
    // Both ranges exclude their end, so a shared edge is no contact. A part from 8192 to 9216 at
    // shift 1 (span 1024) touches page 8 but not page 9, which starts at 9216.
    return part.rect[0] < left + span && part.rect[2] > left && part.rect[1] < top + span && part.rect[3] > top;
}

bool PagedImagePackWorldMapNeedsFile(const SPagedImagePackWorldMap& map, uint32_t shift, uint32_t pageX,
                                     uint32_t pageY) {
    // The overview shows the backdrop where no map lies, so its pages need texels even without a
    // part.
    if (shift == PAGED_IMAGE_PACK_WORLD_MAP_OVERVIEW_SHIFT)
        return true;
    for (const SPagedImagePackWorldMapPart& part : map.parts) {
        if (PagedImagePackWorldMapTouches(part, shift, pageX, pageY))
            return true;
    }
    return false;
}

uint32_t PagedImagePackWorldMapTexel(const SPagedImagePackWorldMap& map, bool overview, float x, float y) {
    // The first part that contains the point wins, so list order settles overlaps. Right and
    // bottom are exclusive, which keeps u and v below 1 in exact terms; the divisors are not zero
    // because the build refuses empty rectangles.
    for (const SPagedImagePackWorldMapPart& part : map.parts) {
        if (x >= float(part.rect[0]) && x < float(part.rect[2]) && y >= float(part.rect[1]) &&
            y < float(part.rect[3]))
            return part.color((x - float(part.rect[0])) / float(part.rect[2] - part.rect[0]),
                              (y - float(part.rect[1])) / float(part.rect[3] - part.rect[1]));
    }
    const uint32_t backdrop = map.backdrop(x, y);
    // Only alpha is cleared on the levels; the backdrop's red, green and blue stay in the texel.
    return overview ? backdrop : backdrop & 0x00FFFFFFu;
}

std::u16string PagedImagePackWorldMapName(uint32_t fileId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

// One table; its A pages' files from *nextFileId on.
bool PagedImagePackWorldMapTable(const SPagedImagePackWorldMap& map, const SPagedImagePackWorldMapImage& image,
                                 uint32_t tableId, uint32_t* nextFileId, std::vector<SPagedImagePackFile>* files,
                                 std::string* error) {
    // Divides without remainder, as the build accepts only sides that are whole pages even at the
    // overview's shift.
    const uint32_t pagesX = (map.size[0] >> image.shift) / kSide;
    const uint32_t pagesY = (map.size[1] >> image.shift) / kSide;
    SPagedImagePackTable table;
    const uint32_t sets = image.imageA ? 2 : 1;
    for (uint32_t set = 0; set < sets; ++set)
        table.layers.push_back({kSide, kSide, PAGED_IMAGE_FOURCC_RGBA});
    for (uint32_t y = 0; y < pagesY; ++y) {
        for (uint32_t x = 0; x < pagesX; ++x) {
            SPagedImagePackPage page;
            page.x = x;
            page.y = y;
            if (!image.imageA || !PagedImagePackWorldMapNeedsFile(map, image.shift, x, y)) {
                page.solid = true;
                page.color = image.imageA ? 0u : map.overlay;
            } else {
                // Checked before the id is taken, so no file gets an id past the last one.
                if (*nextFileId > ARCHIVE_FILE_ID_MAX) {
                    *error = "the world map's pages run past the last archive file id";
                    return false;
                }
                SPagedImagePackFile file{(*nextFileId)++, {}};
                if (!PagedImagePackWriteImage(kSide, kSide, PagedImagePackWorldMapPageTexels(map, image.shift, x, y),
                                              false, &file.bytes)) {
                    *error = "the world map's page " + std::to_string(x) + " " + std::to_string(y) + " of level shift " +
                             std::to_string(image.shift) + " cannot be written";
                    return false;
                }
                page.filename = PagedImagePackWorldMapName(file.fileId);
                files->push_back(std::move(file));
            }
            // One entry for each set, side by side, with the same place and the same name or
            // colour; only the layer differs. The file is therefore written once and named twice.
            for (uint32_t set = 0; set < sets; ++set) {
                page.layer = set;
                table.pages.push_back(page);
            }
        }
    }
    // The table is written after its pages because it holds their names. In the list it follows
    // its page files, so the list is not in id order.
    SPagedImagePackFile tableFile{tableId, {}};
    PagedImagePackWriteTable(table, &tableFile.bytes);
    files->push_back(std::move(tableFile));
    return true;
}

}  // namespace

std::vector<uint32_t> PagedImagePackWorldMapPageTexels(const SPagedImagePackWorldMap& map, uint32_t shift,
                                                       uint32_t pageX, uint32_t pageY) {
    const bool overview = shift == PAGED_IMAGE_PACK_WORLD_MAP_OVERVIEW_SHIFT;
    const float scale = float(1u << shift);
    std::vector<uint32_t> texels(size_t(kSide) * kSide);
    for (uint32_t ty = 0; ty < kSide; ++ty) {
        // Samples at the texel's centre: at shift 5, texel 270 of page 0 lies at 270.5 * 32 = 8656
        // floor pixels.
        const float y = (float(pageY * kSide + ty) + 0.5f) * scale;
        for (uint32_t tx = 0; tx < kSide; ++tx) {
            const float x = (float(pageX * kSide + tx) + 0.5f) * scale;
            texels[size_t(ty) * kSide + tx] = PagedImagePackWorldMapTexel(map, overview, x, y);
        }
    }
    return texels;
}

bool PagedImagePackWorldMapBuild(const SPagedImagePackWorldMap& map, uint32_t firstFileId,
                                 std::vector<SPagedImagePackFile>* files, std::string* error) {
    files->clear();
    // Zero is tested apart because 0 % kFloorStep is 0 and would pass as a multiple.
    if (!map.size[0] || !map.size[1] || map.size[0] % kFloorStep || map.size[1] % kFloorStep || !map.backdrop) {
        *error = "a world map floor is a multiple of " + std::to_string(kFloorStep) + " pixels a side with a backdrop";
        return false;
    }
    for (const SPagedImagePackWorldMapPart& part : map.parts) {
        if (part.rect[0] >= part.rect[2] || part.rect[1] >= part.rect[3] || part.rect[2] > map.size[0] ||
            part.rect[3] > map.size[1] || !part.color) {
            *error = "a map's picture lies outside the floor or has no colour";
            return false;
        }
    }
    // Table ids end at firstFileId + 8 and pages start at + 16. The counter is passed on from
    // table to table, so page ids never repeat within a build.
    uint32_t nextFileId = firstFileId + PAGED_IMAGE_PACK_WORLD_MAP_PAGES_OFFSET;
    for (uint32_t i = 0; i < PAGED_IMAGE_PACK_WORLD_MAP_TABLES; ++i) {
        if (!PagedImagePackWorldMapTable(map, PAGED_IMAGE_PACK_WORLD_MAP_IMAGES[i], firstFileId + i, &nextFileId,
                                         files, error))
            return false;
    }
    return true;
}
