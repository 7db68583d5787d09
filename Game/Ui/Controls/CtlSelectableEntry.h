#pragma once
// The game's selectable entry: the toolkit's selectable row
// (Engine/Controls/CtlTextSelectable.h) with the game's text colours and
// the highlight frame of the UI art. The rows of the auto-completing edit
// box's list and of the input-method candidate window use it. Client
// context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Text colours, ARGB.
enum : uint32_t {
    CTL_SELECTABLE_ENTRY_COLOR = 0xFFF0F0F0,
    CTL_SELECTABLE_ENTRY_COLOR_SELECTED = 0xFFFFEAB8,
    CTL_SELECTABLE_ENTRY_COLOR_DISABLED = 0xFFA0A0A0,
};
// The highlight's layer.
inline constexpr uint32_t CTL_SELECTABLE_ENTRY_HIGHLIGHT_LAYER = 5;

void CtlSelectableEntrySkin(const FrameMsgHdr* hdr, void* param, void* out);

// The entry's text colour for its state.
uint32_t CtlSelectableEntryColor(uint32_t entryId);
// The highlight's flags: {selected, hovered}, both off while disabled; the
// hover only for a selectable entry.
struct CtlSelectableEntryHighlight {
    bool selected;
    bool hovered;
};
CtlSelectableEntryHighlight CtlSelectableEntryHighlightOf(uint32_t entryId);
