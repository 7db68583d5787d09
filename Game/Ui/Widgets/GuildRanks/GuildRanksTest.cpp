// The ranks page: what the rank list and the header report reaches the
// other children, and where the children sit.

#include "Game/Ui/Widgets/GuildRanks/GuildRanks.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Widgets/User/UsrTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::GuildRanks;

class GuildRanksTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        m_page = FrameCreate(m_parent, 0, 3, GuildRanksProc, nullptr);
        FrameSetPosAndSize(m_page, {0, 0}, {800, 600});
        Advance();
    }
    void TearDown() override {
        FrameDestroy(m_page);
        CCtlDialogTestBase::TearDown();
    }
    template <class I>
    I* Child(uint32_t code) const {
        const uint32_t frame = FrameGetChild(m_page, code);
        return frame ? CtlInstanceFromFrame<I>(frame) : nullptr;
    }
    IHeader* Header() const { return Child<IHeader>(RANKS_CHILD_HEADER); }
    IRankList* List() const { return Child<IRankList>(RANKS_CHILD_RANK_LIST); }
    IPermissionList* Permissions() const { return Child<IPermissionList>(RANKS_CHILD_PERMISSION_LIST); }

    uint32_t m_page = 0;
    CUserTestRole m_officer{true};
    CUserTestRole m_member{true};
};

// Hovering a rank only changes the comparison; selecting one shows it in
// the permission list and the header; leaving the ranks clears the
// comparison.
TEST_F(GuildRanksTest, HoverComparesAndSelectionShows) {
    ASSERT_TRUE(Header() && List() && Permissions());
    List()->SelectRank(&m_member);
    EXPECT_EQ(Permissions()->GetRole(), &m_member);
    EXPECT_EQ(Header()->GetRole(), &m_member);
    List()->HoverRank(&m_officer);
    EXPECT_EQ(Permissions()->GetCompareRole(), &m_officer);
    EXPECT_EQ(Permissions()->GetRole(), &m_member) << "hovering keeps the shown rank";
    EXPECT_EQ(Header()->GetRole(), &m_member);
    List()->HoverRank(nullptr);
    EXPECT_EQ(Permissions()->GetCompareRole(), nullptr);
}

// A new rank puts the header into creation and the permission list into
// new-rank mode; the header's end of creation leaves it, once.
TEST_F(GuildRanksTest, NewRankModeFollowsTheCreation) {
    ASSERT_TRUE(Header() && List() && Permissions());
    EXPECT_FALSE(Permissions()->IsNewRankMode());
    List()->ChooseAddRank();
    EXPECT_TRUE(Header()->IsCreating());
    EXPECT_TRUE(Permissions()->IsNewRankMode());
    Header()->EndCreate();
    EXPECT_FALSE(Header()->IsCreating());
    EXPECT_FALSE(Permissions()->IsNewRankMode());
    // An end without a creation reports nothing.
    Permissions()->SetNewRankMode(true);
    Header()->EndCreate();
    EXPECT_TRUE(Permissions()->IsNewRankMode());
}

// The rank list fills a 250 wide column; the header and the permission
// list share the rest beyond a gap of 15, the header at the top.
TEST_F(GuildRanksTest, ChildrenSitInTheirColumns) {
    const FrameRect list = FrameGetRect(FrameGetChild(m_page, RANKS_CHILD_RANK_LIST));
    const FrameRect header = FrameGetRect(FrameGetChild(m_page, RANKS_CHILD_HEADER));
    const FrameRect permissions = FrameGetRect(FrameGetChild(m_page, RANKS_CHILD_PERMISSION_LIST));
    const FrameRect page = FrameGetRect(m_page);
    EXPECT_FLOAT_EQ(list.x1 - list.x0, RANKS_LIST_WIDTH);
    EXPECT_FLOAT_EQ(list.y1 - list.y0, 600);
    EXPECT_FLOAT_EQ(header.x0 - page.x0, RANKS_LIST_WIDTH + RANKS_GAP);
    EXPECT_FLOAT_EQ(header.x1, page.x1);
    EXPECT_FLOAT_EQ(header.y1, page.y1);
    EXPECT_FLOAT_EQ(permissions.x0, header.x0);
    EXPECT_FLOAT_EQ(permissions.x1, page.x1);
    EXPECT_FLOAT_EQ(permissions.y1, header.y0);
    EXPECT_FLOAT_EQ(permissions.y0, page.y0);
}

}  // namespace
