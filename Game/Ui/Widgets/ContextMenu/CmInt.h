#pragma once
// Context menus: the generic menu a widget fills with numbered entries and
// opens at the point that was clicked, the entry and icon widgets every
// menu of the family (user, character) is built from, the layout, measure
// and background the menus share, their placement beside the point, and
// the opener for a clicked agent of the world.
//
// The generic menu: choosing an entry tells the menu's parent with
// CONTEXT_MENU_NOTIFY_CHOSEN (param: the entry's command code) and the menu
// then closes itself; the mouse entering an entry tells the parent with
// CONTEXT_MENU_NOTIFY_HOVER. An entry added with CONTEXT_MENU_ENTRY_DISABLED
// shows in the disabled colour and answers no click. Entries stack from the
// top (child code = the command code). Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>
#include <span>

class IAgent;

enum : uint32_t {
    // Control message to a generic menu: param const ContextMenuEntryRecord*.
    CONTEXT_MENU_MSG_ADD_ENTRY = 72,
    // Control messages to an entry: its highlight off (72) and on (73).
    CONTEXT_MENU_ENTRY_MSG_HIGHLIGHT_OFF = 72,
    CONTEXT_MENU_ENTRY_MSG_HIGHLIGHT_ON = 73,

    // Notifications of the generic menu to its parent (param: command code).
    CONTEXT_MENU_NOTIFY_CHOSEN = 3,
    CONTEXT_MENU_NOTIFY_HOVER = 4,
    // Notifications of an entry without an owner to its parent.
    CONTEXT_MENU_ENTRY_NOTIFY_LEFT = 3,
    CONTEXT_MENU_ENTRY_NOTIFY_ENTERED = 5,
    CONTEXT_MENU_ENTRY_NOTIFY_CLICKED = 7,

    CONTEXT_MENU_ENTRY_DISABLED = 2,

    // A menu of its own (ContextMenuCreate), and a generic menu hosted as the
    // child of another menu, as large as it (ContextMenuCreateChild).
    CONTEXT_MENU_STYLE = FRAME_STYLE_EPHEMERAL | FRAME_STYLE_POPUP,
    CONTEXT_MENU_STYLE_CHILD = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT,
    // Entries and icons: the owner's notify interface as create parameter.
    CONTEXT_MENU_ENTRY_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT,
};

// Layout, in pixels.
inline constexpr float CONTEXT_MENU_MIN_WIDTH = 125;
inline constexpr float CONTEXT_MENU_ENTRY_SPACING = 5;
inline constexpr float CONTEXT_MENU_ENTRY_MIN_WIDTH = 75;
inline constexpr float CONTEXT_MENU_ENTRY_MIN_TEXT_HEIGHT = 20;
inline constexpr float CONTEXT_MENU_ENTRY_TEXT_MARGIN = 5;

// The menus' art (archive file ids): the standard entry icon pair, the
// background (stretched) and the edge strip (tiled along the edges).
enum : uint32_t {
    CONTEXT_MENU_ART_ICON = 156912,        // 16 x 16
    CONTEXT_MENU_ART_ICON_HOVER = 156913,  // 16 x 16
    CONTEXT_MENU_ART_BACKGROUND = 156914,  // 4 x 4
    CONTEXT_MENU_ART_EDGE = 156915,        // 64 x 4
};
inline constexpr Vec2 CONTEXT_MENU_ICON_SIZE = {16, 16};
inline constexpr Vec2 CONTEXT_MENU_BACKGROUND_SIZE = {4, 4};
inline constexpr Vec2 CONTEXT_MENU_EDGE_SIZE = {64, 4};

// Entry text colours (ARGB).
inline constexpr uint32_t CONTEXT_MENU_TEXT_COLOR_ENABLED = 0xFFE8E0C8;
inline constexpr uint32_t CONTEXT_MENU_TEXT_COLOR_DISABLED = 0xFF807868;

// An entry the generic menu is asked to add. Zero arts: the standard pair.
struct ContextMenuEntryRecord {
    uint32_t command;
    const char16_t* text;  // coded
    uint32_t flags;
    uint32_t normalArt;
    uint32_t hoverArt;
};

// What an entry without an owner is made from (its create parameter).
struct ContextMenuEntryContent {
    const char16_t* text;  // coded
    uint32_t normalArt;
    uint32_t hoverArt;
};

namespace Ui {

class IContextMenu {
public:
    // flags CONTEXT_MENU_ENTRY_DISABLED: shown disabled. A code the menu has
    // already is not added again.
    virtual void AddEntry(uint32_t command, const char16_t* codedText, uint32_t normalArt, uint32_t hoverArt,
                          uint32_t flags) = 0;
    virtual uint32_t GetEntryCount() const = 0;

protected:
    ~IContextMenu() = default;
};

namespace ContextMenu {

// What every menu that owns entries hears of them.
class IEntryNotify {
public:
    virtual void OnEntryHover(uint32_t command, bool entered) = 0;
    virtual void OnEntryClicked(uint32_t command) = 0;

protected:
    ~IEntryNotify() = default;
};

class IEntry {
public:
    using Notify = IEntryNotify;
    // Zero arts show no icon.
    virtual void SetContent(const char16_t* codedText, uint32_t normalArt, uint32_t hoverArt) = 0;
    // The text with the standard menu icon pair.
    virtual void SetText(const char16_t* codedText) = 0;

protected:
    ~IEntry() = default;
};

class IIcon {
public:
    // Clears the hover flag.
    virtual void SetArt(uint32_t normalArt, uint32_t hoverArt) = 0;
    virtual void SetHover(bool hover) = 0;
    virtual bool IsHover() const = 0;

protected:
    ~IIcon() = default;
};

}  // namespace ContextMenu
}  // namespace Ui

