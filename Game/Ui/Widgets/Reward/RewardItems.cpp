/*
 * Builds, lays out and paints the reward items as a tree of frames: a container with up to two
 * rows and a label, rows of slots, and slots with an icon and an optional number. Frames are made
 * on demand as entries are added, and parents find children by child code. A click travels
 * upwards: the slot marks itself, its row clears the previous pick and plays the sound, and the
 * container reports OnChoiceReady. Native sizes travel up too, and the FRAME_MSG_SIZED handlers
 * place the children. Entries must be added before FinishItems, which judges the slots present
 * then.
 */
#include "Game/Ui/Widgets/Reward/RewardItems.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <algorithm>
#include <vector>

namespace {

using Ui::Reward::RewardAnswerSize;
using Ui::Reward::RewardDrawArt;
using Ui::Reward::RewardRectAround;
using Ui::Reward::RewardSizedRect;

enum : uint32_t {
    REWARD_LIST_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    REWARD_LABEL_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    REWARD_SLOT_STYLE = REWARD_LIST_STYLE,
    REWARD_COUNT_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    // A slot starts with the first mask; the guaranteed row then replaces it with the second,
    // which keeps hover for the tool tip but drops button 0.
    REWARD_SLOT_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER,
    REWARD_GUARANTEED_MOUSE = FRAME_MOUSE_ENABLE_HOVER,
    REWARD_ICON_SHADER = 1,
    // The paint handler issues the icon before the slot art, so the stacking rests on these
    // numbers and not on the order of the calls.
    REWARD_LAYER_SLOT = 0,
    REWARD_LAYER_ICON = 1,
    REWARD_LAYER_HIGHLIGHT = 2,
};
constexpr int32_t REWARD_LABEL_TEXT_STYLE = 19;
constexpr uint32_t REWARD_LABEL_COLOR = 0xFFFFFFFF;
constexpr int32_t REWARD_COUNT_TEXT_STYLE = 3;
constexpr float REWARD_COUNT_INSET = 8;
constexpr float REWARD_ICON_BORDER = 4;
constexpr Vec2 REWARD_SLOT_ART = {64, 64};
constexpr Vec2 REWARD_BACKDROP_SIZE = {512, 128};
constexpr Vec2 REWARD_DIVIDER_SIZE = {32, 32};

// Frame id 0 gives nullptr, so the result of GetChildFrame can be passed straight in. Any other id
// has to belong to a frame made with RewardItemProc, because its instance is taken as an
// IRewardItem.
Ui::Reward::IRewardItem* RewardSlotOf(uint32_t frameId) {
    return frameId ? CtlInstanceFromFrame<Ui::Reward::IRewardItem>(frameId) : nullptr;
}

}  // namespace

float RewardRowWidth(uint32_t count, float w) {
    // Without this exit, count - 1 would wrap around to 4294967295 for an empty row and give a
    // huge width.
    if (!count)
        return 0;
    // Three slots of 64 give 3 * 64 + 10 * 2 = 212.
    return std::max(0.0f, float(count) * w + REWARD_ITEM_GAP * float(count - 1));
}

float RewardRowLeft(float width, uint32_t count, float w) {
    // Three slots of 64 in a width of 300 start at (300 - 212) / 2 = 44. A row wider than the
    // space gives a negative edge and sticks out equally on both sides.
    return (width - RewardRowWidth(count, w)) / 2;
}

