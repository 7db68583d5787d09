/*
 * Builds the head of the dye panel: the favourites, then a bar carrying the sort button and the
 * name of the current sort order. A click on the button opens a menu, whose choice comes back as a
 * child notification and goes to the dye service. The favourites part rebuilds its entry group
 * whenever the favourites change. Both classes register for notifications in their constructors,
 * remember it in a flag, and withdraw at shutdown or destruction, whichever comes first. In each,
 * the sizing and the placing handler describe one arrangement and must change together.
 */
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Dye/DyeManager.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeArrange.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeHeaderParts.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyePanel.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeService.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <array>

namespace Ui::Dye {

namespace {

constexpr uint32_t DYE_HEADER_PART_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
constexpr float DYE_HEADER_SPACING = 5;
constexpr float DYE_HEADER_BAR_WIDTH = 512;
constexpr float DYE_HEADER_BAR_HEIGHT = 32;
constexpr float DYE_HEADER_ICON_SIZE = 32;
constexpr float DYE_FAVORITES_MIN_GROUP_HEIGHT = 25;
constexpr int32_t DYE_HEADER_TEXT_STYLE = 5;
constexpr int32_t DYE_HINT_TEXT_STYLE = 6;

// A text control of the text id (0: empty).
uint32_t DyeCreateText(uint32_t parent, uint32_t childCode, uint32_t textId, int32_t textStyle, int32_t layer) {
    // Id 0 leaves the text null, for a control that is filled in later. The record is a local,
    // valid only during the create call.
    const CtlTextRecord record{textId ? TextGetCoded(textId) : nullptr};
    const uint32_t text = FrameCreate(parent, DYE_HEADER_PART_STYLE, childCode, CtlTextFrameProc,
                                      const_cast<CtlTextRecord*>(&record));
    CtlTextSetStyle(text, textStyle);
    FrameSetLayer(text, layer);
    return text;
}

uint32_t DyeCreateImage(uint32_t parent, uint32_t childCode, uint32_t fileId, Vec2 artSize) {
    const uint32_t image = FrameCreate(parent, DYE_HEADER_PART_STYLE, childCode, SimpleImageFrameProc, nullptr);
    const float size[2] = {artSize.x, artSize.y};
    // The CUiArtName temporary lives until the end of this statement, so the pointer from Get and
    // the local size array serve only for the call.
    CtlInstanceFromFrame<ISimpleImageFrame>(image)->SetImageFull(CUiArtName(fileId).Get(), size);
    return image;
}

// The name text of a sort order; null (asserted) for one past the table.
const char16_t* DyeSortOrderName(uint32_t sortOrder) {
    const SortOrderInfo* info = DyeSortOrder(sortOrder);
    ASSERTMSG(info, "No valid case for switch variable 'sortType'");
    // Tested again after the assert, so that callers get null to act on where execution goes on.
    return info ? TextGetCoded(info->nameText) : nullptr;
}

// A child that does not exist counts as zero, so callers can pass the result of GetChildFrame
// straight in; the hint, for one, is often absent.
Vec2 DyeNativeSize(uint32_t frameId, Vec2 offered) {
    return frameId ? FrameGetNativeSizeFit(frameId, offered) : Vec2{0, 0};
}

}  // namespace

// The header's favourites: a star and a title over the favourite dyes, in
// the favourites' order, or a hint while there is none.
class CFavoritesPanel final : public TCtlInstance<CFavoritesPanel>, public IDyeFavoritesNotify {
public:
    // Registers before the frame has children. A change arriving that early reaches Refill, which
    // returns because there is no group yet; OnCreate fills the group later.
    CFavoritesPanel() {
        if (IDyeFavorites* favorites = WidgetFavorites()) {
            favorites->AddNotify(this);
            m_subscribed = true;
        }
    }
    ~CFavoritesPanel() { Unsubscribe(); }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // The style is given to the group so that it sets no sort handler and leaves the dyes in
        // the order Refill adds them. The group must exist before the Refill below, which looks it
        // up by child code.
        const uint32_t group = FrameCreate(self, DYE_HEADER_PART_STYLE | DYE_ENTRY_STYLE_KEEP_ORDER,
                                           DYE_FAVORITES_CHILD_GROUP, DyeEntryGroupProc, nullptr);
        FrameSetLayer(group, 0);
        DyeCreateImage(self, DYE_FAVORITES_CHILD_STAR, DYE_ART_FAVORITES_STAR, {DYE_HEADER_ICON_SIZE, DYE_HEADER_ICON_SIZE});
        DyeCreateText(self, DYE_FAVORITES_CHILD_TITLE, DYE_TEXT_FAVORITES, DYE_HEADER_TEXT_STYLE, 0);
        // Gives the group its first entries, or creates the hint if there are none.
        Refill();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const uint32_t self = ThisFrame();
        FrameRect rect = {0, 0, sized->width, sized->height};
        // The same row and spacing as in the native size handler; if they differ, the row no
        // longer takes the height that was measured for it.
        const uint32_t row[] = {DYE_FAVORITES_CHILD_STAR, DYE_FAVORITES_CHILD_TITLE};
        const Vec2 rowSize = SizingArrangeRow(self, rect, row, 2, FRAME_MARGINS_PLACE_TOP, FRAME_MARGINS_PLACE_LEFT,
                                              DYE_HEADER_SPACING, false, nullptr);
        // Takes the row's height off what group and hint get: 300 x 100 with a row 32 high leaves
        // y1 at 68. Neither of the two consumes the rect, so both are placed in the same area.
        rect.y1 -= rowSize.y;
        if (const uint32_t group = GetChildFrame(DYE_FAVORITES_CHILD_GROUP))
            FrameSetMargins(group, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT, &rect, nullptr);
        if (const uint32_t hint = GetChildFrame(DYE_FAVORITES_CHILD_HINT))
            FrameSetMargins(hint, FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t row[] = {DYE_FAVORITES_CHILD_STAR, DYE_FAVORITES_CHILD_TITLE};
        const Vec2 offered = {msg->maxWidth, msg->maxHeight};
        const Vec2 rowSize = SizingMeasureRow(ThisFrame(), row, 2, DYE_HEADER_SPACING, false, nullptr);
        const Vec2 group = DyeNativeSize(GetChildFrame(DYE_FAVORITES_CHILD_GROUP), offered);
        const Vec2 hint = DyeNativeSize(GetChildFrame(DYE_FAVORITES_CHILD_HINT), offered);
        msg->answer[0] = std::max({rowSize.x, group.x, hint.x});
        // The area under the row is as high as the tallest of group, hint and the minimum. A row
        // of 32 with a group of 10 and a hint of 14 answers 32 + 25 = 57; a group of 53 would make
        // it 85.
        msg->answer[1] = rowSize.y + std::max(group.y, std::max(hint.y, DYE_FAVORITES_MIN_GROUP_HEIGHT));
    }

