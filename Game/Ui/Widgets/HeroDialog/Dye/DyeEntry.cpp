/*
 * Draws one dye as a stack of art quads and lays such swatches out as a titled grid. A swatch
 * registers with both the dye service and the favourites, and their change callbacks just
 * invalidate it, since paint reads selection and favourite state afresh. Clicks run the other way:
 * the swatch changes the service or the favourites and leaves the repaint to the callback. The
 * group addresses its entries by codes it hands out itself, and the frame list calls the free
 * functions here for order, placement and size.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeEntry.h"

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Dye/DyeManager.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeArrange.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeService.h"

#include <algorithm>

namespace Ui::Dye {

namespace {

// The first bit drives the hover quad in paint. The second keeps AddNotify and RemoveNotify
// paired, once for both notifiers together.
enum : uint32_t {
    DYE_ENTRY_FLAG_CURSOR_OVER = 1u << 0,
    DYE_ENTRY_FLAG_SUBSCRIBED = 1u << 1,
};

enum : uint32_t {
    DYE_ENTRY_LAYER_SWATCH = 0,
    DYE_ENTRY_LAYER_SELECTED = 1,
    DYE_ENTRY_LAYER_FAVORITE = 2,
    DYE_ENTRY_LAYER_HOVER = 3,
};

constexpr uint32_t DYE_ENTRY_CHILD_TOOL_TIP = 0;
constexpr uint32_t DYE_ENTRY_SHADER = 1;
// Paint-independent button codes from FrameMouseMsg; a release of another button does nothing.
constexpr uint32_t DYE_ENTRY_BUTTON_SELECT = 0;
constexpr uint32_t DYE_ENTRY_BUTTON_FAVORITE = 2;
constexpr uint32_t DYE_ENTRY_MOUSE = FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER;
constexpr Vec2 DYE_ENTRY_ART_SIZE = {32, 32};
// In the 32 x 32 space of the art, not in frame units: a 24 x 24 box with a margin of 4 on each
// side. Paint has it mapped to the entry's actual rect.
constexpr FrameRect DYE_ENTRY_SELECTED_IN_ART = {4, 4, 28, 28};

constexpr uint32_t DYE_GROUP_PART_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
constexpr uint32_t DYE_GROUP_ITEM_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
// Title and grid are placed through one shared rect. CONSUME_Y takes the placed part's height off
// it, which is what puts the grid beyond the title instead of over it.
constexpr uint32_t DYE_GROUP_PLACE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
// Inset and gap enter both the native size and the placement of the parts; the two handlers must
// keep using them alike or the grid no longer fits the size asked for.
constexpr float DYE_GROUP_INSET = 5;
constexpr float DYE_GROUP_GAP = 5;
constexpr int32_t DYE_GROUP_TITLE_TEXT_STYLE = 4;
constexpr uint32_t DYE_GROUP_TITLE_COLOR = 0xFFFFFFFF;

void DyeEntryDraw(uint32_t frameId, uint32_t fileId, const FrameRect& rect, uint32_t layer, uint32_t tint) {
    FrameContentParams params;
    params.Init();
    params.SetColor(tint);
    UiArtDrawQuad(frameId, fileId, DYE_ENTRY_SHADER, DYE_ENTRY_ART_SIZE, params, rect, layer);
}

// The sort key of the dye in the service's current sort order; 0 without
// a palette entry.
uint32_t DyeEntrySortKey(const Content::IColorDef* dye) {
    // Nothing is cached: palette and sort mode are read on each comparison, so a sort run after a
    // mode change sees the new keys.
    const IDyeManager* service = WidgetService();
    const Content::IColorPaletteEntry* entry = dye ? DyeFindPaletteEntry(dye, DyePaletteGet()) : nullptr;
    return entry && service ? DyePaletteEntrySortKey(entry, service->GetSortMode()) : 0;
}

// Id 0 answers null, the same as an entry without a dye. Any other id must be a frame made with
// DyeEntryProc, because its instance is taken as an IEntry.
const Content::IColorDef* DyeEntryDyeOf(uint32_t itemId) {
    return itemId ? CtlInstanceFromFrame<IEntry>(itemId)->GetDye() : nullptr;
}

// Strictly greater, so equal keys answer false both ways round. Keys 7 and 3 give true for (7, 3)
// and false for (3, 7); 3 and 3 give false.
bool DyeGroupSortsAfter(uint32_t itemA, uint32_t itemB) {
    return DyeEntrySortKey(DyeEntryDyeOf(itemA)) > DyeEntrySortKey(DyeEntryDyeOf(itemB));
}

// The index is the position in the list's current order, so sorting alone decides which cell an
// entry gets. Only the height is passed on; the width of the grid plays no part.
void DyeGroupArrangeGrid(const CtlFrameListItems& items, Vec2 size) {
    for (unsigned i = 0; i < items.Count(); ++i)
        FrameSetRect(items[i], DyeGridItemRect(i, size.y));
}

// The size follows from the number of items alone; the room offered in the query is not looked at.
void DyeGroupMeasureGrid(const CtlFrameListItems& items, FrameNativeSizeMsg* query) {
    const Vec2 size = DyeGridSize(items.Count());
    query->answer[0] = size.x;
    query->answer[1] = size.y;
}

}  // namespace

// The dye is held as a plain pointer that is never freed here, and dyes are compared by address,
// so two entries match only when they share the same IColorDef.
class CEntry final : public TFrame<CEntry, IEntry>, public IDyeManagerNotify, public IDyeFavoritesNotify {
public:
    // Both notifiers were given this pointer, so it has to be withdrawn before the object goes.
    ~CEntry() { Unsubscribe(); }

    void SetDye(const Content::IColorDef* dye) override {
        // The dye is stored before subscribing, so a callback already finds it. Subscribing is
        // tried on each call: an entry that found no service the first time gets another chance
        // with its next dye.
        m_dye = dye;
        Subscribe();
        FrameInvalidate(ThisFrame());
    }

    const Content::IColorDef* GetDye() const override { return m_dye; }

    // Created with null, the entry stays unsubscribed and paints nothing until SetDye gives it a
    // dye.
    void OnCreate(const Content::IColorDef* dye) {
        const uint32_t self = ThisFrame();
        if (dye)
            SetDye(dye);
        FrameEnableMouse(self, DYE_ENTRY_MOUSE);
        DyeSetCursorArt(self, DYE_ART_SWATCH_CURSOR);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void*) {
        if (!m_dye)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        const uint32_t self = ThisFrame();
        // Either service may be missing; the plain swatch is still drawn, just without the
        // selection or the favourite mark.
        const IDyeManager* service = WidgetService();
        const IDyeFavorites* favorites = WidgetFavorites();
        DyeEntryDraw(self, DYE_ART_SWATCH, rect, DYE_ENTRY_LAYER_SWATCH, DyeArgb(DyeGetColorRgb(m_dye)));
        if (service && service->GetSelectedDye() == m_dye)
            DyeEntryDraw(self, DYE_ART_SWATCH_SELECTED,
                         UiImageRectForSubRect(rect, DYE_ENTRY_ART_SIZE, DYE_ENTRY_SELECTED_IN_ART),
                         DYE_ENTRY_LAYER_SELECTED, 0xFFFFFFFF);
        // Entries with the keep-order style skip the mark, as in the favourites' group each one
        // would carry it.
        if (!(hdr.style & DYE_ENTRY_STYLE_KEEP_ORDER) && favorites && favorites->IsFavorite(m_dye))
            DyeEntryDraw(self, DYE_ART_SWATCH_FAVORITE, rect, DYE_ENTRY_LAYER_FAVORITE, DYE_ENTRY_FAVORITE_TINT);
        if (m_flags & DYE_ENTRY_FLAG_CURSOR_OVER)
            DyeEntryDraw(self, DYE_ART_SWATCH_HOVER, rect, DYE_ENTRY_LAYER_HOVER, 0xFFFFFFFF);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = ThisFrame();
        // A non-null param means the cursor came in, null that it left.
        if (param) {
            m_flags |= DYE_ENTRY_FLAG_CURSOR_OVER;
            OpenToolTip();
        } else {
            m_flags &= ~DYE_ENTRY_FLAG_CURSOR_OVER;
        }
        // Opening the tooltip runs frame code outside this class, so the frame is checked by the
        // id taken at the start before it is invalidated.
        if (FrameIsValid(self))
            FrameInvalidate(self);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        // A button released outside the entry is no click, and an empty entry has nothing to
        // select.
        if (!mouse || !mouse->inside || !m_dye)
            return;
        if (mouse->button == DYE_ENTRY_BUTTON_SELECT) {
            // No repaint here: OnSelectedDyeChanged does it for the old and the new dye's entries.
            if (IDyeManager* service = WidgetService())
                service->SetSelectedDye(m_dye);
        } else if (mouse->button == DYE_ENTRY_BUTTON_FAVORITE) {
            // The id is taken first because toggling can end this entry. A right click in the
            // favourites' group removes the dye, and the panel's answer to that notification is to
            // remove its entries and add new ones. Members may be touched afterwards only if the
            // frame is still valid, which is why Subscribe comes last in the chain.
            const uint32_t self = ThisFrame();
            IDyeFavorites* favorites = WidgetFavorites();
            if (favorites && favorites->ToggleFavorite(m_dye) && FrameIsValid(self))
                Subscribe();
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = DYE_ENTRY_SIZE;
        msg->answer[1] = DYE_ENTRY_SIZE;
    }

    // IDyeManagerNotify
    void OnSelectedDyeChanged(const Content::IColorDef* newColor, const Content::IColorDef* oldColor) override {
        // When the selection moves from A to B, the entries of A and B repaint and that of C does
        // not. The null test keeps empty entries from matching a null old or new dye.
        if (m_dye && (m_dye == newColor || m_dye == oldColor))
            FrameInvalidate(ThisFrame());
    }
    // One flag covers both registrations, so the shutdown of either service withdraws both; the
    // other's shutdown then finds the flag clear and does nothing.
    void OnDyeManagerShutdown() override { Unsubscribe(); }

    // IDyeFavoritesNotify: the favourite mark follows the list.
    void OnFavoriteAdded(const Content::IColorDef* color) override { RepaintFor(color); }
    void OnFavoriteRemoved(const Content::IColorDef* color) override { RepaintFor(color); }
    void OnFavoritesShutdown() override { Unsubscribe(); }

private:
    void RepaintFor(const Content::IColorDef* color) const {
        if (m_dye && m_dye == color)
            FrameInvalidate(ThisFrame());
    }

    void Subscribe() {
        if (m_flags & DYE_ENTRY_FLAG_SUBSCRIBED)
            return;
        IDyeManager* service = WidgetService();
        IDyeFavorites* favorites = WidgetFavorites();
        // Both or neither: with only one of them present nothing is registered, so the flag never
        // stands for half a subscription.
        if (!service || !favorites)
            return;
        service->AddNotify(this);
        favorites->AddNotify(this);
        m_flags |= DYE_ENTRY_FLAG_SUBSCRIBED;
    }

    void Unsubscribe() {
        if (!(m_flags & DYE_ENTRY_FLAG_SUBSCRIBED))
            return;
        // Cleared first, so a nested call returns at once. Each notifier is looked up again, as
        // one may be gone while the other is still there.
        m_flags &= ~DYE_ENTRY_FLAG_SUBSCRIBED;
        if (IDyeManager* service = WidgetService())
            service->RemoveNotify(this);
        if (IDyeFavorites* favorites = WidgetFavorites())
            favorites->RemoveNotify(this);
    }

    void OpenToolTip() const {
        const uint32_t self = ThisFrame();
        // The new tooltip uses the same child code, so the old one is closed first; without a name
        // the entry ends up with none.
        if (const uint32_t open = GetChildFrame(DYE_ENTRY_CHILD_TOOL_TIP))
            FrameClose(open);
        const char16_t* name = DyeGetName(m_dye);
        if (!name)
            return;
        CtlTextRecord record{name};
        CtlDialogCreateToolTip(self, DYE_ENTRY_CHILD_TOOL_TIP, {0, CtlTextFrameProc, &record});
    }

    const Content::IColorDef* m_dye = nullptr;
    uint32_t m_flags = 0;
};

// The codes here are in the order of adding, while the grid holds the order shown. The dyes are
// not stored; they are asked of the entries when needed.
class CEntryGroup final : public TFrame<CEntryGroup, IEntryGroup> {
public:
    void SetTitle(const char16_t* title) override {
        ASSERTMSG(title, "title");
        if (!title)
            return;
        if (const uint32_t text = GetChildFrame(DYE_ENTRY_GROUP_CHILD_TITLE))
            CtlTextSetCodedText(text, title);
    }

    void AddEntry(const Content::IColorDef* dye, uint32_t style) override {
        const uint32_t grid = GetChildFrame(DYE_ENTRY_GROUP_CHILD_GRID);
        if (!grid)
            return;
        // Codes only rise and are not reused, even when adding fails. After codes 0, 1 and 2,
        // removing 1 leaves 0 and 2, and the next entry gets 3.
        const uint32_t code = m_nextCode++;
        // The dye travels as the create parameter and arrives in CEntry::OnCreate; the cast only
        // fits it to void*. The code is recorded only if the list made the item, so each recorded
        // code had a frame.
        if (CtlFrameListAddItem(grid, style | DYE_GROUP_ITEM_STYLE, code, DyeEntryProc,
                                const_cast<Content::IColorDef*>(dye)))
            m_entryCodes.Add(code);
    }

    void RemoveEntry(const Content::IColorDef* dye) override {
        const uint32_t grid = GetChildFrame(DYE_ENTRY_GROUP_CHILD_GRID);
        if (!grid)
            return;
        // Searches in the order of adding, not in the grid's order, so of two entries with the
        // same dye the one added earlier goes. A dye that is not found changes nothing.
        for (unsigned i = 0; i < m_entryCodes.Count(); ++i) {
            const uint32_t code = m_entryCodes[i];
            if (DyeEntryDyeOf(CtlFrameListGetItemFrameId(grid, code)) != dye)
                continue;
            // Delete changes the array being walked, so the loop ends with this removal; code was
            // copied out beforehand for the message.
            m_entryCodes.Delete(i);
            FrameSendMsg(grid, CTL_FRAME_LIST_MSG_REMOVE_ITEM, reinterpret_cast<void*>(uintptr_t(code)), nullptr);
            return;
        }
    }

    uint32_t GetEntryDyes(const Content::IColorDef** out, uint32_t max) const override {
        const uint32_t grid = GetChildFrame(DYE_ENTRY_GROUP_CHILD_GRID);
        uint32_t count = 0;
        uint32_t item = 0;
        CtlFrameListGetRelatedItem(grid, CTL_FRAME_LIST_FIRST, 0, &item, nullptr);
        // Follows the list from item to item in the order shown and ends at item 0 or at max. With
        // three entries and max 2 it writes two and answers 2, so out needs room for max pointers.
        while (grid && item && count < max) {
            out[count++] = DyeEntryDyeOf(item);
            // The list steps on from a child code, not from a frame id, hence the conversion.
            const uint32_t code = FrameGetChildCode(item);
            CtlFrameListGetRelatedItem(grid, CTL_FRAME_LIST_AFTER, code, &item, nullptr);
        }
        return count;
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // The title starts out empty; SetTitle fills it later.
        const CtlTextRecord record{};
        const uint32_t title = FrameCreate(self, DYE_GROUP_PART_STYLE, DYE_ENTRY_GROUP_CHILD_TITLE, CtlTextFrameProc,
                                           const_cast<CtlTextRecord*>(&record));
        CtlTextSetStyle(title, DYE_GROUP_TITLE_TEXT_STYLE);
        CtlInstanceFromFrame<ICtlText>(title)->SetTextColor(DYE_GROUP_TITLE_COLOR);
        const uint32_t grid = FrameCreate(self, DYE_GROUP_PART_STYLE, DYE_ENTRY_GROUP_CHILD_GRID, CtlFrameListProc, nullptr);
        // The handlers are passed by the address of locals, so they are valid only while the
        // message is being sent.
        FCtlFrameListLayout arrange = DyeGroupArrangeGrid;
        FCtlFrameListMeasure measure = DyeGroupMeasureGrid;
        FrameSendMsg(grid, CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER, &arrange, nullptr);
        FrameSendMsg(grid, CTL_FRAME_LIST_MSG_SET_MEASURE_HANDLER, &measure, nullptr);
        // With the keep-order style no sort handler is set, and entries stay in the order they
        // were added.
        if (!FrameTestStyles(self, DYE_ENTRY_STYLE_KEEP_ORDER)) {
            FCtlFrameListSortHandler sort = DyeGroupSortsAfter;
            FrameSendMsg(grid, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &sort, nullptr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // A group of 200 x 100 gives {5, 5, 195, 95}.
        FrameRect rect = {DYE_GROUP_INSET, DYE_GROUP_INSET, sized->width - DYE_GROUP_INSET,
                          sized->height - DYE_GROUP_INSET};
        if (const uint32_t title = GetChildFrame(DYE_ENTRY_GROUP_CHILD_TITLE))
            FrameSetMargins(title, DYE_GROUP_PLACE, &rect, nullptr);
        // The gap is taken even if there is no title, as the native size counts it too. With a
        // title 20 high the grid begins 5 + 20 + 5 = 30 from the group's top edge.
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, DYE_GROUP_GAP);
        if (const uint32_t grid = GetChildFrame(DYE_ENTRY_GROUP_CHILD_GRID))
            FrameSetMargins(grid, DYE_GROUP_PLACE, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Both parts are measured against the same room; the title's height is not taken off for
        // the grid.
        const Vec2 offered = {msg->maxWidth - 2 * DYE_GROUP_INSET, msg->maxHeight - 2 * DYE_GROUP_INSET};
        const Vec2 title = PartSize(DYE_ENTRY_GROUP_CHILD_TITLE, offered);
        const Vec2 grid = PartSize(DYE_ENTRY_GROUP_CHILD_GRID, offered);
        // A title of 80 x 14 over a grid of 120 x 48 answers 120 + 10 = 130 by 14 + 48 + 5 + 10 =
        // 77.
        msg->answer[0] = std::max(title.x, grid.x) + 2 * DYE_GROUP_INSET;
        msg->answer[1] = title.y + grid.y + DYE_GROUP_GAP + 2 * DYE_GROUP_INSET;
    }

private:
    Vec2 PartSize(uint32_t childCode, Vec2 offered) const {
        const uint32_t part = GetChildFrame(childCode);
        return part ? FrameGetNativeSizeFit(part, offered) : Vec2{0, 0};
    }

    uint32_t m_nextCode = 0;
    TFArray<uint32_t> m_entryCodes;
};

}  // namespace Ui::Dye

// The frame procedure handed to the list for each entry; it passes messages on to the class, which
// picks the matching handler.
void DyeEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Dye::CEntry::FrameProc(hdr, param, out);
}

void DyeEntryGroupProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Dye::CEntryGroup::FrameProc(hdr, param, out);
}
