// The inventory item slot: it shows the item of its place and follows the
// inventory's events, decodes the item's name for its view, refuses a bad
// location; double-click activates by slot mode and item (use, equip, bag,
// transfer, nothing), Shift-, Ctrl- and right-clicks neither activate nor
// drag, Shift puts the item's chat link into the edit line and Ctrl says it
// on the target channel; a press and a move past the threshold drag the item with its id
// and place, an item going ends its drag, a drop onto another slot sends
// the move; the overlay shows hover and drop states; the cooldown text
// shows while the item's timer runs and blinks in its last minute; a right
// click opens the context menu of what the item allows (equip, use, mail,
// sell) and carries out the chosen entry.

#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Game/Ui/Widgets/Inventory/InvStackSplit.h"

#include "Game/Agent/AgTimer.h"
#include "Game/Chat/Cli/CtCliTestUtil.h"
#include "Game/Char/Cli/ChCliCollection.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliTestUtil.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Collection/ClManager.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"
#include "Game/Ui/Widgets/Mail/MailDialog.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Ui::Inventory::IItemSlotFrame;
using Ui::Inventory::IItemSlotFrameNotify;

using namespace InvSlotTest;
constexpr uint32_t LEFT = 0;
constexpr uint32_t RIGHT = 2;

// The items whose comparison tool tip opened.
std::vector<ItemClient::IItem*> s_invSlotTestToolTipItems;

void InvSlotTestToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE && param)
        s_invSlotTestToolTipItems.push_back((*static_cast<Ui::ToolTip::ItemToolTipData* const*>(param))->item);
    FrameDefProc(hdr, param, out);
}

class CInvSlotTestNotify final : public IItemSlotFrameNotify {
public:
    void OnItemSlotNameReady() override { ++ready; }
    uint32_t ready = 0;
};

class InvItemSlotTest : public CCtlSkinTestBase {
public:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_world.emplace(m_defs);
        m_drops.clear();
    }
    void TearDown() override {
        m_world.reset();
        CCtlSkinTestBase::TearDown();
    }

    // A slot of the place at (x, 300), 54 x 54.
    // A slot of the world's inventory unless another is named.
    uint32_t MakeSlot(uint32_t locationType, uint32_t slot, float x = 100,
                      CharClient::CInventory* inventory = nullptr) {
        const uint32_t frame = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, m_nextCode++, ItemSlotFrameProc,
                                           static_cast<IItemSlotFrameNotify*>(&m_notify));
        FrameSetRect(frame, {x, 300, x + 54, 354});
        Slot(frame)->SetLocation(inventory ? inventory : &m_world->Inventory(), slot, locationType);
        Advance();
        return frame;
    }
    static IItemSlotFrame* Slot(uint32_t frame) { return CtlInstanceFromFrame<IItemSlotFrame>(frame); }
    static Vec2 Centre(uint32_t frame) {
        const FrameRect r = FrameGetRect(frame);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    static ItemClient::IItem* Shown(uint32_t slot) {
        const uint32_t image = FrameGetChild(slot, ITEM_SLOT_CHILD_IMAGE);
        return FrameIsShown(image) ? CtlInstanceFromFrame<Ui::IItemImage>(image)->GetItem() : nullptr;
    }
    static std::u16string OverlayArt(uint32_t slot) {
        const char16_t* name =
            CtlInstanceFromFrame<Ui::ISimpleImageFrame>(FrameGetChild(slot, ITEM_SLOT_CHILD_OVERLAY))->GetImageName();
        return name ? name : u"";
    }
    static std::u16string Art(uint32_t id) { return CUiArtName(id).Get(); }
    void Press(uint32_t button, Vec2 at, uint32_t doubleClick = 0, uint32_t modifiers = 0) const {
        MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, at, 0);
        MouseAt(EVENT_OS_MOUSE_DOWN, button, at, 1u << button, doubleClick, modifiers);
    }
    void Release(uint32_t button, Vec2 at) const { MouseAt(EVENT_OS_MOUSE_UP, button, at, 0); }
    void DoubleClick(uint32_t slot, uint32_t modifiers = 0) const {
        const Vec2 at = Centre(slot);
        Press(LEFT, at, 0, modifiers);
        Release(LEFT, at);
        Press(LEFT, at, 1, modifiers);
        Release(LEFT, at);
    }
    std::vector<std::string> Sent() { return m_requests.Take(); }

    InvSlotTestDefs m_defs;
    CInvSlotTestEquipRules m_rules;
    CInvSlotTestRequests m_requests;
    std::optional<CInvSlotTestWorld> m_world;
    CInvSlotTestNotify m_notify;
    std::vector<std::string> m_drops;
    uint32_t m_nextCode = 10;
};

}  // namespace

