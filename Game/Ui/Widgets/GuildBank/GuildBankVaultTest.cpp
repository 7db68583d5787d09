// The vault page over a real bank session of the test's bags and the
// player's real inventory, driven with the mouse: the sections by bag with
// their slots, counts and notes; drags between vault slots (swaps), from
// the inventory (deposits) and to it (withdrawals) as the session's rules
// allow; the coin purse's checks; the note's editor; the session's end.

#include "Game/Ui/Widgets/GuildBank/GuildBankVault.h"

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Guild/Cli/GldCliMsgTestUtil.h"
#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Guild/GuildConst.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Engine/Controls/CtlBtn.h"
#include "Game/Ui/Widgets/Common/CoinTransfer.h"
#include "Game/Ui/Widgets/Common/EditMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankVaultTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Ui::GuildBank;
using GuildClient::GLD_TEST_KIND_DEPOSIT;
using GuildClient::GLD_TEST_KIND_WITHDRAW;
using Bytes = std::vector<uint8_t>;

Bytes GuildBankTestItemRequest(uint16_t msgId, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return CMsgTestBytes().U16(msgId).U8(a).U8(b).U8(c).U8(d).Vector();
}

class GuildBankVaultTest : public CGuildBankTestBase {
protected:
    uint32_t MakeView() {
        const uint32_t view = FrameCreate(m_parent, 0, 30, GuildBankVaultViewProc, nullptr);
        FrameSetPosAndSize(view, {300, 40}, {420, 640});
        Advance();
        return view;
    }
    static uint32_t Bag(uint32_t view, uint32_t bag) {
        const uint32_t section = FrameGetChild(view, bag);
        return section ? CtlCollapsibleGetContentFrame(section) : 0;
    }
    static uint32_t Header(uint32_t view, uint32_t bag) {
        uint32_t header = 0;
        if (const uint32_t section = FrameGetChild(view, bag))
            FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_GET_HEADER_CONTENT, nullptr, &header);
        return header;
    }
    static uint32_t Slot(uint32_t view, uint32_t bag, uint32_t slot) {
        const uint32_t content = Bag(view, bag);
        return content ? FrameGetChild(content, VAULT_BAG_CHILD_FIRST_SLOT + slot) : 0;
    }
    static Ui::IItemDefImage* Image(uint32_t slot) {
        return CtlInstanceFromFrame<Ui::IItemDefImage>(FrameGetChild(slot, VAULT_SLOT_CHILD_IMAGE));
    }
    // An inventory grid cell of the player's first bag.
    uint32_t InventorySlot(uint32_t slotIndex) {
        const uint32_t slot = FrameCreate(m_parent, 0, 40 + slotIndex, ItemSlotFrameProc, nullptr);
        FrameSetPosAndSize(slot, {40, 40 + 70.0f * slotIndex}, {54, 54});
        CtlInstanceFromFrame<Ui::Inventory::IItemSlotFrame>(slot)->SetLocation(m_inventory, slotIndex,
                                                                               ConstItem::LOCATION_INVENTORY);
        Advance();
        return slot;
    }
    static Vec2 Centre(uint32_t frame) {
        const FrameRect rect = FrameGetRect(frame);
        return FrameLocalToScreen(frame, {(rect.x1 - rect.x0) / 2, (rect.y1 - rect.y0) / 2});
    }
    // A press on one frame, the drag across, the release on the other.
    void Drag(uint32_t from, uint32_t to) {
        const Vec2 start = Centre(from);
        const Vec2 end = Centre(to);
        Move(start);
        Down(0, start, 1);
        Move({start.x + 10, start.y + 10}, 1);
        Advance();
        Move(end, 1);
        Advance();
        Up(0, end, 0);
        Advance();
    }
};

