/*
 * Builds the generic context menu and holds the creation, measuring, layout, placement and drawing
 * that menus with entries share. A menu is created empty, filled with entries whose child codes
 * are their commands, and then placed; entries come before placing, because the placement uses the
 * menu's natural size. Sized messages stack the entries, and also let a popup menu grow or shrink
 * when its entries measure differently later. A click runs from the entry to its owning menu, on
 * to the menu's parent, and then the menu destroys itself. The y axis points up throughout, so y1
 * is a rectangle's top edge.
 */
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/ContextMenu/CmCharacter.h"

#include <algorithm>
#include <cmath>

namespace {

enum : uint32_t {
    CONTEXT_MENU_SHADER_PLAIN = 1,
    CONTEXT_MENU_SHADER_EDGE = 5,
};

// The menu's children in creation order.
template <class F>
void ContextMenuForEachChild(uint32_t menuFrameId, F&& visit) {
    // The next sibling is asked from the current child after the visit, so a visit must not
    // destroy the child it is given.
    for (uint32_t child = FrameGetRelated(menuFrameId, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(menuFrameId, FRAME_REL_NEXT_CHILD, child))
        visit(child);
}

// An entry owned by the menu; with arts it shows them, else the standard
// pair.
uint32_t ContextMenuMakeEntry(uint32_t menuFrameId, Ui::ContextMenu::IEntryNotify* owner, uint32_t command,
                              const char16_t* codedText, uint32_t normalArt, uint32_t hoverArt, bool disabled) {
    // The command is the child code and has to be unique within the menu. Adding 7 twice keeps the
    // first entry with its text and returns 0 for the second.
    if (!menuFrameId || FrameGetChild(menuFrameId, command))
        return 0;
    const uint32_t entry = FrameCreate(menuFrameId, CONTEXT_MENU_ENTRY_STYLE, command, ContextMenuEntryProc, owner);
    if (!entry)
        return 0;
    auto* content = CtlInstanceFromFrame<Ui::ContextMenu::IEntry>(entry);
    // One art that is not zero is enough to use the pair as given, so {normal, 0} has no hover
    // art. With both zero the standard pair is taken, which means an entry made here always gets
    // icon art.
    if (normalArt || hoverArt)
        content->SetContent(codedText, normalArt, hoverArt);
    else
        content->SetText(codedText);
    if (disabled)
        FrameEnable(entry, false);
    // The menu's size is the sum of its entries, so what was measured before this entry is out of
    // date.
    FrameInvalidateNativeSize(menuFrameId);
    return entry;
}

}  // namespace

namespace Ui::ContextMenu {

// The generic menu: entries a widget adds by number; a choice goes to the
// parent, then the menu closes.
class CContextMenu final : public TMenuFrame<CContextMenu, IContextMenu> {
public:
    // IContextMenu
    void AddEntry(uint32_t command, const char16_t* codedText, uint32_t normalArt, uint32_t hoverArt,
                  uint32_t flags) override {
        // Just the one flag bit counts: flags 1 leaves the entry enabled, while 2 and 3 disable
        // it.
        ContextMenuMakeEntry(ThisFrame(), this, command, codedText, normalArt, hoverArt,
                             (flags & CONTEXT_MENU_ENTRY_DISABLED) != 0);
    }
    uint32_t GetEntryCount() const override {
        // Counts all direct children, which is right as long as the menu has no children but its
        // entries.
        uint32_t count = 0;
        ContextMenuForEachChild(ThisFrame(), [&](uint32_t) { ++count; });
        return count;
    }

    // IEntryNotify
    void OnEntryHover(uint32_t command, bool entered) override {
        if (entered)
            NotifyParent(CONTEXT_MENU_NOTIFY_HOVER, command, nullptr);
    }
    // The choice goes to the parent, which may close the menu itself.
    void CarryOut(uint32_t command) { NotifyParent(CONTEXT_MENU_NOTIFY_CHOSEN, command, nullptr); }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        // A missing record ends in the same assert as an unknown message id, and no entry is
        // added.
        if (hdr.msgId != CONTEXT_MENU_MSG_ADD_ENTRY || !param) {
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            return;
        }
        // The record is read during the message and its address is not kept, so a sender may hold
        // it on its stack as ContextMenuInit does.
        const auto* record = static_cast<const ContextMenuEntryRecord*>(param);
        AddEntry(record->command, record->text, record->normalArt, record->hoverArt, record->flags);
    }
};

}  // namespace Ui::ContextMenu

