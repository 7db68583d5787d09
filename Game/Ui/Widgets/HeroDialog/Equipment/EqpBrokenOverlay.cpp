// The broken-equipment overlay of the HUD, its tool tip and the tool tip's
// paper-doll figure.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpBrokenOverlay.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"

#include <algorithm>

namespace {

// Watches the controlled character's inventory and turns the wear of its equipped items into an
// icon, chat lines, an attention animation and a coloured figure. Wear is not cached: the summary
// and slot helpers read the inventory afresh whenever visibility, art, texts or colours are
// chosen, so an inventory event only has to show, hide or invalidate. The icon creates the tool
// tip on hover and the tool tip creates the figure, and each looks up the inventory itself instead
// of getting it from its parent. The icon and the figure register for events separately; in both,
// a non-null m_inventory means a registration is held, so it is cleared only together with
// RemoveNotify.
constexpr const char* EQP_BROKEN_MODULE = "EqpBrokenOverlay";
constexpr uint32_t EQP_BROKEN_SHADER = 1;
constexpr Vec2 EQP_BROKEN_ICON_ART_SIZE = {32, 32};
// Serves both as the divisor for the cell rectangles and as the size given when the sheet is
// drawn, so the cells in EQP_BROKEN_DOLL_TABLE must be measured on a sheet of this size.
constexpr Vec2 EQP_BROKEN_SHEET_SIZE = {256, 128};
// The chat line's display type.
constexpr uint32_t EQP_BROKEN_CHAT_DISPLAY = 0;
// The attention animation: a second's glow, above everything.
constexpr uint32_t EQP_BROKEN_ATTENTION_STYLE = ATTENTION_STYLE_GLOW_1S;
constexpr int32_t EQP_BROKEN_ATTENTION_LAYER = 0x7FFFFFFF;
// The tool tip's children and their looks.
constexpr uint32_t EQP_BROKEN_TIP_CHILD_DOLL = 0;
// The tool tip finds its children again by these codes when it is laid out and measured, so
// creation and layout must use the same ones.
constexpr uint32_t EQP_BROKEN_TIP_CHILD_TITLE = 1;
constexpr uint32_t EQP_BROKEN_TIP_CHILD_BODY = 2;
constexpr uint32_t EQP_BROKEN_TIP_DOLL_STYLE = 0x80;
constexpr uint32_t EQP_BROKEN_TIP_TEXT_STYLE = 0xB0;
constexpr int32_t EQP_BROKEN_TIP_TITLE_TEXT_STYLE = 21;
constexpr int32_t EQP_BROKEN_TIP_BODY_TEXT_STYLE = 22;

// The controlled character's inventory; null without either.
CharClient::CInventory* EqpBrokenControlledInventory(CharClient::CCharacter** character) {
    // The out parameter is written on every path, null included, so a caller may test it without
    // having set it first. A character without an inventory yields the character and a null
    // result, which lets the overlay wait for the inventory.
    CharClient::CContext* characters = CharClientContext();
    *character = characters ? characters->GetControlledCharacter() : nullptr;
    return *character ? (*character)->GetInventory() : nullptr;
}

// Packs alpha into the top byte, then red, green and blue: the broken colour {178, 0, 0, 255}
// becomes 0xFFB20000. The casts come before the shifts because a uint8_t would otherwise promote
// to a signed int, and 255 << 24 does not fit in one.
uint32_t EqpBrokenArgb(const EqpWearColor& color) {
    return uint32_t(color.a) << 24 | uint32_t(color.r) << 16 | uint32_t(color.g) << 8 | color.b;
}

// The cell's texture rectangle on the sheet (v from the bottom), mirrored
// when flipped.
FrameRect EqpBrokenCellUv(const EqpBrokenDollPiece& piece, bool flipped) {
    // The table counts y downwards from the sheet's top while v counts upwards, hence the
    // subtractions from sheet.y. The chest cell at {0, 0}, 64 x 64, gives u 0 to 0.25 and v 0.5 to
    // 1; flipped, only the two u values change places, to 0.25 and 0.
    const Vec2 sheet = EQP_BROKEN_SHEET_SIZE;
    const float u0 = piece.cellOrigin.x / sheet.x;
    const float u1 = (piece.cellOrigin.x + piece.cellSize.x) / sheet.x;
    const float vTop = (sheet.y - piece.cellOrigin.y) / sheet.y;
    const float vBottom = (sheet.y - piece.cellOrigin.y - piece.cellSize.y) / sheet.y;
    return flipped ? FrameRect{u1, vBottom, u0, vTop} : FrameRect{u0, vBottom, u1, vTop};
}

}  // namespace

