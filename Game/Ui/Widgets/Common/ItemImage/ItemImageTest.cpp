// Item images: the definition image's count text (shown above 1 only) and
// its look, what it paints (empty look, overlays, icon, the override's
// icon, the dimmed icon, the missing icon), the overlays it refuses, the
// tool-tip openers and their record; the item image following its item
// (refresh, every change event, a new item, the same item, none), the
// item going while shown and the image going while it listens.

#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemInt.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Item/Cli/ItCliTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ui::IItemDefImage;
using Ui::IItemImage;
using Ui::ItemImage::ItemDefImagePaint;
using Ui::ItemImage::ItemDefImagePaintOf;
using Ui::ToolTip::ItemToolTipData;

// A record a tool tip was created with, as the tool tip saw it, and how
// many frames lie between its content and the frame it opened under (2
// without a dialog frame: the host; 3 in a dialog: the host and the dialog).
struct SeenToolTip {
    // Tells which of the two registered procedures received the create message.
    bool comparison;
    uint32_t count;
    uint32_t flags;
    ItemClient::IItem* item;
    const Content::IItemDef* itemDef;
    const Content::IItemDef* skinDef;
    // A copy, so that it can be read after the tool tip and its record are gone. A null text is
    // kept as an empty one.
    std::u16string extraText;
    uint32_t depth;
};
// Static because a frame procedure is a plain function that has no access to the fixture. SetUp
// clears the list.
std::vector<SeenToolTip> s_seenToolTips;
uint32_t s_toolTipOwner;

// The template argument makes two separate procedures from one body, so a record can say which one
// was opened.
template <bool Comparison>
void ItemImageTestToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE && param) {
        // The create parameter points to a pointer to the record, hence the second dereference.
        const auto* data = *static_cast<const ItemToolTipData* const*>(param);
        SeenToolTip seen = {Comparison, data->count, data->flags, data->item, data->itemDef, data->skinDef,
                            data->extraText ? data->extraText : u"", 0};
        // Starts at the tool tip's own frame, so that frame is counted too: itself and the host
        // make 2, a dialog makes 3. The walk also ends at the root if the owner is not among the
        // parents.
        for (uint32_t frame = hdr->frameId; frame && frame != s_toolTipOwner; frame = FrameGetParent(frame))
            ++seen.depth;
        s_seenToolTips.push_back(seen);
    }
    FrameDefProc(hdr, param, out);
}

// An item whose stack count, uses and icon override the test sets, and
// that tells its listeners what the test asks (as the server's messages
// would).
class CItemImageTestItem final : public ItemClient::CItem, public ItemClient::IItemUses {
public:
    CItemImageTestItem(uint32_t id, const Content::IItemDef* def) : CItem(id) { SetDef(def); }

    uint32_t GetQuantity() const override { return m_quantity; }
    // Keeps "no uses part" apart from "0 uses left": the part exists from the first SetUsesLeft
    // on, whatever the value.
    ItemClient::IItemUses* GetItemUses() override { return m_hasUses ? this : nullptr; }
    uint32_t GetMaxUses() const override { return m_usesLeft; }
    uint32_t GetUses() const override { return m_usesLeft; }
    void OnUsesChanged(uint32_t) override {}
    const Content::IItemDef* GetDef() const override { return CItem::GetDef(); }
    const Content::IItemDef* GetIconOverride() const override { return m_iconOverride; }

    // Like the two setters after it, this changes the value silently. Listeners hear of it when
    // the test calls Tell.
    void SetStackCount(uint32_t quantity) { m_quantity = quantity; }
    void SetUsesLeft(uint32_t usesLeft) {
        m_hasUses = true;
        m_usesLeft = usesLeft;
    }
    void SetIconOverride(const Content::IItemDef* iconOverride) { m_iconOverride = iconOverride; }
    // The callable receives a listener, so a test chooses which event is sent and with which
    // arguments, even one that names a different item.
    template <class F>
    void Tell(F event) {
        Broadcast(event);
    }

private:
    uint32_t m_quantity = 1;
    bool m_hasUses = false;
    uint32_t m_usesLeft = 0;
    const Content::IItemDef* m_iconOverride = nullptr;
};

using ItemImageTestChange = void (*)(CItemImageTestItem& item, CItemImageTestItem& other,
                                     const Content::IItemDef* otherDef);

