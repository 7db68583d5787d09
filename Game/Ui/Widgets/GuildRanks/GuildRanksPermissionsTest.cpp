// The permission list: its entries and their columns, the boxes checked
// and enabled for the selected rank, the compared rank's marks, toggling a
// box, new-rank mode, the title and the member count.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::GuildRanks;

class GuildRanksPermissionsTest : public CGuildRanksTestBase {
protected:
    void SetUp() override {
        CGuildRanksTestBase::SetUp();
        ASSERT_TRUE(m_content->Loaded());
        m_list = FrameCreate(m_parent, 0, 3, GuildRanksPermissionListProc, nullptr);
        FrameSetPosAndSize(m_list, {0, 0}, {500, 400});
        Advance();
    }
    IPermissionList* List() const { return Of<IPermissionList>(m_list); }
    uint32_t Entries() const {
        return Of<Ui::IInsetView>(FrameGetChild(m_list, RANKS_PERMISSIONS_CHILD_VIEW))->GetContentFrame();
    }
    uint32_t Entry(uint32_t kind) const { return CtlFrameListGetItemFrameId(Entries(), kind); }
    uint32_t Box(uint32_t kind) const { return FrameGetChild(Entry(kind), RANKS_PERMISSION_CHILD_BOX); }
    bool Marked(uint32_t kind) const { return FrameIsShown(FrameGetChild(Entry(kind), RANKS_PERMISSION_CHILD_COMPARE)); }
    std::string Title() const {
        return Decoded(FrameGetChild(FrameGetChild(m_list, RANKS_PERMISSIONS_CHILD_VIEW), Ui::INSET_VIEW_CHILD_TITLE));
    }

    uint32_t m_list = 0;
};

// Display orders 10 and 20 go down the left column, 250 to the top of the
// right one; the list is as high as the left column. A second definition
// of a kind is not listed.
TEST_F(GuildRanksPermissionsTest, EntriesInTwoColumns) {
    uint32_t entries = 0;
    for (uint32_t entry = FrameGetRelated(Entries(), FRAME_REL_FIRST_CHILD, 0); entry;
         entry = FrameGetRelated(Entries(), FRAME_REL_NEXT_CHILD, entry))
        ++entries;
    EXPECT_EQ(entries, 3u);
    const uint32_t invite = Entry(RANKS_TEST_KIND_INVITE);
    const uint32_t talk = Entry(RANKS_TEST_KIND_TALK);
    const uint32_t deposit = Entry(RANKS_TEST_KIND_DEPOSIT);
    ASSERT_TRUE(invite && talk && deposit);
    const FrameRect list = FrameGetRect(Entries());
    const FrameRect a = FrameGetRect(invite), b = FrameGetRect(talk), c = FrameGetRect(deposit);
    EXPECT_FLOAT_EQ(a.x0, list.x0);
    EXPECT_FLOAT_EQ(b.x0, list.x0);
    EXPECT_FLOAT_EQ(a.y1, list.y1);
    EXPECT_FLOAT_EQ(b.y1, a.y0);
    EXPECT_FLOAT_EQ(c.x0, (list.x0 + list.x1) / 2);
    EXPECT_FLOAT_EQ(c.y1, list.y1);
    EXPECT_FLOAT_EQ(FrameGetNativeSize(Entries()).y, (a.y1 - a.y0) + (b.y1 - b.y0));
    TFArray<char16_t> label;
    CtlBtnGetLabel(Box(RANKS_TEST_KIND_TALK), &label);
    EXPECT_EQ(std::u16string(label.Ptr()), u"102");
}

