/*
 * Builds the dye panel's two layers: a host that places the header above a scroll view, and the
 * list of unlocked dyes inside that view. The list subscribes to the dye service when it is
 * created, builds its groups for the current sort order, and throws them away and builds them
 * again whenever the order changes. Sizes travel upwards through the native size messages, from
 * group to list to view to host, and places travel downwards through the sized messages. The list
 * drops its subscription at service shutdown or at its own end, whichever comes first.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyePanel.h"

#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Dye/DyeManager.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeArrange.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeHeaderParts.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeService.h"

#include <algorithm>
#include <vector>

namespace Ui::Dye {

namespace {

constexpr uint32_t DYE_LIST_GROUP_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
// Each group goes to the top of the rectangle that is left, over its full width, and takes its
// height off that rectangle for the next one.
constexpr uint32_t DYE_LIST_PLACE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t DYE_PANEL_PART_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
constexpr uint32_t DYE_PANEL_VIEW_STYLE =
    CTL_VIEW_STYLE_FILL_WIDTH | CTL_VIEW_STYLE_SCROLL_ON_RIGHT | FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t DYE_PANEL_WHEEL_STEP = 75;
constexpr float DYE_PANEL_HEADER_INSET = 1;
constexpr float DYE_PANEL_LIST_GAP = 5;
// The height a measure offers when it sets none.
constexpr float DYE_PANEL_UNBOUNDED = 100000;

}  // namespace

// The dye list: one titled group per category of the sort order that holds
// an unlocked dye, child code = category, stacked in category order.
class CEntryTray final : public TFrame<CEntryTray, IEntryTray>, public IDyeManagerNotify {
public:
    // After a service shutdown this does nothing, since the subscription is already gone.
    ~CEntryTray() { Unsubscribe(); }

    uint32_t GetCategoryCount() const override { return m_categoryCount; }

    // Without a service the list stays empty and unsubscribed, with a category count of 0.
    void OnCreate(const void*) {
        IDyeManager* service = WidgetService();
        if (!service)
            return;
        service->AddNotify(this);
        m_subscribed = true;
        Build(service->GetSortMode());
    }

    // One rectangle is passed by address to every group in turn and shrinks as they take their
    // height, so the loop order is the order on screen. Categories without a dye have no child and
    // leave no gap.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        for (uint32_t category = 0; category < m_categoryCount; ++category)
            if (const uint32_t group = GetChildFrame(category))
                FrameSetMargins(group, DYE_LIST_PLACE, &rect, nullptr);
    }

    // The list is as wide as its widest group and as high as all groups together: groups of 200 by
    // 60 and 180 by 40 answer 200 by 100.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        Vec2 size = {0, 0};
        for (uint32_t category = 0; category < m_categoryCount; ++category) {
            const uint32_t group = GetChildFrame(category);
            if (!group)
                continue;
            const Vec2 groupSize = FrameGetNativeSizeFit(group, {msg->maxWidth, msg->maxHeight});
            size = {std::max(size.x, groupSize.x), size.y + groupSize.y};
        }
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    // IDyeManagerNotify
    void OnSortModeChanged(uint32_t mode) override { Build(mode); }
    void OnDyeManagerShutdown() override { Unsubscribe(); }

private:
    // Starts from nothing each time, because child codes are categories of one sort order and mean
    // something else in the next. Groups are made on the first dye that falls in them, so an empty
    // category gets none.
    void Build(uint32_t sortOrder) {
        const uint32_t self = ThisFrame();
        FrameDestroyChildren(self);
        const SortOrderInfo* info = DyeSortOrder(sortOrder);
        ASSERTMSG(info, "No valid case for switch variable 'sortType'");
        // An unknown order sets 0 here before the return, so the loops over categories visit
        // nothing.
        m_categoryCount = info ? uint32_t(info->categoryTitles.size()) : 0;
        const IDyeManager* service = WidgetService();
        if (!info || !service)
            return;
        std::vector<const Content::IColorDef*> dyes(DYE_LIST_MAX_DYES);
        // The clamp keeps the loop inside the buffer if the service reports more dyes than it was
        // offered room for: with 300 unlocked, 254 are listed.
        const uint32_t count = std::min(service->GetUnlockedDyes(dyes.data(), DYE_LIST_MAX_DYES), DYE_LIST_MAX_DYES);
        const Content::IColorPaletteDef* palette = count ? DyePaletteGet() : nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            const Content::IColorPaletteEntry* entry = palette ? DyeFindPaletteEntry(dyes[i], palette) : nullptr;
            // A dye without a palette entry gets key 0 and so lands in the first category.
            // Otherwise the key's thousands choose it, capped at the last: key 4200 among 3
            // categories goes to category 2.
            const uint32_t key = entry ? DyePaletteEntrySortKey(entry, sortOrder) : 0;
            if (IEntryGroup* group = Group(DyeSortCategory(key, m_categoryCount), *info))
                group->AddEntry(dyes[i], 0);
        }
        // The groups are new and their total height may differ, so both the placing and the size
        // the scroll view measures must be worked out again.
        FrameInvalidateLayout(self);
        FrameInvalidateNativeSize(self);
    }

    // The category's group, made with its title when it is missing.
    IEntryGroup* Group(uint32_t category, const SortOrderInfo& info) const {
        const uint32_t self = ThisFrame();
        uint32_t group = GetChildFrame(category);
        if (!group) {
            group = FrameCreate(self, DYE_LIST_GROUP_STYLE, category, DyeEntryGroupProc, nullptr);
            if (!group)
                return nullptr;
            CtlInstanceFromFrame<IEntryGroup>(group)->SetTitle(TextGetCoded(info.categoryTitles[category]));
        }
        return CtlInstanceFromFrame<IEntryGroup>(group);
    }

    // The flag is cleared first, so a second call, from the destructor after a shutdown, never
    // removes the listener twice.
    void Unsubscribe() {
        if (!m_subscribed)
            return;
        m_subscribed = false;
        if (IDyeManager* service = WidgetService())
            service->RemoveNotify(this);
    }

    // Counts the empty categories too, as it bounds the child codes: 16 categories may show just 3
    // groups.
    uint32_t m_categoryCount = 0;
    bool m_subscribed = false;
};

// The equipment page's dye panel: the header over the scrolled dye list on
// a dark backdrop.
class CPanelHost final : public TCtlInstance<CPanelHost> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameCreate(self, DYE_PANEL_PART_STYLE, DYE_PANEL_CHILD_HEADER, DyeHeaderProc, nullptr);
        const uint32_t view = FrameCreate(self, DYE_PANEL_VIEW_STYLE, DYE_PANEL_CHILD_VIEW, CtlScrollViewProc, nullptr);
        CtlViewSetContent(view, 0, DyeEntryTrayProc, nullptr);
        uint32_t step = DYE_PANEL_WHEEL_STEP;
        FrameSendMsg(view, CTL_VIEW_MSG_SET_WHEEL_STEP, &step, nullptr);
        FrameEnableMouse(self, FRAME_MOUSE_ENABLE_HOVER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // The backdrop's alpha 0x64 is 100 of 255, so the ground shows through at about 61
        // percent.
        UiCommonDrawSolid(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1}, 0, DYE_PANEL_BACKDROP_COLOR);
    }

    // The panel takes the height it is offered, so that its own view
    // scrolls the list; offered none, its parts' natural height.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Offered 250, the parts are measured at 248; the floor of 0 covers a width below the two
        // insets.
        const float inner = std::max(0.0f, msg->maxWidth - 2 * DYE_PANEL_HEADER_INSET);
        const uint32_t header = GetChildFrame(DYE_PANEL_CHILD_HEADER);
        const uint32_t view = GetChildFrame(DYE_PANEL_CHILD_VIEW);
        const Vec2 headerSize = header ? FrameGetNativeSizeFit(header, {inner, 0}) : Vec2{0, 0};
        const Vec2 viewSize = view ? FrameGetNativeSizeFit(view, {inner, 0}) : Vec2{0, 0};
        msg->answer[0] = std::max(headerSize.x, viewSize.x) + 2 * DYE_PANEL_HEADER_INSET;
        // Offered 500, the panel answers 500 whatever its parts need. Only an unbounded measure
        // adds up header, gap, list and both insets.
        msg->answer[1] = msg->maxHeight < DYE_PANEL_UNBOUNDED
                             ? msg->maxHeight
                             : headerSize.y + DYE_PANEL_LIST_GAP + viewSize.y + 2 * DYE_PANEL_HEADER_INSET;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        // The order of these steps makes the layout: inset all edges, let the header consume its
        // height, take off the gap, give the view the rest. In a height of 500 with a header of 60
        // the view gets 500 - 2 - 60 - 5 = 433.
        FrameMarginsInset(FRAME_MARGINS_EDGE_FLAGS, &rect, DYE_PANEL_HEADER_INSET);
        if (const uint32_t header = GetChildFrame(DYE_PANEL_CHILD_HEADER))
            FrameSetMargins(header, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y, &rect,
                            nullptr);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, DYE_PANEL_LIST_GAP);
        if (const uint32_t view = GetChildFrame(DYE_PANEL_CHILD_VIEW))
            FrameSetRect(view, rect);
    }
};

}  // namespace Ui::Dye

void DyePanelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Dye::CPanelHost::FrameProc(hdr, param, out);
}

void DyeEntryTrayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Dye::CEntryTray::FrameProc(hdr, param, out);
}