namespace Ui::Reward {

// ---- One slot ----

class CRewardItem final : public TFrame<CRewardItem, IRewardItem> {
public:
    // Every slot starts out clickable; CGuaranteedRewards::AddItem narrows the mask once
    // FrameCreate has returned.
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), REWARD_SLOT_MOUSE); }

    const Content::IItemDef* GetItemDef() const override { return m_itemDef; }

    // Reports the slot's whole area in screen coordinates, so the caller can use it outside this
    // frame. It reflects the size and position at the time of the call, so it should be read after
    // layout.
    void GetIcon(RewardIconInfo* info) const override {
        ASSERTMSG(info, "info");
        if (!info)
            return;
        const Vec2 size = FrameGetSize(ThisFrame());
        info->rect = FrameLocalToScreenRect(ThisFrame(), {0, 0, size.x, size.y});
        info->itemDef = m_itemDef;
    }

    // The number is a child frame that exists only for a count of 2 or more. Going from 1 to 2
    // creates it, 2 to 5 reuses it with new text, and 5 to 0 destroys it.
    void SetItem(const Content::IItemDef* itemDef, uint32_t count) override {
        m_itemDef = itemDef;
        m_count = count;
        const uint32_t text = GetChildFrame(REWARD_ITEM_CHILD_COUNT);
        if (count >= 2) {
            const uint32_t shown = text ? text : CreateCountText();
            if (shown)
                CtlTextSetCodedText(shown, TextFormat(REWARD_TEXT_COUNT, TEXT_PARAM_NUMERIC1, count, TEXT_PARAM_END));
        } else if (text) {
            FrameDestroy(text);
        }
        FrameInvalidate(ThisFrame());
    }

    // Changes only this slot's own flag and asks for a repaint. That no other slot stays selected
    // is ensured by CSelectableRewards::OnItemClicked.
    void SetSelected(bool on) override {
        m_flags = on ? m_flags | REWARD_ITEM_FLAG_SELECTED : m_flags & ~REWARD_ITEM_FLAG_SELECTED;
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        ASSERTMSG(m_itemDef, "m_itemDef");
        const char16_t* icon = m_itemDef ? m_itemDef->GetFileIcon().GetStr() : nullptr;
        if (icon && *icon) {
            FrameContentParams params;
            params.Init();
            // The border scales with the painted width: 4 for a slot 64 wide, 8 for one 128 wide.
            // The same value is used vertically.
            const float border = REWARD_ICON_BORDER * (rect.x1 - rect.x0) / REWARD_SLOT_ART.x;
            const FrameRect inner = {rect.x0 + border, rect.y0 + border, rect.x1 - border, rect.y1 - border};
            UiArtDrawNamedQuad(ThisFrame(), icon, REWARD_ICON_SHADER, REWARD_SLOT_ART, params, inner,
                               REWARD_LAYER_ICON);
        }
        RewardDrawArt(ThisFrame(), REWARD_ART_SLOT, REWARD_SLOT_ART, rect, REWARD_LAYER_SLOT);
        // A guaranteed slot is highlighted all the time in its own colour. A selectable one is
        // highlighted only while it is selected or under the mouse, which is why both of those
        // changes invalidate the frame.
        if (!IsSelectable())
            RewardDrawArt(ThisFrame(), REWARD_ART_HIGHLIGHT, REWARD_SLOT_ART, rect, REWARD_LAYER_HIGHLIGHT,
                          REWARD_COLOR_GUARANTEED);
        else if (IsSelected() || FrameIsMouseOver(ThisFrame()))
            RewardDrawArt(ThisFrame(), REWARD_ART_HIGHLIGHT, REWARD_SLOT_ART, rect, REWARD_LAYER_HIGHLIGHT,
                          REWARD_COLOR_SELECTABLE);
    }

    // Button 0 selects a selectable slot that is not selected yet.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        // Pressing the selected slot again stops here, so it neither repeats the sound nor reports
        // a change.
        if (!mouse || mouse->button != 0 || !IsSelectable() || IsSelected())
            return;
        // The flag is set before the row is told; the row then clears the previous slot and sets
        // this flag once more, which changes nothing.
        SetSelected(true);
        NotifyTarget(&IRewardItemNotify::OnItemClicked, ThisFrame(), m_itemDef);
    }

    // The tool tip always describes one item.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A null param opens no tool tip and only leads to the repaint below.
        if (param && m_itemDef) {
            ToolTip::ItemToolTipData data;
            data.count = 1;
            data.itemDef = m_itemDef;
            ToolTip::ItemToolTipOpen(ThisFrame(), REWARD_ITEM_CHILD_TOOL_TIP, data, true);
        }
        // The highlight depends on FrameIsMouseOver at paint time, so the slot has to be repainted
        // whenever the hover state changes.
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t text = GetChildFrame(REWARD_ITEM_CHILD_COUNT);
        if (!text)
            return;
        // Here y grows upwards, so y1 is the top edge. Taking 8 off x1 and y1 keeps the number
        // away from the top right corner of the slot.
        FrameRect rect = RewardSizedRect(param);
        FrameRect margins = {rect.x0, rect.y0, rect.x1 - REWARD_COUNT_INSET, rect.y1 - REWARD_COUNT_INSET};
        FrameSetMargins(text, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        RewardAnswerSize(param, {REWARD_ITEM_SIZE, REWARD_ITEM_SIZE});
    }

    uint32_t GetCount() const { return m_count; }

