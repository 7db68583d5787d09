/*
 * Exercises the render order by building small frame trees and comparing the listed frames and
 * paint levels with tables worked out by hand. Each test starts a fresh frame system, in which the
 * root has id 1 and level 0 and a frame made with parent 0 stands beneath that root. Checks go
 * through a sorted copy of the list, so they pin down levels and membership, while the last test
 * looks at the sequence of the list itself.
 */
#include "Engine/Frame/FrameInt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

void OrderTestProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

class FrameCacheOrderTest : public testing::Test {
protected:
    void SetUp() override { FrameSystemStart(3); }
    void TearDown() override { FrameSystemStop(); }

    static uint32_t Make(uint32_t parent, int32_t layer = 0, uint32_t style = 0) {
        const uint32_t id = FrameCreate(parent, style, 0, OrderTestProc, nullptr);
        FrameSetLayer(id, layer);
        return id;
    }
    // {id, level} in draw order; ids of one level sorted, since equal
    // levels keep no order.
    static std::vector<std::pair<uint32_t, uint32_t>> Order() {
        std::vector<std::pair<uint32_t, uint32_t>> seen;
        // The level goes first in the pair so that the sort runs by level and then by id; the swap
        // afterwards gives the {id, level} form of the expected tables.
        for (const CFrame* frame : FrameCacheGetOrder())
            seen.emplace_back(frame->paintLevel, frame->id);
        std::sort(seen.begin(), seen.end());
        for (auto& entry : seen)
            std::swap(entry.first, entry.second);
        return seen;
    }
};

using Levels = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(FrameCacheOrderTest, SiblingsOfOneLayerShareLevelsAndAHigherLayerDrawsAfterThem) {
    const uint32_t a = Make(0);
    const uint32_t b = Make(0);
    const uint32_t aChild = Make(a);
    const uint32_t top = Make(0, 1);
    const uint32_t topChild = Make(top);
    // a and b share level 1, their children level 2; the layer-1 band starts
    // above everything of the layer-0 band.
    EXPECT_EQ((Levels{{1, 0}, {a, 1}, {b, 1}, {aChild, 2}, {top, 3}, {topChild, 4}}), Order());
}

TEST_F(FrameCacheOrderTest, PopupsFollowTheTreeInTableOrderAndTheToolTipComesLast) {
    const uint32_t base = Make(0);
    // Made before both popups and beneath base, the tip still ends at level 5: the tree walk skips
    // popup-styled children, and the tip is walked after the popup table.
    const uint32_t tip = Make(base, 0, FRAME_STYLE_TOOLTIP | FRAME_STYLE_POPUP);
    const uint32_t first = Make(base, 0, FRAME_STYLE_POPUP);
    const uint32_t inner = Make(first);
    const uint32_t second = Make(0, 0, FRAME_STYLE_POPUP);
    EXPECT_EQ((Levels{{1, 0}, {base, 1}, {first, 2}, {inner, 3}, {second, 4}, {tip, 5}}), Order());
}

TEST_F(FrameCacheOrderTest, AHiddenPopupIsLeftOutAndTheListFollowsChanges) {
    const uint32_t popup = Make(0, 0, FRAME_STYLE_POPUP);
    FrameShow(popup, false);
    // The list is cached until something empties it, so these repeated calls also prove that
    // showing, hiding and destroying a frame each invalidate it.
    EXPECT_EQ((Levels{{1, 0}}), Order());
    FrameShow(popup, true);
    EXPECT_EQ((Levels{{1, 0}, {popup, 1}}), Order());
    FrameDestroy(popup);
    EXPECT_EQ((Levels{{1, 0}}), Order());
}

TEST_F(FrameCacheOrderTest, CacheableFramesLeaveTheListWhileTheCacheIsOffButTheirChildrenStay) {
    const uint32_t parent = Make(0);
    const uint32_t child = Make(parent);
    FrameSetCacheable(child, false);
    FrameSetCacheEnabled(false);
    // The root and the parent are left out but still count as levels, so the child keeps level 2.
    EXPECT_EQ((Levels{{child, 2}}), Order());
    FrameSetCacheEnabled(true);
    EXPECT_EQ((Levels{{1, 0}, {parent, 1}, {child, 2}}), Order());
}

TEST_F(FrameCacheOrderTest, ManyFramesSortByLevel) {
    uint32_t parent = 0;
    std::vector<uint32_t> chain;
    // Each frame has a single child, so the varying layers open no new band: layers are compared
    // between siblings only, and the levels run from 0 to 40.
    for (int i = 0; i < 40; ++i)
        chain.push_back(parent = Make(parent, i % 3));
    const auto& order = FrameCacheGetOrder();
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(order[i - 1]->paintLevel, order[i]->paintLevel);
    EXPECT_EQ(41u, order.size());
}

}  // namespace
