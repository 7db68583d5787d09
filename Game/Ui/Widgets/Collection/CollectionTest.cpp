// The collections page: which collections each mode lists, what the slots
// and headers show of the stored counts, the drop effects and requests of
// items dragged onto a collection, the drag's highlight of the receiving
// slot, taking out (one request carries at most a stack, and the menu's
// check asks for the same), and the drop list's jump.

#include "Game/Ui/Widgets/Collection/CollectionTestUtil.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Ui::Collection;

class CollectionTest : public CCollectionTestBase {
protected:
    uint32_t Open(uint32_t style = 0x10, Vec2 size = {900, 620}) {
        m_page = FrameCreate(m_parent, style, 20, CollectionPageProc, nullptr);
        EXPECT_NE(m_page, 0u);
        FrameSetPosAndSize(m_page, {0, 0}, size);
        Advance();
        Advance();
        return m_page;
    }
    Ui::IInsetView* Inset() const {
        return CtlInstanceFromFrame<Ui::IInsetView>(FrameGetChild(m_page, COLLECTION_PAGE_CHILD_INSET));
    }
    uint32_t List() const { return Inset()->GetContentFrame(); }
    uint32_t Grid(uint32_t collectionId) const {
        const uint32_t section = FrameGetChild(List(), collectionId);
        return section ? CtlCollapsibleGetContentFrame(section) : 0;
    }
    uint32_t Slot(uint32_t collectionId, uint32_t index) const { return FrameGetChild(Grid(collectionId), index); }
    uint32_t Jump() const { return FrameGetChild(m_page, COLLECTION_PAGE_CHILD_JUMP); }
    // The collections with a section.
    std::set<uint32_t> Sections() const {
        std::set<uint32_t> out;
        for (const uint32_t id : {COLLECTION_TEST_TROPHIES, COLLECTION_TEST_ARENA, COLLECTION_TEST_HIDDEN,
                                  COLLECTION_TEST_WARDROBE}) {
            if (FrameGetChild(List(), id))
                out.insert(id);
        }
        return out;
    }
    // What a slot shows: its count, "dim" while nothing is stored, and its
    // highlight ("drop", "hover", or none).
    std::string Shown(uint32_t slot) const {
        const uint32_t image = FrameGetChild(slot, COLLECTION_SLOT_CHILD_IMAGE);
        const uint32_t count = CtlInstanceFromFrame<Ui::IItemDefImage>(image)->GetCount();
        std::string out = std::to_string(count);
        if (FrameGetOpacity(image) < 0.5f)
            out += " dim";
        const char16_t* art = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(
                                  FrameGetChild(slot, COLLECTION_SLOT_CHILD_HIGHLIGHT))
                                  ->GetImageName();
        const auto is = [art](uint32_t id) { return art && std::u16string(art) == CUiArtName(id).Get(); };
        if (is(COLLECTION_ART_DROP))
            out += " drop";
        if (is(COLLECTION_ART_HOVER_STORED) || is(COLLECTION_ART_HOVER_EMPTY))
            out += is(COLLECTION_ART_HOVER_STORED) ? " hover stored" : " hover empty";
        return out;
    }
    static std::string Progress(uint32_t section) {
        uint32_t header = 0;
        FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_GET_HEADER_CONTENT, nullptr, &header);
        TFArray<char16_t> coded;
        FrameSendMsg(FrameGetChild(header, COLLECTION_HEADER_CHILD_PROGRESS), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr,
                     &coded);
        return coded.Count() ? ErrorTestRender(coded.Ptr()) : std::string();
    }
    // The drag of an inventory item over a grid, and its drop there.
    static uint32_t Effect(uint32_t grid, const ItemClient::IItem& item) {
        InvDragItem record = InvDragItemOf(item);
        uint32_t effect = 99;
        FrameDragMsg drag = {};
        drag.kind = MOUSE_OP_CODE_MOVE_ITEM;
        drag.data = &record;
        drag.effectOut = &effect;
        FrameDeliver(FrameIdGet(grid), FRAME_MSG_DRAG_TARGET_MOVE, &drag, nullptr);
        return effect;
    }
    static void Drop(uint32_t grid, const ItemClient::IItem& item, uint32_t effect) {
        InvDragItem record = InvDragItemOf(item);
        FrameDragMsg drop = {};
        drop.kind = MOUSE_OP_CODE_MOVE_ITEM;
        drop.data = &record;
        drop.effectOut = &effect;
        FrameDeliver(FrameIdGet(grid), FRAME_MSG_DRAG_TARGET, &drop, nullptr);
    }
    static void Press(uint32_t slot, uint32_t button, uint32_t modifiers) {
        FrameMouseMsg press = {};
        press.button = button;
        press.x = 10;
        press.y = 10;
        press.modifiers = modifiers;
        FrameDeliver(FrameIdGet(slot), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    }

    uint32_t m_page = 0;
};