namespace {

// The chat of the link clicks: the texts inserted into the edit line; the
// target channel (say, which can send) keeps what is said on it.
class CInvSlotTestChat final : public ChatClient::CTestContextStandIn {
public:
    void InsertText(const char16_t* text) override { inserted.push_back(text); }
    ChatClient::IChannel* GetSelectedTargetChannel() const override { return &say; }

    std::vector<std::u16string> inserted;
    mutable ChatClient::CTestChannelStandIn say;
};

// The slots with the sword's definition (data id 4) in the content.
class InvItemSlotChatTest : public InvItemSlotTest {
public:
    void SetUp() override {
        InvItemSlotTest::SetUp();
        if (IsSkipped())
            return;
        m_packs.Write(ContentTestCommonSource("<ItemDef Name='Sword' DataId='4' Type='Weapon' Rarity='Basic'>"
                                              "<TextName Id='501'/><Weapon Type='Sword' DamageType='Physical'/>"
                                              "</ItemDef>"));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }

    CContentTestPacks m_packs;
    CInvSlotTestChat m_chat;
};

}  // namespace

TEST_F(InvItemSlotChatTest, ShiftInsertsAndCtrlSaysTheItemsChatLink) {
    m_world->Put(INV, 0, &m_defs.sword);
    m_world->Put(INV, 1, &m_defs.potion, 3);
    const uint32_t sword = MakeSlot(INV, 0);
    const uint32_t potion = MakeSlot(INV, 1, 200);
    const uint32_t empty = MakeSlot(INV, 2, 300);
    for (const uint32_t slot : {sword, potion, empty}) {
        for (const uint32_t modifiers : {INV_DROP_MOD_SHIFT, INV_DROP_MOD_CTRL}) {
            Press(LEFT, Centre(slot), 0, modifiers);
            Release(LEFT, Centre(slot));
        }
    }
    // The potion's definition is not in the content: no link; the empty
    // slot has nothing to link.
    EXPECT_EQ(m_chat.inserted, std::vector<std::u16string>{u"[AgQAAAA=]"});
    EXPECT_EQ(m_chat.say.said, std::vector<std::u16string>{u"[AgQAAAA=]"});
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(InvItemSlotTest, ShowsTheItemOfItsPlaceAsTheInventoryChanges) {
    CInvSlotTestItem* ore = m_world->Put(INV, 4, &m_defs.ore, 12);
    const uint32_t slot = MakeSlot(INV, 4);
    const uint32_t empty = MakeSlot(INV, 9, 200);
    EXPECT_EQ(Slot(slot)->GetSlotIndex(), 4);
    EXPECT_EQ(Shown(slot), ore);
    EXPECT_EQ(Shown(empty), nullptr);
    // The decoder answers at once: the name is there, and the view knows.
    ASSERT_NE(Slot(slot)->GetSearchName(), nullptr);
    EXPECT_NE(std::u16string(Slot(slot)->GetSearchName()), u"");
    EXPECT_EQ(Slot(empty)->GetSearchName(), nullptr);
    EXPECT_EQ(m_notify.ready, 1u);

    ASSERT_TRUE(m_world->Inventory().MoveItem(ore, INV, 9));
    EXPECT_EQ(Shown(slot), nullptr);
    EXPECT_EQ(Slot(slot)->GetSearchName(), nullptr);
    EXPECT_EQ(Shown(empty), ore);
    CInvSlotTestItem* key = m_world->Put(INV, 4, &m_defs.key);
    EXPECT_EQ(Shown(slot), key);
    CInvSlotTestWorld::OwnItems([&] { EXPECT_TRUE(m_world->Inventory().RemoveItem(key)); });
    EXPECT_EQ(Shown(slot), nullptr);

    // Another place of the same inventory; then a location no slot shows.
    Slot(slot)->SetLocation(&m_world->Inventory(), 9, INV);
    EXPECT_EQ(Shown(slot), ore);
    CAssertCatcher asserts;
    Slot(slot)->SetLocation(&m_world->Inventory(), 2, ConstItem::LOCATION_EQUIPMENT);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(Shown(slot), nullptr);
    EXPECT_EQ(Slot(slot)->GetSlotIndex(), -1);
}

TEST_F(InvItemSlotTest, DoubleClickActivatesByModeAndItem) {
    using FSetup = std::function<CInvSlotTestItem*(InvItemSlotTest&, CInvSlotTestWorld&)>;
    struct Case {
        const char* name;
        uint32_t mode;
        uint32_t location;
        FSetup setup;
        std::vector<std::string> sent;
        std::vector<std::string> equipped;
    };
    // Item ids: 1 and 2 are the bags; the case's own items follow.
    const Case cases[] = {
        {"a consumable is used", ITEM_SLOT_MODE_USE, INV,
         [](InvItemSlotTest& t, CInvSlotTestWorld& w) { return w.Put(INV, 0, &t.m_defs.potion, 3); },
         {"use #3"}, {}},
        {"a megaphone opens its dialog instead", ITEM_SLOT_MODE_USE, INV,
         [](InvItemSlotTest& t, CInvSlotTestWorld& w) { return w.Put(INV, 0, &t.m_defs.megaphone); }, {}, {}},
        {"an unlock that no longer applies is not sent", ITEM_SLOT_MODE_USE, INV,
         [](InvItemSlotTest& t, CInvSlotTestWorld& w) { return w.Put(INV, 0, &t.m_defs.unlock); }, {}, {}},
        {"a weapon the owner can wear is equipped in its slot", ITEM_SLOT_MODE_USE, INV,
         [](InvItemSlotTest& t, CInvSlotTestWorld& w) {
             t.m_rules.Fit(&t.m_defs.sword, 29);
             return w.Put(INV, 0, &t.m_defs.sword);
         },
         {}, {"equip #3 29"}},
        {"a weapon no slot takes does nothing", ITEM_SLOT_MODE_USE, INV,
         [](InvItemSlotTest& t, CInvSlotTestWorld& w) { return w.Put(INV, 0, &t.m_defs.sword); }, {}, {}},
        {"a bag goes into the first empty bag slot", ITEM_SLOT_MODE_USE, INV,
         [](InvItemSlotTest& t, CInvSlotTestWorld& w) { return w.Put(INV, 0, &t.m_defs.bag10); },
         {"equip bag #3 -> 2"}, {}},
        {"a key does nothing", ITEM_SLOT_MODE_USE, INV,
         [](InvItemSlotTest& t, CInvSlotTestWorld& w) { return w.Put(INV, 0, &t.m_defs.key); }, {}, {}},
        {"to the vault: the whole stack into its first free slot", ITEM_SLOT_MODE_TO_ACCOUNT, INV,
         [](InvItemSlotTest& t, CInvSlotTestWorld& w) {
             w.Put(VAULT, 0, &t.m_defs.key);
             return w.Put(INV, 0, &t.m_defs.ore, 250);
         },
         {"move #4 x250 -> 4:1"}, {}},
        {"to a full vault: nothing", ITEM_SLOT_MODE_TO_ACCOUNT, INV,
         [](InvItemSlotTest& t, CInvSlotTestWorld& w) {
             for (uint32_t slot = 0; slot < 30; ++slot)
                 w.Put(VAULT, slot, &t.m_defs.key);
             return w.Put(INV, 0, &t.m_defs.ore, 250);
         },
         {}, {}},
        {"to the bags out of the vault, even a weapon", ITEM_SLOT_MODE_TO_INVENTORY, VAULT,
         [](InvItemSlotTest& t, CInvSlotTestWorld& w) {
             t.m_rules.Fit(&t.m_defs.sword, 29);
             w.Put(INV, 0, &t.m_defs.key);
             return w.Put(VAULT, 5, &t.m_defs.sword);
         },
         {"move #4 x1 -> 3:1"}, {}},
        {"to the collections: nothing, there are none", ITEM_SLOT_MODE_TO_COLLECTIONS, INV,
         [](InvItemSlotTest& t, CInvSlotTestWorld& w) { return w.Put(INV, 0, &t.m_defs.ore, 9); }, {}, {}},
    };
    for (const Case& c : cases) {
        m_world.emplace(m_defs);
        m_rules.Reset();
        CInvSlotTestItem* item = c.setup(*this, *m_world);
        const ItemClient::ItemInventoryLocation noWhere{};
        ItemClient::ItemInventoryLocation where = noWhere;
        item->GetAnyInventoryLocation(&where);
        const uint32_t slot = MakeSlot(c.location, where.slot);
        Slot(slot)->SetSlotMode(c.mode);
        DoubleClick(slot);
        EXPECT_EQ(Sent(), c.sent) << c.name;
        EXPECT_EQ(m_rules.equipped, c.equipped) << c.name;
        FrameDestroy(slot);
    }
}

// Records the collection requests.
class CInvSlotTestCollectionRequests final : public CharClient::ICollectionRequests {
public:
    bool SendAddToCollection(uint16_t collectionId, uint16_t slotIndex, uint32_t itemId, uint8_t quantity) override {
        sent.push_back("add " + std::to_string(collectionId) + " " + std::to_string(slotIndex) + " " +
                       std::to_string(itemId) + " " + std::to_string(quantity));
        return true;
    }
    bool SendRemoveFromCollection(uint16_t, uint16_t, uint8_t, uint16_t, uint8_t) override { return false; }
    bool SendMoveFromMiniDeck(uint16_t, uint16_t, uint32_t, uint8_t) override { return false; }
    bool SendMoveToMiniDeck(uint16_t, uint16_t, uint32_t, uint8_t) override { return false; }
    std::vector<std::string> sent;
};

// In the collections mode the collection that lists the item takes what
// its slot has room for, on the collection manager of the inventory's
// owner: a player's character with a vault of five slots, over content
// whose wardrobe lists the tooth at slot 6 but not the plume.
TEST_F(InvItemSlotTest, DoubleClickDepositsIntoTheCollectionThatListsTheItem) {
    CContentTestPacks packs;
    packs.Write(ContentTestCommonSource(
        "<ItemDef Name='Tooth' DataId='2' Type='Trophy' Rarity='Basic'/>"
        "<ItemDef Name='Plume' DataId='3' Type='Trophy' Rarity='Basic'/>"
        "<CollectionDef Name='Wardrobe' DataId='1'><Collectible Item='Tooth' SlotIndex='6'/></CollectionDef>"));
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    CInvSlotTestCollectionRequests requests;
    ChCliCollectionMgrSetRequests(&requests);
    UiCollectionManager()->Build();
    const struct {
        const char* name;
        uint32_t itemDefId;
        uint8_t stored;
        std::vector<std::string> sent;
    } cases[] = {
        {"room for it", 2, 250, {"add 1 6 12 1"}},
        {"a full slot", 2, 255, {}},
        {"listed by no collection", 3, 0, {}},
    };
    for (const auto& c : cases) {
        ChCliTest::CChCliTestControlledPlayer owner(60);
        ASSERT_TRUE(owner.Ready());
        ASSERT_TRUE(owner.Inventory().GrowAccountSlots(5));
        ItemClient::CItem* item = ItCliTestCreateItem(12, c.itemDefId);
        ASSERT_TRUE(item && owner.Inventory().AddAccountItem(item, 0, 0)) << c.name;
        const uint32_t words[] = {1u << 6};
        owner.Character()->GetPlayer()->GetCollectionMgr()->AddCollection(1, words, 1, &c.stored, 1);
        const uint32_t slot = MakeSlot(ConstItem::LOCATION_INVENTORY_ACCOUNT, 0, 100, &owner.Inventory());
        Slot(slot)->SetSlotMode(ITEM_SLOT_MODE_TO_COLLECTIONS);
        DoubleClick(slot);
        EXPECT_EQ(requests.sent, c.sent) << c.name;
        EXPECT_EQ(Sent(), std::vector<std::string>{}) << c.name;
        requests.sent.clear();
        FrameDestroy(slot);
    }
    ItCliContextGet()->DestroyAllItems();
    UiCollectionManager()->Clear();
    ChCliCollectionMgrSetRequests(nullptr);
}

// The owner may not change equipment now: the chat hears why.
TEST_F(InvItemSlotTest, AnOwnerWhoMayNotEquipGetsTheCannotEquipLine) {
    m_rules.Fit(&m_defs.sword, 29);
    m_rules.RefuseWith(0x4000);
    m_world->Put(INV, 0, &m_defs.sword);
    const uint32_t slot = MakeSlot(INV, 0);
    CLogCatcher log;
    DoubleClick(slot);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG, u"Chat line for channel 4 (display type 6)."));
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    EXPECT_TRUE(m_rules.equipped.empty());
}

