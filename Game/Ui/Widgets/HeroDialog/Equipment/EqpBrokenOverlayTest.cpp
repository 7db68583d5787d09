// The broken-equipment overlay over the controlled character's inventory:
// what its worn pieces' wear shows, the chat lines a piece's new wear
// writes, the attention animation, the click that opens the hero window,
// and the figure's colours and pieces.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpBrokenOverlay.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using ItemClient::CItem;

// The item flags that give each wear.
constexpr uint8_t EQP_BROKEN_TEST_FLAGS[] = {0, ItemClient::ITEM_FLAG_BOUND,
                                             ItemClient::ITEM_FLAG_BOUND | ItemClient::ITEM_FLAG_BIND_OWNER};

// The chat lines, as channel and the coded text.
class CEqpBrokenTestChat final : public ChatClient::IContext {
public:
    // The text is copied, so a line stays readable after the overlay's formatted string is gone. A
    // null text is stored as an empty one, because a string cannot be built from a null pointer.
    void AddLine(uint32_t channel, uint32_t, const char16_t* codedText, const char16_t*, const uint8_t*) override {
        lines.push_back({channel, codedText ? codedText : u""});
    }
    // The overlay calls only AddLine on its chat, so the remaining functions just satisfy the
    // interface.
    uint32_t GetFilterLevel() const override { return 0; }
    void SetFilterLevel(uint32_t) override {}
    void AddNotify(ChatClient::IContextNotify*) override {}
    void RemoveNotify(ChatClient::IContextNotify*) override {}

    struct Line {
        uint32_t channel;
        std::u16string text;
    };
    std::vector<Line> lines;
};

// Shows every word of a coded text in hex, so that texts of any ids read
// apart.
class CEqpBrokenTestWordsDecoder final : public ITextDecoder {
public:
    // Delivers the result before returning, so no request is ever pending and Cancel has nothing
    // to do. Decoding stops at the first zero word.
    void Start(const char16_t* coded, FTextDecodeResult result, uint32_t user, unsigned, bool) override {
        std::u16string shown;
        for (const char16_t* word = coded; *word; ++word) {
            char hex[8];
            // Each word gives four hex digits and a space, so 0x1A2B becomes "1a2b ". With the
            // terminator that is six characters, which fit in the buffer; the append takes five
            // and leaves the terminator out.
            std::snprintf(hex, sizeof(hex), "%04x ", unsigned(*word));
            shown.append(hex, hex + 5);
        }
        result(user, shown.c_str());
    }
    void Cancel(FTextDecodeResult, uint32_t) override {}
};

// A controlled character wearing an armour piece in each of equip slots 0
// to 8, all intact.
class EqpBrokenOverlayTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
        m_inventory = &ChCliTest::ChCliTestAdoptInventory(m_controlled->Get());
        m_armor.m_Type = Content::ITEM_TYPE_ARMOR;
        // Nine slots are filled although seven are watched, which leaves slots 7 and 8 to show
        // that wear beyond the watched range is ignored. Item ids are the slot plus one, so they
        // run from 1 to 9.
        for (uint32_t slot = 0; slot < std::size(m_items); ++slot) {
            m_items[slot] = std::make_unique<ChCliTest::CChCliTestItem>(slot + 1, &m_armor);
            ASSERT_TRUE(m_inventory->EquipItem(m_items[slot].get(), slot)) << slot;
        }
    }
    void TearDown() override {
        for (auto& item : m_items) {
            // A test that destroys the inventory sets m_inventory to null, and the items are then
            // left alone. Otherwise they are taken off while the character still exists, because
            // the inventory was given plain pointers to items that the fixture owns.
            if (m_inventory)
                m_inventory->UnequipItem(item.get());
        }
        m_controlled.reset();
        CCtlDialogTestBase::TearDown();
    }

    // The create record may be a local because OnCreate takes just the chat pointer out of it. The
    // chat itself must outlive the overlay, so the tests destroy the overlay before they end.
    // Placed at {10, 10} with a side of 24, the icon covers 10 to 34 on both axes, which is why
    // the mouse test aims at {20, 20}.
    uint32_t MakeOverlay() {
        EqpBrokenOverlayCreateRecord record = {&m_chat};
        const uint32_t overlay = FrameCreate(m_parent, 0x10, 9, EqpBrokenOverlayProc, &record);
        FrameSetPosAndSize(overlay, {10, 10}, FrameGetNativeSize(overlay));
        Advance();
        return overlay;
    }
    static std::u16string Shown(uint32_t text) {
        TFArray<char16_t> decoded;
        CtlTextGetDecodedText(text, &decoded);
        return std::u16string(decoded.begin(), decoded.end());
    }
    // What a text control shows of a text id.
    std::u16string ShownOf(uint32_t textId) const {
        // Passing the expected text through a real text control puts it through the same decoder
        // as the tool tip's texts, so the two results can be compared directly.
        const CtlTextRecord record{TextGetCoded(textId)};
        const uint32_t text = FrameCreate(m_parent, 0, 99, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
        const std::u16string shown = Shown(text);
        FrameDestroy(text);
        return shown;
    }
    // The wear indexes EQP_BROKEN_TEST_FLAGS, so it must be 0 to 2; an empty slot cannot be made
    // this way. The tests check the overlay right after this call, without Advance, and so rely on
    // the inventory's event arriving before SetFlags returns.
    void Wear(uint32_t slot, uint32_t wear) {
        CItem* item = m_items[slot].get();
        item->SetFlags({item->GetId(), EQP_BROKEN_TEST_FLAGS[wear]});
    }

    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    // Null once a test has destroyed the inventory; TearDown depends on it.
    CharClient::CInventory* m_inventory = nullptr;
    // Declared before m_items, which hold its address, so that it is destroyed after them.
    Content::CItemDef m_armor{};
    std::unique_ptr<ChCliTest::CChCliTestItem> m_items[9];
    CEqpBrokenTestChat m_chat;
};