    // IDyeFavoritesNotify: the group shows the favourites in their order,
    // the newest first, as the favourites answer them.
    void OnFavoriteAdded(const Content::IColorDef*) override { Refill(); }
    void OnFavoriteRemoved(const Content::IColorDef*) override { Refill(); }
    // Only the registration ends here; the entries on show stay until the panel goes.
    void OnFavoritesShutdown() override { Unsubscribe(); }

private:
    // Rebuilds the whole group instead of applying the one change. The newest favourite comes
    // first, but an unsorted group only takes entries at its end: with A and B shown, adding C has
    // to give C, A, B.
    void Refill() {
        const uint32_t self = ThisFrame();
        const uint32_t groupFrame = GetChildFrame(DYE_FAVORITES_CHILD_GROUP);
        if (!groupFrame)
            return;
        IEntryGroup* group = CtlInstanceFromFrame<IEntryGroup>(groupFrame);
        std::array<const Content::IColorDef*, DYE_FAVORITES_MAX> shown{};
        // The dyes are copied out first, because removing entries while stepping through the grid
        // would disturb the walk. The array holds all of them, as the filling below never adds
        // more than DYE_FAVORITES_MAX.
        const uint32_t shownCount = group->GetEntryDyes(shown.data(), DYE_FAVORITES_MAX);
        for (uint32_t i = 0; i < shownCount; ++i)
            group->RemoveEntry(shown[i]);
        std::array<const Content::IColorDef*, DYE_FAVORITES_MAX> dyes{};
        // Once unsubscribed, the favourites are no longer asked; the count is then 0 and the hint
        // appears.
        const IDyeFavorites* favorites = m_subscribed ? WidgetFavorites() : nullptr;
        const uint32_t count = favorites ? favorites->GetFavoriteDyes(dyes.data(), DYE_FAVORITES_MAX) : 0;
        // Added in the order answered, which the group keeps. The style on the entries suppresses
        // their favourite mark.
        for (uint32_t i = 0; i < count; ++i)
            group->AddEntry(dyes[i], DYE_ENTRY_STYLE_KEEP_ORDER);
        UpdateHint(count == 0);
        // The panel may keep its size and still need its hint placed, or need another size
        // altogether, so both the layout and the native size are marked stale.
        FrameInvalidateLayout(self);
        FrameInvalidateNativeSize(self);
    }