// What a definition image shows, in one line.
std::string ItemImageTestShown(uint32_t defImageFrame, const Content::IItemDef* a, const Content::IItemDef* b) {
    const IItemDefImage* image = CtlInstanceFromFrame<IItemDefImage>(defImageFrame);
    const auto name = [&](const Content::IItemDef* def) -> std::string {
        // The letters stand for the two definitions passed in, "?" for some other one and "-" for
        // none.
        return def == a ? "a" : def == b ? "b" : def ? "?" : "-";
    };
    const uint32_t text = FrameGetChild(defImageFrame, ITEM_DEF_IMAGE_CHILD_COUNT);
    TFArray<char16_t> coded;
    CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
    // A hidden text reads as '' even though it still holds something: for a count of 1 it contains
    // 49780(n1=1) but is not on screen.
    const std::string shownText = FrameIsShown(text) && coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : "";
    return "enabled " + std::to_string(image->IsEnabled()) + " overlay " + std::to_string(image->GetOverlay()) +
           " def " + name(image->GetItemDef()) + " icon " + name(image->GetOverrideDef()) + " count " +
           std::to_string(image->GetCount()) + " text '" + shownText + "'";
}

class ItemImageTest : public CCtlSkinTestBase {
protected:
    // The tool tips' procedures as they were before the test.
    const Ui::ToolTip::ItemToolTipProcs m_savedProcs = Ui::ToolTip::ItemToolTipGetProcs();
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        // Gives the two definitions different icon names, so that a painted quad shows whose icon
        // was used.
        m_defA.m_FileIcon = CStrPtr::Make(u"IconA");
        m_defB.m_FileIcon = CStrPtr::Make(u"IconB");
        s_seenToolTips.clear();
    }
    void TearDown() override {
        // The registered procedures are shared by the whole program, so they are put back before
        // the next test runs.
        Ui::ToolTip::ItemToolTipRegisterProcs(m_savedProcs);
        CCtlSkinTestBase::TearDown();
    }

    uint32_t MakeDefImage(const FrameRect& rect = {10, 10, 74, 74}) {
        const uint32_t frame = FrameCreate(m_parent, 0, m_nextCode++, ItemDefImageFrameProc, nullptr);
        FrameSetRect(frame, rect);
        return frame;
    }
    uint32_t MakeItemImage() {
        const uint32_t frame = FrameCreate(m_parent, 0, m_nextCode++, ItemImageFrameProc, nullptr);
        FrameSetRect(frame, {100, 100, 164, 164});
        return frame;
    }
    static IItemDefImage* DefImage(uint32_t frame) { return CtlInstanceFromFrame<IItemDefImage>(frame); }
    static IItemImage* ItemImage(uint32_t frame) { return CtlInstanceFromFrame<IItemImage>(frame); }
    static uint32_t DefImageOf(uint32_t itemImage) { return FrameGetChild(itemImage, ITEM_IMAGE_CHILD_DEF_IMAGE); }
    std::string Shown(uint32_t itemImage) const { return ItemImageTestShown(DefImageOf(itemImage), &m_defA, &m_defB); }
    static void RegisterToolTips(uint32_t owner) {
        // The depth count in ItemImageTestToolTipProc stops at this frame.
        s_toolTipOwner = owner;
        Ui::ToolTip::ItemToolTipRegisterProcs({ItemImageTestToolTipProc<false>, ItemImageTestToolTipProc<true>});
    }
    // The mouse leaves for an empty place, then enters the frame.
    void Hover(uint32_t frame) const {
        Advance();
        // (1, 1) lies outside the images, which start at 10 and 100. Going there first makes the
        // next move a new entry, even when the mouse was already over the frame.
        Move({1, 1});
        Advance();
        const FrameRect r = FrameGetRect(frame);
        Move({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2});
        Advance();
    }

    Content::CItemDef m_defA = ItCliTestItemDef(Content::ITEM_TYPE_KEY);
    Content::CItemDef m_defB = ItCliTestItemDef(Content::ITEM_TYPE_KEY);
    // SetUp gives it no icon name, so it serves as the definition without an icon file.
    Content::CItemDef m_noIcon = ItCliTestItemDef(Content::ITEM_TYPE_KEY);
    // Gives each image made under m_parent a child code of its own.
    uint32_t m_nextCode = 2;
};

}  // namespace