// The overlay shows while a watched piece (equip slots 0 to 6) is worn
// out; anything broken outweighs something damaged.
TEST_F(EqpBrokenOverlayTest, TheOverlayShowsWhileAWatchedPieceIsWornOut) {
    const uint32_t overlay = MakeOverlay();
    EXPECT_FALSE(FrameIsShown(overlay)) << "all intact";
    const Vec2 size = FrameGetNativeSize(overlay);
    EXPECT_EQ(size.x, EQP_BROKEN_SIDE);
    EXPECT_EQ(size.y, EQP_BROKEN_SIDE);
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> wear;  // slot, wear
        bool shown, anyBroken, anyDamaged;
    } cases[] = {
        {"feet damaged", {{3, EQP_WEAR_DAMAGED}}, true, false, true},
        {"feet broken", {{3, EQP_WEAR_BROKEN}}, true, true, false},
        {"broken and damaged", {{3, EQP_WEAR_BROKEN}, {5, EQP_WEAR_DAMAGED}}, true, true, true},
        {"the aquatic head counts", {{0, EQP_WEAR_BROKEN}}, true, true, false},
        {"legs, the last watched", {{6, EQP_WEAR_DAMAGED}}, true, false, true},
        {"past the watched slots", {{7, EQP_WEAR_BROKEN}, {8, EQP_WEAR_DAMAGED}}, false, false, false},
        {"all repaired", {}, false, false, false},
    };
    // Every case first makes all nine pieces intact, so none inherits wear from the one before.
    // The same overlay serves them all, which tests hiding an icon already shown as well as
    // showing a hidden one.
    for (const auto& c : cases) {
        for (uint32_t slot = 0; slot < std::size(m_items); ++slot)
            Wear(slot, EQP_WEAR_INTACT);
        for (const auto& [slot, wear] : c.wear)
            Wear(slot, wear);
        EXPECT_EQ(FrameIsShown(overlay), c.shown) << c.name;
        const EqpBrokenSummary summary = EqpBrokenSummarize(m_inventory);
        EXPECT_EQ(summary.anyBroken, c.anyBroken) << c.name;
        EXPECT_EQ(summary.anyDamaged, c.anyDamaged) << c.name;
    }
    // Taking the broken piece off hides the overlay too.
    Wear(2, EQP_WEAR_BROKEN);
    EXPECT_TRUE(FrameIsShown(overlay));
    // The item is still broken when it comes off, so the overlay can hide only because the slot is
    // now empty.
    m_inventory->UnequipItem(m_items[2].get());
    EXPECT_FALSE(FrameIsShown(overlay));
    EXPECT_EQ(EqpBrokenSlotWear(m_inventory, 2), uint32_t(EQP_WEAR_EMPTY));
    FrameDestroy(overlay);
}

// Damaging and breaking write their lines in chat channel 7, with the
// item's name; a repair writes nothing.
TEST_F(EqpBrokenOverlayTest, ANewWearIsAnnouncedInChat) {
    const uint32_t overlay = MakeOverlay();
    const std::u16string name = m_items[4]->GetName();
    Wear(4, EQP_WEAR_DAMAGED);
    Wear(4, EQP_WEAR_BROKEN);
    Wear(4, EQP_WEAR_INTACT);
    // Three changes and two lines: the repair is the silent one. The assertion stops the test here
    // if the count differs, since the loop below indexes both lines.
    ASSERT_EQ(m_chat.lines.size(), 2u);
    const uint32_t expectedText[] = {EQP_BROKEN_TEXT_CHAT_DAMAGED, EQP_BROKEN_TEXT_CHAT_BROKEN};
    for (size_t at = 0; at < 2; ++at) {
        const auto& line = m_chat.lines[at];
        EXPECT_EQ(line.channel, uint32_t(EQP_BROKEN_CHAT_CHANNEL)) << at;
        ASSERT_FALSE(line.text.empty()) << at;
        // Only the beginning is compared, because the formatted line continues with its parameter,
        // the item's name.
        EXPECT_TRUE(line.text.starts_with(TextGetCoded(expectedText[at]))) << at;
        EXPECT_NE(line.text.find(name), std::u16string::npos) << at << ": the item's name is its parameter";
    }
    FrameDestroy(overlay);
}

