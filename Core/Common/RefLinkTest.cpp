#include "Core/Common/RefLink.h"

#include <gtest/gtest.h>

namespace {

class CRefLinkTestTarget : public IRefTarget<CRefLinkTestTarget> {
public:
    ~CRefLinkTestTarget() { ClearRefs(); }
};

}  // namespace

TEST(RefLink, LinksReadNullOnceTheTargetClearsThem) {
    TRefLink<CRefLinkTestTarget> outer;
    {
        CRefLinkTestTarget target;
        TRefLink<CRefLinkTestTarget> first(&target);
        outer.Set(&target);
        EXPECT_EQ(first.Get(), &target);
        EXPECT_EQ(outer.Get(), &target);
        EXPECT_EQ(target.GetRefList(), &outer);
    }
    EXPECT_EQ(outer.Get(), nullptr);
}

// A link that goes or moves leaves its chain; the others stay linked.
TEST(RefLink, ALinkLeavesItsChainWhenItGoesOrMoves) {
    CRefLinkTestTarget a;
    CRefLinkTestTarget b;
    TRefLink<CRefLinkTestTarget> kept(&a);
    {
        TRefLink<CRefLinkTestTarget> gone(&a);
        TRefLink<CRefLinkTestTarget> moved(&a);
        moved.Set(&b);
        EXPECT_EQ(b.GetRefList(), &moved);
        EXPECT_EQ(a.GetRefList(), &gone);
    }
    EXPECT_EQ(a.GetRefList(), &kept);
    EXPECT_EQ(b.GetRefList(), nullptr);
    a.ClearRefs();
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_EQ(a.GetRefList(), nullptr);
}
