// The collections page: the inventory sidebar at the left; at the right
// the drop list that jumps to a collection above the scrolling list of
// collections. A jump is carried out in the next frame, and again in a
// frame after the list reports a change (a section that opened moves the
// ones below it), and lapses after the first frame without one.

#include "Game/Ui/Widgets/Collection/Collection.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCollection.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"

#include <algorithm>
#include <cmath>

namespace Ui::Collection {

namespace {

// Has to be the type the list walks as well, so that each collection offered in the drop list has
// its section to jump to.
constexpr uint32_t PAGE_CONTENT_TYPE_COLLECTION = 3;
constexpr uint32_t PAGE_INSET_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t PAGE_LIST_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t PAGE_VIEW_STYLE = CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ALWAYS |
                                     CTL_VIEW_STYLE_FILL_WIDTH;
constexpr uint32_t PAGE_JUMP_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t PAGE_SIDEBAR_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t SIDEBAR_INVENTORY_STYLE =
    uint32_t(INV_PAGE_STYLE_NO_MONEY) | FRAME_STYLE_NOTIFY | FRAME_STYLE_SIZE_TO_PARENT;
// The code of the drop list's first entry, which jumps nowhere. A collection with data id 0 would
// be taken for it and is therefore left out of the drop list.
constexpr uint32_t PAGE_JUMP_NONE = 0;
// The consume flag makes FrameSetMargins take the drop list's height off the rectangle it is
// given; what remains is the list's space.
constexpr uint32_t PAGE_PLACE_JUMP = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t PAGE_PLACE_FILL = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;

// ---- The sidebar -------------------------------------------------------------

class CCollectionSidebar final : public TFrame<CCollectionSidebar, ICollectionSidebar> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
};

// The controlled player's inventory; double-clicking an item stores it.
void CCollectionSidebar::OnCreate(const void*) {
    const uint32_t page = FrameCreate(ThisFrame(), SIDEBAR_INVENTORY_STYLE, COLLECTION_SIDEBAR_CHILD_INVENTORY,
                                      InvPageProc, nullptr);
    CharClient::CContext* chars = CharClientContext();
    auto* inventory = page ? CtlInstanceFromFrame<Inventory::IInventoryPage>(page) : nullptr;
    // Without the character context the inventory page stays in place but is given no player,
    // location or slot mode.
    if (!inventory || !chars)
        return;
    inventory->SetPlayer(chars->GetControlledPlayer());
    inventory->SetLocation(ConstItem::LOCATION_INVENTORY);
    inventory->SetSlotMode(ITEM_SLOT_MODE_TO_COLLECTIONS);
}

void CCollectionSidebar::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t page = GetChildFrame(COLLECTION_SIDEBAR_CHILD_INVENTORY))
        FrameSetMargins(page, PAGE_PLACE_FILL, &rect, nullptr);
}

// ---- The page ------------------------------------------------------------------

class CCollectionPage final : public TFrame<CCollectionPage, ICollectionPage>,
                              public ICollectionListNotify,
                              public CharClient::ICollectionMgrNotify {
public:
    ~CCollectionPage();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    // The page takes the size it is offered.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = msg->maxHeight;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*);

    // ICollectionListNotify
    void OnListChanged() override { m_listChanged = true; }
    // CharClient::ICollectionMgrNotify: a slot that gained shows.
    void OnCollectibleCountChanged(CharClient::ICollectionMgr*, const Content::ICollectionDef* collectionDef,
                                   const Content::ICollectible* collectible, uint8_t previousCount,
                                   uint8_t newCount) override;

private:
    bool IsLocker() const { return FrameTestStyles(ThisFrame(), COLLECTION_PAGE_STYLE_LOCKER) != 0; }
    void CreateList();
    void CreateJumpList();
    IInsetView* Inset() const;
    ICollectionList* List() const;
    void ScrollTo(const Content::ICollectionDef* collectionDef, const Content::ICollectible* collectible);
    void ShowTarget();

    CharClient::ICollectionMgr* m_manager = nullptr;
    // The target stays set after a jump has lapsed; m_scrollRequested alone tells whether it is
    // still wanted. A null collectible stands for the whole section.
    const Content::ICollectionDef* m_targetCollection = nullptr;
    const Content::ICollectible* m_targetCollectible = nullptr;
    // True from ScrollTo until the first advance that finds no list change.
    bool m_scrollRequested = false;
    // Set by ScrollTo and by each report from the list, and cleared by each advance.
    bool m_listChanged = false;
};