// What every menu does with FRAME_MSG_SIZED, FRAME_MSG_GET_NATIVE_SIZE and
// FRAME_MSG_PAINT: the children stacked top-down at their natural heights
// and the full width, CONTEXT_MENU_ENTRY_SPACING apart; the widest child
// (at least CONTEXT_MENU_MIN_WIDTH) by the sum of their heights and
// spacings; the background stretched over the rectangle with the edge art
// tiled along its edges.
void ContextMenuLayoutEntries(uint32_t menuFrameId, const FrameRect& rect);
Vec2 ContextMenuMeasureEntries(uint32_t menuFrameId);
void ContextMenuDrawBackground(uint32_t menuFrameId, const FrameRect& rect);
// A menu of its own sized otherwise than its entries measure (their texts
// arrived after it was placed) takes their size, its top-left corner kept.
void ContextMenuFollowNaturalSize(uint32_t menuFrameId, Vec2 size);

namespace Ui::ContextMenu {

// A menu that owns its entries: the menus' layout, measure and background,
// and the menu closing itself once C::CarryOut (command) has run; what
// CarryOut calls may have closed it already.
template <class C, class I>
class TMenuFrame : public TFrame<C, I>, public IEntryNotify {
public:
    void OnEntryHover(uint32_t, bool) override {}
    void OnEntryClicked(uint32_t command) override {
        const uint32_t self = this->ThisFrame();
        static_cast<C*>(this)->CarryOut(command);
        if (FrameIsValid(self) && !FrameIsDestroying(self))
            FrameDestroy(self);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        ContextMenuFollowNaturalSize(this->ThisFrame(), {sized->width, sized->height});
        ContextMenuLayoutEntries(this->ThisFrame(), {0, 0, sized->width, sized->height});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        const Vec2 size = ContextMenuMeasureEntries(this->ThisFrame());
        answer[0] = size.x;
        answer[1] = size.y;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        ContextMenuDrawBackground(this->ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1});
    }
};

}  // namespace Ui::ContextMenu

// An entry of a menu's table: its command code and its text id.
struct ContextMenuEntryText {
    uint32_t command;
    uint32_t text;
};
// A command's bit in an entry mask.
constexpr uint32_t ContextMenuBit(uint32_t command) {
    return 1u << command;
}
// The entries of the table whose bits the show mask holds, in the table's
// order, owned by the menu; those of the disabled mask disabled.
void ContextMenuAddTableEntries(uint32_t menuFrameId, Ui::ContextMenu::IEntryNotify* owner,
                                std::span<const ContextMenuEntryText> table, uint32_t showMask, uint32_t disabledMask);

// Destroys the parent's child of the code, when there is one, and makes an
// empty generic menu there; the menu's frame id. ContextMenuCreateChild
// makes it as large as its parent (a menu hosting a generic one).
uint32_t ContextMenuCreate(uint32_t parentFrameId, uint32_t childCode);
uint32_t ContextMenuCreateChild(uint32_t parentFrameId, uint32_t childCode);
// Adds an entry with the standard icon pair.
void ContextMenuInit(uint32_t menuFrameId, uint32_t command, const char16_t* codedText, uint32_t flags);

// An entry of a menu that owns its entries: child code = the command code,
// owner = the menu's notify interface; disabled when asked. The entry's
// frame id (0 when the menu has one of that code already).
uint32_t ContextMenuAddOwnedEntry(uint32_t menuFrameId, Ui::ContextMenu::IEntryNotify* owner, uint32_t command,
                                  const char16_t* codedText, bool disabled);

// The menu at its natural size with its top-left corner at the point (in
// the coordinates of the menu's parent): it
// hangs down and to the right of it. Where that leaves the screen, the menu
// opens to the left of the point, or above it, and never past the screen's
// top or left edge.
void ContextMenuPlace(uint32_t menuFrameId, Vec2 point);
// Places the parent's child of the code when there is one.
void ContextMenuPlaceChild(uint32_t parentFrameId, uint32_t childCode, Vec2 point);
// Where ContextMenuPlace puts a menu of that size on a screen of that size.
FrameRect ContextMenuPlacement(Vec2 point, Vec2 menuSize, Vec2 screenSize);


// The menu for a clicked agent of the world: the character menu of the
// agent's character; nothing for an agent without one.
void ContextMenuOpenForAgent(uint32_t parentFrameId, uint32_t childCode, Vec2 point, IAgent* agent);

void ContextMenuFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void ContextMenuEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
void ContextMenuIconProc(const FrameMsgHdr* hdr, void* param, void* out);