// The character's event 21 with a zero flag calls attention only while
// something is broken.
TEST_F(EqpBrokenOverlayTest, TheAttentionAnimationNeedsABrokenPiece) {
    const uint32_t overlay = MakeOverlay();
    CharClient::CCharacter* character = m_controlled->Get();
    // Three steps separate the two conditions: a zero flag with only damage, a broken piece with a
    // flag of one, and then both conditions met.
    Wear(1, EQP_WEAR_DAMAGED);
    character->UpdateFlag5(0);
    EXPECT_EQ(FrameGetChild(overlay, EQP_BROKEN_CHILD_ATTENTION), 0u) << "damaged only";
    Wear(1, EQP_WEAR_BROKEN);
    character->UpdateFlag5(1);
    EXPECT_EQ(FrameGetChild(overlay, EQP_BROKEN_CHILD_ATTENTION), 0u) << "a flag that is not zero";
    character->UpdateFlag5(0);
    EXPECT_NE(FrameGetChild(overlay, EQP_BROKEN_CHILD_ATTENTION), 0u);
    FrameDestroy(overlay);
}

// A click resets the hero window's tab to the equipment and opens it;
// hovering shows the tool tip.
TEST_F(EqpBrokenOverlayTest, AClickOpensTheHeroWindowOnItsFirstTab) {
    const uint32_t overlay = MakeOverlay();
    // The icon is hidden while everything is intact, so a broken piece is needed before the mouse
    // can reach it.
    Wear(3, EQP_WEAR_BROKEN);
    Advance();
    CDialogMgrTestCommand command;
    UiDialogMgr()->SetCommand(&command);
    const int32_t savedTab = PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB);
    // Starts from tab 3 so that reading 0 after the click proves the click wrote it. The earlier
    // value is put back at the end, because the preference is not part of the fixture.
    PrefSetValueInternal(PREF_VALUE_HERO_DIALOG_LAST_TAB, 3);
    Move({20, 20});
    Advance();
    EXPECT_NE(FrameGetChild(overlay, EQP_BROKEN_CHILD_TOOL_TIP), 0u);
    Click({20, 20});
    EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), 0);
    EXPECT_EQ(command.calls, std::vector<std::string>{"OpenHero"});
    // The command is a local, so the dialog manager must let go of it before the test returns.
    UiDialogMgr()->SetCommand(nullptr);
    PrefSetValueInternal(PREF_VALUE_HERO_DIALOG_LAST_TAB, savedTab);
    FrameDestroy(overlay);
}

// The overlay goes with its character's inventory.
TEST_F(EqpBrokenOverlayTest, TheOverlayGoesWithTheInventory) {
    const uint32_t overlay = MakeOverlay();
    ASSERT_TRUE(FrameIsValid(overlay));
    for (auto& item : m_items)
        m_inventory->UnequipItem(item.get());
    // Keeps TearDown from using the inventory that the next line destroys.
    m_inventory = nullptr;
    EXPECT_TRUE(m_controlled->Get()->DestroyInventory());
    // The overlay has destroyed its own frame in OnInventoryDestroyed, which is why this test does
    // not call FrameDestroy.
    EXPECT_FALSE(FrameIsValid(overlay));
}