// Shift-, Ctrl- and right-clicks link or open the menu: they never use
// the item nor start a drag, even with the double-click flag or a move.
TEST_F(InvItemSlotTest, ModifiedAndRightClicksNeitherActivateNorDrag) {
    m_world->Put(INV, 0, &m_defs.potion, 3);
    const uint32_t slot = MakeSlot(INV, 0);
    const Vec2 at = Centre(slot);
    struct Case {
        uint32_t button;
        uint32_t modifiers;
    };
    for (const Case c : {Case{LEFT, INV_DROP_MOD_SHIFT}, Case{LEFT, INV_DROP_MOD_CTRL}, Case{RIGHT, 0}}) {
        Press(c.button, at, 1, c.modifiers);
        MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {at.x + 20, at.y}, 1u << c.button);
        Advance();
        EXPECT_FALSE(FrameIsDragSource(slot)) << c.button << " " << c.modifiers;
        Release(c.button, at);
        EXPECT_EQ(Sent(), std::vector<std::string>{}) << c.button << " " << c.modifiers;
    }
}

namespace {

// The mail window the slot's menu attaches items to.
class CInvSlotTestMail final : public Ui::IMailDialogFrame {
public:
    void ComposeAttachItem(ItemClient::CItem* item) override { attached.push_back(item); }
    void ComposeToRecipient(const Guid&, const char16_t*) override {}
    void ComposeToName(const char16_t*) override {}
    std::vector<ItemClient::CItem*> attached;
};

class InvItemSlotMenuTest : public InvItemSlotTest {
public:
    void SetUp() override {
        InvItemSlotTest::SetUp();
        m_command.mail = &m_mail;
        m_oldCommand = UiDialogMgr()->SetCommand(&m_command);
    }
    void TearDown() override {
        ParamReset();
        UiDialogMgr()->SetCommand(m_oldCommand);
        InvItemSlotTest::TearDown();
    }
    // A right click on the slot; the entries of the menu it opened.
    std::vector<uint32_t> OpenMenu(uint32_t slot) const {
        Press(RIGHT, Centre(slot));
        Release(RIGHT, Centre(slot));
        std::vector<uint32_t> entries;
        const uint32_t menu = FrameGetChild(slot, ITEM_SLOT_CHILD_CONTEXT_MENU);
        for (uint32_t child = menu ? FrameGetRelated(menu, FRAME_REL_FIRST_CHILD, 0) : 0; child;
             child = FrameGetRelated(menu, FRAME_REL_NEXT_CHILD, child))
            entries.push_back(FrameGetChildCode(child));
        return entries;
    }
    static void Choose(uint32_t slot, uint32_t entry) {
        FrameNotify(FrameGetChild(slot, ITEM_SLOT_CHILD_CONTEXT_MENU), CONTEXT_MENU_NOTIFY_CHOSEN, entry, nullptr);
    }