uint32_t ContextMenuCreate(uint32_t parentFrameId, uint32_t childCode) {
    // The old menu is destroyed before the new one is made, so the code never belongs to two
    // children. Ids kept from the old menu are no longer valid.
    if (const uint32_t old = FrameGetChild(parentFrameId, childCode))
        FrameDestroy(old);
    return FrameCreate(parentFrameId, CONTEXT_MENU_STYLE, childCode, ContextMenuFrameProc, nullptr);
}

uint32_t ContextMenuCreateChild(uint32_t parentFrameId, uint32_t childCode) {
    if (const uint32_t old = FrameGetChild(parentFrameId, childCode))
        FrameDestroy(old);
    // This style has no popup bit, so ContextMenuFollowNaturalSize leaves the menu alone and its
    // size remains the host's concern.
    return FrameCreate(parentFrameId, CONTEXT_MENU_STYLE_CHILD, childCode, ContextMenuFrameProc, nullptr);
}

void ContextMenuInit(uint32_t menuFrameId, uint32_t command, const char16_t* codedText, uint32_t flags) {
    // The record has the flags before the arts, unlike the parameters of AddEntry. The target must
    // be a generic menu: the same message number, 72, sent to an entry turns its highlight off.
    ContextMenuEntryRecord record = {command, codedText, flags, CONTEXT_MENU_ART_ICON, CONTEXT_MENU_ART_ICON_HOVER};
    FrameSendMsg(menuFrameId, CONTEXT_MENU_MSG_ADD_ENTRY, &record, nullptr);
}

uint32_t ContextMenuAddOwnedEntry(uint32_t menuFrameId, Ui::ContextMenu::IEntryNotify* owner, uint32_t command,
                                  const char16_t* codedText, bool disabled) {
    // The two zero arts select the standard icon pair.
    return ContextMenuMakeEntry(menuFrameId, owner, command, codedText, 0, 0, disabled);
}

void ContextMenuAddTableEntries(uint32_t menuFrameId, Ui::ContextMenu::IEntryNotify* owner,
                                std::span<const ContextMenuEntryText> table, uint32_t showMask, uint32_t disabledMask) {
    for (const ContextMenuEntryText& entry : table) {
        // Commands used here must be below 32, since each is a bit of a 32-bit mask. With commands
        // 0, 1 and 2, a show mask of 5 adds 0 and 2, and a disabled mask of 4 disables 2. A
        // disabled bit without its show bit adds nothing.
        if (showMask & ContextMenuBit(entry.command))
            ContextMenuAddOwnedEntry(menuFrameId, owner, entry.command, TextGetCoded(entry.text),
                                     (disabledMask & ContextMenuBit(entry.command)) != 0);
    }
    FrameInvalidateNativeSize(menuFrameId);
}

FrameRect ContextMenuPlacement(Vec2 point, Vec2 menuSize, Vec2 screenSize) {
    float x0 = point.x;
    float y1 = point.y;
    // Past the right edge: to the left of the point; below the bottom: above.
    if (x0 + menuSize.x > screenSize.x)
        x0 = point.x - menuSize.x;
    // A menu that just touches the bottom stays below the point: y 80 with height 80 gives 0. At y
    // 40 it would reach -40, so its top moves to 120 and its bottom to 40.
    if (y1 - menuSize.y < 0)
        y1 = point.y + menuSize.y;
    // Never past the top or left edge: a menu larger than the screen keeps
    // its first entries in sight.
    x0 = std::max(0.0f, std::min(x0, screenSize.x - menuSize.x));
    // The screen's top must be applied last. A menu 700 high on a screen of 600 is first kept at
    // 700 or more, then cut to 600, giving y from -100 to 600. The other order would put its first
    // entries above the screen.
    y1 = std::min(screenSize.y, std::max(y1, menuSize.y));
    return {x0, y1 - menuSize.y, x0 + menuSize.x, y1};
}

void ContextMenuPlace(uint32_t menuFrameId, Vec2 point) {
    ASSERTMSG(menuFrameId, "menuFrameId");
    if (!menuFrameId)
        return;
    const Vec2 size = FrameGetNativeSize(menuFrameId);
    const uint32_t parent = FrameGetParent(menuFrameId);
    // The limits are those of the screen, so the point is converted to screen coordinates, placed
    // there and converted back. Without a parent the point is taken as a screen position already.
    const Vec2 onScreen = parent ? FrameLocalToScreen(parent, point) : point;
    const FrameRect placed = ContextMenuPlacement(onScreen, size, FrameGetScreenSize());
    FrameSetRect(menuFrameId, parent ? FrameScreenToLocalRect(parent, placed) : placed);
}