// A box is checked when the rank holds the kind and enabled when the
// player may change it for a rank below the leader's; new-rank mode
// unchecks and disables every box.
TEST_F(GuildRanksPermissionsTest, BoxesCheckedAndEnabled) {
    Record(m_leader).held = {RANKS_TEST_KIND_INVITE, RANKS_TEST_KIND_TALK};
    Record(m_leader).changeable = {RANKS_TEST_KIND_INVITE};
    Record(m_member).held = {RANKS_TEST_KIND_TALK};
    Record(m_member).changeable = {RANKS_TEST_KIND_TALK, RANKS_TEST_KIND_DEPOSIT};
    const struct {
        const char* what;
        PortalClient::IRole* role;
        bool newRank;
        bool checked[3];  // invite, talk, deposit
        bool enabled[3];
    } cases[] = {
        {"none", nullptr, false, {false, false, false}, {false, false, false}},
        {"the leader", m_leader, false, {true, true, false}, {false, false, false}},
        {"a member", m_member, false, {false, true, false}, {false, true, true}},
        {"a new rank", m_member, true, {false, false, false}, {false, false, false}},
    };
    const uint32_t kinds[3] = {RANKS_TEST_KIND_INVITE, RANKS_TEST_KIND_TALK, RANKS_TEST_KIND_DEPOSIT};
    for (const auto& c : cases) {
        List()->SetRole(c.role);
        List()->SetNewRankMode(c.newRank);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(CtlBtnIsChecked(Box(kinds[i])), c.checked[i]) << c.what << " " << kinds[i];
            EXPECT_EQ(FrameIsEnabled(Box(kinds[i])), c.enabled[i]) << c.what << " " << kinds[i];
        }
    }
}

// Hovering a rank marks what it holds beside the boxes.
TEST_F(GuildRanksPermissionsTest, TheComparedRankMarksItsPermissions) {
    Record(m_leader).held = {RANKS_TEST_KIND_INVITE, RANKS_TEST_KIND_TALK, RANKS_TEST_KIND_DEPOSIT};
    Record(m_officer).held = {RANKS_TEST_KIND_DEPOSIT};
    List()->SetRole(m_member);
    List()->SetCompareRole(m_leader);
    EXPECT_TRUE(Marked(RANKS_TEST_KIND_INVITE) && Marked(RANKS_TEST_KIND_TALK) && Marked(RANKS_TEST_KIND_DEPOSIT));
    List()->SetCompareRole(m_officer);
    EXPECT_FALSE(Marked(RANKS_TEST_KIND_INVITE));
    EXPECT_TRUE(Marked(RANKS_TEST_KIND_DEPOSIT));
    RaiseRoleRemoved(m_officer);
    EXPECT_EQ(List()->GetCompareRole(), nullptr);
    EXPECT_FALSE(Marked(RANKS_TEST_KIND_DEPOSIT));
}

// A click on an unchecked box asks for the grant by the definition's data
// id and shows the box unchecked until the guild reports the change.
TEST_F(GuildRanksPermissionsTest, TogglingABoxAsksTheGuild) {
    Record(m_member).changeable = {RANKS_TEST_KIND_DEPOSIT};
    List()->SetRole(m_member);
    const uint32_t box = Box(RANKS_TEST_KIND_DEPOSIT);
    ASSERT_TRUE(FrameIsEnabled(box));
    CtlBtnClick(box);
    EXPECT_EQ(Record(m_member).permissionsSet, (std::vector<std::pair<uint32_t, bool>>{{3, true}}));
    EXPECT_FALSE(CtlBtnIsChecked(box));
    Record(m_member).held = {RANKS_TEST_KIND_DEPOSIT};
    RaisePermissionsChanged(m_member);
    EXPECT_TRUE(CtlBtnIsChecked(box));
    CtlBtnClick(box);
    EXPECT_EQ(Record(m_member).permissionsSet.back(), (std::pair<uint32_t, bool>{3, false}));
}

// The title names the rank and the count its members; in new-rank mode
// neither shows the rank.
TEST_F(GuildRanksPermissionsTest, TitleAndMemberCount) {
    PortalClient::CTestUser bo, cy;
    m_group.members.push_back({&bo, m_member});
    m_group.members.push_back({&cy, m_member});
    const uint32_t count = FrameGetChild(m_list, RANKS_PERMISSIONS_CHILD_MEMBERS);
    EXPECT_EQ(Title(), "49789");
    List()->SetRole(m_member);
    EXPECT_EQ(Title(), "171649(l1='Member')");
    EXPECT_EQ(Decoded(count), "43819(n1=2)");
    EXPECT_TRUE(FrameIsShown(count));
    List()->SetNewRankMode(true);
    EXPECT_EQ(Title(), "49789");
    EXPECT_FALSE(FrameIsShown(count));
    List()->SetNewRankMode(false);
    EXPECT_EQ(Title(), "171649(l1='Member')");
    RaiseRoleRemoved(m_member);
    EXPECT_EQ(List()->GetRole(), nullptr);
    EXPECT_EQ(Decoded(count), "49789");
}

}  // namespace