    CInvSlotTestMail m_mail;
    CDialogMgrTestCommand m_command;
    Ui::IDialogMgrCommand* m_oldCommand = nullptr;
};

}  // namespace

TEST_F(InvItemSlotMenuTest, ARightClickOffersWhatTheItemAllowsAndCarriesItOut) {
    using FSetup = std::function<CInvSlotTestItem*(InvItemSlotMenuTest&, CInvSlotTestWorld&)>;
    struct Case {
        const char* name;
        FSetup setup;
        std::vector<uint32_t> entries;
        uint32_t chosen;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"a consumable: use", [](InvItemSlotMenuTest& t, CInvSlotTestWorld& w) { return w.Put(INV, 0, &t.m_defs.potion, 3); },
         {9, 5}, 9, {"use #3"}},
        {"a bag: into the first empty bag slot",
         [](InvItemSlotMenuTest& t, CInvSlotTestWorld& w) { return w.Put(INV, 0, &t.m_defs.bag10); }, {3, 5}, 3,
         {"equip bag #3 -> 2"}},
        {"a weapon the owner can wear",
         [](InvItemSlotMenuTest& t, CInvSlotTestWorld& w) {
             t.m_rules.Fit(&t.m_defs.sword, 29);
             return w.Put(INV, 0, &t.m_defs.sword);
         },
         {3, 5}, 5, {}},
        {"a key: only the mail", [](InvItemSlotMenuTest& t, CInvSlotTestWorld& w) { return w.Put(INV, 0, &t.m_defs.key); },
         {5}, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_world.emplace(m_defs);
        m_mail.attached.clear();
        CInvSlotTestItem* item = c.setup(*this, *m_world);
        const uint32_t slot = MakeSlot(INV, 0);
        EXPECT_EQ(OpenMenu(slot), c.entries);
        Choose(slot, c.chosen);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(m_mail.attached.size(), c.chosen == 5 ? 1u : 0u);
        if (!m_mail.attached.empty()) {
            EXPECT_EQ(m_mail.attached[0], item);
        }
        FrameDestroy(slot);
    }
}