void ContextMenuPlaceChild(uint32_t parentFrameId, uint32_t childCode, Vec2 point) {
    ASSERTMSG(parentFrameId, "parentFrameId");
    if (!parentFrameId)
        return;
    // A code without a child is an ordinary case and does nothing; a zero parent asserts.
    if (const uint32_t menu = FrameGetChild(parentFrameId, childCode))
        ContextMenuPlace(menu, point);
}

void ContextMenuLayoutEntries(uint32_t menuFrameId, const FrameRect& rect) {
    // Starts at the top edge and works down. Three entries 20 high in a rectangle 70 high lie at y
    // 50 to 70, 25 to 45 and 0 to 20.
    float top = rect.y1;
    ContextMenuForEachChild(menuFrameId, [&](uint32_t child) {
        const float height = FrameGetNativeSize(child).y;
        FrameSetRect(child, {rect.x0, top - height, rect.x1, top});
        top -= height + CONTEXT_MENU_ENTRY_SPACING;
    });
}

void ContextMenuFollowNaturalSize(uint32_t menuFrameId, Vec2 size) {
    // Hosted menus take their host's size, and a menu with a zero side has no corner to keep yet;
    // both are left alone.
    if (!FrameTestStyles(menuFrameId, FRAME_STYLE_POPUP) || !size.x || !size.y)
        return;
    // The comparison also ends the chain when setting the rectangle brings another sized message:
    // the size then matches to within half a pixel.
    const Vec2 natural = ContextMenuMeasureEntries(menuFrameId);
    // The layout snaps rectangles to a fraction of a pixel.
    if (std::abs(natural.x - size.x) < 0.5f && std::abs(natural.y - size.y) < 0.5f)
        return;
    const Vec2 pos = FrameGetPosition(menuFrameId);
    // The position is the lower left corner, so the top has to be worked out and held. From {40,
    // 305} at 125 by 45 the top is 350; a natural size of 260 by 45 gives {40, 305, 300, 350}.
    const float top = pos.y + size.y;
    FrameSetRect(menuFrameId, {pos.x, top - natural.y, pos.x + natural.x, top});
}

Vec2 ContextMenuMeasureEntries(uint32_t menuFrameId) {
    Vec2 size = {CONTEXT_MENU_MIN_WIDTH, 0};
    uint32_t count = 0;
    ContextMenuForEachChild(menuFrameId, [&](uint32_t child) {
        const Vec2 entry = FrameGetNativeSize(child);
        size.x = std::max(size.x, entry.x);
        size.y += entry.y;
        ++count;
    });
    // Spacings lie between entries, one fewer than there are entries. The count is unsigned, so
    // without this check an empty menu would wrap around to a huge height; it measures 125 by 0
    // instead.
    if (count > 1)
        size.y += CONTEXT_MENU_ENTRY_SPACING * float(count - 1);
    return size;
}

void ContextMenuDrawBackground(uint32_t menuFrameId, const FrameRect& rect) {
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(menuFrameId, CONTEXT_MENU_ART_BACKGROUND, CONTEXT_MENU_SHADER_PLAIN, CONTEXT_MENU_BACKGROUND_SIZE,
                  params, rect, 0);
    // The material is held here and must be released after drawing. When there is none, the menu
    // keeps its plain background without an edge.
    CIGrMaterial* edge = UiArtMaterial(CONTEXT_MENU_ART_EDGE, CONTEXT_MENU_SHADER_EDGE);
    if (!edge)
        return;
    params.SetLayer(1);
    params.SetMaterial(edge, CONTEXT_MENU_EDGE_SIZE);
    params.SetModelRect(rect);
    UiCommonDrawTiledEdges(menuFrameId, params);
    GrMaterialRelease(edge);
}

// Only character agents take a menu: gadgets, attack targets and items
// lying in the world have no character.
void ContextMenuOpenForAgent(uint32_t parentFrameId, uint32_t childCode, Vec2 point, IAgent* agent) {
    ASSERTMSG(agent, "agent");
    CharClient::CContext* characters = CharClientContext();
    if (!agent || !characters)
        return;
    // For an agent without a character nothing is opened, and a menu already standing under the
    // code is not touched.
    if (CharClient::CCharacter* character = characters->GetCharacterByAgent(agent))
        CharacterMenuOpen(parentFrameId, childCode, point, character);
}

void ContextMenuFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ContextMenu::CContextMenu::FrameProc(hdr, param, out);
}