// Each bag is a section in slot order with the bag's item slots; a slot
// shows the item and its count, the header the fill count, and both
// follow the session.
TEST_F(GuildBankVaultTest, EachBagShowsItsSlotsItemsAndFillCount) {
    m_session->SetBagItem(2, 1, GldCliFindItemDef(GUILD_BANK_TEST_POTION), 3);
    const uint32_t view = MakeView();
    EXPECT_NE(FrameGetChild(view, 0), 0u);
    EXPECT_EQ(FrameGetChild(view, 1), 0u);
    EXPECT_NE(FrameGetChild(view, 2), 0u);
    EXPECT_TRUE(FrameGetRect(FrameGetChild(view, 0)).y0 >= FrameGetRect(FrameGetChild(view, 2)).y1)
        << "the first bag on top";
    EXPECT_NE(Slot(view, 0, GUILD_BANK_TEST_ARMORY_SLOTS - 1), 0u);
    EXPECT_EQ(Slot(view, 0, GUILD_BANK_TEST_ARMORY_SLOTS), 0u);
    EXPECT_EQ(Slot(view, 2, GUILD_BANK_TEST_CHEST_SLOTS), 0u);

    const uint32_t full = Slot(view, 2, 1);
    EXPECT_EQ(Image(full)->GetItemDef(), GldCliFindItemDef(GUILD_BANK_TEST_POTION));
    EXPECT_EQ(Image(full)->GetCount(), 3u);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Slot(view, 2, 0), VAULT_SLOT_CHILD_IMAGE)));
    const uint32_t count = FrameGetChild(Header(view, 2), VAULT_HEADER_CHILD_COUNT);
    EXPECT_EQ(GuildBankTestCoded(count), "46678(n1=1,n2=3)");

    m_session->SetBagItem(2, 0, GldCliFindItemDef(GUILD_BANK_TEST_POTION), 7);
    m_session->SetBagItem(2, 1, nullptr, 0);
    EXPECT_EQ(Image(Slot(view, 2, 0))->GetCount(), 7u);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(full, VAULT_SLOT_CHILD_IMAGE)));
    EXPECT_EQ(GuildBankTestCoded(count), "46678(n1=1,n2=3)");
    m_session->SetBagItem(2, 2, GldCliFindItemDef(GUILD_BANK_TEST_POTION), 1);
    EXPECT_EQ(GuildBankTestCoded(count), "46678(n1=2,n2=3)");

    m_session->AddBag(5, GldCliFindUpgradeDef(GUILD_BANK_TEST_CHEST));
    EXPECT_NE(Slot(view, 5, 0), 0u) << "a bag added later gets its section";
}

// A bag fills a bounded width, so the scroll view's measuring settles on
// the first answer; offered no bound it answers its own width.
TEST_F(GuildBankVaultTest, ABagFillsTheWidthItIsOffered) {
    const uint32_t bag = Bag(MakeView(), 0);
    for (const float width : {120.0f, 333.0f, 610.0f}) {
        const Vec2 size = FrameGetNativeSizeFit(bag, {width, 2000});
        EXPECT_EQ(size.x, width);
        EXPECT_EQ(FrameGetNativeSizeFit(bag, size), size) << "the answer offered again is the answer";
    }
    EXPECT_LT(FrameGetNativeSizeFit(bag, {VAULT_BAG_UNBOUNDED_WIDTH, 2000}).x, VAULT_BAG_UNBOUNDED_WIDTH);
}

