// The rank list: one block per tier in tier order, following the group's
// roles; the selection; dragging a rank to another tier; deleting a rank;
// the add-rank button.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::GuildRanks;

class CRanksListEvents final : public IRankListNotify {
public:
    void OnAddRank() override { ++adds; }
    void OnRankHover(PortalClient::IRole* role) override { hovered.push_back(role); }
    void OnRankSelected(PortalClient::IRole* role) override { selected.push_back(role); }

    uint32_t adds = 0;
    std::vector<PortalClient::IRole*> hovered;
    std::vector<PortalClient::IRole*> selected;
};

class GuildRanksListTest : public CGuildRanksTestBase {
protected:
    void SetUp() override {
        CGuildRanksTestBase::SetUp();
        m_list = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 3, GuildRanksRankListProc,
                             static_cast<IRankListNotify*>(&m_events));
        FrameSetPosAndSize(m_list, {10, 10}, {250, 500});
        Advance();
    }
    uint32_t Blocks() const {
        return Of<Ui::IInsetView>(FrameGetChild(m_list, RANKS_LIST_CHILD_VIEW))->GetContentFrame();
    }
    template <class F>
    static void Children(uint32_t parent, F f) {
        for (uint32_t child = FrameGetRelated(parent, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelated(parent, FRAME_REL_NEXT_CHILD, child))
            f(child);
    }
    std::vector<uint32_t> Tiers() const {
        std::vector<uint32_t> tiers;
        Children(Blocks(), [&](uint32_t block) { tiers.push_back(Of<IRankListBlock>(block)->GetTier()); });
        return tiers;
    }
    uint32_t Block(uint32_t tier) const { return CtlFrameListGetItemFrameId(Blocks(), tier); }
    std::vector<std::u16string> Names(uint32_t tier) const {
        std::vector<std::u16string> names;
        Children(Of<IRankListBlock>(Block(tier))->GetEntries(),
                 [&](uint32_t entry) { names.push_back(Of<IRankListEntry>(entry)->GetRole()->GetName()); });
        return names;
    }
    uint32_t Entry(PortalClient::IRole* role) const {
        uint32_t found = 0;
        Children(Blocks(), [&](uint32_t block) {
            Children(Of<IRankListBlock>(block)->GetEntries(), [&](uint32_t entry) {
                if (Of<IRankListEntry>(entry)->GetRole() == role)
                    found = entry;
            });
        });
        return found;
    }
    // Drags the rank's entry onto the point and lets go.
    void Drag(PortalClient::IRole* role, Vec2 to) {
        const Vec2 from = Centre(Entry(role));
        Move(from);
        Down(0, from, 1);
        Move({from.x, from.y - 30}, 1);
        Move(to, 1);
        Advance();
        Up(0, to, 0);
        Advance();
    }
    void Client(PortalClient::IRole* role) { m_group.members[0].second = role; }

    CRanksListEvents m_events;
    uint32_t m_list = 0;
};

// Ranks of tiers 1, 2 and 4 make three blocks, the leader's first; pending
// roles are no ranks. With none selected, the first entry made is.
TEST_F(GuildRanksListTest, OneBlockPerTierInTierOrder) {
    EXPECT_EQ(Tiers(), (std::vector<uint32_t>{1, 2, 4}));
    EXPECT_EQ(Names(1), (std::vector<std::u16string>{u"Leader"}));
    EXPECT_EQ(Names(4), (std::vector<std::u16string>{u"Member"}));
    EXPECT_EQ(Entry(m_invited), 0u);
    ASSERT_FALSE(m_events.selected.empty());
    EXPECT_EQ(m_events.selected.front(), m_leader);
    EXPECT_TRUE(Of<IRankListEntry>(Entry(m_leader))->IsSelected());
    EXPECT_EQ(Decoded(FrameGetChild(Entry(m_member), RANKS_ENTRY_CHILD_NAME)), "49804(l1='Member')");
    EXPECT_EQ(Decoded(FrameGetChild(Entry(m_member), RANKS_ENTRY_CHILD_TIER)), "49780(n1=4)");
}