TEST_F(ItemImageTest, TheCountTextShowsOnlyAboveOneInTheItemImageLook) {
    struct Case {
        uint32_t count;
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {0, false, "49780(n1=0)"},
        {1, false, "49780(n1=1)"},
        {2, true, "49780(n1=2)"},
        {250, true, "49780(n1=250)"},
        {1, false, "49780(n1=1)"},  // hidden again
    };
    const uint32_t frame = MakeDefImage();
    const uint32_t text = FrameGetChild(frame, ITEM_DEF_IMAGE_CHILD_COUNT);
    ASSERT_NE(text, 0u);
    EXPECT_FALSE(FrameIsShown(text)) << "a new image shows no count";
    for (const Case& c : cases) {
        DefImage(frame)->SetCount(c.count);
        EXPECT_EQ(DefImage(frame)->GetCount(), c.count);
        EXPECT_EQ(FrameIsShown(text), c.shown) << c.count;
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
        // The text is checked for the hidden counts too, as SetCount rewrites it each time.
        EXPECT_EQ(ErrorTestRender(coded.Ptr()), c.text);
    }
    EXPECT_EQ(CtlInstanceFromFrame<ICtlText>(text)->GetStyle(), ITEM_COUNT_TEXT_STYLE);
    // In the top right corner, 5 units in from the right edge.
    DefImage(frame)->SetCount(12);
    // The new text has a new natural size, and the rectangles below are right once the layout has
    // run.
    Advance();
    const FrameRect image = FrameGetRect(frame);
    const FrameRect placed = FrameGetRect(text);
    // The image spans x 10 to 74, so the count ends at 69.
    EXPECT_FLOAT_EQ(placed.x1, image.x1 - 5);
    EXPECT_FLOAT_EQ(placed.y1, image.y1);
    // The counterpart of the narrow image in the next test, where the count has no width.
    EXPECT_GT(placed.x1 - placed.x0, 0);
}

// An image narrower than the count's inset (a tile of the new-item
// announcer as it grows from nothing) keeps its count at its left edge
// without width instead of asking the layout for a rectangle turned inside
// out.
TEST_F(ItemImageTest, AnImageNarrowerThanTheCountsInsetPlacesTheCountWithoutWidth) {
    // 3 units wide against an inset of 5: the count's right limit would be 13 - 5 = 8, left of the
    // image's edge at 10.
    const uint32_t frame = MakeDefImage({10, 10, 13, 40});
    DefImage(frame)->SetCount(12);
    // Set up before the layout runs, as that is where a rectangle turned inside out would be
    // reported.
    CAssertCatcher asserts;
    Advance();
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{});
    const FrameRect placed = FrameGetRect(FrameGetChild(frame, ITEM_DEF_IMAGE_CHILD_COUNT));
    // The count ends at the image's left edge or before it, so it covers none of the image.
    EXPECT_LE(placed.x1, 10.0f);
}