TEST_F(InvItemSlotMenuTest, TheDemoSendsNoMailAndAnEmptySlotOpensNoMenu) {
    const char* args[] = {"Kx2", "-demo", nullptr};
    ParamReset();
    ParamSetProcessArgs(2, const_cast<char**>(args));
    ParamInit();
    m_world->Put(INV, 0, &m_defs.key);
    const uint32_t withKey = MakeSlot(INV, 0);
    EXPECT_TRUE(OpenMenu(withKey).empty());
    EXPECT_EQ(FrameGetChild(withKey, ITEM_SLOT_CHILD_CONTEXT_MENU), 0u);
    ParamReset();
    const uint32_t empty = MakeSlot(INV, 1);
    EXPECT_TRUE(OpenMenu(empty).empty());
    EXPECT_EQ(OpenMenu(withKey), std::vector<uint32_t>{5});
    CAssertCatcher catcher;
    Choose(withKey, 7);
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'entry'"));
}

// A press and a move farther than the threshold drag the item's id and
// place; the item going ends the drag.
TEST_F(InvItemSlotTest, DraggingCarriesTheItemAndEndsWhenItGoes) {
    CInvSlotTestItem* ore = m_world->Put(INV, 3, &m_defs.ore, 40);
    const uint32_t slot = MakeSlot(INV, 3);
    const Vec2 at = Centre(slot);
    Press(LEFT, at);
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {at.x + 4, at.y + 2}, 1);
    Advance();
    EXPECT_FALSE(FrameIsDragSource(slot)) << "20 is the squared threshold: 4, 2 is inside it";
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {at.x + 4, at.y + 3}, 1);
    Advance();
    ASSERT_TRUE(FrameIsDragSource(slot));
    EXPECT_EQ(FrameGetDragKind(), MOUSE_OP_CODE_MOVE_ITEM);
    CInvSlotTestWorld::OwnItems([&] { EXPECT_TRUE(m_world->Inventory().RemoveItem(ore)); });
    EXPECT_FALSE(FrameIsDragSource(slot));
    EXPECT_EQ(FrameGetDragKind(), 0u);
    Release(LEFT, at);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}