// Sheet cells: row one holds cells 0, 1 (64 x 64) and 2 (128 x 64), row
// two cells 3 (128 x 64), 4 and 5 (64 x 64). The figure's centre line is
// x = 65; a mirrored piece's left copy ends on it.
const EqpBrokenDollPiece EQP_BROKEN_DOLL_TABLE[EQP_BROKEN_DOLL_PIECES] = {
    {1, {0, 64}, {128, 64}, {1, 60}, false},    // back: cell 3
    {2, {0, 0}, {64, 64}, {1, 64}, true},       // chest: cell 0
    {3, {128, 64}, {64, 64}, {1, 196}, true},   // feet: cell 4
    {4, {64, 0}, {64, 64}, {33, 112}, false},   // hands: cell 1
    {5, {128, 0}, {128, 64}, {1, 0}, false},    // head: cell 2
    {6, {192, 64}, {64, 64}, {1, 132}, true},   // legs: cell 5
};

// An empty slot and any value outside the enumeration both take the default grey. Intact and grey
// pieces are slightly transparent (alpha 204 of 255), so damaged and broken ones stand out.
EqpWearColor EqpBrokenWearColor(uint32_t wear) {
    switch (wear) {
        case EQP_WEAR_BROKEN: return {178, 0, 0, 255};
        case EQP_WEAR_DAMAGED: return {255, 174, 0, 255};
        case EQP_WEAR_INTACT: return {65, 196, 72, 204};
        default: return {128, 128, 128, 204};
    }
}

// The clamp makes every bind state above 2 read as broken. It also keeps a worn item from ever
// returning 3, which would be taken for an empty slot.
uint32_t EqpBrokenSlotWear(const CharClient::IInventory* inventory, uint32_t equipSlot) {
    const ItemClient::CItem* item = inventory ? inventory->GetEquippedItem(equipSlot) : nullptr;
    return item ? std::min<uint32_t>(item->GetBindState(), EQP_WEAR_BROKEN) : EQP_WEAR_EMPTY;
}

// The two flags are independent: one broken and one damaged piece set both, and the callers let
// broken win. Empty slots set neither, so a null inventory, whose slots all read as empty, gives
// false for both.
EqpBrokenSummary EqpBrokenSummarize(const CharClient::IInventory* inventory) {
    EqpBrokenSummary summary = {false, false};
    for (uint32_t slot = 0; slot < EQP_BROKEN_WATCHED_SLOTS; ++slot) {
        const uint32_t wear = EqpBrokenSlotWear(inventory, slot);
        summary.anyBroken |= wear == EQP_WEAR_BROKEN;
        summary.anyDamaged |= wear == EQP_WEAR_DAMAGED;
    }
    return summary;
}