TEST_F(ItemImageTest, ThePaintFollowsTheDefinitionTheOverlayAndTheEnabledFlag) {
    struct Quad {
        uint32_t layer;
        FrameRect rect;
        uint32_t color;
        uint32_t overlayArt;
        const char* icon;
    };
    // 54 is the side of the icon's part of the art, so the overlay is drawn at its own scale and
    // the expected numbers stay whole.
    const FrameRect r = {0, 0, 54, 54};
    // The overlay's art puts the icon's part (5, 5) - (59, 59) onto the
    // image, so it reaches 5 units past every side.
    const FrameRect around = {-5, -5, 59, 59};
    struct Case {
        const char* name;
        const Content::IItemDef* def;
        const Content::IItemDef* overrideDef;
        uint32_t enabled;
        uint32_t overlay;
        std::vector<Quad> quads;
    };
    // Quads are listed in the order ItemDefImagePaintOf adds them, the overlay before the icon
    // despite its higher layer. The first case sets overlay 2 but expects one quad, as nothing
    // else is drawn without a definition. The last has an override with an icon, which must not
    // replace the magenta square.
    const Case cases[] = {
        {"no definition: the grey square", nullptr, nullptr, 1, 2, {{0, r, 0xFF808080, 0, nullptr}}},
        {"the icon", &m_defA, nullptr, 1, 0, {{1, r, 0xFFFFFFFF, 0, "IconA"}}},
        {"the override's icon", &m_defA, &m_defB, 1, 0, {{1, r, 0xFFFFFFFF, 0, "IconB"}}},
        {"not enabled: half transparent", &m_defA, nullptr, 0, 0, {{1, r, 0x80FFFFFF, 0, "IconA"}}},
        {"overlay A", &m_defA, nullptr, 1, 1,
         {{2, around, 0xFFFFFFFF, ITEM_IMAGE_ART_OVERLAY_A, nullptr}, {1, r, 0xFFFFFFFF, 0, "IconA"}}},
        {"overlay B stays opaque on a dimmed icon", &m_defA, nullptr, 0, 2,
         {{2, around, 0xFFFFFFFF, ITEM_IMAGE_ART_OVERLAY_B, nullptr}, {1, r, 0x80FFFFFF, 0, "IconA"}}},
        {"no icon file: the magenta square", &m_noIcon, &m_defB, 1, 0, {{1, r, 0xFFFF00FF, 0, nullptr}}},
    };
    const uint32_t frame = MakeDefImage();
    IItemDefImage* image = DefImage(frame);
    // One image goes through all the cases, so anything left over from an earlier case would show
    // up in a later one.
    for (const Case& c : cases) {
        image->SetItemDef(c.def, c.overrideDef);
        image->SetEnabled(c.enabled);
        image->SetOverlay(c.overlay);
        EXPECT_EQ(image->GetItemDef(), c.def);
        EXPECT_EQ(image->GetOverrideDef(), c.overrideDef);
        EXPECT_EQ(image->IsEnabled(), c.enabled);
        EXPECT_EQ(image->GetOverlay(), c.overlay);
        // Computed for r and not for the frame's own 64-unit rectangle, which keeps the expected
        // numbers free of scaling.
        const ItemDefImagePaint paint = ItemDefImagePaintOf(*image, r);
        // Stops the test on a mismatch, because the loop below uses paint.count to index the
        // expected quads.
        ASSERT_EQ(paint.count, c.quads.size()) << c.name;
        for (uint32_t i = 0; i < paint.count; ++i) {
            const auto& seen = paint.quads[i];
            const Quad& want = c.quads[i];
            EXPECT_EQ(seen.layer, want.layer) << c.name << " " << i;
            EXPECT_FLOAT_EQ(seen.rect.x0, want.rect.x0) << c.name << " " << i;
            EXPECT_FLOAT_EQ(seen.rect.y0, want.rect.y0) << c.name << " " << i;
            EXPECT_FLOAT_EQ(seen.rect.x1, want.rect.x1) << c.name << " " << i;
            EXPECT_FLOAT_EQ(seen.rect.y1, want.rect.y1) << c.name << " " << i;
            EXPECT_EQ(seen.color, want.color) << c.name << " " << i;
            EXPECT_EQ(seen.overlayArt, want.overlayArt) << c.name << " " << i;
            // Compares the names by content and not by address. A null name and an empty one count
            // as equal here.
            EXPECT_EQ(seen.iconFile ? std::u16string(seen.iconFile) : std::u16string(),
                      want.icon ? std::u16string(want.icon, want.icon + strlen(want.icon)) : std::u16string())
                << c.name << " " << i;
        }
        // The frame draws the same quads on the same layers.
        Paint();
        // Checks all three layers, including those expected to be empty, so a quad drawn on the
        // wrong layer is noticed twice: missing on one and extra on another.
        for (uint32_t layer = 0; layer < 3; ++layer) {
            size_t wanted = 0;
            for (const Quad& q : c.quads)
                wanted += q.layer == layer;
            EXPECT_EQ(Drawn(frame, layer), wanted) << c.name << " layer " << layer;
        }
    }
    // The natural size comes from the artwork and not from the definition: the last case left one
    // without an icon file, and the size is still 64.
    EXPECT_EQ(FrameGetNativeSize(frame).x, 64.0f);
    EXPECT_EQ(FrameGetNativeSize(frame).y, 64.0f);
}

TEST_F(ItemImageTest, AnOverlayPastTheSecondIsRefused) {
    const uint32_t frame = MakeDefImage();
    // Starts from B so that both ways of going wrong would show: storing the 3 and falling back to
    // no overlay.
    DefImage(frame)->SetOverlay(ITEM_IMAGE_OVERLAY_B);
    // Catches the assertion, so that SetOverlay returns and the stored value can be checked.
    CAssertCatcher asserts;
    DefImage(frame)->SetOverlay(3);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(DefImage(frame)->GetOverlay(), uint32_t(ITEM_IMAGE_OVERLAY_B));
}