// Dragged onto another slot and released there, the item moves; the
// overlays show the hover and drop states on the way.
TEST_F(InvItemSlotTest, ADropOnAnotherSlotMovesTheItemThere) {
    m_world->Put(INV, 3, &m_defs.ore, 40);
    m_world->Put(INV, 7, &m_defs.ore, 230);
    const uint32_t source = MakeSlot(INV, 3, 100);
    const uint32_t target = MakeSlot(INV, 7, 200);
    const uint32_t empty = MakeSlot(INV, 8, 300);
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, Centre(empty), 0);
    Advance();
    EXPECT_EQ(OverlayArt(empty), Art(INV_INT_ART_HOVER_EMPTY));
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, Centre(target), 0);
    Advance();
    EXPECT_EQ(OverlayArt(target), Art(INV_INT_ART_HOVER_ITEM));
    EXPECT_EQ(OverlayArt(empty), u"");

    Press(LEFT, Centre(source));
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, Centre(target), 1);
    Advance();
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, Centre(target), 1);
    Advance();
    ASSERT_TRUE(FrameIsDragSource(source));
    EXPECT_EQ(FrameGetDragEffect(), MOUSE_OP_EFFECT_MERGE);
    EXPECT_EQ(OverlayArt(target), Art(INV_INT_ART_DROP_ACCEPTED));
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, Centre(source), 1);
    Advance();
    EXPECT_EQ(FrameGetDragEffect(), MOUSE_OP_EFFECT_NONE) << "its own slot";
    EXPECT_EQ(OverlayArt(source), Art(INV_INT_ART_DROP_REFUSED));
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, Centre(target), 1);
    Advance();
    Release(LEFT, Centre(target));
    Advance();
    EXPECT_FALSE(FrameIsDragSource(source));
    EXPECT_EQ(Sent(), std::vector<std::string>{"move #3 x20 -> 3:7"});
}

