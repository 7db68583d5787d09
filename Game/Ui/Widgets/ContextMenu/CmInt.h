#pragma once
// The generic context menu: a popup of numbered entries that a widget
// fills and opens at the point that was clicked. Choosing an entry tells
// the owner (the menu's parent) with notification CONTEXT_MENU_NOTIFY_CHOSEN
// and the entry's command code as its param; the owner then closes the
// menu. Entries are text buttons stacked from the top (child code = the
// command code); an entry with CONTEXT_MENU_ENTRY_DISABLED shows but does
// not answer. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    // Control message: param const ContextMenuEntryRecord*.
    CONTEXT_MENU_MSG_ADD_ENTRY = 72,
    CONTEXT_MENU_NOTIFY_CHOSEN = 3,
    CONTEXT_MENU_ENTRY_DISABLED = 2,
    CONTEXT_MENU_STYLE = FRAME_STYLE_EPHEMERAL | FRAME_STYLE_POPUP,
};

struct ContextMenuEntryRecord {
    uint32_t command;
    const char16_t* text;  // coded
    uint32_t flags;
};

namespace Ui {

class IContextMenu {
public:
    virtual void AddEntry(uint32_t command, const char16_t* codedText, uint32_t flags) = 0;
    virtual uint32_t GetEntryCount() const = 0;

protected:
    ~IContextMenu() = default;
};

}  // namespace Ui

// Destroys the parent's child of the code, when there is one, and makes an
// empty menu there; the menu's frame id.
uint32_t ContextMenuCreate(uint32_t parentFrameId, uint32_t childCode);
void ContextMenuInit(uint32_t menuFrameId, uint32_t command, const char16_t* codedText, uint32_t flags);
// The menu at its natural size with its top-left corner at the point.
void ContextMenuPlace(uint32_t menuFrameId, Vec2 point);

void ContextMenuFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