namespace Ui::Equipment {

class IBrokenOverlay {
protected:
    // Protected and not virtual, so code outside the class hierarchy cannot delete an object
    // through this type.
    ~IBrokenOverlay() = default;
};
class ITooltip {
protected:
    ~ITooltip() = default;
};
class IPaperDoll {
protected:
    ~IPaperDoll() = default;
};

// The icon. It follows the controlled character it was made with, and
// goes when that character's inventory goes.
class CBrokenOverlay final : public TFrame<CBrokenOverlay, IBrokenOverlay>,
                             public CharClient::IInventoryNotify,
                             public CharClient::ICharacterNotify {
public:
    // The character is registered even when it has no inventory yet, because OnInventoryReady is
    // then the way the overlay learns of one. With no controlled character at this moment nothing
    // is registered, and the overlay stays without a source.
    CBrokenOverlay() {
        m_inventory = EqpBrokenControlledInventory(&m_character);
        if (m_character)
            m_character->AddNotify(this);
        if (m_inventory)
            m_inventory->AddNotify(this, EQP_BROKEN_MODULE);
    }
    // Undoes just the registrations still held. The handlers for a destroyed inventory or
    // character clear the pointers after removing themselves, so nothing is removed twice and no
    // dead object is called.
    ~CBrokenOverlay() {
        if (m_inventory)
            m_inventory->RemoveNotify(this, EQP_BROKEN_MODULE);
        if (m_character)
            m_character->RemoveNotify(this);
    }

    void OnCreate(const EqpBrokenOverlayCreateRecord* record) {
        // A null record and a record with a null chat both fall back to the chat context. The
        // result may still be null, which Announce checks for.
        m_chat = record && record->chat ? record->chat : CtCliContextGet();
        FrameEnableMouse(ThisFrame(), EQP_BROKEN_MOUSE_FLAGS);
        // Sets the starting state from wear that existed before the overlay did, since no event
        // will report it.
        UpdateVisibility();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = EQP_BROKEN_SIDE;
        msg->answer[1] = EQP_BROKEN_SIDE;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // Damaged is the fallback and not a test of its own: with nothing worn out
        // UpdateVisibility has hidden the frame, so a visible icon that is not broken is damaged.
        const uint32_t art = EqpBrokenSummarize(m_inventory).anyBroken ? EQP_BROKEN_ART_BROKEN : EQP_BROKEN_ART_DAMAGED;
        UiArtDrawQuad(ThisFrame(), art, EQP_BROKEN_SHADER, EQP_BROKEN_ICON_ART_SIZE, params,
                      {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // An existing tool tip child is kept, so repeated mouse-over messages do not create a
        // second one under the same code.
        if (!param || GetChildFrame(EQP_BROKEN_CHILD_TOOL_TIP))
            return;
        CtlDialogCreateToolTip(ThisFrame(), EQP_BROKEN_CHILD_TOOL_TIP, {0, EqpBrokenTooltipProc, nullptr});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        // A button released outside the icon does not count as a click, even if it was pressed on
        // it.
        if (!mouse || !mouse->inside)
            return;
        // The hero window opens on its first tab, the equipment.
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 0);
        // The tab is stored before this call so that the window finds it when it opens. Without a
        // dialog manager the stored tab still changes, but nothing opens.
        if (Ui::CDialogMgr* dialogs = UiDialogMgr())
            dialogs->OpenHero();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The position is relative to the frame's size: at 24 x 24 the centre is {12, 12}.
        // OnFlag5Changed sets the same point itself, because creating the animation does not
        // resize the overlay.
        const float centre[2] = {sized->width / 2, sized->height / 2};
        AttentionAnimationSetPosition(ThisFrame(), EQP_BROKEN_CHILD_ATTENTION, centre);
    }

    // CharClient::IInventoryNotify
    void OnItemEquipped(CharClient::CCharacter* owner, uint32_t) override {
        if (IsMine(owner))
            UpdateVisibility();
    }
    void OnItemUnequipped(CharClient::CCharacter* owner, ItemClient::CItem*, uint32_t) override {
        // UpdateVisibility reads the slots again instead of using the item passed in, so it relies
        // on the slot being empty by the time this event arrives.
        if (IsMine(owner))
            UpdateVisibility();
    }
    void OnItemEvent3(CharClient::CCharacter* owner, ItemClient::IItem* item, uint32_t, uint32_t wear) override {
        if (!IsMine(owner))
            return;
        UpdateVisibility();
        Announce(item, wear);
    }
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override {
        // IsMine also requires m_inventory to be set, which is what allows it to be dereferenced
        // below.
        if (!IsMine(owner))
            return;
        m_inventory->RemoveNotify(this, EQP_BROKEN_MODULE);
        m_inventory = nullptr;
        // Must stay last: the frame's destruction can end this object's life, so no member may be
        // touched afterwards. The pointer is already null, so the destructor leaves the inventory
        // alone.
        FrameDestroy(ThisFrame());
    }

    // CharClient::ICharacterNotify
    void OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) override {
        // Attention is called for only when the flag becomes zero and something is broken; damaged
        // pieces alone do not trigger it.
        if (character != m_character || value != 0 || !EqpBrokenSummarize(m_inventory).anyBroken)
            return;
        AttentionAnimationCreate(ThisFrame(), EQP_BROKEN_CHILD_ATTENTION, EQP_BROKEN_ATTENTION_STYLE,
                                 EQP_BROKEN_ATTENTION_LAYER);
        const Vec2 size = FrameGetSize(ThisFrame());
        const float centre[2] = {size.x / 2, size.y / 2};
        AttentionAnimationSetPosition(ThisFrame(), EQP_BROKEN_CHILD_ATTENTION, centre);
    }
    // An inventory that comes after the overlay is followed from then on.
    void OnInventoryReady(CharClient::CCharacter* character) override {
        // An inventory already followed is left alone, since a second AddNotify would not be
        // matched by the single RemoveNotify.
        if (character != m_character || m_inventory || !character->GetInventory())
            return;
        m_inventory = character->GetInventory();
        m_inventory->AddNotify(this, EQP_BROKEN_MODULE);
        UpdateVisibility();
    }
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        if (character != m_character)
            return;
        // The inventory registration is dropped here too, so the overlay does not depend on a
        // separate inventory event. With both pointers null the summary is empty and
        // UpdateVisibility hides the icon; unlike the loss of the inventory, this does not destroy
        // the frame.
        if (m_inventory)
            m_inventory->RemoveNotify(this, EQP_BROKEN_MODULE);
        m_inventory = nullptr;
        m_character->RemoveNotify(this);
        m_character = nullptr;
        UpdateVisibility();
    }

private:
    // An event of another character's inventory is a fault of the caller.
    bool IsMine(const CharClient::CCharacter* owner) const {
        ASSERTMSG(owner == m_character, "character == m_character");
        return owner == m_character && m_inventory;
    }