// A stack dropped with Alt asks first: the split dialog opens under the
// target slot and nothing is sent until it answers.
TEST_F(InvItemSlotTest, AStackDroppedWithAltOpensTheSplitUnderTheTarget) {
    m_world->Put(INV, 3, &m_defs.ore, 40);
    const uint32_t source = MakeSlot(INV, 3, 100);
    const uint32_t target = MakeSlot(INV, 8, 200);
    constexpr uint32_t ALT = 1;
    Press(LEFT, Centre(source));
    for (int i = 0; i < 2; ++i) {
        MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, Centre(target), 1, 0, ALT);
        Advance();
    }
    ASSERT_TRUE(FrameIsDragSource(source));
    MouseAt(EVENT_OS_MOUSE_UP, LEFT, Centre(target), 0, 0, ALT);
    Advance();
    EXPECT_NE(FrameGetChild(target, Ui::Inventory::INV_STACK_SPLIT_CHILD_CODE), 0u);
    EXPECT_EQ(FrameGetChild(source, Ui::Inventory::INV_STACK_SPLIT_CHILD_CODE), 0u);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}

// The cooldown text shows while the item's timer runs: per frame in the
// last two minutes, red on even seconds of the last minute only.
TEST_F(InvItemSlotTest, TheCooldownShowsWhileTheTimerRuns) {
    Agent::CAgentTimerHeap heap;
    Agent::AgentTimerHeapSet(&heap);
    CInvSlotTestItem* potion = m_world->Put(INV, 0, &m_defs.potion, 3);
    potion->ScheduleAt(61500);
    const uint32_t slot = MakeSlot(INV, 0);
    const uint32_t text = FrameGetChild(slot, ITEM_SLOT_CHILD_COOLDOWN);
    EXPECT_TRUE(FrameIsShown(text));
    DoubleClick(slot);
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << "not used while it cools down";
    heap.FireUntil(61500);
    Advance();
    EXPECT_FALSE(FrameIsShown(text)) << "within two minutes the slot looks every frame";
    DoubleClick(slot);
    EXPECT_EQ(Sent(), std::vector<std::string>{"use #3"});
    Agent::AgentTimerHeapSet(nullptr);
}