// Drags between vault slots swap as the bags' permissions allow, and an
// empty slot starts no drag.
TEST_F(GuildBankVaultTest, VaultDragsSwapOnlyWhereBothBagsAllowIt) {
    m_session->SetBagItem(0, 0, GldCliFindItemDef(GUILD_BANK_TEST_POTION), 2);
    m_session->SetBagItem(2, 0, GldCliFindItemDef(GUILD_BANK_TEST_POTION), 5);
    const uint32_t view = MakeView();
    struct Case {
        const char* name;
        std::set<uint32_t> permissions;
        uint32_t fromBag, fromSlot, toBag, toSlot;
        bool swaps;
    };
    const Case cases[] = {
        {"into an empty slot of an open bag", {GLD_TEST_KIND_WITHDRAW}, 0, 0, 2, 1, true},
        {"without withdrawing from the source", {}, 0, 0, 2, 1, false},
        {"onto an item, the player may do both ways", {GLD_TEST_KIND_WITHDRAW, GLD_TEST_KIND_DEPOSIT}, 0, 0, 2, 0,
         true},
        {"onto an item, no deposit into the source", {GLD_TEST_KIND_WITHDRAW}, 0, 0, 2, 0, false},
        {"from an open bag into one that needs deposit rights", {GLD_TEST_KIND_WITHDRAW}, 2, 0, 0, 1, false},
        {"within one open bag", {}, 2, 0, 2, 2, true},
        {"from an empty slot", {GLD_TEST_KIND_WITHDRAW, GLD_TEST_KIND_DEPOSIT}, 2, 2, 0, 1, false},
    };
    // A slot that accepted a drop the session refuses would trip the
    // session's own check.
    CAssertCatcher asserts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_owner.permissions = c.permissions;
        Drag(Slot(view, c.fromBag, c.fromSlot), Slot(view, c.toBag, c.toSlot));
        EXPECT_EQ(asserts.Count(), 0u);
        const std::vector<Bytes> expected = {GuildBankTestItemRequest(
            GuildClient::GLD_MSG_SEND_SWAP_ITEMS, c.fromBag, c.fromSlot, c.toBag, c.toSlot)};
        EXPECT_EQ(m_wire.Take(), c.swaps ? expected : std::vector<Bytes>{});
        EXPECT_EQ(FrameGetDragKind(), 0u);
    }
}

// An inventory item goes only into an empty slot of a bag the player may
// deposit into, and only an item that may leave; a vault item comes out
// into an empty inventory slot of a bag the player may withdraw from.
TEST_F(GuildBankVaultTest, DepositsAndWithdrawalsByDraggingBetweenInventoryAndVault) {
    Carry(GUILD_BANK_TEST_POTION);
    Carry(GUILD_BANK_TEST_SEAL);
    const uint32_t potion = InventorySlot(0);
    const uint32_t seal = InventorySlot(1);
    const uint32_t empty = InventorySlot(2);
    m_session->SetBagItem(0, 3, GldCliFindItemDef(GUILD_BANK_TEST_POTION), 1);
    m_session->SetBagItem(2, 2, GldCliFindItemDef(GUILD_BANK_TEST_POTION), 4);
    const uint32_t view = MakeView();
    using GuildClient::GLD_MSG_SEND_DEPOSIT_ITEM;
    using GuildClient::GLD_MSG_SEND_WITHDRAW_ITEM;
    constexpr uint8_t INV = GuildConst::BANK_LOCATION_TYPE_INVENTORY;
    struct Case {
        const char* name;
        std::set<uint32_t> permissions;
        uint32_t from, to;
        std::vector<Bytes> sent;
    };
    const Case cases[] = {
        {"a deposit into an empty open slot", {}, potion, Slot(view, 2, 0),
         {GuildBankTestItemRequest(GLD_MSG_SEND_DEPOSIT_ITEM, INV, 0, 2, 0)}},
        {"a deposit onto a vault item", {}, potion, Slot(view, 2, 2), {}},
        {"an item that may not leave", {}, seal, Slot(view, 2, 0), {}},
        {"a bag that needs deposit rights", {}, potion, Slot(view, 0, 0), {}},
        {"the same bag with the rights", {GLD_TEST_KIND_DEPOSIT}, potion, Slot(view, 0, 0),
         {GuildBankTestItemRequest(GLD_MSG_SEND_DEPOSIT_ITEM, INV, 0, 0, 0)}},
        {"a withdrawal into an empty inventory slot", {}, Slot(view, 2, 2), empty,
         {GuildBankTestItemRequest(GLD_MSG_SEND_WITHDRAW_ITEM, 2, 2, INV, 2)}},
        {"a withdrawal onto an inventory item", {}, Slot(view, 2, 2), potion, {}},
        {"a bag that needs withdraw rights", {}, Slot(view, 0, 3), empty, {}},
        {"the same bag with the rights", {GLD_TEST_KIND_WITHDRAW}, Slot(view, 0, 3), empty,
         {GuildBankTestItemRequest(GLD_MSG_SEND_WITHDRAW_ITEM, 0, 3, INV, 2)}},
    };
    CAssertCatcher asserts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_owner.permissions = c.permissions;
        Drag(c.from, c.to);
        EXPECT_EQ(m_wire.Take(), c.sent);
        EXPECT_EQ(asserts.Count(), 0u) << "only drops the session allows are taken";
    }
}