private:
    bool IsSelectable() const { return FrameTestStyles(ThisFrame(), REWARD_ITEM_STYLE_SELECTABLE) != 0; }
    bool IsSelected() const { return (m_flags & REWARD_ITEM_FLAG_SELECTED) != 0; }

    // Called by SetItem only when no count text exists yet, so the child code is free. It returns
    // 0 when the frame could not be made, and SetItem then sets no text.
    uint32_t CreateCountText() const {
        const uint32_t text =
            FrameCreate(ThisFrame(), REWARD_COUNT_STYLE, REWARD_ITEM_CHILD_COUNT, CtlTextFrameProc, nullptr);
        if (text) {
            CtlTextSetStyle(text, REWARD_COUNT_TEXT_STYLE);
            // The slot under the number takes the clicks.
            FrameEnableMouse(text, 0);
        }
        // The number gets its margins only in the FRAME_MSG_SIZED handler, so a text added to a
        // slot that is already laid out needs another layout pass to be placed.
        FrameInvalidateLayout(ThisFrame());
        return text;
    }

    uint32_t m_count = 0;
    // Holds REWARD_ITEM_FLAG_SELECTED. Whether the slot can be selected at all is a frame style,
    // fixed when the slot is created.
    uint32_t m_flags = 0;
    // Not owned: the slot never frees it, so the definition has to outlive the slot or be replaced
    // through SetItem.
    const Content::IItemDef* m_itemDef = nullptr;
};

// ---- The rows ----

// What both rows share: the slots in child-code order from the left,
// REWARD_ITEM_GAP apart, aligned with the top.
template <class C, class I>
class TRewardRow : public TFrame<C, I>, public IRewardItemNotify {
public:
    // Adds up what the slots themselves ask for and takes the tallest as the height. Three slots
    // of 64 x 64 answer 212 x 64, and an empty row answers 0 x 0.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float width = 0;
        float height = 0;
        for (uint32_t code = 0; code < m_count; ++code) {
            const uint32_t slot = this->GetChildFrame(code);
            ASSERTMSG(slot, "frameId");
            const Vec2 size = slot ? FrameGetNativeSize(slot) : Vec2{0, 0};
            width += size.x;
            height = std::max(height, size.y);
        }
        // The check keeps m_count - 1 from wrapping around when the row is empty.
        if (m_count)
            width += REWARD_ITEM_GAP * float(m_count - 1);
        RewardAnswerSize(param, {std::max(0.0f, width), height});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const FrameRect rect = RewardSizedRect(param);
        const uint32_t first = this->GetChildFrame(0);
        const float w = first ? FrameGetNativeSize(first).x : REWARD_ITEM_SIZE;
        // RowInset comes from the derived class through the static cast, without a virtual call.
        // It gets the first slot's width as w, so centring is exact only while the slots are
        // equally wide.
        float x = rect.x0 + static_cast<C*>(this)->RowInset(rect.x1 - rect.x0, w);
        for (uint32_t code = 0; code < m_count; ++code) {
            const uint32_t slot = this->GetChildFrame(code);
            ASSERTMSG(slot, "frameId != 0");
            if (!slot)
                continue;
            // Each slot keeps its native size. Starting at x = 0, slots of 64 land at 0, 74 and
            // 148, their tops on rect.y1.
            const Vec2 size = FrameGetNativeSize(slot);
            FrameSetPosAndSize(slot, {x, rect.y1 - size.y}, size);
            x += size.x + REWARD_ITEM_GAP;
        }
    }

protected:
    // A slot of the next child code; its frame, 0 when it could not be made.
    uint32_t AddSlot(const Content::IItemDef* itemDef, uint32_t count, uint32_t style) {
        // Converted to the interface before it is passed on, because the row has several bases and
        // its IRewardItemNotify part may lie at another address than this.
        IRewardItemNotify* notify = this;
        const uint32_t slot = FrameCreate(this->ThisFrame(), style, m_count, RewardItemProc, notify);
        if (!slot)
            return 0;
        // Counted only after the frame exists, so the child codes run from 0 to m_count - 1
        // without holes. The loops over the slots and the check in OnItemClicked rely on that.
        ++m_count;
        if (IRewardItem* item = RewardSlotOf(slot))
            item->SetItem(itemDef, count);
        FrameInvalidateNativeSize(this->ThisFrame());
        return slot;
    }

    // Both the number of slots and the child code the next one will get.
    uint32_t m_count = 0;
};