TEST(InvItemSlotCooldownTest, BlinksInTheLastMinuteAndWaitsForTheNextMinuteBefore) {
    struct Case {
        uint32_t seconds;
        uint32_t color;
    };
    const Case colors[] = {
        {1, ITEM_SLOT_COOLDOWN_COLOR},  {2, ITEM_SLOT_COOLDOWN_BLINK_COLOR}, {58, ITEM_SLOT_COOLDOWN_BLINK_COLOR},
        {59, ITEM_SLOT_COOLDOWN_COLOR}, {60, ITEM_SLOT_COOLDOWN_COLOR},      {120, ITEM_SLOT_COOLDOWN_COLOR},
    };
    for (const Case& c : colors)
        EXPECT_EQ(Ui::Inventory::InvItemSlotCooldownColor(c.seconds), c.color) << c.seconds;
    struct Wait {
        uint32_t remainingMs;
        uint32_t waitMs;
    };
    // Each wait ends just below a whole minute: "3 min" turns "2 min".
    const Wait waits[] = {
        {500, 0}, {120999, 0}, {121000, 1001}, {180000, 1}, {181500, 1501}, {239999, 60000},
    };
    for (const Wait& w : waits)
        EXPECT_EQ(Ui::Inventory::InvItemSlotCooldownWait(w.remainingMs), w.waitMs) << w.remainingMs;
}

// Hovering an item opens its tool tip (with the equipped items it compares
// with) as child 4; an empty slot opens none.
TEST_F(InvItemSlotTest, HoveringAnItemOpensItsToolTip) {
    const Ui::ToolTip::ItemToolTipProcs saved = Ui::ToolTip::ItemToolTipGetProcs();
    Ui::ToolTip::ItemToolTipRegisterComparisonProc(InvSlotTestToolTipProc);
    s_invSlotTestToolTipItems.clear();
    CInvSlotTestItem* ore = m_world->Put(INV, 4, &m_defs.ore, 12);
    const uint32_t slot = MakeSlot(INV, 4);
    const uint32_t empty = MakeSlot(INV, 9, 200);
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, Centre(slot), 0);
    Advance();
    EXPECT_NE(FrameGetChild(slot, ITEM_SLOT_CHILD_TOOL_TIP), 0u);
    EXPECT_EQ(s_invSlotTestToolTipItems, std::vector<ItemClient::IItem*>{ore});
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, Centre(empty), 0);
    Advance();
    EXPECT_EQ(FrameGetChild(empty, ITEM_SLOT_CHILD_TOOL_TIP), 0u);
    EXPECT_EQ(s_invSlotTestToolTipItems.size(), 1u);
    Ui::ToolTip::ItemToolTipRegisterProcs(saved);
    s_invSlotTestToolTipItems.clear();
}