    void UpdateVisibility() const {
        const EqpBrokenSummary summary = EqpBrokenSummarize(m_inventory);
        FrameShow(ThisFrame(), summary.anyBroken || summary.anyDamaged);
        // Needed even when visibility stays the same: a piece going from damaged to broken keeps
        // the icon shown but changes its art.
        FrameInvalidate(ThisFrame());
    }

    void Announce(const ItemClient::IItem* item, uint32_t wear) const {
        // A repair arrives through the same event as damage and is dropped here. Of the values
        // left, 1 selects the damaged line and any other the broken one, in step with the clamp in
        // EqpBrokenSlotWear.
        if (wear == EQP_WEAR_INTACT || !item || !m_chat)
            return;
        const uint32_t textId = wear == EQP_WEAR_DAMAGED ? EQP_BROKEN_TEXT_CHAT_DAMAGED : EQP_BROKEN_TEXT_CHAT_BROKEN;
        m_chat->AddLine(EQP_BROKEN_CHAT_CHANNEL, EQP_BROKEN_CHAT_DISPLAY,
                        TextFormat(textId, TEXT_PARAM_SEGMENT1, item->GetName(), TEXT_PARAM_END), nullptr, nullptr);
    }

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    ChatClient::IContext* m_chat = nullptr;
};