// Hovering opens the comparison tool tip without a dialog frame; the item
// tool tip opens in a dialog; both get the image's count and definitions.
// Without a definition, or while the tool tips are not registered, nothing
// opens.
TEST_F(ItemImageTest, TheDefinitionImagesToolTipCarriesItsCountAndBothDefinitions) {
    const uint32_t frame = MakeDefImage();
    IItemDefImage* image = DefImage(frame);
    image->SetCount(3);
    image->SetItemDef(&m_defA, &m_defB);
    // An empty set of procedures. The image has a definition at this point, so the missing
    // registration is the sole reason that nothing opens.
    Ui::ToolTip::ItemToolTipRegisterProcs({});
    Hover(frame);
    EXPECT_EQ(FrameGetChild(frame, ITEM_IMAGE_CHILD_TOOL_TIP), 0u) << "no tool tip registered";

    RegisterToolTips(frame);
    // The other way round: the procedures are registered and the definition is missing. The direct
    // call below then answers 0 as well.
    image->SetItemDef(nullptr, nullptr);
    Hover(frame);
    EXPECT_TRUE(s_seenToolTips.empty()) << "no definition, no tool tip";
    EXPECT_EQ(ItemDefImageShowToolTip(frame, 4, image, false), 0u);

    image->SetItemDef(&m_defA, &m_defB);
    Hover(frame);
    EXPECT_NE(FrameGetChild(frame, ITEM_IMAGE_CHILD_TOOL_TIP), 0u);
    EXPECT_NE(ItemDefImageShowToolTip(frame, 4, image, false), 0u);
    // The first record comes from hovering and the second from the direct call, and the checks
    // below rely on that order.
    ASSERT_EQ(s_seenToolTips.size(), 2u);
    for (const SeenToolTip& seen : s_seenToolTips) {
        // The count set on the image is passed on, while for an item image's tool tip it stays 1.
        EXPECT_EQ(seen.count, 3u);
        EXPECT_EQ(seen.item, nullptr);
        EXPECT_EQ(seen.itemDef, &m_defA);
        EXPECT_EQ(seen.skinDef, &m_defB);
        EXPECT_TRUE(seen.extraText.empty());
    }
    EXPECT_TRUE(s_seenToolTips[0].comparison);
    EXPECT_EQ(s_seenToolTips[0].depth, 2u) << "the host alone";
    EXPECT_FALSE(s_seenToolTips[1].comparison);
    EXPECT_EQ(s_seenToolTips[1].depth, 3u) << "the host in a dialog";

    CAssertCatcher asserts;
    // A null image is reported and answers 0 even though the procedures are registered.
    EXPECT_EQ(ItemDefImageShowToolTip(frame, 5, nullptr, true), 0u);
    EXPECT_TRUE(asserts.Saw("itemImage"));
}

TEST_F(ItemImageTest, TheToolTipRecordStartsWithCountOneTheFlagsTheItemAndTheText) {
    struct Case {
        uint32_t flags;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, nullptr},
        {6, u"Crafted by you"},
    };
    CItemImageTestItem item(7, &m_defA);
    for (const Case& c : cases) {
        ItemToolTipData data;
        // The fields are filled with leftovers first, so the checks fail for one that the
        // initialisation does not overwrite.
        data.count = 9;
        data.itemDef = &m_defB;
        data.skinDef = &m_defA;
        data.compareList.Add(&m_defB);
        data.extraText = u"left over";
        ItemToolTipDataInitWithText(&data, &item, c.flags, c.text);
        EXPECT_EQ(data.count, 1u);
        EXPECT_EQ(data.flags, c.flags);
        EXPECT_EQ(data.item, &item);
        EXPECT_EQ(data.itemDef, nullptr);
        EXPECT_EQ(data.skinDef, nullptr);
        EXPECT_EQ(data.compareList.Count(), 0u);
        // Emptying the list is not enough: its growth step and arena are set as well.
        EXPECT_EQ(data.compareList.GrowSize(), 64u);
        EXPECT_EQ(data.compareList.GetArena(), unsigned(MEM_ARENA_DEFAULT));
        // Compares the addresses: the record points to the caller's text and has no copy, so that
        // text must outlive it.
        EXPECT_EQ(data.extraText, c.text);
    }
}

