// The render-target atlas's slots: the quartered layout, the choice of
// the smallest free slot that is still large enough, the eleventh request
// that finds none, and freeing.

#include "Game/Effect/Cli/EfCliAtlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace EffectClient {
namespace {

TEST(EfCliAtlasTest, TheTextureIsQuarteredIntoTenSlots) {
    const struct {
        float x, y, size;
    } expected[] = {{0, 0, 256},     {256, 0, 256},   {0, 256, 256},   {256, 256, 128}, {384, 256, 128},
                    {256, 384, 128}, {384, 384, 64},  {448, 384, 64},  {384, 448, 64},  {448, 448, 64}};
    CEffectAtlasSlots slots;
    ASSERT_EQ(slots.GetCount(), EFFECT_ATLAS_SLOTS);
    for (uint32_t i = 0; i < EFFECT_ATLAS_SLOTS; ++i) {
        const EffectAtlasRect rect = slots.GetRect(int32_t(i));
        EXPECT_FLOAT_EQ(rect.x0 * 512.0f, expected[i].x) << i;
        EXPECT_FLOAT_EQ(rect.y0 * 512.0f, expected[i].y) << i;
        EXPECT_FLOAT_EQ((rect.x1 - rect.x0) * 512.0f, expected[i].size) << i;
        EXPECT_FLOAT_EQ((rect.y1 - rect.y0) * 512.0f, expected[i].size) << i;
    }
}

// Each row: requests in order on a fresh atlas, and the slot each gets.
TEST(EfCliAtlasTest, ARequestTakesTheSmallestFreeSlotLargeEnough) {
    struct Request {
        float width, height;
        int32_t slot;
    };
    const std::vector<Request> sequences[] = {
        // The smallest large enough is the last of its size; then the next.
        {{50, 50, 9}, {50, 50, 8}, {50, 50, 7}, {50, 50, 6}, {50, 50, 5}},
        {{100, 20, 5}, {100, 20, 4}, {100, 20, 3}, {100, 20, 2}},
        {{20, 200, 2}, {256, 256, 1}},
        // None large enough: the first free slot.
        {{600, 600, 0}, {600, 600, 1}},
        // The walk ends at the first free slot that is too small, so a
        // large enough one behind it is not reached.
        {{256, 256, 2}, {256, 256, 1}, {256, 256, 0}, {256, 256, 3}},
    };
    int row = 0;
    for (const auto& sequence : sequences) {
        CEffectAtlasSlots slots;
        for (const Request& request : sequence) {
            EffectAtlasRect rect;
            int32_t slot = -1;
            ASSERT_TRUE(slots.FindSlot(request.width, request.height, &rect, &slot)) << "row " << row;
            EXPECT_EQ(slot, request.slot) << "row " << row << ": " << request.width << "x" << request.height;
            EXPECT_TRUE(slots.IsUsed(slot));
            const EffectAtlasRect own = slots.GetRect(slot);
            EXPECT_EQ(rect.x0, own.x0);
            EXPECT_EQ(rect.y1, own.y1);
        }
        ++row;
    }
}

TEST(EfCliAtlasTest, TheEleventhRequestGetsNoSlotUntilOneIsFreed) {
    CEffectAtlasSlots slots;
    std::vector<int32_t> taken;
    for (uint32_t i = 0; i < EFFECT_ATLAS_SLOTS; ++i) {
        int32_t slot = -1;
        ASSERT_TRUE(slots.FindSlot(64, 64, nullptr, &slot));
        taken.push_back(slot);
    }
    EXPECT_FALSE(slots.HasFreeSlot());
    int32_t slot = -1;
    EXPECT_FALSE(slots.FindSlot(64, 64, nullptr, &slot));
    EXPECT_EQ(slot, -1);
    // Freeing a slot outside the table changes nothing.
    slots.FreeSlot(-1);
    slots.FreeSlot(int32_t(EFFECT_ATLAS_SLOTS));
    EXPECT_FALSE(slots.HasFreeSlot());
    slots.FreeSlot(4);
    ASSERT_TRUE(slots.FindSlot(64, 64, nullptr, &slot));
    EXPECT_EQ(slot, 4);
}

}  // namespace
}  // namespace EffectClient