void CCollectionPage::OnCreate(const void*) {
    m_manager = CollectionManager();
    if (m_manager)
        m_manager->AddNotify(this);
    CreateList();
    CreateJumpList();
    FrameCreate(ThisFrame(), PAGE_SIDEBAR_STYLE, COLLECTION_PAGE_CHILD_SIDEBAR, CollectionSidebarProc, nullptr);
}

// Undoes the registration made in OnCreate, so that no count change reaches a page that is gone. A
// page created without a manager has nothing to undo.
CCollectionPage::~CCollectionPage() {
    if (m_manager)
        m_manager->RemoveNotify(this);
}

void CCollectionPage::CreateList() {
    FrameCreate(ThisFrame(), PAGE_INSET_STYLE, COLLECTION_PAGE_CHILD_INSET, InsetViewProc, nullptr);
    // The inset is looked up by its child code, which gives null when its creation failed; the
    // page then works without a list.
    IInsetView* inset = Inset();
    if (!inset)
        return;
    inset->SetTitleBarShown(false);
    // The list filters by its own style. Without the flag passed on, the locker's list would show
    // the storage window's collections while the drop list offers the competitive ones.
    const uint32_t listStyle = PAGE_LIST_STYLE | (IsLocker() ? uint32_t(COLLECTION_PAGE_STYLE_LOCKER) : 0);
    // The list takes its target back as ICollectionListNotify. The page has several base classes,
    // so the cast picks the address of exactly that one.
    if (const uint32_t list = inset->SetContent(listStyle, PAGE_VIEW_STYLE, CollectionListProc, nullptr))
        FrameSetNotifyTarget(list, static_cast<ICollectionListNotify*>(this));
}

// The first entry asks for a collection; then one per listed collection.
void CCollectionPage::CreateJumpList() {
    const uint32_t jump = FrameCreate(ThisFrame(), PAGE_JUMP_STYLE, COLLECTION_PAGE_CHILD_JUMP, UiDropListProc, nullptr);
    if (!jump)
        return;
    CtlDropListAddEntry(jump, PAGE_JUMP_NONE, TextGetCoded(COLLECTION_TEXT_JUMP));
    const Content::CContext* content = CnContextGet();
    const bool locker = IsLocker();
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content ? content->GetNext(PAGE_CONTENT_TYPE_COLLECTION, &cursor) : nullptr) {
        const auto* collectionDef = static_cast<const Content::ICollectionDef*>(def);
        // The data id is the entry's code, which lets the selection be turned back into a
        // definition with FindByDataId.
        if (CollectionIsListed(*collectionDef, locker) && collectionDef->GetDataId() != PAGE_JUMP_NONE)
            CtlDropListAddEntry(jump, collectionDef->GetDataId(), Content::ContentTextGet(collectionDef->GetTextName()));
    }
    CtlDropListClearSelection(jump);
}

IInsetView* CCollectionPage::Inset() const {
    const uint32_t inset = GetChildFrame(COLLECTION_PAGE_CHILD_INSET);
    return inset ? CtlInstanceFromFrame<IInsetView>(inset) : nullptr;
}

ICollectionList* CCollectionPage::List() const {
    const IInsetView* inset = Inset();
    // Looked up on each call and not kept, so a page without inset or list gives null here rather
    // than a stale pointer.
    const uint32_t list = inset ? inset->GetContentFrame() : 0;
    return list ? CtlInstanceFromFrame<ICollectionList>(list) : nullptr;
}

void CCollectionPage::ScrollTo(const Content::ICollectionDef* collectionDef, const Content::ICollectible* collectible) {
    m_targetCollection = collectionDef;
    m_targetCollectible = collectible;
    m_scrollRequested = true;
    // The advance handler drops a request that comes without a list change, so a new one has to
    // count as a change to survive its first frame. A request still under way is replaced, target
    // and all.
    m_listChanged = true;
}