// The tool tip: the figure at 0.6 of its size at the top left, the title
// over the body 5 units to its right, the texts chosen by what is broken.
TEST_F(EqpBrokenOverlayTest, TheToolTipSetsItsFigureBesideItsTexts) {
    const struct {
        uint32_t wear;
        uint32_t title, body;
    } cases[] = {{EQP_WEAR_DAMAGED, EQP_BROKEN_TEXT_TITLE_DAMAGED, EQP_BROKEN_TEXT_BODY_DAMAGED},
                 {EQP_WEAR_BROKEN, EQP_BROKEN_TEXT_TITLE_BROKEN, EQP_BROKEN_TEXT_BODY_BROKEN}};
    std::vector<std::u16string> titles;
    CEqpBrokenTestWordsDecoder words;
    // With this decoder different text ids give different strings, so the comparisons below can
    // tell the right text from a wrong one.
    TextSetDecoder(&words);
    for (const auto& c : cases) {
        Wear(5, c.wear);
        // A new tool tip is made for each case because the texts are chosen once, at creation.
        const uint32_t tip = FrameCreate(m_parent, 0, 20, EqpBrokenTooltipProc, nullptr);
        const Vec2 size = FrameGetNativeSize(tip);
        FrameSetRect(tip, {100, 400 - size.y, 100 + size.x, 400});
        Advance();
        const FrameRect figure = FrameGetRect(FrameGetChild(tip, 0));
        const FrameRect title = FrameGetRect(FrameGetChild(tip, 1));
        const FrameRect body = FrameGetRect(FrameGetChild(tip, 2));
        // The figure's 130 x 260 units at 0.6 give 78 x 156.
        EXPECT_FLOAT_EQ(figure.x1 - figure.x0, 78) << c.wear;
        EXPECT_FLOAT_EQ(figure.y1 - figure.y0, 156) << c.wear;
        EXPECT_FLOAT_EQ(figure.y1, 400) << c.wear;
        EXPECT_FLOAT_EQ(title.x0, figure.x1 + EQP_BROKEN_TIP_GAP) << c.wear;
        EXPECT_FLOAT_EQ(title.y1, 400) << c.wear;
        EXPECT_FLOAT_EQ(body.y1, title.y0) << c.wear;
        // Both texts reach to the tool tip's right edge, so each is as wide as the wider text
        // needs. The tolerance allows for rounding in the float sums.
        EXPECT_NEAR(size.x, 78 + EQP_BROKEN_TIP_GAP + std::max(title.x1 - title.x0, body.x1 - body.x0), 0.01f)
            << c.wear;
        const std::pair<uint32_t, uint32_t> texts[] = {{1, c.title}, {2, c.body}};
        for (const auto& [code, textId] : texts)
            EXPECT_EQ(Shown(FrameGetChild(tip, code)), ShownOf(textId)) << c.wear << " " << code;
        titles.push_back(Shown(FrameGetChild(tip, 1)));
        FrameDestroy(tip);
    }
    // Puts the fixture's decoder back before the local one goes out of scope.
    TextSetDecoder(&m_decoder);
    // Confirms that the two wears really show different titles, without which the matches inside
    // the loop would say little.
    EXPECT_NE(titles[0], titles[1]);
}

TEST(EqpBrokenOverlay, TheFigureColoursEachWear) {
    const struct {
        uint32_t wear;
        EqpWearColor color;
    } cases[] = {{EQP_WEAR_BROKEN, {178, 0, 0, 255}},
                 {EQP_WEAR_DAMAGED, {255, 174, 0, 255}},
                 {EQP_WEAR_INTACT, {65, 196, 72, 204}},
                 {EQP_WEAR_EMPTY, {128, 128, 128, 204}}};
    for (const auto& c : cases) {
        const EqpWearColor color = EqpBrokenWearColor(c.wear);
        EXPECT_EQ(color.r, c.color.r) << c.wear;
        EXPECT_EQ(color.g, c.color.g) << c.wear;
        EXPECT_EQ(color.b, c.color.b) << c.wear;
        EXPECT_EQ(color.a, c.color.a) << c.wear;
    }
    // A missing inventory reads like an empty slot, which is how the figure turns grey when its
    // inventory goes.
    EXPECT_EQ(EqpBrokenSlotWear(nullptr, 1), uint32_t(EQP_WEAR_EMPTY));
}

// Slots 1 to 6 each have one piece on the sheet and inside the figure;
// the aquatic head (slot 0) has none.
TEST(EqpBrokenOverlay, TheFigureHasOnePieceForEachArmourSlot) {
    std::set<uint32_t> slots;
    for (const EqpBrokenDollPiece& piece : EQP_BROKEN_DOLL_TABLE) {
        slots.insert(piece.equipSlot);
        EXPECT_LE(piece.cellOrigin.x + piece.cellSize.x, 256) << piece.equipSlot;
        EXPECT_LE(piece.cellOrigin.y + piece.cellSize.y, 128) << piece.equipSlot;
        // A mirrored piece's right copy ends as far from the right edge as the left copy starts
        // from the left: for x = 1 that is 129 of 130. The feet use the full height, 196 + 64 =
        // 260.
        const float right = piece.mirrored ? EQP_BROKEN_DOLL_SIZE.x - piece.position.x : piece.position.x + piece.cellSize.x;
        EXPECT_LE(right, EQP_BROKEN_DOLL_SIZE.x) << piece.equipSlot;
        EXPECT_LE(piece.position.y + piece.cellSize.y, EQP_BROKEN_DOLL_SIZE.y) << piece.equipSlot;
    }
    // The table has six entries, so finding six different slots also shows that none appears
    // twice.
    EXPECT_EQ(slots, (std::set<uint32_t>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
