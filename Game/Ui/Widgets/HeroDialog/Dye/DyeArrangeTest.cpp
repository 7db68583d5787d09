// The dye widgets' arithmetic: a dye's category, the swatch grid, the
// patches of a tray, a patch's art and turn, and a toggle's image.

#include "Game/Ui/Widgets/HeroDialog/Dye/DyeArrange.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> DyeArrangeTestRect(const FrameRect& r) {
    return {r.x0, r.y0, r.x1, r.y1};
}

}  // namespace

// Each sort order names its categories; a key's thousands pick one, and a
// key beyond the last category lands in the last.
TEST(DyeArrange, SortKeysPickCategoriesUpToTheLast) {
    struct Order {
        uint32_t order, nameText, categories, firstTitle, lastTitle;
    };
    const Order orders[] = {{0, 48679, 8, 46559, 47429}, {1, 47273, 3, 49421, 47636}, {2, 49190, 16, 47167, 49072}};
    for (const Order& o : orders) {
        const Ui::Dye::SortOrderInfo* info = Ui::Dye::DyeSortOrder(o.order);
        ASSERT_NE(info, nullptr) << o.order;
        EXPECT_EQ(info->nameText, o.nameText) << o.order;
        ASSERT_EQ(info->categoryTitles.size(), o.categories) << o.order;
        EXPECT_EQ(info->categoryTitles.front(), o.firstTitle) << o.order;
        EXPECT_EQ(info->categoryTitles.back(), o.lastTitle) << o.order;
    }
    EXPECT_EQ(Ui::Dye::DyeSortOrder(3), nullptr);
    struct Case {
        uint32_t key, categories, category;
    };
    const Case cases[] = {{0, 8, 0},     {999, 8, 0},       {1000, 8, 1},  {7999, 8, 7},
                          {8000, 8, 7},  {0xFFFFFFFF, 3, 2}, {2500, 3, 2}, {15999, 16, 15},
                          {1500, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Ui::Dye::DyeSortCategory(c.key, c.categories), c.category) << c.key << " of " << c.categories;
}

// Rows of ten 21-unit swatches, 22 apart, from the top-left corner inset 1;
// the grid is as wide as its first row and one unit more.
TEST(DyeArrange, SwatchGridRowsOfTen) {
    struct Size {
        uint32_t items;
        float width, height;
    };
    const Size sizes[] = {{0, 1, 1}, {1, 23, 23}, {7, 155, 23}, {10, 221, 23}, {11, 221, 45}, {25, 221, 67}};
    for (const Size& s : sizes) {
        const Vec2 size = Ui::Dye::DyeGridSize(s.items);
        EXPECT_FLOAT_EQ(size.x, s.width) << s.items;
        EXPECT_FLOAT_EQ(size.y, s.height) << s.items;
    }
    struct Place {
        uint32_t index;
        std::vector<float> rect;
    };
    const float height = 45;
    const Place places[] = {{0, {1, 23, 22, 44}}, {9, {199, 23, 220, 44}}, {10, {1, 1, 22, 22}}, {13, {67, 1, 88, 22}}};
    for (const Place& p : places)
        EXPECT_EQ(DyeArrangeTestRect(Ui::Dye::DyeGridItemRect(p.index, height)), p.rect) << p.index;
}

// One patch fills the tray; two split it in halves; with three the first
// takes the upper half and two quarters share the lower; four quarters.
TEST(DyeArrange, TrayPatchesByCount) {
    const FrameRect inner = {1, 1, 56, 56};  // w = h = 55, half = 27, q = 27
    struct Case {
        uint32_t count;
        std::vector<std::vector<float>> rects;
    };
    const Case cases[] = {
        {0, {}},
        {1, {{1, 1, 56, 56}}},
        {2, {{1, 29, 56, 56}, {1, 1, 56, 28}}},
        {3, {{1, 29, 56, 56}, {1, 1, 28, 28}, {29, 1, 56, 28}}},
        {4, {{1, 29, 28, 56}, {29, 29, 56, 56}, {1, 1, 28, 28}, {29, 1, 56, 28}}},
        {5, {}},
    };
    for (const Case& c : cases) {
        const Ui::Dye::TrayPlacement placement = Ui::Dye::DyeTrayPlacePatches(c.count, inner);
        std::vector<std::vector<float>> rects;
        for (uint32_t i = 0; i < placement.count; ++i)
            rects.push_back(DyeArrangeTestRect(placement.rects[i]));
        EXPECT_EQ(rects, c.rects) << c.count;
    }
}

// The patch's shape picks its art; a wide patch turns by half a turn when
// bit 1 of channel XOR slot is set, so neighbours lie turned against each
// other; the other arts never turn.
TEST(DyeArrange, PatchArtAndTurn) {
    struct Art {
        Vec2 size;
        uint32_t fileId, orientations;
    };
    const Art arts[] = {{{55, 27}, Ui::Dye::DYE_ART_PATCH_WIDE, 2},
                        {{27, 27}, Ui::Dye::DYE_ART_PATCH_SMALL, 1},
                        {{55, 55}, Ui::Dye::DYE_ART_PATCH_LARGE, 1},
                        {{20, 30}, Ui::Dye::DYE_ART_PATCH_SMALL, 1},
                        {{32.005f, 32}, Ui::Dye::DYE_ART_PATCH_LARGE, 1}};
    for (const Art& a : arts) {
        const Ui::Dye::PatchArt art = Ui::Dye::DyePatchArt(a.size);
        EXPECT_EQ(art.fileId, a.fileId) << a.size.x << "x" << a.size.y;
        EXPECT_EQ(art.orientations, a.orientations) << a.size.x << "x" << a.size.y;
    }
    struct Turn {
        uint32_t orientations, colorSlot, equipSlot, turns;
    };
    const Turn turns[] = {{2, 0, 5, 0}, {2, 2, 5, 2}, {2, 1, 2, 2}, {2, 3, 2, 0}, {1, 2, 5, 0}, {0, 2, 5, 0}};
    for (const Turn& t : turns)
        EXPECT_EQ(Ui::Dye::DyePatchQuarterTurns(t.orientations, t.colorSlot, t.equipSlot), t.turns)
            << t.colorSlot << " in " << t.equipSlot;
}

// A disabled button shows image 0; otherwise the state bit picks the
// three images and the press wins over the hover.
TEST(DyeArrange, ToggleImageByState) {
    struct Case {
        bool enabled, stateBit, pressed, over;
        uint32_t image;
    };
    const Case cases[] = {{false, false, true, true, 0}, {true, true, false, false, 0}, {true, true, false, true, 1},
                          {true, true, true, true, 2},   {true, false, false, false, 3}, {true, false, false, true, 4},
                          {true, false, true, false, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(Ui::Dye::ToggleBtnImageIndex(c.enabled, c.stateBit, c.pressed, c.over), c.image)
            << c.enabled << c.stateBit << c.pressed << c.over;
}