class CGuaranteedRewards final : public TRewardRow<CGuaranteedRewards, IGuaranteedRewards> {
public:
    void AddItem(const Content::IItemDef* itemDef, uint32_t count) override {
        if (const uint32_t slot = AddSlot(itemDef, count, REWARD_SLOT_STYLE))
            FrameEnableMouse(slot, REWARD_GUARANTEED_MOUSE);
    }

    // Appends in child-code order and keeps what the vector already holds, so guaranteed and
    // selected icons can be gathered in one vector.
    void GetIcons(RewardIcons* rewards) const override {
        ASSERTMSG(rewards, "rewards");
        if (!rewards)
            return;
        rewards->reserve(rewards->size() + m_count);
        for (uint32_t code = 0; code < m_count; ++code) {
            const IRewardItem* item = RewardSlotOf(GetChildFrame(code));
            ASSERTMSG(item, "frameId");
            if (!item)
                continue;
            // The entry is added only once the slot is known to exist, so a missing slot leaves no
            // blank icon behind.
            item->GetIcon(&rewards->emplace_back());
        }
    }

    // Its slots are not selectable.
    void OnItemClicked(uint32_t, uint32_t, const Content::IItemDef*) override {}

    static float RowInset(float, float) { return 0; }
};

class CSelectableRewards final : public TRewardRow<CSelectableRewards, ISelectableRewards> {
public:
    // The style is what makes a slot selectable: it lets the mouse handler accept the press and
    // picks the highlight colour.
    void AddItem(const Content::IItemDef* itemDef, uint32_t count) override {
        AddSlot(itemDef, count, REWARD_SLOT_STYLE | REWARD_ITEM_STYLE_SELECTABLE);
    }

    // Appends one icon, or nothing while no slot is selected.
    void GetSelectedIcon(RewardIcons* rewards) const override {
        ASSERTMSG(rewards, "rewards");
        const IRewardItem* item = Selected();
        if (!rewards || !item)
            return;
        item->GetIcon(&rewards->emplace_back());
    }

    const Content::IItemDef* GetSelectedItem() const override {
        const IRewardItem* item = Selected();
        return item ? item->GetItemDef() : nullptr;
    }

    // With no slots there is nothing to pick and the choice is reported at once. A single slot is
    // picked on the player's behalf, through the same path as a click, so it also plays the sound.
    // With two or more the row stays silent until a click.
    void Finish() override {
        if (m_count == 0) {
            NotifyTarget(&ISelectableRewardsNotify::OnSelectionChanged);
            return;
        }
        if (m_count != 1)
            return;
        const uint32_t slot = GetChildFrame(0);
        ASSERTMSG(slot, "frameId");
        const IRewardItem* item = RewardSlotOf(slot);
        if (item)
            OnItemClicked(0, slot, item->GetItemDef());
    }

    void OnItemClicked(uint32_t childCode, uint32_t, const Content::IItemDef*) override {
        if (childCode >= m_count)
            return;
        // Selected() still means the old pick here, so this has to run before m_selected changes.
        // Going from slot 1 to slot 2 clears slot 1, stores 2 and then marks slot 2.
        if (IRewardItem* previous = Selected(); previous && m_selected != childCode)
            previous->SetSelected(false);
        m_selected = childCode;
        // A clicked slot has already marked itself, but one picked by Finish has not.
        if (IRewardItem* item = Selected())
            item->SetSelected(true);
        AuPlayUiSound(REWARD_SOUND_SELECT);
        NotifyTarget(&ISelectableRewardsNotify::OnSelectionChanged);
    }

    // The row is centred in the list.
    float RowInset(float width, float w) const { return RewardRowLeft(width, m_count, w); }

private:
    IRewardItem* Selected() const {
        return m_selected == REWARD_SELECTION_NONE ? nullptr : RewardSlotOf(GetChildFrame(m_selected));
    }

    // Child code of the picked slot, REWARD_SELECTION_NONE until the first pick. It has to agree
    // with the one slot whose selected flag is set.
    uint32_t m_selected = REWARD_SELECTION_NONE;
};

// ---- The container ----