// The purse offers what the bag's permissions allow, sends only what the
// session's checks pass, and shows the coins the server reports.
TEST_F(GuildBankVaultTest, TheCoinPurseSendsOnlyWhatTheChecksAllow) {
    m_session->SetBagCoins(0, 2000);
    m_session->SetBagCoins(2, 5000);
    const uint32_t view = MakeView();
    const uint32_t lockedPurse = FrameGetChild(Bag(view, 0), VAULT_BAG_CHILD_COINS);
    ASSERT_NE(lockedPurse, 0u);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(lockedPurse, COIN_TRANSFER_CHILD_DEPOSIT)))
        << "depositing needs a permission the player lacks";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(lockedPurse, COIN_TRANSFER_CHILD_WITHDRAW)));
    const uint32_t purse = FrameGetChild(Bag(view, 2), VAULT_BAG_CHILD_COINS);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(purse, COIN_TRANSFER_CHILD_DEPOSIT)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(purse, COIN_TRANSFER_CHILD_WITHDRAW)));

    struct Case {
        const char* name;
        uint32_t button, amount, wallet;
        bool sent;
    };
    const Case cases[] = {
        {"a deposit up to the capacity", COIN_TRANSFER_CHILD_DEPOSIT, 500, 1000, true},
        {"a deposit past the capacity", COIN_TRANSFER_CHILD_DEPOSIT, 501, 1000, false},
        {"a deposit of nothing", COIN_TRANSFER_CHILD_DEPOSIT, 0, 1000, false},
        {"a deposit above the wallet", COIN_TRANSFER_CHILD_DEPOSIT, 400, 399, false},
        {"a withdrawal to exactly the wallet's cap", COIN_TRANSFER_CHILD_WITHDRAW, 1000, 999999000, true},
        {"a withdrawal past the wallet's cap", COIN_TRANSFER_CHILD_WITHDRAW, 1001, 999999000, false},
        {"a withdrawal of nothing", COIN_TRANSFER_CHILD_WITHDRAW, 0, 0, false},
        {"a withdrawal above the bag's coins", COIN_TRANSFER_CHILD_WITHDRAW, 5001, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_session->SetBagCoins(2, c.button == COIN_TRANSFER_CHILD_DEPOSIT ? GUILD_BANK_TEST_CHEST_COINS - 500 : 5000);
        m_inventory->SetCoins(c.wallet);
        CtlBtnClick(FrameGetChild(purse, c.button));
        uint32_t amount = c.amount;
        FrameSendMsg(FrameGetChild(purse, COIN_TRANSFER_CHILD_ENTRY), EDIT_METER_MSG_SET_VALUE, &amount, nullptr);
        CtlBtnClick(FrameGetChild(purse, c.button));
        const bool deposit = c.button == COIN_TRANSFER_CHILD_DEPOSIT;
        const Bytes request =
            deposit ? CMsgTestBytes().U16(GuildClient::GLD_MSG_SEND_DEPOSIT_COINS).U8(3).U64(c.amount).U8(2).Vector()
                    : CMsgTestBytes().U16(GuildClient::GLD_MSG_SEND_WITHDRAW_COINS).U8(2).U64(c.amount).U8(3).Vector();
        EXPECT_EQ(m_wire.Take(), c.sent ? std::vector<Bytes>{request} : std::vector<Bytes>{});
    }

    const uint32_t gold = FrameGetChild(FrameGetChild(lockedPurse, COIN_TRANSFER_CHILD_METER),
                                        MoneyMeterNumberChild(MONEY_METER_COIN_GOLD));
    EXPECT_FALSE(FrameIsShown(gold));
    m_session->SetBagCoins(0, 1234567);
    EXPECT_TRUE(FrameIsShown(gold)) << "the purse shows the coins the server reports";
}