// The tool tip: the figure at the top left, the title and the body to its
// right, the texts chosen when it is made. The children tell it (their
// notify target) of their texts' events, which need nothing here.
class CTooltip final : public TFrame<CTooltip, ITooltip>, public ICtlTextNotify {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        CharClient::CCharacter* character = nullptr;
        const bool broken = EqpBrokenSummarize(EqpBrokenControlledInventory(&character)).anyBroken;
        FrameCreate(self, EQP_BROKEN_TIP_DOLL_STYLE, EQP_BROKEN_TIP_CHILD_DOLL, EqpBrokenDollProc, nullptr);
        // Creating a child can run code that destroys this tool tip. The handle was copied to a
        // local first, so the check does not touch a member of an object that may be gone; the
        // same check follows each text below.
        if (!FrameIsValid(self))
            return;
        const struct {
            uint32_t code, textId;
            int32_t style;
        } texts[] = {
            {EQP_BROKEN_TIP_CHILD_TITLE, broken ? EQP_BROKEN_TEXT_TITLE_BROKEN : EQP_BROKEN_TEXT_TITLE_DAMAGED,
             EQP_BROKEN_TIP_TITLE_TEXT_STYLE},
            {EQP_BROKEN_TIP_CHILD_BODY, broken ? EQP_BROKEN_TEXT_BODY_BROKEN : EQP_BROKEN_TEXT_BODY_DAMAGED,
             EQP_BROKEN_TIP_BODY_TEXT_STYLE},
        };
        for (const auto& part : texts) {
            const uint32_t text = FrameCreate(self, EQP_BROKEN_TIP_TEXT_STYLE, part.code, CtlTextFrameProc,
                                              static_cast<ICtlTextNotify*>(this));
            if (!FrameIsValid(self))
                return;
            // A text that could not be created is skipped and the other is still made; layout and
            // measuring treat the missing one as having no size.
            if (!text)
                continue;
            CtlTextSetStyle(text, part.style);
            CtlTextSetCodedText(text, TextGetCoded(part.textId));
        }
    }

    // ICtlTextNotify
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const Vec2 doll = DollSize();
        // Frame y grows upwards, so y1 is the top edge. In a tool tip whose top left is {100, 400}
        // the figure fills x 100 to 178 and y 244 to 400, and the texts start at x = 183.
        if (const uint32_t figure = GetChildFrame(EQP_BROKEN_TIP_CHILD_DOLL))
            FrameSetRect(figure, {sized->x0, sized->y1 - doll.y, sized->x0 + doll.x, sized->y1});
        const float textX = sized->x0 + doll.x + EQP_BROKEN_TIP_GAP;
        float top = sized->y1;
        for (uint32_t code : {EQP_BROKEN_TIP_CHILD_TITLE, EQP_BROKEN_TIP_CHILD_BODY}) {
            const uint32_t text = GetChildFrame(code);
            if (!text)
                continue;
            const float height = TextSize(code).y;
            FrameSetRect(text, {textX, top - height, sized->x1, top});
            // The next text hangs directly below this one. A missing title leaves top unchanged,
            // so the body moves up to the top edge.
            top -= height;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 doll = DollSize();
        const Vec2 title = TextSize(EQP_BROKEN_TIP_CHILD_TITLE);
        const Vec2 body = TextSize(EQP_BROKEN_TIP_CHILD_BODY);
        // Must agree with the layout done on FRAME_MSG_SIZED: the figure's 78 units, the gap of 5
        // and the wider text across; the taller of the figure's 156 units and the two stacked
        // texts down.
        msg->answer[0] = doll.x + EQP_BROKEN_TIP_GAP + std::max(title.x, body.x);
        msg->answer[1] = std::max(doll.y, title.y + body.y);
    }

private:
    Vec2 DollSize() const {
        return {EQP_BROKEN_DOLL_SIZE.x * EQP_BROKEN_DOLL_TIP_SCALE, EQP_BROKEN_DOLL_SIZE.y * EQP_BROKEN_DOLL_TIP_SCALE};
    }
    Vec2 TextSize(uint32_t code) const {
        const uint32_t text = GetChildFrame(code);
        return text ? FrameGetNativeSize(text) : Vec2{0, 0};
    }
};

