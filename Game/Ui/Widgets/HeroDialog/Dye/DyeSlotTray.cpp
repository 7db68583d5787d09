/*
 * Shows the armour worn in one equipment slot as a tray of patches, one for each colour channel
 * the armour uses, and passes clicks on them to the dye layout and the favourites. The tray finds
 * the worn piece through the dye service's character, makes the patches, and makes them anew when
 * the inventory reports a change in its slot. A patch stores only its channel; it asks the tray
 * for the equipment slot and the layout for the dye each time it paints. A changed layout
 * therefore needs just a repaint, while changed armour needs a rebuild.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeSlotTray.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/CompositeData.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Dye/DyeManager.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeArrange.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeService.h"

namespace Ui::Dye {

namespace {

// The two REGD bits record which listener lists hold the patch, so that each is left once. The
// layout bit also decides whether the patch may still use the layout.
enum : uint32_t {
    DYE_SLOT_FLAG_LAYOUT_REGD = 1u << 0,
    DYE_SLOT_FLAG_MANAGER_REGD = 1u << 1,
    DYE_SLOT_FLAG_CURSOR_OVER = 1u << 2,
};

constexpr uint32_t DYE_SLOT_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NOTIFY;
constexpr uint32_t DYE_SLOT_SHADER = 1;
// Button 0 is the left one and button 2 the right one.
constexpr uint32_t DYE_SLOT_BUTTON_APPLY = 0;
constexpr uint32_t DYE_SLOT_BUTTON_FAVORITE = 2;
constexpr uint32_t DYE_SLOT_MOUSE = FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER;
constexpr Vec2 DYE_SLOT_HOVER_ART = {32, 32};
constexpr Vec2 DYE_TRAY_FRAME_ART = {128, 128};
// The part of the art that is laid on the tray, 62 of its 128 units each way; the rest of the
// frame art reaches beyond the tray's edges.
constexpr FrameRect DYE_TRAY_FRAME_IN_ART = {33, 33, 95, 95};
constexpr float DYE_TRAY_INSET = 1;
// Adding and removing the inventory listener must pass the same tag.
constexpr const char* DYE_TRAY_MODULE = __FILE__;

// The armour worn in the equipment slot by the dye service's character.
ItemClient::CItem* DyeWornArmor(uint32_t equipSlot) {
    const IDyeManager* service = WidgetService();
    CharClient::CCharacter* character = service ? service->GetCharacter() : nullptr;
    CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    // The range check comes before the lookup because CHAR_EQUIP_SLOTS is in use here as the value
    // for no slot, by a new tray and by a patch without one.
    if (!inventory || equipSlot >= CHAR_EQUIP_SLOTS)
        return nullptr;
    ItemClient::CItem* item = inventory->GetEquippedItem(equipSlot);
    // An equipped item that is not armour counts as nothing worn.
    return item && item->GetItemArmor() ? item : nullptr;
}

// A token of 0 means there is no armour to ask about, and the tray makes no patches for it.
uint64_t DyeArmorToken(const ItemClient::CItem& item) {
    const ItemClient::IItemArmor* armor = item.GetItemArmor();
    return armor ? armor->GetCompositeToken() : 0;
}

void DyeSetCursor(uint32_t frameId, bool restoreMode) {
    DyeSetCursorArt(frameId, restoreMode ? DYE_ART_PATCH_CURSOR_RESTORE : DYE_ART_PATCH_CURSOR);
}

}  // namespace

// One colour channel's patch. The manager's notices change its cursor, the layout's notices
// repaint it, and each source has its own shutdown notice, so the two registrations are kept and
// dropped apart.
class CSlot final : public TFrame<CSlot, ISlot>, public IDyeManagerNotify, public IDyeLayoutNotify {
public:
    CSlot() {
        if (IDyeLayout* layout = WidgetLayout()) {
            layout->AddNotify(this);
            m_flags |= DYE_SLOT_FLAG_LAYOUT_REGD;
        }
        if (IDyeManager* service = WidgetService()) {
            service->AddNotify(this);
            m_flags |= DYE_SLOT_FLAG_MANAGER_REGD;
        }
    }
    ~CSlot() {
        UnsubscribeLayout();
        UnsubscribeService();
    }

    void SetColorSlot(uint32_t colorSlot) override {
        ASSERTMSG(colorSlot < ConstItem::COLOR_SLOTS, "colorSlot < ConstItem::COLOR_SLOTS");
        // A channel out of range is reported and then ignored, so the patch keeps the one it had
        // and later lookups stay in range.
        if (colorSlot >= ConstItem::COLOR_SLOTS)
            return;
        m_colorSlot = colorSlot;
        FrameInvalidate(ThisFrame());
    }

    uint32_t GetColorSlot() const override { return m_colorSlot; }

    // Returns 0 when there is nothing to show: no armour worn, or no layout to read. Paint takes 0
    // as the sign to draw nothing; an opaque black dye is 0xFF000000 and so is still drawn.
    uint32_t GetColor() const override {
        const uint32_t equipSlot = EquipSlot();
        const ItemClient::CItem* item = DyeWornArmor(equipSlot);
        const IDyeLayout* layout = (m_flags & DYE_SLOT_FLAG_LAYOUT_REGD) ? WidgetLayout() : nullptr;
        if (!item || !layout)
            return 0;
        // The same dye has a colour for each material, so the armour's mode for this channel must
        // be known before the dye is turned into a colour.
        const uint32_t mode = CpsIntGetColorChannelMode(m_colorSlot, WidgetRaceSex(), DyeArmorToken(*item));
        const Content::IColorDef* dye = layout->GetDye(equipSlot, m_colorSlot);
        // A channel the layout leaves undyed is shown in the default dye.
        if (!dye)
            dye = DyeGetDefault();
        return dye ? DyeArgb(DyeGetColorRgb(dye, DyeMaterialToIndex(mode), DyePaletteGet())) : 0;
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, DYE_SLOT_MOUSE);
        const IDyeManager* service = WidgetService();
        // Remove mode may already be on when the patch is made; the notices report only later
        // changes.
        DyeSetCursor(self, service && service->IsRemoveMode());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t color = GetColor();
        if (!color)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        const PatchArt art = DyePatchArt({rect.x1 - rect.x0, rect.y1 - rect.y0});
        const uint32_t self = ThisFrame();
        FrameContentParams params;
        params.Init();
        params.SetColor(color);
        // The patch art is turned in quarter steps chosen from the art's orientations, the channel
        // and the equipment slot.
        params.SetTextureMatrixAll(
            UiUvQuarterTurnMatrix(DyePatchQuarterTurns(art.orientations, m_colorSlot, EquipSlot())).data());
        UiArtDrawQuad(self, art.fileId, DYE_SLOT_SHADER, art.artSize, params, rect, 0);
        if (!(m_flags & DYE_SLOT_FLAG_CURSOR_OVER))
            return;
        FrameContentParams hover;
        hover.Init();
        // Opaque white leaves the hover art untinted, unlike the patch, which takes the dye's
        // colour.
        hover.SetColor(0xFFFFFFFF);
        UiArtDrawQuad(self, DYE_ART_PATCH_HOVER, DYE_SLOT_SHADER, DYE_SLOT_HOVER_ART, hover, rect, 1);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A null parameter means that the cursor has left.
        if (param)
            m_flags |= DYE_SLOT_FLAG_CURSOR_OVER;
        else
            m_flags &= ~DYE_SLOT_FLAG_CURSOR_OVER;
        FrameInvalidate(ThisFrame());
    }

    // Acts on release, and only when the cursor is still inside, so dragging off the patch cancels
    // the click. It also needs a live layout and armour still worn in the slot.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        IDyeLayout* layout = (m_flags & DYE_SLOT_FLAG_LAYOUT_REGD) ? WidgetLayout() : nullptr;
        const uint32_t equipSlot = EquipSlot();
        if (!mouse || !mouse->inside || !layout || !DyeWornArmor(equipSlot))
            return;
        const uint32_t self = ThisFrame();
        if (mouse->button == DYE_SLOT_BUTTON_APPLY) {
            layout->SetDye(equipSlot, m_colorSlot);
            // SetDye calls out to listeners, which may destroy this frame. The id was taken
            // beforehand, and nothing of the patch is touched after the call unless the id is
            // still valid.
            if (FrameIsValid(self))
                FrameInvalidate(self);
        } else if (mouse->button == DYE_SLOT_BUTTON_FAVORITE) {
            const Content::IColorDef* dye = layout->GetDye(equipSlot, m_colorSlot);
            IDyeFavorites* favorites = WidgetFavorites();
            // An undyed channel has no dye to toggle, even though it is painted in the default
            // dye.
            if (dye && favorites)
                favorites->ToggleFavorite(dye);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = DYE_SLOT_PATCH_SIZE;
        msg->answer[1] = DYE_SLOT_PATCH_SIZE;
    }

    // IDyeManagerNotify
    void OnRemoveModeBegin() override { DyeSetCursor(ThisFrame(), true); }
    void OnRemoveModeEnd() override { DyeSetCursor(ThisFrame(), false); }
    void OnDyeManagerShutdown() override { UnsubscribeService(); }

    // IDyeLayoutNotify
    void OnLayoutReverted() override { FrameInvalidate(ThisFrame()); }
    void OnLayoutCommitted() override { FrameInvalidate(ThisFrame()); }
    void OnLayoutChanged() override { FrameInvalidate(ThisFrame()); }
    // From here on GetColor returns 0 and clicks are ignored.
    void OnLayoutShutdown() override { UnsubscribeLayout(); }

private:
    // The slot is read from the tray each time rather than copied. Without a tray the answer is
    // one past the last slot, which DyeWornArmor refuses.
    uint32_t EquipSlot() const {
        const ISlotNotify* tray = GetNotifyTarget();
        return tray ? tray->GetEquipSlot() : CHAR_EQUIP_SLOTS;
    }

    void UnsubscribeLayout() {
        if (!(m_flags & DYE_SLOT_FLAG_LAYOUT_REGD))
            return;
        // Cleared before the call, so the destructor does not leave the list a second time after a
        // shutdown.
        m_flags &= ~DYE_SLOT_FLAG_LAYOUT_REGD;
        if (IDyeLayout* layout = WidgetLayout())
            layout->RemoveNotify(this);
    }

    void UnsubscribeService() {
        if (!(m_flags & DYE_SLOT_FLAG_MANAGER_REGD))
            return;
        m_flags &= ~DYE_SLOT_FLAG_MANAGER_REGD;
        if (IDyeManager* service = WidgetService())
            service->RemoveNotify(this);
    }

    uint32_t m_colorSlot = 0;
    uint32_t m_flags = 0;
};

// The tray's patches have the child codes 0 up to the patch count without gaps, while their
// channels may have gaps: gloves that use channels 0 and 2 get patches 0 and 1.
class CDyeSlotTray final : public TFrame<CDyeSlotTray, IDyeSlotTray>, public ISlotNotify,
                           public CharClient::IInventoryNotify {
public:
    // The tray follows the inventory of the character whose armour it
    // shows: the dye service's.
    CDyeSlotTray() {
        const IDyeManager* service = WidgetService();
        CharClient::CCharacter* character = service ? service->GetCharacter() : nullptr;
        // The pointer is kept so that the listener is later removed from the same inventory it was
        // added to.
        m_inventory = character ? character->GetInventory() : nullptr;
        if (m_inventory)
            m_inventory->AddNotify(this, DYE_TRAY_MODULE);
    }
    ~CDyeSlotTray() { Unsubscribe(); }

    // Also serves as the rebuild: calling it with the current slot destroys the patches and makes
    // them from what is worn now.
    void SetEquipSlot(uint32_t equipSlot) override {
        const uint32_t self = ThisFrame();
        for (uint32_t code = 0; code < DYE_TRAY_MAX_PATCHES; ++code)
            if (const uint32_t patch = GetChildFrame(code))
                FrameDestroy(patch);
        // The count, the slot and the layout request are all settled before the early return, so
        // an emptied slot reports 0 patches.
        m_numSlots = 0;
        m_equipSlot = equipSlot;
        FrameInvalidateLayout(self);
        // An empty slot (the armour was just taken off) shows no patches.
        const ItemClient::CItem* item = DyeWornArmor(equipSlot);
        if (!item)
            return;
        const uint64_t raceSex = WidgetRaceSex();
        const uint64_t token = DyeArmorToken(*item);
        for (uint32_t channel = 0; channel < ConstItem::COLOR_SLOTS; ++channel) {
            if (!token || !CpsIntIsColorChannelUsed(channel, raceSex, token))
                continue;
            // The count is the child code, which the sized handler uses as the index of the
            // patch's rectangle. The cast matters: the parameter travels as a plain pointer, and
            // in a class with several bases the ISlotNotify part can lie at another address than
            // the object.
            const uint32_t patch = FrameCreate(self, DYE_SLOT_STYLE, m_numSlots, DyeSlotProc, static_cast<ISlotNotify*>(this));
            // A patch that could not be made does not advance the count, so the codes stay without
            // gaps.
            if (!patch)
                continue;
            CtlInstanceFromFrame<ISlot>(patch)->SetColorSlot(channel);
            ++m_numSlots;
        }
    }

    uint32_t GetEquipSlot() const override { return m_equipSlot; }
    uint32_t GetSlotCount() const override { return m_numSlots; }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        const uint32_t self = ThisFrame();
        UiCommonDrawSolid(self, rect, 0, DYE_SLOT_TRAY_BACKDROP);
        // The frame art is fitted to a rectangle one unit larger on each side: a tray from 0 to 64
        // gives -1 to 65.
        const FrameRect grown = {rect.x0 - 1, rect.y0 - 1, rect.x1 + 1, rect.y1 + 1};
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(self, DYE_ART_TRAY_FRAME, DYE_SLOT_SHADER, DYE_TRAY_FRAME_ART, params,
                      UiImageRectForSubRect(grown, DYE_TRAY_FRAME_ART, DYE_TRAY_FRAME_IN_ART), 1);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const FrameRect inner = {DYE_TRAY_INSET, DYE_TRAY_INSET, sized->width - DYE_TRAY_INSET,
                                 sized->height - DYE_TRAY_INSET};
        // A tray too small for its insets leaves the patches where they are: a width of 2 gives an
        // inner rectangle from 1 to 1.
        if (inner.x1 <= inner.x0 || inner.y1 <= inner.y0)
            return;
        const TrayPlacement placement = DyeTrayPlacePatches(m_numSlots, inner);
        for (uint32_t i = 0; i < placement.count; ++i)
            if (const uint32_t patch = GetChildFrame(i))
                FrameSetRect(patch, placement.rects[i]);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = DYE_SLOT_TRAY_SIZE;
        msg->answer[1] = DYE_SLOT_TRAY_SIZE;
    }

    // CharClient::IInventoryNotify: the piece in the tray's slot changed.
    void OnItemEquipped(CharClient::CCharacter*, uint32_t equipSlot) override { RebuildFor(equipSlot); }
    void OnItemUnequipped(CharClient::CCharacter*, ItemClient::CItem*, uint32_t equipSlot) override {
        RebuildFor(equipSlot);
    }
    void OnItemTransmuted(CharClient::CCharacter*, ItemClient::IItem* item) override {
        // Only a worn item has an equipment slot to compare, so the location type is checked
        // before the slot is read.
        if (!item || item->GetLocationType() != ConstItem::LOCATION_EQUIPMENT)
            return;
        ItemClient::ItemInventoryLocation location{};
        item->GetEquipmentLocation(&location);
        RebuildFor(location.slot);
    }
    // The pointer must go now, or the destructor would call into an inventory that no longer
    // exists.
    void OnInventoryDestroyed(CharClient::CCharacter*) override { Unsubscribe(); }

private:
    // Changes in other slots are ignored, so new gloves do not rebuild the helm's patches.
    void RebuildFor(uint32_t equipSlot) {
        if (equipSlot == m_equipSlot)
            SetEquipSlot(m_equipSlot);
    }

    // The pointer itself marks the registration; once it is null, further calls do nothing.
    void Unsubscribe() {
        if (!m_inventory)
            return;
        m_inventory->RemoveNotify(this, DYE_TRAY_MODULE);
        m_inventory = nullptr;
    }

    CharClient::CInventory* m_inventory = nullptr;
    // Until SetEquipSlot is called the tray stands for no slot and shows no patches.
    uint32_t m_equipSlot = CHAR_EQUIP_SLOTS;
    uint32_t m_numSlots = 0;
};

}  // namespace Ui::Dye

// The parameter at creation must be the owning tray as an ISlotNotify pointer.
void DyeSlotProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Dye::CSlot::FrameProc(hdr, param, out);
}

void DyeSlotTrayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Dye::CDyeSlotTray::FrameProc(hdr, param, out);
}