// New ranks, tier changes and removals rebuild the blocks; a tier without
// ranks loses its block, and the selected rank stays selected in its new
// tier.
TEST_F(GuildRanksListTest, FollowsTheGroupsRoles) {
    CRanksTestRole& scout = AddRole(u"Scout", 3);
    RaiseRoleAdded(&scout);
    EXPECT_EQ(Tiers(), (std::vector<uint32_t>{1, 2, 3, 4}));
    Click(Centre(Entry(m_member)));
    EXPECT_EQ(m_events.selected.back(), m_member);
    MoveRole(m_member, 2);
    EXPECT_EQ(Tiers(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(Names(2), (std::vector<std::u16string>{u"Officer", u"Member"}));
    EXPECT_TRUE(Of<IRankListEntry>(Entry(m_member))->IsSelected());
    EXPECT_EQ(m_events.selected.back(), m_member);
    RaiseRoleRemoved(&scout);
    EXPECT_EQ(Tiers(), (std::vector<uint32_t>{1, 2}));
    RaiseRoleRemoved(m_member);
    EXPECT_EQ(Of<IRankList>(m_list)->GetSelectedRole(), nullptr);
    EXPECT_EQ(Names(2), (std::vector<std::u16string>{u"Officer"}));
}

// A rank dropped in the middle of tier 4 joins it; along its upper edge it
// forms tier 4 alone, along its lower edge tier 5. The leader's tier takes
// it only along its lower edge.
TEST_F(GuildRanksListTest, DroppingARankAsksForItsTier) {
    const struct {
        const char* where;
        uint32_t tier;
        float above;  // units above the block's lower edge; negative: below its upper edge
        std::vector<std::pair<uint32_t, bool>> orders;
    } cases[] = {
        {"into tier 4", 4, 0.5f, {{4, false}}},
        {"above tier 4", 4, -3, {{4, true}}},
        {"below tier 4", 4, 3, {{5, true}}},
        {"into the leader tier", 1, 0.5f, {}},
        {"below the leader tier", 1, 3, {{2, true}}},
    };
    for (const auto& c : cases) {
        Record(m_officer).orders.clear();
        const FrameRect block = FrameGetRect(Block(c.tier));
        const float y = c.above == 0.5f ? (block.y0 + block.y1) / 2
                        : c.above > 0   ? block.y0 + c.above
                                        : block.y1 + c.above;
        Drag(m_officer, {(block.x0 + block.x1) / 2, y});
        EXPECT_EQ(Record(m_officer).orders, c.orders) << c.where;
        EXPECT_EQ(FrameGetDragKind(), 0u) << c.where;
        EXPECT_EQ(Of<IRankListBlock>(Block(c.tier))->GetDropZone(), uint32_t(RANKS_DROP_ZONE_NONE)) << c.where;
    }
}

// Only a rank the player's own outranks may be dragged or deleted; the
// leader's never. Choosing the menu's item deletes the rank.
TEST_F(GuildRanksListTest, OnlyLowerRanksMoveOrGo) {
    const auto menuOf = [&](PortalClient::IRole* role) {
        const Vec2 at = Centre(Entry(role));
        Move(at);
        Down(2, at, 4);
        Up(2, at, 0);
        Advance();
        return FrameGetChild(Entry(role), RANKS_ENTRY_CHILD_MENU);
    };
    EXPECT_EQ(menuOf(m_leader), 0u);
    const uint32_t menu = menuOf(m_member);
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(Of<Ui::IContextMenu>(menu)->GetEntryCount(), 1u);
    FrameNotify(menu, CONTEXT_MENU_NOTIFY_CHOSEN, RANKS_ENTRY_MENU_DELETE, nullptr);
    Advance();
    EXPECT_EQ(Record(m_member).deletes, 1u);

    const FrameRect tier4 = FrameGetRect(Block(4));
    Drag(m_leader, {(tier4.x0 + tier4.x1) / 2, (tier4.y0 + tier4.y1) / 2});
    EXPECT_TRUE(Record(m_leader).orders.empty());

    Client(m_member);
    EXPECT_EQ(menuOf(m_officer), 0u);
    Drag(m_officer, {(tier4.x0 + tier4.x1) / 2, (tier4.y0 + tier4.y1) / 2});
    EXPECT_TRUE(Record(m_officer).orders.empty());
}

// The add-rank button follows the right to make ranks and tells the page.
TEST_F(GuildRanksListTest, TheAddRankButton) {
    const uint32_t button = FrameGetChild(m_list, RANKS_LIST_CHILD_ADD_RANK);
    EXPECT_TRUE(FrameIsEnabled(button));
    CtlBtnClick(button);
    EXPECT_EQ(m_events.adds, 1u);
    m_roster.canCreate = false;
    RaisePermissionsChanged(m_leader);
    EXPECT_FALSE(FrameIsEnabled(button));
}

// Hovering a rank reports it, leaving reports none.
TEST_F(GuildRanksListTest, HoverReportsTheRank) {
    Move(Centre(Entry(m_officer)));
    Advance();
    ASSERT_FALSE(m_events.hovered.empty());
    EXPECT_EQ(m_events.hovered.back(), m_officer);
    Move({700, 700});
    Advance();
    EXPECT_EQ(m_events.hovered.back(), nullptr);
}

}  // namespace