class CRewardItems final : public TFrame<CRewardItems, IRewardItems>, public ISelectableRewardsNotify {
public:
    void AddGuaranteedItem(const Content::IItemDef* itemDef, uint32_t count) override {
        ASSERTMSG(itemDef, "itemDef");
        // Refusing before the row is created matters: an empty row would still count in NativeSize
        // and bring in the gap between the rows.
        if (!itemDef)
            return;
        uint32_t list = GetChildFrame(REWARD_ITEMS_CHILD_GUARANTEED);
        if (!list) {
            list = FrameCreate(ThisFrame(), REWARD_LIST_STYLE, REWARD_ITEMS_CHILD_GUARANTEED, RewardGuaranteedProc,
                               nullptr);
            FrameInvalidateNativeSize(ThisFrame());
        }
        if (IGuaranteedRewards* rewards = list ? CtlInstanceFromFrame<IGuaranteedRewards>(list) : nullptr)
            rewards->AddItem(itemDef, count);
    }

    void AddSelectableItem(const Content::IItemDef* itemDef, uint32_t count) override {
        ASSERTMSG(itemDef, "itemDef");
        if (!itemDef)
            return;
        uint32_t list = GetChildFrame(REWARD_ITEMS_CHILD_SELECTABLE);
        if (!list) {
            ISelectableRewardsNotify* notify = this;
            list = FrameCreate(ThisFrame(), REWARD_LIST_STYLE, REWARD_ITEMS_CHILD_SELECTABLE, RewardSelectableProc,
                               notify);
            // The label is made along with the row, so a container with only guaranteed items has
            // none.
            CreateLabel();
            FrameInvalidateNativeSize(ThisFrame());
        }
        if (ISelectableRewards* rewards = Selectable())
            rewards->AddItem(itemDef, count);
    }

    void GetGuaranteedIcons(RewardIcons* rewards) const override {
        const uint32_t list = GetChildFrame(REWARD_ITEMS_CHILD_GUARANTEED);
        if (const IGuaranteedRewards* guaranteed = list ? CtlInstanceFromFrame<IGuaranteedRewards>(list) : nullptr)
            guaranteed->GetIcons(rewards);
    }

    void GetSelectedIcon(RewardIcons* rewards) const override {
        if (const ISelectableRewards* selectable = Selectable())
            selectable->GetSelectedIcon(rewards);
    }

    const Content::IItemDef* GetSelectedItem() const override {
        const ISelectableRewards* selectable = Selectable();
        return selectable ? selectable->GetSelectedItem() : nullptr;
    }

    // Without a selectable row the choice is complete right away; otherwise the row decides.
    void FinishItems() override {
        if (ISelectableRewards* selectable = Selectable())
            selectable->Finish();
        else
            NotifyTarget(&IRewardItemsNotify::OnChoiceReady);
    }