    // Acts only when the state changes: going from no favourite to one destroys the hint, from one
    // to two leaves things alone, and an existing hint is not created twice.
    void UpdateHint(bool empty) {
        const uint32_t hint = GetChildFrame(DYE_FAVORITES_CHILD_HINT);
        // Layer 1 against the group's layer 0, since both occupy the same area.
        if (empty && !hint)
            DyeCreateText(ThisFrame(), DYE_FAVORITES_CHILD_HINT, DYE_TEXT_NO_FAVORITES, DYE_HINT_TEXT_STYLE, 1);
        else if (!empty && hint)
            FrameDestroy(hint);
    }

    void Unsubscribe() {
        if (!m_subscribed)
            return;
        // Cleared before the call, so the destructor after a shutdown, or a nested call, does not
        // remove the panel a second time.
        m_subscribed = false;
        if (IDyeFavorites* favorites = WidgetFavorites())
            favorites->RemoveNotify(this);
    }

    bool m_subscribed = false;
};

class CHeader final : public TFrame<CHeader, IHeader>, public IDyeManagerNotify {
public:
    // Without a service the bit stays clear, and the later Unsubscribe has nothing to withdraw.
    CHeader() {
        if (IDyeManager* service = WidgetService()) {
            service->AddNotify(this);
            m_flags |= BIT_FLAG_MANAGER_REGD;
        }
    }
    ~CHeader() { Unsubscribe(); }

    void OpenSortMenu() override {
        const uint32_t self = ThisFrame();
        // The menu has a fixed child code, so an open one is destroyed first; a second click
        // replaces the menu and does not stack another on top.
        if (const uint32_t open = GetChildFrame(DYE_HEADER_CHILD_MENU))
            FrameDestroy(open);
        const uint32_t button = GetChildFrame(DYE_HEADER_CHILD_SORT_BUTTON);
        if (!button)
            return;
        const uint32_t menu = ContextMenuCreate(self, DYE_HEADER_CHILD_MENU);
        // The item's id is the sort order itself, and it comes back as the param of the chosen
        // notification. Each order below DYE_SORT_ORDERS needs a row in the table, as its name is
        // read directly.
        for (uint32_t order = 0; order < DYE_SORT_ORDERS; ++order)
            ContextMenuInit(menu, order, TextGetCoded(DyeSortOrder(order)->nameText), 0);
        // Above the button and the sort name, which are on layer 1.
        FrameSetLayer(menu, 2);
        // The menu is a child of the header, so the button's screen rect is converted to the
        // header's own coordinates; the menu is placed at the button's x0, y1 corner.
        const FrameRect at = FrameScreenToLocalRect(self, FrameGetRect(button));
        ContextMenuPlace(menu, {at.x0, at.y1});
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // The icon set points into the names: they live until the button
        // has copied them.
        const CUiArtName normal(DYE_ART_SORT_NORMAL);
        const CUiArtName hover(DYE_ART_SORT_HOVER);
        const CUiArtName pressed(DYE_ART_SORT_PRESSED);
        // The normal art fills the first and the last of the four picture slots, so three names
        // are enough.
        const CtlBtnIconSet icons = {{DYE_HEADER_ICON_SIZE, DYE_HEADER_ICON_SIZE},
                                     {0, 0, DYE_HEADER_ICON_SIZE, DYE_HEADER_ICON_SIZE},
                                     normal.Get(),
                                     hover.Get(),
                                     pressed.Get(),
                                     normal.Get()};
        const uint32_t button = FrameCreate(self, DYE_HEADER_PART_STYLE, DYE_HEADER_CHILD_SORT_BUTTON, CtlIconButtonProc,
                                            const_cast<CtlBtnIconSet*>(&icons));
        CtlBtnIconSetText(button, TextGetCoded(DYE_TEXT_SORT_BUTTON));
        FrameSetLayer(button, 1);
        // The panel registers with the favourites itself; the header only listens to the dye
        // service.
        FrameCreate(self, DYE_HEADER_PART_STYLE, DYE_HEADER_CHILD_FAVORITES, DyeFavoritesPanelProc, nullptr);
        DyeCreateImage(self, DYE_HEADER_CHILD_BAR, DYE_ART_HEADER_BAR, {DYE_HEADER_BAR_WIDTH, DYE_HEADER_BAR_HEIGHT});
        // Created empty because the name depends on the service. If there is none, the label stays
        // blank until an order is chosen.
        const uint32_t name = DyeCreateText(self, DYE_HEADER_CHILD_SORT_NAME, 0, DYE_HEADER_TEXT_STYLE, 1);
        const IDyeManager* service = WidgetService();
        if (const char16_t* text = service ? DyeSortOrderName(service->GetSortMode()) : nullptr)
            CtlTextSetCodedText(name, text);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!msg)
            return;
        // Child code and notification id must both match, so other notifications of the same
        // children are ignored.
        if (msg->childCode == DYE_HEADER_CHILD_SORT_BUTTON && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
            OpenSortMenu();
        else if (msg->childCode == DYE_HEADER_CHILD_MENU && msg->notifyId == CONTEXT_MENU_NOTIFY_CHOSEN)
            ChooseSortOrder(msg->param);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        // Placed first and the only part that consumes height, so the favourites take what they
        // need and the rest is anchored to the bottom of what remains.
        Place(DYE_HEADER_CHILD_FAVORITES, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y, &rect);
        // Bar, button and name do not consume the rect, so the button and the name lie over the
        // bar.
        Place(DYE_HEADER_CHILD_BAR, FRAME_MARGINS_FILL_X | FRAME_MARGINS_PLACE_BOTTOM, &rect);
        Place(DYE_HEADER_CHILD_SORT_BUTTON, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &rect);
        // Moves the corner in by 5 for the name alone. It has to follow the bar and the button,
        // which would otherwise be shifted too.
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, &rect, DYE_HEADER_SPACING);
        Place(DYE_HEADER_CHILD_SORT_NAME, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, &rect);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 offered = {msg->maxWidth, msg->maxHeight};
        const Vec2 bar = DyeNativeSize(GetChildFrame(DYE_HEADER_CHILD_BAR), offered);
        const Vec2 favorites = DyeNativeSize(GetChildFrame(DYE_HEADER_CHILD_FAVORITES), offered);
        // Button and name lie over the bar and add nothing. A bar of 512 x 32 with favourites of
        // 300 x 57 answers 512 by 32 + 5 + 57 = 94.
        msg->answer[0] = std::max(bar.x, favorites.x);
        msg->answer[1] = bar.y + DYE_HEADER_SPACING + favorites.y;
    }