TEST_F(ItemImageTest, AnImageShowsItsItemAsItIs) {
    struct Case {
        const char* name;
        uint8_t flags;
        uint32_t quantity;
        int usesLeft;  // -1: no uses part
        bool iconOverride;
        const char* shown;
    };
    // Flags 0x04 give overlay 1 and leave the item enabled, while 0x06 gives overlay 2 and also
    // disables it. An item with a stack of 1 and 5 uses left shows 5; with 0 uses left it counts 0
    // and shows no text.
    const Case cases[] = {
        {"plain", 0x00, 1, -1, false, "enabled 1 overlay 0 def a icon - count 1 text ''"},
        {"a stack", 0x00, 20, -1, false, "enabled 1 overlay 0 def a icon - count 20 text '49780(n1=20)'"},
        {"bound", 0x04, 1, -1, false, "enabled 1 overlay 1 def a icon - count 1 text ''"},
        {"bound to its owner", 0x06, 2, -1, false, "enabled 0 overlay 2 def a icon - count 2 text '49780(n1=2)'"},
        {"uses left win over the stack", 0x00, 1, 5, false,
         "enabled 1 overlay 0 def a icon - count 5 text '49780(n1=5)'"},
        {"no uses left", 0x00, 1, 0, false, "enabled 1 overlay 0 def a icon - count 0 text ''"},
        {"an icon override", 0x00, 1, -1, true, "enabled 1 overlay 0 def a icon b count 1 text ''"},
    };
    // The frame is shared by all the cases, so each starts from what emptying it left behind.
    const uint32_t frame = MakeItemImage();
    for (const Case& c : cases) {
        CItemImageTestItem item(7, &m_defA);
        item.SetFlags({7, c.flags});
        item.SetStackCount(c.quantity);
        // With -1 SetUsesLeft is not called, as even a value of 0 would give the item a uses part.
        if (c.usesLeft >= 0)
            item.SetUsesLeft(uint32_t(c.usesLeft));
        if (c.iconOverride)
            item.SetIconOverride(&m_defB);
        ItemImage(frame)->SetItem(&item);
        EXPECT_EQ(ItemImage(frame)->GetItem(), &item) << c.name;
        EXPECT_EQ(Shown(frame), c.shown) << c.name;
        // The item ends with this pass of the loop. Emptying the image first tests SetItem with
        // null; the item's own end is covered by a later test.
        ItemImage(frame)->SetItem(nullptr);
        EXPECT_EQ(Shown(frame), "enabled 1 overlay 0 def - icon - count 0 text ''") << c.name << ": emptied";
    }
}