    // Runs for each new pick, so the target can hear OnChoiceReady several times as the player
    // changes their mind.
    void OnSelectionChanged(uint32_t) override { NotifyTarget(&IRewardItemsNotify::OnChoiceReady); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // The backdrop is centred on the part below the label. With a height of 200 and a label 20
        // high, 15 + 20 go to the label and the centre lies 82.5 above the bottom.
        const float below = paint->height - LabelTakes();
        const Vec2 centre = {paint->x0 + paint->width / 2, paint->y0 + below / 2};
        RewardDrawArt(ThisFrame(), REWARD_ART_ITEMS_BACKDROP, REWARD_BACKDROP_SIZE,
                      RewardRectAround(centre, REWARD_BACKDROP_SIZE), 0);
        const uint32_t guaranteed = GetChildFrame(REWARD_ITEMS_CHILD_GUARANTEED);
        const uint32_t selectable = GetChildFrame(REWARD_ITEMS_CHILD_SELECTABLE);
        if (!guaranteed || !selectable)
            return;
        // The rows' rectangles are converted from the screen to this frame, where the drawing
        // takes place. The divider then sits midway between the left row's right edge and the
        // right row's left edge, and is drawn only when both rows exist.
        const FrameRect left = FrameScreenToLocalRect(ThisFrame(), FrameGetRect(guaranteed));
        const FrameRect right = FrameScreenToLocalRect(ThisFrame(), FrameGetRect(selectable));
        const Vec2 between = {(left.x1 + right.x0) / 2, (left.y0 + right.y1) / 2};
        RewardDrawArt(ThisFrame(), REWARD_ART_DIVIDER, REWARD_DIVIDER_SIZE,
                      RewardRectAround(between, REWARD_DIVIDER_SIZE), 1);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        FrameRect rect = RewardSizedRect(param);
        // Centres the band of rows: two guaranteed and three selectable slots need 138 + 32 + 212
        // = 382, so a width of 600 leaves 109 on each side.
        const float inset = ((rect.x1 - rect.x0) - NativeSize().x) / 2;
        if (const uint32_t label = GetChildFrame(REWARD_ITEMS_CHILD_LABEL)) {
            // The label is placed first and uses up height from the shared rect, so the rows below
            // are laid out in what remains.
            rect.y1 -= REWARD_ITEMS_LABEL_GAP;
            FrameSetMargins(label, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y,
                            &rect, nullptr);
        }
        rect.x0 += inset;
        rect.x1 -= inset;
        const uint32_t guaranteed = GetChildFrame(REWARD_ITEMS_CHILD_GUARANTEED);
        const uint32_t selectable = GetChildFrame(REWARD_ITEMS_CHILD_SELECTABLE);
        if (guaranteed && selectable) {
            // Each row works on its own copy, because placing one consumes width that the other
            // must still see. As the band is exactly as wide as both rows and the gap,
            // REWARD_ITEMS_LIST_GAP remains between them.
            FrameRect left = rect;
            FrameSetMargins(guaranteed, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_X,
                            &left, nullptr);
            FrameRect right = rect;
            FrameSetMargins(selectable, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_X,
                            &right, nullptr);
        } else if (const uint32_t only = guaranteed ? guaranteed : selectable) {
            FrameSetMargins(only, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_TOP, &rect, nullptr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        RewardAnswerSize(param, NativeSize());
    }

private:
    // Looks the row up by child code on each call; nullptr means no selectable item has been
    // added.
    ISelectableRewards* Selectable() const {
        const uint32_t list = GetChildFrame(REWARD_ITEMS_CHILD_SELECTABLE);
        return list ? CtlInstanceFromFrame<ISelectableRewards>(list) : nullptr;
    }

    void CreateLabel() const {
        CtlTextRecord record{TextGetCoded(REWARD_TEXT_CHOOSE_ONE)};
        const uint32_t label =
            FrameCreate(ThisFrame(), REWARD_LABEL_STYLE, REWARD_ITEMS_CHILD_LABEL, CtlTextFrameProc, &record);
        if (ICtlText* text = label ? CtlInstanceFromFrame<ICtlText>(label) : nullptr) {
            text->SetStyle(REWARD_LABEL_TEXT_STYLE);
            text->SetTextColor(REWARD_LABEL_COLOR);
        }
    }

    // The label's share of the height: the gap above it and its height.
    float LabelTakes() const {
        const uint32_t label = GetChildFrame(REWARD_ITEMS_CHILD_LABEL);
        // Also 0 when the label could not be created, so the layout then simply reserves no space
        // for it.
        return label ? REWARD_ITEMS_LABEL_GAP + FrameGetNativeSize(label).y : 0;
    }

    // The gap counts only when both rows exist. The label adds to the height but not to the width,
    // so a label wider than the rows does not widen the band.
    Vec2 NativeSize() const {
        const uint32_t guaranteed = GetChildFrame(REWARD_ITEMS_CHILD_GUARANTEED);
        const uint32_t selectable = GetChildFrame(REWARD_ITEMS_CHILD_SELECTABLE);
        const Vec2 left = guaranteed ? FrameGetNativeSize(guaranteed) : Vec2{0, 0};
        const Vec2 right = selectable ? FrameGetNativeSize(selectable) : Vec2{0, 0};
        const float gap = guaranteed && selectable ? REWARD_ITEMS_LIST_GAP : 0;
        return {left.x + gap + right.x, std::max(left.y, right.y) + LabelTakes()};
    }
};

}  // namespace Ui::Reward

// The four procs here forward each message to the FrameProc of their class. The code above creates
// rows and slots through these free functions.
void RewardItemsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Reward::CRewardItems::FrameProc(hdr, param, out);
}

void RewardGuaranteedProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Reward::CGuaranteedRewards::FrameProc(hdr, param, out);
}

void RewardSelectableProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Reward::CSelectableRewards::FrameProc(hdr, param, out);
}

void RewardItemProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Reward::CRewardItem::FrameProc(hdr, param, out);
}