    // IDyeManagerNotify
    void OnDyeManagerShutdown() override {
        // Only a registered header is expected to get this call. The bit is cleared afterwards, so
        // the destructor does not unregister again.
        ASSERTMSG(m_flags & BIT_FLAG_MANAGER_REGD, "m_flags.TestBit(BIT_FLAG_MANAGER_REGD)");
        Unsubscribe();
    }

private:
    static constexpr uint32_t BIT_FLAG_MANAGER_REGD = 1u << 0;

    // A child that is missing is skipped and leaves the rect as it was for the parts after it.
    void Place(uint32_t childCode, uint32_t flags, FrameRect* rect) const {
        if (const uint32_t child = GetChildFrame(childCode))
            FrameSetMargins(child, flags, rect, nullptr);
    }

    void ChooseSortOrder(uint32_t order) {
        const uint32_t self = ThisFrame();
        if (const uint32_t menu = GetChildFrame(DYE_HEADER_CHILD_MENU))
            FrameDestroy(menu);
        // Looked up before the service is told, so an order past the table closes the menu and
        // changes neither the mode nor the label.
        const char16_t* name = DyeSortOrderName(order);
        if (!name)
            return;
        if (IDyeManager* service = WidgetService())
            service->SetSortMode(order);
        // SetSortMode runs code outside the header that may take the frame down, so the id saved
        // at the start is checked before any child is looked up.
        if (!FrameIsValid(self))
            return;
        if (const uint32_t text = GetChildFrame(DYE_HEADER_CHILD_SORT_NAME))
            CtlTextSetCodedText(text, name);
    }

    void Unsubscribe() {
        if (!(m_flags & BIT_FLAG_MANAGER_REGD))
            return;
        // The bit goes first, so a call made during RemoveNotify returns at once. The service is
        // fetched again, as it may no longer exist when the header is destroyed.
        m_flags &= ~BIT_FLAG_MANAGER_REGD;
        if (IDyeManager* service = WidgetService())
            service->RemoveNotify(this);
    }

    uint32_t m_flags = 0;
};

}  // namespace Ui::Dye

void DyeHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Dye::CHeader::FrameProc(hdr, param, out);
}

// Passed to FrameCreate by the header's OnCreate; the favourites panel is a frame of its own with
// its own messages.
void DyeFavoritesPanelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Dye::CFavoritesPanel::FrameProc(hdr, param, out);
}