TEST_F(ItemImageTest, TheImageFollowsEachChangeOfItsItem) {
    using ItemClient::IItemNotify;
    struct Case {
        const char* name;
        // Receives the item shown, a second item that is not shown, and the second item's
        // definition.
        ItemImageTestChange change;
        const char* shown;
        // How many assertions the change has to raise; each must carry the text checked after the
        // change.
        size_t asserts;
    };
    const Case cases[] = {
        {"bound", [](CItemImageTestItem& item, CItemImageTestItem&, const Content::IItemDef*) {
             // SetFlags tells the listeners itself, so this case and the next need no Tell.
             item.SetFlags({7, 0x04});
         },
         "enabled 1 overlay 1 def a icon - count 1 text ''", 0},
        // The second overlay and, no longer usable, the dimmed icon.
        {"bound to its owner", [](CItemImageTestItem& item, CItemImageTestItem&, const Content::IItemDef*) {
             item.SetFlags({7, 0x06});
         },
         "enabled 0 overlay 2 def a icon - count 1 text ''", 0},
        {"stacked", [](CItemImageTestItem& item, CItemImageTestItem&, const Content::IItemDef*) {
             item.SetStackCount(12);
             // The number in the event is not used by the image, which asks the item again and
             // gets 12.
             item.Tell([&](IItemNotify* notify) { notify->OnItemQuantityChanged(&item, 1); });
         },
         "enabled 1 overlay 0 def a icon - count 12 text '49780(n1=12)'", 0},
        {"uses changed", [](CItemImageTestItem& item, CItemImageTestItem&, const Content::IItemDef*) {
             item.SetUsesLeft(3);
             item.Tell([&](IItemNotify* notify) { notify->OnItemUsesChanged(&item, 4); });
         },
         "enabled 1 overlay 0 def a icon - count 3 text '49780(n1=3)'", 0},
        // Told of uses it has no part for, the image shows the stack.
        {"uses told without uses", [](CItemImageTestItem& item, CItemImageTestItem&, const Content::IItemDef*) {
             item.SetStackCount(6);
             item.Tell([&](IItemNotify* notify) { notify->OnItemUsesChanged(&item, 4); });
         },
         "enabled 1 overlay 0 def a icon - count 6 text '49780(n1=6)'", 0},
        {"transmuted", [](CItemImageTestItem& item, CItemImageTestItem&, const Content::IItemDef* otherDef) {
             item.SetIconOverride(otherDef);
             // The event carries no definition: the image reads both the definition and the icon
             // override back from the item.
             item.Tell([&](IItemNotify* notify) { notify->OnItemSkinChanged(&item); });
         },
         "enabled 1 overlay 0 def a icon b count 1 text ''", 0},
        // An event naming another item is reported and changes nothing.
        {"another item's event", [](CItemImageTestItem& item, CItemImageTestItem& other, const Content::IItemDef*) {
             other.SetStackCount(30);
             // Sent to the listeners of the shown item but naming the other one. The two events
             // raise one assertion each, which makes the 2 expected.
             item.Tell([&](IItemNotify* notify) { notify->OnItemQuantityChanged(&other, 1); });
             item.Tell([&](IItemNotify* notify) { notify->OnItemBindStateChanged(&other, 0, 2); });
         },
         "enabled 1 overlay 0 def a icon - count 1 text ''", 2},
        {"another item's end", [](CItemImageTestItem& item, CItemImageTestItem& other, const Content::IItemDef*) {
             // OnItemDestroyed compares the items without asserting, so no assertion is expected
             // here.
             item.Tell([&](IItemNotify* notify) { notify->OnItemDestroyed(&other); });
         },
         "enabled 1 overlay 0 def a icon - count 1 text ''", 0},
    };
    const uint32_t frame = MakeItemImage();
    for (const Case& c : cases) {
        // New items for each case, since the changes alter their flags, stacks and uses.
        CItemImageTestItem item(7, &m_defA);
        CItemImageTestItem other(8, &m_defB);
        ItemImage(frame)->SetItem(&item);
        // Makes sure that the change starts from the plain look; otherwise a leftover could pass
        // for its result.
        ASSERT_EQ(Shown(frame), "enabled 1 overlay 0 def a icon - count 1 text ''") << c.name;
        // Set up after the image has its item, so that just the assertions raised by the change
        // are counted.
        CAssertCatcher asserts;
        c.change(item, other, &m_defB);
        EXPECT_EQ(Shown(frame), c.shown) << c.name;
        EXPECT_EQ(asserts.Count(), c.asserts) << c.name;
        EXPECT_EQ(asserts.Saw("item == m_item"), c.asserts != 0) << c.name;
        // Detaches the image before the two items go out of scope.
        ItemImage(frame)->SetItem(nullptr);
    }
}

// A second item replaces the first, whose changes no longer reach the
// image; the same item again changes nothing.
TEST_F(ItemImageTest, ANewItemIsFollowedInsteadOfTheOldAndTheSameItemChangesNothing) {
    CItemImageTestItem first(7, &m_defA);
    CItemImageTestItem second(8, &m_defB);
    const uint32_t frame = MakeItemImage();
    ItemImage(frame)->SetItem(&first);
    ItemImage(frame)->SetItem(&second);
    EXPECT_EQ(Shown(frame), "enabled 1 overlay 0 def b icon - count 1 text ''");
    first.SetStackCount(40);
    // The old item still sends its event. Had the image stayed registered, ImageOf would have
    // asserted and the count would be unaffected all the same.
    first.Tell([&](ItemClient::IItemNotify* notify) { notify->OnItemQuantityChanged(&first, 1); });
    EXPECT_EQ(Shown(frame), "enabled 1 overlay 0 def b icon - count 1 text ''") << "the old item is not heard";
    // Written past the item image as a marker: a refresh would set the count back to the item's 1,
    // so a surviving 99 shows that none took place.
    DefImage(DefImageOf(frame))->SetCount(99);
    ItemImage(frame)->SetItem(&second);
    EXPECT_EQ(DefImage(DefImageOf(frame))->GetCount(), 99u) << "setting the same item does not refresh";
    second.SetStackCount(4);
    // Setting the same item again must not have ended the registration, so this change still has
    // to arrive.
    second.Tell([&](ItemClient::IItemNotify* notify) { notify->OnItemQuantityChanged(&second, 1); });
    EXPECT_EQ(Shown(frame), "enabled 1 overlay 0 def b icon - count 4 text '49780(n1=4)'");
    ItemImage(frame)->SetItem(nullptr);
}

