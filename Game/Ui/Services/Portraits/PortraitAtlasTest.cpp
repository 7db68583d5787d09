// The portrait atlas: where requests land on the 32-pixel grid, what does
// not fit, and room freed again.

#include "Game/Ui/Services/Portraits/PortraitAtlas.h"

#include <gtest/gtest.h>

#include <vector>

using Ui::Portraits::CPortraitAtlas;
using Ui::Portraits::PortraitRect;

namespace {

// One Reserve call and its expected answer; rect is compared only when fits is true.
struct PortraitAtlasRequest {
    uint32_t w, h;
    bool fits;
    PortraitRect rect;
};

bool PortraitAtlasSameRect(const PortraitRect& a, const PortraitRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Makes the requests in order on the atlas as it stands, so each placement depends on those before
// it and on what the caller left in use. A failed ASSERT_EQ leaves only this function; the calling
// test goes on.
void PortraitAtlasExpectPlacements(CPortraitAtlas& atlas, const std::vector<PortraitAtlasRequest>& requests) {
    for (size_t i = 0; i < requests.size(); ++i) {
        // Names the index of the request in a failure message, beside the name of the sequence.
        SCOPED_TRACE(i);
        PortraitRect rect = {-1, -1, -1, -1};
        ASSERT_EQ(atlas.Reserve(requests[i].w, requests[i].h, &rect), requests[i].fits);
        if (requests[i].fits) {
            EXPECT_TRUE(PortraitAtlasSameRect(rect, requests[i].rect))
                << rect.x0 << " " << rect.y0 << " " << rect.x1 << " " << rect.y1;
        }
    }
}

}  // namespace

// Each sequence starts on an empty 256 x 256 atlas; the candidates step by
// 32 along a row, then down, and the first that overlaps nothing wins.
TEST(PortraitAtlas, RequestsTakeTheFirstFreeSpotOfTheGridRowByRow) {
    // In the sequence of 100s, the candidate at x 96 still overlaps the first rectangle, which
    // ends at 99, so the next fits at 128. The same holds for rows. A fifth finds nothing, because
    // the last candidate that stays inside 256 starts at 128. In the last sequence the whole atlas
    // is still free after four refusals, so a refused request leaves nothing marked as used.
    const struct {
        const char* name;
        std::vector<PortraitAtlasRequest> requests;
    } sequences[] = {
        {"two 64s: the candidate at 32 overlaps the first",
         {{64, 64, true, {0, 0, 63, 63}}, {64, 64, true, {64, 0, 127, 63}}}},
        {"a 32 after a 64 takes the first free column",
         {{64, 64, true, {0, 0, 63, 63}}, {32, 32, true, {64, 0, 95, 31}}, {32, 32, true, {96, 0, 127, 31}}}},
        {"100s off the grid's sides: the next row starts at 128",
         {{100, 100, true, {0, 0, 99, 99}},
          {100, 100, true, {128, 0, 227, 99}},
          {100, 100, true, {0, 128, 99, 227}},
          {100, 100, true, {128, 128, 227, 227}},
          {100, 100, false, {}}}},
        {"four 128s fill it",
         {{128, 128, true, {0, 0, 127, 127}},
          {128, 128, true, {128, 0, 255, 127}},
          {128, 128, true, {0, 128, 127, 255}},
          {128, 128, true, {128, 128, 255, 255}},
          {32, 32, false, {}}}},
        {"a wide one under a tall one",
         {{32, 128, true, {0, 0, 31, 127}}, {256, 32, true, {0, 128, 255, 159}}, {224, 96, true, {32, 0, 255, 95}}}},
        {"larger than the atlas, or empty", {{257, 32, false, {}}, {32, 257, false, {}}, {0, 32, false, {}},
                                             {32, 0, false, {}}, {256, 256, true, {0, 0, 255, 255}}}},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        CPortraitAtlas atlas;
        atlas.Reset(256, 256);
        PortraitAtlasExpectPlacements(atlas, sequence.requests);
    }
}

TEST(PortraitAtlas, FreeingARectangleMakesItsRoomFreeAgain) {
    CPortraitAtlas atlas;
    atlas.Reset(256, 256);
    // Four 128s fill the atlas row by row, so rects[1] is the upper right quarter, {128, 0, 255,
    // 127}.
    PortraitRect rects[4];
    for (PortraitRect& rect : rects)
        ASSERT_TRUE(atlas.Reserve(128, 128, &rect));
    PortraitRect none;
    EXPECT_FALSE(atlas.Reserve(64, 64, &none));

    // The bottom is one pixel short of the used rectangle, so nothing matches and the count stays
    // 4.
    EXPECT_FALSE(atlas.Free({128, 0, 255, 126})) << "only exactly equal bounds free";
    EXPECT_EQ(atlas.UsedCount(), 4u);
    EXPECT_TRUE(atlas.Free(rects[1]));
    EXPECT_FALSE(atlas.Free(rects[1])) << "freed once";
    EXPECT_EQ(atlas.UsedCount(), 3u);
    // The freed quarter takes exactly four 64s, left to right and then down; the fifth fails
    // because the other three quarters are still in use.
    PortraitAtlasExpectPlacements(atlas, {{64, 64, true, {128, 0, 191, 63}}, {64, 64, true, {192, 0, 255, 63}},
                             {64, 64, true, {128, 64, 191, 127}}, {64, 64, true, {192, 64, 255, 127}},
                             {64, 64, false, {}}});

    // Reset without freeing first: the old rectangles are forgotten and the new, smaller size
    // holds. Two 64s fill 128 x 64, so not even a 32 fits.
    atlas.Reset(128, 64);
    EXPECT_EQ(atlas.UsedCount(), 0u);
    PortraitAtlasExpectPlacements(atlas, {{64, 64, true, {0, 0, 63, 63}}, {64, 64, true, {64, 0, 127, 63}}, {32, 32, false, {}}});
}
