#pragma once
// The world map's floor artwork as paged images (docs/paged-images.md
// "World-map artwork"): a floor of W x H pixels at full detail drawn from
// the pictures of the maps on it, written as the nine tables the world-map
// data manager reads from a floor of the map layout (level 0 A, levels 0
// and 1 B, level 1 A, level 2 A and B, level 3 A and B, the overview A and
// B at 1/32) and the page files of their A images. Every page is 512 x 512
// texels of its level. An A image has two page sets naming the same files
// (the artwork; its undiscovered look is the chunk material's); its pages
// that no map touches are transparent solid pages, so the overview shows
// through them, except the overview's own, which shows the backdrop. B
// images are one set of solid pages of the overlay colour.

#include "Apps/PagedImagePack/PagedImagePack.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum : uint32_t {
    PAGED_IMAGE_PACK_WORLD_MAP_PAGE_SIDE = 512,
    // The nine tables, in file id order from the first.
    PAGED_IMAGE_PACK_WORLD_MAP_TABLES = 9,
    // The first page file's id after the first table's.
    PAGED_IMAGE_PACK_WORLD_MAP_PAGES_OFFSET = 16,
    // The overview's reduction: 1/32 (a shift of 5).
    PAGED_IMAGE_PACK_WORLD_MAP_OVERVIEW_SHIFT = 5,
};

// A map's picture on the floor: its rectangle in floor pixels at full
// detail (left, top, right, bottom; y down) and its colour (ARGB) at a
// point u, v from 0 to 1 across the rectangle from its top-left corner.
struct SPagedImagePackWorldMapPart {
    uint32_t rect[4] = {};
    std::function<uint32_t(float u, float v)> color;
};

struct SPagedImagePackWorldMap {
    // Floor pixels at full detail; each level's size (down to the
    // overview's 1/32) is to be a multiple of 512, so a multiple of 16384.
    uint32_t size[2] = {};
    // The overview's colour (ARGB) at a floor pixel outside every map.
    std::function<uint32_t(float x, float y)> backdrop;
    // The B images' colour.
    uint32_t overlay = 0;
    std::vector<SPagedImagePackWorldMapPart> parts;
};

// The table of level shift and kind (A with its two page sets, B with its
// one), the pages of A as written files from nextFileId on.
struct SPagedImagePackWorldMapImage {
    uint32_t shift;
    bool imageA;
};
// The nine in file id order.
extern const SPagedImagePackWorldMapImage PAGED_IMAGE_PACK_WORLD_MAP_IMAGES[PAGED_IMAGE_PACK_WORLD_MAP_TABLES];

// The texels (rows from the top) of page (x, y) of the level of that shift:
// the parts' colours where they lie, elsewhere the backdrop on the overview
// and transparent (the backdrop's colour at alpha 0) on the levels.
std::vector<uint32_t> PagedImagePackWorldMapPageTexels(const SPagedImagePackWorldMap& map, uint32_t shift,
                                                       uint32_t pageX, uint32_t pageY);

// The nine tables at firstFileId to firstFileId + 8 and the page files
// from firstFileId + PAGED_IMAGE_PACK_WORLD_MAP_PAGES_OFFSET on. False with
// the fault in *error (a size that is no multiple of 16384, a part outside
// the floor, too many page files for the ids).
bool PagedImagePackWorldMapBuild(const SPagedImagePackWorldMap& map, uint32_t firstFileId,
                                 std::vector<SPagedImagePackFile>* files, std::string* error);