// The item going while shown empties the image without its owner; the
// image going while it shows an item stops listening. Either way the
// item's end finds no listener left.
TEST_F(ItemImageTest, TheListenerLeavesWhenTheItemOrTheImageGoes) {
    // Covers the whole test, including the end of both items.
    CAssertCatcher asserts;
    const uint32_t frame = MakeItemImage();
    // On the heap, so that the test can end the item while the image is still showing it.
    auto* item = new CItemImageTestItem(7, &m_defA);
    item->SetStackCount(3);
    ItemImage(frame)->SetItem(item);
    // The item's end reaches OnItemDestroyed, which stops listening and refreshes the image to its
    // empty look.
    delete item;
    EXPECT_EQ(ItemImage(frame)->GetItem(), nullptr);
    EXPECT_EQ(Shown(frame), "enabled 1 overlay 0 def - icon - count 0 text ''");

    {
        CItemImageTestItem kept(8, &m_defB);
        // A second listener proves that the item still sends its events after the image has gone.
        CItCliTestItemNotify other;
        kept.AddNotify(&other);
        ItemImage(frame)->SetItem(&kept);
        // Destroys the item image, whose destructor takes it off the item's listener list.
        FrameDestroy(frame);
        // Changes the flags after that. An image still on the list would be called here although
        // it no longer exists.
        kept.SetFlags({8, 0x04});
        EXPECT_EQ(other.Take(), (std::vector<std::string>{"Bind 0 1 #8", "Flags #8"}));
        // Taken off before the item ends at the close of this block, so that the item has no
        // listeners left by then.
        kept.RemoveNotify(&other);
    }
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The item image measures as its definition image, takes the mouse itself
// (its definition image does not), and opens the item's comparison tool
// tip without a dialog frame, only while it shows an item.
TEST_F(ItemImageTest, HoveringAnItemImageOpensItsItemsToolTip) {
    const uint32_t frame = MakeItemImage();
    EXPECT_EQ(FrameGetNativeSize(frame).x, 64.0f);
    EXPECT_EQ(FrameGetNativeSize(frame).y, 64.0f);
    EXPECT_EQ(FrameIdGet(frame)->mouseFlags & FRAME_MOUSE_ENABLE_HOVER, uint32_t(FRAME_MOUSE_ENABLE_HOVER));
    EXPECT_EQ(FrameIdGet(DefImageOf(frame))->mouseFlags, 0u);

    // From here on the procedures are registered, so the missing item is the reason that the first
    // hover opens nothing.
    RegisterToolTips(frame);
    Hover(frame);
    EXPECT_TRUE(s_seenToolTips.empty()) << "no item, no tool tip";
    CItemImageTestItem item(7, &m_defA);
    // A stack other than 1, so that the record's count of 1 below can't be mistaken for the stack.
    item.SetStackCount(30);
    ItemImage(frame)->SetItem(&item);
    Hover(frame);
    ASSERT_EQ(s_seenToolTips.size(), 1u);
    const SeenToolTip& seen = s_seenToolTips[0];
    EXPECT_TRUE(seen.comparison);
    EXPECT_EQ(seen.depth, 2u);
    EXPECT_EQ(seen.count, 1u) << "an item's tool tip counts its own stack";
    EXPECT_EQ(seen.item, &item);
    // The definition fields stay empty for an item: the tool tip gets the item itself, unlike that
    // of a definition image.
    EXPECT_EQ(seen.itemDef, nullptr);
    EXPECT_EQ(seen.flags, 0u);
    ItemImage(frame)->SetItem(nullptr);
}

TEST(ItemInt, TheIconGeometryAndTheCountTextLook) {
    EXPECT_EQ(ItemIconArtworkSize().x, 64.0f);
    EXPECT_EQ(ItemIconArtworkSize().y, 64.0f);
    // The icon's part leaves a margin of 5 on each side of the 64-unit art and is 59 - 5 = 54
    // units wide and high. The overlay rectangles in the paint test follow from these numbers.
    const FrameRect sub = ItemIconSubRect();
    EXPECT_EQ(sub.x0, 5.0f);
    EXPECT_EQ(sub.y0, 5.0f);
    EXPECT_EQ(sub.x1, 59.0f);
    EXPECT_EQ(sub.y1, 59.0f);
    CAssertCatcher asserts;
    // A null text is reported, and the call still returns.
    ItemCountTextInit(nullptr);
    EXPECT_TRUE(asserts.Saw("text"));
}
