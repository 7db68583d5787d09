// The loot window over a lootable of the test's own: the rows it builds
// (coins, the player's share, the separator, other players' items) and
// the height it shows, what a click asks for, how the rows follow the
// server's removals and marks, when the window closes and what it lets go,
// and the header of a loot type it does not know.
#include "Game/Ui/Widgets/Loot/LootDialog.h"

#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Loot/LootEntryCoins.h"
#include "Game/Ui/Widgets/Loot/LootEntryItem.h"
#include "Game/Ui/Widgets/Loot/LootInt.h"
#include "Game/Ui/Widgets/Loot/LootTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ui::Loot::LOOT_ROW_FIRST;
using Ui::Loot::LOOT_ROW_SEPARATOR;

class LootDialogTest : public CLootTestBase {
protected:
    void Open() {
        m_dialog = CtlDialogCreate(m_parent, 0x914, 1, 0, LootDialogProc,
                                   static_cast<LootClient::ILootable*>(&m_lootable));
        ASSERT_NE(m_dialog, 0u);
        FrameSetPosAndSize(m_dialog, {10, 10}, {240, 400});
        AdvanceBy(1);
    }
    uint32_t Page() const { return CtlDialogGetPage(m_dialog); }
    uint32_t List() const { return CtlViewGetContentFrameId(FrameGetChild(Page(), Ui::Loot::LOOT_CHILD_VIEW)); }
    uint32_t Row(uint32_t code) const { return FrameGetChild(List(), code); }
    // The rows' child codes in list order.
    std::vector<uint32_t> Rows() const {
        std::vector<uint32_t> codes;
        const uint32_t list = List();
        for (uint32_t row = FrameGetRelated(list, FRAME_REL_FIRST_CHILD, 0); row;
             row = FrameGetRelated(list, FRAME_REL_NEXT_CHILD, row))
            codes.push_back(FrameGetChildCode(row));
        return codes;
    }
    float RowHeight(uint32_t code) const { return FrameGetNativeSizeFit(Row(code), {200, 100000}).y; }
    // A press and release of the button at the row's centre.
    void ClickRow(uint32_t frameId, uint32_t button = 0) {
        AdvanceBy(1);
        const Vec2 size = FrameGetSize(frameId);
        const FrameRect rect = FrameLocalToScreenRect(frameId, {0, 0, size.x, size.y});
        const Vec2 at = {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
        Move(at);
        Down(button, at, 1u << button);
        Up(button, at, 0);
    }
    template <class F>
    void Tell(F event) {
        m_loot.Tell(event);
    }
    void Entries(std::initializer_list<uint32_t> owners, uint32_t defId = LOOT_TEST_SWORD) {
        for (const uint32_t owner : owners)
            m_lootable.entries.push_back({MakeItem(defId), owner});
    }

    CLootTestLootable m_lootable;
    uint32_t m_dialog = 0;
};

constexpr uint32_t ME = LOOT_TEST_PLAYER;
constexpr uint32_t THEM = LOOT_TEST_OTHER;

// The rows in order, and the height shown: the coins row and the first
// items, four rows at most, with the separator where it precedes one.
TEST_F(LootDialogTest, RowsAndTheHeightShown) {
    const struct Case {
        const char* name;
        uint32_t coins;
        std::vector<uint32_t> owners;
        std::vector<uint32_t> rows;
        // Rows counted in the height: their codes.
        std::vector<uint32_t> shown;
    } cases[] = {
        {"coins and five items", 250, {ME, ME, ME, ME, ME}, {3, 4, 5, 6, 7, 8}, {3, 4, 5, 6}},
        {"the player's share, then others'", 0, {ME, ME, THEM, THEM}, {3, 4, 2, 5, 6}, {3, 4, 2, 5, 6}},
        {"others' first get no separator", 0, {THEM, ME}, {3, 4}, {3, 4}},
        {"five items without coins", 0, {ME, ME, ME, ME, ME}, {3, 4, 5, 6, 7}, {3, 4, 5, 6}},
        {"nothing", 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_lootable.coins = c.coins;
        m_lootable.entries.clear();
        for (const uint32_t owner : c.owners)
            m_lootable.entries.push_back({MakeItem(LOOT_TEST_SWORD), owner});
        Open();
        EXPECT_EQ(Rows(), c.rows);
        if (c.coins) {
            EXPECT_TRUE(FrameHasClass(Row(LOOT_ROW_FIRST), LootEntryCoinsProc));
        }
        float shown = 0;
        for (const uint32_t code : c.shown)
            shown += RowHeight(code);
        const uint32_t header = FrameGetChild(Page(), Ui::Loot::LOOT_CHILD_HEADER);
        ASSERT_NE(header, 0u);
        const float headerHeight = FrameGetNativeSizeFit(header, {200, 100000}).y;
        EXPECT_FLOAT_EQ(FrameGetNativeSize(Page()).y, headerHeight + shown);
        EXPECT_FLOAT_EQ(FrameGetNativeSize(Page()).x, Ui::Loot::LOOT_DIALOG_WIDTH);
        FrameDestroy(std::exchange(m_dialog, 0));
        EXPECT_EQ(m_lootable.Take(), std::vector<std::string>{"close"}) << "the window lets the lootable go";
    }
}

// The player's row asks for its item and hides at once, whether or not
// the inventory has room; a mark shows it again, a cleared mark does not,
// and the server's removal destroys it. Another player's row takes no
// click. The coins row asks for the coins and goes once they are taken.
TEST_F(LootDialogTest, ClicksTakeAndTheServerDecides) {
    m_lootable.coins = 1234;
    Entries({ME, THEM});
    Open();
    const uint32_t mine = Row(4);
    const uint32_t theirs = Row(5);
    ASSERT_TRUE(FrameHasClass(mine, LootEntryItemProc));
    ASSERT_TRUE(FrameHasClass(theirs, LootEntryItemProc));

    ClickRow(mine, 1);
    EXPECT_TRUE(m_lootable.Take().empty()) << "only the first button acts";
    ClickRow(mine);
    EXPECT_EQ(m_lootable.Take(), std::vector<std::string>{"take 1"});
    EXPECT_FALSE(FrameIsShown(mine));
    Tell([&](LootClient::IContextNotify* n) { n->OnLootItemMarked(&m_lootable, 1, 0); });
    EXPECT_FALSE(FrameIsShown(mine));
    Tell([&](LootClient::IContextNotify* n) { n->OnLootItemMarked(&m_lootable, 2, 1); });
    EXPECT_FALSE(FrameIsShown(mine)) << "another item's mark";
    Tell([&](LootClient::IContextNotify* n) { n->OnLootItemMarked(&m_lootable, 1, 1); });
    EXPECT_TRUE(FrameIsShown(mine));
    const LootClient::LootItemEntry removed{1, ME};
    Tell([&](LootClient::IContextNotify* n) { n->OnLootItemRemoved(&m_lootable, &removed); });
    EXPECT_FALSE(FrameIsValid(mine));
    EXPECT_TRUE(FrameIsValid(theirs));
    ClickRow(theirs);
    EXPECT_TRUE(m_lootable.Take().empty()) << "another player's row takes no click";

    const uint32_t coins = Row(LOOT_ROW_FIRST);
    m_sounds.Take();
    ClickRow(coins);
    EXPECT_EQ(m_lootable.Take(), std::vector<std::string>{"finish"});
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{Ui::Loot::LOOT_SOUND_PICKUP_COINS});
    CLootTestLootable other;
    Tell([&](LootClient::IContextNotify* n) { n->OnLootableFinished(&other); });
    EXPECT_TRUE(FrameIsValid(coins)) << "another lootable's coins";
    Tell([&](LootClient::IContextNotify* n) { n->OnLootableFinished(&m_lootable); });
    EXPECT_FALSE(FrameIsValid(coins));
}

// A new item rebuilds the list; a looting start of the same lootable
// changes nothing, of another one lets the old one go and shows the new.
TEST_F(LootDialogTest, TheListFollowsItemsAndLootingStarts) {
    Entries({ME});
    Open();
    Entries({THEM});
    Tell([&](LootClient::IContextNotify* n) { n->OnLootItemAdded(&m_lootable, 2, THEM); });
    EXPECT_EQ(Rows(), (std::vector<uint32_t>{3, 2, 4}));
    Tell([&](LootClient::IContextNotify* n) { n->OnLootingStarted(&m_lootable); });
    EXPECT_EQ(Rows(), (std::vector<uint32_t>{3, 2, 4}));
    EXPECT_TRUE(m_lootable.Take().empty());

    CLootTestLootable next;
    next.coins = 5;
    Tell([&](LootClient::IContextNotify* n) { n->OnLootingStarted(&next); });
    EXPECT_EQ(m_lootable.Take(), std::vector<std::string>{"close"});
    EXPECT_EQ(Rows(), std::vector<uint32_t>{3});
    EXPECT_TRUE(FrameHasClass(Row(3), LootEntryCoinsProc));
    Tell([&](LootClient::IContextNotify* n) { n->OnLootItemAdded(&m_lootable, 9, ME); });
    EXPECT_EQ(Rows(), std::vector<uint32_t>{3}) << "the old lootable is not followed";
    FrameDestroy(std::exchange(m_dialog, 0));
    EXPECT_EQ(next.Take(), std::vector<std::string>{"close"});
    EXPECT_TRUE(m_lootable.Take().empty());
}

// What closes the window: every row is disabled first. A removed lootable
// is forgotten, so it is not let go again; so are all lootables at a
// reset, which would otherwise leave the page holding a deleted one.
TEST_F(LootDialogTest, WhatClosesTheWindow) {
    CLootTestLootable other;
    const struct Case {
        const char* name;
        std::function<void(LootClient::IContextNotify*, LootClient::ILootable*)> event;
        bool closes;
        std::vector<std::string> requestsOnDestroy;
    } cases[] = {
        {"another player loots it", [](auto* n, auto* l) { n->OnLootableOwnerChanged(l, THEM); }, true, {"close"}},
        {"the player loots it", [](auto* n, auto* l) { n->OnLootableOwnerChanged(l, ME); }, false, {"close"}},
        {"looting stops", [](auto* n, auto* l) { n->OnLootingStopped(l); }, true, {"close"}},
        {"another lootable stops", [&](auto* n, auto*) { n->OnLootingStopped(&other); }, false, {"close"}},
        {"it goes", [](auto* n, auto* l) { n->OnLootableRemoved(l); }, true, {}},
        {"another lootable goes", [&](auto* n, auto*) { n->OnLootableRemoved(&other); }, false, {"close"}},
        {"every lootable goes", [](auto* n, auto*) { n->OnLootReset(); }, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_lootable.entries.clear();
        Entries({ME, ME});
        Open();
        const uint32_t row = Row(3);
        Tell([&](LootClient::IContextNotify* n) { c.event(n, &m_lootable); });
        EXPECT_EQ(CtlDialogTestObject(m_dialog)->GetWipe().m_state == WIPE_STATE_WIPING_OUT, c.closes);
        if (c.closes && FrameIsValid(row)) {
            EXPECT_FALSE(FrameIsEnabled(row));
        }
        FrameDestroy(std::exchange(m_dialog, 0));
        EXPECT_EQ(m_lootable.Take(), c.requestsOnDestroy);
    }
    EXPECT_EQ(m_loot.Listeners(), 0u) << "every page and row left the context";
}

// Loot types 0 and 1 share a header, 2 to 5 have one each; another type
// has none: the header is left out with one Warning line, the rows stay.
TEST_F(LootDialogTest, TheHeaderByLootType) {
    const struct {
        uint32_t kind;
        bool header;
    } cases[] = {{0, true}, {1, true}, {2, true}, {5, true}, {6, false}, {200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        m_lootable.kind = c.kind;
        m_lootable.entries.clear();
        Entries({ME});
        CLogCatcher log;
        Open();
        EXPECT_EQ(FrameGetChild(Page(), Ui::Loot::LOOT_CHILD_HEADER) != 0, c.header);
        const auto warnings = log.Texts(LOG_SEVERITY_DEBUG);
        const auto warned = std::count_if(warnings.begin(), warnings.end(),
                                          [](const std::u16string& t) { return t.starts_with(u"Warning:"); });
        EXPECT_EQ(warned, c.header ? 0 : 1);
        EXPECT_EQ(Rows(), std::vector<uint32_t>{3});
        FrameDestroy(std::exchange(m_dialog, 0));
    }
    uint32_t text = 0;
    ASSERT_TRUE(Ui::Loot::LootDialogHeaderText(0, &text));
    uint32_t second = 0;
    ASSERT_TRUE(Ui::Loot::LootDialogHeaderText(1, &second));
    EXPECT_EQ(text, second);
    ASSERT_TRUE(Ui::Loot::LootDialogHeaderText(2, &second));
    EXPECT_NE(text, second);
}

}  // namespace
