// The ranks page: what the rank list and the header report reaches the
// other children, and where the children sit.

#include "Game/Ui/Widgets/GuildRanks/GuildRanks.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::GuildRanks;

class GuildRanksTest : public CGuildRanksTestBase {
protected:
    void SetUp() override {
        CGuildRanksTestBase::SetUp();
        m_page = FrameCreate(m_parent, 0, 3, GuildRanksProc, nullptr);
        FrameSetPosAndSize(m_page, {0, 0}, {800, 600});
        Advance();
    }
    template <class I>
    I* Child(uint32_t code) const {
        return Of<I>(FrameGetChild(m_page, code));
    }
    IHeader* Header() const { return Child<IHeader>(RANKS_CHILD_HEADER); }
    IRankList* List() const { return Child<IRankList>(RANKS_CHILD_RANK_LIST); }
    IPermissionList* Permissions() const { return Child<IPermissionList>(RANKS_CHILD_PERMISSION_LIST); }
    // The rank's entry in the list.
    uint32_t Entry(PortalClient::IRole* role) const {
        const uint32_t list = FrameGetChild(m_page, RANKS_CHILD_RANK_LIST);
        const uint32_t blocks = Of<Ui::IInsetView>(FrameGetChild(list, RANKS_LIST_CHILD_VIEW))->GetContentFrame();
        const uint32_t block = CtlFrameListGetItemFrameId(blocks, role->GetRank());
        const uint32_t entries = Of<IRankListBlock>(block)->GetEntries();
        for (uint32_t entry = FrameGetRelated(entries, FRAME_REL_FIRST_CHILD, 0); entry;
             entry = FrameGetRelated(entries, FRAME_REL_NEXT_CHILD, entry)) {
            if (Of<IRankListEntry>(entry)->GetRole() == role)
                return entry;
        }
        return 0;
    }

    uint32_t m_page = 0;
};

// The list's first rank is shown at once. Hovering a rank only changes the
// comparison; selecting one shows it in the permission list and the header;
// leaving the ranks clears the comparison.
TEST_F(GuildRanksTest, HoverComparesAndSelectionShows) {
    ASSERT_TRUE(Header() && List() && Permissions());
    EXPECT_EQ(Permissions()->GetRole(), m_leader);
    EXPECT_EQ(Header()->GetRole(), m_leader);
    Click(Centre(Entry(m_member)));
    EXPECT_EQ(Permissions()->GetRole(), m_member);
    EXPECT_EQ(Header()->GetRole(), m_member);
    Move(Centre(Entry(m_officer)));
    Advance();
    EXPECT_EQ(Permissions()->GetCompareRole(), m_officer);
    EXPECT_EQ(Permissions()->GetRole(), m_member) << "hovering keeps the shown rank";
    EXPECT_EQ(Header()->GetRole(), m_member);
    Move({790, 10});
    Advance();
    EXPECT_EQ(Permissions()->GetCompareRole(), nullptr);
}

// The add-rank button puts the header into creation and the permission
// list into new-rank mode; the header's end of creation leaves it.
TEST_F(GuildRanksTest, NewRankModeFollowsTheCreation) {
    EXPECT_FALSE(Permissions()->IsNewRankMode());
    const uint32_t list = FrameGetChild(m_page, RANKS_CHILD_RANK_LIST);
    CtlBtnClick(FrameGetChild(list, RANKS_LIST_CHILD_ADD_RANK));
    EXPECT_EQ(Header()->GetMode(), uint32_t(RANKS_HEADER_MODE_CREATE));
    EXPECT_TRUE(Permissions()->IsNewRankMode());
    CtlBtnClick(FrameGetChild(FrameGetChild(m_page, RANKS_CHILD_HEADER), RANKS_HEADER_CHILD_CANCEL));
    EXPECT_EQ(Header()->GetMode(), uint32_t(RANKS_HEADER_MODE_VIEW));
    EXPECT_FALSE(Permissions()->IsNewRankMode());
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
    EXPECT_GT(header.y1 - header.y0, 0);
    EXPECT_FLOAT_EQ(permissions.x0, header.x0);
    EXPECT_FLOAT_EQ(permissions.x1, page.x1);
    EXPECT_FLOAT_EQ(permissions.y1, header.y0);
    EXPECT_FLOAT_EQ(permissions.y0, page.y0);
}

}  // namespace