// A chosen collection is jumped to; the drop list goes back to no entry.
void CCollectionPage::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // The inset and the sidebar are created with the notify style too, so their notifications are
    // told apart from the drop list's by child code.
    if (!msg || msg->childCode != COLLECTION_PAGE_CHILD_JUMP || msg->notifyId != CTL_DROP_LIST_NOTIFY_SELECTION)
        return;
    const uint32_t jump = GetChildFrame(COLLECTION_PAGE_CHILD_JUMP);
    uint32_t collectionId = PAGE_JUMP_NONE;
    // The first entry and an empty selection both end here. Should clearing the selection below
    // cause another notification, it finds nothing selected and starts no second jump.
    if (!jump || !CtlDropListGetSelection(jump, &collectionId) || collectionId == PAGE_JUMP_NONE)
        return;
    const Content::CContext* content = CnContextGet();
    // An id that no longer finds a definition makes the target null. This still replaces an
    // earlier target, and the advance handler then shows nothing.
    ScrollTo(content ? static_cast<const Content::ICollectionDef*>(
                           content->FindByDataId(PAGE_CONTENT_TYPE_COLLECTION, collectionId))
                     : nullptr,
             nullptr);
    CtlDropListClearSelection(jump);
}

void CCollectionPage::OnCollectibleCountChanged(CharClient::ICollectionMgr*,
                                                const Content::ICollectionDef* collectionDef,
                                                const Content::ICollectible* collectible, uint8_t previousCount,
                                                uint8_t newCount) {
    // A change from 3 to 4 scrolls to the slot, one from 4 to 3 does not, so the view stays where
    // it is while the player takes items out. An unchanged count scrolls as well.
    if (collectionDef && newCount >= previousCount)
        ScrollTo(collectionDef, collectible);
}

void CCollectionPage::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
    // ScrollTo sets both flags, so the first advance shows the target. If the section opened by
    // that lays the list out again, the second advance shows it at its new place. An advance
    // without such a report ends the request, and later layouts no longer move the view.
    m_scrollRequested = m_scrollRequested && m_listChanged;
    // Cleared before ShowTarget, because expanding the section there may lay the list out and set
    // the flag again. Clearing it afterwards would lose that report and end the jump at the old
    // position.
    m_listChanged = false;
    if (m_scrollRequested && m_targetCollection)
        ShowTarget();
}

// The target's top at the view's top, as far as the view scrolls; a
// target that is not shown has an empty rectangle and scrolls nothing.
void CCollectionPage::ShowTarget() {
    ICollectionList* list = List();
    const IInsetView* inset = Inset();
    if (!list || !inset)
        return;
    // This call also expands the section, so it comes before the list's height is read below.
    const FrameRect rect = list->GetEntryRect(m_targetCollection, m_targetCollectible);
    const uint32_t view = inset->GetViewFrame();
    if (!view || rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
        return;
    const float height = FrameGetSize(inset->GetContentFrame()).y;
    // The list's y axis points up while the view scrolls down from the top. In a list 500 high, a
    // section whose upper edge is at 380 needs a scroll of 120. Rounding comes before the cast,
    // which would cut the fraction off, and the lower limit of 0 keeps a negative value from being
    // cast to unsigned.
    const float top = std::max(0.0f, std::round(height - rect.y1));
    CtlViewScrollVerticalTo(view, uint32_t(top), false);
}

// The sidebar at the left; from COLLECTION_PAGE_LIST_LEFT on the drop list
// at the top and the list below it.
void CCollectionPage::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t sidebar = GetChildFrame(COLLECTION_PAGE_CHILD_SIDEBAR))
        FrameSetRect(sidebar, {0, 0, COLLECTION_PAGE_SIDEBAR_WIDTH, sized->height});
    // A page 800 wide leaves the column 534. The sidebar is placed before this, so it gets its
    // rectangle even when the page is too narrow for the column.
    FrameRect column = {COLLECTION_PAGE_LIST_LEFT, 0, sized->width, sized->height};
    if (column.x1 <= column.x0)
        return;
    if (const uint32_t jump = GetChildFrame(COLLECTION_PAGE_CHILD_JUMP))
        FrameSetMargins(jump, PAGE_PLACE_JUMP, &column, nullptr);
    // The drop list has already taken its height off the column's top. With a page 600 high and a
    // drop list of 24, the column ends at 576, and the gap lowers that to 566 for the list. The
    // gap is taken off even without a drop list.
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &column, COLLECTION_PAGE_JUMP_GAP);
    // With no height left the inset isn't placed and keeps its former rectangle.
    if (column.y1 <= column.y0)
        return;
    if (const uint32_t inset = GetChildFrame(COLLECTION_PAGE_CHILD_INSET))
        FrameSetMargins(inset, PAGE_PLACE_FILL, &column, nullptr);
}

}  // namespace

}  // namespace Ui::Collection

void CollectionPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Collection::CCollectionPage::FrameProc(hdr, param, out);
}

void CollectionSidebarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Collection::CCollectionSidebar::FrameProc(hdr, param, out);
}