// A click opens the editor on the note as shown; Enter and Escape both
// send what was typed, an emptied editor sends nothing, and the editor
// keeps at most 75 characters.
TEST_F(GuildBankVaultTest, TheNoteEditorSendsWhatWasTypedOnEnterAndEscape) {
    const uint32_t view = MakeView();
    const uint32_t note = FrameGetChild(Bag(view, 2), VAULT_BAG_CHILD_NOTE);
    const uint32_t text = FrameGetChild(note, VAULT_NOTE_CHILD_TEXT);
    EXPECT_EQ(GuildBankTestPlain(text), u"...") << "a bag without note";
    const std::u16string longest(GuildConst::BANK_BAG_NOTE_MAX_LENGTH, u'n');
    struct Case {
        const char* name;
        std::u16string typed;
        uint32_t key;
        std::u16string sent;  // empty: nothing
    };
    const Case cases[] = {
        {"Enter", u"Rope and torches", CTL_EDIT_NOTIFY_ENTER, u"Rope and torches"},
        {"Escape", u"Only healers", CTL_EDIT_NOTIFY_ESCAPE, u"Only healers"},
        {"an emptied editor", u"", CTL_EDIT_NOTIFY_ENTER, u""},
        {"76 characters typed", longest + u"x", CTL_EDIT_NOTIFY_ENTER, longest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameMouseMsg press = {};
        FrameDeliver(FrameIdGet(note), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
        const uint32_t edit = FrameGetChild(note, VAULT_NOTE_CHILD_EDIT);
        ASSERT_NE(edit, 0u);
        EXPECT_FALSE(FrameIsShown(text));
        TFArray<char16_t> shown;
        CtlEditGetTextArray(edit, &shown);
        EXPECT_EQ(std::u16string(shown.Ptr()), u"...") << "the editor starts on the note as shown";
        CtlEditSetText(edit, c.typed.c_str());
        FrameNotify(FrameGetChild(edit, CTL_EDIT_BOX_CHILD_EDIT), c.key, 0, nullptr);
        Advance();
        EXPECT_EQ(FrameGetChild(note, VAULT_NOTE_CHILD_EDIT), 0u);
        EXPECT_TRUE(FrameIsShown(text));
        EXPECT_EQ(m_wire.Take(), c.sent.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{GuildBankTestNoteRequest(2, c.sent)});
    }
    m_session->SetBagNoteText(2, u"Keep the keys here");
    EXPECT_EQ(GuildBankTestPlain(text), u"Keep the keys here");
}

// When the session ends every widget lets it go: nothing more is asked of
// it and drags start no request.
TEST_F(GuildBankVaultTest, TheSessionsEndLeavesTheVaultQuiet) {
    m_session->SetBagItem(2, 0, GldCliFindItemDef(GUILD_BANK_TEST_POTION), 1);
    const uint32_t view = MakeView();
    const uint32_t from = Slot(view, 2, 0);
    const uint32_t to = Slot(view, 2, 1);
    m_session.reset();
    m_guilds.bankSession = nullptr;
    Drag(from, to);
    EXPECT_TRUE(m_wire.Take().empty());
    FrameDestroy(view);
}

// Without an open session the page stays empty.
TEST_F(GuildBankVaultTest, WithoutASessionThePageIsEmpty) {
    m_guilds.bankSession = nullptr;
    const uint32_t view = MakeView();
    EXPECT_EQ(FrameGetNativeSize(view).y, 0.0f);
    for (uint32_t bag = 0; bag < GuildConst::BANK_BAG_SLOTS; ++bag)
        EXPECT_EQ(FrameGetChild(view, bag), 0u);
}

// A bag may hold more coins than the purse's meter counts: it shows the
// most it can rather than a wrapped amount.
TEST(GuildBankPurseTest, ThePurseShowsAtMostWhatItsMeterHolds) {
    const std::pair<uint64_t, uint32_t> cases[] = {
        {0, 0}, {1234567, 1234567}, {UINT32_MAX, UINT32_MAX}, {5000000000ull, UINT32_MAX}, {UINT64_MAX, UINT32_MAX}};
    for (const auto& [coins, shown] : cases)
        EXPECT_EQ(GuildBankPurseAmount(coins), shown) << coins;
}

}  // namespace