// The account storage's page lists what is neither hidden nor
// competitive, the locker's only the competitive collections; the drop
// list offers the listed ones after its first entry and selects none.
TEST_F(CollectionTest, EachModeListsItsCollections) {
    struct Case {
        const char* name;
        uint32_t style;
        std::set<uint32_t> listed;
    };
    const Case cases[] = {
        {"account storage", 0x10, {COLLECTION_TEST_TROPHIES, COLLECTION_TEST_WARDROBE}},
        {"locker", 0x190, {COLLECTION_TEST_ARENA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.style);
        EXPECT_EQ(Sections(), c.listed);
        std::set<uint32_t> entries;
        for (const uint32_t id : {COLLECTION_TEST_TROPHIES, COLLECTION_TEST_ARENA, COLLECTION_TEST_HIDDEN,
                                  COLLECTION_TEST_WARDROBE}) {
            if (CtlDropListHasEntry(Jump(), id))
                entries.insert(id);
        }
        EXPECT_EQ(entries, c.listed);
        EXPECT_TRUE(CtlDropListHasEntry(Jump(), 0));
        uint32_t selected = 0;
        EXPECT_FALSE(CtlDropListGetSelection(Jump(), &selected));
        for (const uint32_t id : c.listed)
            EXPECT_EQ(CtlCollapsibleGetState(FrameGetChild(List(), id)), 1u) << id;
        FrameDestroy(m_page);
    }
}

// The slots show the stored counts (none in a collection that gives out
// one at a time), dimmed while nothing is stored; the header counts the
// stored collectibles; both follow the server's counts.
TEST_F(CollectionTest, SlotsAndHeadersShowWhatIsStored) {
    Store(COLLECTION_TEST_TROPHIES, {{COLLECTION_TEST_ORE_SLOT, 12}});
    Store(COLLECTION_TEST_WARDROBE, {{COLLECTION_TEST_CAPE_SLOT, 3}});
    Open();
    EXPECT_EQ(Shown(Slot(COLLECTION_TEST_TROPHIES, 0)), "12");
    EXPECT_EQ(Shown(Slot(COLLECTION_TEST_TROPHIES, 1)), "0 dim");
    EXPECT_EQ(Shown(Slot(COLLECTION_TEST_WARDROBE, 0)), "0");
    EXPECT_EQ(Progress(FrameGetChild(List(), COLLECTION_TEST_TROPHIES)), "61(n1=1)");
    Manager().SetCollectibleCount(COLLECTION_TEST_TROPHIES, COLLECTION_TEST_GEM_SLOT, 2);
    Manager().SetCollectibleCount(COLLECTION_TEST_TROPHIES, COLLECTION_TEST_ORE_SLOT, 0);
    EXPECT_EQ(Shown(Slot(COLLECTION_TEST_TROPHIES, 0)), "0 dim");
    EXPECT_EQ(Shown(Slot(COLLECTION_TEST_TROPHIES, 1)), "2");
    EXPECT_EQ(Progress(FrameGetChild(List(), COLLECTION_TEST_TROPHIES)), "61(n1=1)");
}

// An item its collectible takes is a move onto the collection and is
// stored by the drop; another item, or a full slot, refuses it.
TEST_F(CollectionTest, ItemsDroppedOnTheirCollectionAreStored) {
    Store(COLLECTION_TEST_TROPHIES, {{COLLECTION_TEST_GEM_SLOT, 255}});
    Store(COLLECTION_TEST_WARDROBE, {});
    ItemClient::CItem* ore = Carry(COLLECTION_TEST_ORE, 2);
    ItemClient::CItem* gem = Carry(COLLECTION_TEST_GEM, 3);
    ItemClient::CItem* cape = Carry(COLLECTION_TEST_CAPE, 4);
    Open();
    struct Case {
        const char* name;
        uint32_t collection;
        ItemClient::CItem* item;
        uint32_t effect;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"ore into the trophies", COLLECTION_TEST_TROPHIES, ore, MOUSE_OP_EFFECT_MOVE,
         {"add 1/0 #" + std::to_string(ore->GetId()) + " x1"}},
        {"gem into its full slot", COLLECTION_TEST_TROPHIES, gem, MOUSE_OP_EFFECT_NONE, {}},
        {"cape into the trophies", COLLECTION_TEST_TROPHIES, cape, MOUSE_OP_EFFECT_NONE, {}},
        {"cape into the wardrobe", COLLECTION_TEST_WARDROBE, cape, MOUSE_OP_EFFECT_MOVE,
         {"add 4/1 #" + std::to_string(cape->GetId()) + " x1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t grid = Grid(c.collection);
        EXPECT_EQ(Effect(grid, *c.item), c.effect);
        Drop(grid, *c.item, MOUSE_OP_EFFECT_MOVE);
        EXPECT_EQ(m_requests.Take(), c.sent);
    }
}

// A drag names its collectible by the inventory item's definition or the
// miniature's item; an object that went, or another drag, names none.
TEST_F(CollectionTest, WhatADragWouldStore) {
    ItemClient::CItem* ore = Carry(COLLECTION_TEST_ORE, 2);
    ItemClient::CItem* cape = Carry(COLLECTION_TEST_CAPE, 3);
    const uint32_t deck = MakeItem(COLLECTION_TEST_CAPE);
    const Content::ICollectionDef* trophies = static_cast<const Content::ICollectionDef*>(
        CnContextGet()->FindByDataId(3, COLLECTION_TEST_TROPHIES));
    ASSERT_TRUE(trophies);
    const InvDragItem oreRecord = InvDragItemOf(*ore);
    const InvDragItem capeRecord = InvDragItemOf(*cape);
    const InvDragItem goneRecord = {999, oreRecord.locationType, oreRecord.slotIndex};
    const InvDragMiniDeck pup = {COLLECTION_TEST_MINIPET, deck, 2};
    const InvDragMiniDeck unknownPup = {99, deck, 2};
    const InvDragMiniDeck goneDeck = {COLLECTION_TEST_MINIPET, 999, 2};
    const InvDragCollectionItem takenOut = {COLLECTION_TEST_TROPHIES, COLLECTION_TEST_ORE_SLOT};
    struct Case {
        const char* name;
        uint32_t kind;
        const void* data;
        const Content::ICollectible* collectible;
        uint32_t itemId;
        uint32_t amount;
        bool fromMiniDeck;
    };
    const Case cases[] = {
        {"an ore of the inventory", MOUSE_OP_CODE_MOVE_ITEM, &oreRecord, trophies->GetCollectible(0), ore->GetId(), 1,
         false},
        {"a cape of the inventory", MOUSE_OP_CODE_MOVE_ITEM, &capeRecord, nullptr, cape->GetId(), 1, false},
        {"an item that went", MOUSE_OP_CODE_MOVE_ITEM, &goneRecord, nullptr, 0, 0, false},
        {"a miniature of the gem", MOUSE_OP_CODE_MINI_DECK, &pup, trophies->GetCollectible(1), deck, 2, true},
        {"an unknown miniature", MOUSE_OP_CODE_MINI_DECK, &unknownPup, nullptr, 0, 0, false},
        {"a deck that went", MOUSE_OP_CODE_MINI_DECK, &goneDeck, nullptr, 0, 0, false},
        {"a collectible taken out", MOUSE_OP_CODE_COLLECTION_ITEM, &takenOut, nullptr, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CollectionDrop drop = CollectionDropOf(*trophies, c.kind, c.data);
        EXPECT_EQ(drop.collectible, c.collectible);
        EXPECT_EQ(drop.item ? drop.item->GetId() : 0u, c.itemId);
        EXPECT_EQ(drop.amount, c.amount);
        EXPECT_EQ(drop.fromMiniDeck, c.fromMiniDeck);
    }
}

// While an item is dragged, exactly the slot that would receive it shows
// the drop highlight; the drag's end takes it away.
TEST_F(CollectionTest, ADragHighlightsTheReceivingSlot) {
    ItemClient::CItem* gem = Carry(COLLECTION_TEST_GEM, 2);
    Open();
    const InvDragItem record = InvDragItemOf(*gem);
    FrameDragBegin(m_parent, 0, 0, MOUSE_OP_CODE_MOVE_ITEM, &record, sizeof(record));
    EXPECT_EQ(Shown(Slot(COLLECTION_TEST_TROPHIES, 0)), "0 dim");
    EXPECT_EQ(Shown(Slot(COLLECTION_TEST_TROPHIES, 1)), "0 dim drop");
    EXPECT_EQ(Shown(Slot(COLLECTION_TEST_WARDROBE, 0)), "0 dim");
    FrameDragCancel();
    EXPECT_EQ(Shown(Slot(COLLECTION_TEST_TROPHIES, 1)), "0 dim");
}

// The hovered slot shows its hover art; a press and a move past the
// threshold drag the collectible out of its slot (never as an item drag).
TEST_F(CollectionTest, HoverAndDragOutOfASlot) {
    Store(COLLECTION_TEST_TROPHIES, {{COLLECTION_TEST_ORE_SLOT, 4}});
    Open();
    const auto centre = [](uint32_t frame) {
        const FrameRect r = FrameGetRect(frame);
        return Vec2{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    };
    const uint32_t ore = Slot(COLLECTION_TEST_TROPHIES, 0);
    const uint32_t gem = Slot(COLLECTION_TEST_TROPHIES, 1);
    Move(centre(gem));
    EXPECT_EQ(Shown(gem), "0 dim hover empty");
    Move(centre(ore));
    EXPECT_EQ(Shown(ore), "4 hover stored");
    EXPECT_EQ(Shown(gem), "0 dim");
    Down(0, centre(ore), 1);
    EXPECT_EQ(FrameGetDragKind(), 0u);
    Move(centre(ore) + Vec2{20, 0}, 1);
    EXPECT_EQ(FrameGetDragKind(), uint32_t(MOUSE_OP_CODE_COLLECTION_ITEM));
    FrameDragCancel();
    Up(0, centre(ore), 0);
}

// Taking out asks for what one request carries: at most a stack of a
// stacking item, one from a collection that gives out one at a time; the
// menu offers it exactly when the same request passes its check, and a
// press with the modifier takes out at once.
TEST_F(CollectionTest, TakingOutAsksForWhatOneRequestCarries) {
    struct Case {
        const char* name;
        uint32_t collection;
        uint32_t slotIndex;
        uint32_t index;
        uint8_t stored;
        std::string sent;
    };
    const Case cases[] = {
        {"a few ore", COLLECTION_TEST_TROPHIES, COLLECTION_TEST_ORE_SLOT, 0, 7, "remove 1/0 to 3:0 x7"},
        {"a stack and more", COLLECTION_TEST_TROPHIES, COLLECTION_TEST_ORE_SLOT, 0, 255, "remove 1/0 to 3:0 x250"},
        {"one at a time", COLLECTION_TEST_WARDROBE, COLLECTION_TEST_CAPE_SLOT, 0, 3, "remove 4/1 to 3:0 x1"},
    };
    Store(COLLECTION_TEST_TROPHIES, {});
    Store(COLLECTION_TEST_WARDROBE, {});
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager().SetCollectibleCount(c.collection, c.slotIndex, c.stored);
        const uint32_t slot = Slot(c.collection, c.index);
        Press(slot, 2, 0);
        const uint32_t menu = FrameGetChild(slot, COLLECTION_SLOT_CHILD_MENU);
        ASSERT_NE(menu, 0u);
        FrameNotify(menu, CONTEXT_MENU_NOTIFY_CHOSEN, COLLECTION_MENU_TAKE_OUT, nullptr);
        Press(slot, 0, 1);
        EXPECT_EQ(m_requests.Take(), (std::vector<std::string>{c.sent, c.sent}));
    }
}

// Nothing is stored, or the inventory is full: no menu, nothing sent.
TEST_F(CollectionTest, NothingToTakeOutOffersNoMenu) {
    Store(COLLECTION_TEST_TROPHIES, {{COLLECTION_TEST_ORE_SLOT, 5}});
    Open();
    Press(Slot(COLLECTION_TEST_TROPHIES, 1), 2, 0);
    EXPECT_EQ(FrameGetChild(Slot(COLLECTION_TEST_TROPHIES, 1), COLLECTION_SLOT_CHILD_MENU), 0u);
    for (uint32_t slot = 0; slot < m_inventory->GetInventorySlotCount(); ++slot)
        Carry(COLLECTION_TEST_CAPE, slot);
    Press(Slot(COLLECTION_TEST_TROPHIES, 0), 2, 0);
    EXPECT_EQ(FrameGetChild(Slot(COLLECTION_TEST_TROPHIES, 0), COLLECTION_SLOT_CHILD_MENU), 0u);
    Press(Slot(COLLECTION_TEST_TROPHIES, 0), 0, 1);
    EXPECT_TRUE(m_requests.Take().empty());
}

// A collection chosen in the drop list is scrolled to in the next frame
// (its section's top at the view's top), the drop list selects nothing
// again, and the jump lapses.
TEST_F(CollectionTest, TheDropListJumpsToACollection) {
    Open(0x10, {900, 140});
    const uint32_t view = Inset()->GetViewFrame();
    ASSERT_EQ(CtlViewGetScrollInfo(view).position, 0u);
    // The lower of the two sections.
    const auto top = [this](uint32_t id) {
        return FrameScreenToLocalRect(List(), FrameGetRect(FrameGetChild(List(), id))).y1;
    };
    const uint32_t target = top(COLLECTION_TEST_TROPHIES) < top(COLLECTION_TEST_WARDROBE) ? COLLECTION_TEST_TROPHIES
                                                                                          : COLLECTION_TEST_WARDROBE;
    CtlDropListSelect(Jump(), target);
    uint32_t selected = 0;
    EXPECT_FALSE(CtlDropListGetSelection(Jump(), &selected));
    EXPECT_EQ(CtlViewGetScrollInfo(view).position, 0u);
    Advance();
    const CtlViewScrollInfo info = CtlViewGetScrollInfo(view);
    ASSERT_TRUE(info.present);
    const uint32_t wanted = uint32_t(FrameGetSize(List()).y - top(target));
    EXPECT_GT(wanted, 0u);
    EXPECT_EQ(info.position, std::min(wanted, info.max - info.page));
    // Once a frame passed without a new layout the jump has lapsed: the
    // player's own scrolling stays.
    Advance();
    Advance();
    CtlViewScrollVerticalTo(view, 0, true);
    Advance();
    Advance();
    EXPECT_EQ(CtlViewGetScrollInfo(view).position, 0u);
}

}  // namespace