// The figure: each piece in the colour of its slot's wear, repainted when
// the controlled character's equipment changes.
class CPaperDoll final : public TFrame<CPaperDoll, IPaperDoll>, public CharClient::IInventoryNotify {
public:
    // The figure keeps no character pointer: it registers with the inventory that exists now and
    // does not look for a later one.
    CPaperDoll() {
        CharClient::CCharacter* character = nullptr;
        m_inventory = EqpBrokenControlledInventory(&character);
        if (m_inventory)
            m_inventory->AddNotify(this, EQP_BROKEN_MODULE);
    }
    ~CPaperDoll() {
        if (m_inventory)
            m_inventory->RemoveNotify(this, EQP_BROKEN_MODULE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = EQP_BROKEN_DOLL_SIZE.x;
        msg->answer[1] = EQP_BROKEN_DOLL_SIZE.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // Derived from the width alone, so the frame must keep the figure's 130 to 260 proportion.
        // A width of 78 gives 0.6, and the natural 130 gives 1.
        const float scale = (paint->x1 - paint->x0) / EQP_BROKEN_DOLL_SIZE.x;
        const float centre = EQP_BROKEN_DOLL_SIZE.x / 2;
        for (const EqpBrokenDollPiece& piece : EQP_BROKEN_DOLL_TABLE) {
            const uint32_t color = EqpBrokenArgb(EqpBrokenWearColor(EqpBrokenSlotWear(m_inventory, piece.equipSlot)));
            DrawPiece(*paint, piece, piece.position.x, scale, color, false);
            // The right copy starts where the left one ends: for a piece at x = 1 and 64 wide, 2 *
            // 65 - 1 - 64 = 65. Both copies share one colour because they stand for one slot.
            if (piece.mirrored)
                DrawPiece(*paint, piece, 2 * centre - piece.position.x - piece.cellSize.x, scale, color, true);
        }
    }

    // The owner is not checked in these handlers because the figure is registered with one
    // inventory only. Repainting reads all the slots again, so the details of the event are not
    // needed.
    void OnItemEquipped(CharClient::CCharacter*, uint32_t) override { FrameInvalidate(ThisFrame()); }
    void OnItemUnequipped(CharClient::CCharacter*, ItemClient::CItem*, uint32_t) override {
        FrameInvalidate(ThisFrame());
    }
    void OnItemEvent3(CharClient::CCharacter*, ItemClient::IItem*, uint32_t, uint32_t) override {
        FrameInvalidate(ThisFrame());
    }
    void OnInventoryDestroyed(CharClient::CCharacter*) override {
        m_inventory->RemoveNotify(this, EQP_BROKEN_MODULE);
        // Once null, every slot reads as empty, so the repaint turns the whole figure grey. The
        // frame stays, as its tool tip owns it.
        m_inventory = nullptr;
        FrameInvalidate(ThisFrame());
    }

private:
    // x: the piece's left edge in figure units; the figure's top is y = 0.
    void DrawPiece(const FramePaintMsg& paint, const EqpBrokenDollPiece& piece, float x, float scale, uint32_t color,
                   bool flipped) const {
        FrameContentParams params;
        params.Init();
        params.SetColor(color);
        params.SetTextureRectAll(EqpBrokenCellUv(piece, flipped));
        const float left = paint.x0 + x * scale;
        // Figure y counts down from the top while frame y counts up, so the offset is subtracted.
        // With the top at 400 and a scale of 0.6, the chest at y = 64 covers 361.6 down to 323.2.
        const float top = paint.y1 - piece.position.y * scale;
        UiArtDrawQuad(ThisFrame(), EQP_BROKEN_ART_DOLL_SHEET, EQP_BROKEN_SHADER, EQP_BROKEN_SHEET_SIZE, params,
                      {left, top - piece.cellSize.y * scale, left + piece.cellSize.x * scale, top}, 0);
    }

    CharClient::CInventory* m_inventory = nullptr;
};

}  // namespace Ui::Equipment

// These three functions are what the header offers for creating the frames; the classes behind
// them are defined only in this file.
void EqpBrokenOverlayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CBrokenOverlay::FrameProc(hdr, param, out);
}

void EqpBrokenTooltipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CTooltip::FrameProc(hdr, param, out);
}

void EqpBrokenDollProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CPaperDoll::FrameProc(hdr, param, out);
}
